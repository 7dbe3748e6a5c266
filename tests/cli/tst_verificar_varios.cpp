// zelpa-cli verificar with several reports and archives: one summary line
// each, an unreadable archive in its own row, the workbook's two sheets, the
// exit code; one report still lists its pendencies as before.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "apoio/cli_teste.h"

#include "apoio/zip_teste.h"

namespace {

QString entrada(const QString &arquivo, const char *nome)
{
    return QString::fromUtf8(EntradaZip(arquivo, nome));
}

} // namespace

class TstVerificarVarios : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void resumoPorPrestacao();
    void planilha();
    void umaPrestacaoComoAntes();
    void argumentos();
    void trabalhadoresTerminamComOPai();

private:
    SaidaCli cli(QStringList args) { return RodarCli(QStringList{QStringLiteral("--pasta"), dir_.path()} + args); }
    QTemporaryDir dir_;
    QString id_, arquivos_;
};

void TstVerificarVarios::initTestCase()
{
    SaidaCli s = cli({QStringLiteral("--estado"), QStringLiteral("RJ"), QStringLiteral("exemplo"), QStringLiteral("2023")});
    QCOMPARE(s.codigo, 0);
    id_ = s.out.trimmed();
    arquivos_ = dir_.filePath(QStringLiteral("arquivos"));
    QVERIFY(QDir().mkpath(arquivos_));
    s = cli({QStringLiteral("backup"), id_, arquivos_});
    QCOMPARE(s.codigo, 0);
    QVERIFY(QFile::copy(s.out.trimmed(), QDir(arquivos_).filePath(QStringLiteral("b-segunda.dpc"))));
    QFile ruim(QDir(arquivos_).filePath(QStringLiteral("a-danificado.dpc")));
    QVERIFY(ruim.open(QIODevice::WriteOnly));
    ruim.write("isto não é um arquivo compactado");
}

void TstVerificarVarios::resumoPorPrestacao()
{
    const SaidaCli s = cli({QStringLiteral("verificar"), id_, arquivos_, QStringLiteral("999")});
    const QStringList linhas = s.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(linhas.size(), 5);   // the report, three archives (in name order), the missing report
    const QStringList primeira = linhas[0].split(u'\t');
    QCOMPARE(primeira.size(), 8);
    QCOMPARE(primeira[0], QStringLiteral("prestação %1").arg(id_));
    QCOMPARE(primeira[1], QStringLiteral("12.345.678/0001-95"));
    QCOMPARE(primeira[3], QStringLiteral("2023"));
    QCOMPARE(primeira[4], QStringLiteral("Não"));
    QCOMPARE(primeira[5], QStringLiteral("0"));   // the sample report has no "Erro"
    QVERIFY2(linhas[1].startsWith(QStringLiteral("a-danificado.dpc\t")), qPrintable(linhas[1]));
    QVERIFY2(linhas[1].contains(QStringLiteral("não verificada: ")), qPrintable(linhas[1]));
    QVERIFY2(linhas[2].startsWith(QStringLiteral("b-segunda.dpc\t12.345.678/0001-95\t")), qPrintable(linhas[2]));
    QVERIFY2(linhas[3].startsWith(QStringLiteral("bk2023")), qPrintable(linhas[3]));
    QCOMPARE(linhas[2].section(u'\t', 1), linhas[3].section(u'\t', 1));
    QCOMPARE(linhas[2].section(u'\t', 1), linhas[0].section(u'\t', 1));   // the archive is the report
    QVERIFY2(linhas[4].contains(QStringLiteral("não encontrada")), qPrintable(linhas[4]));
    QCOMPARE(s.codigo, 1);   // no "Erro", but not everything could be verified
}

void TstVerificarVarios::planilha()
{
    // A report with an "Erro": exit 3, and the workbook lists it.
    SaidaCli s = cli({QStringLiteral("nova"), QStringLiteral("2023")});
    const QString vazia = s.out.trimmed();
    const QString xlsx = dir_.filePath(QStringLiteral("resumo.xlsx"));
    // What a stopped earlier run left in the folder goes; nothing else.
    const QStringList deixados = {".resumo.xlsx.parcial", "resumo.xlsx.parcial", ".outro.xlsx.parcial.parcial"};
    const QStringList alheios = {".resumo.xlsx.parcial.bak", "notas.parcial", "resumo.xlsx.velho"};
    for (const QString &n : deixados + alheios) {
        QFile f(dir_.filePath(n));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
    }
    s = cli({QStringLiteral("verificar"), id_, vazia, QDir(arquivos_).filePath(QStringLiteral("b-segunda.dpc")),
             QStringLiteral("--planilha"), xlsx});
    QCOMPARE(s.codigo, 3);
    QVERIFY(QFile::exists(xlsx));
    QVERIFY(!QFile::exists(xlsx + QStringLiteral(".parcial")));
    for (const QString &n : deixados)
        QVERIFY2(!QFile::exists(dir_.filePath(n)), qPrintable(n));
    // A workbook that cannot be written: one Portuguese message, none of the
    // library's own English lines.
    const SaidaCli semPasta = cli({QStringLiteral("verificar"), id_, QStringLiteral("--planilha"),
                                   QStringLiteral("/proc/zelpa-resumo.xlsx")});
    QVERIFY2(semPasta.err.contains(QStringLiteral("Não foi possível gravar /proc/zelpa-resumo.xlsx")), qPrintable(semPasta.err));
    QVERIFY2(!semPasta.err.contains(QStringLiteral("[ERROR]")) && !semPasta.err.contains(QStringLiteral("Error")),
             qPrintable(semPasta.err));
    for (const QString &n : alheios)
        QVERIFY2(QFile::remove(dir_.filePath(n)), qPrintable(n));
    const QString livro = entrada(xlsx, "xl/workbook.xml");
    QVERIFY2(livro.contains(QStringLiteral("name=\"Resumo\"")) && livro.contains(QStringLiteral("name=\"Pendências\"")),
             qPrintable(livro));
    const QString textos = entrada(xlsx, "xl/sharedStrings.xml");
    for (const char *t : {"Arquivo ou prestação", "Situação", "com erros", "Problema", "b-segunda.dpc", "Erro"})
        QVERIFY2(textos.contains(QString::fromUtf8(t)), t);
    // Resumo: header and three rows; Pendências: header and one row per pendency.
    const QString resumo = entrada(xlsx, "xl/worksheets/sheet1.xml");
    QCOMPARE(resumo.count(QStringLiteral("<row ")), 4);
    const QStringList linhas = s.out.split(u'\n', Qt::SkipEmptyParts);
    int pendencias = 0;
    for (const QString &l : linhas)
        pendencias += l.section(u'\t', 5, 5).toInt() + l.section(u'\t', 6, 6).toInt();
    const QString detalhe = entrada(xlsx, "xl/worksheets/sheet2.xml");
    QCOMPARE(detalhe.count(QStringLiteral("<row ")), pendencias + 1);
}

void TstVerificarVarios::umaPrestacaoComoAntes()
{
    const SaidaCli sozinha = cli({QStringLiteral("verificar"), id_});
    const SaidaCli pasta = cli({QStringLiteral("verificar"), QDir(arquivos_).filePath(QStringLiteral("b-segunda.dpc")),
                                QStringLiteral("--planilha"), dir_.filePath(QStringLiteral("uma.xlsx"))});
    QCOMPARE(sozinha.codigo, 0);
    QCOMPARE(pasta.codigo, 0);
    QVERIFY(!sozinha.out.isEmpty());
    QCOMPARE(pasta.out, sozinha.out);   // the pendency lines, not a summary
}

void TstVerificarVarios::argumentos()
{
    QCOMPARE(cli({QStringLiteral("verificar"), id_, id_, QStringLiteral("--planilha")}).codigo, 2);
    QCOMPARE(cli({QStringLiteral("verificar"), id_, id_, QStringLiteral("--nada")}).codigo, 2);
    const SaidaCli s = cli({QStringLiteral("verificar"), id_, id_, QStringLiteral("--planilha"),
                            dir_.filePath(QStringLiteral("nao/existe.xlsx"))});
    QCOMPARE(s.codigo, 4);
    QVERIFY2(s.err.contains(QStringLiteral("não existe")), qPrintable(s.err));
    const QString uso = cli({}).err;
    QVERIFY(!uso.contains(QStringLiteral("verificar-item")));   // the worker is not listed
    // A usage wider than its column is still apart from its description
    // (which goes to the next line).
    QVERIFY2(uso.contains(QStringLiteral("[--planilha RESUMO.xlsx]\n")), qPrintable(uso));
}

namespace {
// Processes running "verificar-item" for archives under `pasta` (not zombies).
QList<int> trabalhadores(const QString &pasta)
{
    QList<int> pids;
    for (const QString &n : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = n.toInt(&ok);
        if (!ok)
            continue;
        QFile c(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!c.open(QIODevice::ReadOnly))
            continue;
        const QByteArray linha = c.readAll();
        QFile st(QStringLiteral("/proc/%1/stat").arg(pid));
        const QByteArray estado = st.open(QIODevice::ReadOnly) ? st.readAll() : QByteArray();
        const qsizetype fim = estado.lastIndexOf(')');
        if (fim > 0 && estado.mid(fim + 2, 1) == "Z")
            continue;
        if (linha.contains("verificar-item") && linha.contains(QFile::encodeName(pasta)))
            pids << pid;
    }
    return pids;
}
} // namespace

// A verification of several archives killed while its workers run: the
// workers end with it.
void TstVerificarVarios::trabalhadoresTerminamComOPai()
{
    const QString varios = dir_.filePath(QStringLiteral("varios"));
    QVERIFY(QDir().mkpath(varios));
    for (int i = 0; i < 6; ++i)
        QVERIFY(QFile::copy(QDir(arquivos_).filePath(QStringLiteral("b-segunda.dpc")),
                            QDir(varios).filePath(QStringLiteral("c%1.dpc").arg(i))));
    QProcess pai;
    pai.start(QStringLiteral(ZELPA_CLI), {QStringLiteral("--pasta"), dir_.path(), QStringLiteral("verificar"), varios});
    QVERIFY(pai.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!trabalhadores(varios).isEmpty(), 30000);
    pai.kill();
    QVERIFY(pai.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(trabalhadores(varios).isEmpty(), 1000);
}

QTEST_GUILESS_MAIN(TstVerificarVarios)
#include "tst_verificar_varios.moc"
