// What units, unit lists and path finders ask of countries and provinces:
// relation tests between countries, ports, supply, entry rights, enemy units
// and forts around a province, and a province's unit list.
#pragma once

#include "core/Date.h"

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
int CountryIndexOf(const CCountry* c); // -1 for null

// Stand-in: CCountry::IsAtWarWith, IsAlliedWith and IsOnSameWarSide (the
// world model's relation tests, issue 12) replace these three.
// False for itself; true when either is the rebels (296); else the at-war flag.
bool IsAtWarWith(const CCountry* a, int b);
// Same alliance or same war side.
bool IsAlliedWith(const CCountry* a, int b);
// True for itself, else the same-war-side flag.
bool IsOnSameWarSide(const CCountry* a, int b);

// Controller kinds: human (1 or 2) and computer (0).
bool IsHumanCountry(const CCountry* c);
bool IsComputerCountry(const CCountry* c);
// Stand-in: the country's total population (the country simulation keeps
// it); the sum of its per-type pop sizes.
float TotalPopulation(const CCountry* c);

// Stand-in: CProvince::HasUsablePort (issue 12) replaces this. A harbour and
// a controller; or a harbour, no controller, coastal, its sea zone outside
// the lake area and a coaling-station claim. A province has a harbour when
// it is a port (a port sea zone).
bool HasUsablePort(const CProvince& p);
bool HasHarbour(const CProvince& p);

// Stand-in: CCountry::CanEnterProvince and CCountry::HasSupplyInProvince of
// the country simulation replace these two.
bool CanEnterProvince(const CCountry* c, const CProvince& p, bool naval);
bool HasSupplyInProvince(const CCountry* c, const CProvince& p);

// Stand-in: the province cluster queries (issue 12): whether p lies in the
// cluster of c's capital, and the number of provinces of p's cluster (1
// while clusters are not built).
bool InCapitalCluster(const CCountry* c, const CProvince& p);
int ClusterProvinceCount(const CProvince& p);

// Province queries of units and forts.
// Over the neighbours controlled by a country at war with c, the sum of
// (land fort level - 3) for levels above 3.
int EnemyFortSum(const CProvince& p, const CCountry* c);
// A unit that is not retreating and whose owner is at war with the country
// index stands in p.
bool HasEnemyUnit(const CProvince& p, int country);
// A land province with life rating 0, or (for the country) below 30 and
// outside the cluster of its capital.
bool IsColonialLandFor(const CProvince& p, const CCountry* c);
// railroad level x 0.1 + 0.4.
float InfrastructureFactor(const CProvince& p);

// The province's unit list, made on first use. Stand-in: CProvince::AddUnit
// and CProvince::RemoveUnit (issue 12) replace ProvinceAddUnit and
// ProvinceRemoveUnit; fleets in port stay in the province's list until the
// harbour keeps a ship list of its own.
CUnitList* ProvinceUnits(const CProvince& p);
CUnitList& ProvinceUnitList(CProvince& p);
void ProvinceAddUnit(CProvince& p, CUnit* unit);
void ProvinceRemoveUnit(CProvince& p, CUnit* unit);
// Fills the province hooks the unit list answers (empty test, delete) once.
void InstallUnitProvinceHooks();
