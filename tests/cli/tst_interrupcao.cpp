// zelpa-cli killed (SIGKILL) at random moments of the operations that write
// many rows: after each kill every report must be whole or absent, with no
// row left of a report that is gone, and the next start must leave the work
// folder empty. Hostile archives restored by the program as a child process:
// refused or bounded, with the child's peak memory and the database growth
// measured.

#include "rais/escritor_rais.h"
#include "rais/exemplo_rais.h"
#include "store/configuracao.h"
#include "store/schema.h"
#include "transfer/arquivo_dpc.h"
#include "transfer/copia.h"
#include "transfer/paradox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "apoio/cli_teste.h"

// Declared here so posix_spawn in rodarMedindo can hand the test's own environment to the child.
extern char **environ;

namespace {

const QString kCnpj = QStringLiteral("12.345.678/0001-95");   // the small sample's
// Hidden and system entries are included so dotfiles are copied by copiarPasta and count against
// the "Temp is empty" checks. The dot entries are left out, so an empty folder lists nothing.
const auto kTudo = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Rows per (table, report): "tabela:id" -> count; and the sum of the
// statement rows' keys.
using Perfil = QMap<QString, qint64>;

// Every command runs against an explicit program folder, so each copy made by copiarPasta stays
// separate from the model and from other copies.
QStringList base(const QString &pasta) { return {QStringLiteral("--pasta"), pasta}; }

// Runs a "consulta" command and returns its output without the first line, trimmed. A failing
// query only logs a warning and still returns whatever came out, so callers see an empty or odd
// string rather than an abort.
QString consulta(const QString &pasta, const QString &sql)
{
    const SaidaCli s = RodarCli(base(pasta) << QStringLiteral("consulta") << sql);
    if (s.codigo != 0)
        qWarning("consulta: %s", qPrintable(s.err));
    return s.out.section(u'\n', 1).trimmed();
}

QByteArray LerTudoArquivo(const QString &caminho)
{
    QFile f(caminho);
    // An unreadable or missing file yields an empty array rather than an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList tabelasDaPrestacao()
{
    QStringList t;
    // Only tables that have an IdPrestacao column are kept, in the order Esquema::OrdemExclusao
    // gives. These are the tables whose rows belong to a report.
    for (const QString &nome : Esquema::OrdemExclusao())
        if (Esquema::Obter(nome).indice(u"IdPrestacao") >= 0)
            t << nome;
    return t;
}

// Builds a single query so that the whole profile comes back as one line. For each table it yields
// strings such as "T:7=120", meaning 120 rows of report 7. The strings are joined with ';' and
// split back here on ';' and then on the first '='. A database with no report rows gives an empty
// map.
Perfil perfil(const QString &pasta)
{
    QStringList partes;
    for (const QString &t : tabelasDaPrestacao())
        partes << QStringLiteral("SELECT '%1:' || IdPrestacao || '=' || COUNT(*) AS x FROM %1 GROUP BY IdPrestacao").arg(t);
    // Clearing statements deletes and recreates their rows: same count, new keys.
    partes << QStringLiteral("SELECT 'ContasDemonstrativos#chaves:' || IdPrestacao || '=' || SUM(rowid) AS x "
                             "FROM ContasDemonstrativos GROUP BY IdPrestacao");
    // UNION ALL keeps every per-table row, and group_concat folds them into the single value that
    // consulta returns.
    const QString sql = QStringLiteral("SELECT group_concat(x, ';') FROM (%1)").arg(partes.join(QStringLiteral(" UNION ALL ")));
    Perfil p;
    for (const QString &item : consulta(pasta, sql).split(u';', Qt::SkipEmptyParts))
        p.insert(item.section(u'=', 0, 0), item.section(u'=', 1).toLongLong());
    return p;
}

QSet<QString> prestacoes(const QString &pasta)
{
    // Ids are kept as strings because they are compared with the id part of Perfil keys, which are
    // also text.
    const QString s = consulta(pasta, QStringLiteral("SELECT group_concat(IdPrestacao, ';') FROM Prestacoes"));
    const QStringList l = s.split(u';', Qt::SkipEmptyParts);
    return {l.begin(), l.end()};
}

// Ids of reports not in `antigos` become "novo", so a report created by the
// operation compares whatever key it was given.
Perfil normalizado(const Perfil &p, const QSet<QString> &antigos)
{
    // Keys that collapse to the same "novo" key are summed. For example, "T:7=3" and "T:9=2", with
    // neither 7 nor 9 old, become "T:novo=5".
    Perfil n;
    for (auto it = p.begin(); it != p.end(); ++it) {
        // section(':', 1) takes everything after the first colon, so the "#chaves" suffix stays on
        // the table side of the key.
        QString id = it.key().section(u':', 1);
        if (!antigos.contains(id))
            id = QStringLiteral("novo");
        n[it.key().section(u':', 0, 0) + u':' + id] += it.value();
    }
    return n;
}

// Gives a readable summary for failure messages. Each key that is present in either profile and
// has different values appears as "key a/b", with a missing key counting as 0. The list is sorted
// and cut to the first 8 entries.
QString diferenca(const Perfil &a, const Perfil &b)
{
    QStringList d;
    QSet<QString> chaves;
    for (auto it = a.begin(); it != a.end(); ++it) chaves.insert(it.key());
    for (auto it = b.begin(); it != b.end(); ++it) chaves.insert(it.key());
    for (const QString &k : chaves)
        if (a.value(k) != b.value(k))
            d << QStringLiteral("%1 %2/%3").arg(k).arg(a.value(k)).arg(b.value(k));
    d.sort();
    return d.mid(0, 8).join(QStringLiteral(", "));
}

// A copy of a program folder, its settings pointing at the copy's data.
void copiarPasta(const QString &de, const QString &para)
{
    // Recurses into subfolders. QFile::copy does not overwrite, so a destination that already
    // holds a file keeps it; callers either use a fresh name or remove the folder first.
    QDir().mkpath(para);
    for (const QFileInfo &f : QDir(de).entryInfoList(kTudo)) {
        if (f.isDir())
            copiarPasta(f.filePath(), para + u'/' + f.fileName());
        else
            QFile::copy(f.filePath(), para + u'/' + f.fileName());
    }
    // Without this rewrite the copy's settings would still point at the source folder's database,
    // and a killed run would damage the model. Only exact "DatabasePath=<source>" text is
    // replaced, and a folder with no Zelpa.cfg is left as copied.
    QFile cfg(para + QStringLiteral("/Zelpa.cfg"));
    if (cfg.open(QIODevice::ReadWrite)) {
        QByteArray b = cfg.readAll();
        b.replace("DatabasePath=" + de.toLocal8Bit(), "DatabasePath=" + para.toLocal8Bit());
        cfg.resize(0);
        cfg.write(b);
    }
}

// Result of one measured run. codigo stays -1 when the spawn fails or the child does not exit
// normally, for example when it dies from a signal.
struct Medida {
    int codigo = -1;
    // Taken from ru_maxrss, which Linux reports in kilobytes.
    qint64 picoKb = 0;      // the child's peak resident memory
    qint64 ms = 0;
    QString erro;           // what it wrote on stderr
};

// Runs zelpa-cli as a direct child, to read its own peak memory from wait4.
Medida rodarMedindo(const QStringList &args)
{
    // argv points into these byte arrays. They must outlive posix_spawn, which is why they are
    // built first and never change size afterwards.
    QList<QByteArray> bytes{QByteArray(ZELPA_CLI)};
    for (const QString &a : args)
        bytes << a.toUtf8();
    QList<char *> argv;
    for (QByteArray &b : bytes)
        argv << b.data();
    argv << nullptr;
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // Stdout is discarded. Stderr goes to a file in a temporary folder that lives until the
    // function returns.
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    QTemporaryDir saida;
    const QByteArray arquivoErro = saida.filePath(QStringLiteral("erro.txt")).toLocal8Bit();
    posix_spawn_file_actions_addopen(&acoes, 2, arquivoErro.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QElapsedTimer relogio;
    relogio.start();
    pid_t pid = 0;
    Medida m;
    if (posix_spawn(&pid, ZELPA_CLI, &acoes, nullptr, argv.data(), environ) != 0)
        return m;
    posix_spawn_file_actions_destroy(&acoes);
    int estado = 0;
    rusage uso{};
    // wait4 is used instead of QProcess because it returns the resource usage of this one child,
    // its own memory peak, not that of the whole test.
    wait4(pid, &estado, 0, &uso);
    m.ms = relogio.elapsed();
    m.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    m.picoKb = uso.ru_maxrss;
    QFile erro(QString::fromLocal8Bit(arquivoErro));
    if (erro.open(QIODevice::ReadOnly))
        m.erro = QString::fromUtf8(erro.read(64 * 1024));
    return m;
}

// Writes a little-endian 16-bit value: 0x1234 becomes bytes 0x34, 0x12. The array must already
// hold pos+1.
void Poe16(QByteArray &b, int pos, quint16 v)
{
    b[pos] = char(v & 0xff);
    b[pos + 1] = char(v >> 8);
}

// Little-endian 32-bit counterpart. For example, 5003 (0x138B) becomes 8B 13 00 00.
void Poe32(QByteArray &b, int pos, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[pos + i] = char((v >> (8 * i)) & 0xff);
}

} // namespace

class TstInterrupcao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void morteAQualquerMomento_data();
    void morteAQualquerMomento();
    void entregaInterrompida();
    void entregasMortasNaMesmaPasta();
    void arquivosHostis_data();
    void arquivosHostis();

private:
    // Holds every folder and file the tests create, and is removed when the test object goes away.
    QTemporaryDir dir_;
    QString modelo_;        // program folder every run starts from
    QString arquivo_;       // backup of the large report
    QString rais_;          // RAIS file of the small report
    // Report ids printed by the "exemplo" command, substituted into command lines as text.
    QString grande_, pequena_;
};

// Builds the shared model once: a small sample report, a large one, a single backup archive of the
// large report, and a RAIS file for the small report. Every test works on copies of this model, so
// it must not change it.
void TstInterrupcao::initTestCase()
{
    modelo_ = dir_.filePath(QStringLiteral("modelo"));
    SaidaCli s = RodarCli(base(modelo_) << QStringLiteral("--estado") << QStringLiteral("rj")
                                        << QStringLiteral("exemplo") << QStringLiteral("2021"));
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    pequena_ = s.out.trimmed();
    // No "--estado" is passed here; the state chosen for the first sample is expected to stay in
    // the folder's settings.
    s = RodarCli(base(modelo_) << QStringLiteral("exemplo") << QStringLiteral("2022") << QStringLiteral("--grande"));
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    grande_ = s.out.trimmed();
    const QString copias = dir_.filePath(QStringLiteral("copias"));
    QVERIFY(QDir().mkpath(copias));
    s = RodarCli(base(modelo_) << QStringLiteral("backup") << grande_ << copias);
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    const QStringList arquivos = QDir(copias).entryList(QDir::Files);
    // Exactly one file is expected, so that arquivo_ names the backup without guessing between
    // files.
    QCOMPARE(arquivos.size(), 1);
    arquivo_ = copias + u'/' + arquivos.first();

    // A RAIS file of the small report's organisation, 20,000 bonds.
    ContextoRais contexto;
    contexto.cnpj = kCnpj;
    contexto.anoBase = 2021;
    // 20,000 bonds give the "rais" import enough rows that a random kill is likely to land
    // mid-write.
    const DeclaracaoRaisEscrita d = DeclaracaoRaisExemplo(contexto, 20000);
    rais_ = dir_.filePath(QStringLiteral("RAIS2021.txt"));
    QFile f(rais_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(EscreverDeclaracaoRais(d));
}

void TstInterrupcao::morteAQualquerMomento_data()
{
    // "@..." placeholders stand for paths and ids that are only known after initTestCase, and the
    // test replaces them.
    QTest::addColumn<QStringList>("args");
    QTest::newRow("restaurar") << QStringList{QStringLiteral("restaurar"), QStringLiteral("@arquivo")};
    QTest::newRow("recuperar") << QStringList{QStringLiteral("recuperar"), QStringLiteral("@arquivo")};
    QTest::newRow("rais") << QStringList{QStringLiteral("rais"), QStringLiteral("@pequena"), QStringLiteral("@rais")};
    QTest::newRow("excluir") << QStringList{QStringLiteral("excluir"), QStringLiteral("@grande"), QStringLiteral("--sim")};
    QTest::newRow("apagar-contas") << QStringList{QStringLiteral("apagar-contas"), QStringLiteral("@grande"),
                                                  QStringLiteral("--sim")};
}

void TstInterrupcao::morteAQualquerMomento()
{
    QFETCH(QStringList, args);
    for (QString &a : args)
        a = a == u"@arquivo" ? arquivo_ : a == u"@rais" ? rais_ : a == u"@grande" ? grande_ : a == u"@pequena" ? pequena_ : a;
    // These are taken from the model folder, which no command ever runs against, so they describe
    // the state before the operation.
    const Perfil antes = perfil(modelo_);
    const QSet<QString> antigos = prestacoes(modelo_);
    QVERIFY(!antes.isEmpty());

    // One whole run: the state after it and how long it takes.
    const QString inteira = dir_.filePath(QStringLiteral("inteira-") + QTest::currentDataTag());
    copiarPasta(modelo_, inteira);
    QElapsedTimer relogio;
    relogio.start();
    // The whole run gives both the expected state after the operation and its length, which bounds
    // the kill times below.
    const SaidaCli s = RodarCli(base(inteira) + args);
    const qint64 duracao = relogio.elapsed();
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    const Perfil depois = normalizado(perfil(inteira), antigos);
    // An operation that changed nothing could not tell "before" from "after", so the check would
    // prove nothing.
    QVERIFY(depois != antes);

    // A fixed seed mixed with the row's tag makes the kill times repeatable per row yet different
    // between rows.
    QRandomGenerator g(20261213u + quint32(qHash(QString::fromLatin1(QTest::currentDataTag()))));
    constexpr int kMortes = 4;
    int interrompidas = 0;
    for (int i = 0; i < kMortes; ++i) {
        const QString pasta = dir_.filePath(QStringLiteral("morte-%1-%2").arg(QTest::currentDataTag()).arg(i));
        copiarPasta(modelo_, pasta);
        // Kill times fall between 5% and 95% of a whole run. For example, with 2000 ms: 100 +
        // bounded(1800) gives 100 to 1899 ms.
        const int espera = int(duracao / 20 + g.bounded(qMax<qint64>(1, duracao * 9 / 10)));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(ZELPA_CLI), base(pasta) + args);
        QVERIFY(p.waitForStarted());
        // waitForFinished returns true when the child ended before the timeout, so only runs that
        // were still going count as interrupted.
        if (!p.waitForFinished(espera)) {
            p.kill();
            p.waitForFinished();
            ++interrompidas;
        }
        // The next start; then every report whole (as before or as after) or absent.
        QCOMPARE(RodarCli(base(pasta) << QStringLiteral("listar")).codigo, 0);
        QVERIFY2(QDir(pasta + QStringLiteral("/Dados/Temp")).entryList(kTudo).isEmpty(),
                 qPrintable(QDir(pasta + QStringLiteral("/Dados/Temp")).entryList(kTudo).join(u' ')));
        const Perfil agora = normalizado(perfil(pasta), antigos);
        // The whole profile must match one side exactly. A mix, such as one table already imported
        // and another not, fails here.
        QVERIFY2(agora == antes || agora == depois,
                 qPrintable(QStringLiteral("após %1 ms: antes [%2] depois [%3]")
                                .arg(espera).arg(diferenca(agora, antes), diferenca(agora, depois))));
        const QSet<QString> ids = prestacoes(pasta);
        // Ids that survive normalization are old reports. Each must still exist in Prestacoes, so
        // rows left behind by a deleted report fail here.
        for (auto it = agora.begin(); it != agora.end(); ++it) {
            const QString id = it.key().section(u':', 1);
            QVERIFY2(id == u"novo" || ids.contains(id), qPrintable(it.key()));
        }
        // Each copy is removed after its check so that the next copy with the same name starts
        // clean.
        QDir(pasta).removeRecursively();
    }
    qInfo("%s: %lld ms inteira, %d de %d interrompidas", QTest::currentDataTag(), duracao, interrompidas, kMortes);
    QDir(inteira).removeRecursively();
}

// A delivery killed at any moment leaves no archive under its final name,
// or an archive whose code the report knows (its letter prints) and whose
// amending answer it took; a delivery that left no archive changed nothing.
void TstInterrupcao::entregaInterrompida()
{
    const QString inteira = dir_.filePath(QStringLiteral("entrega-inteira"));
    copiarPasta(modelo_, inteira);
    const QString saidaInteira = inteira + QStringLiteral("/saida");
    QVERIFY(QDir().mkpath(saidaInteira));
    QElapsedTimer relogio;
    relogio.start();
    // A whole amending delivery on a throwaway copy gives only its length. Its result is not
    // compared.
    const SaidaCli s = RodarCli(base(inteira) << QStringLiteral("entregar") << pequena_ << saidaInteira
                                              << QStringLiteral("--retificadora"));
    const qint64 duracao = relogio.elapsed();
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    QDir(inteira).removeRecursively();

    // IFNULL turns a missing flag into 0, so "never amended" compares the same whether it is
    // stored as NULL or as 0.
    const QString retificadora = QStringLiteral("SELECT IFNULL(RETIFICADORA, 0) FROM Prestacoes WHERE IdPrestacao = ")
                                 + pequena_;
    const QString antes = consulta(modelo_, retificadora);
    QCOMPARE(antes, QStringLiteral("0"));
    QRandomGenerator g(20261213u);
    constexpr int kMortes = 8;
    int comArquivo = 0;
    for (int i = 0; i < kMortes; ++i) {
        const QString pasta = dir_.filePath(QStringLiteral("entrega-%1").arg(i));
        copiarPasta(modelo_, pasta);
        const QString saida = pasta + QStringLiteral("/saida");
        QVERIFY(QDir().mkpath(saida));
        // The kill window is a quarter to one and a quarter of a whole run. For example, with 2000
        // ms it is 500 to 2499 ms, so some runs finish before the kill and must leave an archive.
        const int espera = int(duracao / 4 + g.bounded(qMax<qint64>(1, duracao)));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(ZELPA_CLI), base(pasta) << QStringLiteral("entregar") << pequena_ << saida
                                                      << QStringLiteral("--retificadora"));
        QVERIFY(p.waitForStarted());
        if (!p.waitForFinished(espera)) {
            p.kill();
            p.waitForFinished();
        }
        QCOMPARE(RodarCli(base(pasta) << QStringLiteral("listar")).codigo, 0);
        QVERIFY(QDir(pasta + QStringLiteral("/Dados/Temp")).entryList(kTudo).isEmpty());
        const QStringList arquivos = QDir(saida).entryList({QStringLiteral("pc*.dpc")}, QDir::Files);
        // A killed delivery may leave nothing under its final name, but never more than one
        // archive.
        QVERIFY(arquivos.size() <= 1);
        // The start settled the delivery: the report holds the archive's answer.
        QCOMPARE(consulta(pasta, retificadora), arquivos.isEmpty() ? antes : QStringLiteral("1"));
        for (const QString &a : arquivos) {
            // Its letter prints: the code is the report's.
            const QString codigo = a.chopped(4).right(6);
            const SaidaCli carta = RodarCli(base(pasta) << QStringLiteral("carta") << pequena_ << codigo
                                                        << pasta + QStringLiteral("/carta.pdf"));
            QVERIFY2(carta.codigo == 0, qPrintable(QStringLiteral("após %1 ms: %2").arg(espera).arg(carta.err)));
            ++comArquivo;
        }
        // Checked again so that printing the letter is shown not to change the report's amending
        // answer.
        QCOMPARE(consulta(pasta, retificadora), arquivos.isEmpty() ? antes : QStringLiteral("1"));
        QDir(pasta).removeRecursively();
    }
    qInfo("entregar: %lld ms inteira, %d de %d com arquivo", duracao, comArquivo, kMortes);
}

// Deliveries killed one after another into one folder, then one normal
// delivery there: no temporary file is left in the folder, and every archive
// in it is one the report knows (its code recorded). ZELPA_MORTES_ENTREGA
// sets how many kills (10 unless given).
void TstInterrupcao::entregasMortasNaMesmaPasta()
{
    // All runs share one output folder, so leftovers from each killed delivery are in place when
    // the next one starts.
    const QString pasta = dir_.filePath(QStringLiteral("entregas-mortas"));
    copiarPasta(modelo_, pasta);
    const QString saida = pasta + QStringLiteral("/saida");
    QVERIFY(QDir().mkpath(saida));
    const QStringList entregar = base(pasta) << QStringLiteral("entregar") << pequena_ << saida;
    QElapsedTimer relogio;
    relogio.start();
    // A first whole delivery both times a run and leaves one archive in the folder, which must
    // also pass the final checks.
    SaidaCli s = RodarCli(entregar);
    const qint64 duracao = relogio.elapsed();
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    bool ok = false;
    int mortes = qEnvironmentVariableIntValue("ZELPA_MORTES_ENTREGA", &ok);
    if (!ok || mortes <= 0)
        mortes = 10;
    QRandomGenerator g(20261214u);
    int mortas = 0, parciais = 0;
    for (int i = 0; i < mortes; ++i) {
        // Kill times fall anywhere from 0 to one whole run. Runs that finish in time simply add
        // another archive.
        const int espera = int(g.bounded(qMax<qint64>(1, duracao)));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(ZELPA_CLI), entregar);
        QVERIFY(p.waitForStarted());
        if (!p.waitForFinished(espera)) {
            p.kill();
            p.waitForFinished();
            ++mortas;
        }
        // Partial files seen between runs are only counted for the log. The final run must leave
        // none.
        parciais += int(QDir(saida).entryList({QStringLiteral("*.parcial")}, QDir::Files | QDir::Hidden).size());
    }
    s = RodarCli(entregar);
    // Used only to build the failure message: it gathers the names and contents of lock files
    // under Dados, so a stuck lock left by a killed run can be seen.
    const auto travas = [&] {
        QString t;
        for (const QFileInfo &f : QDir(pasta + QStringLiteral("/Dados")).entryInfoList({QStringLiteral("*.lck*")}, QDir::Files))
            t += f.fileName() + QStringLiteral(" [") + QString::fromUtf8(LerTudoArquivo(f.absoluteFilePath())).simplified()
                 + QStringLiteral("] ");
        return t;
    };
    QVERIFY2(s.codigo == 0, qPrintable(s.err + travas()));
    // Filtering on "parcial" anywhere in a name, hidden names included, catches partial files with
    // any prefix or suffix.
    QCOMPARE(QDir(saida).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("parcial")), QStringList());
    const QStringList arquivos = QDir(saida).entryList(QDir::Files | QDir::Hidden);
    const QSet<QString> conhecidos = [&] {
        QSet<QString> c;
        // Delivery codes recorded for the small report, space-separated. Every file name in the
        // folder must end in one of them.
        for (const QString &codigo : consulta(pasta, QStringLiteral("SELECT group_concat(Codigo, ' ') FROM Entregas "
                                                                    "WHERE IdPrestacao = ") + pequena_)
                                         .split(u' ', Qt::SkipEmptyParts))
            c.insert(codigo);
        return c;
    }();
    // Archives and their letters (PDF), each of a code the report knows.
    for (const QString &a : arquivos) {
        // Only archives and their letters may remain: anything else, such as a leftover temporary
        // file, fails here.
        QVERIFY2(a.startsWith(QStringLiteral("pc")) && (a.endsWith(QStringLiteral(".dpc")) || a.endsWith(QStringLiteral(".pdf"))),
                 qPrintable(a));
        QVERIFY2(conhecidos.contains(a.chopped(4).right(6)), qPrintable(a));
    }
    qInfo("entregar na mesma pasta: %lld ms inteira, %d de %d mortas, %d arquivos parciais vistos entre elas, "
          "%lld arquivos no fim",
          duracao, mortas, mortes, parciais, qint64(arquivos.size()));
    QDir(pasta).removeRecursively();
}

void TstInterrupcao::arquivosHostis_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::newRow("65535 blocos de registros de 1 byte") << "blocos";
    QTest::newRow("nenhuma coluna conhecida") << "desconhecida";
    QTest::newRow("registros demais somando as tabelas") << "somando";
    QTest::newRow("memorando acima de 16 MB") << "memorando";
}

void TstInterrupcao::arquivosHostis()
{
    // The hostile archive is built from the real backup, so every table except the altered ones
    // stays valid and only the altered part should be refused.
    QFETCH(QString, tipo);
    QTemporaryDir x;
    QString erro;
    QVERIFY2(ExtrairArquivoDpc(arquivo_, SenhaArquivos(), x.path(), NomesArquivoPrestacao(), nullptr, &erro), qPrintable(erro));
    // Removes every file of the table (data and companions) before writing the new one, so no
    // stale index or memo stays with the new data.
    const auto trocar = [&](const QString &tabela, const QList<CampoParadox> &campos, const QList<QVariantList> &linhas) {
        for (const QString &f : QDir(x.path()).entryList({tabela + QStringLiteral(".*")}, QDir::Files))
            QFile::remove(x.filePath(f));
        return EscreverTabelaParadox(x.path(), tabela, campos, linhas, false, &erro);
    };
    if (tipo == u"blocos") {
        // 100 one-byte records make a small, valid table. Its header is then patched so that its
        // counts claim far more blocks and records than the file holds.
        QVERIFY2(trocar(QStringLiteral("OutrasDoacoes"), {{"Valor", 'A', 1}}, QList<QVariantList>(100, {"a"})), qPrintable(erro));
        QFile f(x.filePath(QStringLiteral("OutrasDoacoes.DB")));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray b = f.readAll();
        Poe32(b, 6, 65535u * 2048u);     // records
        Poe16(b, 0x0C, 65535);           // blocks in use
        Poe16(b, 0x10, 65535);           // last block
        f.seek(0);
        f.write(b);
    } else if (tipo == u"desconhecida") {
        // 300,000 rows whose only column the program does not know. The restore is expected to
        // succeed, import nothing from them and stay within the limits below.
        QVERIFY2(trocar(QStringLiteral("OutrasDoacoes"), {{"X", 'A', 1}}, QList<QVariantList>(300000, {"a"})), qPrintable(erro));
    } else if (tipo == u"memorando") {
        // The report's mission text made long enough to get its own block in
        // the .MB, then that block rebuilt at the end of the file holding
        // 16 MB + 1 byte, and the record's length set to match.
        TabelaParadox t;
        QVERIFY2(LerTabelaParadox(x.filePath(QStringLiteral("DadosCadastrais.DB")), &t, &erro), qPrintable(erro));
        int coluna = -1;
        for (int c = 0; c < t.campos.size(); ++c)
            if (t.campos[c].nome.compare(QLatin1String("MISSAO"), Qt::CaseInsensitive) == 0)
                coluna = c;
        QVERIFY(coluna >= 0 && !t.linhas.isEmpty());
        constexpr quint32 kMarca = 5003;
        // The text length doubles as a marker. Its 4-byte value is searched for in the .DB below
        // to find the record's memo field.
        t.linhas[0][coluna] = QString(kMarca, u'm');
        for (const QString &f : QDir(x.path()).entryList({QStringLiteral("DadosCadastrais.*")}, QDir::Files))
            QFile::remove(x.filePath(f));
        QVERIFY2(EscreverTabelaParadox(x.path(), QStringLiteral("DadosCadastrais"), t.campos, t.linhas,
                                       t.camposChave > 0, &erro),
                 qPrintable(erro));
        QFile mb(x.filePath(QStringLiteral("DadosCadastrais.MB")));
        QVERIFY(mb.open(QIODevice::ReadWrite));
        const quint32 tamanho = quint32(kMaiorMemorandoParadox + 1);
        // Rounds the memo file up to a whole block. For example, a size of 5000 becomes 8192,
        // where the rebuilt block is placed.
        const qint64 bloco = (mb.size() + 4095) / 4096 * 4096;
        QByteArray cabecalho(9, '\0');
        cabecalho[0] = 2;
        // Block count of the new entry, with the 9 header bytes counted. For example, 9 + 4096
        // bytes would need 2 blocks.
        Poe16(cabecalho, 1, quint16((9 + tamanho + 4095) / 4096));
        Poe32(cabecalho, 3, tamanho);
        QVERIFY(mb.resize(bloco) && mb.seek(bloco));
        mb.write(cabecalho);
        mb.write(QByteArray(qsizetype(tamanho), 'm'));
        mb.close();
        QFile db(x.filePath(QStringLiteral("DadosCadastrais.DB")));
        QVERIFY(db.open(QIODevice::ReadWrite));
        QByteArray b = db.readAll();
        QByteArray marca(4, '\0');
        Poe32(marca, 0, kMarca);
        const qsizetype pos = b.indexOf(marca);
        // The marker must follow a pointer whose low byte is 0xFF. Otherwise the search hit some
        // other bytes and patching them would test nothing.
        QVERIFY(pos >= 4 && quint8(b[pos - 4]) == 0xFF);   // a type-2 block's pointer
        // Points the record at the block written at the end of the .MB and sets its length to
        // match, so the over-limit memo is reachable in a consistent way.
        Poe32(b, int(pos - 4), quint32(bloco) | 0xFFu);
        Poe32(b, int(pos), tamanho);
        db.seek(0);
        db.write(b);
    } else {
        // Each table alone stays within kMaximoRegistrosParadox, but the two together pass it by
        // 2. For example, with a limit of 10: 6 + 6 = 12.
        const int metade = int(kMaximoRegistrosParadox / 2) + 1;
        for (const char *t : {"OutrasDoacoes", "OutrasExportacoes"})
            QVERIFY2(trocar(QLatin1String(t), {{"Valor", 'A', 1}}, QList<QVariantList>(metade, {"a"})), qPrintable(erro));
    }
    const QString hostil = dir_.filePath(QStringLiteral("hostil.dpc"));
    // The archive path is reused across rows, so the previous row's archive is removed first.
    QFile::remove(hostil);
    QVERIFY2(CompactarPastaDpc(x.path(), hostil, SenhaArquivos(), &erro), qPrintable(erro));

    const QString pasta = dir_.filePath(QStringLiteral("hostil"));
    // copiarPasta does not overwrite, so the previous row's folder must go before copying.
    QDir(pasta).removeRecursively();
    copiarPasta(modelo_, pasta);
    const qint64 tamanho = QFileInfo(pasta + QStringLiteral("/Dados/Zelpa.db")).size();
    // The restore runs as a direct child so that its own memory peak can be read, separately from
    // the test's.
    const Medida m = rodarMedindo(base(pasta) << QStringLiteral("restaurar") << hostil);
    const qint64 cresceu = QFileInfo(pasta + QStringLiteral("/Dados/Zelpa.db")).size() - tamanho;
    qInfo("%s: saída %d, %lld ms, pico %lld MB, banco +%lld MB, arquivo %lld KB %s", qPrintable(tipo), m.codigo, m.ms,
          m.picoKb / 1024, cresceu >> 20, QFileInfo(hostil).size() / 1024, qPrintable(m.erro.trimmed().left(300)));
    // Both acceptance (0) and refusal (1) count as bounded outcomes. A crash or a signal gives -1
    // and fails.
    QVERIFY(m.codigo == 0 || m.codigo == 1);
    // The peak must stay under 1 GiB (1024 × 1024 KB), and the database may grow by at most 64
    // MiB.
    QVERIFY2(m.picoKb < 1024 * 1024, qPrintable(QString::number(m.picoKb)));
    QVERIFY(cresceu <= 64ll << 20);
    QVERIFY(QDir(pasta + QStringLiteral("/Dados/Temp")).entryList(kTudo).isEmpty());
    if (tipo == u"desconhecida") {
        QCOMPARE(m.codigo, 0);
        // The restored report is the only one whose id is not one of the two samples, so a count
        // of 0 means it received no rows for that table.
        QCOMPARE(consulta(pasta, QStringLiteral("SELECT COUNT(*) FROM OutrasDoacoes WHERE IdPrestacao NOT IN (%1, %2)")
                                     .arg(grande_, pequena_)),
                 QStringLiteral("0"));
    } else {
        QCOMPARE(m.codigo, 1);
        // A refused archive must leave the set of reports unchanged, with no half-made report, and
        // must say why on stderr.
        QCOMPARE(prestacoes(pasta), prestacoes(modelo_));
        QVERIFY2(!m.erro.trimmed().isEmpty(), "recusa sem mensagem");
    }
    if (tipo == u"memorando")
        QVERIFY2(m.erro.contains(QLatin1String("DadosCadastrais")) && m.erro.contains(QLatin1String("MISSAO")),
                 qPrintable(m.erro));
    QDir(pasta).removeRecursively();
}

// Runs the tests under a console-only application object, with no GUI.
QTEST_GUILESS_MAIN(TstInterrupcao)
#include "tst_interrupcao.moc"
