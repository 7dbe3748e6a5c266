#pragma once
// Monetary correction of an old amount through the shipped price indices
// (Tabela / Correcao) and the currencies in force since 1942 (Moedas).
//
// Each index series is monthly (values dated the first of the month) and
// cumulative, every value expressed in the currency in force on its date:
// the ratio of two values is the correction factor between their dates with
// the currency changes included, so an amount in cruzeiros of 1980 divided
// by its month's value and multiplied by a month of the real comes out in
// reais.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TabelaIndice {
    int tabela = 0;
    QString nome;
    QDate inicio, fim;      // reference dates the table serves
};

// The index tables serving a date, by name.
QList<TabelaIndice> TabelasIndice(QSqlDatabase db, const QDate &data);

struct Moeda {
    QString nome, simbolo;
    QDate inicio, final;    // final empty: still in force
};

// The currency in force on a date: the first (by start) whose end is on or
// after it; the last one for a later date. Empty name when the table is empty.
Moeda MoedaEmVigor(QSqlDatabase db, const QDate &data);

struct ResultadoCorrecao {
    bool ok = false;
    QString erro;                  // Portuguese, names the missing month
    double valorCorrigido = 0;     // in the currency of `mesFinal` (reais today)
    double indiceInicial = 0, indiceFinal = 0;
    QDate mesInicial, mesFinal;    // dates of the index values used
};

// Corrects `valor` from the month of `referencia` to the latest month of the
// series not after `ate`. A month the series does not have (before its first
// value, a gap, after its last value) is an error naming that month: nothing
// is computed then.
ResultadoCorrecao CorrigirValor(QSqlDatabase db, int tabela, double valor, const QDate &referencia,
                                const QDate &ate);
