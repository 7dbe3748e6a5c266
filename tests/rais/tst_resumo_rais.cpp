// The pay summary of an establishment's bonds.

#include "rais/resumo_rais.h"

#include <QTest>

namespace {

// Builds one bond with the keys ResumoRais reads; the listed amounts fill SalJaneiro onward in
// order, and months past them are absent from the map.
QVariantMap vinculo(const QString &nome, double contratual, double horas, std::initializer_list<double> meses,
                    double parcela = 0, double adiantamento = 0)
{
    static const char *const kMeses[] = {"SalJaneiro", "SalFevereiro", "SalMarco", "SalAbril", "SalMaio",
                                         "SalJunho", "SalJulho", "SalAgosto", "SalSetembro", "SalOutubro",
                                         "SalNovembro", "SalDezembro"};
    QVariantMap m{{"NomeEmpregado", nome}, {"SalContratual", contratual}, {"Horas", horas},
                  {"SalParcelaFinal", parcela}, {"SalAdiantamento", adiantamento}};
    int i = 0;
    // i walks kMeses in step with the amounts, so the first amount is January.
    for (double v : meses)
        m.insert(QString::fromLatin1(kMeses[i++]), v);
    return m;
}

} // namespace

class TstResumoRais : public QObject
{
    Q_OBJECT
private slots:
    void calculos_data();
    void calculos();
    void ordem();
};

void TstResumoRais::calculos_data()
{
    QTest::addColumn<QVariantMap>("vinculo");
    QTest::addColumn<double>("total");
    QTest::addColumn<QVariant>("medio");
    QTest::addColumn<double>("contratual40");
    // SalarioContratual is scaled to 40 hours: 300 at 20 hours gives 300 × 40 / 20 = 600, and 2200
    // at 44 hours gives 2000; with 0 hours the contractual pay is kept as it is.
    QTest::newRow("20 horas") << vinculo("A", 300, 20, {300, 300}) << 600.0 << QVariant(300.0) << 600.0;
    QTest::newRow("sem horas") << vinculo("B", 1234.56, 0, {100}) << 100.0 << QVariant(100.0) << 1234.56;
    // With no month paid the mean is a null QVariant, not zero.
    QTest::newRow("nenhum mês pago") << vinculo("C", 1000, 40, {0, 0, 0}, 0, 0) << 0.0 << QVariant() << 1000.0;
    QTest::newRow("13º conta no total, não na média")
        << vinculo("D", 1500, 40, {1500, 0, 1500}, 750, 750) << 4500.0 << QVariant(1500.0) << 1500.0;
    // Sums in cents: 0.1 + 0.2 is 0.30, and the mean of 3 months is rounded to cents, halves to even.
    QTest::newRow("centavos") << vinculo("E", 0, 0, {0.10, 0.20, 0.05}) << 0.35 << QVariant(0.12) << 0.0;
    QTest::newRow("44 horas") << vinculo("F", 2200, 44, {2200}) << 2200.0 << QVariant(2200.0) << 2000.0;
}

void TstResumoRais::calculos()
{
    QFETCH(QVariantMap, vinculo);
    QFETCH(double, total);
    QFETCH(QVariant, medio);
    QFETCH(double, contratual40);
    const auto r = ResumoRais({vinculo});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].SalarioTotal, total);
    // Nullness is compared first because a null QVariant converts to 0.0.
    QCOMPARE(r[0].SalarioMedio.isNull(), medio.isNull());
    if (!medio.isNull())
        QCOMPARE(r[0].SalarioMedio.toDouble(), medio.toDouble());
    QCOMPARE(r[0].SalarioContratual, contratual40);
    QCOMPARE(r[0].valor("NomeEmpregado"), vinculo.value("NomeEmpregado"));
    // valor finds columns regardless of case: "salariototal" reaches SalarioTotal.
    QCOMPARE(r[0].valor("salariototal").toDouble(), total);
}

void TstResumoRais::ordem()
{
    auto nomes = [](const QList<LinhaResumoRais> &l) {
        QStringList n;
        for (const auto &x : l)
            n << x.valor("NomeEmpregado").toString();
        return n;
    };
    // Yearly totals are bruna 3000, Carla 1500, Álvaro 900 and ANA 0.
    QList<LinhaResumoRais> r = ResumoRais({vinculo("Álvaro", 900, 40, {900}), vinculo("bruna", 3000, 20, {3000}),
                                           vinculo("ANA", 1500, 40, {0}), vinculo("Carla", 1500, 40, {1500})});
    // Highest yearly total first.
    QCOMPARE(nomes(r), QStringList({"bruna", "Carla", "Álvaro", "ANA"}));
    // Text ascending, accents and case aside.
    OrdenarResumoRais(r, "NomeEmpregado");
    QCOMPARE(nomes(r), QStringList({"Álvaro", "ANA", "bruna", "Carla"}));
    // Numbers descending; an empty mean last; ties keep their order.
    OrdenarResumoRais(r, "SalarioMedio");
    QCOMPARE(nomes(r), QStringList({"bruna", "Carla", "Álvaro", "ANA"}));
    // Scaled to 40 hours, bruna has 6000, Carla and ANA 1500 each, and Álvaro 900; Carla stays
    // before ANA as in the previous order.
    OrdenarResumoRais(r, "SalarioContratual");
    QCOMPARE(nomes(r), QStringList({"bruna", "Carla", "ANA", "Álvaro"}));
    // Tells which columns sort as numbers, descending, rather than as text.
    QVERIFY(ColunaNumericaResumoRais("SalJaneiro"));
    QVERIFY(!ColunaNumericaResumoRais("CBO"));
}

QTEST_GUILESS_MAIN(TstResumoRais)
#include "tst_resumo_rais.moc"
