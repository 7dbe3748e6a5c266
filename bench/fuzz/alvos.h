#pragma once
// The fuzz targets: each reads one input the way the program reads that kind
// of outside file and checks what must hold whatever the input. They return
// an empty text when the input was handled soundly, else what went wrong.
// Built with libFuzzer and the sanitizers by bench/fuzz/run.sh, and replayed
// over the kept corpus by the test suite.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

QString FuzzParadox(const QByteArray &entrada);   // .DB and .MB, read, written back, read again
QString FuzzArquivo(const QByteArray &entrada);   // a .dpc archive, extracted, its tables read
QString FuzzRtf(const QByteArray &entrada);       // read, written, read again
QString FuzzCsv(const QByteArray &entrada);       // a reference-data file
QString FuzzConfiguracao(const QByteArray &entrada);   // Zelpa.cfg, read, changed, saved, read again
QString FuzzRais(const QByteArray &entrada);      // a RAIS declaration file (two bytes choose the base year)
QString FuzzColagem(const QByteArray &entrada);   // clipboard text pasted into columns chosen by the first bytes
// Further readers of outside input get their target here as they arrive.

struct AlvoFuzz {
    const char *nome;                 // folder of its corpus, name of its executable
    QString (*funcao)(const QByteArray &);
};
inline constexpr AlvoFuzz kAlvosFuzz[] = {
    {"paradox", FuzzParadox},
    {"arquivo", FuzzArquivo},
    {"rtf", FuzzRtf},
    {"csv", FuzzCsv},
    {"configuracao", FuzzConfiguracao},
    {"rais", FuzzRais},
    {"colagem", FuzzColagem},
};

// Paradox input: a 4-byte little-endian length of the .DB part, the .DB,
// then the .MB (absent when empty).
QByteArray JuntarParadox(const QByteArray &db, const QByteArray &mb);
