// zelpa-cli carta: the letter and the protocol of a report in one PDF.

#include "print/pdf_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "apoio/cli_teste.h"

namespace {

using Saida = SaidaCli;

// Runs zelpa-cli through RodarCli and trims stdout. Without the trim, the trailing newline would
// keep the printed id or PDF path from comparing equal to plain QString values.
Saida rodar(const QStringList &args)
{
    Saida s = RodarCli(args);
    s.out = s.out.trimmed();
    return s;
}

// The code of a delivery kept in the catalogue, as an earlier version of the
// program kept it (no record of the delivery): its letter prints the
// report's current data.
bool gravarCodigo(const QString &pasta, const QString &id, const QString &codigo)
{
    bool ok = false;
    {
        // The named connection "codigo" is opened only for this write. The inner block destroys db
        // before removeDatabase, so no QSqlDatabase handle is still alive when Qt drops the
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("codigo"));
        db.setDatabaseName(pasta + QStringLiteral("/Dados/Zelpa.db"));
        // The result is true only when the file opens and the UPDATE runs. An UPDATE that matches
        // no row still succeeds, so an unknown id is not detected here.
        ok = db.open() && QSqlQuery(db).exec(QStringLiteral("UPDATE Prestacoes SET ASSINATURA = '%1' WHERE IdPrestacao = %2")
                                                 .arg(codigo, id));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("codigo"));
    return ok;
}

} // namespace

class TstCartaCli : public QObject
{
    Q_OBJECT
private slots:
    void carta()
    {
        // QTemporaryDir deletes the whole tree when the test ends. "programa" inside it is the
        // program folder that --pasta points the CLI at.
        QTemporaryDir d;
        const QString pasta = d.filePath(QStringLiteral("programa"));
        // "nova 2009" creates a report with MT as the configured state. The new report's id is the
        // only thing printed, so the trimmed stdout is used directly as the id.
        Saida s = rodar({"--pasta", pasta, "--estado", "MT", "nova", "2009"});
        QCOMPARE(s.codigo, 0);
        const QString id = s.out;
        const QString pdf = d.filePath(QStringLiteral("carta.pdf"));
        QVERIFY(gravarCodigo(pasta, id, QStringLiteral("012345")));

        // carta takes the report id, the six-digit code and the output path. On success it prints
        // the PDF's absolute path, which the next comparison checks.
        s = rodar({"--pasta", pasta, "carta", id, "012345", pdf});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QCOMPARE(s.out, QDir(pdf).absolutePath());
        const QString texto = Simplificado(TextoPdf(pdf));
        // Beside the closing and in the protocol's receipt, and in every page's footer.
        const int paginas = InfoPdf(pdf).value(QStringLiteral("Pages")).toInt();
        // For a letter of 3 pages, for example, the code must appear 2 + 3 = 5 times in the
        // simplified text.
        QCOMPARE(texto.count(QStringLiteral("Código do arquivo: 012345")), 2 + paginas);
        QVERIFY(texto.contains(QStringLiteral("Protocolo 1º Serviço Notarial e Registral de Cuiabá")));
        QVERIFY(texto.contains(QStringLiteral("Superávit ou déficit do exercício 0,00")));
        // The PDF's document information carries the program name as author.
        QCOMPARE(InfoPdf(pdf).value(QStringLiteral("Author")), QStringLiteral("Zelpa"));
    }

    // Each row gives the arguments after --pasta, the expected exit code and a fragment that
    // stderr must contain. Code 2 covers malformed command lines; code 1 covers requests that are
    // well formed but cannot be carried out.
    void erros_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        // Without the output path the command line is incomplete, so only the usage text is
        // printed.
        QTest::newRow("sem saída") << QStringList{"carta", "1", "123456"} << 2 << "uso:";
        QTest::newRow("código curto") << QStringList{"carta", "1", "12345", "x.pdf"} << 2 << "seis dígitos";
        QTest::newRow("código com letras") << QStringList{"carta", "1", "12345a", "x.pdf"} << 2 << "seis dígitos";
        QTest::newRow("prestação inexistente") << QStringList{"carta", "77", "123456", "x.pdf"} << 1
                                               << "ainda não tem arquivo de entrega";
        // Report 1 has code 123456 stored, so 654321 belongs to none of its deliveries.
        QTest::newRow("código de nenhuma entrega") << QStringList{"carta", "1", "654321", "x.pdf"} << 1
                                                   << "não é de um arquivo de entrega da prestação de contas 1";
        QTest::newRow("pasta de saída inexistente") << QStringList{"carta", "1", "123456", "nao/existe/x.pdf"} << 1
                                                    << "Não foi possível gravar o arquivo";
    }
    void erros()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        QTemporaryDir d;
        const QString pasta = d.filePath(QStringLiteral("programa"));
        // Each row starts from a fresh report 1 with RJ configured and code 123456 stored, so only
        // the row's arguments differ between cases.
        QCOMPARE(rodar({"--pasta", pasta, "--estado", "RJ", "nova", "2015"}).codigo, 0);
        QVERIFY(gravarCodigo(pasta, QStringLiteral("1"), QStringLiteral("123456")));
        // A last argument ending in ".pdf" is moved into the temporary folder; for example,
        // "nao/existe/x.pdf" becomes <tmp>/nao/existe/x.pdf, whose folders do not exist. In the
        // "sem saída" row the last argument is the code, which stays as it is.
        QStringList a = args;
        if (a.last().endsWith(QLatin1String(".pdf")))
            a.last() = d.filePath(a.last());
        const Saida s = rodar(QStringList{"--pasta", pasta} + a);
        QCOMPARE(s.codigo, codigo);
        QVERIFY2(s.err.contains(mensagem), qPrintable(s.err));
        // No failing row may leave x.pdf at the top of the temporary folder.
        QVERIFY(!QFile::exists(d.filePath(QStringLiteral("x.pdf"))));
    }

    void semEstado()
    {
        // The letter is addressed to a state's prosecutor's office.
        QTemporaryDir d;
        const QString pasta = d.filePath(QStringLiteral("programa"));
        // This report is created without --estado, so no state is configured.
        QCOMPARE(rodar({"--pasta", pasta, "nova", "2015"}).codigo, 0);
        QVERIFY(gravarCodigo(pasta, QStringLiteral("1"), QStringLiteral("123456")));
        const Saida s = rodar({"--pasta", pasta, "carta", "1", "123456", d.filePath(QStringLiteral("x.pdf"))});
        // A missing state is a run-time failure (code 1), not a usage error, and no PDF is
        // written.
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.contains(QStringLiteral("Nenhum estado está configurado")), qPrintable(s.err));
        QVERIFY(!QFile::exists(d.filePath(QStringLiteral("x.pdf"))));
    }
};

QTEST_MAIN(TstCartaCli)
#include "tst_carta_cli.moc"
