/*
 * Helpers that compare cell values, convert a text's case and give the Brazilian Portuguese
 * locale. An invalid QVariant and a null one both count as empty.
 */
#pragma once
// Small helpers shared by the cached edit, the field editors and the grid.

#include "app/campos.h"

#include <QLocale>
#include <QVariant>

namespace campos_apoio {

inline bool Nulo(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Two empty values match whatever their types, and an empty value never matches a filled one.
// Otherwise QVariant equality decides.
inline bool MesmoValor(const QVariant &a, const QVariant &b)
{
    if (Nulo(a) || Nulo(b))
        return Nulo(a) == Nulo(b);
    return a == b;
}

// Compares through toString, so 12 and "12" match.
inline bool MesmoTexto(const QVariant &a, const QVariant &b)
{
    if (Nulo(a) || Nulo(b))
        return Nulo(a) == Nulo(b);
    return a.toString() == b.toString();
}

inline QString ConverterCaixa(const QString &s, Caixa c)
{
    switch (c) {
    case Caixa::Alta:
        return s.toUpper();
    case Caixa::Baixa:
        return s.toLower();
    case Caixa::Mista:
        break;
    }
    return s;
}

inline QLocale LocaleBr()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

} // namespace campos_apoio
