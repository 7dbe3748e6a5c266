#pragma once
// Reading PDF files back in tests with poppler-utils (pdftotext, pdfinfo).

#include <QList>
#include <QMap>
#include <QRectF>
#include <QRegularExpression>
#include <QProcess>
#include <QString>
#include <QStringList>

// Text of a PDF (all pages, or pages de..ate), layout kept; pages are
// separated by form feeds.
inline QString TextoPdf(const QString &arquivo, int de = 0, int ate = 0, bool layout = true)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    if (de > 0)
        args << QStringLiteral("-f") << QString::number(de);
    if (ate > 0)
        args << QStringLiteral("-l") << QString::number(ate);
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << arquivo << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "Title", "Author", "Subject", "Pages", ... as pdfinfo shows them.
inline QMap<QString, QString> InfoPdf(const QString &arquivo)
{
    QMap<QString, QString> r;
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return r;
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const int i = l.indexOf(QLatin1Char(':'));
        if (i > 0)
            r[l.left(i).trimmed()] = l.mid(i + 1).trimmed();
    }
    return r;
}

// Text with runs of blanks made single, for searching laid-out text.
inline QString Simplificado(const QString &texto)
{
    QString s = texto;
    s.replace(QLatin1Char('\f'), QLatin1Char('\n'));
    QStringList linhas;
    for (const QString &l : s.split(QLatin1Char('\n')))
        linhas << l.simplified();
    return linhas.join(QLatin1Char('\n'));
}

// A word of a PDF page and its box in points, as pdftotext -bbox gives it.
struct PalavraPdf {
    int pagina = 0;     // 1-based
    QString texto;
    QRectF caixa;
};

inline QList<PalavraPdf> PalavrasPdf(const QString &arquivo)
{
    QList<PalavraPdf> r;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return r;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression rx(QStringLiteral(
        R"rx(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)rx"));
    int pagina = 0;
    for (auto it = rx.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++pagina;
            continue;
        }
        PalavraPdf w;
        w.pagina = pagina;
        w.texto = m.captured(5);
        w.texto.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""));
        w.caixa = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        r.append(w);
    }
    return r;
}

// Pairs of words of the same page whose boxes overlap by more than
// `folga` points each way (text drawn over text), described.
inline QStringList PalavrasSobrepostas(const QList<PalavraPdf> &palavras, double folga = 0.8)
{
    QStringList r;
    for (qsizetype i = 0; i < palavras.size(); ++i)
        for (qsizetype j = i + 1; j < palavras.size(); ++j) {
            const PalavraPdf &a = palavras[i], &b = palavras[j];
            if (a.pagina != b.pagina)
                continue;
            const QRectF x = a.caixa.intersected(b.caixa);
            if (x.width() > folga && x.height() > folga)
                r << QStringLiteral("página %1: \"%2\" sobre \"%3\"").arg(a.pagina).arg(a.texto, b.texto);
        }
    return r;
}
