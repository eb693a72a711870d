/*
 * Loads rule data and checks what the tables for pop types and goods usage hold afterwards. The
 * RuleDataTest fixture supplies either the whole sample world or only the files a test writes
 * itself; the test then calls a loader and compares what the accessors and tables answer. The
 * tables are global, so the checks mean something only after the load, and the test that fills the
 * shared unit models clears them before and after. Missing files and damaged entries are covered
 * too: they leave defaults in place.
 */
#include "world/PopTypes.h"

#include "RuleDataTestSupport.h"
#include "world/EconomyMisc.h"
#include "world/Goods.h"
#include "world/PopNeeds.h"
#include "world/Terrain.h"

namespace {

using ruletest::RuleDataTest;

TEST_F(RuleDataTest, PopTypeTablesFromTheSampleWorld) {
    UseSampleWorld();
    LoadPopTypes();
    EXPECT_GT(PopTypeLiteracy(kPopClergymen), PopTypeLiteracy(kPopFarmers));
    EXPECT_GT(PopTypeReformWeight(kPopAristocrats), 0.0f);
    EXPECT_FLOAT_EQ(PopTypeReformWeight(kPopSlaves), 0.0f);
    // Each type below kPopSlaves must have a conversion cost in cash; slaves are the exception,
    // with an empty cost.
    for (int t = 0; t < kPopSlaves; ++t)
        EXPECT_GT(PopConversionCost(t).cash, 0.0f) << t;
    EXPECT_TRUE(PopConversionCost(kPopSlaves).IsEmpty());
    EXPECT_GT(PopConversionCost(kPopSoldiers).goods[26], 0.0f); // small arms
}

TEST_F(RuleDataTest, PopTypeDefaultsWithoutFiles) {
    LoadPopTypes();
    for (int t = 0; t < kPopTypeCount; ++t) {
        EXPECT_FLOAT_EQ(PopTypeLiteracy(t), 1.0f);
        EXPECT_FLOAT_EQ(PopTypeReformWeight(t), 0.0f);
        EXPECT_TRUE(PopConversionCost(t).IsEmpty());
    }
    // Type 10 is one past the last type: it reads 0, not the default of 1, so a number out of
    // range differs from a type without an entry.
    EXPECT_FLOAT_EQ(PopTypeLiteracy(10), 0.0f);
    EXPECT_TRUE(PopConversionCost(-1).IsEmpty());
}

TEST_F(RuleDataTest, PopTypeFilesKeyByKey) {
    Write("db\\economy\\pops.txt",
          "farmers = { literacy = 0.5 reform = 2 }\n"
          "farmers = { reform = 3 colour = { 1 2 3 } }\n" // later values win key by key
          "workers = { literacy = 9 }\n"                  // no pop type
          "}\n"                                           // a stray brace
          "clerks = 4\n"
          "officers = { literacy = 0.25 "); // the file ends inside the block
    // The two soldiers blocks merge: cash 20 replaces 10 while small_arms keeps its 1. The
    // aristocrats block sits inside an unknown one, which is passed over whole, so its 99 must not
    // arrive. The unknown good bogus does not cost capitalists the cash of 5 beside it.
    Write("db\\economy\\conversion-costs.txt", "soldiers = { cash = 10 small_arms = 1 }\n"
                                               "soldiers = { cash = 20 }\n"
                                               "unknown = { aristocrats = { cash = 99 } }\n"
                                               "capitalists = { cash = 5 bogus = 1 }\n");
    LoadPopTypes();
    EXPECT_FLOAT_EQ(PopTypeLiteracy(kPopFarmers), 0.5f);
    EXPECT_FLOAT_EQ(PopTypeReformWeight(kPopFarmers), 3.0f);
    EXPECT_FLOAT_EQ(PopTypeLiteracy(kPopClerks), 1.0f);
    EXPECT_FLOAT_EQ(PopTypeLiteracy(kPopOfficers), 0.25f);
    EXPECT_FLOAT_EQ(PopTypeLiteracy(kPopAristocrats), 1.0f); // no entry: the default
    EXPECT_FLOAT_EQ(PopTypeReformWeight(kPopAristocrats), 0.0f);

    EXPECT_FLOAT_EQ(PopConversionCost(kPopSoldiers).cash, 20.0f);
    EXPECT_FLOAT_EQ(PopConversionCost(kPopSoldiers).goods[26], 1.0f);
    EXPECT_TRUE(PopConversionCost(kPopAristocrats).IsEmpty());
    EXPECT_FLOAT_EQ(PopConversionCost(kPopCapitalists).cash, 5.0f);

    ResetPopTypes();
    EXPECT_FLOAT_EQ(PopTypeReformWeight(kPopFarmers), 0.0f);
    EXPECT_TRUE(PopConversionCost(kPopSoldiers).IsEmpty());
}

TEST_F(RuleDataTest, StartupRuleDataOfTheSampleWorld) {
    UseSampleWorld();
    const int before = GetCriticalErrorCount();
    LoadStartupRuleData();
    EXPECT_EQ(GetCriticalErrorCount(), before);
    EXPECT_GT(TopologyCost(kTopologyMountain), 0.0);
    EXPECT_FLOAT_EQ(Economy().leader, 20.0f);
    EXPECT_GT(LifeNeeds[kPopFarmers].goods[kGoodsGrain], 0.0f);
    // The usage tables were built from what was read.
    EXPECT_TRUE(FactoryInputGoods[kGoodsCoal]);
    EXPECT_TRUE(ConversionGoods[26]);
    EXPECT_EQ(GoodsProducerType[kGoodsGrain], 11);
}

} // namespace

#include "military/UnitModel.h"

namespace {

TEST_F(RuleDataTest, UsageTablesTakeTheFirstUnitModels) {
    Write("db\\units\\frigate.txt",
          "model = { cost = { timber = 2 fabric = 1 } }\nmodel = { cost = { radio = 1 } }\n");
    Write("db\\units\\infantry.txt", "model = { cost = { small_arms = 2 } }\n");
    // WorldUnitModels is shared state, so models left by an earlier test are dropped first; their
    // costs would otherwise show up among the goods marked below.
    WorldUnitModels().Clear();
    ASSERT_TRUE(WorldUnitModels().LoadFile("db\\units\\frigate.txt", 20, false));
    ASSERT_TRUE(WorldUnitModels().LoadFile("db\\units\\infantry.txt", 0, false));
    BuildGoodsUsageTablesFromRuleData();
    EXPECT_TRUE(NavalUnitGoods[kGoodsTimber]);
    EXPECT_TRUE(UnitGoods[41]); // fabric
    EXPECT_FALSE(LandUnitGoods[kGoodsTimber]);
    EXPECT_FALSE(UnitGoods[kGoodsRadio]); // only the second model costs it
    EXPECT_TRUE(LandUnitGoods[26]);
    EXPECT_FALSE(NavalUnitGoods[26]);
    WorldUnitModels().Clear();
}

} // namespace
