#pragma once
// Spreadsheet workbooks (.xlsx): one worksheet with a header row, cell
// formats by column type, column widths, an automatic filter over the data
// and the header kept in view.

#include "admin/core/consultas.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

struct ColunaPlanilha {
    QString titulo;
    TipoCelula tipo = TipoCelula::Texto;
    double largura = 10;        // in characters
};

// Spreadsheet letters of a column counted from 1: 1 "A", 26 "Z", 27 "AA", 53 "BA".
QString LetrasColuna(int coluna);
// "Membros" on 25/12/2008 -> "Membros (25-12-2008).xlsx"; characters a file
// name cannot hold become "-", an empty title gives "Tabela".
QString NomeArquivoPlanilha(const QString &titulo, const QDate &data);

// The sheet's columns for a query result (width from the catalogue width or
// the type, never narrower than the title). A column of a catalogue table
// is titled with the field's caption where the program prints one for it
// ("Início do mandato" for INICIOMANDATO); other columns keep their names.
QList<ColunaPlanilha> ColunasPlanilha(const QList<ColunaResultado> &colunas);
// The caption of a catalogue column; empty when none, or when the program
// gives the column different captions in different places.
QString LegendaColunaPlanilha(const QString &coluna);
// A worksheet's name for a title: at most 31 characters, none of []:*?/\,
// not starting or ending with an apostrophe; "Planilha" for an empty one.
QString NomeFolhaPlanilha(const QString &titulo);

struct ProgressoPlanilha {
    std::function<void(qint64 linhas)> linha;     // after each row
    std::function<bool()> parar;                  // true: stop after the row written
    // Asked once the rows end: a reason when the source was cut short (a
    // limit passed, a failure), so the workbook is not whole: it is not
    // written, an earlier file of that name stays, and the reason is the
    // error. Empty: the rows are all there.
    std::function<QString()> interrompida;
};

// Writes the workbook. `proxima` fills the next row (values as ValorExibido
// gives them) and returns false at the end. *linhas gets the data rows
// written. The file is written beside the target and moved in place only
// when complete.
// The worksheet is named after `titulo` (NomeFolhaPlanilha).
bool GravarPlanilha(const QString &arquivo, const QList<ColunaPlanilha> &colunas,
                    const std::function<bool(QVariantList &linha)> &proxima, qint64 *linhas, QString *erro,
                    const ProgressoPlanilha &progresso = {}, const QString &titulo = {});

// A query result as a workbook.
bool ExportarResultado(const QString &arquivo, const ResultadoConsulta &resultado, qint64 *linhas, QString *erro,
                       const ProgressoPlanilha &progresso = {}, const QString &titulo = {});
