// Field editors and the renderer: every kind takes a value silently, gives
// back what the user typed in the stored form, refuses what is invalid, and
// the rules and dependent lookups follow the values.

#include "apoio/banco_teste.h"
#include "app/apoio_secao.h"
#include "app/campos.h"
#include "print/rtf.h"
#include "store/prestacoes.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>

#include "store/banco.h"

// Qt Test class for the field editors, FormularioCampos and TabelaCache. Each test builds its own
// BancoTeste and report, and RespostasModais collects the warning texts that the editors raise.
// The tests then compare what the widget shows, what TabelaCache holds as pending and what the
// database ends up storing.
class TstSecaoCampos : public QObject
{
    Q_OBJECT

    static DefCampo def(const QString &coluna, TipoCampo tipo, Caixa caixa = Caixa::Mista)
    {
        // Builds the smallest usable field definition, with the caption set to the column name.
        // Options, lookup query, width and parameter keep DefCampo's own defaults, and only the
        // tests that need them fill them in.
        DefCampo d;
        d.coluna = coluna;
        d.rotulo = coluna;
        d.tipo = tipo;
        d.caixa = caixa;
        return d;
    }

private Q_SLOTS:
    // Typed text (key by key) -> value stored in the database.
    void digitarEGravar_data()
    {
        // The enums travel as int, so the data table needs no metatype registration for TipoCampo
        // or Caixa. digitarEGravar casts them back.
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("caixa");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("exibido");     // after leaving the field
        QTest::addColumn<QString>("gravado");     // NULL: "<nulo>"
        QTest::addColumn<QString>("aviso");

        // Short aliases for the case modes, so the rows below stay readable.
        const int mista = int(Caixa::Mista), alta = int(Caixa::Alta), baixa = int(Caixa::Baixa);
        QTest::newRow("texto maiúsculo acentuado") << "NomeEntidade" << int(TipoCampo::Texto) << alta
            << QStringLiteral("Associação São José") << QStringLiteral("ASSOCIAÇÃO SÃO JOSÉ")
            << QStringLiteral("ASSOCIAÇÃO SÃO JOSÉ") << QString();
        QTest::newRow("texto minúsculo") << "PaginaInternet" << int(TipoCampo::Texto) << baixa
            << "WWW.Exemplo.ORG.br" << "www.exemplo.org.br" << "www.exemplo.org.br" << QString();
        // Twenty-six letters are typed, but only the first twenty survive. The editor's length
        // limit drops every keystroke past it.
        QTest::newRow("texto cortado na largura") << "Sigla" << int(TipoCampo::Texto) << mista
            << "ABCDEFGHIJKLMNOPQRSTUVWXYZ" << "ABCDEFGHIJKLMNOPQRST" << "ABCDEFGHIJKLMNOPQRST" << QString();
        QTest::newRow("cnpj válido") << "CNPJ" << int(TipoCampo::Cnpj) << mista
            << "11222333000181" << "11.222.333/0001-81" << "11.222.333/0001-81" << QString();
        // A wrong check digit is still shown with the mask applied, but the column stays NULL and
        // exactly one warning is raised.
        QTest::newRow("cnpj inválido") << "CNPJ" << int(TipoCampo::Cnpj) << mista
            << "11222333000182" << "11.222.333/0001-82" << "<nulo>" << QString::fromUtf8(kCnpjInvalido);
        // With only four digits typed, the mask's literal characters stay on screen as "11.22./-".
        // The value is refused when the user leaves the field.
        QTest::newRow("cnpj incompleto") << "CNPJ" << int(TipoCampo::Cnpj) << mista
            << "1122" << "11.22./-" << "<nulo>" << QString::fromUtf8(kCnpjInvalido);
        QTest::newRow("cpf válido") << "NomeDivulgacao" << int(TipoCampo::Cpf) << mista
            << "52998224725" << "529.982.247-25" << "529.982.247-25" << QString();
        QTest::newRow("cpf inválido") << "NomeDivulgacao" << int(TipoCampo::Cpf) << mista
            << "52998224724" << "529.982.247-24" << "<nulo>" << QString::fromUtf8(kCpfInvalido);
        QTest::newRow("cep") << "SedeCep" << int(TipoCampo::Cep) << mista
            << "20010020" << "20010-020" << "20010-020" << QString();
        QTest::newRow("telefone") << "SedeTelefone" << int(TipoCampo::Telefone) << mista
            << "21987654321" << "(21)98765-4321" << "(21)98765-4321" << QString();
        // Dates are typed and shown as day/month/year but stored in ISO form: 31122020 shows as
        // 31/12/2020 and is stored as 2020-12-31.
        QTest::newRow("data") << "DataInicioAtividades" << int(TipoCampo::Data) << mista
            << "31122020" << "31/12/2020" << "2020-12-31" << QString();
        // February 31 passes the mask but fails the calendar check, so it is refused and nothing
        // is stored.
        QTest::newRow("data inválida") << "DataInicioAtividades" << int(TipoCampo::Data) << mista
            << "31022020" << "31/02/2020" << "<nulo>" << QString::fromUtf8(kDataInvalida);
        // The comma marks the decimals. The display adds thousands separators and two decimal
        // places, while the stored value uses a point and no grouping.
        QTest::newRow("moeda") << "DotacaoInicial" << int(TipoCampo::Moeda) << mista
            << "1234567,5" << "1.234.567,50" << "1234567.5" << QString();
        // Dots typed by the user are read as grouping rather than decimals, so 1.000,25 is stored
        // as 1000.25.
        QTest::newRow("moeda com pontos digitados") << "DotacaoInicial" << int(TipoCampo::Moeda) << mista
            << "1.000,25" << "1.000,25" << "1000.25" << QString();
        QTest::newRow("inteiro") << "EstatutoNumeroReformas" << int(TipoCampo::Inteiro) << mista
            << "12345" << "12.345" << "12345" << QString();
        QTest::newRow("inteiro no limite de 32 bits") << "EstatutoNumeroReformas" << int(TipoCampo::Inteiro) << mista
            << "2147483647" << "2.147.483.647" << "2147483647" << QString();
        QTest::newRow("inteiro acima de 32 bits") << "EstatutoNumeroReformas" << int(TipoCampo::Inteiro) << mista
            << "3000000000" << "300.000.000" << "300000000"
            << QStringLiteral("O valor 3.000.000.000 é grande demais para este campo (máximo 2.147.483.647).");
        // The Codigo kind shows its digits without thousands separators, unlike Inteiro.
        QTest::newRow("ano sem separador") << "EstatutoNumeroReformas" << int(TipoCampo::Codigo) << mista
            << "2023" << "2023" << "2023" << QString();
        // The percentage shows two decimal places and a trailing " %", but stores the bare number
        // with a point.
        QTest::newRow("percentual") << "DotacaoInicial" << int(TipoCampo::Percentual) << mista
            << "12,5" << "12,50 %" << "12.5" << QString();
        // Ten digits are read as area code plus an eight-digit number, and nine digits as a number
        // without an area code. Both are stored with the mask.
        QTest::newRow("telefone de 8 dígitos") << "SedeTelefone" << int(TipoCampo::Telefone) << mista
            << "2123456789" << "(21)2345-6789" << "(21)2345-6789" << QString();
        QTest::newRow("telefone sem DDD") << "SedeTelefone" << int(TipoCampo::Telefone) << mista
            << "987654321" << "98765-4321" << "98765-4321" << QString();
        // Too few digits for any phone layout: the raw digits stay on screen and the column stays
        // NULL.
        QTest::newRow("telefone incompleto") << "SedeTelefone" << int(TipoCampo::Telefone) << mista
            << "21234" << "21234" << "<nulo>" << QString::fromUtf8(kTelefoneInvalido);
        // The character that cannot be stored is dropped with a warning, and the rest of the text
        // is still upper-cased and kept.
        QTest::newRow("texto fora do Windows-1252") << "NomeEntidade" << int(TipoCampo::Texto) << alta
            << QStringLiteral("Ação✓x") << QStringLiteral("AÇÃOX") << QStringLiteral("AÇÃOX")
            << QStringLiteral("O caractere “✓” não pode ser gravado: use apenas letras, números e sinais do português.");
        // The typographic minus sign is replaced by a plain hyphen before the case rule applies.
        QTest::newRow("sinal de menos vira hífen") << "NomeEntidade" << int(TipoCampo::Texto) << alta
            << QStringLiteral("a−b") << QStringLiteral("A-B") << QStringLiteral("A-B") << QString();
    }
    // Types the value key by key into a one-field form, leaves the field, and checks the display,
    // the warnings, the pending state and the stored value.
    void digitarEGravar()
    {
        QFETCH(QString, coluna);
        QFETCH(int, tipo);
        QFETCH(int, caixa);
        QFETCH(QString, digitado);
        QFETCH(QString, exibido);
        QFETCH(QString, gravado);
        QFETCH(QString, aviso);

        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        // The test opens a new report for 2020, and any id that is not positive means it failed,
        // with the reason in erro.
        const int id = CriarPrestacao(b.db(), 2020, &erro);
        QVERIFY2(id > 0, qPrintable(erro));
        // Warnings land in modais.avisos and are compared below as one string.
        RespostasModais modais;

        // The cache covers only the column under test, so a pending change can come only from this
        // field.
        TabelaCache t(QStringLiteral("DadosCadastrais"), {coluna});
        QVERIFY(t.Abrir(b.db(), id));
        // One group named "g" holding one field, and the form edits through the cache t.
        FormularioCampos f({{QStringLiteral("g"), QString(), {def(coluna, TipoCampo(tipo), Caixa(caixa))}}}, &t);
        QLineEdit *ed = Linha(&f, coluna);
        QVERIFY(ed);
        // Starting at position 0 makes the masked kinds take the typed digits from their first
        // slot.
        ed->setCursorPosition(0);
        Digitar(ed, digitado);
        // Validation, the refusal warning and the value sent to the cache all happen on leaving
        // the field, not per keystroke.
        SairDoCampo(ed);
        QCOMPARE(ed->text(), exibido);
        // Several warnings would appear joined by '|'. An empty expected string means no warning
        // at all.
        QCOMPARE(modais.avisos.join(u'|'), aviso);
        // A refused value is kept on screen for correction, never stored.
        QCOMPARE(t.HaAlteracoes(), aviso.isEmpty() || gravado != QLatin1String("<nulo>"));
        // Gravar is expected to succeed even when the refused value left nothing to write.
        QVERIFY(t.Gravar(&erro));
        // The column name is quoted in the SQL because it comes from the data row.
        const QVariant v = b.valor(QStringLiteral("SELECT \"%1\" FROM DadosCadastrais WHERE IdPrestacao = %2").arg(coluna).arg(id));
        QCOMPARE(v.isNull() ? QStringLiteral("<nulo>") : v.toString(), gravado);
    }

    // Values stored by earlier versions, with or without punctuation, show
    // without shifting digits and are not rewritten unless the user edits them.
    void mascarasComValoresAntigos_data()
    {
        // Values already in the database, in old punctuated or bare forms, must show masked and
        // stay untouched unless they are edited.
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("armazenado");
        QTest::addColumn<QString>("exibido");
        const int tel = int(TipoCampo::Telefone), cep = int(TipoCampo::Cep);
        QTest::newRow("telefone 8 dígitos") << "SedeTelefone" << tel << "(21)2345-6789" << "(21)2345-6789";
        QTest::newRow("telefone 9 dígitos") << "SedeTelefone" << tel << "(21)98765-4321" << "(21)98765-4321";
        QTest::newRow("telefone sem DDD") << "SedeTelefone" << tel << "2345-6789" << "2345-6789";
        QTest::newRow("telefone só dígitos") << "SedeTelefone" << tel << "2123456789" << "(21)2345-6789";
        QTest::newRow("telefone fora do padrão") << "SedeTelefone" << tel << "RAMAL 12" << "RAMAL 12";
        QTest::newRow("cep sem hífen") << "SedeCep" << cep << "20010020" << "20010-020";
        QTest::newRow("cep com hífen") << "SedeCep" << cep << "20010-020" << "20010-020";
        QTest::newRow("cpf sem pontuação") << "NomeDivulgacao" << int(TipoCampo::Cpf) << "52998224725"
                                           << "529.982.247-25";
        QTest::newRow("cnpj sem pontuação") << "CNPJ" << int(TipoCampo::Cnpj) << "11222333000181"
                                            << "11.222.333/0001-81";
    }
    void mascarasComValoresAntigos()
    {
        QFETCH(QString, coluna);
        QFETCH(int, tipo);
        QFETCH(QString, armazenado);
        QFETCH(QString, exibido);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        const int id = CriarPrestacao(b.db(), 2020, &erro);
        QVERIFY2(id > 0, qPrintable(erro));
        // There is no WHERE clause, so every DadosCadastrais row receives the old-style value,
        // including the new report's row.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET \"%1\" = '%2'").arg(coluna, armazenado)));
        RespostasModais modais;
        // Sigla is there only so that another column can change, which makes Gravar write this
        // row.
        TabelaCache t(QStringLiteral("DadosCadastrais"), {coluna, QStringLiteral("Sigla")});
        QVERIFY(t.Abrir(b.db(), id));
        FormularioCampos f({{QStringLiteral("g"), QString(),
                             {def(coluna, TipoCampo(tipo)), def(QStringLiteral("Sigla"), TipoCampo::Texto)}}},
                           &t);
        QLineEdit *ed = Linha(&f, coluna);
        // A bare "2123456789" is displayed as "(21)2345-6789", and a text that fits no layout,
        // such as "RAMAL 12", is shown unchanged.
        QCOMPARE(ed->text(), exibido);
        // Leaving the field without editing it must not count as a change, even though the display
        // differs from the stored text.
        SairDoCampo(ed);
        QVERIFY(modais.avisos.isEmpty());
        QVERIFY(!t.HaAlteracoes());
        // Dirtying the row through Sigla makes the row write happen. The value read back must
        // still be the old text, so untouched columns are written back as they were read.
        Digitar(Linha(&f, QStringLiteral("Sigla")), QStringLiteral("X"));   // another field changes
        QVERIFY(t.Gravar(&erro));
        const QString sql = QStringLiteral("SELECT \"%1\" FROM DadosCadastrais WHERE IdPrestacao = %2").arg(coluna).arg(id);
        QCOMPARE(b.valor(sql).toString(), armazenado);
    }

    // A value set from code never counts as the user's change.
    void valorDefinidoPeloProgramaESilencioso_data()
    {
        // Each kind is set from code to a value, cleared, and set again. None of this may emit
        // alterado, and the final value must read back.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("texto") << int(TipoCampo::Texto) << "NomeEntidade" << QVariant(QStringLiteral("X"));
        QTest::newRow("cnpj") << int(TipoCampo::Cnpj) << "CNPJ" << QVariant(QStringLiteral("11.222.333/0001-81"));
        QTest::newRow("data") << int(TipoCampo::Data) << "DataInicioAtividades" << QVariant(QDate(2020, 1, 2));
        QTest::newRow("moeda") << int(TipoCampo::Moeda) << "DotacaoInicial" << QVariant(12.5);
        QTest::newRow("inteiro") << int(TipoCampo::Inteiro) << "EstatutoNumeroReformas" << QVariant(3);
        QTest::newRow("opções") << int(TipoCampo::Opcoes) << "RegimentoInterno" << QVariant(1);
        QTest::newRow("combo") << int(TipoCampo::Combo) << "Caracteristica" << QVariant(2);
        QTest::newRow("combo texto") << int(TipoCampo::ComboTexto) << "RLCargo" << QVariant(QStringLiteral("B"));
        QTest::newRow("lookup") << int(TipoCampo::Lookup) << "SedeUF" << QVariant(QStringLiteral("33"));
        QTest::newRow("memo") << int(TipoCampo::Memo) << "NomesInstituidores" << QVariant(QStringLiteral("a\nb"));
        QTest::newRow("rtf") << int(TipoCampo::MemoRtf) << "CNPJ_PDF" << QVariant(RtfDeTextoSimples(QStringLiteral("olá")));
        QTest::newRow("marcador") << int(TipoCampo::Marcador) << "ModalidadeMunicipal" << QVariant(1);
    }
    void valorDefinidoPeloProgramaESilencioso()
    {
        QFETCH(int, tipo);
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        // Every row gets the same options and UF query, so the choice kinds have items for the
        // values 1, 2, "B" and "33".
        DefCampo d = def(coluna, TipoCampo(tipo));
        d.opcoes = {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}};
        d.consulta = QString::fromUtf8(kConsultaUF);
        QWidget pai;
        // e is declared after pai, so it is destroyed before pai when the test returns.
        std::unique_ptr<EditorCampo> e(CriarEditor(d, Esquema::Obter(u"DadosCadastrais").coluna(coluna), b.db(), &pai));
        QSignalSpy alterado(e.get(), &EditorCampo::alterado);
        e->DefinirValor(valor);
        // Clearing in the middle covers the change to and from a null value, not just a repeated
        // assignment.
        e->DefinirValor(QVariant());
        e->DefinirValor(valor);
        QCOMPARE(alterado.count(), 0);
        // RTF is compared through its plain text and dates as QDate. Every other kind is compared
        // as a string.
        if (TipoCampo(tipo) == TipoCampo::MemoRtf)
            QCOMPARE(TextoSimplesRtf(e->Valor().toByteArray()).trimmed(), QStringLiteral("olá"));
        else if (TipoCampo(tipo) == TipoCampo::Data)
            QCOMPARE(e->Valor().toDate(), valor.toDate());
        else
            QCOMPARE(e->Valor().toString(), valor.toString());
    }

    // A text field drawn wider than its column takes no more than the column
    // holds (the rest would be cut on saving); a narrower one keeps its limit.
    void textoNaoPassaDaColuna_data()
    {
        QTest::addColumn<int>("larguraTela");
        QTest::addColumn<int>("esperado");
        // The limit expected is the column width from the schema, read once when the rows are
        // built.
        const int coluna = Esquema::Obter(u"DadosCadastrais").coluna(u"NomeEntidade")->largura;
        // A screen width of 0 means none was given, so the column width alone sets maxLength. A
        // wider screen width is capped at the column, and a narrower one wins.
        QTest::newRow("sem largura") << 0 << coluna;
        QTest::newRow("mais larga") << coluna + 30 << coluna;
        QTest::newRow("mais estreita") << 20 << 20;
    }
    void textoNaoPassaDaColuna()
    {
        QFETCH(int, larguraTela);
        QFETCH(int, esperado);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        DefCampo d = def(QStringLiteral("NomeEntidade"), TipoCampo::Texto);
        d.largura = larguraTela;
        QWidget pai;
        std::unique_ptr<EditorCampo> e(
            CriarEditor(d, Esquema::Obter(u"DadosCadastrais").coluna(u"NomeEntidade"), b.db(), &pai));
        auto *ed = qobject_cast<QLineEdit *>(e->Widget());
        QVERIFY(ed);
        QCOMPARE(ed->maxLength(), esperado);
    }

    // Choices of the user: radio, tick box, drop-downs, memos.
    void escolhasDoUsuario()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        const int id = CriarPrestacao(b.db(), 2020, &erro);
        RespostasModais modais;
        DefCampo sn = def(QStringLiteral("RegimentoInterno"), TipoCampo::Opcoes);
        // OpcoesSimNao supplies the yes/no choices. Index 1 ("Não") is stored as 2, as checked
        // below.
        sn.opcoes = OpcoesSimNao();
        DefCampo marca = def(QStringLiteral("ModalidadeMunicipal"), TipoCampo::Marcador);
        DefCampo combo = def(QStringLiteral("Caracteristica"), TipoCampo::Combo);
        combo.opcoes = {{QStringLiteral("Comunitária"), 1}, {QStringLiteral("Outra"), 9}};
        DefCampo memo = def(QStringLiteral("NomesInstituidores"), TipoCampo::Memo, Caixa::Alta);
        DefCampo rtf = def(QStringLiteral("CNPJ_PDF"), TipoCampo::MemoRtf);
        TabelaCache t(QStringLiteral("DadosCadastrais"),
                      {sn.coluna, marca.coluna, combo.coluna, memo.coluna, rtf.coluna});
        QVERIFY(t.Abrir(b.db(), id));
        FormularioCampos f({{QStringLiteral("g"), QString(), {sn, marca, combo, memo, rtf}}}, &t);
        QVERIFY(!t.HaAlteracoes());
        Escolher(&f, QStringLiteral("RegimentoInterno"), 1);          // "Não"
        // Ticking the box stores 1. The second click further down unticks it and stores 2.
        f.findChild<QCheckBox *>(QStringLiteral("edModalidadeMunicipal"))->click();
        // The Combo item is chosen by its data value 9, not by its position.
        QVERIFY(EscolherItem(&f, QStringLiteral("Caracteristica"), 9));
        auto *pm = f.findChild<QPlainTextEdit *>(QStringLiteral("edNomesInstituidores"));
        // The memo uses Caixa::Alta, so the lower-case text typed in is stored upper-cased.
        Digitar(pm, QStringLiteral("joão"));
        QCOMPARE(pm->toPlainText(), QStringLiteral("JOÃO"));
        // QPlainTextEdit does not derive from QTextEdit, so this finds the RTF memo's editor and
        // not the plain memo's.
        auto *te = f.findChild<QTextEdit *>();
        // The RTF editor gets the focus before the bold button is clicked, so the text typed next
        // is bold.
        te->setFocus();
        f.findChild<QToolButton *>(QStringLiteral("btNegrito"))->click();
        Digitar(te, QStringLiteral("forte"));
        QVERIFY(t.Gravar(&erro));
        const QString w = QStringLiteral(" FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id);
        QCOMPARE(b.valor(QStringLiteral("SELECT RegimentoInterno") + w).toInt(), 2);
        QCOMPARE(b.valor(QStringLiteral("SELECT ModalidadeMunicipal") + w).toInt(), 1);
        QCOMPARE(b.valor(QStringLiteral("SELECT Caracteristica") + w).toInt(), 9);
        QCOMPARE(b.valor(QStringLiteral("SELECT NomesInstituidores") + w).toString(), QStringLiteral("JOÃO"));
        const QByteArray bytes = b.valor(QStringLiteral("SELECT CNPJ_PDF") + w).toByteArray();
        QVERIFY(EhRtf(bytes));
        // The stored bytes must carry the RTF bold control word, not just the plain text.
        QVERIFY(bytes.contains("\\b"));
        QCOMPARE(TextoSimplesRtf(bytes).trimmed(), QStringLiteral("forte"));
        f.findChild<QCheckBox *>(QStringLiteral("edModalidadeMunicipal"))->click();
        QVERIFY(t.Gravar(&erro));
        QCOMPARE(b.valor(QStringLiteral("SELECT ModalidadeMunicipal") + w).toInt(), 2);
    }

    // Rules show/hide and enable/disable from a field's value; the
    // municipality list follows the chosen state, ordered by name.
    void regrasEListaDependente()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        const int id = CriarPrestacao(b.db(), 2020, &erro);
        // The value is stored before the form is built, so the rules are applied to the initial
        // value as soon as the form is constructed.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET RegimentoInterno = 1 WHERE IdPrestacao = %1").arg(id)));
        RespostasModais modais;
        DefCampo sn = def(QStringLiteral("RegimentoInterno"), TipoCampo::Opcoes);
        sn.opcoes = OpcoesSimNao();
        DefCampo reformas = def(QStringLiteral("RINumeroReformas"), TipoCampo::Inteiro);
        DefCampo outra = def(QStringLiteral("CaracteristicaOutro"), TipoCampo::Texto);
        DefCampo uf = def(QStringLiteral("SedeUF"), TipoCampo::Lookup);
        uf.consulta = QString::fromUtf8(kConsultaUF);
        DefCampo mun = def(QStringLiteral("SedeMunicipio"), TipoCampo::Lookup, Caixa::Alta);
        mun.consulta = QString::fromUtf8(kConsultaMunicipios);
        mun.parametro = QStringLiteral("SedeUF");
        TabelaCache t(QStringLiteral("DadosCadastrais"), {sn.coluna, reformas.coluna, outra.coluna, uf.coluna, mun.coluna});
        QVERIFY(t.Abrir(b.db(), id));
        // Each rule is a source column, a test on its value, the target columns and a mode. In
        // these rules, true enables or disables the targets and false shows or hides them. With 1
        // stored, RINumeroReformas is enabled and CaracteristicaOutro hidden. Choosing index 1
        // stores 2, which flips both.
        const QList<RegraCampo> regras = {
            {QStringLiteral("RegimentoInterno"), [](const QVariant &v) { return InteiroDe(v) == 1; },
             {QStringLiteral("RINumeroReformas")}, true},
            {QStringLiteral("RegimentoInterno"), [](const QVariant &v) { return InteiroDe(v) == 2; },
             {QStringLiteral("CaracteristicaOutro")}, false},
            {QStringLiteral("SedeUF"), [](const QVariant &v) { return !v.toString().isEmpty(); },
             {QStringLiteral("SedeMunicipio")}, true},
        };
        // The rules are given to the form, which builds each field inside a container named "cx"
        // plus the column name.
        FormularioCampos f({{QStringLiteral("g"), QString(), {sn, reformas, outra, uf, mun}}}, &t, regras);
        auto *cxReformas = f.findChild<QWidget *>(QStringLiteral("cxRINumeroReformas"));
        auto *cxOutra = f.findChild<QWidget *>(QStringLiteral("cxCaracteristicaOutro"));
        auto *cxMun = f.findChild<QWidget *>(QStringLiteral("cxSedeMunicipio"));
        QVERIFY(cxReformas->isEnabled());
        QVERIFY(cxOutra->isHidden());
        QVERIFY(!cxMun->isEnabled());
        // With no state chosen, the municipality lookup has no items and its field is disabled.
        QCOMPARE(f.Editor(QStringLiteral("SedeMunicipio"))->ItensLista(), 0);

        Escolher(&f, QStringLiteral("RegimentoInterno"), 1);
        QVERIFY(!cxReformas->isEnabled());
        QVERIFY(!cxOutra->isHidden());

        auto *cbUf = f.findChild<QComboBox *>(QStringLiteral("edSedeUF"));
        // The state list holds 27 items, ordered by state name rather than by the abbreviation
        // shown.
        QCOMPARE(cbUf->count(), 27);
        QCOMPARE(cbUf->itemText(0), QStringLiteral("AC"));       // Acre first, by state name
        // Choosing the state by its key "33" enables the municipality field and fills it through
        // the parameter SedeUF.
        QVERIFY(EscolherItem(&f, QStringLiteral("SedeUF"), QStringLiteral("33")));
        QVERIFY(cxMun->isEnabled());
        auto *cbMun = f.findChild<QComboBox *>(QStringLiteral("edSedeMunicipio"));
        // 92 municipalities are listed for the key "33", and each pair of neighbours must be in
        // pt-BR order according to CompararPtBr.
        QCOMPARE(cbMun->count(), 92);
        QCOMPARE(cbMun->itemText(0), QStringLiteral("ANGRA DOS REIS"));
        for (int i = 1; i < cbMun->count(); ++i)
            QVERIFY2(CompararPtBr(cbMun->itemText(i - 1), cbMun->itemText(i)) <= 0, qPrintable(cbMun->itemText(i)));
        QVERIFY(EscolherItem(&f, QStringLiteral("SedeMunicipio"), QStringLiteral("3304557")));
        QCOMPARE(t.Valor(QStringLiteral("SedeMunicipio")).toString(), QStringLiteral("3304557"));
        // Switching to the key "35" reloads the list with 645 items.
        QVERIFY(EscolherItem(&f, QStringLiteral("SedeUF"), QStringLiteral("35")));
        QCOMPARE(cbMun->count(), 645);
        // The stored municipality is never cleared by the program.
        QCOMPARE(t.Valor(QStringLiteral("SedeMunicipio")).toString(), QStringLiteral("3304557"));
        // The stored municipality is not in the new list, so no item is current.
        QCOMPARE(cbMun->currentIndex(), -1);
    }

    // Cached rows: changes by the program alone are not pending; deleting
    // and adding rows of a list table.
    // A menu or another window taking the focus for a moment does not check
    // the field (so its message never swallows the menu's click); leaving it
    // does, once, and keeps the typed text selected.
    void recusaSoAoSairDeVerdade()
    {
        // A typed, invalid CNPJ must be checked only when the focus really leaves the field.
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        const int id = CriarPrestacao(b.db(), 2020, &erro);
        QVERIFY2(id > 0, qPrintable(erro));
        RespostasModais modais;
        TabelaCache t(QStringLiteral("DadosCadastrais"), {QStringLiteral("CNPJ")});
        QVERIFY(t.Abrir(b.db(), id));
        FormularioCampos f({{QStringLiteral("g"), QString(), {def(QStringLiteral("CNPJ"), TipoCampo::Cnpj)}}}, &t);
        f.show();
        QLineEdit *ed = Linha(&f, QStringLiteral("CNPJ"));
        ed->setCursorPosition(0);
        Digitar(ed, QStringLiteral("11222333000182"));
        // Focus-out events for a popup and for a window switch are sent straight to the editor.
        // Neither may run validation or raise a warning.
        for (const Qt::FocusReason r : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
            QFocusEvent saida(QEvent::FocusOut, r);
            QApplication::sendEvent(ed, &saida);
        }
        QVERIFY(modais.avisos.isEmpty());
        // A real exit checks the field exactly once, giving one warning.
        SairDoCampo(ed);
        QCOMPARE(modais.avisos, QStringList{QString::fromUtf8(kCnpjInvalido)});
        // Queued events run before the text and the selection are checked.
        QCoreApplication::processEvents();
        QCOMPARE(ed->text(), QStringLiteral("11.222.333/0001-82"));
        QCOMPARE(ed->selectedText(), ed->text());
        // The refused value stays on screen, fully selected, and is not pending in the cache.
        QVERIFY(!t.HaAlteracoes());
    }

    void cacheDeLinhas()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        const int id = CriarPrestacao(b.db(), 2020, &erro);
        // OutrosEnderecos is a list table with any number of rows per report, and the cache starts
        // empty for a new report.
        TabelaCache t(QStringLiteral("OutrosEnderecos"), {QStringLiteral("Logradouro")});
        QVERIFY(t.Abrir(b.db(), id));
        QCOMPARE(t.Linhas(), 0);
        // A row appended and filled only by the program is not a pending change, so Gravar inserts
        // nothing and the table stays at 0 rows.
        t.Anexar();
        t.DefinirValor(QStringLiteral("Logradouro"), QStringLiteral("RUA A"), OrigemValor::Programa);
        QVERIFY(!t.HaAlteracoes());
        QVERIFY(t.Gravar(&erro));
        QCOMPARE(b.contar(QStringLiteral("FROM OutrosEnderecos")), 0);
        // DefinirValor without an origin counts as the user's change, which makes the
        // program-filled row worth saving too.
        t.DefinirValor(QStringLiteral("Logradouro"), QStringLiteral("RUA B"));
        QVERIFY(t.HaAlteracoes());
        t.Anexar();
        t.DefinirValor(QStringLiteral("Logradouro"), QStringLiteral("RUA C"));
        QVERIFY(t.Gravar(&erro));
        QCOMPARE(b.contar(QStringLiteral("FROM OutrosEnderecos WHERE IdPrestacao = %1").arg(id)), 2);
        // After saving, row 0 is no longer new and carries a positive IdEndereco key, presumably
        // filled in by the database.
        QVERIFY(!t.LinhaNova(0));
        const QVariant chave = t.Valor(0, QStringLiteral("IdEndereco"));
        QVERIFY(chave.toInt() > 0);
        // Deleting a row makes the cache pending, and Descartar brings back both rows.
        t.Excluir(0);
        QVERIFY(t.HaAlteracoes());
        t.Descartar();
        QCOMPARE(t.Linhas(), 2);
        // Deleting row 0 ("RUA B") and saving leaves one row in the database, "RUA C".
        t.Excluir(0);
        QVERIFY(t.Gravar(&erro));
        QCOMPARE(b.contar(QStringLiteral("FROM OutrosEnderecos WHERE IdPrestacao = %1").arg(id)), 1);
        QCOMPARE(b.valor(QStringLiteral("SELECT Logradouro FROM OutrosEnderecos")).toString(), QStringLiteral("RUA C"));
    }
};

// QTEST_MAIN builds the application object and runs every private slot of TstSecaoCampos as a
// test.
QTEST_MAIN(TstSecaoCampos)
#include "tst_secao_campos.moc"
