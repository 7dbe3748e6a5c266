#pragma once
// One entry of a ZIP file (a workbook's sheet, an archive's table) read
// whole with libzip; empty when the file or the entry is missing.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

inline QByteArray EntradaZip(const QString &arquivo, const char *nome)
{
    int e = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &e);
    if (!z)
        return {};
    QByteArray dados;
    zip_stat_t st;
    if (zip_stat(z, nome, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(z, nome, 0)) {
            dados.resize(qsizetype(st.size));
            if (zip_fread(f, dados.data(), st.size) != zip_int64_t(st.size))
                dados.clear();
            zip_fclose(f);
        }
    }
    zip_close(z);
    return dados;
}
