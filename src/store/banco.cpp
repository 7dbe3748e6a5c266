/*
 * Provides access to SQLite through Qt's QSQLITE driver, reaching into the native sqlite3 handle
 * for what the driver does not offer. abrir prepares each connection (accent- and case-insensitive
 * collation, busy handler, engine temporary folder, and for reading the authorizer and limits),
 * and the public open and close functions wrap it. VigiaLeitura bounds a long read by rows, time,
 * memory and temporary disk through the progress handler; ComandoEmMassa and BlobEmPartes prepare,
 * bind, step and stream blobs directly through the C API. ValorParaGravar and ValorLido fix how
 * each column kind is stored and read back. AjustarArmazenamento upgrades an older storage version
 * in one transaction, and CriarBancoTrabalho builds a new database under a temporary name, loads
 * reference CSVs and renames it into place.
 */
#include "store/banco.h"

#include "store/erros_banco.h"

#include "text/csv.h"
#include "text/mensagens.h"
#include "text/texto.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QThread>
#include <QMutex>

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// --- collation -----------------------------------------------------------------

namespace {

QString dobrar(const QString &s)
{
    // NFD splits an accented letter into its base letter and a combining mark. Dropping the
    // non-spacing marks and then case folding turns "Ação" into "acao".
    const QString n = s.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(n.size());
    for (QChar c : n)
        if (c.category() != QChar::Mark_NonSpacing)
            r.append(c);
    return r.toCaseFolded();
}

// SQLite collation callback. The byte ranges are not NUL-terminated, so the given lengths are
// used, and the text is decoded as UTF-8 because the collation is registered for SQLITE_UTF8.
int colacaoSqlite(void *, int n1, const void *s1, int n2, const void *s2)
{
    return CompararPtBr(QString::fromUtf8(static_cast<const char *>(s1), n1),
                        QString::fromUtf8(static_cast<const char *>(s2), n2));
}

// The driver's handle() QVariant holds a sqlite3* only for the SQLite driver. The type-name check
// keeps anything else from being cast and returns null instead.
sqlite3 *handleSqlite(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.constData());
    return nullptr;
}

// Functions a reading statement has no use for: they reach outside the
// database (files, extensions) or hand out the engine's internal pointers.
bool funcaoRecusada(const char *nome)
{
    static const char *const kRecusadas[] = {"fts3_tokenizer", "load_extension", "fts5", "readfile", "writefile",
                                             "edit", "zipfile", "sqlar_compress", "sqlar_uncompress",
                                             "fts5_source_id"};
    // Name comparison uses sqlite3_stricmp, so "LOAD_EXTENSION" is refused as well as
    // "load_extension".
    if (!nome)
        return false;
    for (const char *r : kRecusadas)
        if (sqlite3_stricmp(nome, r) == 0)
            return true;
    return false;
}

int autorizarLeitura(void *, int acao, const char *a1, const char *a2, const char *, const char *)
{
    switch (acao) {
    case SQLITE_FUNCTION:
        return funcaoRecusada(a2) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:    // query_only still keeps every write out
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        // The checks only read (their argument is how many faults to list);
        // the opening check of the working database runs one of them.
        // Reading the storage version (no argument) tells a database written
        // by a later version before anything is written into it.
        return a1 && (sqlite3_stricmp(a1, "quick_check") == 0 || sqlite3_stricmp(a1, "integrity_check") == 0
                      || (sqlite3_stricmp(a1, "user_version") == 0 && !a2))
                   ? SQLITE_OK
                   : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

// Total wait in milliseconds after which the busy handler gives up and the statement fails as
// busy. DefinirLimiteEsperaBanco clamps it at zero.
int gLimiteEspera = 5000;
// Called with the milliseconds waited so far; empty means no warning.
std::function<void(int)> gAvisoEspera;

// Busy handler: waits in short naps while another connection writes, and
// tells the program it is waiting once the wait is long enough to notice.
int esperarBanco(void *, int tentativas)
{
    // The clock is thread_local because the handler keeps no per-connection state and several
    // threads may wait at once. tentativas is 0 on the first call of each wait, which restarts the
    // clock.
    thread_local QElapsedTimer relogio;
    if (tentativas == 0)
        relogio.start();
    const qint64 passou = relogio.elapsed();
    if (passou >= gLimiteEspera)
        return 0;
    // The warning is given only on the application's main thread and only after 250 ms, so waits
    // on other threads never call it.
    if (passou >= 250 && gAvisoEspera && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        gAvisoEspera(int(passou));
    // Waits in naps of 5 ms for the first ten attempts, then 25 ms. With the 5000 ms default,
    // about 50 ms is spent in short naps before the longer ones start.
    QThread::msleep(tentativas < 10 ? 5 : 25);
    return 1;
}

// Guards gPastaTemp and the assignment of the engine's sqlite3_temp_directory global.
QMutex gMutexTemp;
QString gPastaTemp;

// The engine's temporary folder is one value for the process: set before
// the first connection to a working database, and changed only for another
// data folder (the earlier text is kept: a statement of another thread may
// still read it).
void usarPastaTemporaria(const QString &arquivo)
{
    const QFileInfo f(arquivo);
    // Only a file named like the working database (compared case-insensitively) sets the folder;
    // any other file leaves the folder as it was.
    if (f.fileName().compare(QLatin1String("Zelpa.db"), Qt::CaseInsensitive) != 0)
        return;
    const QString pasta = f.absoluteDir().filePath(QStringLiteral("Temp"));
    QMutexLocker trava(&gMutexTemp);
    QDir().mkpath(pasta);
    if (pasta == gPastaTemp)
        return;
    gPastaTemp = pasta;
    // sqlite3_mprintf allocates with SQLite's own allocator, the form the engine expects for this
    // process-wide global.
    sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(pasta).constData());
}

bool abrir(const QString &arquivo, const QString &conexao, bool somenteLeitura, bool wal,
           QString *erro, const std::function<bool(QString *)> &conferir = {})
{
    FecharConexao(conexao);
    usarPastaTemporaria(arquivo);
    // Checked before opening so that a missing file gets its own message.
    if (somenteLeitura && !QFileInfo::exists(arquivo)) {
        if (erro)
            *erro = QStringLiteral("Banco de dados não encontrado: %1").arg(arquivo);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
    db.setDatabaseName(arquivo);
    // This is the driver's own timeout; the busy handler installed below replaces it on this
    // connection, so gLimiteEspera decides how long a wait lasts.
    QString opcoes = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    if (somenteLeitura)
        opcoes += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(opcoes);
    if (!db.open()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível abrir o banco de dados %1: %2")
                        .arg(arquivo, db.lastError().text());
        // The local handle is dropped before removeDatabase, because Qt warns when a connection
        // still referenced is removed.
        db = {};
        QSqlDatabase::removeDatabase(conexao);
        return false;
    }
    sqlite3 *h = handleSqlite(db);
    // Without the native handle, the collation, busy handler and authorizer cannot be installed,
    // so the opening is reported as failed.
    if (!h) {
        if (erro)
            *erro = QStringLiteral("Driver SQLite incompatível.");
        return false;
    }
    // Registered on every connection, so queries and indexes that use kColacao sort the same way
    // on all of them.
    sqlite3_create_collation_v2(h, kColacao, SQLITE_UTF8, nullptr, colacaoSqlite, nullptr);
    sqlite3_busy_handler(h, esperarBanco, nullptr);
    if (conferir) {
        // Closing after a failed check then does not checkpoint the write-ahead log into the
        // database file.
        sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_set_authorizer(h, autorizarLeitura, nullptr);
        if (!conferir(erro)) {
            db.close();
            db = {};
            QSqlDatabase::removeDatabase(conexao);
            return false;
        }
        // Both settings are reset only after the check passes, which returns the connection to
        // normal reads and writes.
        sqlite3_set_authorizer(h, nullptr, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    QSqlQuery q(db);
    // query_only makes the engine refuse writes outright, and the authorizer refuses anything but
    // reads; both guard the same connection.
    if (somenteLeitura) {
        q.exec(QStringLiteral("PRAGMA query_only = ON"));
        // Reading only: no ATTACH, PRAGMA, writes or schema changes get through.
        sqlite3_set_authorizer(h, autorizarLeitura, nullptr);
        // One value (a text or a blob a query builds) stays within reason.
        sqlite3_limit(h, SQLITE_LIMIT_LENGTH, 256 << 20);
    } else {
        // WAL lets readers continue while one connection writes. synchronous NORMAL in WAL mode
        // syncs at checkpoints rather than at each commit.
        if (wal)
            q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    return true;
}

} // namespace

// Orders by the folded form first, so "Ágata", "agata" and "AGATA" sort together. Only ties fall
// back to the exact UTF-16 comparison, which keeps the order total and deterministic.
int CompararPtBr(const QString &a, const QString &b)
{
    const int c = QString::compare(dobrar(a), dobrar(b));
    if (c != 0)
        return c;
    return QString::compare(a, b);
}

// --- connections ------------------------------------------------------------

void TravaLeitura(const QSqlDatabase &db, bool ativa)
{
    // Turning it off removes any authorizer, not only the reading one. A connection with no native
    // handle is left unchanged.
    if (sqlite3 *h = handleSqlite(db))
        sqlite3_set_authorizer(h, ativa ? autorizarLeitura : nullptr, nullptr);
}

void DefinirLimiteEsperaBanco(int ms)
{
    // Negative values become 0, which makes the busy handler give up on its first call.
    gLimiteEspera = std::max(0, ms);
}

void DefinirAvisoEsperaBanco(std::function<void(int)> aviso)
{
    gAvisoEspera = std::move(aviso);
}

bool AbrirConexao(const QString &arquivo, const QString &conexao, bool somenteLeitura,
                  QString *erro)
{
    // Ordinary connections always open in WAL mode and without a check.
    return abrir(arquivo, conexao, somenteLeitura, true, erro);
}

bool AbrirConexaoConferida(const QString &arquivo, const QString &conexao,
                           const std::function<bool(QString *erro)> &conferir, QString *erro)
{
    // Always opens read-write; see abrir for how conferir runs before anything can be written.
    return abrir(arquivo, conexao, false, true, erro, conferir);
}

void FecharConexao(const QString &conexao)
{
    // Unknown connection names are ignored, so this can be called before any open.
    if (!QSqlDatabase::contains(conexao))
        return;
    {
        // false: a closed connection is not reopened just to be closed. The scope drops this copy
        // before removeDatabase, which would otherwise see the connection still in use.
        QSqlDatabase db = QSqlDatabase::database(conexao, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
}

// --- bounded reading ------------------------------------------------------------

QString PastaTemporariaBanco()
{
    // Read under the same mutex that usarPastaTemporaria writes under.
    QMutexLocker trava(&gMutexTemp);
    return gPastaTemp;
}

qint64 DiscoTemporarioBanco()
{
    // The engine removes its temporary files from the folder as soon as it
    // opens them: they are found among the process's open files.
    const QByteArray pasta = QFile::encodeName(PastaTemporariaBanco()) + '/';
    // An empty folder gives just "/" (size 1), meaning no folder was set, so nothing is counted.
    if (pasta.size() <= 1)
        return 0;
    qint64 total = 0;
    // Each entry is a symlink to an open file. readlink gives its path (a deleted file keeps its
    // former path with " (deleted)" after it), and stat follows the link to the file itself, so
    // blocks still count after the unlink. st_blocks is in 512-byte units, which measures space
    // actually allocated rather than the nominal size.
    QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &n : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QByteArray caminho = QFile::encodeName(fds.filePath(n));
        char alvo[4096];
        const ssize_t t = ::readlink(caminho.constData(), alvo, sizeof alvo - 1);
        if (t <= 0 || !QByteArrayView(alvo, t).startsWith(pasta))
            continue;
        struct stat st;
        if (::stat(caminho.constData(), &st) == 0)
            total += qint64(st.st_blocks) * 512;
    }
    return total;
}

// The progress handler runs verificar every 2000 virtual machine instructions, and a nonzero
// return makes the engine stop the statement as interrupted. inicio_ starts the time limit at
// construction. A connection has only one progress handler, so another VigiaLeitura on the same
// connection replaces this one.
VigiaLeitura::VigiaLeitura(QSqlDatabase db, const LimitesLeitura &limites)
    : h_(handleSqlite(db)), limites_(limites), inicio_(QDateTime::currentMSecsSinceEpoch())
{
    if (h_)
        sqlite3_progress_handler(h_, 2000, &VigiaLeitura::verificar, this);
    // The folder of the engine's temporary files may have been emptied away.
    if (const QString pasta = PastaTemporariaBanco(); !pasta.isEmpty())
        QDir().mkpath(pasta);
}

VigiaLeitura::~VigiaLeitura()
{
    // Removes the handler so the engine never calls back into a destroyed object.
    if (h_)
        sqlite3_progress_handler(h_, 0, nullptr, nullptr);
}

namespace {
QString numeroBr(qint64 n)
{
    // Groups thousands the Brazilian way: 1234567 becomes "1.234.567".
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br.toString(n);
}
} // namespace

int VigiaLeitura::verificar(void *eu)
{
    // Static trampoline: the engine passes back the pointer given at registration.
    return static_cast<VigiaLeitura *>(eu)->passou() ? 1 : 0;
}

// The first reason found stays in motivo_, so later calls return true at once and the message
// keeps the first cause. The checks run in this order: stop request, time, memory, then temporary
// disk. The memory check counts either the bytes reported through Linha or the engine's whole
// allocation.
bool VigiaLeitura::passou()
{
    if (!motivo_.isEmpty())
        return true;
    // Rounds up to whole MiB: 1 byte shows as 1, and 1048577 bytes as 2.
    const auto mb = [](qint64 b) { return QString::number((b + (1 << 20) - 1) >> 20); };
    if (limites_.parar && limites_.parar->load())
        motivo_ = QStringLiteral("A consulta foi interrompida a pedido, com %1 registros lidos.").arg(numeroBr(linhas_));
    else if (limites_.segundos > 0 && QDateTime::currentMSecsSinceEpoch() - inicio_ > qint64(limites_.segundos) * 1000)
        motivo_ = QStringLiteral("A consulta passou do tempo limite de %1 segundos e foi interrompida, com %2 "
                                 "registros lidos. Restrinja-a (com WHERE ou LIMIT) ou dê mais tempo.")
                      .arg(limites_.segundos).arg(numeroBr(linhas_));
    else if (limites_.memoria > 0 && (bytes_ > limites_.memoria || sqlite3_memory_used() > limites_.memoria))
        motivo_ = QStringLiteral("A consulta passou do limite de %1 MB de memória e foi interrompida, com %2 "
                                 "registros lidos. Restrinja-a (com WHERE ou LIMIT) e execute de novo.")
                      .arg(mb(limites_.memoria)).arg(numeroBr(linhas_));
    else if (const qint64 agora = QDateTime::currentMSecsSinceEpoch();
             limites_.disco > 0 && agora - discoVisto_ >= 100 && (discoVisto_ = agora, DiscoTemporarioBanco() > limites_.disco))
        motivo_ = QStringLiteral("A consulta passou do limite de %1 MB de arquivos temporários em disco (na pasta "
                                 "%2) e foi interrompida, com %3 registros lidos. Restrinja-a (com WHERE ou LIMIT) e "
                                 "execute de novo.")
                      .arg(mb(limites_.disco), QDir::toNativeSeparators(PastaTemporariaBanco()), numeroBr(linhas_));
    return !motivo_.isEmpty();
}

// Called once per fetched row with its size in bytes; false means the read must stop, with motivo_
// saying why. The row limit is checked before the count rises: with a limit of 1000, the 1000th
// call passes and the 1001st fails.
bool VigiaLeitura::Linha(qint64 bytes)
{
    if (passou())
        return false;
    if (limites_.linhas > 0 && linhas_ >= limites_.linhas) {
        motivo_ = QStringLiteral("A consulta passou do limite de %1 registros e foi interrompida. Restrinja-a "
                                 "(com WHERE ou LIMIT) e execute de novo.").arg(numeroBr(limites_.linhas));
        return false;
    }
    ++linhas_;
    bytes_ += bytes;
    // Lets another thread follow the progress; it receives the count after each row.
    if (limites_.lidas)
        limites_.lidas->store(linhas_);
    return !passou();
}

// --- statements ---------------------------------------------------------------

bool Executar(QSqlQuery &q, const QString &sql, const QVariantMap &parametros, QString *erro)
{
    // Parameters are bound by name with a ':' prefix, so the map key "id" fills ":id" in the SQL.
    // Error messages carry the SQL text.
    if (!q.prepare(sql)) {
        if (erro)
            *erro = MensagemErroBanco(q.lastError(), sql);
        return false;
    }
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) {
        if (erro)
            *erro = MensagemErroBanco(q.lastError(), sql);
        return false;
    }
    return true;
}

bool Executar(QSqlDatabase db, const QString &sql, const QVariantMap &parametros, QString *erro)
{
    // Uses a fresh query on each call; no result is kept for the caller.
    QSqlQuery q(db);
    return Executar(q, sql, parametros, erro);
}

// The move leaves the source with null pointers, so the source's destructor finalizes nothing
// (sqlite3_finalize accepts null).
ComandoEmMassa::ComandoEmMassa(ComandoEmMassa &&outro) noexcept
    : conexao(std::exchange(outro.conexao, nullptr)), comando(std::exchange(outro.comando, nullptr))
{
}

ComandoEmMassa &ComandoEmMassa::operator=(ComandoEmMassa &&outro) noexcept
{
    if (this != &outro) {
        // The statement held so far is finalized before taking the other's, so it is not leaked.
        sqlite3_finalize(comando);
        conexao = std::exchange(outro.conexao, nullptr);
        comando = std::exchange(outro.comando, nullptr);
    }
    return *this;
}

ComandoEmMassa::~ComandoEmMassa() { sqlite3_finalize(comando); }

// Any previous statement is finalized first, and on failure comando is left null. The SQL is
// passed as UTF-16 with its length in bytes, not in characters.
bool ComandoEmMassa::preparar(QSqlDatabase db, const QString &sql, QString *erro)
{
    sqlite3_finalize(comando);
    comando = nullptr;
    conexao = handleSqlite(db);
    if (!conexao) {
        if (erro)
            *erro = QStringLiteral("O banco de dados não está aberto.");
        return false;
    }
    if (sqlite3_prepare16_v2(conexao, sql.utf16(), int(sql.size() * sizeof(char16_t)), &comando, nullptr)
        != SQLITE_OK) {
        if (erro)
            *erro = QString::fromUtf8(sqlite3_errmsg(conexao));
        sqlite3_finalize(comando);
        comando = nullptr;
        return false;
    }
    return true;
}

// Positions are 0-based here and 1-based in SQLite, hence the +1. Invalid or null variants bind
// NULL, whole-number kinds bind as 64-bit integers, unsigned 64-bit and floating kinds bind as
// doubles, and any other type binds its toString() text.
void ComandoEmMassa::ligar(int posicao, const QVariant &valor)
{
    const int k = posicao + 1;
    if (!valor.isValid() || valor.isNull()) {
        sqlite3_bind_null(comando, k);
        return;
    }
    switch (valor.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int64(comando, k, valor.toLongLong());
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(comando, k, valor.toDouble());
        return;
    case QMetaType::QString:
        ligarTexto(k, *static_cast<const QString *>(valor.constData()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray *b = static_cast<const QByteArray *>(valor.constData());
        // A null QByteArray binds NULL, while an empty non-null one binds a zero-length blob.
        if (b->isNull())
            sqlite3_bind_null(comando, k);
        else
            sqlite3_bind_blob64(comando, k, b->constData(), sqlite3_uint64(b->size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        ligarTexto(k, valor.toString());
        return;
    }
}

void ComandoEmMassa::ligarTexto(int k, const QString &texto)
{
    // Same rule as for blobs: a null QString binds NULL, and an empty one binds ''.
    if (texto.isNull())
        sqlite3_bind_null(comando, k);
    else
        sqlite3_bind_text16(comando, k, texto.utf16(), int(texto.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

// Runs one step and resets at once, so the statement can be rebound and run again; a step that
// yields a row counts as success and the row is discarded. Bindings survive a reset, so a position
// not rebound keeps its earlier value on the next run.
bool ComandoEmMassa::executar(QString *erro)
{
    const int r = sqlite3_step(comando);
    sqlite3_reset(comando);
    if (r != SQLITE_DONE && r != SQLITE_ROW) {
        if (erro)
            *erro = QString::fromUtf8(sqlite3_errmsg(conexao));
        return false;
    }
    return true;
}

void ComandoEmMassa::ligarNulo(int posicao) { sqlite3_bind_null(comando, posicao + 1); }
void ComandoEmMassa::ligarInteiro(int posicao, qint64 valor) { sqlite3_bind_int64(comando, posicao + 1, valor); }
void ComandoEmMassa::ligarReal(int posicao, double valor) { sqlite3_bind_double(comando, posicao + 1, valor); }
void ComandoEmMassa::ligarUtf8(int posicao, QByteArrayView texto)
{
    // not copied: the bytes stay where they are until executar()
    sqlite3_bind_text64(comando, posicao + 1, texto.data(), sqlite3_uint64(texto.size()), SQLITE_STATIC, SQLITE_UTF8);
}

// Returns the rowid of the most recent insert on the whole connection, not only on this statement.
qint64 ComandoEmMassa::ultimaChave() const { return sqlite3_last_insert_rowid(conexao); }

namespace {

// Zero bytes that cost no memory: a read-only anonymous mapping that is never
// written, so every page read from it is the system's shared zero page.
// Reserved once (address space only); null when it cannot be had.
constexpr qint64 kZerosMapeados = qint64(256) << 20;

const char *ZerosMapeados()
{
    // Mapped once, on first use, by the static initializer, which is thread-safe. MAP_NORESERVE
    // keeps the 256 MiB from counting against the system's memory commitment.
    static const char *const zeros = [] {
        void *p = ::mmap(nullptr, size_t(kZerosMapeados), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                         -1, 0);
        return p == MAP_FAILED ? nullptr : static_cast<const char *>(p);
    }();
    return zeros;
}

} // namespace

void ComandoEmMassa::ligarBlobVazio(int posicao, qint64 tamanho, bool noFimDaLinha)
{
    // SQLite keeps a zero blob unallocated only when nothing but empty values
    // follows it in the row; anywhere else it allocates and clears a copy
    // before copying it into the row it builds (so a row with several large
    // blobs held each of them twice). Bound in place from the zero mapping,
    // only the row itself is built.
    if (const char *zeros = ZerosMapeados(); !noFimDaLinha && zeros && tamanho <= kZerosMapeados)
        sqlite3_bind_blob64(comando, posicao + 1, zeros, sqlite3_uint64(tamanho), SQLITE_STATIC);
    else
        sqlite3_bind_zeroblob64(comando, posicao + 1, sqlite3_uint64(tamanho));
}

// Writes into a blob that already has its size in row linha (for example one bound with
// ligarBlobVazio), 256 KiB at a time, calling depoisDaParte after each part. Blob writes cannot
// change a blob's size, so dados must fit it. A failed open leaves r nonzero, which skips the
// loop, and sqlite3_blob_close accepts the null handle.
bool ComandoEmMassa::gravarBlobEmPartes(const QString &tabela, const QString &coluna, qint64 linha,
                                        QByteArrayView dados, QString *erro,
                                        const std::function<void(QByteArrayView parte)> &depoisDaParte)
{
    sqlite3_blob *blob = nullptr;
    int r = sqlite3_blob_open(conexao, "main", tabela.toUtf8().constData(), coluna.toUtf8().constData(),
                              sqlite3_int64(linha), 1, &blob);
    constexpr qsizetype kParte = qsizetype(256) << 10;
    // Example: 600 KiB of data is written in parts of 256, 256 and 88 KiB, at offsets 0, 262144
    // and 524288.
    for (qsizetype feito = 0; r == SQLITE_OK && feito < dados.size(); feito += kParte) {
        const QByteArrayView parte = dados.sliced(feito, std::min(kParte, dados.size() - feito));
        r = sqlite3_blob_write(blob, parte.data(), int(parte.size()), int(feito));
        if (r == SQLITE_OK && depoisDaParte)
            depoisDaParte(parte);
    }
    if (r != SQLITE_OK && erro)
        *erro = QString::fromUtf8(sqlite3_errmsg(conexao));
    sqlite3_blob_close(blob);
    return r == SQLITE_OK;
}

// Steps a reading statement. It returns true when a row is ready for tipo, inteiro, real, bytes or
// valor; otherwise it returns false, with *erro cleared at the end or set to the engine's message
// on failure. The statement is not reset here; reiniciar does that.
bool ComandoEmMassa::proximaLinha(QString *erro)
{
    const int r = sqlite3_step(comando);
    if (r == SQLITE_ROW)
        return true;
    if (r != SQLITE_DONE && erro)
        *erro = QString::fromUtf8(sqlite3_errmsg(conexao));
    else if (erro)
        erro->clear();
    return false;
}

ComandoEmMassa::Tipo ComandoEmMassa::tipo(int coluna) const
{
    // Gives the type of the value stored in the current row, not the column's declared type.
    switch (sqlite3_column_type(comando, coluna)) {
    case SQLITE_INTEGER: return Tipo::Inteiro;
    case SQLITE_FLOAT: return Tipo::Real;
    case SQLITE_TEXT: return Tipo::Texto;
    case SQLITE_BLOB: return Tipo::Bytes;
    default: return Tipo::Nulo;
    }
}

qint64 ComandoEmMassa::inteiro(int coluna) const { return sqlite3_column_int64(comando, coluna); }

double ComandoEmMassa::real(int coluna) const { return sqlite3_column_double(comando, coluna); }

// Text comes from sqlite3_column_text, which converts a number to text when needed, and the length
// is read after the pointer, as SQLite requires, so it matches that form. The view points into the
// engine's row memory and is valid only until the next step or reset.
QByteArrayView ComandoEmMassa::bytes(int coluna) const
{
    const void *p = tipo(coluna) == Tipo::Bytes ? sqlite3_column_blob(comando, coluna)
                                                : static_cast<const void *>(sqlite3_column_text(comando, coluna));
    return QByteArrayView(static_cast<const char *>(p), sqlite3_column_bytes(comando, coluna));
}

// Copies the value out of the row, so the result outlives the next step.
QVariant ComandoEmMassa::valor(int coluna) const
{
    switch (tipo(coluna)) {
    case Tipo::Inteiro: return QVariant(qlonglong(inteiro(coluna)));
    case Tipo::Real: return QVariant(real(coluna));
    case Tipo::Texto: {
        const QByteArrayView b = bytes(coluna);
        return QVariant(QString::fromUtf8(b.data(), b.size()));
    }
    case Tipo::Bytes: {
        const QByteArrayView b = bytes(coluna);
        return QVariant(QByteArray(b.data(), b.size()));
    }
    case Tipo::Nulo: break;
    }
    return QVariant();
}

void ComandoEmMassa::reiniciar() { sqlite3_reset(comando); }

// BlobEmPartes reads a blob piece by piece without loading it whole; the handle is closed on
// destruction and before each new opening.
BlobEmPartes::~BlobEmPartes() { sqlite3_blob_close(blob); }

bool BlobEmPartes::abrir(QSqlDatabase db, const QString &tabela, const QString &coluna, qint64 linha, QString *erro)
{
    sqlite3_blob_close(blob);
    blob = nullptr;
    conexao = handleSqlite(db);
    if (!conexao) {
        if (erro)
            *erro = QStringLiteral("O banco de dados não está aberto.");
        return false;
    }
    // Opens the blob read-only (flag 0) in the main database.
    const int r = sqlite3_blob_open(conexao, "main", tabela.toUtf8().constData(), coluna.toUtf8().constData(),
                                    sqlite3_int64(linha), 0, &blob);
    if (r != SQLITE_OK && erro)
        *erro = MensagemSqlite(sqlite3_extended_errcode(conexao), QString::fromUtf8(sqlite3_errmsg(conexao)));
    return r == SQLITE_OK;
}

qint64 BlobEmPartes::tamanho() const { return blob ? sqlite3_blob_bytes(blob) : 0; }

bool BlobEmPartes::ler(qint64 deslocamento, char *destino, qint64 n, QString *erro)
{
    // The range is checked before reading: a read past the end fails with SQLITE_ERROR and copies
    // nothing, and without an open blob the error is SQLITE_MISUSE. On a 100-byte blob, offset 90
    // with n 20 fails, while offset 90 with n 10 succeeds.
    const int r = !blob ? SQLITE_MISUSE
                 : deslocamento < 0 || n < 0 || deslocamento + n > tamanho()
                     ? SQLITE_ERROR
                     : sqlite3_blob_read(blob, destino, int(n), int(deslocamento));
    if (r != SQLITE_OK && erro)
        *erro = MensagemSqlite(r, conexao ? QString::fromUtf8(sqlite3_errmsg(conexao)) : QString());
    return r == SQLITE_OK;
}

// The action runs inside the transaction and returns true to commit. A false result or a failed
// commit rolls back, and an exception rolls back and is rethrown.
bool EmTransacao(QSqlDatabase db, const std::function<bool(QString *)> &acao, QString *erro)
{
    // The write lock is taken at the start (waiting for another writer as
    // any statement does): a transaction that read first and found the
    // database changed by another program when it came to write would fail
    // at once instead.
    sqlite3 *h = handleSqlite(db);
    // BEGIN IMMEDIATE is used only on a writable connection that is outside any transaction;
    // otherwise the driver's transaction() is used.
    const bool imediata = h && sqlite3_db_readonly(h, "main") == 0 && sqlite3_get_autocommit(h);
    if (imediata) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            if (erro)
                *erro = MensagemErroBanco(q.lastError());
            return false;
        }
    } else if (!db.transaction()) {
        if (erro)
            *erro = MensagemErroBanco(db.lastError());
        return false;
    }
    bool ok = false;
    try {
        ok = acao(erro);
    } catch (...) {
        db.rollback();
        throw;
    }
    if (ok) {
        // The commit's own error (the driver's commit() keeps only its text).
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("COMMIT")))
            return true;
        if (erro)
            *erro = MensagemErroBanco(q.lastError());
    }
    // Reached after a false action or a failed commit; *erro then holds the action's or the
    // commit's message.
    db.rollback();
    return false;
}

// --- statement adaptation ------------------------------------------------------

namespace {

bool ehNomeConhecido(const QString &nome)
{
    // True for a table name or for any table's column name in the schema, so such a double-quoted
    // text is kept as an identifier.
    if (Esquema::Procurar(nome))
        return true;
    for (const Tabela &t : Esquema::Tabelas())
        if (t.indice(nome) >= 0)
            return true;
    return false;
}

// Position of the closing parenthesis matching the one at `abre`, skipping
// quoted text; -1 when unbalanced.
qsizetype fechaParentese(const QString &s, qsizetype abre)
{
    // Quoted runs are skipped whole, so parentheses inside '...' or "..." do not count. The level
    // starts rising at the parenthesis at abre itself.
    int nivel = 0;
    QChar aspas;
    for (qsizetype i = abre; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            aspas = c;
        else if (c == u'(')
            ++nivel;
        else if (c == u')' && --nivel == 0)
            return i;
    }
    return -1;
}

// Position of a keyword at nesting level 0 of `s`, outside quotes.
qsizetype palavraNoNivelZero(const QString &s, QLatin1String palavra, qsizetype de = 0)
{
    int nivel = 0;
    QChar aspas;
    for (qsizetype i = de; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') { aspas = c; continue; }
        if (c == u'(') { ++nivel; continue; }
        if (c == u')') { --nivel; continue; }
        // A match needs whitespace or the start of the text before it and whitespace after it, so
        // "FROM" is not taken in "xFROM y" or in "FROM(".
        if (nivel == 0 && s.mid(i, palavra.size()).compare(palavra, Qt::CaseInsensitive) == 0
            && (i == 0 || s[i - 1].isSpace())
            && (i + palavra.size() < s.size() && s[i + palavra.size()].isSpace()))
            return i;
    }
    return -1;
}

// Rewrites the standard SUBSTRING(x FROM a FOR b) as SQLite's substr(x, a, b), and SUBSTRING(x
// FROM a) as substr(x, a). SUBSTRING(x, a, b) with commas has no FROM and is left as it is. The
// first argument is adapted recursively, for nested calls.
QString adaptarSubstring(QString sql)
{
    qsizetype de = 0;
    for (;;) {
        const qsizetype p = sql.indexOf(QLatin1String("SUBSTRING"), de, Qt::CaseInsensitive);
        if (p < 0)
            return sql;
        qsizetype abre = p + 9;
        while (abre < sql.size() && sql[abre].isSpace())
            ++abre;
        // Skipped when not followed by '(' or when it is the end of a longer name such as
        // MY_SUBSTRING.
        if (abre >= sql.size() || sql[abre] != u'(' || (p > 0 && (sql[p - 1].isLetterOrNumber() || sql[p - 1] == u'_'))) {
            de = p + 9;
            continue;
        }
        const qsizetype fecha = fechaParentese(sql, abre);
        // An unbalanced parenthesis stops the rewriting, and the text is returned with only the
        // changes made so far.
        if (fecha < 0)
            return sql;
        const QString dentro = sql.mid(abre + 1, fecha - abre - 1);
        const qsizetype pFrom = palavraNoNivelZero(dentro, QLatin1String("FROM"));
        const qsizetype pFor = pFrom < 0 ? -1 : palavraNoNivelZero(dentro, QLatin1String("FOR"), pFrom + 4);
        if (pFrom < 0) {
            de = fecha;
            continue;
        }
        QString novo = QStringLiteral("substr(") + adaptarSubstring(dentro.left(pFrom).trimmed())
                       + QStringLiteral(", ");
        if (pFor < 0)
            novo += dentro.mid(pFrom + 4).trimmed() + QLatin1Char(')');
        else
            novo += dentro.mid(pFrom + 4, pFor - pFrom - 4).trimmed() + QStringLiteral(", ")
                    + dentro.mid(pFor + 3).trimmed() + QLatin1Char(')');
        sql.replace(p, fecha - p + 1, novo);
        // Scanning resumes after the replacement, so the new text is not searched again.
        de = p + novo.size();
    }
}

// Copies single-quoted literals untouched, doubled quotes inside them included. A double-quoted
// text that names no known table or column becomes a single-quoted literal with its single quotes
// doubled, so "it's" becomes 'it''s', while "NOME" stays an identifier if NOME is a column. An
// unterminated double quote copies the rest of the text as it is.
QString adaptarAspas(const QString &sql)
{
    QString saida;
    saida.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'') {
            // copy a single-quoted literal as it is
            qsizetype j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql[j] == u'\'') {
                    if (j + 1 < sql.size() && sql[j + 1] == u'\'') { ++j; continue; }
                    break;
                }
            }
            saida += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == u'"') {
            const qsizetype j = sql.indexOf(u'"', i + 1);
            if (j < 0) {
                saida += sql.mid(i);
                break;
            }
            const QString conteudo = sql.mid(i + 1, j - i - 1);
            if (ehNomeConhecido(conteudo))
                saida += sql.mid(i, j - i + 1);
            else
                saida += QLatin1Char('\'') + QString(conteudo).replace(u'\'', QLatin1String("''"))
                         + QLatin1Char('\'');
            i = j;
        } else {
            saida += c;
        }
    }
    return saida;
}

} // namespace

QString AdaptarSql(const QString &sql)
{
    // Quotes are handled first, so the SUBSTRING rewriting sees string literals already in their
    // final form.
    return adaptarSubstring(adaptarAspas(sql));
}

// --- values -------------------------------------------------------------------

namespace {

// yyyy-MM-dd, as Qt::ISODate writes it, without its general formatter.
QString dataIso(const QDate &d)
{
    int a = d.year();
    // Years outside 0–9999 would need a sign or more than four digits, so they go to Qt's
    // formatter. Year 7, month 3, day 9 gives "0007-03-09".
    if (a < 0 || a > 9999)
        return d.toString(Qt::ISODate);
    const int m = d.month(), dia = d.day();
    QChar b[10];
    for (int i = 3; i >= 0; --i, a /= 10)
        b[i] = QLatin1Char(char('0' + a % 10));
    b[4] = b[7] = QLatin1Char('-');
    b[5] = QLatin1Char(char('0' + m / 10));
    b[6] = QLatin1Char(char('0' + m % 10));
    b[8] = QLatin1Char(char('0' + dia / 10));
    b[9] = QLatin1Char(char('0' + dia % 10));
    return QString(b, 10);
}

// Accepts a QDate, the date part of a QDateTime, and ISO text read from its first 10 characters
// only (so "yyyy-MM-ddTHH:mm" also works), then dd/MM/yyyy. Anything else gives an invalid date.
QDate lerData(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Tries the whole ISO date-time first; a plain date falls back to the start of that day.
QDateTime lerDataHora(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = lerData(v);
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

} // namespace

// Normalizes a value to the form stored for the column's kind. Unreadable input gives NULL rather
// than an error, and empty texts and byte arrays also become NULL.
QVariant ValorParaGravar(const Coluna &coluna, const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (coluna.tipo) {
    case TipoColuna::Texto:
    case TipoColuna::Memo: {
        QString s = valor.toString();
        if (s.isEmpty())
            return {};
        // A Texto value longer than its width is cut: with width 5, "abcdefg" becomes "abcde".
        // Memo is never cut.
        if (coluna.tipo == TipoColuna::Texto && coluna.largura > 0 && s.size() > coluna.largura)
            s.truncate(coluna.largura);
        return s;
    }
    case TipoColuna::AutoInc:
    case TipoColuna::Inteiro:
    case TipoColuna::Pequeno: {
        // A double is rounded to the nearest integer (2.5 gives 2 under the default rounding
        // mode), and a non-finite double gives NULL. Other values go through text, so "12" is
        // accepted but "12.0" becomes NULL.
        if (valor.metaType().id() == QMetaType::Double) {
            const double d = valor.toDouble();
            return std::isfinite(d) ? QVariant(qint64(std::nearbyint(d))) : QVariant();
        }
        bool ok = false;
        const qint64 n = valor.toString().trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case TipoColuna::Real: {
        bool ok = false;
        double d = valor.toDouble(&ok);
        if (!ok && valor.metaType().id() == QMetaType::QString) {
            QString s = valor.toString().trimmed();
            s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
            d = s.toDouble(&ok);
        }
        return ok && std::isfinite(d) ? QVariant(d) : QVariant();
    }
    case TipoColuna::Data: {
        const QDate d = lerData(valor);
        return d.isValid() ? QVariant(dataIso(d)) : QVariant();
    }
    case TipoColuna::DataHora: {
        const QDateTime dt = lerDataHora(valor);
        // Stored without a time zone or milliseconds.
        return dt.isValid() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))) : QVariant();
    }
    case TipoColuna::MemoFormatado: {
        // Rich text is kept as text; RTF bytes are Windows-1252 by definition.
        const QString s = valor.metaType().id() == QMetaType::QByteArray ? DeWin1252(valor.toByteArray())
                                                                         : valor.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case TipoColuna::Anexo:
    case TipoColuna::Binario: {
        // A QString is converted to Windows-1252 bytes, and any other type goes through
        // toByteArray.
        const QByteArray b = valor.metaType().id() == QMetaType::QString
                                 ? ParaWin1252(valor.toString())
                                 : valor.toByteArray();
        return b.isEmpty() ? QVariant() : QVariant(b);
    }
    }
    return valor;
}

// Turns a stored formatted memo back into RTF bytes. Bytes are returned as they are. Text that
// fits Windows-1252 becomes those bytes, RTF or not; text with other characters is wrapped as RTF
// unless it already begins with "{\rtf", in which case it is converted as it is.
QByteArray RtfDeValor(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    if (valor.metaType().id() == QMetaType::QByteArray)
        return valor.toByteArray();
    const QString s = valor.toString();
    bool representavel = true;
    for (QChar c : s)
        if (!RepresentavelWin1252(c)) {
            representavel = false;
            break;
        }
    // Plain text that RTF bytes cannot hold as they are is escaped as rich text.
    if (!representavel && !s.startsWith(QLatin1String("{\\rtf")))
        return RtfDeTextoSimples(s);
    return ParaWin1252(s);
}

// Turns a stored value into what callers use: QDate or QDateTime for the date kinds (an unreadable
// date gives null), RTF bytes for formatted memos, and the value unchanged for every other kind.
QVariant ValorLido(const Coluna &coluna, const QVariant &valor)
{
    if (valor.isNull())
        return {};
    switch (coluna.tipo) {
    case TipoColuna::Data: {
        const QDate d = lerData(valor);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case TipoColuna::DataHora: {
        const QDateTime dt = lerDataHora(valor);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case TipoColuna::MemoFormatado:
        return RtfDeValor(valor);
    default:
        return valor;
    }
}

namespace {

// Columns of `valores` as the table names them, with their values as stored;
// false for a column the table does not have.
bool colunasEValores(const Tabela &tabela, const QVariantMap &valores, QStringList &nomes,
                     QVariantList &binds, QString *erro)
{
    // Fails on the first unknown key, before any SQL is built. Names and values are appended in
    // the same pass, so they stay paired by position.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const Coluna *c = tabela.coluna(it.key());
        if (!c) {
            if (erro)
                *erro = QStringLiteral("Coluna desconhecida: %1.%2").arg(tabela.nome, it.key());
            return false;
        }
        // Quotes the schema's name for the column rather than the map's key.
        nomes << QLatin1Char('"') + c->nome + QLatin1Char('"');
        binds << ValorParaGravar(*c, it.value());
    }
    return true;
}

bool executarPosicional(QSqlQuery &q, const QString &sql, const QVariantList &binds, QString *erro)
{
    if (!q.prepare(sql)) {
        if (erro)
            *erro = MensagemErroBanco(q.lastError(), sql);
        return false;
    }
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        if (erro)
            *erro = MensagemErroBanco(q.lastError(), sql);
        return false;
    }
    return true;
}

} // namespace

bool InserirLinha(QSqlDatabase db, const Tabela &tabela, const QVariantMap &valores,
                  qint64 *novaChave, QString *erro)
{
    QStringList nomes;
    QVariantList binds;
    if (!colunasEValores(tabela, valores, nomes, binds, erro))
        return false;
    // With no values, the row takes every column's default.
    const QString sql = nomes.isEmpty()
                            ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(tabela.nome)
                            : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                  .arg(tabela.nome, nomes.join(u','),
                                       QStringList(nomes.size(), QStringLiteral("?")).join(u','));
    QSqlQuery q(db);
    if (!executarPosicional(q, sql, binds, erro))
        return false;
    if (novaChave)
        *novaChave = q.lastInsertId().toLongLong();
    return true;
}

bool AtualizarLinha(QSqlDatabase db, const Tabela &tabela, const QVariant &chave,
                    const QVariantMap &valores, QString *erro)
{
    if (tabela.chave.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("A tabela %1 não tem chave.").arg(tabela.nome);
        return false;
    }
    // Nothing to change counts as success, and no SQL is run.
    if (valores.isEmpty())
        return true;
    QStringList nomes;
    QVariantList binds;
    if (!colunasEValores(tabela, valores, nomes, binds, erro))
        return false;
    binds << chave;
    // Joining the names with " = ?, " and ending with " = ?" gives "\"A\" = ?, \"B\" = ?". The
    // key, appended last to binds, fills the placeholder in WHERE.
    const QString sql = QStringLiteral("UPDATE \"%1\" SET %2 = ? WHERE \"%3\" = ?")
                            .arg(tabela.nome, nomes.join(QStringLiteral(" = ?, ")), tabela.chave);
    QSqlQuery q(db);
    return executarPosicional(q, sql, binds, erro);
}

// --- storage of each column kind ---------------------------------------------------

namespace {

// Memo bytes that decode as valid UTF-8 are taken as UTF-8. Bytes that fail, and the bytes of
// every other kind, are read as Windows-1252.
QString textoDeBytes(const Coluna &c, const QByteArray &b)
{
    if (c.tipo == TipoColuna::Memo) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString s = utf8(b);
        if (!utf8.hasError())
            return s;
    }
    return DeWin1252(b);
}

} // namespace

int VersaoArmazenamento(QSqlDatabase db)
{
    QSqlQuery v(db);
    return v.exec(QStringLiteral("PRAGMA user_version")) && v.next() ? v.value(0).toInt() : 0;
}

QString MensagemVersaoMaisNova(const QString &arquivo)
{
    return QStringLiteral("O banco de dados %1 foi gravado por uma versão mais nova do Zelpa e não foi aberto, "
                          "para que nada do que ele guarda se perca. Instale a versão mais nova do programa "
                          "para usá-lo.")
        .arg(QDir::toNativeSeparators(arquivo));
}

namespace {

// Creates the declared tables the database lacks and adds the declared
// columns its tables lack (NULL in every row already there).
bool completarTabelas(QSqlDatabase db, QString *erro)
{
    // Names are compared upper-cased, because SQLite table and column names ignore case.
    QSet<QString> existentes;
    {
        QSqlQuery q(db);
        if (!Executar(q, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), {}, erro))
            return false;
        while (q.next())
            existentes.insert(q.value(0).toString().toUpper());
    }
    for (const Tabela &t : Esquema::Tabelas()) {
        if (!existentes.contains(t.nome.toUpper())) {
            if (!Executar(db, Esquema::CreateTableSqlite(t), {}, erro))
                return false;
            continue;
        }
        QSet<QString> colunas;
        QSqlQuery q(db);
        if (!Executar(q, QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.nome), {}, erro))
            return false;
        while (q.next())
            colunas.insert(q.value(1).toString().toUpper());
        q.finish();
        for (const Coluna &c : t.colunas) {
            if (colunas.contains(c.nome.toUpper()))
                continue;
            // A missing key column is an error rather than a column to add, and the whole upgrade
            // then rolls back.
            if (c.nome.compare(t.chave, Qt::CaseInsensitive) == 0) {
                if (erro)
                    *erro = QStringLiteral("A tabela %1 do banco de dados não tem a coluna-chave %2 e não pode ser "
                                           "completada. Restaure uma cópia de segurança do banco de dados.")
                                .arg(t.nome, c.nome);
                return false;
            }
            if (!Executar(db, Esquema::AddColumnSqlite(t, c), {}, erro))
                return false;
        }
    }
    return true;
}

// Version 1: memos and formatted memos as text, attachments and pictures as
// bytes, whatever an earlier version stored.
bool converterArmazenamento(QSqlDatabase db, QString *e)
{
    for (const Tabela &t : Esquema::Tabelas()) {
        for (const Coluna &c : t.colunas) {
            const QString col = QLatin1Char('"') + c.nome + QLatin1Char('"');
            // Byte columns stored as text are cast to BLOB in place, with their bytes unchanged.
            if (c.ehBytes()) {
                if (!Executar(db, QStringLiteral("UPDATE \"%1\" SET %2 = CAST(%2 AS BLOB) WHERE typeof(%2) = 'text'")
                                      .arg(t.nome, col), {}, e))
                    return false;
                continue;
            }
            if (c.tipo != TipoColuna::Memo && c.tipo != TipoColuna::MemoFormatado)
                continue;
            // Memo blobs are read whole into memory, and the SELECT is finished, before any UPDATE
            // runs on the table being read.
            QList<QPair<qint64, QByteArray>> blobs;
            {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (!Executar(q, QStringLiteral("SELECT rowid, %1 FROM \"%2\" WHERE typeof(%1) = 'blob'")
                                     .arg(col, t.nome), {}, e))
                    return false;
                while (q.next())
                    blobs.append({q.value(0).toLongLong(), q.value(1).toByteArray()});
            }
            QSqlQuery u(db);
            if (!blobs.isEmpty()
                && !u.prepare(QStringLiteral("UPDATE \"%1\" SET %2 = ? WHERE rowid = ?").arg(t.nome, col))) {
                if (e)
                    *e = u.lastError().text();
                return false;
            }
            for (const auto &[rowid, bytes] : std::as_const(blobs)) {
                const QString s = textoDeBytes(c, bytes);
                // A blob that decodes to empty text becomes NULL, matching how ValorParaGravar
                // stores empty memos.
                u.addBindValue(s.isEmpty() ? QVariant() : QVariant(s));
                u.addBindValue(rowid);
                if (!u.exec()) {
                    if (e)
                        *e = u.lastError().text();
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

// Acts only when the stored version differs from kVersaoArmazenamento, and refuses without changes
// a database with a later version. For a version-0 database it adds missing tables and columns,
// converts memo and byte columns, creates the indexes and sets user_version, all in one
// transaction; versions from 1 on skip the conversion.
bool AjustarArmazenamento(QSqlDatabase db, QString *erro)
{
    const int versao = VersaoArmazenamento(db);
    if (versao > kVersaoArmazenamento) {
        if (erro)
            *erro = MensagemVersaoMaisNova(db.databaseName());
        return false;
    }
    if (versao == kVersaoArmazenamento)
        return true;
    // All steps or none: a failure leaves the database as the earlier
    // version wrote it, to be completed at the next opening.
    return EmTransacao(db, [&](QString *e) {
        if (!completarTabelas(db, e) || (versao < 1 && !converterArmazenamento(db, e)))
            return false;
        for (const QString &sql : Esquema::IndicesSqlite())
            if (!Executar(db, sql, {}, e))
                return false;
        return Executar(db, QStringLiteral("PRAGMA user_version = %1").arg(kVersaoArmazenamento), {}, e);
    }, erro);
}

// --- emblem -------------------------------------------------------------------

QByteArray BrasaoNeutro(const QString &sigla)
{
    // A 120×140 transparent canvas. The shield's outline runs from (10,8) to (110,8), down both
    // sides and curves to a point at (60,134).
    QImage img(120, 140, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath escudo;
        escudo.moveTo(10, 8);
        escudo.lineTo(110, 8);
        escudo.lineTo(110, 70);
        escudo.cubicTo(110, 105, 80, 124, 60, 134);
        escudo.cubicTo(40, 124, 10, 105, 10, 70);
        escudo.closeSubpath();
        p.setPen(QPen(QColor(0x8a, 0x6d, 0x1f), 4));
        p.setBrush(QColor(0x1f, 0x4e, 0x79));
        p.drawPath(escudo);
        // a five-pointed star
        QPolygonF estrela;
        // Ten vertices alternate between outer radius 26 and inner radius 11, 36° apart, starting
        // straight up (−90°) around (60,52).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 26 : 11;
            const double a = -M_PI / 2 + i * M_PI / 5;
            estrela << QPointF(60 + r * std::cos(a), 52 + r * std::sin(a));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0xc5, 0x47));
        p.drawPolygon(estrela);
        // Drawing text needs a GUI application for its fonts; without one the emblem carries no
        // letters.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QFont f(QStringLiteral("DejaVu Sans"), 16, QFont::Bold);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(10, 84, 100, 30), Qt::AlignCenter, sigla);
        }
    }
    // Encoded as PNG bytes, ready for a blob column.
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// --- creation -----------------------------------------------------------------

namespace {

// Turns a CSV text field into the value to store. Empty gives NULL. Integer, decimal, ISO date and
// ISO date-time texts are checked and fail with a reason quoting the text. Formatted memos become
// RTF unless they already are, and binary kinds are base64-decoded.
bool converterCampo(const Coluna &c, const QString &texto, QVariant &saida, QString *erro)
{
    if (texto.isEmpty()) {
        saida = QVariant();
        return true;
    }
    switch (c.tipo) {
    case TipoColuna::AutoInc:
    case TipoColuna::Inteiro:
    case TipoColuna::Pequeno: {
        bool ok = false;
        const qint64 n = texto.toLongLong(&ok);
        if (!ok) { *erro = QStringLiteral("número inteiro inválido \"%1\"").arg(texto); return false; }
        saida = n;
        return true;
    }
    case TipoColuna::Real: {
        bool ok = false;
        const double d = texto.toDouble(&ok);
        if (!ok) { *erro = QStringLiteral("número inválido \"%1\"").arg(texto); return false; }
        saida = d;
        return true;
    }
    case TipoColuna::Data: {
        const QDate d = QDate::fromString(texto, Qt::ISODate);
        if (!d.isValid()) { *erro = QStringLiteral("data inválida \"%1\"").arg(texto); return false; }
        saida = d.toString(Qt::ISODate);
        return true;
    }
    case TipoColuna::DataHora: {
        QDateTime dt = QDateTime::fromString(texto, Qt::ISODate);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(texto, Qt::ISODate);
            if (d.isValid())
                dt = d.startOfDay();
        }
        if (!dt.isValid()) { *erro = QStringLiteral("data inválida \"%1\"").arg(texto); return false; }
        // A date without a time is taken as the start of that day.
        saida = dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        return true;
    }
    case TipoColuna::MemoFormatado:
        saida = ValorParaGravar(c, texto.startsWith(QLatin1String("{\\rtf")) ? QVariant(texto)
                                                                          : QVariant(RtfDeTextoSimples(texto)));
        return true;
    case TipoColuna::Anexo:
    case TipoColuna::Binario:
        saida = QByteArray::fromBase64(texto.toLatin1());
        return true;
    case TipoColuna::Texto:
    case TipoColuna::Memo:
        saida = ValorParaGravar(c, texto);
        return true;
    }
    return true;
}

// True when every byte is below 0x80; such bytes mean the same in UTF-8 and in Windows-1252.
bool soAscii(QByteArrayView b)
{
    for (const char c : b)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Binds a shipped value straight from its bytes when it needs no conversion
// the database would not make the same way (whole numbers, plain decimals,
// ISO dates, ASCII texts within their width); false leaves it to
// converterCampo.
bool ligarCampoDireto(ComandoEmMassa &q, int i, const Coluna &c, QByteArrayView v)
{
    const char *ini = v.data(), *fim = v.data() + v.size();
    // An empty field binds NULL, as converterCampo would make it.
    if (v.isEmpty()) {
        q.ligarNulo(i);
        return true;
    }
    switch (c.tipo) {
    case TipoColuna::AutoInc:
    case TipoColuna::Inteiro:
    case TipoColuna::Pequeno: {
        qint64 n = 0;
        // from_chars must consume the whole field: "12" is bound here, while "12 " or "+12" falls
        // back to converterCampo.
        const auto r = std::from_chars(ini, fim, n);
        if (r.ec != std::errc() || r.ptr != fim)
            return false;
        q.ligarInteiro(i, n);
        return true;
    }
    case TipoColuna::Real: {
        double d = 0;
        const auto r = std::from_chars(ini, fim, d);
        if (r.ec != std::errc() || r.ptr != fim || !std::isfinite(d))
            return false;
        q.ligarReal(i, d);
        return true;
    }
    case TipoColuna::Data: {
        auto digitos = [&](int de, int ate) {
            int n = 0;
            for (int k = de; k < ate; ++k) {
                if (ini[k] < '0' || ini[k] > '9')
                    return -1;
                n = n * 10 + (ini[k] - '0');
            }
            return n;
        };
        // Requires exactly four digits, a dash, two digits, a dash and two digits, forming a real
        // calendar date. A day that does not exist, such as February 30, fails the QDate check and
        // is left to converterCampo, which rejects it.
        if (v.size() != 10 || ini[4] != '-' || ini[7] != '-')
            return false;
        const int a = digitos(0, 4), m = digitos(5, 7), d = digitos(8, 10);
        if (a < 0 || m < 0 || d < 0 || !QDate(a, m, d).isValid())
            return false;
        // The field's bytes are bound without copying; the CSV buffer outlives executar.
        q.ligarUtf8(i, v);
        return true;
    }
    case TipoColuna::Texto:
    case TipoColuna::Memo:
        // Only ASCII text within the width is bound directly. Other text goes through
        // converterCampo's UTF-8 decoding and truncation.
        if (!soAscii(v) || (c.tipo == TipoColuna::Texto && c.largura > 0 && v.size() > c.largura))
            return false;
        q.ligarUtf8(i, v);
        return true;
    default:
        return false;
    }
}

} // namespace

// The three required files are checked before the transaction starts, so a missing reference
// folder fails early. Each reference table that has a CSV of its name is then loaded inside one
// transaction, followed by the emblems, and any failure rolls back all of it.
bool CarregarDadosReferencia(QSqlDatabase db, const QString &pastaRef, QString *erro)
{
    for (const char *obrigatorio : {"UF", "Municipios", "Tabela"}) {
        if (!QFileInfo::exists(QDir(pastaRef).filePath(QLatin1String(obrigatorio) + QLatin1String(".csv")))) {
            if (erro)
                *erro = QStringLiteral("Dados de referência não encontrados em %1.").arg(pastaRef);
            return false;
        }
    }
    return EmTransacao(db, [&](QString *e) {
        for (const Tabela &t : Esquema::Tabelas()) {
            if (t.tipo != TipoTabela::Referencia)
                continue;
            const QString arquivo = QDir(pastaRef).filePath(t.nome + QStringLiteral(".csv"));
            if (!QFileInfo::exists(arquivo))
                continue;
            QFile f(arquivo);
            if (!f.open(QIODevice::ReadOnly)) {
                if (e) *e = QStringLiteral("Não foi possível abrir %1.").arg(arquivo);
                return false;
            }
            const QByteArray bytes = f.readAll();
            QList<const Coluna *> colunas;
            ComandoEmMassa q;
            int registro = 0;
            QString msg;     // the whole message, naming the file
            QString falhaCsv;
            const bool lido = PercorrerCsv(bytes, [&](const QList<QByteArrayView> &campos, QString *) {
                // The header's names must all be columns of the table, and they fix the INSERT and
                // the column order for every later record.
                if (++registro == 1) {   // the header names the columns
                    QStringList nomes;
                    for (const QByteArrayView &h : campos) {
                        const Coluna *c = t.coluna(QString::fromUtf8(h).trimmed());
                        if (!c) {
                            msg = QStringLiteral("%1: coluna desconhecida \"%2\".").arg(arquivo, QString::fromUtf8(h));
                            return false;
                        }
                        colunas << c;
                        nomes << QLatin1Char('"') + c->nome + QLatin1Char('"');
                    }
                    const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                            .arg(t.nome, nomes.join(u','),
                                                 QStringList(nomes.size(), QStringLiteral("?")).join(u','));
                    // The comma expression prefixes the file name to the preparation error and
                    // yields false.
                    return q.preparar(db, sql, &msg) || (msg.prepend(arquivo + QStringLiteral(": ")), false);
                }
                // Fields are taken by their position in the header.
                for (int i = 0; i < colunas.size(); ++i) {
                    if (ligarCampoDireto(q, i, *colunas[i], campos[i]))
                        continue;
                    QVariant v;
                    QString motivo;
                    if (!converterCampo(*colunas[i], QString::fromUtf8(campos[i]), v, &motivo)) {
                        msg = QStringLiteral("%1, registro %2, coluna %3: %4")
                                  .arg(arquivo).arg(registro).arg(colunas[i]->nome, motivo);
                        return false;
                    }
                    q.ligar(i, v);
                }
                QString motivo;
                if (!q.executar(&motivo)) {
                    msg = QStringLiteral("%1, registro %2: %3").arg(arquivo).arg(registro).arg(motivo);
                    return false;
                }
                return true;
            }, &falhaCsv);
            if (!lido) {
                // msg is set by the record callback; when it is empty, the failure came from the
                // CSV reader itself and is reported through falhaCsv.
                if (e) *e = msg.isEmpty() ? arquivo + QStringLiteral(": ") + falhaCsv : msg;
                return false;
            }
        }
        return GravarBrasoes(db, pastaRef, e);
    }, erro);
}

// Gives an emblem to each state that has none yet: the shipped PNG from Brasoes.csv matched by
// SIGLA, or a drawn neutral one. States that already have an emblem are untouched, so running it
// again only fills gaps.
bool GravarBrasoes(QSqlDatabase db, const QString &pastaRef, QString *erro)
{
    // The shipped emblems are PNG bytes already: drawing and encoding the
    // 27 of them here would cost more than the rest of the reference import.
    QHash<QString, QByteArray> enviados;
    const QString arquivo = QDir(pastaRef).filePath(QStringLiteral("Brasoes.csv"));
    if (QFileInfo::exists(arquivo)) {
        TabelaCsv csv;
        if (!LerArquivoCsv(arquivo, csv, erro))
            return false;
        const int sigla = csv.coluna(QStringLiteral("SIGLA")), brasao = csv.coluna(QStringLiteral("BRASAO"));
        if (sigla < 0 || brasao < 0) {
            if (erro)
                *erro = QStringLiteral("%1: faltam as colunas SIGLA e BRASAO.").arg(arquivo);
            return false;
        }
        // A damaged base64 value decodes to bytes that fail the PNG check below.
        for (const QStringList &l : std::as_const(csv.linhas))
            enviados.insert(l[sigla], QByteArray::fromBase64(l[brasao].toLatin1()));
    }
    QSqlQuery ufs(db);
    if (!ufs.exec(QStringLiteral("SELECT IDUF, SIGLA FROM UF WHERE BRASAO IS NULL"))) {
        if (erro) *erro = MensagemErroBanco(ufs.lastError());
        return false;
    }
    QList<QPair<QVariant, QString>> lista;
    while (ufs.next())
        lista.append({ufs.value(0), ufs.value(1).toString()});
    // The list is read whole and the SELECT finished before the same table is updated.
    ufs.finish();
    ComandoEmMassa gravar;
    if (!gravar.preparar(db, QStringLiteral("UPDATE UF SET BRASAO = ? WHERE IDUF = ?"), erro))
        return false;
    for (const auto &[id, sigla] : std::as_const(lista)) {
        // a state with no shipped emblem (or a damaged one) gets one drawn
        QByteArray png = enviados.value(sigla);
        // The bytes must begin with the PNG signature. Anything else, including a missing entry
        // (empty bytes), gets a drawn emblem.
        if (!png.startsWith("\x89PNG"))
            png = BrasaoNeutro(sigla);
        gravar.ligar(0, png);
        gravar.ligar(1, id);
        if (!gravar.executar(erro))
            return false;
    }
    return true;
}

// Builds a new working database under "<arquivo>.novo", after removing any leftover of that name
// and its journal files. It creates the schema, loads the reference data, sets the storage version
// and WAL, syncs the file, and only then renames it to arquivo. An existing arquivo is never
// overwritten, and any failure removes the ".novo" file.
bool CriarBancoTrabalho(const QString &arquivo, const QString &pastaArquivos, QString *erro)
{
    const QString pasta = QFileInfo(arquivo).absolutePath();
    if (!QDir().mkpath(pasta)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta);
        return false;
    }
    const QString novo = arquivo + QStringLiteral(".novo");
    for (const QString &s : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(novo + s);
    const QString conexao = QStringLiteral("zelpa_criacao");
    // Opened with wal false: the journal mode is set by hand below, and WAL only at the end.
    bool ok = abrir(novo, conexao, false, false, erro);
    if (ok) {
        QSqlDatabase db = QSqlDatabase::database(conexao);
        // The new file is taken into use only by the rename below, after one
        // sync of the whole file: a crash before that leaves a ".novo" that
        // the next attempt removes, so no step needs a journal on disk or a
        // sync of its own.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        // the whole reference data fits: no page is written twice
        QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -65536"));
        ok = EmTransacao(db, [&](QString *e) {
            for (const QString &sql : Esquema::ScriptCriacaoSqlite())
                if (!Executar(db, sql, {}, e))
                    return false;
            return true;
        }, erro);
        ok = ok && CarregarDadosReferencia(db, QDir(pastaArquivos).filePath(QStringLiteral("ref")), erro);
        // Its values are stored the current way already, and it is opened
        // for work in WAL mode: neither has to be converted at the first
        // opening.
        ok = ok && Executar(db, QStringLiteral("PRAGMA user_version = %1").arg(kVersaoArmazenamento), {}, erro);
        ok = ok && Executar(db, QStringLiteral("PRAGMA journal_mode = WAL"), {}, erro);
    }
    // Closed before the sync and the rename, so no connection holds the file.
    FecharConexao(conexao);
    if (ok) {
        QFile f(novo);
        // fdatasync flushes the file's data and size, which is what the rename must find on disk.
        if (!f.open(QIODevice::ReadWrite) || ::fdatasync(f.handle()) != 0) {
            if (erro)
                *erro = QStringLiteral("Não foi possível gravar %1: %2").arg(novo, MotivoFalhaArquivo(f));
            ok = false;
        }
    }
    // Checked just before the rename, so an existing database is reported with its own message and
    // left as it is.
    if (ok && QFileInfo::exists(arquivo)) {
        if (erro)
            *erro = QStringLiteral("O banco de dados %1 já existe.").arg(arquivo);
        ok = false;
    }
    if (ok && !QFile::rename(novo, arquivo)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar %1.").arg(arquivo);
        ok = false;
    }
    if (!ok)
        QFile::remove(novo);
    return ok;
}
