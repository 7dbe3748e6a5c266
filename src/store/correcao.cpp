/*
 * Computes monetary correction from the shipped index tables and finds the currency in force, all
 * through prepared queries on the given connection. CorrigirValor looks up, through valorAte, the
 * latest index value on or before the reference date and on or before the target date, checks
 * both, then scales the amount by their ratio. Failures are not thrown: they come back as
 * Portuguese text in the result, naming the series through nomeTabela.
 */
#include "store/correcao.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

QDate dataDe(const QVariant &v)
{
    // Only the first ten characters are parsed, so "2020-03-01 00:00:00" and "2020-03-01" both
    // give 1 March 2020; any other text gives an invalid date.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString mes(const QDate &d)
{
    return d.toString(QStringLiteral("MM/yyyy"));
}

QString nomeTabela(QSqlDatabase db, int tabela)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT NOME FROM Tabela WHERE Tabela = ?"));
    q.addBindValue(tabela);
    // When the name lookup fails, the table number itself is the name, so an error message still
    // identifies the series.
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("%1").arg(tabela);
}

// The latest value dated on or before `data`: its date and value.
bool valorAte(QSqlDatabase db, int tabela, const QDate &data, QDate *quando, double *valor)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT DATA, VALOR FROM Correcao WHERE TABELA = ? AND DATA <= ? "
                             "ORDER BY DATA DESC LIMIT 1"));
    q.addBindValue(tabela);
    q.addBindValue(data.toString(Qt::ISODate));
    if (!q.exec() || !q.next())
        return false;
    *quando = dataDe(q.value(0));
    *valor = q.value(1).toDouble();
    return true;
}

} // namespace

QList<TabelaIndice> TabelasIndice(QSqlDatabase db, const QDate &data)
{
    QList<TabelaIndice> r;
    QSqlQuery q(db);
    // The version record (IdTipoIndice 0 or no table number) is not a series.
    q.prepare(QStringLiteral("SELECT Tabela, NOME, DATAINI, DATAFIN FROM Tabela "
                             "WHERE DATAINI <= ? AND DATAFIN >= ? AND Tabela > 0 "
                             "AND EXISTS (SELECT 1 FROM Correcao c WHERE c.TABELA = Tabela.Tabela) "
                             "ORDER BY NOME COLLATE PTBR"));
    // The same date bounds both ends: only tables whose range contains it are listed.
    const QString d = data.toString(Qt::ISODate);
    q.addBindValue(d);
    q.addBindValue(d);
    if (!q.exec())
        return r;
    while (q.next())
        r << TabelaIndice{q.value(0).toInt(), q.value(1).toString(), dataDe(q.value(2)), dataDe(q.value(3))};
    return r;
}

Moeda MoedaEmVigor(QSqlDatabase db, const QDate &data)
{
    QSqlQuery q(db);
    Moeda ultima;
    if (!q.exec(QStringLiteral("SELECT Nome, Simbolo, Inicio, Final FROM Moedas ORDER BY Inicio")))
        return ultima;
    // In start order, the first currency whose end is on or after the date wins. One with no end
    // is kept as the candidate, and is returned when it is the last row. With Cruzeiro ending
    // 1993-07-31 and Real open, 1990-05-10 gives Cruzeiro and 2000-01-01 gives Real.
    while (q.next()) {
        ultima = Moeda{q.value(0).toString(), q.value(1).toString(), dataDe(q.value(2)), dataDe(q.value(3))};
        if (ultima.final.isValid() && ultima.final >= data)
            return ultima;
    }
    return ultima;
}

ResultadoCorrecao CorrigirValor(QSqlDatabase db, int tabela, double valor, const QDate &referencia,
                                const QDate &ate)
{
    ResultadoCorrecao r;
    if (!referencia.isValid()) {
        r.erro = QStringLiteral("Informe a data de referência.");
        return r;
    }
    const QDate mesRef(referencia.year(), referencia.month(), 1);
    // The value found must lie in the reference month itself: for 2020-03-15 a latest value dated
    // 2020-02-01 is earlier than 2020-03-01, a missing month, so it is an error.
    if (!valorAte(db, tabela, referencia, &r.mesInicial, &r.indiceInicial) || r.mesInicial < mesRef) {
        r.erro = QStringLiteral("O índice %1 não tem valor para %2 (mês da data de referência).")
                     .arg(nomeTabela(db, tabela), mes(mesRef));
        return r;
    }
    if (!valorAte(db, tabela, ate, &r.mesFinal, &r.indiceFinal)) {
        r.erro = QStringLiteral("O índice %1 não tem valor até %2.").arg(nomeTabela(db, tabela), mes(ate));
        return r;
    }
    // Guards the division below.
    if (r.indiceInicial == 0) {
        r.erro = QStringLiteral("O índice %1 de %2 é zero.").arg(nomeTabela(db, tabela), mes(mesRef));
        return r;
    }
    // 100 with indices 2.0 at the start and 5.0 at the end gives 100 / 2 * 5 = 250.
    r.valorCorrigido = valor / r.indiceInicial * r.indiceFinal;
    r.ok = true;
    return r;
}
