// Monetary correction through the price indices and the currencies in force.

#include "apoio/banco_teste.h"
#include "store/correcao.h"

using namespace Qt::StringLiterals;

class TstCorrecao : public QObject
{
    Q_OBJECT

    // A small series across the cut of three zeros of August 1993 and the
    // real of July 1994, each value in the currency of its date; September
    // 1993 to June 1994 are missing on purpose.
    static bool serieTeste(BancoTeste &b)
    {
        return b.exec(QStringLiteral("INSERT INTO Tabela (IdTipoIndice, NOME, Tabela, DATAINI, DATAFIN) "
                                     "VALUES (90, 'ÍNDICE DE TESTE', 90, '1993-07-01', '2030-12-31')"))
               && b.exec(QStringLiteral("INSERT INTO Correcao (IdIndice, DATA, VALOR, TABELA) VALUES "
                                        "(900001, '1993-07-01', 500000, 90), (900002, '1993-08-01', 600, 90), "
                                        "(900003, '1994-07-01', 0.5, 90)"));
    }

private Q_SLOTS:
    void corrigir_data()
    {
        QTest::addColumn<QDate>("referencia");
        QTest::addColumn<QDate>("ate");
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("esperado");   // by hand: valor / index of the month * final index
        QTest::addColumn<QString>("erro");      // part of the message; empty: computed
        // Cr$ 1.000.000 of July 1993: / 500000 * 0,5 = R$ 1,00 (across the cruzeiro real).
        QTest::newRow("cruzeiro-para-real") << QDate(1993, 7, 15) << QDate(1994, 7, 20) << 1000000.0 << 1.0 << QString();
        // CR$ 1.000.000 of August 1993: / 600 * 0,5 = R$ 833,33...
        QTest::newRow("cruzeiro-real-para-real")
            << QDate(1993, 8, 31) << QDate(2001, 1, 1) << 1000000.0 << 1000000.0 / 600 * 0.5 << QString();
        QTest::newRow("mesmo-mes") << QDate(1993, 7, 1) << QDate(1993, 7, 31) << 1234.56 << 1234.56 << QString();
        QTest::newRow("antes-da-serie") << QDate(1993, 6, 30) << QDate(1994, 7, 1) << 10.0 << 0.0 << u"06/1993"_s;
        QTest::newRow("mes-ausente") << QDate(1993, 10, 5) << QDate(1994, 7, 1) << 10.0 << 0.0 << u"10/1993"_s;
        QTest::newRow("final-antes-da-serie") << QDate(1993, 7, 5) << QDate(1993, 6, 1) << 10.0 << 0.0 << u"06/1993"_s;
    }
    void corrigir()
    {
        QFETCH(QDate, referencia);
        QFETCH(QDate, ate);
        QFETCH(double, valor);
        QFETCH(double, esperado);
        QFETCH(QString, erro);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QVERIFY(serieTeste(b));
        const ResultadoCorrecao r = CorrigirValor(b.db(), 90, valor, referencia, ate);
        if (!erro.isEmpty()) {
            QVERIFY(!r.ok);
            QVERIFY2(r.erro.contains(erro), qPrintable(r.erro));
            QVERIFY(r.erro.contains(u"ÍNDICE DE TESTE"));
            return;
        }
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(qRound64(r.valorCorrigido * 100), qRound64(esperado * 100));
        QCOMPARE(r.mesInicial, QDate(referencia.year(), referencia.month(), 1));
    }

    void moedaEmVigor_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("simbolo");
        QTest::addColumn<QString>("nome");
        QTest::newRow("antes-da-primeira") << QDate(1940, 1, 1) << u"Cr$"_s << u"Cruzeiro"_s;
        QTest::newRow("ultimo-dia-do-cruzeiro") << QDate(1967, 2, 12) << u"Cr$"_s << u"Cruzeiro"_s;
        QTest::newRow("cruzeiro-novo") << QDate(1967, 2, 13) << u"NCr$"_s << u"Cruzeiro Novo"_s;
        QTest::newRow("cruzado") << QDate(1987, 3, 2) << u"Cz$"_s << u"Cruzado"_s;
        QTest::newRow("cruzeiro-real") << QDate(1993, 8, 1) << u"CR$"_s << u"Cruzeiro Real"_s;
        QTest::newRow("real") << QDate(1994, 7, 1) << u"R$"_s << u"Real"_s;
        QTest::newRow("depois-da-ultima") << QDate(2090, 1, 1) << u"R$"_s << u"Real"_s;
    }
    void moedaEmVigor()
    {
        QFETCH(QDate, data);
        QFETCH(QString, simbolo);
        QFETCH(QString, nome);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const Moeda m = MoedaEmVigor(b.db(), data);
        QCOMPARE(m.simbolo, simbolo);
        QCOMPARE(m.nome, nome);
    }

    // The shipped series: only those covering the date are offered, and a
    // cruzado amount of 1987 comes out in reais of the last month shipped.
    void seriesEnviadas()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QStringList nomes;
        for (const TabelaIndice &t : TabelasIndice(b.db(), QDate(1987, 3, 2)))
            nomes << t.nome.section(u' ', 0, 0);
        QCOMPARE(nomes, (QStringList{u"IGP-DI"_s, u"INPC"_s, u"IPCA"_s}));
        for (const TabelaIndice &t : TabelasIndice(b.db(), QDate(1987, 3, 2))) {
            const ResultadoCorrecao r = CorrigirValor(b.db(), t.tabela, 150000, QDate(1987, 3, 2), QDate(2026, 1, 15));
            QVERIFY2(r.ok, qPrintable(r.erro));
            QCOMPARE(r.mesFinal, QDate(2025, 12, 1));
            // Cz$ 150.000 were about 110 minimum wages of March 1987: tens of
            // thousands of reais today, never millions (a currency cut lost)
            // nor cents (one applied twice).
            QVERIFY2(r.valorCorrigido > 30000 && r.valorCorrigido < 300000,
                     qPrintable(t.nome + u' ' + QString::number(r.valorCorrigido)));
        }
        // The series end in December 2025: a later reference month is named.
        const ResultadoCorrecao r = CorrigirValor(b.db(), 1, 100, QDate(2026, 6, 10), QDate(2026, 12, 1));
        QVERIFY(!r.ok);
        QVERIFY2(r.erro.contains(u"06/2026"), qPrintable(r.erro));
    }
};

QTEST_GUILESS_MAIN(TstCorrecao)
#include "tst_correcao.moc"
