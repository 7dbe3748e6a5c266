#pragma once
// The report index as a map of what is left: after a verification each
// entry shows its number of errors (red) and warnings, a group the sum of
// the entries under it.

#include "verify/pendencias.h"

#include <QList>
#include <Qt>

class QTreeWidget;
class QTreeWidgetItem;

inline constexpr int kPapelErros = Qt::UserRole + 20;
inline constexpr int kPapelAvisos = Qt::UserRole + 21;

// Puts the counts of the pendencies on the index's items (an empty list
// clears them). Installs the drawing of the counts on first use.
void MostrarContagensNoIndice(QTreeWidget *indice, const QList<Pendencia> &pendencias);
// The counts an item shows (0 when none).
int ErrosNoIndice(const QTreeWidgetItem *item);
int AvisosNoIndice(const QTreeWidgetItem *item);
