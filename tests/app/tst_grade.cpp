// The editable grid and the richer declarations: a filtered statement-like
// grid with joined read-only columns, row looks and totals; paste of
// spreadsheet rows; delete all; the yes/no question over a list; tabs; the
// read-only, calculated, attachment and multi-parameter lookup fields; a
// read-only set over a query.

#include "apoio/banco_teste.h"
#include "app/acessibilidade.h"
#include "app/apoio_secao.h"
#include "app/colar.h"
#include "app/utilitarios_ui.h"
#include "app/declaracao.h"
#include "app/grade.h"
#include "app/procura.h"
#include "store/prestacoes.h"
#include "text/texto.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryFile>

// Qt Test suite that drives the editable grid, its paste paths and the form sections against a
// scratch database, checking both what the widgets show and what the tables hold afterwards. Most
// tests build a BancoTeste, call preparar to create a 2020 record whose key is kept in id, and
// install RespostasModais to answer or record modal questions and warnings. They then open a
// TabelaCache on that id before wrapping it in a GradeEditavel or a section. The order matters:
// the cache is opened before the grid is built over it, and the database checks run after Gravar
// or a paste, when the rows have been written. initTestCase sets the Brazilian locale that the
// expected number and date strings depend on.
class TstGrade : public QObject
{
    Q_OBJECT

    int id = -1;
    // Creates the 2020 record in this test's database, keeps its key in id for the later queries,
    // and marks it as current through Prestacao(). Tests open their caches with this id.
    int preparar(BancoTeste &b)
    {
        QString erro;
        id = CriarPrestacao(b.db(), 2020, &erro);
        Prestacao().PrestacaoAtual = id;
        return id;
    }

    // A money column summed in the footer.
    static ColunaGrade moedaTotal(const QString &coluna, const QString &titulo)
    {
        ColunaGrade c{coluna, titulo};
        c.tipo = TipoCampo::Moeda;
        c.total = true;
        return c;
    }

    // Builds a statement-like grid over ContasDemonstrativos: a stored money column, the
    // previous-year column shown but locked, and a computed column. Rows are styled and totalled
    // by the Multiplicador read from the joined plan.
    static DefGrade gradeDemonstrativo()
    {
        DefGrade g;
        const ColunaGrade valor = moedaTotal(QStringLiteral("VALOR"), QStringLiteral("Ano-base"));
        ColunaGrade anterior{QStringLiteral("VALORANTERIOR"), QStringLiteral("Ano anterior")};
        anterior.tipo = TipoCampo::Moeda;
        anterior.somenteLeitura = true;
        // The empty column name means Dobro has no stored field and takes its value only from
        // calculo. For example, VALOR 1000.25 gives 2000.50.
        ColunaGrade dobro{QString(), QStringLiteral("Dobro")};
        dobro.tipo = TipoCampo::Moeda;
        dobro.calculo = [](const TabelaCache &t, int i) { return t.Valor(i, QStringLiteral("VALOR")).toDouble() * 2; };
        g.colunas = {{QStringLiteral("NomeConta"), QStringLiteral("Conta")}, valor, anterior, dobro};
        // Per-row look from Multiplicador: below 4 is bold, anything but 4 is locked, and 0 also
        // gets a gray background. So only rows with 4 can be typed in, as the test checks with the
        // first two such rows.
        g.aparencia = [](const TabelaCache &t, int i) {
            AparenciaLinha a;
            const int m = InteiroDe(t.Valor(i, QStringLiteral("Multiplicador")));
            a.negrito = m < 4;
            a.somenteLeitura = m != 4;
            if (m == 0)
                a.fundo = QColor(0xDD, 0xDD, 0xDD);
            return a;
        };
        // Only rows with Multiplicador 4 count toward the footer, so the sum covers the typed rows
        // and skips heading rows such as ATIVO.
        g.linhaNoTotal = [](const TabelaCache &t, int i) {
            return InteiroDe(t.Valor(i, QStringLiteral("Multiplicador"))) == 4;
        };
        // The rows come from the plan: no new, delete, delete-all or paste actions are offered.
        g.novo = g.excluir = g.excluirTudo = g.colar = false;
        // Edits stay in the cache until Gravar is called. The test relies on this to check that
        // nothing reaches the table before the save.
        g.gravarAoMudarLinha = false;
        return g;
    }

private Q_SLOTS:
    // Tab leaves a grid after its last cell, Shift+Tab before its first,
    // Ctrl+Tab at once; a list of rows is left by Tab at once.
    void tabSaiDaGrade_data()
    {
        // Each data row places the current cell, sends one key with its modifier, and names the
        // widget that must hold focus afterwards.
        QTest::addColumn<bool>("celulas");        // Tab goes cell by cell
        QTest::addColumn<int>("linha");
        QTest::addColumn<int>("coluna");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificador");
        QTest::addColumn<QString>("destino");     // "grade": stays; else the field's name
        QTest::newRow("célula do meio") << true << 0 << 1 << int(Qt::Key_Tab) << 0 << u"grade"_qs;
        // Row 1, column 1 is the last cell of the 2x2 model, so Tab leaves for the field after the
        // grid.
        QTest::newRow("última célula") << true << 1 << 1 << int(Qt::Key_Tab) << 0 << u"depois"_qs;
        QTest::newRow("primeira, Shift+Tab") << true << 0 << 0 << int(Qt::Key_Backtab) << int(Qt::ShiftModifier)
                                             << u"antes"_qs;
        QTest::newRow("Ctrl+Tab") << true << 0 << 0 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << u"depois"_qs;
        // With tab key navigation off, the view does not step between cells, so Tab must leave at
        // once.
        QTest::newRow("lista de linhas") << false << 0 << 0 << int(Qt::Key_Tab) << 0 << u"depois"_qs;
    }
    void tabSaiDaGrade()
    {
        QFETCH(bool, celulas);
        QFETCH(int, linha);
        QFETCH(int, coluna);
        QFETCH(int, tecla);
        QFETCH(int, modificador);
        QFETCH(QString, destino);
        QWidget w;
        auto *l = new QVBoxLayout(&w);
        auto *antes = new QLineEdit(&w);
        antes->setObjectName(u"antes"_qs);
        auto *grade = new QTableView(&w);
        grade->setObjectName(u"grade"_qs);
        // Two rows by two columns is enough to have a first, a middle and a last cell.
        auto *m = new QStandardItemModel(2, 2, grade);
        grade->setModel(m);
        grade->setTabKeyNavigation(celulas);
        auto *depois = new QLineEdit(&w);
        depois->setObjectName(u"depois"_qs);
        l->addWidget(antes);
        l->addWidget(grade);
        l->addWidget(depois);
        // Adds the Tab and Ctrl+Tab leaving behaviour that the cases below check.
        SairDaGradeComTab(grade);
        w.show();
        // Focus changes only take effect in a shown, exposed window, so the key is sent after the
        // window appears.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        grade->setFocus();
        grade->setCurrentIndex(m->index(linha, coluna));
        QTest::keyClick(grade, Qt::Key(tecla), Qt::KeyboardModifiers(modificador));
        // Checked first so that lost focus fails here instead of dereferencing a null pointer.
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), destino);
    }

    // Qt Test runs initTestCase before any test, whatever its place in the class. The pt-BR
    // default locale makes values read and show as 1.000,25 and dates as dd/mm/aaaa.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // Only the edited table is written; joined columns are shown, never written.
    void gradeFiltradaComColunasLidasETotais()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        // The cache lists only its own table's columns. NomeConta and Multiplicador arrive through
        // the query's lidas, so they can be read but not set.
        TabelaCache contas(QStringLiteral("ContasDemonstrativos"),
                           {QStringLiteral("IDCONTA"), QStringLiteral("VALOR"), QStringLiteral("VALORANTERIOR")});
        DefConsulta q;
        // Joins the plan for the year bound to :Ano. The alias t stands for the edited table, and
        // the filter and the ordering use it too.
        q.juncoes = QStringLiteral("JOIN PlanoDemonstrativos p ON p.IdConta = t.IDCONTA AND p.Ano = :Ano");
        q.lidas = {{QStringLiteral("NomeConta"), QStringLiteral("p.NomeConta")},
                   {QStringLiteral("Multiplicador"), QStringLiteral("p.Multiplicador")}};
        q.filtro = QStringLiteral("t.IDCONTA LIKE :Prefixo");
        q.ordem = QStringLiteral("p.Sequencia");
        // The prefix 01.% keeps only accounts under 01. The count below uses the same filter, so
        // the two must agree.
        q.parametros = {{QStringLiteral("Ano"), AnoPlanoContas(2020)}, {QStringLiteral("Prefixo"), QStringLiteral("01.%")}};
        contas.DefinirConsulta(q);
        QVERIFY(contas.Abrir(b.db(), id));
        const int esperadas = b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE Ano = %1 AND IdConta LIKE '01.%'")
                                           .arg(AnoPlanoContas(2020)));
        // The row checks below need several accounts under 01, including headings and at least two
        // typed rows.
        QVERIFY(esperadas > 5);
        QCOMPARE(contas.Linhas(), esperadas);

        GradeEditavel grade(gradeDemonstrativo(), &contas);
        grade.resize(800, 500);
        grade.show();
        ModeloGrade *m = grade.Modelo();
        QCOMPARE(m->rowCount(), esperadas);
        // Row 0 is the heading ATIVO, whose Multiplicador is below 4, so it is bold and locked.
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("ATIVO"));
        QVERIFY(m->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));            // a total row
        // Finds the first two rows with Multiplicador 4, the only editable ones. The conditional
        // picks which variable receives i: the first hit fills lancamento and the second fills
        // outro.
        int lancamento = -1, outro = -1;
        for (int i = 0; i < m->rowCount(); ++i)
            if (InteiroDe(contas.Valor(i, QStringLiteral("Multiplicador"))) == 4) {
                (lancamento < 0 ? lancamento : outro) = i;
                if (outro >= 0)
                    break;
            }
        // Both rows must exist, in order, for the edit and total checks that follow.
        QVERIFY(outro > lancamento && lancamento >= 0);
        QVERIFY(m->flags(m->index(lancamento, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(m->flags(m->index(lancamento, 0)) & Qt::ItemIsEditable));   // joined
        QVERIFY(!(m->flags(m->index(lancamento, 2)) & Qt::ItemIsEditable));   // read-only
        QVERIFY(!(m->flags(m->index(lancamento, 3)) & Qt::ItemIsEditable));   // calculated

        // Typed in the cell, as a user does.
        QTableView *v = grade.Grade();
        v->setCurrentIndex(m->index(lancamento, 1));
        v->edit(m->index(lancamento, 1));
        auto *editor = v->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        // Typed as text in Brazilian form: the thousands dot and the decimal comma are read as
        // 1000.25.
        Digitar(editor, QStringLiteral("1.000,25"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();                 // the view commits after the key
        QCOMPARE(m->index(lancamento, 1).data().toString(), QStringLiteral("1.000,25"));
        // The calculated column follows at once: 1000.25 times 2 is shown as 2.000,50.
        QCOMPARE(m->index(lancamento, 3).data().toString(), QStringLiteral("2.000,50"));
        // 0.255 goes into the second typed row through the model; in the total it counts as 26
        // cents.
        QVERIFY(m->setData(m->index(outro, 1), 0.255));
        QVERIFY(!m->setData(m->index(0, 1), 99.0));                         // total rows are not typed
        // Footer sum in cents: 1000.25 is 100025 and 0.255 rounds to 26, giving 100051, which the
        // footer shows as 1.000,51.
        QCOMPARE(m->TotalCentavos(1), 100025 + 26);
        QCOMPARE(grade.Rodape()->model()->index(0, 1).data().toString(), QStringLiteral("1.000,51"));
        QCOMPARE(grade.Rodape()->model()->index(0, 0).data().toString(), QStringLiteral("Total"));

        // Setting a joined column is refused by the cache itself, not only by the grid's flags.
        QVERIFY(!contas.DefinirValor(lancamento, QStringLiteral("NomeConta"), QStringLiteral("X")));
        // Snapshot of the plan names, compared after the save to show that the join wrote nothing
        // back.
        const QString plano = b.valor(QStringLiteral("SELECT group_concat(NomeConta) FROM PlanoDemonstrativos")).toString();
        QCOMPARE(b.contar(QStringLiteral("FROM ContasDemonstrativos WHERE VALOR <> 0")), 0);   // nothing before the save
        QString erro;
        // Only now are the two edited rows written.
        QVERIFY2(contas.Gravar(&erro), qPrintable(erro));
        QCOMPARE(b.contar(QStringLiteral("FROM ContasDemonstrativos WHERE VALOR <> 0")), 2);
        // The first typed row is found by its IDCONTA and this test's record id.
        QCOMPARE(b.valor(QStringLiteral("SELECT VALOR FROM ContasDemonstrativos WHERE IDCONTA = '%1' AND IdPrestacao = %2")
                             .arg(contas.Valor(lancamento, QStringLiteral("IDCONTA")).toString())
                             .arg(id))
                     .toDouble(),
                 1000.25);
        QCOMPARE(b.valor(QStringLiteral("SELECT group_concat(NomeConta) FROM PlanoDemonstrativos")).toString(), plano);
        QVERIFY(modais.avisos.isEmpty());
    }

    // Rows copied from a spreadsheet: Brazilian numbers and dates, all rows
    // written together; a bad value refuses the whole paste.
    void colarDaPlanilha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("aviso");
        // Two rows: 1234.56 plus 10.5 gives the 1.245,06 footer. The second row's empty date is
        // allowed.
        QTest::newRow("duas linhas") << "1.234,56\t01/02/2020\tR\r\n10,5\t\tD\r\n" << 2 << "1.245,06" << QString();
        // An empty value cell still makes a row, which counts as zero.
        QTest::newRow("valor em branco") << "\t03/04/2021\tR" << 1 << "0,00" << QString();
        // 31/02/2020 is not a real date. One bad cell rejects both rows, and the warning names its
        // line and column.
        QTest::newRow("data ruim na última coluna")
            << "10\t01/01/2020\tR\n20\t31/02/2020" << 0 << "0,00"
            << QStringLiteral("Não foi possível colar: 1 célula não pôde ser lida. Nada foi colado.\n"
                              "Linha 2, coluna 2 (Data): “31/02/2020” não é uma data (dd/mm/aaaa).");
        // Moeda takes at most one character here, so RS is refused rather than cut.
        QTest::newRow("texto maior que a coluna")
            << "10\t01/01/2020\tRS" << 0 << "0,00"
            << QStringLiteral("Não foi possível colar: 1 célula não pôde ser lida. Nada foi colado.\n"
                              "Linha 1, coluna 3 (Moeda): “RS” tem 2 caracteres; a coluna aceita no máximo 1.");
        // Cells that are not the last of their line are never emptied quietly.
        QTest::newRow("valores ilegíveis fora da última coluna")
            << "1.5\t01/01/2020\tR\n1,234.56\t31/12/22\tD\n10%\t\tR" << 0 << "0,00"
            << QStringLiteral("Não foi possível colar: 4 células não puderam ser lidas. Nada foi colado.\n"
                              "Linha 1, coluna 1 (Valor): “1.5” tem ponto antes dos centavos: use vírgula (1.234,56).\n"
                              "Linha 2, coluna 1 (Valor): “1,234.56” está no formato americano: use 1.234,56.\n"
                              "Linha 2, coluna 2 (Data): “31/12/22” tem o ano com dois algarismos: use dd/mm/aaaa.\n"
                              "Linha 3, coluna 1 (Valor): “10%” é uma porcentagem: cole o valor em reais (1.234,56).");
        // A Unicode minus, a trailing minus and spreadsheet quotes are accepted, and lowercase r
        // is accepted in the upper-case Moeda column. The sum is −10 + 1500 − 2.50, shown as
        // 1.487,50.
        QTest::newRow("negativos e aspas da planilha")
            << "−10,00\t\tr\n\"1.500\"\t\tD\n2,50-\t\"01/02/2020\"\tR" << 3 << "1.487,50" << QString();
    }
    void colarDaPlanilha()
    {
        QFETCH(QString, texto);
        QFETCH(int, linhas);
        QFETCH(QString, total);
        QFETCH(QString, aviso);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        TabelaCache dotacoes(QStringLiteral("OUTRASDOTACAO"),
                             {QStringLiteral("VALOR"), QStringLiteral("DATA"), QStringLiteral("MOEDA")});
        QVERIFY(dotacoes.Abrir(b.db(), id));
        DefGrade g;
        const ColunaGrade valor = moedaTotal(QStringLiteral("VALOR"), QStringLiteral("Valor"));
        ColunaGrade data{QStringLiteral("DATA"), QStringLiteral("Data")};
        data.tipo = TipoCampo::Data;
        ColunaGrade moeda{QStringLiteral("MOEDA"), QStringLiteral("Moeda")};
        // Upper case for this column; the lowercase r in the test data depends on it.
        moeda.caixa = Caixa::Alta;
        g.colunas = {valor, data, moeda};
        GradeEditavel grade(g, &dotacoes);
        // The spy is created before the paste so that the single registrosGravados of a good paste
        // is caught.
        QSignalSpy gravados(&grade, &GradeEditavel::registrosGravados);
        // ColarTexto must return true exactly when no warning is expected.
        QCOMPARE(grade.ColarTexto(texto), aviso.isEmpty());
        QCOMPARE(modais.avisos.join(u'|'), aviso);
        // Written at once: the section hears of it (nothing written, nothing said).
        QCOMPARE(gravados.count(), aviso.isEmpty() ? 1 : 0);
        const QString onde = QStringLiteral("FROM OUTRASDOTACAO WHERE IdPrestacao = %1").arg(id);
        // The database and the cache must agree. A paste writes at once, so nothing stays pending.
        QCOMPARE(b.contar(onde), linhas);
        QCOMPARE(dotacoes.Linhas(), linhas);
        QVERIFY(!dotacoes.HaAlteracoes());
        QCOMPARE(grade.Rodape()->model()->index(0, 0).data().toString(), total);
        // Only the two-row case has a dated R row and a second row to inspect.
        if (linhas == 2) {
            // Dates are stored as ISO text: 01/02/2020 becomes 2020-02-01.
            QCOMPARE(b.valor(QStringLiteral("SELECT DATA ") + onde + QStringLiteral(" AND MOEDA = 'R'")).toString(),
                     QStringLiteral("2020-02-01"));
            QCOMPARE(grade.Modelo()->index(1, 0).data().toString(), QStringLiteral("10,50"));
        }
    }

    // A long paste into a list is written in one transaction under the wait
    // window; "Parar" leaves the table as it was.
    void colagemLongaPodeParar()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        TabelaCache dotacoes(QStringLiteral("OUTRASDOTACAO"), {QStringLiteral("VALOR"), QStringLiteral("MOEDA")});
        QVERIFY(dotacoes.Abrir(b.db(), id));
        DefGrade g;
        g.colunas = {moedaTotal(QStringLiteral("VALOR"), QStringLiteral("Valor")), {QStringLiteral("MOEDA"), QStringLiteral("Moeda")}};
        GradeEditavel grade(g, &dotacoes);
        QString texto;
        // Builds kLinhasColagemLonga + 10 lines, each i,25 with R, so the paste is long enough to
        // run under the wait window.
        for (int i = 0; i < kLinhasColagemLonga + 10; ++i)
            texto += QStringLiteral("%1,25\tR\n").arg(i);
        const QString onde = QStringLiteral("FROM OUTRASDOTACAO WHERE IdPrestacao = %1").arg(id);
        bool pedido = false;
        // A zero-interval timer fires whenever events are processed, including while the paste
        // runs under the wait window.
        QTimer parar;
        QObject::connect(&parar, &QTimer::timeout, [&] {
            // Clicks btParar only while the wait window is visible. pedido keeps later timeouts
            // from clicking again.
            if (auto *b = JanelaAguarde() ? JanelaAguarde()->findChild<QPushButton *>(QStringLiteral("btParar")) : nullptr;
                b && JanelaAguarde()->isVisible() && !pedido) {
                pedido = true;
                b->click();
            }
        });
        parar.start(0);
        // Once stopped, the paste reports failure and warns with kColagemInterrompida, and the
        // transaction leaves no row in the table or the cache.
        QVERIFY(!grade.ColarTexto(texto));
        parar.stop();
        QVERIFY(pedido);
        QCOMPARE(modais.avisos.join(u'|'), QString::fromUtf8(kColagemInterrompida));
        QCOMPARE(b.contar(onde), 0);
        QCOMPARE(dotacoes.Linhas(), 0);
        // Without stopping, every row arrives.
        modais.avisos.clear();
        QVERIFY(grade.ColarTexto(texto));
        QCOMPARE(b.contar(onde), kLinhasColagemLonga + 10);
        QCOMPARE(dotacoes.Linhas(), kLinhasColagemLonga + 10);
        // The wait window is hidden again once the paste ends.
        QVERIFY(!JanelaAguarde()->isVisible());
    }

    // "&Colar" shows the rows in the paste window first; Cancelar adds nothing.
    void colarPelaJanela()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        TabelaCache dotacoes(QStringLiteral("OUTRASDOTACAO"), {QStringLiteral("VALOR"), QStringLiteral("DATA")});
        QVERIFY(dotacoes.Abrir(b.db(), id));
        DefGrade g;
        ColunaGrade data{QStringLiteral("DATA"), QStringLiteral("Data")};
        data.tipo = TipoCampo::Data;
        g.colunas = {moedaTotal(QStringLiteral("VALOR"), QStringLiteral("Valor")), data};
        g.ordemColagem = {QStringLiteral("DATA"), QStringLiteral("VALOR")};   // the text's order
        GradeEditavel grade(g, &dotacoes);
        // The text is in DATA, VALOR order to match ordemColagem. 1.500 has no cents and is read
        // as 1500.
        QApplication::clipboard()->setText(QStringLiteral("01/02/2020\t1.500\n03/04/2020\t2,00\n"));
        const QString onde = QStringLiteral("FROM OUTRASDOTACAO WHERE IdPrestacao = %1").arg(id);
        QString vista;
        QString botao = QStringLiteral("btCancelar");
        // The paste window is modal and blocks inside Colar. A 5 ms timer finds it as the active
        // modal widget, records what it shows, and clicks the button named in botao.
        QTimer responder;
        QObject::connect(&responder, &QTimer::timeout, [&] {
            if (auto *j = qobject_cast<TfColar *>(QApplication::activeModalWidget()); j && j->isVisible()) {
                // Row 0, column 1 of the window's grid holds the first value, expected as
                // 1.500,00.
                vista = j->Grade()->model()->index(0, 1).data().toString();
                j->findChild<QPushButton *>(botao)->click();
            }
        });
        responder.start(5);
        // The first pass cancels, so no row is added.
        grade.Colar();
        QCOMPARE(vista, QStringLiteral("1.500,00"));
        QCOMPARE(b.contar(onde), 0);
        // The second pass pastes all rows: 1500 + 2 gives the 1502 sum, and the earliest date is
        // 2020-02-01.
        botao = QStringLiteral("btColarTodos");
        grade.Colar();
        QCOMPARE(b.contar(onde), 2);
        QCOMPARE(b.valor(QStringLiteral("SELECT SUM(VALOR) ") + onde).toDouble(), 1502.0);
        QCOMPARE(b.valor(QStringLiteral("SELECT MIN(DATA) ") + onde).toString(), QStringLiteral("2020-02-01"));
    }

    // A long list shows its first rows at once and gets the rest while idle;
    // adding a row first finishes the reading, so nothing is lost or misplaced.
    void leituraEmPartes()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // Five stored rows with values 1 to 5.
        for (int i = 1; i <= 5; ++i)
            QVERIFY(b.exec(QStringLiteral("INSERT INTO OUTRASDOTACAO (IdPrestacao, VALOR) VALUES (%1, %2)").arg(id).arg(i)));
        DefGrade g;
        const ColunaGrade valor = moedaTotal(QStringLiteral("VALOR"), QStringLiteral("Valor"));
        g.colunas = {valor};
        // Runs twice: once letting the idle reading finish, and once adding a row while the
        // reading is still under way.
        for (const bool adicionarAntes : {false, true}) {
            TabelaCache t(QStringLiteral("OUTRASDOTACAO"), {QStringLiteral("VALOR")});
            // Two rows per part: Abrir shows 2 of the 5 rows and reads the rest later.
            t.DefinirLeituraEmPartes(2);
            QVERIFY(t.Abrir(b.db(), id));
            GradeEditavel grade(g, &t);
            QCOMPARE(t.Linhas(), 2);
            QVERIFY(t.LendoEmPartes());
            QCOMPARE(grade.Modelo()->rowCount(), 2);
            if (adicionarAntes) {
                // Anexar first finishes the reading, so the new row gets index 5, after the five
                // stored rows, and the model has 6 rows.
                QCOMPARE(t.Anexar(), 5);
                QCOMPARE(grade.Modelo()->rowCount(), 6);
                QVERIFY(!t.LendoEmPartes());
            } else {
                QSignalSpy fim(&t, &TabelaCache::leituraConcluida);
                // Waits up to 2 s for the idle reading to finish.
                QVERIFY(fim.wait(2000));
                QCOMPARE(grade.Modelo()->rowCount(), 5);
            }
            // Either way the footer is 1+2+3+4+5 = 15, or 1500 cents; the added empty row adds
            // nothing.
            QCOMPARE(grade.Modelo()->TotalCentavos(0), 1500);
            // Row 4 is the last stored row, value 5, which shows the later parts were appended in
            // order.
            QCOMPARE(grade.Modelo()->index(4, 0).data().toString(), QStringLiteral("5,00"));
        }
    }

    // Reading by page gives the rows of a reading at once, in the same order,
    // reading only the pages asked for; the search, edits, deletions and
    // sorting reach the rows beyond the first page.
    void leituraPorPagina_data()
    {
        QTest::addColumn<int>("porPagina");
        // 0 reads every row on Abrir; 3 reads pages of three rows when they are needed.
        QTest::newRow("de uma vez") << 0;
        QTest::newRow("por página") << 3;
    }
    void leituraPorPagina()
    {
        QFETCH(int, porPagina);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // Ten rows: value i, dated 2020-01-i, with i zero-padded to two digits.
        for (int i = 1; i <= 10; ++i)
            QVERIFY(b.exec(QStringLiteral("INSERT INTO OUTRASDOTACAO (IdPrestacao, VALOR, DATA) VALUES (%1, %2, '2020-01-%3')")
                               .arg(id)
                               .arg(i)
                               .arg(i, 2, 10, QLatin1Char('0'))));
        // Looks up a row's stored key by its value. The result is 0 once the row is gone, because
        // the empty result converts to 0.
        const auto chaveDe = [&b](int valor) {
            return b.valor(QStringLiteral("SELECT IDDOTACAO FROM OUTRASDOTACAO WHERE VALOR = %1").arg(valor)).toLongLong();
        };
        TabelaCache t(QStringLiteral("OUTRASDOTACAO"), {QStringLiteral("VALOR"), QStringLiteral("DATA")});
        DefConsulta q;
        // Descending by value, so stored row i holds value 10 - i: row 7 is 3, row 8 is 2 and row
        // 9 is 1.
        q.ordem = QStringLiteral("t.VALOR DESC");       // not the key's order
        t.DefinirConsulta(q);
        t.DefinirLeituraPorPagina(porPagina);
        QVERIFY(t.Abrir(b.db(), id));
        QCOMPARE(t.Linhas(), 10);
        // With pages, nothing is read on Abrir; without them, all ten rows are read.
        const int lidasAoAbrir = porPagina ? 0 : 10;
        QCOMPARE(t.LinhasLidas(), lidasAoAbrir);
        QVERIFY(!t.HaAlteracoes());
        // A row's key is known without reading it.
        QCOMPARE(t.Valor(8, QStringLiteral("IDDOTACAO")).toLongLong(), chaveDe(2));
        // Asking only for a key read no page.
        QCOMPARE(t.LinhasLidas(), lidasAoAbrir);
        // Asking for a value of row 7 reads its page. The value 3 and the date 2020-01-03 confirm
        // the descending order.
        QCOMPARE(t.Valor(7, QStringLiteral("VALOR")).toDouble(), 3.0);
        QCOMPARE(t.Valor(7, QStringLiteral("DATA")).toDate(), QDate(2020, 1, 3));
        QCOMPARE(t.LinhasLidas(), porPagina ? 3 : 10);     // rows 6 to 8
        QVERIFY(!t.HaAlteracoes());

        DefGrade g;
        ColunaGrade valor{QStringLiteral("VALOR"), QStringLiteral("Valor")};
        valor.tipo = TipoCampo::Moeda;
        g.colunas = {valor, {QStringLiteral("DATA"), QStringLiteral("Data"), {}, TipoCampo::Data}};
        g.ordenavel = true;
        g.gravarAoMudarLinha = false;
        GradeEditavel grade(g, &t);
        // Searches column 1 (Data) for 02/01/2020 and must reach row 8, which has value 2 and date
        // 2020-01-02.
        QCOMPARE(ProcurarLinha(grade.Modelo(), 1, -1, +1, QStringLiteral("02/01/2020"), false), 8);

        // An edit and a deletion beyond the first page, written together.
        QVERIFY(t.DefinirValor(9, QStringLiteral("VALOR"), 100.0));
        // Row 9 (value 1) becomes 100 and row 8 (value 2) is deleted, both before a single Gravar.
        t.Excluir(8);
        QVERIFY(t.HaAlteracoes());
        QString erro;
        QVERIFY2(t.Gravar(&erro), qPrintable(erro));
        QCOMPARE(b.contar(QStringLiteral("FROM OUTRASDOTACAO")), 9);
        QCOMPARE(chaveDe(2), 0);
        // The original sum of 55, minus the deleted 2 and the replaced 1, plus 100, gives 152.
        QCOMPARE(b.valor(QStringLiteral("SELECT SUM(VALOR) FROM OUTRASDOTACAO")).toDouble(), 55.0 - 1 - 2 + 100);
        // The edited row kept its date 2020-01-01, so only VALOR changed.
        QCOMPARE(b.valor(QStringLiteral("SELECT DATA FROM OUTRASDOTACAO WHERE VALOR = 100")).toString(),
                 QStringLiteral("2020-01-01"));

        // Sorting reads what it needs and maps back to the stored rows.
        grade.Grade()->sortByColumn(0, Qt::AscendingOrder);
        // Ascending, 3 is now the smallest, and view row 0 maps to stored row 7.
        QCOMPARE(grade.Grade()->model()->index(0, 0).data().toString(), QStringLiteral("3,00"));
        QCOMPARE(grade.LinhaDaVista(0), 7);
        // Nine rows remain. 100 sorts last at view row 8, which is stored row 8 because deleting
        // row 8 moved the old row 9 down.
        QCOMPARE(grade.Grade()->model()->index(8, 0).data().toString(), QStringLiteral("100,00"));
        QCOMPARE(grade.LinhaDaVista(8), 8);
    }

    // Sorting changes the view only: the current row and the edits follow the
    // right stored row.
    void ordenarAVista()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // The stored rows are in the order 30, 10, 20.
        for (const int v : {30, 10, 20})
            QVERIFY(b.exec(QStringLiteral("INSERT INTO OUTRASDOTACAO (IdPrestacao, VALOR) VALUES (%1, %2)").arg(id).arg(v)));
        TabelaCache t(QStringLiteral("OUTRASDOTACAO"), {QStringLiteral("VALOR")});
        QVERIFY(t.Abrir(b.db(), id));
        DefGrade g;
        g.colunas = {moedaTotal(QStringLiteral("VALOR"), QStringLiteral("Valor"))};
        g.ordenavel = true;
        GradeEditavel grade(g, &t);
        // The ascending view shows 10, 20, 30, so view row 0 is stored row 1.
        grade.Grade()->sortByColumn(0, Qt::AscendingOrder);
        const QAbstractItemModel *vista = grade.Grade()->model();
        QCOMPARE(vista->index(0, 0).data().toString(), QStringLiteral("10,00"));
        QCOMPARE(grade.LinhaDaVista(0), 1);
        grade.Grade()->setCurrentIndex(vista->index(2, 0));        // 30,00: the first stored row
        QCOMPARE(t.LinhaAtual(), 0);
        // Stored row 2 (value 20) appears at view row 1.
        QCOMPARE(grade.VistaDaLinha(2), 1);
        // The edit goes through the stored-row model, using the current stored row rather than the
        // view index.
        QVERIFY(grade.Modelo()->setData(grade.Modelo()->index(t.LinhaAtual(), 0), 5.0));
        QCOMPARE(vista->index(0, 0).data().toString(), QStringLiteral("5,00"));   // re-sorted
        QCOMPARE(t.Valor(0, QStringLiteral("VALOR")).toDouble(), 5.0);
    }

    // "Excluir Tudo" asks twice and deletes every row in one transaction.
    void excluirTudo()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        TabelaCache dotacoes(QStringLiteral("OUTRASDOTACAO"), {QStringLiteral("VALOR")});
        QVERIFY(dotacoes.Abrir(b.db(), id));
        DefGrade g;
        g.colunas = {{QStringLiteral("VALOR"), QStringLiteral("Valor"), {}, TipoCampo::Moeda}};
        GradeEditavel grade(g, &dotacoes);
        // Three rows are written directly by a paste, giving the delete something to remove.
        QVERIFY(grade.ColarTexto(QStringLiteral("1\n2\n3")));
        const QString onde = QStringLiteral("FROM OUTRASDOTACAO WHERE IdPrestacao = %1").arg(id);
        QCOMPARE(b.contar(onde), 3);
        QSignalSpy gravados(&grade, &GradeEditavel::registrosGravados);
        // Yes to the first question and no to the second: nothing may be deleted, and both
        // questions are recorded.
        modais.respostas = {true, false};
        grade.BotaoExcluirTudo()->click();
        QCOMPARE(modais.perguntas, (QStringList{QString::fromUtf8(kPerguntaExcluirTudo),
                                                QString::fromUtf8(kPerguntaExcluirTudo2)}));
        QCOMPARE(b.contar(onde), 3);
        QCOMPARE(gravados.count(), 0);
        // Yes twice: all three rows go in one save, with one registrosGravados.
        modais.respostas = {true, true};
        grade.BotaoExcluirTudo()->click();
        QCOMPARE(b.contar(onde), 0);
        QCOMPARE(gravados.count(), 1);
        QCOMPARE(grade.Modelo()->rowCount(), 0);
        // With no rows left, the button is disabled.
        QVERIFY(!grade.BotaoExcluirTudo()->isEnabled());
    }

    // The yes/no question shows the list; no phantom row; "Não" with rows asks.
    void perguntaMostraALista()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        DefGrade g;
        g.colunas = {{QStringLiteral("VALOR"), QStringLiteral("Valor"), {}, TipoCampo::Moeda}};
        // A detail group with a VALOR editor, used below to type into the new row.
        g.detalhe = {{QStringLiteral("gbDetalhe"), QString(), {campo(QStringLiteral("VALOR"), QStringLiteral("Valor"), TipoCampo::Moeda)}}};
        TSecaoLista s(QStringLiteral("Dotações"), QStringLiteral("OUTRASDOTACAO"), g, nullptr);
        // The yes/no answer is stored in DadosCadastrais.OutrosEnderecosExterior and decides
        // whether the list is shown.
        s.DefinirPergunta(QStringLiteral("DadosCadastrais"),
                          opcoes(QStringLiteral("OutrosEnderecosExterior"), QStringLiteral("Há dotações?"), OpcoesSimNao()));
        s.AbrirDados(id);
        QWidget *lista = s.findChild<QWidget *>(QStringLiteral("painelLista"));
        // With no answer yet, the list panel is hidden.
        QVERIFY(lista->isHidden());
        // Option 0 shows the list, still empty and with no current row.
        Escolher(&s, QStringLiteral("OutrosEnderecosExterior"), 0);
        QVERIFY(!lista->isHidden());
        QCOMPARE(s.Grade()->Modelo()->rowCount(), 0);
        QVERIFY(!s.Grade()->Grade()->currentIndex().isValid());
        // A second Novo while the new row is still empty must not add another, so one row remains.
        s.Grade()->BotaoNovo()->click();
        s.Grade()->BotaoNovo()->click();
        QCOMPARE(s.Grade()->Modelo()->rowCount(), 1);
        Digitar(Linha(&s, QStringLiteral("VALOR")), QStringLiteral("50"));
        // PostarLinha writes the typed row, so it is in the table before the answer changes.
        QVERIFY(s.Grade()->PostarLinha());
        const QString onde = QStringLiteral("FROM OUTRASDOTACAO WHERE IdPrestacao = %1").arg(id);
        QCOMPARE(b.contar(onde), 1);
        // Answers no to the question asked when option 1 is chosen while rows exist.
        modais.respostas = {false};
        Escolher(&s, QStringLiteral("OutrosEnderecosExterior"), 1);
        QCOMPARE(modais.perguntas.size(), 1);
        QVERIFY(lista->isHidden());
        QCOMPARE(b.contar(onde), 1);                      // declined: the rows stay
        // Saves the section: the answer column is written even though the list rows were kept.
        s.Gravar();
        QCOMPARE(b.valor(QStringLiteral("SELECT OutrosEnderecosExterior FROM DadosCadastrais WHERE IdPrestacao = %1")
                             .arg(id))
                     .toInt(),
                 2);
    }

    // Groups on tab pages: typed on the second page, stored, shown again.
    void abasIdaEVolta()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        RespostasModais modais;
        // gbTopo has no tab name and stays outside the tabs. gbA and gbC share Primeira and gbB
        // alone is on Segunda, which gives two tabs.
        const QList<DefGrupo> grupos = {
            {QStringLiteral("gbTopo"), QString(), {texto(QStringLiteral("NomeEntidade"), QStringLiteral("Nome"))}},
            {QStringLiteral("gbA"), QString(), {texto(QStringLiteral("Sigla"), QStringLiteral("Sigla"))}, QStringLiteral("Primeira")},
            {QStringLiteral("gbB"), QString(), {campo(QStringLiteral("EstatutoNumeroReformas"), QStringLiteral("Reformas"), TipoCampo::Inteiro)},
             QStringLiteral("Segunda")},
            {QStringLiteral("gbC"), QString(), {campo(QStringLiteral("RegimentoInterno"), QStringLiteral("RI"), TipoCampo::Codigo)},
             QStringLiteral("Primeira")},
        };
        {
            // This section lives only inside the block and is destroyed before the second one
            // opens the same record, so the values below come back from the table.
            TSecaoFormulario s(QStringLiteral("Abas"), QStringLiteral("DadosCadastrais"), grupos, {}, false, nullptr);
            s.AbrirDados(id);
            QTabWidget *abas = s.Formulario()->Abas();
            QVERIFY(abas);
            QCOMPARE(abas->count(), 2);
            QCOMPARE(abas->tabText(0), QStringLiteral("Primeira"));
            QVERIFY(abas->widget(0)->isAncestorOf(Linha(&s, QStringLiteral("RegimentoInterno"))));
            // Sigla is typed while its tab is not the current one, and it is still saved.
            abas->setCurrentIndex(1);
            Digitar(Linha(&s, QStringLiteral("EstatutoNumeroReformas")), QStringLiteral("4"));
            Digitar(Linha(&s, QStringLiteral("Sigla")), QStringLiteral("abc"));
            s.Gravar();
        }
        TSecaoFormulario s(QStringLiteral("Abas"), QStringLiteral("DadosCadastrais"), grupos, {}, false, nullptr);
        s.AbrirDados(id);
        QCOMPARE(Linha(&s, QStringLiteral("EstatutoNumeroReformas"))->text(), QStringLiteral("4"));
        // Sigla comes back as ABC, although abc was typed.
        QCOMPARE(Linha(&s, QStringLiteral("Sigla"))->text(), QStringLiteral("ABC"));
    }

    // Read-only and calculated fields, the calendar, a PDF slot and a lookup
    // with two parameters.
    void tiposDeCampoNovos()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // Sets SedeUF to 33 so that the municipality lookup starts with a parameter value, and
        // sets NomeEntidade to X so the save can be checked against the read-only field.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET SedeUF = '33', NomeEntidade = 'X'")));
        RespostasModais modais;
        // Soma has no stored field. Its name is set separately so that it can be found as a line
        // edit.
        DefCampo soma = campo(QString(), QStringLiteral("Soma"), TipoCampo::Inteiro);
        soma.nome = QStringLiteral("Soma");
        // Adds the two counts from the current row, so typing 2 and 3 below shows 5.
        soma.calculo = [](const TabelaCache &t, int i) {
            return t.Valor(i, QStringLiteral("EstatutoNumeroReformas")).toInt() + t.Valor(i, QStringLiteral("RINumeroReformas")).toInt();
        };
        DefCampo pdf = campo(QStringLiteral("LeiPdf"), QStringLiteral("Lei"), TipoCampo::Anexo);
        // A 100-byte limit: the 109-byte file below is refused and the 16-byte one is taken.
        pdf.limiteBytes = 100;
        DefCampo cidades = campo(QStringLiteral("SedeMunicipio"), QStringLiteral("Município"), TipoCampo::Lookup);
        // Two parameters: :SedeUF is taken from the row's SedeUF and :Inicio is fixed to NIT%.
        cidades.consulta = QStringLiteral("SELECT IdMunicipio, NomeMunicipio FROM Municipios "
                                          "WHERE IdUF = :SedeUF AND NomeMunicipio LIKE :Inicio");
        cidades.parametros = {QStringLiteral("SedeUF")};
        cidades.fixos = {{QStringLiteral("Inicio"), QStringLiteral("NIT%")}};
        const QList<DefGrupo> grupos = {{QStringLiteral("g"), QString(),
            {somenteLeitura(texto(QStringLiteral("NomeEntidade"), QStringLiteral("Nome"))),
             campo(QStringLiteral("EstatutoNumeroReformas"), QStringLiteral("A"), TipoCampo::Inteiro),
             campo(QStringLiteral("RINumeroReformas"), QStringLiteral("B"), TipoCampo::Inteiro), soma,
             campo(QStringLiteral("DataInicioAtividades"), QStringLiteral("Início"), TipoCampo::Data), pdf,
             uf(QStringLiteral("SedeUF"), QStringLiteral("UF")), cidades}}};
        TSecaoFormulario s(QStringLiteral("Tipos"), QStringLiteral("DadosCadastrais"), grupos, {}, false, nullptr);
        s.AbrirDados(id);
        FormularioCampos *f = s.Formulario();
        QVERIFY(Linha(&s, QStringLiteral("NomeEntidade"))->isReadOnly());
        QVERIFY(Linha(&s, QStringLiteral("Soma"))->isReadOnly());
        Digitar(Linha(&s, QStringLiteral("EstatutoNumeroReformas")), QStringLiteral("2"));
        Digitar(Linha(&s, QStringLiteral("RINumeroReformas")), QStringLiteral("3"));
        QCOMPARE(Linha(&s, QStringLiteral("Soma"))->text(), QStringLiteral("5"));
        // Date fields carry an acCalendario action on their line edit.
        QVERIFY(Linha(&s, QStringLiteral("DataInicioAtividades"))->findChild<QAction *>(QStringLiteral("acCalendario")));

        // The expected list size is computed with the same filter as the lookup.
        const int niteroi = b.contar(QStringLiteral("FROM Municipios WHERE IdUF = '33' AND NomeMunicipio LIKE 'NIT%'"));
        QVERIFY(niteroi >= 1);
        QCOMPARE(f->Editor(QStringLiteral("SedeMunicipio"))->ItensLista(), niteroi);
        // Changing SedeUF to 35 refills the lookup with that UF's matches.
        QVERIFY(EscolherItem(&s, QStringLiteral("SedeUF"), QStringLiteral("35")));
        QCOMPARE(f->Editor(QStringLiteral("SedeMunicipio"))->ItensLista(),
                 b.contar(QStringLiteral("FROM Municipios WHERE IdUF = '35' AND NomeMunicipio LIKE 'NIT%'")));

        // The UF list is ordered by what it shows.
        auto *ufs = s.findChild<QComboBox *>(QStringLiteral("edSedeUF"));
        // Collects the UF combo's texts and compares them with a sorted copy.
        QStringList siglas;
        for (int i = 0; i < ufs->count(); ++i)
            siglas << ufs->itemText(i);
        QStringList ordenadas = siglas;
        ordenadas.sort();
        QCOMPARE(siglas, ordenadas);

        // Two real files for the attachment: one under the limit and one over it.
        QTemporaryFile pequeno, grande;
        QVERIFY(pequeno.open() && grande.open());
        pequeno.write("%PDF-1.4 pequeno");
        pequeno.flush();
        grande.write(QByteArray("%PDF-1.4 ") + QByteArray(100, 'x'));
        grande.flush();
        QString escolhido = grande.fileName();
        // Replaces the file choice with a function that returns escolhido, which the test changes
        // between clicks.
        DefinirEscolhaArquivo([&escolhido](QWidget *) { return escolhido; });
        auto *anexar = s.findChild<QPushButton *>(QStringLiteral("btAnexar"));
        anexar->click();
        QCOMPARE(modais.avisos.join(u'|'), QString::fromUtf8(kPdfMuitoGrande));
        // The refused file leaves LeiPdf null.
        QVERIFY(s.Cache()->Valor(QStringLiteral("LeiPdf")).isNull());
        escolhido = pequeno.fileName();
        anexar->click();
        QCOMPARE(s.Cache()->Valor(QStringLiteral("LeiPdf")).toByteArray(), QByteArray("%PDF-1.4 pequeno"));
        // A stored PDF enables btVisualizar.
        QVERIFY(s.findChild<QPushButton *>(QStringLiteral("btVisualizar"))->isEnabled());
        s.Gravar();
        QCOMPARE(b.valor(QStringLiteral("SELECT LeiPdf FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id)).toByteArray(),
                 QByteArray("%PDF-1.4 pequeno"));
        // The read-only name was neither changed nor cleared by the save.
        QCOMPARE(b.valor(QStringLiteral("SELECT NomeEntidade FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id)).toString(),
                 QStringLiteral("X"));
        modais.avisos.clear();
        // btExcluirAnexo clears the attachment and warns, and the next Gravar stores NULL.
        s.findChild<QPushButton *>(QStringLiteral("btExcluirAnexo"))->click();
        QCOMPARE(modais.avisos, QStringList{QStringLiteral("PDF excluído!")});
        s.Gravar();
        QVERIFY(b.valor(QStringLiteral("SELECT LeiPdf FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id)).isNull());
        // Clears the file choice installed above.
        DefinirEscolhaArquivo({});
    }

    // A read-only set over a query (the verification views): shown, never written.
    void conjuntoSomenteLeitura()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        preparar(b);
        // Leitura builds a cache from a fixed query. Only :Ano is given, and the test expects
        // Abrir to supply :IdPrestacao from id.
        std::unique_ptr<TabelaCache> t(TabelaCache::Leitura(
            QStringLiteral("SELECT c.IDCONTA, p.NomeConta FROM ContasDemonstrativos c JOIN PlanoDemonstrativos p "
                           "ON p.IdConta = c.IDCONTA AND p.Ano = :Ano WHERE c.IdPrestacao = :IdPrestacao "
                           "AND c.IDCONTA LIKE '02.%' ORDER BY p.Sequencia"),
            {{QStringLiteral("Ano"), AnoPlanoContas(2020)}}));
        QVERIFY(t->Abrir(b.db(), id));
        QVERIFY(t->Linhas() > 0);
        QVERIFY(t->SomenteLeitura());
        // Appending is refused with -1 and setting a value with false, and no change is pending
        // afterwards.
        QCOMPARE(t->Anexar(), -1);
        QVERIFY(!t->DefinirValor(0, QStringLiteral("NomeConta"), QStringLiteral("X")));
        QVERIFY(!t->HaAlteracoes());
        DefGrade g;
        g.colunas = {{QStringLiteral("IDCONTA"), QStringLiteral("Código")}, {QStringLiteral("NomeConta"), QStringLiteral("Conta")}};
        // The grid over it shows every row, but it makes no cell editable, disables Novo and
        // refuses a paste.
        GradeEditavel grade(g, t.get());
        QCOMPARE(grade.Modelo()->rowCount(), t->Linhas());
        QVERIFY(!(grade.Modelo()->flags(grade.Modelo()->index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(!grade.BotaoNovo()->isEnabled());
        QVERIFY(!grade.ColarTexto(QStringLiteral("x\ty")));
    }
};

// Creates the application object that the widget tests need and runs each private slot in turn.
QTEST_MAIN(TstGrade)
#include "tst_grade.moc"
