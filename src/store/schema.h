#pragma once
// The database layout, declared once. Everything that creates, deletes,
// copies or archives tables derives from this catalogue.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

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
    Referencia,  // shipped with the program
};

struct Coluna {
    QString nome;
    TipoColuna tipo = TipoColuna::Inteiro;
    int largura = 0;
    bool larguraFixa = false;   // "character(n)" in the archive table script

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

    bool ehDaPrestacao() const { return tipo != TipoTabela::Referencia; }
    int indice(QStringView coluna) const;              // case-insensitive, -1 when absent
    const Coluna *coluna(QStringView coluna) const;    // nullptr when absent
};

namespace Esquema {

// Every table, report tables first (in declaration order), then reference tables.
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
// The indexes alone ("CREATE INDEX IF NOT EXISTS"): also run on a database
// of an earlier version when it is opened.
QStringList IndicesSqlite();
QString CreateTableSqlite(const Tabela &t);

} // namespace Esquema
