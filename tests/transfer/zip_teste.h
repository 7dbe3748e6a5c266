#pragma once
// Archives built directly with libzip for the archive tests (names and
// contents the program itself would never write).

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace teste {

struct Entrada {
    QByteArray nome;
    QByteArray dados;
};

// Writes a ZIP with the given entries; password empty = no encryption.
inline bool CriarZip(const QString &caminho, const QList<Entrada> &entradas, const QByteArray &senha,
                     bool comprimir = true)
{
    QFile::remove(caminho);
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    for (const Entrada &e : entradas) {
        // libzip keeps the buffer until zip_close: hand it a copy it frees.
        void *copia = std::malloc(size_t(std::max<qsizetype>(1, e.dados.size())));
        std::memcpy(copia, e.dados.constData(), size_t(e.dados.size()));
        zip_source_t *s = zip_source_buffer(z, copia, zip_uint64_t(e.dados.size()), 1);
        const zip_int64_t i = zip_file_add(z, e.nome.constData(), s, ZIP_FL_ENC_RAW);
        if (i < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
        zip_set_file_compression(z, zip_uint64_t(i), comprimir ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
        if (!senha.isEmpty())
            zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, senha.constData());
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

inline QByteArray LerTudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool GravarTudo(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dados) == dados.size();
}

} // namespace teste
