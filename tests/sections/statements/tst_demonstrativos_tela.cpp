// Statement screens: every screen's round trip (type a value, leave, reopen,
// totals shown), nothing written by opening alone, a failed save keeping
// what was typed, the questions above the grid, the composition panel of
// generic accounts and a column pasted from a spreadsheet.

#include "apoio/banco_teste.h"
#include "app/apoio_secao.h"
#include "store/banco.h"
#include "sections/statements/demonstrativos.h"
#include "amostra/amostra.h"
#include "store/composicao.h"
#include "store/demonstrativos.h"
#include "store/prestacoes.h"

#include <QDir>
#include <QSet>
#include <QRegularExpression>
#include <QFile>
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>

using namespace Qt::StringLiterals;

class TstDemonstrativosTela : public QObject
{
    Q_OBJECT

    int id = -1;

    void preparar(BancoTeste &b, int ano)
    {
        QString erro;
        id = CriarPrestacao(b.db(), ano, &erro);
        QVERIFY2(id > 0, qPrintable(erro));
        Prestacao().PrestacaoAtual = id;
    }

    TCustomDemonstrativos *abrir(const QString &classe)
    {
        auto *s = qobject_cast<TCustomDemonstrativos *>(CriarSecao(classe, nullptr));
        if (s)
            s->AbrirDados(id);
        return s;
    }

    static QString retrato(BancoTeste &b)
    {
        QString r;
        QSqlQuery q(b.db());
        q.exec(u"SELECT IdConta, Valor, ValorAnterior, PERC, NOTAEXPLICATIVA FROM ContasDemonstrativos "
               "ORDER BY IdPrestacao, IdConta"_s);
        while (q.next())
            for (int i = 0; i < 5; ++i)
                r += q.value(i).toString() + u'|';
        QSqlQuery d(b.db());
        d.exec(u"SELECT TemDIRF, TemVoluntarios FROM DadosCadastrais"_s);
        while (d.next())
            r += d.value(0).toString() + u'|' + d.value(1).toString();
        return r;
    }

    double valorGravado(BancoTeste &b, const QString &conta)
    {
        return b.valor(u"SELECT Valor FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND IdConta = '%2'"_s.arg(id).arg(
                           conta))
            .toDouble();
    }

    // Types into the value cell of a row through the grid's own editor and
    // leaves the editor open (the value must be kept all the same).
    static void digitarNaGrade(TCustomDemonstrativos *s, int linha, const QString &texto)
    {
        QTableView *g = s->Grade();
        const QModelIndex i = s->Modelo()->index(linha, ModeloDemonstrativo::Valor);
        g->setCurrentIndex(i);
        g->edit(i);
        auto *ed = g->viewport()->findChild<QLineEdit *>();
        QVERIFY(ed);
        ed->selectAll();
        Digitar(ed, texto);
    }

    static int primeiraLinha(TCustomDemonstrativos *s, int multiplicador)
    {
        for (int i = 0; i < s->Contas().Tamanho(); ++i)
            if (s->Contas()[i].Multiplicador == multiplicador)
                return i;
        return -1;
    }

private Q_SLOTS:
    void initTestCase() { RegistrarSecoesDemonstrativos(); }
    void init() { Programa().ModoAdministrador.clear(); }

    void cadaTelaRegistrada()
    {
        for (const MembroDemonstrativo &m : MembrosDemonstrativos())
            QVERIFY2(SecaoRegistrada(m.classe), qPrintable(m.classe));
    }

    // Row looks by kind: level 1 a grey band with bold white text, level 2 a
    // silver band in bold, level 3 bold without a band, accounts and generic
    // accounts plain; headings plain except in the four-level statements.
    void aparenciaPorNivel_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("ano");
        QTest::addColumn<int>("multiplicador");
        QTest::addColumn<QColor>("fundo");        // invalid: no band
        QTest::addColumn<bool>("negrito");
        QTest::addColumn<bool>("branco");
        const QColor cinza(128, 128, 128), prata(192, 192, 192);
        QTest::newRow("nivel 1") << u"TscfDemonstrativoAtivo"_s << 2022 << 1 << cinza << true << true;
        QTest::newRow("nivel 2") << u"TscfDemonstrativoAtivo"_s << 2022 << 2 << prata << true << false;
        QTest::newRow("nivel 3") << u"TscfDemonstrativoAtivo"_s << 2022 << 3 << QColor() << true << false;
        QTest::newRow("conta") << u"TscfDemonstrativoAtivo"_s << 2022 << 4 << QColor() << false << false;
        QTest::newRow("generica") << u"TscfDemonstrativoAtivo"_s << 2022 << 5 << QColor() << false << false;
        QTest::newRow("titulo") << u"TscfDemonstrativoAtivo"_s << 2022 << 0 << QColor() << false << false;
        QTest::newRow("titulo 4 niveis") << u"TscfDOAR"_s << 2010 << 0 << cinza << true << true;
    }
    void aparenciaPorNivel()
    {
        QFETCH(QString, classe);
        QFETCH(int, ano);
        QFETCH(int, multiplicador);
        QFETCH(QColor, fundo);
        QFETCH(bool, negrito);
        QFETCH(bool, branco);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, ano);
        TCustomDemonstrativos *s = abrir(classe);
        QVERIFY(s);
        const int linha = primeiraLinha(s, multiplicador);
        if (linha < 0) {
            delete s;
            QSKIP("plano sem linhas deste tipo");
        }
        const QModelIndex i = s->Modelo()->index(linha, ModeloDemonstrativo::Nome);
        QCOMPARE(i.data(Qt::BackgroundRole).value<QColor>(), fundo);
        QCOMPARE(i.data(Qt::FontRole).value<QFont>().bold(), negrito);
        QCOMPARE(i.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::white), branco);
        Sair(s);
    }

    // Type a value in the first posting account of each screen, leave
    // with the editor still open, reopen: the value is stored and shown,
    // and a total above it shows it too.
    void idaEVolta_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("ano");
        for (const MembroDemonstrativo &m : MembrosDemonstrativos()) {
            if (!m.gradeVisivel)
                continue;
            const bool dipj = m.classe.startsWith("TscfDIPJ"_L1);
            // The DOAR and the tax-return mirrors belong to the older charts.
            const bool antigo = dipj || m.classe == "TscfDOAR"_L1;
            QTest::newRow(qPrintable(m.classe)) << m.classe << (antigo ? 2010 : 2022);
        }
    }
    void idaEVolta()
    {
        QFETCH(QString, classe);
        QFETCH(int, ano);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, ano);
        const MembroDemonstrativo *m = MembroPorClasse(classe);
        QVERIFY(m);
        if (!m->pergunta.isEmpty())
            QVERIFY(b.exec(u"UPDATE DadosCadastrais SET %1 = 1"_s.arg(m->pergunta)));
        RespostasModais modais;
        TCustomDemonstrativos *s = abrir(classe);
        QVERIFY(s);
        QCOMPARE(s->Titulo(), m->titulo);
        QVERIFY(!s->HaAlteracoes());
        QVERIFY(!s->Grade()->isHidden());
        const int linha = primeiraLinha(s, 4);
        QVERIFY(linha >= 0);
        const QString conta = s->Contas()[linha].IdConta;
        const bool dedutora = s->Contas()[linha].Dedutora();
        const QString digitado = m->contagem ? u"1.234"_s : u"1.234,56"_s;
        const double valor = m->contagem ? 1234 : 1234.56;
        digitarNaGrade(s, linha, digitado);
        QVERIFY(s->HaAlteracoes());
        QCOMPARE(s->Contas()[linha].Valor, valor);
        Sair(s);
        QVERIFY2(modais.avisos.isEmpty(), qPrintable(modais.avisos.join(u'\n')));
        QCOMPARE(valorGravado(b, conta), valor);

        s = abrir(classe);
        QVERIFY(!s->HaAlteracoes());
        const int l2 = s->Contas().Posicao(conta);
        QCOMPARE(s->Modelo()->Texto(l2, ModeloDemonstrativo::Valor), digitado);
        // A total of the screen shows the amount (negated for a deducting account).
        bool totalMostrado = false;
        const QString negativo = u"-"_s + digitado;
        for (int i = 0; i < s->Contas().Tamanho(); ++i) {
            if (s->Contas()[i].Lancamento())
                continue;
            const QString t = s->Modelo()->Texto(i, ModeloDemonstrativo::Valor);
            if (t == (dedutora ? negativo : digitado) || t == digitado || t == negativo)
                totalMostrado = true;
        }
        QVERIFY2(totalMostrado, qPrintable(conta));
        Sair(s);
    }

    // Opening a statement whose stored totals are stale, and leaving it
    // untouched, writes nothing (totals are only shown).
    void abrirNaoGrava_data()
    {
        QTest::addColumn<QString>("classe");
        for (const char *c : {"TscfDemonstrativoAtivo", "TscfDemonstrativoResultado", "TscfDFC", "TscfValorAdicionado",
                              "TscfVoluntariado", "TscfTermoAdesao"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void abrirNaoGrava()
    {
        QFETCH(QString, classe);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2022);
        QVERIFY(b.exec(u"UPDATE ContasDemonstrativos SET Valor = 999, PERC = 12"_s));
        const QString antes = retrato(b);
        RespostasModais modais;
        TCustomDemonstrativos *s = abrir(classe);
        QVERIFY(s);
        QVERIFY(!s->HaAlteracoes());
        Sair(s);
        QCOMPARE(retrato(b), antes);
        QVERIFY(modais.avisos.isEmpty());
    }

    // A save that fails shows its message and keeps the typed value for
    // another try; nothing of it reaches the table.
    void falhaAoGravarMantemDigitado()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2022);
        QVERIFY(b.exec(u"CREATE TRIGGER falha BEFORE UPDATE ON ContasDemonstrativos "
                       "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"_s));
        RespostasModais modais;
        TCustomDemonstrativos *s = abrir(u"TscfDemonstrativoAtivo"_s);
        const int linha = primeiraLinha(s, 4);
        const QString conta = s->Contas()[linha].IdConta;
        QVERIFY(s->DefinirValor(linha, 50));
        s->Gravar();
        QCOMPARE(modais.avisos.size(), 1);
        QVERIFY(modais.avisos.first().contains("disco cheio"_L1));
        QVERIFY(s->HaAlteracoes());
        QCOMPARE(s->Contas()[linha].Valor, 50.0);
        QCOMPARE(valorGravado(b, conta), 0.0);
        QVERIFY(b.exec(u"DROP TRIGGER falha"_s));
        s->Gravar();
        QVERIFY(!s->HaAlteracoes());
        QCOMPARE(valorGravado(b, conta), 50.0);
        Sair(s);
    }

    // Another program (the command line importing a file) changes the
    // statement while it is open with a value typed: the save does not write
    // the rows read before over it; the user reloads, keeps what was typed
    // over the new rows, or stays. Whatever the choice, the stored totals
    // agree with the stored accounts.
    void alteracaoExternaAntesDeGravar_data()
    {
        QTest::addColumn<QString>("escolha");
        QTest::newRow("recarregar") << QString::fromUtf8(kRecarregar);
        QTest::newRow("manter") << QString::fromUtf8(kManterDigitado);
        QTest::newRow("cancelar") << u"Cancelar"_s;
    }
    void alteracaoExternaAntesDeGravar()
    {
        QFETCH(QString, escolha);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2022);
        RespostasModais modais;
        TCustomDemonstrativos *s = abrir(u"TscfDemonstrativoAtivo"_s);
        const int linha = primeiraLinha(s, 4);
        int outra = linha + 1;
        while (!s->Contas()[outra].Lancamento())
            ++outra;
        const QString digitada = s->Contas()[linha].IdConta, importada = s->Contas()[outra].IdConta;
        QVERIFY(s->DefinirValor(linha, 100));
        {
            // The other program: its own connection, its own transaction.
            const QString conexao = u"outro_programa"_s;
            QString erro;
            QVERIFY2(AbrirConexao(ArquivoBancoTrabalho(Programa().PastaDados), conexao, false, &erro), qPrintable(erro));
            QSqlDatabase outro = QSqlDatabase::database(conexao);
            QVERIFY(Executar(outro, u"UPDATE ContasDemonstrativos SET Valor = 3000 WHERE IdPrestacao = :id AND IdConta = :c"_s,
                             {{u"id"_s, id}, {u"c"_s, importada}}, &erro));
            QVERIFY2(RecalcularDemonstrativos(outro, id, &erro), qPrintable(erro));
            outro = {};
            FecharConexao(conexao);
        }
        QStringList perguntas;
        ResponderCaixa(escolha, &perguntas);
        s->Gravar();
        QCOMPARE(perguntas.size(), 1);
        QCOMPARE(perguntas.first(), QString::fromUtf8(kAlteracaoExterna));
        QCOMPARE(valorGravado(b, importada), 3000.0);
        QCOMPARE(valorGravado(b, digitada), escolha == QString::fromUtf8(kManterDigitado) ? 100.0 : 0.0);
        QCOMPARE(s->HaAlteracoes(), escolha == u"Cancelar"_s);
        QCOMPARE(s->Contas()[linha].Valor, escolha == QString::fromUtf8(kRecarregar) ? 0.0 : 100.0);
        if (escolha != u"Cancelar"_s)
            QCOMPARE(s->Contas()[outra].Valor, 3000.0);
        // The statement's stored totals agree with its stored accounts:
        // recomputing the report changes none of its rows.
        const auto ativo = [&] {
            QStringList r;
            QSqlQuery q(b.db());
            q.exec(u"SELECT IdConta, Valor, ValorAnterior FROM ContasDemonstrativos WHERE IdPrestacao = %1 "
                   "AND IdConta LIKE '01%' ORDER BY IdConta"_s.arg(id));
            while (q.next())
                r << q.value(0).toString() + u'=' + q.value(1).toString() + u'/' + q.value(2).toString();
            return r;
        };
        const QStringList gravado = ativo();
        QString erro;
        QVERIFY2(RecalcularDemonstrativos(b.db(), id, &erro), qPrintable(erro));
        QCOMPARE(ativo(), gravado);
        if (escolha == u"Cancelar"_s) {
            // Leaving asks nothing more of the kind: the section stays.
            ResponderCaixa(u"Cancelar"_s, nullptr);
            QVERIFY(!s->GravarAntesDeSair());
            QVERIFY(s->HaAlteracoes());
            s->CancelarDados();
        }
        QVERIFY(modais.avisos.isEmpty());
        Sair(s);
    }

    // Keystrokes reach the totals at once; text that is not a number yet
    // (a lone minus) keeps the row's value.
    void totaisPorTecla()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2022);
        RespostasModais modais;
        TCustomDemonstrativos *s = abrir(u"TscfDemonstrativoAtivo"_s);
        const int linha = primeiraLinha(s, 4);
        int total = -1;
        for (int i = linha - 1; i >= 0 && total < 0; --i)
            if (s->Contas()[i].Multiplicador >= 1 && s->Contas()[i].Multiplicador <= 3)
                total = i;
        QVERIFY(total >= 0);
        digitarNaGrade(s, linha, u"12"_s);
        QCOMPARE(s->Contas()[total].Valor, 12.0);
        auto *ed = s->Grade()->viewport()->findChild<QLineEdit *>();
        QTest::keyClick(ed, Qt::Key_Backspace);
        QCOMPARE(s->Contas()[total].Valor, 1.0);
        ed->selectAll();
        Digitar(ed, u"-"_s);
        QCOMPARE(s->Contas()[linha].Valor, 0.0);      // emptied, not a number yet
        Digitar(ed, u"3"_s);
        QCOMPARE(s->Contas()[total].Valor, -3.0);
        QVERIFY(!EmCalculo());
        s->CancelarDados();
        QVERIFY(!s->HaAlteracoes());
        QCOMPARE(s->Contas()[linha].Valor, 0.0);
        Sair(s);
        QCOMPARE(b.contar(u"FROM ContasDemonstrativos WHERE Valor <> 0"_s), 0);
    }

    // The question above a grid shows or hides it; the volunteer question
    // rebuilds the report index when the answer changes the flag.
    void perguntas_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("ano");
        QTest::addColumn<bool>("reconstroi");
        QTest::newRow("dirf") << u"TscfDIPJDIRF"_s << 2010 << false;
        QTest::newRow("voluntariado") << u"TscfVoluntariado"_s << 2022 << true;
        QTest::newRow("termo") << u"TscfTermoAdesao"_s << 2022 << false;
        QTest::newRow("horas") << u"TscfHorasDoadas"_s << 2022 << false;
    }
    void perguntas()
    {
        QFETCH(QString, classe);
        QFETCH(int, ano);
        QFETCH(bool, reconstroi);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, ano);
        const MembroDemonstrativo *m = MembroPorClasse(classe);
        QVERIFY(b.exec(u"UPDATE DadosCadastrais SET %1 = 2"_s.arg(m->pergunta)));
        Prestacao().VoluntariosPrestacao = 2;
        RespostasModais modais;
        TCustomDemonstrativos *s = abrir(classe);
        QSignalSpy indice(s, &TCustomZelpaChildForm::reconstruirIndice);
        QVERIFY(s->Grade()->isHidden());
        Escolher(s, m->pergunta, 0);      // "Sim"
        QCOMPARE(s->Grade()->isHidden(), !m->gradeVisivel);
        QCOMPARE(indice.count(), reconstroi ? 1 : 0);
        if (reconstroi)
            QCOMPARE(Prestacao().VoluntariosPrestacao, 1);
        QVERIFY(s->HaAlteracoes());
        const bool dirf = m->pergunta == "TemDIRF"_L1;
        if (dirf) {
            // The number of employees shows with the grid and is saved with it.
            QVERIFY(!s->LinhaEmpregados()->isHidden());
            QLineEdit *ed = Linha(s, u"VALOR"_s);
            QVERIFY(ed);
            Digitar(ed, u"37"_s);
            SairDoCampo(ed);
        }
        Sair(s);
        QCOMPARE(b.valor(u"SELECT %1 FROM DadosCadastrais WHERE IdPrestacao = %2"_s.arg(m->pergunta).arg(id)).toInt(), 1);
        if (dirf)
            QCOMPARE(valorGravado(b, u"21.01.01"_s), 37.0);
        s = abrir(classe);
        QCOMPARE(s->Grade()->isHidden(), !m->gradeVisivel);
        Sair(s);
    }

    // The composition panel of a generic account: opens from a share of
    // 10 %, its lines are stored (delimiters in descriptions survive) and
    // their sum becomes the account's amount; an unreadable amount keeps the
    // panel open; Cancelar stores nothing.
    void composicao()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2022);
        RespostasModais modais;
        TCustomDemonstrativos *s = abrir(u"TscfDemonstrativoAtivo"_s);
        const int generica = primeiraLinha(s, 5);
        QVERIFY(generica >= 0);
        const QString conta = s->Contas()[generica].IdConta;
        // A sibling posting account of the same group, to set the share.
        int irma = -1;
        for (int i = generica - 1; i >= 0 && irma < 0; --i) {
            if (s->Contas()[i].Multiplicador == 4)
                irma = i;
            else if (s->Contas()[i].Multiplicador < 4)
                break;
        }
        QVERIFY(irma >= 0);
        QVERIFY(s->DefinirValor(irma, 960));
        QVERIFY(s->DefinirValor(generica, 40));        // 4 %: no panel
        s->LinhaEscolhida(generica);
        QVERIFY(s->PainelComposicao()->isHidden());
        // A share of -10 %: red, and the panel opens as for +10 %.
        QVERIFY(s->DefinirValor(irma, 1100));
        QVERIFY(s->DefinirValor(generica, -100));
        QCOMPARE(*s->Contas()[generica].Perc, -10.0);
        QCOMPARE(s->Modelo()->data(s->Modelo()->index(generica, 0), Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::red));
        s->LinhaEscolhida(generica);
        QVERIFY(!s->PainelComposicao()->isHidden());
        s->CancelarComposicao();
        QVERIFY(s->PainelComposicao()->isHidden());
        QVERIFY(s->DefinirValor(irma, 900));
        QVERIFY(s->DefinirValor(generica, 100));       // exactly 10 %
        QCOMPARE(*s->Contas()[generica].Perc, 10.0);
        s->LinhaEscolhida(generica);
        QVERIFY(!s->PainelComposicao()->isHidden());
        QVERIFY(!s->Grade()->isEnabled());

        QTableWidget *t = s->ItensComposicao();
        s->InserirItemComposicao();
        t->setItem(0, 0, new QTableWidgetItem(u"Aluguel | sala #2, 3º andar."_s));
        t->setItem(0, 1, new QTableWidgetItem(u"1.000,50"_s));
        s->InserirItemComposicao();
        t->setItem(1, 0, new QTableWidgetItem(u"Estorno"_s));
        t->setItem(1, 1, new QTableWidgetItem(u"abc"_s));
        s->ConfirmarComposicao();
        QCOMPARE(modais.avisos.size(), 1);
        QVERIFY(modais.avisos.first().contains("Linha 2"_L1));
        QVERIFY(!s->PainelComposicao()->isHidden());
        t->item(1, 1)->setText(u"(0,50)"_s);
        QCOMPARE(s->TotalComposicao()->text(), u"1.000,00"_s);
        s->ConfirmarComposicao();
        QCOMPARE(modais.avisos.size(), 2);
        QCOMPARE(modais.avisos.last(), MensagemComposicaoDifere());
        QVERIFY(s->PainelComposicao()->isHidden());
        QVERIFY(s->Grade()->isEnabled());
        QCOMPARE(s->Contas()[generica].Valor, 1000.0);
        Sair(s);

        QCOMPARE(valorGravado(b, conta), 1000.0);
        QList<ItemComposicao> itens;
        QVERIFY(LerComposicao(b.valor(u"SELECT NOTAEXPLICATIVA FROM ContasDemonstrativos WHERE IdPrestacao = %1 "
                                      "AND IdConta = '%2'"_s.arg(id).arg(conta))
                                  .toString(),
                              itens));
        const QList<ItemComposicao> esperados{{u"Aluguel | sala #2, 3º andar."_s, 1000.5}, {u"Estorno"_s, -0.5}};
        QCOMPARE(itens, esperados);

        // Reopened: the lines come back; Cancelar stores nothing.
        s = abrir(u"TscfDemonstrativoAtivo"_s);
        s->LinhaEscolhida(s->Contas().Posicao(conta));
        QCOMPARE(s->ItensComposicao()->rowCount(), 2);
        QCOMPARE(s->ItensComposicao()->item(0, 0)->text(), u"Aluguel | sala #2, 3º andar."_s);
        s->ExcluirItemComposicao();
        s->CancelarComposicao();
        QVERIFY(!s->HaAlteracoes());
        Sair(s);
    }

    // A column of amounts pasted from a spreadsheet fills the rows that
    // take a value, from the current row down; an unreadable line changes
    // nothing and names the line.
    void colarValores()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2022);
        RespostasModais modais;
        TCustomDemonstrativos *s = abrir(u"TscfDemonstrativoAtivo"_s);
        const int primeira = primeiraLinha(s, 4);
        s->Grade()->setCurrentIndex(s->Modelo()->index(0, ModeloDemonstrativo::Valor));
        QVERIFY(!s->ColarValores(u"1,00\nxyz\n"_s));
        QVERIFY(modais.avisos.last().contains("Linha 2"_L1));
        QVERIFY(!s->HaAlteracoes());
        QVERIFY(s->ColarValores(u"1.234,56\r\n(10,00)\r\n"_s));
        QCOMPARE(s->Contas()[primeira].Valor, 1234.56);
        int segunda = primeira + 1;
        while (!s->Contas()[segunda].Lancamento())
            ++segunda;
        QCOMPARE(s->Contas()[segunda].Valor, -10.0);
        // More values than accounts below the current row: none is set.
        int ultima = s->Contas().Tamanho() - 1;
        while (!s->Contas()[ultima].Lancamento())
            --ultima;
        s->Grade()->setCurrentIndex(s->Modelo()->index(ultima, ModeloDemonstrativo::Valor));
        const double antes = s->Contas()[ultima].Valor;
        QVERIFY(!s->ColarValores(u"7,00\n8,00\n"_s));
        QVERIFY2(modais.avisos.last().contains("tem 2 valores"_L1), qPrintable(modais.avisos.last()));
        QCOMPARE(s->Contas()[ultima].Valor, antes);
        s->CancelarDados();
        Sair(s);
    }

    // The filling manual's statements chapter names only the buttons and
    // columns the statement screens have: a renamed or removed one makes the
    // manual wrong, and this test fails.
    void manualNomeiaOQueATelaTem()
    {
        QFile f(qEnvironmentVariable("ZELPA_TESTE_FONTE") + u"/../docs/manual/preenchimento.md"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString manual = QString::fromUtf8(f.readAll());
        const qsizetype de = manual.indexOf(u"### Como preencher os demonstrativos"_s);
        const qsizetype ate = manual.indexOf(u"### 3.3.2"_s);
        QVERIFY(de > 0 && ate > de);
        const QString capitulo = manual.mid(de, ate - de);

        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b, 2022);
        QSet<QString> naTela;
        for (const char *c : {"TscfDemonstrativoAtivo", "TscfDemonstrativoPassivo", "TscfVariacaoAtivoPermanente"}) {
            TCustomDemonstrativos *s = abrir(QString::fromLatin1(c));
            QVERIFY2(s, c);
            for (const QAbstractButton *bt : s->findChildren<QAbstractButton *>())
                naTela.insert(bt->text().remove(u'&'));
            for (const QAbstractItemView *v : s->findChildren<QAbstractItemView *>()) {
                if (!v->model())
                    continue;
                for (int c2 = 0; c2 < v->model()->columnCount(); ++c2)
                    naTela.insert(v->model()->headerData(c2, Qt::Horizontal, Qt::DisplayRole).toString());
            }
            s->CancelarDados();
            Sair(s);
        }
        static const QRegularExpression nomeado(
            QStringLiteral("(?:botão|botões|[Cc]oluna|[Cc]olunas|[Cc]lique em|[Cc]lique no botão)\\s+\\**\"([^\"]+)\"\\**"));
        int nomes = 0;
        for (auto it = nomeado.globalMatch(capitulo); it.hasNext();) {
            const QString nome = it.next().captured(1);
            ++nomes;
            QVERIFY2(naTela.contains(nome), qPrintable(u"o manual cita \""_s + nome + u"\", que a tela não tem; a tela tem: "_s
                                                       + QStringList(naTela.values()).join(u" | "_s)));
        }
        QVERIFY(nomes >= 6);
    }

    // Pictures of a few screens on the sample report for review.
    void imagens()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QString erro;
        id = CriarPrestacaoExemplo(b.db(), 2022, false, &erro);
        QVERIFY2(id > 0, qPrintable(erro));
        const QString pasta = qEnvironmentVariable("ZELPA_TESTE_FONTE") + u"/sections/statements/imagens"_s;
        QDir().mkpath(pasta);
        RespostasModais modais;
        for (const char *c : {"TscfDemonstrativoAtivo", "TscfDemonstrativoResultado", "TscfDFC", "TscfTermoAdesao"}) {
            TCustomDemonstrativos *s = abrir(QString::fromLatin1(c));
            s->resize(1000, 700);
            s->show();
            QVERIFY(s->grab().save(pasta + u'/' + QString::fromLatin1(c) + u".png"_s));
            Sair(s);
        }
    }
};

QTEST_MAIN(TstDemonstrativosTela)
#include "tst_demonstrativos_tela.moc"
