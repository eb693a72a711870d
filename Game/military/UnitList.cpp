/*
 * Answers questions about a group of units and sends orders to it. Most methods walk the list once
 * and add up or test its units; the transport checks set the free room of fleets against the
 * divisions of armies, owner by owner. Selection keeps the list and the selected flag of its units
 * in step, and move orders go out as events instead of changing the units here. TooltipText turns
 * the list into text grouped by commanding country.
 */
#include "military/UnitList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/UnitTypes.h"
#include "military/UnitWorld.h"
#include "world/Country.h"
#include "world/Province.h"

int CUnitList::CountArmyDivisions() const {
    int n = 0;
    for (const CUnit* u : *this)
        if (u->IsArmy()) n += u->DivisionCount();
    return n;
}

// The mean is taken over units and not weighted by their divisions: a unit of one division at 40
// and a unit of five at 80 give 60. The empty list returns early because the count is the divisor.
float CUnitList::AverageElan() const {
    if (IsEmpty()) return 0.0f;
    float sum = 0.0f;
    for (const CUnit* u : *this) sum += u->AverageElan();
    return sum / static_cast<float>(GetCount());
}

float CUnitList::SumTotalStrength() const {
    float sum = 0.0f;
    for (const CUnit* u : *this) sum += u->TotalStrength();
    return sum;
}

float CUnitList::SumStrengthValue() const {
    float sum = 0.0f;
    for (const CUnit* u : *this) sum += u->StrengthValue();
    return sum;
}

int CUnitList::SumDivisionCount() const {
    int n = 0;
    for (const CUnit* u : *this) n += u->DivisionCount();
    return n;
}

int CUnitList::CountDivisionsInLayer(int state, const CCountry* viewer) const {
    int n = 0;
    for (const CUnit* u : *this) {
        if (u->counterState != state) continue;
        const CProvince* p = u->GetProvince();
        // Visibility matters at sea only: units in land provinces, or without a province, are
        // counted whether or not the viewer sees them.
        if (p && p->IsWater() && !u->IsVisibleTo(viewer)) continue;
        n += u->DivisionCount();
    }
    return n;
}

// War is looked up from the unit owner's side here, and from the given country's side in
// CountEnemyDivisions. Units without an owner are not counted.
int CUnitList::CountHostileDivisions(const CCountry* country) const {
    int n = 0;
    if (!country) return 0;
    for (const CUnit* u : *this)
        if (u->owner && AtWar(u->owner, country->GetIndex())) n += u->DivisionCount();
    return n;
}

// Counts the entries of the unit's own division list, where CountHostileDivisions asks
// DivisionCount.
int CUnitList::CountEnemyDivisions(const CCountry* country) const {
    int n = 0;
    if (!country) return 0;
    for (const CUnit* u : *this)
        if (u->owner && AtWar(country, u->owner->GetIndex())) n += u->divisions.GetCount();
    return n;
}

float CUnitList::CountUnits() const {
    float n = 0.0f;
    for (const CUnit* u : *this) n += u->UnitCount();
    return n;
}

float CUnitList::TransportCapacityOfFleets() const {
    float sum = 0.0f;
    for (const CUnit* u : *this)
        if (const CNavy* f = u->AsNavy()) sum += f->TransportCapacity();
    return sum;
}

float CUnitList::FreeTransportRoomOf(const CCountry* country) const {
    float sum = 0.0f;
    for (const CUnit* u : *this)
        if (const CNavy* f = u->AsNavy(); f && f->owner == country) sum += f->FreeRoom();
    return sum;
}

// Null means an empty list, units in different provinces, or a unit without a province.
CProvince* CUnitList::GetCommonProvince() const {
    CProvince* common = nullptr;
    for (const CUnit* u : *this) {
        CProvince* p = u->GetProvince();
        if (!p || (common && p != common)) return nullptr;
        common = p;
    }
    return common;
}

// Compares province ids and looks up no province, so units that all have id 0 count as together,
// unlike in GetCommonProvince.
bool CUnitList::AllInSameProvince() const {
    if (IsEmpty()) return false;
    const int first = First()->value->province;
    for (const CUnit* u : *this)
        if (u->province != first) return false;
    return true;
}

const CLeader* CUnitList::FirstLeader() const { return IsEmpty() ? nullptr : First()->value->GetLeader(); }

bool CUnitList::HasUnitOf(const CCountry* country) const {
    for (const CUnit* u : *this)
        if (u->owner == country) return true;
    return false;
}

bool CUnitList::AnyInBattle() const {
    for (const CUnit* u : *this)
        if (u->battle) return true;
    return false;
}

// An empty list gives false, so a caller may take true to mean that at least one unit would fight.
bool CUnitList::AllWouldFight(CUnit* x) const {
    if (!x || IsEmpty()) return false;
    for (CUnit* u : *this)
        if (!u->WouldFight(*x)) return false;
    return true;
}

bool CUnitList::AnyHostileTo(const CUnit* x) const {
    if (!x || IsEmpty()) return false;
    for (const CUnit* u : *this)
        if (u->IsHostileTo(*x)) return true;
    return false;
}

bool HasHumanMilitaryControl(const CCountry* country) {
    if (!country) return false;
    // Only the flags given to countries a human controls count: there are
    // few of them (none in a game of computers alone), where the flags are
    // one per country.
    for (int n = 0, count = HumanControlledCount(); n < count; ++n)
        if (country->militaryControlGiven[HumanControlledIndex(n)]) return true;
    return false;
}

namespace {

// A fleet of the list that may carry an army of that owner and agent.
bool MayCarry(const CNavy& fleet, const CCountry* owner, const void* agent) {
    if (fleet.battle || fleet.owner != owner) return false;
    // The agents have to match only for a computer country that has given no human military
    // control; for other owners any of their fleets outside battle will do.
    return fleet.agent == agent || !IsComputerCountry(owner) || HasHumanMilitaryControl(owner);
}

} // namespace

// Takes the room of each suitable fleet off the army's divisions and stops once less than one
// division is left over. With 3 divisions and rooms of 1.5 and 0.75 the need goes 3, 1.5, 0.75,
// and the answer is true. The test follows a subtraction, so without a suitable fleet the answer
// is false even for an army of no divisions.
bool CUnitList::CanTransport(const CArmy& army) const {
    float need = static_cast<float>(army.DivisionCount());
    for (const CUnit* u : *this) {
        const CNavy* f = u->AsNavy();
        if (!f || !MayCarry(*f, army.owner, army.agent)) continue;
        need -= f->FreeRoom();
        if (need < 1.0f) return true;
    }
    return false;
}

// Each owner's armies must fit into that owner's fleets in this list: 4 divisions against 3 of
// room fail even if another country's fleets have room to spare. Agents are not compared here, and
// any need above 0 fails, where CanTransport accepts a rest below 1. Without armies in the other
// list the result is true.
bool CUnitList::FleetsCanCarryArmies(const CUnitList& other) const {
    std::vector<const CCountry*> owners;
    for (const CUnit* u : other)
        if (u->IsArmy() && std::find(owners.begin(), owners.end(), u->owner) == owners.end())
            owners.push_back(u->owner);
    for (const CCountry* owner : owners) {
        float need = 0.0f;
        for (const CUnit* u : other)
            if (u->IsArmy() && u->owner == owner) need += static_cast<float>(u->DivisionCount());
        for (const CUnit* u : *this)
            if (const CNavy* f = u->AsNavy(); f && f->owner == owner && !f->battle) need -= f->FreeRoom();
        if (need > 0.0f) return false;
    }
    return true;
}

// Armies in the list are passed over, so a list without fleets gives true.
bool CUnitList::AllCanUnloadInto(int province) const {
    for (const CUnit* u : *this)
        if (const CNavy* f = u->AsNavy(); f && !f->CanUnloadInto(province)) return false;
    return true;
}

bool CUnitList::IsControllable(const CUnit& unit, const CCountry* localPlayer, bool dragging) const {
    const CCountry* owner = unit.owner;
    // The local player may command a unit as its owner, through military control given by its
    // owner, or as its commanding country; one of the three is enough.
    const bool handed = owner && localPlayer && owner->militaryControlGiven[localPlayer->GetIndex()];
    if (!handed && owner != localPlayer && unit.GetCommandingCountry() != localPlayer) return false;
    // While dragging, the first unit sets the kind: once a fleet is in the list only fleets are
    // accepted, and the same goes for armies.
    if (IsEmpty() || !dragging) return true;
    const CUnit* first = First()->value;
    return unit.IsNavy() == first->IsNavy();
}

void CUnitList::Select(CUnit* unit) {
    if (!unit) return;
    // The check keeps a unit from entering the list twice when it is selected again.
    if (!Contains(unit)) AddTail(unit);
    unit->selected = true;
}

void CUnitList::Deselect(CUnit* unit) {
    if (!unit) return;
    Remove(unit);
    unit->selected = false;
}

void CUnitList::DeselectAll() {
    // The flags are cleared before the list is emptied, because afterwards the units could no
    // longer be reached from here.
    for (CUnit* u : Walk()) u->selected = false;
    RemoveAll();
}

// Sends up to three events for each unit that is not retreating. They are created afresh for each
// unit and handed over to RequestEvent or BroadcastEvent; nothing here deletes them.
void CUnitList::AddMoveDestination(int province, const CDate& departure, bool replace) {
    for (CUnit* u : Walk()) {
        if (u->retreating) continue;
        NullLog("moveadddest in unitq for uid %d %d to target %d\n", u->GetId().type, u->GetId().id, province);
        auto* m = new CCatalogueEvent(kEventUnitAddDestination, CObjectId(2, 3));
        m->SetObjectId(20, u->GetId());
        // The province travels in 16 bits, so its id must fit into 0 to 65535.
        m->SetU16(28, static_cast<uint16_t>(province));
        m->SetU16(30, replace ? 1 : 0);
        m->SetDate(32, departure);
        RequestEvent(m);
        // A unit already standing in the target province gets the destination request but no new
        // task.
        if (province == u->province) continue;
        auto* task = new CCatalogueEvent(kEventSetTask, u->GetId());
        task->SetInt(20, 1);
        task->SetInt(24, province);
        BroadcastEvent(task);
        auto* forget = new CCatalogueEvent(kEventForgetTask, CObjectId(2, 3));
        forget->SetObjectId(20, u->GetId());
        RequestEvent(forget);
    }
}

// Looks only at land neighbours of the province and at the next step of each path, so an army two
// steps away is not counted, nor is one whose unit list belongs to a sea province.
int ArmiesHeadingInto(const CCountry* country, int province) {
    const CProvince* p = FindProvince(province);
    if (!p) return 0;
    int n = 0;
    for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
        const CProvince* q = FindProvince(p->GetAdjacency(k).neighbour);
        if (!q || !q->IsLand()) continue;
        const CUnitList* list = ProvinceUnits(*q);
        if (!list) continue;
        for (const CUnit* u : *list)
            if (u->IsArmy() && u->owner == country && u->GetNextPathProvince() == province) n += u->DivisionCount();
    }
    return n;
}

// The first pass collects the commanding countries of the visible units in order of appearance;
// the second writes a headline for each and then its units. A missing commanding country forms a
// group of its own with an empty name.
std::string CUnitList::TooltipText(const CCountry* viewer) const {
    std::vector<const CCountry*> countries;
    bool anyArmy = false;
    for (const CUnit* u : *this) {
        if (u->IsArmy()) anyArmy = true;
        if (!u->IsVisibleTo(viewer)) continue;
        const CCountry* k = u->GetCommandingCountry();
        if (std::find(countries.begin(), countries.end(), k) == countries.end()) countries.push_back(k);
    }
    std::string out;
    // Holds one line at a time; snprintf cuts a longer line short instead of writing past the end.
    char line[512];
    for (size_t i = 0; i < countries.size(); ++i) {
        const CCountry* k = countries[i];
        if (i > 0) out += "\n";
        float strength = 0.0f;
        int count = 0;
        for (const CUnit* u : *this)
            if (u->IsVisibleTo(viewer) && u->GetCommandingCountry() == k) {
                strength += u->StrengthValue();
                count += u->DivisionCount();
            }
        char name[256] = "";
        if (k) CopyStringUpper(k->GetName(), name, sizeof name);
        // The headline shows strength if the list has an army, otherwise the number of divisions.
        // The cast drops the fraction while the unit lines round: 12.6 is 12 in the headline and
        // 13 below it.
        std::snprintf(line, sizeof line, "%s: %d\n", name,
                      anyArmy ? static_cast<int>(strength) : count);
        out += line;
        bool firstUnit = true;
        for (const CUnit* u : *this) {
            if (!u->IsVisibleTo(viewer) || u->GetCommandingCountry() != k) continue;
            // The break goes before each unit but the first, since the headline brings its own, so
            // the text does not end in an empty line.
            if (!firstUnit) out += "\n";
            firstUnit = false;
            if (u->assignedLeader)
                std::snprintf(line, sizeof line, "%s (%s)      (%.f/%.f)", u->GetName(), u->assignedLeader->GetName(),
                              u->StrengthValue(), u->AverageElan());
            else
                std::snprintf(line, sizeof line, "%s       (%.f/%.f)", u->GetName(), u->StrengthValue(), u->AverageElan());
            out += line;
            if (const CArmy* a = u->AsArmy(); a && a->digIn > 0.0f)
                out += " " + FormatText(CTextDb::GetText("DIGIN_MSG"), static_cast<int>(std::nearbyint(a->digIn)));
            for (const CDivision* d : u->divisions) {
                // Strength of land divisions is scaled by 100 for display, so 0.85 reads 85; that
                // of other divisions is shown as stored.
                std::snprintf(line, sizeof line, "\n- %s (%.f/%.f)  %s", d->GetName(),
                              d->IsLand() ? d->strength * 100.0f : d->strength, d->elan,
                              UnitTypeShortName(d->type).c_str());
                out += line;
                if (d->extra != 0) out += "-" + ExtraTypeShortName(d->extra);
            }
        }
    }
    return out;
}
