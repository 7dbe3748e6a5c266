// Checks the shipped charts of accounts (data/ref/PlanoDemonstrativos.csv),
// one per plan year: structure (codes, order, kinds, mirrors, the codes that
// verification, the protocol, the previous-year recovery and the RAIS screen
// read) and that the statements, totalled the way the program totals them,
// balance for a consistent set of amounts.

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

// One account of a plan year with the two amounts of a report's row.
struct Conta {
    QString id;
    QString nome;
    int tipo = 0;
    QString igual;
    QString seq;
    double valor = 0;
    double anterior = 0;
    bool nulo = false;   // "no value" (the income statement clears its headings)
    bool deduz() const { return nome.startsWith(u"(-)"_s); }
};

// A chart with its rows in the program's order (Sequencia, then IdConta).
struct Plano {
    QList<Conta> contas;
    QHash<QString, int> indice;

    Conta *achar(const QString &id)
    {
        auto it = indice.constFind(id);
        return it == indice.constEnd() ? nullptr : &contas[*it];
    }
    const Conta *achar(const QString &id) const
    {
        auto it = indice.constFind(id);
        return it == indice.constEnd() ? nullptr : &contas[*it];
    }
    bool tem(const char *id) const { return indice.contains(QString::fromLatin1(id)); }
    void zerar()
    {
        for (Conta &c : contas) {
            c.valor = c.anterior = 0;
            c.nulo = false;
        }
    }
};

// Filter of a statement: the code begins with one of the prefixes (LIKE "p%").
QList<int> Linhas(const Plano &p, const QStringList &prefixos)
{
    QList<int> r;
    for (int i = 0; i < p.contas.size(); ++i)
        for (const QString &x : prefixos)
            if (p.contas[i].id.startsWith(x)) {
                r.append(i);
                break;
            }
    return r;
}

// Posting a row copies its amounts into its mirror account, if any.
void Espelhar(Plano &p, const Conta &c)
{
    if (c.igual.isEmpty())
        return;
    if (Conta *o = p.achar(c.igual)) {
        o->valor = c.valor;
        o->anterior = c.anterior;
        o->nulo = c.nulo;
    }
}

// The walks below are copies of the program's totalling rules. In counting
// mode every account counts 1 (no sign, no mirrors): a total that ends with 0
// has no account under it.
struct Modo {
    bool contar = false;
};

double Sinal(const Conta &c, double v, Modo m)
{
    if (m.contar)
        return v != 0 ? 1 : 0;
    return c.deduz() ? -v : v;
}

// Base totalling (three levels, bottom-up, cents with ties to even), as the
// statement forms do it and as verification's RecalcularTotais does for the
// accounts 01 to 04.
void TotalizarBase(Plano &p, const QList<int> &linhas, Modo m = {})
{
    qint64 t[4] = {0, 0, 0, 0}, a[4] = {0, 0, 0, 0};
    for (qsizetype k = linhas.size() - 1; k >= 0; --k) {
        Conta &c = p.contas[linhas[k]];
        const qint64 v = m.contar ? (c.valor != 0) : Centavos(c.valor) * (c.deduz() ? -1 : 1);
        const qint64 w = m.contar ? 0 : Centavos(c.anterior) * (c.deduz() ? -1 : 1);
        if (c.tipo == 4 || c.tipo == 5) {
            for (int n = 1; n <= 3; ++n) {
                t[n] += v;
                a[n] += w;
            }
        } else if (c.tipo >= 1 && c.tipo <= 3) {
            c.valor = t[c.tipo] / 100.0;
            c.anterior = a[c.tipo] / 100.0;
            if (m.contar)
                c.valor = double(t[c.tipo]);
            for (int n = c.tipo; n <= 3; ++n)
                t[n] = a[n] = 0;
            if (!m.contar)
                Espelhar(p, c);
        }
    }
}

void RecalcularTotais(Plano &p, Modo m = {})
{
    TotalizarBase(p, Linhas(p, {u"01"_s, u"02"_s, u"03"_s, u"04"_s}), m);
}

// Income statement: running totals, top-down, no rounding; kinds 0 and 5 are
// cleared.
void TotalizarResultado(Plano &p, Modo m = {})
{
    double t1 = 0, t2 = 0, t3 = 0;
    for (int i : Linhas(p, {u"05"_s})) {
        Conta &c = p.contas[i];
        if (c.tipo == 4) {
            const double v = Sinal(c, c.valor, m);
            t1 += v, t2 += v, t3 += v;
            continue;
        }
        c.nulo = false;
        if (c.tipo == 3) {
            c.valor = t3;
        } else if (c.tipo == 2) {
            c.valor = t2;
            t2 = t3 = 0;
        } else if (c.tipo == 1) {
            c.valor = t1;
            t1 = t2 = t3 = 0;
        } else {
            c.valor = 0;
            c.nulo = true;
        }
        if (!m.contar)
            Espelhar(p, c);
    }
}

// Changes in equity: the base rule walked top-down, kind-4 rows only.
void TotalizarMutacoes(Plano &p, Modo m = {})
{
    qint64 t[4] = {0, 0, 0, 0};
    for (int i : Linhas(p, {u"06"_s})) {
        Conta &c = p.contas[i];
        if (c.tipo == 4) {
            const qint64 v = m.contar ? (c.valor != 0) : Centavos(c.valor) * (c.deduz() ? -1 : 1);
            for (int n = 1; n <= 3; ++n)
                t[n] += v;
        } else if (c.tipo >= 1 && c.tipo <= 3) {
            c.valor = m.contar ? double(t[c.tipo]) : t[c.tipo] / 100.0;
            for (int n = c.tipo; n <= 3; ++n)
                t[n] = 0;
            if (!m.contar)
                Espelhar(p, c);
        }
    }
}

// DOAR and cash flow: four levels, bottom-up, no rounding; kind 5 ignored.
void TotalizarQuatroNiveis(Plano &p, const QStringList &prefixos, Modo m = {})
{
    double t[4] = {0, 0, 0, 0};
    const QList<int> linhas = Linhas(p, prefixos);
    for (qsizetype k = linhas.size() - 1; k >= 0; --k) {
        Conta &c = p.contas[linhas[k]];
        if (c.tipo == 4) {
            const double v = Sinal(c, c.valor, m);
            for (double &x : t)
                x += v;
        } else if (c.tipo >= 0 && c.tipo <= 3) {
            c.valor = t[c.tipo];
            for (int n = c.tipo; n <= 3; ++n)
                t[n] = 0;
            if (!m.contar)
                Espelhar(p, c);
        }
    }
}

// Value added: top-down; kind 1 resets and is cleared, kind 2 is cleared,
// kind 3 shows the running sum since the last kind 1.
void TotalizarValorAdicionado(Plano &p, Modo m = {})
{
    double t3 = 0;
    for (int i : Linhas(p, {u"10."_s, u"11."_s})) {
        Conta &c = p.contas[i];
        if (c.tipo == 1) {
            t3 = 0;
            c.valor = 0;
            c.nulo = true;
        } else if (c.tipo == 2) {
            c.valor = 0;
            c.nulo = true;
        } else if (c.tipo == 3) {
            c.valor = t3;
        } else if (c.tipo == 4) {
            t3 += Sinal(c, c.valor, m);
        }
    }
}

// The statements of the program with the way each is totalled. The account
// filters are those of the statement forms.
enum class Rotina { Base, Resultado, Mutacoes, QuatroNiveis, ValorAdicionado };

struct Demonstrativo {
    const char *nome;
    QStringList prefixos;
    Rotina rotina;
    QList<int> tiposTotal;   // rows that must receive something
    QList<int> tiposPermitidos;
};

const QList<Demonstrativo> &Demonstrativos()
{
    static const QList<Demonstrativo> d = {
        {"balanço, receitas e despesas", {u"01"_s, u"02"_s, u"03"_s, u"04"_s}, Rotina::Base, {1, 2, 3}, {1, 2, 3, 4, 5}},
        {"resultado", {u"05"_s}, Rotina::Resultado, {1, 2, 3}, {0, 1, 2, 3, 4}},
        {"mutações", {u"06"_s}, Rotina::Mutacoes, {1, 2, 3}, {0, 1, 2, 3, 4}},
        {"composição do ativo não circulante", {u"07."_s}, Rotina::Base, {1, 2, 3}, {0, 1, 2, 3, 4, 5}},
        {"fontes de recursos", {u"08."_s}, Rotina::Base, {1, 2, 3}, {1, 2, 3, 4, 5}},
        {"valor adicionado", {u"10."_s, u"11."_s}, Rotina::ValorAdicionado, {3}, {1, 2, 3, 4}},
        {"DOAR", {u"12."_s, u"13."_s}, Rotina::QuatroNiveis, {0, 1, 2, 3}, {0, 1, 2, 3, 4}},
        {"composição do patrimônio", {u"14."_s}, Rotina::Base, {1, 2, 3}, {1, 2, 3, 4, 5}},
        {"voluntários 1/3/5", {u"16.1"_s, u"16.3"_s, u"16.5"_s}, Rotina::Base, {1, 2, 3}, {1, 4}},
        {"voluntários 2/4", {u"16.2"_s, u"16.4"_s}, Rotina::Base, {1, 2, 3}, {1, 4}},
        {"voluntários 6/7", {u"16.6"_s, u"16.7"_s}, Rotina::Base, {1, 2, 3}, {1, 4}},
        {"DIPJ ativo", {u"18."_s}, Rotina::Base, {1, 2, 3}, {1, 2, 3, 4}},
        {"DIPJ passivo", {u"19."_s}, Rotina::Base, {1, 2, 3}, {1, 2, 3, 4}},
        {"DIPJ origens e aplicações", {u"20."_s}, Rotina::Base, {1, 2, 3}, {1, 2, 3, 4}},
        {"DIRF", {u"21.02"_s}, Rotina::Base, {1, 2, 3}, {0, 1, 2, 3, 4}},
        {"fluxos de caixa", {u"22."_s}, Rotina::QuatroNiveis, {0, 1, 2, 3}, {0, 1, 2, 3, 4}},
    };
    return d;
}

void Totalizar(Plano &p, const Demonstrativo &d, Modo m = {})
{
    switch (d.rotina) {
    case Rotina::Base: TotalizarBase(p, Linhas(p, d.prefixos), m); break;
    case Rotina::Resultado: TotalizarResultado(p, m); break;
    case Rotina::Mutacoes: TotalizarMutacoes(p, m); break;
    case Rotina::QuatroNiveis: TotalizarQuatroNiveis(p, d.prefixos, m); break;
    case Rotina::ValorAdicionado: TotalizarValorAdicionado(p, m); break;
    }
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

// Amounts of a believable report (a mid-sized association), the same in
// every plan year that has the account: base-year value and previous-year
// value, in reais. The non-current assets and their analytic composition (07)
// agree account by account. Accounts computed by the test (closing entries
// and the figures other statements repeat) are not listed.
struct Valor {
    const char *conta;
    double valor;
    double anterior;
};

const QList<Valor> &Valores()
{
    static const QList<Valor> v = {
        // ativo circulante
        {"01.01.01.01", 3250.40, 2870.15}, {"01.01.01.02", 48730.62, 39410.08},
        {"01.01.01.03", 126415.90, 98220.00}, {"01.01.01.04", 312880.17, 287004.55},
        {"01.01.01.05", 208004.31, 171550.00}, {"01.01.02.01", 42318.00, 39870.00},
        {"01.01.02.02", 67945.25, 58300.10}, {"01.01.02.03", 6112.50, 5480.00},
        {"01.01.02.04", 8420.00, 7150.00}, {"01.01.02.05", 3900.00, 5200.00},
        {"01.01.02.06", 95000.00, 120000.00}, {"01.01.02.07", 1284.33, 998.41},
        {"01.01.02.08", 2150.00, 1875.00}, {"01.01.03.01", 14380.72, 12904.18},
        {"01.01.03.02", 6210.00, 5880.00}, {"01.01.03.03", 3475.00, 2100.00},
        {"01.01.04.01", 4812.00, 4390.00}, {"01.01.04.02", 1150.00, 980.00},
        // realizável a longo prazo (2009 / from 2010) and its composition
        {"01.02.01.01", 150000.00, 140000.00}, {"01.03.01.02", 150000.00, 140000.00},
        {"07.01.01", 150000.00, 140000.00},
        {"01.02.01.02", 36500.00, 41000.00}, {"01.03.01.03", 36500.00, 41000.00},
        {"07.01.02", 36500.00, 41000.00},
        {"01.03.01.04", 2500.00, 2000.00}, {"07.01.03", 2500.00, 2000.00},
        {"01.02.01.03", 18760.45, 17920.30}, {"01.03.01.05", 18760.45, 17920.30},
        {"07.01.04", 18760.45, 17920.30},
        {"01.02.01.04", 12000.00, 15000.00}, {"01.03.01.06", 12000.00, 15000.00},
        {"07.01.05", 12000.00, 15000.00},
        {"01.02.01.05", 3200.00, 2950.00}, {"01.03.01.07", 3200.00, 2950.00},
        {"07.01.06", 3200.00, 2950.00},
        // investimentos
        {"01.03.02.01", 25000.00, 25000.00}, {"07.02.01", 25000.00, 25000.00},
        {"01.03.02.02", 180000.00, 180000.00}, {"07.02.02", 180000.00, 180000.00},
        {"01.03.02.03", 4500.00, 4500.00}, {"07.02.03", 4500.00, 4500.00},
        // imobilizado: cost per class, one accumulated depreciation in the
        // balance sheet and its split per class in the composition
        {"01.03.03.01", 350000.00, 350000.00}, {"07.03.01.01", 350000.00, 350000.00},
        {"01.03.03.02", 1280000.00, 1240000.00}, {"07.03.02.01", 1280000.00, 1240000.00},
        {"01.03.03.03", 96540.00, 88200.00}, {"07.03.03.01", 96540.00, 88200.00},
        {"01.03.03.04", 74315.60, 70120.00}, {"07.03.04.01", 74315.60, 70120.00},
        {"01.03.03.05", 185900.00, 142000.00}, {"07.03.05.01", 185900.00, 142000.00},
        {"01.03.03.06", 63428.90, 51760.00}, {"07.03.06.01", 63428.90, 51760.00},
        {"01.03.03.07", 42000.00, 0.00}, {"07.03.07.01", 42000.00, 0.00},
        {"01.03.03.08", 9870.00, 9870.00}, {"07.03.08.01", 9870.00, 9870.00},
        {"01.03.03.09", 528613.27, 441204.64},
        {"07.03.02.02", 301200.00, 269200.00}, {"07.03.03.02", 48930.50, 39280.10},
        {"07.03.04.02", 39802.40, 33115.00}, {"07.03.05.02", 92950.00, 72400.00},
        {"07.03.06.02", 39755.37, 22980.54}, {"07.03.08.02", 5975.00, 4229.00},
        // intangível (from 2010) and diferido (up to 2010)
        {"01.03.04.01", 28600.00, 22400.00}, {"07.04.01", 28600.00, 22400.00},
        {"01.03.04.02", 5000.00, 5000.00}, {"07.04.02", 5000.00, 5000.00},
        {"01.03.04.03", 1200.00, 1200.00}, {"07.04.03", 1200.00, 1200.00},
        {"01.03.04.04", 14380.00, 9120.00}, {"07.04.04", 14380.00, 9120.00},
        {"01.03.05.01", 12000.00, 12000.00}, {"07.05.01", 12000.00, 12000.00},
        {"01.03.05.02", 9600.00, 7200.00}, {"07.05.02", 9600.00, 7200.00},
        // passivo
        {"02.01.01.01", 38412.77, 35120.40}, {"02.01.01.02", 6830.15, 6112.00},
        {"02.01.01.03", 2245.00, 1980.00}, {"02.01.02.01", 84300.00, 79850.00},
        {"02.01.02.02", 31927.45, 29806.12}, {"02.01.02.03", 118604.90, 109233.00},
        {"02.01.03.01", 9112.38, 8640.00}, {"02.01.03.02", 2318.00, 2104.00},
        {"02.01.03.03", 12000.00, 12000.00}, {"02.01.04.01", 45000.00, 30000.00},
        {"02.01.04.02", 0.00, 10000.00}, {"02.01.05.01", 148320.00, 131400.00},
        {"02.01.05.02", 62770.55, 48900.00}, {"02.01.05.03", 25000.00, 0.00},
        {"02.01.05.04", 40000.00, 0.00}, {"02.01.06.01", 11250.00, 9600.00},
        {"02.01.06.02", 3000.00, 3000.00}, {"02.01.06.03", 1480.00, 1220.00},
        {"02.02.01.01", 120000.00, 150000.00}, {"02.02.01.02", 36000.00, 48000.00},
        {"02.02.01.03", 27500.00, 22000.00}, {"02.02.01.04", 60000.00, 0.00},
        {"02.02.01.05", 15000.00, 0.00}, {"02.02.01.06", 2600.00, 2600.00},
        {"02.03.01", 8000.00, 6000.00}, {"02.03.02", 2500.00, 1800.00},
        {"02.04.01.02", 250000.00, 250000.00}, {"02.04.02.01", 80000.00, 85000.00},
        {"02.04.02.02", 60000.00, 50000.00}, {"02.04.02.03", 30000.00, 30000.00},
        {"02.04.03.01", 410220.10, 305118.22},
        // receitas
        {"03.01.01.01", 420000.00, 380000.00}, {"03.01.01.02", 615350.00, 540200.00},
        {"03.01.01.03", 180000.00, 150000.00}, {"03.01.01.04", 240000.00, 0.00},
        {"03.01.02.01", 96480.00, 88300.00}, {"03.01.02.02", 54000.00, 60000.00},
        {"03.01.02.03", 7250.00, 6400.00}, {"03.02.01.01", 128640.00, 119880.00},
        {"03.02.01.02", 43912.35, 38770.00}, {"03.02.01.03", 85000.00, 92500.00},
        {"03.02.01.04", 18300.00, 12450.00}, {"03.02.01.05", 22415.80, 19030.00},
        {"03.02.02.01", 284500.00, 265100.00}, {"03.02.02.02", 97320.00, 90010.00},
        {"03.02.02.03", 35600.00, 31200.00}, {"03.02.02.04", 12845.60, 11930.00},
        {"03.02.02.05", 36000.00, 34800.00}, {"03.02.02.06", 4120.00, 3880.00},
        {"03.03.01", 64800.00, 58320.00}, {"03.03.02", 18000.00, 0.00},
        {"03.04.01", 48612.29, 41380.77}, {"03.04.02", 1845.12, 1610.00},
        {"03.04.03", 920.40, 705.13}, {"03.05.01", 6500.00, 0.00},
        {"03.05.02", 2300.00, 1500.00}, {"03.05.03", 3410.00, 2980.00},
        {"03.06.01", 15000.00, 0.00}, {"03.06.02", 11200.00, 0.00},
        // custos e despesas
        {"04.01.01.01", 912400.00, 845300.00}, {"04.01.01.011", 96000.00, 0.00},
        {"04.01.01.02", 168950.00, 156470.00}, {"04.01.01.03", 22310.45, 18900.00},
        {"04.01.01.04", 14400.00, 12000.00}, {"04.01.02.01", 74980.00, 69100.00},
        {"04.01.02.02", 86431.20, 80046.00}, {"04.01.02.03", 9124.00, 8453.00},
        {"04.01.02.04", 3215.00, 2870.00}, {"04.01.03.01", 21840.00, 20160.00},
        {"04.01.03.02", 48300.00, 44650.00}, {"04.01.03.03", 62100.00, 57900.00},
        {"04.01.03.04", 8750.00, 6300.00}, {"04.01.03.05", 2980.00, 2410.00},
        {"04.02.01.01", 58412.66, 52308.00}, {"04.02.01.02", 23870.00, 21400.00},
        {"04.02.01.03", 31205.00, 28760.00}, {"04.02.01.04", 46780.35, 43115.00},
        {"04.02.02.01", 38400.00, 35200.00}, {"04.02.02.02", 97615.00, 88940.00},
        {"04.02.02.03", 6310.00, 5870.00}, {"04.02.03.01", 64000.00, 58000.00},
        {"04.02.03.02", 12500.00, 10800.00}, {"04.02.04.01", 64800.00, 58320.00},
        {"04.02.04.02", 18000.00, 0.00}, {"04.03.01.01", 36000.00, 34200.00},
        {"04.03.01.02", 41318.70, 38905.00}, {"04.03.01.03", 9874.25, 9102.00},
        {"04.03.01.04", 27630.00, 24110.00}, {"04.03.01.05", 30000.00, 28800.00},
        {"04.03.01.06", 8960.00, 8420.00}, {"04.03.01.07", 12430.50, 10980.00},
        {"04.03.01.08", 4200.00, 3850.00}, {"04.03.01.09", 5615.00, 4990.00},
        {"04.04.01", 7812.00, 7150.00}, {"04.04.02", 3420.00, 3105.00},
        {"04.04.03", 640.00, 580.00}, {"04.05.01", 87408.63, 79115.00},
        {"04.05.02", 7660.00, 6400.00}, {"04.06.01", 14230.80, 16870.00},
        {"04.06.02", 5318.40, 4910.00}, {"04.06.03", 1105.00, 980.00},
        {"04.07.01", 2100.00, 0.00}, {"04.07.02", 5500.00, 4000.00},
        {"04.07.03", 3870.00, 2940.00}, {"04.07.04", 1920.00, 1640.00},
        {"04.08.01", 0.00, 0.00}, {"04.08.02", 0.00, 0.00},
        // mutações do patrimônio líquido
        {"06.02.01.01", 1250.00, 0.00}, {"06.03.01.01", 0.00, 0.00},
        {"06.03.01.02", 0.00, 0.00}, {"06.04.01.01", -5000.00, 0.00},
        // fontes de recursos
        {"08.01.01", 128640.00, 0}, {"08.01.02", 430385.60, 0}, {"08.01.03", 48612.29, 0},
        {"08.01.04", 36000.00, 0}, {"08.01.05", 3410.00, 0}, {"08.02.01", 420000.00, 0},
        {"08.02.02", 615350.00, 0}, {"08.02.03", 420000.00, 0}, {"08.03.01", 43912.35, 0},
        {"08.03.02", 22415.80, 0}, {"08.04.01", 85000.00, 0}, {"08.04.02", 40000.00, 0},
        {"08.04.03", 56480.00, 0}, {"08.04.04", 7250.00, 0}, {"08.05.01", 54000.00, 0},
        {"08.06.01", 12000.00, 0}, {"08.06.02", 45000.00, 0}, {"08.06.03", 2300.00, 0},
        {"08.061.01", 30000.00, 0}, {"08.061.02", 15000.00, 0},
        // valor adicionado
        {"10.01.01", 466385.60, 0}, {"10.01.02", 1853182.15, 0}, {"10.01.03", 64800.00, 0},
        {"10.01.04", 12210.00, 0}, {"10.01.05", 632.50, 0}, {"10.02.01", 160268.01, 0},
        {"10.02.02", 290127.45, 0}, {"10.02.03", 3870.00, 0}, {"10.04.01", 95068.63, 0},
        {"10.06.01", 51377.81, 0}, {"10.06.02", 0.00, 0}, {"11.01.01", 1214060.45, 0},
        {"11.01.02", 143970.00, 0}, {"11.01.03", 86431.20, 0}, {"11.01.04", 64800.00, 0},
        {"11.02.01", 87524.00, 0}, {"11.02.02", 2150.00, 0}, {"11.02.03", 5662.00, 0},
        {"11.03.01", 14230.80, 0}, {"11.03.02", 36000.00, 0},
        // DOAR
        {"12.01.01.02", 95068.63, 0}, {"12.01.01.03", 5500.00, 0}, {"12.01.02.01", 0.00, 0},
        {"12.01.02.02", 0.00, 0}, {"12.01.02.03", 12000.00, 0}, {"12.01.02.04", 0.00, 0},
        {"12.02.01", 168000.00, 0}, {"12.02.02", 0.00, 0}, {"12.02.03", 6200.00, 0},
        {"12.02.04", 0.00, 0}, {"12.02.05", 42000.00, 0},
        // composição do patrimônio
        {"14.01.01", 350000.00, 0}, {"14.01.02", 1280000.00, 0}, {"14.01.03", 0.00, 0},
        {"14.01.04", 0.00, 0}, {"14.02.01", 185900.00, 0}, {"14.02.02", 96540.00, 0},
        {"14.02.03", 74315.60, 0}, {"14.02.04", 63428.90, 0}, {"14.02.05", 18000.00, 0},
        {"14.02.06", 9870.00, 0}, {"14.03.01", 150000.00, 0}, {"14.03.02", 25000.00, 0},
        {"14.03.03", 5000.00, 0}, {"14.03.04", 0.00, 0},
        // voluntários: 42, broken down six ways
        {"16.1.01", 34, 0}, {"16.1.02", 8, 0},
        {"16.2.01", 3, 0}, {"16.2.02", 5, 0}, {"16.2.03", 4, 0}, {"16.2.04", 12, 0},
        {"16.2.05", 6, 0}, {"16.2.06", 9, 0}, {"16.2.07", 3, 0},
        {"16.3.01", 17, 0}, {"16.3.02", 25, 0},
        {"16.4.01", 2, 0}, {"16.4.02", 9, 0}, {"16.4.03", 14, 0}, {"16.4.04", 11, 0},
        {"16.4.05", 6, 0},
        {"16.5.01", 12, 0}, {"16.5.02", 10, 0}, {"16.5.03", 6, 0}, {"16.5.04", 8, 0},
        {"16.5.05", 4, 0}, {"16.5.06", 2, 0}, {"16.5.07", 0, 0},
        {"16.6.01", 15, 0}, {"16.6.02", 14, 0}, {"16.6.03", 8, 0}, {"16.6.04", 4, 0},
        {"16.6.05", 1, 0},
        {"16.7.01", 14, 0}, {"16.7.02", 6, 0}, {"16.7.03", 10, 0}, {"16.7.04", 4, 0},
        {"16.7.05", 2, 0}, {"16.7.06", 5, 0}, {"16.7.07", 1, 0},
        // espelho da DIPJ and DIRF
        {"18.01.01", 699281.40, 0}, {"18.01.02", 214925.08, 0}, {"18.01.03", 24065.72, 0},
        {"18.02.01", 217960.45, 0}, {"18.03.01", 209500.00, 0}, {"18.03.02", 2102054.50, 0},
        {"18.03.03", 34800.00, 0}, {"18.03.04", 12000.00, 0}, {"18.03.05", 552593.27, 0},
        {"19.01.01", 47487.92, 0}, {"19.01.02", 234832.35, 0}, {"19.01.03", 23430.38, 0},
        {"19.01.04", 45000.00, 0}, {"19.01.05", 291820.55, 0}, {"19.02.01", 120000.00, 0},
        {"19.02.02", 141100.00, 0}, {"19.03.01", 5500.00, 0}, {"19.04.02", 170000.00, 0},
        {"19.04.03", 410220.10, 0},
        {"20.01.01", 298268.15, 0}, {"20.01.02", 1455350.00, 0}, {"20.01.03", 470385.60, 0},
        {"20.01.04", 51377.81, 0}, {"20.02.01", 1308010.00, 0}, {"20.02.02", 361892.01, 0},
        {"20.02.03", 176028.45, 0}, {"20.02.04", 11872.00, 0}, {"20.02.05", 20654.20, 0},
        {"20.02.06", 105038.63, 0},
        {"21.01.01", 38, 0}, {"21.02.01.01", 912400.00, 0}, {"21.02.01.02", 38400.00, 0},
        {"21.02.01.03", 36000.00, 0}, {"21.02.01.04", 97615.00, 0},
        {"21.02.01.05", 0.00, 0}, {"21.02.02.01", 61230.18, 0}, {"21.02.02.02", 4812.40, 0},
        {"21.02.02.03", 3950.00, 0}, {"21.02.02.04", 1464.23, 0}, {"21.02.02.05", 0.00, 0},
        {"21.02.03.01", 4538.10, 0},
        // fluxos de caixa
        {"22.01.01.02", 95068.63, 0}, {"22.01.01.03", -4400.00, 0}, {"22.01.01.04", 5500.00, 0},
        {"22.01.01.05", 0.00, 0}, {"22.01.02.01", -25432.07, 0}, {"22.01.02.02", -3181.54, 0},
        {"22.01.02.03", -592.00, 0}, {"22.01.02.04", 4010.52, 0}, {"22.01.02.05", 17028.61, 0},
        {"22.01.02.06", 70790.55, 0}, {"22.02.01", 168000.00, 0}, {"22.02.02", 6200.00, 0},
        {"22.02.03", 10000.00, 0}, {"22.02.04", 12000.00, 0}, {"22.02.05", 0.00, 0},
        {"22.03.01", 45000.00, 0}, {"22.03.02", 70000.00, 0}, {"22.03.03", 0.00, 0},
    };
    return v;
}

qint64 C(double reais) { return Centavos(reais); }

// Signed sum, in cents, of the accounts (kinds 4 and 5) whose code begins
// with `prefixo`, leaving out `exceto`; read straight from the rows, not from
// any total.
qint64 SomaDireta(const Plano &p, const QString &prefixo, bool anterior = false,
                  const QString &exceto = QString())
{
    qint64 s = 0;
    for (const Conta &c : p.contas)
        if ((c.tipo == 4 || c.tipo == 5) && c.id.startsWith(prefixo) && c.id != exceto)
            s += C(anterior ? c.anterior : c.valor) * (c.deduz() ? -1 : 1);
    return s;
}

// Sets a closing account so that the signed accounts under `prefixo` add up
// to `alvo` cents.
void Fechar(Plano &p, const QString &prefixo, const QString &conta, qint64 alvo,
            bool anterior = false)
{
    Conta *c = p.achar(conta);
    QVERIFY2(c, qPrintable(conta));
    const qint64 resto = alvo - SomaDireta(p, prefixo, anterior, conta);
    const double v = (c->deduz() ? -resto : resto) / 100.0;
    (anterior ? c->anterior : c->valor) = v;
}

qint64 Vlr(const Plano &p, const char *conta, bool anterior = false)
{
    const Conta *c = p.achar(QString::fromLatin1(conta));
    return c ? C(anterior ? c->anterior : c->valor) : 0;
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

    for (const QStringList &l : std::as_const(linhasCsv)) {
        Conta c;
        c.id = l[colConta];
        c.nome = l[colNome];
        c.tipo = l[colMult].toInt();
        c.igual = l[colIgual];
        c.seq = l[colSeq];
        planos[l[colAno].toInt()].contas.append(c);
    }
    // The program reads a plan ordered by Sequencia, then IdConta.
    for (Plano &p : planos) {
        std::stable_sort(p.contas.begin(), p.contas.end(), [](const Conta &a, const Conta &b) {
            if (a.seq != b.seq)
                return a.seq < b.seq;
            return a.id < b.id;
        });
        for (int i = 0; i < p.contas.size(); ++i)
            p.indice.insert(p.contas[i].id, i);
    }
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
    QVERIFY(p.contas.size() >= 200);

    // Codes unique within the plan year.
    QCOMPARE(p.indice.size(), p.contas.size());

    // Sequencia strictly increasing, both in the program's order and in the
    // file (which is written in that order).
    for (int i = 1; i < p.contas.size(); ++i)
        QVERIFY2(p.contas[i - 1].seq < p.contas[i].seq,
                 qPrintable(p.contas[i - 1].seq + u" / "_s + p.contas[i].seq));
    QString anterior;
    for (const QStringList &l : std::as_const(linhasCsv)) {
        if (l[colAno].toInt() != ano)
            continue;
        QVERIFY2(anterior < l[colSeq], qPrintable(l[colSeq]));
        anterior = l[colSeq];
    }

    // Every account belongs to exactly one statement (21.01.01 stands alone
    // on the DIRF screen).
    for (const Conta &c : p.contas) {
        int n = 0;
        for (const Demonstrativo &d : Demonstrativos())
            for (const QString &x : d.prefixos)
                if (c.id.startsWith(x)) {
                    ++n;
                    QVERIFY2(d.tiposPermitidos.contains(c.tipo),
                             qPrintable(c.id + u": tipo "_s + QString::number(c.tipo)
                                        + u" não é totalizado em "_s + QString::fromLatin1(d.nome)));
                }
        QVERIFY2(n == 1 || c.id == u"21.01.01"_s, qPrintable(c.id));
    }

    // In the statements totalled bottom-up, an account's code lies in the
    // code group of the total it is added to first: "01.01.02.05" under
    // "01.01.02.", "01.03.01.02" under "01.03.01.01", "08.061.01" under
    // "08.061" (the total's code up to its last point, or the whole code).
    for (const Demonstrativo &d : Demonstrativos()) {
        if (d.rotina != Rotina::Base && d.rotina != Rotina::QuatroNiveis)
            continue;
        const QString *pai = nullptr;
        for (int i : Linhas(p, d.prefixos)) {
            const Conta &c = p.contas[i];
            if (d.tiposTotal.contains(c.tipo)) {
                pai = &c.id;
            } else if (c.tipo == 4 || c.tipo == 5) {
                QVERIFY2(pai, qPrintable(c.id + u" antes de qualquer total"_s));
                const QString grupo = pai->endsWith(u'.') ? *pai : pai->left(pai->lastIndexOf(u'.') + 1);
                QVERIFY2(c.id.startsWith(*pai) || c.id.startsWith(grupo),
                         qPrintable(c.id + u" somada em "_s + *pai));
            }
        }
    }

    // Mirrors: the target is an account of the same plan year, a posting
    // account (a total would be overwritten by its own totalling), and no
    // account receives two mirrors.
    QSet<QString> alvos;
    for (const Conta &c : p.contas) {
        if (c.igual.isEmpty())
            continue;
        const Conta *o = p.achar(c.igual);
        QVERIFY2(o, qPrintable(c.id + u" -> "_s + c.igual));
        QVERIFY2(o->tipo == 4, qPrintable(c.id + u" -> "_s + c.igual));
        QVERIFY2(o->id != c.id, qPrintable(c.id));
        QVERIFY2(!alvos.contains(c.igual), qPrintable(c.igual));
        alvos.insert(c.igual);
    }
}

// Every total row has accounts under it, in the sense of its statement's
// totalling: counting 1 per account, no total ends with 0.
void TstPlanoContas::totaisTemContas()
{
    QFETCH(int, ano);
    Plano p = planos[ano];
    for (Conta &c : p.contas)
        c.valor = (c.tipo == 4 || c.tipo == 5) ? 1 : 0;
    for (const Demonstrativo &d : Demonstrativos()) {
        Totalizar(p, d, Modo{true});
        for (int i : Linhas(p, d.prefixos)) {
            const Conta &c = p.contas[i];
            if (d.tiposTotal.contains(c.tipo))
                QVERIFY2(c.valor > 0, qPrintable(c.id + u" ("_s + QString::fromLatin1(d.nome)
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
        const Conta *c = p.achar(QString::fromLatin1(u.conta));
        QVERIFY2(c, qPrintable(QString::fromLatin1(u.conta) + u" ausente: "_s
                               + QString::fromUtf8(u.uso)));
        if (u.tipo >= 0)
            QVERIFY2(c->tipo == u.tipo, qPrintable(c->id + u" tipo "_s + QString::number(c->tipo)));
    }
    for (const CodigoAusente &a : CodigosAusentes())
        if (Anos(a.anos).contains(ano))
            QVERIFY2(!p.tem(a.conta), qPrintable(QString::fromLatin1(a.conta) + u": "_s
                                                  + QString::fromUtf8(a.motivo)));
    // The DIRF screen lists 21.02 accounts whenever the employees line exists.
    QCOMPARE(p.tem("21.01.01"), !Linhas(p, {u"21.02"_s}).isEmpty());
    // The three layouts of the non-current assets composition: the newer one
    // (07.00.00) compares 07. with 01.01.99, the 2010 one with 01.01.99 minus
    // 01.03.01.01, the oldest with 01.03.
    if (p.tem("07.00.00"))
        QVERIFY(p.tem("01.01.99"));
    else if (p.tem("01.01.99"))
        QVERIFY(p.tem("01.03.01.01"));
    else
        QVERIFY(p.tem("01.03."));
}

// The row the program inserts at start-up is already in the shipped plan,
// identical, so the insertion changes nothing.
void TstPlanoContas::contaInseridaNaAbertura()
{
    const Conta *c = planos[2015].achar(u"08.061"_s);
    QVERIFY(c);
    QCOMPARE(c->nome, u"De empréstimos de instituições financeiras"_s);
    QCOMPARE(c->tipo, 2);
    QVERIFY(c->igual.isEmpty());
    QCOMPARE(c->seq, u"08.061"_s);
}

// Every amount of the sample belongs to a posting account of some plan year
// (and to no total anywhere).
void TstPlanoContas::valoresDoExemploExistem()
{
    for (const Valor &v : Valores()) {
        const QString id = QString::fromLatin1(v.conta);
        bool achou = false;
        for (const Plano &p : std::as_const(planos))
            if (const Conta *c = p.achar(id)) {
                achou = true;
                QVERIFY2(c->tipo == 4 || c->tipo == 5, qPrintable(id));
            }
        QVERIFY2(achou, qPrintable(id));
    }
}

// The copy of the totalling walk against the cases the program's rules fix.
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
    Plano p;
    for (const QString &l : linhas) {
        const QStringList f = l.split(u';');
        Conta c;
        c.id = c.seq = f[0];
        c.tipo = f[1].toInt();
        c.nome = f[2];
        c.valor = f[3].toDouble();
        p.indice.insert(c.id, p.contas.size());
        p.contas.append(c);
    }
    RecalcularTotais(p);
    QCOMPARE(Vlr(p, qPrintable(conta)), C(esperado));
}

// A consistent report on each plan year: fill the accounts with the sample
// amounts, add the closing entries, total every statement the way the
// program does and check the relationships verification and the accountant
// expect.
void TstPlanoContas::relatorioConsistente()
{
    QFETCH(int, ano);
    Plano p = planos[ano];
    p.zerar();
    for (const Valor &v : Valores())
        if (Conta *c = p.achar(QString::fromLatin1(v.conta))) {
            c->valor = v.valor;
            c->anterior = v.anterior;
        }

    // Balance sheet: the year's result in equity, and the social fund closing
    // the balance (both years).
    for (bool ant : {false, true}) {
        Conta *r = p.achar(u"02.04.03.02"_s);
        (ant ? r->anterior : r->valor) =
            (SomaDireta(p, u"03"_s, ant) - SomaDireta(p, u"04"_s, ant)) / 100.0;
        Fechar(p, u"02"_s, u"02.04.01.01"_s, SomaDireta(p, u"01"_s, ant), ant);
    }

    // Verification's recomputation of 01 to 04.
    RecalcularTotais(p);
    QCOMPARE(Vlr(p, "01."), SomaDireta(p, u"01"_s));
    QVERIFY(Vlr(p, "01.") > 0);
    QCOMPARE(Vlr(p, "01."), Vlr(p, "02."));
    QCOMPARE(Vlr(p, "01.", true), Vlr(p, "02.", true));
    QCOMPARE(Vlr(p, "03."), SomaDireta(p, u"03"_s));
    QCOMPARE(Vlr(p, "04."), SomaDireta(p, u"04"_s));
    QCOMPARE(Vlr(p, "01.01.") + Vlr(p, p.tem("01.01.99") ? "01.01.99" : "01.02.")
                 + Vlr(p, "01.03."),
             Vlr(p, "01."));
    QCOMPARE(Vlr(p, "02.01.") + Vlr(p, "02.02.") + Vlr(p, "02.03.") + Vlr(p, "02.04."),
             Vlr(p, "02."));

    // Income statement: the group totals of 03 and 04 arrive through their
    // mirrors; its running totals give the surplus or deficit.
    TotalizarResultado(p);
    QCOMPARE(Vlr(p, "05.04.99"), Vlr(p, "03.") - Vlr(p, "04."));
    QCOMPARE(Vlr(p, "05.04.99"), Vlr(p, "02.04.03.02"));
    // Each result line of the income statement is the result accumulated
    // from the top down to it.
    qint64 acumulado = 0;
    for (int i : Linhas(p, {u"05"_s})) {
        const Conta &c = p.contas[i];
        if (c.tipo == 4)
            acumulado += C(c.valor) * (c.deduz() ? -1 : 1);
        else if (c.tipo >= 1 && c.tipo <= 3)
            QVERIFY2(C(c.valor) == acumulado, qPrintable(c.id));
    }

    // Changes in equity: opens with last year's equity, the result comes from
    // the income statement, other changes close to this year's equity.
    p.achar(u"06.01.01.01"_s)->valor = Vlr(p, "02.04.", true) / 100.0;
    QCOMPARE(Vlr(p, "06.06.01.01"), Vlr(p, "05.04.99"));
    Fechar(p, u"06"_s, u"06.05.01.01"_s, Vlr(p, "02.04."));
    TotalizarMutacoes(p);
    QCOMPARE(Vlr(p, "06.08.01.01"), Vlr(p, "02.04."));
    QCOMPARE(Vlr(p, "06.02.99") + Vlr(p, "06.07.99"), Vlr(p, "06.08.01.01"));

    // Cash flow: the closing cash repeats the balance sheet; the flows explain
    // the change.
    if (p.tem("22.")) {
        QCOMPARE(Vlr(p, "22.04.01.01"), Vlr(p, "01.01.01."));
        p.achar(u"22.04.01.02"_s)->valor = Vlr(p, "01.01.01.", true) / 100.0;
        p.achar(u"22.01.01.01"_s)->valor = Vlr(p, "05.04.99") / 100.0;
        const qint64 variacao = Vlr(p, "01.01.01.") - Vlr(p, "01.01.01.", true);
        Fechar(p, u"22.01"_s, u"22.01.02.07"_s,
               variacao - SomaDireta(p, u"22.02"_s) - SomaDireta(p, u"22.03"_s));
        TotalizarQuatroNiveis(p, {u"22."_s});
        QCOMPARE(Vlr(p, "22.04."), variacao);
        QCOMPARE(Vlr(p, "22."), Vlr(p, "22.04."));
        QCOMPARE(Vlr(p, "22.01.") + Vlr(p, "22.02.") + Vlr(p, "22.03."), Vlr(p, "22."));
    }

    // DOAR: the working capital at the end repeats the balance sheet; sources
    // minus uses equal its change.
    if (p.tem("12.")) {
        QCOMPARE(Vlr(p, "13.01.01"), Vlr(p, "01.01."));
        QCOMPARE(Vlr(p, "13.02.01"), Vlr(p, "02.01."));
        p.achar(u"13.01.02"_s)->valor = Vlr(p, "01.01.", true) / 100.0;
        p.achar(u"13.02.02"_s)->valor = Vlr(p, "02.01.", true) / 100.0;
        p.achar(u"12.01.01.01"_s)->valor = Vlr(p, "05.04.99") / 100.0;
        const qint64 ccl = SomaDireta(p, u"13."_s);
        Fechar(p, u"12."_s, u"12.01.01.04"_s, ccl);
        TotalizarQuatroNiveis(p, {u"12."_s, u"13."_s});
        QCOMPARE(Vlr(p, "13."), (Vlr(p, "01.01.") - Vlr(p, "02.01."))
                                    - (Vlr(p, "01.01.", true) - Vlr(p, "02.01.", true)));
        QCOMPARE(Vlr(p, "12."), Vlr(p, "13."));
        QCOMPARE(Vlr(p, "12.01.") + Vlr(p, "12.02."), Vlr(p, "12."));
    }

    // Value added: the surplus is distributed too; distribution equals the
    // value added.
    p.achar(u"11.04.01"_s)->valor = Vlr(p, "05.04.99") / 100.0;
    Fechar(p, u"11."_s, u"11.03.03"_s, SomaDireta(p, u"10."_s));
    TotalizarValorAdicionado(p);
    QVERIFY(Vlr(p, "10.99") > 0);
    QCOMPARE(Vlr(p, "10.99"), Vlr(p, "11.99"));
    QCOMPARE(Vlr(p, "10.99"), SomaDireta(p, u"10."_s));

    // Composition of the non-current assets against the balance sheet (no
    // closing entry: the sample agrees account by account).
    TotalizarBase(p, Linhas(p, {u"07."_s}));
    if (p.tem("07.00.00"))
        QCOMPARE(Vlr(p, "07."), Vlr(p, "01.01.99"));                        // V-B27
    else if (p.tem("01.01.99"))
        QCOMPARE(Vlr(p, "07."), Vlr(p, "01.01.99") - Vlr(p, "01.03.01.01")); // V-B28
    else
        QCOMPARE(Vlr(p, "07."), Vlr(p, "01.03."));                          // V-B34
    QCOMPARE(Vlr(p, "07.01."), Vlr(p, p.tem("07.01.") ? "01.03.01.01" : "07.01."));
    QCOMPARE(Vlr(p, "07.02."), Vlr(p, "01.03.02."));
    QCOMPARE(Vlr(p, "07.03."), Vlr(p, "01.03.03."));
    QCOMPARE(Vlr(p, "07.04."), Vlr(p, "01.03.04."));
    QCOMPARE(Vlr(p, "07.05."), Vlr(p, "01.03.05."));

    // Sources of funds and patrimony: the totals take every account.
    for (const char *x : {"08.", "14."}) {
        TotalizarBase(p, Linhas(p, {QString::fromLatin1(x)}));
        QVERIFY(Vlr(p, x) > 0);
        QCOMPARE(Vlr(p, x), SomaDireta(p, QString::fromLatin1(x)));
    }

    // Volunteers: every breakdown equals the number of volunteers.
    for (const Demonstrativo &d : Demonstrativos())
        if (d.prefixos.first().startsWith(u"16"_s))
            Totalizar(p, d);
    QCOMPARE(Vlr(p, "16.1."), qint64(4200));
    for (const char *x : {"16.2.", "16.3.", "16.4.", "16.5.", "16.6.", "16.7."})
        QVERIFY2(Vlr(p, x) == Vlr(p, "16.1."), x);

    // Tax-return mirror: its totals equal the statements' (V-B04, V-B06,
    // V-B08, V-B22).
    if (p.tem("18.")) {
        Fechar(p, u"18."_s, u"18.01.04"_s, Vlr(p, "01."));
        Fechar(p, u"19."_s, u"19.04.01"_s, Vlr(p, "02."));
        Fechar(p, u"20."_s, u"20.01.05"_s, Vlr(p, "05.04.99"));
        for (const char *x : {"18.", "19.", "20.", "21.02"})
            TotalizarBase(p, Linhas(p, {QString::fromLatin1(x)}));
        QCOMPARE(Vlr(p, "18."), Vlr(p, "01."));
        QCOMPARE(Vlr(p, "19."), Vlr(p, "02."));
        QCOMPARE(Vlr(p, "20."), Vlr(p, "05.04.99"));
        QCOMPARE(Vlr(p, "21.02.01."), SomaDireta(p, u"21.02.01."_s));
    }

    // In this report no group of the balance sheet, the revenues, the
    // expenses, the composition, the sources or the patrimony is negative: a
    // deducting name on the wrong account shows here.
    for (const Conta &c : std::as_const(p.contas))
        if (c.tipo >= 1 && c.tipo <= 3
            && QStringList{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"07"_s, u"08"_s, u"14"_s}.contains(c.id.left(2)))
            QVERIFY2(C(c.valor) >= 0 && C(c.anterior) >= 0, qPrintable(c.id));

    // Every mirror holds its source's amounts.
    for (const Conta &c : std::as_const(p.contas))
        if (!c.igual.isEmpty()) {
            const Conta *o = p.achar(c.igual);
            QVERIFY2(C(o->valor) == C(c.valor) && C(o->anterior) == C(c.anterior),
                     qPrintable(c.id + u" -> "_s + c.igual));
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
