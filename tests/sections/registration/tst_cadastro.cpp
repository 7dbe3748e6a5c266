// Registration sections: round trip through the database, the rules of
// each form, the index rebuilds, and nothing written by opening alone.

#include "apoio/banco_teste.h"
#include "app/apoio_secao.h"
#include "app/grade.h"
#include "sections/registration/cadastro.h"
#include "sections/registration/secoes_cadastro.h"
#include "store/prestacoes.h"

#include <QSignalSpy>
#include <QSqlRecord>
#include <QTableWidget>
#include <QToolButton>

// Qt Test suite for the registration sections: each test builds a fresh BancoTeste, calls preparar
// to create a report and reset the shared report context, opens a section, drives its editors with
// Digitar, Escolher, EscolherItem and SairDoCampo, then leaves with Sair or discards it with
// delete. Results are read back with b.valor and b.contar, usually through the onde() suffix, and
// RespostasModais records the questions and warnings raised meanwhile and supplies the answers.
// preparar must run before onde() or abrir, since both depend on the id it stores. initTestCase
// registers the section classes by name, which CriarSecao and SecaoRegistrada depend on.
class TstCadastro : public QObject
{
    Q_OBJECT

    int id = -1;

    int preparar(BancoTeste &b)
    {
        // The error text is not checked here; conversaoDaClassificacao checks the id of its second
        // report instead.
        QString erro;
        id = CriarPrestacao(b.db(), 2020, &erro);
        // Prestacao() is shared across tests, so the current report and the fields tests read back
        // are reset here rather than inherited from the previous test.
        Prestacao().PrestacaoAtual = id;
        Prestacao().ClassificacaoPrestacao = 0;
        Prestacao().UFSedePrestacao.clear();
        return id;
    }
    // Suffix for reading this report's DadosCadastrais row, with a leading space so it can be
    // appended directly: with id 5, "SELECT Sigla" + onde() becomes "SELECT Sigla FROM
    // DadosCadastrais WHERE IdPrestacao = 5".
    QString onde() const { return QStringLiteral(" FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id); }

    template <typename T>
    T *abrir()
    {
        // Returned as a raw pointer; each test either deletes it or hands it to Sair.
        auto *s = new T;
        s->AbrirDados(id);
        return s;
    }

    // Every column of the report's rows, to tell whether anything was written.
    static QString retrato(BancoTeste &b)
    {
        // Reads every row of the three tables, not just this report's, in whatever order the
        // database returns them (there is no ORDER BY), and ends each value with '|' so that a
        // value moving to another column still changes the text.
        QString r;
        for (const QString &t : {QStringLiteral("DadosCadastrais"), QStringLiteral("DadosOutros"),
                                 QStringLiteral("OutrosEnderecos")}) {
            QSqlQuery q(b.db());
            q.exec(QStringLiteral("SELECT * FROM ") + t);
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    r += q.value(i).toString() + u'|';
        }
        return r;
    }

private Q_SLOTS:
    // Runs once before all tests; without it, creating a section by its class name would find
    // nothing.
    void initTestCase() { RegistrarSecoesCadastro(); }
    // Runs before each test, so administrator mode always starts empty.
    void init() { Programa().ModoAdministrador.clear(); }

    void classesRegistradas()
    {
        // The failure message is the class name that is not registered.
        for (const char *c : {"TscfCadastro", "TscfEnderecoPrincipalUF", "TscfOutrosEnderecos", "TscfQuadroAssociativo",
                              "TscfEstatutosRegimento", "TscfRepresentanteLegal", "TscfCaracteristica"})
            QVERIFY2(SecaoRegistrada(QString::fromLatin1(c)), c);
    }

    // A municipality is shown in upper case wherever an address shows it (the
    // chooser of each address block, the list of other addresses), as the
    // member window and the auditor's address show it.
    void municipioEmMaiusculas_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("municipio");
        // uf and municipio are the DadosCadastrais columns of the address block, and the chooser
        // is found as "ed" + municipio; the last row leaves both empty, which switches the test to
        // seeding an OutrosEnderecos row and reading the grid.
        QTest::newRow("sede") << "TscfCadastro" << "SedeUF" << "SedeMunicipio";
        QTest::newRow("endereço principal") << "TscfEnderecoPrincipalUF" << "EPUFUF" << "EPUFMunicipio";
        QTest::newRow("representante legal") << "TscfRepresentanteLegal" << "RLUF" << "RLMunicipio";
        QTest::newRow("outros endereços") << "TscfOutrosEnderecos" << QString() << QString();
    }
    void municipioEmMaiusculas()
    {
        QFETCH(QString, classe);
        QFETCH(QString, uf);
        QFETCH(QString, municipio);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        const QString nome = b.valor(QStringLiteral("SELECT NomeMunicipio FROM Municipios WHERE IdMunicipio = 3550308"))
                                 .toString();
        // The stored name is in mixed case, so the upper-case text expected later can only come
        // from the screen's own conversion.
        QCOMPARE(nome, QStringLiteral("São Paulo"));
        // The seat elsewhere, so the main address in this state is asked.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET SedeUF = '33', OutrosEnderecosPais = 1")));
        // Address blocks get the state and municipality set in their own columns; the list of
        // other addresses keeps its values in OutrosEnderecos, so a row is inserted there instead.
        if (!uf.isEmpty())
            QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET %1 = '35', %2 = '3550308'").arg(uf, municipio)));
        else
            QVERIFY(b.exec(QStringLiteral("INSERT INTO OutrosEnderecos (IdPrestacao, UF, Municipio) VALUES (%1, '35', "
                                          "'3550308')").arg(id)));
        // Created before the section, so modal dialogs raised while it opens are recorded rather
        // than waited on.
        RespostasModais modais;
        // Built by registered class name with no parent; the test deletes it at the end.
        TCustomZelpaChildForm *s = CriarSecao(classe, nullptr);
        QVERIFY(s);
        s->AbrirDados(id);
        QString mostrado;
        if (!municipio.isEmpty()) {
            auto *cb = s->findChild<QComboBox *>(QStringLiteral("ed") + municipio);
            QVERIFY(cb);
            mostrado = cb->currentText();
        } else {
            auto *g = s->findChild<GradeEditavel *>();
            QVERIFY(g);
            // The municipality column is located by field name, case-insensitively, instead of by
            // position; row 0 is the row inserted above.
            for (int c = 0; c < g->Modelo()->columnCount(); ++c)
                if (g->Modelo()->Coluna(c).coluna.compare(u"Municipio", Qt::CaseInsensitive) == 0)
                    mostrado = g->Modelo()->index(0, c).data().toString();
        }
        // For example, "São Paulo" is expected on screen as "SÃO PAULO".
        QCOMPARE(mostrado, nome.toUpper());
        delete s;
    }

    // Opening and leaving without typing writes nothing, whatever the
    // section would adjust on opening (classification conversion); the main
    // address state is already the configured one here (see
    // enderecoPrincipalGravaUFDaTela).
    void abrirSemDigitarNaoGrava_data()
    {
        QTest::addColumn<QString>("classe");
        for (const char *c : {"TscfCadastro", "TscfEnderecoPrincipalUF", "TscfOutrosEnderecos", "TscfQuadroAssociativo",
                              "TscfEstatutosRegimento", "TscfRepresentanteLegal", "TscfCaracteristica"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void abrirSemDigitarNaoGrava()
    {
        QFETCH(QString, classe);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // Sets values a section might adjust when it opens: an earlier-scheme classification code
        // 7 (see conversaoDaClassificacao), a seat state, EPUFUF already set to the configured
        // state, and leftover CaracteristicaOutro text.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET ClassificacaoSociedade = 7, SedeUF = '35', "
                                      "EPUFUF = '%1', CaracteristicaOutro = 'X'")
                           .arg(Dados().IdUFEstado)));
        // DadosOutros is emptied so that a row created there just by opening would change the
        // snapshot.
        QVERIFY(b.exec(QStringLiteral("DELETE FROM DadosOutros")));
        const QString antes = retrato(b);
        RespostasModais modais;
        TCustomZelpaChildForm *s = CriarSecao(classe, nullptr);
        QVERIFY(s);
        s->AbrirDados(id);
        // Right after opening, nothing may count as an edit and the save button must be off.
        QVERIFY(!s->HaAlteracoes());
        QVERIFY(!s->btGravar->isEnabled());
        // Leaving must leave every row as it was and raise no question and no warning.
        Sair(s);
        QCOMPARE(retrato(b), antes);
        QVERIFY(modais.perguntas.isEmpty());
        QVERIFY(modais.avisos.isEmpty());
    }

    void cadastroIdaEVolta()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        auto *s = abrir<TscfCadastro>();
        QCOMPARE(s->Titulo(), QStringLiteral("Cadastro"));
        QVERIFY(s->lbLinkObservacoes);
        // Typed in lower or mixed case; the checks below expect names in upper case, the CEP in
        // the form 20010-020 and the web page in lower case.
        Digitar(Linha(s, QStringLiteral("NomeEntidade")), QStringLiteral("Associação São José"));
        Digitar(Linha(s, QStringLiteral("Sigla")), QStringLiteral("asj"));
        Digitar(Linha(s, QStringLiteral("SedeLogradouro")), QStringLiteral("rua da conceição"));
        QVERIFY(EscolherItem(s, QStringLiteral("SedeUF"), QStringLiteral("33")));
        QVERIFY(EscolherItem(s, QStringLiteral("SedeMunicipio"), QStringLiteral("3304557")));
        Digitar(Linha(s, QStringLiteral("SedeCep")), QStringLiteral("20010020"));
        Digitar(Linha(s, QStringLiteral("PaginaInternet")), QStringLiteral("WWW.ASJ.ORG.BR"));
        // Escolher picks an option by index, which is not the stored code: here index 1 stores
        // "N", NaturezaJuridica index 1 stores Direito 2, and ClassificacaoPrivada index 2 stores
        // 2.
        Escolher(s, QStringLiteral("MUDANCA_ENDER"), 1);
        Escolher(s, QStringLiteral("NaturezaJuridica"), 1);
        Escolher(s, QStringLiteral("ClassificacaoPrivada"), 2);
        Sair(s);

        QCOMPARE(b.valor(QStringLiteral("SELECT NomeEntidade") + onde()).toString(), QStringLiteral("ASSOCIAÇÃO SÃO JOSÉ"));
        QCOMPARE(b.valor(QStringLiteral("SELECT Sigla") + onde()).toString(), QStringLiteral("ASJ"));
        QCOMPARE(b.valor(QStringLiteral("SELECT SedeLogradouro") + onde()).toString(), QStringLiteral("RUA DA CONCEIÇÃO"));
        QCOMPARE(b.valor(QStringLiteral("SELECT SedeUF") + onde()).toString(), QStringLiteral("33"));
        QCOMPARE(b.valor(QStringLiteral("SELECT SedeMunicipio") + onde()).toString(), QStringLiteral("3304557"));
        QCOMPARE(b.valor(QStringLiteral("SELECT SedeCep") + onde()).toString(), QStringLiteral("20010-020"));
        QCOMPARE(b.valor(QStringLiteral("SELECT PaginaInternet") + onde()).toString(), QStringLiteral("www.asj.org.br"));
        QCOMPARE(b.valor(QStringLiteral("SELECT MUDANCA_ENDER") + onde()).toString(), QStringLiteral("N"));
        QCOMPARE(b.valor(QStringLiteral("SELECT Direito") + onde()).toInt(), 2);
        QCOMPARE(b.valor(QStringLiteral("SELECT ClassificacaoSociedade") + onde()).toInt(), 2);
        // Leaving also copies the entity name into the shared report context.
        QCOMPARE(Prestacao().NomeEntidadePrestacao, QStringLiteral("ASSOCIAÇÃO SÃO JOSÉ"));

        // Reopening reads back from the database: municipality 3304557 shows as its upper-case
        // name, the private group is visible because Direito is 2, and option _2 is checked.
        s = abrir<TscfCadastro>();
        QCOMPARE(Linha(s, QStringLiteral("NomeEntidade"))->text(), QStringLiteral("ASSOCIAÇÃO SÃO JOSÉ"));
        QCOMPARE(s->findChild<QComboBox *>(QStringLiteral("edSedeMunicipio"))->currentText(),
                 QStringLiteral("RIO DE JANEIRO"));
        QVERIFY(!s->findChild<QWidget *>(QStringLiteral("cxClassificacaoPrivada"))->isHidden());
        QVERIFY(s->findChild<QWidget *>(QStringLiteral("cxClassificacaoPublica"))->isHidden());
        QVERIFY(s->findChild<QRadioButton *>(QStringLiteral("opClassificacaoPrivada_2"))->isChecked());
        delete s;
    }

    void cnpjDoEnderecoValidado_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QString>("aviso");
        // A valid CNPJ is stored formatted, a wrong check digit raises the warning and stores
        // nothing, and a blank field does neither.
        QTest::newRow("válido") << "11222333000181" << "11.222.333/0001-81" << QString();
        QTest::newRow("dígito errado") << "11222333000180" << QString() << "CNPJ Inválido!";
        QTest::newRow("em branco") << QString() << QString() << QString();
    }
    void cnpjDoEnderecoValidado()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        QFETCH(QString, aviso);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // The seat state is given explicitly; with the seat in the configured state the address
        // block is hidden instead (enderecoPrincipalComSedeNoEstado).
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET SedeUF = '35'")));
        RespostasModais modais;
        auto *s = abrir<TscfEnderecoPrincipalUF>();
        Digitar(Linha(s, QStringLiteral("EPUFLogradouro")), QStringLiteral("av. brasil"));
        QLineEdit *cnpj = Linha(s, QStringLiteral("EPUFCNPJ"));
        // Typing starts from the editor's first position, wherever focus left the cursor.
        cnpj->setCursorPosition(0);
        Digitar(cnpj, digitado);
        // Leaving the field is what triggers the check; warnings are joined with '|', so no
        // warning compares equal to an empty expected text.
        SairDoCampo(cnpj);
        QCOMPARE(modais.avisos.join(u'|'), aviso);
        Sair(s);
        // For the wrong digit an empty string is expected, which a NULL read through toString also
        // gives.
        QCOMPARE(b.valor(QStringLiteral("SELECT EPUFCNPJ") + onde()).toString(), gravado);
        QCOMPARE(b.valor(QStringLiteral("SELECT EPUFLogradouro") + onde()).toString(), QStringLiteral("AV. BRASIL"));
        // The main address in this state is stored in the configured state.
        QCOMPARE(b.valor(QStringLiteral("SELECT EPUFUF") + onde()).toString(), Dados().IdUFEstado);
    }

    // The state the screen shows by itself (the configured one) is stored
    // when the section is left, as if typed: nothing else need be edited.
    void enderecoPrincipalGravaUFDaTela()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // With EPUFUF NULL, the screen fills in the configured state by itself, and that counts as
        // an edit, unlike abrirSemDigitarNaoGrava, where EPUFUF already holds it.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET SedeUF = '35', EPUFUF = NULL")));
        RespostasModais modais;
        auto *s = abrir<TscfEnderecoPrincipalUF>();
        QVERIFY(s->HaAlteracoes());
        QVERIFY(s->btGravar->isEnabled());
        // Leaving without typing anything writes the state the screen filled in.
        Sair(s);
        QCOMPARE(b.valor(QStringLiteral("SELECT EPUFUF") + onde()).toString(), Dados().IdUFEstado);
        QVERIFY(modais.avisos.isEmpty());
    }

    void enderecoPrincipalComSedeNoEstado()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // With the seat in the configured state, the address group is hidden and only the
        // explanatory message is shown.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET SedeUF = '%1'").arg(Dados().IdUFEstado)));
        RespostasModais modais;
        auto *s = abrir<TscfEnderecoPrincipalUF>();
        QVERIFY(s->Formulario()->Grupo(QStringLiteral("gbEndereco"))->isHidden());
        QVERIFY(!s->lbMensagem->isHidden());
        QCOMPARE(s->lbMensagem->text(), QStringLiteral("Esta tela só é aberta para alteração quando o endereço da sede "
                                                       "se situa em uma unidade federativa diferente de RJ."));
        delete s;
    }

    // The index is rebuilt when the classification or the seat state changes
    // the entries; the report context follows.
    void reconstrucaoDoIndice_data()
    {
        QTest::addColumn<int>("direito");
        QTest::addColumn<int>("classificacao");
        QTest::addColumn<QString>("acao");      // editor name
        QTest::addColumn<int>("opcao");
        QTest::addColumn<int>("reconstrucoes");
        QTest::addColumn<int>("k");
        // Columns: stored Direito and classification, editor and option index chosen, expected
        // reconstruirIndice count, and k, the expected ClassificacaoPrestacao afterwards. In every
        // row a rebuild is expected exactly when k differs from the stored classification:
        // fundação 1 to k 2 rebuilds once, while autarquia 4 keeps k 4 and rebuilds nothing.
        QTest::newRow("fundação -> associação") << 2 << 1 << "ClassificacaoPrivada" << 2 << 1 << 2;
        QTest::newRow("fundação -> religiosa") << 2 << 1 << "ClassificacaoPrivada" << 1 << 1 << 3;
        QTest::newRow("associação -> público") << 2 << 2 << "NaturezaJuridica" << 0 << 1 << 0;
        QTest::newRow("fundação -> público") << 2 << 1 << "NaturezaJuridica" << 0 << 0 << 1;
        QTest::newRow("autarquia -> privado") << 1 << 4 << "NaturezaJuridica" << 1 << 0 << 4;
    }
    void reconstrucaoDoIndice()
    {
        QFETCH(int, direito);
        QFETCH(int, classificacao);
        QFETCH(QString, acao);
        QFETCH(int, opcao);
        QFETCH(int, reconstrucoes);
        QFETCH(int, k);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // ClassificacaoAntiga is set equal to the classification, so this row counts as already
        // converted and opening does not change it.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET Direito = %1, ClassificacaoSociedade = %2, "
                                      "ClassificacaoAntiga = %2")
                           .arg(direito)
                           .arg(classificacao)));
        // The context holds what the main window read when the report opened.
        Prestacao().ClassificacaoPrestacao = classificacao;
        RespostasModais modais;
        auto *s = abrir<TscfCadastro>();
        // The spy is attached after opening, so only rebuilds caused by the choice below are
        // counted.
        QSignalSpy indice(s, &TCustomZelpaChildForm::reconstruirIndice);
        Escolher(s, acao, opcao);
        QCOMPARE(indice.count(), reconstrucoes);
        QCOMPARE(Prestacao().ClassificacaoPrestacao, k);
        // Choosing in the public group never touches the classification held.
        Escolher(s, QStringLiteral("NaturezaJuridica"), 0);
        // Counts are taken after switching to the public group, so the next choice is compared
        // against that state alone.
        const int antes = Prestacao().ClassificacaoPrestacao;
        const int n = int(indice.count());
        Escolher(s, QStringLiteral("ClassificacaoPublica"), 0);
        QCOMPARE(Prestacao().ClassificacaoPrestacao, antes);
        QCOMPARE(indice.count(), n);
        delete s;
    }

    void sedeMudaReconstroi()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET SedeUF = '33'")));
        // The context starts in step with the stored seat, so choosing the same state again is not
        // a change.
        Prestacao().UFSedePrestacao = QStringLiteral("33");
        RespostasModais modais;
        auto *s = abrir<TscfCadastro>();
        QSignalSpy indice(s, &TCustomZelpaChildForm::reconstruirIndice);
        QVERIFY(EscolherItem(s, QStringLiteral("SedeUF"), QStringLiteral("33")));   // the same state again
        QCOMPARE(indice.count(), 0);
        QVERIFY(EscolherItem(s, QStringLiteral("SedeUF"), QStringLiteral("35")));
        // A different state rebuilds once and updates the context at once, before anything is
        // saved.
        QCOMPARE(indice.count(), 1);
        QCOMPARE(Prestacao().UFSedePrestacao, QStringLiteral("35"));
        QVERIFY(s->HaAlteracoes());
        // Deleting without Sair discards the edit: the database keeps '33' even though the context
        // already says '35'.
        delete s;
        QCOMPARE(b.valor(QStringLiteral("SELECT SedeUF") + onde()).toString(), QStringLiteral("33"));
    }

    // A classification of the earlier scheme becomes data once, in the
    // database: verification then sees the 0 and the screen shows what is
    // stored. Public codes and recorded conversions are kept.
    void conversaoDaClassificacao_data()
    {
        // QVariant so that a null Direito can be written as SQL NULL.
        QTest::addColumn<QVariant>("direito");
        QTest::addColumn<int>("classificacao");
        QTest::addColumn<int>("antiga");
        QTest::addColumn<int>("classificacaoGravada");
        QTest::addColumn<int>("antigaGravada");
        // Earlier-scheme codes 7 and 5 become 0, with the old code kept in ClassificacaoAntiga; a
        // private fundação keeps 1 and records 1; a public code and a row already converted stay
        // untouched; 0 stays 0.
        QTest::newRow("código antigo 7") << QVariant() << 7 << 0 << 0 << 7;
        QTest::newRow("código antigo 5, privado") << QVariant(2) << 5 << 0 << 0 << 5;
        QTest::newRow("fundação") << QVariant(2) << 1 << 0 << 1 << 1;
        QTest::newRow("autarquia (público)") << QVariant(1) << 4 << 0 << 4 << 0;
        QTest::newRow("já convertida") << QVariant(2) << 2 << 7 << 2 << 7;
        QTest::newRow("não escolhida") << QVariant() << 0 << 0 << 0 << 0;
    }
    void conversaoDaClassificacao()
    {
        QFETCH(QVariant, direito);
        QFETCH(int, classificacao);
        QFETCH(int, antiga);
        QFETCH(int, classificacaoGravada);
        QFETCH(int, antigaGravada);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // A second report that must not be touched by the first one's conversion.
        QString erro;
        // Same database, different year.
        const int outra = CriarPrestacao(b.db(), 2021, &erro);
        QVERIFY2(outra > 0, qPrintable(erro));
        // No WHERE clause, so both reports get the same values; the chained arg calls fill %1, %2
        // and %3 with classification, Direito and old code, in that order.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET ClassificacaoAntiga = %3, ClassificacaoSociedade = %1, "
                                      "Direito = %2")
                           .arg(classificacao)
                           .arg(direito.isNull() ? QStringLiteral("NULL") : direito.toString())
                           .arg(antiga)));
        // Converting only id must leave the second report's classification as it was written.
        QVERIFY2(ConverterClassificacoesAntigas(b.db(), id, &erro), qPrintable(erro));
        QCOMPARE(b.valor(QStringLiteral("SELECT ClassificacaoSociedade") + onde()).toInt(), classificacaoGravada);
        QCOMPARE(b.valor(QStringLiteral("SELECT ClassificacaoAntiga") + onde()).toInt(), antigaGravada);
        const QString daOutra = QStringLiteral(" FROM DadosCadastrais WHERE IdPrestacao = %1").arg(outra);
        QCOMPARE(b.valor(QStringLiteral("SELECT ClassificacaoSociedade") + daOutra).toInt(), classificacao);
        // Once more, for every report (start-up): the first is unchanged, the second converted alike.
        QVERIFY2(ConverterClassificacoesAntigasEmTodas(b.db(), &erro), qPrintable(erro));
        QCOMPARE(b.valor(QStringLiteral("SELECT ClassificacaoSociedade") + onde()).toInt(), classificacaoGravada);
        QCOMPARE(b.valor(QStringLiteral("SELECT ClassificacaoAntiga") + onde()).toInt(), antigaGravada);
        QCOMPARE(b.valor(QStringLiteral("SELECT ClassificacaoSociedade") + daOutra).toInt(), classificacaoGravada);

        RespostasModais modais;
        auto *s = abrir<TscfCadastro>();
        // The section shows the stored, converted value, and opening finds nothing left to adjust.
        QCOMPARE(s->Cache()->Valor(QStringLiteral("ClassificacaoSociedade")).toInt(), classificacaoGravada);
        QVERIFY(!s->HaAlteracoes());
        delete s;
    }

    void cadastroSemLinhaAvisa()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        QVERIFY(b.exec(QStringLiteral("DELETE FROM DadosCadastrais")));
        RespostasModais modais;
        auto *s = abrir<TscfCadastro>();
        // Without a DadosCadastrais row, opening warns exactly once with kFalhaDadosCadastrais.
        QCOMPARE(modais.avisos, QStringList{QString::fromUtf8(kFalhaDadosCadastrais)});
        Sair(s);
        // Leaving afterwards must not create the missing row.
        QCOMPARE(b.contar(QStringLiteral("FROM DadosCadastrais")), 0);
    }

    void caracteristicaLimpaOutra()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // Caracteristica 9 is the value that shows the extra text box on opening.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET Caracteristica = 9, CaracteristicaOutro = 'SOBRA'")));
        RespostasModais modais;
        auto *s = abrir<TscfCaracteristica>();
        auto *outra = s->findChild<QWidget *>(QStringLiteral("cxCaracteristicaOutro"));
        QVERIFY(!outra->isHidden());
        Escolher(s, QStringLiteral("Caracteristica"), 0);   // "Comunitária"
        QVERIFY(outra->isHidden());
        Sair(s);
        // Option index 0 stores 1; leaving also clears CaracteristicaOutro to NULL instead of
        // keeping "SOBRA".
        QCOMPARE(b.valor(QStringLiteral("SELECT Caracteristica") + onde()).toInt(), 1);
        QVERIFY(b.valor(QStringLiteral("SELECT CaracteristicaOutro") + onde()).isNull());
    }

    void regimentoHabilitaCampos()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // RegimentoInterno 2 starts with the three reform fields disabled; EstatutoAdaptado is
        // checked at the end to show that an untouched field survives the save.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET RegimentoInterno = 2, EstatutoAdaptado = 1")));
        RespostasModais modais;
        auto *s = abrir<TscfEstatutosRegimento>();
        for (const char *c : {"cxRINumeroReformas", "cxRIDataUltimaReforma", "cxRITranscricao"})
            QVERIFY2(!s->findChild<QWidget *>(QString::fromLatin1(c))->isEnabled(), c);
        Escolher(s, QStringLiteral("RegimentoInterno"), 0);
        for (const char *c : {"cxRINumeroReformas", "cxRIDataUltimaReforma", "cxRITranscricao"})
            QVERIFY2(s->findChild<QWidget *>(QString::fromLatin1(c))->isEnabled(), c);
        Digitar(Linha(s, QStringLiteral("RINumeroReformas")), QStringLiteral("3"));
        Sair(s);
        QCOMPARE(b.valor(QStringLiteral("SELECT RINumeroReformas") + onde()).toInt(), 3);
        QCOMPARE(b.valor(QStringLiteral("SELECT EstatutoAdaptado") + onde()).toInt(), 1);
    }

    void quadroAssociativoPainelDaContribuicao()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        auto *s = abrir<TscfQuadroAssociativo>();
        // This section has no observations link, unlike TscfCadastro.
        QVERIFY(!s->lbLinkObservacoes);
        QWidget *painel = s->Formulario()->Grupo(QStringLiteral("pnContribuicao"));
        QVERIFY(painel->isHidden());
        Escolher(s, QStringLiteral("ContribuicaoAssociativa"), 0);
        QVERIFY(!painel->isHidden());
        // A decimal comma is accepted on input and stored as 1500.5; on reopening, values show
        // with a thousands dot and two decimals: "1.500,50" and "1.200".
        Digitar(Linha(s, QStringLiteral("CAValor")), QStringLiteral("1500,5"));
        QVERIFY(EscolherItem(s, QStringLiteral("CAPeriodicidade"), QStringLiteral("MENSAL")));
        Digitar(Linha(s, QStringLiteral("MembrosRegistrados")), QStringLiteral("1200"));
        Sair(s);
        const QString w = QStringLiteral(" FROM DadosOutros WHERE IdPrestacao = %1").arg(id);
        QCOMPARE(b.valor(QStringLiteral("SELECT CAValor") + w).toDouble(), 1500.5);
        QCOMPARE(b.valor(QStringLiteral("SELECT CAPeriodicidade") + w).toString(), QStringLiteral("MENSAL"));
        QCOMPARE(b.valor(QStringLiteral("SELECT MembrosRegistrados") + w).toInt(), 1200);
        s = abrir<TscfQuadroAssociativo>();
        QCOMPARE(Linha(s, QStringLiteral("MembrosRegistrados"))->text(), QStringLiteral("1.200"));
        QCOMPARE(Linha(s, QStringLiteral("CAValor"))->text(), QStringLiteral("1.500,50"));
        // Option index 1 hides the panel again.
        Escolher(s, QStringLiteral("ContribuicaoAssociativa"), 1);
        QVERIFY(s->Formulario()->Grupo(QStringLiteral("pnContribuicao"))->isHidden());
        delete s;
    }

    // Address rows are written as each is posted; "Não" hides the list and
    // keeps the rows.
    void outrosEnderecosPorLinha()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        auto *s = abrir<TscfOutrosEnderecos>();
        // The list stays hidden until OutrosEnderecosPais is answered with option 0.
        QVERIFY(s->Lista()->isHidden());
        Escolher(s, QStringLiteral("OutrosEnderecosPais"), 0);
        QVERIFY(!s->Lista()->isHidden());
        QCOMPARE(s->Enderecos()->Linhas(), 0);                    // no phantom row
        s->Lista()->BotaoNovo()->click();
        s->Lista()->BotaoNovo()->click();                         // still one new row, not two
        QCOMPARE(s->Enderecos()->Linhas(), 1);
        QCOMPARE(s->Lista()->Grade()->model()->rowCount(), 1);
        Digitar(Linha(s->Lista(), QStringLiteral("Logradouro")), QStringLiteral("rua um"));
        QVERIFY(EscolherItem(s->Lista(), QStringLiteral("UF"), QStringLiteral("33")));
        // Posting row one writes it and opens a second new row, so the table holds exactly one
        // row.
        s->Lista()->BotaoNovo()->click();                         // posts the first row
        const QString w = QStringLiteral(" FROM OutrosEnderecos WHERE IdPrestacao = %1").arg(id);
        QCOMPARE(b.contar(w), 1);
        const QAbstractItemModel *m = s->Lista()->Grade()->model();
        // Column 1 shows state code 33 as "RJ"; column 3 shows the street in upper case.
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("RJ"));
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("RUA UM"));
        Digitar(Linha(s->Lista(), QStringLiteral("Logradouro")), QStringLiteral("rua dois"));
        QCOMPARE(m->index(1, 3).data().toString(), QStringLiteral("RUA DOIS"));   // the grid follows the typing
        s->Lista()->Grade()->setCurrentIndex(m->index(0, 0));       // choosing another row posts it
        QCOMPARE(b.contar(w), 2);
        // Rows are written as they are posted, but the DadosCadastrais answer waits for leaving,
        // so it still reads 0.
        QCOMPARE(b.valor(QStringLiteral("SELECT DadosCadastrais.OutrosEnderecosPais") + onde()).toInt(), 0);

        // A false answer refuses the confirmation: the question is recorded and nothing is
        // deleted; the true answer then deletes the selected row, row 0, leaving "RUA DOIS".
        modais.respostas = {false};
        s->Lista()->BotaoExcluir()->click();
        QCOMPARE(modais.perguntas, QStringList{QString::fromUtf8(kPerguntaExcluirRegistro)});
        QCOMPARE(b.contar(w), 2);
        modais.respostas = {true};
        s->Lista()->BotaoExcluir()->click();
        QCOMPARE(b.contar(w), 1);

        // Option index 1 hides the list and is stored as 2 on leaving, while the remaining row is
        // kept.
        Escolher(s, QStringLiteral("OutrosEnderecosPais"), 1);
        QVERIFY(s->Lista()->isHidden());
        Sair(s);
        QCOMPARE(b.valor(QStringLiteral("SELECT OutrosEnderecosPais") + onde()).toInt(), 2);
        QCOMPARE(b.contar(w), 1);
        QCOMPARE(b.valor(QStringLiteral("SELECT Logradouro") + w).toString(), QStringLiteral("RUA DOIS"));
    }

    // Renders the sections and keeps pictures under the build folder for review.
    void capturasDeTela()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // Filled in so the pictures show a populated form.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET NomeEntidade = 'ASSOCIAÇÃO SÃO JOSÉ', Direito = 2, "
                                      "ClassificacaoSociedade = 2, ClassificacaoAntiga = 2, SedeUF = '33', "
                                      "SedeMunicipio = '3304557', OutrosEnderecosPais = 1")));
        RespostasModais modais;
        for (const char *c : {"TscfCadastro", "TscfOutrosEnderecos", "TscfQuadroAssociativo"}) {
            // unique_ptr deletes each section at the end of its iteration, whether or not a check
            // fails.
            std::unique_ptr<TCustomZelpaChildForm> s(CriarSecao(QString::fromLatin1(c), nullptr));
            // A fixed size, so pictures from different runs can be compared.
            s->resize(1000, 720);
            s->AbrirDados(id);
            s->show();
            const QImage img = s->grab().toImage();
            QVERIFY(!img.isNull());
            QVERIFY(img.save(QStringLiteral(QT_TESTCASE_BUILDDIR "/secao_%1.png").arg(QString::fromLatin1(c))));
        }
    }

    void outrosEnderecosFalhaAoGravarLinha()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET OutrosEnderecosPais = 1")));
        // The trigger aborts every insert into OutrosEnderecos, so posting a new row must fail.
        QVERIFY(b.exec(QStringLiteral("CREATE TRIGGER bloqueio BEFORE INSERT ON OutrosEnderecos "
                                      "BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")));
        RespostasModais modais;
        auto *s = abrir<TscfOutrosEnderecos>();
        QVERIFY(!s->Lista()->isHidden());
        s->Lista()->BotaoNovo()->click();
        Digitar(Linha(s->Lista(), QStringLiteral("Logradouro")), QStringLiteral("rua"));
        // PostarLinha reports the failure by returning false; one kFalhaGravarRegistro warning is
        // expected and no pending change is left.
        QVERIFY(!s->Lista()->PostarLinha());
        QCOMPARE(modais.avisos, QStringList{QString::fromUtf8(kFalhaGravarRegistro)});
        QVERIFY(!s->HaAlteracoes());
        delete s;
    }
};

// Supplies main and runs each private slot in declaration order, calling init before each test and
// feeding each _data row to its test.
QTEST_MAIN(TstCadastro)
#include "tst_cadastro.moc"
