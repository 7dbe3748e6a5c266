#pragma once
// The program's own window for PDF files (the manuals and attachments). The
// viewer lives in a module (zelpa_pdf) opened on first use.

#include <QMainWindow>

// Shows the file in a maximized window titled `titulo` (most of the screen
// where the window system does not maximize it; Esc and Ctrl+W close it); a
// missing or damaged file (or a missing viewer module) is reported in a
// message box and nothing else is shown. Returns the window (object name "fVisualizadorPdf", owned by
// the application, deleted on close) or nullptr; *paginas gets its page count.
QMainWindow *MostrarDocumentoPdf(QWidget *parent, const QString &arquivo, const QString &titulo,
                                 int *paginas = nullptr);

// Scrolls a window of MostrarDocumentoPdf to the first page holding the text
// (a manual's heading); the page (0-based), or -1 when none holds it.
int IrParaTexto(QMainWindow *janela, const QString &texto);

// A manual of the program: in the data path, else among the program's files.
QString ArquivoManual(const QString &nome);
