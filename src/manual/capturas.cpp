// zelpa-capturas: the pictures of the manuals, taken from the program's own
// screens on the sample report (run by the build, so that a manual never
// shows a screen the program no longer has).
//
//   zelpa-capturas PASTA
//
// Writes PASTA/demonstrativo.png: the assets statement of the 2022 sample.

#include "amostra/amostra.h"
#include "app/secao.h"
#include "sections/statements/demonstrativos.h"
#include "store/configuracao.h"
#include "store/dados.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int falhar(const QString &m)
{
    std::fprintf(stderr, "zelpa-capturas: %s\n", m.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fputs("uso: zelpa-capturas PASTA\n", stderr);
        return 2;
    }
    const QString saida = QDir(args.first()).absolutePath();
    if (!QDir().mkpath(saida))
        return falhar(QStringLiteral("não foi possível criar a pasta %1").arg(saida));

    // A working database of its own, built as a first start builds it.
    QTemporaryDir pasta;
    QString erro;
    bool criada = false;
    if (!pasta.isValid() || !PrepararConfiguracao(pasta.path(), &criada, &erro) || !GravarEstado(QStringLiteral("RJ"), &erro)
        || !AjustarPastaDados(&erro) || !Dados().AbrirBanco(&erro))
        return falhar(erro);
    const int id = CriarPrestacaoExemplo(Dados().db(), 2022, false, &erro);
    if (id < 0)
        return falhar(erro);
    Prestacao().PrestacaoAtual = id;

    RegistrarSecoesDemonstrativos();
    struct Captura {
        const char *classe, *arquivo;
    };
    for (const Captura &c : {Captura{"TscfDemonstrativoAtivo", "demonstrativo.png"}}) {
        TCustomZelpaChildForm *s = CriarSecao(QString::fromLatin1(c.classe), nullptr);
        if (!s)
            return falhar(QStringLiteral("a tela %1 não existe").arg(QString::fromLatin1(c.classe)));
        s->AbrirDados(id);
        s->resize(1000, 700);
        s->show();
        QCoreApplication::processEvents();
        const QString arquivo = QDir(saida).filePath(QString::fromLatin1(c.arquivo));
        const bool ok = s->grab().save(arquivo);
        s->CancelarDados();
        s->FecharTela();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!ok)
            return falhar(QStringLiteral("não foi possível gravar %1").arg(arquivo));
    }
    Dados().FecharBanco();
    return 0;
}
