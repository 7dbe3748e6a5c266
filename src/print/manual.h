#pragma once
// The program's manuals: text written in a small subset of Markdown laid out
// by the page writer. The subset:
//   "# ", "## ", "### "  headings (the first "# " is the manual's title);
//   a run of lines        one paragraph;
//   "- " or "* "          a bullet item; "1. " a numbered item (a line
//                         indented under an item continues it);
//   **text**              bold inside any of them.
// A blank line ends a paragraph or an item.

#include "print/pagina.h"

#include <QString>
#include <QStringList>

#include <memory>

struct BlocoManual {
    enum Tipo { Titulo1, Titulo2, Titulo3, Paragrafo, Item, ItemNumerado } tipo = Paragrafo;
    QString texto;          // without the marker; **bold** kept
    int numero = 0;         // ItemNumerado: the number written
};

QList<BlocoManual> LerManual(const QString &markdown);
// Headings in order, bold markers removed (what the manual covers).
QStringList TitulosManual(const QString &markdown);
// **x** as HTML bold over escaped text.
QString HtmlManual(const QString &texto);

std::unique_ptr<TRelatorio> RelatorioManual(const QString &markdown);
bool GravarManualPdf(const QString &markdown, const QString &arquivoPdf, QString *erro = nullptr);
