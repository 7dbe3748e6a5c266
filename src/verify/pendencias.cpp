/*
 * Keeps the pendency list. Adicionar cuts each text to its width, stamps the origin set by
 * DefinirOrigem, then calls the optional callback. TemErro scans for any Erro row.
 */
#include "verify/pendencias.h"

void ListaPendencias::Adicionar(const QString &tipo, const QString &campo, const QString &mensagem,
                                const QString &problema)
{
    itens_.append({tipo.left(kLarguraTipo), campo.left(kLarguraCampo), mensagem.left(kLarguraMensagem),
                   problema.left(kLarguraProblema), idRegra_, linhaLista_, conta_});
    if (aoAdicionar)
        aoAdicionar(itens_.constLast());
}

bool ListaPendencias::TemErro() const
{
    for (const Pendencia &p : itens_)
        if (p.Problema == kErro)
            return true;
    return false;
}
