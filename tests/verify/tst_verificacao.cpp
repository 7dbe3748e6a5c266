// The verification run without windows: totals recomputed before the views
// open, the report context filled, progress steps, outcome and messages.

#include "fixture_verificacao.h"

#include "verify/verificacao.h"

// Tests drive ExecutarVerificacao directly against the fixture's database, each slot creating a
// fresh report with NovaPrestacao before running the whole verification. One slot checks that
// total accounts are rewritten from their posting accounts before the rules read them. Another
// records the EtapasVerificacao callbacks to check their order and counts, and checks that only
// the context passed in gets the report's values. The rest map each result to its closing message
// and check that the pendency list is reset on every run. The global Prestacao() context is reset
// before and after use so its zero fields can be compared.
class TstVerificacao : public QObject
{
    Q_OBJECT
    FixtureVerificacao f;

private slots:
    void initTestCase() { VERIFICAR_FIXTURE(f); }

    void totaisRecalculadosAntes();
    void etapasEContexto();
    void mensagens_data();
    void mensagens();
    void listaRecomecaVazia();
};

// The rules read totals that agree with the posting accounts, whatever the
// total rows held before.
void TstVerificacao::totaisRecalculadosAntes()
{
    QVERIFY(f.NovaPrestacao(2015) > 0);
    // Picks one account of this report under "01." whose plan name does not start with "(-)",
    // first by plan sequence; the total "01." is then seeded with 1.0, so only a recomputation can
    // turn it into 250.75.
    const QString conta = f.banco.valor(QStringLiteral(
        "SELECT c.IdConta FROM ContasDemonstrativos c JOIN PlanoDemonstrativos p ON p.IdConta = c.IdConta "
        "AND p.Ano = 2016 WHERE c.IdPrestacao = %1 AND p.Multiplicador = 4 AND c.IdConta LIKE '01.%' "
        "AND p.NomeConta NOT LIKE '(-)%' ORDER BY p.Sequencia LIMIT 1").arg(f.id)).toString();
    QVERIFY(!conta.isEmpty());
    QVERIFY(f.Conta(conta, 250.75));
    QVERIFY(f.Conta("01.", 1.0));
    ListaPendencias lista;
    QString erro;
    QVERIFY(ExecutarVerificacao(f.db(), f.id, "33", lista, &erro) != ResultadoVerificacao::NaoExecutada);
    // After the run the stored "01." holds the posted 250.75, not the seeded 1.0.
    QCOMPARE(f.banco.valor(QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 "
                                           "AND IdConta = '01.'").arg(f.id)).toDouble(), 250.75);
    ListaPendencias p;
    // The total is read back as whole cents through Verificacao: 250.75 gives 25075.
    Verificacao v(DadosVerificacao(), p, "33");
    QCOMPARE(v.CentavosConta("01."), 25075);
}

void TstVerificacao::etapasEContexto()
{
    QVERIFY(f.NovaPrestacao(2020) > 0);
    QVERIFY(f.Definir("DadosCadastrais", {{"ClassificacaoSociedade", 2}, {"TemVoluntarios", 1}}));
    QVERIFY(f.Definir("DadosBalanco", {{"NumeroEmpregados", 12}}));
    // The context given is filled; the windows' open report is left alone,
    // even when it names the same report.
    Prestacao() = ContextoPrestacao();
    // The windows' global context points at the same report but keeps zero fields, so the checks
    // below can tell whether the run wrote into it.
    Prestacao().PrestacaoAtual = f.id;
    ContextoPrestacao contexto;
    int passos = 0, anunciados = 0, regras = 0;
    QStringList ordem;
    EtapasVerificacao e;
    // abrindo passes the caption and the number of steps it announces; passo must then fire
    // exactly that many times, which must also equal DadosTabelas::TotalPassos.
    e.abrindo = [&](const QString &texto, int n) {
        ordem << texto;
        anunciados = n;
    };
    e.passo = [&] { ++passos; };
    e.aberto = [&] { ordem << "aberto"; };
    e.antesDasRegras = [&] { ordem << "regras"; };
    // regra reports progress as rules done and rules in all; the done count never exceeds the
    // total.
    e.regra = [&](qsizetype feitas, qsizetype total) {
        ++regras;
        QVERIFY(feitas <= total);
    };
    ListaPendencias lista;
    QString erro;
    ExecutarVerificacao(f.db(), f.id, "33", lista, &erro, e, &contexto);
    QCOMPARE(ordem, (QStringList{"Abrindo os arquivos", "aberto", "regras"}));
    QCOMPARE(passos, anunciados);
    QCOMPARE(passos, DadosTabelas::TotalPassos());
    QVERIFY(regras > 0);
    // The values set with Definir come back through the context passed in: classification 2,
    // volunteers 1, employees 12.
    QCOMPARE(contexto.ClassificacaoPrestacao, 2);
    QCOMPARE(contexto.VoluntariosPrestacao, 1);
    QCOMPARE(contexto.EmpregadosPrestacao, 12);
    QCOMPARE(Prestacao().ClassificacaoPrestacao, 0);
    QCOMPARE(Prestacao().VoluntariosPrestacao, 0);
    QCOMPARE(Prestacao().EmpregadosPrestacao, 0);
    Prestacao() = ContextoPrestacao();
}

void TstVerificacao::mensagens_data()
{
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("nenhuma") << int(ResultadoVerificacao::SemPendencias)
                             << "Não há pendências nesta prestação de contas";
    QTest::newRow("só avisos") << int(ResultadoVerificacao::SoAvisos)
                               << "Não há pendências nesta prestação de contas. Estes avisos não impedem sua "
                                  "entrega pelo ZELPA.";
    // Runs with errors, or runs that did not complete, get no message.
    QTest::newRow("erros") << int(ResultadoVerificacao::ComErros) << QString();
    QTest::newRow("interrompida") << int(ResultadoVerificacao::NaoExecutada) << QString();
}

void TstVerificacao::mensagens()
{
    QFETCH(int, resultado);
    QFETCH(QString, mensagem);
    QCOMPARE(MensagemVerificacao(ResultadoVerificacao(resultado)), mensagem);
}

// Each run starts from an empty list; an unknown report leaves it empty.
void TstVerificacao::listaRecomecaVazia()
{
    QVERIFY(f.NovaPrestacao(2015) > 0);
    ListaPendencias lista;
    QString erro;
    // A new report yields errors, so the list is not empty; a second run on the same list gives
    // the same size, so the items are not added to the previous ones.
    QCOMPARE(ExecutarVerificacao(f.db(), f.id, "33", lista, &erro), ResultadoVerificacao::ComErros);
    const qsizetype n = lista.Tamanho();
    QVERIFY(n > 0);
    ExecutarVerificacao(f.db(), f.id, "33", lista, &erro);
    QCOMPARE(lista.Tamanho(), n);
    // An id with no report gives NaoExecutada, empties the list left by the previous runs and sets
    // the error text.
    QCOMPARE(ExecutarVerificacao(f.db(), 424242, "33", lista, &erro), ResultadoVerificacao::NaoExecutada);
    QVERIFY(lista.Vazia());
    QCOMPARE(erro, QStringLiteral("Prestação de contas não encontrada."));
}

QTEST_GUILESS_MAIN(TstVerificacao)
#include "tst_verificacao.moc"
