#pragma once
// ECD files written for tests from the public layout: the records the
// import reads, in the field positions of each layout version (1 to 9), in
// UTF-8 or Windows-1252. Amounts in cents, debit positive.

#include "text/texto.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct ContaTesteEcd {
    QString codigo;
    int natureza = 1;
    bool analitica = true;
    QString nome;
};

struct SaldoTesteEcd {
    int mes = 1;
    QString conta;
    qint64 inicial = 0, debitos = 0, creditos = 0, final = 0;
    QString ccus;
};

struct EscritorEcdTeste {
    int versao = 9;
    int ano = 2023;
    QString cnpj = QStringLiteral("12345678000195");
    QString nome = QStringLiteral("ASSOCIAÇÃO BENEFICENTE SÃO JOSÉ");
    bool win1252 = false;
    QList<ContaTesteEcd> contas;
    QList<SaldoTesteEcd> saldos;
    QList<QPair<QString, qint64>> antesEncerramento;          // I355 (when not empty)
    QList<QList<QPair<QString, qint64>>> encerramentos;        // closing entries (I200 E + I250)
    std::optional<qint64> totalAtivo;                          // J100
    std::optional<qint64> resultado;                           // J150, profit positive
    QStringList antesDoFim;                                    // raw lines before 9999
    QByteArray depoisDoFim;                                    // bytes after 9999 (the signature)

    static QString valor(qint64 c)
    {
        const qint64 m = c < 0 ? -c : c;
        return QStringLiteral("%1,%2").arg(m / 100).arg(m % 100, 2, 10, QChar(u'0'));
    }
    static QString dc(qint64 c) { return c < 0 ? QStringLiteral("C") : QStringLiteral("D"); }
    QString data(int dia, int mes) const { return QDate(ano, mes, dia).toString(QStringLiteral("ddMMyyyy")); }

    QByteArray Gerar() const
    {
        QStringList l;
        auto reg = [&](const QStringList &campos) { l << u'|' + campos.join(u'|') + u'|'; };
        QStringList abertura{QStringLiteral("0000"), QStringLiteral("LECD"), data(1, 1), data(31, 12), nome, cnpj,
                             QStringLiteral("RJ"), QString(), QStringLiteral("3304557"), QString(), QString()};
        if (versao >= 2)
            abertura << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QString() << QString()
                     << QStringLiteral("0");
        if (versao >= 3)
            abertura << QStringLiteral("0") << QString();
        reg(abertura);
        reg({QStringLiteral("0001"), QStringLiteral("0")});
        reg({QStringLiteral("I001"), QStringLiteral("0")});
        reg({QStringLiteral("I010"), QStringLiteral("G"), QStringLiteral("%1.00").arg(versao)});
        for (const ContaTesteEcd &c : contas) {
            const QString sup = c.codigo.contains(u'.') ? c.codigo.section(u'.', 0, -2) : QString();
            reg({QStringLiteral("I050"), data(1, 1), QStringLiteral("%1").arg(c.natureza, 2, 10, QChar(u'0')),
                 c.analitica ? QStringLiteral("A") : QStringLiteral("S"),
                 QString::number(c.codigo.count(u'.') + 1), c.codigo, sup, c.nome});
            if (c.analitica && versao < 8)
                reg({QStringLiteral("I051"), QStringLiteral("10"), QString(), QStringLiteral("1.01.01.01.01")});
            else if (c.analitica)
                reg({QStringLiteral("I051"), QString(), QStringLiteral("1.01.01.01.01")});
        }
        for (int mes = 1; mes <= 12; ++mes) {
            reg({QStringLiteral("I150"), data(1, mes), data(QDate(ano, mes, 1).daysInMonth(), mes)});
            for (const SaldoTesteEcd &s : saldos)
                if (s.mes == mes)
                    reg({QStringLiteral("I155"), s.conta, s.ccus, valor(s.inicial), dc(s.inicial), valor(s.debitos),
                         valor(s.creditos), valor(s.final), dc(s.final)});
        }
        int numero = 0;
        for (const auto &lancamento : encerramentos) {
            qint64 total = 0;
            for (const auto &[conta, v] : lancamento)
                total += v > 0 ? v : 0;
            reg({QStringLiteral("I200"), QString::number(++numero), data(31, 12), valor(total), QStringLiteral("E")});
            for (const auto &[conta, v] : lancamento)
                reg({QStringLiteral("I250"), conta, QString(), valor(v), dc(v), QString(), QString(),
                     QStringLiteral("ENCERRAMENTO"), QString()});
        }
        // An ordinary entry, which the import leaves to the balances.
        reg({QStringLiteral("I200"), QString::number(++numero), data(10, 3), QStringLiteral("10,00"), QStringLiteral("N")});
        if (!antesEncerramento.isEmpty()) {
            reg({QStringLiteral("I350"), data(31, 12)});
            for (const auto &[conta, v] : antesEncerramento)
                reg({QStringLiteral("I355"), conta, QString(), valor(v), dc(v)});
        }
        reg({QStringLiteral("I990"), QString::number(l.size() + 1)});
        reg({QStringLiteral("J001"), QStringLiteral("0")});
        reg({QStringLiteral("J005"), data(1, 1), data(31, 12), QStringLiteral("1"), QString()});
        if (totalAtivo) {
            const qint64 a = *totalAtivo;
            if (versao >= 7)
                reg({QStringLiteral("J100"), QStringLiteral("1"), QStringLiteral("T"), QStringLiteral("1"), QString(),
                     QStringLiteral("A"), QStringLiteral("ATIVO"), valor(a / 2), dc(a), valor(a), dc(a), QString()});
            else if (versao >= 2)
                reg({QStringLiteral("J100"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A"),
                     QStringLiteral("ATIVO"), valor(a), dc(a), valor(a / 2), dc(a)});
            else
                reg({QStringLiteral("J100"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A"),
                     QStringLiteral("ATIVO"), valor(a), dc(a)});
            // A deeper line of the assets, which is not the total.
            if (versao >= 7)
                reg({QStringLiteral("J100"), QStringLiteral("11"), QStringLiteral("D"), QStringLiteral("2"),
                     QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("CIRCULANTE"), QStringLiteral("1,00"),
                     QStringLiteral("D"), QStringLiteral("1,00"), QStringLiteral("D"), QString()});
            else
                reg({QStringLiteral("J100"), QStringLiteral("11"), QStringLiteral("2"), QStringLiteral("A"),
                     QStringLiteral("CIRCULANTE"), QStringLiteral("1,00"), QStringLiteral("D")});
        }
        if (resultado) {
            const qint64 r = *resultado;
            const QString dcR = r < 0 ? QStringLiteral("D") : QStringLiteral("C");
            // A revenue line first, then the result of the period last.
            if (versao >= 8) {
                reg({QStringLiteral("J150"), QStringLiteral("1"), QStringLiteral("31"), QStringLiteral("D"),
                     QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("RECEITAS"), QStringLiteral("0,00"),
                     QStringLiteral("C"), QStringLiteral("999,00"), QStringLiteral("C"), QStringLiteral("R"), QString()});
                reg({QStringLiteral("J150"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("T"),
                     QStringLiteral("1"), QString(), QStringLiteral("RESULTADO DO PERÍODO"), QStringLiteral("0,00"),
                     QStringLiteral("C"), valor(r), dcR, QStringLiteral("R"), QString()});
            } else if (versao == 7) {
                reg({QStringLiteral("J150"), QStringLiteral("31"), QStringLiteral("D"), QStringLiteral("2"),
                     QStringLiteral("3"), QStringLiteral("RECEITAS"), QStringLiteral("999,00"), QStringLiteral("C"),
                     QStringLiteral("R"), QString()});
                reg({QStringLiteral("J150"), QStringLiteral("3"), QStringLiteral("T"), QStringLiteral("1"), QString(),
                     QStringLiteral("RESULTADO DO PERÍODO"), valor(r), dcR, QStringLiteral("R"), QString()});
            } else {
                QStringList receita{QStringLiteral("J150"), QStringLiteral("31"), QStringLiteral("2"),
                                    QStringLiteral("RECEITAS"), QStringLiteral("999,00"), QStringLiteral("R")};
                QStringList res{QStringLiteral("J150"), QStringLiteral("3"), QStringLiteral("1"),
                                QStringLiteral("RESULTADO DO PERÍODO"), valor(r),
                                r < 0 ? QStringLiteral("N") : QStringLiteral("P")};
                if (versao >= 4) {
                    receita << QStringLiteral("0,00") << QStringLiteral("R");
                    res << QStringLiteral("0,00") << QStringLiteral("P");
                }
                reg(receita);
                reg(res);
            }
        }
        l << antesDoFim;
        reg({QStringLiteral("9999"), QString::number(l.size() + 1)});
        const QString texto = l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        return (win1252 ? ParaWin1252(texto) : texto.toUtf8()) + depoisDoFim;
    }
};

// A year of a small organisation that balances: assets = liabilities and
// equity, at the opening and at the end, the result 1.500,00.
//  - 1.01 moves only in March (its last I155 is not December's);
//  - 1.02 and 1.03 (two bank accounts) go to one plan account;
//  - 1.11 is accumulated depreciation (credit, a "(-)" account);
//  - 1.12 and 2.02 hold balances on the other side;
//  - 4.01 and 4.05 (a debit) go to one revenue account.
inline EscritorEcdTeste AnoEquilibradoEcd(int versao, bool comI355, int ano = 2023)
{
    EscritorEcdTeste e;
    e.versao = versao;
    e.ano = ano;
    e.contas = {
        {QStringLiteral("1"), 1, false, QStringLiteral("ATIVO")},
        {QStringLiteral("1.01"), 1, true, QStringLiteral("Caixa")},
        {QStringLiteral("1.02"), 1, true, QStringLiteral("Bancos Conta Movimento")},
        {QStringLiteral("1.03"), 1, true, QStringLiteral("Banco do Brasil - Projeto Água Limpa")},
        {QStringLiteral("1.10"), 1, true, QStringLiteral("Móveis e Utensílios")},
        {QStringLiteral("1.11"), 1, true, QStringLiteral("(-) DEPRECIAÇÃO ACUMULADA")},
        {QStringLiteral("1.12"), 1, true, QStringLiteral("Adiantamentos a Fornecedores")},
        {QStringLiteral("2"), 2, false, QStringLiteral("PASSIVO")},
        {QStringLiteral("2.01"), 2, true, QStringLiteral("Fornecedores de bens e serviços")},
        {QStringLiteral("2.02"), 2, true, QStringLiteral("Salários e ordenados a pagar")},
        {QStringLiteral("3"), 3, false, QStringLiteral("PATRIMÔNIO LÍQUIDO")},
        {QStringLiteral("3.01"), 3, true, QStringLiteral("Patrimônio Social")},
        {QStringLiteral("3.02"), 3, true, QStringLiteral("Superávit ou Déficit do Exercício")},
        {QStringLiteral("4"), 4, false, QStringLiteral("RESULTADO")},
        {QStringLiteral("4.01"), 4, true, QStringLiteral("Doações de Pessoas Físicas")},
        {QStringLiteral("4.02"), 4, true, QStringLiteral("Rendimentos de Aplicações Financeiras")},
        {QStringLiteral("4.03"), 4, true, QStringLiteral("Salários e Ordenados")},
        {QStringLiteral("4.04"), 4, true, QStringLiteral("Energia Elétrica")},
        {QStringLiteral("4.05"), 4, true, QStringLiteral("Devolução de Doações")},
        {QStringLiteral("4.06"), 4, true, QStringLiteral("Depreciação")},
        {QStringLiteral("9.01"), 5, true, QStringLiteral("Bens de terceiros em comodato")},
    };
    e.saldos = {
        {1, QStringLiteral("1.02"), 500000, 100000, 200000, 400000},
        {1, QStringLiteral("1.10"), 300000, 0, 0, 300000},
        {1, QStringLiteral("1.11"), -60000, 0, 0, -60000},
        {1, QStringLiteral("2.01"), -80000, 0, 0, -80000},
        {1, QStringLiteral("3.01"), -760000, 0, 0, -760000},
        {1, QStringLiteral("9.01"), 0, 70000, 0, 70000},
        {3, QStringLiteral("1.01"), 100000, 60000, 10000, 150000},
        {6, QStringLiteral("4.01"), 0, 0, 400000, -400000},
        {6, QStringLiteral("4.03"), 0, 150000, 0, 150000},
        {12, QStringLiteral("1.02"), 400000, 400000, 200000, 600000},
        {12, QStringLiteral("1.03"), 0, 100000, 25000, 75000},
        {12, QStringLiteral("1.11"), -60000, 0, 30000, -90000},
        {12, QStringLiteral("1.12"), 0, 0, 10000, -10000},
        {12, QStringLiteral("2.01"), -80000, 0, 40000, -120000},
        {12, QStringLiteral("2.02"), 0, 5000, 0, 5000},
        {12, QStringLiteral("3.02"), 0, 380000, 530000, -150000},
        {12, QStringLiteral("4.01"), -400000, 500000, 100000, 0},
        {12, QStringLiteral("4.02"), 0, 30000, 30000, 0},
        {12, QStringLiteral("4.03"), 150000, 150000, 300000, 0},
        {12, QStringLiteral("4.04"), 0, 40000, 40000, 0},
        {12, QStringLiteral("4.05"), 0, 10000, 10000, 0},
        {12, QStringLiteral("4.06"), 0, 30000, 30000, 0},
    };
    // Closing entries: revenues debited, expenses credited, against 3.02.
    e.encerramentos = {
        {{QStringLiteral("4.01"), 500000}, {QStringLiteral("4.02"), 30000}, {QStringLiteral("3.02"), -530000}},
        {{QStringLiteral("4.03"), -300000}, {QStringLiteral("4.04"), -40000}, {QStringLiteral("4.05"), -10000},
         {QStringLiteral("4.06"), -30000}, {QStringLiteral("3.02"), 380000}},
    };
    if (comI355)
        e.antesEncerramento = {{QStringLiteral("4.01"), -500000}, {QStringLiteral("4.02"), -30000},
                               {QStringLiteral("4.03"), 300000},  {QStringLiteral("4.04"), 40000},
                               {QStringLiteral("4.05"), 10000},   {QStringLiteral("4.06"), 30000}};
    e.totalAtivo = 1025000;
    e.resultado = 150000;
    return e;
}

// The plan accounts (2017 plan) each ECD account of AnoEquilibradoEcd goes to.
inline QHash<QString, QString> MapaEquilibradoEcd()
{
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
