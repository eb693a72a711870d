// The single-player set-up in the running program on the full-size generated
// world, driven by the input script the process runs replay: the main menu,
// the single-player screen, the full-size scenario, its first nation, the
// difficulty raised in the options panel, Accept and Start. While the world
// loads, the loading overlay's band is on the screen with its bar filling;
// the game then starts with the nation as the local human at the chosen
// difficulty. Headless, and in a window under a virtual X server when
// HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "app/ProgramHooks.h"
#include "app/Startup.h"
#include "core/ConfigFile.h"
#include "core/Services.h"
#include "frontend/ProgressBar.h"
#include "gfx/GfxAccess.h"
#include "platform/Display.h"
#include "replay/InputScript.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/CountryTag.h"

namespace {

using namespace demo;

// What the screen showed each time the overlay was drawn during the load.
struct SOverlayFrame {
    int progress = 0;
    // Columns of a row through the bar that differ from the screen as the
    // overlay found it, left and right of the message in the middle.
    int leftColumns = 0, rightColumns = 0;
    int unchangedAbove = 0; // pixels of the row above the band as the front end left it
    std::string text;
};
std::vector<SOverlayFrame> g_Frames;
// The row above the band and the bar's row when the overlay began.
std::vector<uint16_t> g_RowAbove, g_BarRow;
constexpr int kBarRow = 624 + 6;

// The program's overlay, looked at on the screen after every draw.
class CWatchedOverlay : public CLoadingOverlay {
public:
    using CLoadingOverlay::CLoadingOverlay;
    void Init() override {
        CLoadingOverlay::Init();
        g_RowAbove = Shot(0, GetTop() - 1, 1024, GetTop());
        g_BarRow = Shot(0, kBarRow, 1024, kBarRow + 1);
    }
    void Draw() override {
        CLoadingOverlay::Draw();
        SOverlayFrame f;
        f.progress = GetProgress();
        f.text = GetText();
        const std::vector<uint16_t> bar = Shot(0, kBarRow, 1024, kBarRow + 1);
        for (size_t x = 0; x < bar.size() && x < g_BarRow.size(); ++x) {
            if (bar[x] == g_BarRow[x]) continue;
            f.leftColumns += x < 256;
            f.rightColumns += x >= 768;
        }
        const std::vector<uint16_t> above = Shot(0, GetTop() - 1, 1024, GetTop());
        for (size_t i = 0; i < above.size() && i < g_RowAbove.size(); ++i)
            f.unchangedAbove += above[i] == g_RowAbove[i];
        g_Frames.push_back(f);
        if (f.progress >= 50 && !shot) {
            platform::writeBmp24("loading.bmp", platform::display().frontBuffer(),
                                 platform::display().pixelFormat());
            shot = true;
        }
    }
    static inline bool shot = false;
};

class FrontEndDemo : public WindowsDemoTest {
protected:
    void TearDown() override {
        SetLoadingOverlayFactory(nullptr);
        UninstallProgramHooks();
        g_Frames.clear();
        g_RowAbove.clear();
        g_BarRow.clear();
    }
};

TEST_F(FrontEndDemo, TheSinglePlayerSetUpStartsTheChosenNationWhileTheOverlayShowsTheLoad) {
    replay::SInputScript script;
    ASSERT_TRUE(replay::LoadInputScript(
        (halbrent::test::fixtures() / "input" / "single-player.txt").string(), script));
    replay::CInputReplay input(std::move(script));
    SStartupOptions options;
    options.headless = std::getenv("HALBRENT_DEMO_WINDOW") == nullptr;
    options.frames = 110;
    long pass = 0;
    bool watching = false;
    std::string human;
    int difficulty = -1, screenWidth = 0;
    CWatchedOverlay::shot = false;
    input.RunFrame(0);
    options.afterPass = [&] {
        // The front end's factories are in place once start-up is done: the
        // game's start then makes the watched overlay.
        if (!watching) {
            SetLoadingOverlayFactory([](int value) { return new CWatchedOverlay(value); });
            watching = true;
            screenWidth = CGfxAccess::GetScreenWidth();
        }
        input.RunFrame(++pass);
        if (human.empty() && g_pGame && g_pGame->gameStarted)
            for (int i = 0; i < kCountryCount; ++i)
                if (GetControllerKind(i) == CONTROLLER_LOCAL_HUMAN) {
                    human = GetCountryTagById(i);
                    difficulty = GetConfigFile() ? GetConfigFile()->Record().difficulty : -1;
                }
    };
    ASSERT_EQ(GameMain(options), 0);
    if (const char* dir = std::getenv("HALBRENT_DEMO_SHOTS"))
        std::filesystem::copy_file(folder.dir.path() / "loading.bmp",
                                   std::filesystem::path(dir) / "loading.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(screenWidth, 1024);

    // The game started with the first nation as the local human, at the
    // difficulty chosen in the options panel.
    EXPECT_EQ(human, "ALB");
    EXPECT_EQ(difficulty, 3);

    // The overlay was drawn again and again while the world loaded, its bar
    // growing with the progress; the screen above the band kept the front
    // end's last picture.
    ASSERT_GE(g_Frames.size(), 5u);
    EXPECT_TRUE(CWatchedOverlay::shot);
    EXPECT_TRUE(std::is_sorted(
        g_Frames.begin(), g_Frames.end(),
        [](const SOverlayFrame& a, const SOverlayFrame& b) { return a.progress < b.progress; }));
    EXPECT_GE(g_Frames.back().progress, 90);
    for (const SOverlayFrame& f : g_Frames) {
        SCOPED_TRACE(f.progress);
        const int filled = 1024 * f.progress / 100 + 1;
        EXPECT_NEAR(f.leftColumns, std::min(filled, 256), 2);
        EXPECT_NEAR(f.rightColumns, std::clamp(filled - 768, 0, 256), 2);
        EXPECT_EQ(f.unchangedAbove, 1024);
        EXPECT_FALSE(f.text.empty());
        EXPECT_EQ(f.text.find("UNKNOWN STRING"), std::string::npos) << "the step's text is in the world's texts";
    }
}

} // namespace
