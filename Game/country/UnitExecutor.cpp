/*
 * Turns unit messages into movement that the simulating machine steers and the others follow
 * through broadcasts. A move order passes the sender checks, becomes a path, and has its first leg
 * dated; the arrival message comes back through the same dispatcher entry, which dates the next
 * leg and broadcasts the step just made. The ticket in the unit's pendingArrival ties these rounds
 * together: it names the one scheduled arrival that still counts. Nothing runs until
 * CreateUnitExecutor has registered the handlers.
 */
#include "country/UnitExecutor.h"

#include <vector>

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "country/HostDispatcher.h"
#include "country/UnitOrders.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "military/PathFinder.h"
#include "military/UnitList.h"
#include "military/UnitWorld.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/Terrain.h"

namespace {

constexpr int kUnitExecutorN = 3;
// Arrival messages are addressed to this id, so its number must stay the slot under which
// CreateUnitExecutor registers OnUnitMessage.
constexpr CObjectId kUnitExecutorId{kIdTypeHostExecutor, kUnitExecutorN};
constexpr int kEventGotoFriendly = 53;
constexpr int kEventArrival = 56;
constexpr int kEventSwitchAllegiance = 154;

bool IsSeaZone(const CProvince& p) { return p.topology == kTopologyOcean || p.topology == kTopologyLake; }

// The id is the distance from province 0, so the pointer must lie inside the province array.
int IdOf(const CProvince* p) { return static_cast<int>(p - GetProvinceAt(0)); }

// The path from start to goal with the finder of the unit's kind, as ids.
std::vector<uint16_t> FindPath(const CUnit& unit, int start, int goal) {
    // Stays empty when the search fails, which the callers take as "no way there" and then leave
    // the unit as it is.
    std::vector<uint16_t> ids;
    // Copies the ids out while the finder still exists, as each finder lives only inside its
    // branch below.
    auto collect = [&](CPathFinder& finder) {
        if (!finder.Search(&unit, start, goal)) return;
        for (const CProvince* p : finder) ids.push_back(static_cast<uint16_t>(IdOf(p)));
    };
    if (unit.IsArmy()) {
        CLandPathFinder finder;
        collect(finder);
    } else {
        CNavalPathFinder finder;
        collect(finder);
    }
    return ids;
}

void BroadcastPath(const CUnit& unit, bool replace, const std::vector<uint16_t>& ids) {
    BroadcastEvent(new CUnitMovePathEvent(unit.GetId(), replace ? 1 : 0, ids));
}

// Dates the leg on every machine and schedules the arrival here. The dates
// go out as a broadcast: dated while a day runs, they take effect after that
// day here as on the other machines, so that a unit's day (its dig-in above
// all) sees the same leg everywhere.
void DateLeg(CUnit& unit, const CDate& start, int days, int to) {
    CDate arrival = start;
    arrival.AddDays(days);
    BroadcastEvent(new CTwoDateEvent(kEventLegDates, unit.GetId(), start, arrival));
    auto* m = new CUnitProvinceEvent(kEventArrival, kUnitExecutorId, unit.GetId(), static_cast<uint16_t>(to));
    // The unit and the message get the same ticket. A new leg overwrites the old ticket, so an
    // earlier arrival still in the schedule goes stale: with 8 on the unit, a message carrying 7
    // is dropped by Arrival.
    unit.pendingArrival = unit.NextArrivalTicket();
    m->SetU16(CUnitProvinceEvent::kTicketOffset, unit.pendingArrival);
    ScheduleEvent(m, arrival);
}

void BroadcastMove(const CUnit& unit, int province, const CObjectId& fleet) {
    BroadcastEvent(new CUnitMoveEvent(kEventUnitMove, unit.GetId(), province, fleet));
}

void Patrol(CZUEvent& m) {
    CUnit* unit = FindOrderedUnit(m, m.GetObjectId(CUnitFlagEvent::kUnitOffset));
    if (!unit) return;
    BroadcastEvent(new CUnitFlagEvent(kEventUnitPatrol, unit->GetId(), unit->GetId(),
                                      m.GetByte(CUnitFlagEvent::kFlagOffset)));
}

void MoveOrder(CZUEvent& m) {
    const int target = m.GetU16(28);
    if (!IsProvinceId(target)) {
        PeerRefused(m, "a move order to no province");
        return;
    }
    CUnit* unit = FindOrderedUnit(m, m.GetObjectId(20));
    if (!unit) return;
    CUnitExecutor::AddDestination(unit, target, m.GetByte(30) != 0, m.GetDate(32));
}

// The unit may not stay where it is: every machine puts it at the owner's
// capital.
void GotoFriendly(CZUEvent& m) {
    CUnit* unit = FindUnitById(m.GetObjectId(20));
    // A unit that may stay where it stands is left alone, so a request that comes after the
    // province has opened again moves nothing.
    if (!unit || unit->CanEnter(unit->province) || !unit->owner) return;
    const int capital = unit->owner->capital;
    if (!IsProvinceId(capital)) return;
    BroadcastEvent(new CValueEvent(kEventSetInProvince, unit->GetId(), capital));
}

void Arrived(CZUEvent& m) {
    // Only the host's own schedule posts arrivals.
    if (!RequestFromSimulation(m)) {
        PeerRefused(m, "an arrival only the host schedules");
        return;
    }
    const int province = m.GetU16(CUnitProvinceEvent::kProvinceOffset);
    if (!IsProvinceId(province)) return;
    CUnitExecutor::Arrival(m.GetObjectId(CUnitProvinceEvent::kUnitOffset), province,
                           m.GetU16(CUnitProvinceEvent::kTicketOffset));
}

void Expedition(CZUEvent& m) {
    const int country = m.GetInt(CExpeditionEvent::kCountryOffset);
    if (!GetCountryByIndex(country)) {
        PeerRefused(m, "an expeditionary force for no country");
        return;
    }
    CUnit* unit = FindOrderedUnit(m, m.GetObjectId(CExpeditionEvent::kUnitOffset));
    if (!unit) return;
    // Taken before the switch is broadcast, because the lending message must name the country that
    // gave the unit away, not the receiver.
    const int former = unit->OwnerIndex();
    BroadcastEvent(new CUnitFlagEvent(kEventSwitchAllegiance, CObjectId(kIdTypeCountry, country), unit->GetId(), 1));
    BroadcastEvent(new CExpeditionEvent(kEventLendUnit, unit->GetId(), unit->GetId(), former));
}

void Task(CZUEvent& m) {
    CUnit* unit = FindOrderedUnit(m, m.GetObjectId(CObjectIdEvent::kSubjectOffset));
    if (!unit) return;
    // The incoming message's own id is sent on, which lets one function serve both remembering and
    // forgetting a task.
    BroadcastEvent(new CObjectIdEvent(m.GetId(), unit->GetId(), unit->GetId()));
}

int OnUnitMessage(CZUEvent* message) { return CUnitExecutor::OnMessage(message); }

void CancelOnStop(CUnit& unit) { CUnitExecutor::CancelPendingArrival(unit); }

} // namespace

int CUnitExecutor::OnMessage(CZUEvent* message) {
    if (!message || !HookSimulationAllowed()) return 0;
    CZUEvent& m = *message;
    switch (m.GetId()) {
    case kEventUnitPatrol: Patrol(m); return 3;
    case kEventUnitAddDestination: MoveOrder(m); return 0;
    case kEventGotoFriendly: GotoFriendly(m); return 0;
    case kEventArrival: Arrived(m); return 0;
    case kEventLendUnit: Expedition(m); return 3;
    case kEventRememberTask:
    case kEventForgetTask: Task(m); return 0;
    default: return 0;
    }
}

void CUnitExecutor::AddDestination(CUnit* unit, int target, bool replace, const CDate& start) {
    if (!unit) return;
    CUnit& u = *unit;
    // A replacing order to the unit's own province means stop: a unit in 12 on its way to 15 and
    // ordered to 12 drops its path, or seeks its retreat if it is retreating.
    if (replace && target == u.province && !u.path.IsEmpty()) {
        ContinueOrCancelMove(u);
        return;
    }
    // In battle the ordered target is ignored; the unit can only ask to withdraw, and only toward
    // its own retreat choice.
    if (u.battle) {
        if (auto withdraw = UnitExecutorSeams().withdraw) withdraw(u, u.FindRetreatProvince());
        return;
    }
    const CProvince* goal = FindProvince(target);
    if (!goal) return;
    CArmy* army = u.AsArmy();
    if (army) {
        // An army can head for water only where a shore and a fleet able to carry it are present
        // now. Arrival tests the fleet again, since it may have left by then.
        if (IsSeaZone(*goal)) {
            const CUnitList* fleets = ProvinceUnits(*goal);
            if (!goal->shore || !fleets || !fleets->CanTransport(*army)) return;
        }
        if (u.province == 0 && !u.CanMoveTo(target)) return;
    } else if (CNavy* fleet = u.AsNavy()) {
        // The cargo is copied first because the calls below broadcast moves, cancellations or
        // deletions of the carried units, and the loop should not depend on the fleet's own list
        // meanwhile.
        std::vector<CUnit*> cargo;
        for (CUnit* carried : fleet->cargo) cargo.push_back(carried);
        for (CUnit* carried : cargo) ContinueOrCancelMove(*carried);
    }

    // An added destination continues from the end of the present path, a replacing one from where
    // the unit stands. With a unit in 5 bound for 9, a new target 12 is searched from 9 when added
    // and from 5 when replacing. Province 0 is no starting point, so a carried army starts from
    // its fleet's destination.
    int from = replace || u.path.IsEmpty() ? u.province : u.GetDestination();
    if (from == 0 && army && army->carrier) from = army->carrier->GetDestination();
    const std::vector<uint16_t> path = FindPath(u, from, target);
    if (path.empty()) return;

    // A leg under way is kept when the next step stays the same, so its days are not lost:
    // replacing the path 6, 9 by 6, 8 leaves the arrival at 6 as scheduled. Only a different first
    // step cancels it and dates a new one.
    bool schedule = u.path.IsEmpty();
    if (!schedule && replace && path.front() != u.GetNextPathProvince()) {
        CancelPendingArrival(u);
        schedule = true;
    }
    BroadcastPath(u, replace, path);
    // The first leg goes to the path's first province: the path itself is a
    // broadcast that, while a day runs, reaches the unit only after that day.
    if (schedule) ScheduleLeg(u, u.province, path.front(), start);
}

void CUnitExecutor::ScheduleLeg(CUnit& unit, int from, int to, const CDate& start) {
    const int days = EstimateTravelDays(unit, from, to);
    const CDate today = UnitToday();
    DateLeg(unit, !start.IsZero() && start.IsAfter(today) ? start : today, days, to);
}

void CUnitExecutor::Arrival(const CObjectId& unitId, int province, uint16_t ticket) {
    CUnit* unit = FindUnitById(unitId);
    // A cancelled or replaced leg's arrival: the unit has moved on.
    if (!unit || ticket == 0 || unit->pendingArrival != ticket) return;
    CUnit& u = *unit;
    // Cleared before anything else, so that the message cannot act twice and the ticket
    // ScheduleLeg sets below is not wiped.
    u.pendingArrival = 0;
    // Asked again on arrival because the right to enter may have changed while the leg ran.
    if (!u.CanEnter(province)) {
        ContinueOrCancelMove(u);
        return;
    }
    // The path's first entry is the province reached now, the second the goal of the next leg.
    // With 6, 9 the arrival at 6 dates the leg to 9; with 9 alone nothing follows. The start is
    // passed explicitly because the unit is moved only further down.
    if (u.path.GetCount() >= 2) {
        ScheduleLeg(u, province, u.path.First()->next->value, CDate());
    }
    CProvince* p = FindProvince(province);
    if (!p) return;
    CArmy* army = u.AsArmy();
    if (army && IsSeaZone(*p)) {
        CUnitList* fleets = ProvinceUnits(*p);
        if (fleets && fleets->CanTransport(*army))
            Embark(*fleets, *army);
        else
            ContinueOrCancelMove(u);
        return;
    }
    // Landing depends on the fleet's leave to unload there, and the move carries the fleet's id,
    // where an ordinary move carries the null id.
    if (army && army->carrier && !p->IsWater()) {
        if (army->carrier->CanUnloadInto(province))
            BroadcastMove(u, province, army->carrier->GetId());
        else
            ContinueOrCancelMove(u);
        return;
    }
    BroadcastMove(u, province, kNullId);
}

void CUnitExecutor::Embark(CUnitList& fleets, CArmy& army) {
    const CNavy* best = nullptr;
    float bestRoom = 0.0f;
    for (const CUnit* u : fleets) {
        const CNavy* fleet = u->AsNavy();
        if (!fleet || fleet->owner != army.owner) continue;
        // A fleet under another agent is passed over only if its owner is run by the computer and
        // no human has military control there.
        if (!(fleet->agent == army.agent || !IsComputerCountry(fleet->owner) || HasHumanMilitaryControl(fleet->owner)))
            continue;
        const float room = fleet->FreeRoom();
        // A strict comparison keeps the earlier fleet on a tie: of rooms 4, 7 and 7 the second
        // wins. The first fit fleet is taken even when full, hence the test for room after the
        // loop.
        if (!best || room > bestRoom) {
            best = fleet;
            bestRoom = room;
        }
    }
    if (best && bestRoom > 0.0f) BroadcastMove(army, best->province, best->GetId());
}

void CUnitExecutor::ContinueOrCancelMove(CUnit& unit) {
    if (unit.retreating) {
        const int retreat = unit.FindRetreatProvince();
        // The comparison with the unit's own province also keeps AddDestination from coming
        // straight back here through its stop case.
        if (retreat != 0 && retreat != unit.province) {
            AddDestination(&unit, retreat, true, CDate());
        } else {
            BroadcastEvent(new CUnitFlagEvent(kEventUnitDelete, CObjectId(kIdTypeCountry, unit.OwnerIndex()),
                                              unit.GetId(), 1));
        }
        return;
    }
    if (!unit.path.IsEmpty())
        BroadcastEvent(new CUnitFlagEvent(kEventUnitMoveCancel, unit.GetId(), unit.GetId(), 1));
}

void CUnitExecutor::StartRetreatMove(CUnit& unit, int target, int daysSpent) {
    // The search comes before the cancellation, so a failed one leaves the pending arrival
    // untouched.
    const std::vector<uint16_t> path = FindPath(unit, unit.province, target);
    if (path.empty()) return;
    CancelPendingArrival(unit);
    BroadcastPath(unit, true, path);
    const int days = EstimateTravelDays(unit, unit.province, target);
    // The start is set back by the days already spent, which ScheduleLeg would not allow: on day
    // 100, with 3 days spent of 8, the leg runs from 97 to 105.
    DateLeg(unit, CDate::FromDayCount(UnitToday().DayCount() - daysSpent), days, target);
}

void CUnitExecutor::CancelPendingArrival(CUnit& unit) {
    // The message itself stays in the schedule; Arrival rejects it because 0 never counts as a
    // valid ticket.
    unit.pendingArrival = 0;
}

void CreateUnitExecutor() {
    SetHostExecutor(1, &ExecuteUnitRequest);
    SetHostExecutor(kUnitExecutorN, &OnUnitMessage);
    UnitSeams().cancelPendingArrival = &CancelOnStop;
}

// Must undo each registration made in CreateUnitExecutor, so one added there needs its counterpart
// here.
void DeleteUnitExecutor() {
    SetHostExecutor(1, nullptr);
    SetHostExecutor(kUnitExecutorN, nullptr);
    UnitSeams().cancelPendingArrival = nullptr;
}
