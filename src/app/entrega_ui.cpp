#include "app/entrega_ui.h"

#include "app/carta_representacao.h"
#include "app/dialogos_prestacao.h"
#include "app/pendencias.h"
#include "app/principal.h"
#include "app/transferencias.h"
#include "app/utilitarios_ui.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "verify/entrega.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

QString LembreteVersao()
{
    // The support site is a setting (key "Suporte" of Zelpa.cfg).
    QString sitio = Programa().Config.Valor(QStringLiteral("Suporte"));
    if (sitio.isEmpty())
        sitio = QStringLiteral("o site do Ministério Público do seu Estado");
    return QStringLiteral("Verifique em ") + sitio
           + QStringLiteral(" se o Zelpa está atualizado para a versão mais recente. Deseja Prosseguir?");
}

EscolhasEntrega EscolhasEntregaPadrao(TfMain *janela)
{
    EscolhasEntrega e;
    e.confirmar = [](const QString &p) { return Confirmar(p); };
    e.pasta = [janela] {
        const QString p = QFileDialog::getExistingDirectory(janela, QStringLiteral("Selecione o local para gravação"),
                                                            Programa().UltimoDir);
        if (!p.isEmpty())
            LembrarPasta(p);
        return p;
    };
    e.imprimirCartas = [janela](int id, const QString &codigo) { ImprimirCartaRepresentacao(janela, id, codigo); };
    return e;
}

QString EntregarComJanelas(TfMain *janela, int idPrestacao, const EscolhasEntrega &escolhas)
{
    // Errors keep the pendencies window open and write nothing.
    if (VerificarPrestacao(idPrestacao))
        return {};
    JanelaPendencias()->close();
    const QString pasta = escolhas.pasta();
    if (pasta.isEmpty())
        return {};
    const int retificadora = escolhas.confirmar(QStringLiteral("Esta Prestação de Contas é Retificadora?")) ? 1 : 0;

    ResultadoGravacao r;
    QString erro;
    bool ok;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        MostrarAguardeTexto(QStringLiteral("Preparando os dados. Aguarde..."));
        ok = GravarArquivoEntrega(idPrestacao, pasta, retificadora, &r, &erro, ProgressoNaJanelaAguarde());
        AguardeAvanca(100);
        FecharAguarde();
        QApplication::restoreOverrideCursor();
    }
    if (!ok) {
        QMessageBox::warning(janela, QString::fromUtf8(kTituloAplicacao), erro);
        return {};
    }
    if (escolhas.confirmar(QStringLiteral(
            "Agora o ZELPA vai emitir a Carta de Representação da Instituição e o Protocolo de entrega de Prestação "
            "de contas. Utilize papel tamanho A4. Deseja continuar?")))
        escolhas.imprimirCartas(idPrestacao, r.codigo);
    return r.arquivo;
}

void RegistrarEntrega(TfMain *janela)
{
    janela->DefinirEfeito(QStringLiteral("actGravarPC"), [janela] {
        const EscolhasEntrega e = EscolhasEntregaPadrao(janela);
        if (!e.confirmar(LembreteVersao()))
            return;
        janela->SalvarTelaAtual();
        int id = Prestacao().PrestacaoAtual;
        if (id < 0 || janela->PrestacaoAberta() < 0)
            id = TdlgSelecionarPC::SelecionarPrestacao(janela, QStringLiteral("Selecione a prestação de contas"));
        if (id < 0)
            return;
        EntregarComJanelas(janela, id, e);
    });
}
