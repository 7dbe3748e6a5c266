// Financial sections: the list sections over their yes/no question (round
// trip, rows only once typed, what "Não" does, totals, the exemption box),
// the employee count and the index, the budget tab, the tax form, the
// benefits questionnaire and the endowment correction; pictures of every
// section over the sample report.

#include "store/schema.h"
#include "apoio/banco_teste.h"
#include "app/apoio_secao.h"
#include "app/colar.h"
#include "sections/financial/dotacao.h"
#include "sections/financial/financiamento.h"
#include "sections/financial/secoes_financeiras.h"
#include "amostra/amostra.h"
#include "store/prestacoes.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The list sections from SecoesFinanciamento plus eight single-form sections;
// abrirSemDigitarNaoGrava and imagens run over all of them.
QStringList todasAsClasses()
{
    QStringList r;
    for (const DefFinanciamento &d : SecoesFinanciamento())
        r << d.classe;
    r << u"TscfPorte"_s << u"TscfTributosImunidade"_s << u"TscfNotasExplicativas"_s << u"TscfPlanoContas"_s
      << u"TscfOrcamento"_s << u"TscfAtividadesGestao"_s << u"TscfRecursosHumanos"_s << u"TscfDotacao"_s;
    return r;
}

// The first one-line text editor of a list's detail panel.
QString primeiroTexto(const DefFinanciamento &d)
{
    // Returns empty when the panel has no Texto field; listaIdaEVolta requires one.
    for (const DefCampo &c : d.detalhe)
        if (c.tipo == TipoCampo::Texto)
            return c.coluna;
    return {};
}

// Looks only at the detail panel, so listaIdaEVolta types a date or an amount only where the
// section has one.
bool temCampo(const DefFinanciamento &d, const QString &coluna)
{
    for (const DefCampo &c : d.detalhe)
        if (c.coluna == coluna)
            return true;
    return false;
}

} // namespace

// id is the report that every helper and query uses; preparar or imagens sets it anew in each
// slot, and each slot builds its own BancoTeste.
class TstFinanceiro : public QObject
{
    Q_OBJECT

    int id = -1;

    void preparar(BancoTeste &b)
    {
        QString erro;
        id = CriarPrestacao(b.db(), 2023, &erro);
        QVERIFY2(id > 0, qPrintable(erro));
        // The current report and its employee count are kept in the shared Prestacao() state
        // rather than read back here, so both are set by hand; the count starts at 0 unless a slot
        // changes it.
        Prestacao().PrestacaoAtual = id;
        Prestacao().EmpregadosPrestacao = 0;
    }

    TCustomZelpaChildForm *abrir(const QString &classe)
    {
        // Null for a class CriarSecao does not build; data are loaded only into a section that was
        // created.
        TCustomZelpaChildForm *s = CriarSecao(classe, nullptr);
        if (s)
            s->AbrirDados(id);
        return s;
    }

    // Every row of the report tables these sections write.
    static QString retrato(BancoTeste &b)
    {
        // Every value of every row of these tables, plus each list section's own table, is joined
        // into one string; abrirSemDigitarNaoGrava compares that string before and after a section
        // is opened and left.
        QStringList tabelas{u"DadosCadastrais"_s, u"DadosBalanco"_s, u"DadosOutros"_s, u"DadosOutros2"_s,
                            u"ContasRecursosHumanos"_s};
        for (const DefFinanciamento &d : SecoesFinanciamento())
            tabelas << d.tabela;
        QString r;
        for (const QString &t : tabelas) {
            QSqlQuery q(b.db());
            q.exec(u"SELECT * FROM "_s + t);
            // The table name written before its rows keeps one table's values from passing for
            // another's.
            r += t + u':';
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    r += q.value(i).toString() + u'|';
        }
        return r;
    }

    void responder(TCustomFinanciamento *s, int resposta)
    {
        const DefFinanciamento &d = s->Definicao();
        // resposta is 1 for "Sim" and 2 for "Não"; a combo picks the item with that value, while
        // the other kind picks by zero-based position.
        if (d.respostaCombo)
            QVERIFY(EscolherItem(s, d.colunaResposta, resposta));
        else
            Escolher(s, d.colunaResposta, resposta - 1);   // choices by position
    }

private Q_SLOTS:
    // Runs once before all slots, so abrir can create the financial sections by class name.
    void initTestCase() { RegistrarSecoesFinanceiras(); }

    void abrirSemDigitarNaoGrava_data()
    {
        QTest::addColumn<QString>("classe");
        for (const QString &c : todasAsClasses())
            QTest::newRow(qPrintable(c)) << c;
    }
    // Nothing is written by opening and leaving, not even an empty row of a
    // list or the missing single row of a report.
    void abrirSemDigitarNaoGrava()
    {
        QFETCH(QString, classe);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // With no DadosOutros2 row, a section that wrote the missing single row on opening would
        // change the picture.
        QVERIFY(b.exec(u"DELETE FROM DadosOutros2"_s));
        const QString antes = retrato(b);
        // RespostasModais collects the modal questions (perguntas) and warnings (avisos) raised
        // while it lives and answers questions from respostas, so no window blocks the test.
        RespostasModais modais;
        TCustomZelpaChildForm *s = abrir(classe);
        QVERIFY2(s, qPrintable(classe));
        QVERIFY(!s->HaAlteracoes());
        Sair(s);
        QCOMPARE(retrato(b), antes);
        QVERIFY(modais.avisos.isEmpty());
    }

    void listaIdaEVolta_data()
    {
        QTest::addColumn<QString>("classe");
        for (const DefFinanciamento &d : SecoesFinanciamento())
            QTest::newRow(qPrintable(d.classe)) << d.classe;
    }
    // Answer "Sim", a new row typed with accents, a date and an amount; the
    // row is kept when the section is left while it is being typed.
    void listaIdaEVolta()
    {
        QFETCH(QString, classe);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        auto *s = qobject_cast<TCustomFinanciamento *>(abrir(classe));
        QVERIFY(s);
        const DefFinanciamento d = s->Definicao();
        // The list stays hidden until "Sim" is chosen.
        QVERIFY(!s->Grade()->ListaVisivel());
        responder(s, 1);
        QVERIFY(s->Grade()->ListaVisivel());
        s->Grade()->BotaoNovo()->click();
        const QString texto = primeiroTexto(d);
        QVERIFY(!texto.isEmpty());
        // Accented lower-case text, to see that both the characters and any forced upper case
        // survive storage.
        Digitar(Linha(s, texto), u"órgão são joão"_s);
        SairDoCampo(Linha(s, texto));
        // Sections name their date DATA or DATAENTRADA; a section with neither skips the date.
        const QString dataCol = temCampo(d, u"DATA"_s) ? u"DATA"_s : temCampo(d, u"DATAENTRADA"_s) ? u"DATAENTRADA"_s : QString();
        if (!dataCol.isEmpty()) {
            // Digits only, day first: 05 03 2023 is stored as 2023-03-05.
            Digitar(Linha(s, dataCol), u"05032023"_s);
            SairDoCampo(Linha(s, dataCol));
        }
        const QString valorCol = temCampo(d, u"VALOR"_s) ? u"VALOR"_s : temCampo(d, u"VALORCONTABIL"_s) ? u"VALORCONTABIL"_s : QString();
        if (!valorCol.isEmpty()) {
            // selectAll so the typed amount replaces whatever the field already shows.
            Linha(s, valorCol)->selectAll();
            Digitar(Linha(s, valorCol), u"1234,56"_s);
            SairDoCampo(Linha(s, valorCol));
        }
        QVERIFY(s->HaAlteracoes());
        // A row that is still being typed when the section closes must still be stored.
        s->FecharTela();   // leaving while the row is being typed
        // Runs the pending deleteLater, so the form has finished closing before the tables are
        // read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QString onde = u" FROM %1 WHERE IdPrestacao = %2"_s.arg(d.tabela).arg(id);
        QCOMPARE(b.contar(onde), 1);
        // The stored text is upper-cased only when the field is Caixa::Alta.
        const QString esperado = [&] {
            for (const DefCampo &c : d.detalhe)
                if (c.coluna == texto)
                    return c.caixa == Caixa::Alta ? u"ÓRGÃO SÃO JOÃO"_s : u"órgão são joão"_s;
            return QString();
        }();
        QCOMPARE(b.valor(u"SELECT "_s + texto + onde).toString(), esperado);
        if (!dataCol.isEmpty())
            QCOMPARE(b.valor(u"SELECT "_s + dataCol + onde).toString(), u"2023-03-05"_s);
        if (!valorCol.isEmpty())
            QCOMPARE(b.valor(u"SELECT "_s + valorCol + onde).toDouble(), 1234.56);
        // The answer column holds 1 after "Sim".
        QCOMPARE(b.valor(u"SELECT %1 FROM %2 WHERE IdPrestacao = %3"_s.arg(d.colunaResposta, d.tabelaResposta).arg(id))
                     .toInt(),
                 1);
        QVERIFY(modais.avisos.isEmpty());
    }

    // An organ's name typed longer than its column: the field takes what the
    // column holds, no less, and what it shows is what is stored.
    void orgaoDoTamanhoDaColuna_data()
    {
        QTest::addColumn<QString>("classe");
        for (const DefFinanciamento &d : SecoesFinanciamento())
            if (temCampo(d, u"ORGAO"_s))
                QTest::newRow(qPrintable(d.classe)) << d.classe;
    }
    void orgaoDoTamanhoDaColuna()
    {
        QFETCH(QString, classe);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        auto *s = qobject_cast<TCustomFinanciamento *>(abrir(classe));
        QVERIFY(s);
        const DefFinanciamento d = s->Definicao();
        // The column width from the schema is the largest number of characters the field accepts.
        const int cabe = Esquema::Obter(d.tabela).coluna(u"ORGAO")->largura;
        QVERIFY(cabe > 0);
        responder(s, 1);
        s->Grade()->BotaoNovo()->click();
        QLineEdit *orgao = Linha(s, u"ORGAO"_s);
        QVERIFY(orgao);
        const QString longo = u"Secretaria Estadual de Assistência e Desenvolvimento Social do Município e Região"_s;
        QVERIFY(longo.size() > cabe);
        Digitar(orgao, longo);
        // The editor cuts the long name at the column width, so the text shown is already what
        // fits.
        QCOMPARE(orgao->text().size(), cabe);
        const QString mostrado = orgao->text();
        SairDoCampo(orgao);
        s->FecharTela();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // What is stored equals what was shown, with nothing cut further.
        QCOMPARE(b.valor(u"SELECT ORGAO FROM %1 WHERE IdPrestacao = %2"_s.arg(d.tabela).arg(id)).toString(), mostrado);
    }

    // "Novo Registro" writes nothing until something is typed; a new row
    // typed and emptied again is not stored; "Excluir Registro" asks first.
    void novoVazioEExcluir()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        const QString onde = u" FROM OutrasExportacoes WHERE IdPrestacao = %1"_s.arg(id);
        auto *s = qobject_cast<TCustomFinanciamento *>(abrir(u"TscfExportacoes"_s));
        responder(s, 1);
        s->Grade()->BotaoNovo()->click();
        // Two new rows with nothing typed leave the table empty after leaving.
        s->Grade()->BotaoNovo()->click();
        Sair(s);
        QCOMPARE(b.contar(onde), 0);

        s = qobject_cast<TCustomFinanciamento *>(abrir(u"TscfExportacoes"_s));
        s->Grade()->BotaoNovo()->click();
        Digitar(Linha(s, u"PRODUTO"_s), u"x"_s);
        // Backspace removes the one character typed, so the row is blank again and is not stored.
        QTest::keyClick(Linha(s, u"PRODUTO"_s), Qt::Key_Backspace);
        SairDoCampo(Linha(s, u"PRODUTO"_s));
        Sair(s);
        QCOMPARE(b.contar(onde), 0);

        // Two rows are written straight into the table, so deleting has something to work on.
        QVERIFY(b.exec(u"INSERT INTO OutrasExportacoes (IdPrestacao, Produto, Pais, Valor) VALUES "
                       "(%1, 'CAFÉ', 'JAPÃO', 10), (%1, 'AÇÚCAR', 'CHILE', 20)"_s.arg(id)));
        s = qobject_cast<TCustomFinanciamento *>(abrir(u"TscfExportacoes"_s));
        // Declining the question keeps both rows; accepting it removes one, the current row.
        modais.respostas = {false};
        s->Grade()->ExcluirRegistro();
        QCOMPARE(modais.perguntas.value(0), QString::fromUtf8(kPerguntaExcluirRegistro));
        QCOMPARE(b.contar(onde), 2);
        modais.respostas = {true};
        s->Grade()->ExcluirRegistro();
        Sair(s);
        QCOMPARE(b.contar(onde), 1);
    }

    void respostaNao_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<double>("primeiroValor");
        QTest::addColumn<QList<bool>>("respostas");
        QTest::addColumn<int>("perguntas");
        QTest::addColumn<int>("linhasDepois");
        // Funding: accepting both questions removes the two rows, refusing the second keeps them,
        // and a first row worth 0 asks nothing and keeps them.
        QTest::newRow("financiamento-confirmado") << u"TscfFinanciamentoAuxilios"_s << 10.0 << QList<bool>{true, true} << 2 << 0;
        QTest::newRow("financiamento-recusado") << u"TscfFinanciamentoAuxilios"_s << 10.0 << QList<bool>{true, false} << 2 << 2;
        QTest::newRow("financiamento-primeiro-zero") << u"TscfFinanciamentoAuxilios"_s << 0.0 << QList<bool>{} << 0 << 2;
        // Maintainers and properties ask nothing and keep their rows on "Não".
        QTest::newRow("mantenedores-so-esconde") << u"TscfMantenedores"_s << 10.0 << QList<bool>{} << 0 << 2;
        QTest::newRow("imoveis-so-esconde") << u"TscfImoveis"_s << 10.0 << QList<bool>{} << 0 << 2;
    }
    // Answering "Não": a funding list goes only after both confirmations and
    // only when its first row has an amount; the other lists only hide.
    void respostaNao()
    {
        QFETCH(QString, classe);
        QFETCH(double, primeiroValor);
        QFETCH(QList<bool>, respostas);
        QFETCH(int, perguntas);
        QFETCH(int, linhasDepois);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        const DefFinanciamento &d = *DefinicaoFinanciamento(classe);
        // The properties table keeps its amount in VALORCONTABIL.
        const QString valor = d.tabela == u"OutrosImoveis" ? u"VALORCONTABIL"_s : u"VALOR"_s;
        // The first row gets the amount under test and the second gets 99, so only the first row
        // decides whether questions are asked.
        QVERIFY(b.exec(u"INSERT INTO %1 (IdPrestacao, %2) VALUES (%3, %4), (%3, 99)"_s.arg(d.tabela, valor).arg(id).arg(primeiroValor)));
        // Makes sure the report has a DadosOutros2 row, because the UPDATE below changes only rows
        // that already exist.
        QVERIFY(b.exec(u"INSERT INTO DadosOutros2 (IdPrestacao) SELECT %1 WHERE NOT EXISTS (SELECT 1 FROM DadosOutros2 WHERE IdPrestacao = %1)"_s.arg(id)));
        // The answer starts as "Sim", so the list is visible when the section opens.
        QVERIFY(b.exec(u"UPDATE %1 SET %2 = 1 WHERE IdPrestacao = %3"_s.arg(d.tabelaResposta, d.colunaResposta).arg(id)));
        RespostasModais modais;
        modais.respostas = respostas;
        auto *s = qobject_cast<TCustomFinanciamento *>(abrir(classe));
        QVERIFY(s->Grade()->ListaVisivel());
        responder(s, 2);
        QVERIFY(!s->Grade()->ListaVisivel());
        Sair(s);
        QCOMPARE(modais.perguntas.size(), perguntas);
        if (perguntas == 2) {
            QCOMPARE(modais.perguntas[0], QString::fromUtf8(kPerguntaExcluirTudo));
            QCOMPARE(modais.perguntas[1], QString::fromUtf8(kPerguntaExcluirTudo2));
        }
        QCOMPARE(b.contar(u" FROM %1 WHERE IdPrestacao = %2"_s.arg(d.tabela).arg(id)), linhasDepois);
        // In every case the stored answer becomes 2.
        QCOMPARE(b.valor(u"SELECT %1 FROM %2 WHERE IdPrestacao = %3"_s.arg(d.colunaResposta, d.tabelaResposta).arg(id)).toInt(), 2);
    }

    // The maintainers' total follows the rows, in whole cents.
    void totalDoMontante()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // 0.1 + 0.2 + 1000000 is shown as R$ 1.000.000,30, with a dot between thousands and a
        // comma before the cents.
        QVERIFY(b.exec(u"INSERT INTO OutrasMantenedores (IdPrestacao, Nome, Valor) VALUES "
                       "(%1, 'A', 0.1), (%1, 'B', 0.2), (%1, 'C', 1000000)"_s.arg(id)));
        QVERIFY(b.exec(u"UPDATE DadosCadastrais SET TemMantenedores = 1"_s));
        RespostasModais modais;
        auto *s = qobject_cast<TCustomFinanciamento *>(abrir(u"TscfMantenedores"_s));
        QCOMPARE(s->TextoTotal(), u"Total do montante: R$ 1.000.000,30"_s);
        // Row 2 is the 1000000 row, as the 0,30 total after deleting shows.
        s->Grade()->IrParaLinha(2);
        modais.respostas = {true};
        s->Grade()->ExcluirRegistro();
        QCOMPARE(s->TextoTotal(), u"Total do montante: R$ 0,30"_s);
        Sair(s);
        // The deletion is stored: two rows remain.
        QCOMPARE(b.contar(u" FROM OutrasMantenedores"_s), 2);
    }

    // The exemption box stores -1 and hides the tax; unticking gives back
    // the tax typed before; ticking again on the same row still acts.
    void importacaoIsenta()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        QVERIFY(b.exec(u"INSERT INTO OutrasImportacoes (IdPrestacao, Discriminacao, Valor, Imposto) "
                       "VALUES (%1, 'MÁQUINA', 500, 150)"_s.arg(id)));
        QVERIFY(b.exec(u"UPDATE DadosCadastrais SET TemImportacoes = 1"_s));
        RespostasModais modais;
        auto *s = qobject_cast<TscfImportacoes *>(abrir(u"TscfImportacoes"_s));
        QVERIFY(s);
        QWidget *imposto = Linha(s, u"IMPOSTO"_s);
        // The inserted row holds a tax of 150, so the box starts unticked.
        QVERIFY(!s->cbIsenta->isChecked());
        QVERIFY(imposto->isVisibleTo(s));
        s->cbIsenta->click();
        QVERIFY(!imposto->isVisibleTo(s));
        QCOMPARE(s->Linhas()->Valor(u"IMPOSTO"_s).toDouble(), -1.0);
        s->cbIsenta->click();
        QVERIFY(imposto->isVisibleTo(s));
        QCOMPARE(s->Linhas()->Valor(u"IMPOSTO"_s).toDouble(), 150.0);
        // Ticked again before leaving, so -1 is what gets saved.
        s->cbIsenta->click();
        Sair(s);
        QCOMPARE(b.valor(u"SELECT Imposto FROM OutrasImportacoes"_s).toDouble(), -1.0);
        s = qobject_cast<TscfImportacoes *>(abrir(u"TscfImportacoes"_s));
        QVERIFY(s->cbIsenta->isChecked());
        s->cbIsenta->click();
        // After reopening, the stored value is -1, so unticking yields 0.
        QCOMPARE(s->Linhas()->Valor(u"IMPOSTO"_s).toDouble(), 0.0);   // nothing remembered from before
        Sair(s);
    }

    void cpfCnpj_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("guardado");   // empty: refused
        QTest::addColumn<QString>("mensagem");
        // Eleven digits are read as a CPF and fourteen as a CNPJ; four digits get the CPF message.
        QTest::newRow("cpf") << u"52998224725"_s << u"529.982.247-25"_s << QString();
        QTest::newRow("cnpj") << u"11222333000181"_s << u"11.222.333/0001-81"_s << QString();
        QTest::newRow("cpf-errado") << u"52998224700"_s << QString() << u"CPF Inválido!"_s;
        QTest::newRow("cnpj-errado") << u"11222333000100"_s << QString() << u"CNPJ Inválido!"_s;
        QTest::newRow("curto") << u"1234"_s << QString() << u"CPF Inválido!"_s;
    }
    // Maintainers: a CPF or CNPJ told by its length, stored masked; a bad
    // one is refused with its message and the previous value stays.
    void cpfCnpj()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, guardado);
        QFETCH(QString, mensagem);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // 'ANTES' is the value that a refused entry must leave in place.
        QVERIFY(b.exec(u"INSERT INTO OutrasMantenedores (IdPrestacao, Nome, Cnpj) VALUES (%1, 'A', 'ANTES')"_s.arg(id)));
        QVERIFY(b.exec(u"UPDATE DadosCadastrais SET TemMantenedores = 1"_s));
        RespostasModais modais;
        auto *s = qobject_cast<TCustomFinanciamento *>(abrir(u"TscfMantenedores"_s));
        QLineEdit *ed = Linha(s, u"CNPJ"_s);
        ed->selectAll();
        Digitar(ed, digitado);
        SairDoCampo(ed);
        Sair(s);
        // value(0) is an empty string when no warning came, which matches the rows that expect
        // none.
        QCOMPARE(modais.avisos.value(0), mensagem);
        QCOMPARE(b.valor(u"SELECT Cnpj FROM OutrasMantenedores"_s).toString(), guardado.isEmpty() ? u"ANTES"_s : guardado);
    }

    // "&Colar" of every list section goes through the paste window: the
    // columns in the list's reading order (not the grid's), every cell that
    // cannot be read listed and nothing pasted, "1.500" shown as read.
    void colarPelaJanela_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("linhas");          // rows in the table afterwards
        QTest::addColumn<QString>("problema");    // part of the window's first listed cell; empty: none
        QTest::addColumn<QString>("consulta");    // a value of the first row pasted
        QTest::addColumn<QString>("valor");
        // Brazilian amounts use a thousands dot and a decimal comma; the last cell, 750,5, is
        // stored as 750.5.
        QTest::newRow("auxílios") << u"TscfFinanciamentoAuxilios"_s
                                  << u"SECRETARIA DA SAÚDE\t10/02/2023\t1.500,00\t2000\tReforma\t750,5\n"_s << 1
                                  << QString() << u"RecebidoNoAno"_s << u"750.5"_s;
        // "1.5" fits neither form and blocks the paste, so no row is written.
        QTest::newRow("auxílios: ponto nos centavos") << u"TscfFinanciamentoAuxilios"_s
                                                     << u"SECRETARIA\t10/02/2023\t1.5\t2000\tReforma\t750,5\n"_s << 0
                                                     << u"Linha 1, coluna 3 (Valor recebido): “1.5”"_s << QString()
                                                     << QString();
        // "1.500" without cents is read as 1500 and listed under "Confira", yet the paste still
        // goes ahead.
        QTest::newRow("fomento na ordem da tabela")
            << u"TscfFinanciamentoFomento"_s << u"PREFEITURA\tHorta\t01/03/2023\t1.500\n"_s << 1
            << u"Confira: Linha 1, coluna 4"_s << u"Valor"_s << u"1500"_s;
        // A trailing minus is accepted, and both a bare CPF and an already-masked CNPJ pass;
        // sorting the Cnpj values puts "11.222.333/0001-81" before "529.982.247-25".
        QTest::newRow("mantenedores") << u"TscfMantenedores"_s
                                      << u"ANA\t1.234,56\t52998224725\nBIA\t10,00-\t11.222.333/0001-81"_s << 2
                                      << QString() << u"Cnpj"_s << u"11.222.333/0001-81"_s;
        // One bad CPF blocks the whole paste, so the good row is not written either.
        QTest::newRow("mantenedores: CPF errado") << u"TscfMantenedores"_s << u"ANA\t1,00\t52998224700\nBIA\t2,00"_s
                                                 << 0 << u"“52998224700” não é um CPF nem um CNPJ válido"_s
                                                 << QString() << QString();
        QTest::newRow("doações recebidas") << u"TscfDoacoesRecebidas"_s << u"JOAO\t529.982.247-25\t60.000,00"_s << 1
                                           << QString() << u"Valor"_s << u"60000"_s;
        // A quoted cell with doubled quotes reads as CASA "ABRIGO", an empty middle cell is
        // allowed, and (12.000,00) is accepted as an amount.
        QTest::newRow("doações realizadas") << u"TscfDoacoes"_s << u"\"CASA \"\"ABRIGO\"\"\"\t\t(12.000,00)"_s << 1
                                            << QString() << u"Destinatario"_s << u"CASA \"ABRIGO\""_s;
        QTest::newRow("imóveis") << u"TscfImoveis"_s << u"SEDE\t1.000,00\t2.000,00\t123\tCARTORIO 1"_s << 1
                                 << QString() << u"ValorMercado"_s << u"2000"_s;
        QTest::newRow("exportações: porcentagem") << u"TscfExportacoes"_s << u"CAFE\tEUA\t10%"_s << 0
                                                       << u"“10%” é uma porcentagem"_s << QString() << QString();
    }
    void colarPelaJanela()
    {
        QFETCH(QString, classe);
        QFETCH(QString, texto);
        QFETCH(int, linhas);
        QFETCH(QString, problema);
        QFETCH(QString, consulta);
        QFETCH(QString, valor);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        auto *s = qobject_cast<TCustomFinanciamento *>(abrir(classe));
        QVERIFY(s);
        // ColarPlanilha reads the text to paste from the clipboard.
        QGuiApplication::clipboard()->setText(texto);
        QStringList titulos, problemas;
        bool pode = false;
        QTimer responder;
        // ColarPlanilha blocks while the paste window is modal, so a timer started before the call
        // inspects the window and closes it.
        QObject::connect(&responder, &QTimer::timeout, [&] {
            auto *j = qobject_cast<TfColar *>(QApplication::activeModalWidget());
            // Early ticks may find no window yet; they return and wait for the next tick.
            if (!j || !j->isVisible())
                return;
            for (int c = 0; c < j->Grade()->model()->columnCount(); ++c)
                titulos << j->Grade()->model()->headerData(c, Qt::Horizontal).toString();
            for (int i = 0; i < j->Problemas()->count(); ++i)
                problemas << j->Problemas()->item(i)->text();
            auto *colar = j->findChild<QPushButton *>(u"btColarTodos"_s);
            pode = colar->isEnabled();
            (pode ? colar : j->findChild<QPushButton *>(u"btCancelar"_s))->click();
        });
        // The window is polled every 5 ms.
        responder.start(5);
        s->ColarPlanilha();
        responder.stop();
        Sair(s);
        // The window's columns are the list's reading order.
        const DefFinanciamento *def = DefinicaoFinanciamento(classe);
        QCOMPARE(titulos.size(), def->ordemColagem.size());
        // The paste button is enabled exactly when rows are expected to be written.
        QCOMPARE(pode, linhas > 0);
        if (problema.isEmpty())
            QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(u'\n')));
        else
            QVERIFY2(!problemas.isEmpty() && problemas[0].contains(problema), qPrintable(problemas.join(u'\n')));
        QCOMPARE(modais.avisos, QStringList());
        const QString onde = u" FROM %1 WHERE IdPrestacao = %2"_s.arg(def->tabela).arg(id);
        QCOMPARE(b.contar(onde), linhas);
        if (!consulta.isEmpty())
            QCOMPARE(b.valor(u"SELECT %1%2 ORDER BY 1 LIMIT 1"_s.arg(consulta, onde)).toString(), valor);
    }

    void primeiraLinhaImovel_data()
    {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("uma-linha") << u"Casa"_s << u"Casa"_s;
        // Surrounding spaces are trimmed, and either CRLF or LF ends the first line.
        QTest::newRow("varias-linhas") << u"  Sede  \r\nPrédio\r\nTerreno"_s << u"Sede"_s;
        QTest::newRow("so-lf") << u"Galpão\nfundos"_s << u"Galpão"_s;
        // Cut to 100 characters.
        QTest::newRow("longa") << QString(150, u'a') << QString(100, u'a');
        QTest::newRow("vazia") << QString() << QString();
    }
    void primeiraLinhaImovel()
    {
        QFETCH(QString, descricao);
        QFETCH(QString, esperado);
        QCOMPARE(PrimeiraLinhaImovel(descricao), esperado);
    }

    void empregadosEIndice_data()
    {
        QTest::addColumn<int>("antes");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<int>("depois");
        QTest::addColumn<int>("reconstrucoes");
        QTest::newRow("zero-para-cinco") << 0 << u"5"_s << 5 << 1;
        QTest::newRow("cinco-para-zero") << 5 << u"0"_s << 0 << 1;
        // Only crossing zero emits reconstruirIndice and updates the shared count; going from 5 to
        // 7 leaves Prestacao() at 5 while the database gets 7.
        QTest::newRow("cinco-para-sete") << 5 << u"7"_s << 5 << 0;
        QTest::newRow("zero-para-zero") << 0 << u"0"_s << 0 << 0;
    }
    // The employee count adds or removes the benefits entry of the index
    // only when it crosses zero.
    void empregadosEIndice()
    {
        QFETCH(int, antes);
        QFETCH(QString, digitado);
        QFETCH(int, depois);
        QFETCH(int, reconstrucoes);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        Prestacao().EmpregadosPrestacao = antes;
        RespostasModais modais;
        TCustomZelpaChildForm *s = abrir(u"TscfPorte"_s);
        // The spy starts after opening, so only signals caused by the typing are counted.
        QSignalSpy espiao(s, &TCustomZelpaChildForm::reconstruirIndice);
        QLineEdit *ed = Linha(s, u"NumeroEmpregados"_s);
        ed->selectAll();
        Digitar(ed, digitado);
        SairDoCampo(ed);
        QCOMPARE(Prestacao().EmpregadosPrestacao, depois);
        QCOMPARE(int(espiao.size()), reconstrucoes);
        // Positions count from zero and the stored code is position + 1, so position 1 stores 2
        // and position 2 stores 3.
        Escolher(s, u"RegimeContabil"_s, 1);   // "Competência"
        Escolher(s, u"AdotaSped"_s, 2);
        Sair(s);
        QCOMPARE(b.valor(u"SELECT NumeroEmpregados FROM DadosBalanco"_s).toInt(), digitado.toInt());
        QCOMPARE(b.valor(u"SELECT RegimeContabil FROM DadosBalanco"_s).toInt(), 2);
        QCOMPARE(b.valor(u"SELECT AdotaSped FROM DadosBalanco"_s).toInt(), 3);
    }

    void orcamentoAba_data()
    {
        QTest::addColumn<QString>("sede");
        QTest::addColumn<int>("outrosPais");
        QTest::addColumn<QString>("outraUF");
        QTest::addColumn<QString>("rotulo");   // empty: the tab is hidden
        QTest::newRow("so-aqui") << u"33"_s << 2 << QString() << QString();
        QTest::newRow("outros-enderecos-aqui") << u"33"_s << 1 << u"33"_s << QString();
        QTest::newRow("sede-fora") << u"35"_s << 2 << QString()
                                   << u"Valor (R$) de recursos do orçamento aplicado no Estado de RJ"_s;
        QTest::newRow("sede-vazia") << QString() << 2 << QString()
                                    << u"Valor (R$) de recursos do orçamento aplicado no Estado de RJ"_s;
        QTest::newRow("endereco-em-outro-estado")
            << u"33"_s << 1 << u"35"_s << u"Valor (R$) de recursos do orçamento aplicado em outros Estados"_s;
    }
    void orcamentoAba()
    {
        QFETCH(QString, sede);
        QFETCH(int, outrosPais);
        QFETCH(QString, outraUF);
        QFETCH(QString, rotulo);
        BancoTeste b;   // configured for RJ (33)
        VERIFICAR_BANCO(b);
        preparar(b);
        // An empty sede is written as NULL.
        QVERIFY(b.exec(u"UPDATE DadosCadastrais SET SedeUF = %1, OutrosEnderecosPais = %2"_s
                           .arg(sede.isEmpty() ? u"NULL"_s : u"'"_s + sede + u"'"_s)
                           .arg(outrosPais)));
        if (!outraUF.isEmpty())
            QVERIFY(b.exec(u"INSERT INTO OutrosEnderecos (IdPrestacao, UF) VALUES (%1, '%2')"_s.arg(id).arg(outraUF)));
        RespostasModais modais;
        TCustomZelpaChildForm *s = abrir(u"TscfOrcamento"_s);
        auto *abas = s->findChild<QTabWidget *>(u"abas"_s);
        QVERIFY(abas);
        // The third tab (index 2) is shown only in the rows that have a label.
        QCOMPARE(abas->isTabVisible(2), !rotulo.isEmpty());
        if (!rotulo.isEmpty())
            QCOMPARE(s->findChild<QLabel *>(u"lbValorAplicado"_s)->text(), rotulo);
        Sair(s);
    }

    // The tax form writes its sixteen amounts and leaves IPTU_V alone.
    void tributosGuardamIptu()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // Inserts the row when it is missing and then sets IPTU_V in either case.
        QVERIFY(b.exec(u"INSERT INTO DadosOutros2 (IdPrestacao, IPTU_V) SELECT %1, 777.5 WHERE NOT EXISTS "
                       "(SELECT 1 FROM DadosOutros2 WHERE IdPrestacao = %1)"_s.arg(id)));
        QVERIFY(b.exec(u"UPDATE DadosOutros2 SET IPTU_V = 777.5"_s));
        RespostasModais modais;
        TCustomZelpaChildForm *s = abrir(u"TscfTributosImunidade"_s);
        // Three amounts are typed; IRPJ_V and CSLL_N are checked, and IPTU_V must keep 777.5.
        for (const QString &c : {u"IRPJ_V"_s, u"CSLL_N"_s, u"COFINS_V"_s}) {
            Digitar(Linha(s, c), u"1500,25"_s);
            SairDoCampo(Linha(s, c));
        }
        Sair(s);
        QCOMPARE(b.valor(u"SELECT IRPJ_V FROM DadosOutros2"_s).toDouble(), 1500.25);
        QCOMPARE(b.valor(u"SELECT CSLL_N FROM DadosOutros2"_s).toDouble(), 1500.25);
        QCOMPARE(b.valor(u"SELECT IPTU_V FROM DadosOutros2"_s).toDouble(), 777.5);
    }

    // Meetings and notes: accented text kept through a round trip.
    void textosIdaEVolta_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("gestao") << u"TscfAtividadesGestao"_s << u"ReuniaoDiretoria"_s << u"DadosCadastrais"_s;
        QTest::newRow("notas") << u"TscfNotasExplicativas"_s << u"NotasExplicativas"_s << u"DadosBalanco"_s;
    }
    void textosIdaEVolta()
    {
        QFETCH(QString, classe);
        QFETCH(QString, coluna);
        QFETCH(QString, tabela);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        TCustomZelpaChildForm *s = abrir(classe);
        // The editor is found by its object name, "ed" followed by the column name.
        auto *ed = s->findChild<QPlainTextEdit *>(u"ed"_s + coluna);
        QVERIFY(ed);
        Digitar(ed, u"Reunião de março: aprovação"_s);
        Sair(s);
        QCOMPARE(b.valor(u"SELECT %1 FROM %2 WHERE IdPrestacao = %3"_s.arg(coluna, tabela).arg(id)).toString(),
                 u"Reunião de março: aprovação"_s);
    }

    // Every answer of the questionnaire is its own row: "Sim" with amounts,
    // "Não" hiding them but keeping them, a bad amount refused.
    void questionario()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        auto *s = qobject_cast<TscfRecursosHumanos *>(abrir(u"TscfRecursosHumanos"_s));
        QVERIFY(s);
        // Blocos is keyed by question id.
        QVERIFY(!s->Blocos().contains(1));   // a heading has no answer
        const auto &b2 = s->Blocos()[2];
        // Question 2 has a percentage field and a money field, both hidden until "Sim".
        QVERIFY(b2.valor1 && b2.valor2);
        QVERIFY(!b2.valor1->isVisibleTo(s));
        b2.sim->click();
        QVERIFY(b2.valor1->isVisibleTo(s));
        b2.valor1->setText(u"80,5"_s);
        b2.valor2->setText(u"1234,56"_s);
        SairDoCampo(b2.valor2);
        s->Blocos()[3].nao->click();
        const QString onde = u" FROM ContasRecursosHumanos WHERE IdPrestacao = %1 AND IdQuestao = "_s.arg(id);
        // Answers are written as soon as they are given, before the section is left: ValorLogico
        // is 1 for "Sim", 2 for "Não" and 0 for question 4, which was never answered.
        QCOMPARE(b.valor(u"SELECT ValorLogico"_s + onde + u"2"_s).toInt(), 1);
        QCOMPARE(b.valor(u"SELECT ValorPercentual"_s + onde + u"2"_s).toDouble(), 80.5);
        QCOMPARE(b.valor(u"SELECT ValorDinheiro"_s + onde + u"2"_s).toDouble(), 1234.56);
        QCOMPARE(b.valor(u"SELECT ValorLogico"_s + onde + u"3"_s).toInt(), 2);
        QCOMPARE(b.valor(u"SELECT ValorLogico"_s + onde + u"4"_s).toInt(), 0);

        // "Não" hides the amounts, but the stored money value stays.
        b2.nao->click();
        QVERIFY(!b2.valor1->isVisibleTo(s));
        QCOMPARE(b.valor(u"SELECT ValorDinheiro"_s + onde + u"2"_s).toDouble(), 1234.56);

        b2.sim->click();
        // An amount with a thousands dot is refused with a warning quoting the text, and the
        // stored value is unchanged.
        b2.valor2->setText(u"1.234,56"_s);
        SairDoCampo(b2.valor2);
        QCOMPARE(modais.avisos.size(), 1);
        QVERIFY(modais.avisos[0].contains(u"1.234,56"));
        QCOMPARE(b.valor(u"SELECT ValorDinheiro"_s + onde + u"2"_s).toDouble(), 1234.56);
        b2.valor2->setText(u"99"_s);
        // Closed while the field holds an unchecked edit; the deferred deletion is flushed so the
        // form is gone while b still exists.
        s->FecharTela();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The endowment: the result over the shipped series, the currency of
    // the reference date, and a month the series lacks named on screen.
    void dotacao()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // A 1987 reference date makes Cz$ the currency shown.
        QVERIFY(b.exec(u"UPDATE DadosCadastrais SET DotacaoInicial = 150000, DataReferencia = '1987-03-02'"_s));
        RespostasModais modais;
        auto *s = qobject_cast<TscfDotacao *>(abrir(u"TscfDotacao"_s));
        QVERIFY(s);
        QCOMPARE(s->lbMoeda->text(), u"Cz$"_s);
        QVERIFY2(s->lbResultado->text().startsWith(u"R$ "), qPrintable(s->lbResultado->text()));
        QVERIFY2(s->lbDataIndice->text().startsWith(u"Valores atualizados para "), qPrintable(s->lbDataIndice->text()));
        QVERIFY(s->lbDataIndice->text().contains(u"03/1987"));
        const QString antes = s->lbResultado->text();
        QLineEdit *data = Linha(s, u"DataReferencia"_s);
        data->selectAll();
        // 10 06 2026 in day-first digits, stored as 2026-06-10.
        Digitar(data, u"10062026"_s);
        SairDoCampo(data);
        // Recalculated after the new date; the label names 06/2026 while the result keeps its
        // earlier text.
        s->Calcula();
        QCOMPARE(s->lbMoeda->text(), u"R$"_s);
        QVERIFY2(s->lbDataIndice->text().contains(u"06/2026"), qPrintable(s->lbDataIndice->text()));
        QCOMPARE(s->lbResultado->text(), antes);   // no silent zero
        Sair(s);
        QCOMPARE(b.valor(u"SELECT DataReferencia FROM DadosCadastrais"_s).toString(), u"2026-06-10"_s);
    }

    // Pictures of every section over the sample report, for review.
    void imagens()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        id = CriarPrestacaoExemplo(b.db(), 2023, false, &erro);
        QVERIFY2(id > 0, qPrintable(erro));
        Prestacao().PrestacaoAtual = id;
        const QString pasta = qEnvironmentVariable("ZELPA_TESTE_FONTE") + u"/sections/financial/imagens"_s;
        // Creates the folder when needed so each picture can be saved.
        QDir().mkpath(pasta);
        RespostasModais modais;
        for (const QString &c : todasAsClasses()) {
            TCustomZelpaChildForm *s = abrir(c);
            QVERIFY(s);
            // A fixed size so that every picture has the same frame.
            s->resize(900, 700);
            s->show();
            // processEvents lets the shown form lay out and paint before grab.
            QCoreApplication::processEvents();
            QVERIFY(s->grab().save(pasta + u'/' + c + u".png"_s));
            // Changes are cancelled before closing, so the sample report is not written to.
            s->CancelarDados();
            s->FecharTela();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(modais.avisos.isEmpty());
    }
};

// A full application is needed, because the sections are shown, grabbed and use the clipboard.
QTEST_MAIN(TstFinanceiro)
#include "tst_financeiro.moc"
