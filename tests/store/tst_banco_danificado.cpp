// The working database as the user may find it: emptied, cut short, replaced
// by another file, another program's database, read-only. Each is told by
// its own reason, and the file is left exactly as it was.

#include "apoio/banco_teste.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool gravar(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A working database built once, closed (so the file is whole), as bytes.
QByteArray bancoValido()
{
    static QByteArray bytes;
    if (bytes.isEmpty()) {
        BancoTeste b;
        if (!b.ok)
            return {};
        const QString arquivo = ArquivoBancoTrabalho(Programa().PastaDados);
        Dados().FecharBanco();
        bytes = ler(arquivo);
    }
    return bytes;
}

// The working database with an interior page of the tables' tree
// overwritten with garbage.
QByteArray bancoComPaginaEstragada()
{
    QByteArray b = bancoValido();
    if (b.size() > 4096 * 4)
        std::memset(b.data() + 4096 * 3, 0x5A, 4096);
    return b;
}

// Closes the open working database and puts `conteudo` in its place;
// returns the file's path (empty when it could not be written).
QString substituirBanco(const QByteArray &conteudo)
{
    const QString arquivo = ArquivoBancoTrabalho(Programa().PastaDados);
    Dados().FecharBanco();
    QFile::remove(arquivo + QStringLiteral("-wal"));
    QFile::remove(arquivo + QStringLiteral("-shm"));
    return gravar(arquivo, conteudo) ? arquivo : QString();
}

QByteArray outroBancoSqlite(const QString &pasta)
{
    const QString arquivo = pasta + QStringLiteral("/outro.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
        db.setDatabaseName(arquivo);
        db.open();
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Clientes (id INTEGER, nome TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    return ler(arquivo);
}

} // namespace

class TstBancoDanificado : public QObject
{
    Q_OBJECT
private slots:
    void arquivoDanificado_data();
    void arquivoDanificado();
    void paginaDanificadaConferidaDepois();
    void fechamentoLimpo();
    void aberturaAntecipada();
    void outroProgramaComRegistroPendente();
    void versaoDiferenteContinuaSendoVersao();
    void gravacaoSomenteLeitura();
    void permissoes_data();
    void permissoes();
};

void TstBancoDanificado::arquivoDanificado_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<bool>("antecipada");
    const QByteArray valido = bancoValido();
    QVERIFY(valido.size() > 100000);
    QByteArray lixo(8192, '\0');
    for (int i = 0; i < lixo.size(); ++i)
        lixo[i] = char((i * 7919) % 251);
    QTemporaryDir d;
    const QList<std::pair<const char *, std::pair<QByteArray, const char *>>> casos = {
        {"vazio", {QByteArray(), "está vazio (0 bytes)"}},
        {"cabeçalho cortado", {valido.left(60), "está truncado"}},
        {"cortado no meio", {valido.left(valido.size() / 2), "está truncado"}},
        {"outro tipo de arquivo", {lixo, "não é um banco de dados do Zelpa"}},
        {"texto", {QByteArray("DatabasePath=.\\\r\n"), "não é um banco de dados do Zelpa"}},
        {"banco de outro programa", {outroBancoSqlite(d.path()), "mas não do Zelpa"}},
        {"página danificada", {bancoComPaginaEstragada(), "está danificado"}},
    };
    // Also opened ahead, on another thread, as the start-up does: the same
    // reason comes out of AbrirBanco.
    for (const bool antecipada : {false, true})
        for (const auto &[nome, caso] : casos)
            QTest::newRow(qPrintable(QString::fromUtf8(nome) + (antecipada ? QStringLiteral(" (antecipada)") : QString())))
                << caso.first << QString::fromUtf8(caso.second) << antecipada;
}

void TstBancoDanificado::arquivoDanificado()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, motivo);
    QFETCH(bool, antecipada);
    BancoTeste b;
    VERIFICAR_BANCO(b);
    const QString arquivo = substituirBanco(conteudo);
    QVERIFY(!arquivo.isEmpty());

    QString erro;
    if (antecipada)
        Dados().AbrirBancoAntecipado(Programa().PastaDados);
    QVERIFY(!Dados().AbrirBanco(&erro));
    QVERIFY2(erro.contains(motivo), qPrintable(erro));
    QVERIFY2(!erro.contains(QStringLiteral("versão")), qPrintable(erro));
    QVERIFY2(erro.contains(QStringLiteral("cópia de segurança")), qPrintable(erro));
    // Nothing was written into the refused file.
    QCOMPARE(ler(arquivo), conteudo);
    QVERIFY(!Dados().Aberto());
}

// The opening started ahead on another thread is taken over by AbrirBanco:
// the connection works on this thread, and the texts are those of the state
// chosen by then. Started on a folder that turns out not to be the data
// folder, the right file is opened instead.
void TstBancoDanificado::aberturaAntecipada()
{
    const QByteArray valido = bancoValido();   // before this test's own database
    BancoTeste b;
    VERIFICAR_BANCO(b);
    const QString arquivo = ArquivoBancoTrabalho(Programa().PastaDados);
    QTemporaryDir outra;
    const QString outroArquivo = ArquivoBancoTrabalho(outra.path());
    QVERIFY(QDir().mkpath(QFileInfo(outroArquivo).path()));
    QVERIFY(gravar(outroArquivo, valido));
    const QString estado = Programa().SiglaEstado;
    // Folder opened ahead, state configured then and state chosen after.
    const QList<std::tuple<QString, QString, QString>> casos = {
        {Programa().PastaDados, QStringLiteral("RJ"), QStringLiteral("RJ")},
        {outra.path(), QStringLiteral("RJ"), QStringLiteral("RJ")},
        {Programa().PastaDados, QStringLiteral("RJ"), QStringLiteral("SP")},
        {Programa().PastaDados, QString(), QStringLiteral("MG")},
    };
    for (const auto &[pasta, antes, depois] : casos) {
        Dados().FecharBanco();
        Dados().NomeMP.clear();
        Programa().SiglaEstado = antes;
        Dados().AbrirBancoAntecipado(pasta);
        Programa().SiglaEstado = depois;
        QString erro;
        QVERIFY2(Dados().AbrirBanco(&erro), qPrintable(erro));
        QCOMPARE(Dados().db().databaseName(), arquivo);
        QSqlQuery q(Dados().db());
        QVERIFY(q.exec(QStringLiteral("SELECT NOMEMP FROM UF WHERE Sigla = '%1'").arg(depois)) && q.next());
        QCOMPARE(Dados().NomeMP, q.value(0).toString());
        QVERIFY(!Dados().NomeMP.isEmpty());
        QVERIFY2(q.exec(QStringLiteral("CREATE TABLE Antecipada (x INTEGER)")), qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("DROP TABLE Antecipada")), qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next());
        QVERIFY(q.value(0).toInt() > 10);
    }
    Programa().SiglaEstado = estado;
}

// With the page check left for after the main window is shown, a damaged
// page is still told before anything is written.
void TstBancoDanificado::paginaDanificadaConferidaDepois()
{
    const QByteArray conteudo = bancoComPaginaEstragada();   // before this test's own database
    BancoTeste b;
    VERIFICAR_BANCO(b);
    const QString arquivo = substituirBanco(conteudo);
    QVERIFY(!arquivo.isEmpty());

    Dados().AdiarConferenciaPaginas(true);
    QString erro;
    const bool aberto = Dados().AbrirBanco(&erro);
    Dados().AdiarConferenciaPaginas(false);
    if (aberto) {   // the opening did not touch the page: the later check finds it
        QVERIFY(!Dados().ConferirPaginas(&erro));
        Dados().FecharBanco();
    }
    QVERIFY2(erro.contains(QStringLiteral("está danificado")), qPrintable(erro));
    QCOMPARE(ler(arquivo), conteudo);
}

// A clean close marks the file, and the next opening of that very file may
// leave the page check out. A session that ended without closing, or a file
// changed after the close (a page damaged from outside), leaves it on; the
// mark serves one opening only.
void TstBancoDanificado::fechamentoLimpo()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    const QString arquivo = ArquivoBancoTrabalho(Programa().PastaDados);
    const QString marca = arquivo + QStringLiteral("-fechado");
    QString erro;
    for (const bool antecipada : {false, true}) {
        QVERIFY2(Dados().Aberto() || Dados().AbrirBanco(&erro), qPrintable(erro));
        Dados().FecharBancoLimpo();
        QVERIFY(QFile::exists(marca));
        if (antecipada)
            Dados().AbrirBancoAntecipado(Programa().PastaDados);
        QVERIFY2(Dados().AbrirBanco(&erro), qPrintable(erro));
        QVERIFY(Dados().FechadoLimpo());
        QVERIFY(!QFile::exists(marca));
        // Ended without closing: the next opening checks.
        Dados().FecharBanco();
        QVERIFY2(Dados().AbrirBanco(&erro), qPrintable(erro));
        QVERIFY(!Dados().FechadoLimpo());
    }

    // Closed cleanly, then a page damaged by another program (file times
    // move with the file system's clock, a few milliseconds): found whether
    // the check is left for later (the window program) or made on opening
    // (the command line, which skips it only for a cleanly closed file).
    const QByteArray inteiro = ler(arquivo);
    for (const bool adiar : {true, false}) {
        QVERIFY2(Dados().Aberto() || Dados().AbrirBanco(&erro), qPrintable(erro));
        Dados().FecharBancoLimpo();
        QVERIFY(QFile::exists(marca));
        QTest::qSleep(30);
        QByteArray bytes = ler(arquivo);
        QVERIFY(bytes.size() > 4096 * 4);
        std::memset(bytes.data() + 4096 * 3, 0x5A, 4096);
        QVERIFY(gravar(arquivo, bytes));
        erro.clear();
        Dados().AdiarConferenciaPaginas(adiar);
        const bool aberto = Dados().AbrirBanco(&erro);
        Dados().AdiarConferenciaPaginas(false);
        if (aberto) {
            QVERIFY(adiar);
            QVERIFY(!Dados().FechadoLimpo());
            QVERIFY(!Dados().ConferirPaginas(&erro));
            Dados().FecharBanco();
        }
        QVERIFY2(erro.contains(QStringLiteral("está danificado")), qPrintable(erro));
        QVERIFY(gravar(arquivo, inteiro));
    }
}

// Another program's database with changes still in its write-ahead log:
// refused, and neither the file nor the log is folded or changed by the
// connection that looked at it.
void TstBancoDanificado::outroProgramaComRegistroPendente()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QTemporaryDir d;
    const QString outro = d.filePath(QStringLiteral("outro.db"));
    QByteArray banco, registro;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
        db.setDatabaseName(outro);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE Clientes (id INTEGER, nome TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Clientes VALUES (1, 'Ana')")));
        banco = ler(outro);
        registro = ler(outro + QStringLiteral("-wal"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    QVERIFY(!registro.isEmpty());

    const QString arquivo = substituirBanco(banco);
    QVERIFY(!arquivo.isEmpty());
    QVERIFY(gravar(arquivo + QStringLiteral("-wal"), registro));
    QString erro;
    QVERIFY(!Dados().AbrirBanco(&erro));
    QVERIFY2(erro.contains(QStringLiteral("mas não do Zelpa")), qPrintable(erro));
    QCOMPARE(ler(arquivo), banco);
    QCOMPARE(ler(arquivo + QStringLiteral("-wal")), registro);
    QVERIFY(!Dados().Aberto());
}

void TstBancoDanificado::versaoDiferenteContinuaSendoVersao()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QVERIFY(b.exec(QStringLiteral("UPDATE Tabela SET DATAFIN = '1999-12-31'")));
    Dados().FecharBanco();
    QString erro;
    QVERIFY2(Dados().AbrirBanco(&erro), qPrintable(erro));
    QVERIFY(!Dados().VersaoCorreta());
}

void TstBancoDanificado::gravacaoSomenteLeitura()
{
    // A connection that cannot write: the failure is told in Portuguese,
    // without the driver's English text or the statement.
    BancoTeste b;
    VERIFICAR_BANCO(b);
    const QString arquivo = ArquivoBancoTrabalho(Programa().PastaDados);
    QVERIFY(AbrirConexao(arquivo, QStringLiteral("leitura"), true, nullptr));
    QString erro;
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("leitura"));
    QVERIFY(!InserirLinha(db, Esquema::Obter(u"Prestacoes"), {{QStringLiteral("Ano"), 2020}}, nullptr, &erro));
    QVERIFY2(erro.startsWith(QStringLiteral("O banco de dados está somente para leitura")), qPrintable(erro));
    QVERIFY2(!erro.contains(QStringLiteral("readonly")) && !erro.contains(QStringLiteral("INSERT")), qPrintable(erro));
    erro.clear();
    QVERIFY(!EmTransacao(db, [&](QString *e) {
        return Executar(db, QStringLiteral("DELETE FROM Prestacoes"), {}, e);
    }, &erro));
    QVERIFY2(erro.contains(QStringLiteral("somente para leitura")), qPrintable(erro));
    db = {};
    FecharConexao(QStringLiteral("leitura"));
}

void TstBancoDanificado::permissoes_data()
{
    QTest::addColumn<bool>("pasta");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("arquivo somente leitura") << false << "O banco de dados";
    QTest::newRow("pasta Dados somente leitura") << true << "A pasta de dados";
}

void TstBancoDanificado::permissoes()
{
    QFETCH(bool, pasta);
    QFETCH(QString, motivo);
    if (geteuid() == 0)
        QSKIP("o administrador grava mesmo sem permissão");
    BancoTeste b;
    VERIFICAR_BANCO(b);
    const QString arquivo = ArquivoBancoTrabalho(Programa().PastaDados);
    Dados().FecharBanco();
    const QString alvo = pasta ? QFileInfo(arquivo).absolutePath() : arquivo;
    const auto antes = QFile::permissions(alvo);
    QFile::setPermissions(alvo, pasta ? (QFile::ReadOwner | QFile::ExeOwner) : QFile::ReadOwner);
    const QByteArray bytes = ler(arquivo);
    QString erro;
    const bool abriu = Dados().AbrirBanco(&erro);
    QFile::setPermissions(alvo, antes);
    QVERIFY(!abriu);
    QVERIFY2(erro.startsWith(motivo) && erro.contains(QStringLiteral("somente para leitura")), qPrintable(erro));
    QCOMPARE(ler(arquivo), bytes);
}

QTEST_GUILESS_MAIN(TstBancoDanificado)
#include "tst_banco_danificado.moc"
