#include "transfer/arquivo_dpc.h"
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

#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>
#include <functional>
#include <memory>

namespace {

const QString kMsgDanificado =
    QStringLiteral("O arquivo está danificado ou não é um arquivo compactado válido.");
const QString kMsgSenha = QStringLiteral("Senha incorreta ou arquivo danificado.");

void Definir(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

QByteArray NomeNativo(const QString &caminho) { return QFile::encodeName(caminho); }

struct FecharZip {
    void operator()(zip_t *z) const
    {
        if (z)
            zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, FecharZip>;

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
    constexpr int kMaximo = 80;
    return nome.size() <= kMaximo ? nome : nome.left(kMaximo) + QStringLiteral("…");
}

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
    QHash<QString, QString> permitidos;   // lower-case -> spelling of the list
    for (const QString &n : nomesPermitidos)
        permitidos.insert(n.toLower(), n);

    int codigo = 0;
    ZipPtr za(zip_open(NomeNativo(arquivoZip).constData(), ZIP_RDONLY, &codigo));
    if (!za) {
        Definir(erro, kMsgDanificado);
        return false;
    }
    const zip_int64_t total = zip_get_num_entries(za.get(), 0);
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
        const char *bruto = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString nome = bruto ? QString::fromUtf8(bruto) : QString();
        if (!NomeSeguro(nome)) {
            Definir(erro, QStringLiteral("O arquivo contém um nome não permitido: %1").arg(NomeParaMensagem(nome)));
            return false;
        }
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
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0) {
            Definir(erro, kMsgDanificado);
            return false;
        }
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

    const QByteArray senhaBytes = ParaWin1252(senha);
    qint64 lidoTotal = 0;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < total; ++i) {
        const QString &nome = canonicos[int(i)];
        if (nome.isEmpty())
            continue;
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(za.get(), zip_uint64_t(i), 0, &st);
        const bool cifrado = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        zip_file_t *zf = zip_fopen_index_encrypted(za.get(), zip_uint64_t(i), 0,
                                                   senhaBytes.isEmpty() ? nullptr : senhaBytes.constData());
        if (!zf) {
            const int e = zip_error_code_zip(zip_get_error(za.get()));
            Definir(erro, (cifrado || e == ZIP_ER_WRONGPASSWD || e == ZIP_ER_NOPASSWD) ? kMsgSenha : kMsgDanificado);
            return false;
        }
        if (!gravar(nome, nullptr, 0, erro)) {
            zip_fclose(zf);
            return false;
        }
        qint64 lido = 0;
        bool ok = true;
        QString falha;
        for (;;) {
            const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                ok = false;
                falha = cifrado ? kMsgSenha : kMsgDanificado;
                break;
            }
            if (n == 0)
                break;
            lido += n;
            lidoTotal += n;
            if (lido > limites.maximoPorEntrada) {
                ok = false;
                falha = QStringLiteral("O arquivo contém uma entrada grande demais: %1").arg(TrechoMensagem(nome));
                break;
            }
            if (lidoTotal > limites.maximoTotal) {
                ok = false;
                falha = QStringLiteral("O conteúdo do arquivo excede o tamanho máximo permitido.");
                break;
            }
            if (!gravar(nome, buffer.constData(), qsizetype(n), &falha)) {
                ok = false;
                break;
            }
        }
        const int fechamento = zip_fclose(zf);
        if (ok && fechamento != 0) {
            ok = false;
            falha = cifrado ? kMsgSenha : kMsgDanificado;
        }
        if (ok && (st.valid & ZIP_STAT_SIZE) && zip_uint64_t(lido) != st.size) {
            ok = false;
            falha = kMsgDanificado;
        }
        if (!ok) {
            Definir(erro, falha);
            return false;
        }
    }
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
    if (!destino.exists() && !QDir().mkpath(pastaDestino)) {
        Definir(erro, QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pastaDestino)));
        return false;
    }
    // Entries go to a staging folder inside the destination; only a fully
    // accepted archive is moved into place.
    QTemporaryDir preparo(destino.filePath(QStringLiteral(".extracao-XXXXXX")));
    if (!preparo.isValid()) {
        Definir(erro, QStringLiteral("Não foi possível criar uma pasta temporária em %1.")
                          .arg(QDir::toNativeSeparators(pastaDestino)));
        return false;
    }
    std::unique_ptr<QFile> atual;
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
        if (atual->write(dados, n) != n) {
            *falha = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nome, MotivoFalhaArquivo(*atual));
            return false;
        }
        return true;
    };
    QStringList nomes;
    const bool ok = PercorrerArquivo(arquivoZip, senha, nomesPermitidos, limites, &nomes, ignorados, gravar, erro);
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
    const QStringList existentes = destino.entryList(QDir::Files | QDir::Hidden);
    for (const QString &nome : nomes) {
        for (const QString &e : existentes)
            if (e.compare(nome, Qt::CaseInsensitive) == 0)
                QFile::remove(destino.filePath(e));
        const QByteArray de = NomeNativo(QDir(preparo.path()).filePath(nome));
        const QByteArray para = NomeNativo(destino.filePath(nome));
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

// One entry deflated and encrypted, ready to be written.
struct EntradaPronta {
    quint32 crc = 0;
    QByteArray corpo;   // encryption header + encrypted deflate stream
    bool ok = false;
};

// The traditional PKWARE stream cipher, keyed by the password.
class CifraPkware
{
public:
    explicit CifraPkware(const QByteArray &senha)
    {
        for (char c : senha)
            atualizar(quint8(c));
    }

    void cifrar(quint8 *p, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i) {
            const quint16 t = quint16(k2 | 2);
            const quint8 claro = p[i];
            p[i] = quint8(claro ^ quint8((quint32(t) * (t ^ 1)) >> 8));
            atualizar(claro);
        }
    }

private:
    void atualizar(quint8 c)
    {
        k0 = (k0 >> 8) ^ quint32(tabela[(k0 ^ c) & 0xFF]);
        k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
        k2 = (k2 >> 8) ^ quint32(tabela[(k2 ^ (k1 >> 24)) & 0xFF]);
    }

    const z_crc_t *tabela = get_crc_table();
    quint32 k0 = 0x12345678u, k1 = 0x23456789u, k2 = 0x34567890u;
};

// Runs tarefa(0..n-1) on every core; each index once.
void EmParalelo(int n, const std::function<void(int)> &tarefa)
{
    std::atomic<int> proxima{0};
    auto trabalhar = [&] {
        for (int i = proxima++; i < n; i = proxima++)
            tarefa(i);
    };
    const int nucleos = std::max(1, std::min(n, int(std::thread::hardware_concurrency())));
    std::vector<std::thread> trabalhadores;
    for (int i = 1; i < nucleos; ++i)
        trabalhadores.emplace_back(trabalhar);
    trabalhar();
    for (std::thread &t : trabalhadores)
        t.join();
}

// Large entries are deflated in blocks on several cores at once; each block
// is primed with the 32 KB before it, so the joined stream compresses as one.
constexpr qsizetype kBloco = qsizetype(512) << 10;
constexpr qsizetype kJanela = qsizetype(32) << 10;

// One block of an entry as raw deflate; every block but the last ends on a
// byte boundary (sync flush), so the blocks join into one stream.
bool DeflateBloco(const QByteArray &dados, qsizetype inicio, qsizetype fim, QByteArray *saida)
{
    const qsizetype de = std::max<qsizetype>(0, inicio - kJanela);
    return DeflatePedaco(QByteArrayView(dados).sliced(de, inicio - de), QByteArrayView(dados).sliced(inicio, fim - inicio),
                         fim == dados.size(), 9, saida);
}

void Poe16(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void Poe32(QByteArray &b, quint32 v)
{
    Poe16(b, v & 0xFFFF);
    Poe16(b, v >> 16);
}

// The fields local and central headers share, from "version needed" to the
// extra field length.
QByteArray CamposComuns(const QByteArray &nome, const EntradaPronta &e, qsizetype tamanho,
                        quint16 hora, quint16 data)
{
    QByteArray b;
    Poe16(b, 20);        // version needed: deflate
    Poe16(b, 1);         // encrypted
    Poe16(b, 8);         // deflate
    Poe16(b, hora);
    Poe16(b, data);
    Poe32(b, e.crc);
    Poe32(b, quint32(e.corpo.size()));
    Poe32(b, quint32(tamanho));
    Poe16(b, quint16(nome.size()));
    Poe16(b, 0);
    return b;
}

bool GravarTudo(int fd, const char *p, qsizetype n, quint32 *crc, qint64 *total)
{
    *crc = quint32(crc32_z(*crc, reinterpret_cast<const Bytef *>(p), size_t(n)));
    *total += n;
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

// The archive as written: same size and CRC of its bytes, every entry there
// by name, each opening under the password (the header check).
bool ConferirGravado(const QString &arquivo, qint64 tamanho, quint32 crc, const QStringList &nomes,
                     const QString &senha, QString *erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        Definir(erro, f.errorString());
        return false;
    }
    quint32 lido = 0;
    qint64 total = 0;
    QByteArray pedaco(qsizetype(1) << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(pedaco.data(), pedaco.size());
        if (n < 0) {
            Definir(erro, f.errorString());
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
    int codigo = 0;
    ZipPtr za(zip_open(NomeNativo(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo));
    if (!za || zip_get_num_entries(za.get(), 0) != nomes.size()) {
        Definir(erro, kMsgDanificado);
        return false;
    }
    const QByteArray senhaBytes = ParaWin1252(senha);
    for (const QString &nome : nomes) {
        zip_file_t *zf = zip_fopen_encrypted(za.get(), nome.toUtf8().constData(), 0, senhaBytes.constData());
        if (!zf) {
            Definir(erro, QStringLiteral("%1: %2").arg(NomeParaMensagem(nome), kMsgSenha));
            return false;
        }
        zip_fclose(zf);
    }
    return true;
}

} // namespace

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
    const QByteArray senhaBytes = ParaWin1252(senha);

    // Deflate every block of every entry on every core, the largest first;
    // then join, check and encrypt each entry, also in parallel.
    const int n = int(entradas.size());
    struct Bloco {
        int entrada;
        qsizetype inicio, fim;
        QByteArray saida;
        bool ok = false;
    };
    std::vector<Bloco> blocos;
    std::vector<std::pair<size_t, size_t>> blocosDe(static_cast<size_t>(n));   // [first, end)
    for (int k = 0; k < n; ++k) {
        const qsizetype tamanho = entradas[k].dados.size();
        blocosDe[size_t(k)].first = blocos.size();
        qsizetype inicio = 0;
        do {
            const qsizetype fim = std::min(tamanho, inicio + kBloco);
            blocos.push_back({k, inicio, fim, {}, false});
            inicio = fim;
        } while (inicio < tamanho);
        blocosDe[size_t(k)].second = blocos.size();
    }
    std::vector<int> ordem(blocos.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        return blocos[size_t(a)].fim - blocos[size_t(a)].inicio > blocos[size_t(b)].fim - blocos[size_t(b)].inicio;
    });
    EmParalelo(int(ordem.size()), [&](int i) {
        Bloco &b = blocos[size_t(ordem[size_t(i)])];
        b.ok = DeflateBloco(entradas[b.entrada].dados, b.inicio, b.fim, &b.saida);
    });

    QList<QByteArray> sais(n);
    for (QByteArray &sal : sais) {
        sal.resize(12);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(sal.data()), 3);
    }
    std::vector<EntradaPronta> prontas(static_cast<size_t>(n));
    EmParalelo(n, [&](int k) {
        EntradaPronta &e = prontas[size_t(k)];
        const QByteArray &dados = entradas[k].dados;
        constexpr int kCabecalho = 12;
        qsizetype tamanho = kCabecalho;
        for (size_t i = blocosDe[size_t(k)].first; i < blocosDe[size_t(k)].second; ++i) {
            if (!blocos[i].ok)
                return;
            tamanho += blocos[i].saida.size();
        }
        e.crc = quint32(crc32_z(0, reinterpret_cast<const Bytef *>(dados.constData()), size_t(dados.size())));
        e.corpo.reserve(tamanho);
        // Eleven random bytes, then the CRC's high byte for the password check.
        e.corpo.append(sais[k].constData(), kCabecalho - 1);
        e.corpo.append(char(e.crc >> 24));
        for (size_t i = blocosDe[size_t(k)].first; i < blocosDe[size_t(k)].second; ++i) {
            e.corpo.append(blocos[i].saida);
            blocos[i].saida = QByteArray();
        }
        CifraPkware(senhaBytes).cifrar(reinterpret_cast<quint8 *>(e.corpo.data()), e.corpo.size());
        e.ok = true;
    });
    blocos.clear();
    for (int k = 0; k < n; ++k)
        if (!prontas[size_t(k)].ok) {
            Definir(erro, QStringLiteral("Não foi possível compactar %1.").arg(entradas[k].nome));
            return false;
        }

    // Local headers and data, the central directory, its end record.
    const QDateTime agora = QDateTime::currentDateTime();
    const QDate d = agora.date();
    const QTime h = agora.time();
    const quint16 data = quint16(((std::clamp(d.year(), 1980, 2107) - 1980) << 9) | (d.month() << 5) | d.day());
    const quint16 hora = quint16((h.hour() << 11) | (h.minute() << 5) | (h.second() / 2));

    const QString alvo = QFileInfo(arquivoZip).absoluteFilePath();
    const QString temporario = alvo + QStringLiteral(".parcial");
    QFile::remove(temporario);
    const QByteArray nativo = NomeNativo(temporario);
    const int fd = ::open(nativo.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Definir(erro, QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(alvo)));
        return false;
    }
    QByteArray central;
    quint32 posicao = 0;
    quint32 crcEscritos = 0;
    qint64 escritos = 0;
    bool ok = true;
    QStringList nomes;
    for (int k = 0; k < n && ok; ++k) {
        const QByteArray nome = entradas[k].nome.toUtf8();
        const EntradaPronta &e = prontas[size_t(k)];
        const QByteArray comuns = CamposComuns(nome, e, entradas[k].dados.size(), hora, data);
        QByteArray local;
        Poe32(local, 0x04034b50u);
        local += comuns;
        local += nome;
        ok = GravarTudo(fd, local.constData(), local.size(), &crcEscritos, &escritos)
             && GravarTudo(fd, e.corpo.constData(), e.corpo.size(), &crcEscritos, &escritos);
        Poe32(central, 0x02014b50u);
        Poe16(central, 20);   // made by: MS-DOS, 2.0
        central += comuns;
        Poe16(central, 0);    // comment
        Poe16(central, 0);    // disk
        Poe16(central, 0);    // internal attributes
        Poe32(central, 0);    // external attributes
        Poe32(central, posicao);
        central += nome;
        posicao += quint32(local.size() + e.corpo.size());
        nomes.append(entradas[k].nome);
    }
    QByteArray fim;
    Poe32(fim, 0x06054b50u);
    Poe16(fim, 0);
    Poe16(fim, 0);
    Poe16(fim, quint16(n));
    Poe16(fim, quint16(n));
    Poe32(fim, quint32(central.size()));
    Poe32(fim, posicao);
    Poe16(fim, 0);
    ok = ok && GravarTudo(fd, central.constData(), central.size(), &crcEscritos, &escritos)
         && GravarTudo(fd, fim.constData(), fim.size(), &crcEscritos, &escritos)
         && ::fdatasync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    prontas.clear();
    if (!ok) {
        QFile::remove(temporario);
        Definir(erro, QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(alvo)));
        return false;
    }

    // Read back: the bytes on disk are the bytes written, and the archive
    // opens with every entry under the password.
    QString falha;
    if (!ConferirGravado(temporario, escritos, crcEscritos, nomes, senha, &falha)) {
        QFile::remove(temporario);
        Definir(erro, QStringLiteral("O arquivo gravado não pôde ser conferido: %1").arg(falha));
        return false;
    }
    if (std::rename(nativo.constData(), NomeNativo(alvo).constData()) != 0) {
        QFile::remove(temporario);
        Definir(erro, QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(alvo)));
        return false;
    }
    return true;
}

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
    const QString temporario = alvo + QStringLiteral(".parcial");
    const QFileInfoList arquivos = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    QList<EntradaDpc> entradas;
    for (const QFileInfo &f : arquivos) {
        const QString caminho = f.absoluteFilePath();
        if (caminho == alvo || caminho == temporario)
            continue;
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::ReadOnly)) {
            Definir(erro, QStringLiteral("Não foi possível incluir %1 no arquivo compactado: %2")
                              .arg(f.fileName(), arquivo.errorString()));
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
