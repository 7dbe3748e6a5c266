#pragma once
// Pasting rows copied from a spreadsheet: the strict reading of the
// clipboard text, the column chooser (TfCampos), the paste window (TfColar)
// and the writing of the pasted rows into a list's table. Any list grid can
// use them: the caller describes its columns, shows the window and takes the
// rows it returns (all, or only the rows the user selected), or has them
// written in one transaction (GravarColagem).

#include "text/entrada.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
struct Tabela;

// A column the pasted text can fill.
struct ColunaColar {
    QString nome;                 // the caller's column
    QString titulo;               // shown in the windows (empty: nome)
    TipoColado tipo = TipoColado::Texto;
    int largura = 0;              // Texto: at most this many characters (0: no limit)
    // A further check of a value read (a CPF checked and masked, an option's
    // text turned into its stored value): false, with the reason, refuses
    // the cell as one that could not be read.
    std::function<bool(const QVariant &lido, QVariant *valor, QString *motivo)> ajustar;
};

// Reads clipboard text into rows (TextoColado: CR LF, LF or CR, quoted
// cells; a last line break adds nothing); the k-th cell fills the k-th of
// `colunas` (extra cells are dropped, missing ones stay empty). Numbers in
// the Brazilian way: "1.234,56", "-1.234,56", "(1.234,56)" and "1.234,56-"
// (negative); dates "31/12/2020". Any cell that cannot be read refuses the
// whole text with a message naming its line, column and text; nothing is
// returned then.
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
    class QTableWidget *Lista() const { return lista_; }

private:
    class QTableWidget *lista_;
    int colunas_;
};

// The paste window: reads the clipboard text (or the text given), shows
// the rows as they will be pasted, lists every cell it could not read
// (the paste is refused then) and every cell read in a way to confirm
// ("1.500" taken as 1.500,00), lets the user choose the columns and select
// rows. The rows are read again when shown or taken, so a long paste is
// held once, as its text.
class TfColar : public QDialog
{
    Q_OBJECT
public:
    TfColar(const QList<ColunaColar> &colunas, QWidget *parent = nullptr);

    // List sections paste every row: the selection does not change what
    // "Colar todos" does.
    void ColarSempreTodos(bool todos) { todos_ = todos; }

    // Reads the text with the columns chosen; false, with the message
    // shown in the window, when a cell cannot be read (nothing to paste
    // then). A long text is checked under the wait window, which can stop it.
    bool Ler(const QString &texto);
    void LerAreaTransferencia();
    // The columns the text fills, in order (positions in the caller's list).
    void DefinirEscolhidas(const QList<int> &escolhidas);
    const QList<int> &Escolhidas() const { return escolhidas_; }
    QList<ColunaColar> ColunasUsadas() const;
    void EscolherColunas();     // TfCampos

    // The rows read, each with one value per column of the caller's list
    // (null for columns the text does not fill).
    QList<QVariantList> Linhas() const;
    qsizetype QuantidadeLinhas() const;
    // One line's values in the order of ColunasUsadas.
    QVariantList LinhaUsada(qsizetype linha) const;
    // The rows to paste: the selected ones in their order, all when none is.
    QList<QVariantList> LinhasParaColar() const;
    const TextoColado &Texto() const { return texto_; }
    QString Erro() const { return erro_; }
    const ConferenciaColagem &Conferencia() const { return conferencia_; }
    QTableView *Grade() const { return grade_; }
    QListWidget *Problemas() const { return problemas_; }

private:
    void mostrar();
    QList<ColunaColar> colunas_;
    QList<int> escolhidas_;
    TextoColado texto_;
    ConferenciaColagem conferencia_;
    QString erro_;
    bool todos_ = false;
    class ModeloColar *modelo_;
    QTableView *grade_;
    QLabel *lbErro_;
    QLabel *lbAvisos_;
    QListWidget *problemas_;
    QPushButton *btColar_;
};

// Writes every line of a read paste as a new row of `tabela` for the
// report, in one transaction: `colunas` are the columns the text fills, in
// its order (ColunasUsadas), each named as the table's column. A row's
// values are checked and normalised as the table stores them. With
// `progresso`, the wait window shows the rows written and "Parar" ends the
// paste leaving nothing written (*parado set). False, with the message,
// when nothing was written.
bool GravarColagem(QSqlDatabase db, const Tabela &tabela, int idPrestacao, const QList<ColunaColar> &colunas,
                   const TextoColado &texto, bool progresso, QString *erro, bool *parado = nullptr,
                   qsizetype *gravadas = nullptr);

inline constexpr const char *kTituloColar = "Colar da área de transferência";
inline constexpr const char *kTituloCampos = "Colunas para importação";
inline constexpr const char *kColagemInterrompida = "A colagem foi interrompida. Nada foi colado.";
// From this many lines on, reading and writing a paste show the wait window.
inline constexpr qsizetype kLinhasColagemLonga = 20000;
