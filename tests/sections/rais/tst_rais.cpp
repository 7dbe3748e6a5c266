// Employee data section: reading a RAIS file into the report, the grids,
// the replace question, the negative declaration, the eSocial page, the
// deletions with their questions, the pay summary, and nothing written by
// opening alone.

#include "amostra/amostra.h"
#include "apoio/banco_teste.h"
#include "app/apoio_secao.h"
#include "app/grade.h"
#include "app/procura.h"
#include "app/salto.h"
#include "rais/escritor_rais.h"
#include "rais/exemplo_rais.h"
#include "rais/importacao_rais.h"
#include "rais/operacoes_rais.h"
#include "sections/rais/rais.h"
#include "sections/rais/secoes_rais.h"
#include "store/dados.h"
#include "store/prestacoes.h"
#include "verify/locais.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The report's CNPJ in the masked form written to DadosCadastrais; kCnpjDigitos is the same number
// as bare digits, which is what goes into the file, and the establishment grid shows it masked
// again (checked in importaEMostraNasGrades).
const QString kCnpjPrestacao = QStringLiteral("12.345.678/0001-95");
const QString kCnpjDigitos = QStringLiteral("12345678000195");

// Builds one bond as a field map keyed by RAIS column names. Only name, CPF and salary vary
// between calls; every bond gets the same PIS, dates, hours and CBO.
QVariantMap vinculo(const QString &nome, const QString &cpf, double salario)
{
    QVariantMap v{{QStringLiteral("NomeEmpregado"), nome},
                  {QStringLiteral("CPF"), cpf},
                  {QStringLiteral("PISPasep"), QStringLiteral("12345678901")},
                  {QStringLiteral("DataNascimento"), QDate(1980, 5, 17)},
                  {QStringLiteral("DataAdmissao"), QDate(2010, 2, 1)},
                  {QStringLiteral("SalContratual"), salario},
                  {QStringLiteral("Horas"), 40},
                  {QStringLiteral("CBO"), QStringLiteral("411010")}};
    // The same salary is put in the January to March pay fields, so the pay summary has nonzero
    // months to add up for every bond.
    for (const char *m : {"SalJaneiro", "SalFevereiro", "SalMarco"})
        v.insert(QString::fromLatin1(m), salario);
    return v;
}

// A file of the report's organisation: a head office with three bonds (two
// of them the same person) and a branch with one.
QByteArray arquivoRais(int ano, int vinculosMatriz = 3)
{
    // With the default of 3, the head office gets João, Ana and João again, and the branch has one
    // bond: 2 establishments and 4 bonds in all, the pair passed to MensagemSucessoRais(2, 4).
    DeclaracaoRaisEscrita d;
    d.ano = ano;
    // The layout follows the year, so arquivoRais(2020) is a well-formed file of another year,
    // which a 2021 report refuses.
    d.layout = LayoutRaisDoAno(ano);
    d.cnpj = kCnpjDigitos;
    DeclaracaoRaisEscrita::Estabelecimento matriz;
    matriz.dados = {{QStringLiteral("CNPJ"), kCnpjDigitos},
                    {QStringLiteral("RazaoSocial"), QStringLiteral("ASSOCIAÇÃO SÃO JOSÉ")},
                    {QStringLiteral("Municipio"), QStringLiteral("NITERÓI")}};
    // João appears twice with the same CPF, so the head office holds a duplicate; the "atalho,
    // duplicidades" row of excluir removes exactly one of them (4 → 3 bonds).
    const QList<QVariantMap> pessoas = {vinculo(QStringLiteral("JOÃO D’ÁVILA"), QStringLiteral("11144477735"), 2500),
                                        vinculo(QStringLiteral("ANA MARIA"), QStringLiteral("52998224725"), 1800),
                                        vinculo(QStringLiteral("JOÃO D’ÁVILA"), QStringLiteral("11144477735"), 2500)};
    // i % 3 cycles through the list: vinculosMatriz = 2 stops after Ana, giving a second file of 2
    // + 1 = 3 bonds, the count substituirPergunta expects after "Sim".
    for (int i = 0; i < vinculosMatriz; ++i)
        matriz.vinculos << pessoas[i % pessoas.size()];
    DeclaracaoRaisEscrita::Estabelecimento filial;
    filial.dados = {{QStringLiteral("CNPJ"), QStringLiteral("12345678000276")},
                    {QStringLiteral("RazaoSocial"), QStringLiteral("FILIAL")}};
    // The branch's single bond is the one the bond grid shows after moving to row 1.
    filial.vinculos << vinculo(QStringLiteral("ZÉ"), QStringLiteral("39053344705"), 1500);
    d.estabelecimentos = {matriz, filial};
    return EscreverDeclaracaoRais(d);
}

// A file whose head office has `vinculos` bonds of distinct names
// ("EMPREGADO 0000" ...), each paid 1000 + its number.
QByteArray arquivoRaisNumerado(int vinculos)
{
    // Zero-padding to four digits makes text order match number order. For example, i = 7 gives
    // "EMPREGADO 0007". So row i of the name-sorted grid is employee i, and its salary is 1000 + i
    // (row 900 shows "1.900,00").
    DeclaracaoRaisEscrita d;
    d.ano = 2021;
    d.layout = LayoutRaisDoAno(2021);
    d.cnpj = kCnpjDigitos;
    DeclaracaoRaisEscrita::Estabelecimento matriz;
    // All bonds share one establishment and one CPF; only the name and salary tell them apart.
    matriz.dados = {{QStringLiteral("CNPJ"), kCnpjDigitos}, {QStringLiteral("RazaoSocial"), QStringLiteral("MATRIZ")}};
    // Written out of name order: the grid orders them.
    for (int i = vinculos - 1; i >= 0; --i)
        matriz.vinculos << vinculo(QStringLiteral("EMPREGADO %1").arg(i, 4, 10, QLatin1Char('0')),
                                   QStringLiteral("11144477735"), 1000 + i);
    d.estabelecimentos = {matriz};
    return EscreverDeclaracaoRais(d);
}

} // namespace

// id is the report every helper reads and counts by, and each test's preparar sets it again. pasta
// is a temporary folder kept for the whole run; gravar overwrites a file of the same name.
class TstRais : public QObject
{
    Q_OBJECT

    int id = -1;
    QTemporaryDir pasta;

    // Creates the report, then makes it the current one in Prestacao() before any section opens.
    // An empty temEsocial stores SQL NULL, anything else is stored quoted. The first arg call
    // fills %1 and %2, the second fills %3.
    int preparar(BancoTeste &b, int ano, const QString &temEsocial = {})
    {
        QString erro;
        id = CriarPrestacao(b.db(), ano, &erro);
        Prestacao().PrestacaoAtual = id;
        Prestacao().AnoPrestacao = ano;
        b.exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = '%1', NomeEntidade = 'ASSOCIAÇÃO SÃO JOSÉ', "
                              "TemEsocial = %2 WHERE IdPrestacao = %3")
                   .arg(kCnpjPrestacao, temEsocial.isEmpty() ? QStringLiteral("NULL") : u'\'' + temEsocial + u'\'')
                   .arg(id));
        return id;
    }
    // A 2021 report holding the organisation's file.
    bool prepararComArquivo(BancoTeste &b)
    {
        // Imports straight through ImportarArquivoRais, with no window and so no questions, and
        // reports only whether it succeeded.
        preparar(b, 2021);
        return ImportarArquivoRais(b.db(), id, gravar(arquivoRais(2021)), false).ok;
    }
    // A short write counts as a failure, and qFatal stops the whole run rather than let a test
    // read a partial file.
    QString gravar(const QByteArray &conteudo, const QString &nome = QStringLiteral("rais.txt"))
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
            qFatal("não gravou %s", qPrintable(caminho));
        return caminho;
    }
    // The size is set before AbrirDados, so the data is loaded into a window that already has its
    // test size.
    std::unique_ptr<TscfRAIS> abrir()
    {
        auto s = std::make_unique<TscfRAIS>();
        s->resize(1000, 700);
        s->AbrirDados(id);
        return s;
    }
    // Every column of the RAIS rows and of the registration row.
    static QString retrato(BancoTeste &b)
    {
        QString r;
        for (const QString &t :
             {QStringLiteral("DadosRAIS1"), QStringLiteral("DadosRAIS2"), QStringLiteral("DadosCadastrais")}) {
            QSqlQuery q(b.db());
            q.exec(QStringLiteral("SELECT * FROM ") + t);
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    r += q.value(i).toString() + u'|';
            r += u'#';
        }
        return r;
    }
    QString temEsocial(BancoTeste &b)
    {
        // A NULL answer reads back as an empty string.
        return b.valor(QStringLiteral("SELECT TemEsocial FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id))
            .toString();
    }
    int contar(BancoTeste &b, const char *tabela)
    {
        // Counts the table's rows that belong to the current report; the table name is pasted into
        // the SQL as given.
        return b.contar(QStringLiteral("FROM %1 WHERE IdPrestacao = %2").arg(QLatin1String(tabela)).arg(id));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(pasta.isValid());
        // Registers the RAIS sections so that CriarSecao can build "TscfRAIS" by its name.
        RegistrarSecoesRais();
    }

    void registradaComTitulo()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2021);
        std::unique_ptr<TCustomZelpaChildForm> s(CriarSecao(QStringLiteral("TscfRAIS"), nullptr));
        QVERIFY(s);
        QCOMPARE(s->Titulo(), QStringLiteral("RAIS - Relação Anual de Informações Sociais"));
        // The generic save and cancel buttons stay hidden; saving happens through the section's
        // own buttons, such as btGravarEsocial.
        QVERIFY(s->btGravar->isHidden() && s->btCancelar->isHidden());
    }

    // The eSocial button from base year 2019 on; the page shown follows the stored answer.
    void paginasPorAnoEResposta_data()
    {
        QTest::addColumn<int>("ano");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<bool>("botaoEsocial");
        QTest::addColumn<bool>("paginaEsocial");
        // Before 2019 there is no eSocial button. From 2019 on the button exists, but only a
        // stored "S" opens on the eSocial page; NULL and "N" open on the RAIS page.
        QTest::newRow("2018") << 2018 << QString() << false << false;
        QTest::newRow("2019 sem resposta") << 2019 << QString() << true << false;
        QTest::newRow("2020 N") << 2020 << QStringLiteral("N") << true << false;
        QTest::newRow("2021 S") << 2021 << QStringLiteral("S") << true << true;
    }
    void paginasPorAnoEResposta()
    {
        QFETCH(int, ano);
        QFETCH(QString, resposta);
        QFETCH(bool, botaoEsocial);
        QFETCH(bool, paginaEsocial);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, ano, resposta);
        auto s = abrir();
        // isHidden is used because the window is never shown here, and isVisible is false for
        // every widget of a window that is not shown.
        QCOMPARE(!s->btEsocial->isHidden(), botaoEsocial);
        QCOMPARE(s->PaginaEsocialVisivel(), paginaEsocial);
        QCOMPARE(s->PaginaRaisVisivel(), !paginaEsocial);
        QCOMPARE(s->cbTemEsocial->isChecked(), resposta == QLatin1String("S"));
    }

    // Opening, moving between rows, the summary and leaving write nothing.
    void abrirNaoGrava()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2021, QStringLiteral("S"));
        QString erro;
        QVERIFY(ImportarArquivoRais(b.db(), id, gravar(arquivoRais(2021)), false).ok);
        // Sets the answer back to 'S' after the import, so the window opens on the eSocial page
        // with data present.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET TemEsocial = 'S'")));
        // The same checks run twice: once with the imported data, then with both RAIS tables
        // emptied.
        for (bool vazio : {false, true}) {
            if (vazio)
                QVERIFY(b.exec(QStringLiteral("DELETE FROM DadosRAIS2")) && b.exec(QStringLiteral("DELETE FROM DadosRAIS1")));
            const QString antes = retrato(b);
            RespostasModais modais;
            auto s = abrir();
            s->show();
            // Moves to the last establishment row, so a row change happens in both passes.
            s->Estabelecimentos()->IrPara(s->Estabelecimentos()->Linhas() - 1);
            // Two toggles open the summary and return to the grids.
            s->AlternarResumo();
            s->AlternarResumo();
            QVERIFY(!s->HaAlteracoes());
            s->FecharTela();
            // release() only drops the unique_ptr's hold after FecharTela, so the closed window is
            // not deleted a second time here.
            s.release();
            QCOMPARE(retrato(b), antes);
            QVERIFY(modais.avisos.isEmpty());
        }
    }

    void importaEMostraNasGrades()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2021, QStringLiteral("S"));
        RespostasModais modais;
        auto s = abrir();
        QVERIFY(s->PaginaEsocialVisivel());
        s->LerArquivo(gravar(arquivoRais(2021)));
        // 2 establishments and 4 bonds: the head office's 3 plus the branch's 1. No replace
        // question is asked because the report had no data before.
        QCOMPARE(modais.avisos, QStringList{MensagemSucessoRais(2, 4)});
        QVERIFY(modais.perguntas.isEmpty());
        QVERIFY(s->PaginaRaisVisivel());
        // The eSocial answer turns from 'S' to 'N' on import, so the window switches to the RAIS
        // page.
        QCOMPARE(temEsocial(b), QStringLiteral("N"));   // an import means the RAIS is delivered
        // The empty row of a section opened without data is gone, not written.
        QCOMPARE(s->Estabelecimentos()->Linhas(), 2);
        QCOMPARE(contar(b, "DadosRAIS1"), 2);
        auto *me = s->GradeEstabelecimentos()->Modelo();
        // Column 0 is the establishment's bond count: 3 here, 0 for a negative declaration in
        // raisNegativa.
        QCOMPARE(me->Texto(0, 0), QStringLiteral("3"));
        QCOMPARE(me->Texto(0, 1), QStringLiteral("12.345.678/0001-95"));
        QCOMPARE(me->Texto(0, 2), QStringLiteral("ASSOCIAÇÃO SÃO JOSÉ"));
        // Bonds of the current establishment, by name, money with two decimals.
        auto *mv = s->GradeVinculos()->Modelo();
        // Three head-office bonds sorted by name. ANA comes first although the file lists João
        // first. Column 10 shows the salary as 2.500,00 and column 2 the birth date as dd/MM/yyyy.
        QCOMPARE(mv->rowCount(), 3);
        QCOMPARE(mv->Texto(0, 0), QStringLiteral("ANA MARIA"));
        QCOMPARE(mv->Texto(1, 0), QStringLiteral("JOÃO D’ÁVILA"));
        QCOMPARE(mv->Texto(1, 10), QStringLiteral("2.500,00"));
        QCOMPARE(mv->Texto(1, 2), QStringLiteral("17/05/1980"));
        // Moving to the branch shows its bond.
        s->GradeEstabelecimentos()->IrParaLinha(1);
        QCOMPARE(mv->rowCount(), 1);
        QCOMPARE(mv->Texto(0, 0), QStringLiteral("ZÉ"));
    }

    // A second file asks before replacing; "Não" keeps what was there, "Sim"
    // replaces without duplicating.
    void substituirPergunta_data()
    {
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<int>("vinculos");
        // "Não" keeps the first file's 4 bonds. "Sim" leaves 3, the second file's count, not 4 + 3
        // = 7. Either way there are 2 establishments.
        QTest::newRow("não") << false << 4;
        QTest::newRow("sim") << true << 3;
    }
    void substituirPergunta()
    {
        QFETCH(bool, resposta);
        QFETCH(int, vinculos);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QVERIFY(prepararComArquivo(b));
        RespostasModais modais;
        // The only answer replies to the single replace question.
        modais.respostas = {resposta};
        auto s = abrir();
        const QString antes = retrato(b);
        s->LerArquivo(gravar(arquivoRais(2021, 2), QStringLiteral("segundo.txt")));
        QCOMPARE(modais.perguntas, QStringList{QString::fromUtf8(kPerguntaSubstituirRais)});
        QCOMPARE(contar(b, "DadosRAIS2"), vinculos);
        QCOMPARE(contar(b, "DadosRAIS1"), 2);
        if (!resposta) {
            QCOMPARE(retrato(b), antes);
            QVERIFY(modais.avisos.isEmpty());
        } else {
            QCOMPARE(modais.avisos, QStringList{MensagemSucessoRais(2, 3)});
            // The grid now shows the new head office's 2 bonds (João, Ana).
            QCOMPARE(s->GradeVinculos()->Modelo()->rowCount(), 2);
        }
    }

    // A refused file shows the reader's message and changes nothing, the
    // eSocial answer included.
    void arquivoRecusadoNaoMudaNada_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("mensagem");
        // A 2020 file into a 2021 report; the message must carry the file's year.
        QTest::newRow("ano") << arquivoRais(2020) << QStringLiteral("(2020)");
        QByteArray registro = arquivoRais(2021);
        // One byte of the first record is overwritten, so the first record fails to parse.
        registro[22] = '5';
        QTest::newRow("registro 0") << registro << QStringLiteral("Arquivo da RAIS inválido! (Reg 0)");
        QByteArray totais = arquivoRais(2021);
        // Dropping the final line break, CRLF or LF, makes lastIndexOf find the break before the
        // last record instead of the file's end, so +1 is that record's first byte.
        totais.chop(totais.endsWith("\r\n") ? 2 : 1);
        totais[totais.lastIndexOf('\n') + 1 + 34] = '7';   // bonds counted: 7, not 4
        QTest::newRow("totais") << totais << QStringLiteral("Arquivo da RAIS Inválido (Cnt 2)");
    }
    void arquivoRecusadoNaoMudaNada()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, mensagem);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2021, QStringLiteral("S"));
        RespostasModais modais;
        auto s = abrir();
        const QString antes = retrato(b);
        s->LerArquivo(gravar(conteudo));
        // Exactly one message. contains allows extra text around the reader's message, and VERIFY2
        // prints the whole message on failure.
        QCOMPARE(modais.avisos.size(), 1);
        QVERIFY2(modais.avisos.first().contains(mensagem), qPrintable(modais.avisos.first()));
        QCOMPARE(retrato(b), antes);
        // Unlike a successful import, a refused file leaves the answer at 'S'.
        QCOMPARE(temEsocial(b), QStringLiteral("S"));
    }

    void raisNegativa_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<int>("linhas");
        // Without a CNPJ the button only warns: no question is asked and no row is written.
        QTest::newRow("sem cnpj") << QString() << true
                                  << QStringLiteral("Informe o CNPJ da instituição na ficha identificação antes de "
                                                    "registrar a RAIS negativa.")
                                  << 0;
        QTest::newRow("não") << kCnpjPrestacao << false << QString() << 0;
        QTest::newRow("sim") << kCnpjPrestacao << true << QString() << 1;
    }
    void raisNegativa()
    {
        QFETCH(QString, cnpj);
        QFETCH(bool, resposta);
        QFETCH(QString, aviso);
        QFETCH(int, linhas);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2021);
        // NULL or a quoted CNPJ replaces what preparar wrote.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET CNPJ = %1")
                           .arg(cnpj.isEmpty() ? QStringLiteral("NULL") : u'\'' + cnpj + u'\'')));
        RespostasModais modais;
        modais.respostas = {resposta};
        auto s = abrir();
        s->btRaisNegativa->click();
        QCOMPARE(modais.avisos, aviso.isEmpty() ? QStringList{} : QStringList{aviso});
        QCOMPARE(modais.perguntas.size(), aviso.isEmpty() ? 1 : 0);
        QCOMPARE(contar(b, "DadosRAIS1"), linhas);
        if (linhas) {
            // A confirmed negative declaration writes one establishment row with prefix "99". The
            // grid shows it with a bond count of 0.
            QCOMPARE(b.valor(QStringLiteral("SELECT Prefixo FROM DadosRAIS1")).toString(), QStringLiteral("99"));
            QCOMPARE(s->Estabelecimentos()->Linhas(), 1);
            QCOMPARE(s->GradeEstabelecimentos()->Modelo()->Texto(0, 0), QStringLiteral("0"));
        }
    }

    // "eSocial": refused without name; otherwise the statement page, the
    // answer written only by "gravar" (or by leaving), never by the button.
    void esocial()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2021, QStringLiteral("S"));
        RespostasModais modais;
        auto s = abrir();
        s->show();
        s->btEsocial->click();
        // The button only switches page; the stored answer is still 'S'.
        QCOMPARE(temEsocial(b), QStringLiteral("S"));
        QVERIFY(s->PaginaEsocialVisivel());
        // The statement text joins the stored name and the masked CNPJ.
        QVERIFY(s->mmDeclaracao->toPlainText().contains(QStringLiteral("ASSOCIAÇÃO SÃO JOSÉ , CNPJ Nº 12.345.678/0001-95")));
        // The save button appears only once the box differs from the stored answer.
        QVERIFY(s->btGravarEsocial->isHidden());
        // Unticking the box stored as 'S' makes a pending change; saving then writes 'N' and hides
        // the button again.
        s->cbTemEsocial->click();
        QVERIFY(!s->btGravarEsocial->isHidden());
        QVERIFY(s->HaAlteracoes());
        s->btGravarEsocial->click();
        QCOMPARE(temEsocial(b), QStringLiteral("N"));
        QVERIFY(s->btGravarEsocial->isHidden());
        // Ticked and left without "gravar": kept.
        s->cbTemEsocial->click();
        s->FecharTela();
        s.release();
        QCOMPARE(temEsocial(b), QStringLiteral("S"));

        // A second window with the name removed. The button is refused with a message, and the
        // stored answer is left alone.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET NomeEntidade = NULL")));
        auto t = abrir();
        t->btEsocial->click();
        QCOMPARE(modais.avisos, QStringList{QStringLiteral("Preencha o nome e cnpj!")});
        QCOMPARE(temEsocial(b), QStringLiteral("S"));
    }

    // "Excluir Registro" and Control+Delete on the establishment grid, each
    // behind its questions.
    void excluir_data()
    {
        QTest::addColumn<bool>("atalho");
        QTest::addColumn<QList<bool>>("respostas");
        QTest::addColumn<int>("estabelecimentos");
        QTest::addColumn<int>("vinculos");
        // The button asks one question, and "sim" removes the current establishment, the head
        // office, with its 3 bonds: 2/4 becomes 1/1.
        QTest::newRow("botão, não") << false << QList<bool>{false} << 2 << 4;
        QTest::newRow("botão, sim") << false << QList<bool>{true} << 1 << 1;
        // The shortcut asks first. A second "yes" removes the establishment with its bonds. A
        // second "no" leads to a third question, where "yes" removes only the duplicate João (4 →
        // 3).
        QTest::newRow("atalho, não") << true << QList<bool>{false} << 2 << 4;
        QTest::newRow("atalho, vínculos") << true << QList<bool>{true, true} << 1 << 1;
        QTest::newRow("atalho, duplicidades") << true << QList<bool>{true, false, true} << 2 << 3;
        QTest::newRow("atalho, nada") << true << QList<bool>{true, false, false} << 2 << 4;
    }
    void excluir()
    {
        QFETCH(bool, atalho);
        QFETCH(QList<bool>, respostas);
        QFETCH(int, estabelecimentos);
        QFETCH(int, vinculos);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QVERIFY(prepararComArquivo(b));
        RespostasModais modais;
        modais.respostas = respostas;
        auto s = abrir();
        s->show();
        if (atalho) {
            // Focus goes to the grid so the Control+Delete key press reaches its shortcut.
            s->GradeEstabelecimentos()->Grade()->setFocus();
            QTest::keyClick(s->GradeEstabelecimentos()->Grade(), Qt::Key_Delete, Qt::ControlModifier);
        } else {
            s->btExcluir->click();
        }
        QCOMPARE(modais.perguntas.size(), respostas.size());
        // The two paths open with different questions.
        QCOMPARE(modais.perguntas.first(), atalho ? QString::fromUtf8(kPerguntaExcluirRegistro)
                                                   : QString::fromUtf8(kPerguntaExcluirRais));
        QCOMPARE(contar(b, "DadosRAIS1"), estabelecimentos);
        QCOMPARE(contar(b, "DadosRAIS2"), vinculos);
        // Never a bond without its establishment.
        QCOMPARE(b.contar(QStringLiteral("FROM DadosRAIS2 v WHERE NOT EXISTS "
                                         "(SELECT 1 FROM DadosRAIS1 e WHERE e.IdRais = v.IdRAIS)")),
                 0);
        QCOMPARE(s->Estabelecimentos()->Linhas(), estabelecimentos);
        // Only the button path, once confirmed, ends with a success message.
        if (!atalho && respostas.first())
            QCOMPARE(modais.avisos, QStringList{QStringLiteral("Operação realizada com sucesso!")});
    }

    // Double click: the summary of the establishment's bonds, highest total
    // first; a title click sorts; double click again goes back.
    void resumo()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QVERIFY(prepararComArquivo(b));
        RespostasModais modais;
        auto s = abrir();
        s->show();
        QVERIFY(!s->ResumoVisivel());
        s->AlternarResumo();
        QVERIFY(s->ResumoVisivel());
        auto *m = s->Resumo();
        // One row per bond, so João appears twice. The rows are ordered by the highest total,
        // which puts João at row 0 and Ana at row 2.
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("JOÃO D’ÁVILA"));
        QCOMPARE(m->index(0, 6).data().toString(), QStringLiteral("7.500,00"));
        QCOMPARE(m->index(2, 0).data().toString(), QStringLiteral("ANA MARIA"));
        QCOMPARE(m->index(2, 7).data().toString(), QStringLiteral("1.800,00"));
        // A title click is simulated by sorting on column 0.
        m->Ordenar(0);   // by name, ascending
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("ANA MARIA"));
        s->AlternarResumo();
        QVERIFY(!s->ResumoVisivel());
        // Going back empties the summary model, leaving it with 0 rows.
        QCOMPARE(m->rowCount(), 0);
    }

    // Opening reads only the bonds the grid shows; a bond far down is still
    // shown, found, jumped to and summed like the first ones.
    void muitosVinculosLidosAosPoucos()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2021);
        const int total = 1000;
        QVERIFY(ImportarArquivoRais(b.db(), id, gravar(arquivoRaisNumerado(total)), false).ok);
        RespostasModais modais;
        auto s = abrir();
        s->show();
        // Waits until the window is on screen and its events have run, so any reading the first
        // paint causes has happened before counting.
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        QCoreApplication::processEvents();
        auto *m = s->GradeVinculos()->Modelo();
        QCOMPARE(m->rowCount(), total);
        // At most two pages of bonds are read, yet rowCount already reports all 1000.
        QVERIFY2(s->Vinculos()->LinhasLidas() <= 2 * kVinculosPorPagina,
                 qPrintable(QString::number(s->Vinculos()->LinhasLidas())));
        QCOMPARE(m->Texto(0, 0), QStringLiteral("EMPREGADO 0000"));
        // Reading row 900 still gives the right name and salary.
        QCOMPARE(m->Texto(900, 0), QStringLiteral("EMPREGADO 0900"));
        QCOMPARE(m->Texto(900, 10), QStringLiteral("1.900,00"));
        // The lowercase search text still finds "EMPREGADO 0777" at row 777.
        QCOMPARE(ProcurarLinha(m, 0, -1, +1, QStringLiteral("empregado 0777"), false), 777);
        // The jump to a bond's field chooses its row.
        QCOMPARE(AlvoDoSalto(s.get(), {QString(), QStringLiteral("SalContratual"), 850}), s->GradeVinculos()->Grade());
        QCOMPARE(s->Vinculos()->LinhaAtual(), 850);
        QCOMPARE(s->Vinculos()->Valor(QStringLiteral("NomeEmpregado")).toString(), QStringLiteral("EMPREGADO 0850"));
        QCOMPARE(s->GradeVinculos()->Grade()->currentIndex().row(), 850);
        // The summary counts every bond.
        s->AlternarResumo();
        QCOMPARE(s->Resumo()->rowCount(), total);
        // The summary holds all 1000 rows. EMPREGADO 0999 leads because its salary, 1999, is the
        // highest.
        QCOMPARE(s->Resumo()->index(0, 0).data().toString(), QStringLiteral("EMPREGADO 0999"));
        s->AlternarResumo();
        QVERIFY(modais.avisos.isEmpty());
    }

    void pdfDaLista()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QVERIFY(prepararComArquivo(b));
        RespostasModais modais;
        auto s = abrir();
        const QString pdf = pasta.filePath(QStringLiteral("lista.pdf"));
        QVERIFY(s->GravarPdf(pdf));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the "%PDF-" signature in the first five bytes is checked.
        QVERIFY(f.read(5) == "%PDF-");
        QVERIFY(modais.avisos.isEmpty());
    }

    // The sample report with its RAIS file (20,000 bonds): opens, shows the
    // bonds, and a picture for review.
    void amostraGrandeEImagem()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        OpcoesExemplo o;
        o.grande = true;
        // No PDF content is generated for the sample; its RAIS data comes from
        // ImportarRaisExemplo.
        o.bytesPdf = 0;
        o.rais = ImportarRaisExemplo;
        QString erro;
        id = CriarPrestacaoExemplo(b.db(), 2021, o, &erro);
        QVERIFY2(id >= 0, qPrintable(erro));
        Prestacao().PrestacaoAtual = id;
        Prestacao().AnoPrestacao = 2021;
        // 'N' opens the window on the RAIS page, which holds the grids to picture.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET TemEsocial = 'N'")));
        const QString antes = retrato(b);
        RespostasModais modais;
        auto s = abrir();
        s->resize(1100, 720);
        s->show();
        QVERIFY(s->Estabelecimentos()->Linhas() >= 4);
        int total = 0;
        // The bond counts of all establishments add up to the sample's 20,000.
        for (int i = 0; i < s->Estabelecimentos()->Linhas(); ++i)
            total += s->Estabelecimentos()->Valor(i, QStringLiteral("Vinculos")).toInt();
        QCOMPARE(total, 20000);
        QVERIFY(s->GradeVinculos()->Modelo()->rowCount() > 1000);
        // Scrolling to the end shows bonds far from the first page in the picture.
        s->GradeVinculos()->Grade()->scrollToBottom();
        QVERIFY(modais.avisos.isEmpty());
        const QImage img = s->grab().toImage();
        QVERIFY(!img.isNull());
        // The pictures go to imagens/ under the source folder. QImage::save returns false if that
        // folder does not exist, which fails the test.
        QVERIFY(img.save(QStringLiteral(QT_TESTCASE_SOURCEDIR "/imagens/secao_TscfRAIS.png")));
        s->AlternarResumo();
        QVERIFY(s->grab().toImage().save(QStringLiteral(QT_TESTCASE_SOURCEDIR "/imagens/secao_TscfRAIS_resumo.png")));
        s->AlternarResumo();
        s->FecharTela();
        s.release();
        // Opening the large sample, scrolling, taking pictures and toggling the summary write
        // nothing.
        QCOMPARE(retrato(b), antes);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the private slots in
// declaration order, with initTestCase first.
QTEST_MAIN(TstRais)
#include "tst_rais.moc"
