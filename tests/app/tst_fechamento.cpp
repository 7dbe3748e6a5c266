// Leaving a section whose save fails: closing the program, closing the
// report, opening or deleting another report. The disk is full (the
// database cannot grow) or another connection holds the write lock; the
// user is asked and nothing typed is lost unless the user discards it.

#include "apoio/banco_teste.h"
#include "app/modais.h"

#include "app/campos.h"
#include "app/dialogos_prestacao.h"
#include "app/principal.h"
#include "app/secao.h"
#include "app/utilitarios_ui.h"
#include "store/banco.h"
#include "store/dados.h"
#include "store/prestacoes.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QSqlError>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

namespace {

// Text of the index entry used by both tests; selecting it must give a SecaoTexto, as the
// dynamic_cast checks.
const QString kEntrada = QStringLiteral("Empregabilidade e Regime Contábil e SPED");

// A section over a memo of DadosCadastrais: a long text needs new pages.
class SecaoTexto : public TCustomZelpaChildForm
{
public:
    // A section whose main data source is a cache over the single ObsDotacao column, so the
    // window's save path writes that column.
    explicit SecaoTexto(QWidget *parent)
        : TCustomZelpaChildForm(parent)
    {
        DefinirTitulo(QStringLiteral("Seção de teste"));
        // The cache has the section as its parent and is deleted with it.
        tabela = new TabelaCache(QStringLiteral("DadosCadastrais"), {QStringLiteral("ObsDotacao")}, this);
        DefinirMainDataSource(tabela);
    }
    TabelaCache *tabela;
};

// The four ways of leaving the section that each test row tries.
enum class Caminho { Programa, Prestacao, AbrirOutra, ExcluirOutra };
// How the save is made to fail: no room for new pages, or a write lock held by another connection.
enum class Defeito { DiscoCheio, Bloqueio };

} // namespace

// Both enums are registered so they can be used as QTest data columns.
Q_DECLARE_METATYPE(Caminho)
Q_DECLARE_METATYPE(Defeito)

class TstFechamento : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void falhaAoSair_data();
    void falhaAoSair();
    void indiceMostraATelaQueFica();

private:
    void provocar(Defeito d);
    void remover();
    // Reads the stored value straight from the database, bypassing the section's cache; empty
    // means the text was never saved.
    QString gravado(int id) const
    {
        return banco->valor(QStringLiteral("SELECT ObsDotacao FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id))
            .toString();
    }

    BancoTeste *banco = nullptr;
    TfMain *janela = nullptr;
    // True while the second connection holds its write transaction; remover uses it to know
    // whether to roll back.
    bool bloqueando = false;
};

void TstFechamento::initTestCase()
{
    // The entry's section class is replaced by the test section before any window is built.
    RegistrarSecao(QStringLiteral("TscfPorte"), [](QWidget *p) { return new SecaoTexto(p); });
    banco = new BancoTeste(QStringLiteral("RJ"));
    VERIFICAR_BANCO(*banco);
    // The wait for a busy database is shortened for these tests and set back to 5000 in
    // cleanupTestCase.
    DefinirLimiteEsperaBanco(700);
}

void TstFechamento::cleanupTestCase()
{
    DefinirLimiteEsperaBanco(5000);
    delete banco;
}

void TstFechamento::init()
{
    // The shared report context is reset before each new window, so nothing from the previous row
    // carries over.
    Prestacao() = ContextoPrestacao();
    janela = new TfMain;
    janela->show();
}

void TstFechamento::cleanup()
{
    // The faults are removed before the window is deleted, so its teardown can still write.
    remover();
    delete janela;
    janela = nullptr;
    // Flushes widgets queued with deleteLater, so they are gone before the next row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each row must start with no reports, since the Cancel branch counts exactly two.
    QVERIFY(banco->exec(QStringLiteral("DELETE FROM Prestacoes")));
    QVERIFY(banco->exec(QStringLiteral("DELETE FROM DadosCadastrais")));
}

// A full disk: the working connection may not grow the file by a page.
// A held lock: another connection is in the middle of a write.
void TstFechamento::provocar(Defeito d)
{
    if (d == Defeito::DiscoCheio) {
        // VACUUM leaves no free page inside the file, so any growth needs a new page.
        QVERIFY(banco->exec(QStringLiteral("VACUUM")));     // no free page left inside the file
        const int paginas = banco->valor(QStringLiteral("PRAGMA page_count")).toInt();
        QCOMPARE(banco->valor(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas)).toInt(), paginas);
        return;
    }
    QSqlDatabase outra = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outroPrograma"));
    outra.setDatabaseName(banco->db().databaseName());
    QVERIFY(outra.open());
    QSqlQuery q(outra);
    // BEGIN IMMEDIATE takes the write lock at once, and the UPDATE makes a write pending inside
    // the transaction.
    QVERIFY2(q.exec(QStringLiteral("BEGIN IMMEDIATE")), qPrintable(q.lastError().text()));
    QVERIFY(q.exec(QStringLiteral("UPDATE Query SET NOME = NOME")));
    bloqueando = true;
}

void TstFechamento::remover()
{
    // A very large cap lets the file grow again; it does nothing when no cap was set.
    banco->valor(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    if (bloqueando) {
        {
            // Kept in an inner scope so every handle to the connection is destroyed before
            // removeDatabase, which warns while one is still in use.
            QSqlDatabase outra = QSqlDatabase::database(QStringLiteral("outroPrograma"));
            QSqlQuery(outra).exec(QStringLiteral("ROLLBACK"));
            outra.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outroPrograma"));
        bloqueando = false;
    }
}

void TstFechamento::falhaAoSair_data()
{
    QTest::addColumn<Caminho>("caminho");
    QTest::addColumn<Defeito>("defeito");
    QTest::addColumn<QString>("escolha");
    // 4 paths × 2 faults × 3 choices gives 24 rows, named for example "programa, disco cheio,
    // Cancelar".
    const QList<std::pair<const char *, Caminho>> caminhos = {{"programa", Caminho::Programa},
                                                              {"prestacao", Caminho::Prestacao},
                                                              {"abrir outra", Caminho::AbrirOutra},
                                                              {"excluir outra", Caminho::ExcluirOutra}};
    for (const auto &[nome, caminho] : caminhos)
        for (const auto &[nomeDefeito, defeito] : {std::pair{"disco cheio", Defeito::DiscoCheio},
                                                   std::pair{"bloqueio", Defeito::Bloqueio}})
            for (const char *escolha : {"Cancelar", kDescartarAlteracoes, kTentarNovamente})
                QTest::addRow("%s, %s, %s", nome, nomeDefeito, escolha)
                    << caminho << defeito << QString::fromUtf8(escolha);
}

void TstFechamento::falhaAoSair()
{
    QFETCH(Caminho, caminho);
    QFETCH(Defeito, defeito);
    QFETCH(QString, escolha);
    QString erro;
    // The 2021 report is created first, so its id is the smaller one, as checked next.
    const int outra = CriarPrestacao(banco->db(), 2021, &erro);
    const int id = CriarPrestacao(banco->db(), 2022, &erro);
    QVERIFY2(id > outra && outra > 0, qPrintable(erro));
    QVERIFY(janela->AbrirPrestacao(id));
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(kEntrada));
    auto *s = dynamic_cast<SecaoTexto *>(SecaoAtual());
    QVERIFY(s);
    // 400000 characters need new pages, so the full disk makes the save fail.
    const QString texto = QString(400000, QLatin1Char('x'));
    QVERIFY(s->tabela->DefinirValor(QStringLiteral("ObsDotacao"), texto));
    provocar(defeito);

    // The question, then (when the user goes on) the report chooser.
    QString pergunta;
    // The first modal is the question about the failed save. On retry the faults are removed
    // before the click, so the retry succeeds.
    AoAbrirModal([&](QWidget *w) {
        pergunta = w->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text();
        if (escolha == QString::fromUtf8(kTentarNovamente))
            remover();
        if (escolha != QStringLiteral("Cancelar")
            && (caminho == Caminho::AbrirOutra || caminho == Caminho::ExcluirOutra)) {
            // After the question, opening or deleting shows the report chooser; this nested hook
            // answers it.
            AoAbrirModal([&](QWidget *d) {
                remover();     // the deletion itself must be able to write
                auto *dlg = qobject_cast<TdlgSelecionarPC *>(d);
                QVERIFY(dlg);
                dlg->grade->setCurrentIndex(dlg->modelo->index(0, 0));   // the other one (2021)
                if (caminho == Caminho::ExcluirOutra)
                    AoAbrirModal([](QWidget *c) { ClicarBotao(c, QStringLiteral("Sim")); });
                ClicarBotao(dlg, QStringLiteral("OK"));
            });
        }
        ClicarBotao(w, escolha);
    });
    bool fechou = false;
    switch (caminho) {
    case Caminho::Programa: fechou = janela->close(); break;
    case Caminho::Prestacao: janela->Acao(QStringLiteral("actFecharPC"))->trigger(); break;
    case Caminho::AbrirOutra: janela->Acao(QStringLiteral("actAbrirPC"))->trigger(); break;
    case Caminho::ExcluirOutra: janela->Acao(QStringLiteral("actExcluirPC"))->trigger(); break;
    }
    // Removed again whatever was chosen, so the checks and cleanup can write.
    remover();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The question said what happened.
    QVERIFY2(pergunta.startsWith(QString::fromUtf8(kFalhaGravacao)), qPrintable(pergunta));
    QVERIFY2(pergunta.contains(defeito == Defeito::DiscoCheio ? QStringLiteral("está cheio")
                                                               : QStringLiteral("Outro programa está gravando")),
             qPrintable(pergunta));
    // The question must not show the raw database error text.
    QVERIFY(!pergunta.contains(QLatin1String("database")));
    if (defeito == Defeito::Bloqueio) {
        // The wait was shown while it lasted.
        QVERIFY(JanelaMensagem());
        // The wait window was shown with the waiting text and is hidden once the wait ends.
        QCOMPARE(JanelaMensagem()->findChild<QLabel *>(QStringLiteral("lbTexto"))->text(),
                 QString::fromUtf8(kAguardandoBanco));
        QVERIFY(!JanelaMensagem()->isVisible());
    }

    if (escolha == QStringLiteral("Cancelar")) {
        // Everything as it was: window, report, section, index, what was typed.
        QVERIFY(!fechou);
        // After Cancel, the window, the report, the section and the typed text are all unchanged,
        // and nothing was saved.
        QVERIFY(janela->isVisible());
        QCOMPARE(janela->PrestacaoAberta(), id);
        QCOMPARE(SecaoAtual(), s);
        QVERIFY(s->isVisible());
        QCOMPARE(s->tabela->Valor(QStringLiteral("ObsDotacao")).toString(), texto);
        QVERIFY(s->HaAlteracoes());
        QCOMPARE(janela->tvIndice->currentItem()->text(0), kEntrada);
        QVERIFY(janela->areaTrabalho->isVisible());
        QCOMPARE(banco->contar(QStringLiteral("FROM Prestacoes")), 2);
        QVERIFY(gravado(id).isEmpty());
        // Once the fault is gone, the same save goes through.
        janela->Acao(QStringLiteral("actSalvarAlteracoes"))->trigger();
        // With the faults gone, an explicit save writes the text.
        QCOMPARE(gravado(id), texto);
        return;
    }
    // Retry saves the typed text; discarding leaves the stored value empty.
    QCOMPARE(gravado(id), escolha == QString::fromUtf8(kTentarNovamente) ? texto : QString());
    switch (caminho) {
    case Caminho::Programa:
        QVERIFY(fechou);
        break;
    case Caminho::Prestacao:
        QCOMPARE(janela->PrestacaoAberta(), -1);
        QVERIFY(!SecaoAtual());
        break;
    case Caminho::AbrirOutra:
        QCOMPARE(janela->PrestacaoAberta(), outra);
        break;
    case Caminho::ExcluirOutra:
        // The other report was deleted while the current one stayed open.
        QCOMPARE(banco->contar(QStringLiteral("FROM Prestacoes WHERE IdPrestacao = %1").arg(outra)), 0);
        QCOMPARE(janela->PrestacaoAberta(), id);
        break;
    }
}

// A click on another entry while the save fails: the section stays, and so
// does the highlight of its entry.
void TstFechamento::indiceMostraATelaQueFica()
{
    QString erro;
    const int id = CriarPrestacao(banco->db(), 2022, &erro);
    QVERIFY(janela->AbrirPrestacao(id));
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(kEntrada));
    auto *s = dynamic_cast<SecaoTexto *>(SecaoAtual());
    QVERIFY(s);
    QVERIFY(s->tabela->DefinirValor(QStringLiteral("ObsDotacao"), QString(400000, QLatin1Char('y'))));
    provocar(Defeito::DiscoCheio);
    QStringList avisos;
    // Field warnings are collected here instead of being shown; the hook is cleared after the
    // click.
    DefinirAvisoCampo([&avisos](QWidget *, const QString &t) { avisos << t; });
    QTreeWidgetItem *ativo = janela->ItemDoIndice(QStringLiteral("Ativo"));
    // The ancestors are expanded so the entry has a visible rectangle to click.
    for (QTreeWidgetItem *p = ativo->parent(); p; p = p->parent())
        p->setExpanded(true);
    janela->tvIndice->scrollToItem(ativo);
    QCoreApplication::processEvents();
    const QRect r = janela->tvIndice->visualItemRect(ativo);
    QVERIFY(r.isValid());
    // A real click on the viewport goes through the same path as a user's click.
    QTest::mouseClick(janela->tvIndice->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
    DefinirAvisoCampo({});
    // Exactly one warning, about the full disk.
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos.first().contains(QStringLiteral("está cheio")), qPrintable(avisos.first()));
    QCOMPARE(SecaoAtual(), s);
    QCOMPARE(janela->tvIndice->currentItem()->text(0), kEntrada);
    // The selection stays on the section's entry rather than moving to Ativo.
    const auto selecionados = janela->tvIndice->selectedItems();
    QCOMPARE(selecionados.size(), 1);
    QCOMPARE(selecionados.first()->text(0), kEntrada);
}

QTEST_MAIN(TstFechamento)
#include "tst_fechamento.moc"
