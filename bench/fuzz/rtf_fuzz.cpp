// libFuzzer entry point for the RTF reader and writer (not built by default).
//
//   CC=clang CXX=clang++ cmake -S bench/fuzz -B build-fuzz -G Ninja
//   cmake --build build-fuzz && ./build-fuzz/rtf_fuzz -max_total_time=600 tests/print/rtf
//
// Each input is read into a document, written back, read again: the second
// reading of the writer's output must be clean and keep the text.
#include "print/rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

namespace {
QGuiApplication *aplicacao()
{
    static int argc = 1;
    static char nome[] = "rtf_fuzz";
    static char *argv[] = {nome, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return &app;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    aplicacao();
    const QByteArray entrada(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    QTextDocument doc;
    LerRtf(entrada, &doc);
    TextoSimplesRtf(entrada);
    const QByteArray escrito = EscreverRtf(&doc);
    QTextDocument volta;
    const ResultadoRtf r = LerRtf(escrito, &volta);
    if (!r.ok || !r.avisos.isEmpty())
        abort();
    QString a = doc.toPlainText(), b = volta.toPlainText();
    a.remove(QChar::ObjectReplacementCharacter);
    b.remove(QChar::ObjectReplacementCharacter);
    if (a != b)
        abort();
    return 0;
}
