// The data views: every view opens for reports of every base year, the year
// parameters follow the base year, calculated fields, joins and row order.

#include "fixture_verificacao.h"

#include "text/texto.h"

// Qt test class that checks the data views of a report, one slot per area. Each slot that reads
// views calls NovaPrestacao for a base year first. Any Definir or Inserir calls come before Abrir,
// so the opened f.dados sees the written rows.
class TstVisoes : public QObject
{
    Q_OBJECT
    FixtureVerificacao f;

private slots:
    void initTestCase() { VERIFICAR_FIXTURE(f); }

    // QtTest runs each X_data slot first and then calls X once per row it added, so anos,
    // formatoCnae and camposCalculados run once per data row.
    void anos_data();
    void anos();
    void formatoCnae_data();
    void formatoCnae();
    void trocaDeAno();
    void camposCalculados_data();
    void camposCalculados();
    void membros();
    void outrosEnderecos();
    void acoesJudiciais();
    void ordemEContagem();
    void prestacaoInexistente();
};

// The year each year-dependent view is read with, on both sides of each rule.
void TstVisoes::anos_data()
{
    // ano is the report's base year. The other columns are the year the view is expected to read
    // for the plan accounts, the qDIPJ accounts, the legal nature table and the CNAE table. Rows
    // sit on both sides of each change: 2008 reads plan 2009 but 2009 reads plan 2010. 2002 reads
    // nature 2002 but 2003 reads 2003. 2014 reads CNAE 2013 but 2015 reads 2016. The 2025 row
    // shows the last years stay in force.
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("plano");
    QTest::addColumn<int>("espelho");
    QTest::addColumn<int>("natureza");
    QTest::addColumn<int>("cnae");
    QTest::newRow("2000") << 2000 << 2009 << 2009 << 2002 << 2004;
    QTest::newRow("2002") << 2002 << 2009 << 2009 << 2002 << 2004;
    QTest::newRow("2003") << 2003 << 2009 << 2009 << 2003 << 2004;
    QTest::newRow("2004") << 2004 << 2009 << 2009 << 2003 << 2006;
    QTest::newRow("2008") << 2008 << 2009 << 2009 << 2003 << 2006;
    QTest::newRow("2009") << 2009 << 2010 << 2010 << 2003 << 2006;
    QTest::newRow("2011") << 2011 << 2010 << 2010 << 2003 << 2006;
    QTest::newRow("2012") << 2012 << 2013 << 2013 << 2009 << 2013;
    QTest::newRow("2013") << 2013 << 2013 << 2013 << 2009 << 2013;
    QTest::newRow("2014") << 2014 << 2015 << 2015 << 2015 << 2013;
    QTest::newRow("2015") << 2015 << 2016 << 2015 << 2015 << 2016;
    QTest::newRow("2016") << 2016 << 2017 << 2015 << 2015 << 2016;
    QTest::newRow("2025") << 2025 << 2017 << 2015 << 2015 << 2016;
}

void TstVisoes::anos()
{
    QFETCH(int, ano);
    QFETCH(int, plano);
    QFETCH(int, espelho);
    QFETCH(int, natureza);
    QFETCH(int, cnae);
    // Checked directly, before any report exists, so a mismatch here points at the year rule and
    // not at the views.
    QCOMPARE(AnoEspelhoDipj(ano), espelho);
    QVERIFY(f.NovaPrestacao(ano) > 0);
    QVERIFY(f.Abrir());
    // Every view name must open for every base year, including years where some reference data is
    // absent.
    for (const QString &nome : DadosTabelas::NomesVisoes())
        QVERIFY2(f.dados.TemVisao(nome), qPrintable(nome));
    QCOMPARE(f.dados.Ano(), ano);

    // Every account row of the report is read, joined with its own plan year.
    const int contas = f.banco.contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1").arg(f.id));
    // A zero count would let the size comparisons below pass with nothing read.
    QVERIFY(contas > 0);
    QCOMPARE(f.dados.Visao("qDemonstrativosTodos").Tamanho(), contas);
    // The new report holds one account row per plan row of the expected plan year. So an equal
    // count means the accounts were joined with that year's plan and no other.
    QCOMPARE(contas, f.banco.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE Ano = %1").arg(plano)));
    // Counts the accounts of this report whose id begins with 18., 19. or 20. and that have a plan
    // row in the qDIPJ year.
    const int espelhos = f.banco.contar(
        QStringLiteral("FROM PlanoDemonstrativos p JOIN ContasDemonstrativos c ON c.IdConta = p.IdConta "
                       "WHERE p.Ano = %1 AND c.IdPrestacao = %2 AND substr(p.IdConta, 1, 3) IN ('18.', '19.', '20.')")
            .arg(espelho).arg(f.id));
    QCOMPARE(f.dados.Visao("qDIPJ").Tamanho(), espelhos);
    // TipoConta holds the prefix without its trailing dot.
    for (const Linha &l : f.dados.Visao("qDIPJ"))
        QVERIFY(QStringList({"18", "19", "20"}).contains(l.Texto("TipoConta")));

    const Visao &n = f.dados.Visao("qNaturezaJuridica");
    QVERIFY(!n.Vazia());
    // Every row must carry the same year, so the view reads only one year of the legal nature
    // table.
    for (const Linha &l : n)
        QCOMPARE(l.Inteiro("Exercicio"), natureza);
    const Visao &c = f.dados.Visao("qCNAE");
    QVERIFY(!c.Vazia());
    QCOMPARE(c.Primeira().Inteiro("Exercicio"), cnae);
    // Only the first CNAE row is checked. Its Descricao must equal its NoCnae.
    QCOMPARE(c.Primeira().Texto("Descricao"), c.Primeira().Texto("NoCnae"));

    // Single-row views hold the report's row; a view with no row reads nulls.
    QCOMPARE(f.dados.Visao("qDadosCadastrais").Tamanho(), 1);
    // Primeira on an empty view still gives a row, and its fields read as null.
    QVERIFY(f.dados.Visao("qDadosMembros").Vazia());
    QVERIFY(f.dados.Visao("qDadosMembros").Primeira().Nulo("Nome"));
    // With no employment rows the count view still yields one row, holding zero.
    QCOMPARE(f.dados.Visao("qVinculos").Primeira().Inteiro("Vinculos"), 0);
}

void TstVisoes::formatoCnae_data()
{
    // Worked masks: before 2004, "85316" becomes "85.31-6", and shorter codes stop where the
    // digits end, so "853" becomes "85.3". In 2004 and 2005, seven digits take "8.53.16-0/1". From
    // 2006 on, "9430800" becomes "9430-8/00", and five digits stop at "9430-8". An empty code
    // stays empty.
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("formatado");
    QTest::newRow("antes de 2004") << "85316" << 2003 << "85.31-6";
    QTest::newRow("antes de 2004, curto") << "85" << 2003 << "85";
    QTest::newRow("antes de 2004, 3") << "853" << 2003 << "85.3";
    QTest::newRow("2004") << "8531601" << 2004 << "8.53.16-0/1";
    QTest::newRow("2005, 4") << "8531" << 2005 << "8.53.1";
    QTest::newRow("2006") << "9430800" << 2006 << "9430-8/00";
    QTest::newRow("2010") << "9430800" << 2010 << "9430-8/00";
    QTest::newRow("2020, 5") << "94308" << 2020 << "9430-8";
    QTest::newRow("vazio") << "" << 2020 << "";
}

void TstVisoes::formatoCnae()
{
    QFETCH(QString, codigo);
    QFETCH(int, ano);
    QFETCH(QString, formatado);
    // FormatarCnae needs no fixture or open report.
    QCOMPARE(FormatarCnae(codigo, ano), formatado);
}

// Reference views follow the year of the report being opened.
void TstVisoes::trocaDeAno()
{
    // Two reports are opened in turn on the same fixture. The second Abrir must replace the
    // reference views loaded for the first.
    QVERIFY(f.NovaPrestacao(2002) > 0);
    QVERIFY(f.Abrir());
    QCOMPARE(f.dados.Visao("qNaturezaJuridica").Primeira().Inteiro("Exercicio"), 2002);
    // Codigo must be CoCnae formatted with the rules of the report's year.
    QCOMPARE(f.dados.Visao("qCNAE").Primeira().Texto("Codigo"), FormatarCnae(f.dados.Visao("qCNAE").Primeira().Texto("CoCnae"), 2002));
    QVERIFY(f.NovaPrestacao(2010) > 0);
    QVERIFY(f.Abrir());
    // A 2010 report reads the 2003 legal nature table, as in the anos rows for 2009 and 2011.
    QCOMPARE(f.dados.Visao("qNaturezaJuridica").Primeira().Inteiro("Exercicio"), 2003);
    // Procurar returns null when no row matches, so the pointer is checked before it is used.
    const Linha *c = f.dados.Visao("qCNAE").Procurar("CoCnae", QStringLiteral("9430800"));
    QVERIFY(c);
    QCOMPARE(c->Texto("Codigo"), QStringLiteral("9430-8/00"));
}

void TstVisoes::camposCalculados_data()
{
    // Each row writes valores into tabela of a new report of year ano, then reads campo from the
    // first row of the view.
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QVariantMap>("valores");
    QTest::addColumn<QString>("visao");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("esperado");

    const QString cad = QStringLiteral("DadosCadastrais");
    const QString qcad = QStringLiteral("qDadosCadastrais");
    // Municipality and state codes resolve to names and abbreviations. An unknown or null code
    // gives empty text.
    QTest::newRow("cidade da sede") << 2015 << cad << QVariantMap{{"SedeMunicipio", "3304557"}} << qcad
                                    << "SedeCidade" << "Rio de Janeiro";
    QTest::newRow("cidade desconhecida") << 2015 << cad << QVariantMap{{"SedeMunicipio", "9999999"}} << qcad
                                         << "SedeCidade" << "";
    QTest::newRow("cidade do representante") << 2015 << cad << QVariantMap{{"RLMunicipio", "1100023"}} << qcad
                                              << "RLCidade" << "Ariquemes";
    QTest::newRow("estado da sede") << 2015 << cad << QVariantMap{{"SedeUF", "33"}} << qcad << "SedeEstado" << "RJ";
    QTest::newRow("estado da caixa postal") << 2015 << cad << QVariantMap{{"EPUFUFCaixaPostal", "11"}} << qcad
                                            << "EPCPEstado" << "RO";
    QTest::newRow("estado vazio") << 2015 << cad << QVariantMap{{"SedeUF", QVariant()}} << qcad << "SedeEstado" << "";
    // Activity descriptions join the code, formatted for the report's year, then " - " and the
    // name. So "01113" in 2003 becomes "01.11-3 - CULTIVO DE CEREAIS".
    QTest::newRow("atividade 2015") << 2015 << cad << QVariantMap{{"CodigoAtividadeEconomica", "9430800"}} << qcad
                                    << "DescricaoAtividadeEconomica"
                                    << "9430-8/00 - ATIVIDADES DE ASSOCIAÇÕES DE DEFESA DE DIREITOS SOCIAIS";
    QTest::newRow("atividade 2003") << 2003 << cad << QVariantMap{{"CodigoAtividadeEconomica", "01113"}} << qcad
                                    << "DescricaoAtividadeEconomica" << "01.11-3 - CULTIVO DE CEREAIS";
    QTest::newRow("atividade desconhecida") << 2015 << cad << QVariantMap{{"CodigoAtividadeEconomica", "1"}} << qcad
                                            << "DescricaoAtividadeEconomica" << "";
    // "3999" is shown as "399-9", with the last digit split off by a hyphen.
    QTest::newRow("natureza") << 2015 << cad << QVariantMap{{"CodigoNaturezaJuridica", "3999"}} << qcad
                              << "DescricaoNaturezaJuridica" << "399-9 - ASSOCIAÇÃO PRIVADA";
    QTest::newRow("área") << 2015 << cad << QVariantMap{{"PrincipalAreaAtuacao", "01."}} << qcad
                          << "DescricaoAreaAtuacao" << "Assistência social";
    // Isenta values 1 to 3 map to a description. 4 has none and reads as empty, like a null
    // LucroReal.
    QTest::newRow("isenta 1") << 2015 << cad << QVariantMap{{"Isenta", 1}} << qcad << "IsentaDescr" << "Isenta";
    QTest::newRow("isenta 2") << 2015 << cad << QVariantMap{{"Isenta", 2}} << qcad << "IsentaDescr" << "Imune";
    QTest::newRow("isenta 3") << 2015 << cad << QVariantMap{{"Isenta", 3}} << qcad << "IsentaDescr"
                              << "Submetida a tributação";
    QTest::newRow("isenta 4") << 2015 << cad << QVariantMap{{"Isenta", 4}} << qcad << "IsentaDescr" << "";
    QTest::newRow("lucro real 2") << 2015 << cad << QVariantMap{{"LucroReal", 2}} << qcad << "LucroRealDescr" << "Não";
    QTest::newRow("lucro real nulo") << 2015 << cad << QVariantMap{{"LucroReal", QVariant()}} << qcad
                                     << "LucroRealDescr" << "";
    // Calculated fields are checked in other views too. The last row uses 2010, where
    // qOutrosDados2 exists.
    QTest::newRow("estado do CRC") << 2015 << "DadosBalanco" << QVariantMap{{"CRUF", "33"}} << "qDadosBalanco"
                                   << "CREstado" << "RJ";
    QTest::newRow("cidade da auditoria") << 2015 << "DadosOutros" << QVariantMap{{"AuditoriaMunicipio", "3304557"}}
                                         << "qOutrosDados" << "AuditoriaCidade" << "Rio de Janeiro";
    QTest::newRow("atividade secundária") << 2010 << "DadosOutros2"
                                          << QVariantMap{{"CodigoAtividadeEconomica3", "9430800"}} << "qOutrosDados2"
                                          << "DescrAtivEcon3"
                                          << "9430-8/00 - ATIVIDADES DE ASSOCIAÇÕES DE DEFESA DE DIREITOS SOCIAIS";
}

void TstVisoes::camposCalculados()
{
    QFETCH(int, ano);
    QFETCH(QString, tabela);
    QFETCH(QVariantMap, valores);
    QFETCH(QString, visao);
    QFETCH(QString, campo);
    QFETCH(QString, esperado);
    QVERIFY(f.NovaPrestacao(ano) > 0);
    // Written before Abrir, since the views reflect the database only as it is when opened.
    QVERIFY(f.Definir(tabela, valores));
    QVERIFY(f.Abrir());
    QCOMPARE(f.dados.Visao(visao).Primeira().Texto(campo), esperado);
}

void TstVisoes::membros()
{
    QVERIFY(f.NovaPrestacao(2015) > 0);
    // Municipio may hold a code or free text, and Estado may hold a code or other text.
    f.Inserir("DadosMembros", {{"Nome", "A"}, {"Estado", "33"}, {"Municipio", "3304557"}});
    f.Inserir("DadosMembros", {{"Nome", "B"}, {"Estado", "X"}, {"Municipio", "LISBOA"}});
    f.Inserir("DadosMembros", {{"Nome", "C"}, {"Estado", "33"}, {"Municipio", "NITEROI"}});
    QVERIFY(f.Abrir());
    const Visao &m = f.dados.Visao("qDadosMembros");
    QCOMPARE(m.Tamanho(), 3);
    // A known code resolves to the name. Row B keeps its text city with the abbreviation "ext".
    // Row C has state 33 and a text city, and its city reads as empty.
    QCOMPARE(m[0].Texto("Cidade"), QStringLiteral("Rio de Janeiro"));
    QCOMPARE(m[0].Texto("EstadoSigla"), QStringLiteral("RJ"));
    QCOMPARE(m[1].Texto("Cidade"), QStringLiteral("LISBOA"));
    QCOMPARE(m[1].Texto("EstadoSigla"), QStringLiteral("ext"));
    QCOMPARE(m[2].Texto("Cidade"), QString());
}

// An address with an empty or unknown municipality or state is listed too.
void TstVisoes::outrosEnderecos()
{
    QVERIFY(f.NovaPrestacao(2015) > 0);
    // First row has known codes, second has none, third has unknown codes.
    f.Inserir("OutrosEnderecos", {{"Logradouro", "RUA A"}, {"Municipio", "3304557"}, {"UF", "33"}, {"CPUF", "11"}});
    f.Inserir("OutrosEnderecos", {{"Logradouro", "RUA B"}});
    f.Inserir("OutrosEnderecos", {{"Logradouro", "RUA C"}, {"Municipio", "123"}, {"UF", "99"}});
    QVERIFY(f.Abrir());
    const Visao &e = f.dados.Visao("qOutrosEnderecos");
    QCOMPARE(e.Tamanho(), 3);
    QCOMPARE(e[0].Texto("NomeMunicipio"), QStringLiteral("Rio de Janeiro"));
    QCOMPARE(e[0].Texto("Sigla"), QStringLiteral("RJ"));
    QCOMPARE(e[0].Texto("CPEstado"), QStringLiteral("RO"));
    QCOMPARE(e[1].Texto("Logradouro"), QStringLiteral("RUA B"));
    // A missing municipality reads as null. An unknown UF reads as empty text.
    QVERIFY(e[1].Nulo("NomeMunicipio"));
    QCOMPARE(e[2].Texto("Logradouro"), QStringLiteral("RUA C"));
    QCOMPARE(e[2].Texto("Sigla"), QString());
}

// Lawsuits come ordered by case number and carry the state's abbreviation.
void TstVisoes::acoesJudiciais()
{
    QVERIFY(f.NovaPrestacao(2015) > 0);
    // Inserted out of case-number order, so the view's ordering is tested. The row in
    // OutrasAcoesJudiciais2 belongs only to qAcoesJudiciais2.
    f.Inserir("OutrasAcoesJudiciais", {{"Processo", "200"}, {"UF", "33"}, {"Data_Autuacao", QDate(2014, 2, 1)}});
    f.Inserir("OutrasAcoesJudiciais", {{"Processo", "100"}, {"UF", "11"}});
    f.Inserir("OutrasAcoesJudiciais2", {{"Processo", "1"}, {"UF", "35"}});
    QVERIFY(f.Abrir());
    const Visao &a = f.dados.Visao("qAcoesJudiciais");
    QCOMPARE(a.Tamanho(), 2);
    QCOMPARE(a[0].Texto("Processo"), QStringLiteral("100"));
    QCOMPARE(a[0].Texto("Sigla"), QStringLiteral("RO"));
    QCOMPARE(a[1].Texto("Sigla"), QStringLiteral("RJ"));
    // The same date reads as dd/MM/yyyy text and as a QDate.
    QCOMPARE(a[1].Texto("Data_Autuacao"), QStringLiteral("01/02/2014"));
    QCOMPARE(a[1].Data("Data_Autuacao"), QDate(2014, 2, 1));
    QCOMPARE(f.dados.Visao("qAcoesJudiciais2").Primeira().Texto("Sigla"), QStringLiteral("SP"));
}

// Rows without an order of their own come in the order they were written;
// the employment links are counted; account values read in cents.
void TstVisoes::ordemEContagem()
{
    QVERIFY(f.NovaPrestacao(2015) > 0);
    // Not in alphabetical order, so a sort by name would fail the comparison below.
    for (const char *n : {"ZECA", "ANA", "MARIA"})
        f.Inserir("OutrasDoacoes", {{"Destinatario", n}});
    // Inserir returns the new row id, used as IdRais in the three linked rows.
    const qint64 rais = f.Inserir("DadosRAIS1", {{"CNPJ", "11222333000181"}});
    QVERIFY(rais > 0);
    for (int i = 0; i < 3; ++i)
        QVERIFY(f.Inserir("DadosRAIS2", {{"IdRais", rais}}) > 0);
    // Three decimals, so both the cent conversion and the text rendering are checked.
    QVERIFY(f.Conta("01.", 1234.565));
    QVERIFY(f.Abrir());
    QStringList nomes;
    for (const Linha &l : f.dados.Visao("qDoacoes"))
        nomes.append(l.Texto("Destinatario"));
    QCOMPARE(nomes, (QStringList{"ZECA", "ANA", "MARIA"}));
    QCOMPARE(f.dados.Visao("qVinculos").Primeira().Inteiro("Vinculos"), 3);
    // The three linked rows must not repeat the parent row in its own view.
    QCOMPARE(f.dados.Visao("qDadosRAIS1").Tamanho(), 1);
    ListaPendencias p;
    Verificacao v(f.dados, p, QStringLiteral("33"));
    QVERIFY(v.Conta("01."));
    // Accounts are found by their exact id. "01" without the dot matches nothing.
    QVERIFY(!v.Conta("01"));
    QCOMPARE(v.CentavosConta("01."), Centavos(1234.565));
    // Texto renders the value with a comma separator and keeps its three decimals.
    QCOMPARE(v.Conta("01.")->Texto("Valor"), QStringLiteral("1234,565"));
}

void TstVisoes::prestacaoInexistente()
{
    // A fresh DadosTabelas on the fixture's database, with no report opened through the fixture.
    DadosTabelas d;
    QString erro;
    // No report has this id. AbrirConsultas returns false and fills erro.
    QVERIFY(!d.AbrirConsultas(f.db(), 999999, &erro));
    QCOMPARE(erro, QStringLiteral("Prestação de contas não encontrada."));
    // After a failed open, no view is registered.
    QVERIFY(!d.TemVisao("qDadosCadastrais"));
}

// QTEST_GUILESS_MAIN runs the slots without a GUI application. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstVisoes)
#include "tst_visoes.moc"
