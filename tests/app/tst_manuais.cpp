// The manuals and the screen notes shipped with the program cover the
// report index: every section has its part of the filling manual and a note
// of common filling mistakes, found under the key the notes code uses.

#include "apoio/banco_teste.h"
#include "store/indice.h"
#include "app/observacoes.h"
#include "app/secao.h"
#include "app/visualizador_pdf.h"
#include "print/manual.h"
#include "sections/registration/secoes_cadastro.h"

#include <QLabel>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString lerManual(const QString &nome)
{
    QFile f(qEnvironmentVariable("ZELPA_TESTE_FONTE") + QStringLiteral("/../docs/manual/") + nome);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QList<EntradaIndice> secoesDoIndice()
{
    QList<EntradaIndice> r;
    for (const EntradaIndice &e : LerEntradasIndice(LinhasIndiceCompleto()))
        if (!e.Grupo())
            r << e;
    return r;
}

} // namespace

class TstManuais : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void manualCobreCadaSecao();
    void manualDeEntregaTemOsPassos();
    void acoesAbremManuaisDeVerdade_data();
    void acoesAbremManuaisDeVerdade();
    void cadaSecaoTemObservacoes();
    void secoesExistentesAchamSuasObservacoes();
    void marcacao_data();
    void marcacao();
    void imagemAusenteFalha();
    void subtituloNuncaNoFimDaPagina();

private:
    std::unique_ptr<BancoTeste> banco_;
};

void TstManuais::initTestCase()
{
    RegistrarSecoesCadastro();
    banco_ = std::make_unique<BancoTeste>();
    VERIFICAR_BANCO(*banco_);
}

void TstManuais::manualCobreCadaSecao()
{
    const QString md = lerManual(QStringLiteral("preenchimento.md"));
    QVERIFY(!md.isEmpty());
    QStringList titulos;
    for (const QString &t : TitulosManual(md))
        titulos << t.section(QLatin1Char(' '), 1).trimmed();     // without the code
    for (const EntradaIndice &e : secoesDoIndice())
        QVERIFY2(titulos.contains(e.Texto()), qPrintable(QStringLiteral("sem parte no manual: ") + e.Texto()));
}

void TstManuais::manualDeEntregaTemOsPassos()
{
    const QString md = lerManual(QStringLiteral("entrega.md"));
    const QStringList titulos = TitulosManual(md);
    QVERIFY(titulos.size() >= 5);
    // The captions the user meets on the way, as the program spells them.
    for (const char *c : {"Verificar prestação de contas", "Gravar prestação de contas para entrega",
                          "Gravar backup dos dados", "Recuperar dados do ano anterior", "Pendências encontradas"})
        QVERIFY2(md.contains(QString::fromUtf8(c)), c);
}

void TstManuais::acoesAbremManuaisDeVerdade_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("paginasMinimas");
    QTest::addColumn<QString>("texto");
    QTest::newRow("preenchimento") << "Preenchimento.pdf" << 10 << "Representante Legal da Organização";
    QTest::newRow("entrega") << "Especifico.pdf" << 2 << "carta de representação";
    QTest::newRow("áreas") << "Areas.pdf" << 2 << "Assistência social";
}

void TstManuais::acoesAbremManuaisDeVerdade()
{
    // The file each manual action opens, looked up as the action does,
    // is the manual laid out from the repository's text.
    QFETCH(QString, arquivo);
    QFETCH(int, paginasMinimas);
    QFETCH(QString, texto);
    const QString caminho = ArquivoManual(arquivo);
    QVERIFY2(QFileInfo::exists(caminho), qPrintable(caminho));
    QPdfDocument pdf;
    QCOMPARE(pdf.load(caminho), QPdfDocument::Error::None);
    QVERIFY2(pdf.pageCount() >= paginasMinimas, qPrintable(QString::number(pdf.pageCount())));
    QString tudo;
    for (int i = 0; i < pdf.pageCount(); ++i)
        tudo += pdf.getAllText(i).text().simplified() + QLatin1Char(' ');
    QVERIFY2(tudo.contains(texto), qPrintable(tudo.left(300)));
}

void TstManuais::cadaSecaoTemObservacoes()
{
    for (const EntradaIndice &e : secoesDoIndice()) {
        Observacao o;
        QString erro;
        QVERIFY2(LerObservacao(e.Texto(), &o, &erro), qPrintable(e.Texto() + QLatin1Char(' ') + erro));
        QVERIFY2(o.Texto.size() > 40, qPrintable(e.Texto()));
        // Not opened by itself every time the section opens.
        QCOMPARE(o.Mostrar, 0);
    }
}

void TstManuais::secoesExistentesAchamSuasObservacoes()
{
    // A section built today finds a note under its own title, which may
    // differ from its caption in the index.
    int comLink = 0;
    for (const QString &classe : ClassesDoIndice()) {
        std::unique_ptr<TCustomZelpaChildForm> s(CriarSecao(ClasseCriada(classe), nullptr));
        if (!s || !s->findChild<QLabel *>(QStringLiteral("lbLinkObservacoes")))
            continue;
        ++comLink;
        Observacao o;
        QVERIFY2(LerObservacao(s->Titulo(), &o), qPrintable(s->Titulo()));
    }
    QVERIFY(comLink > 0);
}

void TstManuais::marcacao_data()
{
    QTest::addColumn<QString>("md");
    QTest::addColumn<QString>("esperado");    // type:text per block, "|" between blocks
    QTest::newRow("títulos") << "# A\n## B\n### C" << "0:A|1:B|2:C";
    QTest::newRow("parágrafo em várias linhas") << "um\ndois\n\ntrês" << "3:um dois|3:três";
    QTest::newRow("listas e continuação") << "- a\n  b\n1. c\n2) d" << "4:a b|5:c|5:d";
    QTest::newRow("cerquilha sem espaço é texto") << "#x" << "3:#x";
    QTest::newRow("imagem em linha própria") << "texto\n![A tela](imagens/a.png)\nmais" << "3:texto|6:A tela|3:mais";
    QTest::newRow("imagem no meio do texto é texto") << "veja ![x](a.png) aqui" << "3:veja ![x](a.png) aqui";
}

void TstManuais::marcacao()
{
    QFETCH(QString, md);
    QFETCH(QString, esperado);
    QStringList r;
    for (const BlocoManual &b : LerManual(md))
        r << QStringLiteral("%1:%2").arg(int(b.tipo)).arg(b.texto);
    QCOMPARE(r.join(QLatin1Char('|')), esperado);
    QCOMPARE(HtmlManual(QStringLiteral("a **b** <c> **d")), QStringLiteral("a <b>b</b> &lt;c&gt; **d"));
}

void TstManuais::imagemAusenteFalha()
{
    // A manual naming a picture that is not there is not written (the build stops).
    QTemporaryDir d;
    const QString pdf = d.filePath(QStringLiteral("m.pdf"));
    QString erro;
    QVERIFY(!GravarManualPdf(QStringLiteral("# T\n\n![Tela](imagens/nao-existe.png)\n"), pdf, &erro, d.path()));
    QVERIFY2(erro.contains(QStringLiteral("imagens/nao-existe.png")), qPrintable(erro));
    QVERIFY(!QFileInfo::exists(pdf));
}

void TstManuais::subtituloNuncaNoFimDaPagina()
{
    // "**Erros comuns de preenchimento**" heads its list: it never ends a
    // page of the filling manual alone, nor does a heading.
    const QString caminho = ArquivoManual(QStringLiteral("Preenchimento.pdf"));
    QPdfDocument pdf;
    QCOMPARE(pdf.load(caminho), QPdfDocument::Error::None);
    const QStringList titulos = TitulosManual(lerManual(QStringLiteral("preenchimento.md")));
    QVERIFY(pdf.pageCount() > 5);
    for (int i = 0; i + 1 < pdf.pageCount(); ++i) {
        QStringList linhas;
        for (const QString &l : pdf.getAllText(i).text().split(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}]+"))))
            if (!l.simplified().isEmpty())
                linhas << l.simplified();
        // the footer: the manual's title and "Página x de y"
        while (!linhas.isEmpty() && (linhas.last().startsWith(QStringLiteral("Página "))
                                     || linhas.last().startsWith(QStringLiteral("Manual de Preenchimento"))))
            linhas.removeLast();
        QVERIFY(!linhas.isEmpty());
        QVERIFY2(linhas.last() != QStringLiteral("Erros comuns de preenchimento") && !titulos.contains(linhas.last()),
                 qPrintable(QStringLiteral("página %1 termina com %2").arg(i + 1).arg(linhas.last())));
    }
}

QTEST_MAIN(TstManuais)
#include "tst_manuais.moc"
