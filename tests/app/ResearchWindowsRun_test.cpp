// Opening and leaving the research, technology, sharing, military
// production and deployment windows (23 to 31 and 37) changes nothing of
// the game: two 30-day runs of the small world from one seed, one of which
// opens each of them every day (and draws it), end in the same save byte
// for byte.
#include <gtest/gtest.h>

#include <string>

#include "ai/AIPrefs.h"
#include "app/HeadlessRun.h"
#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/Country.h"

namespace {

class ResearchWindowsRun : public ::testing::Test {
protected:
    void TearDown() override {
        SetControllerKind(kCountry, CONTROLLER_COMPUTER);
        SetGameLoadedObserver(nullptr);
        UninstallSessionServices();
        SetAiPrefsFactory(nullptr);
        SetFrontEndFactory(nullptr);
        SetLoadingOverlayFactory(nullptr);
        ResetMessageHooks();
    }
    std::string Run(bool openWindows, int& opened) {
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 3141;
        options.days = 30;
        options.saveAtEnd = "run.zug";
        options.report = nullptr;
        options.localCountry = kCountry;
        if (openWindows)
            options.afterDay = [&opened] {
                CPlayerCountry* player = GetPlayerCountry();
                if (!player) return;
                for (int id : {23, 24, 25, 26, 27, 28, 29, 30, 31, 37}) {
                    player->OpenWindow(id, true);
                    // The military overview also takes a tick, which checks
                    // its rows against the country's units.
                    if (id == 26) {
                        CCatalogueEvent tick(26, kGameId);
                        player->GetWindow(id)->HandleEvent(&tick);
                    }
                    player->GetWindow(id)->Draw(0);
                    ++opened;
                }
                player->OpenWindow(0, true);
            };
        SHeadlessRunResult result;
        EXPECT_EQ(RunHeadlessGame(options, &result), 0);
        EXPECT_TRUE(result.saved);
        EXPECT_EQ(result.days, 30);
        return folder.dir.read("run.zug");
    }
    static constexpr int kCountry = 5;
    session_test::LinkedGameFolder folder;
};

TEST_F(ResearchWindowsRun, OpeningTheWindowsEveryDayLeavesTheGameAsItWas) {
    int opened = 0;
    const std::string plain = Run(false, opened);
    EXPECT_EQ(opened, 0);
    const std::string withWindows = Run(true, opened);
    EXPECT_EQ(opened, 300) << "the local player's country played in both runs";
    ASSERT_GT(plain.size(), 10000u);
    EXPECT_TRUE(plain == withWindows);
}

} // namespace
