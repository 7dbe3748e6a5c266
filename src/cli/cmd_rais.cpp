// RAIS on the command line: importing a declaration file into a report, and
// the RAIS list printout.

#include "cli/comandos.h"
#include "rais/importacao_rais.h"
#include "rais/lista_rais.h"
#include "store/dados.h"

#include <QDir>

namespace {

int rais(const QStringList &args)
{
    bool substituir = false;
    QStringList resto;
    for (const QString &a : args) {
        if (a == QLatin1String("--substituir"))
            substituir = true;
        else
            resto << a;
    }
    int id = 0;
    if (resto.size() != 2 || !LerInteiro(resto[0], id))
        return Uso();
    const ImportacaoRais r = ImportarArquivoRais(Dados().db(), id, resto[1], substituir);
    if (!r.ok)
        return Falhar(r.jaTinhaDados ? r.mensagem + QStringLiteral(" Use --substituir para trocá-los pelos do arquivo.")
                                     : r.mensagem);
    Escrever(stdout, r.mensagem);
    return SaidaOk;
}

int lista(const QStringList &args)
{
    int id = 0;
    if (args.size() != 2 || !LerInteiro(args[0], id))
        return Uso();
    const QString saida = QDir(args[1]).absolutePath();
    QString erro;
    if (LerLinhas(Dados().db(), QStringLiteral("SELECT 1 FROM Prestacoes WHERE IdPrestacao = :Id"),
                  {{QStringLiteral("Id"), id}}).isEmpty())
        return Falhar(QStringLiteral("Prestação não encontrada."));
    if (!GravarListaRaisPdf(Dados().db(), id, saida, &erro))
        return Falhar(erro);
    Escrever(stdout, saida);
    return SaidaOk;
}

RegistroComando rRais({QStringLiteral("rais"), QStringLiteral("rais ID ARQUIVO [--substituir]"),
                       QStringLiteral("importa o arquivo da declaração da RAIS na prestação (--substituir: troca os "
                                      "dados da RAIS que ela já tiver)"),
                       true, rais});
RegistroComando rLista({QStringLiteral("rais-lista"), QStringLiteral("rais-lista ID SAIDA.pdf"),
                        QStringLiteral("grava a relação de vínculos da RAIS em PDF"), true, lista, true, false, true});

} // namespace
