// The computer's navies on the full-size generated world, headless, every
// country computer-run: the naval powers' Admirals keep a base fleet of
// warships in their ports and, with the ships it spares, guard their home
// waters with defence blockades within the first months.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "ai/AIAdmiral.h"
#include "ai/AIBlockadePlan.h"
#include "ai/AIKing.h"
#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/Country.h"

namespace {

class ComputerNavyRun : public ::testing::Test {
protected:
    void TearDown() override { UninstallProgramHooks(); }
    session_test::LinkedGameFolder folder{halbrent::test::sampleWorld()};
};

// The blockade plans under an agent and its children, with their fleets.
void CountBlockades(const CAIAgent& agent, int& plans, int& withFleet) {
    for (const CAIAgent* child : agent.GetChildren()) {
        if (!child) continue;
        if (const auto* plan = dynamic_cast<const CAIBlockadePlan*>(child)) {
            ++plans;
            if (!const_cast<CAIBlockadePlan*>(plan)->GetFleetList()->IsEmpty()) ++withFleet;
        }
        CountBlockades(*child, plans, withFleet);
    }
}

TEST_F(ComputerNavyRun, NavalPowersGuardTheirHomeWatersWithBlockades) {
    constexpr long kDays = 60;
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 1836;
    options.days = kDays;
    options.allComputer = true;
    options.report = nullptr;
    std::set<int> blockading, withBaseShips;
    int plans = 0, manned = 0;
    long day = 0;
    options.afterDay = [&] {
        if (++day != kDays) return;
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* c = GetCountryByIndex(i);
            const auto* king = c ? dynamic_cast<const CAIKing*>(KingOf(*c)) : nullptr;
            CAIAdmiral* admiral = king ? king->GetAdmiral() : nullptr;
            if (!admiral) continue;
            int countryPlans = 0, countryManned = 0;
            CountBlockades(*king, countryPlans, countryManned);
            plans += countryPlans;
            manned += countryManned;
            if (countryManned > 0) blockading.insert(i);
            for (const CUnit* b : admiral->BaseFleets())
                if (b && !b->deleted && b->DivisionCount() > 0) withBaseShips.insert(i);
        }
    };
    SHeadlessRunResult result;
    ASSERT_EQ(RunHeadlessGame(options, &result), 0);
    ASSERT_EQ(result.days, kDays);
    std::printf("blockade plans %d (with a fleet %d) of %zu countries; %zu countries keep ships in "
                "a base fleet\n",
                plans, manned, blockading.size(), withBaseShips.size());
    // Every naval power spares ships; most of them guard a sea zone.
    EXPECT_GE(withBaseShips.size(), 8u);
    EXPECT_GT(blockading.size() * 2, withBaseShips.size());
}

} // namespace
