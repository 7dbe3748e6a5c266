#pragma once
// The program's manuals: text written in a small subset of Markdown laid out
// by the page writer. The subset:
//   "# ", "## ", "### "  headings (the first "# " is the manual's title);
//   a run of lines        one paragraph;
//   "- " or "* "          a bullet item; "1. " a numbered item (a line
//                         indented under an item continues it);
//   **text**              bold inside any of them;
//   ![legenda](arquivo.png) a picture on a line of its own (the file beside
//                         the manual), with its caption below it.
// A blank line ends a paragraph or an item.

#include "print/pagina.h"

#include <QString>
#include <QStringList>

#include <memory>

struct BlocoManual {
    enum Tipo { Titulo1, Titulo2, Titulo3, Paragrafo, Item, ItemNumerado, Imagem } tipo = Paragrafo;
    QString texto;          // without the marker; **bold** kept; Imagem: the caption
    int numero = 0;         // ItemNumerado: the number written
    QString arquivo;        // Imagem: the picture's file, relative to the manual
};

QList<BlocoManual> LerManual(const QString &markdown);
// Headings in order, bold markers removed (what the manual covers).
QStringList TitulosManual(const QString &markdown);
// **x** as HTML bold over escaped text.
QString HtmlManual(const QString &texto);

// Pictures are read from `pastaImagens`; a picture that cannot be read is
// named in *erro (its caption is printed in its place).
std::unique_ptr<TRelatorio> RelatorioManual(const QString &markdown, const QString &pastaImagens = {},
                                            QString *erro = nullptr);
bool GravarManualPdf(const QString &markdown, const QString &arquivoPdf, QString *erro = nullptr,
                     const QString &pastaImagens = {});
