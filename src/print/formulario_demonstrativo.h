#pragma once
// The blank form of a statement: one line per account of the statement, in
// its order, with the account's name and a ruled line where the accountant
// writes the value (posting accounts only). Values are never printed.
//
// A4 portrait, margins 12.7 mm (6.35 mm on the right); the page header holds
// the product line and the statement's caption. Names are indented and bold
// by row kind (headings and totals bold, generic accounts bold at the
// indentation of the row before them).

#include "print/pagina.h"
#include "store/totais.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>

std::unique_ptr<TRelatorio> RelatorioFormularioDemonstrativo(const QString &titulo,
                                                             const QList<ContaDemonstrativo> &linhas);

// The form of a member for a report's rows (its plan year's accounts),
// written as a PDF file.
bool GravarFormularioDemonstrativoPdf(QSqlDatabase db, int idPrestacao, const MembroDemonstrativo &membro,
                                      const QString &arquivo, QString *erro = nullptr);
