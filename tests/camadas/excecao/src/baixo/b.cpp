#include "alto/a.h"
