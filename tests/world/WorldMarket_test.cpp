// The world market: one market day on a three-country world worked out by
// hand, the pop purchase arithmetic, the stock rules, the strata pools and
// the market's save blocks.
#include "MarketTestSupport.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <vector>

#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "world/Building.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/PopShares.h"
#include "world/PopSupport.h"
#include "world/ProvinceCluster.h"
#include "world/TradeDeal.h"

namespace {

using markettest::MarketWorld;

constexpr int kGrain = kGoodsGrain;
constexpr int kCoal = kGoodsCoal;
constexpr int kClipper = kGoodsClipperConvoy;
constexpr int kSteamer = kGoodsSteamerConvoy;

// Relative closeness for values worked out in double precision.
void ExpectClose(float actual, double expected, const char* what) {
    const double tolerance = std::max(1e-5, std::abs(expected) * 2e-5);
    EXPECT_NEAR(actual, expected, tolerance) << what;
}

// Three countries served in the order C (3), A (1), B (2):
// - A sells grain (300 above its reserve) and buys coal up to a reserve of 50;
//   computer-run, tariff 0.2, ten home ports; a farmer of size 0.5 with 50.
// - B sells grain (100) and coal (80); run by a human, tariff -0.4 (its pops
//   buy at home first); an aristocrat of size 0.2 with 150 (rich).
// - C is primitive (its 50 home ports do not count), sells neither grain nor
//   coal and buys grain up to 20; a clerk of size 0.4 without cash.
// The farmer needs 2 grain, the aristocrat 1 grain and 5 coal of luxury, the
// clerk 1 grain of everyday needs, per unit of size. The world holds 5
// grain and 700 clipper convoys.
class MarketDayTest : public MarketWorld {
protected:
    void SetUp() override {
        MarketWorld::SetUp();
        Write("db\\economy\\resource-prices.txt",
              "grain = 10\ncoal = 16\nclipper_convoy = 100\nsteamer_convoy = 100\n");
        LifeNeeds[7].goods[kGrain] = 2.0f;
        LifeNeeds[0].goods[kGrain] = 1.0f;
        LuxuryNeeds[0].goods[kCoal] = 5.0f;
        EverydayNeeds[4].goods[kGrain] = 1.0f;

        a = &MakeCountry(1);
        a->stock[kGrain] = 1300.0f;
        a->tradeDeal->sell[kCoal] = false;
        a->tradeDeal->amount[kCoal] = 50.0f;
        a->stock[kCoal] = 10.0f;
        a->tariff = 0.2f;
        a->homePorts = 10;
        a->effectiveSizeByType[7] = 0.5f;
        farmer = &AddPop(*a, 10, 7, 0.5f, 50.0f);

        b = &MakeCountry(2, CONTROLLER_LOCAL_HUMAN);
        b->stock[kGrain] = 1100.0f;
        b->stock[kCoal] = 1080.0f;
        b->tariff = -0.4f;
        b->effectiveSizeByType[0] = 0.2f;
        aristocrat = &AddPop(*b, 20, 0, 0.2f, 150.0f);

        c = &MakeCountry(3);
        c->primitive = true;
        c->homePorts = 50;
        c->tradeDeal->sell[kGrain] = false;
        c->tradeDeal->amount[kGrain] = 20.0f;
        c->tradeDeal->sell[kCoal] = false;
        c->stock[kCoal] = 1000.0f;
        c->effectiveSizeByType[4] = 0.4f;
        clerk = &AddPop(*c, 30, 4, 0.4f, 0.0f);

        Rank({3, 1, 2});
        Market().stock[kGrain] = 5.0f;
        Market().stock[kClipper] = 700.0f;
    }

    CCountry* a = nullptr;
    CCountry* b = nullptr;
    CCountry* c = nullptr;
    CPop* farmer = nullptr;
    CPop* aristocrat = nullptr;
    CPop* clerk = nullptr;
};

TEST_F(MarketDayTest, PricesFollowDemandOverSupply) {
    CWorldMarket& m = Market();
    m.UpdatePrices();
    // Pop demand: farmer 1.0 grain; aristocrat 0.2 grain and 1.0 coal; clerk 0.4 grain.
    ExpectClose(m.records[1].demand[kGrain], 1.0, "A's pops");
    ExpectClose(m.records[2].amount[kCoal], 1.0, "B's pops");
    ExpectClose(m.popDemand[kGrain], 1.6, "pop demand of grain");
    // Supply: grain 300 + 100, coal 80; nothing on offer counts as 1.
    ExpectClose(m.supply[kGrain], 400.0, "grain supply");
    ExpectClose(m.supply[kCoal], 80.0, "coal supply");
    ExpectClose(m.supply[kClipper], 1.0, "clipper supply");
    // State demand: 10 ports (C is primitive) give 2 convoys of each kind;
    // steamers are scarce in the world (stock below 10), so x0.1.
    ExpectClose(m.records[CWorldMarket::kStateDemandRecord].amount[kClipper], 2.0, "clippers");
    ExpectClose(m.records[CWorldMarket::kStateDemandRecord].amount[kSteamer], 0.2, "steamers");
    // Demand: C's grain reserve 20 + pops 1.6; A's coal reserve 50 - 10 + 1.0.
    ExpectClose(m.demand[kGrain], 21.6, "grain demand");
    ExpectClose(m.demand[kCoal], 41.0, "coal demand");
    // Prices: base x (demand / supply)^(1/4).
    ExpectClose(m.price[kGrain], 4.820570513667911, "grain price");
    ExpectClose(m.price[kCoal], 13.537655247860958, "coal price");
    ExpectClose(m.price[kClipper], 118.9207115002721, "clipper price");
    ExpectClose(m.price[kSteamer], 66.8740304976422, "steamer price");
    EXPECT_FLOAT_EQ(m.price[kGoodsIron], 0.5f); // no base price: the floor
    // Nothing moved.
    EXPECT_FLOAT_EQ(a->stock[kGrain], 1300.0f);
    EXPECT_FLOAT_EQ(m.stock[kGrain], 5.0f);
    EXPECT_FLOAT_EQ(farmer->cash, 50.0f);
}

TEST_F(MarketDayTest, OneDayMovesGoodsMoneyAndStock) {
    CWorldMarket& m = Market();
    m.RunDay();

    // Sales: the surplus above the reserve leaves the sellers.
    EXPECT_FLOAT_EQ(a->stock[kGrain], 1000.0f);
    EXPECT_FLOAT_EQ(a->goodsWorkA[kGrain], 300.0f);
    EXPECT_FLOAT_EQ(b->stock[kGrain], 1000.0f);
    EXPECT_FLOAT_EQ(b->stock[kCoal], 1000.0f);
    EXPECT_FLOAT_EQ(b->goodsWorkA[kCoal], 80.0f);
    ExpectClose(Income(*a, INCOME_EXPORT), 1446.1711541003733, "A's exports");
    ExpectClose(Income(*b, INCOME_EXPORT), 1565.0694711956676, "B's exports");

    // Strata: A's revenue all goes to its poor, B's to its rich, C's base
    // income (primitive: x0.25) to its middle class.
    ExpectClose(a->poor, 1446.6711541003733, "A's poor");
    EXPECT_FLOAT_EQ(a->rich, 0.0f);
    ExpectClose(b->rich, 1565.8694711956675, "B's rich");
    ExpectClose(c->middle, 0.2, "C's middle");

    // The farmer: paid, bought 0.001 of grain from the world stock (tariff
    // 0.2 x 0.5) and bought a state bond for 640.
    ExpectClose(farmer->cash, 378.73941049074665, "farmer's cash");
    EXPECT_FLOAT_EQ(farmer->lifeSatisfaction, 1.0f);
    EXPECT_FLOAT_EQ(farmer->everydaySatisfaction, 0.0f); // it needs nothing of that class
    EXPECT_FLOAT_EQ(popshares::Get(*farmer, kGrain), 0.0f);
    EXPECT_FLOAT_EQ(a->stateBonds, 1.0f);
    ExpectClose(Income(*a, INCOME_TARIFF), 0.1446171154100373, "A's tariff");
    ExpectClose(a->tariffBase, 1.446171154100373, "A's tariff base");

    // The aristocrat buys at home first (negative tariff): grain and coal.
    ExpectClose(aristocrat->cash, 557.9724041530496, "aristocrat's cash");
    EXPECT_FLOAT_EQ(aristocrat->luxurySatisfaction, 1.0f);
    ExpectClose(Expense(*b, EXPENSE_TARIFF), 0.2900353870118908, "B's tariff expense");
    ExpectClose(b->tariffBase, 1.450176935059454, "B's tariff base");
    EXPECT_FLOAT_EQ(b->stateBonds, 1.0f);

    // The clerk earned 0.134 and spent all of it on less than the grain it
    // took, so its need counts as unmet.
    EXPECT_FLOAT_EQ(clerk->cash, 0.0f);
    EXPECT_FLOAT_EQ(popshares::Get(*clerk, kGrain), 1.0f);
    EXPECT_FLOAT_EQ(clerk->everydaySatisfaction, 0.0f);
    ExpectClose(c->tariffBase, 0.5784684616401493, "C's tariff base");
    EXPECT_FLOAT_EQ(c->stateBonds, 0.0f);

    // Countries buy up to their reserves from the world stock.
    EXPECT_FLOAT_EQ(c->stock[kGrain], 20.0f);
    EXPECT_FLOAT_EQ(c->goodsWorkB[kGrain], 20.0f);
    ExpectClose(Expense(*c, EXPENSE_IMPORT), 96.41141027335821, "C's imports");
    EXPECT_FLOAT_EQ(a->stock[kCoal], 50.0f);
    ExpectClose(Expense(*a, EXPENSE_IMPORT), 541.5062099144383, "A's imports");
    EXPECT_FLOAT_EQ(Expense(*b, EXPENSE_IMPORT), 0.0f);
    ExpectClose(a->cash, 0.1446171154100373 - 541.5062099144383, "A's cash");

    // World stock: grain 5 + 300 + 100 less what pops and C took, then no
    // more than the pops' demand; coal likewise; the state demand takes 2
    // clippers.
    EXPECT_FLOAT_EQ(m.stock[kGrain], 1.6f);
    EXPECT_FLOAT_EQ(m.stock[kCoal], 1.0f);
    EXPECT_FLOAT_EQ(m.stock[kClipper], 698.0f);
    EXPECT_FLOAT_EQ(m.stock[kSteamer], 0.0f);
    // The offers row keeps what the pops left of B's sales.
    ExpectClose(m.offers[2][kGrain], 99.9998, "B's grain offer");
    ExpectClose(m.offers[2][kCoal], 79.999, "B's coal offer");
}

// The steps of a day share the pops they found at its start; a step taken
// alone afterwards finds the pops as they are then.
TEST_F(MarketDayTest, StepsTakenAloneAfterADaySeeThePopsOfNow) {
    CWorldMarket& m = Market();
    m.RunDay();
    CPop& newcomer = AddPop(*a, 11, 7, 0.5f, 0.0f);
    a->stock[kGrain] = 1300.0f; // an export revenue for A's poor
    m.SellAndPayPops();
    EXPECT_GT(newcomer.cash, 0.0f) << "the newcomer is paid";
    newcomer.lifeSatisfaction = -1.0f;
    m.PopsBuy();
    EXPECT_GE(newcomer.lifeSatisfaction, 0.0f) << "the newcomer buys";
}

TEST_F(MarketDayTest, StockBeforeTheStateDemandAndThePopCap) {
    // Without pop demand the cap of the last step does not apply, so the
    // stock shows every movement of the day.
    LifeNeeds[7].goods[kGrain] = 0.0f;
    LifeNeeds[0].goods[kGrain] = 0.0f;
    EverydayNeeds[4].goods[kGrain] = 0.0f;
    LuxuryNeeds[0].goods[kCoal] = 0.0f;
    Market().RunDay();
    // 5 + 300 (A) + 100 (B) - 20 (C's purchase).
    EXPECT_FLOAT_EQ(Market().stock[kGrain], 385.0f);
    // 80 (B) - 40 (A's purchase).
    EXPECT_FLOAT_EQ(Market().stock[kCoal], 40.0f);
}

TEST_F(MarketDayTest, HigherRankedCountryIsServedFirst) {
    // B and C both want grain the world barely has.
    CWorldMarket& m = Market();
    a->stock[kGrain] = 1000.0f; // nothing on offer
    b->stock[kGrain] = 0.0f;
    b->tradeDeal->sell[kGrain] = false;
    b->tradeDeal->amount[kGrain] = 20.0f;
    LifeNeeds[7].goods[kGrain] = 0.0f;
    LifeNeeds[0].goods[kGrain] = 0.0f;
    EverydayNeeds[4].goods[kGrain] = 0.0f;
    m.RunDay();
    EXPECT_FLOAT_EQ(c->stock[kGrain], 5.0f); // C ranks first
    EXPECT_FLOAT_EQ(b->stock[kGrain], 0.0f);

    // With B ranked first, B gets it.
    ClearCountryRankings();
    Rank({2, 1, 3});
    c->stock[kGrain] = 0.0f;
    m.stock[kGrain] = 5.0f;
    m.RunDay();
    EXPECT_FLOAT_EQ(b->stock[kGrain], 5.0f);
    EXPECT_FLOAT_EQ(c->stock[kGrain], 0.0f);

    // A step taken alone after the day follows the ranking of now.
    ClearCountryRankings();
    Rank({3, 1, 2});
    b->stock[kGrain] = 0.0f;
    m.stock[kGrain] = 5.0f;
    m.CountriesBuy();
    EXPECT_FLOAT_EQ(c->stock[kGrain], 5.0f);
    EXPECT_FLOAT_EQ(b->stock[kGrain], 0.0f);
}

TEST_F(MarketDayTest, SellingCountryNeverBuysAndItsReserveIsNoDemand) {
    CWorldMarket& m = Market();
    b->stock[kGrain] = 0.0f; // sells grain but holds none
    b->tradeDeal->amount[kGrain] = 5000.0f;
    m.RunDay();
    EXPECT_FLOAT_EQ(b->stock[kGrain], 0.0f);
    EXPECT_FLOAT_EQ(b->goodsWorkB[kGrain], 0.0f);
    // Demand: only C's reserve and the pops.
    ExpectClose(m.demand[kGrain], 21.6, "grain demand");
}

// Every pop type a country has adds its needs times its size (luxury by the
// size of its rich pops) to each good's demand, in type order: a type
// without any need of a good adds nothing while sizes and the tech factor
// are finite, and leaves no number where one of them is not.
TEST_F(MarketWorld, EveryTypeACountryHasAddsToEachGoodsDemand) {
    LifeNeeds[7].goods[kGrain] = 2.0f;
    LuxuryNeeds[7].goods[kCoal] = 4.0f;
    EverydayNeeds[4].goods[kGrain] = 1.0f;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float clerkSize; // a clerk of type 4 beside the farmers
        float factor;
        float grain, coal, wool; // the demand; NaN for none
    } cases[] = {
        {"finite", 0.25f, 2.0f, 2.0f * (1.0f * 0.25f + 2.0f * 1.5f), 2.0f * 4.0f * 0.5f, 0.0f},
        {"no clerks", 0.0f, 2.0f, 2.0f * 2.0f * 1.5f, 2.0f * 4.0f * 0.5f, 0.0f},
        {"an infinite size", inf, 1.0f, inf, NAN, NAN},
        {"an infinite factor", 0.25f, inf, NAN, NAN, NAN},
    };
    int index = 1;
    for (const Case& k : cases) {
        CCountry& c = MakeCountry(index);
        c.techCategoryFactor = k.factor;
        AddPop(c, 10 * index, 7, 0.5f, 150.0f); // rich
        AddPop(c, 10 * index, 7, 1.0f, 50.0f);
        AddPop(c, 10 * index + 1, 4, k.clerkSize, 0.0f);
        ++index;
    }
    Market().ComputePopDemand();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        const CTradeDeal& record = Market().records[i + 1];
        const struct {
            int good;
            float want;
        } goods[] = {{kGrain, k.grain}, {kCoal, k.coal}, {kGoodsWool, k.wool}};
        for (const auto& g : goods) {
            if (std::isnan(g.want))
                EXPECT_TRUE(std::isnan(record.demand[g.good])) << g.good;
            else
                EXPECT_FLOAT_EQ(record.demand[g.good], g.want) << g.good;
            EXPECT_EQ(std::memcmp(&record.amount[g.good], &record.demand[g.good], sizeof(float)),
                      0);
        }
    }
}

// The market serves countries by the total ranking; empty slots and repeated
// entries are passed over, and countries the ranking does not hold yet (the
// first market day of a game runs before the first ranking) follow in index
// order.
TEST_F(MarketWorld, ServiceOrderFollowsTheRankingThenTheIndex) {
    for (int c : {1, 2, 3, 4})
        MakeCountry(c);
    int order[CWorldMarket::kCountries];
    int count = 0;
    MarketServiceOrder(order, count);
    EXPECT_EQ(std::vector<int>(order, order + count), (std::vector<int>{1, 2, 3, 4}));

    Rank({9, 3, 3, 2}); // 9 has no country
    MarketServiceOrder(order, count);
    EXPECT_EQ(std::vector<int>(order, order + count), (std::vector<int>{3, 2, 1, 4}));
}

TEST_F(MarketWorld, GoodWithoutSupplierHasSupplyOneAndCappedPrice) {
    Write("db\\economy\\resource-prices.txt", "iron = 20\nsteel = 300\n");
    CCountry& c = MakeCountry(4);
    c.tradeDeal->sell[kGoodsIron] = false;
    c.tradeDeal->amount[kGoodsIron] = 16.0f;
    c.tradeDeal->sell[kGoodsSteel] = false;
    c.tradeDeal->amount[kGoodsSteel] = 10000.0f;
    CWorldMarket& m = Market();
    m.UpdatePrices();
    EXPECT_FLOAT_EQ(m.supply[kGoodsIron], 1.0f);
    EXPECT_FLOAT_EQ(m.price[kGoodsIron], 40.0f);   // 20 x 16^(1/4)
    EXPECT_FLOAT_EQ(m.price[kGoodsSteel], 999.0f); // 300 x 10 is above the cap
    EXPECT_FLOAT_EQ(m.price[kGoodsCoal], 0.5f);    // no base price, no demand
}

// Every existing country's turn (in index order) adds its offer, caps the
// stock at 99999 and cuts 45% of the excess above 10000, also when it
// offers nothing.
TEST_F(MarketWorld, OffersEnterTheStockWithCapAndCutPerCountry) {
    MakeCountry(1);
    MakeCountry(2);
    CWorldMarket& m = Market();
    struct Case {
        float start, first, second, expected;
    };
    const Case cases[] = {
        {0.0f, 10000.0f, 0.0f, 10000.0f}, // exactly at the soft cap: no cut
        // 20000 -> 15500 after the first country, -> 13025 after the second.
        {10000.0f, 10000.0f, 0.0f, 13025.0f},
        // 15500 + 5000 = 20500 -> 15775 (one cut at the end would give 18250).
        {10000.0f, 10000.0f, 5000.0f, 15775.0f},
        // 99999 first, then 59499.45, then 37224.6975.
        {95000.0f, 10000.0f, 0.0f, 37224.6975f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.start);
        m.stock[kGrain] = k.start;
        m.offers[1][kGrain] = k.first;
        m.offers[2][kGrain] = k.second;
        m.AddOffersToStock();
        EXPECT_FLOAT_EQ(m.stock[kGrain], k.expected);
    }
    // Offers of an index without a country are not added.
    m.stock[kGrain] = 0.0f;
    m.offers[1][kGrain] = m.offers[2][kGrain] = 0.0f;
    m.offers[7][kGrain] = 50.0f;
    m.AddOffersToStock();
    EXPECT_FLOAT_EQ(m.stock[kGrain], 0.0f);
}

// Supply, demand and the stock's additions take each good on its own: every
// good gets numbers of its own, with the cases spread over all goods so that
// neighbours differ (a seller beside a buyer, a cut beside none), and each
// good's result comes from its own numbers alone.
TEST_F(MarketWorld, SupplyDemandAndStockTakeEveryGoodOnItsOwn) {
    CCountry& seller = MakeCountry(1);
    CCountry& buyer = MakeCountry(2);
    CWorldMarket& m = Market();
    constexpr int kGoods = CWorldMarket::kGoods;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float expectedSupply[kGoods];
    float expectedDemand[kGoods];
    float expectedStock[kGoods];
    for (int g = 0; g < kGoods; ++g) {
        const float n = static_cast<float>(g);
        // The seller sells every third good, a reserve below its stock for
        // some, above it for others, and one that is not a number.
        const bool sells = g % 3 != 1;
        seller.tradeDeal->sell[g] = sells;
        seller.stock[g] = 100.0f + n;
        seller.tradeDeal->amount[g] = g % 5 == 0 ? 200.0f : g % 7 == 0 ? nan : 40.0f + n / 2.0f;
        // The buyer sells none and lacks some goods, not others.
        buyer.tradeDeal->sell[g] = false;
        buyer.stock[g] = g % 4 == 0 ? 500.0f : 10.0f;
        buyer.tradeDeal->amount[g] = 30.0f + n;
        m.records[1].demand[g] = 0.25f * n;
        m.records[2].demand[g] = 1.0f + n;

        const float spare = sells && seller.tradeDeal->amount[g] < seller.stock[g]
                                ? seller.stock[g] - seller.tradeDeal->amount[g]
                                : 0.0f;
        expectedSupply[g] = std::max(1.0f, spare);
        float demand = 0.0f;
        if (!sells && seller.tradeDeal->amount[g] > seller.stock[g])
            demand += seller.tradeDeal->amount[g] - seller.stock[g];
        demand += 0.25f * n;
        if (buyer.tradeDeal->amount[g] > buyer.stock[g])
            demand += buyer.tradeDeal->amount[g] - buyer.stock[g];
        demand += 1.0f + n;
        expectedDemand[g] = demand;

        // The stock: below the soft cap, above it, above the cap.
        const float starts[] = {0.0f, 9000.0f, 95000.0f};
        m.stock[g] = starts[g % 3];
        m.offers[1][g] = 2000.0f + n;
        m.offers[2][g] = g % 2 == 0 ? 0.0f : 500.0f;
        float stock = m.stock[g];
        for (const float offer : {m.offers[1][g], m.offers[2][g]}) {
            stock = std::min(stock + offer, 99999.0f);
            if (stock > 10000.0f) stock -= (stock - 10000.0f) * 0.45f;
        }
        expectedStock[g] = stock;
    }
    Rank({1, 2});
    m.ComputeSupply();
    // The state's demand (nothing in these tables) is where the sums start.
    float* const state = m.records[CWorldMarket::kStateDemandRecord].amount;
    std::fill(state, state + kGoods, 0.0f);
    m.ComputeTotalDemand();
    m.AddOffersToStock();
    for (int g = 0; g < kGoods; ++g) {
        SCOPED_TRACE(g);
        EXPECT_FLOAT_EQ(m.supply[g], expectedSupply[g]);
        EXPECT_FLOAT_EQ(m.demand[g], expectedDemand[g]);
        EXPECT_FLOAT_EQ(m.popDemand[g], m.records[1].demand[g] + m.records[2].demand[g]);
        EXPECT_FLOAT_EQ(m.stock[g], expectedStock[g]);
    }
}

// The state demand takes the inputs of every factory type a country that is
// not primitive may build, wherever the type stands among the factory types,
// times the investment of its capitalists (a tenth of their size times 5
// without a ruling party); the other types add nothing.
TEST_F(MarketWorld, StateDemandTakesTheInputsOfEachAllowedFactoryType) {
    CCountry& c = MakeCountry(1);
    CCountry& primitive = MakeCountry(2);
    CWorldMarket& m = Market();
    constexpr int kGoods = CWorldMarket::kGoods;
    // Types at both ends of the factories' range and on both sides of the
    // second set of sixteen flags.
    const int allowed[] = {kBuildingFirstFactory, kBuildingFirstFactory + 15,
                           kBuildingFirstFactory + 16, kBuildingFirstCorruption - 1};
    const int barred = kBuildingFirstFactory + 7;
    for (const int t : allowed) {
        c.allowedBuildings[t] = true;
        primitive.allowedBuildings[t] = true;
        FactoryInputList[t] = {{t - kBuildingFirstFactory + 1, 2.0f}, {40, 0.5f}};
    }
    FactoryInputList[barred] = {{10, 100.0f}};
    c.allowedBuildings[kBuildingFirstCorruption] = true; // past the factories
    FactoryInputList[kBuildingFirstCorruption] = {{11, 100.0f}};
    c.popSizeByType[3] = 4.0f;
    primitive.primitive = true;
    primitive.popSizeByType[3] = 40.0f;
    std::fill(std::begin(m.stock), std::end(m.stock), 1000.0f); // nothing scarce
    Rank({1, 2});
    m.ComputeStateDemand();
    const float b = 4.0f * 0.1f * 5.0f;
    float expected[kGoods] = {};
    for (const int t : allowed) {
        expected[t - kBuildingFirstFactory + 1] += b * 2.0f;
        expected[40] += b * 0.5f;
    }
    // The inputs' goods, and those of the barred type and the type past the
    // factories, which ask for nothing.
    for (const int g : {1, 16, 17, 30, 40, 10, 11}) {
        SCOPED_TRACE(g);
        EXPECT_FLOAT_EQ(m.records[CWorldMarket::kStateDemandRecord].amount[g], expected[g]);
    }
}

// A country buys every good it does not sell up to its reserve, as far as
// the world's stock goes, wherever the good stands among the goods; a good
// it sells it never buys, and its imports cost their prices.
TEST_F(MarketWorld, CountriesBuyEachGoodTheyDoNotSellOnItsOwn) {
    CCountry& buyer = MakeCountry(1);
    CCountry& seller = MakeCountry(2);
    CWorldMarket& m = Market();
    constexpr int kGoods = CWorldMarket::kGoods;
    // Not sold: the first and last good, both ends of each block of sixteen
    // and a few between; every other good is sold.
    const auto keeps = [](int g) { return g % 16 == 0 || g % 16 == 15 || g % 7 == 3 || g == 48; };
    float expectedWorld[kGoods];
    float expectedHeld[kGoods];
    double cost = 0.0;
    for (int g = 0; g < kGoods; ++g) {
        const float n = static_cast<float>(g);
        buyer.tradeDeal->sell[g] = !keeps(g);
        buyer.stock[g] = 10.0f + n;
        buyer.tradeDeal->amount[g] = 30.0f + 2.0f * n; // wants 20 + n
        seller.tradeDeal->sell[g] = true;
        seller.stock[g] = 5.0f;
        seller.tradeDeal->amount[g] = 100.0f;
        m.stock[g] = g % 2 == 0 ? 1000.0f : 12.5f; // enough, or less than wanted
        m.price[g] = 1.0f + 0.5f * n;
        const float q = keeps(g) ? std::min(20.0f + n, m.stock[g]) : 0.0f;
        expectedWorld[g] = m.stock[g] - q;
        expectedHeld[g] = buyer.stock[g] + q;
        cost += static_cast<double>(m.price[g]) * q;
    }
    Rank({1, 2});
    m.CountriesBuy();
    for (int g = 0; g < kGoods; ++g) {
        SCOPED_TRACE(g);
        EXPECT_FLOAT_EQ(m.stock[g], expectedWorld[g]);
        EXPECT_FLOAT_EQ(buyer.stock[g], expectedHeld[g]);
        EXPECT_FLOAT_EQ(buyer.goodsWorkB[g], expectedHeld[g] - (10.0f + static_cast<float>(g)));
        EXPECT_FLOAT_EQ(seller.stock[g], 5.0f);
    }
    ExpectClose(Expense(buyer, EXPENSE_IMPORT) / buyer.GetPartyEconomicFactor(), cost,
                "the buyer's imports");
    EXPECT_FLOAT_EQ(Expense(seller, EXPENSE_IMPORT), 0.0f);
}

// A country's sale takes each good on its own too: what it holds above its
// reserve of a good it sells goes to its offer and its books, a good it
// keeps leaves its offer as it was, and the revenue adds up good by good.
TEST_F(MarketWorld, SaleTakesEveryGoodOnItsOwn) {
    CCountry& c = MakeCountry(3);
    CWorldMarket& m = Market();
    constexpr int kGoods = CWorldMarket::kGoods;
    float offer[kGoods], stock[kGoods], work[kGoods];
    float revenue = 0.0f;
    for (int g = 0; g < kGoods; ++g) {
        const float n = static_cast<float>(g);
        const bool sells = g % 4 != 2;
        c.tradeDeal->sell[g] = sells;
        c.stock[g] = 50.0f + n;
        // A reserve below the stock for most goods, above it for some.
        c.tradeDeal->amount[g] = g % 3 == 0 ? 80.0f : 20.0f;
        c.goodsWorkA[g] = 1.0f;
        m.price[g] = 1.0f + 0.5f * n;
        m.offers[3][g] = 7.0f;
        const float q = sells ? std::max(0.0f, c.stock[g] - c.tradeDeal->amount[g]) : 0.0f;
        offer[g] = sells ? q : 7.0f;
        stock[g] = c.stock[g] - q;
        work[g] = 1.0f + q;
        if (sells) revenue += m.price[g] * q;
    }
    Rank({3});
    m.SellAndPayPops();
    for (int g = 0; g < kGoods; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(m.offers[3][g], offer[g]);
        EXPECT_EQ(c.stock[g], stock[g]);
        EXPECT_EQ(c.goodsWorkA[g], work[g]);
    }
    EXPECT_EQ(Income(c, INCOME_EXPORT), revenue);
}

// PopBuyGood with the numbers worked out by hand. The price of grain is 5
// (h = 5000); the country's offer row and the pop's domestic row start
// equal unless a case says otherwise.
TEST_F(MarketWorld, PopBuyGoodArithmetic) {
    struct Case {
        const char* what;
        float tariff;    // tariff efficiency 0.5
        int controller;  // computer 0.3, other kinds 0.1
        float cash;
        float stock;     // world stock of grain
        float domestic;  // offers row = domestic row
        float wanted;
        // Expected:
        float unmet;
        float cashAfter;
        float stockAfter;
        float offersAfter;
        float domesticAfter;
        float tariffBase;
        float tariffIncome;
        float tariffExpense;
    };
    const Case cases[] = {
        // World first with a non-negative tariff: L = 2, 0.5 from the world,
        // 1.5 at home; the domestic row falls by min(1500, 10). d = 0.
        // cost = 5000 x 2 x 0.1 = 1000; base = 2 x 0.3 x 5000 = 3000.
        {"world first", 0.0f, CONTROLLER_COMPUTER, 5000.0f, 0.5f, 10.0f, 2000.0f,
         0.0f, 4000.0f, 0.0f, 8.5f, 0.0f, 3000.0f, 0.0f, 0.0f},
        // Home first with a negative tariff (d = -0.2): 1.5 at home (all of
        // the row after the 1000-fold cut), 0.5 from the world.
        // cost = 0.8 x 5000 x 2 x 0.1 = 800; base = 2 x 0.1 x 5000 = 1000;
        // tariff expense = 0.2 x 1000.
        {"home first", -0.4f, CONTROLLER_LOCAL_HUMAN, 5000.0f, 10.0f, 1.5f, 2000.0f,
         0.0f, 4200.0f, 9.5f, 0.0f, 0.0f, 1000.0f, 0.0f, 200.0f},
        // The domestic row shrinks 1000 times faster than the offer: 0.01
        // bought at home empties the pop's row of 3 while the offer keeps
        // 2.99. d = -0.1, computer (0.3): cost = 0.9 x 5000 x 0.01 x 0.1 =
        // 4.5; base = 0.01 x 0.3 x 5000 = 15.
        {"scratch row", -0.2f, CONTROLLER_COMPUTER, 100.0f, 10.0f, 3.0f, 10.0f,
         0.0f, 95.5f, 10.0f, 2.99f, 0.0f, 15.0f, 0.0f, 1.5f},
        // Positive tariff d = 0.1, human (0.1): cost = 1.1 x 5000 x 1 x 0.1
        // = 550, base = 500, income 50. Nothing at home. All was bought, but
        // the cost is above the 450 left: 1 - 450 / 550.
        {"tariff income", 0.2f, CONTROLLER_REMOTE_HUMAN, 1000.0f, 5.0f, 0.0f, 1000.0f,
         0.18181818f, 450.0f, 4.0f, 0.0f, 0.0f, 500.0f, 50.0f, 0.0f},
        // Not enough anywhere: 0.25 of L = 1 is bought, 0.75 unmet.
        // cost = 5000 x 0.25 x 0.1 = 125; base = 0.25 x 0.3 x 5000 = 375.
        {"short", 0.0f, CONTROLLER_COMPUTER, 1000.0f, 0.25f, 0.0f, 1000.0f,
         0.75f, 875.0f, 0.0f, 0.0f, 0.0f, 375.0f, 0.0f, 0.0f},
        // All bought but the cash did not cover it: 1 - 0 / cost.
        {"cash short", 0.0f, CONTROLLER_COMPUTER, 100.0f, 5.0f, 0.0f, 1000.0f,
         1.0f, 0.0f, 4.0f, 0.0f, 0.0f, 1500.0f, 0.0f, 0.0f},
        // Short and the cash did not cover it: still the unbought share.
        {"short and cash short", 0.0f, CONTROLLER_COMPUTER, 100.0f, 0.5f, 0.0f, 1000.0f,
         0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 750.0f, 0.0f, 0.0f},
        // Nothing wanted: satisfied, nothing moves.
        {"nothing wanted", 0.0f, CONTROLLER_COMPUTER, 100.0f, 5.0f, 0.0f, 0.000001f,
         0.0f, 100.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        // No cash: nothing bought.
        {"no cash", 0.0f, CONTROLLER_COMPUTER, 0.0f, 5.0f, 0.0f, 1000.0f,
         1.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DestroyAllCountries();
        CCountry& country = MakeCountry(1, k.controller);
        country.tariff = k.tariff;
        CPop pop(7);
        pop.SetCash(k.cash);
        CWorldMarket& m = Market();
        m.price[kGrain] = 5.0f;
        m.stock[kGrain] = k.stock;
        m.offers[1][kGrain] = k.domestic;
        m.domestic[kGrain] = k.domestic;
        const float unmet = m.PopBuyGood(pop, country, kGrain, k.wanted);
        EXPECT_NEAR(unmet, k.unmet, 1e-4);
        EXPECT_NEAR(pop.cash, k.cashAfter, 1e-3);
        EXPECT_NEAR(m.stock[kGrain], k.stockAfter, 1e-4);
        EXPECT_NEAR(m.offers[1][kGrain], k.offersAfter, 1e-4);
        EXPECT_NEAR(m.domestic[kGrain], k.domesticAfter, 1e-4);
        EXPECT_NEAR(country.tariffBase, k.tariffBase, 1e-3);
        EXPECT_NEAR(Income(country, INCOME_TARIFF), k.tariffIncome, 1e-4);
        EXPECT_NEAR(Expense(country, EXPENSE_TARIFF), k.tariffExpense, 1e-4);
        // Tariff income and expense reach the treasury.
        EXPECT_NEAR(country.cash, k.tariffIncome - k.tariffExpense, 1e-4);
    }
}

TEST_F(MarketWorld, ComputerRunCountryBooksThreeTimesTheTariff) {
    CCountry& computer = MakeCountry(1, CONTROLLER_COMPUTER);
    CCountry& human = MakeCountry(2, CONTROLLER_LOCAL_HUMAN);
    CWorldMarket& m = Market();
    m.price[kGrain] = 5.0f;
    for (CCountry* country : {&computer, &human}) {
        country->tariff = 0.4f;
        CPop pop(7);
        pop.SetCash(1000.0f);
        m.stock[kGrain] = 10.0f;
        m.PopBuyGood(pop, *country, kGrain, 1000.0f);
    }
    EXPECT_FLOAT_EQ(Income(computer, INCOME_TARIFF), 3.0f * Income(human, INCOME_TARIFF));
    EXPECT_FLOAT_EQ(computer.tariffBase, 1500.0f);
    EXPECT_FLOAT_EQ(human.tariffBase, 500.0f);
}

// The pops of one country buy one after another: the tariff base, the cash
// and both books of the tariff take every purchase on top of what the
// country held before, with a positive tariff and with a negative one.
TEST_F(MarketWorld, PopsOfOneCountryBookEveryPurchaseOnTopOfTheBooks) {
    struct Case {
        const char* what;
        float tariff; // tariff efficiency 0.5
        // Expected per pop: the tariff base, the tariff income or expense.
        float base;
        float income;
        float expense;
    };
    // L = 1 grain at 5 from the world stock, computer-run (0.3):
    // base = 1 x 0.3 x 5000 = 1500; tariff = d x base.
    const Case cases[] = {
        {"income", 0.4f, 1500.0f, 300.0f, 0.0f},
        {"expense", -0.4f, 1500.0f, 0.0f, 300.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DestroyAllCountries();
        DestroyProvinceArray();
        CreateProvinceArray();
        LifeNeeds[7].goods[kGrain] = 1000.0f;
        CCountry& c = MakeCountry(1);
        c.tariff = k.tariff;
        c.tariffBase = 2.0f;
        c.cash = 10.0f;
        c.ledger->yearIncome[INCOME_TARIFF] = 7.0f;
        c.ledger->currentIncome[INCOME_TARIFF] = 5.0f;
        CPop& first = AddPop(c, 10, 7, 1.0f, 2000.0f);
        CPop& second = AddPop(c, 20, 7, 1.0f, 2000.0f);
        CWorldMarket& m = Market();
        m.price[kGrain] = 5.0f;
        m.stock[kGrain] = 10.0f;
        m.PopsBuy();
        EXPECT_FLOAT_EQ(m.stock[kGrain], 8.0f);
        EXPECT_FLOAT_EQ(popshares::Get(first, kGrain), 0.0f);
        EXPECT_FLOAT_EQ(popshares::Get(second, kGrain), 0.0f);
        EXPECT_FLOAT_EQ(c.tariffBase, 2.0f + 2.0f * k.base);
        EXPECT_FLOAT_EQ(c.ledger->yearIncome[INCOME_TARIFF], 7.0f + 2.0f * k.income);
        EXPECT_FLOAT_EQ(Income(c, INCOME_TARIFF), 5.0f + 2.0f * k.income);
        EXPECT_FLOAT_EQ(Expense(c, EXPENSE_TARIFF), 2.0f * k.expense);
        EXPECT_FLOAT_EQ(c.cash, 10.0f + 2.0f * (k.income - k.expense));
        // Each pop paid (1 + d) x 5000 x 0.1 of its own cash, then 640 for a
        // state bond.
        const float paid = (1.0f + k.tariff * 0.5f) * 500.0f;
        EXPECT_FLOAT_EQ(first.cash, 2000.0f - paid - 640.0f);
        EXPECT_FLOAT_EQ(second.cash, 2000.0f - paid - 640.0f);
        EXPECT_FLOAT_EQ(c.stateBonds, 2.0f);
    }
}

// A country whose AddMoney does more than add to the cash says so through
// its money path; the pops' purchases then call it once per purchase, and
// the other paths leave the cash where the calls would have.
class MoneyPathCountry : public CCountry {
public:
    using CCountry::CCountry;
    static MoneyPath s_Path;
    void AddMoney(float amount, int flag) override {
        if (s_Path == MoneyPath::kCashUnlessZero && amount == 0.0f) return;
        CCountry::AddMoney(amount, flag);
        calls.push_back(amount);
    }
    MoneyPath GetMoneyPath() const override { return s_Path; }
    float MirroredMoney() const override { return mirror; }
    void EndMoneyBatch(float mirrored, bool gained) override {
        mirror = mirrored;
        batches.push_back(gained);
    }
    std::vector<float> calls;
    float mirror = 0.0f;
    std::vector<bool> batches; // whether each batch had a gain
};
CCountry::MoneyPath MoneyPathCountry::s_Path = CCountry::MoneyPath::kCash;

TEST_F(MarketWorld, PopPurchasesFollowTheCountrysMoneyPath) {
    using Path = CCountry::MoneyPath;
    struct Case {
        const char* what;
        Path path;
        float tariff; // tariff efficiency 0.5
        size_t calls; // AddMoney calls the purchases make
        float cash;   // the country's cash after both pops bought
        float startCash = 10.0f;
    };
    // Two pops buy 1 grain at 5 each from the world stock, computer-run:
    // base 1500, tariff d x 1500 per purchase on top of 10. Without a tariff
    // each purchase adds +0: left out, it keeps a cash of -0 as it is.
    const Case cases[] = {
        {"cash kept by the market", Path::kCash, 0.4f, 0, 610.0f},
        {"zero left out, kept by the market", Path::kCashUnlessZero, 0.4f, 0, 610.0f},
        {"called for each income", Path::kCall, 0.4f, 2, 610.0f},
        {"called for each expense", Path::kCall, -0.4f, 2, -590.0f},
        {"expense kept by the market", Path::kCash, -0.4f, 0, -590.0f},
        {"zeros left out of a cash of -0", Path::kCashUnlessZero, 0.0f, 0, -0.0f, -0.0f},
        {"zeros added to a cash of -0", Path::kCash, 0.0f, 0, 0.0f, -0.0f},
        {"zeros left out of a cash of +0", Path::kCashUnlessZero, 0.0f, 0, 0.0f, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DestroyAllCountries();
        DestroyProvinceArray();
        CreateProvinceArray();
        MoneyPathCountry::s_Path = k.path;
        RegisterCountryFactory(CountryClass::Computer,
                               [](int index) -> CCountry* { return new MoneyPathCountry(index); });
        LifeNeeds[7].goods[kGrain] = 1000.0f;
        auto* made = dynamic_cast<MoneyPathCountry*>(&MakeCountry(1));
        RegisterCountryFactory(CountryClass::Computer, nullptr);
        ASSERT_NE(made, nullptr);
        MoneyPathCountry& c = *made;
        c.tariff = k.tariff;
        c.cash = k.startCash;
        AddPop(c, 10, 7, 1.0f, 2000.0f);
        AddPop(c, 20, 7, 1.0f, 2000.0f);
        CWorldMarket& m = Market();
        m.price[kGrain] = 5.0f;
        m.stock[kGrain] = 10.0f;
        m.PopsBuy();
        EXPECT_EQ(c.calls.size(), k.calls);
        for (float amount : c.calls)
            EXPECT_FLOAT_EQ(amount, k.tariff * 0.5f * 1500.0f);
        EXPECT_FLOAT_EQ(c.cash, k.cash);
        EXPECT_EQ(std::signbit(c.cash), std::signbit(k.cash));
    }
}

// A country that mirrors its cash in a second account gets, after its pops
// bought, the account as the same amounts added one by one in the order the
// calls would have come, and one notice with whether any was a gain.
TEST_F(MarketWorld, PopPurchasesReachTheMirroredAccountInOrder) {
    using Path = CCountry::MoneyPath;
    struct Run {
        std::vector<float> calls;
        float cash = 0.0f;
        float mirror = 0.0f;
        std::vector<bool> batches;
    };
    auto run = [&](Path path, float tariff) {
        DestroyAllCountries();
        DestroyProvinceArray();
        CreateProvinceArray();
        MoneyPathCountry::s_Path = path;
        RegisterCountryFactory(CountryClass::Computer,
                               [](int index) -> CCountry* { return new MoneyPathCountry(index); });
        LifeNeeds[7].goods[kGrain] = 1000.0f;
        auto* made = dynamic_cast<MoneyPathCountry*>(&MakeCountry(1));
        RegisterCountryFactory(CountryClass::Computer, nullptr);
        EXPECT_NE(made, nullptr);
        if (!made) return Run{};
        MoneyPathCountry& c = *made;
        c.tariff = tariff;
        c.cash = 10.0f;
        c.mirror = 0.1f; // a start the amounts do not add to exactly
        // Sizes whose tariffs round differently on each addition.
        for (float size : {1.0f, 0.3f, 0.7f, 0.11f})
            AddPop(c, 10, 7, size, 2000.0f);
        CWorldMarket& m = Market();
        m.price[kGrain] = 5.0f;
        m.stock[kGrain] = 10.0f;
        m.PopsBuy();
        return Run{c.calls, c.cash, c.mirror, c.batches};
    };
    const struct {
        const char* what;
        float tariff;
        bool gained;
    } cases[] = {{"gains", 0.4f, true}, {"expenses", -0.4f, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const Run called = run(Path::kCall, k.tariff);
        const Run mirrored = run(Path::kCashAndMirror, k.tariff);
        ASSERT_EQ(called.calls.size(), 4u);
        float expected = 0.1f;
        for (float amount : called.calls)
            expected += amount;
        EXPECT_TRUE(mirrored.calls.empty());
        EXPECT_EQ(std::memcmp(&mirrored.cash, &called.cash, sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&mirrored.mirror, &expected, sizeof(float)), 0)
            << mirrored.mirror << " against " << expected;
        EXPECT_EQ(mirrored.batches, std::vector<bool>{k.gained});
        EXPECT_TRUE(called.batches.empty());
    }
}

// A pop's purchase at home empties its own copy of the offers row 1000
// times faster than the offer, so a second need for the same good finds
// nothing at home; the next pop starts again from the offers row.
TEST_F(MarketWorld, EveryPopStartsFromTheOffersRow) {
    Write("db\\economy\\resource-prices.txt", "grain = 5\n");
    LifeNeeds[7].goods[kGrain] = 4.0f;
    EverydayNeeds[7].goods[kGrain] = 4.0f;
    CCountry& c = MakeCountry(1);
    c.tariff = -0.4f;
    c.stock[kGrain] = 1000.5f; // offers 0.5 above the reserve
    CPop& first = AddPop(c, 10, 7, 0.5f, 50.0f);  // wants 2 of each class: L = 0.002
    CPop& second = AddPop(c, 10, 7, 0.5f, 50.0f); // the same
    CWorldMarket& m = Market();
    m.RunDay();
    for (CPop* pop : {&first, &second}) {
        EXPECT_FLOAT_EQ(pop->lifeSatisfaction, 1.0f);
        EXPECT_FLOAT_EQ(pop->everydaySatisfaction, 0.0f);
        EXPECT_FLOAT_EQ(popshares::Get(*pop, kGrain), 1.0f);
    }
    // Each pop took 0.002 of the offer; the rest went to the world stock.
    EXPECT_NEAR(m.offers[1][kGrain], 0.496f, 1e-6);
    EXPECT_NEAR(m.stock[kGrain], 0.496f, 1e-6);
}

TEST_F(MarketWorld, CashDecidesWhatAPopBuys) {
    LifeNeeds[0].goods[kGrain] = 1.0f;
    LuxuryNeeds[0].goods[kGoodsCoal] = 1.0f; // coal stands for a luxury good here
    CCountry& c = MakeCountry(1);
    CPop& broke = AddPop(c, 10, 0, 0.1f, 0.0f);
    CPop& almost = AddPop(c, 10, 0, 0.1f, 99.99f);
    CPop& rich = AddPop(c, 10, 0, 0.1f, 100.0f);
    CWorldMarket& m = Market();
    m.stock[kGrain] = 100.0f;
    m.stock[kGoodsCoal] = 100.0f;
    m.PopsBuy();
    for (int g = 0; g < kGoodsCount; ++g)
        EXPECT_FLOAT_EQ(popshares::Get(broke, g), 1.0f) << g;
    EXPECT_FLOAT_EQ(broke.lifeSatisfaction, 0.0f);
    EXPECT_FLOAT_EQ(almost.lifeSatisfaction, 1.0f);
    EXPECT_FLOAT_EQ(almost.luxurySatisfaction, 0.0f);
    EXPECT_FLOAT_EQ(popshares::Get(almost, kGoodsCoal), 0.0f);
    EXPECT_FLOAT_EQ(rich.luxurySatisfaction, 1.0f);
    EXPECT_LT(m.stock[kGoodsCoal], 100.0f);
}

// A pop without cash learns that every want went unmet, day after day; once
// it has cash again it buys, and when the cash is gone its wants are unmet
// again. Day by day the cash of a farmer who needs grain (held by the world),
// beside one who never has cash and whose province gains a pop on the way.
TEST_F(MarketWorld, PopWithoutCashIsServedAsSuchAfterEveryDayWithCash) {
    LifeNeeds[7].goods[kGrain] = 1.0f;
    CCountry& c = MakeCountry(1);
    CPop& farmer = AddPop(c, 10, 7, 0.5f, 0.0f);
    CPop& poor = AddPop(c, 11, 7, 0.5f, 0.0f);
    struct Day {
        float cash;
        bool poorProvinceGrows;
        float life, grainUnmet;
    };
    const Day days[] = {
        {0.0f, false, 0.0f, 1.0f},  {0.0f, false, 0.0f, 1.0f}, {50.0f, false, 1.0f, 0.0f},
        {0.0f, true, 0.0f, 1.0f},   {0.0f, false, 0.0f, 1.0f}, {50.0f, true, 1.0f, 0.0f},
        {50.0f, false, 1.0f, 0.0f}, {0.0f, false, 0.0f, 1.0f},
    };
    CWorldMarket& m = Market();
    int day = 0;
    for (const Day& d : days) {
        SCOPED_TRACE(testing::Message() << "day " << ++day);
        farmer.SetCash(d.cash);
        if (d.poorProvinceGrows) AddPop(c, 11, 9, 0.1f, 0.0f);
        m.stock[kGrain] = 100.0f;
        m.PopsBuy();
        EXPECT_EQ(farmer.lifeSatisfaction, d.life);
        EXPECT_EQ(popshares::Get(farmer, kGrain), d.grainUnmet);
        EXPECT_EQ(popshares::Get(farmer, kGoodsIron), d.cash > 0.0f ? 0.0f : 1.0f);
        EXPECT_EQ(poor.lifeSatisfaction, 0.0f);
        EXPECT_EQ(poor.everydaySatisfaction, 0.0f);
        EXPECT_EQ(popshares::Get(poor, kGrain), 1.0f);
        EXPECT_EQ(popshares::Get(poor, kGoodsIron), 1.0f);
    }
}

// Full market days of a pop whose stratum is paid nothing (the poor pay all
// their pool in tax): without cash it learns every day that every want went
// unmet; given cash it buys and is still not paid; it is paid again once the
// tax falls or once it becomes a clerk, whose stratum is paid; where bonds
// cost less than nothing it buys one without cash, also when it was served
// without cash the day before. A row of clerks, each paid and buying every
// day, and farmers without cash follows it, longer than the market looks
// ahead.
TEST_F(MarketWorld, UnpaidPopWithoutCashOverFullMarketDays) {
    Write("db\\economy\\resource-prices.txt", "grain = 1\n");
    LifeNeeds[7].goods[kGrain] = 1.0f;
    LifeNeeds[4].goods[kGrain] = 1.0f;
    Economy().factoryMinPriceLaissezFaire = -100.0f; // bonds at 3.2 x -100
    CCountry& c = MakeCountry(1);
    c.middleTax = 0.0f;
    c.effectiveSizeByType[7] = 1.0f;
    c.effectiveSizeByType[4] = 1.0f;
    CPop& pop = AddPop(c, 10, 7, 0.5f, 0.0f);
    CPop& clerk = AddPop(c, 10, 4, 0.5f, 0.0f);
    std::vector<CPop*> row;
    for (int type : {7, 4, 4, 7, 7, 4, 7, 4, 7, 7, 7, 4})
        row.push_back(&AddPop(c, 11, type, 0.5f, 0.0f));
    CParty cheapBonds;
    cheapBonds.economicPolicy = kPolicyLaissezFaire;
    struct Day {
        float cash; // given to the pop before the day, unless below 0
        float poorTax;
        int type;
        bool cheapBonds;
        float cashLow, cashHigh; // the pop's cash after the day, exact where equal
        float life, grainUnmet, popBonds;
    };
    const Day days[] = {
        {-1.0f, 1.0f, 7, false, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {-1.0f, 1.0f, 7, false, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {50.0f, 1.0f, 7, false, 49.0f, 50.0f, 1.0f, 0.0f, 0.0f}, // buys, is not paid
        {0.0f, 1.0f, 7, false, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {-1.0f, 1.0f, 7, false, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {-1.0f, 0.0f, 7, false, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f}, // paid 0.5, buys
        {0.0f, 1.0f, 7, false, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {-1.0f, 1.0f, 7, false, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {-1.0f, 1.0f, 4, false, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f}, // a clerk: paid, buys
        {0.0f, 1.0f, 7, false, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {-1.0f, 1.0f, 7, false, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {-1.0f, 1.0f, 7, true, 320.0f, 320.0f, 0.0f, 1.0f, 1.0f},
        {-1.0f, 1.0f, 7, true, 639.0f, 640.0f, 1.0f, 0.0f, 1.0f},
    };
    CWorldMarket& m = Market();
    int day = 0;
    for (const Day& d : days) {
        SCOPED_TRACE(testing::Message() << "day " << ++day);
        if (d.cash >= 0.0f) {
            pop.SetCash(d.cash);
            for (CPop* p : row)
                if (p->type == 7) p->SetCash(0.0f);
        }
        if (pop.type != d.type) pop.SetType(d.type);
        c.poorTax = d.poorTax;
        c.rulingPartyObject = d.cheapBonds ? &cheapBonds : nullptr;
        c.stateBonds = 0.0f;
        std::vector<float> rowCash;
        for (const CPop* p : row) rowCash.push_back(p->cash);
        m.stock[kGrain] = 100.0f;
        m.RunDay();
        for (std::size_t i = 0; i < row.size(); ++i) {
            const CPop& p = *row[i];
            if (p.type == 4) {
                EXPECT_GT(p.cash, rowCash[i]) << i;
                EXPECT_EQ(p.lifeSatisfaction, 1.0f) << i;
            } else if (d.poorTax == 0.0f) { // paid, then buys
                EXPECT_GT(p.cash, 0.0f) << i;
                EXPECT_EQ(p.lifeSatisfaction, 1.0f) << i;
            } else if (!d.cheapBonds) {
                EXPECT_EQ(p.cash, 0.0f) << i;
                EXPECT_EQ(p.lifeSatisfaction, 0.0f) << i;
            }
        }
        if (d.cashLow == d.cashHigh) {
            EXPECT_EQ(pop.cash, d.cashLow);
        } else {
            EXPECT_GT(pop.cash, d.cashLow);
            EXPECT_LT(pop.cash, d.cashHigh);
        }
        EXPECT_EQ(pop.lifeSatisfaction, d.life);
        EXPECT_EQ(pop.everydaySatisfaction, 0.0f);
        EXPECT_EQ(popshares::Get(pop, kGrain), d.grainUnmet);
        EXPECT_EQ(popshares::Get(pop, kGoodsIron), d.life > 0.0f ? 0.0f : 1.0f);
        // The clerks and the row's farmers buy bonds too where they are cheap.
        EXPECT_FLOAT_EQ(c.stateBonds,
                        d.popBonds + (d.cheapBonds ? 1.0f + static_cast<float>(row.size()) : 0.0f));
        EXPECT_EQ(clerk.lifeSatisfaction, 1.0f);
    }
    c.rulingPartyObject = nullptr;
}

// Over full market days a country's farmers without cash, whose stratum is
// paid nothing, are passed over on the pay walk once served so; its clerks,
// wherever they stand among them, are still paid and buy, each in its turn.
// Each case is one country's pops in order of the walk (f a farmer, c a
// clerk), runs longer than the market looks ahead among them; a country
// served after it always has one clerk.
TEST_F(MarketWorld, PayWalkPassesOverIdleFarmersWhereverTheyStand) {
    Write("db\\economy\\resource-prices.txt", "grain = 1\n");
    LifeNeeds[7].goods[kGrain] = 1.0f;
    LifeNeeds[8].goods[kGrain] = 1.0f;
    LifeNeeds[4].goods[kGrain] = 1.0f;
    // f a farmer, l a labourer (both of the poor, who earn nothing here), c
    // a clerk; eight places and more are looked over eight at a time.
    const char* const cases[] = {
        "f",
        "ffffffffffff",
        "fc",
        "cf",
        "fcfcfcfcfcfcf",
        "fffffffffffc",
        "cfffffffffff",
        "ccfffffffffcc",
        "flflflflcflflflflfc",
        "ccccccccffffffffllllllllc",
        "lcfcfcfcllffccccclfcl",
    };
    CWorldMarket& m = Market();
    int index = 1;
    int province = 10;
    for (const char* pops : cases) {
        SCOPED_TRACE(pops);
        CCountry& c = MakeCountry(index);
        CCountry& after = MakeCountry(index + 1);
        Rank({index, index + 1});
        index += 2;
        for (CCountry* country : {&c, &after}) {
            country->poorTax = 1.0f;
            country->middleTax = 0.0f;
            country->effectiveSizeByType[7] = 1.0f;
            country->effectiveSizeByType[8] = 1.0f;
            country->effectiveSizeByType[4] = 1.0f;
        }
        std::vector<CPop*> walk;
        for (const char* p = pops; *p; ++p)
            walk.push_back(&AddPop(c, province, *p == 'c' ? 4 : *p == 'l' ? 8 : 7, 0.5f, 0.0f));
        CPop& later = AddPop(after, province + 1, 4, 0.5f, 0.0f);
        province += 2;
        for (int day = 1; day <= 3; ++day) {
            SCOPED_TRACE(testing::Message() << "day " << day);
            std::vector<float> before;
            for (const CPop* pop : walk)
                before.push_back(pop->cash);
            const float laterBefore = later.cash;
            m.stock[kGrain] = 1000.0f;
            m.RunDay();
            for (std::size_t i = 0; i < walk.size(); ++i) {
                const CPop& pop = *walk[i];
                if (pop.type == 4) {
                    EXPECT_GT(pop.cash, before[i]) << i;
                    EXPECT_EQ(pop.lifeSatisfaction, 1.0f) << i;
                    EXPECT_EQ(popshares::Get(pop, kGrain), 0.0f) << i;
                } else {
                    EXPECT_EQ(pop.cash, 0.0f) << i;
                    EXPECT_EQ(pop.lifeSatisfaction, 0.0f) << i;
                    EXPECT_EQ(popshares::Get(pop, kGrain), 1.0f) << i;
                }
            }
            EXPECT_GT(later.cash, laterBefore);
            EXPECT_EQ(later.lifeSatisfaction, 1.0f);
        }
    }
}

// The pops in the order the lists give: countries by index, their
// provinces, each province's pops.
std::vector<CPop*> PopsInListOrder() {
    std::vector<CPop*> order;
    for (int c = 0; c < CWorldMarket::kCountries; ++c)
        if (const CCountry* country = GetCountryByIndex(c))
            for (int id : country->ownedProvinces)
                for (CPop* pop : GetProvince(id)->pops) order.push_back(pop);
    return order;
}

CPop* PopAt(int province, int at) {
    return GetProvince(province)->pops.ListItemAt(at);
}

// The order in which the first n pops buy grain: with the world's grain for
// k and a half wants (a want is 0.001), the pop left with half its want is
// the k-th.
std::vector<CPop*> BuyingOrder(CWorldMarket& m, std::size_t n) {
    std::vector<CPop*> order;
    for (std::size_t k = 0; k < n; ++k) {
        m.stock[kGrain] = 0.001f * (static_cast<float>(k) + 0.5f);
        m.PopsBuy();
        for (CPop* pop : PopsInListOrder())
            if (std::fabs(popshares::Get(*pop, kGrain) - 0.5f) < 1e-3f) order.push_back(pop);
    }
    return order;
}

// A pop moved to another province's list (or to the end of its own), at its
// head or its tail.
void MovePop(CPop* pop, int to, bool atHead) {
    pop->province->pops.Remove(pop);
    pop->SetProvince(GetProvince(to));
    if (atHead)
        pop->province->pops.AddHead(pop);
    else
        pop->province->pops.AddTail(pop);
}

// What the market noted of each pop on its last walk (served without cash)
// stays with that pop when the lists of provinces and pops change between
// market days. The farmers earn nothing; on the first day every other pop
// in the order of the walk has cash, on the second none has: each must then
// be served as one without cash, which a pop that had cash the day before
// is not if it is taken for one already served so.
TEST_F(MarketWorld, PopsWithoutCashAreServedSoAfterEveryChangeOfTheLists) {
    Write("db\\economy\\resource-prices.txt", "grain = 1\n");
    LifeNeeds[7].goods[kGrain] = 1.0f;
    CCountry& one = MakeCountry(1);
    one.poorTax = 1.0f;
    one.effectiveSizeByType[7] = 1.0f;
    for (int id : {10, 11, 12, 13, 14})
        for (int k = 0; k < 3; ++k)
            AddPop(one, id, 7, 1.0f, 0.0f);
    CWorldMarket& m = Market();
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"nothing", [] {}},
        {"a pop joins the first province", [&] { AddPop(one, 10, 7, 1.0f, 0.0f); }},
        {"a pop joins a province in the middle", [&] { AddPop(one, 12, 7, 1.0f, 0.0f); }},
        {"a pop goes",
         [&] {
             CPop* pop = PopAt(11, 0);
             pop->province->pops.Remove(pop);
             delete pop;
         }},
        {"a pop moves to the head of another province", [&] { MovePop(PopAt(13, 1), 10, true); }},
        {"a pop moves within its province", [&] { MovePop(PopAt(12, 0), 12, false); }},
        {"the country gives up its first province", [&] { one.ownedProvinces.Remove(10); }},
        {"the country's provinces in a new order",
         [&] {
             one.ownedProvinces.Remove(12);
             one.ownedProvinces.AddTail(12);
         }},
        {"a new country with pops, served first",
         [&] {
             CCountry& two = MakeCountry(2);
             two.poorTax = 1.0f;
             two.effectiveSizeByType[7] = 1.0f;
             AddPop(two, 20, 7, 1.0f, 0.0f);
             Rank({2, 1});
         }},
        {"a province changes hands",
         [&] {
             one.ownedProvinces.Remove(14);
             GetCountryByIndex(2)->ownedProvinces.AddHead(14);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        std::vector<CPop*> order = PopsInListOrder();
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i]->SetCash(i % 2 ? 50.0f : 0.0f);
        m.stock[kGrain] = 1000.0f;
        m.RunDay();
        for (std::size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(order[i]->lifeSatisfaction, i % 2 ? 1.0f : 0.0f) << i;
        c.change();
        order = PopsInListOrder();
        for (CPop* pop : order)
            pop->SetCash(0.0f);
        m.stock[kGrain] = 1000.0f;
        m.RunDay();
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(order[i]->cash, 0.0f) << i;
            EXPECT_EQ(order[i]->lifeSatisfaction, 0.0f) << i;
            EXPECT_EQ(popshares::Get(*order[i], kGrain), 1.0f) << i;
        }
    }
}

// The market keeps each country's demand sums from one walk to the next
// while no pop it reads has changed. After every kind of change to the pops
// (through the pop's setters, the province's pop steps, a save block, the
// lists or a market day) the demand kept must equal that of a market that
// walks every pop afresh, to the bit, for the country changed and the one
// left alone.
TEST_F(MarketWorld, KeptDemandEqualsAFreshWalkAfterEveryChangeOfThePops) {
    Write("db\\economy\\resource-prices.txt", "grain = 1\ncoal = 500\n");
    LifeNeeds[7].goods[kGrain] = 2.0f;
    LuxuryNeeds[7].goods[kCoal] = 4.0f;
    LifeNeeds[4].goods[kGrain] = 1.0f;
    EverydayNeeds[4].goods[kCoal] = 0.5f;
    LuxuryNeeds[4].goods[kCoal] = 1.0f;
    CCountry& one = MakeCountry(1);
    one.poorTax = 1.0f;
    one.middleTax = 1.0f;
    one.effectiveSizeByType[7] = 1.0f;
    one.effectiveSizeByType[4] = 1.0f;
    AddPop(one, 10, 7, 0.5f, 50.0f);
    AddPop(one, 10, 7, 0.3f, 150.0f); // rich
    AddPop(one, 11, 4, 0.4f, 0.0f);
    AddPop(one, 11, 7, 0.05f, 0.0f);
    AddPop(one, 11, 7, 0.1f, 0.0f);
    AddPop(one, 12, 7, 0.9f, 20.0f);
    CCountry& two = MakeCountry(2);
    AddPop(two, 20, 7, 0.5f, 120.0f);
    Rank({1, 2});
    const struct {
        const char* what;
        std::function<void()> change;
        bool moves; // the change moves the first country's demand
    } changes[] = {
        {"nothing", [] {}, false},
        {"a size", [&] { PopAt(10, 0)->SetSize(0.7f); }, true},
        {"a type", [&] { PopAt(10, 0)->SetType(4); }, true},
        {"cash up to rich", [&] { PopAt(10, 0)->SetCash(120.0f); }, true},
        {"cash down from rich", [&] { PopAt(10, 1)->SetCash(99.0f); }, true},
        {"cash from none", [&] { PopAt(11, 0)->SetCash(5.0f); }, false},
        {"cash to a negative zero", [&] { PopAt(11, 1)->SetCash(-0.0f); }, false},
        {"a month's growth",
         [&] {
             one.popGrowthMod = 1.6f;
             GetProvince(12)->GrowPops();
             one.popGrowthMod = 1.0f;
         },
         true},
        {"a pop split", [&] { GetProvince(12)->SplitPop(PopAt(12, 0)); }, false},
        {"small pops merge", [&] { GetProvince(11)->MergeSmallPops(); }, false},
        {"a pop moves", [&] { MovePop(PopAt(10, 0), 12, false); }, false},
        {"a pop goes", [&] { GetProvince(12)->DeletePop(PopAt(12, 0)); }, true},
        {"a save block read into a pop",
         [&] {
             const std::string text = "pop = { size = 0.25 cash = 300 }";
             CParser in("pop", text.data(), text.size());
             ASSERT_EQ(in.ReadStatement(), 1);
             ASSERT_EQ(PopAt(11, 0)->Read(in), 0);
         },
         true},
        {"a market day",
         [&] {
             Market().stock[kGrain] = 1000.0f;
             Market().stock[kCoal] = 1000.0f;
             Market().RunDay();
         },
         true},
        {"the tech factor", [&] { one.techCategoryFactor = 1.25f; }, true},
        {"the tech factor to not a number",
         [&] { one.techCategoryFactor = std::numeric_limits<float>::quiet_NaN(); }, true},
        {"the tech factor back", [&] { one.techCategoryFactor = 1.25f; }, true},
        {"a life need", [] { LifeNeeds[7].goods[kGrain] = 3.0f; }, true},
        {"an everyday need of a new good", [] { EverydayNeeds[7].goods[kCoal] = 0.5f; }, true},
        {"a luxury need", [] { LuxuryNeeds[4].goods[kCoal] = 2.0f; }, true},
        {"a need of a type the country lacks", [] { LifeNeeds[1].goods[kGrain] = 5.0f; },
         false},
        {"a need back to none", [] { EverydayNeeds[7].goods[kCoal] = 0.0f; }, true},
    };
    CWorldMarket& kept = Market();
    kept.ComputePopDemand();
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        std::vector<float> before(std::begin(kept.records[1].demand),
                                  std::end(kept.records[1].demand));
        c.change();
        kept.ComputePopDemand();
        {
            CWorldMarket fresh;
            fresh.ComputePopDemand();
            for (int country : {1, 2}) {
                EXPECT_EQ(std::memcmp(kept.records[country].demand, fresh.records[country].demand,
                                      sizeof kept.records[country].demand),
                          0)
                    << country;
                EXPECT_EQ(std::memcmp(kept.records[country].amount, fresh.records[country].amount,
                                      sizeof kept.records[country].amount),
                          0)
                    << country;
            }
        }
        const bool moved = std::memcmp(before.data(), kept.records[1].demand,
                                       sizeof kept.records[1].demand) != 0;
        if (c.moves) {
            EXPECT_TRUE(moved);
        }
    }
}

// The province's count of its pops' demand changes moves with each change the
// market's demand reads: a type, a size, cash reaching or leaving +0 or the
// rich, through the pop's setters and its save block.
TEST_F(MarketWorld, PopChangesTheDemandReadsMoveTheProvincesCount) {
    CCountry& one = MakeCountry(1);
    CPop& pop = AddPop(one, 10, 7, 0.5f, 50.0f);
    const CProvince& province = *GetProvince(10);
    auto read = [&](const char* text) {
        CParser in("pop", text, std::strlen(text));
        ASSERT_EQ(in.ReadStatement(), 1);
        ASSERT_EQ(pop.Read(in), 0);
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a type", [&] { pop.SetType(4); }},
        {"a size", [&] { pop.SetSize(0.25f); }},
        {"cash to rich", [&] { pop.SetCash(100.0f); }},
        {"cash from rich", [&] { pop.SetCash(99.5f); }},
        {"cash to +0", [&] { pop.SetCash(0.0f); }},
        {"cash to -0", [&] { pop.SetCash(-0.0f); }},
        {"cash from -0 to +0", [&] { pop.SetCash(0.0f); }},
        {"cash from +0 to not a number",
         [&] { pop.SetCash(std::numeric_limits<float>::quiet_NaN()); }},
        {"cash from not a number to +0", [&] { pop.SetCash(0.0f); }},
        {"cash from +0", [&] { pop.SetCash(0.001f); }},
        {"a save block's size", [&] { read("pop = { size = 0.75 }"); }},
        {"a save block's cash", [&] { read("pop = { cash = 200 }"); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = province.popDemandChanges;
        c.change();
        EXPECT_GT(province.popDemandChanges, before);
    }
}

// A good the world does not hold and the country does not offer: the pop
// buys nothing, a want of 0.1 or less counts as met, and the pop's cash and
// the country's offer are still kept within their bounds (an offer below
// zero only where the pop has cash to ask with). Bonds cost 640 here.
TEST_F(MarketWorld, GoodWithoutSupplyKeepsCashAndOfferInBounds) {
    struct Case {
        const char* what;
        float cash, offer, size;
        float unmet, cashAfter, offerAfter, bonds;
    };
    const Case cases[] = {
        {"small want", 50.0f, 0.0f, 0.05f, 0.0f, 50.0f, 0.0f, 0.0f},
        {"want", 50.0f, 0.0f, 0.5f, 1.0f, 50.0f, 0.0f, 0.0f},
        {"cash above its bound", 150000.0f, 0.0f, 0.5f, 1.0f, 99999.0f - 640.0f, 0.0f, 1.0f},
        {"offer below zero", 50.0f, -5.0f, 0.5f, 1.0f, 50.0f, 0.0f, 0.0f},
        {"offer below zero, no cash", 0.0f, -5.0f, 0.5f, 1.0f, 0.0f, -5.0f, 0.0f},
        {"both out of bounds", 150000.0f, -5.0f, 0.5f, 1.0f, 99999.0f - 640.0f, 0.0f, 1.0f},
    };
    LifeNeeds[7].goods[kGrain] = 1.0f;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DestroyAllCountries();
        DestroyProvinceArray();
        CreateProvinceArray();
        CCountry& c = MakeCountry(1);
        CPop& pop = AddPop(c, 10, 7, k.size, k.cash);
        CWorldMarket& m = Market();
        m.offers[1][kGrain] = k.offer;
        m.PopsBuy();
        EXPECT_FLOAT_EQ(popshares::Get(pop, kGrain), k.unmet);
        EXPECT_FLOAT_EQ(pop.lifeSatisfaction, k.cash > 0.0f ? 1.0f - k.unmet : 0.0f);
        EXPECT_FLOAT_EQ(pop.cash, k.cashAfter);
        EXPECT_FLOAT_EQ(m.offers[1][kGrain], k.offerAfter);
        EXPECT_FLOAT_EQ(c.stateBonds, k.bonds);
        EXPECT_FLOAT_EQ(m.stock[kGrain], 0.0f);
    }
}

// A pop that buys a good from the world's stock takes the country's offer of
// it below zero back to zero, whether the pops buy one by one (grain their
// only need) or four at a time (two more needs without any supply); a pop
// without cash buys nothing and leaves the offer as it is.
TEST_F(MarketWorld, PurchaseFromTheStockTakesANegativeOfferToZero) {
    Write("db\\economy\\resource-prices.txt", "grain = 1\n");
    struct Case {
        const char* what;
        bool moreNeeds;
        int pops;
        float cash;
        float offerAfter;
    };
    const Case cases[] = {
        {"one by one", false, 1, 50.0f, 0.0f},
        {"four at a time", true, 5, 50.0f, 0.0f},
        {"no cash", true, 5, 0.0f, -5.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DestroyAllCountries();
        DestroyProvinceArray();
        CreateProvinceArray();
        ResetPopNeeds();
        LifeNeeds[7].goods[kGrain] = 1.0f;
        if (k.moreNeeds) LifeNeeds[7].goods[kGoodsFish] = LifeNeeds[7].goods[kGoodsWool] = 1.0f;
        CCountry& c = MakeCountry(1);
        for (int i = 0; i < k.pops; ++i) AddPop(c, 10, 7, 1.0f, k.cash);
        market_.reset();
        CWorldMarket& m = Market();
        m.price[kGrain] = 1.0f;
        m.stock[kGrain] = 100.0f;
        m.offers[1][kGrain] = -5.0f;
        m.offers[1][kGoodsCoal] = 2.0f; // no pop needs coal
        m.PopsBuy();
        EXPECT_EQ(m.offers[1][kGrain], k.offerAfter);
        EXPECT_EQ(m.offers[1][kGoodsCoal], 2.0f);
        EXPECT_LT(m.stock[kGrain], k.cash > 0.0f ? 100.0f : 100.5f);
    }
}

// Pops of one type whose needs have no supply at all, in every state of
// cash and size, more than four of them and mixed with pops that take the
// one-by-one purchase (no cash, cash above its bound): each pop's wants and
// satisfactions are its own. A want above 0.1 is unmet, a smaller one met, a
// pop below the smallest cash misses every want; grain is needed in two
// tiers. A need that is not a number gives an unmet share that is none.
TEST_F(MarketWorld, PopsWithoutAnySupplyKeepTheirOwnWants) {
    constexpr int kFish = kGoodsFish;
    constexpr int kWool = kGoodsWool;
    struct Pop {
        const char* what;
        float size, cash;
        float grain, fish, wool, coal; // unmet shares (wool with a finite need)
        float life, everyday, luxury;
        bool woolCounted; // a want of wool exists: NaN with a NaN need
    };
    const Pop pops[] = {
        {"wants", 0.5f, 50.0f, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, true},
        {"small wants", 0.08f, 50.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.0f, true},
        {"below the smallest cash", 0.5f, 1e-7f, 2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, false},
        {"rich", 0.5f, 200.0f, 2.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.0f, true},
        {"no size", 0.0f, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true},
        {"no cash", 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false},
        {"cash above its bound", 0.5f, 150000.0f, 2.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.0f, true},
        {"rich, other wants", 0.3f, 100.0f, 2.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.0f, true},
        {"wants again", 0.5f, 50.0f, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, true},
        {"small wants again", 0.08f, 50.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.0f, true},
    };
    for (const bool nanNeed : {false, true}) {
        SCOPED_TRACE(nanNeed ? "a need that is not a number" : "finite needs");
        DestroyAllCountries();
        DestroyProvinceArray();
        CreateProvinceArray();
        ResetRules();
        LifeNeeds[7].goods[kGrain] = 1.0f;
        LifeNeeds[7].goods[kFish] = 0.5f;
        EverydayNeeds[7].goods[kGrain] = 2.0f;
        EverydayNeeds[7].goods[kWool] = nanNeed ? std::numeric_limits<float>::quiet_NaN() : 0.05f;
        LuxuryNeeds[7].goods[kCoal] = 1.0f;
        CCountry& c = MakeCountry(1);
        std::vector<CPop*> added;
        for (const Pop& p : pops)
            added.push_back(&AddPop(c, 10, 7, p.size, p.cash));
        CWorldMarket& m = Market();
        m.PopsBuy();
        for (std::size_t i = 0; i < std::size(pops); ++i) {
            const Pop& p = pops[i];
            const CPop& pop = *added[i];
            SCOPED_TRACE(p.what);
            EXPECT_EQ(popshares::Get(pop, kGrain), p.grain);
            EXPECT_EQ(popshares::Get(pop, kFish), p.fish);
            EXPECT_EQ(popshares::Get(pop, kCoal), p.coal);
            EXPECT_EQ(pop.lifeSatisfaction, p.life);
            EXPECT_EQ(pop.luxurySatisfaction, p.luxury);
            if (nanNeed && p.woolCounted) {
                EXPECT_TRUE(std::isnan(popshares::Get(pop, kWool)));
                EXPECT_TRUE(std::isnan(pop.everydaySatisfaction));
            } else {
                EXPECT_EQ(popshares::Get(pop, kWool), p.wool);
                EXPECT_EQ(pop.everydaySatisfaction, p.everyday);
            }
            EXPECT_EQ(popshares::Get(pop, kGoodsIron), p.cash > 0.0f ? 0.0f : 1.0f);
            EXPECT_FALSE(std::signbit(popshares::Get(pop, kGoodsIron)));
        }
        // Nothing was bought; only the pop with cash above its bound took a
        // bond (640 here).
        EXPECT_EQ(added[0]->cash, 50.0f);
        EXPECT_EQ(added[2]->cash, 1e-7f);
        EXPECT_EQ(added[6]->cash, 99999.0f - 640.0f);
        EXPECT_EQ(c.stateBonds, 1.0f);
    }
}

// Pops of one type whose goods either have supply or none at all, more
// than four of them: taken four at a time, they must end exactly as when
// each buys alone in turn (the way of a country whose money goes through
// AddMoney). Grain is held by the world in a small stock that runs out on
// the way and is needed in two tiers, cattle is offered at home (a negative
// tariff: home first) and fruit is a luxury held by the world; fish, iron,
// wool, dye and coal have no offer. One pop runs out of cash on its first
// purchase and misses every want after it; pops without cash or with cash
// above its bound buy alone between the others. The countries served after
// it offer other goods each, and some come back to the goods with supply of
// one served before them, with more such sets between than the purchase keeps.
// The same again with a tariff, so that the first country's pops take from
// the world stock first and then buy at home.
TEST_F(MarketWorld, PopsWithSupplyBuyFourAtATimeAsEachAlone) {
    using Path = CCountry::MoneyPath;
    constexpr int kFish = kGoodsFish;
    constexpr int kCattle = kGoodsCattle;
    constexpr int kFruit = kGoodsFruit;
    const float pops[][2] = {
        {0.5f, 50.0f},  {0.08f, 50.0f}, {0.5f, 0.1f},      {0.5f, 200.0f}, {0.3f, 0.0f},
        {0.5f, 50.0f},  {0.4f, 120.0f}, {0.5f, 150000.0f}, {0.2f, 80.0f},  {0.5f, 60.0f},
        {0.6f, 300.0f}, {0.5f, 40.0f},  {0.1f, 30.0f},
    };
    // The goods the later countries offer, in their order.
    const int laterOffers[] = {kCattle, kFish, kGoodsIron, kGoodsWool, kGoodsDye, kFish, kCattle};
    struct Result {
        std::vector<float> pops;   // per pop: its shares, satisfactions and cash
        std::vector<float> market; // stock, the country's offers, its cash and books
    };
    auto run = [&](Path path, float tariff) {
        DestroyAllCountries();
        DestroyProvinceArray();
        CreateProvinceArray();
        ResetRules();
        market_.reset();
        LifeNeeds[7].goods[kGrain] = 1.0f;
        LifeNeeds[7].goods[kFish] = 0.5f;
        LifeNeeds[7].goods[kCattle] = 0.5f;
        LifeNeeds[7].goods[kGoodsIron] = 0.2f;
        EverydayNeeds[7].goods[kGrain] = 2.0f;
        EverydayNeeds[7].goods[kGoodsWool] = 0.05f;
        EverydayNeeds[7].goods[kGoodsDye] = 0.3f;
        LuxuryNeeds[7].goods[kCoal] = 1.0f;
        LuxuryNeeds[7].goods[kFruit] = 0.5f;
        MoneyPathCountry::s_Path = path;
        RegisterCountryFactory(CountryClass::Computer,
                               [](int index) -> CCountry* { return new MoneyPathCountry(index); });
        CCountry& c = MakeCountry(1);
        std::vector<CCountry*> later;
        for (int i = 0; i < static_cast<int>(std::size(laterOffers)); ++i)
            later.push_back(&MakeCountry(2 + i));
        RegisterCountryFactory(CountryClass::Computer, nullptr);
        c.tariff = tariff;
        c.cash = 10.0f;
        std::vector<CPop*> added;
        for (const auto& p : pops)
            added.push_back(&AddPop(c, 10, 7, p[0], p[1]));
        CWorldMarket& m = Market();
        for (std::size_t i = 0; i < later.size(); ++i) {
            later[i]->cash = 10.0f;
            for (int j = 0; j < 5; ++j)
                added.push_back(&AddPop(*later[i], 20 + static_cast<int>(i), 7, 0.5f,
                                        40.0f + 10.0f * static_cast<float>(j)));
            m.offers[2 + i][laterOffers[i]] = 0.0005f;
            m.price[laterOffers[i]] = 2.0f;
        }
        m.price[kGrain] = 5.0f;
        m.price[kCattle] = 3.0f;
        m.price[kFruit] = 7.0f;
        m.stock[kGrain] = 0.004f;
        m.stock[kFruit] = 1.0f;
        m.offers[1][kCattle] = 0.0015f;
        m.PopsBuy();
        Result r;
        for (const CPop* pop : added) {
            for (int g = 0; g < popshares::kGoods; ++g)
                r.pops.push_back(popshares::Get(*pop, g));
            r.pops.insert(r.pops.end(), {pop->lifeSatisfaction, pop->everydaySatisfaction,
                                         pop->luxurySatisfaction, pop->cash});
        }
        r.market.insert(r.market.end(), std::begin(m.stock), std::end(m.stock));
        r.market.insert(r.market.end(), std::begin(m.offers[1]), std::end(m.offers[1]));
        r.market.insert(r.market.end(), {c.cash, c.tariffBase, c.stateBonds});
        for (std::size_t i = 0; i < later.size(); ++i) {
            r.market.insert(r.market.end(), std::begin(m.offers[2 + i]), std::end(m.offers[2 + i]));
            r.market.insert(r.market.end(), {later[i]->cash, later[i]->tariffBase});
        }
        return r;
    };
    for (const float tariff : {-0.4f, 0.25f}) {
        SCOPED_TRACE(tariff);
        const Result alone = run(Path::kCall, tariff);
        const Result four = run(Path::kCash, tariff);
        ASSERT_EQ(alone.pops.size(), four.pops.size());
        const std::size_t perPop =
            alone.pops.size() / (std::size(pops) + 5 * std::size(laterOffers));
        for (std::size_t i = 0; i < alone.pops.size(); ++i)
            EXPECT_EQ(std::memcmp(&alone.pops[i], &four.pops[i], sizeof(float)), 0)
                << "pop " << i / perPop << " value " << i % perPop << ": " << alone.pops[i]
                << " alone, " << four.pops[i] << " four at a time";
        for (std::size_t i = 0; i < alone.market.size(); ++i)
            EXPECT_EQ(std::memcmp(&alone.market[i], &four.market[i], sizeof(float)), 0)
                << "market value " << i << ": " << alone.market[i] << " alone, " << four.market[i];
        // The walk came where it shows: the stock ran out, the pop without
        // enough cash missed its later wants.
        EXPECT_EQ(four.market[kGrain], 0.0f);
        EXPECT_EQ(four.pops[2 * perPop + kFish], 1.0f);
        EXPECT_EQ(four.pops[0 * perPop + kFish], 1.0f);
        EXPECT_EQ(four.pops[1 * perPop + kGoodsIron], 0.0f);
    }
}

TEST_F(MarketWorld, PopsOfTheCapitalClusterBuyFirst) {
    Write("db\\economy\\resource-prices.txt", "grain = 1\n");
    LifeNeeds[7].goods[kGrain] = 1.0f;
    CCountry& c = MakeCountry(1);
    CPop& far = AddPop(c, 10, 7, 1.0f, 50.0f);
    CPop& nearFirst = AddPop(c, 20, 7, 1.0f, 50.0f);
    CPop& nearSecond = AddPop(c, 30, 7, 1.0f, 50.0f);
    CLandCluster home;
    GetProvince(20)->cluster = &home;
    GetProvince(30)->cluster = &home;
    c.capital = 20;
    CWorldMarket& m = Market();
    m.stock[kGrain] = 0.001f; // one pop's want (L = 0.001)
    m.PopsBuy();
    // Each pop of the capital's cluster went to the head of the list, so the
    // one visited last buys first.
    EXPECT_FLOAT_EQ(popshares::Get(nearSecond, kGrain), 0.0f);
    EXPECT_FLOAT_EQ(popshares::Get(nearFirst, kGrain), 1.0f);
    EXPECT_FLOAT_EQ(popshares::Get(far, kGrain), 1.0f);
    GetProvince(20)->cluster = nullptr;
    GetProvince(30)->cluster = nullptr;
}

// The types buy in turn, in their order; within a type first the pops of
// the capital's cluster, the one visited last first, then the others in the
// order of the walk. So after the country has grown past the pops it had,
// with every pop in the capital's cluster and with none.
TEST_F(MarketWorld, EachTypeBuysTheCapitalClusterBackwardsThenTheOthers) {
    Write("db\\economy\\resource-prices.txt", "grain = 1\n");
    LifeNeeds[4].goods[kGrain] = 1.0f;
    LifeNeeds[7].goods[kGrain] = 1.0f;
    CCountry& c = MakeCountry(1);
    CLandCluster home;
    c.capital = 11;
    int made = 0;
    auto add = [&](int province, int pops) {
        for (int k = 0; k < pops; ++k) AddPop(c, province, made++ % 3 == 0 ? 4 : 7, 1.0f, 50.0f);
    };
    add(10, 2);
    add(11, 3);
    add(12, 1);
    add(13, 2);
    GetProvince(11)->cluster = &home;
    GetProvince(13)->cluster = &home;
    auto expected = [&] {
        std::vector<CPop*> order;
        for (int type : {4, 7}) {
            std::vector<CPop*> heads;
            std::vector<CPop*> tails;
            for (CPop* pop : PopsInListOrder())
                if (pop->type == type) (pop->province->cluster == &home ? heads : tails).push_back(pop);
            order.insert(order.end(), heads.rbegin(), heads.rend());
            order.insert(order.end(), tails.begin(), tails.end());
        }
        return order;
    };
    CWorldMarket& m = Market();
    auto clusters = [&](CLandCluster* cluster) {
        for (int id : c.ownedProvinces) GetProvince(id)->cluster = cluster;
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"heads and tails of two types", [] {}},
        {"the country grows past the pops it had", [&] {
             add(12, 4);
             add(14, 5);
             add(10, 3);
             GetProvince(14)->cluster = &home;
         }},
        {"every pop in the capital's cluster", [&] { clusters(&home); }},
        {"no pop in the capital's cluster", [&] { clusters(nullptr); }},
    };
    for (const auto& change : changes) {
        change.change();
        EXPECT_EQ(BuyingOrder(m, PopsInListOrder().size()), expected()) << change.what;
    }
    clusters(nullptr);
}

// The pops buy in the order of the country's provinces and of each
// province's list, however many provinces and pops each has: the world's
// grain goes to the first nine and a half of them.
TEST_F(MarketWorld, PopsBuyInTheOrderOfTheProvincesAndTheirLists) {
    Write("db\\economy\\resource-prices.txt", "grain = 1\n");
    LifeNeeds[7].goods[kGrain] = 1.0f;
    CCountry& c = MakeCountry(1);
    // Eleven provinces, owned in an order of their own, with one to three
    // pops each, made in turns across the provinces.
    const int provinces[] = {17, 12, 20, 10, 15, 11, 19, 13, 16, 18, 14};
    std::vector<std::vector<CPop*>> made(std::size(provinces));
    for (int turn = 0; turn < 3; ++turn)
        for (std::size_t k = 0; k < std::size(provinces); ++k)
            if (turn <= provinces[k] % 3) made[k].push_back(&AddPop(c, provinces[k], 7, 1.0f, 50.0f));
    std::vector<CPop*> order;
    for (const auto& pops : made)
        order.insert(order.end(), pops.begin(), pops.end());
    ASSERT_GT(order.size(), 10u);
    CWorldMarket& m = Market();
    m.stock[kGrain] = 0.0095f; // nine and a half pops' wants (L = 0.001)
    m.PopsBuy();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const float want = i < 9 ? 0.0f : i == 9 ? 0.5f : 1.0f;
        EXPECT_NEAR(popshares::Get(*order[i], kGrain), want, 1e-3) << "pop " << i;
    }
}

// The market keeps what it found of the countries, their provinces and their
// pops from one day to the next, and looks again where a list changed: after
// every change the pops buy in the order of the lists as they are now, and
// the demand counts them all.
TEST_F(MarketWorld, PopsBuyInTheOrderOfTheListsAfterEveryChange) {
    Write("db\\economy\\resource-prices.txt", "grain = 1\n");
    LifeNeeds[7].goods[kGrain] = 1.0f;
    CCountry& one = MakeCountry(1);
    for (int id : {12, 10, 14, 11, 13})
        for (int k = 0; k <= id % 2; ++k) AddPop(one, id, 7, 1.0f, 50.0f);
    CWorldMarket& m = Market();
    // No country is ranked, so the lists' order is that of the countries'
    // indices.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"nothing", [] {}},
        {"a pop joins a province", [&] { AddPop(one, 14, 7, 1.0f, 50.0f); }},
        {"a pop goes", [&] {
             CPop* pop = PopAt(11, 0);
             pop->province->pops.Remove(pop);
             delete pop;
         }},
        {"a pop moves to the head of another province", [&] { MovePop(PopAt(13, 1), 12, true); }},
        {"a pop moves within its province", [&] { MovePop(PopAt(13, 0), 13, false); }},
        {"the country gives up a province", [&] { one.ownedProvinces.Remove(10); }},
        {"the country's provinces in a new order", [&] {
             one.ownedProvinces.Remove(12);
             one.ownedProvinces.AddTail(12);
         }},
        {"a new country with pops", [&] {
             CCountry& two = MakeCountry(2);
             AddPop(two, 20, 7, 1.0f, 50.0f);
             AddPop(two, 21, 7, 1.0f, 50.0f);
         }},
        {"a province changes hands", [&] {
             one.ownedProvinces.Remove(14);
             GetCountryByIndex(2)->ownedProvinces.AddHead(14);
         }},
    };
    for (const auto& c : changes) {
        c.change();
        const std::vector<CPop*> order = PopsInListOrder();
        EXPECT_EQ(BuyingOrder(m, order.size()), order) << c.what;
        m.UpdatePrices();
        float pops = 0.0f;
        for (int country : {1, 2}) pops += m.records[country].demand[kGrain];
        EXPECT_FLOAT_EQ(pops, static_cast<float>(order.size())) << c.what;
    }
}

TEST_F(MarketWorld, PopInvestmentByEconomicPolicy) {
    Economy().factoryExtraCost = 10.0f;
    struct Case {
        int policy; // -1: no ruling party
        float cash;
        float cashAfter;
        float bonds;
    };
    // Two factory levels: n x k = 20.
    const Case cases[] = {
        {-1, 641.0f, 1.0f, 1.0f},                  // P = 200
        {-1, 640.0f, 640.0f, 0.0f},                // 3.2 P must be below the cash
        {kPolicyLaissezFaire, 800.0f, 96.0f, 1.0f}, // P = 20 + 200
        {kPolicyInterventionism, 1400.0f, 1400.0f - 1344.0f, 1.0f}, // P = 420
        {kPolicyStateCapitalism, 99999.0f, 99999.0f, 0.0f},         // (20 + 2000) x 200
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.policy);
        DestroyAllCountries();
        CCountry& c = MakeCountry(1);
        c.buildingLevels[20] = 1;
        c.buildingLevels[45] = 1;
        CParty party;
        if (k.policy >= 0) {
            party.economicPolicy = k.policy;
            c.rulingPartyObject = &party;
        }
        CPop pop(3);
        pop.SetCash(k.cash);
        Market().PopInvest(pop, c);
        EXPECT_NEAR(pop.cash, k.cashAfter, 1e-2);
        EXPECT_FLOAT_EQ(c.stateBonds, k.bonds);
        c.rulingPartyObject = nullptr;
    }
}

// The base income of each stratum (poor E, middle 2E, rich 4E with E = 1 x
// the effective size; no revenue), and the pools of absent strata: rich to
// middle (else poor), middle to rich (else poor), poor to middle (else rich).
// A stratum is absent when its size is not above 0; only a negative size
// leaves a pool behind.
TEST_F(MarketWorld, StrataPoolsOfBaseIncome) {
    struct Case {
        const char* what;
        float rich, middle, poor; // effective sizes of aristocrats, clerks, farmers
        float expectRich, expectMiddle, expectPoor;
    };
    const Case cases[] = {
        {"all present", 1.0f, 1.0f, 1.0f, 4.0f, 2.0f, 1.0f},
        {"no rich", 0.0f, 1.0f, 1.0f, 0.0f, 2.0f, 1.0f},
        {"only poor", 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 2.0f},
        {"only middle", 0.0f, 3.0f, 0.0f, 0.0f, 6.0f, 0.0f},
        {"only rich", 0.5f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f},
        {"rich pool to the middle", -1.0f, 1.0f, 1.0f, 0.0f, -2.0f, 1.0f},
        {"rich pool to the poor", -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, -3.0f},
        {"middle pool to the rich", 1.0f, -1.0f, 1.0f, 2.0f, 0.0f, 1.0f},
        {"poor pool to the middle", 0.0f, 1.0f, -1.0f, 0.0f, 1.0f, 0.0f},
        {"no stratum: all to the rich", 0.0f, 0.0f, -1.0f, -1.0f, 0.0f, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DestroyAllCountries();
        CCountry& c = MakeCountry(1);
        c.effectiveSizeByType[0] = k.rich;
        c.effectiveSizeByType[4] = k.middle;
        c.effectiveSizeByType[7] = k.poor;
        Market().SellAndPayPops();
        EXPECT_FLOAT_EQ(c.rich, k.expectRich);
        EXPECT_FLOAT_EQ(c.middle, k.expectMiddle);
        EXPECT_FLOAT_EQ(c.poor, k.expectPoor);
    }
}

TEST_F(MarketWorld, ExportRevenueWithoutStrataReachesNoPool) {
    Write("db\\economy\\resource-prices.txt", "grain = 16\n");
    CCountry& c = MakeCountry(1);
    c.stock[kGrain] = 1010.0f;
    c.effectiveSizeByType[9] = 1.0f; // slaves belong to no stratum
    CWorldMarket& m = Market();
    m.UpdatePrices();
    m.SellAndPayPops();
    EXPECT_FLOAT_EQ(Income(c, INCOME_EXPORT), 5.0f); // 10 at the floor price 0.5
    EXPECT_FLOAT_EQ(c.rich, 0.0f);
    EXPECT_FLOAT_EQ(c.middle, 0.0f);
    EXPECT_FLOAT_EQ(c.poor, 0.0f);
    EXPECT_FLOAT_EQ(c.cash, 0.0f); // exports never reach the treasury
}

TEST_F(MarketWorld, PaysPopsByStratumAndCorruption) {
    Write("db\\economy\\resource-prices.txt", "");
    CCountry& c = MakeCountry(1);
    c.richTax = c.middleTax = c.poorTax = 0.0f;
    c.effectiveSizeByType[0] = 1.0f;
    c.effectiveSizeByType[4] = 1.0f;
    c.effectiveSizeByType[7] = 1.0f;
    // Pools: rich 4, middle 2, poor 1; rates 4 / (25 x 0.04) = 4,
    // 2 / (5 x 0.2) = 2, 1 / 1 = 1.
    CPop& aristocrat = AddPop(c, 10, 0, 0.5f, 0.0f);
    CPop& clerk = AddPop(c, 10, 4, 0.5f, 0.0f);
    CPop& farmer = AddPop(c, 10, 7, 0.5f, 0.0f);
    CPop& slave = AddPop(c, 10, 9, 0.5f, 0.0f);
    CPop& baronsAristocrat = AddPop(c, 20, 0, 0.5f, 0.0f);
    CPop& baronsFarmer = AddPop(c, 20, 7, 0.5f, 99998.8f);
    CBuilding* barons = new CBuilding();
    barons->type = 55;
    GetProvince(20)->corruptionBuilding = barons;
    Market().SellAndPayPops();
    EXPECT_FLOAT_EQ(aristocrat.cash, 2.0f);
    EXPECT_FLOAT_EQ(clerk.cash, 1.0f);
    EXPECT_FLOAT_EQ(farmer.cash, 0.5f);
    EXPECT_FLOAT_EQ(slave.cash, 0.0f);
    EXPECT_FLOAT_EQ(baronsAristocrat.cash, 4.0f);
    EXPECT_FLOAT_EQ(baronsFarmer.cash, 99999.0f); // + 0.25, clamped
}

// Where every stratum's rate is zero, a pop gains a zero: its cash stays as
// it is within its bounds, a negative zero turns positive, and a size that is
// not finite makes the gain undefined, which takes the cash to the floor.
TEST_F(MarketWorld, StratumWithoutPayKeepsCashWithinBounds) {
    Write("db\\economy\\resource-prices.txt", "");
    struct Case {
        const char* what;
        float size, cash, expectCash;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"cash kept", 2.0f, 50.0f, 50.0f},
        {"no cash", 2.0f, 0.0f, 0.0f},
        {"negative zero turns positive", 2.0f, -0.0f, 0.0f},
        {"negative size, negative zero", -2.0f, -0.0f, -0.0f},
        {"above the cap", 2.0f, 1.0e6f, 99999.0f},
        {"below the floor", 2.0f, -5.0f, 0.0f},
        {"cash not a number", 2.0f, nan, 0.0f},
        {"infinite size", inf, 50.0f, 0.0f},
        {"size not a number", nan, 50.0f, 0.0f},
    };
    CCountry& c = MakeCountry(1);
    std::vector<CPop*> pops;
    for (const Case& k : cases) pops.push_back(&AddPop(c, 10, 7, k.size, k.cash));
    CPop& slave = AddPop(c, 10, 9, inf, 50.0f); // slaves are never paid
    Market().SellAndPayPops();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(pops[i]->cash),
                  std::bit_cast<std::uint32_t>(cases[i].expectCash));
    }
    EXPECT_EQ(slave.cash, 50.0f);
}

// ---------------------------------------------------------------------------
// Files and blocks

TEST_F(MarketWorld, BasePricesFromTheirFile) {
    Write("db\\economy\\resource-prices.txt",
          "# comment\ncotton = 12.5\nnot_a_good = 7\ncoal = { 3 }\n}\nradio = 90\n");
    CWorldMarket& m = Market();
    EXPECT_FLOAT_EQ(m.basePrice[kGoodsCotton], 12.5f);
    EXPECT_FLOAT_EQ(m.basePrice[kGoodsCoal], 0.0f);
    EXPECT_FLOAT_EQ(m.basePrice[kGoodsRadio], 90.0f); // read on after a stray brace
    EXPECT_FLOAT_EQ(m.stock[kGoodsCotton], 0.0f);
    EXPECT_EQ(GetWorldMarket(), &m);
    EXPECT_FLOAT_EQ(GoodsWorldPrice(kGoodsCotton), 0.0f); // no day yet
    m.price[kGoodsCotton] = 14.0f;
    EXPECT_FLOAT_EQ(GoodsWorldPrice(kGoodsCotton), 14.0f);
    market_.reset();
    EXPECT_EQ(GetWorldMarket(), nullptr);
    EXPECT_FLOAT_EQ(GoodsWorldPrice(kGoodsCotton), 0.0f);
}

TEST_F(MarketWorld, GeneratedBasePricesLoad) {
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    CWorldMarket m;
    for (int g = 1; g <= kGoodsLast; ++g)
        EXPECT_GT(m.basePrice[g], 0.0f) << GoodsWord(g);
    EXPECT_FLOAT_EQ(m.basePrice[0], 0.0f);
}

TEST_F(MarketWorld, SurplusNeedsSupplyAboveDemandAndStock) {
    CWorldMarket& m = Market();
    EXPECT_FALSE(popsupport::MarketHasSurplus(kGrain));
    m.supply[kGrain] = 5.0f;
    m.demand[kGrain] = 4.0f;
    EXPECT_FALSE(popsupport::MarketHasSurplus(kGrain)); // no stock
    m.stock[kGrain] = 1.0f;
    EXPECT_TRUE(popsupport::MarketHasSurplus(kGrain));
    m.demand[kGrain] = 5.0f;
    EXPECT_FALSE(popsupport::MarketHasSurplus(kGrain));
    EXPECT_FALSE(popsupport::MarketHasSurplus(49));
}

// Writes "key = <block>" into a file of the folder and returns its text.
std::string SaveBlock(int keyword, CFieldDescriptor* block, const halbrent::test::TempDir& dir) {
    const std::string path = (dir / "block.txt").string();
    CParser out(path.c_str(), "w");
    CPairField pair(keyword, block);
    EXPECT_EQ(pair.Write(out, 0), 0);
    EXPECT_EQ(out.Close(), 0);
    return dir.read("block.txt");
}

// Reads the block saved by SaveBlock into the object.
template <class T> void LoadBlock(int keyword, T& object, const halbrent::test::TempDir& dir) {
    const std::string path = (dir / "block.txt").string();
    CParser in(path.c_str(), "r");
    ASSERT_EQ(in.ReadStatement(), 1);
    EXPECT_EQ(in.Lhs().kind, keyword);
    ASSERT_TRUE(in.RhsIsBlock());
    EXPECT_EQ(object.Read(in), 0);
    EXPECT_EQ(in.ReadStatement(), -1);
}

TEST_F(MarketWorld, WorldMarketBlockRoundTrip) {
    CWorldMarket& m = Market();
    m.stock[kGoodsCotton] = 12.25f;
    m.stock[kGoodsRadio] = 99999.0f;
    m.stock[kGrain] = 0.5f;
    const std::string text = SaveBlock(KW_worldmarket, m.Write(), dir_);
    EXPECT_NE(text.find("cotton = 12.250"), std::string::npos) << text;
    EXPECT_NE(text.find("radio = 99999.000"), std::string::npos) << text;
    EXPECT_EQ(text.find("none"), std::string::npos) << text;

    CWorldMarket other;
    LoadBlock(KW_worldmarket, other, dir_);
    for (int g = 0; g < kGoodsCount; ++g)
        EXPECT_FLOAT_EQ(other.stock[g], m.stock[g]) << g;
}

TEST_F(MarketWorld, WorldMarketBlockReadsRecordsByTagAndPassesOverTheRest) {
    const std::string tag = GetCountryTagById(5);
    const std::string first = GetCountryTagById(0);
    const std::string text = "coal = 40 iron = -5 radio = 200000 unknown = 3 " + tag + " = { amount = { 1, 2, 3 } sell = { 0 0 1 } } " +
                             first + " = { demand = { 7 } } XYZQ = { amount = { 9 } } "
                             "iron = { 1 } grain = 12 } radio = 5";
    CWorldMarket& m = Market();
    CParser reader("block", text.data(), text.size());
    EXPECT_EQ(m.Read(reader), 0);
    EXPECT_FLOAT_EQ(m.stock[kCoal], 40.0f);
    EXPECT_FLOAT_EQ(m.stock[kGrain], 12.0f);
    EXPECT_FLOAT_EQ(m.stock[kGoodsIron], 0.0f);      // kept within 0..99999
    EXPECT_FLOAT_EQ(m.stock[kGoodsRadio], 99999.0f); // the later 5 is after the closing brace
    EXPECT_FLOAT_EQ(m.records[5].amount[2], 3.0f);
    EXPECT_FLOAT_EQ(m.records[5].amount[3], CTradeDeal::kDefaultAmount);
    EXPECT_FALSE(m.records[5].sell[0]);
    EXPECT_TRUE(m.records[5].sell[2]);
    EXPECT_FLOAT_EQ(m.records[0].demand[0], 7.0f);
    for (int c = 0; c < CWorldMarket::kRecords; ++c) {
        if (c == 5) continue;
        EXPECT_FLOAT_EQ(m.records[c].amount[0], CTradeDeal::kDefaultAmount) << c;
    }
}

// A statement without "=" is reported and passed over; the block is read on
// to its own closing brace, so a record's statements are never taken for the
// market's, nor the record's closing brace for the market's.
TEST_F(MarketWorld, WorldMarketBlockPassesOverAMissingEqualsSign) {
    const std::string tag = GetCountryTagById(5);
    const std::string text = "coal = 4 grain 7 iron = 3 " + tag + " = { amount = { 2 } price 3 amount = { 4 } } " +
                             "radio = 6 } after = 1";
    CWorldMarket& m = Market();
    CParser reader("block", text.data(), text.size());
    const int before = GetCriticalErrorCount();
    EXPECT_EQ(m.Read(reader), 0);
    EXPECT_EQ(GetCriticalErrorCount() - before, 2);
    EXPECT_FLOAT_EQ(m.stock[kCoal], 4.0f);
    EXPECT_FLOAT_EQ(m.stock[kGoodsIron], 3.0f);
    EXPECT_FLOAT_EQ(m.records[5].amount[0], 4.0f);
    EXPECT_FLOAT_EQ(m.stock[kGoodsRadio], 6.0f);
    EXPECT_STREQ(reader.PeekToken().Text(), "after");
}

TEST(TradeDeal, DefaultsAndRoundTrip) {
    halbrent::test::TempDir dir;
    platform::setGameFolder(dir.path());
    CTradeDeal deal;
    for (int g = 0; g < CTradeDeal::kGoods; ++g) {
        EXPECT_TRUE(deal.sell[g]);
        EXPECT_FLOAT_EQ(deal.amount[g], 1000.0f);
        EXPECT_FLOAT_EQ(deal.demand[g], 0.0f);
        EXPECT_FLOAT_EQ(deal.price[g], 0.0f);
    }
    deal.sell[3] = false;
    deal.amount[3] = 12.5f;
    deal.amount[48] = 0.0f;
    deal.demand[4] = 9.0f; // not written
    const std::string text = SaveBlock(KW_tradedeal, deal.Write(), dir);
    EXPECT_NE(text.find("amount"), std::string::npos);
    EXPECT_LT(text.find("amount"), text.find("sell"));

    CTradeDeal back;
    LoadBlock(KW_tradedeal, back, dir);
    for (int g = 0; g < CTradeDeal::kGoods; ++g) {
        EXPECT_EQ(back.sell[g], deal.sell[g]) << g;
        EXPECT_FLOAT_EQ(back.amount[g], deal.amount[g]) << g;
    }
    EXPECT_FLOAT_EQ(back.demand[4], 0.0f);
    platform::setGameFolder({});
}

TEST(TradeDeal, ReadsListsAndReportsUnknownKeys) {
    struct Case {
        const char* text;
        int result;
        int errors;
        float amount0, amount1, price1, demand48;
        bool sell1;
    };
    const Case cases[] = {
        {"price = { 1, 2 } amount = { 5 6 } }", 0, 0, 5, 6, 2, 0, true},
        // 50 values: the 50th is dropped.
        {"demand = { 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
         "0 0 0 0 0 0 0 0 4 8 } }",
         0, 0, 1000, 1000, 0, 4, true},
        {"sell = { 1, -1, 2 } }", 0, 0, 1000, 1000, 0, 0, false},
        // An unknown key is reported and reading goes on, its block passed over.
        {"colour = 5 shade = { amount = { 1 } } amount = { 3 } }", 0, 2, 3, 1000, 0, 0, true},
        // A word in a list is reported and the rest of that list passed over.
        {"amount = { 1 x 2 } price = { 0 7 } }", 0, 1, 1, 1000, 7, 0, true},
        {"amount = { 1 { 2 } 3 } price = { 0 9 } }", 0, 1, 1, 1000, 9, 0, true},
        // A statement without "=" is reported and passed over.
        {"amount = { 2 } price 3 amount = { 4 } }", 0, 1, 4, 1000, 0, 0, true},
        // The file ends inside the block.
        {"amount = { 2 3", -1, 0, 2, 3, 0, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        CTradeDeal deal;
        const int before = GetCriticalErrorCount();
        CParser reader("block", k.text, std::strlen(k.text));
        EXPECT_EQ(deal.Read(reader), k.result);
        EXPECT_EQ(GetCriticalErrorCount() - before, k.errors);
        EXPECT_FLOAT_EQ(deal.amount[0], k.amount0);
        EXPECT_FLOAT_EQ(deal.amount[1], k.amount1);
        EXPECT_FLOAT_EQ(deal.price[1], k.price1);
        EXPECT_FLOAT_EQ(deal.demand[48], k.demand48);
        EXPECT_EQ(deal.sell[1], k.sell1);
    }
}

} // namespace
