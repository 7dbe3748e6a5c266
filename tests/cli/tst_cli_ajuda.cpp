// zelpa-cli's help screen and its manual page: the help on standard output
// in aligned columns, and a manual page (written at build time from the same
// table) that lists the same commands, every option and every exit code.

#include "apoio/cli_teste.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The lines of a section of the help screen ("comandos:") up to the blank line.
QStringList secaoAjuda(const QString &ajuda, const QString &titulo)
{
    const QStringList linhas = ajuda.split(QLatin1Char('\n'));
    const qsizetype i = linhas.indexOf(titulo);
    QStringList r;
    for (qsizetype k = i + 1; i >= 0 && k < linhas.size() && !linhas[k].isEmpty(); ++k)
        r << linhas[k];
    return r;
}

// Usage lines of the commands as the help lays them out: a line that starts
// two blanks in; its text up to the description column.
QStringList usosAjuda(const QStringList &secao, int *coluna)
{
    // The description column: where the continuation lines start.
    *coluna = -1;
    for (const QString &l : secao)
        if (l.startsWith(QLatin1String("    ")))
            *coluna = int(l.size() - l.trimmed().size());
    QStringList usos;
    for (const QString &l : secao)
        if (!l.startsWith(QLatin1String("   ")))
            usos << l.left(*coluna).trimmed();
    return usos;
}

struct EntradaManual {
    QString uso, texto;
};

// The entries (.TP, bold usage line, text) of a section of the manual page,
// with roff's escapes undone.
QList<EntradaManual> secaoManual(const QString &pagina, const QString &titulo)
{
    const auto limpar = [](QString t) {
        t.remove(QLatin1String("\\fB")).remove(QLatin1String("\\fR")).remove(QLatin1String("\\fI"));
        t.replace(QLatin1String("\\-"), QLatin1String("-")).replace(QLatin1String("\\(dq"), QLatin1String("\""));
        t.remove(QLatin1String("\\&"));
        return t.replace(QLatin1String("\\e"), QLatin1String("\\"));
    };
    QList<EntradaManual> r;
    bool dentro = false;
    const QStringList linhas = pagina.split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas[i].startsWith(QLatin1String(".SH"))) {
            dentro = linhas[i] == QLatin1String(".SH ") + titulo;
            continue;
        }
        if (!dentro)
            continue;
        if (linhas[i] == QLatin1String(".TP") && i + 1 < linhas.size()) {
            r.append({limpar(linhas[i + 1]), {}});
            ++i;
        } else if (!r.isEmpty()) {
            r.last().texto += limpar(linhas[i]) + QLatin1Char(' ');
        }
    }
    return r;
}

QString paginaConstruida()
{
    QFile f(QStringLiteral(ZELPA_PAGINA_MANUAL));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TstCliAjuda : public QObject
{
    Q_OBJECT
private slots:
    void ajudaNaSaidaPadrao_data();
    void ajudaNaSaidaPadrao();
    void colunasAlinhadas();
    void manualListaOsMesmosComandos();
    void manualTemCadaOpcaoESaida();
    void manualEhOGeradoPeloPrograma();
    void erroDeUsoVaiParaSaidaDeErros();
};

void TstCliAjuda::ajudaNaSaidaPadrao_data()
{
    QTest::addColumn<QString>("opcao");
    QTest::newRow("-h") << "-h";
    QTest::newRow("--help") << "--help";
    QTest::newRow("--ajuda") << "--ajuda";
}

void TstCliAjuda::ajudaNaSaidaPadrao()
{
    QFETCH(QString, opcao);
    const SaidaCli s = RodarCli({opcao});
    QCOMPARE(s.codigo, 0);
    QVERIFY2(s.err.isEmpty(), qPrintable(s.err));
    QVERIFY(s.out.startsWith(QLatin1String("uso: zelpa-cli")));
    QCOMPARE(s.out, RodarCli({QStringLiteral("--help")}).out);
}

void TstCliAjuda::colunasAlinhadas()
{
    const QString ajuda = RodarCli({QStringLiteral("--help")}).out;
    for (const QString &l : ajuda.split(QLatin1Char('\n')))
        QVERIFY2(l.size() <= 79, qPrintable(QStringLiteral("linha longa: ") + l));
    for (const QString &titulo : {QStringLiteral("opções:"), QStringLiteral("comandos:"), QStringLiteral("códigos de saída:")}) {
        const QStringList secao = secaoAjuda(ajuda, titulo);
        QVERIFY2(!secao.isEmpty(), qPrintable(titulo));
        int coluna = -1;
        usosAjuda(secao, &coluna);
        QVERIFY2(coluna > 4, qPrintable(titulo));
        for (int i = 0; i < secao.size(); ++i) {
            const QString &l = secao[i];
            if (l.startsWith(QLatin1String("   ")))
                continue;     // a continuation
            if (!l.mid(2).contains(QLatin1String("  "))) {
                // A usage too wide for its column: the text starts on the next line, at the column.
                QVERIFY2(i + 1 < secao.size() && secao[i + 1].startsWith(QString(coluna, QLatin1Char(' ')))
                             && !secao[i + 1].at(coluna).isSpace(),
                         qPrintable(l));
                continue;
            }
            // The description starts at the column, after at least two blanks.
            QVERIFY2(l.mid(coluna - 2, 2) == QLatin1String("  ") && !l.at(coluna).isSpace(), qPrintable(l));
        }
    }
}

void TstCliAjuda::manualListaOsMesmosComandos()
{
    const QString ajuda = RodarCli({QStringLiteral("--help")}).out;
    int coluna = -1;
    QStringList daAjuda;
    for (const QString &uso : usosAjuda(secaoAjuda(ajuda, QStringLiteral("comandos:")), &coluna))
        daAjuda << uso.section(QLatin1Char(' '), 0, 0);
    QStringList doManual;
    for (const EntradaManual &e : secaoManual(paginaConstruida(), QStringLiteral("COMANDOS")))
        doManual << e.uso.section(QLatin1Char(' '), 0, 0);
    QVERIFY(!daAjuda.isEmpty());
    QCOMPARE(doManual, daAjuda);
    for (const char *c : {"entregar", "imprimir", "verificar", "exportar", "formulario", "rais", "rais-lista",
                          "demonstrativos", "brasoes", "carta", "backup", "restaurar"})
        QVERIFY2(doManual.contains(QLatin1String(c)), c);
}

void TstCliAjuda::manualTemCadaOpcaoESaida()
{
    const QString pagina = paginaConstruida();
    // Every option of a usage line is explained in its entry.
    static const QRegularExpression opcao(QStringLiteral("--[a-z-]+"));
    for (const EntradaManual &e : secaoManual(pagina, QStringLiteral("COMANDOS"))) {
        for (auto it = opcao.globalMatch(e.uso); it.hasNext();) {
            const QString o = it.next().captured();
            QVERIFY2(e.texto.contains(o), qPrintable(e.uso + QStringLiteral(": sem explicação de ") + o));
        }
    }
    QStringList opcoes;
    for (const EntradaManual &e : secaoManual(pagina, QStringLiteral("OPÇÕES")))
        opcoes << e.uso;
    for (const char *o : {"--pasta", "--estado", "-h", "--help"})
        QVERIFY2(opcoes.join(QLatin1Char(' ')).contains(QLatin1String(o)), o);
    QStringList saidas;
    for (const EntradaManual &e : secaoManual(pagina, QStringLiteral("CÓDIGOS DE SAÍDA")))
        saidas << e.uso;
    QCOMPARE(saidas, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7"}));
    // The examples' archive names carry six-digit codes.
    static const QRegularExpression nome(QStringLiteral("\\b(bk|pc)(\\d+)\\.dpc"));
    int nomes = 0;
    for (auto it = nome.globalMatch(pagina); it.hasNext(); ++nomes)
        QCOMPARE(it.next().captured(2).size(), 4 + 14 + 6);
    QVERIFY(nomes > 0);
}

void TstCliAjuda::manualEhOGeradoPeloPrograma()
{
    QTemporaryDir d;
    const QString arquivo = d.filePath(QStringLiteral("zelpa-cli.1"));
    const SaidaCli s = RodarCli({QStringLiteral("--pagina-manual"), arquivo});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), paginaConstruida());
}

void TstCliAjuda::erroDeUsoVaiParaSaidaDeErros()
{
    const SaidaCli s = RodarCli({QStringLiteral("comando-que-nao-existe")});
    QCOMPARE(s.codigo, 2);
    QVERIFY(s.out.isEmpty());
    QVERIFY(s.err.contains(QStringLiteral("Comando desconhecido")));
    QVERIFY(s.err.contains(QStringLiteral("uso: zelpa-cli")));
    // A command given wrong arguments shows its own usage line.
    const SaidaCli n = RodarCli({QStringLiteral("nova"), QStringLiteral("24")});
    QCOMPARE(n.codigo, 2);
    QVERIFY2(n.err.contains(QStringLiteral("uso: zelpa-cli [--pasta PASTA] [--estado UF] nova ANO")), qPrintable(n.err));
    QVERIFY(n.err.size() < 500);
    // No command at all: the whole help.
    const SaidaCli v = RodarCli({});
    QCOMPARE(v.codigo, 2);
    QVERIFY(v.err.contains(QStringLiteral("comandos:")));
}

QTEST_GUILESS_MAIN(TstCliAjuda)
#include "tst_cli_ajuda.moc"
