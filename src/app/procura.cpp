/*
 * A search window moves a grid view's current cell to the next or previous row whose text, in the
 * current column, contains the typed string. Anterior and Proximo call Procurar with -1 or +1.
 * Procurar hands the model, column and starting row to ProcurarLinha and then sets the grid's
 * current index to the row found, or to the row reached when stopped. ProcurarLinha runs the event
 * loop between rows, so Parar and Escape can set pararPedido_ during a scan, while procurando_
 * keeps a second scan from starting.
 */
#include "app/procura.h"

#include "app/acessibilidade.h"
#include "text/texto.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

int ProcurarLinha(const QAbstractItemModel *modelo, int coluna, int inicio, int direcao,
                  const QString &agulha, bool diferenciarCaixa, const std::function<bool()> &parar,
                  const std::function<void()> &entreLinhas, int *parouEm)
{
    if (!modelo || direcao == 0)
        return -1;
    // The needle is trimmed once and, when case is ignored, passed through MaiusculasAscii just as
    // each row's text is, so both sides compare in the same form.
    const QString procurado = diferenciarCaixa ? agulha.trimmed() : MaiusculasAscii(agulha.trimmed());
    const int linhas = modelo->rowCount();
    // The start row is skipped: with inicio 4 and direcao -1, rows 3, 2, 1 and 0 are tried.
    for (int r = inicio + direcao; r >= 0 && r < linhas; r += direcao) {
        if (parar && parar()) {
            if (parouEm)
                *parouEm = r - direcao;
            return -1;
        }
        QString texto = modelo->index(r, coluna).data(Qt::DisplayRole).toString().trimmed();
        if (!diferenciarCaixa)
            texto = MaiusculasAscii(texto);
        if (Contem(texto, procurado))
            return r;
        if (entreLinhas)
            entreLinhas();
    }
    return -1;
}

TfProcura::TfProcura(QAbstractItemView *grade, QWidget *parent)
    : QDialog(parent), grade_(grade)
{
    setObjectName(QStringLiteral("fProcura"));
    setWindowTitle(QStringLiteral("Procura cadeia de caracteres"));
    auto *g = new QGridLayout(this);
    auto *rotulo = new QLabel(QStringLiteral("Procura por:"));
    g->addWidget(rotulo, 0, 0);
    edTexto = new QLineEdit(QStringLiteral(" "));
    edTexto->setObjectName(QStringLiteral("edTexto"));
    rotulo->setBuddy(edTexto);
    edTexto->setAccessibleName(QStringLiteral("Procura por"));
    g->addWidget(edTexto, 0, 1);
    cbCaixa = new QCheckBox(QStringLiteral("Considerar maiúsculas e minúsculas"));
    cbCaixa->setObjectName(QStringLiteral("cbCaixa"));
    g->addWidget(cbCaixa, 1, 1);
    edAtual = new QLineEdit;
    edAtual->setObjectName(QStringLiteral("edAtual"));
    edAtual->setReadOnly(true);
    edAtual->setAccessibleName(QStringLiteral("Conteúdo da linha atual"));
    g->addWidget(edAtual, 2, 0, 1, 2);
    auto *botoes = new QHBoxLayout;
    btAnterior = new QPushButton(QStringLiteral("Anterior"));
    btProximo = new QPushButton(QStringLiteral("Próximo"));
    btParar = new QPushButton(QStringLiteral("Parar"));
    btFechar = new QPushButton(QStringLiteral("Fechar"));
    for (QPushButton *b : {btAnterior, btProximo, btParar, btFechar}) {
        // Only Próximo is the default, so Enter in the text field always searches forward.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    btProximo->setDefault(true);
    g->addLayout(botoes, 3, 0, 1, 2);
    connect(btAnterior, &QPushButton::clicked, this, &TfProcura::Anterior);
    connect(btProximo, &QPushButton::clicked, this, &TfProcura::Proximo);
    connect(btParar, &QPushButton::clicked, this, &TfProcura::Parar);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
    PrepararDialogo(this, btProximo);
    MostrarAtual();
    edTexto->setFocus();
}

int TfProcura::Coluna() const
{
    if (!grade_)
        return 0;
    const QModelIndex i = grade_->currentIndex();
    return i.isValid() ? i.column() : 0;
}

void TfProcura::MostrarAtual()
{
    if (!grade_ || !grade_->model())
        return;
    const QModelIndex i = grade_->currentIndex();
    edAtual->setText(i.isValid() ? i.data(Qt::DisplayRole).toString() : QString());
}

void TfProcura::Proximo() { Procurar(+1); }
void TfProcura::Anterior() { Procurar(-1); }

void TfProcura::Procurar(int direcao)
{
    if (procurando_ || !grade_ || !grade_->model())
        return;
    procurando_ = true;
    pararPedido_ = false;
    // Fechar is hidden for the scan, because processEvents still lets clicks reach the window.
    btFechar->hide();
    QAbstractItemModel *m = grade_->model();
    const int coluna = Coluna();
    const QModelIndex atual = grade_->currentIndex();
    // With no current cell, the start sits just outside the model, so every row from the top or
    // the bottom is a candidate.
    const int inicio = atual.isValid() ? atual.row() : (direcao > 0 ? -1 : m->rowCount());
    int parouEm = -1;
    const int achou = ProcurarLinha(m, coluna, inicio, direcao, edTexto->text(), cbCaixa->isChecked(),
                                    [this] { return pararPedido_; },
                                    [] { QCoreApplication::processEvents(); }, &parouEm);
    // grade_ is a QPointer, so it becomes null if the events processed during the scan destroyed
    // the grid.
    if (grade_) {
        // Not found: the current row stays; stopped: the row reached.
        const int linha = achou >= 0 ? achou : (parouEm >= 0 ? parouEm : -1);
        if (linha >= 0)
            grade_->setCurrentIndex(m->index(linha, coluna));
    }
    btFechar->show();
    procurando_ = false;
    MostrarAtual();
}

void TfProcura::keyPressEvent(QKeyEvent *e)
{
    // Escape is the "Parar" button while a search runs; otherwise it closes
    // the window, as in every dialog.
    if (e->key() == Qt::Key_Escape && procurando_) {
        Parar();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ProcurarNaGrade(QAbstractItemView *grade)
{
    if (!grade || !grade->model())
        return;
    // The dialog lives on the stack, parented to the grid's window, so it is destroyed when exec
    // returns.
    TfProcura janela(grade, grade->window());
    janela.exec();
}
