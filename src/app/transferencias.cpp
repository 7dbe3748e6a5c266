/*
 * Connects the main window's backup, restore, previous-year recovery and account-clearing actions
 * to the transfer and store layers. Each action first gets the report and the place from the user,
 * remembers the folder with lembrarPasta, then calls an operation that shows the wait window, runs
 * the copy with a progress object from progressoNaJanela, closes the window and reports the error
 * or the result. The wait window must be shown before the copy starts, because AguardeAvanca
 * ignores steps while it is hidden.
 */
#include "app/transferencias.h"

#include "app/dialogos_prestacao.h"
#include "app/pendencias.h"
#include "app/principal.h"
#include "app/secao.h"
#include "app/utilitarios_ui.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "store/demonstrativos.h"
#include "transfer/copia.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStatusBar>

namespace {

// Captions the wait window shows; any other text goes to its detail line.
ProgressoTransferencia progressoNaJanela()
{
    ProgressoTransferencia p;
    p.texto = [](const QString &t) {
        if (t.endsWith(QLatin1String("Aguarde...")) || t.startsWith(QLatin1String("Copiados os dados"))) {
            // The title changes only if the wait window already exists; AguardeDetalhe below
            // creates it on demand, so it is called in both branches.
            if (QWidget *j = JanelaAguarde())
                j->setWindowTitle(t);
            AguardeDetalhe(QString());
        } else {
            AguardeDetalhe(t);
        }
        // This runs from inside the copy loop, so events are processed here to let the wait window
        // repaint and its buttons respond.
        QApplication::processEvents();
    };
    p.avancar = [](double passo) { AguardeAvanca(passo); };
    return p;
}

// The place chosen becomes UltimoDir, in memory and in Zelpa.cfg.
void lembrarPasta(const QString &pasta)
{
    ContextoPrograma &p = Programa();
    // An absolute path with native separators, so a relative path or forward slashes from the
    // dialog are normalised before they are stored.
    p.UltimoDir = QDir::toNativeSeparators(QDir(pasta).absolutePath());
    Configuracao cfg;
    // The file is reloaded so that settings written to it since start-up are kept; if it cannot be
    // read, the in-memory configuration is the base.
    if (!cfg.Carregar(p.Config.Arquivo()))
        cfg = p.Config;
    cfg.DefinirValor(QStringLiteral("UltimoDir"), CaminhoNaConfiguracao(p.UltimoDir));
    // If saving fails, only the in-memory value changes, so the folder is still remembered for the
    // rest of the run.
    if (cfg.Salvar())
        p.Config = cfg;
    else
        p.Config.DefinirValor(QStringLiteral("UltimoDir"), CaminhoNaConfiguracao(p.UltimoDir));
}

// RAII busy cursor: every return path of the scope restores the cursor, and override cursors
// stack, so nested instances are balanced.
class CursorDeEspera
{
public:
    CursorDeEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorDeEspera() { QApplication::restoreOverrideCursor(); }
};

// The current report is used only if a report is also open in the window; otherwise the user
// chooses, and a negative result means nothing was chosen.
int prestacaoEscolhida(TfMain *janela)
{
    if (Prestacao().PrestacaoAtual >= 0 && janela->PrestacaoAberta() >= 0)
        return Prestacao().PrestacaoAtual;
    return TdlgSelecionarPC::SelecionarPrestacao(janela, QStringLiteral("Selecione a prestação de contas"));
}

void avisar(TfMain *janela, const QString &texto)
{
    Avisar(janela, texto);
}

} // namespace

bool GravarBackup(TfMain *janela, int idPrestacao, const QString &pasta)
{
    // The cursor lives until the success message is closed; CaixaMensagem switches to the arrow
    // because that message has a named button.
    CursorDeEspera cursor;
    MostrarAguardeTexto(QStringLiteral("Preparando os dados. Aguarde..."));
    ResultadoGravacao r;
    QString erro;
    const bool ok = GravarArquivo(ModoBackup, idPrestacao, pasta, 0, &r, &erro, progressoNaJanela());
    // Adding 100 fills the bar whatever the copy reported, since AguardeAvanca caps the total at
    // 100.
    AguardeAvanca(100);
    FecharAguarde();
    if (!ok) {
        avisar(janela, erro);
        return false;
    }
    janela->statusBar()->showMessage(QStringLiteral("Backup gravado em %1").arg(QDir::toNativeSeparators(r.arquivo)),
                                     15000);
    InformarArquivoGravado(janela, QStringLiteral("O backup da prestação de contas foi gravado."), r.arquivo);
    return true;
}

// Returns the id of the report read, or -1 if the open report could not be closed or the read
// failed.
int RestaurarArquivo(TfMain *janela, int modo, const QString &arquivo)
{
    CursorDeEspera cursor;
    if (janela->PrestacaoAberta() >= 0 && !janela->FecharPrestacao())
        return -1;
    // Pending events from closing the report are handled before the wait window appears.
    QApplication::processEvents();
    MostrarAguardeTexto(QStringLiteral("Preparando os dados. Aguarde..."));
    QString erro;
    QStringList avisos;
    const int novo = LerArquivo(modo, arquivo, &erro, progressoNaJanela(), &avisos);
    AguardeAvanca(100);
    FecharAguarde();
    if (novo < 0) {
        avisar(janela, erro);
        return -1;
    }
    if (!avisos.isEmpty()) {
        // At most 25 warnings are shown; with 40, the box lists 25 and then "… e mais 15 linhas".
        constexpr int kLinhas = 25;
        QStringList mostradas = avisos.mid(0, kLinhas);
        if (avisos.size() > kLinhas)
            mostradas << QStringLiteral("… e mais %1 linhas em Resultado.txt.").arg(avisos.size() - kLinhas);
        avisar(janela, QStringLiteral("A prestação de contas foi lida do arquivo, com estas ressalvas "
                                      "(também gravadas em Resultado.txt):\n\n") + mostradas.join(QLatin1Char('\n')));
    }
    // A pendency list of another report would stay on top of the new one.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TfPendencias *>(w); p && p->IdPrestacao() != novo)
            p->close();
    // The completion message is shown even if opening the new report fails.
    if (janela->AbrirPrestacao(novo))
        janela->MostrarApresentacao();
    Informar(janela, modo == ModoRestauracao
                         ? QStringLiteral("Restauração concluída: prestação nº %1.").arg(novo)
                         : QString::fromUtf8(kRecuperacaoRealizada));
    return novo;
}

bool ApagarContasDaPrestacao(TfMain *janela, int idPrestacao)
{
    // Both questions default to Não, so Enter alone never deletes.
    if (!Confirmar(QStringLiteral("Deseja corrigir as contas dos demonstrativos financeiros?"))
        || !Confirmar(QStringLiteral("Esta operação irá EXCLUIR TODAS as contas dos demonstrativos financeiros "
                                     "e recriá-las, deseja continuar?")))
        return false;
    // A statement section shown must not write its old amounts back afterwards.
    janela->SalvarTelaAtual();
    const QString tela = Tela().TelaAtual;
    QString erro;
    bool ok;
    {
        // The busy cursor covers only the deletion, so the messages after it show the normal
        // cursor.
        CursorDeEspera cursor;
        ok = ApagarContasDemonstrativos(Dados().db(), idPrestacao, &erro);
    }
    if (!ok)
        avisar(janela, erro);
    // The screen is shown again even after a failure, so it reloads whatever the database now
    // holds.
    if (SecaoAtual() && !tela.isEmpty())
        janela->MostrarTela(tela);
    if (ok)
        Informar(janela, QString::fromUtf8(kContasRecriadas));
    return ok;
}

void RegistrarTransferencias(TfMain *janela)
{
    janela->DefinirEfeito(QStringLiteral("actGravarBackup"), [janela] {
        janela->SalvarTelaAtual();
        const int id = prestacaoEscolhida(janela);
        if (id < 0)
            return;
        const QString pasta = QFileDialog::getExistingDirectory(
            janela, QStringLiteral("Selecione o local para gravação"), Programa().UltimoDir);
        if (pasta.isEmpty())
            return;
        lembrarPasta(pasta);
        GravarBackup(janela, id, pasta);
    });

    // Restore and recovery share this dialog and differ only in the mode; a cancelled dialog or a
    // path that is not a file does nothing, and the file's folder is remembered, not the file.
    auto ler = [janela](int modo) {
        const QString arquivo = QFileDialog::getOpenFileName(
            janela, QStringLiteral("Abrir arquivo do disquete"), Programa().UltimoDir,
            QStringLiteral("Prestação de contas (*.dpc)"));
        if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
            return;
        lembrarPasta(QFileInfo(arquivo).absolutePath());
        RestaurarArquivo(janela, modo, arquivo);
    };
    janela->DefinirEfeito(QStringLiteral("actRestaurarBackup"), [ler] { ler(ModoRestauracao); });
    janela->DefinirEfeito(QStringLiteral("actRecAnoAnt"), [ler] { ler(ModoRecuperacao); });

    janela->DefinirEfeito(QStringLiteral("actApagaDemonstr"), [janela] {
        const int id = janela->PrestacaoAberta();
        if (id >= 0)
            ApagarContasDaPrestacao(janela, id);
        else
            avisar(janela, QStringLiteral("Abra uma prestação de contas antes de apagar as contas dos "
                                          "demonstrativos."));
    });
}

// Public wrappers over the helpers in the anonymous namespace, for the delivery action.
ProgressoTransferencia ProgressoNaJanelaAguarde()
{
    return progressoNaJanela();
}

void LembrarPasta(const QString &pasta)
{
    lembrarPasta(pasta);
}
