// The country's handlers of unit, leader and object messages, and the
// installation of every country step into the country's hook table.
#include <string>

#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/NamedObject.h"
#include "core/ZUEvent.h"
#include "country/CountrySimulation.h"
#include "military/Army.h"
#include "military/Leader.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/Technology.h"

namespace {

constexpr int kRefreshWindows = 71;
constexpr int kNoticeGainTech = 14; // GAINTECH
constexpr int16_t kIdTypeProvince = 4;
// Width given to GetText when the new name is read from the message.
constexpr int kRenameWidth = 64;

// Slots of the country's main interface.
constexpr int kSlotDay = 114;
constexpr int kSlotMonth = 113;
constexpr int kSlotYear = 112;
constexpr int kSlotGameStarted = 51;
constexpr int kSlotTickLoop = 111;
constexpr int kSlotUnitDelete = 101;
constexpr int kSlotDisbandUnit = 103;
constexpr int kSlotRenameObject = 105;
constexpr int kSlotChangeModifier = 106;
constexpr int kSlotActivateLeader = 107;
constexpr int kSlotTransferAllArmies = 108;
constexpr int kSlotTransferAllLeaders = 109;
constexpr int kSlotTransferOneLeader = 110;
constexpr int kSlotGainTechnology = 42;

// The refresh is queued rather than carried out on the spot, so the handler that asks for it
// finishes its changes first.
void RefreshWindows() {
    QueueEvent(new CSimpleEvent(kRefreshWindows, kNullId));
}

// Into the country's pool of leaders without a unit, once.
void Pool(CCountry& c, CLeader* leader) {
    if (leader && !c.leaders.Contains(leader)) c.leaders.AddTail(leader);
}

// The unit's leader leaves it (and joins its country's pool).
void DetachToPool(CCountry& c, CUnit& unit) {
    // The link runs both ways, so the leader's unit and the unit's leader are both cleared;
    // clearing one alone would leave the other pointing at a partner it no longer has. A unit
    // without a leader is left as it is.
    CLeader* leader = unit.assignedLeader;
    if (!leader) return;
    Pool(c, leader);
    leader->SetUnit(nullptr);
    unit.assignedLeader = nullptr;
}

int OnUnitDelete(CCountry& c, CZUEvent* m) {
    CUnit* unit = c.FindUnitById(m->GetObjectId(20));
    // A unit already marked as deleted is not deleted a second time.
    if (unit && !unit->deleted) c.DeleteUnit(unit->GetId());
    return kEventNotTaken;
}

// Tries three places in turn: provinces by id type, then the general object lookup, then the id
// table. An object found by the general lookup that carries no name also falls through to the
// table. An id that matches nothing changes nothing, yet the message still counts as taken.
int OnRenameObject(CCountry&, CZUEvent* m) {
    const CObjectId id = m->GetObjectId(20);
    const std::string name = m->GetText(28, kRenameWidth);
    if (id.type == kIdTypeProvince) {
        if (CProvince* p = FindProvince(id.id)) p->SetName(name.c_str());
    } else if (auto* named = dynamic_cast<CNamedObject*>(FindObjectById(id))) {
        named->SetName(name.c_str());
    } else if (auto* object = dynamic_cast<CNamedObject*>(CIdTable::FindById(id))) {
        object->SetName(name.c_str());
    }
    return kEventTaken;
}

int OnDisbandUnit(CCountry& c, CZUEvent* m) {
    CUnit* unit = c.FindUnitById(m->GetObjectId(20));
    if (unit) {
        // The leader must leave before the unit is deleted, so that he survives in the pool
        // without a link to a unit that is gone.
        DetachToPool(c, *unit);
        c.DeleteUnit(unit->GetId());
        RefreshWindows();
    }
    return kEventTaken;
}

int OnTransferAllArmies(CCountry& c, CZUEvent* m) {
    CUnit* from = c.FindUnitById(m->GetObjectId(20));
    CUnit* to = c.FindUnitById(m->GetObjectId(28));
    CNavy* source = from ? from->AsNavy() : nullptr;
    CNavy* target = to ? to->AsNavy() : nullptr;
    // Both ids must name fleets of this country, and two different ones.
    if (source && target && source != target) {
        // Removing an army changes the source's cargo list, so the armies are gathered before the
        // first one moves.
        std::vector<CArmy*> armies;
        for (CUnit* u : source->cargo)
            if (CArmy* a = u ? u->AsArmy() : nullptr) armies.push_back(a);
        for (CArmy* a : armies) {
            source->RemoveCarriedArmy(a);
            target->AddCarriedArmy(a);
        }
        RefreshWindows();
    }
    return kEventTaken;
}

int OnTransferAllLeaders(CCountry& c, CZUEvent* m) {
    CUnit* source = c.FindUnitById(m->GetObjectId(20));
    CUnit* target = c.FindUnitById(m->GetObjectId(28));
    if (source && target && source != target && source->assignedLeader) {
        // The target's present leader goes to the pool first, because AssignLeader is about to put
        // another in his place.
        DetachToPool(c, *target);
        CLeader* leader = source->assignedLeader;
        source->assignedLeader = nullptr;
        // A leader in command must not also be listed among those without a unit.
        c.leaders.Remove(leader);
        target->AssignLeader(leader);
    }
    return kEventTaken;
}

int OnTransferOneLeader(CCountry& c, CZUEvent* m) {
    CUnit* source = c.FindUnitById(m->GetObjectId(20));
    CUnit* target = c.FindUnitById(m->GetObjectId(28));
    if (source && target) {
        // Gives null when the source does not hold the leader named at 36, and then nothing
        // changes.
        CLeader* leader = source->DetachLeaderById(m->GetObjectId(36));
        if (leader) target->AssignLeader(leader);
    }
    return kEventTaken;
}

// Adds to the revolt risk and extends its end date, never shortening it. With 10 days left, a new
// modifier of 30 days moves the end to 30 days from now, while one of 5 days raises the risk and
// leaves the date. The whole sum shares this one date.
int OnChangeModifier(CCountry& c, CZUEvent* m) {
    c.revoltRisk += static_cast<float>(m->GetInt(20));
    CDate until = popsupport::Today();
    until.AddDuration(m->GetDate(24));
    if (!c.revoltRiskDate.IsAfterOrEqual(until)) c.revoltRiskDate = until;
    return kEventTaken;
}

int OnActivateLeader(CCountry& c, CZUEvent* m) {
    CLeader* leader = CLeader::FindById(m->GetObjectId(28));
    if (!leader) return kEventTaken;
    CUnit* unit = c.FindUnitById(m->GetObjectId(20));
    // Without a usable unit the leader is still activated, but waits in the pool.
    if (!unit || unit->deleted) {
        Pool(c, leader);
    } else {
        // The old unit is released only if it still names this leader; otherwise it already has
        // another and must keep him.
        if (CUnit* old = leader->GetUnit(); old && old->assignedLeader == leader) {
            old->assignedLeader = nullptr;
            leader->SetUnit(nullptr);
        }
        if (unit->assignedLeader != leader) DetachToPool(c, *unit);
        c.leaders.Remove(leader);
        unit->AssignLeader(leader);
    }
    // The leader leaves this table whether he got a unit or went to the pool.
    if (c.leaderTable) c.leaderTable->Remove(leader);
    return kEventTaken;
}

int OnGainTechnology(CCountry& c, CZUEvent* m) {
    CTechnology* tech = FindTechnology(m->GetObjectId(20));
    const CCountry* giver = GetCountryByIndex(m->GetInt(28));
    if (!tech || !giver) return kEventNotTaken;
    // A technology already held or deactivated is ignored, which keeps its effects from being
    // applied twice.
    if (c.techApps.Contains(tech->GetId()) || c.deactivated.Contains(tech->GetId()))
        return kEventNotTaken;
    c.techApps.AddTail(tech->GetId());
    tech->ApplyEffects(c);
    if (GetControllerKind(c.GetIndex()) == CONTROLLER_LOCAL_HUMAN)
        ShowCountryNotice(kNoticeGainTech, c.GetIndex(), giver->GetName(), tech->GetName());
    // Research on the technology has become pointless. A project counts when either its pointer or
    // its stored id matches, and the loop goes on after a hit so that duplicates are dropped too.
    for (CTechProject* project : c.researchProjects.Walk()) {
        if (project->technology != tech && !(project->technologyId == tech->GetId())) continue;
        c.researchProjects.Remove(project);
        delete project;
    }
    return kEventNotTaken;
}

} // namespace

// Fills the table through which countries receive these messages. The slot numbers are positions
// in that table, so a constant and its handler must be changed together.
void InstallCountrySimulation() {
    SCountryHandlers& h = CountryHandlers();
    h.slot[kSlotDay] = &CountryOnDay;
    h.slot[kSlotMonth] = &CountryOnMonth;
    h.slot[kSlotYear] = &CountryOnYear;
    h.slot[kSlotGameStarted] = &CountryOnGameStarted;
    h.slot[kSlotTickLoop] = &CountryOnTickLoop;
    h.slot[kSlotUnitDelete] = &OnUnitDelete;
    h.slot[kSlotDisbandUnit] = &OnDisbandUnit;
    h.slot[kSlotRenameObject] = &OnRenameObject;
    h.slot[kSlotChangeModifier] = &OnChangeModifier;
    h.slot[kSlotActivateLeader] = &OnActivateLeader;
    h.slot[kSlotTransferAllArmies] = &OnTransferAllArmies;
    h.slot[kSlotTransferAllLeaders] = &OnTransferAllLeaders;
    h.slot[kSlotTransferOneLeader] = &OnTransferOneLeader;
    h.slot[kSlotGainTechnology] = &OnGainTechnology;
}
