#include "store/totais.h"

#include "text/texto.h"

#include <algorithm>

using namespace Qt::StringLiterals;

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
    std::stable_sort(contas_.begin(), contas_.end(), [](const ContaDemonstrativo &a, const ContaDemonstrativo &b) {
        if (a.Sequencia != b.Sequencia)
            return a.Sequencia < b.Sequencia;
        return a.IdConta < b.IdConta;
    });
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
    indice_.insert(conta.IdConta, int(contas_.size()));
    contas_.append(conta);
}

ContaDemonstrativo *ContasDemonstrativos::Procurar(const QString &idConta)
{
    const auto it = indice_.constFind(idConta);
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
    return c ? (anterior ? c->ValorAnterior : c->Valor) : 0.0;
}

void ContasDemonstrativos::Zerar()
{
    for (ContaDemonstrativo &c : contas_) {
        c.Valor = c.ValorAnterior = 0;
        c.Nulo = false;
    }
}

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

// The amounts of a total go to its mirror account too.
void espelhar(ContasDemonstrativos &contas, const ContaDemonstrativo &c)
{
    if (c.IdContaIgual.isEmpty())
        return;
    if (ContaDemonstrativo *o = contas.Procurar(c.IdContaIgual); o && o != &c) {
        o->Valor = c.Valor;
        o->ValorAnterior = c.ValorAnterior;
        o->Nulo = c.Nulo;
    }
}

qint64 centavosComSinal(const ContaDemonstrativo &c, double v)
{
    const qint64 x = Centavos(v);
    return c.Dedutora() ? -x : x;
}

double comSinal(const ContaDemonstrativo &c, double v)
{
    return c.Dedutora() ? -v : v;
}

} // namespace

void TotalizarBase(ContasDemonstrativos &contas, const QList<int> &linhas, bool calcularAnterior)
{
    // Index 1..3: the accumulators of the total levels.
    qint64 t[4] = {0, 0, 0, 0}, a[4] = {0, 0, 0, 0};
    for (qsizetype k = linhas.size() - 1; k >= 0; --k) {
        ContaDemonstrativo &c = contas[linhas[k]];
        if (c.Lancamento()) {
            const qint64 v = centavosComSinal(c, c.Valor), p = centavosComSinal(c, c.ValorAnterior);
            for (int n = 1; n <= 3; ++n) {
                t[n] += v;
                a[n] += p;
            }
        } else if (c.Multiplicador >= 1 && c.Multiplicador <= 3) {
            c.Valor = double(t[c.Multiplicador]) / 100.0;
            if (calcularAnterior)
                c.ValorAnterior = double(a[c.Multiplicador]) / 100.0;
            c.Nulo = false;
            for (int n = c.Multiplicador; n <= 3; ++n)
                t[n] = a[n] = 0;
            espelhar(contas, c);
        }
    }
}

void TotalizarBalancoReceitasDespesas(ContasDemonstrativos &contas)
{
    TotalizarBase(contas, contas.Linhas({u"01"_s, u"02"_s, u"03"_s, u"04"_s}));
}

void TotalizarResultado(ContasDemonstrativos &contas)
{
    double t1 = 0, t2 = 0, t3 = 0;
    for (int i : contas.Linhas({u"05"_s})) {
        ContaDemonstrativo &c = contas[i];
        if (c.Multiplicador == 4) {
            const double v = comSinal(c, c.Valor);
            t1 += v, t2 += v, t3 += v;
            continue;
        }
        c.Nulo = false;
        if (c.Multiplicador == 3) {
            c.Valor = t3;
        } else if (c.Multiplicador == 2) {
            c.Valor = t2;
            t2 = t3 = 0;
        } else if (c.Multiplicador == 1) {
            c.Valor = t1;
            t1 = t2 = t3 = 0;
        } else {
            c.Valor = 0;
            c.Nulo = true;
        }
        espelhar(contas, c);
    }
}

void TotalizarMutacoes(ContasDemonstrativos &contas)
{
    qint64 t[4] = {0, 0, 0, 0}, a[4] = {0, 0, 0, 0};
    for (int i : contas.Linhas({u"06"_s})) {
        ContaDemonstrativo &c = contas[i];
        if (c.Multiplicador == 4) {
            const qint64 v = centavosComSinal(c, c.Valor), p = centavosComSinal(c, c.ValorAnterior);
            for (int n = 1; n <= 3; ++n) {
                t[n] += v;
                a[n] += p;
            }
        } else if (c.Multiplicador >= 1 && c.Multiplicador <= 3) {
            c.Valor = double(t[c.Multiplicador]) / 100.0;
            c.ValorAnterior = double(a[c.Multiplicador]) / 100.0;
            c.Nulo = false;
            for (int n = c.Multiplicador; n <= 3; ++n)
                t[n] = a[n] = 0;
            espelhar(contas, c);
        }
    }
}

void TotalizarQuatroNiveis(ContasDemonstrativos &contas, const QStringList &prefixos)
{
    double t[4] = {0, 0, 0, 0};
    const QList<int> linhas = contas.Linhas(prefixos);
    for (qsizetype k = linhas.size() - 1; k >= 0; --k) {
        ContaDemonstrativo &c = contas[linhas[k]];
        if (c.Multiplicador == 4) {
            const double v = comSinal(c, c.Valor);
            for (double &x : t)
                x += v;
        } else if (c.Multiplicador >= 0 && c.Multiplicador <= 3) {
            c.Valor = t[c.Multiplicador];
            c.Nulo = false;
            for (int n = c.Multiplicador; n <= 3; ++n)
                t[n] = 0;
            espelhar(contas, c);
        }
    }
}

void TotalizarValorAdicionado(ContasDemonstrativos &contas)
{
    double t3 = 0;
    for (int i : contas.Linhas({u"10."_s, u"11."_s})) {
        ContaDemonstrativo &c = contas[i];
        if (c.Multiplicador == 1) {
            t3 = 0;
            c.Valor = 0;
            c.Nulo = true;
        } else if (c.Multiplicador == 2) {
            c.Valor = 0;
            c.Nulo = true;
        } else if (c.Multiplicador == 3) {
            c.Valor = t3;
            c.Nulo = false;
        } else if (c.Multiplicador == 4) {
            t3 += comSinal(c, c.Valor);
        }
    }
}

const QList<DemonstrativoContas> &Demonstrativos()
{
    static const QList<DemonstrativoContas> d = {
        {u"Balanço patrimonial, receitas e despesas"_s, {u"01"_s, u"02"_s, u"03"_s, u"04"_s}, RotinaTotal::Base},
        {u"Demonstração do resultado"_s, {u"05"_s}, RotinaTotal::Resultado},
        {u"Mutações do patrimônio líquido"_s, {u"06"_s}, RotinaTotal::Mutacoes},
        {u"Composição do ativo não circulante"_s, {u"07."_s}, RotinaTotal::Base},
        {u"Fontes de recursos"_s, {u"08."_s}, RotinaTotal::Base},
        {u"Valor adicionado"_s, {u"10."_s, u"11."_s}, RotinaTotal::ValorAdicionado},
        {u"DOAR"_s, {u"12."_s, u"13."_s}, RotinaTotal::QuatroNiveis},
        {u"Composição do patrimônio"_s, {u"14."_s}, RotinaTotal::Base},
        {u"Voluntariado: termo de adesão, sexo, ocupação"_s, {u"16.1"_s, u"16.3"_s, u"16.5"_s}, RotinaTotal::Base},
        {u"Voluntariado: grau de instrução, idade"_s, {u"16.2"_s, u"16.4"_s}, RotinaTotal::Base},
        {u"Voluntariado: horas doadas, atividades"_s, {u"16.6"_s, u"16.7"_s}, RotinaTotal::Base},
        {u"DIPJ: ativo"_s, {u"18."_s}, RotinaTotal::Base},
        {u"DIPJ: passivo"_s, {u"19."_s}, RotinaTotal::Base},
        {u"DIPJ: origens e aplicações de recursos"_s, {u"20."_s}, RotinaTotal::Base},
        {u"DIPJ: DIRF"_s, {u"21.02"_s}, RotinaTotal::Base},
        {u"Fluxos de caixa"_s, {u"22."_s}, RotinaTotal::QuatroNiveis},
    };
    return d;
}

void Totalizar(ContasDemonstrativos &contas, const QStringList &prefixos, RotinaTotal rotina)
{
    switch (rotina) {
    case RotinaTotal::Base: TotalizarBase(contas, contas.Linhas(prefixos)); break;
    case RotinaTotal::Resultado: TotalizarResultado(contas); break;
    case RotinaTotal::Mutacoes: TotalizarMutacoes(contas); break;
    case RotinaTotal::QuatroNiveis: TotalizarQuatroNiveis(contas, prefixos); break;
    case RotinaTotal::ValorAdicionado: TotalizarValorAdicionado(contas); break;
    }
}

void Totalizar(ContasDemonstrativos &contas, const DemonstrativoContas &demonstrativo)
{
    Totalizar(contas, demonstrativo.prefixos, demonstrativo.rotina);
}

void TotalizarTodos(ContasDemonstrativos &contas)
{
    for (const DemonstrativoContas &d : Demonstrativos())
        Totalizar(contas, d);
}
