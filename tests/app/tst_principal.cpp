// The main window: caption, toolbar and actions, opening and closing a
// report, the index in the window, the entry change and the section factory.

#include "apoio/banco_teste.h"
#include "app/modais.h"

#include "app/campos.h"
#include "app/dialogos_prestacao.h"
#include "store/indice.h"
#include "app/opcoes.h"
#include "app/principal.h"
#include "app/splash.h"
#include "app/tela_inicial.h"
#include "app/secao.h"
#include "app/visualizador_pdf.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"

#include <QAction>
#include <QPdfDocument>
#include <QPdfView>
#include <QSpinBox>
#include <QTimer>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <thread>

namespace {

// A section over DadosBalanco.NumeroEmpregados that counts what the main
// window does with it.
struct Contagem {
    // Each SecaoTeste increments these. aberturas counts AbrirDados calls and fechamentos counts
    // FecharTela calls. ultimaChave keeps the id last passed to AbrirDados, so -1 means no section
    // has been opened since the last reset.
    int aberturas = 0, fechamentos = 0;
    int ultimaChave = -1;
};
// One counter shared by all SecaoTeste instances, because the window builds a new section each
// time an entry is selected. init() resets it before each test function, so every count a test
// checks starts at zero.
Contagem gContagem;

// The section that the factory returns for each name Registrar registers. Its main data source is
// a TabelaCache over the single field DadosBalanco.NumeroEmpregados. Tests edit that field in the
// cache and then read the database to see when the window writes the edit.
class SecaoTeste : public TCustomZelpaChildForm
{
public:
    explicit SecaoTeste(QWidget *parent)
        : TCustomZelpaChildForm(parent)
    {
        DefinirTitulo(QStringLiteral("Seção de teste"));
        // Parented to the section, so the cache is destroyed with it. A section built again for
        // the same entry therefore reads the value from the database, not from an earlier cache.
        tabela = new TabelaCache(QStringLiteral("DadosBalanco"), {QStringLiteral("NumeroEmpregados")}, this);
        DefinirMainDataSource(tabela);
    }
    // Calls the base first so the data is loaded, then counts. ultimaChave lets tests confirm that
    // the window passed the open report's id.
    void AbrirDados(int id) override
    {
        TCustomZelpaChildForm::AbrirDados(id);
        ++gContagem.aberturas;
        gContagem.ultimaChave = id;
    }
    // Counts before handing over to the base. A close is recorded even if the base then deletes or
    // hides the widget.
    void FecharTela() override
    {
        ++gContagem.fechamentos;
        TCustomZelpaChildForm::FecharTela();
    }
    TabelaCache *tabela;
};

// Registers the same factory under three class names. Any index entry mapped to one of them shows
// a SecaoTeste, and entries mapped to other names show no section, as the "Orçamento" case checks.
// The static flag makes repeated calls do nothing, so each name is registered once per process.
void Registrar()
{
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    for (const char *c : {"TscfApresentacao", "TscfPorte", "TscfManuaEstado"})
        RegistrarSecao(QString::fromLatin1(c), [](QWidget *p) { return new SecaoTeste(p); });
}

// Creates a report for the year with CriarPrestacao, then writes the fields that decide which
// index entries a report gets. ClassificacaoSociedade, SedeUF, TemVoluntarios and NomeEntidade go
// into DadosCadastrais, and the employee count goes into DadosBalanco. Returns the new id, which
// callers check with id > 0 where it matters.
int NovaPrestacao(QSqlDatabase db, int ano, int classificacao, const QString &sede, int empregados,
                  int voluntarios, const QString &nome)
{
    QString erro;
    const int id = CriarPrestacao(db, ano, &erro);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE DadosCadastrais SET ClassificacaoSociedade = :c, SedeUF = :s, "
                             "TemVoluntarios = :v, NomeEntidade = :n WHERE IdPrestacao = :id"));
    q.bindValue(QStringLiteral(":c"), classificacao);
    q.bindValue(QStringLiteral(":s"), sede);
    q.bindValue(QStringLiteral(":v"), voluntarios);
    q.bindValue(QStringLiteral(":n"), nome);
    q.bindValue(QStringLiteral(":id"), id);
    q.exec();
    // A new prepare on the same QSqlQuery replaces the earlier statement and its bindings, so :id
    // has to be bound again.
    q.prepare(QStringLiteral("UPDATE DadosBalanco SET NumeroEmpregados = :e WHERE IdPrestacao = :id"));
    q.bindValue(QStringLiteral(":e"), empregados);
    q.bindValue(QStringLiteral(":id"), id);
    q.exec();
    return id;
}

// Turns a menu into comparable strings: "-" for a separator, otherwise the action's objectName, or
// its text when it has none. So a menu of Copy, a separator and Save becomes {"EditCopy1", "-",
// "actSalvarAlteracoes"}, the form barra_data uses.
QStringList Entradas(QMenu *m)
{
    QStringList l;
    for (QAction *a : m->actions())
        l << (a->isSeparator() ? QStringLiteral("-") : a->objectName().isEmpty() ? a->text() : a->objectName());
    return l;
}

} // namespace

// Qt Test runs every private slot as a test. initTestCase and cleanupTestCase bracket the whole
// run, init and cleanup bracket each test function, and each *_data slot supplies the rows for the
// slot of the same name.
class TstPrincipal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void legenda();
    void acoes_data();
    void acoes();
    void barra_data();
    void barra();
    void fundo();
    void abrirPrestacao_data();
    void abrirPrestacao();
    void prestacaoInexistente();
    void apresentacaoAposAbrir();
    void grupoEsvaziaHost();
    void trocaDeEntradaGravaSemPerguntar();
    void falhaAoGravarAvisaUmaVezEFica();
    void abrirEntradaPelaLinhaDeComando();
    void opcoesDoPrograma_data();
    void opcoesDoPrograma();
    void apagarContasSoComPrestacaoAberta();
    void efeitoDefinidoDuasVezesValeUmaVez();
    void reconstruirIndice();
    void fecharPrestacao();
    void prestacaoAbertaPertenceAoPrograma();
    void excluirPrestacaoAberta();
    void fecharJanelaGrava();
    void manualAusente();
    void novaPrestacaoPelaAcao();
    void janelasDoMenu_data();
    void janelasDoMenu();
    void splash();

private:
    // The test database lives for the whole run. A new main window is built for each test
    // function.
    BancoTeste *banco = nullptr;
    TfMain *janela = nullptr;
};

void TstPrincipal::initTestCase()
{
    // Done before any window exists, so the section factory already knows the three names when the
    // first index is built.
    Registrar();
    // The database is set up for state "RJ". Later checks rely on this: the title "ZELPA/RJ", the
    // read-only state combo showing RJ, and Programa().SiglaEstado.
    banco = new BancoTeste(QStringLiteral("RJ"));
    VERIFICAR_BANCO(*banco);
}

void TstPrincipal::cleanupTestCase()
{
    delete banco;
    banco = nullptr;
}

void TstPrincipal::init()
{
    // Clears the global report context, so a report left open by the previous test does not leak
    // in. fundo expects PrestacaoAtual to be -1.
    Prestacao() = ContextoPrestacao();
    gContagem = Contagem();
    // Shown, because isVisible on child widgets such as fundo and areaTrabalho is only true inside
    // a visible window.
    janela = new TfMain;
    janela->show();
}

void TstPrincipal::cleanup()
{
    // After deleting the window, posted DeferredDelete events are flushed, so sections released
    // with deleteLater are gone before the next test counts widgets.
    delete janela;
    janela = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Empties Prestacoes, so ids and counts start fresh. novaPrestacaoPelaAcao depends on this
    // when it expects exactly one report.
    QVERIFY(banco->exec(QStringLiteral("DELETE FROM Prestacoes")));
}

void TstPrincipal::legenda()
{
    // The version comes from the build-time macro ZELPA_VERSAO run through ComporVersao. The title
    // then has to embed that exact text and also contain " Compilação ".
    QCOMPARE(Programa().VersaoPrograma, ComporVersao(QStringLiteral(ZELPA_VERSAO)));
    QCOMPARE(janela->windowTitle(), QStringLiteral("ZELPA/RJ (") + Programa().VersaoPrograma + QStringLiteral(")"));
    QVERIFY(janela->windowTitle().contains(QStringLiteral(" Compilação ")));
}

void TstPrincipal::acoes_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QString>("dica");
    QTest::addColumn<QString>("atalho");
    QTest::addColumn<bool>("habilitada");
    QTest::addColumn<bool>("visivel");
    // Adds one row per action, named by the action's objectName. v defaults to true for visible.
    // Strings are read as UTF-8 because the captions carry accented letters.
    const auto linha = [](const char *n, const char *l, const char *d, const char *a, bool h, bool v = true) {
        QTest::newRow(n) << QString::fromUtf8(n) << QString::fromUtf8(l) << QString::fromUtf8(d)
                         << QString::fromUtf8(a) << h << v;
    };
    linha("actNovaPC", "Nova prestação de contas", "Iniciar uma nova prestação de contas", "", true);
    linha("actAbrirPC", "Abrir prestação de contas", "Abrir uma prestação de contas já existente", "", true);
    linha("actExcluirPC", "Excluir prestação de contas", "Excluir prestação de contas do sistema", "", true);
    linha("actFecharPC", "Fechar prestação de contas", "Fechar prestação de contas", "", false);
    linha("ActManualPreenchimento", "Manual de preenchimento", "Abrir o manual de preenchimento", "", true);
    // The only row with v false: the per-state manual action exists but is hidden.
    linha("ActManualEstado", "Manual específico por Estado", "Abrir o manual específico por Estado", "", true, false);
    linha("ActManualAreas", "Manual de descrição das áreas de atuação",
          "Abrir manual de descrição das áreas de atuação", "", true);
    linha("ActSobre", "Sobre o Zelpa", "Sobre o Zelpa", "", true);
    linha("ActTelaInicio", "Abrir Tela Inicial", "Abrir Tela Inicial", "", true);
    linha("actSair", "Sair", "", "Ctrl+Q", true);   // as in every desktop program
    linha("actSalvarAlteracoes", "Salvar alterações", "", "", true);
    linha("actCancelarAlteracoes", "Cancelar alterações", "", "", true);
    linha("EditCopy1", "Copiar", "Copiar para a área de transferência", "Ctrl+C", true);
    // The "&" marks the keyboard mnemonic. text() returns it unchanged, so the expected caption
    // keeps it too.
    linha("EditCut1", "Recor&tar", "Recortar para a área de transferência", "Ctrl+X", true);
    linha("EditPaste1", "&Colar", "Colar da área de transferência", "Ctrl+V", true);
    // Operations built elsewhere: present, disabled until they exist.
    linha("actVerificarPC", "Verificar prestação de contas", "Verificar prestação de contas atual", "", false);
    linha("actGravarPC", "Gravar prestação de contas para entrega",
          "Gravar prestação de contas para envio ao Ministério Público", "", false);
    linha("actGravarBackup", "Gravar backup dos dados", "Gravar backup da prestação de contas atual", "", false);
    linha("actRestaurarBackup", "Restaurar backup dos dados", "Restaurar backup da prestação de contas atual", "",
          false);
    linha("actRecAnoAnt", "Recuperar dados do ano anterior ", "Recuperar dados do ano anterior ", "", false);
    linha("actApagaDemonstr", "Apagar as contas dos Demonstrativos", "Apagar as contas dos Demonstrativos", "", false);
    linha("actImportarEcd", "Importar ECD...",
          "Preencher o Balanço, as Receitas e os Custos e Despesas com o arquivo da ECD", "", false);
    linha("ActImprimir", "Impressão de dados", "Impressão de dados para conferência", "", false);
    linha("ActPerfContab", "Perfil Contábil", "", "", false);
    linha("ActEstados", "Estados Conveniados", "", "", false);
    linha("actGerarConsulta", "Gerar Consulta", "", "", false);
}

void TstPrincipal::acoes()
{
    QFETCH(QString, nome);
    QFETCH(QString, legenda);
    QFETCH(QString, dica);
    QFETCH(QString, atalho);
    QFETCH(bool, habilitada);
    QFETCH(bool, visivel);
    // Acao finds the action by name. QVERIFY stops this row if the window has no such action.
    QAction *a = janela->Acao(nome);
    QVERIFY(a);
    QCOMPARE(a->text(), legenda);
    // An empty expected tooltip means "not checked". Qt derives a tooltip from the text when none
    // is set, so there is nothing fixed to compare.
    if (!dica.isEmpty())
        QCOMPARE(a->toolTip(), dica);
    // An action without a shortcut gives an empty QKeySequence string, so the rows with "" assert
    // there is no shortcut.
    QCOMPARE(a->shortcut().toString(), atalho);
    QCOMPARE(a->isVisible(), visivel);
    if (visivel)                 // Qt disables what it hides
        QCOMPARE(a->isEnabled(), habilitada);
}

void TstPrincipal::barra_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QString>("dica");
    QTest::addColumn<QStringList>("menu");
    // Each row gives the tool button's objectName, its caption and tooltip, and the expected menu
    // in Entradas form ("-" for separators).
    QTest::newRow("iniciar") << "iniciarBtn" << "" << "Manuais e Ajuda do Zelpa"
                             << QStringList{"ActManualPreenchimento", "ActManualEstado", "ActManualAreas", "-",
                                            "ActSobre", "ActTelaInicio", "-", "actSair"};
    QTest::newRow("editar") << "SpeedButton1" << "Editar" << "Área de Transferência"
                            << QStringList{"EditCopy1", "EditCut1", "EditPaste1", "-", "actSalvarAlteracoes",
                                           "actCancelarAlteracoes"};
    QTest::newRow("pc") << "SpeedButton2" << "Prestação de Contas" << "Operações com a Prestação de Contas"
                        << QStringList{"actNovaPC", "actAbrirPC", "actExcluirPC", "-", "actRecAnoAnt", "-",
                                       "actVerificarPC", "actGravarPC", "actReimprimirCarta"};
    // The first entry, miImprimir, has a caption that differs from the button's in capitalisation.
    // The test checks it separately below.
    QTest::newRow("impressão") << "SpeedButton3" << "Impressão de dados" << "Impressão de dados para conferência"
                               << QStringList{"miImprimir", "actReimprimirCarta"};
    QTest::newRow("utilitários") << "SpeedButton4" << "Utilitários" << "Backup e Restauração de Prestações de Contas"
                                 << QStringList{"actGravarBackup", "actRestaurarBackup", "-", "actApagaDemonstr",
                                                "actImportarEcd"};
    // The admin button is hidden in normal mode, so its menu is read from the window's menuAdmin
    // member instead of being popped up.
    QTest::newRow("admin") << "btAdmin" << "Administrador" << "Área do administrador do Zelpa"
                           << QStringList{"ActPerfContab", "ActEstados", "actGerarConsulta"};
}

void TstPrincipal::barra()
{
    QFETCH(QString, botao);
    QFETCH(QString, legenda);
    QFETCH(QString, dica);
    QFETCH(QStringList, menu);
    auto *b = janela->findChild<QToolButton *>(botao);
    QVERIFY(b);
    QCOMPARE(b->text(), legenda);
    QCOMPARE(b->toolTip(), dica);
    QMenu *m = nullptr;
    if (botao != QLatin1String("btAdmin")) {
        // Clicking pops the button's menu, which is then found as the application's active popup.
        b->click();
        m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(m);
        // Below the button; the image button's 5 pixels higher.
        const QPoint esperado = b->mapToGlobal(QPoint(0, b->height() - (botao == QLatin1String("iniciarBtn") ? 5 : 0)));
        QCOMPARE(m->pos().y(), esperado.y());
        // Closed so it is no longer the active popup when the next row clicks its button.
        m->close();
    } else {
        QVERIFY(!b->isVisible());          // normal mode
        m = janela->menuAdmin;
    }
    QCOMPARE(Entradas(m), menu);
    if (botao == QLatin1String("SpeedButton3"))
        QCOMPARE(m->actions().first()->text(), QStringLiteral("Impressão de dados para Conferência"));
}

void TstPrincipal::fundo()
{
    // With no report open, the background panel is shown instead of the work area, and its labels
    // show the state's office names from Dados().
    QVERIFY(janela->fundo->isVisible());
    QVERIFY(!janela->areaTrabalho->isVisible());
    QCOMPARE(janela->lbNomeMP->text(), Dados().NomeMP);
    QVERIFY(janela->lbNomeMP->text().startsWith(QStringLiteral("Ministério Público")));
    QCOMPARE(janela->lbNomePGJ->text(), Dados().NomePGJ);
    QCOMPARE(janela->lbNomePF->text(), Dados().NomePF);
    QCOMPARE(janela->lbNomeCAO->text(), Dados().NomeCAO);
    QCOMPARE(janela->lbCriando->text(), QStringLiteral("Criando prestação de contas..."));
    // The "creating" label exists with its text from the start but stays hidden until a report is
    // being created.
    QVERIFY(janela->lbCriando->isHidden());
    QCOMPARE(Prestacao().PrestacaoAtual, -1);
}

// The index as the window builds it for reports read from the database.
void TstPrincipal::abrirPrestacao_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("classificacao");
    QTest::addColumn<QString>("sede");
    QTest::addColumn<int>("empregados");
    QTest::addColumn<int>("voluntarios");
    QTest::addColumn<QStringList>("presentes");
    QTest::addColumn<QStringList>("ausentes");
    // Long captions shared by several rows are kept as constants, so a typo cannot make one row
    // pass by accident.
    const QString doar = QStringLiteral("Demonstrativo de Origens e Aplicações de Recursos - DOAR");
    const QString dfc = QStringLiteral("Demonstração dos Fluxos de Caixa");
    const QString trib = QStringLiteral("Tributos abrangidos pela Imunidade ou Isenção Tributária");
    // Row fields are year, classification, seat state code, employees, volunteers, then entries
    // that must and must not appear. 2010 still has DOAR, DFC and the DIPJ entries but not
    // governance. 2019 has governance and the tax-immunity entry but no DOAR. 2008 has DOAR but no
    // DFC.
    QTest::newRow("2010") << 2010 << 1 << "33" << 0 << 0
                          << QStringList{doar, dfc, "Espelho da DIPJ", "DIPJ - Ativo"}
                          << QStringList{"Gestão e Governança", trib};
    QTest::newRow("2019") << 2019 << 1 << "33" << 0 << 0 << QStringList{"Gestão e Governança", trib}
                          << QStringList{doar, "Espelho da DIPJ"};
    QTest::newRow("2008") << 2008 << 1 << "33" << 0 << 0 << QStringList{doar} << QStringList{dfc};
    // Classification 2 adds "Quadro Associativo". A seat of "33", equal to the state's code, hides
    // the in-state main address, and seat "35" shows it.
    QTest::newRow("associação") << 2022 << 2 << "33" << 0 << 0 << QStringList{"Quadro Associativo"}
                                << QStringList{"Endereço Principal neste Estado"};
    QTest::newRow("sede fora") << 2022 << 1 << "35" << 0 << 0 << QStringList{"Endereço Principal neste Estado"}
                               << QStringList{"Quadro Associativo"};
    // Four employees and one volunteer add the remuneration entry and the volunteer profile
    // entries.
    QTest::newRow("empregados e voluntários")
        << 2022 << 1 << "33" << 4 << 1
        << QStringList{"Benefícios e Estruturas de Remuneração", "Termo de Adesão/Sexo/Ocupação",
                       "Grau de Instrução/Idade", "Horas Doadas/Atividades"}
        << QStringList{};
    // No employees but a volunteer value of 2 gives "Voluntariado Externo", without the
    // remuneration or volunteer-profile entries.
    QTest::newRow("sem empregados nem voluntários")
        << 2022 << 1 << "33" << 0 << 2 << QStringList{"Voluntariado Externo"}
        << QStringList{"Benefícios e Estruturas de Remuneração", "Termo de Adesão/Sexo/Ocupação"};
}

void TstPrincipal::abrirPrestacao()
{
    QFETCH(int, ano);
    QFETCH(int, classificacao);
    QFETCH(QString, sede);
    QFETCH(int, empregados);
    QFETCH(int, voluntarios);
    QFETCH(QStringList, presentes);
    QFETCH(QStringList, ausentes);
    // The conditions are written to the database first, so AbrirPrestacao has to read them back
    // into Prestacao() for the comparisons that follow.
    const int id = NovaPrestacao(banco->db(), ano, classificacao, sede, empregados, voluntarios,
                                 QStringLiteral("FUNDAÇÃO TESTE"));
    QVERIFY(id > 0);
    QVERIFY(janela->AbrirPrestacao(id));
    QCOMPARE(Prestacao().PrestacaoAtual, id);
    QCOMPARE(Prestacao().AnoPrestacao, ano);
    QCOMPARE(Prestacao().ClassificacaoPrestacao, classificacao);
    QCOMPARE(Prestacao().EmpregadosPrestacao, empregados);
    QCOMPARE(Prestacao().VoluntariosPrestacao, voluntarios);
    // The status panels show "ano-base 2022" style text for the year, and the entity name.
    QCOMPARE(janela->painel0->text(), QStringLiteral("ano-base %1").arg(ano));
    QCOMPARE(janela->painel1->text(), QStringLiteral("FUNDAÇÃO TESTE"));
    QVERIFY(janela->areaTrabalho->isVisible());
    QVERIFY(!janela->fundo->isVisible());
    // Actions that need an open report become enabled once it opens.
    QVERIFY(janela->Acao(QStringLiteral("actFecharPC"))->isEnabled());
    QVERIFY(janela->Acao(QStringLiteral("actVerificarPC"))->isEnabled());
    // The window shows exactly the index computed for the report.
    CondicoesIndice c;
    // The same conditions are rebuilt by hand, with the state's code "33" as IdUFEstado. They go
    // through the index pipeline, GerarLinhasIndice → LerEntradasIndice → MontarArvoreIndice →
    // DescreverArvore, and the result must equal the window's texts exactly, including order.
    c.Ano = ano;
    c.UFSede = sede;
    c.IdUFEstado = QStringLiteral("33");
    c.Classificacao = classificacao;
    c.Empregados = empregados;
    c.Voluntarios = voluntarios;
    QCOMPARE(janela->TextosIndice(), DescreverArvore(MontarArvoreIndice(LerEntradasIndice(GerarLinhasIndice(c)))));
    // Trimmed before the contains checks, so leading or trailing spaces in the window's texts do
    // not affect the match.
    QStringList textos;
    for (const QString &t : janela->TextosIndice())
        textos << t.trimmed();
    for (const QString &p : presentes)
        QVERIFY2(textos.contains(p), qPrintable(p));
    for (const QString &a : ausentes)
        QVERIFY2(!textos.contains(a), qPrintable(a));
    // After opening, the first top-level entry is the current one.
    QCOMPARE(janela->tvIndice->currentItem(), janela->tvIndice->topLevelItem(0));
}

void TstPrincipal::prestacaoInexistente()
{
    QString aviso;
    // The hook captures the text of the message box and closes it, so AbrirPrestacao returns
    // instead of waiting on a modal.
    AoAbrirModal([&](QWidget *w) {
        if (auto *m = qobject_cast<QMessageBox *>(w))
            aviso = m->text();
        w->close();
    });
    // Id 4242 does not exist in the table that cleanup emptied. The window warns, returns false
    // and stays in the closed state.
    QVERIFY(!janela->AbrirPrestacao(4242));
    QCOMPARE(aviso, QStringLiteral("Prestação não encontrada"));
    QVERIFY(!janela->areaTrabalho->isVisible());
    QCOMPARE(Prestacao().PrestacaoAtual, -1);
    QVERIFY(!janela->AbrirPrestacao(-1));
}

void TstPrincipal::apresentacaoAposAbrir()
{
    const int id = NovaPrestacao(banco->db(), 2022, 1, QStringLiteral("33"), 0, 0, QStringLiteral("X"));
    QVERIFY(janela->AbrirPrestacao(id));
    // Selects "Apresentação do ZELPA", expands the first top-level item and builds the section
    // inside hostSecao. AbrirDados is called once with the report's id, and the screen name and
    // help id are set for that entry.
    janela->MostrarApresentacao();
    QCOMPARE(janela->tvIndice->currentItem()->text(0), QStringLiteral("Apresentação do ZELPA"));
    QVERIFY(janela->tvIndice->topLevelItem(0)->isExpanded());
    QVERIFY(SecaoAtual());
    QCOMPARE(SecaoAtual()->parentWidget(), janela->hostSecao);
    QCOMPARE(gContagem.aberturas, 1);
    QCOMPARE(gContagem.ultimaChave, id);
    QCOMPARE(Tela().TelaAtual, QStringLiteral("Apresentação do ZELPA"));
    QCOMPARE(Tela().AjudaAtual, QStringLiteral("IDH_objetivodoprograma"));
    // "Como fazer a entrega da PC" names its class differently from the class created.
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(QStringLiteral("Como fazer a entrega da PC")));
    QCOMPARE(gContagem.fechamentos, 1);
    QCOMPARE(gContagem.aberturas, 2);
    QVERIFY(SecaoAtual());
    QCOMPARE(Tela().AjudaAtual, QStringLiteral("IDH_manualestado"));
    // An entry whose section is not built: the host stays empty.
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(QStringLiteral("Orçamento")));
    QVERIFY(!SecaoAtual());
    QCOMPARE(Tela().TelaAtual, QStringLiteral("Orçamento"));
}

void TstPrincipal::grupoEsvaziaHost()
{
    const int id = NovaPrestacao(banco->db(), 2022, 1, QStringLiteral("33"), 0, 0, QStringLiteral("X"));
    QVERIFY(janela->AbrirPrestacao(id));
    janela->MostrarApresentacao();
    QVERIFY(SecaoAtual());
    // A group entry has no section of its own. Selecting it closes the current section and expands
    // the group.
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(QStringLiteral("Dados Cadastrais")));
    QVERIFY(!SecaoAtual());
    QCOMPARE(gContagem.fechamentos, 1);
    QCOMPARE(janela->ItemDoIndice(QStringLiteral("Dados Cadastrais"))->isExpanded(), true);
    // The closed section is released with deleteLater. Once the deferred deletes are flushed, no
    // child form may remain anywhere in the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(janela->hostSecao->findChildren<TCustomZelpaChildForm *>().isEmpty());
    QVERIFY(janela->findChildren<TCustomZelpaChildForm *>().isEmpty());
}

void TstPrincipal::trocaDeEntradaGravaSemPerguntar()
{
    const int id = NovaPrestacao(banco->db(), 2022, 1, QStringLiteral("33"), 0, 0, QStringLiteral("X"));
    QVERIFY(janela->AbrirPrestacao(id));
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(QStringLiteral("Empregabilidade e Regime Contábil e SPED")));
    auto *s = dynamic_cast<SecaoTeste *>(SecaoAtual());
    QVERIFY(s);
    // DefinirValor changes only the cache, so the section reports pending changes while the
    // database still holds the old value.
    QVERIFY(s->tabela->DefinirValor(QStringLiteral("NumeroEmpregados"), 12));
    QVERIFY(s->HaAlteracoes());
    // VigiaModais counts dialogs opened while it exists. Switching entries must write the pending
    // 12 without asking, so the count stays 0.
    VigiaModais vigia;
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(QStringLiteral("Ativo")));
    QCOMPARE(vigia.abertas, 0);
    QCOMPARE(banco->valor(QStringLiteral("SELECT NumeroEmpregados FROM DadosBalanco WHERE IdPrestacao = %1").arg(id))
                 .toInt(), 12);
    QCOMPARE(janela->tvIndice->currentItem()->text(0), QStringLiteral("Ativo"));
    // "Salvar alterações" writes the section shown; SalvarTelaAtual too.
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(QStringLiteral("Empregabilidade e Regime Contábil e SPED")));
    s = dynamic_cast<SecaoTeste *>(SecaoAtual());
    QVERIFY(s);
    QCOMPARE(s->tabela->Valor(QStringLiteral("NumeroEmpregados")).toInt(), 12);
    s->tabela->DefinirValor(QStringLiteral("NumeroEmpregados"), 13);
    // The save action and SalvarTelaAtual are checked with distinct values, 13 then 14, so each
    // write is seen on its own.
    janela->Acao(QStringLiteral("actSalvarAlteracoes"))->trigger();
    QCOMPARE(banco->valor(QStringLiteral("SELECT NumeroEmpregados FROM DadosBalanco WHERE IdPrestacao = %1").arg(id))
                 .toInt(), 13);
    s->tabela->DefinirValor(QStringLiteral("NumeroEmpregados"), 14);
    janela->SalvarTelaAtual();
    QCOMPARE(banco->valor(QStringLiteral("SELECT NumeroEmpregados FROM DadosBalanco WHERE IdPrestacao = %1").arg(id))
                 .toInt(), 14);
}

// A save that fails warns once, keeps what was typed and the entry shown.
void TstPrincipal::falhaAoGravarAvisaUmaVezEFica()
{
    const int id = NovaPrestacao(banco->db(), 2022, 1, QStringLiteral("33"), 0, 0, QStringLiteral("X"));
    QVERIFY(janela->AbrirPrestacao(id));
    const QString entrada = QStringLiteral("Empregabilidade e Regime Contábil e SPED");
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(entrada));
    auto *s = dynamic_cast<SecaoTeste *>(SecaoAtual());
    QVERIFY(s);
    // A trigger that aborts every UPDATE on DadosBalanco makes the next save of the section fail.
    QVERIFY(banco->exec(QStringLiteral("CREATE TRIGGER bloqueio BEFORE UPDATE ON DadosBalanco "
                                       "BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")));
    QStringList avisos;
    // Field warnings go to a list instead of the screen, so the test can count them and nothing
    // blocks.
    DefinirAvisoCampo([&avisos](QWidget *, const QString &t) { avisos << t; });
    QVERIFY(s->tabela->DefinirValor(QStringLiteral("NumeroEmpregados"), 12));
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(QStringLiteral("Ativo")));
    // Deferred deletes are flushed, so a section scheduled for deletion despite the failure would
    // be gone before SecaoAtual is compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hook is cleared and the trigger dropped before the first assertion. A failing QCOMPARE
    // returns at once and would otherwise leave the trigger for later tests.
    DefinirAvisoCampo({});
    QVERIFY(banco->exec(QStringLiteral("DROP TRIGGER bloqueio")));
    // One failed switch gives exactly one warning. The section, the selected entry and the typed
    // 12 all stay.
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(SecaoAtual(), s);                                         // still shown
    QCOMPARE(janela->tvIndice->currentItem()->text(0), entrada);
    QCOMPARE(s->tabela->Valor(QStringLiteral("NumeroEmpregados")).toInt(), 12);
    QVERIFY(s->HaAlteracoes());
    // With the trigger gone, the same pending edit saves.
    janela->Acao(QStringLiteral("actSalvarAlteracoes"))->trigger();    // now it goes through
    QCOMPARE(banco->valor(QStringLiteral("SELECT NumeroEmpregados FROM DadosBalanco WHERE IdPrestacao = %1").arg(id))
                 .toInt(), 12);
}

// "--abrir ID --tela LEGENDA" and the pendency list's jump: the report opens
// at the entry; an unknown report or entry is told and changes nothing else.
void TstPrincipal::abrirEntradaPelaLinhaDeComando()
{
    const int id = NovaPrestacao(banco->db(), 2022, 1, QStringLiteral("33"), 0, 0, QStringLiteral("X"));
    QString erro;
    // AbrirEntrada opens the report and selects the entry by caption, filling erro when either
    // step fails.
    QVERIFY2(janela->AbrirEntrada(id, QStringLiteral("Empregabilidade e Regime Contábil e SPED"), &erro), qPrintable(erro));
    QCOMPARE(janela->PrestacaoAberta(), id);
    QCOMPARE(janela->tvIndice->currentItem()->text(0), QStringLiteral("Empregabilidade e Regime Contábil e SPED"));
    QVERIFY(dynamic_cast<SecaoTeste *>(SecaoAtual()));
    // An unknown caption reports the caption in the message and leaves the report open.
    QVERIFY(!janela->AbrirEntrada(id, QStringLiteral("Tela que não existe"), &erro));
    QCOMPARE(erro, QStringLiteral("A tela \"Tela que não existe\" não existe no índice desta prestação de contas."));
    QCOMPARE(janela->PrestacaoAberta(), id);
    // A missing report (id + 1000 in a freshly emptied table) reports its number, and the report
    // already open stays open.
    QVERIFY(!janela->AbrirEntrada(id + 1000, QString(), &erro));
    QCOMPARE(erro, QStringLiteral("A prestação de contas número %1 não existe.").arg(id + 1000));
    QCOMPARE(janela->PrestacaoAberta(), id);
}

void TstPrincipal::opcoesDoPrograma_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("abrir");
    QTest::addColumn<QString>("tela");
    // Each row gives arguments, whether parsing succeeds, and the expected --abrir and --tela
    // values. These are only checked when parsing succeeds. Both "--abrir 3" and "--abrir=7" forms
    // are accepted.
    QTest::newRow("nenhuma") << QStringList{} << true << -1 << QString();
    QTest::newRow("abrir e tela") << QStringList{"--abrir", "3", "--tela", "Cadastro"} << true << 3 << "Cadastro";
    QTest::newRow("com igual") << QStringList{"--abrir=7", "--tela=Outros Endereços"} << true << 7 << "Outros Endereços";
    // --tela and --pendencia need --abrir. --abrir needs an integer after it, and unknown options
    // and a blank pendência are rejected.
    QTest::newRow("tela sem abrir") << QStringList{"--tela", "Cadastro"} << false << -1 << "Cadastro";
    QTest::newRow("abrir sem número") << QStringList{"--abrir", "x"} << false << -1 << QString();
    QTest::newRow("abrir no fim") << QStringList{"--abrir"} << false << -1 << QString();
    QTest::newRow("desconhecida") << QStringList{"--nada"} << false << -1 << QString();
    QTest::newRow("pendência") << QStringList{"--abrir", "3", "--pendencia", "CEP"} << true << 3 << QString();
    QTest::newRow("pendência sem abrir") << QStringList{"--pendencia", "CEP"} << false << -1 << QString();
    QTest::newRow("pendência vazia") << QStringList{"--abrir", "3", "--pendencia", " "} << false << 3 << QString();
}

void TstPrincipal::opcoesDoPrograma()
{
    QFETCH(QStringList, argumentos);
    QFETCH(bool, ok);
    QFETCH(int, abrir);
    QFETCH(QString, tela);
    OpcoesPrograma o;
    QString erro;
    QCOMPARE(LerOpcoes(argumentos, &o, &erro), ok);
    // erro is filled exactly when parsing fails.
    QCOMPARE(erro.isEmpty(), ok);
    if (ok) {
        QCOMPARE(o.abrir, abrir);
        QCOMPARE(o.tela, tela);
    }
    QVERIFY(TextoAjuda().contains(QStringLiteral("--abrir ID")));
    QVERIFY(TextoAjuda().contains(QStringLiteral("--pendencia TEXTO")));
    // In the pendência rows, the value is the last argument, for example "CEP".
    if (ok && argumentos.contains(QStringLiteral("--pendencia")))
        QCOMPARE(o.pendencia, argumentos.last());
}

// Clearing the statements acts on the open report only.
void TstPrincipal::apagarContasSoComPrestacaoAberta()
{
    QAction *apagar = janela->Acao(QStringLiteral("actApagaDemonstr"));
    // With an effect set, the action's enabled state follows the open report: disabled before
    // opening and after closing.
    janela->DefinirEfeito(QStringLiteral("actApagaDemonstr"), [] {});
    QVERIFY(!apagar->isEnabled());
    const int id = NovaPrestacao(banco->db(), 2022, 1, QStringLiteral("33"), 0, 0, QStringLiteral("X"));
    QVERIFY(janela->AbrirPrestacao(id));
    QVERIFY(apagar->isEnabled());
    janela->FecharPrestacao();
    QVERIFY(!apagar->isEnabled());
}

// An action given its effect twice runs only the last one (a delivery
// registered twice would run twice and wait on its own questions).
void TstPrincipal::efeitoDefinidoDuasVezesValeUmaVez()
{
    int primeiro = 0, segundo = 0;
    // The second DefinirEfeito replaces the first, so one trigger runs only the later effect:
    // primeiro stays 0 and segundo becomes 1.
    janela->DefinirEfeito(QStringLiteral("actApagaDemonstr"), [&] { ++primeiro; });
    janela->DefinirEfeito(QStringLiteral("actApagaDemonstr"), [&] { ++segundo; });
    const int id = NovaPrestacao(banco->db(), 2022, 1, QStringLiteral("33"), 0, 0, QStringLiteral("X"));
    QVERIFY(janela->AbrirPrestacao(id));
    QAction *apagar = janela->Acao(QStringLiteral("actApagaDemonstr"));
    QVERIFY(apagar->isEnabled());
    apagar->trigger();
    QCOMPARE(primeiro, 0);
    QCOMPARE(segundo, 1);
    janela->FecharPrestacao();
}

void TstPrincipal::reconstruirIndice()
{
    const int id = NovaPrestacao(banco->db(), 2022, 1, QStringLiteral("33"), 0, 0, QStringLiteral("X"));
    QVERIFY(janela->AbrirPrestacao(id));
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(QStringLiteral("Empregabilidade e Regime Contábil e SPED")));
    TCustomZelpaChildForm *s = SecaoAtual();
    QVERIFY(s);
    QVERIFY(!janela->ItemDoIndice(QStringLiteral("Quadro Associativo")));
    QVERIFY(!janela->ItemDoIndice(QStringLiteral("Benefícios e Estruturas de Remuneração")));
    // The context is changed the way a section would change it (classification 2, three
    // employees), and the section's rebuild signal is emitted. The index is then rebuilt from the
    // context and gains the entries those values call for.
    Prestacao().ClassificacaoPrestacao = 2;
    Prestacao().EmpregadosPrestacao = 3;
    emit s->reconstruirIndice();
    QVERIFY(janela->ItemDoIndice(QStringLiteral("Quadro Associativo")));
    QVERIFY(janela->ItemDoIndice(QStringLiteral("Benefícios e Estruturas de Remuneração")));
    // Same entry selected, its parent expanded, the section not reopened.
    QCOMPARE(janela->tvIndice->currentItem()->text(0), QStringLiteral("Empregabilidade e Regime Contábil e SPED"));
    QVERIFY(janela->tvIndice->currentItem()->parent()->isExpanded());
    // The rebuild keeps the shown section. No extra open or close is counted, and the index stays
    // active.
    QCOMPARE(SecaoAtual(), s);
    QCOMPARE(gContagem.aberturas, 1);
    QCOMPARE(gContagem.fechamentos, 0);
    QVERIFY(Tela().IndiceAtivo);
}

void TstPrincipal::fecharPrestacao()
{
    const int id = NovaPrestacao(banco->db(), 2022, 1, QStringLiteral("33"), 0, 0, QStringLiteral("X"));
    QVERIFY(janela->AbrirPrestacao(id));
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(QStringLiteral("Empregabilidade e Regime Contábil e SPED")));
    auto *s = dynamic_cast<SecaoTeste *>(SecaoAtual());
    QVERIFY(s);
    // Left unsaved on purpose: closing the report must write it, so 21 reaches the database.
    s->tabela->DefinirValor(QStringLiteral("NumeroEmpregados"), 21);
    // Closing the report closes the section and clears the current report. It also disables the
    // close action and brings back the background panel.
    janela->Acao(QStringLiteral("actFecharPC"))->trigger();
    QCOMPARE(gContagem.fechamentos, 1);
    QVERIFY(!SecaoAtual());
    QCOMPARE(Prestacao().PrestacaoAtual, -1);
    QVERIFY(!janela->Acao(QStringLiteral("actFecharPC"))->isEnabled());
    QVERIFY(!janela->areaTrabalho->isVisible());
    QVERIFY(janela->fundo->isVisible());
    QCOMPARE(banco->valor(QStringLiteral("SELECT NumeroEmpregados FROM DadosBalanco WHERE IdPrestacao = %1").arg(id))
                 .toInt(), 21);
    // Opening it again works from the closed state.
    QVERIFY(janela->AbrirPrestacao(id));
    QVERIFY(janela->areaTrabalho->isVisible());
}

// A report open in the program is held by it (the command line's writing
// commands refuse it) until it is closed; a report another process holds
// is not opened, and the message names it and who holds it.
void TstPrincipal::prestacaoAbertaPertenceAoPrograma()
{
    const int id = NovaPrestacao(banco->db(), 2022, 1, QStringLiteral("33"), 0, 0, QStringLiteral("X"));
    const int outra = NovaPrestacao(banco->db(), 2021, 1, QStringLiteral("33"), 0, 0, QStringLiteral("Y"));
    QVERIFY(janela->AbrirPrestacao(id));
    QString erro;
    // The window holds the open report, so another lock on it fails with a message giving this
    // process's pid.
    QVERIFY(!TravarPrestacao(id, &erro));
    QVERIFY2(erro.startsWith(QStringLiteral("A prestação de contas número %1 está aberta no programa Zelpa (processo %2)")
                                 .arg(id).arg(QCoreApplication::applicationPid())),
             qPrintable(erro));
    {
        // Another process (this one standing for it) holds the other report.
        const auto alheia = TravarPrestacao(outra, &erro);
        QVERIFY2(alheia, qPrintable(erro));
        QString aviso;
        AoAbrirModal([&aviso](QWidget *w) {
            if (auto *m = qobject_cast<QMessageBox *>(w))
                aviso = m->text();
            w->close();
        });
        // The held report is refused, the message names it, and the report that was open stays
        // open and locked.
        QVERIFY(!janela->AbrirPrestacao(outra));
        QVERIFY2(aviso.startsWith(QStringLiteral("A prestação de contas número %1 está").arg(outra)), qPrintable(aviso));
        QCOMPARE(janela->PrestacaoAberta(), id);
        QVERIFY(!TravarPrestacao(id));
    }
    // Once the block ends, the other report's lock is released and it opens. Switching reports
    // releases the lock on the first.
    QVERIFY(janela->AbrirPrestacao(outra));
    QVERIFY(TravarPrestacao(id, &erro));          // let go with the switch
    QVERIFY(!TravarPrestacao(outra));
    janela->Acao(QStringLiteral("actFecharPC"))->trigger();
    // Closing releases the last lock, so the report can be locked again.
    QVERIFY(TravarPrestacao(outra, &erro));
}

void TstPrincipal::excluirPrestacaoAberta()
{
    const int outra = NovaPrestacao(banco->db(), 2021, 1, QStringLiteral("33"), 0, 0, QStringLiteral("OUTRA"));
    const int aberta = NovaPrestacao(banco->db(), 2022, 1, QStringLiteral("33"), 0, 0, QStringLiteral("ABERTA"));
    QVERIFY(janela->AbrirPrestacao(aberta));
    janela->MostrarApresentacao();
    // Deleting another report leaves the open one open.
    const auto excluir = [&](int linha) {
        AoAbrirModal([&, linha](QWidget *w) {
            auto *dlg = qobject_cast<TdlgSelecionarPC *>(w);
            if (!dlg) {
                w->close();
                return;
            }
            QCOMPARE(dlg->lbTitulo->text(), QStringLiteral("Zelpa - Prestação de Contas - Excluir Prestação de Contas"));
            dlg->grade->setCurrentIndex(dlg->modelo->index(linha, 0));
            AoAbrirModal([](QWidget *c) { ClicarBotao(c, QStringLiteral("Sim")); });
            ClicarBotao(dlg, QStringLiteral("OK"));
        });
        janela->Acao(QStringLiteral("actExcluirPC"))->trigger();
    };
    // Row 0 is the 2021 report the first time, as the next check shows. After it is deleted, row 0
    // is the open report.
    excluir(0);
    QCOMPARE(banco->contar(QStringLiteral("FROM Prestacoes WHERE IdPrestacao = %1").arg(outra)), 0);
    QCOMPARE(Prestacao().PrestacaoAtual, aberta);
    QCOMPARE(Prestacao().AnoPrestacao, 2022);
    QVERIFY(janela->areaTrabalho->isVisible());
    QVERIFY(SecaoAtual());
    // Deleting the open report closes it first.
    excluir(0);
    QCOMPARE(banco->contar(QStringLiteral("FROM Prestacoes WHERE IdPrestacao = %1").arg(aberta)), 0);
    QCOMPARE(janela->PrestacaoAberta(), -1);
    QVERIFY(!janela->areaTrabalho->isVisible());
    QVERIFY(!SecaoAtual());
    // The section was closed only once, when the open report itself was deleted. The report's
    // DadosBalanco row goes with it.
    QCOMPARE(gContagem.fechamentos, 1);
    QCOMPARE(banco->contar(QStringLiteral("FROM DadosBalanco WHERE IdPrestacao = %1").arg(aberta)), 0);
}

void TstPrincipal::fecharJanelaGrava()
{
    const int id = NovaPrestacao(banco->db(), 2022, 1, QStringLiteral("33"), 0, 0, QStringLiteral("X"));
    QVERIFY(janela->AbrirPrestacao(id));
    janela->tvIndice->setCurrentItem(janela->ItemDoIndice(QStringLiteral("Empregabilidade e Regime Contábil e SPED")));
    auto *s = dynamic_cast<SecaoTeste *>(SecaoAtual());
    QVERIFY(s);
    janela->SalvarTelaAtual();            // unbinds the edit actions
    s->tabela->DefinirValor(QStringLiteral("NumeroEmpregados"), 33);
    // close() returns true, so the window accepted closing. The edit made after the explicit save
    // is still written.
    QVERIFY(janela->close());
    QCOMPARE(banco->valor(QStringLiteral("SELECT NumeroEmpregados FROM DadosBalanco WHERE IdPrestacao = %1").arg(id))
                 .toInt(), 33);
}

void TstPrincipal::manualAusente()
{
    // The data folder is pointed at the test folder. The manual the action opens still loads, in a
    // top-level viewer named fVisualizadorPdf with at least one page.
    Programa().PastaDados = banco->pasta.path();
    // The action opens the manual shipped with the program in its viewer...
    janela->Acao(QStringLiteral("ActManualAreas"))->trigger();
    QWidget *visualizador = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("fVisualizadorPdf") && w->isVisible())
            visualizador = w;
    QVERIFY(visualizador);
    QCOMPARE(visualizador->windowTitle(), QStringLiteral("Manual de Áreas de Atuação"));
    auto *visao = visualizador->findChild<QPdfView *>(QStringLiteral("pdfView"));
    QVERIFY(visao && visao->document() && visao->document()->pageCount() > 0);
    visualizador->close();
    // ...and a manual file that is missing is reported, under the same title.
    QString aviso, titulo;
    AoAbrirModal([&](QWidget *w) {
        if (auto *m = qobject_cast<QMessageBox *>(w)) {
            aviso = m->text();
            titulo = m->windowTitle();
        }
        w->close();
    });
    // A path in the test folder where no Areas.pdf exists. MostrarDocumentoPdf returns false and
    // warns with the file name, under a title that contains the manual's.
    QVERIFY(!MostrarDocumentoPdf(janela, banco->pasta.filePath(QStringLiteral("Areas.pdf")),
                                 QStringLiteral("Manual de Áreas de Atuação")));
    QVERIFY2(aviso.contains(QStringLiteral("Areas.pdf")) && aviso.contains(QStringLiteral("não foi encontrado")),
             qPrintable(aviso));
    QVERIFY(titulo.contains(QStringLiteral("Manual de Áreas de Atuação")));
}

void TstPrincipal::novaPrestacaoPelaAcao()
{
    // The hook fills the new-report dialog with year 2019 and confirms. Any other modal is closed.
    AoAbrirModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TdlgNovaPC *>(w);
        if (!dlg) {
            w->close();
            return;
        }
        dlg->edAno->setValue(2019);
        ClicarBotao(dlg, QStringLiteral("OK"));
    });
    janela->Acao(QStringLiteral("actNovaPC"))->trigger();
    // The table was emptied in cleanup, so the largest id is the report the action just created.
    const int id = banco->valor(QStringLiteral("SELECT MAX(IdPrestacao) FROM Prestacoes")).toInt();
    QVERIFY(id > 0);
    QCOMPARE(banco->valor(QStringLiteral("SELECT Ano FROM Prestacoes WHERE IdPrestacao = %1").arg(id)).toInt(), 2019);
    QCOMPARE(janela->PrestacaoAberta(), id);
    QVERIFY(janela->lbCriando->isHidden());
    // The new report opens on the presentation entry with its year in the status panel, and its
    // 2019 index includes governance.
    QCOMPARE(janela->tvIndice->currentItem()->text(0), QStringLiteral("Apresentação do ZELPA"));
    QCOMPARE(janela->painel0->text(), QStringLiteral("ano-base 2019"));
    QVERIFY(janela->ItemDoIndice(QStringLiteral("Gestão e Governança")));
    // Cancelling the dialog creates nothing.
    AoAbrirModal([](QWidget *w) { ClicarBotao(w, QStringLiteral("Cancelar")); });
    janela->Acao(QStringLiteral("actNovaPC"))->trigger();
    QCOMPARE(banco->contar(QStringLiteral("FROM Prestacoes")), 1);
    QCOMPARE(janela->PrestacaoAberta(), id);
}

void TstPrincipal::janelasDoMenu_data()
{
    // Each row gives a menu action and the title expected on the modal it opens.
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("sobre") << "ActSobre" << "Sobre...";
    QTest::newRow("tela inicial") << "ActTelaInicio" << "Avisos";
}

void TstPrincipal::janelasDoMenu()
{
    QFETCH(QString, acao);
    QFETCH(QString, titulo);
    QString visto;
    bool somenteLeitura = false;
    AoAbrirModal([&](QWidget *w) {
        visto = w->windowTitle();
        // The start screen counts as read-only when the state combo is disabled, the prompt is
        // hidden and RJ is shown.
        if (auto *t = qobject_cast<TfTelaInicial *>(w))
            somenteLeitura = !t->cbEstado->isEnabled() && t->lbPrompt->isHidden()
                             && t->cbEstado->currentText() == QLatin1String("RJ");
        w->close();
    });
    janela->Acao(acao)->trigger();
    QCOMPARE(visto, titulo);
    if (acao == QLatin1String("ActTelaInicio"))
        QVERIFY(somenteLeitura);
    // Opening these windows must not change the chosen state.
    QCOMPARE(Programa().SiglaEstado, QStringLiteral("RJ"));     // nothing chosen again
}

void TstPrincipal::splash()
{
    TfSplash s;
    QVERIFY(!s.Imagem().isNull());
    // The emblem is limited to 160 pixels high. The texts are the four office names in order,
    // joined by newlines.
    QVERIFY(s.Imagem().height() <= 160);
    QCOMPARE(s.Textos(),
             QStringList({Dados().NomeMP, Dados().NomePGJ, Dados().NomePF, Dados().NomeCAO}).join(QLatin1Char('\n')));
    QCOMPARE(s.Versao(), QStringLiteral("Versão ") + Programa().VersaoPrograma);
    // Everything it shows fits in the window: the emblem beside the texts,
    // the longest office name wrapped, the version below.
    const QImage tela = s.grab().toImage();
    // The window leaves more than 300 pixels beside the emblem for the texts and is at least as
    // tall as the emblem. Its grab has the widget's own size.
    QVERIFY(s.width() > s.Imagem().width() + 300);
    QVERIFY(s.height() >= s.Imagem().height());
    QCOMPARE(tela.size(), s.size());
    // The stored emblem is the one shown.
    QPixmap guardado;
    // The emblem stored under "BRASAO" in the state data, decoded, must have the same size as the
    // one the splash uses.
    QVERIFY(guardado.loadFromData(Dados().qUF.value(QStringLiteral("BRASAO")).toByteArray()));
    QCOMPARE(TfSplash::Brasao().size(), guardado.size());

    // Prepared ahead on another thread (as at start-up): the same picture;
    // one prepared for another state is not taken.
    const QImage direto = s.Imagem().toImage();
    // The emblem is prepared on a thread that is joined before use. A new splash then shows the
    // same picture as one prepared directly.
    std::thread([] { TfSplash::PrepararBrasao(); }).join();
    QCOMPARE(TfSplash().Imagem().toImage(), direto);
    const QString sigla = Programa().SiglaEstado;
    // An emblem prepared while SP is loaded gives a different picture. After the original state is
    // restored, a new splash must not take that SP picture and shows the original again.
    QVERIFY(Dados().CarregarEstado(QStringLiteral("SP")));
    TfSplash::PrepararBrasao();
    const QImage deSP = TfSplash().Imagem().toImage();
    QVERIFY(Dados().CarregarEstado(sigla));
    QVERIFY(deSP != direto);
    QCOMPARE(TfSplash().Imagem().toImage(), direto);
}

QTEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
