// Opening and leaving the military windows changes nothing of the game: two
// 30-day runs of the small world from one seed, one of which opens the unit,
// division, leaders, reorganisation and expeditionary force windows every day
// on the local player's units (and draws them and gives them a tick), end in
// the same save byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/AIPrefs.h"
#include "app/HeadlessRun.h"
#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "military/Division.h"
#include "military/Unit.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "windows/UnitWindow.h"
#include "windows/UnitBuildWindow.h"
#include "world/Country.h"

namespace {

class MilitaryWindowsRun : public ::testing::Test {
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
    static void Show(CPlayerCountry& player, int id, int& opened) {
        player.OpenWindow(id, true);
        CPanelWindow* w = player.GetWindow(id);
        CCatalogueEvent tick(26, kGameId);
        w->HandleEvent(&tick);
        w->Draw(0);
        ++opened;
    }
    std::string Run(bool openWindows, int& opened) {
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 2718;
        options.days = 30;
        options.saveAtEnd = "run.zug";
        options.report = nullptr;
        options.localCountry = kCountry;
        if (openWindows)
            options.afterDay = [&opened] {
                CPlayerCountry* player = GetPlayerCountry();
                if (!player) return;
                std::vector<CUnit*> mine;
                for (CUnit* u : player->units)
                    if (u && !u->deleted && u->DivisionCount() > 0) mine.push_back(u);
                CUnitSelectionList& selection = player->Selection();
                if (!mine.empty()) {
                    selection.DeselectAll();
                    selection.Select(mine[0]);
                    Show(*player, 8, opened);
                    player->currentDivision = (*mine[0]->divisions.begin())->GetId();
                    Show(*player, 36, opened);
                    selection.Select(mine[0]);
                    Show(*player, 11, opened);
                }
                if (mine.size() >= 2) {
                    selection.DeselectAll();
                    selection.Select(mine[0]);
                    selection.Select(mine[1]);
                    Show(*player, 9, opened);
                    Show(*player, 10, opened);
                }
                Show(*player, 22, opened);
                selection.DeselectAll();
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

TEST_F(MilitaryWindowsRun, OpeningTheWindowsEveryDayLeavesTheGameAsItWas) {
    int opened = 0;
    const std::string plain = Run(false, opened);
    EXPECT_EQ(opened, 0);
    const std::string withWindows = Run(true, opened);
    // The country's units were shown every day: at least the unit window,
    // the division window, the leaders window and window 22.
    EXPECT_GE(opened, 4 * 30) << "the local player's country has units in both runs";
    ASSERT_GT(plain.size(), 10000u);
    EXPECT_TRUE(plain == withWindows);
}

// The small world gives the windows' country what a first order needs: it
// may raise line infantry, the land construction window opens with OK
// enabled, and nothing is researched yet, so the research window offers
// technologies.
TEST_F(MilitaryWindowsRun, TheGeneratedWorldLetsTheCountryOrderAndResearch) {
    bool allowed = false, okEnabled = false, noResearch = false, ran = false;
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 2718;
    options.days = 1;
    options.report = nullptr;
    options.localCountry = kCountry;
    options.afterDay = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        allowed = player->allowedDivisions[0];
        noResearch = player->researchProjects.IsEmpty();
        player->OpenWindow(CUnitBuildWindow::kArmyId, true);
        if (auto* w = dynamic_cast<CUnitBuildWindow*>(player->GetWindow(CUnitBuildWindow::kArmyId)))
            okEnabled = !w->OkButton().disabled;
        player->OpenWindow(0, true);
        ran = true;
    };
    ASSERT_EQ(RunHeadlessGame(options, nullptr), 0);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(allowed);
    EXPECT_TRUE(okEnabled) << "a regiment can be ordered";
    EXPECT_TRUE(noResearch);
}

} // namespace
