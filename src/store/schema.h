#pragma once
// The database layout, declared once. Everything that creates, deletes,
// copies or archives tables derives from this catalogue, and opening a
// database written by an earlier version adds what the catalogue declares
// since (AjustarArmazenamento).

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Storage versions of the working database (its PRAGMA user_version), each
// a step that opening an older database takes once:
//   0 the first layout;
//   1 one storage per column kind (memos as text, attachments as bytes);
//   2 the indexes of the joins (IndicesSqlite);
//   3 the index of the RAIS bonds in their grid's order;
//   4 every declared table and column is in the file: the program's own
//     tables and the plan year of the profile items, until then created
//     when first used, are created on opening, with the referential
//     mapping of ECD accounts.
// A database of a later version is refused, never opened.
inline constexpr int kVersaoArmazenamento = 4;

enum class TipoColuna : quint8 {
    AutoInc,        // 32-bit key assigned on insert, increasing, never reused
    Inteiro,        // 32-bit signed integer
    Pequeno,        // small integer
    Texto,          // text of at most `largura` characters (0: no limit)
    Real,           // 64-bit float (money in reais)
    Data,           // calendar date, stored as ISO "YYYY-MM-DD"
    DataHora,       // date and time, stored as ISO "YYYY-MM-DDTHH:MM:SS"
    Memo,           // text of unlimited length
    MemoFormatado,  // rich text (RTF), stored as text; Windows-1252 bytes only in archives
    Binario,        // bytes (pictures)
    Anexo,          // bytes of a whole attached file (PDF); a formatted memo in archives
};

enum class TipoTabela : quint8 {
    Catalogo,    // Prestacoes: one row per report
    LinhaUnica,  // exactly one row per report
    Lista,       // zero or more rows per report
    GradePlano,  // one row per item of a reference plan
    Referencia,  // shipped with the program (or kept by its administration windows); never in archives
    Programa,    // the program's own records of its work (deliveries, remembered ECD mapping); never in archives
};

struct Coluna {
    QString nome;
    TipoColuna tipo = TipoColuna::Inteiro;
    int largura = 0;
    bool larguraFixa = false;   // "character(n)" in the archive table script
    int versao = 0;             // storage version that added it (kVersaoArmazenamento)

    // How the working database stores the column: text (UTF-8) or bytes.
    bool ehTexto() const
    {
        return tipo == TipoColuna::Texto || tipo == TipoColuna::Memo || tipo == TipoColuna::MemoFormatado;
    }
    bool ehBytes() const { return tipo == TipoColuna::Anexo || tipo == TipoColuna::Binario; }
    // Largest magnitude of a whole-number column: what its archive type holds
    // (the lowest value of each archive integer type is that format's NULL).
    qint64 maiorInteiro() const { return tipo == TipoColuna::Pequeno ? 32767 : 2147483647; }
};

struct Tabela {
    QString nome;
    TipoTabela tipo = TipoTabela::Lista;
    QList<Coluna> colunas;
    QString chave;                  // row key column; empty when none
    bool transferida = false;       // carried by backups, deliveries and restores
    bool excluidaComPrestacao = false;
    bool naCopia = false;           // created in the archive's copy database
    bool chavePrimariaNaCopia = false;
    int versao = 0;                 // storage version that added it (kVersaoArmazenamento)

    bool ehDaPrestacao() const { return tipo != TipoTabela::Referencia && tipo != TipoTabela::Programa; }
    int indice(QStringView coluna) const;              // case-insensitive, -1 when absent
    const Coluna *coluna(QStringView coluna) const;    // nullptr when absent
};

namespace Esquema {

// Every table, report tables first (in declaration order), then reference
// tables and the program's own.
const QList<Tabela> &Tabelas();
const Tabela *Procurar(QStringView nome);             // case-insensitive
const Tabela &Obter(QStringView nome);                // asserts it exists

// Tables copied one by one by a transfer, in order (the catalogue row is copied
// apart; DadosRAIS2 rows go with their DadosRAIS1 declaration).
const QStringList &OrdemCopia();
// Report tables in the order report deletion empties them (catalogue row last).
const QStringList &OrdemExclusao();

// SQLite statements that create the working database (tables and indexes).
QStringList ScriptCriacaoSqlite();
// Indexes besides the row keys: the report key of every report table and
// the columns that sections, views and imports join or search on.
struct Indice {
    QString nome, tabela, colunas;   // colunas: as written in the statement
    bool unico = false;
    int versao = 0;                  // storage version that added it
};
const QList<Indice> &Indices();
// Their statements ("CREATE INDEX IF NOT EXISTS"): also run on a database of
// an earlier version when it is opened.
QStringList IndicesSqlite();
// The table as a database of storage version `versao` has it: the columns
// declared up to that version.
QString CreateTableSqlite(const Tabela &t, int versao = kVersaoArmazenamento);
// A column added to a table that lacks it ("ALTER TABLE ... ADD COLUMN").
QString AddColumnSqlite(const Tabela &t, const Coluna &c);

} // namespace Esquema
