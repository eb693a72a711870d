// The country's month, year, loop and game start, and its unit, leader and
// technology handlers.
#include "CountryFixture.h"

#include <memory>

#include "core/CriticalError.h"
#include "core/Services.h"
#include "country/CountrySimulation.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/UnitModel.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "world/Building.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/Reform.h"
#include "world/State.h"
#include "world/Technology.h"

using namespace country_test;

namespace {

// A session with another player on this machine, which runs the simulation.
struct TwoPlayerSession : CNetAccessBase {
    bool SessionExists() const override { return true; }
    bool SessionJoined() const override { return true; }
    bool SessionHost() const override { return true; }
    int PlayerCount() const override { return 2; }
};

struct CountryTimeTest : CountryStepsTest {
    void TearDown() override {
        g_pNetAccess = nullptr;
        ScenarioHeader().saved = false;
        CountryStepsTest::TearDown();
    }
    CPop* AddPop(CProvince* p, int type, float size, int culture = 0) {
        auto* pop = new CPop(type);
        pop->SetSize(size);
        pop->SetCulture(culture);
        pop->SetProvince(p);
        p->pops.AddTail(pop);
        return pop;
    }
    int Handle(CCountry& c, int id, const CObjectId& at20, const CObjectId& at28 = kNullId,
               const CObjectId& at36 = kNullId) {
        CCatalogueEvent m(id, c.GetId(), 0, 44);
        m.SetObjectId(20, at20);
        m.SetObjectId(28, at28);
        m.SetObjectId(36, at36);
        return c.HandleEvent(&m);
    }
    long CallsOf(int event) const {
        long n = 0;
        for (const EventCall& call : eventCalls)
            n += call.event == event;
        return n;
    }
};

// Infamy decays by 0.5 a year, faster for the local player alone at a high
// difficulty, and always at 0.5 with other players in the session.
TEST_F(CountryTimeTest, InfamyDecayByDifficulty) {
    struct Case {
        int kind, difficulty;
        bool others;
        float rate;
    };
    const Case cases[] = {
        {CONTROLLER_COMPUTER, 4, false, 0.5f},     {CONTROLLER_LOCAL_HUMAN, 2, false, 0.5f},
        {CONTROLLER_LOCAL_HUMAN, 3, false, 0.25f}, {CONTROLLER_LOCAL_HUMAN, 4, false, 1.0f / 6.0f},
        {CONTROLLER_LOCAL_HUMAN, 4, true, 0.5f},
    };
    TwoPlayerSession session;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.difficulty);
        SetControllerKind(2, c.kind);
        SetDifficultyOption(c.difficulty);
        g_pNetAccess = c.others ? &session : nullptr;
        a->badboy = 3.0f;
        Month(*a);
        EXPECT_FLOAT_EQ(a->badboy, 3.0f - 0.083333336f * c.rate);
    }
    g_pNetAccess = nullptr;
    a->badboy = 0.01f;
    Month(*a);
    EXPECT_EQ(a->badboy, 0.0f);
}

// Event 23071 never fires under a planned economy; without a ruling party it
// fires on some months, the same ones from the same seed.
TEST_F(CountryTimeTest, MonthlyEventsFollowTheSeedAndThePolicy) {
    const auto run = [&](uint32_t seed) {
        SeedGameRandom(seed);
        eventCalls.clear();
        for (int m = 0; m < 400; ++m)
            Month(*a);
        return CallsOf(23071);
    };
    const long free = run(11);
    EXPECT_GT(free, 0);
    EXPECT_EQ(run(11), free);
    CParty planned;
    planned.SetId(CObjectId(kIdTypeParty, 777));
    planned.economicPolicy = kPolicyPlannedEconomy;
    a->rulingParty = planned.GetId();
    a->rulingPartyObject = &planned;
    EXPECT_EQ(run(11), 0);
    a->rulingPartyObject = nullptr;
}

TEST_F(CountryTimeTest, ReformPrestigeAndPlurality) {
    LoadReforms("db\\reforms.csv");
    a->votingRights = 2;
    a->welfare[WELFARE_HEALTH_CARE] = 3;
    float expected = 0.0f;
    for (int r = 0; r < kReformCount; ++r) {
        const int level =
            r == kReformVotingRights
                ? 2
                : (r == kReformHealthCare ? 3 : (r == kReformPoliticalParties ? 1 : 0));
        if (const CReform* reform = GetReformLevel(r, level)) expected += reform->thirdFactor;
    }
    a->prestige = 10.0f;
    a->averageConsciousness = 6.0f;
    a->plurality = 0.5f;
    Month(*a);
    EXPECT_FLOAT_EQ(a->prestige, 10.0f + expected / 120.0f);
    EXPECT_FLOAT_EQ(a->plurality, 0.5f + 0.6f / 1200.0f);
    a->primitive = true;
    a->plurality = 0.5f;
    Month(*a);
    EXPECT_FLOAT_EQ(a->plurality, 0.5f + 0.6f * 0.2f / 1200.0f);
    a->plurality = 0.99999f;
    a->averageConsciousness = 10.0f;
    a->primitive = false;
    Month(*a);
    EXPECT_EQ(a->plurality, 1.0f);
    ClearReforms();
}

TEST_F(CountryTimeTest, TheYearHalvesBondsAndClosesTheLedger) {
    a->stateBonds = 40.0f;
    a->ledger->AddIncome(INCOME_TAX_RICH, 12.0f);
    CCatalogueEvent year(25, kGameId);
    a->HandleEvent(&year);
    EXPECT_FLOAT_EQ(a->stateBonds, 20.0f);
    EXPECT_FLOAT_EQ(a->ledger->lastYearIncome[INCOME_TAX_RICH], 12.0f);
    EXPECT_EQ(a->ledger->yearIncome[INCOME_TAX_RICH], 0.0f);
}

// A country that lost its capital and its working capital picks a new one
// among its controlled provinces, national ones 100 points ahead.
TEST_F(CountryTimeTest, WorkingCapitalPrefersNationalProvinces) {
    Own(*b, 12);
    Own(*a, 30);
    CProvince* crowded = GetProvince(20);
    CProvince* national = GetProvince(21);
    for (CProvince* p : {crowded, national}) {
        p->SetController(a);
        a->controlledProvinces.AddTail(p == crowded ? 20 : 21);
    }
    for (int n = 0; n < 50; ++n)
        AddPop(crowded, 5, 0.1f);
    a->nationalProvinces.AddTail(21);
    a->capital = 12;
    a->workingCapital = 12;
    CCatalogueEvent tick(26, kGameId);
    a->HandleEvent(&tick);
    EXPECT_EQ(a->workingCapital, 21);
    crowded->pops.DeleteOwnedList();
}

// Before the next day; the frame's loop tick leaves it, as it comes after a
// different number of days on each machine.
TEST_F(CountryTimeTest, ACountryWithoutProvincesLeavesTheGame) {
    Own(*a, 10);
    CCatalogueEvent tick(26, kGameId);
    b->HandleEvent(&tick);
    EXPECT_EQ(GetCountryByIndex(3), b);
    AnnexCountriesWithoutLand();
    EXPECT_EQ(GetCountryByIndex(2), a);
    EXPECT_EQ(GetCountryByIndex(3), nullptr);
    b = nullptr;
    FreeRetiredCountries();
}

// Game start: manpower and leadership from the soldier and officer pops of a
// scenario, not of a save; a factory outside the country's provinces is
// reported and freed.
TEST_F(CountryTimeTest, GameStartComputesPoolsOnlyForAScenario) {
    CProvince* p = Own(*a, 10);
    AddPop(p, 1, 0.5f);
    AddPop(p, 6, 2.0f);
    for (bool saved : {true, false}) {
        SCOPED_TRACE(saved);
        ScenarioHeader().saved = saved;
        a->manpower = a->leadership = 0.0f;
        CCatalogueEvent start(73, kGameId);
        a->HandleEvent(&start);
        if (saved) {
            EXPECT_EQ(a->manpower, 0.0f);
            EXPECT_EQ(a->leadership, 0.0f);
        } else {
            EXPECT_GT(a->manpower, 0.0f);
            EXPECT_FLOAT_EQ(a->leadership, std::min(a->SoldierPopManpower(0.5f), a->leadershipCap));
        }
        EXPECT_FLOAT_EQ(a->GetTotalPopulation(), 2.5f);
    }
    p->pops.DeleteOwnedList();

    const int errors = GetCriticalErrorCount();
    auto* stray = new CBuilding();
    stray->SetType(30);
    stray->location = 40; // nobody's province
    a->looseFactories.AddTail(stray);
    CCatalogueEvent start(73, kGameId);
    a->HandleEvent(&start);
    EXPECT_EQ(GetCriticalErrorCount(), errors + 1);
    EXPECT_TRUE(a->looseFactories.IsEmpty());
}

// A scenario whose divisions hold more manpower than the soldier pops give
// scales them down at game start; a save keeps them as they are.
TEST_F(CountryTimeTest, GameStartScalesDivisionsOnAManpowerDeficit) {
    WorldUnitModels().Clear();
    WorldUnitModels().LoadFile("db\\units\\infantry.txt", 0, false);
    const CUnitTypeRecord* infantry = WorldUnitModels().GetUnitModel(0, 0);
    ASSERT_NE(infantry, nullptr);
    CProvince* p = Own(*a, 10);
    CArmy* army = a->CreateArmy(10, "A", today, nullptr, nullptr);
    for (int n = 0; n < 2; ++n) {
        auto* d = new CLandDivision;
        d->owner = a;
        d->SetType(*infantry, 0);
        d->strength = 60.0f;
        d->AssignNewId();
        army->AddDivision(d);
    }
    float held = 0.0f;
    for (const CDivision* d : army->divisions)
        held += d->ManpowerValue();
    ASSERT_GT(held, 0.0f);
    // Soldiers for half of what the divisions hold.
    a->spending[ACCOUNT_DEFENSE] = 0.5f;
    AddPop(p, 6, held / 2.0f / a->SoldierPopManpower(1.0f));
    for (bool saved : {true, false}) {
        SCOPED_TRACE(saved);
        ScenarioHeader().saved = saved;
        a->manpower = a->leadership = 1.0f; // the pools are not recomputed
        CCatalogueEvent start(73, kGameId);
        a->HandleEvent(&start);
        for (const CDivision* d : army->divisions)
            EXPECT_NEAR(d->strength, saved ? 60.0f : 30.0f, 0.01f);
    }
    p->pops.DeleteOwnedList();
    WorldUnitModels().Clear();
}

// Moving a leader onto a unit whose leader is already pooled pools it once.
TEST_F(CountryTimeTest, LeaderTransfersPoolOnce) {
    CArmy* from = a->CreateArmy(10, "From", today, nullptr, nullptr);
    CArmy* to = a->CreateArmy(10, "To", today, nullptr, nullptr);
    auto* first = new CLeader();
    auto* second = new CLeader();
    // Each is owned by the unit it leads.
    for (CLeader* l : {first, second})
        l->AssignNewId();
    from->AssignLeader(first);
    to->AssignLeader(second);
    a->leaders.AddTail(second); // already in the pool
    EXPECT_EQ(Handle(*a, 82, from->GetId(), to->GetId()), 3);
    EXPECT_EQ(to->assignedLeader, first);
    EXPECT_EQ(from->assignedLeader, nullptr);
    int pooled = 0;
    for (CLeader* l : a->leaders)
        pooled += l == second;
    EXPECT_EQ(pooled, 1);
    EXPECT_EQ(second->GetUnit(), nullptr);

    // One leader by id from one unit to another.
    EXPECT_EQ(Handle(*a, 84, to->GetId(), from->GetId(), first->GetId()), 3);
    EXPECT_EQ(from->assignedLeader, first);
    EXPECT_EQ(to->assignedLeader, nullptr);
}

// A leader activated for a unit that no longer exists waits in the pool; in
// both cases it is no longer among the leaders still to arrive.
TEST_F(CountryTimeTest, ActivatedLeaders) {
    CArmy* army = a->CreateArmy(10, "A", today, nullptr, nullptr);
    auto* coming = new CLeader();
    coming->AssignNewId();
    a->leaderTable->AddTail(coming);
    Handle(*a, 123, CObjectId(5298, 999), coming->GetId());
    EXPECT_TRUE(a->leaders.Contains(coming));
    EXPECT_FALSE(a->leaderTable->Contains(coming));
    Handle(*a, 123, army->GetId(), coming->GetId());
    EXPECT_EQ(army->assignedLeader, coming);
    EXPECT_FALSE(a->leaders.Contains(coming));
    a->DeleteUnit(army->GetId());
    GetScheduler().RunDue();
    EXPECT_TRUE(a->leaders.Contains(coming));
    a->leaders.Remove(coming);
    delete coming;
}

// 388: a known or deactivated technology changes nothing; a new one becomes
// known and its research project goes.
TEST_F(CountryTimeTest, GainTechnology) {
    CTechnology tech;
    tech.SetTypeAndId(kIdTypeTechnology, 9002);
    const auto gain = [&] {
        CCatalogueEvent m(388, a->GetId(), 0, 36);
        m.SetObjectId(20, tech.GetId());
        m.SetInt(28, 3);
        return a->HandleEvent(&m);
    };
    a->deactivated.AddTail(tech.GetId());
    auto* project = new CTechProject(a);
    project->technology = &tech;
    a->researchProjects.AddTail(project);
    EXPECT_EQ(gain(), 0);
    EXPECT_FALSE(a->techApps.Contains(tech.GetId()));
    EXPECT_EQ(a->researchProjects.GetCount(), 1);
    a->deactivated.RemoveAll();
    gain();
    EXPECT_TRUE(a->techApps.Contains(tech.GetId()));
    EXPECT_TRUE(a->researchProjects.IsEmpty());
    a->techApps.RemoveAll();
    a->techApps.AddTail(tech.GetId());
    gain();
    EXPECT_EQ(a->techApps.GetCount(), 1);
}

TEST_F(CountryTimeTest, ChangeModifierRaisesRevoltRiskUntilALaterDate) {
    CCatalogueEvent m(120, a->GetId(), 0, 28);
    m.SetInt(20, 3);
    m.SetDate(24, CDate(0, 2, 0)); // two months
    EXPECT_EQ(a->HandleEvent(&m), 3);
    EXPECT_FLOAT_EQ(a->revoltRisk, 3.0f);
    CDate until = today;
    until.AddMonths(2);
    EXPECT_EQ(a->revoltRiskDate, until);
    CCatalogueEvent shorter(120, a->GetId(), 0, 28);
    shorter.SetInt(20, 1);
    shorter.SetDate(24, CDate(5, 0, 0));
    a->HandleEvent(&shorter);
    EXPECT_FLOAT_EQ(a->revoltRisk, 4.0f);
    EXPECT_EQ(a->revoltRiskDate, until);
}

} // namespace
