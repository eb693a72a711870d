// Lists of pops by pointer: a province's own pops (owned by the province) and
// a building's workers (not owned).
#pragma once

#include "core/List.h"

class CPop;

using CPopList = CList<CPop*>;
