// The table catalogue and the database built from it.

#include "apoio/banco_teste.h"
#include "store/banco.h"
#include "store/schema.h"

#include <QSet>
#include <QSqlRecord>

// Each slot checks the table catalogue from Esquema, either against itself or against a fresh
// database built by BancoTeste. The slots that need a database open their own, so no slot depends
// on another's rows.
class TstEsquema : public QObject
{
    Q_OBJECT
private slots:
    void tabelasDaPrestacao();
    void colunas_data();
    void colunas();
    void ordensDeCopiaEExclusao();
    void bancoTemTodasAsColunas();
    void planoUnicoPorAnoEConta();
    void nomesSemDistincaoDeCaixa();
};

// Walks every catalogue table. Column names must be unique when upper-cased. Report tables must
// also have an IdPrestacao column and an auto-increment first column that is their key.
void TstEsquema::tabelasDaPrestacao()
{
    QStringList daPrestacao;
    for (const Tabela &t : Esquema::Tabelas()) {
        QSet<QString> nomes;
        for (const Coluna &c : t.colunas) {
            // Comparing upper-cased names makes "Ano" and "ANO" in one table collide. The database
            // checks below look columns up in lower case, where such a pair could not be told
            // apart. The failure message names the table and column.
            QVERIFY2(!nomes.contains(c.nome.toUpper()), qPrintable(t.nome + "." + c.nome));
            nomes.insert(c.nome.toUpper());
        }
        // Tables outside the report only face the duplicate-name check above.
        if (!t.ehDaPrestacao())
            continue;
        daPrestacao << t.nome;
        // indice gives a negative position when the column is absent, so this fails for a report
        // table lacking IdPrestacao.
        QVERIFY2(t.indice(u"IdPrestacao") >= 0, qPrintable(t.nome));
        QCOMPARE(t.chave, t.colunas.first().nome);
        QCOMPARE(t.colunas.first().tipo, TipoColuna::AutoInc);
    }
    // Deletion in ordensDeCopiaEExclusao also expects 34 tables. Adding a report table means
    // changing both counts.
    QCOMPARE(daPrestacao.size(), 34);
    // Every report table goes with its report; only the legacy endowment and
    // activities tables are not carried by transfers.
    for (const QString &n : daPrestacao) {
        const Tabela &t = Esquema::Obter(n);
        const bool dotacao = n == QLatin1String("OUTRASDOTACAO");
        QVERIFY2(t.excluidaComPrestacao, qPrintable(n));
        // Traced per table: OUTRASDOTACAO is copied but not transferred, and DadosAtividades is
        // neither. Prestacoes and DadosRAIS1 are copied without their primary key, while every
        // other copied table keeps it.
        QCOMPARE(t.transferida, !dotacao && n != QLatin1String("DadosAtividades"));
        QCOMPARE(t.naCopia, n != QLatin1String("DadosAtividades"));
        QCOMPARE(t.chavePrimariaNaCopia,
                 t.naCopia && n != QLatin1String("Prestacoes") && n != QLatin1String("DadosRAIS1"));
    }
}

// Column counts and the first and last column names for a sample of tables. Names are compared
// case-sensitively, so the catalogue's exact spelling, such as IDPRESTACAO beside idBalanco, is
// held fixed.
void TstEsquema::colunas_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<int>("quantas");
    QTest::addColumn<QString>("primeira");
    QTest::addColumn<QString>("ultima");
    QTest::newRow("Prestacoes") << "Prestacoes" << 25 << "IDPRESTACAO" << "PRESTACAOREFERENCIA";
    QTest::newRow("DadosCadastrais") << "DadosCadastrais" << 169 << "IDCADASTRO" << "TemEsocial";
    QTest::newRow("DadosOutros") << "DadosOutros" << 143 << "IDOUTRO" << "ArquivosOBS";
    QTest::newRow("DadosOutros2") << "DadosOutros2" << 31 << "IDOUTRO" << "CondutaForn";
    QTest::newRow("DadosBalanco") << "DadosBalanco" << 41 << "idBalanco" << "LivroEncerraPDF";
    QTest::newRow("DadosRAIS2") << "DadosRAIS2" << 53 << "IdFuncionario" << "DiasAfasta";
    QTest::newRow("FinanciamentoConvenio") << "FinanciamentoConvenio" << 13 << "IDFINANCIAMENTO" << "INTERVENIENTES";
    QTest::newRow("FINANCIAMENTOACORCOLAB") << "FINANCIAMENTOACORCOLAB" << 12 << "IDFINANCIAMENTO" << "CONTRAPARTIDA";
    QTest::newRow("OutrasAcoesJudiciais2") << "OutrasAcoesJudiciais2" << 10 << "IDACAO" << "DATA_AUTUACAO";
    QTest::newRow("UF") << "UF" << 12 << "IDUF" << "ANO_BASE";
    QTest::newRow("Cnae") << "Cnae" << 3 << "CoCnae" << "Exercicio";
}

void TstEsquema::colunas()
{
    QFETCH(QString, tabela);
    QFETCH(int, quantas);
    QFETCH(QString, primeira);
    QFETCH(QString, ultima);
    // Procurar yields null for an unknown name, and QVERIFY ends the row before the pointer is
    // used.
    const Tabela *t = Esquema::Procurar(tabela);
    QVERIFY(t);
    QCOMPARE(t->colunas.size(), quantas);
    QCOMPARE(t->colunas.first().nome, primeira);
    QCOMPARE(t->colunas.last().nome, ultima);
}

void TstEsquema::ordensDeCopiaEExclusao()
{
    // Every table named by the orders exists; deletion reaches exactly the
    // tables deleted with a report, catalogue row last.
    QSet<QString> excluidas;
    // Each name in the deletion order must resolve and be flagged excluidaComPrestacao. Collecting
    // names in a set catches repeats: 34 names must give 34 distinct tables.
    for (const QString &n : Esquema::OrdemExclusao()) {
        const Tabela *t = Esquema::Procurar(n);
        QVERIFY2(t && t->excluidaComPrestacao, qPrintable(n));
        excluidas.insert(t->nome);
    }
    QCOMPARE(Esquema::OrdemExclusao().size(), 34);
    QCOMPARE(excluidas.size(), 34);
    QCOMPARE(Esquema::OrdemExclusao().last(), QStringLiteral("Prestacoes"));

    QSet<QString> copiadas;
    for (const QString &n : Esquema::OrdemCopia()) {
        const Tabela *t = Esquema::Procurar(n);
        QVERIFY2(t && t->transferida, qPrintable(n));
        copiadas.insert(t->nome);
    }
    // Every transferred table must appear in the copy order, except Prestacoes and DadosRAIS2. The
    // check only excuses those two; it does not forbid them.
    for (const Tabela &t : Esquema::Tabelas())
        if (t.transferida && t.nome != QLatin1String("Prestacoes") && t.nome != QLatin1String("DadosRAIS2"))
            QVERIFY2(copiadas.contains(t.nome), qPrintable(t.nome));
}

void TstEsquema::bancoTemTodasAsColunas()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    for (const Tabela &t : Esquema::Tabelas()) {
        // Tables are opened by lower-cased name. The column count must match exactly, so a column
        // present only in the database fails just as a missing one does.
        const QSqlRecord r = b.db().record(t.nome.toLower());
        QVERIFY2(!r.isEmpty(), qPrintable(t.nome));
        QCOMPARE(r.count(), t.colunas.size());
        for (const Coluna &c : t.colunas)
            QVERIFY2(r.indexOf(c.nome.toLower()) >= 0, qPrintable(t.nome + "." + c.nome));
    }
}

void TstEsquema::planoUnicoPorAnoEConta()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    // The repair of account 08.061 runs on every start and never duplicates it.
    Dados().ArrumaContas();
    Dados().ArrumaContas();
    // Only year 2015 of that account is counted.
    QCOMPARE(b.contar("FROM PlanoDemonstrativos WHERE IdConta = '08.061' AND Ano = 2015"), 1);
    // Repeating the same IdConta and Ano must fail while another year succeeds. This shows the
    // uniqueness rule covers the pair, not IdConta alone.
    QVERIFY(b.exec("INSERT INTO PlanoDemonstrativos (IdConta, Ano) VALUES ('99.999', 2015)"));
    QVERIFY(!b.exec("INSERT INTO PlanoDemonstrativos (IdConta, Ano) VALUES ('99.999', 2015)"));
    QVERIFY(b.exec("INSERT INTO PlanoDemonstrativos (IdConta, Ano) VALUES ('99.999', 2016)"));
}

void TstEsquema::nomesSemDistincaoDeCaixa()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    // Procurar, Obter and coluna all match names regardless of case.
    QVERIFY(Esquema::Procurar(u"financiamentocolaboracao"));
    QVERIFY(Esquema::Obter(u"dadoscadastrais").coluna(u"nomeentidade"));
    // On the SQL side, a lower-case insert and an upper-case select must reach the same table and
    // column.
    QVERIFY(b.exec("INSERT INTO prestacoes (ano) VALUES (2020)"));
    QCOMPARE(b.valor("SELECT ANO FROM PRESTACOES").toInt(), 2020);
}

QTEST_GUILESS_MAIN(TstEsquema)
#include "tst_esquema.moc"
