// The letter window: the filled letter shown read-only, the reservations
// stored on OK (a failed write is told and the letter still prints them),
// the letter shown before the protocol, and a missing model told.

#include "apoio/banco_teste.h"
#include "app/carta_representacao.h"
#include "app/modais.h"
#include "print/pdf_teste.h"
#include "print/rtf.h"
#include "store/prestacoes.h"

#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QTextEdit>

class TstJanelaCarta : public QObject
{
    Q_OBJECT

    static int criar(BancoTeste &b)
    {
        // Creates a 2020 statement and fills the entity's name, state, municipality and CNPJ. The
        // letter reads these fields. Returns the new id, or -1 if either the creation or the
        // update fails, so callers check id > 0.
        QString erro;
        const int id = CriarPrestacao(b.db(), 2020, &erro);
        if (id < 0 || !b.exec(QStringLiteral("UPDATE DadosCadastrais SET NomeEntidade = 'ASSOCIAÇÃO BEM-TE-VI', "
                                              "SedeUF = '33', SedeMunicipio = '3304557', CNPJ = '11.222.333/0001-81' "
                                              "WHERE IdPrestacao = %1").arg(id)))
            return -1;
        return id;
    }

private slots:
    // Two runs of the same flow: one where the reservations are stored, and one where storing them
    // is refused.
    void mostraEImprime_data()
    {
        QTest::addColumn<bool>("gravacaoFalha");
        QTest::newRow("grava") << false;
        QTest::newRow("gravação falha") << true;
    }
    void mostraEImprime()
    {
        QFETCH(bool, gravacaoFalha);
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = criar(b);
        QVERIFY(id > 0);
        // The trigger aborts every UPDATE on DadosOutros with the message 'sem espaço'. An update
        // storing the reservations then fails, and that message is expected inside the warning
        // box.
        if (gravacaoFalha)
            QVERIFY(b.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON DadosOutros "
                                          "BEGIN SELECT RAISE(ABORT, 'sem espaço'); END")));

        TfCartaRepresentacao janela;
        QString erro;
        // The letter is filled for this statement with file code 246810. Its editor must be
        // read-only and show the entity name with no '(nome)' placeholder left. The reservations
        // editor stays editable.
        QVERIFY2(janela.Preparar(id, QStringLiteral("246810"), &erro), qPrintable(erro));
        QVERIFY(janela.EditorCarta()->isReadOnly());
        const QString texto = janela.EditorCarta()->toPlainText();
        QVERIFY(texto.contains(QStringLiteral("ASSOCIAÇÃO BEM-TE-VI")));
        QVERIFY(!texto.contains(QStringLiteral("(nome)")));
        QVERIFY(!janela.EditorRessalvas()->isReadOnly());
        janela.EditorRessalvas()->setPlainText(QStringLiteral("Ressalva digitada na janela."));

        QStringList mostrados;
        QString pdfCarta;
        QTemporaryDir saida;
        // Replaces the on-screen preview with a callback. It records each title in order and
        // writes each report to a numbered PDF. Only the first one, the letter, is kept for the
        // checks below.
        janela.DefinirVisualizacao([&](TRelatorio &r, const QString &titulo) {
            mostrados << titulo;
            const QString arquivo = saida.filePath(QStringLiteral("%1.pdf").arg(mostrados.size()));
            QString e;
            QVERIFY2(GravarPdf({&r}, arquivo, &e), qPrintable(e));
            if (mostrados.size() == 1)
                pdfCarta = arquivo;
        });
        QString aviso;
        // Only the failing run expects a modal. The hook keeps the text of a message box and
        // closes whatever opens, so the click returns.
        if (gravacaoFalha)
            AoAbrirModal([&](QWidget *w) {
                if (auto *m = qobject_cast<QMessageBox *>(w))
                    aviso = m->text();
                w->close();
            });
        auto *ok = janela.findChild<QPushButton *>(QStringLiteral("btOk"));
        QVERIFY(ok);
        ok->click();

        // The letter's title comes before the protocol's in both runs, so a failed write still
        // leads to both being shown.
        QCOMPARE(mostrados, (QStringList{QStringLiteral("Carta de Representação da Administração"),
                                         QStringLiteral("Protocolo de entrega de Prestação de Contas Anual")}));
        // The letter's PDF carries the reservations typed in the window and the file code, even
        // when storing them failed.
        QVERIFY(Simplificado(TextoPdf(pdfCarta)).contains(QStringLiteral("Ressalva digitada na janela.")));
        QVERIFY(Simplificado(TextoPdf(pdfCarta)).contains(QStringLiteral("Código do arquivo: 246810")));
        // The column holds RTF, so only its plain text is compared.
        const QString gravada =
            TextoSimplesRtf(b.valor(QStringLiteral("SELECT Ressalvas FROM DadosOutros WHERE IdPrestacao = %1").arg(id))
                                .toByteArray());
        if (gravacaoFalha) {
            QVERIFY2(aviso.contains(QStringLiteral("Não foi possível gravar as ressalvas")), qPrintable(aviso));
            QVERIFY(aviso.contains(QStringLiteral("sem espaço")));
            QVERIFY(!gravada.contains(QStringLiteral("Ressalva digitada")));
        } else {
            QVERIFY(aviso.isEmpty());
            QCOMPARE(gravada.trimmed(), QStringLiteral("Ressalva digitada na janela."));
        }
    }

    // The preview comes from a module opened on first use: it opens, titled,
    // with the report's pages drawn into it.
    void previaMostraAsPaginas()
    {
        TRelatorio r;
        r.DefinirConteudo([](TRelatorio &rel) {
            for (int i = 0; i < 80; ++i) {
                TBanda b(10);
                b.Texto(QRectF(0, 1, 150, 5), QStringLiteral("Linha %1 da prévia").arg(i), QFont());
                rel.Adicionar(std::move(b));
            }
        });
        QString titulo;
        int paginas = 0;
        AoAbrirModal([&](QWidget *w) {
            titulo = w->windowTitle();
            if (auto *previa = w->findChild<QPrintPreviewWidget *>())
                paginas = previa->pageCount();
            w->close();
        });
        // Visualizar is static and takes a null parent. The hook reads the title and page count,
        // then closes the window so the call returns. The test expects the 80 bands of height 10
        // to need at least two pages.
        TfCartaRepresentacao::Visualizar(nullptr, r, QStringLiteral("Prévia de teste"));
        QCOMPARE(titulo, QStringLiteral("Prévia de teste"));
        QVERIFY2(paginas >= 2, qPrintable(QString::number(paginas)));
    }

    void modeloAusenteAvisa()
    {
        BancoTeste b;
        VERIFICAR_BANCO(b);
        const int id = criar(b);
        QVERIFY(id > 0);
        TfCartaRepresentacao janela;
        QString erro;
        // The model path points to a file that does not exist in the test folder. Preparar must
        // then fail with a 'not found' message and leave the letter editor empty.
        QVERIFY(!janela.Preparar(id, QStringLiteral("246810"), &erro, b.pasta.filePath(QStringLiteral("nada.rtf"))));
        QVERIFY2(erro.contains(QStringLiteral("não foi encontrado")), qPrintable(erro));
        QVERIFY(janela.EditorCarta()->toPlainText().isEmpty());
    }
};

QTEST_MAIN(TstJanelaCarta)
#include "tst_janela_carta.moc"
