/*
 * Reads RAIS establishments and bonds into maps keyed by column and derives, for each bond,
 * summary values that sort alongside the stored columns. ResumoRais computes total, average and
 * contractual pay, working in cents, and sorts the rows by total. OrdenarResumoRais sorts by any
 * column, choosing numeric, date or pt-BR text comparison through ColunaNumericaResumoRais and the
 * schema. linhasDaTabela renames each result column to the schema's spelling and converts its
 * value with ValorLido. Lookups in the maps try the exact name first, then a case-insensitive
 * match.
 */
#include "rais/resumo_rais.h"

#include "store/banco.h"
#include "store/dados.h"
#include "store/schema.h"
#include "text/texto.h"

#include <QDate>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

namespace {

// The month columns summed for the total and the average.
const char *const kMeses[] = {"SalJaneiro", "SalFevereiro", "SalMarco", "SalAbril", "SalMaio", "SalJunho",
                              "SalJulho", "SalAgosto", "SalSetembro", "SalOutubro", "SalNovembro", "SalDezembro"};

// Case-insensitive lookup in a bond's columns.
QVariant campo(const QVariantMap &m, const QString &coluna)
{
    // The exact key is tried first. The linear scan only runs when the spelling differs.
    auto it = m.constFind(coluna);
    if (it != m.cend())
        return it.value();
    for (auto i = m.cbegin(); i != m.cend(); ++i)
        if (i.key().compare(coluna, Qt::CaseInsensitive) == 0)
            return i.value();
    return {};
}

qint64 centavos(const QVariantMap &m, const char *coluna)
{
    return Centavos(campo(m, QString::fromLatin1(coluna)).toDouble());
}

} // namespace

QVariant LinhaResumoRais::valor(const QString &coluna) const
{
    // The derived names are checked before the bond's columns, so they take precedence over a
    // stored column of the same name.
    if (coluna.compare(u"SalarioTotal", Qt::CaseInsensitive) == 0)
        return SalarioTotal;
    if (coluna.compare(u"SalarioMedio", Qt::CaseInsensitive) == 0)
        return SalarioMedio;
    if (coluna.compare(u"SalarioContratual", Qt::CaseInsensitive) == 0)
        return SalarioContratual;
    return campo(vinculo, coluna);
}

QList<LinhaResumoRais> ResumoRais(const QList<QVariantMap> &vinculos)
{
    QList<LinhaResumoRais> linhas;
    linhas.reserve(vinculos.size());
    for (const QVariantMap &v : vinculos) {
        LinhaResumoRais l;
        l.vinculo = v;
        // total keeps negative months, while the average uses only positive months and their
        // count.
        qint64 total = 0, positivos = 0;
        int meses = 0;
        for (const char *mes : kMeses) {
            const qint64 c = centavos(v, mes);
            total += c;
            if (c > 0) {
                positivos += c;
                ++meses;
            }
        }
        // The final instalment and the advance add to the total only, not to the average.
        total += centavos(v, "SalParcelaFinal") + centavos(v, "SalAdiantamento");
        l.SalarioTotal = double(total) / 100.0;
        if (meses > 0)
            l.SalarioMedio = double(Centavos(double(positivos) / meses / 100.0)) / 100.0;
        const double contratual = campo(v, QStringLiteral("SalContratual")).toDouble();
        const double horas = campo(v, QStringLiteral("Horas")).toDouble();
        // Scales the contractual pay to a 40-hour base when hours are given, so 2000 at 20 hours
        // gives 4000. Zero, negative or missing hours keep the value as stored.
        l.SalarioContratual = ArredondarCentavos(horas > 0 ? contratual / horas * 40.0 : contratual);
        linhas.append(std::move(l));
    }
    OrdenarResumoRais(linhas, QStringLiteral("SalarioTotal"));
    return linhas;
}

bool ColunaNumericaResumoRais(const QString &coluna)
{
    for (const char *c : {"SalarioTotal", "SalarioMedio", "SalarioContratual"})
        if (coluna.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    const Coluna *c = Esquema::Obter(u"DadosRAIS2").coluna(coluna);
    // A column unknown to the schema returns false and is compared as text.
    return c && (c->tipo == TipoColuna::Real || c->tipo == TipoColuna::Inteiro || c->tipo == TipoColuna::Pequeno
                 || c->tipo == TipoColuna::AutoInc);
}

void OrdenarResumoRais(QList<LinhaResumoRais> &linhas, const QString &coluna)
{
    const bool numerica = ColunaNumericaResumoRais(coluna);
    // Null values are the smallest: last when descending, first when ascending.
    auto menor = [&](const QVariant &a, const QVariant &b) {
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull();
        if (numerica)
            return a.toDouble() < b.toDouble();
        // Values are compared as dates only when both are dates. Mixed types fall through to text.
        if (a.metaType().id() == QMetaType::QDate && b.metaType().id() == QMetaType::QDate)
            return a.toDate() < b.toDate();
        return CompararPtBr(a.toString(), b.toString()) < 0;
    };
    std::stable_sort(linhas.begin(), linhas.end(), [&](const LinhaResumoRais &x, const LinhaResumoRais &y) {
        const QVariant a = x.valor(coluna), b = y.valor(coluna);
        // Numeric columns sort descending by swapping the arguments, and the others sort
        // ascending. stable_sort keeps ties in their incoming order.
        return numerica ? menor(b, a) : menor(a, b);
    });
}

namespace {

// Rows of a query over one table, named and typed by the table's columns.
QList<QVariantMap> linhasDaTabela(QSqlDatabase db, const QString &tabela, const QString &sql, const QVariantMap &p,
                                  QString *erro)
{
    QList<QVariantMap> r;
    const Tabela &t = Esquema::Obter(tabela);
    const auto linhas = LerLinhas(db, sql, p, erro);
    r.reserve(linhas.size());
    for (const QSqlRecord &rec : linhas) {
        QVariantMap m;
        for (int i = 0; i < rec.count(); ++i) {
            // A result column the schema does not know keeps its result name and raw value.
            const Coluna *c = t.coluna(rec.fieldName(i));
            m.insert(c ? c->nome : rec.fieldName(i), c ? ValorLido(*c, rec.value(i)) : rec.value(i));
        }
        r.append(std::move(m));
    }
    return r;
}

} // namespace

QList<QVariantMap> EstabelecimentosRais(QSqlDatabase db, int idPrestacao, QString *erro)
{
    // Vinculos counts each establishment's bonds in the same query. Rows come in IdRais order.
    return linhasDaTabela(db, QStringLiteral("DadosRAIS1"),
                          QStringLiteral("SELECT r.*, (SELECT COUNT(*) FROM DadosRAIS2 f WHERE f.IdRAIS = r.IdRais) AS "
                                         "Vinculos FROM DadosRAIS1 r WHERE r.IdPrestacao = :Id ORDER BY r.IdRais"),
                          {{QStringLiteral("Id"), idPrestacao}}, erro);
}

QList<QVariantMap> VinculosRais(QSqlDatabase db, qint64 idRais, QString *erro)
{
    // Cargo comes from a LEFT JOIN and is null without a match. Rows use the same
    // name-then-IdFuncionario order as ExcluirVinculosRepetidosRais.
    return linhasDaTabela(db, QStringLiteral("DadosRAIS2"),
                          QStringLiteral("SELECT DadosRAIS2.*, CBO.Nome AS Cargo FROM DadosRAIS2 "
                                         "LEFT JOIN CBO ON (CBO.CBO = DadosRAIS2.CBO) WHERE IdRAIS = :IdRAIS "
                                         "ORDER BY NomeEmpregado COLLATE %1, IdFuncionario")
                              .arg(QLatin1String(kColacao)),
                          {{QStringLiteral("IdRAIS"), idRais}}, erro);
}
