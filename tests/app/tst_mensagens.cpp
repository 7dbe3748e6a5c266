// The message box every notice and question of the program goes through:
// the icon and title each kind gets, which button Enter and Esc press, the
// answer given back, and a question answered with the normal cursor.

#include "app/modais.h"
#include "app/utilitarios_ui.h"

#include <QAbstractButton>
#include <QMessageBox>

// Registers TipoMensagem as a metatype so it can be a QTest data column and be read by QFETCH.
Q_DECLARE_METATYPE(TipoMensagem)

class TstMensagens : public QObject
{
    Q_OBJECT
private slots:
    void caixa_data();
    void caixa();
    void perguntaComCursorNormal();
};

namespace {

// The question a section asks when another program changed its rows.
const QList<BotaoMensagem> kTresBotoes = {{QStringLiteral("Recarregar"), PapelBotao::Destrutivo},
                                          {QStringLiteral("Manter o digitado"), PapelBotao::Aceitar},
                                          {QStringLiteral("Cancelar"), PapelBotao::Rejeitar}};

// What the callback reads off the open box; it is checked after CaixaMensagem returns, when the
// box has already closed.
struct Vista {
    bool aberta = false;
    // padrao holds the text of the box's default button, and nome holds its objectName.
    QString titulo, texto, padrao, nome;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QStringList botoes;
};

} // namespace

// Each row sets up one Mensagem, one key or click to close it, and what the box must have shown
// and given back.
void TstMensagens::caixa_data()
{
    QTest::addColumn<TipoMensagem>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("botoes");          // how many of kTresBotoes (0: none)
    QTest::addColumn<bool>("comOk");
    // padrao and escape are indexes into the named buttons, and -1 means none is given.
    QTest::addColumn<int>("padrao");
    QTest::addColumn<int>("escape");
    QTest::addColumn<QString>("acao");        // "Enter", "Esc" or a button's text
    // The expected return: the index of the chosen named button, or -1 when the box was closed by
    // OK.
    QTest::addColumn<int>("resposta");
    QTest::addColumn<int>("icone");
    QTest::addColumn<QString>("tituloVisto");
    QTest::addColumn<QString>("padraoVisto");

    // The title the box gets when the message has no title of its own.
    const QString programa = QString::fromUtf8(kTituloAplicacao);
    // A notice with no named buttons shows only OK, and Enter closes it with -1.
    QTest::newRow("aviso") << TipoMensagem::Atencao << QString() << 0 << false << -1 << -1 << "Enter" << -1
                           << int(QMessageBox::Warning) << programa << "OK";
    QTest::newRow("informação com título") << TipoMensagem::Informacao << "Avisos" << 0 << false << -1 << -1 << "Esc"
                                           << -1 << int(QMessageBox::Information) << "Avisos" << "OK";
    QTest::newRow("erro") << TipoMensagem::Erro << QString() << 0 << false << -1 << -1 << "OK" << -1
                          << int(QMessageBox::Critical) << programa << "OK";
    // Enter and Esc both cancel; a named button gives its index.
    QTest::newRow("pergunta, Enter") << TipoMensagem::Atencao << QString() << 3 << false << 2 << 2 << "Enter" << 2
                                     << int(QMessageBox::Warning) << programa << "Cancelar";
    // Enter would press Recarregar here, but Esc presses the escape button, so the answer is 2.
    QTest::newRow("pergunta, Esc") << TipoMensagem::Atencao << QString() << 3 << false << 0 << 2 << "Esc" << 2
                                   << int(QMessageBox::Warning) << programa << "Recarregar";
    QTest::newRow("pergunta, botão") << TipoMensagem::Atencao << QString() << 3 << false << 2 << 2
                                     << "Manter o digitado" << 1 << int(QMessageBox::Warning) << programa
                                     << "Cancelar";
    // Here Enter presses the default button, Recarregar, so the answer is 0 and not the cancel
    // index.
    QTest::newRow("pergunta, padrão não cancela") << TipoMensagem::Atencao << QString() << 3 << false << 0 << 2
                                                  << "Enter" << 0 << int(QMessageBox::Warning) << programa
                                                  << "Recarregar";
    // A notice with an extra button ("Abrir a pasta"): OK stays the default.
    QTest::newRow("OK e mais um, Enter") << TipoMensagem::Informacao << QString() << 1 << true << -1 << -1 << "Enter"
                                         << -1 << int(QMessageBox::Information) << programa << "OK";
    // With comOk set, clicking the single named button still gives its index 0, and OK stays the
    // default.
    QTest::newRow("OK e mais um, botão") << TipoMensagem::Informacao << QString() << 1 << true << -1 << -1
                                         << "Recarregar" << 0 << int(QMessageBox::Information) << programa << "OK";
}

void TstMensagens::caixa()
{
    QFETCH(TipoMensagem, tipo);
    QFETCH(QString, titulo);
    QFETCH(int, botoes);
    QFETCH(bool, comOk);
    QFETCH(int, padrao);
    QFETCH(int, escape);
    QFETCH(QString, acao);
    QFETCH(int, resposta);
    QFETCH(int, icone);
    QFETCH(QString, tituloVisto);
    QFETCH(QString, padraoVisto);

    // The parent is shown before the box opens over it.
    QWidget pai;
    pai.show();
    Mensagem m;
    m.tipo = tipo;
    m.texto = QStringLiteral("Texto da mensagem,\ncom duas linhas.");
    m.titulo = titulo;
    // mid(0, n) takes the first n buttons, and n = 0 gives an empty list.
    m.botoes = kTresBotoes.mid(0, botoes);
    m.comOk = comOk;
    m.padrao = padrao;
    m.escape = escape;
    m.nome = QStringLiteral("msgTeste");

    Vista v;
    // The callback is set up before CaixaMensagem is called, because it can only read and close
    // the box while that call is still running.
    EsperarModal(
        [&v, acao](QWidget *w) {
            // The predicate only accepts a QMessageBox, so this cast is correct.
            auto *caixa = static_cast<QMessageBox *>(w);
            v.aberta = true;
            v.titulo = caixa->windowTitle();
            v.texto = caixa->text();
            v.icone = caixa->icon();
            v.nome = caixa->objectName();
            // defaultButton() may be null, and then an empty string is recorded.
            v.padrao = caixa->defaultButton() ? caixa->defaultButton()->text() : QString();
            for (QAbstractButton *b : caixa->buttons())
                v.botoes << b->text();
            // The action is either a key sent to the box or the text of the button to click.
            if (acao == u"Enter")
                QTest::keyClick(caixa, Qt::Key_Return);
            else if (acao == u"Esc")
                QTest::keyClick(caixa, Qt::Key_Escape);
            else
                ClicarBotao(caixa, acao);
        },
        true, 5000, [](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; });
    // The call returns only once the callback has closed the box.
    const int r = CaixaMensagem(&pai, m);

    QVERIFY(v.aberta);
    QCOMPARE(r, resposta);
    QCOMPARE(v.titulo, tituloVisto);
    QCOMPARE(v.texto, m.texto);
    QCOMPARE(int(v.icone), icone);
    QCOMPARE(v.nome, m.nome);
    QCOMPARE(v.padrao, padraoVisto);
    QStringList esperados;
    // OK is expected when there are no named buttons or when comOk asks for it. For example, "OK e
    // mais um" expects OK and Recarregar.
    if (botoes == 0 || comOk)
        esperados << QStringLiteral("OK");
    for (const BotaoMensagem &b : std::as_const(m.botoes))
        esperados << b.texto;
    // Both lists are sorted, so only which buttons appear is compared, not the order they are laid
    // out in.
    v.botoes.sort();
    esperados.sort();
    QCOMPARE(v.botoes, esperados);
}

// The caller may be showing the busy cursor (a save waiting); a question
// is answered with the arrow, and the caller's cursor comes back after.
void TstMensagens::perguntaComCursorNormal()
{
    // Stands in for a caller showing the busy cursor while a save waits.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Mensagem m;
    m.texto = QStringLiteral("Continuar?");
    m.botoes = kTresBotoes;
    // Both the default button and the escape button are Cancelar, at index 2.
    m.padrao = m.escape = 2;
    Qt::CursorShape durante = Qt::WaitCursor;
    EsperarModal(
        [&durante](QWidget *w) {
            // When no override cursor is set, the plain arrow is what the user sees, so that also
            // counts as the arrow.
            durante = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            QTest::keyClick(w, Qt::Key_Escape);
        },
        true, 5000, [](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; });
    // Esc presses the escape button, so the answer is 2; a null parent is accepted too.
    QCOMPARE(CaixaMensagem(nullptr, m), 2);
    QCOMPARE(durante, Qt::ArrowCursor);
    // After the question closes, the caller's busy cursor must be back.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Removes the test's own override cursor so it doesn't reach later tests.
    QApplication::restoreOverrideCursor();
}

// QTEST_MAIN provides the application object that both the message box and the cursor calls need.
QTEST_MAIN(TstMensagens)
#include "tst_mensagens.moc"
