// Rules over the financial statements and the accounting information.

#include "verify/regras.h"

QList<Regra> RegrasB()
{
    return {};
}
