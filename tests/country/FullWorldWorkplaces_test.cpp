// The economy of the full-size generated scenario as the game's own hiring
// and production reckon it: every open factory finds its whole staff among
// the pops of its state, and a country's own coal and iron mines and timber
// lodges gather what its steel works and lumber mills take of their goods,
// so the goods behind the small arms keep coming without a purchase. One
// test: the full game loads once.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/ProgramHooks.h"
#include "session/SessionTestSupport.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/RuleData.h"
#include "world/State.h"

namespace {

using session_test::SessionTest;

// The country the economy windows' runs play keeps the few workers its
// windows show.
constexpr int kEconomyWindowsCountry = 5;

class FullWorldWorkplaces : public SessionTest {
protected:
    FullWorldWorkplaces() : SessionTest(halbrent::test::sampleWorld()) {}
    void TearDown() override {
        SessionTest::TearDown();
        ResetStartupRuleData();
        ResetCountryHandlers();
        for (CountryClass c : {CountryClass::Plain, CountryClass::Computer, CountryClass::Player,
                               CountryClass::Tutorial, CountryClass::Rebels})
            RegisterCountryFactory(c, nullptr);
    }
};

TEST_F(FullWorldWorkplaces, FactoriesFindTheirStaffAndTheMinesFeedTheSteelAndLumber) {
    // The rule tables as the program's start-up reads them.
    LoadStartupRuleData();
    InstallProgramHooks();
    ASSERT_NE(StartGame("scenarios\\1836.zug"), nullptr);

    int factories = 0, places = 0;
    int fed = 0, selfFed = 0;
    double needed[kGoodsCount] = {}, gathered[kGoodsCount] = {};
    const int raw[] = {kGoodsCoal, kGoodsIron, kGoodsTimber};
    for (int i = 1; i < kCountryRebels; ++i) {
        CCountry* c = GetCountryByIndex(i);
        if (!c || i == kEconomyWindowsCountry) continue;
        // The state's hiring, applied at once, and the infrastructure
        // average its buildings' output reads.
        float need[kGoodsCount] = {};
        for (CState* state : c->states) {
            state->AssignWorkers(true);
            state->UpdateAverage();
            for (CBuilding* f : state->factories) {
                if (!f->IsOperating()) continue;
                ++factories;
                const int want = CBuilding::kWorkersPerLevel * static_cast<int>(f->level);
                places += want;
                EXPECT_EQ(f->GetWorkerCount(), want)
                    << c->GetTag() << ", " << state->GetName() << ": factory of type " << f->type;
                for (int g : raw)
                    need[g] += FactoryInputs[f->type].goods[g] * f->level;
            }
        }
        // What the country's own resource buildings gather of the goods its
        // factories take, with the staff they have.
        float own[kGoodsCount] = {};
        bool mines[kGoodsCount] = {};
        bool room[kGoodsCount] = {}; // a mine of the good below its largest staff
        for (int id : c->ownedProvinces.Walk()) {
            const CProvince* p = ::FindProvince(id);
            const CBuilding* rgo = p ? p->resourceBuilding : nullptr;
            if (!rgo) continue;
            const int g = FactoryOutputGood[rgo->type];
            if (g != kGoodsCoal && g != kGoodsIron && g != kGoodsTimber) continue;
            own[g] += rgo->ComputeOutput(*c, p, false);
            mines[g] = true;
            room[g] = room[g] ||
                      rgo->GetWorkerCount() < CBuilding::kWorkersPerLevel * CBuilding::kMaxLevel;
        }
        for (int g : raw) {
            if (need[g] <= 0.0f || !mines[g]) continue;
            ++fed;
            needed[g] += need[g];
            gathered[g] += own[g];
            // A mine off the capital's network may gather less than the
            // generator reckons, and one already at its largest staff leaves
            // the rest to buy: most countries feed themselves, and together
            // they gather more than they take.
            selfFed += own[g] >= need[g] || !room[g];
        }
    }
    std::printf("%d open factories with %d places; %d of %d goods countries' factories take fed by "
                "their own resource buildings:",
                factories, places, selfFed, fed);
    for (int g : raw)
        std::printf(" %s %.1f of %.1f a day", GoodsWord(g), gathered[g], needed[g]);
    std::printf("\n");
    EXPECT_GT(factories, 200);
    // Most countries that make steel or lumber hold some of the goods behind it.
    EXPECT_GT(fed, 30);
    EXPECT_GE(selfFed, fed * 85 / 100);
    for (int g : raw)
        EXPECT_GE(gathered[g], needed[g]) << GoodsWord(g);
}

} // namespace
