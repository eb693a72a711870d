// The country's daily values: diplomatic points and their tooltip, literacy,
// quarterly prestige, the top defence spenders, the computer countries' help
// by difficulty, research rate, upkeep and transports.
#include "CountryFixture.h"

#include <cmath>
#include <memory>
#include <vector>

#include "core/TextDb.h"
#include "military/Division.h"
#include "world/CultureSet.h"
#include "world/Party.h"
#include "world/Pop.h"

using namespace country_test;

namespace {

struct CountryValuesTest : CountryStepsTest {
    void MakeGreatPower(CCountry& c) { SetRankingEntry(RANKING_TOTAL, 0, c.GetIndex(), 100.0f); }
    void SetAtWar(CCountry& c, bool on) {
        c.relationTable->Get(c.GetIndex() == 2 ? 3 : 2)->atWar = on;
        c.relationTable->RecomputeWarFlags();
    }
    // How many lines the tooltip holds: each unknown key gives one marker.
    static int Lines(const std::string& text) {
        const std::string marker = CTextDb::GetText("ROL_DI_NO_SUCH_KEY");
        int n = 0;
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
            ++n;
        return n;
    }
};

TEST_F(CountryValuesTest, DiplomaticPointsPerDay) {
    struct Case {
        const char* name;
        bool greatPower, atWar, computer, satellite, primitive;
        float prestige, efficiency;
        float perDay;
    };
    const Case cases[] = {
        {"great power at war, human", true, true, false, false, false, 3000.0f, 1.0f,
         4.0f / 360.0f},
        {"great power at war, computer", true, true, true, false, false, 3000.0f, 1.0f,
         8.0f / 360.0f},
        {"great power at war, satellite", true, true, false, true, false, 3000.0f, 1.0f,
         2.0f / 360.0f},
        {"low efficiency, human", false, false, false, false, false, 0.0f, 0.1f, 1.0f / 360.0f},
        {"low efficiency, computer", false, false, true, false, false, 0.0f, 0.1f, 2.0f / 360.0f},
        {"primitive", false, false, true, false, true, 0.0f, 1.0f, 0.5f / 360.0f},
        {"prestige just at 25", false, false, false, false, false, 25.0f, 1.0f, 1.0f / 360.0f},
        {"prestige above 25 and 100", false, false, false, false, false, 101.0f, 1.0f,
         1.5f / 360.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCountryRankings();
        if (c.greatPower) MakeGreatPower(*a);
        SetAtWar(*a, c.atWar);
        SetControllerKind(2, c.computer ? CONTROLLER_COMPUTER : CONTROLLER_LOCAL_HUMAN);
        a->relationTable->SetSatelliteMaster(c.satellite ? 3 : 0);
        a->primitive = c.primitive;
        a->prestige = c.prestige;
        a->diplomaticEfficiency = c.efficiency;
        EXPECT_NEAR(a->DiplomaticPointsPerDay(), c.perDay, 1e-7f);
    }
}

TEST_F(CountryValuesTest, DiplomaticPointsTooltipHasALinePerReason) {
    SetControllerKind(2, CONTROLLER_LOCAL_HUMAN);
    EXPECT_EQ(Lines(a->DiplomaticPointsTooltip()), 1); // the base alone
    MakeGreatPower(*a);
    SetAtWar(*a, true);
    a->prestige = 3000.0f;
    a->diplomaticEfficiency = 0.5f;
    a->relationTable->SetDominionMaster(3);
    a->primitive = true;
    EXPECT_EQ(Lines(a->DiplomaticPointsTooltip()), 10);
}

// With the world's texts: each line formatted with its value.
TEST_F(CountryValuesTest, DiplomaticPointsTooltipText) {
    CTextDb::Load(0);
    a->prestige = 30.0f;
    a->diplomaticEfficiency = 0.5f;
    EXPECT_EQ(a->DiplomaticPointsTooltip(),
              "Base: +1.00Prestige above 25: +0.25Diplomatic efficiency: x0.50");
    CTextDb::Unload();
}

// Education 0.5 leaves literacy as it is; literacy stays in 0.01..0.9999.
TEST_F(CountryValuesTest, LiteracyMovesWithEducationWithinItsBounds) {
    struct Case {
        float literacy, education, after;
    };
    const Case cases[] = {
        {0.3f, 0.5f, 0.3f},
        {0.3f, 1.0f, 0.3f + (1.25f - 0.3f) * 0.5f * 0.002f / 30.0f},
        {0.3f, 0.0f, 0.3f - 0.5f * 0.00075f / 30.0f},
        {0.01f, 0.0f, 0.01f},
        {0.9999f, 1.0f, 0.9999f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.education);
        a->literacy = c.literacy;
        a->spending[ACCOUNT_EDUCATION] = c.education;
        a->DailyPopAndBudgetStep();
        EXPECT_FLOAT_EQ(a->literacy, c.after);
    }
}

// The parties the pops choose from are the dormant ones available on the
// day, in the dormant list's order, however the availability changed since
// the day before: one dropped from the middle, taken back, the first gone,
// none, the last alone.
TEST_F(CountryValuesTest, AvailablePartiesFollowTheDaysAvailability) {
    std::vector<std::unique_ptr<CParty>> parties;
    for (int i = 0; i < 4; ++i) {
        parties.push_back(std::make_unique<CParty>());
        parties.back()->SetId(CObjectId(kIdTypeParty, 700 + i));
        parties.back()->country = a->GetIndex();
        a->dormantParties.AddTail(parties.back()->GetId());
    }
    a->partySystem = 1;
    const char* days[] = {"1111", "1011", "1111", "0111", "0000", "0001", "1111", "1100"};
    for (const char* day : days) {
        SCOPED_TRACE(day);
        a->sleptParties.RemoveAll();
        std::vector<const CParty*> expected;
        for (int i = 0; i < 4; ++i) {
            if (day[i] == '1')
                expected.push_back(parties[i].get());
            else
                a->sleptParties.AddTail(parties[i]->GetId());
        }
        a->DailyPopAndBudgetStep();
        std::vector<const CParty*> listed;
        for (const CParty* party : a->availableParties)
            listed.push_back(party);
        EXPECT_EQ(listed, expected);
    }
    a->availableParties.RemoveAll();
    a->dormantParties.RemoveAll();
    a->sleptParties.RemoveAll();
}

// The quarterly prestige falls only on day field 1 of months 0, 3, 6 and 9:
// the top defence spender's point and 10 / rank for each satellite.
TEST_F(CountryValuesTest, QuarterlyPrestigeOnlyOnTheSecondDayOfAQuarter) {
    b->relationTable->SetSatelliteMaster(2);
    SetRankingEntry(RANKING_TOTAL, 2, 3, 1.0f); // the satellite ranks third
    struct Case {
        int day, month;
        float gain;
    };
    const Case cases[] = {{1, 0, 6.0f}, {1, 3, 6.0f}, {1, 9, 6.0f},
                          {0, 3, 0.0f}, {2, 3, 0.0f}, {1, 4, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month * 100 + c.day);
        today = CDate(c.day, c.month, 1840);
        a->prestige = 0.0f;
        a->DailyPopAndBudgetStep();
        EXPECT_FLOAT_EQ(a->prestige, c.gain);
    }
    // A satellite of rank 0 gives nothing: only the spender's point is left.
    ClearCountryRankings();
    SetRankingEntry(RANKING_TOTAL, 0, 3, 1.0f);
    today = CDate(1, 0, 1840);
    a->prestige = 0.0f;
    a->DailyPopAndBudgetStep();
    EXPECT_FLOAT_EQ(a->prestige, 1.0f);
}

// The quarter's 10 / rank comes from the satellites and the dominions of
// the country alone, each by its own rank.
TEST_F(CountryValuesTest, QuarterlyPrestigeCountsOwnSatellitesAndDominions) {
    CCountry* dominion = CCountry::Create(4);
    CCountry* foreign = CCountry::Create(5);
    ASSERT_TRUE(dominion->relationTable && foreign->relationTable);
    dominion->relationTable->SetDominionMaster(2);
    foreign->relationTable->SetSatelliteMaster(3); // of another country
    b->relationTable->SetSatelliteMaster(2);
    SetRankingEntry(RANKING_TOTAL, 2, 3, 1.0f); // b ranks third: 10 / 2
    SetRankingEntry(RANKING_TOTAL, 4, 4, 1.0f); // the dominion fifth: 10 / 4
    SetRankingEntry(RANKING_TOTAL, 1, 5, 1.0f); // the foreign satellite second
    today = CDate(1, 3, 1840);
    a->prestige = 0.0f;
    a->DailyPopAndBudgetStep();
    EXPECT_FLOAT_EQ(a->prestige, 1.0f + 5.0f + 2.5f);
}

// Values 5, 10, 3 arriving in index order end as slots {10, 3, empty}: the
// newcomer replaces a slot instead of moving it down.
TEST_F(CountryValuesTest, TopDefenceSpendersReplaceRatherThanShift) {
    CCountry* five = CCountry::Create(4);
    CCountry* ten = CCountry::Create(5);
    CCountry* three = CCountry::Create(6);
    const std::pair<CCountry*, float> values[] = {{five, 5.0f}, {ten, 10.0f}, {three, 3.0f}};
    for (auto [c, v] : values) {
        c->ledger->previousDayIncomeTotal = v;
        c->spending[ACCOUNT_DEFENSE] = 1.0f;
    }
    a->spending[ACCOUNT_DEFENSE] = 0.0f;
    b->spending[ACCOUNT_DEFENSE] = 0.0f;
    EXPECT_EQ(five->IsTopDefenceSpender(), 0.0f);
    EXPECT_EQ(ten->IsTopDefenceSpender(), 1.0f);
    EXPECT_EQ(three->IsTopDefenceSpender(), 1.0f);
    EXPECT_EQ(a->IsTopDefenceSpender(), 0.0f);
    EXPECT_EQ(b->IsTopDefenceSpender(), 0.0f);
}

// A computer country with defence 0 at difficulty 3 gains manpower at half
// the base rate, and its defence expense stays 0; a human one gains nothing.
TEST_F(CountryValuesTest, ComputerDefenceFloorByDifficulty) {
    struct Case {
        int difficulty;
        int kind;
        float manpower;
    };
    const Case cases[] = {
        {3, CONTROLLER_COMPUTER, 0.5f},    {2, CONTROLLER_COMPUTER, 0.25f},
        {4, CONTROLLER_COMPUTER, 1.0f},    {1, CONTROLLER_COMPUTER, 0.0f},
        {3, CONTROLLER_LOCAL_HUMAN, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty * 10 + c.kind);
        SetDifficultyOption(c.difficulty);
        SetControllerKind(2, c.kind);
        a->spending[ACCOUNT_DEFENSE] = 0.0f;
        a->manpowerCap = 720.0f; // a base of 1 a day
        a->manpower = 0.0f;
        a->DailyPopAndBudgetStep();
        EXPECT_FLOAT_EQ(a->manpower, c.manpower);
        EXPECT_EQ(a->ledger->currentExpense[EXPENSE_DEFENCE_SPENDING], 0.0f);
        a->ledger->CloseDay();
    }
}

// Research rate: the pops' research points per accepted pop size; without
// accepted pops the plain sum, never a division by zero.
TEST_F(CountryValuesTest, ResearchRatePerAcceptedPop) {
    CProvince* p = Own(*a, 10);
    a->cultures->Add(9);
    for (float& m : a->popResearchMod)
        m = 1.0f;
    auto* pop = new CPop(2);
    pop->SetCulture(9);
    pop->SetSize(0.5f);
    pop->SetProvince(p);
    p->pops.AddTail(pop);
    const float points = pop->GetResearchContribution(*a);
    ASSERT_GT(points, 0.0f);
    EXPECT_FLOAT_EQ(a->ComputeResearchRate(2.0f), points / 0.5f * 2.0f);
    pop->SetCulture(11); // not accepted: no points, no accepted size
    EXPECT_EQ(a->ComputeResearchRate(2.0f), 0.0f);
    p->pops.RemoveAll();
    delete pop;
}

TEST_F(CountryValuesTest, UpkeepAndTransports) {
    auto* ship = new CNavalDivision;
    auto* regiment = new CLandDivision;
    for (CDivision* d : {static_cast<CDivision*>(ship), static_cast<CDivision*>(regiment)}) {
        d->supplyConsumption = 1.0f;
        a->reserveDivisions.AddTail(d);
    }
    a->navalMaintenance = -1.0f;
    a->landMaintenance = -1.0f;
    EXPECT_EQ(a->NavalUpkeep(), 0.0f); // never negative
    EXPECT_LT(a->LandUpkeep(), 0.0f);  // not clamped
    a->reserveDivisions.DeleteOwnedList();

    // The day's booking: the army line takes the land upkeep at the land
    // rate, the fleet line the naval upkeep at the naval rate, never below 0.
    ship = new CNavalDivision;
    regiment = new CLandDivision;
    ship->supplyConsumption = 2.0f;
    regiment->supplyConsumption = 3.0f;
    a->reserveDivisions.AddTail(ship);
    a->reserveDivisions.AddTail(regiment);
    const float landSupply = regiment->SupplyConsumption();
    const float navalSupply = ship->SupplyConsumption();
    ASSERT_NE(landSupply, navalSupply);
    struct Case {
        float land, naval; // maintenance rates
        float army, fleet; // the booked lines
    } cases[] = {
        {0.5f, 0.25f, landSupply * 0.5f / 30.0f, navalSupply * 0.25f / 30.0f},
        {0.25f, 0.5f, landSupply * 0.25f / 30.0f, navalSupply * 0.5f / 30.0f},
        {0.5f, -1.0f, landSupply * 0.5f / 30.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.naval);
        a->landMaintenance = c.land;
        a->navalMaintenance = c.naval;
        const float army = a->ledger->currentExpense[EXPENSE_ARMY_MAINTENANCE];
        const float fleet = a->ledger->currentExpense[EXPENSE_FLEET_MAINTENANCE];
        a->BookUnitUpkeep();
        EXPECT_FLOAT_EQ(a->ledger->currentExpense[EXPENSE_ARMY_MAINTENANCE] - army, c.army);
        EXPECT_FLOAT_EQ(a->ledger->currentExpense[EXPENSE_FLEET_MAINTENANCE] - fleet, c.fleet);
        EXPECT_EQ(a->LandUpkeep(), c.army);
        EXPECT_EQ(a->NavalUpkeep(), c.fleet);
    }
    a->reserveDivisions.DeleteOwnedList();

    // No transports grow without home ports, however many clusters.
    a->homePorts = 0;
    EXPECT_EQ(a->GetTransportGrowth(), 0.0f);
    a->homePorts = 7;
    EXPECT_EQ(a->GetTransportGrowth(), static_cast<float>(a->clusters.GetCount() + 1));
}

} // namespace
