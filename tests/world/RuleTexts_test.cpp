// The localised names and tooltips of the rule vocabularies, read through
// the text database of the sample world.
#include <gtest/gtest.h>

#include "core/TextDb.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/Geography.h"
#include "world/Goods.h"
#include "world/Policy.h"
#include "world/PopTypes.h"
#include "world/Price.h"
#include "world/Terrain.h"

namespace {

// Compares the texts the rule tables hand out with those of the sample world: names looked up by
// id, the description of a price and the filled-in goods tooltip. The game folder is set before
// the text database loads, and both are undone after each test. The world price lookup is global
// and one test installs its own, so the teardown clears it too.
class RuleTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        CTextDb::Load(0);
    }
    void TearDown() override {
        SetGoodsWorldPriceLookup(nullptr);
        CTextDb::Unload();
        platform::setGameFolder({});
    }
};

TEST_F(RuleTextTest, AreaAndContinentNamesInLatin1) {
    EXPECT_STREQ(GetAreaLocalName(205), "K\xE4rnten-Steirmark");
    // The literal is split because a hex escape takes in every hex digit after it: b, e and c
    // would otherwise run on from \xE9.
    EXPECT_STREQ(GetAreaLocalName(332), "Qu\xE9"
                                        "bec");
    EXPECT_STREQ(GetAreaLocalName(193), "congo"); // found under AREA_KONGO
    EXPECT_STREQ(GetAreaLocalName(487), "bahr el-ghazal");
    EXPECT_STREQ(GetAreaLocalName(596), "Sea");
    EXPECT_STREQ(ContinentLocalName(2), "Europe");
}

TEST_F(RuleTextTest, VocabularyNames) {
    EXPECT_STREQ(GoodsName(kGoodsSteel), "Steel");
    EXPECT_STREQ(GoodsName(0), CTextDb::GetText("NONE"));
    EXPECT_STREQ(GoodsName(49), CTextDb::GetText("NONE"));
    // Without this the two checks above would also pass if both sides gave the unknown text.
    EXPECT_STRNE(GoodsName(0), CTextDb::kUnknown);
    EXPECT_STREQ(BuildingTypeName(49), "Synthetic oil factory");
    EXPECT_STREQ(BuildingTypeName(48), "Radio factory");
    EXPECT_STRNE(BuildingTypeDescription(49), CTextDb::kUnknown);
    // An id with no building type gives null, while goods fall back to the NONE text and policies
    // to an empty string.
    EXPECT_EQ(BuildingTypeName(59), nullptr);
    EXPECT_STREQ(PopTypeName(kPopFarmers), "Farmers");
    EXPECT_EQ(PopTypeName(10), nullptr);
    EXPECT_STREQ(TopologyName(kTopologyMountain), "Mountain");
    EXPECT_STREQ(VegetationDesc(kVegetationFrozen), CTextDb::GetText("FROZEN_DESC"));
    EXPECT_STREQ(PolicyNameKey(kPolicyFreeTrade), "Free trade");
    EXPECT_STREQ(PolicyNameKey(18), "");
    EXPECT_STREQ(IdeologyName(3), "Anarcho liberal");
    EXPECT_STREQ(ReligionName(12), "Pagan");
}

TEST_F(RuleTextTest, PriceTextsAndTooltips) {
    CPrice p;
    p.cash = 100;
    p.leadership = 2;
    p.goods[kGoodsSteel] = 1.5f;
    p.goods[kGoodsCoal] = -1; // not described
    EXPECT_EQ(p.Describe(), "100.00 $\n2.00 leadership\r\n1.50 Steel\n");
    // The inline form drops the break after the cash and turns the one after a good into a space,
    // but keeps the \r\n after leadership.
    EXPECT_EQ(p.DescribeInline(), "100.00 $2.00 leadership\r\n1.50 Steel ");
    // The item under the mouse: steel first, then the cash.
    const PriceIconMetrics& m = GetPriceIconMetrics();
    EXPECT_EQ(p.HitTest(1, 1, 0, 0, false, false, false), "Coal");
    EXPECT_EQ(p.HitTest(2 * (m.goodsWidth + m.separatorWidth) + 1, 1, 0, 0, false, false, false),
              "Money");
}

TEST_F(RuleTextTest, GoodsTooltipFillsTheTemplate) {
    CCountry c(69);
    c.stock[kGoodsSteel] = 5;
    c.produced[kGoodsSteel] = 1.5f;
    c.used[kGoodsSteel] = 0.25f;
    c.needed[kGoodsSteel] = 2;
    SetGoodsWorldPriceLookup([](int g) { return g == kGoodsSteel ? 12.5f : 0.0f; });
    EXPECT_EQ(GoodsInfoText(&c, kGoodsSteel),
              "Steel\r\nStock: 5.00\r\nProduced: 1.50\r\nUsed: 0.25\r\nNeeded: 2.00\r\n"
              "World price: 12.50");
    // rfind from position 0 can match only at the start, so this checks a prefix. Without a
    // country the stock reads 0.00.
    EXPECT_EQ(GoodsInfoText(nullptr, 99).rfind("None\r\nStock: 0.00", 0), 0u);
}

} // namespace
