// The pendency list printout: pages, footers, header texts and PDF properties.

#include "print/pdf_teste.h"
#include "verify/lista_pendencias.h"
#include "store/banco.h"

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Writes pendency lists to PDF files in a temporary folder, then reads back each file's document
// properties and the text of each page to check the layout.
class TstListaPendencias : public QObject
{
    Q_OBJECT

    QTemporaryDir pasta;

    // Builds n pendencies numbered from 1. Each number is zero-padded to three digits, so the page
    // regex (\d{3}) can match them up to 999. Every seventh one is an "Erro" and the rest are
    // "Aviso". For example, i = 7 gives "Local 007", "Campo 007", "Mensagem 007", "Erro", and i =
    // 8 gives the same texts with 008 and "Aviso".
    static QList<Pendencia> lista(int n)
    {
        QList<Pendencia> l;
        for (int i = 1; i <= n; ++i)
            l.append({QStringLiteral("Local %1").arg(i, 3, 10, QLatin1Char('0')),
                      QStringLiteral("Campo %1").arg(i, 3, 10, QLatin1Char('0')),
                      QStringLiteral("Mensagem %1").arg(i, 3, 10, QLatin1Char('0')),
                      i % 7 == 0 ? QStringLiteral("Erro") : QStringLiteral("Aviso")});
        return l;
    }
    // Fills every header text and fixes both the year and the emission date, so the header line
    // each page prints can be compared literally, including "Emitida em 13/12/2026".
    static CabecalhoPendencias cabecalho()
    {
        CabecalhoPendencias c;
        c.Brasao = QImage::fromData(BrasaoNeutro(QStringLiteral("RJ")));
        c.NomeMP = QStringLiteral("Ministério Público do Estado do Rio de Janeiro");
        c.NomePGJ = QStringLiteral("Procuradoria-Geral de Justiça");
        c.NomePF = QStringLiteral("Promotoria de Justiça de Fundações");
        c.NomeEntidade = QStringLiteral("FUNDAÇÃO AÇÃO E CIDADANIA");
        c.CNPJ = QStringLiteral("11.222.333/0001-81");
        c.Ano = 2025;
        c.Data = QDate(2026, 12, 13);
        return c;
    }

private slots:
    // Runs once before the slots. The temporary folder otherwise removes itself and the files it
    // holds when the test object is destroyed.
    void initTestCase()
    {
        // ZELPA_TESTE_MANTER keeps the PDF files for a look.
        if (qEnvironmentVariableIsSet("ZELPA_TESTE_MANTER")) {
            pasta.setAutoRemove(false);
            qInfo("PDF em %s", qPrintable(pasta.path()));
        }
    }

    // Zero rows checks that an empty list still gives one page, one row is the smallest real list,
    // and 300 rows is enough to force several pages.
    void paginas_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::newRow("vazia") << 0;
        QTest::newRow("uma") << 1;
        QTest::newRow("300") << 300;
    }
    void paginas()
    {
        QFETCH(int, linhas);
        // The row count is part of the file name, so each data row writes its own file and kept
        // files do not overwrite one another.
        const QString arquivo = pasta.filePath(QStringLiteral("pend%1.pdf").arg(linhas));
        QString erro;
        QVERIFY2(GravarPendenciasPdf(lista(linhas), cabecalho(), arquivo, &erro), qPrintable(erro));

        // InfoPdf returns the document properties as a map of strings, and the page count is read
        // from its "Pages" entry.
        const auto info = InfoPdf(arquivo);
        const int paginas = info.value(QStringLiteral("Pages")).toInt();
        QVERIFY(paginas >= 1);
        QCOMPARE(info.value(QStringLiteral("Author")), QStringLiteral("Zelpa"));
        QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("Zelpa"));
        QCOMPARE(info.value(QStringLiteral("Subject")), QStringLiteral("Prestação de Contas"));

        // Every row once, in order; rows per page the same except the last;
        // each page's header and footer.
        int proxima = 1, porPagina = -1;
        // Reads the text one page at a time, so each header, footer and row check applies to that
        // page alone.
        for (int p = 1; p <= paginas; ++p) {
            const QString texto = TextoPdf(arquivo, p, p);
            QVERIFY2(texto.contains(QStringLiteral("Pendências encontradas na prestação de contas")), qPrintable(texto));
            QVERIFY(texto.contains(QStringLiteral("Ministério Público do Estado do Rio de Janeiro")));
            QVERIFY(texto.contains(QStringLiteral("Local do aviso")));
            QVERIFY(texto.contains(QStringLiteral("FUNDAÇÃO AÇÃO E CIDADANIA")));
            // Whose list, which year, printed when: on every page's header.
            QVERIFY2(Simplificado(texto).contains(QStringLiteral("FUNDAÇÃO AÇÃO E CIDADANIA - CNPJ 11.222.333/0001-81 - "
                                                                 "Ano-base 2025 - Emitida em 13/12/2026")),
                     qPrintable(texto));
            // The footer must carry this page's number and the total, e.g. "Página 2 de 6".
            QVERIFY2(texto.contains(QStringLiteral("Página %1 de %2").arg(p).arg(paginas)), qPrintable(texto));
            // Captures the local number, the field number and the kind. The message number is
            // captured but not compared. The static object compiles the pattern only once across
            // pages and data rows.
            static const QRegularExpression re(QStringLiteral("Local (\\d{3})\\s+Campo (\\d{3})\\s+Mensagem (\\d{3})\\s+(Erro|Aviso)"));
            int nestaPagina = 0;
            for (auto it = re.globalMatch(texto); it.hasNext();) {
                const auto m = it.next();
                // proxima carries over from page to page, so a row that is repeated, skipped or
                // out of order fails here, even across a page break.
                QCOMPARE(m.captured(1).toInt(), proxima);
                QCOMPARE(m.captured(2).toInt(), proxima);
                QCOMPARE(m.captured(4), proxima % 7 == 0 ? QStringLiteral("Erro") : QStringLiteral("Aviso"));
                ++proxima;
                ++nestaPagina;
            }
            // The last page is left out because it may be only partly filled. Every other page
            // must hold as many rows as the first page.
            if (p < paginas) {
                if (porPagina < 0)
                    porPagina = nestaPagina;
                QCOMPARE(nestaPagina, porPagina);
            }
        }
        // proxima starts at 1 and goes up once per row found, so it ends at linhas + 1 when every
        // row appeared exactly once.
        QCOMPARE(proxima - 1, linhas);
        if (linhas == 300) {
            // A4 less margins, header and footer leaves room for about 59 rows of 4.2 mm.
            QVERIFY2(porPagina >= 55 && porPagina <= 60, qPrintable(QString::number(porPagina)));
            // Ceiling division. With 59 rows a page, (300 + 58) / 59 = 6 pages.
            QCOMPARE(paginas, (linhas + porPagina - 1) / porPagina);
        } else {
            // With 0 or 1 rows there is no full page to measure. porPagina stays -1, so only the
            // single page is checked.
            QCOMPARE(paginas, 1);
        }
    }

    // A default-built header leaves every text empty, so the PDF writer must supply its own texts.
    void textosPadraoDoCabecalho()
    {
        // A state without its texts prints the layout's own.
        CabecalhoPendencias c;
        const QString arquivo = pasta.filePath(QStringLiteral("padrao.pdf"));
        QString erro;
        QVERIFY2(GravarPendenciasPdf(lista(3), c, arquivo, &erro), qPrintable(erro));
        const QString texto = TextoPdf(arquivo);
        QVERIFY(texto.contains(QStringLiteral("Ministério Público do Estado")));
        QVERIFY(texto.contains(QStringLiteral("Procuradoria Geral de Justiça")));
        QVERIFY(texto.contains(QStringLiteral("Promotoria de Fundações")));
        QVERIFY(texto.contains(QStringLiteral("Página 1 de 1")));
    }

    // The subfolders "nao/existe" are never created, so the write must fail, return false and fill
    // the error text.
    void arquivoImpossivel()
    {
        QString erro;
        QVERIFY(!GravarPendenciasPdf(lista(3), cabecalho(), pasta.filePath(QStringLiteral("nao/existe/x.pdf")), &erro));
        QVERIFY2(erro.contains(QStringLiteral("Não foi possível gravar")), qPrintable(erro));
    }
};

QTEST_MAIN(TstListaPendencias)
#include "tst_lista_pendencias.moc"
