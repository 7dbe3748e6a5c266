// zelpa-cli as scripts use it: exit codes, messages and the database it leaves.

#include "store/schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "apoio/cli_teste.h"

namespace {

using Saida = SaidaCli;

// Every test goes through this wrapper around RodarCli; the tests read the returned SaidaCli's
// exit code `codigo`, standard output `out` and standard error `err`.
Saida rodar(const QStringList &args)
{
    Saida s = RodarCli(args);
    return s;
}

// Runs the sqlite3 shell in batch mode on `arquivo` and returns its trimmed standard output. A
// query with several rows gives newline-separated lines. If the shell cannot start or runs past
// the 30 s wait, the result may be empty or partial.
QString sqlite3(const QString &arquivo, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), arquivo, sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A new report of 2022 in `pasta`, backed up there (the archive's path on
// standard output).
Saida novaComBackup(const QString &pasta)
{
    const Saida n = rodar({"--pasta", pasta, "nova", "2022"});
    // If `nova` fails, its own output is returned so the caller's check shows that error.
    // Otherwise report 1 is backed up into the same folder, and the archive's path ends up in
    // `out`.
    return n.codigo != 0 ? n : rodar({"--pasta", pasta, "backup", "1", pasta});
}

} // namespace

// Each test makes its own QTemporaryDir and passes it with --pasta, so no run sees another's
// database, lock files or archives.
class TstCli : public QObject
{
    Q_OBJECT
private slots:
    void usoECodigos();
    void novaCriaPastaEBanco();
    void excluirNaoDeixaLinhas();
    void consultaSomenteLeitura();
    void consultaLimitada_data();
    void consultaLimitada();
    void versaoDoBancoIncorreta();
    void backupERestauracaoComAvisos();
    void transferenciaDeOutroProcesso();
    void prestacaoAbertaNoPrograma();
    void leituraNaoEsperaOutroGravando();
};

void TstCli::usoECodigos()
{
    QTemporaryDir d;
    Saida s = rodar({});
    // Wrong usage exits with 2: no arguments, an unknown command, a year that is not a number, or
    // an unknown --estado. A valid request that fails exits with 1, as in the checks below.
    QCOMPARE(s.codigo, 2);
    QVERIFY(s.err.contains("uso:"));
    s = rodar({"--pasta", d.path(), "inexistente"});
    QCOMPARE(s.codigo, 2);
    s = rodar({"--pasta", d.path(), "nova", "dois mil"});
    QCOMPARE(s.codigo, 2);
    s = rodar({"--pasta", d.path(), "--estado", "R", "listar"});
    QCOMPARE(s.codigo, 2);
    s = rodar({"versao"});
    QCOMPARE(s.codigo, 0);
    // The version line is built from the first four characters of ZELPA_VERSAO, then " Compilação
    // ", then its fourth dot-separated field. For example, "2023.1.0.57" would print "2023
    // Compilação 57".
    QCOMPARE(s.out.trimmed(), QString(ZELPA_VERSAO).left(4) + QStringLiteral(" Compilação ")
                                  + QString(ZELPA_VERSAO).section('.', 3, 3));
    s = rodar({"--pasta", d.path(), "nova", "1999"});
    QCOMPARE(s.codigo, 1);
    QVERIFY(s.err.contains("Ano-base inválido"));
    s = rodar({"--pasta", d.path(), "excluir", "7", "--sim"});
    QCOMPARE(s.codigo, 1);
    QVERIFY(s.err.contains("Prestação não encontrada."));
}

void TstCli::novaCriaPastaEBanco()
{
    QTemporaryDir d;
    const QString pasta = d.filePath("zelpa");
    Saida s = rodar({"--pasta", pasta, "--estado", "rj", "nova", "2022"});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    QCOMPARE(s.out.trimmed(), QStringLiteral("1"));
    // The folder did not exist before, so the command also writes Zelpa.cfg and prints the notice
    // that it was missing. `out` holds only the new report's id.
    QVERIFY(s.err.contains("Arquivo de configuração não encontrado."));
    QVERIFY(QFile::exists(pasta + "/Zelpa.cfg"));
    const QString db = pasta + "/Dados/Zelpa.db";
    QVERIFY(QFile::exists(db));
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        QSKIP("sqlite3 não instalado");

    // Every table and column, compared without regard to case, as another tool sees them.
    for (const Tabela &t : Esquema::Tabelas()) {
        // Each name is lowered on both sides, so a column differing only in case from the schema
        // in Esquema still counts as present.
        const QStringList cols = sqlite3(db, QStringLiteral("SELECT lower(name) FROM pragma_table_info('%1')")
                                                 .arg(t.nome.toLower())).split('\n');
        for (const Coluna &c : t.colunas)
            QVERIFY2(cols.contains(c.nome.toLower()), qPrintable(t.nome + "." + c.nome));
    }
    // Counts of the reference tables the new database is seeded with: an exact count for uf and
    // lower bounds for the two larger lists.
    QCOMPARE(sqlite3(db, "SELECT COUNT(*) FROM uf").toInt(), 27);
    QVERIFY(sqlite3(db, "SELECT COUNT(*) FROM municipios").toInt() >= 5570);
    QVERIFY(sqlite3(db, "SELECT COUNT(*) FROM cbo").toInt() >= 2500);
    // Each of these per-report tables gets exactly one row for report 1 when it is created.
    for (const char *t : {"DadosCadastrais", "DadosOutros", "DadosOutros2", "DadosOrgaosGestao", "DadosBalanco"})
        QCOMPARE(sqlite3(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdPrestacao = 1").arg(t)).toInt(), 1);
    // The accounts made for report 1 must number the same as the PlanoDemonstrativos rows of year
    // 2017, and its staff accounts the same as every PlanoRecursosHumanos row.
    QCOMPARE(sqlite3(db, "SELECT COUNT(*) FROM ContasDemonstrativos WHERE IdPrestacao = 1"),
             sqlite3(db, "SELECT COUNT(*) FROM PlanoDemonstrativos WHERE Ano = 2017"));
    QCOMPARE(sqlite3(db, "SELECT COUNT(*) FROM ContasRecursosHumanos WHERE IdPrestacao = 1"),
             sqlite3(db, "SELECT COUNT(*) FROM PlanoRecursosHumanos"));

    s = rodar({"--pasta", pasta, "listar"});
    QCOMPARE(s.codigo, 0);
    // `listar` prints one tab-separated line per report: id, year and four more fields, which are
    // all empty for a new report.
    QCOMPARE(s.out, QStringLiteral("1\t2022\t\t\t\t\n"));
    // Zelpa.cfg now exists, so the missing-configuration notice appears only on the first run.
    QVERIFY(!s.err.contains("Arquivo de configuração"));
}

void TstCli::excluirNaoDeixaLinhas()
{
    QTemporaryDir d;
    QCOMPARE(rodar({"--pasta", d.path(), "nova", "2022"}).codigo, 0);
    QCOMPARE(rodar({"--pasta", d.path(), "nova", "2021"}).codigo, 0);
    Saida s = rodar({"--pasta", d.path(), "excluir", "1"});
    QCOMPARE(s.codigo, 1);
    // Without --sim the command only asks and exits with 1. The report has no name yet, so the
    // question shows the placeholder text.
    QVERIFY(s.err.contains("Excluir prestação de 2022 da < nome não informado >?"));
    s = rodar({"--pasta", d.path(), "excluir", "1", "--sim"});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    for (const QString &t : Esquema::OrdemExclusao()) {
        // The check runs through the command line's own `consulta` in every table of the deletion
        // order, so no external sqlite3 is needed here.
        s = rodar({"--pasta", d.path(), "consulta", QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdPrestacao = 1").arg(t)});
        QCOMPARE(s.codigo, 0);
        // `consulta` prints a header line first, so index 1 of the split output is the count's
        // value.
        QCOMPARE(s.out.split('\n').value(1), QStringLiteral("0"));
    }
    s = rodar({"--pasta", d.path(), "listar"});
    // Only report 2 (2021) is left, and it keeps its id.
    QCOMPARE(s.out, QStringLiteral("2\t2021\t\t\t\t\n"));
}

void TstCli::consultaSomenteLeitura()
{
    QTemporaryDir d;
    QCOMPARE(rodar({"--pasta", d.path(), "nova", "2020"}).codigo, 0);
    // The column names in the header come out upper-cased, as the next comparison shows.
    Saida s = rodar({"--pasta", d.path(), "consulta", "SELECT Sigla, UF FROM UF WHERE Sigla = \"SP\""});
    QCOMPARE(s.codigo, 0);
    QCOMPARE(s.out, QStringLiteral("SIGLA\tUF\nSP\tSão Paulo\n"));
    const QString copia = d.filePath("copia.db");
    // Each of these is refused with exit code 1: writes, schema changes, an unknown table, and the
    // two statements that would create a file at `copia`.
    for (const QString &sql : {QStringLiteral("DELETE FROM Prestacoes"), QStringLiteral("DROP TABLE UF"),
                               QStringLiteral("INSERT INTO Prestacoes (Ano) VALUES (1)"),
                               QStringLiteral("SELECT * FROM TabelaInexistente"), QStringLiteral("VACUUM INTO '%1'").arg(copia),
                               QStringLiteral("ATTACH '%1' AS x").arg(copia)}) {
        s = rodar({"--pasta", d.path(), "consulta", sql});
        QCOMPARE(s.codigo, 1);
        QVERIFY(s.err.startsWith("Consulta inválida"));
    }
    // A refused VACUUM INTO or ATTACH must not have created the file either.
    QVERIFY(!QFile::exists(copia));
    // Rich text is text: shown as such and found by LIKE.
    s = rodar({"--pasta", d.path(), "consulta", "SELECT COUNT(*) FROM Observacoes WHERE Observacao LIKE '%rtf%'"});
    QCOMPARE(s.codigo, 0);
    QVERIFY2(s.out.split('\n').value(1).toInt() > 0, qPrintable(s.out));
    s = rodar({"--pasta", d.path(), "listar"});
    // A single `listar` line shows that the refused DELETE and INSERT changed nothing.
    QCOMPARE(s.out.count('\n'), 1);
}

// A runaway statement ends at its bound with a message, and an export cut
// short leaves no workbook.
void TstCli::consultaLimitada_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<bool>("anterior");     // a workbook of that name exists before
    // A recursive CTE with no stop condition, so any statement over `c` runs until a limit cuts
    // it.
    const QString infinita = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) ");
    // The count never finishes, so nothing reaches standard output before the one-second limit,
    // hence 0 lines.
    QTest::newRow("tempo") << QStringList{"consulta", infinita + "SELECT count(*) FROM c", "--tempo-limite", "1"} << 1
                           << "A consulta passou do tempo limite de 1 segundos" << 0 << false;
    // The header and five rows are printed before the sixth row trips --max-linhas 5, which gives
    // 6 newlines.
    QTest::newRow("registros") << QStringList{"consulta", infinita + "SELECT x FROM c", "--max-linhas", "5"} << 1
                               << "A consulta passou do limite de 5 registros" << 6 << false;
    // The header plus one row equals the limit without passing it, so the run exits with 0 and
    // prints 2 lines and no error.
    QTest::newRow("dentro do limite") << QStringList{"consulta", "SELECT 1", "--max-linhas", "1"} << 0 << "" << 2
                                      << false;
    QTest::newRow("valor inválido") << QStringList{"consulta", "SELECT 1", "--tempo-limite", "x"} << 2
                                    << "--tempo-limite espera um número inteiro positivo" << 0 << false;
    QTest::newRow("fts3_tokenizer") << QStringList{"consulta", "SELECT fts3_tokenizer('simple', x'0000')"} << 1
                                    << "Consulta inválida: o comando usa um recurso que as consultas não podem usar"
                                    << 0 << false;
    // `exportar` writes to the workbook and not to standard output, so 0 lines are expected. SAIDA
    // is replaced with a real path in the test.
    QTest::newRow("exportar") << QStringList{"exportar", infinita + "SELECT x, 'abc' FROM c", "SAIDA", "--max-linhas",
                                             "100"}
                              << 1 << "A consulta passou do limite de 100 registros" << 0 << false;
    // Cut short by a limit over an earlier workbook: the earlier one stays.
    QTest::newRow("exportar sobre anterior (registros)")
        << QStringList{"exportar", infinita + "SELECT x, 'abc' FROM c", "SAIDA", "--max-linhas", "100"} << 1
        << "A consulta passou do limite de 100 registros" << 0 << true;
    // A row every million steps: the time runs out long before the rows do.
    QTest::newRow("exportar sobre anterior (tempo)")
        << QStringList{"exportar", infinita + "SELECT x, 'abc' FROM c WHERE x % 1000000 = 0", "SAIDA",
                       "--tempo-limite", "1"} << 1
        << "A consulta passou do tempo limite de 1 segundos" << 0 << true;
}

void TstCli::consultaLimitada()
{
    QFETCH(QStringList, args);
    QFETCH(int, codigo);
    QFETCH(QString, erro);
    QFETCH(int, linhas);
    QFETCH(bool, anterior);
    QTemporaryDir d;
    const QString saida = d.filePath(QStringLiteral("consulta.xlsx"));
    // The rows are built before the temporary folder exists, so the placeholder SAIDA is swapped
    // for the workbook path here.
    args.replaceInStrings(QStringLiteral("SAIDA"), saida);
    // The first run writes Zelpa.cfg and prints its notice on standard error. Doing that here
    // keeps `err` empty for the rows that expect no error.
    QCOMPARE(rodar({"--pasta", d.path(), "listar"}).codigo, 0);    // past the first start's notice
    QByteArray antes;
    if (anterior) {
        // A small, complete workbook made first; its bytes are kept to show that the cut-short
        // export left it untouched.
        QCOMPARE(rodar({"--pasta", d.path(), "exportar", "SELECT 1 AS um", saida}).codigo, 0);
        QFile f(saida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        antes = f.readAll();
        QVERIFY(!antes.isEmpty());
    }
    const Saida s = rodar(QStringList{"--pasta", d.path()} + args);
    QCOMPARE(s.codigo, codigo);
    QVERIFY2(erro.isEmpty() ? s.err.isEmpty() : s.err.startsWith(erro), qPrintable(s.err));
    // A refused statement must be reported with the program's own message, not with this raw text.
    QVERIFY(!s.err.contains(QLatin1String("not authorized")));
    QCOMPARE(s.out.count('\n'), linhas);
    if (anterior) {
        QFile f(saida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    } else {
        QVERIFY(!QFile::exists(saida));
    }
    // Nothing else left beside it.
    QStringList deixados = QDir(d.path()).entryList(QDir::Files | QDir::Hidden);
    deixados.sort();
    // Only the top level is listed, so the Dados directory is not included. QDir::Hidden makes any
    // hidden leftover file appear and fail the comparison.
    QCOMPARE(deixados, QStringList{"Zelpa.cfg"} + (anterior ? QStringList{"consulta.xlsx"} : QStringList{}));
}

void TstCli::versaoDoBancoIncorreta()
{
    QTemporaryDir d;
    QCOMPARE(rodar({"--pasta", d.path(), "listar"}).codigo, 0);
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        QSKIP("sqlite3 não instalado");
    // The row with the smallest IdTipoIndice in Tabela gets a different DATAFIN. The CLI's next
    // start then treats the database as being of the wrong version and exits with 1.
    sqlite3(d.filePath("Dados/Zelpa.db"),
            "UPDATE Tabela SET DATAFIN = '2022-12-31' WHERE IdTipoIndice = (SELECT MIN(IdTipoIndice) FROM Tabela)");
    const Saida s = rodar({"--pasta", d.path(), "listar"});
    QCOMPARE(s.codigo, 1);
    QCOMPARE(s.err.trimmed(), QStringLiteral("A versão do banco de dados está incorreta!"));
}

void TstCli::backupERestauracaoComAvisos()
{
    QTemporaryDir d;
    // A new report without CNPJ is backed up all the same.
    Saida s = novaComBackup(d.path());
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    const QString arquivo = s.out.trimmed();
    // The archive of a 2022 report is named starting with "bk2022".
    QVERIFY2(QFileInfo(arquivo).fileName().startsWith("bk2022"), qPrintable(arquivo));
    s = rodar({"--pasta", d.path(), "restaurar", arquivo});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    // A restore adds the archive's report as a new one, so it gets the next id, 2.
    QCOMPARE(s.out, QStringLiteral("2\n"));
    QVERIFY(s.err.isEmpty());
    const QString zip = QStandardPaths::findExecutable("zip");
    if (zip.isEmpty())
        QSKIP("zip não instalado");
    // An entry of a name the program does not know: skipped and said.
    QFile f(d.filePath("Leiame.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("de uma versão mais nova");
    f.close();
    QProcess p;
    p.setWorkingDirectory(d.path());
    // zip adds Leiame.txt to the existing archive using the -P password given. Because the working
    // directory is `d`, the entry is stored under its bare name.
    p.start(zip, {"-q", "-P", "71.605.284/2317-92", arquivo, "Leiame.txt"});
    QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
    s = rodar({"--pasta", d.path(), "restaurar", arquivo});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    // The unknown entry does not stop the restore: report 3 is created, and the entry is named on
    // standard error and in Resultado.txt.
    QCOMPARE(s.out, QStringLiteral("3\n"));
    QVERIFY2(s.err.contains("Leiame.txt"), qPrintable(s.err));
    QFile r(d.filePath("Resultado.txt"));
    QVERIFY(r.open(QIODevice::ReadOnly));
    QVERIFY(r.readAll().contains("Leiame.txt"));
}

void TstCli::transferenciaDeOutroProcesso()
{
    QTemporaryDir d;
    Saida s = novaComBackup(d.path());
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    const QString arquivo = s.out.trimmed();
    // A partly written file under Dados/Temp, as a transfer in progress would leave.
    const QString emUso = d.filePath("Dados/Temp/temp.tmp");
    QVERIFY(QDir().mkpath(d.filePath("Dados/Temp")));
    QFile f(emUso);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("meio arquivo") > 0);
    f.close();
    {
        // This process stands for another instance writing an archive.
        QLockFile outra(d.filePath("Dados/Transferencia.lck"));
        // tryLock(0) takes the transfer lock without waiting. It stays held until `outra` leaves
        // the block.
        QVERIFY(outra.tryLock(0));
        s = rodar({"--pasta", d.path(), "restaurar", arquivo});
        // While another process holds the transfer lock, both restore and backup exit with 5.
        QCOMPARE(s.codigo, 5);
        QVERIFY2(s.err.startsWith("Outra cópia do programa"), qPrintable(s.err));
        s = rodar({"--pasta", d.path(), "backup", "1", d.path()});
        QCOMPARE(s.codigo, 5);
        // The refused backup wrote no second archive; only the one from novaComBackup is there.
        QCOMPARE(QDir(d.path()).entryList({"bk*.dpc"}).size(), 1);
        // Starting the program leaves that transfer's files alone.
        QCOMPARE(rodar({"--pasta", d.path(), "listar"}).codigo, 0);
        QVERIFY(QFile::exists(emUso));
    }
    QCOMPARE(rodar({"--pasta", d.path(), "listar"}).codigo, 0);
    // Once the lock is released, the next start removes the leftover temporary file.
    QVERIFY(!QFile::exists(emUso));
    s = rodar({"--pasta", d.path(), "restaurar", arquivo});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
}

// A report open in the program belongs to it: the command line's writing
// commands refuse it, naming the report and who holds it, and change
// nothing; reading commands and other reports go on; once the program lets
// it go the command runs.
void TstCli::prestacaoAbertaNoPrograma()
{
    QTemporaryDir d;
    QVERIFY(rodar({"--pasta", d.path(), "nova", "2022"}).codigo == 0);
    QVERIFY(rodar({"--pasta", d.path(), "nova", "2022"}).codigo == 0);
    const QString db = d.filePath("Dados/Zelpa.db");
    const auto contas = [&] {
        // The count and sum of report 1's accounts, joined as one string, so any change to them
        // shows in the comparison.
        return sqlite3(db, "SELECT COUNT(*) || '/' || COALESCE(SUM(Valor), 0) FROM ContasDemonstrativos WHERE IdPrestacao = 1");
    };
    const QString antes = contas();
    {
        // This process stands for the program with report 1 open.
        QLockFile programa(d.filePath("Dados/Prestacao1.lck"));
        // QLockFile writes this process's id into the lock. That is why the expected message names
        // QCoreApplication::applicationPid().
        QVERIFY(programa.tryLock(0));
        const QList<QStringList> escritas = {{"recalcular", "1"},
                                             {"apagar-contas", "1", "--sim"},
                                             {"excluir", "1", "--sim"},
                                             {"entregar", "1", d.path()},
                                             {"rais", "1", d.filePath("nada.txt"), "--substituir"},
                                             {"ecd", "1", d.filePath("nada.txt"), "--substituir"}};
        for (const QStringList &c : escritas) {
            const Saida s = rodar(QStringList{"--pasta", d.path()} + c);
            // Every writing command on report 1 must exit with 5, whatever it would otherwise do.
            QVERIFY2(s.codigo == 5, qPrintable(c.join(' ') + ": " + s.err));
            QVERIFY2(s.err.startsWith("A prestação de contas número 1 está aberta no programa Zelpa (processo "
                                      + QString::number(QCoreApplication::applicationPid()) + ")"),
                     qPrintable(s.err));
        }
        QCOMPARE(contas(), antes);
        QCOMPARE(sqlite3(db, "SELECT COUNT(*) FROM Prestacoes"), QStringLiteral("2"));
        // `entregar` was refused before making any delivery file, visible or hidden.
        QCOMPARE(QDir(d.path()).entryList({"pc*.dpc", ".pc*"}, QDir::Files | QDir::Hidden).size(), 0);
        // Reading it and changing another report are not refused.
        QCOMPARE(rodar({"--pasta", d.path(), "listar"}).codigo, 0);
        // A read of everything, and a write to report 2, go ahead while report 1 is held.
        QCOMPARE(rodar({"--pasta", d.path(), "recalcular", "2"}).codigo, 0);
    }
    // `programa` has left its block and unlocked, so the same command now runs.
    const Saida s = rodar({"--pasta", d.path(), "apagar-contas", "1", "--sim"});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    // A lock left behind by a process that ended is no hold: one killed
    // before it wrote its name, and one with the name of a process gone.
    QFile vazia(d.filePath("Dados/Prestacao2.lck"));
    QVERIFY(vazia.open(QIODevice::WriteOnly));
    vazia.close();
    QCOMPARE(rodar({"--pasta", d.path(), "recalcular", "2"}).codigo, 0);
    QFile velha(d.filePath("Dados/Prestacao2.lck"));
    QVERIFY(velha.open(QIODevice::WriteOnly));
    // Lock content in QLockFile's layout (process id, application name, host name) naming a
    // process that is no longer running.
    velha.write("999999\nzelpa\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    velha.close();
    QCOMPARE(rodar({"--pasta", d.path(), "excluir", "2", "--sim"}).codigo, 0);
}

// While another program holds the database's write lock, the commands that
// only read answer at once from what was last committed, without waiting
// for it; a writing command waits and says so.
void TstCli::leituraNaoEsperaOutroGravando()
{
    QTemporaryDir d;
    QVERIFY(rodar({"--pasta", d.path(), "nova", "2022"}).codigo == 0);
    QVERIFY(rodar({"--pasta", d.path(), "recalcular", "1"}).codigo == 0);
    {
        // A separate named connection, so it does not touch Qt's default connection. It is removed
        // by that name at the end.
        QSqlDatabase outro = QSqlDatabase::addDatabase("QSQLITE", "outro_programa");
        outro.setDatabaseName(d.filePath("Dados/Zelpa.db"));
        QVERIFY(outro.open());
        QSqlQuery q(outro);
        // BEGIN IMMEDIATE takes the database's write lock at once. The UPDATE after it stays
        // uncommitted.
        QVERIFY(q.exec("BEGIN IMMEDIATE"));
        QVERIFY(q.exec("UPDATE Prestacoes SET Ano = 2021 WHERE IdPrestacao = 1"));
        const QList<QStringList> leituras = {{"listar"}, {"consulta", "SELECT Ano FROM Prestacoes"}, {"verificar", "1"}};
        for (const QStringList &c : leituras) {
            QElapsedTimer relogio;
            relogio.start();
            const Saida s = rodar(QStringList{"--pasta", d.path()} + c);
            // Each read must finish within 2.5 s; waiting on the write lock would take longer.
            QVERIFY2(relogio.elapsed() < 2500, qPrintable(c.join(' ') + QStringLiteral(": %1 ms").arg(relogio.elapsed())));
            // `verificar` may also exit with 3, as long as it neither waits nor fails.
            QVERIFY2(s.codigo == 0 || (c.first() == "verificar" && s.codigo == 3), qPrintable(c.join(' ') + ": " + s.err));
            QVERIFY2(!s.err.contains("aguardando"), qPrintable(s.err));
            if (c.first() != "verificar")
                QVERIFY2(s.out.contains("2022"), qPrintable(s.out));     // the last committed state
        }
        // A writing command, run while the lock is still held, must report on standard error that
        // it is waiting.
        const Saida s = rodar({"--pasta", d.path(), "nova", "2022"});
        QVERIFY(s.err.contains("aguardando"));
        QVERIFY(q.exec("ROLLBACK"));
    }
    // Removed only after `outro` and `q` have left the block; otherwise Qt would still count the
    // connection as in use.
    QSqlDatabase::removeDatabase("outro_programa");
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
