#pragma once
// A believable sample report for tests, benchmarks and demonstrations: a
// mid-sized social-assistance association with its registration data, its
// governing bodies and members, and statements whose amounts are internally
// consistent for the report's plan year (assets equal liabilities and equity,
// the result equals revenues minus expenses, mirrors agree, the cash-flow,
// DOAR, value-added and equity statements close).
//
// The large mode adds rows to every list table (accented text, NULLs, dates,
// memos), thousands of RAIS employees and megabytes of PDF attachments, for
// transfer benchmarks.

#include "store/totais.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// One amount of the sample statements: base-year and previous-year values in
// reais, for the posting account `conta` of every plan year that has it.
struct ValorExemplo {
    const char *conta;
    double valor;
    double anterior;
};
const QList<ValorExemplo> &ValoresExemplo();

// Fills a report's statement rows in memory: every amount to 0, the sample
// amounts, the closing entries each statement needs (result and social fund
// in the balance sheet, the changes in equity, the cash flow, the DOAR, the
// value added and the tax-return mirror), every statement totalled with its
// shares, and the composition of the generic accounts that must be itemised
// (at least one is).
// False with *erro naming the account when a closing account is missing from
// the chart.
bool PreencherDemonstrativosExemplo(ContasDemonstrativos &contas, QString *erro = nullptr);

struct OpcoesExemplo {
    bool grande = false;
    int funcionarios = 20000;                  // RAIS employees (large mode)
    int declaracoesRais = 4;                   // RAIS declarations they are spread over
    qint64 bytesPdf = qint64(20) << 20;        // PDF bytes over the attachment columns
    int linhasPorLista = 6;                    // rows of each other list table
    // Fills the RAIS tables instead of the direct rows (large mode), inside
    // the sample's transaction: the RAIS file reader lives above this library.
    std::function<bool(QSqlDatabase db, int idPrestacao, int funcionarios, QString *erro)> rais;
};

// Creates a report for `anoBase` (CriarPrestacao) and fills it in one
// transaction; on any failure the new report is deleted again and -1 is
// returned with *erro set. The seat lies in the configured state
// (Programa().SiglaEstado; Rio de Janeiro when it is unknown).
int CriarPrestacaoExemplo(QSqlDatabase db, int anoBase, bool grande, QString *erro);
int CriarPrestacaoExemplo(QSqlDatabase db, int anoBase, const OpcoesExemplo &opcoes, QString *erro);

// Sample documents and identifiers (deterministic for a given number).
// A well-formed one-page PDF of about `tamanho` bytes (an uncompressed noise
// picture, so it does not compress).
QByteArray PdfExemplo(qsizetype tamanho, quint32 semente);
QString CnpjExemplo(int n);     // "12.345.678/0001-95", valid check digits
QString CpfExemplo(int n);      // "123.456.789-09", valid check digits
