// A list of units that does not own them: the units of a province, a fleet's
// cargo, a country's units, the local player's selection. Sums, searches,
// transport checks, selection and the move orders of the player's selection.
// Drawing and hit-testing wait for the map view.
#pragma once

#include <string>

#include "core/Date.h"
#include "core/List.h"

class CArmy;
class CCountry;
class CLeader;
class CProvince;
class CUnit;

class CUnitList : public CList<CUnit*> {
public:
    // --- sums and counts (units in list order) ----------------------------------------
    int CountArmyDivisions() const;
    int CountArmyDivisionsInProvince() const { return CountArmyDivisions(); }
    float AverageElan() const;
    float SumTotalStrength() const;
    float SumStrengthValue() const;
    int SumDivisionCount() const;
    int CountDivisions() const { return SumDivisionCount(); }
    // Units in that counter state; a unit standing in water counts only when
    // the viewer sees it.
    int CountDivisionsInLayer(int state, const CCountry* viewer) const;
    // Units whose owner is at war with the country.
    int CountHostileDivisions(const CCountry* country) const;
    // Units whose owner the country is at war with.
    int CountEnemyDivisions(const CCountry* country) const;
    float CountUnits() const;
    float TransportCapacityOfFleets() const;
    // The free room (capacity - carried divisions) of that owner's fleets.
    float FreeTransportRoomOf(const CCountry* country) const;

    // --- searches and tests --------------------------------------------------------------
    CProvince* GetCommonProvince() const;
    bool AllInSameProvince() const;
    const CLeader* FirstLeader() const;
    bool HasUnitOf(const CCountry* country) const;
    bool AnyInBattle() const;
    bool AllWouldFight(CUnit* x) const;
    bool AnyHostileTo(const CUnit* x) const;
    // The fleets of the list that may carry the army have room for it.
    bool CanTransport(const CArmy& army) const;
    // This list's fleets have room for the armies of the other list, owner by
    // owner.
    bool FleetsCanCarryArmies(const CUnitList& other) const;
    bool AllCanUnloadInto(int province) const;
    // Whether the local player may order the unit with this list as the
    // selection (dragging: the drag-selection or the global switch is on).
    bool IsControllable(const CUnit& unit, const CCountry* localPlayer, bool dragging) const;

    // --- selection -----------------------------------------------------------------------------
    void Select(CUnit* unit);
    void Deselect(CUnit* unit);
    void DeselectAll();
    void Append(CUnit* unit) { AddTail(unit); }

    // --- move orders -----------------------------------------------------------------------------
    // Message 50 for every unit that is not retreating; 115 and 221 for those
    // that are not already in the province.
    void AddMoveDestination(int province, const CDate& departure, bool replace);
    void AddMoveDestinationAt(int province, const CDate& departure) { AddMoveDestination(province, departure, true); }

    // The map tooltip of a province's units as the viewer sees them.
    std::string TooltipText(const CCountry* viewer) const;

    bool hasSelected = false;
};

// Over the land neighbours of the province: the division counts of the
// country's armies whose next path province is that province.
int ArmiesHeadingInto(const CCountry* country, int province);
// Whether the owner handed military control to a human player.
bool HasHumanMilitaryControl(const CCountry* country);
