// The expeditionary force window: only units the player owns and holds,
// OK only with a chosen unit, the request to the diplomacy target, and
// units that vanish while it is open.
#include "MilitaryWorld.h"

#include "windows/ExpeditionWindow.h"
#include "windows/MilitaryOverviewWindow.h"

namespace {

// The tests fill the player's unit list by hand, open the window against a target country and
// compare its rows, its OK button and the request it sends. A unit is chosen by clicking its row,
// and the button is checked after the next Tick. Rows are compared by object id in list order.
class ExpeditionWindowTest : public MilitaryWorldTest {
protected:
    CExpeditionaryForceWindow& ShowExpedition(CCountry* target) {
        // The target is set before opening, because the window reads it from the player and keeps
        // it as its own.
        player->diplomacyTarget = target;
        player->OpenWindow(CExpeditionaryForceWindow::kId, false);
        auto* w = dynamic_cast<CExpeditionaryForceWindow*>(player->GetWindow(CExpeditionaryForceWindow::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
    static std::vector<CObjectId> RowUnits(CExpeditionaryForceWindow& w) {
        std::vector<CObjectId> out;
        for (CListItem* item : w.GetList()) out.push_back(static_cast<CMilitaryUnitRow*>(item)->unit);
        return out;
    }
    // The index counts from 0 down the list. The click goes to the row's background, as a player's
    // would, so selection runs through the window's event handling.
    void Choose(CExpeditionaryForceWindow& w, int index) {
        auto node = w.GetList().First();
        while (index-- > 0) node = CScrollList::Next(node);
        auto* row = static_cast<CMilitaryUnitRow*>(node->value);
        Click(w, *row->background);
    }
};

TEST_F(ExpeditionWindowTest, ListsOnlyUnitsThePlayerOwnsAndHolds) {
    CCountry* ally = Country(12);
    CArmy* mine = MakeArmy(player, 10, 2);
    CNavy* fleet = MakeFleet(player, 30, 1);
    CArmy* lentToMe = MakeArmy(ally, 10, 1);
    lentToMe->lentTo = kPlayer;
    CArmy* lentAway = MakeArmy(player, 11, 1);
    lentAway->lentTo = 12;
    // All four units are put in the player's list on purpose. The window itself has to drop the
    // one owned by the ally and the one lent to country 12, leaving the army and the fleet.
    for (CUnit* u : {static_cast<CUnit*>(mine), static_cast<CUnit*>(fleet), static_cast<CUnit*>(lentToMe),
                     static_cast<CUnit*>(lentAway)})
        player->units.AddTail(u);
    CExpeditionaryForceWindow& w = ShowExpedition(ally);
    EXPECT_EQ(w.target, 12);
    EXPECT_EQ(player->GetTitleText(), Text("EXP_SELECT"));
    EXPECT_EQ(RowUnits(w), (std::vector<CObjectId>{mine->GetId(), fleet->GetId()}));
}

TEST_F(ExpeditionWindowTest, OkNeedsAChosenUnitAndSendsIt) {
    // The first pass runs as host and the second as client. The same single request is expected
    // both times, and only the client's is marked as a wire copy.
    for (const bool client : {false, true}) {
        host = !client;
        sent.clear();
        CCountry* ally = Country(12);
        CArmy* a = MakeArmy(player, 10, 2);
        CArmy* b = MakeArmy(player, 11, 2);
        player->units.AddTail(a);
        player->units.AddTail(b);
        player->OpenWindow(32, false); // the diplomacy side it came from
        CExpeditionaryForceWindow& w = ShowExpedition(ally);
        Tick(w);
        EXPECT_TRUE(w.OkButton().disabled);
        EXPECT_TRUE(w.shownLine.empty());
        // With no unit chosen, a click on the disabled button must send nothing.
        Click(w, w.OkButton());
        EXPECT_TRUE(SentWith(116).empty());
        Choose(w, 1);
        Tick(w);
        EXPECT_FALSE(w.OkButton().disabled);
        BackImage->Fill(0);
        w.Draw(0);
        EXPECT_EQ(w.shownLine, FormatText(Text("EXP_SEND"), b->GetName()));
        Click(w, w.OkButton());
        const auto requests = SentWith(116);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].wire, client);
        // The request carries the chosen unit at offset 20 and the target country at 28.
        EXPECT_EQ(requests[0].Object(20), b->GetId());
        EXPECT_EQ(requests[0].Int(28), 12);
        EXPECT_EQ(player->GetCurrentWindowId(), 32);
        // Without emptying the list, row 1 of the second pass would be the first pass's second
        // army instead of the new one.
        player->units.RemoveAll();
    }
}

TEST_F(ExpeditionWindowTest, AVanishedUnitIsDroppedAtTheNextEvent) {
    CArmy* a = MakeArmy(player, 10, 2);
    CArmy* b = MakeArmy(player, 11, 2);
    player->units.AddTail(a);
    player->units.AddTail(b);
    CExpeditionaryForceWindow& w = ShowExpedition(Country(12));
    Choose(w, 0);
    ASSERT_EQ(w.SelectedUnit(), a);
    // Only the flag is set, so the object still exists and can be restored at the end. The next
    // Tick must remove its row, clear the selection and disable OK.
    a->deleted = true;
    Tick(w);
    EXPECT_EQ(RowUnits(w), (std::vector<CObjectId>{b->GetId()}));
    EXPECT_EQ(w.SelectedUnit(), nullptr);
    EXPECT_TRUE(w.OkButton().disabled);
    a->deleted = false;
}

} // namespace
