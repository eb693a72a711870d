// The province, factory, state and population windows only look: 30 game
// days of the small world from one seed, played by the local human, end in
// the same save whether or not every one of these windows is opened, drawn,
// fed a mouse move and a loop tick, asked for its tooltips and left again
// each day.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ai/AIPrefs.h"
#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "gfx/InputAccess.h"
#include "screen/MapView.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/Building.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

constexpr int kCountry = 5;

class ProvinceWindowsRun : public ::testing::Test {
protected:
    void TearDown() override {
        UninstallProgramHooks();
    }
    session_test::LinkedGameFolder folder;
};

// Every window of the family on a fitting subject, drawn and probed.
void VisitWindows() {
    CPlayerCountry* pc = GetPlayerCountry();
    ASSERT_NE(pc, nullptr);
    int own = pc->capital, unowned = 0, sea = 0;
    for (int id = 1; id <= kProvinceLastId && (!unowned || !sea); ++id) {
        const CProvince* p = GetProvince(id);
        if (!unowned && p->IsLand() && !p->owner) unowned = id;
        if (!sea && p->topology == 5 && p->adjacencyCount > 0) sea = id;
    }
    CObjectId factory;
    for (const CState* s : pc->states)
        if (s && !s->factories.IsEmpty()) {
            factory = s->factories.First()->value->GetId();
            own = s->GetFirstProvinceId();
            break;
        }
    struct Visit {
        int window;
        int province;
        bool building;
    } visits[] = {{7, own, false},  {5, own, false},     {13, own, false}, {14, own, false},
                  {16, own, true},  {17, own, false},    {15, own, false}, {12, own, false},
                  {35, own, false}, {6, unowned, false}, {1, sea, false}};
    // The mouse is put back afterwards: near an edge it would scroll the map.
    int mouseX = 0, mouseY = 0;
    CInputAccess::GetMousePos(mouseX, mouseY);
    CUiInputEvent move(kInputMouseMove);
    CSimpleEvent tick(26, kGameId);
    for (const Visit& v : visits) {
        if (v.province) SelectProvince(v.province);
        if (v.building && !factory.IsNull())
            pc->SetSubject(factory.type, factory.id);
        else if (v.province)
            pc->SetSubject(kIdTypeProvince, v.province);
        pc->OpenWindow(v.window, false);
        CPanelWindow* w = pc->GetWindow(pc->GetCurrentWindowId());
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
}

TEST_F(ProvinceWindowsRun, OpeningEveryWindowEachDayChangesNothingSaved) {
    std::vector<std::string> saves;
    for (bool visit : {false, true}) {
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 4711;
        options.days = 30;
        options.saveAtEnd = "run.zug";
        options.report = nullptr;
        options.localCountry = kCountry;
        long visited = 0;
        if (visit)
            options.afterDay = [&visited] {
                VisitWindows();
                ++visited;
            };
        SHeadlessRunResult result;
        ASSERT_EQ(RunHeadlessGame(options, &result), 0);
        EXPECT_EQ(result.days, 30);
        EXPECT_EQ(visited, visit ? 30 : 0);
        saves.push_back(folder.dir.read("run.zug"));
    }
    ASSERT_GT(saves[0].size(), 10000u);
    EXPECT_TRUE(saves[0] == saves[1]);
}

} // namespace
