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

// A new army or fleet of the country in the province under a fresh id
// (CCountry::PostCreateArmy and PostCreateFleet, applied at once), looked up
// for the agent that asked; null when none was made. None is made while a
// day runs: the unit would only appear after the day, where no agent waits
// for it, and the agent tries again at its next step.
CArmy* AIPostCreateArmy(CCountry& c, int province);
CNavy* AIPostCreateFleet(CCountry& c, int province);
// Stops the unit's march on every machine (message 46, broadcast): while a
// day runs, after that day. The computer never stops a unit only here, where
// the other machines would not see it.
void AIPostCancelMove(const CUnit& unit);
// Stand-in: the country's mother country (the country it split off from,
// recorded by the country creation of message 145) replaces this table, by
// country index (0: none); nothing fills it yet.
int& AIMotherCountry(int index);
// Empties the table (the end of a game, tests).
void AIClearMotherCountries();
