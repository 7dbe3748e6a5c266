#pragma once
// The working database on SQLite: connections, the Portuguese collation,
// statement adaptation, value normalisation on write, creation from the
// catalogue and the shipped reference data.

#include "store/schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <functional>

// Collation for every ORDER BY on names: accents and letter case are ignored
// first (as a Brazilian reader expects "Água" beside "agua"), then break ties.
inline constexpr const char *kColacao = "PTBR";
int CompararPtBr(const QString &a, const QString &b);

// Opens (SQLite) a database file under a connection name. WAL journal for
// read-write connections; `somenteLeitura` opens the file read-only and lets
// through only statements that read (no ATTACH, PRAGMA or VACUUM INTO).
bool AbrirConexao(const QString &arquivo, const QString &conexao, bool somenteLeitura,
                  QString *erro);
// The same for reading and writing, with `conferir` run on the connection
// before anything can write into the file: only reading statements get
// through while it runs and the log is not folded into the file when the
// connection is closed after a refusal. The connection is kept only when
// `conferir` answers true.
bool AbrirConexaoConferida(const QString &arquivo, const QString &conexao,
                           const std::function<bool(QString *erro)> &conferir, QString *erro);
void FecharConexao(const QString &conexao);
// Another program writing into the same database (a second window, an
// import, a transfer) holds it for a moment: a statement waits for it up to
// this many milliseconds (5 000 unless changed) before it fails as "busy".
void DefinirLimiteEsperaBanco(int ms);
// Called on the program's main thread while a statement waits (with the
// time waited so far, in ms, from a quarter of a second on), so that the
// program can show that it is waiting; empty: nothing shown.
void DefinirAvisoEsperaBanco(std::function<void(int esperaMs)> aviso);
// On a connection opened read-only: while `ativa` is false, statements that
// would write can be prepared (to tell what they would do) but still never
// run, since the file stays open read-only with query_only on.
void TravaLeitura(const QSqlDatabase &db, bool ativa);

// The database engine's temporary files (large sorts, indexes built for a
// join) go to the folder "Temp" beside the working database, never to the
// system's temporary folder: set when the working database is opened (one
// data folder per process). The folder and the disk its open temporary
// files take now (in bytes).
QString PastaTemporariaBanco();
qint64 DiscoTemporarioBanco();

// Bounds of a reading statement (the query generator, "consulta",
// "exportar"): rows, memory and time, and a stop asked from another thread.
struct LimitesLeitura {
    qint64 linhas = 1000000;                 // rows of the result
    qint64 memoria = qint64(512) << 20;      // bytes: the database engine's, and the rows kept
    qint64 disco = qint64(1024) << 20;       // bytes: the engine's temporary files (a sort larger than memory)
    int segundos = 0;                        // 0: no time limit
    const std::atomic_bool *parar = nullptr; // set to stop ("Parar")
    std::atomic<qint64> *lidas = nullptr;    // rows read so far, for a progress display
};

// Watches a reading statement run on `db` while it lives: the statement is
// interrupted (it fails as SQLITE_INTERRUPT) when a bound is passed or a
// stop is asked; the rows are counted by the caller through Linha.
class VigiaLeitura
{
public:
    VigiaLeitura(QSqlDatabase db, const LimitesLeitura &limites);
    ~VigiaLeitura();
    VigiaLeitura(const VigiaLeitura &) = delete;
    VigiaLeitura &operator=(const VigiaLeitura &) = delete;
    // One more row read, holding `bytes` in memory (0 when it is not kept):
    // false when it passes a bound (the row is not to be used).
    bool Linha(qint64 bytes = 0);
    // Why the statement was stopped, in Portuguese; empty while it was not.
    QString Motivo() const { return motivo_; }
    bool Parado() const { return !motivo_.isEmpty(); }
    qint64 Linhas() const { return linhas_; }

private:
    static int verificar(void *eu);
    bool passou();

    struct sqlite3 *h_ = nullptr;
    LimitesLeitura limites_;
    qint64 linhas_ = 0, bytes_ = 0;
    qint64 inicio_ = 0;
    qint64 discoVisto_ = 0;     // when the temporary files were last measured (ms)
    QString motivo_;
};

// Creates a new working database file from the catalogue and the shipped
// reference data in `pastaArquivos`/ref. Built beside the target and moved in
// place only when complete.
bool CriarBancoTrabalho(const QString &arquivo, const QString &pastaArquivos, QString *erro);
// Loads data/ref/<Tabela>.csv files into an open database (one transaction).
bool CarregarDadosReferencia(QSqlDatabase db, const QString &pastaRef, QString *erro);

// Statement text as quoted by the program's own statements, made SQLite's:
// SUBSTRING(x FROM a FOR b) -> substr(x, a, b); double-quoted literals ->
// single-quoted ones (names of tables and columns stay identifiers).
QString AdaptarSql(const QString &sql);

// Value to store for a column: text cut to its width and empty text as NULL,
// dates as ISO text, numbers as numbers, bytes as bytes.
QVariant ValorParaGravar(const Coluna &coluna, const QVariant &valor);
// A stored value as the program uses it (ISO dates back to QDate/QDateTime,
// formatted memos as RTF bytes).
QVariant ValorLido(const Coluna &coluna, const QVariant &valor);
// A formatted memo's value (text as stored, or bytes) as RTF bytes.
QByteArray RtfDeValor(const QVariant &valor);

// Brings a working database written by an earlier version to the current
// storage version (kVersaoArmazenamento), in one transaction that keeps
// every row: creates the declared tables and adds the declared columns it
// lacks, stores each column kind one way (memos and formatted memos as text,
// attachments and pictures as bytes) and creates the indexes it lacks. Runs
// once per database and version (its user_version records it). A database
// of a later version is refused (MensagemVersaoMaisNova) and left as it is.
bool AjustarArmazenamento(QSqlDatabase db, QString *erro);
// The storage version a database records (0 when none).
int VersaoArmazenamento(QSqlDatabase db);
// Why a database of a later storage version is not opened.
QString MensagemVersaoMaisNova(const QString &arquivo);

// Runs a statement with named parameters; a failure fills *erro with the
// database's message and the statement.
bool Executar(QSqlQuery &q, const QString &sql, const QVariantMap &parametros, QString *erro);
bool Executar(QSqlDatabase db, const QString &sql, const QVariantMap &parametros = {},
              QString *erro = nullptr);

// Inserts a row into a catalogue table; values are normalised by column and
// unknown columns are refused. *novaChave gets the row key the insert gave.
bool InserirLinha(QSqlDatabase db, const Tabela &tabela, const QVariantMap &valores,
                  qint64 *novaChave, QString *erro);
// Updates the row whose key column equals `chave`.
bool AtualizarLinha(QSqlDatabase db, const Tabela &tabela, const QVariant &chave,
                    const QVariantMap &valores, QString *erro);

// Runs `acao` in one transaction: committed when it returns true, rolled back
// otherwise (and when it throws).
// An INSERT/UPDATE prepared once and run for many rows, bound by position
// straight through SQLite (no names built per value, no text round trips).
// Values bind as QSqlQuery binds them: null strings, byte arrays and dates
// as NULL, numbers as numbers, strings as text, bytes as blobs.
class ComandoEmMassa
{
public:
    ComandoEmMassa() = default;
    ComandoEmMassa(ComandoEmMassa &&outro) noexcept;
    ComandoEmMassa &operator=(ComandoEmMassa &&outro) noexcept;
    ComandoEmMassa(const ComandoEmMassa &) = delete;
    ComandoEmMassa &operator=(const ComandoEmMassa &) = delete;
    ~ComandoEmMassa();

    bool preparar(QSqlDatabase db, const QString &sql, QString *erro);
    void ligar(int posicao, const QVariant &valor);   // posicao from 0
    // Values already in the database's own form; ligarUtf8 does not copy:
    // the bytes must stay valid until executar().
    void ligarNulo(int posicao);
    void ligarInteiro(int posicao, qint64 valor);
    void ligarReal(int posicao, double valor);
    void ligarUtf8(int posicao, QByteArrayView texto);
    // A blob of `tamanho` zero bytes, filled after the insert by
    // gravarBlobEmPartes: a large value is never held whole. `noFimDaLinha`:
    // only values taking no bytes (NULL, 0 or 1, other such blobs) follow it
    // in the row as stored, so SQLite builds nothing for it; otherwise the
    // row SQLite builds holds its zeros (never a second copy).
    void ligarBlobVazio(int posicao, qint64 tamanho, bool noFimDaLinha = false);
    bool executar(QString *erro);                     // runs, then ready for the next row
    qint64 ultimaChave() const;
    // Writes `dados` into the blob of row `linha` (rowid) of a column, in
    // pieces (sqlite3_blob_write); `depoisDaParte` is told each piece written.
    bool gravarBlobEmPartes(const QString &tabela, const QString &coluna, qint64 linha, QByteArrayView dados,
                            QString *erro, const std::function<void(QByteArrayView parte)> &depoisDaParte = {});

    // A SELECT read by position, without QVariant: proximaLinha steps to
    // the next row (false at the end, or on a failure with *erro filled);
    // then the values of that row's columns (from 0).
    enum class Tipo { Nulo, Inteiro, Real, Texto, Bytes };
    bool proximaLinha(QString *erro);
    Tipo tipo(int coluna) const;
    qint64 inteiro(int coluna) const;
    double real(int coluna) const;
    // Text as UTF-8, or the bytes of a blob; valid until the next step.
    QByteArrayView bytes(int coluna) const;
    // The value as QSqlQuery reads it (qlonglong, double, QString,
    // QByteArray, or null).
    QVariant valor(int coluna) const;
    // Back to before the first row, bindings kept.
    void reiniciar();

private:
    void ligarTexto(int k, const QString &texto);   // k from 1

    struct sqlite3 *conexao = nullptr;
    struct sqlite3_stmt *comando = nullptr;
};

// One blob of a row (by rowid) read in pieces with sqlite3_blob_read,
// inside the connection's current transaction: a large value never passes
// through memory whole, as it does when a statement's step loads its row.
class BlobEmPartes
{
public:
    BlobEmPartes() = default;
    BlobEmPartes(const BlobEmPartes &) = delete;
    BlobEmPartes &operator=(const BlobEmPartes &) = delete;
    ~BlobEmPartes();

    bool abrir(QSqlDatabase db, const QString &tabela, const QString &coluna, qint64 linha, QString *erro);
    qint64 tamanho() const;
    bool ler(qint64 deslocamento, char *destino, qint64 n, QString *erro);

private:
    struct sqlite3 *conexao = nullptr;
    struct sqlite3_blob *blob = nullptr;
};

bool EmTransacao(QSqlDatabase db, const std::function<bool(QString *)> &acao, QString *erro);

// PNG emblem drawn for a state (a neutral shield with its abbreviation).
QByteArray BrasaoNeutro(const QString &sigla);
// Gives every state without an emblem the one shipped in
// `<pastaRef>/Brasoes.csv` (SIGLA, BRASAO: PNG in base64), or a neutral one
// drawn when none is shipped for it.
bool GravarBrasoes(QSqlDatabase db, const QString &pastaRef, QString *erro);
