// Reading ECD files: balances by nature in every layout version and both
// encodings, the file's own statements, and the refusals with their line and
// field.

#include "ecd/leitor_ecd.h"
#include "ecd/mapa_ecd.h"
#include "ecd/escritor_ecd_teste.h"

#include <QTemporaryDir>
#include <QTest>

class TstLeitorEcd : public QObject
{
    Q_OBJECT
private slots:
    void valores_data();
    void valores();
    void saldos_data();
    void saldos();
    void centrosDeCusto_data();
    void centrosDeCusto();
    void muitosCentrosDeCusto();
    void recusas_data();
    void recusas();
    void nomesSemelhantes_data();
    void nomesSemelhantes();
    void leAteORegistro9999_data();
    void leAteORegistro9999();
    void soLivroInteiro_data();
    void soLivroInteiro();
    void demonstracoesDoArquivo_data();
    void demonstracoesDoArquivo();
    void livrosDoAnoCombinados_data();
    void livrosDoAnoCombinados();
    void arquivoQueNaoEComum();
    void leituraParada();
    void planoNovoNoSegundoLivro();
};

void TstLeitorEcd::valores_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("centavos");
    QTest::newRow("vírgula") << "1234,56" << true << qint64(123456);
    QTest::newRow("inteiro") << "1000" << true << qint64(100000);
    QTest::newRow("uma casa") << "0,5" << true << qint64(50);
    QTest::newRow("com sinal") << "-12,30" << false << qint64(0);
    QTest::newRow("com sinal +") << "+12,30" << false << qint64(0);
    QTest::newRow("15 dígitos") << "999999999999999,99" << true << qint64(99999999999999999);
    QTest::newRow("16 dígitos") << "1000000000000000" << false << qint64(0);
    QTest::newRow("zero") << "0" << true << qint64(0);
    QTest::newRow("além do centavo, metade para par") << "0,125" << true << qint64(12);
    QTest::newRow("além do centavo, acima") << "0,126" << true << qint64(13);
    QTest::newRow("vazio") << "" << false << qint64(0);
    QTest::newRow("ponto de milhar") << "1.234,56" << false << qint64(0);
    QTest::newRow("letra") << "12a" << false << qint64(0);
    QTest::newRow("só vírgula") << "," << false << qint64(0);
    // The usual form "reais,centavos" and what only looks like it.
    QTest::newRow("zero com centavos") << "0,00" << true << qint64(0);
    QTest::newRow("brancos em volta") << " 12,34 " << true << qint64(1234);
    QTest::newRow("sem reais") << ",50" << true << qint64(50);
    QTest::newRow("letra nos centavos") << "12,3x" << false << qint64(0);
    QTest::newRow("letra nos reais") << "1x,00" << false << qint64(0);
    QTest::newRow("duas vírgulas") << "1,2,34" << false << qint64(0);
    QTest::newRow("vírgula seguida") << "12,,4" << false << qint64(0);
    QTest::newRow("16 dígitos com centavos") << "1000000000000000,00" << false << qint64(0);
    QTest::newRow("barra no meio") << "12|,34" << false << qint64(0);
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

void TstLeitorEcd::centrosDeCusto_data()
{
    QTest::addColumn<qint64>("semCentro");   // the account's balance without a cost centre
    QTest::newRow("só centros") << qint64(0);
    QTest::newRow("centros e saldo sem centro") << qint64(400);
}

void TstLeitorEcd::centrosDeCusto()
{
    // One account in two cost centres that moved in different months: each
    // centre's last balance counts, and so does its balance without one.
    QFETCH(qint64, semCentro);
    EscritorEcdTeste e;
    e.contas = {{QStringLiteral("1.01"), 1, true, QStringLiteral("Bancos")},
                {QStringLiteral("3.01"), 3, true, QStringLiteral("Patrimônio social")},
                {QStringLiteral("4.01"), 4, true, QStringLiteral("Doações")},
                {QStringLiteral("4.03"), 4, true, QStringLiteral("Serviços")}};
    e.aberturas = {{QStringLiteral("1.01"), 1000, QStringLiteral("ADM")},
                   {QStringLiteral("1.01"), 2000, QStringLiteral("PROJ")},
                   {QStringLiteral("3.01"), -3000 - semCentro}};
    if (semCentro != 0)
        e.aberturas.append({QStringLiteral("1.01"), semCentro});
    e.lancamentos = {{2, {{QStringLiteral("1.01"), 500, QStringLiteral("ADM")}, {QStringLiteral("4.01"), -500}}},
                     {11, {{QStringLiteral("4.03"), 700}, {QStringLiteral("1.01"), -700, QStringLiteral("PROJ")}}}};
    const LeituraEcd l = LerEcd(e.Gerar(), {e.cnpj, 2023});
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(l.conta(QStringLiteral("1.01"))->saldo, 2800 + semCentro);
    QCOMPARE(l.conta(QStringLiteral("1.01"))->saldoInicial, 3000 + semCentro);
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
        e.lancamentos.append({5, {{QStringLiteral("7.77"), 1}, {QStringLiteral("1.02"), -1}}});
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

namespace {
const ContextoEcd kContexto{QStringLiteral("12.345.678/0001-95"), 2023};

void verificarSaldosDoAno(const LeituraEcd &l)
{
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    const QList<QPair<const char *, qint64>> finais = {
        {"1.01", 150000}, {"1.02", 600000}, {"1.03", 75000}, {"1.11", -90000}, {"3.02", -150000}, {"4.01", -500000},
        {"4.02", -30000}, {"4.03", 300000}, {"4.04", 40000}, {"4.05", 10000}, {"4.06", 30000}};
    for (const auto &[conta, saldo] : finais) {
        const ContaEcd *c = l.conta(QLatin1String(conta));
        QVERIFY2(c && c->saldo == saldo, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(conta)).arg(c ? c->saldo : -1)));
    }
    QCOMPARE(l.conta(QStringLiteral("1.02"))->saldoInicial, qint64(500000));
}
} // namespace

// A "|9999|" inside the records (entry number 9999, a value 9999) is no end:
// the file ends at the record whose REG is 9999.
void TstLeitorEcd::muitosCentrosDeCusto()
{
    // Two accounts with 150 cost centres each, in every period: each
    // account sums its centres' last balances, however many times the table
    // of centres grew on the way.
    EscritorEcdTeste e;
    e.contas = {{QStringLiteral("1.01"), 1, true, QStringLiteral("Bancos")},
                {QStringLiteral("1.02"), 1, true, QStringLiteral("Aplicações")},
                {QStringLiteral("3.01"), 3, true, QStringLiteral("Patrimônio social")},
                {QStringLiteral("4.01"), 4, true, QStringLiteral("Doações")}};
    qint64 total = 0;
    for (int i = 0; i < 150; ++i) {
        const QString cc = QStringLiteral("CC%1").arg(i);
        e.aberturas.append({QStringLiteral("1.01"), 100 + i, cc});
        e.aberturas.append({QStringLiteral("1.02"), 200, cc});
        total += 300 + i;
    }
    e.aberturas.append({QStringLiteral("3.01"), -total});
    e.lancamentos = {{4, {{QStringLiteral("1.01"), 500, QStringLiteral("CC149")}, {QStringLiteral("4.01"), -500}}},
                     {9, {{QStringLiteral("4.01"), 50}, {QStringLiteral("1.02"), -50, QStringLiteral("CC0")}}}};
    const LeituraEcd l = LerEcd(e.Gerar(), {e.cnpj, 2023});
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    const qint64 bancos = 150 * 100 + 149 * 150 / 2;
    QCOMPARE(l.conta(QStringLiteral("1.01"))->saldoInicial, bancos);
    QCOMPARE(l.conta(QStringLiteral("1.01"))->saldo, bancos + 500);
    QCOMPARE(l.conta(QStringLiteral("1.02"))->saldoInicial, qint64(150 * 200));
    QCOMPARE(l.conta(QStringLiteral("1.02"))->saldo, qint64(150 * 200 - 50));
    QCOMPARE(l.conta(QStringLiteral("4.01"))->saldo, qint64(-450));
}

void TstLeitorEcd::leAteORegistro9999_data()
{
    QTest::addColumn<int>("versao");
    QTest::addColumn<bool>("comI355");
    for (int v : {1, 5, 7, 9})
        for (bool i355 : {false, true})
            QTest::addRow("leiaute %d, %s", v, i355 ? "I355" : "encerramentos") << v << i355;
}

void TstLeitorEcd::leAteORegistro9999()
{
    QFETCH(int, versao);
    QFETCH(bool, comI355);
    EscritorEcdTeste e = AnoEquilibradoEcd(versao, comI355);
    e.depoisDoFim = QByteArray("|9999|assinatura|\r\n\x30\x82|I155|1.02||1,00|D|0,00|0,00|1,00|D|\r\n", 48);
    QByteArray b = e.Gerar();
    b.replace("|I150|01122023|", "|I200|9999|10112023|9999,00|N|\r\n|I250|1.02||9999,00|D|||9999|9999|\r\n"
                                 "|I150|01122023|");
    verificarSaldosDoAno(LerEcd(b, kContexto));
}

void TstLeitorEcd::soLivroInteiro_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("versao");
    QTest::addColumn<QString>("trecho");
    for (int v : {1, 5, 7, 9}) {
        QTest::addRow("sem 9999, leiaute %d", v) << "sem9999" << v << "está incompleto: termina na linha";
        QTest::addRow("cortado no meio, leiaute %d", v) << "cortado" << v << "está incompleto: termina na linha";
        QTest::addRow("só CR, leiaute %d", v) << "cr" << v << "retorno de carro";
        QTest::addRow("desequilibrado, leiaute %d", v)
            << "debitos" << v << "o período de 01/12/2023 a 31/12/2023 (registro I150 da linha";
        QTest::addRow("diário auxiliar, leiaute %d", v) << "auxiliarA" << v << "livro auxiliar (Diário Auxiliar, A)";
        QTest::addRow("parte do ano, leiaute %d", v) << "semestre" << v
                                                     << "cobre só parte do ano-base 2023: o período da escrituração é de "
                                                        "01/01/2023 a 30/06/2023";
    }
    QTest::newRow("razão auxiliar") << "auxiliarZ" << 9 << "livro auxiliar (Razão Auxiliar, Z)";
    QTest::newRow("só 0000 e 9999") << "so0000" << 9 << "não tem o plano de contas (registro I050)";
    QTest::newRow("sem I150/I155") << "semSaldos" << 9 << "não tem os saldos periódicos (registros I150 e I155)";
    QTest::newRow("saldos finais que não somam zero") << "finais" << 9 << "os saldos finais (registros I155) somam R$ 1.000,00 a débito";
    QTest::newRow("I050 repetido") << "repetida" << 9 << "a conta \"1.01\" já foi definida na linha";
    QTest::newRow("valor com sinal") << "sinal" << 9 << "\"-600,00\" tem sinal";
    QTest::newRow("soma além dos centavos") << "estouro" << 9 << "passa do maior valor";
    QTest::newRow("saldo final que não fecha") << "final" << 9 << "não é o saldo inicial mais os débitos menos os créditos";
    QTest::newRow("linha longa demais") << "longa" << 9 << "a linha tem mais de 1048576 caracteres";
}

void TstLeitorEcd::soLivroInteiro()
{
    QFETCH(QString, caso);
    QFETCH(int, versao);
    QFETCH(QString, trecho);
    EscritorEcdTeste e = AnoEquilibradoEcd(versao, false);
    if (caso == u"debitos")   // a debit of 1.000,00 in December with no credit
        e.lancamentos.append({12, {{QStringLiteral("1.02"), 100000}}});
    else if (caso == u"auxiliarA")
        e.livro = QStringLiteral("A");
    else if (caso == u"auxiliarZ")
        e.livro = QStringLiteral("Z");
    else if (caso == u"semestre")
        e.mesFinal = 6;
    else if (caso == u"repetida")
        e.contas.append({QStringLiteral("1.01"), 1, true, QStringLiteral("Caixa de novo")});
    else if (caso == u"longa")
        e.antesDoFim << u'|' + QString(kLinhaMaximaEcd, u'|');
    QByteArray b = e.Gerar();
    if (caso == u"sem9999")
        b.truncate(b.indexOf("|9999|"));
    else if (caso == u"cortado")
        b.truncate(b.indexOf("|I150|01072023|") + 9);
    else if (caso == u"cr")
        b.replace("\r\n", "\r");
    else if (caso == u"so0000")
        b = b.left(b.indexOf('\n') + 1) + "|9999|2|\r\n";
    else if (caso == u"semSaldos") {
        QList<QByteArray> linhas = b.split('\n');
        linhas.removeIf([](const QByteArray &x) { return x.startsWith("|I150|") || x.startsWith("|I155|"); });
        b = linhas.join('\n');
    } else if (caso == u"finais")   // the closing balance of 1.02 off by 1.000,00 in December (debit and credit kept)
        b.replace("|I155|1.02||7500,00|D|400,00|1900,00|6000,00|D|", "|I155|1.02||8500,00|D|400,00|1900,00|7000,00|D|");
    else if (caso == u"sinal")
        b.replace("|1.11||600,00|C|0,00|300,00|900,00|C|", "|1.11||-600,00|C|0,00|300,00|900,00|C|");
    else if (caso == u"final")
        b.replace("|1.11||600,00|C|0,00|300,00|900,00|C|", "|1.11||600,00|C|0,00|300,00|901,00|C|");
    else if (caso == u"estouro") {
        QByteArray muitas;
        for (int i = 0; i < 100; ++i)
            muitas += "|I155|1.02||0,00|D|999999999999999,99|0,00|999999999999999,99|D|\r\n";
        b.replace("|I150|01122023|31122023|\r\n", "|I150|01122023|31122023|\r\n" + muitas);
    }
    const LeituraEcd l = LerEcd(b, kContexto);
    QVERIFY(!l.ok());
    QVERIFY2(l.mensagem.contains(trecho), qPrintable(l.mensagem));
    QVERIFY2(l.mensagem.endsWith(QStringLiteral("Nada foi importado.")), qPrintable(l.mensagem));
    QVERIFY(l.contas.isEmpty());
    if (caso == u"debitos")
        QVERIFY2(l.mensagem.contains(QStringLiteral("diferença de R$ 1.000,00")), qPrintable(l.mensagem));
}

// The file's own statements: both sides of the balance sheet (group "1"/"2"
// up to layout 6, "A"/"P" after), the result of level 1 wherever it is,
// quarterly statements summed, the previous year's result where the layout
// carries it.
void TstLeitorEcd::demonstracoesDoArquivo_data()
{
    QTest::addColumn<int>("versao");
    QTest::addColumn<bool>("resultadoPrimeiro");
    QTest::addColumn<bool>("trimestral");
    for (int v : {1, 4, 6, 7, 8, 9})
        for (bool primeiro : {false, true})
            for (bool tri : {false, true})
                QTest::addRow("leiaute %d%s%s", v, primeiro ? ", resultado primeiro" : "", tri ? ", trimestral" : "")
                    << v << primeiro << tri;
}

void TstLeitorEcd::demonstracoesDoArquivo()
{
    QFETCH(int, versao);
    QFETCH(bool, resultadoPrimeiro);
    QFETCH(bool, trimestral);
    EscritorEcdTeste e = AnoEquilibradoEcd(versao, true);
    e.resultadoPrimeiro = resultadoPrimeiro;
    e.demonstracoesTrimestrais = trimestral;
    e.mesesPorPeriodo = trimestral ? 3 : 1;
    e.resultadoAnterior = 205094590;
    const LeituraEcd l = LerEcd(e.Gerar(), kContexto);
    verificarSaldosDoAno(l);
    QCOMPARE(l.totalAtivo.value_or(-1), qint64(1025000));
    QCOMPARE(l.totalPassivo.value_or(-1), qint64(1025000));
    QCOMPARE(l.resultado.value_or(-1), qint64(150000));
    QCOMPARE(l.periodos.size(), trimestral ? 4 : 12);
    const bool comAnterior = !trimestral && (versao >= 8 || (versao >= 4 && versao < 7));
    QCOMPARE(l.resultadoAnterior.has_value(), comAnterior);
    if (comAnterior)
        QCOMPARE(*l.resultadoAnterior, qint64(205094590));
}

// Two books of the year (a change of accountant in July) read together give
// the year's balances; a gap or an overlap is refused.
void TstLeitorEcd::livrosDoAnoCombinados_data()
{
    QTest::addColumn<int>("versao");
    QTest::addColumn<bool>("comI355");
    QTest::addColumn<int>("inicioDoSegundo");
    QTest::addColumn<QString>("trecho");
    for (int v : {5, 9})
        for (bool i355 : {false, true})
            QTest::addRow("leiaute %d, %s", v, i355 ? "I355" : "encerramentos") << v << i355 << 7 << QString();
    QTest::newRow("intervalo") << 9 << true << 8 << "falta a escrituração de 01/07/2023 a 31/07/2023";
    QTest::newRow("sobreposição") << 9 << true << 6 << "se sobrepõem";
}

void TstLeitorEcd::livrosDoAnoCombinados()
{
    QFETCH(int, versao);
    QFETCH(bool, comI355);
    QFETCH(int, inicioDoSegundo);
    QFETCH(QString, trecho);
    EscritorEcdTeste a = AnoEquilibradoEcd(versao, comI355), b = a;
    a.mesFinal = 6;
    a.totalAtivo.reset();
    a.totalPassivo.reset();
    a.resultado = a.resultadoDosMeses(1, 6);
    b.mesInicial = inicioDoSegundo;
    b.resultado = b.resultadoDosMeses(inicioDoSegundo, 12);
    ContextoEcd parte = kContexto;
    parte.parteDoAno = true;
    // Alone, each is refused for its period.
    QVERIFY(LerEcd(a.Gerar(), kContexto).mensagem.contains(QStringLiteral("cobre só parte do ano-base 2023")));
    QList<LeituraEcd> livros{LerEcd(b.Gerar(), parte), LerEcd(a.Gerar(), parte)};   // in any order
    QVERIFY2(livros[0].ok() && livros[1].ok(), qPrintable(livros[0].mensagem + livros[1].mensagem));
    const LeituraEcd l = CombinarLeiturasEcd(livros, {QStringLiteral("jul-dez.txt"), QStringLiteral("jan-jun.txt")},
                                             2023);
    if (!trecho.isEmpty()) {
        QVERIFY(!l.ok());
        QVERIFY2(l.mensagem.contains(trecho), qPrintable(l.mensagem));
        QVERIFY2(l.mensagem.contains(QStringLiteral("jan-jun.txt (01/01/2023 a 30/06/2023)")), qPrintable(l.mensagem));
        return;
    }
    verificarSaldosDoAno(l);
    QCOMPARE(l.livros, 2);
    QCOMPARE(l.inicio, QDate(2023, 1, 1));
    QCOMPARE(l.fim, QDate(2023, 12, 31));
    QCOMPARE(l.conta(QStringLiteral("1.01"))->saldoInicial, qint64(100000));
    QCOMPARE(l.resultado.value_or(-1), qint64(150000));
    QCOMPARE(l.totalAtivo.value_or(-1), qint64(1025000));
}

void TstLeitorEcd::arquivoQueNaoEComum()
{
    QTemporaryDir dir;
    for (const QString &caminho : {dir.path(), QStringLiteral("/dev/zero")}) {
        const LeituraEcd l = LerArquivoEcd(caminho, kContexto);
        QVERIFY(!l.ok());
        QVERIFY2(l.mensagem.contains(QStringLiteral("não é um arquivo comum")), qPrintable(l.mensagem));
    }
}

// The window's "Parar": the reading asks now and then whether to go on.
void TstLeitorEcd::leituraParada()
{
    EscritorEcdTeste e = AnoEquilibradoEcd(9, true);
    for (int i = 0; i < 140000; ++i)
        e.antesDoFim << QStringLiteral("|J900|TERMO|");
    const QByteArray b = e.Gerar();
    ContextoEcd ctx = kContexto;
    QList<qint64> vistos;
    ctx.progresso = [&](qint64 lidos, qint64 total) {
        vistos << lidos;
        return total == b.size() && vistos.size() < 2;
    };
    const LeituraEcd l = LerEcd(b, ctx);
    QCOMPARE(vistos.size(), 2);
    QVERIFY(vistos[0] < vistos[1]);
    QVERIFY(!l.ok());
    QVERIFY2(l.mensagem.contains(QStringLiteral("a leitura foi interrompida")), qPrintable(l.mensagem));
    ctx.progresso = [](qint64, qint64) { return true; };
    QVERIFY(LerEcd(b, ctx).ok());
}

// The second book of the year has a new chart: 1.02 became 1.20, its
// opening carried by I157. The year's opening follows the account.
void TstLeitorEcd::planoNovoNoSegundoLivro()
{
    EscritorEcdTeste a = AnoEquilibradoEcd(9, true), b = a;
    a.mesFinal = 6;
    a.resultado = a.resultadoDosMeses(1, 6);
    b.mesInicial = 7;
    b.resultado = b.resultadoDosMeses(7, 12);
    QByteArray segundo = b.Gerar();
    segundo.replace("|1.02|", "|1.20|");
    const qsizetype i = segundo.indexOf("|I155|1.20|");
    segundo.insert(segundo.indexOf('\n', i) + 1, "|I157|1.02||7500,00|D|\r\n");
    ContextoEcd parte = kContexto;
    parte.parteDoAno = true;
    const LeituraEcd l = CombinarLeiturasEcd({LerEcd(a.Gerar(), parte), LerEcd(segundo, parte)},
                                             {QStringLiteral("a.txt"), QStringLiteral("b.txt")}, 2023);
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(l.conta(QStringLiteral("1.20"))->saldo, qint64(600000));
    QCOMPARE(l.conta(QStringLiteral("1.20"))->saldoInicial, qint64(500000));
    QVERIFY(!l.conta(QStringLiteral("1.02")));
}

QTEST_GUILESS_MAIN(TstLeitorEcd)
#include "tst_leitor_ecd.moc"
