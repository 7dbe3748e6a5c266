// Rules over funding, donations, lawsuits, imports and exports, real estate,
// employment (RAIS), activities, budget, governance practices and taxes.

#include "verify/regras.h"

QList<Regra> RegrasC()
{
    return {};
}
