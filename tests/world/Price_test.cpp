/*
 * Exercises CPrice, a record of cash, manpower, leadership and one amount per good, from
 * arithmetic through icon layout and text blocks to payment by a country. The tests mostly build
 * records with Make and compare them field by field with ExpectSame. Layout tests run under fixed
 * icon widths that a fixture puts into global state and takes out again. Block tests read from
 * memory through ReadPrice or write real files through WriteFile, and the country tests set a
 * country's holdings before asking what a price would take from them.
 */
#include "world/Price.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "world/Goods.h"

namespace {

// Goods that are not listed keep the zero of a new record, and a repeated index takes the last
// value given. Indexes go straight into the array, so they must stay below kGoods.
CPrice Make(float cash, float manpower, float leadership,
            std::initializer_list<std::pair<int, float>> goods) {
    CPrice p;
    p.cash = cash;
    p.manpower = manpower;
    p.leadership = leadership;
    for (auto [g, v] : goods)
        p.goods[g] = v;
    return p;
}

// The float comparison allows a few units in the last place, and NaN equals nothing, so records
// holding NaN can't be compared here. The checks are non-fatal, so one run shows every field that
// differs.
void ExpectSame(const CPrice& a, const CPrice& b) {
    EXPECT_FLOAT_EQ(a.cash, b.cash);
    EXPECT_FLOAT_EQ(a.manpower, b.manpower);
    EXPECT_FLOAT_EQ(a.leadership, b.leadership);
    for (int g = 0; g < CPrice::kGoods; ++g)
        EXPECT_FLOAT_EQ(a.goods[g], b.goods[g]) << g;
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
    // Steel is present only in b, so it comes out as 0 - 4 = -4, while iron, present only in a,
    // keeps its -2.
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
    // Iron goes from -2 to 0 and the unlisted steel from 0 to 4, while grain 5 beats 0. The 99s in
    // b must not reach the pools of a.
    a.MaxGoods(b);
    ExpectSame(
        a, Make(10, 2, 1, {{kGoodsCoal, 3}, {kGoodsIron, 0}, {kGoodsGrain, 5}, {kGoodsSteel, 4}}));
    // Every good is compared, the last one too; an amount that is not a
    // number is neither taken nor replaced.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CPrice c, d;
    for (int g = 0; g < CPrice::kGoods; ++g) {
        c.goods[g] = static_cast<float>(g % 3);
        d.goods[g] = 1.0f;
    }
    // One NaN sits on each side: good 5 would otherwise be 2 in c, and good 6 is 0 in c against
    // the NaN in d, so it has to stay 0 rather than become 1.
    c.goods[5] = nan;
    d.goods[6] = nan;
    c.MaxGoods(d);
    for (int g = 0; g < CPrice::kGoods; ++g) {
        // NaN is unequal even to itself, so this good needs isnan and has to skip the equality
        // check below.
        if (g == 5) {
            EXPECT_TRUE(std::isnan(c.goods[g]));
            continue;
        }
        const float expected = g == 6 ? 0.0f : std::max(1.0f, static_cast<float>(g % 3));
        EXPECT_EQ(c.goods[g], expected) << g;
    }
}

TEST(PriceArithmetic, WorldStockLooksAtPositiveGoodsOnly) {
    float stock[CPrice::kGoods] = {};
    stock[kGoodsSteel] = 10;
    struct Case {
        CPrice price;
        bool inStock;
    };
    // An amount equal to the stock is enough: 10 steel passes and 10.5 fails. Huge pools change
    // nothing, and coal has no stock, so even 0.1 of it fails.
    const Case cases[] = {
        {Make(0, 0, 0, {}), true},
        {Make(1e9f, 1e9f, 1e9f, {}), true},
        {Make(0, 0, 0, {{kGoodsSteel, 10}}), true},
        {Make(0, 0, 0, {{kGoodsSteel, 10.5f}}), false},
        {Make(0, 0, 0, {{kGoodsCoal, 0.1f}}), false},
        {Make(0, 0, 0, {{kGoodsCoal, -5}}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.price.IsInWorldStock(stock), c.inStock);
}

// The icon metrics are global, so they are saved before being replaced and put back after each
// test, even one that stops at a fatal assertion. The widths all differ, so using the wrong one
// changes the expected sums.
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
    // Separators stand between items and not after the last one. Two goods and cash give 30 + 4 +
    // 30 + 4 + 20 = 88, or 24 + 24 + 20 = 68 in compact mode, which has no separators and narrower
    // goods icons.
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
    // Coal is negative but still gets an icon from Layout, although PanelWidth gives it no room.
    // That makes five items with four separators between them.
    const CPrice p = Make(12.25f, 3, 2, {{kGoodsSteel, 4}, {kGoodsCoal, -1.5f}});
    const auto items = p.Layout(100, 50, {});
    // Fatal on purpose, since the checks below index up to the ninth item.
    ASSERT_EQ(items.size(), 9u);
    const PriceItemKind kinds[] = {
        PriceItemKind::Goods,      PriceItemKind::Separator, PriceItemKind::Goods,
        PriceItemKind::Separator,  PriceItemKind::Cash,      PriceItemKind::Separator,
        PriceItemKind::Leadership, PriceItemKind::Separator, PriceItemKind::Manpower};
    // Each x is the one before plus that item's width: 100 + 30 = 130, + 4 = 134, and so on to 214
    // + 4 = 218.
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
    // The middle of a 30 pixel icon that starts at 100.
    EXPECT_EQ(items[0].textX, 115);
    EXPECT_EQ(items[0].textY, 72);
    EXPECT_EQ(items[2].good, kGoodsSteel);
    // 12.25 is exact in binary and lies halfway between 12.2 and 12.3, so this also pins which way
    // a tie goes.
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
    // The options hold a pointer, so the record compared with must live at least until Layout has
    // run.
    o.compareWith = &held;
    o.compact = true; // no separators
    const auto items = p.Layout(0, 0, o);
    // Two goods, cash, leadership and manpower. Layout still returns manpower in compact mode,
    // though the compact PanelWidth leaves it out.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].colour, kPriceTextColour);    // coal -1: nothing wanted
    EXPECT_EQ(items[1].colour, kPriceMissingColour); // steel 4 > 3
    EXPECT_EQ(items[2].colour, kPriceTextColour);    // cash 100 = 100
    EXPECT_EQ(items[3].colour, kPriceTextColour);    // leadership 2 <= 3
    EXPECT_EQ(items[4].colour, kPriceMissingColour); // manpower 5 > 4
    EXPECT_EQ(items[1].x, 24);                       // compact goods icons are 6 narrower
}

TEST_F(PriceLayoutTest, CentredAndWrapped) {
    const CPrice p =
        Make(0, 0, 0, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}});
    PriceLayoutOptions o;
    o.centred = true;
    const auto centred = p.Layout(400, 10, o);
    // Eight icons and seven separators are 8 * 30 + 7 * 4 = 268 pixels, so the first icon starts
    // at 400 - 134 = 266.
    EXPECT_EQ(centred.front().x, 400 - p.PanelWidth(false) / 2);

    o.centred = false;
    o.wrap = true;
    const auto wrapped = p.Layout(10, 10, o);
    // 34 pixels per goods icon with its separator: after the sixth item the
    // row is 204 pixels long, past 203, so the seventh starts a new line.
    std::vector<std::pair<int, int>> goodsAt;
    // Separators are dropped so that the indexes below count goods icons.
    for (const auto& item : wrapped)
        if (item.kind == PriceItemKind::Goods) goodsAt.push_back({item.x, item.y});
    ASSERT_EQ(goodsAt.size(), 8u);
    EXPECT_EQ(goodsAt[5], std::make_pair(10 + 5 * 34, 10));
    // A new line goes back to the starting x and lies 35 pixels lower.
    EXPECT_EQ(goodsAt[6], std::make_pair(10, 45));
    EXPECT_EQ(goodsAt[7], std::make_pair(44, 45));
}

TEST_F(PriceLayoutTest, HitTestFindsTheItemUnderTheMouse) {
    const CPrice p = Make(5, 3, 0, {{kGoodsSteel, 4}});
    // steel at 0..29, separator, cash at 34..53, separator, manpower at 58..81
    EXPECT_EQ(p.HitTest(10, 5, 0, 0, false, false, false), GoodsName(kGoodsSteel));
    // y 63 is the last row that still hits and 64 the first that misses, which pins the lower
    // edge.
    EXPECT_NE(p.HitTest(40, 63, 0, 0, false, false, false), "");
    EXPECT_EQ(p.HitTest(40, 64, 0, 0, false, false, false), ""); // below the extent
    EXPECT_EQ(p.HitTest(31, 5, 0, 0, false, false, false), "");  // a separator
    EXPECT_EQ(p.HitTest(-1, 5, 0, 0, false, false, false), "");
    EXPECT_NE(p.HitTest(60, 5, 0, 0, false, false, false), ""); // manpower
    // Without separators steel covers 0..23 and cash 24..43, so x 60 would lie on a manpower icon
    // at 44..67. The empty answer therefore comes from leaving manpower out, not from a gap.
    EXPECT_EQ(p.HitTest(60, 5, 0, 0, false, true, false), "");  // no manpower when compact
    EXPECT_NE(p.HitTest(40, 90, 0, 0, false, false, true), ""); // taller when wrapping
}

} // namespace

#include "core/CriticalError.h"
#include "core/Parser.h"

namespace {

// Reads "price = { ... }" from a text.
int ReadPrice(const std::string& text, CPrice& price, CParser** keep = nullptr) {
    // Static because the parser is handed this buffer and, with keep, outlives the call. The next
    // call overwrites the text, so a kept parser must be finished with before then.
    static std::string held;
    held = text;
    auto* parser = new CParser("price", held.data(), held.size());
    int r = parser->ReadStatement();
    // ReadStatement takes the key and the opening of the block, and Read continues from there. If
    // no statement was found, its code is returned and the price stays untouched.
    if (r == 1) r = price.Read(*parser);
    // With keep the caller owns the parser and must delete it.
    if (keep) {
        *keep = parser;
    } else {
        delete parser;
    }
    return r;
}

TEST(PriceBlock, ReadsCashPoolsAndGoodsInAnyOrder) {
    CPrice p;
    EXPECT_EQ(ReadPrice("price = { steel = 2.5 cash = 100 leadership = 1 manpower = 3 "
                        "radio = 0.25 cotton = -1 }",
                        p),
              0);
    EXPECT_FLOAT_EQ(p.cash, 100);
    EXPECT_FLOAT_EQ(p.manpower, 3);
    EXPECT_FLOAT_EQ(p.leadership, 1);
    EXPECT_FLOAT_EQ(p.goods[kGoodsSteel], 2.5f);
    EXPECT_FLOAT_EQ(p.goods[kGoodsRadio], 0.25f);
    // Reading keeps negative amounts, whereas writing drops them.
    EXPECT_FLOAT_EQ(p.goods[kGoodsCotton], -1);
}

TEST(PriceBlock, UnknownKeyIsReportedAndReadingGoesOn) {
    CPrice p;
    CParser* parser = nullptr;
    // The error count runs on across tests, so only the difference means anything.
    const int before = GetCriticalErrorCount();
    EXPECT_EQ(ReadPrice("price = { cash = 5 gold = 3 extra = { steel = 9 } coal = 2 }\n"
                        "after = 1\n",
                        p, &parser),
              0);
    // One report for gold and one for the whole extra block; the steel inside it adds none.
    EXPECT_EQ(GetCriticalErrorCount() - before, 2);
    EXPECT_NE(GetLastCriticalError().find("Error in price"), std::string::npos);
    EXPECT_FLOAT_EQ(p.cash, 5);
    EXPECT_FLOAT_EQ(p.goods[kGoodsCoal], 2);
    EXPECT_FLOAT_EQ(p.goods[kGoodsSteel], 0); // inside the unknown block
    // The closing brace was taken: the next statement follows.
    ASSERT_EQ(parser->ReadStatement(), 1);
    EXPECT_STREQ(parser->Lhs().Text(), "after");
    delete parser;
}

TEST(PriceBlock, MissingEqualsEndsTheReadAndEndOfFileIsReported) {
    CPrice p;
    // Reading stops at coal, which lacks its equals sign: cash, read earlier, is kept, and steel
    // is never reached.
    EXPECT_EQ(ReadPrice("price = { cash = 5 coal 2 steel = 1 }", p), -2);
    EXPECT_FLOAT_EQ(p.cash, 5);
    EXPECT_FLOAT_EQ(p.goods[kGoodsSteel], 0);
    CPrice q;
    EXPECT_EQ(ReadPrice("price = { cash = 5 steel = 1", q), -1);
    EXPECT_FLOAT_EQ(q.cash, 5);
}

} // namespace

#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Country.h"

namespace {

// Writes "price = <block>" into a file of a fresh folder and returns the text.
std::string WriteFile(const halbrent::test::TempDir& dir, const CPrice& p) {
    const std::string path = (dir / "price.txt").string();
    CParser w(path.c_str(), "w");
    // Write returns a tree of fields, not text; the text is produced when the pair is written to
    // the parser.
    CPairField* top = new CPairField(KW_price, p.Write());
    EXPECT_EQ(top->Write(w, 0), 0);
    CFieldDescriptor::Release(top);
    // Closed before the file is read back, so that buffered output has reached it.
    EXPECT_EQ(w.Close(), 0);
    return dir.read("price.txt");
}

TEST(PriceBlock, WritesPositiveFieldsInFixedOrder) {
    halbrent::test::TempDir dir;
    // Good 0 holds 7 yet is missing from the expected text: the block leaves out index 0 as well
    // as zero and negative amounts.
    CPrice p = Make(100, 3, 2, {{kGoodsSteel, 1.5f}, {kGoodsCoal, -4}, {0, 7}});
    p.manpower = 0;
    EXPECT_EQ(WriteFile(dir, p), "price = { cash = 100.000 leadership = 2.000 steel = 1.500 } ");
    // Only a negative good: an empty block.
    EXPECT_EQ(WriteFile(dir, Make(-1, 0, 0, {{kGoodsRadio, -1}})), "price = { } ");
}

TEST(PriceBlock, RoundTripThroughAFile) {
    halbrent::test::TempDir dir;
    // Only values that survive the writing are used: positive, exact to three decimals, and not at
    // good 0.
    const CPrice p = Make(1234.5f, 7.25f, 0.125f,
                          {{1, 0.001f}, {kGoodsSteel, 20}, {kGoodsArtillery, 3.5f}, {48, 99999}});
    WriteFile(dir, p);
    const std::string path = (dir / "price.txt").string();
    CParser r(path.c_str(), "r");
    ASSERT_EQ(r.ReadStatement(), 1);
    CPrice back;
    ASSERT_EQ(back.Read(r), 0);
    ExpectSame(back, p);
    // End of file right after the block shows that Read took the closing brace.
    EXPECT_EQ(r.ReadStatement(), -1);
}

TEST(PriceCountry, AffordabilityAndShortfall) {
    CCountry c(69);
    c.cash = 100;
    c.manpower = 5;
    c.leadership = 2;
    c.stock[kGoodsSteel] = 10;
    struct Case {
        CPrice price;
        bool withCash, withoutCash;
    };
    // The limits are inclusive: a price equal to everything held passes, and going over in any one
    // pool or good is enough to fail.
    const Case cases[] = {
        {Make(0, 0, 0, {}), true, true},
        {Make(100, 5, 2, {{kGoodsSteel, 10}}), true, true},
        {Make(150, 0, 0, {}), false, true}, // cash is only looked at when asked
        {Make(0, 6, 0, {}), false, false},
        {Make(0, 0, 3, {}), false, false},
        {Make(0, 0, 0, {{kGoodsSteel, 11}}), false, false},
        {Make(0, 0, 0, {{kGoodsCoal, 0.5f}}), false, false},
        {Make(-500, -5, -5, {{kGoodsRadio, -1}}), true, true}, // negatives never block
        // Each good blocks wherever it stands: first, in the last whole
        // group of four, and the last one alone.
        {Make(0, 0, 0, {{0, 0.5f}}), false, false},
        {Make(0, 0, 0, {{47, 0.5f}}), false, false},
        {Make(0, 0, 0, {{48, 0.5f}}), false, false},
        {Make(0, 0, 0, {{kGoodsSteel, 10}, {48, -1}, {47, 0.5f}}), false, false},
        {Make(0, 0, 0, {{kGoodsSteel, std::nanf("")}}), true, true}, // no amount is no want
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.price.IsAffordable(c, true), k.withCash);
        EXPECT_EQ(k.price.IsAffordable(c, false), k.withoutCash);
    }
    // Each field is the want less the holding, never below zero: cash 150 - 100 = 50, while
    // leadership 1 against 2 gives 0 and the negative radio gives 0.
    ExpectSame(
        Make(150, 6, 1, {{kGoodsSteel, 12}, {kGoodsCoal, 1}, {kGoodsRadio, -3}}).Shortfall(c),
        Make(50, 1, 0, {{kGoodsSteel, 2}, {kGoodsCoal, 1}}));
    // A factor gives the shortfall of the scaled record, a negative factor
    // turning the negative amounts into wants.
    const CPrice mixed = Make(150, 6, 1, {{kGoodsSteel, 12}, {kGoodsCoal, 1}, {kGoodsRadio, -3}});
    for (float f : {0.0f, 0.3f, 2.5f, -1.0f})
        ExpectSame(mixed.Shortfall(c, f), mixed.ScaledCopy(f).Shortfall(c));
    // The factor applies before the holdings are subtracted: cash is 300 - 100 = 200, not twice
    // the shortfall of 50.
    ExpectSame(mixed.Shortfall(c, 2.0f), Make(200, 7, 0, {{kGoodsSteel, 14}, {kGoodsCoal, 2}}));
    ExpectSame(CPrice::Holdings(c), Make(100, 5, 2, {{kGoodsSteel, 10}}));
}

TEST(PriceCountry, PayScalesPoolsButTakesGoodsInFull) {
    CCountry c(69);
    c.cash = 1000;
    c.manpowerCap = 100;
    c.manpower = 50;
    c.leadership = 10;
    c.stock[kGoodsSteel] = 10;
    c.stock[kGoodsCoal] = 3;
    const CPrice p = Make(200, 20, 4, {{kGoodsSteel, 4}, {kGoodsCoal, -2}});
    // The factor halves the pools alone: cash 1000 - 100, manpower 50 - 10, leadership 10 - 2.
    // Steel loses its full 4.
    p.Pay(c, 0.5f, 6);
    EXPECT_FLOAT_EQ(c.cash, 900);
    EXPECT_FLOAT_EQ(c.manpower, 40);
    EXPECT_FLOAT_EQ(c.leadership, 8);
    EXPECT_FLOAT_EQ(c.stock[kGoodsSteel], 6); // not halved
    // Subtracting the -2 would have raised the stock to 5.
    EXPECT_FLOAT_EQ(c.stock[kGoodsCoal], 3);  // negative goods are not paid
}

} // namespace
