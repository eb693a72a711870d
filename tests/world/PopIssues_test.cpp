#include "PopTestSupport.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Building.h"
#include "world/Policy.h"
#include "world/State.h"

#include <gtest/gtest.h>

namespace {

using poptest::g_Today;

enum { kReactionary, kConservative, kLiberal, kAnarchoLiberal, kSocialist, kCommunist, kFascist };

class PopIssuesTest : public poptest::PopWorld {
protected:
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        PopWorld::SetUp();
    }
    void TearDown() override {
        PopWorld::TearDown();
        platform::setGameFolder({});
    }
};

// A building of no type that employs the pop.
CBuilding* FakeEmployer() {
    static CBuilding building;
    return &building;
}

// ---- Ranking ----------------------------------------------------------------------------------

TEST_F(PopIssuesTest, ANewBestOfAnotherGroupPushesTheOldBestDown) {
    CPop pop(kPopClerks); // no id: the score is the base in January
    PopIssueRanking r{kPolicyLaissezFaire, kPolicyFreeTrade, 75.0f, 75.0f};
    EXPECT_TRUE(pop.ConsiderIssue(r, kPolicyStateCapitalism, 80.0f));
    EXPECT_EQ(r.best, kPolicyStateCapitalism);
    EXPECT_EQ(r.second, kPolicyFreeTrade); // same group: no shift
    EXPECT_FLOAT_EQ(r.bestScore, 80.0f);
    EXPECT_FLOAT_EQ(r.secondScore, 75.0f);

    r = {kPolicyLaissezFaire, kPolicyFreeTrade, 75.0f, 75.0f};
    EXPECT_TRUE(pop.ConsiderIssue(r, kPolicyJingoism, 80.0f));
    EXPECT_EQ(r.best, kPolicyJingoism);
    EXPECT_EQ(r.second, kPolicyLaissezFaire);
    EXPECT_FLOAT_EQ(r.secondScore, 75.0f);
}

TEST_F(PopIssuesTest, ASecondPlaceNeedsAnotherGroupThanTheBest) {
    CPop pop(kPopClerks);
    PopIssueRanking r{kPolicyLaissezFaire, kPolicyFreeTrade, 90.0f, 75.0f};
    EXPECT_TRUE(pop.ConsiderIssue(r, kPolicyMoralism, 80.0f));
    EXPECT_EQ(r.second, kPolicyMoralism);
    EXPECT_FLOAT_EQ(r.secondScore, 80.0f);
    // Same group as the best: taken, but nothing changes.
    EXPECT_TRUE(pop.ConsiderIssue(r, kPolicyPlannedEconomy, 85.0f));
    EXPECT_EQ(r.best, kPolicyLaissezFaire);
    EXPECT_EQ(r.second, kPolicyMoralism);
    EXPECT_FLOAT_EQ(r.secondScore, 80.0f);
    EXPECT_FALSE(pop.ConsiderIssue(r, kPolicyPacifism, 80.0f)); // not above either
}

TEST_F(PopIssuesTest, TheScoreAddsTheMonthAndTheId) {
    SetPopIdCounter(9);
    CPop& pop = MakePop(kPopClerks); // id 10: + 3
    g_Today = CDate(0, 5, 1836);     // June: + 1
    PopIssueRanking r{kPolicyLaissezFaire, kPolicyFreeTrade, 79.0f, 75.0f};
    EXPECT_TRUE(pop.ConsiderIssue(r, kPolicyJingoism, 75.5f));
    EXPECT_FLOAT_EQ(r.bestScore, 79.5f);
}

// ---- The periodic update ------------------------------------------------------------------------

// A poor communist farmer without work or cash in a country without
// slavery, taxed harder than the others: worked through by hand.
TEST_F(PopIssuesTest, RankingOfAPoorUnemployedCommunistFarmer) {
    CPop pop(kPopFarmers);
    pop.SetProvince(province.get());
    pop.ideology = kCommunist;
    pop.lifeSatisfaction = pop.everydaySatisfaction = pop.luxurySatisfaction = 0.2f;
    country->poorTax = 0.5f;
    country->middleTax = country->richTax = 0.1f;
    country->nationalValue = 1; // order
    ASSERT_EQ(pop.dominantIssue, kPolicyAntiMilitary);
    ASSERT_EQ(pop.secondaryIssue, kPolicySecularized);
    pop.UpdateIssuesAndIdeology(country.get(), province.get());
    // Citizenship: full citizenship 110. Economy: planned economy 90.2.
    // Trade: free trade 55. Religion: moralism 91.6. War: 42 and 50.
    EXPECT_EQ(pop.dominantIssue, kPolicyFullCitizenship);
    EXPECT_EQ(pop.secondaryIssue, kPolicyMoralism);
    // No parties: the type decides; discontent farmers take the radical
    // ideology, liberal before 1848.
    EXPECT_EQ(pop.ideology, kLiberal);
}

// Every score of the update adds the month's remainder by 4 and the id's by
// 7, as ConsiderIssue does. A conservative unemployed farmer whose only
// score that can enter is residence at 75 + (a + b) x 4 = 75 (a = 15, b = 0):
// the economy weighs 20 against about 20, trade 30 against 30, religion
// gives pluralism at 19.6 and war 0 against 0. With nothing added, 75 does
// not beat the starting 75 and the issues stay; anything added puts
// residence first, the old dominant issue second.
TEST_F(PopIssuesTest, TheUpdateAddsTheMonthAndTheIdToEveryScore) {
    struct Case {
        int month, id;
        bool moves;
    };
    const Case cases[] = {
        {0, 7, false}, // 0 + 0
        {4, 14, false}, // 0 + 0
        {0, 8, true},  // 0 + 1
        {3, 7, true},  // 3 + 0
        {9, 13, true}, // 1 + 6
    };
    for (const Case& c : cases) {
        g_Today = CDate(0, c.month, 1836);
        CPop pop(kPopFarmers);
        pop.SetId(CObjectId(kIdTypePop, c.id));
        pop.SetProvince(province.get());
        pop.ideology = kConservative;
        pop.lifeSatisfaction = 0.2f;
        pop.everydaySatisfaction = 0.2f;
        pop.luxurySatisfaction = 0.6f;
        pop.SetConsciousness(5.0f);
        country->literacy = 1.0f;
        country->nationalValue = 1; // order
        country->poorTax = 0.3f;
        country->middleTax = country->richTax = 0.1f;
        ASSERT_EQ(pop.dominantIssue, kPolicyAntiMilitary);
        ASSERT_EQ(pop.secondaryIssue, kPolicySecularized);
        pop.UpdateIssuesAndIdeology(country.get(), province.get());
        const auto where = ::testing::Message() << "month " << c.month << " id " << c.id;
        EXPECT_EQ(pop.dominantIssue, c.moves ? kPolicyResidence : kPolicyAntiMilitary) << where;
        EXPECT_EQ(pop.secondaryIssue, c.moves ? kPolicyAntiMilitary : kPolicySecularized) << where;
    }
}

TEST_F(PopIssuesTest, TheIssueResetCounterHoldsTheCommit) {
    struct Case {
        int counter;
        float consciousness;
        bool commits;
        int after;
    };
    const Case cases[] = {
        {0, 0.0f, true, 0}, {5, 6.4f, true, 0}, {5, 4.4f, false, 1}, {3, 2.5f, true, 0}, {-1, 9.0f, false, -1},
    };
    for (const Case& c : cases) {
        CPop pop(kPopFarmers);
        pop.SetProvince(province.get());
        pop.ideology = kCommunist;
        pop.lifeSatisfaction = pop.everydaySatisfaction = pop.luxurySatisfaction = 0.2f;
        pop.SetConsciousness(c.consciousness);
        pop.issueReset = c.counter;
        pop.UpdateIssuesAndIdeology(country.get(), province.get());
        EXPECT_EQ(pop.issueReset, c.after) << c.counter << " " << c.consciousness;
        EXPECT_EQ(pop.dominantIssue != kPolicyAntiMilitary, c.commits) << c.counter << " " << c.consciousness;
    }
}

TEST_F(PopIssuesTest, CalmPopsTakeTheIdeologyOfTheBestMatchingParty) {
    CParty liberal, socialist;
    liberal.ideology = kLiberal;
    liberal.tradePolicy = kPolicyFreeTrade;
    socialist.ideology = kSocialist;
    socialist.citizenshipPolicy = kPolicyFullCitizenship;
    socialist.religiousPolicy = kPolicyMoralism;
    country->availableParties.AddTail(&liberal);
    country->availableParties.AddTail(&socialist);
    country->poorTax = 0.5f;
    country->middleTax = country->richTax = 0.1f;
    country->nationalValue = 1;

    CPop pop(kPopFarmers);
    pop.SetProvince(province.get());
    pop.ideology = kCommunist;
    pop.lifeSatisfaction = pop.everydaySatisfaction = pop.luxurySatisfaction = 0.2f;
    pop.SetConsciousness(3.0f);
    pop.ideologyReset = 50; // the party's ideology is taken all the same
    pop.UpdateIssuesAndIdeology(country.get(), province.get());
    ASSERT_EQ(pop.dominantIssue, kPolicyFullCitizenship);
    ASSERT_EQ(pop.secondaryIssue, kPolicyPlannedEconomy);
    EXPECT_EQ(pop.ideology, kSocialist);
    EXPECT_EQ(pop.ideologyReset, 50); // the type's assignment did not run

    // Conscious pops choose by their type instead.
    pop.SetConsciousness(4.0f);
    pop.ideologyReset = 0;
    pop.UpdateIssuesAndIdeology(country.get(), province.get());
    EXPECT_EQ(pop.ideology, kLiberal);
    country->availableParties.RemoveAll();
}

TEST_F(PopIssuesTest, MilitancyRadicalisesAndTheRulingPartyCalms) {
    struct Case {
        int from;
        float militancy;
        int rulingIdeology; // -1: none
        int to;
    };
    const Case cases[] = {
        {kConservative, 9.0f, -1, kReactionary},   {kLiberal, 9.0f, -1, kAnarchoLiberal},
        {kSocialist, 9.0f, -1, kCommunist},        {kFascist, 9.0f, -1, kFascist},
        {kReactionary, 1.0f, kLiberal, kConservative}, {kAnarchoLiberal, 1.0f, kLiberal, kLiberal},
        {kAnarchoLiberal, 1.0f, kAnarchoLiberal, kAnarchoLiberal},
        {kCommunist, 1.0f, kLiberal, kSocialist},  {kCommunist, 1.0f, kCommunist, kCommunist},
        {kCommunist, 1.0f, -1, kCommunist},
    };
    for (const Case& c : cases) {
        country->rulingPartyObject = nullptr;
        if (c.rulingIdeology >= 0) SetRulingParty(c.rulingIdeology);
        // One party matching the pop's issues keeps the ideology chosen
        // before the drift.
        CParty own;
        own.ideology = c.from;
        own.economicPolicy = kPolicyPlannedEconomy;
        own.citizenshipPolicy = kPolicyFullCitizenship;
        country->availableParties.AddTail(&own);
        CPop pop(kPopFarmers);
        pop.SetProvince(province.get());
        pop.ideology = c.from;
        pop.SetMilitancy(c.militancy);
        pop.lifeSatisfaction = pop.everydaySatisfaction = pop.luxurySatisfaction = 0.2f;
        pop.UpdateIssuesAndIdeology(country.get(), province.get());
        EXPECT_EQ(pop.ideology, c.to) << c.from << " " << c.militancy << " " << c.rulingIdeology;
        country->availableParties.RemoveAll();
    }
}

// ---- Ideology by type and year ---------------------------------------------------------------------

TEST_F(PopIssuesTest, IdeologyAndIssuesOfANewPopByType) {
    struct Case {
        int type;
        int ideology;
        int dominant, secondary;
    };
    // 1841, contented: nothing discontent, no swing ((0 + 1841) mod 14 = 7),
    // the radical ideology is liberal.
    g_Today = CDate(0, 0, 1841);
    const Case cases[] = {
        {kPopAristocrats, kConservative, kPolicyProtectionism, kPolicyJingoism},
        {kPopOfficers, kConservative, kPolicyJingoism, kPolicyProtectionism},
        {kPopClergymen, kConservative, kPolicyMoralism, kPolicyProtectionism},
        {kPopCapitalists, kLiberal, kPolicyLaissezFaire, kPolicyFreeTrade},
        {kPopClerks, kLiberal, kPolicyFreeTrade, kPolicyProMilitary},
        {kPopCraftsmen, kLiberal, kPolicyInterventionism, kPolicyPluralism},
        {kPopSoldiers, kConservative, kPolicyProMilitary, kPolicySecularized},
        {kPopFarmers, kConservative, kPolicyAntiMilitary, kPolicySecularized},
        {kPopLabourers, kConservative, kPolicyStateCapitalism, kPolicyAtheism},
        {kPopSlaves, kLiberal, kPolicyFullCitizenship, kPolicyPlannedEconomy},
    };
    for (const Case& c : cases) {
        CPop pop(c.type);
        pop.SetEmployer(FakeEmployer());
        pop.SetCash(100.0f);
        pop.dominantIssue = pop.secondaryIssue = -1;
        pop.AssignIdeology(1, true);
        EXPECT_EQ(pop.ideology, c.ideology) << c.type;
        EXPECT_EQ(pop.dominantIssue, c.dominant) << c.type;
        EXPECT_EQ(pop.secondaryIssue, c.secondary) << c.type;
        pop.dominantIssue = -1;
        pop.AssignIdeology(1, false);
        EXPECT_EQ(pop.dominantIssue, -1) << c.type; // issues only when asked
    }
}

TEST_F(PopIssuesTest, TheRadicalIdeologyByYearAndId) {
    struct Case {
        int year;
        int id; // consciousness 0: b = id
        bool prone;
        int radical;
    };
    const Case cases[] = {
        {1900, 80, false, kSocialist}, // 1848 + 0 <= 1900
        {1840, 1, false, kLiberal},    // 1840 < 1849
        {1870, 23, false, kLiberal},   // 1870 < 1848 + 23
        {1871, 23, false, kSocialist},
        {1920, 9, false, kFascist},    // late (1905 + 9): 9 mod 8 = 1
        {1920, 10, false, kSocialist}, // 10 mod 8 = 2
        {1912, 9, false, kSocialist},  // not late yet: 1912 < 1914
        {1920, 3, true, kFascist},     // fascist-prone: 3 mod 2 = 1
        {1920, 11, false, kSocialist}, // 11 mod 8 = 3
    };
    for (const Case& c : cases) {
        g_Today = CDate(0, 0, c.year);
        country->revanchism = c.prone;
        SetPopIdCounter(c.id - 1);
        // Unemployed craftsmen are discontent and take the radical ideology.
        CPop& pop = MakePop(kPopCraftsmen);
        ASSERT_EQ(pop.GetIdNumber(), c.id);
        pop.AssignIdeology(1, false);
        EXPECT_EQ(pop.ideology, c.radical) << c.year << " " << c.id;
        // Slaves are communist when the radical ideology is socialist.
        CPop& slave = MakePop(kPopSlaves);
        slave.SetId(CObjectId(kIdTypePop, c.id));
        slave.AssignIdeology(1, false);
        EXPECT_EQ(slave.ideology, c.radical == kSocialist ? kCommunist : kLiberal) << c.year << " " << c.id;
    }
}

TEST_F(PopIssuesTest, DiscontentSwingAndFascistProneTypes) {
    g_Today = CDate(0, 0, 1920);
    country->revanchism = true;
    SetPopIdCounter(2); // id 3: late from 1908, fascist-prone
    CPop& officers = MakePop(kPopOfficers);
    officers.AssignIdeology(1, false);
    EXPECT_EQ(officers.ideology, kConservative); // content
    officers.lifeSatisfaction = 0.4f;
    officers.AssignIdeology(1, false);
    EXPECT_EQ(officers.ideology, kFascist);

    CPop& soldiers = MakePop(kPopSoldiers);
    soldiers.SetId(CObjectId(kIdTypePop, 3));
    soldiers.AssignIdeology(1, false);
    EXPECT_EQ(soldiers.ideology, kFascist); // prone soldiers always

    // Swing: with issues set and (id + year) mod 14 below 7, content
    // craftsmen take the radical ideology too.
    g_Today = CDate(0, 0, 1900);
    country->revanchism = false;
    CPop& swing = MakePop(kPopCraftsmen);
    swing.SetEmployer(FakeEmployer());
    swing.SetCash(10.0f);
    swing.SetId(CObjectId(kIdTypePop, 4)); // (4 + 1900) mod 14 = 0
    swing.AssignIdeology(1, true);
    EXPECT_EQ(swing.ideology, kSocialist);
    swing.AssignIdeology(1, false);
    EXPECT_EQ(swing.ideology, kLiberal); // content, and no swing without issues
    swing.SetId(CObjectId(kIdTypePop, 11)); // 1911 mod 14 = 7: no swing
    swing.AssignIdeology(1, true);
    EXPECT_EQ(swing.ideology, kLiberal);

    // Pops without cash whose id ends in 1 are discontent.
    CPop& poor = MakePop(kPopClerks);
    poor.SetEmployer(FakeEmployer());
    poor.SetId(CObjectId(kIdTypePop, 21));
    g_Today = CDate(0, 0, 1920);
    country->revanchism = true;
    poor.SetCash(0.0f);
    poor.AssignIdeology(1, false);
    EXPECT_EQ(poor.ideology, kFascist);
    poor.SetCash(5.0f);
    poor.AssignIdeology(1, false);
    EXPECT_EQ(poor.ideology, kLiberal);
}

TEST_F(PopIssuesTest, ClergyFollowTheNationalValue) {
    CPop clergy(kPopClergymen); // made with `order`
    EXPECT_EQ(clergy.ideology, kConservative);
    clergy.AssignIdeology(0, false);
    EXPECT_EQ(clergy.ideology, kLiberal);
    g_Today = CDate(0, 0, 1900);
    clergy.AssignIdeology(2, false);
    EXPECT_EQ(clergy.ideology, kSocialist);
    clergy.AssignIdeology(7, false); // no such value: unchanged
    EXPECT_EQ(clergy.ideology, kSocialist);
}

TEST_F(PopIssuesTest, TheIdeologyResetCounterHoldsTheTypesChoice) {
    CPop pop(kPopAristocrats);
    pop.ideology = kFascist;
    pop.ideologyReset = 5;
    pop.SetConsciousness(2.4f);
    pop.AssignIdeology(1, false);
    EXPECT_EQ(pop.ideologyReset, 3);
    EXPECT_EQ(pop.ideology, kFascist);
    pop.SetConsciousness(3.0f);
    pop.AssignIdeology(1, false);
    EXPECT_EQ(pop.ideologyReset, 0);
    EXPECT_EQ(pop.ideology, kConservative);
}

} // namespace
