#include "app/visualizador_pdf.h"

#include "store/configuracao.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPdfView>

TfVisualizadorPdf::TfVisualizadorPdf(QWidget *parent)
    : QMainWindow(parent, Qt::Window)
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

bool TfVisualizadorPdf::Abrir(const QString &arquivo, QString *erro)
{
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile()) {
        if (erro)
            *erro = QStringLiteral("O arquivo %1 não foi encontrado.").arg(QDir::toNativeSeparators(arquivo));
        return false;
    }
    const QPdfDocument::Error r = documento->load(arquivo);
    if (r != QPdfDocument::Error::None || documento->pageCount() <= 0) {
        if (erro)
            *erro = QStringLiteral("Não foi possível abrir o arquivo %1: ele não é um documento PDF válido.")
                        .arg(QDir::toNativeSeparators(arquivo));
        return false;
    }
    return true;
}

TfVisualizadorPdf *MostrarDocumentoPdf(QWidget *parent, const QString &arquivo, const QString &titulo)
{
    auto *janela = new TfVisualizadorPdf(parent);
    janela->setWindowTitle(titulo);
    QString erro;
    if (!janela->Abrir(arquivo, &erro)) {
        delete janela;
        QMessageBox::warning(parent, titulo, erro);
        return nullptr;
    }
    janela->showMaximized();
    return janela;
}

QString ArquivoManual(const QString &nome)
{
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
