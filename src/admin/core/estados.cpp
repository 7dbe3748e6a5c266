/*
 * Reads and writes the UF table's rows as TextosEstado, checks emblem files, switches the
 * configured state and formats the date that closes the letters. Saving checks each text field
 * against its catalogue column width and Windows-1252 before any value goes to AtualizarLinha, so
 * a refused field leaves the row untouched. The binary fields are not checked.
 */
#include "admin/core/estados.h"

#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "text/texto.h"

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QSqlRecord>

namespace {

// Sets the message only when the caller passed somewhere to put it.
void definir(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

} // namespace

QList<TextosEstado> ListarEstados(QSqlDatabase db, QString *erro)
{
    QList<TextosEstado> lista;
    // The braced list fills TextosEstado in declaration order, so the column order here must
    // follow the struct's members.
    for (const QSqlRecord &r : LerLinhas(db, QStringLiteral("SELECT * FROM UF ORDER BY UF COLLATE PTBR"), {}, erro)) {
        auto t = [&](const char *c) { return r.value(QLatin1String(c)).toString(); };
        auto b = [&](const char *c) { return r.value(QLatin1String(c)).toByteArray(); };
        lista.append({t("IDUF"), t("UF"), t("SIGLA"), b("BRASAO"), t("NOMEMP"), t("NOMEPGJ"), t("NOMEPF"),
                      t("NOMECAO"), t("SEDE"), b("APRESENTACAO"), b("MANUAL_ESTADO"), b("ANO_BASE")});
    }
    return lista;
}

bool GravarTextosEstado(QSqlDatabase db, const TextosEstado &e, QString *erro)
{
    const Tabela &t = Esquema::Obter(u"UF");
    const QList<std::pair<const char *, QString>> textos = {
        {"UF", e.UF}, {"NOMEMP", e.NomeMP}, {"NOMEPGJ", e.NomePGJ}, {"NOMEPF", e.NomePF},
        {"NOMECAO", e.NomeCAO}, {"SEDE", e.Sede}};
    QVariantMap valores;
    for (const auto &[nome, texto] : textos) {
        const Coluna *c = t.coluna(QString::fromLatin1(nome));
        // Width is counted in QString characters; with largura 40, a 41-character SEDE is refused
        // with a message naming the column.
        if (texto.size() > c->largura) {
            definir(erro, QStringLiteral("O texto de %1 tem %2 caracteres; o máximo é %3.")
                              .arg(QLatin1String(nome)).arg(texto.size()).arg(c->largura));
            return false;
        }
        // The first character outside Windows-1252 stops the save.
        for (QChar ch : texto)
            if (!RepresentavelWin1252(ch)) {
                definir(erro, QStringLiteral("O caractere \"%1\" de %2 não pode ser gravado.").arg(ch).arg(c->nome));
                return false;
            }
        valores.insert(c->nome, texto);
    }
    valores.insert(QStringLiteral("BRASAO"), e.Brasao);
    valores.insert(QStringLiteral("APRESENTACAO"), e.Apresentacao);
    valores.insert(QStringLiteral("MANUAL_ESTADO"), e.ManualEstado);
    valores.insert(QStringLiteral("ANO_BASE"), e.AnoBase);
    // The row is located by IdUF.
    return AtualizarLinha(db, t, e.IdUF, valores, erro);
}

bool LerBrasao(const QString &arquivo, QByteArray &bytes, QString *erro)
{
    QFile f(arquivo);
    QByteArray dados;
    if (f.open(QIODevice::ReadOnly))
        dados = f.readAll();
    // An unreadable, empty or undecodable file is refused, and `bytes` keeps its previous
    // contents.
    if (dados.isEmpty() || QImage::fromData(dados).isNull()) {
        definir(erro, QStringLiteral("Não coseguiu carregar ") + arquivo);
        return false;
    }
    bytes = dados;
    return true;
}

bool AplicarEstadoConfigurado(const QString &sigla, QString *erro)
{
    const bool gravou = GravarEstado(sigla, erro);
    // The data module is reloaded even when the write failed, from whatever SiglaEstado now holds.
    Dados().CarregarEstado(Programa().SiglaEstado);
    return gravou;
}

QString DataDasCartas(const QDate &data)
{
    const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral(", %1 de %2 de %3.").arg(data.day()).arg(pt.monthName(data.month())).arg(data.year());
}
