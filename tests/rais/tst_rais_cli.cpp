// zelpa-cli rais and rais-lista as scripts use them: what they print, their
// exit codes and the rows they leave; the large sample's RAIS file.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "apoio/cli_teste.h"
#include "rais/arquivo_rais_teste.h"

using namespace arquivo_rais;

// The slots share one temporary folder and the report id_ made in initTestCase, and Qt Test runs
// them in declaration order, so the import and list slots rely on initTestCase having succeeded
// first.
class TstRaisCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void importarEContrato();
    void lista();
    void exemploGrandeLeArquivo();

private:
    // Every call starts with --pasta and the temporary folder, so all runs of the command line
    // work on the same database.
    QStringList base() const { return {QStringLiteral("--pasta"), pasta_.path()}; }
    QString consulta(const QString &sql)
    {
        const SaidaCli s = RodarCli(base() << QStringLiteral("consulta") << sql);
        // Takes the second line of standard output, which for a one-value query such as COUNT(*)
        // is the value; any further rows are dropped.
        return s.out.section(u'\n', 1, 1);
    }
    QString gravar(const QString &nome, const QByteArray &bytes)
    {
        QFile f(pasta_.filePath(nome));
        // A failed open or a short write ends the whole run through qFatal; the full path is
        // returned so it can go straight into a command's arguments.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("não gravou %s", qPrintable(nome));
        return f.fileName();
    }
    QTemporaryDir pasta_;
    // Kept as the text printed by exemplo, so it can be passed both as an argument and inside SQL.
    QString id_;
};

void TstRaisCli::initTestCase()
{
    // The small sample has the organisation's CNPJ the test files carry, and no RAIS data.
    const SaidaCli s = RodarCli(base() << QStringLiteral("exemplo") << QStringLiteral("2021"));
    QCOMPARE(s.codigo, 0);
    // Trimmed to drop the trailing newline of the printed id.
    id_ = s.out.trimmed();
    QCOMPARE(consulta(QStringLiteral("SELECT CNPJ FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id_)), kCnpj);
}

void TstRaisCli::importarEContrato()
{
    // Year 2021 matches the report made in initTestCase; the 2020 file further down is refused for
    // not matching it.
    const Variante v{LayoutRais::Recente, 2021};
    const QString bom = gravar(QStringLiteral("RAIS2021.txt"), arquivoSimples(v, 2));
    // One establishment and one bond closed by totais(1, 3): the whole file is refused with exit
    // 1, the message goes to standard error and no rows are written.
    const QString mau = gravar(QStringLiteral("ruim.txt"), juntar({cabecalho(v), estabelecimento(v), vinculo(v), totais(1, 3)}));
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM DadosRAIS2 WHERE IdPrestacao = %1").arg(id_);

    SaidaCli s = RodarCli(base() << QStringLiteral("rais") << id_ << mau);
    QCOMPARE(s.codigo, 1);
    QCOMPARE(s.out, QString());
    QCOMPARE(s.err, QStringLiteral("Arquivo da RAIS Inválido (Cnt 2)\n"));
    QCOMPARE(consulta(contar), QStringLiteral("0"));

    s = RodarCli(base() << QStringLiteral("rais") << id_ << bom);
    QCOMPARE(s.codigo, 0);
    // The counts in the message follow the file: 1 establishment, in the singular wording, and the
    // 2 bonds of arquivoSimples(v, 2).
    QCOMPARE(s.out, QStringLiteral("Operação realizada com sucesso!\n1 instituição recuperada.\n2 vínculos recuperados.\n"));
    QCOMPARE(s.err, QString());
    QCOMPARE(consulta(contar), QStringLiteral("2"));

    // Already there: refused unless replacing is asked; never duplicated.
    s = RodarCli(base() << QStringLiteral("rais") << id_ << bom);
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.err.contains(u"já tem dados da RAIS") && s.err.contains(u"--substituir"), qPrintable(s.err));
    QCOMPARE(consulta(contar), QStringLiteral("2"));
    // With --substituir, placed before the id, the import succeeds and the count stays 2, so the
    // old rows are replaced rather than added to.
    s = RodarCli(base() << QStringLiteral("rais") << QStringLiteral("--substituir") << id_ << bom);
    QCOMPARE(s.codigo, 0);
    QCOMPARE(consulta(contar), QStringLiteral("2"));

    // Another report's year.
    s = RodarCli(base() << QStringLiteral("rais") << id_ << gravar(QStringLiteral("2020.txt"),
                                                                   arquivoSimples(Variante{LayoutRais::Recente, 2020})));
    QCOMPARE(s.codigo, 1);
    QCOMPARE(s.err, QStringLiteral("O ano deste arquivo da RAIS não confere com o informado nesta declaração. (2020)\n"));

    // Usage and missing things.
    QCOMPARE(RodarCli(base() << QStringLiteral("rais") << id_).codigo, 2);
    QCOMPARE(RodarCli(base() << QStringLiteral("rais") << QStringLiteral("um") << bom).codigo, 2);
    s = RodarCli(base() << QStringLiteral("rais") << QStringLiteral("999") << bom);
    QCOMPARE(s.codigo, 1);
    QCOMPARE(s.err, QStringLiteral("Prestação não encontrada.\n"));
    QCOMPARE(RodarCli(base() << QStringLiteral("rais") << id_ << pasta_.filePath(QStringLiteral("falta.txt"))).codigo, 1);
}

void TstRaisCli::lista()
{
    const QString pdf = pasta_.filePath(QStringLiteral("lista.pdf"));
    SaidaCli s = RodarCli(base() << QStringLiteral("rais-lista") << id_ << pdf);
    QCOMPARE(s.codigo, 0);
    // The command prints the absolute path of the PDF it wrote, compared here through QDir.
    QCOMPARE(s.out.trimmed(), QDir(pdf).absolutePath());
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the first five bytes are checked, the PDF signature.
    QVERIFY(f.read(5) == "%PDF-");
    QCOMPARE(RodarCli(base() << QStringLiteral("rais-lista") << QStringLiteral("999") << pdf).codigo, 1);
    QCOMPARE(RodarCli(base() << QStringLiteral("rais-lista") << id_).codigo, 2);
}

void TstRaisCli::exemploGrandeLeArquivo()
{
    // --grande builds a separate 2023 report with its own id, leaving id_ alone.
    const SaidaCli s = RodarCli(base() << QStringLiteral("exemplo") << QStringLiteral("2023") << QStringLiteral("--grande"));
    QCOMPARE(s.codigo, 0);
    const QString id = s.out.trimmed();
    // Four establishments of the organisation; the other one in the file is skipped.
    QCOMPARE(consulta(QStringLiteral("SELECT COUNT(*) || '/' || COUNT(DISTINCT substr(CNPJ, 1, 8)) FROM DadosRAIS1 "
                                     "WHERE IdPrestacao = %1").arg(id)),
             QStringLiteral("4/1"));
    QCOMPARE(consulta(QStringLiteral("SELECT COUNT(*) FROM DadosRAIS2 WHERE IdPrestacao = %1").arg(id)),
             QStringLiteral("20000"));
    // Every bond must join to an establishment row with its own CNPJ, so no bond is attached to
    // the wrong establishment.
    QCOMPARE(consulta(QStringLiteral("SELECT COUNT(*) FROM DadosRAIS2 f JOIN DadosRAIS1 r ON r.IdRais = f.IdRAIS "
                                     "WHERE f.IdPrestacao = %1 AND r.CNPJ = f.CNPJ").arg(id)),
             QStringLiteral("20000"));
    // At least one stored name must keep a typographic apostrophe or a Ç, showing that non-ASCII
    // text from the file reaches the database.
    QCOMPARE(consulta(QStringLiteral("SELECT COUNT(*) FROM DadosRAIS2 WHERE IdPrestacao = %1 AND "
                                     "(NomeEmpregado LIKE '%’%' OR NomeEmpregado LIKE '%Ç%')").arg(id))
                 .toInt() > 0,
             true);
}

// Only a QCoreApplication is needed: the test just runs the command line and reads its output.
QTEST_GUILESS_MAIN(TstRaisCli)
#include "tst_rais_cli.moc"
