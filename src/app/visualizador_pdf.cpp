#include "app/visualizador_pdf.h"

#include "store/configuracao.h"
#include "text/modulos.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QCoreApplication>

namespace {

using FuncaoVisualizador = QMainWindow *(*)(QWidget *, const QString &, int *, QString *);

FuncaoVisualizador Visualizador(QString *erro)
{
    static FuncaoVisualizador funcao = nullptr;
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
        QMessageBox::warning(parent, titulo, erro);
        return nullptr;
    }
    if (paginas)
        *paginas = n;
    janela->setWindowTitle(titulo);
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
