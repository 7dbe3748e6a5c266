#pragma once
// Text search over one column of a grid ("Procura cadeia de caracteres").

#include <QDialog>
#include <QPointer>

#include <functional>

class QAbstractItemModel;
class QAbstractItemView;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The row from `inicio` (excluded) on, moving by `direcao` (+1 or -1), whose
// text in `coluna` (trimmed; case ignored unless `diferenciarCaixa`) contains
// `agulha` (trimmed); -1 when the end is passed or `parar` says so (then
// *parouEm, when given, gets the row reached). `entreLinhas` runs between rows.
int ProcurarLinha(const QAbstractItemModel *modelo, int coluna, int inicio, int direcao,
                  const QString &agulha, bool diferenciarCaixa,
                  const std::function<bool()> &parar = {},
                  const std::function<void()> &entreLinhas = {}, int *parouEm = nullptr);

class TfProcura : public QDialog
{
    Q_OBJECT
public:
    explicit TfProcura(QAbstractItemView *grade, QWidget *parent = nullptr);

    void Proximo();
    void Anterior();
    void Parar() { pararPedido_ = true; }

    QLineEdit *edTexto;
    QCheckBox *cbCaixa;
    QLineEdit *edAtual;        // the searched column of the current row
    QPushButton *btAnterior, *btProximo, *btParar, *btFechar;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void Procurar(int direcao);
    void MostrarAtual();
    int Coluna() const;

    QPointer<QAbstractItemView> grade_;
    bool pararPedido_ = false;
    bool procurando_ = false;
};

// The search window over the grid's model and its selected column, shown
// modally and destroyed afterwards.
void ProcurarNaGrade(QAbstractItemView *grade);
