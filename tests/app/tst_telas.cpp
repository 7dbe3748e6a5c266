// Every section of the index and every window they open, for the 2010 and
// 2022 samples, in a main window of 1024x768 (ZELPA_TELA for another size,
// ZELPA_CAPTURAS for pictures: tests/app/verificacao_tela.h): names for the screen reader,
// whole captions and items with nothing past the right edge, Tab in reading
// order (tests/app/verificacao_tela.h); dialogs fit the screen, Enter saves
// and Esc cancels.

#include "apoio/banco_teste.h"
#include "app/acessibilidade.h"
#include "admin/estados.h"
#include "admin/excel.h"
#include "admin/gerador_consultas.h"
#include "admin/grupos.h"
#include "app/carta_representacao.h"
#include "app/colar.h"
#include "app/entrega_ui.h"
#include "app/impressao_dados_ui.h"
#include "app/pendencias.h"
#include "app/sobre.h"
#include "app/tela_inicial.h"
#include "app/utilitarios_ui.h"
#include "ecd/escritor_ecd_teste.h"
#include "rais/importacao_rais.h"
#include "rais/operacoes_rais.h"
#include "sections/statements/importacao_ecd_ui.h"
#include "store/configuracao.h"
#include "store/prestacoes.h"
#include "app/apoio_secao.h"
#include "app/dialogos_prestacao.h"
#include "store/indice.h"
#include "app/observacoes.h"
#include "app/principal.h"
#include "app/procura.h"
#include "app/verificacao_tela.h"
#include "sections/statements/demonstrativos.h"
#include "sections/financial/secoes_financeiras.h"
#include "sections/rais/secoes_rais.h"
#include "sections/registration/gestao.h"
#include "sections/registration/secoes_cadastro.h"
#include "amostra/amostra.h"

#include <QComboBox>
#include <QDialog>
#include <QStandardItemModel>
#include <QFile>
#include <QTemporaryDir>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

using namespace Qt::StringLiterals;
using namespace verificacao_tela;

// Qt Test class that opens the sections, dialogs and modal steps on sample reports. Every screen
// goes through the shared checks from verificacao_tela: unnamed widgets, focus stops without
// captions, cut text and Tab order.
class TstTelas : public QObject
{
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;
    // A single main window serves all the tests, created in initTestCase. The open report and the
    // current index entry carry over from one test to the next.
    std::unique_ptr<TfMain> janela;
    // Filled by initTestCase with the report ids of the 2010 and 2022 samples.
    QHash<int, int> ids;     // base year -> sample report

    // Gathers the findings of the shared checks for a widget tree. Passing ordem as false leaves
    // out the Tab-order check.
    QStringList achados(QWidget *w, bool ordem = true)
    {
        QStringList r = SemNome(w);
        r += ParadasSemLegenda(w);
        r += Cortes(w);
        if (ordem)
            r += ForaDeOrdem(w);
        return r;
    }

    // Opens the year's report only if another one is open, then selects the index entry with the
    // given caption. It fails when the report does not open, the entry is missing or no section
    // results.
    bool abrirEntrada(int ano, const QString &titulo)
    {
        if (janela->PrestacaoAberta() != ids.value(ano) && !janela->AbrirPrestacao(ids.value(ano)))
            return false;
        QTreeWidgetItem *item = janela->ItemDoIndice(titulo);
        if (!item)
            return false;
        janela->tvIndice->setCurrentItem(item);
        // Events are processed twice, so that events posted while handling the first batch are
        // handled too before SecaoAtual is read.
        QApplication::processEvents();
        QApplication::processEvents();
        return SecaoAtual() != nullptr;
    }

    // A dialog as it opens: within the screen, its findings, and the button
    // Enter presses.
    QStringList verificarDialogo(QDialog *d, const QString &gravar)
    {
        // capturar records the dialog under its title. Pictures are produced only when captures
        // are asked for, as described in verificacao_tela.h.
        capturar(d, d->windowTitle());
        QStringList r;
        const QSize tela = TamanhoTela();
        // A dialog larger than the screen in either direction is a finding. So is a minimum height
        // that can never shrink to fit.
        if (d->height() > tela.height() || d->width() > tela.width())
            r << u"%1 x %2 não cabe em %3x%4"_s.arg(d->width()).arg(d->height()).arg(tela.width()).arg(tela.height());
        if (d->minimumHeight() > tela.height())
            r << u"altura mínima %1"_s.arg(d->minimumHeight());
        r += achados(d);
        // An empty `gravar`: a window whose Enter presses no button.
        QPushButton *padrao = nullptr;
        // If several buttons claim to be the default, the last one found is checked.
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->isDefault())
                padrao = b;
        // Mnemonic markers are removed before comparing, so "&Gravar" matches "Gravar".
        if (!gravar.isEmpty() && (!padrao || padrao->text().remove(u'&') != gravar))
            r << u"Enter não aciona \"%1\""_s.arg(gravar);
        else if (gravar.isEmpty() && padrao)
            r << u"Enter aciona \"%1\""_s.arg(padrao->text());
        return r;
    }

private Q_SLOTS:
    // The sections are registered first, as the program's entry does. Then the database is built
    // and the two sample reports are created before the main window.
    void initTestCase()
    {
        RegistrarSecoesCadastro();
        RegistrarSecoesGestao();
        RegistrarSecoesFinanceiras();
        RegistrarSecoesDemonstrativos();
        RegistrarSecoesRais();
        banco = std::make_unique<BancoTeste>(u"RJ"_s);
        VERIFICAR_BANCO(*banco);
        for (int ano : {2010, 2022}) {
            QString erro;
            const int id = CriarPrestacaoExemplo(banco->db(), ano, false, &erro);
            QVERIFY2(id > 0, qPrintable(erro));
            ids.insert(ano, id);
        }
        janela = std::make_unique<TfMain>();
        // The main window takes the size from TamanhoTela, which is 1024x768 unless ZELPA_TELA
        // says otherwise.
        janela->resize(TamanhoTela());
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    }

    // The window goes first and deferred deletions are flushed next, so every widget is destroyed
    // while the database still exists.
    void cleanupTestCase()
    {
        janela.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        banco.reset();
    }

    // Every page of the index opens a section the program registers (the
    // same registrations as the program's entry): an entry naming a class
    // nothing registers would show an empty page.
    void classesDoIndiceRegistradas()
    {
        // Only entries that name a class are checked. Each name must be registered once passed
        // through ClasseCriada.
        QStringList faltam;
        for (const ItemIndice &i : CatalogoIndice())
            if (i.classe && !SecaoRegistrada(ClasseCriada(i.Classe())))
                faltam << i.Classe();
        QVERIFY2(faltam.isEmpty(), qPrintable(faltam.join(u", ")));
    }

    // The checks themselves: each finds the fault it is for, and the
    // framework's helpers remove it.
    void verificacoes()
    {
        // A small window built with known faults: unnamed fields, a Tab order that differs from
        // the layout, and a label too narrow for its text.
        QWidget w;
        w.resize(400, 200);
        auto *v = new QVBoxLayout(&w);
        auto *rotulo = new QLabel(u"Nome do cartório"_s);
        // Made in the wrong order: the second field first.
        auto *segundo = new QLineEdit(&w);
        auto *primeiro = new QLineEdit(&w);
        auto *botao = new QPushButton(&w);
        botao->setToolTip(u"Escolher"_s);
        segundo->setObjectName(u"segundo"_s);
        primeiro->setObjectName(u"primeiro"_s);
        botao->setObjectName(u"botao"_s);
        auto *linha = new QHBoxLayout;
        // On screen, primeiro and botao share the first row and segundo sits below them. Because
        // segundo was created first, the default Tab order is out of reading order.
        linha->addWidget(primeiro);
        linha->addWidget(botao);
        v->addWidget(rotulo);
        v->addLayout(linha);
        v->addWidget(segundo);
        // Fixed at 40 pixels, this label cuts its text, and it is the only cut that Cortes should
        // find.
        auto *estreito = new QLabel(u"Um texto bem mais largo do que cabe"_s);
        estreito->setFixedWidth(40);
        v->addWidget(estreito);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Both fields and the button (an icon button with only a tooltip) have no accessible name.
        QVERIFY(SemNome(&w).size() >= 3);          // both fields and the icon button
        QVERIFY(!ForaDeOrdem(&w).isEmpty());
        QCOMPARE(Cortes(&w).size(), 1);
        // NomearEditor names primeiro after the label and makes it the label's buddy, as checked
        // below.
        NomearEditor(primeiro, rotulo, rotulo->text());
        segundo->setAccessibleName(u"Segundo"_s);
        NomearSemNome(&w);
        // OrdenarTabulacao rebuilds the chain in reading order: primeiro, botao, then segundo.
        OrdenarTabulacao(&w);
        QVERIFY2(SemNome(&w).isEmpty(), qPrintable(SemNome(&w).join(u'\n')));
        QCOMPARE(rotulo->buddy(), primeiro);
        QVERIFY2(ForaDeOrdem(&w).isEmpty(), qPrintable(ForaDeOrdem(&w).join(u'\n')));
        QCOMPARE(CadeiaTab(&w), (QList<QWidget *>{primeiro, botao, segundo}));
    }

    // A focus stop that speaks only its value is as mute as one with no
    // name: a drop-down read as its chosen item, a grid cell read as its
    // number, an area that takes the focus and says nothing.
    void paradasComValor()
    {
        // Three stops that each say something, but nothing useful: a combo named by its value, a
        // grid cell without its column title, and a silent area.
        QWidget w;
        w.resize(500, 300);
        auto *v = new QVBoxLayout(&w);
        auto *rotulo = new QLabel(u"Denominação do Órgão Deliberativo"_s);
        auto *combo = new QComboBox(&w);
        combo->setObjectName(u"combo"_s);
        combo->addItems({u"CONSELHO DELIBERATIVO"_s, u"ASSEMBLEIA GERAL"_s});
        // Named by what it shows (as Qt names a drop-down on this platform).
        combo->setAccessibleName(combo->currentText());
        auto *modelo = new QStandardItemModel(2, 2, &w);
        modelo->setHorizontalHeaderLabels({u"Conta"_s, u"Exercício"_s});
        modelo->setItem(0, 0, new QStandardItem(u"Caixa"_s));
        modelo->setItem(0, 1, new QStandardItem(u"0,00"_s));
        auto *tabela = new QTableView(&w);
        tabela->setObjectName(u"tabela"_s);
        tabela->setModel(modelo);
        tabela->setAccessibleName(u"Ativo"_s);
        // Making the number column's cell current gives the finding that the cell "0,00" lacks the
        // title "Exercício".
        tabela->setCurrentIndex(modelo->index(0, 1));
        auto *area = new QScrollArea(&w);
        area->setObjectName(u"area"_s);
        // StrongFocus turns the empty scroll area into a Tab stop, which then has nothing to say.
        area->setFocusPolicy(Qt::StrongFocus);
        v->addWidget(rotulo);
        v->addWidget(combo);
        v->addWidget(tabela);
        v->addWidget(area);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString achados = ParadasSemLegenda(&w).join(u'\n');
        QVERIFY2(achados.contains(u"combo: nomeada pelo valor \"CONSELHO DELIBERATIVO\""_s), qPrintable(achados));
        QVERIFY2(achados.contains(u"tabela: célula \"0,00\" sem o título da coluna \"Exercício\""_s), qPrintable(achados));
        QVERIFY2(achados.contains(u"area: parada sem nome"_s), qPrintable(achados));
        // Named as the program names them, nothing is left.
        combo->setAccessibleName(QString());
        NomearEditor(combo, rotulo, rotulo->text());
        // The cell's accessible text names both its row and its column, which clears the grid
        // finding.
        modelo->item(0, 1)->setData(u"Caixa, Exercício: 0,00"_s, Qt::AccessibleTextRole);
        area->setAccessibleName(u"Seção"_s);
        QVERIFY2(ParadasSemLegenda(&w).isEmpty(), qPrintable(ParadasSemLegenda(&w).join(u'\n')));
        // After NomearEditor, the screen reader reads the combo by the label's caption instead of
        // its current item.
        QCOMPARE(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Name), rotulo->text());
    }

    // The main window around a section: the toolbar, the index, the area of
    // the section and the section's own stops all speak their captions; the
    // index says an entry's counts.
    void janelaPrincipal_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::newRow("Identificação") << u"Identificação"_s;
        QTest::newRow("Ativo") << u"Ativo"_s;
        QTest::newRow("Convênios") << u"Convênios, Acordos ou Ajustes"_s;
    }
    void janelaPrincipal()
    {
        QFETCH(QString, titulo);
        RespostasModais modais;
        // Each row opens its index entry in the 2022 sample. The toolbar, the index and the
        // section are then checked together.
        QVERIFY(abrirEntrada(2022, titulo));
        QStringList r = ParadasSemLegenda(janela.get());
        r += SemNome(janela.get());
        QVERIFY2(r.isEmpty(), qPrintable(r.join(u'\n')));
    }

    // Builds one row per index entry of each sample. The samples are opened while the data is
    // built, so the main window's open report changes here.
    void secoes_data()
    {
        QTest::addColumn<int>("ano");
        QTest::addColumn<QString>("titulo");
        for (int ano : {2010, 2022}) {
            QVERIFY(janela->AbrirPrestacao(ids.value(ano)));
            for (const QString &t : janela->TextosIndice()) {
                EntradaIndice e;
                // Groups are skipped, and so are entries whose class is registered neither under
                // its own name nor through ClasseCriada.
                if (!ProcurarEntradaIndice(t.trimmed(), &e) || e.Grupo())
                    continue;
                if (!SecaoRegistrada(e.Classe) && !SecaoRegistrada(ClasseCriada(e.Classe)))
                    continue;
                QTest::addRow("%d %s", ano, qPrintable(t.trimmed())) << ano << t.trimmed();
            }
        }
    }
    void secoes()
    {
        QFETCH(int, ano);
        QFETCH(QString, titulo);
        RespostasModais modais;
        // Each test row has its own RespostasModais, so that messages raised while the section
        // opens do not block it.
        QVERIFY(abrirEntrada(ano, titulo));
        capturar(janela.get(), u"%1 %2"_s.arg(ano).arg(titulo));
        QStringList r = achados(SecaoAtual());
        // AtualForaDaVista adds a finding when the index's current entry is not in view.
        r += AtualForaDaVista(janela->tvIndice);
        // A list under fields shows at least its minimum height without
        // scrolling the section: the memos above it take what is left.
        auto *rolagem = SecaoAtual()->findChild<QScrollArea *>(u"rolagemCorpo"_s);
        // Every section is expected to have a scroll area named "rolagemCorpo".
        QVERIFY(rolagem);
        // FaixaVazia reports empty space left in the scroll area.
        r += FaixaVazia(rolagem);
        for (QTableView *g : SecaoAtual()->findChildren<QTableView *>(u"grade"_s)) {
            // Grids hidden in this section, or living in another top-level window, are ignored.
            if (!g->isVisibleTo(SecaoAtual()) || g->window() != janela.get())
                continue;
            // The grid's top is measured in viewport coordinates. For example, a top of 500 plus a
            // minimum height of 200 is more than a 650-pixel viewport, so that grid is a finding.
            const int topo = g->mapTo(rolagem->viewport(), QPoint(0, 0)).y();
            if (topo + g->minimumHeight() > rolagem->viewport()->height())
                r << u"lista abaixo da área visível (%1 + %2 > %3)"_s.arg(topo).arg(g->minimumHeight()).arg(
                         rolagem->viewport()->height());
        }
        QVERIFY2(r.isEmpty(), qPrintable(r.join(u'\n')));
    }

    // The index shows its entries whole, with no sideways scrolling.
    void indice()
    {
        for (int ano : {2010, 2022}) {
            QVERIFY(janela->AbrirPrestacao(ids.value(ano)));
            QApplication::processEvents();
            QTreeWidget *t = janela->tvIndice;
            // The index must never need a horizontal scroll bar, for either sample.
            QVERIFY2(!t->horizontalScrollBar()->isVisible(), "o índice rola para o lado");
            // An entry longer than the panel is wide takes more than one line.
            t->expandAll();
            QApplication::processEvents();
            // The 20 pixels are a margin around the text. If the text is wider than the item
            // rectangle minus that margin, for example 190 pixels of text in a 200-pixel
            // rectangle, the item must be at least two lines tall.
            const int linha = t->fontMetrics().height();
            for (QTreeWidgetItemIterator it(t); *it; ++it) {
                const QRect r = t->visualItemRect(*it);
                const int texto = t->fontMetrics().horizontalAdvance((*it)->text(0));
                if (texto > r.width() - 20)
                    QVERIFY2(r.height() >= 2 * linha, qPrintable((*it)->text(0)));
            }
        }
    }

    // The member windows: the sample's bodies exist, so both open.
    void membros_data()
    {
        QTest::addColumn<bool>("estrangeiro");
        QTest::newRow("brasileiro") << false;
        QTest::newRow("estrangeiro") << true;
    }
    void membros()
    {
        QFETCH(bool, estrangeiro);
        RespostasModais modais;
        QVERIFY(janela->AbrirPrestacao(ids.value(2022)));
        // The member dialog is built on the 2022 sample, and Preparado must report that it is
        // ready before it is shown.
        TdlgEdicaoMembro d(ids.value(2022), -1, estrangeiro, janela.get());
        QVERIFY(d.Preparado());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QStringList r = verificarDialogo(&d, u"Gravar"_s);
        // Sized to its fields: no empty band, nothing cut at the bottom.
        const int precisa = d.layout()->totalHeightForWidth(d.width());
        QVERIFY2(d.height() >= precisa && d.height() <= precisa + 40,
                 qPrintable(u"%1 x %2, precisa de %3 (tela %4)"_s.arg(d.width()).arg(d.height()).arg(precisa).arg(
                     d.screen()->availableGeometry().height())));
        QVERIFY2(r.isEmpty(), qPrintable(r.join(u'\n')));
        // Esc must hide the dialog with the Rejected result.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // The CNAE chooser of Identificação.
    void escolhaCnae()
    {
        RespostasModais modais;
        QVERIFY(abrirEntrada(2022, u"Identificação"_s));
        auto *s = qobject_cast<TscfIdentificacao *>(SecaoAtual());
        QVERIFY(s);
        // The dialog comes from the section through Escolha. It is only hidden afterwards, because
        // the test does not own it.
        TFEscolheCNAE *d = s->Escolha();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        const QStringList r = verificarDialogo(d, u"escolher"_s);
        d->hide();
        QVERIFY2(r.isEmpty(), qPrintable(r.join(u'\n')));
    }

    // The program's own windows: the report dialogs of the toolbar, the
    // search in a grid and the notes window.
    void dialogos_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("gravar");
        QTest::newRow("nova prestação") << u"nova"_s << u"OK"_s;
        QTest::newRow("abrir prestação") << u"abrir"_s << u"OK"_s;
        QTest::newRow("procura") << u"procura"_s << u"Próximo"_s;
        QTest::newRow("observações") << u"observacoes"_s << u"Ok"_s;
    }
    void dialogos()
    {
        QFETCH(QString, janela);
        QFETCH(QString, gravar);
        // grade is an empty table for the search dialog to work on. It is declared before d, so it
        // is destroyed after d.
        QTableView grade;
        std::unique_ptr<QDialog> d;
        // The local janela holds the row's key and hides the member of the same name, so the main
        // window is reached through this->janela.
        if (janela == u"nova")
            d = std::make_unique<TdlgNovaPC>(this->janela.get());
        else if (janela == u"abrir") {
            // Created as its concrete type so that Carregar can fill the list of reports before
            // the dialog is shown.
            auto *a = new TdlgSelecionarPC(u"Abrir"_s, this->janela.get());
            d.reset(a);
            QVERIFY(a->Carregar());
        } else if (janela == u"procura")
            d = std::make_unique<TfProcura>(&grade, this->janela.get());
        else
            d = std::make_unique<TfObsZelpa>(this->janela.get());
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        const QStringList r = verificarDialogo(d.get(), gravar);
        QVERIFY2(r.isEmpty(), qPrintable(r.join(u'\n')));
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
    }

    // Every other window of the program, opened on the samples: names, fit,
    // Tab order and Enter as verificarDialogo checks them, then Esc.
    void janelas_data()
    {
        QTest::addColumn<QString>("janela");
        // The existing column comments are complete.
        QTest::addColumn<QString>("gravar");     // empty: Enter presses no button
        QTest::addColumn<bool>("escFecha");      // false: a window that cannot be dismissed
        QTest::addColumn<int>("ano");            // the sample open
        QTest::newRow("colar") << u"colar"_s << u"Colar todos"_s << true << 2022;
        QTest::newRow("colar, células recusadas") << u"colar recusadas"_s << u"Colar todos"_s << true << 2022;
        QTest::newRow("colunas para colar") << u"campos"_s << u"Ok"_s << true << 2022;
        QTest::newRow("impressão de dados") << u"dados"_s << u"Imprimir"_s << true << 2022;
        QTest::newRow("impressão de dados, 2010") << u"dados"_s << u"Imprimir"_s << true << 2010;
        QTest::newRow("sobre") << u"sobre"_s << u"Ok"_s << true << 2022;
        QTest::newRow("tela inicial") << u"inicial"_s << u"Ok"_s << false << 2022;
        QTest::newRow("tela inicial, estado escolhido") << u"inicial consulta"_s << u"Ok"_s << true << 2022;
        QTest::newRow("carta de representação") << u"carta"_s << u"OK"_s << true << 2022;
        QTest::newRow("carta de representação, 2010") << u"carta"_s << u"OK"_s << true << 2010;
        QTest::newRow("aguarde") << u"aguarde"_s << QString() << false << 2022;
        QTest::newRow("importação da ECD") << u"ecd"_s << u"Importar"_s << true << 2022;
        QTest::newRow("abrir prestação, administrador") << u"abrir administrador"_s << u"OK"_s << true << 2022;
        QTest::newRow("perfis de instituições") << u"grupos"_s << u"Gravar perfil"_s << true << 2022;
        QTest::newRow("gerador de consultas") << u"gerador"_s << u"Gravar"_s << true << 2022;
        QTest::newRow("exportação para planilha") << u"excel"_s << u"Exportar"_s << true << 2022;
        QTest::newRow("textos dos estados") << u"estados"_s << u"Gravar"_s << true << 2022;
    }
    void janelas()
    {
        QFETCH(QString, janela);
        QFETCH(QString, gravar);
        QFETCH(bool, escFecha);
        QFETCH(int, ano);
        RespostasModais modais;
        QVERIFY(this->janela->AbrirPrestacao(ids.value(ano)));
        // Three pasted columns (text limited to 60, a date and a real number), used by both the
        // paste and the column-choice windows.
        const QList<ColunaColar> colunas{{u"Nome"_s, u"Nome do Financiador"_s, TipoColado::Texto, 60, {}},
                                         {u"Data"_s, u"Data da Assinatura"_s, TipoColado::Data, 0, {}},
                                         {u"Valor"_s, u"Valor do Exercício"_s, TipoColado::Real, 0, {}}};
        // pasta holds the generated ECD file and removes it when the test returns.
        QTemporaryDir pasta;
        // ecd is declared before dono, so the import dialog built from *ecd is destroyed first.
        std::unique_ptr<PreparacaoEcd> ecd;
        // d points at the window under test. The wait window is not owned here, while every other
        // window is owned by dono.
        QDialog *d = nullptr;
        std::unique_ptr<QDialog> dono;
        if (janela.startsWith(u"colar")) {
            auto *c = new TfColar(colunas, this->janela.get());
            dono.reset(c);
            // The second text carries a two-digit year, a point as decimal mark and "1.500", which
            // is the input for the "colar recusadas" row.
            c->Ler(janela == u"colar" ? u"Prefeitura\t31/01/2022\t1.234,56\nEstado\t28/02/2022\t10,00\n"_s
                                      : u"Prefeitura\t31/01/22\t1.5\nEstado\t28/02/2022\t1.500\n"_s);
        } else if (janela == u"campos") {
            dono = std::make_unique<TfCampos>(colunas, QList<int>{0, 2}, this->janela.get());
        } else if (janela == u"dados") {
            dono = std::make_unique<TrDados>(this->janela.get());
        } else if (janela == u"sobre") {
            dono = std::make_unique<TfSobre>(this->janela.get());
        } else if (janela.startsWith(u"inicial")) {
            // The second argument is true for every start-screen row except plain "inicial", which
            // is the one that Esc cannot close.
            dono = std::make_unique<TfTelaInicial>(u"RJ"_s, janela != u"inicial", this->janela.get());
        } else if (janela == u"carta") {
            auto *c = new TfCartaRepresentacao(this->janela.get());
            dono.reset(c);
            QString erro;
            QVERIFY2(c->Preparar(ids.value(ano), u"123456"_s, &erro), qPrintable(erro));
        } else if (janela == u"aguarde") {
            // The wait window gets a text and a detail and is reached through JanelaAguarde. It
            // stays open after Esc, so FecharAguarde closes it afterwards.
            MostrarAguardeTexto(u"Lendo o arquivo da RAIS"_s);
            AguardeDetalhe(u"Estabelecimento 12.345.678/0001-95"_s);
            d = qobject_cast<QDialog *>(JanelaAguarde());
        } else if (janela == u"ecd") {
            QString erro;
            // A separate 2023 report with a CNPJ stored in it is used for the import.
            const int id = CriarPrestacao(banco->db(), 2023, &erro);
            QVERIFY2(id >= 0, qPrintable(erro));
            QVERIFY(banco->exec(u"UPDATE DadosCadastrais SET CNPJ = '12.345.678/0001-95' WHERE IdPrestacao = %1"_s.arg(id)));
            const QString arquivo = pasta.filePath(u"ecd.txt"_s);
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(AnoEquilibradoEcd(9, true).Gerar());
            f.close();
            // PrepararImportacaoEcd must succeed, and its message is shown if it does not.
            ecd = std::make_unique<PreparacaoEcd>(PrepararImportacaoEcd(banco->db(), id, arquivo));
            QVERIFY2(ecd->ok(), qPrintable(ecd->mensagem));
            dono = std::make_unique<TdlgImportacaoEcd>(*ecd, arquivo, this->janela.get());
        } else if (janela == u"abrir administrador") {
            // With the grid's own "Gravar" and "Cancelar" for editing the list.
            Programa().ModoAdministrador = u"1"_s;
            auto *a = new TdlgSelecionarPC(u"Abrir"_s, this->janela.get());
            Programa().ModoAdministrador.clear();
            dono.reset(a);
            QVERIFY(a->Carregar());
        } else if (janela == u"grupos") {
            dono = std::make_unique<TfGrupos>(this->janela.get());
        } else if (janela == u"gerador") {
            dono = std::make_unique<TfGeradorConsultas>(this->janela.get());
        } else if (janela == u"excel") {
            dono = std::make_unique<TfExcel>(u"Consulta"_s, this->janela.get());
        } else if (janela == u"estados") {
            dono = std::make_unique<TfEstados>(this->janela.get());
        }
        // For the windows that dono owns, d is pointed at them.
        if (dono)
            d = dono.get();
        QVERIFY(d);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        const QStringList r = verificarDialogo(d, gravar);
        QTest::keyClick(d, Qt::Key_Escape);
        // Visibility is read before FecharAguarde, so the wait window's answer reflects Esc alone.
        const bool fechou = !d->isVisible();
        if (janela == u"aguarde")
            FecharAguarde();
        QVERIFY2(r.isEmpty(), qPrintable(r.join(u'\n')));
        // Esc must close the window exactly when escFecha says it should.
        QCOMPARE(fechou, escFecha);
    }

    // Windows a step opens and waits on: checked as they open, closed with
    // Esc, and the step goes on as cancelled.
    void modais_data()
    {
        // Each row runs a step that opens a modal window. The expected default button comes from
        // gravar, and "Não" is the default for the destructive questions.
        QTest::addColumn<QString>("passo");
        QTest::addColumn<QString>("gravar");
        QTest::newRow("natureza jurídica") << u"natureza"_s << u"escolher"_s;
        QTest::newRow("calculadora") << u"calculadora"_s << u"OK"_s;
        QTest::newRow("confirmação") << u"confirmar"_s << u"Não"_s;
        QTest::newRow("RAIS: substituir") << QString::fromUtf8(kPerguntaSubstituirRais) << u"Não"_s;
        QTest::newRow("RAIS: negativa") << QString::fromUtf8(kPerguntaRaisNegativa) << u"Não"_s;
        QTest::newRow("RAIS: excluir") << QString::fromUtf8(kPerguntaExcluirRais) << u"Não"_s;
        QTest::newRow("reimpressão da carta") << u"entregas"_s << u"OK"_s;
        // A question that destroys nothing: Enter goes on.
        QTest::newRow("antes das cartas") << u"cartas"_s << u"Sim"_s;
        // A first start welcomes: Enter closes it.
        QTest::newRow("boas-vindas") << u"boasvindas"_s << u"OK"_s;
    }
    void modais()
    {
        QFETCH(QString, passo);
        QFETCH(QString, gravar);
        QStringList r;
        bool aberta = false;
        // The window the step opens, taken as it shows.
        QTimer vigia;
        vigia.setInterval(5);
        connect(&vigia, &QTimer::timeout, this, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            // The timer stops on the first visible modal window, so a window is checked only once.
            vigia.stop();
            aberta = true;
            auto *d = qobject_cast<QDialog *>(w);
            // A modal window that is not a QDialog is reported and closed, so the step can return.
            if (!d) {
                r << u"%1 não é um diálogo"_s.arg(nomeDe(w));
                w->close();
                return;
            }
            r += verificarDialogo(d, gravar);
            QTest::keyClick(d, Qt::Key_Escape);
            // If Esc leaves the dialog open, reject() ends it so the step does not hang.
            if (d->isVisible()) {
                r << u"Esc não fecha"_s;
                d->reject();
            }
        });
        vigia.start();
        if (passo == u"natureza") {
            QVERIFY(abrirEntrada(2022, u"Identificação"_s));
            SecaoAtual()->findChild<QWidget *>(u"edCodigoNaturezaJuridica"_s)
                ->findChild<QAbstractButton *>(u"btEscolher"_s)->click();
        } else if (passo == u"calculadora") {
            QVERIFY(abrirEntrada(2022, u"Ativo"_s));
            auto *s = qobject_cast<TCustomDemonstrativos *>(SecaoAtual());
            QVERIFY(s);
            // The current cell is set to row 3 of the value column before the calculator opens.
            s->Grade()->setCurrentIndex(s->Grade()->model()->index(3, ModeloDemonstrativo::Valor));
            s->Calculadora();
        } else if (passo == u"entregas") {
            EscolhasEntregaPadrao(janela.get()).escolherEntrega(
                {u"pc12345678000195-2022-123456.dpc, gravado em 10/03/2023 14:02 (retificadora)"_s,
                 u"pc12345678000195-2022-654321.dpc, gravado em 11/03/2023 09:15"_s});
        } else if (passo == u"cartas") {
            Confirmar(u"Agora o ZELPA vai emitir a Carta de Representação da Instituição e o Protocolo de entrega de "
                      u"Prestação de contas. Utilize papel tamanho A4. Deseja continuar?"_s,
                      true);
        } else if (passo == u"boasvindas") {
            BoasVindas(u"/home/maria/Zelpa"_s, janela.get());
        } else {
            Confirmar(passo == u"confirmar" ? u"Esta operação irá EXCLUIR TODAS as contas dos demonstrativos "
                                              u"financeiros e recriá-las, deseja continuar?"_s
                                            : passo);
        }
        // If aberta is still false, the timer never saw a modal window while the step ran.
        QVERIFY2(aberta, "a janela não abriu");
        QVERIFY2(r.isEmpty(), qPrintable(r.join(u'\n')));
    }

    // A first start is no error: the program's title, an information icon,
    // the folder prepared named.
    void boasVindas()
    {
        QMessageBox *caixa = nullptr;
        QString titulo, texto;
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        // After 50 ms, the modal box that BoasVindas is showing is read and accepted, which lets
        // BoasVindas return.
        QTimer::singleShot(50, this, [&] {
            caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // If no message box is modal, caixa stays null and the QVERIFY below fails.
            if (!caixa)
                return;
            titulo = caixa->windowTitle();
            texto = caixa->text();
            icone = caixa->icon();
            caixa->accept();
        });
        BoasVindas(u"/home/maria/Zelpa"_s, janela.get());
        QVERIFY(caixa);
        QCOMPARE(titulo, QString::fromUtf8(kTituloAplicacao));
        QCOMPARE(icone, QMessageBox::Information);
        // The text must match MensagemPrimeiroInicio for the same folder and also name that
        // folder.
        QCOMPARE(texto, MensagemPrimeiroInicio(u"/home/maria/Zelpa"_s));
        QVERIFY(texto.contains(u"nova pasta de dados foi preparada"_s) && texto.contains(u"/home/maria/Zelpa"_s));
        QVERIFY(texto.contains(u"escolha o estado"_s));
    }

    // The pendencies window, which is no dialog: after a verification of
    // the 2010 sample.
    void pendencias()
    {
        RespostasModais modais;
        QVERIFY(janela->AbrirPrestacao(ids.value(2010)));
        // The pendencies window is filled by a check of the 2010 sample before it is shown.
        TfPendencias *p = JanelaPendencias();
        QString erro;
        p->Verificar(ids.value(2010), &erro);
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p));
        // Events are processed again, so the window's size reflects the counts it shows.
        QApplication::processEvents();   // laid out again for the counts shown
        QStringList r = achados(p);
        // This check is against a fixed 1024x768 and not against TamanhoTela.
        if (p->height() > 768 || p->width() > 1024)
            r << u"%1 x %2 não cabe em 1024x768"_s.arg(p->width()).arg(p->height());
        QVERIFY2(r.isEmpty(), qPrintable(r.join(u'\n')));
        // The pendencies window is closed at the end of the test.
        p->close();
    }
};

// QTEST_MAIN runs every private slot of TstTelas, starting with initTestCase and ending with
// cleanupTestCase.
QTEST_MAIN(TstTelas)
#include "tst_telas.moc"
