#pragma once
// The program's own window for PDF files (the manuals and attachments). The
// viewer lives in a module (zelpa_pdf) opened on first use.

#include <QMainWindow>

// Shows the file in a maximized window titled `titulo`; a missing or damaged
// file (or a missing viewer module) is reported in a message box and nothing
// else is shown. Returns the window (object name "fVisualizadorPdf", owned by
// the application, deleted on close) or nullptr; *paginas gets its page count.
QMainWindow *MostrarDocumentoPdf(QWidget *parent, const QString &arquivo, const QString &titulo,
                                 int *paginas = nullptr);

// A manual of the program: in the data path, else among the program's files.
QString ArquivoManual(const QString &nome);
