#include "admin/core/funcoes_xlsx.h"

#include "text/modulos.h"

const FuncoesXlsx *CarregarXlsx(QString *erro)
{
    static const FuncoesXlsx *funcoes = nullptr;
    if (!funcoes) {
        using Obter = const FuncoesXlsx *(*)();
        if (auto obter = reinterpret_cast<Obter>(FuncaoDeModulo(QStringLiteral("zelpa_xlsx.so"), "ZelpaFuncoesXlsx")))
            funcoes = obter();
    }
    if (!funcoes && erro)
        *erro = MensagemModuloAusente(QStringLiteral("O módulo de planilhas"), QStringLiteral("zelpa_xlsx.so"));
    return funcoes;
}
