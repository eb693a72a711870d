// The country's day: its order, war exhaustion, diplomatic points, loans,
// bankruptcy, elections, fleet repair, leader deaths and research.
#include "CountryFixture.h"

#include <cmath>
#include <functional>

#include "core/Scheduler.h"
#include "military/Alliance.h"
#include "military/Army.h"
#include "military/DiplomacyLists.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Navy.h"
#include "military/War.h"
#include "world/Building.h"
#include "world/Technology.h"

using namespace country_test;

namespace {

struct CountryDayTest : CountryStepsTest {};

// Two countries, one computer-run and one the local player's: each day runs
// the steps in their fixed order, bracketed by the trace lines, and the
// player's automation comes between them.
TEST_F(CountryDayTest, TheDayRunsItsStepsInOrderForEachCountry) {
    SetControllerKind(3, CONTROLLER_LOCAL_HUMAN);
    std::vector<std::string> stages;
    static std::vector<std::string>* s_Stages = nullptr;
    s_Stages = &stages;
    CountryStages().chooseAIMode = [](CCountry& c) {
        s_Stages->push_back("mode " + std::to_string(c.GetIndex()));
    };
    CountryStages().computerEconomy = [](CCountry& c) {
        s_Stages->push_back("ai " + std::to_string(c.GetIndex()));
    };
    CountryStages().playerAutomation = [](CCountry& c) {
        s_Stages->push_back("auto " + std::to_string(c.GetIndex()));
    };
    a->cash = -50.0f; // a loan is taken before the net worth is recorded
    Day(*a);
    Day(*b);
    EXPECT_EQ(trace, (std::vector<std::string>{"Day Stuff starts\n", "Day Stuff ends\n",
                                               "Day Stuff starts\n", "Auto Stuff Starts\n",
                                               "Auto Stuff Ends\n", "Day Stuff ends\n"}));
    EXPECT_EQ(stages, (std::vector<std::string>{"mode 2", "ai 2", "mode 3", "auto 3"}));
    EXPECT_FLOAT_EQ(a->cash, 50.0f);
    EXPECT_FLOAT_EQ(a->loan, 100.0f);
    EXPECT_FLOAT_EQ(a->lastNetWorth, -50.0f);
    // The taxes and the interest reached the ledger before its day closed.
    EXPECT_EQ(a->ledger->currentExpense[EXPENSE_INTEREST], 0.0f);
    s_Stages = nullptr;
}

// War exhaustion: +1/720 in a running war, -1/180 at peace, unchanged at war
// without a running war; kept within 0..10.
TEST_F(CountryDayTest, WarExhaustionFollowsTheWarState) {
    struct Case {
        bool atWar, runningWar;
        float before, after;
    };
    const Case cases[] = {
        {true, true, 1.0f, 1.0f + 0.0013888889f},
        {true, true, 10.0f, 10.0f},
        {false, false, 1.0f, 1.0f - 0.0055555557f},
        {false, false, 0.001f, 0.0f},
        {true, false, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ClearWorldDiplomacy();
        if (c.runningWar) {
            auto* war = new CWar;
            war->attackers = new CAlliance;
            war->defenders = new CAlliance;
            for (CAlliance* side : {war->attackers, war->defenders}) {
                side->Init();
                side->warSide = 1;
            }
            war->attackers->members.AddTail(2);
            war->defenders->members.AddTail(3);
            WorldWars().AddTail(war);
        }
        a->relationTable->Get(3)->atWar = c.atWar;
        a->relationTable->RecomputeWarFlags();
        ASSERT_EQ(a->relationTable->IsAtWar(), c.atWar);
        ASSERT_EQ(a->relationTable->IsInRealWar(), c.runningWar);
        a->warExhaustion = c.before;
        a->warDate = a->lastPeace = CDate(0, 0, 1836);
        Day(*a);
        EXPECT_FLOAT_EQ(a->warExhaustion, c.after);
        // The day dates the war or the peace it passed in, without waiting
        // for the next frame's loop tick.
        EXPECT_EQ((c.atWar ? a->warDate : a->lastPeace).year, today.year);
        EXPECT_EQ((c.atWar ? a->lastPeace : a->warDate).year, 1836);
    }
    ClearWorldDiplomacy();
}

TEST_F(CountryDayTest, SetWarExhaustionClamps) {
    for (float v : {-3.0f, 0.0f, 4.5f, 10.0f, 12.0f}) {
        a->SetWarExhaustion(v);
        EXPECT_FLOAT_EQ(a->warExhaustion, std::fmin(std::fmax(v, 0.0f), 10.0f));
    }
}

TEST_F(CountryDayTest, InfluenceStaysWithinZeroAndTen) {
    a->influence = 9.999f;
    a->prestige = 5000.0f;
    a->diplomaticEfficiency = 100.0f;
    Day(*a);
    EXPECT_FLOAT_EQ(a->influence, 10.0f);
    a->influence = -4.0f;
    a->diplomaticEfficiency = 1.0f;
    Day(*a);
    EXPECT_GE(a->influence, 0.0f);
    EXPECT_LT(a->influence, 0.01f);
}

// Loans of 100 cover a debt in one step: -250 gives three loans; a debt far
// below what a float can count in hundreds ends at once with the right count.
TEST_F(CountryDayTest, AutomaticLoansCoverTheDebtInOneStep) {
    a->cash = -250.0f;
    a->stateBonds = 40.0f;
    a->loan = 20.0f;
    TakeAutomaticLoans(*a);
    EXPECT_FLOAT_EQ(a->cash, 50.0f);
    EXPECT_FLOAT_EQ(a->loan, 320.0f);
    EXPECT_FLOAT_EQ(a->stateBonds, 0.0f);

    a->cash = -200.0f;
    a->loan = 0.0f;
    TakeAutomaticLoans(*a);
    EXPECT_FLOAT_EQ(a->cash, 0.0f);
    EXPECT_FLOAT_EQ(a->loan, 200.0f);

    a->cash = -3e9f;
    a->loan = 0.0f;
    TakeAutomaticLoans(*a);
    EXPECT_GE(a->cash, 0.0f);
    EXPECT_LT(a->cash, 100.0f);
    EXPECT_FLOAT_EQ(a->loan, 3e9f);

    a->cash = 5.0f;
    a->stateBonds = 7.0f;
    TakeAutomaticLoans(*a);
    EXPECT_FLOAT_EQ(a->stateBonds, 7.0f); // nothing without a debt
}

// The resource buildings produce where the country both controls and owns
// the province on the day: a province taken or handed over between two
// days counts from the next day on (the day keeps the controlled list's
// provinces from one day to the next).
TEST_F(CountryDayTest, ResourceBuildingsProduceWhereTheCountryControlsAndOwnsThatDay) {
    constexpr int kFarm = 6;
    for (int id : {5, 6, 7}) {
        CProvince* p = GetProvince(id);
        p->resourceBuilding = new CBuilding();
        p->resourceBuilding->type = kFarm;
        p->resourceBuilding->location = id;
    }
    Own(*a, 5);
    const struct {
        const char* what;
        std::function<void()> change;
        int levels; // a's farm levels counted by the day
    } steps[] = {
        {"one province", [] {}, 1},
        {"a second one taken", [this] { Own(*a, 6); }, 2},
        {"a third at level 3", [this] { Own(*a, 7)->resourceBuilding->level = 3.0f; }, 5},
        {"the second owned by another", [this] { GetProvince(6)->SetOwner(b); }, 4},
        {"the first handed over", [this] { Own(*b, 5); }, 3},
        {"the first back", [this] { Own(*a, 5); }, 4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Day(*a);
        EXPECT_EQ(a->buildingLevels[kFarm], step.levels);
    }
}

// In the first year (last year's totals 0) a country with a heavy interest
// cannot go bankrupt; once last year had an income it can.
TEST_F(CountryDayTest, NoBankruptcyInTheFirstYear) {
    a->loan = 100000.0f;
    a->cash = 0.0f;
    for (int d = 0; d < 5; ++d)
        Day(*a);
    EXPECT_GT(a->loan, 0.0f);
    EXPECT_TRUE(shown.empty());

    a->ledger->lastYearIncomeTotal = 360.0f; // a limit of 4 a day
    a->ledger->lastYearExpenseTotal = 1.0f;
    a->cash = 0.0f;
    const float prestige = a->prestige;
    Day(*a); // the interest of about 55 a day is above the limit
    EXPECT_FLOAT_EQ(a->loan, 0.0f);
    EXPECT_FLOAT_EQ(a->prestige, prestige - 300.0f);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, 16); // seen by everybody else
}

// Elections: a random event every 90 days of a campaign (on the country's
// own day of the cycle), the election posted on day 270, a new campaign from
// day 1710 on.
TEST_F(CountryDayTest, ElectionTiming) {
    a->votingRights = 2;
    a->government = 0;
    a->lastCampaignStart = today;
    a->lastCampaignStart.AddDays(-2); // day 2: the country index 2 mod 90
    Day(*a);
    EXPECT_EQ(EventCalls(EVENT_CALL_FIRE_CAMPAIGN), 1);
    a->lastCampaignStart.AddDays(1); // day 1
    Day(*a);
    EXPECT_EQ(EventCalls(EVENT_CALL_FIRE_CAMPAIGN), 1);

    a->lastCampaignStart = today;
    a->lastCampaignStart.AddDays(-270);
    Day(*a);
    ASSERT_EQ(PostedWithId(395).size(), 1u);
    EXPECT_TRUE(PostedWithId(396).empty());

    a->lastCampaignStart = today;
    a->lastCampaignStart.AddDays(-1709);
    Day(*a);
    EXPECT_TRUE(PostedWithId(396).empty());
    a->lastCampaignStart.AddDays(-1);
    Day(*a);
    EXPECT_EQ(PostedWithId(396).size(), 1u);

    // No elections without voting rights.
    a->votingRights = 0;
    Day(*a);
    EXPECT_EQ(PostedWithId(396).size(), 1u);
}

// Only where the simulation runs are elections and leader deaths posted.
TEST_F(CountryDayTest, ElectionsAndDeathsOnlyWhereTheSimulationRuns) {
    MessageHooks().isSimulationAllowed = [] { return false; };
    a->votingRights = 2;
    a->government = 0;
    a->lastCampaignStart = today;
    a->lastCampaignStart.AddDays(-270);
    auto* leader = new CLeader();
    leader->AssignNewId();
    leader->deathDate = today;
    leader->deathDate.AddDays(-3);
    a->leaders.AddTail(leader);
    a->leaderTable->AddTail(leader); // owned there
    Day(*a);
    EXPECT_TRUE(PostedWithId(395).empty());
    EXPECT_TRUE(PostedWithId(126).empty());
    EXPECT_EQ(EventCalls(EVENT_CALL_ROLL_INVENTION), 0);
}

TEST_F(CountryDayTest, DeadLeadersOfThePoolAreKilled) {
    auto* leader = new CLeader();
    leader->AssignNewId();
    leader->deathDate = today;
    a->leaders.AddTail(leader);
    a->leaderTable->AddTail(leader);
    Day(*a);
    EXPECT_TRUE(PostedWithId(126).empty()); // dies after its date, not on it
    today.AddDays(1);
    Day(*a);
    ASSERT_EQ(PostedWithId(126).size(), 1u);
    EXPECT_EQ(PostedWithId(126)[0].objectAt20, leader->GetId());
    EXPECT_EQ(EventCalls(EVENT_CALL_ROLL_INVENTION), 2);
}

// Research: points move into the project, a project behind its schedule
// slips a day, and a complete project becomes a known technology.
TEST_F(CountryDayTest, ResearchMovesPointsSlipsAndCompletes) {
    CTechnology tech;
    tech.SetTypeAndId(kIdTypeTechnology, 9001);
    tech.time = 100.0f;
    auto* project = new CTechProject(a);
    project->technology = &tech;
    project->technologyId = tech.GetId();
    project->cost = 100.0f;
    project->date = today;
    project->date.AddDays(50); // half the time left
    a->researchProjects.AddTail(project);
    a->researchPoints = 10.0f; // 10 of 100 done: behind schedule
    Day(*a);
    EXPECT_FLOAT_EQ(project->progress, 10.0f);
    CDate slipped = today;
    slipped.AddDays(51);
    EXPECT_EQ(project->date, slipped);

    project->progress = 100.0f;
    project->date = today;
    Day(*a);
    EXPECT_TRUE(a->researchProjects.IsEmpty());
    EXPECT_TRUE(a->techApps.Contains(tech.GetId()));
}

// At peace the day removes the divisions marked for disbanding, and where
// the simulation runs asks to delete a computer country's units left empty;
// at war it keeps them. The delete request takes effect as it is delivered.
TEST_F(CountryDayTest, PeaceRemovesMarkedDivisionsAndDeletesEmptyUnits) {
    struct Case {
        const char* what;
        int divisions, marked;
        bool atWar, simulation;
        int left;
        bool unitStays;
    };
    const Case cases[] = {
        {"nothing marked", 2, 0, false, true, 2, true},
        {"one of two marked", 2, 1, false, true, 1, true},
        {"both marked", 2, 2, false, true, 0, false},
        {"both marked at war", 2, 2, true, true, 2, true},
        {"an empty unit", 0, 0, false, true, 0, false},
        {"an empty unit where the simulation does not run", 0, 0, false, false, 0, true},
        {"both marked where the simulation does not run", 2, 2, false, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static bool s_Simulation = true;
        s_Simulation = c.simulation;
        MessageHooks().isSimulationAllowed = [] { return s_Simulation; };
        a->relationTable->Get(3)->atWar = c.atWar;
        a->relationTable->RecomputeWarFlags();
        CArmy* army = a->CreateArmy(5, "A", today, nullptr, nullptr);
        ASSERT_NE(army, nullptr);
        const CObjectId id = army->GetId();
        for (int i = 0; i < c.divisions; ++i) {
            auto* d = new CLandDivision;
            d->owner = a;
            d->AssignNewId();
            army->AddDivision(d);
            if (i < c.marked) d->SetDisbandMark(true);
        }
        Day(*a);
        GetScheduler().RunDue();
        CUnit* unit = a->FindUnitById(id);
        EXPECT_EQ(unit != nullptr && !unit->deleted, c.unitStays);
        if (unit && !unit->deleted) {
            EXPECT_EQ(unit->DivisionCount(), c.left);
            a->DeleteUnit(id);
            GetScheduler().RunDue();
        }
        EXPECT_EQ(CDivision::DisbandMarkedCount(), 0);
    }
    a->relationTable->Get(3)->atWar = false;
    a->relationTable->RecomputeWarFlags();
}

// Fleet repair: none at sea, none at 100 x the ships in total strength,
// otherwise 0.5 a day, 0.5 + 0.1 x the naval base level in a naval base.
TEST_F(CountryDayTest, FleetRepair) {
    struct Case {
        int topology;
        int navalBase;
        float weak, strong; // the two ships' strength before
        float weakAfter;
    };
    const Case cases[] = {
        {0, 0, 50.0f, 100.0f, 50.5f},  // in port
        {0, 3, 50.0f, 100.0f, 50.8f},  // in a naval base of level 3
        {6, 0, 50.0f, 100.0f, 50.0f},  // at sea
        {0, 0, 50.0f, 150.0f, 50.0f},  // 200 in total: nothing to repair
        {0, 0, 99.8f, 100.0f, 100.0f}, // capped at the maximum
    };
    CProvince* p = GetProvince(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weakAfter);
        p->topology = c.topology;
        p->navalBaseLevel = c.navalBase;
        CNavy* fleet = a->CreateNavy(0, "F", today, nullptr, nullptr);
        fleet->province = 10; // lying in the province, whatever its harbour
        auto* weak = new CNavalDivision;
        auto* strong = new CNavalDivision;
        for (CDivision* d : {static_cast<CDivision*>(weak), static_cast<CDivision*>(strong)}) {
            d->owner = a;
            d->AssignNewId();
            fleet->AddDivision(d);
        }
        weak->strength = c.weak;
        strong->strength = c.strong;
        Day(*a);
        EXPECT_FLOAT_EQ(weak->strength, c.weakAfter);
        a->DeleteUnit(fleet->GetId());
        GetScheduler().RunDue();
    }
}

} // namespace
