/*
 * Builds and runs the main window. A fixed row of buttons opens menus of actions that are looked
 * up by name, and a background of centred titles is shown while no report is open. A work area is
 * created once on demand, holding the index tree beside a host for sections. Opening a report
 * locks it, saves and closes the section shown, loads the report's context and rebuilds the index.
 * Selecting an index entry saves the bound section, refusing the change when that save fails, then
 * closes every section and builds the entry's section inside the host. The free functions reach
 * the window through one global pointer, which the constructor sets and the destructor clears.
 */
#include "app/principal.h"

#include "app/acessibilidade.h"
#include "app/pendencias.h"
#include "app/entrega_ui.h"
#include "app/impressao_dados_ui.h"

#include "app/dialogos_prestacao.h"
#include "store/indice.h"
#include "app/secao.h"
#include "app/ajuda.h"
#include "app/sobre.h"
#include "app/tela_inicial.h"
#include "app/utilitarios_ui.h"
#include "app/visualizador_pdf.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QLockFile>
#include <QPainter>
#include <QSignalBlocker>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The window the free functions act on. The two-argument constructor sets it, and every
// construction passes through that constructor. The destructor clears it only while it still names
// that window. When it is null, the functions below do nothing or return false.
TfMain *gPrincipal = nullptr;

// Busy cursor for the lifetime of a block.
struct CursorOcupado {
    // Each instance pushes one entry onto Qt's override-cursor stack, and its destructor pops one.
    // Nested instances therefore stack, and the normal cursor comes back only when the outermost
    // ends, even when the block is left by an exception.
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
};

// Each index item carries its entry's class and help id in these two roles, beside its visible
// text.
constexpr int kPapelClasse = Qt::UserRole;
constexpr int kPapelAjuda = Qt::UserRole + 1;

// Turns an entry's image number into a standard style icon. Only 0 to 3 are mapped; any other
// number gives a null icon, which AdicionarNos treats as "no icon".
QIcon IconeIndice(int imagem)
{
    QStyle *s = QApplication::style();
    switch (imagem) {
    case 0: return s->standardIcon(QStyle::SP_DirClosedIcon);
    case 1: return s->standardIcon(QStyle::SP_FileIcon);
    case 2: return s->standardIcon(QStyle::SP_DirOpenIcon);
    case 3: return s->standardIcon(QStyle::SP_FileDialogContentsView);
    default: return {};
    }
}

namespace {

// A centred line of the background that wraps when the window is narrow.
// A word-wrapped label measures its text at several widths for its size
// hints; this one measures it once, on one line, and wraps only to the
// width it is given.
class RotuloFundo : public QLabel
{
public:
    using QLabel::QLabel;
    // The smallest size the layout may squeeze the label to: twelve average characters wide and
    // one line high, plus margins. Below its preferred width the label wraps instead of widening
    // the window.
    QSize minimumSizeHint() const override
    {
        const QFontMetrics fm = fontMetrics();
        return QSize(fm.averageCharWidth() * 12, fm.height()).grownBy(contentsMargins());
    }
    // The preferred size is the whole text on one line, measured once. A text of 300 pixels asks
    // for 300 plus margins, and narrower widths make it wrap.
    QSize sizeHint() const override
    {
        const QFontMetrics fm = fontMetrics();
        return QSize(fm.horizontalAdvance(text()), fm.height()).grownBy(contentsMargins());
    }
};

} // namespace

// The product mark on the first toolbar button.
QIcon IconePrograma()
{
    // A 32-pixel transparent square with a 30-pixel rounded tile inset by one pixel, so the
    // antialiased edge stays inside the pixmap.
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0x1f, 0x4e, 0x79));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    // The letter as a shape: no font is loaded for it.
    g.setBrush(Qt::white);
    // Ten vertices in the 32-pixel grid outline the letter. It is filled with the white brush and
    // no pen, so the shape gets no stroked edge.
    const QPointF z[] = {{9, 8}, {23, 8}, {23, 11}, {13.5, 21}, {23, 21}, {23, 24},
                         {9, 24}, {9, 21}, {18.5, 11}, {9, 11}};
    g.drawPolygon(z, int(std::size(z)));
    return QIcon(p);
}

// Adds each node as an item, recursing into its children with the new item as parent. A null pai
// means the item goes at the top level of arvore. The class and help id go into the item's roles.
// The icon holds 16- and 32-pixel images for the normal state, and the entry's selected image for
// the selected state.
void AdicionarNos(QTreeWidgetItem *pai, QTreeWidget *arvore, const QList<NoIndice> &nos)
{
    for (const NoIndice &n : nos) {
        auto *item = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(arvore);
        item->setText(0, n.Entrada.Texto());
        item->setData(0, kPapelClasse, n.Entrada.Classe);
        item->setData(0, kPapelAjuda, n.Entrada.Ajuda);
        QIcon icone;
        const QIcon normal = IconeIndice(n.Entrada.Imagem());
        // When the normal image has no icon, the item gets an empty icon, even if its selected
        // image would have one.
        if (!normal.isNull()) {
            for (const QSize &t : {QSize(16, 16), QSize(32, 32)}) {
                icone.addPixmap(normal.pixmap(t), QIcon::Normal);
                icone.addPixmap(IconeIndice(n.Entrada.ImagemSelecionada()).pixmap(t), QIcon::Selected);
            }
        }
        item->setIcon(0, icone);
        AdicionarNos(item, arvore, n.Filhos);
    }
}

// Depth-first listing, indented two spaces per level. A top-level "A" with a child "B" adds "A"
// and then "  B".
void Descrever(const QTreeWidgetItem *item, int prof, QStringList &saida)
{
    saida << QString(prof * 2, QLatin1Char(' ')) + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        Descrever(item->child(i), prof + 1, saida);
}

} // namespace

TfMain *JanelaPrincipal()
{
    return gPrincipal;
}

// False when no main window exists or the window refuses to open the report.
bool AbrirPrestacao(int idPrestacao)
{
    return gPrincipal && gPrincipal->AbrirPrestacao(idPrestacao);
}

void ReconstruirIndice()
{
    if (gPrincipal)
        gPrincipal->ReconstruirIndice();
}

void SalvarTelaAtual()
{
    if (gPrincipal)
        gPrincipal->SalvarTelaAtual();
}

// Builds the full window: the delegated constructor makes the actions, the button row and the
// background. This one then adds the status-bar panels and the hidden work area. Both helpers
// return at once when their part already exists.
TfMain::TfMain(QWidget *parent)
    : TfMain(Incompleta, parent)
{
    CompletarJanela();
    GarantirArea();
}

// Actions come before the button row, because the menus are filled with actions looked up by name.
// The registrations come after both, because DefinirEfeito ignores a name that has no action yet.
TfMain::TfMain(SemTexto, QWidget *parent)
    : QMainWindow(parent)
{
    gPrincipal = this;
    InstalarAcessibilidade();
    setObjectName(QStringLiteral("fMain"));
    // MudarEntrada acts on index selections only while this flag is true. Rebuilding and clearing
    // the index turn it off for a while.
    Tela().IndiceAtivo = true;
    CriarAcoes();
    CriarBarra();

    auto *central = new QWidget;
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    CriarFundo();
    v->addWidget(fundo);
    setCentralWidget(central);

    setWindowTitle(Legenda());
    // The starting size. MostrarNaTela later clamps it to the screen before maximising.
    resize(1024, 720);
    RegistrarVerificacao(this);
    RegistrarImpressaoDados(this);
    RegistrarEntrega(this);
    RegistrarAjuda(this);
    DefinirAvisoEsperaBanco(AvisarEsperaBanco);
}

// Creates the work area on first need and appends it hidden below the background. It is const so
// that const queries such as TextosIndice and ItemDoIndice can call it before using the tree,
// which is why it casts const away.
void TfMain::GarantirArea() const
{
    if (areaTrabalho)
        return;
    auto *eu = const_cast<TfMain *>(this);
    eu->CriarAreaTrabalho();
    eu->centralWidget()->layout()->addWidget(areaTrabalho);
    areaTrabalho->hide();
}

// painel0 shows the base year at no less than 140 pixels. painel1 takes the remaining width with
// stretch 1 and shows the entity name. The early return makes a second call do nothing.
void TfMain::CompletarJanela()
{
    if (painel0)
        return;
    painel0 = new QLabel;
    painel0->setObjectName(QStringLiteral("painel0"));
    painel0->setMinimumWidth(140);
    painel1 = new QLabel;
    painel1->setObjectName(QStringLiteral("painel1"));
    statusBar()->addWidget(painel0);
    statusBar()->addWidget(painel1, 1);
}

// Clears the global only if it still names this window, so destroying an older window leaves a
// newer one reachable.
TfMain::~TfMain()
{
    if (gPrincipal == this)
        gPrincipal = nullptr;
}

TfMain *TfMain::Instancia()
{
    return gPrincipal;
}

// Joins "ZELPA/", the state code and the program version in parentheses. The title is built again
// on every show, in case the context changed.
QString TfMain::Legenda() const
{
    return QStringLiteral("ZELPA/") + Programa().SiglaEstado + QStringLiteral(" (") + Programa().VersaoPrograma
           + QStringLiteral(")");
}

// ---- actions -----------------------------------------------------------------

QAction *TfMain::CriarAcao(const QString &nome, const QString &legenda, const QString &dica, bool habilitada,
                           bool pendente)
{
    // Every action is kept by name in acoes_. One created as pendente is also put in semEfeito_,
    // and it stays disabled whatever habilitada says until DefinirEfeito gives it an effect. Tips
    // are set only when dica is not empty.
    auto *a = new QAction(legenda, this);
    a->setObjectName(nome);
    if (!dica.isEmpty()) {
        a->setToolTip(dica);
        a->setStatusTip(dica);
    }
    acoes_.insert(nome, a);
    if (pendente)
        semEfeito_.insert(a);
    Habilitar(a, habilitada);
    return a;
}

// Records the wanted state even while the action has no effect, so DefinirEfeito can apply it
// later. Example: actGravarBackup is created wanted-enabled but pendente, so it shows disabled;
// once its effect is defined, it becomes enabled.
void TfMain::Habilitar(QAction *a, bool habilitada)
{
    desejado_[a] = habilitada;
    a->setEnabled(habilitada && !semEfeito_.contains(a));
}

// Null for a name that was never created.
QAction *TfMain::Acao(const QString &nome) const
{
    return acoes_.value(nome);
}

// Connects the effect in this window's context and drops any earlier connection, so a second call
// replaces the effect instead of adding one. Removing the action from semEfeito_ lets the
// remembered wanted state take hold. An unknown name is ignored.
void TfMain::DefinirEfeito(const QString &nome, std::function<void()> efeito)
{
    QAction *a = Acao(nome);
    if (!a)
        return;
    if (const auto anterior = efeitos_.find(a); anterior != efeitos_.end())
        disconnect(*anterior);
    efeitos_[a] = connect(a, &QAction::triggered, this, [efeito = std::move(efeito)] { efeito(); });
    semEfeito_.remove(a);
    Habilitar(a, desejado_.value(a, true));
}

void TfMain::CriarAcoes()
{
    // Decodes the UTF-8 literals so the accented captions keep their letters.
    const auto mesma = [](const char *s) { return QString::fromUtf8(s); };

    CriarAcao(QStringLiteral("actNovaPC"), mesma("Nova prestação de contas"),
              mesma("Iniciar uma nova prestação de contas"), true);
    CriarAcao(QStringLiteral("actAbrirPC"), mesma("Abrir prestação de contas"),
              mesma("Abrir uma prestação de contas já existente"), true);
    CriarAcao(QStringLiteral("actExcluirPC"), mesma("Excluir prestação de contas"),
              mesma("Excluir prestação de contas do sistema"), true);
    CriarAcao(QStringLiteral("actFecharPC"), mesma("Fechar prestação de contas"),
              mesma("Fechar prestação de contas"), false);
    // Verification and delivery start disabled and without an effect. AbrirPrestacao later marks
    // them wanted-enabled, but they stay disabled until something defines their effect.
    CriarAcao(QStringLiteral("actVerificarPC"), mesma("Verificar prestação de contas"),
              mesma("Verificar prestação de contas atual"), false, true);
    CriarAcao(QStringLiteral("actGravarPC"), mesma("Gravar prestação de contas para entrega"),
              mesma("Gravar prestação de contas para envio ao Ministério Público"), false, true);
    CriarAcao(QStringLiteral("actGravarBackup"), mesma("Gravar backup dos dados"),
              mesma("Gravar backup da prestação de contas atual"), true, true);
    CriarAcao(QStringLiteral("actRestaurarBackup"), mesma("Restaurar backup dos dados"),
              mesma("Restaurar backup da prestação de contas atual"), true, true);
    CriarAcao(QStringLiteral("actRecAnoAnt"), mesma("Recuperar dados do ano anterior "),
              mesma("Recuperar dados do ano anterior "), true, true);
    CriarAcao(QStringLiteral("actApagaDemonstr"), mesma("Apagar as contas dos Demonstrativos"),
              mesma("Apagar as contas dos Demonstrativos"), false, true);
    CriarAcao(QStringLiteral("actImportarEcd"), mesma("Importar ECD..."),
              mesma("Preencher o Balanço, as Receitas e os Custos e Despesas com o arquivo da ECD"), false, true);
    CriarAcao(QStringLiteral("ActImprimir"), mesma("Impressão de dados"),
              mesma("Impressão de dados para conferência"), false, true);
    CriarAcao(QStringLiteral("ActManualPreenchimento"), mesma("Manual de preenchimento"),
              mesma("Abrir o manual de preenchimento"), true);
    CriarAcao(QStringLiteral("ActManualEstado"), mesma("Manual específico por Estado"),
              mesma("Abrir o manual específico por Estado"), true);
    CriarAcao(QStringLiteral("ActManualAreas"), mesma("Manual de descrição das áreas de atuação"),
              mesma("Abrir manual de descrição das áreas de atuação"), true);
    CriarAcao(QStringLiteral("ActSobre"), mesma("Sobre o Zelpa"), mesma("Sobre o Zelpa"), true);
    CriarAcao(QStringLiteral("ActTelaInicio"), mesma("Abrir Tela Inicial"), mesma("Abrir Tela Inicial"), true);
    CriarAcao(QStringLiteral("ActPerfContab"), mesma("Perfil Contábil"), QString(), true, true);
    CriarAcao(QStringLiteral("ActEstados"), mesma("Estados Conveniados"), QString(), true, true);
    CriarAcao(QStringLiteral("actGerarConsulta"), mesma("Gerar Consulta"), QString(), true, true);
    CriarAcao(QStringLiteral("actSair"), mesma("Sair"), QString(), true);
    CriarAcao(QStringLiteral("actSalvarAlteracoes"), mesma("Salvar alterações"), QString(), true);
    CriarAcao(QStringLiteral("actCancelarAlteracoes"), mesma("Cancelar alterações"), QString(), true);
    QAction *copiar = CriarAcao(QStringLiteral("EditCopy1"), mesma("Copiar"),
                                mesma("Copiar para a área de transferência"), true);
    QAction *recortar = CriarAcao(QStringLiteral("EditCut1"), mesma("Recor&tar"),
                                  mesma("Recortar para a área de transferência"), true);
    QAction *colar = CriarAcao(QStringLiteral("EditPaste1"), mesma("&Colar"),
                               mesma("Colar da área de transferência"), true);
    copiar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    recortar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    colar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    // Shortcuts fire only for actions added to a visible widget. The clipboard actions live in a
    // menu, so they are also added to the window, and they work while any widget of the window has
    // focus.
    for (QAction *a : {copiar, recortar, colar}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // Ctrl+Q ends the program as closing the window does (the section shown is saved).
    QAction *sair = Acao(QStringLiteral("actSair"));
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // ApplicationShortcut lets Ctrl+Q work from any window of the program, including non-modal
    // ones above this one. It goes through close(), so closeEvent's save check still runs.
    sair->setShortcutContext(Qt::ApplicationShortcut);
    addAction(sair);
    // Hidden but still in menuIniciar, where the state-specific manual entry stays out of sight.
    Acao(QStringLiteral("ActManualEstado"))->setVisible(false);

    connect(Acao(QStringLiteral("actNovaPC")), &QAction::triggered, this, &TfMain::actNovaPCExecute);
    connect(Acao(QStringLiteral("actAbrirPC")), &QAction::triggered, this, &TfMain::actAbrirPCExecute);
    connect(Acao(QStringLiteral("actExcluirPC")), &QAction::triggered, this, &TfMain::actExcluirPCExecute);
    connect(Acao(QStringLiteral("actFecharPC")), &QAction::triggered, this, &TfMain::FecharPrestacao);
    connect(Acao(QStringLiteral("ActManualPreenchimento")), &QAction::triggered, this, [this] {
        AbrirManual(QStringLiteral("Preenchimento.pdf"), QStringLiteral("Manual de Preenchimento"));
    });
    connect(Acao(QStringLiteral("ActManualEstado")), &QAction::triggered, this, [this] {
        AbrirManual(QStringLiteral("Especifico.pdf"), QStringLiteral("Manual Específico do Estado"));
    });
    connect(Acao(QStringLiteral("ActManualAreas")), &QAction::triggered, this, [this] {
        AbrirManual(QStringLiteral("Areas.pdf"), QStringLiteral("Manual de Áreas de Atuação"));
    });
    connect(Acao(QStringLiteral("ActSobre")), &QAction::triggered, this, [this] {
        TfSobre sobre(this);
        sobre.exec();
    });
    connect(Acao(QStringLiteral("ActTelaInicio")), &QAction::triggered, this, [this] {
        TfTelaInicial tela(Programa().SiglaEstado, true, this);
        tela.exec();
    });
    // Quitting goes through closeEvent, which can keep the program open when the save is refused.
    connect(Acao(QStringLiteral("actSair")), &QAction::triggered, this, &QWidget::close);
    connect(Acao(QStringLiteral("actSalvarAlteracoes")), &QAction::triggered, this, &TfMain::ExecutarSalvar);
    connect(Acao(QStringLiteral("actCancelarAlteracoes")), &QAction::triggered, this, &TfMain::ExecutarCancelar);
    // The names are the slots EditarAreaTransferencia calls on the focused editor.
    connect(copiar, &QAction::triggered, this, [this] { EditarAreaTransferencia("copy"); });
    connect(recortar, &QAction::triggered, this, [this] { EditarAreaTransferencia("cut"); });
    connect(colar, &QAction::triggered, this, [this] { EditarAreaTransferencia("paste"); });
}

void TfMain::CriarBarra()
{
    // A fixed row of buttons: a toolbar would bring its extension button and
    // the image plugins its icon is probed with.
    auto *barra = new QWidget;
    barra->setObjectName(QStringLiteral("ToolBar1"));
    auto *linha = new QHBoxLayout(barra);
    linha->setContentsMargins(4, 2, 4, 2);
    linha->setSpacing(2);
    // The row takes the place a menu bar would hold, above the central widget.
    setMenuWidget(barra);

    // Builds a menu from action names; an empty name adds a separator.
    const auto menu = [this](const QString &nome, const QStringList &acoes) {
        auto *m = new QMenu(this);
        m->setObjectName(nome);
        for (const QString &a : acoes) {
            if (a.isEmpty())
                m->addSeparator();
            else
                m->addAction(Acao(a));
        }
        return m;
    };
    menuIniciar = menu(QStringLiteral("menuIniciar"),
                       {QStringLiteral("ActManualPreenchimento"), QStringLiteral("ActManualEstado"),
                        QStringLiteral("ActManualAreas"), QString(), QStringLiteral("ActSobre"),
                        QStringLiteral("ActTelaInicio"), QString(), QStringLiteral("actSair")});
    menuEditar = menu(QStringLiteral("menuEditar"),
                      {QStringLiteral("EditCopy1"), QStringLiteral("EditCut1"), QStringLiteral("EditPaste1"),
                       QString(), QStringLiteral("actSalvarAlteracoes"), QStringLiteral("actCancelarAlteracoes")});
    menuPC = menu(QStringLiteral("menuPC"),
                  {QStringLiteral("actNovaPC"), QStringLiteral("actAbrirPC"), QStringLiteral("actExcluirPC"),
                   QString(), QStringLiteral("actRecAnoAnt"), QString(), QStringLiteral("actVerificarPC"),
                   QStringLiteral("actGravarPC")});
    // The print entry carries its own caption in this menu.
    menuImpressao = new QMenu(this);
    menuImpressao->setObjectName(QStringLiteral("menuImpressao"));
    {
        // A separate entry with its own caption stands in for ActImprimir. Its trigger is
        // forwarded, and on each change of the action it copies the action's enabled and visible
        // state.
        QAction *imprimir = Acao(QStringLiteral("ActImprimir"));
        QAction *entrada = menuImpressao->addAction(QStringLiteral("Impressão de dados para Conferência"));
        entrada->setObjectName(QStringLiteral("miImprimir"));
        entrada->setToolTip(imprimir->toolTip());
        entrada->setEnabled(imprimir->isEnabled());
        connect(imprimir, &QAction::changed, entrada, [entrada, imprimir] {
            entrada->setEnabled(imprimir->isEnabled());
            entrada->setVisible(imprimir->isVisible());
        });
        connect(entrada, &QAction::triggered, imprimir, &QAction::trigger);
    }
    menuUtilitarios = menu(QStringLiteral("menuUtilitarios"),
                           {QStringLiteral("actGravarBackup"), QStringLiteral("actRestaurarBackup"), QString(),
                            QStringLiteral("actApagaDemonstr"), QStringLiteral("actImportarEcd")});
    menuAdmin = menu(QStringLiteral("menuAdmin"), {QStringLiteral("ActPerfContab"), QStringLiteral("ActEstados"),
                                                   QStringLiteral("actGerarConsulta")});

    // Adds an auto-raised, text-only button to the row, in the order of the calls.
    const auto botao = [linha](const QString &nome, const QString &legenda, const QString &dica) {
        auto *b = new QToolButton;
        b->setObjectName(nome);
        b->setText(legenda);
        b->setToolTip(dica);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        linha->addWidget(b);
        return b;
    };
    // The first button shows only the program mark, at 28 pixels.
    iniciarBtn = botao(QStringLiteral("iniciarBtn"), QString(), QStringLiteral("Manuais e Ajuda do Zelpa"));
    iniciarBtn->setIcon(IconePrograma());
    iniciarBtn->setIconSize(QSize(28, 28));
    iniciarBtn->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SpeedButton1 = botao(QStringLiteral("SpeedButton1"), QStringLiteral("Editar"),
                         QStringLiteral("Área de Transferência"));
    SpeedButton2 = botao(QStringLiteral("SpeedButton2"), QStringLiteral("Prestação de Contas"),
                         QStringLiteral("Operações com a Prestação de Contas"));
    SpeedButton3 = botao(QStringLiteral("SpeedButton3"), QStringLiteral("Impressão de dados"),
                         QStringLiteral("Impressão de dados para conferência"));
    SpeedButton4 = botao(QStringLiteral("SpeedButton4"), QStringLiteral("Utilitários"),
                         QStringLiteral("Backup e Restauração de Prestações de Contas"));
    btAdmin = botao(QStringLiteral("btAdmin"), QStringLiteral("Administrador"),
                    QStringLiteral("Área do administrador do Zelpa"));
    linha->addStretch(1);
    // The administrator's button and its menu are reachable only when the program runs as
    // administrator.
    btAdmin->setVisible(Programa().Administrador());
    // The mark shows no text: a screen reader says what it opens.
    iniciarBtn->setAccessibleName(QStringLiteral("Manuais e Ajuda do Zelpa"));
    // Each menu is named as its button, which a screen reader says as it opens.
    const QList<QPair<QToolButton *, QMenu *>> menus{{iniciarBtn, menuIniciar}, {SpeedButton1, menuEditar},
                                                    {SpeedButton2, menuPC},      {SpeedButton3, menuImpressao},
                                                    {SpeedButton4, menuUtilitarios}, {btAdmin, menuAdmin}};
    // A button without text lends its accessible name instead. So the mark's menu is titled
    // "Manuais e Ajuda do Zelpa".
    for (const auto &[b, m] : menus) {
        const QString nome = b->text().isEmpty() ? b->accessibleName() : b->text();
        m->setTitle(nome);
        m->setAccessibleName(nome);
    }

    // A left click opens the start menu 5 pixels above the button's bottom edge. A right click on
    // the mark opens the report menu under SpeedButton2 instead.
    connect(iniciarBtn, &QToolButton::clicked, this, [this] { AbrirMenu(iniciarBtn, menuIniciar, -5); });
    iniciarBtn->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(iniciarBtn, &QWidget::customContextMenuRequested, this,
            [this] { AbrirMenu(SpeedButton2, menuPC, 0); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { AbrirMenu(SpeedButton1, menuEditar, 0); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { AbrirMenu(SpeedButton2, menuPC, 0); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { AbrirMenu(SpeedButton3, menuImpressao, 0); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { AbrirMenu(SpeedButton4, menuUtilitarios, 0); });
    connect(btAdmin, &QToolButton::clicked, this, [this] { AbrirMenu(btAdmin, menuAdmin, 0); });
}

void TfMain::AbrirMenu(QToolButton *botao, QMenu *menu, int deslocamento)
{
    // popup does not block. The menu appears at the button's bottom-left corner in screen
    // coordinates, moved down by deslocamento (a negative value moves it up).
    menu->popup(botao->mapToGlobal(QPoint(0, botao->height() + deslocamento)));
}

void TfMain::CriarFundo()
{
    // The stretches of 2 above and 3 below place the block of titles a little above the middle.
    fundo = new QWidget;
    fundo->setObjectName(QStringLiteral("fundo"));
    auto *v = new QVBoxLayout(fundo);
    v->addStretch(2);
    // Two fonts only, the ones the start-up windows already loaded.
    const auto rotulo = [v](const QString &nome, bool titulo) {
        auto *l = new RotuloFundo;
        l->setObjectName(nome);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        if (titulo)
            l->setFont(FonteTitulo(l->font()));
        v->addWidget(l);
        return l;
    };
    lbTitulo = rotulo(QStringLiteral("lbTitulo"), true);
    lbTitulo->setText(QString::fromUtf8(kTituloAplicacao));
    v->addSpacing(24);
    lbNomeMP = rotulo(QStringLiteral("lbNomeMP"), true);
    lbNomePGJ = rotulo(QStringLiteral("lbNomePGJ"), false);
    lbNomePF = rotulo(QStringLiteral("lbNomePF"), false);
    lbNomeCAO = rotulo(QStringLiteral("lbNomeCAO"), false);
    v->addSpacing(24);
    // Hidden here. It is handed to the new-report dialog in actNovaPCExecute, which uses it while
    // the report is being created.
    lbCriando = rotulo(QStringLiteral("lbCriando"), true);
    lbCriando->setText(QStringLiteral("Criando prestação de contas..."));
    lbCriando->hide();
    v->addStretch(3);
}

// The index panel and the section host sit side by side in a splitter whose panes cannot collapse
// to zero width.
void TfMain::CriarAreaTrabalho()
{
    areaTrabalho = new QWidget;
    areaTrabalho->setObjectName(QStringLiteral("areaTrabalho"));
    auto *h = new QVBoxLayout(areaTrabalho);
    h->setContentsMargins(0, 0, 0, 0);
    divisor = new QSplitter(Qt::Horizontal);
    divisor->setObjectName(QStringLiteral("divisor"));
    divisor->setChildrenCollapsible(false);

    auto *painel = new QWidget;
    painel->setObjectName(QStringLiteral("painelIndice"));
    auto *pv = new QVBoxLayout(painel);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(0);
    auto *cabecalho = new QLabel(QStringLiteral("Índice da Prestação de Contas"));
    cabecalho->setObjectName(QStringLiteral("lbIndice"));
    cabecalho->setAlignment(Qt::AlignCenter);
    cabecalho->setMargin(4);
    QFont f = cabecalho->font();
    f.setBold(true);
    cabecalho->setFont(f);
    cabecalho->setAutoFillBackground(true);
    QPalette cores = cabecalho->palette();
    cores.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    cores.setColor(QPalette::WindowText, Qt::white);
    cabecalho->setPalette(cores);
    pv->addWidget(cabecalho);
    tvIndice = new QTreeWidget;
    tvIndice->setObjectName(QStringLiteral("tvIndice"));
    tvIndice->setAccessibleName(cabecalho->text());
    tvIndice->setHeaderHidden(true);
    tvIndice->setColumnCount(1);
    tvIndice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvIndice->setSelectionMode(QAbstractItemView::SingleSelection);
    tvIndice->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvIndice->setAllColumnsShowFocus(true);
    // Long entries wrap within the panel's width: the index never scrolls sideways.
    tvIndice->header()->setStretchLastSection(true);
    QuebrarTextoDaArvore(tvIndice);
    pv->addWidget(tvIndice, 1);
    divisor->addWidget(painel);

    hostSecao = new QWidget;
    hostSecao->setObjectName(QStringLiteral("hostSecao"));
    auto *hv = new QVBoxLayout(hostSecao);
    hv->setContentsMargins(0, 0, 0, 0);
    divisor->addWidget(hostSecao);
    divisor->setStretchFactor(0, 0);
    // Extra width goes to the section host only; the index keeps its width unless the window is
    // narrow.
    divisor->setStretchFactor(1, 1);
    divisor->setSizes({300, 700});
    // The sections are laid out for about 700 pixels: on a smaller window the
    // index narrows (down to 200) before they do.
    DividirConformeLargura(divisor, 200, 300, 700);
    h->addWidget(divisor);

    // Every change of the current index item passes through AoMudarItem, which decides whether the
    // section really changes.
    connect(tvIndice, &QTreeWidget::currentItemChanged, this, &TfMain::AoMudarItem);
}

// The organisation names come from the data layer again on each show, so they follow the data
// loaded last.
void TfMain::AtualizarTextosFundo()
{
    lbNomeMP->setText(Dados().NomeMP);
    lbNomePGJ->setText(Dados().NomePGJ);
    lbNomePF->setText(Dados().NomePF);
    lbNomeCAO->setText(Dados().NomeCAO);
}

void TfMain::showEvent(QShowEvent *e)
{
    AtualizarTextosFundo();
    setWindowTitle(Legenda());
    QMainWindow::showEvent(e);
}

// ---- edit actions ----------------------------------------------------------------

void TfMain::EditarAreaTransferencia(const char *metodo)
{
    // Finds the widget that actually edits text. For an editable combo box that is its line edit,
    // and for a spin box it is its inner line edit. A non-editable combo box stays as it is.
    QWidget *w = QApplication::focusWidget();
    if (auto *c = qobject_cast<QComboBox *>(w); c && c->isEditable())
        w = c->lineEdit();
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        w = s->findChild<QLineEdit *>();
    if (!w)
        return;
    // Invoked by name only when the widget's meta-object has a slot with that exact signature.
    // Example: "paste" becomes "paste()", which a QLineEdit has, so the paste happens; a focused
    // widget without such a slot is left alone.
    const QByteArray assinatura = QByteArray(metodo) + "()";
    if (w->metaObject()->indexOfMethod(assinatura.constData()) >= 0)
        QMetaObject::invokeMethod(w, metodo);
}

void TfMain::AbrirManual(const QString &arquivo, const QString &titulo)
{
    MostrarDocumentoPdf(this, ArquivoManual(arquivo), titulo);
}

// ---- section binding -------------------------------------------------------------

void TfMain::ExecutarSalvar()
{
    // The section bound to the action; after SalvarTelaAtual unbound it,
    // the section still shown, so no edit made since is left behind.
    if (TCustomZelpaChildForm *s = vinculada_ ? vinculada_.data() : SecaoAtual())
        s->Gravar();
}

// Unlike saving, cancelling has no fallback: with no bound section it does nothing.
void TfMain::ExecutarCancelar()
{
    if (vinculada_)
        vinculada_->Cancelar();
}

// Enables save and cancel even when secao is null. Then saving falls back to the section shown,
// and cancelling does nothing.
void TfMain::Vincular(TCustomZelpaChildForm *secao)
{
    vinculada_ = secao;
    Habilitar(Acao(QStringLiteral("actSalvarAlteracoes")), true);
    Habilitar(Acao(QStringLiteral("actCancelarAlteracoes")), true);
}

void TfMain::Desvincular()
{
    // Only the binding goes; the save and cancel actions stay enabled.
    vinculada_ = nullptr;
}

// ---- the section factory -----------------------------------------------------------

void TfMain::FecharSecao(TCustomZelpaChildForm *secao)
{
    // The zelpaFechada mark makes a second call on the same section return at once. MostrarTela
    // and FecharPrestacao close the current section first and then sweep every child section,
    // which would otherwise close it twice. The binding is dropped first, so a later save never
    // reaches a closing section.
    if (!secao || secao->property("zelpaFechada").toBool())
        return;
    QPointer<TCustomZelpaChildForm> p(secao);
    secao->setProperty("zelpaFechada", true);
    if (vinculada_ == secao)
        vinculada_ = nullptr;
    // A failure while closing is swallowed, so the section is removed from the host whatever
    // happened.
    try {
        secao->FecharTela();
    } catch (...) {
    }
    // Whatever the section did, it leaves the host now.
    if (p) {
        // The QPointer skips these steps when the section deleted itself during FecharTela. Once
        // detached, it is no longer a child of this window, so later findChildren sweeps do not
        // find it before deleteLater runs.
        p->hide();
        p->setParent(nullptr);
        p->deleteLater();
    }
}

void TfMain::MostrarTela(const QString &titulo)
{
    GarantirArea();
    // 1. The section shown closes (it saves what is still pending).
    if (TCustomZelpaChildForm *atual = SecaoAtual()) {
        // The current-section slot is emptied before closing, so nothing reached during the close
        // sees the closing section as current.
        SecaoAtual() = nullptr;
        FecharSecao(atual);
    }
    // 2. The entry.
    EntradaIndice entrada;
    // When found, the help id becomes "IDH_" plus the entry's help, so a help id "X" gives
    // "IDH_X", and the entry's text becomes the current screen. When not found, the previous
    // current screen stays recorded.
    const bool achou = ProcurarEntradaIndice(titulo, &entrada);
    if (achou) {
        Tela().AjudaAtual = QStringLiteral("IDH_") + entrada.Ajuda;
        Tela().TelaAtual = entrada.Texto();
    }
    // 3. Any other section still here closes too.
    QList<QPointer<TCustomZelpaChildForm>> outras;
    // The sweep is recursive, and it is copied into guarded pointers before closing. Closing one
    // section may delete another, and a deleted one is skipped.
    for (TCustomZelpaChildForm *s : findChildren<TCustomZelpaChildForm *>())
        outras << s;
    for (const auto &s : outras)
        if (s)
            FecharSecao(s);
    // 4. The entry's section, when it is not a group.
    if (!achou || entrada.Grupo() || !ClassesDoIndice().contains(entrada.Classe))
        return;
    TCustomZelpaChildForm *secao = nullptr;
    try {
        // When the class builds nothing and ClasseCriada names a different class, that class is
        // tried instead. A failure in either build counts as no section.
        secao = CriarSecao(entrada.Classe, hostSecao);
        if (!secao && ClasseCriada(entrada.Classe) != entrada.Classe)
            secao = CriarSecao(ClasseCriada(entrada.Classe), hostSecao);
    } catch (...) {
        secao = nullptr;
    }
    if (!secao)
        return;     // not built yet: the host stays empty
    secao->setParent(hostSecao);
    // UniqueConnection keeps one connection per signal and slot, so a section reused for a later
    // entry does not fire each slot twice.
    connect(secao, &TCustomZelpaChildForm::reconstruirIndice, this, &TfMain::ReconstruirIndice,
            Qt::UniqueConnection);
    connect(secao, &TCustomZelpaChildForm::dadosGravados, this, &TfMain::AtualizarNomeEntidade,
            Qt::UniqueConnection);
    connect(secao, &TCustomZelpaChildForm::dadosGravados, this, &TfMain::secaoGravada, Qt::UniqueConnection);
    QPointer<TCustomZelpaChildForm> p(secao);
    try {
        // Loading errors are swallowed. The guard checks that loading did not delete the section
        // before it is placed in the host and made current.
        secao->AbrirDados(Prestacao().PrestacaoAtual);
    } catch (...) {
    }
    if (!p)
        return;
    hostSecao->layout()->addWidget(secao);
    secao->show();
    SecaoAtual() = secao;
}

// ---- the index ------------------------------------------------------------------

void TfMain::ConstruirArvore()
{
    // Clearing and refilling happen with painting turned off. The tree is derived from the report
    // context and the state id, through index lines, entries and nodes.
    GarantirArea();
    tvIndice->setUpdatesEnabled(false);
    tvIndice->clear();
    const QList<NoIndice> nos =
        MontarArvoreIndice(LerEntradasIndice(GerarLinhasIndice(CondicoesIndice::De(Prestacao(), Dados().IdUFEstado))));
    AdicionarNos(nullptr, tvIndice, nos);
    tvIndice->setUpdatesEnabled(true);
    // clear() leaves no current item, and AoMudarItem ignores the null. Making the first item
    // current then passes through MudarEntrada, which shows its section unless the index is
    // inactive, as during ReconstruirIndice.
    if (QTreeWidgetItem *primeiro = tvIndice->topLevelItem(0)) {
        tvIndice->setCurrentItem(primeiro);
        tvIndice->scrollToItem(primeiro);
    }
    Q_EMIT indiceMudou();
}

// Every entry in tree order, two spaces deeper per level, as Descrever writes it.
QStringList TfMain::TextosIndice() const
{
    GarantirArea();
    QStringList l;
    for (int i = 0; i < tvIndice->topLevelItemCount(); ++i)
        Descrever(tvIndice->topLevelItem(i), 0, l);
    return l;
}

// Exact match on the trimmed text, searched at every depth. With duplicate texts, the first found
// in tree order wins.
QTreeWidgetItem *TfMain::ItemDoIndice(const QString &texto) const
{
    GarantirArea();
    const auto achados = tvIndice->findItems(texto.trimmed(), Qt::MatchExactly | Qt::MatchRecursive);
    return achados.isEmpty() ? nullptr : achados.first();
}

void TfMain::AoMudarItem(QTreeWidgetItem *atual, QTreeWidgetItem *anterior)
{
    // The revert below sets revertendo_, so the change it makes is not judged again.
    if (!atual || revertendo_)
        return;
    // A refused change puts the previous item back as current, with signals blocked so AoMudarItem
    // is not re-entered.
    if (!MudarEntrada(atual)) {
        // The selection stays where it was.
        revertendo_ = true;
        {
            const QSignalBlocker b(tvIndice);
            tvIndice->setCurrentItem(anterior);
        }
        revertendo_ = false;
        // A click selects the clicked entry after this change was refused:
        // once the click is over, the highlight goes back to the entry shown.
        QTimer::singleShot(0, tvIndice, [arvore = tvIndice] {
            if (QTreeWidgetItem *c = arvore->currentItem(); c && !c->isSelected()) {
                const QSignalBlocker b(arvore);
                arvore->clearSelection();
                c->setSelected(true);
            }
        });
        return;
    }
    // An accepted change onto an entry with children opens it, while the index is active.
    if (Tela().IndiceAtivo && atual->childCount() > 0)
        atual->setExpanded(true);
}

bool TfMain::MudarEntrada(QTreeWidgetItem *novo)
{
    GarantirArea();
    // While the index is inactive, any change is accepted without touching the sections;
    // rebuilding relies on this.
    if (!Tela().IndiceAtivo)
        return true;
    if (!novo)
        return false;
    try {
        // The section shown stays on screen as it is until the next one is
        // shown: painting it once more, just before closing it, only made
        // the change wait.
        CursorOcupado cursor;
        // The save runs on the bound section, or on the section shown. Its exceptions are
        // swallowed, and only GravacaoFalhou decides whether to stay.
        try {
            ExecutarSalvar();
        } catch (...) {
        }
        // A save that failed (the section told the user) keeps the section
        // and what was typed on screen: the entry does not change.
        if (TCustomZelpaChildForm *s = SecaoAtual(); s && s->GravacaoFalhou())
            return false;
        // The old binding is dropped before the new section is built, then the window binds
        // whatever section became current, possibly none. Any other exception makes the change
        // refused.
        Desvincular();
        try {
            MostrarTela(novo->text(0));
        } catch (...) {
        }
        Vincular(SecaoAtual());
        return true;
    } catch (...) {
        return false;
    }
}

void TfMain::ReconstruirIndice()
{
    GarantirArea();
    // The index is inactive while it is rebuilt, so the current-item changes made by building and
    // reselecting do not close and reopen the section shown.
    Tela().IndiceAtivo = false;
    try {
        ConstruirArvore();
        // Reselects the entry of the screen recorded before the rebuild, opening only its direct
        // parent. An entry no longer present leaves the first item current.
        if (QTreeWidgetItem *item = ItemDoIndice(Tela().TelaAtual)) {
            tvIndice->setCurrentItem(item);
            if (item->parent())
                item->parent()->setExpanded(true);
            tvIndice->scrollToItem(item);
        }
    } catch (...) {
    }
    // Reset after the catch, so the index becomes active again even when building fails.
    Tela().IndiceAtivo = true;
}

bool TfMain::GravarTelaAntesDeSair()
{
    // True when no section is shown. Otherwise the section's own answer decides, and false keeps
    // the caller from going on.
    TCustomZelpaChildForm *s = vinculada_ ? vinculada_.data() : SecaoAtual();
    return !s || s->GravarAntesDeSair();
}

void TfMain::SalvarTelaAtual()
{
    GarantirArea();
    CursorOcupado cursor;
    // Paints the host at once, before the save blocks the event loop under the busy cursor.
    hostSecao->repaint();
    try {
        ExecutarSalvar();
    } catch (...) {
    }
    // After unbinding, a later ExecutarSalvar falls back to the section still shown.
    Desvincular();
}

// ---- the open report -------------------------------------------------------------

bool TfMain::AbrirPrestacao(int idPrestacao)
{
    GarantirArea();
    // Nothing typed is left behind: a save that fails asks first, and
    // "Cancelar" keeps the report and the section shown as they were.
    if (idPrestacao != -1 && !GravarTelaAntesDeSair())
        return false;
    // The report belongs to this program while it is open: one held by
    // another (the command line changing it) is not opened.
    std::unique_ptr<QLockFile> trava;
    // A new lock is taken only for a different report, or when none is held. The lock stays local
    // until the report is really open, so any early return below releases it, and the lock already
    // held is kept.
    if (idPrestacao != -1 && (idPrestacao != prestacaoAberta_ || !travaPrestacao_)) {
        QString erro;
        trava = TravarPrestacao(idPrestacao, &erro);
        if (!trava) {
            Avisar(this, erro);
            return false;
        }
    }
    // These actions are disabled while opening. If the report is not found they stay disabled; on
    // success they are enabled again at the end.
    for (const char *nome : {"ActImprimir", "actVerificarPC", "actGravarPC", "actApagaDemonstr", "actImportarEcd"})
        Habilitar(Acao(QString::fromLatin1(nome)), false);
    if (idPrestacao == -1)
        return false;
    painel0->clear();
    painel1->clear();
    const auto existe = LerLinhas(Dados().db(),
                                  QStringLiteral("SELECT IdPrestacao FROM Prestacoes WHERE IdPrestacao = :id"),
                                  {{QStringLiteral("id"), idPrestacao}});
    if (existe.isEmpty()) {
        Avisar(this, QStringLiteral("Prestação não encontrada"));
        return false;
    }
    // The section shown is saved and closed while the context still names
    // the report it belongs to.
    try {
        // Moving to the first entry saves and closes the shown section while the context still
        // names the old report. MudarEntrada is called directly with the tree's signals blocked,
        // so setting the current item does not run it a second time.
        if (QTreeWidgetItem *primeiro = tvIndice->topLevelItem(0)) {
            const QSignalBlocker b(tvIndice);
            MudarEntrada(primeiro);
            tvIndice->setCurrentItem(primeiro);
        } else if (SecaoAtual()) {
            ExecutarSalvar();
            Desvincular();
            MostrarTela(QString());
        }
    } catch (...) {
    }
    Prestacao().PrestacaoAtual = idPrestacao;
    prestacaoAberta_ = idPrestacao;
    if (trava)
        travaPrestacao_ = std::move(trava);

    // The year and seat state change only when the view returns a row. The other three values are
    // always taken from r, which stays default-built when the read fails.
    ResumoPrestacao r;
    if (Dados().qPrestacoesView(idPrestacao, r)) {
        Prestacao().AnoPrestacao = r.Ano;
        Prestacao().UFSedePrestacao = r.SedeUF;
    }
    Prestacao().VoluntariosPrestacao = r.TemVoluntarios.toInt();
    Prestacao().EmpregadosPrestacao = r.NumeroEmpregados.toInt();
    Prestacao().ClassificacaoPrestacao = r.ClassificacaoSociedade.toInt();

    // The entity name shown comes from the summary. AtualizarNomeEntidade refreshes it after each
    // save.
    Habilitar(Acao(QStringLiteral("actFecharPC")), true);
    painel0->setText(QStringLiteral("ano-base ") + QString::number(r.Ano));
    painel1->setText(r.NomeEntidade);
    fundo->hide();
    areaTrabalho->show();

    for (const char *nome : {"ActImprimir", "actVerificarPC", "actGravarPC", "actApagaDemonstr", "actImportarEcd"})
        Habilitar(Acao(QString::fromLatin1(nome)), true);

    // Runs with the index active, so making the first entry current also shows its section.
    ConstruirArvore();
    return true;
}

void TfMain::AtualizarNomeEntidade()
{
    // Does nothing with no report open. It reads the lowest-IDCADASTRO registration row, and the
    // panel is emptied when there is none.
    if (prestacaoAberta_ < 0)
        return;
    const auto l = LerLinhas(Dados().db(),
                             QStringLiteral("SELECT NomeEntidade FROM DadosCadastrais WHERE IdPrestacao = :id "
                                            "ORDER BY IDCADASTRO LIMIT 1"),
                             {{QStringLiteral("id"), prestacaoAberta_}});
    painel1->setText(l.isEmpty() ? QString() : l.first().value(0).toString());
}

void TfMain::MostrarApresentacao()
{
    GarantirArea();
    // Returns when the index is empty. Otherwise it opens the first top-level entry and selects
    // the entry captioned for the TscfApresentacao class; that selection goes through MudarEntrada
    // as any click does.
    QTreeWidgetItem *primeiro = tvIndice->topLevelItem(0);
    if (!primeiro)
        return;
    primeiro->setExpanded(true);
    if (QTreeWidgetItem *apresentacao = ItemDoIndice(LegendaDaClasse("TscfApresentacao")))
        tvIndice->setCurrentItem(apresentacao);
}

bool TfMain::AbrirEntrada(int idPrestacao, const QString &titulo, QString *erro)
{
    // The existence check comes first, so a missing number gets its own message instead of
    // AbrirPrestacao's warning box.
    const auto existe = LerLinhas(Dados().db(),
                                  QStringLiteral("SELECT IdPrestacao FROM Prestacoes WHERE IdPrestacao = :id"),
                                  {{QStringLiteral("id"), idPrestacao}});
    if (existe.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("A prestação de contas número %1 não existe.").arg(idPrestacao);
        return false;
    }
    // An already open report is not reopened, so its lock and its section stay.
    if (prestacaoAberta_ != idPrestacao && !AbrirPrestacao(idPrestacao))
        return false;
    if (titulo.trimmed().isEmpty()) {
        MostrarApresentacao();
        return true;
    }
    // A title not in this report's index still shows the presentation, but the result is false
    // with a message.
    QTreeWidgetItem *item = ItemDoIndice(titulo);
    if (!item) {
        MostrarApresentacao();
        if (erro)
            *erro = QStringLiteral("A tela \"%1\" não existe no índice desta prestação de contas.").arg(titulo.trimmed());
        return false;
    }
    // Every ancestor is opened so the entry can be scrolled into view.
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    tvIndice->setCurrentItem(item);
    tvIndice->scrollToItem(item);
    // False when MudarEntrada refused the change, for instance after a failed save, and the
    // previous entry stayed current.
    return tvIndice->currentItem() == item;
}

void TfMain::MostrarNaTela()
{
    // Before maximising, the normal size is clamped to the screen's free area and moved to its
    // top-left corner, so un-maximising gives a window that fits. Example: a 1024x720 window on a
    // 1366x680 area becomes 1024x680.
    if (QScreen *tela = screen()) {
        const QRect area = tela->availableGeometry();
        if (width() > area.width() || height() > area.height())
            resize(std::min(width(), area.width()), std::min(height(), area.height()));
        move(area.topLeft());
    }
    showMaximized();
}

bool TfMain::FecharPrestacao()
{
    GarantirArea();
    // A refused save keeps the report open and returns false, which callers such as
    // actExcluirPCExecute treat as "stop".
    if (!GravarTelaAntesDeSair())
        return false;
    if (TCustomZelpaChildForm *atual = SecaoAtual()) {
        SecaoAtual() = nullptr;
        FecharSecao(atual);
    }
    QList<QPointer<TCustomZelpaChildForm>> outras;
    for (TCustomZelpaChildForm *s : findChildren<TCustomZelpaChildForm *>())
        outras << s;
    for (const auto &s : outras)
        if (s)
            FecharSecao(s);
    Desvincular();
    Prestacao().PrestacaoAtual = -1;
    prestacaoAberta_ = -1;
    // Releasing the lock frees the report for other programs.
    travaPrestacao_.reset();
    Habilitar(Acao(QStringLiteral("actFecharPC")), false);
    // Nothing to act on without a report.
    Habilitar(Acao(QStringLiteral("actApagaDemonstr")), false);
    Habilitar(Acao(QStringLiteral("actImportarEcd")), false);
    // The index is inactive while the tree is cleared. The empty tree, the cleared screen name and
    // indiceMudou then tell listeners that no report is open.
    Tela().IndiceAtivo = false;
    tvIndice->clear();
    Tela().IndiceAtivo = true;
    Tela().TelaAtual.clear();
    Q_EMIT indiceMudou();
    painel0->clear();
    painel1->clear();
    areaTrabalho->hide();
    fundo->show();
    return true;
}

void TfMain::actNovaPCExecute()
{
    // A negative id means no report was created.
    const int id = TdlgNovaPC::CriarPrestacao(this, lbCriando);
    if (id >= 0 && AbrirPrestacao(id))
        MostrarApresentacao();
}

void TfMain::actAbrirPCExecute()
{
    if (!GravarTelaAntesDeSair())
        return;
    // The context is copied before the selection dialog and put back when opening fails, so the
    // report still open keeps its context.
    const ContextoPrestacao antes = Prestacao();
    const int id = TdlgSelecionarPC::SelecionarPrestacao(this, QStringLiteral("Abrir Prestação de Contas"));
    if (id < 0)
        return;
    if (AbrirPrestacao(id))
        MostrarApresentacao();
    else
        Prestacao() = antes;
}

void TfMain::actExcluirPCExecute()
{
    if (!GravarTelaAntesDeSair())
        return;
    const ContextoPrestacao antes = Prestacao();
    const int id = TdlgSelecionarPC::SelecionarPrestacao(this, QStringLiteral("Excluir Prestação de Contas"));
    if (id < 0)
        return;
    // Deleting another report needs only the context restored. Deleting the open one first closes
    // it, and a refused close keeps everything as it was, with no deletion asked.
    if (id != prestacaoAberta_) {
        Prestacao() = antes;
    } else if (!FecharPrestacao()) {
        Prestacao() = antes;
        return;
    }
    ConfirmarExcluirPrestacao(this, id);
}

void TfMain::closeEvent(QCloseEvent *e)
{
    // A save that fails asks; "Cancelar" keeps the program open as it was.
    if (prestacaoAberta_ != -1 && !GravarTelaAntesDeSair()) {
        e->ignore();
        return;
    }
    e->accept();
}
