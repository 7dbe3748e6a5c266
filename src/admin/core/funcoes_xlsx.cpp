/*
 * Looks up the ZelpaFuncoesXlsx table in zelpa_xlsx.so, reporting failure through erro.
 */
#include "admin/core/funcoes_xlsx.h"

#include "text/modulos.h"

const FuncoesXlsx *CarregarXlsx(QString *erro)
{
    return TabelaDeModulo<FuncoesXlsx>(QStringLiteral("zelpa_xlsx.so"), "ZelpaFuncoesXlsx",
                                       QStringLiteral("O módulo de planilhas"), erro);
}
