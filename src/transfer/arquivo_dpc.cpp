/*
 * Reads and writes the program's password-protected zip archives. Reading goes through
 * PercorrerArquivo in two passes: first every name and declared size is checked, then each
 * accepted entry is decrypted, inflated and streamed to a Receptor callback. VerificarArquivoDpc
 * gives it a callback that drops every piece; ExtrairArquivoDpc gives one that writes into a
 * staging folder, and moves the files into place only when the whole archive passed. Every decoded
 * byte is charged to an Orcamento, which caps the total, the ratio to the archive's size and a
 * counter shared between processes. Writing goes through GravadorDpc, called in a fixed order:
 * abrir, then novaEntrada/acrescentar/terminar for each entry, then concluir. Entry data is cut
 * into blocks that worker threads deflate, and one writer thread encrypts and writes the entries
 * in order, putting aside in scratch files the blocks of entries not yet due.
 */
#include "transfer/arquivo_dpc.h"

#include "store/arquivos.h"
#include "transfer/deflate_paralelo.h"
#include "text/mensagens.h"

#include "text/texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <QDateTime>
#include <QRandomGenerator>

#include "transfer/funcoes_zip.h"
#include <zlib.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>
#include <functional>
#include <memory>

namespace {

// Used where the archive's structure is broken or an unencrypted entry fails to read.
const QString kMsgDanificado =
    QStringLiteral("O arquivo está danificado ou não é um arquivo compactado válido.");
// Used where reading an encrypted entry fails: at that point a wrong password and damaged data
// give the same symptoms.
const QString kMsgSenha = QStringLiteral("Senha incorreta ou arquivo danificado.");

// Writes the message only when the caller gave somewhere to put it; every entry point here accepts
// a null erro.
void Definir(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

// Converts the path into the 8-bit file-name encoding Qt uses, which the C-level calls here
// (zip_open, open, rename) need.
QByteArray NomeNativo(const QString &caminho) { return QFile::encodeName(caminho); }

// Deleter for ZipPtr. zip_discard closes the archive without writing anything back, which is all a
// read-only handle needs; a null handle is ignored.
struct FecharZip {
    void operator()(zip_t *z) const
    {
        if (z)
            Zip().zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, FecharZip>;

// Accepts only a bare file name. It refuses empty, ".", anything containing "..", either path
// separator, a colon, and control characters (below 0x20 and DEL). For example "a..b.DB" is
// refused, because any ".." counts. Applied both to names read from an archive and to names
// written into one.
bool NomeSeguro(const QString &nome)
{
    if (nome.isEmpty() || nome == QLatin1String(".") || nome.contains(QLatin1String("..")))
        return false;
    for (QChar c : nome)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7F)
            return false;
    return true;
}

// Reads every entry of the archive, checking names, sizes and the password;
// `gravar` receives each entry's canonical name and its bytes in pieces
// (an empty piece marks the start of an entry).
using Receptor = std::function<bool(const QString &nome, const char *dados, qsizetype n, QString *erro)>;

// A name as a message shows it: never more than a line.
QString NomeParaMensagem(const QString &nome)
{
    // Example: a 100-character name shows as its first 80 characters and an ellipsis; a name of 80
    // or fewer passes unchanged.
    constexpr int kMaximo = 80;
    return nome.size() <= kMaximo ? nome : nome.left(kMaximo) + QStringLiteral("…");
}

// The traditional PKWARE stream cipher, keyed by the password.
class CifraPkware
{
public:
    // The keys start at their fixed initial values and are stirred by each password byte in turn,
    // so a given password always gives the same starting state. An empty password leaves the
    // initial keys.
    explicit CifraPkware(const QByteArray &senha)
    {
        for (char c : senha)
            atualizar(quint8(c));
    }

    // The keys are worked on in locals: written through a byte pointer,
    // members would be stored and loaded again at every byte.
    void decifrar(quint8 *p, qsizetype n)
    {
        Chaves k = chaves;
        for (qsizetype i = 0; i < n; ++i) {
            // The keystream byte comes from the state before this byte, and the state is then fed
            // the plain byte. Decryption therefore feeds its output and encryption its input, so
            // both sides see the same plain stream.
            const quint8 claro = quint8(p[i] ^ k.byte());
            p[i] = claro;
            k.atualizar(claro, tabela);
        }
        // The state carries over between calls, so a stream may be processed in pieces of any
        // size: first the 12-byte header, then each read buffer.
        chaves = k;
    }

    void cifrar(quint8 *p, qsizetype n)
    {
        Chaves k = chaves;
        for (qsizetype i = 0; i < n; ++i) {
            // The plain byte is taken before it is overwritten, because the key update must see
            // the same plain byte that decifrar feeds.
            const quint8 claro = p[i];
            p[i] = quint8(claro ^ k.byte());
            k.atualizar(claro, tabela);
        }
        chaves = k;
    }

private:
    // k0 and k2 advance through the CRC-32 table and k1 through a linear congruential step; byte()
    // derives the keystream byte from k2 alone.
    struct Chaves {
        quint32 k0 = 0x12345678u, k1 = 0x23456789u, k2 = 0x34567890u;

        quint8 byte() const
        {
            // Only the low 16 bits of k2, with bit 1 forced on, are used; the keystream byte is
            // bits 8-15 of the product.
            const quint32 t = (k2 | 2) & 0xFFFF;
            return quint8((t * (t ^ 1)) >> 8);
        }
        void atualizar(quint8 c, const z_crc_t *tabela)
        {
            k0 = (k0 >> 8) ^ quint32(tabela[(k0 ^ c) & 0xFF]);
            k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
            k2 = (k2 >> 8) ^ quint32(tabela[(k2 ^ (k1 >> 24)) & 0xFF]);
        }
    };

    void atualizar(quint8 c) { chaves.atualizar(c, tabela); }

    // This is zlib's CRC-32 table, the one crc32 uses. Indexing it directly saves a function call
    // per byte.
    const z_crc_t *tabela = get_crc_table();
    Chaves chaves;
};

// The uncompressed bytes one archive gives, against the ceilings: the
// absolute one, the ratio to the archive's size, and the budget shared with
// the other processes reading archives at the same time.
class Orcamento
{
public:
    // The ratio ceiling is the archive's size times razaoMaxima (taken as at least 1), but never
    // below pisoRazao, so small archives may still hold small tables. Example: a 1 000-byte
    // archive with razaoMaxima 100 gives 100 000, raised to pisoRazao if that is larger.
    Orcamento(const LimitesArquivoDpc &limites, qint64 tamanhoArquivo)
        : limites_(limites),
          razao_(std::max(limites.pisoRazao, tamanhoArquivo * std::max<qint64>(1, limites.razaoMaxima)))
    {
    }
    qint64 Total() const { return total_; }
    // Adds n to this archive's total before checking, so the total includes the piece being
    // refused. The checks run in order: absolute ceiling, then ratio, then the shared counter, and
    // the first one exceeded writes *falha. falha must not be null.
    bool Somar(qint64 n, QString *falha)
    {
        total_ += n;
        if (total_ > limites_.maximoTotal) {
            *falha = QStringLiteral("O conteúdo do arquivo excede o tamanho máximo permitido.");
            return false;
        }
        if (total_ > razao_) {
            *falha = QStringLiteral("O conteúdo do arquivo é mais de %1 vezes maior que o próprio arquivo: ele está "
                                    "danificado ou não foi gravado pelo Zelpa. Nada foi lido dele.")
                         .arg(limites_.razaoMaxima);
            return false;
        }
        if (qint64 *comum = compartilhado()) {
            // Atomic add on 8 bytes mapped shared with other processes, so the sum covers what
            // every reader using that file has decoded. CriarOrcamentoCompartilhado writes such a
            // file, holding one zero qint64.
            const qint64 soma = __atomic_add_fetch(comum, n, __ATOMIC_RELAXED);
            if (soma > kOrcamentoCompartilhado) {
                *falha = QStringLiteral("Os arquivos lidos ao mesmo tempo passaram juntos de %1 MB descompactados. "
                                        "Verifique menos arquivos de cada vez.")
                             .arg(kOrcamentoCompartilhado >> 20);
                return false;
            }
        }
        return true;
    }

private:
    // The shared counter, mapped once per process when the variable names one.
    static qint64 *compartilhado()
    {
        // A function-local static, so the named file is opened and mapped on first use only. The
        // result stays for the process: null when the variable is unset, the file cannot be opened
        // or mmap fails. The descriptor can be closed at once, because the mapping stays valid.
        static qint64 *const p = [] () -> qint64 * {
            const QByteArray arquivo = qgetenv(kVariavelOrcamento);
            if (arquivo.isEmpty())
                return nullptr;
            const int fd = ::open(arquivo.constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0)
                return nullptr;
            void *m = ::mmap(nullptr, sizeof(qint64), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            ::close(fd);
            return m == MAP_FAILED ? nullptr : static_cast<qint64 *>(m);
        }();
        return p;
    }

    // This is a reference, so the limits passed in must outlive the object. In PercorrerArquivo
    // both live in the same call.
    const LimitesArquivoDpc &limites_;
    qint64 razao_ = 0;
    qint64 total_ = 0;
};


// One entry under the traditional encryption, deflated or stored, read here:
// libzip's decryption updates its keys through a crc32() call per byte,
// most of a restore's time. The raw bytes are decrypted, inflated and
// checked (size, CRC) as libzip checks them. False with *outroCaminho when
// this entry is not of that kind or its check byte does not match (libzip
// then reads it and tells what is wrong), before anything is handed on.
bool LerEntradaPkware(zip_t *za, zip_uint64_t i, const zip_stat_t &st, const QString &nome,
                      const QByteArray &senha, const LimitesArquivoDpc &limites, Orcamento *orcamento,
                      const Receptor &gravar, bool *outroCaminho, QString *falha)
{
    *outroCaminho = true;
    // Every field this path uses must be known; otherwise the entry is left to libzip. At least 12
    // compressed bytes are needed for the encryption header.
    const zip_uint64_t precisa = ZIP_STAT_CRC | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD
                                 | ZIP_STAT_ENCRYPTION_METHOD;
    if ((st.valid & precisa) != precisa || st.encryption_method != ZIP_EM_TRAD_PKWARE || senha.isEmpty()
        || (st.comp_method != ZIP_CM_DEFLATE && st.comp_method != ZIP_CM_STORE) || st.comp_size < 12)
        return false;
    // ZIP_FL_ENCRYPTED returns the raw stored bytes, so libzip neither decrypts nor inflates them;
    // both happen below.
    zip_file_t *zf = Zip().zip_fopen_index(za, i, ZIP_FL_ENCRYPTED);
    if (!zf)
        return false;
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> fechar(zf, Zip().zip_fclose);
    CifraPkware cifra(senha);
    quint8 cabecalho[12];
    if (Zip().zip_fread(zf, cabecalho, sizeof cabecalho) != zip_int64_t(sizeof cabecalho))
        return false;
    cifra.decifrar(cabecalho, sizeof cabecalho);
    // The header's last decrypted byte must equal the CRC's high byte. Example: CRC 0x9A3C1F20
    // needs 0x9A. A mismatch leaves outroCaminho true, so the caller hands the entry to libzip.
    if (cabecalho[11] != quint8(st.crc >> 24))
        return false;
    *outroCaminho = false;
    // From here on a failure is final for the caller: the receiver has been told the entry starts,
    // so libzip cannot take over.
    if (!gravar(nome, nullptr, 0, falha))
        return false;

    const bool deflate = st.comp_method == ZIP_CM_DEFLATE;
    z_stream z{};
    // Negative window bits select raw deflate data with no zlib header or trailer, which is how
    // zip entries store it.
    if (deflate && inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        *falha = kMsgDanificado;
        return false;
    }
    // Runs inflateEnd on every return after a successful init. For a stored entry the pointer is
    // null, so nothing is called.
    std::unique_ptr<z_stream, int (*)(z_stream *)> encerrar(deflate ? &z : nullptr, inflateEnd);
    QByteArray bruto(64 * 1024, Qt::Uninitialized), saida(256 * 1024, Qt::Uninitialized);
    quint32 crc = 0;
    qint64 lido = 0;
    // A stored entry has no end marker, so it counts as ended from the start; a deflated one ends
    // only when inflate returns Z_STREAM_END.
    bool fim = !deflate;
    // Each decoded piece is counted against the per-entry ceiling and the budget, and added to the
    // CRC, before it reaches the receiver. The first refusal ends the entry.
    auto entregar = [&](const char *p, qsizetype n) {
        lido += n;
        if (lido > limites.maximoPorEntrada) {
            *falha = QStringLiteral("O arquivo contém uma entrada grande demais: %1").arg(TrechoMensagem(nome));
            return false;
        }
        if (!orcamento->Somar(n, falha))
            return false;
        crc = quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(p), size_t(n)));
        return gravar(nome, p, n, falha);
    };
    for (;;) {
        const zip_int64_t n = Zip().zip_fread(zf, bruto.data(), zip_uint64_t(bruto.size()));
        if (n < 0) {
            *falha = kMsgSenha;
            return false;
        }
        if (n == 0)
            break;
        cifra.decifrar(reinterpret_cast<quint8 *>(bruto.data()), n);
        if (!deflate) {
            if (!entregar(bruto.constData(), qsizetype(n)))
                return false;
            continue;
        }
        z.next_in = reinterpret_cast<Bytef *>(bruto.data());
        z.avail_in = uInt(n);
        // The 256 KB output buffer is reused on every round and each result is handed on at once,
        // so the loop repeats until this read's input is used up or the stream ends.
        while (z.avail_in > 0 && !fim) {
            z.next_out = reinterpret_cast<Bytef *>(saida.data());
            z.avail_out = uInt(saida.size());
            const int r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END) {
                *falha = kMsgSenha;
                return false;
            }
            const qsizetype feitos = saida.size() - qsizetype(z.avail_out);
            if (feitos > 0 && !entregar(saida.constData(), feitos))
                return false;
            fim = r == Z_STREAM_END;
        }
        if (fim && z.avail_in > 0) {   // bytes after the end of the stream
            *falha = kMsgSenha;
            return false;
        }
    }
    // Data from a wrong password that still happens to inflate is caught here: the stream must
    // have ended and the output's CRC must match the declared one.
    if (!fim || crc != quint32(st.crc)) {
        *falha = kMsgSenha;
        return false;
    }
    // A size mismatch with a matching CRC is reported as damage, not as a password problem.
    if (zip_uint64_t(lido) != st.size) {
        *falha = kMsgDanificado;
        return false;
    }
    return true;
}

// Returns false with erro set at the first problem. nomes is filled only on success, with the
// canonical names of the entries read, in archive order.
bool PercorrerArquivo(const QString &arquivoZip, const QString &senha,
                      const QStringList &nomesPermitidos, const LimitesArquivoDpc &limites,
                      QStringList *nomes, QStringList *ignorados, const Receptor &gravar, QString *erro)
{
    if (nomes)
        nomes->clear();
    if (ignorados)
        ignorados->clear();
    if (!QFileInfo(arquivoZip).isFile()) {
        Definir(erro, QStringLiteral("O arquivo %1 não existe.").arg(QDir::toNativeSeparators(arquivoZip)));
        return false;
    }
    // Lookup ignores case: an entry stored as "cadastro.db" is read under the list's spelling,
    // e.g. "CADASTRO.DB", and that spelling is what the receiver and nomes get.
    QHash<QString, QString> permitidos;   // lower-case -> spelling of the list
    for (const QString &n : nomesPermitidos)
        permitidos.insert(n.toLower(), n);

    if (!CarregarZip(erro))
        return false;
    int codigo = 0;
    ZipPtr za(Zip().zip_open(NomeNativo(arquivoZip).constData(), ZIP_RDONLY, &codigo));
    if (!za) {
        Definir(erro, kMsgDanificado);
        return false;
    }
    // An archive with no entries, or whose entry count cannot be read (negative), is treated as
    // holding no data.
    const zip_int64_t total = Zip().zip_get_num_entries(za.get(), 0);
    if (total <= 0) {
        Definir(erro, QStringLiteral("O arquivo não contém dados."));
        return false;
    }

    // Names first, so that a refused name stops before anything is read.
    // A bare name the program does not know is skipped (an archive of a later
    // version may carry more tables); paths are refused.
    QStringList canonicos;   // per entry; empty for a skipped one
    QSet<QString> vistos;
    qint64 declarado = 0;
    for (zip_int64_t i = 0; i < total; ++i) {
        const char *bruto = Zip().zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // libzip returns names as UTF-8. A missing name becomes empty and is refused by
        // NomeSeguro.
        const QString nome = bruto ? QString::fromUtf8(bruto) : QString();
        if (!NomeSeguro(nome)) {
            Definir(erro, QStringLiteral("O arquivo contém um nome não permitido: %1").arg(NomeParaMensagem(nome)));
            return false;
        }
        // Duplicates are judged without regard to case, so "A.DB" and "a.db" in one archive are
        // refused.
        if (vistos.contains(nome.toLower())) {
            Definir(erro, QStringLiteral("O arquivo contém um nome repetido: %1").arg(NomeParaMensagem(nome)));
            return false;
        }
        vistos.insert(nome.toLower());
        const bool conhecido = permitidos.contains(nome.toLower());
        canonicos.append(conhecido ? permitidos.value(nome.toLower()) : QString());
        if (!conhecido && ignorados)
            ignorados->append(NomeParaMensagem(nome));
        zip_stat_t st;
        Zip().zip_stat_init(&st);
        if (Zip().zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0) {
            Definir(erro, kMsgDanificado);
            return false;
        }
        // Declared sizes are checked before any data is read, and skipped entries count towards
        // the total too. Entries with no declared size are held only by the running counts during
        // reading.
        if (st.valid & ZIP_STAT_SIZE) {
            if (st.size > zip_uint64_t(limites.maximoPorEntrada)) {
                Definir(erro, QStringLiteral("O arquivo contém uma entrada grande demais: %1").arg(NomeParaMensagem(nome)));
                return false;
            }
            declarado += qint64(st.size);
            if (declarado > limites.maximoTotal) {
                Definir(erro, QStringLiteral("O conteúdo do arquivo excede o tamanho máximo permitido."));
                return false;
            }
        }
    }

    // The cipher takes the password as Windows-1252 bytes; characters with no byte there become
    // '?'.
    const QByteArray senhaBytes = ParaWin1252(senha);
    Orcamento orcamento(limites, QFileInfo(arquivoZip).size());
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < total; ++i) {
        const QString &nome = canonicos[int(i)];
        if (nome.isEmpty())
            continue;
        zip_stat_t st;
        Zip().zip_stat_init(&st);
        // The stat is repeated because this pass needs the encryption method; the same call
        // already succeeded for this index in the first pass.
        Zip().zip_stat_index(za.get(), zip_uint64_t(i), 0, &st);
        const bool cifrado = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        bool outroCaminho = true;
        QString falhaRapida;
        // The quick path is tried first, and on success the entry is done. If it declined before
        // delivering anything, outroCaminho stays true and libzip reads the entry instead.
        if (LerEntradaPkware(za.get(), zip_uint64_t(i), st, nome, senhaBytes, limites, &orcamento, gravar,
                             &outroCaminho, &falhaRapida))
            continue;
        if (!outroCaminho) {
            Definir(erro, falhaRapida);
            return false;
        }
        // The libzip path serves unencrypted entries, other encryption methods, and entries whose
        // check byte did not match. It gets a null password when none was given.
        zip_file_t *zf = Zip().zip_fopen_index_encrypted(za.get(), zip_uint64_t(i), 0,
                                                   senhaBytes.isEmpty() ? nullptr : senhaBytes.constData());
        if (!zf) {
            const int e = Zip().zip_error_code_zip(Zip().zip_get_error(za.get()));
            // Failing to open an encrypted entry, or a password error code, is reported as a wrong
            // password; anything else as damage.
            Definir(erro, (cifrado || e == ZIP_ER_WRONGPASSWD || e == ZIP_ER_NOPASSWD) ? kMsgSenha : kMsgDanificado);
            return false;
        }
        // A null data pointer marks the start of the entry, before any of its bytes.
        if (!gravar(nome, nullptr, 0, erro)) {
            Zip().zip_fclose(zf);
            return false;
        }
        qint64 lido = 0;
        bool ok = true;
        QString falha;
        for (;;) {
            const zip_int64_t n = Zip().zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                ok = false;
                falha = cifrado ? kMsgSenha : kMsgDanificado;
                break;
            }
            if (n == 0)
                break;
            lido += n;
            if (lido > limites.maximoPorEntrada) {
                ok = false;
                falha = QStringLiteral("O arquivo contém uma entrada grande demais: %1").arg(TrechoMensagem(nome));
                break;
            }
            if (!orcamento.Somar(n, &falha)) {
                ok = false;
                break;
            }
            if (!gravar(nome, buffer.constData(), qsizetype(n), &falha)) {
                ok = false;
                break;
            }
        }
        // zip_fclose reports problems found at the end of the data, so its result counts only if
        // the reads themselves succeeded.
        const int fechamento = Zip().zip_fclose(zf);
        if (ok && fechamento != 0) {
            ok = false;
            falha = cifrado ? kMsgSenha : kMsgDanificado;
        }
        // The length is compared only when the archive declared a size.
        if (ok && (st.valid & ZIP_STAT_SIZE) && zip_uint64_t(lido) != st.size) {
            ok = false;
            falha = kMsgDanificado;
        }
        if (!ok) {
            Definir(erro, falha);
            return false;
        }
    }
    // Skipped names are not included.
    if (nomes)
        for (const QString &n : std::as_const(canonicos))
            if (!n.isEmpty())
                nomes->append(n);
    return true;
}

} // namespace

bool VerificarArquivoDpc(const QString &arquivoZip, const QString &senha,
                         const QStringList &nomesPermitidos, QStringList *nomes,
                         QString *erro, const LimitesArquivoDpc &limites, QStringList *ignorados)
{
    // Accepts and drops every piece, so the archive is fully decrypted, decompressed and checked
    // without anything being written.
    auto descartar = [](const QString &, const char *, qsizetype, QString *) { return true; };
    return PercorrerArquivo(arquivoZip, senha, nomesPermitidos, limites, nomes, ignorados, descartar, erro);
}

bool ExtrairArquivoDpc(const QString &arquivoZip, const QString &senha,
                       const QString &pastaDestino, const QStringList &nomesPermitidos,
                       QStringList *extraidos, QString *erro, const LimitesArquivoDpc &limites,
                       QStringList *ignorados)
{
    if (extraidos)
        extraidos->clear();
    QDir destino(pastaDestino);
    // mkpath also creates any missing parent folders.
    if (!destino.exists() && !QDir().mkpath(pastaDestino)) {
        Definir(erro, QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pastaDestino)));
        return false;
    }
    // Entries go to a staging folder inside the destination; only a fully
    // accepted archive is moved into place.
    QTemporaryDir preparo(destino.filePath(QStringLiteral(".extracao-XXXXXX")));
    // The staging folder sits inside the destination, so the later renames stay on one file
    // system. QTemporaryDir deletes the folder and whatever is left in it when the function
    // returns.
    if (!preparo.isValid()) {
        Definir(erro, QStringLiteral("Não foi possível criar uma pasta temporária em %1.")
                          .arg(QDir::toNativeSeparators(pastaDestino)));
        return false;
    }
    // The file of the entry being written. Only one is open at a time, because entries arrive one
    // after another.
    std::unique_ptr<QFile> atual;
    // A null dados starts a new entry: the previous file is flushed and closed, and a file named
    // after the canonical name is created in the staging folder. Any other piece is appended to
    // the current file.
    auto gravar = [&](const QString &nome, const char *dados, qsizetype n, QString *falha) {
        if (!dados) {
            if (atual) {
                if (!atual->flush()) {
                    *falha = QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                 .arg(atual->fileName(), MotivoFalhaArquivo(*atual));
                    return false;
                }
                atual->close();
            }
            atual = std::make_unique<QFile>(QDir(preparo.path()).filePath(nome));
            if (!atual->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                *falha = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nome, MotivoFalhaArquivo(*atual));
                return false;
            }
            return true;
        }
        // atual is set here, because data comes only after the entry's start call succeeded.
        if (atual->write(dados, n) != n) {
            *falha = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nome, MotivoFalhaArquivo(*atual));
            return false;
        }
        return true;
    };
    QStringList nomes;
    const bool ok = PercorrerArquivo(arquivoZip, senha, nomesPermitidos, limites, &nomes, ignorados, gravar, erro);
    // The last entry's file is still open after the walk. It is flushed only on success and closed
    // in every case.
    if (atual) {
        if (ok && !atual->flush()) {
            Definir(erro, QStringLiteral("Não foi possível gravar o arquivo %1.").arg(atual->fileName()));
            return false;
        }
        atual->close();
        atual.reset();
    }
    if (!ok)
        return false;

    // Move into place, replacing files of the same names (in any case).
    QStringList movidos;
    // The destination is listed once, before moving. Any file whose name matches an extracted name
    // in any case is removed first, so "CADASTRO.DB" replaces "cadastro.db" instead of sitting
    // beside it.
    const QStringList existentes = destino.entryList(QDir::Files | QDir::Hidden);
    for (const QString &nome : nomes) {
        for (const QString &e : existentes)
            if (e.compare(nome, Qt::CaseInsensitive) == 0)
                QFile::remove(destino.filePath(e));
        const QByteArray de = NomeNativo(QDir(preparo.path()).filePath(nome));
        const QByteArray para = NomeNativo(destino.filePath(nome));
        // If a rename fails, the files already moved in this call are removed from the destination
        // before returning.
        if (std::rename(de.constData(), para.constData()) != 0) {
            for (const QString &m : movidos)
                QFile::remove(destino.filePath(m));
            Definir(erro, QStringLiteral("Não foi possível mover o arquivo %1 para %2.")
                              .arg(nome, QDir::toNativeSeparators(pastaDestino)));
            return false;
        }
        movidos.append(nome);
    }
    if (extraidos)
        *extraidos = nomes;
    return true;
}

namespace {


// Large entries are deflated in blocks on several cores at once; each block
// is primed with the 32 KB before it, so the joined stream compresses as one.
constexpr qsizetype kBloco = qsizetype(512) << 10;
// 32 KB is the longest back-reference deflate allows, so a block primed with the 32 KB before it
// can refer to anything a single stream could.
constexpr qsizetype kJanela = qsizetype(32) << 10;
// Bytes of blocks held in memory (waiting for a core, then deflated and
// waiting to be written or put aside) before the producer is held back.
constexpr qint64 kMaximoNaFila = qint64(8) * kBloco;

using registro_zip::Poe16;
using registro_zip::Poe32;

// The fields local and central headers share: encrypted, deflated.
QByteArray CamposComuns(const QByteArray &nome, quint32 crc, quint32 comprimido, quint32 tamanho,
                        quint16 hora, quint16 data)
{
    return registro_zip::CamposComuns(nome, 1, 8, crc, comprimido, tamanho, hora, data);
}

// write may write fewer bytes than asked for, or be interrupted by a signal. The loop continues
// until everything is written and returns false on any other error.
bool GravarTudo(int fd, const char *p, qsizetype n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

// Continues a running CRC-32 over b; start from 0 for a new one.
quint32 Crc(quint32 crc, const QByteArray &b)
{
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(b.constData()), size_t(b.size())));
}

// The archive as written: same size and CRC of its bytes, every entry there
// by name, each opening under the password (the header check).
bool ConferirGravado(const QString &arquivo, qint64 tamanho, quint32 crc, const QStringList &nomes,
                     const QString &senha, QString *erro)
{
    // Reads the file back in 1 MB pieces and compares its length and CRC with what the writer
    // counted. It then reopens it with consistency checks and opens each entry by name under the
    // password, without decompressing the data.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        Definir(erro, QStringLiteral("Não foi possível conferir o arquivo gravado %1: %2").arg(QDir::toNativeSeparators(arquivo), MotivoFalhaArquivo(f)));
        return false;
    }
    quint32 lido = 0;
    qint64 total = 0;
    QByteArray pedaco(qsizetype(1) << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(pedaco.data(), pedaco.size());
        if (n < 0) {
            Definir(erro, QStringLiteral("Não foi possível conferir o arquivo gravado %1: %2").arg(QDir::toNativeSeparators(arquivo), MotivoFalhaArquivo(f)));
            return false;
        }
        if (n == 0)
            break;
        lido = quint32(crc32_z(lido, reinterpret_cast<const Bytef *>(pedaco.constData()), size_t(n)));
        total += n;
    }
    if (total != tamanho || lido != crc) {
        Definir(erro, QStringLiteral("os bytes lidos do disco diferem dos gravados."));
        return false;
    }
    if (!CarregarZip(erro))
        return false;
    int codigo = 0;
    ZipPtr za(Zip().zip_open(NomeNativo(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo));
    // The number of entries must equal the number of names written.
    if (!za || Zip().zip_get_num_entries(za.get(), 0) != nomes.size()) {
        Definir(erro, kMsgDanificado);
        return false;
    }
    const QByteArray senhaBytes = ParaWin1252(senha);
    for (const QString &nome : nomes) {
        // Entries are looked up by their UTF-8 names, the encoding escreverEntrada used.
        zip_file_t *zf = Zip().zip_fopen_encrypted(za.get(), nome.toUtf8().constData(), 0, senhaBytes.constData());
        if (!zf) {
            Definir(erro, QStringLiteral("%1: %2").arg(NomeParaMensagem(nome), kMsgSenha));
            return false;
        }
        Zip().zip_fclose(zf);
    }
    return true;
}

// A block is shared by its entry's deque, the work queue and the worker deflating it; estado and
// saida change only under the mutex.
struct BlocoDeflate {
    QByteArray dicionario;   // up to 32 KB of the entry before the block
    QByteArray dados;        // uncompressed; let go once deflated
    bool ultimo = false;
    // A block stays Esperando until a worker has deflated it.
    enum Estado { Esperando, Pronto, Falhou } estado = Esperando;
    QByteArray saida;
};

// pendente, cauda, crc and tamanho are touched only by the producer's thread; blocos and terminada
// only under the mutex.
struct EntradaGravacao {
    QString nome;
    QByteArray pendente;     // bytes not yet handed out as a block
    QByteArray cauda;        // the last 32 KB handed out
    std::deque<std::shared_ptr<BlocoDeflate>> blocos;   // in order, until written or put aside
    quint32 crc = 0;
    qint64 tamanho = 0;
    // Set by terminar once the last block is queued; the writer may then write the whole entry.
    bool terminada = false;
    // Deflated blocks put aside until the entry's turn (its CRC, which the
    // encryption header carries, is known only at its end): a file of
    // their own in the scratch folder, read back when the entry is written.
    int fdRascunho = -1;
    QString rascunho;
    // Bytes written to the scratch file, in order; escreverEntrada copies exactly this many.
    qint64 guardados = 0;

    // Closes and deletes the scratch file. Called once its contents are in the archive, and by the
    // destructor for any that remain.
    void descartarRascunho()
    {
        if (fdRascunho >= 0)
            ::close(fdRascunho);
        fdRascunho = -1;
        if (!rascunho.isEmpty())
            QFile::remove(rascunho);
        rascunho.clear();
        guardados = 0;
    }
};

} // namespace

// State shared by the producer (the caller's thread), the worker threads and the writer thread,
// guarded by m. cvTrabalho wakes workers for new blocks; cvPronto wakes the writer when a block is
// deflated, an entry ends or a failure is recorded; cvEspaco wakes a producer waiting for room.
struct GravadorDpc::Estado {
    std::mutex m;
    std::condition_variable cvTrabalho, cvPronto, cvEspaco;
    std::deque<std::shared_ptr<BlocoDeflate>> fila;   // waiting for a core
    std::vector<std::unique_ptr<EntradaGravacao>> entradas;
    qint64 naFila = 0;       // bytes of the blocks in memory (kMaximoNaFila)
    // Uncompressed bytes of all entries so far, held below the 32-bit limit.
    qint64 totalEntrada = 0;
    bool parar = false;
    // Set by concluir: no more entries will come, so the writer may finish after the last one.
    bool todasAbertas = false;
    // The first error recorded; once set, the writer and producer stop.
    QString falha;
    std::vector<std::thread> trabalhadores;
    std::thread escritor;

    int fd = -1;
    // The archive is written to temporario and renamed onto alvo only after it has been checked.
    QString alvo, temporario;
    QString pastaRascunho;   // where entries waiting for their turn are put aside
    QByteArray senha;
    // The password as typed, which ConferirGravado converts again when reopening.
    QString senhaTexto;
    // The time and date of abrir in MS-DOS format, shared by every entry's headers.
    quint16 hora = 0, data = 0;
    // What the writer thread has written.
    QByteArray central;
    // Offset of the next byte in the file; each entry's local header offset is taken from it.
    qint64 posicao = 0;
    quint32 crcArquivo = 0;
    QStringList nomes;
    // Set only after the final rename; until then the destructor deletes the temporary file.
    bool concluido = false;

    // Only the first message is kept. The writer and any waiting producer are woken to see it;
    // workers check only parar and keep deflating what is queued.
    void falhar(const QString &texto)   // with m held
    {
        if (falha.isEmpty())
            falha = texto;
        cvPronto.notify_all();
        cvEspaco.notify_all();
    }

    // Each worker takes the block at the front of the queue and deflates it with the mutex
    // released, so several blocks are deflated at once. The result is published under the mutex,
    // and the writer and producer are woken.
    void trabalhar()
    {
        std::unique_lock lk(m);
        for (;;) {
            cvTrabalho.wait(lk, [&] { return parar || !fila.empty(); });
            if (parar)
                return;
            std::shared_ptr<BlocoDeflate> b = std::move(fila.front());
            fila.pop_front();
            lk.unlock();
            QByteArray saida;
            // Each block is primed with the 32 KB before it and sync-flushed, so the
            // blocks join into one ordinary deflate stream.
            const bool ok = DeflatePedaco(b->dicionario, b->dados, b->ultimo, 9, &saida);
            // Room for the worst case was taken; a block that compressed well
            // keeps only what it holds while it waits.
            saida.squeeze();
            lk.lock();
            // naFila swaps the block's uncompressed size for its compressed one. Example: a 512 KB
            // block deflated to 100 KB lowers naFila by 412 KB, making room for the producer.
            naFila += saida.size() - b->dados.size();
            b->dados = QByteArray();
            b->dicionario = QByteArray();
            b->saida = std::move(saida);
            b->estado = ok ? BlocoDeflate::Pronto : BlocoDeflate::Falhou;
            cvPronto.notify_all();
            cvEspaco.notify_all();
        }
    }

    // Writes bytes while keeping posicao and crcArquivo in step; used for the central directory
    // and the end record.
    bool gravar(const QByteArray &b)
    {
        if (!GravarTudo(fd, b.constData(), b.size()))
            return false;
        crcArquivo = Crc(crcArquivo, b);
        posicao += b.size();
        return true;
    }

    // Writes the entries in order, each once it is complete: its local
    // header, the encryption header, the blocks put aside for it and then
    // those still being deflated, encrypted on the way; then the header's
    // compressed size is set. While the next entry is not complete, every
    // deflated block that must wait goes to its entry's scratch file, so
    // memory holds only the blocks on their way.
    void escrever()
    {
        std::unique_lock lk(m);
        for (size_t k = 0;;) {
            // Wakes when the entry due is complete, when all entries are written, or when an entry
            // at k or later has a finished block to put aside.
            cvPronto.wait(lk, [&] {
                return parar || !falha.isEmpty() || (k < entradas.size() && entradas[k]->terminada)
                       || (todasAbertas && k == entradas.size()) || haParaGuardar(k);
            });
            // Finishes once k has passed the last entry after concluir set todasAbertas; concluir
            // then joins the thread.
            if (parar || !falha.isEmpty() || (k == entradas.size() && todasAbertas))
                return;
            // The entry due is written whole first. Otherwise the finished blocks of entries k and
            // later, including entry k itself, go to scratch files to free memory.
            if (k < entradas.size() && entradas[k]->terminada) {
                if (!escreverEntrada(lk, *entradas[k]))
                    return;
                ++k;
            } else if (!guardarProntos(lk, k)) {
                return;
            }
        }
    }

    // A deflated block written or put aside: the producer may go on.
    void liberar(BlocoDeflate &b)   // with m held
    {
        // naFila loses the compressed size, so a producer waiting in enviar may go on.
        naFila -= b.saida.size();
        b.saida = QByteArray();
        cvEspaco.notify_all();
    }

    // A deflated block waits at the front of an entry not yet written.
    bool haParaGuardar(size_t k) const   // with m held
    {
        // Only the front block counts, because blocks must reach the scratch file in order; a
        // finished block behind one still being deflated waits.
        for (size_t j = k; j < entradas.size(); ++j)
            if (!entradas[j]->blocos.empty() && entradas[j]->blocos.front()->estado != BlocoDeflate::Esperando)
                return true;
        return false;
    }

    // Moves each finished block at the front of entries k and later to that entry's scratch file,
    // in order, creating the file on first use. The mutex is released during each write.
    bool guardarProntos(std::unique_lock<std::mutex> &lk, size_t k)
    {
        for (size_t j = k; j < entradas.size(); ++j) {
            EntradaGravacao &e = *entradas[j];
            while (!e.blocos.empty() && e.blocos.front()->estado != BlocoDeflate::Esperando) {
                std::shared_ptr<BlocoDeflate> b = std::move(e.blocos.front());
                e.blocos.pop_front();
                if (b->estado == BlocoDeflate::Falhou) {
                    falhar(QStringLiteral("Não foi possível compactar %1.").arg(e.nome));
                    return false;
                }
                lk.unlock();
                bool ok = true;
                if (e.fdRascunho < 0) {
                    // The name combines the target's file name and the entry's index, e.g.
                    // "x.dpc.3.rascunho" for entry 3, so the entries of one archive never share a
                    // file.
                    e.rascunho = QDir(pastaRascunho).filePath(
                        QStringLiteral("%1.%2.rascunho").arg(QFileInfo(alvo).fileName()).arg(j));
                    e.fdRascunho = ::open(NomeNativo(e.rascunho).constData(),
                                          O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                    ok = e.fdRascunho >= 0;
                }
                ok = ok && GravarTudo(e.fdRascunho, b->saida.constData(), b->saida.size());
                e.guardados += b->saida.size();
                lk.lock();
                // The block's memory is released whether or not the write succeeded, so naFila
                // stays correct.
                liberar(*b);
                b.reset();
                if (!ok) {
                    falhar(QStringLiteral("Não foi possível gravar os dados temporários em %1.")
                               .arg(QDir::toNativeSeparators(pastaRascunho)));
                    return false;
                }
            }
        }
        return true;
    }

    // Called and returns with the mutex held; it is released during the file writes.
    bool escreverEntrada(std::unique_lock<std::mutex> &lk, EntradaGravacao &e)
    {
        const QString msgGravar =
            QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(alvo));
        lk.unlock();
        const QByteArray nome = e.nome.toUtf8();
        // Only the writer thread changes posicao until it ends, so it is read here without the
        // lock.
        const qint64 inicio = posicao;
        QByteArray local;
        Poe32(local, 0x04034b50u);
        // The compressed size is written as 0 for now: it is known only after the last block, and
        // pwrite sets it afterwards.
        local += CamposComuns(nome, e.crc, 0, quint32(e.tamanho), hora, data);
        local += nome;
        // Eleven random bytes, then the CRC's high byte for the password check.
        QByteArray cabecalho(12, Qt::Uninitialized);
        // Three quint32 fill bytes 0-11; byte 11 is then replaced by the check byte.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(cabecalho.data()), 3);
        cabecalho[11] = char(e.crc >> 24);
        // A fresh cipher per entry: the keys restart from the password for each one.
        CifraPkware cifra(senha);
        bool ok = GravarTudo(fd, local.constData(), local.size());
        const qint64 inicioDados = inicio + local.size();
        posicao = inicioDados;
        quint32 crcDados = 0;
        qint64 comprimido = 0;
        // Encrypts the buffer in place, so the bytes passed in are changed. The CRC is taken over
        // the encrypted bytes, which are the ones in the file.
        auto gravarDados = [&](QByteArray &b) {
            cifra.cifrar(reinterpret_cast<quint8 *>(b.data()), b.size());
            crcDados = Crc(crcDados, b);
            comprimido += b.size();
            posicao += b.size();
            return GravarTudo(fd, b.constData(), b.size());
        };
        // The encryption header goes through the same cipher first, so the keys used for the data
        // follow from it, as readers decrypting in sequence expect.
        ok = ok && gravarDados(cabecalho);
        // What was put aside, in its order, through one fixed buffer.
        if (ok && e.fdRascunho >= 0) {
            // Blocks already put aside come before any still in the deque, so they are written
            // first.
            QByteArray pedaco(kBloco, Qt::Uninitialized);
            for (qint64 lido = 0; ok && lido < e.guardados;) {
                const ssize_t n = ::pread(e.fdRascunho, pedaco.data(), size_t(std::min<qint64>(kBloco, e.guardados - lido)),
                                          off_t(lido));
                if (n <= 0) {
                    ok = false;
                    break;
                }
                pedaco.resize(qsizetype(n));   // within its capacity: no new allocation
                ok = gravarDados(pedaco);
                // Back to full size for the next read; the buffer stays within its capacity.
                pedaco.resize(kBloco);
                lido += n;
            }
            // The scratch file is deleted once copied, and also when copying failed.
            e.descartarRascunho();
        }
        lk.lock();
        // The remaining blocks are waited for one by one. An empty deque means the entry is
        // complete, because terminar queued its last block before setting terminada.
        while (ok) {
            cvPronto.wait(lk, [&] {
                return parar || !falha.isEmpty() || e.blocos.empty()
                       || e.blocos.front()->estado != BlocoDeflate::Esperando;
            });
            if (parar || !falha.isEmpty())
                return false;
            if (e.blocos.empty())
                break;
            std::shared_ptr<BlocoDeflate> b = std::move(e.blocos.front());
            e.blocos.pop_front();
            if (b->estado == BlocoDeflate::Falhou) {
                falhar(QStringLiteral("Não foi possível compactar %1.").arg(e.nome));
                return false;
            }
            lk.unlock();
            ok = gravarDados(b->saida);
            lk.lock();
            liberar(*b);
            b.reset();
        }
        // Local header offsets and sizes are 32-bit fields, so the file may not pass 0xFFFF0000
        // bytes.
        if (ok && posicao > qint64(0xFFFF0000u)) {
            falhar(QStringLiteral("Os dados são grandes demais para um arquivo compactado."));
            return false;
        }
        lk.unlock();
        // The header's sizes are known now; the archive's CRC takes the
        // header as it finally stands.
        QByteArray tamanho;
        Poe32(tamanho, quint32(comprimido));
        // Offset 18 of a local header is the compressed-size field: 4 signature bytes plus
        // version, flags, method, time, date (2 each) and CRC (4).
        ok = ok && ::pwrite(fd, tamanho.constData(), 4, off_t(inicio + 18)) == 4;
        std::memcpy(local.data() + 18, tamanho.constData(), 4);
        // crc32_combine joins the CRC of the header, as it ends up in the file, with the CRC of
        // the data written after it, without reading the data again. Example: a 60-byte header and
        // 1 000 data bytes extend crcArquivo over those 1 060 bytes.
        crcArquivo = quint32(crc32_combine(Crc(crcArquivo, local), crcDados, z_off_t(comprimido)));
        // The central record gets the final compressed size and the offset of the local header.
        registro_zip::AcrescentarCentral(central, CamposComuns(nome, e.crc, quint32(comprimido), quint32(e.tamanho), hora, data),
                                quint32(inicio), nome);
        nomes.append(e.nome);
        lk.lock();
        if (!ok) {
            falhar(msgGravar);
            return false;
        }
        return true;
    }

    // Sets parar and wakes every thread, then joins the writer and the workers; any blocks still
    // queued are dropped.
    void encerrarLinhas()
    {
        {
            std::lock_guard lk(m);
            parar = true;
        }
        cvTrabalho.notify_all();
        cvPronto.notify_all();
        cvEspaco.notify_all();
        // The writer may already have been joined by concluir, hence the check.
        if (escritor.joinable())
            escritor.join();
        for (std::thread &t : trabalhadores)
            t.join();
        trabalhadores.clear();
    }

    // Hands a block to the cores, holding the producer back while too much
    // waits for them.
    bool enviar(EntradaGravacao &e, QByteArray dados, bool ultimo)
    {
        // The block is primed with the entry's previous 32 KB, and cauda then moves on to the last
        // 32 KB including this block. Example: the first 512 KB block gets an empty dictionary and
        // leaves its last 32 KB as cauda.
        auto b = std::make_shared<BlocoDeflate>();
        b->dicionario = e.cauda;
        b->ultimo = ultimo;
        if (dados.size() >= kJanela)
            e.cauda = dados.right(kJanela);
        else
            e.cauda = (e.cauda + dados).right(kJanela);
        b->dados = std::move(dados);
        std::unique_lock lk(m);
        // Waits while the bytes in memory have reached kMaximoNaFila (eight blocks). The check
        // comes before adding, so one block may take naFila over the limit.
        cvEspaco.wait(lk, [&] { return parar || !falha.isEmpty() || naFila < kMaximoNaFila; });
        if (parar || !falha.isEmpty())
            return false;
        naFila += b->dados.size();
        // The block joins the entry's deque and the shared queue in one locked step, so the
        // writer's order and the workers' order agree.
        e.blocos.push_back(b);
        fila.push_back(std::move(b));
        cvTrabalho.notify_one();
        return true;
    }
};

GravadorDpc::GravadorDpc() : d(std::make_unique<Estado>()) {}

GravadorDpc::~GravadorDpc()
{
    // Threads are stopped before files are closed, so none writes afterwards. Scratch files are
    // always removed; the temporary file is removed unless concluir finished.
    d->encerrarLinhas();
    for (const auto &e : d->entradas)
        e->descartarRascunho();
    if (d->fd >= 0)
        ::close(d->fd);
    if (!d->concluido && !d->temporario.isEmpty())
        QFile::remove(d->temporario);
}

// Must be called once, before any entry. It creates the temporary file and starts one worker per
// core and the writer thread.
bool GravadorDpc::abrir(const QString &arquivoZip, const QString &senha, QString *erro)
{
    if (senha.isEmpty()) {
        Definir(erro, QStringLiteral("A senha do arquivo não pode ser vazia."));
        return false;
    }
    d->senha = ParaWin1252(senha);
    d->senhaTexto = senha;
    d->alvo = QFileInfo(arquivoZip).absoluteFilePath();
    // A target that is itself a temporary name is written in place (the
    // caller renames it): names never stack.
    d->temporario = d->alvo.endsWith(QLatin1String(".parcial")) ? d->alvo : NomeTemporarioDe(d->alvo);
    // A scratch folder set by definirPastaRascunho before abrir is kept; otherwise the target's
    // own folder is used.
    if (d->pastaRascunho.isEmpty())
        d->pastaRascunho = QFileInfo(d->alvo).absolutePath();
    // Any leftover temporary file is removed first, so writing starts from an empty file.
    QFile::remove(d->temporario);
    d->fd = ::open(NomeNativo(d->temporario).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Held while it is written: a clean-up of the folder leaves it.
    if (d->fd >= 0)
        ReservarTemporario(d->fd);
    if (d->fd < 0) {
        d->temporario.clear();
        Definir(erro, QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(d->alvo)));
        return false;
    }
    const QDateTime agora = QDateTime::currentDateTime();
    const QDate dia = agora.date();
    const QTime h = agora.time();
    // MS-DOS date: years since 1980 in bits 9-15, month in bits 5-8, day in bits 0-4. The year is
    // clamped to 1980-2107, the range 7 bits can hold.
    d->data = quint16(((std::clamp(dia.year(), 1980, 2107) - 1980) << 9) | (dia.month() << 5) | dia.day());
    // MS-DOS time stores seconds in 2-second steps: 14:30:45 becomes hour 14, minute 30, value 22.
    d->hora = quint16((h.hour() << 11) | (h.minute() << 5) | (h.second() / 2));
    // hardware_concurrency may return 0, so at least one worker is started.
    const int nucleos = std::max(1, int(std::thread::hardware_concurrency()));
    for (int i = 0; i < nucleos; ++i)
        d->trabalhadores.emplace_back([this] { d->trabalhar(); });
    d->escritor = std::thread([this] { d->escrever(); });
    return true;
}

void GravadorDpc::definirPastaRascunho(const QString &pasta)
{
    // Applies to scratch files created after the call; abrir keeps a folder set before it.
    d->pastaRascunho = pasta;
}

// A refused name or too many entries records the failure and returns -1. acrescentar and terminar
// treat -1 as failure, and concluir reports the message.
int GravadorDpc::novaEntrada(const QString &nome)
{
    std::lock_guard lk(d->m);
    if (!NomeSeguro(nome) || nome.toUtf8().size() > 0xFFFF) {
        d->falhar(QStringLiteral("Nome de arquivo inválido para o arquivo compactado: %1").arg(NomeParaMensagem(nome)));
        return -1;
    }
    // The end record counts entries in 16 bits.
    if (d->entradas.size() >= 0xFFFF) {
        d->falhar(QStringLiteral("Os dados são grandes demais para um arquivo compactado."));
        return -1;
    }
    auto e = std::make_unique<EntradaGravacao>();
    e->nome = nome;
    d->entradas.push_back(std::move(e));
    return int(d->entradas.size() - 1);
}

bool GravadorDpc::acrescentar(int entrada, QByteArray dados)
{
    // Adds nothing. With entry -1 it returns false; with empty data it returns whether no failure
    // has been recorded yet.
    if (entrada < 0 || dados.isEmpty()) {
        std::lock_guard lk(d->m);
        return entrada >= 0 && d->falha.isEmpty();
    }
    EntradaGravacao &e = *d->entradas[size_t(entrada)];   // only this thread adds entries
    // The uncompressed CRC and size go into the headers, so they are accumulated as the data
    // arrives.
    e.crc = Crc(e.crc, dados);
    e.tamanho += dados.size();
    d->totalEntrada += dados.size();
    // Each entry and the sum of all entries must fit the 32-bit fields.
    if (e.tamanho > qint64(0xFFFF0000u) || d->totalEntrada > qint64(0xFFFF0000u)) {
        std::lock_guard lk(d->m);
        d->falhar(QStringLiteral("Os dados são grandes demais para um arquivo compactado."));
        return false;
    }
    // Taking the data by move avoids a copy when nothing is pending.
    if (e.pendente.isEmpty())
        e.pendente = std::move(dados);
    else
        e.pendente += dados;
    qsizetype inicio = 0;
    // The last block is known only when the entry ends: a full block waits
    // for one more byte.
    while (e.pendente.size() - inicio > kBloco) {
        // Example: 1 200 KB pending sends two 512 KB blocks and keeps 176 KB; exactly 1 024 KB
        // sends one block and keeps 512 KB.
        if (!d->enviar(e, e.pendente.mid(inicio, kBloco), false))
            return false;
        inicio += kBloco;
    }
    if (inicio > 0)
        e.pendente.remove(0, inicio);
    return true;
}

bool GravadorDpc::terminar(int entrada)
{
    if (entrada < 0)
        return false;
    EntradaGravacao &e = *d->entradas[size_t(entrada)];
    // What is pending is sent as the last block, even when empty, so every entry's stream gets a
    // final block.
    if (!d->enviar(e, std::exchange(e.pendente, QByteArray()), true))
        return false;
    std::lock_guard lk(d->m);
    // The dictionary tail is no longer needed once the last block has been queued.
    e.cauda = QByteArray();
    e.terminada = true;
    d->cvPronto.notify_all();
    return d->falha.isEmpty();
}

// Marks that no more entries will come, and records a failure for no entries or any unfinished
// one. It then waits for the writer to write every entry, stops the workers, writes the central
// directory and end record, syncs, closes, reads the file back and renames it onto the target.
bool GravadorDpc::concluir(QString *erro)
{
    {
        std::lock_guard lk(d->m);
        d->todasAbertas = true;
        if (d->entradas.empty())
            d->falhar(QStringLiteral("Não há arquivos para compactar."));
        for (const auto &e : d->entradas)
            if (!e->terminada)
                d->falhar(QStringLiteral("Não foi possível compactar %1.").arg(e->nome));
    }
    d->cvPronto.notify_all();
    // The writer is joined first, so every entry is written before encerrarLinhas sets parar,
    // which would stop the writer early.
    if (d->escritor.joinable())
        d->escritor.join();
    d->encerrarLinhas();
    // On any failure the temporary file is closed and deleted, and the message passed on.
    auto falhar = [&](const QString &texto) {
        ::close(d->fd);
        d->fd = -1;
        QFile::remove(d->temporario);
        Definir(erro, texto);
        return false;
    };
    if (!d->falha.isEmpty())
        return falhar(d->falha);

    const qint64 inicioCentral = d->posicao;
    const QByteArray fim = registro_zip::FimCentral(int(d->entradas.size()), d->central.size(), inicioCentral);
    const QString msgGravar =
        QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(d->alvo));
    // fdatasync gets the bytes to disk before they are read back and the file renamed.
    if (!d->gravar(d->central) || !d->gravar(fim) || ::fdatasync(d->fd) != 0)
        return falhar(msgGravar);
    // fd is cleared before closing, so the destructor does not close it a second time.
    const int fd = std::exchange(d->fd, -1);
    if (::close(fd) != 0)
        return falhar(msgGravar);

    // Read back: the bytes on disk are the bytes written, and the archive
    // opens with every entry under the password.
    QString falha;
    if (!ConferirGravado(d->temporario, d->posicao, d->crcArquivo, d->nomes, d->senhaTexto, &falha))
        return falhar(QStringLiteral("O arquivo gravado não pôde ser conferido: %1").arg(falha));
    // The rename happens only when the temporary name differs from the target; a ".parcial" target
    // stays where it is.
    if (d->temporario != d->alvo
        && std::rename(NomeNativo(d->temporario).constData(), NomeNativo(d->alvo).constData()) != 0)
        return falhar(msgGravar);
    d->concluido = true;
    return true;
}

// Creates or empties the file and writes one zero qint64, the size Orcamento maps.
bool CriarOrcamentoCompartilhado(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 zero = 0;
    return f.write(reinterpret_cast<const char *>(&zero), sizeof zero) == qint64(sizeof zero) && f.flush();
}

bool CompactarEntradasDpc(const QList<EntradaDpc> &entradas, const QString &arquivoZip,
                          const QString &senha, QString *erro)
{
    if (senha.isEmpty()) {
        Definir(erro, QStringLiteral("A senha do arquivo não pode ser vazia."));
        return false;
    }
    if (entradas.isEmpty()) {
        Definir(erro, QStringLiteral("Não há arquivos para compactar."));
        return false;
    }
    qint64 total = 0;
    for (const EntradaDpc &e : entradas) {
        // Each entry counts its data, its name length and 200 bytes for headers, an estimate of
        // the archive's size checked before anything is written.
        total += e.dados.size() + e.nome.size() + 200;
        if (!NomeSeguro(e.nome) || e.nome.toUtf8().size() > 0xFFFF) {
            Definir(erro, QStringLiteral("Nome de arquivo inválido para o arquivo compactado: %1")
                              .arg(NomeParaMensagem(e.nome)));
            return false;
        }
    }
    // Plain 32-bit offsets and sizes; the archive limits keep far below.
    if (total >= qint64(0xFFFF0000u)) {
        Definir(erro, QStringLiteral("Os dados são grandes demais para um arquivo compactado."));
        return false;
    }
    GravadorDpc g;
    if (!g.abrir(arquivoZip, senha, erro))
        return false;
    for (const EntradaDpc &e : entradas) {
        const int k = g.novaEntrada(e.nome);
        // After a failure the loop stops; concluir then finds the recorded failure or an
        // unfinished entry and reports it.
        if (!g.acrescentar(k, e.dados) || !g.terminar(k))
            break;
    }
    return g.concluir(erro);
}

// Takes only regular files directly in the folder, symbolic links excluded, sorted by name. The
// target and its temporary file are skipped if they lie in that folder. Every file is read whole
// into memory before writing starts.
bool CompactarPastaDpc(const QString &pasta, const QString &arquivoZip,
                       const QString &senha, QString *erro)
{
    const QDir dir(pasta);
    if (!dir.exists()) {
        Definir(erro, QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(pasta)));
        return false;
    }
    if (senha.isEmpty()) {
        Definir(erro, QStringLiteral("A senha do arquivo não pode ser vazia."));
        return false;
    }
    const QString alvo = QFileInfo(arquivoZip).absoluteFilePath();
    const QString temporario = NomeTemporarioDe(alvo);
    const QFileInfoList arquivos = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    QList<EntradaDpc> entradas;
    for (const QFileInfo &f : arquivos) {
        const QString caminho = f.absoluteFilePath();
        if (caminho == alvo || caminho == temporario)
            continue;
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::ReadOnly)) {
            Definir(erro, QStringLiteral("Não foi possível incluir %1 no arquivo compactado: %2")
                              .arg(f.fileName(), MotivoFalhaArquivo(arquivo)));
            return false;
        }
        entradas.append({f.fileName(), arquivo.readAll()});
    }
    if (entradas.isEmpty()) {
        Definir(erro, QStringLiteral("Não há arquivos para compactar em %1.").arg(QDir::toNativeSeparators(pasta)));
        return false;
    }
    return CompactarEntradasDpc(entradas, arquivoZip, senha, erro);
}

QStringList NomesPermitidosDpc(const QStringList &tabelas)
{
    // Each table gives three names, with .DB, .PX and .MB, plus one fixed name; e.g. "CONTAS"
    // gives CONTAS.DB, CONTAS.PX and CONTAS.MB.
    QStringList nomes;
    for (const QString &t : tabelas)
        for (const char *ext : {".DB", ".PX", ".MB"})
            nomes.append(t + QLatin1String(ext));
    nomes.append(QStringLiteral("Zelpa.sgn"));
    return nomes;
}

QString NomeArquivoDpc(const QString &prefixo, int ano, const QString &cnpj,
                       const QString &codigo, QString *erro)
{
    // Builds prefix, four-digit year, CNPJ digits, six-digit code and ".dpc". Example: "pc", 2023,
    // "12.345.678/0001-90", "000123" gives "pc202312345678000190000123.dpc".
    if (prefixo != QLatin1String("bk") && prefixo != QLatin1String("pc")) {
        Definir(erro, QStringLiteral("Tipo de arquivo inválido: %1").arg(prefixo));
        return {};
    }
    if (ano < 1000 || ano > 9999) {
        Definir(erro, QStringLiteral("Ano-base inválido para o nome do arquivo: %1").arg(ano));
        return {};
    }
    QString digitos;
    bool outros = false;
    // Digits are kept, the mask characters . / - are dropped, and any other character is noted in
    // outros.
    for (QChar c : cnpj.trimmed()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos.append(c);
        else if (c != QLatin1Char('.') && c != QLatin1Char('/') && c != QLatin1Char('-'))
            outros = true;
    }
    // A backup is written whatever the report holds: its name takes the
    // digits there are. A delivery needs the complete CNPJ.
    if (prefixo == QLatin1String("pc") && (outros || digitos.size() != 14)) {
        Definir(erro, QStringLiteral("O CNPJ da instituição (\"%1\") não tem 14 dígitos; "
                                     "preencha o CNPJ nos dados cadastrais antes de gravar o arquivo.")
                          .arg(cnpj));
        return {};
    }
    // The code must be exactly six ASCII digits.
    bool codigoOk = codigo.size() == 6;
    for (QChar c : codigo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            codigoOk = false;
    if (!codigoOk) {
        Definir(erro, QStringLiteral("Código de arquivo inválido: %1").arg(codigo));
        return {};
    }
    return prefixo + QString::number(ano) + digitos + codigo + QStringLiteral(".dpc");
}
