// The PDF viewer as a module of its own, opened on first use: Qt's PDF
// libraries (and the network and Kerberos libraries they bring) are not
// loaded at every start of the program, only when a PDF is shown.

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
#include <QPdfView>
#include <QRegularExpression>
#include <QTimer>

namespace {

class TfVisualizadorPdf : public QMainWindow
{
public:
    explicit TfVisualizadorPdf(QWidget *parent) : QMainWindow(parent, Qt::Window)
    {
        setObjectName(QStringLiteral("fVisualizadorPdf"));
        setAttribute(Qt::WA_DeleteOnClose);
        documento = new QPdfDocument(this);
        visao = new QPdfView(this);
        visao->setObjectName(QStringLiteral("pdfView"));
        visao->setDocument(documento);
        visao->setPageMode(QPdfView::PageMode::MultiPage);
        visao->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        setCentralWidget(visao);
    }

    QPdfDocument *documento;
    QPdfView *visao;
};

// Keeps a heading at the top of the view while the window finds its size: a
// window manager maximises the window after it was shown, and the pages,
// fitted to the width, are laid out again then. The first thing the user
// does (a key, the wheel, a click) ends it.
class ManterPosicao : public QObject
{
public:
    ManterPosicao(QPdfView *visao, int pagina, QPointF local)
        : QObject(visao), visao_(visao), pagina_(pagina), local_(local)
    {
        setObjectName(QStringLiteral("manterPosicao"));
        visao->installEventFilter(this);
        visao->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Resize:
            QTimer::singleShot(0, this, [this] { visao_->pageNavigator()->jump(pagina_, local_); });
            break;
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::MouseButtonPress:
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPdfView *visao_;
    int pagina_;
    QPointF local_;
};

} // namespace

// The window with the file loaded (pages > 0), not shown; nullptr and *erro
// when the file is missing or not a readable PDF.
extern "C" Q_DECL_EXPORT QMainWindow *ZelpaVisualizadorPdf(QWidget *parent, const QString &arquivo, int *paginas,
                                                           QString *erro)
{
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile()) {
        *erro = QStringLiteral("O arquivo %1 não foi encontrado.").arg(QDir::toNativeSeparators(arquivo));
        return nullptr;
    }
    auto *janela = new TfVisualizadorPdf(parent);
    const QPdfDocument::Error r = janela->documento->load(arquivo);
    if (r != QPdfDocument::Error::None || janela->documento->pageCount() <= 0) {
        delete janela;
        *erro = QStringLiteral("Não foi possível abrir o arquivo %1: ele não é um documento PDF válido.")
                    .arg(QDir::toNativeSeparators(arquivo));
        return nullptr;
    }
    *paginas = janela->documento->pageCount();
    return janela;
}

// Shows the first page holding `texto` (its words with any blanks or line
// breaks between them), scrolled to it: the manuals' headings are their
// anchors. The page (0-based), or -1 when no page holds it.
extern "C" Q_DECL_EXPORT int ZelpaIrParaTexto(QMainWindow *janela, const QString &texto)
{
    auto *v = dynamic_cast<TfVisualizadorPdf *>(janela);
    const QStringList palavras = texto.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!v || palavras.isEmpty())
        return -1;
    QStringList partes;
    for (const QString &p : palavras)
        partes << QRegularExpression::escape(p);
    const QRegularExpression procura(partes.join(QStringLiteral("\\s+")));
    for (int pagina = 0; pagina < v->documento->pageCount(); ++pagina) {
        const QRegularExpressionMatch m = procura.match(v->documento->getAllText(pagina).text());
        if (!m.hasMatch())
            continue;
        const QPdfSelection s = v->documento->getSelectionAtIndex(pagina, int(m.capturedStart()),
                                                                  int(m.capturedLength()));
        const QPointF local(0, s.isValid() ? std::max(0.0, s.boundingRectangle().top() - 12) : 0.0);
        v->visao->pageNavigator()->jump(pagina, local);
        // Once more when the window has its size: the view places the pages then.
        QTimer::singleShot(0, v->visao, [visao = v->visao, pagina, local] {
            if (visao->pageNavigator()->currentPage() == pagina)
                visao->pageNavigator()->jump(pagina, local);
        });
        // One at a time: the last jump is the one kept.
        delete v->visao->findChild<QObject *>(QStringLiteral("manterPosicao"), Qt::FindDirectChildrenOnly);
        new ManterPosicao(v->visao, pagina, local);
        return pagina;
    }
    return -1;
}
