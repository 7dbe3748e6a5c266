// Spreadsheet export read back from the workbook's XML: header row, number
// formats by column type, widths, the filter range, the frozen header,
// column letters past Z, and zelpa-cli exportar writing the same sheet.

#include "admin/core/consultas.h"
#include "admin/core/planilha.h"
#include "apoio/banco_teste.h"
#include "apoio/cli_teste.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "apoio/zip_teste.h"

namespace {

// Reads the sheet part and the styles part of a workbook as text, and finds cells and attributes
// in them with regular expressions, not with an XML parser.
struct Planilha {
    QString folha, estilos;

    explicit Planilha(const QString &arquivo)
        : folha(QString::fromUtf8(EntradaZip(arquivo, "xl/worksheets/sheet1.xml"))),
          estilos(QString::fromUtf8(EntradaZip(arquivo, "xl/styles.xml")))
    {
    }
    // Value of attribute nome on the first elemento tag in the sheet, or an empty string when
    // there is none.
    QString atributo(const QString &elemento, const QString &nome) const
    {
        const auto m = QRegularExpression(QStringLiteral("<%1 [^>]*%2=\"([^\"]*)\"").arg(elemento, nome)).match(folha);
        return m.hasMatch() ? m.captured(1) : QString();
    }
    QString celula(const QString &ref) const
    {
        // The whole XML of the cell at ref, either self-closed or up to its first closing tag. The
        // lazy match keeps it from running on into the next cell.
        const auto m = QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*?(/>|>.*?</c>)").arg(ref),
                                          QRegularExpression::DotMatchesEverythingOption).match(folha);
        return m.hasMatch() ? m.captured(0) : QString();
    }
    QString texto(const QString &ref) const
    {
        // The first t element of the cell, which holds inline text; empty for numeric cells.
        const auto m = QRegularExpression(QStringLiteral("<t[^>]*>([^<]*)</t>")).match(celula(ref));
        return m.hasMatch() ? m.captured(1) : QString();
    }
    // Number format code of a cell, through its style.
    QString formato(const QString &ref) const
    {
        // A cell with no s attribute uses style 0.
        const auto s = QRegularExpression(QStringLiteral(" s=\"(\\d+)\"")).match(celula(ref));
        const int estilo = s.hasMatch() ? s.captured(1).toInt() : 0;
        // The style index counts the xf entries inside cellXfs only, so everything else in the
        // styles part is cut off first.
        const QString xfs = estilos.section(QStringLiteral("<cellXfs"), 1).section(QStringLiteral("</cellXfs>"), 0, 0);
        const auto todos = QRegularExpression(QStringLiteral("<xf [^>]*numFmtId=\"(\\d+)\"")).globalMatch(xfs);
        QStringList ids;
        for (auto it = todos; it.hasNext();)
            ids << it.next().captured(1);
        // numFmtId of the cell's xf. value gives an empty string when the index is past the end of
        // the list.
        const QString id = ids.value(estilo);
        const auto proprio = QRegularExpression(QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"([^\"]*)\"")
                                                    .arg(id)).match(estilos);
        // A format defined in the workbook comes first; its code has its quotes unescaped.
        if (proprio.hasMatch())
            return proprio.captured(1).replace(QLatin1String("&quot;"), QLatin1String("\""));
        // Built-in format numbers this helper knows by code. Any other number comes back as id N,
        // so a failed comparison shows which number it was.
        static const QHash<QString, QString> embutidos = {{"0", "General"}, {"1", "0"}, {"4", "#,##0.00"},
                                                          {"14", "dd/mm/yyyy"}, {"49", "@"}};
        return embutidos.value(id, QStringLiteral("id ") + id);
    }
    // Widths of the columns, in characters, rounded down.
    QList<int> larguras() const
    {
        QList<int> l;
        // Only col elements with min, max and width in that order are read; the int conversion
        // drops the fraction.
        for (auto it = QRegularExpression(QStringLiteral("<col min=\"\\d+\" max=\"\\d+\" width=\"([0-9.]+)\""))
                           .globalMatch(folha); it.hasNext();)
            l << int(it.next().captured(1).toDouble());
        return l;
    }
};

// Unlike the fixture in tst_consultas, this one adds no rows, and rodar passes erro on to both
// calls.
struct Ambiente : BancoTeste {
    ~Ambiente() { FecharConexaoLeituraAdmin(); }
    bool rodar(const QString &sql, ResultadoConsulta &r, QString *erro)
    {
        return ExecutarConsulta(ConexaoLeituraAdmin(erro), sql, r, erro);
    }
};

} // namespace

class TstPlanilha : public QObject
{
    Q_OBJECT

private slots:
    void letras_data()
    {
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QString>("letras");
        QTest::newRow("1") << 1 << "A";
        QTest::newRow("26") << 26 << "Z";
        // Past Z the letters carry like a base-26 number with no zero: 27 is AA, 52 is AZ, 53 is
        // BA, 702 is ZZ and 703 is AAA.
        QTest::newRow("27") << 27 << "AA";
        QTest::newRow("52") << 52 << "AZ";
        QTest::newRow("53") << 53 << "BA";
        QTest::newRow("702") << 702 << "ZZ";
        QTest::newRow("703") << 703 << "AAA";
    }
    void letras()
    {
        QFETCH(int, coluna);
        QFETCH(QString, letras);
        QCOMPARE(LetrasColuna(coluna), letras);
    }

    void nomeProposto_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nome");
        // The date goes into the name as day-month-year with hyphens, before the extension.
        QTest::newRow("título") << "Membros" << "Membros (25-12-2008).xlsx";
        // The slash becomes a hyphen in the file name.
        QTest::newRow("barra") << "Entradas/Saídas" << "Entradas-Saídas (25-12-2008).xlsx";
        // A blank title falls back to Tabela.
        QTest::newRow("vazio") << " " << "Tabela (25-12-2008).xlsx";
    }
    void nomeProposto()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, nome);
        QCOMPARE(NomeArquivoPlanilha(titulo, QDate(2008, 12, 25)), nome);
    }

    // A stored query run and exported; the workbook carries the header, the
    // formats by type, the widths, the filter over the data and the frozen
    // header row. zelpa-cli writes the same sheet.
    void consultaGuardadaExportada()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        QString erro;
        ConsultaSalva c;
        c.Nome = QStringLiteral("Correções");
        c.Sql = QStringLiteral("select c.IdIndice, c.DATA, c.VALOR, t.NOME from Correcao c "
                               "join Tabela t on t.Tabela = c.TABELA order by c.IdIndice limit 3");
        // The query is stored and then found in the list by name, so the export runs the SQL as it
        // was stored.
        QVERIFY(GravarConsulta(b.db(), c, &erro));
        const auto guardadas = ListarConsultas(b.db());
        const auto it = std::find_if(guardadas.begin(), guardadas.end(),
                                     [](const ConsultaSalva &s) { return s.Nome == QStringLiteral("Correções"); });
        QVERIFY(it != guardadas.end());
        ResultadoConsulta r;
        QVERIFY2(b.rodar(it->Sql, r, &erro), qPrintable(erro));
        QCOMPARE(r.linhas.size(), 3);
        // The first row, the lowest IdIndice, gets a known value and date so the written cells can
        // be checked. The query is then run again so that the result holds them.
        QVERIFY(b.exec(QStringLiteral("UPDATE Correcao SET VALOR = 1234.5, DATA = '2020-01-31' WHERE IdIndice = %1")
                           .arg(r.linhas[0][0].toLongLong())));
        QVERIFY(b.rodar(it->Sql, r, &erro));

        // The file name is built by NomeArquivoPlanilha from the query name and a fixed date.
        const QString arquivo = b.pasta.filePath(NomeArquivoPlanilha(it->Nome, QDate(2008, 12, 25)));
        qint64 n = 0;
        QVERIFY2(ExportarResultado(arquivo, r, &n, &erro), qPrintable(erro));
        // n returns the number of data rows written.
        QCOMPARE(n, 3);
        const Planilha p(arquivo);
        QVERIFY(!p.folha.isEmpty());
        QCOMPARE(p.texto(QStringLiteral("A1")), QStringLiteral("IdIndice"));
        QCOMPARE(p.texto(QStringLiteral("D1")), QStringLiteral("NOME"));
        // The number formats follow the column types: General for the integer, dd/mm/yyyy for the
        // date, grouped thousands with two decimals for the value, and text for the name.
        QCOMPARE(p.formato(QStringLiteral("A2")), QStringLiteral("General"));
        QCOMPARE(p.formato(QStringLiteral("B2")), QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(p.formato(QStringLiteral("C2")), QStringLiteral("#,##0.00"));
        QCOMPARE(p.formato(QStringLiteral("D2")), QStringLiteral("@"));
        // The date goes in as the spreadsheet's serial day number for 2020-01-31, not as text.
        QVERIFY2(p.celula(QStringLiteral("B2")).contains(QStringLiteral("<v>43861</v>")), qPrintable(p.celula("B2")));
        QVERIFY2(p.celula(QStringLiteral("C2")).contains(QStringLiteral("<v>1234.5</v>")), qPrintable(p.celula("C2")));
        QCOMPARE(p.larguras(), (QList<int>{10, 11, 15, 50}));
        // The filter spans the header and the three data rows: columns A to D, rows 1 to 4.
        QCOMPARE(p.atributo(QStringLiteral("autoFilter"), QStringLiteral("ref")), QStringLiteral("A1:D4"));
        // The frozen pane starts at A2, so the header row stays in view.
        QCOMPARE(p.atributo(QStringLiteral("pane"), QStringLiteral("state")), QStringLiteral("frozen"));
        QCOMPARE(p.atributo(QStringLiteral("pane"), QStringLiteral("topLeftCell")), QStringLiteral("A2"));
        // The header is bold and italic.
        QVERIFY(p.estilos.contains(QStringLiteral("<b/><i/>")));

        const QString saidaCli = b.pasta.filePath(QStringLiteral("cli.xlsx"));
        // The command line is given the test folder through --pasta. Its sheet and styles parts
        // must equal the exported ones character for character.
        const SaidaCli s = RodarCli({QStringLiteral("--pasta"), b.pasta.path(), QStringLiteral("exportar"), it->Sql,
                                     saidaCli});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QCOMPARE(Planilha(saidaCli).folha, p.folha);
        QCOMPARE(Planilha(saidaCli).estilos, p.estilos);
    }

    // The sheet is named after the query, and the report's fields are
    // titled with the captions the program prints for them.
    void nomeDaFolhaELegendas()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        QString erro;
        ResultadoConsulta r;
        QVERIFY2(b.rodar(QStringLiteral("select IdPessoa, Nome, INICIOMANDATO, TerminoMandato, 1 + 1 AS Soma "
                                        "from DadosMembros"), r, &erro), qPrintable(erro));
        const QString arquivo = b.pasta.filePath(QStringLiteral("membros.xlsx"));
        // The fifth argument is left empty; the sixth is the title the sheet is named after.
        QVERIFY2(ExportarResultado(arquivo, r, nullptr, &erro, {}, QStringLiteral("Membros: mandatos/2025")),
                 qPrintable(erro));
        const Planilha p(arquivo);
        // INICIOMANDATO and TerminoMandato get their printed captions, even though the query
        // writes them in different case.
        QCOMPARE(p.texto(QStringLiteral("C1")), QStringLiteral("Início do mandato"));
        QCOMPARE(p.texto(QStringLiteral("D1")), QStringLiteral("Término do mandato"));
        QCOMPARE(p.texto(QStringLiteral("E1")), QStringLiteral("Soma"));       // an expression keeps its name
        const QString livro = QString::fromUtf8(EntradaZip(arquivo, "xl/workbook.xml"));
        // The colon and the slashes of the title became hyphens in the sheet name.
        QVERIFY2(livro.contains(QStringLiteral("name=\"Membros- mandatos-2025\"")), qPrintable(livro));
        QVERIFY(!livro.contains(QStringLiteral("Sheet1")));
    }

    void nomeDaFolha_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nome");
        QTest::newRow("simples") << "Membros" << "Membros";
        QTest::newRow("proibidos") << "a[b]:c*d?e/f\\g" << "a-b--c-d-e-f-g";
        // Names are cut to 31 characters.
        QTest::newRow("longo") << QString(40, u'x') << QString(31, u'x');
        // Apostrophes at the ends are dropped.
        QTest::newRow("apóstrofos") << "'Contas'" << "Contas";
        // An empty title gives Planilha.
        QTest::newRow("vazio") << "" << "Planilha";
    }
    void nomeDaFolha()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, nome);
        QCOMPARE(NomeFolhaPlanilha(titulo), nome);
    }

    void muitasColunasESemLinhas()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        QStringList campos;
        // Sixty constant columns named c1 to c60, each holding its own number, so each column
        // letter can be checked against its number.
        for (int i = 1; i <= 60; ++i)
            campos << QStringLiteral("%1 AS c%1").arg(i);
        QString erro;
        ResultadoConsulta r;
        QVERIFY(b.rodar(QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")), r, &erro));
        const QString arquivo = b.pasta.filePath(QStringLiteral("largo.xlsx"));
        QVERIFY2(ExportarResultado(arquivo, r, nullptr, &erro), qPrintable(erro));
        const Planilha p(arquivo);
        QCOMPARE(p.texto(QStringLiteral("Z1")), QStringLiteral("c26"));
        QCOMPARE(p.texto(QStringLiteral("AA1")), QStringLiteral("c27"));
        QCOMPARE(p.texto(QStringLiteral("AZ1")), QStringLiteral("c52"));
        QCOMPARE(p.texto(QStringLiteral("BA1")), QStringLiteral("c53"));
        QVERIFY(p.celula(QStringLiteral("BA2")).contains(QStringLiteral("<v>53</v>")));
        // Column 60 is BH (2 × 26 + 8), and there is one data row.
        QCOMPARE(p.atributo(QStringLiteral("autoFilter"), QStringLiteral("ref")), QStringLiteral("A1:BH2"));

        // No rows: the header only, the filter on it.
        QVERIFY(b.rodar(QStringLiteral("select IdGrupo, Descricao from Grupos"), r, &erro));
        QVERIFY(r.linhas.isEmpty());
        const QString vazio = b.pasta.filePath(QStringLiteral("vazio.xlsx"));
        // Set to -1 so the check below proves the export wrote 0.
        qint64 n = -1;
        QVERIFY(ExportarResultado(vazio, r, &n, &erro));
        QCOMPARE(n, 0);
        const Planilha v(vazio);
        QCOMPARE(v.texto(QStringLiteral("B1")), QStringLiteral("Descricao"));
        // No data row is written.
        QVERIFY(!v.folha.contains(QStringLiteral("<row r=\"2\"")));
        QCOMPARE(v.atributo(QStringLiteral("autoFilter"), QStringLiteral("ref")), QStringLiteral("A1:B1"));
    }

    // Texts go into the sheet's XML escaped, as UTF-8, with the spreadsheet's
    // own escape for control characters; the read-back XML shows each case.
    void textosNaFolha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("xml");
        QTest::newRow("marcação") << "a < b & c > d" << "<t>a &lt; b &amp; c &gt; d</t>";
        QTest::newRow("aspas e apóstrofo") << "\"x\" 'y'" << "<t>\"x\" 'y'</t>";
        QTest::newRow("acentos") << "Fundação Ação" << "<t>Fundação Ação</t>";
        QTest::newRow("fora do plano básico") << QString::fromUtf8("sorriso \xF0\x9F\x98\x80")
                                               << QString::fromUtf8("<t>sorriso \xF0\x9F\x98\x80</t>");
        // An unpaired high surrogate cannot be encoded in UTF-8 and is replaced by U+FFFD.
        QTest::newRow("metade de par") << QString(QChar(0xD800)) + "x" << QString(QChar(0xFFFD)) + "x</t>";
        // Blanks at either end need xml:space preserve to be kept.
        QTest::newRow("brancos nas pontas") << " x " << "<t xml:space=\"preserve\"> x </t>";
        QTest::newRow("quebra e tab no meio") << "a\tb\nc" << "<t>a\tb\nc</t>";
        // Control characters other than tab and newline are written as _xHHHH_, the carriage
        // return included.
        QTest::newRow("controle") << QStringLiteral("a") + QChar(1) + "b\r" << "<t>a_x0001_b_x000D_</t>";
        // Text that already looks like the _xHHHH_ escape has its underscore escaped as _x005F_,
        // so it reads back literally. _x_ does not have that form and stays as it is.
        QTest::newRow("escape literal") << "_x0041_ e _x_" << "<t>_x005F_x0041_ e _x_</t>";
        // An empty text still writes a styled cell at A2.
        QTest::newRow("vazio") << "" << "<c r=\"A2\" s=\"";
        // 32766 characters, then a surrogate pair of two units, then y make 32769 units. The pair
        // would cross the limit of 32767, so the cut falls before it and leaves 32766 x.
        QTest::newRow("longo demais") << QString(32766, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80") + "y"
                                      << QString(32766, u'x') + "</t>";
    }
    void textosNaFolha()
    {
        QFETCH(QString, texto);
        QFETCH(QString, xml);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("t.xlsx"));
        bool dada = false;
        QString erro;
        // One text column. The row callback fills one row on the first call and returns false on
        // the second, which ends the sheet.
        QVERIFY2(GravarPlanilha(arquivo, {{QStringLiteral("T"), TipoCelula::Texto, 10}}, [&](QVariantList &l) {
            if (dada)
                return false;
            dada = true;
            l = {texto};
            return true;
        }, nullptr, &erro), qPrintable(erro));
        const Planilha p(arquivo);
        // Only the first 200 characters of the cell are shown on failure. erro is filled even on
        // success, with the notice that text was cut, and only for texts over 32767.
        QVERIFY2(p.celula(QStringLiteral("A2")).contains(xml), qPrintable(p.celula(QStringLiteral("A2")).left(200)));
        // A text the cell cannot hold is cut and said so.
        QCOMPARE(erro.contains(QStringLiteral("foram cortadas")), texto.size() > 32767);
    }

    // Enough rows for the sheet to be compressed in many pieces: the whole
    // sheet reads back (the archive's CRC checks it), numbers exact, the
    // dimension and the filter over every row, and Info-ZIP accepts it.
    void muitasLinhas()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("grande.xlsx"));
        const QList<ColunaPlanilha> colunas = {{QStringLiteral("N"), TipoCelula::Inteiro, 10},
                                               {QStringLiteral("V"), TipoCelula::Moeda, 10},
                                               {QStringLiteral("D"), TipoCelula::DataHora, 10},
                                               {QStringLiteral("T"), TipoCelula::Texto, 10}};
        const int total = 30000;
        int i = 0;
        QString erro;
        qint64 escritas = 0;
        QVERIFY2(GravarPlanilha(arquivo, colunas, [&](QVariantList &l) {
            if (i >= total)
                return false;
            ++i;
            // The integer starts at 2^53 + 1, which a double cannot hold exactly. The last value,
            // 9007199254740993 + 30000 = 9007199254770993, shows the integers were written
            // exactly.
            l = {qint64(9007199254740993LL) + i, i * 0.1, QDateTime(QDate(2020, 1, 1), QTime(12, 0)),
                 QStringLiteral("linha %1").arg(i)};
            return true;
        }, &escritas, &erro), qPrintable(erro));
        QCOMPARE(escritas, qint64(total));
        const Planilha p(arquivo);
        // More than 2 MiB of sheet XML, and it ends with the closing worksheet tag, so the whole
        // part was read back.
        QVERIFY(p.folha.size() > 2 * 1024 * 1024);
        QVERIFY(p.folha.endsWith(QStringLiteral("</worksheet>")));
        // The header plus 30000 rows makes the last row 30001.
        QCOMPARE(p.atributo(QStringLiteral("dimension"), QStringLiteral("ref")), QStringLiteral("A1:D30001"));
        QCOMPARE(p.atributo(QStringLiteral("autoFilter"), QStringLiteral("ref")), QStringLiteral("A1:D30001"));
        QCOMPARE(p.folha.count(QStringLiteral("<row ")), total + 1);
        QVERIFY(p.celula(QStringLiteral("A30001")).contains(QStringLiteral("<v>9007199254770993</v>")));
        // Row 4 holds i = 3, and 3 × 0.1 as a double is written in its shortest round-trip form,
        // 0.30000000000000004.
        QVERIFY(p.celula(QStringLiteral("B4")).contains(QStringLiteral("<v>0.30000000000000004</v>")));
        // Noon adds half a day to the serial date.
        QVERIFY(p.celula(QStringLiteral("C2")).contains(QStringLiteral("<v>43831.5</v>")));
        QCOMPARE(p.texto(QStringLiteral("D30001")), QStringLiteral("linha 30000"));
        // Only the unzip check is skipped on machines without the tool; the checks above have
        // already run.
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("unzip não instalado");
        QProcess unzip;
        // -tq tests the CRC of every entry quietly, and a non-zero exit code means the archive is
        // damaged.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), arquivo});
        QVERIFY(unzip.waitForFinished(60000));
        QVERIFY2(unzip.exitCode() == 0, unzip.readAllStandardOutput().constData());
        // Nothing but the workbook is left beside it.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("grande.xlsx")});
    }

    void falhasNaoDeixamArquivo()
    {
        Ambiente b;
        VERIFICAR_BANCO(b);
        ResultadoConsulta r;
        QString erro;
        QVERIFY(b.rodar(QStringLiteral("select IdUF from UF"), r, &erro));
        const QString semPasta = b.pasta.filePath(QStringLiteral("nao/existe.xlsx"));
        // The export fails when the target folder does not exist, and the message starts with the
        // path.
        QVERIFY(!ExportarResultado(semPasta, r, nullptr, &erro));
        QVERIFY(erro.startsWith(QStringLiteral("Erro ao gravar ") + semPasta));
        // A changing statement is refused by the command line too, and writes nothing.
        const QString saida = b.pasta.filePath(QStringLiteral("x.xlsx"));
        const SaidaCli s = RodarCli({QStringLiteral("--pasta"), b.pasta.path(), QStringLiteral("exportar"),
                                     QStringLiteral("delete from UF"), saida});
        // Exit code 1 with a message about changing data. The output file is never created, and
        // the table keeps all 27 rows.
        QCOMPARE(s.codigo, 1);
        QVERIFY(s.err.contains(QStringLiteral("altera dados")));
        QVERIFY(!QFile::exists(saida));
        QCOMPARE(b.contar(QStringLiteral("FROM UF")), 27);
    }
};

QTEST_GUILESS_MAIN(TstPlanilha)
#include "tst_planilha.moc"
