/*
 * Keeps the Entregas table of delivery records for reports. RegistrarEntrega inserts a delivery
 * unconfirmed. ConfirmarEntrega then marks it confirmed and copies its code and amending answer
 * into the report's Prestacoes row, and DescartarEntrega removes it only while it is still
 * unconfirmed. EntregasDaPrestacao settles unconfirmed records left behind by whether their
 * archive file exists. It also adds an entry for a code stored in Prestacoes that no record
 * carries. ResolverEntregasPendentes and EntregaPorCodigo go through it, so they settle pending
 * records too.
 */
#include "store/entregas.h"

#include "store/banco.h"
#include "store/dados.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// DataHora is stored as text and parsed as ISO, so a text that does not parse gives an invalid
// QDateTime. Carta is stored as text and turned back into UTF-8 bytes.
EntregaRegistrada deLinha(const QSqlRecord &r)
{
    EntregaRegistrada e;
    e.IdEntrega = r.value(QStringLiteral("IdEntrega")).toLongLong();
    e.IdPrestacao = r.value(QStringLiteral("IdPrestacao")).toInt();
    e.Codigo = r.value(QStringLiteral("Codigo")).toString();
    e.DataHora = QDateTime::fromString(r.value(QStringLiteral("DataHora")).toString(), Qt::ISODate);
    e.Arquivo = r.value(QStringLiteral("Arquivo")).toString();
    e.Retificadora = r.value(QStringLiteral("Retificadora")).toInt();
    e.Confirmada = r.value(QStringLiteral("Confirmada")).toInt() == 1;
    e.Carta = r.value(QStringLiteral("Carta")).toString().toUtf8();
    return e;
}

} // namespace

// The date is written as yyyy-MM-ddTHH:mm:ss so deLinha can read it back as ISO and the text ORDER
// BY in EntregasDaPrestacao sorts chronologically. An empty letter is stored as NULL. On success
// `e` receives the new row's id.
bool RegistrarEntrega(QSqlDatabase db, EntregaRegistrada &e, QString *erro)
{
    QSqlQuery q(db);
    if (!Executar(q,
                  QStringLiteral("INSERT INTO Entregas (IdPrestacao, Codigo, DataHora, Arquivo, Retificadora, "
                                 "Confirmada, Carta) VALUES (:id, :codigo, :data, :arquivo, :ret, 0, :carta)"),
                  {{QStringLiteral("id"), e.IdPrestacao},
                   {QStringLiteral("codigo"), e.Codigo},
                   {QStringLiteral("data"), e.DataHora.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
                   {QStringLiteral("arquivo"), e.Arquivo},
                   {QStringLiteral("ret"), e.Retificadora},
                   {QStringLiteral("carta"), e.Carta.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(e.Carta))}},
                  erro))
        return false;
    e.IdEntrega = q.lastInsertId().toLongLong();
    e.Confirmada = false;
    return true;
}

// Both updates share one transaction: the record is confirmed only together with the report's
// ASSINATURA and RETIFICADORA, and a failure in either keeps both unchanged.
bool ConfirmarEntrega(QSqlDatabase db, const EntregaRegistrada &e, QString *erro)
{
    return EmTransacao(db, [&](QString *falha) {
        return Executar(db, QStringLiteral("UPDATE Entregas SET Confirmada = 1 WHERE IdEntrega = :e"),
                        {{QStringLiteral("e"), e.IdEntrega}}, falha)
               && Executar(db,
                           QStringLiteral("UPDATE Prestacoes SET ASSINATURA = :c, RETIFICADORA = :r "
                                          "WHERE IdPrestacao = :id"),
                           {{QStringLiteral("c"), e.Codigo},
                            {QStringLiteral("r"), e.Retificadora},
                            {QStringLiteral("id"), e.IdPrestacao}},
                           falha);
    }, erro);
}

// The Confirmada = 0 condition means a confirmed delivery is never removed here.
bool DescartarEntrega(QSqlDatabase db, qint64 idEntrega, QString *erro)
{
    return Executar(db, QStringLiteral("DELETE FROM Entregas WHERE IdEntrega = :e AND Confirmada = 0"),
                    {{QStringLiteral("e"), idEntrega}}, erro);
}

// Newest first by the stored date text, with the higher id first among equal dates.
QList<EntregaRegistrada> EntregasDaPrestacao(QSqlDatabase db, int idPrestacao, QString *erro)
{
    QList<EntregaRegistrada> lista;
    const QVariantMap id{{QStringLiteral("id"), idPrestacao}};
    const auto linhas = LerLinhas(db, QStringLiteral("SELECT * FROM Entregas WHERE IdPrestacao = :id "
                                                     "ORDER BY DataHora DESC, IdEntrega DESC"),
                                  id, erro);
    for (const QSqlRecord &r : linhas) {
        EntregaRegistrada e = deLinha(r);
        if (!e.Confirmada) {
            // Left by a delivery that stopped: its archive either got
            // its name (the rename was the last step before this) or not.
            if (!QFileInfo::exists(e.Arquivo)) {
                // The record is left out of the list even if the delete fails.
                DescartarEntrega(db, e.IdEntrega);
                continue;
            }
            ConfirmarEntrega(db, e, nullptr);   // a read-only database keeps it unconfirmed
            e.Confirmada = true;
        }
        lista.append(e);
    }
    // If the report's trimmed ASSINATURA matches no listed code, an entry marked Anterior is
    // appended with that code and the report's RETIFICADORA, but with no date or file.
    const auto assinatura = LerLinhas(db, QStringLiteral("SELECT ASSINATURA, RETIFICADORA FROM Prestacoes "
                                                         "WHERE IdPrestacao = :id"),
                                      id);
    const QString codigo = assinatura.isEmpty() ? QString() : assinatura.first().value(0).toString().trimmed();
    if (!codigo.isEmpty() && std::none_of(lista.cbegin(), lista.cend(),
                                          [&](const EntregaRegistrada &e) { return e.Codigo == codigo; })) {
        EntregaRegistrada e;
        e.IdPrestacao = idPrestacao;
        e.Codigo = codigo;
        e.Retificadora = assinatura.first().value(1).toInt();
        e.Confirmada = true;
        e.Anterior = true;
        lista.append(e);
    }
    return lista;
}

void ResolverEntregasPendentes(QSqlDatabase db)
{
    // The lists are discarded; each call is made only for the settling EntregasDaPrestacao does on
    // unconfirmed records.
    for (const QSqlRecord &r : LerLinhas(db, QStringLiteral("SELECT DISTINCT IdPrestacao FROM Entregas "
                                                            "WHERE Confirmada = 0")))
        EntregasDaPrestacao(db, r.value(0).toInt());
}

// Because it goes through EntregasDaPrestacao, it also settles pending records and can return the
// Anterior entry built from Prestacoes.
std::optional<EntregaRegistrada> EntregaPorCodigo(QSqlDatabase db, int idPrestacao, const QString &codigo)
{
    for (const EntregaRegistrada &e : EntregasDaPrestacao(db, idPrestacao))
        if (e.Codigo == codigo)
            return e;
    return std::nullopt;
}

// Removes confirmed and unconfirmed records alike; the report's ASSINATURA column is not touched.
bool ExcluirEntregas(QSqlDatabase db, int idPrestacao, QString *erro)
{
    return Executar(db, QStringLiteral("DELETE FROM Entregas WHERE IdPrestacao = :id"),
                    {{QStringLiteral("id"), idPrestacao}}, erro);
}

// Only the archive's file name is shown, without its folder, for example "dd/MM/yyyy HH:mm -
// código C - name.zip (retificadora)" when Retificadora is 1.
QString DescricaoEntrega(const EntregaRegistrada &e)
{
    if (e.Anterior)
        return QStringLiteral("código %1 - gravado por uma versão anterior do programa (dados atuais)").arg(e.Codigo);
    return QStringLiteral("%1 - código %2 - %3%4")
        .arg(e.DataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm")), e.Codigo, QFileInfo(e.Arquivo).fileName(),
             e.Retificadora == 1 ? QStringLiteral(" (retificadora)") : QString());
}
