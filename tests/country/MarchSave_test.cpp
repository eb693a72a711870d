// A march saved half-way goes on after the save is loaded: the host
// schedules the arrival of the leg under way again and the army reaches its
// goal on the day it would have without the save.
#include <gtest/gtest.h>

#include <vector>

#include "app/ProgramHooks.h"
#include "core/CommandEvents.h"
#include "core/Scheduler.h"
#include "military/Army.h"
#include "military/PathFinder.h"
#include "military/Relation.h"
#include "session/SessionTestSupport.h"
#include "world/CountryHandlers.h"

namespace {

using session_test::SessionTest;

CDate g_Today;

class MarchSave : public SessionTest {
protected:
    void TearDown() override {
        SessionTest::TearDown();
        ResetCountryHandlers();
        for (CountryClass c : {CountryClass::Plain, CountryClass::Computer, CountryClass::Player,
                               CountryClass::Tutorial, CountryClass::Rebels})
            RegisterCountryFactory(c, nullptr);
    }
    static void RunDays(int n) {
        for (int i = 0; i < n; ++i) {
            g_Today.AddDays(1);
            GetScheduler().RunDue();
        }
    }
    // The march of the first army of the first country with one, to the
    // farthest province it finds on its land mass (military access
    // everywhere).
    static CArmy* StartMarch(std::vector<int>& path) {
        for (int i = 0; i < kCountryCount; ++i) {
            CCountry* c = GetCountryByIndex(i);
            if (!c) continue;
            CArmy* army = nullptr;
            for (CUnit* u : c->units)
                if (CArmy* a = u->AsArmy(); a && a->province && !army) army = a;
            if (!army) continue;
            for (int k = 0; k < kCountryCount; ++k)
                if (k != i) c->GetRelationTable()->Get(k)->militaryAccess = 1;
            int target = 0;
            path.clear();
            for (int id = 1; id <= kProvinceLastId; ++id) {
                if (GetProvince(id)->IsWater() || !OnOneLandMass(army->province, id)) continue;
                CLandPathFinder finder;
                if (!finder.Search(army, army->province, id) || finder.GetCount() <= static_cast<int>(path.size()))
                    continue;
                path.clear();
                for (const CProvince* p : finder) path.push_back(p->GetNumber());
                target = id;
            }
            if (path.size() < 4) continue;
            auto* m = new CCatalogueEvent(kEventUnitAddDestination, CObjectId(2, 3));
            m->SetObjectId(20, army->GetId());
            m->SetU16(28, static_cast<uint16_t>(target));
            m->SetU16(30, 1);
            RequestEvent(m);
            return army;
        }
        return nullptr;
    }
};

TEST_F(MarchSave, AMarchSavedHalfWayGoesOnAfterLoading) {
    InstallProgramHooks();
    CGame* game = StartGame("scenarios\\1836.zug");
    ASSERT_NE(game, nullptr);
    ReleaseClock();
    const CDate* start = HookCurrentDate();
    g_Today = start ? *start : GetStartDate();
    MessageHooks().currentDate = [] { return &g_Today; };
    GetScheduler().RunDue();

    std::vector<int> path;
    CArmy* army = StartMarch(path);
    ASSERT_NE(army, nullptr) << "no army with a march of four provinces";
    const CObjectId id = army->GetId();
    // Under way: past the first province, the second leg not yet done.
    for (int day = 0; day < 400 && army->province != path[0]; ++day) RunDays(1);
    ASSERT_EQ(army->province, path[0]);
    ASSERT_EQ(army->GetNextPathProvince(), path[1]);
    // The day it will arrive: each leg at least a day.
    CDate expected = army->legArrival;
    int previous = 0;
    for (int step : army->path) {
        if (previous) expected.AddDays(EstimateTravelDays(*army, previous, step));
        previous = step;
    }

    game->SetPath("march.zug");
    game->RequestSave();
    game->RequestLoad();
    game->ProcessPendingSaveLoad();
    ReleaseClock();
    ASSERT_TRUE(game->LastSaveSucceeded());
    MessageHooks().currentDate = [] { return &g_Today; };

    army = dynamic_cast<CArmy*>(CIdTable::FindById(id));
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->province, path[0]);
    ASSERT_NE(army->pendingArrival, 0);
    EXPECT_EQ(army->GetDestination(), path.back());
    for (int day = 0; day < 3000 && !army->path.IsEmpty(); ++day) RunDays(1);
    EXPECT_EQ(army->province, path.back());
    EXPECT_EQ(g_Today, expected);
}

} // namespace
