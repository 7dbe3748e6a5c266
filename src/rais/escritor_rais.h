#pragma once
// Writing a RAIS declaration file in any of the layouts the reader takes,
// from the same field tables: for the sample report, the benchmark and the
// fuzzing corpus.
//
// Values are given by column name (DadosRAIS1 / DadosRAIS2); a missing
// value is written as blanks (text) or zeros (numbers, money, dates). Text
// is written in Windows-1252 and cut to its field.

#include "rais/layout_rais.h"

#include <QByteArray>
#include <QList>
#include <QVariantMap>

struct DeclaracaoRaisEscrita {
    struct Estabelecimento {
        QVariantMap dados;             // must hold CNPJ (14 digits)
        QList<QVariantMap> vinculos;
    };

    LayoutRais layout = LayoutRais::Recente;
    int ano = 0;                       // base year written in every establishment record
    bool ctpsLonga = false;            // "G1" on the header line
    QString cnpj;                      // the responsible's CNPJ, 14 digits
    QList<Estabelecimento> estabelecimentos;
    bool totais = true;                // ends with the totals record
};

// The layout a file of a base year is written in.
LayoutRais LayoutRaisDoAno(int ano);

QByteArray EscreverDeclaracaoRais(const DeclaracaoRaisEscrita &declaracao);
