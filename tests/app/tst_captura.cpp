// A picture of the main window with a report open and the Cadastro entry
// shown, saved beside the test for review (captura_principal.png).

#include "apoio/banco_teste.h"

#include "app/principal.h"
#include "app/secao.h"
#include "sections/registration/secoes_cadastro.h"
#include "store/prestacoes.h"

#include <QDir>
#include <QTreeWidget>

// Qt Test class with a single slot that builds a test database for the RJ state, opens one report
// in the main window and saves two window pictures next to the test executable.
class TstCaptura : public QObject
{
    Q_OBJECT
private slots:
    void janelaComPrestacao();
};

void TstCaptura::janelaComPrestacao()
{
    // Registers the Cadastro sections first, so that the later SecaoRegistrada check can find
    // TscfCadastro among them.
    RegistrarSecoesCadastro();
    BancoTeste b(QStringLiteral("RJ"));
    VERIFICAR_BANCO(b);
    QString erro;
    const int id = CriarPrestacao(b.db(), 2022, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    // Fills the new report's cadastral row so that the picture shows a named entity instead of
    // blank fields.
    QVERIFY(b.exec(QStringLiteral("UPDATE DadosCadastrais SET NomeEntidade = 'ASSOCIAÇÃO DOS AMIGOS DO BAIRRO', "
                                  "ClassificacaoSociedade = 2, SedeUF = '33' WHERE IdPrestacao = %1").arg(id)));
    {
        TfMain janela;
        janela.resize(1280, 800);
        janela.show();
        // Waits until the window is exposed so that grab captures a painted window and not an
        // empty surface.
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY(janela.AbrirPrestacao(id));
        janela.MostrarApresentacao();
        QTreeWidgetItem *cadastro = janela.ItemDoIndice(QStringLiteral("Cadastro"));
        QVERIFY(cadastro);
        janela.tvIndice->setCurrentItem(cadastro);
        // Choosing the tree item must be enough to switch the current screen to Cadastro.
        QCOMPARE(Tela().TelaAtual, QStringLiteral("Cadastro"));
        if (SecaoRegistrada(QStringLiteral("TscfCadastro")))
            QVERIFY(SecaoAtual());
        // The short wait lets queued layout and paint events run before the picture is taken.
        QTest::qWait(50);
        const QImage imagem = janela.grab().toImage();
        QVERIFY(!imagem.isNull());
        const QString arquivo = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("captura_principal.png"));
        QVERIFY(imagem.save(arquivo));
        qInfo("captura: %s", qPrintable(arquivo));
        // The background, with no report open.
        janela.FecharPrestacao();
        QTest::qWait(20);
        QVERIFY(janela.grab().toImage().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("captura_fundo.png"))));
    }
    // The window was destroyed when the inner block closed; this runs the deleteLater requests
    // still queued before the test function returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TstCaptura)
#include "tst_captura.moc"
