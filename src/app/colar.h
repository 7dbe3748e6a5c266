#pragma once
// Pasting rows copied from a spreadsheet: the strict reading of the
// clipboard text, the column chooser (TfCampos) and the paste window
// (TfColar). Any list grid can use them: the caller describes its columns,
// shows the window and takes the rows it returns (all, or only the rows
// the user selected).

#include "text/entrada.h"

#include <QDialog>
#include <QList>
#include <QString>

class QTableWidget;

// A column the pasted text can fill.
struct ColunaColar {
    QString nome;                 // the caller's column
    QString titulo;               // shown in the windows (empty: nome)
    TipoColado tipo = TipoColado::Texto;
    int largura = 0;              // Texto: at most this many characters (0: no limit)
};

// Reads clipboard text into rows: one row per line (CR LF, LF or CR; a last
// line break adds nothing), cells split at TAB; the k-th cell fills the k-th
// of `colunas` (extra cells are dropped, missing ones stay empty). Numbers
// in the Brazilian way: "1.234,56", "-1.234,56" and "(1.234,56)" (negative);
// dates "31/12/2020". A cell that cannot be read refuses the whole text with
// a message naming its line and column; nothing is returned then.
bool LerTextoColado(const QString &texto, const QList<ColunaColar> &colunas, QList<QVariantList> *linhas,
                    QString *erro);

// A Brazilian amount as a spreadsheet shows it, negatives in brackets too.
bool LerValorPlanilha(const QString &texto, double *valor);

// The column chooser: which columns the copied text holds, and in which order.
class TfCampos : public QDialog
{
    Q_OBJECT
public:
    TfCampos(const QList<ColunaColar> &colunas, const QList<int> &escolhidas, QWidget *parent = nullptr);
    // Positions (in the caller's list) of the ticked columns, by their "Ord".
    QList<int> Escolhidas() const;
    QTableWidget *Lista() const { return lista_; }

private:
    QTableWidget *lista_;
    int colunas_;
};

// The paste window: reads the clipboard text (or the text given), shows
// the rows, lets the user choose the columns and select rows.
class TfColar : public QDialog
{
    Q_OBJECT
public:
    TfColar(const QList<ColunaColar> &colunas, QWidget *parent = nullptr);

    // Reads the text with the columns chosen; false, with the message
    // shown in the window, when it cannot be read (no rows then).
    bool Ler(const QString &texto);
    void LerAreaTransferencia();
    // The columns the text fills, in order (positions in the caller's list).
    void DefinirEscolhidas(const QList<int> &escolhidas);
    const QList<int> &Escolhidas() const { return escolhidas_; }
    void EscolherColunas();     // TfCampos

    // The rows read, each with one value per column of the caller's list
    // (null for columns the text does not fill).
    const QList<QVariantList> &Linhas() const { return linhas_; }
    // The rows to paste: the selected ones in their order, all when none is.
    QList<QVariantList> LinhasParaColar() const;
    QString Erro() const { return erro_; }
    QTableWidget *Grade() const { return grade_; }

private:
    void mostrar();
    QList<ColunaColar> colunas_;
    QList<int> escolhidas_;
    QString texto_;
    QString erro_;
    QList<QVariantList> linhas_;
    QTableWidget *grade_;
    class QLabel *lbErro_;
    class QPushButton *btColar_;
};

inline constexpr const char *kTituloColar = "Colar da área de transferência";
inline constexpr const char *kTituloCampos = "Colunas para importação";
