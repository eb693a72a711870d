// The route searches of the computer's armies on the full-size generated
// world, every country computer-run, in a general war declared once the game
// is loaded (support/GeneralWar.h): armies stand about every land, provinces
// change hands, and for the armies of every country and random goals the
// transport and safe land searches find what the plain finders find
// (support/PlainPathFinders.h), on two days of the war once provinces
// are occupied.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "military/Army.h"
#include "military/PathFinder.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "support/GeneralWar.h"
#include "support/PlainPathFinders.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

std::vector<int> Ids(const CPathFinder& f) {
    std::vector<int> out;
    for (const CProvince* p : f) out.push_back(p->GetNumber());
    return out;
}

struct STally {
    int compared = 0;
    int transportsFound = 0;
    int safeFound = 0;
    int mismatches = 0;
};

// Each army of every country in turn against three goals: one of its
// country's own provinces, an occupied province and any land province.
void CompareRoutes(std::mt19937& random, STally& tally) {
    std::vector<int> land, occupied;
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = GetProvince(id);
        if (!p->IsLand() || p->GetAdjacencyCount() == 0) continue;
        land.push_back(id);
        if (p->owner && p->controller != p->owner) occupied.push_back(id);
    }
    if (occupied.empty()) occupied = land;
    for (int i = 0; i < kCountryCount; ++i) {
        CCountry* c = GetCountryByIndex(i);
        if (!c) continue;
        std::vector<int> own;
        for (int id : c->ownedProvinces) own.push_back(id);
        if (own.empty()) own = land;
        for (CUnit* u : c->units.InOrder()) {
          if (!u || !u->IsArmy() || u->province == 0) continue;
          for (const std::vector<int>* goals : {&own, &occupied, &land}) {
            const int goal = (*goals)[random() % goals->size()];
            CTransportPathFinder transport;
            plain_paths::CPlainTransportFinder plainTransport;
            const bool ok = transport.Search(u, u->province, goal);
            const bool plainOk = plainTransport.Search(u, u->province, goal);
            CSafeLandPathFinder safe;
            plain_paths::CPlainSafeLandFinder plainSafe;
            const bool safeOk = safe.Search(u, u->province, goal);
            const bool plainSafeOk = plainSafe.Search(u, u->province, goal);
            ++tally.compared;
            tally.transportsFound += ok;
            tally.safeFound += safeOk;
            if (ok != plainOk || Ids(transport) != Ids(plainTransport) || safeOk != plainSafeOk ||
                Ids(safe) != Ids(plainSafe)) {
                ++tally.mismatches;
                ADD_FAILURE() << c->GetName() << " army in " << u->province << " to " << goal;
            }
          }
        }
    }
}

class RouteSearchesOnMap : public ::testing::Test {
protected:
    void TearDown() override {
        SetGameLoadedObserver(nullptr);
        UninstallProgramHooks();
    }
    session_test::LinkedGameFolder folder{halbrent::test::sampleWorld()};
};

TEST_F(RouteSearchesOnMap, TransportAndSafeLandRoutesEqualThePlainFindersInAGeneralWar) {
    SetGameLoadedObserver(&DeclareGeneralWarOnLoad);
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 1837;
    options.days = 60;
    options.allComputer = true;
    options.report = nullptr;
    std::mt19937 random(44);
    STally tally;
    long day = 0;
    int occupied = 0;
    options.afterDay = [&] {
        if (++day != 30 && day != 60) return;
        CompareRoutes(random, tally);
        occupied = 0;
        for (int id = 1; id <= kProvinceLastId; ++id)
            occupied += GetProvince(id)->owner && GetProvince(id)->controller != GetProvince(id)->owner;
    };
    SHeadlessRunResult result;
    ASSERT_EQ(RunHeadlessGame(options, &result), 0);
    ASSERT_TRUE(result.loaded);
    std::printf("route searches compared: %d, transports found %d, safe land routes found %d; %d provinces "
                "occupied\n",
                tally.compared, tally.transportsFound, tally.safeFound, occupied);
    EXPECT_GT(GeneralWarCounts().newWars, 0);
    EXPECT_EQ(tally.mismatches, 0);
    // Enough searches of both outcomes to tell.
    EXPECT_GT(tally.compared, 200);
    EXPECT_GT(tally.transportsFound, tally.compared / 10);
    EXPECT_LT(tally.transportsFound, tally.compared);
    EXPECT_GT(tally.safeFound, 0);
    EXPECT_GT(occupied, 20);
}

} // namespace
