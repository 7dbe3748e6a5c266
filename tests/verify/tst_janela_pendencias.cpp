// The pendencies window: the verify action and its outcome, colours, the
// errors-only filter, opening the entry where a pendency is mended, the
// printout, and verifying twice.

#include "fixture_verificacao.h"

#include "app/modais.h"

#include "store/indice.h"

#include <QTimer>
#include "amostra/amostra.h"
#include "app/pendencias.h"
#include "app/principal.h"
#include "print/pagina.h"
#include "verify/locais.h"

#include <QAction>
#include <QBuffer>
#include <QPdfWriter>
#include <QCheckBox>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTreeWidget>

// Lets QList<Regra> be a data-driven test column, as addColumn and QFETCH in desfechos need.
Q_DECLARE_METATYPE(QList<Regra>)

class TstJanelaPendencias : public QObject
{
    Q_OBJECT
    FixtureVerificacao f;
    // One main window serves all tests. It is built after the fixture is checked and deleted in
    // cleanupTestCase, and each test opens the report it needs in it.
    TfMain *janela = nullptr;

private slots:
    void initTestCase()
    {
        VERIFICAR_FIXTURE(f);
        janela = new TfMain;
        janela->show();
    }
    void cleanupTestCase()
    {
        delete janela;
    }

    void comErroSemMensagem();
    void duasVezesMesmaLista();
    void coresEFiltro();
    void abrirLocal();
    void entradasExistemNoIndice();
    void imprimir();
    void exemploSemErro();
    void interfaceRespondeDuranteAExecucao();
    void desfechos_data();
    void desfechos();
};

// An error: the window stays open with the list, no message box.
void TstJanelaPendencias::comErroSemMensagem()
{
    // A fresh 2015 report has no classification set, so its first pendency must be that error.
    QVERIFY(f.NovaPrestacao(2015) > 0);
    QVERIFY(janela->AbrirPrestacao(f.id));
    QAction *a = janela->Acao("actVerificarPC");
    QVERIFY(a && a->isEnabled());
    VigiaMensagens vigia;
    a->trigger();
    // No message box may appear while verifying: vigia must record no text.
    QCOMPARE(vigia.textos, QStringList());
    TfPendencias *p = JanelaPendencias();
    QVERIFY(p->isVisible());
    QVERIFY(!p->isModal());
    QVERIFY(!p->Itens().isEmpty());
    QCOMPARE(FixtureVerificacao::Linhas({p->Itens().constFirst()}),
             QStringList{"Cadastro|Classificação|Não selecionada|Erro"});
    // Column 0 is titled "Local do erro", and column 3 carries a blank header.
    QCOMPARE(p->grade->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Local do erro"));
    QCOMPARE(p->grade->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral(" "));
    QVERIFY(VerificarPrestacao(f.id));   // delivery is blocked
}

void TstJanelaPendencias::duasVezesMesmaLista()
{
    QVERIFY(f.NovaPrestacao(2012) > 0);
    QVERIFY(janela->AbrirPrestacao(f.id));
    VerificarPrestacao(f.id);
    const QStringList primeira = FixtureVerificacao::Linhas(JanelaPendencias()->Itens());
    // A second run must replace the list, not append to it: the same lines, and as many grid rows
    // as items.
    VerificarPrestacao(f.id);
    QCOMPARE(FixtureVerificacao::Linhas(JanelaPendencias()->Itens()), primeira);
    QCOMPARE(JanelaPendencias()->grade->model()->rowCount(), primeira.size());
}

void TstJanelaPendencias::coresEFiltro()
{
    TfPendencias p;
    // Rows are added straight to the window's model without any verification; the fourth value is
    // the kind.
    p.modelo->Acrescentar({"A", "B", "C", "Erro"});
    p.modelo->Acrescentar({"D", "E", "F", "Aviso"});
    p.modelo->Acrescentar({"G", "H", "I", "Erro"});
    QAbstractItemModel *m = p.grade->model();
    // Errors are drawn in black and warnings in blue, checked here on different columns of each
    // row.
    QCOMPARE(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    QCOMPARE(m->data(m->index(1, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    p.cbSomenteErros->setChecked(true);
    // The grid's model is the filtered one: with only errors shown, rows 0 and 1 are A and G, and
    // the warning D is hidden.
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("G"));
    p.cbSomenteErros->setChecked(false);
    QCOMPARE(m->rowCount(), 3);
}

// A double-click opens the entry where the pendency is mended; a member's
// name opens the members entry.
void TstJanelaPendencias::abrirLocal()
{
    // AbrirLocal moves the main window's index, so a report must be open there first.
    QVERIFY(f.NovaPrestacao(2015) > 0);
    QVERIFY(janela->AbrirPrestacao(f.id));
    TfPendencias p;
    p.modelo->Acrescentar({"Cadastro", "Classificação", "Não selecionada", "Erro"});
    p.modelo->Acrescentar({"JOSÉ DA SILVA", "CPF", "Não informado", "Erro"});
    p.modelo->Acrescentar({"Financiamentos", "Subvenções", "Nenhum registro informado", "Erro"});
    p.AbrirLocal(p.grade->model()->index(0, 0));
    QVERIFY(janela->tvIndice->currentItem());
    QCOMPARE(janela->tvIndice->currentItem()->text(0), QStringLiteral("Cadastro"));
    // Row 1's first column is a person's name, not an index legend, yet the click must land on
    // EntradaMembros(). Row 2 must land on the Subvenções Sociais entry.
    p.AbrirLocal(p.grade->model()->index(1, 1));
    QCOMPARE(janela->tvIndice->currentItem()->text(0), EntradaMembros());
    p.AbrirLocal(p.grade->model()->index(2, 1));
    QCOMPARE(janela->tvIndice->currentItem()->text(0), QStringLiteral("Subvenções Sociais"));
}

void TstJanelaPendencias::entradasExistemNoIndice()
{
    // Every class a pendency can carry must have a legend found in the index, and that legend must
    // name an entry rather than a group.
    for (const QString &c : ClassesDasPendencias()) {
        EntradaIndice entrada;
        QVERIFY2(ProcurarEntradaIndice(LegendaDaClasse(c), &entrada), qPrintable(c));
        QVERIFY2(!entrada.Grupo(), qPrintable(c));
    }
}

void TstJanelaPendencias::imprimir()
{
    QVERIFY(f.NovaPrestacao(2015) > 0);
    TfPendencias p;
    int paginas = -1;
    // The preview hook is replaced, so printing paginates into an in-memory PDF and records the
    // page count without showing a window.
    p.visualizar = [&paginas](TRelatorio &r) {
        QBuffer destino;
        destino.open(QIODevice::WriteOnly);
        QPdfWriter escritor(&destino);
        paginas = r.Paginar(&escritor);
    };
    // 120 rows, alternating Erro and Aviso, must need at least two pages.
    for (int i = 0; i < 120; ++i)
        p.modelo->Acrescentar({QStringLiteral("Local %1").arg(i), "Campo", "Mensagem", i % 2 ? "Aviso" : "Erro"});
    p.Imprimir();
    QVERIFY2(paginas >= 2, qPrintable(QString::number(paginas)));
}

// The sample report verifies without errors: the window and the message
// follow whether warnings were found.
void TstJanelaPendencias::exemploSemErro()
{
    QString erro;
    const int id = CriarPrestacaoExemplo(f.db(), 2022, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    QVERIFY(janela->AbrirPrestacao(id));
    VigiaMensagens vigia;
    VerificarPrestacaoAtual();
    // Exactly one message must appear whichever branch applies; its text and the window's
    // visibility both depend on whether any warnings were listed.
    QCOMPARE(vigia.textos.size(), 1);
    const QString mensagem = vigia.textos.constFirst();
    const QList<Pendencia> itens = JanelaPendencias()->Itens();
    QVERIFY2(!FixtureVerificacao::Linhas(itens).join('\n').contains("|Erro"),
             qPrintable(FixtureVerificacao::Linhas(itens).join('\n')));
    if (itens.isEmpty()) {
        QVERIFY(!JanelaPendencias()->isVisible());
        QCOMPARE(mensagem, QStringLiteral("Não há pendências nesta prestação de contas"));
    } else {
        QVERIFY(JanelaPendencias()->isVisible());
        QCOMPARE(mensagem, QStringLiteral("Não há pendências nesta prestação de contas. "
                                          "Estes avisos não impedem sua entrega pelo ZELPA."));
    }
}

// The interface keeps processing events while the views open and the rules
// run; a second run asked for meanwhile is refused, not nested.
void TstJanelaPendencias::interfaceRespondeDuranteAExecucao()
{
    QString erro;
    const int id = CriarPrestacaoExemplo(f.db(), 2016, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    // A zero-interval timer only fires when the event loop runs, so batidas > 0 proves events were
    // processed during Verificar.
    int batidas = 0;
    ResultadoVerificacao aninhada = ResultadoVerificacao::SemPendencias;
    QTimer relogio;
    relogio.setInterval(0);
    connect(&relogio, &QTimer::timeout, this, [&] {
        // Only the first tick tries to start a nested run. aninhada starts as SemPendencias, so
        // NaoExecutada can only come from that refused call.
        if (++batidas == 1) {
            QString e;
            aninhada = JanelaPendencias()->Verificar(id, &e);
        }
    });
    relogio.start();
    JanelaPendencias()->Verificar(id, &erro);
    relogio.stop();
    QVERIFY(batidas > 0);
    QCOMPARE(aninhada, ResultadoVerificacao::NaoExecutada);
    // Once the outer run returns, the window must no longer report itself busy.
    QVERIFY(!JanelaPendencias()->Verificando());
}

namespace {

// A rule whose condition always returns true, so it raises its pendency whenever it is evaluated.
// Designated initializers must follow Regra's member order.
Regra sempre(const char *id, const char *tipo, const QString &problema)
{
    return {.id = id, .condicao = [](const Verificacao &, const Linha &) { return true; }, .tipo = tipo,
            .campo = "C", .mensagem = "M", .problema = problema};
}

} // namespace

// What the verify action and the delivery see for each kind of list.
void TstJanelaPendencias::desfechos_data()
{
    QTest::addColumn<QList<Regra>>("regras");
    QTest::addColumn<bool>("janelaAberta");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("bloqueiaEntrega");
    // With no pendencies the window stays closed, the only message is the no-pendencies one, and
    // delivery is not blocked.
    QTest::newRow("nenhuma") << QList<Regra>{} << false
                             << QStringList{"Não há pendências nesta prestação de contas"} << false;
    QTest::newRow("só avisos") << QList<Regra>{sempre("V-A01", "A", kAviso), sempre("V-A02", "B", kAviso)} << true
                               << QStringList{"Não há pendências nesta prestação de contas. Estes avisos não "
                                              "impedem sua entrega pelo ZELPA."}
                               << false;
    // A single error among warnings: the window opens, no message box appears, and delivery is
    // blocked.
    QTest::newRow("um erro entre avisos")
        << QList<Regra>{sempre("V-A01", "A", kAviso), sempre("V-A02", "B", kErro), sempre("V-A03", "C", kAviso)}
        << true << QStringList{} << true;
    // para has no condition, only an action that throws. The thrown message must be the one
    // message shown, with the window open and delivery blocked.
    Regra para{.id = "V-B01", .acao = [](Verificacao &) {
                   throw ErroVerificacao{QStringLiteral("Valor inválido na composição da conta 01.01.")};
               }};
    QTest::newRow("interrompida") << QList<Regra>{sempre("V-A01", "A", kAviso), para} << true
                                  << QStringList{"Valor inválido na composição da conta 01.01."} << true;
}

void TstJanelaPendencias::desfechos()
{
    QFETCH(QList<Regra>, regras);
    QFETCH(bool, janelaAberta);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, bloqueiaEntrega);
    QVERIFY(f.NovaPrestacao(2015) > 0);
    QVERIFY(janela->AbrirPrestacao(f.id));
    TfPendencias *p = JanelaPendencias();
    // The window runs these rules while the pointer is set. It points at the local regras, so it
    // is cleared before the function returns.
    p->regras = &regras;
    {
        VigiaMensagens vigia;
        VerificarPrestacaoAtual();
        QCOMPARE(vigia.textos, mensagens);
        QCOMPARE(p->isVisible(), janelaAberta);
    }
    VigiaMensagens vigia;
    // VerificarPrestacao returns true when delivery is blocked.
    QCOMPARE(VerificarPrestacao(f.id), bloqueiaEntrega);
    p->regras = nullptr;
}

QTEST_MAIN(TstJanelaPendencias)
#include "tst_janela_pendencias.moc"
