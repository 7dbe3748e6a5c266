// Importing an ECD file of 2,000 analytic accounts with 12 monthly periods
// (every account moves every month: 24,000 balance records) against
// reading the same file's lines alone.
//
//   ours:      ImportarArquivoEcd with the organisation's remembered mapping:
//              read and check every record, the balances by nature, write
//              statements 01 to 04 and total every statement, one transaction
//   baseline:  the file read line by line as text (QFile::readLine, each line
//              decoded), nothing else
//
//   bench_ecd [execucoes] [contas]     (defaults 5 and 2000)

#include "apoio_bench.h"
#include "ecd/importacao_ecd.h"
#include "store/banco.h"
#include "store/dados.h"
#include "store/prestacoes.h"

#include <QCoreApplication>
#include <QFile>

namespace {

QString valor(qint64 c)
{
    const qint64 m = c < 0 ? -c : c;
    return QStringLiteral("%1,%2").arg(m / 100).arg(m % 100, 2, 10, QChar(u'0'));
}

// A year of `contas` analytic accounts spread over the four natures.
QByteArray gerar(int contas, QHash<QString, QString> &mapa)
{
    const char *const destinos[4] = {"01.01.01.02", "02.01.01.01", "02.04.01.01", "04.03.01.09"};
    QStringList l;
    l << QStringLiteral("|0000|LECD|01012023|31122023|ASSOCIAÇÃO DE BANCADA|12345678000195|RJ||3304557||0|0|0|0||0|0||");
    l << QStringLiteral("|I010|G|9.00|");
    for (int n = 1; n <= 4; ++n)
        l << QStringLiteral("|I050|01012023|%1|S|1|%2||GRUPO %2|").arg(n, 2, 10, QChar(u'0')).arg(n);
    for (int i = 0; i < contas; ++i) {
        const int nat = i % 4 + 1;
        const QString cod = QStringLiteral("%1.%2").arg(nat).arg(i, 5, 10, QChar(u'0'));
        l << QStringLiteral("|I050|01012023|%1|A|2|%2|%3|Conta analítica número %4 de serviços e materiais|")
                 .arg(nat, 2, 10, QChar(u'0')).arg(cod).arg(nat).arg(i);
        l << QStringLiteral("|I051||1.01.01.01.01|");
        mapa.insert(cod, QLatin1String(destinos[nat - 1]));
    }
    for (int mes = 1; mes <= 12; ++mes) {
        const QString mm = QStringLiteral("%1").arg(mes, 2, 10, QChar(u'0'));
        l << QStringLiteral("|I150|01") + mm + QStringLiteral("2023|28") + mm + QStringLiteral("2023|");
        for (int i = 0; i < contas; ++i) {
            const int nat = i % 4 + 1;
            const QString cod = QStringLiteral("%1.%2").arg(nat).arg(i, 5, 10, QChar(u'0'));
            const qint64 ini = (mes - 1) * 1000 + i, fin = mes * 1000 + i;
            const bool deb = nat == 1 || nat == 4;
            l << QStringLiteral("|I155|%1||%2|%3|%4|%5|%6|%3|")
                     .arg(cod, valor(ini), deb ? QStringLiteral("D") : QStringLiteral("C"),
                          valor(deb ? 1000 : 0), valor(deb ? 0 : 1000), valor(fin));
        }
    }
    l << QStringLiteral("|I350|31122023|");
    for (int i = 3; i < contas; i += 4)
        l << QStringLiteral("|I355|4.%1||%2|D|").arg(i, 5, 10, QChar(u'0')).arg(valor(12000 + i));
    l << QStringLiteral("|9999|%1|").arg(l.size() + 1);
    return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int execucoes = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int contas = argc > 2 ? std::max(4, atoi(argv[2])) : 2000;
    QTemporaryDir pasta;
    QString erro;
    if (!AbrirBancoDeBench(pasta, &erro))
        FalharBench(erro);
    QSqlDatabase db = Dados().db();
    const int id = CriarPrestacao(db, 2023, &erro);
    if (id < 0)
        FalharBench(erro);
    Executar(db, QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '12.345.678/0001-95' WHERE IdPrestacao = %1").arg(id));
    QHash<QString, QString> mapa;
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("ecd.txt"));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(gerar(contas, mapa)) < 0)
            FalharBench(QStringLiteral("não gravou o arquivo"));
    }
    // The first import remembers the mapping; the measured ones use it.
    ImportacaoEcd r = AplicarImportacaoEcd(db, id, PrepararImportacaoEcd(db, id, arquivo, mapa, false), true);
    if (!r.ok)
        FalharBench(r.mensagem);

    std::vector<double> nosso, base;
    qint64 linhas = 0;
    for (int i = 0; i < execucoes; ++i) {
        QElapsedTimer t;
        t.start();
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            FalharBench(QStringLiteral("não abriu o arquivo"));
        linhas = 0;
        while (!f.atEnd()) {
            const QString l = QString::fromUtf8(f.readLine());
            linhas += l.isEmpty() ? 0 : 1;
        }
        base.push_back(Ms(t));

        t.restart();
        r = ImportarArquivoEcd(db, id, arquivo, QString(), true);
        if (!r.ok)
            FalharBench(r.mensagem);
        nosso.push_back(Ms(t));
    }
    std::printf("arquivo ECD: %d contas, 12 períodos, %lld linhas\n", contas, linhas);
    std::printf("linhas lidas (base)          %8.1f ms\n", Mediana(base));
    std::printf("importação ECD               %8.1f ms   razão %.2f (meta <= 3)\n", Mediana(nosso),
                Mediana(nosso) / Mediana(base));
    return 0;
}
