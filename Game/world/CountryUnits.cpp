// A country's units and the provinces it holds: creating armies and fleets,
// deleting a unit with everything that hangs on it, a unit changing sides,
// giving up sieges nobody keeps up, and the states owned provinces lack.
#include <algorithm>
#include <vector>

#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Army.h"
#include "military/Combat.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/ProvinceIcons.h"
#include "world/State.h"

namespace {

constexpr int kEventKill = 158;
constexpr int kNoticePartisans = 132;
constexpr int kNoticeRevolt = 131;
constexpr int kNoticeArmyDestroyed = 139;
constexpr int kNoticeNavyDestroyed = 141;
constexpr int kRevoltSound = 31;
// Ships whose loss costs prestige.
bool IsPrestigeShip(int type) { return (type >= 4 && type <= 15) || type == 18 || type == 19; }

// Shared by CreateArmy and CreateNavy, which call it before the unit enters a province or is
// announced. A null id makes the unit draw a new one, any other id is taken over as given. For
// leader and agent, a null pointer and a null id both mean none.
void PlaceNewUnit(CCountry& country, CUnit& unit, const char* name, const CDate& date,
                  const CObjectId& id, const CObjectId* leader, const CObjectId* agent) {
    if (!id.IsNull())
        unit.SetId(id);
    else
        unit.AssignNewId();
    unit.SetName(name ? name : "");
    unit.creationDate = date;
    unit.SetOwner(&country);
    // Indices 1 to 295, so MIN and the spare tags too, get 0.5; the rebels (296) get 1.0.
    unit.retreatMorale = IsRealCountry(country.GetIndex()) ? 0.5f : 1.0f;
    unit.UpdateCounterGraphics();
    if (HookSimulationAllowed() && agent && !agent->IsNull())
        unit.SetAgent(CountryServices().findAgent ? static_cast<CAIAgent*>(CountryServices().findAgent(*agent)) : nullptr);
    if (leader && !leader->IsNull()) unit.AssignLeaderById(*leader);
}

} // namespace

// The notices are decided before the army exists, from who owns and controls the province at that
// moment. A province id that finds nothing skips the notices, but the army is still made.
CArmy* CCountry::CreateArmy(int province, const char* name, const CDate& date, const CObjectId* leader,
                            const CObjectId* agent, const CObjectId& id) {
    CProvince* p = FindProvince(province);
    const int local = LocalPlayerIndex();
    CCountry* localCountry = GetCountryByIndex(local);
    if (p && m_Index != kCountryRebels) {
        // Partisans are an army raised by somebody else in a province the local player controls
        // without owning it.
        if (localCountry && localCountry != this && p->controller == localCountry && p->owner != localCountry)
            ShowCountryNotice(kNoticePartisans, local, "", p->GetName());
    } else if (p && p->controller) {
        // Covers a province of the local player that rebels already control. The notice then
        // carries the rebels' index, because it names the controller and not the owner.
        const bool rebelsTookOurs =
            p->controller->GetIndex() == kCountryRebels && localCountry && p->owner == localCountry;
        if (p->controller == localCountry || rebelsTookOurs) {
            PlayCountrySound(kRevoltSound);
            ShowCountryNotice(kNoticeRevolt, p->controller->GetIndex(), "", p->GetName());
        }
    }

    auto* army = new CArmy(this);
    PlaceNewUnit(*this, *army, name, date, id, leader, agent);
    army->Embark(province, nullptr);
    // The unit-finished notice: flag 1 at 20.
    CZUEvent* finish = new CValueEvent(kEventUnitFinish, army->GetId(), 1);
    units.AddTail(army);
    // The event runs after the army has joined the list, so whatever it triggers can find the army
    // among the country's units.
    ExecuteEvent(finish);
    if (HookSimulationAllowed()) {
        if (CountryServices().makeUnitName) CountryServices().makeUnitName(*army);
        if (m_Index == kCountryRebels && CountryServices().notifyRebelProvince)
            CountryServices().notifyRebelProvince(province);
    }
    return army;
}

// Callers must expect a null result. The harbour check comes before the fleet is allocated or
// given an id, so a refusal leaves nothing to undo. An id that finds no province passes the check,
// as one that is not land does.
CNavy* CCountry::CreateNavy(int province, const char* name, const CDate& date, const CObjectId* leader,
                            const CObjectId* agent, const CObjectId& id) {
    // A fleet can stand on land only in a harbour: one made elsewhere on land
    // would be refused entry and stand in no province for good. Nothing is
    // made; a ship meant for it stays in the deployment pool.
    if (const CProvince* p = FindProvince(province); p && p->IsLand() && !p->harbour) return nullptr;
    auto* fleet = new CNavy(this);
    PlaceNewUnit(*this, *fleet, name, date, id, leader, agent);
    fleet->EnterProvince(province);
    CZUEvent* finish = new CValueEvent(kEventUnitFinish, fleet->GetId(), 1);
    // Here the event runs before the fleet is added to the list, the reverse of the order in
    // CreateArmy.
    ExecuteEvent(finish);
    units.AddTail(fleet);
    if (HookSimulationAllowed() && CountryServices().makeUnitName) CountryServices().makeUnitName(*fleet);
    return fleet;
}

// Searches the global id table, not this country's list, so the unit found may belong to another
// country. An id held by something other than a unit gives null.
CUnit* CCountry::FindUnitById(const CObjectId& id) const {
    return dynamic_cast<CUnit*>(CIdTable::FindById(id));
}

// Detaches the unit from lists, carrier, province, leader and battle, then marks it deleted and
// queues the kill event; the object is not destroyed in this function. The result is 0 whether or
// not a unit was found.
int CCountry::DeleteUnit(const CObjectId& id) {
    CUnit* unit = FindUnitById(id);
    if (!unit) return 0;

    if (CNavy* fleet = unit->AsNavy()) {
        // The armies aboard go first, each through its own owner, so that it
        // also leaves that country's unit list.
        std::vector<CUnit*> carried;
        // Copied first, because deleting an army calls RemoveCarriedArmy on its carrier and so
        // changes the cargo while it would be walked.
        for (CUnit* u : fleet->cargo) carried.push_back(u);
        for (CUnit* u : carried) {
            CCountry* owner = u->owner ? u->owner : this;
            owner->DeleteUnit(u->GetId());
        }
    }
    // Called before the unit itself is detached, so the hook still sees its owner, leader and
    // province; a fleet's cargo has been dealt with by then.
    if (CountryServices().aiUnitDeleted) CountryServices().aiUnitDeleted(*this, *unit);

    units.Remove(unit);
    if (unit->owner && unit->owner != this) unit->owner->units.Remove(unit);
    CArmy* army = unit->AsArmy();
    // Kept in a local for the notice below: an army lost at sea is reported at its fleet's
    // province, even after it has been taken off the fleet.
    CNavy* carrier = army ? army->carrier : nullptr;
    if (carrier) carrier->RemoveCarriedArmy(army);

    LeaveFadingMarker(*unit);

    // Only a unit with no divisions left counts as destroyed; one deleted with divisions still in
    // it gives no notice.
    if (unit->divisions.IsEmpty() && GetControllerKind(m_Index) == CONTROLLER_LOCAL_HUMAN) {
        const CProvince* where = FindProvince(carrier ? carrier->province : unit->province);
        ShowCountryNotice(army ? kNoticeArmyDestroyed : kNoticeNavyDestroyed, m_Index, "",
                          where ? where->GetName() : "");
    }
    if (unit->selected)
        if (CCountry* local = GetCountryByIndex(LocalPlayerIndex())) local->OnUnitDropped(unit);

    if (CProvince* p = unit->GetProvince()) p->RemoveUnit(unit);
    // The leader is kept: he returns to the list of the unit's owner, or of this country if it has
    // none, and the link is cleared on both sides.
    if (CLeader* leader = unit->assignedLeader) {
        CCountry* keeper = unit->owner && unit->owner != this ? unit->owner : this;
        if (keeper != this || !leaders.Contains(leader)) keeper->leaders.AddTail(leader);
        leader->SetUnit(nullptr);
        unit->assignedLeader = nullptr;
    }
    // The battle is called only if it is still live; otherwise the unit just clears up its own
    // side.
    if (unit->battle) {
        if (IsLiveCombat(unit->battle))
            unit->battle->RemoveUnit(*unit, 0);
        else
            unit->OnCombatEnded(unit->battle);
        // Repeated in case leaving the battle has put the unit back into a province.
        if (CProvince* p = unit->GetProvince()) p->RemoveUnit(unit);
    }
    for (CDivision* d : unit->divisions) {
        if (m_Index == kCountryRebels)
            if (CProvince* home = FindProvince(d->home)) home->CalmPopById(d->GetId());
        // Each prestige ship costs 2 points: a fleet of types 4, 16 and 18 costs 4, since 16 is
        // not one.
        if (!d->IsLand() && IsPrestigeShip(d->type)) prestige -= 2.0f;
    }
    // The flag keeps a second call from queueing another kill event for the same unit.
    if (!unit->deleted) {
        unit->deleted = true;
        NullLog("Unit #%d (%s) is about to be deleted!\n", unit->GetId().id, GetName());
        auto* kill = new CCatalogueEvent(kEventKill, unit->GetId());
        kill->SetObjectId(20, unit->GetId());
        kill->SetExecuteFlag(true);
        kill->SetSendFlag(false);
        QueueEvent(kill);
    }
    return 0;
}

// Runs on the country that receives the unit. Field 20 holds the unit's id; a zero byte in field
// 28 leaves the leader behind with the old owner, any other value keeps him assigned. An unknown
// or already deleted unit is ignored, yet the event still counts as taken.
int CCountry::OnSwitchAllegiance(CZUEvent* message) {
    CUnit* unit = dynamic_cast<CUnit*>(CIdTable::FindById(message->GetObjectId(20)));
    if (!unit || unit->deleted) return kEventTaken;
    CCountry* old = unit->owner;
    if (message->GetByte(28) == 0 && unit->assignedLeader) {
        CLeader* leader = unit->assignedLeader;
        if (old && !old->leaders.Contains(leader)) old->leaders.AddTail(leader);
        leader->SetUnit(nullptr);
        unit->assignedLeader = nullptr;
    }
    if (old) {
        old->units.Remove(unit);
        if (GetControllerKind(old->GetIndex()) != CONTROLLER_COMPUTER) old->OnUnitDropped(unit);
    }
    unit->SetOwner(this);
    if (!units.Contains(unit)) units.AddTail(unit);
    if (CountryServices().aiUnitTransferred) CountryServices().aiUnitTransferred(*this, old, *unit);
    // Remembered before the unit is taken out, then used to enter it again, so that the province
    // takes it in under its new owner. Province 0 means there is nothing to re-enter.
    const int here = unit->province;
    if (here != 0) {
        if (CProvince* p = unit->GetProvince()) p->RemoveUnit(unit);
        unit->EnterProvince(here);
        if (!unit->battle && HookSimulationAllowed() && UnitSeams().checkUnitArrival)
            UnitSeams().checkUnitArrival(*unit, here);
    }
    return kEventTaken;
}

void CCountry::UpdateControlledProvinces() {
    if (CountryServices().recheckUnits) CountryServices().recheckUnits(*this);
    RefreshOwnedProvinceFlags(this);
    // Walks a copy, so that a change of control on the way cannot disturb the loop.
    std::vector<int> ids;
    for (int id : controlledProvinces) ids.push_back(id);
    for (int id : ids) {
        CProvince* p = FindProvince(id);
        // Only a siege in progress is looked at: 1.5 qualifies, while 0 and 2 themselves do not.
        if (!p || !(p->occupied > 0.0f && p->occupied < 2.0f)) continue;
        const CProvinceHooks& h = ProvinceHooks();
        bool besieged = false;
        ForEachUnitOf(*p, [&](CUnit* u) {
            if (besieged || !h.unitOwner) return;
            // A unit that is retreating or moving does not keep a siege up.
            if ((h.unitIsRetreating && h.unitIsRetreating(u)) || (h.unitIsMoving && h.unitIsMoving(u))) return;
            CCountry* owner = h.unitOwner(u);
            if (!owner || owner == this) return;
            const int other = owner->GetIndex();
            // Rebels on either side count as enemies without a declared war.
            if (other == kCountryRebels || m_Index == kCountryRebels || IsAtWarWith(other)) besieged = true;
        });
        if (!besieged) p->LiftSiege();
    }
}

void CCountry::CreateMissingStates() {
    // The areas of the owned provinces without a state, in list order.
    std::vector<int> areas;
    for (int id : ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (p && !p->state && std::find(areas.begin(), areas.end(), p->area) == areas.end())
            areas.push_back(p->area);
    }
    for (int area : areas) {
        CState* target = nullptr;
        // If the area's owned provinces belong to several states, the first one in list order is
        // used.
        for (int id : ownedProvinces) {
            const CProvince* p = FindProvince(id);
            if (p && p->area == area && p->state) {
                target = p->state;
                break;
            }
        }
        if (!target) {
            // Never left empty, since an area is listed only for a province without a state. With
            // provinces 10 and 11 in area 3, where only 11 has a state, and 12 in area 5 without
            // one, 10 joins 11's state and 12 gets a new one.
            target = new CState();
            target->owner = this;
            states.AddTail(target);
        }
        for (int id : ownedProvinces) {
            CProvince* p = FindProvince(id);
            if (p && p->area == area && !p->state) target->AddProvince(p);
        }
    }
}
