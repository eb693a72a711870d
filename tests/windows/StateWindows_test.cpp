// The state overview and the state window: the stable sort by pops,
// provinces or factories and the key that survives between showings, the
// statehood button, the arrows through the player's states, and the rows.
#include "WindowWorld.h"

#include "gfx/ScrollList.h"
#include "windows/StateWindows.h"

namespace {

class StateWindowTest : public WindowWorldTest {
protected:
    void SetUp() override {
        WindowWorldTest::SetUp();
        for (int id = 1; id <= 6; ++id)
            Owned(id, player);
        // A: 1 province, 2 factories, 3 pops. B: 3 provinces, 0 factories,
        // 1 pop. C: 2 provinces, 2 factories, 3 pops.
        a = MakeState(player, {1}, "Alpha");
        b = MakeState(player, {2, 3, 4}, "Beta");
        c = MakeState(player, {5, 6}, "Gamma");
        MakeFactory(a, 21);
        MakeFactory(a, 22);
        MakeFactory(c, 23);
        MakeFactory(c, 24);
        for (int i = 0; i < 3; ++i)
            AddPop(*GetProvince(1), 7, 3, 0.5f);
        AddPop(*GetProvince(2), 7, 3, 0.5f);
        for (int i = 0; i < 3; ++i)
            AddPop(*GetProvince(5), 7, 3, 0.5f);
        player->capital = 1;
    }
    std::vector<std::string> Order(CStateOverviewWindow& w) {
        std::vector<std::string> names;
        for (CListItem* item : *w.list) {
            const auto* row = dynamic_cast<CStateListRow*>(item);
            names.push_back(GetProvince(row->province)->state->GetName());
        }
        return names;
    }
    CState *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(StateWindowTest, TheOverviewSortsLargestFirstKeepingTiesAndItsKey) {
    player->OpenWindow(12, true);
    auto* w = dynamic_cast<CStateOverviewWindow*>(player->GetWindow(12));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sortKey, CStateOverviewWindow::kByFactories);
    struct Row {
        int key;
        std::vector<std::string> order;
    } rows[] = {
        {CStateOverviewWindow::kByFactories, {"Alpha", "Gamma", "Beta"}},
        {CStateOverviewWindow::kByPops, {"Alpha", "Gamma", "Beta"}},
        {CStateOverviewWindow::kByProvinces, {"Beta", "Gamma", "Alpha"}},
    };
    for (const Row& r : rows) {
        w->sortKey = r.key;
        w->Rebuild();
        EXPECT_EQ(Order(*w), r.order) << r.key;
    }
    // A click on a sort button sets its key, which the next showing keeps.
    w->Draw(0);
    Click(*w, *w->provincesSort);
    EXPECT_EQ(w->sortKey, CStateOverviewWindow::kByProvinces);
    player->OpenWindow(32, true);
    player->OpenWindow(12, true);
    EXPECT_EQ(Order(*w), (std::vector<std::string>{"Beta", "Gamma", "Alpha"}));
    EXPECT_EQ(player->GetTitleText(), player->GetName());
    // The row's tooltip: resource buildings, the dashes, the factories.
    MakeResourceBuilding(*GetProvince(1), 7, 2.0f);
    w->sortKey = CStateOverviewWindow::kByFactories;
    w->Rebuild();
    const auto* first = dynamic_cast<CStateListRow*>(w->list->First()->value);
    const std::string tip = first->GetInstantTooltip();
    EXPECT_EQ(tip.find("Province 1 [3] ["), 0u);
    EXPECT_NE(tip.find("--------------------------\n"), std::string::npos);
    const auto* last = dynamic_cast<CStateListRow*>(w->list->Last()->value);
    EXPECT_NE(std::string(last->GetInstantTooltip()).find(Text("STATEIW_NOFAC")),
              std::string::npos);
}

TEST_F(StateWindowTest, TheStatehoodButtonOfANonColonialStateIsDisabledWithItsReason) {
    auto* w = Show<CStateWindow>(13, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(player->GetTitleText(), "Beta");
    EXPECT_EQ(w->list->GetCount(), 3);
    w->Draw(0);
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    EXPECT_TRUE(w->statehood->disabled);
    const char* tip = w->GetInstantTooltip(w->statehood->x + 3, w->statehood->y + 3);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip, FormatText(Text("ROL_STATEHOOD_3"), "Beta"));
    // A colony on the capital's continent may become a state: the button
    // grants it, the same on the machine that runs the simulation and on a
    // client, with the province the window shows.
    b->colony = true;
    GetProvince(2)->continent = GetProvince(1)->continent;
    ASSERT_TRUE(player->CanBecomeState(2));
    for (bool asHost : {true, false}) {
        SCOPED_TRACE(asHost ? "host" : "client");
        host = asHost;
        w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
        ASSERT_FALSE(w->statehood->disabled);
        const size_t before = Pending(416).size();
        Click(*w, *w->statehood);
        const auto posted = Pending(416);
        ASSERT_EQ(posted.size(), before + 1);
        EXPECT_EQ(posted.back()->GetInt(CValueEvent::kValueOffset), 2);
    }
}

TEST_F(StateWindowTest, TheArrowsStepThroughThePlayersStatesAndRowsDrawTheirPops) {
    auto* w = Show<CStateWindow>(13, 2);
    w->ShowNext();
    EXPECT_EQ(w->GetProvinceId(), 5);
    w->ShowNext();
    EXPECT_EQ(w->GetProvinceId(), 1);
    w->ShowPrevious();
    EXPECT_EQ(w->GetProvinceId(), 5);
    // A province with pops of one type shows one icon at x + 190 - w.
    w->Draw(0);
    auto* row = dynamic_cast<CStateRow*>(w->list->First()->value);
    ASSERT_NE(row, nullptr);
    row->Draw(0);
    ASSERT_EQ(row->lastIcons.size(), 1u);
    EXPECT_EQ(row->lastIcons[0].first, 7);
    EXPECT_EQ(row->lastIcons[0].second, row->x + 190 - row->popIcons->GetFrameWidth());
}

TEST_F(WindowWorldTest, TheArrowsOfASingleStateCountryDoNothing) {
    Owned(1, player);
    Owned(2, player);
    MakeState(player, {1, 2});
    auto* w = Show<CStateWindow>(13, 2);
    w->ShowNext();
    EXPECT_EQ(w->GetProvinceId(), 2);
    w->ShowPrevious();
    EXPECT_EQ(w->GetProvinceId(), 2);
}

} // namespace
