#include "world/Price.h"

#include <gtest/gtest.h>

#include "world/Goods.h"

namespace {

CPrice Make(float cash, float manpower, float leadership,
            std::initializer_list<std::pair<int, float>> goods) {
    CPrice p;
    p.cash = cash;
    p.manpower = manpower;
    p.leadership = leadership;
    for (auto [g, v] : goods) p.goods[g] = v;
    return p;
}

void ExpectSame(const CPrice& a, const CPrice& b) {
    EXPECT_FLOAT_EQ(a.cash, b.cash);
    EXPECT_FLOAT_EQ(a.manpower, b.manpower);
    EXPECT_FLOAT_EQ(a.leadership, b.leadership);
    for (int g = 0; g < CPrice::kGoods; ++g) EXPECT_FLOAT_EQ(a.goods[g], b.goods[g]) << g;
}

TEST(PriceArithmetic, NewAndClearedRecordsAreEmpty) {
    CPrice p;
    EXPECT_TRUE(p.IsEmpty());
    p = Make(1, 2, 3, {{kGoodsSteel, 4}, {kGoodsRadio, -1}});
    EXPECT_FALSE(p.IsEmpty());
    p.Clear();
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_FALSE(Make(0, 0, 0, {{0, 1}}).IsEmpty()); // index 0 is part of the record
}

TEST(PriceArithmetic, FieldWiseOperations) {
    const CPrice a = Make(10, 2, 1, {{kGoodsCoal, 3}, {kGoodsIron, -2}});
    const CPrice b = Make(5, -1, 0.5f, {{kGoodsCoal, 1}, {kGoodsSteel, 4}});

    ExpectSame(a + b, Make(15, 1, 1.5f, {{kGoodsCoal, 4}, {kGoodsIron, -2}, {kGoodsSteel, 4}}));
    ExpectSame(a - b, Make(5, 3, 0.5f, {{kGoodsCoal, 2}, {kGoodsIron, -2}, {kGoodsSteel, -4}}));
    ExpectSame(a.ScaledCopy(0.5f), Make(5, 1, 0.5f, {{kGoodsCoal, 1.5f}, {kGoodsIron, -1}}));

    CPrice sum = a;
    sum.Add(b);
    ExpectSame(sum, a + b);
    CPrice scaled = a;
    scaled.Scale(-2);
    ExpectSame(scaled, Make(-20, -4, -2, {{kGoodsCoal, -6}, {kGoodsIron, 4}}));
    // The operands stay as they were.
    ExpectSame(a, Make(10, 2, 1, {{kGoodsCoal, 3}, {kGoodsIron, -2}}));
}

TEST(PriceArithmetic, MaxGoodsTouchesGoodsOnly) {
    CPrice a = Make(10, 2, 1, {{kGoodsCoal, 3}, {kGoodsIron, -2}, {kGoodsGrain, 5}});
    const CPrice b = Make(99, 99, 99, {{kGoodsCoal, 1}, {kGoodsIron, 0}, {kGoodsSteel, 4}});
    a.MaxGoods(b);
    ExpectSame(a, Make(10, 2, 1,
                       {{kGoodsCoal, 3}, {kGoodsIron, 0}, {kGoodsGrain, 5}, {kGoodsSteel, 4}}));
}

TEST(PriceArithmetic, WorldStockLooksAtPositiveGoodsOnly) {
    float stock[CPrice::kGoods] = {};
    stock[kGoodsSteel] = 10;
    struct Case {
        CPrice price;
        bool inStock;
    };
    const Case cases[] = {
        {Make(0, 0, 0, {}), true},
        {Make(1e9f, 1e9f, 1e9f, {}), true},
        {Make(0, 0, 0, {{kGoodsSteel, 10}}), true},
        {Make(0, 0, 0, {{kGoodsSteel, 10.5f}}), false},
        {Make(0, 0, 0, {{kGoodsCoal, 0.1f}}), false},
        {Make(0, 0, 0, {{kGoodsCoal, -5}}), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.price.IsInWorldStock(stock), c.inStock);
}

class PriceLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GetPriceIconMetrics();
        PriceIconMetrics m;
        m.goodsWidth = 30;
        m.cashWidth = 20;
        m.leadershipWidth = 22;
        m.manpowerWidth = 24;
        m.separatorWidth = 4;
        SetPriceIconMetrics(m);
    }
    void TearDown() override { SetPriceIconMetrics(saved_); }
    PriceIconMetrics saved_;
};

TEST_F(PriceLayoutTest, PanelWidthCountsPositiveGoodsAndSeparators) {
    struct Case {
        CPrice price;
        int normal, compact;
    };
    const Case cases[] = {
        {Make(0, 0, 0, {}), 0, 0},
        {Make(0, 0, 0, {{kGoodsCoal, 1}}), 30, 24},
        // Negative goods take no room in the width; cash and leadership count
        // when non-zero, manpower only outside compact mode.
        {Make(0, 0, 0, {{kGoodsCoal, -1}}), 0, 0},
        {Make(5, 0, 0, {{kGoodsCoal, 1}, {kGoodsIron, 2}}), 30 + 4 + 30 + 4 + 20, 24 + 24 + 20},
        {Make(-5, 3, 1, {}), 20 + 4 + 22 + 4 + 24, 20 + 22},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.price.PanelWidth(false), c.normal);
        EXPECT_EQ(c.price.PanelWidth(true), c.compact);
    }
}

TEST_F(PriceLayoutTest, ItemsInOrderWithSeparators) {
    const CPrice p = Make(12.25f, 3, 2, {{kGoodsSteel, 4}, {kGoodsCoal, -1.5f}});
    const auto items = p.Layout(100, 50, {});
    ASSERT_EQ(items.size(), 9u);
    const PriceItemKind kinds[] = {PriceItemKind::Goods,      PriceItemKind::Separator,
                                   PriceItemKind::Goods,      PriceItemKind::Separator,
                                   PriceItemKind::Cash,       PriceItemKind::Separator,
                                   PriceItemKind::Leadership, PriceItemKind::Separator,
                                   PriceItemKind::Manpower};
    const int xs[] = {100, 130, 134, 164, 168, 188, 192, 214, 218};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].kind, kinds[i]) << i;
        EXPECT_EQ(items[i].x, xs[i]) << i;
        EXPECT_EQ(items[i].y, 50) << i;
    }
    // Goods in index order, amounts as absolute values centred under the icon.
    EXPECT_EQ(items[0].good, kGoodsCoal);
    EXPECT_EQ(items[0].text, "1.5");
    EXPECT_TRUE(items[0].textCentred);
    EXPECT_EQ(items[0].textX, 115);
    EXPECT_EQ(items[0].textY, 72);
    EXPECT_EQ(items[2].good, kGoodsSteel);
    EXPECT_EQ(items[4].text, "12.2");
    EXPECT_FALSE(items[4].textCentred);
    EXPECT_EQ(items[4].textX, 168);
    // Without compare mode only the negative good is red.
    EXPECT_EQ(items[0].colour, kPriceMissingColour);
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i].kind != PriceItemKind::Separator) {
            EXPECT_EQ(items[i].colour, kPriceTextColour) << i;
        }
}

TEST_F(PriceLayoutTest, CompareModeMarksWhatThePlayerLacks) {
    const CPrice p = Make(100, 5, 2, {{kGoodsSteel, 4}, {kGoodsCoal, -1}});
    const CPrice held = Make(100, 4, 3, {{kGoodsSteel, 3}});
    PriceLayoutOptions o;
    o.compareWith = &held;
    o.compact = true; // no separators
    const auto items = p.Layout(0, 0, o);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].colour, kPriceTextColour);   // coal -1: nothing wanted
    EXPECT_EQ(items[1].colour, kPriceMissingColour); // steel 4 > 3
    EXPECT_EQ(items[2].colour, kPriceTextColour);   // cash 100 = 100
    EXPECT_EQ(items[3].colour, kPriceTextColour);   // leadership 2 <= 3
    EXPECT_EQ(items[4].colour, kPriceMissingColour); // manpower 5 > 4
    EXPECT_EQ(items[1].x, 24);                      // compact goods icons are 6 narrower
}

TEST_F(PriceLayoutTest, CentredAndWrapped) {
    const CPrice p = Make(0, 0, 0, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}});
    PriceLayoutOptions o;
    o.centred = true;
    const auto centred = p.Layout(400, 10, o);
    EXPECT_EQ(centred.front().x, 400 - p.PanelWidth(false) / 2);

    o.centred = false;
    o.wrap = true;
    const auto wrapped = p.Layout(10, 10, o);
    // 34 pixels per goods icon with its separator: after the sixth item the
    // row is 204 pixels long, past 203, so the seventh starts a new line.
    std::vector<std::pair<int, int>> goodsAt;
    for (const auto& item : wrapped)
        if (item.kind == PriceItemKind::Goods) goodsAt.push_back({item.x, item.y});
    ASSERT_EQ(goodsAt.size(), 8u);
    EXPECT_EQ(goodsAt[5], std::make_pair(10 + 5 * 34, 10));
    EXPECT_EQ(goodsAt[6], std::make_pair(10, 45));
    EXPECT_EQ(goodsAt[7], std::make_pair(44, 45));
}

TEST_F(PriceLayoutTest, HitTestFindsTheItemUnderTheMouse) {
    const CPrice p = Make(5, 3, 0, {{kGoodsSteel, 4}});
    // steel at 0..29, separator, cash at 34..53, separator, manpower at 58..81
    EXPECT_EQ(p.HitTest(10, 5, 0, 0, false, false, false), GoodsName(kGoodsSteel));
    EXPECT_NE(p.HitTest(40, 63, 0, 0, false, false, false), "");
    EXPECT_EQ(p.HitTest(40, 64, 0, 0, false, false, false), "");  // below the extent
    EXPECT_EQ(p.HitTest(31, 5, 0, 0, false, false, false), "");   // a separator
    EXPECT_EQ(p.HitTest(-1, 5, 0, 0, false, false, false), "");
    EXPECT_NE(p.HitTest(60, 5, 0, 0, false, false, false), "");   // manpower
    EXPECT_EQ(p.HitTest(60, 5, 0, 0, false, true, false), "");    // no manpower when compact
    EXPECT_NE(p.HitTest(40, 90, 0, 0, false, false, true), "");   // taller when wrapping
}

} // namespace
