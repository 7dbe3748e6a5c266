// The ECD mapping window: suggestions shown with their origin, the filters,
// choosing a plan account, the refusal while an account has none, names for
// screen readers, and the size it needs.

#include "app/principal.h"
#include "sections/statements/demonstrativos.h"
#include "sections/statements/importacao_ecd_ui.h"
#include "store/prestacoes.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QFileInfo>
#include <QTableView>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "apoio/banco_teste.h"
#include "app/modais.h"
#include "ecd/escritor_ecd_teste.h"

// Qt Test case that drives the ECD import window both on its own and through the main window, then
// checks the results in the test database. Each slot builds a fresh BancoTeste and uses
// prestacaoComArquivoEcd to create a report and write a balanced ECD file for it, then drives the
// UI. Modal windows are answered by handlers that AoAbrirModal registers before the call that
// opens them. A handler registers the next one itself when a window opens another window from
// inside it. Outcomes are read back from ContasDemonstrativos and from the dialog's table.
class TstImportacaoEcdUi : public QObject
{
    Q_OBJECT
private slots:
    void janelaDeMapeamento();
    void importacaoPelaJanelaPrincipal();
    void arquivoGrandeParado();
};

namespace {

// Returns the first row whose column 0 text equals conta, or -1 when none does; every row must
// have an item in column 0, or item() gives null.
int linhaDe(QTableWidget *g, const QString &conta)
{
    for (int l = 0; l < g->rowCount(); ++l)
        if (g->item(l, 0)->text() == conta)
            return l;
    return -1;
}

// The filters hide rows instead of removing them, so rowCount stays the same and only rows that
// are not hidden count as shown.
int visiveis(QTableWidget *g)
{
    int n = 0;
    for (int l = 0; l < g->rowCount(); ++l)
        n += g->isRowHidden(l) ? 0 : 1;
    return n;
}

// A 2023 report of the organisation of the test ECD file, and that file (a
// balanced year) written in `dir`.
void prestacaoComArquivoEcd(BancoTeste &b, const QTemporaryDir &dir, int &id, QString &arquivo)
{
    // QVERIFY here returns only from this helper, which is why each caller checks
    // QTest::currentTestFailed afterwards.
    QString erro;
    id = CriarPrestacao(b.db(), 2023, &erro);
    QVERIFY2(id >= 0, qPrintable(erro));
    // Gives the report the CNPJ that the generated file carries, so the file belongs to this
    // organisation.
    QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '12.345.678/0001-95' WHERE IdPrestacao = %1").arg(id)));
    arquivo = dir.filePath(QStringLiteral("ecd.txt"));
    // The QFile closes when the helper returns, so the bytes are on disk before a caller reads the
    // file.
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(AnoEquilibradoEcd(9, true).Gerar());
}

} // namespace

void TstImportacaoEcdUi::janelaDeMapeamento()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QTemporaryDir dir;
    int id = -1;
    QString arquivo;
    prestacaoComArquivoEcd(b, dir, id, arquivo);
    // Stops here if the helper failed, because id and arquivo would not be usable.
    if (QTest::currentTestFailed())
        return;
    PreparacaoEcd p = PrepararImportacaoEcd(b.db(), id, arquivo);
    QVERIFY2(p.ok(), qPrintable(p.mensagem));
    // The dialog must edit p itself, not a copy: after the choices below, the test reads
    // p.semConta() and p.itens directly.
    TdlgImportacaoEcd dlg(p, arquivo);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The window has to fit on a 1024x768 screen.
    QVERIFY(dlg.width() <= 1024 && dlg.height() <= 768);
    // Each listed control needs a non-empty accessible name; the objectName is printed to say
    // which one failed.
    for (QWidget *w : std::initializer_list<QWidget *>{dlg.grade, dlg.edProcurar, dlg.ckSemConta, dlg.cbConta,
                                                       dlg.edConferencia})
        QVERIFY2(!QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty(),
                 qPrintable(w->objectName()));

    // Row l matches p.itens[l]. Column 0 is the ECD account, 2 the balance, 3 the suggested plan
    // account, and 4 the origin of that suggestion.
    QCOMPARE(dlg.grade->rowCount(), 16);
    // The check of the file, the same text as zelpa-cli ecd --conferir.
    QCOMPARE(dlg.edConferencia->toPlainText(), ConferenciaDoArquivoEcd(p));
    QVERIFY(dlg.edConferencia->toPlainText().contains(QStringLiteral("Total do ativo (J100): confere.")));
    const int caixa = linhaDe(dlg.grade, QStringLiteral("1.01"));
    QCOMPARE(dlg.grade->item(caixa, 2)->text(), QStringLiteral("1.500,00 D"));
    QCOMPARE(dlg.grade->item(caixa, 3)->text(), QStringLiteral("01.01.01.01  Caixa"));
    QCOMPARE(dlg.grade->item(caixa, 4)->text(), QStringLiteral("nome"));

    // Only the accounts without a plan account, then a search on top.
    const int semConta = p.semConta();
    QVERIFY(semConta > 0);
    // With the check box on, only the rows still missing a plan account stay visible.
    dlg.ckSemConta->setChecked(true);
    QCOMPARE(visiveis(dlg.grade), semConta);
    dlg.ckSemConta->setChecked(false);
    // The search ignores accents, so this unaccented text still finds two rows.
    dlg.edProcurar->setText(QStringLiteral("depreciacao"));   // accents folded
    QCOMPARE(visiveis(dlg.grade), 2);
    dlg.edProcurar->clear();

    // Importar refuses while an account has no plan account.
    AoAbrirModal([](QWidget *w) { ClicarBotao(w, QStringLiteral("OK")); });
    dlg.accept();
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.ckSemConta->isChecked());

    // Choosing through the list: the row follows, marked as chosen.
    const QHash<QString, QString> mapa = MapaEquilibradoEcd();
    // Picks the plan account from the expected map for each row. findData must find it after the
    // first entry.
    for (int l = 0; l < p.itens.size(); ++l) {
        dlg.grade->setCurrentCell(l, 0);
        const int i = dlg.cbConta->findData(mapa.value(p.itens[l].conta.codigo));
        QVERIFY(i > 0);
        dlg.cbConta->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt sends only for user picks, so the
        // signal is sent by hand to reach the dialog's handler.
        Q_EMIT dlg.cbConta->activated(i);
    }
    QCOMPARE(p.semConta(), 0);
    // The filter is still on, so once no account is missing, no row is shown.
    QCOMPARE(visiveis(dlg.grade), 0);
    QCOMPARE(dlg.grade->item(caixa, 4)->text(), QStringLiteral("escolhida"));
    QCOMPARE(p.itens[caixa].origem, OrigemMapaEcd::Escolhida);
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    // The mensagem returned includes the file's check, which must say "confere".
    const ImportacaoEcd r = AplicarImportacaoEcd(b.db(), id, p, false);
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    QVERIFY(r.mensagem.contains(QStringLiteral("confere")));
}

void TstImportacaoEcdUi::importacaoPelaJanelaPrincipal()
{
    // The whole flow after the file choice: the window, the statement shown
    // again with the new amounts, the summary; then the replacing question.
    RegistrarSecoesDemonstrativos();
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QTemporaryDir dir;
    int id = -1;
    QString arquivo;
    prestacaoComArquivoEcd(b, dir, id, arquivo);
    if (QTest::currentTestFailed())
        return;
    TfMain janela;
    RegistrarImportacaoEcd(&janela);
    janela.show();
    QVERIFY(janela.AbrirPrestacao(id));
    QVERIFY(janela.Acao(QString::fromLatin1(kAcaoImportarEcd))->isEnabled());
    QString erroTela;
    QVERIFY2(janela.AbrirEntrada(id, QStringLiteral("Ativo"), &erroTela), qPrintable(erroTela));
    QVERIFY(janela.findChild<QPushButton *>(QStringLiteral("btImportarEcd")));

    QString resumo;
    // Maps every row through Escolher. It registers the next handler before accept() so the
    // summary box opened after accepting is captured and closed.
    const auto escolherTudo = [&resumo](QWidget *w) {
        auto *dlg = qobject_cast<TdlgImportacaoEcd *>(w);
        QVERIFY(dlg);
        const QHash<QString, QString> mapa = MapaEquilibradoEcd();
        for (int l = 0; l < dlg->grade->rowCount(); ++l)
            dlg->Escolher(l, mapa.value(dlg->grade->item(l, 0)->text()));
        AoAbrirModal([&resumo](QWidget *m) {
            if (auto *caixa = qobject_cast<QMessageBox *>(m)) {
                resumo = caixa->text();
                caixa->accept();
            }
        });
        dlg->accept();
    };
    // Written outside a section's save: the main window is told (the index
    // counts follow), and not when nothing was imported.
    QSignalSpy gravou(&janela, &TfMain::secaoGravada);
    AoAbrirModal(escolherTudo);
    QVERIFY(ImportarArquivoEcdNaJanela(&janela, arquivo));
    QVERIFY(gravou.count() > 0);
    QVERIFY2(resumo.contains(QStringLiteral("Total do ativo (J100): confere.")), qPrintable(resumo));
    QCOMPARE(b.valor(QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '01.'")
                         .arg(id)).toDouble(), 10250.0);
    // The statement shown was opened again: it shows the new total, and
    // leaving it does not write the old amounts back.
    bool mostra = false;
    // Searches every table view for the new total, formatted the Brazilian way, to show the
    // statement was reloaded.
    for (QTableView *v : janela.findChildren<QTableView *>())
        for (int l = 0; v->model() && l < v->model()->rowCount() && !mostra; ++l)
            for (int c = 0; c < v->model()->columnCount() && !mostra; ++c)
                mostra = v->model()->index(l, c).data().toString() == QStringLiteral("10.250,00");
    QVERIFY(mostra);
    // Saving the screen that was reloaded must keep the imported 6750 and not write back the
    // amounts from before the import.
    janela.SalvarTelaAtual();
    QCOMPARE(b.valor(QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND "
                                    "IdConta = '01.01.01.02'").arg(id)).toDouble(), 6750.0);

    // Again: remembered this time, and the question before replacing; "Não" keeps everything.
    b.exec(QStringLiteral("UPDATE ContasDemonstrativos SET Valor = 1 WHERE IdPrestacao = %1 AND IdConta = '01.01.01.03'")
               .arg(id));
    AoAbrirModal([](QWidget *w) {
        auto *dlg = qobject_cast<TdlgImportacaoEcd *>(w);
        QVERIFY(dlg);
        // The first row now shows "lembrada", meaning the mapping was kept from the previous
        // import.
        QCOMPARE(dlg->grade->item(0, 4)->text(), QStringLiteral("lembrada"));
        // Answering "Não" to the replacement question makes the import return false, send no
        // signal and leave the sentinel at 1.
        AoAbrirModal([](QWidget *m) { ClicarBotao(m, QStringLiteral("Não")); });
        dlg->accept();
    });
    gravou.clear();
    QVERIFY(!ImportarArquivoEcdNaJanela(&janela, arquivo));
    QCOMPARE(gravou.count(), 0);
    QCOMPARE(b.valor(QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND "
                                    "IdConta = '01.01.01.03'").arg(id)).toDouble(), 1.0);

    // A book of half the year alone: the same refusal as the command line,
    // nothing changed; both books together are taken.
    EscritorEcdTeste x = AnoEquilibradoEcd(9, true), y = x;
    x.mesFinal = 6;
    x.totalAtivo.reset();
    x.totalPassivo.reset();
    x.resultado = x.resultadoDosMeses(1, 6);
    y.mesInicial = 7;
    y.resultado = y.resultadoDosMeses(7, 12);
    const QString arqX = dir.filePath(QStringLiteral("jan-jun.txt")), arqY = dir.filePath(QStringLiteral("jul-dez.txt"));
    // Writes both half-year books next to the first file.
    for (const auto &[arq, e] : {std::pair{arqX, x}, std::pair{arqY, y}}) {
        QFile f(arq);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(e.Gerar());
    }
    // Prepares the first half alone directly, to get the exact message the window is expected to
    // show.
    const PreparacaoEcd so = PrepararImportacaoEcd(b.db(), id, QStringList{arqX});
    QString aviso;
    AoAbrirModal([&aviso](QWidget *m) {
        if (auto *caixa = qobject_cast<QMessageBox *>(m)) {
            aviso = caixa->text();
            caixa->accept();
        }
    });
    // The window shows the same refusal text as the preparation and changes nothing.
    QVERIFY(!ImportarArquivoEcdNaJanela(&janela, QStringList{arqX}));
    QCOMPARE(aviso, so.mensagem);
    QVERIFY2(aviso.contains(QStringLiteral("cobre só parte do ano-base 2023")), qPrintable(aviso));
    QCOMPARE(b.valor(QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND "
                                    "IdConta = '01.01.01.03'").arg(id)).toDouble(), 1.0);
    AoAbrirModal([](QWidget *w) {
        auto *dlg = qobject_cast<TdlgImportacaoEcd *>(w);
        QVERIFY(dlg);
        QVERIFY2(dlg->edConferencia->toPlainText().contains(QStringLiteral("2 livro(s): jul-dez.txt, jan-jun.txt")),
                 qPrintable(dlg->edConferencia->toPlainText()));
        // "Sim" confirms the replacement, and the handler it registers closes the summary that
        // follows.
        AoAbrirModal([](QWidget *m) {
            ClicarBotao(m, QStringLiteral("Sim"));
            AoAbrirModal([](QWidget *r) { qobject_cast<QMessageBox *>(r)->accept(); });
        });
        dlg->accept();
    });
    // With both halves given, the import succeeds and the asset total is the same 10250 as with
    // the single full-year file.
    QVERIFY(ImportarArquivoEcdNaJanela(&janela, QStringList{arqY, arqX}));
    QCOMPARE(b.valor(QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '01.'")
                         .arg(id)).toDouble(), 10250.0);
}

// A large file is read under a progress window; "Parar" ends the reading
// with nothing changed and no message.
void TstImportacaoEcdUi::arquivoGrandeParado()
{
    RegistrarSecoesDemonstrativos();
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QTemporaryDir dir;
    int id = -1;
    QString arquivo;
    prestacaoComArquivoEcd(b, dir, id, arquivo);
    if (QTest::currentTestFailed())
        return;
    // 700000 extra lines push the file past 8 MiB, which is enough for the reading to run under
    // the progress window.
    EscritorEcdTeste e = AnoEquilibradoEcd(9, true);
    for (int i = 0; i < 700000; ++i)
        e.antesDoFim << QStringLiteral("|J900|TERMO DE ENCERRAMENTO|");
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(e.Gerar());
    }
    QVERIFY(QFileInfo(arquivo).size() > 8 * 1024 * 1024);
    TfMain janela;
    RegistrarImportacaoEcd(&janela);
    janela.show();
    QVERIFY(janela.AbrirPrestacao(id));
    bool viuProgresso = false;
    // A zero-interval timer fires whenever the import loop processes events. It cancels the
    // progress window named progressoEcd as soon as it exists.
    QTimer parar;
    QObject::connect(&parar, &QTimer::timeout, &janela, [&] {
        if (auto *p = janela.findChild<QProgressDialog *>(QStringLiteral("progressoEcd"))) {
            viuProgresso = true;
            // The first push button found in the progress window must be labelled "Parar".
            QCOMPARE(p->findChild<QPushButton *>()->text(), QStringLiteral("Parar"));
            p->cancel();
        }
    });
    parar.start(0);
    QVERIFY(!ImportarArquivoEcdNaJanela(&janela, arquivo));
    QVERIFY(viuProgresso);
    // The stopped import wrote nothing, so the asset total stays 0.
    QCOMPARE(b.valor(QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '01.'")
                         .arg(id)).toDouble(), 0.0);
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstImportacaoEcdUi)
#include "tst_importacao_ecd_ui.moc"
