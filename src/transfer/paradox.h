#pragma once
// Paradox 7 table files (.DB/.PX/.MB) read and written.
//
// The tables carried inside transfer archives are Paradox 7 files in
// Windows-1252 (code page 1252, sort order "ANSIINTL"): the data file
// `<tabela>.DB`, the primary index `<tabela>.PX` when the table has a key
// (always the first column) and the blob file `<tabela>.MB` when it has memo,
// formatted memo or binary columns.
//
// Values, both ways (QVariant):
//   'A' alpha            QString (Windows-1252 in the file, zero padded)
//   'I' long, '+' autoinc, 'S' short    int
//   'N' number, '$' money               double
//   'D' date                            QDate
//   'L' logical                         bool
//   'M' memo                            QString (Windows-1252 text)
//   'F' formatted memo, 'B' binary      QByteArray, unchanged (RTF, PDF ...)
//   'T' time (read only)                QTime
//   '@' timestamp (read only)           QDateTime
//   'O' OLE, 'G' graphic, 'Y' bytes (read only)   QByteArray
// A null QVariant is NULL. In a Paradox file a value whose bytes are all zero
// is NULL, so an empty text and an empty memo are read back as NULL.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// What one table of an archive may hold: well above the largest real report,
// low enough that a crafted file cannot exhaust memory, disk or time.
inline constexpr qint64 kMaximoRegistrosParadox = 1000000;
inline constexpr qint64 kMaiorMemorandoParadox = qint64(16) << 20;   // one memo or blob value

struct CampoParadox {
    QString nome;      // at most 25 characters
    char tipo = 'A';   // 'A', 'I', '+', 'N', 'D', 'M', 'F', 'B', 'S', '$', 'L' ...
    // 'A': width in characters (1..255). 'M', 'F', 'B': the part of the value
    // kept in the record itself (0..240; 0 means the default: 1 for 'M'/'F',
    // 0 for 'B'). Ignored by the writer for the other types; the reader fills
    // in their size in bytes.
    int tamanho = 0;
};

struct TabelaParadox {
    QString nome;                   // table name stored in the header
    QList<CampoParadox> campos;
    int camposChave = 0;            // key fields (0: the table has no key)
    qint32 autoIncremento = 0;      // last value used by the autoinc column
    int versao = 0;                 // file version byte (12 = Paradox 7)
    int paginaCodigo = 0;           // code page in the header (1252)
    int tamanhoBloco = 0;           // data block size in bytes
    qint64 registros = 0;           // records the header announces
    QList<QVariantList> linhas;
};

// Receives the records of a table one by one; false (with a message) stops
// the reading.
using ReceptorLinhaParadox = std::function<bool(const QVariantList &linha, QString *erro)>;

// Where a blob value of a record lies: in the record or in the blob file,
// read in place (no copy).
struct BlobParadox {
    QByteArrayView bytes;
    bool nulo = true;
    bool liberavel = false;   // in the mapped blob file: its pages may be let go
};

// One record as the file holds it, for a reader that takes the usual values
// straight from the record's bytes (a restore binds them into SQLite, and
// writes a large blob from where it lies, in pieces) and the others as
// LerTabelaParadox gives them. Valid during the receptor's call only.
class RegistroParadox
{
public:
    RegistroParadox(const QList<CampoParadox> &campos, const uchar *registro, const int *posicoes, const int *bytes,
                    const QList<BlobParadox> &blobs)
        : campos_(campos), registro_(registro), posicoes_(posicoes), bytes_(bytes), blobs_(blobs) {}

    char tipo(int campo) const { return campos_[campo].tipo; }
    bool nulo(int campo) const;
    qint64 inteiro(int campo) const;          // 'S', 'I', '+'
    double real(int campo) const;             // 'N', '$'
    QDate data(int campo) const;              // 'D' (not NULL; invalid for a day QDate does not hold)
    QByteArrayView alfa(int campo) const;     // 'A': Windows-1252 bytes up to the first NUL
    QByteArrayView blob(int campo) const;     // 'M', 'F', 'B': the value's bytes where they lie
    // A blob read: its pages of the mapped blob file are let go (the file
    // stays in the system's cache), so that a table of large attachments
    // never sits in memory whole.
    void soltar(int campo) const;
    // The same for a part of the blob already read (`parte` lies within it).
    void soltar(int campo, QByteArrayView parte) const;
    QVariant valor(int campo) const;          // any field, as LerTabelaParadox reads it

private:
    const QList<CampoParadox> &campos_;
    const uchar *registro_;
    const int *posicoes_, *bytes_;
    const QList<BlobParadox> &blobs_;         // by field (blob fields only)
};
using ReceptorRegistroParadox = std::function<bool(const RegistroParadox &registro, QString *erro)>;

// Files of one table, as bytes (an empty .px / .mb is not written).
struct ArquivosParadox {
    QByteArray db, px, mb;
};

// --- writing ------------------------------------------------------------------
// Writes `<pasta>/<tabela>.DB` (+ `.PX` with a key, + `.MB` with blob columns),
// replacing any earlier files of that table (whatever the case of their names).
// With comChavePrimaria the first column is the key: rows are stored in key
// order, a NULL or repeated key is refused. NULL values of an autoinc column
// receive the next numbers after the largest one given. Nothing is truncated
// or replaced: a text wider than its column or with a character Windows-1252
// does not have, a number out of range or a value of the wrong kind fails
// with a message naming table and column.
bool EscreverTabelaParadox(const QString &pasta, const QString &tabela,
                           const QList<CampoParadox> &campos,
                           const QList<QVariantList> &linhas,
                           bool comChavePrimaria, QString *erro);

// The same, in memory.
bool MontarTabelaParadox(const QString &tabela, const QList<CampoParadox> &campos,
                         const QList<QVariantList> &linhas, bool comChavePrimaria,
                         ArquivosParadox *saida, QString *erro);

// Builds a table's files as its records come, in key order, handing the
// finished pieces of the .DB and .MB out as they fill (about 512 KB each):
// memory holds one data block, the record being built, the blob file's
// last unfinished block and one piece of a large blob (which goes out as it
// is copied, however large it is). The number of records is given first (the header
// carries it) and checked at the end. Values follow the rules of
// MontarTabelaParadox; a key that is NULL or not above the record before it
// fails, naming the record.
class MontadorParadox
{
public:
    using Saida = std::function<void(QByteArray &&pedaco)>;

    MontadorParadox();
    ~MontadorParadox();
    MontadorParadox(const MontadorParadox &) = delete;
    MontadorParadox &operator=(const MontadorParadox &) = delete;

    // `maiorAutoIncremento` goes into the header: the largest autoinc value
    // the records will hold (an autoinc value left NULL takes the next one
    // after the largest met so far, and may not pass it).
    bool iniciar(const QString &tabela, const QList<CampoParadox> &campos, bool comChavePrimaria,
                 qint64 registros, qint64 maiorAutoIncremento, Saida db, Saida mb, QString *erro);
    // Whether the table has a blob file (.MB).
    bool temArquivoMemorando() const;

    // A new record, all fields NULL; then its values, then fecharRegistro.
    void novoRegistro();
    bool valor(int campo, const QVariant &v, QString *erro);
    bool inteiro(int campo, qint64 v, QString *erro);
    bool real(int campo, double v, QString *erro);
    bool data(int campo, const QDate &d, QString *erro);
    // Text of an 'A' field (Windows-1252 bytes) or the bytes of a blob field.
    bool bytes(int campo, const char *dados, qsizetype n, QString *erro);
    // Reads `n` bytes of a value, from `deslocamento`, into `destino`; false
    // (with a message) when it cannot.
    using LeitorBlob = std::function<bool(qint64 deslocamento, char *destino, qint64 n, QString *erro)>;
    // A blob field of `n` bytes read through `ler` as the blob file takes
    // it: a large value goes out in pieces, never whole in memory.
    bool blob(int campo, qint64 n, const LeitorBlob &ler, QString *erro);
    bool fecharRegistro(QString *erro);

    // The last pieces; `px` receives the primary index (empty without a key).
    bool concluir(QByteArray *px, QString *erro);

    // The most bytes of the files held at once so far (the .DB and .MB
    // parts not yet handed out, and a piece of a large blob being built).
    qint64 maiorRetido() const;

private:
    struct Estado;
    std::unique_ptr<Estado> d;
};

// --- reading ------------------------------------------------------------------
// Reads a .DB file; its .MB is looked up beside it (same name, extension .MB
// in any case). Every structure is checked: a damaged file gives
// "Arquivo de tabela danificado: ..." and false; so do more records than
// kMaximoRegistrosParadox and a blob value larger than kMaiorMemorandoParadox
// (naming the column).
bool LerTabelaParadox(const QString &arquivoDb, TabelaParadox *tabela, QString *erro,
                      const ReceptorLinhaParadox *receptor = nullptr,
                      const ReceptorRegistroParadox *receptorRegistro = nullptr);
// The same, handing each record to `receptor` instead of keeping it: memory
// holds the file and one record. `cabecalho` gets the fields, no rows.
bool LerTabelaParadoxPorLinha(const QString &arquivoDb, TabelaParadox *cabecalho,
                              const ReceptorLinhaParadox &receptor, QString *erro);
// The same, record by record as the file holds them (no QVariant per value).
bool LerTabelaParadoxPorRegistro(const QString &arquivoDb, TabelaParadox *cabecalho,
                                 const ReceptorRegistroParadox &receptor, QString *erro);
// The header only (fields and record count), reading the first bytes.
bool LerCabecalhoParadox(const QString &arquivoDb, TabelaParadox *cabecalho, QString *erro);

// The same over bytes; mb may be null when the table has no blob file.
bool LerTabelaParadoxDeBytes(const QByteArray &db, const QByteArray *mb,
                             TabelaParadox *tabela, QString *erro);

// The first character (a whole surrogate pair) of `texto` that Windows-1252
// does not have; empty when every one is there.
QString CaractereForaDoWin1252(const QString &texto);

// `<pasta>/<tabela><extensao>` looked up without regard to case (extensao
// such as ".DB"); empty when there is no such file.
QString LocalizarArquivoTabela(const QString &pasta, const QString &tabela,
                               const QString &extensao);
