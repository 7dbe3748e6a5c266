// The main window's print and delivery actions: enabled with a report open,
// the print index window, and the delivery with its questions answered.

#include "amostra/amostra.h"
#include "apoio/banco_teste.h"
#include "app/carta_representacao.h"
#include "app/entrega_ui.h"
#include "app/impressao_dados_ui.h"
#include "app/pendencias.h"
#include "app/principal.h"
#include "app/utilitarios_ui.h"
#include "delivery/entrega.h"
#include "modais.h"
#include "sections/registration/secoes_cadastro.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

// Fixture shared by every slot: one test database, one main window and one sample report. Qt Test
// runs initTestCase first, then the other private slots in declaration order, then
// cleanupTestCase.
class TstEntregaImpressao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void acoesHabilitadas();
    void janelaDeImpressao();
    void marcarComUmClique();
    void nadaEscolhidoAvisaEFecha();
    void entregaComErroNaoGrava();
    void entregaComAvisosGravaSemCartas();
    void acaoDeReimprimirNoMenu();
    void reimprimirCarta_data();
    void reimprimirCarta();
    void reimprimirEscolheAEntrega();
    void esperaDuranteACarta();
    void cleanupTestCase();

private:
    // Created in initTestCase and deleted in cleanupTestCase, after the window.
    BancoTeste *banco = nullptr;
    TfMain *janela = nullptr;
    // Id of the sample report made in initTestCase; it stays -1 if that creation fails. Most slots
    // reopen it rather than trust what an earlier slot left open.
    int id = -1;
};

void TstEntregaImpressao::initTestCase()
{
    // The message naming a written file is answered by the tests.
    DefinirAvisoArquivoGravado([](const QString &, const QString &) {});
    RegistrarSecoesCadastro();
    banco = new BancoTeste(QStringLiteral("RJ"));
    VERIFICAR_BANCO(*banco);
    janela = new TfMain;
    janela->show();
    QString erro;
    // A positive id means the sample report was written; otherwise erro holds the reason, which is
    // shown by the check below.
    id = CriarPrestacaoExemplo(banco->db(), 2022, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
}

void TstEntregaImpressao::cleanupTestCase()
{
    // The window goes first, while the database it was built over still exists.
    delete janela;
    delete banco;
}

void TstEntregaImpressao::acoesHabilitadas()
{
    // These three actions must follow the open report: off with none open, on once one is.
    const QStringList acoes{"ActImprimir", "actVerificarPC", "actGravarPC"};
    // Closing first gives a known state with no report, whatever an earlier slot left open.
    janela->FecharPrestacao();
    for (const QString &a : acoes)
        QVERIFY2(!janela->Acao(a)->isEnabled(), qPrintable(a));
    QVERIFY(janela->AbrirPrestacao(id));
    for (const QString &a : acoes)
        QVERIFY2(janela->Acao(a)->isEnabled(), qPrintable(a));
}

void TstEntregaImpressao::janelaDeImpressao()
{
    QVERIFY(janela->AbrirPrestacao(id));
    // A fresh dialog over the window with the sample report open; its index is built from that
    // report.
    TrDados dlg(janela);
    // The sample is an association with employees, its seat in the configured state.
    QVERIFY(dlg.Indice()->Procurar("1.5.") >= 0);
    QVERIFY(dlg.Indice()->Procurar("6.1.") >= 0);
    // Procurar returns a negative value for a node the sample does not have, and a position in
    // Nos() for one it has.
    QVERIFY(dlg.Indice()->Procurar("1.2.") < 0);
    QTreeWidget *arvore = dlg.Arvore();
    QCOMPARE(arvore->topLevelItemCount(), 1);
    // The single root starts expanded, so its children can be reached without a click.
    QVERIFY(arvore->topLevelItem(0)->isExpanded());
    // Nothing chosen at first; one double-click on 4.2.3.
    QTreeWidgetItem *raiz = arvore->topLevelItem(0);
    QCOMPARE(raiz->checkState(0), Qt::Unchecked);
    // Position of 4.2.3. in the index model, used below to check that the tick reaches the model
    // as well as the tree.
    const int no = dlg.Indice()->Procurar("4.2.3.");
    QTreeWidgetItem *item = nullptr;
    // The visible text is matched with its trailing space, so that a deeper node such as "4.2.3.1.
    // " is not taken for "4.2.3. ".
    for (QTreeWidgetItemIterator it(arvore); *it; ++it)
        if ((*it)->text(0).startsWith(QStringLiteral("4.2.3. ")))
            item = *it;
    QVERIFY(item);
    // The signal is emitted directly, which runs the dialog's double-click handler without the
    // dialog being shown.
    emit arvore->itemDoubleClicked(item, 0);
    QCOMPARE(item->checkState(0), Qt::Checked);
    // With only one descendant ticked, the parent and the root both show the partial state rather
    // than checked.
    QCOMPARE(item->parent()->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(raiz->checkState(0), Qt::PartiallyChecked);
    // In the model a ticked node is stored as estado 1.
    QCOMPARE(dlg.Indice()->Nos()[no].estado, 1);

    int paginas = 0;
    // Replacing visualizar keeps the preview from opening: the report is paged onto a small image
    // in memory and the page count is kept for the check.
    dlg.visualizar = [&](TRelatorio &r) {
        QImage img(100, 141, QImage::Format_RGB32);
        paginas = r.Paginar(&img);
    };
    dlg.Imprimir();
    QVERIFY(paginas >= 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("c.pdf"));
    // A second dialog, so the tick given above does not carry over; Marcar picks the node by its
    // position in the index.
    TrDados outra(janela);
    outra.Marcar(0);
    // Replacing escolherPdf skips the file dialog; the path is inside the temporary folder, which
    // is removed when pasta goes out of scope.
    outra.escolherPdf = [&] { return pdf; };
    outra.GravarPdf();
    // More than 1000 bytes shows that pages were written, not just an empty file.
    QVERIFY(QFileInfo(pdf).size() > 1000);
    // The status bar says where the file went.
    QVERIFY2(outra.Barra()->currentMessage().contains(pdf), qPrintable(outra.Barra()->currentMessage()));
}

void TstEntregaImpressao::marcarComUmClique()
{
    QVERIFY(janela->AbrirPrestacao(id));
    TrDados dlg(janela);
    // The dialog must be shown and exposed so that the clicks below land on real geometry.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTreeWidget *arvore = dlg.Arvore();
    QTreeWidgetItem *item = arvore->topLevelItem(0)->child(0);
    QVERIFY(item);
    const QRect linha = arvore->visualItemRect(item);
    // The row's style option is rebuilt to ask the current style where the check box is drawn, so
    // the click hits it under any style.
    QStyleOptionViewItem op;
    op.initFrom(arvore->viewport());
    op.rect = linha;
    op.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QPoint caixa = arvore->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &op, arvore).center();
    QCOMPARE(item->checkState(0), Qt::Unchecked);
    // One click on the box ticks it.
    QTest::mouseClick(arvore->viewport(), Qt::LeftButton, {}, caixa);
    QCOMPARE(item->checkState(0), Qt::Checked);
    // A click on the text only selects.
    QTest::mouseClick(arvore->viewport(), Qt::LeftButton, {}, QPoint(linha.right() - 5, linha.center().y()));
    QCOMPARE(item->checkState(0), Qt::Checked);
    // The click on the text made the node current, which is what the Space key acts on next.
    QCOMPARE(arvore->currentItem(), item);
    // Space on the current node unticks it; a double-click on its text ticks it again.
    QTest::keyClick(arvore, Qt::Key_Space);
    QCOMPARE(item->checkState(0), Qt::Unchecked);
    QTest::mouseDClick(arvore->viewport(), Qt::LeftButton, {}, QPoint(linha.right() - 5, linha.center().y()));
    QCOMPARE(item->checkState(0), Qt::Checked);
}

void TstEntregaImpressao::nadaEscolhidoAvisaEFecha()
{
    QVERIFY(janela->AbrirPrestacao(id));
    TrDados dlg(janela);
    bool visto = false;
    dlg.visualizar = [&](TRelatorio &) { visto = true; };
    QString texto;
    // The hook receives the modal widget. It keeps the message box text and accepts it, so
    // Imprimir does not stay blocked waiting for an answer.
    AoAbrirModal([&](QWidget *w) {
        if (auto *m = qobject_cast<QMessageBox *>(w)) {
            texto = m->text();
            m->accept();
        }
    });
    dlg.Imprimir();
    QCOMPARE(texto, QStringLiteral("Selecione os itens desejados, com duplo-clique, antes de imprimir."));
    // Nothing was paged: visualizar was never called.
    QVERIFY(!visto);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TstEntregaImpressao::entregaComErroNaoGrava()
{
    QString erro;
    // A separate report is broken for this slot, so the shared sample stays valid for the later
    // ones.
    const int comErro = CriarPrestacaoExemplo(banco->db(), 2022, false, &erro);
    QVERIFY(comErro > 0);
    QVERIFY(banco->exec(QStringLiteral("UPDATE DadosCadastrais SET NomeResponsavelInformacao = NULL WHERE IdPrestacao = %1")
                            .arg(comErro)));
    QTemporaryDir pasta;
    QStringList perguntas;
    EscolhasEntrega e;
    // Each question is recorded and answered yes; the check below requires that none is asked
    // before the error stops the delivery.
    e.confirmar = [&](const QString &p) { perguntas << p; return true; };
    e.pasta = [&] { return pasta.path(); };
    // Reaching the letters would fail the test.
    e.imprimirCartas = [](int, const QString &) { QFAIL("cartas impressas"); };
    // An empty result means nothing was saved.
    QVERIFY(EntregarComJanelas(janela, comErro, e).isEmpty());
    QVERIFY(perguntas.isEmpty());
    QVERIFY(JanelaPendencias()->isVisible());
    QVERIFY(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    // Closed here because entregaComAvisosGravaSemCartas expects the pendencies window to be
    // hidden.
    JanelaPendencias()->close();
}

void TstEntregaImpressao::entregaComAvisosGravaSemCartas()
{
    QTemporaryDir pasta;
    QStringList perguntas;
    bool cartas = false;
    EscolhasEntrega e;
    // Sim to the amending question, Não to printing the letters.
    e.confirmar = [&](const QString &p) {
        perguntas << p;
        // Yes only to the amending question, so the letters question gets no.
        return p == QStringLiteral("Esta Prestação de Contas é Retificadora?");
    };
    e.pasta = [&] { return pasta.path(); };
    e.imprimirCartas = [&](int, const QString &) { cartas = true; };
    QString dito;
    // The handler captures dito by reference, so it is swapped back below before dito goes out of
    // scope.
    DefinirAvisoArquivoGravado([&](const QString &texto, const QString &) { dito = texto; });
    const QString arquivo = EntregarComJanelas(janela, id, e);
    DefinirAvisoArquivoGravado([](const QString &, const QString &) {});
    QVERIFY(!arquivo.isEmpty());
    // The delivery says where it went: the file and its folder.
    QCOMPARE(dito, TextoArquivoGravado(QStringLiteral("A prestação de contas foi gravada para entrega."), arquivo));
    QVERIFY(dito.contains(QFileInfo(arquivo).fileName()));
    QVERIFY(QFileInfo(arquivo).isFile());
    QVERIFY(QFileInfo(arquivo).fileName().startsWith(QStringLiteral("pc2022")));
    // Two questions: the amending one first, then the letters one.
    QCOMPARE(perguntas.size(), 2);
    QVERIFY(perguntas[1].startsWith(QStringLiteral("Agora o ZELPA vai emitir a Carta de Representação")));
    QVERIFY(!cartas);
    QVERIFY(!JanelaPendencias()->isVisible());
    // The yes to the amending question is stored as RETIFICADORA = 1.
    QCOMPARE(banco->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(id)).toInt(), 1);
    // The saved file is named after the stored code of the last delivery followed by ".dpc".
    QVERIFY(arquivo.endsWith(CodigoUltimaEntrega(banco->db(), id) + QStringLiteral(".dpc")));
}

void TstEntregaImpressao::acaoDeReimprimirNoMenu()
{
    // Found by object name, as the slot does not reach it through Acao.
    auto *reimprimir = janela->findChild<QAction *>(QStringLiteral("actReimprimirCarta"));
    QVERIFY(reimprimir);
    // Right after the delivery in the report menu, and in the print menu.
    const QList<QAction *> acoes = janela->menuPC->actions();
    // Position of the delivery action in the report menu; the reprint action must come right after
    // it.
    const qsizetype gravar = acoes.indexOf(janela->Acao(QStringLiteral("actGravarPC")));
    QVERIFY(gravar >= 0 && gravar + 1 < acoes.size());
    QCOMPARE(acoes[gravar + 1], reimprimir);
    QVERIFY(janela->menuImpressao->actions().contains(reimprimir));
    // Enabled as the delivery is (opening no report disables both).
    QVERIFY(!janela->AbrirPrestacao(-1));
    // Opening id -1 fails and leaves no report open, so both actions are off.
    QVERIFY(!janela->Acao(QStringLiteral("actGravarPC"))->isEnabled());
    QVERIFY(!reimprimir->isEnabled());
    QVERIFY(janela->AbrirPrestacao(id));
    QVERIFY(reimprimir->isEnabled());
}

void TstEntregaImpressao::reimprimirCarta_data()
{
    // Rows: never delivered, delivered and answered yes, delivered and answered no; imprime is the
    // expected return and whether a code reaches the letters.
    QTest::addColumn<QString>("codigo");      // the stored code of the last delivery
    QTest::addColumn<bool>("resposta");
    QTest::addColumn<bool>("imprime");
    QTest::newRow("nunca entregue") << QString() << true << false;
    QTest::newRow("entregue, Sim") << QStringLiteral("135790") << true << true;
    QTest::newRow("entregue, Não") << QStringLiteral("135790") << false << false;
}

void TstEntregaImpressao::reimprimirCarta()
{
    QFETCH(QString, codigo);
    QFETCH(bool, resposta);
    QFETCH(bool, imprime);
    QString erro;
    // A new 2021 report for each row, so one row's stored code never reaches another.
    const int outra = CriarPrestacaoExemplo(banco->db(), 2021, false, &erro);
    QVERIFY2(outra > 0, qPrintable(erro));
    // With no code, ASSINATURA is left unset, as for a report never delivered.
    if (!codigo.isEmpty())
        QVERIFY(banco->exec(QStringLiteral("UPDATE Prestacoes SET ASSINATURA = '%1' WHERE IdPrestacao = %2")
                                .arg(codigo)
                                .arg(outra)));
    QStringList perguntas, avisos;
    QString impresso;
    EscolhasEntrega e;
    e.confirmar = [&](const QString &p) { perguntas << p; return resposta; };
    e.pasta = [] { return QString(); };
    e.imprimirCartas = [&](int idImpresso, const QString &c) {
        QCOMPARE(idImpresso, outra);
        impresso = c;
    };
    e.avisar = [&](const QString &m) { avisos << m; };
    // The return is true only when the letters were printed.
    QCOMPARE(ReimprimirCartaEntrega(outra, e), imprime);
    if (codigo.isEmpty()) {
        // With no delivery there is one notice and no question.
        QCOMPARE(avisos, QStringList{MensagemSemEntrega()});
        QVERIFY(perguntas.isEmpty());
    } else {
        QVERIFY(avisos.isEmpty());
        QCOMPARE(perguntas.size(), 1);
        // The question names the stored code, here 135790.
        QVERIFY2(perguntas[0].contains(codigo), qPrintable(perguntas[0]));
    }
    // The printer gets the stored code on yes and nothing on no.
    QCOMPARE(impresso, imprime ? codigo : QString());
}

// Each delivery is listed (newest first); the chosen one's code is printed,
// with its archive's data; cancelling the choice prints nothing.
void TstEntregaImpressao::reimprimirEscolheAEntrega()
{
    QString erro;
    const int outra = CriarPrestacaoExemplo(banco->db(), 2022, false, &erro);
    QVERIFY2(outra > 0, qPrintable(erro));
    QTemporaryDir pasta;
    ResultadoGravacao primeira, segunda;
    // The same report is saved twice, with 0 and then 1; only the second is listed as
    // "retificadora".
    QVERIFY2(GravarArquivoEntrega(outra, pasta.path(), 0, &primeira, &erro), qPrintable(erro));
    QVERIFY2(GravarArquivoEntrega(outra, pasta.path(), 1, &segunda, &erro), qPrintable(erro));
    // The list runs newest first, so 1 picks the first save, 0 the second, and -1 cancels the
    // choice.
    for (const int escolha : {1, 0, -1}) {
        QStringList listadas, perguntas;
        QString impresso;
        EscolhasEntrega e;
        e.confirmar = [&](const QString &p) { perguntas << p; return true; };
        e.imprimirCartas = [&](int, const QString &c) { impresso = c; };
        e.escolherEntrega = [&](const QStringList &entregas) { listadas = entregas; return escolha; };
        QCOMPARE(ReimprimirCartaEntrega(outra, e), escolha >= 0);
        QCOMPARE(listadas.size(), 2);
        QVERIFY2(listadas[0].contains(segunda.codigo) && listadas[0].contains(QStringLiteral("retificadora")),
                 qPrintable(listadas[0]));
        QVERIFY(listadas[1].contains(QFileInfo(primeira.arquivo).fileName()));
        const QString codigo = escolha == 1 ? primeira.codigo : escolha == 0 ? segunda.codigo : QString();
        QCOMPARE(impresso, codigo);
        if (escolha >= 0) {
            QCOMPARE(perguntas.size(), 1);
            QVERIFY(perguntas[0].contains(codigo));
            // The question refers to the saved archive as well as the code.
            QVERIFY2(perguntas[0].contains(QStringLiteral("com os dados do arquivo gravado em")), qPrintable(perguntas[0]));
        } else {
            QVERIFY(perguntas.isEmpty());
        }
    }
}

// While the letter window is open the wait window stands behind it with the
// printing caption; it is gone once the window closes.
void TstEntregaImpressao::esperaDuranteACarta()
{
    bool vista = false;
    QString legenda;
    // ImprimirCartaRepresentacao runs modal loops and does not return until they end; a timer
    // firing every 5 units inside those loops is the way to look at the windows while they are
    // open.
    QTimer vigia;
    vigia.setInterval(5);
    connect(&vigia, &QTimer::timeout, [&] {
        // Once the letter window is the active modal, the wait window's state and caption are
        // recorded before the letter window is closed.
        if (auto *carta = qobject_cast<TfCartaRepresentacao *>(QApplication::activeModalWidget())) {
            vigia.stop();
            vista = JanelaAguarde() && JanelaAguarde()->isVisible();
            legenda = JanelaAguarde() ? JanelaAguarde()->windowTitle() : QString();
            carta->reject();
        } else if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            legenda = m->text();
            m->accept();
        }
    });
    vigia.start();
    ImprimirCartaRepresentacao(janela, id, QStringLiteral("112233"));
    // Stopped again in case the letter window never appeared.
    vigia.stop();
    QVERIFY(vista);
    QCOMPARE(legenda, QStringLiteral("Impressão da Carta de Representação e Protocolo de Entrega"));
    // The wait window still exists but is hidden after the letter window closes.
    QVERIFY(!JanelaAguarde()->isVisible());
}

QTEST_MAIN(TstEntregaImpressao)
#include "tst_entrega_impressao.moc"
