#pragma once
// The financial statements of a report in the working database: reading a
// statement's rows (or all of them), writing a screen's changes with the
// mirror amounts they produced, recomputing every statement's totals, and
// clearing them.
//
// A statement screen uses it like this:
//   ContasDemonstrativos linhas;
//   LerContas(db, id, &membro, linhas, &erro);             // its cached edit
//   CalcularTotais(membro, linhas, MomentoTotais::Abertura, -1, opcoes);
//   ... per keystroke, after the row at position i is posted:
//   ResultadoTotais r = CalcularTotais(membro, linhas, MomentoTotais::AposEdicao, i, opcoes);
//   (repaint r.alteradas, keep r.espelhos with the screen's changes)
//   ... when saved:
//   GravarContas(db, id, linhasAlteradas, espelhos, &erro);   // one transaction
// Opening writes nothing: totals computed on opening are only shown until
// the screen is saved.

#include "store/totais.h"

#include <QSqlDatabase>
#include <QString>

// The statement query of a member (all statements when `membro` is null):
// the report's rows of its prefixes joined with the plan accounts of the
// parameter :ano, for the report :IdPrestacao, in the plan's order. Columns:
// IdConta, NomeConta, Multiplicador, IdContaIgual, Sequencia, Valor,
// ValorAnterior, PERC, NOTAEXPLICATIVA, VALORANOANT.
QString ConsultaDemonstrativo(const MembroDemonstrativo *membro);

// What the totalling needs to know of a report: its plan year and whether
// its previous-year data came in by a recovery. False when the report does
// not exist.
struct DadosPrestacaoTotais {
    int anoPlano = 0;
    OpcoesTotais opcoes;
};
bool LerDadosPrestacaoTotais(QSqlDatabase db, int idPrestacao, DadosPrestacaoTotais &dados, QString *erro);

// Reads a member's rows (all statements when `membro` is null) of a report.
bool LerContas(QSqlDatabase db, int idPrestacao, const MembroDemonstrativo *membro, ContasDemonstrativos &contas,
               QString *erro);

// Writes rows (Valor, NULL when the row has no value; ValorAnterior; PERC;
// NOTAEXPLICATIVA, NULL when empty) and mirror amounts (Valor and
// ValorAnterior of other accounts of the report), all in one transaction. A
// mirror code without a row of the report changes nothing.
bool GravarContas(QSqlDatabase db, int idPrestacao, const QList<ContaDemonstrativo> &linhas,
                  const QList<EspelhoPendente> &espelhos, QString *erro);
// The same inside a transaction the caller holds.
bool EscreverContas(QSqlDatabase db, int idPrestacao, const QList<ContaDemonstrativo> &linhas,
                    const QList<EspelhoPendente> &espelhos, QString *erro);

// Accounts of `lidas` (rows of the report as they were read) whose stored
// row no longer holds what was read: another program changed or removed
// them since. Empty when none (or when they cannot be read: *erro says so).
QStringList ContasAlteradasDesde(QSqlDatabase db, int idPrestacao, const ContasDemonstrativos &lidas, QString *erro);

// Recomputes every statement's totals, shares and mirrors of a report as the
// screens compute them, and writes the rows that changed in one transaction.
// A report without statement rows is left as it is. `gravadas` receives the
// number of rows written.
bool RecalcularDemonstrativos(QSqlDatabase db, int idPrestacao, QString *erro, int *gravadas = nullptr);

// Deletes a report's statement accounts and re-creates them empty for its
// plan year, in one transaction.
bool ApagarContasDemonstrativos(QSqlDatabase db, int idPrestacao, QString *erro);
