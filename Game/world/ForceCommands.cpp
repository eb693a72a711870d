// The country's commands that reorganise its forces, order and deploy units,
// ask for leaders and change the military size. Reorganisations are
// broadcast to the country itself; orders that need the host's decision go
// to its executors as requests.
#include <vector>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/ObjectId.h"
#include "core/ZUEvent.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "world/Country.h"
#include "world/Development.h"
#include "world/PopSupport.h"

namespace {
// These numbers are passed as the first argument of each event and tell apart commands that share
// an event class: 101 and 103 both travel as CDivisionMoveEvent, 102 and 104 as
// CDivisionFlagEvent.
constexpr int kCreateArmy = 96;
constexpr int kCreateFleet = 99;
constexpr int kCreateUnit = 100;
constexpr int kMoveDivision = 101;
constexpr int kDisbandDivision = 102;
constexpr int kDetachDivision = 103;
constexpr int kRefit = 104;
constexpr int kReinforce = 105;
constexpr int kExpedition = 116;
constexpr int kNewLeader = 121;
constexpr int kAssignLeader = 239;
constexpr int kCancelConstruction = 240;
constexpr int kDisbandUnit = 60;
constexpr int kMerge = 69;
constexpr int kBuildUnit = 280;
constexpr int kDeployUnit = 281;
constexpr int kScrapReadyUnit = 282;
constexpr int kDeployAtCapital = 284;
constexpr int kRemoveReadyUnit = 427;
constexpr int kIncreaseMilitarySize = 360;
constexpr int kDecreaseMilitarySize = 361;
constexpr int kMobilise = 362;

// 96 or 99: the new unit's id is the caller's, so that it can move divisions
// into the unit right after; the second id is a fresh one of our own.
void PostNewUnit(const CObjectId& owner, const CObjectId& unit, int province, bool army) {
    SNewUnitRecord r;
    r.province = province;
    // The date and the second id are fixed once here and travel in the record.
    r.creationDate = popsupport::Today();
    r.unit = unit;
    r.secondId = NewObjectId();
    if (army)
        BroadcastEvent(new CCreateArmyEvent(kCreateArmy, owner, r));
    else
        BroadcastEvent(new CCreateFleetEvent(kCreateFleet, owner, r));
}

} // namespace

// Built from the current index on each call, so the id follows the country when its index changes.
CObjectId CCountry::OwnId() const {
    return CObjectId(kIdTypeCountry, m_Index);
}

void CCountry::PostCreateArmy(const CObjectId& unit, int province) {
    PostNewUnit(OwnId(), unit, province, true);
}

void CCountry::PostCreateFleet(const CObjectId& unit, int province) {
    PostNewUnit(OwnId(), unit, province, false);
}

// Takes bare ids, so it can name a unit whose creation was posted just before and for which the
// caller holds no object yet.
void CCountry::PostMoveDivisionToUnit(const CObjectId& unit, const CObjectId& division) {
    BroadcastEvent(new CDivisionMoveEvent(kMoveDivision, OwnId(), unit, division, 0));
}

void CCountry::PostMoveDivisionToUnitOf(const CUnit& unit, const CDivision& division) {
    PostMoveDivisionToUnit(unit.GetId(), division.GetId());
}

// The division's id comes from the caller, unlike in PostDeployUnit, which makes its own. The
// arguments are copied into the record unchecked, so their ranges are the caller's concern.
void CCountry::PostCreateUnit(const CObjectId& division, int type, int extra, int model, int province, int culture,
                              int quality, int days, float strength, const CObjectId& pop, uint8_t partisan) {
    SDivisionRecord r;
    r.division = division;
    r.unitType = type;
    r.extraType = extra;
    r.province = province;
    r.culture = culture;
    r.quality = quality;
    r.model = model;
    r.days = days;
    r.strengthFactor = strength;
    r.pop = pop;
    r.partisan = partisan;
    BroadcastEvent(new CCreateUnitEvent(kCreateUnit, OwnId(), r));
}

// Detaching has no target unit, so the division's own id also fills the place where a move carries
// the unit.
void CCountry::PostDetachDivision(const CDivision& division) {
    BroadcastEvent(new CDivisionMoveEvent(kDetachDivision, OwnId(), division.GetId(), division.GetId(), 0));
}

void CCountry::PostDisbandDivision(const CDivision& division, uint8_t full) {
    BroadcastEvent(new CDivisionFlagEvent(kDisbandDivision, OwnId(), division.GetId(), full));
}

void CCountry::PostAssignLeader(const CObjectId& unit, const CObjectId& leader) {
    BroadcastEvent(new CAssignLeaderEvent(kAssignLeader, OwnId(), unit, leader));
}

// A leader who still has a unit is left alone, and so is a null one. The removal is posted by the
// leader object itself, not by an event built here.
void CCountry::DismissLeader(const CLeader* leader) {
    if (!leader || leader->GetUnit()) return;
    leader->PostKill();
}

// Shares its event class with disbanding, so the command number is what makes this a refit; the
// flag is 0.
void CCountry::PostRefitDivision(const CDivision& division) {
    BroadcastEvent(new CDivisionFlagEvent(kRefit, OwnId(), division.GetId(), 0));
}

// Although broadcast, it is addressed to the country executor and not to this country's own id.
void CCountry::PostReinforceDivision(const CDivision& division) {
    BroadcastEvent(new CReinforceEvent(kReinforce, kCountryExecutorId, division.GetId(), 0.0f));
}

// The target country travels as an index, not as an object id, and is not checked here.
void CCountry::PostSendExpeditionaryForce(const CUnit& unit, int country) {
    RequestEvent(new CExpeditionEvent(kExpedition, kUnitExecutorId, unit.GetId(), country));
}

// Goes through QueueBroadcastEvent where the other broadcasts here use BroadcastEvent, so do not
// count on its order relative to them.
void CCountry::PostDisbandUnit(const CUnit& unit) {
    QueueBroadcastEvent(new CUnitFlagEvent(kDisbandUnit, kAllHostExecutorsId, unit.GetId(), 1));
}

// Posts one request per further unit, each paired with the first: a list of A, B, C gives A with B
// and A with C. An empty or single list posts nothing because the loop starts at 1. A null first
// unit stops every pair, a null later one only its own.
void CCountry::PostMergeRequest(const std::vector<const CUnit*>& list) {
    for (size_t i = 1; i < list.size(); ++i)
        if (list[0] && list[i]) RequestEvent(new CMergeEvent(kMerge, kAllHostExecutorsId, list[0]->GetId(), list[i]->GetId()));
}

void CCountry::PostCancelConstruction(const CObjectId& construction) {
    BroadcastEvent(new CObjectIdEvent(kCancelConstruction, kAllHostExecutorsId, construction));
}

// The caller supplies both the recruitment's id and the completion date; nothing is worked out
// here. The country goes inside the record because the event is addressed to the executor.
void CCountry::PostBuildUnit(const CObjectId& recruitment, int type, int extra, int location, const CDate& completion,
                             const char* name, int model, int culture, int quality) {
    SRecruitmentRecord r;
    r.country = OwnId();
    r.recruitment = recruitment;
    r.unitType = type;
    r.extraType = extra;
    r.location = location;
    r.culture = culture;
    r.quality = quality;
    r.completion = completion;
    // A null name is sent as an empty one.
    r.name = name ? name : "";
    r.model = model;
    RequestEvent(new CBuildUnitEvent(kBuildUnit, kCountryExecutorId, r));
}

// The ids are settled before the request leaves: the division always gets a new one, while the
// unit gets a new one only when there is no unit to join.
void CCountry::PostDeployUnit(const CDevelopment& ready, int province, const CUnit* join) {
    const CObjectId division = NewObjectId();
    const CObjectId unit = join ? join->GetId() : NewObjectId();
    RequestEvent(new CDeployUnitEvent(kDeployUnit, kCountryExecutorId, OwnId(), ready.GetId(), division, unit, province));
}

// Same event class as PostDeployUnit, but the unit id is null and the province is the capital at
// the time of posting.
void CCountry::PostDeployUnitAtCapital(const CDevelopment& ready) {
    RequestEvent(
        new CDeployUnitEvent(kDeployAtCapital, kCountryExecutorId, OwnId(), ready.GetId(), NewObjectId(), kNullId, capital));
}

// Carries the same data as PostScrapReadyUnit; only the command number tells the two apart.
void CCountry::PostRemoveReadyUnit(const CObjectId& ready) {
    RequestEvent(new CObjectIdEvent(kRemoveReadyUnit, kCountryExecutorId, ready));
}

void CCountry::PostScrapReadyUnit(const CObjectId& ready) {
    RequestEvent(new CObjectIdEvent(kScrapReadyUnit, kCountryExecutorId, ready));
}

// Sends the plain index instead of OwnId, and passes kind through unchanged in the event's flag.
void CCountry::PostNewLeaderRequest(uint8_t kind) {
    RequestEvent(new CCountryFlagEvent(kNewLeader, kLeaderExecutorId, m_Index, kind));
}

// This, the decrease and the mobilisation differ only in their command number; the flag is 1 in
// all three.
void CCountry::PostIncreaseMilitarySize() {
    RequestEvent(new CCountryFlagEvent(kIncreaseMilitarySize, kCountryExecutorId, m_Index, 1));
}

void CCountry::PostDecreaseMilitarySize() {
    RequestEvent(new CCountryFlagEvent(kDecreaseMilitarySize, kCountryExecutorId, m_Index, 1));
}

// Nothing in this country changes here; the call only sends the request.
void CCountry::PostMobilise() {
    RequestEvent(new CCountryFlagEvent(kMobilise, kCountryExecutorId, m_Index, 1));
}
