#include "baixo/b.h"
  #  include "alto/a.h"   // a deliberate upward include
