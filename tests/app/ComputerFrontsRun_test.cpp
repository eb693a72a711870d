// The computer's fronts and Generals on the full-size generated world,
// headless, every country computer-run, in a general war declared through
// the game's war command once the game is loaded (support/GeneralWar.h):
// fronts form along the borders, armies are assigned to them, fronts panic
// and are reinforced, offensives are ordered, battles are fought and some
// withdrawn from, provinces change control and are retaken, and the
// Generals' attack and invasion plans start and end. The run prints what it
// saw over a game year; two runs of the year from one seed end in identical
// saves. One test: the long runs are made once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/AIAttackPlan.h"
#include "ai/AIFront.h"
#include "ai/AIKing.h"
#include "ai/AIStats.h"
#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "core/EventClasses.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "support/GeneralWar.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"

namespace {

// What the messages of battles and control delivered on this machine say,
// counted by wrapping their receivers once the game is loaded.
struct SDelivered {
    long landBattles = 0;    // message 28 of kind 1
    long navalBattles = 0;   // message 28 of kind 2
    long battlesWon = 0;     // message 109
    long controlChanges = 0; // message 107 that moved control
    long taken = 0;          // of them, from the owner
    long retaken = 0;        // of them, back to the owner
    long retreatAsks = 0;    // the battles' retreat question to a unit of an attack plan
    long retreatsWanted = 0;
};

SDelivered g_Delivered;
CCombat* (*g_CreateCombat)(CProvince&, int, const CObjectId&) = nullptr;
CountryHandler g_ControlChange = nullptr;
CountryHandler g_BattleWon = nullptr;
int (*g_AskRetreat)(CUnit&, CCombat&) = nullptr;

CCombat* CountCreateCombat(CProvince& p, int kind, const CObjectId& id) {
    ++(kind == 2 ? g_Delivered.navalBattles : g_Delivered.landBattles);
    return g_CreateCombat(p, kind, id);
}

int CountControlChange(CCountry& c, CZUEvent* m) {
    const CProvince* p = m ? FindProvince(m->GetInt(CValueEvent::kValueOffset)) : nullptr;
    const CCountry* before = p ? p->controller : nullptr;
    const int answer = g_ControlChange(c, m);
    if (p && p->controller != before) {
        ++g_Delivered.controlChanges;
        if (before == p->owner) ++g_Delivered.taken;
        if (p->controller == p->owner) ++g_Delivered.retaken;
    }
    return answer;
}

int CountBattleWon(CCountry& c, CZUEvent* m) {
    ++g_Delivered.battlesWon;
    return g_BattleWon(c, m);
}

int CountRetreatAsk(CUnit& u, CCombat& battle) {
    const int answer = g_AskRetreat(u, battle);
    if (dynamic_cast<CAIAttackPlan*>(u.agent)) {
        ++g_Delivered.retreatAsks;
        if (answer == 1) ++g_Delivered.retreatsWanted;
    }
    return answer;
}

// Wraps an entry that holds the original (not yet the counter).
template <class F> void Wrap(F& entry, F& original, F counter) {
    if (!entry || entry == counter) return;
    original = entry;
    entry = counter;
}

template <class F> void Unwrap(F& entry, F& original, F counter) {
    if (entry == counter) entry = original;
    original = nullptr;
}

CountryHandler& CountrySlot(int message) {
    return CountryHandlers().slot[CountrySlotOfMessage(message)];
}

void DeclareAndCount(const CGame& game) {
    DeclareGeneralWarOnLoad(game);
    Wrap(ProvinceHooks().createCombat, g_CreateCombat, &CountCreateCombat);
    Wrap(CountrySlot(107), g_ControlChange, &CountControlChange);
    Wrap(CountrySlot(109), g_BattleWon, &CountBattleWon);
    Wrap(CombatSeams().askRetreat, g_AskRetreat, &CountRetreatAsk);
}

void StopCounting() {
    Unwrap(ProvinceHooks().createCombat, g_CreateCombat, &CountCreateCombat);
    Unwrap(CountrySlot(107), g_ControlChange, &CountControlChange);
    Unwrap(CountrySlot(109), g_BattleWon, &CountBattleWon);
    Unwrap(CombatSeams().askRetreat, g_AskRetreat, &CountRetreatAsk);
}

// A country's fronts over the year.
struct SFronts {
    int mostFronts = 0;
    int mostArmies = 0; // on its fronts at once
};

struct SYear {
    SGeneralWarCounts war;
    SDelivered delivered;
    SAIOrderCounts orders;
    std::vector<SFronts> fronts = std::vector<SFronts>(kCountryCount);
    std::vector<std::string> names = std::vector<std::string>(kCountryCount);
    int mostFronts = 0; // over every country at once
    int countriesWithFronts = 0;
};

class ComputerFrontsRun : public ::testing::Test {
protected:
    void TearDown() override {
        StopCounting();
        SetGameLoadedObserver(nullptr);
        UninstallProgramHooks();
    }
    bool Run(long days, const std::string& save, SYear& year) {
        g_Delivered = SDelivered{};
        AIOrderCounts() = SAIOrderCounts{};
        GeneralWarCounts() = SGeneralWarCounts{};
        SetGameLoadedObserver(&DeclareAndCount);
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 1837;
        options.days = days;
        options.saveAtEnd = save;
        options.allComputer = true;
        options.report = nullptr;
        options.afterDay = [&year] {
            int fronts = 0;
            for (int i = 0; i < kCountryCount; ++i) {
                CCountry* c = GetCountryByIndex(i);
                auto* king = c ? dynamic_cast<CAIKing*>(KingOf(*c)) : nullptr;
                if (!king || king->GetFrontList().IsEmpty()) continue;
                int armies = 0;
                for (CAIFront* f : king->GetFrontList())
                    armies += f->GetArmyList()->GetCount();
                SFronts& seen = year.fronts[static_cast<size_t>(i)];
                seen.mostFronts = std::max(seen.mostFronts, king->GetFrontList().GetCount());
                seen.mostArmies = std::max(seen.mostArmies, armies);
                year.names[static_cast<size_t>(i)] = c->GetName();
                fronts += king->GetFrontList().GetCount();
            }
            year.mostFronts = std::max(year.mostFronts, fronts);
        };
        SHeadlessRunResult result;
        const bool ok =
            RunHeadlessGame(options, &result) == 0 && result.loaded && result.days == days;
        StopCounting();
        SetGameLoadedObserver(nullptr);
        year.war = GeneralWarCounts();
        year.delivered = g_Delivered;
        year.orders = AIOrderCounts();
        year.countriesWithFronts =
            static_cast<int>(std::count_if(year.fronts.begin(), year.fronts.end(),
                                           [](const SFronts& f) { return f.mostFronts > 0; }));
        return ok;
    }
    session_test::LinkedGameFolder folder{halbrent::test::sampleWorld()};
};

void Print(const SYear& y) {
    std::printf(
        "general war: %d bordering pairs: %d at war already, %d declared, %d refused; %d new wars; "
        "%d of %d countries at war with a neighbour\n",
        y.war.pairs, y.war.alreadyAtWar, y.war.declared, y.war.refused, y.war.newWars,
        y.war.countriesAtWar, y.war.countries);
    for (size_t i = 0; i < y.fronts.size(); ++i)
        if (y.fronts[i].mostFronts > 0)
            std::printf("  %-24s fronts at most %d, armies on them at most %d\n",
                        y.names[i].c_str(), y.fronts[i].mostFronts, y.fronts[i].mostArmies);
    const SDelivered& d = y.delivered;
    const SAIOrderCounts& n = y.orders;
    std::printf("fronts at once: %d, in %d countries over the year\n", y.mostFronts,
                y.countriesWithFronts);
    std::printf("battles begun (28): %ld on land, %ld at sea; battles won (109): %ld\n",
                d.landBattles, d.navalBattles, d.battlesWon);
    std::printf(
        "control changes (107): %ld, taken from the owner: %ld, retaken by the owner: %ld\n",
        d.controlChanges, d.taken, d.retaken);
    std::printf("fronts split with their cluster: %ld; panics: %ld, given %ld divisions\n",
                n.frontsSplit, n.frontPanics, n.panicDivisions);
    std::printf("offensive attacks ordered: %ld; battle sides the fronts withdrew: %ld\n",
                n.offensiveAttacks, n.frontWithdrawals);
    std::printf("land attack plans started: %ld, finished: %ld, cancelled: %ld\n",
                n.landAttacksStarted, n.landAttacksFinished, n.landAttacksCancelled);
    std::printf("invasion plans started: %ld, finished: %ld, cancelled: %ld\n", n.invasionsStarted,
                n.invasionsFinished, n.invasionsCancelled);
    std::printf("retreat questions to attack plans: %ld, retreats wanted: %ld\n", d.retreatAsks,
                d.retreatsWanted);
}

// A year of the full world at war: long in the sanitizer build, so CTest
// runs it on its own with a time limit of its own (tests/CMakeLists.txt).
TEST_F(ComputerFrontsRun, DISABLED_AYearOfGeneralWarAlongTheFronts) {
    SYear first;
    ASSERT_TRUE(Run(360, "fronts.zug", first));
    const std::string save = folder.dir.read("fronts.zug");
    Print(first);

    // The wars are the executor's, one for each pair it let declare; every
    // country of a pair but a few the rules hold back fights a neighbour.
    EXPECT_GT(first.war.declared, 0);
    EXPECT_EQ(first.war.alreadyAtWar + first.war.declared + first.war.refused, first.war.pairs);
    EXPECT_EQ(first.war.newWars, first.war.declared);
    EXPECT_GT(first.war.countriesAtWar, first.war.countries * 9 / 10);
    // Fronts along the borders, with armies, in many countries.
    EXPECT_GT(first.mostFronts, 0);
    EXPECT_GT(first.countriesWithFronts, 1);
    EXPECT_TRUE(std::any_of(first.fronts.begin(), first.fronts.end(),
                            [](const SFronts& f) { return f.mostArmies > 0; }));
    const SDelivered& d = first.delivered;
    const SAIOrderCounts& n = first.orders;
    EXPECT_GT(d.landBattles, 0);
    EXPECT_GT(d.battlesWon, 0);
    EXPECT_GT(d.controlChanges, 0);
    EXPECT_GT(d.taken, 0);
    EXPECT_GT(d.retaken, 0);
    EXPECT_GT(n.frontsSplit, 0);
    EXPECT_GT(n.frontPanics, 0);
    EXPECT_GT(n.panicDivisions, 0);
    EXPECT_GT(n.offensiveAttacks, 0);
    EXPECT_GT(n.frontWithdrawals, 0);
    // The Generals' plans are invasions (their one prototype); nothing makes
    // a land attack plan, so those counts stay 0.
    EXPECT_GT(n.invasionsStarted, 0);
    EXPECT_GT(n.invasionsFinished, 0);
    EXPECT_GT(n.invasionsCancelled, 0);
    EXPECT_LE(n.invasionsFinished + n.invasionsCancelled, n.invasionsStarted);
    EXPECT_LE(n.landAttacksFinished + n.landAttacksCancelled, n.landAttacksStarted);
    EXPECT_GT(d.retreatAsks, 0);

    SYear second;
    ASSERT_TRUE(Run(360, "fronts.zug", second));
    ASSERT_GT(save.size(), 10000u);
    EXPECT_TRUE(save == folder.dir.read("fronts.zug"));
    EXPECT_EQ(first.delivered.landBattles, second.delivered.landBattles);
    EXPECT_EQ(first.delivered.controlChanges, second.delivered.controlChanges);
    EXPECT_EQ(first.orders.offensiveAttacks, second.orders.offensiveAttacks);
    EXPECT_EQ(first.orders.landAttacksStarted, second.orders.landAttacksStarted);
}

} // namespace
