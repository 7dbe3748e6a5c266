// The shared tests the rules apply to texts, numbers and identification numbers.

#include "verify/testes_texto.h"

#include <QTest>

// Table-driven Qt tests pin down the shared text, value and identification-number predicates the
// rules use. Each _data slot declares columns and rows of input with the expected answers, and
// QTest runs the matching slot once per row, reading them back with QFETCH. The text rows fix
// where Curto, Branco and Vazio switch on empty, whitespace-only, two- and three-character
// strings. The field rows wrap one stored value in a one-column view and read it through Linha,
// Zero and Escolha. The CNPJ and CPF rows list which masked strings count as fictitious.
class TstTestesTexto : public QObject
{
    Q_OBJECT

private slots:
    void textos_data();
    void textos();
    void campos_data();
    void campos();
    void cnpj_data();
    void cnpj();
    void cpf_data();
    void cpf();
};

void TstTestesTexto::textos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("curto");
    QTest::addColumn<bool>("branco");
    QTest::addColumn<bool>("vazio");
    // The rows mark the thresholds: a null string is short, blank and empty; whitespace alone is
    // blank but not empty; spaces, tabs and newlines around the text do not count, so "  AB  " is
    // still short, while "A B" has three characters and is not.
    QTest::newRow("vazio") << QString() << true << true << true;
    QTest::newRow("espaços") << "   " << true << true << false;
    QTest::newRow("dois") << "AB" << true << false << false;
    QTest::newRow("dois com espaços") << "  AB  " << true << false << false;
    QTest::newRow("tabulação em volta") << "\tAB\n" << true << false << false;
    QTest::newRow("três") << "ABC" << false << false << false;
    QTest::newRow("três acentuados") << "ÇÃO" << false << false << false;
    QTest::newRow("espaço no meio") << "A B" << false << false << false;
}

void TstTestesTexto::textos()
{
    QFETCH(QString, texto);
    QFETCH(bool, curto);
    QFETCH(bool, branco);
    QFETCH(bool, vazio);
    QCOMPARE(Curto(texto), curto);
    QCOMPARE(Branco(texto), branco);
    QCOMPARE(Vazio(texto), vazio);
}

// Fields of a row: how a stored value reads as text, number and answer.
void TstTestesTexto::campos_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("zero");
    QTest::addColumn<int>("escolha");
    // A null value reads as empty text and as zero. Reals use a decimal comma and drop a zero
    // fraction, so 1000.0 reads "1000". Escolha truncates 12.5 to 12. A date reads as
    // day/month/year and, like plain text, counts as zero and gives choice 0.
    QTest::newRow("nulo") << QVariant() << QString() << true << 0;
    QTest::newRow("inteiro 1") << QVariant(qlonglong(1)) << "1" << false << 1;
    QTest::newRow("inteiro 2") << QVariant(qlonglong(2)) << "2" << false << 2;
    QTest::newRow("zero") << QVariant(qlonglong(0)) << "0" << true << 0;
    QTest::newRow("real com vírgula") << QVariant(12.5) << "12,5" << false << 12;
    QTest::newRow("real inteiro") << QVariant(1000.0) << "1000" << false << 1000;
    QTest::newRow("real pequeno") << QVariant(0.001) << "0,001" << false << 0;
    QTest::newRow("data") << QVariant(QDate(2015, 3, 7)) << "07/03/2015" << true << 0;
    QTest::newRow("texto") << QVariant(QStringLiteral("ABC")) << "ABC" << true << 0;
}

void TstTestesTexto::campos()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, texto);
    QFETCH(bool, zero);
    QFETCH(int, escolha);
    // A one-column view holding one row; the reads below use three letter cases for the column
    // name, so the lookup must ignore case.
    Visao v;
    v.Definir(QStringLiteral("qTeste"), {QStringLiteral("Campo")});
    v.AcrescentarLinha({valor});
    const Linha &l = v.Primeira();
    QCOMPARE(l.Texto("campo"), texto);       // any letter case
    QCOMPARE(Zero(l, "CAMPO"), zero);
    QCOMPARE(Escolha(l, "Campo"), escolha);
    QCOMPARE(l.Nulo("Campo"), valor.isNull());
}

void TstTestesTexto::cnpj_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("ficticio");
    // An empty or short value, an unfilled mask, a leading double space and masks of one repeated
    // digit are fictitious; a single space on each side does not stop "11.111.111/1111-11" from
    // matching.
    QTest::newRow("vazio") << QString() << true;
    QTest::newRow("curto") << " 12 " << true;
    QTest::newRow("máscara vazia") << "  .   .   /    -  " << true;
    QTest::newRow("começa com dois espaços") << "  11.222.333/0001-81" << true;
    QTest::newRow("zeros") << "00.000.000/0000-00" << true;
    QTest::newRow("uns com espaços em volta") << " 11.111.111/1111-11 " << true;
    QTest::newRow("noves") << "99.999.999/9999-99" << true;
    QTest::newRow("válido") << "11.222.333/0001-81" << false;
    // Only the listed forms count: wrong check digits are another rule's matter.
    QTest::newRow("dígitos errados") << "11.222.333/0001-00" << false;
    // Repeated digits without the mask are not among the fictitious forms.
    QTest::newRow("só dígitos repetidos") << "11111111111111" << false;
}

void TstTestesTexto::cnpj()
{
    QFETCH(QString, cnpj);
    QFETCH(bool, ficticio);
    QCOMPARE(CnpjFicticio(cnpj), ficticio);
}

void TstTestesTexto::cpf_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("ficticio");
    // Unlike the CNPJ, an empty CPF is not fictitious, and one leading space stops a
    // repeated-digit CPF from matching, while a mask of spaces still matches.
    QTest::newRow("zeros") << "000.000.000-00" << true;
    QTest::newRow("uns") << "111.111.111-11" << true;
    QTest::newRow("noves") << "999.999.999-99" << true;
    QTest::newRow("máscara vazia") << ".   .   -" << true;
    QTest::newRow("máscara vazia com espaços") << "   .   .   -  " << true;
    QTest::newRow("válido") << "529.982.247-25" << false;
    QTest::newRow("vazio") << QString() << false;
    QTest::newRow("repetido com espaço") << " 111.111.111-11" << false;
}

void TstTestesTexto::cpf()
{
    QFETCH(QString, cpf);
    QFETCH(bool, ficticio);
    QCOMPARE(CpfFicticio(cpf), ficticio);
}

QTEST_GUILESS_MAIN(TstTestesTexto)
#include "tst_testes_texto.moc"
