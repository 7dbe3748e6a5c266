#include "alto/a.h"
#include "baixo/b.h"
#include "zip.h"
