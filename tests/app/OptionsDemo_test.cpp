// The options dialog in the running program on the full-size generated
// world, the local human playing country 5, driven through the platform
// injector as a player clicks: the button bar opens the options menu, its
// options button the dialog; the speed row is opened and its sixth speed
// chosen, and OK stores it in the options record and writes config.zu. The
// dialog's screenshot is checked against the menu's. Headless, and in a
// window under a virtual X server when HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "app/ProgramHooks.h"
#include "app/Startup.h"
#include "core/ConfigFile.h"
#include "gfx/Button.h"
#include "gfx/LabelledControl.h"
#include "platform/Display.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/OptionsMenu.h"
#include "screen/PlayerCountry.h"

namespace {

using namespace demo;
namespace fs = std::filesystem;

class OptionsDemo : public WindowsDemoTest {
protected:
    void TearDown() override { UninstallProgramHooks(); }
};

TEST_F(OptionsDemo, TheSpeedChosenInTheDialogIsStoredByOk) {
    SStartupOptions options = DemoOptions(5, 60);
    long pass = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<uint16_t> menuShot, dialogShot;
    int speedBefore = -1, speedAfter = -1;
    bool dialogOpened = false, speedOpened = false, closed = false, reached = false;
    const fs::path record = folder.dir.path() / "config.zu";
    fs::file_time_type written{};
    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        COptionsMenu* menu = GetOptionsMenu();
        COptionsDialog* dialog = menu ? menu->Dialog() : nullptr;
        const ConfigRecord* r = GetConfigFile() ? &GetConfigFile()->Record() : nullptr;
        switch (pass) {
        case 2:
            if (r) speedBefore = r->gameSpeed;
            if (fs::exists(record)) written = fs::last_write_time(record);
            break;
        case 4:
            if (CInterfaceButton* button = player->ButtonBar().GetButton(17)) PressCentre(*button);
            break;
        case 10:
            if (!menu) break;
            left = menu->Background()->x, top = menu->Background()->y;
            right = left + menu->Background()->GetFrameWidth(),
            bottom = top + menu->Background()->GetHeight();
            menuShot = Shot(left, top, right, bottom);
            PressCentre(*menu->Button(COptionsMenu::kOptions));
            break;
        case 16:
            if (!dialog) break;
            dialogOpened = true;
            // A click on the speed row's caption opens its choices.
            PressAt(dialog->Row(COptionsDialog::kSpeed)->x + 2,
                    dialog->Row(COptionsDialog::kSpeed)->y + 2);
            break;
        case 22:
            if (!dialog) break;
            speedOpened = dialog->Radio(COptionsDialog::kSpeed)->active;
            if (speedOpened) PressCentre(*dialog->Radio(COptionsDialog::kSpeed)->buttons[5]);
            break;
        case 38:
            if (!dialog) break;
            platform::writeBmp24("dialog.bmp", platform::display().frontBuffer(),
                                 platform::display().pixelFormat());
            dialogShot = Shot(left, top, right, bottom);
            PressCentre(*dialog->OkButton());
            break;
        case 6:
        case 12:
        case 18:
        case 24:
        case 40:
            Release(pressX, pressY);
            break;
        case 44:
            // The dialog goes with the next input after OK.
            platform::inject::mouseMove(pressX + 1, pressY);
            break;
        case 46:
            closed = !menu || !dialog;
            if (r) speedAfter = r->gameSpeed;
            reached = true;
            platform::inject::quit();
            break;
        default:
            break;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    KeepShots({"dialog.bmp"});
    ASSERT_TRUE(reached) << "the game screen came up and the script ran";
    ASSERT_TRUE(dialogOpened) << "the options button opened the dialog";
    EXPECT_TRUE(speedOpened) << "the caption opened the speed row";
    EXPECT_TRUE(closed) << "OK closed the dialog";
    EXPECT_NE(speedBefore, 5);
    EXPECT_EQ(speedAfter, 5);
    ASSERT_TRUE(fs::exists(record));
    EXPECT_GT(fs::last_write_time(record), written) << "OK wrote config.zu";
    ASSERT_FALSE(menuShot.empty());
    ASSERT_EQ(menuShot.size(), dialogShot.size());
    EXPECT_GT(Differ(menuShot, dialogShot), static_cast<int>(menuShot.size() / 10))
        << "the dialog is drawn";
}

} // namespace
