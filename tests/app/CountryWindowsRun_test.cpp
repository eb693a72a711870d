// Opening and leaving the country overview (which computes the scores it
// shows), the politics windows, the rankings, the vassal window and the pop
// windows (fed the loop tick, which checks every conversion) changes
// nothing of the game: two 30-day runs of the small world from one seed, one
// of which opens each of them every day (and draws it), end in the same save
// byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/AIPrefs.h"
#include "app/HeadlessRun.h"
#include "core/ZUEvent.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "screen/MapView.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "gfx/ScrollList.h"
#include "windows/PoliticsWindows.h"
#include "world/Country.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Province.h"

namespace {

class CountryWindowsRun : public ::testing::Test {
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
        options.seed = 2718;
        options.days = 30;
        options.saveAtEnd = "run.zug";
        options.report = nullptr;
        options.localCountry = kCountry;
        if (openWindows)
            options.afterDay = [&opened] {
                CPlayerCountry* player = GetPlayerCountry();
                if (!player) return;
                for (int id : {32, 34, 38, 45, 46, 47, 48}) {
                    player->OpenWindow(id, true);
                    player->GetWindow(id)->Draw(0);
                    ++opened;
                }
                // The pop list of an owned province and its first pop, each
                // fed the loop tick as the screen does every frame.
                const CProvince* province = nullptr;
                for (int id : player->ownedProvinces)
                    if (const CProvince* p = FindProvince(id); p && !p->pops.IsEmpty()) {
                        province = p;
                        break;
                    }
                if (province) {
                    SelectProvince(province->number);
                    CCatalogueEvent tick(26, kGameId);
                    player->OpenWindow(39, true);
                    player->GetWindow(39)->HandleEvent(&tick);
                    player->GetWindow(39)->Draw(0);
                    const CObjectId pop = (*province->pops.begin())->GetId();
                    player->SetSubject(pop.type, pop.id);
                    player->OpenWindow(40, true);
                    player->GetWindow(40)->HandleEvent(&tick);
                    player->GetWindow(40)->Draw(0);
                    opened += 2;
                    DeselectProvince();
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

TEST_F(CountryWindowsRun, OpeningTheWindowsEveryDayLeavesTheGameAsItWas) {
    int opened = 0;
    const std::string plain = Run(false, opened);
    EXPECT_EQ(opened, 0);
    const std::string withWindows = Run(true, opened);
    EXPECT_EQ(opened, 270) << "the local player's country played in both runs";
    ASSERT_GT(plain.size(), 10000u);
    EXPECT_TRUE(plain == withWindows);
}

// The small world gives the windows' country the party kinds of the party
// window (double votes, a minority, a banned party) during an election
// campaign, and one province with a pop of every type (of
// farmers and labourers only the class its resource building employs).
TEST_F(CountryWindowsRun, TheGeneratedWorldGivesEveryPartyKindAndPopType) {
    std::vector<std::pair<int, bool>> rows; // second icon, banned
    std::set<int> types;
    bool campaign = false;
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 1234;
    options.days = 1;
    options.report = nullptr;
    options.localCountry = kCountry;
    options.afterDay = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        campaign = player->IsElectionCampaign();
        for (int id : player->ownedProvinces)
            if (const CProvince* p = FindProvince(id)) {
                std::set<int> here;
                for (const CPop* pop : p->pops) here.insert(pop->type);
                if (here.size() > types.size()) types = here;
            }
        player->OpenWindow(CPartyWindow::kId, true);
        if (auto* w = dynamic_cast<CPartyWindow*>(player->GetWindow(CPartyWindow::kId)))
            for (CListItem* item : w->GetList())
                if (auto* row = dynamic_cast<CPartyRow*>(item)) rows.push_back({row->SecondIcon(), row->IsBanned()});
        player->OpenWindow(0, true);
    };
    ASSERT_EQ(RunHeadlessGame(options, nullptr), 0);
    EXPECT_TRUE(campaign);
    const auto has = [&](int icon, bool banned) {
        return std::find(rows.begin(), rows.end(), std::make_pair(icon, banned)) != rows.end();
    };
    EXPECT_TRUE(has(0, false)) << "double votes";
    EXPECT_TRUE(has(1, false)) << "a minority";
    EXPECT_TRUE(has(2, true)) << "banned";
    for (int type = 0; type < kPopTypeCount; ++type)
        if (type != kPopFarmers && type != kPopLabourers) {
            EXPECT_TRUE(types.count(type)) << "a pop of type " << type;
        }
    EXPECT_GE(types.count(kPopFarmers) + types.count(kPopLabourers), 1u);
}

} // namespace
