// The King's sub-agents: the Generals of the land clusters and the garrison
// and cover plans, each built in its own files.
#pragma once

#include "ai/AIGarrisonPlan.h"
#include "ai/AIGeneral.h"
#include "ai/AIPlan.h"
#include "ai/AIProvinceCoverPlan.h"
