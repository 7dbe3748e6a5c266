/*
 * Opens PDF documents in a viewer window made by a function loaded at run time from a module.
 * MostrarDocumentoPdf gets that window, gives it the title, sizes it to 90% of the screen, adds
 * Escape and Ctrl+W to close it, and shows it maximized. IrParaTexto passes a text search to the
 * same module. ArquivoManual finds a manual's file.
 */
#include "app/visualizador_pdf.h"

#include "app/utilitarios_ui.h"
#include "store/configuracao.h"
#include "text/modulos.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QFileInfo>
#include <QCoreApplication>

namespace {

using FuncaoVisualizador = QMainWindow *(*)(QWidget *, const QString &, int *, QString *);

FuncaoVisualizador Visualizador(QString *erro)
{
    static FuncaoVisualizador funcao = nullptr;
    // A function that was found is kept; while the module is missing, each call looks again and
    // sets erro.
    if (!funcao)
        funcao = reinterpret_cast<FuncaoVisualizador>(
            FuncaoDeModulo(QStringLiteral("zelpa_pdf.so"), "ZelpaVisualizadorPdf"));
    if (!funcao)
        *erro = MensagemModuloAusente(QStringLiteral("O visualizador de PDF"), QStringLiteral("zelpa_pdf.so"));
    return funcao;
}

} // namespace

QMainWindow *MostrarDocumentoPdf(QWidget *parent, const QString &arquivo, const QString &titulo, int *paginas)
{
    QString erro;
    int n = 0;
    QMainWindow *janela = nullptr;
    if (const FuncaoVisualizador criar = Visualizador(&erro))
        janela = criar(parent, arquivo, &n, &erro);
    if (!janela) {
        Avisar(parent, erro, TipoMensagem::Atencao, titulo);
        return nullptr;
    }
    if (paginas)
        *paginas = n;
    janela->setWindowTitle(titulo);
    if (janela->centralWidget())
        janela->centralWidget()->setAccessibleName(titulo);   // the pages, read aloud by their document's title
    // Most of the screen even where the window system ignores maximizing.
    QScreen *tela = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (tela) {
        const QRect area = tela->availableGeometry();
        // With an available area of 1920×1040 the window is 1728×936, centred in it.
        const QSize tamanho(area.width() * 9 / 10, area.height() * 9 / 10);
        janela->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, tamanho, area));
    }
    for (const QKeySequence &tecla : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        // Each close action is owned by the window, and the shortcut works only while that window
        // is active.
        auto *fechar = new QAction(janela);
        fechar->setShortcut(tecla);
        fechar->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(fechar, &QAction::triggered, janela, &QWidget::close);
        janela->addAction(fechar);
    }
    janela->showMaximized();
    return janela;
}

int IrParaTexto(QMainWindow *janela, const QString &texto)
{
    using Funcao = int (*)(QMainWindow *, const QString &);
    // Looked up once on first call; if the module lacks it, the result stays null for the whole
    // run and every call returns -1.
    static const auto ir = reinterpret_cast<Funcao>(FuncaoDeModulo(QStringLiteral("zelpa_pdf.so"), "ZelpaIrParaTexto"));
    return ir && janela ? ir(janela, texto) : -1;
}


QString ArquivoManual(const QString &nome)
{
    // The data folder's copy comes first, then the program's own file, and then the compiled-in
    // folder, which is used only when the program has no such file; with none found, the
    // data-folder path is returned even though it does not exist.
    const QString naPasta = QDir(Programa().PastaDados).filePath(nome);
    if (QFileInfo::exists(naPasta))
        return naPasta;
    const QString doPrograma = ArquivoDoPrograma(nome);
#ifdef ZELPA_PASTA_MANUAIS
    if (doPrograma.isEmpty() && QFileInfo::exists(QStringLiteral(ZELPA_PASTA_MANUAIS "/") + nome))
        return QStringLiteral(ZELPA_PASTA_MANUAIS "/") + nome;
#endif
    return doPrograma.isEmpty() ? naPasta : doPrograma;
}
