// Rules over the registration and governance sections. One table row per
// case: the rule, the report's values, and the pendencies it must add.

#include "fixture_verificacao.h"

class TstRegrasA : public QObject
{
    Q_OBJECT
    FixtureVerificacao f;

private slots:
    void initTestCase() { VERIFICAR_FIXTURE(f); }

    void cadastro_data();
    void cadastro();
};

// Cases over single-row tables: table, values, rule, expected pendencies.
void TstRegrasA::cadastro_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QVariantMap>("valores");
    QTest::addColumn<QString>("regra");
    QTest::addColumn<QStringList>("esperado");

    const QString cad = QStringLiteral("DadosCadastrais");
    const QStringList a01{QStringLiteral("Cadastro|Classificação|Não selecionada|Erro")};
    QTest::newRow("V-A01 sem classificação") << 2015 << cad << QVariantMap{{"ClassificacaoSociedade", QVariant()}}
                                             << "V-A01" << a01;
    QTest::newRow("V-A01 zero") << 2015 << cad << QVariantMap{{"ClassificacaoSociedade", 0}} << "V-A01" << a01;
    QTest::newRow("V-A01 fundação") << 2015 << cad << QVariantMap{{"ClassificacaoSociedade", 1}} << "V-A01"
                                    << QStringList{};
    QTest::newRow("V-A01 associação") << 2003 << cad << QVariantMap{{"ClassificacaoSociedade", 2}} << "V-A01"
                                      << QStringList{};
}

void TstRegrasA::cadastro()
{
    QFETCH(int, ano);
    QFETCH(QString, tabela);
    QFETCH(QVariantMap, valores);
    QFETCH(QString, regra);
    QFETCH(QStringList, esperado);
    QVERIFY(f.NovaPrestacao(ano) > 0);
    QVERIFY(f.Definir(tabela, valores));
    QCOMPARE(f.Rodar({regra}), esperado);
}

QTEST_GUILESS_MAIN(TstRegrasA)
#include "tst_regras_a.moc"
