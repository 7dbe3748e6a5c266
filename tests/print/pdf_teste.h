#pragma once
// Reading PDF files back in tests with poppler-utils (pdftotext, pdfinfo).

#include <QMap>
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
