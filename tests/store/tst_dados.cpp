// The data module: state texts, report summary, signature list, indices.

#include "apoio/banco_teste.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/prestacoes.h"
#include "text/lista_ini.h"

#include <QSet>

// BancoTeste built with a state code such as "RJ" makes Dados() carry that state's texts. Tests
// that write into the global Prestacao() reset it with ContextoPrestacao() so later tests start
// clean.
class TstDados : public QObject
{
    Q_OBJECT
private slots:
    void codigoDeSorteio_data();
    void codigoDeSorteio();
    void codigosSorteados();
    void textosDoEstado();
    void estadoSemLinha();
    void resumoSemCadastro();
    void assinatura();
    void indices();
};

void TstDados::codigoDeSorteio_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<QString>("codigo");
    // The rows show that six digits are taken from r×10^6 rounded to nearest: 0.0000006 gives 0.6,
    // then 1, then "000001", while 0.0000004 gives "000000".
    QTest::newRow("zero") << 0.0 << "000000";
    QTest::newRow("meio") << 0.5 << "500000";
    QTest::newRow("qualquer") << 0.123456 << "123456";
    QTest::newRow("arredonda para baixo") << 0.0000004 << "000000";
    QTest::newRow("arredonda para cima") << 0.0000006 << "000001";
    QTest::newRow("quase um") << 0.999999 << "999999";
    // n reaches 2 000 000: characters 2 to 7 are "000000".
    QTest::newRow("um menos epsilon") << 0.9999999 << "000000";
}

void TstDados::codigoDeSorteio()
{
    QFETCH(double, r);
    QFETCH(QString, codigo);
    QCOMPARE(TDados::CodigoDeSorteio(r), codigo);
}

void TstDados::codigosSorteados()
{
    QSet<QString> vistos;
    // There are 10^6 possible codes, so 2000 draws expect about 2000²/(2·10^6) = 2 chance repeats.
    // More than 1900 distinct codes allows those but fails on a constant or badly seeded
    // generator.
    for (int i = 0; i < 2000; ++i) {
        const QString c = TDados::NovoCodigoAssinatura();
        QCOMPARE(c.size(), 6);
        for (QChar ch : c)
            QVERIFY(ch.isDigit());
        vistos.insert(c);
    }
    QVERIFY(vistos.size() > 1900);   // drawn, not repeated
}

void TstDados::textosDoEstado()
{
    BancoTeste b(QStringLiteral("RJ"));
    VERIFICAR_BANCO(b);
    QCOMPARE(Dados().IdUFEstado, QStringLiteral("33"));
    QVERIFY(Dados().NomeMP.startsWith(QStringLiteral("Ministério Público do Estado do Rio de Janeiro")));
    QVERIFY(!Dados().NomePGJ.isEmpty());
    QVERIFY(!Dados().NomePF.isEmpty());
    QVERIFY(!Dados().NomeCAO.isEmpty());
    QCOMPARE(Dados().SedeMP, QStringLiteral("Rio de Janeiro"));
    // The coat of arms is stored as raw image bytes, checked here by the PNG signature.
    QVERIFY(Dados().qUF.value("BRASAO").toByteArray().startsWith("\x89PNG"));
}

void TstDados::estadoSemLinha()
{
    // A state with no row still opens: IdUFEstado is "00" and the texts are empty.
    BancoTeste b(QStringLiteral("XX"));
    VERIFICAR_BANCO(b);
    QCOMPARE(Dados().IdUFEstado, QStringLiteral("00"));
    QVERIFY(Dados().NomeMP.isEmpty());
    QVERIFY(Dados().SedeMP.isEmpty());
}

void TstDados::resumoSemCadastro()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    const int id = CriarPrestacao(b.db(), 2022, &erro);
    QVERIFY(b.exec("UPDATE DadosCadastrais SET NomeEntidade = 'X', SedeUF = '35'"));
    // The summary is the report's own: the windows' open report is not touched.
    Prestacao() = ContextoPrestacao();
    Prestacao().AnoPrestacao = 1999;
    ResumoPrestacao r;
    QVERIFY(Dados().qPrestacoesView(id, r, &erro));
    QCOMPARE(r.NomeEntidade, QStringLiteral("X"));
    QCOMPARE(r.SedeUF, QStringLiteral("35"));
    QVERIFY(b.exec("DELETE FROM DadosCadastrais"));
    QVERIFY(b.exec("DELETE FROM DadosBalanco"));
    // With the registry and balance rows deleted, the summary still comes from the report row. It
    // gives the year 2022 and empty name and UF.
    QVERIFY(Dados().qPrestacoesView(id, r, &erro));
    QCOMPARE(r.Ano, 2022);
    QCOMPARE(r.AnoTexto(), QStringLiteral("Ano-Base: 2022"));
    QVERIFY(r.NomeEntidade.isEmpty());
    QVERIFY(r.SedeUF.isEmpty());
    QCOMPARE(Prestacao().AnoPrestacao, 1999);
    QVERIFY(Prestacao().UFSedePrestacao.isEmpty());
    Prestacao() = ContextoPrestacao();
    // An id with no report row returns false with the message below.
    QVERIFY(!Dados().qPrestacoesView(id + 1, r, &erro));
    QCOMPARE(erro, QStringLiteral("Prestação não encontrada."));
}

void TstDados::assinatura()
{
    BancoTeste b(QStringLiteral("MG"));
    VERIFICAR_BANCO(b);
    QString erro;
    const int id = CriarPrestacao(b.db(), 2021, &erro);
    QVERIFY(b.exec("UPDATE DadosCadastrais SET NomeEntidade = 'Fundação Ação', CNPJ = '11.222.333/0001-81'"));
    TDados &d = Dados();
    d.strAssinatura = TDados::ModeloAssinatura();
    // Mode 2 leaves strAssinatura as it was.
    QVERIFY(d.PreencherAssinatura(2, "123456", id, 1));
    QCOMPARE(d.strAssinatura, TDados::ModeloAssinatura());   // other modes change nothing

    // The answer is the caller's, whatever the windows' open report holds.
    Prestacao().RetificadoraPrestacao = 0;
    // Mode 1 builds twelve lines: a signature section, a blank line at index 6, then the report
    // section. Retificadora comes from the last argument (1), not from
    // Prestacao().RetificadoraPrestacao (0), and the CNPJ is stored with its punctuation removed.
    QVERIFY2(d.PreencherAssinatura(1, "654321", id, 1, &erro), qPrintable(erro));
    const QStringList &l = d.strAssinatura;
    QCOMPARE(l.size(), 12);
    QCOMPARE(l[0], QStringLiteral("[ASSINATURA DE ARQUIVO DE PRESTACAO DE CONTAS]"));
    QCOMPARE(ValorLista(l, "Arquivo"), QStringLiteral("Prestação de Contas"));
    QCOMPARE(ValorLista(l, "DataCriacao"), QDate::currentDate().toString("dd/MM/yyyy"));
    QCOMPARE(ValorLista(l, "Assinatura"), QStringLiteral("654321"));
    QCOMPARE(ValorLista(l, "Versao"), Programa().VersaoPrograma);
    QCOMPARE(ValorLista(l, "VersaoEstado"), QStringLiteral("MG"));
    QVERIFY(l[6].isEmpty());
    QCOMPARE(l[7], QStringLiteral("[PRESTAÇÃO DE CONTAS]"));
    QCOMPARE(ValorLista(l, "Ano"), QStringLiteral("2021"));
    QCOMPARE(ValorLista(l, "Instituicao"), QStringLiteral("Fundação Ação"));
    QCOMPARE(ValorLista(l, "Retificadora"), QStringLiteral("1"));
    QCOMPARE(ValorLista(l, "CNPJ"), QStringLiteral("11222333000181"));
    Prestacao().RetificadoraPrestacao = 1;
    // Mode 0 labels the file "Backup", and an unknown report id makes the call fail.
    QVERIFY(d.PreencherAssinatura(0, "000001", id, 0));
    QCOMPARE(ValorLista(d.strAssinatura, "Arquivo"), QStringLiteral("Backup"));
    QCOMPARE(ValorLista(d.strAssinatura, "Retificadora"), QStringLiteral("0"));
    QVERIFY(!d.PreencherAssinatura(0, "000001", id + 99, 0, &erro));
    Prestacao() = ContextoPrestacao();
}

void TstDados::indices()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    // Only series covering the date are returned, each with Descricao equal to NOME. No series
    // covers 1900.
    const auto series = Dados().qIndices(QDate(2000, 1, 1));
    QVERIFY(series.size() >= 4);
    for (const QSqlRecord &s : series)
        QCOMPARE(s.value("Descricao"), s.value("NOME"));
    QVERIFY(Dados().qIndices(QDate(1900, 1, 1)).isEmpty());
    const auto valores = Dados().qCorrecao(series.first().value("Tabela").toInt());
    QVERIFY(valores.size() > 100);
    // DATA holds ISO-style dates, so comparing the strings shows the values come in ascending date
    // order.
    QVERIFY(valores.first().value("DATA").toString() < valores.last().value("DATA").toString());
}

QTEST_GUILESS_MAIN(TstDados)
#include "tst_dados.moc"
