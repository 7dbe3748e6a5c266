#pragma once
// What a screen reader speaks and where Tab goes, once for every section and
// window of the program: captions tied to their editors, names for buttons
// and lists that show no text, the focus chain in reading order, and
// windows sized to their content within the screen.

#include <QList>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QDialog;
class QLabel;
class QPushButton;
class QSplitter;
class QTreeView;
class QWidget;

// What the screen reader is given where Qt's own falls short (a drop-down is
// named by its caption, not by its chosen item). Called by the naming
// functions below and by the main window; once the application exists.
void InstalarAcessibilidade();

// A caption as a name: no mnemonic marks, no trailing colon, one line.
QString LegendaComoNome(const QString &legenda);

// Ties a field's caption to its editor: the label becomes the buddy of the
// editor's typing part (Alt+letter and the screen reader's "labelled by"),
// which carries the caption as its accessible name; the editor's other
// parts (a chooser button, the options of a question) are named after it.
// `rotulo` may be null (a tick box carries its own text).
void NomearEditor(QWidget *editor, QLabel *rotulo, const QString &legenda);

// Names what still has none under `raiz`: buttons showing only an icon take
// their tooltip, lists and grids the caption placed just above them (or the
// group they sit in).
void NomearSemNome(QWidget *raiz);

// The widgets that take the focus with Tab under `raiz`, in reading order:
// the order of the layouts (top to bottom, left to right in a row, a grid
// row by row), pages of tabs and splitters in their order, hidden ones too.
QList<QWidget *> OrdemDeLeitura(QWidget *raiz);
// Makes the focus chain under `raiz` follow OrdemDeLeitura.
void OrdenarTabulacao(QWidget *raiz);

// For a dialog of the program: when it is shown, names and Tab order as
// above, and a size that fits its content and the screen it opens on.
// `gravar`: the button Enter presses (Esc cancels, as in every dialog).
void PrepararDialogo(QDialog *dialogo, QPushButton *gravar = nullptr);

// A tree whose long entries wrap to its width (rows grow) instead of being
// cut or scrolling sideways.
void QuebrarTextoDaArvore(QTreeView *arvore);

// Captions longer than a short line (explanations, questions, notes above a
// list) wrap to the width they get instead of widening the form past a small
// screen.
void QuebrarRotulosLongos(QWidget *raiz);

// A splitter of an index (first) beside the work area (second) on a window
// that may be small: the work area keeps `area` pixels while the index can
// stay between `minimo` and `maximo` wide (on an 800-pixel screen the index
// gives up its room first). Once the user drags the handle, the user's
// widths stay.
void DividirConformeLargura(QSplitter *divisor, int minimo, int maximo, int area);

// The delegate that wraps a tree's entries. A delegate that draws something
// after the text (the index's counts) derives from it and keeps room for it
// at the right: the text wraps before that room.
class TDelegadoQuebra : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override;

protected:
    virtual int ReservaDireita(const QModelIndex &) const { return 0; }
};

// Tab and Shift+Tab move through a grid's cells and leave it after the last
// (before the first) cell, also from a cell being edited; Ctrl+Tab and
// Ctrl+Shift+Tab leave it at once. A grid that selects whole rows (no cell
// is edited) is left by Tab at once: its arrows move between the rows.
void SairDaGradeComTab(QAbstractItemView *grade);

// The cells of a list filled item by item (a QTableWidget, a
// QStandardItemModel) are named "column title: value" as they are filled
// and changed, so a screen reader says which column a value is in.
void NomearCelulasPelaColuna(QAbstractItemView *lista);
