// The country's commands of government and politics: each builds one
// message and posts it.
#include "core/EventClasses.h"
#include "world/Country.h"

namespace {
constexpr int kHoldElection = 395;
constexpr int kCampaignStart = 396;
} // namespace

void CCountry::PostCallElection() {
    BroadcastEvent(new CSimpleEvent(kCampaignStart, GetId()));
}

void CCountry::PostHoldElection() {
    RequestEvent(new CSimpleEvent(kHoldElection, GetId()));
}
