#pragma once
// Reading a RAIS declaration file into memory: the organisation's
// establishments with their employment bonds, ready to be written into the
// report (importacao_rais.h). Reading touches no database.
//
//   ContextoRais ctx{cnpjDaPrestacao, anoBase};
//   LeituraRais l = LerArquivoRais(arquivo, ctx);
//   if (!l.ok()) mostrar(l.mensagem);
//
// A file is refused as a whole: the first problem ends the reading and
// `estabelecimentos` is left empty, so nothing half-read can be written.

#include "rais/layout_rais.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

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
};

struct LeituraRais {
    FalhaRais falha = FalhaRais::Nenhuma;
    QString mensagem;              // the refusal as the user sees it
    int linhaFalha = 0;            // where it was found (0: not tied to a line)
    QString campoFalha;            // column of the unreadable field

    FormatoRais formato;
    QString raizCnpj;              // the organisation's eight digits
    QList<EstabelecimentoRais> estabelecimentos;   // the organisation's only
    int registrosEstabelecimento = 0;   // records of type 1 in the file, of every organisation
    int registrosVinculo = 0;           // records of type 2

    bool ok() const { return falha == FalhaRais::Nenhuma; }
    int totalVinculos() const;     // bonds kept (the organisation's)
};

// Told now and then how many lines of the file were read (for a progress
// bar while a large file is read).
using ProgressoRais = std::function<void(int linhasLidas, int totalLinhas)>;

LeituraRais LerDeclaracaoRais(const QByteArray &conteudo, const ContextoRais &contexto,
                              const ProgressoRais &progresso = {});
LeituraRais LerArquivoRais(const QString &arquivo, const ContextoRais &contexto, const ProgressoRais &progresso = {});

// The refusal texts.
QString MensagemCnpjRais(const QString &raizPontuada);   // "O CNPJ deste arquivo ... (12.345.678)"
QString MensagemAnoRais(const QString &ano);
extern const char *const kMensagemRaisRegistro0;         // "Arquivo da RAIS inválido! (Reg 0)"
extern const char *const kMensagemRaisContagem1;
extern const char *const kMensagemRaisContagem2;

// Column indexes of the two tables (the layouts' columns and the keys).
int ColunaRais1(QStringView coluna);
int ColunaRais2(QStringView coluna);
