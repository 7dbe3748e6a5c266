// Reading ECD files: balances by nature in every layout version and both
// encodings, the file's own statements, and the refusals with their line and
// field.

#include "ecd/leitor_ecd.h"
#include "ecd/mapa_ecd.h"
#include "ecd/escritor_ecd_teste.h"

#include <QTest>

class TstLeitorEcd : public QObject
{
    Q_OBJECT
private slots:
    void valores_data();
    void valores();
    void saldos_data();
    void saldos();
    void centrosDeCusto();
    void recusas_data();
    void recusas();
    void nomesSemelhantes_data();
    void nomesSemelhantes();
};

void TstLeitorEcd::valores_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("centavos");
    QTest::newRow("vírgula") << "1234,56" << true << qint64(123456);
    QTest::newRow("inteiro") << "1000" << true << qint64(100000);
    QTest::newRow("uma casa") << "0,5" << true << qint64(50);
    QTest::newRow("negativo") << "-12,30" << true << qint64(-1230);
    QTest::newRow("zero") << "0" << true << qint64(0);
    QTest::newRow("além do centavo, metade para par") << "0,125" << true << qint64(12);
    QTest::newRow("além do centavo, acima") << "0,126" << true << qint64(13);
    QTest::newRow("vazio") << "" << false << qint64(0);
    QTest::newRow("ponto de milhar") << "1.234,56" << false << qint64(0);
    QTest::newRow("letra") << "12a" << false << qint64(0);
    QTest::newRow("só vírgula") << "," << false << qint64(0);
}

void TstLeitorEcd::valores()
{
    QFETCH(QString, texto);
    QFETCH(bool, ok);
    QFETCH(qint64, centavos);
    qint64 c = -1;
    const QByteArray b = texto.toLatin1();
    QCOMPARE(LerValorEcd(b, c), ok);
    if (ok)
        QCOMPARE(c, centavos);
}

void TstLeitorEcd::saldos_data()
{
    QTest::addColumn<int>("versao");
    QTest::addColumn<bool>("comI355");
    QTest::addColumn<bool>("win1252");
    for (int v : {1, 5, 7, 9})
        for (bool i355 : {true, false})
            for (bool w : {false, true})
                QTest::addRow("leiaute %d, %s, %s", v, i355 ? "I355" : "sem I355", w ? "1252" : "UTF-8")
                    << v << i355 << w;
}

void TstLeitorEcd::saldos()
{
    QFETCH(int, versao);
    QFETCH(bool, comI355);
    QFETCH(bool, win1252);
    EscritorEcdTeste e = AnoEquilibradoEcd(versao, comI355);
    e.win1252 = win1252;
    // The signature after the closing record is bytes, never read.
    e.depoisDoFim = QByteArray("\x30\x82\x05\x00|J100|\xff\xfe", 12);
    const LeituraEcd l = LerEcd(e.Gerar(), {QStringLiteral("12.345.678/0001-95"), 2023});
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(l.utf8, !win1252);
    QCOMPARE(l.versao, QStringLiteral("%1.00").arg(versao));
    QCOMPARE(l.comI355, comI355);
    QCOMPARE(l.nome, QStringLiteral("ASSOCIAÇÃO BENEFICENTE SÃO JOSÉ"));
    QCOMPARE(l.conta(QStringLiteral("1.11"))->nome, QStringLiteral("(-) DEPRECIAÇÃO ACUMULADA"));
    const QList<QPair<const char *, qint64>> finais = {
        {"1.01", 150000}, {"1.02", 600000}, {"1.03", 75000}, {"1.10", 300000}, {"1.11", -90000}, {"1.12", -10000},
        {"2.01", -120000}, {"2.02", 5000}, {"3.01", -760000}, {"3.02", -150000}, {"4.01", -500000},
        {"4.02", -30000}, {"4.03", 300000}, {"4.04", 40000}, {"4.05", 10000}, {"4.06", 30000}};
    for (const auto &[conta, saldo] : finais)
        QVERIFY2(l.conta(QLatin1String(conta))->saldo == saldo,
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(conta)).arg(l.conta(QLatin1String(conta))->saldo)));
    QCOMPARE(l.conta(QStringLiteral("1.01"))->saldoInicial, qint64(100000));   // first I155 is March's
    QCOMPARE(l.conta(QStringLiteral("1.02"))->saldoInicial, qint64(500000));
    QCOMPARE(l.conta(QStringLiteral("4.01"))->saldoInicial, qint64(0));
    QVERIFY(!l.conta(QStringLiteral("9.01"))->comSaldo());                       // compensation accounts
    QVERIFY(!l.conta(QStringLiteral("1"))->comSaldo());                          // synthetic
    QCOMPARE(l.totalAtivo.value_or(-1), qint64(1025000));
    QCOMPARE(l.resultado.value_or(-1), qint64(150000));
}

void TstLeitorEcd::centrosDeCusto()
{
    // One account in two cost centres that moved in different months: each
    // centre's last balance counts.
    EscritorEcdTeste e;
    e.contas = {{QStringLiteral("1.01"), 1, true, QStringLiteral("Bancos")}};
    e.saldos = {{2, QStringLiteral("1.01"), 1000, 500, 0, 1500, QStringLiteral("ADM")},
                {11, QStringLiteral("1.01"), 2000, 0, 700, 1300, QStringLiteral("PROJ")}};
    const LeituraEcd l = LerEcd(e.Gerar(), {e.cnpj, 2023});
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(l.conta(QStringLiteral("1.01"))->saldo, qint64(2800));
    QCOMPARE(l.conta(QStringLiteral("1.01"))->saldoInicial, qint64(3000));
    QVERIFY(!l.totalAtivo && !l.resultado);
}

void TstLeitorEcd::recusas_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("CNPJ de outra organização") << "cnpj" << 1 << "CNPJ" << "11.222.333/0001-81";
    QTest::newRow("outro ano") << "ano" << 1 << "DT_FIN" << "ano-base 2024";
    QTest::newRow("linha sem a barra final") << "barra" << 0 << "" << "deve começar e terminar";
    QTest::newRow("valor com letras") << "valor" << 0 << "VL_SLD_FIN" << "\"12x\" não é um valor";
    QTest::newRow("indicador que não é D nem C") << "indicador" << 0 << "IND_DC_FIN" << "D ou C";
    QTest::newRow("conta fora do plano") << "conta" << 0 << "COD_CTA" << "\"7.77\"";
    QTest::newRow("registro curto") << "curto" << 0 << "COD_CTA_SUP" << "menos do que o leiaute pede";
    QTest::newRow("não é ECD") << "outro" << 1 << "REG" << "não é um arquivo da ECD";
}

void TstLeitorEcd::recusas()
{
    QFETCH(QString, caso);
    QFETCH(int, linha);
    QFETCH(QString, campo);
    QFETCH(QString, trecho);
    EscritorEcdTeste e = AnoEquilibradoEcd(9, true);
    ContextoEcd ctx{e.cnpj, 2023};
    QByteArray bytes;
    if (caso == QLatin1String("cnpj")) {
        e.cnpj = QStringLiteral("11222333000181");
    } else if (caso == QLatin1String("ano")) {
        ctx.anoBase = 2024;
    } else if (caso == QLatin1String("barra")) {
        e.antesDoFim << QStringLiteral("|J900|TERMO DE ENCERRAMENTO|1");
    } else if (caso == QLatin1String("conta")) {
        e.saldos.append({5, QStringLiteral("7.77"), 0, 1, 0, 1});
    } else if (caso == QLatin1String("curto")) {
        e.contas.append({QStringLiteral("1.99"), 1, true, QString()});
    }
    bytes = e.Gerar();
    if (caso == QLatin1String("valor"))
        bytes.replace("|1.11||600,00|C|0,00|300,00|900,00|C|", "|1.11||600,00|C|0,00|300,00|12x|C|");
    if (caso == QLatin1String("indicador"))
        bytes.replace("|1.11||600,00|C|0,00|300,00|900,00|C|", "|1.11||600,00|C|0,00|300,00|900,00|X|");
    if (caso == QLatin1String("curto"))
        bytes.replace("|I050|01012023|01|A|2|1.99|1||", "|I050|01012023|01|A|2|1.99|");
    if (caso == QLatin1String("outro"))
        bytes = "|HEADER|RAIS|\r\n";
    const LeituraEcd l = LerEcd(bytes, ctx);
    QVERIFY(!l.ok());
    QVERIFY2(l.mensagem.contains(trecho), qPrintable(l.mensagem));
    QVERIFY2(l.mensagem.contains(QStringLiteral("Nada foi importado")), qPrintable(l.mensagem));
    QCOMPARE(l.campoFalha, campo);
    QVERIFY(l.linhaFalha > 0);
    if (linha > 0)
        QCOMPARE(l.linhaFalha, linha);
    QVERIFY2(l.mensagem.startsWith(QStringLiteral("Linha %1 do arquivo ECD").arg(l.linhaFalha)), qPrintable(l.mensagem));
    if (!campo.isEmpty())
        QVERIFY2(l.mensagem.contains(QStringLiteral("campo ") + campo), qPrintable(l.mensagem));
    // The line named is the line that holds the fault.
    if (caso != QLatin1String("ano") && caso != QLatin1String("cnpj")) {
        const QList<QByteArray> linhas = bytes.split('\n');
        const QByteArray falha = linhas.value(l.linhaFalha - 1);
        QVERIFY2(falha.contains("12x") || falha.contains("|X|") || falha.contains("7.77") || falha.contains("1.99")
                     || falha.contains("J900") || falha.contains("RAIS"),
                 falha.constData());
    }
    QVERIFY(l.contas.isEmpty());
}

void TstLeitorEcd::nomesSemelhantes_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("parecidos");
    QTest::newRow("acentos e caixa") << "DEPRECIAÇÃO ACUMULADA" << "(-) Depreciação acumulada" << true;
    QTest::newRow("plural") << "Salários e Ordenados" << "Salários e ordenados" << true;
    QTest::newRow("diferentes") << "Caixa" << "Energia elétrica" << false;
}

void TstLeitorEcd::nomesSemelhantes()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, parecidos);
    QCOMPARE(DobrarNomeEcd(QStringLiteral("Água  Limpa-Projeto")), QStringLiteral("agua limpa projeto"));
    QCOMPARE(SemelhancaNomesEcd(DobrarNomeEcd(a), DobrarNomeEcd(b)) >= 0.5, parecidos);
}

QTEST_GUILESS_MAIN(TstLeitorEcd)
#include "tst_leitor_ecd.moc"
