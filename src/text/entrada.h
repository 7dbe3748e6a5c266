#pragma once
// What a user types or pastes, checked before it reaches a table: text the
// archive's Windows-1252 can carry, whole numbers that fit the column, and
// the tab-separated text a spreadsheet puts on the clipboard. No widgets
// here: the section grids and the paste window use the same functions.

#include <QList>
#include <QString>
#include <QVariant>

// --- Windows-1252 ------------------------------------------------------------------

// Brings typed or pasted text into Windows-1252: characters it carries stay;
// characters with an obvious equivalent become it (minus sign and the other
// dashes -> "-", primes -> quotes, non-breaking and thin spaces -> blank,
// ligatures -> their letters). Returns false, with a short Portuguese
// message naming the first character it cannot carry, otherwise.
bool AdequarWin1252(const QString &texto, QString *adequado, QString *erro = nullptr);

// --- whole numbers -----------------------------------------------------------------

// The range an archive column holds. The lowest value of each size is the
// archive's empty marker, so it is left out.
struct LimitesInteiro {
    qint64 minimo;
    qint64 maximo;
};
inline constexpr LimitesInteiro kLimitesLongo{-2147483647LL, 2147483647LL};   // 32-bit columns
inline constexpr LimitesInteiro kLimitesCurto{-32767, 32767};                  // 16-bit columns

// "O valor 3.000.000.000 é grande demais para este campo (máximo 2.147.483.647)."
QString MensagemForaDosLimites(qint64 valor, const LimitesInteiro &limites);

// --- Brazilian numbers and dates -----------------------------------------------------

// "1.234.567,89", "-12,5", "R$ 10,00" -> number; points group thousands.
bool LerNumeroBr(const QString &texto, double *valor);
// "1.234" or "1234" -> 1234; a fraction is refused.
bool LerInteiroBr(const QString &texto, qint64 *valor);
// "31/12/2020", "1/2/2021", "2020-12-31" -> date.
bool LerDataBr(const QString &texto, QDate *data);

// --- clipboard text from a spreadsheet -----------------------------------------------

enum class TipoColado { Texto, Inteiro, Curto, Real, Data };

struct ColunaColagem {
    QString nome;
    TipoColado tipo = TipoColado::Texto;
    int largura = 0;            // Texto: at most this many characters (0: no limit)
};

struct LinhaColada {
    QVariantList valores;       // one per column; null when empty or not convertible
};

// Splits clipboard text into rows: CR LF, LF and CR all end a line, a final
// line break adds no row and an empty line between two breaks is an empty
// row. Each line is split at TAB; the k-th piece goes to the k-th column
// (extra pieces are dropped, missing ones stay empty) and is converted with
// Brazilian conventions. A piece that cannot be converted leaves its column
// empty, except the last piece of a line: that one stops the whole paste,
// with a message naming the line, and nothing is returned.
bool LerColagem(const QString &texto, const QList<ColunaColagem> &colunas, QList<LinhaColada> *linhas,
                QString *erro);
