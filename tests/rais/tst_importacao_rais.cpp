// Importing a RAIS file into a report: all or nothing, never added to data
// already there unless replacing it is asked, the eSocial answer untouched.

#include "rais/exemplo_rais.h"
#include "rais/importacao_rais.h"
#include "store/prestacoes.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "apoio/banco_teste.h"
#include "rais/arquivo_rais_teste.h"

using namespace arquivo_rais;

// Each test function and each data row gets a fresh test database: init() creates it and cleanup()
// destroys it.
class TstImportacaoRais : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void importaEGravaValores();
    void recusaNaoDeixaNada_data();
    void recusaNaoDeixaNada();
    void dadosExistentesSoSubstituidosQuandoPedido();
    void linhaVaziaDaSecaoNaoContaComoDado();
    void arquivoEPrestacaoInexistentes();
    void exemploSemBancoIgualAoComBanco();
    void mensagemDeSucessoNoSingular_data();
    void mensagemDeSucessoNoSingular();

private:
    // Creates a report for the year, aborting the whole run if that fails. Its CNPJ is set to
    // kCnpj so the fixture files match, and its eSocial answer is set to 'S' so a test can check
    // that importing leaves it alone.
    int novaPrestacao(int ano)
    {
        QString erro;
        const int id = CriarPrestacao(b_->db(), ano, &erro);
        if (id < 0)
            qFatal("%s", qPrintable(erro));
        b_->exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '%1', TemEsocial = 'S' WHERE IdPrestacao = %2")
                     .arg(kCnpj).arg(id));
        return id;
    }
    // Counts a table's rows for one report; the table name is spliced into the SQL as given.
    int contar(const char *tabela, int id)
    {
        return b_->contar(QStringLiteral("FROM %1 WHERE IdPrestacao = %2").arg(QLatin1String(tabela)).arg(id));
    }
    // Owned here: created in init(), deleted and cleared in cleanup().
    BancoTeste *b_ = nullptr;
};

void TstImportacaoRais::init()
{
    b_ = new BancoTeste;
    VERIFICAR_BANCO(*b_);
}

void TstImportacaoRais::cleanup()
{
    delete b_;
    b_ = nullptr;
}

// Imports one file holding the report's establishment with two bonds, a branch with one bond, and
// another organisation's establishment with one bond. The totals count all of them (3 and 4); only
// the first two establishments and their three bonds are stored, and only under this report, not
// under "outra" of the same year.
void TstImportacaoRais::importaEGravaValores()
{
    const int id = novaPrestacao(2021), outra = novaPrestacao(2021);
    const Variante v{LayoutRais::Recente, 2021};
    // Thirty-two characters, two past the 30-character column, so storage truncates it (checked
    // against left(30) below).
    const QString longo = QStringLiteral("MARIA APARECIDA DA CONCEIÇÃO D’ÁVILA SANTOS");   // longer than the column
    const QByteArray arquivo = juntar({
        cabecalho(v), estabelecimento(v),
        vinculo(v, {{"NomeEmpregado", longo}, {"SalContratual", "000250075"}}),
        vinculo(v, {{"NomeEmpregado", "ZÉ"}, {"DataNascimento", "00000000"}}),
        estabelecimento(v, {{"RazaoSocial", "FILIAL"}}, QStringLiteral("12345678000276")),
        vinculo(v, {{"NomeEmpregado", "DA FILIAL"}}, QStringLiteral("12345678000276")),
        estabelecimento(v, {}, kOutroCnpj), vinculo(v, {}, kOutroCnpj), totais(3, 4)});

    // Records every (done, total) pair the progress callback receives.
    QList<QPair<int, int>> passos;
    const ImportacaoRais r = ImportarDeclaracaoRais(b_->db(), id, arquivo, false,
                                                    [&](int feito, int total) { passos.append({feito, total}); });
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    // Progress runs once over reading and writing, never backwards, to its end.
    QVERIFY(!passos.isEmpty());
    // Each step must not go back, and all steps must share the first step's total.
    for (int i = 1; i < passos.size(); ++i)
        QVERIFY(passos[i].first >= passos[i - 1].first && passos[i].second == passos.first().second);
    QCOMPARE(passos.last().first, passos.last().second);
    QCOMPARE(r.mensagem, QStringLiteral("Operação realizada com sucesso!\n2 instituições recuperadas.\n3 vínculos recuperados."));
    QCOMPARE(contar("DadosRAIS1", id), 2);
    QCOMPARE(contar("DadosRAIS2", id), 3);
    QCOMPARE(contar("DadosRAIS1", outra), 0);

    // Bonds point at their own establishment of the same report.
    QCOMPARE(b_->contar(QStringLiteral("FROM DadosRAIS2 f JOIN DadosRAIS1 r ON r.IdRais = f.IdRAIS "
                                       "WHERE f.IdPrestacao = %1 AND r.IdPrestacao = %1 AND r.CNPJ = f.CNPJ").arg(id)),
             3);
    // The first establishment by IdRais is the main one, whose name comes from the fixture with
    // its accented letters intact.
    QCOMPARE(b_->valor(QStringLiteral("SELECT RazaoSocial FROM DadosRAIS1 WHERE IdPrestacao = %1 ORDER BY IdRais").arg(id)),
             QVariant(QStringLiteral("ASSOCIAÇÃO BENEFICENTE SÃO JOÃO")));
    QSqlQuery q(b_->db());
    QVERIFY(q.exec(QStringLiteral("SELECT NomeEmpregado, SalContratual, DataNascimento, SalDezembro, CPF, Sexo "
                                  "FROM DadosRAIS2 WHERE IdPrestacao = %1 ORDER BY IdFuncionario").arg(id)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), longo.left(30));
    // "000250075" carries two implied decimals, so it is stored as 2500.75.
    QCOMPARE(q.value(1).toDouble(), 2500.75);
    // Dates are stored as ISO text.
    QCOMPARE(q.value(2).toString(), QStringLiteral("1980-07-15"));
    QCOMPARE(q.value(3).toDouble(), 12000.12);
    QCOMPARE(q.value(4).toString(), QStringLiteral("11122233396"));
    QCOMPARE(q.value(5).toInt(), 2);
    QVERIFY(q.next());
    // The second bond's birth date "00000000" means no date and is stored as NULL.
    QVERIFY(q.value(2).isNull());
    // The eSocial answer is the user's: importing leaves it.
    QCOMPARE(b_->valor(QStringLiteral("SELECT TemEsocial FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id)),
             QVariant(QStringLiteral("S")));
}

// Four refused files for a 2021 report: totals that disagree at the end, an impossible date after
// good bonds, a cut-short last line, and a 2020 file.
void TstImportacaoRais::recusaNaoDeixaNada_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    const Variante v{LayoutRais::Recente, 2021};
    const QByteArray cab = cabecalho(v), est = estabelecimento(v), vin = vinculo(v);
    // Totals claim 3 bonds where the file has 2.
    QTest::newRow("contagem no fim") << juntar({cab, est, vin, vin, totais(1, 3)});
    QTest::newRow("data impossível depois de vínculos bons")
        << juntar({cab, est, vin, vin, vinculo(v, {{"DataNascimento", "31022000"}})});
    Linha truncada;
    truncada.porBytes(1, vin).cortar(150);
    QTest::newRow("última linha truncada") << juntar({cab, est, vin, truncada.bytes()});
    QTest::newRow("outro ano") << juntar({cabecalho(Variante{LayoutRais::Recente, 2020}),
                                          estabelecimento(Variante{LayoutRais::Recente, 2020})});
}

// Imports with replacing asked on an empty report. Even then, a refusal must write nothing to
// either table.
void TstImportacaoRais::recusaNaoDeixaNada()
{
    QFETCH(QByteArray, arquivo);
    const int id = novaPrestacao(2021);
    const ImportacaoRais r = ImportarDeclaracaoRais(b_->db(), id, arquivo, true);
    QVERIFY(!r.ok);
    QVERIFY(!r.mensagem.isEmpty());
    QCOMPARE(contar("DadosRAIS1", id), 0);
    QCOMPARE(contar("DadosRAIS2", id), 0);
}

// Walks one report through a first import of 3 bonds, a refusal without replacing, two
// replacements, and refused files with and without replacing. It ends with a report whose only row
// is a negative declaration.
void TstImportacaoRais::dadosExistentesSoSubstituidosQuandoPedido()
{
    const int id = novaPrestacao(2022);
    const Variante v{LayoutRais::Recente, 2022};
    QVERIFY(ImportarDeclaracaoRais(b_->db(), id, arquivoSimples(v, 3), false).ok);

    // Without asking to replace: refused, nothing changes.
    ImportacaoRais r = ImportarDeclaracaoRais(b_->db(), id, arquivoSimples(v, 5), false);
    QVERIFY(!r.ok);
    // jaTinhaDados separates "already has data" from a faulty file; the message reports the
    // existing counts (1 and 3).
    QVERIFY(r.jaTinhaDados);
    QCOMPARE(r.mensagem, QStringLiteral("Esta prestação de contas já tem dados da RAIS (1 instituição e 3 vínculos); "
                                        "nada foi importado."));
    QCOMPARE(contar("DadosRAIS2", id), 3);

    // Replacing: the file's rows only, nothing duplicated, however often.
    for (int i = 0; i < 2; ++i) {
        r = ImportarDeclaracaoRais(b_->db(), id, arquivoSimples(v, 5), true);
        QVERIFY2(r.ok, qPrintable(r.mensagem));
        QCOMPARE(contar("DadosRAIS1", id), 1);
        QCOMPARE(contar("DadosRAIS2", id), 5);
    }
    // A refused file while replacing keeps the previous data.
    r = ImportarDeclaracaoRais(b_->db(), id, juntar({cabecalho(v), estabelecimento(v), vinculo(v), totais(1, 9)}), true);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensagem, QString::fromUtf8(kMensagemRaisContagem2));
    QCOMPARE(contar("DadosRAIS2", id), 5);
    // Without asking to replace, what is wrong with the file is told first.
    r = ImportarDeclaracaoRais(b_->db(), id, juntar({cabecalho(v), estabelecimento(v), vinculo(v), totais(1, 9)}), false);
    QVERIFY(!r.jaTinhaDados);
    QCOMPARE(r.mensagem, QString::fromUtf8(kMensagemRaisContagem2));
    QCOMPARE(contar("DadosRAIS2", id), 5);

    // A negative declaration is data too.
    const int neg = novaPrestacao(2022);
    // A row with only CNPJ, Prefixo and TipoRais 7 still counts as existing data and blocks an
    // import that does not replace.
    b_->exec(QStringLiteral("INSERT INTO DadosRAIS1 (IdPrestacao, CNPJ, Prefixo, TipoRais) VALUES (%1, '12345678000195', "
                            "'99', 7)").arg(neg));
    QVERIFY(ImportarDeclaracaoRais(b_->db(), neg, arquivoSimples(v), false).jaTinhaDados);
    QVERIFY(ImportarDeclaracaoRais(b_->db(), neg, arquivoSimples(v), true).ok);
    // Replacing removes that row, so only the file's rows remain.
    QCOMPARE(b_->contar(QStringLiteral("FROM DadosRAIS1 WHERE IdPrestacao = %1 AND Prefixo = '99'").arg(neg)), 0);
}

// A DadosRAIS1 row with nothing but IdPrestacao is not data: ContarDadosRais reports empty, an
// import without replacing succeeds, and the blank row is gone afterwards rather than kept beside
// the file's establishment.
void TstImportacaoRais::linhaVaziaDaSecaoNaoContaComoDado()
{
    const int id = novaPrestacao(2021);
    b_->exec(QStringLiteral("INSERT INTO DadosRAIS1 (IdPrestacao) VALUES (%1)").arg(id));
    QVERIFY(ContarDadosRais(b_->db(), id).vazio());
    const ImportacaoRais r = ImportarDeclaracaoRais(b_->db(), id, arquivoSimples(Variante{LayoutRais::Recente, 2021}, 2), false);
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    QCOMPARE(contar("DadosRAIS1", id), 1);
    QCOMPARE(b_->contar(QStringLiteral("FROM DadosRAIS1 WHERE IdPrestacao = %1 AND CNPJ IS NULL").arg(id)), 0);
}

// A path that does not exist fails as FalhaRais::Arquivo with the opening message. An id with no
// report behind it (9999 in a fresh database) fails with "Prestação não encontrada.".
void TstImportacaoRais::arquivoEPrestacaoInexistentes()
{
    const int id = novaPrestacao(2021);
    QTemporaryDir d;
    ImportacaoRais r = ImportarArquivoRais(b_->db(), id, d.filePath(QStringLiteral("nao-existe.txt")), false);
    QVERIFY(!r.ok);
    QCOMPARE(r.leitura.falha, FalhaRais::Arquivo);
    QVERIFY(r.mensagem.startsWith(QStringLiteral("Não foi possível abrir o arquivo da RAIS")));
    r = ImportarDeclaracaoRais(b_->db(), 9999, arquivoSimples(Variante{LayoutRais::Recente, 2021}), false);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensagem, QStringLiteral("Prestação não encontrada."));
}

// The sample file is also written with no database open (tests, benchmarks):
// the occupation codes then come from the shipped reference file, silently,
// and the file is the same.
void TstImportacaoRais::exemploSemBancoIgualAoComBanco()
{
    // The same context and count are used for both samples, so the only difference is the open
    // database.
    const ContextoRais contexto{kCnpj, 2021};
    const DeclaracaoRaisEscrita comBanco = DeclaracaoRaisExemplo(contexto, 60);
    Dados().FecharBanco();
    // Any warning from here on fails the test, so the fallback to the reference file must be
    // silent.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const DeclaracaoRaisEscrita semBanco = DeclaracaoRaisExemplo(contexto, 60);
    QSet<QString> codigos;
    for (const auto &e : semBanco.estabelecimentos)
        for (const QVariantMap &v : e.vinculos)
            codigos.insert(v.value(QStringLiteral("CBO")).toString());
    // More than ten distinct occupation codes show the codes really came from the reference file;
    // the list of codes appears if the check fails.
    QVERIFY2(codigos.size() > 10, qPrintable(QStringList(codigos.begin(), codigos.end()).join(u' ')));
    // Byte-for-byte equality of the written files.
    QCOMPARE(EscreverDeclaracaoRais(semBanco), EscreverDeclaracaoRais(comBanco));
}

// One institution is "1 instituição recuperada.", not "1 instituições".
void TstImportacaoRais::mensagemDeSucessoNoSingular_data()
{
    // Zero takes the plural, as the third row shows.
    QTest::addColumn<int>("estabelecimentos");
    QTest::addColumn<int>("vinculos");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("um e um") << 1 << 1
                             << QStringLiteral("Operação realizada com sucesso!\n1 instituição recuperada.\n"
                                               "1 vínculo recuperado.");
    QTest::newRow("um e vários") << 1 << 12
                                 << QStringLiteral("Operação realizada com sucesso!\n1 instituição recuperada.\n"
                                                   "12 vínculos recuperados.");
    QTest::newRow("vários e nenhum") << 2 << 0
                                     << QStringLiteral("Operação realizada com sucesso!\n2 instituições recuperadas.\n"
                                                       "0 vínculos recuperados.");
}

void TstImportacaoRais::mensagemDeSucessoNoSingular()
{
    QFETCH(int, estabelecimentos);
    QFETCH(int, vinculos);
    QFETCH(QString, esperada);
    QCOMPARE(MensagemSucessoRais(estabelecimentos, vinculos), esperada);
}

QTEST_GUILESS_MAIN(TstImportacaoRais)
#include "tst_importacao_rais.moc"
