// Importing a RAIS declaration file against a bulk SQLite insert of the same
// rows, as records per second from one run (ratio above 1: faster than the
// baseline).
//
//   ours:      ImportarArquivoRais: read the file, check and convert every
//              field, replace the report's RAIS rows, one transaction
//   baseline:  the same rows, already converted, inserted with one prepared
//              INSERT per table in one transaction (after deleting the
//              previous ones), into the same working database
//
//   bench_rais [execucoes] [vinculos]     (defaults 5 and 20000)

#include "apoio_bench.h"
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
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

[[noreturn]] void Falhar(const QString &msg)
{
    std::fprintf(stderr, "bench_rais: %s\n", qPrintable(msg));
    std::exit(1);
}

struct Insercao {
    QSqlQuery q;
    QList<int> colunas;
};

Insercao Preparar(QSqlDatabase db, const Tabela &t)
{
    Insercao i{QSqlQuery(db), {}};
    QStringList nomes;
    for (int c = 0; c < t.colunas.size(); ++c)
        if (t.colunas[c].tipo != TipoColuna::AutoInc) {
            i.colunas << c;
            nomes << QLatin1Char('"') + t.colunas[c].nome + QLatin1Char('"');
        }
    if (!i.q.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                         .arg(t.nome, nomes.join(u','), QStringList(nomes.size(), QStringLiteral("?")).join(u','))))
        Falhar(i.q.lastError().text());
    return i;
}

// Rows as stored, converted before the clock starts.
QList<QVariantList> Convertidas(const Tabela &t, const QList<const RegistroRais *> &registros, int id)
{
    QList<QVariantList> r;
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
    for (const EstabelecimentoRais &e : leitura.estabelecimentos) {
        r1 << &e;
        for (const RegistroRais &v : e.vinculos)
            r2 << &v;
    }
    const QList<QVariantList> linhas1 = Convertidas(t1, r1, id), linhas2 = Convertidas(t2, r2, id);
    const double registros = double(r1.size() + r2.size());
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

    std::vector<double> nosso, base, leituras;
    QElapsedTimer t;
    for (int i = 0; i < execucoes; ++i) {
        t.start();
        if (!LerArquivoRais(arquivo, ctx).ok())
            Falhar(QStringLiteral("leitura"));
        leituras.push_back(double(t.nsecsElapsed()) / 1e6);

        t.start();
        const ImportacaoRais r = ImportarArquivoRais(db, id, arquivo, true);
        nosso.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!r.ok || r.vinculos != int(r2.size()))
            Falhar(r.mensagem);

        t.start();
        const bool ok = EmTransacao(db, [&](QString *e) {
            if (!Executar(db, QStringLiteral("DELETE FROM DadosRAIS2 WHERE IdPrestacao = :Id"), {{QStringLiteral("Id"), id}}, e)
                || !Executar(db, QStringLiteral("DELETE FROM DadosRAIS1 WHERE IdPrestacao = :Id"), {{QStringLiteral("Id"), id}}, e))
                return false;
            Insercao i1 = Preparar(db, t1), i2 = Preparar(db, t2);
            int v = 0;
            for (int k = 0; k < linhas1.size(); ++k) {
                for (int c = 0; c < linhas1[k].size(); ++c)
                    i1.q.bindValue(c, linhas1[k][c]);
                if (!i1.q.exec())
                    return false;
                const QVariant chave = i1.q.lastInsertId();
                for (int n = 0; n < leitura.estabelecimentos[k].vinculos.size(); ++n, ++v) {
                    const QVariantList &l = linhas2[v];
                    for (int c = 0; c < l.size(); ++c)
                        i2.q.bindValue(c, c == rais2 ? chave : l[c]);
                    if (!i2.q.exec())
                        return false;
                }
            }
            return true;
        }, &erro);
        base.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!ok)
            Falhar(erro);
    }
    const double mNosso = Mediana(nosso), mBase = Mediana(base);
    std::printf("RAIS: %d estabelecimentos e %d vínculos (%.0f registros), mediana de %d execuções\n", int(r1.size()),
                int(r2.size()), registros, execucoes);
    std::printf("  importação (arquivo -> tabelas)   %9.1f ms  %10.0f registros/s\n", mNosso, registros / mNosso * 1000);
    std::printf("    dos quais a leitura do arquivo  %9.1f ms\n", Mediana(leituras));
    std::printf("  inserção em massa (mesmas linhas) %9.1f ms  %10.0f registros/s\n", mBase, registros / mBase * 1000);
    std::printf("  razão registros/s (nossa / base)  %9.2fx   (meta >= 0.5x)\n", mBase / mNosso);
    return 0;
}
