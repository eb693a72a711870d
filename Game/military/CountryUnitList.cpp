/*
 * Keeps running counts beside a linked list of units. A registry maps serial numbers to live
 * lists, and AddTail() leaves a listing in the unit that names the list by serial and emptying
 * count. Later division changes reach the counts through those listings and Lookup(), which drops
 * the stale ones. What a listing added must be subtracted with the same flags, so the counts, the
 * listings and m_InOrder have to change together.
 */
#include "military/CountryUnitList.h"

#include <unordered_map>

#include "military/Division.h"
#include "military/Unit.h"

namespace {

uint32_t g_LastSerial = 0;

// The map is built on first use, so a list constructed during static initialisation still finds it
// ready.
std::unordered_map<uint32_t, CCountryUnitList*>& Lists() {
    static std::unordered_map<uint32_t, CCountryUnitList*> lists;
    return lists;
}

} // namespace

CCountryUnitList::CCountryUnitList() : m_Serial(++g_LastSerial) { Lists()[m_Serial] = this; }

CCountryUnitList::~CCountryUnitList() { Lists().erase(m_Serial); }

int CCountryUnitList::LiveListCount() { return static_cast<int>(Lists().size()); }

CCountryUnitList* CCountryUnitList::Lookup(const SUnitListing& listing) {
    const auto it = Lists().find(listing.list);
    // A listing made at emptying count 0 no longer matches once RemoveAll() has raised the count
    // to 1, even though the list itself still exists.
    if (it == Lists().end() || it->second->m_Emptyings != listing.emptyings) return nullptr;
    return it->second;
}

void CCountryUnitList::Count(bool army, const CDivision& division, int sign) {
    if (army) m_ArmyDivisions += sign;
    if (division.type >= 0 && division.type < kCountedDivisionTypes) m_OfType[division.type] += sign;
}

void CCountryUnitList::CountUnit(const CUnit& unit, bool army, int sign) {
    for (const CDivision* d : unit.divisions)
        if (d) Count(army, *d, sign);
}

CCountryUnitList::Node* CCountryUnitList::AddTail(CUnit* const& unit) {
    Node* n = CList<CUnit*>::AddTail(unit);
    m_InOrder.push_back(unit);
    if (unit) {
        const bool army = unit->IsArmy();
        const bool navy = unit->IsNavy();
        // The army and navy answers are stored so that later subtractions use the flags the unit
        // was added with, whatever it would answer by then.
        unit->m_Listings.push_back({m_Serial, m_Emptyings, army, navy});
        CountUnit(*unit, army, 1);
        if (navy) ++m_Fleets;
    }
    return n;
}

// Takes back one listing only: a unit added twice has two, and each removal undoes one. The erase
// invalidates the iterator, hence the immediate return.
void CCountryUnitList::Leave(CUnit& unit) {
    for (auto it = unit.m_Listings.begin(); it != unit.m_Listings.end(); ++it) {
        if (it->list != m_Serial || it->emptyings != m_Emptyings) continue;
        CountUnit(unit, it->army, -1);
        if (it->navy) --m_Fleets;
        unit.m_Listings.erase(it);
        return;
    }
}

bool CCountryUnitList::Remove(CUnit* const& unit) { return RemoveNode(CList<CUnit*>::Find(unit)); }

bool CCountryUnitList::RemoveNode(CListPosition<CUnit*> pos) {
    // The unit is read first because the position may not be usable after the base class removes
    // the node.
    CUnit* unit = pos && !pos->deleted ? pos->value : nullptr;
    // The node's place among the listed units, before it goes.
    size_t place = 0;
    for (CListPosition<CUnit*> n = First(); n && n != pos; n = Next(n)) ++place;
    if (!CList<CUnit*>::RemoveNode(pos)) return false;
    if (place < m_InOrder.size()) m_InOrder.erase(m_InOrder.begin() + static_cast<std::ptrdiff_t>(place));
    if (unit) Leave(*unit);
    return true;
}

void CCountryUnitList::RemoveAll() {
    CList<CUnit*>::RemoveAll();
    m_InOrder.clear();
    // The units are not visited: their listings of this list lapse with the
    // emptying count.
    ++m_Emptyings;
    // Reset directly, since the lapsed listings will subtract nothing later.
    m_ArmyDivisions = 0;
    m_Fleets = 0;
    for (int& n : m_OfType)
        n = 0;
}

int CCountryUnitList::CountArmyDivisions() const {
    int n = 0;
    for (const CUnit* u : *this)
        if (u && u->IsArmy()) n += u->DivisionCount();
    return n;
}

int CCountryUnitList::CountFleets() const {
    int n = 0;
    for (const CUnit* u : *this)
        if (u && u->IsNavy()) ++n;
    return n;
}

int CCountryUnitList::CountDivisionsOfType(int type) const {
    int n = 0;
    for (const CUnit* u : *this)
        if (u)
            for (const CDivision* d : u->divisions)
                if (d && d->type == type) ++n;
    return type >= 0 && type < kCountedDivisionTypes ? n : 0;
}

void CCountryUnitList::DivisionJoined(const CUnit& unit, const CDivision& division) {
    for (const SUnitListing& l : unit.m_Listings)
        if (CCountryUnitList* list = Lookup(l)) list->Count(l.army, division, 1);
}

void CCountryUnitList::DivisionLeft(const CUnit& unit, const CDivision& division) {
    for (const SUnitListing& l : unit.m_Listings)
        if (CCountryUnitList* list = Lookup(l)) list->Count(l.army, division, -1);
}

// Must run while the unit still holds its divisions, as CountUnit() walks them to subtract. It
// touches the counts alone; the nodes and m_InOrder stay as they are.
void CCountryUnitList::UnitDestroyed(CUnit& unit) {
    for (const SUnitListing& l : unit.m_Listings)
        if (CCountryUnitList* list = Lookup(l)) {
            list->CountUnit(unit, l.army, -1);
            if (l.navy) --list->m_Fleets;
        }
    unit.m_Listings.clear();
}
