#pragma once
// Totals of the financial statements, computed in memory over account rows
// (one per account of a report's plan year, in the plan's order: Sequencia,
// then IdConta).
//
// Every statement screen is one member of a table (MembrosDemonstrativos):
// its index entry (whose class, caption and account prefixes it takes from
// the catalogue of store/indice.h), the walk that totals it and a few rules. One walk engine serves every member; a walk is a
// direction and what each row kind does:
//  - base (balance sheet, revenues, expenses, composition of non-current
//    assets, sources of funds, patrimony, volunteers, tax-return mirror):
//    three levels bottom-up, base-year and previous-year amounts, then each
//    account's share of its group (PERC);
//  - income statement: running totals top-down; headings and generic rows
//    are cleared to "no value";
//  - changes in equity: the base rule walked top-down over posting rows only;
//  - DOAR and cash flow: four levels bottom-up;
//  - value added: running sums top-down, kinds 1 and 2 cleared.
// Amounts are added in whole cents (each rounded with ties to even) and a
// name beginning "(-)" marks a deducting account, subtracted. A row the walk
// writes that names a mirror account (IdContaIgual) gives that account its
// amounts too.
//
// Per keystroke a screen keeps its rows in a ContasDemonstrativos (its cached
// edit) and calls CalcularTotais(membro, linhas, MomentoTotais::AposEdicao,
// linhaEditada): the rows it shows are updated in memory, the positions that
// changed are listed, and mirror amounts for accounts of other statements
// come back as EspelhoPendente for the screen to keep with its own changes
// (GravarContas in store/demonstrativos.h writes both in one transaction).
// The same call over a whole report's rows is what RecalcularDemonstrativos
// stores; nothing here touches a database.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct ContaDemonstrativo {
    QString IdConta;
    QString NomeConta;
    int Multiplicador = 0;      // 0 heading, 1..3 totals, 4 account, 5 generic account
    QString IdContaIgual;       // mirror account, empty when none
    QString Sequencia;
    double Valor = 0;
    double ValorAnterior = 0;
    bool Nulo = false;          // "no value": the walk cleared the row's amount
    std::optional<double> Perc; // share of its group in percent; empty: none
    QString NotaExplicativa;    // explanatory note; the composition of a generic account
    std::optional<double> ValorAnoAnt;   // the previous report's value (read-only)

    bool Dedutora() const { return NomeConta.startsWith(QLatin1String("(-)")); }
    bool Lancamento() const { return Multiplicador == 4 || Multiplicador == 5; }
    bool Generica() const { return Multiplicador == 5; }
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
    int Posicao(const QString &idConta) const { return indice_.value(idConta, -1); }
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

// --- the walk engine --------------------------------------------------------------
enum class RotinaTotal { Base, Resultado, Mutacoes, QuatroNiveis, ValorAdicionado };

// What a walk does with each row kind.
struct RegraCaminhada {
    enum Acao : unsigned char {
        Nada,       // row left alone
        Somar,      // its signed amount goes into every accumulator
        Gravar,     // receives accumulator `nivel`
        Limpar,     // cleared to "no value"
    };
    struct PorTipo {
        Acao acao = Nada;
        int zerarDe = 4;        // after the row, accumulators zerarDe..3 := 0 (4: none)
    };
    bool ascendente = true;     // from the last row to the first
    bool anterior = true;       // previous-year amounts totalled too
    bool participacoes = false; // shares (PERC) computed after the totals
    PorTipo tipos[6];           // by Multiplicador; other kinds: nothing
};
const RegraCaminhada &RegraDaRotina(RotinaTotal rotina);

// --- the statement screens ----------------------------------------------------------
struct MembroDemonstrativo {
    QString classe;          // TscfDemonstrativoAtivo, ... (the index entry's)
    QString indice;          // index entry ("3.1.1"); empty: reached from no entry
    QString titulo;          // caption of the form (the index entry's, unless the form has its own)
    QStringList prefixos;    // account filter: the code begins with one of them (the index entry's)
    RotinaTotal rotina;
    bool colunaPercentual = false;   // "%" column shown
    QString corteParticipacao;       // from this code on, shares stay empty
    bool totalAoAbrir = true;        // totalled when the screen opens
    bool totalAposEdicao = true;     // totalled after each posted row
    bool espelhoAposEdicao = true;   // the posted row's mirror updated
    bool anteriorFixoSeRecuperada = false;   // ValorAnterior read-only when the report was recovered
    bool contagem = false;           // whole numbers titled "nº Voluntários"
    bool gradeVisivel = true;        // false: only the question is shown
    QString pergunta;                // DadosCadastrais column of the yes/no question above the grid
    QString TituloValor() const;     // "Valor (R$)" or "nº Voluntários"
};

// Every member, in the order the totals depend on each other: the balance
// sheet, revenues and expenses first (their totals reach the income
// statement, the DOAR and the cash flow through mirrors), then the income
// statement (its result reaches the changes in equity), then the rest.
const QList<MembroDemonstrativo> &MembrosDemonstrativos();
const MembroDemonstrativo *MembroPorClasse(const QString &classe);
const MembroDemonstrativo *MembroPorIndice(const QString &indice);

enum class MomentoTotais {
    Abertura,     // the screen opens (changes in equity: nothing)
    AposEdicao,   // a row was posted (DIRF mirror: nothing)
    Recalculo,    // the whole report recomputed: every member totals
};

struct OpcoesTotais {
    // ValorAnterior of the totals left alone (a recovered report's
    // composition of non-current assets); applied only to members marked so.
    bool prestacaoRecuperada = false;
};

// A mirror amount for an account that is not among the rows given.
struct EspelhoPendente {
    QString IdConta;
    double Valor = 0;
    double ValorAnterior = 0;
    bool Nulo = false;
};

struct ResultadoTotais {
    QList<int> alteradas;              // positions whose amounts or share changed, ascending
    QList<EspelhoPendente> espelhos;   // in the order they were written
    bool mudou() const { return !alteradas.isEmpty() || !espelhos.isEmpty(); }
};

// Recomputes one member over `contas` (the member's rows, or a whole report:
// only rows of the member's prefixes are walked). After an edit, the mirror
// of the edited row (position `linhaEditada` in `contas`, -1: none) follows
// it as well.
ResultadoTotais CalcularTotais(const MembroDemonstrativo &membro, ContasDemonstrativos &contas,
                               MomentoTotais momento, int linhaEditada = -1, const OpcoesTotais &opcoes = {});
// Every member in the order above (MomentoTotais::Recalculo).
ResultadoTotais CalcularTotaisPrestacao(ContasDemonstrativos &contas, const OpcoesTotais &opcoes = {});

// One walk over the given rows, with mirrors among `contas`.
ResultadoTotais Caminhar(ContasDemonstrativos &contas, const QList<int> &linhas, const RegraCaminhada &regra,
                         bool calcularAnterior = true, const QString &corteParticipacao = QString());

// --- the walks by name (kept for their callers) ---------------------------------------
// The totals of the balance sheet, the revenues and the expenses (codes 01 to
// 04), with their mirrors and shares.
void TotalizarBalancoReceitasDespesas(ContasDemonstrativos &contas);
void TotalizarResultado(ContasDemonstrativos &contas);       // codes 05
void TotalizarMutacoes(ContasDemonstrativos &contas);        // codes 06
// DOAR (12., 13.) and cash flow (22.): four levels; kind 5 ignored.
void TotalizarQuatroNiveis(ContasDemonstrativos &contas, const QStringList &prefixos);
void TotalizarValorAdicionado(ContasDemonstrativos &contas); // codes 10. and 11.

// The distinct statements (prefix sets) with their walks, in the order of
// MembrosDemonstrativos, without the screens that show no grid.
struct DemonstrativoContas {
    QString nome;
    QStringList prefixos;
    RotinaTotal rotina;
};
const QList<DemonstrativoContas> &Demonstrativos();
void Totalizar(ContasDemonstrativos &contas, const QStringList &prefixos, RotinaTotal rotina);
void Totalizar(ContasDemonstrativos &contas, const DemonstrativoContas &demonstrativo);
// Every statement (CalcularTotaisPrestacao).
void TotalizarTodos(ContasDemonstrativos &contas);

// --- how a row is shown ----------------------------------------------------------------
// The name column: kinds 1 to 5 indented by 1, 3, 5, 7 and 7 blanks.
QString NomeExibido(const ContaDemonstrativo &conta);
// A value cell in red: below 0, or above 0 in a deducting account.
bool ValorEmVermelho(const ContaDemonstrativo &conta, double valor);

// --- generic accounts ----------------------------------------------------------------
// Share (percent, signed) from which a generic account must be itemised: the
// composition panel opens, the row is shown in red and verification demands
// the composition.
inline constexpr double kLimiteComposicao = 10.0;
bool ExigeComposicao(const ContaDemonstrativo &conta);
// On the statement screens a generic account of a large share either way
// (10 % and above, or -10 % and below) is shown in red and opens the
// composition panel, so its breakdown can be recorded whatever its sign.
bool MostraComposicao(const ContaDemonstrativo &conta);
