// The country's commands for its armed forces: each builds one message and
// posts it.
#include "core/CommandEvents.h"
#include "core/ObjectId.h"
#include "core/ZUEvent.h"
#include "world/Country.h"

namespace {
constexpr int kDemobilise = 363;
} // namespace

void CCountry::PostDemobilise() {
    RequestEvent(new CCountryFlagEvent(kDemobilise, kCountryExecutorId, m_Index, 1));
}
