/*
 * Writes and reads Paradox tables, made of a .DB data file, a .PX primary index and a .MB blob
 * file. MontadorParadox writes a table in this order: iniciar checks the fields and builds the
 * header; then, for each record, novoRegistro, one value call per field, and fecharRegistro, which
 * places the record into chained fixed-size blocks and hands finished bytes to the callbacks.
 * concluir flushes the rest and builds the index from each block's first key, while EscritorMb
 * places long blob values in the .MB. MontarTabelaParadox drives the builder for rows held in
 * memory, sorted by key first. Reading maps the files, checks the header, follows the block chain
 * and decodes each record into rows or hands it to receivers.
 */
#include "transfer/paradox.h"

#include "text/mensagens.h"
#include "text/texto.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include <sys/mman.h>
#include <unistd.h>

// File layout notes (little-endian for every header and block field; the user
// data in records is big-endian with the sign bit flipped so that bytes sort
// like values and all-zero bytes mean NULL):
//
// .DB header: record size, header size, file type (0 keyed / 2 unkeyed),
// block size code (n KB), record and block counters, field count at 0x21,
// key field count at 0x23, sort order 0x29, file version 0x39, autoinc 0x49;
// from 0x58 the data header of version 4 and later (versions, code page at
// 0x6A); field descriptors from 0x78 (two bytes each: type, size); a pointer,
// one pointer per field, the table name (261 bytes in version 12, 79 before),
// the zero-terminated field names, the field numbers and the sort order name.
// Data blocks after the header: next block, previous block, offset of the
// last record (-record size when empty), then the records.
//
// .PX (primary index): the same header without the data header and without
// field names; each index record is the key followed by three shorts (block
// number, record count, 0) encoded like record data; index root at 0x1E and
// number of levels at 0x20.
//
// .MB: 4 KB header block, then blocks of 4 KB multiples: type 2 holds one blob
// (type, 4 KB count, length, modification number, data); type 3 holds up to 64
// small blobs through a table of 5-byte entries (offset/16, 16-byte chunks,
// modification number, bytes used in the last chunk). A blob column in a
// record is the leader (first bytes of the value) plus 10 bytes: MB offset with
// the entry index in its low byte (0xFF for a type 2 block), length, and the
// modification number.

namespace {

// Stored dates count days from this Julian day, so a stored 1 is 0001-01-01.
constexpr int kJulianoDia0 = 1721425;      // Julian day of 0000-12-31 (day 0)
constexpr int kTamanhoNomeTabela7 = 261;
constexpr int kTamanhoNomeTabelaAntigo = 79;
// The .MB unit: each block there, and each offset a record points to, is a multiple of it.
constexpr int kBlocoMb = 4096;
// Blobs up to this length share a 4 KB block of small ones; longer ones get blocks of their own.
constexpr int kLimiarSubalocacao = 2048;
// 0x15 = 21 chunks = 336 bytes: past the 12 bytes at the block's start and the 64 five-byte
// entries, which end at 12 + 320 = 332.
constexpr int kPrimeiroPedacoSub = 0x15;   // first 16-byte chunk after the table
constexpr uchar kOrdemAnsiIntl = 0x62;
constexpr int kPaginaCodigo = 1252;
constexpr int kVersaoArquivo = 0x0C;

// Paradox type byte <-> letter used by the API.
struct InfoTipo {
    char letra;
    uchar codigo;
    int tamanhoFixo;   // 0: variable
};

// The reader accepts every type listed here; the writer accepts only the letters PrepararCampos
// allows. tamanhoFixo 0 means the size comes from the field descriptor.
const InfoTipo kTipos[] = {
    {'A', 0x01, 0}, {'D', 0x02, 4}, {'S', 0x03, 2}, {'I', 0x04, 4},
    {'$', 0x05, 8}, {'N', 0x06, 8}, {'L', 0x09, 1}, {'M', 0x0C, 0},
    {'B', 0x0D, 0}, {'F', 0x0E, 0}, {'O', 0x0F, 0}, {'G', 0x10, 0},
    {'T', 0x14, 4}, {'@', 0x15, 8}, {'+', 0x16, 4}, {'#', 0x17, 17},
    {'Y', 0x18, 0},
};

const InfoTipo *TipoPorLetra(char letra)
{
    for (const auto &t : kTipos)
        if (t.letra == letra)
            return &t;
    return nullptr;
}

const InfoTipo *TipoPorCodigo(uchar codigo)
{
    for (const auto &t : kTipos)
        if (t.codigo == codigo)
            return &t;
    return nullptr;
}

// Types whose record field holds a leader plus 10 bytes that locate the value in the .MB.
bool EhBlob(char letra)
{
    return letra == 'M' || letra == 'F' || letra == 'B' || letra == 'O' || letra == 'G';
}

// --- little-endian helpers ---------------------------------------------------
void Le16(QByteArray &b, qsizetype pos, quint32 v)
{
    // Overwrites in place; the caller has already sized b to cover pos + 1.
    b[pos] = char(v & 0xFF);
    b[pos + 1] = char((v >> 8) & 0xFF);
}

void Le32(QByteArray &b, qsizetype pos, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[pos + i] = char((v >> (8 * i)) & 0xFF);
}

quint32 LerLe16(const uchar *p) { return quint32(p[0]) | (quint32(p[1]) << 8); }
quint32 LerLe32(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// --- record data encoding ----------------------------------------------------
void GravarInteiro(uchar *p, int bytes, qint64 v)
{
    // Flipping the top bit maps signed order onto unsigned order, and writing the high byte first
    // makes memcmp of the bytes sort like the numbers. With 2 bytes, 1 becomes 80 01, 0 becomes 80
    // 00 and -1 becomes 7F FF. All zeros would be -32,768, which is the NULL.
    quint64 u = quint64(v) ^ (quint64(1) << (8 * bytes - 1));
    for (int i = bytes - 1; i >= 0; --i) {
        p[i] = uchar(u & 0xFF);
        u >>= 8;
    }
}

// Undoes GravarInteiro: it rebuilds the big-endian value, flips the top bit back, and sign-extends
// by shifting up and arithmetically back down. Example: 7F FF gives 0x7FFF ^ 0x8000 = 0xFFFF,
// which is -1.
qint64 LerInteiro(const uchar *p, int bytes)
{
    quint64 u = 0;
    for (int i = 0; i < bytes; ++i)
        u = (u << 8) | p[i];
    u ^= quint64(1) << (8 * bytes - 1);
    // sign extension
    const int desloc = 64 - 8 * bytes;
    return qint64(u << desloc) >> desloc;
}

void GravarDouble(uchar *p, double v)
{
    // Negatives have every bit inverted and the others have the sign bit set, so the bytes compare
    // like the values: -1.0 < 0.0 < 1.0. No finite value encodes to all zeros, since 0.0 becomes
    // 80 followed by zeros.
    quint64 bits = std::bit_cast<quint64>(v);
    if (bits >> 63)
        bits = ~bits;
    else
        bits |= quint64(1) << 63;
    for (int i = 7; i >= 0; --i) {
        p[i] = uchar(bits & 0xFF);
        bits >>= 8;
    }
}

double LerDouble(const uchar *p)
{
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | p[i];
    // A top bit that is set means the value was not negative: clear that bit. Otherwise invert
    // every bit back.
    if (bits >> 63)
        bits &= ~(quint64(1) << 63);
    else
        bits = ~bits;
    return std::bit_cast<double>(bits);
}

// The NULL test for non-blob fields: an empty text or the lowest integer encodes to all zeros.
bool TudoZero(const uchar *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// Each error output is optional; a null erro drops the message.
void Definir(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

// =============================================================================
// Writing
// =============================================================================

struct CampoEscrita {
    QString nome;
    // The name's Windows-1252 bytes as the header holds them; their length sets the header size.
    QByteArray nomeBytes;
    char letra;
    uchar codigo;
    int tamanho;   // bytes in the record
    int lider;     // blob leader bytes
    int posicao;   // offset in the record
};

// Pieces handed out by the streaming builder: about this size.
constexpr qsizetype kPedacoSaida = qsizetype(512) << 10;

using LeitorBlob = MontadorParadox::LeitorBlob;

// Builds the .MB: a 4 KB header block, then large blobs in blocks of their own and small ones
// packed at most 64 per 4 KB block. m_dados holds the file from the absolute offset m_base on, so
// finished bytes can be taken out while the offsets written into records stay absolute. m_blocoSub
// is the absolute offset of the open block of small blobs, or -1 when none is open.
class EscritorMb
{
public:
    // `porPartes`: the file is handed out as it is finished (retirarPronto);
    // a large blob then also closes the block of small ones before it, so
    // that everything up to the blob's end is final at once.
    explicit EscritorMb(bool porPartes = false) : m_porPartes(porPartes)
    {
        m_dados = QByteArray(kBlocoMb, '\0');
        m_dados[0] = 0;                 // header block
        Le16(m_dados, 1, 1);            // size in 4 KB units
        Le16(m_dados, 3, 1);            // modification count
        m_dados[5] = char(0x82);        // constants found in files of this version
        m_dados[6] = char(0x73);
        m_dados[7] = char(0x02);
        m_dados[9] = char(0x29);
        Le16(m_dados, 0x0B, kBlocoMb);  // base block size
        Le16(m_dados, 0x0D, kBlocoMb);  // sub-allocated block size
        m_dados[0x10] = 0x10;           // sub-allocation chunk
        Le16(m_dados, 0x11, 64);        // entries per sub-allocated block
        Le16(m_dados, 0x13, kLimiarSubalocacao);
        // The header block is the first thing held, so the peak starts at 4 KB.
        m_maiorRetido = m_dados.size();
    }

    // With `porPartes`: where a large blob goes straight to, piece by piece,
    // after everything before it.
    void DefinirSaida(const std::function<void(QByteArray &&pedaco)> *saida) { m_saida = saida; }

    // Stores a blob longer than its leader, read through `ler`; *ponteiro
    // gets the record pointer. Offsets are of the whole file; m_dados holds
    // it from m_base on.
    bool Guardar(qint64 n, const LeitorBlob &ler, quint32 *ponteiro, QString *erro)
    {
        if (n > kLimiarSubalocacao) {
            const qint64 inicio = m_base + m_dados.size();
            // The blocks cover the 9-byte header plus the value, rounded up to 4 KB. Example: n =
            // 5,000 gives (5,000 + 9 + 4,095) / 4,096 = 2 blocks.
            const qint64 blocos = (n + 9 + kBlocoMb - 1) / kBlocoMb;
            // Type 2, then the block count (16 bits), the length (32 bits) and modification number
            // 1.
            char cabecalho[9] = {2};
            for (int i = 0; i < 2; ++i)
                cabecalho[1 + i] = char((quint32(blocos) >> (8 * i)) & 0xFF);
            for (int i = 0; i < 4; ++i)
                cabecalho[3 + i] = char((quint32(n) >> (8 * i)) & 0xFF);
            cabecalho[7] = 1;
            *ponteiro = quint32(inicio) | 0xFF;
            if (m_porPartes && m_saida)
                return GuardarEmPedacos(inicio, blocos * kBlocoMb, cabecalho, n, ler, erro);
            const qint64 rel = inicio - m_base;
            // Exactly what it takes: a large attachment is not held in a
            // buffer grown to twice its size.
            m_dados.reserve(rel + blocos * kBlocoMb);
            m_dados.resize(rel + blocos * kBlocoMb, '\0');
            Anotar(m_dados.size());
            std::memcpy(m_dados.data() + rel, cabecalho, sizeof cabecalho);
            if (!ler(0, m_dados.data() + rel + 9, n, erro))
                return false;
            // With no block of small ones open, RetirarPronto(false) takes every byte written so
            // far.
            if (m_porPartes)
                m_blocoSub = -1;
            return true;
        }
        // Small values take whole 16-byte chunks: n = 100 needs 7.
        const int pedacos = int((n + 15) / 16);
        // A new block of small ones opens when none is open, when all 64 entries are used, or when
        // the value would run past the block's 256 chunks.
        if (m_blocoSub < 0 || m_entradasUsadas >= 64 || m_proximoPedaco + pedacos > kBlocoMb / 16) {
            m_blocoSub = m_base + m_dados.size();
            m_dados.resize(m_dados.size() + kBlocoMb, '\0');
            Anotar(m_dados.size());
            m_dados[m_blocoSub - m_base] = 3;
            Le16(m_dados, m_blocoSub - m_base + 1, 1);
            m_entradasUsadas = 0;
            m_proximoPedaco = kPrimeiroPedacoSub;
        }
        const qint64 sub = m_blocoSub - m_base;
        const int indice = 63 - m_entradasUsadas;   // entries are used from the end
        // The entry table starts 12 bytes into the block, at 5 bytes per entry.
        const qint64 entrada = sub + 12 + qint64(indice) * 5;
        if (!ler(0, m_dados.data() + sub + qint64(m_proximoPedaco) * 16, n, erro))
            return false;
        // The entry holds the first chunk, the chunk count, modification number 1, and the bytes
        // used in the last chunk (16 when the value fills it; n = 100 gives 4).
        m_dados[entrada] = char(m_proximoPedaco);
        m_dados[entrada + 1] = char(pedacos);
        Le16(m_dados, entrada + 2, 1);
        m_dados[entrada + 4] = char(n % 16 == 0 ? 16 : n % 16);
        m_proximoPedaco += pedacos;
        ++m_entradasUsadas;
        *ponteiro = quint32(m_blocoSub) | quint32(indice);
        return true;
    }

    const QByteArray &Dados() const { return m_dados; }

    // The bytes that will not change any more (all of them when `tudo`),
    // taken out of the buffer.
    QByteArray RetirarPronto(bool tudo)
    {
        // While a block of small ones is open, later values can still land in it, so only the
        // bytes before it are final. Otherwise, or with tudo, the whole buffer is taken.
        const qint64 k = tudo || m_blocoSub < 0 ? m_dados.size() : m_blocoSub - m_base;
        QByteArray pronto;
        if (k == m_dados.size())
            pronto = std::exchange(m_dados, QByteArray());
        else {
            pronto = m_dados.left(k);
            m_dados.remove(0, k);
        }
        // m_base moves past what was taken, so what remains keeps its absolute offsets.
        m_base += k;
        return pronto;
    }

    qint64 Pendente() const { return m_dados.size(); }
    qint64 MaiorRetido() const { return m_maiorRetido; }

private:
    // Peak of .MB bytes held in memory, reported through MontadorParadox::maiorRetido.
    void Anotar(qint64 retido) { m_maiorRetido = std::max(m_maiorRetido, retido); }

    // A large blob handed out as it is read: what comes before it is final
    // (the blob closes the block of small ones), then the blob's blocks
    // (`total` bytes: its 9-byte header, its `n` bytes, zeros to the end of
    // its last block) in pieces of kPedacoSaida.
    bool GuardarEmPedacos(qint64 inicio, qint64 total, const char (&cabecalho)[9], qint64 n, const LeitorBlob &ler,
                          QString *erro)
    {
        // Everything buffered is final and goes out first. The large blob's bytes are never
        // buffered, and the next block starts right after them.
        if (!m_dados.isEmpty())
            (*m_saida)(std::exchange(m_dados, QByteArray()));
        m_base = inicio + total;
        m_blocoSub = -1;
        for (qint64 feito = 0; feito < total;) {
            const qint64 parte = std::min<qint64>(kPedacoSaida, total - feito);
            QByteArray pedaco(parte, Qt::Uninitialized);
            Anotar(parte);
            qint64 p = 0;
            // The 9-byte header lies only in the first piece, because kPedacoSaida is far larger
            // than 9.
            for (; p < parte && feito + p < 9; ++p)
                pedaco[p] = cabecalho[feito + p];
            // The value's bytes in this piece, then zeros.
            const qint64 valor = std::clamp<qint64>(9 + n - (feito + p), 0, parte - p);
            if (valor > 0 && !ler(feito + p - 9, pedaco.data() + p, valor, erro))
                return false;
            std::memset(pedaco.data() + p + valor, 0, size_t(parte - p - valor));
            (*m_saida)(std::move(pedaco));
            feito += parte;
        }
        return true;
    }

    QByteArray m_dados;
    qint64 m_base = 0;
    qint64 m_blocoSub = -1;
    int m_entradasUsadas = 0;
    int m_proximoPedaco = kPrimeiroPedacoSub;
    bool m_porPartes = false;
    const std::function<void(QByteArray &&pedaco)> *m_saida = nullptr;
    qint64 m_maiorRetido = 0;
};

QString ErroValor(const QString &tabela, const QString &coluna, const QString &texto)
{
    return QStringLiteral("Tabela %1, coluna %2: %3").arg(tabela, coluna, texto);
}

// Doubles count only when they are finite, whole and within about ±9.2e18, so the cast stays in
// range: 3.0 gives 3, while 3.5 is refused. A string that QVariant does not convert gets a second
// try after trimming.
bool ValorInteiro(const QVariant &v, qint64 *saida)
{
    bool ok = false;
    const int id = v.metaType().id();
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.2e18)
            return false;
        *saida = qint64(d);
        return true;
    }
    if (id == QMetaType::Bool) {
        *saida = v.toBool() ? 1 : 0;
        return true;
    }
    *saida = v.toLongLong(&ok);
    if (!ok && id == QMetaType::QString) {
        *saida = v.toString().trimmed().toLongLong(&ok);
    }
    return ok;
}

// Byte arrays are taken as they are; anything else goes through its text to Windows-1252.
QByteArray BytesDeTexto(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    return ParaWin1252(v.toString());
}

// The first character of a text value that Windows-1252 cannot carry (it
// would become "?"); empty when there is none or the value is bytes.
QString ForaDoWin1252(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QByteArray ? QString() : CaractereForaDoWin1252(v.toString());
}

// The typed encoders share the checks of every way in; each writes one field
// of the record at `p` (already zeroed).
bool CodificarInteiro(const QString &tabela, const CampoEscrita &c, qint64 n, uchar *p, QString *erro)
{
    // Short fields take ±32,767 and long ones ±2,147,483,647. The excluded -32,768 and
    // -2,147,483,648 encode to all zeros.
    const qint64 limite = c.letra == 'S' ? 32767 : 2147483647;
    if (n > limite || n < -limite) {   // the lowest value is the NULL marker
        Definir(erro, ErroValor(tabela, c.nome, QStringLiteral("número %1 fora do intervalo da coluna.").arg(n)));
        return false;
    }
    GravarInteiro(p, c.tamanho, n);
    return true;
}

bool CodificarReal(const QString &tabela, const CampoEscrita &c, double d, uchar *p, QString *erro)
{
    // NaN and infinities are refused; every finite double is accepted.
    if (!std::isfinite(d)) {
        Definir(erro, ErroValor(tabela, c.nome, QStringLiteral("número inválido.")));
        return false;
    }
    GravarDouble(p, d);
    return true;
}

// `original` gives the value as the message quotes it, made only for a
// refusal.
template <typename Original>
bool CodificarData(const QString &tabela, const CampoEscrita &c, const QDate &data, const Original &original,
                   uchar *p, QString *erro)
{
    // Only years 1 to 9999 are accepted; an invalid or empty QDate is refused as well.
    if (!data.isValid() || data.year() < 1 || data.year() > 9999) {
        Definir(erro, ErroValor(tabela, c.nome, QStringLiteral("data inválida \"%1\".").arg(original())));
        return false;
    }
    GravarInteiro(p, 4, data.toJulianDay() - kJulianoDia0);
    return true;
}

bool CodificarTexto(const QString &tabela, const CampoEscrita &c, const char *b, qsizetype n, uchar *p,
                    QString *erro)
{
    // The reader stops a text at its first zero byte, so a NUL inside would cut the value.
    if (std::memchr(b, '\0', size_t(n))) {
        Definir(erro, ErroValor(tabela, c.nome, QStringLiteral("texto com caractere nulo.")));
        return false;
    }
    // The limit is in Windows-1252 bytes, one per character; shorter texts keep the zeros the
    // field was cleared to.
    if (n > c.tamanho) {
        Definir(erro, ErroValor(tabela, c.nome, QStringLiteral("texto com %1 caracteres excede o tamanho %2.")
                                                    .arg(n).arg(c.tamanho)));
        return false;
    }
    std::memcpy(p, b, size_t(n));
    return true;
}

bool CodificarBlob(const QString &tabela, const CampoEscrita &c, qint64 n, const LeitorBlob &ler, uchar *p,
                   EscritorMb *mb, QString *erro)
{
    // An empty value stays all zeros: length 0, which the reader takes as NULL.
    if (n == 0)
        return true;
    if (n > kMaiorMemorandoParadox) {
        Definir(erro, ErroValor(tabela, c.nome, QStringLiteral("valor com %1 bytes excede o limite de %2 bytes.")
                                                    .arg(n).arg(kMaiorMemorandoParadox)));
        return false;
    }
    const int lider = c.lider;
    // The leader receives the value's first bytes, up to its size, whether or not the value
    // continues in the .MB.
    if (!ler(0, reinterpret_cast<char *>(p), std::min<qint64>(lider, n), erro))
        return false;
    quint32 ponteiro = 0;
    quint32 modificacao = 0;
    // Only values longer than the leader go to the .MB. One that fits keeps pointer 0 and
    // modification number 0.
    if (n > lider) {
        if (!mb->Guardar(n, ler, &ponteiro, erro))
            return false;
        modificacao = 1;
    }
    // After the leader come the pointer (4 bytes), the length (4) and the modification number (2),
    // all little-endian.
    uchar *q = p + lider;
    for (int i = 0; i < 4; ++i) {
        q[i] = uchar((ponteiro >> (8 * i)) & 0xFF);
        q[4 + i] = uchar((quint32(n) >> (8 * i)) & 0xFF);
    }
    q[8] = uchar(modificacao & 0xFF);
    q[9] = uchar(modificacao >> 8);
    return true;
}

// The same for bytes in memory.
bool CodificarBlob(const QString &tabela, const CampoEscrita &c, const char *b, qsizetype n, uchar *p,
                   EscritorMb *mb, QString *erro)
{
    // Copies the slice the writer asks for out of the caller's buffer, which stays alive through
    // the call.
    const LeitorBlob copiar = [b](qint64 deslocamento, char *destino, qint64 k, QString *) {
        std::memcpy(destino, b + deslocamento, size_t(k));
        return true;
    };
    return CodificarBlob(tabela, c, n, copiar, p, mb, erro);
}

// Encodes one value into the record; blobs longer than their leader go to mb.
bool CodificarValor(const QString &tabela, const CampoEscrita &c, const QVariant &v,
                    uchar *p, EscritorMb *mb, QString *erro)
{
    // The field is cleared first, so NULL and invalid values leave it all zeros.
    std::memset(p, 0, size_t(c.tamanho));
    if (v.isNull() || !v.isValid())
        return true;
    auto falha = [&](const QString &texto) {
        Definir(erro, ErroValor(tabela, c.nome, texto));
        return false;
    };
    switch (c.letra) {
    case 'A': {
        if (v.metaType().id() != QMetaType::QByteArray && !v.canConvert<QString>())
            return falha(QStringLiteral("valor não é texto."));
        // A character Windows-1252 cannot carry is refused rather than turned into '?'.
        if (const QString fora = ForaDoWin1252(v); !fora.isEmpty())
            return falha(QStringLiteral("o caractere \"%1\" não existe no Windows-1252.").arg(fora));
        const QByteArray b = BytesDeTexto(v);
        return CodificarTexto(tabela, c, b.constData(), b.size(), p, erro);
    }
    case 'I': case '+': case 'S': {
        qint64 n = 0;
        if (!ValorInteiro(v, &n))
            return falha(QStringLiteral("valor \"%1\" não é um número inteiro.").arg(v.toString()));
        return CodificarInteiro(tabela, c, n, p, erro);
    }
    case 'N': case '$': {
        bool ok = false;
        double d = v.toDouble(&ok);
        if (!ok && v.metaType().id() == QMetaType::QString)
            d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            return falha(QStringLiteral("valor \"%1\" não é um número.").arg(v.toString()));
        return CodificarReal(tabela, c, d, p, erro);
    }
    case 'D': {
        QDate data;
        const int id = v.metaType().id();
        // A date-time keeps its date. A string is read as an ISO date from its first 10
        // characters, so a date-time text also works, and a blank one is NULL. Any other type
        // leaves the date invalid, and CodificarData refuses it.
        if (id == QMetaType::QDate)
            data = v.toDate();
        else if (id == QMetaType::QDateTime)
            data = v.toDateTime().date();
        else if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return true;
            data = QDate::fromString(s.left(10), Qt::ISODate);
        }
        return CodificarData(tabela, c, data, [&v] { return v.toString(); }, p, erro);
    }
    case 'L':
        // Logical values are 0x81 and 0x80, never zero, so false is not NULL.
        p[0] = v.toBool() ? 0x81 : 0x80;
        return true;
    // 'O' and 'G' do not reach here, because PrepararCampos refuses them.
    case 'M': case 'F': case 'B': {
        if (const QString fora = ForaDoWin1252(v); !fora.isEmpty())
            return falha(QStringLiteral("o caractere \"%1\" não existe no Windows-1252.").arg(fora));
        const QByteArray b = BytesDeTexto(v);
        return CodificarBlob(tabela, c, b.constData(), b.size(), p, mb, erro);
    }
    default:
        return falha(QStringLiteral("tipo não suportado na gravação."));
    }
}

// Ceiling division: 10 rows at 4 per block need 3 blocks; 0 rows need none.
int BlocosNecessarios(qsizetype linhas, int porBloco)
{
    return linhas == 0 ? 0 : int((linhas + porBloco - 1) / porBloco);
}

// The .PX header, always 2 KB. It holds the record size, the block counts, the root at 0x1E, the
// level count at 0x20, the key field descriptors from 0x58 and the index's own name.
QByteArray MontarCabecalhoPx(const QString &tabela, const QList<CampoEscrita> &chave,
                             int tamanhoRegistro, int codigoBloco, int registros,
                             int blocos, int raiz, int niveis)
{
    QByteArray h(0x800, '\0');
    Le16(h, 0x00, quint32(tamanhoRegistro));
    Le16(h, 0x02, 0x800);
    h[0x04] = 1;
    h[0x05] = char(codigoBloco);
    Le32(h, 0x06, quint32(registros));
    Le16(h, 0x0A, quint32(blocos));
    Le16(h, 0x0C, quint32(blocos));
    Le16(h, 0x0E, blocos > 0 ? 1 : 0);
    Le16(h, 0x10, quint32(blocos));
    Le16(h, 0x1E, quint32(raiz));
    h[0x20] = char(niveis);
    Le16(h, 0x21, quint32(chave.size()));
    h[0x29] = char(kOrdemAnsiIntl);
    h[0x39] = char(kVersaoArquivo);
    Le16(h, 0x3A, quint32(blocos));
    // The part of the header in use: the descriptors, a 4-byte pointer and the 261-byte name area.
    const int real = 0x58 + int(chave.size()) * 2 + 4 + kTamanhoNomeTabela7;
    Le16(h, 0x51, quint32(real));
    int pos = 0x58;
    for (const auto &c : chave) {
        h[pos++] = char(c.codigo);
        h[pos++] = char(c.tamanho);
    }
    pos += 4;   // table name pointer (only meaningful in memory)
    const QByteArray nome = ParaWin1252(tabela + QStringLiteral(".PX")).left(kTamanhoNomeTabela7 - 1);
    std::memcpy(h.data() + pos, nome.constData(), size_t(nome.size()));
    return h;
}

// Builds the primary index over the data blocks: one entry per data block
// (its first key, block number, record count); upper levels index the level
// below until one block holds them all. The root is block 1, the levels follow
// it downwards, and all blocks are chained in that order.
QByteArray MontarIndicePrimario(const QString &tabela, const QList<CampoEscrita> &chave,
                                const QList<QByteArray> &primeirasChaves,
                                const QList<int> &contagens)
{
    int tamanhoChave = 0;
    for (const auto &c : chave)
        tamanhoChave += c.tamanho;
    // An index record is the key plus three 2-byte shorts. The block size grows from 2 KB until a
    // block holds at least two records: a 255-byte key makes a 261-byte record, and (2,048 - 6) /
    // 261 = 7 records fit.
    const int tamanhoRegistro = tamanhoChave + 6;
    int codigo = 2;
    while ((codigo * 1024 - 6) / tamanhoRegistro < 2)
        ++codigo;
    const int tamanhoBloco = codigo * 1024;
    const int porBloco = (tamanhoBloco - 6) / tamanhoRegistro;

    struct Entrada {
        QByteArray chave;
        int bloco;
        int contagem;
    };
    QList<QList<Entrada>> niveis;   // niveis[0] = level 1 (points to data blocks)
    QList<Entrada> nivel;
    // Level 1 has one entry per data block, numbered from 1 in chain order, with that block's
    // record count.
    for (int i = 0; i < primeirasChaves.size(); ++i)
        nivel.append({primeirasChaves[i], i + 1, contagens[i]});
    niveis.append(nivel);
    // Each upper level takes the first key of every group of porBloco entries below it and sums
    // their counts. Example: 20 data blocks at 7 per block give a level 2 of 3 entries, which fits
    // one block, so there are 2 levels.
    while (niveis.last().size() > porBloco) {
        const QList<Entrada> &abaixo = niveis.last();
        QList<Entrada> acima;
        for (int i = 0; i < abaixo.size(); i += porBloco) {
            int soma = 0;
            for (int j = i; j < std::min<qsizetype>(abaixo.size(), i + porBloco); ++j)
                soma += abaixo[j].contagem;
            acima.append({abaixo[i].chave, -1 /* set below */, soma});
        }
        niveis.append(acima);
    }

    // An empty table gets a header only: no blocks, no root, no levels.
    if (primeirasChaves.isEmpty())
        return MontarCabecalhoPx(tabela, chave, tamanhoRegistro, codigo, 0, 0, 0, 0);

    // Physical order: top level first. Block numbers of each level's blocks.
    QList<int> primeiroBlocoDoNivel(niveis.size());
    int proximo = 1;
    // The top level gets block 1 and each lower level the numbers after it. In the example, the
    // top is block 1 and level 1 takes blocks 2 to 4.
    for (int n = int(niveis.size()) - 1; n >= 0; --n) {
        primeiroBlocoDoNivel[n] = proximo;
        proximo += BlocosNecessarios(niveis[n].size(), porBloco);
    }
    const int totalBlocos = proximo - 1;
    // Entry i of a level points to the i-th block of the level below, since each group of porBloco
    // entries fills exactly one block.
    for (int n = 1; n < niveis.size(); ++n)
        for (int i = 0; i < niveis[n].size(); ++i)
            niveis[n][i].bloco = primeiroBlocoDoNivel[n - 1] + i;

    int totalRegistros = 0;
    for (const auto &n : niveis)
        totalRegistros += int(n.size());

    QByteArray px = MontarCabecalhoPx(tabela, chave, tamanhoRegistro, codigo, totalRegistros,
                                      totalBlocos, 1, int(niveis.size()));
    px.resize(px.size() + qsizetype(totalBlocos) * tamanhoBloco, '\0');
    int numeroBloco = 1;
    for (int n = int(niveis.size()) - 1; n >= 0; --n) {
        const QList<Entrada> &entradas = niveis[n];
        for (int i = 0; i < entradas.size(); i += porBloco, ++numeroBloco) {
            const qsizetype base = 0x800 + qsizetype(numeroBloco - 1) * tamanhoBloco;
            const int quantos = int(std::min<qsizetype>(porBloco, entradas.size() - i));
            // Blocks chain forward to the next number and back to the previous one (0 at either
            // end). The third short is the last record's offset, (count - 1) × record size.
            Le16(px, base, numeroBloco < totalBlocos ? quint32(numeroBloco + 1) : 0);
            Le16(px, base + 2, quint32(numeroBloco - 1));
            Le16(px, base + 4, quint32((quantos - 1) * tamanhoRegistro));
            for (int j = 0; j < quantos; ++j) {
                const Entrada &e = entradas[i + j];
                uchar *r = reinterpret_cast<uchar *>(px.data()) + base + 6 + qsizetype(j) * tamanhoRegistro;
                std::memcpy(r, e.chave.constData(), size_t(tamanhoChave));
                GravarInteiro(r + tamanhoChave, 2, e.bloco);
                // Counts saturate at 32,767 to fit a signed short.
                GravarInteiro(r + tamanhoChave + 2, 2, std::min(e.contagem, 32767));
                GravarInteiro(r + tamanhoChave + 4, 2, 0);
            }
        }
    }
    return px;
}

// The fields of a table to write, checked; a failure gives the reason.
bool PrepararCampos(const QList<CampoParadox> &campos, bool comChavePrimaria, QList<CampoEscrita> *cs,
                    int *tamanhoRegistro, int *colunaAuto, bool *temBlob, QString *motivo)
{
    auto falha = [&](const QString &texto) {
        *motivo = texto;
        return false;
    };
    // A table has 1 to 255 columns; the header stores the count in a byte-sized field descriptor
    // table.
    if (campos.isEmpty() || campos.size() > 255)
        return falha(QStringLiteral("a tabela deve ter de 1 a 255 colunas."));
    QSet<QString> nomes;
    *tamanhoRegistro = 0;
    *colunaAuto = -1;
    *temBlob = false;
    for (int i = 0; i < campos.size(); ++i) {
        const CampoParadox &c = campos[i];
        CampoEscrita e;
        e.nome = c.nome;
        e.letra = c.tipo;
        e.nomeBytes = ParaWin1252(c.nome);
        // A name has 1 to 25 characters, none below 0x20, and each one representable in
        // Windows-1252.
        bool nomeValido = !c.nome.isEmpty() && c.nome.size() <= 25;
        for (QChar ch : c.nome)
            if (ch.unicode() < 0x20 || !RepresentavelWin1252(ch))
                nomeValido = false;
        if (!nomeValido)
            return falha(QStringLiteral("nome de coluna inválido \"%1\".").arg(c.nome));
        // Duplicates are compared after MaiusculasAscii, so two spellings that it maps alike
        // collide.
        const QString chaveNome = MaiusculasAscii(c.nome);
        if (nomes.contains(chaveNome))
            return falha(QStringLiteral("coluna repetida \"%1\".").arg(c.nome));
        nomes.insert(chaveNome);
        const InfoTipo *t = TipoPorLetra(c.tipo);
        // Only these eleven letters are written; the other types the reader knows are refused.
        const QString letras = QStringLiteral("AIN+DMFBS$L");
        if (!t || !letras.contains(QLatin1Char(c.tipo)))
            return falha(QStringLiteral("coluna %1 com tipo não suportado.").arg(c.nome));
        e.codigo = t->codigo;
        e.lider = 0;
        if (c.tipo == 'A') {
            if (c.tamanho < 1 || c.tamanho > 255)
                return falha(QStringLiteral("coluna %1 com tamanho %2 (deve ser de 1 a 255).")
                                 .arg(c.nome).arg(c.tamanho));
            e.tamanho = c.tamanho;
        } else if (EhBlob(c.tipo)) {
            // The declared size of a blob column is its leader; 0 becomes 1 for every blob letter
            // but 'B'. The field takes leader + 10 bytes: a leader of 240 gives 250.
            int lider = c.tamanho;
            if (lider == 0 && c.tipo != 'B')
                lider = 1;
            if (lider < 0 || lider > 240)
                return falha(QStringLiteral("coluna %1 com tamanho %2 (deve ser de 0 a 240).")
                                 .arg(c.nome).arg(c.tamanho));
            e.lider = lider;
            e.tamanho = lider + 10;
            *temBlob = true;
        } else {
            e.tamanho = t->tamanhoFixo;
        }
        // Only one autoincrement column is allowed, because fecharRegistro and the header track a
        // single largest value.
        if (c.tipo == '+') {
            if (*colunaAuto >= 0)
                return falha(QStringLiteral("mais de uma coluna de autoincremento."));
            *colunaAuto = i;
        }
        e.posicao = *tamanhoRegistro;
        *tamanhoRegistro += e.tamanho;
        cs->append(e);
    }
    // With a key, the first column is the single key field and must be one of the listed fixed or
    // alpha types.
    if (comChavePrimaria && !QStringLiteral("AIN+DS$").contains(QLatin1Char((*cs)[0].letra)))
        return falha(QStringLiteral("a coluna %1 não pode ser chave.").arg((*cs)[0].nome));
    // A record must fit a block of the largest size: 32 KB less the 6-byte block header.
    if (*tamanhoRegistro > 32 * 1024 - 6)
        return falha(QStringLiteral("registro grande demais (%1 bytes).").arg(*tamanhoRegistro));
    return true;
}

// Block size code: at least 2 KB, and room for a few records per block; 0
// when the records do not fit in 65,535 blocks.
int CodigoBloco(qint64 registros, int tamanhoRegistro)
{
    // Tries 2 to 32 KB, first asking for at least 3 records per block, then at least 1. The first
    // size whose block count fits 16 bits wins. Example: 100-byte records and 1,000 rows give 20
    // per 2 KB block, so 50 blocks and code 2.
    const int codigos[] = {2, 3, 4, 8, 16, 32};
    for (int minimo : {3, 1})
        for (int c : codigos) {
            const int porBloco = (c * 1024 - 6) / tamanhoRegistro;
            if (porBloco >= minimo && BlocosNecessarios(registros, porBloco) <= 0xFFFF)
                return c;
        }
    return 0;
}

// The .DB header, its size rounded up to 2 KB.
QByteArray MontarCabecalhoDb(const QString &tabela, const QList<CampoEscrita> &cs, bool comChavePrimaria,
                             int tamanhoRegistro, int codigo, qint64 registros, int blocos, qint64 maiorAuto)
{
    // The name area is 261 bytes, so the name is cut to 260, leaving room for its terminating
    // zero.
    const QByteArray nomeTabela = ParaWin1252(tabela + QStringLiteral(".DB")).left(kTamanhoNomeTabela7 - 1);
    int somaNomes = 0;
    for (const auto &c : cs)
        somaNomes += int(c.nomeBytes.size()) + 1;
    const int nCampos = int(cs.size());
    // The header bytes in use: descriptors from 0x78, a pointer, one pointer per field, the name
    // area, the names with their terminators, two bytes per field number, and 9 bytes for
    // "ANSIINTL" with its zero.
    const int real = 0x78 + nCampos * 2 + 4 + nCampos * 4 + kTamanhoNomeTabela7 + somaNomes
                     + nCampos * 2 + 9;
    // Rounded up to 2 KB: 1,000 bytes in use give a 2,048-byte header, and the data blocks follow
    // it.
    const int tamanhoCabecalho = ((real + 0x7FF) / 0x800) * 0x800;

    QByteArray db(tamanhoCabecalho, '\0');
    Le16(db, 0x00, quint32(tamanhoRegistro));
    Le16(db, 0x02, quint32(tamanhoCabecalho));
    // File type 0 is keyed and 2 is unkeyed; the reader's camposChave follows this byte.
    db[0x04] = char(comChavePrimaria ? 0 : 2);
    db[0x05] = char(codigo);
    Le32(db, 0x06, quint32(registros));
    Le16(db, 0x0A, quint32(blocos));
    Le16(db, 0x0C, quint32(blocos));
    Le16(db, 0x0E, blocos > 0 ? 1 : 0);
    Le16(db, 0x10, quint32(blocos));
    Le16(db, 0x21, quint32(nCampos));
    Le16(db, 0x23, comChavePrimaria ? 1 : 0);
    Le32(db, 0x25, 0xFF00FF00u);      // encryption moved to the data header
    db[0x29] = char(kOrdemAnsiIntl);
    db[0x2D] = 2;
    db[0x2E] = 1;
    db[0x39] = char(kVersaoArquivo);
    Le16(db, 0x3A, quint32(blocos));
    db[0x3E] = 0x1F;
    db[0x3F] = 0x0F;
    // The largest autoincrement, fixed at iniciar; fecharRegistro refuses any value above it.
    Le32(db, 0x49, quint32(maiorAuto));
    Le16(db, 0x51, quint32(real));
    db[0x56] = 0x20;
    Le16(db, 0x58, 0x0100 | kVersaoArquivo);
    Le16(db, 0x5A, 0x0100 | kVersaoArquivo);
    Le16(db, 0x64, quint32(nCampos + 1));
    Le16(db, 0x66, quint32(0x20 + nCampos * 6 + 4 + kTamanhoNomeTabela7 + somaNomes));
    Le16(db, 0x6A, kPaginaCodigo);
    db[0x6C] = 1;
    db[0x6D] = 1;
    Le16(db, 0x6E, quint32(0x18 + nCampos * 8 + 4 + kTamanhoNomeTabela7 + somaNomes + 8));
    int pos = 0x78;
    for (const auto &c : cs) {
        db[pos++] = char(c.codigo);
        db[pos++] = char(c.tamanho);
    }
    pos += 4 + nCampos * 4;   // pointers, meaningful only in memory
    std::memcpy(db.data() + pos, nomeTabela.constData(), size_t(nomeTabela.size()));
    pos += kTamanhoNomeTabela7;
    for (const auto &c : cs) {
        std::memcpy(db.data() + pos, c.nomeBytes.constData(), size_t(c.nomeBytes.size()));
        pos += int(c.nomeBytes.size()) + 1;
    }
    // Field numbers 1 to n, two bytes each, then the sort order name.
    for (int i = 0; i < nCampos; ++i) {
        Le16(db, pos, quint32(i + 1));
        pos += 2;
    }
    std::memcpy(db.data() + pos, "ANSIINTL", 8);
    return db;
}

} // namespace

// The builder's state between calls. saidaDb holds .DB bytes not yet handed to db, with the
// current block starting at inicioBloco; primeirasChaves and contagens collect, per block, what
// the index needs.
struct MontadorParadox::Estado {
    QString tabela;
    QList<CampoEscrita> cs;
    bool chave = false;
    bool temBlob = false;
    int tamanhoRegistro = 0;
    int colunaAuto = -1;
    qint64 registros = 0, escritos = 0;
    qint64 maiorAutoDeclarado = 0, maiorAuto = 0;
    int tamanhoBloco = 0, porBloco = 0, blocos = 0, blocoAtual = 0, noBloco = 0;
    QByteArray saidaDb;        // bytes of the .DB not yet handed out
    qint64 maiorRetidoDb = 0;  // the most saidaDb held
    qsizetype inicioBloco = 0; // the current block's offset in saidaDb
    QByteArray registro;
    QByteArray chaveAnterior;
    QList<QByteArray> primeirasChaves;
    QList<int> contagens;
    EscritorMb mb{true};
    Saida db, saidaMb;

    uchar *campo(int i) { return reinterpret_cast<uchar *>(registro.data()) + cs[i].posicao; }
    bool falha(const QString &texto, QString *erro) const
    {
        Definir(erro, QStringLiteral("Não foi possível gravar a tabela %1: %2").arg(tabela, texto));
        return false;
    }
    // Writes the last record's offset into the block header and records the block's count for the
    // index. It hands the buffer out once it reaches 512 KB, so only whole blocks leave.
    void fecharBloco()
    {
        Le16(saidaDb, inicioBloco + 4, quint32((noBloco - 1) * tamanhoRegistro));
        contagens.append(noBloco);
        ++blocoAtual;
        noBloco = 0;
        if (saidaDb.size() >= kPedacoSaida) {
            db(std::move(saidaDb));
            saidaDb = QByteArray();
        }
    }
};

MontadorParadox::MontadorParadox() = default;
MontadorParadox::~MontadorParadox() = default;

// The record count and the largest autoincrement must be known up front: the header is the first
// thing handed out and holds both, and each block's forward link needs the block count.
bool MontadorParadox::iniciar(const QString &tabela, const QList<CampoParadox> &campos, bool comChavePrimaria,
                              qint64 registros, qint64 maiorAutoIncremento, Saida db, Saida mb, QString *erro)
{
    // The state is made anew on each call. The methods other than temArquivoMemorando and
    // maiorRetido use d without checking it, so they need a successful iniciar first.
    d = std::make_unique<Estado>();
    d->tabela = tabela;
    if (tabela.isEmpty() || tabela.contains(QLatin1Char('/')) || tabela.contains(QLatin1Char('\\')))
        return d->falha(QStringLiteral("nome de tabela inválido."), erro);
    QString motivo;
    if (!PrepararCampos(campos, comChavePrimaria, &d->cs, &d->tamanhoRegistro, &d->colunaAuto, &d->temBlob, &motivo))
        return d->falha(motivo, erro);
    const int codigo = CodigoBloco(registros, d->tamanhoRegistro);
    // Refused when no block size keeps the block count within 16 bits, or when the count is
    // negative or exceeds 32 bits signed.
    if (!codigo || registros < 0 || registros > 0x7FFFFFFF)
        return d->falha(QStringLiteral("tabela grande demais."), erro);
    if (maiorAutoIncremento < 0 || maiorAutoIncremento > 2147483647)
        return d->falha(QStringLiteral("autoincremento esgotado."), erro);
    d->chave = comChavePrimaria;
    d->registros = registros;
    d->maiorAutoDeclarado = maiorAutoIncremento;
    d->tamanhoBloco = codigo * 1024;
    d->porBloco = (d->tamanhoBloco - 6) / d->tamanhoRegistro;
    d->blocos = BlocosNecessarios(registros, d->porBloco);
    d->registro = QByteArray(d->tamanhoRegistro, '\0');
    d->db = std::move(db);
    d->saidaMb = std::move(mb);
    // The .MB writer streams through saidaMb, which is kept inside Estado so the pointer it holds
    // stays valid.
    d->mb.DefinirSaida(&d->saidaMb);
    // The header is the first content of saidaDb; it leaves with the first 512 KB of blocks or at
    // concluir.
    d->saidaDb = MontarCabecalhoDb(tabela, d->cs, comChavePrimaria, d->tamanhoRegistro, codigo, registros,
                                   d->blocos, maiorAutoIncremento);
    return true;
}

bool MontadorParadox::temArquivoMemorando() const { return d && d->temBlob; }

// Clears the record buffer, so every field not set afterwards is NULL.
void MontadorParadox::novoRegistro() { d->registro.fill('\0'); }

// Converts from a QVariant. The typed methods below skip that conversion when the column type
// matches, and fall back to valor otherwise.
bool MontadorParadox::valor(int campo, const QVariant &v, QString *erro)
{
    return CodificarValor(d->tabela, d->cs[campo], v, d->campo(campo), &d->mb, erro);
}

bool MontadorParadox::inteiro(int campo, qint64 v, QString *erro)
{
    const CampoEscrita &c = d->cs[campo];
    if (c.letra != 'I' && c.letra != '+' && c.letra != 'S')
        return valor(campo, QVariant(v), erro);
    return CodificarInteiro(d->tabela, c, v, d->campo(campo), erro);
}

bool MontadorParadox::real(int campo, double v, QString *erro)
{
    const CampoEscrita &c = d->cs[campo];
    if (c.letra != 'N' && c.letra != '$')
        return valor(campo, QVariant(v), erro);
    return CodificarReal(d->tabela, c, v, d->campo(campo), erro);
}

bool MontadorParadox::data(int campo, const QDate &v, QString *erro)
{
    const CampoEscrita &c = d->cs[campo];
    if (c.letra != 'D')
        return valor(campo, QVariant(v), erro);
    return CodificarData(d->tabela, c, v, [&v] { return v.toString(Qt::ISODate); }, d->campo(campo), erro);
}

// Text and blob columns take the bytes as they are, without the Windows-1252 check; other types go
// through valor as a QByteArray.
bool MontadorParadox::bytes(int campo, const char *dados, qsizetype n, QString *erro)
{
    const CampoEscrita &c = d->cs[campo];
    std::memset(d->campo(campo), 0, size_t(c.tamanho));
    if (c.letra == 'A')
        return CodificarTexto(d->tabela, c, dados, n, d->campo(campo), erro);
    if (c.letra == 'M' || c.letra == 'F' || c.letra == 'B')
        return CodificarBlob(d->tabela, c, dados, n, d->campo(campo), &d->mb, erro);
    return valor(campo, QVariant(QByteArray(dados, n)), erro);
}

// The value is read piece by piece through ler, so a large one never sits whole in memory. Only
// 'M', 'F' and 'B' columns accept it.
bool MontadorParadox::blob(int campo, qint64 n, const LeitorBlob &ler, QString *erro)
{
    const CampoEscrita &c = d->cs[campo];
    std::memset(d->campo(campo), 0, size_t(c.tamanho));
    if (c.letra != 'M' && c.letra != 'F' && c.letra != 'B') {
        Definir(erro, ErroValor(d->tabela, c.nome, QStringLiteral("a coluna não guarda memorandos nem bytes.")));
        return false;
    }
    return CodificarBlob(d->tabela, c, n, ler, d->campo(campo), &d->mb, erro);
}

// The most bytes of .DB or .MB held at once since iniciar.
qint64 MontadorParadox::maiorRetido() const { return d ? std::max(d->maiorRetidoDb, d->mb.MaiorRetido()) : 0; }

bool MontadorParadox::fecharRegistro(QString *erro)
{
    Estado &e = *d;
    // A record beyond the count given to iniciar is refused, since the header already carries that
    // count.
    if (e.escritos >= e.registros)
        return e.falha(QStringLiteral("mais registros que os %1 anunciados.").arg(e.registros), erro);
    // An empty autoincrement field gets the number after the largest seen so far, and a given
    // value raises that largest. Both must stay within the value announced to iniciar and written
    // in the header.
    if (e.colunaAuto >= 0) {
        uchar *p = e.campo(e.colunaAuto);
        if (TudoZero(p, 4)) {
            if (e.maiorAuto >= 2147483647)
                return e.falha(QStringLiteral("autoincremento esgotado."), erro);
            GravarInteiro(p, 4, ++e.maiorAuto);
        } else {
            e.maiorAuto = std::max(e.maiorAuto, LerInteiro(p, 4));
        }
        if (e.maiorAuto > e.maiorAutoDeclarado)
            return e.falha(QStringLiteral("autoincremento %1 acima do anunciado (%2).")
                               .arg(e.maiorAuto).arg(e.maiorAutoDeclarado), erro);
    }
    const int n = e.cs[0].tamanho;
    // The key must be present and strictly rising in byte order, which the encoding makes value
    // order. The index built from each block's first key relies on this.
    if (e.chave) {
        const uchar *k = e.campo(0);
        if (TudoZero(k, n))
            return e.falha(QStringLiteral("linha %1 sem valor na chave %2.").arg(e.escritos + 1).arg(e.cs[0].nome),
                           erro);
        if (e.escritos > 0 && std::memcmp(e.chaveAnterior.constData(), k, size_t(n)) >= 0)
            return e.falha(QStringLiteral("linha %1 repete ou está fora da ordem da chave %2.")
                               .arg(e.escritos + 1).arg(e.cs[0].nome), erro);
        e.chaveAnterior.resize(n);   // the same buffer for every record
        std::memcpy(e.chaveAnterior.data(), k, size_t(n));
    }
    // The first record of a block appends a zeroed block. Its header links to the next block
    // number (0 for the last) and the previous one (0 for the first), and its first key is kept
    // for the index. Example with 3 blocks: block 1 links to 2 and back to 0.
    if (e.noBloco == 0) {
        e.inicioBloco = e.saidaDb.size();
        e.saidaDb.resize(e.inicioBloco + e.tamanhoBloco, '\0');
        Le16(e.saidaDb, e.inicioBloco, e.blocoAtual + 1 < e.blocos ? quint32(e.blocoAtual + 2) : 0);
        Le16(e.saidaDb, e.inicioBloco + 2, quint32(e.blocoAtual));
        if (e.chave)
            e.primeirasChaves.append(e.registro.left(n));
    }
    e.maiorRetidoDb = std::max<qint64>(e.maiorRetidoDb, e.saidaDb.size());
    // Record r starts 6 + r × record size into its block, just past the block header.
    std::memcpy(e.saidaDb.data() + e.inicioBloco + 6 + qsizetype(e.noBloco) * e.tamanhoRegistro,
                e.registro.constData(), size_t(e.tamanhoRegistro));
    ++e.escritos;
    if (++e.noBloco == e.porBloco)
        e.fecharBloco();
    // Once 512 KB of .MB are pending, the part that is final goes out.
    if (e.temBlob && e.mb.Pendente() >= kPedacoSaida)
        if (QByteArray pronto = e.mb.RetirarPronto(false); !pronto.isEmpty())
            e.saidaMb(std::move(pronto));
    return true;
}

// Fails unless exactly the announced number of records came. It then closes a partly filled last
// block, hands out the rest of the .DB and .MB, and builds the .PX from the first key of each
// block. px is empty for a table without a key.
bool MontadorParadox::concluir(QByteArray *px, QString *erro)
{
    Estado &e = *d;
    if (e.escritos != e.registros)
        return e.falha(QStringLiteral("%1 registros gravados de %2 anunciados.").arg(e.escritos).arg(e.registros),
                       erro);
    if (e.noBloco > 0)
        e.fecharBloco();
    if (!e.saidaDb.isEmpty())
        e.db(std::move(e.saidaDb));
    e.saidaDb = QByteArray();
    if (e.temBlob)
        e.saidaMb(e.mb.RetirarPronto(true));
    if (px)
        *px = e.chave ? MontarIndicePrimario(e.tabela, {e.cs[0]}, e.primeirasChaves, e.contagens) : QByteArray();
    return true;
}

bool MontarTabelaParadox(const QString &tabela, const QList<CampoParadox> &campos,
                         const QList<QVariantList> &linhas, bool comChavePrimaria,
                         ArquivosParadox *saida, QString *erro)
{
    *saida = {};
    auto falha = [&](const QString &texto) {
        Definir(erro, QStringLiteral("Não foi possível gravar a tabela %1: %2").arg(tabela, texto));
        return false;
    };
    if (tabela.isEmpty() || tabela.contains(QLatin1Char('/')) || tabela.contains(QLatin1Char('\\')))
        return falha(QStringLiteral("nome de tabela inválido."));
    QList<CampoEscrita> cs;
    int tamanhoRegistro = 0, colunaAuto = -1;
    bool temBlob = false;
    QString motivo;
    if (!PrepararCampos(campos, comChavePrimaria, &cs, &tamanhoRegistro, &colunaAuto, &temBlob, &motivo))
        return falha(motivo);

    // Autoinc values: NULLs receive the numbers after the largest one given.
    QList<QVariantList> valores = linhas;
    qint64 maiorAuto = 0;
    for (int r = 0; r < valores.size(); ++r) {
        if (valores[r].size() != cs.size())
            return falha(QStringLiteral("a linha %1 tem %2 valores para %3 colunas.")
                             .arg(r + 1).arg(valores[r].size()).arg(cs.size()));
        if (colunaAuto >= 0 && !valores[r][colunaAuto].isNull()) {
            qint64 n = 0;
            // A value that is not an integer is skipped here and refused later, when its row is
            // encoded.
            if (ValorInteiro(valores[r][colunaAuto], &n))
                maiorAuto = std::max(maiorAuto, n);
        }
    }
    // Example: given values 5 and 9 and two NULLs, the NULLs get 10 and 11 in row order.
    if (colunaAuto >= 0) {
        for (auto &linha : valores)
            if (linha[colunaAuto].isNull()) {
                if (maiorAuto >= 2147483647)
                    return falha(QStringLiteral("autoincremento esgotado."));
                linha[colunaAuto] = ++maiorAuto;
            }
    }

    // Key order, from the keys encoded as the records hold them.
    QList<int> ordem(valores.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    if (comChavePrimaria) {
        const int n = cs[0].tamanho;
        // Keys are encoded once into one buffer, so the sort compares the same bytes
        // fecharRegistro will check.
        QByteArray chaves(qsizetype(valores.size()) * n, '\0');
        // No key type is a blob, so nothing is ever stored in this writer.
        EscritorMb semBlobs;
        auto chaveDe = [&](int r) { return reinterpret_cast<uchar *>(chaves.data()) + qsizetype(r) * n; };
        for (int r = 0; r < valores.size(); ++r)
            if (!CodificarValor(tabela, cs[0], valores[r][0], chaveDe(r), &semBlobs, erro))
                return false;
        for (int r = 0; r < valores.size(); ++r)
            if (TudoZero(chaveDe(r), n))
                return falha(QStringLiteral("linha %1 sem valor na chave %2.").arg(r + 1).arg(cs[0].nome));
        // Equal keys keep their row order, which lets the next loop name the later row's value in
        // its message.
        std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
            return std::memcmp(chaveDe(a), chaveDe(b), size_t(n)) < 0;
        });
        for (int i = 1; i < ordem.size(); ++i)
            if (std::memcmp(chaveDe(ordem[i - 1]), chaveDe(ordem[i]), size_t(n)) == 0)
                return falha(QStringLiteral("valor repetido \"%1\" na chave %2.")
                                 .arg(valores[ordem[i]][0].toString(), cs[0].nome));
    }

    MontadorParadox montador;
    QByteArray db, mb;
    // The callbacks append each handed-out piece, so the .DB and .MB end up whole in memory.
    if (!montador.iniciar(tabela, campos, comChavePrimaria, valores.size(), maiorAuto,
                          [&](QByteArray &&p) { db += p; }, [&](QByteArray &&p) { mb += p; }, erro))
        return false;
    for (int r : std::as_const(ordem)) {
        montador.novoRegistro();
        for (int i = 0; i < cs.size(); ++i)
            if (!montador.valor(i, valores[r][i], erro))
                return false;
        if (!montador.fecharRegistro(erro))
            return false;
    }
    if (!montador.concluir(&saida->px, erro))
        return false;
    saida->db = std::move(db);
    saida->mb = std::move(mb);
    return true;
}

// Tries the exact name first, then any file in the folder equal when case is ignored. Returns an
// empty string when there is none.
QString LocalizarArquivoTabela(const QString &pasta, const QString &tabela, const QString &extensao)
{
    const QString alvo = tabela + extensao;
    const QString exato = QDir(pasta).filePath(alvo);
    if (QFileInfo(exato).isFile())
        return exato;
    const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
    for (const QString &n : nomes)
        if (n.compare(alvo, Qt::CaseInsensitive) == 0)
            return QDir(pasta).filePath(n);
    return {};
}

// The whole table is built in memory first, so a value error writes nothing at all.
bool EscreverTabelaParadox(const QString &pasta, const QString &tabela,
                           const QList<CampoParadox> &campos,
                           const QList<QVariantList> &linhas,
                           bool comChavePrimaria, QString *erro)
{
    ArquivosParadox arquivos;
    if (!MontarTabelaParadox(tabela, campos, linhas, comChavePrimaria, &arquivos, erro))
        return false;
    const QDir dir(pasta);
    if (!dir.exists()) {
        Definir(erro, QStringLiteral("Não foi possível gravar a tabela %1: a pasta %2 não existe.")
                          .arg(tabela, QDir::toNativeSeparators(pasta)));
        return false;
    }
    struct Saida {
        QString extensao;
        const QByteArray *dados;
    };
    const Saida saidas[] = {{QStringLiteral(".DB"), &arquivos.db},
                            {QStringLiteral(".PX"), &arquivos.px},
                            {QStringLiteral(".MB"), &arquivos.mb}};
    for (const Saida &s : saidas) {
        const QString destino = dir.filePath(tabela + s.extensao);
        // Earlier files of the table under another case, or no longer needed.
        const QStringList nomes = dir.entryList(QDir::Files | QDir::Hidden);
        // Removes the table's files under another case. When this part has no data (no .PX without
        // a key, no .MB without blobs), it also removes the file of the exact name.
        for (const QString &n : nomes)
            if (n.compare(tabela + s.extensao, Qt::CaseInsensitive) == 0
                && (s.dados->isEmpty() || n != tabela + s.extensao))
                QFile::remove(dir.filePath(n));
        if (s.dados->isEmpty())
            continue;
        // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
        // write leaves the earlier file.
        QSaveFile f(destino);
        if (!f.open(QIODevice::WriteOnly) || f.write(*s.dados) != s.dados->size() || !f.commit()) {
            Definir(erro, QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(destino), MotivoFalhaArquivo(f)));
            return false;
        }
    }
    return true;
}

// =============================================================================
// Reading
// =============================================================================

namespace {

// A non-blob field's value (its bytes not all zero).
QVariant ValorDoCampo(char tipo, const uchar *p, int n)
{
    QVariant v;
    switch (tipo) {
    case 'A': {
        // An alpha value ends at the first zero byte or at the field's end, and is decoded from
        // Windows-1252.
        const void *zero = std::memchr(p, 0, size_t(n));
        const qsizetype fim = zero ? static_cast<const uchar *>(zero) - p : n;
        v = DeWin1252(reinterpret_cast<const char *>(p), fim);
        break;
    }
    case 'S': case 'I': case '+':
        // int suffices, because short, long and autoincrement fields are at most 4 bytes.
        v = int(LerInteiro(p, n));
        break;
    case 'N': case '$':
        v = LerDouble(p);
        break;
    case 'D':
        v = QDate::fromJulianDay(LerInteiro(p, 4) + kJulianoDia0);
        break;
    case 'L':
        // Only the low seven bits count: 0x81 reads as true and 0x80 as false.
        v = bool(p[0] & 0x7F);
        break;
    case 'T':
        // Milliseconds since midnight, reduced to one day.
        v = QTime::fromMSecsSinceStartOfDay(int(LerInteiro(p, 4) % 86400000));
        break;
    // A timestamp is milliseconds since day 0, held as a double. A value that is not finite or is
    // beyond 1e15 ms is NULL; otherwise the whole days give the date and the rest gives the time.
    case '@': {
        const double ms = LerDouble(p);
        if (!std::isfinite(ms) || std::fabs(ms) > 1e15) {
            v = QVariant();
            break;
        }
        const qint64 total = qint64(ms);
        const qint64 dias = total / 86400000;
        const qint64 resto = total % 86400000;
        v = QDateTime(QDate::fromJulianDay(dias + kJulianoDia0),
                      QTime::fromMSecsSinceStartOfDay(int(std::max<qint64>(0, resto))));
        break;
    }
    // Types without a decoder come back as their raw bytes.
    default:   // '#', 'Y': raw bytes
        v = QByteArray(reinterpret_cast<const char *>(p), n);
        break;
    }
    return v;
}

// A value read out of a mapped file: its whole pages are let go at once
// (the file stays in the system's cache).
void SoltarPaginas(QByteArrayView b)
{
    // Only whole pages inside the value are dropped: the start is rounded up and the end down, so
    // neighbours on shared pages stay. Example with 4,096-byte pages: a value at 0x1010 of 0x3000
    // bytes drops 0x2000 to 0x4000.
    const auto pagina = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr de = (quintptr(b.data()) + pagina - 1) & ~(pagina - 1);
    const quintptr ate = (quintptr(b.data()) + quintptr(b.size())) & ~(pagina - 1);
    if (ate > de)
        ::madvise(reinterpret_cast<void *>(de), size_t(ate - de), MADV_DONTNEED);
}

// Blocks of a mapped data file whose records have all been handed on are
// let go together, once about this much has been read (one call and one
// new mapping of the pages ahead per megabyte, not per block).
constexpr qsizetype kSoltarJuntos = qsizetype(1) << 20;

// The pages of [de, ate) of a mapping: from the page where `de` lies (a
// block read before shares it) to the last page `ate` fills whole. A page
// touched again is read back from the file.
void SoltarLidos(const uchar *de, const uchar *ate)
{
    // Example with 4,096-byte pages: de at 0x1800 and ate at 0x5800 drop 0x1000 to 0x5000.
    const auto pagina = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr inicio = quintptr(de) & ~(pagina - 1);
    const quintptr fim = quintptr(ate) & ~(pagina - 1);
    if (fim > inicio)
        ::madvise(reinterpret_cast<void *>(inicio), size_t(fim - inicio), MADV_DONTNEED);
}

// A blob's value: memo text from Windows-1252, other blobs as bytes.
QVariant ValorDoBlob(char tipo, const BlobParadox &b)
{
    // NULL when the field's length was 0; a memo is decoded from Windows-1252, other blobs are
    // copied as bytes.
    if (b.nulo)
        return {};
    if (tipo == 'M')
        return DeWin1252(b.bytes.data(), b.bytes.size());
    return QByteArray(b.bytes.data(), b.bytes.size());
}

// Decodes a .DB held in memory, and the .MB when given, without copying either. LerCabecalho fills
// the columns and the sizes that LerBlocos then uses to follow the block chain. m_db and m_mb are
// references, so the bytes must outlive the reader, and the record views handed to a receiver
// point into them.
class Leitor
{
public:
    Leitor(const QByteArray &db, const QByteArray *mb) : m_db(db), m_mb(mb) {}

    // With a receiver the records go to it one by one and the table keeps
    // none; without, they are appended to the table.
    bool Ler(TabelaParadox *t, QString *erro, const ReceptorLinhaParadox *receptor = nullptr,
             const ReceptorRegistroParadox *receptorRegistro = nullptr)
    {
        *t = {};
        m_receptor = receptor;
        m_receptorRegistro = receptorRegistro;
        if (!LerCabecalho(t) || !LerBlocos(t)) {
            // A receiver's message passes on as it is; header and block faults get the
            // damaged-file prefix.
            Definir(erro, m_falhaReceptor ? m_erro : QStringLiteral("Arquivo de tabela danificado: %1").arg(m_erro));
            return false;
        }
        return true;
    }

    // The header only (from the first bytes of the file).
    bool LerSoCabecalho(TabelaParadox *t, QString *erro)
    {
        *t = {};
        if (!LerCabecalho(t)) {
            Definir(erro, QStringLiteral("Arquivo de tabela danificado: %1").arg(m_erro));
            return false;
        }
        return true;
    }

private:
    const uchar *Db() const { return reinterpret_cast<const uchar *>(m_db.constData()); }

    bool Falha(const QString &texto)
    {
        m_erro = texto;
        return false;
    }

    bool LerCabecalho(TabelaParadox *t)
    {
        const qint64 tamanhoArquivo = m_db.size();
        // 0x58 covers every fixed field read below; the last of them ends at 0x4D.
        if (tamanhoArquivo < 0x58)
            return Falha(QStringLiteral("arquivo curto demais para uma tabela."));
        const uchar *h = Db();
        m_tamanhoRegistro = int(LerLe16(h + 0x00));
        m_tamanhoCabecalho = int(LerLe16(h + 0x02));
        const int tipoArquivo = h[0x04];
        const int codigoBloco = h[0x05];
        m_registros = qint64(LerLe32(h + 0x06));
        m_blocosArquivo = int(LerLe16(h + 0x0C));
        m_primeiroBloco = int(LerLe16(h + 0x0E));
        const int nCampos = int(LerLe16(h + 0x21));
        const int nChave = int(LerLe16(h + 0x23));
        const int versao = h[0x39];
        if (tipoArquivo == 1)
            return Falha(QStringLiteral("o arquivo é um índice, não uma tabela."));
        if (tipoArquivo != 0 && tipoArquivo != 2)
            return Falha(QStringLiteral("tipo de arquivo desconhecido (%1).").arg(tipoArquivo));
        // Versions 3 to 12 are read. From version 5 on a data header follows, and the field
        // descriptors start at 0x78 instead of 0x58.
        if (versao < 3 || versao > 12)
            return Falha(QStringLiteral("versão de arquivo desconhecida (%1).").arg(versao));
        if (codigoBloco < 1 || codigoBloco > 32)
            return Falha(QStringLiteral("tamanho de bloco inválido (%1).").arg(codigoBloco));
        m_tamanhoBloco = codigoBloco * 1024;
        // A record must fit in a block after the block's 6-byte header.
        if (m_tamanhoRegistro < 1 || m_tamanhoRegistro > m_tamanhoBloco - 6)
            return Falha(QStringLiteral("tamanho de registro inválido (%1).").arg(m_tamanhoRegistro));
        if (m_tamanhoCabecalho < 0x58 || m_tamanhoCabecalho > tamanhoArquivo)
            return Falha(QStringLiteral("tamanho de cabeçalho inválido (%1).").arg(m_tamanhoCabecalho));
        if (nCampos < 1 || nCampos > 255)
            return Falha(QStringLiteral("número de colunas inválido (%1).").arg(nCampos));
        if (nChave > nCampos)
            return Falha(QStringLiteral("número de colunas da chave inválido (%1).").arg(nChave));
        const bool cabecalhoDados = versao >= 5;
        if (cabecalhoDados) {
            if (m_tamanhoCabecalho < 0x78)
                return Falha(QStringLiteral("cabeçalho incompleto."));
            // 0xFF00FF00 at 0x25 moves the word to the data header at 0x5C; any nonzero word there
            // means a password.
            quint32 cripto = LerLe32(h + 0x25);
            if (cripto == 0xFF00FF00u)
                cripto = LerLe32(h + 0x5C);
            if (cripto != 0)
                return Falha(QStringLiteral("a tabela está protegida por senha."));
            t->paginaCodigo = int(LerLe16(h + 0x6A));
        } else if (LerLe32(h + 0x25) != 0) {
            return Falha(QStringLiteral("a tabela está protegida por senha."));
        }
        if (m_registros > kMaximoRegistrosParadox)
            return Falha(QStringLiteral("a tabela indica %1 registros; o máximo aceito é %2.")
                             .arg(m_registros).arg(kMaximoRegistrosParadox));
        t->registros = m_registros;
        t->versao = versao;
        // Key fields count only in a keyed file (type 0).
        t->camposChave = tipoArquivo == 0 ? nChave : 0;
        t->autoIncremento = qint32(LerLe32(h + 0x49));
        t->tamanhoBloco = m_tamanhoBloco;

        // The name area is 261 bytes in version 12 and 79 before it.
        const int tamanhoNome = versao >= 12 ? kTamanhoNomeTabela7 : kTamanhoNomeTabelaAntigo;
        qint64 pos = cabecalhoDados ? 0x78 : 0x58;
        // The descriptors, the pointer, the per-field pointers and the name area must all lie
        // within the header before anything is read from them.
        const qint64 fimFixo = pos + qint64(nCampos) * 2 + 4 + qint64(nCampos) * 4 + tamanhoNome;
        if (fimFixo > m_tamanhoCabecalho)
            return Falha(QStringLiteral("descrição das colunas fora do cabeçalho."));
        int soma = 0;
        for (int i = 0; i < nCampos; ++i) {
            const uchar codigo = h[pos + 2 * i];
            const int tamanho = h[pos + 2 * i + 1];
            const InfoTipo *tipo = TipoPorCodigo(codigo);
            if (!tipo)
                return Falha(QStringLiteral("coluna %1 de tipo desconhecido (0x%2).")
                                 .arg(i + 1).arg(codigo, 2, 16, QLatin1Char('0')));
            CampoParadox c;
            c.tipo = tipo->letra;
            int bytes = tamanho;
            // A '#' field takes 17 bytes whatever its descriptor says.
            if (tipo->letra == '#') {
                bytes = 17;
            } else if (tipo->tamanhoFixo) {
                if (tamanho != tipo->tamanhoFixo)
                    return Falha(QStringLiteral("coluna %1 com tamanho %2 impróprio para o tipo.")
                                     .arg(i + 1).arg(tamanho));
            } else if (EhBlob(tipo->letra)) {
                // A blob field needs at least its 10 locator bytes, and a memo also at least one
                // leader byte.
                if (tamanho < 10 || (tipo->letra == 'M' && tamanho < 11))
                    return Falha(QStringLiteral("coluna %1 com tamanho %2 impróprio para o tipo.")
                                     .arg(i + 1).arg(tamanho));
            } else if (tamanho < 1) {
                return Falha(QStringLiteral("coluna %1 com tamanho zero.").arg(i + 1));
            }
            // For a blob the column size reported is the leader: the field's bytes less 10.
            c.tamanho = EhBlob(tipo->letra) ? bytes - 10 : bytes;
            m_bytes.append(bytes);
            m_posicoes.append(soma);
            soma += bytes;
            t->campos.append(c);
        }
        // The field sizes must add up to the record size, or the positions kept in m_posicoes
        // would be wrong.
        if (soma != m_tamanhoRegistro)
            return Falha(QStringLiteral("as colunas somam %1 bytes e o registro tem %2.")
                             .arg(soma).arg(m_tamanhoRegistro));
        pos += qint64(nCampos) * 2 + 4 + qint64(nCampos) * 4;
        t->nome = DeWin1252(LerTextoZ(pos, std::min<qint64>(tamanhoNome, m_tamanhoCabecalho - pos)));
        pos += tamanhoNome;
        for (int i = 0; i < nCampos; ++i) {
            // Each column name ends with a zero byte, which must lie inside the header.
            const qint64 fim = m_db.indexOf('\0', pos);
            if (fim < 0 || fim >= m_tamanhoCabecalho)
                return Falha(QStringLiteral("nomes das colunas fora do cabeçalho."));
            t->campos[i].nome = DeWin1252(m_db.mid(pos, fim - pos));
            pos = fim + 1;
        }
        return true;
    }

    // The text up to its first zero byte, or up to max bytes when there is none.
    QByteArray LerTextoZ(qint64 pos, qint64 max) const
    {
        QByteArray b = m_db.mid(pos, max);
        const qsizetype z = b.indexOf('\0');
        if (z >= 0)
            b.truncate(z);
        return b;
    }

    bool LerBlocos(TabelaParadox *t)
    {
        const qint64 tamanhoArquivo = m_db.size();
        // No blocks is valid only for an empty table.
        if (m_blocosArquivo == 0 || m_primeiroBloco == 0) {
            if (m_registros != 0)
                return Falha(QStringLiteral("a tabela indica %1 registros e não tem blocos.").arg(m_registros));
            return true;
        }
        // The number of whole blocks actually present after the header.
        const qint64 blocosNoArquivo = (tamanhoArquivo - m_tamanhoCabecalho) / m_tamanhoBloco;
        if (m_blocosArquivo > blocosNoArquivo)
            return Falha(QStringLiteral("a tabela indica %1 blocos e o arquivo tem %2.")
                             .arg(m_blocosArquivo).arg(blocosNoArquivo));
        // The records cannot exceed what the declared blocks can hold.
        if (m_registros > qint64(m_blocosArquivo) * ((m_tamanhoBloco - 6) / m_tamanhoRegistro))
            return Falha(QStringLiteral("número de registros impossível (%1).").arg(m_registros));
        if (!m_receptor)
            t->linhas.reserve(qsizetype(m_registros));
        // Each block may be visited only once, so a chain that loops is reported instead of
        // running forever.
        QList<bool> visitado(m_blocosArquivo + 1, false);
        int bloco = m_primeiroBloco;
        qint64 lidos = 0;
        // Blocks read since the pages were last let go: from the lowest to the
        // end of the highest (blocks usually follow each other in the file).
        const uchar *lidoDe = nullptr, *lidoAte = nullptr;
        while (bloco != 0) {
            if (bloco < 1 || bloco > m_blocosArquivo)
                return Falha(QStringLiteral("referência a bloco inexistente (%1).").arg(bloco));
            if (visitado[bloco])
                return Falha(QStringLiteral("o encadeamento de blocos forma um ciclo (bloco %1).").arg(bloco));
            visitado[bloco] = true;
            const qint64 base = m_tamanhoCabecalho + qint64(bloco - 1) * m_tamanhoBloco;
            const uchar *b = Db() + base;
            const int proximo = int(LerLe16(b));
            // The signed offset of the last record. -record size marks an empty block; otherwise
            // it must be a multiple of the record size and stay inside the block. Example:
            // 100-byte records with an offset of 300 give 4 records.
            const int ultimo = qint16(LerLe16(b + 4));
            int quantos = 0;
            if (ultimo >= 0) {
                if (ultimo % m_tamanhoRegistro != 0 || ultimo + m_tamanhoRegistro > m_tamanhoBloco - 6)
                    return Falha(QStringLiteral("bloco %1 com tamanho de dados inválido.").arg(bloco));
                quantos = ultimo / m_tamanhoRegistro + 1;
            } else if (ultimo != -m_tamanhoRegistro) {
                return Falha(QStringLiteral("bloco %1 com tamanho de dados inválido.").arg(bloco));
            }
            // Checked before the block's records are handed on, so a block that overruns the
            // header's count delivers nothing.
            if (lidos + quantos > m_registros)
                return Falha(QStringLiteral("há mais registros nos blocos que no cabeçalho (%1).").arg(m_registros));
            // With a record receiver no row is built: the receiver reads the fields straight from
            // the mapped bytes.
            for (int r = 0; m_receptorRegistro && r < quantos; ++r) {
                const uchar *registro = b + 6 + qsizetype(r) * m_tamanhoRegistro;
                // Blob fields are found here (not copied), so that a damaged one is told as such.
                if (m_blobs.size() != t->campos.size())
                    m_blobs = QList<BlobParadox>(t->campos.size());
                for (int i = 0; i < t->campos.size(); ++i)
                    if (EhBlob(t->campos[i].tipo)
                        && !LocalizarBlob(t->campos[i], registro + m_posicoes[i], m_bytes[i], &m_blobs[i]))
                        return false;
                // The view points into the file's bytes and into m_blobs, which the next record
                // overwrites, so it is valid only during the call.
                if (!(*m_receptorRegistro)(RegistroParadox(t->campos, registro, m_posicoes.constData(),
                                                           m_bytes.constData(), m_blobs),
                                           &m_erro)) {
                    m_falhaReceptor = true;
                    return false;
                }
            }
            // Rows are built only without a record receiver; with a row receiver, none is kept in
            // the table.
            for (int r = 0; !m_receptorRegistro && r < quantos; ++r) {
                QVariantList linha;
                if (!LerRegistro(t, b + 6 + qsizetype(r) * m_tamanhoRegistro, &linha))
                    return false;
                if (!m_receptor) {
                    t->linhas.append(linha);
                } else if (!(*m_receptor)(linha, &m_erro)) {
                    m_falhaReceptor = true;
                    return false;
                }
            }
            lidos += quantos;
            bloco = proximo;
            // Nothing points into a block once its records are read: a large
            // table read from start to end never sits in memory whole.
            if (m_dbMapeado) {
                // The range runs from the lowest block read to the end of the highest. With 2 KB
                // blocks read in file order, it is let go after 512 blocks.
                lidoDe = lidoDe ? std::min(lidoDe, b) : b;
                lidoAte = std::max(lidoAte ? lidoAte : b, b + m_tamanhoBloco);
                if (lidoAte - lidoDe >= kSoltarJuntos) {
                    SoltarLidos(lidoDe, lidoAte);
                    lidoDe = lidoAte = nullptr;
                }
            }
        }
        // The chain must yield exactly the header's record count; fewer means blocks are missing
        // from the chain.
        if (lidos != m_registros)
            return Falha(QStringLiteral("o cabeçalho indica %1 registros e os blocos têm %2.")
                             .arg(m_registros).arg(lidos));
        return true;
    }

    // Blob fields are read and their mapped pages let go field by field; any other field that is
    // all zeros becomes NULL.
    bool LerRegistro(const TabelaParadox *t, const uchar *r, QVariantList *linha)
    {
        linha->reserve(t->campos.size());
        for (int i = 0; i < t->campos.size(); ++i) {
            const CampoParadox &c = t->campos[i];
            const uchar *p = r + m_posicoes[i];
            const int n = m_bytes[i];
            QVariant v;
            if (EhBlob(c.tipo)) {
                if (!LerBlob(c, p, n, &v))
                    return false;
                linha->append(v);
                continue;
            }
            if (TudoZero(p, n)) {
                linha->append(QVariant());
                continue;
            }
            v = ValorDoCampo(c.tipo, p, n);
            linha->append(v);
        }
        return true;
    }

    // Where a blob value lies, checked against the files; no copy.
    bool LocalizarBlob(const CampoParadox &c, const uchar *p, int n, BlobParadox *b)
    {
        *b = BlobParadox();
        // The field is the leader followed by the 10 locator bytes.
        const int lider = n - 10;
        const uchar *q = p + lider;
        const quint32 ponteiro = LerLe32(q);
        const quint32 tamanho = LerLe32(q + 4);
        // Length 0 is NULL and needs no .MB.
        if (tamanho == 0)
            return true;
        if (tamanho > quint32(kMaiorMemorandoParadox))
            return Falha(QStringLiteral("a coluna %1 tem um valor de %2 bytes; o máximo aceito é %3 bytes.")
                             .arg(c.nome).arg(tamanho).arg(kMaiorMemorandoParadox));
        b->nulo = false;
        // A value no longer than the leader is read from the record itself.
        if (tamanho <= quint32(lider)) {
            b->bytes = QByteArrayView(reinterpret_cast<const char *>(p), qsizetype(tamanho));
            return true;
        }
        if (!m_mb)
            return Falha(QStringLiteral("coluna %1 precisa do arquivo de memorandos (.MB), que não existe.")
                             .arg(c.nome));
        const qint64 tamanhoMb = m_mb->size();
        const uchar *mb = reinterpret_cast<const uchar *>(m_mb->constData());
        // The low byte is 0xFF for a block of its own, otherwise the entry index; the rest is the
        // block's offset. That offset must be a whole 4 KB block past the header block, with room
        // for the entry table.
        const qint64 deslocamento = qint64(ponteiro & 0xFFFFFF00u);
        const int indice = int(ponteiro & 0xFF);
        if (deslocamento < kBlocoMb || deslocamento % kBlocoMb != 0 || deslocamento + 12 > tamanhoMb)
            return Falha(QStringLiteral("coluna %1 aponta para fora do arquivo de memorandos.").arg(c.nome));
        const uchar tipoBloco = mb[deslocamento];
        // Views into a mapped .MB may have their pages let go once used.
        b->liberavel = m_mbMapeado;
        if (tipoBloco == 2) {
            // Type 2: the low byte must be 0xFF and the block's stored length must match the
            // record's; the data follows the 9-byte header.
            if (indice != 0xFF || LerLe32(mb + deslocamento + 3) != tamanho
                || deslocamento + 9 + qint64(tamanho) > tamanhoMb)
                return Falha(QStringLiteral("bloco de memorando inválido na coluna %1.").arg(c.nome));
            b->bytes = QByteArrayView(reinterpret_cast<const char *>(mb + deslocamento + 9), qsizetype(tamanho));
        } else if (tipoBloco == 3) {
            const qint64 fimBloco = std::min<qint64>(deslocamento + kBlocoMb, tamanhoMb);
            // Type 3: the 5-byte entry for this index, read from the table that starts 12 bytes
            // into the block.
            const qint64 entrada = deslocamento + 12 + qint64(indice) * 5;
            if (indice > 63 || entrada + 5 > fimBloco)
                return Falha(QStringLiteral("bloco de memorando inválido na coluna %1.").arg(c.nome));
            const int pedaco = mb[entrada];
            const int pedacos = mb[entrada + 1];
            const int ultimo = mb[entrada + 4];
            const qint64 inicio = deslocamento + qint64(pedaco) * 16;
            // The chunk count and the bytes in the last chunk must give the record's length, and
            // the data must stay within the block. Example: 7 chunks with 4 in the last give 6 ×
            // 16 + 4 = 100.
            if (pedaco < kPrimeiroPedacoSub || pedacos < 1 || ultimo < 1 || ultimo > 16
                || quint32((pedacos - 1) * 16 + ultimo) != tamanho || inicio + qint64(tamanho) > fimBloco)
                return Falha(QStringLiteral("bloco de memorando inválido na coluna %1.").arg(c.nome));
            b->bytes = QByteArrayView(reinterpret_cast<const char *>(mb + inicio), qsizetype(tamanho));
        } else {
            return Falha(QStringLiteral("bloco de memorando de tipo %1 na coluna %2.")
                             .arg(tipoBloco).arg(c.nome));
        }
        return true;
    }

    // Converts to a QVariant, which copies the bytes, so the mapped source pages can be dropped
    // right after.
    bool LerBlob(const CampoParadox &c, const uchar *p, int n, QVariant *v)
    {
        BlobParadox b;
        if (!LocalizarBlob(c, p, n, &b))
            return false;
        *v = ValorDoBlob(c.tipo, b);
        if (b.liberavel)
            SoltarPaginas(b.bytes);
        return true;
    }

public:
    bool m_mbMapeado = false;   // m_mb is a mapping of the file (ArquivoLido)
    bool m_dbMapeado = false;   // m_db too

private:
    const QByteArray &m_db;
    const QByteArray *m_mb;
    const ReceptorLinhaParadox *m_receptor = nullptr;
    const ReceptorRegistroParadox *m_receptorRegistro = nullptr;
    QList<BlobParadox> m_blobs;
    bool m_falhaReceptor = false;
    QString m_erro;
    int m_tamanhoRegistro = 0;
    int m_tamanhoCabecalho = 0;
    int m_tamanhoBloco = 0;
    qint64 m_registros = 0;
    int m_blocosArquivo = 0;
    int m_primeiroBloco = 0;
    QList<int> m_bytes;
    QList<int> m_posicoes;
};

// A file's bytes for reading: mapped into memory (pages come from the file
// as they are touched and can be dropped again, so a large table does not
// fill the heap), or read whole when it cannot be mapped.
class ArquivoLido
{
public:
    // A non-empty file is mapped read-only and wrapped by fromRawData without a copy. An empty
    // file, or one that cannot be mapped, is read whole instead.
    bool Abrir(const QString &caminho, QString *erro)
    {
        m_arquivo.setFileName(caminho);
        if (!m_arquivo.open(QIODevice::ReadOnly)) {
            Definir(erro, QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(caminho), MotivoFalhaArquivo(m_arquivo)));
            return false;
        }
        const qint64 tamanho = m_arquivo.size();
        if (tamanho > 0) {
            if (uchar *p = m_arquivo.map(0, tamanho)) {
                m_dados = QByteArray::fromRawData(reinterpret_cast<const char *>(p), qsizetype(tamanho));
                m_mapeado = true;
                return true;
            }
        }
        m_dados = m_arquivo.readAll();
        if (m_arquivo.error() != QFileDevice::NoError) {
            Definir(erro, QStringLiteral("Não foi possível ler o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(caminho), MotivoFalhaArquivo(m_arquivo)));
            return false;
        }
        return true;
    }
    const QByteArray &Dados() const { return m_dados; }
    bool Mapeado() const { return m_mapeado; }

private:
    bool m_mapeado = false;
    QFile m_arquivo;       // keeps the mapping alive
    QByteArray m_dados;    // declared after it: released first
};

} // namespace

// A surrogate pair is returned whole, so the message shows the full character.
QString CaractereForaDoWin1252(const QString &texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (RepresentavelWin1252(texto[i]))
            continue;
        const bool par = texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate();
        return texto.mid(i, par ? 2 : 1);
    }
    return {};
}

// The bytes are already in memory, and neither file is marked as mapped, so no pages are ever let
// go.
bool LerTabelaParadoxDeBytes(const QByteArray &db, const QByteArray *mb,
                             TabelaParadox *tabela, QString *erro)
{
    Leitor leitor(db, mb);
    return leitor.Ler(tabela, erro);
}

// Only the first 64 KB are read, since the header size cannot point past them; the file name is
// added to a failure message.
bool LerCabecalhoParadox(const QString &arquivoDb, TabelaParadox *cabecalho, QString *erro)
{
    *cabecalho = {};
    QFile f(arquivoDb);
    if (!f.open(QIODevice::ReadOnly)) {
        Definir(erro, QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(arquivoDb), MotivoFalhaArquivo(f)));
        return false;
    }
    const QByteArray inicio = f.read(0x10000);   // the header size is a 16-bit field
    Leitor leitor(inicio, nullptr);
    if (!leitor.LerSoCabecalho(cabecalho, erro)) {
        if (erro)
            *erro += QStringLiteral(" (%1)").arg(QFileInfo(arquivoDb).fileName());
        return false;
    }
    return true;
}

bool LerTabelaParadoxPorLinha(const QString &arquivoDb, TabelaParadox *cabecalho,
                              const ReceptorLinhaParadox &receptor, QString *erro)
{
    return LerTabelaParadox(arquivoDb, cabecalho, erro, &receptor);
}

// A blob is NULL when its length is 0; any other field when all its bytes are zero.
bool RegistroParadox::nulo(int campo) const
{
    if (EhBlob(tipo(campo)))
        return blobs_.at(campo).nulo;
    return TudoZero(registro_ + posicoes_[campo], bytes_[campo]);
}

// No NULL test here: an all-zero field reads as the lowest value, -32,768 for a short.
qint64 RegistroParadox::inteiro(int campo) const
{
    return LerInteiro(registro_ + posicoes_[campo], bytes_[campo]);
}

double RegistroParadox::real(int campo) const
{
    return LerDouble(registro_ + posicoes_[campo]);
}

// No NULL test here: an all-zero field reads as the day before day 0.
QDate RegistroParadox::data(int campo) const
{
    return QDate::fromJulianDay(LerInteiro(registro_ + posicoes_[campo], 4) + kJulianoDia0);
}

// A view up to the first zero byte. It points into the file's bytes, which live only as long as
// the reading.
QByteArrayView RegistroParadox::alfa(int campo) const
{
    const uchar *p = registro_ + posicoes_[campo];
    const int n = bytes_[campo];
    const void *zero = std::memchr(p, 0, size_t(n));
    return QByteArrayView(reinterpret_cast<const char *>(p), zero ? static_cast<const uchar *>(zero) - p : n);
}

QByteArrayView RegistroParadox::blob(int campo) const
{
    return blobs_.at(campo).bytes;
}

// Drops the value's whole pages, but only when it came from a mapped .MB.
void RegistroParadox::soltar(int campo) const
{
    if (EhBlob(tipo(campo)) && blobs_.at(campo).liberavel)
        SoltarPaginas(blobs_.at(campo).bytes);
}

// Only a part lying within the value is let go, so a receiver can release a large value piece by
// piece as it uses it.
void RegistroParadox::soltar(int campo, QByteArrayView parte) const
{
    if (!EhBlob(tipo(campo)) || !blobs_.at(campo).liberavel)
        return;
    const QByteArrayView b = blobs_.at(campo).bytes;
    if (parte.data() >= b.data() && parte.data() + parte.size() <= b.data() + b.size())
        SoltarPaginas(parte);
}

// Blobs convert through ValorDoBlob, which also handles their NULL; other fields are tested for
// all zeros first.
QVariant RegistroParadox::valor(int campo) const
{
    if (EhBlob(tipo(campo)))
        return ValorDoBlob(tipo(campo), blobs_.at(campo));
    if (nulo(campo))
        return {};
    return ValorDoCampo(tipo(campo), registro_ + posicoes_[campo], bytes_[campo]);
}

bool LerTabelaParadoxPorRegistro(const QString &arquivoDb, TabelaParadox *cabecalho,
                                 const ReceptorRegistroParadox &receptor, QString *erro)
{
    return LerTabelaParadox(arquivoDb, cabecalho, erro, nullptr, &receptor);
}

// Opens and maps the .DB, looks for the .MB only when needed, then reads. The result depends on
// the receivers: without any, rows are collected in tabela; with a row receiver, each row goes to
// it; with a record receiver, each record view does.
bool LerTabelaParadox(const QString &arquivoDb, TabelaParadox *tabela, QString *erro,
                      const ReceptorLinhaParadox *receptor, const ReceptorRegistroParadox *receptorRegistro)
{
    *tabela = {};
    ArquivoLido db;
    if (!db.Abrir(arquivoDb, erro))
        return false;
    const QFileInfo info(arquivoDb);
    // The blob file is looked for only when a field keeps its values there
    // (a header that does not read goes on to the full reading, which tells
    // what is wrong).
    bool precisaMb = true;
    {
        TabelaParadox cabecalho;
        Leitor leitorCabecalho(db.Dados(), nullptr);
        if (leitorCabecalho.LerSoCabecalho(&cabecalho, nullptr))
            precisaMb = std::any_of(cabecalho.campos.cbegin(), cabecalho.campos.cend(),
                                    [](const CampoParadox &c) { return EhBlob(c.tipo); });
    }
    // The .MB is looked for beside the .DB, under the same base name in any case.
    const QString arquivoMb = precisaMb ? LocalizarArquivoTabela(info.absolutePath(), info.completeBaseName(),
                                                                 QStringLiteral(".MB"))
                                        : QString();
    ArquivoLido mb;
    const bool temMb = !arquivoMb.isEmpty();
    if (temMb && !mb.Abrir(arquivoMb, erro))
        return false;
    Leitor leitor(db.Dados(), temMb ? &mb.Dados() : nullptr);
    // Pages are let go only for mapped files; a file read whole into the heap is left alone.
    leitor.m_mbMapeado = temMb && mb.Mapeado();
    leitor.m_dbMapeado = db.Mapeado();
    if (!leitor.Ler(tabela, erro, receptor, receptorRegistro)) {
        if (erro)
            *erro += QStringLiteral(" (%1)").arg(info.fileName());
        return false;
    }
    return true;
}
