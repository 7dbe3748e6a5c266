// The RAIS list printout as a PDF: every establishment from its own page,
// the codes printed as texts, the masks, the months.

#include "rais/importacao_rais.h"
#include "rais/lista_rais.h"
#include "store/prestacoes.h"

#include <QTest>

#include "apoio/banco_teste.h"
#include "print/pdf_teste.h"
#include "rais/arquivo_rais_teste.h"

using namespace arquivo_rais;

// Checks the RAIS list printout in two parts. First, a data-driven table feeds `textos`, which
// compares three code-to-text functions for sex, salary type and education level. Second, `pdf`
// builds a test database, creates a report and imports a declaration with a seat and a branch. It
// then prints the list to PDF and reads the text back page by page. It ends with a report that has
// no RAIS data, printed first as it is and then with the eSocial flag set.
class TstListaRais : public QObject
{
    Q_OBJECT
private slots:
    void textos_data();
    void textos();
    void pdf();
};

void TstListaRais::textos_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("sexo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("grau");
    // For code 0, sex and education level both read "Não informado", while the salary type gives
    // empty text.
    QTest::newRow("0") << "0" << "Não informado" << "" << "Não informado";
    QTest::newRow("1") << "1" << "Masculino" << "Mensal" << "Analfabeto";
    QTest::newRow("2") << "2" << "Feminino" << "Quinzenal" << "Até a 4ª série incompleta";
    // A code that a function has no text for comes back as the code itself: 5 and 7 have no sex
    // text, 9 has only an education level, and "A" has none of the three.
    QTest::newRow("5") << "5" << "5" << "Horário" << "Fundamental completo";
    QTest::newRow("7") << "7" << "7" << "Outros" << "Ensino médio completo";
    QTest::newRow("9") << "9" << "9" << "9" << "Superior completo";
    QTest::newRow("A: código") << "A" << "A" << "A" << "A";
}

void TstListaRais::textos()
{
    QFETCH(QString, codigo);
    QFETCH(QString, sexo);
    QFETCH(QString, tipo);
    QFETCH(QString, grau);
    // Each column is checked on its own, so one code can have a text under one function and fall
    // back to itself under another.
    QCOMPARE(TextoSexoRais(codigo), sexo);
    QCOMPARE(TextoTipoSalarioRais(codigo), tipo);
    QCOMPARE(TextoGrauInstrucaoRais(codigo), grau);
}

void TstListaRais::pdf()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString erro;
    // On success the id is positive; otherwise erro carries the reason, which the check prints.
    const int id = CriarPrestacao(b.db(), 2021, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    // Gives the report's registration the kCnpj number before the declaration is imported into it.
    b.exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '%1' WHERE IdPrestacao = %2").arg(kCnpj).arg(id));
    const Variante v{LayoutRais::Recente, 2021};
    const QString filial = QStringLiteral("12345678000276");
    // The file holds a header, the seat with two bonds, a branch with one bond under its own CNPJ,
    // and totals. The accented names and the typographic apostrophe check that text survives
    // import and printing.
    const ImportacaoRais r = ImportarDeclaracaoRais(
        b.db(), id,
        juntar({cabecalho(v), estabelecimento(v), vinculo(v, {{"NomeEmpregado", "BEATRIZ D’ÁVILA"}}),
                vinculo(v, {{"NomeEmpregado", "ANTÔNIO"}, {"Sexo", "1"}}),
                estabelecimento(v, {{"RazaoSocial", "FILIAL NORTE"}}, filial),
                vinculo(v, {{"NomeEmpregado", "CLÁUDIO"}}, filial), totais(2, 3)}),
        false);
    QVERIFY2(r.ok, qPrintable(r.mensagem));

    // A name as long as the RAIS record's 52 characters prints whole.
    QVERIFY(b.exec(QStringLiteral("UPDATE DadosRAIS2 SET NomeEmpregado = 'BEATRIZ D’ÁVILA GONÇALVES DE OLIVEIRA ALBUQUERQUE MA' "
                                  "WHERE NomeEmpregado = 'BEATRIZ D’ÁVILA'")));
    const QString arquivo = b.pasta.filePath(QStringLiteral("rais.pdf"));
    QVERIFY2(GravarListaRaisPdf(b.db(), id, arquivo, &erro), qPrintable(erro));
    QCOMPARE(InfoPdf(arquivo).value(QStringLiteral("Title")), QStringLiteral("RAIS - Relação Anual de Informações Sociais"));
    // Page 1 and page 2 are read separately so each establishment's data can be checked against
    // its own page.
    const QString p1 = Simplificado(TextoPdf(arquivo, 1, 1)), p2 = Simplificado(TextoPdf(arquivo, 2, 2));
    // "Vínculos: 2" counts only the seat's bonds, and "Página 1 de 2" shows the two establishments
    // fill two pages.
    for (const char *t : {"RAIS - Relação Anual de Informações Sociais", "Relatório completo da Instituição",
                          "ASSOCIAÇÃO BENEFICENTE SÃO JOÃO", "12.345.678/0001-95", "Vínculos: 2",
                          "BEATRIZ D’ÁVILA GONÇALVES DE OLIVEIRA ALBUQUERQUE MA", "Ano-Base", "2021",
                          "ANTÔNIO", "BEATRIZ D’ÁVILA", "120.56789.01.2", "111.222.333-96", "15/07/1980", "01/02/2015",
                          "Masculino", "Feminino", "Mensal", "Ensino médio completo", "Assistente administrativo",
                          "1.500,00", "1.000,01", "12.000,12", "Dezembro", "Página 1 de 2"})
        QVERIFY2(p1.contains(QString::fromUtf8(t)), t);
    // ANTÔNIO comes after BEATRIZ in the file but must print first, so bonds are ordered by name,
    // not by import order.
    QVERIFY(p1.indexOf(u"ANTÔNIO") < p1.indexOf(u"BEATRIZ"));   // by name
    // The branch's bond must not leak onto the seat's page.
    QVERIFY(!p1.contains(u"CLÁUDIO"));
    for (const char *t : {"FILIAL NORTE", "12.345.678/0002-76", "CLÁUDIO", "Vínculos: 1", "Página 2 de 2"})
        QVERIFY2(p2.contains(QString::fromUtf8(t)), t);

    // A report without RAIS data prints why there is no list, not an error.
    const int vazia = CriarPrestacao(b.db(), 2021, &erro);
    // Printing still succeeds for a report with no RAIS rows, writing an explanation instead.
    QVERIFY2(GravarListaRaisPdf(b.db(), vazia, arquivo, &erro), qPrintable(erro));
    QVERIFY(Simplificado(TextoPdf(arquivo, 0, 0, false)).contains(QStringLiteral("nenhuma declaração da RAIS")));
    // One that made the eSocial statement says so.
    b.exec(QStringLiteral("UPDATE DadosCadastrais SET TemEsocial = 'S' WHERE IdPrestacao = %1").arg(vazia));
    QVERIFY2(GravarListaRaisPdf(b.db(), vazia, arquivo, &erro), qPrintable(erro));
    // Line breaks are turned into spaces because the explanatory sentence can wrap across lines in
    // the PDF text.
    const QString esocial = Simplificado(TextoPdf(arquivo, 0, 0, false)).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QVERIFY2(esocial.contains(QStringLiteral("desobrigada de entregar a RAIS no ano-base de 2021")), qPrintable(esocial));
    QVERIFY(esocial.contains(QStringLiteral("eSocial")));
}

QTEST_MAIN(TstListaRais)
#include "tst_lista_rais.moc"
