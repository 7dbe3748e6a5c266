// Report creation, the selection list and deletion.

#include "apoio/banco_teste.h"
#include "store/banco.h"
#include "store/prestacoes.h"
#include "store/schema.h"
#include "text/texto.h"

#include <QSqlRecord>

namespace {

// A few accounts of our own in every plan year, so counts never depend on
// how large the shipped charts are.
void contasDeTeste(BancoTeste &b)
{
    // Adds 12 plan rows: accounts 99.01 and 99.02 in six years. Both %1 markers take the account
    // code, so Sequencia becomes "99." followed by that code.
    for (int ano : {2009, 2010, 2013, 2015, 2016, 2017})
        for (const char *conta : {"99.01", "99.02"})
            QVERIFY(b.exec(QStringLiteral("INSERT INTO PlanoDemonstrativos (IdConta, Ano, NomeConta, Multiplicador, "
                                          "Sequencia) VALUES ('%1', %2, 'Conta de teste', 4, '99.%1')")
                               .arg(QLatin1String(conta)).arg(ano)));
}

// Table name and id go straight into the SQL text.
int contarDaPrestacao(BancoTeste &b, const QString &tabela, int id)
{
    return b.contar(QStringLiteral("FROM %1 WHERE IdPrestacao = %2").arg(tabela).arg(id));
}

} // namespace

class TstPrestacoes : public QObject
{
    Q_OBJECT
private slots:
    void criar_data();
    void criar();
    void chavesCrescentes();
    void anoForaDoIntervalo();
    void falhaNaCriacaoNaoDeixaNada();
    void lista();
    void excluirRemoveDeTodasAsTabelas();
    void falhaNaExclusaoNaoRemoveNada();
    void excluirInexistente();
    void pergunta();
};

void TstPrestacoes::criar_data()
{
    // Expected plan year per base year, by the rows. 2016 and later use 2017, and 2015, 2014, 2012
    // and 2008 each use the next year. 2011 goes back to 2010.
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("planoEsperado");
    QTest::newRow("2022") << 2022 << 2017;
    QTest::newRow("2016") << 2016 << 2017;
    QTest::newRow("2015") << 2015 << 2016;
    QTest::newRow("2014") << 2014 << 2015;
    QTest::newRow("2012") << 2012 << 2013;
    QTest::newRow("2011") << 2011 << 2010;
    QTest::newRow("2008") << 2008 << 2009;
}

void TstPrestacoes::criar()
{
    QFETCH(int, ano);
    QFETCH(int, planoEsperado);
    BancoTeste b;
    VERIFICAR_BANCO(b);
    // The test accounts guarantee at least two plan rows in each expected year, which the plan >=
    // 2 check relies on.
    contasDeTeste(b);
    QString erro;
    const int id = CriarPrestacao(b.db(), ano, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    QCOMPARE(AnoPlanoContas(ano), planoEsperado);
    QCOMPARE(b.valor(QStringLiteral("SELECT ANO FROM Prestacoes WHERE IdPrestacao = %1").arg(id)).toInt(), ano);
    // Each of these five tables gets exactly one row for a new report.
    for (const char *t : {"DadosCadastrais", "DadosOutros", "DadosOutros2", "DadosOrgaosGestao", "DadosBalanco"})
        QCOMPARE(contarDaPrestacao(b, QLatin1String(t), id), 1);

    // One account row per account of the plan year, amounts zero.
    const int plano = b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE Ano = %1").arg(planoEsperado));
    QVERIFY(plano >= 2);
    QCOMPARE(contarDaPrestacao(b, "ContasDemonstrativos", id), plano);
    // The join is restricted to the expected plan year, so rows matching another year's plan would
    // not be counted.
    QCOMPARE(b.contar(QStringLiteral("FROM ContasDemonstrativos c JOIN PlanoDemonstrativos p ON p.IdConta = c.IdConta "
                                     "AND p.Ano = %1 WHERE c.IdPrestacao = %2 AND c.Valor = 0 AND c.ValorAnterior = 0")
                          .arg(planoEsperado).arg(id)),
             plano);
    // One question row per benefit question, answers zero.
    const int questoes = b.contar("FROM PlanoRecursosHumanos");
    QVERIFY(questoes > 0);
    QCOMPARE(b.contar(QStringLiteral("FROM ContasRecursosHumanos WHERE IdPrestacao = %1 AND ValorLogico = 0 "
                                     "AND ValorPercentual = 0 AND ValorDinheiro = 0").arg(id)),
             questoes);

    // The twenty registration flags and the three audit-court flags start at 2 (Não).
    const QSqlRecord cad = LerLinhas(b.db(), QStringLiteral("SELECT * FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id)).first();
    int flags = 0;
    for (const char *f : {"InstPoderPublico", "InstPessoaFisica", "InstPessoaJuridica", "ModalidadePronac",
                          "ModalidadeFNC", "ModalidadeAudioVisual", "ModalidadeEstadual", "ModalidadeMunicipal",
                          "OSLegFederal", "OSLegEstadual", "OSLegMunicipal", "OSCIPLegFederal", "OSCIPLegEstadual",
                          "OSCIPLegMunicipal", "CFAssSocial", "CFSaude", "CFEducacao", "DUPMUNICIPAL",
                          "DUPESTADUAL", "DUPFEDERAL"}) {
        QCOMPARE(cad.value(QLatin1String(f)).toInt(), 2);
        ++flags;
    }
    QCOMPARE(flags, 20);
    // Text and amount fields stay null, not empty or zero.
    QVERIFY(cad.value("NomeEntidade").isNull());
    QVERIFY(cad.value("DOTACAOINICIAL").isNull());
    QCOMPARE(b.contar(QStringLiteral("FROM DadosOutros WHERE IdPrestacao = %1 AND AuditoriaTCUniao = 2 "
                                     "AND AuditoriaTCEstado = 2 AND AuditoriaTCMunicipio = 2").arg(id)), 1);
}

void TstPrestacoes::chavesCrescentes()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    const int a = CriarPrestacao(b.db(), 2020, &erro);
    const int c = CriarPrestacao(b.db(), 2020, &erro);
    // Keys strictly increase, even between two reports of the same year.
    QVERIFY(a > 0 && c > a);
    // Two reports of the same year coexist; a deleted key is never handed out again.
    QVERIFY(ExcluirPrestacao(b.db(), c, &erro));
    const int d = CriarPrestacao(b.db(), 2021, &erro);
    // The new key exceeds the deleted one, and two rows remain.
    QVERIFY(d > c);
    QCOMPARE(b.contar("FROM Prestacoes"), 2);
}

void TstPrestacoes::anoForaDoIntervalo()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    // Years outside the range return -1 with a message. AnoBaseMaximo itself is accepted, so the
    // upper bound is inclusive, and only that call leaves a row.
    QCOMPARE(CriarPrestacao(b.db(), 1999, &erro), -1);
    QVERIFY(erro.contains("Ano-base inválido"));
    QCOMPARE(CriarPrestacao(b.db(), AnoBaseMaximo() + 1, &erro), -1);
    QVERIFY(CriarPrestacao(b.db(), AnoBaseMaximo(), &erro) > 0);
    QCOMPARE(b.contar("FROM Prestacoes"), 1);
}

void TstPrestacoes::falhaNaCriacaoNaoDeixaNada()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    // The fifth of the six creation statements fails.
    QVERIFY(b.exec("CREATE TRIGGER falha BEFORE INSERT ON DadosBalanco BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
    QString erro;
    QCOMPARE(CriarPrestacao(b.db(), 2022, &erro), -1);
    QVERIFY2(erro.contains("disco cheio"), qPrintable(erro));
    // Every report table being empty shows that the four earlier inserts were undone too, not only
    // the failed one.
    for (const QString &t : Esquema::OrdemExclusao())
        QCOMPARE(b.contar("FROM " + t), 0);
}

void TstPrestacoes::lista()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    const int a = CriarPrestacao(b.db(), 2021, &erro);
    const int semCadastro = CriarPrestacao(b.db(), 2022, &erro);
    // Report a gets a name, CNPJ and both flags. semCadastro then loses its DadosCadastrais row.
    QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET NomeEntidade = 'Associação São José', "
                                  "CNPJ = '11.222.333/0001-81' WHERE IdPrestacao = %1").arg(a)));
    QVERIFY(b.exec(QStringLiteral("UPDATE Prestacoes SET Recuperacao = 1, RETIFICADORA = 1 WHERE IdPrestacao = %1").arg(a)));
    QVERIFY(b.exec(QStringLiteral("DELETE FROM DadosCadastrais WHERE IdPrestacao = %1").arg(semCadastro)));

    // By default the list leaves out a report that has no DadosCadastrais row. Passing true
    // includes it, second after a, with an empty name.
    auto l = ListaPrestacoes(b.db());
    QCOMPARE(l.size(), 1);
    QCOMPARE(l[0].IdPrestacao, a);
    QCOMPARE(l[0].Ano, 2021);
    QCOMPARE(l[0].NomeEntidade, QStringLiteral("Associação São José"));
    QCOMPARE(l[0].CNPJ, QStringLiteral("11.222.333/0001-81"));
    QCOMPARE(l[0].Recuperacao.toInt(), 1);
    QCOMPARE(l[0].Retificadora.toInt(), 1);
    l = ListaPrestacoes(b.db(), true);
    QCOMPARE(l.size(), 2);
    QCOMPARE(l[1].IdPrestacao, semCadastro);
    QVERIFY(l[1].NomeEntidade.isEmpty());
}

void TstPrestacoes::excluirRemoveDeTodasAsTabelas()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    contasDeTeste(b);
    QString erro;
    const int apagar = CriarPrestacao(b.db(), 2022, &erro);
    const int manter = CriarPrestacao(b.db(), 2022, &erro);
    // A row of both reports in every report table.
    for (const Tabela &t : Esquema::Tabelas()) {
        // Catalogue-type tables get no extra row here; they keep only the rows creation made.
        if (!t.ehDaPrestacao() || t.tipo == TipoTabela::Catalogo)
            continue;
        for (int id : {apagar, manter})
            QVERIFY2(InserirLinha(b.db(), t, {{"IdPrestacao", id}}, nullptr, &erro), qPrintable(erro));
    }
    QVERIFY2(ExcluirPrestacao(b.db(), apagar, &erro), qPrintable(erro));
    for (const Tabela &t : Esquema::Tabelas()) {
        if (!t.ehDaPrestacao())
            continue;
        const int restantes = contarDaPrestacao(b, t.nome, apagar);
        // Tables not deleted with a report keep the deleted report's row. The other report keeps
        // rows in every table.
        QCOMPARE(restantes, t.excluidaComPrestacao ? 0 : 1);
        QVERIFY2(contarDaPrestacao(b, t.nome, manter) > 0, qPrintable(t.nome));
    }
}

void TstPrestacoes::falhaNaExclusaoNaoRemoveNada()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    const int id = CriarPrestacao(b.db(), 2022, &erro);
    // The trigger blocks deletes on FINANCIAMENTOACORCOLAB, and the inserted row makes the delete
    // reach it.
    QVERIFY(b.exec("CREATE TRIGGER falha BEFORE DELETE ON FINANCIAMENTOACORCOLAB BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    QVERIFY(InserirLinha(b.db(), Esquema::Obter(u"FINANCIAMENTOACORCOLAB"), {{"IdPrestacao", id}}, nullptr, &erro));
    QVERIFY(!ExcluirPrestacao(b.db(), id, &erro));
    QVERIFY2(erro.contains("bloqueado"), qPrintable(erro));
    // Prestacoes, the registration row and all benefit-question rows survive. The delete therefore
    // either runs in full or leaves everything.
    QCOMPARE(contarDaPrestacao(b, "Prestacoes", id), 1);
    QCOMPARE(contarDaPrestacao(b, "DadosCadastrais", id), 1);
    QCOMPARE(contarDaPrestacao(b, "ContasRecursosHumanos", id), b.contar("FROM PlanoRecursosHumanos"));
}

void TstPrestacoes::excluirInexistente()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    // No report exists yet, so id 42 is unknown.
    QVERIFY(!ExcluirPrestacao(b.db(), 42, &erro));
    QCOMPARE(erro, QStringLiteral("Prestação não encontrada."));
}

void TstPrestacoes::pergunta()
{
    // An empty entity name is shown as "< nome não informado >".
    QCOMPARE(PerguntaExclusao(2021, QString()),
             QStringLiteral("Os dados não poderão ser recuperados após a exclusão.\n"
                            "Excluir prestação de 2021 da < nome não informado >?"));
    QCOMPARE(PerguntaExclusao(2022, "ASSOCIAÇÃO X"),
             QStringLiteral("Os dados não poderão ser recuperados após a exclusão.\n"
                            "Excluir prestação de 2022 da ASSOCIAÇÃO X?"));
}

QTEST_GUILESS_MAIN(TstPrestacoes)
#include "tst_prestacoes.moc"
