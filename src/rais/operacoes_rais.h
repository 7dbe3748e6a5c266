#pragma once
// The other operations on a report's RAIS data: the negative declaration
// (no employee in the base year), deleting a declaration, deleting repeated
// bonds, and the eSocial statement. Each write is one transaction.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Why a negative declaration cannot be registered now (empty when it can):
// the report has no CNPJ, a personnel-expense account holds a value, the
// number of employees is above 0, or the report already holds RAIS data.
QString VerificarRaisNegativa(QSqlDatabase db, int idPrestacao);
extern const char *const kPerguntaRaisNegativa;   // asked before registering it

// Registers the negative declaration: one establishment row with the
// report's CNPJ digits and name, prefix "99", kind 7, the base year, the
// state code `idUFEstado` and the name of the organisation's municipality in
// that state. Refused (false with *erro) for the reasons above.
bool GravarRaisNegativa(QSqlDatabase db, int idPrestacao, const QString &idUFEstado, QString *erro);

// Deletes an establishment and its bonds.
extern const char *const kPerguntaExcluirRais;    // "Deseja realmente excluir esta declaração da RAIS?"
bool ExcluirDeclaracaoRais(QSqlDatabase db, qint64 idRais, QString *erro);

// Deletes, in name order, every bond of an establishment whose name and CPF
// equal those of the bond kept before it; returns how many went (-1 on failure).
int ExcluirVinculosRepetidosRais(QSqlDatabase db, qint64 idRais, QString *erro);

// The eSocial statement: why it cannot be made (empty when it can), the
// answer itself ("S"/"N" in TemEsocial), and the first paragraph of the
// statement's text, line by line.
QString VerificarEsocial(QSqlDatabase db, int idPrestacao);
bool GravarTemEsocial(QSqlDatabase db, int idPrestacao, bool desobrigada, QString *erro);
QStringList TextoDeclaracaoEsocial(const QString &nomeEntidade, const QString &cnpj);
