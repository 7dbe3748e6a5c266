// The data print of the large sample report, in pages per second, against a
// plain QPdfWriter drawing the same number of pages of text lines without
// layout, in the same run (ratio = our pages/s / baseline pages/s; above 1
// would be faster than the baseline). Peak memory (VmHWM) is recorded after
// each size, smallest first, to see whether it grows with the page count.
//
//   bench_impressao_dados [execucoes] [linhas...]   (defaults 3; 6 60 240 rows per list table)

#include "apoio_bench.h"
#include "impressao/impressao_dados.h"
#include "verify/verificacao.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long picoKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// `paginas` pages of 60 lines each, header and footer lines.
void pdfSimples(int paginas, QByteArray &saida)
{
    QBuffer b(&saida);
    b.open(QIODevice::WriteOnly);
    QPdfWriter w(&b);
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

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int execucoes = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::vector<int> tamanhos;
    for (int i = 2; i < argc; ++i)
        tamanhos.push_back(std::max(1, atoi(argv[i])));
    if (tamanhos.empty())
        tamanhos = {6, 60, 240};

    std::printf("pico de memória no início: %ld kB\n", picoKb());
    for (int linhas : tamanhos) {
        QTemporaryDir pasta;
        OpcoesExemplo o;
        o.grande = true;
        o.linhasPorLista = linhas;
        o.funcionarios = 200;
        o.bytesPdf = qint64(1) << 20;
        const int id = PrestacaoDeBench(pasta, o);
        QString erro;
        DadosTabelas d;
        if (!d.AbrirConsultas(Dados().db(), id, &erro))
            FalharBench(erro);
        const ContextoImpressao c = ContextoDaPrestacao(d);
        ArvoreImpressao arvore(c);
        arvore.Marcar(0);
        const long antes = picoKb();
        std::vector<double> nosso, base;
        int paginas = 0;
        for (int e = 0; e < execucoes; ++e) {
            QElapsedTimer t;
            t.start();
            std::unique_ptr<TRelatorio> r = RelatorioDados(d, c, arvore.Escolhidos());
            QByteArray pdf;
            if (!GerarPdf({r.get()}, pdf, &erro))
                FalharBench(erro);
            nosso.push_back(t.nsecsElapsed() / 1e6);
            paginas = r->TotalPaginas();
            t.restart();
            QByteArray simples;
            pdfSimples(paginas, simples);
            base.push_back(t.nsecsElapsed() / 1e6);
        }
        const double ms = mediana(nosso), msBase = mediana(base);
        const double ps = paginas / (ms / 1000), psBase = paginas / (msBase / 1000);
        std::printf("%4d linhas/lista: %5d pág. %9.1f ms %8.1f pág./s | QPdfWriter simples %9.1f ms %8.1f pág./s | "
                    "razão %.2f | pico de memória %ld kB (+%ld kB nesta etapa)\n",
                    linhas, paginas, ms, ps, msBase, psBase, ps / psBase, picoKb(), picoKb() - antes);
        d.Fechar();
        Dados().FecharBanco();
    }
    return 0;
}
