// Golden crops of the economy windows in both pixel formats: the budget
// window's income section with its sliders, the trade window's order area
// and a convoy state row. HALBRENT_WRITE_GOLDENS=dir writes the crops there.
#include "GoldenCrop.h"
#include "EconomyBench.h"


#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "gfx/ScrollList.h"
#include "windows/BudgetWindow.h"
#include "windows/ConvoyWindow.h"
#include "windows/TradeWindow.h"
#include "world/Globals.h"
#include "world/Goods.h"
#include "world/ProvinceCluster.h"
#include "world/State.h"
#include "world/TradeDeal.h"
#include "world/WorldMarket.h"

namespace {

using econtest::EconomyBench;

using wintest::Crop;
using wintest::ExpectGolden;

// Each test builds a small economy with fixed values, draws one window onto a cleared back image
// and compares a crop with the stored picture. Every pass creates its own bench, once per pixel
// format, and this suffix keeps the pictures apart: format 0 gives "_565" and 1 gives "_555". The
// goods table and the provinces' clusters are reached through globals, so the tests that change
// them put them back at the end of the pass.
const char* Suffix(int format) { return format == 0 ? "_565" : "_555"; }

TEST(EconomyGoldens, TheBudgetWindowsIncomeSection) {
    for (int format : {0, 1}) {
        EconomyBench bench(EconomyBench::kHost, format);
        CPlayerCountry& c = *bench.player;
        c.poor = 2000.0f;
        c.middle = 800.0f;
        c.rich = 300.0f;
        c.poorTax = 0.1f;
        c.middleTax = 0.35f;
        c.richTax = 0.8f;
        c.taxEff = 1.0f;
        c.stateBonds = 90.0f;
        c.OpenWindow(CBudgetWindow::kId, true);
        CPanelWindow& w = *c.GetWindow(CBudgetWindow::kId);
        BackImage->Fill(0);
        w.Draw(0);
        // The crop is relative to the window's corner and spans 216 by 90 pixels, so moving the
        // window doesn't change the picture.
        ExpectGolden(std::string("budget_income") + Suffix(format), Crop(w.x + 16, w.y + 20, w.x + 232, w.y + 110));
    }
}

TEST(EconomyGoldens, TheTradeWindowsOrderArea) {
    for (int format : {0, 1}) {
        EconomyBench bench(EconomyBench::kHost, format);
        CPlayerCountry& c = *bench.player;
        bool saved[kGoodsCount];
        // The whole table is saved because it is shared by the program. It is restored below, so
        // good 12 doesn't stay available for later tests.
        std::copy(std::begin(Globals().goodsAvailable), std::end(Globals().goodsAvailable), saved);
        Globals().goodsAvailable[12] = true;
        {
            // The market lives in its own block, which lasts until the window has been drawn and
            // compared.
            CWorldMarket market;
            market.stock[12] = 420.0f;
            market.price[12] = 2.5f;
            c.tradeDeal->sell[12] = true;
            c.tradeDeal->amount[12] = 150.0f;
            c.OpenWindow(CTradeWindow::kId, true);
            auto& w = dynamic_cast<CTradeWindow&>(*c.GetWindow(CTradeWindow::kId));
            // The good must be chosen before drawing, so that the order area shows the sale of 150
            // set up above.
            w.SelectGood(12);
            BackImage->Fill(0);
            w.Draw(0);
            ExpectGolden(std::string("trade_order") + Suffix(format), Crop(w.x + 16, w.y + 420, w.x + 232, w.y + 545));
        }
        std::copy(std::begin(saved), std::end(saved), std::begin(Globals().goodsAvailable));
    }
}

TEST(EconomyGoldens, AConvoyStateRow) {
    for (int format : {0, 1}) {
        EconomyBench bench(EconomyBench::kHost, format);
        CPlayerCountry& c = *bench.player;
        // Both clusters are locals whose addresses go into the provinces, so the pointers are
        // cleared at the end of the pass, before the clusters are destroyed.
        CLandCluster home, away;
        away.blockadeShare = 0.5f;
        c.capital = 20;
        FindProvince(20)->cluster = &home;
        auto* state = new CState();
        CProvince* p = FindProvince(30);
        p->number = 30;
        p->cluster = &away;
        state->AddProvince(p);
        state->owner = &c;
        c.states.AddTail(state);
        c.OpenWindow(CConvoyWindow::kId, true);
        auto& w = dynamic_cast<CConvoyWindow&>(*c.GetWindow(CConvoyWindow::kId));
        BackImage->Fill(0);
        w.Draw(0);
        ASSERT_EQ(w.GetList().GetCount(), 1);
        CListItem* row = w.GetList().First()->value;
        // The crop follows the row's own position, from 2 pixels above its y to 26 below, so it
        // doesn't depend on where the list places the row.
        ExpectGolden(std::string("convoy_row") + Suffix(format), Crop(row->x, row->y - 2, row->x + 198, row->y + 26));
        FindProvince(20)->cluster = nullptr;
        p->cluster = nullptr;
    }
}

} // namespace
