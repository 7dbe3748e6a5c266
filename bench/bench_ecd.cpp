// Importing an ECD file of 2,000 analytic accounts with 12 monthly periods
// (every account moves every month: 24,000 balance records) against
// reading the same file's lines alone.
//
//   ours:      ImportarArquivoEcd with the organisation's remembered mapping:
//              read and check every record (every period balanced), the
//              balances by nature, write statements 01 to 04 and total every
//              statement, one transaction
//   baseline:  the file read line by line as text (QFile::readLine, each line
//              decoded), nothing else
//
// Then the cost centres: one account with 8,000, 40,000 and 80,000 cost
// centres in a period, read (LerEcd) and compared per line with the 8,000
// case: a linear reading stays near 1 (a quadratic one would give 5 and 10).
// Each line also shows the processor time of the thread, which a loaded
// machine disturbs far less than the wall time.
//
//   bench_ecd [execucoes] [contas]     (defaults 5 and 2000)

#include "apoio_bench.h"
#include "medida_bench.h"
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

// A year of `contas` analytic accounts spread over the four natures, every
// period balanced: each month every asset is debited 10,00 against its
// liability (5,00) and its revenue (5,00); the equity holds the opening.
QByteArray gerar(int contas, QHash<QString, QString> &mapa)
{
    const char *const destinos[4] = {"01.01.01.02", "02.01.01.01", "02.04.01.01", "03.02.01.02"};
    contas -= contas % 4;
    QStringList l;
    l << QStringLiteral("|0000|LECD|01012023|31122023|ASSOCIAÇÃO DE BANCADA|12345678000195|RJ||3304557||0|0|0|0||0|0||");
    l << QStringLiteral("|I010|G|9.00|");
    for (int n = 1; n <= 4; ++n)
        l << QStringLiteral("|I050|01012023|%1|S|1|%2||GRUPO %2|").arg(n, 2, 10, QChar(u'0')).arg(n);
    auto codigo = [](int i) { return QStringLiteral("%1.%2").arg(i % 4 + 1).arg(i, 5, 10, QChar(u'0')); };
    for (int i = 0; i < contas; ++i) {
        const int nat = i % 4 + 1;
        l << QStringLiteral("|I050|01012023|%1|A|2|%2|%3|Conta analítica número %4 de serviços e materiais|")
                 .arg(nat, 2, 10, QChar(u'0')).arg(codigo(i)).arg(nat).arg(i);
        l << QStringLiteral("|I051||1.01.01.01.01|");
        mapa.insert(codigo(i), QLatin1String(destinos[nat - 1]));
    }
    for (int mes = 1; mes <= 12; ++mes) {
        const QString mm = QStringLiteral("%1").arg(mes, 2, 10, QChar(u'0'));
        l << QStringLiteral("|I150|01") + mm + QStringLiteral("2023|28") + mm + QStringLiteral("2023|");
        for (int i = 0; i < contas; ++i) {
            const int nat = i % 4 + 1;
            // Asset 20 + 10 a month (D), liability and revenue 5 a month (C), equity 20 (C).
            const qint64 passo = nat == 1 ? 1000 : nat == 3 ? 0 : 500;
            const qint64 base = nat == 1 || nat == 3 ? 2000 : 0;
            const qint64 ini = base + (mes - 1) * passo, fin = base + mes * passo;
            const QString ind = nat == 1 ? QStringLiteral("D") : QStringLiteral("C");
            l << QStringLiteral("|I155|%1||%2|%3|%4|%5|%6|%3|")
                     .arg(codigo(i), valor(ini), ind, valor(nat == 1 ? passo : 0), valor(nat == 1 ? 0 : passo),
                          valor(fin));
        }
    }
    l << QStringLiteral("|I350|31122023|");
    for (int i = 3; i < contas; i += 4)
        l << QStringLiteral("|I355|%1||%2|C|").arg(codigo(i), valor(6000));
    l << QStringLiteral("|9999|%1|").arg(l.size() + 1);
    return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// One period in which one account has `centros` cost centres (10,00 each)
// against one credit.
QByteArray gerarCentros(int centros)
{
    QByteArray b = "|0000|LECD|01012023|31122023|ASSOCIACAO|12345678000195|RJ||3304557||0|0|0|0||0|0||\r\n"
                   "|I010|G|9.00|\r\n|I050|01012023|01|A|1|1.01||Bancos|\r\n"
                   "|I050|01012023|03|A|1|3.01||Patrimonio|\r\n|I150|01012023|31122023|\r\n";
    for (int i = 0; i < centros; ++i)
        b += "|I155|1.01|CC" + QByteArray::number(i) + "|0,00|D|10,00|0,00|10,00|D|\r\n";
    const QByteArray total = QByteArray::number(centros * 10) + ",00";
    b += "|I155|3.01||0,00|C|0,00|" + total + "|" + total + "|C|\r\n|9999|8|\r\n";
    return b;
}

// The baseline: the file's lines read and decoded, nothing else. Not
// inlined, so that a profile shows its cost apart from the import's.
[[gnu::noinline]] qint64 lerLinhas(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        FalharBench(QStringLiteral("não abriu o arquivo"));
    qint64 linhas = 0;
    while (!f.atEnd()) {
        const QString l = QString::fromUtf8(f.readLine());
        linhas += l.isEmpty() ? 0 : 1;
    }
    return linhas;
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

    // Wall time, and the processor time of this thread: on a machine shared
    // with other work a run longer than the scheduler's slice waits for the
    // processor, so the two are printed side by side.
    std::vector<double> nosso, base, nossoCpu, baseCpu;
    qint64 linhas = 0;
    for (int i = 0; i < execucoes; ++i) {
        QElapsedTimer t;
        double c = CpuFioMs();
        t.start();
        linhas = lerLinhas(arquivo);
        base.push_back(Ms(t));
        baseCpu.push_back(CpuFioMs() - c);

        c = CpuFioMs();
        t.restart();
        r = ImportarArquivoEcd(db, id, arquivo, QString(), true);
        if (!r.ok)
            FalharBench(r.mensagem);
        nosso.push_back(Ms(t));
        nossoCpu.push_back(CpuFioMs() - c);
    }
    // Cost centres: time per line against the 8,000 case.
    double porLinhaBase = 0, porLinhaBaseCpu = 0;
    for (int n : {8000, 40000, 80000}) {
        const QByteArray b = gerarCentros(n);
        std::vector<double> t, cpu;
        for (int i = 0; i < execucoes; ++i) {
            const double c0 = CpuFioMs();
            QElapsedTimer c;
            c.start();
            const LeituraEcd l = LerEcd(b, ContextoEcd{QStringLiteral("12345678000195"), 2023});
            if (!l.ok() || l.conta(QStringLiteral("1.01"))->saldo != qint64(n) * 1000)
                FalharBench(l.mensagem.isEmpty() ? QStringLiteral("saldo errado nos centros de custo") : l.mensagem);
            t.push_back(Ms(c));
            cpu.push_back(CpuFioMs() - c0);
        }
        const double porLinha = Mediana(t) / n, porLinhaCpu = Mediana(cpu) / n;
        if (n == 8000) {
            porLinhaBase = porLinha;
            porLinhaBaseCpu = porLinhaCpu;
        }
        std::printf("centros de custo %6d linhas  %8.1f ms   por linha / 8.000: %.2f (linear: perto de 1)   "
                    "processador: %8.1f ms, por linha / 8.000: %.2f\n",
                    n, Mediana(t), porLinha / porLinhaBase, Mediana(cpu), porLinhaCpu / porLinhaBaseCpu);
    }
    std::printf("arquivo ECD: %d contas, 12 períodos, %lld linhas\n", contas, linhas);
    std::printf("linhas lidas (base)          %8.1f ms   processador: %8.1f ms\n", Mediana(base), Mediana(baseCpu));
    std::printf("importação ECD               %8.1f ms   razão %.2f (meta <= 3)   processador: %8.1f ms, razão %.2f\n",
                Mediana(nosso), Mediana(nosso) / Mediana(base), Mediana(nossoCpu),
                Mediana(nossoCpu) / Mediana(baseCpu));
    return 0;
}
