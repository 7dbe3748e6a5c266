/*
 * Turns failures reported by the file system, the C library and the archive and workbook libraries
 * into Portuguese text for the user, and bounds any outside text placed in that text.
 * TrechoMensagem blanks control characters and cuts long texts, and CortarValoresLongos,
 * PastaAceitaGravacao and MensagemFalha pass outside names and details through it. English reason
 * texts are lowercased and matched by substring against ordered tables, where the first hit wins:
 * TraduzirMotivoSistema gives a Portuguese phrase and FalhaDeTexto a Falha kind, while
 * FalhaDeErrno maps errno numbers. MotivoFalhaArquivo and MensagemFalha use NomeDisco to name the
 * disk a path lives on.
 */
#include "text/mensagens.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cerrno>

QString TrechoMensagem(const QString &texto, int maximo)
{
    // Only maximo + 1 characters are copied and cleaned, so a huge input is never scanned whole;
    // the length test below uses the full text.
    QString t = texto.left(maximo + 1);
    // Line breaks, tabs and other control or format characters become blanks, so a name read from
    // a file stays on one line of the message.
    for (QChar &c : t)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    if (texto.size() <= maximo)
        return t;
    // Keeps maximo - 1 characters so that, with the ellipsis, the visible part is maximo long. For
    // example, a 500-character text with maximo 80 gives 79 characters, "…" and "(500
    // caracteres)". std::max keeps the length at zero for a maximo of 0 or below.
    t.truncate(std::max(0, maximo - 1));
    return t + QStringLiteral("… (%1 caracteres)").arg(texto.size());
}

// Walks the message as alternating runs of non-blank and blank characters. Blanks are copied
// unchanged, and each run longer than maximo is cut by TrechoMensagem with a fixed 100, whatever
// maximo is. For example, with maximo 300, a 1000-character path inside the message becomes 99
// characters, "…" and "(1000 caracteres)".
QString CortarValoresLongos(const QString &mensagem, int maximo)
{
    // A message no longer than maximo cannot hold a longer run, so it is returned as is.
    if (mensagem.size() <= maximo)
        return mensagem;
    QString r;
    qsizetype i = 0;
    while (i < mensagem.size()) {
        qsizetype j = i;
        while (j < mensagem.size() && !mensagem[j].isSpace())
            ++j;
        const QString palavra = mensagem.mid(i, j - i);
        r += palavra.size() > maximo ? TrechoMensagem(palavra, 100) : palavra;
        i = j;
        // Copies the blanks after the run (or leading blanks, where the first run is empty), which
        // keeps the message's spacing and line breaks.
        while (i < mensagem.size() && mensagem[i].isSpace())
            r += mensagem[i++];
    }
    return r;
}

namespace {
// The fallback reason, used when TraduzirMotivoSistema gets an empty geral and by
// MotivoFalhaArquivo for error kinds it does not list.
const char *const kFalhaArquivoGeral =
    "o sistema não conseguiu ler ou gravar o arquivo (verifique se o disco não está cheio e se a pasta pode ser gravada)";
} // namespace

// Returns the phrase of the first table entry whose English words occur anywhere in the text, so
// table order decides between overlapping texts. For example, "Error: No space left on device"
// gives "não há espaço livre no disco". With no match it returns geral, or kFalhaArquivoGeral when
// geral is empty.
QString TraduzirMotivoSistema(const QString &texto, const QString &geral)
{
    // The texts of the C library and of Qt's own file classes.
    static const struct { const char *ingles; const char *portugues; } kMotivos[] = {
        {"permission denied", "sem permissão de acesso"},
        {"operation not permitted", "operação não permitida"},
        {"read-only file system", "o disco está protegido contra gravação (somente leitura)"},
        {"is not writable", "sem permissão de gravação"},
        {"no space left on device", "não há espaço livre no disco"},
        {"disk quota exceeded", "a cota de disco do usuário se esgotou"},
        {"file too large", "o arquivo ficou grande demais para o disco"},
        {"filename refers to a directory", "o nome indicado é de uma pasta, não de um arquivo"},
        {"is a directory", "o nome indicado é de uma pasta, não de um arquivo"},
        {"not a directory", "parte do caminho não é uma pasta"},
        {"no such file or directory", "arquivo ou pasta não encontrado"},
        {"file name too long", "nome de arquivo longo demais"},
        {"too many open files", "há arquivos abertos demais no sistema"},
        {"input/output error", "erro de leitura ou gravação no disco"},
        {"device or resource busy", "o arquivo está em uso"},
        {"text file busy", "o arquivo está em uso"},
        {"file exists", "o arquivo já existe"},
        {"invalid cross-device link", "não é possível mover entre discos"},
        // Archives (libzip) and workbooks (libxlsxwriter) in their own words.
        {"not a zip archive", "o arquivo não é um arquivo compactado válido"},
        {"crc error", "o arquivo compactado está danificado (soma de verificação errada)"},
        {"zip archive inconsistent", "o arquivo compactado está danificado"},
        {"premature end of file", "o arquivo está incompleto (terminou antes do esperado)"},
        {"wrong password", "a senha do arquivo compactado não confere"},
        {"failure to create temporary file", "não foi possível criar um arquivo temporário (disco cheio ou pasta "
                                             "sem permissão de gravação)"},
        {"renaming temporary file failed", "não foi possível dar o nome final ao arquivo gravado"},
        {"creating output xlsx file", "o arquivo da planilha não pôde ser criado (a pasta pode não permitir "
                                      "gravação)"},
        {"tmpfile", "falhou um arquivo de trabalho temporário (disco cheio ou pasta sem permissão de gravação)"},
        {"memory error", "faltou memória"},
        {"out of memory", "faltou memória"},
        {"malloc failure", "faltou memória"},
        {"zip error", "falha ao compactar o arquivo (verifique se há espaço livre no disco)"},
        {"zip generic error", "falha ao compactar o arquivo (verifique se há espaço livre no disco)"},
    };
    // The patterns are lowercase, while system texts are capitalised ("No such file or
    // directory").
    const QString t = texto.toLower();
    for (const auto &m : kMotivos)
        if (t.contains(QLatin1String(m.ingles)))
            return QString::fromUtf8(m.portugues);
    return geral.isEmpty() ? QString::fromUtf8(kFalhaArquivoGeral) : geral;
}

// Picks a fallback reason from the device's error kind first. Kinds that a full disk can cause are
// then checked against the free space on the file's disk. Every other case translates
// errorString(), with the fallback reason used when the text is unknown.
QString MotivoFalhaArquivo(const QFileDevice &arquivo)
{
    QString geral;
    switch (arquivo.error()) {
    case QFileDevice::ReadError: geral = QStringLiteral("falha na leitura do arquivo"); break;
    case QFileDevice::WriteError: geral = QStringLiteral("falha na gravação do arquivo"); break;
    case QFileDevice::ResourceError: geral = QStringLiteral("faltou espaço ou memória para concluir"); break;
    case QFileDevice::OpenError: geral = QStringLiteral("o arquivo não pôde ser aberto"); break;
    case QFileDevice::PermissionsError: geral = QStringLiteral("sem permissão de acesso"); break;
    case QFileDevice::RemoveError: geral = QStringLiteral("o arquivo não pôde ser removido"); break;
    case QFileDevice::RenameError: geral = QStringLiteral("o arquivo não pôde ser renomeado"); break;
    case QFileDevice::CopyError: geral = QStringLiteral("o arquivo não pôde ser copiado"); break;
    default: geral = QString::fromUtf8(kFalhaArquivoGeral); break;
    }
    // A write that failed on a disk with no room left: that is the reason,
    // whatever words the system used, and the disk is named.
    switch (arquivo.error()) {
    case QFileDevice::WriteError: case QFileDevice::ResourceError: case QFileDevice::OpenError:
    case QFileDevice::RenameError: case QFileDevice::CopyError: {
        // Uses the folder rather than the file, since after an open failure the file may not
        // exist. QStorageInfo of a path that does not exist is invalid, and the test below then
        // passes over the disk check.
        const QString onde = QFileInfo(arquivo.fileName()).absolutePath();
        const QStorageInfo disco(onde);
        // Less than 65536 bytes free on a valid, writable volume counts as a full disk. For
        // example, a WriteError with 10 000 bytes left reports the full disk by name, whatever
        // errorString() says. Without a file name, the translated system text is used.
        if (!arquivo.fileName().isEmpty() && disco.isValid() && !disco.isReadOnly() && disco.bytesAvailable() < 65536)
            return QStringLiteral("não há espaço livre no disco %1").arg(NomeDisco(onde));
        break;
    }
    default:
        break;
    }
    return TraduzirMotivoSistema(arquivo.errorString(), geral);
}

// Runs its checks in order: the path exists, it is a folder, and a file can really be created in
// it. The lambda fills whichever of motivo and tipo were passed and returns false, so each check
// ends in one return.
bool PastaAceitaGravacao(const QString &pasta, QString *motivo, Falha *tipo)
{
    auto falha = [&](const QString &m, Falha f) {
        if (motivo)
            *motivo = m;
        if (tipo)
            *tipo = f;
        return false;
    };
    const QFileInfo info(pasta);
    // The folder name is cut to 200 characters and written with the platform's separators for the
    // message.
    const QString nome = QDir::toNativeSeparators(TrechoMensagem(pasta, 200));
    if (!info.exists())
        return falha(QStringLiteral("A pasta %1 não existe.").arg(nome), Falha::NaoEncontrado);
    if (!info.isDir())
        return falha(QStringLiteral("%1 não é uma pasta.").arg(nome), Falha::Outra);
    // QTemporaryFile replaces XXXXXX with a unique suffix, so the probe does not clash with an
    // existing file. The probe is deleted when teste goes out of scope.
    QTemporaryFile teste(QDir(pasta).filePath(QStringLiteral(".zelpa-teste-XXXXXX")));
    if (!teste.open()) {
        // The kind comes from the English reason text. A reason FalhaDeTexto does not recognise
        // (Outra) is reported as SemPermissao, in line with the message's advice to ask for write
        // permission.
        const Falha f = FalhaDeTexto(teste.errorString());
        return falha(QStringLiteral("Não é possível gravar na pasta %1: %2. Escolha outra pasta ou peça "
                                    "permissão de gravação nela.")
                         .arg(nome, TraduzirMotivoSistema(teste.errorString(), QStringLiteral("sem permissão de gravação"))),
                     f == Falha::Outra ? Falha::SemPermissao : f);
    }
    // On success, motivo and tipo are left untouched.
    return true;
}

// --- the one map from faults to messages ------------------------------------------

QString NomeDisco(const QString &caminho)
{
    // An empty path gives an empty name, which MensagemFalha words as "do disco" without a name.
    if (caminho.isEmpty())
        return {};
    // The nearest existing folder: the file itself may not exist (yet).
    QFileInfo info(caminho);
    // A folder names itself; anything else is looked up from its parent folder.
    QString pasta = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    // Climbs to the nearest existing folder. For example, "/mnt/pen/novo/a.txt" with no "novo"
    // folder ends at "/mnt/pen". The loop stops when absolutePath no longer changes, which is at
    // the root, even if the root does not exist.
    while (!pasta.isEmpty() && !QFileInfo(pasta).exists()) {
        const QString acima = QFileInfo(pasta).absolutePath();
        if (acima == pasta)
            break;
        pasta = acima;
    }
    const QStorageInfo disco(pasta);
    if (!disco.isValid())
        return {};
    // The volume's mount point or drive root, in the platform's separators (for example "C:\").
    return QDir::toNativeSeparators(disco.rootPath());
}

// Builds the text for the kind. The path (cut to 200 characters) or its disk is named where the
// kind concerns them, and a wording without the name is used when the name is empty. Nenhuma gives
// an empty text and ignores detalhe.
QString MensagemFalha(Falha falha, const QString &onde, const QString &detalhe)
{
    const QString nome = QDir::toNativeSeparators(TrechoMensagem(onde, 200));
    const QString disco = NomeDisco(onde);
    // Used only by ErroDisco, which gives "do disco" when the disk cannot be named.
    const QString doDisco = disco.isEmpty() ? QStringLiteral("do disco") : QStringLiteral("do disco %1").arg(disco);
    QString t;
    switch (falha) {
    case Falha::Nenhuma:
        return {};
    case Falha::DiscoCheio:
        t = disco.isEmpty()
                ? QStringLiteral("O disco está cheio: nada foi gravado. Libere espaço no disco e tente novamente.")
                : QStringLiteral("O disco %1 está cheio: nada foi gravado. Libere espaço nesse disco (apague ou mova "
                                 "arquivos que não usa) ou grave em outro disco, e tente novamente.").arg(disco);
        break;
    case Falha::SomenteLeitura:
        t = nome.isEmpty()
                ? QStringLiteral("O disco ou a pasta está somente para leitura: nada foi gravado. Dê permissão de "
                                 "gravação ou escolha outra pasta.")
                : QStringLiteral("%1 está somente para leitura (ou o disco está protegido contra gravação): nada foi "
                                 "gravado. Dê permissão de gravação ou escolha outra pasta.").arg(nome);
        break;
    case Falha::SemPermissao:
        t = nome.isEmpty()
                ? QStringLiteral("O sistema não deu permissão de acesso ao arquivo. Peça permissão ao responsável pelo "
                                 "computador ou escolha outra pasta.")
                : QStringLiteral("O sistema não deu permissão de acesso a %1. Peça permissão ao responsável pelo "
                                 "computador ou escolha outra pasta.").arg(nome);
        break;
    case Falha::BancoOcupado:
        t = QStringLiteral("Outro programa está gravando nesta pasta de dados (outra janela do Zelpa, uma "
                           "importação ou uma transferência): nada foi gravado. Espere que ele termine e tente "
                           "novamente.");
        break;
    case Falha::Danificado:
        t = nome.isEmpty()
                ? QStringLiteral("O arquivo está danificado ou incompleto. Use outra cópia dele.")
                : QStringLiteral("O arquivo %1 está danificado ou incompleto. Use outra cópia dele.").arg(nome);
        break;
    case Falha::ArquivoGrande:
        t = QStringLiteral("O arquivo ficou grande demais para o disco %1 (o formato do disco não aceita arquivos "
                           "deste tamanho): nada foi gravado. Grave em outro disco.").arg(disco);
        break;
    case Falha::NaoEncontrado:
        t = nome.isEmpty()
                ? QStringLiteral("O arquivo ou a pasta não foi encontrado. Verifique o nome e se o disco está "
                                 "conectado.")
                : QStringLiteral("%1 não foi encontrado. Verifique o nome e se o disco está conectado.").arg(nome);
        break;
    case Falha::ErroDisco:
        t = QStringLiteral("Erro de leitura ou gravação %1: a operação não foi concluída. Verifique o disco (ou o "
                           "pen drive) e tente novamente.").arg(doDisco);
        break;
    case Falha::Memoria:
        t = QStringLiteral("Faltou memória para concluir a operação. Feche outros programas e tente novamente.");
        break;
    case Falha::Outra:
        t = QStringLiteral("Não foi possível concluir a operação.");
        break;
    }
    // The detail is trimmed before the emptiness test, so a detail of blanks only adds no line; it
    // is cut to 300 characters.
    const QString d = TrechoMensagem(detalhe.trimmed(), 300);
    if (!d.isEmpty())
        t += QStringLiteral("\nDetalhe técnico: ") + d;
    return t;
}

// Zero means no failure. EBUSY and ETXTBSY (a file in use) count as BancoOcupado, the kind worth
// retrying. Any number not listed gives Outra.
Falha FalhaDeErrno(int numero)
{
    switch (numero) {
    case 0: return Falha::Nenhuma;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return Falha::DiscoCheio;
    case EROFS: return Falha::SomenteLeitura;
    case EACCES: case EPERM: return Falha::SemPermissao;
    case EFBIG: return Falha::ArquivoGrande;
    case ENOENT: case ENOTDIR: return Falha::NaoEncontrado;
    case EIO: return Falha::ErroDisco;
    case ENOMEM: return Falha::Memoria;
    case EBUSY: case ETXTBSY: return Falha::BancoOcupado;
    default: return Falha::Outra;
    }
}

// Uses the same lowercase substring matching as TraduzirMotivoSistema, so the first listed text
// found wins. For example, SQLite's "database is locked" gives BancoOcupado.
Falha FalhaDeTexto(const QString &texto)
{
    static const struct { const char *ingles; Falha falha; } kTextos[] = {
        {"no space left", Falha::DiscoCheio},
        {"disk quota exceeded", Falha::DiscoCheio},
        {"database or disk is full", Falha::DiscoCheio},
        {"disk is full", Falha::DiscoCheio},
        {"read-only file system", Falha::SomenteLeitura},
        {"readonly database", Falha::SomenteLeitura},
        {"read-only", Falha::SomenteLeitura},
        {"permission denied", Falha::SemPermissao},
        {"operation not permitted", Falha::SemPermissao},
        {"is not writable", Falha::SemPermissao},
        {"database is locked", Falha::BancoOcupado},
        {"database table is locked", Falha::BancoOcupado},
        {"malformed", Falha::Danificado},
        {"not a database", Falha::Danificado},
        {"not a zip", Falha::Danificado},
        {"crc error", Falha::Danificado},
        {"file too large", Falha::ArquivoGrande},
        {"no such file", Falha::NaoEncontrado},
        {"input/output error", Falha::ErroDisco},
        {"disk i/o error", Falha::ErroDisco},
        {"out of memory", Falha::Memoria},
        {"cannot allocate memory", Falha::Memoria},
    };
    const QString t = texto.toLower();
    for (const auto &m : kTextos)
        if (t.contains(QLatin1String(m.ingles)))
            return m.falha;
    // PastaAceitaGravacao depends on an unknown text giving Outra.
    return Falha::Outra;
}
