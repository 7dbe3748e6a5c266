#pragma once
// Where a pendency can be mended: the report index entry (the catalogue of
// store/indice.h) of the section for its `Tipo` (and, where one `Tipo` covers
// several sections, its `Campo`). A `Tipo` the table does not know is a
// governing-body member's name: the members section.

#include "verify/pendencias.h"

#include <QString>
#include <QStringList>

// The field a rule names (Regra::alvo), where a pendency's jump goes: the
// column whose editor mends it (of the section's form, or of its list's grid,
// at the pendency's row), or one of these.
inline const QString kCampoLista = QStringLiteral("#lista");   // the whole list is missing: its first action
inline const QString kCampoConta = QStringLiteral("conta:");   // alone: the account row of the pendency
inline const QString kCampoSecao = QStringLiteral("#secao");   // the section as a whole: its first field
// The account row of a statement ("conta:01.").
inline QString CampoConta(const char *codigo)
{
    return kCampoConta + QLatin1String(codigo);
}

// The caption of the index entry of the pendency's section.
QString EntradaDoIndice(const Pendencia &p);
// The caption of the members' entry (where a member's pendencies go).
QString EntradaMembros();

// Where a pendency is mended on screen: its index entry and the field its
// rule names (Regra::alvo, see regras.h): a column (for a list row, at
// `linha`), kCampoLista, or kCampoConta + code (with no code in the rule,
// the pendency's account); empty (kCampoSecao, or a pendency of no known
// rule): the section's first field.
struct LocalPendencia {
    QString entrada;
    QString campo;
    int linha = -1;       // row of the list (its position, from 0); -1: none
    QString conta;        // account code of a statement row
};

LocalPendencia LocalDaPendencia(const Pendencia &p);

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
// Every section class the table can give, the members' first (to check them
// against the index).
QStringList ClassesDasPendencias();
