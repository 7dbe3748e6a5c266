// The shared windows and the report dialogs: initial screen, Confirmar, the
// wait window, the search, new report, selection and deletion.

#include "apoio/banco_teste.h"
#include "app/modais.h"

#include "app/dialogos_prestacao.h"
#include "app/procura.h"
#include "app/tela_inicial.h"
#include "app/utilitarios_ui.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/prestacoes.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

// Qt Test class for the shared dialogs. Each _data slot feeds rows to the slot of the same name,
// and modal windows are answered from a callback registered with AoAbrirModal before the call that
// opens them.
class TstDialogos : public QObject
{
    Q_OBJECT
private slots:
    void confirmarMostraOTextoInteiro();
    void telaInicialDigitada_data();
    void telaInicialDigitada();
    void telaInicialRecusaSiglaInvalida();
    void telaInicialSomenteLeitura();
    void telaInicialSiteDoSuporte();
    void estadoEscolhidoGuardado_data();
    void estadoEscolhidoGuardado();
    void confirmar_data();
    void confirmar();
    void aguardeProgresso_data();
    void aguardeProgresso();
    void aguardeBloqueiaOutrasJanelas();
    void mensagem();
    void novaPCExercicio_data();
    void novaPCExercicio();
    void novaPCLimites();
    void procurarLinha_data();
    void procurarLinha();
    void janelaProcura();
    void selecionar_data();
    void selecionar();
    void selecionarListaVazia();
    void selecionarSemCadastroNaoListada();
    void edicaoAdministrador_data();
    void edicaoAdministrador();
    void excluir_data();
    void excluir();
    void excluirInexistente();
};

// Each row pairs what is typed into the state box with the trimmed, upper-case sigla that is
// expected back.
void TstDialogos::telaInicialDigitada_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("sigla");
    QTest::newRow("minúsculas e espaço") << "rj " << "RJ";
    QTest::newRow("espaços antes") << "  sp" << "SP";
    QTest::newRow("misturado") << "mG" << "MG";
}

void TstDialogos::telaInicialDigitada()
{
    QFETCH(QString, digitado);
    QFETCH(QString, sigla);
    // An empty temporary folder makes PrepararConfiguracao create a fresh Zelpa.cfg there, and
    // criada confirms that it did.
    QTemporaryDir pasta;
    bool criada = false;
    QString erro;
    QVERIFY2(PrepararConfiguracao(pasta.path(), &criada, &erro), qPrintable(erro));
    QVERIFY(criada);
    // The freshly created configuration's Estado value makes the box show the placeholder UF.
    TfTelaInicial tela(Programa().Config.Valor(QStringLiteral("Estado")));
    QCOMPARE(tela.cbEstado->currentText(), QStringLiteral("UF"));
    QCOMPARE(tela.lbVersao->text(), QStringLiteral("Versão: ") + Programa().VersaoPrograma);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    // Select-all followed by Backspace empties the editable combo. Typing and then Return must
    // accept the dialog and hide it.
    QLineEdit *ed = tela.cbEstado->lineEdit();
    ed->selectAll();
    QTest::keyClick(ed, Qt::Key_Backspace);
    Digitar(ed, digitado);
    QTest::keyClick(ed, Qt::Key_Return);
    QCOMPARE(tela.result(), int(QDialog::Accepted));
    QVERIFY(!tela.isVisible());
    QCOMPARE(tela.cbEstado->currentText(), sigla);      // written back into the box
    // Writing through GravarEstado and reading the file back from disk shows that the sigla is
    // persisted, not just held in Programa().
    QVERIFY(GravarEstado(tela.Sigla(), &erro));
    Configuracao lida;
    QVERIFY(lida.Carregar(pasta.filePath(QStringLiteral("Zelpa.cfg"))));
    QCOMPARE(lida.Valor(QStringLiteral("Estado")), sigla);
}

void TstDialogos::estadoEscolhidoGuardado_data()
{
    QTest::addColumn<QString>("escolhido");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("reescrito");
    QTest::newRow("mesmo estado") << "RJ" << "RJ" << false;
    QTest::newRow("mesmo estado digitado em minúsculas") << "rj " << "RJ" << false;
    QTest::newRow("outro estado") << "SP" << "SP" << true;
    QTest::newRow("outro estado digitado em minúsculas") << " mg" << "MG" << true;
}

// Each row starts from a configuration holding RJ. It then checks both the normalised state kept
// in Programa() and whether the file was rewritten.
void TstDialogos::estadoEscolhidoGuardado()
{
    QFETCH(QString, escolhido);
    QFETCH(QString, estado);
    QFETCH(bool, reescrito);
    QTemporaryDir pasta;
    bool criada = false;
    QString erro;
    QVERIFY2(PrepararConfiguracao(pasta.path(), &criada, &erro), qPrintable(erro));
    QVERIFY2(GravarEstado(QStringLiteral("RJ"), &erro), qPrintable(erro));
    const QString arquivo = pasta.filePath(QStringLiteral("Zelpa.cfg"));
    // The modification time is pushed back to a fixed past moment, so any rewrite by
    // GuardarEstadoEscolhido shows up as a changed timestamp.
    const QDateTime antiga(QDate(2001, 1, 1), QTime(12, 0));
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(antiga, QFileDevice::FileModificationTime));
    }
    QVERIFY2(GuardarEstadoEscolhido(escolhido, &erro), qPrintable(erro));
    QCOMPARE(Programa().SiglaEstado, estado);
    // The file is rewritten only when the normalised choice differs from the stored RJ. For
    // example, "rj " becomes RJ and leaves the file alone, while " mg" becomes MG and rewrites it.
    QCOMPARE(QFileInfo(arquivo).lastModified() != antiga, reescrito);
    Configuracao lida;
    QVERIFY(lida.Carregar(arquivo));
    QCOMPARE(lida.Valor(QStringLiteral("Estado")), estado);
}

void TstDialogos::telaInicialRecusaSiglaInvalida()
{
    // Two letters are not enough: only the 27 states have office texts.
    for (const char *digitado : {"rio", "UF", "xx"}) {
        // A fresh dialog is built for each attempt. "rio" has three letters, and "UF" and "xx"
        // have two letters but name no state.
        TfTelaInicial tela(QStringLiteral("RJ"));
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        tela.cbEstado->setEditText(QString::fromLatin1(digitado));
        QString aviso;
        // Closing the message box from the callback lets the Return key press come back; its text
        // is kept so the warning can be checked.
        AoAbrirModal([&](QWidget *w) {
            if (auto *m = qobject_cast<QMessageBox *>(w))
                aviso = m->text();
            w->close();
        });
        QTest::keyClick(tela.cbEstado->lineEdit(), Qt::Key_Return);
        QVERIFY2(aviso.contains(QStringLiteral("27 siglas")), digitado);
        QVERIFY(tela.isVisible());                            // still choosing
        // The refused entry stays in the box, shown in upper case, so the user can correct it.
        QCOMPARE(tela.cbEstado->currentText(), QString::fromLatin1(digitado).toUpper());
    }
}

void TstDialogos::telaInicialSomenteLeitura()
{
    // The second argument true gives the read-only form: the box is disabled, the prompt is hidden
    // and the preset sigla is still shown.
    TfTelaInicial tela(QStringLiteral("RJ"), true);
    QVERIFY(!tela.cbEstado->isEnabled());
    QVERIFY(tela.lbPrompt->isHidden());
    QCOMPARE(tela.cbEstado->currentText(), QStringLiteral("RJ"));
    TfTelaInicial normal(QStringLiteral("RJ"));
    QVERIFY(normal.cbEstado->isEnabled());
    QVERIFY(!normal.lbPrompt->isHidden());
    QCOMPARE(normal.windowTitle(), QStringLiteral("Avisos"));
}

// The support site opens from its link with the mouse and, reached with
// Tab, with the keyboard.
class ReceptorUrl : public QObject
{
    Q_OBJECT
public:
    // URLs received from QDesktopServices, in the order they were opened.
    QList<QUrl> abertas;
public slots:
    void abrir(const QUrl &url) { abertas << url; }
};

void TstDialogos::telaInicialSiteDoSuporte()
{
    ReceptorUrl receptor;
    // Any https URL opened through QDesktopServices now goes to receptor.abrir instead of a
    // browser, so the test can count the opens.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &receptor, "abrir");
    TfTelaInicial tela(QStringLiteral("RJ"));
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QTest::mouseClick(tela.btSite, Qt::LeftButton);
    tela.btSite->setFocus();
    QVERIFY(tela.btSite->hasFocus());
    QTest::keyClick(tela.btSite, Qt::Key_Space);
    // The handler is removed before the comparison, so it does not outlive receptor if a check
    // fails.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The mouse click and the Space key each open kSiteSuporte once, which gives two equal
    // entries.
    QCOMPARE(receptor.abertas, (QList<QUrl>{QUrl(QString::fromLatin1(kSiteSuporte)), QUrl(QString::fromLatin1(kSiteSuporte))}));
    QVERIFY(tela.isVisible());   // the state is still to be chosen
}

// Only the Sim button confirms. Escape, Não, closing the window and Enter all give false, so
// Return does not trigger a confirming default.
void TstDialogos::confirmar_data()
{
    QTest::addColumn<QString>("resposta");   // key or button
    QTest::addColumn<bool>("esperado");
    QTest::newRow("Escape") << "Escape" << false;
    QTest::newRow("Não") << "Não" << false;
    QTest::newRow("Sim") << "Sim" << true;
    QTest::newRow("fechar a janela") << "fechar" << false;
    QTest::newRow("Enter não confirma") << "Enter" << false;
}

// A long destructive question is shown whole: every wrapped line fits.
void TstDialogos::confirmarMostraOTextoInteiro()
{
    // A long entity name forces the deletion question to wrap over several lines.
    const QString pergunta = PerguntaExclusao(2022, QStringLiteral("ASSOCIAÇÃO BENEFICENTE DOS AMIGOS DO BAIRRO DE "
                                                                   "SÃO CRISTÓVÃO E ADJACÊNCIAS DO RIO DE JANEIRO"));
    bool cabe = false;
    AoAbrirModal([&](QWidget *w) {
        auto *l = w->findChild<QLabel *>(QStringLiteral("lbTexto"));
        // The label fits when its height covers heightForWidth at its current width, spans at
        // least two lines, and lies wholly inside the dialog.
        cabe = l->height() >= l->heightForWidth(l->width()) && l->height() >= 2 * l->fontMetrics().lineSpacing()
               && w->rect().contains(l->geometry());
        ClicarBotao(w, QStringLiteral("Não"));
    });
    // The callback answers Não, so Confirmar returns false; cabe is read only after the dialog has
    // closed.
    QVERIFY(!Confirmar(pergunta));
    QVERIFY(cabe);
}

void TstDialogos::confirmar()
{
    QFETCH(QString, resposta);
    QFETCH(bool, esperado);
    QString titulo, texto;
    AoAbrirModal([&](QWidget *w) {
        titulo = w->windowTitle();
        texto = w->findChild<QLabel *>(QStringLiteral("lbTexto"))->text();
        // Enter is sent to the focused widget when there is one, as a real key press would be, and
        // to the dialog otherwise.
        if (resposta == QLatin1String("Escape"))
            QTest::keyClick(w, Qt::Key_Escape);
        else if (resposta == QLatin1String("Enter"))
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
        else if (resposta == QLatin1String("fechar"))
            w->close();
        else
            ClicarBotao(w, resposta);
    });
    QCOMPARE(Confirmar(QStringLiteral("Excluir prestação de 2022 da Associação Ção?")), esperado);
    QCOMPARE(titulo, QStringLiteral("Confirmação"));
    QCOMPARE(texto, QStringLiteral("Excluir prestação de 2022 da Associação Ção?"));
    // One dialog, reused.
    static QDialog *primeira = DialogoConfirmar();
    QCOMPARE(DialogoConfirmar(), primeira);
}

// barra is the progress bar's integer value and percentual the label text. Sums above 100 are
// capped: 33.4 × 3 + 5 = 105.2 shows 100, while 10 + 15.4 = 25.4 shows " 25".
void TstDialogos::aguardeProgresso_data()
{
    QTest::addColumn<QList<double>>("passos");
    QTest::addColumn<int>("barra");
    QTest::addColumn<QString>("percentual");
    QTest::newRow("nenhum") << QList<double>{} << 0 << "0";
    QTest::newRow("parcial") << QList<double>{10, 15.4} << 25 << " 25";
    QTest::newRow("exato") << QList<double>{50, 50} << 100 << "100";
    QTest::newRow("acima de 100") << QList<double>{40, 40, 40} << 100 << "100";
    QTest::newRow("frações acima") << QList<double>{33.4, 33.4, 33.4, 5} << 100 << "100";
}

void TstDialogos::aguardeProgresso()
{
    QFETCH(QList<double>, passos);
    QFETCH(int, barra);
    QFETCH(QString, percentual);
    // Showing the window with a text makes that text the window title; a plain MostrarAguarde
    // later brings back "Aguarde...".
    MostrarAguardeTexto(QStringLiteral("Verificando"));
    QWidget *j = JanelaAguarde();
    QVERIFY(j && j->isVisible());
    QCOMPARE(j->windowTitle(), QStringLiteral("Verificando"));
    for (double p : passos)
        AguardeAvanca(p);
    QCOMPARE(j->findChild<QProgressBar *>()->value(), barra);
    QCOMPARE(j->findChild<QLabel *>(QStringLiteral("lbPercentual"))->text(), percentual);
    // The accumulated progress stays at or below 100 however many steps are reported.
    QVERIFY(AguardeProgresso() <= 100.0);
    FecharAguarde();
    QVERIFY(!j->isVisible());
    // Progress reported while closed changes nothing; showing again starts at 0.
    AguardeAvanca(30);
    MostrarAguarde();
    QCOMPARE(j->findChild<QProgressBar *>()->value(), 0);
    QCOMPARE(AguardeProgresso(), 0.0);
    QCOMPARE(j->windowTitle(), QStringLiteral("Aguarde..."));
    FecharAguarde();
}

void TstDialogos::aguardeBloqueiaOutrasJanelas()
{
    QWidget outra;
    // Installed as an event filter on the other window, its bloqueios and desbloqueios counters
    // are checked after each show and close of the wait window.
    ContaBloqueio conta;
    outra.installEventFilter(&conta);
    outra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&outra));
    MostrarAguarde();
    // Application modality is what stops input to the other top-level window while the wait window
    // is up.
    QCOMPARE(JanelaAguarde()->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), JanelaAguarde());
    QCOMPARE(conta.bloqueios, 1);       // input to the other window stops
    AguardeAvanca(10);
    FecharAguarde();
    QCOMPARE(conta.desbloqueios, 1);
    MostrarAguarde();
    QCOMPARE(conta.bloqueios, 2);
    // Unlike FecharAguarde, this drops the window itself, so JanelaAguarde then returns null; the
    // other window is unblocked a second time.
    LiberarAguarde();
    QVERIFY(!JanelaAguarde());
    QCOMPARE(conta.desbloqueios, 2);
}

void TstDialogos::mensagem()
{
    // No message window exists before the first MostrarMensagem.
    QVERIFY(!JanelaMensagem());
    MostrarMensagem(QStringLiteral("Gravando a prestação de contas"));
    QWidget *m = JanelaMensagem();
    QVERIFY(m && m->isVisible());
    QVERIFY(m->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(m->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(m->cursor().shape(), Qt::WaitCursor);
    QStringList textos;
    for (QLabel *l : m->findChildren<QLabel *>())
        textos << l->text();
    // Two labels in this order: the given text, then a fixed "Aguarde...".
    QCOMPARE(textos, (QStringList{"Gravando a prestação de contas", "Aguarde..."}));
    // A second call reuses the window and only replaces the text of lbTexto.
    MostrarMensagem(QStringLiteral("Outra"));          // the same window again
    QCOMPARE(JanelaMensagem(), m);
    QCOMPARE(m->findChild<QLabel *>(QStringLiteral("lbTexto"))->text(), QStringLiteral("Outra"));
    EsconderMensagem();
    QVERIFY(!m->isVisible());
}

void TstDialogos::novaPCExercicio_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("exercicio");
    // The exercise shown is the year after the base year typed; for example, 2022 gives Exercício
    // 2023.
    QTest::newRow("2022") << 2022 << "Exercício 2023";
    QTest::newRow("mínimo") << 2000 << "Exercício 2001";
    QTest::newRow("2010") << 2010 << "Exercício 2011";
}

void TstDialogos::novaPCExercicio()
{
    QFETCH(int, ano);
    QFETCH(QString, exercicio);
    TdlgNovaPC dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("ZELPA - Nova Prestação de Contas"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Select-all followed by typing replaces the spin box value key by key, as a user would change
    // it.
    dlg.edAno->selectAll();
    QTest::keyClicks(dlg.edAno, QString::number(ano));
    QCOMPARE(dlg.Ano(), ano);
    QCOMPARE(dlg.lbExercicio->text(), exercicio);
}

void TstDialogos::novaPCLimites()
{
    TdlgNovaPC dlg;
    QCOMPARE(dlg.edAno->minimum(), 2000);
    // The range runs from 2000 to AnoBaseMaximo, and the dialog opens on the newest year allowed.
    QCOMPARE(dlg.edAno->maximum(), AnoBaseMaximo());
    QCOMPARE(dlg.edAno->value(), AnoBaseMaximo());
    QCOMPARE(dlg.lbExercicio->text(), QStringLiteral("Exercício %1").arg(AnoBaseMaximo() + 1));
    dlg.edAno->setValue(AnoBaseMaximo() + 5);     // the box keeps to its range
    QCOMPARE(dlg.Ano(), AnoBaseMaximo());
}

namespace {
QStandardItemModel *ModeloNomes(QObject *pai)
{
    // Column 0 holds filler and column 1 holds the names. Rows 0 to 4 mix case, accents and
    // padding spaces, and the model is owned by pai.
    auto *m = new QStandardItemModel(0, 2, pai);
    const QStringList nomes = {"ASSOCIAÇÃO ALFA", "Fundação Beta", "instituto gama", "  ASSOCIACAO DELTA  ",
                               "Fundação Épsilon"};
    for (const QString &n : nomes)
        m->appendRow({new QStandardItem(QStringLiteral("x")), new QStandardItem(n)});
    return m;
}
} // namespace

void TstDialogos::procurarLinha_data()
{
    // inicio is the row the search starts after (-1 means before the first row), direcao is 1 or
    // -1, and linha is the row expected, or -1 when nothing is found.
    QTest::addColumn<QString>("agulha");
    QTest::addColumn<bool>("caixa");
    QTest::addColumn<int>("inicio");
    QTest::addColumn<int>("direcao");
    QTest::addColumn<int>("linha");
    QTest::newRow("próxima ignorando caixa") << "fundação" << false << -1 << 1 << 1;
    // The search starts past inicio: from row 1 it skips the hit there and finds Fundação Épsilon
    // at row 4, and from row 4 nothing is left.
    QTest::newRow("a partir da achada") << "fundação" << false << 1 << 1 << 4;
    QTest::newRow("fim sem achar") << "fundação" << false << 4 << 1 << -1;
    QTest::newRow("caixa considerada") << "Gama" << true << -1 << 1 << -1;
    QTest::newRow("caixa considerada acha") << "gama" << true << -1 << 1 << 2;
    // The needle is trimmed, so "  delta " matches the padded row 3.
    QTest::newRow("agulha com espaços") << "  delta " << false << -1 << 1 << 3;
    QTest::newRow("para trás") << "associa" << false << 4 << -1 << 3;
    QTest::newRow("para trás até o início") << "alfa" << false << 3 << -1 << 0;
    // Only a-z change case: accented letters are compared as typed.
    QTest::newRow("acento como está") << "ÉPSILON" << false << 0 << 1 << 4;
    QTest::newRow("acento minúsculo não acha maiúsculo") << "épsilon" << false << 0 << 1 << -1;
    QTest::newRow("letras sem acento ignoram caixa") << "fundaçãO" << false << -1 << 1 << 1;
    // A blank needle, empty after trimming, matches the very next row.
    QTest::newRow("vazia acha a seguinte") << " " << false << 0 << 1 << 1;
}

void TstDialogos::procurarLinha()
{
    QFETCH(QString, agulha);
    QFETCH(bool, caixa);
    QFETCH(int, inicio);
    QFETCH(int, direcao);
    QFETCH(int, linha);
    QStandardItemModel *m = ModeloNomes(this);
    QCOMPARE(ProcurarLinha(m, 1, inicio, direcao, agulha, caixa), linha);
    // The model was parented to the test object, so it is deleted here to stop models piling up
    // across data rows.
    delete m;
}

void TstDialogos::janelaProcura()
{
    QTableView grade;
    grade.setModel(ModeloNomes(&grade));
    grade.setCurrentIndex(grade.model()->index(0, 1));
    TfProcura janela(&grade);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Procura cadeia de caracteres"));
    // The window opens with a single space in the search box and the grid's current cell in
    // edAtual.
    QCOMPARE(janela.edTexto->text(), QStringLiteral(" "));
    QCOMPARE(janela.edAtual->text(), QStringLiteral("ASSOCIAÇÃO ALFA"));
    janela.edTexto->clear();
    Digitar(janela.edTexto, QStringLiteral("fundação"));
    janela.btProximo->click();
    QCOMPARE(grade.currentIndex().row(), 1);
    QCOMPARE(janela.edAtual->text(), QStringLiteral("Fundação Beta"));
    janela.btProximo->click();
    QCOMPARE(grade.currentIndex().row(), 4);
    janela.btProximo->click();                      // none further: stays
    QCOMPARE(grade.currentIndex().row(), 4);
    // Going backward from row 4 passes rows 3 and 2, which have no "fundação", and stops at row 1.
    janela.btAnterior->click();
    QCOMPARE(grade.currentIndex().row(), 1);
    QVERIFY(!janela.btFechar->isHidden());
    // Stopping: the search halts where it is.
    int linhasVistas = 0;
    // The stop callback is called by the search; its third call returns true, and the search gives
    // up with -1 after calling it exactly three times.
    QCOMPARE(ProcurarLinha(grade.model(), 1, -1, 1, QStringLiteral("nada"), false,
                           [&] { return ++linhasVistas > 2; }, {}, nullptr), -1);
    QCOMPARE(linhasVistas, 3);
}

// ---- dialogs over the database -------------------------------------------------

namespace {

// Fixture that, when its database opens, creates one report per (year, name) pair, sets the entity
// name and keeps the ids in the same order. If the database fails, ids stays empty.
struct Relatorios {
    BancoTeste b;
    QList<int> ids;
    explicit Relatorios(const QList<QPair<int, QString>> &rel)
    {
        // Without a database nothing is created; every test checks b with VERIFICAR_BANCO before
        // reading ids.
        if (!b.ok)
            return;
        for (const auto &r : rel) {
            QString erro;
            const int id = CriarPrestacao(b.db(), r.first, &erro);
            ids << id;
            // Bound parameters keep the name, which may be empty or accented, out of the SQL text.
            QSqlQuery q(b.db());
            q.prepare(QStringLiteral("UPDATE DadosCadastrais SET NomeEntidade = :n WHERE IdPrestacao = :id"));
            q.bindValue(QStringLiteral(":n"), r.second);
            q.bindValue(QStringLiteral(":id"), id);
            q.exec();
        }
    }
};

} // namespace

void TstDialogos::selecionar_data()
{
    // acao says how the dialog is left and linha which row is highlighted. Closing the window
    // still returns the highlighted report, while Cancelar and Escape return -1.
    QTest::addColumn<QString>("acao");
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("esperada");    // index into the reports, -1 none
    QTest::newRow("OK na segunda") << "OK" << 1 << 1;
    QTest::newRow("duplo clique na terceira") << "duplo" << 2 << 2;
    QTest::newRow("fechar a janela leva a destacada") << "fechar" << 1 << 1;
    QTest::newRow("Cancelar") << "Cancelar" << 1 << -1;
    QTest::newRow("Escape") << "Escape" << 2 << -1;
}

void TstDialogos::selecionar()
{
    QFETCH(QString, acao);
    QFETCH(int, linha);
    QFETCH(int, esperada);
    // Grid row and report index coincide in the data rows even though the years run 2020, 2021,
    // 2010, so the dialog is expected to list reports in creation order.
    Relatorios r({{2020, QStringLiteral("ASSOCIAÇÃO UM")}, {2021, QStringLiteral("FUNDAÇÃO DOIS")},
                  {2010, QString()}});
    VERIFICAR_BANCO(r.b);
    // Marked values in the current-report context let the cancel rows show that nothing was
    // overwritten.
    Prestacao().PrestacaoAtual = 77;
    Prestacao().AnoPrestacao = 1999;
    Prestacao().NomeEntidadePrestacao = QStringLiteral("ANTERIOR");
    QStringList cabecalho;
    QString titulo;
    AoAbrirModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TdlgSelecionarPC *>(w);
        QVERIFY(dlg);
        titulo = dlg->lbTitulo->text();
        for (int c = 0; c < dlg->modelo->columnCount(); ++c)
            cabecalho << dlg->modelo->headerData(c, Qt::Horizontal).toString();
        const QModelIndex i = dlg->modelo->index(linha, TdlgSelecionarPC::ColNome);
        dlg->grade->setCurrentIndex(i);
        if (acao == QLatin1String("OK") || acao == QLatin1String("Cancelar"))
            ClicarBotao(dlg, acao);
        else if (acao == QLatin1String("duplo")) {
            // Emits the view's signal directly instead of simulating a mouse double click on the
            // cell.
            emit dlg->grade->doubleClicked(i);
        } else if (acao == QLatin1String("Escape"))
            QTest::keyClick(dlg, Qt::Key_Escape);
        else
            dlg->close();
    });
    const int id = TdlgSelecionarPC::SelecionarPrestacao(nullptr, QStringLiteral("Abrir Prestação de Contas"));
    QCOMPARE(titulo, QStringLiteral("Zelpa - Prestação de Contas - Abrir Prestação de Contas"));
    QCOMPARE(cabecalho, (QStringList{"Ano", "nº", "Nome Empresarial da Entidade", "rc", "pr"}));
    if (esperada < 0) {
        QCOMPARE(id, -1);
        QCOMPARE(Prestacao().PrestacaoAtual, 77);       // context untouched
        QCOMPARE(Prestacao().NomeEntidadePrestacao, QStringLiteral("ANTERIOR"));
        return;
    }
    QCOMPARE(id, r.ids[esperada]);
    QCOMPARE(Prestacao().PrestacaoAtual, id);
    const int anos[] = {2020, 2021, 2010};
    const QString nomes[] = {QStringLiteral("ASSOCIAÇÃO UM"), QStringLiteral("FUNDAÇÃO DOIS"), QString()};
    QCOMPARE(Prestacao().AnoPrestacao, anos[esperada]);
    QCOMPARE(Prestacao().NomeEntidadePrestacao, nomes[esperada]);
}

void TstDialogos::selecionarListaVazia()
{
    // A database with no reports at all.
    BancoTeste b;
    VERIFICAR_BANCO(b);
    // Nothing to choose: the user is told so.
    QString aviso;
    AoAbrirModal([&](QWidget *w) {
        if (auto *m = qobject_cast<QMessageBox *>(w))
            aviso = m->text();
        w->close();
    });
    QCOMPARE(TdlgSelecionarPC::SelecionarPrestacao(nullptr, QStringLiteral("Selecione a prestação de contas")), -1);
    QCOMPARE(aviso, QString::fromUtf8(kNenhumaPrestacao));
}

void TstDialogos::selecionarSemCadastroNaoListada()
{
    Relatorios r({{2020, QStringLiteral("COM CADASTRO")}, {2021, QStringLiteral("SEM CADASTRO")}});
    VERIFICAR_BANCO(r.b);
    // Removing the cadastral row hides that report, so only the first report is listed.
    QVERIFY(r.b.exec(QStringLiteral("DELETE FROM DadosCadastrais WHERE IdPrestacao = %1").arg(r.ids[1])));
    TdlgSelecionarPC dlg(QStringLiteral("Abrir Prestação de Contas"));
    QVERIFY(dlg.Carregar());
    QCOMPARE(dlg.Linhas(), 1);
    QCOMPARE(dlg.IdDaLinha(0), r.ids[0]);
    // Names are shown in 50 characters; the full one is kept.
    QVERIFY(r.b.exec(QStringLiteral("UPDATE DadosCadastrais SET NomeEntidade = '%1' WHERE IdPrestacao = %2")
                         .arg(QString(70, QLatin1Char('N'))).arg(r.ids[0])));
    QVERIFY(dlg.Carregar());
    QCOMPARE(dlg.modelo->item(0, TdlgSelecionarPC::ColNome)->text().size(), 50);
}

void TstDialogos::edicaoAdministrador_data()
{
    // Edits go to the year or RETIFICADORA column of the second report. Refused values (not
    // numeric, year 1999, 7, or text carrying SQL) bring a warning and restore the old value.
    QTest::addColumn<int>("coluna");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("ano") << int(TdlgSelecionarPC::ColAno) << "2015" << true;
    QTest::newRow("retificadora") << int(TdlgSelecionarPC::ColPr) << "1" << true;
    QTest::newRow("retificadora vazia") << int(TdlgSelecionarPC::ColPr) << "" << true;
    QTest::newRow("ano não numérico") << int(TdlgSelecionarPC::ColAno) << "abc" << false;
    QTest::newRow("ano fora da faixa") << int(TdlgSelecionarPC::ColAno) << "1999" << false;
    QTest::newRow("retificadora inválida") << int(TdlgSelecionarPC::ColPr) << "7" << false;
    QTest::newRow("injeção") << int(TdlgSelecionarPC::ColPr) << "1; DELETE FROM Prestacoes" << false;
}

void TstDialogos::edicaoAdministrador()
{
    QFETCH(int, coluna);
    QFETCH(QString, valor);
    QFETCH(bool, aceito);
    Relatorios r({{2020, QStringLiteral("UM")}, {2021, QStringLiteral("DOIS")}});
    VERIFICAR_BANCO(r.b);
    // Recuperacao is set to 1 here so the later check shows that an edit writes only the edited
    // column.
    QVERIFY(r.b.exec(QStringLiteral("UPDATE Prestacoes SET RETIFICADORA = 0, Recuperacao = 1 WHERE IdPrestacao = %1")
                         .arg(r.ids[1])));
    // Administrator mode is needed only while the dialog is built; the cells stay editable after
    // it is cleared.
    Programa().ModoAdministrador = QStringLiteral("1");
    TdlgSelecionarPC dlg(QStringLiteral("Abrir Prestação de Contas"));
    Programa().ModoAdministrador.clear();
    QVERIFY(dlg.Carregar());
    QVERIFY(dlg.modelo->item(1, TdlgSelecionarPC::ColAno)->isEditable());
    QVERIFY(!dlg.modelo->item(1, TdlgSelecionarPC::ColNome)->isEditable());
    QString aviso;
    // The warning appears only for refused values, so the callback is registered only in those
    // rows.
    if (!aceito)
        AoAbrirModal([&](QWidget *w) {
            if (auto *m = qobject_cast<QMessageBox *>(w))
                aviso = m->text();
            w->close();
        });
    dlg.modelo->item(1, coluna)->setText(valor);
    // Refused edits get 50 ms of event processing so the warning can open and close before the
    // database is read.
    QTest::qWait(aceito ? 0 : 50);
    const QString sql = QStringLiteral("SELECT %1 FROM Prestacoes WHERE IdPrestacao = %2")
                            .arg(coluna == TdlgSelecionarPC::ColAno ? "Ano" : "RETIFICADORA").arg(r.ids[1]);
    const QVariant gravado = r.b.valor(sql);
    // Still two reports: the text carrying SQL deleted nothing.
    QCOMPARE(r.b.contar(QStringLiteral("FROM Prestacoes")), 2);
    QCOMPARE(r.b.valor(QStringLiteral("SELECT Recuperacao FROM Prestacoes WHERE IdPrestacao = %1").arg(r.ids[1])).toInt(), 1);
    if (aceito) {
        // A NULL read back counts as empty, which matches the row with the empty retificadora.
        QCOMPARE(gravado.isNull() ? QString() : gravado.toString(), valor);
    } else {
        QVERIFY(!aviso.isEmpty());
        const QString antes = coluna == TdlgSelecionarPC::ColAno ? QStringLiteral("2021") : QStringLiteral("0");
        QCOMPARE(gravado.toString(), antes);
        QCOMPARE(dlg.modelo->item(1, coluna)->text(), antes);    // the grid shows it again
    }
    // The other report is untouched.
    QCOMPARE(r.b.valor(QStringLiteral("SELECT Ano FROM Prestacoes WHERE IdPrestacao = %1").arg(r.ids[0])).toInt(), 2020);
}

void TstDialogos::excluir_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<bool>("excluida");
    QTest::newRow("Sim") << "Sim" << true;
    QTest::newRow("Não") << "Não" << false;
}

void TstDialogos::excluir()
{
    QFETCH(QString, resposta);
    QFETCH(bool, excluida);
    // The second report has no name, so the question uses the "< nome não informado >"
    // placeholder.
    Relatorios r({{2020, QStringLiteral("ASSOCIAÇÃO UM")}, {2021, QString()}});
    VERIFICAR_BANCO(r.b);
    // The current-report context points at the first report; deleting the second must leave it
    // untouched.
    Prestacao().PrestacaoAtual = r.ids[0];
    Prestacao().AnoPrestacao = 2020;
    Prestacao().UFSedePrestacao = QStringLiteral("33");
    QString pergunta;
    AoAbrirModal([&](QWidget *w) {
        pergunta = w->findChild<QLabel *>(QStringLiteral("lbTexto"))->text();
        ClicarBotao(w, resposta);
    });
    QCOMPARE(ConfirmarExcluirPrestacao(nullptr, r.ids[1]), excluida);
    QCOMPARE(pergunta, QStringLiteral("Os dados não poderão ser recuperados após a exclusão.\n"
                                      "Excluir prestação de 2021 da < nome não informado >?"));
    const int resta = r.b.contar(QStringLiteral("FROM Prestacoes WHERE IdPrestacao = %1").arg(r.ids[1]));
    QCOMPARE(resta, excluida ? 0 : 1);
    // The report's ContasDemonstrativos rows go with it: present when the report is kept, gone
    // when it is deleted.
    QCOMPARE(r.b.contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1").arg(r.ids[1])) > 0,
             !excluida);
    QCOMPARE(r.b.contar(QStringLiteral("FROM Prestacoes WHERE IdPrestacao = %1").arg(r.ids[0])), 1);
    // The report being handled stays as it was.
    QCOMPARE(Prestacao().PrestacaoAtual, r.ids[0]);
    QCOMPARE(Prestacao().AnoPrestacao, 2020);
    QCOMPARE(Prestacao().UFSedePrestacao, QStringLiteral("33"));
}

void TstDialogos::excluirInexistente()
{
    BancoTeste b;
    VERIFICAR_BANCO(b);
    QString aviso;
    AoAbrirModal([&](QWidget *w) {
        if (auto *m = qobject_cast<QMessageBox *>(w))
            aviso = m->text();
        w->close();
    });
    // An id that is not in the database brings a warning and false.
    QVERIFY(!ConfirmarExcluirPrestacao(nullptr, 4242));
    QCOMPARE(aviso, QStringLiteral("Prestação não encontrada."));
    // Counts the modal windows opened from here on; id -1 must open none.
    VigiaModais vigia;
    QVERIFY(!ConfirmarExcluirPrestacao(nullptr, -1));    // nothing chosen: silent
    // The wait gives any queued dialog the chance to appear before the count is read.
    QTest::qWait(20);
    QCOMPARE(vigia.abertas, 0);
}

QTEST_MAIN(TstDialogos)
#include "tst_dialogos.moc"
