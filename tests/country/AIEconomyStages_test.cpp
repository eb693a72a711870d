// The later stages of the computer economy: the valuations of deals, debt,
// war and colonies, the budget and trade managers, the pop conversions, the
// reforms and colonisation, each on a small fixture.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "AIEconomyFixture.h"
#include "core/Keywords.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "country/AIEconomyStages.h"
#include "country/AIEvaluations.h"
#include "military/Division.h"
#include "military/UnitModel.h"
#include "world/BuildingTypes.h"
#include "world/CultureSet.h"
#include "world/Goods.h"
#include "world/Harbour.h"
#include "world/LandVersion.h"
#include "world/PopNeeds.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceProject.h"
#include "world/Reform.h"
#include "world/Terrain.h"
#include "world/TradeDeal.h"
#include "world/WorldMarket.h"

using namespace country_test;

namespace {

constexpr int kTaxRequest = 291;
constexpr int kSpendingRequest = 228;
constexpr int kConvertRequest = 247;

class AIStagesTest : public AIEconomyTest {
protected:
    void SetUp() override {
        AIEconomyTest::SetUp();
        SetControllerKind(a->GetIndex(), CONTROLLER_COMPUTER);
        SetControllerKind(b->GetIndex(), CONTROLLER_COMPUTER);
        a->ledger = a->ledger ? a->ledger : new CLedger();
    }
    // Today on a day of month that is the country's stagger day for all
    // periods (index 2: day 2 of the month).
    void StaggerDay(const CCountry& c) { today = CDate(c.GetIndex(), 0, 1850); }
    std::vector<Request> Conversions() const {
        std::vector<Request> out;
        for (const Request& r : requests)
            if (r.payload.size() >= 36 && r.id >= 240 && r.id <= 260) out.push_back(r);
        return out;
    }
    // Unowned land of a colonial area with a life rating colonisation
    // accepts, bordering province 10.
    static CProvince* FreeLandBeside10(int id, int area) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->area = area;
        p->lifeSustainability = 50;
        AreaProvinces(area).AddTail(p);
        p->SetAdjacencyCount(1);
        p->SetAdjacency(0, SAdjacency{10, 0, 0});
        return p;
    }
};

// ---- Valuations

// The larger and the smaller amount give the library's answers bit for bit:
// of +0 and -0 the second, a number over one that is not. Of two values that
// are not numbers it is one of them (which one, the compiler may choose: it
// takes the library's operands as interchangeable).
TEST(AIBudgetAmounts, TheLargerAndSmallerAmountsAreTheLibrarysAnswersBitForBit) {
    // Through pointers the compiler cannot see through, so that the library
    // itself answers.
    float (*volatile libraryMax)(float, float) = [](float x, float y) { return std::fmax(x, y); };
    float (*volatile libraryMin)(float, float) = [](float x, float y) { return std::fmin(x, y); };
    const struct {
        const char* name;
        float (*amount)(float, float);
        float (*volatile* library)(float, float);
    } pairs[] = {{"larger", &LargerAmount, &libraryMax}, {"smaller", &SmallerAmount, &libraryMin}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, 1e-40f, -1e-40f, inf, -inf, nan, -nan};
    auto bits = [](float v) {
        std::uint32_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    for (const auto& pair : pairs)
        for (float x : values)
            for (float y : values) {
                const float got = pair.amount(x, y);
                if (std::isnan(x) && std::isnan(y))
                    EXPECT_TRUE(bits(got) == bits(x) || bits(got) == bits(y)) << pair.name << " " << x << " " << y;
                else
                    EXPECT_EQ(bits(got), bits((*pair.library)(x, y))) << pair.name << " " << x << " " << y;
            }
}

TEST(AIEvaluationValues, CashReceivedCountsLessTheRicherTheReceiver) {
    struct Case {
        float amount, cash, value;
    } cases[] = {
        {40000.0f, 20000.0f, 7000.0f},  // 30000 x 0.2 + 10000 x 0.1
        {5000.0f, 0.0f, 5000.0f},       // within the first 10000
        {20000.0f, 0.0f, 12000.0f},     // 10000 + 10000 x 0.2
        {-500.0f, 0.0f, 0.0f},          // nothing for a negative amount
        {1000.0f, 60000.0f, 100.0f},    // a tenth above 50000
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ValueOfCashReceived(c.amount, c.cash), c.value) << c.amount << " " << c.cash;
}

TEST_F(AIStagesTest, AnOfferAskingMoreCashThanTheReceiverHoldsIsWorthNothing) {
    b->cash = 500.0f;
    SNegotiationOffer offer;
    offer.cashReceived = 100000.0f;
    offer.cashPaid = 600.0f;
    EXPECT_EQ(EvaluateNegotiationDeal(*a, b, offer), 0);
    offer.cashPaid = 0.0f;
    EXPECT_EQ(EvaluateNegotiationDeal(*a, b, offer), 100);
    EXPECT_EQ(EvaluateNegotiationDeal(*a, nullptr, offer), 0);
}

TEST_F(AIStagesTest, ANationalProvinceGivenWeighsTwentyTimes) {
    CProvince* p = Own(*b, 10);
    p->number = 10;
    const float plain = OfferedProvinceValue(*b, 10, true);
    b->nationalProvinces.AddTail(10);
    EXPECT_FLOAT_EQ(OfferedProvinceValue(*b, 10, true), 20.0f * plain);
    EXPECT_GT(plain, 0.0f);
}

TEST_F(AIStagesTest, AnOccupiedCapitalAndFullExhaustionLeaveNoWarMorale) {
    Own(*a, 5);
    Own(*a, 6);
    a->capital = 5;
    EXPECT_EQ(GetWarMorale(*a), 100);
    GetProvince(5)->SetController(b);
    a->SetWarExhaustion(10.0f);
    EXPECT_EQ(GetWarMorale(*a), 0);
    // Without a controlled province the morale is 0.
    a->controlledProvinces.RemoveAll();
    a->SetWarExhaustion(0.0f);
    EXPECT_EQ(GetWarMorale(*a), 0);
}

TEST_F(AIStagesTest, DebtPressureWithAndWithoutIncome) {
    a->ledger->previousDayIncomeTotal = 10.0f;
    a->ledger->previousDayExpense[EXPENSE_INTEREST] = 5.0f;
    a->loan = 1000.0f;
    a->cash = 0.0f;
    a->rich = a->middle = a->poor = 0.0f;
    a->stateBonds = 0.0f;
    a->tariffBase = 0.0f;
    EXPECT_FLOAT_EQ(GetDebtPressure(*a), 1.0f); // no income estimate
    a->rich = 20.0f;
    a->richStrata = 1.0f;
    a->taxEff = 1.0f;
    EXPECT_FLOAT_EQ(GetDebtPressure(*a), 0.25f);
    a->cash = 2000.0f; // the loan is below the cash
    EXPECT_FLOAT_EQ(GetDebtPressure(*a), 0.0f);
}

TEST_F(AIStagesTest, NoOccupiedShareWithoutAHeldHomeland) {
    Own(*a, 5);
    a->capital = 5;
    CProvince* p = GetProvince(5);
    p->SetController(nullptr);
    a->nationalProvinces.AddTail(5);
    a->GetRelationTable()->Get(b->GetIndex())->atWar = 1;
    a->GetRelationTable()->RecomputeWarFlags();
    ASSERT_TRUE(a->IsAtWar());
    const float x = GetOccupiedFraction(*a);
    EXPECT_TRUE(std::isfinite(x));
    EXPECT_EQ(x, 0.0f);
}

// A national province held by the enemy counts only on the capital's land:
// the share follows a sea zone between them that turns to land and back,
// whatever the map's land masses were when last asked.
TEST_F(AIStagesTest, OccupiedShareFollowsTheLandAndSeaOfTheMap) {
    Own(*a, 5);
    a->capital = 5;
    CProvince* held = GetProvince(7);
    held->SetOwner(a);
    held->SetController(b);
    a->nationalProvinces.AddTail(5);
    a->nationalProvinces.AddTail(7);
    a->GetRelationTable()->Get(b->GetIndex())->atWar = 1;
    a->GetRelationTable()->RecomputeWarFlags();
    for (int id : {5, 6, 7})
        GetProvince(id)->number = id;
    GetProvince(6)->topology = kTopologyOcean;
    const std::pair<int, int> links[] = {{5, 6}, {6, 5}, {6, 7}, {7, 6}};
    for (auto [from, to] : links)
        GetProvince(from)->AddAdjacency({to, 0, 0});
    ASSERT_TRUE(a->IsAtWarWith(b->GetIndex()));

    struct Step {
        int topology;
        float share;
    };
    for (const Step& s : {Step{kTopologyOcean, 0.0f}, Step{kTopologyPlains, 0.5f},
                          Step{kTopologyOcean, 0.0f}, Step{kTopologyHill, 0.5f}}) {
        SCOPED_TRACE(s.topology);
        GetProvince(6)->topology = s.topology;
        EXPECT_FLOAT_EQ(GetOccupiedFraction(*a), s.share);
        EXPECT_FLOAT_EQ(GetOccupiedFraction(*a), s.share); // asked again, the map unchanged
    }
}

TEST_F(AIStagesTest, ColonyValuesOfAnArea) {
    // Area 7 holds three unowned provinces: 20, 21, 22.
    for (int id : {20, 21, 22}) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->area = 7;
        p->coastal = 0;
        AreaProvinces(7).AddTail(p);
    }
    const int self = a->GetIndex();
    auto claim = [&](int id, int claimant, int kind) {
        GetProvince(id)->claimant = claimant;
        GetProvince(id)->claim = kind;
    };
    // Every kind present, all claimed by a: complete.
    claim(20, self, kClaimMission);
    claim(21, self, kClaimFort);
    claim(22, self, kClaimTradePost);
    EXPECT_EQ(GetColonyValue(*a, 20), 100);
    // The fort is another country's and the only fort: it is the sole piece.
    claim(21, b->GetIndex(), kClaimFort);
    EXPECT_EQ(GetColonyValue(*a, 21), 101);
    // a's own claims count 35 each while the area is not complete.
    EXPECT_EQ(GetColonyValue(*a, 20), 70);
    // No claimant: worth nothing.
    claim(22, 0, kClaimNone);
    EXPECT_EQ(GetColonyValue(*a, 22), 0);
}

// ---- Budget and trade

TEST(AIBudgetController, StepMovesWithinTheBoundsAndAnswersTheBalanceChange) {
    struct Case {
        bool income;
        float base, start, min, max, x, bound;
        float expectedNew, expectedChange;
    } cases[] = {
        // A tax of base 100 at 0.1 closing a shortfall of 20: 0.3, +20.
        {true, 100.0f, 0.1f, 0.0f, 1.0f, -20.0f, 1.0f, 0.3f, 20.0f},
        // The same held at the bound 0.2.
        {true, 100.0f, 0.1f, 0.0f, 1.0f, -20.0f, 0.2f, 0.2f, 10.0f},
        // A cost of base 50 at 1 with a shortfall of 10: 0.8, +10.
        {false, 50.0f, 1.0f, 0.0f, 1.0f, -10.0f, 1.0f, 0.8f, 10.0f},
        // A cost held at its minimum 0.9.
        {false, 50.0f, 1.0f, 0.9f, 1.0f, -10.0f, 1.0f, 0.9f, 5.0f},
    };
    for (const Case& c : cases) {
        CBudgetController t;
        t.income = c.income;
        t.base = c.base;
        t.newValue = c.start;
        t.min = c.min;
        t.max = c.max;
        EXPECT_NEAR(t.Step(c.x, c.bound), c.expectedChange, 1e-4f);
        EXPECT_NEAR(t.newValue, c.expectedNew, 1e-6f);
    }
    CBudgetController none;
    none.newValue = 0.5f;
    EXPECT_EQ(none.Step(-100.0f, 1.0f), 0.0f);
    EXPECT_EQ(none.newValue, 0.5f);
}

TEST(AIBudgetTarget, TheTargetFollowsTheReserve) {
    // Yield 10: reserve 4600.
    EXPECT_FLOAT_EQ(BudgetTarget(9201.0f, 10.0f, false), -0.5f);
    EXPECT_FLOAT_EQ(BudgetTarget(9200.0f, 10.0f, false), 0.0f);
    EXPECT_FLOAT_EQ(BudgetTarget(4600.0f, 10.0f, false), 0.5f);
    EXPECT_FLOAT_EQ(BudgetTarget(4600.0f, 10.0f, true), 2.5f);
}

class AIBudgetTest : public AIStagesTest {
protected:
    void SetUp() override {
        AIStagesTest::SetUp();
        StaggerDay(*a);
        a->ledger->previousDayIncomeTotal = 100.0f;
        a->ledger->previousDayExpenseTotal = 100.0f;
        for (int i = 0; i < kAverageCount; ++i)
            a->budgetAverages[i][0] = 0.0f;
        a->budgetAverages[kAverageIncome][0] = 100.0f;
        a->budgetAverages[kAverageExpense][0] = 100.0f;
        a->cash = 0.0f;
        a->loan = 0.0f;
        // Taxes in force at the party's minimum, spending at its most.
        a->richTax = a->middleTax = a->poorTax = a->GetPartyMinTaxRate();
        for (float& s : a->spending)
            s = 1.0f;
        a->landMaintenance = a->navalMaintenance = 1.0f;
        a->tariff = 0.0f;
        Own(*a, 5);
    }
    void Yields(float rich, float middle, float poor) {
        // Kept by the smoothing: the day's figures are the same.
        a->rich = rich;
        a->middle = middle;
        a->poor = poor;
        a->richStrata = a->middleStrata = a->poorStrata = 1.0f;
        a->taxEff = 1.0f;
        a->budgetAverages[kAverageRichTax][0] = rich;
        a->budgetAverages[kAverageMiddleTax][0] = middle;
        a->budgetAverages[kAveragePoorTax][0] = poor;
    }
    std::vector<Request> Taxes() const { return RequestsWithId(kTaxRequest); }
};

TEST_F(AIBudgetTest, RestlessPoorArePassedOverUntilTheLastResort) {
    Yields(100.0f, 100.0f, 100.0f);
    for (int i = 0; i < 10; ++i) {
        CPop* pop = AddPop(GetProvince(5), 7, 1.0f);
        pop->SetMilitancy(7.0f);
    }
    AIBalanceBudget(*a);
    const std::vector<Request> taxes = Taxes();
    ASSERT_EQ(taxes.size(), 1u);
    // A target of 5 % of 300 is met by the rich and middle classes alone.
    EXPECT_GT(taxes[0].FloatAt(24) + taxes[0].FloatAt(28), 0.0f);
    EXPECT_FLOAT_EQ(taxes[0].FloatAt(32), a->GetPartyMinTaxRate());
}

TEST_F(AIBudgetTest, NothingIsPostedBelowTheThresholds) {
    Yields(0.0f, 0.0f, 0.0f);
    a->budgetAverages[kAverageIncome][0] = 200.0f; // a surplus without any change
    AIBalanceBudget(*a);
    EXPECT_TRUE(Taxes().empty());
    EXPECT_TRUE(RequestsWithId(kSpendingRequest).empty());
    // Off the stagger day nothing is looked at.
    today = CDate(a->GetIndex() + 1, 0, 1850);
    a->budgetAverages[kAverageIncome][0] = -1000.0f;
    AIBalanceBudget(*a);
    EXPECT_TRUE(Taxes().empty());
}

// The day's smoothing takes the unit upkeeps at full maintenance, land and
// naval each from its own divisions, the naval one never below 0, and
// leaves the maintenance sliders as they were.
TEST_F(AIBudgetTest, TheUpkeepAveragesTakeFullMaintenance) {
    for (float supply : {1.0f, -1.0f}) {
        SCOPED_TRACE(supply);
        auto* regiment = new CLandDivision;
        auto* ship = new CNavalDivision;
        regiment->supplyConsumption = 3.0f * supply;
        ship->supplyConsumption = 2.0f * supply;
        a->reserveDivisions.AddTail(regiment);
        a->reserveDivisions.AddTail(ship);
        const float land = regiment->SupplyConsumption() / 30.0f;
        const float naval = ship->SupplyConsumption() / 30.0f;
        ASSERT_NE(land, 0.0f);
        ASSERT_NE(land, naval);
        a->landMaintenance = 0.5f;
        a->navalMaintenance = 0.25f;
        a->budgetAverages[kAverageLand][0] = 0.0f;
        a->budgetAverages[kAverageNaval][0] = 0.0f;
        AIBalanceBudget(*a);
        EXPECT_FLOAT_EQ(a->budgetAverages[kAverageLand][0], 0.1f * land);
        EXPECT_FLOAT_EQ(a->budgetAverages[kAverageNaval][0], 0.1f * std::fmax(naval, 0.0f));
        EXPECT_EQ(a->landMaintenance, 0.5f);
        EXPECT_EQ(a->navalMaintenance, 0.25f);
        a->reserveDivisions.DeleteOwnedList();
    }
}

TEST_F(AIBudgetTest, LoansAreRepaidAsFarAsTheCashGoes) {
    Yields(0.0f, 0.0f, 0.0f);
    a->cash = 350.0f;
    a->loan = 1000.0f;
    a->loanRepaymentEff = 1.0f;
    AIBalanceBudget(*a);
    int repayments = 0;
    for (const Posted& p : posted)
        repayments += p.id == 296;
    for (const Request& r : requests)
        repayments += r.id == 296;
    EXPECT_EQ(repayments, 3);
}

class AITradeTest : public AIStagesTest {
protected:
    void SetUp() override {
        AIStagesTest::SetUp();
        a->tradeDeal = a->tradeDeal ? a->tradeDeal : new CTradeDeal();
        a->tradeDeal->owner = a;
    }
    // The order the trade automation posted for a good (0 when none).
    float Order(int good) {
        GetScheduler().RunDue();
        for (const Request& r : requests)
            if (r.id == 429) return r.FloatAt(32 + 4 * (3 + good));
        return 0.0f;
    }
};

TEST_F(AITradeTest, APlayerSellsWithMultiplierOneAndTheComputerWithTwo) {
    // Machine parts are kept in reserve (at least 40, at most the stock of
    // 100) while fewer than two levels make them; marked as a good that unit
    // models cost, the surplus is sold down to k x the keep.
    constexpr int kParts = 33;
    const bool wasUnitGood = UnitGoods[kParts];
    UnitGoods[kParts] = true;
    b->tradeDeal = b->tradeDeal ? b->tradeDeal : new CTradeDeal();
    b->tradeDeal->owner = b;
    SetControllerKind(b->GetIndex(), CONTROLLER_REMOTE_HUMAN);
    for (CCountry* c : {a, b}) {
        c->aiEconomy.goodsCapacity.goods[kParts] = 100.0f;
        c->stock[kParts] = 50.0f;
    }
    AutoTrade(*a);
    const float keepA = a->aiEconomy.goodsToKeep.goods[kParts];
    EXPECT_GE(keepA, 50.0f);
    EXPECT_FLOAT_EQ(Order(kParts), -std::trunc(2.0f * keepA));
    requests.clear();
    AutoTrade(*b);
    const float keepB = b->aiEconomy.goodsToKeep.goods[kParts];
    EXPECT_FLOAT_EQ(Order(kParts), -std::trunc(keepB));
    // The player keeps the railroad and fort reserves even without targets.
    CPrice railroad, fort;
    b->GetProjectPrice(railroad, kProjectRailroad, 0);
    b->GetProjectPrice(fort, kProjectFort, 0);
    for (int g = 0; g < CPrice::kGoods; ++g)
        EXPECT_GE(b->aiEconomy.goodsToKeep.goods[g], std::fmax(railroad.goods[g], fort.goods[g]) - 1e-3f) << g;
    UnitGoods[kParts] = wasUnitGood;
}

// Machine parts are kept in reserve while the factories that make them have
// fewer than two levels in all, counted over every factory type wherever it
// lies in the building table (the last types included).
TEST_F(AITradeTest, TheMachinePartsReserveEndsAtTwoLevelsOfItsFactories) {
    constexpr int kParts = 33;
    struct Case {
        std::vector<std::pair<int, int>> levels; // building type, levels
        float keep;
    };
    const Case cases[] = {
        {{}, 40.0f},
        {{{20, 1}}, 40.0f},
        {{{20, 2}}, 0.0f},
        {{{23, 1}, {42, 1}}, 0.0f},
        {{{47, 1}, {48, 1}}, 0.0f},
        {{{49, 2}}, 0.0f},
        {{{48, 1}}, 40.0f},
        {{{19, 5}}, 40.0f}, // below the factory types
    };
    int keptOutput[kBuildingCounterSlots];
    std::memcpy(keptOutput, FactoryOutputGood, sizeof keptOutput);
    a->primitive = false;
    a->stock[kParts] = 0.0f;
    a->aiEconomy.goodsRequired.goods[kParts] = 0.0f;
    for (const Case& k : cases) {
        for (int type = 0; type < kBuildingCounterSlots; ++type) {
            FactoryOutputGood[type] = 0;
            a->buildingLevels[type] = 0;
        }
        for (const auto& [type, levels] : k.levels) {
            FactoryOutputGood[type] = kParts;
            a->buildingLevels[type] = levels;
        }
        // A type that makes something else never counts.
        FactoryOutputGood[30] = kParts + 1;
        a->buildingLevels[30] = 9;
        AutoTrade(*a);
        EXPECT_EQ(a->aiEconomy.goodsToKeep.goods[kParts], k.keep) << k.levels.size();
    }
    std::memcpy(FactoryOutputGood, keptOutput, sizeof keptOutput);
    for (int& levels : a->buildingLevels)
        levels = 0;
}

// The reserves hold the largest amount of each good over the project
// prices, and follow the price table when the rule files are read again.
TEST_F(AITradeTest, TheReservesFollowTheProjectPriceTable) {
    halbrent::test::TempDir folder;
    platform::setGameFolder(folder.path());
    const int opium = GoodsFromKeyword(KW_opium);
    const int tea = GoodsFromKeyword(KW_tea);
    auto keepAfter = [&](const std::string& prices) {
        folder.write("db/economy/projects-cost.txt", prices);
        LoadProjectTables();
        AutoTrade(*a);
        return std::pair{a->aiEconomy.goodsToKeep.goods[opium], a->aiEconomy.goodsToKeep.goods[tea]};
    };
    EXPECT_EQ(keepAfter("fort = { opium = 2 }\nmission = { opium = 5 tea = 1 }\n"), std::pair(5.0f, 1.0f));
    EXPECT_EQ(keepAfter("fort = { opium = 3 }\n"), std::pair(3.0f, 0.0f));
    folder.write("db/economy/projects-cost.txt", "");
    LoadProjectTables();
    platform::setGameFolder({});
}

// The project prices meet the reserves of machine parts and convoys kept
// before them: each of those goods keeps the larger of the two, and the
// table read again changes them too.
TEST_F(AITradeTest, TheProjectReservesMeetThePartsAndConvoyReserves) {
    halbrent::test::TempDir folder;
    platform::setGameFolder(folder.path());
    const int goods[] = {GoodsFromKeyword(KW_machine_parts), GoodsFromKeyword(KW_clipper_convoy),
                         GoodsFromKeyword(KW_steamer_convoy)};
    a->primitive = false;
    for (int g : goods) {
        a->stock[g] = 0.0f;
        a->aiEconomy.goodsRequired.goods[g] = 0.0f;
    }
    using Keeps = std::array<float, 3>;
    auto keepAfter = [&](const std::string& prices) {
        folder.write("db/economy/projects-cost.txt", prices);
        LoadProjectTables();
        AutoTrade(*a);
        Keeps keeps;
        for (size_t k = 0; k < keeps.size(); ++k)
            keeps[k] = a->aiEconomy.goodsToKeep.goods[goods[k]];
        return keeps;
    };
    const Keeps none = keepAfter("");
    EXPECT_EQ(none[0], 40.0f); // the parts reserve without their factories
    const struct {
        const char* prices;
        Keeps keeps;
    } cases[] = {
        {"mission = { machine_parts = 10 }\n", none},
        {"fort = { machine_parts = 70 clipper_convoy = 2 }\nmission = { steamer_convoy = 3 }\n",
         {70.0f, std::fmax(none[1], 2.0f), std::fmax(none[2], 3.0f)}},
        {"fort = { opium = 3 }\n", none},
    };
    for (const auto& k : cases)
        EXPECT_EQ(keepAfter(k.prices), k.keeps) << k.prices;
    folder.write("db/economy/projects-cost.txt", "");
    LoadProjectTables();
    platform::setGameFolder({});
}

// The orders of a table of goods, worked out for a computer country whose
// records are all plain amounts, and again with one record far out of range
// (which sends the whole deal through the good-by-good walk): fractions
// below one, amounts past 2^23 where every float is whole, a negative stock,
// nothing to sell, purchases in good order that share too little money, and
// the last good, which fills a run of four by itself.
TEST_F(AITradeTest, EveryGoodGetsItsOrderWhateverTheOtherRecords) {
    struct Case {
        int good;
        float req, out, cap, stock, price;
        float order;
    };
    const Case cases[] = {
        {1, 0.3f, 1.0f, 5.0f, 10.0f, 1.0f, -1.0f},            // every truncation below 1
        {2, 24.0f, 30.0f, 24.5f, 10.0f, 0.5f, 96.0f},         // no room to make it: 86 bought for 43
        {3, 2e7f, 3e7f, 5e7f, 1e9f, 1.0f, -8e7f},             // 4 x the need, past 2^23
        {4, 10.0f, 0.0f, 0.0f, 0.0f, 2.0f, 15.0f},            // short: the last 30 buy 15 of 40
        {5, 10.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f},             // short, no money left
        {6, 1.0f, 2.0f, 3.0f, -5.0f, 1.0f, -4.0f},            // below nothing, yet room to make it
        {7, 0.0f, 0.0f, 0.0f, 5.0f, 1.0f, -1000.0f},          // nothing made, nothing needed
        {8, 1.0f, 0.5f, 1.0f, 20.0f, 1.0f, -4.0f},            // made short, but stocked
        {10, 300000.1f, 4e5f, 8e5f, 1e7f, 1.0f, -1200000.0f}, // 4 x 300000.09375, cut to whole
        {48, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 40.0f},           // the last good, alone in its run, bought free
    };
    Globals().CreateWorldMarket();
    CWorldMarket* market = GetWorldMarket();
    ASSERT_NE(market, nullptr);
    SAIEconomyState& s = a->aiEconomy;
    constexpr int kFar = 40;
    for (const bool outOfRange : {false, true}) {
        SCOPED_TRACE(outOfRange ? "good by good" : "four at a time");
        for (const Case& k : cases) {
            s.goodsRequired.goods[k.good] = k.req;
            s.goodsOutput.goods[k.good] = k.out;
            s.goodsCapacity.goods[k.good] = k.cap;
            a->stock[k.good] = k.stock;
            market->price[k.good] = k.price;
        }
        a->stock[kFar] = outOfRange ? 3e30f : 0.0f;
        a->cash = 73.0f;
        requests.clear();
        AutoTrade(*a);
        for (const Case& k : cases) {
            EXPECT_EQ(s.goodsToKeep.goods[k.good], k.req) << k.good; // nothing else kept of it
            EXPECT_EQ(Order(k.good), k.order) << k.good;
        }
    }
    Globals().Unload();
}

// What one more unit and one division extra would take joins the reserves
// of a computer country while its force plan is short of the desired army or
// navy: the largest price per good over the buildable types (the best model
// and the country's own record of the type) plus the largest over the
// unlocked extras. Without making small arms the country then buys them; at
// its desired sizes it keeps none for units.
TEST_F(AITradeTest, UnitPriceCapsAreKeptWhileTheForcesAreShort) {
    halbrent::test::TempDir dir;
    dir.write("db/units/0.txt",
              "model = { cost = { small_arms = 5 } }\nmodel = { cost = { small_arms = 8 } }\n");
    dir.write("db/units/1.txt", "model = { cost = { small_arms = 3 artillery = 4 } }\n");
    dir.write("db/units/2.txt", "model = { cost = { small_arms = 50 } }\n");
    dir.write("db/units/4.txt", "model = { cost = { steel = 20 } }\n");
    dir.write("db/units/e1.txt", "model = { cost = { small_arms = 2 } }\n");
    dir.write("db/units/e2.txt", "model = { cost = { small_arms = 40 } }\n");
    platform::setGameFolder(dir.path());
    CUnitModelTable& models = WorldUnitModels();
    models.Clear();
    for (int t : {0, 1, 2, 4})
        ASSERT_TRUE(
            models.LoadFile(("db\\units\\" + std::to_string(t) + ".txt").c_str(), t, false));
    ASSERT_TRUE(models.LoadFile("db\\units\\e1.txt", 1, true));
    ASSERT_TRUE(models.LoadFile("db\\units\\e2.txt", 2, true));
    constexpr int kSmallArms = 26, kArtillery = 27, kSteel = 21;
    for (int t = 0; t < kDivisionTypeSlots; ++t) {
        a->allowedDivisions[t] = t == 0 || t == 1 || t == 4; // dragoons (50) not allowed
        a->modelLists[t].RemoveAll();
    }
    for (int e = 0; e < kExtraTypeSlots; ++e)
        a->allowedBrigades[e] = e == 1; // the dearer extra 2 is locked
    a->AddUnitModel(0, 0);
    a->AddUnitModel(0, 1); // the best infantry model: 8
    a->GetDivisionTypeRecord(0)->cost.goods[kSmallArms] = 2.0f;
    a->homePorts = 0; // ships only with a home port

    ComputeUnitPriceCaps(*a);
    const SAIEconomyState& s = a->aiEconomy;
    EXPECT_FLOAT_EQ(s.maxUnitPrice.goods[kSmallArms], 10.0f);
    EXPECT_FLOAT_EQ(s.maxUnitPrice.goods[kArtillery], 4.0f);
    EXPECT_FLOAT_EQ(s.maxUnitPrice.goods[kSteel], 0.0f);
    EXPECT_FLOAT_EQ(s.maxExtraPrice.goods[kSmallArms], 2.0f);
    a->homePorts = 1;
    ComputeUnitPriceCaps(*a);
    EXPECT_FLOAT_EQ(s.maxUnitPrice.goods[kSteel], 20.0f);

    // Short of the army, making no small arms and holding 3: it buys up to
    // the 12 that one infantry division and its extra take.
    if (CWorldMarket* market = GetWorldMarket()) market->price[kSmallArms] = 1.0f;
    a->cash = 1000.0f;
    a->stock[kSmallArms] = 3.0f;
    a->aiEconomy.goodsCapacity.goods[kSmallArms] = 0.0f;
    a->aiEconomy.desiredArmySize = 5;
    a->aiEconomy.landDivisionCount = 4;
    a->aiEconomy.desiredNavySize = 1;
    a->aiEconomy.navalDivisionCount = 1;
    AutoTrade(*a);
    EXPECT_FLOAT_EQ(s.goodsToKeep.goods[kSmallArms], 12.0f);
    EXPECT_FLOAT_EQ(Order(kSmallArms), 12.0f);
    // Short of the navy alone: the same reserve.
    a->aiEconomy.landDivisionCount = 5;
    a->aiEconomy.navalDivisionCount = 0;
    AutoTrade(*a);
    EXPECT_FLOAT_EQ(s.goodsToKeep.goods[kSmallArms], 12.0f);
    // At both desired sizes nothing is kept for units.
    GetScheduler().RunDue();
    requests.clear();
    a->aiEconomy.navalDivisionCount = 1;
    AutoTrade(*a);
    EXPECT_FLOAT_EQ(s.goodsToKeep.goods[kSmallArms], 0.0f);
    EXPECT_FLOAT_EQ(Order(kSmallArms), -1000.0f);
    // A country run by a human always keeps them.
    SetControllerKind(a->GetIndex(), CONTROLLER_REMOTE_HUMAN);
    AutoTrade(*a);
    EXPECT_FLOAT_EQ(s.goodsToKeep.goods[kSmallArms], 12.0f);

    models.Clear();
    platform::setGameFolder({});
}

// A unit price that is not a number leaves the reserve of its good as the
// other prices make it (the larger of a number and not a number being the
// number), whichever of the prices it comes with; the other goods still take
// their largest price.
TEST_F(AITradeTest, APriceThatIsNotANumberLeavesTheReserve) {
    constexpr int kOdd = 26, kPlain = 27;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SAIEconomyState& s = a->aiEconomy;
    s.desiredArmySize = 5;
    s.landDivisionCount = 4; // short: the unit prices are kept
    s.maxUnitPrice.goods[kOdd] = nan;
    s.maxUnitPrice.goods[kPlain] = 7.0f;
    for (const bool withFort : {false, true}) {
        SCOPED_TRACE(withFort);
        s.fortTarget = withFort ? 5 : 0;
        CPrice fort;
        if (withFort) a->GetProjectPrice(fort, kProjectFort, s.fortTarget);
        // The reserve every project kind's price makes, the fort's price.
        auto others = [&](int g) {
            float m = 0.0f;
            if (!a->primitive)
                for (int k = 0; k < kProjectKindCount; ++k)
                    m = std::fmax(m, ProjectPriceEntry(k).goods[g]);
            return std::fmax(m, fort.goods[g]);
        };
        AutoTrade(*a);
        EXPECT_EQ(s.goodsToKeep.goods[kOdd], s.goodsRequired.goods[kOdd] + others(kOdd));
        EXPECT_EQ(s.goodsToKeep.goods[kPlain], s.goodsRequired.goods[kPlain] + std::fmax(7.0f, others(kPlain)));
    }
    s.fortTarget = 0;
}

// The stages' array of a country's owned provinces is the list as it is now:
// after a province is gained, lost, or the list is put in another order, and
// for another country made at the same index.
TEST_F(AIStagesTest, TheOwnedProvinceArrayFollowsTheList) {
    auto same = [](const CCountry& c) {
        std::vector<int> list;
        for (int id : c.ownedProvinces)
            list.push_back(id);
        const std::span<const int> ids = OwnedProvinceIds(c);
        return std::vector<int>(ids.begin(), ids.end()) == list;
    };
    EXPECT_TRUE(same(*a));
    Own(*a, 5);
    Own(*a, 7);
    EXPECT_TRUE(same(*a));
    Own(*a, 6);
    EXPECT_TRUE(same(*a));
    GetProvince(7)->SetOwner(b);
    EXPECT_TRUE(same(*a));
    EXPECT_TRUE(same(*b));
    a->ownedProvinces.Remove(5);
    a->ownedProvinces.AddTail(5);
    EXPECT_TRUE(same(*a));
    // Another country at the index of one asked before.
    const int index = a->GetIndex();
    {
        CCountry other(index);
        EXPECT_TRUE(same(other));
        other.ownedProvinces.AddTail(9);
        EXPECT_TRUE(same(other));
    }
    EXPECT_TRUE(same(*a));
}

// The stages' neighbour indices are the flags as they are now: after flags
// are set and cleared (at both ends of the table too), and for another
// country made at the same index.
TEST_F(AIStagesTest, TheNeighbourIndicesFollowTheFlags) {
    auto same = [](const CCountry& c) {
        std::vector<int> set;
        for (int i = 0; i < kCountryCount; ++i)
            if (c.borderNeighbours[i]) set.push_back(i);
        const std::span<const int> indices = BorderNeighbourIndices(c);
        return std::vector<int>(indices.begin(), indices.end()) == set;
    };
    EXPECT_TRUE(same(*a));
    for (int i : {5, 0, kCountryCount - 1, 40}) {
        a->borderNeighbours[i] = true;
        EXPECT_TRUE(same(*a)) << "set " << i;
    }
    for (int i : {0, 40, kCountryCount - 1}) {
        a->borderNeighbours[i] = false;
        EXPECT_TRUE(same(*a)) << "cleared " << i;
    }
    EXPECT_TRUE(same(*b));
    {
        CCountry other(a->GetIndex());
        EXPECT_TRUE(same(other));
        other.borderNeighbours[7] = true;
        EXPECT_TRUE(same(other));
    }
    EXPECT_TRUE(same(*a));
}

// ---- Pops

TEST(AIPopValues, TheClerkShareAndTheCapitalistValues) {
    EXPECT_NEAR(ClerkTargetShare(20, 1850), 0.206f, 1e-6f);
    EXPECT_FLOAT_EQ(ClerkTargetShare(1000, 1850), 0.6f);
    EXPECT_FLOAT_EQ(ClerkTargetShare(0, 1836), 0.05f);
    CPop clerk(4);
    clerk.SetSize(0.3f);
    EXPECT_FLOAT_EQ(CapitalistClerkValue(clerk), 3.0f);
    CBuilding employer;
    CPop w1(4), w2(4);
    employer.workers.AddTail(&clerk);
    employer.workers.AddTail(&w1);
    clerk.SetEmployer(&employer);
    EXPECT_FLOAT_EQ(CapitalistClerkValue(clerk), 0.0f); // 2 workers
    employer.workers.AddTail(&w2);
    EXPECT_FLOAT_EQ(CapitalistClerkValue(clerk), 0.3f);
    employer.workers.RemoveAll();
    clerk.SetEmployer(nullptr);
}

// The state's provinces get a resource building each (type 0), yielding
// good 1.
void GiveFarms(CState& state, std::initializer_list<int> provinces) {
    for (int id : provinces) {
        CProvince* p = GetProvince(id);
        p->resourceBuilding = new CBuilding();
        p->resourceBuilding->type = 0;
        p->resourceBuilding->location = id;
        p->goods = 1;
        p->state = &state;
    }
}

TEST_F(AIStagesTest, SoldiersAtFifteenPercentDemoteTheBetterOfTwo) {
    CState* state = AddState(*a, {5, 6});
    AddFactory(*state, 20, 1.0f);
    GiveFarms(*state, {5, 6});
    if (CWorldMarket* market = GetWorldMarket()) market->price[1] = 10.0f;
    CPop* small = AddPop(GetProvince(5), 6, 0.5f);
    AddPop(GetProvince(5), 7, 3.5f);
    a->RecountPopulation();
    a->popSizeByType[6] = 0.15f * a->totalPopulation;
    AIDemoteSoldiers(*a);
    EXPECT_TRUE(requests.empty()); // one soldier pop: nothing
    CPop* big = AddPop(GetProvince(6), 6, 1.0f);
    a->RecountPopulation();
    a->popSizeByType[6] = 0.15f * a->totalPopulation;
    AIDemoteSoldiers(*a);
    if (GetWorldMarket()) {
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].idAt28, big->GetId().id);
    }
    (void)small;
}

// The demotion keeps each province's soldier pops between days: a pop that
// becomes a soldier or stops being one, one added or removed, or a size that
// changes must show in the next day's choice. Five soldier pops in one
// province are more than the kept record holds.
TEST_F(AIStagesTest, TheDemotedSoldierFollowsEveryChangeOfThePops) {
    CState* state = AddState(*a, {5, 6});
    AddFactory(*state, 20, 1.0f);
    GiveFarms(*state, {5, 6});
    Globals().CreateWorldMarket();
    CWorldMarket* market = GetWorldMarket();
    ASSERT_NE(market, nullptr);
    market->price[1] = 10.0f;
    a->manpower = 1e6f; // what a demoted soldier takes along
    CPop* s5 = AddPop(GetProvince(5), 6, 1.0f);
    CPop* s6 = AddPop(GetProvince(6), 6, 2.0f);
    CPop* farmer = AddPop(GetProvince(5), 7, 3.0f);
    auto demoted = [&]() -> std::int32_t {
        requests.clear();
        a->RecountPopulation();
        a->popSizeByType[6] = 0.15f * a->totalPopulation;
        AIDemoteSoldiers(*a);
        return requests.size() == 1 ? requests[0].idAt28 : -1;
    };
    EXPECT_EQ(demoted(), s6->GetId().id);
    farmer->SetType(6); // the farmer becomes the largest soldier
    EXPECT_EQ(demoted(), farmer->GetId().id);
    farmer->SetType(7); // and goes back
    EXPECT_EQ(demoted(), s6->GetId().id);
    s5->SetSize(2.5f); // only a size changes
    EXPECT_EQ(demoted(), s5->GetId().id);
    GetProvince(5)->pops.Remove(s5); // a pop leaves the province
    EXPECT_EQ(demoted(), -1);        // one soldier pop left
    GetProvince(5)->pops.AddTail(s5);
    EXPECT_EQ(demoted(), s5->GetId().id);
    CPop* late = nullptr;
    for (float size : {0.1f, 0.2f, 0.3f, 0.4f, 2.6f})
        late = AddPop(GetProvince(5), 6, size);
    EXPECT_EQ(demoted(), late->GetId().id); // the sixth soldier pop of province 5
    late->SetSize(0.5f);
    EXPECT_EQ(demoted(), s5->GetId().id);
}

TEST_F(AIStagesTest, RecruitmentWaitsForManpowerAndItsStaggerDay) {
    Own(*a, 5)->resourceBuilding = new CBuilding();
    AddPop(GetProvince(5), 7, 2.0f);
    a->RecountPopulation();
    const CUnitTypeRecord* infantry = WorldUnitModels().GetUnitModel(0, 0);
    const float m = infantry ? infantry->cost.manpower : 10.0f;
    auto conversions = [&] {
        size_t n = 0;
        for (const Request& r : requests)
            n += r.idAt28 != 0 && r.payload.size() >= 40;
        return n;
    };
    // Plenty of manpower: nobody.
    a->manpower = 2.0f * m + 1.0f;
    StaggerDay(*a);
    AIRecruitSoldiers(*a);
    EXPECT_EQ(conversions(), 0u);
    // At peace only on the stagger day.
    a->manpower = 0.0f;
    today = CDate(a->GetIndex() + 1, 0, 1850);
    AIRecruitSoldiers(*a);
    EXPECT_EQ(conversions(), 0u);
    StaggerDay(*a);
    AIRecruitSoldiers(*a);
    const size_t atPeace = conversions();
    // At war on any day.
    AddWar(a->GetIndex(), b->GetIndex());
    today = CDate(a->GetIndex() + 1, 0, 1850);
    AIRecruitSoldiers(*a);
    EXPECT_GE(conversions(), atPeace);
}

TEST_F(AIStagesTest, AStateWithCapitalistsEndsTheCapitalistSearch) {
    StaggerDay(*a);
    CState* first = AddState(*a, {5});
    CState* second = AddState(*a, {6});
    for (CState* s : {first, second}) {
        CBuilding* f = AddFactory(*s, 20, 1.0f);
        for (int i = 0; i < 5; ++i)
            f->workers.AddTail(AddPop(s->GetFirstProvince(), 5, 0.1f));
    }
    AddPop(GetProvince(6), 4, 0.3f);
    GetProvince(5)->capitalistSize = 0.5f;
    a->RecountPopulation();
    AIConvertToCapitalists(*a);
    EXPECT_TRUE(requests.empty());
    GetProvince(5)->capitalistSize = 0.0f;
    AIConvertToCapitalists(*a);
    EXPECT_FALSE(requests.empty());
    for (CState* s : {first, second})
        for (CBuilding* f : s->factories)
            f->workers.RemoveAll();
}

// ---- Reforms

TEST_F(AIStagesTest, PublicMeetingsPostYes) {
    // The command carries a yes/no byte: 1 for any level above 0.
    CountryHandlers().slot[CountrySlotOfMessage(373)] = &RecordForCountry;
    PostReformLevel(*a, 4, 1);
    PostReformLevel(*a, 4, 3);
    PostReformLevel(*a, 4, 0);
    GetScheduler().RunDue();
    const std::vector<Posted> sent = PostedWithId(373);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].intAt20, 1);
    EXPECT_EQ(sent[1].intAt20, 1);
    EXPECT_EQ(sent[2].intAt20, 0);
}

TEST_F(AIStagesTest, RowsThatCalmNobodyMakeNoPlan) {
    StaggerDay(*a);
    a->ledger->yearIncome[0] = 1000.0f;
    for (float& m : a->militancyByType)
        m = 8.0f;
    for (auto& row : ReformEffectsTable)
        for (float& v : row)
            v = 0.01f;
    ReformEffectsChanged();
    a->plurality = 1.0f;
    AIReforms(*a);
    EXPECT_EQ(a->aiEconomy.reformPlan, nullptr);
    EXPECT_TRUE(HasLine("REFORMW: ")) << "the wish is traced";
    EXPECT_EQ(lines.back().substr(lines.back().size() - 6), "(0 0)\n");
    ResetPopNeeds();
}

// ---- Colonies

TEST(AIColonyWeights, PrimaryAndSecondaryAreasFallToTheirFloors) {
    const float primary[] = {1000.0f, 800.0f, 600.0f, 400.0f, 200.0f, 200.0f};
    for (int n = 0; n < 6; ++n)
        EXPECT_FLOAT_EQ(RivalAreaWeight(true, n), primary[n]) << n;
    EXPECT_FLOAT_EQ(RivalAreaWeight(false, 0), 100.0f);
    EXPECT_FLOAT_EQ(RivalAreaWeight(false, 8), 20.0f);
    EXPECT_FLOAT_EQ(RivalAreaWeight(false, 12), 10.0f);
}

TEST_F(AIStagesTest, EqualRivalsChooseTheLowerIndexAndNeverIndexZero) {
    prefs.colonySize = 2.0f;
    prefs.primaryAreas = {7};
    CCountry* c = CCountry::Create(4);
    CCountry* zero = CCountry::Create(0);
    for (int id : {20, 21, 22, 23}) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->area = 7;
        AreaProvinces(7).AddTail(p);
    }
    Own(*c, 20);
    Own(*b, 21);
    AIPickRival(*a);
    EXPECT_EQ(a->aiEconomy.colonialRival, b->GetIndex());
    EXPECT_TRUE(HasLine("COLONIALA: "));
    // Index 0 with the highest score is no rival.
    Own(*zero, 22);
    Own(*zero, 23);
    AIPickRival(*a);
    EXPECT_EQ(a->aiEconomy.colonialRival, 0);
}

// The rival is scored over every listed area once, at the weight the lists
// leave it (an area in both lists at its secondary weight), with the
// picker's own land left out; of equal scores the lower index wins, whichever
// area met it first.
TEST_F(AIStagesTest, TheRivalIsScoredOnceForEachListedArea) {
    prefs.colonySize = 2.0f;
    prefs.primaryAreas = {9, 7}; // 9 weighs 1000, 7 would weigh 800
    prefs.secondaryAreas = {7};  // ... but weighs 100 here
    CCountry* five = CCountry::Create(5);
    CCountry* six = CCountry::Create(6);
    ASSERT_NE(five, nullptr);
    ASSERT_NE(six, nullptr);
    for (int id = 20; id <= 39; ++id) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->area = id < 30 ? 7 : 9;
        AreaProvinces(p->area).AddTail(p);
    }
    struct Holding {
        int province;
        CCountry* owner;
        int claimant;
    };
    const struct {
        const char* what;
        std::vector<Holding> holdings;
        int rival;
    } cases[] = {
        // 9 x 100 for 3 (twice that, or 9 x 800, would win) against 1000 for 6.
        {"areas once",
         {{20, b, 0}, {21, b, 0}, {22, b, 0}, {23, b, 0}, {24, b, 0}, {25, b, 0}, {26, b, 0}, {27, b, 0},
          {28, b, 0}, {30, six, 0}},
         6},
        // 6 is met first (area 9), 5 later (area 7), both at 1000.
        {"tie to the lower",
         {{30, six, 0}, {20, five, 0}, {21, five, 0}, {22, five, 0}, {23, five, 0}, {24, five, 0},
          {25, nullptr, 5}, {26, nullptr, 5}, {27, nullptr, 5}, {28, nullptr, 5}, {29, nullptr, 5}},
         5},
        // An owner that claims its own land counts twice; the picker's land
        // and claims never count.
        {"own land left out",
         {{30, a, 2}, {31, a, 2}, {20, b, 0}, {22, b, 0}, {21, five, 5}, {23, nullptr, 5}, {24, nullptr, 2}},
         5},
        {"nobody", {{30, a, 2}, {20, nullptr, 2}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int id = 20; id <= 39; ++id) {
            GetProvince(id)->SetOwner(nullptr);
            GetProvince(id)->SetClaimant(0);
        }
        for (const Holding& h : c.holdings) {
            if (h.owner) Own(*h.owner, h.province);
            if (h.claimant) GetProvince(h.province)->SetClaimant(h.claimant);
        }
        AIPickRival(*a);
        EXPECT_EQ(a->aiEconomy.colonialRival, c.rival);
        // A second call finds the same: the tables are left as they were.
        AIPickRival(*a);
        EXPECT_EQ(a->aiEconomy.colonialRival, c.rival);
    }
}

// The rival found is found again while nothing it depends on moves, and
// follows each of its inputs when it does: an owner, a claimant, a province
// added to a listed area, the listed areas themselves.
TEST_F(AIStagesTest, TheRivalFollowsOwnersClaimsAndTheListedAreas) {
    prefs.colonySize = 2.0f;
    prefs.primaryAreas = {7};
    CCountry* five = CCountry::Create(5);
    CCountry* six = CCountry::Create(6);
    ASSERT_NE(five, nullptr);
    ASSERT_NE(six, nullptr);
    auto inArea = [](int id, int area) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->area = area;
        AreaProvinces(area).AddTail(p);
        return p;
    };
    for (int id : {20, 21, 22})
        inArea(id, 7);
    inArea(30, 9);
    Own(*five, 20);
    Own(*six, 30);
    // Five's, but in no area yet.
    CProvince* later = Own(*five, 40);
    later->number = 40;
    AIPickRival(*a);
    EXPECT_EQ(a->aiEconomy.colonialRival, 5);
    AIPickRival(*a);
    EXPECT_EQ(a->aiEconomy.colonialRival, 5) << "the same inputs, the same rival";
    // Each step moves one input only.
    const struct {
        const char* what;
        std::function<void()> change;
        int rival;
    } steps[] = {
        // Six 2000 in area 7 against five's 1000.
        {"an owner", [&] { Own(*six, 21); Own(*six, 22); }, 6},
        // Five's claim on six's land: 2000 each, the lower index wins.
        {"a claimant", [&] { GetProvince(22)->SetClaimant(5); }, 5},
        // Area 9 weighs 1000, area 7 800: six 2600, five 1600.
        {"the listed areas", [&] { prefs.primaryAreas = {9, 7}; }, 6},
        // Five's province 40 joins area 9: 2600 each.
        {"an area's provinces", [&] { later->area = 9; AreaProvinces(9).AddTail(later); }, 5},
        {"no area listed", [&] { prefs.primaryAreas = {}; }, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        AIPickRival(*a);
        EXPECT_EQ(a->aiEconomy.colonialRival, step.rival);
    }
}

// The colony choice finds land along the country's own provinces and along
// its claims, even where only the free province lists the border; the best
// value wins, and a claim withdrawn takes its border land out of the choice.
TEST_F(AIStagesTest, TheColonyChoiceTakesLandAlongOwnProvincesAndClaims) {
    prefs.colonySize = 2.0f;
    prefs.primaryAreas = {8};
    Own(*a, 10);
    auto freeLand = [&](int id, int area, std::initializer_list<int> neighbours) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->area = area;
        p->lifeSustainability = 50;
        AreaProvinces(area).AddTail(p);
        p->SetAdjacencyCount(static_cast<int>(neighbours.size()));
        int k = 0;
        for (int n : neighbours)
            p->SetAdjacency(k++, SAdjacency{n, 0, 0});
        return p;
    };
    freeLand(11, 7, {10});
    freeLand(12, 8, {13});
    freeLand(9, 8, {15});
    CProvince* claim = freeLand(13, 8, {});
    // Before the claim only the land along the country's own province.
    AIColonise(*a);
    EXPECT_EQ(a->aiEconomy.colonyTarget, 11);
    a->aiEconomy.colonyTarget = 0;
    claim->SetClaimant(a->GetIndex());
    claim->claim = kClaimMission;
    AIColonise(*a);
    // 12 lies in a primary area and borders the claim: it is worth twice 11.
    EXPECT_EQ(a->aiEconomy.colonyTarget, 12);
    EXPECT_TRUE(HasLine("COLONIZEW: "));

    a->aiEconomy.colonyTarget = 0;
    claim->SetClaimant(0);
    claim->claim = kClaimNone;
    AIColonise(*a);
    EXPECT_EQ(a->aiEconomy.colonyTarget, 11);

    // A claim with a project running lends no border.
    a->aiEconomy.colonyTarget = 0;
    GetProvince(11)->SetOwner(b);
    GetProvince(11)->SetController(b);
    claim->SetClaimant(a->GetIndex());
    claim->project = new CProvinceProject();
    AIColonise(*a);
    EXPECT_EQ(a->aiEconomy.colonyTarget, 0);
    delete claim->project;
    claim->project = nullptr;
    AIColonise(*a);
    EXPECT_EQ(a->aiEconomy.colonyTarget, 12);

    // Land the country comes to own brings its border land in: 9 is worth
    // what 12 is, and has the lower id.
    a->aiEconomy.colonyTarget = 0;
    Own(*a, 15);
    AIColonise(*a);
    EXPECT_EQ(a->aiEconomy.colonyTarget, 9);

    // Land it loses takes its border land along: of 9 and 11 neither borders
    // the country any more, 12 still borders the claim.
    a->aiEconomy.colonyTarget = 0;
    for (int id : {10, 15}) {
        GetProvince(id)->SetOwner(b);
        GetProvince(id)->SetController(b);
    }
    AIColonise(*a);
    EXPECT_EQ(a->aiEconomy.colonyTarget, 12);
}

// The permission test can only lower a value: a refused province of the
// highest value leaves the choice to the next one, of equal values the lower
// id wins, and with the best ones refused a lower value is taken.
TEST_F(AIStagesTest, ARefusedBestColonyLeavesTheChoiceToTheNext) {
    prefs.colonySize = 2.0f;
    prefs.primaryAreas = {8};
    Own(*a, 10);
    FreeLandBeside10(11, 7);
    CProvince* twelve = FreeLandBeside10(12, 8);
    CProvince* fourteen = FreeLandBeside10(14, 8);
    // A project under way refuses the province; it is still valued.
    struct SCase {
        bool refuse12, refuse14;
        int target;
    };
    const SCase cases[] = {
        {false, false, 12},
        {true, false, 14},
        {false, true, 12},
        {true, true, 11},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        twelve->project = cases[i].refuse12 ? new CProvinceProject() : nullptr;
        fourteen->project = cases[i].refuse14 ? new CProvinceProject() : nullptr;
        a->aiEconomy.colonyTarget = 0;
        AIColonise(*a);
        EXPECT_EQ(a->aiEconomy.colonyTarget, cases[i].target) << "case " << i;
        delete twelve->project;
        delete fourteen->project;
        twelve->project = fourteen->project = nullptr;
    }

    // A mission the country cannot pay for refuses every province, in range
    // or beyond: no target, and no naval base is asked for.
    halbrent::test::TempDir folder;
    platform::setGameFolder(folder.path());
    const int opium = GoodsFromKeyword(KW_opium);
    folder.write("db/economy/projects-cost.txt", "mission = { opium = 5 }\n");
    LoadProjectTables();
    for (float stock : {4.0f, 5.0f}) {
        a->stock[opium] = stock;
        a->aiEconomy.colonyTarget = 0;
        requests.clear();
        AIColonise(*a);
        EXPECT_EQ(a->aiEconomy.colonyTarget, stock < 5.0f ? 0 : 12) << stock;
        EXPECT_TRUE(requests.empty()) << stock;
    }
    folder.write("db/economy/projects-cost.txt", "");
    LoadProjectTables();
    platform::setGameFolder({});
}

// The colony in range is chosen before a better one beyond it; only when
// nothing in range is allowed does the best land beyond the range ask for a
// naval base toward it, and land whose life rating is too low is refused in
// range and beyond alike.
TEST_F(AIStagesTest, AColonyBeyondTheRangeIsTakenOnlyWhenNoneInRangeIsAllowed) {
    prefs.colonySize = 2.0f;
    prefs.primaryAreas = {8};
    Own(*a, 10);
    CProvince* inRange = FreeLandBeside10(11, 7);
    // 12 lies in a primary area along the country's claim 13 (of another
    // area): worth twice 11, but no naval base or claim of its area brings
    // it within range.
    CProvince* beyond = GetProvince(12);
    beyond->number = 12;
    beyond->area = 8;
    beyond->lifeSustainability = 50;
    AreaProvinces(8).AddTail(beyond);
    beyond->SetAdjacencyCount(1);
    beyond->SetAdjacency(0, SAdjacency{13, 0, 0});
    CProvince* claim = GetProvince(13);
    claim->number = 13;
    claim->area = 9;
    AreaProvinces(9).AddTail(claim);
    claim->SetClaimant(a->GetIndex());
    claim->claim = kClaimMission;
    struct SCase {
        int life11, life12;
        int target;
        bool towardBeyond; // the naval base fallback looked for a base
    };
    const SCase cases[] = {
        {50, 50, 11, false},
        {50, 0, 11, false},
        {0, 50, 0, true},
        {0, 0, 0, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        inRange->lifeSustainability = cases[i].life11;
        beyond->lifeSustainability = cases[i].life12;
        a->aiEconomy.colonyTarget = 0;
        lines.clear();
        AIColonise(*a);
        EXPECT_EQ(a->aiEconomy.colonyTarget, cases[i].target) << "case " << i;
        EXPECT_EQ(HasLine("4.5.13"), cases[i].towardBeyond) << "case " << i;
    }
}

// A port reached by sea only, along nothing of the country, is a colony
// only for a country with a port in its capital's cluster: beyond the range
// it is then the land toward which a naval base is looked for.
TEST_F(AIStagesTest, APortReachedBySeaCountsOnlyWithAPortInTheCapitalsCluster) {
    prefs.colonySize = 2.0f;
    CProvince* capital = Own(*a, 10);
    capital->number = 10;
    a->capital = 10;
    CProvince* sea = GetProvince(30);
    sea->number = 30;
    sea->area = 5;
    CProvince* port = GetProvince(20);
    port->number = 20;
    port->area = 8;
    port->lifeSustainability = 50;
    port->portSeaZone = 30;
    AreaProvinces(8).AddTail(port);
    // Ports are map data: the lists of land without owner are made anew.
    ChangeUnownedLandVersion();
    CLandCluster cluster;
    cluster.provinces.AddTail(capital);
    capital->cluster = &cluster;
    for (bool harbour : {false, true}) {
        capital->harbour = harbour ? new CHarbourSprite(1, 30) : nullptr;
        capital->coastal = harbour ? 1 : 0;
        lines.clear();
        a->aiEconomy.colonyTarget = 0;
        AIColonise(*a);
        EXPECT_EQ(a->aiEconomy.colonyTarget, 0) << harbour;
        EXPECT_EQ(HasLine("4.5.13"), harbour) << harbour;
        delete capital->harbour;
        capital->harbour = nullptr;
    }
    capital->cluster = nullptr;
}

// The weight of a listed area holds for the choice it was listed for only:
// once the lists no longer name it, it weighs 1 again, and of two equal
// values the lower id wins.
TEST_F(AIStagesTest, AListedAreaWeighsOnlyWhileListed) {
    prefs.colonySize = 2.0f;
    Own(*a, 10);
    FreeLandBeside10(11, 7);
    FreeLandBeside10(12, 8);
    struct SCase {
        std::vector<int> primary, secondary;
        int target;
    };
    const SCase cases[] = {
        {{8}, {}, 12},
        {{}, {}, 11},
        {{}, {8}, 12},
        {{}, {}, 11},
        {{7}, {8}, 11},
        {{8}, {7}, 12},
        {{}, {}, 11},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        prefs.primaryAreas = cases[i].primary;
        prefs.secondaryAreas = cases[i].secondary;
        a->aiEconomy.colonyTarget = 0;
        AIColonise(*a);
        EXPECT_EQ(a->aiEconomy.colonyTarget, cases[i].target) << "case " << i;
    }
}

// Only an area where every free province is the country's claim is asked
// for, and only on the country's fifth day; claims made after an earlier
// call count as well.
TEST_F(AIStagesTest, AColonyIsClaimedForAnAreaOfTheCountrysOwnClaims) {
    StaggerDay(*a);
    auto land = [&](int id, int area) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->area = area;
        AreaProvinces(area).AddTail(p);
        return p;
    };
    auto claimAs = [](CProvince* p, int country) {
        p->SetClaimant(country);
        p->claim = kClaimMission;
    };
    auto claimedAreas = [&] {
        std::vector<int> areas;
        for (const Request& r : RequestsWithId(141))
            areas.push_back(r.IntAt(CColonyClaimEvent::kAreaOffset));
        return areas;
    };
    CProvince* whole[] = {land(20, 7), land(21, 7)};
    CProvince* half = land(22, 8);
    land(23, 8);
    CProvince* owned = land(24, 9);
    CProvince* others = land(25, 10);
    AIClaimColonies(*a);
    EXPECT_TRUE(claimedAreas().empty());

    for (CProvince* p : whole)
        claimAs(p, a->GetIndex());
    claimAs(half, a->GetIndex());
    claimAs(owned, a->GetIndex());
    owned->SetOwner(b);
    claimAs(others, b->GetIndex());
    requests.clear();
    AIClaimColonies(*a);
    EXPECT_EQ(claimedAreas(), std::vector<int>{7});

    // Not on the other days.
    requests.clear();
    today.AddDays(1);
    AIClaimColonies(*a);
    EXPECT_TRUE(claimedAreas().empty());

    // Several whole areas are each asked for once, in ascending order,
    // whatever order their claims come in.
    today.AddDays(-1);
    CProvince* first = land(18, 12);
    CProvince* last = land(26, 12);
    claimAs(first, a->GetIndex());
    claimAs(last, a->GetIndex());
    requests.clear();
    AIClaimColonies(*a);
    EXPECT_EQ(claimedAreas(), (std::vector<int>{7, 12}));
}

TEST_F(AIStagesTest, TheNavalBaseFallbackClearsTheRailroadTarget) {
    prefs.colonySize = 2.0f;
    a->aiEconomy.railroadTarget = 5;
    AIColonise(*a);
    // Without any reachable colony or naval base nothing is posted, and the
    // railroad target stays.
    EXPECT_EQ(a->aiEconomy.railroadTarget, 5);
    EXPECT_TRUE(HasLine("4.5.12"));
}

} // namespace
