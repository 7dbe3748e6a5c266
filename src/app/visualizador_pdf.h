#pragma once
// The program's own window for PDF files (the manuals).

#include <QMainWindow>

class QPdfDocument;
class QPdfView;

class TfVisualizadorPdf : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfVisualizadorPdf(QWidget *parent = nullptr);

    // False (with *erro) when the file is missing or not a readable PDF.
    bool Abrir(const QString &arquivo, QString *erro);

    QPdfDocument *documento;
    QPdfView *visao;
};

// Shows the file in a maximized window titled `titulo`; a missing or damaged
// file is reported in a message box and nothing else is shown. Returns the
// window (owned by the application, deleted on close) or nullptr.
TfVisualizadorPdf *MostrarDocumentoPdf(QWidget *parent, const QString &arquivo, const QString &titulo);

// A manual of the program: in the data path, else among the program's files.
QString ArquivoManual(const QString &nome);
