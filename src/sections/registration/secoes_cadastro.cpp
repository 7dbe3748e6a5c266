#include "sections/registration/secoes_cadastro.h"

#include "app/secao.h"

void RegistrarSecoesCadastro()
{
}
