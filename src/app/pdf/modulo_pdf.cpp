// The PDF viewer as a module of its own, opened on first use: Qt's PDF
// libraries (and the network and Kerberos libraries they bring) are not
// loaded at every start of the program, only when a PDF is shown.

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPdfDocument>
#include <QPdfView>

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
