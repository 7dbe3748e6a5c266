#pragma once
// Totals of the financial statements, computed in memory over a report's
// account rows (one per account of its plan year, in the plan's order:
// Sequencia, then IdConta).
//
// Each statement totals its own slice of accounts (the codes that begin with
// its prefixes) in its own way:
//  - base (balance sheet, revenues, expenses, composition of non-current
//    assets, sources of funds, patrimony, volunteers, tax-return mirror):
//    three levels walked bottom-up, amounts in whole cents with ties to even;
//  - income statement: running totals walked top-down, no rounding;
//  - changes in equity: the base rule walked top-down, posting rows only;
//  - DOAR and cash flow: four levels walked bottom-up, no rounding;
//  - value added: running sums walked top-down.
// A name beginning "(-)" marks a deducting account: its amount is subtracted.
// A total written into a row that names a mirror (IdContaIgual) is copied into
// that account too, when it is among the rows.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct ContaDemonstrativo {
    QString IdConta;
    QString NomeConta;
    int Multiplicador = 0;      // 0 heading, 1..3 totals, 4 account, 5 generic account
    QString IdContaIgual;       // mirror account, empty when none
    QString Sequencia;
    double Valor = 0;
    double ValorAnterior = 0;
    bool Nulo = false;          // "no value": the walk cleared the row's amount

    bool Dedutora() const { return NomeConta.startsWith(QLatin1String("(-)")); }
    bool Lancamento() const { return Multiplicador == 4 || Multiplicador == 5; }
};

// A report's rows with an index by code.
class ContasDemonstrativos
{
public:
    ContasDemonstrativos() = default;
    explicit ContasDemonstrativos(QList<ContaDemonstrativo> contas, bool ordenar = true);

    // Puts the rows in the plan's order (Sequencia, then IdConta) and rebuilds
    // the index.
    void Ordenar();
    void Anexar(const ContaDemonstrativo &conta);       // at the end, indexed

    ContaDemonstrativo *Procurar(const QString &idConta);
    const ContaDemonstrativo *Procurar(const QString &idConta) const;
    bool Tem(const QString &idConta) const { return indice_.contains(idConta); }
    double Valor(const QString &idConta, bool anterior = false) const;   // 0 when absent
    // Every amount to 0 (and no row marked as without value).
    void Zerar();

    // Positions of the rows whose code begins with one of the prefixes.
    QList<int> Linhas(const QStringList &prefixos) const;

    QList<ContaDemonstrativo> &Contas() { return contas_; }
    const QList<ContaDemonstrativo> &Contas() const { return contas_; }
    qsizetype Tamanho() const { return contas_.size(); }
    ContaDemonstrativo &operator[](qsizetype i) { return contas_[i]; }
    const ContaDemonstrativo &operator[](qsizetype i) const { return contas_[i]; }

private:
    void indexar();
    QList<ContaDemonstrativo> contas_;
    QHash<QString, int> indice_;
};

// --- the walks ------------------------------------------------------------------
// Base rule over the given rows (positions in plan order), bottom-up.
// `calcularAnterior` false leaves ValorAnterior of the totals alone (the
// composition of non-current assets of a recovered report).
void TotalizarBase(ContasDemonstrativos &contas, const QList<int> &linhas, bool calcularAnterior = true);
// The totals of the balance sheet, the revenues and the expenses (codes 01 to
// 04), with their mirrors: what verification's recomputation stores.
void TotalizarBalancoReceitasDespesas(ContasDemonstrativos &contas);
// Income statement (codes 05): kinds 0 and 5 are cleared to no value.
void TotalizarResultado(ContasDemonstrativos &contas);
// Changes in equity (codes 06).
void TotalizarMutacoes(ContasDemonstrativos &contas);
// DOAR (12., 13.) and cash flow (22.): four levels; kind 5 ignored.
void TotalizarQuatroNiveis(ContasDemonstrativos &contas, const QStringList &prefixos);
// Value added (10., 11.): kind 1 resets the sum and, like kind 2, is cleared;
// kind 3 shows the running sum since the last kind 1.
void TotalizarValorAdicionado(ContasDemonstrativos &contas);

// --- the statements -------------------------------------------------------------
enum class RotinaTotal { Base, Resultado, Mutacoes, QuatroNiveis, ValorAdicionado };

struct DemonstrativoContas {
    QString nome;
    QStringList prefixos;    // account filter: the code begins with one of them
    RotinaTotal rotina;
};

// Every statement, in the order the totals depend on each other (the
// balance sheet, revenues and expenses first, as their totals reach the
// income statement, whose result reaches the changes in equity).
const QList<DemonstrativoContas> &Demonstrativos();
void Totalizar(ContasDemonstrativos &contas, const QStringList &prefixos, RotinaTotal rotina);
void Totalizar(ContasDemonstrativos &contas, const DemonstrativoContas &demonstrativo);
// Every statement in the order above.
void TotalizarTodos(ContasDemonstrativos &contas);
