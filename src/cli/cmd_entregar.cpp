// zelpa-cli entregar: the delivery archive of a report, with the letter and
// the protocol as a PDF beside it. With at least one "Erro" nothing is
// written, the reason goes to standard error ("A prestação de contas não foi
// gravada para entrega: N erros."), the pendencies are listed as `verificar`
// lists them and the exit code is 3.

#include "cli/comandos.h"
#include "delivery/carta.h"
#include "delivery/entrega.h"
#include "store/dados.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kSaidaComErros = 3;

int entregar(const QStringList &args)
{
    int id = 0;
    if (args.size() < 2 || args.size() > 3 || !LerInteiro(args[0], id)
        || (args.size() == 3 && args[2] != QLatin1String("--retificadora")))
        return Uso();
    const int retificadora = args.size() == 3 ? 1 : 0;
    QString erro;
    if (!Dados().EstadoConfigurado(&erro))
        return Falhar(erro);
    const QString pasta = QDir(args[1]).absolutePath();
    if (!QFileInfo(pasta).isDir())
        return Falhar(QStringLiteral("A pasta %1 não existe.").arg(args[1]),
                      QFileInfo::exists(pasta) ? Falha::Outra : Falha::NaoEncontrado);
    ListaPendencias lista;
    const ResultadoEntrega r = EntregarPrestacao(Dados().db(), id, Dados().IdUFEstado, pasta, retificadora, lista, &erro);
    switch (r.situacao) {
    case SituacaoEntrega::ComErros:
        Escrever(stderr, MensagemEntregaRecusada(lista.Itens()));
        EscreverPendencias(lista);
        return kSaidaComErros;
    case SituacaoEntrega::Falhou:
        if (r.verificacao == ResultadoVerificacao::NaoExecutada)
            return Falhar(QStringLiteral("Não foi possível verificar a prestação de contas.\n") + erro);
        return Falhar(erro);
    case SituacaoEntrega::Gravada:
        break;
    }
    Escrever(stdout, r.arquivo.arquivo);
    const QFileInfo a(r.arquivo.arquivo);
    const QString carta = a.dir().filePath(a.completeBaseName() + QStringLiteral(".pdf"));
    if (!GravarCartaPdf(Dados().db(), id, r.arquivo.codigo, carta, &erro))
        return Falhar(QStringLiteral("O arquivo foi gravado, mas a carta de representação não: %1").arg(erro));
    Escrever(stdout, carta);
    return SaidaOk;
}

RegistroComando rEntregar({QStringLiteral("entregar"), QStringLiteral("entregar ID PASTA [--retificadora]"),
                           QStringLiteral("verifica e grava o arquivo de entrega, a carta e o protocolo"), true,
                           entregar, true, false, true,
                           QStringLiteral("verifica a prestação; sem pendência do tipo \"Erro\" grava em PASTA o "
                                          "arquivo de entrega (pc + ano + CNPJ + código de seis algarismos + .dpc) "
                                          "e, com o mesmo nome e extensão .pdf, a carta de representação com o "
                                          "protocolo, e mostra os dois caminhos. --retificadora grava a prestação "
                                          "como retificadora. Com \"Erro\" nada é gravado, as pendências são "
                                          "listadas como em verificar e a saída é 3")});

} // namespace
