#include "print/rtf.h"
