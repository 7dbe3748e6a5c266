// Printing speed in pages per second, as ratios against a plain QPdfWriter
// that draws the same text at fixed positions, without layout, in the same
// run (above 1 would be faster than the baseline).
//
//   bench_impressao [execucoes] [pendencias]   (defaults 5 and 3000)
//
// - pendency list: RelatorioPendencias + GerarPdf (two passes, header with
//   the emblem, footer "Página x de y", document information) against the
//   same header texts, rows and footers drawn line by line;
// - letter: the shipped model loaded and filled, then the letter and the
//   protocol laid out and written, against the filled letter's and the
//   protocol's plain text drawn line by line.

#include "delivery/carta.h"
#include "print/rtf.h"
#include "store/banco.h"
#include "verify/lista_pendencias.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Same upper-median rule as elsewhere: with 5 runs it takes sorted index 2. `execucoes` is at
// least 1, so the vector is never empty.
double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The baseline: lines of text drawn one under the other, a new page when
// the page is full, a header and a footer line per page. Returns pages.
int PdfSimples(const QStringList &cabecalho, const QStringList &linhas, double alturaLinhaMm, QByteArray &saida)
{
    // Renders into an in-memory QBuffer over `saida`, at 1200 dpi on A4 with no margins, so
    // positions are absolute from the paper's edge.
    QBuffer b(&saida);
    b.open(QIODevice::WriteOnly);
    QPdfWriter w(&b);
    w.setResolution(1200);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Device units per millimetre: 1200 / 25.4 ≈ 47.24.
    const double mm = 1200 / 25.4;
    QPainter p(&w);
    p.setFont(FonteImpressao(QStringLiteral("Arial"), 8));
    int pagina = 1;
    double y = 0;
    auto topo = [&] {
        y = 10 * mm;
        for (const QString &c : cabecalho) {
            p.drawText(QPointF(10 * mm, y), c);
            y += 5 * mm;
        }
    };
    auto rodape = [&] { p.drawText(QPointF(10 * mm, 290 * mm), QStringLiteral("Página %1").arg(pagina)); };
    topo();
    for (const QString &l : linhas) {
        // The page check runs before each line, so a line is drawn whenever `y` is at most 280 mm.
        // With a 30 mm start and 4.2 mm lines that is 60 lines a page, so 3000 pendencies give 50
        // pages. With no header and 5 mm lines it is 55 lines a page.
        if (y > 280 * mm) {
            rodape();
            w.newPage();
            ++pagina;
            topo();
        }
        p.drawText(QPointF(10 * mm, y), l);
        y += alturaLinhaMm * mm;
    }
    // The last page's footer is drawn after the loop. An empty `linhas` still yields one page with
    // a header and a footer.
    rodape();
    p.end();
    return pagina;
}

struct Medida {
    double msNosso = 0, msBase = 0;
    int paginasNosso = 0, paginasBase = 0;
};

// The ratio is time per page, ours over the baseline's, like every benchmark.
void Relatar(const char *nome, const Medida &m)
{
    // Pages per second are pages / (ms / 1000), so base / nosso equals our time per page over the
    // baseline's. Example: ours 100 pages in 2000 ms is 50 pág./s, and the baseline 100 pages in
    // 500 ms is 200 pág./s, giving a ratio of 4.00.
    const double nosso = m.paginasNosso / (m.msNosso / 1000), base = m.paginasBase / (m.msBase / 1000);
    std::printf("%-18s %5d pág. %9.1f ms %8.1f pág./s | QPdfWriter simples %5d pág. %9.1f ms %8.1f pág./s | razão %.2f\n",
                nome, m.paginasNosso, m.msNosso, nosso, m.paginasBase, m.msBase, base, base / nosso);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int execucoes = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int n = argc > 2 ? std::max(1, atoi(argv[2])) : 3000;

    // --- pendency list ---------------------------------------------------------
    QList<Pendencia> pendencias;
    QStringList linhas;
    for (int i = 0; i < n; ++i) {
        // Every fifth pendency (i % 5 == 0) is an "Erro" and the rest are "Aviso". Each is
        // flattened into one baseline line with the same four fields.
        Pendencia p{QStringLiteral("Membro do conselho %1").arg(i), QStringLiteral("CPF do membro do conselho fiscal"),
                    QStringLiteral("Não informado ou inválido, verifique o cadastro"),
                    i % 5 ? QStringLiteral("Aviso") : QStringLiteral("Erro")};
        pendencias << p;
        linhas << p.Tipo + QLatin1Char(' ') + p.Campo + QLatin1Char(' ') + p.Mensagem + QLatin1Char(' ') + p.Problema;
    }
    CabecalhoPendencias cab;
    cab.Brasao = QImage::fromData(BrasaoNeutro(QStringLiteral("RJ")));
    cab.NomeMP = QStringLiteral("Ministério Público do Estado do Rio de Janeiro");
    cab.NomePGJ = QStringLiteral("Procuradoria-Geral de Justiça");
    cab.NomePF = QStringLiteral("Promotoria de Justiça de Tutela de Fundações e Entidades de Interesse Social");
    cab.NomeEntidade = QStringLiteral("FUNDAÇÃO DE AMPARO À PESQUISA E À EXTENSÃO UNIVERSITÁRIA");
    // The three authority names plus the list title become the four baseline header lines per
    // page.
    const QStringList cabLista = {cab.NomeMP, cab.NomePGJ, cab.NomePF,
                                  QStringLiteral("Pendências encontradas na prestação de contas")};

    Medida lista;
    {
        std::vector<double> nosso, base;
        for (int e = 0; e < execucoes; ++e) {
            QElapsedTimer t;
            t.start();
            // The time covers both building the report and `GerarPdf` writing it into memory.
            auto r = RelatorioPendencias(pendencias, cab);
            QByteArray pdf;
            QString erro;
            if (!GerarPdf({r.get()}, pdf, &erro)) {
                std::fprintf(stderr, "%s\n", qPrintable(erro));
                return 1;
            }
            nosso.push_back(t.nsecsElapsed() / 1e6);
            // The page count is taken after generation, which is when `TotalPaginas` is read here.
            lista.paginasNosso = r->TotalPaginas();
            t.restart();
            QByteArray simples;
            lista.paginasBase = PdfSimples(cabLista, linhas, 4.2, simples);
            base.push_back(t.nsecsElapsed() / 1e6);
        }
        lista.msNosso = Mediana(nosso);
        lista.msBase = Mediana(base);
    }

    // --- letter and protocol ------------------------------------------------------
    DadosCarta d;
    d.IdPrestacao = 1;
    d.Ano = 2024;
    d.NomeEntidade = cab.NomeEntidade;
    d.CNPJ = QStringLiteral("11.222.333/0001-81");
    d.Endereco = QStringLiteral("AVENIDA PRESIDENTE VARGAS, 1000 SALA 1201");
    d.Cidade = QStringLiteral("Rio de Janeiro");
    d.Estado = QStringLiteral("RJ");
    d.Cep = QStringLiteral("20071-002");
    d.NomeRepresentanteLegal = QStringLiteral("JOSÉ DA SILVA");
    d.CRNome = QStringLiteral("MARIA CONTADORA");
    d.CRCRC = QStringLiteral("RJ-098765/O");
    d.CREstado = QStringLiteral("RJ");
    d.Ressalvas = RtfDeTextoSimples(QStringLiteral("Os saldos bancários de dezembro estão em conciliação.\n"
                                                   "O imóvel da sede aguarda averbação."));
    d.NomeMP = cab.NomeMP;
    d.SedeMP = QStringLiteral("Rio de Janeiro");
    d.SiglaEstado = QStringLiteral("RJ");
    d.Brasao = cab.Brasao;
    // A fixed date and code keep every run's letter identical.
    d.Hoje = QDate(2026, 3, 5);
    d.Codigo = QStringLiteral("123456");
    // Every protocol account of the year gets the same value, so each protocol total row is
    // filled.
    for (const TotalProtocolo &t : TotaisProtocolo(d.Ano))
        d.Valores.insert(t.Conta, 1234567.89);
    const QString modelo = QStringLiteral(ZELPA_PASTA_FONTE_DADOS "/Representacao.rtf");

    Medida carta;
    {
        // Plain text of what is printed, for the baseline.
        auto doc = std::make_shared<QTextDocument>();
        QString erro;
        if (!CarregarModeloCarta(doc.get(), &erro, modelo)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
        PreencherCarta(doc.get(), d);
        QStringList texto;
        // Splits each paragraph into 95-character lines: 200 characters give pieces at 0, 95 and
        // 190. `i == 0` keeps an empty paragraph as one blank line.
        for (const QString &par : doc->toPlainText().split(QLatin1Char('\n')))
            for (int i = 0; i < par.size() || i == 0; i += 95)
                texto << par.mid(i, 95);
        texto << TextoSimplesRtf(d.Ressalvas).split(QLatin1Char('\n'));
        for (int i = 0; i < 12; ++i)
            texto << QString();
        texto << d.NomeRepresentanteLegal << d.CRNome << QStringLiteral("Código do arquivo: 123456");
        // At 55 lines a page, 30 blank lines push the protocol text past the letter's page.
        for (int i = 0; i < 30; ++i)
            texto << QString();        // the protocol on a page of its own
        texto << QStringLiteral("Protocolo de entrega de Prestação de Contas Anual") << d.CNPJ << d.NomeEntidade
              << d.Endereco << d.Cidade;
        for (const TotalProtocolo &t : TotaisProtocolo(d.Ano))
            texto << t.Legenda + QStringLiteral("  ") + ValorProtocolo(d, t.Conta);

        const int vezes = 20;    // letters per run
        std::vector<double> nosso, base;
        for (int e = 0; e < execucoes; ++e) {
            QElapsedTimer t;
            t.start();
            int paginas = 0;
            for (int v = 0; v < vezes; ++v) {
                // Each letter gets a fresh document with the print font set before the model is
                // loaded. Loading and filling are inside the timed loop.
                auto c = std::make_shared<QTextDocument>();
                c->setDefaultFont(FonteImpressao(QStringLiteral("Arial"), 11));
                if (!CarregarModeloCarta(c.get(), &erro, modelo))
                    return 1;
                PreencherCarta(c.get(), d);
                auto rc = RelatorioCarta(d, c);
                auto rp = RelatorioProtocolo(d);
                QByteArray pdf;
                // The letter and the protocol go into one PDF in a single call. Their pages are
                // summed for the rate.
                if (!GerarPdf({rc.get(), rp.get()}, pdf, &erro)) {
                    std::fprintf(stderr, "%s\n", qPrintable(erro));
                    return 1;
                }
                paginas += rc->TotalPaginas() + rp->TotalPaginas();
            }
            nosso.push_back(t.nsecsElapsed() / 1e6);
            carta.paginasNosso = paginas;
            t.restart();
            int paginasBase = 0;
            for (int v = 0; v < vezes; ++v) {
                QByteArray simples;
                // The baseline draws the same text 20 times with no header and 5 mm lines,
                // matching `vezes`.
                paginasBase += PdfSimples({}, texto, 5, simples);
            }
            base.push_back(t.nsecsElapsed() / 1e6);
            carta.paginasBase = paginasBase;
        }
        carta.msNosso = Mediana(nosso);
        carta.msBase = Mediana(base);
    }

    std::printf("bench_impressao: medianas de %d execuções (pendências: %d linhas; carta: 20 cartas por execução)\n",
                execucoes, n);
    Relatar("lista de pendências", lista);
    Relatar("carta + protocolo", carta);
    return 0;
}
