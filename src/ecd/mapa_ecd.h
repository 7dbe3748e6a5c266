#pragma once
// Which plan account of the report receives each ECD account: the accounts
// that can receive (the posting accounts of the balance sheet, revenues and
// expenses of the report's plan year), the mapping remembered per
// organisation (CNPJ) in the table MapaContasEcd, the mapping remembered per
// referential code for every organisation (MapaReferencialEcd), the
// suggestion by name, and the mapping file a spreadsheet edits (zelpa-cli
// ecd-mapa / --mapa).

#include "ecd/leitor_ecd.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <string_view>
#include <unordered_map>

// ECD account codes, referential codes and plan accounts as keys of the
// per-account lookups of an import (thousands of accounts): a plain hash of
// the text's UTF-16 units in a standard map. Measured on a chart of 2,000
// accounts, filling a QHash<QString, QString> cost several times more.
struct HashTextoEcd {
    size_t operator()(const QString &t) const noexcept
    {
        return std::hash<std::u16string_view>()(
            std::u16string_view(reinterpret_cast<const char16_t *>(t.utf16()), size_t(t.size())));
    }
};
using MapaTextoEcd = std::unordered_map<QString, QString, HashTextoEcd>;

// A posting account of statements 01 to 04 of a plan year.
struct ContaDestinoEcd {
    QString IdConta;
    QString NomeConta;
    int Multiplicador = 4;

    bool Dedutora() const { return NomeConta.startsWith(QLatin1String("(-)")); }
    // Statement 01 (assets) and 04 (expenses) hold debit balances, 02 and 03
    // credit ones; a deducting account holds the other side.
    bool SaldoDevedor() const
    {
        const bool devedora = IdConta.startsWith(QLatin1String("01")) || IdConta.startsWith(QLatin1String("04"));
        return devedora != Dedutora();
    }
    bool Balanco() const { return IdConta.startsWith(QLatin1String("01")) || IdConta.startsWith(QLatin1String("02")); }
    // An ECD balance (cents, debit positive) as this account holds it.
    qint64 Converter(qint64 devedorPositivo) const { return SaldoDevedor() ? devedorPositivo : -devedorPositivo; }
};

class DestinosEcd
{
public:
    bool Ler(QSqlDatabase db, int anoPlano, QString *erro);
    const QList<ContaDestinoEcd> &Contas() const { return contas_; }
    const ContaDestinoEcd *Procurar(const QString &idConta) const;
    int AnoPlano() const { return anoPlano_; }
    // Empty when an ECD account of this nature may go to the plan account;
    // otherwise why not.
    QString Impedimento(const ContaEcd &conta, const QString &idConta) const;

private:
    QList<ContaDestinoEcd> contas_;
    std::unordered_map<QString, int, HashTextoEcd> indice_;
    int anoPlano_ = 0;
};

enum class OrigemMapaEcd : quint8 {
    Nenhuma,    // no account yet
    Lembrada,   // remembered from an earlier import of the organisation
    Nome,       // suggested by the name
    Arquivo,    // given in a mapping file (--mapa)
    Escolhida,  // chosen in the window
    Referencial,   // confirmed for its referential code (I051), by any organisation
};
QString TextoOrigemEcd(OrigemMapaEcd origem);   // "lembrada", "referencial", "nome", "nenhuma", ...

struct ItemMapaEcd {
    ContaEcd conta;
    QString idConta;        // empty: none
    OrigemMapaEcd origem = OrigemMapaEcd::Nenhuma;
};

// Names compared with accents, letter case and punctuation folded away.
QString DobrarNomeEcd(const QString &nome);
// 0 to 1: how alike two folded names are (shared letter pairs).
double SemelhancaNomesEcd(const QString &dobradoA, const QString &dobradoB);
// The best plan account of the same nature by name (accents and letter case
// ignored), within the group of its referential code when it has one
// (current or non-current assets, current or non-current liabilities,
// equity); empty when none is alike enough.
QString SugerirPorNomeEcd(const ContaEcd &conta, const DestinosEcd &destinos);

// --- remembered mappings --------------------------------------------------------
// Their tables are the program's own, created when the database is opened.
// ECD account -> plan account remembered for the organisation: those of the
// plan year first, then those of other plan years whose account this plan
// has too.
// `doAno` (when given) receives the rows of the plan year as they are stored.
MapaTextoEcd MapaLembradoEcd(QSqlDatabase db, const QString &cnpj, const DestinosEcd &destinos, QString *erro,
                             MapaTextoEcd *doAno = nullptr);
// Referential code ("plano:COD_CTA_REF") -> plan account, confirmed by an
// import of any organisation: the plan year's first, then those of other
// plan years whose account this plan has too.
MapaTextoEcd MapaReferencialLembradoEcd(QSqlDatabase db, const DestinosEcd &destinos, QString *erro);
// Remembers the mapped items (inside the caller's transaction); `doAno`: what
// is stored for the plan year already (not written again). Each referential
// code whose accounts all went to one plan account is remembered for every
// organisation.
bool LembrarMapaEcd(QSqlDatabase db, const QString &cnpj, int anoPlano, const QList<ItemMapaEcd> &itens,
                    const MapaTextoEcd &doAno, QString *erro);

// The items of a reading: every analytic account with a balance, mapped by
// `escolhido` (a mapping file), else the organisation's remembered mapping,
// else (when `sugerir`: suggestions the user sees and confirms) the one
// confirmed for its referential code (`referencial`), else by name.
QList<ItemMapaEcd> MontarMapaEcd(const LeituraEcd &leitura, const DestinosEcd &destinos,
                                 const MapaTextoEcd &lembrado, const QHash<QString, QString> &escolhido,
                                 bool sugerir, const MapaTextoEcd &referencial = {});

// --- the mapping file -------------------------------------------------------------
// "conta_ecd;nome_ecd;natureza;saldo;conta_zelpa;nome_zelpa;origem", UTF-8
// with a byte order mark so that spreadsheets read the accents, one line per
// item. Written beside the target and renamed when whole.
bool GravarMapaEcdCsv(const QString &arquivo, const QList<ItemMapaEcd> &itens, const DestinosEcd &destinos,
                      QString *erro);
// Reads conta_ecd and conta_zelpa (found by the header; ";" or "," between
// fields) into `mapa`; an empty conta_zelpa leaves the account unmapped. A
// plan account that cannot receive is refused with its line named.
bool LerMapaEcdCsv(const QString &arquivo, const DestinosEcd &destinos, QHash<QString, QString> &mapa,
                   QString *erro);
