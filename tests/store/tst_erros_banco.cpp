// Faults of the database provoked for real (a full small disk, a write lock
// held by another connection, a damaged page, a read-only disk), each told in
// Portuguese with what to do, never in the library's words alone.

#include "store/banco.h"
#include "store/configuracao.h"
#include "store/erros_banco.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>

namespace {

// Mounts a tmpfs of the given options over a temporary directory. This needs the privilege to
// mount, and ok stays false without it, so the tests skip.
struct Montagem {
    QTemporaryDir pasta;
    bool ok = false;
    explicit Montagem(const char *dados)
    {
        ok = pasta.isValid() && ::mount("tmpfs", QFile::encodeName(pasta.path()).constData(), "tmpfs", 0, dados) == 0;
    }
    // Remounts the same tmpfs read-only while files on it stay in place.
    bool SomenteLeitura()
    {
        return ::mount("tmpfs", QFile::encodeName(pasta.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }
    // The destructor body runs before the QTemporaryDir member is destroyed, so the mount is
    // detached before the directory is removed. A lazy detach succeeds even with files still open.
    ~Montagem()
    {
        if (ok)
            ::umount2(QFile::encodeName(pasta.path()).constData(), MNT_DETACH);
    }
};

// Connection name shared by every slot. cleanup closes it after each one.
const QString kConexao = QStringLiteral("tst_erros");

// Inserts the rows inside one EmTransacao. The first failing insert ends the transaction with
// false and leaves its message in erro.
bool Encher(QSqlDatabase db, int linhas, QString *erro)
{
    return EmTransacao(db, [&](QString *e) {
        for (int i = 0; i < linhas; ++i)
            if (!Executar(db, QStringLiteral("INSERT INTO t (v) VALUES (randomblob(4000))"), {}, e))
                return false;
        return true;
    }, erro);
}

} // namespace

class TstErrosBanco : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { FecharConexao(kConexao); }
    void discoCheio();
    void bancoOcupado();
    void danificado();
    void somenteLeitura();
    void comandoRecusado();
};

void TstErrosBanco::discoCheio()
{
    Montagem disco("size=512k");
    if (!disco.ok)
        QSKIP("sem permissão para montar um disco pequeno (rode como root)");
    // The data folder is pointed at the mount, because the expected message names that folder.
    Programa().PastaDados = disco.pasta.path();
    QString erro;
    QVERIFY2(AbrirConexao(disco.pasta.filePath(QStringLiteral("Zelpa.db")), kConexao, false, &erro), qPrintable(erro));
    QSqlDatabase db = QSqlDatabase::database(kConexao);
    QVERIFY(Executar(db, QStringLiteral("CREATE TABLE t (v BLOB)")));
    // 400 rows of 4000 bytes need about 1.6 MB, more than the 512 KiB disk holds.
    QVERIFY(!Encher(db, 400, &erro));
    QVERIFY2(erro.startsWith(QStringLiteral("O disco %1 está cheio: nada foi gravado. Libere espaço")
                                 .arg(disco.pasta.path())),
             qPrintable(erro));
    // The table must still be readable after the failed transaction.
    QCOMPARE(QSqlQuery(QStringLiteral("SELECT count(*) FROM t"), db).exec(), true);
    Programa().PastaDados.clear();
}

void TstErrosBanco::bancoOcupado()
{
    QTemporaryDir d;
    const QString arquivo = d.filePath(QStringLiteral("Zelpa.db"));
    QString erro;
    QVERIFY(AbrirConexao(arquivo, kConexao, false, &erro));
    QSqlDatabase db = QSqlDatabase::database(kConexao);
    QVERIFY(Executar(db, QStringLiteral("CREATE TABLE t (v BLOB)")));
    QVERIFY(AbrirConexao(arquivo, QStringLiteral("outro"), false, &erro));
    QSqlQuery outro(QSqlDatabase::database(QStringLiteral("outro")));
    // The second connection holds the write lock, so the first one has to wait on it.
    QVERIFY(outro.exec(QStringLiteral("BEGIN IMMEDIATE")));
    // With this limit, the timing check below expects at least 550 ms of waiting. The default is
    // restored to 5000 right after the attempt.
    DefinirLimiteEsperaBanco(600);
    int avisos = 0;
    // Counts the waiting notices, which must fire at least once before giving up.
    DefinirAvisoEsperaBanco([&avisos](int) { ++avisos; });
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(!Encher(db, 1, &erro));
    const qint64 esperou = relogio.elapsed();
    DefinirAvisoEsperaBanco({});
    DefinirLimiteEsperaBanco(5000);
    QVERIFY(outro.exec(QStringLiteral("ROLLBACK")));
    // The query is released before its connection is closed.
    outro = QSqlQuery();
    FecharConexao(QStringLiteral("outro"));
    QVERIFY(esperou >= 550);
    QVERIFY(avisos > 0);
    QVERIFY2(erro.startsWith(QStringLiteral("Outro programa está gravando nesta pasta de dados")), qPrintable(erro));
    // A lock must not be reported as a disk problem.
    QVERIFY(!erro.contains(QLatin1String("disco")));
    QVERIFY(Encher(db, 1, &erro));      // free again: it goes through
}

void TstErrosBanco::danificado()
{
    QTemporaryDir d;
    const QString arquivo = d.filePath(QStringLiteral("Zelpa.db"));
    QString erro;
    {
        QVERIFY(AbrirConexao(arquivo, kConexao, false, &erro));
        QSqlDatabase db = QSqlDatabase::database(kConexao);
        // DELETE journaling keeps every page in the main file, so the damage below reaches the
        // stored data.
        QVERIFY(Executar(db, QStringLiteral("PRAGMA journal_mode = DELETE")));
        QVERIFY(Executar(db, QStringLiteral("CREATE TABLE t (v BLOB)")));
        QVERIFY(Encher(db, 50, &erro));
        FecharConexao(kConexao);
    }
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Writes 64 bytes of 0xff at the start of every 4096-byte page from index 2 on, leaving the
    // first pages whole.
    for (qint64 p = 2; p * 4096 < f.size(); ++p) {      // the table's pages, header left whole
        f.seek(p * 4096);
        f.write(QByteArray(64, '\xff'));
    }
    f.close();
    QVERIFY(AbrirConexao(arquivo, kConexao, true, &erro));
    QSqlQuery q(QSqlDatabase::database(kConexao));
    bool leu = q.exec(QStringLiteral("SELECT sum(length(v)) FROM t"));
    // Draining the rows lets an error that appears during stepping show up in lastError.
    while (leu && q.next()) {
    }
    QVERIFY(q.lastError().isValid());
    erro = MensagemErroBanco(q.lastError());
    QVERIFY2(erro.startsWith(QStringLiteral("O banco de dados está danificado: nada foi gravado. Substitua-o")),
             qPrintable(erro));
    // The message must not carry the library's English text.
    QVERIFY(!erro.contains(QLatin1String("malformed")));
}

void TstErrosBanco::somenteLeitura()
{
    Montagem disco("size=4m");
    if (!disco.ok)
        QSKIP("sem permissão para montar um disco (rode como root)");
    const QString arquivo = disco.pasta.filePath(QStringLiteral("Zelpa.db"));
    QString erro;
    QVERIFY(AbrirConexao(arquivo, kConexao, false, &erro));
    // With DELETE journaling, the later open on a read-only disk needs no extra journal files.
    QVERIFY(Executar(QSqlDatabase::database(kConexao), QStringLiteral("PRAGMA journal_mode = DELETE")));
    QVERIFY(Executar(QSqlDatabase::database(kConexao), QStringLiteral("CREATE TABLE t (v BLOB)")));
    FecharConexao(kConexao);
    QVERIFY(disco.SomenteLeitura());
    // The file check must already report the read-only disk.
    QVERIFY(!ConferirArquivoBanco(arquivo, &erro));
    QVERIFY2(erro.contains(QStringLiteral("está somente para leitura")), qPrintable(erro));
    // Opening still succeeds, and only the write fails.
    QVERIFY(AbrirConexao(arquivo, kConexao, false, &erro));
    QVERIFY(!Encher(QSqlDatabase::database(kConexao), 1, &erro));
    QVERIFY2(erro.startsWith(QStringLiteral("O banco de dados está somente para leitura: nada foi gravado.")),
             qPrintable(erro));
}

void TstErrosBanco::comandoRecusado()
{
    QTemporaryDir d;
    const QString arquivo = d.filePath(QStringLiteral("Zelpa.db"));
    QString erro;
    QVERIFY(AbrirConexao(arquivo, kConexao, false, &erro));
    QVERIFY(Executar(QSqlDatabase::database(kConexao), QStringLiteral("CREATE TABLE t (v BLOB)")));
    FecharConexao(kConexao);
    QVERIFY(AbrirConexao(arquivo, kConexao, true, &erro));
    QSqlQuery q(QSqlDatabase::database(kConexao));
    // A function rejected for queries must get its own Portuguese message.
    QVERIFY(!q.exec(QStringLiteral("SELECT fts3_tokenizer('simple', x'0000')")));
    const QString m = MensagemComandoRecusado(q.lastError().nativeErrorCode().toInt(), q.lastError().databaseText());
    QVERIFY2(m.startsWith(QStringLiteral("o comando usa um recurso que as consultas não podem usar")), qPrintable(m));
    // Loading an extension must be refused as well.
    QVERIFY(!q.exec(QStringLiteral("SELECT load_extension('x')")));
    // An ordinary query still runs on the same connection.
    QVERIFY(q.exec(QStringLiteral("SELECT count(*), upper('a') FROM t")));
}

QTEST_GUILESS_MAIN(TstErrosBanco)
#include "tst_erros_banco.moc"
