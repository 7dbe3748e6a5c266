// The data print of the large sample report against a plain QPdfWriter
// drawing the same number of pages of text lines without layout, both into a
// PDF file, in the same process. Reported as time per page, ours / baseline
// (the goal of at least half the baseline's pages per second is a ratio of
// 2.0 or less), and as peak memory, to see that it does not grow with the
// page count.
//
// Our side reads the data views (as the program does before each print),
// lays the report out and writes it: the reading is inside its time and its
// memory. Each size runs in a child process of its own, so that every peak
// is its own: the child builds the sample, resets its peak (VmHWM, through
// /proc/self/clear_refs), then reads and prints; the memory of the print is
// the peak above what the process held before reading the views.
//
//   bench_impressao_dados [execucoes] [linhas...]
//     (defaults 3; 6 60 240 960 rows per list table, some 35, 200, 700 and
//      2,800 pages)

#include "apoio_bench.h"
#include "print/dados/impressao_dados.h"
#include "verify/verificacao.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <cstdio>
#include <vector>

namespace {

// `paginas` pages of 60 lines each, header and footer lines, into a file.
void pdfSimples(int paginas, const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        FalharBench(QStringLiteral("não foi possível gravar ") + arquivo);
    QPdfWriter w(&f);
    w.setResolution(1200);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    const double mm = 1200 / 25.4;
    QPainter p(&w);
    p.setFont(FonteImpressao(QStringLiteral("Arial"), 8));
    for (int pg = 1; pg <= paginas; ++pg) {
        if (pg > 1)
            w.newPage();
        p.drawText(QPointF(12.7 * mm, 10 * mm), QStringLiteral("Relatório de informações digitadas para conferência"));
        for (int l = 0; l < 60; ++l)
            p.drawText(QPointF(12.7 * mm, (20 + l * 4.2) * mm),
                       QStringLiteral("Legenda do campo %1:          VALOR DO CAMPO DA LINHA %2").arg(l).arg(pg));
        p.drawText(QPointF(150 * mm, 290 * mm), QStringLiteral("Página %1 de %2").arg(pg).arg(paginas));
    }
}

// One size, in this process: prints one line of numbers for the parent.
int filho(int linhas, int execucoes)
{
    QTemporaryDir pasta;
    OpcoesExemplo o;
    o.grande = true;
    o.linhasPorLista = linhas;
    o.funcionarios = 200;
    o.bytesPdf = qint64(1) << 20;
    const int id = PrestacaoDeBench(pasta, o);
    QString erro;
    const QString nosso = pasta.filePath(QStringLiteral("dados.pdf"));
    const QString simples = pasta.filePath(QStringLiteral("simples.pdf"));

    const long picoMontagem = CampoStatusKb("VmHWM");
    const long antes = CampoStatusKb("VmRSS");
    if (!ZerarPicoMemoria())
        FalharBench(QStringLiteral("/proc/self/clear_refs não aceita a escrita: sem pico por etapa"));
    std::vector<double> msNosso, msBase;
    int paginas = 0;
    for (int e = 0; e < execucoes; ++e) {
        // The data print as the program runs it: the views read, then laid
        // out and written.
        QElapsedTimer t;
        t.start();
        DadosTabelas d;
        if (!d.AbrirConsultas(Dados().db(), id, &erro))
            FalharBench(erro);
        const ContextoImpressao c = ContextoDaPrestacao(d);
        ArvoreImpressao arvore(c);
        arvore.Marcar(0);
        std::unique_ptr<TRelatorio> r = RelatorioDados(d, c, arvore.Escolhidos());
        if (!GravarPdf({r.get()}, nosso, &erro))
            FalharBench(erro);
        paginas = r->TotalPaginas();
        r.reset();
        d.Fechar();
        msNosso.push_back(Ms(t));
    }
    const long picoNosso = CampoStatusKb("VmHWM");
    const long antesBase = CampoStatusKb("VmRSS");
    ZerarPicoMemoria();
    for (int e = 0; e < execucoes; ++e) {
        QElapsedTimer t;
        t.start();
        pdfSimples(paginas, simples);
        msBase.push_back(Ms(t));
    }
    const long picoBase = CampoStatusKb("VmHWM");
    std::printf("%d %d %.3f %.3f %ld %ld %ld %ld %ld\n", linhas, paginas, Mediana(msNosso), Mediana(msBase),
                picoMontagem, antes, picoNosso, antesBase, picoBase);
    Dados().FecharBanco();
    return 0;
}

struct Resultado {
    int linhas = 0, paginas = 0;
    double ms = 0, msBase = 0;
    long picoMontagem = 0, antes = 0, picoNosso = 0, antesBase = 0, picoBase = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--filho") == 0) {
        QGuiApplication app(argc, argv);
        return filho(std::max(1, atoi(argv[2])), std::max(1, atoi(argv[3])));
    }
    QCoreApplication app(argc, argv);
    const int execucoes = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::vector<int> tamanhos;
    for (int i = 2; i < argc; ++i)
        tamanhos.push_back(std::max(1, atoi(argv[i])));
    if (tamanhos.empty())
        tamanhos = {6, 60, 240, 960};

    std::printf("medianas de %d execuções; nosso = leitura das visões + impressão; memória em MB; 'impressão' = "
                "pico durante a leitura e a impressão acima do que o processo ocupava antes delas\n",
                execucoes);
    std::printf("%7s %6s %10s %10s %8s %8s | %9s %9s %11s %11s\n", "linhas", "págs.", "nosso ms", "base ms",
                "ms/pág.", "razão", "antes", "impressão", "pico total", "base impr.");
    std::vector<Resultado> rs;
    for (int linhas : tamanhos) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--filho"), QString::number(linhas), QString::number(execucoes)});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            FalharBench(QStringLiteral("a medida de %1 linhas falhou").arg(linhas));
        const QList<QByteArray> c = p.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        if (c.size() != 9)
            FalharBench(QStringLiteral("saída inesperada da medida de %1 linhas").arg(linhas));
        Resultado r;
        r.linhas = c[0].toInt();
        r.paginas = c[1].toInt();
        r.ms = c[2].toDouble();
        r.msBase = c[3].toDouble();
        r.picoMontagem = c[4].toLong();
        r.antes = c[5].toLong();
        r.picoNosso = c[6].toLong();
        r.antesBase = c[7].toLong();
        r.picoBase = c[8].toLong();
        rs.push_back(r);
        std::printf("%7d %6d %10.1f %10.1f %8.2f %8.2f | %9.1f %9.1f %11.1f %11.1f\n", r.linhas, r.paginas, r.ms,
                    r.msBase, r.ms / r.paginas, r.ms / r.msBase, r.antes / 1024.0, (r.picoNosso - r.antes) / 1024.0,
                    std::max(r.picoMontagem, r.picoNosso) / 1024.0, (r.picoBase - r.antesBase) / 1024.0);
        std::fflush(stdout);
    }
    if (rs.size() >= 2) {
        const Resultado &a = rs.front(), &b = rs.back();
        const double porPagina = double((b.picoNosso - b.antes) - (a.picoNosso - a.antes)) / (b.paginas - a.paginas);
        std::printf("memória da impressão de %d a %d páginas: %+.1f kB por página (%.1f MB -> %.1f MB)\n", a.paginas,
                    b.paginas, porPagina, (a.picoNosso - a.antes) / 1024.0, (b.picoNosso - b.antes) / 1024.0);
    }
    std::printf("razão = tempo nosso / tempo do QPdfWriter simples para as mesmas páginas (meta: até 2,0, ou seja, "
                "ao menos metade das páginas por segundo)\n");
    return 0;
}
