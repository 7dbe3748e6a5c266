#include "transfer/arquivo_dpc.h"
#include "text/mensagens.h"

#include "text/texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <zip.h>

#include <cstdio>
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
    if (zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 1) == 0) {
        Definir(erro, QStringLiteral("A biblioteca de compactação não grava arquivos com senha."));
        return false;
    }
    const QString alvo = QFileInfo(arquivoZip).absoluteFilePath();
    const QString temporario = alvo + QStringLiteral(".parcial");
    const QFileInfoList arquivos = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    QFileInfoList incluidos;
    for (const QFileInfo &f : arquivos) {
        const QString caminho = f.absoluteFilePath();
        if (caminho == alvo || caminho == temporario)
            continue;
        incluidos.append(f);
    }
    if (incluidos.isEmpty()) {
        Definir(erro, QStringLiteral("Não há arquivos para compactar em %1.").arg(QDir::toNativeSeparators(pasta)));
        return false;
    }

    QFile::remove(temporario);
    int codigo = 0;
    zip_t *za = zip_open(NomeNativo(temporario).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!za) {
        Definir(erro, QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(alvo)));
        return false;
    }
    const QByteArray senhaBytes = ParaWin1252(senha);
    QStringList nomes;
    for (const QFileInfo &f : incluidos) {
        const QByteArray nome = f.fileName().toUtf8();
        zip_source_t *fonte = zip_source_file(za, NomeNativo(f.absoluteFilePath()).constData(), 0, 0);
        zip_int64_t indice = fonte ? zip_file_add(za, nome.constData(), fonte, ZIP_FL_OVERWRITE) : -1;
        if (indice < 0) {
            if (fonte)
                zip_source_free(fonte);
        }
        if (indice < 0 || zip_set_file_compression(za, zip_uint64_t(indice), ZIP_CM_DEFLATE, 9) != 0
            || zip_file_set_encryption(za, zip_uint64_t(indice), ZIP_EM_TRAD_PKWARE, senhaBytes.constData()) != 0) {
            const QString motivo = TraduzirMotivoSistema(QString::fromUtf8(zip_strerror(za)));
            zip_discard(za);
            QFile::remove(temporario);
            Definir(erro, QStringLiteral("Não foi possível incluir %1 no arquivo compactado: %2")
                              .arg(f.fileName(), motivo));
            return false;
        }
        nomes.append(f.fileName());
    }
    if (zip_close(za) != 0) {
        const QString motivo = TraduzirMotivoSistema(QString::fromUtf8(zip_strerror(za)));
        zip_discard(za);
        QFile::remove(temporario);
        Definir(erro, QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(alvo), motivo));
        return false;
    }

    // Re-open and read everything back before the archive takes its name.
    QStringList lidos;
    QString falha;
    if (!VerificarArquivoDpc(temporario, senha, nomes, &lidos, &falha) || lidos.size() != nomes.size()) {
        QFile::remove(temporario);
        Definir(erro, QStringLiteral("O arquivo gravado não pôde ser conferido: %1").arg(falha));
        return false;
    }
    if (std::rename(NomeNativo(temporario).constData(), NomeNativo(alvo).constData()) != 0) {
        QFile::remove(temporario);
        Definir(erro, QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(alvo)));
        return false;
    }
    return true;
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
