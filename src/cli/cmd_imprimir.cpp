// zelpa-cli imprimir: the data print of a report as a PDF file, every block
// or the blocks named by their index codes; --blocos lists the codes.

#include "cli/comandos.h"
#include "print/dados/impressao_dados.h"
#include "store/dados.h"
#include "verify/verificacao.h"

#include <QDir>

namespace {

int imprimir(const QStringList &args)
{
    if (args.size() == 1 && args[0] == QLatin1String("--blocos")) {
        for (const EntradaImpressao &e : CatalogoImpressao())
            Escrever(stdout, QString(e.nivel * 2, QLatin1Char(' ')) + e.codigo + QLatin1Char('\t') + e.legenda);
        return SaidaOk;
    }
    int id = 0;
    if (args.size() < 2 || !LerInteiro(args[0], id))
        return Uso();
    const QString saida = QDir(args[1]).absolutePath();
    QString erro;
    if (!GravarImpressaoDados(DadosVerificacao(), Dados().db(), id, saida, args.mid(2), &erro))
        return Falhar(erro);
    Escrever(stdout, saida);
    return SaidaOk;
}

RegistroComando rImprimir({QStringLiteral("imprimir"), QStringLiteral("imprimir ID SAIDA.pdf [BLOCO...] | --blocos"),
                           QStringLiteral("grava em PDF a impressão de dados para conferência (todos os blocos ou os "
                                          "indicados)"),
                           true, imprimir, true, false, true,
                           QStringLiteral("BLOCO é o código de um item do índice da impressão, como 1.1 ou 4.2.3; "
                                          "imprimir --blocos lista os códigos")});

} // namespace
