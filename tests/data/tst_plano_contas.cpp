// Checks the shipped charts of accounts (data/ref/PlanoDemonstrativos.csv),
// one per plan year: structure (codes, order, kinds, mirrors, the codes that
// verification, the protocol, the previous-year recovery and the RAIS screen
// read) and that the statements, filled with the sample report's amounts and
// totalled by the program's own totalling walks, balance.

#include "amostra/amostra.h"
#include "apoio/contas_teste.h"
#include "store/totais.h"
#include "text/csv.h"
#include "text/texto.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QList<int> kAnosPlano = {2009, 2010, 2013, 2015, 2016, 2017};

QString PastaRef()
{
    QString dados = qEnvironmentVariable("ZELPA_TESTE_DADOS");
    if (dados.isEmpty())
        dados = QStringLiteral(ZELPA_PASTA_FONTE_DADOS);
    return dados + QStringLiteral("/ref");
}

// "*" every plan year, "2013+" from 2013, "-2010" up to 2010, "2009,2010".
QSet<int> Anos(const char *faixa)
{
    const QString s = QString::fromLatin1(faixa);
    QSet<int> r;
    for (int a : kAnosPlano) {
        if (s == u"*"_s)
            r.insert(a);
        else if (s.endsWith(u'+')) {
            if (a >= s.chopped(1).toInt())
                r.insert(a);
        } else if (s.startsWith(u'-')) {
            if (a <= s.mid(1).toInt())
                r.insert(a);
        } else if (s.split(u',').contains(QString::number(a)))
            r.insert(a);
    }
    return r;
}


// A chart with its rows in the program's order (Sequencia, then IdConta).
using Plano = ContasDemonstrativos;
using Conta = ContaDemonstrativo;

bool Tem(const Plano &p, const char *id) { return p.Tem(QString::fromLatin1(id)); }

// Counting copy of a plan: every posting account counts 1, without sign and
// without mirrors, so a total that ends with 0 has no account under it.
Plano Contagem(const Plano &p)
{
    Plano c = p;
    for (Conta &x : c.Contas()) {
        if (x.Dedutora())
            x.NomeConta = x.NomeConta.mid(3);
        x.IdContaIgual.clear();
        x.Valor = x.Lancamento() ? 1 : 0;
        x.ValorAnterior = 0;
        x.Nulo = false;
    }
    return c;
}

// The statements of the program with the row kinds each must total and may
// hold. The account filters and the walks are the program's (Demonstrativos()
// of the core, checked against this table).
struct Demonstrativo {
    const char *nome;
    QStringList prefixos;
    RotinaTotal rotina;
    QList<int> tiposTotal;   // rows that must receive something
    QList<int> tiposPermitidos;
};

const QList<Demonstrativo> &DemonstrativosTeste()
{
    using R = RotinaTotal;
    static const QList<Demonstrativo> d = {
        {"ativo", {u"01"_s}, R::Base, {1, 2, 3}, {1, 2, 3, 4, 5}},
        {"passivo", {u"02"_s}, R::Base, {1, 2, 3}, {1, 2, 3, 4, 5}},
        {"receitas", {u"03"_s}, R::Base, {1, 2, 3}, {1, 2, 3, 4, 5}},
        {"despesas", {u"04"_s}, R::Base, {1, 2, 3}, {1, 2, 3, 4, 5}},
        {"resultado", {u"05"_s}, R::Resultado, {1, 2, 3}, {0, 1, 2, 3, 4}},
        {"mutações", {u"06"_s}, R::Mutacoes, {1, 2, 3}, {0, 1, 2, 3, 4}},
        {"DOAR", {u"12."_s, u"13."_s}, R::QuatroNiveis, {0, 1, 2, 3}, {0, 1, 2, 3, 4}},
        {"fluxos de caixa", {u"22."_s}, R::QuatroNiveis, {0, 1, 2, 3}, {0, 1, 2, 3, 4}},
        {"composição do ativo não circulante", {u"07."_s}, R::Base, {1, 2, 3}, {0, 1, 2, 3, 4, 5}},
        {"DIPJ ativo", {u"18."_s}, R::Base, {1, 2, 3}, {1, 2, 3, 4}},
        {"DIPJ passivo", {u"19."_s}, R::Base, {1, 2, 3}, {1, 2, 3, 4}},
        {"DIPJ origens e aplicações", {u"20."_s}, R::Base, {1, 2, 3}, {1, 2, 3, 4}},
        {"DIRF", {u"21.02"_s}, R::Base, {1, 2, 3}, {0, 1, 2, 3, 4}},
        {"valor adicionado", {u"10."_s, u"11."_s}, R::ValorAdicionado, {3}, {1, 2, 3, 4}},
        {"fontes de recursos", {u"08."_s}, R::Base, {1, 2, 3}, {1, 2, 3, 4, 5}},
        {"composição do patrimônio", {u"14."_s}, R::Base, {1, 2, 3}, {1, 2, 3, 4, 5}},
        {"voluntários 1/3/5", {u"16.1"_s, u"16.3"_s, u"16.5"_s}, R::Base, {1, 2, 3}, {1, 4}},
        {"voluntários 2/4", {u"16.2"_s, u"16.4"_s}, R::Base, {1, 2, 3}, {1, 4}},
        {"voluntários 6/7", {u"16.6"_s, u"16.7"_s}, R::Base, {1, 2, 3}, {1, 4}},
    };
    return d;
}


// Codes named by verification (V-B..), the delivery protocol, the
// previous-year recovery, the DIRF screen and the RAIS screen, with the plan
// years that must have them and the row kind they must have (-1: any).
struct CodigoUsado {
    const char *conta;
    const char *anos;
    int tipo;
    const char *uso;
};

const QList<CodigoUsado> &CodigosUsados()
{
    static const QList<CodigoUsado> c = {
        {"01.", "*", 1, "total do ativo (V-B01, protocolo)"},
        {"01.01.", "*", 2, "ativo circulante (protocolo)"},
        {"01.01.99", "2010+", 2, "ativo não circulante (protocolo, V-B27/28)"},
        {"01.02.", "2009", 2, "realizável a longo prazo (protocolo antigo)"},
        {"01.03.", "2009", 2, "ativo permanente (protocolo antigo, V-B34, corte dos %)"},
        {"01.03.01.01", "2010", 3, "realizável a longo prazo (V-B28)"},
        {"02.", "*", 1, "total do passivo (V-B02)"},
        {"02.01.", "*", 2, "passivo circulante (protocolo)"},
        {"02.02.", "*", 2, "passivo não circulante (protocolo)"},
        {"02.04.", "*", 2, "patrimônio líquido (protocolo)"},
        {"03.", "*", 1, "total das receitas (V-B20)"},
        {"04.", "*", 1, "total das despesas (V-B21)"},
        {"04.01.01.01", "*", 4, "salários (RAIS negativa, V-C121)"},
        {"04.01.01.011", "2016+", 4, "remuneração de dirigentes (RAIS negativa)"},
        {"05.01.01", "*", -1, "V-B23"},
        {"05.01.02.02", "*", -1, "V-B23"},
        {"05.01.03.02", "*", -1, "V-B23"},
        {"05.01.99", "*", -1, "V-B23"},
        {"05.02.01.02", "*", -1, "V-B23"},
        {"05.02.99", "*", -1, "V-B23"},
        {"05.03.01.02", "*", -1, "V-B23"},
        {"05.03.02.02", "*", -1, "V-B23"},
        {"05.03.03.02", "*", -1, "V-B23"},
        {"05.03.04.02", "*", -1, "V-B23"},
        {"05.03.05.01", "*", -1, "V-B23"},
        {"05.03.06.02", "*", -1, "V-B23"},
        {"05.03.99", "*", -1, "V-B23"},
        {"05.04.01.02", "*", -1, "V-B23"},
        {"05.04.02.01", "*", -1, "V-B23"},
        {"05.04.03.", "*", -1, "V-B23"},
        {"05.04.04.", "*", -1, "V-B23"},
        {"05.04.05.", "*", -1, "V-B23"},
        {"05.04.06.", "*", -1, "V-B23"},
        {"05.04.99", "*", 1, "superávit ou déficit (V-B22..24, protocolo)"},
        {"06.01.01.01", "*", 4, "patrimônio inicial (recuperação do ano anterior)"},
        {"06.06.01.01", "*", 4, "resultado nas mutações (V-B24)"},
        {"06.08.01.01", "*", 1, "patrimônio final (recuperação do ano anterior)"},
        {"07.", "*", 1, "total da composição (V-B27, V-B28, V-B34)"},
        {"07.00.00", "2013+", 0, "composição no leiaute novo (V-B27)"},
        {"08.", "*", 1, "total das fontes (V-B26)"},
        {"08.061", "2015+", 2, "empréstimos (inserida na abertura do catálogo)"},
        {"10.99", "*", 3, "valor adicionado a distribuir (V-B10, V-B12)"},
        {"11.99", "*", 3, "valor adicionado distribuído (V-B11, V-B12)"},
        {"14.", "*", 1, "composição do patrimônio"},
        {"16.1.", "*", 1, "voluntários (V-B13..18)"},
        {"16.2.", "*", 1, "V-B13"},
        {"16.3.", "*", 1, "V-B14"},
        {"16.4.", "*", 1, "V-B15"},
        {"16.5.", "*", 1, "V-B16"},
        {"16.6.", "*", 1, "V-B17"},
        {"16.7.", "*", 1, "V-B18"},
        {"18.", "-2013", 1, "ativo da DIPJ (V-B04)"},
        {"19.", "-2013", 1, "passivo da DIPJ (V-B06)"},
        {"20.", "-2013", 1, "resultado da DIPJ (V-B22)"},
        {"21.01.01", "-2013", 4, "número de empregados (DIRF)"},
        {"22.01.", "2010+", 1, "fluxo de caixa (V-B25)"},
    };
    return c;
}

// Codes that must NOT exist in some plan years, because a rule or a screen
// would then read them.
struct CodigoAusente {
    const char *conta;
    const char *anos;
    const char *motivo;
};

const QList<CodigoAusente> &CodigosAusentes()
{
    static const QList<CodigoAusente> c = {
        {"07.00.00", "-2010", "V-B27 no lugar de V-B28/V-B34"},
        {"01.01.99", "2009", "V-B28 num plano com ativo permanente"},
        {"01.03.", "2010+", "cortaria os % do ativo não circulante"},
        {"01.02.", "2010+", "leiaute anterior a 2009"},
        {"12.", "2013+", "DOAR só até o plano 2010"},
        {"13.", "2013+", "DOAR só até o plano 2010"},
        {"22.", "2009", "fluxo de caixa só a partir do plano 2010"},
        {"18.", "2015+", "espelho da DIPJ só antes de 2014 (V-B22 lê o plano 2015)"},
        {"19.", "2015+", "espelho da DIPJ só antes de 2014"},
        {"20.", "2015+", "espelho da DIPJ só antes de 2014 (V-B22)"},
        {"21.01.01", "2015+", "espelho da DIPJ só antes de 2014"},
    };
    return c;
}

qint64 C(double reais) { return Centavos(reais); }

// Signed sum, in cents, of the accounts (kinds 4 and 5) whose code begins
// with `prefixo`; read straight from the rows, not from any total.
qint64 SomaDireta(const Plano &p, const QString &prefixo, bool anterior = false)
{
    qint64 s = 0;
    for (const Conta &c : p.Contas())
        if (c.Lancamento() && c.IdConta.startsWith(prefixo))
            s += C(anterior ? c.ValorAnterior : c.Valor) * (c.Dedutora() ? -1 : 1);
    return s;
}

qint64 Vlr(const Plano &p, const char *conta, bool anterior = false)
{
    return C(p.Valor(QString::fromLatin1(conta), anterior));
}

} // namespace

class TstPlanoContas : public QObject
{
    Q_OBJECT

    QMap<int, Plano> planos;
    QList<QStringList> linhasCsv;   // rows as written in the file
    int colConta = -1, colAno = -1, colNome = -1, colMult = -1, colIgual = -1, colSeq = -1;

    void dadosPorAno()
    {
        QTest::addColumn<int>("ano");
        for (int a : kAnosPlano)
            QTest::newRow(qPrintable(QString::number(a))) << a;
    }

private slots:
    void initTestCase();

    void anosDoPlano();
    void formatoDasLinhas();
    void estrutura_data() { dadosPorAno(); }
    void estrutura();
    void totaisTemContas_data() { dadosPorAno(); }
    void totaisTemContas();
    void codigosUsados_data() { dadosPorAno(); }
    void codigosUsados();
    void contaInseridaNaAbertura();
    void demonstrativosDoPrograma();
    void valoresDoExemploExistem();
    void caminhadaDeTotais_data();
    void caminhadaDeTotais();
    void relatorioConsistente_data() { dadosPorAno(); }
    void relatorioConsistente();
    void geradorReproduzArquivo();
};

void TstPlanoContas::initTestCase()
{
    TabelaCsv t;
    QString erro;
    QVERIFY2(LerArquivoCsv(PastaRef() + u"/PlanoDemonstrativos.csv"_s, t, &erro), qPrintable(erro));
    colConta = t.coluna(u"IdConta"_s);
    colAno = t.coluna(u"Ano"_s);
    colNome = t.coluna(u"NomeConta"_s);
    colMult = t.coluna(u"Multiplicador"_s);
    colIgual = t.coluna(u"IdContaIgual"_s);
    colSeq = t.coluna(u"Sequencia"_s);
    QVERIFY(colConta >= 0 && colAno >= 0 && colNome >= 0 && colMult >= 0 && colIgual >= 0
            && colSeq >= 0);
    QCOMPARE(t.cabecalho.size(), 6);
    linhasCsv = t.linhas;

    QMap<int, QList<Conta>> porAno;
    for (const QStringList &l : std::as_const(linhasCsv)) {
        Conta c;
        c.IdConta = l[colConta];
        c.NomeConta = l[colNome];
        c.Multiplicador = l[colMult].toInt();
        c.IdContaIgual = l[colIgual];
        c.Sequencia = l[colSeq];
        porAno[l[colAno].toInt()].append(c);
    }
    // The program reads a plan ordered by Sequencia, then IdConta.
    for (auto it = porAno.cbegin(); it != porAno.cend(); ++it)
        planos.insert(it.key(), Plano(it.value()));
}

// Exactly the plan years that AnoPlanoContas gives for some base year.
void TstPlanoContas::anosDoPlano()
{
    QSet<int> esperados;
    for (int ano = 1990; ano <= 2060; ++ano)
        esperados.insert(AnoPlanoContas(ano));
    const QList<int> lidos = planos.keys();
    QCOMPARE(QSet<int>(lidos.begin(), lidos.end()), esperados);
    QCOMPARE(QSet<int>(kAnosPlano.begin(), kAnosPlano.end()), esperados);
}

// Column contents as the table defines them.
void TstPlanoContas::formatoDasLinhas()
{
    for (const QStringList &l : std::as_const(linhasCsv)) {
        const QString onde = l[colAno] + u' ' + l[colConta];
        bool ok = false;
        l[colAno].toInt(&ok);
        QVERIFY2(ok, qPrintable(onde));
        const int m = l[colMult].toInt(&ok);
        QVERIFY2(ok && m >= 0 && m <= 5, qPrintable(onde + u": Multiplicador"_s));
        QVERIFY2(!l[colConta].isEmpty() && l[colConta].size() <= 12, qPrintable(onde));
        QVERIFY2(!l[colNome].isEmpty() && l[colNome].size() <= 60,
                 qPrintable(onde + u": nome com "_s + QString::number(l[colNome].size())));
        QVERIFY2(l[colNome] == l[colNome].trimmed(), qPrintable(onde));
        QVERIFY2(l[colIgual].size() <= 30, qPrintable(onde));
        QVERIFY2(!l[colSeq].isEmpty() && l[colSeq].size() <= 20, qPrintable(onde));
        for (const QString &campo : l)
            for (QChar ch : campo)
                QVERIFY2(RepresentavelWin1252(ch), qPrintable(onde + u": caractere "_s + ch));
        // A code is digits in dotted groups.
        for (QChar ch : l[colConta])
            QVERIFY2(ch.isDigit() || ch == u'.', qPrintable(onde));
        QVERIFY2(!l[colConta].startsWith(u'.') && !l[colConta].contains(u".."_s), qPrintable(onde));
    }
}

void TstPlanoContas::estrutura()
{
    QFETCH(int, ano);
    const Plano &p = planos[ano];
    QVERIFY(p.Contas().size() >= 200);

    // Codes unique within the plan year.
    QSet<QString> codigos;
    for (const Conta &c : p.Contas())
        codigos.insert(c.IdConta);
    QCOMPARE(codigos.size(), p.Contas().size());

    // Sequencia strictly increasing, both in the program's order and in the
    // file (which is written in that order).
    for (int i = 1; i < p.Contas().size(); ++i)
        QVERIFY2(p.Contas()[i - 1].Sequencia < p.Contas()[i].Sequencia,
                 qPrintable(p.Contas()[i - 1].Sequencia + u" / "_s + p.Contas()[i].Sequencia));
    QString anterior;
    for (const QStringList &l : std::as_const(linhasCsv)) {
        if (l[colAno].toInt() != ano)
            continue;
        QVERIFY2(anterior < l[colSeq], qPrintable(l[colSeq]));
        anterior = l[colSeq];
    }

    // Every account belongs to exactly one statement (21.01.01 stands alone
    // on the DIRF screen).
    for (const Conta &c : p.Contas()) {
        int n = 0;
        for (const Demonstrativo &d : DemonstrativosTeste())
            for (const QString &x : d.prefixos)
                if (c.IdConta.startsWith(x)) {
                    ++n;
                    QVERIFY2(d.tiposPermitidos.contains(c.Multiplicador),
                             qPrintable(c.IdConta + u": tipo "_s + QString::number(c.Multiplicador)
                                        + u" não é totalizado em "_s + QString::fromLatin1(d.nome)));
                }
        QVERIFY2(n == 1 || c.IdConta == u"21.01.01"_s, qPrintable(c.IdConta));
    }

    // In the statements totalled bottom-up, an account's code lies in the
    // code group of the total it is added to first: "01.01.02.05" under
    // "01.01.02.", "01.03.01.02" under "01.03.01.01", "08.061.01" under
    // "08.061" (the total's code up to its last point, or the whole code).
    for (const Demonstrativo &d : DemonstrativosTeste()) {
        if (d.rotina != RotinaTotal::Base && d.rotina != RotinaTotal::QuatroNiveis)
            continue;
        const QString *pai = nullptr;
        for (int i : p.Linhas(d.prefixos)) {
            const Conta &c = p.Contas()[i];
            if (d.tiposTotal.contains(c.Multiplicador)) {
                pai = &c.IdConta;
            } else if (c.Multiplicador == 4 || c.Multiplicador == 5) {
                QVERIFY2(pai, qPrintable(c.IdConta + u" antes de qualquer total"_s));
                const QString grupo = pai->endsWith(u'.') ? *pai : pai->left(pai->lastIndexOf(u'.') + 1);
                QVERIFY2(c.IdConta.startsWith(*pai) || c.IdConta.startsWith(grupo),
                         qPrintable(c.IdConta + u" somada em "_s + *pai));
            }
        }
    }

    // Mirrors: the target is an account of the same plan year, a posting
    // account (a total would be overwritten by its own totalling), and no
    // account receives two mirrors.
    QSet<QString> alvos;
    for (const Conta &c : p.Contas()) {
        if (c.IdContaIgual.isEmpty())
            continue;
        const Conta *o = p.Procurar(c.IdContaIgual);
        QVERIFY2(o, qPrintable(c.IdConta + u" -> "_s + c.IdContaIgual));
        QVERIFY2(o->Multiplicador == 4, qPrintable(c.IdConta + u" -> "_s + c.IdContaIgual));
        QVERIFY2(o->IdConta != c.IdConta, qPrintable(c.IdConta));
        QVERIFY2(!alvos.contains(c.IdContaIgual), qPrintable(c.IdContaIgual));
        alvos.insert(c.IdContaIgual);
    }
}

// Every total row has accounts under it, in the sense of its statement's
// totalling: counting 1 per account, no total ends with 0.
void TstPlanoContas::totaisTemContas()
{
    QFETCH(int, ano);
    Plano p = Contagem(planos[ano]);
    for (const Demonstrativo &d : DemonstrativosTeste()) {
        Totalizar(p, d.prefixos, d.rotina);
        for (int i : p.Linhas(d.prefixos)) {
            const Conta &c = p.Contas()[i];
            if (d.tiposTotal.contains(c.Multiplicador))
                QVERIFY2(c.Valor > 0, qPrintable(c.IdConta + u" ("_s + QString::fromLatin1(d.nome)
                                                 + u") não tem contas"_s));
        }
    }
}

void TstPlanoContas::codigosUsados()
{
    QFETCH(int, ano);
    const Plano &p = planos[ano];
    for (const CodigoUsado &u : CodigosUsados()) {
        if (!Anos(u.anos).contains(ano))
            continue;
        const Conta *c = p.Procurar(QString::fromLatin1(u.conta));
        QVERIFY2(c, qPrintable(QString::fromLatin1(u.conta) + u" ausente: "_s
                               + QString::fromUtf8(u.uso)));
        if (u.tipo >= 0)
            QVERIFY2(c->Multiplicador == u.tipo, qPrintable(c->IdConta + u" tipo "_s + QString::number(c->Multiplicador)));
    }
    for (const CodigoAusente &a : CodigosAusentes())
        if (Anos(a.anos).contains(ano))
            QVERIFY2(!Tem(p, a.conta), qPrintable(QString::fromLatin1(a.conta) + u": "_s
                                                  + QString::fromUtf8(a.motivo)));
    // The DIRF screen lists 21.02 accounts whenever the employees line exists.
    QCOMPARE(Tem(p, "21.01.01"), !p.Linhas({u"21.02"_s}).isEmpty());
    // The three layouts of the non-current assets composition: the newer one
    // (07.00.00) compares 07. with 01.01.99, the 2010 one with 01.01.99 minus
    // 01.03.01.01, the oldest with 01.03.
    if (Tem(p, "07.00.00"))
        QVERIFY(Tem(p, "01.01.99"));
    else if (Tem(p, "01.01.99"))
        QVERIFY(Tem(p, "01.03.01.01"));
    else
        QVERIFY(Tem(p, "01.03."));
}

// The row the program inserts at start-up is already in the shipped plan,
// identical, so the insertion changes nothing.
void TstPlanoContas::contaInseridaNaAbertura()
{
    const Conta *c = planos[2015].Procurar(u"08.061"_s);
    QVERIFY(c);
    QCOMPARE(c->NomeConta, u"De empréstimos de instituições financeiras"_s);
    QCOMPARE(c->Multiplicador, 2);
    QVERIFY(c->IdContaIgual.isEmpty());
    QCOMPARE(c->Sequencia, u"08.061"_s);
}

// Every amount of the sample belongs to a posting account of some plan year
// (and to no total anywhere).
// The program's list of statements is this test's: same filters, same walks,
// in an order where a statement comes after those whose totals it repeats.
void TstPlanoContas::demonstrativosDoPrograma()
{
    const QList<DemonstrativoContas> &programa = Demonstrativos();
    QCOMPARE(programa.size(), DemonstrativosTeste().size());
    for (qsizetype i = 0; i < programa.size(); ++i) {
        QCOMPARE(programa[i].prefixos, DemonstrativosTeste()[i].prefixos);
        QVERIFY2(programa[i].rotina == DemonstrativosTeste()[i].rotina, DemonstrativosTeste()[i].nome);
    }
}

void TstPlanoContas::valoresDoExemploExistem()
{
    for (const ValorExemplo &v : ValoresExemplo()) {
        const QString id = QString::fromLatin1(v.conta);
        bool achou = false;
        for (const Plano &p : std::as_const(planos))
            if (const Conta *c = p.Procurar(id)) {
                achou = true;
                QVERIFY2(c->Multiplicador == 4 || c->Multiplicador == 5, qPrintable(id));
            }
        QVERIFY2(achou, qPrintable(id));
    }
}

// The program's totalling walk against the cases its rules fix.
void TstPlanoContas::caminhadaDeTotais_data()
{
    QTest::addColumn<QStringList>("linhas");   // "code;kind;name;value"
    QTest::addColumn<QString>("conta");
    QTest::addColumn<double>("esperado");

    QTest::newRow("dedutora") << QStringList{u"01.;1;A;0"_s, u"01.01.;3;G;0"_s,
                                             u"01.01.01;4;C;300"_s, u"01.01.02;4;(-) D;100"_s}
                              << u"01.01."_s << 200.0;
    QTest::newRow("centavos par") << QStringList{u"01.;1;A;0"_s, u"01.01.;3;G;0"_s,
                                                 u"01.01.01;4;C;0.125"_s, u"01.01.02;4;D;0.375"_s}
                                  << u"01.01."_s << 0.50;
    QTest::newRow("total seguido de total") << QStringList{u"01.;1;A;0"_s, u"01.01.;2;G;0"_s,
                                                           u"01.02.;2;H;0"_s, u"01.02.01;4;C;7"_s}
                                            << u"01.01."_s << 0.0;
    QTest::newRow("nível 2 soma o nível 3") << QStringList{u"01.;1;A;0"_s, u"01.01.;2;G;0"_s,
                                                           u"01.01.01.;3;H;0"_s, u"01.01.01.01;4;C;5"_s,
                                                           u"01.01.02.;3;I;0"_s, u"01.01.02.01;4;D;6"_s}
                                            << u"01.01."_s << 11.0;
}

void TstPlanoContas::caminhadaDeTotais()
{
    QFETCH(QStringList, linhas);
    QFETCH(QString, conta);
    QFETCH(double, esperado);
    Plano p = ContasDeTeste(linhas);
    TotalizarBalancoReceitasDespesas(p);
    QCOMPARE(Vlr(p, qPrintable(conta)), C(esperado));
}

// A consistent report on each plan year: the sample report's amounts with
// its closing entries, every statement totalled the way the program totals
// it, and the relationships verification and the accountant expect.
void TstPlanoContas::relatorioConsistente()
{
    QFETCH(int, ano);
    Plano p = planos[ano];
    QString erro;
    QVERIFY2(PreencherDemonstrativosExemplo(p, &erro), qPrintable(erro));

    // The listed amounts are in place (closing entries touch other accounts).
    for (const ValorExemplo &v : ValoresExemplo())
        if (const Conta *c = p.Procurar(QString::fromLatin1(v.conta))) {
            QVERIFY2(C(c->Valor) == C(v.valor) && C(c->ValorAnterior) == C(v.anterior), v.conta);
        }
    // What is stored is what the walks give: totalling again changes nothing.
    {
        Plano outra = p;
        TotalizarTodos(outra);
        for (qsizetype i = 0; i < p.Tamanho(); ++i)
            QVERIFY2(C(outra[i].Valor) == C(p[i].Valor) && C(outra[i].ValorAnterior) == C(p[i].ValorAnterior)
                         && outra[i].Nulo == p[i].Nulo,
                     qPrintable(p[i].IdConta));
    }

    // Balance sheet: the year's result is in equity, the social fund closes
    // the balance in both years (verification's recomputation of 01 to 04).
    QCOMPARE(Vlr(p, "02.04.03.02"), SomaDireta(p, u"03"_s) - SomaDireta(p, u"04"_s));
    QCOMPARE(Vlr(p, "02.04.03.02", true), SomaDireta(p, u"03"_s, true) - SomaDireta(p, u"04"_s, true));
    QCOMPARE(Vlr(p, "01."), SomaDireta(p, u"01"_s));
    QVERIFY(Vlr(p, "01.") > 0);
    QCOMPARE(Vlr(p, "01."), Vlr(p, "02."));
    QCOMPARE(Vlr(p, "01.", true), Vlr(p, "02.", true));
    QCOMPARE(Vlr(p, "03."), SomaDireta(p, u"03"_s));
    QCOMPARE(Vlr(p, "04."), SomaDireta(p, u"04"_s));
    QCOMPARE(Vlr(p, "01.01.") + Vlr(p, Tem(p, "01.01.99") ? "01.01.99" : "01.02.")
                 + Vlr(p, "01.03."),
             Vlr(p, "01."));
    QCOMPARE(Vlr(p, "02.01.") + Vlr(p, "02.02.") + Vlr(p, "02.03.") + Vlr(p, "02.04."),
             Vlr(p, "02."));

    // Income statement: the group totals of 03 and 04 arrive through their
    // mirrors; its running totals give the surplus or deficit.
    QCOMPARE(Vlr(p, "05.04.99"), Vlr(p, "03.") - Vlr(p, "04."));
    QCOMPARE(Vlr(p, "05.04.99"), Vlr(p, "02.04.03.02"));
    // Each result line of the income statement is the result accumulated
    // from the top down to it.
    qint64 acumulado = 0;
    for (int i : p.Linhas({u"05"_s})) {
        const Conta &c = p.Contas()[i];
        if (c.Multiplicador == 4)
            acumulado += C(c.Valor) * (c.Dedutora() ? -1 : 1);
        else if (c.Multiplicador >= 1 && c.Multiplicador <= 3)
            QVERIFY2(C(c.Valor) == acumulado, qPrintable(c.IdConta));
        else
            QVERIFY2(c.Nulo, qPrintable(c.IdConta));      // headings show no value
    }

    // Changes in equity: opens with last year's equity, the result comes from
    // the income statement, other changes close to this year's equity.
    QCOMPARE(Vlr(p, "06.01.01.01"), Vlr(p, "02.04.", true));
    QCOMPARE(Vlr(p, "06.06.01.01"), Vlr(p, "05.04.99"));
    QCOMPARE(Vlr(p, "06.08.01.01"), Vlr(p, "02.04."));
    QCOMPARE(Vlr(p, "06.02.99") + Vlr(p, "06.07.99"), Vlr(p, "06.08.01.01"));

    // Cash flow: the closing cash repeats the balance sheet; the flows explain
    // the change.
    if (Tem(p, "22.")) {
        QCOMPARE(Vlr(p, "22.04.01.01"), Vlr(p, "01.01.01."));
        QCOMPARE(Vlr(p, "22.04.01.02"), Vlr(p, "01.01.01.", true));
        QCOMPARE(Vlr(p, "22.01.01.01"), Vlr(p, "05.04.99"));
        const qint64 variacao = Vlr(p, "01.01.01.") - Vlr(p, "01.01.01.", true);
        QCOMPARE(Vlr(p, "22.04."), variacao);
        QCOMPARE(Vlr(p, "22."), Vlr(p, "22.04."));
        QCOMPARE(Vlr(p, "22.01.") + Vlr(p, "22.02.") + Vlr(p, "22.03."), Vlr(p, "22."));
    }

    // DOAR: the working capital at the end repeats the balance sheet; sources
    // minus uses equal its change.
    if (Tem(p, "12.")) {
        QCOMPARE(Vlr(p, "13.01.01"), Vlr(p, "01.01."));
        QCOMPARE(Vlr(p, "13.02.01"), Vlr(p, "02.01."));
        QCOMPARE(Vlr(p, "13.01.02"), Vlr(p, "01.01.", true));
        QCOMPARE(Vlr(p, "13.02.02"), Vlr(p, "02.01.", true));
        QCOMPARE(Vlr(p, "12.01.01.01"), Vlr(p, "05.04.99"));
        QCOMPARE(Vlr(p, "13."), (Vlr(p, "01.01.") - Vlr(p, "02.01."))
                                    - (Vlr(p, "01.01.", true) - Vlr(p, "02.01.", true)));
        QCOMPARE(Vlr(p, "12."), Vlr(p, "13."));
        QCOMPARE(Vlr(p, "12.01.") + Vlr(p, "12.02."), Vlr(p, "12."));
    }

    // Value added: the surplus is distributed too; distribution equals the
    // value added.
    QCOMPARE(Vlr(p, "11.04.01"), Vlr(p, "05.04.99"));
    QVERIFY(Vlr(p, "10.99") > 0);
    QCOMPARE(Vlr(p, "10.99"), Vlr(p, "11.99"));
    QCOMPARE(Vlr(p, "10.99"), SomaDireta(p, u"10."_s));

    // Composition of the non-current assets against the balance sheet (no
    // closing entry: the sample agrees account by account).
    if (Tem(p, "07.00.00"))
        QCOMPARE(Vlr(p, "07."), Vlr(p, "01.01.99"));                        // V-B27
    else if (Tem(p, "01.01.99"))
        QCOMPARE(Vlr(p, "07."), Vlr(p, "01.01.99") - Vlr(p, "01.03.01.01")); // V-B28
    else
        QCOMPARE(Vlr(p, "07."), Vlr(p, "01.03."));                          // V-B34
    QCOMPARE(Vlr(p, "07.01."), Vlr(p, Tem(p, "07.01.") ? "01.03.01.01" : "07.01."));
    QCOMPARE(Vlr(p, "07.02."), Vlr(p, "01.03.02."));
    QCOMPARE(Vlr(p, "07.03."), Vlr(p, "01.03.03."));
    QCOMPARE(Vlr(p, "07.04."), Vlr(p, "01.03.04."));
    QCOMPARE(Vlr(p, "07.05."), Vlr(p, "01.03.05."));

    // Sources of funds and patrimony: the totals take every account.
    for (const char *x : {"08.", "14."}) {
        QVERIFY(Vlr(p, x) > 0);
        QCOMPARE(Vlr(p, x), SomaDireta(p, QString::fromLatin1(x)));
    }

    // Volunteers: every breakdown equals the number of volunteers.
    QCOMPARE(Vlr(p, "16.1."), qint64(4200));
    for (const char *x : {"16.2.", "16.3.", "16.4.", "16.5.", "16.6.", "16.7."})
        QVERIFY2(Vlr(p, x) == Vlr(p, "16.1."), x);

    // Tax-return mirror: its totals equal the statements' (V-B04, V-B06,
    // V-B08, V-B22).
    if (Tem(p, "18.")) {
        QCOMPARE(Vlr(p, "18."), Vlr(p, "01."));
        QCOMPARE(Vlr(p, "19."), Vlr(p, "02."));
        QCOMPARE(Vlr(p, "20."), Vlr(p, "05.04.99"));
        QCOMPARE(Vlr(p, "21.02.01."), SomaDireta(p, u"21.02.01."_s));
    }

    // In this report no group of the balance sheet, the revenues, the
    // expenses, the composition, the sources or the patrimony is negative: a
    // deducting name on the wrong account shows here.
    for (const Conta &c : std::as_const(p.Contas()))
        if (c.Multiplicador >= 1 && c.Multiplicador <= 3
            && QStringList{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"07"_s, u"08"_s, u"14"_s}.contains(c.IdConta.left(2)))
            QVERIFY2(C(c.Valor) >= 0 && C(c.ValorAnterior) >= 0, qPrintable(c.IdConta));

    // Every mirror holds its source's amounts.
    for (const Conta &c : std::as_const(p.Contas()))
        if (!c.IdContaIgual.isEmpty()) {
            const Conta *o = p.Procurar(c.IdContaIgual);
            QVERIFY2(C(o->Valor) == C(c.Valor) && C(o->ValorAnterior) == C(c.ValorAnterior),
                     qPrintable(c.IdConta + u" -> "_s + c.IdContaIgual));
        }
}

// The shipped file is exactly what gerar_plano.py writes.
void TstPlanoContas::geradorReproduzArquivo()
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    if (python.isEmpty())
        QSKIP("python3 ausente");
    QTemporaryDir saida;
    QVERIFY(saida.isValid());
    QProcess proc;
    proc.start(python, {PastaRef() + u"/gerar_plano.py"_s, u"--saida"_s, saida.path()});
    QVERIFY(proc.waitForFinished(60000));
    QVERIFY2(proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0,
             proc.readAllStandardError().constData());
    QFile a(saida.path() + u"/PlanoDemonstrativos.csv"_s);
    QFile b(PastaRef() + u"/PlanoDemonstrativos.csv"_s);
    QVERIFY(a.open(QIODevice::ReadOnly));
    QVERIFY(b.open(QIODevice::ReadOnly));
    QVERIFY2(a.readAll() == b.readAll(), "PlanoDemonstrativos.csv difere do gerado por gerar_plano.py");
}

QTEST_GUILESS_MAIN(TstPlanoContas)
#include "tst_plano_contas.moc"
