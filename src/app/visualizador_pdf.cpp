#include "app/visualizador_pdf.h"

#include "store/configuracao.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QCoreApplication>
#include <QLibrary>

namespace {

using FuncaoVisualizador = QMainWindow *(*)(QWidget *, const QString &, int *, QString *);

// The viewer module: beside the program, in lib/zelpa of its installation,
// or in the build tree when running from it.
FuncaoVisualizador Visualizador(QString *erro)
{
    static FuncaoVisualizador funcao = nullptr;
    if (funcao)
        return funcao;
    QStringList pastas{QCoreApplication::applicationDirPath(),
                       QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/zelpa")};
#ifdef ZELPA_PASTA_MODULOS
    pastas << QStringLiteral(ZELPA_PASTA_MODULOS);
#endif
    for (const QString &pasta : std::as_const(pastas)) {
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("zelpa_pdf.so"));
        if (!QFileInfo::exists(arquivo))
            continue;
        QLibrary modulo(arquivo);
        funcao = reinterpret_cast<FuncaoVisualizador>(modulo.resolve("ZelpaVisualizadorPdf"));
        if (funcao)
            return funcao;
    }
    *erro = QStringLiteral("O visualizador de PDF do programa (zelpa_pdf.so) não foi encontrado. Reinstale o "
                           "programa.");
    return nullptr;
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
