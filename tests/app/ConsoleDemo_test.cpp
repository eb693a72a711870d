// The console in the running program on the full-size generated world, the
// local human playing country 5, driven by an input script: Return closes
// the start box, F12 opens the console, and the typed commands "money" and
// "showid" give the player's country its cash and switch the province ids
// on. The screenshot with the console open is compared with the one before.
// Headless, and in a window under a virtual X server when
// HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "app/ProgramHooks.h"
#include "app/Startup.h"
#include "gfx/GfxAccess.h"
#include "platform/Display.h"
#include "replay/InputScript.h"
#include "screen/Console.h"
#include "screen/PlayerCountry.h"
#include "world/Country.h"
#include "world/Globals.h"

namespace {

using namespace demo;

class ConsoleDemo : public WindowsDemoTest {
protected:
    void TearDown() override { UninstallProgramHooks(); }
};

bool HasLine(const CConsole* console, const std::string& text) {
    if (!console) return false;
    for (const CConsole::Line& line : console->Lines())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

TEST_F(ConsoleDemo, F12MoneyAndShowidThroughTheKeyboard) {
    replay::CInputReplay input(
        replay::ParseInputScript("1 key Return\n2 key Return\n3 key Return\n4 key Return\n"
                                 "10 key F12\n"
                                 "12 text money\n13 key Return\n"
                                 "16 text showid\n17 key Return\n"));
    SStartupOptions options = DemoOptions(5, 60);
    long pass = 0;
    float cashBefore = 0.0f, cashAfter = 0.0f;
    bool openAfterF12 = false, moneyLine = false, idsBefore = true, idsAfter = false,
         idsLine = false;
    bool reached = false;
    std::vector<uint16_t> before, open;
    int w = 0, h = 0;
    input.RunFrame(0);
    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        input.RunFrame(pass);
        const CConsole* console = GetConsole();
        const CCountry* own = GetCountryByIndex(5);
        switch (pass) {
        case 9:
            w = CGfxAccess::GetScreenWidth(), h = CGfxAccess::GetScreenHeight();
            before = Shot(0, 0, w, h / 2);
            cashBefore = own ? own->cash : 0.0f;
            idsBefore = Globals().switches.showProvinceIds;
            break;
        case 11:
            openAfterF12 = console && console->IsVisible();
            break;
        case 15:
            moneyLine = HasLine(console, "[CHEAT] CASH CASH CASH!!");
            cashAfter = own ? own->cash : 0.0f;
            break;
        case 20:
            idsLine = HasLine(console, "[CHEAT ON] Province ID's now shown!");
            idsAfter = Globals().switches.showProvinceIds;
            platform::writeBmp24("console.bmp", platform::display().frontBuffer(),
                                 platform::display().pixelFormat());
            open = Shot(0, 0, w, h / 2);
            reached = true;
            platform::inject::quit();
            break;
        default:
            break;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    KeepShots({"console.bmp"});
    ASSERT_TRUE(reached) << "the game screen came up and the script ran";
    EXPECT_TRUE(openAfterF12) << "F12 opened the console";
    EXPECT_TRUE(moneyLine) << "money answered";
    EXPECT_GT(cashAfter, cashBefore) << "money gave the cash";
    EXPECT_FALSE(idsBefore);
    EXPECT_TRUE(idsLine) << "showid answered";
    EXPECT_TRUE(idsAfter) << "showid switched the ids on";
    ASSERT_EQ(before.size(), open.size());
    EXPECT_GT(Differ(before, open), static_cast<int>(before.size() / 20)) << "the console is drawn";
}

} // namespace
