#pragma once
#include <QString>
#include "b_interno.h"
