// The diplomacy window and the windows it opens only look: 30 game days of
// the small world from one seed, played by the local human, end in the same
// save whether or not the diplomacy window is opened on a foreign country
// (its actions listed), the alliance offer, colony stop and negotiation
// windows toward it and the peace offer window toward an enemy (the same
// country when the player has none), each drawn, fed a mouse move, a day
// and a loop tick, asked for its tooltips and left again each day.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/AIPrefs.h"
#include "app/HeadlessRun.h"
#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "gfx/InputAccess.h"
#include "screen/MapView.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/War.h"
#include "world/Province.h"
#include "windows/DiplomacyLists.h"
#include "windows/DiplomacyWindow.h"
#include "windows/PeaceOfferWindow.h"
#include "world/Country.h"

namespace {

constexpr int kCountry = 5;

class DiplomacyWindowsRun : public ::testing::Test {
protected:
    void TearDown() override {
        SetGameLoadedObserver(nullptr);
        UninstallSessionServices();
        SetAiPrefsFactory(nullptr);
        SetFrontEndFactory(nullptr);
        SetLoadingOverlayFactory(nullptr);
        ResetMessageHooks();
    }
    session_test::LinkedGameFolder folder;
};

// The diplomacy window on a foreign province, then the windows it opens
// toward its owner (the peace offer toward an enemy), drawn and probed.
// Answers whether the peace offer window stayed open on a war.
bool VisitWindows() {
    CPlayerCountry* pc = GetPlayerCountry();
    EXPECT_NE(pc, nullptr);
    if (!pc) return false;
    int foreign = 0;
    for (int id = 1; id <= kProvinceLastId && !foreign; ++id) {
        const CProvince* p = GetProvince(id);
        if (p->IsLand() && p->owner && p->owner != pc) foreign = id;
    }
    EXPECT_NE(foreign, 0);
    if (!foreign) return false;
    CCountry* enemy = nullptr;
    for (int c = 1; c < kCountryCount && !enemy; ++c)
        if (pc->GetRelationTable()->FindWarWith(c)) enemy = GetCountryByIndex(c);
    bool peaceShown = false;
    // The mouse is put back afterwards: near an edge it would scroll the map.
    int mouseX = 0, mouseY = 0;
    CInputAccess::GetMousePos(mouseX, mouseY);
    CUiInputEvent move(kInputMouseMove);
    CSimpleEvent day(23, kGameId);
    CSimpleEvent tick(26, kGameId);
    SelectProvince(foreign);
    for (int window : {2, 41, 42, 43, 44}) {
        if (window != 2) pc->diplomacyTarget = GetProvince(foreign)->owner;
        if (window == CPeaceOfferWindow::kId && enemy) pc->diplomacyTarget = enemy;
        pc->OpenWindow(window, false);
        CPanelWindow* w = pc->GetWindow(pc->GetCurrentWindowId());
        if (window == CPeaceOfferWindow::kId) peaceShown = pc->GetCurrentWindowId() == window;
        if (auto* diplomacy = dynamic_cast<CDiplomacyWindow*>(w)) {
            EXPECT_EQ(diplomacy->GetTarget(), GetProvince(foreign)->owner);
            EXPECT_NE(diplomacy->GetActionList(), nullptr);
        }
        w->HandleEvent(&day);
        for (int y = w->y; y < w->y + 600; y += 37)
            for (int x = 4; x < 240; x += 29) {
                CInputAccess::SetMousePos(x, y);
                move.SetInt(CUiInputEvent::kXOffset, x);
                move.SetInt(CUiInputEvent::kYOffset, y);
                w->HandleEvent(&move);
                w->GetInstantTooltip(x, y);
                w->GetDelayedTooltip(x, y);
            }
        w->HandleEvent(&tick);
        w->Draw(0);
    }
    pc->ClearWindowHistory();
    pc->OpenWindow(0, true);
    CInputAccess::SetMousePos(mouseX, mouseY);
    return peaceShown;
}

TEST_F(DiplomacyWindowsRun, OpeningEveryWindowEachDayChangesNothingSaved) {
    std::vector<std::string> saves;
    for (bool visit : {false, true}) {
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 4711;
        options.days = 30;
        options.saveAtEnd = "run.zug";
        options.report = nullptr;
        options.localCountry = kCountry;
        long visited = 0, peaceDays = 0;
        if (visit)
            options.afterDay = [&visited, &peaceDays] {
                peaceDays += VisitWindows();
                ++visited;
            };
        SHeadlessRunResult result;
        ASSERT_EQ(RunHeadlessGame(options, &result), 0);
        EXPECT_EQ(result.days, 30);
        EXPECT_EQ(visited, visit ? 30 : 0);
        // The scenario puts the player at war: the peace window stays open
        // on its enemy every day.
        EXPECT_EQ(peaceDays, visit ? 30 : 0);
        saves.push_back(folder.dir.read("run.zug"));
    }
    ASSERT_GT(saves[0].size(), 10000u);
    EXPECT_TRUE(saves[0] == saves[1]);
}

// The small world's diplomacy fills every list of the window: shown for the
// country that fights the colonial war, its wars, its alliance with an
// exception country and every kind of line of the other list.
TEST_F(DiplomacyWindowsRun, TheGeneratedWorldFillsEveryList) {
    std::vector<int> warFrames, allianceFrames, otherFrames;
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 4711;
    options.days = 1;
    options.report = nullptr;
    options.localCountry = kCountry;
    const auto framesOf = [](CDiplomacyInfoList& list) {
        std::vector<int> frames;
        for (CListItem* item : list)
            if (auto* row = dynamic_cast<CDiplomacyIconRow*>(item); row && row->frame != kIconContinuation)
                frames.push_back(row->frame);
        return frames;
    };
    options.afterDay = [&] {
        CPlayerCountry* pc = GetPlayerCountry();
        if (!pc) return;
        CCountry* shown = nullptr;
        for (const CWar* war : WorldWars())
            if (war->colonial && war->attackers && !war->attackers->members.IsEmpty())
                shown = GetCountryByIndex(war->attackers->members.First()->value);
        ASSERT_NE(shown, nullptr) << "a colonial war";
        pc->OpenWindow(CDiplomacyWindow::kId, false);
        auto* w = dynamic_cast<CDiplomacyWindow*>(pc->GetWindow(CDiplomacyWindow::kId));
        ASSERT_NE(w, nullptr);
        w->SelectTarget(shown);
        w->RefreshInfo();
        warFrames = framesOf(w->WarList());
        allianceFrames = framesOf(w->AllianceList());
        otherFrames = framesOf(w->OtherList());
        const CAlliance* withException = nullptr;
        for (const CAlliance* a : WorldAlliances())
            if (a->IsMember(shown->GetIndex()) && a->exception != kCountryNone) withException = a;
        EXPECT_NE(withException, nullptr) << "an alliance with an exception country";
        pc->ClearWindowHistory();
        pc->OpenWindow(0, true);
    };
    ASSERT_EQ(RunHeadlessGame(options, nullptr), 0);
    const auto count = [](const std::vector<int>& frames, int frame) {
        return std::count(frames.begin(), frames.end(), frame);
    };
    EXPECT_EQ(count(warFrames, kIconColonialWar), 1);
    EXPECT_EQ(count(warFrames, kIconGreatWar), 1);
    EXPECT_GE(count(allianceFrames, kIconAlliance), 1);
    const struct {
        int frame;
        int least;
        const char* what;
    } cases[] = {
        {kIconSatellite, 1, "a satellite"},
        {kIconDominion, 1, "a dominion"},
        {kIconMilitaryAccess, 2, "military access given and taken"},
        {kIconNavalAccess, 1, "naval access"},
        {kIconGuarantee, 1, "a recent guarantee"},
        {kIconTreaty, 3, "an exclusion act, a colony stop and a peace treaty"},
        {kIconClaims, 1, "a claim"},
        {kIconMilitaryControl, 1, "military control"},
    };
    for (const auto& c : cases) EXPECT_GE(count(otherFrames, c.frame), c.least) << c.what;
}

} // namespace
