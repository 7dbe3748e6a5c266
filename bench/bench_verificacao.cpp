// Verification of a large report against one plain scan of all its rows, as
// ratios from one run (below 1: faster than the baseline).
//
//   zelpa-cli verificar ID   vs   sqlite3 shell: SELECT * of every report
//                                 table's rows of that report, output discarded
//   in the process: the whole verification (totals, views, rules), the first
//   one (reference views read) and the following ones
//
//   bench_verificacao [execucoes] [empregados]   (defaults 5 and 20000)

#include "apoio_bench.h"
#include "store/amostra.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/schema.h"
#include "verify/verificacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

[[noreturn]] void Falhar(const QString &msg)
{
    std::fprintf(stderr, "bench_verificacao: %s\n", qPrintable(msg));
    std::exit(1);
}

// Runs a program with `entrada` on its standard input, output discarded;
// the exit code (-1 when it did not end normally).
int Rodar(const QString &programa, const QStringList &args, const QByteArray &entrada = {})
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(programa, args);
    if (!entrada.isEmpty()) {
        p.write(entrada);
        p.closeWriteChannel();
    }
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int execucoes = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    OpcoesExemplo opcoes;
    opcoes.grande = true;
    if (argc > 2)
        opcoes.funcionarios = std::max(1, std::atoi(argv[2]));

    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
        Falhar(QStringLiteral("o programa sqlite3 é necessário para a linha de base"));
    const QString cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/cli/zelpa-cli"));
    if (!QFileInfo::exists(cli))
        Falhar(QStringLiteral("zelpa-cli não encontrado em %1 (compile o alvo zelpa-cli)").arg(cli));

    QTemporaryDir pasta;
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro))
        Falhar(erro);
    QSqlDatabase db = Dados().db();
    QElapsedTimer t;
    t.start();
    const int id = CriarPrestacaoExemplo(db, 2022, opcoes, &erro);
    if (id < 0)
        Falhar(erro);
    std::printf("Prestação de exemplo 2022 grande: %d empregados, criada em %.0f ms\n", opcoes.funcionarios, Ms(t));

    // The baseline: every report table's rows of the report, in one shell run.
    QByteArray script;
    qint64 linhas = 0;
    for (const Tabela &tab : Esquema::Tabelas()) {
        if (!tab.ehDaPrestacao())
            continue;
        script += QStringLiteral("SELECT * FROM \"%1\" WHERE IdPrestacao = %2;\n").arg(tab.nome).arg(id).toUtf8();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE IdPrestacao = %2").arg(tab.nome).arg(id));
        if (q.next())
            linhas += q.value(0).toLongLong();
    }
    const QString arquivo = ArquivoBancoTrabalho(Programa().PastaDados);

    std::vector<double> nossoCli, base, primeira, seguintes;
    int pendencias = 0;
    for (int r = 0; r < execucoes; ++r) {
        t.restart();
        if (Rodar(sqlite3, {QStringLiteral("-batch"), arquivo}, script) != 0)
            Falhar(QStringLiteral("sqlite3 falhou"));
        base.push_back(Ms(t));

        t.restart();
        const int codigo = Rodar(cli, {QStringLiteral("--pasta"), pasta.path(), QStringLiteral("verificar"),
                                       QString::number(id)});
        nossoCli.push_back(Ms(t));
        if (codigo != 0 && codigo != 3)
            Falhar(QStringLiteral("zelpa-cli verificar terminou com %1").arg(codigo));

        DadosVerificacao().Fechar();
        ListaPendencias lista;
        t.restart();
        if (ExecutarVerificacao(db, id, Dados().IdUFEstado, lista, &erro) == ResultadoVerificacao::NaoExecutada)
            Falhar(erro);
        primeira.push_back(Ms(t));
        t.restart();
        ExecutarVerificacao(db, id, Dados().IdUFEstado, lista, &erro);
        seguintes.push_back(Ms(t));
        pendencias = int(lista.Tamanho());
    }

    const double b = Mediana(base);
    std::printf("%lld linhas da prestação, %d pendências; medianas de %d execuções\n", linhas, pendencias, execucoes);
    std::printf("linha de base  sqlite3 (varredura de todas as linhas)   %8.1f ms\n", b);
    std::printf("zelpa-cli verificar ID                                %8.1f ms   razão %.2f\n", Mediana(nossoCli),
                Mediana(nossoCli) / b);
    std::printf("verificação no processo, primeira (tabelas de referência) %5.1f ms   razão %.2f\n",
                Mediana(primeira), Mediana(primeira) / b);
    std::printf("verificação no processo, seguintes                    %8.1f ms   razão %.2f\n", Mediana(seguintes),
                Mediana(seguintes) / b);
    db = QSqlDatabase();
    Dados().FecharBanco();
    return 0;
}
