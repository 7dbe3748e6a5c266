/*
 * Drives the delivery of a report from the main window: a reminder question, choosing the report,
 * verification, the folder, the amending question, writing the archive behind a wait window, and
 * then printing the letter and the protocol with the archive's code. Every question and choice
 * goes through an EscolhasEntrega. Its default members open dialogs over the main window, and
 * callers can replace them. Reprinting lists the report's recorded deliveries, lets the user pick
 * one and prints with that delivery's code. RegistrarEntrega wires both actions into the main
 * window and ties the reprint action's enabled and visible state to the delivery action.
 */
#include "app/entrega_ui.h"

#include "app/carta_representacao.h"
#include "app/dialogos_prestacao.h"
#include "app/pendencias.h"
#include "app/principal.h"
#include "app/transferencias.h"
#include "app/utilitarios_ui.h"
#include "delivery/entrega.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/entregas.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>

QString LembreteVersao()
{
    // The support site is a setting (key "Suporte" of Zelpa.cfg); without it
    // the sentence names the state's prosecutor's office ("no site de...").
    const QString sitio = Programa().Config.Valor(QStringLiteral("Suporte"));
    const QString onde = sitio.isEmpty() ? QStringLiteral("no site do Ministério Público do seu Estado")
                                         : QStringLiteral("em ") + sitio;
    // The result is phrased as a question: RegistrarEntrega passes it to
    // EscolhasEntrega::confirmar before anything else is asked.
    return QStringLiteral("Verifique ") + onde
           + QStringLiteral(" se o Zelpa está atualizado para a versão mais recente. Deseja Prosseguir?");
}

EscolhasEntrega EscolhasEntregaPadrao(TfMain *janela)
{
    EscolhasEntrega e;
    // Only whether the report amends another is a real choice (Não unless
    // the user says so); the other questions ask whether to go on with what
    // the user came to do, and Enter says Sim.
    e.confirmar = [](const QString &p) { return Confirmar(p, p != QString::fromUtf8(kPerguntaRetificadora)); };
    // LembrarPasta runs only when a folder was chosen. A cancel returns the empty string, which
    // EntregarComJanelas treats as stopping without writing.
    e.pasta = [janela] {
        const QString p = QFileDialog::getExistingDirectory(janela, QStringLiteral("Selecione o local para gravação"),
                                                            Programa().UltimoDir);
        if (!p.isEmpty())
            LembrarPasta(p);
        return p;
    };
    e.imprimirCartas = [janela](int id, const QString &codigo) { ImprimirCartaRepresentacao(janela, id, codigo); };
    // With a single delivery no dialog appears and index 0 is returned. Otherwise the picked text
    // is mapped back to its position in the list. A cancelled dialog gives -1, which
    // ReimprimirCartaEntrega treats as stopping.
    e.escolherEntrega = [janela](const QStringList &entregas) {
        if (entregas.size() == 1)
            return 0;
        bool ok = false;
        const QString escolhida = QInputDialog::getItem(
            janela, QStringLiteral("Imprimir novamente a Carta de Representação e o Protocolo"),
            QStringLiteral("Escolha o arquivo gravado para entrega cuja carta e protocolo serão impressos:"), entregas,
            0, false, &ok);
        return ok ? int(entregas.indexOf(escolhida)) : -1;
    };
    return e;
}

QString EntregarComJanelas(TfMain *janela, int idPrestacao, const EscolhasEntrega &escolhas)
{
    // Errors keep the pendencies window open, saying why nothing was written.
    if (VerificarPrestacao(idPrestacao)) {
        JanelaPendencias()->MostrarRecusa();
        return {};
    }
    // With no errors the pendencies window is closed before any further dialog.
    JanelaPendencias()->close();
    const QString pasta = escolhas.pasta();
    if (pasta.isEmpty())
        return {};
    // Sim becomes 1 and any other answer becomes 0; this is the flag GravarArquivoEntrega
    // receives.
    const int retificadora = escolhas.confirmar(QString::fromUtf8(kPerguntaRetificadora)) ? 1 : 0;

    ResultadoGravacao r;
    QString erro;
    bool ok;
    {
        // The wait cursor and wait window wrap only the writing. They are undone whether it
        // succeeded or failed, before any message box is shown.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        MostrarAguardeTexto(QStringLiteral("Preparando os dados. Aguarde..."));
        ok = GravarArquivoEntrega(idPrestacao, pasta, retificadora, &r, &erro, ProgressoNaJanelaAguarde());
        // AguardeAvanca(100) fills the progress before the window closes, whatever stage the
        // writing reached.
        AguardeAvanca(100);
        FecharAguarde();
        QApplication::restoreOverrideCursor();
    }
    if (!ok) {
        Avisar(janela, erro);
        return {};
    }
    // The letter and protocol need r.codigo, which exists only after a successful write, so
    // printing is offered only at this point.
    InformarArquivoGravado(janela, QStringLiteral("A prestação de contas foi gravada para entrega."), r.arquivo);
    if (escolhas.confirmar(QStringLiteral(
            "Agora o ZELPA vai emitir a Carta de Representação da Instituição e o Protocolo de entrega de Prestação "
            "de contas. Utilize papel tamanho A4. Deseja continuar?")))
        escolhas.imprimirCartas(idPrestacao, r.codigo);
    // The archive path is returned even when the user declines printing.
    return r.arquivo;
}

QString MensagemSemEntrega()
{
    return QStringLiteral("Esta prestação de contas ainda não foi gravada para entrega. A Carta de Representação e o "
                          "Protocolo de Entrega levam o código do arquivo de entrega: use \"Gravar prestação de "
                          "contas para entrega\" para gravá-lo e imprimi-los.");
}

bool ReimprimirCartaEntrega(int idPrestacao, const EscolhasEntrega &escolhas)
{
    // Each entry's DescricaoEntrega is added to the list in the same order as the deliveries, so
    // the chosen index addresses entregas directly.
    const QList<EntregaRegistrada> entregas = EntregasDaPrestacao(Dados().db(), idPrestacao);
    if (entregas.isEmpty()) {
        // A caller-supplied avisar takes the message; without one it goes to a box over the active
        // window.
        if (escolhas.avisar)
            escolhas.avisar(MensagemSemEntrega());
        else
            Informar(QApplication::activeWindow(), MensagemSemEntrega());
        return false;
    }
    QStringList descricoes;
    for (const EntregaRegistrada &e : entregas)
        descricoes << DescricaoEntrega(e);
    // Without escolherEntrega, the first delivery in the list is used.
    const int i = escolhas.escolherEntrega ? escolhas.escolherEntrega(descricoes) : 0;
    // The -1 from a cancelled choice, or any index out of range, stops without printing.
    if (i < 0 || i >= entregas.size())
        return false;
    const EntregaRegistrada &entrega = entregas[i];
    // A recorded delivery prints what its archive holds; a code kept by an
    // earlier version, the report as it is now.
    const QString dados = entrega.Anterior
                              ? QStringLiteral("com os dados atuais da prestação de contas")
                              : QStringLiteral("com os dados do arquivo gravado em %1")
                                    .arg(entrega.DataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    if (!escolhas.confirmar(QStringLiteral("A Carta de Representação e o Protocolo de Entrega serão impressos "
                                           "novamente com o código %1 %2. Utilize papel tamanho A4. "
                                           "Deseja continuar?")
                                .arg(entrega.Codigo, dados)))
        return false;
    escolhas.imprimirCartas(idPrestacao, entrega.Codigo);
    return true;
}

namespace {

// The report an action works on: the open one, or the one the user chooses.
int PrestacaoDaAcao(TfMain *janela)
{
    // Runs before the report is picked, so the current screen is saved before its report is
    // verified or printed.
    janela->SalvarTelaAtual();
    int id = Prestacao().PrestacaoAtual;
    // With no current id, or no open report, the user is asked to pick one. Callers stop on a
    // negative id.
    if (id < 0 || janela->PrestacaoAberta() < 0)
        id = TdlgSelecionarPC::SelecionarPrestacao(janela, QStringLiteral("Selecione a prestação de contas"));
    return id;
}

} // namespace

void RegistrarEntrega(TfMain *janela)
{
    // The reminder is asked before the report is chosen, so declining it asks nothing else.
    janela->DefinirEfeito(QStringLiteral("actGravarPC"), [janela] {
        const EscolhasEntrega e = EscolhasEntregaPadrao(janela);
        if (!e.confirmar(LembreteVersao()))
            return;
        const int id = PrestacaoDaAcao(janela);
        if (id < 0)
            return;
        EntregarComJanelas(janela, id, e);
    });

    // Printing the letter again follows the delivery's enabling.
    QAction *gravar = janela->Acao(QStringLiteral("actGravarPC"));
    auto *reimprimir = new QAction(QStringLiteral("Imprimir novamente a Carta de Representação e o Protocolo"), janela);
    reimprimir->setObjectName(QStringLiteral("actReimprimirCarta"));
    reimprimir->setToolTip(QStringLiteral("Imprimir a Carta de Representação e o Protocolo de Entrega de um "
                                          "arquivo gravado para entrega"));
    // Set once here because QAction::changed fires only on later changes. Visibility is copied
    // only from then on.
    reimprimir->setEnabled(gravar->isEnabled());
    QObject::connect(gravar, &QAction::changed, reimprimir, [reimprimir, gravar] {
        reimprimir->setEnabled(gravar->isEnabled());
        reimprimir->setVisible(gravar->isVisible());
    });
    QObject::connect(reimprimir, &QAction::triggered, janela, [janela] {
        const int id = PrestacaoDaAcao(janela);
        if (id >= 0)
            ReimprimirCartaEntrega(id, EscolhasEntregaPadrao(janela));
    });
    // The new action goes just after the delivery action in menuPC. For actions [A, Gravar, B],
    // indexOf gives 1 and depois is 2, so it is inserted before B. When the delivery action is
    // last, or absent (indexOf -1 gives 0), nullptr appends it at the end.
    const QList<QAction *> acoes = janela->menuPC->actions();
    const qsizetype depois = acoes.indexOf(gravar) + 1;
    janela->menuPC->insertAction(depois > 0 && depois < acoes.size() ? acoes[depois] : nullptr, reimprimir);
    janela->menuImpressao->addAction(reimprimir);
}
