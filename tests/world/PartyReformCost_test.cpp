// Whether a party may stand in its country, and what a reform level costs a
// country once and per month.
#include "MarketTestSupport.h"

#include "core/GameClock.h"
#include "world/Building.h"
#include "world/Party.h"
#include "world/Reform.h"
#include "world/State.h"

namespace {

using markettest::MarketWorld;

TEST_F(MarketWorld, PartyAvailabilityByDateAndCountryLists) {
    struct Case {
        const char* what;
        int year;
        bool ruling;
        int partySystem;
        bool woken, slept;
        bool expected;
    };
    const Case cases[] = {
        {"before its years", 1799, false, 1, false, false, false},
        {"first year", 1800, false, 1, false, false, true},
        {"last year", 1999, false, 1, false, false, true},
        {"end year", 2000, false, 1, false, false, false},
        {"ruling after its years", 2005, true, 1, false, false, true},
        {"ruling under one party", 1900, true, 2, false, true, true},
        {"one party", 1900, false, 2, false, false, false},
        {"one party before woken", 1900, false, 2, true, false, false},
        {"woken after its years", 2005, false, 0, true, false, true},
        {"woken before slept", 1900, false, 1, true, true, true},
        {"slept within its years", 1900, false, 1, false, true, false},
    };
    CCountry& c = MakeCountry(1);
    CParty party;
    party.SetId(CObjectId(kIdTypeParty, 77));
    party.country = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        markettest::g_Today = CDate(0, 0, k.year);
        c.partySystem = k.partySystem;
        c.wokenParties.RemoveAll();
        c.sleptParties.RemoveAll();
        if (k.woken) c.wokenParties.AddTail(party.GetId());
        if (k.slept) c.sleptParties.AddTail(party.GetId());
        // The ruling party counts by its id and by the cached party alike.
        c.rulingParty = k.ruling ? party.GetId() : CObjectId();
        c.rulingPartyObject = nullptr;
        EXPECT_EQ(party.IsAvailable(), k.expected);
        c.rulingParty = CObjectId();
        c.rulingPartyObject = k.ruling ? &party : nullptr;
        EXPECT_EQ(party.IsAvailable(), k.expected);
    }
    c.rulingPartyObject = nullptr;

    // A party of a country that does not exist goes by its years.
    party.country = 9;
    c.partySystem = 2;
    markettest::g_Today = CDate(0, 0, 1900);
    EXPECT_TRUE(party.IsAvailable());
    markettest::g_Today = CDate(0, 0, 2001);
    EXPECT_FALSE(party.IsAvailable());
}

// Country 1 accepts culture 9. Province 10 (no state): an aristocrat of 0.5
// without work and a farmer of 1.0 with work. Province 20, in a colonial
// state: a labourer of 2.0 of culture 9 and a craftsman of 4.0 of a culture
// the country does not accept, both without work. Reform weights:
// aristocrats 4, farmers and labourers 0.5, craftsmen 1.
class ReformCostTest : public MarketWorld {
protected:
    void SetUp() override {
        MarketWorld::SetUp();
        Write("db\\economy\\pops.txt",
              "aristocrats = { reform = 4 }\nfarmers = { reform = 0.5 }\n"
              "labourers = { reform = 0.5 }\ncraftsmen = { reform = 1 }\n");
        LoadPopTypes();
        Economy().reform = 1.5f;
        country = &MakeCountry(1);
        country->cultures->Add(9);
        AddPop(*country, 10, 0, 0.5f, 0.0f);
        AddPop(*country, 10, 7, 1.0f, 0.0f).SetEmployer(&mine);
        colony.colony = true;
        GetProvince(20)->state = &colony;
        AddPop(*country, 20, 8, 2.0f, 0.0f);
        AddPop(*country, 20, 5, 4.0f, 0.0f).SetCulture(50);
    }
    void TearDown() override {
        for (int id : {10, 20})
            for (CPop* pop : GetProvince(id)->pops)
                pop->SetEmployer(nullptr);
        GetProvince(20)->state = nullptr;
        MarketWorld::TearDown();
    }

    CCountry* country = nullptr;
    CBuilding mine;
    CState colony;
};

TEST_F(ReformCostTest, OneTimeCostIsEveryPopsSizeTimesTheFactor) {
    CReform r;
    r.oneTimeFactor = 3.0f;
    EXPECT_FLOAT_EQ(r.OneTimeCost(1), 22.5f); // 7.5 x 3
    EXPECT_FLOAT_EQ(r.OneTimeCost(2), 0.0f);  // no such country
    EXPECT_FLOAT_EQ(r.OneTimeCost(-1), 0.0f);
}

TEST_F(ReformCostTest, MonthlyCostByBasisColonyAndNationalValue) {
    struct Case {
        const char* what;
        float factor;
        int basis;
        bool social;
        int nationalValue;
        float expected;
    };
    // Weighted sizes: aristocrat 2, farmer 0.5, labourer 1; the craftsman
    // never counts (colony, culture not accepted). Cost = factor 2 x sum x 1.5.
    const Case cases[] = {
        {"all pops", 2.0f, kReformBasisAllPops, false, 1, 10.5f},
        {"employed", 2.0f, kReformBasisEmployed, false, 1, 1.5f},
        {"unemployed", 2.0f, kReformBasisUnemployed, false, 1, 9.0f},
        {"aristocrat and capitalist efficiency", 2.0f, kReformBasisAristoCapEff, false, 1, 0.0f},
        {"social under equality", 2.0f, kReformBasisAllPops, true, 2, 9.45f},
        {"not social under equality", 2.0f, kReformBasisAllPops, false, 2, 10.5f},
        {"social under liberty", 2.0f, kReformBasisAllPops, true, 0, 10.5f},
        {"no monthly factor", 0.0f, kReformBasisAllPops, false, 1, 0.0f},
        {"negative monthly factor", -1.0f, kReformBasisAllPops, false, 1, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CReform r;
        r.monthlyFactor = k.factor;
        r.basis = k.basis;
        r.social = k.social;
        country->nationalValue = k.nationalValue;
        EXPECT_FLOAT_EQ(r.MonthlyCost(1), k.expected);
    }
    CReform r;
    r.monthlyFactor = 2.0f;
    EXPECT_FLOAT_EQ(r.MonthlyCost(5), 0.0f); // no such country
}

TEST_F(ReformCostTest, MinimumWageCostsLessUnderEqualityMaximumWorkhoursDoesNot) {
    // The levels as the reform table loads them: the social flag comes with
    // the reform.
    std::string table = "h\nh\n";
    const int groupSizes[] = {4, 2, 3, 3, 4, 5, 5, 5, 5, 5, 5};
    for (int g = 0; g < 11; ++g) {
        if (g > 0) table += "--\n";
        for (int k = 0; k < groupSizes[g]; ++k)
            table += "level;1;2;0;per_pop\n";
    }
    Write("db\\reforms.csv", table + "end\n");
    LoadReforms("db\\reforms.csv");
    const CReform* wage = GetReformLevel(kReformMinimumWages, 2);
    const CReform* hours = GetReformLevel(kReformMaximumWorkhours, 2);
    ASSERT_NE(wage, nullptr);
    ASSERT_NE(hours, nullptr);
    country->nationalValue = 1;
    const float wageBefore = wage->MonthlyCost(1);
    const float hoursBefore = hours->MonthlyCost(1);
    EXPECT_FLOAT_EQ(wageBefore, 10.5f);
    country->nationalValue = 2;
    EXPECT_FLOAT_EQ(wage->MonthlyCost(1), wageBefore * 0.9f);
    EXPECT_FLOAT_EQ(hours->MonthlyCost(1), hoursBefore);
    ClearReforms();
}

} // namespace
