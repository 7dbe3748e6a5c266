/*
 * Loads the libzip function table from zelpa_zip.so on demand; Zip() is for callers after a
 * successful load.
 */
#include "transfer/funcoes_zip.h"

#include "text/modulos.h"

const FuncoesZip *CarregarZip(QString *erro)
{
    return TabelaDeModulo<FuncoesZip>(QStringLiteral("zelpa_zip.so"), "ZelpaFuncoesZip",
                                      QStringLiteral("O módulo de arquivos compactados"), erro);
}

const FuncoesZip &Zip()
{
    const FuncoesZip *f = CarregarZip(nullptr);
    Q_ASSERT(f);
    return *f;
}
