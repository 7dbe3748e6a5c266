#pragma once
// The printout of the pendency list: a page header with the state's emblem
// and texts, one row per pendency, a footer with the organisation's name and
// the page count.

#include "print/cabecalho_estado.h"
#include "print/pagina.h"
#include "verify/pendencias.h"

#include <QList>
#include <QString>

#include <memory>

// The report of the list; its PDF properties are author "Zelpa", title
// "Zelpa", subject "Prestação de Contas".
std::unique_ptr<TRelatorio> RelatorioPendencias(const QList<Pendencia> &pendencias,
                                                const CabecalhoPendencias &cabecalho);
bool GravarPendenciasPdf(const QList<Pendencia> &pendencias, const CabecalhoPendencias &cabecalho,
                         const QString &arquivo, QString *erro = nullptr);
