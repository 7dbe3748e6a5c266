#include "baixo/b.h"
