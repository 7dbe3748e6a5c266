/*
 * Reads and writes a report's statement rows in ContasDemonstrativos, joined with
 * PlanoDemonstrativos for the plan year derived from the report's Prestacoes row.
 * LerDadosPrestacaoTotais supplies that plan year and the recovery flag. LerContas runs the query
 * built by ConsultaDemonstrativo and turns each row into a ContaDemonstrativo. GravarContas wraps
 * EscreverContas in a transaction. RecalcularDemonstrativos chains them: it reads every statement,
 * computes the totals with CalcularTotaisPrestacao and writes only what changed, while
 * ContasAlteradasDesde compares a screen's rows as read with what is stored now.
 */
#include "store/demonstrativos.h"

#include "store/banco.h"
#include "store/dados.h"
#include "store/prestacoes.h"
#include "text/texto.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>

using namespace Qt::StringLiterals;

// For a member with prefixes "01" and "02" the filter becomes " AND (c.IdConta LIKE '01%' OR
// c.IdConta LIKE '02%')". A null member adds no filter, so every statement row of the report is
// returned.
QString ConsultaDemonstrativo(const MembroDemonstrativo *membro)
{
    // The prefixes come from the program's own table, never from input.
    QString filtro;
    if (membro) {
        QStringList condicoes;
        for (const QString &p : membro->prefixos)
            condicoes << QStringLiteral("c.IdConta LIKE '%1%'").arg(p);
        filtro = u" AND ("_s + condicoes.join(u" OR "_s) + u')';
    }
    return u"SELECT c.IdConta, p.NomeConta, p.Multiplicador, p.IdContaIgual, p.Sequencia, c.Valor, "
           "c.ValorAnterior, c.PERC, c.NOTAEXPLICATIVA, c.VALORANOANT "
           "FROM ContasDemonstrativos c JOIN PlanoDemonstrativos p ON (c.IdConta = p.IdConta AND p.Ano = :ano) "
           "WHERE c.IdPrestacao = :IdPrestacao"_s
           + filtro + u" ORDER BY p.Sequencia, p.IdConta"_s;
}

// The stored Ano goes through AnoPlanoContas to give the plan year bound to :ano, and Recuperacao
// equal to 1 sets prestacaoRecuperada. An empty result with no error text means the report does
// not exist; a read error is reported with its text instead.
bool LerDadosPrestacaoTotais(QSqlDatabase db, int idPrestacao, DadosPrestacaoTotais &dados, QString *erro)
{
    QString e;
    const auto l = LerLinhas(db, u"SELECT Ano, Recuperacao FROM Prestacoes WHERE IdPrestacao = :id"_s,
                             {{u"id"_s, idPrestacao}}, &e);
    if (l.isEmpty()) {
        if (erro)
            *erro = e.isEmpty() ? QStringLiteral("Prestação de contas %1 não encontrada.").arg(idPrestacao)
                                : QStringLiteral("Não foi possível ler a prestação de contas %1: %2").arg(idPrestacao).arg(e);
        return false;
    }
    dados.anoPlano = AnoPlanoContas(l.first().value(0).toInt());
    dados.opcoes.prestacaoRecuperada = l.first().value(1).toInt() == 1;
    return true;
}

// The report is read first because its plan year is needed to bind :ano in the join with the plan.
bool LerContas(QSqlDatabase db, int idPrestacao, const MembroDemonstrativo *membro, ContasDemonstrativos &contas,
               QString *erro)
{
    DadosPrestacaoTotais d;
    if (!LerDadosPrestacaoTotais(db, idPrestacao, d, erro))
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString e;
    if (!Executar(q, ConsultaDemonstrativo(membro), {{u"ano"_s, d.anoPlano}, {u"IdPrestacao"_s, idPrestacao}}, &e)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível ler os demonstrativos: %1").arg(e);
        return false;
    }
    QList<ContaDemonstrativo> lista;
    while (q.next()) {
        ContaDemonstrativo c;
        c.IdConta = q.value(0).toString();
        c.NomeConta = q.value(1).toString();
        // A NULL Multiplicador is kept as -1, which keeps it apart from a stored 0.
        c.Multiplicador = q.value(2).isNull() ? -1 : q.value(2).toInt();
        c.IdContaIgual = q.value(3).toString().trimmed();
        c.Sequencia = q.value(4).toString();
        c.Nulo = q.value(5).isNull();
        c.Valor = q.value(5).toDouble();
        c.ValorAnterior = q.value(6).toDouble();
        // A NULL PERC or VALORANOANT leaves the field at its default instead of reading as 0.
        if (!q.value(7).isNull())
            c.Perc = q.value(7).toDouble();
        c.NotaExplicativa = q.value(8).toString();
        if (!q.value(9).isNull())
            c.ValorAnoAnt = q.value(9).toDouble();
        lista.append(std::move(c));
    }
    contas = ContasDemonstrativos(std::move(lista), false);   // already in the plan's order
    return true;
}

// Two prepared statements are reused for every row: full rows write Valor, ValorAnterior, PERC and
// the note, while mirrors write only the two amounts. It stops at the first failing row with that
// account code in *e. It opens no transaction, so rows already written stay unless the caller's
// transaction rolls back. A prepare failure reports both statements' error texts joined.
bool EscreverContas(QSqlDatabase db, int idPrestacao, const QList<ContaDemonstrativo> &linhas,
                    const QList<EspelhoPendente> &espelhos, QString *e)
{
    {
        QSqlQuery linha(db), espelho(db);
        if (!linha.prepare(u"UPDATE ContasDemonstrativos SET Valor = ?, ValorAnterior = ?, PERC = ?, "
                           "NOTAEXPLICATIVA = ? WHERE IdPrestacao = ? AND IdConta = ?"_s)
            || !espelho.prepare(u"UPDATE ContasDemonstrativos SET Valor = ?, ValorAnterior = ? "
                                "WHERE IdPrestacao = ? AND IdConta = ?"_s)) {
            if (e)
                *e = QStringLiteral("Não foi possível gravar os demonstrativos: %1")
                         .arg(linha.lastError().text() + espelho.lastError().text());
            return false;
        }
        auto falhou = [&](QSqlQuery &q, const QString &conta) {
            if (e)
                *e = QStringLiteral("Não foi possível gravar a conta %1 dos demonstrativos: %2")
                         .arg(conta, q.lastError().text());
            return false;
        };
        for (const ContaDemonstrativo &c : linhas) {
            // A row without a value, without a percentage or with an empty note stores NULL in
            // that column.
            linha.bindValue(0, c.Nulo ? QVariant() : QVariant(c.Valor));
            linha.bindValue(1, c.ValorAnterior);
            linha.bindValue(2, c.Perc ? QVariant(*c.Perc) : QVariant());
            linha.bindValue(3, c.NotaExplicativa.isEmpty() ? QVariant() : QVariant(c.NotaExplicativa));
            linha.bindValue(4, idPrestacao);
            linha.bindValue(5, c.IdConta);
            if (!linha.exec())
                return falhou(linha, c.IdConta);
        }
        for (const EspelhoPendente &m : espelhos) {
            espelho.bindValue(0, m.Nulo ? QVariant() : QVariant(m.Valor));
            espelho.bindValue(1, m.ValorAnterior);
            espelho.bindValue(2, idPrestacao);
            espelho.bindValue(3, m.IdConta);
            if (!espelho.exec())
                return falhou(espelho, m.IdConta);
        }
        return true;
    }
}

// Stored rows are matched to `lidas` by account code, and stored accounts absent from `lidas` are
// ignored. A row counts as changed when Valor's NULL state, its amount, ValorAnterior, PERC (a
// value against NULL included) or the note differ. For example, a row read with Valor 100 that is
// now NULL is listed. Amounts are compared with exact equality. On a query failure the list is
// empty and *erro holds Executar's text.
QStringList ContasAlteradasDesde(QSqlDatabase db, int idPrestacao, const ContasDemonstrativos &lidas, QString *erro)
{
    QStringList alteradas;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!Executar(q, u"SELECT IdConta, Valor, ValorAnterior, PERC, NOTAEXPLICATIVA FROM ContasDemonstrativos "
                     "WHERE IdPrestacao = :id"_s,
                  {{u"id"_s, idPrestacao}}, erro))
        return alteradas;
    QSet<QString> vistas;
    while (q.next()) {
        const QString conta = q.value(0).toString();
        const ContaDemonstrativo *c = lidas.Procurar(conta);
        if (!c)
            continue;
        vistas.insert(conta);
        const std::optional<double> perc = q.value(3).isNull() ? std::nullopt : std::optional(q.value(3).toDouble());
        if (c->Nulo != q.value(1).isNull() || c->Valor != q.value(1).toDouble()
            || c->ValorAnterior != q.value(2).toDouble() || c->Perc != perc
            || c->NotaExplicativa != q.value(4).toString())
            alteradas << conta;
    }
    // Accounts that were read but have no stored row any more are added after the changed ones.
    for (const ContaDemonstrativo &c : lidas.Contas())
        if (!vistas.contains(c.IdConta))
            alteradas << c.IdConta;
    return alteradas;
}

bool GravarContas(QSqlDatabase db, int idPrestacao, const QList<ContaDemonstrativo> &linhas,
                  const QList<EspelhoPendente> &espelhos, QString *erro)
{
    // The transaction makes the rows and mirrors land together: if any write fails, none is kept.
    return EmTransacao(db, [&](QString *e) { return EscreverContas(db, idPrestacao, linhas, espelhos, e); }, erro);
}

// `gravadas` counts rows plus mirrors, so 3 changed rows and 2 mirrors give 5. It stays 0 on
// failure and when nothing needed writing.
bool RecalcularDemonstrativos(QSqlDatabase db, int idPrestacao, QString *erro, int *gravadas)
{
    if (gravadas)
        *gravadas = 0;
    DadosPrestacaoTotais d;
    ContasDemonstrativos contas;
    if (!LerDadosPrestacaoTotais(db, idPrestacao, d, erro) || !LerContas(db, idPrestacao, nullptr, contas, erro))
        return false;
    // `r.alteradas` holds positions in `contas`, which is why the rows are copied by index.
    const ResultadoTotais r = CalcularTotaisPrestacao(contas, d.opcoes);
    QList<ContaDemonstrativo> linhas;
    linhas.reserve(r.alteradas.size());
    for (int i : r.alteradas)
        linhas.append(contas[i]);
    // Totals that already agree write nothing (nor wait for another
    // program's write to take the database's write lock).
    if (linhas.isEmpty() && r.espelhos.isEmpty())
        return true;
    if (!GravarContas(db, idPrestacao, linhas, r.espelhos, erro))
        return false;
    if (gravadas)
        *gravadas = int(linhas.size() + r.espelhos.size());
    return true;
}

// The plan year is read before the transaction, so a missing report fails without touching
// anything. An error text that LerLinhas already set is kept. The delete and the re-insertion
// share one transaction, so a failed insertion leaves the old rows in place.
bool ApagarContasDemonstrativos(QSqlDatabase db, int idPrestacao, QString *erro)
{
    const auto ano = LerLinhas(db, QStringLiteral("SELECT Ano FROM Prestacoes WHERE IdPrestacao = :id"),
                               {{QStringLiteral("id"), idPrestacao}}, erro);
    if (ano.isEmpty()) {
        if (erro && erro->isEmpty())
            *erro = QStringLiteral("Prestação não encontrada.");
        return false;
    }
    return EmTransacao(db, [&](QString *e) {
        return Executar(db, QStringLiteral("DELETE FROM ContasDemonstrativos WHERE IdPrestacao = :IdPrestacao"),
                        {{QStringLiteral("IdPrestacao"), idPrestacao}}, e)
               && InserirContasDemonstrativos(db, idPrestacao, AnoPlanoContas(ano.first().value(0).toInt()), e);
    }, erro);
}
