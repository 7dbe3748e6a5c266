/*
 * Drives LerCsv and LerArquivoCsv through Qt Test data tables. Each _data slot registers named
 * rows of input with the expected outcome, and its partner slot fetches one row, parses it into a
 * fresh TabelaCsv and compares the result. The first record becomes cabecalho and the remaining
 * non-blank records land in linhas, one QStringList each. Failures are judged by the boolean
 * result and by a fragment of the error text. Further slots cover lookup of a column by name,
 * reading from disk, and every CSV found under a folder named by an environment variable.
 */
#include "text/csv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstCsv : public QObject
{
    Q_OBJECT

private slots:
    void leitura_data();
    void leitura();
    void malformado_data();
    void malformado();
    void coluna();
    void arquivo();
    void arquivosEntregues();
};

using Linhas = QList<QStringList>;

void TstCsv::leitura_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("cabecalho");
    QTest::addColumn<Linhas>("linhas");

    const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
    // Each row holds the raw text, the expected header and the expected data records; the header
    // record is not repeated in linhas.
    QTest::newRow("plain") << "a,b\n1,2\n3,4\n" << ab << Linhas{{"1", "2"}, {"3", "4"}};
    QTest::newRow("no final newline") << "a,b\n1,2" << ab << Linhas{{"1", "2"}};
    QTest::newRow("CRLF") << "a,b\r\n1,2\r\n3,4\r\n" << ab << Linhas{{"1", "2"}, {"3", "4"}};
    // A lone CR ends a record just as LF and CRLF do, so this text holds two records and yields
    // one data row.
    QTest::newRow("CR only") << "a,b\r1,2\r" << ab << Linhas{{"1", "2"}};
    QTest::newRow("quoted comma") << "a,b\n\"x,y\",z\n" << ab << Linhas{{"x,y", "z"}};
    // Inside quotes a doubled quote stands for one quote. The second field, four quote characters,
    // is an opening quote, one escaped quote and the closing quote, which gives a single quote
    // character.
    QTest::newRow("embedded quotes") << "a,b\n\"say \"\"hi\"\"\",\"\"\"\"\n" << ab
                                     << Linhas{{"say \"hi\"", "\""}};
    QTest::newRow("embedded newline") << "a,b\n\"line1\nline2\",z\n" << ab
                                      << Linhas{{"line1\nline2", "z"}};
    // A line break inside a quoted field is kept exactly, CRLF included, while the CRLF that ends
    // each record is dropped.
    QTest::newRow("embedded CRLF kept") << "a,b\r\n\"l1\r\nl2\",z\r\n" << ab
                                        << Linhas{{"l1\r\nl2", "z"}};
    QTest::newRow("empty fields") << "a,b\n,\n\"\",x\n" << ab << Linhas{{"", ""}, {"", "x"}};
    // Blank lines between records and at the end produce no rows.
    QTest::newRow("blank lines skipped") << "a,b\n\n1,2\n\n" << ab << Linhas{{"1", "2"}};
    // Fields are not trimmed: the blanks around 1 and 2 stay part of the values.
    QTest::newRow("blanks kept") << "a,b\n 1 , 2 \n" << ab << Linhas{{" 1 ", " 2 "}};
    QTest::newRow("accented UTF-8") << QStringLiteral("a,b\nAção,São Paulo\n") << ab
                                    << Linhas{{QStringLiteral("Ação"), QStringLiteral("São Paulo")}};
    // Text with a header and no data records still succeeds, with an empty linhas.
    QTest::newRow("header only") << "a,b\n" << ab << Linhas{};
    QTest::newRow("single column") << "a\n1\n2\n" << QStringList{"a"} << Linhas{{"1"}, {"2"}};
}

void TstCsv::leitura()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, cabecalho);
    QFETCH(Linhas, linhas);
    TabelaCsv t;
    QString erro;
    // QVERIFY2 prints the parser's own message if parsing fails, so a broken row reports why.
    QVERIFY2(LerCsv(texto, t, &erro), qPrintable(erro));
    QCOMPARE(t.cabecalho, cabecalho);
    QCOMPARE(t.linhas, linhas);
}

void TstCsv::malformado_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("trechoDaMensagem");
    // Quote faults are reported by line ("linha") and field-count faults by record ("registro"),
    // so each row looks for the word its message uses.
    QTest::newRow("unclosed quote") << "a,b\n1,\"abc\n2,3\n" << "linha 2";
    QTest::newRow("quote inside a field") << "a,b\n1,ab\"c\n" << "linha 2";
    QTest::newRow("too many fields") << "a,b\n1,2,3\n" << "registro 2";
    QTest::newRow("too few fields") << "a,b\n1,2\n3\n" << "registro 3";
    // Empty input, and input made only of blank lines, both fail with a message about the missing
    // header.
    QTest::newRow("empty") << "" << QStringLiteral("cabeçalho");
    QTest::newRow("only blank lines") << "\n\r\n\n" << QStringLiteral("cabeçalho");
    QTest::newRow("text after closing quote") << "a,b\n\"ab\"c,d\n" << "linha 2";
}

void TstCsv::malformado()
{
    QFETCH(QString, texto);
    QFETCH(QString, trechoDaMensagem);
    TabelaCsv t;
    // The table starts with a stale header before the failing read; only the result and the
    // message are checked, not what remains in it.
    t.cabecalho = QStringList{QStringLiteral("velho")};
    QString erro;
    QVERIFY(!LerCsv(texto, t, &erro));
    QVERIFY2(erro.contains(trechoDaMensagem), qPrintable(erro));
    // Without an out-parameter a failure must not crash either.
    TabelaCsv t2;
    QVERIFY(!LerCsv(texto, t2));
}

void TstCsv::coluna()
{
    TabelaCsv t;
    // Lookup ignores letter case: "iduf" finds "IdUF" at index 0, "NOME" finds index 1, and an
    // absent name gives -1.
    QVERIFY(LerCsv(QStringLiteral("IdUF,Nome\nSP,São Paulo\n"), t));
    QCOMPARE(t.coluna(QStringLiteral("iduf")), 0);
    QCOMPARE(t.coluna(QStringLiteral("NOME")), 1);
    QCOMPARE(t.coluna(QStringLiteral("Sigla")), -1);
}

void TstCsv::arquivo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString caminho = dir.filePath(QStringLiteral("t.csv"));
    {
        // The inner scope closes the file before LerArquivoCsv opens it, so the bytes are on disk
        // by then.
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The content is written as UTF-8 with CRLF endings and quoted fields, so reading must
        // decode UTF-8 to get "Conceição" back intact.
        f.write(QStringLiteral("a,b\r\n\"Conceição\",\"x,y\"\r\n").toUtf8());
    }
    TabelaCsv t;
    QString erro;
    QVERIFY2(LerArquivoCsv(caminho, t, &erro), qPrintable(erro));
    QCOMPARE(t.linhas, Linhas({{QStringLiteral("Conceição"), QStringLiteral("x,y")}}));

    const QString faltando = dir.filePath(QStringLiteral("nada.csv"));
    // A missing file fails, and the message contains the path that was asked for.
    QVERIFY(!LerArquivoCsv(faltando, t, &erro));
    QVERIFY2(erro.contains(faltando), qPrintable(erro));

    const QString ruim = dir.filePath(QStringLiteral("ruim.csv"));
    {
        QFile f(ruim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The second record has three fields against a two-field header, so parsing this file must
        // fail.
        f.write("a,b\n1,2,3\n");
    }
    QVERIFY(!LerArquivoCsv(ruim, t, &erro));
    // For a parse error inside a file, the message starts with the file's path.
    QVERIFY2(erro.startsWith(ruim), qPrintable(erro));
}

// Every CSV shipped in the data folder reads without error.
void TstCsv::arquivosEntregues()
{
    // With the variable unset there is no data folder to scan, so the slot is skipped rather than
    // failed.
    const QString dados = qEnvironmentVariable("ZELPA_TESTE_DADOS");
    if (dados.isEmpty())
        QSKIP("ZELPA_TESTE_DADOS not set");
    // The search descends into subfolders and takes only regular files that match *.csv.
    QDirIterator it(dados, {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
    int n = 0;
    while (it.hasNext()) {
        const QString caminho = it.next();
        TabelaCsv t;
        QString erro;
        QVERIFY2(LerArquivoCsv(caminho, t, &erro), qPrintable(erro));
        // Each file must also yield a non-empty header; the failure message names the file.
        QVERIFY2(!t.cabecalho.isEmpty(), qPrintable(caminho));
        ++n;
    }
    // Finding no file at all is reported as a skip, so an empty folder does not pass as a success.
    if (n == 0)
        QSKIP("no CSV files shipped yet");
}

// QTEST_APPLESS_MAIN runs the slots without constructing a QApplication.
QTEST_APPLESS_MAIN(TstCsv)
#include "tst_csv.moc"
