// The blank form of a statement: its caption on every page, every account
// name of the statement in its order, values never printed.

#include "apoio/banco_teste.h"
#include "pdf_teste.h"
#include "print/formulario_demonstrativo.h"
#include "store/banco.h"
#include "store/demonstrativos.h"
#include "store/prestacoes.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

// Checks the blank form of statements: its page count, title, the order of account names, that no
// values appear, and that catch-all accounts are not bold.
class TstFormularioDemonstrativo : public QObject
{
    Q_OBJECT
private slots:
    void formulario_data();
    void formulario();
    void prestacaoInexistente();
};

// Each row gives a statement class, the base year of the report to create, and the number of pages
// expected; the expenses form spans two.
void TstFormularioDemonstrativo::formulario_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<int>("anoBase");
    QTest::addColumn<int>("paginas");
    QTest::newRow("ativo") << u"TscfDemonstrativoAtivo"_s << 2022 << 1;
    QTest::newRow("despesas, duas páginas") << u"TscfDemonstrativoDespesas"_s << 2022 << 2;
    QTest::newRow("DIRF") << u"TscfDIPJDIRF"_s << 2010 << 1;
    QTest::newRow("horas doadas") << u"TscfHorasDoadas"_s << 2008 << 1;
}

void TstFormularioDemonstrativo::formulario()
{
    QFETCH(QString, classe);
    QFETCH(int, anoBase);
    QFETCH(int, paginas);
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    const int id = CriarPrestacao(b.db(), anoBase, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    // Every account gets the value 98765.43, so any value that leaks into the form would put "98"
    // in the text checked below.
    QVERIFY(Executar(b.db(), u"UPDATE ContasDemonstrativos SET Valor = 98765.43 WHERE IdPrestacao = :id"_s,
                     {{u"id"_s, id}}));
    // The row's class name must be one MembroPorClasse resolves, since the result is dereferenced
    // directly.
    const MembroDemonstrativo &m = *MembroPorClasse(classe);
    const QString arquivo = b.pasta.filePath(u"formulario.pdf"_s);
    QVERIFY2(GravarFormularioDemonstrativoPdf(b.db(), id, m, arquivo, &erro), qPrintable(erro));

    QCOMPARE(InfoPdf(arquivo).value(u"Pages"_s).toInt(), paginas);
    QCOMPARE(InfoPdf(arquivo).value(u"Title"_s), m.titulo);
    // The caption is looked for page by page, so a page missing it fails even when others have it.
    for (int p = 1; p <= paginas; ++p)
        QVERIFY(Simplificado(TextoPdf(arquivo, p, p)).contains(m.titulo));
    const QString texto = Simplificado(TextoPdf(arquivo, 0, 0, false));
    ContasDemonstrativos contas;
    QVERIFY2(LerContas(b.db(), id, &m, contas, &erro), qPrintable(erro));
    QVERIFY(contas.Tamanho() > 5);
    // Each name is searched for from where the previous one was found, which checks the order: if
    // the first name is at 40, the second must be at 40 or later.
    qsizetype onde = 0;
    for (const ContaDemonstrativo &c : contas.Contas()) {
        const qsizetype i = texto.indexOf(c.NomeConta.simplified(), onde);
        QVERIFY2(i >= 0, qPrintable(c.IdConta + u' ' + c.NomeConta));
        onde = i;
    }
    // Also catches any part of the planted value, for example "98765".
    QVERIFY(!texto.contains(u"98"_s));

    // Bold marks headings and totals only: the catch-all accounts
    // ("Outros créditos") print plain, like the accounts they sit among.
    QProcess html;
    // pdftohtml -xml wraps bold runs in <b> tags inside <text> elements; -i skips images and -q
    // silences messages.
    html.start(u"pdftohtml"_s, {u"-xml"_s, u"-i"_s, u"-stdout"_s, u"-q"_s, arquivo});
    QVERIFY(html.waitForFinished(60000));
    const QString xml = QString::fromUtf8(html.readAllStandardOutput());
    QVERIFY(xml.contains(u"<text"_s));
    for (const ContaDemonstrativo &c : contas.Contas()) {
        const QString nome = c.NomeConta.simplified().toHtmlEscaped();
        // Only accounts with Multiplicador 5 are checked: their HTML-escaped, simplified name must
        // never appear wrapped in <b>.
        if (c.Multiplicador == 5)
            QVERIFY2(!xml.contains(u"<b>"_s + nome + u"</b>"_s), qPrintable(c.NomeConta));
    }
}

void TstFormularioDemonstrativo::prestacaoInexistente()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    const QString arquivo = b.pasta.filePath(u"formulario.pdf"_s);
    // Report 4242 does not exist in the fresh database, so the writer must return false, fill in
    // erro and create no file.
    QVERIFY(!GravarFormularioDemonstrativoPdf(b.db(), 4242, *MembroPorClasse(u"TscfDFC"_s), arquivo, &erro));
    QVERIFY(!erro.isEmpty());
    QVERIFY(!QFile::exists(arquivo));
}

QTEST_MAIN(TstFormularioDemonstrativo)
#include "tst_formulario_demonstrativo.moc"
