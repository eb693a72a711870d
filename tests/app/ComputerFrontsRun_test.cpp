// The computer's fronts on the full-size generated world, headless, every
// country computer-run and every computer country at war with its bordering
// neighbours of the other index parity: fronts form along the borders,
// armies are assigned to them, battles are fought and provinces change
// control over a game year. The run prints what it saw; two runs of the year
// from one seed end in identical saves. One test: the long runs are made
// once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/AIFront.h"
#include "ai/AIKing.h"
#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/War.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// Pairs of countries of the other index parity whose provinces touch by
// land, found from the map itself.
void StartGeneralWar(const CGame&) {
    std::vector<char> pair(static_cast<size_t>(kCountryCount) * kCountryCount, 0);
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->owner || p->IsWater()) continue;
        for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
            const CProvince* q = FindProvince(p->GetAdjacency(i).neighbour);
            if (!q || !q->owner || q->IsWater()) continue;
            const int a = std::min(p->owner->GetIndex(), q->owner->GetIndex());
            const int b = std::max(p->owner->GetIndex(), q->owner->GetIndex());
            if ((a + b) % 2 == 0 || a < 1 || b >= kCountryCount - 1) continue;
            pair[static_cast<size_t>(a) * kCountryCount + b] = 1;
        }
    }
    for (int a = 1; a < kCountryCount - 1; ++a) {
        for (int b = a + 1; b < kCountryCount - 1; ++b) {
            if (!pair[static_cast<size_t>(a) * kCountryCount + b] || !GetCountryByIndex(a) || !GetCountryByIndex(b))
                continue;
            auto* war = new CWar;
            war->attackers = new CAlliance;
            war->defenders = new CAlliance;
            for (CAlliance* side : {war->attackers, war->defenders}) {
                side->Init();
                side->warSide = 1;
            }
            war->attackers->members.AddTail(a);
            war->defenders->members.AddTail(b);
            war->attackerPoints.side = war->attackers;
            war->defenderPoints.side = war->defenders;
            WorldWars().AddTail(war);
        }
    }
    RecomputeAllRelationFlags();
}

struct Seen {
    int mostFronts = 0;         // fronts at once, over every country
    int countriesWithFronts = 0; // at the day of most fronts
    int mostFrontArmies = 0;
    long battleDays = 0;        // province-days with a battle
    long controlChanges = 0;
    std::vector<int> controllers;
};

class ComputerFrontsRun : public ::testing::Test {
protected:
    void TearDown() override {
        SetGameLoadedObserver(nullptr);
        UninstallProgramHooks();
    }
    bool Run(long days, const std::string& save, Seen& seen) {
        SetGameLoadedObserver(&StartGeneralWar);
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 1837;
        options.days = days;
        options.saveAtEnd = save;
        options.allComputer = true;
        options.report = nullptr;
        options.afterDay = [&seen] {
            int fronts = 0, countries = 0, armies = 0;
            for (int i = 0; i < kCountryCount; ++i) {
                CCountry* c = GetCountryByIndex(i);
                auto* king = c ? dynamic_cast<CAIKing*>(KingOf(*c)) : nullptr;
                if (!king || king->GetFrontList().IsEmpty()) continue;
                ++countries;
                for (CAIFront* f : king->GetFrontList()) {
                    ++fronts;
                    armies += f->GetArmyList()->GetCount();
                }
            }
            if (fronts > seen.mostFronts) {
                seen.mostFronts = fronts;
                seen.countriesWithFronts = countries;
            }
            seen.mostFrontArmies = std::max(seen.mostFrontArmies, armies);
            if (seen.controllers.empty()) seen.controllers.assign(kProvinceLastId + 1, -1);
            for (int id = 1; id <= kProvinceLastId; ++id) {
                const CProvince* p = FindProvince(id);
                if (!p) continue;
                if (p->battles && !p->battles->IsEmpty()) ++seen.battleDays;
                const int now = p->controller ? p->controller->GetIndex() : -1;
                if (seen.controllers[id] != -1 && now != seen.controllers[id]) ++seen.controlChanges;
                seen.controllers[id] = now;
            }
        };
        SHeadlessRunResult result;
        const bool ok = RunHeadlessGame(options, &result) == 0 && result.loaded && result.days == days;
        SetGameLoadedObserver(nullptr);
        return ok;
    }
    session_test::LinkedGameFolder folder{halbrent::test::sampleWorld()};
};

// Two years of the full world at war: long in the sanitizer build, so CTest
// runs it on its own with a time limit of its own (tests/CMakeLists.txt).
TEST_F(ComputerFrontsRun, DISABLED_AYearOfGeneralWarAlongTheFronts) {
    Seen first;
    ASSERT_TRUE(Run(360, "fronts.zug", first));
    const std::string save = folder.dir.read("fronts.zug");
    std::printf("fronts at most: %d in %d countries, %d armies on them\n", first.mostFronts, first.countriesWithFronts,
                first.mostFrontArmies);
    std::printf("province-days with a battle: %ld, control changes: %ld\n", first.battleDays, first.controlChanges);
    EXPECT_GT(first.mostFronts, 0);
    EXPECT_GT(first.countriesWithFronts, 1);
    EXPECT_GT(first.mostFrontArmies, 0);

    Seen second;
    ASSERT_TRUE(Run(360, "fronts.zug", second));
    ASSERT_GT(save.size(), 10000u);
    EXPECT_TRUE(save == folder.dir.read("fronts.zug"));
    EXPECT_EQ(first.battleDays, second.battleDays);
    EXPECT_EQ(first.controlChanges, second.controlChanges);
}

} // namespace
