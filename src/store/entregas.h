#pragma once
// The deliveries of each report: every delivery archive written and made
// final is recorded with its code, date and time, file, amending answer and
// what its letter and protocol print (the organisation, signatories and
// statement totals as they were in the archive), so that the letter of an
// archive can be printed again, with that archive's data, at any time.
//
// The records live in the table Entregas of the working database, beside the
// catalogue and outside the report tables: archives keep the layout the
// office reads, and a restored report starts without deliveries (its
// archive is not one this installation delivered).
//
// A record is written before its archive gets its final name and confirmed
// right after, with the report's code (Prestacoes.ASSINATURA) and amending
// answer (Prestacoes.RETIFICADORA) in the same transaction. A process killed
// between the two leaves an unconfirmed record, settled when the deliveries
// are next read: confirmed when the archive is there under its name,
// dropped otherwise. So the report knows every archive it made final.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

struct EntregaRegistrada {
    qint64 IdEntrega = 0;
    int IdPrestacao = -1;
    QString Codigo;           // six digits
    QDateTime DataHora;
    QString Arquivo;          // the archive's full path when written
    int Retificadora = 0;     // 0/1
    bool Confirmada = false;
    QByteArray Carta;         // what the letter and the protocol print (print/carta.h)
    // A code stored by an earlier version of the program, with no record:
    // its letter is printed with the report's data as they are now.
    bool Anterior = false;
};

// Records a delivery not yet confirmed (creates the table when missing);
// e.IdEntrega receives its key.
bool RegistrarEntrega(QSqlDatabase db, EntregaRegistrada &e, QString *erro);
// Confirms it and stores its code and amending answer in the report, in one
// transaction.
bool ConfirmarEntrega(QSqlDatabase db, const EntregaRegistrada &e, QString *erro);
// Removes an unconfirmed record whose archive was not made final.
bool DescartarEntrega(QSqlDatabase db, qint64 idEntrega, QString *erro = nullptr);

// The deliveries of a report, newest first, unconfirmed records settled
// first. A code kept in the catalogue by an earlier version without a record
// comes last, marked Anterior.
QList<EntregaRegistrada> EntregasDaPrestacao(QSqlDatabase db, int idPrestacao, QString *erro = nullptr);
// Settles the unconfirmed records of every report (at start: the report's
// code and amending answer follow an archive a stopped delivery made final).
void ResolverEntregasPendentes(QSqlDatabase db);
// The delivery of a report with that code, if any.
std::optional<EntregaRegistrada> EntregaPorCodigo(QSqlDatabase db, int idPrestacao, const QString &codigo);

// Removes the records of a report (with the report).
bool ExcluirEntregas(QSqlDatabase db, int idPrestacao, QString *erro);

// "05/03/2026 14:32 - código 123456 - pc2022...dpc (retificadora)"
QString DescricaoEntrega(const EntregaRegistrada &e);
