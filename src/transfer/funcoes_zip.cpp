#include "transfer/funcoes_zip.h"

#include "text/modulos.h"

namespace {
const FuncoesZip *funcoes = nullptr;
}

const FuncoesZip *CarregarZip(QString *erro)
{
    if (!funcoes) {
        using Obter = const FuncoesZip *(*)();
        if (auto obter = reinterpret_cast<Obter>(FuncaoDeModulo(QStringLiteral("zelpa_zip.so"), "ZelpaFuncoesZip")))
            funcoes = obter();
    }
    if (!funcoes && erro)
        *erro = MensagemModuloAusente(QStringLiteral("O módulo de arquivos compactados"), QStringLiteral("zelpa_zip.so"));
    return funcoes;
}

const FuncoesZip &Zip()
{
    Q_ASSERT(funcoes);
    return *funcoes;
}
