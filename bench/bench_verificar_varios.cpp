// zelpa-cli verificar over a folder of 20 archives with --planilha (worker
// processes on every core, one workbook) against running zelpa-cli
// verificar once per archive, one after the other. The sides alternate
// (which one goes first changes every run); medians of the runs.
//
//   bench_verificar_varios [arquivos] [execucoes]     (defaults 20 and 5)

#include "apoio_bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <vector>

// Builds its own inputs before timing anything. In a scratch program folder it runs zelpa-cli
// exemplo 2022 for RJ, takes the id that command prints, backs that report up into an archives
// folder, and copies the backup until the folder holds `quantos` archives. It then times two ways
// of verifying them: `umPorArquivo` starts one zelpa-cli process per archive, in sequence, and
// `todaAPasta` makes a single folder run with --planilha. Each side's runs are kept separately,
// and the median of each side and their ratio are printed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A count argument that atoi reads as 0 or 1, or that is not a number, is raised to 2.
    const int quantos = argc > 1 ? std::max(2, atoi(argv[1])) : 20;
    const int execucoes = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QString cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/cli/zelpa-cli"));
    if (!QFile::exists(cli))
        FalharBench(QStringLiteral("zelpa-cli não encontrado em %1 (compile o alvo zelpa-cli)").arg(cli));
    QTemporaryDir pasta;
    const QString programa = QDir(pasta.path()).filePath(QStringLiteral("programa"));
    const QString arquivos = QDir(pasta.path()).filePath(QStringLiteral("arquivos"));
    QDir().mkpath(arquivos);
    QProcess p;
    p.start(cli, {QStringLiteral("--pasta"), programa, QStringLiteral("--estado"), QStringLiteral("RJ"),
                  QStringLiteral("exemplo"), QStringLiteral("2022")});
    // Allows each setup step 600000 ms, ten minutes, to finish.
    p.waitForFinished(600000);
    // The trimmed standard output of exemplo is taken as the report id, and the trimmed output of
    // backup as the path of the archive it wrote.
    const QString id = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    p.start(cli, {QStringLiteral("--pasta"), programa, QStringLiteral("backup"), id, arquivos});
    p.waitForFinished(600000);
    const QString modelo = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // Both setup steps have already run, so an empty id is caught here even though backup was
    // started with it.
    if (id.isEmpty() || !QFile::exists(modelo))
        FalharBench(QStringLiteral("não foi possível criar o arquivo de exemplo"));
    QStringList lista{modelo};
    for (int i = 1; i < quantos; ++i) {
        // The copy number is padded to two digits: i = 7 gives copia07.dpc. The copies sit beside
        // the model, so the folder run sees every archive in the list.
        const QString copia = QDir(arquivos).filePath(QStringLiteral("copia%1.dpc").arg(i, 2, 10, QChar(u'0')));
        QFile::copy(modelo, copia);
        lista << copia;
    }

    const auto umPorArquivo = [&] {
        QElapsedTimer t;
        t.start();
        for (const QString &a : lista)
            MsProcesso(cli, {QStringLiteral("--pasta"), programa, QStringLiteral("verificar"), a});
        return Ms(t);
    };
    const auto todaAPasta = [&] {
        // The workbook is written to the scratch parent rather than into the archives folder being
        // verified.
        return MsProcesso(cli, {QStringLiteral("--pasta"), programa, QStringLiteral("verificar"), arquivos,
                                QStringLiteral("--planilha"), QDir(pasta.path()).filePath(QStringLiteral("resumo.xlsx"))});
    };
    std::vector<double> bases, nossos;
    for (int i = 0; i < execucoes; ++i) {
        // Even runs time the per-archive loop first and odd runs the folder run first, so neither
        // side always runs second.
        if (i % 2 == 0) {
            bases.push_back(umPorArquivo());
            nossos.push_back(todaAPasta());
        } else {
            nossos.push_back(todaAPasta());
            bases.push_back(umPorArquivo());
        }
    }
    const double base = Mediana(bases), nosso = Mediana(nossos);
    std::printf("%d arquivos, %d núcleo(s), medianas de %d execuções alternadas\n", quantos,
                QThread::idealThreadCount(), execucoes);
    std::printf("verificar, uma execução por arquivo   %9.1f ms\n", base);
    std::printf("verificar PASTA --planilha            %9.1f ms   razão %.2f (meta <= 0,7)\n", nosso, nosso / base);
    return 0;
}
