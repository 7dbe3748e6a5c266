#pragma once
// Where a pendency can be mended: the caption of the report index entry for
// its `Tipo` (and, where one `Tipo` covers several sections, its `Campo`).
// A `Tipo` the table does not know is a governing-body member's name: the
// members section.

#include "verify/pendencias.h"

#include <QString>
#include <QStringList>

inline const QString kEntradaMembros = QStringLiteral("Informações dos Integrantes/Membros da Organização");

QString EntradaDoIndice(const Pendencia &p);
// Every caption the table can give (to check them against the index).
QStringList EntradasDoIndiceConhecidas();
