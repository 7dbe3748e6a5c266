#pragma once
#include "baixo/b.h"
