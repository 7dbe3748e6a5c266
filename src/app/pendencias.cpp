/*
 * Shows a report's verification findings in a window along the main window's bottom, and keeps the
 * index counts and the status bar in step with the last run. ModeloPendencias holds the rows, and
 * a proxy can narrow them to errors. TfPendencias places itself over the main window's lower edge,
 * shrinks the section area by what it covers, and jumps from a row to its field. verificar saves
 * the shown section, runs the check through the window, stores the result in one static
 * MapaPendencias, and restores the entry and field the user was on. After a save or a section
 * change, verificarDeNovo queues one quiet rerun, skipped when the database shows no new changes.
 */
#include "app/pendencias.h"

#include "app/ajuda.h"
#include "app/carta_representacao.h"
#include "app/indice_pendencias.h"
#include "app/principal.h"
#include "app/salto.h"
#include "app/secao.h"
#include "app/utilitarios_ui.h"
#include "verify/lista_pendencias.h"
#include "store/dados.h"
#include "verify/locais.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWindow>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTimer>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// --- the list model ------------------------------------------------------------------

int ModeloPendencias::rowCount(const QModelIndex &pai) const
{
    // A flat list: only the invisible root has children, one row per pendency, in the order they
    // were added.
    return pai.isValid() ? 0 : int(itens_.size());
}

int ModeloPendencias::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : 4;
}

QVariant ModeloPendencias::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= itens_.size())
        return {};
    const Pendencia &p = itens_[indice.row()];
    switch (papel) {
    case Qt::DisplayRole:
        switch (indice.column()) {
        case 0: return p.Tipo;
        case 1: return p.Campo;
        case 2: return p.Mensagem;
        default: return p.Problema;
        }
    case Qt::ForegroundRole:
        // Rows whose Problema equals kErro are black; every other kind is blue.
        return QColor(p.Problema == kErro ? Qt::black : Qt::blue);
    case Qt::AccessibleTextRole: {
        // Each cell says its column: "Campo: CEP".
        const QString titulo = headerData(indice.column(), Qt::Horizontal, Qt::AccessibleTextRole).toString();
        // Falls back to the display title when there is no accessible one; for column 3,
        // "Problema" replaces the blank title.
        return (titulo.isEmpty() ? headerData(indice.column(), Qt::Horizontal, Qt::DisplayRole).toString() : titulo)
               + QStringLiteral(": ") + data(indice, Qt::DisplayRole).toString();
    }
    // The raw Problema, which the proxy filters on (column 3, UserRole) when "Somente erros" is
    // ticked.
    case Qt::UserRole:
        return p.Problema;
    default:
        return {};
    }
}

QVariant ModeloPendencias::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal)
        return {};
    // The last column shows no title; a screen reader names it.
    if (papel == Qt::AccessibleTextRole)
        return secao == 3 ? QStringLiteral("Problema") : headerData(secao, orientacao, Qt::DisplayRole);
    if (papel != Qt::DisplayRole)
        return {};
    // Column 3's visible title is a single blank.
    static const char *titulos[] = {"Local do erro", "Campo", "Mensagem", " "};
    return secao >= 0 && secao < 4 ? QString::fromUtf8(titulos[secao]) : QVariant();
}

void ModeloPendencias::Limpar()
{
    beginResetModel();
    itens_.clear();
    endResetModel();
}

void ModeloPendencias::Acrescentar(const Pendencia &p)
{
    // Each row is inserted separately, so the view shows every finding as soon as a run adds it.
    const int n = int(itens_.size());
    beginInsertRows({}, n, n);
    itens_.append(p);
    endInsertRows();
}

// --- the window ------------------------------------------------------------------------

namespace {

// Sets the wait cursor for one scope; the destructor restores it on every return path of
// Verificar.
class CursorDeEspera
{
public:
    CursorDeEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorDeEspera() { QApplication::restoreOverrideCursor(); }
};

QFont tahoma(int pixels, bool negrito = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

// A screen reader meets the window as a window (a plain widget is read as
// a filler), named by its title.
QAccessibleInterface *acessivelPendencias(const QString &classe, QObject *o)
{
    // Only the widget named TfPendencias gets a window interface; nullptr lets Qt's own factories
    // handle everything else.
    if (classe == QLatin1String("TfPendencias") && o && o->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(o), QAccessible::Window);
    return nullptr;
}

} // namespace

TfPendencias::TfPendencias(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // The local static makes the factory install once per process, however many windows are built.
    static const bool fabrica = [] {
        QAccessible::installFactory(acessivelPendencias);
        return true;
    }();
    Q_UNUSED(fabrica);
    setObjectName(QStringLiteral("TfPendencias"));
    setWindowTitle(QStringLiteral("Pendências encontradas"));
    DefinirAjudaDaJanela(this, QString::fromUtf8(kAjudaVerificacao));
    resize(676, 467);

    auto *barraTopo = new QWidget(this);
    barraTopo->setObjectName(QStringLiteral("pnTopo"));
    barraTopo->setFixedHeight(24);
    barraTopo->setAutoFillBackground(true);
    QPalette pal = barraTopo->palette();
    pal.setColor(QPalette::Window, Qt::gray);
    barraTopo->setPalette(pal);
    lbTitulo = new QLabel(QStringLiteral("Erros e avisos"), barraTopo);
    lbTitulo->setFont(tahoma(15, true));
    lbTitulo->setStyleSheet(QStringLiteral("color: white"));
    lbAjuda = new QLabel(QStringLiteral("IDH_Pendencias"), barraTopo);
    lbAjuda->hide();
    lbProgresso = new QLabel(barraTopo);
    lbProgresso->setStyleSheet(QStringLiteral("color: white"));
    barra = new QProgressBar(barraTopo);
    barra->setMaximumWidth(140);
    barra->setTextVisible(false);
    barra->hide();
    cbSomenteErros = new QCheckBox(QStringLiteral("Somente erros"), barraTopo);
    cbSomenteErros->setStyleSheet(QStringLiteral("color: white"));
    btImprimir = new QToolButton(barraTopo);
    btImprimir->setText(QStringLiteral("Imprimir"));
    btImprimir->setToolTip(QStringLiteral("Gravar as informações desta tela"));
    btImprimir->setAutoRaise(true);
    auto *lt = new QHBoxLayout(barraTopo);
    lt->setContentsMargins(6, 0, 4, 0);
    lt->addWidget(lbTitulo);
    lt->addWidget(lbAjuda);
    lt->addStretch();
    lt->addWidget(lbProgresso);
    lt->addWidget(barra);
    lt->addWidget(cbSomenteErros);
    lt->addWidget(btImprimir);

    modelo = new ModeloPendencias(this);
    filtro = new QSortFilterProxyModel(this);
    filtro->setSourceModel(modelo);
    // The filter matches the Problema value in column 3.
    filtro->setFilterRole(Qt::UserRole);
    filtro->setFilterKeyColumn(3);
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grdPendencias"));
    grade->setAccessibleName(windowTitle());
    grade->setToolTip(QStringLiteral("Enter ou Espaço: ir ao campo da pendência. F6: voltar a esta lista."));
    grade->setAccessibleDescription(grade->toolTip());
    // Tab leaves the list for the buttons above it.
    grade->setTabKeyNavigation(false);
    // The filter turns Enter and Space into a jump to the field (see eventFilter).
    grade->installEventFilter(this);
    grade->setModel(filtro);
    grade->setFont(tahoma(11));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSortingEnabled(false);
    grade->verticalHeader()->hide();
    // Row height follows the grid font: its line height plus 4 pixels.
    grade->verticalHeader()->setDefaultSectionSize(QFontMetrics(grade->font()).height() + 4);
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Starting widths; Posicionar recomputes columns 1 and 2 from the window's width.
    const int larguras[] = {172, 230, 190, 48};
    for (int i = 0; i < 4; ++i)
        grade->setColumnWidth(i, larguras[i]);

    lbRecusa = new QLabel(this);
    lbRecusa->setObjectName(QStringLiteral("lbRecusa"));
    lbRecusa->setWordWrap(true);
    lbRecusa->setMargin(6);
    lbRecusa->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    lbRecusa->hide();

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(barraTopo);
    l->addWidget(lbRecusa);
    l->addWidget(grade);

    // Imprimir calls this hook only when it is set, so it can be replaced or cleared.
    visualizar = [this](TRelatorio &r) {
        TfCartaRepresentacao::Visualizar(this, r, QStringLiteral("Pendências encontradas na prestação de contas"));
    };
    connect(btImprimir, &QToolButton::clicked, this, &TfPendencias::Imprimir);
    connect(grade, &QTableView::doubleClicked, this, &TfPendencias::AbrirLocal);
    // An empty fixed string removes the filter and shows every row.
    connect(cbSomenteErros, &QCheckBox::toggled, this, [this](bool somente) {
        filtro->setFilterFixedString(somente ? kErro : QString());
    });

    auto *voltar = new QAction(this);
    // The same key as the main window's actVoltarPendencias. Each action is limited to its own
    // window, so F6 toggles between the list and the field.
    voltar->setShortcut(QKeySequence(kTeclaPendencias));
    voltar->setShortcutContext(Qt::WindowShortcut);
    addAction(voltar);
    // F6 from the list: back to the field in the main window.
    connect(voltar, &QAction::triggered, this, [] {
        if (TfMain *j = JanelaPrincipal()) {
            j->raise();
            j->activateWindow();
            if (QWidget *f = j->focusWidget())
                f->setFocus(Qt::ShortcutFocusReason);
        }
    });
}

void TfPendencias::showEvent(QShowEvent *e)
{
    // Placed only the first time it is shown; after that, eventFilter keeps it in place when the
    // main window moves.
    if (!posicionada_)
        Posicionar();
    QWidget::showEvent(e);
    // The window system keeps a window above the one it is transient for.
    if (QWidget *dono = parentWidget() ? parentWidget()->window() : nullptr) {
        // The transient parent is set only when it differs, so repeated shows do not reset it.
        if (windowHandle() && dono->windowHandle() && windowHandle()->transientParent() != dono->windowHandle())
            windowHandle()->setTransientParent(dono->windowHandle());
        // The main window moved or resized changes what this one covers.
        if (donoVigiado_ != dono) {
            if (donoVigiado_)
                donoVigiado_->removeEventFilter(this);
            dono->installEventFilter(this);
            donoVigiado_ = dono;
        }
    }
    reservarEspaco();
}

void TfPendencias::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Once hidden, isVisible is false, so reservarEspaco sets the section's bottom margin back to
    // zero.
    reservarEspaco();
}

void TfPendencias::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    // A move while visible and already placed, not made by Posicionar, and away from the main
    // window's bottom marks the place as the user's. From then on Posicionar returns without
    // moving the window.
    if (isVisible() && posicionada_ && !posicionando_ && !aoPeDoDono())
        lugarDoUsuario_ = true;
    // Skipped while Posicionar is setting the geometry.
    if (!posicionando_)
        reservarEspaco();
}

void TfPendencias::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (isVisible() && posicionada_ && !posicionando_ && !aoPeDoDono())
        lugarDoUsuario_ = true;
    if (!posicionando_)
        reservarEspaco();
}

// True when the frame lies within 40 px of the main window's bottom, left and right edges, and is
// at most half its height plus 40. The main window's frame is first clipped to the screen's
// available area. Example: with an owner 1000 px high, a window up to 540 px high counts.
bool TfPendencias::aoPeDoDono() const
{
    // The window system may shift a window by its frame as it shows it: that
    // is no place the user chose.
    const int folga = 40;
    QWidget *dono = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a visible owner nothing counts as "at its foot", so any move marks the user's place.
    if (!dono || !dono->isVisible())
        return false;
    QRect d = dono->frameGeometry();
    if (QScreen *tela = dono->screen())
        d = d.intersected(tela->availableGeometry());
    const QRect eu = frameGeometry();
    return std::abs(eu.bottom() - d.bottom()) <= folga && std::abs(eu.left() - d.left()) <= folga
           && std::abs(eu.right() - d.right()) <= folga && eu.height() <= d.height() / 2 + folga;
}

// Acts only when this window's parent is the main window and its hostSecao has a layout. The part
// of the section this window covers becomes that layout's bottom margin.
void TfPendencias::reservarEspaco()
{
    TfMain *janela = JanelaPrincipal();
    QWidget *area = janela && parentWidget() == janela ? janela->hostSecao : nullptr;
    QLayout *layout = area ? area->layout() : nullptr;
    if (!layout)
        return;
    int reserva = 0;
    // Hidden, or with the area hidden, the reserve stays 0 and removes any margin set before.
    if (isVisible() && area->isVisible()) {
        const QRect eu = frameGeometry();
        const QRect secao(area->mapToGlobal(QPoint(0, 0)), area->size());
        // Only a window across the area's lower edge (where it opens): one put
        // over the middle leaves the section whole, and a jump scrolls.
        if (eu.intersects(secao) && eu.top() > secao.top() && eu.bottom() >= secao.bottom()) {
            // The section keeps room for its heading and a few fields.
            const int minimo = std::min(secao.height(), 160);
            // Example: a section spanning y 100 to 699 (600 high) with this window's top at 500
            // gives 699 + 1 - 500 = 200, within [0, 600 - 160 = 440]. A section only 100 high has
            // minimo 100, so the reserve clamps to 0.
            reserva = std::clamp(secao.bottom() + 1 - eu.top(), 0, secao.height() - minimo);
        }
    }
    const QMargins m = layout->contentsMargins();
    // An unchanged margin returns before activate, so repeated move and resize events do not lay
    // the section out again.
    if (m.bottom() == reserva)
        return;
    layout->setContentsMargins(m.left(), m.top(), m.right(), reserva);
    layout->activate();
}

void TfPendencias::Posicionar()
{
    if (lugarDoUsuario_)
        return;
    QWidget *dono = parentWidget() ? parentWidget()->window() : nullptr;
    // The owner's geometry clipped to its screen's available area. With no visible owner, the
    // whole available area of the owner's screen or the primary screen is used.
    QRect area = dono && dono->isVisible() ? dono->geometry() : QRect();
    if (QScreen *tela = dono ? dono->screen() : QGuiApplication::primaryScreen())
        area = area.isValid() ? area.intersected(tela->availableGeometry()) : tela->availableGeometry();
    if (!area.isValid())
        return;
    posicionando_ = true;
    // Along the bottom, the main window's width, a third of its height:
    // about eight pendencies in sight, the section's upper part free.
    const int altura = std::clamp(area.height() / 3, 180, 300);
    setGeometry(area.left(), area.bottom() + 1 - altura, area.width(), altura);
    // Width left after columns 0 and 3 (172 and 48) and 24 px. Example: 1200 wide gives livre =
    // 956, column 1 = max(230, 430) = 430 and column 2 = max(190, 526) = 526.
    const int livre = area.width() - 172 - 48 - 24;
    grade->setColumnWidth(1, std::max(230, livre * 45 / 100));
    grade->setColumnWidth(2, std::max(190, livre - grade->columnWidth(1)));
    posicionando_ = false;
    posicionada_ = true;
}

bool TfPendencias::eventFilter(QObject *o, QEvent *e)
{
    // Events of the main window (the top-level window of the parent) come here because showEvent
    // installed the filter. False is returned so the main window still handles them.
    if (o != grade && o->isWidgetType() && o == (parentWidget() ? parentWidget()->window() : nullptr)
        && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) {
        // Not yet placed by the user: it stays along the main window's bottom.
        if (isVisible() && posicionada_ && !lugarDoUsuario_)
            Posicionar();
        reservarEspaco();
        return false;
    }
    if (o == grade && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The keypad modifier is ignored so keypad Enter works; any other modifier lets the key
        // through to the table.
        const bool semModificador = !(k->modifiers() & ~Qt::KeypadModifier);
        if (semModificador && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space)) {
            if (grade->currentIndex().isValid())
                AbrirLocal(grade->currentIndex());
            // Consumed even when no row is current, so Enter and Space never reach the table's own
            // handling.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfPendencias::VoltarALista()
{
    if (!isVisible())
        show();
    raise();
    activateWindow();
    grade->setFocus(Qt::ShortcutFocusReason);
    // With no current row, the first row is selected so the keyboard has a starting point.
    if (!grade->currentIndex().isValid() && filtro->rowCount() > 0)
        grade->selectRow(0);
}

void TfPendencias::descobrir(QWidget *campo)
{
    if (!campo || !isVisible())
        return;
    // The section was just opened and scrolled before it was laid out in the
    // room this window leaves it: laid out, the field is brought into sight again.
    reservarEspaco();
    // Sends the pending layout requests now, so geometry reflects the reserved margin before the
    // field is scrolled into view.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // For an item view, its current cell is scrolled to. Otherwise every enclosing scroll area
    // brings the field in, with 20 px margins.
    if (auto *v = qobject_cast<QAbstractItemView *>(campo); v && v->currentIndex().isValid())
        v->scrollTo(v->currentIndex());
    else
        for (QWidget *p = campo->parentWidget(); p; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p))
                area->ensureWidgetVisible(campo, 20, 20);
    // The field's rectangle in global coordinates, or the current cell's rectangle for an item
    // view.
    QRect r(campo->mapToGlobal(QPoint(0, 0)), campo->size());
    if (auto *v = qobject_cast<QAbstractItemView *>(campo); v && v->currentIndex().isValid()) {
        const QRect celula = v->visualRect(v->currentIndex());
        r = QRect(v->viewport()->mapToGlobal(celula.topLeft()), celula.size());
    }
    const QRect eu = frameGeometry();
    if (!r.intersects(eu))
        return;
    // Scrolled up by what is hidden, when the section can scroll so far.
    for (QWidget *p = campo->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p)) {
            QScrollBar *b = area->verticalScrollBar();
            // Only the innermost scroll area moves, by the overlap plus 24 px. Example: a field
            // bottom at 820 with this window's top at 760 adds 84 to the scroll value.
            b->setValue(b->value() + r.bottom() - eu.top() + 24);
            break;
        }
}

ResultadoVerificacao TfPendencias::Verificar(int idPrestacao, QString *erro)
{
    // processEvents inside a run can deliver another request; this guard refuses it instead of
    // nesting runs.
    if (verificando_) {
        if (erro)
            *erro = QStringLiteral("Uma verificação já está em andamento.");
        return ResultadoVerificacao::NaoExecutada;
    }
    verificando_ = true;
    // Selection and scroll are kept only when the same report is checked again; another report
    // starts from a fresh Posicao.
    const Posicao antes = idPrestacao == idPrestacao_ ? posicao() : Posicao();
    idPrestacao_ = idPrestacao;
    modelo->Limpar();
    lbRecusa->hide();
    lbTitulo->setText(QStringLiteral("Erros e avisos"));
    CursorDeEspera cursor;
    // The callbacks and the final block test eu, because processEvents during the run may destroy
    // the window.
    QPointer<TfPendencias> eu(this);
    // The list lives with the run: the window may go while the run goes on.
    ListaPendencias lista;
    lista.aoAdicionar = [eu](const Pendencia &p) {
        if (eu)
            eu->modelo->Acrescentar(p);
        // Events are processed after every finding, so each row appears as it is found.
        QCoreApplication::processEvents();
    };
    // When a wait window was already open, the steps only set its maximum and leave its text
    // alone.
    const bool aguardeJaAberto = JanelaAguarde() && JanelaAguarde()->isVisible();
    QElapsedTimer relogio;
    relogio.start();

    EtapasVerificacao etapas;
    etapas.regras = regras;
    etapas.abrindo = [aguardeJaAberto](const QString &texto, int passos) {
        if (!aguardeJaAberto)
            MostrarAguardeTexto(texto);
        AguardeMaximo(passos);
    };
    etapas.passo = [] {
        AguardeAvanca(1);
        QCoreApplication::processEvents();
    };
    etapas.aberto = [] { FecharAguarde(); };
    // This window is shown before the rules run, so the findings fill it in view.
    etapas.antesDasRegras = [this] {
        barra->setValue(0);
        barra->show();
        lbProgresso->setText(QStringLiteral("Verificando..."));
        show();
        raise();
        QCoreApplication::processEvents();
    };
    // Between rules the interface breathes a few times a second, so a long
    // run with few findings does not freeze the window.
    etapas.regra = [this, &relogio](qsizetype feitas, qsizetype total) {
        // Example: rules ending 20 ms apart update the bar only once 50 ms have passed. The last
        // rule (feitas == total) always updates it.
        if (relogio.elapsed() < 50 && feitas < total)
            return;
        relogio.restart();
        barra->setMaximum(int(total));
        barra->setValue(int(feitas));
        QCoreApplication::processEvents();
    };
    // The open report's context follows what the views read.
    ContextoPrestacao *aberta = Prestacao().PrestacaoAtual == idPrestacao ? &Prestacao() : nullptr;
    const ResultadoVerificacao r =
        ExecutarVerificacao(Dados().db(), idPrestacao, Dados().IdUFEstado, lista, erro, etapas, aberta);
    // Skipped when the window was destroyed during the run; verificando_ is cleared only here.
    if (eu) {
        barra->hide();
        lbProgresso->clear();
        restaurar(antes);
        mostrarResumo();
        verificando_ = false;
    }
    return r;
}

TfPendencias::Posicao TfPendencias::posicao() const
{
    Posicao p;
    // Records the scroll value, the visible row, and the pendency at that row, found through the
    // source model so the filter does not shift it.
    p.rolagem = grade->verticalScrollBar()->value();
    const QModelIndex atual = grade->currentIndex();
    if (atual.isValid()) {
        p.linha = atual.row();
        const QModelIndex i = filtro->mapToSource(atual);
        if (i.isValid() && i.row() < modelo->Itens().size())
            p.selecionada = modelo->Itens().at(i.row());
    }
    return p;
}

void TfPendencias::restaurar(const Posicao &p)
{
    if (filtro->rowCount() == 0)
        return;
    if (p.linha < 0) {
        grade->scrollToTop();
        grade->selectRow(0);
        return;
    }
    // The same pendency when it is still there, else the row at its place.
    int linha = std::min(p.linha, filtro->rowCount() - 1);
    const auto mesma = [&p](const Pendencia &x) {
        return x.Tipo == p.selecionada.Tipo && x.Campo == p.selecionada.Campo && x.Mensagem == p.selecionada.Mensagem
               && x.Problema == p.selecionada.Problema;
    };
    // The first visible row equal in all four fields wins; among duplicates, the earliest one.
    for (int i = 0; i < filtro->rowCount(); ++i) {
        const QModelIndex m = filtro->mapToSource(filtro->index(i, 0));
        if (mesma(modelo->Itens().at(m.row()))) {
            linha = i;
            break;
        }
    }
    grade->selectionModel()->setCurrentIndex(filtro->index(linha, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The scroll is set after setCurrentIndex, which may have scrolled the view itself.
    grade->verticalScrollBar()->setValue(p.rolagem);
}

void TfPendencias::mostrarResumo()
{
    lbTitulo->setText(modelo->Itens().isEmpty() ? QStringLiteral("Erros e avisos") : ResumoPendencias(modelo->Itens()));
}

void TfPendencias::Atualizar(int idPrestacao, const QList<Pendencia> &itens)
{
    // Ignored during a run: the list being filled by that run stays on screen.
    if (verificando_)
        return;
    const Posicao antes = idPrestacao == idPrestacao_ ? posicao() : Posicao();
    idPrestacao_ = idPrestacao;
    modelo->Limpar();
    for (const Pendencia &p : itens)
        modelo->Acrescentar(p);
    restaurar(antes);
    mostrarResumo();
    // The refusal text is rebuilt from the new items only when it was already showing.
    if (!lbRecusa->isHidden())
        MostrarRecusa();
}

void TfPendencias::MostrarRecusa()
{
    lbRecusa->setText(MensagemEntregaRecusada(modelo->Itens()));
    lbRecusa->show();
}

void TfPendencias::AbrirLocal(const QModelIndex &linhaVisivel)
{
    const QModelIndex i = filtro->mapToSource(linhaVisivel);
    if (!i.isValid())
        return;
    TfMain *janela = JanelaPrincipal();
    // Nothing happens when the main window has no report open.
    if (!janela || janela->PrestacaoAberta() < 0)
        return;
    const LocalPendencia local = LocalDaPendencia(modelo->Itens().at(i.row()));
    QTreeWidgetItem *item = janela->ItemDoIndice(local.entrada);
    // An entry this report's index leaves out; there is no item to open.
    if (!item)   // an entry this report's index leaves out
        return;
    for (QTreeWidgetItem *pai = item->parent(); pai; pai = pai->parent())
        pai->setExpanded(true);
    janela->tvIndice->setCurrentItem(item);
    janela->tvIndice->scrollToItem(item);
    // The index refuses the change when the shown section cannot be saved. The current item then
    // stays the same and the jump stops.
    if (janela->tvIndice->currentItem() != item)
        return;   // the section shown could not be saved: it stays
    janela->raise();
    janela->activateWindow();
    // Raised after the main window is activated, so it stays above it.
    raise();   // still above the main window, which now has the keyboard
    QWidget *campo = IrParaCampo(SecaoAtual(), local);
    // IrParaCampo may return null; descobrir then does nothing.
    descobrir(campo);
    if (campo)
        RealcarCampo(campo);
}

void TfPendencias::Imprimir()
{
    const CabecalhoPendencias cabecalho = CabecalhoPendenciasAtual(idPrestacao_);
    // Uses every item in the model, not only the rows the filter shows.
    auto relatorio = RelatorioPendencias(modelo->Itens(), cabecalho);
    if (relatorio && visualizar)
        visualizar(*relatorio);
}

// Owned by the main window, so it stays above it; the list a run adds to
// belongs to the run. It does not keep the program open.
TfPendencias *JanelaPendencias()
{
    // One window per process, made again after it is destroyed. It is reparented when the main
    // window changes, keeping Qt::Window so it stays a top-level window.
    static QPointer<TfPendencias> janela;
    if (janela && JanelaPrincipal() && janela->parentWidget() != JanelaPrincipal())
        janela->setParent(JanelaPrincipal(), janela->windowFlags() | Qt::Window);
    if (!janela) {
        janela = new TfPendencias(JanelaPrincipal());
        // Closing this window never ends the program.
        janela->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return janela;
}

namespace {

// The last verification of a report: the index counts and the status bar.
struct MapaPendencias {
    int idPrestacao = -1;
    QList<Pendencia> itens;
    qint64 mudancas = -1;      // rows the database connection had changed when it was made
    // Set while a rerun is queued, so several saves in a row queue only one.
    bool agendada = false;
};

// Rows inserted, changed or deleted through the program's connection so far.
qint64 mudancasNoBanco()
{
    QSqlQuery q(Dados().db());
    // SQLite's count of rows changed through this connection, or -1 when the query fails. If the
    // query fails both times, the values compare equal and the rerun is skipped.
    return q.exec(QStringLiteral("SELECT total_changes()")) && q.next() ? q.value(0).toLongLong() : -1;
}

MapaPendencias &mapa()
{
    static MapaPendencias m;
    return m;
}

QLabel *situacao(TfMain *janela)
{
    // The label is created and added to the status bar on first use, then found again by its
    // object name.
    auto *l = janela->findChild<QLabel *>(QStringLiteral("lbPendencias"));
    if (!l) {
        l = new QLabel;
        l->setObjectName(QStringLiteral("lbPendencias"));
        janela->statusBar()->addPermanentWidget(l);
    }
    return l;
}

void mostrarMapa()
{
    TfMain *janela = JanelaPrincipal();
    if (!janela || !janela->tvIndice)
        return;
    // Counts and text appear only for the report open in the main window; otherwise an empty list
    // and an empty text clear them.
    const bool desta = mapa().idPrestacao >= 0 && mapa().idPrestacao == janela->PrestacaoAberta();
    MostrarContagensNoIndice(janela->tvIndice, desta ? mapa().itens : QList<Pendencia>());
    QString texto;
    if (desta) {
        const bool semErro = std::none_of(mapa().itens.cbegin(), mapa().itens.cend(),
                                          [](const Pendencia &p) { return p.Problema == kErro; });
        // With no errors this message is shown even when there are warnings.
        texto = semErro ? QStringLiteral("Não há erros nesta prestação de contas.") : ResumoPendencias(mapa().itens);
    }
    situacao(janela)->setText(texto);
}

void guardarResultado(int idPrestacao, const QList<Pendencia> &itens)
{
    mapa().idPrestacao = idPrestacao;
    mapa().itens = itens;
    mapa().mudancas = mudancasNoBanco();
    mostrarMapa();
}

// After a section of a verified report was saved (or left), the report is
// verified again without windows and the counts follow.
void verificarDeNovo()
{
    TfMain *janela = JanelaPrincipal();
    // Queued only for the report whose result is stored and which is open now.
    if (mapa().agendada || !janela || mapa().idPrestacao < 0 || mapa().idPrestacao != janela->PrestacaoAberta())
        return;
    mapa().agendada = true;
    // Deferred to the event loop, so saves in the same pass give one run. The flag is cleared
    // first so a later save can queue again.
    QTimer::singleShot(0, janela, [] {
        mapa().agendada = false;
        TfMain *j = JanelaPrincipal();
        const int id = j ? j->PrestacaoAberta() : -1;
        // Checked again when the timer fires. It is skipped during a visible run, or when the
        // database has had no changes since the stored result.
        if (id < 0 || id != mapa().idPrestacao || JanelaPendencias()->Verificando()
            || mudancasNoBanco() == mapa().mudancas)
            return;
        ListaPendencias lista;
        QString erro;
        ContextoPrestacao *aberta = Prestacao().PrestacaoAtual == id ? &Prestacao() : nullptr;
        // Empty steps mean no wait window and no progress. Only NaoExecutada discards the run.
        if (ExecutarVerificacao(Dados().db(), id, Dados().IdUFEstado, lista, &erro, {}, aberta)
            == ResultadoVerificacao::NaoExecutada)
            return;
        guardarResultado(id, lista.Itens());
        TfPendencias *p = JanelaPendencias();
        // The list window follows only when it is showing this same report.
        if (p->isVisible() && p->IdPrestacao() == id)
            p->Atualizar(id, lista.Itens());
    });
}

ResultadoVerificacao verificar(int idPrestacao)
{
    TfPendencias *janela = JanelaPendencias();
    if (janela->Verificando())
        return ResultadoVerificacao::NaoExecutada;
    // The entry the user is on comes back after the run.
    TfMain *principal = JanelaPrincipal();
    // The entry is restored only when this report is already open in the main window.
    const QString entrada = principal && principal->PrestacaoAberta() == idPrestacao ? Tela().TelaAtual : QString();
    // And so does the field the user is in: the section is made again, and
    // the focus must not fall into the index (a screen reader would read
    // the index out).
    // The field is known by its place among the section's widgets, which a
    // section made again builds in the same order.
    qsizetype campoComFoco = -1;
    QByteArray classeDoCampo;
    bool focoNoIndice = false;
    if (QWidget *f = principal ? principal->focusWidget() : nullptr) {
        focoNoIndice = f == principal->tvIndice;
        if (SecaoAtual() && SecaoAtual()->isAncestorOf(f)) {
            // The field's position in findChildren order, checked again after the rebuild together
            // with its class name.
            campoComFoco = SecaoAtual()->findChildren<QWidget *>().indexOf(f);
            classeDoCampo = f->metaObject()->className();
        }
    }
    // The shown section is saved before the report is opened and verified.
    SalvarTelaAtual();
    AbrirPrestacao(idPrestacao);
    QString erro;
    const ResultadoVerificacao r = janela->Verificar(idPrestacao, &erro);
    // Any run that took place replaces the stored result and the index counts.
    if (r != ResultadoVerificacao::NaoExecutada)
        guardarResultado(idPrestacao, janela->Itens());
    if (principal && !entrada.isEmpty() && principal->PrestacaoAberta() == idPrestacao) {
        principal->AbrirEntrada(idPrestacao, entrada, nullptr);
        if (!focoNoIndice && SecaoAtual()) {
            const QList<QWidget *> todos = SecaoAtual()->findChildren<QWidget *>();
            QWidget *campo = campoComFoco >= 0 && campoComFoco < todos.size() ? todos[campoComFoco] : nullptr;
            // Focus goes back to the widget at the same position only if it has the same class and
            // is visible and enabled. Otherwise the section takes focus when the focus is in the
            // index or nowhere.
            if (campo && classeDoCampo == campo->metaObject()->className() && campo->isVisible() && campo->isEnabled())
                campo->setFocus(Qt::OtherFocusReason);
            else if (principal->focusWidget() == principal->tvIndice || !principal->focusWidget())
                SecaoAtual()->setFocus(Qt::OtherFocusReason);
        }
    }
    if (r == ResultadoVerificacao::NaoExecutada && !erro.isEmpty())
        AvisarErro(JanelaPrincipal(), erro);
    else if (r == ResultadoVerificacao::SemPendencias)
        janela->close();
    return r;
}

} // namespace

const QList<Pendencia> &PendenciasDoIndice()
{
    static const QList<Pendencia> nenhuma;
    TfMain *janela = JanelaPrincipal();
    // A reference is returned, so the empty case uses a static list.
    return janela && mapa().idPrestacao == janela->PrestacaoAberta() ? mapa().itens : nenhuma;
}

bool AbrirPendencia(const QString &texto, QString *erro)
{
    const int id = Prestacao().PrestacaoAtual;
    if (id < 0) {
        if (erro)
            *erro = QStringLiteral("Abra uma prestação de contas antes de procurar uma pendência.");
        return false;
    }
    // The result is not checked: the rows are searched whatever the run did. The search goes
    // through the grid's proxy model, so with "Somente erros" ticked only error rows are searched.
    verificar(id);
    TfPendencias *janela = JanelaPendencias();
    QAbstractItemModel *m = janela->grade->model();
    for (int i = 0; i < m->rowCount(); ++i) {
        QStringList linha;
        for (int c = 0; c < m->columnCount(); ++c)
            linha << m->index(i, c).data().toString();
        // A row's text is its cells joined by tabs, matched without regard to case; the first
        // matching row is opened.
        if (linha.join(QLatin1Char('\t')).contains(texto, Qt::CaseInsensitive)) {
            janela->grade->selectRow(i);
            janela->grade->scrollTo(m->index(i, 0));
            janela->AbrirLocal(m->index(i, 0));
            return true;
        }
    }
    if (erro)
        *erro = QStringLiteral("Nenhuma pendência desta prestação de contas contém \"%1\".").arg(texto);
    return false;
}

bool VerificarPrestacao(int idPrestacao)
{
    const ResultadoVerificacao r = verificar(idPrestacao);
    // Errors or a run that did not happen give true; any other result gives false.
    return r == ResultadoVerificacao::ComErros || r == ResultadoVerificacao::NaoExecutada;
}

void VerificarPrestacaoAtual()
{
    const int id = Prestacao().PrestacaoAtual;
    if (id < 0)
        return;
    const ResultadoVerificacao r = verificar(id);
    // The list takes the keyboard: Enter on a pendency goes to its field.
    if (JanelaPendencias()->isVisible() && !JanelaPendencias()->Itens().isEmpty())
        JanelaPendencias()->VoltarALista();
    const QString mensagem = MensagemVerificacao(r);
    // An empty message shows no dialog.
    if (!mensagem.isEmpty())
        Informar(JanelaPrincipal(), mensagem);
}

void RegistrarVerificacao(TfMain *janela)
{
    janela->DefinirEfeito(QStringLiteral("actVerificarPC"), [] { VerificarPrestacaoAtual(); });
    // F6 from a field: back to the pendencies list, when it is open.
    if (janela->findChild<QAction *>(QStringLiteral("actVoltarPendencias"), Qt::FindDirectChildrenOnly))
        return;
    auto *lista = new QAction(QStringLiteral("Voltar à lista de pendências"), janela);
    lista->setObjectName(QStringLiteral("actVoltarPendencias"));
    lista->setShortcut(QKeySequence(kTeclaPendencias));
    lista->setShortcutContext(Qt::WindowShortcut);
    lista->setToolTip(QStringLiteral("Voltar à lista de pendências (F6)"));
    janela->addAction(lista);
    QObject::connect(lista, &QAction::triggered, janela, [] {
        TfPendencias *p = JanelaPendencias();
        // F6 does nothing until the list has a report and at least one row.
        if (p->IdPrestacao() >= 0 && !p->Itens().isEmpty())
            p->VoltarALista();
    });
    // The counts follow the index (rebuilt, another report) and the saves.
    QObject::connect(janela, &TfMain::indiceMudou, janela, [janela] {
        mostrarMapa();
        // Leaving a list section (its rows are written one by one) counts too.
        if (!janela->tvIndice->property("zelpaMapa").toBool()) {
            janela->tvIndice->setProperty("zelpaMapa", true);
            QObject::connect(janela->tvIndice, &QTreeWidget::currentItemChanged, janela, &verificarDeNovo);
        }
    });
    QObject::connect(janela, &TfMain::secaoGravada, janela, &verificarDeNovo);
}
