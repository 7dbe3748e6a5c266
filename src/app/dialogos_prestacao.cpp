/*
 * Implements three report dialogs: a year picker that creates a report, a list that picks one, and
 * a delete helper that asks first. TdlgNovaPC::CriarPrestacao and
 * TdlgSelecionarPC::SelecionarPrestacao are static entry points. Each builds its dialog on the
 * stack, runs it modally, and goes to the database through Dados() once it closes. In the
 * selection list an administrator may edit Ano and pr in place: each committed cell change goes
 * through AoMudarItem to GravarLinha, which writes that row at once. The flag carregando_ keeps
 * the dialog's own writes to the model out of that path, and DelegadoEdicao remembers the open
 * cell editor so buttons and window closing can commit it or drop it.
 */
#include "app/dialogos_prestacao.h"

#include "app/acessibilidade.h"
#include "app/utilitarios_ui.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The "OK" (default) and "Cancelar" buttons at the bottom right of a dialog.
void BotoesOkCancelar(QVBoxLayout *v, QPushButton *&btOk, QPushButton *&btCancelar)
{
    // The stretch comes first, so both buttons sit at the right edge.
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btOk = new QPushButton(QStringLiteral("OK"));
    btOk->setObjectName(QStringLiteral("btOk"));
    // OK is the default button, so Enter accepts the dialog.
    btOk->setDefault(true);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"));
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    botoes->addWidget(btOk);
    botoes->addWidget(btCancelar);
    v->addLayout(botoes);
}

} // namespace

// ---- TdlgNovaPC ----------------------------------------------------------------

TdlgNovaPC::TdlgNovaPC(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgNovaPC"));
    setWindowTitle(QStringLiteral("ZELPA - Nova Prestação de Contas"));
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    auto *rotuloAno = new QLabel(QStringLiteral("Ano Base da Prestação de Contas :"));
    g->addWidget(rotuloAno, 0, 0);
    edAno = new QSpinBox;
    edAno->setObjectName(QStringLiteral("edAno"));
    rotuloAno->setBuddy(edAno);
    // The spin box takes its accessible name from the label's text, so screen readers announce the
    // same caption.
    edAno->setAccessibleName(LegendaComoNome(rotuloAno->text()));
    // Any year from 2000 to AnoBaseMaximo is allowed. The box starts at the maximum, so a new
    // report defaults to the latest base year allowed.
    edAno->setRange(2000, AnoBaseMaximo());
    edAno->setValue(AnoBaseMaximo());
    g->addWidget(edAno, 0, 1);
    lbExercicio = new QLabel;
    lbExercicio->setObjectName(QStringLiteral("lbExercicio"));
    g->addWidget(lbExercicio, 1, 1);
    v->addLayout(g);
    BotoesOkCancelar(v, btOk, btCancelar);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Each change of the spin box rewrites the exercise label. The explicit call below fills the
    // label for the starting value, because setValue ran before this connection existed.
    connect(edAno, &QSpinBox::valueChanged, this, &TdlgNovaPC::AtualizarExercicio);
    PrepararDialogo(this, btOk);
    AtualizarExercicio();
    edAno->setFocus();
    edAno->selectAll();
}

int TdlgNovaPC::Ano() const
{
    return edAno->value();
}

QString TdlgNovaPC::TextoExercicio() const
{
    // The exercise is the year after the base year: base year 2023 gives "Exercício 2024".
    return QStringLiteral("Exercício ") + QString::number(edAno->value() + 1);
}

void TdlgNovaPC::AtualizarExercicio()
{
    lbExercicio->setText(TextoExercicio());
}

int TdlgNovaPC::CriarPrestacao(QWidget *parent, QWidget *aviso)
{
    // The dialog lives only for this call, and the chosen year is read before it goes out of
    // scope.
    TdlgNovaPC dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return -1;
    const int ano = dlg.Ano();
    // The wait cursor and the optional notice are set up before the blocking creation call. They
    // are undone in reverse order after it, whether the call succeeded or failed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (aviso) {
        aviso->show();
        // repaint draws the notice at once, because the creation call that follows blocks the
        // event loop until it returns.
        aviso->repaint();
    }
    QString erro;
    // The leading :: calls the free function CriarPrestacao, not this static member of the same
    // name. A negative key means failure, and the message placed in erro is appended to the alert.
    const int id = ::CriarPrestacao(Dados().db(), ano, &erro);
    if (aviso)
        aviso->hide();
    QApplication::restoreOverrideCursor();
    if (id < 0) {
        AvisarErro(parent, QStringLiteral("Não foi possível criar a prestação de contas; nada foi gravado.\n")
                               + erro);
        return -1;
    }
    return id;
}

// ---- TdlgSelecionarPC ---------------------------------------------------------

namespace {

// Remembers the editor open in the grid so the dialog's buttons can post or
// cancel it.
class DelegadoEdicao : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &opt,
                          const QModelIndex &index) const override
    {
        // Every editor the base delegate creates is recorded. The QPointer becomes null once the
        // view destroys that editor, so Postar and CancelarEdicao see "no editor" and do nothing.
        QWidget *w = QStyledItemDelegate::createEditor(parent, opt, index);
        editor = w;
        return w;
    }
    // Declared mutable because createEditor is a const override and still has to record the
    // editor.
    mutable QPointer<QWidget> editor;
};

QString Texto(const QVariant &v)
{
    // A null value shows as empty text.
    return v.isNull() ? QString() : v.toString();
}

} // namespace

TdlgSelecionarPC::TdlgSelecionarPC(const QString &titulo, QWidget *parent)
    : QDialog(parent), administrador_(Programa().Administrador())
{
    setObjectName(QStringLiteral("dlgSelecionarPC"));
    setWindowTitle(QStringLiteral("ZELPA - Abrir Prestação de Contas"));
    auto *v = new QVBoxLayout(this);
    lbTitulo = new QLabel(QString::fromUtf8(kTituloAplicacao) + QStringLiteral(" - ") + titulo);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setBold(true);
    lbTitulo->setFont(f);
    v->addWidget(lbTitulo);

    // NumColunas from the Coluna enum gives five columns, and the header captions below follow
    // that same order.
    modelo = new QStandardItemModel(0, NumColunas, this);
    modelo->setHorizontalHeaderLabels({QStringLiteral("Ano"), QStringLiteral("nº"),
                                       QStringLiteral("Nome Empresarial da Entidade"),
                                       QStringLiteral("rc"), QStringLiteral("pr")});
    grade = new QTableView;
    grade->setObjectName(QStringLiteral("grade"));
    grade->setModel(modelo);
    NomearCelulasPelaColuna(grade);
    // The delegate is owned by the grid. delegado_ keeps it under its base type, and Postar casts
    // it back.
    delegado_ = new DelegadoEdicao(grade);
    grade->setItemDelegate(delegado_);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(false);
    // Only administrators get edit triggers; for other users the grid is read-only. Carregar then
    // narrows editing further, to the Ano and pr cells.
    grade->setEditTriggers(administrador_
                               ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
    grade->setMinimumSize(560, 220);
    v->addWidget(grade, 1);

    auto *legenda = new QLabel(QStringLiteral("Legenda:\nrc - Prestação recuperada do ano anterior\n"
                                              "pr  - Prestação Retificadora"));
    legenda->setObjectName(QStringLiteral("lbLegenda"));
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(legenda);
    baixo->addStretch();
    btGravar = new QPushButton(QStringLiteral("Gravar"));
    btGravar->setObjectName(QStringLiteral("btGravar"));
    btCancelarEdicao = new QPushButton(QStringLiteral("Cancelar"));
    btCancelarEdicao->setObjectName(QStringLiteral("btCancelarEdicao"));
    // Gravar and the edit Cancelar are shown only to administrators. With autoDefault off, Enter
    // still goes to OK even when one of them has focus.
    for (QPushButton *b : {btGravar, btCancelarEdicao}) {
        b->setAutoDefault(false);
        b->setVisible(administrador_);
        baixo->addWidget(b);
    }
    v->addLayout(baixo);

    BotoesOkCancelar(v, btOk, btCancelar);

    // OK first commits any open cell editor, so a year being typed is written through itemChanged
    // before the dialog returns.
    connect(btOk, &QPushButton::clicked, this, [this] {
        Postar();
        accept();
    });
    connect(btCancelar, &QPushButton::clicked, this, &TdlgSelecionarPC::reject);
    connect(btGravar, &QPushButton::clicked, this, &TdlgSelecionarPC::Postar);
    connect(btCancelarEdicao, &QPushButton::clicked, this, &TdlgSelecionarPC::CancelarEdicao);
    // For an administrator, a double click on the Ano or pr column opens the cell editor instead
    // of choosing the report. A double click anywhere else, and any double click by other users,
    // accepts the dialog with that row current.
    connect(grade, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (!administrador_ || (i.column() != ColAno && i.column() != ColPr))
            accept();
    });
    connect(modelo, &QStandardItemModel::itemChanged, this, &TdlgSelecionarPC::AoMudarItem);
    grade->setAccessibleName(windowTitle());
    PrepararDialogo(this, btOk);
}

bool TdlgSelecionarPC::Carregar(QString *erro)
{
    // carregando_ stays true while rows are appended, so the itemChanged signals from building the
    // model are ignored by AoMudarItem.
    carregando_ = true;
    modelo->removeRows(0, modelo->rowCount());
    QString e;
    const QList<ItemPrestacao> lista = ListaPrestacoes(Dados().db(), false, &e);
    const bool admin = administrador_;
    for (const ItemPrestacao &p : lista) {
        QList<QStandardItem *> linha;
        auto *ano = new QStandardItem(QString::number(p.Ano));
        // The report key is stored in the Ano item's UserRole. IdDaLinha reads it from there, so
        // the key stays the same even when the Ano text is edited.
        ano->setData(p.IdPrestacao, Qt::UserRole);
        ano->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto *id = new QStandardItem(QString::number(p.IdPrestacao));
        // A restored report beside the one it was written from: the date it
        // was restored tells them apart (the key is in the "nº" column).
        const QString restaurada = p.DataRestauracao.isValid()
            ? QStringLiteral(" (restaurada em %1)").arg(p.DataRestauracao.toString(QStringLiteral("dd/MM/yyyy")))
            : QString();
        // The visible name is cut to 50 characters and the tooltip holds the full name. UserRole
        // keeps the name without the restoration note, and that is the value SelecionarPrestacao
        // copies into the context.
        auto *nome = new QStandardItem(p.NomeEntidade.left(50) + restaurada);
        nome->setToolTip(p.NomeEntidade + restaurada);
        nome->setData(p.NomeEntidade, Qt::UserRole);
        auto *rc = new QStandardItem(Texto(p.Recuperacao));
        // The raw rc value is kept in UserRole so GravarLinha can write Recuperacao back
        // unchanged, nulls included.
        rc->setData(p.Recuperacao, Qt::UserRole);
        auto *pr = new QStandardItem(Texto(p.Retificadora));
        linha << ano << id << nome << rc << pr;
        // Every cell is locked first; then Ano and pr are reopened for administrators only.
        for (QStandardItem *it : linha)
            it->setEditable(false);
        ano->setEditable(admin);
        pr->setEditable(admin);
        modelo->appendRow(linha);
    }
    carregando_ = false;
    // Columns fit their contents, but the name column gets at least 320 pixels.
    grade->resizeColumnsToContents();
    grade->setColumnWidth(ColNome, qMax(grade->columnWidth(ColNome), 320));
    // The first row is made current, so pressing OK without clicking picks the first report.
    if (modelo->rowCount() > 0)
        grade->setCurrentIndex(modelo->index(0, ColAno));
    // erro is written on success too, where it may be empty.
    if (erro)
        *erro = e;
    // An empty list returns false whether or not reading it failed; the caller tells the two cases
    // apart by whether erro is empty.
    return modelo->rowCount() > 0;
}

int TdlgSelecionarPC::Linhas() const
{
    return modelo->rowCount();
}

int TdlgSelecionarPC::IdDaLinha(int linha) const
{
    const QStandardItem *i = modelo->item(linha, ColAno);
    // Returns -1 when there is no Ano item at that row, for example when the row is out of range.
    return i ? i->data(Qt::UserRole).toInt() : -1;
}

int TdlgSelecionarPC::IdAtual() const
{
    const QModelIndex i = grade->currentIndex();
    return i.isValid() ? IdDaLinha(i.row()) : -1;
}

bool TdlgSelecionarPC::GravarLinha(int linha, QString *erro)
{
    const int id = IdDaLinha(linha);
    bool ok = false;
    // A year text that is not a number, such as "abc", gets the range message below. A number
    // outside the range, such as 1999, keeps whatever message AnoBaseValido put in erro.
    const int ano = modelo->item(linha, ColAno)->text().trimmed().toInt(&ok);
    if (!ok || !AnoBaseValido(ano, erro)) {
        if (!ok && erro)
            *erro = QStringLiteral("Ano-base inválido: informe um ano entre 2000 e %1.").arg(AnoBaseMaximo());
        return false;
    }
    const QString prTexto = modelo->item(linha, ColPr)->text().trimmed();
    QVariant pr;
    // Only "0", "1" or blank is accepted. Blank leaves pr a null QVariant, so RETIFICADORA is
    // written as null; anything else, such as "2", is refused.
    if (prTexto == QLatin1String("0") || prTexto == QLatin1String("1"))
        pr = prTexto.toInt();
    else if (!prTexto.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Retificadora inválida: informe 0 (normal) ou 1 (retificadora).");
        return false;
    }
    // The row is matched by its key under OLD_IdPrestacao, and the key itself is never changed.
    // Recuperacao is written back from the value read when the list was loaded, so the rc column
    // stays as it was.
    return Executar(Dados().db(),
                    QStringLiteral("update Prestacoes set ANO = :ANO, RETIFICADORA = :RETIFICADORA, "
                                   "Recuperacao = :Recuperacao where IdPrestacao = :OLD_IdPrestacao"),
                    {{QStringLiteral("ANO"), ano},
                     {QStringLiteral("RETIFICADORA"), pr},
                     {QStringLiteral("Recuperacao"), modelo->item(linha, ColRc)->data(Qt::UserRole)},
                     {QStringLiteral("OLD_IdPrestacao"), id}},
                    erro);
}

void TdlgSelecionarPC::AoMudarItem(QStandardItem *item)
{
    // Ignores the changes that Carregar and the restore below make to the model.
    if (carregando_ || !item)
        return;
    const int linha = item->row();
    const int id = IdDaLinha(linha);
    QString erro;
    if (!GravarLinha(linha, &erro)) {
        Avisar(this, erro);
        // Show what is stored again.
        const auto l = LerLinhas(Dados().db(),
                                 QStringLiteral("SELECT Ano, RETIFICADORA FROM Prestacoes WHERE IdPrestacao = :id"),
                                 {{QStringLiteral("id"), id}});
        // The flag is raised while the stored values are put back, so these setText calls do not
        // start another save.
        carregando_ = true;
        // If the row is no longer stored, the cells keep the refused text.
        if (!l.isEmpty()) {
            modelo->item(linha, ColAno)->setText(QString::number(l.first().value(0).toInt()));
            modelo->item(linha, ColPr)->setText(Texto(l.first().value(1)));
        }
        carregando_ = false;
    }
}

bool TdlgSelecionarPC::Postar()
{
    // delegado_ always holds the DelegadoEdicao the constructor created, which is what this cast
    // relies on.
    auto *d = static_cast<DelegadoEdicao *>(delegado_);
    // Returns false when no cell editor is open, since there is nothing to commit.
    if (!d->editor)
        return false;
    QWidget *ed = d->editor;
    // commitData makes the view write the editor's text into the model, which fires itemChanged
    // and so the save. closeEditor then lets the view remove the editor.
    emit d->commitData(ed);
    emit d->closeEditor(ed, QAbstractItemDelegate::NoHint);
    return true;
}

void TdlgSelecionarPC::CancelarEdicao()
{
    auto *d = static_cast<DelegadoEdicao *>(delegado_);
    // RevertModelCache closes the editor without committing, so the model keeps its previous text.
    if (d->editor)
        emit d->closeEditor(d->editor, QAbstractItemDelegate::RevertModelCache);
}

void TdlgSelecionarPC::reject()
{
    // cancelado_ is the only sign that the user cancelled, because closing the window also ends
    // the dialog through accept.
    cancelado_ = true;
    CancelarEdicao();
    QDialog::reject();
}

void TdlgSelecionarPC::closeEvent(QCloseEvent *e)
{
    // Closing through the window frame takes the highlighted report, as OK.
    e->ignore();
    // Not calling the base closeEvent keeps QDialog from rejecting. The edit is committed and
    // accept ends exec with cancelado_ still false.
    Postar();
    accept();
}

int TdlgSelecionarPC::SelecionarPrestacao(QWidget *parent, const QString &titulo)
{
    TdlgSelecionarPC dlg(titulo, parent);
    QString erro;
    // A load failure shows its error; an empty list with no error shows the "no reports" notice
    // instead.
    if (!dlg.Carregar(&erro)) {
        if (!erro.isEmpty())
            AvisarErro(parent, erro);
        else
            Informar(parent, QString::fromUtf8(kNenhumaPrestacao));
        return -1;
    }
    // exec's result is not used: Cancelado alone tells whether the user backed out.
    dlg.exec();
    if (dlg.Cancelado())
        return -1;
    const int id = dlg.IdAtual();
    if (id < 0)
        return -1;
    // The report context changes only from this point, once a real key was chosen.
    ContextoPrestacao &p = Prestacao();
    const int linha = dlg.grade->currentIndex().row();
    p.PrestacaoAtual = id;
    // The year comes from the cell text, which an administrator may have just edited and saved, or
    // seen restored after a refusal.
    p.AnoPrestacao = dlg.modelo->item(linha, ColAno)->text().toInt();
    p.NomeEntidadePrestacao = dlg.modelo->item(linha, ColNome)->data(Qt::UserRole).toString();
    return id;
}

bool ConfirmarExcluirPrestacao(QWidget *parent, int idPrestacao)
{
    // A negative key means no report is chosen, so nothing is asked.
    if (idPrestacao < 0)
        return false;
    ResumoPrestacao r;
    QString erro;
    // The summary supplies the year and the entity name for the confirmation question.
    if (!Dados().qPrestacoesView(idPrestacao, r, &erro)) {
        Avisar(parent, erro.isEmpty() ? QStringLiteral("Prestação não encontrada.") : erro);
        return false;
    }
    if (!Confirmar(PerguntaExclusao(r.Ano, r.NomeEntidade)))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Deletion runs under a wait cursor, and the cursor is restored before any failure message is
    // shown.
    const bool ok = ExcluirPrestacao(Dados().db(), idPrestacao, &erro);
    QApplication::restoreOverrideCursor();
    if (!ok)
        AvisarErro(parent, QStringLiteral("A exclusão falhou; nada foi excluído.\n") + erro);
    return ok;
}
