// Names of divisions, armies and fleets: the name pools of db\unitnames.csv
// (per country and unit type), the test whether a country already uses a
// name, and the builders of fresh division and unit names.
#pragma once

#include <memory>
#include <string>

class CCountry;
class CUnit;

constexpr int kUnitNamePoolSize = 400;
constexpr int kUnitNameTypes = 25;
// Unit names travel in a 64-byte field.
constexpr int kUnitNameMaxLength = 63;

// Reads db\unitnames.csv (tag; unit type or "BB"/"CV"; name) into the pools.
// A unit type outside 0..24 is reported and its line skipped; an unknown tag
// lands in the pools of index 0; names beyond 400 per pool are dropped.
void LoadUnitNames();
// Empties every pool, and forgets the pending names.
void FreeUnitNames();
// Names given whose rename has not arrived yet: they belong to the running
// game and go with it.
void ForgetPendingUnitNames();
int PendingUnitNameCount();
// The names of one pool (tests); empty for indices out of range.
int UnitNamePoolCount(int country, int type);
const std::string& UnitNamePoolName(int country, int type, int index);

// The country uses the name (ignoring case) for a unit, a division in one,
// a unit under recruitment or a division outside any unit.
bool IsUnitNameUsed(const CCountry& country, const std::string& name);
// A division name the country does not use yet: the first free name of its
// pool for the type, else "<n><ordinal> <type> <designation>".
std::string MakeDivisionName(const CCountry& country, int unitType, int quality);
// Division names for a run of several: what the country uses is gathered on
// the first name of each type (and designation) and kept, so the names are
// those MakeDivisionName would give as long as the country's names change
// only by the names passed to Taken; after any other change, Forget.
class CDivisionNamer {
public:
    explicit CDivisionNamer(const CCountry& country);
    ~CDivisionNamer();
    CDivisionNamer(const CDivisionNamer&) = delete;
    CDivisionNamer& operator=(const CDivisionNamer&) = delete;
    std::string Make(int unitType, int quality);
    // The country uses this name from now on.
    void Taken(const char* name);
    // The country's names changed otherwise: gather them again.
    void Forget();

private:
    struct SState;
    const CCountry& m_Country;
    std::unique_ptr<SState> m_State;
};
// The first free numbered army, corps, fleet or squadron name for the unit,
// cut to 63 characters (the name alone; no message).
std::string ComputeUnitName(const CUnit& unit);
// Gives the unit that name at once and through message 55 to its country,
// queued for every machine.
void MakeUnitName(CUnit& unit);
// The text key of n's ordinal suffix ("1ST", "2ND", "1TH" for 11 ...).
const char* OrdinalKey(int n);
