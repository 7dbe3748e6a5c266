#pragma once
// Reading an ECD file (the digital bookkeeping the organisation transmits to
// the Receita Federal: pipe-delimited records "|REG|campo|...|") into the
// balances the statements need. Reading touches no database.
//
//   ContextoEcd ctx{cnpjDaPrestacao, anoBase};
//   LeituraEcd l = LerArquivosEcd({arquivo}, ctx);
//   if (!l.ok()) mostrar(l.mensagem);   // names the line and the field
//
// The file is read record by record up to the record whose REG is 9999 (the
// signature follows it and is never read). Only a whole main book is taken:
// a file without its 9999 record, without a chart of accounts (I050) or
// balances (I150/I155), with lines ended by CR alone, an auxiliary book
// (I010 IND_ESC "A" or "Z"), a period whose debits differ from its credits or
// whose closing balances do not sum to zero, an account defined twice, a
// value with a sign (values are unsigned, the side is the D/C indicator) or
// sums beyond what cents can hold are refused, naming the line.
//
// Records read: 0000 (period, name, CNPJ, referential plan), I010 (book
// kind, layout version), I050/I051 (chart of accounts and referential
// codes), I150/I155/I157 (periods, their balances, balances carried from a
// previous chart), I200/I250 (only to tell the closing entries apart),
// I350/I355 (result balances before the closing entries), J005/J100/J150
// (the file's own balance sheet and income statement, for the check).
//
// Balances in whole cents, debit positive:
//  - balance-sheet accounts (nature 01 to 03): the final balance of the last
//    I155 of the base year of each cost centre; the opening balance: the
//    initial balance of its first I155 of the base year;
//  - result accounts (nature 04): the I355 balances (before the closing
//    entries) when the file has them for the base year; otherwise the
//    debits and credits of the year less those of the closing entries;
//    either way less what the account carried into the file's first period.
//
// A book must cover the base year (a book of an organisation opened in the
// year may start later, one of an organisation closed, merged or split may
// end earlier); several books of the same organisation and year are
// combined when together they cover it without gap or overlap.

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct ContextoEcd {
    QString cnpj;       // the report's CNPJ, masked or bare (digits compared)
    int anoBase = 0;
    // One of several books of the year: it need not cover the year alone.
    bool parteDoAno = false;
    // Called now and then with the bytes read and the total; false stops the
    // reading (refused as interrupted).
    std::function<bool(qint64 lidos, qint64 total)> progresso;
};

enum class NaturezaEcd : quint8 { Ativo = 1, Passivo = 2, PatrimonioLiquido = 3, Resultado = 4, Outra = 9 };

struct ContaEcd {
    QString codigo;         // COD_CTA
    QString nome;           // CTA
    QString superior;       // COD_CTA_SUP
    QString referencial;    // "plano:COD_CTA_REF" of its first I051, empty when none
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

// A balance period (I150) and what its I155 records summed, in cents.
struct PeriodoEcd {
    QDate inicio, fim;
    int linha = 0;
    qint64 debitos = 0;
    qint64 creditos = 0;
};

struct LeituraEcd {
    QString mensagem;       // the refusal, empty when read
    int linhaFalha = 0;
    QString campoFalha;

    QDate inicio, fim;      // 0000 DT_INI, DT_FIN (of the books together)
    QString nome;           // 0000 NOME
    QString cnpj;           // 0000 CNPJ, digits
    QString versao;         // I010 COD_VER_LC ("9.00"), empty when absent
    QString livro;          // I010 IND_ESC
    QString planoReferencial;   // 0000 COD_PLAN_REF (or I051 COD_ENT_REF)
    bool abertura = false;  // 0000 IND_SIT_INI_PER 1: the organisation opened in the period
    bool situacaoEspecial = false;   // 0000 IND_SIT_ESP: split, merged, incorporated or closed
    bool utf8 = false;      // the file's encoding (else Windows-1252)
    bool comI355 = false;   // result balances came from I355
    QList<ContaEcd> contas; // in the order of the chart (I050)
    QList<PeriodoEcd> periodos;
    QHash<QString, QString> transferencias;   // I157: account of the previous chart -> account
    int linhas = 0;         // lines read up to 9999
    int livros = 1;         // books combined

    // The file's own statements, in cents: total assets and total
    // liabilities and equity (J100, each positive on its own side), the
    // result of the period and of the previous one (J150, profit positive).
    std::optional<qint64> totalAtivo;
    std::optional<qint64> totalPassivo;
    std::optional<qint64> resultado;
    std::optional<qint64> resultadoAnterior;
    QString semResultado;   // why the J150 result is not compared, when it is not

    bool ok() const { return mensagem.isEmpty(); }
    const ContaEcd *conta(const QString &codigo) const;
};

LeituraEcd LerEcd(QByteArrayView conteudo, const ContextoEcd &contexto);
LeituraEcd LerArquivoEcd(const QString &arquivo, const ContextoEcd &contexto);
// One book, or several books of the same organisation and year combined.
LeituraEcd LerArquivosEcd(const QStringList &arquivos, const ContextoEcd &contexto);
// The books of a year together: in order of their periods, covering the
// base year without gap or overlap; balances from the last, movement of
// the result accounts summed, accounts renamed by I157 followed.
LeituraEcd CombinarLeiturasEcd(QList<LeituraEcd> leituras, const QStringList &nomes, int anoBase);

// "1234,56" (decimal comma, no grouping, no sign) in cents; false when it is
// not a value.
bool LerValorEcd(QByteArrayView texto, qint64 &centavos);
// Cents as the statements show them: "1.234,56" (a minus sign when negative).
QString TextoCentavos(qint64 centavos);
// The name of a nature as the user reads it ("Ativo", "Resultado"...).
QString NomeNaturezaEcd(int natureza);

// Limits of the reading: a line longer than this is refused at once.
inline constexpr qsizetype kLinhaMaximaEcd = 1 << 20;
