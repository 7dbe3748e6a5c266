#pragma once
// The RAIS part of the sample report: a declaration file written for the
// report's organisation and base year (head office and branches, accented
// names, absences, dismissals, an establishment of another organisation
// that the reader must skip) and imported through the reader, as a user
// would load the file the RAIS program recorded.

#include "rais/escritor_rais.h"
#include "rais/leitor_rais.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// The file for a report: `vinculos` bonds of the organisation spread over
// four establishments, plus a few bonds of another organisation.
DeclaracaoRaisEscrita DeclaracaoRaisExemplo(const ContextoRais &contexto, int vinculos);

// Writes that file into a temporary folder and imports it into the report
// inside the caller's transaction (replacing any RAIS data). False with *erro.
bool ImportarRaisExemplo(QSqlDatabase db, int idPrestacao, int vinculos, QString *erro);
