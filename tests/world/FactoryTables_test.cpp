#include "world/BuildingTypes.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "RuleDataTestSupport.h"
#include "world/Country.h"
#include "world/Goods.h"
#include "world/PopTypes.h"

namespace {

using ruletest::RuleDataTest;

TEST_F(RuleDataTest, FactoryTablesFromTheSampleWorld) {
    UseSampleWorld();
    LoadFactoryTables();
    LoadPopTypes();
    BuildGoodsUsageTables({});

    // Every resource building gathers a raw good of its own, in type order.
    for (int t = 0; t < kBuildingFirstFactory; ++t) {
        EXPECT_EQ(FactoryOutputGood[t], t + 1) << BuildingTypeWord(t);
        EXPECT_EQ(GoodsProducerType[t + 1], t);
    }
    // Every factory makes a good and needs goods that some building type
    // produces; every good has a producer.
    for (int t = kBuildingFirstFactory; t < kBuildingFirstCorruption; ++t) {
        SCOPED_TRACE(BuildingTypeWord(t));
        EXPECT_GT(FactoryOutputGood[t], 0);
        EXPECT_FALSE(FactoryInputList[t].empty());
        for (const FactoryInput& in : FactoryInputList[t]) {
            EXPECT_GT(in.amount, 0.0f);
            EXPECT_LT(GoodsProducerType[in.good], kBuildingFirstCorruption) << in.good;
            EXPECT_FLOAT_EQ(FactoryInputs[t].goods[in.good], in.amount);
        }
        EXPECT_GT(FactoryConstructionCost[t].cash, 0.0f);
        EXPECT_GT(FactoryBuildTime[t].DayCount(), 0);
        EXPECT_GT(FactoryEfficiency[t], 0.0f);
    }
    for (int g = 1; g <= kGoodsLast; ++g)
        EXPECT_LT(GoodsProducerType[g], 50) << GoodsWord(g);
    // Synthetic dye and oil come from factories, but the plantation and the
    // rig have the lower type.
    EXPECT_EQ(FactoryOutputGood[30], kGoodsDye);
    EXPECT_EQ(GoodsProducerType[kGoodsDye], 1);
    EXPECT_EQ(GoodsProducerType[kGoodsOil], 19);
    // The corruption types have no rows.
    for (int t = kBuildingFirstCorruption; t < kBuildingTypeCount; ++t) {
        EXPECT_EQ(FactoryOutputGood[t], 0);
        EXPECT_TRUE(FactoryConstructionCost[t].IsEmpty());
        EXPECT_FLOAT_EQ(FactoryEfficiency[t], 1.0f);
    }
    EXPECT_TRUE(FactoryInputGoods[kGoodsCoal]);
    EXPECT_TRUE(FactoryInputGoods[kGoodsIron]);
    EXPECT_FALSE(FactoryInputGoods[kGoodsRadio]); // a consumer good only
    EXPECT_TRUE(ConstructionGoods[22]);           // cement
    EXPECT_FALSE(ConstructionGoods[kGoodsGrain]);
}

TEST_F(RuleDataTest, FactoryFilesParsedRowByRow) {
    Write("db\\economy\\factory-input.txt",
          "steel_factory = { coal = 1.5 iron = 2 }\n"
          "spoil_system = { coal = 9 }\n"      // a corruption type: skipped
          "no_such_building = { coal = 9 }\n"  // an unknown word: skipped
          "glass_factory = 3\n"                // no block: skipped
          "steel_factory = { coal = 0.5 }\n"); // a second row appends again
    Write("db\\economy\\factory-output.txt",
          "steel_factory = steel\ncement_factory = none\nglass_factory = level\n"
          "spoil_system = coal\ncoal_mine = coal\n");
    Write("db\\economy\\factory-construction.txt",
          "steel_factory = { cash = 1000 cement = 20 }\ncitizen_guards = { cash = 5 }\n");
    Write("db\\economy\\factory-time.txt",
          "steel_factory = { year = 1 month = 2 day = 3 }\nmafia = { year = 5 }\n");
    Write("db\\economy\\factory-efficiency.txt",
          "steel_factory = 0.75\ntrusts = 3\ncoal_mine = oops\n");
    LoadFactoryTables();

    const int steel = 20;
    EXPECT_FLOAT_EQ(FactoryInputs[steel].goods[kGoodsCoal], 0.5f);
    EXPECT_FLOAT_EQ(FactoryInputs[steel].goods[kGoodsIron], 2.0f);
    ASSERT_EQ(FactoryInputList[steel].size(), 4u);
    EXPECT_EQ(FactoryInputList[steel][0].good, kGoodsCoal);
    EXPECT_FLOAT_EQ(FactoryInputList[steel][0].amount, 1.5f);
    EXPECT_EQ(FactoryInputList[steel][1].good, kGoodsIron);
    EXPECT_EQ(FactoryInputList[steel][2].good, kGoodsCoal);
    EXPECT_FLOAT_EQ(FactoryInputList[steel][2].amount, 0.5f);
    EXPECT_TRUE(FactoryInputList[22].empty());
    EXPECT_TRUE(FactoryInputs[50].IsEmpty());

    EXPECT_EQ(FactoryOutputGood[steel], kGoodsSteel);
    EXPECT_EQ(FactoryOutputGood[21], 0); // none
    EXPECT_EQ(FactoryOutputGood[22], 0); // not a goods word
    EXPECT_EQ(FactoryOutputGood[50], 0);
    EXPECT_EQ(FactoryOutputGood[12], kGoodsCoal);

    EXPECT_FLOAT_EQ(FactoryConstructionCost[steel].cash, 1000.0f);
    EXPECT_FLOAT_EQ(FactoryConstructionCost[steel].goods[22], 20.0f);
    EXPECT_TRUE(FactoryConstructionCost[58].IsEmpty());
    EXPECT_EQ(FactoryBuildTime[steel], CDate(3, 2, 1));
    EXPECT_TRUE(FactoryBuildTime[53].IsZero());
    EXPECT_FLOAT_EQ(FactoryEfficiency[steel], 0.75f);
    EXPECT_FLOAT_EQ(FactoryEfficiency[55], 1.0f);
    EXPECT_FLOAT_EQ(FactoryEfficiency[12], 1.0f);

    // The index names each good once, in goods order.
    const FactoryInputGoodsIndex& index = FactoryInputIndex[steel];
    ASSERT_EQ(index.count, 2);
    EXPECT_EQ(index.goods[0], std::min(kGoodsCoal, kGoodsIron));
    EXPECT_EQ(index.goods[1], std::max(kGoodsCoal, kGoodsIron));
    EXPECT_TRUE(index.allPositive);
    EXPECT_EQ(FactoryInputIndex[22].count, 0);
    // A changed table is indexed anew; a yield (a negative amount) is marked.
    FactoryInputs[22].goods[kGoodsTimber] = -1.0f;
    IndexFactoryInputs();
    EXPECT_EQ(FactoryInputIndex[22].count, 1);
    EXPECT_FALSE(FactoryInputIndex[22].allPositive);
    ResetFactoryTables();
    EXPECT_EQ(FactoryInputIndex[steel].count, 0);
}

// Every way the inputs table is made anew moves its counter: records shaped
// after the table hold only while it stands still.
TEST_F(RuleDataTest, EveryRemakeOfTheInputsTableMovesItsCounter) {
    const struct {
        const char* what;
        void (*change)();
    } cases[] = {
        {"load", [] { LoadFactoryTables(); }},
        {"reset", [] { ResetFactoryTables(); }},
        {"index after a change", [] {
             FactoryInputs[kBuildingFirstFactory].goods[4] = 1.0f;
             IndexFactoryInputs();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned before = FactoryInputsVersion();
        c.change();
        EXPECT_NE(FactoryInputsVersion(), before);
    }
}

TEST_F(RuleDataTest, FactoryFilesMissingOrMalformedKeepDefaults) {
    LoadFactoryTables(); // no files at all
    for (int t = 0; t < kBuildingTypeCount; ++t) {
        EXPECT_TRUE(FactoryInputs[t].IsEmpty());
        EXPECT_EQ(FactoryOutputGood[t], 0);
        EXPECT_FLOAT_EQ(FactoryEfficiency[t], 1.0f);
        EXPECT_TRUE(FactoryBuildTime[t].IsZero());
    }
    // A stray brace, a key without "=" and a block left open at the end.
    Write("db\\economy\\factory-input.txt",
          "}\nsteel_factory { coal = 1 }\niron_mine = { timber = 2 }\n"
          "cement_factory = { coal = 1 ");
    Write("db\\economy\\factory-efficiency.txt", "} }\ncoal_mine = 0.5\n");
    LoadFactoryTables();
    EXPECT_FLOAT_EQ(FactoryInputs[14].goods[kGoodsTimber], 2.0f);
    EXPECT_FLOAT_EQ(FactoryEfficiency[12], 0.5f);
}

// Every start of the program loads the tables again, and one process may
// start many games: a second load gives the tables of the files alone, never
// the first load's rows again or rows the files no longer hold.
TEST_F(RuleDataTest, ALoadReplacesWhatAnEarlierLoadRead) {
    UseSampleWorld();
    LoadFactoryTables();
    std::vector<std::vector<FactoryInput>> lists(std::begin(FactoryInputList), std::end(FactoryInputList));
    std::vector<CPrice> inputs(std::begin(FactoryInputs), std::end(FactoryInputs));
    LoadFactoryTables();
    for (int t = 0; t < kBuildingTypeCount; ++t) {
        SCOPED_TRACE(BuildingTypeWord(t));
        ASSERT_EQ(FactoryInputList[t].size(), lists[static_cast<size_t>(t)].size());
        for (size_t i = 0; i < lists[static_cast<size_t>(t)].size(); ++i) {
            EXPECT_EQ(FactoryInputList[t][i].good, lists[static_cast<size_t>(t)][i].good);
            EXPECT_FLOAT_EQ(FactoryInputList[t][i].amount, lists[static_cast<size_t>(t)][i].amount);
        }
        for (int g = 0; g < CPrice::kGoods; ++g)
            EXPECT_FLOAT_EQ(FactoryInputs[t].goods[g], inputs[static_cast<size_t>(t)].goods[g]);
    }

    // Another folder with fewer rows: what only the first one held is gone.
    platform::setGameFolder(dir_.path());
    Write("db\\economy\\factory-input.txt", "steel_factory = { iron = 2 }\n");
    Write("db\\economy\\factory-construction.txt", "steel_factory = { cash = 10 }\n");
    LoadFactoryTables();
    const int steel = 20;
    ASSERT_EQ(FactoryInputList[steel].size(), 1u);
    EXPECT_EQ(FactoryInputList[steel][0].good, kGoodsIron);
    EXPECT_FLOAT_EQ(FactoryInputs[steel].goods[kGoodsCoal], 0.0f);
    EXPECT_EQ(FactoryInputIndex[steel].count, 1);
    EXPECT_FLOAT_EQ(FactoryConstructionCost[steel].cash, 10.0f);
    EXPECT_FLOAT_EQ(FactoryConstructionCost[steel].goods[22], 0.0f);
    EXPECT_TRUE(FactoryBuildTime[steel].IsZero());
    for (int t = kBuildingFirstFactory; t < kBuildingFirstCorruption; ++t) {
        if (t == steel) continue;
        EXPECT_TRUE(FactoryInputList[t].empty()) << BuildingTypeWord(t);
    }
}

TEST_F(RuleDataTest, BuildTimeWithABadFieldSkipsTheRestOfItsBlock) {
    // The bad field stops the date; what follows inside the same block is
    // not read as rows of its own, and the rows after the block still are.
    Write("db\\economy\\factory-time.txt",
          "steel_factory = { year = 1 hour = 4 coal_mine = { year = 9 } month = 5 }\n"
          "glass_factory = { day = 7 }\n");
    LoadFactoryTables();
    EXPECT_EQ(FactoryBuildTime[20], CDate(0, 0, 1));
    EXPECT_TRUE(FactoryBuildTime[12].IsZero()); // coal mine
    EXPECT_EQ(FactoryBuildTime[22], CDate(7, 0, 0));
}

TEST_F(RuleDataTest, BuildingCostFloorsTheCountryModifier) {
    Write("db\\economy\\factory-construction.txt", "steel_factory = { cash = 1000 cement = 20 }\n");
    LoadFactoryTables();
    CCountry country(69);
    struct Case {
        float modifier;
        float cash;
    };
    const Case cases[] = {{1.0f, 1000}, {0.5f, 500}, {0.05f, 50},
                          {0.01f, 50},  {-2.0f, 50}, {2.0f, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifier);
        country.factoryCostMod = c.modifier;
        country.capacityCostMod = c.modifier;
        CPrice cost;
        GetBuildingCost(cost, 20, &country);
        EXPECT_FLOAT_EQ(cost.cash, c.cash);
        EXPECT_FLOAT_EQ(cost.goods[22], c.cash / 50.0f);
        CPrice expansion;
        GetBuildingExpansionCost(expansion, 20, country);
        EXPECT_FLOAT_EQ(expansion.cash, c.cash);
    }
    // The two modifiers are separate.
    country.factoryCostMod = 1.0f;
    country.capacityCostMod = 0.25f;
    CPrice cost, expansion;
    EXPECT_FLOAT_EQ(GetBuildingCost(cost, 20, &country).cash, 1000.0f);
    EXPECT_FLOAT_EQ(GetBuildingExpansionCost(expansion, 20, country).cash, 250.0f);
    // Without a country the plain cost; out-of-range types cost nothing.
    EXPECT_FLOAT_EQ(GetBuildingCost(cost, 20, nullptr).cash, 1000.0f);
    EXPECT_TRUE(GetBuildingCost(cost, 59, &country).IsEmpty());
    EXPECT_TRUE(GetBuildingCost(cost, -1, nullptr).IsEmpty());
}

TEST_F(RuleDataTest, GoodsUsageTablesFromHandMadeTables) {
    Write("db\\economy\\factory-input.txt", "steel_factory = { coal = 1 iron = -1 }\n");
    Write("db\\economy\\factory-output.txt",
          "steel_factory = steel\nsynthetic_oil_factory = steel\ncoal_mine = coal\n");
    Write("db\\economy\\factory-construction.txt", "coal_mine = { lumber = 2 cash = 5 }\n");
    Write("db\\economy\\conversion-costs.txt", "soldiers = { small_arms = 1 cash = 10 }\n");
    LoadFactoryTables();
    LoadPopTypes();

    CPrice fort, railroad, warship, rifleman;
    fort.goods[22] = 3; // cement
    railroad.goods[kGoodsSteel] = 2;
    warship.goods[kGoodsCoal] = 1; // only a naval model costs coal
    rifleman.goods[26] = 1;        // small arms
    GoodsUsageInputs inputs;
    inputs.fortPrice = &fort;
    inputs.railroadPrice = &railroad;
    inputs.unitModels = {{&warship, true}, {&rifleman, false}};
    BuildGoodsUsageTables(inputs);

    EXPECT_EQ(GoodsProducerType[kGoodsSteel], 20); // the lower of two types
    EXPECT_EQ(GoodsProducerType[kGoodsCoal], 12);
    EXPECT_EQ(GoodsProducerType[kGoodsRadio], 50); // nobody makes it
    EXPECT_TRUE(FactoryInputGoods[kGoodsCoal]);
    EXPECT_TRUE(FactoryInputGoods[kGoodsIron]); // negative amounts count
    EXPECT_FALSE(FactoryInputGoods[kGoodsSteel]);
    EXPECT_TRUE(ConstructionGoods[44]);          // lumber of the mine
    EXPECT_TRUE(ConstructionGoods[22]);          // cement of the fort
    EXPECT_TRUE(ConstructionGoods[kGoodsSteel]); // steel of the railroad
    EXPECT_FALSE(ConstructionGoods[kGoodsCoal]);
    EXPECT_TRUE(UnitGoods[kGoodsCoal]);
    EXPECT_TRUE(NavalUnitGoods[kGoodsCoal]);
    EXPECT_FALSE(LandUnitGoods[kGoodsCoal]);
    EXPECT_TRUE(LandUnitGoods[26]);
    EXPECT_FALSE(NavalUnitGoods[26]);
    EXPECT_TRUE(ConversionGoods[26]);
    EXPECT_FALSE(ConversionGoods[0]); // cash is no good

    // A rebuild starts from clean tables.
    BuildGoodsUsageTables({});
    EXPECT_FALSE(UnitGoods[kGoodsCoal]);
    EXPECT_FALSE(ConstructionGoods[22]);
    EXPECT_TRUE(FactoryInputGoods[kGoodsCoal]);
}

} // namespace
