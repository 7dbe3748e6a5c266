// Negative declaration, deleting declarations and repeated bonds, and the
// eSocial answer.

#include "rais/importacao_rais.h"
#include "rais/operacoes_rais.h"
#include "store/prestacoes.h"

#include <QTest>

#include "apoio/banco_teste.h"
#include "rais/arquivo_rais_teste.h"

using namespace arquivo_rais;

// Tests the RAIS negative declaration, deleting a declaration, deleting repeated bonds, and the
// eSocial answer. Qt runs init before and cleanup after each test function, so every test gets a
// fresh BancoTeste configured for the state "RJ". novaPrestacao creates a 2021 report and fills in
// the CNPJ, the name, the seat and the main-address municipality that the checks read. Each test
// creates its own reports, so none depends on data left by another.
class TstOperacoesRais : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void raisNegativa_data();
    void raisNegativa();
    void excluirDeclaracaoERepetidos();
    void esocial();

private:
    // Fails with qFatal rather than QVERIFY because QVERIFY returns void and cannot be used in a
    // function that returns int.
    int novaPrestacao()
    {
        QString erro;
        const int id = CriarPrestacao(b_->db(), 2021, &erro);
        if (id < 0)
            qFatal("%s", qPrintable(erro));
        // Seat in São Paulo, main address in Rio de Janeiro (the configured state).
        b_->exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '%1', NomeEntidade = 'ASSOCIAÇÃO X', "
                                "SedeUF = '35', SedeMunicipio = '3550308', EPUFMunicipio = '3304557' WHERE IdPrestacao = %2")
                     .arg(kCnpj).arg(id));
        return id;
    }
    // Owned by the fixture: allocated in init and deleted in cleanup, so it is valid only while a
    // test function runs.
    BancoTeste *b_ = nullptr;
};

void TstOperacoesRais::init()
{
    b_ = new BancoTeste(QStringLiteral("RJ"));
    VERIFICAR_BANCO(*b_);
}

void TstOperacoesRais::cleanup()
{
    delete b_;
    b_ = nullptr;
}

void TstOperacoesRais::raisNegativa_data()
{
    // The SQL is run before the check, with %1 replaced by the report id; an empty string means
    // the report is left as created.
    QTest::addColumn<QString>("ajuste");     // %1: the report
    // Expected refusal text; empty means the negative declaration is allowed.
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("pode") << "" << "";
    QTest::newRow("sem CNPJ") << "UPDATE DadosCadastrais SET CNPJ = '  .   .   /    -  ' WHERE IdPrestacao = %1"
                              << "Informe o CNPJ da instituição na ficha identificação antes de registrar a RAIS negativa.";
    QTest::newRow("salários") << "UPDATE ContasDemonstrativos SET Valor = 0.01 WHERE IdPrestacao = %1 AND IdConta = '04.01.01.01'"
                              << "Verifique as contas de despesa com pessoal, antes de registrar a RAIS negativa.";
    QTest::newRow("diretores") << "UPDATE ContasDemonstrativos SET Valor = 10 WHERE IdPrestacao = %1 AND IdConta = '04.01.01.011'"
                               << "Verifique as contas de despesa com pessoal, antes de registrar a RAIS negativa.";
    // Together with the 0.01 row, this sets the threshold: an amount of 0.004 in the same account
    // does not block the declaration.
    QTest::newRow("meio centavo não conta") << "UPDATE ContasDemonstrativos SET Valor = 0.004 WHERE IdPrestacao = %1 "
                                               "AND IdConta = '04.01.01.01'"
                                            << "";
    QTest::newRow("empregados") << "UPDATE DadosBalanco SET NumeroEmpregados = 3 WHERE IdPrestacao = %1"
                                << "Verifique o número de vínculos informado na ficha porte da instituição antes de "
                                   "registrar a RAIS negativa.";
    QTest::newRow("já há RAIS") << "INSERT INTO DadosRAIS1 (IdPrestacao, CNPJ) VALUES (%1, '12345678000195')"
                                << "Esta prestação de contas já tem dados da RAIS; exclua-os antes de registrar a RAIS negativa.";
    // A DadosRAIS1 row holding only the report id does not count as existing RAIS data.
    QTest::newRow("linha vazia da seção não conta") << "INSERT INTO DadosRAIS1 (IdPrestacao) VALUES (%1)" << "";
}

void TstOperacoesRais::raisNegativa()
{
    QFETCH(QString, ajuste);
    QFETCH(QString, mensagem);
    const int id = novaPrestacao();
    if (!ajuste.isEmpty())
        QVERIFY(b_->exec(ajuste.arg(id)));
    // The check and the write must agree: the same message, and the write returns true only when
    // the message is empty.
    QCOMPARE(VerificarRaisNegativa(b_->db(), id), mensagem);
    QString erro;
    QCOMPARE(GravarRaisNegativa(b_->db(), id, QStringLiteral("33"), &erro), mensagem.isEmpty());
    if (!mensagem.isEmpty()) {
        QCOMPARE(erro, mensagem);
        // After a refusal, no declaration row with prefix 99 may have been written.
        QCOMPARE(b_->contar(QStringLiteral("FROM DadosRAIS1 WHERE IdPrestacao = %1 AND Prefixo = '99'").arg(id)), 0);
        return;
    }
    QSqlQuery q(b_->db());
    // Exactly one row is expected, holding the registration data plus the values the negative
    // declaration fills in.
    QVERIFY(q.exec(QStringLiteral("SELECT CNPJ, RazaoSocial, Prefixo, TipoRais, AnoBase, UF, Municipio FROM DadosRAIS1 "
                                  "WHERE IdPrestacao = %1").arg(id)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), kCnpjDigitos);
    QCOMPARE(q.value(1).toString(), QStringLiteral("ASSOCIAÇÃO X"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("99"));
    QCOMPARE(q.value(3).toInt(), 7);
    QCOMPARE(q.value(4).toString(), QStringLiteral("2021"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("33"));
    // With UF "33" the municipality comes from the main address, not the seat, and it is stored as
    // a name rather than a code.
    QCOMPARE(q.value(6).toString(), QStringLiteral("Rio de Janeiro"));   // the main address in the state
    QVERIFY(!q.next());
    // Once is enough: a second one is refused.
    QVERIFY(!GravarRaisNegativa(b_->db(), id, QStringLiteral("33"), &erro));
    // With the seat in the state, its municipality.
    const int sede = novaPrestacao();
    // Same report setup with UF "35": this time the seat's municipality is used.
    QVERIFY(GravarRaisNegativa(b_->db(), sede, QStringLiteral("35"), &erro));
    QCOMPARE(b_->valor(QStringLiteral("SELECT Municipio FROM DadosRAIS1 WHERE IdPrestacao = %1").arg(sede)).toString(),
             QStringLiteral("São Paulo"));
}

void TstOperacoesRais::excluirDeclaracaoERepetidos()
{
    const int id = novaPrestacao();
    const Variante v{LayoutRais::Recente, 2021};
    const QString filial = QStringLiteral("12345678000276");
    // Builds a bond from a name and a CPF, attached to the seat unless another CNPJ is given.
    auto b = [&](const char *nome, const char *cpf, const QString &cnpj = kCnpjDigitos) {
        return vinculo(v, {{"NomeEmpregado", nome}, {"CPF", cpf}}, cnpj);
    };
    // The seat gets BRUNO/111… three times, ANA with two different CPFs, and ÁNA sharing ANA's
    // first CPF; the branch gets CARLOS.
    const ImportacaoRais r = ImportarDeclaracaoRais(
        b_->db(), id,
        juntar({cabecalho(v), estabelecimento(v), b("BRUNO", "11111111111"), b("ANA", "22222222222"),
                b("BRUNO", "11111111111"), b("ANA", "33333333333"), b("ÁNA", "22222222222"), b("BRUNO", "11111111111"),
                estabelecimento(v, {}, filial), b("CARLOS", "44444444444", filial)}),
        false);
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    // The smallest IdRais for the report is taken as the seat's declaration.
    const qint64 sedeId = b_->valor(QStringLiteral("SELECT MIN(IdRais) FROM DadosRAIS1 WHERE IdPrestacao = %1").arg(id)).toLongLong();
    QString erro;
    // Same name and CPF as the bond kept before: BRUNO twice; "ÁNA" is another name.
    QCOMPARE(ExcluirVinculosRepetidosRais(b_->db(), sedeId, &erro), 2);
    // Six seat bonds minus the two repeats leaves four.
    QCOMPARE(b_->contar(QStringLiteral("FROM DadosRAIS2 WHERE IdRAIS = %1").arg(sedeId)), 4);
    // A second pass finds nothing, so running the removal again is harmless.
    QCOMPARE(ExcluirVinculosRepetidosRais(b_->db(), sedeId, &erro), 0);

    // Deleting the seat's declaration also removes its bonds, leaving only the branch and CARLOS.
    QVERIFY(ExcluirDeclaracaoRais(b_->db(), sedeId, &erro));
    QCOMPARE(b_->contar(QStringLiteral("FROM DadosRAIS1 WHERE IdPrestacao = %1").arg(id)), 1);
    QCOMPARE(b_->contar(QStringLiteral("FROM DadosRAIS2 WHERE IdPrestacao = %1").arg(id)), 1);
}

void TstOperacoesRais::esocial()
{
    const int id = novaPrestacao();
    // Complete name and CNPJ give an empty string, meaning no complaint.
    QCOMPARE(VerificarEsocial(b_->db(), id), QString());
    b_->exec(QStringLiteral("UPDATE DadosCadastrais SET NomeEntidade = NULL WHERE IdPrestacao = %1").arg(id));
    QCOMPARE(VerificarEsocial(b_->db(), id), QStringLiteral("Preencha o nome e cnpj!"));
    QString erro;
    // The flag is stored as 'S' for true and 'N' for false, and each write is read back.
    QVERIFY(GravarTemEsocial(b_->db(), id, true, &erro));
    QCOMPARE(b_->valor(QStringLiteral("SELECT TemEsocial FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id)).toString(),
             QStringLiteral("S"));
    QVERIFY(GravarTemEsocial(b_->db(), id, false, &erro));
    QCOMPARE(b_->valor(QStringLiteral("SELECT TemEsocial FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id)).toString(),
             QStringLiteral("N"));
    // The declaration is built from the name and the CNPJ passed in, not from the database. It
    // always has four lines, and the first line shows the CNPJ formatted with dots, slash and
    // dash.
    const QStringList t = TextoDeclaracaoEsocial(QStringLiteral("ASSOCIAÇÃO X"), kCnpj);
    QCOMPARE(t.size(), 4);
    QCOMPARE(t.first(), QStringLiteral("     Declaramos para os devidos fins, que a ASSOCIAÇÃO X , CNPJ Nº 12.345.678/0001-95 "
                                       ", com base no inciso III, do Art. 2º. da Portaria "));
    QVERIFY(t.last().endsWith(u"a partir do ano-base de 2019."));
}

QTEST_GUILESS_MAIN(TstOperacoesRais)
#include "tst_operacoes_rais.moc"
