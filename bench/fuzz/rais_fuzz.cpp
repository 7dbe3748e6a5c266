// libFuzzer entry point for the RAIS declaration reader (not built by default).
//
//   CC=clang CXX=clang++ cmake -S bench/fuzz -B build-fuzz -G Ninja
//   cmake --build build-fuzz --target rais_fuzz
//   mkdir -p corpus-rais && ZELPA_CORPUS_RAIS=corpus-rais build/tests/rais/rais_tst_fuzz_rais
//   ./build-fuzz/rais_fuzz -max_total_time=600 corpus-rais
//
// The first two bytes choose the report's base year (1990 to 2045); the rest
// is the file. A refused file must come back empty with a message; an
// accepted one must hold only the organisation's establishments, each bond
// after its establishment, and only valid dates and finite numbers.
#include "rais/leitor_rais.h"

#include <QDate>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    if (tamanho < 2)
        return 0;
    const int ano = 1990 + (dados[0] | dados[1] << 8) % 56;
    const QByteArray arquivo(reinterpret_cast<const char *>(dados + 2), qsizetype(tamanho - 2));
    const LeituraRais l = LerDeclaracaoRais(arquivo, ContextoRais{QStringLiteral("12.345.678/0001-95"), ano});
    if (!l.ok()) {
        if (!l.estabelecimentos.isEmpty() || l.mensagem.isEmpty())
            abort();
        return 0;
    }
    if (l.estabelecimentos.size() > l.registrosEstabelecimento || l.totalVinculos() > l.registrosVinculo)
        abort();
    for (const EstabelecimentoRais &e : l.estabelecimentos) {
        if (!e.valor(u"CNPJ").toString().startsWith(u"12345678"))
            abort();
        for (const RegistroRais &v : e.vinculos) {
            if (v.linha <= e.linha)
                abort();
            for (const QVariant &x : v.valores)
                if ((x.metaType().id() == QMetaType::QDate && !x.toDate().isValid())
                    || (x.metaType().id() == QMetaType::Double && !std::isfinite(x.toDouble())))
                    abort();
        }
    }
    return 0;
}
