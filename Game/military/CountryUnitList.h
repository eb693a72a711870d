// A country's list of its armies and fleets, which keeps the count of the
// divisions in them as units join and leave the list and as divisions join
// and leave the units: the divisions of its armies, and the divisions of
// each type (0..24) of all its units. The computer's force plans ask for
// them many times a day for every neighbour; the counts spare them a walk
// over every unit and division.
//
// The list and its units never rely on each other being alive: a unit knows
// the lists it stands in by their serial numbers and the emptying count of
// each (a list emptied at once forgets all its units without visiting
// them), and a list is found by its serial only while it exists.
#pragma once

#include <cstdint>
#include <vector>

#include "core/List.h"

class CDivision;
class CUnit;

constexpr int kCountedDivisionTypes = 25;

// Where a unit stands in a country's unit list (kept by the unit).
struct SUnitListing {
    uint32_t list = 0;      // the list's serial number
    uint32_t emptyings = 0; // the list's emptying count when the unit joined
    bool army = false;      // the unit counts as an army there
    bool navy = false;      // the unit counts as a fleet there
};

class CCountryUnitList : public CList<CUnit*> {
public:
    CCountryUnitList();
    ~CCountryUnitList() override;

    Node* AddTail(CUnit* const& unit);
    bool Remove(CUnit* const& unit);
    bool RemoveNode(CListPosition<CUnit*> pos);
    void RemoveAll() override;
    // Not used on a country's units; the counts would miss them.
    Node* AddHead(CUnit* const&) = delete;
    Node* InsertBefore(CUnit* const&, CListPosition<CUnit*>) = delete;

    // The divisions of the listed armies.
    int ArmyDivisions() const { return m_ArmyDivisions; }
    // The listed fleets (destroyed ones no more): none means no listed unit
    // is a fleet, and a walk for them is spared.
    int Fleets() const { return m_Fleets; }
    // The divisions of that type in the listed units (0 outside 0..24).
    int DivisionsOfType(int type) const {
        return type >= 0 && type < kCountedDivisionTypes ? m_OfType[type] : 0;
    }

    // The listed units in the list's order, side by side: the walks that
    // only read many countries' units a day (and change no unit list while
    // they go) read them here rather than from node to node. Kept by every
    // change of the list; units removed during a walk of the list are gone
    // from it at once, as every walk passes them over.
    const std::vector<CUnit*>& InOrder() const { return m_InOrder; }

    // The same counts walked afresh over the list's units (tests).
    int CountArmyDivisions() const;
    int CountFleets() const;
    int CountDivisionsOfType(int type) const;

    // The unit took the division in, or let it go: every list the unit
    // stands in counts it (CUnit calls these).
    static void DivisionJoined(const CUnit& unit, const CDivision& division);
    static void DivisionLeft(const CUnit& unit, const CDivision& division);
    // The unit is being destroyed: the lists it still stands in stop
    // counting its divisions.
    static void UnitDestroyed(CUnit& unit);

    // The country unit lists that exist (tests: none after a game's
    // teardown).
    static int LiveListCount();

private:
    void Count(bool army, const CDivision& division, int sign);
    void CountUnit(const CUnit& unit, bool army, int sign);
    void Leave(CUnit& unit);
    static CCountryUnitList* Lookup(const SUnitListing& listing);

    std::vector<CUnit*> m_InOrder;
    uint32_t m_Serial = 0;
    uint32_t m_Emptyings = 0;
    int m_ArmyDivisions = 0;
    int m_Fleets = 0;
    int m_OfType[kCountedDivisionTypes] = {};
};
