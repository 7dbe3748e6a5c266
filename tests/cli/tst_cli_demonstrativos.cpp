// zelpa-cli on the statements: recalcular restores every statement's stored
// totals, shares and mirrors; formulario writes a blank form; the list of
// statements.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "apoio/cli_teste.h"

namespace {

// Runs the sqlite3 shell in batch mode with one SQL text and returns its trimmed standard output.
// It waits up to 30 seconds, and standard error is never read.
QString sqlite3(const QString &arquivo, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), arquivo, sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// One line for report 1. Each account is written as IdConta=Valor/ValorAnterior/PERC, the values
// rounded to 2, 2 and 6 places, with entries joined by ';' in IdConta order, so any changed value
// changes the string.
const char *kRetrato = "SELECT group_concat(IdConta || '=' || quote(round(Valor, 2)) || '/' || "
                       "quote(round(ValorAnterior, 2)) || '/' || quote(round(PERC, 6)), ';') "
                       "FROM (SELECT * FROM ContasDemonstrativos WHERE IdPrestacao = 1 ORDER BY IdConta)";

} // namespace

class TstCliDemonstrativos : public QObject
{
    Q_OBJECT
private slots:
    void recalcularRestauraTodos();
    void formulario();
};

void TstCliDemonstrativos::recalcularRestauraTodos()
{
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        QSKIP("sqlite3 não instalado");
    QTemporaryDir d;
    SaidaCli s = RodarCli({"--pasta", d.path(), "exemplo", "2012"});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    const QString db = d.filePath("Dados/Zelpa.db");
    const QString antes = sqlite3(db, kRetrato);
    // The sample must contain account 22., one of those spoiled below.
    QVERIFY(antes.contains("22.="));
    // Totals of several statements spoiled, shares lost, a mirror changed.
    sqlite3(db, "UPDATE ContasDemonstrativos SET Valor = 1 WHERE IdConta IN ('01.', '05.04.99', '06.08.01.01', "
                "'10.99', '16.1.', '22.', '07.', '18.', '06.06.01.01'); UPDATE ContasDemonstrativos SET PERC = NULL");
    // Proves the damage is visible, so the equality after recalcular shows a real repair.
    QVERIFY(sqlite3(db, kRetrato) != antes);
    // Must write back every value, including PERC, which was set to NULL on every row, for the
    // snapshot to match again.
    s = RodarCli({"--pasta", d.path(), "recalcular", "1"});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    QCOMPARE(sqlite3(db, kRetrato), antes);

    // The identifier 7 does not exist in this folder: exit 1 and a "not found" message.
    s = RodarCli({"--pasta", d.path(), "recalcular", "7"});
    QCOMPARE(s.codigo, 1);
    QVERIFY(s.err.contains("não encontrada"));
}

void TstCliDemonstrativos::formulario()
{
    QTemporaryDir d;
    QCOMPARE(RodarCli({"--pasta", d.path(), "nova", "2010"}).codigo, 0);
    const QString pdf = d.filePath("dfc.pdf");
    SaidaCli s = RodarCli({"--pasta", d.path(), "formulario", "1", "3.1.8", pdf});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The first five bytes must be the PDF header.
    QVERIFY(f.read(5) == "%PDF-");

    s = RodarCli({"--pasta", d.path(), "formulario", "1", "TscfDOAR", d.filePath("doar.pdf")});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    s = RodarCli({"--pasta", d.path(), "formulario", "1", "9.9", d.filePath("x.pdf")});
    QCOMPARE(s.codigo, 2);
    QVERIFY(s.err.contains("Demonstrativo desconhecido: 9.9"));
    // An unknown statement code fails before anything is written.
    QVERIFY(!QFile::exists(d.filePath("x.pdf")));
    s = RodarCli({"--pasta", d.path(), "formulario", "5", "3.1.1", d.filePath("y.pdf")});
    QCOMPARE(s.codigo, 1);

    // Runs without --pasta. Each line is tab-separated: code ('-' when there is none), class name,
    // title and a final field. There are 20 lines in all.
    s = RodarCli({"demonstrativos"});
    QCOMPARE(s.codigo, 0);
    QVERIFY(s.out.contains("3.1.1\tTscfDemonstrativoAtivo\tBalanço Patrimonial: Ativo\t01\n"));
    QVERIFY(s.out.contains("-\tTscfInventario\t"));
    QCOMPARE(s.out.count('\n'), 20);
}

QTEST_GUILESS_MAIN(TstCliDemonstrativos)
#include "tst_cli_demonstrativos.moc"
