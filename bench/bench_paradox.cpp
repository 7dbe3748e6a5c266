// Paradox table write/read speed against pxlib on the same rows: medians of
// alternating runs, ratio = our time / pxlib's time (below 1 is faster).
//
//   bench_paradox [linhas] [execucoes]   (default 20000, a large RAIS
//   employee table; 9 runs)

extern "C" {
#include <paradox.h>
}

#include "transfer/paradox.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// One column described for both writers: the letter and byte width go to our writer, the pxlib
// type and width to pxlib, and each width is summed into the pxlib record length.
struct Coluna {
    const char *nome;
    char tipo;       // our letter
    int pxTipo;      // pxlib type
    int tamanho;     // bytes in the record
};

// Eight columns in the same order as the values of each generated row, because both writers index
// a row's values by column position. The widths add up to a 97-byte record (4+52+11+4+8+4+6+8).
const Coluna kColunas[] = {
    {"IdFuncionario", 'I', pxfLong, 4}, {"NomeEmpregado", 'A', pxfAlpha, 52},
    {"CPF", 'A', pxfAlpha, 11},         {"Admissao", 'D', pxfDate, 4},
    {"Salario", 'N', pxfNumber, 8},     {"Horas", 'I', pxfLong, 4},
    {"Cbo", 'A', pxfAlpha, 6},          {"Remuneracao", 'N', pxfNumber, 8},
};

// Nanoseconds since the last start or restart, as milliseconds: 2,500,000 ns gives 2.5.
double Ms(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Takes the vector by value, so sorting leaves the caller's order alone. An even count averages
// the two middle values: {4, 1, 3, 2} sorts to {1, 2, 3, 4} and gives 2.5. Every vector passed
// here holds one value per run, and there is at least one run.
double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
    // At least one run, so every median has a value to take.
    const int execucoes = std::max(1, argc > 2 ? std::atoi(argv[2]) : 9);
    QTemporaryDir dir;
    QList<CampoParadox> campos;
    // Only text ('A') columns pass a length to our writer; every other type passes 0.
    for (const Coluna &c : kColunas)
        campos.append({QString::fromLatin1(c.nome), c.tipo, c.tipo == 'A' ? c.tamanho : 0});
    QList<QVariantList> linhas;
    linhas.reserve(n);
    // Row i holds the id i+1, a name, an 11-digit CPF string (i = 5 gives "10000000005"),
    // 1990-01-01 plus i % 9000 days, a salary, 40 hours, a fixed CBO and a remuneration.
    for (int i = 0; i < n; ++i)
        linhas.append({i + 1, QStringLiteral("EMPREGADO DE TESTE NÚMERO %1").arg(i), QStringLiteral("%1").arg(10000000000LL + i),
                       QDate(1990, 1, 1).addDays(i % 9000), 1500.0 + i * 0.01, 40, QStringLiteral("252105"),
                       18000.0 + i});

    std::vector<double> escritas, leituras, pxEscritas, pxLeituras;
    // Control sum of the text lengths and integers decoded by pxlib. It is printed mod 10, so the
    // decoded values reach the output.
    long soma = 0;
    for (int execucao = 0; execucao < execucoes; ++execucao) {
        // Ours.
        QString erro;
        QElapsedTimer t;
        t.start();
        if (!EscreverTabelaParadox(dir.path(), QStringLiteral("NOSSA"), campos, linhas, true, &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
        const double nossaEscrita = Ms(t);
        t.restart();
        TabelaParadox tabela;
        if (!LerTabelaParadox(dir.filePath(QStringLiteral("NOSSA.DB")), &tabela, &erro) || tabela.linhas.size() != n) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
        const double nossaLeitura = Ms(t);

        // pxlib: the same rows, record by record.
        t.restart();
        pxdoc_t *doc = PX_new();
        auto *f = static_cast<pxfield_t *>(doc->malloc(doc, sizeof(kColunas) / sizeof(Coluna) * sizeof(pxfield_t), "f"));
        int nc = 0, registro = 0;
        for (const Coluna &c : kColunas) {
            f[nc].px_fname = static_cast<char *>(doc->malloc(doc, std::strlen(c.nome) + 1, "n"));
            std::strcpy(f[nc].px_fname, c.nome);
            f[nc].px_ftype = char(c.pxTipo);
            f[nc].px_flen = c.tamanho;
            f[nc].px_fdc = 0;
            // registro ends as the record length, 97 bytes.
            registro += c.tamanho;
            ++nc;
        }
        const QByteArray arquivo = dir.filePath(QStringLiteral("PXLIB.DB")).toLocal8Bit();
        PX_create_file(doc, f, nc, arquivo.constData(), pxfFileTypIndexDB);
        std::vector<char> r(static_cast<size_t>(registro));
        for (const QVariantList &l : linhas) {
            // Every record starts from zeros, so no bytes are left over from the previous row.
            std::memset(r.data(), 0, r.size());
            int pos = 0;
            for (int i = 0; i < nc; ++i) {
                const Coluna &c = kColunas[i];
                switch (c.tipo) {
                case 'I': PX_put_data_long(doc, r.data() + pos, 4, l[i].toInt()); break;
                case 'N': PX_put_data_double(doc, r.data() + pos, 8, l[i].toDouble()); break;
                // Julian day minus 1721425: for 1990-01-01, QDate gives 2447893, which becomes
                // 726468.
                case 'D': PX_put_data_long(doc, r.data() + pos, 4, int(l[i].toDate().toJulianDay() - 1721425)); break;
                default: {
                    // Latin-1 gives one byte per character, so the accented "NÚMERO" still fits
                    // the 52-byte field.
                    QByteArray s = l[i].toString().toLatin1();
                    PX_put_data_alpha(doc, r.data() + pos, c.tamanho, s.data());
                }
                }
                // Advances by the column width, following the same layout that built registro.
                pos += c.tamanho;
            }
            PX_put_record(doc, r.data());
        }
        PX_close(doc);
        PX_delete(doc);
        const double pxlibEscrita = Ms(t);

        t.restart();
        doc = PX_new();
        PX_open_file(doc, arquivo.constData());
        const int registros = PX_get_num_records(doc);
        for (int i = 0; i < registros; ++i) {
            PX_get_record(doc, i, r.data());
            int pos = 0;
            for (int j = 0; j < nc; ++j) {
                const Coluna &c = kColunas[j];
                // Text values are only counted when the call returns more than zero and sets the
                // pointer. The string is then released through the document's own free.
                if (c.pxTipo == pxfAlpha) {
                    char *v = nullptr;
                    if (PX_get_data_alpha(doc, r.data() + pos, c.tamanho, &v) > 0 && v) {
                        soma += long(std::strlen(v));
                        doc->free(doc, v);
                    }
                } else if (c.pxTipo == pxfNumber) {
                    // Doubles are decoded but not added to the control sum.
                    double d = 0;
                    PX_get_data_double(doc, r.data() + pos, 8, &d);
                } else {
                    long v = 0;
                    PX_get_data_long(doc, r.data() + pos, 4, &v);
                    soma += v;
                }
                pos += c.tamanho;
            }
        }
        PX_close(doc);
        PX_delete(doc);
        const double pxlibLeitura = Ms(t);
        // Each run adds one time to each of the four series, and ours and pxlib alternate within
        // the same run.
        escritas.push_back(nossaEscrita);
        leituras.push_back(nossaLeitura);
        pxEscritas.push_back(pxlibEscrita);
        pxLeituras.push_back(pxlibLeitura);
    }
    const double nossaEscrita = Mediana(escritas), nossaLeitura = Mediana(leituras);
    const double pxlibEscrita = Mediana(pxEscritas), pxlibLeitura = Mediana(pxLeituras);

    std::printf("linhas: %d, execuções: %d (medianas)\n", n, execucoes);
    std::printf("escrita: nossa %.1f ms, pxlib %.1f ms, razão %.2f\n", nossaEscrita, pxlibEscrita,
                nossaEscrita / pxlibEscrita);
    std::printf("leitura: nossa %.1f ms, pxlib %.1f ms, razão %.2f (controle %ld)\n", nossaLeitura, pxlibLeitura,
                nossaLeitura / pxlibLeitura, soma % 10);
    return 0;
}
