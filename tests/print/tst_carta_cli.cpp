// zelpa-cli carta: the letter and the protocol of a report in one PDF.

#include "pdf_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "apoio/cli_teste.h"

namespace {

using Saida = SaidaCli;

// Trimming stdout lets callers compare it directly with an id or a path.
Saida rodar(const QStringList &args)
{
    Saida s = RodarCli(args);
    s.out = s.out.trimmed();
    return s;
}

} // namespace

class TstCartaCli : public QObject
{
    Q_OBJECT
private slots:
    void carta()
    {
        QTemporaryDir d;
        // The program folder is a path inside the temporary directory that the test does not
        // create beforehand.
        const QString pasta = d.filePath(QStringLiteral("programa"));
        // "nova" prints the id of the new report on stdout, which the later commands take as their
        // argument.
        Saida s = rodar({"--pasta", pasta, "--estado", "MT", "nova", "2009"});
        QCOMPARE(s.codigo, 0);
        const QString id = s.out;
        const QString pdf = d.filePath(QStringLiteral("carta.pdf"));

        // The six-digit code goes on both the letter and the protocol, so it must appear exactly
        // twice in the text.
        s = rodar({"--pasta", pasta, "carta", id, "012345", pdf});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QCOMPARE(s.out, QDir(pdf).absolutePath());
        const QString texto = Simplificado(TextoPdf(pdf));
        QCOMPARE(texto.count(QStringLiteral("Código do arquivo: 012345")), 2);
        // This protocol text follows from "--estado MT" given when the report was made.
        QVERIFY(texto.contains(QStringLiteral("Protocolo 1º Serviço Notarial e Registral de Cuiabá")));
        // A report created with no data shows a zero surplus.
        QVERIFY(texto.contains(QStringLiteral("Superávit ou déficit do exercício 0,00")));
        QCOMPARE(InfoPdf(pdf).value(QStringLiteral("Author")), QStringLiteral("Zelpa"));
    }

    // Usage errors (no output path, a code that is not six digits) give exit code 2, and failures
    // while running give code 1.
    void erros_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem saída") << QStringList{"carta", "1", "123456"} << 2 << "uso:";
        QTest::newRow("código curto") << QStringList{"carta", "1", "12345", "x.pdf"} << 2 << "seis dígitos";
        QTest::newRow("código com letras") << QStringList{"carta", "1", "12345a", "x.pdf"} << 2 << "seis dígitos";
        QTest::newRow("prestação inexistente") << QStringList{"carta", "77", "123456", "x.pdf"} << 1
                                               << "Prestação não encontrada.";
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
        // Some rows use report id 1 as one that exists, so this must be the first report in the
        // new folder.
        QCOMPARE(rodar({"--pasta", pasta, "nova", "2015"}).codigo, 0);
        // A trailing .pdf argument is placed inside the temporary directory; "nao/existe/x.pdf"
        // becomes a path whose folders do not exist, so writing it fails.
        QStringList a = args;
        if (a.last().endsWith(QLatin1String(".pdf")))
            a.last() = d.filePath(a.last());
        const Saida s = rodar(QStringList{"--pasta", pasta} + a);
        QCOMPARE(s.codigo, codigo);
        QVERIFY2(s.err.contains(mensagem), qPrintable(s.err));
        // No refused command may leave x.pdf in the temporary directory.
        QVERIFY(!QFile::exists(d.filePath(QStringLiteral("x.pdf"))));
    }
};

QTEST_MAIN(TstCartaCli)
#include "tst_carta_cli.moc"
