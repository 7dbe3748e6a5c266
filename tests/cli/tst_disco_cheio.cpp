// Every file zelpa-cli writes for the user is whole or absent: each command
// writes into a folder on a small filesystem that fills before the file is
// complete, and must fail with a message, leaving nothing in the folder (no
// partial file under its name, no temporary file) and the report unchanged.
// The filesystem is a tmpfs mounted for the test (root only; skipped
// otherwise).

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <unistd.h>

#include "apoio/cli_teste.h"

namespace {

const auto kTudo = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool rodar(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programa, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TstDiscoCheio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void arquivoInteiroOuAusente_data();
    void arquivoInteiroOuAusente();
    void discoSomenteLeitura();

private:
    QString consulta(const QString &sql) const
    {
        return RodarCli({"--pasta", pasta_, "consulta", sql}).out.section(u'\n', 1).trimmed();
    }

    QTemporaryDir dir_;
    QString pasta_, disco_, id_;
    bool montado_ = false;
};

void TstDiscoCheio::initTestCase()
{
    pasta_ = dir_.filePath(QStringLiteral("programa"));
    disco_ = dir_.filePath(QStringLiteral("disco"));
    QVERIFY(QDir().mkpath(disco_));
    const SaidaCli s = RodarCli({"--pasta", pasta_, "--estado", "RJ", "exemplo", "2022"});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    id_ = s.out.trimmed();
    if (::geteuid() != 0)
        QSKIP("É preciso ser root para montar um sistema de arquivos pequeno.");
}

void TstDiscoCheio::cleanup()
{
    if (montado_)
        rodar(QStringLiteral("umount"), {disco_});
    montado_ = false;
}

void TstDiscoCheio::cleanupTestCase()
{
    cleanup();
}

void TstDiscoCheio::arquivoInteiroOuAusente_data()
{
    QTest::addColumn<QStringList>("args");   // @ = the report, # = the full folder
    QTest::newRow("backup") << QStringList{"backup", "@", "#"};
    QTest::newRow("entrega retificadora") << QStringList{"entregar", "@", "#", "--retificadora"};
    QTest::newRow("impressão de dados") << QStringList{"imprimir", "@", "#/dados.pdf"};
    QTest::newRow("lista da RAIS") << QStringList{"rais-lista", "@", "#/rais.pdf"};
    QTest::newRow("planilha") << QStringList{"exportar", "SELECT * FROM Municipios", "#/municipios.xlsx"};
}

void TstDiscoCheio::arquivoInteiroOuAusente()
{
    QFETCH(QStringList, args);
    // 8 KB: smaller than every file these commands write for the sample.
    montado_ = rodar(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=8k", "tmpfs", disco_});
    if (!montado_)
        QSKIP("Não foi possível montar um sistema de arquivos pequeno (tmpfs).");
    for (QString &a : args)
        a = a == u"@" ? id_ : a.replace(u'#', disco_);
    const QString antes = consulta(QStringLiteral("SELECT RETIFICADORA || '/' || IFNULL(ASSINATURA, '') "
                                                  "FROM Prestacoes WHERE IdPrestacao = ") + id_);
    const SaidaCli s = RodarCli(QStringList{"--pasta", pasta_} + args);
    QCOMPARE(s.codigo, 1);
    QVERIFY2(!s.err.trimmed().isEmpty(), "sem mensagem");
    QVERIFY2(QDir(disco_).entryList(kTudo).isEmpty(), qPrintable(QDir(disco_).entryList(kTudo).join(u' ')));
    // A failed delivery changes nothing in the report.
    QCOMPARE(consulta(QStringLiteral("SELECT RETIFICADORA || '/' || IFNULL(ASSINATURA, '') FROM Prestacoes "
                                     "WHERE IdPrestacao = ") + id_),
             antes);
    if (args.first() == u"entregar")   // and records no delivery
        QCOMPARE(RodarCli({"--pasta", pasta_, "carta", id_, dir_.filePath(QStringLiteral("c.pdf"))}).codigo, 1);
    QVERIFY(QDir(pasta_ + QStringLiteral("/Dados/Temp")).entryList(kTudo).isEmpty());

    // The same command on a filesystem with room writes its file.
    cleanup();
    montado_ = rodar(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64m", "tmpfs", disco_});
    QVERIFY(montado_);
    const SaidaCli ok = RodarCli(QStringList{"--pasta", pasta_} + args);
    QVERIFY2(ok.codigo == 0, qPrintable(ok.err));
    const QStringList escritos = QDir(disco_).entryList(kTudo);
    QVERIFY2(!escritos.isEmpty() && std::none_of(escritos.begin(), escritos.end(),
                                                 [](const QString &n) { return n.startsWith(u'.'); }),
             qPrintable(escritos.join(u' ')));
}

// A read-only disk is told as a failure to write (exit 6), not as "other":
// for a backup's destination and for the data folder itself; nothing is
// written.
void TstDiscoCheio::discoSomenteLeitura()
{
    montado_ = rodar(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64m", "tmpfs", disco_});
    if (!montado_)
        QSKIP("Não foi possível montar um sistema de arquivos (tmpfs).");
    const QString programa = disco_ + QStringLiteral("/programa");
    const SaidaCli nova = RodarCli({"--pasta", programa, "nova", "2022"});
    QVERIFY2(nova.codigo == 0, qPrintable(nova.err));
    QVERIFY(rodar(QStringLiteral("mount"), {"-o", "remount,ro", disco_}));
    const QStringList antes = QDir(disco_).entryList(kTudo);

    SaidaCli s = RodarCli({"--pasta", pasta_, "backup", id_, disco_});
    QVERIFY2(s.err.contains(QStringLiteral("Não é possível gravar na pasta")), qPrintable(s.err));
    QCOMPARE(s.codigo, 6);
    s = RodarCli({"--pasta", programa, "recalcular", nova.out.trimmed()});
    QVERIFY2(s.err.contains(QStringLiteral("somente para leitura")), qPrintable(s.err));
    QCOMPARE(s.codigo, 6);
    QCOMPARE(QDir(disco_).entryList(kTudo), antes);
}

QTEST_GUILESS_MAIN(TstDiscoCheio)
#include "tst_disco_cheio.moc"
