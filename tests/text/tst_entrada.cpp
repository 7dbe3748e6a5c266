// Input checks shared by the editors, the grids and the paste window:
// Windows-1252, whole numbers that fit their column, Brazilian numbers and
// dates, and clipboard text from a spreadsheet.

#include "text/entrada.h"

#include <QTest>

class TstEntrada : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void win1252_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("acentos e cedilha") << QStringLiteral("Ação São José") << true << QStringLiteral("Ação São José");
        QTest::newRow("aspas e travessão tipográficos") << QStringLiteral("“a” – b — c…") << true
                                                        << QStringLiteral("“a” – b — c…");
        QTest::newRow("euro") << QStringLiteral("€ 10") << true << QStringLiteral("€ 10");
        QTest::newRow("sinal de menos") << QStringLiteral("10 − 2") << true << QStringLiteral("10 - 2");
        QTest::newRow("espaço fino e ligadura") << QStringLiteral("a\u2009b \uFB01m") << true << QStringLiteral("a b fim");
        QTest::newRow("espaço de largura zero some") << QStringLiteral("a\u200Bb") << true << QStringLiteral("ab");
        QTest::newRow("emoji") << QStringLiteral("ok 😀") << false << QString();
        QTest::newRow("letra grega") << QStringLiteral("α") << false << QString();
        QTest::newRow("caractere de controle") << QStringLiteral("a\x01") << false << QString();
        QTest::newRow("quebra de linha fica") << QStringLiteral("a\nb") << true << QStringLiteral("a\nb");
    }
    void win1252()
    {
        QFETCH(QString, texto);
        QFETCH(bool, aceito);
        QFETCH(QString, resultado);
        QString saida, erro;
        QCOMPARE(AdequarWin1252(texto, &saida, &erro), aceito);
        if (aceito)
            QCOMPARE(saida, resultado);
        else
            QVERIFY(erro.startsWith(QStringLiteral("O caractere ")));
    }

    void numerosBrasileiros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("valor");
        QTest::newRow("decimal") << "12,5" << true << 12.5;
        QTest::newRow("milhares") << "1.234.567,89" << true << 1234567.89;
        QTest::newRow("negativo") << "-0,01" << true << -0.01;
        QTest::newRow("contábil negativo") << "(1.000,00)" << true << -1000.0;
        QTest::newRow("com R$") << "R$ 10,00" << true << 10.0;
        QTest::newRow("ponto é milhar") << "1.234" << true << 1234.0;
        QTest::newRow("ponto fora do lugar") << "1.23" << false << 0.0;
        QTest::newRow("texto") << "abc" << false << 0.0;
        QTest::newRow("vazio") << "" << false << 0.0;
    }
    void numerosBrasileiros()
    {
        QFETCH(QString, texto);
        QFETCH(bool, ok);
        QFETCH(double, valor);
        double v = 0;
        QCOMPARE(LerNumeroBr(texto, &v), ok);
        if (ok)
            QCOMPARE(v, valor);
    }

    void limitesDeInteiros()
    {
        QVERIFY(MensagemForaDosLimites(40000, kLimitesCurto).contains(QStringLiteral("32.767")));
        QVERIFY(MensagemForaDosLimites(-2147483648LL, kLimitesLongo).contains(QStringLiteral("pequeno")));
        qint64 n = 0;
        QVERIFY(LerInteiroBr(QStringLiteral("2.023"), &n));
        QCOMPARE(n, 2023);
        QVERIFY(!LerInteiroBr(QStringLiteral("1,5"), &n));
    }

    // Clipboard text -> rows, with the spreadsheet's line breaks and tabs.
    void colagem_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("linhas");   // each row's values joined by "|", null as "~"
        QTest::newRow("CR LF e quebra final") << "A\t1,5\t01/02/2020\r\nB\t2\t\r\n" << true
                                              << QStringList{"A|1.5|2020-02-01", "B|2|~"};
        QTest::newRow("só LF") << "A\t1\nB\t2" << true << QStringList{"A|1|~", "B|2|~"};
        QTest::newRow("só CR") << "A\t1\rB\t2" << true << QStringList{"A|1|~", "B|2|~"};
        QTest::newRow("linha vazia no meio") << "A\n\nB" << true << QStringList{"A|~|~", "~|~|~", "B|~|~"};
        QTest::newRow("peças a mais caem") << "A\t1\t01/01/2021\textra" << true << QStringList{"A|1|2021-01-01"};
        QTest::newRow("número ruim no meio fica vazio") << "A\tx\t01/01/2021" << true << QStringList{"A|~|2021-01-01"};
        QTest::newRow("última peça ruim para tudo") << "A\t1\n B\t2\tnão é data" << false << QStringList{};
        QTest::newRow("texto longo demais para tudo") << "ABCDEFGHIJK\t1" << false << QStringList{};
        QTest::newRow("texto fora do Windows-1252") << "ok 😀\t1" << false << QStringList{};
        QTest::newRow("vazio") << "" << true << QStringList{};
        QTest::newRow("célula enorme não é ecoada inteira")
            << QStringLiteral("A\t1\t") + QString(65000, u'x') << false << QStringList{};
    }
    void colagem()
    {
        QFETCH(QString, texto);
        QFETCH(bool, ok);
        QFETCH(QStringList, linhas);
        const QList<ColunaColagem> colunas = {
            {QStringLiteral("Nome"), TipoColado::Texto, 10},
            {QStringLiteral("Valor"), TipoColado::Real},
            {QStringLiteral("Data"), TipoColado::Data},
        };
        QList<LinhaColada> saida;
        QString erro;
        QCOMPARE(LerColagem(texto, colunas, &saida, &erro), ok);
        if (!ok) {
            QVERIFY(erro.startsWith(QStringLiteral("Não foi possível colar: na linha ")));
            QVERIFY2(erro.size() < 300, qPrintable(erro.left(300)));
            return;
        }
        QStringList obtidas;
        for (const LinhaColada &l : saida) {
            QStringList vs;
            for (const QVariant &v : l.valores)
                vs << (v.isNull() ? QStringLiteral("~")
                                  : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                                   : v.toString());
            obtidas << vs.join(u'|');
        }
        QCOMPARE(obtidas, linhas);
    }

    void colagemRespeitaOTamanhoDoInteiro()
    {
        QList<LinhaColada> saida;
        QString erro;
        QVERIFY(!LerColagem(QStringLiteral("40000"), {{QStringLiteral("Qtd"), TipoColado::Curto}}, &saida, &erro));
        QVERIFY(erro.contains(QStringLiteral("32.767")));
        QVERIFY(LerColagem(QStringLiteral("2.147.483.647"), {{QStringLiteral("Qtd"), TipoColado::Inteiro}}, &saida, &erro));
        QCOMPARE(saida.first().valores.first().toLongLong(), 2147483647LL);
    }
};

QTEST_APPLESS_MAIN(TstEntrada)
#include "tst_entrada.moc"
