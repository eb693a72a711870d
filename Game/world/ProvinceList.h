// Lists of provinces by pointer (not owned) and of area indices.
#pragma once

#include "core/List.h"

class CProvince;

using CProvinceList = CList<CProvince*>;
using CAreaList = CList<int>;
