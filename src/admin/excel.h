#pragma once
// The spreadsheet export dialog: folder, file name, whether to open the
// workbook afterwards; then the workbook written and, on request, opened
// with the desktop's program for it.

#include "admin/core/consultas.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfExcel : public QDialog
{
    Q_OBJECT
public:
    explicit TfExcel(const QString &titulo, QWidget *parent = nullptr);

    // Writes the result under the folder and name shown; false (after the
    // message) when it could not. The path written goes to *arquivo.
    bool Exportar(const ResultadoConsulta &resultado, QString *arquivo = nullptr);

    QLineEdit *edPasta, *edArquivo;
    QPushButton *btPasta, *btExportar, *btCancelar;
    QCheckBox *ckExibir;
    QString titulo_;          // the query's name: the worksheet's
    // Opens the written file; by default the desktop's program for it.
    std::function<bool(const QString &)> abrirArquivo;
};

// The export of a query result: the dialog, and when the user presses
// "Exportar", the workbook. False when cancelled or failed.
bool ExportarPlanilha(QWidget *parent, const QString &titulo, const ResultadoConsulta &resultado);
