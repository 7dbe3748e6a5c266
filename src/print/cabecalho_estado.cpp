// The header the state's printouts share.

#include "print/cabecalho_estado.h"

#include "print/pagina.h"
#include "store/dados.h"

// Reads the header at call time from Dados() and the report's own rows, so it reflects whichever
// state and report are configured when it is called.
CabecalhoPendencias CabecalhoPendenciasAtual(int idPrestacao)
{
    CabecalhoPendencias c;
    c.Brasao = LerImagem(Dados().qUF.value(QStringLiteral("BRASAO")).toByteArray());
    c.NomeMP = Dados().NomeMP;
    c.NomePGJ = Dados().NomePGJ;
    c.NomePF = Dados().NomePF;
    // The LEFT JOIN keeps the report's row even without a registration row: name and CNPJ then
    // come back null and end up empty, while Ano still comes from Prestacoes.
    const auto linhas = LerLinhas(Dados().db(),
                                  QStringLiteral("SELECT c.NomeEntidade, c.CNPJ, p.Ano FROM Prestacoes p "
                                                 "LEFT JOIN DadosCadastrais c ON c.IdPrestacao = p.IdPrestacao "
                                                 "WHERE p.IdPrestacao = :Id"),
                                  {{QStringLiteral("Id"), idPrestacao}});
    if (!linhas.isEmpty()) {
        c.NomeEntidade = linhas.first().value(0).toString().trimmed();
        c.CNPJ = linhas.first().value(1).toString().trimmed();
        c.Ano = linhas.first().value(2).toInt();
    }
    // A set DataHoje wins; otherwise the system date.
    c.Data = Dados().DataHoje.isValid() ? Dados().DataHoje : QDate::currentDate();
    return c;
}
