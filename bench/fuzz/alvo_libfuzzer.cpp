// libFuzzer entry point of one target (ZELPA_ALVO_FUZZ names its function);
// a target's complaint ends the run like a crash, so libFuzzer keeps the input.

#include "alvos.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Rich text needs fonts, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "zelpa_fuzz";
    static char *argv[] = {nome, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QString falha = ZELPA_ALVO_FUZZ(QByteArray(reinterpret_cast<const char *>(dados), qsizetype(tamanho)));
    if (!falha.isEmpty()) {
        std::fprintf(stderr, "falha: %s\n", falha.toUtf8().constData());
        std::abort();
    }
    return 0;
}
