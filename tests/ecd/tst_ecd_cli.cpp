// zelpa-cli ecd and ecd-mapa: the mapping file a spreadsheet opens, read
// back with --mapa; exit codes and messages.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "apoio/cli_teste.h"
#include "ecd/escritor_ecd_teste.h"

// Fixture that drives zelpa-cli through RodarCli. Every call works on the one temporary folder, so
// the report created in initTestCase and whatever each test imports into it stay visible to the
// tests that run after it.
class TstEcdCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mapaEImportacao();
    void usoERecusas();
    void conferirNaoGrava();
    void recusasDoLivro_data();
    void recusasDoLivro();
    void livrosDoAnoEVerificacao();

private:
    // Prepends --pasta with the temporary folder, so each command reads and writes the same data
    // as the command that created the report.
    SaidaCli cli(QStringList args) { return RodarCli(QStringList{QStringLiteral("--pasta"), dir_.path()} + args); }
    // Writes the bytes as a file in the temporary folder and returns its full path, which is what
    // the commands take. A failed open aborts the whole run with qFatal, since no later check
    // would make sense.
    QString escrever(const QString &nome, const QByteArray &b)
    {
        QFile f(dir_.filePath(nome));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("não gravou");
        f.write(b);
        return f.fileName();
    }
    // Holds the database folder and every file written here for the life of the test case.
    QTemporaryDir dir_;
    // Report id as printed by the creating command. It is passed back as text in each command and
    // in the SQL below.
    QString id_;
};

void TstEcdCli::initTestCase()
{
    // Creates the report the other tests share. Its year 2023 is the base year quoted by the
    // refusals in usoERecusas and recusasDoLivro.
    const SaidaCli s = cli({QStringLiteral("--estado"), QStringLiteral("RJ"), QStringLiteral("exemplo"),
                            QStringLiteral("2023")});
    QCOMPARE(s.codigo, 0);
    // The command prints the id followed by a newline; trimming leaves only the number.
    id_ = s.out.trimmed();
}

void TstEcdCli::mapaEImportacao()
{
    // A balanced year in layout 9 with I355 records, the same book the import tests fill the
    // statements from.
    const QString ecd = escrever(QStringLiteral("ecd.txt"), AnoEquilibradoEcd(9, true).Gerar());
    const QString mapa = dir_.filePath(QStringLiteral("mapa.csv"));
    SaidaCli s = cli({QStringLiteral("ecd-mapa"), id_, ecd, mapa});
    QCOMPARE(s.codigo, 0);
    // On success ecd-mapa prints the path of the mapping file it wrote.
    QCOMPARE(s.out.trimmed(), mapa);
    QFile f(mapa);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Lines end in CRLF, so splitting on '\n' leaves a '\r' at the end of each piece, as the
    // expected lines below show.
    const QList<QByteArray> linhas = f.readAll().split('\n');
    f.close();
    // The file starts with the UTF-8 byte order mark, then the header, with ';' as the separator.
    QCOMPARE(linhas.first(), QByteArray("\xEF\xBB\xBF" "conta_ecd;nome_ecd;natureza;saldo;conta_zelpa;nome_zelpa;origem\r"));
    QCOMPARE(linhas.size(), 18);   // header, 16 accounts, the empty end
    // Nothing is remembered yet, so the destination comes from the account name and its origin is
    // "nome".
    QVERIFY(linhas.contains(QByteArray("1.01;Caixa;Ativo;1500,00 D;01.01.01.01;Caixa;nome\r")));
    // Only when some account got no suggestion does its row carry empty program columns with
    // origin "nenhuma".
    if (s.err.contains(QStringLiteral("sem conta do programa")))
        QVERIFY(linhas.join().contains(";;;nenhuma"));

    // Without a mapping file nothing is remembered yet: the accounts are listed.
    s = cli({QStringLiteral("ecd"), id_, ecd});
    // Without --mapa the command takes no suggestion by name, so all 16 accounts with a balance
    // are unmapped and the import is refused with exit 1.
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.err.contains(QStringLiteral("16 conta(s) da ECD com saldo")), qPrintable(s.err));

    // The accountant's mapping, as a spreadsheet saves it again.
    QByteArray csv = "conta_ecd;conta_zelpa;observacao\r\n";
    const QHash<QString, QString> m = MapaEquilibradoEcd();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        csv += (it.key() + u';' + it.value() + QStringLiteral(";ok\r\n")).toUtf8();
    const QString meu = escrever(QStringLiteral("meu.csv"), csv);
    s = cli({QStringLiteral("ecd"), id_, ecd, QStringLiteral("--mapa"), meu});
    QCOMPARE(s.codigo, 1);   // the sample report's statements hold values
    QVERIFY2(s.err.contains(QStringLiteral("Use --substituir")), qPrintable(s.err));
    // --substituir allows the import to replace the values the sample report already holds.
    s = cli({QStringLiteral("ecd"), id_, ecd, QStringLiteral("--mapa"), meu, QStringLiteral("--substituir")});
    QCOMPARE(s.codigo, 0);
    QVERIFY2(s.out.contains(QStringLiteral("Total do ativo (J100): confere.")), qPrintable(s.out + s.err));
    QVERIFY2(s.out.contains(QStringLiteral("Resultado do exercício (J150): confere.")), qPrintable(s.out));

    // Remembered: the mapping file now says "lembrada" everywhere, and the
    // next import needs no --mapa.
    s = cli({QStringLiteral("ecd-mapa"), id_, ecd, mapa});
    QCOMPARE(s.codigo, 0);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray depois = f.readAll();
    // All 16 rows now come from the remembered mapping stored by the import above.
    QCOMPARE(depois.count(";lembrada\r\n"), 16);
    // Importing again with --substituir replaces the values rather than adding to them, which the
    // total checked next depends on.
    s = cli({QStringLiteral("ecd"), id_, ecd, QStringLiteral("--substituir")});
    QCOMPARE(s.codigo, 0);
    s = cli({QStringLiteral("consulta"), QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 "
                                                        "AND IdConta = '01.'").arg(id_)});
    // Row 0 of the output is the column name and row 1 the value. 10250 is the asset total of the
    // balanced year, the same after two imports.
    QCOMPARE(s.out.split(u'\n').value(1), QStringLiteral("10250"));
}

void TstEcdCli::usoERecusas()
{
    // Usage errors give exit 2: the ECD file is missing here, the output path in the next call,
    // and the next one has an id that is not a number.
    QCOMPARE(cli({QStringLiteral("ecd"), id_}).codigo, 2);
    QCOMPARE(cli({QStringLiteral("ecd-mapa"), id_, QStringLiteral("x.txt")}).codigo, 2);
    QCOMPARE(cli({QStringLiteral("ecd"), QStringLiteral("abc"), QStringLiteral("x.txt")}).codigo, 2);
    // A file that does not exist is a refusal at run time, exit 1, not a usage error.
    SaidaCli s = cli({QStringLiteral("ecd"), id_, dir_.filePath(QStringLiteral("nao-existe.txt"))});
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.err.contains(QStringLiteral("Não foi possível abrir o arquivo")), qPrintable(s.err));
    // A book of 2022 offered to the 2023 report.
    EscritorEcdTeste e = AnoEquilibradoEcd(9, true, 2022);
    s = cli({QStringLiteral("ecd-mapa"), id_, escrever(QStringLiteral("2022.txt"), e.Gerar()),
             dir_.filePath(QStringLiteral("m.csv"))});
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.err.contains(QStringLiteral("não abrange o ano-base 2023")), qPrintable(s.err));
    // The refusal comes before anything is written, so no mapping file is left behind.
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("m.csv"))));
    // A mapping that cannot be written whole is not written at all.
    const QString semPasta = dir_.filePath(QStringLiteral("nao-existe/m.csv"));
    // The parent folder of the output path does not exist, so the write fails.
    s = cli({QStringLiteral("ecd-mapa"), id_, escrever(QStringLiteral("2023.txt"), AnoEquilibradoEcd(9, true).Gerar()),
             semPasta});
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.err.contains(QStringLiteral("Não foi possível gravar o arquivo")), qPrintable(s.err));
    QVERIFY(!QFile::exists(semPasta));
}

void TstEcdCli::conferirNaoGrava()
{
    // Reads the stored asset total as raw command output, compared whole before and after.
    auto total = [&] {
        return cli({QStringLiteral("consulta"), QStringLiteral("SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao "
                                                               "= %1 AND IdConta = '01.'").arg(id_)}).out;
    };
    const QString antes = total();
    EscritorEcdTeste e = AnoEquilibradoEcd(9, true);
    // The total is kept in cents: +100000 is R$ 1.000,00, which turns 10.250,00 into the 11.250,00
    // the report below quotes.
    e.totalAtivo = *e.totalAtivo + 100000;
    const QString ecd = escrever(QStringLiteral("conferir.txt"), e.Gerar());
    // --conferir only reports, so even a total that disagrees ends with exit 0.
    const SaidaCli s = cli({QStringLiteral("ecd"), id_, ecd, QStringLiteral("--conferir")});
    QCOMPARE(s.codigo, 0);
    for (const QString &t : {QStringLiteral("Conferência do arquivo da ECD (nada foi gravado)."),
                             QStringLiteral("Leiaute 9.00; período de 01/01/2023 a 31/12/2023; 1 livro(s): conferir.txt."),
                             QStringLiteral("12 período(s) de saldos (I150), todos com débitos iguais aos créditos"),
                             QStringLiteral("Total do ativo (J100): R$ 11.250,00 no arquivo e R$ 10.250,00 nos saldos (I155); "
                                            "diferença de R$ 1.000,00."),
                             QStringLiteral("Total do passivo e patrimônio líquido (J100): confere."),
                             QStringLiteral("Resultado do exercício (J150): confere."),
                             QStringLiteral("conta(s) da ECD com saldo")})
        QVERIFY2(s.out.contains(t), qPrintable(t + QStringLiteral("\n---\n") + s.out));
    // The check wrote nothing: the stored total is what it was before.
    QCOMPARE(total(), antes);
}

// What is not a whole book is refused with the same text as the window
// (which reads through the same preparation), exit 1, nothing written.
void TstEcdCli::recusasDoLivro_data()
{
    // caso names the damage done to the file, trecho a fragment the refusal must contain.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("cortado") << "cortado" << "está incompleto";
    QTest::newRow("só 0000") << "so0000" << "não tem o plano de contas";
    QTest::newRow("CR") << "cr" << "retorno de carro";
    QTest::newRow("desequilibrado") << "desequilibrado" << "não é um livro equilibrado";
    QTest::newRow("auxiliar") << "auxiliar" << "livro auxiliar";
    QTest::newRow("semestre") << "semestre" << "cobre só parte do ano-base 2023";
}

void TstEcdCli::recusasDoLivro()
{
    QFETCH(QString, caso);
    QFETCH(QString, trecho);
    EscritorEcdTeste e = AnoEquilibradoEcd(9, true);
    if (caso == u"desequilibrado")
        e.lancamentos.append({12, {{QStringLiteral("1.02"), 100000}}});
    if (caso == u"auxiliar")
        e.livro = QStringLiteral("Z");
    if (caso == u"semestre")
        e.mesFinal = 6;
    QByteArray b = e.Gerar();
    if (caso == u"cortado")
        b.truncate(b.size() / 2);
    if (caso == u"so0000")
        b = b.left(b.indexOf('\n') + 1) + "|9999|2|\r\n";
    if (caso == u"cr")
        b.replace("\r\n", "\r");
    const QString ecd = escrever(QStringLiteral("ruim.txt"), b);
    const QString mapa = dir_.filePath(QStringLiteral("ruim.csv"));
    // Import, check and mapping all read through the same preparation, so each must give the same
    // refusal.
    for (const QStringList &args : {QStringList{QStringLiteral("ecd"), id_, ecd, QStringLiteral("--substituir")},
                                    QStringList{QStringLiteral("ecd"), id_, ecd, QStringLiteral("--conferir")},
                                    QStringList{QStringLiteral("ecd-mapa"), id_, ecd, mapa}}) {
        const SaidaCli s = cli(args);
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.contains(trecho), qPrintable(s.err));
        QVERIFY2(s.err.contains(QStringLiteral("Nada foi importado.")), qPrintable(s.err));
    }
    // The mapping command was refused too, so no mapping file exists.
    QVERIFY(!QFile::exists(mapa));
}

// Two books of the year on the command line; after a whole balanced book
// with every account mapped, verification has no "Erro".
void TstEcdCli::livrosDoAnoEVerificacao()
{
    // b starts as a full copy of a, so both halves share accounts and postings.
    EscritorEcdTeste a = AnoEquilibradoEcd(9, true), b = a;
    // First half: January to June, without the J100 totals, and with the result of those months
    // only.
    a.mesFinal = 6;
    a.totalAtivo.reset();
    a.totalPassivo.reset();
    a.resultado = a.resultadoDosMeses(1, 6);
    // Second half: July to December, keeping the year-end totals, with the result of its own
    // months.
    b.mesInicial = 7;
    b.resultado = b.resultadoDosMeses(7, 12);
    QByteArray csv = "conta_ecd;conta_zelpa\r\n";
    const QHash<QString, QString> m = MapaEquilibradoEcd();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        csv += (it.key() + u';' + it.value() + QStringLiteral("\r\n")).toUtf8();
    const QString mapa = escrever(QStringLiteral("livros.csv"), csv);
    // The second half is listed first, so the books are not taken in command-line order.
    SaidaCli s = cli({QStringLiteral("ecd"), id_, escrever(QStringLiteral("jul-dez.txt"), b.Gerar()),
                      escrever(QStringLiteral("jan-jun.txt"), a.Gerar()), QStringLiteral("--mapa"), mapa,
                      QStringLiteral("--substituir")});
    QVERIFY2(s.codigo == 0, qPrintable(s.err));
    QVERIFY2(s.out.contains(QStringLiteral("Resultado do exercício (J150): confere.")), qPrintable(s.out));
    QVERIFY2(s.out.contains(QStringLiteral("Total do ativo (J100): confere.")), qPrintable(s.out));
    // verificar runs the report's checks; after the import none of them may report "Erro".
    s = cli({QStringLiteral("verificar"), id_});
    QVERIFY2(!s.out.contains(QStringLiteral("Erro")), qPrintable(s.out));
}

QTEST_GUILESS_MAIN(TstEcdCli)
#include "tst_ecd_cli.moc"
