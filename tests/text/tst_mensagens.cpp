// Texts from outside in messages: bounded, and the system's reasons in
// Portuguese.

#include "text/mensagens.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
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
    void falhasReais_data();
    void falhasReais();
};

namespace {

// A small file system of its own (needs root; the test is skipped without).
struct Montagem {
    QTemporaryDir pasta;
    bool ok = false;
    // Mounts a fresh tmpfs over the temporary folder with the given mount flags and option string.
    // ok is true only when both the folder and the mount succeeded, and the tests skip when it is
    // false.
    Montagem(unsigned long opcoes, const char *dados)
    {
        ok = pasta.isValid() && ::mount("tmpfs", QFile::encodeName(pasta.path()).constData(), "tmpfs", opcoes, dados) == 0;
    }
    // Unmounts only what was mounted. MNT_DETACH lets the unmount go ahead even while a file on it
    // is still open. The QTemporaryDir member is destroyed after this body, so the folder is
    // removed once the mount is gone.
    ~Montagem()
    {
        if (ok)
            ::umount2(QFile::encodeName(pasta.path()).constData(), MNT_DETACH);
    }
};

} // namespace

void TstMensagens::trecho_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QString>("esperado");
    // A text within the limit, including one exactly at it, comes back unchanged.
    QTest::newRow("curto fica") << "Prestacoes.DB" << 80 << "Prestacoes.DB";
    QTest::newRow("no limite fica") << QString(10, 'a') << 10 << QString(10, 'a');
    // With a limit of 10, a 65000-character text keeps 9 characters, the tenth place going to the
    // ellipsis, followed by the original length in parentheses.
    QTest::newRow("longo é cortado") << QString(65000, 'a') << 10
                                     << QString(9, 'a') + QStringLiteral("… (65000 caracteres)");
    // Each control character becomes one space, ESC included, so the length stays the same.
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
    // Each row maps an English system message to its Portuguese reason.
    QTest::newRow("permissão") << "Permission denied" << "sem permissão de acesso";
    QTest::newRow("pasta no lugar do arquivo") << "Filename refers to a directory"
                                               << "o nome indicado é de uma pasta, não de um arquivo";
    QTest::newRow("disco cheio") << "No space left on device" << "não há espaço livre no disco";
    QTest::newRow("somente leitura") << "Read-only file system"
                                     << "o disco está protegido contra gravação (somente leitura)";
    // A message that embeds a path is still recognised.
    QTest::newRow("QSaveFile") << "Existing file /x/y is not writable" << "sem permissão de gravação";
    // Text that matches no known message gets general advice about a full disk and a folder that
    // cannot be written.
    QTest::newRow("desconhecido") << "Something odd"
                                  << "o sistema não conseguiu ler ou gravar o arquivo (verifique se o disco não está "
                                     "cheio e se a pasta pode ser gravada)";
    QTest::newRow("planilha") << "Error creating output xlsx file. Usually a permissions error."
                              << "o arquivo da planilha não pôde ser criado (a pasta pode não permitir gravação)";
    QTest::newRow("arquivo compactado") << "Not a zip archive" << "o arquivo não é um arquivo compactado válido";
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
    // A QSaveFile aimed at an existing folder fails to open, and the reason is read from the
    // device itself.
    QSaveFile pasta(d.path());
    QVERIFY(!pasta.open(QIODevice::WriteOnly));
    QCOMPARE(MotivoFalhaArquivo(pasta), QStringLiteral("o nome indicado é de uma pasta, não de um arquivo"));
    // A missing parent folder makes the read-only open fail with the "not found" reason.
    QFile ausente(d.filePath(QStringLiteral("nada/x.txt")));
    QVERIFY(!ausente.open(QIODevice::ReadOnly));
    QCOMPARE(MotivoFalhaArquivo(ausente), QStringLiteral("arquivo ou pasta não encontrado"));
}

void TstMensagens::pastaParaGravar()
{
    QTemporaryDir d;
    QString motivo;
    // A successful check leaves nothing behind: the folder is still empty afterwards, hidden
    // entries included.
    QVERIFY(PastaAceitaGravacao(d.path(), &motivo));
    QVERIFY(QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // A path that does not exist and a path to a plain file both fail, each with its own reason.
    QVERIFY(!PastaAceitaGravacao(d.filePath(QStringLiteral("nao-existe")), &motivo));
    QVERIFY2(motivo.contains(QStringLiteral("não existe")), qPrintable(motivo));
    QFile f(d.filePath(QStringLiteral("arquivo")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(!PastaAceitaGravacao(f.fileName(), &motivo));
    QVERIFY2(motivo.contains(QStringLiteral("não é uma pasta")), qPrintable(motivo));
    // A folder without permission (only an ordinary user is refused).
    if (geteuid() != 0) {
        // The owner keeps read and execute but loses write; the last step gives write back so
        // QTemporaryDir can remove the folder.
        QDir().mkpath(d.filePath(QStringLiteral("ro")));
        QFile::setPermissions(d.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!PastaAceitaGravacao(d.filePath(QStringLiteral("ro")), &motivo));
        QVERIFY2(motivo.contains(QStringLiteral("sem permissão")), qPrintable(motivo));
        QFile::setPermissions(d.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// The main function needs only the class declaration, so slot bodies defined after it still work.
QTEST_APPLESS_MAIN(TstMensagens)
#include "tst_mensagens.moc"

// Each family of faults, provoked for real, told in Portuguese with what to
// do: the file's own reason and the map's message for its system error.
void TstMensagens::falhasReais_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");       // MotivoFalhaArquivo starts with it
    QTest::addColumn<int>("falha");            // Falha of the system error
    QTest::addColumn<QString>("mensagem");     // MensagemFalha contains it
    // The expected reason for a full disk ends with a space because the mount's path follows it;
    // that suffix is checked with endsWith further down.
    QTest::newRow("disco cheio") << "cheio" << "não há espaço livre no disco " << int(Falha::DiscoCheio)
                                 << "está cheio: nada foi gravado. Libere espaço";
    QTest::newRow("somente leitura") << "leitura" << "o disco está protegido contra gravação"
                                     << int(Falha::SomenteLeitura) << "está somente para leitura";
    QTest::newRow("grande demais") << "grande" << "o arquivo ficou grande demais" << int(Falha::ArquivoGrande)
                                   << "grande demais para o disco";
    QTest::newRow("sem permissão") << "permissao" << "sem permissão" << int(Falha::SemPermissao)
                                   << "não deu permissão de acesso";
}

void TstMensagens::falhasReais()
{
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    QFETCH(int, falha);
    QFETCH(QString, mensagem);
    // disco owns the small disk for the full and read-only cases; it is declared before local, so
    // it outlives it.
    std::unique_ptr<Montagem> disco;
    QTemporaryDir local;
    QString alvo = local.filePath(QStringLiteral("saida.bin"));
    if (caso == QLatin1String("cheio") || caso == QLatin1String("leitura")) {
        // Both cases write into a 256 KiB tmpfs, mounted with MS_RDONLY for the read-only case.
        // The 16 blocks of 64 KiB written below, 1 MiB in all, cannot fit in 256 KiB.
        disco = std::make_unique<Montagem>(caso == QLatin1String("leitura") ? MS_RDONLY : 0, "size=256k");
        if (!disco->ok)
            QSKIP("sem permissão para montar um disco pequeno (rode como root)");
        alvo = disco->pasta.filePath(QStringLiteral("saida.bin"));
    }
    // The current file-size limit is saved so it can be restored after the write.
    struct rlimit antes = {};
    getrlimit(RLIMIT_FSIZE, &antes);
    const bool comoRoot = geteuid() == 0;
    if (caso == QLatin1String("grande")) {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process. A soft limit of 65536 bytes is one block, so the 1 MiB written below crosses
        // it.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit pequeno = antes;
        pequeno.rlim_cur = 65536;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &pequeno), 0);
    } else if (caso == QLatin1String("permissao")) {
        // The file is created and made read-only for its owner, and the folder loses write
        // permission. When running as root, the effective user is changed, since root is not held
        // back by these permissions.
        QFile(alvo).open(QIODevice::WriteOnly);
        QFile::setPermissions(alvo, QFileDevice::ReadOwner);
        QFile::setPermissions(local.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (comoRoot && seteuid(65534) != 0)
            QSKIP("não foi possível agir como outro usuário");
    }
    QFile f(alvo);
    bool gravou = f.open(QIODevice::WriteOnly);
    // errno is saved right after open, before any later call can overwrite it.
    const int numero = errno;
    if (gravou) {
        const QByteArray bloco(64 * 1024, 'x');
        // The loop stops at the first short write or failed flush, leaving gravou false.
        for (int i = 0; i < 16 && gravou; ++i)
            gravou = f.write(bloco) == bloco.size() && f.flush();
    }
    // When a write failed, its errno is kept as well, because in the full, read-only and
    // size-limit cases the open may succeed and only writing fails.
    const int numeroEscrita = gravou ? 0 : errno;
    // The reason is read while f still carries its error, before the cleanup below.
    const QString lido = MotivoFalhaArquivo(f);
    // Privileges and folder permissions are restored before any check, because a failing QVERIFY
    // returns early and would otherwise leave them changed.
    if (caso == QLatin1String("permissao")) {
        if (comoRoot)
            QCOMPARE(seteuid(0), 0);
        QFile::setPermissions(local.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The file-size limit goes back to its saved value before close, so the final flush is no
    // longer capped.
    setrlimit(RLIMIT_FSIZE, &antes);
    f.close();
    QVERIFY(!gravou);
    QVERIFY2(lido.startsWith(motivo), qPrintable(lido));
    if (caso == QLatin1String("cheio"))
        QVERIFY2(lido.endsWith(disco->pasta.path()), qPrintable(lido));
    // The write's errno is used when set, otherwise the open's; FalhaDeErrno maps it to a family,
    // which is compared as int.
    const Falha doSistema = FalhaDeErrno(numeroEscrita ? numeroEscrita : numero);
    QCOMPARE(int(doSistema), falha);
    // The message must end with the technical detail on its own line after a fixed label.
    const QString texto = MensagemFalha(doSistema, alvo, QStringLiteral("detalhe"));
    QVERIFY2(texto.contains(mensagem), qPrintable(texto));
    QVERIFY2(texto.endsWith(QStringLiteral("\nDetalhe técnico: detalhe")), qPrintable(texto));
    if (caso == QLatin1String("cheio"))
        QVERIFY2(texto.contains(disco->pasta.path()), qPrintable(texto));
}
