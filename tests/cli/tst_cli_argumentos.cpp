// zelpa-cli given wrong arguments: a message saying what is wrong, never
// only the usage screen, and nothing changed in the data.

#include "apoio/cli_teste.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TstCliArgumentos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void argumentos_data();
    void argumentos();
    void backupEmPastaSemPermissao();

private:
    QTemporaryDir pasta_;
};

void TstCliArgumentos::initTestCase()
{
    const SaidaCli s = RodarCli({QStringLiteral("--pasta"), pasta_.path(), QStringLiteral("exemplo"), QStringLiteral("2020")});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
}

void TstCliArgumentos::argumentos_data()
{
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
    QTest::newRow("--estado sem valor") << QStringList{"--estado", "--pasta", "x", "listar"} << 2
                                        << "A opção --estado precisa de um valor";
    QTest::newRow("restaurar uma pasta") << QStringList{"restaurar", "."} << 1 << "é uma pasta; indique o arquivo";
    QTest::newRow("recuperar uma pasta") << QStringList{"recuperar", "/"} << 1 << "é uma pasta";
    QTest::newRow("restaurar arquivo ausente") << QStringList{"restaurar", "nao-existe.dpc"} << 1 << "Arquivo não encontrado";
    QTest::newRow("backup para um arquivo") << QStringList{"backup", "1", QCoreApplication::applicationFilePath()} << 1
                                            << "não é uma pasta";
    QTest::newRow("backup para pasta ausente") << QStringList{"backup", "1", "/nao/existe"} << 1 << "não existe";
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
    QFile::setPermissions(d.path(), QFile::ReadOwner | QFile::ExeOwner);
    const SaidaCli s = RodarCli({QStringLiteral("--pasta"), pasta_.path(), QStringLiteral("backup"), QStringLiteral("1"), d.path()});
    QFile::setPermissions(d.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.err.contains(QStringLiteral("Não é possível gravar na pasta")) && !s.err.contains(QStringLiteral("disco")),
             qPrintable(s.err));
}

void TstCliArgumentos::argumentos()
{
    QFETCH(QStringList, args);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    if (args.first() != QLatin1String("--pasta"))
        args = QStringList{QStringLiteral("--pasta"), pasta_.path()} + args;
    const SaidaCli s = RodarCli(args);
    QVERIFY2(s.err.contains(mensagem), qPrintable(s.err));
    QCOMPARE(s.codigo, codigo);
    QVERIFY2(s.err.size() < 4000, "mensagem longa demais");
    // The report created at the start is still the only one.
    const SaidaCli l = RodarCli({QStringLiteral("--pasta"), pasta_.path(), QStringLiteral("listar")});
    QCOMPARE(l.out.count(QLatin1Char('\n')), 1);
}

QTEST_GUILESS_MAIN(TstCliArgumentos)
#include "tst_cli_argumentos.moc"
