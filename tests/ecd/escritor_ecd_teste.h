/*
 * Builds ECD files in memory for import tests. EscritorEcdTeste holds the book's settings, chart,
 * opening balances and entries, and Gerar turns them into pipe-delimited records joined by CRLF.
 * Gerar walks the year period by period, carrying each account's running balance forward and
 * collecting closing entries and their prior result balances as it goes. It writes those after all
 * periods, then the statements through demonstracoes, the line counts and the trailing bytes.
 * AnoEquilibradoEcd supplies a ready balanced year, and MapaEquilibradoEcd the plan account each
 * of its accounts maps to.
 */
#pragma once
// ECD files written for tests from the public layout: the records the
// import reads, in the field positions of each layout version (1 to 9), in
// UTF-8 or Windows-1252. Amounts in cents, debit positive.
//
// A book is given as opening balances and entries per month; the writer
// keeps every account's running balance and writes, per period, an I155 for
// every account with a balance or a movement (as bookkeeping programs do),
// the closing entries (I200 "E" with their I250), the balances before them
// (I350/I355) when asked, and the file's own statements (J005/J100/J150).
// Tests then cut or change the bytes to make each fault.

#include "text/texto.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// natureza is written as two digits in I050, and 4 marks a result account for resultadoDosMeses
// and the I355 balances. An account's supervisor is its code up to the last dot.
struct ContaTesteEcd {
    QString codigo;
    int natureza = 1;
    bool analitica = true;
    QString nome;
    QString referencial;   // I051 COD_CTA_REF, empty: no I051
};

// The cost centre is part of the balance key. The same account under two cost centres gets two
// I155 lines.
struct PartidaTesteEcd {
    QString conta;
    qint64 valor = 0;      // debit positive
    QString ccus;
};

// A closing entry is written as I200 'E' with I250 legs and is left out of resultadoDosMeses. It
// still moves the balances like any other entry.
struct LancamentoTesteEcd {
    int mes = 1;
    QList<PartidaTesteEcd> partidas;
    bool encerramento = false;
};

struct EscritorEcdTeste {
    // Selects the field layout of 0000, I051, J100 and J150, and is written into I010 as 'N.00'.
    int versao = 9;
    int ano = 2023;
    QString cnpj = QStringLiteral("12345678000195");
    QString nome = QStringLiteral("ASSOCIAÇÃO BENEFICENTE SÃO JOSÉ");
    QString livro = QStringLiteral("G");          // I010 IND_ESC
    QString planoReferencial = QStringLiteral("2");   // 0000 COD_PLAN_REF / I051 COD_ENT_REF
    // When set, the text is encoded with ParaWin1252 instead of UTF-8.
    bool win1252 = false;
    QList<ContaTesteEcd> contas;
    QList<PartidaTesteEcd> aberturas;             // balances on the first day of the year
    QList<LancamentoTesteEcd> lancamentos;
    // When set, an I350 with I355 lines is written for each closing entry inside the book.
    bool comI355 = false;
    // Months outside this range still move the balances but get no I150, and their closing entries
    // are not written.
    int mesInicial = 1, mesFinal = 12;            // the book's period
    int mesesPorPeriodo = 1;                      // I150: monthly, quarterly (3) or annual (12)
    bool demonstracoesTrimestrais = false;        // a J005 block per quarter
    bool resultadoPrimeiro = false;               // J150: the result line before the others
    std::optional<qint64> totalAtivo;             // J100 (assets, debit positive)
    std::optional<qint64> totalPassivo;           // J100 (liabilities and equity, credit positive)
    std::optional<qint64> resultado;              // J150, profit positive
    std::optional<qint64> resultadoAnterior;      // J150 of the previous year, when the layout has it
    QStringList antesDoFim;                       // raw lines before 9999
    QByteArray depoisDoFim;                       // bytes after 9999 (the signature)

    static QString valor(qint64 c)
    {
        // The sign is dropped and goes to dc instead. No thousands separator is used: -123456
        // gives m=123456, 1234 and 56, so '1234,56'.
        const qint64 m = c < 0 ? -c : c;
        return QStringLiteral("%1,%2").arg(m / 100).arg(m % 100, 2, 10, QChar(u'0'));
    }
    // Negative means credit; zero counts as debit.
    static QString dc(qint64 c) { return c < 0 ? QStringLiteral("C") : QStringLiteral("D"); }
    QString data(int dia, int mes) const { return QDate(ano, mes, dia).toString(QStringLiteral("ddMMyyyy")); }
    // Uses the month's real day count: February 2024 gives '29022024'.
    QString fimDoMes(int mes) const { return data(QDate(ano, mes, 1).daysInMonth(), mes); }

    const ContaTesteEcd *conta(const QString &codigo) const
    {
        // Linear search of the chart; returns null for a code not in it, and callers skip such
        // legs.
        for (const ContaTesteEcd &c : contas)
            if (c.codigo == codigo)
                return &c;
        return nullptr;
    }
    // The result of the months (entries of result accounts other than the
    // closing ones), profit positive.
    qint64 resultadoDosMeses(int de, int ate) const
    {
        // Result accounts take debits as losses, so subtracting each leg gives profit as positive.
        // In AnoEquilibradoEcd, March's donation leg of -60000 adds 60000 and the energy leg of
        // +10000 subtracts 10000. The net for March is 50000.
        qint64 r = 0;
        for (const LancamentoTesteEcd &l : lancamentos)
            if (!l.encerramento && l.mes >= de && l.mes <= ate)
                for (const PartidaTesteEcd &p : l.partidas)
                    if (const ContaTesteEcd *c = conta(p.conta); c && c->natureza == 4)
                        r -= p.valor;
        return r;
    }

    QByteArray Gerar() const
    {
        // Lines are kept in l so that I990 and 9999 can count them. Each count is l.size() + 1,
        // which includes the counting line itself.
        QStringList l;
        auto reg = [&](const QStringList &campos) { l << u'|' + campos.join(u'|') + u'|'; };
        // Base 0000 fields include the book's first and last dates, name, CNPJ, state and
        // municipality. Version 8 and later appends twelve fields ending with the referential
        // plan. Versions 2 to 7 append six, and versions 3 to 7 two more after those.
        QStringList abertura{QStringLiteral("0000"), QStringLiteral("LECD"), data(1, mesInicial), fimDoMes(mesFinal),
                             nome, cnpj, QStringLiteral("RJ"), QString(), QStringLiteral("3304557"), QString(),
                             QString()};
        if (versao >= 8)
            abertura << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QString()
                     << QStringLiteral("0") << QStringLiteral("0") << QString() << QStringLiteral("N")
                     << QStringLiteral("N") << QStringLiteral("0") << QStringLiteral("0") << planoReferencial;
        else if (versao >= 2)
            abertura << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QString() << QString()
                     << QStringLiteral("0");
        if (versao >= 3 && versao < 8)
            abertura << QStringLiteral("0") << QString();
        reg(abertura);
        reg({QStringLiteral("0001"), QStringLiteral("0")});
        reg({QStringLiteral("I001"), QStringLiteral("0")});
        reg({QStringLiteral("I010"), livro, QStringLiteral("%1.00").arg(versao)});
        for (const ContaTesteEcd &c : contas) {
            // The supervisor is the code without its last dotted part: '1.01' gives '1', and a
            // top-level code gets none. The level is the number of dots plus one.
            const QString sup = c.codigo.contains(u'.') ? c.codigo.section(u'.', 0, -2) : QString();
            reg({QStringLiteral("I050"), data(1, 1), QStringLiteral("%1").arg(c.natureza, 2, 10, QChar(u'0')),
                 c.analitica ? QStringLiteral("A") : QStringLiteral("S"),
                 QString::number(c.codigo.count(u'.') + 1), c.codigo, sup, c.nome});
            if (c.referencial.isEmpty())
                continue;
            // Before version 8, I051 names the referential plan itself. From version 8 that field
            // is dropped and the plan is written only in 0000.
            if (versao < 8)
                reg({QStringLiteral("I051"), planoReferencial, QString(), c.referencial});
            else
                reg({QStringLiteral("I051"), QString(), c.referencial});
        }

        // Running balances per account and cost centre, in chart order.
        QMap<QPair<QString, QString>, qint64> saldos;
        // Opening legs seed the balances by (account, cost centre). The QMap keeps the keys in
        // code order, so the I155 lines come out sorted.
        for (const PartidaTesteEcd &p : aberturas)
            saldos[{p.conta, p.ccus}] += p.valor;
        QStringList encerramentos;   // I200/I250 of the closing entries
        QList<QPair<int, QList<QPair<QString, qint64>>>> apuracoes;   // I350/I355
        int numero = 0;
        // Periods of mesesPorPeriodo months start in January: 1 gives twelve, 3 gives four
        // quarters, 12 gives one. The last is cut at December, so a value of 5 would give 1-5,
        // 6-10 and 11-12.
        for (int primeiro = 1; primeiro <= 12; primeiro += mesesPorPeriodo) {
            const int ultimo = std::min(12, primeiro + mesesPorPeriodo - 1);
            QMap<QPair<QString, QString>, QPair<qint64, qint64>> mov;   // debits, credits
            // A copy taken before the period's entries are applied; it supplies each I155 opening
            // balance.
            QMap<QPair<QString, QString>, qint64> inicial = saldos;
            for (int mes = primeiro; mes <= ultimo; ++mes) {
                const bool noLivro = mes >= mesInicial && mes <= mesFinal;
                for (const LancamentoTesteEcd &x : lancamentos) {
                    if (x.mes != mes)
                        continue;
                    // For a closing entry inside the book, the result accounts' balances are
                    // captured before this entry moves them; they become the I355 lines. In
                    // AnoEquilibradoEcd the first closing entry captures 4.01 at -500000 and 4.02
                    // at -30000.
                    if (x.encerramento && noLivro) {
                        QList<QPair<QString, qint64>> antes;
                        for (const PartidaTesteEcd &p : x.partidas)
                            if (const ContaTesteEcd *c = conta(p.conta); c && c->natureza == 4)
                                antes.append({p.conta, saldos.value({p.conta, p.ccus})});
                        apuracoes.append({mes, antes});
                        // The I200 amount is the sum of the debit legs: 500000 + 30000 gives
                        // '5300,00' for the first closing entry.
                        qint64 total = 0;
                        for (const PartidaTesteEcd &p : x.partidas)
                            total += p.valor > 0 ? p.valor : 0;
                        // The entry number is shared with the ordinary I200 written later, which
                        // takes the next number after the closing entries.
                        encerramentos << QStringLiteral("|I200|%1|%2|%3|E|").arg(++numero).arg(fimDoMes(mes), valor(total));
                        for (const PartidaTesteEcd &p : x.partidas)
                            encerramentos << QStringLiteral("|I250|%1|%2|%3|%4|||ENCERRAMENTO||")
                                                 .arg(p.conta, p.ccus, valor(p.valor), dc(p.valor));
                    }
                    // Every entry moves the running balance and the period's totals, closing or
                    // not, inside the book or not. A leg's absolute value goes to debits when
                    // positive and to credits otherwise.
                    for (const PartidaTesteEcd &p : x.partidas) {
                        saldos[{p.conta, p.ccus}] += p.valor;
                        auto &m = mov[{p.conta, p.ccus}];
                        (p.valor > 0 ? m.first : m.second) += p.valor > 0 ? p.valor : -p.valor;
                    }
                }
            }
            // A period wholly outside the book is skipped only after its entries are applied, so
            // the next period opens with the right balances.
            if (ultimo < mesInicial || primeiro > mesFinal)
                continue;
            reg({QStringLiteral("I150"), data(1, primeiro), fimDoMes(ultimo)});
            QMap<QPair<QString, QString>, bool> chaves;
            // Every key ever touched stays in saldos, so this set also covers every key in mov.
            for (auto it = saldos.cbegin(); it != saldos.cend(); ++it)
                chaves[it.key()] = true;
            for (auto it = chaves.cbegin(); it != chaves.cend(); ++it) {
                const qint64 ini = inicial.value(it.key()), fin = saldos.value(it.key());
                const auto m = mov.value(it.key());
                // Dropped only when the opening, the closing and both movements are all zero. 9.01
                // is written in January (0 to 700,00 D) and again in every later month, because
                // its balance stays non-zero.
                if (ini == 0 && fin == 0 && m.first == 0 && m.second == 0)
                    continue;
                reg({QStringLiteral("I155"), it.key().first, it.key().second, valor(ini), dc(ini), valor(m.first),
                     valor(m.second), valor(fin), dc(fin)});
            }
        }
        // Closing entries go after all balance periods, in the order they were met.
        l << encerramentos;
        // An ordinary entry, which the import leaves to the balances.
        reg({QStringLiteral("I200"), QString::number(++numero), data(10, mesInicial), QStringLiteral("10,00"),
             QStringLiteral("N")});
        // One I350 per captured closing entry, dated at its month end, with I355 lines using an
        // empty cost centre. Two closing entries in December give two I350 blocks with the same
        // date.
        if (comI355)
            for (const auto &[mes, antes] : apuracoes) {
                reg({QStringLiteral("I350"), fimDoMes(mes)});
                for (const auto &[c, v] : antes)
                    reg({QStringLiteral("I355"), c, QString(), valor(v), dc(v)});
            }
        // Counts every line written so far, including block 0, plus this one.
        reg({QStringLiteral("I990"), QString::number(l.size() + 1)});
        reg({QStringLiteral("J001"), QStringLiteral("0")});
        // Quarterly blocks always cover calendar quarters. Each result is computed from that
        // quarter's entries, while the J100 totals repeat in every block.
        if (demonstracoesTrimestrais) {
            for (int t = 0; t < 4; ++t)
                demonstracoes(reg, 3 * t + 1, 3 * t + 3, resultadoDosMeses(3 * t + 1, 3 * t + 3));
        } else {
            // A single block over the book's period uses the given resultado unchanged, and writes
            // no J150 when it is unset.
            demonstracoes(reg, mesInicial, mesFinal, resultado);
        }
        l << antesDoFim;
        // Counts every line including the antesDoFim lines and itself. depoisDoFim is appended
        // after encoding and stays outside the count.
        reg({QStringLiteral("9999"), QString::number(l.size() + 1)});
        const QString texto = l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        return (win1252 ? ParaWin1252(texto) : texto.toUtf8()) + depoisDoFim;
    }

    template<class Reg>
    void demonstracoes(Reg &reg, int de, int ate, std::optional<qint64> res) const
    {
        // J005 opens the block for months de to ate. J100 lines follow only for totals that are
        // set, and J150 lines only when res is set.
        reg({QStringLiteral("J005"), data(1, de), fimDoMes(ate), QStringLiteral("1"), QString()});
        // Group codes are letters from version 7 and digits before it.
        const QString grupoA = versao >= 7 ? QStringLiteral("A") : QStringLiteral("1");
        const QString grupoP = versao >= 7 ? QStringLiteral("P") : QStringLiteral("2");
        auto j100 = [&](const QString &cod, const QString &nivel, const QString &grupo, const QString &nomeLinha,
                        qint64 v) {   // v debit positive
            if (versao >= 7)
                reg({QStringLiteral("J100"), cod, nivel == QStringLiteral("1") ? QStringLiteral("T") : QStringLiteral("D"),
                     nivel, QString(), grupo, nomeLinha, valor(v / 2), dc(v), valor(v), dc(v), QString()});
            else if (versao >= 2)
                reg({QStringLiteral("J100"), cod, nivel, grupo, nomeLinha, valor(v), dc(v), valor(v / 2), dc(v)});
            else
                reg({QStringLiteral("J100"), cod, nivel, grupo, nomeLinha, valor(v), dc(v)});
        };
        if (totalAtivo) {
            j100(QStringLiteral("1"), QStringLiteral("1"), grupoA, QStringLiteral("ATIVO"), *totalAtivo);
            // A deeper line of the assets, which is not the total.
            j100(QStringLiteral("11"), QStringLiteral("2"), grupoA, QStringLiteral("CIRCULANTE"), 100);
        }
        if (totalPassivo) {
            // Liabilities are given credit-positive, so they are negated here and dc writes 'C'.
            j100(QStringLiteral("2"), QStringLiteral("1"), grupoP, QStringLiteral("PASSIVO E PATRIMÔNIO LÍQUIDO"),
                 -*totalPassivo);
            j100(QStringLiteral("21"), QStringLiteral("2"), grupoP, QStringLiteral("CIRCULANTE"), -100);
        }
        if (!res)
            return;
        const qint64 r = *res;
        const qint64 ant = resultadoAnterior.value_or(0);
        // Results have the opposite sign convention to balances: profit is written 'C' and a loss
        // 'D'. Before version 7 they are written 'P' and 'N' instead.
        const QString dcR = r < 0 ? QStringLiteral("D") : QStringLiteral("C");
        const QString dcA = ant < 0 ? QStringLiteral("D") : QStringLiteral("C");
        QStringList receita, linhaResultado;
        // A revenue line and the result of the period (level 1).
        if (versao >= 8) {
            // From version 8 the second field is the line's order number. The revenue line is
            // fixed at '999,00' C, and the result line also carries the previous result.
            receita = {QStringLiteral("J150"), QStringLiteral("1"), QStringLiteral("31"), QStringLiteral("D"),
                       QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("RECEITAS"), QStringLiteral("0,00"),
                       QStringLiteral("C"), QStringLiteral("999,00"), QStringLiteral("C"), QStringLiteral("R"), QString()};
            linhaResultado = {QStringLiteral("J150"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("T"),
                              QStringLiteral("1"), QString(), QStringLiteral("RESULTADO DO PERÍODO"), valor(ant), dcA,
                              valor(r), dcR, QStringLiteral("R"), QString()};
            // Swapping the order numbers keeps them matching the order in which the lines are
            // written below.
            if (resultadoPrimeiro) {
                receita[1] = QStringLiteral("2");
                linhaResultado[1] = QStringLiteral("1");
            }
        } else if (versao == 7) {
            // Version 7 has no order number and carries only the current result on the result
            // line.
            receita = {QStringLiteral("J150"), QStringLiteral("31"), QStringLiteral("D"), QStringLiteral("2"),
                       QStringLiteral("3"), QStringLiteral("RECEITAS"), QStringLiteral("999,00"), QStringLiteral("C"),
                       QStringLiteral("R"), QString()};
            linhaResultado = {QStringLiteral("J150"), QStringLiteral("3"), QStringLiteral("T"), QStringLiteral("1"),
                              QString(), QStringLiteral("RESULTADO DO PERÍODO"), valor(r), dcR, QStringLiteral("R"),
                              QString()};
        } else {
            receita = {QStringLiteral("J150"), QStringLiteral("31"), QStringLiteral("2"), QStringLiteral("RECEITAS"),
                       QStringLiteral("999,00"), QStringLiteral("R")};
            linhaResultado = {QStringLiteral("J150"), QStringLiteral("3"), QStringLiteral("1"),
                              QStringLiteral("RESULTADO DO PERÍODO"), valor(r),
                              r < 0 ? QStringLiteral("N") : QStringLiteral("P")};
            // From version 4 both lines gain a second amount: '0,00' on the revenue line and the
            // previous result on the result line.
            if (versao >= 4) {
                receita << QStringLiteral("0,00") << QStringLiteral("R");
                linhaResultado << valor(ant) << (ant < 0 ? QStringLiteral("N") : QStringLiteral("P"));
            }
        }
        if (resultadoPrimeiro) {
            reg(linhaResultado);
            reg(receita);
        } else {
            reg(receita);
            reg(linhaResultado);
        }
    }
};

// A year of a small organisation that balances: assets = liabilities and
// equity, at the opening and at the end, the result 1.500,00.
//  - 1.01 moves only in March;
//  - 1.02 and 1.03 (two bank accounts) go to one plan account;
//  - 1.10 furniture and 1.11 its accumulated depreciation (credit, a "(-)"
//    account);
//  - 1.12 and 2.02 hold balances on the other side;
//  - 4.01 and 4.05 (a debit) go to one revenue account;
//  - 9.01/9.02 compensation accounts, never imported.
inline EscritorEcdTeste AnoEquilibradoEcd(int versao, bool comI355, int ano = 2023)
{
    // Only versao, ano and comI355 vary; the chart, entries and totals are fixed.
    EscritorEcdTeste e;
    e.versao = versao;
    e.ano = ano;
    e.comI355 = comI355;
    e.contas = {
        {QStringLiteral("1"), 1, false, QStringLiteral("ATIVO")},
        {QStringLiteral("1.01"), 1, true, QStringLiteral("Caixa"), QStringLiteral("1.01.01.01.01")},
        {QStringLiteral("1.02"), 1, true, QStringLiteral("Bancos Conta Movimento"), QStringLiteral("1.01.01.02.01")},
        {QStringLiteral("1.03"), 1, true, QStringLiteral("Banco do Brasil - Projeto Água Limpa"),
         QStringLiteral("1.01.01.02.01")},
        {QStringLiteral("1.10"), 1, true, QStringLiteral("Móveis e Utensílios"), QStringLiteral("1.02.03.01.05")},
        {QStringLiteral("1.11"), 1, true, QStringLiteral("(-) DEPRECIAÇÃO ACUMULADA"), QStringLiteral("1.02.03.01.20")},
        {QStringLiteral("1.12"), 1, true, QStringLiteral("Adiantamentos a Fornecedores"), QStringLiteral("1.01.02.05.01")},
        {QStringLiteral("2"), 2, false, QStringLiteral("PASSIVO")},
        {QStringLiteral("2.01"), 2, true, QStringLiteral("Fornecedores de bens e serviços"), QStringLiteral("2.01.01.03.01")},
        {QStringLiteral("2.02"), 2, true, QStringLiteral("Salários e ordenados a pagar"), QStringLiteral("2.01.01.01.01")},
        {QStringLiteral("3"), 3, false, QStringLiteral("PATRIMÔNIO LÍQUIDO")},
        {QStringLiteral("3.01"), 3, true, QStringLiteral("Patrimônio Social"), QStringLiteral("2.03.01.01.01")},
        {QStringLiteral("3.02"), 3, true, QStringLiteral("Superávit ou Déficit do Exercício"),
         QStringLiteral("2.03.04.01.01")},
        {QStringLiteral("4"), 4, false, QStringLiteral("RESULTADO")},
        {QStringLiteral("4.01"), 4, true, QStringLiteral("Doações de Pessoas Físicas"), QStringLiteral("3.01.01.01.01")},
        {QStringLiteral("4.02"), 4, true, QStringLiteral("Rendimentos de Aplicações Financeiras"),
         QStringLiteral("3.11.01.01.01")},
        {QStringLiteral("4.03"), 4, true, QStringLiteral("Salários e Ordenados"), QStringLiteral("3.04.01.01.01")},
        {QStringLiteral("4.04"), 4, true, QStringLiteral("Energia Elétrica"), QStringLiteral("3.04.01.02.01")},
        {QStringLiteral("4.05"), 4, true, QStringLiteral("Devolução de Doações"), QStringLiteral("3.01.01.01.02")},
        {QStringLiteral("4.06"), 4, true, QStringLiteral("Depreciação"), QStringLiteral("3.04.01.03.01")},
        {QStringLiteral("9.01"), 5, true, QStringLiteral("Bens de terceiros em comodato")},
        {QStringLiteral("9.02"), 5, true, QStringLiteral("Comodato de bens de terceiros")},
    };
    // The openings balance: debits 100000 + 500000 + 300000 = 900000 against credits 60000 + 80000
    // + 760000.
    e.aberturas = {{QStringLiteral("1.01"), 100000}, {QStringLiteral("1.02"), 500000},
                   {QStringLiteral("1.10"), 300000}, {QStringLiteral("1.11"), -60000},
                   {QStringLiteral("2.01"), -80000}, {QStringLiteral("3.01"), -760000}};
    // A two-leg entry: v debited to d and credited to c, with no cost centre.
    auto lc = [](int mes, const QString &d, const QString &c, qint64 v) {
        return LancamentoTesteEcd{mes, {{d, v}, {c, -v}}};
    };
    const QString c101 = QStringLiteral("1.01"), c102 = QStringLiteral("1.02"), c103 = QStringLiteral("1.03");
    // Revenues are 4.01 5000,00 and 4.02 300,00, a total of 5300,00. Expenses are 4.03 3000,00,
    // 4.04 400,00, 4.05 100,00 and 4.06 300,00, a total of 3800,00. The result is therefore
    // 1500,00, and the two closing entries move it to 3.02.
    e.lancamentos = {
        lc(1, QStringLiteral("9.01"), QStringLiteral("9.02"), 70000),
        lc(3, c101, QStringLiteral("4.01"), 60000),
        lc(3, QStringLiteral("4.04"), c101, 10000),
        lc(6, c102, QStringLiteral("4.01"), 400000),
        lc(6, QStringLiteral("4.03"), c102, 150000),
        lc(12, c102, QStringLiteral("4.01"), 40000),
        lc(12, c103, QStringLiteral("4.02"), 30000),
        lc(12, c103, QStringLiteral("1.12"), 10000),
        lc(12, QStringLiteral("4.03"), c102, 150000),
        lc(12, QStringLiteral("4.04"), QStringLiteral("2.01"), 30000),
        lc(12, QStringLiteral("4.05"), c102, 10000),
        lc(12, QStringLiteral("4.06"), QStringLiteral("1.11"), 30000),
        lc(12, c103, QStringLiteral("2.01"), 10000),
        lc(12, QStringLiteral("2.02"), c102, 5000),
        lc(12, c103, c102, 25000),
        // Closing entries: revenues debited, expenses credited, against 3.02.
        LancamentoTesteEcd{12, {{QStringLiteral("4.01"), 500000}, {QStringLiteral("4.02"), 30000},
                                {QStringLiteral("3.02"), -530000}}, true},
        LancamentoTesteEcd{12, {{QStringLiteral("4.03"), -300000}, {QStringLiteral("4.04"), -40000},
                                {QStringLiteral("4.05"), -10000}, {QStringLiteral("4.06"), -30000},
                                {QStringLiteral("3.02"), 380000}}, true},
    };
    // At year end 1.01 1500,00, 1.02 6000,00, 1.03 750,00, 1.10 3000,00, 1.11 -900,00 and 1.12
    // -100,00 sum to 10250,00. On the other side, 2.01 1200,00, 2.02 -50,00, 3.01 7600,00 and 3.02
    // 1500,00 also sum to 10250,00.
    e.totalAtivo = 1025000;
    e.totalPassivo = 1025000;
    e.resultado = 150000;
    return e;
}

// The plan accounts (2017 plan) each ECD account of AnoEquilibradoEcd goes to.
inline QHash<QString, QString> MapaEquilibradoEcd()
{
    // 1.02 and 1.03 share one target, as do 4.01 and 4.05. 9.01 and 9.02 have no entry.
    return {
        {QStringLiteral("1.01"), QStringLiteral("01.01.01.01")}, {QStringLiteral("1.02"), QStringLiteral("01.01.01.02")},
        {QStringLiteral("1.03"), QStringLiteral("01.01.01.02")}, {QStringLiteral("1.10"), QStringLiteral("01.03.03.04")},
        {QStringLiteral("1.11"), QStringLiteral("01.03.03.09")}, {QStringLiteral("1.12"), QStringLiteral("01.01.02.05")},
        {QStringLiteral("2.01"), QStringLiteral("02.01.01.01")}, {QStringLiteral("2.02"), QStringLiteral("02.01.02.01")},
        {QStringLiteral("3.01"), QStringLiteral("02.04.01.01")}, {QStringLiteral("3.02"), QStringLiteral("02.04.03.02")},
        {QStringLiteral("4.01"), QStringLiteral("03.02.01.02")}, {QStringLiteral("4.05"), QStringLiteral("03.02.01.02")},
        {QStringLiteral("4.02"), QStringLiteral("03.04.01")},    {QStringLiteral("4.03"), QStringLiteral("04.01.01.01")},
        {QStringLiteral("4.04"), QStringLiteral("04.03.01.02")}, {QStringLiteral("4.06"), QStringLiteral("04.05.01")},
    };
}
