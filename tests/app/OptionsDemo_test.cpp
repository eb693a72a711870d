// The options dialog in the running program on the full-size generated
// world, the local human playing country 5, driven through the platform
// injector as a player clicks: the button bar opens the options menu, its
// options button the dialog; the speed row is opened and its sixth speed
// chosen; the music and effects rows are opened and moved by their arrows,
// each heard at once; OK stores them in the options record and writes
// config.zu. The dialog's screenshot is checked against the menu's. Headless, and in a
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
#include "core/Services.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/LabelledControl.h"
#include "gfx/MusicPlayer.h"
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

TEST_F(OptionsDemo, TheSpeedAndVolumesChosenInTheDialogAreStoredByOk) {
    SStartupOptions options = DemoOptions(5, 200);
    long pass = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<uint16_t> menuShot, dialogShot;
    int speedBefore = -1, speedAfter = -1;
    bool dialogOpened = false, speedOpened = false, closed = false, reached = false;
    // The volumes in the record before, shown by the rows, heard, and stored;
    // each moves two steps by one of its arrows, towards the middle.
    struct SVolume {
        int row;
        long openPass, firstClick;
        int before = -1, shown = -1, heard = -1, after = -1, step = 0;
        bool opened = false;
    };
    SVolume volumes[] = {{COptionsDialog::kMusic, 46, 52}, {COptionsDialog::kEffects, 70, 76}};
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
            break;
        case 100:
            if (!dialog) break;
            PressCentre(*dialog->OkButton());
            break;
        case 6:
        case 12:
        case 18:
        case 24:
        case 102:
            Release(pressX, pressY);
            break;
        case 106:
            // The dialog goes with the next input after OK.
            platform::inject::mouseMove(pressX + 1, pressY);
            break;
        case 108:
            closed = !menu || !dialog;
            if (r) speedAfter = r->gameSpeed;
            for (SVolume& v : volumes)
                if (r)
                    v.after = v.row == COptionsDialog::kMusic ? r->musicVolume : r->effectsVolume;
            reached = true;
            platform::inject::quit();
            break;
        default:
            break;
        }
        // A volume row: its caption clicked, two clicks on an arrow, and
        // what it shows and what is heard.
        for (SVolume& v : volumes) {
            if (!dialog || !r) break;
            COptionSlider* row = dialog->Slider(v.row);
            const long at = pass - v.openPass;
            if (at == 0) {
                v.before = v.row == COptionsDialog::kMusic ? r->musicVolume : r->effectsVolume;
                v.step = v.before < 50 ? 1 : -1;
                PressAt(row->x + 2, row->y + 2);
            } else if (at == 2) {
                Release(pressX, pressY);
            } else if (at == 4) {
                v.opened = row->active;
            } else if (pass == v.firstClick || pass == v.firstClick + 6) {
                PressCentre(v.step > 0 ? *row->slider->rightArrow : *row->slider->leftArrow);
            } else if (pass == v.firstClick + 2 || pass == v.firstClick + 8) {
                Release(pressX, pressY);
            } else if (pass == v.firstClick + 12) {
                v.shown = row->Value();
                if (v.row == COptionsDialog::kMusic && MusicPlayer())
                    v.heard = MusicPlayer()->GetVolume();
                if (v.row == COptionsDialog::kEffects && g_pSoundDevice)
                    v.heard = g_pSoundDevice->GetMasterVolume();
            }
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
    for (const SVolume& v : volumes) {
        SCOPED_TRACE(v.row == COptionsDialog::kMusic ? "music" : "effects");
        EXPECT_TRUE(v.opened) << "the caption opened the row";
        ASSERT_GE(v.before, 0);
        EXPECT_EQ(v.shown, v.before + 2 * v.step);
        // Heard while the dialog is still open.
        EXPECT_EQ(v.heard, v.row == COptionsDialog::kMusic ? CMusicPlayer::VolumeOf(v.shown)
                                                           : v.shown * 100);
        EXPECT_EQ(v.after, v.before + 2 * v.step);
    }
    ASSERT_TRUE(fs::exists(record));
    EXPECT_GT(fs::last_write_time(record), written) << "OK wrote config.zu";
    ASSERT_FALSE(menuShot.empty());
    ASSERT_EQ(menuShot.size(), dialogShot.size());
    EXPECT_GT(Differ(menuShot, dialogShot), static_cast<int>(menuShot.size() / 10))
        << "the dialog is drawn";
}

} // namespace
