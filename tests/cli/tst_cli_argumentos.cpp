// zelpa-cli given wrong arguments: a message saying what is wrong, never
// only the usage screen, and nothing changed in the data.

#include "apoio/cli_teste.h"

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <unistd.h>

// Each slot runs zelpa-cli as its own process through RodarCli and checks the exit code and
// standard error. argumentos and backupEmPastaSemPermissao share the data folder pasta_, which
// initTestCase fills once. falhaDoBanco builds a fresh folder for each row, so the damage it does
// stays there.
class TstCliArgumentos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void argumentos_data();
    void argumentos();
    void backupEmPastaSemPermissao();
    void falhaDoBanco_data();
    void falhaDoBanco();

private:
    // Lives for the whole test case; its path goes after --pasta so that no run touches the
    // program's usual data folder.
    QTemporaryDir pasta_;
};

void TstCliArgumentos::initTestCase()
{
    // Creates the sample report for base year 2020. The check at the end of argumentos, that
    // listar prints one line, relies on this being the only report in pasta_.
    const SaidaCli s = RodarCli({QStringLiteral("--pasta"), pasta_.path(), QStringLiteral("exemplo"), QStringLiteral("2020")});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
}

void TstCliArgumentos::argumentos_data()
{
    // Each row gives the arguments after --pasta, the expected exit code and a piece of the
    // message on standard error. Here 2 is a malformed argument, 1 a path of the wrong kind, 4 a
    // missing file or folder and 7 a damaged archive.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("id não numérico") << QStringList{"excluir", "abc", "--sim"} << 2
                                     << "O identificador da prestação de contas deve ser um número inteiro";
    QTest::newRow("id negativo") << QStringList{"recalcular", "-1"} << 2 << "deve ser um número inteiro";
    QTest::newRow("id do backup") << QStringList{"backup", "1x", "/tmp"} << 2 << "não \"1x\"";
    QTest::newRow("id da carta") << QStringList{"carta", "um", "123456", "x.pdf"} << 2 << "deve ser um número inteiro";
    QTest::newRow("ano com letras") << QStringList{"nova", "20x4"} << 2 << "O ano-base deve ser um número de quatro algarismos";
    QTest::newRow("ano de dois algarismos") << QStringList{"nova", "24"} << 2 << "quatro algarismos";
    QTest::newRow("ano do exemplo") << QStringList{"exemplo", "--grande", "abc"} << 2 << "O ano-base";
    QTest::newRow("--pasta sem valor") << QStringList{"--pasta"} << 2 << "A opção --pasta precisa de um valor";
    // The word after --estado is another option, and the expected message says --estado has no
    // value, so an option is not taken as a value.
    QTest::newRow("--estado sem valor") << QStringList{"--estado", "--pasta", "x", "listar"} << 2
                                        << "A opção --estado precisa de um valor";
    QTest::newRow("restaurar uma pasta") << QStringList{"restaurar", "."} << 1 << "é uma pasta; indique o arquivo";
    QTest::newRow("recuperar uma pasta") << QStringList{"recuperar", "/"} << 1 << "é uma pasta";
    QTest::newRow("restaurar arquivo ausente") << QStringList{"restaurar", "nao-existe.dpc"} << 4 << "Arquivo não encontrado";
    QTest::newRow("recuperar arquivo ausente") << QStringList{"recuperar", "nao-existe.dpc"} << 4 << "Arquivo não encontrado";
    // The test program's own path: a file that surely exists and is not a folder.
    QTest::newRow("backup para um arquivo") << QStringList{"backup", "1", QCoreApplication::applicationFilePath()} << 1
                                            << "não é uma pasta";
    QTest::newRow("backup para pasta ausente") << QStringList{"backup", "1", "/nao/existe"} << 4 << "não existe";
    QTest::newRow("entrega para pasta ausente") << QStringList{"--estado", "SP", "entregar", "1", "/nao/existe"} << 4
                                                << "não existe";
    // Not an archive of the program: told as damaged, nothing restored.
    QFile lixo(pasta_.filePath(QStringLiteral("lixo.dpc")));
    // Written while the rows are being built, so the file is already in place when its row runs.
    if (lixo.open(QIODevice::WriteOnly))
        lixo.write(QByteArray(4096, 'x'));
    lixo.close();
    QTest::newRow("restaurar arquivo danificado") << QStringList{"restaurar", lixo.fileName()} << 7
                                                  << "Houve um problema na extração dos dados";
    // The message must give the length, not the value: argumentos fails any message of 4000
    // characters or more, so echoing 65000 characters could not pass.
    QTest::newRow("estado enorme") << QStringList{"--estado", QString(65000, 'R'), "listar"} << 2 << "(65000 caracteres)";
    QTest::newRow("comando enorme") << QStringList{QString(65000, 'z')} << 2 << "(65000 caracteres)";
}

void TstCliArgumentos::backupEmPastaSemPermissao()
{
    // The folder is refused before any work, with the real reason (not a
    // full disk or a large report).
    if (geteuid() == 0)
        QSKIP("o administrador grava mesmo sem permissão");
    QTemporaryDir d;
    // Owner read and execute only, so the folder can be listed and entered but not written to.
    QFile::setPermissions(d.path(), QFile::ReadOwner | QFile::ExeOwner);
    const SaidaCli s = RodarCli({QStringLiteral("--pasta"), pasta_.path(), QStringLiteral("backup"), QStringLiteral("1"), d.path()});
    // Write permission comes back before any check can end the test early, so QTemporaryDir can
    // still delete the folder.
    QFile::setPermissions(d.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(s.codigo, 6);
    QVERIFY2(s.err.contains(QStringLiteral("Não é possível gravar na pasta")) && !s.err.contains(QStringLiteral("disco")),
             qPrintable(s.err));
}

// The working database in a trouble of each kind: the exit code tells a
// script whether trying again can help (5), the disk or permissions must be
// fixed (6) or the file replaced (7); the file is left as it was.
void TstCliArgumentos::falhaDoBanco_data()
{
    QTest::addColumn<QString>("dano");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");
    // falhaDoBanco matches the first column by name. Both read-only rows contain "omenteLeitura"
    // and are skipped for root.
    QTest::newRow("vazio") << "vazio" << 7 << "está vazio (0 bytes)";
    QTest::newRow("truncado") << "truncado" << 7 << "está truncado";
    QTest::newRow("de outro tipo") << "estranho" << 7 << "não é um banco de dados do Zelpa";
    QTest::newRow("somente leitura") << "somenteLeitura" << 6 << "está somente para leitura";
    QTest::newRow("pasta somente leitura") << "pastaSomenteLeitura" << 6 << "está somente para leitura";
    QTest::newRow("prestação aberta em outro programa") << "prestacaoAberta" << 5 << "tente de novo";
}

void TstCliArgumentos::falhaDoBanco()
{
    QFETCH(QString, dano);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    if (dano.contains(QLatin1String("omenteLeitura")) && geteuid() == 0)
        QSKIP("o administrador grava mesmo sem permissão");
    QTemporaryDir d;
    // nova prints the new report's identifier on standard output, trimmed and used as id below.
    const SaidaCli nova = RodarCli({QStringLiteral("--pasta"), d.path(), QStringLiteral("nova"), QStringLiteral("2020")});
    QVERIFY2(nova.codigo == 0, qPrintable(nova.err));
    const QString id = nova.out.trimmed();
    const QString pastaBanco = d.filePath(QStringLiteral("Dados"));
    const QString banco = QDir(pastaBanco).filePath(QStringLiteral("Zelpa.db"));
    QVERIFY2(QFileInfo::exists(banco), qPrintable(banco));
    QFile f(banco);
    std::unique_ptr<QLockFile> trava;
    // vazio leaves 0 bytes. truncado keeps half the size, for example 20480 of 40960 bytes.
    // estranho overwrites the first 100 bytes with 'x'.
    if (dano == QLatin1String("vazio") || dano == QLatin1String("truncado") || dano == QLatin1String("estranho")) {
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (dano == QLatin1String("vazio"))
            f.resize(0);
        else if (dano == QLatin1String("truncado"))
            f.resize(f.size() / 2);
        else
            f.write(QByteArray(100, 'x'));
        f.close();
    } else if (dano == QLatin1String("somenteLeitura")) {
        QFile::setPermissions(banco, QFile::ReadOwner);
    } else if (dano == QLatin1String("pastaSomenteLeitura")) {
        // The database file keeps its own permissions, but its folder no longer accepts writes.
        QFile::setPermissions(pastaBanco, QFile::ReadOwner | QFile::ExeOwner);
    } else {
        // The window program holds the report while it is open.
        trava = std::make_unique<QLockFile>(QDir(pastaBanco).filePath(QStringLiteral("Prestacao%1.lck").arg(id)));
        QVERIFY(trava->tryLock(0));
    }
    // Snapshot taken after the damage and before the run; a read-only file can still be read here.
    const QByteArray antes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.close();
    const SaidaCli s = RodarCli({QStringLiteral("--pasta"), d.path(), QStringLiteral("recalcular"), id});
    // Permissions are restored before the checks, so a failed check still leaves d deletable. For
    // rows that never changed them, this sets the usual bits again.
    QFile::setPermissions(pastaBanco, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY2(s.err.contains(mensagem), qPrintable(s.err));
    QCOMPARE(s.codigo, codigo);
    if (dano != QLatin1String("prestacaoAberta")) {
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes must match the snapshot exactly: the failed run wrote nothing to the file.
        QVERIFY(f.readAll() == antes);
    }
}

void TstCliArgumentos::argumentos()
{
    QFETCH(QStringList, args);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    // The "--pasta sem valor" row already starts with --pasta and must keep it as its last word;
    // every other row gets pasta_ prepended.
    if (args.first() != QLatin1String("--pasta"))
        args = QStringList{QStringLiteral("--pasta"), pasta_.path()} + args;
    const SaidaCli s = RodarCli(args);
    QVERIFY2(s.err.contains(mensagem), qPrintable(s.err));
    QCOMPARE(s.codigo, codigo);
    QVERIFY2(s.err.size() < 4000, "mensagem longa demais");
    // The report created at the start is still the only one.
    const SaidaCli l = RodarCli({QStringLiteral("--pasta"), pasta_.path(), QStringLiteral("listar")});
    // listar prints one line per report, so exactly one newline means no row created or removed a
    // report.
    QCOMPARE(l.out.count(QLatin1Char('\n')), 1);
}

QTEST_GUILESS_MAIN(TstCliArgumentos)
#include "tst_cli_argumentos.moc"
