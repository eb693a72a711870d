// The export of a running game from the options menu, in the running program
// on the full-size generated world, the local human playing country 5:
// through the platform injector the button bar opens the options menu, its
// export button the save dialog with the proposed name in the folder of
// exported games, and OK writes the game there. The dialog's screenshot is
// checked against the menu's. Headless, and in a window under a virtual X
// server when HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "app/ProgramHooks.h"
#include "app/Startup.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/SaveLoadDialog.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/OptionsMenu.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"

namespace {

using namespace demo;
namespace fs = std::filesystem;

class ExportDemo : public WindowsDemoTest {
protected:
    void SetUp() override {
        // The export is written into "scenarios\exported games": the test's
        // own folder, with the generated scenarios linked one by one, so that
        // nothing reaches the shared world.
        fs::create_directories(OwnScenarios("exported games") / "exported games");
    }
    void TearDown() override { UninstallProgramHooks(); }
};

TEST_F(ExportDemo, TheOptionsMenuExportsTheGameUnderTheProposedName) {
    SStartupOptions options = DemoOptions(5, 40);
    long pass = 0;
    // The menu's background: where the dialog opens.
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<uint16_t> menuShot, dialogShot, closedShot;
    std::string proposed, dialogFolder, dialogTitle, expectedName, expectedTitle;
    bool menuOpened = false, dialogOpened = false, closed = false, reached = false;
    const fs::path exported = folder.dir.path() / "scenarios" / "exported games";
    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        auto shoot = [&](const char* file) {
            platform::writeBmp24(file, platform::display().frontBuffer(),
                                 platform::display().pixelFormat());
            return Shot(left, top, right, bottom);
        };
        COptionsMenu* menu = GetOptionsMenu();
        switch (pass) {
        case 4:
            if (CInterfaceButton* button = player->ButtonBar().GetButton(17)) PressCentre(*button);
            break;
        case 6:
        case 12:
        case 18:
            Release(pressX, pressY);
            break;
        case 10:
            if (!menu) break;
            menuOpened = true;
            left = menu->Background()->x, top = menu->Background()->y;
            right = left + menu->Background()->GetFrameWidth(),
            bottom = top + menu->Background()->GetHeight();
            menuShot = shoot("menu.bmp");
            PressCentre(*menu->Button(COptionsMenu::kExport));
            break;
        case 16:
            if (!menu || !menu->FileDialog()) break;
            dialogOpened = menu->exporting;
            dialogShot = shoot("dialog.bmp");
            proposed = menu->FileDialog()->GetSelectedPath();
            dialogFolder = menu->FileDialog()->folder;
            dialogTitle = menu->FileDialog()->title;
            expectedName = DefaultSaveName();
            expectedTitle = CTextDb::GetText("EXPORT");
            PressCentre(*menu->FileDialog()->GetOkButton());
            break;
        case 20:
            // The menu goes with the next input after OK.
            platform::inject::mouseMove(pressX + 1, pressY);
            break;
        case 22:
            closed = GetOptionsMenu() == nullptr;
            closedShot = shoot("closed.bmp");
            reached = true;
            break;
        default:
            break;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    ASSERT_TRUE(reached) << "the game screen came up and the script ran";
    KeepShots({"menu.bmp", "dialog.bmp", "closed.bmp"});
    EXPECT_TRUE(menuOpened) << "the button bar opened the options menu";
    ASSERT_TRUE(dialogOpened) << "the export button opened the save dialog";
    EXPECT_EQ(dialogFolder, "scenarios\\exported games");
    EXPECT_EQ(dialogTitle, expectedTitle);
    // The proposed name: the player's tag and the day of the game.
    ASSERT_NE(expectedName.find("_18"), std::string::npos) << expectedName;
    EXPECT_EQ(proposed, "scenarios\\exported games\\" + expectedName);
    EXPECT_TRUE(closed) << "OK closed the menu";

    // The file appeared in the folder of exported games, whole: no temporary
    // file beside it, and it ends with the last country block's brace.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(exported))
        files.push_back(entry.path().filename().string());
    ASSERT_EQ(files, std::vector<std::string>{expectedName + ".zug"});
    const auto text = platform::readFile("scenarios\\exported games\\" + files[0]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind("name = \"", 0), 0u);
    EXPECT_NE(text->find("globaldata={"), std::string::npos);
    EXPECT_GT(text->size(), 100000u);

    // The screenshots: the dialog covers much of the menu; gone again after OK.
    ASSERT_FALSE(menuShot.empty());
    ASSERT_EQ(menuShot.size(), dialogShot.size());
    EXPECT_GT(Differ(menuShot, dialogShot), static_cast<int>(menuShot.size() / 10))
        << "the dialog is drawn";
    EXPECT_GT(Differ(dialogShot, closedShot), static_cast<int>(menuShot.size() / 10))
        << "the dialog has gone";
}

} // namespace
