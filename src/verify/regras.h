#pragma once
// The rule catalogue. Each rule is one entry of a table: identifier, gate,
// the view whose row it reads, condition, the four texts of its pendency,
// its kind and the field that mends it. The catalogue runs in identifier order (V-A01..., V-B01...,
// V-C01...); rules never run queries: they read the opened views.
//
// HOW TO WRITE A RULE (see regras_a.cpp for a complete example)
//
//  1. Add an entry to the list returned by RegrasA(), RegrasB() or RegrasC()
//     (regras_a.cpp, regras_b.cpp, regras_c.cpp). Order inside the list does
//     not matter: the catalogue sorts by identifier.
//
//       {.id = "V-A02", .visao = "qDadosCadastrais",
//        .condicao = [](const Verificacao &, const Linha &c) { return Curto(c, "NomeEntidade"); },
//        .tipo = "Cadastro", .campo = "Nome Empresarial", .mensagem = "Não informado",
//        .problema = kErro, .alvo = "NomeEntidade"},
//
//     The condition receives the first row of `visao` (a row of nulls when
//     the view is empty). Use the shared tests of testes_texto.h (Curto,
//     Branco, Vazio, Zero, Escolha, CnpjFicticio, CpfFicticio).
//
//  2. A gate (`portao`) says when the rule applies at all (base year,
//     classification, a flag): {.portao = [](const Verificacao &v) { return v.Ano() >= 2019; }}.
//
//  3. A rule over every row of a list view sets `cadaLinha = true`; it adds
//     one pendency per row whose condition holds. Rules that the report
//     applies "to each row in turn" share a `grupo` name: consecutive
//     entries of the same group run row by row (all rules for row 1, then
//     all for row 2 ...), each with its own gate and condition.
//
//  4. A text may come from the row: TextoRegra::DaLinha("Nome") (a member's
//     name as Tipo), or be computed: TextoRegra::Calculado([](const Verificacao &, const Linha &l)
//     { return "Detalhar " + l.Texto("NomeConta"); }). Texts are cut to
//     30/50/60/5 characters when the pendency is added.
//
//  5. A rule whose pendencies cannot be put that way (a sum over several
//     rows, a text built from several accounts) sets `acao` instead of
//     `condicao`: it reads the views and calls v.AdicionaPendencia itself.
//     Throw ErroVerificacao to stop the verification with a message (a
//     composition amount that is not a number: the message names the
//     account); zelpa-cli then exits 1 and the window shows the message,
//     keeping the rows added so far.
//
//  6. Name the field that mends it: `.alvo = "NomeEntidade"` at the end of
//     an entry, or `regra(...).Em("NomeEntidade")` on a helper's; a list
//     left empty is kCampoLista, a statement row CampoConta("01."). The jump
//     from the pendencies window goes there.
//
//  7. Test it in tests/verify/tst_regras_<x>.cpp with the fixture of
//     tests/verify/fixture_verificacao.h: one table row per case (firing,
//     not firing, gate closed), comparing the pendencies the rule adds.

#include "verify/locais.h"
#include "verify/pendencias.h"
#include "verify/testes_texto.h"
#include "verify/visoes.h"

#include <functional>

class Verificacao;

// One of the texts of a pendency: fixed, a field of the row, or computed.
class TextoRegra
{
public:
    using Funcao = std::function<QString(const Verificacao &, const Linha &)>;
    TextoRegra() = default;
    TextoRegra(const char *fixo) : fixo_(QString::fromUtf8(fixo)) {}
    TextoRegra(const QString &fixo) : fixo_(fixo) {}
    static TextoRegra DaLinha(const char *coluna);
    static TextoRegra Calculado(Funcao funcao);

    QString Texto(const Verificacao &v, const Linha &linha) const;
    bool Fixo() const { return !funcao_; }
    const QString &TextoFixo() const { return fixo_; }

private:
    QString fixo_;
    Funcao funcao_;
};

using Portao = std::function<bool(const Verificacao &)>;
using Condicao = std::function<bool(const Verificacao &, const Linha &)>;
using Acao = std::function<void(Verificacao &)>;

struct Regra {
    QString id;              // "V-A01"
    Portao portao;           // empty: always applies
    QString visao;           // the view whose row the condition reads (empty: qDadosCadastrais)
    bool cadaLinha = false;  // false: its first row; true: every row in order
    QString grupo;           // consecutive per-row rules of one group run row by row together
    Condicao condicao;
    TextoRegra tipo, campo, mensagem;
    QString problema;        // kErro or kAviso
    Acao acao;               // instead of condicao and texts: adds its own pendencies
    QString alvo;            // the field that mends its pendencies (verify/locais.h); every rule names one

    // The same rule naming its field (for entries built by a helper).
    Regra Em(const QString &campo) &&
    {
        alvo = campo;
        return std::move(*this);
    }
    Regra Em(const char *coluna) && { return std::move(*this).Em(QString::fromLatin1(coluna)); }
};


// What a rule sees: the opened views, the base year, the configured state,
// and the pendency list it adds to.
class Verificacao
{
public:
    Verificacao(const DadosTabelas &dados, ListaPendencias &pendencias, const QString &idUFEstado)
        : d(dados), pendencias_(pendencias), idUFEstado_(idUFEstado) {}

    const DadosTabelas &d;
    int Ano() const { return d.Ano(); }
    const QString &IdUFEstado() const { return idUFEstado_; }   // IDUF code of the configured state
    const ::Visao &Visao(QAnyStringView nome) const { return d.Visao(nome); }
    // The registration row (qDadosCadastrais), a row of nulls when absent.
    const Linha &Cadastro() const { return d.Visao("qDadosCadastrais").Primeira(); }

    // An account of the report's statements (qDemonstrativosTodos) whose
    // IdConta equals the code exactly ("01.", "05.04.99"), or nullptr.
    const Linha *Conta(const QString &idConta) const;
    // Its amount in cents (Valor x 100, half to even); 0 when absent.
    qint64 CentavosConta(const QString &idConta) const;

    void AdicionaPendencia(const QString &tipo, const QString &campo, const QString &mensagem,
                           const QString &problema)
    {
        pendencias_.Adicionar(tipo, campo, mensagem, problema);
    }
    ListaPendencias &Pendencias() { return pendencias_; }

private:
    ListaPendencias &pendencias_;
    QString idUFEstado_;
};

// The three parts of the catalogue, one per file.
QList<Regra> RegrasA();   // registration and governance (regras_a.cpp)
QList<Regra> RegrasB();   // statements and accounting information (regras_b.cpp)
QList<Regra> RegrasC();   // funding, activities, social and others (regras_c.cpp)

// Identifier order: letter, then number ("V-A9" < "V-A10" < "V-B1").
bool AntesNoCatalogo(const QString &a, const QString &b);

// The whole catalogue in identifier order (built once).
const QList<Regra> &Catalogo();
// The entries of the catalogue with the given identifiers, in catalogue order.
QList<Regra> RegrasDoCatalogo(const QStringList &ids);

// Runs rules over opened views, in the order given. A per-row group runs
// row by row. ErroVerificacao thrown by a rule goes to the caller.
void ExecutarRegras(Verificacao &v, const QList<Regra> &regras);
// The same, calling `depois(feitas, total)` after each entry or per-row
// group (progress; the window lets the interface breathe there).
void ExecutarRegras(Verificacao &v, const QList<Regra> &regras,
                    const std::function<void(qsizetype feitas, qsizetype total)> &depois);
