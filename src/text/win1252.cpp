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
    QByteArray saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // a character outside the basic plane is one '?', not one per half
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
        const int b = byteWin1252(c.unicode());
        saida.append(b >= 0 ? char(b) : '?');
    }
    return saida;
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

QString DeWin1252(const QByteArray &bytes)
{
    return DeWin1252(bytes.constData(), bytes.size());
}
