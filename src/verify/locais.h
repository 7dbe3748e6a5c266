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

// Where a pendency is mended on screen: its index entry and the field there.
// `campo` names the editor by the column it edits (the column of the
// section's form or of its list's grid; for a list row, at `linha`), or:
//   kCampoLista            the whole list is missing: the list's first action
//   kCampoConta + code     the account row of a statement ("conta:01."; with
//                          no code, the account of the pendency)
//   empty                  the section's first field
struct LocalPendencia {
    QString entrada;
    QString campo;
    int linha = -1;       // row of the list (its position, from 0); -1: none
    QString conta;        // account code of a statement row
};
inline const QString kCampoLista = QStringLiteral("#lista");
inline const QString kCampoConta = QStringLiteral("conta:");

LocalPendencia LocalDaPendencia(const Pendencia &p);
// The field a rule of the catalogue names (see LocalPendencia::campo);
// null when the identifier is unknown.
QString CampoDaRegra(const QString &idRegra);
// The identifier of the first rule of the catalogue whose fixed texts are
// this Tipo and Campo (a member's name stands for any Tipo); empty when none.
QString RegraDosTextos(const QString &tipo, const QString &campo);

// Errors and warnings of one index entry.
struct ContagemEntrada {
    QString entrada;
    int erros = 0;
    int avisos = 0;
};
// The pendencies counted by index entry, in the order of `ordem` (index
// captions); entries without pendencies are left out. Entries `ordem` does
// not hold come last, in the order first met.
QList<ContagemEntrada> ContarPorEntrada(const QList<Pendencia> &pendencias, const QStringList &ordem);
// Every caption the table can give (to check them against the index).
QStringList EntradasDoIndiceConhecidas();
