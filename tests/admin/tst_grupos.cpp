// The institution profiles window: adding an account moves the plan on (and
// not past its last account, nor when the profile already has it), deleting
// a profile with accounts is refused with the count, renaming carries the
// accounts, and deleting a plan account asks first and touches one plan year.

#include "admin/grupos.h"
#include "apoio/banco_teste.h"
#include "app/modais.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// Each of the three slots builds its own BancoTeste before its TfGrupos, so the window always
// opens on a freshly prepared database and no slot sees another's changes.
class TstGrupos : public QObject
{
    Q_OBJECT

private slots:
    // One scenario on a single window, run in order: later checks depend on the profile saved
    // here, the two accounts added to it and its rename, so steps cannot be moved or dropped
    // without redoing that state.
    void perfisEContas()
    {
        BancoTeste b;
        // Stops the slot with the setup error text when the database did not open, before any
        // widget touches it.
        VERIFICAR_BANCO(b);
        TfGrupos janela;
        // The year is chosen by the combo's item data, not its position; findData gives -1 when
        // 2017 is not offered, and the AnoAtual check then fails.
        janela.cbAno->setCurrentIndex(janela.cbAno->findData(2017));
        QCOMPARE(janela.AnoAtual(), 2017);
        janela.NovoPerfil();
        janela.edCodigo->setText(QStringLiteral("Pequeno"));
        janela.edDescricao->setText(QStringLiteral("Pequeno porte"));
        QVERIFY(janela.GravarPerfil());
        // A single row after saving shows the prepared database starts with no profiles.
        QCOMPARE(janela.gradePerfis->rowCount(), 1);
        QCOMPARE(janela.PerfilAtual(), QStringLiteral("Pequeno"));

        janela.gradePlano->setCurrentCell(0, 0);
        // Adding from row 0 moves the plan selection down one row, ready for the next account.
        QVERIFY(janela.AdicionarConta());
        QCOMPARE(janela.gradePlano->currentRow(), 1);
        QCOMPARE(janela.gradeItens->rowCount(), 1);
        janela.gradePlano->setCurrentCell(0, 0);
        // Row 0's account is already in the profile, so the add is refused and the selection is
        // not moved.
        QVERIFY(!janela.AdicionarConta());          // already there
        QCOMPARE(janela.gradePlano->currentRow(), 0);
        const int ultima = janela.gradePlano->rowCount() - 1;
        janela.gradePlano->setCurrentCell(ultima, 0);
        // At the last plan row the add succeeds but there is no row below, so the selection stays
        // on ultima.
        QVERIFY(janela.AdicionarConta());
        QCOMPARE(janela.gradePlano->currentRow(), ultima);
        QCOMPARE(janela.gradeItens2->rowCount(), 2);

        QString mensagem;
        // Records a message box's text and closes whatever modal opens, so the refusal below
        // cannot hold the test in a dialog's event loop.
        AoAbrirModal([&](QWidget *w) {
            if (auto *m = qobject_cast<QMessageBox *>(w))
                mensagem = m->text();
            w->close();
        });
        QVERIFY(!janela.ExcluirPerfil());
        // Two accounts remain in the profile, so deletion is refused and the count 2 appears in
        // the text.
        QCOMPARE(mensagem, QStringLiteral("Retire as Contas deste perfil (2) antes de exclui-lo."));

        janela.edCodigo->setText(QStringLiteral("Micro"));
        // Saving under a new code renames the profile; both 2017 accounts must now belong to
        // Micro.
        QVERIFY(janela.GravarPerfil());
        QCOMPARE(b.contar(QStringLiteral("FROM GruposItens WHERE IdGrupo = 'Micro' AND Ano = 2017")), 2);
        QCOMPARE(janela.gradeItens->rowCount(), 2);

        // Deleting a plan account asks, and leaves other plan years alone.
        janela.gradePlano->setCurrentCell(0, 0);
        // The account code is read from the field after selecting row 0; rows of it in other years
        // must exist, or the check that they survive would prove nothing.
        const QString conta = janela.edIdConta->text();
        const int outrosAnos = b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE IdConta = '%1' AND Ano <> 2017")
                                            .arg(conta));
        QVERIFY(outrosAnos > 0);
        // Answering Não cancels: nothing is deleted and ExcluirConta reports false.
        AoAbrirModal([](QWidget *w) { ClicarBotao(w, QStringLiteral("Não")); });
        QVERIFY(!janela.ExcluirConta());
        AoAbrirModal([](QWidget *w) { ClicarBotao(w, QStringLiteral("Sim")); });
        QVERIFY(janela.ExcluirConta());
        QCOMPARE(b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE IdConta = '%1' AND Ano = 2017").arg(conta)), 0);
        // The total left equals the other-year count taken before, so only the 2017 rows went.
        QCOMPARE(b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE IdConta = '%1'").arg(conta)), outrosAnos);
        // The profile's items drop from two to one, as the deleted account leaves it.
        QCOMPARE(janela.gradeItens->rowCount(), 1);
    }

    // Cells typed in the grids are written through the same rules as the
    // fields: a profile renamed in its grid carries its accounts, a plan
    // row renamed in its grid changes that year only, and a refused value
    // stays on screen with the message.
    void edicaoNasGrades()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QVERIFY(b.exec(QStringLiteral("INSERT INTO Grupos (IdGrupo, Descricao) VALUES ('Pequeno', 'Pequeno porte'), "
                                      "('Outro', 'outro perfil')")));
        TfGrupos janela;
        janela.cbAno->setCurrentIndex(janela.cbAno->findData(2017));
        // Row 1 is checked to hold Pequeno before it is selected, so the grid edits below land on
        // that profile.
        QCOMPARE(janela.gradePerfis->item(1, 0)->text(), QStringLiteral("Pequeno"));
        janela.gradePerfis->setCurrentCell(1, 0);
        janela.gradePlano->setCurrentCell(0, 0);
        QVERIFY(janela.AdicionarConta());
        janela.gradePerfis->item(1, 0)->setText(QStringLiteral("Micro"));
        // QTRY_COMPARE keeps the event loop running while it polls, giving the cell edit time to
        // be written.
        QTRY_COMPARE(janela.PerfilAtual(), QStringLiteral("Micro"));
        QCOMPARE(b.contar(QStringLiteral("FROM GruposItens WHERE IdGrupo = 'Micro' AND Ano = 2017")), 1);
        // The account moved with the rename and no row keeps the old code.
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos WHERE IdGrupo = 'Pequeno'")), 0);

        janela.gradePlano->setCurrentCell(2, 0);
        const QString conta = janela.edIdConta->text();
        // Column 1 of the plan grid holds the account name; editing it must rename only the 2017
        // row.
        janela.gradePlano->item(2, 1)->setText(QStringLiteral("Conta renomeada"));
        QTRY_COMPARE(b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE Ano = 2017 AND IdConta = '%1' "
                                             "AND NomeConta = 'Conta renomeada'").arg(conta)), 1);
        QCOMPARE(b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE Ano <> 2017 AND IdConta = '%1' "
                                         "AND NomeConta = 'Conta renomeada'").arg(conta)), 0);
        QCOMPARE(janela.gradePlano->item(2, 1)->text(), QStringLiteral("Conta renomeada"));

        QString mensagem;
        AoAbrirModal([&](QWidget *w) {
            if (auto *m = qobject_cast<QMessageBox *>(w))
                mensagem = m->text();
            w->close();
        });
        const int micro = janela.gradePerfis->currentRow();
        QCOMPARE(janela.gradePerfis->item(micro, 0)->text(), QStringLiteral("Micro"));
        // Renaming to the code of the other existing profile must be refused with the message.
        janela.gradePerfis->item(micro, 0)->setText(QStringLiteral("Outro"));
        QTRY_COMPARE(mensagem, QStringLiteral("Já existe um perfil com o código Outro."));
        // The refused value stays in the cell and in edCodigo, while the database still holds
        // Micro.
        QCOMPARE(janela.gradePerfis->item(micro, 0)->text(), QStringLiteral("Outro"));
        QCOMPARE(janela.edCodigo->text(), QStringLiteral("Outro"));
        QCOMPARE(b.contar(QStringLiteral("FROM Grupos WHERE IdGrupo = 'Micro'")), 1);
    }

    // Enter saves what is being typed: the account in the account's fields,
    // the profile in the profile's.
    void enterGravaOQueSeDigita()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        QVERIFY(b.exec(QStringLiteral("INSERT INTO Grupos (IdGrupo, Descricao) VALUES ('Pequeno', 'Pequeno porte')")));
        TfGrupos janela;
        janela.show();
        // Focus and key clicks need a shown, exposed window; without it Return would not reach the
        // fields.
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        janela.cbAno->setCurrentIndex(janela.cbAno->findData(2017));
        janela.gradePerfis->setCurrentCell(0, 0);
        // The account fields are on page 1, the profile fields on page 0.
        janela.paginas->setCurrentIndex(1);
        janela.gradePlano->setCurrentCell(2, 0);
        const QString conta = janela.edIdConta->text();
        janela.activateWindow();
        janela.edNomeConta->setFocus();
        // Lets activation and focus settle before text is set and Return pressed.
        QApplication::processEvents();
        janela.edNomeConta->setText(QStringLiteral("Conta pelo Enter"));
        QTest::keyClick(janela.edNomeConta, Qt::Key_Return);
        QTRY_COMPARE(b.contar(QStringLiteral("FROM PlanoDemonstrativos WHERE Ano = 2017 AND IdConta = '%1' "
                                             "AND NomeConta = 'Conta pelo Enter'").arg(conta)), 1);
        janela.paginas->setCurrentIndex(0);
        janela.edDescricao->setFocus();
        QApplication::processEvents();
        janela.edDescricao->setText(QStringLiteral("Perfil pelo Enter"));
        QTest::keyClick(janela.edDescricao, Qt::Key_Return);
        QTRY_COMPARE(b.contar(QStringLiteral("FROM Grupos WHERE IdGrupo = 'Pequeno' AND Descricao = 'Perfil pelo Enter'")), 1);
        // Return saves but must not close the window.
        QVERIFY(janela.isVisible());
    }
};

QTEST_MAIN(TstGrupos)
#include "tst_grupos.moc"
