// Every section of the index and every window they open, for the 2010 and
// 2022 samples, in a main window of 1024x768 (ZELPA_TELA for another size,
// ZELPA_CAPTURAS for pictures: tests/app/verificacao_tela.h): names for the screen reader,
// whole captions and items with nothing past the right edge, Tab in reading
// order (tests/app/verificacao_tela.h); dialogs fit the screen, Enter saves
// and Esc cancels.

#include "apoio/banco_teste.h"
#include "app/acessibilidade.h"
#include "app/apoio_secao.h"
#include "app/dialogos_prestacao.h"
#include "app/indice.h"
#include "app/observacoes.h"
#include "app/principal.h"
#include "app/procura.h"
#include "app/verificacao_tela.h"
#include "sections/statements/demonstrativos.h"
#include "sections/financial/secoes_financeiras.h"
#include "sections/rais/secoes_rais.h"
#include "sections/registration/gestao.h"
#include "sections/registration/secoes_cadastro.h"
#include "store/amostra.h"

#include <QDialog>
#include <QHBoxLayout>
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

class TstTelas : public QObject
{
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<TfMain> janela;
    QHash<int, int> ids;     // base year -> sample report

    QStringList achados(QWidget *w, bool ordem = true)
    {
        QStringList r = SemNome(w);
        r += Cortes(w);
        if (ordem)
            r += ForaDeOrdem(w);
        return r;
    }

    bool abrirEntrada(int ano, const QString &titulo)
    {
        if (janela->PrestacaoAberta() != ids.value(ano) && !janela->AbrirPrestacao(ids.value(ano)))
            return false;
        QTreeWidgetItem *item = janela->ItemDoIndice(titulo);
        if (!item)
            return false;
        janela->tvIndice->setCurrentItem(item);
        QApplication::processEvents();
        QApplication::processEvents();
        return SecaoAtual() != nullptr;
    }

    // A dialog as it opens: within the screen, its findings, and the button
    // Enter presses.
    QStringList verificarDialogo(QDialog *d, const QString &gravar)
    {
        capturar(d, d->windowTitle());
        QStringList r;
        const QSize tela = TamanhoTela();
        if (d->height() > tela.height() || d->width() > tela.width())
            r << u"%1 x %2 não cabe em %3x%4"_s.arg(d->width()).arg(d->height()).arg(tela.width()).arg(tela.height());
        if (d->minimumHeight() > tela.height())
            r << u"altura mínima %1"_s.arg(d->minimumHeight());
        r += achados(d);
        if (!gravar.isEmpty()) {
            QPushButton *padrao = nullptr;
            for (QPushButton *b : d->findChildren<QPushButton *>())
                if (b->isDefault())
                    padrao = b;
            if (!padrao || padrao->text().remove(u'&') != gravar)
                r << u"Enter não aciona \"%1\""_s.arg(gravar);
        }
        return r;
    }

private Q_SLOTS:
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
        janela->resize(TamanhoTela());
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    }

    void cleanupTestCase()
    {
        janela.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        banco.reset();
    }

    // The checks themselves: each finds the fault it is for, and the
    // framework's helpers remove it.
    void verificacoes()
    {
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
        linha->addWidget(primeiro);
        linha->addWidget(botao);
        v->addWidget(rotulo);
        v->addLayout(linha);
        v->addWidget(segundo);
        auto *estreito = new QLabel(u"Um texto bem mais largo do que cabe"_s);
        estreito->setFixedWidth(40);
        v->addWidget(estreito);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(SemNome(&w).size() >= 3);          // both fields and the icon button
        QVERIFY(!ForaDeOrdem(&w).isEmpty());
        QCOMPARE(Cortes(&w).size(), 1);
        NomearEditor(primeiro, rotulo, rotulo->text());
        segundo->setAccessibleName(u"Segundo"_s);
        NomearSemNome(&w);
        OrdenarTabulacao(&w);
        QVERIFY2(SemNome(&w).isEmpty(), qPrintable(SemNome(&w).join(u'\n')));
        QCOMPARE(rotulo->buddy(), primeiro);
        QVERIFY2(ForaDeOrdem(&w).isEmpty(), qPrintable(ForaDeOrdem(&w).join(u'\n')));
        QCOMPARE(CadeiaTab(&w), (QList<QWidget *>{primeiro, botao, segundo}));
    }

    void secoes_data()
    {
        QTest::addColumn<int>("ano");
        QTest::addColumn<QString>("titulo");
        for (int ano : {2010, 2022}) {
            QVERIFY(janela->AbrirPrestacao(ids.value(ano)));
            for (const QString &t : janela->TextosIndice()) {
                EntradaIndice e;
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
        QVERIFY(abrirEntrada(ano, titulo));
        capturar(janela.get(), u"%1 %2"_s.arg(ano).arg(titulo));
        QStringList r = achados(SecaoAtual());
        r += AtualForaDaVista(janela->tvIndice);
        // A list under fields shows at least its minimum height without
        // scrolling the section: the memos above it take what is left.
        auto *rolagem = SecaoAtual()->findChild<QScrollArea *>(u"rolagemCorpo"_s);
        QVERIFY(rolagem);
        r += FaixaVazia(rolagem);
        for (QTableView *g : SecaoAtual()->findChildren<QTableView *>(u"grade"_s)) {
            if (!g->isVisibleTo(SecaoAtual()) || g->window() != janela.get())
                continue;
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
            QVERIFY2(!t->horizontalScrollBar()->isVisible(), "o índice rola para o lado");
            // An entry longer than the panel is wide takes more than one line.
            t->expandAll();
            QApplication::processEvents();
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
        QTableView grade;
        std::unique_ptr<QDialog> d;
        if (janela == u"nova")
            d = std::make_unique<TdlgNovaPC>(this->janela.get());
        else if (janela == u"abrir") {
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
};

QTEST_MAIN(TstTelas)
#include "tst_telas.moc"
