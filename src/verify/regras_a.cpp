// Rules over the registration and governance sections: the registration row
// and addresses, institution or association data, identification numbers,
// statutes, purposes, registrations, the legal representative, governing
// bodies and their members.

#include "verify/regras.h"

QList<Regra> RegrasA()
{
    return {
        {.id = "V-A01", .visao = "qDadosCadastrais",
         .condicao = [](const Verificacao &, const Linha &c) { return Zero(c, "ClassificacaoSociedade"); },
         .tipo = "Cadastro", .campo = "Classificação", .mensagem = "Não selecionada", .problema = kErro},
    };
}
