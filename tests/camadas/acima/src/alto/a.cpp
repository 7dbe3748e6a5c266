#include "alto/dados/d.h"
