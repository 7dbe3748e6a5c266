// The state table editor: closing it makes the state shown the configured
// one (caption, Zelpa.cfg, the texts the next printout's header reads); a
// pending edit is written before moving; what cannot be written keeps the
// window open with what was typed.

#include "admin/administracao.h"
#include "admin/estados.h"
#include "apoio/banco_teste.h"
#include "app/modais.h"
#include "app/principal.h"
#include "print/cabecalho_estado.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

// Each slot builds its own BancoTeste set to RJ and then checks results in several places: the UF
// table, the configuration file, Dados(), Programa() and the main window.
class TstEstados : public QObject
{
    Q_OBJECT

    static QString estadoNoArquivo()
    {
        // Reads the configuration from its file on disk rather than from Programa()'s in-memory
        // state, so a test shows that the state chosen was actually written to the file.
        Configuracao c;
        c.Carregar(Programa().Config.Arquivo());
        return c.Valor(QStringLiteral("Estado"));
    }

private slots:
    void dataDasCartas_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("texto");
        // The expected text starts with ", " and ends with "."; the month is written out in
        // Portuguese.
        QTest::newRow("outubro") << QDate(2001, 10, 10) << ", 10 de outubro de 2001.";
        // The day has no zero padding: 5 March 2024 gives ", 5 de março de 2024.".
        QTest::newRow("dia sem zero") << QDate(2024, 3, 5) << ", 5 de março de 2024.";
    }
    void dataDasCartas()
    {
        QFETCH(QDate, data);
        QFETCH(QString, texto);
        QCOMPARE(DataDasCartas(data), texto);
    }

    // The administrator menu's three actions get their windows.
    void acoesDoMenu()
    {
        BancoTeste b(QStringLiteral("RJ"));
        VERIFICAR_BANCO(b);
        TfMain principal;
        RegistrarAdministracao(&principal);
        // Each named action must be enabled after registration, and the name is the failure
        // message, so a failure shows which action is off.
        for (const char *nome : {"ActPerfContab", "ActEstados", "actGerarConsulta"})
            QVERIFY2(principal.Acao(QLatin1String(nome))->isEnabled(), nome);
        QString aberta;
        // The hook records the object name of the modal that opens and closes it, so trigger()
        // returns and the name can be compared.
        AoAbrirModal([&](QWidget *w) {
            aberta = w->objectName();
            w->close();
        });
        principal.Acao(QStringLiteral("ActEstados"))->trigger();
        QCOMPARE(aberta, QStringLiteral("TfEstados"));
    }

    void fecharSemMudarMantemOEstado()
    {
        BancoTeste b(QStringLiteral("RJ"));
        VERIFICAR_BANCO(b);
        TfMain principal;
        TfEstados janela;
        // The window opens on the configured state: the combo's data and the name field both match
        // RJ's row.
        QCOMPARE(janela.SiglaAtual(), QStringLiteral("RJ"));
        QCOMPARE(janela.cbEstado->currentData().toString(), QStringLiteral("RJ"));
        QCOMPARE(janela.edNomeMP->text(), Dados().NomeMP);
        // Closing without an edit must leave the state in memory, in the file and in the caption
        // ("ZELPA/RJ (version)") as it was.
        janela.btFechar->click();
        QCOMPARE(Programa().SiglaEstado, QStringLiteral("RJ"));
        QCOMPARE(estadoNoArquivo(), QStringLiteral("RJ"));
        QCOMPARE(principal.windowTitle(), QStringLiteral("ZELPA/RJ (%1)").arg(Programa().VersaoPrograma));
    }

    void navegarEFecharTrocaOEstado()
    {
        BancoTeste b(QStringLiteral("RJ"));
        VERIFICAR_BANCO(b);
        TfMain principal;
        TfEstados janela;
        // The test only requires that btProximo lands on a state other than RJ, not on any
        // particular one.
        janela.btProximo->click();
        const QString outro = janela.SiglaAtual();
        QVERIFY(outro != QStringLiteral("RJ"));
        QCOMPARE(janela.cbEstado->currentData().toString(), outro);
        janela.btFechar->click();
        QCOMPARE(Programa().SiglaEstado, outro);
        QCOMPARE(estadoNoArquivo(), outro);
        QCOMPARE(principal.windowTitle(), QStringLiteral("ZELPA/%1 (%2)").arg(outro, Programa().VersaoPrograma));
        // After closing, the UF query stands on the new state's row and the main window's label
        // shows that state's NomeMP.
        QCOMPARE(Dados().qUF.value(QStringLiteral("SIGLA")).toString(), outro);
        QCOMPARE(principal.lbNomeMP->text(), Dados().NomeMP);
    }

    void nomeMPMudaOCabecalhoDaProximaImpressao()
    {
        BancoTeste b(QStringLiteral("RJ"));
        VERIFICAR_BANCO(b);
        TfEstados janela;
        janela.edNomeMP->setFocus();
        // Selecting everything first makes the typed text replace the old name instead of being
        // added to it.
        janela.edNomeMP->selectAll();
        Digitar(janela.edNomeMP, QStringLiteral("Ministério Público do Estado do Rio de Janeiro — MPRJ"));
        QVERIFY(janela.Alterado());
        janela.btFechar->click();
        const QString novo = QStringLiteral("Ministério Público do Estado do Rio de Janeiro — MPRJ");
        // The new name must reach the UF row, the header used by the next printout and the
        // in-memory Dados().
        QCOMPARE(b.valor(QStringLiteral("SELECT NOMEMP FROM UF WHERE SIGLA = 'RJ'")).toString(), novo);
        QCOMPARE(CabecalhoPendenciasAtual(-1).NomeMP, novo);
        QCOMPARE(Dados().NomeMP, novo);
    }

    void escolherOutroEstadoGravaAntes()
    {
        BancoTeste b(QStringLiteral("RJ"));
        VERIFICAR_BANCO(b);
        TfEstados janela;
        janela.edNomePGJ->setText(QStringLiteral("PGJ alterada"));
        // setText does not emit textEdited, so the signal is emitted by hand to mark the edit as a
        // user's edit would.
        Q_EMIT janela.edNomePGJ->textEdited(janela.edNomePGJ->text());
        const int sp = janela.cbEstado->findData(QStringLiteral("SP"));
        // Emitting activated acts as a user's choice of SP; RJ's pending PGJ must be written
        // before SP is loaded.
        Q_EMIT janela.cbEstado->activated(sp);
        QCOMPARE(janela.SiglaAtual(), QStringLiteral("SP"));
        QCOMPARE(b.valor(QStringLiteral("SELECT NOMEPGJ FROM UF WHERE SIGLA = 'RJ'")).toString(),
                 QStringLiteral("PGJ alterada"));
        // The field now holds SP's text, so the typed value was not carried over to the other
        // state.
        QVERIFY(janela.edNomePGJ->text() != QStringLiteral("PGJ alterada"));
    }

    // A text too long for its column is refused: the window stays open, on
    // the same state, with what was typed.
    void textoLongoNaoFechaNemPerde()
    {
        BancoTeste b(QStringLiteral("RJ"));
        VERIFICAR_BANCO(b);
        TfEstados janela;
        // The window is shown so that isVisible() can tell whether the refused close left it open.
        janela.show();
        // 201 characters, one more than the 200 the message gives as the column's maximum.
        const QString longo(201, u'x');
        janela.edNomeMP->setText(longo);
        Q_EMIT janela.edNomeMP->textEdited(longo);
        QString mensagem;
        AoAbrirModal([&](QWidget *w) {
            if (auto *m = qobject_cast<QMessageBox *>(w))
                mensagem = m->text();
            w->close();
        });
        janela.btFechar->click();
        QCOMPARE(mensagem, QStringLiteral("O texto de NOMEMP tem 201 caracteres; o máximo é 200."));
        QVERIFY(janela.isVisible());
        QCOMPARE(janela.edNomeMP->text(), longo);
        QCOMPARE(janela.SiglaAtual(), QStringLiteral("RJ"));
    }

    void brasao()
    {
        BancoTeste b(QStringLiteral("RJ"));
        VERIFICAR_BANCO(b);
        TfEstados janela;
        // An 8x8 red PNG is written into the test database's folder as the valid coat of arms.
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString png = b.pasta.filePath(QStringLiteral("brasao.png"));
        QVERIFY(img.save(png));
        const QString ruim = b.pasta.filePath(QStringLiteral("ruim.bmp"));
        QFile f(ruim);
        // A .bmp file holding plain text, which cannot be decoded as an image.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("não é imagem") > 0);
        f.close();
        QString mensagem;
        AoAbrirModal([&](QWidget *w) {
            if (auto *m = qobject_cast<QMessageBox *>(w))
                mensagem = m->text();
            w->close();
        });
        // A failed load returns false, shows the message with the path and leaves no pending
        // change.
        QVERIFY(!janela.CarregarBrasao(ruim));
        QCOMPARE(mensagem, QStringLiteral("Não coseguiu carregar ") + ruim);
        QVERIFY(!janela.Alterado());
        QVERIFY(janela.CarregarBrasao(png));
        janela.btFechar->click();
        // The stored bytes must decode back to the 8x8 image, and the header for the next printout
        // must carry it too.
        const QImage gravada = QImage::fromData(b.valor(QStringLiteral("SELECT BRASAO FROM UF WHERE SIGLA = 'RJ'"))
                                                    .toByteArray());
        QCOMPARE(gravada.size(), QSize(8, 8));
        QCOMPARE(CabecalhoPendenciasAtual(-1).Brasao.size(), QSize(8, 8));
    }
};

QTEST_MAIN(TstEstados)
#include "tst_estados.moc"
