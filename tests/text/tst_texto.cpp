/*
 * Pins down the text, number, CNPJ/CPF and Windows-1252 helpers of text/texto.h through Qt Test
 * data tables, each _data slot naming rows of input and expected output for its partner slot to
 * fetch and compare. Expected values fix the rounding rules: exact halves go to the even
 * neighbour, and a randomised test checks that Centavos and the two-decimal text agree except on
 * product ties. Brazilian conventions run through the file: the comma as decimal mark, a point or
 * space as thousands separator, and CNPJ and CPF masks with check digits. The Windows-1252 tests
 * compare the direct UTF-8 conversions with the QString-based ones for every byte and every
 * basic-plane character.
 */
#include "text/texto.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

class TstTexto : public QObject
{
    Q_OBJECT

private slots:
    // text
    void tamanhoArquivo();
    void ultimosCaracteres_data();
    void ultimosCaracteres();
    void tiraEspacos_data();
    void tiraEspacos();
    void campoN_data();
    void campoN();
    void tiraPontuacao_data();
    void tiraPontuacao();
    void anoDe();
    void nomeProprio_data();
    void nomeProprio();
    void contem_data();
    void contem();
    void substituirTodos_data();
    void substituirTodos();
    void caixaAscii_data();
    void caixaAscii();

    // numbers
    void formatarNumero_data();
    void formatarNumero();
    void valorInteiro_data();
    void valorInteiro();
    void formatarValor_data();
    void formatarValor();
    void centavos_data();
    void centavos();
    void centavosIgualAoTextoFormatado();
    void arredondarCentavos();
    void formatarMoeda_data();
    void formatarMoeda();
    void anoPlanoContas_data();
    void anoPlanoContas();

    // CNPJ / CPF
    void soDigitos();
    void cnpjValido_data();
    void cnpjValido();
    void cpfValido_data();
    void cpfValido();
    void formatarDocumentos_data();
    void formatarDocumentos();

    // Windows-1252
    void win1252IdaEVoltaDosBytes();
    void win1252Caracteres_data();
    void win1252Caracteres();
    void utf8ParaWin1252EmCadaCaractere();
    void utf8ParaWin1252Recusa_data();
    void utf8ParaWin1252Recusa();
};

// --- text --------------------------------------------------------------------

void TstTexto::tamanhoArquivo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cheio = dir.filePath(QStringLiteral("dados.bin"));
    const QString vazio = dir.filePath(QStringLiteral("vazio.txt"));
    {
        QFile f(cheio);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 1234 bytes go to one file while the other is opened and left empty; closing the scope
        // closes both before their sizes are read.
        f.write(QByteArray(1234, 'x'));
        QFile g(vazio);
        QVERIFY(g.open(QIODevice::WriteOnly));
    }
    QCOMPARE(TamanhoArquivo(cheio), qint64(1234));
    QCOMPARE(TamanhoArquivo(vazio), qint64(0));
    // A missing file, a folder and an empty name all give -1.
    QCOMPARE(TamanhoArquivo(dir.filePath(QStringLiteral("nada.bin"))), qint64(-1));
    QCOMPARE(TamanhoArquivo(dir.path()), qint64(-1));   // a folder is no file
    QCOMPARE(TamanhoArquivo(QString()), qint64(-1));
    // The name may carry wildcards: "*.bin" and "dad?s.*" match only dados.bin here, so its size
    // comes back, while a pattern that matches nothing gives -1.
    QCOMPARE(TamanhoArquivo(dir.filePath(QStringLiteral("*.bin"))), qint64(1234));
    QCOMPARE(TamanhoArquivo(dir.filePath(QStringLiteral("dad?s.*"))), qint64(1234));
    QCOMPARE(TamanhoArquivo(dir.filePath(QStringLiteral("*.pdf"))), qint64(-1));
}

void TstTexto::ultimosCaracteres_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("last three") << "20230101" << 3 << "101";
    // The last n characters are taken after trimming blanks at both ends.
    QTest::newRow("trailing blanks ignored") << "ABCDEF   " << 2 << "EF";
    QTest::newRow("leading blanks do not shift") << "  ABCDEF" << 2 << "EF";
    QTest::newRow("both sides") << "  ABCDEF  " << 4 << "CDEF";
    QTest::newRow("n equals length") << "ABC" << 3 << "ABC";
    // When n reaches the trimmed length, the original text comes back untouched, outer blanks
    // included. That is why " ABC " with 3, "AB" with 10 and four blanks with 2 return their
    // input.
    QTest::newRow("n equals trimmed length") << " ABC " << 3 << " ABC ";
    QTest::newRow("n beyond length") << "AB" << 10 << "AB";
    QTest::newRow("n zero") << "ABC" << 0 << "";
    QTest::newRow("empty") << "" << 2 << "";
    QTest::newRow("only blanks") << "    " << 2 << "    ";
}

void TstTexto::ultimosCaracteres()
{
    QFETCH(QString, texto);
    QFETCH(int, n);
    QFETCH(QString, esperado);
    QCOMPARE(UltimosCaracteres(texto, n), esperado);
}

void TstTexto::tiraEspacos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esquerda");
    QTest::addColumn<QString>("ambos");
    // Only the plain space is removed: tabs, line breaks and the no-break space stay, so "  \tx"
    // loses just its two leading blanks.
    QTest::newRow("blanks both sides") << "  a b  " << "a b  " << "a b";
    QTest::newRow("tabs and newlines stay") << "\t a \n" << "\t a \n" << "\t a \n";
    QTest::newRow("blank then tab") << "  \tx" << "\tx" << "\tx";
    QTest::newRow("only blanks") << "   " << "" << "";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("no-break space stays") << QStringLiteral("\u00A0x ") << QStringLiteral("\u00A0x ")
                                          << QStringLiteral("\u00A0x");
}

void TstTexto::tiraEspacos()
{
    QFETCH(QString, texto);
    QFETCH(QString, esquerda);
    QFETCH(QString, ambos);
    QCOMPARE(TiraEspacosEsquerda(texto), esquerda);
    QCOMPARE(TiraEspacos(texto), ambos);
}

void TstTexto::campoN_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("separador");
    QTest::addColumn<QString>("esperado");
    // Fields are counted from 1, and 0 is taken as 1. An n past the last field gives the last one,
    // text with no separator comes back whole, and empty fields count as fields.
    QTest::newRow("fourth of version") << 4 << "2023.1.1.1" << "." << "1";
    QTest::newRow("first of version") << 1 << "2023.1.1.1" << "." << "2023";
    QTest::newRow("second of three") << 2 << "a;b;c" << ";" << "b";
    QTest::newRow("third of three") << 3 << "a;b;c" << ";" << "c";
    QTest::newRow("fewer fields gives last") << 5 << "a;b" << ";" << "b";
    QTest::newRow("no separator") << 3 << "abc" << ";" << "abc";
    QTest::newRow("empty middle field") << 2 << "a;;c" << ";" << "";
    QTest::newRow("trailing separator") << 2 << "a;" << ";" << "";
    QTest::newRow("leading separator") << 1 << ";b" << ";" << "";
    QTest::newRow("zero means first") << 0 << "a;b" << ";" << "a";
    QTest::newRow("empty text") << 2 << "" << ";" << "";
    QTest::newRow("tab separator") << 2 << "x\ty\tz" << "\t" << "y";
}

void TstTexto::campoN()
{
    QFETCH(int, n);
    QFETCH(QString, texto);
    QFETCH(QString, separador);
    QFETCH(QString, esperado);
    // Only the first character of the separator column is passed, as a QChar.
    QCOMPARE(CampoN(n, texto, separador.at(0)), esperado);
}

void TstTexto::tiraPontuacao_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // Only the point, slash, hyphen and backslash are removed, and the result is then trimmed of
    // whitespace. " - 123 - " loses both hyphens, leaving "123" with blanks around it, and
    // trimming gives "123".
    QTest::newRow("cnpj") << "11.222.333/0001-81" << "11222333000181";
    QTest::newRow("backslash") << "a\\b" << "ab";
    QTest::newRow("trimmed after removal") << " - 123 - " << "123";
    QTest::newRow("inner blanks stay") << "12 34.5" << "12 345";
    QTest::newRow("other punctuation stays") << "a,b;c:(d)" << "a,b;c:(d)";
    // Unlike TiraEspacos, the trimming here also drops tabs and line breaks.
    QTest::newRow("tab trimmed") << "\t1.2\n" << "12";
    QTest::newRow("only punctuation") << "./-\\" << "";
}

void TstTexto::tiraPontuacao()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(TiraPontuacao(texto), esperado);
}

void TstTexto::anoDe()
{
    QCOMPARE(AnoDe(QDate(2023, 12, 31)), 2023);
    QCOMPARE(AnoDe(QDate(1999, 1, 1)), 1999);
}

void TstTexto::nomeProprio_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // Each word gets a capital first letter and lower case after it. Listed short words are
    // lowered, and known endings without accents are rewritten with them, as ACAO to ação.
    QTest::newRow("association") << "ASSOCIACAO DE PAIS E MESTRES" << "Associação de Pais e Mestres";
    QTest::newRow("foundation") << "FUNDACAO DE AMPARO A PESQUISA" << "Fundação de Amparo a Pesquisa";
    // DOS is not in the short-word list even though DO and OS are, so it is capitalised like any
    // other word.
    QTest::newRow("DOS is no short word") << "ASSOCIACAO DOS AMIGOS" << "Associação Dos Amigos";
    // Endings are rewritten only after the first letter of a word, so SAO standing alone keeps no
    // accent while MISSAO becomes Missão.
    QTest::newRow("first letter never an ending") << "INSTITUTO SAO JOSE" << "Instituto Sao Jose";
    // ACO as a whole word becomes Aço wherever it stands, in either case, but ACOS is left as an
    // ordinary word.
    QTest::newRow("ACO at the start") << "ACO SOLIDARIO" << "Aço Solidario";
    QTest::newRow("ACO at start, lower case") << "aco laminado" << "Aço laminado";
    QTest::newRow("ACO elsewhere") << "CIA DE ACO" << "Cia de Aço";
    QTest::newRow("ACOS is no ACO") << "ACOS ESPECIAIS" << "Acos Especiais";
    QTest::newRow("SOES") << "MISSOES" << "Missões";
    QTest::newRow("DOS alone") << "DOS" << "Dos";
    // COM as the final word is still matched against the list, so the last word is measured up to
    // the end of the text.
    QTest::newRow("last word measured") << "ASSOCIACAO COM" << "Associação com";
    // Two-letter words outside the list keep their case, and so do single consonants, while single
    // vowels are lowered.
    QTest::newRow("state abbreviation stays") << "RJ" << "RJ";
    QTest::newRow("two-letter word stays") << "CENTRO SP BA" << "Centro SP BA";
    QTest::newRow("single consonant stays") << "S Y" << "S Y";
    QTest::newRow("vowels") << "A E I O U" << "a e i o u";
    QTest::newRow("two-letter words") << "DE DO EM NO MM AS OS NA" << "de do em no mm as os na";
    QTest::newRow("three-letter words") << "COM ATE POR DAS MPA FCK SEM" << "com ate por das mpa fck sem";
    QTest::newRow("four-letter words") << "PARA PELA" << "para pela";
    QTest::newRow("longer than the list") << "PARAS PELAS" << "Paras Pelas";
    // The list is matched with exact case, so the mixed-case De, Do and dE stay as they are.
    QTest::newRow("short word test is exact") << "De Do dE" << "De Do dE";
    QTest::newRow("three-letter word") << "CASA DO PAO" << "Casa do Pao";
    QTest::newRow("CAO") << "CORACAO" << "Coração";
    QTest::newRow("ZAO") << "RAZAO" << "Razão";
    QTest::newRow("LHAO") << "TRABALHAO" << "Trabalhão";
    QTest::newRow("NHAO") << "CAMINHAO" << "Caminhão";
    QTest::newRow("LHOES") << "GALHOES" << "Galhões";
    QTest::newRow("NHOES") << "CAMINHOES" << "Caminhões";
    QTest::newRow("COES") << "ACOES SOCIAIS" << "Ações Sociais";
    QTest::newRow("ZOES") << "RAZOES" << "Razões";
    QTest::newRow("SAO inside") << "MISSAO" << "Missão";
    QTest::newRow("lower-case input") << "associacao" << "associação";
    // A digit ends a word, so the A after 1 is a word on its own, a single vowel, and is lowered.
    QTest::newRow("digits separate words") << "1A VARA" << "1a Vara";
    QTest::newRow("punctuation separates") << "ABC-DEF/GHI" << "Abc-Def/Ghi";
    // Ç counts as a letter of the word but is left as it is, since only ASCII letters change case;
    // the O after it is lowered and the ACO rule does not apply.
    QTest::newRow("accented word letter") << QStringLiteral("AÇO") << QStringLiteral("AÇo");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blanks only") << "   " << "   ";
}

void TstTexto::nomeProprio()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    const QString r = NomeProprio(texto);
    QCOMPARE(r, esperado);
    // Every rule keeps the length: each ending rewrite swaps characters one for one, as ACAO to
    // ação.
    QCOMPARE(r.size(), texto.size());
}

void TstTexto::contem_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("parte");
    QTest::addColumn<bool>("esperado");
    const QString longo = QString(299, u'x') + u'y';
    // These rows search the very end of a 300-character text.
    QTest::newRow("end of a 300-character text") << longo << "y" << true;
    QTest::newRow("last two of 300") << longo << "xy" << true;
    QTest::newRow("whole 300") << longo << longo << true;
    QTest::newRow("not in 300") << longo << "yx" << false;
    QTest::newRow("start") << "abcdef" << "abc" << true;
    QTest::newRow("middle") << "abcdef" << "cd" << true;
    // Both the part and the text are trimmed before the search, and an empty or blank part is
    // found in any text, even an empty one.
    QTest::newRow("part trimmed") << "abcdef" << "  cd\t" << true;
    QTest::newRow("text trimmed") << "  abc  " << "abc" << true;
    QTest::newRow("longer than text") << "abc" << "abcd" << false;
    // The search is case-sensitive.
    QTest::newRow("case matters") << "ABC" << "b" << false;
    QTest::newRow("empty part") << "abc" << "" << true;
    QTest::newRow("blank part") << "abc" << "   " << true;
    QTest::newRow("empty both") << "" << "" << true;
    QTest::newRow("empty text") << "" << "a" << false;
}

void TstTexto::contem()
{
    QFETCH(QString, texto);
    QFETCH(QString, parte);
    QFETCH(bool, esperado);
    QCOMPARE(Contem(texto, parte), esperado);
}

void TstTexto::substituirTodos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("velho");
    QTest::addColumn<QString>("novo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("remove") << "11.222.333" << "." << "" << "11222333";
    QTest::newRow("same length") << "banana" << "an" << "AN" << "bANANa";
    QTest::newRow("case matters") << "Aa" << "a" << "b" << "Ab";
    QTest::newRow("collapse blanks") << "a     b" << "  " << " " << "a b";
    // A shorter replacement also replaces the occurrences it creates. "aabb" loses its middle
    // "ab", leaving "ab", which goes too. "xAAAAy" becomes "xAAy" and then "xAy".
    QTest::newRow("created occurrence replaced") << "aabb" << "ab" << "" << "";
    QTest::newRow("shrink repeatedly") << "xAAAAy" << "AA" << "A" << "xAy";
    // These would never end if the search restarted from the beginning.
    QTest::newRow("new contains old") << "aaa" << "a" << "aa" << "aaaaaa";
    QTest::newRow("new contains old, longer") << "x-y" << "-" << "--" << "x--y";
    // With a longer replacement, an occurrence that the replacement creates is kept: "aab" becomes
    // "abbaa", whose leading "ab" stays.
    QTest::newRow("new grows a fresh occurrence") << "aab" << "ab" << "bbaa" << "abbaa";
    // An empty old text leaves the text unchanged.
    QTest::newRow("empty old") << "abc" << "" << "x" << "abc";
    QTest::newRow("old equals new") << "abc" << "b" << "b" << "abc";
    QTest::newRow("empty text") << "" << "a" << "b" << "";
    QTest::newRow("absent") << "abc" << "z" << "y" << "abc";
}

void TstTexto::substituirTodos()
{
    QFETCH(QString, texto);
    QFETCH(QString, velho);
    QFETCH(QString, novo);
    QFETCH(QString, esperado);
    QCOMPARE(SubstituirTodos(texto, velho, novo), esperado);
}

void TstTexto::caixaAscii_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("maiusculas");
    QTest::addColumn<QString>("minusculas");
    QTest::newRow("ascii") << "Abc xyZ 09" << "ABC XYZ 09" << "abc xyz 09";
    // Only a to z and A to Z change case; accented letters and Ç are left as they are.
    QTest::newRow("accents untouched") << QStringLiteral("ação ÇÃO é") << QStringLiteral("AçãO ÇÃO é")
                                       << QStringLiteral("ação ÇÃo é");
    QTest::newRow("empty") << "" << "" << "";
}

void TstTexto::caixaAscii()
{
    QFETCH(QString, texto);
    QFETCH(QString, maiusculas);
    QFETCH(QString, minusculas);
    QCOMPARE(MaiusculasAscii(texto), maiusculas);
    QCOMPARE(MinusculasAscii(texto), minusculas);
}

// --- numbers -------------------------------------------------------------------

void TstTexto::formatarNumero_data()
{
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    // The value is right-aligned to the width with a comma as decimal mark and no thousands
    // grouping.
    QTest::newRow("two decimals") << 8 << 2 << 3.14159 << "    3,14";
    QTest::newRow("no decimals") << 5 << 0 << 42.0 << "   42";
    // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("tie to even, down") << 5 << 0 << 2.5 << "    2";
    QTest::newRow("tie to even, up") << 5 << 0 << 3.5 << "    4";
    // 0.125 and 0.375 are exact in binary, so they are true ties: 0,12 and 0,38.
    QTest::newRow("0.125") << 6 << 2 << 0.125 << "  0,12";
    QTest::newRow("0.375") << 6 << 2 << 0.375 << "  0,38";
    // The double nearest 1234.565 lies just above the half, so it rounds up to 57.
    QTest::newRow("binary above tie") << 8 << 2 << 1234.565 << " 1234,57";
    // When the text is wider than the width it is not cut.
    QTest::newRow("too wide keeps the comma in place") << 3 << 2 << 1234.5 << "1234,50";
    QTest::newRow("negative") << 8 << 1 << -1.25 << "    -1,2";
    // -0.001 rounds to zero, and the sign is dropped.
    QTest::newRow("tiny negative is zero") << 6 << 2 << -0.001 << "  0,00";
    QTest::newRow("three decimals") << 10 << 3 << 1234.5678 << "  1234,568";
    QTest::newRow("no width") << 0 << 2 << 1.0 << "1,00";
}

void TstTexto::formatarNumero()
{
    QFETCH(int, largura);
    QFETCH(int, decimais);
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QCOMPARE(FormatarNumero(largura, decimais, valor), esperado);
}

void TstTexto::valorInteiro_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("esperado");
    // Either mark is taken as the decimal point, and the result is rounded half to even. An
    // exponent is allowed, and any text that cannot be read whole gives 0.
    QTest::newRow("integer") << "42" << qint64(42);
    QTest::newRow("surrounding blanks") << "  42 " << qint64(42);
    QTest::newRow("negative") << "-7" << qint64(-7);
    QTest::newRow("plus") << "+7" << qint64(7);
    QTest::newRow("comma decimal") << "2,6" << qint64(3);
    QTest::newRow("point decimal") << "2.4" << qint64(2);
    QTest::newRow("tie to even down") << "2,5" << qint64(2);
    QTest::newRow("tie to even up") << "3.5" << qint64(4);
    QTest::newRow("negative fraction") << "-0,6" << qint64(-1);
    QTest::newRow("only fraction") << ",7" << qint64(1);
    QTest::newRow("exponent") << "1e3" << qint64(1000);
    // 9e18 is still below the qint64 maximum of about 9.22e18.
    QTest::newRow("large") << "9000000000000000000" << qint64(9000000000000000000LL);
    QTest::newRow("letters") << "abc" << qint64(0);
    QTest::newRow("trailing letters") << "12abc" << qint64(0);
    // Thousands points are not accepted here: "1.234.567" gives 0.
    QTest::newRow("thousands points") << "1.234.567" << qint64(0);
    QTest::newRow("inner blank") << "1 234" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("sign only") << "-" << qint64(0);
    QTest::newRow("mark only") << "," << qint64(0);
    QTest::newRow("bad exponent") << "1e" << qint64(0);
    // 1e30 is beyond qint64, and 1e400 is beyond double; both give 0, as do nan and inf.
    QTest::newRow("out of range") << "1e30" << qint64(0);
    QTest::newRow("overflow") << "1e400" << qint64(0);
    QTest::newRow("nan text") << "nan" << qint64(0);
    QTest::newRow("inf text") << "inf" << qint64(0);
}

void TstTexto::valorInteiro()
{
    QFETCH(QString, texto);
    QFETCH(qint64, esperado);
    QCOMPARE(ValorInteiro(texto), esperado);
}

void TstTexto::formatarValor_data()
{
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    // Thousands are grouped with spaces. The 12-character result for the millions fills the width
    // exactly.
    QTest::newRow("millions fill the width") << 12 << 2 << 1234567.891 << "1 234 567,89";
    QTest::newRow("thousands") << 12 << 2 << 1234.5 << "    1 234,50";
    QTest::newRow("hundreds") << 12 << 2 << 123.45 << "      123,45";
    QTest::newRow("zero") << 12 << 2 << 0.0 << "        0,00";
    QTest::newRow("exact thousand") << 12 << 2 << 1000.0 << "    1 000,00";
    // Rounding comes before grouping: 999.995 becomes 1000,00 and then gains its group space.
    QTest::newRow("rounds up into a group") << 12 << 2 << 999.995 << "    1 000,00";
    QTest::newRow("negative hundreds") << 12 << 2 << -123.45 << "     -123,45";
    QTest::newRow("negative six digits") << 12 << 2 << -123456.78 << " -123 456,78";
    QTest::newRow("negative thousands") << 12 << 2 << -1234.5 << "   -1 234,50";
    // A negative value wider than the width is not cut, and neither are the hundred billions
    // below.
    QTest::newRow("negative wider than width") << 12 << 2 << -1234567.89 << "-1 234 567,89";
    QTest::newRow("tiny negative") << 12 << 2 << -0.001 << "        0,00";
    QTest::newRow("hundred billions") << 12 << 2 << 123456789012.34 << "123 456 789 012,34";
    QTest::newRow("no decimals") << 10 << 0 << -1234.0 << "    -1 234";
    QTest::newRow("no decimals, too wide") << 8 << 0 << 1234567.0 << "1 234 567";
    QTest::newRow("one decimal") << 8 << 1 << 1234.56 << " 1 234,6";
}

void TstTexto::formatarValor()
{
    QFETCH(int, largura);
    QFETCH(int, decimais);
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QCOMPARE(FormatarValor(largura, decimais, valor), esperado);
}

void TstTexto::centavos_data()
{
    QTest::addColumn<double>("reais");
    QTest::addColumn<qint64>("esperado");
    // The reais value times 100 is rounded half to even: 12.5 gives 12, 37.5 gives 38 and 62.5
    // gives 62.
    QTest::newRow("0.125 tie to even") << 0.125 << qint64(12);
    QTest::newRow("0.375 tie to even") << 0.375 << qint64(38);
    QTest::newRow("0.625 tie to even") << 0.625 << qint64(62);
    QTest::newRow("-0.125") << -0.125 << qint64(-12);
    // The stored value is a hair off the half cent, but the floating product
    // lands on x.5: a tie, settled to the even neighbour.
    QTest::newRow("1234.565 product tie") << 1234.565 << qint64(123456);
    QTest::newRow("-1234.565 product tie") << -1234.565 << qint64(-123456);
    QTest::newRow("0.615 product tie") << 0.615 << qint64(62);
    // 0.005 times 100 lands on 0.5 and goes to the even neighbour 0.
    QTest::newRow("0.005 product tie") << 0.005 << qint64(0);
    QTest::newRow("2.675 product tie") << 2.675 << qint64(268);
    QTest::newRow("1.115 product tie") << 1.115 << qint64(112);
    QTest::newRow("1234.575 product tie") << 1234.575 << qint64(123458);
    // 1.005 is stored slightly below itself and its product falls just short of 100.5, so it gives
    // 100.
    QTest::newRow("1.005") << 1.005 << qint64(100);
    // 0.1 + 0.2 is slightly above 0.3, which still rounds to 30 cents.
    QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << qint64(30);
    QTest::newRow("4.35") << 4.35 << qint64(435);
    QTest::newRow("zero") << 0.0 << qint64(0);
    QTest::newRow("billion") << 1e9 << qint64(100000000000LL);
    // NaN and infinity give 0 cents.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << qint64(0);
}

void TstTexto::centavos()
{
    QFETCH(double, reais);
    QFETCH(qint64, esperado);
    QCOMPARE(Centavos(reais), esperado);
}

// Centavos and the formatters round independently; they must agree except
// where the floating product value x 100 falls exactly on half a cent (there
// Centavos settles the tie to even, the formatter the exact binary value).
void TstTexto::centavosIgualAoTextoFormatado()
{
    // The fixed seed keeps the 200000 values the same on every run.
    QRandomGenerator gen(20240601);
    for (int i = 0; i < 200000; ++i) {
        double v;
        switch (i % 3) {
        case 0:   // near ties: (k + 0.5) / 100 as the nearest double
            v = (double(gen.bounded(2000000000)) + 0.5) / 100.0;
            break;
        case 1:   // three decimals typed
            v = double(gen.bounded(100000000)) / 1000.0;
            break;
        default:
            // generateDouble lies in [0, 1) and bounded(12) picks an exponent from 0 to 11, so
            // magnitudes range up to 10^11.
            v = gen.generateDouble() * std::pow(10.0, gen.bounded(12));
            break;
        }
        // i % 3 and i % 2 repeat every 6 steps, so each kind of value is checked with both signs.
        if (i % 2)
            v = -v;
        // With width 0 there is no padding, and removing the comma leaves the cents as an integer:
        // "-12,34" reads as -1234.
        QString t = FormatarNumero(0, 2, v);
        t.remove(u',');
        bool ok = false;
        const qint64 doTexto = t.toLongLong(&ok);
        QVERIFY(ok);
        const double produto = v * 100.0;
        // The product is a tie when its fractional part is exactly 0.5 in magnitude.
        const bool empateNoProduto = std::fabs(produto - std::trunc(produto)) == 0.5;
        if (Centavos(v) != doTexto && !empateNoProduto)
            QFAIL(qPrintable(QStringLiteral("%1: Centavos %2, texto %3")
                                 .arg(v, 0, 'g', 17).arg(Centavos(v)).arg(doTexto)));
        const qint64 c = Centavos(v);
        // FormatarMoeda, with its separators stripped, must match Centavos on every value, ties
        // included. The absolute cents are padded to three digits so that 5 cents compares as
        // "005", the digits of "0,05".
        QString moeda = QString::number(std::abs(c)).rightJustified(3, u'0');
        if (c < 0)
            moeda.prepend(u'-');
        QCOMPARE(FormatarMoeda(v).remove(u'.').remove(u','), moeda);
    }
}

void TstTexto::arredondarCentavos()
{
    // The result is the rounded cent count brought back to reais: 0.125 gives 0.12 and -2.675
    // gives -2.68.
    QCOMPARE(ArredondarCentavos(0.125), 0.12);
    QCOMPARE(ArredondarCentavos(1234.565), 1234.56);
    QCOMPARE(ArredondarCentavos(-2.675), -2.68);
    QCOMPARE(ArredondarCentavos(0.1 + 0.2), 0.3);
    // Unlike Centavos, which gives 0 for NaN, this keeps NaN.
    QVERIFY(std::isnan(ArredondarCentavos(std::numeric_limits<double>::quiet_NaN())));
}

void TstTexto::formatarMoeda_data()
{
    QTest::addColumn<double>("reais");
    QTest::addColumn<QString>("esperado");
    // FormatarMoeda uses a point for thousands and a comma for cents, with no width.
    QTest::newRow("millions") << 1234567.891 << "1.234.567,89";
    QTest::newRow("negative") << -1234.5 << "-1.234,50";
    QTest::newRow("zero") << 0.0 << "0,00";
    // -0.004 rounds to zero and loses its sign.
    QTest::newRow("tiny negative") << -0.004 << "0,00";
    QTest::newRow("cents only") << 0.07 << "0,07";
    QTest::newRow("negative cents") << -0.5 << "-0,50";
    QTest::newRow("three digits") << 999.0 << "999,00";
    QTest::newRow("exact thousand") << 1000.0 << "1.000,00";
    QTest::newRow("rounds into thousand") << 999.995 << "1.000,00";
    QTest::newRow("tie to even") << 0.125 << "0,12";
    QTest::newRow("billions") << 123456789012.34 << "123.456.789.012,34";
}

void TstTexto::formatarMoeda()
{
    QFETCH(double, reais);
    QFETCH(QString, esperado);
    QCOMPARE(FormatarMoeda(reais), esperado);
}

void TstTexto::anoPlanoContas_data()
{
    QTest::addColumn<int>("anoBase");
    QTest::addColumn<int>("anoPlano");
    // The mapping does not rise steadily: 2009 gives 2010, 2011 falls back to 2010, and every base
    // year shown from 2016 on gives 2017.
    QTest::newRow("2000") << 2000 << 2009;
    QTest::newRow("2008") << 2008 << 2009;
    QTest::newRow("2009") << 2009 << 2010;
    QTest::newRow("2011") << 2011 << 2010;
    QTest::newRow("2012") << 2012 << 2013;
    QTest::newRow("2013") << 2013 << 2013;
    QTest::newRow("2014") << 2014 << 2015;
    QTest::newRow("2015") << 2015 << 2016;
    QTest::newRow("2016") << 2016 << 2017;
    QTest::newRow("2020") << 2020 << 2017;
    QTest::newRow("2025") << 2025 << 2017;
}

void TstTexto::anoPlanoContas()
{
    QFETCH(int, anoBase);
    QFETCH(int, anoPlano);
    QCOMPARE(AnoPlanoContas(anoBase), anoPlano);
}

// --- CNPJ / CPF --------------------------------------------------------------

void TstTexto::soDigitos()
{
    // Only the ASCII digits 0 to 9 are kept, and everything else is removed.
    QCOMPARE(SoDigitos(QStringLiteral("11.222.333/0001-81")), QStringLiteral("11222333000181"));
    QCOMPARE(SoDigitos(QStringLiteral(" a1b2 ")), QStringLiteral("12"));
    QCOMPARE(SoDigitos(QStringLiteral("١٢")), QString());   // Arabic-Indic digits are no digits here
    QCOMPARE(SoDigitos(QString()), QString());
}

void TstTexto::cnpjValido_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("valido");
    // A CNPJ is accepted as 14 bare digits or in the full mask, with blanks trimmed around it, and
    // its two check digits must match.
    QTest::newRow("masked") << "11.222.333/0001-81" << true;
    QTest::newRow("digits") << "11222333000181" << true;
    QTest::newRow("surrounding blanks") << " 11.222.333/0001-81 " << true;
    QTest::newRow("check digit 0 (remainder < 2)") << "10000000000064" << true;
    QTest::newRow("another") << "12.345.678/0001-95" << true;
    QTest::newRow("leading zeros") << "00.000.000/0001-91" << true;
    QTest::newRow("first check digit wrong") << "11.222.333/0001-91" << false;
    QTest::newRow("second check digit wrong") << "11.222.333/0001-82" << false;
    QTest::newRow("digit swapped") << "12.122.333/0001-81" << false;
    // A repeated single digit is refused, as are the all-zero number and wrong lengths.
    QTest::newRow("all ones") << "11111111111111" << false;
    QTest::newRow("all zeros") << "00.000.000/0000-00" << false;
    QTest::newRow("13 digits") << "1122233300018" << false;
    QTest::newRow("15 digits") << "112223330001810" << false;
    // Mask placeholders, a half-typed mask and misplaced punctuation are all refused, so a masked
    // form must match the layout exactly.
    QTest::newRow("mask half typed") << "11.222.333/0001-8_" << false;
    QTest::newRow("empty mask") << "__.___.___/____-__" << false;
    QTest::newRow("blank mask") << "  .   .   /    -  " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("punctuation misplaced") << "112.22.333/0001-81" << false;
    QTest::newRow("letters among digits") << "11a222333000181" << false;
    // A valid 11-digit CPF is refused here.
    QTest::newRow("a valid CPF is no CNPJ") << "111.444.777-35" << false;
}

void TstTexto::cnpjValido()
{
    QFETCH(QString, cnpj);
    QFETCH(bool, valido);
    QCOMPARE(CnpjValido(cnpj), valido);
}

void TstTexto::cpfValido_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("valido");
    // A CPF is accepted as 11 bare digits or in its mask, with both check digits matching;
    // all-equal digits are refused.
    QTest::newRow("masked") << "111.444.777-35" << true;
    QTest::newRow("digits") << "11144477735" << true;
    QTest::newRow("another") << "529.982.247-25" << true;
    QTest::newRow("check digits 0/9") << "123.456.789-09" << true;
    QTest::newRow("leading zeros") << "000.000.001-91" << true;
    QTest::newRow("first check digit wrong") << "111.444.777-45" << false;
    QTest::newRow("second check digit wrong") << "111.444.777-36" << false;
    QTest::newRow("all equal") << "222.222.222-22" << false;
    QTest::newRow("all zeros") << "00000000000" << false;
    QTest::newRow("10 digits") << "1114447773" << false;
    QTest::newRow("12 digits") << "111444777350" << false;
    QTest::newRow("mask half typed") << "111.444.777-3_" << false;
    QTest::newRow("empty mask") << "___.___.___-__" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a valid CNPJ is no CPF") << "11.222.333/0001-81" << false;
}

void TstTexto::cpfValido()
{
    QFETCH(QString, cpf);
    QFETCH(bool, valido);
    QCOMPARE(CpfValido(cpf), valido);
}

void TstTexto::formatarDocumentos_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("cpf");
    // FormatarCnpj masks exactly 14 bare digits and FormatarCpf exactly 11; any other input,
    // masked text included, comes back unchanged.
    QTest::newRow("14 digits") << "11222333000181" << "11.222.333/0001-81" << "11222333000181";
    QTest::newRow("11 digits") << "11144477735" << "11144477735" << "111.444.777-35";
    QTest::newRow("already masked") << "11.222.333/0001-81" << "11.222.333/0001-81" << "11.222.333/0001-81";
    QTest::newRow("wrong length unchanged") << "123" << "123" << "123";
    QTest::newRow("empty") << "" << "" << "";
}

void TstTexto::formatarDocumentos()
{
    QFETCH(QString, entrada);
    QFETCH(QString, cnpj);
    QFETCH(QString, cpf);
    QCOMPARE(FormatarCnpj(entrada), cnpj);
    QCOMPARE(FormatarCpf(entrada), cpf);
}

// --- Windows-1252 --------------------------------------------------------------

void TstTexto::win1252IdaEVoltaDosBytes()
{
    QByteArray todos;
    // All 256 byte values go through DeWin1252 and back.
    for (int b = 0; b < 256; ++b)
        todos.append(char(b));
    const QString texto = DeWin1252(todos);
    // Every byte gives exactly one character, and converting back restores the same bytes.
    QCOMPARE(texto.size(), 256);
    QCOMPARE(ParaWin1252(texto), todos);
    for (QChar c : texto)
        QVERIFY(RepresentavelWin1252(c));
    // Distinct bytes give distinct characters.
    QCOMPARE(QSet<QChar>(texto.begin(), texto.end()).size(), 256);
}

void TstTexto::win1252Caracteres_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("idaEVolta");
    // Byte 0x80 is the euro sign.
    QTest::newRow("euro") << QStringLiteral("€") << QByteArray("\x80") << true;
    QTest::newRow("C cedilla") << QStringLiteral("Ç") << QByteArray("\xC7") << true;
    QTest::newRow("portuguese") << QStringLiteral("Ação São Paulo ª º")
                                << QByteArray("A\xE7\xE3o S\xE3o Paulo \xAA \xBA") << true;
    QTest::newRow("quotes and dashes") << QStringLiteral("“a” – b…") << QByteArray("\x93" "a\x94 \x96 b\x85")
                                       << true;
    QTest::newRow("ascii") << "abc 123\r\n" << QByteArray("abc 123\r\n") << true;
    // A character without a byte becomes a single "?", so converting back does not restore it.
    QTest::newRow("outside: Hungarian o") << QStringLiteral("ő") << QByteArray("?") << false;
    QTest::newRow("outside: CJK") << QStringLiteral("a中b") << QByteArray("a?b") << false;
    QTest::newRow("outside: check mark") << QStringLiteral("✓") << QByteArray("?") << false;
    // U+0080 has no byte even though its number equals 0x80, the byte that stands for the euro.
    QTest::newRow("outside: C1 control 0x80") << QStringLiteral("\u0080") << QByteArray("?") << false;
    // one '?' for the pair, and nothing left over after it
    QTest::newRow("outside: emoji pair") << QStringLiteral("a😀b😀") << QByteArray("a?b?") << false;
    QTest::newRow("empty") << "" << QByteArray() << true;
}

void TstTexto::win1252Caracteres()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, idaEVolta);
    QCOMPARE(ParaWin1252(texto), bytes);
    if (idaEVolta)
        QCOMPARE(DeWin1252(bytes), texto);
    // The text is representable character by character exactly when the round trip is expected to
    // hold.
    bool todos = true;
    for (QChar c : texto)
        todos = todos && RepresentavelWin1252(c);
    QCOMPARE(todos, idaEVolta);
}

// The straight conversions give what the conversions through QString give,
// for every character of the basic plane and every byte.
void TstTexto::utf8ParaWin1252EmCadaCaractere()
{
    // Eight bytes are more than enough for one character: the Windows-1252 side writes one byte,
    // and one byte becomes at most three in UTF-8, as the euro does.
    char saida[8];
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        // Surrogate code units are skipped, since one alone is not a character that valid UTF-8
        // can hold.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString texto = QString(QChar(char16_t(c)));
        const QByteArray utf8 = texto.toUtf8();
        // The result is the number of bytes written, or -1 when the input is refused.
        const qsizetype n = Utf8ParaWin1252(utf8, saida);
        if (RepresentavelWin1252(texto[0])) {
            QVERIFY2(n == 1 && QByteArray(saida, 1) == ParaWin1252(texto), qPrintable(QString::number(c, 16)));
        } else {
            QVERIFY2(n == -1, qPrintable(QString::number(c, 16)));
        }
    }
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const qsizetype n = Win1252ParaUtf8(QByteArrayView(&byte, 1), saida);
        QCOMPARE(QByteArray(saida, n), DeWin1252(QByteArray(1, byte)).toUtf8());
    }
    // A whole text, with room to spare only for what is written.
    const QString frase = QStringLiteral("Ação “São José” € 100 — nº 5\t\u0081 fim");
    // The output is sized to the UTF-8 length, which is enough because each character takes at
    // least one UTF-8 byte and yields at most one Windows-1252 byte; truncate keeps only what was
    // written.
    QByteArray w(frase.toUtf8().size(), Qt::Uninitialized);
    w.truncate(Utf8ParaWin1252(frase.toUtf8(), w.data()));
    QCOMPARE(w, ParaWin1252(frase));
    // Three UTF-8 bytes per Windows-1252 byte bound the converted size. U+0081 in the sentence
    // survives both ways, unlike U+0080 above.
    QByteArray u(3 * w.size(), Qt::Uninitialized);
    u.truncate(Win1252ParaUtf8(w, u.data()));
    QCOMPARE(u, frase.toUtf8());
}

void TstTexto::utf8ParaWin1252Recusa_data()
{
    QTest::addColumn<QByteArray>("utf8");
    // Refused inputs: a sequence cut off at the end, a stray continuation byte, overlong forms, a
    // surrogate half, a character beyond the basic plane, a five-byte lead, a lead byte followed
    // by an ordinary character, and valid characters that have no Windows-1252 byte.
    QTest::newRow("cut two-byte") << QByteArray("ab\xC3");
    QTest::newRow("cut three-byte") << QByteArray("\xE2\x82");
    QTest::newRow("stray continuation") << QByteArray("a\x80" "b");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
    QTest::newRow("overlong three-byte e-acute") << QByteArray("\xE0\x83\xA9");
    QTest::newRow("surrogate half") << QByteArray("\xED\xA0\x80");
    QTest::newRow("four-byte emoji") << QByteArray("\xF0\x9F\x98\x80");
    QTest::newRow("five-byte lead") << QByteArray("\xF8\x88\x80\x80\x80");
    QTest::newRow("continuation missing") << QByteArray("\xC3" "a");
    QTest::newRow("A with macron") << QByteArray("\xC4\x80");
    QTest::newRow("snowman") << QByteArray("\xE2\x98\x83");
    QTest::newRow("C1 control 0x80") << QByteArray("\xC2\x80");
}

// Not valid UTF-8, or a character Windows-1252 does not have: refused, so
// the caller's checked way names it.
void TstTexto::utf8ParaWin1252Recusa()
{
    QFETCH(QByteArray, utf8);
    // An output as long as the input is enough, since no input byte produces more than one output
    // byte.
    QByteArray saida(utf8.size(), '\0');
    QCOMPARE(Utf8ParaWin1252(utf8, saida.data()), qsizetype(-1));
}

// The slots need no QApplication, so the appless main is enough.
QTEST_APPLESS_MAIN(TstTexto)
#include "tst_texto.moc"
