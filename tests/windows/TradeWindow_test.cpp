// The world-market trade window: the order column, the selection and its
// order area, the confirmed order (executed on the host, only sent by a
// client), automatic trade and its per-good bytes, and a golden crop.
#include "EconomyBench.h"

#include <algorithm>

#include "core/CommandEvents.h"
#include "gfx/ButtonGroup.h"
#include "gfx/PixelFormat.h"
#include "gfx/ScrollList.h"
#include "windows/TradeWindow.h"
#include "world/Globals.h"
#include "world/Goods.h"
#include "world/TradeDeal.h"
#include "world/WorldMarket.h"

namespace {

using econtest::EconomyBench;

// Drives the trade window by clicks and direct calls, then compares its state, the captured
// messages and some pixels with known values. TradeBench fills the global goods flags, a market
// and the player's trade deal before a test opens the window, because the rows and their sorting
// come from that data. When an order is confirmed, the messages are pumped before the order is
// looked up. The host's deal has then changed, while a client's deal keeps its old values. The
// order of the goods below matters: the bench constructor pairs them by position with its stock
// and order arrays.
constexpr int kGoods[] = {3, 5, 12, 20, 27};

// Five goods in play, a market with amounts and prices, the player's orders.
class TradeBench : public EconomyBench {
public:
    // Saves the goods flags before clearing them, because they are global and the destructor puts
    // them back. The three arrays run parallel to kGoods. Index 0 is good 3 with stock 40, a sell
    // order of 900, market amount 100 * (5 - 0) = 500 and price 1; index 4 is good 27 with stock
    // 20, a sell order of 50, market amount 100 and price 5.
    explicit TradeBench(Role role = kHost, int format = 0) : EconomyBench(role, format) {
        std::copy(std::begin(Globals().goodsAvailable), std::end(Globals().goodsAvailable), saved);
        std::fill(std::begin(Globals().goodsAvailable), std::end(Globals().goodsAvailable), false);
        for (int g : kGoods) Globals().goodsAvailable[g] = true;
        market = std::make_unique<CWorldMarket>();
        CTradeDeal& deal = *player->tradeDeal;
        const float stock[] = {40, 10, 30, 0, 20};
        const bool sell[] = {true, false, true, false, true};
        const float amount[] = {900, 1, 5, 500, 50};
        for (int i = 0; i < 5; ++i) {
            const int g = kGoods[i];
            player->stock[g] = stock[i];
            deal.sell[g] = sell[i];
            deal.amount[g] = amount[i];
            market->stock[g] = float(100 * (5 - i));
            market->price[g] = float(i + 1);
        }
    }
    // Members are destroyed only after this body has run, so the explicit reset makes the market
    // go first, while the five-goods flags are still in place.
    ~TradeBench() {
        market.reset();
        std::copy(std::begin(saved), std::end(saved), std::begin(Globals().goodsAvailable));
    }
    // Gives back a window already drawn once on a cleared buffer, so a test can use positions and
    // pixels at once. The reference stays usable after the player switches to another window and
    // back.
    CTradeWindow& Open() {
        player->OpenWindow(CTradeWindow::kId, true);
        auto* w = dynamic_cast<CTradeWindow*>(player->GetWindow(CTradeWindow::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
    // Keeps the list order, so one comparison checks both which goods are listed and how they are
    // sorted. The cast relies on the list holding nothing but goods rows.
    static std::vector<int> Rows(CTradeWindow& w) {
        std::vector<int> goods;
        for (CListItem* item : w.GetList()) goods.push_back(static_cast<CGoodsRow*>(item)->good);
        return goods;
    }
    // A good without a row throws, which ends the test there instead of handing back a reference
    // to nothing.
    static CGoodsRow& Row(CTradeWindow& w, int good) {
        for (CListItem* item : w.GetList())
            if (static_cast<CGoodsRow*>(item)->good == good) return *static_cast<CGoodsRow*>(item);
        throw std::runtime_error("no row");
    }
    void ClickButton(CButton& b) { ClickWindow(b.x + b.GetFrameWidth() / 2, b.y + b.GetHeight() / 2); }

    std::unique_ptr<CWorldMarket> market;
    bool saved[kGoodsCount] = {};
};

TEST(TradeWindow, ColumnsSortTheGoodsInPlayAndTheOrderColumnPutsBuyOrdersFirst) {
    TradeBench bench;
    CTradeWindow& w = bench.Open();
    EXPECT_EQ(w.GetSortColumn(), 1);
    EXPECT_EQ(TradeBench::Rows(w), (std::vector<int>{3, 12, 27, 5, 20})); // by stock, ties in index order
    // The columns sort highest first. Market amounts run 500, 400, 300, 200, 100 along kGoods, so
    // column 2 gives index order, and prices 1 to 5 give the reverse in column 3.
    struct Case {
        int column;
        std::vector<int> rows;
    } cases[] = {
        {2, {3, 5, 12, 20, 27}},  // market amount
        {3, {27, 20, 12, 5, 3}},  // price
        {4, {20, 5, 3, 27, 12}},  // buy 500, buy 1, then sell 900, 50, 5
    };
    for (const Case& c : cases) {
        bench.ClickButton(w.GetHeading(c.column));
        EXPECT_EQ(w.GetSortColumn(), c.column);
        EXPECT_EQ(TradeBench::Rows(w), c.rows) << c.column;
    }
    // By name.
    bench.ClickButton(w.GetHeading(0));
    // The names come from GoodsName, so no fixed list is written here: neighbours are compared
    // without regard to case, and equal names are allowed.
    std::vector<int> rows = TradeBench::Rows(w);
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(strcasecmp(GoodsName(rows[i - 1]), GoodsName(rows[i])), 0);
    // Opening again sorts by stock whatever was chosen.
    bench.player->OpenWindow(32, false);
    // The name column, 0, was chosen last, so finding 1 afterwards shows a reset and not a
    // remembered choice.
    bench.player->OpenWindow(CTradeWindow::kId, true);
    EXPECT_EQ(w.GetSortColumn(), 1);
    EXPECT_EQ(TradeBench::Rows(w).front(), 3);
}

// The rows draw with the interface's goods icons that the map draws with
// too, not with a strip of their own.
TEST(TradeWindow, TheRowsDrawWithThePlayersGoodsIcons) {
    TradeBench bench;
    CSprite* icons = bench.player->GetGoodsIcons();
    ASSERT_NE(icons, nullptr);
    // Starts from a frame that is not the expected one. The last row by stock is good 20, so a
    // frame of 20 after drawing can only have been set by a row.
    icons->SetFrame(0);
    CTradeWindow& w = bench.Open();
    const int last = TradeBench::Rows(w).back();
    const CGoodsRow& row = TradeBench::Row(w, last);
    // The sprite is shared by the rows, so after drawing it still holds the frame and position of
    // the row drawn last.
    EXPECT_EQ(icons->frame, last);
    EXPECT_EQ(icons->x, row.x + 16);
    EXPECT_EQ(icons->y, row.y);
}

TEST(TradeWindow, OpensWithoutASelectionAndItsOrderControlsTakeNoEvents) {
    TradeBench bench(EconomyBench::kClient);
    CTradeWindow& w = bench.Open();
    w.SelectGood(12);
    bench.player->OpenWindow(32, false);
    CTradeWindow& again = bench.Open();
    EXPECT_EQ(again.GetSelectedGood(), CTradeWindow::kNoGood);
    // Read before the clicks, since the test asks only that the toggle does not change, whichever
    // way it stands.
    const bool toggle = again.GetToggle().IsDown();
    // Aims by window offsets, not by the controls' own positions, so the places are clicked
    // wherever the controls are while nothing is selected.
    bench.ClickWindow(w.x + 24 + 5, w.y + 508 + 5); // the toggle's place
    bench.ClickWindow(w.x + 120, w.y + 530);        // the confirm button's place
    bench.Pump();
    EXPECT_EQ(again.GetToggle().IsDown(), toggle);
    EXPECT_EQ(bench.Find(428), nullptr);
}

TEST(TradeWindow, ClickingARowSelectsItsGoodWithItsOrder) {
    TradeBench bench;
    CTradeWindow& w = bench.Open();
    CGoodsRow& row = TradeBench::Row(w, 20);
    bench.ClickWindow(row.x + 60, row.y + 10);
    EXPECT_EQ(w.GetSelectedGood(), 20);
    EXPECT_FALSE(w.GetToggle().IsDown()); // a buy order
    EXPECT_FLOAT_EQ(w.GetSlider().value, 500.0f);
    // SelectGood: out of range ignored, amounts held to 0..1000.
    bench.player->tradeDeal->amount[3] = 5000.0f;
    // Good 3 has a sell order, so the toggle is down, and its stored 5000 is shown as 1000.
    w.SelectGood(3);
    EXPECT_TRUE(w.GetToggle().IsDown());
    EXPECT_FLOAT_EQ(w.GetSlider().value, 1000.0f);
    // A rejected index leaves the earlier selection, good 3, in place. kNoGood is a separate value
    // that does clear it.
    for (int bad : {-1, 50, 1000}) {
        w.SelectGood(bad);
        EXPECT_EQ(w.GetSelectedGood(), 3);
    }
    w.SelectGood(CTradeWindow::kNoGood);
    EXPECT_EQ(w.GetSelectedGood(), CTradeWindow::kNoGood);
}

// With the toggle up the confirmed order is a buy order of the slider's
// amount: executed on the host, only sent by a client.
TEST(TradeWindow, TheToggleUpConfirmsABuyOrder) {
    for (auto role : {EconomyBench::kHost, EconomyBench::kClient}) {
        const bool host = role == EconomyBench::kHost;
        SCOPED_TRACE(host ? "host" : "client");
        TradeBench bench(role);
        CTradeWindow& w = bench.Open();
        w.SelectGood(12); // a sell order of 5
        ASSERT_TRUE(w.GetToggle().IsDown());
        bench.ClickButton(w.GetToggle());
        EXPECT_FALSE(w.GetToggle().IsDown());
        w.GetSlider().value = 321.0f;
        BackImage->Fill(0);
        // The window was last drawn before a good was selected, so it is drawn again ahead of the
        // click on the confirm button.
        w.Draw(0);
        bench.ClickButton(w.GetConfirm());
        bench.Pump();
        const econtest::SSent* order = bench.Find(428);
        ASSERT_TRUE(order);
        // The host addresses its own country, which carries the order out; a client addresses the
        // executor id instead.
        EXPECT_EQ(order->recipient, host ? CObjectId(kIdTypeCountry, EconomyBench::kPlayer) : kCountryExecutorId);
        EXPECT_EQ(order->Int(CTradeOrderEvent::kGoodsOffset), 12);
        EXPECT_EQ(order->Byte(CTradeOrderEvent::kSellOffset), 0);
        EXPECT_FLOAT_EQ(order->Float(CTradeOrderEvent::kAmountOffset), 321.0f);
        EXPECT_EQ(order->Float(CTradeOrderEvent::kDemandOffset), 0.0f);
        EXPECT_EQ(order->Float(CTradeOrderEvent::kPriceOffset), 0.0f);
        // Good 12 began as a sell order of 5. On the host it becomes a buy order of 321, while the
        // client's copy stays as it was.
        EXPECT_EQ(bench.player->tradeDeal->sell[12], !host);
        EXPECT_FLOAT_EQ(bench.player->tradeDeal->amount[12], host ? 321.0f : 5.0f);
    }
}

TEST(TradeWindow, WithAutomaticTradeOffTheGoodsBoxesAreDarkAndKeepTheirBytes) {
    TradeBench bench;
    ConfigRecord& options = GetConfigFile()->Record();
    options.autoTrade = 0;
    options.autoTradeGoods[5] = 1;
    options.autoTradeGoods[12] = 0;
    CTradeWindow& w = bench.Open();
    CGoodsRow& row5 = TradeBench::Row(w, 5);
    CGoodsRow& row12 = TradeBench::Row(w, 12);
    EXPECT_TRUE(row5.box->IsDown());
    // Darkened: the box's pixels are halved.
    const int bx = row5.box->x + 2, by = row5.box->y + 2;
    // Must be read before the box is drawn alone, as that drawing replaces the darkened pixel with
    // the plain one used for comparison.
    const uint16_t dark = gfxtest::Pixel(*BackImage, bx, by);
    row5.box->Draw(0);
    const uint16_t plain = gfxtest::Pixel(*BackImage, bx, by);
    EXPECT_EQ(dark, gfx::HalvePixel(plain));
    // One byte is 1 and the other 0, so the two clicks show that neither switching off nor
    // switching on gets through.
    bench.ClickButton(*row5.box);
    bench.ClickButton(*row12.box);
    EXPECT_EQ(options.autoTradeGoods[5], 1);
    EXPECT_EQ(options.autoTradeGoods[12], 0);
    // Good 5's own byte is 1, yet the text ending in 0 is expected while automatic trade as a
    // whole is off.
    EXPECT_STREQ(row5.InstantTooltipAt(row5.box->x + 2, row5.box->y + 2), CTextDb::GetText("AUTO_SPEC_IRO_0"));
    // The automatic trade box switches the option at once; then the goods
    // boxes take clicks.
    bench.ClickButton(w.GetAutoTradeBox());
    EXPECT_EQ(options.autoTrade, 1);
    BackImage->Fill(0);
    w.Draw(0);
    bench.ClickButton(*row12.box);
    EXPECT_EQ(options.autoTradeGoods[12], 1);
    EXPECT_STREQ(row12.InstantTooltipAt(row12.box->x + 2, row12.box->y + 2), CTextDb::GetText("AUTO_SPEC_IRO_1"));
    EXPECT_STREQ(row5.InstantTooltipAt(row5.x + 60, row5.y + 5), GoodsInfoText(bench.player, 5).c_str());
}

TEST(TradeWindow, TheRowsDelayedTooltipListsTheProducersAndTheShortage) {
    TradeBench bench;
    CTradeWindow& w = bench.Open();
    CGoodsRow& row = TradeBench::Row(w, 20);
    const std::string text = w.GetDelayedTooltip(row.x + 60, row.y + 10);
    EXPECT_EQ(text, CTextDb::GetText("NOT_PRODUCED_BY_US"));
    EXPECT_EQ(w.GetDelayedTooltip(w.x + 5, w.y + 600), nullptr);
    // The confirm button's tooltip is asked for only after a good is selected and the window drawn
    // with it.
    w.SelectGood(20);
    BackImage->Fill(0);
    w.Draw(0);
    const std::string confirm = w.GetInstantTooltip(w.GetConfirm().x + 2, w.GetConfirm().y + 2);
    EXPECT_EQ(confirm, CTextDb::GetText("CONFIRM_TRADE_IRO"));
}

} // namespace
