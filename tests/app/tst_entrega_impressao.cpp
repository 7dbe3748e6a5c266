// The main window's print and delivery actions: enabled with a report open,
// the print index window, and the delivery with its questions answered.

#include "apoio/banco_teste.h"
#include "app/entrega_ui.h"
#include "app/impressao_dados_ui.h"
#include "app/pendencias.h"
#include "app/principal.h"
#include "modais.h"
#include "sections/registration/secoes_cadastro.h"
#include "store/amostra.h"
#include "verify/entrega.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTreeWidget>

class TstEntregaImpressao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void acoesHabilitadas();
    void janelaDeImpressao();
    void nadaEscolhidoAvisaEFecha();
    void entregaComErroNaoGrava();
    void entregaComAvisosGravaSemCartas();
    void cleanupTestCase();

private:
    BancoTeste *banco = nullptr;
    TfMain *janela = nullptr;
    int id = -1;
};

void TstEntregaImpressao::initTestCase()
{
    RegistrarSecoesCadastro();
    banco = new BancoTeste(QStringLiteral("RJ"));
    VERIFICAR_BANCO(*banco);
    janela = new TfMain;
    janela->show();
    QString erro;
    id = CriarPrestacaoExemplo(banco->db(), 2022, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
}

void TstEntregaImpressao::cleanupTestCase()
{
    delete janela;
    delete banco;
}

void TstEntregaImpressao::acoesHabilitadas()
{
    const QStringList acoes{"ActImprimir", "actVerificarPC", "actGravarPC"};
    janela->FecharPrestacao();
    for (const QString &a : acoes)
        QVERIFY2(!janela->Acao(a)->isEnabled(), qPrintable(a));
    QVERIFY(janela->AbrirPrestacao(id));
    for (const QString &a : acoes)
        QVERIFY2(janela->Acao(a)->isEnabled(), qPrintable(a));
}

void TstEntregaImpressao::janelaDeImpressao()
{
    QVERIFY(janela->AbrirPrestacao(id));
    TrDados dlg(janela);
    // The sample is an association with employees, its seat in the configured state.
    QVERIFY(dlg.Indice()->Procurar("1.5.") >= 0);
    QVERIFY(dlg.Indice()->Procurar("6.1.") >= 0);
    QVERIFY(dlg.Indice()->Procurar("1.2.") < 0);
    QTreeWidget *arvore = dlg.Arvore();
    QCOMPARE(arvore->topLevelItemCount(), 1);
    QVERIFY(arvore->topLevelItem(0)->isExpanded());
    // Nothing chosen at first; one double-click on 4.2.3.
    QTreeWidgetItem *raiz = arvore->topLevelItem(0);
    QCOMPARE(raiz->checkState(0), Qt::Unchecked);
    const int no = dlg.Indice()->Procurar("4.2.3.");
    QTreeWidgetItem *item = nullptr;
    for (QTreeWidgetItemIterator it(arvore); *it; ++it)
        if ((*it)->text(0).startsWith(QStringLiteral("4.2.3. ")))
            item = *it;
    QVERIFY(item);
    emit arvore->itemDoubleClicked(item, 0);
    QCOMPARE(item->checkState(0), Qt::Checked);
    QCOMPARE(item->parent()->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(raiz->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(dlg.Indice()->Nos()[no].estado, 1);

    int paginas = 0;
    dlg.visualizar = [&](TRelatorio &r) {
        QImage img(100, 141, QImage::Format_RGB32);
        paginas = r.Paginar(&img);
    };
    dlg.Imprimir();
    QVERIFY(paginas >= 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("c.pdf"));
    TrDados outra(janela);
    outra.Marcar(0);
    outra.escolherPdf = [&] { return pdf; };
    outra.GravarPdf();
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

void TstEntregaImpressao::nadaEscolhidoAvisaEFecha()
{
    QVERIFY(janela->AbrirPrestacao(id));
    TrDados dlg(janela);
    bool visto = false;
    dlg.visualizar = [&](TRelatorio &) { visto = true; };
    QString texto;
    AoAbrirModal([&](QWidget *w) {
        if (auto *m = qobject_cast<QMessageBox *>(w)) {
            texto = m->text();
            m->accept();
        }
    });
    dlg.Imprimir();
    QCOMPARE(texto, QStringLiteral("Selecione os itens desejados, com duplo-clique, antes de imprimir."));
    QVERIFY(!visto);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TstEntregaImpressao::entregaComErroNaoGrava()
{
    QString erro;
    const int comErro = CriarPrestacaoExemplo(banco->db(), 2022, false, &erro);
    QVERIFY(comErro > 0);
    QVERIFY(banco->exec(QStringLiteral("UPDATE DadosCadastrais SET NomeResponsavelInformacao = NULL WHERE IdPrestacao = %1")
                            .arg(comErro)));
    QTemporaryDir pasta;
    QStringList perguntas;
    EscolhasEntrega e;
    e.confirmar = [&](const QString &p) { perguntas << p; return true; };
    e.pasta = [&] { return pasta.path(); };
    e.imprimirCartas = [](int, const QString &) { QFAIL("cartas impressas"); };
    QVERIFY(EntregarComJanelas(janela, comErro, e).isEmpty());
    QVERIFY(perguntas.isEmpty());
    QVERIFY(JanelaPendencias()->isVisible());
    QVERIFY(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    JanelaPendencias()->close();
}

void TstEntregaImpressao::entregaComAvisosGravaSemCartas()
{
    QTemporaryDir pasta;
    QStringList perguntas;
    bool cartas = false;
    EscolhasEntrega e;
    // Sim to the amending question, Não to printing the letters.
    e.confirmar = [&](const QString &p) {
        perguntas << p;
        return p == QStringLiteral("Esta Prestação de Contas é Retificadora?");
    };
    e.pasta = [&] { return pasta.path(); };
    e.imprimirCartas = [&](int, const QString &) { cartas = true; };
    const QString arquivo = EntregarComJanelas(janela, id, e);
    QVERIFY(!arquivo.isEmpty());
    QVERIFY(QFileInfo(arquivo).isFile());
    QVERIFY(QFileInfo(arquivo).fileName().startsWith(QStringLiteral("pc2022")));
    QCOMPARE(perguntas.size(), 2);
    QVERIFY(perguntas[1].startsWith(QStringLiteral("Agora o ZELPA vai emitir a Carta de Representação")));
    QVERIFY(!cartas);
    QVERIFY(!JanelaPendencias()->isVisible());
    QCOMPARE(banco->valor(QStringLiteral("SELECT RETIFICADORA FROM Prestacoes WHERE IdPrestacao = %1").arg(id)).toInt(), 1);
    QVERIFY(arquivo.endsWith(CodigoUltimaEntrega(banco->db(), id) + QStringLiteral(".dpc")));
}

QTEST_MAIN(TstEntregaImpressao)
#include "tst_entrega_impressao.moc"
