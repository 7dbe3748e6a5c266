/*
 * Base widget of a data section: a header strip with a title and buttons for notes, save, cancel
 * and help sits above a vertically scrolling body, which subclasses fill through LayoutCorpo.
 * Subclasses register their table caches with DefinirMainDataSource and AdicionarConjunto, and
 * conjuntos_ then drives opening, change checks, saving, reloading and discarding. The
 * alteracoesMudaram signal of each cache reaches AtualizarBotoes, which enables Gravar and
 * Cancelar only while a cache holds edits. A save that meets rows changed by another program asks
 * whether to reload them, keep what was typed and save again, or cancel. GravarAntesDeSair repeats
 * saving until it succeeds, the edits are discarded or the user stays.
 */
#include "app/secao.h"

#include "app/acessibilidade.h"
#include "app/campos.h"
#include "app/grade.h"
#include "app/layout_fluxo.h"
#include "app/observacoes.h"
#include "app/utilitarios_ui.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *botaoCabecalho(QWidget *pai, const QString &nome, const QString &dica, QStyle::StandardPixmap icone)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAccessibleName(dica);
    b->setIcon(IconePadrao(pai->style(), icone));
    b->setAutoRaise(true);
    b->setFixedSize(22, 22);
    b->setIconSize(QSize(16, 16));
    return b;
}

} // namespace

TCustomZelpaChildForm::TCustomZelpaChildForm(QWidget *parent) : QWidget(parent)
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // 24 pixels high; a title longer than the width wraps and the strip grows.
    Panel1->setMinimumHeight(24);
    Panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(pal);
    auto *cab = new QHBoxLayout(Panel1);
    cab->setContentsMargins(4, 1, 2, 1);
    cab->setSpacing(2);

    lbHelpJumpId = new QLabel(Panel1);
    lbHelpJumpId->setObjectName(QStringLiteral("lbHelpJumpId"));
    lbHelpJumpId->setVisible(false);
    cab->addWidget(lbHelpJumpId);

    lbCaption = new RotuloFluxo(QString(), Panel1);
    lbCaption->setObjectName(QStringLiteral("lbCaption"));
    QFont f = lbCaption->font();
    f.setBold(true);
    f.setPixelSize(15);
    lbCaption->setFont(f);
    lbCaption->setWordWrap(true);
    cab->addWidget(lbCaption, 1);

    btObs = botaoCabecalho(Panel1, QStringLiteral("btObs"), QStringLiteral("Observações"),
                           QStyle::SP_FileDialogInfoView);
    btGravar = botaoCabecalho(Panel1, QStringLiteral("btGravar"), QStringLiteral("Gravar as informações desta tela"),
                              QStyle::SP_DialogSaveButton);
    btCancelar = botaoCabecalho(Panel1, QStringLiteral("btCancelar"),
                                QStringLiteral("Descartar as alterações desta tela"), QStyle::SP_DialogCancelButton);
    btAjuda = botaoCabecalho(Panel1, QStringLiteral("btAjuda"),
                             QStringLiteral("Maiores informações de preenchimento para esta tela"),
                             QStyle::SP_DialogHelpButton);
    for (QToolButton *b : {btObs, btGravar, btCancelar, btAjuda})
        cab->addWidget(b);
    btGravar->setEnabled(false);
    btCancelar->setEnabled(false);
    btAjuda->setVisible(false);
    // Before the notes are read, only the administrator sees this button; aplicarModoAdministrador
    // and RecarregarObservacoes later show it also when a note exists.
    btObs->setVisible(Programa().Administrador());
    raiz->addWidget(Panel1);

    auto *rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("rolagemCorpo"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    // Forms wrap their fields to the width: they scroll only vertically.
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolls only as far as its fields need at the width they have.
    corpo_ = new PainelFluxo(rolagem);
    corpo_->setObjectName(QStringLiteral("corpo"));
    auto *lc = new QVBoxLayout(corpo_);
    lc->setContentsMargins(8, 8, 8, 8);
    rolagem->setWidget(corpo_);
    raiz->addWidget(rolagem, 1);

    connect(btGravar, &QToolButton::clicked, this, &TCustomZelpaChildForm::Gravar);
    connect(btCancelar, &QToolButton::clicked, this, &TCustomZelpaChildForm::Cancelar);
    connect(btObs, &QToolButton::clicked, this, &TCustomZelpaChildForm::btObsClick);
}

void TCustomZelpaChildForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // These passes run on every show, so they cover the fields that subclasses added after
    // construction; UniqueConnection keeps a second show from connecting a grid twice.
    setAccessibleName(Titulo());
    QuebrarRotulosLongos(corpo_);
    NomearSemNome(this);
    OrdenarTabulacao(this);
    // A list grid writes what is pasted or deleted at once, outside the save.
    for (GradeEditavel *g : findChildren<GradeEditavel *>())
        connect(g, &GradeEditavel::registrosGravados, this, &TCustomZelpaChildForm::dadosGravados,
                Qt::UniqueConnection);
}

TCustomZelpaChildForm::~TCustomZelpaChildForm()
{
    // Clears the global current section so it never points at a destroyed one.
    if (SecaoAtual() == this)
        SecaoAtual() = nullptr;
}

QVBoxLayout *TCustomZelpaChildForm::LayoutCorpo() const
{
    // The cast relies on the QVBoxLayout that the constructor set on corpo_.
    return static_cast<QVBoxLayout *>(corpo_->layout());
}

QString TCustomZelpaChildForm::Titulo() const
{
    return lbCaption->text();
}

void TCustomZelpaChildForm::DefinirTitulo(const QString &titulo)
{
    lbCaption->setText(titulo);
    // The area of the fields takes the focus (to scroll by keys): it is
    // spoken as the section.
    if (auto *rolagem = findChild<QScrollArea *>(QStringLiteral("rolagemCorpo")))
        rolagem->setAccessibleName(LegendaComoNome(titulo));
}

QString TCustomZelpaChildForm::ChaveObservacoes() const
{
    return ChaveObservacao(Titulo());
}

void TCustomZelpaChildForm::DefinirMainDataSource(TabelaCache *tabela)
{
    principal_ = tabela;
    // The main table moves to the front of conjuntos_ without a duplicate, so it is written and
    // reloaded before the others.
    conjuntos_.removeAll(tabela);
    conjuntos_.prepend(tabela);
    connect(tabela, &TabelaCache::alteracoesMudaram, this, &TCustomZelpaChildForm::AtualizarBotoes);
}

void TCustomZelpaChildForm::AdicionarConjunto(TabelaCache *tabela)
{
    // A table added again is ignored, which also avoids a second signal connection.
    if (conjuntos_.contains(tabela))
        return;
    conjuntos_.append(tabela);
    connect(tabela, &TabelaCache::alteracoesMudaram, this, &TCustomZelpaChildForm::AtualizarBotoes);
}

bool TCustomZelpaChildForm::AbrirConjunto(TabelaCache *tabela, int idPrestacao, bool anexarSeVazia)
{
    if (!tabela)
        return false;
    QString erro;
    if (!tabela->Abrir(Dados().db(), idPrestacao, &erro))
        return false;
    // An empty table gets one appended row when asked to.
    if (anexarSeVazia && tabela->Linhas() == 0)
        tabela->Anexar();
    return true;
}

// --- the five operations ----------------------------------------------------------

bool TCustomZelpaChildForm::HaAlteracoes()
{
    // Without a main table the section reports no changes, whatever other caches hold.
    if (!principal_)
        return false;
    for (TabelaCache *t : std::as_const(conjuntos_))
        if (t->HaAlteracoes())
            return true;
    return false;
}

void TCustomZelpaChildForm::AbrirDados(int idPrestacao)
{
    lbHelpJumpId->setText(Tela().AjudaAtual);
    aplicarModoAdministrador();
    // Only a single-row table gets its row in memory; a list opens as it is
    // (an empty list shows no row).
    if (principal_)
        AbrirConjunto(principal_, idPrestacao,
                      !principal_->SomenteLeitura() && principal_->Definicao().tipo == TipoTabela::LinhaUnica);
    Prestacao().PrestacaoAtual = idPrestacao;
    RecarregarObservacoes();
    AtualizarBotoes();
    // A note opens by itself only when its Mostrar flag is 1.
    if (TemObservacao() && mostrarObservacao_ == 1)
        mostrarJanelaObservacoes();
}

void TCustomZelpaChildForm::GravarDados()
{
    // Clearing the error first keeps an earlier failure from lingering after a save that has
    // nothing pending.
    ultimoErro_.clear();
    QList<TabelaCache *> pendentes;
    for (TabelaCache *t : std::as_const(conjuntos_))
        if (t->Aberta() && t->HaAlteracoes())
            pendentes << t;
    // With nothing pending there is no transaction and no dadosGravados signal.
    if (pendentes.isEmpty())
        return;
    if (GravarEmTransacao(pendentes))
        Q_EMIT dadosGravados();
}

bool TCustomZelpaChildForm::GravarEmTransacao(const QList<TabelaCache *> &pendentes,
                                              const std::function<bool(QString *)> &antes)
{
    // One transaction for the whole section: either everything typed is
    // stored or nothing is, and the cache keeps it for another try.
    ultimoErro_.clear();
    alteracaoExterna_ = false;
    QString erro;
    const bool ok = EmTransacao(
        Dados().db(),
        [&](QString *e) {
            // antes runs inside the transaction before any table, and its failure aborts
            // everything; the first failing Escrever aborts as well.
            if (antes && !antes(e))
                return false;
            for (TabelaCache *t : pendentes)
                if (!t->Escrever(e))
                    return false;
            return true;
        },
        &erro);
    // Each cache confirms or undoes its write to match the transaction's outcome, and any cache
    // changed by another program on failure marks alteracaoExterna_.
    for (TabelaCache *t : pendentes) {
        if (ok)
            t->ConfirmarEscrita();
        else
            t->DesfazerEscrita();
        alteracaoExterna_ = alteracaoExterna_ || (!ok && t->AlteradaPorOutro());
    }
    if (!ok && alteracaoExterna_) {
        alteracaoExterna_ = false;
        switch (PerguntarAlteracaoExterna(this)) {
        case EscolhaAlteracaoExterna::Recarregar:
            // Recarregar drops the typed edits and shows the stored rows.
            RecarregarDados(false);
            AtualizarBotoes();
            return false;
        case EscolhaAlteracaoExterna::ManterDigitado:
            // The stored rows are read again with the typed edits reapplied, and regravar_ makes
            // Gravar save once more.
            RecarregarDados(true);
            regravar_ = true;
            ultimoErro_ = QString::fromUtf8(kAlteracaoExterna);
            return false;
        case EscolhaAlteracaoExterna::Cancelar:
            // GravarAntesDeSair reads this flag to keep the user on the section.
            cancelouAlteracaoExterna_ = true;
            ultimoErro_ = QString::fromUtf8(kAlteracaoExterna);
            return false;
        }
    }
    if (!ok) {
        // A failure always leaves a non-empty ultimoErro_, which the caller's retry prompt shows.
        ultimoErro_ = erro.isEmpty() ? QStringLiteral("erro desconhecido") : erro;
        // GravarAntesDeSair turns this off so that its own retry question replaces the plain
        // warning.
        if (avisarFalha_)
            AvisarCampo(this, QString::fromUtf8(kFalhaGravacao) + QLatin1Char('\n') + ultimoErro_);
    }
    return ok;
}

void TCustomZelpaChildForm::RecarregarDados(bool manterDigitado)
{
    for (TabelaCache *t : std::as_const(conjuntos_)) {
        if (!t->Aberta())
            continue;
        if (manterDigitado)
            t->Reaplicar();
        else
            t->Descartar();
    }
}

EscolhaAlteracaoExterna PerguntarAlteracaoExterna(QWidget *pai)
{
    Mensagem m;
    m.texto = QString::fromUtf8(kAlteracaoExterna);
    m.botoes = {{QString::fromUtf8(kRecarregar), PapelBotao::Destrutivo},
                {QString::fromUtf8(kManterDigitado), PapelBotao::Aceitar},
                {QStringLiteral("Cancelar"), PapelBotao::Rejeitar}};
    // Both Enter and Escape pick index 2, Cancelar.
    m.padrao = m.escape = 2;
    switch (CaixaMensagem(pai ? pai->window() : nullptr, m)) {
    case 0: return EscolhaAlteracaoExterna::Recarregar;
    case 1: return EscolhaAlteracaoExterna::ManterDigitado;
    default: return EscolhaAlteracaoExterna::Cancelar;
    }
}

void TCustomZelpaChildForm::CancelarDados()
{
    for (TabelaCache *t : std::as_const(conjuntos_))
        t->Descartar();
}

void TCustomZelpaChildForm::FecharTela()
{
    if (fechando_)
        return;
    // The guard makes later calls return at once; pending edits are saved without asking before
    // the widget is hidden and deleted.
    fechando_ = true;
    if (HaAlteracoes())
        GravarDados();
    if (SecaoAtual() == this)
        SecaoAtual() = nullptr;
    hide();
    deleteLater();
}

// --- buttons ---------------------------------------------------------------------

void TCustomZelpaChildForm::AtualizarBotoes()
{
    const bool ha = HaAlteracoes();
    btGravar->setEnabled(ha);
    // Cancelar is enabled exactly when Gravar is.
    btCancelar->setEnabled(btGravar->isEnabled());
    Q_EMIT alteracoesMudaram(ha);
}

void TCustomZelpaChildForm::Gravar()
{
    // "Manter o digitado" after another program's change: the rows were
    // read again with what was typed put back; save that (asking again if
    // the other program changed them once more).
    for (int vez = 0; vez < 10; ++vez) {
        // Only the ManterDigitado answer sets regravar_ again, so a row that keeps being changed
        // elsewhere is retried at most 10 times.
        regravar_ = false;
        GravarDados();
        if (!regravar_)
            break;
    }
    AtualizarBotoes();
}

bool TCustomZelpaChildForm::GravarAntesDeSair()
{
    // If the section is destroyed during Gravar, eu becomes null and leaving proceeds.
    QPointer<TCustomZelpaChildForm> eu(this);
    while (true) {
        avisarFalha_ = false;
        cancelouAlteracaoExterna_ = false;
        try {
            Gravar();
        } catch (...) {
        }
        if (!eu)
            return true;
        avisarFalha_ = true;
        // Cancelar on the external-change question means stay on the section.
        if (cancelouAlteracaoExterna_) {
            cancelouAlteracaoExterna_ = false;
            return false;
        }
        if (!GravacaoFalhou())
            return true;
        // On a failed save the user retries, discards or stays; a retry runs the whole save again.
        switch (PerguntarFalhaGravacao(this, ultimoErro_)) {
        case EscolhaFalhaGravacao::TentarNovamente:
            continue;
        case EscolhaFalhaGravacao::Descartar:
            // Discarding drops every cache's edits and clears the error, so leaving is allowed.
            CancelarDados();
            ultimoErro_.clear();
            AtualizarBotoes();
            return true;
        case EscolhaFalhaGravacao::Cancelar:
            return false;
        }
    }
}

EscolhaFalhaGravacao PerguntarFalhaGravacao(QWidget *pai, const QString &motivo)
{
    Mensagem m;
    m.texto = QString::fromUtf8(kFalhaGravacao) + QLatin1Char('\n') + motivo + QStringLiteral("\n\n")
              + QString::fromUtf8(kPerguntaFalhaGravacao);
    m.botoes = {{QString::fromUtf8(kTentarNovamente), PapelBotao::Aceitar},
                {QString::fromUtf8(kDescartarAlteracoes), PapelBotao::Destrutivo},
                {QStringLiteral("Cancelar"), PapelBotao::Rejeitar}};
    // Enter retries; Escape picks Cancelar.
    m.padrao = 0;
    m.escape = 2;
    switch (CaixaMensagem(pai ? pai->window() : nullptr, m)) {
    case 0: return EscolhaFalhaGravacao::TentarNovamente;
    case 1: return EscolhaFalhaGravacao::Descartar;
    default: return EscolhaFalhaGravacao::Cancelar;
    }
}

void TCustomZelpaChildForm::Cancelar()
{
    if (!HaAlteracoes())
        return;
    if (!Confirmar(QString::fromUtf8(kPerguntaDescartar)))
        return;
    // After discarding, the section reopens with the current pending item to refresh its rows,
    // buttons and notes.
    CancelarDados();
    AtualizarBotoes();
    AbrirDados(Prestacao().PrestacaoAtual);
}

// --- administrator mode and notes ---------------------------------------------------

void TCustomZelpaChildForm::aplicarModoAdministrador()
{
    const bool adm = Programa().Administrador();
    // The administrator sees the help jump label, a smaller non-bold caption at the top left, and
    // a tooltip giving the object name or, if that is empty, the class name.
    lbHelpJumpId->setVisible(adm);
    btObs->setVisible(adm || TemObservacao());
    if (!adm)
        return;
    QFont f = lbCaption->font();
    f.setBold(false);
    f.setPointSize(8);
    lbCaption->setFont(f);
    lbCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Panel1->setToolTip(objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName());
}

void TCustomZelpaChildForm::RecarregarObservacoes()
{
    Observacao o;
    QString erro;
    // When the note cannot be read, the id falls back to -1 and the show flag to 0.
    if (LerObservacao(ChaveObservacoes(), &o, &erro)) {
        idObservacao_ = o.IdObservacao;
        mostrarObservacao_ = o.Mostrar;
    } else {
        idObservacao_ = -1;
        mostrarObservacao_ = 0;
    }
    btObs->setVisible(Programa().Administrador() || TemObservacao());
}

void TCustomZelpaChildForm::mostrarJanelaObservacoes()
{
    Observacao o;
    if (!LerObservacao(ChaveObservacoes(), &o))
        return;
    MostrarObservacao(this, o, Programa().Administrador());
    RecarregarObservacoes();
}

void TCustomZelpaChildForm::btObsClick()
{
    RecarregarObservacoes();
    // With no note yet, one is created for this title after confirmation and read back before the
    // window opens.
    if (!TemObservacao()) {
        if (!Confirmar(QString::fromUtf8(kPerguntaCriarObservacao)))
            return;
        QString erro;
        if (!CriarObservacao(Titulo(), nullptr, &erro)) {
            AvisarCampo(this, QStringLiteral("Não foi possível criar a observação.\n") + erro);
            return;
        }
        RecarregarObservacoes();
    }
    mostrarJanelaObservacoes();
}

void TCustomZelpaChildForm::MostrarObservacoesExistentes()
{
    RecarregarObservacoes();
    // Unlike btObsClick, this never creates a note, it only warns that none exists.
    if (TemObservacao())
        mostrarJanelaObservacoes();
    else
        AvisarCampo(this, QStringLiteral("Não há observações registradas para esta tela."));
}
