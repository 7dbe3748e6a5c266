#include "text/texto.h"

#include <array>

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five undefined
// bytes there (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls, as the
// Windows converter does, so every byte string survives a round trip.
namespace {
constexpr std::array<char16_t, 32> kFaixa80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int byteWin1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kFaixa80[i] == c)
            return 0x80 + i;
    return -1;
}
} // namespace

bool RepresentavelWin1252(QChar c)
{
    return byteWin1252(c.unicode()) >= 0;
}

QByteArray ParaWin1252(const QString &texto)
{
    // Straight into the array's own buffer, cut at the end when surrogate
    // pairs took two characters for one byte.
    const qsizetype n = texto.size();
    QByteArray saida(n, Qt::Uninitialized);
    const char16_t *s = reinterpret_cast<const char16_t *>(texto.constData());
    char *d = saida.data();
    qsizetype k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        // a character outside the basic plane is one '?', not one per half
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
            ++i;
        const int b = byteWin1252(c);
        d[k++] = b >= 0 ? char(b) : '?';
    }
    if (k < n)
        saida.truncate(k);
    return saida;
}

qsizetype Utf8ParaWin1252(QByteArrayView utf8, char *destino)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *fim = p + utf8.size();
    char *d = destino;
    auto continuacao = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < fim) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *d++ = char(b);
            ++p;
            continue;
        }
        char32_t c;
        if (b >= 0xC2 && b <= 0xDF) {
            if (fim - p < 2 || !continuacao(p[1]))
                return -1;
            c = char32_t(b & 0x1F) << 6 | (p[1] & 0x3F);
            p += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (fim - p < 3 || !continuacao(p[1]) || !continuacao(p[2]))
                return -1;
            c = char32_t(b & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
            p += 3;
            if (c < 0x800)   // an overlong form is not valid UTF-8
                return -1;
        } else {
            // Overlong two-byte forms, stray continuation bytes and every
            // character beyond the basic plane: none is in Windows-1252.
            return -1;
        }
        const int w = c <= 0xFFFF ? byteWin1252(char16_t(c)) : -1;
        if (w < 0)
            return -1;
        *d++ = char(w);
    }
    return d - destino;
}

QString DeWin1252(const char *bytes, qsizetype n)
{
    // Straight into the string's own buffer: only 0x80-0x9F need the table.
    QString saida(n, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(saida.data());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        d[i] = (b & 0xE0) == 0x80 ? kFaixa80[b - 0x80] : char16_t(b);
    }
    return saida;
}

qsizetype Win1252ParaUtf8(QByteArrayView win1252, char *destino)
{
    const auto *p = reinterpret_cast<const unsigned char *>(win1252.data());
    auto *d = reinterpret_cast<unsigned char *>(destino);
    for (qsizetype i = 0; i < win1252.size(); ++i) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *d++ = b;
            continue;
        }
        const char16_t c = (b & 0xE0) == 0x80 ? kFaixa80[b - 0x80] : char16_t(b);
        if (c < 0x800) {
            *d++ = (unsigned char)(0xC0 | (c >> 6));
        } else {
            *d++ = (unsigned char)(0xE0 | (c >> 12));
            *d++ = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
        }
        *d++ = (unsigned char)(0x80 | (c & 0x3F));
    }
    return reinterpret_cast<char *>(d) - destino;
}

QString DeWin1252(const QByteArray &bytes)
{
    return DeWin1252(bytes.constData(), bytes.size());
}
