/*
 * Sets up the program's help: an F1 action and a Help menu on the main window, F1 in the other
 * windows through an event filter on the whole application, and the support site opened in the
 * browser. A window's help comes from a manual title stored as a property on it. Without one, it
 * comes from the section shown in the main window, which is looked up in the index and searched
 * for in the filling manual's PDF. RegistrarAjuda reads the main window's ActManualPreenchimento,
 * ActManualAreas and ActSobre actions and its btAdmin button, so these must exist when it runs.
 * The support address is taken from the Suporte key of the configuration and checked before it is
 * used.
 */
#include "app/ajuda.h"

#include "store/indice.h"
#include "app/principal.h"
#include "app/secao.h"
#include "app/utilitarios_ui.h"
#include "app/visualizador_pdf.h"
#include "store/configuracao.h"
#include "text/mensagens.h"

#include <QAction>
#include <QBoxLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

namespace {

// The action belongs to the window, and the status bar shows the same text as the tooltip.
QAction *novaAcao(TfMain *janela, const char *nome, const char *legenda, const char *dica)
{
    auto *a = new QAction(QString::fromUtf8(legenda), janela);
    a->setObjectName(QString::fromLatin1(nome));
    a->setToolTip(QString::fromUtf8(dica));
    a->setStatusTip(a->toolTip());
    return a;
}

// There are three outcomes. With no key, the user is told to look for the site. With a key that
// EnderecoSuporte rejects, a warning quotes at most 80 characters of the raw value. With a valid
// address the browser cannot open, the warning gives the address to type. A successful open shows
// nothing.
void abrirSuporte(QWidget *janela)
{
    const QString titulo = QString::fromUtf8(kTituloAplicacao);
    const QString configurado = Programa().Config.Valor(QStringLiteral("Suporte")).trimmed();
    const QString endereco = EnderecoSuporte();
    if (configurado.isEmpty()) {
        Informar(janela, QStringLiteral("Nenhum site de suporte está configurado. Procure o site do "
                                        "Ministério Público do seu Estado, ou informe o endereço na chave "
                                        "Suporte de Zelpa.cfg."), titulo);
    } else if (endereco.isEmpty()) {
        Avisar(janela, QStringLiteral("O site de suporte configurado (%1) não é um endereço de site. Corrija "
                                      "a chave Suporte de Zelpa.cfg com um editor de texto.")
                           .arg(TrechoMensagem(configurado, 80)), TipoMensagem::Atencao, titulo);
    } else if (!QDesktopServices::openUrl(QUrl(endereco))) {
        Avisar(janela, QStringLiteral("Não foi possível abrir o navegador. Acesse %1.").arg(endereco),
               TipoMensagem::Atencao, titulo);
    }
}

// The dynamic property where DefinirAjudaDaJanela keeps a window's manual title.
constexpr const char *kPropriedadeAjuda = "zelpaAjuda";

// Empty when there is no main window or no accounts are open (PrestacaoAberta negative), so the
// manual opens at its start.
QString tituloDaTelaMostrada()
{
    TfMain *principal = JanelaPrincipal();
    return principal && principal->PrestacaoAberta() >= 0 ? TituloNoManual(Tela().TelaAtual) : QString();
}

// F1 in the program's other windows. A modal dialog blocks the main
// window, and with it the main window's shortcut.
class AjudaNasJanelas : public QObject
{
public:
    // Parented to the main window, so it is deleted with it. It sees the key events of every
    // object in the application.
    explicit AjudaNasJanelas(TfMain *principal) : QObject(principal), principal_(principal)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only an F1 with no modifier on a widget is taken. Every other event passes on untouched.
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_F1 || k->modifiers() != Qt::NoModifier)
            return false;
        // The key reaches whichever child has focus, so its top-level window decides.
        QWidget *janela = static_cast<QWidget *>(o)->window();
        // The main window has its shortcut; a manual is help already; a
        // drop-down's list or a menu is part of the window under it; the
        // wait window only shows work running.
        if (janela == principal_ || qobject_cast<QMainWindow *>(janela) || janela == JanelaAguarde()
            || (janela->windowType() != Qt::Dialog && janela->windowType() != Qt::Window))
            return false;
        AbrirAjudaDaJanela(janela);
        // Consuming the key keeps the focused widget from also acting on F1.
        return true;
    }

private:
    TfMain *principal_;
};

} // namespace

// An empty title means AbrirAjudaDaJanela falls back to the section shown in the main window.
void DefinirAjudaDaJanela(QWidget *janela, const QString &tituloNoManual)
{
    janela->setProperty(kPropriedadeAjuda, tituloNoManual);
}

// Returns null when the PDF cannot be shown, and then nothing else is done.
QMainWindow *AbrirAjudaDaJanela(QWidget *janela)
{
    QString titulo = janela->property(kPropriedadeAjuda).toString();
    if (titulo.isEmpty())
        titulo = tituloDaTelaMostrada();
    // A window of a modal dialog, which blocks every window but its own;
    // else one of the main window, as the menu opens it.
    QWidget *dono = janela->isModal() || QApplication::activeModalWidget() == janela || !JanelaPrincipal()
                        ? janela
                        : JanelaPrincipal();
    QMainWindow *manual = MostrarDocumentoPdf(dono, ArquivoManual(QStringLiteral("Preenchimento.pdf")),
                                              QStringLiteral("Manual de Preenchimento"));
    if (!manual)
        return nullptr;
    if (!titulo.isEmpty())
        IrParaTexto(manual, titulo);
    // When the dialog closes, the manual stays open, over the main window.
    if (auto *d = qobject_cast<QDialog *>(dono); d && JanelaPrincipal()) {
        QObject::connect(d, &QDialog::finished, manual, [manual] {
            const bool maximizada = manual->isMaximized();
            const QRect g = manual->geometry();
            // setParent hides a widget, so the geometry and maximized state saved just before are
            // restored, and the window is shown again.
            manual->setParent(JanelaPrincipal(), manual->windowFlags());
            manual->setGeometry(g);
            if (maximizada)
                manual->showMaximized();
            else
                manual->show();
        });
    }
    return manual;
}

QString EnderecoSuporte()
{
    QString s = Programa().Config.Valor(QStringLiteral("Suporte")).trimmed();
    if (s.isEmpty())
        return {};
    if (!s.contains(QLatin1String("://")))
        s.prepend(QStringLiteral("https://"));
    const QUrl url(s, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        return {};
    return url.toString();
}

// The manual's heading is the index code followed by the entry's text. For example, code " 3.1 "
// with text "Receitas" gives "3.1 Receitas". A blank or unknown title gives an empty string, so
// callers open the manual without jumping.
QString TituloNoManual(const QString &tituloEntrada)
{
    EntradaIndice e;
    if (tituloEntrada.trimmed().isEmpty() || !ProcurarEntradaIndice(tituloEntrada, &e))
        return {};
    return (e.Codigo.trimmed() + QLatin1Char(' ') + e.Texto()).trimmed();
}

// Used by the main window's F1. Unlike AbrirAjudaDaJanela, it ignores any title stored on the
// window.
QMainWindow *AbrirManualNaSecao(QWidget *parent, const QString &tituloEntrada)
{
    QMainWindow *janela = MostrarDocumentoPdf(parent, ArquivoManual(QStringLiteral("Preenchimento.pdf")),
                                              QStringLiteral("Manual de Preenchimento"));
    const QString titulo = TituloNoManual(tituloEntrada);
    if (janela && !titulo.isEmpty())
        IrParaTexto(janela, titulo);
    return janela;
}

void RegistrarAjuda(TfMain *janela)
{
    QAction *tela = novaAcao(janela, "ActAjudaTela", "Ajuda desta tela",
                             "Abrir o manual de preenchimento na parte da tela mostrada");
    // A window shortcut fires only while the main window is active. A modal dialog blocks it,
    // which is why the filter below handles F1 elsewhere.
    tela->setShortcut(QKeySequence(Qt::Key_F1));
    tela->setShortcutContext(Qt::WindowShortcut);
    janela->addAction(tela);
    QObject::connect(tela, &QAction::triggered, janela, [janela] {
        AbrirManualNaSecao(janela, janela->PrestacaoAberta() >= 0 ? Tela().TelaAtual : QString());
    });
    // Not kept in a variable; the main window owns it as its parent.
    new AjudaNasJanelas(janela);

    QAction *entrega = novaAcao(janela, "ActManualEntrega", "Manual de entrega da prestação de contas",
                                "Abrir o manual de entrega da prestação de contas");
    QObject::connect(entrega, &QAction::triggered, janela, [janela] {
        MostrarDocumentoPdf(janela, ArquivoManual(QStringLiteral("Especifico.pdf")),
                            QStringLiteral("Manual de Entrega"));
    });
    QAction *novidades = novaAcao(janela, "ActNovidades", "O que há de novo",
                                  "O que mudou nesta versão do Zelpa");
    QObject::connect(novidades, &QAction::triggered, janela, [janela] {
        MostrarDocumentoPdf(janela, ArquivoManual(QStringLiteral("Novidades.pdf")),
                            QStringLiteral("O que há de novo no Zelpa"));
    });
    QAction *suporte = novaAcao(janela, "ActSuporte", "Site de suporte",
                                "Abrir no navegador o site de suporte do Zelpa");
    QObject::connect(suporte, &QAction::triggered, janela, [janela] { abrirSuporte(janela); });

    auto *menu = new QMenu(janela);
    menu->setObjectName(QStringLiteral("menuAjuda"));
    menu->addAction(tela);
    menu->addSeparator();
    menu->addAction(janela->Acao(QStringLiteral("ActManualPreenchimento")));
    menu->addAction(entrega);
    menu->addAction(janela->Acao(QStringLiteral("ActManualAreas")));
    menu->addSeparator();
    menu->addAction(novidades);
    menu->addAction(suporte);
    menu->addSeparator();
    menu->addAction(janela->Acao(QStringLiteral("ActSobre")));

    // The button goes last in the toolbar's row of buttons.
    auto *b = new QToolButton;
    b->setObjectName(QStringLiteral("btAjuda"));
    b->setText(QStringLiteral("Ajuda"));
    b->setToolTip(QStringLiteral("Manuais e ajuda do Zelpa (F1: ajuda desta tela)"));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The button is placed only when the menu widget's layout is a box layout, right after
    // btAdmin. Otherwise it is not added anywhere.
    if (auto *linha = qobject_cast<QBoxLayout *>(janela->menuWidget() ? janela->menuWidget()->layout() : nullptr))
        linha->insertWidget(linha->indexOf(janela->btAdmin) + 1, b);
    // The menu pops up just under the button's lower-left corner, in screen coordinates.
    QObject::connect(b, &QToolButton::clicked, menu,
                     [b, menu] { menu->popup(b->mapToGlobal(QPoint(0, b->height()))); });
}
