// The main window's transfer actions over the copy engine.

#include "apoio/banco_teste.h"
#include "app/dialogos_prestacao.h"
#include "app/pendencias.h"
#include "app/principal.h"
#include "app/transferencias.h"
#include "app/utilitarios_ui.h"
#include "app/modais.h"
#include "sections/registration/secoes_cadastro.h"
#include "amostra/amostra.h"
#include "store/prestacoes.h"
#include "transfer/arquivo_dpc.h"
#include "transfer/copia.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTemporaryDir>

// Every test shares one database and one main window, built in initTestCase and deleted in
// cleanupTestCase, so reports created by earlier tests stay in the database for later ones.
class TstTransferencias : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void acoesHabilitadas();
    void backupRestauracaoERecuperacao();
    void arquivoRuimAvisaENaoCria();
    void restauracaoComRessalvasAvisa();
    void apagarContasPerguntaDuasVezes();
    void cleanupTestCase();

private:
    BancoTeste *banco = nullptr;
    TfMain *janela = nullptr;
};

void TstTransferencias::initTestCase()
{
    // The message naming a written file is answered by the tests.
    DefinirAvisoArquivoGravado([](const QString &, const QString &) {});
    RegistrarSecoesCadastro();
    banco = new BancoTeste(QStringLiteral("RJ"));
    VERIFICAR_BANCO(*banco);
    janela = new TfMain;
    // acoesHabilitadas expects the backup, restore and previous-year recovery actions to be
    // enabled on this window after this call.
    RegistrarTransferencias(janela);
    janela->show();
}

void TstTransferencias::cleanupTestCase()
{
    // The window is deleted before the database it was opened against.
    delete janela;
    delete banco;
}

void TstTransferencias::acoesHabilitadas()
{
    // QVERIFY2 reports the name of the first action found disabled.
    for (const char *nome : {"actGravarBackup", "actRestaurarBackup", "actRecAnoAnt"})
        QVERIFY2(janela->Acao(QString::fromLatin1(nome))->isEnabled(), nome);
}

void TstTransferencias::backupRestauracaoERecuperacao()
{
    QString erro;
    // Creates a sample 2021 report; on failure the id is not positive and the error text becomes
    // the failure message.
    const int id = CriarPrestacaoExemplo(banco->db(), 2021, false, &erro);
    QVERIFY2(id > 0, qPrintable(erro));
    QVERIFY(janela->AbrirPrestacao(id));
    QTemporaryDir pasta;
    // The backup says where it went: the file and its folder.
    QString dito, gravado;
    // The hook captures locals by reference, so it is swapped back to a no-op right after the
    // backup; otherwise a later backup would write into variables that no longer exist.
    DefinirAvisoArquivoGravado([&](const QString &texto, const QString &a) {
        dito = texto;
        gravado = a;
    });
    QVERIFY(GravarBackup(janela, id, pasta.path()));
    DefinirAvisoArquivoGravado([](const QString &, const QString &) {});
    // The temporary folder starts empty, so exactly one file named like bk2021*.dpc proves that
    // one backup of the 2021 report was written.
    const QStringList arquivos = QDir(pasta.path()).entryList({"bk2021*.dpc"});
    QCOMPARE(arquivos.size(), 1);
    const QString arquivo = QDir(pasta.path()).filePath(arquivos.first());
    // Canonical paths are compared so that relative parts or links in either path do not make
    // equal files look different.
    QCOMPARE(QFileInfo(gravado).canonicalFilePath(), QFileInfo(arquivo).canonicalFilePath());
    // The message must name the file and its folder, with the folder in the platform's native
    // separators.
    QVERIFY2(dito.contains(arquivos.first()) && dito.contains(QDir::toNativeSeparators(QFileInfo(gravado).absolutePath())),
             qPrintable(dito));

    // The pendency list of the report shown closes with the restore.
    TfPendencias *pendencias = JanelaPendencias();
    pendencias->show();
    QStringList mensagens;
    // The texts of the message boxes are collected in mensagens, so the restore's confirmation can
    // be checked below.
    ResponderCaixa({}, &mensagens, 30000);
    const int restaurada = RestaurarArquivo(janela, ModoRestauracao, arquivo);
    // A restore creates a new report rather than overwriting the original, so its id is greater
    // than the original's.
    QVERIFY(restaurada > id);
    QCOMPARE(mensagens.value(0), QStringLiteral("Restauração concluída: prestação nº %1.").arg(restaurada));
    QCOMPARE(janela->PrestacaoAberta(), restaurada);
    QCOMPARE(Prestacao().PrestacaoAtual, restaurada);
    QVERIFY(!pendencias->isVisible());

    // The report list tells the restored report from its original.
    TdlgSelecionarPC lista(QStringLiteral("Abrir Prestação de Contas"));
    QVERIFY(lista.Carregar());
    // The date is formatted as dd/MM/yyyy to match the suffix the list appends to restored
    // reports.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (int l = 0; l < lista.Linhas(); ++l) {
        const QString nome = lista.modelo->item(l, TdlgSelecionarPC::ColNome)->text();
        if (lista.IdDaLinha(l) == restaurada)
            QVERIFY2(nome.endsWith(QStringLiteral(" (restaurada em %1)").arg(hoje)), qPrintable(nome));
        else if (lista.IdDaLinha(l) == id)
            QVERIFY2(!nome.contains(QStringLiteral("restaurada")), qPrintable(nome));
    }

    // Recovery says it was done, too.
    ResponderCaixa({}, &mensagens, 30000);
    const int recuperada = RestaurarArquivo(janela, ModoRecuperacao, arquivo);
    QCOMPARE(mensagens.value(1), QString::fromUtf8(kRecuperacaoRealizada));
    QVERIFY(recuperada > restaurada);
    QCOMPARE(janela->PrestacaoAberta(), recuperada);
    // Recovering from the 2021 backup opens a report for the following year, 2022.
    QCOMPARE(Prestacao().AnoPrestacao, 2022);
    // A recovered report is a new year, not a restored one (its "rc" says so).
    for (const ItemPrestacao &i : ListaPrestacoes(banco->db(), true, &erro))
        QCOMPARE(i.DataRestauracao.isValid(), i.IdPrestacao == restaurada);
}

void TstTransferencias::arquivoRuimAvisaENaoCria()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("ruim.dpc");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("isto não é um arquivo de prestação de contas");
    f.close();
    // The count taken before the restore shows that a failed restore adds no report.
    const int antes = banco->contar("FROM Prestacoes");
    QStringList mensagens;
    ResponderCaixa({}, &mensagens, 30000);
    // A failed restore returns -1 instead of an id.
    QCOMPARE(RestaurarArquivo(janela, ModoRestauracao, arquivo), -1);
    QVERIFY2(mensagens.value(0).startsWith("Houve um problema na extração dos dados."), qPrintable(mensagens.join(u'\n')));
    QCOMPARE(banco->contar("FROM Prestacoes"), antes);
}

void TstTransferencias::restauracaoComRessalvasAvisa()
{
    QString erro;
    const int id = CriarPrestacao(banco->db(), 2021, &erro);
    // pasta receives the backups; x receives the extracted contents, which are then altered.
    QTemporaryDir pasta, x;
    QVERIFY(GravarBackup(janela, id, pasta.path()));
    const QString arquivo = QDir(pasta.path()).filePath(QDir(pasta.path()).entryList({"bk2021*.dpc"}).value(0));
    QVERIFY(ExtrairArquivoDpc(arquivo, SenhaArquivos(), x.path(), NomesArquivoPrestacao(), nullptr, &erro));
    // An extra Leiame.txt is written next to the extracted files and repacked into novo.dpc, so
    // the restore finds a file it does not use.
    QFile f(x.filePath("Leiame.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("de uma versão mais nova");
    f.close();
    const QString novo = pasta.filePath("novo.dpc");
    QVERIFY(CompactarPastaDpc(x.path(), novo, SenhaArquivos(), &erro));
    // The warning with what was left aside, then the usual message.
    {
        // Messages are collected only within this block.
        VigiaMensagens vigia;
        QVERIFY(RestaurarArquivo(janela, ModoRestauracao, novo) > id);
        const QStringList &mensagens = vigia.textos;
        // Exactly two messages are expected: first a warning naming the extra file and
        // Resultado.txt, then the usual confirmation.
        QCOMPARE(mensagens.size(), 2);
        QVERIFY2(mensagens[0].contains("Leiame.txt") && mensagens[0].contains("Resultado.txt"),
                 qPrintable(mensagens[0]));
        QVERIFY2(mensagens[1].startsWith(QStringLiteral("Restauração concluída: prestação nº ")),
                 qPrintable(mensagens[1]));
    }
}

void TstTransferencias::apagarContasPerguntaDuasVezes()
{
    QString erro;
    const int id = CriarPrestacao(banco->db(), 2022, &erro);
    // Setting every value to 5 makes it visible whether the accounts were erased or left alone.
    QVERIFY(banco->exec(QStringLiteral("UPDATE ContasDemonstrativos SET Valor = 5 WHERE IdPrestacao = %1").arg(id)));
    QVERIFY(janela->AbrirPrestacao(id));
    // Não to the second question: nothing changes.
    AoAbrirModal([](QWidget *w) {
        ClicarBotao(w, "Sim");
        AoAbrirModal([](QWidget *w2) { ClicarBotao(w2, "Não"); });
    });
    QVERIFY(!ApagarContasDaPrestacao(janela, id));
    QVERIFY(banco->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND Valor = 5").arg(id)) > 0);
    QStringList mensagens;
    AoAbrirModal([&mensagens](QWidget *w) {
        ClicarBotao(w, "Sim");
        AoAbrirModal([&mensagens](QWidget *w2) {
            ClicarBotao(w2, "Sim");
            // Armed inside the second answer, so it catches the confirmation shown after both
            // questions are answered Sim.
            ResponderCaixa({}, &mensagens, 30000);        // and says it was done
        });
    });
    QVERIFY(ApagarContasDaPrestacao(janela, id));
    QCOMPARE(mensagens.value(0), QString::fromUtf8(kContasRecriadas));
    QCOMPARE(banco->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1 AND Valor <> 0").arg(id)), 0);
    // After both questions are answered Sim, the accounts are recreated with zero values, one row
    // for each row of the 2017 plan.
    QCOMPARE(banco->contar(QStringLiteral("FROM ContasDemonstrativos WHERE IdPrestacao = %1").arg(id)),
             banco->contar("FROM PlanoDemonstrativos WHERE Ano = 2017"));
}

QTEST_MAIN(TstTransferencias)
#include "tst_transferencias.moc"
