#pragma once
// Reading a RAIS declaration file: the organisation's establishments with
// their employment bonds, handed record by record to a destination as the
// file is read line by line (LerFonteRais: memory does not grow with the
// file; importacao_rais.h writes them), or gathered in memory. Reading
// touches no database.
//
//   ContextoRais ctx{cnpjDaPrestacao, anoBase};
//   LeituraRais l = LerArquivoRais(arquivo, ctx);
//   if (!l.ok()) mostrar(l.mensagem);
//
// A file is refused as a whole: the first problem ends the reading and
// `estabelecimentos` is left empty, so nothing half-read can be written (a
// destination that writes does so inside a transaction the refusal undoes).
//
// The program that writes these files writes Windows-1252; a file saved
// again as UTF-8 (with or without its byte-order mark) is read as such,
// line by line, and a refusal of such a file names its encoding.

#include "rais/layout_rais.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QIODevice;

// What the reader needs from the report.
struct ContextoRais {
    QString cnpj;       // the report's CNPJ as stored ("12.345.678/0001-95")
    int anoBase = 0;    // the report's base year
};

// One record's values, aligned with the columns of its table (DadosRAIS1
// or DadosRAIS2, key columns left null): QString, qint64, double or QDate,
// or null for no value.
struct RegistroRais {
    int linha = 0;                 // 1-based line of the file
    QVariantList valores;

    QVariant valor(QStringView coluna) const;   // null when the table has no such column
};

struct EstabelecimentoRais : RegistroRais {
    QList<RegistroRais> vinculos;
};

enum class FalhaRais : quint8 {
    Nenhuma,
    Arquivo,          // cannot be opened, or is not a text file of records
    Cnpj,             // another organisation's file
    Ano,              // another base year
    Registro0,        // the first line is not the responsible's record
    Contagem1,        // totals record: establishment count differs
    Contagem2,        // totals record: bond count differs
    Campo,            // a field that cannot be read
    SemEstabelecimento,  // a bond of the organisation before any of its establishments
    Destino,          // the destination refused a record (writing failed)
};

enum class CodificacaoRais : quint8 {
    Windows1252,      // as the RAIS program writes it (plain ASCII too)
    Utf8,             // lines in UTF-8, no byte-order mark
    Utf8Bom,          // UTF-8 beginning with its byte-order mark
};
QString NomeCodificacaoRais(CodificacaoRais c);   // "UTF-8 com BOM"

struct LeituraRais {
    FalhaRais falha = FalhaRais::Nenhuma;
    QString mensagem;              // the refusal as the user sees it
    int linhaFalha = 0;            // where it was found (0: not tied to a line)
    QString campoFalha;            // column of the unreadable field

    FormatoRais formato;
    QString raizCnpj;              // the organisation's eight digits
    CodificacaoRais codificacao = CodificacaoRais::Windows1252;   // as far as it was read
    QList<EstabelecimentoRais> estabelecimentos;   // the organisation's only (read in memory)
    int estabelecimentosLidos = 0;      // the organisation's records handed over
    int vinculosLidos = 0;
    int registrosEstabelecimento = 0;   // records of type 1 in the file, of every organisation
    int registrosVinculo = 0;           // records of type 2

    bool ok() const { return falha == FalhaRais::Nenhuma; }
    int totalVinculos() const;     // bonds kept in memory (the organisation's)
};

// Told now and then how many bytes of the file were read (for a progress
// bar while a large file is read); `total` is 0 when the size is unknown.
using ProgressoRais = std::function<void(qint64 lidos, qint64 total)>;

// Where the organisation's records go as they are read, in file order (a
// bond after its establishment). False, with the reason, stops the reading
// (FalhaRais::Destino). An empty function takes the records and drops them.
struct DestinoRais {
    std::function<bool(const RegistroRais &estabelecimento, QString *erro)> estabelecimento;
    std::function<bool(const RegistroRais &vinculo, QString *erro)> vinculo;
};

// Reads `fonte` (open for reading) line by line into `destino`.
LeituraRais LerFonteRais(QIODevice &fonte, const ContextoRais &contexto, const DestinoRais &destino,
                         const ProgressoRais &progresso = {});
// The same, gathering the records in `estabelecimentos`.
LeituraRais LerDeclaracaoRais(const QByteArray &conteudo, const ContextoRais &contexto,
                              const ProgressoRais &progresso = {});
LeituraRais LerArquivoRais(const QString &arquivo, const ContextoRais &contexto, const ProgressoRais &progresso = {});
// The refusal when a file cannot be opened.
QString MensagemArquivoRaisInacessivel(const QString &arquivo);

// The refusal texts.
QString MensagemCnpjRais(const QString &raizPontuada);   // "O CNPJ deste arquivo ... (12.345.678)"
QString MensagemAnoRais(const QString &ano);
extern const char *const kMensagemRaisRegistro0;         // "Arquivo da RAIS inválido! (Reg 0)"
extern const char *const kMensagemRaisContagem1;
extern const char *const kMensagemRaisContagem2;

// Column indexes of the two tables (the layouts' columns and the keys).
int ColunaRais1(QStringView coluna);
int ColunaRais2(QStringView coluna);
