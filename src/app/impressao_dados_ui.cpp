/*
 * Builds the dialog where the user ticks parts of the open report's print index, then previews
 * those parts' entered data or writes it to a PDF. The constructor opens the report's query views
 * once and builds an ArvoreImpressao from the report's context. It then mirrors each index node as
 * a tree item in the same order, so a node's number is its item's position in itens_, and repaints
 * every check state from the index after each tick. Montar reopens the views for each print, and
 * Imprimir and GravarPdf hand its report to the replaceable visualizar and escolherPdf hooks.
 */
#include "app/impressao_dados_ui.h"

#include "app/acessibilidade.h"
#include "app/carta_representacao.h"
#include "app/principal.h"
#include "app/utilitarios_ui.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "verify/verificacao.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Opens the verification queries of report idPrestacao under the wait window and closes the window
// whether opening worked or not; the result and *erro come from AbrirConsultas.
bool abrirVisoes(int idPrestacao, QString *erro)
{
    MostrarAguardeTexto(QStringLiteral("Abrindo os arquivos"));
    // Each step advances the wait bar by an equal share of 100, e.g. 40 steps give 2.5 each; the
    // max keeps a zero step count from dividing by zero.
    const double passo = 100.0 / std::max(1, DadosTabelas::TotalPassos());
    // processEvents after each step lets the wait window repaint while the queries open on this
    // thread.
    const bool ok = DadosVerificacao().AbrirConsultas(Dados().db(), idPrestacao, erro, [passo] {
        AguardeAvanca(passo);
        QApplication::processEvents();
    });
    FecharAguarde();
    return ok;
}

} // namespace

TrDados::TrDados(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Impressão de dados para conferência de digitação"));
    resize(560, 600);
    arvore_ = new QTreeWidget(this);
    arvore_->setObjectName(QStringLiteral("arvDados"));
    arvore_->setAccessibleName(QStringLiteral("Partes da prestação de contas a imprimir"));
    arvore_->setHeaderHidden(true);
    arvore_->setExpandsOnDoubleClick(false);
    btImprimir_ = new QPushButton(QStringLiteral("Imprimir"), this);
    btPdf_ = new QPushButton(QStringLiteral("Gravar PDF..."), this);
    auto *fechar = new QPushButton(QStringLiteral("Fechar"), this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btImprimir_);
    botoes->addWidget(btPdf_);
    botoes->addWidget(fechar);
    barra_ = new QStatusBar(this);
    barra_->setObjectName(QStringLiteral("barraStatus"));
    barra_->setSizeGripEnabled(false);
    auto *l = new QVBoxLayout(this);
    l->addWidget(arvore_);
    l->addLayout(botoes);
    l->addWidget(barra_);
    connect(btImprimir_, &QPushButton::clicked, this, &TrDados::Imprimir);
    connect(btPdf_, &QPushButton::clicked, this, &TrDados::GravarPdf);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    PrepararDialogo(this, btImprimir_);
    // A double-click on a node's text ticks it too; a click on its box and
    // Space are caught by the filter.
    connect(arvore_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { Marcar(int(itens_.indexOf(item))); });
    // The viewport receives the mouse presses and the tree itself receives the key presses, so
    // both need the filter.
    arvore_->viewport()->installEventFilter(this);
    arvore_->installEventFilter(this);

    // Default hooks; tests replace them before calling Imprimir or GravarPdf, so neither path
    // needs a real preview or file dialog.
    visualizar = [this](TRelatorio &r) {
        TfCartaRepresentacao::Visualizar(this, r, QStringLiteral("Relatório de informações digitadas para conferência"));
    };
    escolherPdf = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Gravar impressão de dados"),
                                            QDir(Programa().UltimoDir).filePath(QStringLiteral("Conferencia.pdf")),
                                            QStringLiteral("Documento PDF (*.pdf)"));
    };

    // The index of the open report: its reference values come from the
    // report's registration rows.
    const int id = Prestacao().PrestacaoAtual;
    // c stays default-constructed when no report is open or the views fail to open, and the index
    // is then built from that empty context.
    ContextoImpressao c;
    if (id >= 0) {
        QString erro;
        if (abrirVisoes(id, &erro))
            c = ContextoDaPrestacao(DadosVerificacao());
    }
    indice_ = std::make_unique<ArvoreImpressao>(c);
    for (const ArvoreImpressao::No &n : indice_->Nos()) {
        // n.pai indexes itens_, so each parent node must come before its children in Nos(); the
        // items are appended in the index's order, which keeps node number and item position
        // equal.
        auto *item = n.pai < 0 ? new QTreeWidgetItem(arvore_) : new QTreeWidgetItem(itens_[n.pai]);
        item->setText(0, n.entrada->codigo + QLatin1Char(' ') + n.entrada->legenda);
        // ItemIsUserCheckable is left out, so the tree never toggles a box by itself and every
        // tick goes through Marcar and the index.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        itens_.append(item);
    }
    // Check states are set only after all items exist, since atualizar walks itens_ and Nos()
    // together.
    atualizar();
    arvore_->collapseAll();
    if (!itens_.isEmpty()) {
        arvore_->setCurrentItem(itens_.first());
        itens_.first()->setExpanded(true);
    }
}

// Copies each node's estado from the index onto its item: 0 unchecked, 1 checked, 2 partly
// checked, with any other value clamped into that range.
void TrDados::atualizar()
{
    static const Qt::CheckState estados[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    const auto &nos = indice_->Nos();
    for (int i = 0; i < nos.size(); ++i)
        itens_[i]->setData(0, Qt::CheckStateRole, estados[std::clamp(nos[i].estado, 0, 2)]);
}

// Out-of-range numbers are ignored, including the -1 that indexOf gives for an item not in itens_.
void TrDados::Marcar(int no)
{
    if (no < 0 || no >= itens_.size())
        return;
    indice_->Marcar(no);
    // Every item is repainted, not just the one ticked, so any other node whose state the index
    // changed shows it too.
    atualizar();
}

// Builds a style option like the one the view paints for the item and asks the style where its
// check indicator lies; the box is grown by 2 pixels on each side so a press just beside it still
// counts.
bool TrDados::naCaixa(QTreeWidgetItem *item, const QPoint &ponto) const
{
    QStyleOptionViewItem op;
    op.initFrom(arvore_->viewport());
    op.widget = arvore_;
    op.rect = arvore_->visualItemRect(item);
    op.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    op.text = item->text(0);
    op.checkState = item->checkState(0);
    const QRect caixa = arvore_->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &op, arvore_);
    return caixa.adjusted(-2, -2, 2, 2).contains(ponto);
}

bool TrDados::eventFilter(QObject *objeto, QEvent *evento)
{
    // Every press on a box is one tick, the second press of a double-click
    // included; elsewhere the tree does what it always does.
    if (objeto == arvore_->viewport()
        && (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick)) {
        const auto *m = static_cast<QMouseEvent *>(evento);
        QTreeWidgetItem *item = arvore_->itemAt(m->position().toPoint());
        // Only a left press on the box itself is taken; other buttons, and presses elsewhere on
        // the row, reach the tree as usual.
        if (m->button() == Qt::LeftButton && item && naCaixa(item, m->position().toPoint())) {
            arvore_->setCurrentItem(item);
            Marcar(int(itens_.indexOf(item)));
            // Consuming the double-click event keeps the tree from emitting itemDoubleClicked, so
            // a double-click on the box ticks once per press instead of once more through the
            // double-click handler.
            return true;
        }
    } else if (objeto == arvore_ && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        // Only a bare Space with a current item ticks; returning true keeps the tree's own key
        // handling from seeing it.
        if (k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier && arvore_->currentItem()) {
            Marcar(int(itens_.indexOf(arvore_->currentItem())));
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

std::unique_ptr<TRelatorio> TrDados::Montar()
{
    const int id = Prestacao().PrestacaoAtual;
    // No open report: returns nothing without a message.
    if (id < 0)
        return nullptr;
    if (indice_->NadaEscolhido()) {
        Informar(this, MensagemNadaEscolhido());
        return nullptr;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString erro;
    std::unique_ptr<TRelatorio> r;
    // The views are reopened before each layout.
    if (abrirVisoes(id, &erro))
        r = RelatorioDados(DadosVerificacao(), ContextoDaPrestacao(DadosVerificacao()), indice_->Escolhidos());
    QApplication::restoreOverrideCursor();
    // erro is filled only by abrirVisoes, so when the views opened but RelatorioDados returned
    // nothing, the warning carries only its fixed text.
    if (!r)
        Avisar(this, QStringLiteral("Não foi possível abrir os dados da prestação de contas.\n") + erro);
    return r;
}

void TrDados::Imprimir()
{
    std::unique_ptr<TRelatorio> r = Montar();
    if (r && visualizar)
        visualizar(*r);
    // The dialog closes after the preview, and also when Montar returned nothing.
    accept();
}

void TrDados::GravarPdf()
{
    std::unique_ptr<TRelatorio> r = Montar();
    if (!r)
        return;
    // An empty name, from a cancelled file dialog or a missing hook, ends here silently and leaves
    // the dialog open.
    const QString arquivo = escolherPdf ? escolherPdf() : QString();
    if (arquivo.isEmpty())
        return;
    QString erro;
    if (!::GravarPdf({r.get()}, arquivo, &erro)) {
        Avisar(this, erro);
        return;
    }
    // Where the file went, here and in the main window after this one closes.
    const QString aviso = QStringLiteral("Impressão gravada em %1").arg(QDir::toNativeSeparators(arquivo));
    barra_->showMessage(aviso);
    // The main window's message lasts 15000 ms, and it is shown only when the parent is a
    // QMainWindow.
    if (auto *principal = qobject_cast<QMainWindow *>(parentWidget()))
        principal->statusBar()->showMessage(aviso, 15000);
}

void RegistrarImpressaoDados(TfMain *janela)
{
    janela->DefinirEfeito(QStringLiteral("ActImprimir"), [janela] {
        // The current screen is saved before the report check, so it is saved even when no report
        // is open and nothing is printed.
        janela->SalvarTelaAtual();
        if (Prestacao().PrestacaoAtual < 0)
            return;
        // The dialog is modal and lives on the stack, so it is destroyed when exec returns.
        TrDados dlg(janela);
        dlg.exec();
    });
}
