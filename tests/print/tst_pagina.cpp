// The page writer: pagination of bands and groups, growing text, page
// numbering, fonts and the PDF document information.

#include "pdf_teste.h"
#include "print/pagina.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>

#include <functional>
#include <memory>

namespace {

QFont fonte() { return FonteImpressao(QStringLiteral("Arial"), 10); }

TBanda banda(const QString &texto, double altura = 10)
{
    TBanda b(altura);
    b.Texto(QRectF(0, 1, 150, 5), texto, fonte());
    return b;
}

// A4 with 10 mm margins and a 10 mm footer "Página x de y": 267 mm of bands.
std::unique_ptr<TRelatorio> relatorio()
{
    auto r = std::make_unique<TRelatorio>();
    r->DefinirPropriedades({QStringLiteral("Teste"), QStringLiteral("Autor de teste"), QStringLiteral("Assunto ção")});
    r->DefinirRodapePagina([](int p, int t) { return banda(QStringLiteral("Página %1 de %2").arg(p).arg(t)); });
    return r;
}

using Corpo = std::function<void(TRelatorio &)>;

// The body added beforehand, or given as a function the writer calls in each
// pass: both must lay out alike.
void definirCorpo(TRelatorio &r, bool porFuncao, const Corpo &corpo)
{
    if (porFuncao)
        r.DefinirConteudo(corpo);
    else
        corpo(r);
}

void modos()
{
    QTest::addColumn<bool>("porFuncao");
    QTest::newRow("bandas") << false;
    QTest::newRow("funcao") << true;
}

// Page (1-based) on which each marked text appears, from the PDF's text.
QMap<QString, QList<int>> paginasDe(const QString &arquivo, int paginas)
{
    QMap<QString, QList<int>> r;
    static const QRegularExpression re(QStringLiteral("\\b([A-Z]+-\\d+)\\b"));
    for (int p = 1; p <= paginas; ++p)
        for (auto it = re.globalMatch(TextoPdf(arquivo, p, p)); it.hasNext();)
            r[it.next().captured(1)].append(p);
    return r;
}

} // namespace

class TstPagina : public QObject
{
    Q_OBJECT

    QTemporaryDir pasta;

    int gravar(TRelatorio &r, const QString &nome, QString *arquivo = nullptr)
    {
        const QString a = pasta.filePath(nome);
        QString erro;
        if (!GravarPdf({&r}, a, &erro)) {
            qWarning("%s", qPrintable(erro));
            return -1;
        }
        if (arquivo)
            *arquivo = a;
        return InfoPdf(a).value(QStringLiteral("Pages")).toInt();
    }

private slots:
    void grupoMantidoJunto_data()
    {
        QTest::addColumn<bool>("manterJunto");
        QTest::addColumn<int>("paginaDoInicio");
        QTest::addColumn<bool>("porFuncao");
        QTest::newRow("junto") << true << 2 << false;
        QTest::newRow("livre") << false << 1 << false;
        QTest::newRow("junto, por função") << true << 2 << true;
        QTest::newRow("livre, por função") << false << 1 << true;
    }
    void grupoMantidoJunto()
    {
        QFETCH(bool, manterJunto);
        QFETCH(int, paginaDoInicio);
        QFETCH(bool, porFuncao);
        auto r = relatorio();
        definirCorpo(*r, porFuncao, [manterJunto](TRelatorio &r) {
            for (int i = 0; i < 24; ++i)      // 240 of 267 mm: the header and one item still fit
                r.Adicionar(banda(QStringLiteral("ENCHE-%1").arg(i)));
            const TBanda cab = banda(QStringLiteral("GRUPO-0"));
            r.IniciarGrupo(manterJunto, &cab);
            r.Adicionar(banda(QStringLiteral("ITEM-1")));
            r.Adicionar(banda(QStringLiteral("ITEM-2")));
            const TBanda rod = banda(QStringLiteral("FIM-0"));
            r.TerminarGrupo(&rod);
        });
        QString arquivo;
        QCOMPARE(gravar(*r, QStringLiteral("grupo.pdf"), &arquivo), 2);
        const auto p = paginasDe(arquivo, 2);
        QCOMPARE(p.value("ENCHE-23"), QList<int>{1});
        QCOMPARE(p.value("GRUPO-0"), QList<int>{paginaDoInicio});
        QCOMPARE(p.value("ITEM-1"), QList<int>{paginaDoInicio});
        QCOMPARE(p.value("FIM-0"), QList<int>{2});
    }

    void cabecalhoDeGrupoNuncaSozinho_data()
    {
        QTest::addColumn<bool>("porFuncao");
        QTest::newRow("bandas") << false;
        QTest::newRow("por função") << true;
    }
    void cabecalhoDeGrupoNuncaSozinho()
    {
        // A group that may split (a long table) does not leave its header
        // alone at the foot of a page: the header goes on with its first row.
        QFETCH(bool, porFuncao);
        auto r = relatorio();
        definirCorpo(*r, porFuncao, [](TRelatorio &r) {
            for (int i = 0; i < 25; ++i)      // 250 of 267 mm: room for the header only
                r.Adicionar(banda(QStringLiteral("ENCHE-%1").arg(i)));
            const TBanda cab = banda(QStringLiteral("GRUPO-0"));
            r.IniciarGrupo(false, &cab, true);
            for (int i = 1; i <= 40; ++i)
                r.Adicionar(banda(QStringLiteral("ITEM-%1").arg(i)));
            r.TerminarGrupo();
        });
        QString arquivo;
        QCOMPARE(gravar(*r, QStringLiteral("cabecalho.pdf"), &arquivo), 3);
        const auto p = paginasDe(arquivo, 3);
        QCOMPARE(p.value("ENCHE-24"), QList<int>{1});
        QCOMPARE(p.value("GRUPO-0"), (QList<int>{2, 3}));   // repeated on the page it goes on
        QCOMPARE(p.value("ITEM-1"), QList<int>{2});
    }

    void tituloMantidoComOSeguinte_data()
    {
        QTest::addColumn<QString>("seguinte");     // what follows the heading at the page foot
        QTest::addColumn<int>("paginaDoTitulo");
        QTest::newRow("banda") << "banda" << 2;
        QTest::newRow("grupo com cabeçalho repetido") << "grupo" << 2;
        QTest::newRow("grupo mantido junto") << "junto" << 2;
        QTest::newRow("texto que divide e cabe em parte") << "divisivel" << 1;
        QTest::newRow("nada depois") << "nada" << 1;
    }
    void tituloMantidoComOSeguinte()
    {
        // A heading at the foot of a page goes to the next page with the start
        // of what it opens; it stays when that start fits, or nothing follows.
        QFETCH(QString, seguinte);
        QFETCH(int, paginaDoTitulo);
        auto r = relatorio();
        definirCorpo(*r, true, [seguinte](TRelatorio &r) {
            for (int i = 0; i < 25; ++i)      // 250 of 267 mm
                r.Adicionar(banda(QStringLiteral("ENCHE-%1").arg(i)));
            TBanda titulo = banda(QStringLiteral("TITULO-0"), 8);
            r.Adicionar(std::move(titulo.ManterComSeguinte()));
            if (seguinte == u"banda") {
                r.Adicionar(banda(QStringLiteral("ITEM-0")));
            } else if (seguinte == u"grupo" || seguinte == u"junto") {
                const TBanda cab = banda(QStringLiteral("CABECALHO-0"));
                r.IniciarGrupo(seguinte == u"junto", &cab, seguinte == u"grupo");
                for (int i = 0; i < 3; ++i)
                    r.Adicionar(banda(QStringLiteral("ITEM-%1").arg(i)));
                r.TerminarGrupo();
            } else if (seguinte == u"divisivel") {
                // Three lines of text: the first fits beside the heading.
                TBanda b(3);
                b.Texto(QRectF(0, 0, 150, 3), QStringLiteral("ITEM-0\nITEM-1\nITEM-2"), fonte(),
                        Qt::AlignLeft | Qt::AlignTop, Qt::black, true);
                r.Adicionar(std::move(b.Divisivel()));
            }
        });
        QString arquivo;
        const int paginas = gravar(*r, QStringLiteral("titulo.pdf"), &arquivo);
        QVERIFY(paginas >= 1);
        const auto p = paginasDe(arquivo, paginas);
        QCOMPARE(p.value("ENCHE-24"), QList<int>{1});
        QCOMPARE(p.value("TITULO-0"), QList<int>{paginaDoTitulo});
        if (seguinte != u"nada")
            QCOMPARE(p.value("ITEM-0"), QList<int>{paginaDoTitulo});
    }

    void grupoMaiorQueAPaginaNaoSalta_data() { modos(); }
    void grupoMaiorQueAPaginaNaoSalta()
    {
        // A group that cannot fit on any page flows from where it is.
        QFETCH(bool, porFuncao);
        auto r = relatorio();
        definirCorpo(*r, porFuncao, [](TRelatorio &r) {
            r.Adicionar(banda(QStringLiteral("ANTES-0")));
            r.IniciarGrupo(true);
            for (int i = 0; i < 40; ++i)
                r.Adicionar(banda(QStringLiteral("ITEM-%1").arg(i)));
            r.TerminarGrupo();
        });
        QString arquivo;
        QCOMPARE(gravar(*r, QStringLiteral("grupogrande.pdf"), &arquivo), 2);
        const auto p = paginasDe(arquivo, 2);
        QCOMPARE(p.value("ITEM-0"), QList<int>{1});
        QCOMPARE(p.value("ITEM-24"), QList<int>{1});
        QCOMPARE(p.value("ITEM-25"), QList<int>{2});
    }

    void subgruposComCabecalhoRepetido_data() { modos(); }
    void subgruposComCabecalhoRepetido()
    {
        // Two parent rows, each with 30 child rows (a nested loop); the
        // parent's header repeats on the pages its children continue on.
        QFETCH(bool, porFuncao);
        auto r = relatorio();
        definirCorpo(*r, porFuncao, [](TRelatorio &r) {
            for (int pai = 1; pai <= 2; ++pai) {
                const TBanda cab = banda(QStringLiteral("PAI-%1").arg(pai));
                r.IniciarGrupo(false, &cab, true);
                for (int filho = 1; filho <= 30; ++filho)
                    r.Adicionar(banda(QStringLiteral("FILHO-%1").arg(pai * 100 + filho), 9));
                const TBanda rod = banda(QStringLiteral("TOTAL-%1").arg(pai));
                r.TerminarGrupo(&rod);
            }
        });
        r->DefinirResumo(banda(QStringLiteral("RESUMO-0")));
        QString arquivo;
        const int paginas = gravar(*r, QStringLiteral("sub.pdf"), &arquivo);
        QCOMPARE(paginas, 3);
        const auto p = paginasDe(arquivo, paginas);
        // 267 mm a page: header 10 + 28 children of 9; then the header again,
        // 2 children, the footer 10, the next header and 24 children.
        QCOMPARE(p.value("PAI-1"), (QList<int>{1, 2}));
        QCOMPARE(p.value("FILHO-128"), QList<int>{1});
        QCOMPARE(p.value("FILHO-129"), QList<int>{2});
        QCOMPARE(p.value("TOTAL-1"), QList<int>{2});
        QCOMPARE(p.value("PAI-2"), (QList<int>{2, 3}));
        QCOMPARE(p.value("FILHO-224"), QList<int>{2});
        QCOMPARE(p.value("FILHO-225"), QList<int>{3});
        QCOMPARE(p.value("TOTAL-2"), QList<int>{3});
        QCOMPARE(p.value("RESUMO-0"), QList<int>{3});
        for (int i = 1; i <= paginas; ++i)
            QVERIFY(TextoPdf(arquivo, i, i).contains(QStringLiteral("Página %1 de %2").arg(i).arg(paginas)));
    }

    void quebraDePaginaETitulo_data() { modos(); }
    void quebraDePaginaETitulo()
    {
        QFETCH(bool, porFuncao);
        auto r = relatorio();
        r->DefinirTitulo(banda(QStringLiteral("TITULO-0")));
        definirCorpo(*r, porFuncao, [](TRelatorio &r) {
            r.Adicionar(banda(QStringLiteral("A-1")));
            r.QuebrarPagina();
            r.QuebrarPagina();      // a second one on an empty page adds nothing
            r.Adicionar(banda(QStringLiteral("B-1")));
            r.QuebrarPagina();
            r.Adicionar(banda(QStringLiteral("C-1")));
        });
        QString arquivo;
        QCOMPARE(gravar(*r, QStringLiteral("quebra.pdf"), &arquivo), 3);
        const auto p = paginasDe(arquivo, 3);
        QCOMPARE(p.value("TITULO-0"), QList<int>{1});
        QCOMPARE(p.value("B-1"), QList<int>{2});
        QCOMPARE(p.value("C-1"), QList<int>{3});
        QCOMPARE(TextoPdf(arquivo, 3, 3).count(QStringLiteral("Página 3 de 3")), 1);
    }

    void textoQueQuebraCresce()
    {
        QImage dispositivo(10, 10, QImage::Format_RGB32);
        dispositivo.setDotsPerMeterX(11811);     // 300 dpi
        dispositivo.setDotsPerMeterY(11811);
        const QString curto = QStringLiteral("Uma linha.");
        const QString longo = QString(QStringLiteral("palavra ")).repeated(200);
        const double minima = TBanda(10).Texto(QRectF(0, 0, 100, 5), curto, fonte(), Qt::AlignLeft, Qt::black, true)
                                  .Medir(&dispositivo).altura;
        const double grande = TBanda(10).Texto(QRectF(0, 0, 100, 5), longo, fonte(), Qt::AlignLeft, Qt::black, true)
                                  .Medir(&dispositivo).altura;
        const double cortado = TBanda(10).Texto(QRectF(0, 0, 100, 5), longo, fonte()).Medir(&dispositivo).altura;
        const double mm = 300 / 25.4;
        QCOMPARE(qRound(minima), qRound(10 * mm));
        QCOMPARE(qRound(cortado), qRound(10 * mm));
        // 1600 characters of Arial 10 (about 1.75 mm each) on 100 mm: some 28 lines.
        QVERIFY2(grande > 90 * mm && grande < 140 * mm, qPrintable(QString::number(grande / mm)));
        // It may split between its lines, and only there.
        const TBanda::Medida m = TBanda().Texto(QRectF(0, 0, 100, 5), longo, fonte(), Qt::AlignLeft, Qt::black, true)
                                     .Medir(&dispositivo);
        QVERIFY(m.quebras.size() > 10);
        const double linha = m.quebras[1] - m.quebras[0];
        for (size_t i = 1; i < m.quebras.size(); ++i)
            QVERIFY(qAbs(m.quebras[i] - m.quebras[i - 1] - linha) < 1);
        // A box around it forbids splitting.
        const TBanda::Medida emCaixa = TBanda()
                                           .Texto(QRectF(0, 0, 100, 5), longo, fonte(), Qt::AlignLeft, Qt::black, true)
                                           .Caixa(QRectF(0, 0, 100, 150))
                                           .Medir(&dispositivo);
        QVERIFY(emCaixa.quebras.empty());
    }

    void bandaMaiorQueAPagina()
    {
        // Neither a loop nor a lost band: it is cut at the page's end.
        auto r = relatorio();
        TBanda enorme(400);
        enorme.Texto(QRectF(0, 0, 100, 5), QStringLiteral("ENORME-0"), fonte());
        r->Adicionar(std::move(enorme));
        r->Adicionar(banda(QStringLiteral("DEPOIS-0")));
        QString arquivo;
        QCOMPARE(gravar(*r, QStringLiteral("enorme.pdf"), &arquivo), 2);
        const auto p = paginasDe(arquivo, 2);
        QCOMPARE(p.value("ENORME-0"), QList<int>{1});
        QCOMPARE(p.value("DEPOIS-0"), QList<int>{2});
    }

    void rodapeCresceComPaginas_data() { modos(); }
    void rodapeCresceComPaginas()
    {
        // A footer that grows on later pages is measured per page.
        QFETCH(bool, porFuncao);
        auto r = std::make_unique<TRelatorio>();
        r->DefinirRodapePagina([](int p, int t) {
            TBanda b(p == t ? 60 : 10);
            b.Texto(QRectF(0, 0, 100, 5), QStringLiteral("Página %1 de %2").arg(p).arg(t), fonte());
            return b;
        });
        definirCorpo(*r, porFuncao, [](TRelatorio &r) {
            for (int i = 0; i < 30; ++i)
                r.Adicionar(banda(QStringLiteral("L-%1").arg(i)));
        });
        QString arquivo;
        const int paginas = gravar(*r, QStringLiteral("rodape.pdf"), &arquivo);
        QCOMPARE(paginas, 2);
        QVERIFY(TextoPdf(arquivo, 2, 2).contains(QStringLiteral("Página 2 de 2")));
        QCOMPARE(paginasDe(arquivo, 2).value("L-29"), QList<int>{2});
    }

    void corpoPorFuncaoNaoGuardaAsBandas()
    {
        // Every band carries a rich text; while the writer paints band k,
        // the documents of the bands already on earlier pages must be gone.
        // 600 bands of 10 mm make some 23 pages, 26 bands a page.
        std::vector<std::weak_ptr<QTextDocument>> documentos;
        size_t maisVivos = 0;
        auto r = relatorio();
        r->DefinirConteudo([&](TRelatorio &r) {
            documentos.clear();
            for (int i = 0; i < 600; ++i) {
                size_t vivos = 0;
                for (const auto &d : documentos)
                    vivos += d.expired() ? 0 : 1;
                maisVivos = std::max(maisVivos, vivos);
                auto doc = std::make_shared<QTextDocument>();
                doc->setPlainText(QStringLiteral("RICO-%1").arg(i));
                documentos.push_back(doc);
                // Every fourth row is a group kept together, which waits for its end.
                if (i % 4 == 0)
                    r.IniciarGrupo(true);
                TBanda b(10);
                b.TextoRico(QRectF(0, 1, 150, 5), std::move(doc));
                r.Adicionar(std::move(b));
                if (i % 4 == 3)
                    r.TerminarGrupo();
            }
        });
        QString arquivo;
        const int paginas = gravar(*r, QStringLiteral("fluxo.pdf"), &arquivo);
        QVERIFY(paginas > 20);
        QVERIFY2(maisVivos < 60, qPrintable(QString::number(maisVivos)));
        const auto p = paginasDe(arquivo, paginas);
        QCOMPARE(p.value("RICO-0"), QList<int>{1});
        QCOMPARE(p.value("RICO-599"), QList<int>{paginas});
        QVERIFY(TextoPdf(arquivo, paginas, paginas).contains(QStringLiteral("Página %1 de %1").arg(paginas)));
    }

    // A rich text printed on one device and then on another (a preview at
    // the printer's resolution, then the PDF file) is laid out again for
    // each: the file written after it is the same as the one written before.
    void textoRicoEmOutroDispositivo()
    {
        auto doc = std::make_shared<QTextDocument>();
        QString texto;
        for (int i = 0; i < 40; ++i)
            texto += QStringLiteral("Parágrafo %1 com palavras bastantes para quebrar em várias linhas na largura "
                                    "da banda. ").arg(i);
        doc->setPlainText(texto);
        auto r = relatorio();
        TBanda b(10);
        b.TextoRico(QRectF(0, 1, 150, 5), doc);
        r->Adicionar(std::move(b));

        QString antes, depois;
        const int paginas = gravar(*r, QStringLiteral("rico1.pdf"), &antes);
        QVERIFY(paginas >= 1);
        {
            QPdfWriter outro(pasta.filePath(QStringLiteral("rico300.pdf")));
            outro.setResolution(300);
            QString erro;
            QVERIFY2(ImprimirRelatorios({r.get()}, &outro, &erro), qPrintable(erro));
        }
        QCOMPARE(InfoPdf(pasta.filePath(QStringLiteral("rico300.pdf"))).value(QStringLiteral("Pages")).toInt(), paginas);
        QCOMPARE(gravar(*r, QStringLiteral("rico2.pdf"), &depois), paginas);
        QCOMPARE(TextoPdf(depois), TextoPdf(antes));   // the same line breaks
        QVERIFY(Simplificado(TextoPdf(depois)).contains(QStringLiteral("Parágrafo 39 com palavras")));
    }

    void corpoQueMudaEntreAsPassagensFalha()
    {
        // The page count printed in the footers comes from the first pass:
        // a body that gives more pages the second time must not be written.
        int vezes = 0;
        auto r = relatorio();
        r->DefinirConteudo([&vezes](TRelatorio &r) {
            const int bandas = ++vezes == 1 ? 10 : 60;
            for (int i = 0; i < bandas; ++i)
                r.Adicionar(banda(QStringLiteral("M-%1").arg(i)));
        });
        const QString arquivo = pasta.filePath(QStringLiteral("muda.pdf"));
        QString erro;
        QVERIFY(!GravarPdf({r.get()}, arquivo, &erro));
        QCOMPARE(erro, QStringLiteral("Os dados do relatório mudaram durante a impressão. Imprima novamente."));
        QVERIFY(!QFile::exists(arquivo));
    }

    void informacoesDoPdf()
    {
        auto r = relatorio();
        r->Adicionar(banda(QStringLiteral("X-1")));
        QString arquivo;
        QCOMPARE(gravar(*r, QStringLiteral("info.pdf"), &arquivo), 1);
        auto info = InfoPdf(arquivo);
        QCOMPARE(info.value("Title"), QStringLiteral("Teste"));
        QCOMPARE(info.value("Author"), QStringLiteral("Autor de teste"));
        QCOMPARE(info.value("Subject"), QStringLiteral("Assunto ção"));
        QCOMPARE(info.value("Creator"), QStringLiteral("Zelpa"));

        // A second update over the first still reads.
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray pdf = f.readAll();
        f.close();
        const QByteArray original = pdf;
        QVERIFY(GravarInformacoesPdf(pdf, {QStringLiteral("Outro (título) \\ ç"), QStringLiteral("Eu"), {}, {}}));
        QVERIFY(pdf.startsWith(original));
        const QString segundo = pasta.filePath(QStringLiteral("info2.pdf"));
        QFile g(segundo);
        QVERIFY(g.open(QIODevice::WriteOnly) && g.write(pdf) == pdf.size());
        g.close();
        info = InfoPdf(segundo);
        QCOMPARE(info.value("Title"), QStringLiteral("Outro (título) \\ ç"));
        QCOMPARE(info.value("Author"), QStringLiteral("Eu"));
        QCOMPARE(info.value("Pages"), QStringLiteral("1"));
        QVERIFY(TextoPdf(segundo).contains(QStringLiteral("X-1")));

        // Trailers written by other programs: line breaks inside the entries,
        // with and without an /ID, which is carried over as it stands.
        const auto pdfMinimo = [](const QByteArray &trailer) {
            QByteArray b = "%PDF-1.4\n";
            const qsizetype o1 = b.size();
            b += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
            const qsizetype o2 = b.size();
            b += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
            const qsizetype x = b.size();
            b += "xref\n0 3\n0000000000 65535 f \n" + QByteArray::number(o1).rightJustified(10, '0') + " 00000 n \n"
                 + QByteArray::number(o2).rightJustified(10, '0') + " 00000 n \n";
            return b + "trailer\n" + trailer + "\nstartxref\n" + QByteArray::number(x) + "\n%%EOF\n";
        };
        const QList<std::pair<QByteArray, QByteArray>> trailers = {
            {"<< /Size 3\n/Root\n1 0 R >>", {}},
            {"<</Size\t3/Root 1\r\n0 R/ID [<AB12> <CD34>]>>", "/ID [<AB12> <CD34>]"},
        };
        for (const auto &[trailer, id] : trailers) {
            QByteArray doc = pdfMinimo(trailer);
            const QByteArray antes = doc;
            QVERIFY2(GravarInformacoesPdf(doc, {QStringLiteral("T"), {}, {}, {}}), trailer.constData());
            const QByteArray atualizacao = doc.mid(antes.size());
            QVERIFY2(atualizacao.contains("/Size 4\n/Root 1 0 R\n/Info 3 0 R\n/Prev "), atualizacao.constData());
            QCOMPARE(atualizacao.contains("/ID"), !id.isEmpty());
            if (!id.isEmpty())
                QVERIFY(atualizacao.contains(id + '\n'));
        }

        // Anything else is left alone.
        for (QByteArray estranho : {QByteArray("nada"), QByteArray("%PDF-1.4\nstartxref\n99999\n%%EOF"),
                                    original.left(original.size() / 2), pdfMinimo("<< /Size 3 >>"),
                                    pdfMinimo("<< /Size 3 /Root 1 0 >>"), pdfMinimo("<< /Root 1 0 R >>")}) {
            const QByteArray antes = estranho;
            QVERIFY(!GravarInformacoesPdf(estranho, {QStringLiteral("T"), {}, {}, {}}));
            QCOMPARE(estranho, antes);
        }
    }

    void fontes_data()
    {
        QTest::addColumn<QString>("pedida");
        QTest::addColumn<QString>("usada");
        QTest::newRow("Arial") << "Arial" << "Liberation Sans";
        QTest::newRow("Tahoma") << "Tahoma" << "DejaVu Sans";
    }
    void fontes()
    {
        QFETCH(QString, pedida);
        QFETCH(QString, usada);
        if (!QFontDatabase::families().contains(usada))
            QSKIP("fonte não instalada");
        QCOMPARE(QFontInfo(FonteImpressao(pedida, 10)).family(), usada);
    }
};

QTEST_MAIN(TstPagina)
#include "tst_pagina.moc"
