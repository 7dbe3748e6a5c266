// Input checks shared by the editors, the grids and the paste window:
// Windows-1252, whole numbers that fit their column, Brazilian numbers and
// dates, and clipboard text from a spreadsheet.

#include "text/entrada.h"

#include <QTest>

class TstEntrada : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Accepted text may come back changed: the minus sign U+2212 becomes an ASCII hyphen, a thin
    // space becomes a plain space, the fi ligature is spelled out and a zero-width space is
    // dropped. Characters that have a Windows-1252 byte, such as curly quotes, dashes and the
    // euro, pass unchanged.
    void win1252_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("acentos e cedilha") << QStringLiteral("Ação São José") << true << QStringLiteral("Ação São José");
        QTest::newRow("aspas e travessão tipográficos") << QStringLiteral("“a” – b — c…") << true
                                                        << QStringLiteral("“a” – b — c…");
        QTest::newRow("euro") << QStringLiteral("€ 10") << true << QStringLiteral("€ 10");
        QTest::newRow("sinal de menos") << QStringLiteral("10 − 2") << true << QStringLiteral("10 - 2");
        QTest::newRow("espaço fino e ligadura") << QStringLiteral("a\u2009b \uFB01m") << true << QStringLiteral("a b fim");
        QTest::newRow("espaço de largura zero some") << QStringLiteral("a\u200Bb") << true << QStringLiteral("ab");
        // Refused inputs: a character outside the basic plane, a Greek letter, and a control
        // character other than a line break.
        QTest::newRow("emoji") << QStringLiteral("ok 😀") << false << QString();
        QTest::newRow("letra grega") << QStringLiteral("α") << false << QString();
        QTest::newRow("caractere de controle") << QStringLiteral("a\x01") << false << QString();
        QTest::newRow("quebra de linha fica") << QStringLiteral("a\nb") << true << QStringLiteral("a\nb");
    }
    void win1252()
    {
        QFETCH(QString, texto);
        QFETCH(bool, aceito);
        QFETCH(QString, resultado);
        QString saida, erro;
        // The converted text is compared only on success; on refusal only the fixed opening of the
        // message is checked.
        QCOMPARE(AdequarWin1252(texto, &saida, &erro), aceito);
        if (aceito)
            QCOMPARE(saida, resultado);
        else
            QVERIFY(erro.startsWith(QStringLiteral("O caractere ")));
    }

    void numerosBrasileiros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("valor");
        // The comma is the decimal mark and a point is read only as a thousands separator. So
        // "1.234" is 1234, while "1.23", with two digits after the point, is refused.
        QTest::newRow("decimal") << "12,5" << true << 12.5;
        QTest::newRow("milhares") << "1.234.567,89" << true << 1234567.89;
        QTest::newRow("negativo") << "-0,01" << true << -0.01;
        // A value in parentheses is negative, and a leading "R$" is ignored.
        QTest::newRow("contábil negativo") << "(1.000,00)" << true << -1000.0;
        QTest::newRow("com R$") << "R$ 10,00" << true << 10.0;
        QTest::newRow("ponto é milhar") << "1.234" << true << 1234.0;
        QTest::newRow("ponto fora do lugar") << "1.23" << false << 0.0;
        QTest::newRow("texto") << "abc" << false << 0.0;
        QTest::newRow("vazio") << "" << false << 0.0;
    }
    void numerosBrasileiros()
    {
        QFETCH(QString, texto);
        QFETCH(bool, ok);
        QFETCH(double, valor);
        double v = 0;
        // The value is compared only when reading succeeds; on failure v is not checked.
        QCOMPARE(LerNumeroBr(texto, &v), ok);
        if (ok)
            QCOMPARE(v, valor);
    }

    void limitesDeInteiros()
    {
        // 40000 is beyond the short range, and the message quotes the bound with a thousands point
        // as "32.767". -2147483648 against the long limits draws a message that calls the number
        // too small.
        QVERIFY(MensagemForaDosLimites(40000, kLimitesCurto).contains(QStringLiteral("32.767")));
        QVERIFY(MensagemForaDosLimites(-2147483648LL, kLimitesLongo).contains(QStringLiteral("pequeno")));
        qint64 n = 0;
        // An integer may carry thousands points ("2.023" gives 2023), but "1,5", which has a
        // fraction, is refused.
        QVERIFY(LerInteiroBr(QStringLiteral("2.023"), &n));
        QCOMPARE(n, 2023);
        QVERIFY(!LerInteiroBr(QStringLiteral("1,5"), &n));
    }

    // Clipboard text -> rows, with the spreadsheet's line breaks and tabs.
    void colagem_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("linhas");   // each row's values joined by "|", null as "~"
        // Dates are read day first and compared in ISO form, so 01/02/2020 becomes 2020-02-01. A
        // real prints with a point, and an empty cell, or one missing at the end of a row, becomes
        // null, shown as "~".
        QTest::newRow("CR LF e quebra final") << "A\t1,5\t01/02/2020\r\nB\t2\t\r\n" << true
                                              << QStringList{"A|1.5|2020-02-01", "B|2|~"};
        QTest::newRow("só LF") << "A\t1\nB\t2" << true << QStringList{"A|1|~", "B|2|~"};
        QTest::newRow("só CR") << "A\t1\rB\t2" << true << QStringList{"A|1|~", "B|2|~"};
        // A row with fewer cells than columns is padded with nulls, so the blank middle line
        // becomes a row of three nulls.
        QTest::newRow("linha vazia no meio") << "A\n\nB" << true << QStringList{"A|~|~", "~|~|~", "B|~|~"};
        // Cells beyond the three columns are dropped without complaint.
        QTest::newRow("peças a mais caem") << "A\t1\t01/01/2021\textra" << true << QStringList{"A|1|2021-01-01"};
        // One unreadable cell refuses the whole paste, so no rows are returned.
        QTest::newRow("número ruim no meio também recusa") << "A\tx\t01/01/2021" << false << QStringList{};
        QTest::newRow("última peça ruim para tudo") << "A\t1\n B\t2\tnão é data" << false << QStringList{};
        // "ABCDEFGHIJK" has 11 characters against the 10 allowed in the Nome column.
        QTest::newRow("texto longo demais para tudo") << "ABCDEFGHIJK\t1" << false << QStringList{};
        QTest::newRow("texto fora do Windows-1252") << "ok 😀\t1" << false << QStringList{};
        // Empty text is accepted and yields zero rows.
        QTest::newRow("vazio") << "" << true << QStringList{};
        // The 65000-character cell lands in the Data column; the size check on the message
        // requires that it not be echoed in full.
        QTest::newRow("célula enorme não é ecoada inteira")
            << QStringLiteral("A\t1\t") + QString(65000, u'x') << false << QStringList{};
    }
    void colagem()
    {
        QFETCH(QString, texto);
        QFETCH(bool, ok);
        QFETCH(QStringList, linhas);
        // The third member of the Nome column is its length limit; the other two columns leave it
        // at its default.
        const QList<ColunaColagem> colunas = {
            {QStringLiteral("Nome"), TipoColado::Texto, 10},
            {QStringLiteral("Valor"), TipoColado::Real},
            {QStringLiteral("Data"), TipoColado::Data},
        };
        QList<LinhaColada> saida;
        QString erro;
        QCOMPARE(LerColagem(texto, colunas, &saida, &erro), ok);
        if (!ok) {
            // Every refusal opens with the fixed prefix, names at least one line after a line
            // break, and stays under 300 characters; left(300) keeps the test's own diagnostic
            // short as well.
            QVERIFY(erro.startsWith(QStringLiteral("Não foi possível colar: ")));
            QVERIFY(erro.contains(QStringLiteral("\nLinha ")));
            QVERIFY2(erro.size() < 300, qPrintable(erro.left(300)));
            return;
        }
        QStringList obtidas;
        // Each pasted row is flattened to one string: null as "~", dates in ISO form, and
        // everything else through QVariant::toString.
        for (const LinhaColada &l : saida) {
            QStringList vs;
            for (const QVariant &v : l.valores)
                vs << (v.isNull() ? QStringLiteral("~")
                                  : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                                   : v.toString());
            obtidas << vs.join(u'|');
        }
        QCOMPARE(obtidas, linhas);
    }

    // One cell as a spreadsheet copies it: what is read, what is refused
    // (and why), what is read but shown to the user first.
    void celulaColada_data()
    {
        QTest::addColumn<QString>("celula");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("lido");      // value as text; empty: refused
        QTest::addColumn<QString>("motivo");    // part of the reason or of the notice; empty: none
        // The types are stored as int in the data table and turned back into TipoColado before the
        // call.
        const int real = int(TipoColado::Real), data = int(TipoColado::Data), inteiro = int(TipoColado::Inteiro);
        QTest::newRow("milhar e centavos") << "1.234,56" << real << "1234.56" << "";
        QTest::newRow("moeda") << "R$ 1.234,56" << real << "1234.56" << "";
        QTest::newRow("parênteses") << "(1.234,56)" << real << "-1234.56" << "";
        // The typographic minus, the en dash and a trailing minus all read as a negative sign.
        QTest::newRow("sinal de menos tipográfico") << "−10,00" << real << "-10" << "";
        QTest::newRow("travessão como menos") << "–10,00" << real << "-10" << "";
        QTest::newRow("menos no fim") << "10,00-" << real << "-10" << "";
        // "1.500" is accepted as 1500 but raises a notice whose text contains "1.500,00"; with two
        // groups, as in "1.234.567", there is no notice.
        QTest::newRow("ponto de milhar ambíguo") << "1.500" << real << "1500" << "1.500,00";
        QTest::newRow("milhares sem ambiguidade") << "1.234.567" << real << "1234567" << "";
        // Each refusal must give a reason that contains the expected word: a point before cents,
        // the American layout, a percentage.
        QTest::newRow("ponto nos centavos") << "1.5" << real << "" << "vírgula";
        QTest::newRow("formato americano") << "1,234.56" << real << "" << "americano";
        QTest::newRow("porcentagem") << "10%" << real << "" << "porcentagem";
        // A sign at both ends is refused, like a word that is not a number.
        QTest::newRow("dois sinais") << "-10,00-" << real << "" << "não é um valor";
        QTest::newRow("palavra") << "dez" << real << "" << "não é um valor";
        // A two-digit year is refused, and so is a date that does not exist.
        QTest::newRow("ano com dois algarismos") << "31/12/22" << data << "" << "dois algarismos";
        QTest::newRow("data impossível") << "31/02/2022" << data << "" << "não é uma data";
        QTest::newRow("inteiro com milhar") << "2.023" << inteiro << "2023" << "";
        QTest::newRow("inteiro com fração") << "2,5" << inteiro << "" << "inteiro";
        QTest::newRow("inteiro negativo no fim") << "7-" << inteiro << "-7" << "";
    }
    void celulaColada()
    {
        QFETCH(QString, celula);
        QFETCH(int, tipo);
        QFETCH(QString, lido);
        QFETCH(QString, motivo);
        QVariant v;
        QString porque, aviso;
        // The column is built with only a name and a type; its other members keep their defaults.
        const bool ok = LerCelulaColada(celula, {QStringLiteral("C"), TipoColado(tipo)}, &v, &porque, &aviso);
        // An empty lido marks a cell that must be refused, so success is expected exactly when
        // lido has text.
        QCOMPARE(ok, !lido.isEmpty());
        if (ok) {
            QCOMPARE(v.toString(), lido);
            // With no expected motivo the notice must be empty; otherwise the notice must contain
            // motivo.
            QVERIFY2(motivo.isEmpty() ? aviso.isEmpty() : aviso.contains(motivo), qPrintable(aviso));
        } else {
            QVERIFY2(porque.contains(motivo), qPrintable(porque));
        }
    }

    // Cells in quotes keep their tabs, line breaks and doubled quotes; a
    // quote that does not close the cell is plain text.
    void textoColado_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("linhas");   // cells joined by "|"
        // Quoted cells keep their tabs and line breaks, and the CRLF after the closing quote still
        // ends the row.
        QTest::newRow("aspas com tab e quebra") << "\"a\tb\"\t\"duas\nlinhas\"\r\nc\td"
                                                << QStringList{"a\tb|duas\nlinhas", "c|d"};
        QTest::newRow("aspas dobradas") << "\"diz \"\"oi\"\"\"\t1" << QStringList{"diz \"oi\"|1"};
        QTest::newRow("valor entre aspas") << "\"1.234,56\"\n" << QStringList{"1.234,56"};
        // The quote closes after 5 but text follows it, so the whole cell is read as plain text,
        // quotes included.
        QTest::newRow("aspa que não fecha a célula") << "\"5\" polegadas\t2" << QStringList{"\"5\" polegadas|2"};
        // A quote with no partner leaves the tab and line break as separators, so the quote stays
        // part of the first cell.
        QTest::newRow("aspa sem par") << "\"abc\tdef\nx" << QStringList{"\"abc|def", "x"};
        // Each break ends a row, and nothing after the final break adds no further row: "\n\n"
        // gives two empty rows.
        QTest::newRow("só quebras") << "\n\n" << QStringList{"", ""};
    }
    void textoColado()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, linhas);
        const TextoColado t(texto);
        QStringList obtidas;
        // Linhas gives the row count and Celulas(n) the cells of row n.
        for (qsizetype n = 0; n < t.Linhas(); ++n)
            obtidas << t.Celulas(n).join(u'|');
        QCOMPARE(obtidas, linhas);
    }

    // Every cell that cannot be read is listed with its line, column and
    // text, in any column; notices are kept apart and do not refuse.
    void conferenciaListaTodas()
    {
        const QList<ColunaColagem> colunas = {{QStringLiteral("Nome"), TipoColado::Texto, 10},
                                              {QStringLiteral("Valor"), TipoColado::Real},
                                              {QStringLiteral("Data"), TipoColado::Data}};
        // Row 1 holds 1.5, refused for the point before cents. Row 2 holds 1.500, a notice, and
        // 31/12/22, refused for the two-digit year. Row 3 holds 10%, refused, and has no date. Row
        // 4 is quoted and reads cleanly. That makes three refusals and one notice.
        const TextoColado t(QStringLiteral("A\t1.5\t01/01/2021\nB\t1.500\t31/12/22\nC\t10%\n\"D\"\t\"2,00\""));
        ConferenciaColagem c;
        // The check returns false as soon as any cell is refused, and c holds the details.
        QVERIFY(!ConferirColagem(t, colunas, &c));
        QCOMPARE(c.totalRecusadas, 3);
        // Lines are counted from 1 and columns from 0 in these records, while the message below
        // prints columns from 1, so column 1 here is "coluna 2 (Valor)".
        QCOMPARE(c.recusadas[0].linha, 1);
        QCOMPARE(c.recusadas[0].coluna, 1);
        QCOMPARE(c.recusadas[0].texto, QStringLiteral("1.5"));
        QCOMPARE(c.recusadas[1].linha, 2);
        QCOMPARE(c.recusadas[1].coluna, 2);
        QCOMPARE(c.recusadas[2].texto, QStringLiteral("10%"));
        QCOMPARE(c.totalAvisos, 1);
        QCOMPARE(c.avisos[0].linha, 2);
        // The message gives the refusal count, says nothing was pasted, and lists each cell with
        // its line, column name and text in curly quotes.
        const QString m = MensagemCelulasRecusadas(c, colunas);
        QVERIFY2(m.startsWith(QStringLiteral("Não foi possível colar: 3 células não puderam ser lidas. Nada foi colado.")),
                 qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("Linha 1, coluna 2 (Valor): “1.5”")), qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("Linha 2, coluna 3 (Data): “31/12/22”")), qPrintable(m));
        // The quoted line is read like any other.
        QCOMPARE(ValoresColados(t, 3, colunas).value(1).toDouble(), 2.0);
        // The list is bounded, the counts are not.
        ConferenciaColagem curta;
        // The fourth argument is passed empty as {} and the fifth, 1, is the bound on the stored
        // list.
        ConferirColagem(t, colunas, &curta, {}, 1);
        QCOMPARE(curta.recusadas.size(), 1);
        QCOMPARE(curta.totalRecusadas, 3);
    }

    void colagemRespeitaOTamanhoDoInteiro()
    {
        QList<LinhaColada> saida;
        QString erro;
        QVERIFY(!LerColagem(QStringLiteral("40000"), {{QStringLiteral("Qtd"), TipoColado::Curto}}, &saida, &erro));
        QVERIFY(erro.contains(QStringLiteral("32.767")));
        QVERIFY(LerColagem(QStringLiteral("2.147.483.647"), {{QStringLiteral("Qtd"), TipoColado::Inteiro}}, &saida, &erro));
        QCOMPARE(saida.first().valores.first().toLongLong(), 2147483647LL);
    }
};

// The slots need no QApplication, so the appless main is enough.
QTEST_APPLESS_MAIN(TstEntrada)
#include "tst_entrada.moc"
