// The leaders window: the pool filtered by the unit's kind and sorted by
// name, new leaders for leadership points, assigning and dismissing, the
// two automation switches, and the way back when the shown leader goes.
#include "MilitaryWorld.h"

#include "core/ConfigFile.h"
#include "windows/LeaderWindow.h"
#include "world/EconomyMisc.h"

namespace {

// Sets the price of a leader to 10 and gives the player 50 points, so the new-leader buttons are
// affordable unless a test lowers the points. The tests open the window through ShowLeaders and
// read its list through Rows.
class LeaderWindowTest : public MilitaryWorldTest {
protected:
    void SetUp() override {
        MilitaryWorldTest::SetUp();
        Economy().leader = 10.0f;
        player->leadership = 50.0f;
    }
    // Opens the leaders window from the unit window of the unit, or with
    // nothing selected.
    CLeaderWindow& ShowLeaders(CUnit* unit) {
        if (unit) {
            ShowUnit(unit);
        } else {
            player->Selection().DeselectAll();
        }
        player->OpenWindow(CLeaderWindow::kId, false);
        auto* w = dynamic_cast<CLeaderWindow*>(player->GetWindow(CLeaderWindow::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
    // The leaders in list order from the top, so that comparing vectors checks both the filter and
    // the sorting. The cast relies on the list holding nothing but leader rows.
    static std::vector<CLeader*> Rows(CLeaderWindow& w) {
        std::vector<CLeader*> out;
        for (CListItem* item : w.GetList()) out.push_back(static_cast<CLeaderRow*>(item)->GetLeader());
        return out;
    }
};

TEST_F(LeaderWindowTest, TheKindOfTheUnitFiltersThePool) {
    CLeader* zed = Leader(player, "Zed");
    CLeader* anna = Leader(player, "anna");
    CLeader* nelson = Leader(player, "Nelson", LEADER_ADMIRAL);
    CLeader* blake = Leader(player, "Blake", LEADER_ADMIRAL);
    CArmy* army = MakeArmy(player, 10, 2);
    CLeaderWindow& w = ShowLeaders(army);
    EXPECT_EQ(w.GetUnitId(), army->GetId());
    // Sorting ignores case: by plain character codes "Zed" would come before "anna", since
    // capitals have the lower codes.
    EXPECT_EQ(Rows(w), (std::vector<CLeader*>{anna, zed}));
    EXPECT_EQ(w.GetList().height, 370);
    // Opening the window empties the selection, so from here on the window knows its unit only by
    // the id it keeps.
    EXPECT_TRUE(player->Selection().IsEmpty());

    CNavy* fleet = MakeFleet(player, 30, 1);
    // Set before the window opens, so that the fleet counts as one that takes admirals and the two
    // generals are left out.
    fleet->defaultLeader.kind = LEADER_ADMIRAL;
    CLeaderWindow& f = ShowLeaders(fleet);
    EXPECT_EQ(Rows(f), (std::vector<CLeader*>{blake, nelson}));

    player->OpenWindow(0, true);
    CLeaderWindow& all = ShowLeaders(nullptr);
    EXPECT_TRUE(all.GetUnitId().IsNull());
    EXPECT_EQ(player->GetTitleText(), Text("MILCOMMANDERS"));
    // Without a unit there is no filter: generals and admirals are sorted together by name, and
    // the list is 50 taller than with a unit.
    EXPECT_EQ(Rows(all), (std::vector<CLeader*>{anna, blake, nelson, zed}));
    EXPECT_EQ(all.GetList().height, 420);
}

TEST_F(LeaderWindowTest, EqualNamesKeepPoolOrder) {
    // The three spellings of Grant are equal to the sort, so they must keep the order in which
    // they joined the pool. Adams joins between them and still has to move to the front.
    CLeader* first = Leader(player, "Grant");
    CLeader* middle = Leader(player, "Adams");
    CLeader* second = Leader(player, "GRANT");
    CLeader* third = Leader(player, "grant");
    CLeaderWindow& w = ShowLeaders(nullptr);
    EXPECT_EQ(Rows(w), (std::vector<CLeader*>{middle, first, second, third}));
}

TEST_F(LeaderWindowTest, NewLeadersNeedTheLeadershipPrice) {
    CLeaderWindow& w = ShowLeaders(nullptr);
    // Just under the price of 10 both buttons are disabled, and exactly 10 is enough. The buttons
    // follow the points only after a tick.
    player->leadership = 9.99f;
    Tick(w);
    EXPECT_TRUE(w.NewGeneralButton().disabled);
    EXPECT_TRUE(w.NewAdmiralButton().disabled);
    player->leadership = 10.0f;
    Tick(w);
    EXPECT_FALSE(w.NewGeneralButton().disabled);
    EXPECT_FALSE(w.NewAdmiralButton().disabled);
    const CSprite& b = w.NewGeneralButton();
    EXPECT_EQ(std::string(w.GetInstantTooltip(b.x + 3, b.y + 3)), FormatText(Text("NEWGENERAL_IRO"), 10.0));
    // Host and client must send the same two requests; the only difference is that the client's go
    // over the wire. The record is cleared for each role so that the count of two belongs to that
    // role alone.
    for (const bool client : {false, true}) {
        host = !client;
        sent.clear();
        Click(w, w.NewGeneralButton());
        Click(w, w.NewAdmiralButton());
        const auto requests = SentWith(121);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].wire, client);
        // The kind is a flag in the lowest byte at offset 24, so the mask drops the other bytes
        // that Int reads with it.
        EXPECT_NE(requests[0].Int(24) & 0xFF, 0); // a general
        EXPECT_EQ(requests[1].Int(24) & 0xFF, 0); // an admiral
    }
}

TEST_F(LeaderWindowTest, ARowClickPutsTheLeaderInCommandAndGoesBack) {
    CLeader* grant = Leader(player, "Grant");
    CArmy* army = MakeArmy(player, 10, 2);
    CLeaderWindow& w = ShowLeaders(army);
    ASSERT_EQ(w.GetList().GetCount(), 1);
    auto* row = static_cast<CLeaderRow*>(*w.GetList().begin());
    Click(w, *row->background);
    // The request carries the unit's id at offset 20 and the leader's at 28.
    const auto assigned = SentWith(239);
    ASSERT_EQ(assigned.size(), 1u);
    EXPECT_EQ(assigned[0].Object(20), army->GetId());
    EXPECT_EQ(assigned[0].Object(28), grant->GetId());
    EXPECT_EQ(army->assignedLeader, grant);
    EXPECT_EQ(player->GetCurrentWindowId(), CUnitWindow::kId);
    // The selection was emptied when the leaders window opened, so going back has to select the
    // army again.
    EXPECT_EQ(SelectedIds(*player), (std::vector<CObjectId>{army->GetId()}));
}

TEST_F(LeaderWindowTest, ALentUnitListsEveryLeaderAndAssignsNone) {
    CLeader* grant = Leader(player, "Grant");
    CLeader* nelson = Leader(player, "Nelson", LEADER_ADMIRAL);
    CArmy* army = MakeArmy(Country(12), 10, 2);
    // The army belongs to country 12 and is only lent to the player. The window then behaves as if
    // no unit had been given: a null id, leaders of both kinds, and a row click that sends
    // nothing.
    army->lentTo = kPlayer;
    CLeaderWindow& w = ShowLeaders(army);
    EXPECT_TRUE(w.GetUnitId().IsNull());
    EXPECT_EQ(Rows(w), (std::vector<CLeader*>{grant, nelson}));
    auto* row = static_cast<CLeaderRow*>(*w.GetList().begin());
    Click(w, *row->background);
    EXPECT_TRUE(SentWith(239).empty());
    EXPECT_EQ(army->assignedLeader, nullptr);
}

TEST_F(LeaderWindowTest, WhenTheShownLeaderLeavesItsUnitTheWindowGoesBack) {
    CLeader* grant = Leader(player, "Grant");
    CArmy* army = MakeArmy(player, 10, 2);
    // The leader is taken out of the pool before he is given to the army, so he is in one place
    // only.
    player->leaders.Remove(grant);
    army->AssignLeader(grant);
    CLeaderWindow& w = ShowLeaders(army);
    EXPECT_EQ(w.GetLeaderId(), grant->GetId());
    // While the leader is still with the army a tick changes nothing. Only the tick after he is
    // detached sends the window back, which shows that the check is made on ticks.
    Tick(w);
    EXPECT_EQ(player->GetCurrentWindowId(), CLeaderWindow::kId);
    army->DetachLeaderById(grant->GetId());
    Tick(w);
    EXPECT_EQ(player->GetCurrentWindowId(), CUnitWindow::kId);
}

TEST_F(LeaderWindowTest, TheAutomationBoxesWriteTheOptions) {
    // An options record of the test's own, put back when it ends.
    CConfigFile own;
    CConfigFile* const before = GetConfigFile();
    SetConfigFile(&own);
    // Puts the old options back even when an assertion leaves the test early. It is declared after
    // the test's own record and so is destroyed before it, which means the global pointer never
    // refers to a dead record.
    struct Restore {
        CConfigFile* before;
        ~Restore() { SetConfigFile(before); }
    } restore{before};
    CConfigFile* config = &own;
    // The two switches start with different values, so boxes wired to the wrong option would show
    // at once.
    config->Record().autoCreateLeaders = 1;
    config->Record().autoAssignLeaders = 0;
    CLeaderWindow& w = ShowLeaders(nullptr);
    EXPECT_TRUE(w.AutoCreateBox().IsDown());
    EXPECT_FALSE(w.AutoAssignBox().IsDown());
    Click(w, w.AutoAssignBox());
    EXPECT_EQ(config->Record().autoAssignLeaders, 1);
    Click(w, w.AutoCreateBox());
    EXPECT_EQ(config->Record().autoCreateLeaders, 0);
}

TEST_F(LeaderWindowTest, DismissKillsTheLeaderToday) {
    CLeader* grant = Leader(player, "Grant");
    CLeaderWindow& w = ShowLeaders(nullptr);
    auto* row = static_cast<CLeaderRow*>(*w.GetList().begin());
    BackImage->Fill(0);
    w.Draw(0);
    Click(w, *row->dismiss);
    // The click leaves a pending event that is due today and carries the leader's id at offset 20.
    const auto kills = Pending(kEventKillLeader);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0]->GetObjectId(20), grant->GetId());
    EXPECT_EQ(kills[0]->GetDueDate(), today);
}

} // namespace
