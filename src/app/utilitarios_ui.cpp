/*
 * Program-wide windows: each is a lazily created singleton held in a QPointer, so a deleted window
 * is created again on next use. Confirmar reuses one dialog, resized for each question;
 * CaixaMensagem builds a QMessageBox from a Mensagem by mapping its enums to Qt's by index;
 * MostrarMensagem shows a frameless notice on top. The wait window keeps progress from 0 to 100:
 * MostrarAguardeTexto resets and shows it, AguardeAvanca counts only while it is visible,
 * FecharAguarde hides it and LiberarAguarde deletes it. Also here are an icon cache per style and
 * the extra Qt translations.
 */
#include "app/utilitarios_ui.h"
#include "print/pagina.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <QFont>
#include <QPixmap>
#include <QHBoxLayout>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

// Icons are cached by style pointer and then by icon number; a style's entry is dropped when the
// style is destroyed, so a later style at the same address does not get its icons.
QIcon IconePadrao(const QStyle *estilo, int icone)
{
    static QHash<const QStyle *, QHash<int, QIcon>> lidos;
    auto porEstilo = lidos.find(estilo);
    if (porEstilo == lidos.end()) {
        porEstilo = lidos.insert(estilo, {});
        // The icons go with their style (the application's goes at its end).
        QObject::connect(estilo, &QObject::destroyed, [estilo] { lidos.remove(estilo); });
    }
    auto it = porEstilo->find(icone);
    if (it == porEstilo->end())
        it = porEstilo->insert(icone, estilo->standardIcon(QStyle::StandardPixmap(icone)));
    return it.value();
}

namespace {

// ---- Confirmar ----------------------------------------------------------------

class TdlgConfirmar : public QDialog
{
public:
    TdlgConfirmar()
    {
        setObjectName(QStringLiteral("dlgConfirmar"));
        setWindowTitle(QStringLiteral("Confirmação"));
        setModal(true);
        auto *v = new QVBoxLayout(this);
        // With SetFixedSize the dialog takes its contents' size, so the adjustSize in Perguntar
        // fits it to each new question.
        v->setSizeConstraint(QLayout::SetFixedSize);
        auto *topo = new QHBoxLayout;
        icone = new QLabel;
        icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
        icone->setAlignment(Qt::AlignTop);
        topo->addWidget(icone);
        texto = new QLabel;
        texto->setObjectName(QStringLiteral("lbTexto"));
        texto->setWordWrap(true);
        texto->setAlignment(Qt::AlignCenter);
        texto->setMinimumWidth(320);
        topo->addWidget(texto, 1);
        v->addLayout(topo);
        auto *botoes = new QHBoxLayout;
        botoes->addStretch();
        sim = new QPushButton(QStringLiteral("Sim"));
        sim->setObjectName(QStringLiteral("btSim"));
        nao = new QPushButton(QStringLiteral("Não"));
        nao->setObjectName(QStringLiteral("btNao"));
        botoes->addWidget(sim);
        botoes->addWidget(nao);
        botoes->addStretch();
        v->addLayout(botoes);
        connect(sim, &QPushButton::clicked, this, &QDialog::accept);
        connect(nao, &QPushButton::clicked, this, &QDialog::reject);
    }

    bool Perguntar(const QString &t, bool padraoSim)
    {
        texto->setText(t);
        // As wide as the longest line (within reason) and as tall as the
        // wrapped text: a destructive question is never cut.
        int largura = 0;
        // The widest line sets the width: a 400 px line gives 416, a 700 px line is clamped to
        // 560, and short text keeps 320.
        for (const QString &linha : t.split(QLatin1Char('\n')))
            largura = std::max(largura, texto->fontMetrics().horizontalAdvance(linha));
        texto->setMinimumWidth(std::clamp(largura + 16, 320, 560));
        // The height is taken from the text wrapped at that width, so every wrapped line stays
        // visible.
        texto->setMinimumHeight(texto->heightForWidth(texto->minimumWidth()));
        adjustSize();
        // Enter alone never confirms what destroys or discards data; a
        // question that destroys nothing answers Sim to Enter.
        QPushButton *padrao = padraoSim ? sim : nao;
        sim->setDefault(padraoSim);
        nao->setDefault(!padraoSim);
        icone->setPixmap(style()->standardIcon(padraoSim ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxWarning)
                             .pixmap(32, 32));
        padrao->setFocus();
        // Blocks until answered; Escape or closing the window rejects, which gives false.
        return exec() == QDialog::Accepted;
    }

    QLabel *texto;
    QLabel *icone;
    QPushButton *sim;
    QPushButton *nao;
};

// Becomes null if the dialog is deleted, and DialogoConfirmar then creates a new one.
QPointer<TdlgConfirmar> gConfirmar;

// ---- MostrarMensagem --------------------------------------------------------

class TfMensagem : public QWidget
{
public:
    // No parent: a frameless tool window kept above the others, showing the busy cursor over
    // itself.
    TfMensagem()
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    {
        setObjectName(QStringLiteral("fMensagem"));
        setCursor(Qt::WaitCursor);
        setAutoFillBackground(true);
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(24, 18, 24, 18);
        texto = new QLabel;
        texto->setObjectName(QStringLiteral("lbTexto"));
        texto->setAlignment(Qt::AlignCenter);
        texto->setWordWrap(true);
        texto->setMinimumWidth(300);
        auto *aguarde = new QLabel(QStringLiteral("Aguarde..."));
        aguarde->setAlignment(Qt::AlignCenter);
        QFont f = aguarde->font();
        f.setBold(true);
        aguarde->setFont(f);
        v->addWidget(texto);
        v->addWidget(aguarde);
    }
    // Only a one-pixel frame in the palette's Dark colour is drawn, since the background is
    // auto-filled; the adjustment keeps the right and bottom edges inside the widget.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    QLabel *texto;
};

QPointer<TfMensagem> gMensagem;

// Centred on the active window's screen, or on the primary one; with no screen at all it is only
// resized.
void Centralizar(QWidget *w)
{
    w->adjustSize();
    QScreen *tela = QGuiApplication::primaryScreen();
    if (QWidget *ativa = QApplication::activeWindow())
        tela = ativa->screen();
    if (tela) {
        const QRect r = tela->availableGeometry();
        w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

// ---- wait window --------------------------------------------------------------

// A turning wheel, moved one step each time progress is reported.
class TAnimacao : public QWidget
{
public:
    TAnimacao() { setFixedSize(40, 40); }
    // Twelve positions, wrapping from 11 back to 0.
    void Avancar() { passo = (passo + 1) % 12; update(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < 12; ++i) {
            QColor c = palette().color(QPalette::Highlight);
            // The spoke just before passo is opaque and the one at passo is the faintest: with
            // passo 3, spoke 2 has alpha 12/12 and spoke 3 has 1/12, so the bright spoke moves
            // around on each step.
            c.setAlphaF(((i - passo + 12) % 12 + 1) / 12.0);
            p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
            // Each spoke runs from radius 9 to 17 px; twelve 30° turns make the full circle.
            p.drawLine(QPointF(0, 9), QPointF(0, 17));
            p.rotate(30);
        }
    }
    int passo = 0;
};

class TfAguarde : public QDialog
{
public:
    TfAguarde()
    {
        setObjectName(QStringLiteral("fAguarde"));
        // Application-modal: input to every other window of the program is blocked while it is
        // shown.
        setWindowModality(Qt::ApplicationModal);
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        auto *v = new QVBoxLayout(this);
        auto *topo = new QHBoxLayout;
        animacao = new TAnimacao;
        topo->addWidget(animacao);
        detalhe = new QLabel;
        detalhe->setObjectName(QStringLiteral("lbDetalhe"));
        detalhe->setMinimumWidth(320);
        detalhe->setWordWrap(true);
        topo->addWidget(detalhe, 1);
        v->addLayout(topo);
        barra = new QProgressBar;
        barra->setObjectName(QStringLiteral("pbProgresso"));
        barra->setRange(0, 100);
        barra->setTextVisible(false);
        v->addWidget(barra);
        auto *baixo = new QHBoxLayout;
        percentual = new QLabel;
        percentual->setObjectName(QStringLiteral("lbPercentual"));
        auto *completo = new QLabel(QStringLiteral("% Completo"));
        baixo->addWidget(percentual);
        baixo->addWidget(completo);
        baixo->addStretch();
        parar = new QPushButton(QStringLiteral("Parar"));
        parar->setObjectName(QStringLiteral("btParar"));
        // Only a deliberate click (or Space on it) stops: an Enter typed
        // for the window underneath must not.
        parar->setAutoDefault(false);
        baixo->addWidget(parar);
        v->addLayout(baixo);
        // The click only sets a flag; running work sees it through AguardePararPedido.
        connect(parar, &QPushButton::clicked, this, [this] { pararPedido = true; });
    }

    // The range goes back to 0..100 because AguardeMaximo may have changed it for the previous
    // operation.
    void Reiniciar()
    {
        progresso = 0;
        pararPedido = false;
        barra->setRange(0, 100);
        barra->setValue(0);
        percentual->setText(QStringLiteral("0"));
        detalhe->clear();
    }

    // The window cannot be dismissed by the user while work is running.
    void reject() override {}
    // Escape is swallowed here, and the empty reject() above covers the other ways a dialog closes
    // itself.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape)
            return;
        QDialog::keyPressEvent(e);
    }

    TAnimacao *animacao;
    QLabel *detalhe;
    QProgressBar *barra;
    QLabel *percentual;
    QPushButton *parar;
    // Accumulated as a double and shown rounded, so small fractional steps still add up.
    double progresso = 0;
    bool pararPedido = false;
};

QPointer<TfAguarde> gAguarde;

// Created on first use, and again after LiberarAguarde, because the QPointer is then null.
TfAguarde *Aguarde()
{
    if (!gAguarde)
        gAguarde = new TfAguarde;
    return gAguarde;
}

} // namespace

// DialogoConfirmar guarantees gConfirmar exists before it is used.
bool Confirmar(const QString &texto, bool padraoSim)
{
    DialogoConfirmar();
    return gConfirmar->Perguntar(texto, padraoSim);
}

namespace {

std::function<void(const QString &, const QString &)> &avisoArquivoGravado()
{
    // The replacement notice; while it is empty, InformarArquivoGravado shows the message box.
    static std::function<void(const QString &, const QString &)> f;
    return f;
}

} // namespace

QString TextoArquivoGravado(const QString &oQue, const QString &arquivo)
{
    const QFileInfo i(arquivo);
    // For a file /dados/x/a.dpc the text ends with "Arquivo: a.dpc" and "Pasta: /dados/x", the
    // folder in native separators.
    return QStringLiteral("%1\n\nArquivo: %2\nPasta: %3")
        .arg(oQue, i.fileName(), QDir::toNativeSeparators(i.absolutePath()));
}

void DefinirAvisoArquivoGravado(std::function<void(const QString &, const QString &)> aviso)
{
    avisoArquivoGravado() = std::move(aviso);
}

void InformarArquivoGravado(QWidget *parent, const QString &oQue, const QString &arquivo)
{
    const QString texto = TextoArquivoGravado(oQue, arquivo);
    if (avisoArquivoGravado()) {
        avisoArquivoGravado()(texto, arquivo);
        return;
    }
    Mensagem m;
    m.tipo = TipoMensagem::Informacao;
    m.texto = texto;
    m.botoes = {{QStringLiteral("Abrir a pasta"), PapelBotao::Acao}};
    m.comOk = true;
    // "Abrir a pasta" is named button 0; OK or closing returns -1 and opens nothing.
    if (CaixaMensagem(parent, m) == 0)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absolutePath()));
}

int CaixaMensagem(QWidget *pai, const Mensagem &m)
{
    // Both tables are indexed by enum position (Informacao, Atencao, Erro and Aceitar, Rejeitar,
    // Destrutivo, Acao), so reordering an enum means reordering its table.
    static const QMessageBox::Icon icones[] = {QMessageBox::Information, QMessageBox::Warning,
                                                QMessageBox::Critical};
    static const QMessageBox::ButtonRole papeis[] = {QMessageBox::AcceptRole, QMessageBox::RejectRole,
                                                      QMessageBox::DestructiveRole, QMessageBox::ActionRole};
    // OK is added when there are no named buttons, so the box always has one, or when comOk asks
    // for it.
    const bool comOk = m.botoes.isEmpty() || m.comOk;
    QMessageBox caixa(icones[int(m.tipo)], m.titulo.isEmpty() ? QString::fromUtf8(kTituloAplicacao) : m.titulo,
                      m.texto, comOk ? QMessageBox::Ok : QMessageBox::NoButton, pai);
    if (!m.nome.isEmpty())
        caixa.setObjectName(m.nome);
    QList<QPushButton *> botoes;
    for (const BotaoMensagem &b : m.botoes)
        botoes << caixa.addButton(b.texto, papeis[int(b.papel)]);
    // An out-of-range padrao falls back to OK when present; otherwise QMessageBox chooses.
    if (m.padrao >= 0 && m.padrao < botoes.size())
        caixa.setDefaultButton(botoes[m.padrao]);
    else if (comOk)
        caixa.setDefaultButton(QMessageBox::Ok);
    // An out-of-range escape leaves QMessageBox's own escape behaviour.
    if (m.escape >= 0 && m.escape < botoes.size())
        caixa.setEscapeButton(botoes[m.escape]);
    // A question is answered with the normal cursor.
    const bool pergunta = !m.botoes.isEmpty();
    // The arrow is pushed only when a busy cursor is active, and popped after exec, so the
    // caller's cursor stack comes back unchanged.
    const bool ocupado = pergunta && QApplication::overrideCursor() != nullptr;
    if (ocupado)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    caixa.exec();
    if (ocupado)
        QApplication::restoreOverrideCursor();
    // OK is not in botoes, and a box closed without a button has no clicked button, so both give
    // -1.
    return int(botoes.indexOf(qobject_cast<QPushButton *>(caixa.clickedButton())));
}

void Avisar(QWidget *pai, const QString &texto, TipoMensagem tipo, const QString &titulo)
{
    Mensagem m;
    m.tipo = tipo;
    m.texto = texto;
    m.titulo = titulo;
    CaixaMensagem(pai, m);
}

QDialog *DialogoConfirmar()
{
    if (!gConfirmar)
        gConfirmar = new TdlgConfirmar;
    return gConfirmar;
}

// The one window is reused for each text; repaint draws it at once, since the caller may then work
// without running the event loop.
void MostrarMensagem(const QString &texto)
{
    if (!gMensagem)
        gMensagem = new TfMensagem;
    gMensagem->texto->setText(texto);
    Centralizar(gMensagem);
    gMensagem->show();
    gMensagem->raise();
    gMensagem->repaint();
}

// The wait time is not used. While a notice is pending, further calls return at once; the previous
// visibility and text are saved so they can be restored.
void AvisarEsperaBanco(int)
{
    static bool esperando = false;
    if (esperando)
        return;
    esperando = true;
    const bool jaVisivel = gMensagem && gMensagem->isVisible();
    const QString antes = gMensagem ? gMensagem->texto->text() : QString();
    MostrarMensagem(QString::fromUtf8(kAguardandoBanco));
    // The statement waits without running the event loop: this runs only
    // once it finished waiting.
    QTimer::singleShot(0, [jaVisivel, antes] {
        esperando = false;
        if (!gMensagem)
            return;
        if (jaVisivel)
            gMensagem->texto->setText(antes);
        else
            gMensagem->hide();
    });
}

void EsconderMensagem()
{
    if (gMensagem)
        gMensagem->hide();
}

QWidget *JanelaMensagem()
{
    return gMensagem;
}

void MostrarAguarde()
{
    MostrarAguardeTexto(QStringLiteral("Aguarde..."));
}

// Each call resets progress and the Parar flag; the window is centred only when not yet visible,
// so a window the user moved stays put, and it is activated and repainted before the synchronous
// work starts.
void MostrarAguardeTexto(const QString &titulo)
{
    TfAguarde *a = Aguarde();
    a->setWindowTitle(titulo);
    a->Reiniciar();
    if (!a->isVisible())
        Centralizar(a);
    a->show();
    a->raise();
    a->activateWindow();
    a->repaint();
}

void AguardeMaximo(double n)
{
    // Negative values become 0. The bar shows min(progress, maximum): with a maximum of 50 it is
    // full at progress 50, and progress itself never goes above 100.
    Aguarde()->barra->setMaximum(qMax(0, int(qRound64(n))));
}

// Example: progress 97.6 plus 5 is capped at 100; the percentage is right-aligned in three
// characters, so 7 shows as "  7".
void AguardeAvanca(double passo)
{
    TfAguarde *a = gAguarde;
    // Progress counts while the window is up, whether or not another
    // application has the focus meanwhile.
    if (!a || !a->isVisible())
        return;
    a->progresso += passo;
    if (a->progresso > 100)
        a->progresso = 100;
    const int inteiro = int(qRound64(a->progresso));
    a->percentual->setText(QStringLiteral("%1").arg(inteiro, 3));
    a->barra->setValue(qMin(inteiro, a->barra->maximum()));
    a->animacao->Avancar();
    a->repaint();
    // Events are processed so that a click on Parar and repaints get through while work runs.
    QCoreApplication::processEvents();
}

void AguardeDetalhe(const QString &texto)
{
    Aguarde()->detalhe->setText(texto);
}

void FecharAguarde()
{
    if (gAguarde)
        gAguarde->hide();
}

// After delete the QPointer is null, so JanelaAguarde returns nullptr and the next use creates a
// new window.
void LiberarAguarde()
{
    if (gAguarde) {
        gAguarde->hide();
        delete gAguarde;
    }
}

bool AguardePararPedido()
{
    // Only Reiniciar, called when the window is shown, clears the flag.
    return gAguarde && gAguarde->pararPedido;
}

QWidget *JanelaAguarde()
{
    return gAguarde;
}

double AguardeProgresso()
{
    // Zero before the window is first created and after LiberarAguarde.
    return gAguarde ? gAguarde->progresso : 0.0;
}

QFont FonteTitulo(const QFont &base)
{
    QFont f = base;
    // The title font is the base at 1.5 times its point size, in bold.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    return f;
}

bool CarregarImagem(const QByteArray &dados, QPixmap *imagem)
{
    // On failure the given pixmap is left unchanged.
    const QImage i = LerImagem(dados);
    if (i.isNull())
        return false;
    *imagem = QPixmap::fromImage(i);
    return true;
}

namespace {

// Texts of Qt that its Portuguese translation leaves in English.
class TraducoesQtComplementares : public QTranslator
{
public:
    using QTranslator::QTranslator;
    // It has no loaded file, so isEmpty is overridden to report that it has content.
    bool isEmpty() const override { return false; }
    QString translate(const char *contexto, const char *texto, const char *, int) const override
    {
        // Only the file icon provider contexts are answered; an empty result lets Qt ask the next
        // translator.
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0 && qstrcmp(contexto, "QFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> textos{
            {"Folder", QStringLiteral("Pasta")},       {"File Folder", QStringLiteral("Pasta")},
            {"Directory", QStringLiteral("Pasta")},    {"Drive", QStringLiteral("Unidade")},
            {"Alias", QStringLiteral("Atalho")},       {"Shortcut", QStringLiteral("Atalho")},
            {"Unknown", QStringLiteral("Desconhecido")}, {"File", QStringLiteral("Arquivo")},
        };
        return textos.value(QByteArray(texto));
    }
};

} // namespace

// Runs once per process, and only when an application object exists; without one it returns before
// setting the flag, so a later call can still install.
void InstalarTraducoesQt()
{
    static bool instaladas = false;
    if (instaladas || !QCoreApplication::instance())
        return;
    instaladas = true;
    auto *qt = new QTranslator(QCoreApplication::instance());
    // Qt's own translations folder is tried first, then the fixed system folder; the first that
    // loads is installed, and if neither does, the translator stays as an unused child of the
    // application.
    for (const QString &pasta : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QStringLiteral("/usr/share/qt6/translations")})
        if (qt->load(QStringLiteral("qtbase_pt_BR"), pasta)) {
            QCoreApplication::installTranslator(qt);
            break;
        }
    // Installed last, asked first: only for the texts it knows.
    QCoreApplication::installTranslator(new TraducoesQtComplementares(QCoreApplication::instance()));
}
