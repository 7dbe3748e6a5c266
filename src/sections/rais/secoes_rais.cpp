/*
 * Registers a factory that builds the RAIS section under the class name TscfRAIS.
 */
#include "sections/rais/secoes_rais.h"

#include "app/secao.h"
#include "sections/rais/rais.h"

void RegistrarSecoesRais()
{
    RegistrarSecao(QStringLiteral("TscfRAIS"), [](QWidget *pai) -> TCustomZelpaChildForm * { return new TscfRAIS(pai); });
}
