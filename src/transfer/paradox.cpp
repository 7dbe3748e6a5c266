#include "transfer/paradox.h"
