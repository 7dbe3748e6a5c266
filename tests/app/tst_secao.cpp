// The section framework: cached edits, save/cancel, notes and the
// administrator mode, on small sections built from field tables.

#include "apoio/banco_teste.h"
#include "app/apoio_secao.h"
#include "app/campos.h"
#include "app/observacoes.h"
#include "app/secao.h"
#include "store/banco.h"
#include "store/prestacoes.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A section over DadosOutros (and, optionally, a second dataset over
// DadosCadastrais saved with it).
class SecaoTeste : public TCustomZelpaChildForm
{
public:
    // Builds a section over DadosOutros with an integer MembrosRegistrados field and an upper-case
    // AuditoriaNome field, which is why typing "maria" is later stored as "MARIA". When
    // doisConjuntos is true, a DadosCadastrais cache with a Sigla field is added as a second
    // dataset, so Gravar writes both.
    SecaoTeste(const QString &titulo, bool doisConjuntos = false)
    {
        DefinirTitulo(titulo);
        // Each DefCampo feeds two places: its coluna tells the TabelaCache which column to load,
        // and the form binds a line edit to it. That is the edit Linha(s, name) finds.
        DefCampo membros{QStringLiteral("MembrosRegistrados"), {}, QStringLiteral("Membros"), TipoCampo::Inteiro};
        DefCampo nome{QStringLiteral("AuditoriaNome"), {}, QStringLiteral("Nome"), TipoCampo::Texto, Caixa::Alta};
        outros = new TabelaCache(QStringLiteral("DadosOutros"), {membros.coluna, nome.coluna}, this);
        // The main data source is the one the base AbrirDados opens. After opening, outros holds
        // the report's row even when the table has none.
        DefinirMainDataSource(outros);
        form = new FormularioCampos({{QStringLiteral("g"), QString(), {membros, nome}}}, outros, {}, Corpo());
        LayoutCorpo()->addWidget(form);
        if (doisConjuntos) {
            DefCampo sigla{QStringLiteral("Sigla"), {}, QStringLiteral("Sigla"), TipoCampo::Texto, Caixa::Alta};
            cadastro = new TabelaCache(QStringLiteral("DadosCadastrais"), {sigla.coluna}, this);
            // Registering cadastro means Gravar also writes it, in the same transaction as outros,
            // as falhaNaGravacaoNaoGravaNadaEAvisa checks.
            AdicionarConjunto(cadastro);
            form2 = new FormularioCampos({{QStringLiteral("g2"), QString(), {sigla}}}, cadastro, {}, Corpo());
            LayoutCorpo()->addWidget(form2);
        }
    }
    // The base class opens only the main source, so the extra dataset is opened here with the same
    // report id after it.
    void AbrirDados(int id) override
    {
        TCustomZelpaChildForm::AbrirDados(id);
        if (cadastro)
            AbrirConjunto(cadastro, id, false);
    }
    // These are public so the tests can read cached values and check the forms directly.
    TabelaCache *outros = nullptr;
    TabelaCache *cadastro = nullptr;
    FormularioCampos *form = nullptr;
    FormularioCampos *form2 = nullptr;
};

} // namespace

class TstSecao : public QObject
{
    Q_OBJECT

    int novaPrestacao(BancoTeste &b)
    {
        // CriarPrestacao returns a negative id on failure and fills erro. The error is logged, and
        // the negative id is still returned to the caller.
        QString erro;
        const int id = CriarPrestacao(b.db(), 2020, &erro);
        if (id < 0)
            qWarning() << erro;
        return id;
    }

private Q_SLOTS:
    // Runs before every test function. It clears administrator mode so a test that sets it does
    // not change button visibility or note editing in the tests that follow.
    void init() { Programa().ModoAdministrador.clear(); }

    // Another program changes a row the section read while something is
    // typed in it: the save does not write over it; the user reloads,
    // keeps what was typed over the new row, or stays on the section.
    void alteracaoExternaNaSecao_data()
    {
        // Each row is the button text that answers the external-change question when Gravar runs.
        QTest::addColumn<QString>("escolha");
        QTest::newRow("recarregar") << QString::fromUtf8(kRecarregar);
        QTest::newRow("manter") << QString::fromUtf8(kManterDigitado);
        QTest::newRow("cancelar") << QStringLiteral("Cancelar");
    }
    void alteracaoExternaNaSecao()
    {
        QFETCH(QString, escolha);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = novaPrestacao(b);
        // A known stored value of 7 lets the reload case be told apart from the typed 1234.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosOutros SET MembrosRegistrados = 7 WHERE IdPrestacao = %1").arg(id)));
        RespostasModais modais;
        auto *s = new SecaoTeste(QStringLiteral("Teste"));
        s->AbrirDados(id);
        // Selecting first makes the typed text replace 7 instead of being appended to it.
        Linha(s, QStringLiteral("MembrosRegistrados"))->selectAll();
        Digitar(Linha(s, QStringLiteral("MembrosRegistrados")), QStringLiteral("1234"));
        QVERIFY(s->HaAlteracoes());
        {
            // A second connection to the same working database stands in for another program. It
            // changes AuditoriaNome, a column the section read but the user did not edit.
            const QString conexao = QStringLiteral("outro_programa");
            QString erro;
            QVERIFY2(AbrirConexao(ArquivoBancoTrabalho(Programa().PastaDados), conexao, false, &erro), qPrintable(erro));
            QVERIFY(Executar(QSqlDatabase::database(conexao),
                             QStringLiteral("UPDATE DadosOutros SET AuditoriaNome = 'DE OUTRO PROGRAMA' WHERE IdPrestacao = :id"),
                             {{QStringLiteral("id"), id}}, &erro));
            FecharConexao(conexao);
        }
        QStringList perguntas;
        // The next message box is answered with escolha, and its question text is collected into
        // perguntas.
        ResponderCaixa(escolha, &perguntas);
        s->Gravar();
        // Gravar asks exactly one question, the external-change one, whatever the answer.
        QCOMPARE(perguntas, QStringList{QString::fromUtf8(kAlteracaoExterna)});
        const auto gravado = [&](const char *coluna) {
            return b.valor(QStringLiteral("SELECT %1 FROM DadosOutros WHERE IdPrestacao = %2").arg(QLatin1String(coluna)).arg(id));
        };
        // The other program's AuditoriaNome is never written over. It survives reload, keep and
        // cancel alike.
        QCOMPARE(gravado("AuditoriaNome").toString(), QStringLiteral("DE OUTRO PROGRAMA"));
        // Only "manter" writes the typed 1234. Reloading drops it, and cancelling writes nothing,
        // so 7 stays.
        QCOMPARE(gravado("MembrosRegistrados").toInt(), escolha == QString::fromUtf8(kManterDigitado) ? 1234 : 7);
        // Only cancelling leaves the edits pending.
        QCOMPARE(s->HaAlteracoes(), escolha == QStringLiteral("Cancelar"));
        // After reloading or keeping, the cache holds the other program's row.
        if (escolha != QStringLiteral("Cancelar"))
            QCOMPARE(s->outros->Valor(QStringLiteral("AuditoriaNome")).toString(), QStringLiteral("DE OUTRO PROGRAMA"));
        // Reloading shows the stored 7 again. Keeping or cancelling leaves the typed 1234 in the
        // cache.
        QCOMPARE(s->outros->Valor(QStringLiteral("MembrosRegistrados")).toInt(),
                 escolha == QString::fromUtf8(kRecarregar) ? 7 : 1234);
        QVERIFY(modais.avisos.isEmpty());
        // Pending edits are discarded first, so leaving the section has nothing left to write.
        if (escolha == QStringLiteral("Cancelar"))
            s->CancelarDados();
        Sair(s);
    }

    // A report without its single-row row: the row lives in memory and is
    // written only after something was typed.
    void linhaUnicaAusenteSoGravadaAoDigitar()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = novaPrestacao(b);
        // Deleting the row leaves the report without its single DadosOutros row.
        QVERIFY(b.exec(QStringLiteral("DELETE FROM DadosOutros WHERE IdPrestacao = %1").arg(id)));
        RespostasModais modais;

        auto *s = new SecaoTeste(QStringLiteral("Teste"));
        s->AbrirDados(id);
        // The cache still shows one row, held only in memory.
        QCOMPARE(s->outros->Linhas(), 1);
        QVERIFY(!s->HaAlteracoes());
        QVERIFY(!s->btGravar->isEnabled());
        Sair(s);
        // Leaving without typing inserts nothing into the table.
        QCOMPARE(b.contar(QStringLiteral("FROM DadosOutros WHERE IdPrestacao = %1").arg(id)), 0);

        s = new SecaoTeste(QStringLiteral("Teste"));
        s->AbrirDados(id);
        Digitar(Linha(s, QStringLiteral("MembrosRegistrados")), QStringLiteral("1234"));
        QVERIFY(s->HaAlteracoes());
        QVERIFY(s->btGravar->isEnabled());
        QVERIFY(s->btCancelar->isEnabled());
        // Typing alone does not reach the table. The row exists only in the cache until the
        // section is left or saved.
        QCOMPARE(b.contar(QStringLiteral("FROM DadosOutros WHERE IdPrestacao = %1").arg(id)), 0);   // cached only
        s->FecharTela();     // leaving saves without asking
        // Runs any deleteLater queued while closing, so the section is gone before the table is
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(b.contar(QStringLiteral("FROM DadosOutros WHERE IdPrestacao = %1").arg(id)), 1);
        QCOMPARE(b.valor(QStringLiteral("SELECT MembrosRegistrados FROM DadosOutros WHERE IdPrestacao = %1").arg(id)).toInt(), 1234);
        // No question was asked on the way out.
        QVERIFY(modais.perguntas.isEmpty());
    }

    void gravarEscreveSoQuandoHaAlteracao()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = novaPrestacao(b);
        RespostasModais modais;
        SecaoTeste s(QStringLiteral("Teste"));
        QSignalSpy gravados(&s, &TCustomZelpaChildForm::dadosGravados);
        QSignalSpy botoes(&s, &TCustomZelpaChildForm::alteracoesMudaram);
        s.AbrirDados(id);
        // Saving with nothing changed emits no dadosGravados.
        s.Gravar();
        QCOMPARE(gravados.count(), 0);
        Digitar(Linha(&s, QStringLiteral("AuditoriaNome")), QStringLiteral("maria"));
        // After typing, the last alteracoesMudaram emission carries true, the signal the buttons
        // follow.
        QVERIFY(!botoes.isEmpty() && botoes.last().at(0).toBool());
        // A real save emits dadosGravados once, clears the pending state and disables both
        // buttons.
        s.Gravar();
        QCOMPARE(gravados.count(), 1);
        QVERIFY(!s.HaAlteracoes());
        QVERIFY(!s.btGravar->isEnabled());
        QVERIFY(!s.btCancelar->isEnabled());
        QCOMPARE(b.valor(QStringLiteral("SELECT AuditoriaNome FROM DadosOutros WHERE IdPrestacao = %1").arg(id)).toString(),
                 QStringLiteral("MARIA"));
    }

    void cancelarSemAlteracaoNaoPergunta()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = novaPrestacao(b);
        RespostasModais modais;
        SecaoTeste s(QStringLiteral("Teste"));
        s.AbrirDados(id);
        // With nothing changed, Cancelar asks no question.
        s.Cancelar();
        QVERIFY(modais.perguntas.isEmpty());
    }

    void cancelarPerguntaERestaura()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = novaPrestacao(b);
        // The stored ANTES is what a confirmed cancel must bring back.
        QVERIFY(b.exec(QStringLiteral("UPDATE DadosOutros SET AuditoriaNome = 'ANTES' WHERE IdPrestacao = %1").arg(id)));
        RespostasModais modais;
        SecaoTeste s(QStringLiteral("Teste"));
        s.AbrirDados(id);
        QLineEdit *ed = Linha(&s, QStringLiteral("AuditoriaNome"));
        QCOMPARE(ed->text(), QStringLiteral("ANTES"));
        ed->selectAll();
        Digitar(ed, QStringLiteral("depois"));
        QCOMPARE(ed->text(), QStringLiteral("DEPOIS"));

        // Answering no to the discard question keeps the typed DEPOIS and the pending state.
        modais.respostas = {false};
        s.Cancelar();
        QCOMPARE(modais.perguntas, QStringList{QString::fromUtf8(kPerguntaDescartar)});
        QCOMPARE(ed->text(), QStringLiteral("DEPOIS"));
        QVERIFY(s.HaAlteracoes());

        // Answering yes restores ANTES from the database values and clears the pending state. A
        // second question is asked, making two in all.
        modais.respostas = {true};
        s.Cancelar();
        QCOMPARE(modais.perguntas.size(), 2);
        QCOMPARE(ed->text(), QStringLiteral("ANTES"));
        QVERIFY(!s.HaAlteracoes());
        QVERIFY(!s.btGravar->isEnabled());
    }

    // Both datasets of a section are written in one transaction: a failure
    // in the second leaves the first unwritten and the edits in memory.
    void falhaNaGravacaoNaoGravaNadaEAvisa()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = novaPrestacao(b);
        // The trigger aborts every UPDATE on DadosCadastrais, so the second dataset's write fails
        // after the first has been attempted.
        QVERIFY(b.exec(QStringLiteral("CREATE TRIGGER bloqueio BEFORE UPDATE ON DadosCadastrais "
                                      "BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")));
        RespostasModais modais;
        auto *s = new SecaoTeste(QStringLiteral("Teste"), true);
        s->AbrirDados(id);
        Digitar(Linha(s, QStringLiteral("AuditoriaNome")), QStringLiteral("x"));
        Digitar(Linha(s, QStringLiteral("Sigla")), QStringLiteral("y"));
        s->Gravar();
        // The failure is kept in UltimoErro and shown as one warning starting "Não foi possível
        // gravar".
        QVERIFY(!s->UltimoErro().isEmpty());
        QCOMPARE(modais.avisos.size(), 1);
        QVERIFY(modais.avisos.first().startsWith(QStringLiteral("Não foi possível gravar")));
        QVERIFY(s->HaAlteracoes());
        // AuditoriaNome is still NULL, so the DadosOutros write did not persist either.
        QVERIFY(b.valor(QStringLiteral("SELECT AuditoriaNome FROM DadosOutros WHERE IdPrestacao = %1").arg(id)).isNull());

        // With the trigger gone, saving again writes both datasets from the edits still held in
        // memory: X and Y, upper-cased.
        QVERIFY(b.exec(QStringLiteral("DROP TRIGGER bloqueio")));
        s->Gravar();
        QVERIFY(s->UltimoErro().isEmpty());
        QCOMPARE(b.valor(QStringLiteral("SELECT AuditoriaNome FROM DadosOutros WHERE IdPrestacao = %1").arg(id)).toString(),
                 QStringLiteral("X"));
        QCOMPARE(b.valor(QStringLiteral("SELECT Sigla FROM DadosCadastrais WHERE IdPrestacao = %1").arg(id)).toString(),
                 QStringLiteral("Y"));
        delete s;
    }

    // --- notes -----------------------------------------------------------------------

    void notasMostradasAteMarcar()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = novaPrestacao(b);
        // The note's Tela value matches the section title "Nota", which is the lookup key, and
        // Mostrar = 1 makes it pop up on opening.
        QVERIFY(b.exec(QStringLiteral("INSERT INTO Observacoes (Tela, Titulo, Mostrar) VALUES ('Nota', 'Leia', 1)")));
        RespostasModais modais;
        // Each opening shows the window once more. Outside administrator mode, the title is
        // read-only, Excluir is hidden and "não exibir" starts unticked.
        for (int vez = 0; vez < 2; ++vez) {
            SecaoTeste s(QStringLiteral("Nota"));
            s.AbrirDados(id);
            QCOMPARE(modais.janelasObs, vez + 1);
            QVERIFY(!s.btObs->isHidden());
            QVERIFY(modais.obsTituloSomenteLeitura);
            QVERIFY(!modais.obsExcluirVisivel);
            QVERIFY(!modais.obsNaoExibirMarcado);
        }
        // With marcarNaoExibir set, the window opened on the third opening leaves Mostrar stored
        // as 0.
        modais.marcarNaoExibir = true;
        {
            SecaoTeste s(QStringLiteral("Nota"));
            s.AbrirDados(id);
        }
        QCOMPARE(modais.janelasObs, 3);
        QCOMPARE(b.valor(QStringLiteral("SELECT Mostrar FROM Observacoes WHERE Tela = 'Nota'")).toInt(), 0);
        modais.marcarNaoExibir = false;
        // With Mostrar at 0, opening no longer pops the window. The button still opens it, with
        // "não exibir" ticked.
        SecaoTeste s(QStringLiteral("Nota"));
        s.AbrirDados(id);
        QCOMPARE(modais.janelasObs, 3);            // not shown any more
        QVERIFY(!s.btObs->isHidden());             // but still reachable
        s.btObsClick();
        QCOMPARE(modais.janelasObs, 4);
        QVERIFY(modais.obsNaoExibirMarcado);
        QVERIFY(modais.perguntas.isEmpty());
    }

    // Empty means normal mode; "1" turns administrator mode on.
    void semNotasBotaoSoNoModoAdministrador_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("visivel");
        QTest::newRow("normal") << QString() << false;
        QTest::newRow("administrador") << QStringLiteral("1") << true;
    }
    void semNotasBotaoSoNoModoAdministrador()
    {
        QFETCH(QString, modo);
        QFETCH(bool, visivel);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = novaPrestacao(b);
        Programa().ModoAdministrador = modo;
        // This is set before the section opens; its value is what the help-id label shows.
        Tela().AjudaAtual = QStringLiteral("IDH_teste");
        RespostasModais modais;
        SecaoTeste s(QStringLiteral("Sem notas"));
        s.AbrirDados(id);
        // With no note for this title, the notes button and help-id label appear only in
        // administrator mode. The help button stays hidden in both modes.
        QCOMPARE(!s.btObs->isHidden(), visivel);
        QCOMPARE(!s.lbHelpJumpId->isHidden(), visivel);
        QCOMPARE(s.lbHelpJumpId->text(), QStringLiteral("IDH_teste"));
        QVERIFY(s.btAjuda->isHidden());
        QCOMPARE(s.btGravar->toolTip(), QStringLiteral("Gravar as informações desta tela"));
        QCOMPARE(s.btCancelar->toolTip(), QStringLiteral("Descartar as alterações desta tela"));
        QCOMPARE(s.btObs->toolTip(), QStringLiteral("Observações"));
        QCOMPARE(modais.janelasObs, 0);
    }

    // The notes key is the title's first 50 characters, when creating and
    // when reading; the stored title keeps the whole caption.
    void chaveDeCinquentaCaracteres()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = novaPrestacao(b);
        Programa().ModoAdministrador = QStringLiteral("1");
        // A title no shipped note uses.
        const QString titulo = QStringLiteral("Tela de Teste com um Título Bem Mais Longo que Cinquenta Caracteres");
        // This guards the premise: a title of 50 characters or fewer would make left(50) equal the
        // whole title and test nothing.
        QVERIFY(titulo.size() > 50);
        RespostasModais modais;
        {
            SecaoTeste s(titulo);
            s.AbrirDados(id);
            QCOMPARE(s.ChaveObservacoes(), titulo.left(50));
            // With no note for the key, clicking the button asks whether to create one. Answering
            // no creates no row and opens no window.
            modais.respostas = {false};
            s.btObsClick();
            QCOMPARE(modais.perguntas, QStringList{QString::fromUtf8(kPerguntaCriarObservacao)});
            QCOMPARE(b.contar(QStringLiteral("FROM Observacoes WHERE Titulo = '%1'").arg(titulo)), 0);
            QCOMPARE(modais.janelasObs, 0);
            // Answering yes creates the note and opens it editable, with Excluir visible, because
            // administrator mode is on.
            modais.respostas = {true};
            s.btObsClick();
            QCOMPARE(modais.janelasObs, 1);
            QVERIFY(!modais.obsTituloSomenteLeitura);   // editable in administrator mode
            QVERIFY(modais.obsExcluirVisivel);
        }
        // The Tela column holds the 50-character key while Titulo keeps the whole caption. The new
        // note starts with Mostrar = 1.
        QCOMPARE(b.valor(QStringLiteral("SELECT Tela FROM Observacoes WHERE Titulo = '%1'").arg(titulo)).toString(),
                 titulo.left(50));
        QCOMPARE(b.valor(QStringLiteral("SELECT Mostrar FROM Observacoes WHERE Titulo = '%1'").arg(titulo)).toInt(), 1);

        // Read back by the same key: shown on opening (Mostrar = 1), even in normal mode.
        Programa().ModoAdministrador.clear();
        SecaoTeste s(titulo);
        s.AbrirDados(id);
        QCOMPARE(modais.janelasObs, 2);
        QVERIFY(!s.btObs->isHidden());
    }

    void janelaDeNotasGravaTextoEExclui()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        Observacao o;
        // CriarObservacao fills o for the key "Tela X". Loading with true opens the window in
        // administrator mode.
        QVERIFY(CriarObservacao(QStringLiteral("Tela X"), &o));
        TfObsZelpa janela;
        janela.Carregar(o, true);
        QVERIFY(!janela.btExcluir->isHidden());
        janela.edObservacao->setPlainText(QStringLiteral("Atenção ao preencher"));
        // The text is marked as changed, as typing would mark it, before the window is accepted.
        janela.edObservacao->document()->setModified(true);
        janela.edTitulo->setText(QStringLiteral("Novo título"));
        janela.accept();
        Observacao lida;
        QVERIFY(LerObservacao(QStringLiteral("Tela X"), &lida));
        QCOMPARE(lida.Titulo, QStringLiteral("Novo título"));
        // The saved text is stored as RTF. Reloading turns it back into plain text that still
        // holds the typed sentence.
        QVERIFY(lida.Texto.startsWith("{\\rtf"));
        janela.Carregar(lida, true);
        QVERIFY(janela.edObservacao->toPlainText().contains(QStringLiteral("Atenção ao preencher")));
        // Excluir deletes the note, so Excluida() reports it and reading by the same key now
        // fails.
        janela.btExcluir->click();
        QVERIFY(janela.Excluida());
        QVERIFY(!LerObservacao(QStringLiteral("Tela X"), &lida));

        // Read-only outside administrator mode: nothing but Mostrar changes.
        QVERIFY(CriarObservacao(QStringLiteral("Tela Y"), &o));
        // Outside administrator mode only the checkbox can change anything. Accepting stores
        // Mostrar 0 while the title stays the "Tela Y" that CriarObservacao gave it.
        janela.Carregar(o, false);
        QVERIFY(janela.btExcluir->isHidden());
        QVERIFY(janela.edTitulo->isReadOnly());
        QVERIFY(janela.edObservacao->isReadOnly());
        janela.cbNaoExibir->setChecked(true);
        janela.accept();
        QVERIFY(LerObservacao(QStringLiteral("Tela Y"), &lida));
        QCOMPARE(lida.Mostrar, 0);
        QCOMPARE(lida.Titulo, QStringLiteral("Tela Y"));
    }
};

// QTEST_MAIN creates the application and runs every private slot, calling init before each. The
// moc include is needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TstSecao)
#include "tst_secao.moc"
