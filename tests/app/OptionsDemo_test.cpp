// The options dialog in the running program on the full-size generated
// world, the local human playing country 5, driven through the platform
// injector as a player clicks: the button bar opens the options menu, its
// options button the dialog; the speed row is opened and its sixth speed
// chosen; the music and effects rows are opened and moved by their arrows,
// each heard at once; OK stores them in the options record and writes
// config.zu. The dialog's screenshot is checked against the menu's. Each
// step waits for the state its input should bring before the next one, so
// a loaded machine only makes the run longer. Headless, and in a window
// under a virtual X server when HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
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
    SStartupOptions options = DemoOptions(5, 4000);
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<uint16_t> menuShot, dialogShot;
    int speedBefore = -1, speedAfter = -1;
    bool dialogOpened = false, speedOpened = false, closed = false, reached = false;
    // The volumes in the record before, shown by the rows, heard, and stored;
    // each moves by two clicks on one of its arrows, towards the middle.
    struct SVolume {
        int row;
        int before = -1, shown = -1, heard = -1, after = -1, step = 0, last = -1;
        bool opened = false;
    };
    SVolume volumes[] = {{COptionsDialog::kMusic}, {COptionsDialog::kEffects}};
    const fs::path record = folder.dir.path() / "config.zu";
    fs::file_time_type written{};

    COptionsMenu* menu = nullptr;
    COptionsDialog* dialog = nullptr;
    const ConfigRecord* r = nullptr;
    CPlayerCountry* player = nullptr;
    auto recorded = [](const ConfigRecord& c, int row) {
        return row == COptionsDialog::kMusic ? c.musicVolume : c.effectsVolume;
    };
    auto heard = [](int row) {
        if (row == COptionsDialog::kMusic) return MusicPlayer() ? MusicPlayer()->GetVolume() : -1;
        return g_pSoundDevice ? g_pSoundDevice->GetMasterVolume() : -1;
    };
    auto expectedHeard = [](int row, int value) {
        return row == COptionsDialog::kMusic ? CMusicPlayer::VolumeOf(value) : value * 100;
    };
    // The script: each step acts once, then the run waits until its state
    // holds; a press and its release are separate steps, a pass apart.
    struct SStep {
        std::function<void()> act;
        std::function<bool()> done = [] { return true; };
    };
    std::vector<SStep> steps;
    auto click = [&](std::function<void()> press, std::function<bool()> until) {
        steps.push_back({std::move(press)});
        steps.push_back({[&] { Release(pressX, pressY); }, std::move(until)});
    };
    steps.push_back({[&] {
        speedBefore = r->gameSpeed;
        if (fs::exists(record)) written = fs::last_write_time(record);
    }});
    click([&] { PressCentre(*player->ButtonBar().GetButton(17)); },
          [&] { return GetOptionsMenu() != nullptr; });
    click(
        [&] {
            left = menu->Background()->x, top = menu->Background()->y;
            right = left + menu->Background()->GetFrameWidth(),
            bottom = top + menu->Background()->GetHeight();
            menuShot = Shot(left, top, right, bottom);
            PressCentre(*menu->Button(COptionsMenu::kOptions));
        },
        [&] { return dialogOpened = dialog != nullptr; });
    // A click on the speed row's caption opens its choices.
    click(
        [&] {
            PressAt(dialog->Row(COptionsDialog::kSpeed)->x + 2,
                    dialog->Row(COptionsDialog::kSpeed)->y + 2);
        },
        [&] { return speedOpened = dialog->Radio(COptionsDialog::kSpeed)->active; });
    click([&] { PressCentre(*dialog->Radio(COptionsDialog::kSpeed)->buttons[5]); },
          [&] { return dialog->speed == 5; });
    // A volume row: its caption clicked, two clicks on an arrow, and what it
    // shows and what is heard.
    for (SVolume& v : volumes) {
        // Copied into the steps: these two end with the loop's turn.
        auto row = [&dialog, &v] { return dialog->Slider(v.row); };
        auto arrow = [row, &v]() -> CButton& {
            return v.step > 0 ? *row()->slider->rightArrow : *row()->slider->leftArrow;
        };
        click(
            [&, row] {
                v.before = recorded(*r, v.row);
                v.step = v.before < 50 ? 1 : -1;
                PressAt(row()->x + 2, row()->y + 2);
            },
            [&, row] { return v.opened = row()->active; });
        // An arrow held down repeats: a pass of a loaded machine can outlast
        // the repeat's delay, so a click moves the row one step or more.
        for (int n = 0; n < 2; ++n)
            click(
                [&, row, arrow] {
                    v.last = row()->Value();
                    PressCentre(arrow());
                },
                [&, row] { return (row()->Value() - v.last) * v.step > 0; });
        steps.push_back({[&, row] { v.shown = row()->Value(); },
                         [&] {
                             v.heard = heard(v.row);
                             return v.heard == expectedHeard(v.row, v.shown);
                         }});
    }
    click(
        [&] {
            platform::writeBmp24("dialog.bmp", platform::display().frontBuffer(),
                                 platform::display().pixelFormat());
            dialogShot = Shot(left, top, right, bottom);
            PressCentre(*dialog->OkButton());
        },
        [&] { return r->gameSpeed == 5; });
    // The dialog goes with the next input after OK.
    steps.push_back({[&] { platform::inject::mouseMove(pressX + 1, pressY); },
                     [&] {
                         return closed = GetOptionsMenu() == nullptr ||
                                         GetOptionsMenu()->Dialog() == nullptr;
                     }});
    steps.push_back({[&] {
        speedAfter = r->gameSpeed;
        for (SVolume& v : volumes)
            v.after = recorded(*r, v.row);
        reached = true;
        platform::inject::quit();
    }});

    size_t at = 0;
    bool acted = false;
    options.afterPass = [&] {
        player = GetPlayerCountry();
        r = GetConfigFile() ? &GetConfigFile()->Record() : nullptr;
        if (!player || !r || at >= steps.size()) return;
        menu = GetOptionsMenu();
        dialog = menu ? menu->Dialog() : nullptr;
        // A step that needs the dialog or the menu waits while it is not there.
        if (!acted) {
            steps[at].act();
            acted = true;
            return;
        }
        if (steps[at].done()) {
            ++at;
            acted = false;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    KeepShots({"dialog.bmp"});
    ASSERT_TRUE(reached) << "the script stopped at step " << at << " of " << steps.size();
    ASSERT_TRUE(dialogOpened) << "the options button opened the dialog";
    EXPECT_TRUE(speedOpened) << "the caption opened the speed row";
    EXPECT_TRUE(closed) << "OK closed the dialog";
    EXPECT_NE(speedBefore, 5);
    EXPECT_EQ(speedAfter, 5);
    for (const SVolume& v : volumes) {
        SCOPED_TRACE(v.row == COptionsDialog::kMusic ? "music" : "effects");
        EXPECT_TRUE(v.opened) << "the caption opened the row";
        ASSERT_GE(v.before, 0);
        EXPECT_GE((v.shown - v.before) * v.step, 2) << "two clicks on the arrow";
        // Heard while the dialog is still open.
        EXPECT_EQ(v.heard, expectedHeard(v.row, v.shown));
        EXPECT_EQ(v.after, v.shown);
    }
    ASSERT_TRUE(fs::exists(record));
    EXPECT_GT(fs::last_write_time(record), written) << "OK wrote config.zu";
    ASSERT_FALSE(menuShot.empty());
    ASSERT_EQ(menuShot.size(), dialogShot.size());
    EXPECT_GT(Differ(menuShot, dialogShot), static_cast<int>(menuShot.size() / 10))
        << "the dialog is drawn";
}

} // namespace
