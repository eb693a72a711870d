/*
 * Carries out requests about units where the simulation runs: ExecuteUnitRequest chooses by
 * message id, and the chosen function looks up its objects, checks the sender's right to them and
 * broadcasts the events that bring the change about. For units, a request from the simulation
 * passes that check at once, while a player's country must own, have been lent or control the
 * unit. Failed lookups and units in battle end a request with nothing broadcast.
 */
#include <string>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "country/UnitExecutor.h"
#include "country/UnitOrders.h"
#include "military/Division.h"
#include "military/Unit.h"
#include "world/Construction.h"
#include "world/Country.h"
#include "world/UnitNames.h"

namespace {

constexpr int kRequestDisband = 60;
constexpr int kDisband = 61;
constexpr int kRequestMerge = 69;
constexpr int kTransferAllArmies = 81;
constexpr int kTransferAllLeaders = 82;
constexpr int kTransferOverloadFix = 83;
constexpr int kRequestCancelConstruction = 240;
constexpr int kCancelConstruction = 241;

// Without the hook the result is -1, which the own >= 0 test in MayOrderUnit turns away before it
// is compared with an owner.
int CountryOf(const CZUEvent& m) {
    const CMessageHooks& hooks = MessageHooks();
    return hooks.countryOfPlayer ? hooks.countryOfPlayer(m.GetSenderPlayer()) : -1;
}

CObjectId OwnerId(const CUnit& unit) { return CObjectId(kIdTypeCountry, unit.OwnerIndex()); }

void Disband(CZUEvent& m) {
    CUnit* unit = FindOrderedUnit(m, m.GetObjectId(CUnitFlagEvent::kUnitOffset));
    if (!unit || unit->battle) return;
    BroadcastEvent(new CUnitFlagEvent(kDisband, OwnerId(*unit), unit->GetId(), 1));
}

int Merge(CZUEvent& m) {
    CUnit* stays = FindUnitById(m.GetObjectId(CMergeEvent::kStaysOffset));
    CUnit* merged = FindUnitById(m.GetObjectId(CMergeEvent::kMergedOffset));
    if (!merged || merged->battle || !stays || stays->battle || stays->owner != merged->owner) return 0;
    // A unit merged into itself would be disbanded with its divisions; an
    // army and a fleet do not hold each other's divisions.
    if (stays == merged || stays->IsNavy() != merged->IsNavy()) return 0;
    // Both are checked although the owner is the same, because lentTo belongs to each unit: a
    // country may have been lent one and not the other.
    if (!MayOrderUnit(m, *stays) || !MayOrderUnit(m, *merged)) return 0;
    if (stays->deleted || merged->deleted) return 3;
    CCountry* owner = merged->owner;
    // Two units without an owner pass the comparison above, and then there is no country to post
    // the division moves.
    if (owner)
        for (CDivision* d : merged->divisions.Walk())
            owner->PostMoveDivisionToUnitOf(*stays, *d);
    BroadcastEvent(new CTransferEvent(kTransferAllLeaders, OwnerId(*merged), merged->GetId(), stays->GetId(), 0));
    BroadcastEvent(new CTransferEvent(kTransferAllArmies, OwnerId(*merged), merged->GetId(), stays->GetId(), 0));
    // Broadcast last: a unit is disbanded with the divisions it still holds, so they must have
    // been sent over first.
    BroadcastEvent(new CUnitFlagEvent(kDisband, OwnerId(*merged), merged->GetId(), 1));
    MakeUnitName(*stays);
    return 0;
}

void CancelConstruction(CZUEvent& m) {
    const CObjectId id = m.GetObjectId(CObjectIdEvent::kSubjectOffset);
    // An id that names another kind of object gives null through the cast, and the request ends
    // below.
    auto* construction = id.IsNull() ? nullptr : dynamic_cast<CConstruction*>(CIdTable::FindById(id));
    if (!construction || !GetCountryByIndex(construction->country)) return;
    if (!SpeaksFor(m, construction->country)) return;
    BroadcastEvent(new CObjectIdEvent(kCancelConstruction, CObjectId(kIdTypeCountry, construction->country), id));
}

} // namespace

// A request from the simulation is not answered with a refusal; only a peer's is.
void PeerRefused(const CZUEvent& m, const char* why) {
    if (!RequestFromSimulation(m)) RefuseRequest(m, why);
}

CUnit* FindUnitById(const CObjectId& id) {
    return id.IsNull() ? nullptr : dynamic_cast<CUnit*>(CIdTable::FindById(id));
}

bool MayOrderUnit(const CZUEvent& m, const CUnit& unit) {
    if (RequestFromSimulation(m)) return true;
    const int own = CountryOf(m);
    if (own >= 0 && unit.owner &&
        (unit.OwnerIndex() == own || unit.lentTo == own || unit.owner->HasControlFlag(own)))
        return true;
    PeerRefused(m, "a unit its country does not command");
    return false;
}

CUnit* FindOrderedUnit(const CZUEvent& m, const CObjectId& id) {
    CUnit* unit = FindUnitById(id);
    return unit && MayOrderUnit(m, *unit) ? unit : nullptr;
}


int ExecuteUnitRequest(CZUEvent* message) {
    if (!message || !HookSimulationAllowed()) return 0;
    CZUEvent& m = *message;
    switch (m.GetId()) {
    case kRequestDisband: Disband(m); return 0;
    case kRequestMerge: return Merge(m);
    case kTransferOverloadFix: return 0;
    case kRequestCancelConstruction: CancelConstruction(m); return 0;
    default: return 0;
    }
}

SUnitExecutorSeams& UnitExecutorSeams() {
    static SUnitExecutorSeams seams;
    return seams;
}
