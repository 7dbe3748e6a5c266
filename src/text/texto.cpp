#include "text/texto.h"
