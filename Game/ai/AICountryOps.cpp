/*
 * Creates units for the computer's agents by posting a creation under a fresh id and then looking
 * that id up in the country. It also broadcasts move cancels and keeps the mother country table,
 * which DecidePeace reads to refuse a country that split off from us.
 */
#include "ai/AICountryOps.h"

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/ObjectId.h"
#include "core/ZUEvent.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/PathFinder.h"
#include "military/Unit.h"
#include "world/CountryTag.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Development.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

namespace {

CUnit* CreateUnit(CCountry& c, int province, bool army) {
    if (!FindProvince(province) || IsSimulatedDayRunning()) return nullptr;
    const CObjectId id = NewObjectId();
    if (army)
        c.PostCreateArmy(id, province);
    else
        c.PostCreateFleet(id, province);
    CUnit* made = c.FindUnitById(id);
    // A unit found but already marked deleted counts as not made, so the agent gets null for it
    // too.
    return made && !made->deleted ? made : nullptr;
}

} // namespace

CArmy* AIPostCreateArmy(CCountry& c, int province) {
    CUnit* u = CreateUnit(c, province, true);
    return u ? u->AsArmy() : nullptr;
}

CNavy* AIPostCreateFleet(CCountry& c, int province) {
    CUnit* u = CreateUnit(c, province, false);
    return u ? u->AsNavy() : nullptr;
}

void AIPostCancelMove(const CUnit& unit) {
    BroadcastEvent(new CUnitFlagEvent(kEventUnitMoveCancel, unit.GetId(), unit.GetId(), 1));
}

namespace {
int g_MotherCountries[kCountryCount] = {};
int g_NoMother = 0;
} // namespace

int& AIMotherCountry(int index) {
    // A bad index gets a spare slot, set back to 0 on each such call, so a write through it never
    // reaches the table.
    if (!IsCountryIndex(index)) {
        g_NoMother = 0;
        return g_NoMother;
    }
    return g_MotherCountries[index];
}

void AIClearMotherCountries() {
    for (int& m : g_MotherCountries) m = 0;
}
