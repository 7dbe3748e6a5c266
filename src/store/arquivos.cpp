/*
 * Writes user files so they appear either whole or not at all, and removes what interrupted writes
 * leave behind. A writer takes a hidden name from NomeTemporarioDe and holds that file with
 * ReservarTemporario while writing. It then hands the file to TornarArquivoFinal, which syncs it,
 * renames it into place (refusing an existing target unless asked to replace it) and syncs the
 * folder. RemoverTemporariosDeixados deletes leftover ".parcial" files that match given name
 * patterns, skipping any whose lock is still held through another descriptor. PastaDescartavel
 * makes scratch folders that delete themselves, under the program's temporary folder.
 */
#include "store/arquivos.h"

#include "store/configuracao.h"
#include "text/mensagens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Converts to native separators and then to the local 8-bit file-system encoding, which is the
// form the POSIX calls below take.
QByteArray nativo(const QString &caminho)
{
    return QFile::encodeName(QDir::toNativeSeparators(caminho));
}

// Opens the path with the given flags (O_RDONLY for a file, plus O_DIRECTORY for a folder) and
// fsyncs it. The result is true only when both fsync and close succeed, so a failed close after a
// good sync still reports false.
bool sincronizar(const QString &caminho, int flags)
{
    const int fd = ::open(nativo(caminho).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// rename() that never replaces an existing target. RENAME_NOREPLACE where
// the filesystem has it; elsewhere a check just before the rename.
int renomearSemSubstituir(const QByteArray &de, const QByteArray &para)
{
#if defined(SYS_renameat2)
    // The flag value is passed as a number because the system call is made directly, with no libc
    // wrapper to supply the name.
    constexpr unsigned kNaoSubstituir = 1;   // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), kNaoSubstituir) == 0)
        return 0;
    // EINVAL (the filesystem lacks the flag) and ENOSYS (the kernel lacks the call) fall through
    // to the check-then-rename path. Any other error, EEXIST included, is returned as it is.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    if (::access(para.constData(), F_OK) == 0) {
        // errno is set here so that the caller's EEXIST branch reports an existing target the same
        // way whichever path refused it.
        errno = EEXIST;
        return -1;
    }
    return ::rename(de.constData(), para.constData());
}

} // namespace

// Example: "/d/rel.pdf" gives "/d/.rel.pdf.parcial". Keeping the same folder keeps the final
// rename inside one filesystem.
QString NomeTemporarioDe(const QString &destino)
{
    const QFileInfo f(destino);
    return f.dir().filePath(QLatin1Char('.') + f.fileName() + QStringLiteral(".parcial"));
}

bool ReservarTemporario(int fd)
{
    // Takes a non-blocking exclusive flock, so it returns false at once instead of waiting when
    // another descriptor holds the lock. A negative fd is also false.
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

int RemoverTemporariosDeixados(const QString &pasta, const QStringList &modelos)
{
    QList<QRegularExpression> formas;
    for (const QString &m : modelos) {
        const QString nome = QRegularExpression::wildcardToRegularExpression(
            m, QRegularExpression::UnanchoredWildcardConversion);
        // Each pattern becomes an unanchored regex fragment, which is anchored here with an
        // optional leading dot and one or two ".parcial" suffixes. For example, "pc*.dpc" matches
        // ".pc1.dpc.parcial" and "pc1.dpc.parcial.parcial" but not "x.parcial".
        formas << QRegularExpression(QStringLiteral("^\\.?(?:%1)(?:\\.parcial){1,2}$").arg(nome));
    }
    int removidos = 0;
    const QDir dir(pasta);
    const QFileInfoList arquivos =
        dir.entryInfoList({QStringLiteral("*.parcial")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &f : arquivos) {
        if (std::none_of(formas.cbegin(), formas.cend(),
                         [&f](const QRegularExpression &r) { return r.match(f.fileName()).hasMatch(); }))
            continue;
        const QByteArray nome = nativo(f.absoluteFilePath());
        const int fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // A file that cannot be opened is skipped and not counted.
        if (fd < 0)
            continue;
        // A writer that still runs holds its file: left alone.
        if (ReservarTemporario(fd) && ::unlink(nome.constData()) == 0)
            ++removidos;
        ::close(fd);
    }
    return removidos;
}

// Every failure path goes through falhar, which deletes the temporary file so no partial file
// stays behind, and fills *erro only when a pointer was given.
bool TornarArquivoFinal(const QString &temporario, const QString &destino, bool substituir, QString *erro)
{
    const QString pasta = QFileInfo(destino).absolutePath();
    const QString nome = QDir::toNativeSeparators(QFileInfo(destino).absoluteFilePath());
    auto falhar = [&](const QString &motivo) {
        QFile::remove(temporario);
        if (erro)
            *erro = motivo;
        return false;
    };
    // Both in one folder: a rename across filesystems is never attempted.
    if (QFileInfo(temporario).absolutePath() != pasta)
        return falhar(QStringLiteral("Não foi possível gravar o arquivo %1: o arquivo temporário não está na mesma "
                                     "pasta.").arg(nome));
    // The data must be on disk before the rename exposes it under the final name; otherwise a
    // crash could leave the final name on an incomplete file.
    if (!sincronizar(temporario, O_RDONLY))
        return falhar(QStringLiteral("Não foi possível gravar o arquivo %1: %2. Verifique se o disco não está cheio "
                                     "e grave de novo.")
                          .arg(nome, TraduzirMotivoSistema(QString::fromLocal8Bit(std::strerror(errno)))));
    // With substituir, std::rename replaces an existing destino in one step; without it,
    // renomearSemSubstituir refuses with EEXIST and the existing file is kept.
    const int r = substituir ? std::rename(nativo(temporario).constData(), nativo(destino).constData())
                             : renomearSemSubstituir(nativo(temporario), nativo(destino));
    if (r != 0) {
        if (errno == EEXIST)
            return falhar(QStringLiteral("O arquivo %1 já existe e não foi substituído. Grave de novo.").arg(nome));
        return falhar(QStringLiteral("Não foi possível gravar o arquivo %1: %2. Verifique se a pasta pode ser "
                                     "gravada e grave de novo.")
                          .arg(nome, TraduzirMotivoSistema(QString::fromLocal8Bit(std::strerror(errno)))));
    }
    // The new name itself is on disk once the folder is.
    sincronizar(pasta, O_RDONLY | O_DIRECTORY);
    return true;
}

std::unique_ptr<QTemporaryDir> PastaDescartavel(const QString &prefixo, QString *erro)
{
    const QString base = PastaTemporaria();
    // The base folder is created first. If that fails, or QTemporaryDir cannot make its unique
    // folder, null is returned with a message naming the base folder. The prefix "rel" gives a
    // folder such as "<base>/rel-" followed by six random characters.
    auto pasta = QDir().mkpath(base) ? std::make_unique<QTemporaryDir>(QDir(base).filePath(prefixo + QStringLiteral("-XXXXXX")))
                                     : nullptr;
    if (pasta && pasta->isValid())
        return pasta;
    if (erro)
        *erro = QStringLiteral("Não foi possível criar uma pasta temporária em %1. Verifique se a pasta de dados "
                               "pode ser gravada e se o disco não está cheio.")
                    .arg(QDir::toNativeSeparators(base));
    return nullptr;
}
