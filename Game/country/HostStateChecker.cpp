#include "country/HostStateChecker.h"

#include "core/CommandEvents.h"
#include "core/ZUEvent.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/War.h"
#include "world/Country.h"

namespace {

constexpr int kJoinWar = 180;

bool ShareDefensiveAlliance(int a, int b) {
    for (const CAlliance* alliance : WorldAlliances())
        if (alliance->defensive && alliance->members.Contains(a) && alliance->members.Contains(b))
            return true;
    return false;
}

} // namespace

void BringIntoWar(int a, int b) {
    if (ShareDefensiveAlliance(a, b)) return;
    CWar* warA = nullptr;
    CWar* warB = nullptr;
    for (CWar* war : WorldWars()) {
        if (war->colonial) continue;
        const bool aIn = war->IsParticipant(a);
        if (aIn) warA = war;
        if (war->IsParticipant(b) && !aIn) warB = war;
    }
    if ((warA == nullptr) == (warB == nullptr)) return;
    CWar* war = warA;
    int partner = a;
    int joiner = b;
    if (!war) {
        war = warB;
        partner = b;
        joiner = a;
    }
    if (war->IsParticipant(joiner)) return;
    CAlliance* side = war->SideOf(partner);
    CAlliance* opposing = war->OtherSide(partner);
    if (!side || !opposing) return;
    BroadcastEvent(new CWarEvent(kJoinWar, CObjectId(kIdTypeCountry, joiner), war->GetId(),
                                 side->GetId(), kNullId, joiner, opposing->GetLeader(), 0));
}
