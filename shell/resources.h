// resources.h -- the loaded data and its catalogue, kept under the game's
// folders in base/resources.h (the start-up here loads it).
#pragma once
#include "base/resources.h"
