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
    // Several parts make one manual, in the order given.
    if (args.size() < 2) {
        std::fputs("uso: zelpa-manual ENTRADA.md [MAIS.md...] SAIDA.pdf\n", stderr);
        return 2;
    }
    QString texto;
    for (const QString &entrada : args.first(args.size() - 1)) {
        QFile f(entrada);
        if (!f.open(QIODevice::ReadOnly) || f.size() > 4 * 1024 * 1024) {
            std::fprintf(stderr, "zelpa-manual: não foi possível ler %s\n", qPrintable(entrada));
            return 1;
        }
        if (!texto.isEmpty())
            texto += QStringLiteral("\n\n");
        texto += QString::fromUtf8(f.readAll());
    }
    QString erro;
    // Pictures are named relative to the manual's folder.
    if (!GravarManualPdf(texto, args.last(), &erro, QFileInfo(args.first()).absolutePath())) {
        std::fprintf(stderr, "zelpa-manual: %s\n", erro.toUtf8().constData());
        return 1;
    }
    return 0;
}
