// Zelpa.cfg and the start-up steps that need no window.

#include "apoio/banco_teste.h"
#include "store/configuracao.h"
#include "text/texto.h"

#include <QDir>
#include <QLockFile>
#include <QFile>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to empty contents.
QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first so nested paths such as "Dados/Zelpa.db" can be written in a
// fresh temporary folder. A failed QVERIFY here only returns from this helper, so the test keeps
// running unless the caller checks QTest::currentTestFailed.
void gravarArquivo(const QString &caminho, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Zelpa.cfg holding `original` in `d`, loaded into *c, `chave` set to `valor`, saved.
void gravarAlterado(const QTemporaryDir &d, const QByteArray &original, const QString &chave, const QString &valor,
                    Configuracao *c)
{
    gravarArquivo(d.filePath("Zelpa.cfg"), original);
    // The loaded and edited configuration stays in *c, so callers can compare its in-memory lines
    // with what a fresh load of the saved file gives.
    QVERIFY(c->Carregar(d.filePath("Zelpa.cfg")));
    c->DefinirValor(chave, valor);
    QVERIFY(c->Salvar());
}

} // namespace

// Several tests read Programa(), whose fields are filled by PrepararConfiguracao and
// AjustarPastaDados. Each such test therefore calls them first on its own temporary folder instead
// of relying on an earlier test.
class TstConfiguracao : public QObject
{
    Q_OBJECT
private slots:
    void versao();
    void primeiraExecucao();
    void caminhoDeDadosInvalidoVoltaParaAPasta();
    void copiaDaPastaUsaOProprioBanco();
    void caminhoAbsolutoAntigo_data();
    void caminhoAbsolutoAntigo();
    void caminhoNaConfiguracao_data();
    void caminhoNaConfiguracao();
    void caminhoDeDadosValidoFica();
    void chavesEmQualquerSecao();
    void preservaCodificacaoEFinais_data();
    void preservaCodificacaoEFinais();
    void gravadoReleIgual_data();
    void gravadoReleIgual();
    void removeTemporarios();
    void pastaPadrao();
    void versaoDoBanco();
    void configuracaoGrandeDemaisNaoELidaNemRegravada();
};

void TstConfiguracao::versao()
{
    // ComporVersao keeps the first component as the year and the last as the build number,
    // dropping the middle ones: "2026.1.0.17" gives "2026 Compilação 17".
    QCOMPARE(ComporVersao("2023.1.1.1"), QStringLiteral("2023 Compilação 1"));
    QCOMPARE(ComporVersao("2026.1.0.17"), QStringLiteral("2026 Compilação 17"));
    // The version the build carries and the year the database must carry.
    QCOMPARE(AnoVersao(), QString(ZELPA_VERSAO).left(4));
    // The newest accepted base year is the one before the version year: a 2026 build accepts
    // reports up to 2025.
    QCOMPARE(AnoBaseMaximo(), AnoVersao().toInt() - 1);
}

void TstConfiguracao::primeiraExecucao()
{
    QTemporaryDir d;
    bool criada = false;
    QString erro;
    // On an empty folder the call creates Zelpa.cfg and reports it through criada. A second call
    // on the same folder, further down, finds the file and leaves criada false.
    QVERIFY2(PrepararConfiguracao(d.path(), &criada, &erro), qPrintable(erro));
    QVERIFY(criada);
    const QString cfg = d.filePath("Zelpa.cfg");
    // The file is decoded as Windows-1252, so the default file is expected on disk in that
    // encoding. Its data path is the Windows-style ".\" and its state is the placeholder "UF".
    QCOMPARE(DeWin1252(lerArquivo(cfg)),
             QStringLiteral("[Configuração do Programa]\nEstado=UF\n[Configuração dos Dados]\n1stExec=0\nDatabasePath=.\\\n"));
    QCOMPARE(Programa().SiglaEstado, QStringLiteral("UF"));
    // The state is stored trimmed and upper-cased: "rj " is read back as "RJ".
    QVERIFY(GravarEstado("rj ", &erro));
    QVERIFY(AjustarPastaDados(&erro));
    Configuracao c;
    QVERIFY(c.Carregar(cfg));
    QCOMPARE(c.Valor("Estado"), QStringLiteral("RJ"));
    QCOMPARE(c.Valor("1stExec"), QStringLiteral("1"));
    // The program folder itself, relative: a copy of the folder uses its own database.
    QCOMPARE(c.Valor("DatabasePath"), QStringLiteral("."));
    QCOMPARE(Programa().PastaDados, QDir(d.path()).absolutePath());
    QCOMPARE(c.Linhas().size(), 5);
    // Second start: the file exists, nothing is created.
    QVERIFY(PrepararConfiguracao(d.path(), &criada, &erro));
    QVERIFY(!criada);
}

void TstConfiguracao::caminhoDeDadosInvalidoVoltaParaAPasta()
{
    QTemporaryDir d, outra;
    // The file points DatabasePath at an existing but empty folder with no Dados/Zelpa.db.
    // AjustarPastaDados falls back to the program folder, rewrites the path as "." and keeps the
    // other keys, such as Estado.
    gravarArquivo(d.filePath("Zelpa.cfg"),
                  "[Configuração do Programa]\nEstado=SP\n[Configuração dos Dados]\n1stExec=1\nDatabasePath=" +
                      outra.path().toUtf8() + "\n");
    QString erro;
    QVERIFY(PrepararConfiguracao(d.path(), nullptr, &erro));
    QVERIFY(AjustarPastaDados(&erro));
    QCOMPARE(Programa().PastaDados, QDir(d.path()).absolutePath());
    Configuracao c;
    QVERIFY(c.Carregar(d.filePath("Zelpa.cfg")));
    QCOMPARE(c.Valor("DatabasePath"), QStringLiteral("."));
    QCOMPARE(c.Valor("Estado"), QStringLiteral("SP"));
}

void TstConfiguracao::copiaDaPastaUsaOProprioBanco()
{
    // A data folder copied whole (to a pen drive, say) opens its own
    // database, never the one it was copied from.
    QTemporaryDir original, copia;
    QString erro;
    QVERIFY(PrepararConfiguracao(original.path(), nullptr, &erro));
    QVERIFY(AjustarPastaDados(&erro));
    // The two databases hold different bytes. The copied cfg carries the relative "." written by
    // AjustarPastaDados, so it resolves against the copy's own folder.
    gravarArquivo(original.filePath("Dados/Zelpa.db"), "original");
    gravarArquivo(copia.filePath("Zelpa.cfg"), lerArquivo(original.filePath("Zelpa.cfg")));
    gravarArquivo(copia.filePath("Dados/Zelpa.db"), "copia");
    QVERIFY(PrepararConfiguracao(copia.path(), nullptr, &erro));
    QVERIFY(AjustarPastaDados(&erro));
    QCOMPARE(Programa().PastaDados, QDir(copia.path()).absolutePath());
    QCOMPARE(ArquivoBancoTrabalho(Programa().PastaDados), QDir(copia.path()).absoluteFilePath("Dados/Zelpa.db"));
}

void TstConfiguracao::caminhoAbsolutoAntigo_data()
{
    // In the first row the absolute path names the program folder itself and is rewritten as ".".
    // In the second row it names another folder and is kept verbatim.
    QTest::addColumn<bool>("naPropriaPasta");
    QTest::newRow("a própria pasta: passa a relativo") << true;
    QTest::newRow("outra pasta: continua lida e escrita") << false;
}

void TstConfiguracao::caminhoAbsolutoAntigo()
{
    // Earlier versions wrote DatabasePath absolute: it is still read.
    QFETCH(bool, naPropriaPasta);
    QTemporaryDir d, outra;
    const QString alvo = QDir(naPropriaPasta ? d.path() : outra.path()).absolutePath();
    // The target must hold a database. Otherwise the path would be dropped as in
    // caminhoDeDadosInvalidoVoltaParaAPasta.
    gravarArquivo(QDir(alvo).filePath("Dados/Zelpa.db"), "x");
    // The section name is arbitrary, because keys are looked up in any section (see
    // chavesEmQualquerSecao).
    gravarArquivo(d.filePath("Zelpa.cfg"), "[a]\n1stExec=1\nDatabasePath=" + alvo.toUtf8() + "\n");
    QString erro;
    QVERIFY(PrepararConfiguracao(d.path(), nullptr, &erro));
    QVERIFY(AjustarPastaDados(&erro));
    QCOMPARE(Programa().PastaDados, alvo);
    Configuracao c;
    QVERIFY(c.Carregar(d.filePath("Zelpa.cfg")));
    QCOMPARE(c.Valor("DatabasePath"), naPropriaPasta ? QStringLiteral(".") : alvo);
}

void TstConfiguracao::caminhoNaConfiguracao_data()
{
    QTest::addColumn<QString>("caminho");      // "~" is the program folder
    QTest::addColumn<QString>("escrito");
    // Paths inside the program folder are written relative and cleaned ("~/Backups/../Dados" gives
    // "Dados"), and the folder itself gives ".". A sibling whose name merely begins with the
    // folder's name ("~-outra") stays absolute, so a plain text prefix does not count as inside.
    QTest::newRow("a pasta") << "~" << ".";
    QTest::newRow("a pasta com barra") << "~/" << ".";
    QTest::newRow("dentro") << "~/Backups/2024" << "Backups/2024";
    QTest::newRow("dentro com ..") << "~/Backups/../Dados" << "Dados";
    QTest::newRow("nome que começa igual") << "~-outra/x" << "~-outra/x";
    QTest::newRow("fora") << "/media/pendrive" << "/media/pendrive";
}

void TstConfiguracao::caminhoNaConfiguracao()
{
    QFETCH(QString, caminho);
    QFETCH(QString, escrito);
    QTemporaryDir d;
    QString erro;
    QVERIFY(PrepararConfiguracao(d.path(), nullptr, &erro));
    const QString pasta = QDir(d.path()).absolutePath();
    // The placeholder is replaced only now, because the temporary folder's path is known only at
    // run time.
    caminho.replace(QLatin1Char('~'), pasta);
    escrito.replace(QLatin1Char('~'), pasta);
    QCOMPARE(CaminhoNaConfiguracao(caminho), escrito);
    // Read back, it is the same folder.
    QCOMPARE(ResolverCaminho(pasta, CaminhoNaConfiguracao(caminho)), QDir::cleanPath(caminho));
}

void TstConfiguracao::caminhoDeDadosValidoFica()
{
    QTemporaryDir d, outra;
    gravarArquivo(outra.filePath("Dados/Zelpa.db"), "x");
    // Paths written on Windows use "\"; relative paths are taken from the program folder.
    const QString relativo = QDir(d.path()).relativeFilePath(outra.path()).replace('/', '\\');
    gravarArquivo(d.filePath("Zelpa.cfg"), "[a]\n1stExec=1\nDatabasePath=" + relativo.toUtf8() + "\n");
    QString erro;
    QVERIFY(PrepararConfiguracao(d.path(), nullptr, &erro));
    QVERIFY(AjustarPastaDados(&erro));
    QCOMPARE(Programa().PastaDados, QDir(outra.path()).absolutePath());
    Configuracao c;
    QVERIFY(c.Carregar(d.filePath("Zelpa.cfg")));
    QCOMPARE(c.Valor("DatabasePath"), relativo);
}

void TstConfiguracao::chavesEmQualquerSecao()
{
    QTemporaryDir d;
    // The file mixes a comment, a key in another section, an upper-case key and a line without
    // "=".
    gravarArquivo(d.filePath("Zelpa.cfg"), "; comentário\n[Outra]\nad=1\n[Configuração dos Dados]\nESTADO=MG\nlinha solta\n");
    Configuracao c;
    QVERIFY(c.Carregar(d.filePath("Zelpa.cfg")));
    QCOMPARE(c.Valor("ad"), QStringLiteral("1"));
    // Lookup ignores case: "ESTADO" answers Valor("Estado").
    QCOMPARE(c.Valor("Estado"), QStringLiteral("MG"));
    QVERIFY(!c.Existe("UltimoDir"));
    c.DefinirValor("estado", "BA");
    c.DefinirValor("UltimoDir", "/home/x/arquivos");
    QVERIFY(c.Salvar());
    Configuracao c2;
    QVERIFY(c2.Carregar(d.filePath("Zelpa.cfg")));
    // DefinirValor replaces the value in place and keeps the key's original spelling "ESTADO". A
    // new key is appended at the end, and comments and loose lines survive the save unchanged.
    QCOMPARE(c2.Linhas(), (QStringList{"; comentário", "[Outra]", "ad=1", "[Configuração dos Dados]",
                                       "ESTADO=BA", "linha solta", "UltimoDir=/home/x/arquivos"}));
}

void TstConfiguracao::preservaCodificacaoEFinais_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("gravado");
    // Each row's expected bytes differ from the original only in the value. A Windows-1252 file
    // with CRLF stays 1252 with CRLF, and a UTF-8 file with LF stays UTF-8 with LF.
    QTest::newRow("1252 com CRLF") << QByteArray("[Configura\xE7\xE3o]\r\nEstado=RJ\r\n")
                                   << QByteArray("[Configura\xE7\xE3o]\r\nEstado=SP\r\n");
    QTest::newRow("UTF-8 com LF") << QByteArray("[Configuração]\nEstado=RJ\n")
                                  << QByteArray("[Configuração]\nEstado=SP\n");
}

void TstConfiguracao::preservaCodificacaoEFinais()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, gravado);
    QTemporaryDir d;
    Configuracao c;
    gravarAlterado(d, original, "Estado", "SP", &c);
    // Stops here if gravarAlterado failed, since its QVERIFY only left the helper and c may be
    // half loaded.
    if (QTest::currentTestFailed())
        return;
    // Both encodings decode to the same first line, so the in-memory text does not depend on the
    // file's encoding.
    QCOMPARE(c.Linhas().first(), QStringLiteral("[Configuração]"));
    QCOMPARE(lerArquivo(d.filePath("Zelpa.cfg")), gravado);
}

// Saving never changes what another line says when the file is read again,
// even when keeping Windows-1252 would not give the same text back.
void TstConfiguracao::gravadoReleIgual_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    // One byte that is not UTF-8 makes the file Windows-1252; once it is gone
    // the other bytes would read as UTF-8 ("Ã¡" -> "á").
    QTest::newRow("1252 que seria relido como UTF-8")
        << QByteArray("\xEF\xBB\xBF[A]\nEstado=S\xA1\nDatabasePath=/home/usu\xC3\xA1rio\n") << "Estado" << "RJ";
    // The new value holds characters Windows-1252 cannot encode, so keeping that encoding would
    // not read back the same text.
    QTest::newRow("1252 recebendo texto que ele não tem")
        << QByteArray("[Configura\xE7\xE3o]\r\nEstado=RJ\r\n") << "UltimoDir" << QStringLiteral("/home/用户/Ação");
    // The value holds "Ã", and the UTF-8 file must give back exactly "SÃO" on reading.
    QTest::newRow("UTF-8 recebendo texto do 1252") << QByteArray("[Configuração]\nEstado=RJ\n") << "Estado" << "SÃO";
}

void TstConfiguracao::gravadoReleIgual()
{
    QFETCH(QByteArray, original);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    QTemporaryDir d;
    Configuracao c;
    gravarAlterado(d, original, chave, valor, &c);
    if (QTest::currentTestFailed())
        return;
    Configuracao volta;
    QVERIFY(volta.Carregar(d.filePath("Zelpa.cfg")));
    // The whole set of lines is compared, not only the changed key, so whatever encoding Salvar
    // picks, no other line may read back differently.
    QCOMPARE(volta.Linhas(), c.Linhas());
    QCOMPARE(volta.Valor(chave), valor);
}

void TstConfiguracao::removeTemporarios()
{
    QTemporaryDir d;
    const QStringList removidos = {"_qsq123.tmp", "_QSQ9.DB", "del1.MB", "delx.lck"};
    // The kept names show that matching needs both the prefix and the extension: "qsq.tmp" lacks
    // the leading underscore, and "delta.txt" has the prefix but another extension.
    const QStringList mantidos = {"Zelpa.cfg", "delta.txt", "qsq.tmp", "Resultado.txt"};
    for (const QString &n : removidos + mantidos)
        gravarArquivo(d.filePath(n), "x");
    // An interrupted transfer's leftovers in the work folder: files, a staging
    // folder with files, a hidden file.
    QVERIFY(QDir().mkpath(d.filePath("Dados/Temp/.extracao-a1b2c3/sub")));
    for (const char *n : {"Dados/Temp/DadosCadastrais.DB", "Dados/Temp/.extracao-a1b2c3/Prestacoes.DB",
                          "Dados/Temp/.extracao-a1b2c3/sub/x", "Dados/Temp/.oculto", "Dados/Zelpa.db"})
        gravarArquivo(d.filePath(QString::fromLatin1(n)), "x");
    RemoverTemporarios(d.path());
    for (const QString &n : removidos)
        QVERIFY2(!QFile::exists(d.filePath(n)), qPrintable(n));
    for (const QString &n : mantidos)
        QVERIFY2(QFile::exists(d.filePath(n)), qPrintable(n));
    // Dados/Temp ends with no entries at all, counting hidden files and subfolders, while the
    // database beside it stays.
    QVERIFY(QDir(d.filePath("Dados/Temp")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    QVERIFY(QFile::exists(d.filePath("Dados/Zelpa.db")));

    // The work folder of a transfer another instance is running stays whole;
    // once that transfer ends, the next start empties it.
    gravarArquivo(d.filePath("Dados/Temp/temp.tmp"), "x");
    {
        // Holding this lock stands in for another running instance; tryLock(0) returns at once
        // instead of waiting. The QLockFile destructor at the end of the block unlocks and removes
        // the lock file, which is why the file is gone afterwards.
        QLockFile outra(d.filePath("Dados/Transferencia.lck"));
        QVERIFY(outra.tryLock(0));
        RemoverTemporarios(d.path());
        QVERIFY(QFile::exists(d.filePath("Dados/Temp/temp.tmp")));
    }
    RemoverTemporarios(d.path());
    QVERIFY(!QFile::exists(d.filePath("Dados/Temp/temp.tmp")));
    QVERIFY(!QFile::exists(d.filePath("Dados/Transferencia.lck")));
}

void TstConfiguracao::pastaPadrao()
{
    // The environment is saved so it can be restored at the end. A null QByteArray means the
    // variable was unset, and it is unset again instead of being set to empty.
    const QByteArray zp = qgetenv("ZELPA_PASTA"), xdg = qgetenv("XDG_DATA_HOME");
    qunsetenv("ZELPA_PASTA");
    qputenv("XDG_DATA_HOME", "/tmp/xdg-teste");
    QCOMPARE(PastaProgramaPadrao(), QStringLiteral("/tmp/xdg-teste/zelpa"));
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(PastaProgramaPadrao(), QDir::homePath() + "/.local/share/zelpa");
    qputenv("ZELPA_PASTA", "/tmp/outra-pasta");
    // Precedence: ZELPA_PASTA wins over XDG_DATA_HOME, which wins over the home default
    // ~/.local/share/zelpa.
    QCOMPARE(PastaProgramaPadrao(), QStringLiteral("/tmp/outra-pasta"));
    zp.isNull() ? qunsetenv("ZELPA_PASTA") : qputenv("ZELPA_PASTA", zp);
    xdg.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", xdg);
}

void TstConfiguracao::versaoDoBanco()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString ano;
    QVERIFY(Dados().VersaoCorreta(&ano));
    QCOMPARE(ano, AnoVersao());
    // A database of another release stops the program.
    QVERIFY(b.exec("UPDATE Tabela SET DATAFIN = '2022-12-31' "
                   "WHERE IdTipoIndice = (SELECT MIN(IdTipoIndice) FROM Tabela)"));
    QVERIFY(!Dados().VersaoCorreta(&ano));
    QCOMPARE(ano, QStringLiteral("2022"));
}

void TstConfiguracao::configuracaoGrandeDemaisNaoELidaNemRegravada()
{
    // A huge file (a log written over it, a wrong file renamed) is refused
    // with its size, and left as it is: it is not rewritten as a default.
    QTemporaryDir d;
    const QString cfg = d.filePath("Zelpa.cfg");
    // The file holds Configuracao::kMaiorConfiguracao + 11 bytes, one short line and then filler,
    // so it is over the limit by exactly the prefix.
    QByteArray grande = "Estado=RJ\r\n" + QByteArray(Configuracao::kMaiorConfiguracao, 'x');
    gravarArquivo(cfg, grande);
    QString erro;
    QVERIFY(!PrepararConfiguracao(d.path(), nullptr, &erro));
    // The message names the limit and the actual byte count, stays under 400 characters, and the
    // file is left byte for byte as it was.
    QVERIFY2(erro.contains(QStringLiteral("o limite é")) && erro.contains(QString::number(grande.size())),
             qPrintable(erro));
    QVERIFY(erro.size() < 400);
    QCOMPARE(lerArquivo(cfg), grande);
    // Right at the limit it is still a configuration file.
    grande.truncate(Configuracao::kMaiorConfiguracao);
    gravarArquivo(cfg, grande);
    QVERIFY2(PrepararConfiguracao(d.path(), nullptr, &erro), qPrintable(erro));
    QCOMPARE(Programa().Config.Valor(QStringLiteral("Estado")), QStringLiteral("RJ"));
}

QTEST_GUILESS_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
