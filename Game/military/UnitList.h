// A list of units that does not own them: the units of a province, a fleet's
// cargo, a country's units, the local player's selection. Sums, searches,
// transport checks, selection and the move orders of the player's selection.
// Drawing on the map and picking by the strength bars (UnitListDrawing.cpp).
#pragma once

#include <functional>
#include <string>

#include "core/Date.h"
#include "core/List.h"

class CArmy;
class CCountry;
class CLeader;
class CProvince;
class CUnit;
class CZUEvent;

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

    // --- drawing on the map (units of one counter state form a layer) ----------------
    // Places the flags of the layer's units that the local player sees,
    // fanned out around the counter by their count (none above 9 units); of
    // the retreating units only the first flies its flag. Sets hasSelected
    // when one of them is selected.
    virtual void PlaceFlags(int state, bool highlight, bool quiet);
    // The placed flags, then the counter of the first visible unit (a later
    // selected one wins over an unselected pick) with the layer's division
    // count in a box beside it; while a listed unit is selected, the bars of
    // the layer stacked under the counter.
    virtual void DrawLayer(int state, bool highlight, bool quiet);
    // The simple counters of the layer (only selected units when asked):
    // strip, direction while moving, stack size, carried-troops mark.
    virtual void DrawLayerSimple(int state, bool ignored, bool selectedOnly);
    // Layers 0, 3, 2, 1, as simple counters while the counters option is on.
    virtual void DrawLayers();
    // Shows or hides the flag and counter of every unit and carried army.
    virtual void SetVisibility(bool visible);
    // For each unit the filter accepts whose province is on the screen: the
    // drawer gets its bar's map position and the value.
    virtual void DrawMarkers(int value, const std::function<bool(const CUnit&)>& filter,
                             const std::function<void(int mapX, int mapY, int value)>& drawer);
    // The first unit whose bar contains the screen point; else the first
    // answer of the province lists (and harbour lists) the units stand in.
    virtual CUnit* FindAtPoint(int x, int y);
    virtual CUnit* FindCarriedAtPoint(int, int) { return nullptr; }
    // The draw operation of a list on the map (pass, in-port flag).
    int Draw(int pass, int flag);
    // The animation tick for the figures and flags of the units that have
    // made their pictures.
    void Animate(CZUEvent* message);

    bool hasSelected = false;
};

// Over the land neighbours of the province: the division counts of the
// country's armies whose next path province is that province.
int ArmiesHeadingInto(const CCountry* country, int province);
// What the unit drawing follows besides the units: the display option that
// shows every unit and the quiet mode without division numbers. The counters
// option of the options record picks the simple counters.
struct SUnitDrawOptions {
    bool showAllUnits = false;
    bool quiet = false;
};
SUnitDrawOptions& UnitDrawOptions();

// Whether the owner handed military control to a human player.
bool HasHumanMilitaryControl(const CCountry* country);
