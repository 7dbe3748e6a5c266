#pragma once
// Runs zelpa-cli (the path comes from ZELPA_CLI) and collects what it said.

#include <QProcess>
#include <QString>
#include <QStringList>

struct SaidaCli {
    int codigo = -1;
    QString out, err;
};

inline SaidaCli RodarCli(const QStringList &args, int limiteMs = 120000)
{
    QProcess p;
    p.start(QStringLiteral(ZELPA_CLI), args);
    p.waitForFinished(limiteMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
