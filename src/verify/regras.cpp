/*
 * Runs the rule catalogue over opened views. TextoRegra produces a pendency text, either fixed,
 * read from a row or computed. Catalogo joins the three rule parts and sorts them by identifier.
 * ExecutarRegras walks a rule list, stamping each rule's origin on the pendency list before it
 * adds rows. It then runs an action, a first-row condition, or a per-row group row by row.
 */
#include "verify/regras.h"

#include "text/texto.h"

#include <algorithm>

TextoRegra TextoRegra::DaLinha(const char *coluna)
{
    const QString nome = QString::fromUtf8(coluna);
    TextoRegra t;
    // The column name is kept as the fixed text too, so TextoFixo names the column while Texto
    // reads the row.
    t.fixo_ = nome;
    t.funcao_ = [nome](const Verificacao &, const Linha &l) { return l.Texto(nome); };
    return t;
}

TextoRegra TextoRegra::Calculado(Funcao funcao)
{
    TextoRegra t;
    t.funcao_ = std::move(funcao);
    return t;
}

QString TextoRegra::Texto(const Verificacao &v, const Linha &linha) const
{
    // A function, when set, wins over the fixed text.
    return funcao_ ? funcao_(v, linha) : fixo_;
}

const Linha *Verificacao::Conta(const QString &idConta) const
{
    return d.Visao("qDemonstrativosTodos").Procurar("IdConta", idConta);
}

qint64 Verificacao::CentavosConta(const QString &idConta) const
{
    const Linha *l = Conta(idConta);
    return l ? l->Centavos("Valor") : 0;
}

namespace {

// "V-A12" -> ('A', 12); anything else sorts last.
std::pair<QChar, int> chave(const QString &id)
{
    // "V-A12" gives ('A', 12), from the letter at index 2 and the number from index 3. A
    // non-numeric tail gives 0, which sorts before V-A1.
    if (id.size() < 4 || !id.startsWith(QLatin1String("V-")))
        return {QChar(0xffff), 0};
    bool ok = false;
    const int n = id.mid(3).toInt(&ok);
    return {id.at(2), ok ? n : 0};
}

} // namespace

bool AntesNoCatalogo(const QString &a, const QString &b)
{
    return chave(a) < chave(b);
}

const QList<Regra> &Catalogo()
{
    static const QList<Regra> catalogo = [] {
        QList<Regra> r = RegrasA();
        r += RegrasB();
        r += RegrasC();
        // A stable sort keeps the A, B, C part order among equal keys.
        std::stable_sort(r.begin(), r.end(),
                         [](const Regra &x, const Regra &y) { return AntesNoCatalogo(x.id, y.id); });
        return r;
    }();
    return catalogo;
}

QList<Regra> RegrasDoCatalogo(const QStringList &ids)
{
    QList<Regra> r;
    // Output follows catalogue order, not the order of `ids`.
    for (const Regra &regra : Catalogo())
        if (ids.contains(regra.id))
            r.append(regra);
    return r;
}

namespace {

bool aplica(const Regra &r, const Verificacao &v)
{
    return !r.portao || r.portao(v);
}

void avaliar(const Regra &r, Verificacao &v, const Linha &linha)
{
    if (r.condicao && r.condicao(v, linha))
        v.AdicionaPendencia(r.tipo.Texto(v, linha), r.campo.Texto(v, linha), r.mensagem.Texto(v, linha),
                            r.problema);
}

} // namespace

void ExecutarRegras(Verificacao &v, const QList<Regra> &regras)
{
    ExecutarRegras(v, regras, {});
}

void ExecutarRegras(Verificacao &v, const QList<Regra> &regras,
                    const std::function<void(qsizetype feitas, qsizetype total)> &depois)
{
    const qsizetype total = regras.size();
    // The third clause runs after every pass, including after `continue`, with `i` already
    // advanced. A single rule reports depois(1, total); a group of three starting at 5 reports
    // depois(8, total).
    for (qsizetype i = 0; i < total; depois ? depois(i, total) : void()) {
        const Regra &r = regras[i];
        // Set before the gate, so pendencies an action adds carry its id.
        v.Pendencias().DefinirOrigem(r.id);
        if (r.acao) {
            if (aplica(r, v))
                r.acao(v);
            ++i;
            continue;
        }
        if (!r.cadaLinha) {
            if (aplica(r, v))
                avaliar(r, v, r.visao.isEmpty() ? v.Cadastro() : v.Visao(r.visao).Primeira());
            ++i;
            continue;
        }
        // A per-row rule, or a group of them run row by row.
        qsizetype fim = i + 1;
        if (!r.grupo.isEmpty())
            while (fim < regras.size() && regras[fim].grupo == r.grupo && regras[fim].cadaLinha
                   && !regras[fim].acao && regras[fim].visao == r.visao)
                ++fim;
        // Each gate is evaluated once before the rows. If every gate is closed, the view is never
        // read.
        QList<bool> abertas;
        for (qsizetype k = i; k < fim; ++k)
            abertas.append(aplica(regras[k], v));
        if (abertas.contains(true)) {
            const ::Visao &visao = v.Visao(r.visao);
            // The account code is stamped only when the view has an IdConta column.
            const bool contas = visao.Coluna("IdConta") >= 0;
            for (qsizetype n = 0; n < visao.Tamanho(); ++n) {
                const Linha &linha = visao[n];
                const QString conta = contas ? linha.Texto("IdConta") : QString();
                for (qsizetype k = i; k < fim; ++k)
                    if (abertas[k - i]) {
                        // The origin is restamped for each row and rule, so each pendency carries
                        // its own rule, row and account.
                        v.Pendencias().DefinirOrigem(regras[k].id, int(n), conta);
                        avaliar(regras[k], v, linha);
                    }
            }
        }
        i = fim;
    }
    // Cleared so rows added after the run carry no rule, row or account.
    v.Pendencias().DefinirOrigem({});
}
