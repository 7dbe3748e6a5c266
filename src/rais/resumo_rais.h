#pragma once
// The pay summary of an establishment's bonds: one row per bond with its
// yearly total, its average month and its contractual pay for 40 hours.
// Kept in memory only.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

struct LinhaResumoRais {
    QVariantMap vinculo;          // the bond's columns as read (DadosRAIS2 and Cargo)
    double SalarioTotal = 0;      // "Sal Total Ano": the twelve months, the final instalment and the advance
    QVariant SalarioMedio;        // "Sal. médio": mean of the months above 0; null when none is
    double SalarioContratual = 0; // "Sal. contr (40 hs)": contractual pay / Horas x 40, or as it is without hours

    // A bond column or one of the three computed ones, by name (any case).
    QVariant valor(const QString &coluna) const;
};

// Summary rows of the given bonds, highest yearly total first. Sums are
// taken in whole cents.
QList<LinhaResumoRais> ResumoRais(const QList<QVariantMap> &vinculos);

// Sorts by a column: descending for number columns, ascending (accents and
// case ignored for text) for the others; rows with equal values keep their order.
void OrdenarResumoRais(QList<LinhaResumoRais> &linhas, const QString &coluna);
bool ColunaNumericaResumoRais(const QString &coluna);

// The report's establishments, in the order they were written, each with
// the number of its bonds as "Vinculos".
QList<QVariantMap> EstabelecimentosRais(QSqlDatabase db, int idPrestacao, QString *erro = nullptr);
// The bonds of one establishment with their occupation name (Cargo), by name.
QList<QVariantMap> VinculosRais(QSqlDatabase db, qint64 idRais, QString *erro = nullptr);
