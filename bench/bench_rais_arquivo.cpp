// Importing a large RAIS declaration file (default 200 MB) with `zelpa-cli
// rais` as a whole process: its wall time, processor time and peak resident
// memory, against reading the same file through `wc -l` (the floor of any
// reading) and against the goal for memory: 32 MB + 64 MB, whatever the
// file's size.
//
//   bench_rais_arquivo [megabytes] [zelpa-cli]   (default 200 and the one built here)
//
// The file is written by the program's own RAIS writer: the sample
// declaration (four establishments of the organisation and one of another
// one) repeated until the size is reached, one totals record at the end.

#include "apoio_bench.h"
#include "lancador_bench.h"
#include "rais/escritor_rais.h"
#include "rais/exemplo_rais.h"
#include "rais/importacao_rais.h"
#include "store/banco.h"
#include "store/dados.h"
#include "store/prestacoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    IniciarLancador();
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const QString cli = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                 : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/cli/zelpa-cli"));
    if (!QFileInfo(cli).isExecutable())
        FalharBench(QStringLiteral("zelpa-cli não encontrado em %1 (compile o alvo zelpa-cli)").arg(cli));
    const QString wc = QStandardPaths::findExecutable(QStringLiteral("wc"));

    QTemporaryDir pasta;
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro))
        FalharBench(erro);
    QSqlDatabase db = Dados().db();
    const int id = CriarPrestacao(db, 2023, &erro);
    if (id < 0
        || !Executar(db, QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '12.345.678/0001-95' WHERE IdPrestacao = :Id"),
                     {{QStringLiteral("Id"), id}}, &erro))
        FalharBench(erro);
    ContextoRais ctx;
    if (!ContextoRaisDaPrestacao(db, id, ctx, &erro))
        FalharBench(erro);
    db = QSqlDatabase();
    Dados().FecharBanco();   // the import runs in its own process

    // The sample's records, repeated: header, the blocks, one totals record.
    const QList<QByteArray> linhas = EscreverDeclaracaoRais(DeclaracaoRaisExemplo(ctx, 2000)).split('\n');
    QByteArray cabecalho, totais;
    QList<QByteArray> bloco;
    for (const QByteArray &l : linhas) {
        if (l.size() < 23)
            continue;
        if (l[22] == '0')
            cabecalho = l + '\n';
        else if (l[22] == '9')
            totais = l + '\n';
        else
            bloco << l + '\n';
    }
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("RAIS2023.txt"));
    qint64 estabelecimentos = 0, vinculos = 0;
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(cabecalho) < 0)
            FalharBench(QStringLiteral("não gravou %1").arg(arquivo));
        while (f.size() < megabytes << 20) {
            for (const QByteArray &l : std::as_const(bloco)) {
                ++(l[22] == '1' ? estabelecimentos : vinculos);
                f.write(l);
            }
        }
        if (vinculos > 999999)
            FalharBench(QStringLiteral("a contagem de vínculos do registro de totais tem seis dígitos"));
        totais.replace(23, 12, QByteArray::number(estabelecimentos).rightJustified(6, '0')
                                   + QByteArray::number(vinculos).rightJustified(6, '0'));
        if (f.write(totais) < 0 || !f.flush())
            FalharBench(QStringLiteral("não gravou %1").arg(arquivo));
    }
    const double mb = double(QFileInfo(arquivo).size()) / (1 << 20);

    const Filho leitura = RodarMedindo(wc, {QStringLiteral("-l"), arquivo});
    const Filho nosso = RodarMedindo(cli, {QStringLiteral("--pasta"), pasta.path(), QStringLiteral("rais"),
                                           QString::number(id), arquivo, QStringLiteral("--substituir")});
    std::printf("arquivo da RAIS: %.1f MB, %lld registros de estabelecimento e %lld de vínculo (de todas as "
                "organizações)\n",
                mb, static_cast<long long>(estabelecimentos), static_cast<long long>(vinculos));
    std::printf("zelpa-cli rais: %.0f ms (processador %.0f ms), pico de memória %.1f MB (meta <= 96 MB)%s\n",
                nosso.ms, nosso.cpuMs, nosso.maxMb, nosso.maxMb > 96.0 ? "  ACIMA DA META" : "");
    std::printf("wc -l do mesmo arquivo: %.0f ms, pico %.1f MB; razão de tempo %.1f\n", leitura.ms, leitura.maxMb,
                nosso.ms / leitura.ms);
    std::printf("%s", nosso.saida.constData());
    return nosso.maxMb > 96.0 ? 2 : 0;
}
