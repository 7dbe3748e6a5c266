// The RAIS file reader against files written from the layout tables: every
// layout and year rule, Windows-1252 names, other organisations' records,
// the tolerant fields and every refusal.

#include "rais/leitor_rais.h"

#include <QDate>
#include <QTest>

#include "rais/arquivo_rais_teste.h"

using namespace arquivo_rais;

// Lets these enums be QTest data columns and QFETCH targets.
Q_DECLARE_METATYPE(LayoutRais)
Q_DECLARE_METATYPE(FalhaRais)
Q_DECLARE_METATYPE(CodificacaoRais)

namespace {

LeituraRais ler(const QByteArray &bytes, int anoBase, const QString &cnpj = kCnpj)
{
    return LerDeclaracaoRais(bytes, ContextoRais{cnpj, anoBase});
}

// QList::value() returns a default-constructed item for an index out of range, so asking for a
// missing establishment or bond gives its default value instead of indexing out of bounds.
QVariant v2(const LeituraRais &l, const char *coluna, int e = 0, int i = 0)
{
    return l.estabelecimentos.value(e).vinculos.value(i).valor(QString::fromLatin1(coluna));
}

QVariant v1(const LeituraRais &l, const char *coluna, int e = 0)
{
    return l.estabelecimentos.value(e).valor(QString::fromLatin1(coluna));
}

} // namespace

class TstLeitorRais : public QObject
{
    Q_OBJECT
private slots:
    void posicoesDoTesteConferem_data();
    void posicoesDoTesteConferem();
    void cadaLayout_data();
    void cadaLayout();
    void grauInstrucaoDeDoisDigitos_data();
    void grauInstrucaoDeDoisDigitos();
    void datas_data();
    void datas();
    void afastamentos();
    void camposTolerantesDoEstabelecimento();
    void textoWindows1252();
    void codificacoes_data();
    void codificacoes();
    void outraOrganizacaoIgnoradaMasContada();
    void fimDeLinhaDeQualquerSistema();
    void janelaDeAnosNaoCongelada();
    void recusas_data();
    void recusas();
};

// The test's own field places against a few worked out by hand.
void TstLeitorRais::posicoesDoTesteConferem_data()
{
    QTest::addColumn<LayoutRais>("layout");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("posicao");
    QTest::addColumn<int>("largura");
    const LayoutRais R = LayoutRais::Recente, C = LayoutRais::Compacto, A = LayoutRais::De2003;
    QTest::newRow("2019 nome") << R << 2019 << "NomeEmpregado" << 35 << 52;
    QTest::newRow("2019 grau") << R << 2019 << "GrauInstrucao" << 101 << 2;
    QTest::newRow("2019 ctps") << R << 2019 << "CTPS" << 114 << 13;
    QTest::newRow("2019 tadm") << R << 2019 << "TAdm" << 135 << 2;
    QTest::newRow("2019 janeiro") << R << 2019 << "SalJaneiro" << 163 << 9;
    QTest::newRow("2019 aviso") << R << 2019 << "AvisoPrevio" << 297 << 9;
    QTest::newRow("2019 sexo") << R << 2019 << "Sexo" << 306 << 1;
    QTest::newRow("2019 afastamento") << R << 2019 << "Afasta1DataI" << 309 << 4;
    QTest::newRow("compacto cpf") << C << 2012 << "CPF" << 95 << 11;
    QTest::newRow("compacto ctps") << C << 2012 << "CTPS" << 107 << 13;
    QTest::newRow("compacto salario") << C << 2012 << "SalContratual" << 130 << 12;
    QTest::newRow("compacto aviso") << C << 2012 << "AvisoPrevio" << 331 << 12;
    QTest::newRow("2004 cpf") << A << 2004 << "CPF" << 102 << 11;
    QTest::newRow("2004 ctps") << A << 2004 << "CTPS" << 113 << 11;
    QTest::newRow("2004 tadm") << A << 2004 << "TAdm" << 132 << 1;
    QTest::newRow("2004 sexo") << A << 2004 << "Sexo" << 302 << 1;
}

// posicoesVinculo maps a field name to (position, width); a field it lacks yields (0, 0) and fails
// the comparison.
void TstLeitorRais::posicoesDoTesteConferem()
{
    QFETCH(LayoutRais, layout);
    QFETCH(int, ano);
    QFETCH(QString, campo);
    QFETCH(int, posicao);
    QFETCH(int, largura);
    const auto p = posicoesVinculo(Variante{layout, ano});
    QCOMPARE(p.value(campo).first, posicao);
    QCOMPARE(p.value(campo).second, largura);
}

// Each row gives the field offset the reader should report, the CTPS width, the stored education
// code (empty for compact), the TAdm form (two digits in the later layouts, one in the earlier),
// and whether Sexo is read.
void TstLeitorRais::cadaLayout_data()
{
    QTest::addColumn<Variante>("v");
    QTest::addColumn<int>("deslocamento");
    QTest::addColumn<int>("larguraCtps");
    QTest::addColumn<QString>("grau");      // stored education code
    QTest::addColumn<QString>("tadm");
    QTest::addColumn<bool>("sexo");         // Sexo and Afasta1Motivo read
    auto v = [](LayoutRais l, int ano, bool g1 = false, bool por428 = false) { return Variante{l, ano, g1, por428}; };
    QTest::newRow("compacto G14") << v(LayoutRais::Compacto, 2021) << 0 << 13 << QString() << "02" << false;
    QTest::newRow("compacto 428") << v(LayoutRais::Compacto, 2015, false, true) << 0 << 13 << QString() << "02" << false;
    QTest::newRow("recente 2023") << v(LayoutRais::Recente, 2023) << 2 << 13 << "7" << "02" << true;
    QTest::newRow("recente 2019") << v(LayoutRais::Recente, 2019) << 2 << 13 << "7" << "02" << true;
    QTest::newRow("recente 2015") << v(LayoutRais::Recente, 2015) << 2 << 13 << "7" << "02" << true;
    QTest::newRow("2006-2011 de 2011") << v(LayoutRais::De2006, 2011) << 2 << 13 << "7" << "02" << true;
    QTest::newRow("2006-2011 de 2008") << v(LayoutRais::De2006, 2008) << 2 << 13 << "7" << "2" << true;
    QTest::newRow("2003-2005") << v(LayoutRais::De2003, 2004) << 0 << 11 << "7" << "2" << true;
    QTest::newRow("2003-2005 com G1") << v(LayoutRais::De2003, 2005, true) << 0 << 13 << "7" << "2" << true;
    QTest::newRow("antigo 2002") << v(LayoutRais::Antigo, 2002) << 0 << 11 << "7" << "2" << true;
    QTest::newRow("antigo 2001") << v(LayoutRais::Antigo, 2001) << 0 << 11 << "7" << "2" << false;
}

// Reads a two-bond file of each variant and checks the format found, every shared establishment
// and bond field, and the fields that exist only outside the compact layout.
void TstLeitorRais::cadaLayout()
{
    QFETCH(Variante, v);
    QFETCH(int, deslocamento);
    QFETCH(int, larguraCtps);
    QFETCH(QString, grau);
    QFETCH(QString, tadm);
    QFETCH(bool, sexo);
    const LeituraRais l = ler(arquivoSimples(v, 2), v.ano);
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(l.formato.layout, v.layout);
    QCOMPARE(l.formato.deslocamento, deslocamento);
    QCOMPARE(l.estabelecimentos.size(), 1);
    QCOMPARE(l.totalVinculos(), 2);

    QCOMPARE(v1(l, "CNPJ").toString(), kCnpjDigitos);
    QCOMPARE(v1(l, "RazaoSocial").toString(), QStringLiteral("ASSOCIAÇÃO BENEFICENTE SÃO JOÃO"));
    QCOMPARE(v1(l, "Municipio").toString(), QStringLiteral("RIO DE JANEIRO"));
    QCOMPARE(v1(l, "IdMunicipio").toString(), QStringLiteral("3304557"));
    QCOMPARE(v1(l, "UF").toString(), QStringLiteral("RJ"));
    QCOMPARE(v1(l, "AnoBase").toString(), QString::number(v.ano));
    QCOMPARE(v1(l, "TipoRais").toLongLong(), 0);
    if (v.compacto()) {
        QVERIFY(v1(l, "Cnae").isNull());
    } else {
        // The offset widens Cnae: with 2 the seven digits "8800600" are kept, with 0 only "88006".
        QCOMPARE(v1(l, "Cnae").toString(), QStringLiteral("8800600").left(5 + deslocamento));
        QCOMPARE(v1(l, "NaturezaJuridica").toString(), QStringLiteral("3999"));
        QCOMPARE(v1(l, "TipoInscricao").toLongLong(), 1);
    }

    QCOMPARE(v2(l, "NomeEmpregado", 0, 1).toString(), QStringLiteral("EMPREGADO 2"));
    QCOMPARE(v2(l, "PISPasep").toString(), QStringLiteral("12056789012"));
    QCOMPARE(v2(l, "DataNascimento").toDate(), QDate(1980, 7, 15));
    QCOMPARE(v2(l, "CPF").toString(), QStringLiteral("11122233396"));
    // With width 11 only "12345678901" of the fixture's thirteen digits is read.
    QCOMPARE(v2(l, "CTPS").toString(), QStringLiteral("1234567890123").left(larguraCtps));
    QCOMPARE(v2(l, "DataAdmissao").toDate(), QDate(2015, 2, 1));
    QCOMPARE(v2(l, "TAdm").toString(), tadm);
    QCOMPARE(v2(l, "GrauInstrucao").toString(), grau);
    QCOMPARE(v2(l, "SalContratual").toDouble(), 1500.0);
    QCOMPARE(v2(l, "SalJaneiro").toDouble(), 1000.01);
    QCOMPARE(v2(l, "SalJulho").toDouble(), 7000.07);
    QCOMPARE(v2(l, "SalDezembro").toDouble(), 12000.12);
    QCOMPARE(v2(l, "SalAdiantamento").toDouble(), 500.0);
    QCOMPARE(v2(l, "MesAdiantamento").toDouble(), 11.0);
    QCOMPARE(v2(l, "SalParcelaFinal").toDouble(), 600.0);
    QCOMPARE(v2(l, "MesParcelaFinal").toDouble(), 12.0);
    QCOMPARE(v2(l, "AvisoPrevio").toDouble(), 0.0);
    QCOMPARE(v2(l, "Horas").toDouble(), 40.0);
    QCOMPARE(v2(l, "CBO").toString(), QStringLiteral("411010"));
    QCOMPARE(v2(l, "Vinculo").toString(), QStringLiteral("10"));
    if (v.compacto()) {
        QVERIFY(v2(l, "Nacionalidade").isNull());
        QVERIFY(v2(l, "DeficienteFisico").isNull());
    } else {
        QCOMPARE(v2(l, "Nacionalidade").toString(), QStringLiteral("10"));
        QCOMPARE(v2(l, "RacaCor").toString(), QStringLiteral("8"));
        // the second of the two characters wins
        QCOMPARE(v2(l, "DeficienteFisico").toString(), QStringLiteral("2"));
        QCOMPARE(v2(l, "Alvara").toLongLong(), 2);
    }
    QCOMPARE(!v2(l, "Sexo").isNull(), sexo);
    if (sexo) {
        QCOMPARE(v2(l, "Sexo").toLongLong(), 2);
        QCOMPARE(v2(l, "Afasta1Motivo").toLongLong(), 0);
    }
    // Line numbers are file lines counted from 1: header 1, establishment 2, bonds 3 and 4.
    QCOMPARE(l.estabelecimentos[0].linha, 2);
    QCOMPARE(l.estabelecimentos[0].vinculos[1].linha, 4);
}

// Two-digit codes map to one stored character: 00-09 keep their last digit, 10-13 become A-D, 14
// and 15 both become E, and 16 and above, up to 99, become F.
void TstLeitorRais::grauInstrucaoDeDoisDigitos_data()
{
    QTest::addColumn<QString>("noArquivo");
    QTest::addColumn<QString>("gravado");
    const char *const casos[][2] = {{"00", "0"}, {"01", "1"}, {"09", "9"}, {"10", "A"}, {"11", "B"}, {"12", "C"},
                                    {"13", "D"}, {"14", "E"}, {"15", "E"}, {"16", "F"}, {"99", "F"}};
    for (const auto &c : casos)
        QTest::newRow(c[0]) << c[0] << c[1];
}

void TstLeitorRais::grauInstrucaoDeDoisDigitos()
{
    QFETCH(QString, noArquivo);
    QFETCH(QString, gravado);
    const Variante v{LayoutRais::Recente, 2020};
    const LeituraRais l = ler(juntar({cabecalho(v), estabelecimento(v), vinculo(v, {{"GrauInstrucao", noArquivo}})}), 2020);
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(v2(l, "GrauInstrucao").toString(), gravado);
}

// Dates are DDMMYYYY. All zeros, day 32 or month 13 are read as no date and accepted. A date whose
// parts are in range but impossible, or with blanks, refuses the file.
void TstLeitorRais::datas_data()
{
    QTest::addColumn<QString>("nascimento");
    QTest::addColumn<QDate>("esperada");
    QTest::addColumn<bool>("aceita");
    QTest::newRow("comum") << "29021984" << QDate(1984, 2, 29) << true;
    QTest::newRow("zeros: sem data") << "00000000" << QDate() << true;
    QTest::newRow("dia 32: sem data") << "32011990" << QDate() << true;
    QTest::newRow("mês 13: sem data") << "15131990" << QDate() << true;
    QTest::newRow("31 de fevereiro") << "31022021" << QDate() << false;
    QTest::newRow("29/02 de ano comum") << "29022021" << QDate() << false;
    QTest::newRow("brancos") << "        " << QDate() << false;
    QTest::newRow("ano em branco") << "1503    " << QDate() << false;
}

void TstLeitorRais::datas()
{
    QFETCH(QString, nascimento);
    QFETCH(QDate, esperada);
    QFETCH(bool, aceita);
    const Variante v{LayoutRais::Recente, 2021};
    const LeituraRais l = ler(juntar({cabecalho(v), estabelecimento(v), vinculo(v, {{"DataNascimento", nascimento}})}), 2021);
    QCOMPARE(l.ok(), aceita);
    if (aceita) {
        QCOMPARE(v2(l, "DataNascimento").toDate(), esperada);
        QCOMPARE(v2(l, "DataNascimento").isNull(), !esperada.isValid());
    } else {
        QCOMPARE(l.falha, FalhaRais::Campo);
        QCOMPARE(l.linhaFalha, 3);
        QCOMPARE(l.campoFalha, QStringLiteral("DataNascimento"));
        QVERIFY2(l.mensagem.contains(u"linha 3") && l.mensagem.contains(u"Data de nascimento"), qPrintable(l.mensagem));
        QVERIFY(l.estabelecimentos.isEmpty());
    }
}

void TstLeitorRais::afastamentos()
{
    // From 2019 the absences follow the bond's other fields; dates are of the
    // report's base year, a day "00" gives no date, and the first field that
    // cannot be read ends the absences quietly.
    const Variante v{LayoutRais::Recente, 2022};
    // Bond a has three absences, each testing one rule: a full pair of dates, a day "00" (no start
    // date), and 31 February, which ends the block and drops DiasAfasta "045". Bond b shows a
    // later bond still gets its absences.
    const QByteArray a = vinculo(v, {{"Afasta1Motivo", "40"}, {"Afasta1DataI", "0203"}, {"Afasta1DataF", "3103"},
                                     {"Afasta2Motivo", "50"}, {"Afasta2DataI", "0009"}, {"Afasta2DataF", "3009"},
                                     {"Afasta3Motivo", "60"}, {"Afasta3DataI", "3102"}, {"Afasta3DataF", "0503"},
                                     {"DiasAfasta", "045"}});
    const QByteArray b = vinculo(v, {{"Afasta1Motivo", "40"}, {"Afasta1DataI", "0105"}, {"Afasta1DataF", "0505"},
                                     {"DiasAfasta", "005"}});
    const LeituraRais l = ler(juntar({cabecalho(v), estabelecimento(v), a, b, totais(1, 2)}), 2022);
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(v2(l, "Afasta1Motivo").toLongLong(), 40);
    QCOMPARE(v2(l, "Afasta1DataI").toDate(), QDate(2022, 3, 2));
    QCOMPARE(v2(l, "Afasta1DataF").toDate(), QDate(2022, 3, 31));
    QCOMPARE(v2(l, "Afasta2Motivo").toLongLong(), 50);
    QVERIFY(v2(l, "Afasta2DataI").isNull());
    QCOMPARE(v2(l, "Afasta2DataF").toDate(), QDate(2022, 9, 30));
    QCOMPARE(v2(l, "Afasta3Motivo").toLongLong(), 60);
    QVERIFY(v2(l, "Afasta3DataI").isNull());    // 31/02 ends the block
    QVERIFY(v2(l, "Afasta3DataF").isNull());
    QVERIFY(v2(l, "DiasAfasta").isNull());
    QCOMPARE(v2(l, "DiasAfasta", 0, 1).toLongLong(), 5);
    QCOMPARE(v2(l, "Afasta1DataF", 0, 1).toDate(), QDate(2022, 5, 5));

    // A line that ends before the absences keeps the bond.
    Linha curta;
    // The first absence field starts at 309, so a line cut at 308 ends just before the absences;
    // the bond is kept with no absence dates.
    curta.porBytes(1, vinculo(v)).cortar(308);
    const LeituraRais c = ler(juntar({cabecalho(v), estabelecimento(v), curta.bytes()}), 2022);
    QVERIFY2(c.ok(), qPrintable(c.mensagem));
    QCOMPARE(c.totalVinculos(), 1);
    QVERIFY(v2(c, "Afasta1DataI").isNull());
}

// The establishment's tail fields never refuse a file. Porte picks which one of the two size flags
// is set. An unreadable food-programme count is dropped alone, while an unreadable share drops
// itself and every field after it, closing date included. A line cut at 300 loses the food block
// but keeps the establishment.
void TstLeitorRais::camposTolerantesDoEstabelecimento()
{
    const Variante v{LayoutRais::De2006, 2009};
    // Microenterprise and small company flags.
    LeituraRais l = ler(juntar({cabecalho(v), estabelecimento(v, {{"Porte", "1"}})}), 2009);
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(v1(l, "Microempresa").toString(), QStringLiteral("1"));
    QVERIFY(v1(l, "EmpresaPeqPorte").isNull());
    QCOMPARE(v1(l, "OptanteSimples").toString(), QStringLiteral("2"));
    QCOMPARE(v1(l, "PAT").toString(), QStringLiteral("1"));
    QCOMPARE(v1(l, "PAT5menos").toLongLong(), 12);
    QCOMPARE(v1(l, "PAT5mais").toLongLong(), 3);
    QCOMPARE(v1(l, "ServicoProprio").toDouble(), 50.0);
    QCOMPARE(v1(l, "Encerramento").toLongLong(), 2);
    // The default fixture has Encerramento 2, and no closing date is read with it.
    QVERIFY(v1(l, "DataEncerramento").isNull());

    // Unreadable food-programme counts are left out; an unreadable share ends
    // the shares quietly; neither stops the reading.
    l = ler(juntar({cabecalho(v), estabelecimento(v, {{"Porte", "2"}, {"PAT5menos", "ABC   "},
                                                      {"Cozinhas", "1X0"}, {"DataEncerramento", "31122009"}})}),
            2009);
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(v1(l, "EmpresaPeqPorte").toString(), QStringLiteral("1"));
    QVERIFY(v1(l, "Microempresa").isNull());
    QVERIFY(v1(l, "PAT5menos").isNull());
    QCOMPARE(v1(l, "PAT5mais").toLongLong(), 3);
    QCOMPARE(v1(l, "ServicoProprio").toDouble(), 50.0);
    QVERIFY(v1(l, "Cozinhas").isNull());
    QVERIFY(v1(l, "RefeicaoConvenio").isNull());
    QVERIFY(v1(l, "Encerramento").isNull());
    QVERIFY(v1(l, "DataEncerramento").isNull());

    // A closing date is read when the block is whole; an establishment line
    // without the food block is still read.
    l = ler(juntar({cabecalho(v), estabelecimento(v, {{"Encerramento", "1"}, {"DataEncerramento", "30062009"}})}), 2009);
    // This case checks only the value, not ok(): Encerramento 1 with a whole block gives the date.
    QCOMPARE(v1(l, "DataEncerramento").toDate(), QDate(2009, 6, 30));
    Linha curta;
    curta.porBytes(1, estabelecimento(v)).cortar(300);
    l = ler(juntar({cabecalho(v), curta.bytes()}), 2009);
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(l.estabelecimentos.size(), 1);
    QVERIFY(v1(l, "PAT").isNull());
}

void TstLeitorRais::textoWindows1252()
{
    const Variante v{LayoutRais::Recente, 2020};
    // 0x92 right quote, 0x96 en dash, 0xBA ordinal, 0xE3/0xC7 accented letters
    const QByteArray nome = "JO\xC3O D\x92\xC1VILA \x96 FILHO N\xBA 2";
    Linha b;
    // Overwrites the name at position 35, width 52, with raw Windows-1252 bytes.
    b.porBytes(1, vinculo(v)).porBytes(35, nome.leftJustified(52, ' '));
    Linha e;
    e.porBytes(1, estabelecimento(v)).porBytes(24, QByteArray("CRECHE CORA\xC7\xC3O \x96 UNIDADE N\xBA 1").leftJustified(52, ' '));
    const LeituraRais l = ler(juntar({cabecalho(v), e.bytes(), b.bytes()}), 2020);
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(v2(l, "NomeEmpregado").toString(), QStringLiteral("JOÃO D’ÁVILA – FILHO Nº 2"));
    QCOMPARE(v1(l, "RazaoSocial").toString(), QStringLiteral("CRECHE CORAÇÃO – UNIDADE Nº 1"));
    // one byte is one character: the fields after the name stay in place
    QCOMPARE(v2(l, "DataNascimento").toDate(), QDate(1980, 7, 15));
}

// The same four lines in Windows-1252 and, converted through DeWin1252, in UTF-8 without and with
// a byte-order mark, the last also with bare CR line ends.
void TstLeitorRais::codificacoes_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<CodificacaoRais>("codificacao");
    // The same file saved again by an editor: every line in UTF-8 (accented
    // letters take two bytes), with or without the byte-order mark.
    const Variante v{LayoutRais::Recente, 2020};
    Linha b;
    b.porBytes(1, vinculo(v)).porBytes(35, QByteArray("JO\xC3O D\x92\xC1VILA \x96 FILHO N\xBA 2").leftJustified(52, ' '));
    Linha e;
    e.porBytes(1, estabelecimento(v)).porBytes(24, QByteArray("CRECHE CORA\xC7\xC3O \x96 UNIDADE N\xBA 1").leftJustified(52, ' '));
    const QList<QByteArray> linhas{cabecalho(v), e.bytes(), b.bytes(), totais(1, 1)};
    QList<QByteArray> utf8;
    for (const QByteArray &l : linhas)
        utf8 << DeWin1252(l).toUtf8();
    QTest::newRow("Windows-1252") << juntar(linhas) << CodificacaoRais::Windows1252;
    QTest::newRow("UTF-8") << juntar(utf8) << CodificacaoRais::Utf8;
    QTest::newRow("UTF-8 com BOM") << QByteArray("\xEF\xBB\xBF") + juntar(utf8) << CodificacaoRais::Utf8Bom;
    QTest::newRow("UTF-8 com BOM, CR") << QByteArray("\xEF\xBB\xBF") + juntar(utf8, "\r") << CodificacaoRais::Utf8Bom;
}

// Checks that each encoding is recognised and decoded to the same names and positions, then reads
// the file against the wrong year. Only a non-Windows-1252 file's refusal names its encoding. The
// message still starts with the file's year, so the mark has not shifted the header.
void TstLeitorRais::codificacoes()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(CodificacaoRais, codificacao);
    const LeituraRais l = ler(arquivo, 2020);
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(l.codificacao, codificacao);
    QCOMPARE(v2(l, "NomeEmpregado").toString(), QStringLiteral("JOÃO D’ÁVILA – FILHO Nº 2"));
    QCOMPARE(v1(l, "RazaoSocial").toString(), QStringLiteral("CRECHE CORAÇÃO – UNIDADE Nº 1"));
    QCOMPARE(v1(l, "AnoBase").toString(), QStringLiteral("2020"));
    // one character is one place, whatever its bytes: the fields after the names stay in place
    QCOMPARE(v2(l, "DataNascimento").toDate(), QDate(1980, 7, 15));
    QCOMPARE(l.vinculosLidos, 1);

    // A refusal of a file that is not in Windows-1252 names its encoding;
    // the mark never reaches the header's CNPJ.
    const LeituraRais outroAno = ler(arquivo, 2021);
    QCOMPARE(outroAno.falha, FalhaRais::Ano);
    QVERIFY2(outroAno.mensagem.startsWith(MensagemAnoRais(QStringLiteral("2020"))), qPrintable(outroAno.mensagem));
    QCOMPARE(outroAno.mensagem.contains(NomeCodificacaoRais(codificacao) + QStringLiteral(";")),
             codificacao != CodificacaoRais::Windows1252);
}

// The other organisation's establishment and two bonds are counted in the totals (3 and 4) but not
// kept; the branch with the same root is kept as the second establishment.
void TstLeitorRais::outraOrganizacaoIgnoradaMasContada()
{
    const Variante v{LayoutRais::Recente, 2021};
    const QList<QByteArray> linhas{
        cabecalho(v),
        estabelecimento(v),
        vinculo(v, {{"NomeEmpregado", "PRIMEIRO"}}),
        estabelecimento(v, {{"RazaoSocial", "OUTRA"}}, kOutroCnpj),
        vinculo(v, {{"NomeEmpregado", "DE OUTRA"}}, kOutroCnpj),
        vinculo(v, {{"NomeEmpregado", "DE OUTRA 2"}}, kOutroCnpj),
        estabelecimento(v, {{"RazaoSocial", "FILIAL"}}, QStringLiteral("12345678000276")),
        vinculo(v, {{"NomeEmpregado", "DA FILIAL"}}, QStringLiteral("12345678000276")),
        totais(3, 4),
    };
    const LeituraRais l = ler(juntar(linhas), 2021);
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(l.registrosEstabelecimento, 3);
    QCOMPARE(l.registrosVinculo, 4);
    QCOMPARE(l.estabelecimentos.size(), 2);
    QCOMPARE(v1(l, "RazaoSocial", 1).toString(), QStringLiteral("FILIAL"));
    QCOMPARE(v1(l, "CNPJ", 1).toString(), QStringLiteral("12345678000276"));
    QCOMPARE(l.estabelecimentos[0].vinculos.size(), 1);
    QCOMPARE(v2(l, "NomeEmpregado", 1, 0).toString(), QStringLiteral("DA FILIAL"));

    // A report CNPJ kept as bare digits is the same organisation.
    QVERIFY(ler(juntar(linhas), 2021, kCnpjDigitos).ok());

    // Progress ends at the whole file.
    qint64 lidas = -1, total = -1;
    // The callback receives (bytes read, total bytes); the last call must reach the file's size.
    QVERIFY(LerDeclaracaoRais(juntar(linhas), ContextoRais{kCnpj, 2021}, [&](qint64 a, qint64 b) {
                lidas = a;
                total = b;
            }).ok());
    QCOMPARE(total, qint64(juntar(linhas).size()));
    QCOMPARE(lidas, total);

    // The totals count every record, the other organisation's too.
    QList<QByteArray> errado = linhas;
    // Both counts are wrong here (2 against 3 and 2 against 4), yet Contagem1 is reported, so the
    // establishment count is checked first.
    errado.last() = totais(2, 2);
    QCOMPARE(ler(juntar(errado), 2021).falha, FalhaRais::Contagem1);
}

void TstLeitorRais::fimDeLinhaDeQualquerSistema()
{
    const Variante v{LayoutRais::Recente, 2021};
    const QList<QByteArray> linhas{cabecalho(v), estabelecimento(v), vinculo(v), totais(1, 1)};
    // CRLF, LF and bare CR must all split the same four lines.
    for (const QByteArray &fim : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        const LeituraRais l = ler(juntar(linhas, fim), 2021);
        QVERIFY2(l.ok(), qPrintable(l.mensagem));
        QCOMPARE(l.totalVinculos(), 1);
    }
    // no line break after the totals, an end-of-file mark after them
    QByteArray semFim = juntar(linhas);
    // Drops the last line break, two bytes as juntar writes it by default.
    semFim.chop(2);
    QVERIFY(ler(semFim, 2021).ok());
    QVERIFY(ler(juntar(linhas) + "\x1A", 2021).ok());
}

// Recent files of 2012, 2022, 2023 and 2030 are each recognised, with the year read back. Flags in
// older layouts must not make the reader mistake the layout. A file later than the report is
// refused with the file's year.
void TstLeitorRais::janelaDeAnosNaoCongelada()
{
    // A recent file of any year up to the report's is recognised by its year.
    for (int ano : {2012, 2022, 2023, 2030}) {
        const Variante v{LayoutRais::Recente, ano};
        const LeituraRais l = ler(arquivoSimples(v), ano);
        QVERIFY2(l.ok(), qPrintable(QStringLiteral("%1: %2").arg(ano).arg(l.mensagem)));
        QCOMPARE(l.formato.layout, LayoutRais::Recente);
        QCOMPARE(v1(l, "AnoBase").toString(), QString::number(ano));
    }
    // Flags after a 2006-2011 year are never taken for a year, even when
    // they look like one.
    const Variante v{LayoutRais::De2006, 2009};
    const QByteArray e = estabelecimento(v, {{"Porte", "2"}, {"OptanteSimples", "0"}, {"PAT", "1"}});
    const LeituraRais l = ler(juntar({cabecalho(v), e, vinculo(v), totais(1, 1)}), 2009);
    QVERIFY2(l.ok(), qPrintable(l.mensagem));
    QCOMPARE(l.formato.layout, LayoutRais::De2006);
    // Nor are a 2003-2005 file's flags and counts where a recent file has its year.
    const Variante v4{LayoutRais::De2003, 2004};
    const QByteArray e4 = estabelecimento(v4, {{"OptanteSimples", "2"}, {"PAT", "0"}, {"PAT5menos", "150000"}});
    const LeituraRais l4 = ler(juntar({cabecalho(v4), e4, vinculo(v4), totais(1, 1)}), 2004);
    QVERIFY2(l4.ok(), qPrintable(l4.mensagem));
    QCOMPARE(l4.formato.layout, LayoutRais::De2003);
    QCOMPARE(v1(l4, "PAT5menos").toLongLong(), 150000);
    // A later file into an earlier report is refused naming its own year.
    const LeituraRais tarde = ler(arquivoSimples(Variante{LayoutRais::Recente, 2025}), 2024);
    QCOMPARE(tarde.falha, FalhaRais::Ano);
    QCOMPARE(tarde.mensagem, MensagemAnoRais(QStringLiteral("2025")));
}

// linha is the line reported as failing: 0 for a file that is not text, 1 for header faults,
// otherwise the offending record or totals line.
void TstLeitorRais::recusas_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<int>("anoBase");
    QTest::addColumn<FalhaRais>("falha");
    QTest::addColumn<QString>("mensagem");   // exact, or the start when it ends in "…"
    QTest::addColumn<int>("linha");

    const Variante v{LayoutRais::Recente, 2021};
    const QByteArray cab = cabecalho(v), est = estabelecimento(v), vin = vinculo(v);

    QTest::newRow("outro CNPJ") << juntar({cabecalho(v, kOutroCnpj), est, vin}) << 2021 << FalhaRais::Cnpj
                                << "O CNPJ deste arquivo da RAIS não confere com o informado nesta declaração. "
                                   "(98.765.432)"
                                << 1;
    QTest::newRow("outro ano") << arquivoSimples(v) << 2020 << FalhaRais::Ano
                               << "O ano deste arquivo da RAIS não confere com o informado nesta declaração. (2021)"
                               << 2;
    Linha semZero;
    // Writing "5" at position 23 makes the first line no longer a record-0 header.
    semZero.porBytes(1, cab).por(23, "5");
    QTest::newRow("sem registro 0") << juntar({semZero.bytes(), est, vin}) << 2021 << FalhaRais::Registro0
                                    << "Arquivo da RAIS inválido! (Reg 0)" << 1;
    QTest::newRow("vazio") << QByteArray() << 2021 << FalhaRais::Registro0 << "Arquivo da RAIS inválido! (Reg 0)" << 1;
    QTest::newRow("uma linha") << juntar({cab}) << 2021 << FalhaRais::Registro0 << "Arquivo da RAIS inválido! (Reg 0)"
                               << 1;
    // Twelve bytes including the NULs, with the length given explicitly so the string is not cut
    // at the first zero.
    QTest::newRow("binário") << QByteArray("%PDF-1.4\n\0\0\x01", 12) << 2021 << FalhaRais::Arquivo
                             << "O arquivo escolhido não é um arquivo de texto da RAIS." << 0;
    QTest::newRow("contagem de estabelecimentos") << juntar({cab, est, vin, totais(2, 1)}) << 2021
                                                  << FalhaRais::Contagem1 << "Arquivo da RAIS Inválido (Cnt 1)" << 4;
    QTest::newRow("contagem de vínculos") << juntar({cab, est, vin, vin, totais(1, 1)}) << 2021
                                          << FalhaRais::Contagem2 << "Arquivo da RAIS Inválido (Cnt 2)" << 5;
    // Overwrites six bytes of the totals with an unreadable count; this is reported as a count
    // mismatch (Cnt 2), not as a field fault.
    QTest::newRow("contagem ilegível") << juntar({cab, est, vin, totais(1, 1).replace(29, 6, "  1 x ")}) << 2021
                                       << FalhaRais::Contagem2 << "Arquivo da RAIS Inválido (Cnt 2)" << 4;
    // May sits at 199 with 9 places, and the message quotes the raw text and what the field
    // expects.
    QTest::newRow("salário com letras")
        << juntar({cab, est, vinculo(v, {{"SalMaio", "00001A000"}}), totais(1, 1)}) << 2021 << FalhaRais::Campo
        << "Arquivo da RAIS inválido: linha 3, campo \"Remuneração de maio\" (posição 199, 9 caracteres): "
           "\"00001A000\" não é um valor (dígitos com dois decimais implícitos)."
        << 3;
    // The message shows the impossible date as DD/MM/YYYY.
    QTest::newRow("data impossível")
        << juntar({cab, est, vinculo(v, {{"DataAdmissao", "31042019"}})}) << 2021 << FalhaRais::Campo
        << "Arquivo da RAIS inválido: linha 3, campo \"Data de admissão\" (posição 127, 8 caracteres): 31/04/2019 "
           "não é uma data válida."
        << 3;
    // "4O" ends in the letter O, not a zero.
    QTest::newRow("horas ilegíveis") << juntar({cab, est, vinculo(v, {{"Horas", "4O"}})}) << 2021 << FalhaRais::Campo
                                     << "Arquivo da RAIS inválido: linha 3, campo \"Horas semanais\" (posição 147, 2 "
                                        "caracteres): \"4O\" não é um número."
                                     << 3;
    QTest::newRow("sexo ilegível") << juntar({cab, est, vin, vinculo(v, {{"Sexo", "M"}})}) << 2021 << FalhaRais::Campo
                                   << "Arquivo da RAIS inválido: linha 4, campo \"Sexo\"…" << 4;
    QTest::newRow("tipo de RAIS ilegível")
        << juntar({cab, estabelecimento(v, {{"TipoRais", "X"}})}) << 2021 << FalhaRais::Campo
        << "Arquivo da RAIS inválido: linha 2, campo \"Tipo de RAIS\"…" << 2;
    QTest::newRow("grau ilegível") << juntar({cab, est, vinculo(v, {{"GrauInstrucao", "1 "}})}) << 2021
                                   << FalhaRais::Campo << "Arquivo da RAIS inválido: linha 3, campo \"Grau de instrução\"…"
                                   << 3;
    // Cut at 200, inside May (199 to 207). Unlike the absences, a salary field cut short refuses
    // the file.
    Linha truncada;
    truncada.porBytes(1, vin).cortar(200);
    QTest::newRow("linha truncada") << juntar({cab, est, vin, truncada.bytes(), totais(1, 2)}) << 2021
                                    << FalhaRais::Campo
                                    << "Arquivo da RAIS inválido: linha 4, campo \"Remuneração de maio\" (posição 199, 9 "
                                       "caracteres): a linha termina antes deste campo."
                                    << 4;
    QTest::newRow("vínculo na segunda linha")
        << juntar({cab, vin, est, totais(1, 1)}) << 2021 << FalhaRais::SemEstabelecimento
        << "Arquivo da RAIS inválido: linha 2: vínculo sem o registro do seu estabelecimento antes dele." << 2;
    QTest::newRow("vínculo antes do estabelecimento")
        << juntar({cab, estabelecimento(v, {}, kOutroCnpj), vin, est}) << 2021 << FalhaRais::SemEstabelecimento
        << "Arquivo da RAIS inválido: linha 3: vínculo sem o registro do seu estabelecimento antes dele." << 3;
}

// Every refusal must give the expected kind, message and line and keep no establishment.
void TstLeitorRais::recusas()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(int, anoBase);
    QFETCH(FalhaRais, falha);
    QFETCH(QString, mensagem);
    QFETCH(int, linha);
    const LeituraRais l = ler(arquivo, anoBase);
    QCOMPARE(l.falha, falha);
    // A message ending in "…" is matched as a prefix, with the ellipsis chopped off.
    if (mensagem.endsWith(u'…'))
        QVERIFY2(l.mensagem.startsWith(mensagem.chopped(1)), qPrintable(l.mensagem));
    else
        QCOMPARE(l.mensagem, mensagem);
    QCOMPARE(l.linhaFalha, linha);
    QVERIFY(l.estabelecimentos.isEmpty());
}

QTEST_GUILESS_MAIN(TstLeitorRais)
#include "tst_leitor_rais.moc"
