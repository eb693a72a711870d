// The end of a game at its scenario's end date, in the running program on
// the full-size generated world, the local human playing country 5: a copy
// of the scenario that starts four days before the end of every game. An input script
// closes the start box with Return, the clock runs at a middle speed,
// and on the end date the game ends by itself: the end screen opens over
// the map with the leading countries, and its button (Return again, from a
// second input script) ends the game. The clock's timer is virtual and
// ticks a few times a pass, so the days come as the passes do, however
// slowly a loaded machine runs them. The generator's seed is the demos' own:
// with some seeds a province's message boxes of the last day open over the
// end screen and take the Return first. The screenshots before and with the
// screen are compared. Headless, and in a window under a virtual X server
// when HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "app/ProgramHooks.h"
#include "app/Startup.h"
#include "core/ConfigFile.h"
#include "core/Date.h"
#include "core/GameClock.h"
#include "gfx/GfxAccess.h"
#include "gfx/ScrollList.h"
#include "platform/Display.h"
#include "platform/Timer.h"
#include "replay/InputScript.h"
#include "screen/GameEndScreen.h"
#include "screen/InterfaceRoot.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/Rankings.h"

namespace {

using namespace demo;
namespace fs = std::filesystem;

// Every game ends at the start of the final year: the copy starts four
// days before it.
constexpr const char* kStartLine = "startdate = { year = 1836 month = january day = 0 }";
constexpr const char* kLateStart = "startdate = { year = 1935 month = december day = 27 }";

CGameEndScreen* OpenEndScreen() {
    CInterfaceRoot* root = GetInterfaceRoot();
    if (!root) return nullptr;
    for (CGfxObject* o : *root->Overlay())
        if (auto* screen = dynamic_cast<CGameEndScreen*>(o)) return screen;
    return nullptr;
}

class EndScreenDemo : public WindowsDemoTest {
protected:
    void SetUp() override {
        // The test's own scenario folder: the generated scenarios linked one
        // by one, and beside them a copy of 1836 that starts late.
        const fs::path scenarios = OwnScenarios();
        std::ifstream in(scenarios / "1836.zug", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The header's and the global data's start date.
        int replaced = 0;
        for (size_t at = text.find(kStartLine); at != std::string::npos && replaced < 2;
             at = text.find(kStartLine, at), ++replaced)
            text.replace(at, std::string(kStartLine).size(), kLateStart);
        ASSERT_EQ(replaced, 2) << "the generated scenario's start dates";
        std::ofstream(scenarios / "ending.zug", std::ios::binary) << text;
    }
    void TearDown() override {
        UninstallProgramHooks();
        platform::setVirtualTime(false);
    }
};

TEST_F(EndScreenDemo, TheGameEndsAtTheScenariosEndDateWithTheEndScreen) {
    replay::SInputScript start;
    ASSERT_TRUE(replay::LoadInputScript(
        (halbrent::test::fixtures() / "input" / "start-box-enter.txt").string(), start));
    replay::CInputReplay startInput(std::move(start));
    replay::CInputReplay endInput(
        replay::ParseInputScript("# From the frame the end screen opened in.\n"
                                 "3 key Return\n"));
    constexpr long kMostPasses = 3000;
    // Four ticks a pass; a day at the middle speed is 34 ticks, so a pass
    // brings at most one day.
    constexpr int kTicksPerPass = 4;
    SStartupOptions options;
    options.headless = std::getenv("HALBRENT_DEMO_WINDOW") == nullptr;
    options.frames = kMostPasses;
    options.gameFile = "scenarios/ending";
    options.localCountry = 5;
    options.seed = kDemoSeed;
    long pass = 0, endPass = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<uint16_t> mapShot, endShot;
    CDate endDate, shownOn;
    std::string textKey;
    int rows = 0, winner = -2, player = -1, leader = -3;
    bool allied = false, clockStopped = false, gameOver = false, closed = false, reached = false;
    startInput.RunFrame(0);
    platform::setVirtualTime(true);
    options.afterPass = [&] {
        platform::advanceVirtualTime(kTicksPerPass);
        // The game screen's passes, and every pass once the end screen came.
        if (!GetPlayerCountry() && endPass == 0) return;
        ++pass;
        // The middle speed: the script's four presses are long done before
        // the end, and no pass brings two days. (The host's clock runs the
        // days a pass brings before the dated end message, so two days in
        // one pass would show the end screen a day late.)
        if (pass == 1)
            if (CConfigFile* config = GetConfigFile()) config->Record().gameSpeed = 4;
        startInput.RunFrame(pass);
        CGameEndScreen* screen = OpenEndScreen();
        if (endPass == 0) {
            if (!screen) {
                // The map where the screen will stand, as it was before.
                const int w = CGfxAccess::GetScreenWidth(), h = CGfxAccess::GetScreenHeight();
                left = (w - 244) / 2 + 84, right = left + 320, top = h / 4, bottom = h * 3 / 4;
                mapShot = Shot(left, top, right, bottom);
                return;
            }
            endPass = pass;
            endDate = GetEndDate();
            shownOn = GetCurrentDate();
            textKey = screen->textKey;
            rows = screen->GetList() ? screen->GetList()->GetCount() : 0;
            winner = screen->winner;
            player = screen->player;
            const CCountry* own = GetCountryByIndex(player);
            allied = own && GetCountryByIndex(winner) && own->IsAlliedWith(winner);
            if (const CRankEntry* ranking = GetRanking(RANKING_TOTAL);
                ranking && GetRankingSize(RANKING_TOTAL) > 0)
                leader = ranking[0].country;
            clockStopped = GetGameClock() && !GetGameClock()->IsRunning();
        }
        endInput.RunFrame(pass - endPass);
        if (pass == endPass + 1) {
            platform::writeBmp24("end.bmp", platform::display().frontBuffer(),
                                 platform::display().pixelFormat());
            endShot = Shot(left, top, right, bottom);
        }
        if (pass == endPass + 6) {
            // The game is over, or already gone.
            gameOver = !g_pGame || g_pGame->gameOver;
            closed = screen == nullptr;
            reached = true;
            platform::inject::quit();
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    KeepShots({"end.bmp"});
    ASSERT_NE(endPass, 0) << "no end screen in " << pass << " passes";
    // The game ran to the scenario's end date and stopped there.
    EXPECT_EQ(endDate.year, 1936);
    EXPECT_EQ(shownOn.Compare(endDate), 0);
    EXPECT_TRUE(clockStopped);
    EXPECT_EQ(player, 5);
    EXPECT_GE(winner, 0);
    // The winner leads the total ranking; the player reads the good end
    // when it won or is allied with the winner.
    EXPECT_EQ(winner, leader);
    EXPECT_EQ(textKey, winner == 5 || allied ? "END_GOOD" : "END_BAD");
    // The leading eight, and the player ninth when not among them.
    EXPECT_GE(rows, 8);
    EXPECT_LE(rows, 9);
    ASSERT_TRUE(reached);
    // The screen stands over the map; Return ended the game.
    ASSERT_FALSE(mapShot.empty());
    ASSERT_EQ(mapShot.size(), endShot.size());
    EXPECT_GT(Differ(mapShot, endShot), static_cast<int>(mapShot.size() / 4))
        << "the end screen is drawn";
    EXPECT_TRUE(closed) << "its button closed the end screen";
    EXPECT_TRUE(gameOver) << "its button ended the game";
}

} // namespace
