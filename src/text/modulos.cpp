/*
 * Finds an exported function in a module file by trying a fixed list of folders in order, and
 * returns it from the first file that has it. MensagemModuloAusente gives the text shown when no
 * file does.
 */
#include "text/modulos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

QFunctionPointer FuncaoDeModulo(const QString &arquivo, const char *funcao)
{
    QStringList pastas;
    // The program's own folders are tried only when a QCoreApplication exists, since
    // applicationDirPath needs one. Otherwise only the build-time folder is searched.
    if (QCoreApplication::instance())
        pastas << QCoreApplication::applicationDirPath()
               << QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/zelpa");
#ifdef ZELPA_PASTA_MODULOS
    pastas << QStringLiteral(ZELPA_PASTA_MODULOS);
#endif
    for (const QString &pasta : std::as_const(pastas)) {
        const QString caminho = QDir(pasta).filePath(arquivo);
        if (!QFileInfo::exists(caminho))
            continue;
        // A file that exists but lacks the function falls through to the next folder. QLibrary's
        // destructor does not unload the library, so f stays valid.
        QLibrary modulo(caminho);
        if (QFunctionPointer f = modulo.resolve(funcao))
            return f;
    }
    return nullptr;
}

QString MensagemModuloAusente(const QString &descricao, const QString &arquivo)
{
    return QStringLiteral("%1 do programa (%2) não foi encontrado. Reinstale o programa.").arg(descricao, arquivo);
}
