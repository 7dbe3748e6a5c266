// Working databases as earlier versions left them: opening one adds the
// declared tables, columns and indexes it lacks, in one transaction, and
// keeps every row. One written by a later version is refused and left
// exactly as it was.

#include "apoio/banco_teste.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/erros_banco.h"
#include "store/schema.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// A file that cannot be opened gives an empty array.
QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a database of storage version `versao` lacks by the declaration:
// tables, columns ("Tabela.Coluna") and indexes added after it.
void ausentesNaVersao(int versao, QStringList &tabelas, QStringList &colunas, QStringList &indices)
{
    // A table newer than the version is listed alone. Its columns vanish with it when it is
    // dropped, so they are not listed.
    for (const Tabela &t : Esquema::Tabelas()) {
        if (t.versao > versao) {
            tabelas << t.nome;
            continue;
        }
        for (const Coluna &c : t.colunas)
            if (c.versao > versao)
                colunas << t.nome + QLatin1Char('.') + c.nome;
    }
    // Indexes on tables that will be dropped are skipped, since dropping the table removes them.
    for (const Esquema::Indice &i : Esquema::Indices())
        if (i.versao > versao && !tabelas.contains(i.tabela))
            indices << i.nome;
}

QSet<QString> nomesNoBanco(QSqlDatabase db, const QString &tipo)
{
    QSet<QString> nomes;
    QSqlQuery q(db);
    // Names are uppercased so that the checks ignore case.
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = '%1'").arg(tipo));
    while (q.next())
        nomes.insert(q.value(0).toString().toUpper());
    return nomes;
}

QSet<QString> colunasNoBanco(QSqlDatabase db, const QString &tabela)
{
    QSet<QString> nomes;
    QSqlQuery q(db);
    // Column 1 of table_info holds the column name.
    q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(tabela));
    while (q.next())
        nomes.insert(q.value(1).toString().toUpper());
    return nomes;
}

} // namespace

class TstVersoesBanco : public QObject
{
    Q_OBJECT
private slots:
    void declaracao();
    void bancoAnteriorCompletado_data();
    void bancoAnteriorCompletado();
    void bancoPosteriorRecusado_data();
    void bancoPosteriorRecusado();
};

// The newest version among tables, columns and indexes must equal kVersaoArmazenamento. A column
// added after version 0 may not sit in a transferred table. A table added later may be neither
// transferred nor copied. Program tables may be neither of those nor part of a report.
void TstVersoesBanco::declaracao()
{
    // Nothing is declared past the current version, and what was added
    // later never carries an archive's data: archives stay as they were.
    int maior = 0;
    for (const Tabela &t : Esquema::Tabelas()) {
        maior = std::max(maior, t.versao);
        for (const Coluna &c : t.colunas) {
            maior = std::max(maior, c.versao);
            if (c.versao > 0)
                QVERIFY2(!t.transferida, qPrintable(t.nome + QLatin1Char('.') + c.nome));
        }
        if (t.versao > 0)
            QVERIFY2(!t.transferida && !t.naCopia, qPrintable(t.nome));
        if (t.tipo == TipoTabela::Programa)
            QVERIFY2(!t.transferida && !t.naCopia && !t.ehDaPrestacao(), qPrintable(t.nome));
    }
    for (const Esquema::Indice &i : Esquema::Indices())
        maior = std::max(maior, i.versao);
    QCOMPARE(maior, kVersaoArmazenamento);
    // The program's own records are declared beside the others.
    QCOMPARE(Esquema::Obter(u"Entregas").tipo, TipoTabela::Programa);
    QCOMPARE(Esquema::Obter(u"MapaContasEcd").tipo, TipoTabela::Programa);
    QCOMPARE(Esquema::Obter(u"Entregas").chave, QStringLiteral("IdEntrega"));
}

void TstVersoesBanco::bancoAnteriorCompletado_data()
{
    QTest::addColumn<int>("versao");
    QTest::addColumn<QStringList>("tabelas");
    QTest::addColumn<QStringList>("colunas");
    QTest::addColumn<QStringList>("indices");
    // One row for each earlier version, from 0 up to the one before the current, with what the
    // declaration says that version lacks.
    for (int v = 0; v < kVersaoArmazenamento; ++v) {
        QStringList tabelas, colunas, indices;
        ausentesNaVersao(v, tabelas, colunas, indices);
        QTest::addRow("versão %d como a declaração a descreve", v) << v << tabelas << colunas << indices;
    }
    // Earlier versions created the program's own tables when first used.
    QTest::newRow("versão 3 com as tabelas do programa criadas no uso") << 3 << QStringList() << QStringList()
                                                                        << QStringList();
    // MapaContasEcd is missing while Entregas is kept, along with the year column of profile items
    // and the two indexes listed.
    QTest::newRow("versão 1 sem o ano dos itens de perfil, com as entregas")
        << 1 << QStringList{"MapaContasEcd"} << QStringList{"GruposItens.Ano"}
        << QStringList{"ix_CBO_cbo", "ix_DadosRAIS2_rais_nome"};
    // What a new field or a new section of a later version would find.
    QTest::newRow("colunas de seções ausentes")
        << 3 << QStringList() << QStringList{"DadosCadastrais.SIGLA", "DadosMembros.Cargo", "DadosBalanco.ParecerOCI"}
        << QStringList();
    QTest::newRow("tabelas de seções ausentes")
        << 3 << QStringList{"DadosInstituidores", "OutrosImoveis", "Entregas"} << QStringList()
        << QStringList{"ix_CBO_cbo"};
    // The database claims to be current, so the upgrade is expected to leave OutrosImoveis
    // missing.
    QTest::newRow("versão atual com uma tabela ausente não é conferida de novo")
        << kVersaoArmazenamento << QStringList{"OutrosImoveis"} << QStringList() << QStringList();
}

void TstVersoesBanco::bancoAnteriorCompletado()
{
    QFETCH(int, versao);
    QFETCH(QStringList, tabelas);
    QFETCH(QStringList, colunas);
    QFETCH(QStringList, indices);
    BancoTeste b;
    VERIFICAR_BANCO(b);
    // Each listed column must be declared, so a wrong name fails here and not later in the ALTER.
    for (const QString &c : colunas)
        QVERIFY2(Esquema::Obter(c.section(u'.', 0, 0)).coluna(c.section(u'.', 1)), qPrintable(c));

    // Rows typed before: they are all there afterwards.
    QVERIFY(b.exec("INSERT INTO Prestacoes (IDPRESTACAO, ANO, SiglaUF) VALUES (7, 2022, 'RJ')"));
    QVERIFY(b.exec("INSERT INTO DadosCadastrais (IDPRESTACAO, NOMEENTIDADE, SIGLA) VALUES (7, 'Associação Sentinela', 'AS')"));
    QVERIFY(b.exec("INSERT INTO DadosMembros (IDPRESTACAO, Nome, Cargo) VALUES (7, 'Ana', 'Presidente')"));
    QVERIFY(b.exec("INSERT INTO OutrosImoveis (IDPRESTACAO) VALUES (7)"));
    QVERIFY(b.exec("INSERT INTO Grupos (IdGrupo, Descricao) VALUES ('P', 'Perfil')"));
    QVERIFY(b.exec("INSERT INTO GruposItens (IdGrupo, IdConta, Ano) VALUES ('P', '1.1', 2017)"));
    QVERIFY(b.exec("INSERT INTO Entregas (IdPrestacao, Codigo, DataHora, Arquivo, Retificadora, Confirmada) "
                   "VALUES (7, 'ABC123', '2023-04-30T10:00:00', '/nao/existe.dpc', 0, 1)"));
    // The count of plan rows is kept to check that none are lost by the upgrade.
    const int plano = b.contar("FROM PlanoDemonstrativos");
    QVERIFY(plano > 0);

    // The database as that version left it.
    for (const QString &i : indices)
        QVERIFY2(b.exec(QStringLiteral("DROP INDEX \"%1\"").arg(i)), qPrintable(i));
    for (const QString &c : colunas)
        QVERIFY2(b.exec(QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(c.section(u'.', 0, 0),
                                                                                  c.section(u'.', 1))),
                 qPrintable(c));
    for (const QString &t : tabelas)
        QVERIFY2(b.exec(QStringLiteral("DROP TABLE \"%1\"").arg(t)), qPrintable(t));
    QVERIFY(b.exec(QStringLiteral("PRAGMA user_version = %1").arg(versao)));

    // Closing and reopening through Dados runs the upgrade, which must raise user_version to the
    // current value.
    Dados().FecharBanco();
    QString erro;
    QVERIFY2(Dados().AbrirBanco(&erro), qPrintable(erro));
    QCOMPARE(b.valor("PRAGMA user_version").toInt(), kVersaoArmazenamento);

    const QSet<QString> existentes = nomesNoBanco(b.db(), QStringLiteral("table"));
    const QSet<QString> indicesNoBanco = nomesNoBanco(b.db(), QStringLiteral("index"));
    // For a database already at the current version, only the missing tables are checked: they
    // must still be missing.
    if (versao == kVersaoArmazenamento) {
        // Done once: a database that says it is current is not searched again.
        for (const QString &t : tabelas)
            QVERIFY2(!existentes.contains(t.toUpper()), qPrintable(t));
        return;
    }
    // Every declared table, column and index must now exist.
    for (const Tabela &t : Esquema::Tabelas()) {
        QVERIFY2(existentes.contains(t.nome.toUpper()), qPrintable(t.nome));
        const QSet<QString> nomes = colunasNoBanco(b.db(), t.nome);
        for (const Coluna &c : t.colunas)
            QVERIFY2(nomes.contains(c.nome.toUpper()), qPrintable(t.nome + QLatin1Char('.') + c.nome));
    }
    for (const Esquema::Indice &i : Esquema::Indices())
        QVERIFY2(indicesNoBanco.contains(i.nome.toUpper()), qPrintable(i.nome));

    // The rows kept; a column added is empty in them.
    QCOMPARE(b.contar("FROM PlanoDemonstrativos"), plano);
    QCOMPARE(b.valor("SELECT NOMEENTIDADE FROM DadosCadastrais WHERE IDPRESTACAO = 7").toString(),
             QStringLiteral("Associação Sentinela"));
    // SIGLA is null only when the column was dropped and added back. Otherwise it still holds
    // 'AS'.
    QCOMPARE(b.valor("SELECT SIGLA IS NULL FROM DadosCadastrais WHERE IDPRESTACAO = 7").toBool(),
             colunas.contains(QStringLiteral("DadosCadastrais.SIGLA")));
    QCOMPARE(b.valor("SELECT Nome FROM DadosMembros WHERE IDPRESTACAO = 7").toString(), QStringLiteral("Ana"));
    QCOMPARE(b.valor("SELECT IdConta FROM GruposItens WHERE IdGrupo = 'P'").toString(), QStringLiteral("1.1"));
    QCOMPARE(b.valor("SELECT Ano IS NULL FROM GruposItens WHERE IdGrupo = 'P'").toBool(),
             colunas.contains(QStringLiteral("GruposItens.Ano")));
    // A table that was dropped loses its row and is recreated empty.
    QCOMPARE(b.contar("FROM Entregas WHERE Codigo = 'ABC123'"), tabelas.contains(QStringLiteral("Entregas")) ? 0 : 1);
    QCOMPARE(b.contar("FROM OutrosImoveis"), tabelas.contains(QStringLiteral("OutrosImoveis")) ? 0 : 1);

    // The tables created work: a delivery is recorded and a profile item
    // keeps its plan year.
    QVERIFY(b.exec("INSERT INTO GruposItens (IdGrupo, IdConta, Ano) VALUES ('P', '1.2', 2018)"));
    QCOMPARE(b.contar("FROM GruposItens WHERE Ano = 2018"), 1);
    QVERIFY(b.exec("INSERT INTO Entregas (IdPrestacao, Codigo) VALUES (7, 'XYZ789')"));
    QVERIFY(b.exec("INSERT INTO MapaContasEcd (CNPJ, AnoPlano, ContaEcd, IdConta) VALUES ('1', 2020, 'A', '1')"));
    // A second mapping with the same CNPJ, plan year and ECD account is rejected, so the recreated
    // table keeps that uniqueness.
    QVERIFY(!b.exec("INSERT INTO MapaContasEcd (CNPJ, AnoPlano, ContaEcd, IdConta) VALUES ('1', 2020, 'A', '2')"));

    // Opened again: nothing more to do.
    Dados().FecharBanco();
    // A second open finds nothing to change and keeps the new delivery.
    QVERIFY2(Dados().AbrirBanco(&erro), qPrintable(erro));
    QCOMPARE(b.contar("FROM Entregas WHERE Codigo = 'XYZ789'"), 1);
}

void TstVersoesBanco::bancoPosteriorRecusado_data()
{
    QTest::addColumn<int>("versao");
    QTest::addColumn<bool>("antecipada");
    // Each future version is tried both with and without the early open first.
    for (const bool antecipada : {false, true}) {
        QTest::addRow("versão seguinte%s", antecipada ? " (antecipada)" : "") << kVersaoArmazenamento + 1 << antecipada;
        QTest::addRow("versão muito posterior%s", antecipada ? " (antecipada)" : "") << 1000 << antecipada;
    }
}

void TstVersoesBanco::bancoPosteriorRecusado()
{
    QFETCH(int, versao);
    QFETCH(bool, antecipada);
    BancoTeste b;
    VERIFICAR_BANCO(b);
    // Marks the file as written by a later version before it is closed.
    QVERIFY(b.exec(QStringLiteral("PRAGMA user_version = %1").arg(versao)));
    const QString arquivo = ArquivoBancoTrabalho(Programa().PastaDados);
    Dados().FecharBanco();
    // With no -wal file, the bytes read are the whole database.
    QVERIFY(!QFile::exists(arquivo + QStringLiteral("-wal")));
    const QByteArray antes = ler(arquivo);

    QString erro;
    if (antecipada)
        Dados().AbrirBancoAntecipado(Programa().PastaDados);
    QVERIFY(!Dados().AbrirBanco(&erro));
    QVERIFY(!Dados().Aberto());
    QVERIFY2(erro.contains(QStringLiteral("foi gravado por uma versão mais nova do Zelpa e não foi aberto")),
             qPrintable(erro));
    QVERIFY2(erro.contains(QStringLiteral("Instale a versão mais nova")), qPrintable(erro));
    // Never written into: the file as it was, no log beside it.
    QCOMPARE(ler(arquivo), antes);
    QVERIFY(!QFile::exists(arquivo + QStringLiteral("-wal")) || ler(arquivo + QStringLiteral("-wal")).isEmpty());

    // Refused by the check that runs while nothing can be written.
    QVERIFY(!AbrirConexaoConferida(arquivo, QStringLiteral("tst_versao"), [&](QString *e) {
        return ConferirBancoAberto(QStringLiteral("tst_versao"), arquivo, e, false);
    }, &erro));
    QVERIFY2(erro.contains(QStringLiteral("versão mais nova")), qPrintable(erro));
    QCOMPARE(ler(arquivo), antes);

    // Nor by the storage step, should it be reached another way.
    QVERIFY2(AbrirConexao(arquivo, QStringLiteral("tst_versao"), false, &erro), qPrintable(erro));
    QVERIFY(!AjustarArmazenamento(QSqlDatabase::database(QStringLiteral("tst_versao")), &erro));
    QVERIFY2(erro.contains(QStringLiteral("versão mais nova")), qPrintable(erro));
    QCOMPARE(VersaoArmazenamento(QSqlDatabase::database(QStringLiteral("tst_versao"))), versao);
    // Closes the extra named connection opened above.
    FecharConexao(QStringLiteral("tst_versao"));
}

QTEST_GUILESS_MAIN(TstVersoesBanco)
#include "tst_versoes_banco.moc"
