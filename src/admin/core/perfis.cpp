/*
 * Validates and stores profiles (rows of Grupos) and the statement plan (rows of
 * PlanoDemonstrativos), with GruposItens linking a profile to plan accounts. Each public function
 * first checks its input with the local validators, then tests existence with small SELECT 1
 * queries. It then runs its SQL through Executar, or through EmTransacao when a code change or a
 * delete must touch two tables together. A GruposItens row whose Ano is NULL is matched in every
 * plan year by the queries that test the year. Errors reach the caller only as text in *erro.
 */
#include "admin/core/perfis.h"

#include "store/banco.h"
#include "store/dados.h"

#include <QSqlRecord>

namespace {

void definir(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

// Length is counted in UTF-16 units, and the limit fills the %1 of the message: a 13-character
// code gives "O código do perfil tem no máximo 12 caracteres."
bool textoCabe(const QString &texto, int largura, const QString &mensagem, QString *erro)
{
    if (texto.size() <= largura)
        return true;
    definir(erro, mensagem.arg(largura));
    return false;
}

bool perfilValido(const Perfil &p, QString *erro)
{
    // Emptiness is judged on the trimmed code, but the length check below measures the untrimmed
    // one, so surrounding spaces count toward the 12.
    if (p.IdGrupo.trimmed().isEmpty()) {
        definir(erro, QStringLiteral("Informe o código do perfil."));
        return false;
    }
    return textoCabe(p.IdGrupo, 12, QStringLiteral("O código do perfil tem no máximo %1 caracteres."), erro)
           && textoCabe(p.Descricao, 120, QStringLiteral("A descrição do perfil tem no máximo %1 caracteres."), erro);
}

// True when the query returns at least one row; no error text is collected here.
bool existe(QSqlDatabase db, const QString &sql, const QVariantMap &parametros)
{
    return !LerLinhas(db, sql, parametros).isEmpty();
}

bool perfilExiste(QSqlDatabase db, const QString &id)
{
    return existe(db, QStringLiteral("SELECT 1 FROM Grupos WHERE IdGrupo = :id"), {{QStringLiteral("id"), id}});
}

bool contaExiste(QSqlDatabase db, int ano, const QString &idConta)
{
    return existe(db, QStringLiteral("SELECT 1 FROM PlanoDemonstrativos WHERE Ano = :ano AND IdConta = :conta"),
                  {{QStringLiteral("ano"), ano}, {QStringLiteral("conta"), idConta}});
}

// The code is stored trimmed. An empty description or comment is stored as NULL rather than as an
// empty value.
QVariantMap valoresPerfil(const Perfil &p)
{
    return {{QStringLiteral("id"), p.IdGrupo.trimmed()},
            {QStringLiteral("descricao"), p.Descricao.isEmpty() ? QVariant() : QVariant(p.Descricao)},
            {QStringLiteral("comentario"), p.Comentario.isEmpty() ? QVariant() : QVariant(p.Comentario)}};
}

bool contaValida(const ContaPlano &c, QString *erro)
{
    if (c.Ano <= 0) {
        definir(erro, QStringLiteral("Escolha o ano do plano de contas."));
        return false;
    }
    if (c.IdConta.trimmed().isEmpty()) {
        definir(erro, QStringLiteral("Informe o código da conta."));
        return false;
    }
    // Multiplicador is the account's level, accepted only from 0 to 5 inclusive.
    if (c.Multiplicador < 0 || c.Multiplicador > 5) {
        definir(erro, QStringLiteral("O nível da conta vai de 0 a 5."));
        return false;
    }
    return textoCabe(c.IdConta, 12, QStringLiteral("O código da conta tem no máximo %1 caracteres."), erro)
           && textoCabe(c.NomeConta, 60, QStringLiteral("A descrição da conta tem no máximo %1 caracteres."), erro)
           && textoCabe(c.IdContaIgual, 30, QStringLiteral("O campo \"id Conta igual\" tem no máximo %1 caracteres."), erro)
           && textoCabe(c.Sequencia, 20, QStringLiteral("A seqüência tem no máximo %1 caracteres."), erro);
}

// Whitespace-only text becomes NULL; anything else is stored trimmed, unlike the profile's
// description.
QVariant textoOuNulo(const QString &s)
{
    return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed());
}

QVariantMap valoresConta(const ContaPlano &c)
{
    return {{QStringLiteral("ano"), c.Ano},
            {QStringLiteral("conta"), c.IdConta.trimmed()},
            {QStringLiteral("nome"), textoOuNulo(c.NomeConta)},
            {QStringLiteral("mult"), c.Multiplicador},
            {QStringLiteral("igual"), textoOuNulo(c.IdContaIgual)},
            {QStringLiteral("seq"), textoOuNulo(c.Sequencia)}};
}

} // namespace

QList<Perfil> ListarPerfis(QSqlDatabase db, QString *erro)
{
    QList<Perfil> lista;
    // Rows come back ordered by the collation named PTBR and fill the three Perfil fields in
    // order. The comment is read as raw bytes.
    for (const QSqlRecord &r : LerLinhas(db, QStringLiteral("SELECT IdGrupo, Descricao, Comentario FROM Grupos "
                                                            "ORDER BY IdGrupo COLLATE PTBR"), {}, erro))
        lista.append({r.value(0).toString(), r.value(1).toString(), r.value(2).toByteArray()});
    return lista;
}

QList<int> AnosDoPlano(QSqlDatabase db)
{
    QList<int> anos;
    for (const QSqlRecord &r : LerLinhas(db, QStringLiteral("SELECT DISTINCT Ano FROM PlanoDemonstrativos "
                                                            "WHERE Ano IS NOT NULL ORDER BY Ano")))
        anos.append(r.value(0).toInt());
    return anos;
}

// The EXISTS column yields 0 or 1 and becomes NoPerfil. A profile item stored with a NULL year
// marks the account in every plan year.
QList<ContaPlano> ContasDoPlano(QSqlDatabase db, int ano, const QString &idGrupo, QString *erro)
{
    QList<ContaPlano> lista;
    const auto linhas = LerLinhas(db, QStringLiteral(
        "SELECT p.Ano, p.IdConta, p.NomeConta, p.Multiplicador, p.IdContaIgual, p.Sequencia, "
        "EXISTS (SELECT 1 FROM GruposItens g WHERE g.IdGrupo = :grupo AND g.IdConta = p.IdConta "
        "AND (g.Ano = p.Ano OR g.Ano IS NULL)) "
        "FROM PlanoDemonstrativos p WHERE p.Ano = :ano ORDER BY p.Sequencia, p.IdConta"),
        {{QStringLiteral("grupo"), idGrupo}, {QStringLiteral("ano"), ano}}, erro);
    for (const QSqlRecord &r : linhas)
        lista.append({r.value(0).toInt(), r.value(1).toString(), r.value(2).toString(), r.value(3).toInt(),
                      r.value(4).toString(), r.value(5).toString(), r.value(6).toInt() != 0});
    return lista;
}

// The LEFT JOIN keeps items whose account is missing from that plan year, which leaves their name
// and sequence empty. The year is bound under two names, one for each place it appears in the
// query.
QList<ItemPerfil> ContasDoPerfil(QSqlDatabase db, const QString &idGrupo, int ano, QString *erro)
{
    QList<ItemPerfil> lista;
    const auto linhas = LerLinhas(db, QStringLiteral(
        "SELECT g.IdItem, g.IdConta, p.NomeConta, p.Sequencia FROM GruposItens g "
        "LEFT JOIN PlanoDemonstrativos p ON p.IdConta = g.IdConta AND p.Ano = :ano1 "
        "WHERE g.IdGrupo = :grupo AND (g.Ano = :ano2 OR g.Ano IS NULL) "
        "ORDER BY p.Sequencia, g.IdConta"),
        {{QStringLiteral("grupo"), idGrupo}, {QStringLiteral("ano1"), ano}, {QStringLiteral("ano2"), ano}}, erro);
    for (const QSqlRecord &r : linhas)
        lista.append({r.value(0).toLongLong(), ano, r.value(1).toString(), r.value(2).toString(),
                      r.value(3).toString()});
    return lista;
}

// Counts the profile's items across all years. An empty result is read as 0.
int QuantidadeContasPerfil(QSqlDatabase db, const QString &idGrupo)
{
    const auto l = LerLinhas(db, QStringLiteral("SELECT COUNT(*) FROM GruposItens WHERE IdGrupo = :id"),
                             {{QStringLiteral("id"), idGrupo}});
    return l.isEmpty() ? 0 : l.first().value(0).toInt();
}

bool CriarPerfil(QSqlDatabase db, const Perfil &perfil, QString *erro)
{
    if (!perfilValido(perfil, erro))
        return false;
    // Duplicates are looked up by the trimmed code, which is also what valoresPerfil stores.
    if (perfilExiste(db, perfil.IdGrupo.trimmed())) {
        definir(erro, QStringLiteral("Já existe um perfil com o código %1.").arg(perfil.IdGrupo.trimmed()));
        return false;
    }
    return Executar(db, QStringLiteral("INSERT INTO Grupos (IdGrupo, Descricao, Comentario) "
                                       "VALUES (:id, :descricao, :comentario)"),
                    valoresPerfil(perfil), erro);
}

bool AlterarPerfil(QSqlDatabase db, const QString &idAntigo, const Perfil &perfil, QString *erro)
{
    if (!perfilValido(perfil, erro))
        return false;
    const QString novo = perfil.IdGrupo.trimmed();
    // idAntigo is used as given, untrimmed, both to find the row and to move its items.
    if (!perfilExiste(db, idAntigo)) {
        definir(erro, QStringLiteral("O perfil %1 não existe mais.").arg(idAntigo));
        return false;
    }
    if (novo != idAntigo && perfilExiste(db, novo)) {
        definir(erro, QStringLiteral("Já existe um perfil com o código %1.").arg(novo));
        return false;
    }
    // Grupos and GruposItens are renamed in one EmTransacao call. If the first UPDATE fails, &&
    // skips the second and the failure reaches EmTransacao.
    return EmTransacao(db, [&](QString *e) {
        QVariantMap v = valoresPerfil(perfil);
        v.insert(QStringLiteral("antigo"), idAntigo);
        return Executar(db, QStringLiteral("UPDATE Grupos SET IdGrupo = :id, Descricao = :descricao, "
                                           "Comentario = :comentario WHERE IdGrupo = :antigo"), v, e)
               && Executar(db, QStringLiteral("UPDATE GruposItens SET IdGrupo = :id WHERE IdGrupo = :antigo"),
                           {{QStringLiteral("id"), novo}, {QStringLiteral("antigo"), idAntigo}}, e);
    }, erro);
}

bool ExcluirPerfil(QSqlDatabase db, const QString &idGrupo, QString *erro)
{
    // For example, three items give "Retire as Contas deste perfil (3) antes de exclui-lo." and
    // nothing is deleted.
    const int n = QuantidadeContasPerfil(db, idGrupo);
    if (n > 0) {
        definir(erro, QStringLiteral("Retire as Contas deste perfil (") + QString::number(n)
                          + QStringLiteral(") antes de exclui-lo."));
        return false;
    }
    return Executar(db, QStringLiteral("DELETE FROM Grupos WHERE IdGrupo = :id"), {{QStringLiteral("id"), idGrupo}},
                    erro);
}

bool AdicionarContaPerfil(QSqlDatabase db, const QString &idGrupo, int ano, const QString &idConta,
                          bool *adicionada, QString *erro)
{
    // Set to false first, so every early return, including the "already held" case, leaves it
    // false.
    if (adicionada)
        *adicionada = false;
    if (!perfilExiste(db, idGrupo)) {
        definir(erro, QStringLiteral("Grave o perfil antes de lhe dar contas."));
        return false;
    }
    if (!contaExiste(db, ano, idConta)) {
        definir(erro, QStringLiteral("A conta %1 não existe no plano de %2.").arg(idConta).arg(ano));
        return false;
    }
    const QVariantMap p = {{QStringLiteral("grupo"), idGrupo}, {QStringLiteral("ano"), ano},
                           {QStringLiteral("conta"), idConta}};
    // An item stored for this year, or one with a NULL year, already covers the account. That case
    // returns true with nothing inserted.
    if (existe(db, QStringLiteral("SELECT 1 FROM GruposItens WHERE IdGrupo = :grupo AND IdConta = :conta "
                                  "AND (Ano = :ano OR Ano IS NULL)"), p))
        return true;
    if (!Executar(db, QStringLiteral("INSERT INTO GruposItens (IdGrupo, Ano, IdConta) VALUES (:grupo, :ano, :conta)"),
                  p, erro))
        return false;
    if (adicionada)
        *adicionada = true;
    return true;
}

// Deletes by the item's own key; no existence check is made first.
bool RemoverContaPerfil(QSqlDatabase db, qint64 idItem, QString *erro)
{
    return Executar(db, QStringLiteral("DELETE FROM GruposItens WHERE IdItem = :id"), {{QStringLiteral("id"), idItem}},
                    erro);
}

bool InserirContaPlano(QSqlDatabase db, const ContaPlano &conta, QString *erro)
{
    if (!contaValida(conta, erro))
        return false;
    // The key is the pair (year, trimmed code). The same code in another plan year is a different
    // account and is not a conflict.
    if (contaExiste(db, conta.Ano, conta.IdConta.trimmed())) {
        definir(erro, QStringLiteral("A conta %1 já existe no plano de %2.").arg(conta.IdConta.trimmed()).arg(conta.Ano));
        return false;
    }
    return Executar(db, QStringLiteral("INSERT INTO PlanoDemonstrativos (IdConta, Ano, NomeConta, Multiplicador, "
                                       "IdContaIgual, Sequencia) VALUES (:conta, :ano, :nome, :mult, :igual, :seq)"),
                    valoresConta(conta), erro);
}

bool AlterarContaPlano(QSqlDatabase db, int ano, const QString &idContaAntigo, const ContaPlano &conta,
                       QString *erro)
{
    if (!contaValida(conta, erro))
        return false;
    // The year in the edited row must equal the key year, because the item move below matches
    // items by that year.
    if (conta.Ano != ano) {
        definir(erro, QStringLiteral("Uma conta não muda de ano do plano; inclua-a no outro ano."));
        return false;
    }
    if (!contaExiste(db, ano, idContaAntigo)) {
        definir(erro, QStringLiteral("A conta %1 não existe no plano de %2.").arg(idContaAntigo).arg(ano));
        return false;
    }
    const QString novo = conta.IdConta.trimmed();
    if (novo != idContaAntigo && contaExiste(db, ano, novo)) {
        definir(erro, QStringLiteral("A conta %1 já existe no plano de %2.").arg(novo).arg(ano));
        return false;
    }
    return EmTransacao(db, [&](QString *e) {
        QVariantMap v = valoresConta(conta);
        v.insert(QStringLiteral("antiga"), idContaAntigo);
        // Both the plan row and the items of that year take the new code together. Items stored
        // with a NULL year do not match Ano = :ano and keep the old code.
        return Executar(db, QStringLiteral("UPDATE PlanoDemonstrativos SET IdConta = :conta, NomeConta = :nome, "
                                           "Multiplicador = :mult, IdContaIgual = :igual, Sequencia = :seq "
                                           "WHERE Ano = :ano AND IdConta = :antiga"), v, e)
               && Executar(db, QStringLiteral("UPDATE GruposItens SET IdConta = :conta "
                                              "WHERE Ano = :ano AND IdConta = :antiga"),
                           {{QStringLiteral("conta"), novo}, {QStringLiteral("ano"), ano},
                            {QStringLiteral("antiga"), idContaAntigo}}, e);
    }, erro);
}

bool ExcluirContaPlano(QSqlDatabase db, int ano, const QString &idConta, QString *erro)
{
    const QVariantMap p = {{QStringLiteral("ano"), ano}, {QStringLiteral("conta"), idConta}};
    // Items go before the plan row, both inside one EmTransacao call. No existence check is made,
    // so an absent account simply deletes nothing.
    return EmTransacao(db, [&](QString *e) {
        return Executar(db, QStringLiteral("DELETE FROM GruposItens WHERE Ano = :ano AND IdConta = :conta"), p, e)
               && Executar(db, QStringLiteral("DELETE FROM PlanoDemonstrativos WHERE Ano = :ano AND IdConta = :conta"),
                           p, e);
    }, erro);
}
