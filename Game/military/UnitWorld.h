// What units, unit lists and path finders ask of countries and provinces
// beyond the country's and the province's own queries: today's date, the
// controller kinds, supply, enemy units and forts around a province, and a
// province's unit list. Also fills the province hooks through which the
// world model sees units.
#pragma once

#include <functional>

#include "core/Date.h"
#include "military/UnitList.h"

class CCountry;
class CProvince;
class CRelation;
class CUnit;
class CUnitList;

// Today's date of the game clock; the zero date while there is no clock.
CDate UnitToday();

// The relation record of country a toward country index b; null when a is
// null or b is not a country index.
const CRelation* RelationToward(const CCountry* a, int b);
// a->IsAtWarWith(b), IsAlliedWith(b) and IsOnSameWarSide(b); false for a
// null country.
bool AtWar(const CCountry* a, int b);
bool AlliedWith(const CCountry* a, int b);
bool SameWarSide(const CCountry* a, int b);
// The divisions of every unit in the province (its harbour included).
int CountDivisionsIn(const CProvince& p);

// Controller kinds: human (1 or 2) and computer (0).
bool IsHumanCountry(const CCountry* c);
bool IsComputerCountry(const CCountry* c);

// CCountry::HasSupplyInProvince of c; false without a country.
bool HasSupplyInProvince(const CCountry* c, const CProvince& p);

// p lies in the cluster of c's capital.
bool InCapitalCluster(const CCountry* c, const CProvince& p);
// The number of provinces of p's cluster (0 without one).
int ClusterProvinceCount(const CProvince& p);

// Province queries about units and forts.
// Over the neighbours controlled by a country at war with c, the sum of
// (land fort level - 3) for levels above 3.
int EnemyFortSum(const CProvince& p, const CCountry* c);
// A unit that is not retreating and whose owner is at war with the country
// index stands in p (fleets in its harbour included).
bool HasEnemyUnit(const CProvince& p, int country);
// False for water and province 0; a land province with life rating 0, or
// (for the country) below 30 and outside the cluster of its capital.
bool IsColonialLandFor(const CProvince& p, const CCountry* c);

// The province's unit list, or null while nobody stood there.
CUnitList* ProvinceUnits(const CProvince& p);
// Calls f for every unit of the province: its list, then its harbour.
void ForEachUnitIn(const CProvince& p, const std::function<void(CUnit*)>& f);
// The ships in the province's harbour, or null without a harbour.
const CUnitList* HarbourShips(const CProvince& p);
// No unit stands in the province or in its harbour: AnyUnitIn finds none,
// whatever its test.
bool HoldsNoUnit(const CProvince& p);
// Whether test(unit) holds for a unit of the province, asked in the order
// of ForEachUnitIn up to the first that passes.
template <class Test>
bool AnyUnitIn(const CProvince& p, Test&& test) {
    for (const CUnitList* list : {static_cast<const CUnitList*>(ProvinceUnits(p)), HarbourShips(p)})
        if (list)
            for (CUnit* u : *list)
                if (test(*u)) return true;
    return false;
}
// Empties the province's unit list and its harbour's list of ships in port;
// the units are not deleted (the province's clearing hook, filled by the
// program).
void ClearProvinceUnits(CProvince& p);
// Fills the province hooks that read and list units (once; a test that
// reset the hooks gets them again with its next unit).
void InstallUnitProvinceHooks();
