#pragma once
// A small workbook of several worksheets, every value in memory (summaries:
// a few hundred rows), each sheet with a bold header row kept in view and an
// automatic filter. For one large sheet streamed row by row see planilha.h.

#include "admin/core/planilha.h"

#include <QList>
#include <QString>
#include <QVariant>

struct FolhaPlanilha {
    QString nome;                  // the tab's name (at most 31 characters)
    QList<ColunaPlanilha> colunas; // Texto or Inteiro/Moeda (numbers)
    QList<QVariantList> linhas;
};

// Written beside the target and moved in place only when complete.
bool GravarPastaPlanilhas(const QString &arquivo, const QList<FolhaPlanilha> &folhas, QString *erro);
