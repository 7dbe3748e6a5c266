// Help: the "Ajuda" menu, F1 opening the filling manual at the section
// shown (every index entry has its heading, found on one page), the manual
// windows' size and keys, and the support address.

#include "apoio/banco_teste.h"
#include "app/ajuda.h"
#include "store/indice.h"
#include "app/colar.h"
#include "app/pendencias.h"
#include "app/principal.h"
#include "app/secao.h"
#include "app/sobre.h"
#include "app/visualizador_pdf.h"
#include "delivery/carta.h"
#include "store/configuracao.h"
#include "store/prestacoes.h"

#include <QAccessible>
#include <QTableView>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Whitespace runs are collapsed to single spaces, so a heading split over lines of the PDF still
// matches as one string.
QString textoDaPagina(QPdfDocument &pdf, int pagina)
{
    return pdf.getAllText(pagina).text().simplified();
}

} // namespace

// Help and manual checks; most slots open real manual PDFs and the markdown sources found through
// ZELPA_TESTE_FONTE.
class TstAjuda : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void menuAjuda();
    void cadaEntradaTemSuaAncora();
    void f1AbreNaSecao_data();
    void f1AbreNaSecao();
    void partesDasJanelas_data();
    void partesDasJanelas();
    void f1NumDialogo_data();
    void f1NumDialogo();
    void f1NasPendencias();
    void f1DepoisDeMaximizar();
    void janelaDoManual_data();
    void janelaDoManual();
    void manuaisUsamOsTextosDoPrograma_data();
    void manuaisUsamOsTextosDoPrograma();
    void enderecoSuporte_data();
    void enderecoSuporte();

private:
    // Opened once for the whole class in initTestCase; f1NumDialogo creates prestações in it, so
    // they pile up across its data rows.
    std::unique_ptr<BancoTeste> banco_;
};

void TstAjuda::initTestCase()
{
    banco_ = std::make_unique<BancoTeste>(QStringLiteral("RJ"));
    VERIFICAR_BANCO(*banco_);
}

// Only visible actions that are not separators are collected; each must be enabled, and their
// texts must match in exactly this order.
void TstAjuda::menuAjuda()
{
    TfMain janela;
    auto *botao = janela.findChild<QToolButton *>(QStringLiteral("btAjuda"));
    QVERIFY(botao);
    QCOMPARE(botao->text(), QStringLiteral("Ajuda"));
    auto *menu = janela.findChild<QMenu *>(QStringLiteral("menuAjuda"));
    QVERIFY(menu);
    QStringList entradas;
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && a->isVisible()) {
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
            entradas << a->text();
        }
    QCOMPARE(entradas, (QStringList{"Ajuda desta tela", "Manual de preenchimento",
                                    "Manual de entrega da prestação de contas",
                                    "Manual de descrição das áreas de atuação", "O que há de novo", "Site de suporte",
                                    "Sobre o Zelpa"}));
    auto *f1 = janela.findChild<QAction *>(QStringLiteral("ActAjudaTela"));
    QCOMPARE(f1->shortcut(), QKeySequence(Qt::Key_F1));
    // The F1 action must belong to the window itself, not only to the menu, for its shortcut to
    // work while the menu is closed.
    QVERIFY(janela.actions().contains(f1));
    // The new manuals exist too.
    for (const char *m : {"Especifico.pdf", "Novidades.pdf"})
        QVERIFY2(QFileInfo::exists(ArquivoManual(QString::fromLatin1(m))), m);
}

// If a heading appeared on two pages, a search for it could stop on the wrong one; exactly one
// occurrence over the whole PDF is required.
void TstAjuda::cadaEntradaTemSuaAncora()
{
    // Each section's heading is found on one page only, so F1 lands there.
    QPdfDocument pdf;
    QCOMPARE(pdf.load(ArquivoManual(QStringLiteral("Preenchimento.pdf"))), QPdfDocument::Error::None);
    QStringList paginas;
    for (int i = 0; i < pdf.pageCount(); ++i)
        paginas << textoDaPagina(pdf, i);
    for (const EntradaIndice &e : LerEntradasIndice(LinhasIndiceCompleto())) {
        // Group entries are skipped; only the remaining entries need a heading of their own.
        if (e.Grupo())
            continue;
        const QString titulo = TituloNoManual(e.Texto());
        QVERIFY2(!titulo.isEmpty(), qPrintable(e.Texto()));
        int vezes = 0;
        for (const QString &p : paginas)
            vezes += int(p.count(titulo));
        // The message names the heading and how many times it was found, for example 0 or 2.
        QVERIFY2(vezes == 1, qPrintable(QStringLiteral("%1: %2 vezes").arg(titulo).arg(vezes)));
    }
}

void TstAjuda::f1AbreNaSecao_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::newRow("a primeira") << "Cadastro";
    QTest::newRow("um demonstrativo") << "Ativo";
    QTest::newRow("uma lista") << "Auxílios e Contribuições";
    QTest::newRow("a última") << "Observações, Comentários ou Explicações";
    // An empty entry names no section, so the manual must stay on its first page.
    QTest::newRow("nenhuma: o início") << "";
}

void TstAjuda::f1AbreNaSecao()
{
    QFETCH(QString, entrada);
    QPointer<QMainWindow> janela = AbrirManualNaSecao(nullptr, entrada);
    QVERIFY(janela);
    auto *visao = janela->findChild<QPdfView *>(QStringLiteral("pdfView"));
    QVERIFY(visao);
    const int pagina = visao->pageNavigator()->currentPage();
    if (entrada.isEmpty()) {
        QCOMPARE(pagina, 0);
    } else {
        // The heading must be on the current page and not on the page before it, so the view
        // landed on the page where the heading first appears.
        QVERIFY(pagina > 0);
        const QString titulo = TituloNoManual(entrada);
        QVERIFY2(textoDaPagina(*visao->document(), pagina).contains(titulo), qPrintable(titulo));
        QVERIFY(!textoDaPagina(*visao->document(), pagina - 1).contains(titulo));
    }
    janela->close();
}

// The pendencies window is no dialog and blocks nothing: F1 there opens the
// manual at its part, as a window of the main window.
void TstAjuda::f1NasPendencias()
{
    TfMain principal;
    principal.show();
    TfPendencias *p = JanelaPendencias();
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    // F1 is sent to the pendencies grid; the manual is then looked for among the main window's
    // children, not the pendencies window's.
    QTest::keyClick(p->grade, Qt::Key_F1);
    QPointer<QMainWindow> manual = principal.findChild<QMainWindow *>();
    QVERIFY2(manual, "F1 não abriu o manual");
    QVERIFY(manual->isVisible());
    auto *visao = manual->findChild<QPdfView *>(QStringLiteral("pdfView"));
    const int pagina = visao->pageNavigator()->currentPage();
    QVERIFY(textoDaPagina(*visao->document(), pagina).contains(QString::fromUtf8(kAjudaVerificacao)));
    // The pendencies window must remain shown after F1.
    QVERIFY(p->isVisible());
    manual->close();
    p->close();
}

// A window manager maximises the manual after it is shown: the heading
// stays at the top of the view as the pages are fitted to the new width
// (where a jump made at the final size puts it).
void TstAjuda::f1DepoisDeMaximizar()
{
    const QString entrada = QStringLiteral("Identificação");
    QPointer<QMainWindow> janela = AbrirManualNaSecao(nullptr, entrada);
    QVERIFY(janela);
    auto *visao = janela->findChild<QPdfView *>(QStringLiteral("pdfView"));
    QVERIFY(visao);
    janela->showNormal();
    janela->resize(640, 420);
    QTest::qWait(100);
    // Growing from 640x420 to 1000x740 after showing stands in for the window manager's
    // maximising; the scroll value after the resize is what the jump below is compared against.
    janela->resize(1000, 740);       // the window manager's maximising
    QTest::qWait(100);
    const int depois = visao->verticalScrollBar()->value();
    QVERIFY(depois > 0);
    IrParaTexto(janela, TituloNoManual(entrada));
    QTest::qWait(100);
    // A second jump to the same heading at the final size must land within 2 pixels of where the
    // resize left the view.
    QVERIFY2(std::abs(visao->verticalScrollBar()->value() - depois) <= 2,
             qPrintable(QStringLiteral("%1 em vez de %2").arg(depois).arg(visao->verticalScrollBar()->value())));
    janela->close();
}

void TstAjuda::janelaDoManual_data()
{
    QTest::addColumn<QKeySequence>("tecla");
    QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
}

void TstAjuda::janelaDoManual()
{
    QFETCH(QKeySequence, tecla);
    QPointer<QMainWindow> janela = AbrirManualNaSecao(nullptr, QStringLiteral("Cadastro"));
    QVERIFY(janela);
    QVERIFY(QTest::qWaitForWindowExposed(janela));
    // Readable: most of the screen, whatever the window system does.
    const QRect area = janela->screen()->availableGeometry();
    // Integer arithmetic: on an available area of 1920x1040 the window must be at least 1536 wide
    // and 832 high.
    QVERIFY2(janela->width() >= area.width() * 8 / 10 && janela->height() >= area.height() * 8 / 10,
             qPrintable(QStringLiteral("%1x%2 em %3x%4").arg(janela->width()).arg(janela->height())
                            .arg(area.width()).arg(area.height())));
    auto *visao = janela->findChild<QPdfView *>(QStringLiteral("pdfView"));
    // The PDF view's accessible name must equal the window title.
    QCOMPARE(QAccessible::queryAccessibleInterface(visao)->text(QAccessible::Name), janela->windowTitle());
    QTest::keySequence(janela.data(), tecla);
    // Either key may delete the window or just hide it; the QPointer going null covers deletion.
    QTRY_VERIFY(!janela || !janela->isVisible());
}

void TstAjuda::partesDasJanelas_data()
{
    QTest::addColumn<QString>("titulo");
    // Each row is named by the heading constant a dialog uses.
    for (const char *t : {kAjudaColar, kAjudaDemonstrativos, kAjudaEcd, kAjudaVerificacao})
        QTest::newRow(t) << QString::fromUtf8(t);
}

// The headings the dialogs open the manual at are in it, the first time as
// the heading itself (the text may name them further on).
void TstAjuda::partesDasJanelas()
{
    QFETCH(QString, titulo);
    QString texto;
    for (const char *m : {"preenchimento.md", "ecd.md"}) {
        // The manual sources are found relative to the folder given in ZELPA_TESTE_FONTE.
        QFile md(qEnvironmentVariable("ZELPA_TESTE_FONTE") + QStringLiteral("/../docs/manual/") + QString::fromLatin1(m));
        QVERIFY(md.open(QIODevice::ReadOnly));
        texto += QString::fromUtf8(md.readAll());
    }
    const qsizetype primeira = texto.indexOf(titulo);
    // The first occurrence must be preceded by "# ", which holds for any heading level since "## "
    // also ends that way; primeira >= 2 also rejects a missing heading (-1).
    QVERIFY2(primeira >= 2 && texto.mid(primeira - 2, 2) == QStringLiteral("# "), qPrintable(titulo));
}

void TstAjuda::f1NumDialogo_data()
{
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<QString>("tela");       // the section shown in the main window
    QTest::addColumn<QString>("titulo");     // where the manual opens (empty: its first page)
    QTest::newRow("janela com sua parte do manual") << "colar" << "Ativo" << QString::fromUtf8(kAjudaColar);
    QTest::newRow("janela sem parte: a tela mostrada") << "sobre" << "Ativo" << "3.1.1. Ativo";
    // With no prestação opened there is no shown section, so the manual should open on its first
    // page.
    QTest::newRow("nenhuma prestação aberta") << "sobre" << "" << "";
}

// F1 in a modal dialog opens the filling manual, usable beside the dialog
// (a window of it), while the dialog stays open with what it holds; when
// the dialog closes, the manual stays open.
void TstAjuda::f1NumDialogo()
{
    QFETCH(QString, dialogo);
    QFETCH(QString, tela);
    QFETCH(QString, titulo);
    TfMain principal;
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal));
    if (!tela.isEmpty()) {
        QString erro;
        const int id = CriarPrestacao(banco_->db(), 2022, &erro);
        QVERIFY2(id >= 0, qPrintable(erro));
        // A new prestação is opened so that TelaAtual below names a section of an open one.
        QVERIFY(principal.AbrirPrestacao(id));
        Tela().TelaAtual = tela;
    }
    std::unique_ptr<QDialog> d;
    TfColar *colar = nullptr;
    if (dialogo == QLatin1String("colar")) {
        colar = new TfColar({{QStringLiteral("Nome"), QStringLiteral("Nome"), TipoColado::Texto, 60, {}},
                             {QStringLiteral("Valor"), QStringLiteral("Valor"), TipoColado::Real, 0, {}}},
                            &principal);
        d.reset(colar);
        colar->Ler(QStringLiteral("Prefeitura\t1.234,56\nEstado\t10,00\n"));
    } else {
        d = std::make_unique<TfSobre>(&principal);
    }
    QPointer<QMainWindow> manual;
    bool abertoNoDialogo = false, dialogoAberto = false;
    int pagina = -1;
    qsizetype linhas = -1;
    // d->exec() blocks in its own event loop, so the checks run from a zero timer inside it,
    // pressing F1 on the dialog's focused widget when it has one, and Escape at the end lets exec
    // return.
    QTimer::singleShot(0, d.get(), [&] {
        QWidget *foco = QApplication::focusWidget() && QApplication::focusWidget()->window() == d.get()
                            ? QApplication::focusWidget()
                            : d.get();
        QTest::keyClick(foco, Qt::Key_F1);
        manual = d->findChild<QMainWindow *>();
        // The manual must be visible and a top-level window, while being found as a child of the
        // dialog.
        abertoNoDialogo = manual && manual->isVisible() && manual->isWindow();
        if (manual)
            pagina = manual->findChild<QPdfView *>(QStringLiteral("pdfView"))->pageNavigator()->currentPage();
        // The dialog must still be shown and be the active modal window after F1, not replaced by
        // the manual.
        dialogoAberto = d->isVisible() && QApplication::activeModalWidget() == d.get();
        if (colar)
            linhas = colar->QuantidadeLinhas();
        QTest::keyClick(d.get(), Qt::Key_Escape);
    });
    d->exec();
    QVERIFY2(abertoNoDialogo, "F1 não abriu o manual como janela do diálogo");
    QVERIFY2(dialogoAberto, "o diálogo fechou");
    if (colar)
        QCOMPARE(linhas, qsizetype(2));
    QVERIFY(manual);
    auto *visao = manual->findChild<QPdfView *>(QStringLiteral("pdfView"));
    if (titulo.isEmpty()) {
        QCOMPARE(pagina, 0);
    } else {
        QVERIFY(pagina > 0);
        QVERIFY2(textoDaPagina(*visao->document(), pagina).contains(titulo), qPrintable(titulo));
        QVERIFY(!textoDaPagina(*visao->document(), pagina - 1).contains(titulo));
    }
    // The dialog closed: the manual is still open, over the main window.
    QVERIFY(manual->isVisible());
    // After the dialog closes the manual's parent is the main window, not the gone dialog.
    QCOMPARE(manual->parentWidget(), &principal);
    manual->close();
    // TelaAtual is cleared because the next data row and later slots read it.
    Tela().TelaAtual.clear();
}

void TstAjuda::manuaisUsamOsTextosDoPrograma_data()
{
    // What the manuals tell the user to look for, as the program shows it.
    QTest::addColumn<QString>("manual");
    QTest::addColumn<QString>("texto");
    TfMain janela;
    // Menu text is used without its & accelerator marks; a missing action yields a marker text
    // that no manual contains, so that row fails naming the action.
    const auto acao = [&janela](const char *nome) {
        QAction *a = janela.findChild<QAction *>(QString::fromLatin1(nome));
        return a ? a->text().remove(QLatin1Char('&')) : QStringLiteral("(ação %1 ausente)").arg(nome);
    };
    QTest::newRow("reimpressão") << "entrega.md" << acao("actReimprimirCarta");
    QTest::newRow("gravar para entrega") << "entrega.md" << acao("actGravarPC");
    QTest::newRow("protocolo em MT") << "entrega.md" << OrgaoRecebedor(2009, QStringLiteral("MT"));
    // The receiving body for 2009 differs between the two states, and both texts must be in the
    // delivery manual.
    QTest::newRow("protocolo nos outros") << "entrega.md" << OrgaoRecebedor(2009, QStringLiteral("RJ"));
    for (const char *t : {"Ressalvas e Observações à Carta de Representação", "Responsável legal da Instituição",
                          "Profissional de Contabilidade", "Conselho Deliberativo",
                          "Esta Prestação de Contas é Retificadora?", "Carta de Representação da Administração"})
        QTest::newRow(t) << "entrega.md" << QString::fromUtf8(t);
    for (const char *t : {"O valor total lançado difere do valor da conta genérica. Verifique!",
                          "Esta Conta Genérica ultrapassou 10% do total do grupo a que pertence",
                          "Composição Analítica com descrição e valor", "Nota explicativa da conta selecionada",
                          "Calculadora", "Colar da área de transferência", "Colar todos", "Vlr Ano Anterior",
                          "Ler dados da declaração da RAIS", "Novo Integrante/Membro"})
        QTest::newRow(t) << "preenchimento.md" << QString::fromUtf8(t);
    // The manual must tell the user about the F1 key.
    QTest::newRow("F1") << "preenchimento.md" << "F1";
}

void TstAjuda::manuaisUsamOsTextosDoPrograma()
{
    QFETCH(QString, manual);
    QFETCH(QString, texto);
    QFile f(qEnvironmentVariable("ZELPA_TESTE_FONTE") + QStringLiteral("/../docs/manual/") + manual);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY2(QString::fromUtf8(f.readAll()).contains(texto), qPrintable(texto));
}

void TstAjuda::enderecoSuporte_data()
{
    QTest::addColumn<QString>("configurado");
    QTest::addColumn<QString>("endereco");
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("sem esquema") << "www.mp.mt.gov.br/zelpa" << "https://www.mp.mt.gov.br/zelpa";
    QTest::newRow("http") << "http://zelpa.exemplo.org" << "http://zelpa.exemplo.org";
    QTest::newRow("arquivo local") << "file:///etc/passwd" << "";
    QTest::newRow("script") << "javascript:alert(1)" << "";
    QTest::newRow("outro protocolo") << "ftp://exemplo.org" << "";
    // Blank text, and the file, javascript and ftp schemes, all yield an empty address.
    QTest::newRow("só espaço") << "   " << "";
}

void TstAjuda::enderecoSuporte()
{
    QFETCH(QString, configurado);
    QFETCH(QString, endereco);
    const QString antes = Programa().Config.Valor(QStringLiteral("Suporte"));
    Programa().Config.DefinirValor(QStringLiteral("Suporte"), configurado);
    const QString obtido = EnderecoSuporte();
    // The old setting is put back before comparing, because a failing QCOMPARE returns at once and
    // would leave the test value configured for later rows.
    Programa().Config.DefinirValor(QStringLiteral("Suporte"), antes);
    QCOMPARE(obtido, endereco);
}

QTEST_MAIN(TstAjuda)
#include "tst_ajuda.moc"
