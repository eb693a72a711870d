// The economy windows in the running program on the full-size generated
// world, the local human playing country 5: the budget window opens, a tax
// knob is dragged through the platform injector (the figures follow), the
// window is left and its four settings go out as commands that this machine,
// running the simulation, executes; then the trade window opens, a good is
// clicked and its order confirmed. Each command is checked by message id and
// payload as it leaves for the other machines; each step's screenshot is
// checked. Headless, and in a window under a virtual X server when
// HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "ai/AIPrefs.h"
#include "app/Startup.h"
#include "app/ProgramHooks.h"
#include "core/CommandEvents.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/ScrollList.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "windows/BudgetWindow.h"
#include "windows/CountryWindow.h"
#include "windows/TradeWindow.h"
#include "world/TradeDeal.h"

namespace {

using namespace demo;

class EconomyWindowsDemo : public WindowsDemoTest {
protected:
    void TearDown() override {
        UninstallProgramHooks();
    }
};

TEST_F(EconomyWindowsDemo, BudgetThenTradeOnTheFullWorld) {
    SStartupOptions options = DemoOptions(5, 60);
    long pass = 0;
    CBudgetWindow* budget = nullptr;
    CTradeWindow* trade = nullptr;
    float poorBefore = 0.0f, incomeBefore = 0.0f, incomeAfter = 0.0f, slider = 0.0f;
    int knobX = 0, knobY = 0;
    std::vector<uint16_t> before, dragged, tradeShot;
    std::vector<SSent> budgetSent, tradeSent;
    int good = 0;
    float tradeAmount = -1.0f; // read while the game runs: the windows go with it
    bool reached = false;
    bool overviewOpen = false;
    int budgetButtonX = 0, budgetButtonY = 0;
    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        if (pass == 8) {
            // The country overview is open from the game's start: its budget
            // section opens the budget window.
            if (auto* overview = dynamic_cast<CCountryWindow*>(player->GetWindow(CCountryWindow::kId))) {
                CDrawnButton& section = overview->GetSectionButton(CCountryWindow::kBudget);
                budgetButtonX = section.x + section.GetFrameWidth() / 2;
                budgetButtonY = section.y + section.GetHeight() / 2;
                overviewOpen = player->GetCurrentWindowId() == CCountryWindow::kId;
                Press(budgetButtonX, budgetButtonY);
            }
        } else if (pass == 9) {
            Release(budgetButtonX, budgetButtonY);
        } else if (pass == 11) {
            if (player->GetCurrentWindowId() == CBudgetWindow::kId)
                budget = dynamic_cast<CBudgetWindow*>(player->GetWindow(CBudgetWindow::kId));
        } else if (pass == 12 && budget) {
            before = Shot(0, 0, 244, 700);
            poorBefore = player->poorTax;
            player->poor = 5000.0f; // a taxable base, so that the income shows
            incomeBefore = budget->ComputeFigures().classIncome[0];
            CSliderKnob& knob = *budget->GetSlider(CBudgetWindow::kPoor).knob;
            knobX = knob.x + knob.GetFrameWidth() / 2;
            knobY = knob.y + knob.GetHeight() / 2;
            Press(knobX, knobY);
        } else if (pass == 13) {
            platform::inject::mouseMove(knobX + 30, knobY);
        } else if (pass == 15) {
            Release(knobX + 30, knobY);
        } else if (pass == 17 && budget) {
            dragged = Shot(0, 0, 244, 700);
            platform::writeBmp24("budget.bmp", platform::display().frontBuffer(), platform::display().pixelFormat());
            slider = budget->GetSlider(CBudgetWindow::kPoor).value;
            incomeAfter = budget->ComputeFigures().classIncome[0];
            budgetSent = Sending([&] { player->OpenWindow(CTradeWindow::kId, false); });
            trade = dynamic_cast<CTradeWindow*>(player->GetWindow(CTradeWindow::kId));
        } else if (pass == 20 && trade && trade->GetList().First()) {
            CListItem* row = trade->GetList().First()->value;
            good = static_cast<CGoodsRow*>(row)->good;
            platform::inject::mouseMove(row->x + 60, row->y + 10);
            platform::inject::mouseDown(platform::MouseButton::Left, row->x + 60, row->y + 10);
        } else if (pass == 21 && trade) {
            Release(trade->GetList().First()->value->x + 60, trade->GetList().First()->value->y + 10);
        } else if (pass == 24 && trade) {
            CButton& confirm = trade->GetConfirm();
            Press(confirm.x + confirm.GetFrameWidth() / 2, confirm.y + confirm.GetHeight() / 2);
        } else if (pass == 25 && trade) {
            // The release is handled in the next pass's input: the copies
            // sent are recorded until then.
            StartRecording(tradeSent);
            CButton& confirm = trade->GetConfirm();
            Release(confirm.x + confirm.GetFrameWidth() / 2, confirm.y + confirm.GetHeight() / 2);
        } else if (pass == 27) {
            StopRecording();
        } else if (pass == 28) {
            tradeShot = Shot(0, 0, 244, 700);
            tradeAmount = trade ? trade->GetSlider().value : -1.0f;
            platform::writeBmp24("trade.bmp", platform::display().frontBuffer(), platform::display().pixelFormat());
            reached = true;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    ASSERT_TRUE(reached) << "the game screen came up and the script ran";
    EXPECT_TRUE(overviewOpen) << "the game starts on the country overview";
    ASSERT_TRUE(budget && trade);

    // The drag moved the knob and the figures followed it.
    EXPECT_GT(slider, poorBefore * 1000.0f + 50.0f);
    EXPECT_GT(incomeAfter, incomeBefore);
    EXPECT_GT(Differ(before, dragged), 20) << "the screenshot shows the knob and the figures moved";

    // Leaving sent the executed settings: 291 with the dragged rate, 228,
    // 162 and the maintenance as 164, each to the country.
    const CObjectId country(kIdTypeCountry, 5);
    for (int id : {291, 228, 162, 164}) {
        const SSent* s = Find(budgetSent, id);
        ASSERT_TRUE(s) << id;
        EXPECT_EQ(s->recipient, country) << id;
    }
    EXPECT_NEAR(Find(budgetSent, 291)->Float(CTaxEvent::kPoorOffset), slider * 0.001f, 1e-5f);
    EXPECT_EQ(Find(budgetSent, 163), nullptr) << "a request is executed here, not sent";

    // The confirmed order.
    const SSent* order = Find(tradeSent, 428);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->recipient, country);
    EXPECT_EQ(order->Int(CTradeOrderEvent::kGoodsOffset), good);
    EXPECT_EQ(order->Float(CTradeOrderEvent::kAmountOffset), tradeAmount);
    if (const char* dir = std::getenv("HALBRENT_DEMO_SHOTS"))
        for (const char* name : {"budget.bmp", "trade.bmp"})
            std::filesystem::copy_file(folder.dir.path() / name, std::filesystem::path(dir) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    EXPECT_GT(Differ(dragged, tradeShot), 1000) << "the trade window replaced the budget window";
}

} // namespace
