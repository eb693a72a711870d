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
    return made && !made->deleted ? made : nullptr;
}

} // namespace

float AIOccupiedFraction(const CCountry& c) {
    if (!c.IsAtWar()) return 0.0f;
    const CProvince* capital = FindProvince(c.capital);
    int held = 0;
    int contested = 0;
    int mass = capital ? LandMassOf(capital->number) : 0;
    bool checked = false;
    for (int id : c.nationalProvinces) {
        const CProvince* p = FindProvince(id);
        // The capital's network: the land mass it stands on, whoever holds
        // the provinces between.
        if (!p || p->IsWater() || !capital) continue;
        if (mass == 0 || LandMassOf(id) != mass) {
            // Apart: the masses are checked against the map, once a walk
            // (as OnOneLandMass does for each such answer).
            if (checked) continue;
            RefreshLandMasses();
            checked = true;
            mass = LandMassOf(capital->number);
            if (mass == 0 || LandMassOf(id) != mass) continue;
        }
        const CCountry* controller = p->controller;
        if (controller == &c) {
            ++held;
            ++contested;
        } else if (controller && c.IsAtWarWith(controller->GetIndex())) {
            ++contested;
        }
    }
    // No province of the network held by us or an enemy: nothing occupied.
    float x = contested > 0 ? 1.0f - static_cast<float>(held) / static_cast<float>(contested) : 0.0f;
    if (!capital || capital->controller != &c) x += 0.2f;
    return x;
}

float AIDebtPressure(const CCountry& c) {
    return c.loan >= 100.0f && c.loan >= c.cash ? 1.0f : 0.0f;
}

bool AIHasTechFlag(const CCountry& c, int flag) { return c.IsUnitTypeAllowed(flag); }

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
    if (!IsCountryIndex(index)) {
        g_NoMother = 0;
        return g_NoMother;
    }
    return g_MotherCountries[index];
}

void AIClearMotherCountries() {
    for (int& m : g_MotherCountries) m = 0;
}
