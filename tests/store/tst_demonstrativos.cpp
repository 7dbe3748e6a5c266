// Every statement totalled on the shipped chart of each plan year against
// statements computed by hand; the per-keystroke path of a screen (its own
// rows, mirrors of other statements kept apart); the sample report closing
// on both sides of every plan-year boundary.

#include "amostra/amostra.h"
#include "apoio/banco_teste.h"
#include "store/banco.h"
#include "store/composicao.h"
#include "store/demonstrativos.h"
#include "store/prestacoes.h"
#include "text/texto.h"

#include <QSqlRecord>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The plan years under test. initTestCase creates one report for each of them, and membros runs a
// case on every year its range admits.
const QList<int> kAnosPlano = {2009, 2010, 2013, 2015, 2016, 2017};
// A base year of each plan year.
int AnoBase(int anoPlano)
{
    // Gives the base year that CriarPrestacao takes for each plan year. For example, plan 2009
    // gives base 2008. Of kAnosPlano, only 2017 reaches the default, which gives 2022.
    switch (anoPlano) {
    case 2009: return 2008;
    case 2010: return 2010;
    case 2013: return 2013;
    case 2015: return 2014;
    case 2016: return 2015;
    default: return 2022;
    }
}

// "*" every plan year, "2010+" from 2010, "-2013" up to 2013.
bool NaFaixa(const QString &faixa, int ano)
{
    // Range forms: "*" matches every year. "2010+" is cut to "2010", so it matches 2010 and later.
    // "-2013" becomes "2013", so it matches 2013 and earlier. Anything else is read as a comma
    // list, so "2009" matches 2009 alone.
    if (faixa == u"*"_s)
        return true;
    if (faixa.endsWith(u'+'))
        return ano >= faixa.chopped(1).toInt();
    if (faixa.startsWith(u'-'))
        return ano <= faixa.mid(1).toInt();
    return faixa.split(u',').contains(QString::number(ano));
}

// "code=valor[/anterior]" items separated by ";".
struct Entrada {
    QString conta;
    double valor = 0;
    std::optional<double> anterior;
};

QList<Entrada> Entradas(const QString &texto)
{
    QList<Entrada> l;
    for (const QString &item : texto.split(u';', Qt::SkipEmptyParts)) {
        const QStringList p = item.trimmed().split(u'=');
        const QStringList v = p[1].split(u'/');
        Entrada e{p[0], v[0].toDouble(), {}};
        if (v.size() > 1)
            e.anterior = v[1].toDouble();
        l.append(e);
    }
    return l;
}

// Expected: "code=valor[/anterior]", "code=-" (no value), "code%=share",
// "code%=-" (no share).
struct Esperado {
    QString conta;
    bool perc = false;
    bool vazio = false;
    double valor = 0;
    std::optional<double> anterior;
};

// A trailing "%" on the code switches the check to the PERC column and is stripped from the
// account. For example, "01.03.%=-" gives account "01.03.", with perc and vazio both true.
QList<Esperado> Esperados(const QString &texto)
{
    QList<Esperado> l;
    for (const QString &item : texto.split(u';', Qt::SkipEmptyParts)) {
        const QStringList p = item.trimmed().split(u'=');
        Esperado e;
        e.conta = p[0];
        if (e.conta.endsWith(u'%')) {
            e.perc = true;
            e.conta.chop(1);
        }
        if (p[1] == u"-"_s) {
            e.vazio = true;
        } else {
            const QStringList v = p[1].split(u'/');
            e.valor = v[0].toDouble();
            if (v.size() > 1)
                e.anterior = v[1].toDouble();
        }
        l.append(e);
    }
    return l;
}

// The absolute tolerance lets the ten-digit shares in the cases match. For example, 20/60 differs
// from the expected 33.3333333333 by about 3e-11.
bool PercIgual(double a, double b) { return std::fabs(a - b) < 1e-6; }

// What one row holds, checked against one expectation; empty when it agrees.
QString Conferir(const Esperado &e, bool existe, bool nulo, double valor, double anterior, std::optional<double> perc)
{
    // The checks run in order: the row exists, then either the share alone (when perc is set) or
    // nullness, value and previous year. The previous year is compared only when the expectation
    // gives one. The first mismatch is returned as text naming the account.
    const QString onde = e.conta + (e.perc ? u"%"_s : QString());
    if (!existe)
        return onde + u": conta ausente"_s;
    if (e.perc) {
        // A share fails when its presence disagrees with "-", or when it is present but outside
        // the tolerance.
        if (e.vazio != !perc.has_value() || (perc && !e.vazio && !PercIgual(*perc, e.valor)))
            return onde + u": percentual "_s + (perc ? QString::number(*perc, 'g', 12) : u"vazio"_s);
        return {};
    }
    // Values are compared through Centavos, not as raw doubles. An expected "-" demands a null
    // value.
    if (e.vazio != nulo || (!e.vazio && Centavos(valor) != Centavos(e.valor)))
        return onde + u": valor "_s + (nulo ? u"vazio"_s : QString::number(valor, 'f', 2));
    if (e.anterior && Centavos(anterior) != Centavos(*e.anterior))
        return onde + u": ano anterior "_s + QString::number(anterior, 'f', 2);
    return {};
}

} // namespace

// One test database serves every slot. Slots share and change the reports in prestacoes, so each
// slot that reads values first sets the ones it depends on.
class TstDemonstrativos : public QObject
{
    Q_OBJECT

    std::unique_ptr<BancoTeste> b;
    // Filled once in initTestCase. membros, telaComSuasLinhas and gravarNumaTransacao overwrite
    // values in these reports. apagarContasDuasVezes sets Valor = 3 on every report's rows.
    QMap<int, int> prestacoes;   // plan year -> report

private slots:
    void initTestCase();
    void cleanupTestCase() { b.reset(); }

    void membros_data();
    void membros();
    void telaComSuasLinhas();
    void gravarNumaTransacao();
    void prestacaoInexistente();
    void apagarContasDuasVezes();
    void exemploFecha_data();
    void exemploFecha();
};

void TstDemonstrativos::initTestCase()
{
    b = std::make_unique<BancoTeste>();
    VERIFICAR_BANCO(*b);
    for (int ano : kAnosPlano) {
        QString erro;
        // A non-positive id means creation failed, and erro then carries the reason shown by
        // QVERIFY2.
        const int id = CriarPrestacao(b->db(), AnoBase(ano), &erro);
        QVERIFY2(id > 0, qPrintable(erro));
        prestacoes.insert(ano, id);
    }
}

// Hand-computed statements. Inputs go into posting accounts of a report
// whose amounts are otherwise 0; the whole report is then recomputed and
// stored. When every input belongs to the member, its screen's own walk over
// only its rows must give the same figures, with the mirrored amounts of
// other statements returned apart.
void TstDemonstrativos::membros_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("faixa");
    QTest::addColumn<bool>("recuperada");
    QTest::addColumn<QString>("entradas");
    QTest::addColumn<QString>("esperado");

    // One row of data. classe picks the member, faixa the plan years, recuperada the report's
    // recovery flag. entradas and esperado use the Entradas and Esperados syntax.
    struct Caso {
        const char *nome, *classe, *faixa;
        bool recuperada;
        const char *entradas, *esperado;
    };
    // Assets: 0.125 and 0.375 give 0.50 (cents, ties to even); the "(-)"
    // allowance is subtracted; shares of the group, the generic account at
    // a third; in the 2009 chart no shares from "01.03." on.
    const char *ativo = "01.01.01.01=100.10/90; 01.01.02.01=50/40; 01.01.02.03=10/5; 01.01.02.08=20;"
                        "01.01.04.01=0.125; 01.01.04.02=0.375; 01.03.02.01=30";
    const char *ativoTotais = "01.01.01.=100.10/90; 01.01.02.=60/35; 01.01.04.=0.50/0; 01.01.=160.60/125;"
                              "01.03.02.=30/0; 01.=190.60/125; 01.%=100; 01.01.%=100; 01.01.01.01%=100;"
                              "01.01.02.08%=33.3333333333; 01.01.02.03%=16.6666666667; 01.01.04.01%=24;"
                              "01.01.04.02%=76;";
    // The 2009 chart totals 01.03. but gives it no shares, and it mirrors 01.01. (160.60/125) into
    // 13.01.01.
    const QByteArray ativo2009 = QByteArray(ativoTotais) + "01.03.=30/0; 01.03.%=-; 01.03.02.01%=-; 13.01.01=160.60/125";
    const QByteArray ativo2010 = QByteArray(ativoTotais) + "01.01.99=30/0; 01.03.02.01%=100; 22.04.01.01=100.10/90";
    // Only plan 2010 is both 2010+ and within the DOAR range "-2010", so only its case also
    // expects the 13.01.01 mirror.
    const QByteArray ativo2010Doar = QByteArray(ativo2010) + "; 13.01.01=160.60/125";
    // Worked cases: the income statement gives 05.01.99 = 1000 + 200 = 1200, 05.02.99 = 1200 − 300
    // = 900, 05.03.99 = 900 − 100 = 800, then 05.04.03. = 800 + 10 − 4 = 806. DOAR gives 12. = 150
    // − 30 = 120. Cash flow gives 22.04. = 480 − 100 + 40 = 420. Fixed assets give 07.03.02. =
    // 1000 − 100 = 900. The value-added figures work out as 1000 − 10 − 300 = 690, 690 − 50 = 640
    // and 640 + 20 = 660. 11.99 is 400 + 260 = 660.
    const Caso casos[] = {
        {"ativo", "TscfDemonstrativoAtivo", "2009", false, ativo, ativo2009.constData()},
        {"ativo", "TscfDemonstrativoAtivo", "2010", false, ativo, ativo2010Doar.constData()},
        {"ativo", "TscfDemonstrativoAtivo", "2013+", false, ativo, ativo2010.constData()},
        // The generic account at exactly 10 % of its group.
        {"passivo", "TscfDemonstrativoPassivo", "*", false,
         "02.01.01.01=270/200; 02.01.01.03=30; 02.04.01.01=1000/800",
         "02.01.01.=300/200; 02.01.=300/200; 02.04.01.=1000/800; 02.04.=1000/800; 02.=1300/1000;"
         "02.01.01.03%=10; 02.01.01.01%=90; 02.04.01.01%=100"},
        {"passivo", "TscfDemonstrativoPassivo", "-2010", false, "02.01.01.01=270/200", "13.02.01=270/200"},
        {"receitas", "TscfDemonstrativosReceitas", "*", false,
         "03.01.01.01=1000; 03.02.01.01=200.5; 03.05.03=99.5",
         "03.01.01.=1000; 03.01.=1000; 03.02.01.=200.5; 03.02.=200.5; 03.05.=99.5; 03.=1300; 03.05.03%=100;"
         "03.01.%=100; 05.01.01=1000; 05.01.02.01=200.5; 05.03.05.01=99.5"},
        {"despesas", "TscfDemonstrativoDespesas", "*", false,
         "04.01.01.01=1000; 04.01.02.01=200; 04.03.01.09=50",
         "04.01.01.=1000; 04.01.02.=200; 04.01.=1200; 04.03.01.=50; 04.03.=50; 04.=1250; 04.03.01.09%=100;"
         "04.01.01.01%=100; 05.03.01.02=1200; 05.03.02.02=50"},
        // Running totals: a level-3 row does not reset; headings show no value.
        {"resultado", "TscfDemonstrativoResultado", "*", false,
         "03.01.01.01=1000; 03.02.01.01=200; 04.02.01.01=300; 04.01.01.01=100; 03.04.01=10; 04.06.01=4",
         "05.01.01=1000; 05.02.01.02=300; 05.01.99=1200; 05.02.99=900; 05.03.99=800; 05.04.03.=806; 05.04.05.=806;"
         "05.04.99=806; 05.=-; 05.01.=-; 05.02.=-; 06.06.01.01=806"},
        // Top-down: a total takes the accounts above it.
        {"mutações", "TscfDemonstrativoMutacoes", "*", false,
         "06.01.01.01=1000/900; 06.02.01.01=50; 06.04.01.01=-5",
         "06.02.99=1050/900; 06.07.99=-5/0; 06.08.01.01=1045/900"},
        // Four levels: 12. and 13. both give sources minus uses.
        {"DOAR", "TscfDOAR", "-2010", false,
         "12.01.01.02=100; 12.01.02.01=50; 12.02.01=30; 13.01.02=40; 13.02.02=10",
         "12.01.01.=100; 12.01.02.=50; 12.01.=150; 12.02.=-30; 12.=120; 13.01.=-40; 13.02.=10; 13.=-30"},
        // The closing cash comes from the assets (mirror); 22. = 22.04.
        {"fluxo de caixa", "TscfDFC", "2010+", false,
         "01.01.01.01=1420; 22.01.01.01=500; 22.01.02.01=-20; 22.02.01=100; 22.03.01=40; 22.04.01.02=1000",
         "22.04.01.01=1420; 22.01.01.=500; 22.01.02.=-20; 22.01.=480; 22.02.=-100; 22.03.=40; 22.04.=420; 22.=420"},
        {"ativo não circulante", "TscfVariacaoAtivoPermanente", "*", false,
         "07.03.02.01=1000/900; 07.03.02.02=100/50",
         "07.03.02.=900/850; 07.03.=900/850; 07.=900/850; 07.03.02.02%=11.1111111111; 07.03.02.01%=111.111111111"},
        // A recovered report keeps the previous-year totals it received.
        {"ativo não circulante recuperado", "TscfVariacaoAtivoPermanente", "*", true,
         "07.03.02.01=1000/900; 07.03.02.02=100/50", "07.03.02.=900/0; 07.03.=900/0; 07.=900/0"},
        {"DIPJ ativo", "TscfDIPJ", "-2013", false, "18.01.01=100; 18.03.01=50", "18.01.=100; 18.03.=50; 18.=150"},
        {"DIPJ passivo", "TscfDIPJPassivo", "-2013", false, "19.01.01=70; 19.04.03=30",
         "19.01.=70; 19.04.=30; 19.=100"},
        {"DIPJ origens", "TscfDIPJDOAR", "-2013", false, "20.01.01=500; 20.02.01=200",
         "20.01.=500; 20.02.=-200; 20.=300"},
        {"DIRF", "TscfDIPJDIRF", "-2013", false, "21.02.01.01=1000; 21.02.02.01=150",
         "21.02.01.=1000; 21.02.02.=150"},
        // Kinds 1 and 2 show no value; kind 3 is the running sum since the
        // last kind 1.
        {"valor adicionado", "TscfValorAdicionado", "*", false,
         "10.01.01=1000; 10.01.05=10; 10.02.01=300; 10.04.01=50; 10.06.01=20; 11.01.01=400; 11.04.01=260",
         "10.=-; 10.01.=-; 10.02.=-; 10.03.=690; 10.05.=640; 10.99=660; 11.=-; 11.01.=-; 11.99=660"},
        {"fontes de recursos", "TscfFontesRecursos", "*", false, "08.01.01=100; 08.06.03=25",
         "08.01=100; 08.06=25; 08.=125; 08.06.03%=100; 08.01.01%=100; 08.%=100"},
        {"fontes de recursos com empréstimos", "TscfFontesRecursos", "2015+", false,
         "08.01.01=100; 08.061.01=10", "08.061=10; 08.=110"},
        {"composição do patrimônio", "TscfInventario", "*", false, "14.01.01=300; 14.03.04=100",
         "14.01.=300; 14.03.=100; 14.=400; 14.03.04%=100"},
        {"voluntários", "TscfTermoAdesao", "*", false,
         "16.1.01=30; 16.1.02=12; 16.3.01=20; 16.3.02=22; 16.5.01=42", "16.1.=42; 16.3.=42; 16.5.=42"},
        {"grau de instrução", "TscfGrauInstrucao", "*", false, "16.2.01=10; 16.2.07=5; 16.4.01=15",
         "16.2.=15; 16.4.=15"},
        {"horas doadas", "TscfHorasDoadas", "*", false, "16.6.01=7; 16.7.01=3; 16.7.07=4", "16.6.=7; 16.7.=7"},
    };
    // fromUtf8 keeps the accented case names and account lists intact.
    for (const Caso &c : casos)
        QTest::newRow(c.nome) << QString::fromLatin1(c.classe) << QString::fromLatin1(c.faixa) << c.recuperada
                              << QString::fromUtf8(c.entradas) << QString::fromUtf8(c.esperado);
}

void TstDemonstrativos::membros()
{
    QFETCH(QString, classe);
    QFETCH(QString, faixa);
    QFETCH(bool, recuperada);
    QFETCH(QString, entradas);
    QFETCH(QString, esperado);
    // An unknown class name gives null, so the QVERIFY stops the row before any dereference.
    const MembroDemonstrativo *membro = MembroPorClasse(classe);
    QVERIFY(membro);
    const QList<Entrada> valores = Entradas(entradas);
    const QList<Esperado> esperados = Esperados(esperado);
    // Counts the plan years actually run. The final check fails when a range matches none of
    // kAnosPlano.
    int anos = 0;
    for (int ano : kAnosPlano) {
        if (!NaFaixa(faixa, ano))
            continue;
        ++anos;
        const int id = prestacoes[ano];
        const QString qual = QStringLiteral("plano %1: ").arg(ano);
        // Zeroing every row, and clearing PERC, leaves the inputs as the only non-zero amounts, so
        // expected totals can be traced by hand.
        QVERIFY(Executar(b->db(), u"UPDATE ContasDemonstrativos SET Valor = 0, ValorAnterior = 0, PERC = NULL "
                                   "WHERE IdPrestacao = :id"_s, {{u"id"_s, id}}));
        // Stored for each case, because the recovered case keeps the previous-year totals it
        // received instead of recomputing them.
        QVERIFY(Executar(b->db(), u"UPDATE Prestacoes SET Recuperacao = :r WHERE IdPrestacao = :id"_s,
                         {{u"r"_s, recuperada ? 1 : 0}, {u"id"_s, id}}));
        bool todasDoMembro = true;
        for (const Entrada &e : valores) {
            // Each input must name exactly one row of this plan year's chart. A code missing from
            // one year's chart fails here, with the year in the message.
            QVERIFY2(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '%2'")
                                   .arg(id).arg(e.conta)) == 1,
                     qPrintable(qual + e.conta));
            QVERIFY(Executar(b->db(), u"UPDATE ContasDemonstrativos SET Valor = :v, ValorAnterior = :p "
                                       "WHERE IdPrestacao = :id AND IdConta = :c"_s,
                             {{u"v"_s, e.valor}, {u"p"_s, e.anterior.value_or(0)}, {u"id"_s, id}, {u"c"_s, e.conta}}));
            todasDoMembro = todasDoMembro && std::any_of(membro->prefixos.cbegin(), membro->prefixos.cend(),
                                                         [&](const QString &p) { return e.conta.startsWith(p); });
        }

        // The screen: its own rows only.
        if (todasDoMembro) {
            ContasDemonstrativos linhas;
            QString erro;
            QVERIFY2(LerContas(b->db(), id, membro, linhas, &erro), qPrintable(erro));
            // Every row that was loaded falls under the member's prefixes, so the screen sees only
            // its own rows.
            QCOMPARE(linhas.Linhas(membro->prefixos).size(), linhas.Tamanho());
            OpcoesTotais o;
            o.prestacaoRecuperada = recuperada;
            // -1 marks no edited row, since Recalculo totals the whole member.
            const ResultadoTotais r = CalcularTotais(*membro, linhas, MomentoTotais::Recalculo, -1, o);
            for (const Esperado &e : esperados) {
                QString falha;
                // A row of the screen is checked directly. An account outside the screen is looked
                // up among the returned mirrors, and the last match wins. When neither holds it,
                // Conferir reports it absent. Mirrors carry no share, hence the empty optional.
                if (const ContaDemonstrativo *c = linhas.Procurar(e.conta)) {
                    falha = Conferir(e, true, c->Nulo, c->Valor, c->ValorAnterior, c->Perc);
                } else {
                    const EspelhoPendente *m = nullptr;
                    for (const EspelhoPendente &x : r.espelhos)
                        if (x.IdConta == e.conta)
                            m = &x;
                    falha = Conferir(e, m, m && m->Nulo, m ? m->Valor : 0, m ? m->ValorAnterior : 0, {});
                }
                QVERIFY2(falha.isEmpty(), qPrintable(qual + u"tela: "_s + falha));
            }
        }

        // The whole report recomputed and stored; a second run writes nothing.
        QString erro;
        int gravadas = 0;
        // At least one row must be written, because the inputs move totals away from the zeros set
        // above.
        QVERIFY2(RecalcularDemonstrativos(b->db(), id, &erro, &gravadas), qPrintable(erro));
        QVERIFY(gravadas > 0);
        for (const Esperado &e : esperados) {
            const auto l = LerLinhas(b->db(), u"SELECT Valor, ValorAnterior, PERC FROM ContasDemonstrativos "
                                               "WHERE IdPrestacao = :id AND IdConta = :c"_s,
                                     {{u"id"_s, id}, {u"c"_s, e.conta}});
            // With no row, value(0) is an empty record. Conferir returns "conta ausente" before
            // reading its fields.
            const QSqlRecord r = l.value(0);
            const QString falha = Conferir(e, !l.isEmpty(), r.value(0).isNull(), r.value(0).toDouble(),
                                           r.value(1).toDouble(),
                                           r.value(2).isNull() ? std::nullopt : std::optional<double>(r.value(2).toDouble()));
            QVERIFY2(falha.isEmpty(), qPrintable(qual + u"banco: "_s + falha));
        }
        // Running again over stored totals must find nothing to write, so recomputation only
        // writes rows whose figures change.
        QVERIFY2(RecalcularDemonstrativos(b->db(), id, &erro, &gravadas), qPrintable(erro));
        QCOMPARE(gravadas, 0);
    }
    QVERIFY(anos > 0);
}

// Per keystroke: the moments of each member, the mirror of the edited row,
// what opening leaves alone.
void TstDemonstrativos::telaComSuasLinhas()
{
    const int id = prestacoes[2017];
    // Clears the 2017 report. Two rows are then set to 77: a stale total of 06. and the revenue
    // input 03.01.01.01.
    QVERIFY(Executar(b->db(), u"UPDATE ContasDemonstrativos SET Valor = 0, ValorAnterior = 0, PERC = NULL "
                               "WHERE IdPrestacao = :id"_s, {{u"id"_s, id}}));
    QVERIFY(Executar(b->db(), u"UPDATE ContasDemonstrativos SET Valor = 77 WHERE IdPrestacao = :id "
                               "AND IdConta IN ('06.08.01.01', '03.01.01.01')"_s, {{u"id"_s, id}}));
    QString erro;

    // Changes in equity: opening keeps a stale total; the first edit
    // totals.
    const MembroDemonstrativo &mutacoes = *MembroPorClasse(u"TscfDemonstrativoMutacoes"_s);
    ContasDemonstrativos m;
    QVERIFY2(LerContas(b->db(), id, &mutacoes, m, &erro), qPrintable(erro));
    QVERIFY(!CalcularTotais(mutacoes, m, MomentoTotais::Abertura).mudou());
    QCOMPARE(m.Valor(u"06.08.01.01"_s), 77.0);
    const int pos = m.Posicao(u"06.01.01.01"_s);
    m[pos].Valor = 10;
    const ResultadoTotais r = CalcularTotais(mutacoes, m, MomentoTotais::AposEdicao, pos);
    QCOMPARE(m.Valor(u"06.08.01.01"_s), 10.0);
    QVERIFY(r.alteradas.contains(m.Posicao(u"06.08.01.01"_s)));
    QVERIFY(!r.alteradas.contains(pos));     // the edit itself is the screen's
    QVERIFY(r.espelhos.isEmpty());

    // Revenues: opening totals in memory and returns the mirror amounts of
    // the income statement; nothing is written until saved.
    const MembroDemonstrativo &receitas = *MembroPorClasse(u"TscfDemonstrativosReceitas"_s);
    ContasDemonstrativos rec;
    QVERIFY2(LerContas(b->db(), id, &receitas, rec, &erro), qPrintable(erro));
    // Opening revenues totals 03. to 77 in memory only. The stored 03. stays 0, as checked below.
    const ResultadoTotais ab = CalcularTotais(receitas, rec, MomentoTotais::Abertura);
    QCOMPARE(rec.Valor(u"03."_s), 77.0);
    QCOMPARE(ab.espelhos.size(), 7);    // every group total of 03 names a line of 05
    QCOMPARE(ab.espelhos.first().IdConta, u"05.04.06."_s);    // bottom-up: the last group first
    QCOMPARE(b->valor(QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '03.'")
                          .arg(id)).toDouble(), 0.0);
    // Saving writes the rows and the mirrors together.
    QList<ContaDemonstrativo> alteradas;
    // Only the rows that opening changed are handed to GravarContas, together with the mirrors.
    for (int i : ab.alteradas)
        alteradas.append(rec[i]);
    QVERIFY2(GravarContas(b->db(), id, alteradas, ab.espelhos, &erro), qPrintable(erro));
    // 05.01.01 receives 77 through the mirror returned at opening.
    QCOMPARE(b->valor(QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '05.01.01'")
                          .arg(id)).toDouble(), 77.0);

    // DIRF mirror (plan 2013): totalled on opening, nothing after an edit.
    const MembroDemonstrativo &dirf = *MembroPorClasse(u"TscfDIPJDIRF"_s);
    ContasDemonstrativos d;
    // The DIRF statement is read from the 2013 report.
    QVERIFY2(LerContas(b->db(), prestacoes[2013], &dirf, d, &erro), qPrintable(erro));
    const int p = d.Posicao(u"21.02.01.01"_s);
    d[p].Valor = 5;
    // An edit does not total DIRF: 21.02.01. stays 0 until an opening pass brings it to 5.
    QVERIFY(!CalcularTotais(dirf, d, MomentoTotais::AposEdicao, p).mudou());
    QCOMPARE(d.Valor(u"21.02.01."_s), 0.0);
    QVERIFY(CalcularTotais(dirf, d, MomentoTotais::Abertura).mudou());
    QCOMPARE(d.Valor(u"21.02.01."_s), 5.0);
}

// A failure while writing leaves every row as it was.
void TstDemonstrativos::gravarNumaTransacao()
{
    const int id = prestacoes[2017];
    // Every row of the 2017 report is set to 1, so recomputation must change totals and reach an
    // update of '04.'.
    QVERIFY(Executar(b->db(), u"UPDATE ContasDemonstrativos SET Valor = 1 WHERE IdPrestacao = :id"_s, {{u"id"_s, id}}));
    // The trigger aborts any update of '04.', making the recomputation fail partway through.
    QVERIFY(b->exec(u"CREATE TRIGGER falha BEFORE UPDATE ON ContasDemonstrativos WHEN NEW.IdConta = '04.' "
                     "BEGIN SELECT RAISE(ABORT, 'falha'); END"_s));
    QString erro;
    QVERIFY(!RecalcularDemonstrativos(b->db(), id, &erro));
    QVERIFY(!erro.isEmpty());
    // Dropped before the count so later slots can write '04.' again.
    QVERIFY(b->exec(u"DROP TRIGGER falha"_s));
    // No row differs from 1, so writes made before the abort did not persist.
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND Valor <> 1").arg(id)), 0);
}

void TstDemonstrativos::prestacaoInexistente()
{
    QString erro;
    // No report with id 999999 exists in this database, and the error must say so.
    QVERIFY(!RecalcularDemonstrativos(b->db(), 999999, &erro));
    QVERIFY(erro.contains(u"não encontrada"_s));
    ContasDemonstrativos c;
    QVERIFY(!LerContas(b->db(), 999999, nullptr, c, &erro));
}

void TstDemonstrativos::apagarContasDuasVezes()
{
    QString erro;
    // Base 2022 is the base year AnoBase gives for plan 2017, which is why the count below is
    // taken from the 2017 chart.
    const int id = CriarPrestacao(b->db(), 2022, &erro);
    // Without a WHERE clause this sets Valor = 3 in every report, the shared ones in prestacoes
    // included.
    QVERIFY(b->exec("UPDATE ContasDemonstrativos SET Valor = 3"));
    QVERIFY(ApagarContasDemonstrativos(b->db(), id, &erro));
    // A second call on the same report must succeed as well.
    QVERIFY(ApagarContasDemonstrativos(b->db(), id, &erro));
    // After both calls the report has as many rows as the 2017 chart, each with Valor 0.
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1").arg(id)),
             b->contar("FROM PlanoDemonstrativos WHERE Ano = 2017"));
    QCOMPARE(b->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND Valor <> 0").arg(id)), 0);
    // An id with no report makes the call fail.
    QVERIFY(!ApagarContasDemonstrativos(b->db(), id + 100, &erro));
}

// The sample report of base years on both sides of every plan-year
// boundary: stored totals are what the recomputation gives (it writes
// nothing), each statement closes, and the generic accounts that must be
// itemised are, with lines that add up.
void TstDemonstrativos::exemploFecha_data()
{
    QTest::addColumn<int>("anoBase");
    // Base years taken on both sides of the plan-year boundaries that AnoBase lists.
    for (int ano : {2008, 2009, 2011, 2012, 2013, 2014, 2015, 2016})
        QTest::newRow(qPrintable(QString::number(ano))) << ano;
}

void TstDemonstrativos::exemploFecha()
{
    QFETCH(int, anoBase);
    QString erro;
    // Each row creates its own sample report, so the shared reports changed by other slots do not
    // affect these checks.
    const int id = CriarPrestacaoExemplo(b->db(), anoBase, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    int gravadas = -1;
    QVERIFY2(RecalcularDemonstrativos(b->db(), id, &erro, &gravadas), qPrintable(erro));
    // Starts at -1, so a call that never sets the count cannot pass as 0 written rows.
    QCOMPARE(gravadas, 0);

    ContasDemonstrativos c;
    QVERIFY2(LerContas(b->db(), id, nullptr, c, &erro), qPrintable(erro));
    // Compares amounts through Centavos, so the equalities below are not exposed to floating-point
    // residue.
    auto v = [&](const char *conta) { return Centavos(c.Valor(QString::fromLatin1(conta))); };
    // A non-zero asset total keeps the balance check from passing as 0 = 0.
    QVERIFY(v("01.") > 0);
    QCOMPARE(v("01."), v("02."));
    // The result line equals revenues minus expenses, and the next line carries it into equity.
    QCOMPARE(v("05.04.99"), v("03.") - v("04."));
    QCOMPARE(v("06.06.01.01"), v("05.04.99"));
    QCOMPARE(v("06.08.01.01"), v("02.04."));
    QCOMPARE(v("10.99"), v("11.99"));
    QVERIFY(v("10.99") != 0);
    // Every break of the volunteer statement must total the same as 16.1.
    for (const char *quebra : {"16.2.", "16.3.", "16.4.", "16.5.", "16.6.", "16.7."})
        QCOMPARE(v(quebra), v("16.1."));
    // These statements exist only in some charts, so each check runs only when the report holds
    // the account.
    if (c.Tem(u"22."_s)) {
        QCOMPARE(v("22."), v("22.04."));
        QCOMPARE(v("22.04.01.01"), v("01.01.01."));
    }
    if (c.Tem(u"12."_s))
        QCOMPARE(v("12."), v("13."));
    if (c.Tem(u"18."_s)) {
        QCOMPARE(v("18."), v("01."));
        QCOMPARE(v("19."), v("02."));
        QCOMPARE(v("20."), v("05.04.99"));
    }
    // 07. is compared in one of three ways, chosen by which accounts this chart holds.
    if (c.Tem(u"07.00.00"_s))
        QCOMPARE(v("07."), v("01.01.99"));
    else if (c.Tem(u"01.01.99"_s))
        QCOMPARE(v("07."), v("01.01.99") - v("01.03.01.01"));
    else
        QCOMPARE(v("07."), v("01.03."));

    int itemizadas = 0;
    // Each generic account either has no note, and then must not require itemising, or its note
    // parses into at least two items that add up to the row's value.
    for (const ContaDemonstrativo &x : c.Contas()) {
        if (!x.Generica())
            continue;
        if (x.NotaExplicativa.isEmpty()) {
            QVERIFY2(!ExigeComposicao(x), qPrintable(x.IdConta));
            continue;
        }
        QList<ItemComposicao> itens;
        QVERIFY2(LerComposicao(x.NotaExplicativa, itens, &erro), qPrintable(erro));
        QVERIFY(itens.size() >= 2);
        QVERIFY2(ComposicaoConfere(x.Valor, itens), qPrintable(x.IdConta));
        ++itemizadas;
    }
    // At least one generic account must have been itemised, so the loop did not pass vacuously.
    QVERIFY(itemizadas >= 1);
}

QTEST_GUILESS_MAIN(TstDemonstrativos)
#include "tst_demonstrativos.moc"
