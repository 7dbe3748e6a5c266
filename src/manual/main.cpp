// zelpa-manual: lays out a manual written in the program's Markdown subset
// as a PDF file (run by the build for the manuals shipped with the program).
//
//   zelpa-manual ENTRADA.md SAIDA.pdf

#include "print/manual.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fputs("uso: zelpa-manual ENTRADA.md SAIDA.pdf\n", stderr);
        return 2;
    }
    QFile f(args[0]);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 4 * 1024 * 1024) {
        std::fprintf(stderr, "zelpa-manual: não foi possível ler %s\n", qPrintable(args[0]));
        return 1;
    }
    QString erro;
    // Pictures are named relative to the manual's folder.
    if (!GravarManualPdf(QString::fromUtf8(f.readAll()), args[1], &erro, QFileInfo(args[0]).absolutePath())) {
        std::fprintf(stderr, "zelpa-manual: %s\n", erro.toUtf8().constData());
        return 1;
    }
    return 0;
}
