#pragma once
// Reading an ECD file (the digital bookkeeping the organisation transmits to
// the Receita Federal: pipe-delimited records "|REG|campo|...|") into the
// balances the statements need. Reading touches no database.
//
//   ContextoEcd ctx{cnpjDaPrestacao, anoBase};
//   LeituraEcd l = LerArquivoEcd(arquivo, ctx);
//   if (!l.ok()) mostrar(l.mensagem);   // names the line and the field
//
// Records read: 0000 (period, name, CNPJ), I010 (layout version), I050 (chart
// of accounts), I150/I155 (periods and their balances), I200/I250 (only to
// tell the closing entries apart), I350/I355 (result balances before the
// closing entries), J005/J100/J150 (the file's own balance sheet and income
// statement, for the check). Every other record is skipped; nothing after
// the closing record 9999 is read (the signature follows it).
//
// Balances in whole cents, debit positive:
//  - balance-sheet accounts (nature 01 to 03): the final balance of the last
//    I155 of the base year of each cost centre (an account has an I155 only
//    in the months it moved); the opening balance: the initial balance of
//    its first I155 of the base year;
//  - result accounts (nature 04): the I355 balances (before the closing
//    entries) when the file has them for the base year; otherwise the
//    debits and credits of the year less those of the closing entries.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct ContextoEcd {
    QString cnpj;       // the report's CNPJ, masked or bare (digits compared)
    int anoBase = 0;
};

enum class NaturezaEcd : quint8 { Ativo = 1, Passivo = 2, PatrimonioLiquido = 3, Resultado = 4, Outra = 9 };

struct ContaEcd {
    QString codigo;         // COD_CTA
    QString nome;           // CTA
    QString superior;       // COD_CTA_SUP
    int natureza = 0;       // COD_NAT: 1 to 5, 9
    bool analitica = false; // IND_CTA = A
    int linha = 0;          // of its I050
    qint64 saldo = 0;       // base year, cents, debit positive
    qint64 saldoInicial = 0;   // opening (nature 01 to 03), cents, debit positive

    bool balanco() const { return natureza >= 1 && natureza <= 3; }
    bool resultado() const { return natureza == 4; }
    // Counted by the import: an analytic account of the statements with a
    // balance (or an opening balance) to carry.
    bool comSaldo() const { return analitica && (balanco() || resultado()) && (saldo != 0 || saldoInicial != 0); }
};

struct LeituraEcd {
    QString mensagem;       // the refusal, empty when read
    int linhaFalha = 0;
    QString campoFalha;

    QDate inicio, fim;      // 0000 DT_INI, DT_FIN
    QString nome;           // 0000 NOME
    QString cnpj;           // 0000 CNPJ, digits
    QString versao;         // I010 COD_VER_LC ("9.00"), empty when absent
    bool utf8 = false;      // the file's encoding (else Windows-1252)
    bool comI355 = false;   // result balances came from I355
    QList<ContaEcd> contas; // in the order of the chart (I050)
    int linhas = 0;         // lines read up to 9999

    // The file's own statements: total assets (J100, debit positive) and the
    // result of the period (J150, profit positive), in cents.
    std::optional<qint64> totalAtivo;
    std::optional<qint64> resultado;

    bool ok() const { return mensagem.isEmpty(); }
    const ContaEcd *conta(const QString &codigo) const;
};

LeituraEcd LerEcd(QByteArrayView conteudo, const ContextoEcd &contexto);
LeituraEcd LerArquivoEcd(const QString &arquivo, const ContextoEcd &contexto);

// "1234,56" (decimal comma, no grouping; a sign allowed) in cents; false when
// it is not a value.
bool LerValorEcd(QByteArrayView texto, qint64 &centavos);
// Cents as the statements show them: "1.234,56".
QString TextoCentavos(qint64 centavos);
// The name of a nature as the user reads it ("Ativo", "Resultado"...).
QString NomeNaturezaEcd(int natureza);
