// Verification of a large report against reading what it reads, as ratios
// from one run (below 1: faster than the baseline), of the wall time and of
// the processor time.
//
//   zelpa-cli verificar ID   vs   the sqlite3 shell reading every report
//                                 table's rows of that report (the RAIS
//                                 employees only counted, as verification
//                                 does), output discarded; both whole
//                                 processes started from a launcher
//   in the process: the whole verification (totals, views, rules), the first
//   one (reference views read) and the following ones, against the same
//   reading through the sqlite3 C interface (every column of every row
//   fetched, the employees counted)
//
//   bench_verificacao [execucoes] [empregados]   (defaults 5 and 20000)

#include "amostra/amostra.h"
#include "apoio_bench.h"
#include "insercao_c_bench.h"
#include "lancador_bench.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/schema.h"
#include "verify/verificacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

[[noreturn]] void Falhar(const QString &msg)
{
    std::fprintf(stderr, "bench_verificacao: %s\n", qPrintable(msg));
    std::exit(1);
}

// Processor time of the whole process (every thread), in ms.
double ProcessadorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool SoContadas(const Tabela &t)
{
    return t.nome.compare(u"DadosRAIS2", Qt::CaseInsensitive) == 0;
}

// The in-process baseline: every value of the report's rows fetched, the
// employees counted. Returns the values fetched.
qint64 LerComoAVerificacao(sqlite3 *h, int id)
{
    qint64 valores = 0;
    for (const Tabela &tab : Esquema::Tabelas()) {
        if (!tab.ehDaPrestacao())
            continue;
        const QString sql = SoContadas(tab)
                                ? QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE IdPrestacao = ?").arg(tab.nome)
                                : QStringLiteral("SELECT * FROM \"%1\" WHERE IdPrestacao = ?").arg(tab.nome);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * sizeof(char16_t)), &st, nullptr) != SQLITE_OK)
            Falhar(QString::fromUtf8(sqlite3_errmsg(h)));
        sqlite3_bind_int(st, 1, id);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_TEXT:
                    sqlite3_column_text16(st, c);
                    break;
                case SQLITE_BLOB:
                    sqlite3_column_blob(st, c);
                    break;
                default:
                    sqlite3_column_double(st, c);
                }
                ++valores;
            }
        }
        sqlite3_finalize(st);
    }
    return valores;
}

} // namespace

int main(int argc, char **argv)
{
    IniciarLancador();
    QCoreApplication app(argc, argv);
    const int execucoes = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    OpcoesExemplo opcoes;
    opcoes.grande = true;
    if (argc > 2)
        opcoes.funcionarios = std::max(1, std::atoi(argv[2]));

    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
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

    // The process baseline: the same reading in one shell run.
    QString script;
    qint64 linhas = 0;
    for (const Tabela &tab : Esquema::Tabelas()) {
        if (!tab.ehDaPrestacao())
            continue;
        script += (SoContadas(tab) ? QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE IdPrestacao = %2;\n")
                                   : QStringLiteral("SELECT * FROM \"%1\" WHERE IdPrestacao = %2;\n"))
                      .arg(tab.nome).arg(id);
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE IdPrestacao = %2").arg(tab.nome).arg(id));
        if (q.next())
            linhas += q.value(0).toLongLong();
    }
    const QString arquivo = ArquivoBancoTrabalho(Programa().PastaDados);
    sqlite3 *h = SqliteDe(db);

    std::vector<double> nossoCli, base, cpuCli, cpuBase, primeira, seguintes, cpuPrimeira, cpuSeguintes, leitura,
        cpuLeitura;
    int pendencias = 0;
    qint64 valores = 0;
    for (int r = 0; r < execucoes; ++r) {
        const Filho b = RodarMedindo(shell, {QStringLiteral("-batch"), arquivo, script});
        base.push_back(b.ms);
        cpuBase.push_back(b.cpuMs);

        const Filho n = RodarMedindo(cli, {QStringLiteral("--pasta"), pasta.path(), QStringLiteral("verificar"),
                                           QString::number(id)}, {}, 3);
        nossoCli.push_back(n.ms);
        cpuCli.push_back(n.cpuMs);

        double cpu = ProcessadorMs();
        t.restart();
        valores = LerComoAVerificacao(h, id);
        leitura.push_back(Ms(t));
        cpuLeitura.push_back(ProcessadorMs() - cpu);

        DadosVerificacao().Fechar();
        ListaPendencias lista;
        cpu = ProcessadorMs();
        t.restart();
        if (ExecutarVerificacao(db, id, Dados().IdUFEstado, lista, &erro) == ResultadoVerificacao::NaoExecutada)
            Falhar(erro);
        primeira.push_back(Ms(t));
        cpuPrimeira.push_back(ProcessadorMs() - cpu);
        cpu = ProcessadorMs();
        t.restart();
        ExecutarVerificacao(db, id, Dados().IdUFEstado, lista, &erro);
        seguintes.push_back(Ms(t));
        cpuSeguintes.push_back(ProcessadorMs() - cpu);
        pendencias = int(lista.Tamanho());
    }

    const double b = Mediana(base), cb = Mediana(cpuBase), l = Mediana(leitura), cl = Mediana(cpuLeitura);
    std::printf("%lld linhas da prestação (%lld valores lidos pela linha de base no processo), %d pendências; "
                "medianas de %d execuções; tempo / processador\n", linhas, valores, pendencias, execucoes);
    std::printf("linha de base  sqlite3 (lê o que a verificação lê)    %8.1f ms / %8.1f ms\n", b, cb);
    std::printf("zelpa-cli verificar ID                                %8.1f ms / %8.1f ms   razão %.2f / %.2f\n",
                Mediana(nossoCli), Mediana(cpuCli), Mediana(nossoCli) / b, Mediana(cpuCli) / cb);
    std::printf("linha de base no processo (API C)                     %8.1f ms / %8.1f ms\n", l, cl);
    std::printf("verificação no processo, primeira (tabelas de referência) %5.1f ms / %8.1f ms   razão %.2f / %.2f\n",
                Mediana(primeira), Mediana(cpuPrimeira), Mediana(primeira) / l, Mediana(cpuPrimeira) / cl);
    std::printf("verificação no processo, seguintes                    %8.1f ms / %8.1f ms   razão %.2f / %.2f\n",
                Mediana(seguintes), Mediana(cpuSeguintes), Mediana(seguintes) / l, Mediana(cpuSeguintes) / cl);
    db = QSqlDatabase();
    Dados().FecharBanco();
    return 0;
}
