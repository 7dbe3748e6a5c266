// Restore of a report with many RAIS declarations and employees: each
// employee must follow its declaration's new key. Measured at two sizes (n and
// 2n) against a baseline measured in the same run: a prepared INSERT loop of
// the same declaration and employee rows in one transaction. A relink that
// scans the employees per declaration grows four times when both double; a
// linear one about twice, like the baseline.
//
//   bench_restauracao_rais [declaracoes] [empregados]     (defaults 1500 and 30000)

#include "apoio_bench.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"
#include "store/schema.h"
#include "transfer/copia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {


[[noreturn]] void Falhar(const QString &msg)
{
    std::fprintf(stderr, "bench_restauracao_rais: %s\n", qPrintable(msg));
    std::exit(1);
}

QString Cnpj(int i) { return QStringLiteral("%1").arg(10000000000000LL + i); }

// Declarations and employees of one report, in one transaction.
void Preencher(QSqlDatabase db, int id, int declaracoes, int empregados)
{
    QString erro;
    const bool ok = EmTransacao(db, [&](QString *e) {
        QSqlQuery d(db), f(db);
        if (!d.prepare(QStringLiteral("INSERT INTO DadosRAIS1 (IdPrestacao, CNPJ, RazaoSocial) VALUES (?, ?, ?)"))
            || !f.prepare(QStringLiteral("INSERT INTO DadosRAIS2 (IdPrestacao, IdRAIS, CNPJ, NomeEmpregado, SalJaneiro) "
                                         "VALUES (?, ?, ?, ?, ?)"))) {
            *e = d.lastError().text() + f.lastError().text();
            return false;
        }
        QList<qint64> chaves;
        for (int i = 0; i < declaracoes; ++i) {
            d.addBindValue(id);
            d.addBindValue(Cnpj(i));
            d.addBindValue(QStringLiteral("EMPREGADORA %1").arg(i));
            if (!d.exec()) {
                *e = d.lastError().text();
                return false;
            }
            chaves << d.lastInsertId().toLongLong();
        }
        for (int i = 0; i < empregados; ++i) {
            const int k = int((quint64(i) * 2654435761u) % quint64(declaracoes));
            f.addBindValue(id);
            f.addBindValue(chaves[k]);
            f.addBindValue(Cnpj(k));
            f.addBindValue(QStringLiteral("EMPREGADO %1").arg(i));
            f.addBindValue(1500.0 + i % 100);
            if (!f.exec()) {
                *e = f.lastError().text();
                return false;
            }
        }
        return true;
    }, &erro);
    if (!ok)
        Falhar(erro);
}

struct Medida {
    double nosso = 0, base = 0;
};

Medida Medir(const QString &pasta, int declaracoes, int empregados)
{
    QSqlDatabase db = Dados().db();
    QString erro;
    const int id = CriarPrestacao(db, 2022, &erro);
    if (id < 0)
        Falhar(erro);
    Preencher(db, id, declaracoes, empregados);
    ResultadoGravacao g;
    if (!GravarArquivo(ModoBackup, id, pasta, 0, &g, &erro))
        Falhar(erro);
    Medida m;
    QElapsedTimer t;
    t.start();
    const int novo = LerArquivo(ModoRestauracao, g.arquivo, &erro);
    if (novo < 0)
        Falhar(erro);
    m.nosso = Ms(t);

    // Baseline: the same rows inserted in a scratch database of the same layout.
    const QString rascunho = QDir(pasta).filePath(QStringLiteral("rascunho.db"));
    QFile::remove(rascunho);
    const QString conexao = QStringLiteral("bench_rais_base");
    if (!AbrirConexao(rascunho, conexao, false, &erro))
        Falhar(erro);
    {
        QSqlDatabase base = QSqlDatabase::database(conexao);
        for (const QString &sql : Esquema::ScriptCriacaoSqlite())
            if (!Executar(base, sql, {}, &erro))
                Falhar(erro);
        t.restart();
        Preencher(base, 1, declaracoes, empregados);
        m.base = Ms(t);
    }
    FecharConexao(conexao);
    for (int r : {id, novo})
        if (!ExcluirPrestacao(db, r, &erro))
            Falhar(erro);
    QFile::remove(g.arquivo);
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int declaracoes = std::max(1, argc > 1 ? std::atoi(argv[1]) : 1500);
    const int empregados = std::max(1, argc > 2 ? std::atoi(argv[2]) : 30000);

    QTemporaryDir pasta;
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro))
        Falhar(erro);
    const QString saida = QDir(pasta.path()).filePath(QStringLiteral("saida"));
    QDir().mkpath(saida);

    const Medida um = Medir(saida, declaracoes, empregados);
    const Medida dois = Medir(saida, 2 * declaracoes, 2 * empregados);
    std::printf("%d declarações x %d empregados: LerArquivo %8.1f ms  inserção %8.1f ms  razão %.2f\n", declaracoes,
                empregados, um.nosso, um.base, um.nosso / um.base);
    std::printf("%d declarações x %d empregados: LerArquivo %8.1f ms  inserção %8.1f ms  razão %.2f\n",
                2 * declaracoes, 2 * empregados, dois.nosso, dois.base, dois.nosso / dois.base);
    std::printf("crescimento ao dobrar: LerArquivo %.2f  inserção %.2f (linear: perto de 2)\n", dois.nosso / um.nosso,
                dois.base / um.base);
    Dados().FecharBanco();
    return 0;
}
