#pragma once
// The administrator's queries: stored statements (table Query), running a
// statement on a read-only connection, writing edited cells back to the one
// row of one table they came from, and inserting pasted rows.
//
// Table and column names that reach generated SQL come only from the schema
// catalogue; every value is a bound parameter.

#include "store/banco.h"
#include "text/entrada.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// --- stored queries -------------------------------------------------------------

struct ConsultaSalva {
    qint64 Lancamento = 0;       // 0 for one not written yet
    QString Nome;                // "Descrição", up to 50 characters
    QString Sql;
    QDateTime Data;              // "Criação"
    QDateTime Alteracao;         // "Alteração"
    QString Tipo;
};

QList<ConsultaSalva> ListarConsultas(QSqlDatabase db, QString *erro = nullptr);
// Inserts (Lancamento 0: the next number) or updates; sets Data when empty,
// Alteracao to now and Tipo to "D".
bool GravarConsulta(QSqlDatabase db, ConsultaSalva &consulta, QString *erro);
bool ExcluirConsulta(QSqlDatabase db, qint64 lancamento, QString *erro);

// --- running ---------------------------------------------------------------------

enum class TipoCelula : quint8 { Texto, Inteiro, Moeda, Data, DataHora, Bytes };

struct ColunaResultado {
    QString nome;            // as the statement names it
    QString tabela;          // catalogue table the values come from; empty for expressions
    QString coluna;          // catalogue column, same condition
    TipoCelula tipo = TipoCelula::Texto;
    int largura = 0;         // catalogue width in characters (0: none)
    QString semEscrita;      // why this column cannot be written back; empty when it can
};

struct ResultadoConsulta {
    QString sql;
    QList<ColunaResultado> colunas;
    QList<QVariantList> linhas;              // values as stored (dates as ISO text)
    QHash<QString, QList<int>> chaves;       // table -> result columns of its unique key

    int coluna(const QString &nome) const;   // case-insensitive, -1 when absent
};

// The read-only connection to the working database the generator runs its
// statements on (opened on first use).
QSqlDatabase ConexaoLeituraAdmin(QString *erro);
void FecharConexaoLeituraAdmin();

// Whether the statement only reads. Refuses empty text and text holding more
// than one statement.
bool ComandoSomenteLeitura(QSqlDatabase leitura, const QString &sql, bool *somenteLeitura, QString *erro);

// A read-only statement read row by row.
struct sqlite3_stmt;
class CursorConsulta
{
public:
    CursorConsulta() = default;
    ~CursorConsulta();
    CursorConsulta(const CursorConsulta &) = delete;
    CursorConsulta &operator=(const CursorConsulta &) = delete;

    // Prepares the statement; refuses one that changes data.
    bool Abrir(QSqlDatabase leitura, const QString &sql, QString *erro);
    // Columns, with the unique keys found, as in ResultadoConsulta.
    const ResultadoConsulta &Descricao() const { return descricao_; }
    // The next row (values as stored); false at the end or on a failure
    // (then Erro() says why).
    bool Proxima(QVariantList &linha);
    QString Erro() const { return erro_; }

private:
    QSqlDatabase db_;
    sqlite3_stmt *stmt_ = nullptr;
    int passo_ = 0;                 // result of the step read ahead, 0 when none
    ResultadoConsulta descricao_;
    QString erro_;
};

// Runs a read-only statement within `limites`. With `porLinha` the rows are
// handed over one by one instead of kept (false from it stops the run).
// Past a bound, or stopped, it fails with the reason, and the rows read so
// far stay in the result.
bool ExecutarConsulta(QSqlDatabase leitura, const QString &sql, ResultadoConsulta &resultado, QString *erro,
                      const std::function<bool(const QVariantList &)> &porLinha = {},
                      const LimitesLeitura &limites = {});
// The memory a result row takes, roughly (for the memory bound).
qint64 BytesLinha(const QVariantList &linha);
// Runs a statement that changes data, in one transaction, on the read-write
// connection; *linhas gets the number of rows it changed.
bool ExecutarAlteracao(QSqlDatabase db, const QString &sql, qint64 *linhas, QString *erro);

// A value shown or exported: ISO dates back to dates, bytes of formatted
// memos to their text.
QVariant ValorExibido(const ColunaResultado &coluna, const QVariant &valor);

// --- writing back ----------------------------------------------------------------

struct AlteracaoCelula {
    int linha = 0;
    int coluna = 0;
    QVariant valor;
};

// Called after each cell written with its result row; false stops there:
// the cells written so far are kept, the rest is left as it was.
using AposCelula = std::function<bool(int linha)>;

// Writes the changed cells in one transaction, each to the single row its
// table's unique key names, and only while that row still holds the value
// the result showed. Refused (nothing written) when a cell cannot be
// identified so. On success the result holds the new values; *gravadas
// (when given) the number of cells written.
bool GravarAlteracoes(QSqlDatabase db, ResultadoConsulta &resultado, const QList<AlteracaoCelula> &alteracoes,
                      QString *erro, const AposCelula &aposCelula = {}, int *gravadas = nullptr);

// Proper-case form of the text column `coluna` from row `de` to row `ate`,
// written as above. *convertidas gets the number of cells that changed.
bool ConverterNomeProprio(QSqlDatabase db, ResultadoConsulta &resultado, int coluna, int de, int ate,
                          int *convertidas, QString *erro, const AposCelula &aposCelula = {});

// The result columns a paste can fill: those that come from the table of the
// first result column that comes from one (binary and formatted columns left
// out), described for the clipboard reader. *posicoes gets their result
// columns.
QList<ColunaColagem> ColunasColagem(const ResultadoConsulta &resultado, QList<int> *posicoes);

// Pasted rows as new rows of the one table the chosen result columns come
// from, in one transaction: value k of a row goes to result column
// colunas[k] (typed as the clipboard reader gives them, or text). Values
// beyond the chosen columns are dropped. One value that does not fit its
// column refuses the whole paste, naming its line.
bool InserirLinhasColadas(QSqlDatabase db, const ResultadoConsulta &resultado, const QList<int> &colunas,
                          const QList<QVariantList> &linhas, int *inseridas, QString *erro);
