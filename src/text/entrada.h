#pragma once
// What a user types or pastes, checked before it reaches a table: text the
// archive's Windows-1252 can carry, whole numbers that fit the column, and
// the tab-separated text a spreadsheet puts on the clipboard. No widgets
// here: the section grids and the paste window use the same functions.

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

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
    QVariantList valores;       // one per column; null when empty
};

// The copied text cut into lines and cells the way spreadsheets write it:
// CR LF, LF and CR all end a line, a final line break adds no line and an
// empty line between two breaks is an empty line; cells are split at TAB.
// A cell in double quotes ("a\tb", "two\nlines", "say ""hi""") keeps its
// tabs and line breaks and loses the quotes. Only where each line starts is
// kept: a line's cells are cut again when asked, so a long paste is held
// once, as the text itself.
class TextoColado
{
public:
    explicit TextoColado(const QString &texto = {});
    qsizetype Linhas() const { return inicios_.size(); }
    QStringList Celulas(qsizetype linha) const;
    const QString &Texto() const { return texto_; }

private:
    QString texto_;
    QList<qsizetype> inicios_;
};

// A cell that could not be read, and a cell read in a way the user should
// see before pasting ("1.500" taken as one thousand five hundred). Lines
// and columns count from 1; `coluna` is the position in the caller's list.
struct CelulaColada {
    qsizetype linha = 0;
    int coluna = 0;
    QString texto;              // as copied
    QString motivo;             // why it was refused, or how it was read
};

// One cell as the column stores it: null when blank. False, with the reason,
// when it cannot be read; *aviso (when given) is set for a reading the user
// should confirm.
bool LerCelulaColada(const QString &celula, const ColunaColagem &coluna, QVariant *valor, QString *motivo,
                     QString *aviso = nullptr);

// Every cell of the text checked against the columns (the k-th cell of a
// line goes to the k-th column; extra cells are dropped, missing ones stay
// empty). `recusadas` and `avisos` keep at most `maximo` entries each (the
// counts are of all). `progresso`, when given, is called with the lines
// done and may stop the check by returning false (the result is false).
// `ajuste`, when given, checks further a value read (column, value in and
// out, reason); a false answer refuses the cell.
struct ConferenciaColagem {
    QList<CelulaColada> recusadas;
    QList<CelulaColada> avisos;
    qsizetype totalRecusadas = 0;
    qsizetype totalAvisos = 0;
};
using AjusteColagem = std::function<bool(int coluna, QVariant *valor, QString *motivo)>;
bool ConferirColagem(const TextoColado &texto, const QList<ColunaColagem> &colunas, ConferenciaColagem *resultado,
                     const std::function<bool(qsizetype)> &progresso = {}, int maximo = 1000,
                     const AjusteColagem &ajuste = {});
// The values of one line (after ConferirColagem found no refused cell; a
// cell that cannot be read is null).
QVariantList ValoresColados(const TextoColado &texto, qsizetype linha, const QList<ColunaColagem> &colunas,
                            const AjusteColagem &ajuste = {});

// "Não foi possível colar: 2 células não puderam ser lidas. Nada foi colado."
// followed by one line per cell (at most `listadas`): "Linha 3, coluna
// “Valor”: “1.5” ...".
QString MensagemCelulasRecusadas(const ConferenciaColagem &c, const QList<ColunaColagem> &colunas, int listadas = 3);
QString DescreverCelula(const CelulaColada &c, const QList<ColunaColagem> &colunas);

// Splits and checks the whole text (TextoColado and ConferirColagem): the
// rows, or false with MensagemCelulasRecusadas and nothing returned.
bool LerColagem(const QString &texto, const QList<ColunaColagem> &colunas, QList<LinhaColada> *linhas,
                QString *erro);
