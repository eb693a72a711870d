// The country's commands for its armed forces: each builds one message and
// posts it.
#include "core/ObjectId.h"
#include "core/ZUEvent.h"
#include "world/Country.h"

namespace {
constexpr int kDemobilise = 363;
} // namespace

void CCountry::PostDemobilise() {
    auto* m = new CCatalogueEvent(kDemobilise, kCountryExecutorId, 0, 28);
    m->SetInt(20, m_Index);
    m->SetByte(24, 1);
    RequestEvent(m);
}
