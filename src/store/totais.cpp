/*
 * Totals the statement rows in memory. ContasDemonstrativos holds the rows with a code-to-position
 * index. Caminhar walks a chosen list of positions under a RegraCaminhada: it adds posting amounts
 * into four cent accumulators, writes or clears total rows, pushes amounts to mirror accounts and
 * then computes shares. Every change a walk makes goes through definir or definirPerc, which mark
 * a position in a Registro only when a value really differs, so the returned ResultadoTotais lists
 * the touched rows plus mirror writes for accounts absent from the rows. CalcularTotais decides
 * per member and moment whether to walk, and the Totalizar functions are thin entry points over
 * the same walk.
 */
#include "store/totais.h"

#include "store/indice.h"

#include "text/texto.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

// With ordenar false the rows keep the given order and are only indexed, so positions match the
// caller's list.
ContasDemonstrativos::ContasDemonstrativos(QList<ContaDemonstrativo> contas, bool ordenar)
    : contas_(std::move(contas))
{
    if (ordenar)
        Ordenar();
    else
        indexar();
}

void ContasDemonstrativos::Ordenar()
{
    // stable_sort keeps rows with equal Sequencia and IdConta in their input order, so the later
    // duplicate still owns the code after indexar.
    std::stable_sort(contas_.begin(), contas_.end(), [](const ContaDemonstrativo &a, const ContaDemonstrativo &b) {
        if (a.Sequencia != b.Sequencia)
            return a.Sequencia < b.Sequencia;
        return a.IdConta < b.IdConta;
    });
    // Sorting moves rows, so every position in the index is stale until it is rebuilt here.
    indexar();
}

void ContasDemonstrativos::indexar()
{
    indice_.clear();
    indice_.reserve(contas_.size());
    for (int i = 0; i < contas_.size(); ++i)
        indice_.insert(contas_[i].IdConta, i);     // a repeated code: the last row wins
}

void ContasDemonstrativos::Anexar(const ContaDemonstrativo &conta)
{
    // The position is taken before the append, which is the index the new row gets; a code already
    // present is repointed to this row.
    indice_.insert(conta.IdConta, int(contas_.size()));
    contas_.append(conta);
}

ContaDemonstrativo *ContasDemonstrativos::Procurar(const QString &idConta)
{
    const auto it = indice_.constFind(idConta);
    // The pointer goes into the row list; Anexar can reallocate the list and Ordenar reorders it,
    // so the pointer is only good until one of them runs.
    return it == indice_.constEnd() ? nullptr : &contas_[*it];
}

const ContaDemonstrativo *ContasDemonstrativos::Procurar(const QString &idConta) const
{
    const auto it = indice_.constFind(idConta);
    return it == indice_.constEnd() ? nullptr : &contas_[*it];
}

double ContasDemonstrativos::Valor(const QString &idConta, bool anterior) const
{
    const ContaDemonstrativo *c = Procurar(idConta);
    // An absent code yields 0.0, the same as a row holding zero; Tem tells the two apart.
    return c ? (anterior ? c->ValorAnterior : c->Valor) : 0.0;
}

void ContasDemonstrativos::Zerar()
{
    // Perc and every field other than the amounts and Nulo stay as they are.
    for (ContaDemonstrativo &c : contas_) {
        c.Valor = c.ValorAnterior = 0;
        c.Nulo = false;
    }
}

// Each position appears at most once and in row order, because of the break after the first
// matching prefix; an empty prefix string matches every row, and an empty list matches none.
QList<int> ContasDemonstrativos::Linhas(const QStringList &prefixos) const
{
    QList<int> r;
    for (int i = 0; i < contas_.size(); ++i)
        for (const QString &p : prefixos)
            if (contas_[i].IdConta.startsWith(p)) {
                r.append(i);
                break;
            }
    return r;
}

namespace {

// Positions changed by one call, in ascending order at the end.
class Registro
{
public:
    // One flag per row of the list being walked; marcar needs 0 <= i < n.
    explicit Registro(qsizetype n) : marcas_(size_t(n), false) {}
    void marcar(int i)
    {
        // A repeated mark is not counted twice, so quantas_ is the number of distinct positions,
        // which resultado reserves.
        if (!marcas_[size_t(i)]) {
            marcas_[size_t(i)] = true;
            ++quantas_;
        }
    }
    void espelho(const EspelhoPendente &e)
    {
        // A second write to the same account replaces the first in place, keeping its original
        // slot in the order, so the last value walked wins.
        for (EspelhoPendente &x : espelhos_)
            if (x.IdConta == e.IdConta) {
                x = e;
                return;
            }
        espelhos_.append(e);
    }
    // Merging unions the positions and applies the other result's mirror writes after these.
    void juntar(const ResultadoTotais &r)
    {
        for (int i : r.alteradas)
            marcar(i);
        for (const EspelhoPendente &e : r.espelhos)
            espelho(e);
    }
    ResultadoTotais resultado() const
    {
        ResultadoTotais r;
        r.alteradas.reserve(quantas_);
        // Scanning the flags by index yields ascending positions, whatever order the rows were
        // marked in.
        for (size_t i = 0; i < marcas_.size(); ++i)
            if (marcas_[i])
                r.alteradas.append(int(i));
        r.espelhos = espelhos_;
        return r;
    }

private:
    std::vector<bool> marcas_;
    qsizetype quantas_ = 0;
    QList<EspelhoPendente> espelhos_;
};

bool iguais(const std::optional<double> &a, const std::optional<double> &b)
{
    // Two empties are equal, an empty and a value are not, and two values compare exactly.
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// Sets a row's amounts, marking it when something changes.
void definir(ContasDemonstrativos &contas, int i, double valor, const double *anterior, bool nulo, Registro &reg)
{
    ContaDemonstrativo &c = contas[i];
    // With anterior null the previous-year amount is neither compared nor written, so a walk
    // without previous-year totals leaves it untouched; Perc plays no part here.
    if (c.Valor != valor || c.Nulo != nulo || (anterior && c.ValorAnterior != *anterior)) {
        c.Valor = valor;
        c.Nulo = nulo;
        if (anterior)
            c.ValorAnterior = *anterior;
        reg.marcar(i);
    }
}

void definirPerc(ContaDemonstrativo &c, int i, std::optional<double> perc, Registro &reg)
{
    if (!iguais(c.Perc, perc)) {
        c.Perc = perc;
        reg.marcar(i);
    }
}

// The amounts of row `i` go to its mirror account: among the rows when it is
// there, otherwise as a pending write.
void espelhar(ContasDemonstrativos &contas, int i, Registro &reg)
{
    const ContaDemonstrativo &c = contas[i];
    // No mirror, or a mirror naming the row itself, means nothing to copy.
    if (c.IdContaIgual.isEmpty() || c.IdContaIgual == c.IdConta)
        return;
    const int o = contas.Posicao(c.IdContaIgual);
    // The mirror account is not among these rows, so its amounts go back to the caller as a
    // pending write.
    if (o < 0) {
        reg.espelho({c.IdContaIgual, c.Valor, c.ValorAnterior, c.Nulo});
        return;
    }
    // Valor, ValorAnterior and Nulo all go across, even when the walk did not compute the previous
    // year.
    const double anterior = c.ValorAnterior;
    definir(contas, o, c.Valor, &anterior, c.Nulo, reg);
}

qint64 centavosComSinal(const ContaDemonstrativo &c, double v)
{
    const qint64 x = Centavos(v);
    // A deducting account counts negatively in every accumulator: 12.34 becomes -1234 cents.
    return c.Dedutora() ? -x : x;
}

// Runs over linhas in its listed order, whatever direction the walk took. Each heading or total
// (kinds 0 to 3) gets 100 % and becomes the base, and each posting row after it gets its cents
// over that base. Example: a total of 1,000.00 sets base 100000, and an account of 250.00 gets
// 25000 × 100 / 100000 = 25.0. Rows of other kinds keep their share.
void participacoes(ContasDemonstrativos &contas, const QList<int> &linhas, const QString &corte, Registro &reg)
{
    qint64 base = 0;
    bool cortado = false;
    for (int i : linhas) {
        ContaDemonstrativo &c = contas[i];
        // The trimmed code is compared; the matching row and every row after it lose their share,
        // and an empty corte never cuts.
        if (!cortado && !corte.isEmpty() && c.IdConta.trimmed() == corte)
            cortado = true;
        if (cortado) {
            definirPerc(c, i, std::nullopt, reg);
        } else if (c.Multiplicador >= 0 && c.Multiplicador <= 3) {
            base = Centavos(c.Valor);
            definirPerc(c, i, 100.0, reg);
        } else if (c.Lancamento()) {
            // One division of whole cents: an exact share (10 of 100) comes
            // out exact, so the 10 % threshold is judged on the true ratio.
            const qint64 v = Centavos(c.Valor);
            // A zero account or a zero base gives 0.0 instead of dividing.
            definirPerc(c, i, v != 0 && base != 0 ? double(v) * 100.0 / double(base) : 0.0, reg);
        }
    }
}

const QStringList &prefixosDe(const MembroDemonstrativo &m) { return m.prefixos; }

} // namespace

// Each rule reads {ascendente, anterior, participacoes, {acao, zerarDe} for kinds 0..5}. Base
// example, walked bottom-up over total1, total2, account 100, account 50, total2, account 30: the
// 30 enters every accumulator, and the lower total2 receives 30.00 and clears levels 2 and 3. The
// 100 and 50 follow, the upper total2 receives 150.00, and total1 receives level 1 (180.00) and
// clears levels 1 to 3.
const RegraCaminhada &RegraDaRotina(RotinaTotal rotina)
{
    using R = RegraCaminhada;
    static const R base{true, true, true,
                        {{R::Nada, 4}, {R::Gravar, 1}, {R::Gravar, 2}, {R::Gravar, 3}, {R::Somar, 4}, {R::Somar, 4}}};
    // Income statement: top-down running totals without the previous year. Headings and generic
    // accounts are cleared, a level-3 total takes the running sum without resetting it, and a
    // level-1 total resets levels 1 to 3 after writing.
    static const R resultado{false, false, false,
                             {{R::Limpar, 4}, {R::Gravar, 1}, {R::Gravar, 2}, {R::Gravar, 4}, {R::Somar, 4},
                              {R::Limpar, 4}}};
    // Changes in equity: the base levels walked top-down with the previous year; headings and
    // generic accounts are left alone, and there are no shares.
    static const R mutacoes{false, true, false,
                            {{R::Nada, 4}, {R::Gravar, 1}, {R::Gravar, 2}, {R::Gravar, 3}, {R::Somar, 4}, {R::Nada, 4}}};
    // Four levels: a heading receives level 0 and then resets all four accumulators; generic
    // accounts add nothing.
    static const R quatro{true, false, false,
                          {{R::Gravar, 0}, {R::Gravar, 1}, {R::Gravar, 2}, {R::Gravar, 3}, {R::Somar, 4},
                           {R::Nada, 4}}};
    // Value added: kind 1 rows are cleared and reset every accumulator, kind 2 rows are cleared
    // without a reset, and kind 3 rows take the running sum.
    static const R adicionado{false, false, false,
                              {{R::Nada, 4}, {R::Limpar, 0}, {R::Limpar, 4}, {R::Gravar, 4}, {R::Somar, 4},
                               {R::Nada, 4}}};
    switch (rotina) {
    case RotinaTotal::Base: return base;
    case RotinaTotal::Resultado: return resultado;
    case RotinaTotal::Mutacoes: return mutacoes;
    case RotinaTotal::QuatroNiveis: return quatro;
    case RotinaTotal::ValorAdicionado: return adicionado;
    }
    // Reached only by a value outside the enum; the base rule is the fallback.
    return base;
}

ResultadoTotais Caminhar(ContasDemonstrativos &contas, const QList<int> &linhas, const RegraCaminhada &regra,
                         bool calcularAnterior, const QString &corteParticipacao)
{
    Registro reg(contas.Tamanho());
    // Accumulators of levels 0..3 in cents, base year and previous year.
    qint64 t[4] = {0, 0, 0, 0}, a[4] = {0, 0, 0, 0};
    // Previous-year totals are written only when both the rule and the caller ask; otherwise a[]
    // still accumulates but is not read.
    const bool anterior = regra.anterior && calcularAnterior;
    const qsizetype n = linhas.size();
    for (qsizetype k = 0; k < n; ++k) {
        // An ascending rule reads linhas from its last entry, so each total is met after the
        // postings below it.
        const int i = linhas[regra.ascendente ? n - 1 - k : k];
        ContaDemonstrativo &c = contas[i];
        // A kind outside 0..5 is skipped entirely, including the accumulator reset.
        if (c.Multiplicador < 0 || c.Multiplicador > 5)
            continue;
        const RegraCaminhada::PorTipo &pt = regra.tipos[c.Multiplicador];
        switch (pt.acao) {
        case RegraCaminhada::Nada:
            break;
        case RegraCaminhada::Somar: {
            const qint64 v = centavosComSinal(c, c.Valor), p = centavosComSinal(c, c.ValorAnterior);
            for (int m = 0; m < 4; ++m) {
                t[m] += v;
                a[m] += p;
            }
            break;
        }
        case RegraCaminhada::Gravar: {
            // Gravar appears only for kinds 0 to 3 in these rules, which index the four
            // accumulators directly. A written total loses the no-value flag and passes its new
            // amounts to its mirror.
            const double p = double(a[c.Multiplicador]) / 100.0;
            definir(contas, i, double(t[c.Multiplicador]) / 100.0, anterior ? &p : nullptr, false, reg);
            espelhar(contas, i, reg);
            break;
        }
        case RegraCaminhada::Limpar:
            // Clearing sets Valor to 0 with Nulo true and keeps the previous-year amount.
            definir(contas, i, 0, nullptr, true, reg);
            espelhar(contas, i, reg);
            break;
        }
        // The reset follows the row's own action, so a total is written before its level is
        // zeroed.
        for (int m = pt.zerarDe; m < 4; ++m)
            t[m] = a[m] = 0;
    }
    // Shares read the totals just written, so they come after the whole walk.
    if (regra.participacoes)
        participacoes(contas, linhas, corteParticipacao, reg);
    return reg.resultado();
}

// --- the members ---------------------------------------------------------------------

QString MembroDemonstrativo::TituloValor() const
{
    return contagem ? QStringLiteral("nº Voluntários") : QStringLiteral("Valor (R$)");
}

const QList<MembroDemonstrativo> &MembrosDemonstrativos()
{
    using R = RotinaTotal;
    // Built once on first call and never modified, so the pointers returned by MembroPorClasse and
    // MembroPorIndice stay valid. The order of appends is the order CalcularTotaisPrestacao totals
    // in.
    static const QList<MembroDemonstrativo> m = [] {
        // A member shown from the index takes its class and accounts from
        // its entry, and its caption when the form has no title of its own.
        auto membro = [](const char *indice, const QString &titulo, R rotina, bool percentual = false) {
            const ItemIndice *item = ItemDoCodigo(QString::fromLatin1(indice));
            // Every code listed below must exist in the index with a class and accounts; Q_ASSERT
            // checks this only in debug builds.
            Q_ASSERT(item && item->classe && item->contas);
            MembroDemonstrativo x;
            x.classe = item->Classe();
            x.indice = QString::fromLatin1(indice);
            x.titulo = titulo.isEmpty() ? item->Legenda() : titulo;
            x.prefixos = item->Contas();
            x.rotina = rotina;
            x.colunaPercentual = percentual;
            return x;
        };
        QList<MembroDemonstrativo> l;
        l << membro("3.1.1", u"Balanço Patrimonial: Ativo"_s, R::Base, true);
        // Each l.last() line adjusts the member appended just before it.
        l.last().corteParticipacao = u"01.03."_s;
        l << membro("3.1.2", u"Balanço Patrimonial: Passivo e Patrimônio Líquido"_s, R::Base, true);
        l << membro("3.1.3", u"Demonstrativos Financeiros: Receitas"_s, R::Base, true);
        l << membro("3.1.4", {}, R::Base, true);
        l << membro("3.1.5", {}, R::Resultado);
        l << membro("3.1.6", {}, R::Mutacoes);
        l.last().totalAoAbrir = false;
        l << membro("3.1.7", {}, R::QuatroNiveis);
        l << membro("3.1.8", {}, R::QuatroNiveis);
        l << membro("3.3.1", u"Composição do Ativo Não Circulante"_s, R::Base, true);
        l.last().anteriorFixoSeRecuperada = true;
        l << membro("4.1", u"Espelho da DIPJ: Ativo"_s, R::Base);
        l << membro("4.2", u"Espelho da DIPJ: Passivo"_s, R::Base);
        l << membro("4.3", u"Espelho da DIPJ: Origens e Aplicações de Recursos"_s, R::Base);
        l << membro("4.4", u"Espelho da DIPJ: DIRF"_s, R::Base);
        l.last().totalAposEdicao = false;
        l.last().espelhoAposEdicao = false;
        l.last().pergunta = u"TemDIRF"_s;
        l << membro("5.2", {}, R::ValorAdicionado);
        l << membro("6.1", u"Fontes de Recursos da Organização"_s, R::Base, true);
        // The endowment's composition is opened from its section, not from
        // the index.
        MembroDemonstrativo inventario;
        // Having no indice, this member can be found by its class but never by MembroPorIndice.
        inventario.classe = u"TscfInventario"_s;
        inventario.titulo = u"Composição do patrimônio"_s;
        inventario.prefixos = {u"14."_s};
        inventario.rotina = R::Base;
        l << inventario;
        l << membro("8.2", u"Voluntariado"_s, R::Base);
        l.last().gradeVisivel = false;
        l << membro("8.2.1", {}, R::Base);
        l << membro("8.2.2", {}, R::Base);
        l << membro("8.2.3", {}, R::Base);
        // The last four appended members (8.2 and its three children) count volunteers and share
        // one question; appending anything after them would shift this range.
        for (qsizetype i = l.size() - 4; i < l.size(); ++i) {
            l[i].contagem = true;
            l[i].pergunta = u"TemVoluntarios"_s;
        }
        return l;
    }();
    return m;
}

const MembroDemonstrativo *MembroPorClasse(const QString &classe)
{
    // Case-insensitive; the first member with that class wins.
    for (const MembroDemonstrativo &m : MembrosDemonstrativos())
        if (m.classe.compare(classe, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

const MembroDemonstrativo *MembroPorIndice(const QString &indice)
{
    // Exact comparison; members without an index entry are skipped, so an empty indice returns
    // null.
    for (const MembroDemonstrativo &m : MembrosDemonstrativos())
        if (!m.indice.isEmpty() && m.indice == indice)
            return &m;
    return nullptr;
}

ResultadoTotais CalcularTotais(const MembroDemonstrativo &membro, ContasDemonstrativos &contas, MomentoTotais momento,
                               int linhaEditada, const OpcoesTotais &opcoes)
{
    // A full recalculation always totals; otherwise the member's flag for that moment decides, and
    // when it is false an after-edit call can still mirror the edited row.
    const bool totalizar = momento == MomentoTotais::Recalculo
                           || (momento == MomentoTotais::Abertura ? membro.totalAoAbrir : membro.totalAposEdicao);
    Registro reg(contas.Tamanho());
    if (totalizar)
        reg.juntar(Caminhar(contas, contas.Linhas(prefixosDe(membro)), RegraDaRotina(membro.rotina),
                            !(membro.anteriorFixoSeRecuperada && opcoes.prestacaoRecuperada),
                            membro.corteParticipacao));
    // The edited row's mirror is written after the walk, with the amounts the walk left; an
    // out-of-range linhaEditada is ignored.
    if (momento == MomentoTotais::AposEdicao && membro.espelhoAposEdicao && linhaEditada >= 0
        && linhaEditada < contas.Tamanho())
        espelhar(contas, linhaEditada, reg);
    return reg.resultado();
}

ResultadoTotais CalcularTotaisPrestacao(ContasDemonstrativos &contas, const OpcoesTotais &opcoes)
{
    Registro reg(contas.Tamanho());
    // Members without a grid are skipped; a later member's pending write to an account replaces an
    // earlier one.
    for (const MembroDemonstrativo &m : MembrosDemonstrativos())
        if (m.gradeVisivel)
            reg.juntar(CalcularTotais(m, contas, MomentoTotais::Recalculo, -1, opcoes));
    return reg.resultado();
}

// --- the walks by name --------------------------------------------------------------

void TotalizarBalancoReceitasDespesas(ContasDemonstrativos &contas)
{
    // The results are discarded; all four codes are appended to the member table, so each lookup
    // finds its member.
    for (const char *indice : {"3.1.1", "3.1.2", "3.1.3", "3.1.4"})
        CalcularTotais(*MembroPorIndice(QString::fromLatin1(indice)), contas, MomentoTotais::Recalculo);
}

void TotalizarResultado(ContasDemonstrativos &contas)
{
    Totalizar(contas, {u"05"_s}, RotinaTotal::Resultado);
}

void TotalizarMutacoes(ContasDemonstrativos &contas)
{
    Totalizar(contas, {u"06"_s}, RotinaTotal::Mutacoes);
}

void TotalizarQuatroNiveis(ContasDemonstrativos &contas, const QStringList &prefixos)
{
    Totalizar(contas, prefixos, RotinaTotal::QuatroNiveis);
}

void TotalizarValorAdicionado(ContasDemonstrativos &contas)
{
    Totalizar(contas, {u"10."_s, u"11."_s}, RotinaTotal::ValorAdicionado);
}

const QList<DemonstrativoContas> &Demonstrativos()
{
    // Built once from the members with a grid, in the same order.
    static const QList<DemonstrativoContas> d = [] {
        QList<DemonstrativoContas> l;
        for (const MembroDemonstrativo &m : MembrosDemonstrativos())
            if (m.gradeVisivel)
                l.append({m.titulo, m.prefixos, m.rotina});
        return l;
    }();
    return d;
}

void Totalizar(ContasDemonstrativos &contas, const QStringList &prefixos, RotinaTotal rotina)
{
    // The share cut-off belongs to the member with these accounts.
    QString corte;
    // Prefix lists are compared whole and in order; the last matching member gives the cut-off,
    // and with no match it stays empty.
    for (const MembroDemonstrativo &m : MembrosDemonstrativos())
        if (m.prefixos == prefixos && m.rotina == rotina)
            corte = m.corteParticipacao;
    // No OpcoesTotais reach this walk, so the previous year is totalled whenever the rule asks;
    // the result is discarded.
    Caminhar(contas, contas.Linhas(prefixos), RegraDaRotina(rotina), true, corte);
}

void Totalizar(ContasDemonstrativos &contas, const DemonstrativoContas &demonstrativo)
{
    Totalizar(contas, demonstrativo.prefixos, demonstrativo.rotina);
}

void TotalizarTodos(ContasDemonstrativos &contas)
{
    CalcularTotaisPrestacao(contas);
}

bool ExigeComposicao(const ContaDemonstrativo &conta)
{
    // Only a positive share of 10 or more demands the breakdown; -12 does not.
    return conta.Generica() && conta.Perc && *conta.Perc >= kLimiteComposicao;
}

bool MostraComposicao(const ContaDemonstrativo &conta)
{
    // Either sign counts here: -12 shows the panel, although ExigeComposicao is false for it.
    return conta.Generica() && conta.Perc && std::abs(*conta.Perc) >= kLimiteComposicao;
}

QString NomeExibido(const ContaDemonstrativo &conta)
{
    // Indexed by kind; kind 0 returns earlier unindented, so entry 0 is not read, and kind 3 gets
    // five blanks.
    static const int recuo[] = {0, 1, 3, 5, 7, 7};
    if (conta.Multiplicador < 1 || conta.Multiplicador > 5)
        return conta.NomeConta;
    return QString(recuo[conta.Multiplicador], u' ') + conta.NomeConta;
}

bool ValorEmVermelho(const ContaDemonstrativo &conta, double valor)
{
    // A deducting account is red for any nonzero value and any other account only below zero; zero
    // is never red.
    return valor < 0 || (conta.Dedutora() && valor > 0);
}
