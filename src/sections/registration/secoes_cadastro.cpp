/*
 * Adds each registration section type to the section factory under its class name, so the factory
 * can later build that form by name for a given parent widget.
 */
#include "sections/registration/secoes_cadastro.h"

#include "app/secao.h"
#include "sections/registration/cadastro.h"

namespace {

template <typename T>
void registrar(const char *classe)
{
    // The name passed in must match T. Nothing here checks it, and a mismatched pair builds the
    // wrong form under that name.
    RegistrarSecao(QString::fromLatin1(classe), [](QWidget *pai) -> TCustomZelpaChildForm * { return new T(pai); });
}

} // namespace

void RegistrarSecoesCadastro()
{
    registrar<TscfCadastro>("TscfCadastro");
    registrar<TscfEnderecoPrincipalUF>("TscfEnderecoPrincipalUF");
    registrar<TscfOutrosEnderecos>("TscfOutrosEnderecos");
    registrar<TscfQuadroAssociativo>("TscfQuadroAssociativo");
    registrar<TscfEstatutosRegimento>("TscfEstatutosRegimento");
    registrar<TscfRepresentanteLegal>("TscfRepresentanteLegal");
    registrar<TscfCaracteristica>("TscfCaracteristica");
}
