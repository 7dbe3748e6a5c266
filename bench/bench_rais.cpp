// Importing a RAIS declaration file against a bulk SQLite insert of the same
// rows: times (ratio ours / baseline, below 1 faster than the baseline), and
// the records per second of each.
//
//   ours:      ImportarArquivoRais: read the file, check and convert every
//              field, replace the report's RAIS rows, one transaction
//   baseline:  the same rows, already converted, inserted through the
//              sqlite3 C interface as the program writes (one prepared
//              INSERT per table, bind, step, reset) in one transaction
//              (after deleting the previous ones), into the same working
//              database
//
//   bench_rais [execucoes] [vinculos]     (defaults 5 and 20000)

#include "apoio_bench.h"
#include "insercao_c_bench.h"
#include "rais/exemplo_rais.h"
#include "rais/importacao_rais.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Processor time of this thread, in ms.
double ProcessadorMs()
{
    // Counts only this thread's processor time, so time spent waiting, for the disk for instance,
    // is left out. Comparing it with wall time shows how much of a run was waiting.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Prints the message with the program's name and ends the process with status 1.
[[noreturn]] void Falhar(const QString &msg)
{
    std::fprintf(stderr, "bench_rais: %s\n", qPrintable(msg));
    std::exit(1);
}

// Lists the columns that are not AutoInc, with one placeholder for each. Columns a, b and c of
// table T give INSERT INTO "T" ("a","b","c") VALUES (?,?,?), in the same column order that
// Convertidas produces.
QString SqlInsercao(const Tabela &t)
{
    QStringList nomes;
    for (int c = 0; c < t.colunas.size(); ++c)
        if (t.colunas[c].tipo != TipoColuna::AutoInc)
            nomes << QLatin1Char('"') + t.colunas[c].nome + QLatin1Char('"');
    return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
        .arg(t.nome, nomes.join(u','), QStringList(nomes.size(), QStringLiteral("?")).join(u','));
}

// Rows as stored, converted before the clock starts.
QList<QVariantList> Convertidas(const Tabela &t, const QList<const RegistroRais *> &registros, int id)
{
    QList<QVariantList> r;
    // Position of IdPrestacao. That column gets the report's id instead of the value read from the
    // file.
    const int prest = t.indice(u"IdPrestacao");
    for (const RegistroRais *reg : registros) {
        QVariantList l;
        for (int c = 0; c < t.colunas.size(); ++c)
            if (t.colunas[c].tipo != TipoColuna::AutoInc)
                l << (c == prest ? QVariant(id) : ValorParaGravar(t.colunas[c], reg->valores.value(c)));
        r << l;
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int execucoes = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    const int vinculos = std::max(1, argc > 2 ? std::atoi(argv[2]) : 20000);

    QTemporaryDir pasta;
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro))
        Falhar(erro);
    QSqlDatabase db = Dados().db();
    const int id = CriarPrestacao(db, 2023, &erro);
    if (id < 0 || !Executar(db, QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '12.345.678/0001-95' WHERE IdPrestacao = :Id"),
                            {{QStringLiteral("Id"), id}}, &erro))
        Falhar(erro);

    ContextoRais ctx;
    if (!ContextoRaisDaPrestacao(db, id, ctx, &erro))
        Falhar(erro);
    const QString arquivo = pasta.filePath(QStringLiteral("RAIS2023.txt"));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(EscreverDeclaracaoRais(DeclaracaoRaisExemplo(ctx, vinculos))) < 0)
            Falhar(QStringLiteral("não gravou %1").arg(arquivo));
    }
    const LeituraRais leitura = LerArquivoRais(arquivo, ctx);
    if (!leitura.ok())
        Falhar(leitura.mensagem);
    const Tabela &t1 = Esquema::Obter(u"DadosRAIS1"), &t2 = Esquema::Obter(u"DadosRAIS2");
    QList<const RegistroRais *> r1, r2;
    // r1 holds one entry per establishment, and r2 holds every employee flattened in establishment
    // order. The baseline depends on this order to pair linhas2[v] with establishment k.
    for (const EstabelecimentoRais &e : leitura.estabelecimentos) {
        r1 << &e;
        for (const RegistroRais &v : e.vinculos)
            r2 << &v;
    }
    const QList<QVariantList> linhas1 = Convertidas(t1, r1, id), linhas2 = Convertidas(t2, r2, id);
    const double registros = double(r1.size() + r2.size());
    // Index of IdRAIS among the columns that are not AutoInc, which is its position in a bound
    // row. For columns [Id (AutoInc), IdPrestacao, IdRAIS, ...] this gives 1. It is -1 when the
    // column is absent, and then no value is replaced.
    const int rais2 = [&] {
        int k = 0;
        for (int c = 0; c < t2.colunas.size(); ++c) {
            if (t2.colunas[c].tipo == TipoColuna::AutoInc)
                continue;
            if (t2.colunas[c].nome == u"IdRAIS")
                return k;
            ++k;
        }
        return -1;
    }();

    std::vector<double> nosso, base, leituras, cpuNosso, cpuBase;
    // The raw handle of the same connection, so the baseline writes into the same working
    // database.
    sqlite3 *h = SqliteDe(db);
    QElapsedTimer t;
    // Alternating sides, so that a change of the machine's load falls on both.
    for (int i = 0; i < execucoes; ++i) {
        t.start();
        // A separate timed read of the file, reported as the share of the import spent reading.
        if (!LerArquivoRais(arquivo, ctx).ok())
            Falhar(QStringLiteral("leitura"));
        leituras.push_back(double(t.nsecsElapsed()) / 1e6);

        double cpu = ProcessadorMs();
        t.start();
        const ImportacaoRais r = ImportarArquivoRais(db, id, arquivo, true);
        nosso.push_back(double(t.nsecsElapsed()) / 1e6);
        cpuNosso.push_back(ProcessadorMs() - cpu);
        // The import must have brought in exactly as many employees as the first read found.
        if (!r.ok || r.vinculos != int(r2.size()))
            Falhar(r.mensagem);

        cpu = ProcessadorMs();
        t.start();
        const bool ok = EmTransacao(db, [&](QString *e) {
            // Deletes the employees before their establishments, then inserts again, matching the
            // import's replacement of the report's rows.
            if (!Executar(db, QStringLiteral("DELETE FROM DadosRAIS2 WHERE IdPrestacao = :Id"), {{QStringLiteral("Id"), id}}, e)
                || !Executar(db, QStringLiteral("DELETE FROM DadosRAIS1 WHERE IdPrestacao = :Id"), {{QStringLiteral("Id"), id}}, e))
                return false;
            InsercaoC i1(h, SqlInsercao(t1)), i2(h, SqlInsercao(t2));
            int v = 0;
            for (int k = 0; k < linhas1.size(); ++k) {
                for (int c = 0; c < linhas1[k].size(); ++c)
                    i1.Ligar(c, linhas1[k][c]);
                i1.Executar();
                // The key of the establishment just inserted becomes the IdRAIS of each of its
                // employees.
                const QVariant chave = qint64(i1.UltimaChave());
                // v keeps counting across establishments, so it walks linhas2 once from start to
                // end.
                for (int n = 0; n < leitura.estabelecimentos[k].vinculos.size(); ++n, ++v) {
                    const QVariantList &l = linhas2[v];
                    for (int c = 0; c < l.size(); ++c)
                        i2.Ligar(c, c == rais2 ? chave : l[c]);
                    i2.Executar();
                }
            }
            return true;
        }, &erro);
        base.push_back(double(t.nsecsElapsed()) / 1e6);
        cpuBase.push_back(ProcessadorMs() - cpu);
        if (!ok)
            Falhar(erro);
    }
    const double mNosso = Mediana(nosso), mBase = Mediana(base);
    std::printf("RAIS: %d estabelecimentos e %d vínculos (%.0f registros), mediana de %d execuções\n", int(r1.size()),
                int(r2.size()), registros, execucoes);
    std::printf("  importação (arquivo -> tabelas)   %9.1f ms  %10.0f registros/s  processador %9.1f ms\n", mNosso,
                registros / mNosso * 1000, Mediana(cpuNosso));
    std::printf("    dos quais a leitura do arquivo  %9.1f ms\n", Mediana(leituras));
    std::printf("  inserção em massa (API C)         %9.1f ms  %10.0f registros/s  processador %9.1f ms\n", mBase,
                registros / mBase * 1000, Mediana(cpuBase));
    // A time ratio of at most 2.0 is the same as at least half the baseline's records per second.
    std::printf("  razão do tempo (nosso / base)     %9.2f    processador %.2f   (meta <= 2.0: ao menos metade dos "
                "registros/s)\n", mNosso / mBase, Mediana(cpuNosso) / Mediana(cpuBase));
    return 0;
}
