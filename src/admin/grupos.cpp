/*
 * Manages institution profiles (groups) and the chart-of-accounts entries each profile holds, for
 * the year chosen in the combo. Choosing a profile runs MostrarPerfil, which loads the profile's
 * items into two grids showing the same list and loads the plan for that year and profile. The
 * arrow buttons then move accounts in or out of the profile. perfilAtual_ and contaAtual_ are the
 * keys each reload uses to reselect the same row; an empty one means a new profile or account is
 * being typed. carregando_ mutes grid and combo signals while the code refills them. Cells typed
 * in the grids are copied to the fields and written through GravarPerfil or GravarConta.
 */
#include "admin/grupos.h"

#include "app/acessibilidade.h"

#include "app/procura.h"
#include "app/utilitarios_ui.h"
#include "store/dados.h"
#include "text/texto.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a read-only, single-row-selection grid with a right-click menu for the word search. The
// menu is built on each request and run modally.
QTableWidget *novaGrade(const QStringList &titulos)
{
    auto *g = new QTableWidget(0, int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(g, &QWidget::customContextMenuRequested, g, [g](const QPoint &p) {
        QMenu m;
        m.addAction(QStringLiteral("Procurar palavra"), g, [g] { ProcurarNaGrade(g); });
        m.exec(g->viewport()->mapToGlobal(p));
    });
    return g;
}

// Sets the row count, then fills each row from the callback's strings in column order. Columns
// past the returned list are not touched.
void preencher(QTableWidget *g, int linhas, const std::function<QStringList(int)> &linha)
{
    g->setRowCount(linhas);
    for (int i = 0; i < linhas; ++i) {
        const QStringList l = linha(i);
        for (int c = 0; c < l.size(); ++c)
            g->setItem(i, c, new QTableWidgetItem(l[c]));
    }
}

// In-cell editors as long as the fields below the grid allow.
class DelegadoLargura : public QStyledItemDelegate
{
public:
    DelegadoLargura(QList<int> larguras, QObject *pai) : QStyledItemDelegate(pai), larguras_(std::move(larguras)) {}
    // The editor's length limit comes from the list by column index. A column past the list, or a
    // limit of 0, leaves no limit. In the plan grid, for example, column 1 takes edNomeConta's 60.
    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(pai, o, i);
        if (auto *e = qobject_cast<QLineEdit *>(w); e && larguras_.value(i.column()) > 0)
            e->setMaxLength(larguras_.value(i.column()));
        return w;
    }

private:
    QList<int> larguras_;
};

} // namespace

TfGrupos::TfGrupos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfGrupos"));
    setWindowTitle(QStringLiteral("Perfis de Instituições"));
    resize(761, 532);

    cbAno = new QComboBox;
    edCodigo = new QLineEdit;
    edCodigo->setMaxLength(12);
    edDescricao = new QLineEdit;
    edDescricao->setMaxLength(120);
    btNovoPerfil = new QPushButton(QStringLiteral("Novo perfil"));
    btGravarPerfil = new QPushButton(QStringLiteral("Gravar perfil"));
    btExcluirPerfil = new QPushButton(QStringLiteral("Excluir perfil"));
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Código:")));
    topo->addWidget(edCodigo);
    topo->addWidget(new QLabel(QStringLiteral("Descrição:")));
    topo->addWidget(edDescricao, 1);
    topo->addWidget(btNovoPerfil);
    topo->addWidget(btGravarPerfil);
    topo->addWidget(btExcluirPerfil);
    topo->addWidget(new QLabel(QStringLiteral("Plano de contas:")));
    topo->addWidget(cbAno);

    // Page "Grupos"
    gradePerfis = novaGrade({QStringLiteral("Código"), QStringLiteral("Descricao")});
    gradeItens = novaGrade({QStringLiteral("Seqüência"), QStringLiteral("Conta"), QStringLiteral("idConta"),
                            QStringLiteral("IdItem")});
    gradePerfis->setAccessibleName(QStringLiteral("Perfis"));
    auto *pGrupos = new QWidget;
    auto *lg = new QHBoxLayout(pGrupos);
    lg->addWidget(gradePerfis, 1);
    auto *direita = new QVBoxLayout;
    direita->addWidget(new QLabel(QStringLiteral("Contém as Contas")));
    direita->addWidget(gradeItens, 1);
    lg->addLayout(direita, 2);

    // Page "Contas"
    lbTituloPerfil = new QLabel;
    QFont negrito = lbTituloPerfil->font();
    negrito.setBold(true);
    lbTituloPerfil->setFont(negrito);
    gradeItens2 = novaGrade({QStringLiteral("Seqüência"), QStringLiteral("Conta"), QStringLiteral("idConta"),
                             QStringLiteral("IdItem")});
    gradePlano = novaGrade({QStringLiteral("Seqüência"), QStringLiteral("Conta"), QStringLiteral("id  Conta")});
    btAdicionar = new QPushButton(QStringLiteral("<"));
    btAdicionar->setToolTip(QStringLiteral("Incluir a conta no perfil"));
    btRemover = new QPushButton(QStringLiteral(">"));
    btRemover->setToolTip(QStringLiteral("Retirar a conta do perfil"));
    btAnterior = new QPushButton(QStringLiteral("˄"));
    btAnterior->setToolTip(QStringLiteral("Conta anterior"));
    btProximo = new QPushButton(QStringLiteral("˅"));
    btProximo->setToolTip(QStringLiteral("Próxima conta"));
    auto *meio = new QVBoxLayout;
    meio->addStretch();
    for (QPushButton *b : {btAdicionar, btRemover, btAnterior, btProximo}) {
        b->setAccessibleName(b->toolTip());   // the arrow says nothing read aloud
        b->setFixedWidth(36);
        meio->addWidget(b);
    }
    meio->addStretch();
    edIdConta = new QLineEdit;
    edIdConta->setMaxLength(12);
    edSequencia = new QLineEdit;
    edSequencia->setMaxLength(20);
    edNivel = new QSpinBox;
    // Shows the account's Multiplicador, limited to 0 through 5.
    edNivel->setRange(0, 5);
    edIdContaIgual = new QLineEdit;
    edIdContaIgual->setMaxLength(30);
    edNomeConta = new QLineEdit;
    edNomeConta->setMaxLength(60);
    btNovaConta = new QPushButton(QStringLiteral("Nova conta"));
    btGravarConta = new QPushButton(QStringLiteral("Gravar conta"));
    btExcluirConta = new QPushButton(QStringLiteral("Excluir conta"));
    btAtualizar = new QPushButton(QStringLiteral("Atualizar"));
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("id  Conta"), edIdConta);
    campos->addRow(QStringLiteral("Seqüência"), edSequencia);
    campos->addRow(QStringLiteral("Nível"), edNivel);
    campos->addRow(QStringLiteral("id Conta igual"), edIdContaIgual);
    campos->addRow(QStringLiteral("Descrição da conta"), edNomeConta);
    auto *navPlano = new QHBoxLayout;
    for (QPushButton *b : {btNovaConta, btGravarConta, btExcluirConta, btAtualizar})
        navPlano->addWidget(b);
    auto *pContas = new QWidget;
    auto *lc = new QVBoxLayout(pContas);
    lc->addWidget(lbTituloPerfil);
    auto *grades = new QHBoxLayout;
    auto *esq = new QVBoxLayout;
    esq->addWidget(new QLabel(QStringLiteral("Contém as Contas")));
    esq->addWidget(gradeItens2, 1);
    auto *dir = new QVBoxLayout;
    dir->addWidget(new QLabel(QStringLiteral("Contas disponíveis")));
    dir->addWidget(gradePlano, 1);
    dir->addLayout(campos);
    dir->addLayout(navPlano);
    grades->addLayout(esq, 1);
    grades->addLayout(meio);
    grades->addLayout(dir, 1);
    lc->addLayout(grades, 1);

    paginas = new QTabWidget;
    paginas->addTab(pGrupos, QStringLiteral("Grupos"));
    paginas->addTab(pContas, QStringLiteral("Contas"));
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(paginas, 1);

    connect(gradePerfis, &QTableWidget::currentCellChanged, this, [this](int linha) {
        // Ignored during refills, since loading already selects and shows the row it wants.
        if (!carregando_)
            MostrarPerfil(linha);
    });
    connect(gradePlano, &QTableWidget::currentCellChanged, this, [this](int linha) {
        if (!carregando_)
            MostrarConta(linha);
    });
    // The profiles and the plan are also edited in their grids: a typed cell
    // goes to its field below and is written through the same rules. The
    // write waits for the grid to finish with the cell, since it refills it.
    for (QTableWidget *g : {gradePerfis, gradePlano})
        g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    // Limits follow the grid column order: code and description for profiles; sequence, name and
    // id for the plan.
    gradePerfis->setItemDelegate(new DelegadoLargura({edCodigo->maxLength(), edDescricao->maxLength()}, this));
    gradePlano->setItemDelegate(new DelegadoLargura({edSequencia->maxLength(), edNomeConta->maxLength(),
                                                     edIdConta->maxLength()}, this));
    connect(gradePerfis, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Only an edit in the current row is taken, since the fields below show that row alone; a
        // change in any other row is ignored.
        if (carregando_ || item->row() != gradePerfis->currentRow())
            return;
        (item->column() == 0 ? edCodigo : edDescricao)->setText(item->text());
        QMetaObject::invokeMethod(this, &TfGrupos::GravarPerfil, Qt::QueuedConnection);
    });
    connect(gradePlano, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (carregando_ || item->row() != gradePlano->currentRow())
            return;
        // The index is the grid column: 0 sequence, 1 name, 2 id, matching the plan grid's
        // headers.
        QLineEdit *const campos[] = {edSequencia, edNomeConta, edIdConta};
        campos[item->column()]->setText(item->text());
        QMetaObject::invokeMethod(this, &TfGrupos::GravarConta, Qt::QueuedConnection);
    });
    // A new year reloads the profile's items and the plan; the empty key falls back to the plan's
    // first row.
    connect(cbAno, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_) {
            CarregarItens();
            CarregarPlano(QString());
        }
    });
    connect(btNovoPerfil, &QPushButton::clicked, this, &TfGrupos::NovoPerfil);
    connect(btGravarPerfil, &QPushButton::clicked, this, &TfGrupos::GravarPerfil);
    connect(btExcluirPerfil, &QPushButton::clicked, this, &TfGrupos::ExcluirPerfil);
    connect(btAdicionar, &QPushButton::clicked, this, &TfGrupos::AdicionarConta);
    connect(btRemover, &QPushButton::clicked, this, &TfGrupos::RemoverConta);
    connect(btAnterior, &QPushButton::clicked, this, [this] { MoverPlano(-1); });
    connect(btProximo, &QPushButton::clicked, this, [this] { MoverPlano(1); });
    connect(btNovaConta, &QPushButton::clicked, this, &TfGrupos::NovaConta);
    connect(btGravarConta, &QPushButton::clicked, this, &TfGrupos::GravarConta);
    connect(btExcluirConta, &QPushButton::clicked, this, &TfGrupos::ExcluirConta);
    // Reloads the plan and keeps the current account selected when it is still there.
    connect(btAtualizar, &QPushButton::clicked, this, [this] { CarregarPlano(contaAtual_); });

    // Enter saves what is being typed: the account in its fields, else the profile.
    PrepararDialogo(this, btGravarPerfil);
    // The default button follows focus. Account fields make "Gravar conta" the default, and
    // profile fields make "Gravar perfil" the default. Focus anywhere else leaves it as it was.
    // isAncestorOf covers the spin box's inner editor.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *agora) {
        if (!agora || agora->window() != this)
            return;
        const bool conta = agora == edIdConta || agora == edSequencia || agora == edIdContaIgual
                           || agora == edNomeConta || edNivel->isAncestorOf(agora) || agora == edNivel;
        const bool perfil = agora == edCodigo || agora == edDescricao;
        if (conta)
            btGravarConta->setDefault(true);
        else if (perfil)
            btGravarPerfil->setDefault(true);
    });

    // Filling and choosing the year under the flag keeps the combo's signal from loading anything
    // before Recarregar.
    carregando_ = true;
    for (int ano : AnosDoPlano(Dados().db()))
        cbAno->addItem(QString::number(ano), ano);
    const int prestacao = Prestacao().AnoPrestacao;
    // The year is picked from the plan for the current prestação year when that is positive and
    // listed; otherwise the combo falls back to its last year.
    const int i = cbAno->findData(prestacao > 0 ? AnoPlanoContas(prestacao) : -1);
    cbAno->setCurrentIndex(i >= 0 ? i : cbAno->count() - 1);
    carregando_ = false;
    Recarregar();
}

void TfGrupos::Avisar(const QString &texto)
{
    ::Avisar(this, texto, TipoMensagem::Atencao, windowTitle());
}

QString TfGrupos::PerfilAtual() const
{
    return perfilAtual_;
}

int TfGrupos::AnoAtual() const
{
    // 0 when the combo is empty, since an invalid QVariant converts to 0.
    return cbAno->currentData().toInt();
}

void TfGrupos::Recarregar()
{
    // Kept before the reload so the same profile is selected again by IdGrupo; otherwise the first
    // profile, or none.
    const QString manter = perfilAtual_;
    QString erro;
    perfis_ = ListarPerfis(Dados().db(), &erro);
    if (!erro.isEmpty())
        Avisar(erro);
    carregando_ = true;
    preencher(gradePerfis, int(perfis_.size()), [this](int i) { return QStringList{perfis_[i].IdGrupo, perfis_[i].Descricao}; });
    int escolhido = perfis_.isEmpty() ? -1 : 0;
    for (int i = 0; i < perfis_.size(); ++i)
        if (perfis_[i].IdGrupo == manter)
            escolhido = i;
    gradePerfis->setCurrentCell(escolhido, 0);
    carregando_ = false;
    // Called directly because the selection signal was muted during the refill.
    MostrarPerfil(escolhido);
}

void TfGrupos::MostrarPerfil(int linha)
{
    // A row outside the list shows an empty profile, which also clears perfilAtual_.
    const Perfil p = linha >= 0 && linha < perfis_.size() ? perfis_[linha] : Perfil();
    perfilAtual_ = p.IdGrupo;
    edCodigo->setText(p.IdGrupo);
    edDescricao->setText(p.Descricao);
    // The Contas page title falls back to the code when the description is empty.
    lbTituloPerfil->setText(p.Descricao.isEmpty() ? p.IdGrupo : p.Descricao);
    CarregarItens();
    // The plan query takes perfilAtual_, so a new profile also needs a new plan; the current
    // account stays selected if present.
    CarregarPlano(contaAtual_);
}

void TfGrupos::CarregarItens()
{
    QString erro;
    // With no profile the item grids are emptied without a query.
    itens_ = perfilAtual_.isEmpty() ? QList<ItemPerfil>() : ContasDoPerfil(Dados().db(), perfilAtual_, AnoAtual(), &erro);
    if (!erro.isEmpty())
        Avisar(erro);
    // Both grids get the same list, so row i in either is itens_[i]; RemoverConta relies on this.
    for (QTableWidget *g : {gradeItens, gradeItens2})
        preencher(g, int(itens_.size()), [this](int i) {
            const ItemPerfil &t = itens_[i];
            return QStringList{t.Sequencia, t.NomeConta, t.IdConta, QString::number(t.IdItem)};
        });
}

void TfGrupos::CarregarPlano(const QString &manterConta)
{
    QString erro;
    plano_ = ContasDoPlano(Dados().db(), AnoAtual(), perfilAtual_, &erro);
    if (!erro.isEmpty())
        Avisar(erro);
    carregando_ = true;
    preencher(gradePlano, int(plano_.size()), [this](int i) {
        return QStringList{plano_[i].Sequencia, plano_[i].NomeConta, plano_[i].IdConta};
    });
    // The row with IdConta equal to manterConta is chosen; otherwise the first row, or none for an
    // empty plan.
    int escolhida = plano_.isEmpty() ? -1 : 0;
    for (int i = 0; i < plano_.size(); ++i)
        if (plano_[i].IdConta == manterConta)
            escolhida = i;
    gradePlano->setCurrentCell(escolhida, 0);
    carregando_ = false;
    MostrarConta(escolhida);
}

void TfGrupos::MostrarConta(int linha)
{
    const ContaPlano c = linha >= 0 && linha < plano_.size() ? plano_[linha] : ContaPlano();
    contaAtual_ = c.IdConta;
    edIdConta->setText(c.IdConta);
    edSequencia->setText(c.Sequencia);
    // Nível shows the Multiplicador field.
    edNivel->setValue(c.Multiplicador);
    edIdContaIgual->setText(c.IdContaIgual);
    edNomeConta->setText(c.NomeConta);
    // The profile's grids follow the plan when the profile holds the account.
    for (int i = 0; i < itens_.size(); ++i)
        if (itens_[i].IdConta == c.IdConta) {
            gradeItens->setCurrentCell(i, 0);
            gradeItens2->setCurrentCell(i, 0);
        }
}

bool TfGrupos::NovoPerfil()
{
    // An empty key makes the next GravarPerfil create instead of alter; the items load empty for
    // it.
    perfilAtual_.clear();
    edCodigo->clear();
    edDescricao->clear();
    gradePerfis->clearSelection();
    CarregarItens();
    edCodigo->setFocus();
    return true;
}

bool TfGrupos::GravarPerfil()
{
    // The code is trimmed. Comentario is carried over from the stored profile with the current
    // key, so an edit keeps it; a new profile gets an empty one.
    const Perfil p{edCodigo->text().trimmed(), edDescricao->text(),
                   perfilAtual_.isEmpty() ? QByteArray() : [this] {
                       for (const Perfil &q : std::as_const(perfis_))
                           if (q.IdGrupo == perfilAtual_)
                               return q.Comentario;
                       return QByteArray();
                   }()};
    QString erro;
    // Altering goes by the old key in perfilAtual_, so the code itself can be renamed.
    const bool ok = perfilAtual_.isEmpty() ? CriarPerfil(Dados().db(), p, &erro)
                                           : AlterarPerfil(Dados().db(), perfilAtual_, p, &erro);
    if (!ok) {
        Avisar(erro);
        return false;
    }
    // The new code becomes the key, so Recarregar reselects the profile even after a rename.
    perfilAtual_ = p.IdGrupo;
    Recarregar();
    return true;
}

bool TfGrupos::ExcluirPerfil()
{
    // With no profile selected nothing is deleted and false is returned.
    if (perfilAtual_.isEmpty())
        return false;
    QString erro;
    if (!::ExcluirPerfil(Dados().db(), perfilAtual_, &erro)) {
        Avisar(erro);
        return false;
    }
    // With the key cleared, Recarregar falls back to the first profile.
    perfilAtual_.clear();
    Recarregar();
    return true;
}

bool TfGrupos::AdicionarConta()
{
    const int linha = gradePlano->currentRow();
    // Needs a stored profile and a current plan row.
    if (perfilAtual_.isEmpty() || linha < 0 || linha >= plano_.size())
        return false;
    bool adicionada = false;
    QString erro;
    if (!AdicionarContaPerfil(Dados().db(), perfilAtual_, AnoAtual(), plano_[linha].IdConta, &adicionada, &erro)) {
        Avisar(erro);
        return false;
    }
    // When the call reports nothing added, the grids are left as they are.
    if (!adicionada)
        return false;
    // Copied before the reload, which replaces plano_.
    const QString conta = plano_[linha].IdConta;
    CarregarItens();
    CarregarPlano(conta);
    // After the reload the cursor moves to the next account, so repeated clicks add consecutive
    // accounts.
    MoverPlano(1);
    return true;
}

bool TfGrupos::RemoverConta()
{
    // Uses the item grid on the visible page; both grids list the same rows.
    QTableWidget *g = paginas->currentIndex() == 0 ? gradeItens : gradeItens2;
    const int linha = g->currentRow();
    if (itens_.isEmpty() || linha < 0 || linha >= itens_.size())
        return false;
    QString erro;
    if (!RemoverContaPerfil(Dados().db(), itens_[linha].IdItem, &erro)) {
        Avisar(erro);
        return false;
    }
    CarregarItens();
    // The plan depends on the profile, so it reloads too, keeping the current account.
    CarregarPlano(contaAtual_);
    return true;
}

void TfGrupos::MoverPlano(int passo)
{
    // The step stops at the ends: +1 on the last row stays there, and -1 on the first row stays on
    // row 0.
    const int alvo = std::clamp(gradePlano->currentRow() + passo, 0, int(plano_.size()) - 1);
    if (alvo >= 0)
        gradePlano->setCurrentCell(alvo, 0);
}

bool TfGrupos::NovaConta()
{
    // An empty key makes the next GravarConta insert; Nível starts at 4.
    contaAtual_.clear();
    gradePlano->clearSelection();
    for (QLineEdit *e : {edIdConta, edSequencia, edIdContaIgual, edNomeConta})
        e->clear();
    edNivel->setValue(4);
    edIdConta->setFocus();
    return true;
}

bool TfGrupos::GravarConta()
{
    // The account belongs to the year in the combo, and its id is trimmed.
    const ContaPlano c{AnoAtual(), edIdConta->text().trimmed(), edNomeConta->text(), edNivel->value(),
                       edIdContaIgual->text(), edSequencia->text(), false};
    QString erro;
    // Altering goes by the old key in contaAtual_, so the account id can change.
    const bool ok = contaAtual_.isEmpty() ? InserirContaPlano(Dados().db(), c, &erro)
                                          : AlterarContaPlano(Dados().db(), AnoAtual(), contaAtual_, c, &erro);
    if (!ok) {
        Avisar(erro);
        return false;
    }
    // Items reload as well, since they show account names and ids; the plan then selects the saved
    // id.
    CarregarItens();
    CarregarPlano(c.IdConta);
    return true;
}

bool TfGrupos::ExcluirConta()
{
    const int linha = gradePlano->currentRow();
    if (linha < 0 || linha >= plano_.size())
        return false;
    // Asks with the account's name before deleting.
    if (!Confirmar(QStringLiteral("Deseja excluir a conta ") + plano_[linha].NomeConta + QStringLiteral("?")))
        return false;
    QString erro;
    if (!ExcluirContaPlano(Dados().db(), AnoAtual(), plano_[linha].IdConta, &erro)) {
        Avisar(erro);
        return false;
    }
    // After deletion the account that followed is selected, or the first row when the last one was
    // deleted.
    const QString proxima = linha + 1 < plano_.size() ? plano_[linha + 1].IdConta : QString();
    CarregarItens();
    CarregarPlano(proxima);
    return true;
}

// Modal; the window lives only for the exec call.
void MostrarGrupos(QWidget *parent)
{
    TfGrupos janela(parent);
    janela.exec();
}
