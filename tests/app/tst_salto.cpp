// From a pendency to its field: every rule of the catalogue names a field of
// an existing index entry; from every pendency of the 2010 and 2022 samples
// with their fields emptied, the jump focuses that field (typing there and
// Ctrl+Q stores it); the index counts follow the list; the pendencies window
// stays with the main window.

// The rules first: the section test helpers name a function Linha, which
// would hide the verification's row class.
#include "verify/locais.h"
#include "verify/regras.h"
#include "verify/verificacao.h"

#include "apoio/banco_teste.h"
#include "app/apoio_secao.h"
#include "app/carta_representacao.h"
#include "app/entrega_ui.h"
#include "app/grade.h"
#include "store/indice.h"
#include "app/indice_pendencias.h"
#include "app/pendencias.h"
#include "app/principal.h"
#include "app/salto.h"
#include "app/utilitarios_ui.h"
#include "sections/statements/demonstrativos.h"
#include "sections/financial/secoes_financeiras.h"
#include "sections/rais/secoes_rais.h"
#include "sections/registration/gestao.h"
#include "sections/registration/secoes_cadastro.h"
#include "amostra/amostra.h"
#include "store/configuracao.h"
#include "store/schema.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QDir>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

namespace {

// Single-row and list tables whose fields the samples lose; the answers
// that open the lists (Tem...), the classification and the seat and member
// states stay, so the rules over the lists' rows still run.
const char *const kTabelasEsvaziadas[] = {
    "DadosCadastrais", "DadosOutros", "DadosOutros2", "DadosBalanco", "DadosOrgaosGestao", "DadosMembros",
    "OutrosEnderecos", "FinanciamentoAuxilios", "FinanciamentoConvenio", "OutrasAcoesJudiciais",
    "OutrasAcoesJudiciais2", "OutrosImoveis",
};

bool mantida(const Tabela &t, const Coluna &c)
{
    const QString n = c.nome;
    return n.compare(t.chave, Qt::CaseInsensitive) == 0 || n.compare(QLatin1String("IdPrestacao"), Qt::CaseInsensitive) == 0
           || n.startsWith(QLatin1String("Tem"), Qt::CaseInsensitive)
           || n.compare(QLatin1String("ClassificacaoSociedade"), Qt::CaseInsensitive) == 0
           || n.compare(QLatin1String("SedeUF"), Qt::CaseInsensitive) == 0
           || n.compare(QLatin1String("Estado"), Qt::CaseInsensitive) == 0;
}

bool esvaziar(BancoTeste &b, int id)
{
    for (const char *nome : kTabelasEsvaziadas) {
        const Tabela &t = Esquema::Obter(QString::fromLatin1(nome));
        QStringList sets;
        for (const Coluna &c : t.colunas)
            if (!mantida(t, c))
                sets << c.nome + QStringLiteral(" = NULL");
        if (!b.exec(QStringLiteral("UPDATE %1 SET %2 WHERE IdPrestacao = %3").arg(t.nome, sets.join(u','), QString::number(id))))
            return false;
    }
    return b.exec(QStringLiteral("UPDATE ContasDemonstrativos SET VALOR = NULL WHERE IdPrestacao = %1").arg(id));
}

// What the focused widget edits: the column of its field editor, of the
// grid cell (and its row), the account of a statement row, or the list's
// first action.
struct Focado {
    QString campo;
    int linha = -1;
};

Focado focado(TCustomZelpaChildForm *s, QWidget *foco)
{
    if (!s || !foco)
        return {};
    for (EditorCampo *e : s->findChildren<EditorCampo *>())
        if (e->Widget() == foco || e->Widget()->isAncestorOf(foco))
            return {e->Def().coluna};
    for (GradeEditavel *g : s->findChildren<GradeEditavel *>()) {
        if (foco == g->BotaoNovo())
            return {kCampoLista};
        if (foco == g->Grade()) {
            const QModelIndex i = g->Grade()->currentIndex();
            return {g->Modelo()->Coluna(i.column()).coluna, g->LinhaDaVista(i.row())};
        }
    }
    if (auto *d = dynamic_cast<TCustomDemonstrativos *>(s); d && foco == d->Grade()) {
        const int linha = d->Grade()->currentIndex().row();
        return {kCampoConta + d->Contas()[linha].IdConta, linha};
    }
    return {foco->objectName()};
}

// The texts of a rule's pendency, as far as they are fixed.
Pendencia pendenciaDaRegra(const Regra &r)
{
    Pendencia p;
    p.Tipo = (r.tipo.Fixo() ? r.tipo.TextoFixo() : QStringLiteral("MARIA DA SILVA")).left(kLarguraTipo);
    p.Campo = (r.campo.Fixo() ? r.campo.TextoFixo() : QStringLiteral("ATIVO")).left(kLarguraCampo);
    p.Problema = r.problema;
    p.IdRegra = r.id;
    p.LinhaLista = r.cadaLinha ? 0 : -1;
    return p;
}

QStringList legendas(const QStringList &linhas)
{
    QStringList l;
    for (const EntradaIndice &e : LerEntradasIndice(linhas))
        l << e.Texto();
    return l;
}

} // namespace

class TstSalto : public QObject
{
    Q_OBJECT
    BancoTeste *banco = nullptr;
    TfMain *janela = nullptr;
    int exemplo2010 = -1, exemplo2022 = -1, semErros = -1;

    void abrirJanela()
    {
        delete janela;
        janela = new TfMain;   // its actions' effects registered by itself
        janela->resize(1024, 740);
        janela->show();
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela));
    }

private Q_SLOTS:
    void initTestCase()
    {
        RegistrarSecoesCadastro();
        RegistrarSecoesRais();
        RegistrarSecoesFinanceiras();
        RegistrarSecoesDemonstrativos();
        RegistrarSecoesGestao();
        banco = new BancoTeste(QStringLiteral("SP"));
        VERIFICAR_BANCO(*banco);
        QString erro;
        exemplo2010 = CriarPrestacaoExemplo(banco->db(), 2010, false, &erro);
        exemplo2022 = CriarPrestacaoExemplo(banco->db(), 2022, false, &erro);
        QVERIFY2(exemplo2010 > 0 && exemplo2022 > 0, qPrintable(erro));
        // The seat in another state, so the main address in this one is asked.
        QVERIFY(banco->exec(QStringLiteral("UPDATE DadosCadastrais SET SedeUF = '33'")));
        QVERIFY(esvaziar(*banco, exemplo2010));
        QVERIFY(esvaziar(*banco, exemplo2022));
        semErros = CriarPrestacaoExemplo(banco->db(), 2022, false, &erro);
        QVERIFY2(semErros > 0, qPrintable(erro));
        abrirJanela();
    }
    void cleanupTestCase()
    {
        delete janela;
        delete banco;
    }

    void todaRegraTemCampo();
    void saltoFocaOCampo_data();
    void saltoFocaOCampo();
    void contagensNoIndice();
    void contagensSemSairDaSecao();
    void campoForaDaJanela_data();
    void campoForaDaJanela();
    void janelaFicaComOUsuario();
    void entregaRecusadaDizPorque();
    void pendenciaPeloTexto();
    void capturas();
    void somenteTeclado();
    void digitarECtrlQGrava();
};

// Every rule of the catalogue: its field is known, its entry is a section of
// the index, and that section, opened on a sample, has a focusable editor
// for the field.
void TstSalto::todaRegraTemCampo()
{
    const QStringList indice2010 = legendas(GerarLinhasIndice({2010, QStringLiteral("33"), QStringLiteral("35"), 2, 1, 1}));
    const QStringList indice2022 = legendas(GerarLinhasIndice({2022, QStringLiteral("33"), QStringLiteral("35"), 2, 1, 1}));
    QStringList falhas;
    QWidget host;
    host.resize(900, 700);
    for (const Regra &r : Catalogo()) {
        const Pendencia p = pendenciaDaRegra(r);
        const LocalPendencia local = LocalDaPendencia(p);
        if (r.alvo.isEmpty()) {
            falhas << r.id + QStringLiteral(": sem campo");
            continue;
        }
        EntradaIndice entrada;
        if (!ProcurarEntradaIndice(local.entrada, &entrada) || entrada.Grupo()) {
            falhas << r.id + QStringLiteral(": entrada ") + local.entrada;
            continue;
        }
        const int id = indice2022.contains(local.entrada) ? exemplo2022 : exemplo2010;
        if (!indice2010.contains(local.entrada) && !indice2022.contains(local.entrada)) {
            falhas << r.id + QStringLiteral(": fora do índice ") + local.entrada;
            continue;
        }
        Prestacao().PrestacaoAtual = id;
        Prestacao().AnoPrestacao = id == exemplo2022 ? 2022 : 2010;
        TCustomZelpaChildForm *s = CriarSecao(entrada.Classe, &host);
        if (!s)
            s = CriarSecao(ClasseCriada(entrada.Classe), &host);
        if (!s) {
            falhas << r.id + QStringLiteral(": classe ") + entrada.Classe;
            continue;
        }
        s->AbrirDados(id);
        // The field's own editor (whether or not shown with these data), and
        // a place for the focus.
        if (!local.campo.isEmpty() && !s->CampoDaPendencia(local))
            falhas << QStringLiteral("%1: %2 sem editor em %3").arg(r.id, local.campo, local.entrada);
        else if (!AlvoDoSalto(s, local))
            falhas << QStringLiteral("%1: nada a focar em %2").arg(r.id, local.entrada);
        s->CancelarDados();
        delete s;
    }
    for (const QString &f : std::as_const(falhas))
        qWarning("%s", qPrintable(f));
    QVERIFY2(falhas.isEmpty(), qPrintable(QString::number(falhas.size()) + QStringLiteral(" falhas")));
}

void TstSalto::saltoFocaOCampo_data()
{
    QTest::addColumn<int>("ano");
    QTest::newRow("2010") << 2010;
    QTest::newRow("2022") << 2022;
}

// Every pendency of a sample with its fields emptied: the double-click opens
// its entry and puts the focus in the field the pendency names (for a list
// row: that row).
void TstSalto::saltoFocaOCampo()
{
    QFETCH(int, ano);
    const int id = ano == 2010 ? exemplo2010 : exemplo2022;
    RespostasModais modais;
    QVERIFY(janela->AbrirPrestacao(id));
    TfPendencias *p = JanelaPendencias();
    QString erro;
    QVERIFY(p->Verificar(id, &erro) == ResultadoVerificacao::ComErros);
    QVERIFY(p->Itens().size() > 40);
    QStringList falhas;
    int fechados = 0;
    for (int i = 0; i < p->grade->model()->rowCount(); ++i) {
        const Pendencia pend = p->Itens().at(i);
        const LocalPendencia local = LocalDaPendencia(pend);
        p->AbrirLocal(p->grade->model()->index(i, 0));
        const QString linha = QStringLiteral("%1|%2|%3 (%4)").arg(pend.Tipo, pend.Campo, pend.Mensagem, pend.IdRegra);
        if (!janela->tvIndice->currentItem() || janela->tvIndice->currentItem()->text(0) != local.entrada) {
            falhas << linha + QStringLiteral(": entrada");
            continue;
        }
        QWidget *foco = janela->focusWidget();
        if (!foco || !SecaoAtual() || !SecaoAtual()->isAncestorOf(foco)) {
            falhas << linha + QStringLiteral(": foco fora da seção");
            continue;
        }
        if (!foco->isVisibleTo(janela))
            falhas << linha + QStringLiteral(": campo escondido");
        if (local.campo.isEmpty())
            continue;
        const Focado f = focado(SecaoAtual(), foco);
        const bool conta = local.campo.startsWith(kCampoConta);
        // A field closed until another is filled (a municipality until its
        // state is chosen): the focus goes to the one before it.
        QWidget *campo = SecaoAtual()->CampoDaPendencia(local);
        const bool fechado = campo && (!campo->isEnabled() || !campo->isVisibleTo(SecaoAtual()));
        if (fechado)
            ++fechados;
        else if (conta ? !f.campo.startsWith(kCampoConta) : f.campo.compare(local.campo, Qt::CaseInsensitive) != 0)
            falhas << linha + QStringLiteral(": foco em %1, não em %2").arg(f.campo, local.campo);
        else if (local.linha >= 0 && !conta && f.linha >= 0 && f.linha != local.linha)
            falhas << linha + QStringLiteral(": linha %1, não %2").arg(f.linha).arg(local.linha);
    }
    for (const QString &f : std::as_const(falhas))
        qWarning("%s", qPrintable(f));
    QVERIFY2(falhas.isEmpty(), qPrintable(QString::number(falhas.size()) + QStringLiteral(" falhas")));
    QVERIFY(fechados < 5);
    QVERIFY(janela->findChild<QWidget *>(QStringLiteral("realceCampo")));
}

// After a verification each entry shows the errors and warnings of its
// pendencies, a group their sum; after a save the counts follow.
void TstSalto::contagensNoIndice()
{
    RespostasModais modais;
    QVERIFY(janela->AbrirPrestacao(exemplo2022));
    janela->Acao(QStringLiteral("actVerificarPC"))->trigger();
    // Every item of the index shows its entry's counts plus its children's;
    // the items that do not, as "caption: shown / expected".
    const auto divergentes = [this](const QList<Pendencia> &itens) {
        QHash<QString, QPair<int, int>> porEntrada;
        for (const ContagemEntrada &c : ContarPorEntrada(itens, {}))
            porEntrada.insert(c.entrada, {c.erros, c.avisos});
        QStringList erradas;
        std::function<QPair<int, int>(QTreeWidgetItem *)> somar = [&](QTreeWidgetItem *item) {
            QPair<int, int> s = porEntrada.value(item->text(0));
            for (int i = 0; i < item->childCount(); ++i) {
                const auto f = somar(item->child(i));
                s.first += f.first;
                s.second += f.second;
            }
            if (ErrosNoIndice(item) != s.first || AvisosNoIndice(item) != s.second)
                erradas << QStringLiteral("%1: %2/%3 em vez de %4/%5")
                               .arg(item->text(0))
                               .arg(ErrosNoIndice(item))
                               .arg(AvisosNoIndice(item))
                               .arg(s.first)
                               .arg(s.second);
            return s;
        };
        for (int i = 0; i < janela->tvIndice->topLevelItemCount(); ++i)
            somar(janela->tvIndice->topLevelItem(i));
        return erradas;
    };
    const QList<Pendencia> antes = JanelaPendencias()->Itens();
    QVERIFY(!antes.isEmpty());
    QCOMPARE(PendenciasDoIndice().size(), antes.size());
    QCOMPARE(divergentes(antes), QStringList());
    QVERIFY(ErrosNoIndice(janela->ItemDoIndice(QStringLiteral("Cadastro"))) > 0);
    QCOMPARE(JanelaPendencias()->lbTitulo->text(), ResumoPendencias(antes));
    QVERIFY(JanelaPendencias()->lbTitulo->text().contains(QStringLiteral(" seções")));
    auto *situacao = janela->statusBar()->findChild<QLabel *>(QStringLiteral("lbPendencias"));
    QVERIFY(situacao);
    QCOMPARE(situacao->text(), ResumoPendencias(antes));

    // A report without errors says so in the status bar.
    VigiaMensagens mensagens;
    QVERIFY(janela->AbrirPrestacao(semErros));
    QVERIFY(situacao->text().isEmpty());
    janela->Acao(QStringLiteral("actVerificarPC"))->trigger();
    QCOMPARE(situacao->text(), QStringLiteral("Não há erros nesta prestação de contas."));
    QVERIFY(janela->AbrirPrestacao(exemplo2022));
    QCOMPARE(situacao->text(), QString());   // the counts were of another report
    janela->Acao(QStringLiteral("actVerificarPC"))->trigger();
    QCOMPARE(situacao->text(), ResumoPendencias(antes));

    // The organisation's name typed and saved: one error less, in the
    // background, and the same counts as a new verification.
    const int errosCadastro = ErrosNoIndice(janela->ItemDoIndice(QStringLiteral("Cadastro")));
    QVERIFY(janela->AbrirEntrada(exemplo2022, QStringLiteral("Cadastro"), nullptr));
    Digitar(Linha(SecaoAtual(), QStringLiteral("NomeEntidade")), QStringLiteral("Associação Boa Vista"));
    SecaoAtual()->Gravar();
    QTRY_COMPARE(ErrosNoIndice(janela->ItemDoIndice(QStringLiteral("Cadastro"))), errosCadastro - 1);
    ListaPendencias nova;
    QString erro;
    ExecutarVerificacao(banco->db(), exemplo2022, Dados().IdUFEstado, nova, &erro);
    QCOMPARE(PendenciasDoIndice().size(), nova.Tamanho());
    QCOMPARE(divergentes(nova.Itens()), QStringList());
    // The window, open, followed in place.
    QCOMPARE(JanelaPendencias()->Itens().size(), nova.Tamanho());
}

namespace {

// Acts on the next modal window once it shows (gives up after five seconds).
void naJanelaModal(std::function<void(QWidget *)> acao)
{
    auto *t = new QTimer;
    t->setInterval(10);
    auto vezes = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, [t, acao, vezes] {
        QWidget *w = QApplication::activeModalWidget();
        if ((w && w->isVisible()) || ++*vezes > 500) {
            t->stop();
            t->deleteLater();
            if (w && w->isVisible())
                acao(w);
        }
    });
    t->start();
}

} // namespace

// Written outside the section's save (a member by its own window, a member
// or a list row deleted at once): the index counts follow each, without
// leaving the section.
void TstSalto::contagensSemSairDaSecao()
{
    RespostasModais modais;
    QVERIFY(janela->AbrirPrestacao(semErros));
    {
        VigiaMensagens mensagens;   // "no errors"
        janela->Acao(QStringLiteral("actVerificarPC"))->trigger();
    }
    const QString entrada = QStringLiteral("Informações dos Integrantes/Membros da Organização");
    QVERIFY(janela->ItemDoIndice(entrada));
    QCOMPARE(ErrosNoIndice(janela->ItemDoIndice(entrada)), 0);
    QVERIFY(janela->AbrirEntrada(semErros, entrada, nullptr));
    auto *s = qobject_cast<TscfMembrosOrgaos *>(SecaoAtual());
    QVERIFY(s);

    // A member with a name only: its cargo, CPF and the rest are missing.
    naJanelaModal([](QWidget *d) {
        Digitar(Linha(d, QStringLiteral("Nome")), QStringLiteral("ZULEICA"));
        d->findChild<QPushButton *>(QStringLiteral("btGravar"))->click();
    });
    s->Novo(false);
    QTRY_VERIFY(ErrosNoIndice(janela->ItemDoIndice(entrada)) > 0);
    QCOMPARE(SecaoAtual(), static_cast<TCustomZelpaChildForm *>(s));

    // Cancelled, the window changes nothing and the counts stay.
    const int erros = ErrosNoIndice(janela->ItemDoIndice(entrada));
    int linha = -1;
    for (int i = 0; i < s->Lista()->Linhas(); ++i)
        if (s->Lista()->Valor(i, QStringLiteral("Nome")).toString() == QLatin1String("ZULEICA"))
            linha = i;
    QVERIFY(linha >= 0);
    s->Grade()->IrParaLinha(linha);
    naJanelaModal([](QWidget *d) { d->findChild<QPushButton *>(QStringLiteral("btCancelar"))->click(); });
    s->Alterar();
    QTest::qWait(50);
    QCOMPARE(ErrosNoIndice(janela->ItemDoIndice(entrada)), erros);

    // Deleted: the counts come back down.
    s->Grade()->IrParaLinha(linha);
    modais.respostas = {true};
    s->Excluir();
    QCOMPARE(banco->valor(QStringLiteral("SELECT COUNT(*) FROM DadosMembros WHERE Nome = 'ZULEICA'")).toInt(), 0);
    QTRY_COMPARE(ErrosNoIndice(janela->ItemDoIndice(entrada)), 0);

    // A list row deleted: its pendencies go with it.
    QVERIFY(janela->AbrirPrestacao(exemplo2010));
    janela->Acao(QStringLiteral("actVerificarPC"))->trigger();
    const QString convenios = QStringLiteral("Convênios, Acordos ou Ajustes");
    const int antes = ErrosNoIndice(janela->ItemDoIndice(convenios)) + AvisosNoIndice(janela->ItemDoIndice(convenios));
    QVERIFY(antes > 0);
    QVERIFY(janela->AbrirEntrada(exemplo2010, convenios, nullptr));
    auto *lista = SecaoAtual()->findChild<GradeEditavel *>();
    QVERIFY(lista && lista->Tabela()->Linhas() > 0);
    const int linhas = lista->Tabela()->Linhas();
    lista->IrParaLinha(0);
    modais.respostas = {true};
    lista->ExcluirRegistro();
    QCOMPARE(banco->valor(QStringLiteral("SELECT COUNT(*) FROM FinanciamentoConvenio WHERE IdPrestacao = %1")
                              .arg(exemplo2010)).toInt(), linhas - 1);
    QTRY_VERIFY(ErrosNoIndice(janela->ItemDoIndice(convenios)) + AvisosNoIndice(janela->ItemDoIndice(convenios))
                != antes);
}

namespace {

// Where the focused field is drawn on the screen: the current cell of a grid,
// else the widget.
QRect naTela(QWidget *campo)
{
    if (auto *v = qobject_cast<QAbstractItemView *>(campo); v && v->currentIndex().isValid()) {
        const QRect celula = v->visualRect(v->currentIndex());
        return {v->viewport()->mapToGlobal(celula.topLeft()), celula.size()};
    }
    return {campo->mapToGlobal(QPoint(0, 0)), campo->size()};
}

} // namespace

// The pendencies window lies along the bottom of the main window; after a
// jump the field is in sight above it (the last field of a short section,
// a statement cell, a list row's detail), not under it, and not scrolled out
// of its section's visible part.
void TstSalto::campoForaDaJanela_data()
{
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<QString>("pendencia");
    QTest::addColumn<QString>("entrada");
    const QList<QSize> tamanhos = {{1024, 768}, {1366, 768}};
    for (const QSize &t : tamanhos) {
        const QByteArray n = QByteArray::number(t.width()) + 'x' + QByteArray::number(t.height());
        QTest::newRow(n + " fim de seção curta") << t << "Identificação\tInscrição Municipal" << "Identificação";
        QTest::newRow(n + " fim do endereço") << t << "Cadastro\tMudança de sede?" << "Cadastro";
        QTest::newRow(n + " célula de demonstrativo")
            << t << "Demon. Valor Adic.\tDestinação" << "Demonstração do Valor Adicionado";
        QTest::newRow(n + " detalhe de lista") << t << "Convênios\tObjeto" << "Convênios, Acordos ou Ajustes";
        QTest::newRow(n + " fim de seção longa")
            << t << "Tributos\tCOFINS" << "Tributos abrangidos pela Imunidade ou Isenção Tributária";
    }
}

void TstSalto::campoForaDaJanela()
{
    QFETCH(QSize, tamanho);
    QFETCH(QString, pendencia);
    QFETCH(QString, entrada);
    RespostasModais modais;
    delete JanelaPendencias();   // it opens where it opens the first time
    janela->setGeometry(QRect(QPoint(0, 0), tamanho));
    QVERIFY(janela->AbrirPrestacao(exemplo2022));
    QString erro;
    QVERIFY2(AbrirPendencia(pendencia, &erro), qPrintable(erro));
    QCOMPARE(janela->tvIndice->currentItem()->text(0), entrada);
    TfPendencias *p = JanelaPendencias();
    QVERIFY(p->isVisible() && !p->LugarDoUsuario());
    QVERIFY(std::abs(p->frameGeometry().bottom() - janela->frameGeometry().bottom()) <= 2);
    QWidget *campo = janela->focusWidget();
    QVERIFY(campo && SecaoAtual() && SecaoAtual()->isAncestorOf(campo));
    const QRect r = naTela(campo);
    const auto texto = [](const QRect &q) {
        return QStringLiteral("%1,%2 %3x%4").arg(q.x()).arg(q.y()).arg(q.width()).arg(q.height());
    };
    QVERIFY2(!r.intersects(p->frameGeometry()),
             qPrintable(texto(r) + QStringLiteral(" sob ") + texto(p->frameGeometry())));
    QVERIFY(QRect(janela->mapToGlobal(QPoint(0, 0)), janela->size()).contains(r));
    // Inside what each scrolling area around it shows (a grid: its own).
    QWidget *de = qobject_cast<QAbstractItemView *>(campo) ? campo : campo->parentWidget();
    for (QWidget *w = de; w; w = w->parentWidget())
        if (auto *a = qobject_cast<QAbstractScrollArea *>(w)) {
            const QRect vista(a->viewport()->mapToGlobal(QPoint(0, 0)), a->viewport()->size());
            QVERIFY2(vista.contains(r), qPrintable(texto(r) + QStringLiteral(" fora de ") + texto(vista)));
        }

    // The picture of the main window with the pendencies window over it.
    const QString pasta = qEnvironmentVariable("ZELPA_CAPTURAS");
    if (!pasta.isEmpty()) {
        QPixmap foto = janela->grab();
        QPainter pintor(&foto);
        pintor.drawPixmap(p->geometry().topLeft() - janela->geometry().topLeft(), p->grab());
        pintor.end();
        // Named by the case, in plain letters.
        QString nome = QString::fromUtf8(QTest::currentDataTag()).normalized(QString::NormalizationForm_D);
        nome.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9 ]"))).replace(QLatin1Char(' '), QLatin1Char('_'));
        QVERIFY(foto.save(pasta + QStringLiteral("/salto_") + nome + QStringLiteral(".png")));
    }
}

// Owned by the main window, not modal; a new verification keeps the
// selected pendency and the scroll position, and the index the entry shown.
void TstSalto::janelaFicaComOUsuario()
{
    RespostasModais modais;
    QVERIFY(janela->AbrirEntrada(exemplo2010, QStringLiteral("Identificação"), nullptr));
    janela->Acao(QStringLiteral("actVerificarPC"))->trigger();
    TfPendencias *p = JanelaPendencias();
    QCOMPARE(p->parentWidget(), static_cast<QWidget *>(janela));
    QVERIFY(p->isWindow());
    QVERIFY(p->isVisible());
    QVERIFY(!p->isModal());
    // The window system keeps it above the main window, along whose bottom
    // it opened (the section's upper part in sight); the place the user gives
    // it stays.
    QVERIFY(p->windowHandle());
    QCOMPARE(p->windowHandle()->transientParent(), janela->windowHandle());
    if (!p->LugarDoUsuario()) {
        QVERIFY2(std::abs(p->geometry().bottom() - janela->geometry().bottom()) <= 2 && p->height() <= 300,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(p->x()).arg(p->y()).arg(p->width()).arg(p->height())));
    }
    QCOMPARE(janela->tvIndice->currentItem()->text(0), QStringLiteral("Identificação"));
    p->resize(676, 300);
    QVERIFY(p->LugarDoUsuario());
    const QRect lugar = p->geometry();
    p->close();
    janela->Acao(QStringLiteral("actVerificarPC"))->trigger();
    QCOMPARE(p->geometry(), lugar);
    const int linha = p->grade->model()->rowCount() - 3;
    p->grade->selectRow(linha);
    p->grade->scrollTo(p->grade->model()->index(linha, 0));
    const int rolagem = p->grade->verticalScrollBar()->value();
    QVERIFY(rolagem > 0);
    const QString escolhida = p->grade->model()->index(linha, 2).data().toString();
    p->AbrirLocal(p->grade->currentIndex());
    const QString entrada = janela->tvIndice->currentItem()->text(0);
    janela->Acao(QStringLiteral("actVerificarPC"))->trigger();
    QCOMPARE(p->grade->currentIndex().row(), linha);
    QCOMPARE(p->grade->model()->index(linha, 2).data().toString(), escolhida);
    QCOMPARE(p->grade->verticalScrollBar()->value(), rolagem);
    QCOMPARE(janela->tvIndice->currentItem()->text(0), entrada);
}

void TstSalto::entregaRecusadaDizPorque()
{
    RespostasModais modais;
    QVERIFY(janela->AbrirPrestacao(exemplo2010));
    EscolhasEntrega e;
    bool pediuPasta = false;
    e.pasta = [&pediuPasta] {
        pediuPasta = true;
        return QString();
    };
    e.confirmar = [](const QString &) { return true; };
    QVERIFY(EntregarComJanelas(janela, exemplo2010, e).isEmpty());
    QVERIFY(!pediuPasta);
    TfPendencias *p = JanelaPendencias();
    const qsizetype erros = std::count_if(p->Itens().cbegin(), p->Itens().cend(),
                                          [](const Pendencia &x) { return x.Problema == kErro; });
    QVERIFY(!p->lbRecusa->isHidden());
    QCOMPARE(p->lbRecusa->text(),
             QStringLiteral("A prestação de contas não foi gravada para entrega: %1 erros.").arg(erros));
    // A plain verification does not say it.
    janela->Acao(QStringLiteral("actVerificarPC"))->trigger();
    QVERIFY(p->lbRecusa->isHidden());
}

// --pendencia: the first pendency whose line holds the text, as a double-click.
void TstSalto::pendenciaPeloTexto()
{
    RespostasModais modais;
    QVERIFY(janela->AbrirPrestacao(exemplo2022));
    QString erro;
    QVERIFY2(AbrirPendencia(QStringLiteral("inscrição municipal"), &erro), qPrintable(erro));
    QCOMPARE(janela->tvIndice->currentItem()->text(0), QStringLiteral("Identificação"));
    QCOMPARE(focado(SecaoAtual(), janela->focusWidget()).campo, QStringLiteral("InscricaoMunicipal"));
    QVERIFY(!AbrirPendencia(QStringLiteral("texto que nenhuma pendência tem"), &erro));
    QCOMPARE(erro, QStringLiteral("Nenhuma pendência desta prestação de contas contém \"texto que nenhuma pendência tem\"."));
}

// The pictures kept beside the tests (tests/app/capturas/gerar_salto.sh runs this
// under Xvfb at 1024x768): the index with its counts after a jump, and the
// pendencies window over the main window.
void TstSalto::capturas()
{
    const QString pasta = qEnvironmentVariable("ZELPA_CAPTURAS");
    if (pasta.isEmpty())
        QSKIP("sem ZELPA_CAPTURAS (tests/app/capturas/gerar_salto.sh)");
    RespostasModais modais;
    janela->setGeometry(0, 0, 1024, 768);
    QVERIFY(janela->AbrirPrestacao(exemplo2022));
    QString erro;
    QVERIFY2(AbrirPendencia(QStringLiteral("Inscrição Municipal"), &erro), qPrintable(erro));
    janela->tvIndice->expandAll();
    TfPendencias *p = JanelaPendencias();
    QTest::qWait(500);
    QVERIFY(janela->grab().save(pasta + QStringLiteral("/indice_com_contagens.png")));
    p->raise();
    QTest::qWait(300);
    QVERIFY(janela->screen()->grabWindow(0).save(pasta + QStringLiteral("/pendencias_sobre_a_janela.png")));
}

namespace {

// Counts the mouse events any widget gets.
struct ContaMouse : QObject {
    int eventos = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            ++eventos;
            break;
        default:
            break;
        }
        return false;
    }
};

// Presses Tab (at most `limite` times) until `alvo` has the focus.
bool tabAte(QWidget *alvo, int limite = 400)
{
    for (int i = 0; i < limite && QApplication::focusWidget() != alvo; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : alvo->window(), Qt::Key_Tab);
    return QApplication::focusWidget() == alvo;
}

// From a toolbar button to one of its menu's actions with the keys.
bool escolherNoMenu(QToolButton *botao, QMenu *menu, QAction *acao)
{
    if (!tabAte(botao))
        return false;
    QTest::keyClick(botao, Qt::Key_Space);
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
        return false;
    for (int i = 0; i < 30 && menu->activeAction() != acao; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    if (menu->activeAction() != acao)
        return false;
    QTest::keyClick(menu, Qt::Key_Return);
    return true;
}

// Answers the windows a step opens, one after another, with keys only: each
// step waits for its window to be the active modal one, then presses its
// keys on the widget with the focus there (from the event loop, so a window
// those keys open can be answered by the next step).
struct Passo {
    QString nome;
    std::function<bool(QWidget *)> eh;
    std::function<void(QWidget *)> teclas;
};

// The widget with the focus in a window.
QWidget *focoEm(QWidget *janela)
{
    QWidget *f = QApplication::focusWidget();
    return f && (f == janela || janela->isAncestorOf(f)) ? f : janela;
}

class Roteiro : public QObject
{
public:
    explicit Roteiro(QList<Passo> passos) : passos_(std::move(passos))
    {
        relogio_.setInterval(20);
        connect(&relogio_, &QTimer::timeout, this, &Roteiro::olhar);
        relogio_.start();
        parado_.start();
    }
    qsizetype Feitos() const { return feitos_; }
    bool Terminado() const { return feitos_ == passos_.size(); }
    // What the script was waiting for, and which window it saw instead.
    QString Situacao() const
    {
        return (Terminado() ? QStringLiteral("fim") : QStringLiteral("esperava ") + passos_[feitos_].nome)
               + QStringLiteral(", viu ") + visto_ + (desistiu_ ? QStringLiteral(" (desistiu)") : QString());
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == ultima_ && e->type() == QEvent::Hide) {
            ultima_->removeEventFilter(this);
            ultima_ = nullptr;
        }
        return false;
    }

private:
    void olhar()
    {
        QWidget *w = QApplication::activeModalWidget();
        // A window that never comes (or never goes): the test fails instead of
        // waiting for ever, the windows left open closed.
        if (!Terminado() && parado_.elapsed() > 20000) {
            desistiu_ = true;
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            return;
        }
        if (Terminado() || !w || !w->isVisible() || w == ultima_)
            return;
        visto_ = QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + w->windowTitle()
                 + QLatin1Char('"');
        if (!passos_[feitos_].eh(w))
            return;
        parado_.restart();
        // A window used again for the next question counts anew once hidden.
        if (ultima_)
            ultima_->removeEventFilter(this);
        ultima_ = w;
        w->installEventFilter(this);
        const auto teclas = passos_[feitos_++].teclas;
        QTimer::singleShot(0, w, [w, teclas] { teclas(w); });
    }
    QList<Passo> passos_;
    qsizetype feitos_ = 0;
    QPointer<QWidget> ultima_;
    QString visto_;
    QTimer relogio_;
    QElapsedTimer parado_;
    bool desistiu_ = false;
};

// A message or a question (the program's own) saying `texto`.
bool caixaCom(QWidget *w, const QString &texto)
{
    if (auto *m = qobject_cast<QMessageBox *>(w))
        return m->text().contains(texto);
    auto *l = w->findChild<QLabel *>(QStringLiteral("lbTexto"));
    return l && l->text().contains(texto);
}

} // namespace

// The fix loop with the keys only: the toolbar's menu verifies and the
// pendencies list takes the keyboard; Enter jumps to the field, typed in; F6 back to the
// list, Down and Space to the next pendency; then a delivery from the menu,
// every question answered by keys, and the letter printed from its preview
// with Ctrl+P (to a PDF file named in the print dialog). No mouse event at all.
void TstSalto::somenteTeclado()
{
    ContaMouse mouse;
    qApp->installEventFilter(&mouse);
    abrirJanela();
    QVERIFY(janela->AbrirEntrada(exemplo2022, QStringLiteral("Identificação"), nullptr));
    janela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(janela));

    // Verification from the toolbar's menu.
    QVERIFY(escolherNoMenu(janela->SpeedButton2, janela->menuPC, janela->Acao(QStringLiteral("actVerificarPC"))));
    TfPendencias *p = JanelaPendencias();
    QTRY_VERIFY(p->isVisible() && !p->Itens().isEmpty());
    // The list has the keyboard; the main window kept its field (not the index).
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p->grade));
    QVERIFY(janela->focusWidget() != janela->tvIndice);
    int linha = -1;
    for (int i = 0; i < p->grade->model()->rowCount() && linha < 0; ++i)
        if (p->grade->model()->index(i, 1).data().toString() == QStringLiteral("Inscrição Estadual"))
            linha = i;
    QVERIFY(linha >= 0 && linha + 1 < p->grade->model()->rowCount());
    QTest::keyClick(p->grade, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < linha; ++i)
        QTest::keyClick(p->grade, Qt::Key_Down);
    QCOMPARE(p->grade->currentIndex().row(), linha);

    // Enter: the field, typed in.
    QTest::keyClick(p->grade, Qt::Key_Return);
    QTRY_VERIFY(QApplication::focusWidget() && janela->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(focado(SecaoAtual(), QApplication::focusWidget()).campo, QStringLiteral("InscricaoEstadual"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ISENTO"));

    // F6: back to the list, on the same pendency; Down and Space: the next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p->grade));
    QCOMPARE(p->grade->currentIndex().row(), linha);
    QTest::keyClick(p->grade, Qt::Key_Down);
    const QString campoSeguinte = p->grade->model()->index(linha + 1, 1).data().toString();
    QTest::keyClick(p->grade, Qt::Key_Space);
    QTRY_VERIFY(QApplication::focusWidget() && janela->isAncestorOf(QApplication::focusWidget()));
    QVERIFY2(SecaoAtual() && SecaoAtual()->isAncestorOf(QApplication::focusWidget()), qPrintable(campoSeguinte));

    // Stored when the section is left.
    QVERIFY(janela->AbrirPrestacao(semErros));
    QCOMPARE(banco->valor(QStringLiteral("SELECT InscricaoEstadual FROM DadosCadastrais WHERE IdPrestacao = %1")
                              .arg(exemplo2022)).toString(),
             QStringLiteral("ISENTO"));

    // The delivery of a report without errors from the toolbar's menu: the
    // reminder, the folder, the amending question, where the archive went,
    // the letter's question, the letter window, its preview printed with
    // Ctrl+P, the protocol's preview closed with Esc.
    QTemporaryDir destino;
    QVERIFY(destino.isValid());
    const QString pdf = destino.filePath(QStringLiteral("carta.pdf"));
    Programa().UltimoDir = destino.path();
    janela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(janela));
    const auto enter = [](QWidget *w) { QTest::keyClick(focoEm(w), Qt::Key_Return); };
    Roteiro roteiro({
        {QStringLiteral("lembrete"), [](QWidget *w) { return caixaCom(w, LembreteVersao()); }, enter},
        {QStringLiteral("pasta"), [](QWidget *w) { return qobject_cast<QFileDialog *>(w) != nullptr; }, enter},
        {QStringLiteral("retificadora"),
         [](QWidget *w) { return caixaCom(w, QString::fromUtf8(kPerguntaRetificadora)); }, enter},
        {QStringLiteral("arquivo gravado"),
         [](QWidget *w) { return caixaCom(w, QStringLiteral("gravada para entrega")); }, enter},
        {QStringLiteral("pergunta da carta"),
         [](QWidget *w) { return caixaCom(w, QStringLiteral("Carta de Representação")); }, enter},
        {QStringLiteral("janela da carta"),
         [](QWidget *w) { return qobject_cast<TfCartaRepresentacao *>(w) != nullptr; },
         [](QWidget *w) {
             // Reservations typed; Tab leaves them for OK.
             auto *ressalvas = w->findChild<QWidget *>(QStringLiteral("dbRessalvas"));
             for (int i = 0; i < 10 && QApplication::focusWidget() != ressalvas; ++i)
                 QTest::keyClick(focoEm(w), Qt::Key_Tab);
             QTest::keyClicks(focoEm(w), QStringLiteral("Sem ressalvas."));
             auto *ok = w->findChild<QPushButton *>(QStringLiteral("btOk"));
             for (int i = 0; i < 10 && QApplication::focusWidget() != ok; ++i)
                 QTest::keyClick(focoEm(w), Qt::Key_Tab);
             QTest::keyClick(focoEm(w), Qt::Key_Return);
         }},
        {QStringLiteral("prévia da carta"),
         [](QWidget *w) { return qobject_cast<QPrintPreviewDialog *>(w) && w->windowTitle().startsWith(QStringLiteral("Carta")); },
         [](QWidget *w) { QTest::keyClick(focoEm(w), Qt::Key_P, Qt::ControlModifier); }},
        {QStringLiteral("impressora"), [](QWidget *w) { return qobject_cast<QPrintDialog *>(w) != nullptr; },
         [pdf](QWidget *w) {
             // To a PDF file: its name typed in the dialog's file field.
             for (int i = 0; i < 40 && focoEm(w)->objectName() != QLatin1String("filename"); ++i)
                 QTest::keyClick(focoEm(w), Qt::Key_Tab);
             if (focoEm(w)->objectName() == QLatin1String("filename")) {
                 QTest::keyClick(focoEm(w), Qt::Key_A, Qt::ControlModifier);
                 QTest::keyClicks(focoEm(w), pdf);
             }
             QTest::keyClick(focoEm(w), Qt::Key_Return);
         }},
        {QStringLiteral("prévia do protocolo"),
         [](QWidget *w) { return qobject_cast<QPrintPreviewDialog *>(w) && w->windowTitle().startsWith(QStringLiteral("Protocolo")); },
         [](QWidget *w) { QTest::keyClick(focoEm(w), Qt::Key_Escape); }},
    });
    QVERIFY(escolherNoMenu(janela->SpeedButton2, janela->menuPC, janela->Acao(QStringLiteral("actGravarPC"))));
    QVERIFY2(roteiro.Terminado(), qPrintable(roteiro.Situacao()));
    QVERIFY(!QDir(destino.path()).entryList({QStringLiteral("*.dpc")}, QDir::Files).isEmpty());
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY(banco->valor(QStringLiteral("SELECT Ressalvas FROM DadosOutros WHERE IdPrestacao = %1").arg(semErros))
                .toString().contains(QStringLiteral("Sem ressalvas.")));
    qApp->removeEventFilter(&mouse);
    // The pendency stays for the tests after this one.
    QVERIFY(banco->exec(QStringLiteral("UPDATE DadosCadastrais SET InscricaoEstadual = NULL WHERE IdPrestacao = %1")
                            .arg(exemplo2022)));
    QCOMPARE(mouse.eventos, 0);
}

// Typed after the jump, stored by Ctrl+Q (the window closes as its close
// button does, saving the section shown).
void TstSalto::digitarECtrlQGrava()
{
    RespostasModais modais;
    QVERIFY(janela->AbrirPrestacao(exemplo2022));
    QString erro;
    QVERIFY2(AbrirPendencia(QStringLiteral("Inscrição Estadual"), &erro), qPrintable(erro));
    // The main window is activated by the window system after the jump (the
    // pendencies window, just shown, had it first).
    QTRY_VERIFY(SecaoAtual() && QApplication::focusWidget() && SecaoAtual()->isAncestorOf(QApplication::focusWidget()));
    QWidget *foco = QApplication::focusWidget();
    QCOMPARE(focado(SecaoAtual(), foco).campo, QStringLiteral("InscricaoEstadual"));
    QTest::keyClicks(foco, QStringLiteral("ISENTO"));
    QTest::keyClick(foco, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ISENTO"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!janela->isVisible());
    QCOMPARE(banco->valor(QStringLiteral("SELECT InscricaoEstadual FROM DadosCadastrais WHERE IdPrestacao = %1")
                              .arg(exemplo2022)).toString(),
             QStringLiteral("ISENTO"));
    QCOMPARE(banco->valor(QStringLiteral("SELECT InscricaoMunicipal FROM DadosCadastrais WHERE IdPrestacao = %1")
                              .arg(exemplo2022)).toString(),
             QStringLiteral("ISENTO"));
}

// The windows are laid out on a screen of 1366x768 (the offscreen platform's
// own is 800x600, smaller than the main windows tried here).
int main(int argc, char *argv[])
{
    QTemporaryDir pasta;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && pasta.isValid()) {
        QFile tela(pasta.filePath(QStringLiteral("tela.json")));
        if (tela.open(QIODevice::WriteOnly)
            && tela.write(R"({ "screens": [ { "name": "tela", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                          R"( "dpi": 96, "dpr": 1 } ] })") > 0) {
            tela.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(tela.fileName()));
        }
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstSalto teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_salto.moc"
