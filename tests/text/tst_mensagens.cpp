// Texts from outside in messages: bounded, and the system's reasons in
// Portuguese.

#include "text/mensagens.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TstMensagens : public QObject
{
    Q_OBJECT
private slots:
    void trecho_data();
    void trecho();
    void motivoDoSistema_data();
    void motivoDoSistema();
    void motivoDeArquivoReal();
    void pastaParaGravar();
};

void TstMensagens::trecho_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("curto fica") << "Prestacoes.DB" << 80 << "Prestacoes.DB";
    QTest::newRow("no limite fica") << QString(10, 'a') << 10 << QString(10, 'a');
    QTest::newRow("longo é cortado") << QString(65000, 'a') << 10
                                     << QString(9, 'a') + QStringLiteral("… (65000 caracteres)");
    QTest::newRow("controles viram espaços") << QStringLiteral("a\nb\rc\td\x1b") << 80 << "a b c d ";
}

void TstMensagens::trecho()
{
    QFETCH(QString, texto);
    QFETCH(int, maximo);
    QFETCH(QString, esperado);
    QCOMPARE(TrechoMensagem(texto, maximo), esperado);
}

void TstMensagens::motivoDoSistema_data()
{
    QTest::addColumn<QString>("ingles");
    QTest::addColumn<QString>("portugues");
    QTest::newRow("permissão") << "Permission denied" << "sem permissão de acesso";
    QTest::newRow("pasta no lugar do arquivo") << "Filename refers to a directory"
                                               << "o nome indicado é de uma pasta, não de um arquivo";
    QTest::newRow("disco cheio") << "No space left on device" << "não há espaço livre no disco";
    QTest::newRow("somente leitura") << "Read-only file system"
                                     << "o disco está protegido contra gravação (somente leitura)";
    QTest::newRow("QSaveFile") << "Existing file /x/y is not writable" << "sem permissão de gravação";
    QTest::newRow("desconhecido") << "Something odd" << "falha do sistema de arquivos";
}

void TstMensagens::motivoDoSistema()
{
    QFETCH(QString, ingles);
    QFETCH(QString, portugues);
    QCOMPARE(TraduzirMotivoSistema(ingles), portugues);
}

void TstMensagens::motivoDeArquivoReal()
{
    // What Qt says for real failures reaches the user in Portuguese.
    QTemporaryDir d;
    QSaveFile pasta(d.path());
    QVERIFY(!pasta.open(QIODevice::WriteOnly));
    QCOMPARE(MotivoFalhaArquivo(pasta), QStringLiteral("o nome indicado é de uma pasta, não de um arquivo"));
    QFile ausente(d.filePath(QStringLiteral("nada/x.txt")));
    QVERIFY(!ausente.open(QIODevice::ReadOnly));
    QCOMPARE(MotivoFalhaArquivo(ausente), QStringLiteral("arquivo ou pasta não encontrado"));
}

void TstMensagens::pastaParaGravar()
{
    QTemporaryDir d;
    QString motivo;
    QVERIFY(PastaAceitaGravacao(d.path(), &motivo));
    QVERIFY(QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(!PastaAceitaGravacao(d.filePath(QStringLiteral("nao-existe")), &motivo));
    QVERIFY2(motivo.contains(QStringLiteral("não existe")), qPrintable(motivo));
    QFile f(d.filePath(QStringLiteral("arquivo")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(!PastaAceitaGravacao(f.fileName(), &motivo));
    QVERIFY2(motivo.contains(QStringLiteral("não é uma pasta")), qPrintable(motivo));
    // A folder without permission (only an ordinary user is refused).
    if (geteuid() != 0) {
        QDir().mkpath(d.filePath(QStringLiteral("ro")));
        QFile::setPermissions(d.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!PastaAceitaGravacao(d.filePath(QStringLiteral("ro")), &motivo));
        QVERIFY2(motivo.contains(QStringLiteral("sem permissão")), qPrintable(motivo));
        QFile::setPermissions(d.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

QTEST_APPLESS_MAIN(TstMensagens)
#include "tst_mensagens.moc"
