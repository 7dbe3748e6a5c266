/*
 * Supplies the shared sample table for the Paradox tests, with ten typed columns and rows in the
 * same column order, plus helpers for checking a round trip. A writer consumes CamposAmostra and
 * LinhasAmostra. Each value read back is then compared with Normalizado applied to what was
 * written, using the column's type code, and MesmoValor does the comparison. Descrever turns a
 * value into short text for failure messages, so a 3 MB blob never gets printed. PdfFalso makes
 * reproducible incompressible payloads for the blob columns.
 */
#pragma once
// Sample tables shared by the Paradox tests.

#include "transfer/paradox.h"

#include <QDate>
#include <QRandomGenerator>
#include <QtTest>

namespace teste {

// Deterministic "PDF": a header and pseudo-random bytes (incompressible).
inline QByteArray PdfFalso(qsizetype tamanho, quint32 semente)
{
    // The header comes first and the loop appends seeded bytes up to the requested size. The
    // truncate handles requests shorter than the 9-byte header, so PdfFalso(1, s) is just "%" and
    // PdfFalso(0, s) is empty. The same seed always yields the same bytes.
    QByteArray b("%PDF-1.4\n");
    QRandomGenerator g(semente);
    while (b.size() < tamanho)
        b.append(char(g.bounded(256)));
    b.truncate(tamanho);
    return b;
}

// Each entry is a name, a type code and a size. Only the 'A' text column declares a size (60);
// Normalizado groups 'A'/'M' as text, 'F'/'B' as bytes and 'I'/'+'/'S' as integers.
inline QList<CampoParadox> CamposAmostra()
{
    return {
        {QStringLiteral("IdAmostra"), '+', 0},
        {QStringLiteral("Nome"), 'A', 60},
        {QStringLiteral("Valor"), 'N', 0},
        {QStringLiteral("Quantidade"), 'I', 0},
        {QStringLiteral("Data"), 'D', 0},
        {QStringLiteral("Observacao"), 'M', 0},
        {QStringLiteral("Relatorio"), 'F', 0},
        {QStringLiteral("Documento"), 'B', 0},
        {QStringLiteral("Curto"), 'S', 0},
        {QStringLiteral("Marcado"), 'L', 0},
    };
}

// Rows covering NULLs, zeros, limits, accents, blobs of every placement
// (in the leader, sub-allocated, own block, a 3 MB document).
inline QList<QVariantList> LinhasAmostra(int extras = 150)
{
    // The text mixes Latin-1 accents with characters outside Latin-1 (en dash, euro sign, curly
    // quotes).
    const QString acentos = QStringLiteral("José da Conceição – ação çÇãÃéÉ ü ß € “aspas”");
    QString memoLongo;
    // The loop stops at the first size at or above 5000 characters.
    while (memoLongo.size() < 5000)
        memoLongo += QStringLiteral("Relatório de atividades: educação, saúde. ");
    QByteArray rtf = "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Arial;}} Rela\\'e7\\'e3o \\par ";
    // The RTF is cut to exactly 2049 bytes and then closed with a brace, which makes 2050 bytes in
    // all.
    while (rtf.size() < 2049)
        rtf += "linha de texto formatado \\par ";
    rtf.truncate(2049);
    rtf += "}";
    QList<QVariantList> linhas;
    // This row has a NULL auto-increment id and a 3 MiB document.
    linhas << QVariantList{QVariant(), acentos, 1234.56, 42, QDate(2023, 12, 31), QStringLiteral("ok"),
                           QByteArray("{\\rtf1 curto}"), PdfFalso(3 * 1024 * 1024, 7), 7, true};
    // Only the id is set; every other column is NULL.
    linhas << QVariantList{10, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                           QVariant(), QVariant(), QVariant()};
    // This row holds zero-like values, the earliest QDate year 1, a 5000+ character memo and the
    // shortest Curto value tried.
    linhas << QVariantList{3, QStringLiteral("0"), 0.0, 0, QDate(1, 1, 1), memoLongo,
                           PdfFalso(2100, 3), PdfFalso(100, 4), -32767, false};
    // The name fills all 60 characters with a non-ASCII letter; Quantidade and Curto hold the
    // negative and positive extremes tried.
    linhas << QVariantList{4, QString(60, QChar(0x00E7)), -0.01, -2147483647, QDate(9999, 12, 31),
                           QStringLiteral("x"), rtf, PdfFalso(2048, 5), 32767, true};
    // The 1-byte PDF is only "%", and the memo and blob sit one byte on either side of 2048.
    linhas << QVariantList{5, QStringLiteral("limites"), -1e300, 2147483647, QDate(1900, 2, 28),
                           QString(2048, QLatin1Char('m')), QByteArray(2047, 'r'), PdfFalso(1, 6), 0, false};
    // 5e-324 is the smallest positive subnormal double, so any loss of precision changes it.
    linhas << QVariantList{6, QStringLiteral("pequenos"), 5e-324, 1, QDate(2000, 2, 29),
                           QString(16, QLatin1Char('a')), QByteArray(17, 'b'), PdfFalso(32, 8), -1, true};
    // Generated rows take ids from 100 upward. Relatorio is always NULL, and Documento is NULL
    // whenever i is a multiple of 3. The memo repeats 1 to 5 times.
    for (int i = 0; i < extras; ++i)
        linhas << QVariantList{100 + i, QStringLiteral("linha %1").arg(i), i * 1.5, i, QDate(2020, 1, 1).addDays(i),
                               QStringLiteral("memorando %1 ").arg(i).repeated(1 + i % 5),
                               QVariant(), i % 3 ? QVariant(PdfFalso(20 + i, quint32(i))) : QVariant(),
                               i % 200, bool(i % 2)};
    return linhas;
}

// What a value becomes after a round trip: empty texts and blobs are NULL.
inline QVariant Normalizado(const QVariant &v, char tipo)
{
    // NULL stays NULL whatever the type code.
    if (v.isNull())
        return {};
    switch (tipo) {
    case 'A': case 'M': {
        const QString s = v.toString();
        // An empty string comes back as NULL, so "" and NULL are indistinguishable after a round
        // trip.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case 'F': case 'B': {
        const QByteArray b = v.toByteArray();
        return b.isEmpty() ? QVariant() : QVariant(b);
    }
    // Every integer kind collapses to int, so qlonglong or short inputs compare equal to what is
    // read back.
    case 'I': case '+': case 'S':
        return QVariant(v.toInt());
    case 'N':
        return QVariant(v.toDouble());
    case 'L':
        return QVariant(v.toBool());
    default:
        // Dates and unknown codes pass through unchanged.
        return v;
    }
}

inline bool MesmoValor(const QVariant &a, const QVariant &b)
{
    // A NULL matches only another NULL.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Doubles are compared bit for bit, so 0.0 and -0.0 differ and 5e-324 must survive exactly.
    if (a.metaType().id() == QMetaType::Double && b.metaType().id() == QMetaType::Double)
        return std::memcmp(&*static_cast<const double *>(a.constData()),
                           &*static_cast<const double *>(b.constData()), sizeof(double)) == 0;
    // The meta types must match as well, so int 42 does not equal qlonglong 42.
    return a.metaType() == b.metaType() && a == b;
}

inline QString Descrever(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    // A blob is shown by its size only, for example "bytes(3145728)" for the 3 MiB document.
    if (v.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("bytes(%1)").arg(v.toByteArray().size());
    // Other values are shown as their type name and at most 60 characters of text.
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.typeName()), v.toString().left(60));
}

} // namespace teste
