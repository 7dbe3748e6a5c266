// The representation letter and the delivery protocol: placeholders, the
// organisation in this state, both protocol layouts, totals, the archive
// code, the letter model's lookup and failures, and the reservations.

#include "apoio/banco_teste.h"
#include "delivery/carta.h"
#include "print/pdf_teste.h"
#include "print/rtf.h"
#include "store/banco.h"
#include "store/prestacoes.h"
#include "text/texto.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QStringList kMarcadores = {"(ministerio)", "(promotoria)", "(procuradoria)", "(exercicio)",
                                 "(nome)",       "(cidade)",     "(CNPJ)",         "(data)"};

struct Pdf {
    QStringList paginas;        // simplified text of each page
    QString carta, protocolo;   // pages before the protocol's title, and from it
};

// Splits the extracted text on form feeds into pages. Each page goes to carta until the first page
// that holds the protocol title; from then on every page goes to protocolo, because the flag is
// never reset. For example, pages [letter 1, letter 2, protocol] give carta = letter 1 + letter 2
// and protocolo = the protocol page. Each page is passed through Simplificado and ends with a
// newline.
Pdf LerPdf(const QString &arquivo)
{
    Pdf r;
    const QString texto = TextoPdf(arquivo);
    r.paginas = texto.split(QLatin1Char('\f'));
    // Text that ends with a form feed leaves a blank last piece after the split. Dropping it keeps
    // page counts and paginas.last() on the real last page, which cartaEProtocolo and the length
    // tests rely on.
    if (!r.paginas.isEmpty() && r.paginas.last().trimmed().isEmpty())
        r.paginas.removeLast();
    bool noProtocolo = false;
    for (const QString &p : r.paginas) {
        // The title is searched in the raw page text, before Simplificado, so the page that
        // carries it is the first one sent to protocolo.
        noProtocolo = noProtocolo || p.contains(QStringLiteral("Protocolo de entrega de Prestação de Contas Anual"));
        (noProtocolo ? r.protocolo : r.carta) += Simplificado(p) + QLatin1Char('\n');
    }
    return r;
}

// Paragraph text made one line, for phrases that may wrap.
QString Corrido(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.simplified();
}


// Returns true only when the file opens for writing and every byte is written. An empty array
// therefore succeeds on a writable path, which is how modeloComProblema creates an empty model.
// QFile's destructor closes the file.
bool Gravar(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// A Qt Test class. Each private slot is a test, and each slot ending in _data feeds rows to the
// slot of the same name without the suffix, read there with QFETCH.
class TstCarta : public QObject
{
    Q_OBJECT

    // A report of `ano` with its registration, accountant, some statement
    // values and a reservation.
    static int criarPrestacao(BancoTeste &b, int ano, const QString &sedeUF, const QString &sedeMunicipio)
    {
        QString erro;
        // Any failing step returns -1, so every caller only needs QVERIFY(id > 0).
        const int id = CriarPrestacao(b.db(), ano, &erro);
        if (id < 0)
            return -1;
        QSqlQuery q(b.db());
        // The sede fields and the EPUF fields carry different CNPJs and addresses, so the
        // cartaEProtocolo rows can tell which set the letter and protocol print for a given
        // SedeUF.
        q.prepare(QStringLiteral(
            "UPDATE DadosCadastrais SET NomeEntidade = :nome, CNPJ = '11.222.333/0001-81', SedeUF = :uf, "
            "SedeMunicipio = :mun, SedeLogradouro = 'RUA DAS PALMEIRAS', SedeNumero = '25', SedeComplemento = 'FUNDOS', "
            "SedeCep = '20000-000', EPUFCNPJ = '11.222.333/0002-62', EPUFLogradouro = 'AVENIDA DO CONTORNO', "
            "EPUFNumero = '900', EPUFComplemento = 'SALA 10', EPUFMunicipio = '3303302', EPUFUF = '33', "
            "EPUFCep = '24000-000', NomeRepresentanteLegal = 'JOSÉ DA SILVA' WHERE IdPrestacao = :id"));
        q.bindValue(QStringLiteral(":nome"), QStringLiteral("FUNDAÇÃO ESPERANÇA DO AMANHÃ"));
        q.bindValue(QStringLiteral(":uf"), sedeUF);
        q.bindValue(QStringLiteral(":mun"), sedeMunicipio);
        q.bindValue(QStringLiteral(":id"), id);
        if (!q.exec())
            return -1;
        const QString sid = QString::number(id);
        // The totals cartaEProtocolo expects from these values are 1.234.567,89 twice, -2.500,50,
        // 98.765,40, and 0,00 for despesas and superávit. So 1234567.891 must come out with two
        // decimals, and a NULL value or a missing account must print as zero. The chain stops at
        // the first exec that fails.
        const bool ok =
            b.exec(QStringLiteral("UPDATE DadosBalanco SET CRNome = 'MARIA CONTADORA', CRCRC = 'RJ-098765/O', "
                                  "CRUF = '33' WHERE IdPrestacao = ") + sid)
            && b.exec(QStringLiteral("UPDATE ContasDemonstrativos SET Valor = 1234567.891 WHERE IdConta = '01.' AND IdPrestacao = ") + sid)
            && b.exec(QStringLiteral("UPDATE ContasDemonstrativos SET Valor = 1234567.89 WHERE IdConta = '02.' AND IdPrestacao = ") + sid)
            && b.exec(QStringLiteral("UPDATE ContasDemonstrativos SET Valor = -2500.5 WHERE IdConta = '02.04.' AND IdPrestacao = ") + sid)
            && b.exec(QStringLiteral("UPDATE ContasDemonstrativos SET Valor = 98765.4 WHERE IdConta = '03.' AND IdPrestacao = ") + sid)
            && b.exec(QStringLiteral("UPDATE ContasDemonstrativos SET Valor = NULL WHERE IdConta = '04.' AND IdPrestacao = ") + sid)
            // no surplus or deficit account at all
            && b.exec(QStringLiteral("DELETE FROM ContasDemonstrativos WHERE IdConta = '05.04.99' AND IdPrestacao = ") + sid);
        if (!ok)
            return -1;
        QSqlQuery r(b.db());
        r.prepare(QStringLiteral("UPDATE DadosOutros SET Ressalvas = :r WHERE IdPrestacao = :id"));
        // Reservations are stored as RTF. The letter and Informacoes() are checked against this
        // plain sentence, in cartaEProtocolo and ressalvas.
        r.bindValue(QStringLiteral(":r"), RtfDeTextoSimples(QStringLiteral("Saldo bancário em conciliação.")));
        r.bindValue(QStringLiteral(":id"), id);
        return r.exec() ? id : -1;
    }

    // Holds every PDF the tests write. It is removed when the object is destroyed, unless
    // initTestCase turned auto-removal off.
    QTemporaryDir saida;

private slots:
    void initTestCase()
    {
        // With ZELPA_TESTE_MANTER set, the PDFs stay on disk and the folder is logged so they can
        // be opened by hand.
        if (qEnvironmentVariableIsSet("ZELPA_TESTE_MANTER")) {
            saida.setAutoRemove(false);
            qInfo("PDF em %s", qPrintable(saida.path()));
        }
    }

    // Each row gives the database state, the report year, the sede's UF and municipality codes,
    // and the expected "(cidade)" text, CNPJ and date-line city. It also gives phrases the
    // protocol must hold and phrases it must not.
    void cartaEProtocolo_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("ano");
        QTest::addColumn<QString>("sedeUF");
        QTest::addColumn<QString>("sedeMunicipio");
        QTest::addColumn<QString>("sedeMP");            // "(cidade)"
        QTest::addColumn<QString>("cnpj");               // organisation in this state
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QStringList>("noProtocolo");
        QTest::addColumn<QStringList>("foraDoProtocolo");

        // novo holds protocol phrases of the 2009-and-later rows, and antigo those of the 2008
        // rows. Each row that expects one list as present puts the other in foraDoProtocolo (or,
        // for the MT 2008 row, checks antigo against "Notarial"), so only one layout may appear.
        const QStringList novo = {"Total do ativo não circulante 0,00", "Total do passivo não circulante 0,00",
                                  "o Presidente do Conselho Deliberativo", "Conselho Deliberativo"};
        const QStringList antigo = {"Total do ativo realizável a longo prazo 0,00", "Total do ativo permanente 0,00",
                                    "Total do passivo exigível a longo prazo 0,00", "o Representante legal e o Contabilista"};

        QTest::newRow("sede no estado, 2009")
            << "RJ" << 2009 << "33" << "3304557" << "Rio de Janeiro - RJ" << "11.222.333/0001-81" << "Rio de Janeiro"
            << (novo + QStringList{"RUA DAS PALMEIRAS, 25 FUNDOS", "Rio de Janeiro RJ 20000-000"}) << antigo;
        // With the sede in another state, the EPUF CNPJ, address and city must appear. The sede's
        // CNPJ, street and "São Paulo" must be absent from the protocol.
        QTest::newRow("sede em outro estado")
            << "RJ" << 2012 << "35" << "3550308" << "Rio de Janeiro - RJ" << "11.222.333/0002-62" << "Niterói"
            << (novo + QStringList{"AVENIDA DO CONTORNO, 900 SALA 10", "Niterói RJ 24000-000"})
            << QStringList{"11.222.333/0001-81", "RUA DAS PALMEIRAS", "São Paulo"};
        QTest::newRow("2008, protocolo antigo")
            << "RJ" << 2008 << "33" << "3304557" << "Rio de Janeiro - RJ" << "11.222.333/0001-81" << "Rio de Janeiro"
            << antigo << novo;
        // In MT, the 2009 protocol adds the notarial line. The 2008 row only requires that
        // "Notarial" is absent.
        QTest::newRow("MT, 2009")
            << "MT" << 2009 << "51" << "5103403" << "Cuiabá - MT" << "11.222.333/0001-81" << "Cuiabá"
            << (novo + QStringList{"Protocolo 1º Serviço Notarial e Registral de Cuiabá"}) << antigo;
        QTest::newRow("MT, 2008: Ministério Público")
            << "MT" << 2008 << "51" << "5103403" << "Cuiabá - MT" << "11.222.333/0001-81" << "Cuiabá"
            << antigo << QStringList{"Notarial"};
    }
    void cartaEProtocolo()
    {
        QFETCH(QString, estado);
        QFETCH(int, ano);
        QFETCH(QString, sedeUF);
        QFETCH(QString, sedeMunicipio);
        QFETCH(QString, sedeMP);
        QFETCH(QString, cnpj);
        QFETCH(QString, cidade);
        QFETCH(QStringList, noProtocolo);
        QFETCH(QStringList, foraDoProtocolo);

        // Builds a database for the given state. VERIFICAR_BANCO ends the test if that failed.
        BancoTeste b(estado);
        VERIFICAR_BANCO(b);
        const int id = criarPrestacao(b, ano, sedeUF, sedeMunicipio);
        QVERIFY(id > 0);
        // A fixed date makes the date line predictable ("5 de março de 2026"). Setting a null
        // QDate afterwards keeps the fixed date from leaking into later tests.
        Dados().DataHoje = QDate(2026, 3, 5);
        // State, year and sedeUF in the name give each row its own file in saida.
        const QString arquivo = saida.filePath(QStringLiteral("carta-%1-%2-%3.pdf").arg(estado).arg(ano).arg(sedeUF));
        QString erro;
        QVERIFY2(GravarCartaPdf(b.db(), id, QStringLiteral("123456"), arquivo, &erro), qPrintable(erro));
        Dados().DataHoje = QDate();

        const Pdf pdf = LerPdf(arquivo);
        // Both parts must be non-empty. On failure, every page is printed with ---- between them.
        QVERIFY2(!pdf.carta.isEmpty() && !pdf.protocolo.isEmpty(), qPrintable(pdf.paginas.join("\n----\n")));
        const QString carta = Corrido(pdf.carta);
        // The state's NomeMP comes from the UF table. It must be non-empty, because several
        // phrases below embed it and an empty name would match anything.
        const QString nomeMP = b.valor(QStringLiteral("SELECT NomeMP FROM UF WHERE Sigla = '%1'").arg(estado)).toString();
        QVERIFY(!nomeMP.isEmpty());

        // Every placeholder replaced.
        for (const QString &m : kMarcadores)
            QVERIFY2(!carta.contains(m), qPrintable(m));
        const QStringList naCarta = {
            nomeMP,
            QStringLiteral("Referência: Prestação de Contas do exercício de %1").arg(ano),
            QStringLiteral("Prestação de Contas da FUNDAÇÃO ESPERANÇA DO AMANHÃ, inscrita no CNPJ sob o nº %1").arg(cnpj),
            QStringLiteral("entregue ao %1 em meio digital").arg(nomeMP),
            QStringLiteral("à disposição do %1, durante o prazo legal").arg(nomeMP),
            QStringLiteral("Colocamo-nos à disposição do %1 para").arg(nomeMP),
            sedeMP,
            QStringLiteral("%1, 5 de março de 2026").arg(cidade),
            QStringLiteral("Saldo bancário em conciliação."),
            QStringLiteral("Código do arquivo: 123456"),
            QStringLiteral("JOSÉ DA SILVA"),
            QStringLiteral("CRC nº RJ-098765/O - UF: RJ"),
        };
        for (const QString &t : naCarta)
            QVERIFY2(carta.contains(t), qPrintable(t + QStringLiteral("\n--- em ---\n") + pdf.carta));

        // The protocol: year, organisation in this state, totals and the code.
        const QStringList sempre = {
            QStringLiteral("Ano-base: %1").arg(ano),
            nomeMP,
            cnpj + QStringLiteral(" FUNDAÇÃO ESPERANÇA DO AMANHÃ"),
            QStringLiteral("Total do ativo circulante 0,00"),
            QStringLiteral("Total do ativo 1.234.567,89"),
            QStringLiteral("Total do passivo 1.234.567,89"),
            QStringLiteral("Total do patrimônio social líquido -2.500,50"),
            QStringLiteral("Total das receitas 98.765,40"),
            QStringLiteral("Total das despesas 0,00"),
            QStringLiteral("Superávit ou déficit do exercício 0,00"),
            QStringLiteral("Código do arquivo: 123456"),
        };
        // A phrase passes if found in either the one-line text or the per-page text as LerPdf
        // built it.
        for (const QString &t : sempre + noProtocolo)
            QVERIFY2(Corrido(pdf.protocolo).contains(t) || pdf.protocolo.contains(t),
                     qPrintable(t + QStringLiteral("\n--- em ---\n") + pdf.protocolo));
        // Absence is checked on the per-page text only.
        for (const QString &t : foraDoProtocolo)
            QVERIFY2(!pdf.protocolo.contains(t), qPrintable(t));
        // The protocol fits on one page.
        QCOMPARE(pdf.protocolo.count(QStringLiteral("Protocolo de entrega de Prestação de Contas Anual")), 1);
        // The archive code must be on the final page, which is the protocol's.
        QVERIFY(pdf.paginas.last().contains(QStringLiteral("Código do arquivo: 123456")));

        // The PDF's document information must give the author, the letter's title, and a subject
        // that contains the year.
        const auto info = InfoPdf(arquivo);
        QCOMPARE(info.value(QStringLiteral("Author")), QStringLiteral("Zelpa"));
        QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("Carta de Representação da Administração"));
        QVERIFY(info.value(QStringLiteral("Subject")).contains(QString::number(ano)));
    }

    // Rows give a document text, a value, the count SubstituirMarcador must return and the text
    // after it. They show that at most 10 occurrences are replaced per call, that the inserted
    // value is not searched again, and that case matters. They also show that an empty value
    // deletes the placeholder and that a placeholder split across paragraphs is not found.
    void substituirMarcador_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("substituidos");
        QTest::addColumn<QString>("resultado");

        QTest::newRow("doze vezes, dez substituídas")
            << QString(QStringLiteral("(nome) ")).repeated(12).trimmed() << "X" << 10
            << (QString(QStringLiteral("X ")).repeated(10) + QStringLiteral("(nome) (nome)"));
        QTest::newRow("valor com o marcador não é buscado de novo")
            << "a (nome) b (nome)" << "[(nome)]" << 2 << "a [(nome)] b [(nome)]";
        QTest::newRow("maiúsculas contam") << "(Nome) (NOME) (nome)" << "X" << 1 << "(Nome) (NOME) X";
        QTest::newRow("valor vazio") << "a(nome)b" << "" << 1 << "ab";
        QTest::newRow("ausente") << "sem marcadores" << "X" << 0 << "sem marcadores";
        QTest::newRow("entre parágrafos não") << "(no\nme)" << "X" << 0 << "(no\nme)";
    }
    void substituirMarcador()
    {
        QFETCH(QString, texto);
        QFETCH(QString, valor);
        QFETCH(int, substituidos);
        QFETCH(QString, resultado);
        // setPlainText turns each newline into a paragraph break, so the last row places "(no" and
        // "me)" in different blocks.
        QTextDocument doc;
        doc.setPlainText(texto);
        QCOMPARE(SubstituirMarcador(&doc, QStringLiteral("(nome)"), valor), substituidos);
        QCOMPARE(doc.toPlainText(), resultado);
    }

    void substituirMantemFormatacao()
    {
        // "(nome)" bold and italic in the middle of plain text, its last
        // characters in another format: the value takes the first one's.
        QTextDocument doc;
        // "(no" is inserted bold italic and "me)" plain, so the placeholder spans two format runs.
        QTextCursor c(&doc);
        QTextCharFormat normal, negrito;
        negrito.setFontWeight(QFont::Bold);
        negrito.setFontItalic(true);
        c.insertText(QStringLiteral("Da "), normal);
        c.insertText(QStringLiteral("(no"), negrito);
        c.insertText(QStringLiteral("me)"), normal);
        c.insertText(QStringLiteral(", inscrita"), normal);
        QCOMPARE(SubstituirMarcador(&doc, QStringLiteral("(nome)"), QStringLiteral("FUNDAÇÃO X")), 1);
        QCOMPARE(doc.toPlainText(), QStringLiteral("Da FUNDAÇÃO X, inscrita"));
        QTextCursor v(&doc);
        // "Da " fills positions 0 to 2, so the 10-character value fills 3 to 12. A cursor's
        // charFormat is that of the character just before it: position 4 reads "F", 13 reads "X",
        // and 14 reads the comma.
        v.setPosition(4);
        QCOMPARE(v.charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(v.charFormat().fontItalic());
        v.setPosition(13);   // after the value's last character
        QCOMPARE(v.charFormat().fontWeight(), int(QFont::Bold));
        v.setPosition(14);   // the comma after it
        QVERIFY(v.charFormat().fontWeight() != int(QFont::Bold));
    }

    void textoData_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("texto");
        // The month as the letter's body writes it, in lower case.
        QTest::newRow("janeiro") << QDate(2025, 1, 1) << "Cuiabá, 1 de janeiro de 2025";
        QTest::newRow("março") << QDate(2026, 3, 5) << "Cuiabá, 5 de março de 2026";
        QTest::newRow("dezembro") << QDate(2026, 12, 13) << "Cuiabá, 13 de dezembro de 2026";
    }
    void textoData()
    {
        QFETCH(QDate, data);
        QFETCH(QString, texto);
        // The day carries no leading zero ("1 de janeiro") and comes between the city with a comma
        // and the month and year.
        QCOMPARE(TextoDataCarta(QStringLiteral("Cuiabá"), data), texto);
    }

    void modeloDaPastaDoProgramaPrimeiro()
    {
        // A model in the program folder wins over the shipped one; a
        // placeholder it has 12 times is replaced 10 times.
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = criarPrestacao(b, 2015, QStringLiteral("33"), QStringLiteral("3304557"));
        QVERIFY(id > 0);
        // An RTF model with 12 "(nome)", where odd indices are wrapped in a \b group, so every
        // second placeholder is bold. Written as Representacao.rtf in the database's folder, it is
        // the model Preparar must pick up.
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 Modelo local:";
        for (int i = 0; i < 12; ++i)
            rtf += i % 2 ? " {\\b (nome)}" : " (nome)";
        rtf += "\\par}";
        QVERIFY(Gravar(b.pasta.filePath(QStringLiteral("Representacao.rtf")), rtf));

        TCartaRepresentacao carta;
        QString erro;
        QVERIFY2(carta.Preparar(b.db(), id, QStringLiteral("654321"), &erro), qPrintable(erro));
        const QString texto = carta.Carta()->toPlainText();
        QVERIFY(texto.startsWith(QStringLiteral("Modelo local:")));
        // The 10-per-call limit holds through Preparar: 10 names and 2 leftover placeholders.
        QCOMPARE(texto.count(QStringLiteral("FUNDAÇÃO ESPERANÇA DO AMANHÃ")), 10);
        QCOMPARE(texto.count(QStringLiteral("(nome)")), 2);
        // The bold ones stayed bold.
        QTextCursor c = carta.Carta()->find(QStringLiteral("FUNDAÇÃO ESPERANÇA DO AMANHÃ"), 20);
        QVERIFY(!c.isNull());
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));

        // Without it, the shipped model.
        QVERIFY(QFile::remove(b.pasta.filePath(QStringLiteral("Representacao.rtf"))));
        // With the local file removed, the same object must prepare from the shipped model,
        // recognised by its title.
        QVERIFY2(carta.Preparar(b.db(), id, QStringLiteral("654321"), &erro), qPrintable(erro));
        QVERIFY(carta.Carta()->toPlainText().contains(QStringLiteral("CARTA DE REPRESENTAÇÃO DA ADMINISTRAÇÃO")));
    }

    void modeloShippedTemTodosOsMarcadores()
    {
        // ZELPA_TESTE_DADOS must name the folder that holds the shipped model; an unset variable
        // makes the open fail.
        const QString arquivo = qEnvironmentVariable("ZELPA_TESTE_DADOS") + QStringLiteral("/Representacao.rtf");
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(EhRtf(bytes));
        // The model declares code page 1252 and every byte is below 0x80, so accented characters
        // can only appear as RTF escapes.
        QVERIFY(bytes.contains("\\ansicpg1252"));
        for (char c : bytes)   // Windows-1252 through escapes only
            QVERIFY(uchar(c) < 0x80);
        // The placeholders are looked for in the text extracted from the RTF, not in the raw
        // bytes.
        const QString texto = TextoSimplesRtf(bytes);
        for (const QString &m : kMarcadores)
            QVERIFY2(texto.contains(m), qPrintable(m));
    }

    // Each case prepares the model path differently. "ausente" leaves nothing there, "pasta"
    // creates a directory, "binario" writes 512 bytes that are not RTF, and "vazio" writes an
    // empty file. Each row gives the message fragment that the error must contain.
    void modeloComProblema_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("ausente") << "ausente" << "não foi encontrado";
        QTest::newRow("pasta") << "pasta" << "Não foi possível ler";
        QTest::newRow("binário") << "binario" << "vazio ou danificado";
        QTest::newRow("vazio") << "vazio" << "vazio ou danificado";
    }
    void modeloComProblema()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = criarPrestacao(b, 2015, QStringLiteral("33"), QStringLiteral("3304557"));
        QVERIFY(id > 0);
        const QString modelo = b.pasta.filePath(QStringLiteral("modelo.rtf"));
        if (caso == QLatin1String("pasta"))
            QVERIFY(QDir().mkpath(modelo));
        else if (caso == QLatin1String("binario"))
            QVERIFY(Gravar(modelo, QByteArray("\x00\x01\x02\xff\xfe\x00\x13\x37", 8).repeated(64)));
        else if (caso == QLatin1String("vazio"))
            QVERIFY(Gravar(modelo, QByteArray()));

        const QString pdf = b.pasta.filePath(QStringLiteral("carta.pdf"));
        QString erro;
        // The last argument overrides the model. A failure must name its cause, add "não foram
        // impressos", and leave no PDF file behind.
        QVERIFY(!GravarCartaPdf(b.db(), id, QStringLiteral("123456"), pdf, &erro, modelo));
        QVERIFY2(erro.contains(mensagem), qPrintable(erro));
        QVERIFY2(erro.contains(QStringLiteral("não foram impressos")), qPrintable(erro));
        QVERIFY(!QFile::exists(pdf));
    }

    void prestacaoInexistente()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        // Id 999 was never created in the fresh database, and the error must be exactly this
        // sentence.
        QVERIFY(!GravarCartaPdf(b.db(), 999, QStringLiteral("123456"), b.pasta.filePath(QStringLiteral("x.pdf")), &erro));
        QCOMPARE(erro, QStringLiteral("Prestação não encontrada."));
    }

    void ressalvas()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = criarPrestacao(b, 2015, QStringLiteral("33"), QStringLiteral("3304557"));
        QVERIFY(id > 0);
        TCartaRepresentacao carta;
        QString erro;
        QVERIFY2(carta.Preparar(b.db(), id, QStringLiteral("111111"), &erro), qPrintable(erro));
        // Informacoes().Ressalvas holds the stored RTF. Its trimmed plain text must be what
        // criarPrestacao stored.
        QCOMPARE(TextoSimplesRtf(carta.Informacoes().Ressalvas).trimmed(), QStringLiteral("Saldo bancário em conciliação."));

        // Stored.
        const QByteArray primeira = RtfDeTextoSimples(QStringLiteral("Primeira ressalva."));
        QVERIFY2(carta.GravarRessalvas(primeira, &erro), qPrintable(erro));
        QCOMPARE(b.valor(QStringLiteral("SELECT Ressalvas FROM DadosOutros WHERE IdPrestacao = %1").arg(id)).toByteArray(),
                 primeira);

        // A report that lost its row gets one back.
        QVERIFY(b.exec(QStringLiteral("DELETE FROM DadosOutros WHERE IdPrestacao = %1").arg(id)));
        QVERIFY2(carta.GravarRessalvas(primeira, &erro), qPrintable(erro));
        QCOMPARE(b.contar(QStringLiteral("FROM DadosOutros WHERE IdPrestacao = %1").arg(id)), 1);

        // A failed write is reported, and the letter still prints what was typed.
        QVERIFY(b.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON DadosOutros "
                                      "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END")));
        const QByteArray segunda = RtfDeTextoSimples(QStringLiteral("Segunda ressalva, não gravada."));
        QVERIFY(!carta.GravarRessalvas(segunda, &erro));
        QVERIFY2(erro.contains(QStringLiteral("Não foi possível gravar as ressalvas")), qPrintable(erro));
        QVERIFY2(erro.contains(QStringLiteral("disco cheio")), qPrintable(erro));
        QCOMPARE(b.valor(QStringLiteral("SELECT Ressalvas FROM DadosOutros WHERE IdPrestacao = %1").arg(id)).toByteArray(),
                 primeira);
        const QString pdf = saida.filePath(QStringLiteral("ressalvas.pdf"));
        // GravarPdf prints the reservations last passed to the object, even though storing them
        // failed.
        QVERIFY2(carta.GravarPdf(pdf, &erro), qPrintable(erro));
        QVERIFY(Corrido(LerPdf(pdf).carta).contains(QStringLiteral("Segunda ressalva, não gravada.")));

        // A report that does not exist gets no row.
        QVERIFY(!GravarRessalvas(b.db(), 999, primeira, &erro));
        QCOMPARE(b.contar(QStringLiteral("FROM DadosOutros WHERE IdPrestacao = 999")), 0);
    }

    // Rows cover the new layout, the 2008 layout and the MT variant.
    void camposNoMaximo_data()
    {
        QTest::addColumn<int>("ano");
        QTest::addColumn<QString>("estado");
        QTest::newRow("2015, RJ") << 2015 << "RJ";
        QTest::newRow("2008, protocolo antigo") << 2008 << "RJ";
        QTest::newRow("MT") << 2015 << "MT";
    }
    void camposNoMaximo()
    {
        // Every field at its longest: text wraps inside its box, nothing is
        // written over anything, and every page names the organisation, its
        // CNPJ, the archive code and its place among the pages.
        QFETCH(int, ano);
        QFETCH(QString, estado);
        BancoTeste b(estado);
        VERIFICAR_BANCO(b);
        const int id = criarPrestacao(b, ano, estado == QLatin1String("MT") ? QStringLiteral("51") : QStringLiteral("33"),
                                      estado == QLatin1String("MT") ? QStringLiteral("5103403") : QStringLiteral("3304557"));
        QVERIFY(id > 0);
        // Repeats the word and a space until the text reaches the size, cuts it to the size, and
        // trims. "ASSOCIAÇÃO BENEFICENTE " is 23 characters, so 150 is six copies plus "ASSOCIAÇÃO
        // B", with no trailing space to trim.
        auto longo = [](const QString &palavra, int tamanho) {
            QString t;
            while (t.size() < tamanho)
                t += palavra + QLatin1Char(' ');
            return t.left(tamanho).trimmed();
        };
        const QString nome = longo(QStringLiteral("ASSOCIAÇÃO BENEFICENTE"), 150);
        // Confirms the trim removed nothing, so the name really is 150 characters long.
        QCOMPARE(nome.size(), 150);
        QSqlQuery q(b.db());
        q.prepare(QStringLiteral("UPDATE DadosCadastrais SET NomeEntidade = :n, SedeLogradouro = :l, SedeNumero = :num, "
                                 "SedeComplemento = :c, NomeRepresentanteLegal = :r WHERE IdPrestacao = :id"));
        q.bindValue(QStringLiteral(":n"), nome);
        q.bindValue(QStringLiteral(":l"), longo(QStringLiteral("AVENIDA PRESIDENTE"), 115));
        q.bindValue(QStringLiteral(":num"), QStringLiteral("1234567890"));
        q.bindValue(QStringLiteral(":c"), longo(QStringLiteral("BLOCO"), 20));
        q.bindValue(QStringLiteral(":r"), longo(QStringLiteral("MARIA APARECIDA"), 100));
        q.bindValue(QStringLiteral(":id"), id);
        QVERIFY(q.exec());
        QSqlQuery c(b.db());
        c.prepare(QStringLiteral("UPDATE DadosBalanco SET CRNome = :n WHERE IdPrestacao = :id"));
        c.bindValue(QStringLiteral(":n"), longo(QStringLiteral("JOSEFINA CONTADORA"), 100));
        c.bindValue(QStringLiteral(":id"), id);
        QVERIFY(c.exec());
        // Every account of the report gets the same 15-digit value, the widest total the layout
        // must hold.
        QVERIFY(b.exec(QStringLiteral("UPDATE ContasDemonstrativos SET Valor = 999999999999.99 WHERE IdPrestacao = %1").arg(id)));

        const QString arquivo = saida.filePath(QStringLiteral("longos-%1-%2.pdf").arg(ano).arg(estado));
        QString erro;
        QVERIFY2(GravarCartaPdf(b.db(), id, QStringLiteral("654321"), arquivo, &erro), qPrintable(erro));
        const QList<PalavraPdf> palavras = PalavrasPdf(arquivo);
        QVERIFY(!palavras.isEmpty());
        // PalavrasSobrepostas returns the words whose boxes collide, and the list must be empty.
        const QStringList sobrepostas = PalavrasSobrepostas(palavras);
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(QLatin1Char('\n'))));

        // The name wraps inside the page and the protocol holds it whole.
        const Pdf pdf = LerPdf(arquivo);
        QVERIFY(Corrido(pdf.protocolo).contains(QStringLiteral("Código do arquivo: 654321")));
        // Each word's box must lie more than 20 points inside both side edges of a
        // 595.3-point-wide page.
        for (const PalavraPdf &w : palavras)
            QVERIFY2(w.caixa.right() < 595.3 - 20 && w.caixa.left() > 20, qPrintable(w.texto));
        // Every page is checked after Corrido, so phrases broken across lines still match. The
        // name is checked by its first 60 characters because the whole 150 wraps. The page pattern
        // accepts only single-digit page numbers.
        for (int i = 0; i < pdf.paginas.size(); ++i) {
            const QString pagina = Corrido(Simplificado(pdf.paginas[i]));
            QVERIFY2(pagina.contains(QStringLiteral("Código do arquivo: 654321")), qPrintable(pagina));
            QVERIFY2(pagina.contains(QStringLiteral("CNPJ 11.222.333/0001-81")), qPrintable(pagina));
            QVERIFY2(pagina.contains(QRegularExpression(QStringLiteral("Página \\d de \\d"))), qPrintable(pagina));
            QVERIFY2(pagina.contains(nome.left(60)), qPrintable(pagina));
        }
    }

    void retificadoraMarcada_data()
    {
        QTest::addColumn<int>("retificadora");
        QTest::newRow("original") << 0;
        QTest::newRow("retificadora") << 1;
    }
    void retificadoraMarcada()
    {
        // An amending delivery says so beside its code, on the letter and on
        // the protocol; an original does not.
        QFETCH(int, retificadora);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = criarPrestacao(b, 2015, QStringLiteral("33"), QStringLiteral("3304557"));
        QVERIFY(id > 0);
        // RETIFICADORA is set to the row's 0 or 1 before printing.
        QVERIFY(b.exec(QStringLiteral("UPDATE Prestacoes SET RETIFICADORA = %1 WHERE IdPrestacao = %2").arg(retificadora).arg(id)));
        const QString arquivo = saida.filePath(QStringLiteral("retificadora-%1.pdf").arg(retificadora));
        QString erro;
        QVERIFY2(GravarCartaPdf(b.db(), id, QStringLiteral("777777"), arquivo, &erro), qPrintable(erro));
        const Pdf pdf = LerPdf(arquivo);
        const QString marca = QStringLiteral("Código do arquivo: 777777 - Retificadora");
        // The suffix must appear on both letter and protocol exactly when the flag is 1. The bare
        // code must be on the protocol in both cases.
        QCOMPARE(Corrido(pdf.carta).contains(marca), retificadora == 1);
        QCOMPARE(Corrido(pdf.protocolo).contains(marca), retificadora == 1);
        QVERIFY(Corrido(pdf.protocolo).contains(QStringLiteral("Código do arquivo: 777777")));
    }

    void protocoloSemErroDeGrafia()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = criarPrestacao(b, 2015, QStringLiteral("33"), QStringLiteral("3304557"));
        QVERIFY(id > 0);
        const QString arquivo = saida.filePath(QStringLiteral("grafia.pdf"));
        QString erro;
        QVERIFY2(GravarCartaPdf(b.db(), id, QStringLiteral("123456"), arquivo, &erro), qPrintable(erro));
        const Pdf pdf = LerPdf(arquivo);
        // Checks the correct spelling is present and the misspelling is absent.
        QVERIFY(pdf.protocolo.contains(QStringLiteral("Município")));
        QVERIFY(!pdf.protocolo.contains(QStringLiteral("Munípio")));
    }

    void cartaLongaContinuaNaPagina()
    {
        // A letter longer than a page flows on, its lines whole, and the
        // signatures stay together.
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = criarPrestacao(b, 2015, QStringLiteral("33"), QStringLiteral("3304557"));
        QVERIFY(id > 0);
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ";
        for (int i = 1; i <= 150; ++i)
            rtf += "Linha " + QByteArray::number(i) + " da carta de (nome).\\par ";
        rtf += "}";
        const QString modelo = b.pasta.filePath(QStringLiteral("longa.rtf"));
        QVERIFY(Gravar(modelo, rtf));
        const QString pdf = saida.filePath(QStringLiteral("longa.pdf"));
        QString erro;
        QVERIFY2(GravarCartaPdf(b.db(), id, QStringLiteral("222222"), pdf, &erro, modelo), qPrintable(erro));
        const Pdf r = LerPdf(pdf);
        // 150 lines must spill onto at least four pages, protocol included.
        QVERIFY(r.paginas.size() >= 4);
        int proxima = 1;
        // Lines must appear whole and numbered consecutively. proxima ending at 151 means all 150
        // were seen, with none split, lost or repeated at a page break.
        for (const QString &linha : r.carta.split(QLatin1Char('\n'))) {
            if (!linha.startsWith(QStringLiteral("Linha ")))
                continue;
            const QString nome = proxima <= 10 ? QStringLiteral("FUNDAÇÃO ESPERANÇA DO AMANHÃ") : QStringLiteral("(nome)");
            QCOMPARE(linha, QStringLiteral("Linha %1 da carta de %2.").arg(proxima).arg(nome));
            ++proxima;
        }
        QCOMPARE(proxima, 151);
        // "Atenciosamente" and the three signatures on one page.
        for (const QString &p : r.paginas)
            if (p.contains(QStringLiteral("Atenciosamente")))
                QVERIFY(p.contains(QStringLiteral("Conselho Deliberativo")) && p.contains(QStringLiteral("JOSÉ DA SILVA")));
    }

    void assinaturasComOUltimoParagrafo()
    {
        // Whatever the letter's length, the page with the closing and the
        // signatures also holds the letter's last paragraph.
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = criarPrestacao(b, 2015, QStringLiteral("33"), QStringLiteral("3304557"));
        QVERIFY(id > 0);
        const QString modelo = b.pasta.filePath(QStringLiteral("medida.rtf"));
        int duasPaginas = 0;
        // Thirteen lengths from 24 to 60 in steps of 3, overwriting the same model file each time.
        // The range is meant to move the letter's end across a page break.
        for (int linhas = 24; linhas <= 60; linhas += 3) {
            QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ";
            for (int i = 1; i <= linhas; ++i)
                rtf += "Linha " + QByteArray::number(i) + " da carta.\\par ";
            rtf += "}";
            QVERIFY(Gravar(modelo, rtf));
            const QString pdf = saida.filePath(QStringLiteral("medida-%1.pdf").arg(linhas));
            QString erro;
            QVERIFY2(GravarCartaPdf(b.db(), id, QStringLiteral("222222"), pdf, &erro, modelo), qPrintable(erro));
            const Pdf r = LerPdf(pdf);
            bool achou = false;
            for (const QString &p : r.paginas)
                if (p.contains(QStringLiteral("Atenciosamente"))) {
                    achou = true;
                    // The last paragraph is numbered with the line count, so "Linha N da carta."
                    // for N = linhas must share the closing's page.
                    QVERIFY2(p.contains(QStringLiteral("Linha %1 da carta.").arg(linhas)),
                             qPrintable(QStringLiteral("%1 linhas").arg(linhas)));
                }
            QVERIFY(achou);
            duasPaginas += r.paginas.size() > 2 ? 1 : 0;   // letter on two pages, then the protocol
        }
        // At least one length must have pushed the letter onto two pages, or the page-break case
        // was never exercised.
        QVERIFY(duasPaginas > 0);
    }
};

// QTEST_MAIN supplies main and runs every slot. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TstCarta)
#include "tst_carta.moc"
