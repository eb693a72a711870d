// A save through the options menu's save dialog that loads back, in the
// running program on the full-size generated world, the local human playing
// country 5, driven through the platform injector: Return closes the start
// box, F12 and "money" give the cash that marks this game apart from the
// scenario, the button bar opens the options menu, its save button the save
// dialog with the proposed name, and OK writes the game into the folder of
// save games; a second run of the program loads that save with the same
// player, day and cash. Headless, and in a window under a virtual X server
// when HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "app/ProgramHooks.h"
#include "app/Startup.h"
#include "core/Date.h"
#include "gfx/SaveLoadDialog.h"
#include "platform/Display.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/OptionsMenu.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "world/Country.h"

namespace {

using namespace demo;
namespace fs = std::filesystem;

constexpr int kF12 = 123, kReturn = 13;

class SaveDemo : public WindowsDemoTest {
protected:
    void SetUp() override { fs::create_directories(OwnScenarios("save games") / "save games"); }
    void TearDown() override { UninstallProgramHooks(); }
};

TEST_F(SaveDemo, ASaveThroughTheDialogLoadsBack) {
    SStartupOptions options = DemoOptions(5, 60);
    long pass = 0;
    std::string proposed, expectedName;
    CDate savedOn;
    float startCash = 0.0f, savedCash = 0.0f;
    bool dialogOpened = false, reached = false;
    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        COptionsMenu* menu = GetOptionsMenu();
        const CCountry* own = GetCountryByIndex(5);
        switch (pass) {
        case 1:
        case 2:
        case 3:
        case 4:
            // The start box and the first day's boxes close with Return.
            platform::inject::keyPress(kReturn);
            break;
        case 8:
            startCash = own ? own->cash : 0.0f;
            platform::inject::keyPress(kF12);
            break;
        case 9:
            platform::inject::text("money");
            break;
        case 10:
            platform::inject::keyPress(kReturn);
            break;
        case 11:
            platform::inject::keyPress(kF12);
            break;
        case 16:
            if (CInterfaceButton* button = player->ButtonBar().GetButton(17)) PressCentre(*button);
            break;
        case 18:
        case 24:
        case 30:
            Release(pressX, pressY);
            break;
        case 22:
            if (menu) PressCentre(*menu->Button(COptionsMenu::kSave));
            break;
        case 28:
            if (!menu || !menu->FileDialog()) break;
            dialogOpened = !menu->exporting;
            proposed = menu->FileDialog()->GetSelectedPath();
            expectedName = DefaultSaveName();
            savedOn = GetCurrentDate();
            savedCash = own ? own->cash : 0.0f;
            PressCentre(*menu->FileDialog()->GetOkButton());
            break;
        case 32:
            platform::inject::mouseMove(pressX + 1, pressY);
            break;
        case 42:
            reached = true;
            platform::inject::quit();
            break;
        default:
            break;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    ASSERT_TRUE(reached) << "the game screen came up and the script ran";
    ASSERT_TRUE(dialogOpened) << "the save button opened the save dialog";
    EXPECT_EQ(proposed, "scenarios\\save games\\" + expectedName);
    const fs::path saved = folder.dir.path() / "scenarios" / "save games" / (expectedName + ".zug");
    ASSERT_TRUE(fs::exists(saved)) << saved;
    UninstallProgramHooks();

    // The save loads back: the same player on the same day.
    SStartupOptions again;
    again.headless = options.headless;
    again.frames = 20;
    again.gameFile = "scenarios/save games/" + expectedName;
    again.localCountry = 5;
    int loadedPlayer = -1;
    float loadedCash = 0.0f;
    CDate loadedOn;
    again.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player || loadedPlayer >= 0) return;
        loadedPlayer = player->GetIndex();
        loadedOn = GetCurrentDate();
        if (const CCountry* own = GetCountryByIndex(5)) loadedCash = own->cash;
        platform::inject::quit();
    };
    ASSERT_EQ(GameMain(again), 0);
    EXPECT_EQ(loadedPlayer, 5);
    EXPECT_EQ(loadedOn.Compare(savedOn), 0);
    EXPECT_GT(savedCash, startCash) << "the console's money";
    EXPECT_FLOAT_EQ(loadedCash, savedCash) << "the saved game, not the scenario";
}

} // namespace
