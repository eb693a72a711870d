/*
 * Checks building projects in a province from their rule files to their completion. The first part
 * covers the keywords, the claims and the tables of prices and days; the second works on provinces
 * in a small world, where a message starts a project, a country pays for it, and the day's message
 * completes it once the shared current date reaches its due date. Completion changes fort,
 * railroad or harbour levels, the claim and the natives' militancy, and may notify the local
 * player. The last test writes a project record and reads it back through the parser. Helpers on
 * the fixture build the provinces, countries, pops and messages.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "RuleDataTestSupport.h"
#include "core/CriticalError.h"
#include "core/EventClasses.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/ZUEvent.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/EconomyMisc.h"
#include "world/Goods.h"
#include "world/Harbour.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceHooks.h"
#include "world/ProvinceProject.h"

namespace {

// ---- Kinds and tables ------------------------------------------------------------------

TEST(ProjectKinds, KeywordsAndClaimsMapToKinds) {
    // Kinds run from 0 to 5, and 6 stands for no project. Cash and an unknown word both map to 6,
    // so the way back is checked only below it.
    const struct {
        int keyword;
        int kind;
    } words[] = {{KW_coaling_station, 0}, {KW_mission, 1}, {KW_fort, 2},   {KW_trade_post, 3},
                 {KW_railroad, 4},        {KW_naval_base, 5}, {KW_cash, 6}, {0, 6}};
    for (const auto& w : words) {
        EXPECT_EQ(ProjectKindFromToken(w.keyword), w.kind) << w.keyword;
        if (w.kind < 6) {
            EXPECT_EQ(ProjectKindToToken(w.kind), w.keyword);
        }
    }
    EXPECT_EQ(ProjectKindToToken(6), 0);
    EXPECT_EQ(ProjectKindToToken(-1), 0);
    // A colonial claim of 1 to 4 becomes the kind one lower. Claim 0, claim 5 and negative values
    // have no project and give 6.
    const int claims[][2] = {{0, 6}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 6}, {-1, 6}};
    for (const auto& c : claims) EXPECT_EQ(CProvinceProject::ColonialKindToProjectKind(c[0]), c[1]) << c[0];
}

// Adds nothing to the rule-data fixture but a suite name of its own for the table tests.
class ProjectTableTest : public ruletest::RuleDataTest {};

// Statements that name no kind, such as steel or banana, are passed over and the reading goes on
// behind them. A block where a number of days is expected leaves that kind at 0.
TEST_F(ProjectTableTest, ReadsPricesAndDaysAndKeepsZeroForKindsNotNamed) {
    Write("db\\economy\\projects-cost.txt",
          "fort = { cash = 300 opium = 2 }\n"
          "}\n" // a stray closing brace is passed over
          "steel = { cash = 1 }\n"
          "railroad = { cash = 500 steel = 4 }\n");
    Write("db\\economy\\projects-time.txt",
          "mission = 120\nfort = 100\nbanana = 7\n}\nrailroad = 200\nnaval_base = { year = 3 }\n");
    LoadProjectTables();
    const int days[6] = {0, 120, 100, 0, 200, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(ProjectDuration(k), days[k]) << k;
    // Kinds outside the table answer 0 days or an empty price, so callers may ask without checking
    // the range first.
    EXPECT_EQ(ProjectDuration(6), 0);
    EXPECT_EQ(ProjectDuration(-3), 0);
    EXPECT_FLOAT_EQ(ProjectPriceEntry(kProjectFort).cash, 300.0f);
    EXPECT_FLOAT_EQ(ProjectPriceEntry(kProjectFort).goods[GoodsFromKeyword(KW_opium)], 2.0f);
    EXPECT_FLOAT_EQ(ProjectPriceEntry(kProjectRailroad).goods[kGoodsSteel], 4.0f);
    EXPECT_TRUE(ProjectPriceEntry(kProjectMission).IsEmpty());
    EXPECT_TRUE(ProjectPriceEntry(17).IsEmpty());

    // A second load starts from empty tables.
    Write("db\\economy\\projects-time.txt", "trade_post = 9\n");
    LoadProjectTables();
    // The first file gave missions 120 days; the new one does not name them, so nothing of the old
    // value may remain.
    EXPECT_EQ(ProjectDuration(kProjectMission), 0);
    EXPECT_EQ(ProjectDuration(kProjectTradePost), 9);
}

// Goods in the price of a fort or a railroad count as construction goods. Coffee appears only in a
// mission's price and stays unmarked.
TEST_F(ProjectTableTest, FortAndRailroadPricesMarkConstructionGoods) {
    Write("db\\economy\\projects-cost.txt",
          "fort = { opium = 2 }\nrailroad = { tea = 1 }\nmission = { coffee = 5 }\n");
    LoadStartupRuleData();
    EXPECT_TRUE(ConstructionGoods[GoodsFromKeyword(KW_opium)]);
    EXPECT_TRUE(ConstructionGoods[GoodsFromKeyword(KW_tea)]);
    EXPECT_FALSE(ConstructionGoods[GoodsFromKeyword(KW_coffee)]);
}

// Covers the sample world's own rule files: each kind needs a positive duration and a cash price,
// and reading them must report no error.
TEST_F(ProjectTableTest, GeneratedTablesGiveEveryKindDaysAndAPrice) {
    UseSampleWorld();
    LoadProjectTables();
    for (int k = 0; k < kProjectKindCount; ++k) {
        EXPECT_GT(ProjectDuration(k), 0) << k;
        EXPECT_GT(ProjectPriceEntry(k).cash, 0.0f) << k;
    }
    EXPECT_EQ(NewErrors(), 0);
}

// ---- Provinces with projects --------------------------------------------------------------

CDate g_Today;

// One call of the completion hook, kept so that a test can check who was told, about which
// province, and with which text key and sound.
struct Notice {
    int country;
    int province;
    std::string key;
    int sound;
};
std::vector<Notice> g_Notices;

// Builds a small world with round project prices and days, so the expected values can be worked
// out by hand. Some tests call TearDown and SetUp inside a loop to get a fresh world for each
// case.
class ProvinceProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        ResetProvinceHooks();
        ResetEconomyMisc();
        CreateProvinceArray();
        g_Today = CDate(0, 0, 1836);
        // Hands out the address of the shared date, so a test moves the game's day simply by
        // assigning to it.
        MessageHooks().currentDate = [] { return &g_Today; };
        g_Notices.clear();
        ProvinceHooks().projectFinished = [](CCountry& c, CProvince& p, const char* key, int sound) {
            g_Notices.push_back({c.GetIndex(), p.number, key, sound});
        };
        dir_.write("db/economy/projects-time.txt",
                   "coaling_station = 30\nmission = 40\nfort = 100\ntrade_post = 50\nrailroad = 200\n"
                   "naval_base = 60\n");
        dir_.write("db/economy/projects-cost.txt",
                   "coaling_station = { cash = 10 }\nmission = { cash = 20 }\nfort = { cash = 100 steel = 2 }\n"
                   "trade_post = { cash = 30 }\nrailroad = { cash = 40 }\nnaval_base = { cash = 60 }\n");
        // The tables are read from the temporary folder and the sample world is put back straight
        // after, so only the project files are replaced.
        platform::setGameFolder(dir_.path());
        LoadProjectTables();
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        errorsBefore_ = GetCriticalErrorCount();
    }
    // Provinces and countries go before the hooks are reset, and the game folder is cleared last,
    // so nothing of one test's world reaches the next.
    void TearDown() override {
        FreeProvinceClusters();
        DestroyProvinceArray();
        DestroyAllCountries();
        ResetProjectTables();
        ResetProvinceHooks();
        ResetMessageHooks();
        ResetPlayerAssignments();
        platform::setGameFolder({});
    }

    // Prepares an existing slot of the province array as land and gives it the id that messages
    // are addressed to. Asking again for the same id returns the same province with its other
    // fields as they were.
    CProvince* Land(int id) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->topology = 0;
        p->SetTypeAndId(kIdTypeProvince, id);
        return p;
    }
    // The culture given here is the country's own; pops of another culture count as natives in the
    // militancy tests. The round sum of cash makes each payment easy to read off.
    static CCountry* Country(int index, int culture) {
        CCountry* c = CCountry::Create(index);
        c->cultures->Add(culture);
        c->cash = 10000.0f;
        return c;
    }
    static CPop* AddPop(CProvince* p, int culture, float militancy) {
        auto* pop = new CPop(kPopFarmers);
        pop->SetCulture(culture);
        pop->SetMilitancy(militancy);
        pop->SetProvince(p);
        p->pops.AddTail(pop);
        return pop;
    }
    // An adjacency is held on one side only, so a link between two provinces takes an entry in
    // each.
    static void Link(CProvince* a, CProvince* b) {
        a->AddAdjacency({b->number, 0, 0});
        b->AddAdjacency({a->number, 0, 0});
    }
    // The callback writes the message's fields before it is handled, at the byte offsets the
    // handler reads. A callback that writes nothing sends the message with its defaults.
    static void Send(CProvince* p, int id, const std::function<void(CZUEvent&)>& fill) {
        CCatalogueEvent m(id, CObjectId(4, p->number), 0, 48);
        fill(m);
        p->HandleMessage(&m);
    }
    // Sends the order to build: the kind at offset 20, the ordering country at 32, and at 36
    // whether the work is finished at once.
    static void Build(CProvince* p, int kind, int country, bool immediate) {
        Send(p, 106, [&](CZUEvent& m) {
            m.SetInt(20, kind);
            m.SetInt(32, country);
            m.SetByte(36, immediate ? 1 : 0);
        });
    }
    static int DaysUntil(const CDate& d) { return d.DayCount() - g_Today.DayCount(); }

    halbrent::test::TempDir dir_;
    int errorsBefore_ = 0;
};

// An owned fort takes (level + 1) x 100 x 0.2 days: 20 at level 0, 40 at level 1, 100 at level 4.
// An owned railroad takes (level + 1) x 200. Missions and naval bases keep the days of the table
// whatever the levels are.
TEST_F(ProvinceProjectTest, ProjectCostByKindOwnerAndLevels) {
    CCountry* owner = Country(5, 1);
    CProvince* p = Land(40);
    const struct {
        int kind;
        bool owned;
        int fort;
        int railroad;
        int days;
    } cases[] = {
        {kProjectFort, true, 4, 0, 100},     // (4 + 1) x 100 x 0.2
        {kProjectFort, false, 4, 0, 100},    // unowned: the plain duration
        {kProjectFort, true, 0, 0, 20},
        {kProjectFort, true, 1, 0, 40},
        {kProjectRailroad, true, 0, 2, 600}, // (2 + 1) x 200
        {kProjectRailroad, false, 0, 0, 200},
        {kProjectMission, false, 3, 3, 40},
        {kProjectNavalBase, true, 0, 5, 60},
        {7, true, 0, 0, 0},
        {kProjectNone, true, 0, 0, 0},
        {-1, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " fort " << c.fort << " rail " << c.railroad);
        p->owner = c.owned ? owner : nullptr;
        p->landFort = c.fort;
        p->railroadLevel = c.railroad;
        EXPECT_EQ(ProjectCost(40, c.kind), c.days);
    }
    p->owner = nullptr;
    // Neither 0 nor 2864 names a province that can hold a project, so the answer is 0 days
    // although a mission takes 40.
    EXPECT_EQ(ProjectCost(0, kProjectMission), 0);
    EXPECT_EQ(ProjectCost(2864, kProjectMission), 0);
}

// Railroads follow the railroad modifier and grow by half the price for each level: at level 2, 40
// x 2 (modifier) x 2 (level) = 160. Forts follow the factory modifier, which scales goods as well
// as cash: 100 becomes 50 and 2 steel becomes 1.
TEST_F(ProvinceProjectTest, CountryPriceScalesByItsModifiersAndTheRailroadLevel) {
    CCountry* c = Country(5, 1);
    c->railroadCostMod = 2.0f;
    c->factoryCostMod = 0.5f;
    CProvince* p = Land(40);
    p->railroadLevel = 2;
    CPrice price;
    c->GetProjectPrice(price, kProjectRailroad, 40);
    EXPECT_FLOAT_EQ(price.cash, 40.0f * 2.0f * 2.0f);
    c->GetProjectPrice(price, kProjectFort, 40);
    EXPECT_FLOAT_EQ(price.cash, 50.0f);
    EXPECT_FLOAT_EQ(price.goods[kGoodsSteel], 1.0f);
    // The price still holds the fort's values here, so an unknown kind has to empty it and not
    // just leave it alone.
    c->GetProjectPrice(price, 9, 40);
    EXPECT_TRUE(price.IsEmpty());
}

// Whether the country can pay for a project: the price as GetProjectPrice
// makes it, against cash (when asked), manpower, leadership and stock.
TEST_F(ProvinceProjectTest, ProjectIsPaidForFromTheScaledPrice) {
    CCountry* c = Country(5, 1);
    Land(40)->railroadLevel = 1;
    // A comparison with a NaN is false, so a price of NaN is never found to be more than the
    // country holds.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int kind;
        float mod;     // factory cost (railroad cost for a railroad)
        float cash;
        float steel;   // in stock
        bool cashFlag;
        bool payable;
    } cases[] = {
        {kProjectFort, 1.0f, 0.0f, 2.0f, false, true},     // cash not asked
        {kProjectFort, 1.0f, 0.0f, 1.9f, false, false},    // 2 steel wanted
        {kProjectFort, 0.5f, 0.0f, 1.0f, false, true},     // 1 steel at half cost
        {kProjectFort, 0.5f, 49.0f, 1.0f, true, false},    // 50 cash wanted
        {kProjectFort, 0.5f, 50.0f, 1.0f, true, true},
        {kProjectFort, 0.0f, 0.0f, 0.0f, true, true},      // free at no cost
        {kProjectFort, nan, 0.0f, 0.0f, true, true},       // nothing wanted is more than held
        {kProjectFort, -1.0f, 0.0f, 0.0f, true, true},
        {kProjectMission, 1.0f, 19.0f, 0.0f, true, false},
        {kProjectMission, 1.0f, 0.0f, 0.0f, false, true},
        {kProjectRailroad, 1.0f, 59.0f, 0.0f, true, false}, // 40 x 1.5 at level 1
        {kProjectRailroad, 1.0f, 60.0f, 0.0f, true, true},
        {9, 1.0f, 0.0f, 0.0f, true, true},                  // no such kind: an empty price
    };
    for (const auto& k : cases) {
        // Sets only the modifier that belongs to the kind and leaves the other at 1, so a mix-up
        // of the two would show.
        c->factoryCostMod = k.kind == kProjectRailroad ? 1.0f : k.mod;
        c->railroadCostMod = k.kind == kProjectRailroad ? k.mod : 1.0f;
        c->cash = k.cash;
        c->stock[kGoodsSteel] = k.steel;
        EXPECT_EQ(c->CanPayForProject(k.kind, 40, k.cashFlag, nullptr), k.payable)
            << k.kind << " at " << k.mod << " with " << k.cash << " cash and " << k.steel << " steel";
        CPrice price;
        c->GetProjectPrice(price, k.kind, 40);
        // The direct check and the price built first must agree in each row, since both answer the
        // same question.
        EXPECT_EQ(price.IsAffordable(*c, k.cashFlag), k.payable) << k.kind << " at " << k.mod;
    }
    // Records read anew are followed: the fort now wants coal, not steel.
    dir_.write("db/economy/projects-cost.txt", "fort = { cash = 100 coal = 3 }\n");
    platform::setGameFolder(dir_.path());
    LoadProjectTables();
    c->factoryCostMod = 1.0f;
    c->stock[kGoodsSteel] = 0.0f;
    // One short of the 3 coal wanted. The empty steel stock no longer matters, because the new
    // record does not ask for steel.
    c->stock[kGoodsCoal] = 2.0f;
    EXPECT_FALSE(c->CanPayForProject(kProjectFort, 40, false, nullptr));
    c->stock[kGoodsCoal] = 3.0f;
    EXPECT_TRUE(c->CanPayForProject(kProjectFort, 40, false, nullptr));
}

TEST_F(ProvinceProjectTest, BuildMessageStartsAPaidProjectAndClaimsUnownedLand) {
    CCountry* c = Country(5, 1);
    CProvince* p = Land(40);
    // Nobody holds the land, so the ordering country pays 20 and is noted as claimant.
    Build(p, kProjectMission, 5, false);
    ASSERT_NE(p->project, nullptr);
    EXPECT_EQ(p->project->kind, kProjectMission);
    EXPECT_EQ(DaysUntil(p->project->due), 40);
    EXPECT_FLOAT_EQ(c->cash, 10000.0f - 20.0f);
    EXPECT_EQ(p->claimant, 5);
    EXPECT_EQ(p->claim, kClaimNone); // the claim comes with completion

    // A second order replaces the pending project; a controller pays.
    CCountry* holder = Country(6, 2);
    // With a controller in place the order still names country 5, but country 6 pays.
    p->controller = holder;
    p->owner = holder;
    Build(p, kProjectFort, 5, false);
    ASSERT_NE(p->project, nullptr);
    EXPECT_EQ(p->project->kind, kProjectFort);
    // The land now has an owner and no fort, so the time is (0 + 1) x 100 x 0.2 = 20 days and not
    // the plain 100.
    EXPECT_EQ(DaysUntil(p->project->due), 20);
    EXPECT_FLOAT_EQ(holder->cash, 10000.0f - 100.0f);
    // Country 5 pays nothing more, but it does not get back the 20 for the mission that was
    // replaced.
    EXPECT_FLOAT_EQ(c->cash, 10000.0f - 20.0f);
}

TEST_F(ProvinceProjectTest, BuildMessageWithKindOrCountryOutOfRangeChangesNothing) {
    Country(5, 1);
    CProvince* p = Land(40);
    // A pending project serves as a witness: a refused order must neither replace it nor complete
    // it.
    p->project = new CProvinceProject(kProjectMission, CDate(0, 5, 1836));
    const int cases[][2] = {{6, 5}, {-1, 5}, {1000000, 5}, {kProjectFort, 0}, {kProjectFort, 297},
                            {kProjectFort, -4}, {kProjectFort, 77}}; // 77 does not exist
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c[0] << " country " << c[1]);
        // Immediate work takes another path than a paid project, so both must refuse the same
        // values.
        for (bool immediate : {false, true}) {
            Build(p, c[0], c[1], immediate);
            ASSERT_NE(p->project, nullptr);
            EXPECT_EQ(p->project->kind, kProjectMission);
            EXPECT_EQ(p->claimant, 0);
            EXPECT_EQ(p->landFort, 0);
            EXPECT_EQ(p->railroadLevel, 0);
        }
    }
}

// A fort raises the militancy of pops that are not of the builder's culture by 2, or by 1 with
// social anthropology. Unowned neighbours get half of that, and land held by another country gets
// none.
TEST_F(ProvinceProjectTest, ImmediateFortAngersTheNativesHereAndInUnownedNeighbours) {
    for (bool anthropology : {false, true}) {
        SCOPED_TRACE(anthropology);
        CCountry* c = Country(5, 1);
        c->socialAnthropology = anthropology;
        CCountry* other = Country(6, 2);
        CProvince* p = Land(40);
        CProvince* wild = Land(41);
        CProvince* held = Land(42);
        Link(p, wild);
        Link(p, held);
        held->owner = other;
        CPop* native = AddPop(p, 7, 3.0f);
        // Of the builder's own culture, so the fort does not anger this pop.
        CPop* settler = AddPop(p, 1, 3.0f);
        CPop* wildNative = AddPop(wild, 7, 3.0f);
        CPop* heldNative = AddPop(held, 7, 3.0f);
        Build(p, kProjectFort, 5, true);
        const float a = anthropology ? 1.0f : 2.0f;
        EXPECT_FLOAT_EQ(native->militancy, 3.0f + a);
        EXPECT_FLOAT_EQ(settler->militancy, 3.0f);
        EXPECT_FLOAT_EQ(wildNative->militancy, 3.0f + a * 0.5f);
        EXPECT_FLOAT_EQ(heldNative->militancy, 3.0f);
        EXPECT_EQ(p->claim, kClaimFort);
        EXPECT_EQ(p->claimant, 5);
        EXPECT_EQ(p->landFort, 1);
        EXPECT_EQ(p->project, nullptr);
        EXPECT_FLOAT_EQ(c->cash, 10000.0f); // immediate work is not paid here
        // The next pass uses the same country and province numbers, so the world is rebuilt;
        // pointers from this pass are dead afterwards. The framework's own teardown matches the
        // last set-up.
        TearDown();
        SetUp();
    }
}

// Militancy stays between 0 and 10: from 9.5 the old claim's 2 points stop at 10, and the trade
// post's point adds nothing. A mission lowers militancy, and from 0.5 that stops at 0.
TEST_F(ProvinceProjectTest, ImmediateWorkOnAnEarlierClaimLetsItActFirstAndKeepsMilitancyInRange) {
    CCountry* first = Country(5, 1);
    Country(6, 2);
    CProvince* p = Land(40);
    CPop* pop = AddPop(p, 7, 9.5f);
    p->SetClaimant(5);
    p->claim = kClaimCoalingStation; // acts as a fort would, for the claimant 5
    Build(p, kProjectTradePost, 6, true);
    // +2 (the old claim, capped at 10) then +1 for the trade post.
    EXPECT_FLOAT_EQ(pop->militancy, 10.0f);
    EXPECT_EQ(p->claim, kClaimTradePost);
    EXPECT_EQ(p->claimant, 6);

    pop->SetMilitancy(0.5f);
    first->socialAnthropology = true;
    Build(p, kProjectMission, 5, true); // the trade post has no earlier effect
    EXPECT_FLOAT_EQ(pop->militancy, 0.0f);
    EXPECT_EQ(p->claim, kClaimMission);
}

// The land neighbours lie 50 and 60 away, 55 on average, which gives the 0.55 in the expected
// time. ProjectCost would say (2 + 1) x 200 = 600 days here, so the message works out its own
// time.
TEST_F(ProvinceProjectTest, RailroadMessageTakesItsTimeFromTheNeighbourDistances) {
    CCountry* c = Country(5, 1);
    CProvince* p = Land(40);
    p->controller = c;
    p->owner = c;
    p->railroadLevel = 2;
    p->mapPoint = {1000, 1000};
    CProvince* a = Land(41);
    a->mapPoint = {1000 + 50, 1000};
    CProvince* b = Land(42);
    b->mapPoint = {1000, 1000 + 60};
    CProvince* sea = GetProvince(43);
    sea->number = 43;
    // Not land, so it must not count. At more than 5000 away it would raise the average far beyond
    // the expected days.
    sea->topology = 5;
    sea->mapPoint = {5000, 5000};
    Link(p, a);
    Link(p, b);
    Link(p, sea);
    Send(p, 293, [](CZUEvent& m) { m.SetByte(24, 0); });
    ASSERT_NE(p->project, nullptr);
    EXPECT_EQ(p->project->kind, kProjectRailroad);
    EXPECT_EQ(DaysUntil(p->project->due), 237); // 210 + trunc(0.55 x 50)
    // The table's price of 40 is doubled by the railroad already at level 2.
    EXPECT_FLOAT_EQ(c->cash, 10000.0f - 40.0f * 2.0f);

    // Byte 25 makes the project free, so the cash stays where the first order left it.
    Send(p, 293, [](CZUEvent& m) { m.SetByte(25, 1); }); // free
    EXPECT_FLOAT_EQ(c->cash, 10000.0f - 80.0f);
    // Byte 24 finishes the work at once: the railroad goes from level 2 to 3.
    Send(p, 293, [](CZUEvent& m) { m.SetByte(24, 1); }); // immediate
    EXPECT_EQ(p->railroadLevel, 3);

    // Without a controller nothing happens.
    CProvince* wild = Land(44);
    Send(wild, 293, [](CZUEvent& m) { m.SetByte(24, 1); });
    Send(wild, 293, [](CZUEvent&) {});
    EXPECT_EQ(wild->railroadLevel, 0);
    EXPECT_EQ(wild->project, nullptr);
}

TEST_F(ProvinceProjectTest, NavalBaseMessageNeedsAHarbour) {
    CCountry* c = Country(5, 1);
    CProvince* p = Land(40);
    p->controller = c;
    p->owner = c;
    // No harbour: neither at once nor as a paid project.
    for (int immediate : {0, 1}) {
        Send(p, 294, [&](CZUEvent& m) { m.SetByte(24, static_cast<uint8_t>(immediate)); });
        EXPECT_EQ(p->project, nullptr);
        EXPECT_EQ(p->navalBaseLevel, 0);
        EXPECT_FLOAT_EQ(c->cash, 10000.0f);
    }
    p->harbour = new CHarbourSprite(0, 0);
    Send(p, 294, [](CZUEvent&) {});
    ASSERT_NE(p->project, nullptr);
    EXPECT_EQ(p->project->kind, kProjectNavalBase);
    // The message sets ten days of its own and not the 60 of the table, although the price of 60
    // does come from the table.
    EXPECT_EQ(DaysUntil(p->project->due), 10);
    EXPECT_FLOAT_EQ(c->cash, 10000.0f - 60.0f);
    Send(p, 294, [](CZUEvent& m) { m.SetByte(24, 1); });
    // The harbour and the province each hold the level, and both have to move together.
    EXPECT_EQ(p->harbour->GetLevel(), 1);
    EXPECT_EQ(p->navalBaseLevel, 1);
}

// Starting from 5, a native pop ends at 7 with a fort, 6 with a trade post and 3 with a mission;
// the other kinds leave it alone. Railroads and naval bases leave no claim behind.
TEST_F(ProvinceProjectTest, DueProjectsCompleteWithTheirEffectsAndNotice) {
    const struct {
        int kind;
        int claim;
        int fort, railroad, navalBase;
        float militancy; // a native pop's, from 5
        const char* key;
        int sound;
    } cases[] = {
        {kProjectCoalingStation, kClaimCoalingStation, 0, 0, 0, 5.0f, "FB_CS", 24},
        {kProjectMission, kClaimMission, 0, 0, 0, 3.0f, "FB_MS", 28},
        {kProjectFort, kClaimFort, 1, 0, 0, 7.0f, "FB_LF", 26},
        {kProjectTradePost, kClaimTradePost, 0, 0, 0, 6.0f, "FB_TP", 32},
        {kProjectRailroad, kClaimNone, 0, 1, 0, 5.0f, "FB_RR", 27},
        {kProjectNavalBase, kClaimNone, 0, 0, 1, 5.0f, "FB_NB", 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        CCountry* claimant = Country(5, 1);
        SetControllerKind(5, 1); // played here
        CProvince* p = Land(40);
        // Given in each case, because a naval base needs a harbour and the check below reads its
        // level.
        p->harbour = new CHarbourSprite(0, 0);
        CPop* native = AddPop(p, 7, 5.0f);
        p->SetClaimant(5);
        p->project = new CProvinceProject(c.kind, CDate(10, 0, 1836));

        // One day before the due date the daily message must leave the project in place and tell
        // nobody.
        g_Today = CDate(9, 0, 1836); // not due yet
        Send(p, 23, [](CZUEvent&) {});
        ASSERT_NE(p->project, nullptr);
        EXPECT_TRUE(g_Notices.empty());

        // The due day itself is enough; the project does not wait for the date to pass.
        g_Today = CDate(10, 0, 1836);
        Send(p, 23, [](CZUEvent&) {});
        EXPECT_EQ(p->project, nullptr);
        EXPECT_EQ(p->claim, c.claim);
        EXPECT_EQ(p->landFort, c.fort);
        EXPECT_EQ(p->railroadLevel, c.railroad);
        EXPECT_EQ(p->harbour->GetLevel(), c.navalBase);
        EXPECT_FLOAT_EQ(native->militancy, c.militancy);
        ASSERT_EQ(g_Notices.size(), 1u);
        EXPECT_EQ(g_Notices[0].country, 5);
        EXPECT_EQ(g_Notices[0].province, 40);
        EXPECT_EQ(g_Notices[0].key, c.key);
        EXPECT_EQ(g_Notices[0].sound, c.sound);
        (void)claimant;
        TearDown();
        SetUp();
    }
}

TEST_F(ProvinceProjectTest, ProjectWaitsForAResponsibleCountryAndTellsOnlyTheLocalPlayer) {
    CProvince* p = Land(40);
    p->SetClaimant(9); // no such country
    // Years overdue, so the date cannot be what holds it back. With no controller and no existing
    // claimant there is no country to finish it for, and the project stays.
    p->project = new CProvinceProject(kProjectRailroad, CDate(0, 0, 1830));
    p->CompleteProject();
    ASSERT_NE(p->project, nullptr);
    EXPECT_EQ(p->railroadLevel, 0);

    // A controller answers for it; a computer player gets no notice.
    CCountry* c = Country(5, 1);
    p->controller = c;
    p->CompleteProject();
    EXPECT_EQ(p->project, nullptr);
    EXPECT_EQ(p->railroadLevel, 1);
    // The work is done for a computer player just the same; only the notice is left out.
    EXPECT_TRUE(g_Notices.empty());
}

// ---- The record's block ---------------------------------------------------------------

TEST_F(ProvinceProjectTest, RecordBlockRoundTripAndKindsOutOfRange) {
    const std::string path = (dir_ / "project.txt").string();
    {
        CParser w(path.c_str(), "w");
        CProvinceProject record(kProjectTradePost, CDate(4, 6, 1837));
        CPairField* top = new CPairField(KW_project, record.BuildDescriptor());
        EXPECT_EQ(top->Write(w, 0), 0);
        // Frees the descriptor tree from its topmost field once it has been written.
        CFieldDescriptor::Release(top);
        EXPECT_EQ(w.Close(), 0);
    }
    const std::string text = dir_.read("project.txt");
    EXPECT_NE(text.find("type = 3"), std::string::npos) << text;

    // Starts with the text just written, which must come back with the same kind and date. A type
    // outside 0 to 5 costs one error and the record. An unknown entry such as colour costs one
    // error too, but is passed over as a block, and the rest still counts.
    const struct {
        std::string block;
        bool kept;
        int kind;
        CDate due;
        int errors;
    } cases[] = {
        {text, true, kProjectTradePost, CDate(4, 6, 1837), 0},
        {"project = { type = 6 date = { year = 1837 } }", false, 0, {}, 1},
        {"project = { type = -1 }", false, 0, {}, 1},
        {"project = { type = 99 }", false, 0, {}, 1},
        {"project = { colour = { 1 2 } type = 5 date = { year = 1840 month = march day = 2 } }", true,
         kProjectNavalBase, CDate(2, 2, 1840), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        CProvince* p = Land(40);
        delete p->project;
        // A mission is put in place first, so a dropped record can be told from one that was read:
        // the mission is still there afterwards.
        p->project = new CProvinceProject(kProjectMission, CDate(1, 1, 1836));
        // Errors are counted for the whole run, so each case compares against the count it started
        // with.
        const int before = GetCriticalErrorCount();
        CParser r("project", c.block.data(), c.block.size());
        ASSERT_EQ(r.ReadStatement(), 1);
        EXPECT_EQ(ReadProvinceProject(*p, r), 0);
        EXPECT_EQ(GetCriticalErrorCount() - before, c.errors);
        if (c.kept) {
            ASSERT_NE(p->project, nullptr);
            EXPECT_EQ(p->project->kind, c.kind);
            EXPECT_EQ(p->project->due, c.due);
        } else {
            // A record of no kind is dropped: the pending project stays.
            ASSERT_NE(p->project, nullptr);
            EXPECT_EQ(p->project->kind, kProjectMission);
        }
        // The end of the text must follow directly, which shows that the reader took its whole
        // block, nested braces included, and nothing was left over.
        EXPECT_EQ(r.ReadStatement(), -1);
    }
    // The fixture's provinces free no project without the projects' hooks.
    delete Land(40)->project;
    // Cleared after the delete so that the teardown does not find a freed project.
    Land(40)->project = nullptr;
}

} // namespace
