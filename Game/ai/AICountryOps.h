// The country's queries and commands that the King, the production agent and
// the reinforcer use and that the country simulation does not offer yet.
// Every one of them reads the world or posts the same message the country's
// own operation posts, so the host executes it as it would the country's.
#pragma once

class CArmy;
class CCountry;
class CDevelopment;
class CDivision;
class CNavy;
class CUnit;

// The computer evaluations' GetOccupiedFraction, under the name the garrison
// plan calls it by.
float AIOccupiedFraction(const CCountry& c);
// Stand-in: CCountry::CanReinforceInProvince of the unit predicates replaces
// this copy of its rule.
bool AICanReinforce(const CCountry& c, const CDivision& d);
// Stand-in: CCountry::CanDeployUnitInProvince of the unit predicates
// replaces this copy of its rule.
bool AICanDeployInProvince(const CCountry& c, const CDevelopment& r, int province);
// Stand-in: CCountry::CanRaiseUnitInProvince of the unit predicates replaces
// this copy of its rule.
bool AICanRaiseInProvince(const CCountry& c, const CDivision& d, int province);
// Stand-in: CCountry::PostMoveDivisionToUnitOf of the military commands
// replaces this poster of message 101 (broadcast, applied at once).
void AIPostMoveDivisionToUnitOf(CCountry& c, const CUnit& into, const CDivision& d);
// Stand-in: CCountry::PostCreateArmy and PostCreateFleet of the military
// commands replace these posters of messages 96 and 99 (broadcast, applied
// at once); the new unit, or null when none was made. None is made while a
// day runs: the unit would only appear after the day.
CArmy* AIPostCreateArmy(CCountry& c, int province);
CNavy* AIPostCreateFleet(CCountry& c, int province);
// Stops the unit's march on every machine (message 46, broadcast): while a
// day runs, after that day. The computer never stops a unit only here, where
// the other machines would not see it.
void AIPostCancelMove(const CUnit& unit);
// Stand-in: CCountry::PostMoveConstructionToFront replaces this poster of
// message 427 (the construction moves to the front of the country's list).
void AIPostMoveConstructionToFront(CCountry& c, const CDevelopment& d);
// Stand-in: the country's mother country (the country it split off from,
// recorded by the country creation of message 145) replaces this table, by
// country index (0: none); nothing fills it yet.
int& AIMotherCountry(int index);
// Empties the table (the end of a game, tests).
void AIClearMotherCountries();
