// The reorganisation windows: the selected units, the merge through the
// bar's merge command, Shift-click to drop a unit, the two columns of the
// target window with their moves, and the clean-up of emptied units.
#include "MilitaryWorld.h"

#include "military/Unit.h"
#include "screen/MapPicking.h"
#include "windows/MilitaryOverviewWindow.h"
#include "windows/ReorgWindow.h"

namespace {

// The reorganisation windows work on the player's selection, so the helpers set that up and read
// back the division ids. Merges are recorded as requests and not carried out here, so units keep
// standing after one and the tests check what was sent.
class ReorgWindowTest : public MilitaryWorldTest {
protected:
    // Selects the units (the player's own, in the order given) and opens
    // the window.
    template <class W> W& ShowReorg(std::initializer_list<CUnit*> selected) {
        // Starts from an empty selection because the order counts: the first unit selected becomes
        // the left column of the target window, the second the right one.
        player->Selection().DeselectAll();
        for (CUnit* u : selected) {
            // A test may show the same unit twice, as the one with the mixed selection does with
            // its first army; the check keeps it from entering the player's list again.
            if (!player->units.Contains(u)) player->units.AddTail(u);
            player->Selection().Select(u);
        }
        player->OpenWindow(W::kId, false);
        auto* w = dynamic_cast<W*>(player->GetWindow(W::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
    // Only for the columns of the target window. The list of the reorganisation window holds rows
    // of another type, for which this cast would be wrong.
    static std::vector<CObjectId> RowDivisions(CScrollList& list) {
        std::vector<CObjectId> out;
        for (CListItem* item : list) out.push_back(static_cast<CReorgTargetRow*>(item)->division);
        return out;
    }
    // The ids in the unit's own order, so a comparison with RowDivisions checks the order as well
    // as the contents.
    static std::vector<CObjectId> Divisions(CUnit* u) {
        std::vector<CObjectId> out;
        for (CDivision* d : u->divisions) out.push_back(d->GetId());
        return out;
    }
};

TEST_F(ReorgWindowTest, ListsTheSelectionAndMergesUnitsThatStandTogether) {
    // The arguments are the owner, the province and the number of divisions.
    CArmy* a = MakeArmy(player, 10, 2);
    CArmy* b = MakeArmy(player, 10, 1);
    CArmy* c = MakeArmy(player, 10, 3);
    CReorgWindow& w = ShowReorg<CReorgWindow>({a, b, c});
    ASSERT_EQ(w.GetList().GetCount(), 3);
    auto* row = static_cast<CMilitaryUnitRow*>(*w.GetList().begin());
    EXPECT_EQ(row->unit, a->GetId());
    EXPECT_EQ(row->symbol->frame, 1);
    EXPECT_EQ(row->shownPlace, "(Land 10)");
    // The buttons are brought up to date by a tick, so their state is read only after one.
    Tick(w);
    EXPECT_FALSE(w.ReorganiseButton().disabled);
    w.OnCommand(CReorgWindow::kMergeButton);
    const auto merges = SentWith(69);
    // Three units need two requests. Each names the first unit at offset 20 as the one that
    // receives and the unit to be absorbed at offset 28: b into a, then c into a.
    ASSERT_EQ(merges.size(), 2u);
    EXPECT_EQ(merges[0].Object(20), a->GetId());
    EXPECT_EQ(merges[0].Object(28), b->GetId());
    EXPECT_EQ(merges[1].Object(28), c->GetId());
    // The requests are the host's to execute: all three still stand, so the
    // last one is selected and its unit window opens.
    EXPECT_EQ(SelectedIds(*player), (std::vector<CObjectId>{c->GetId()}));
    EXPECT_EQ(player->GetCurrentWindowId(), CUnitWindow::kId);
}

TEST_F(ReorgWindowTest, UnitsApartOrOfBothKindsAreNotMerged) {
    // Three different provinces: this rules out a merge but not the exchange of divisions, so the
    // reorganise button stays enabled.
    CArmy* a = MakeArmy(player, 10, 2);
    CArmy* b = MakeArmy(player, 11, 2);
    CArmy* c = MakeArmy(player, 12, 1);
    CReorgWindow& w = ShowReorg<CReorgWindow>({a, b, c});
    Tick(w);
    EXPECT_FALSE(w.ReorganiseButton().disabled);
    w.OnCommand(CReorgWindow::kMergeButton);
    EXPECT_TRUE(SentWith(69).empty());
    // The reorganise button opens the target window with the first two.
    Click(w, w.ReorganiseButton());
    EXPECT_EQ(player->GetCurrentWindowId(), CReorgTargetWindow::kId);
    auto& t = dynamic_cast<CReorgTargetWindow&>(*player->GetWindow(CReorgTargetWindow::kId));
    EXPECT_EQ(t.LeftUnit(), a->GetId());
    EXPECT_EQ(t.RightUnit(), b->GetId());

    // The fleet is put in the same province as the army, so only the difference in kind can
    // disable the button and stop the merge.
    CNavy* fleet = MakeFleet(player, 10, 1);
    CReorgWindow& mixed = ShowReorg<CReorgWindow>({a, fleet});
    Tick(mixed);
    EXPECT_TRUE(mixed.ReorganiseButton().disabled);
    mixed.OnCommand(CReorgWindow::kMergeButton);
    EXPECT_TRUE(SentWith(69).empty());
}

TEST_F(ReorgWindowTest, ShiftClickDropsAUnitAndOneLeftOpensItsUnitWindow) {
    CArmy* a = MakeArmy(player, 10, 2);
    CArmy* b = MakeArmy(player, 10, 2);
    CReorgWindow& w = ShowReorg<CReorgWindow>({a, b});
    auto* row = static_cast<CMilitaryUnitRow*>(*w.GetList().begin());
    // The flag is global, so it is set for this one click and cleared at once; left on, it would
    // turn later clicks into Shift-clicks.
    ShiftDown = true;
    Click(w, *row->background);
    ShiftDown = false;
    EXPECT_EQ(SelectedIds(*player), (std::vector<CObjectId>{b->GetId()}));
    EXPECT_EQ(player->GetCurrentWindowId(), CUnitWindow::kId);
}

TEST_F(ReorgWindowTest, ShiftClickTellsTheScreenTheUnitLeftTheSelection) {
    CArmy* a = MakeArmy(player, 10, 2);
    CArmy* b = MakeArmy(player, 10, 2);
    CArmy* c = MakeArmy(player, 10, 2);
    CReorgWindow& w = ShowReorg<CReorgWindow>({a, b, c});
    auto* row = static_cast<CMilitaryUnitRow*>(*w.GetList().begin());
    // Confirms that the first row is that of a, as the expected selection below is what remains
    // without it.
    ASSERT_EQ(row->GetUnit(), a);
    ShiftDown = true;
    Click(w, *row->background);
    ShiftDown = false;
    EXPECT_EQ(SelectedIds(*player), (std::vector<CObjectId>{b->GetId(), c->GetId()}));
    EXPECT_EQ(player->GetCurrentWindowId(), CReorgWindow::kId);
    // Two units are still selected, so the same window stays open and `w` can still be used; with
    // one left it would have given way to the unit window.
    EXPECT_EQ(w.GetList().GetCount(), 2);
    // The screen starts the history again at the military overview, as for
    // any unit that leaves the selection.
    ASSERT_FALSE(player->History().empty());
    EXPECT_EQ(player->History().front()->windowId, 26);
    EXPECT_EQ(player->History().front()->caption, Text("MILITARYOVERVIEW"));
}

// The windows that show the selection pass a right click on the map on as
// a move order; over the panel it stays theirs.
TEST_F(ReorgWindowTest, TheSelectionWindowsTurnARightClickOnTheMapIntoAMove) {
    // Every point of the map yields province 12, so the outcome depends only on whether the click
    // falls on the panel.
    PickGeometry().provinceAt = [](int, int) { return 12; };
    CArmy* a = MakeArmy(player, 10, 1);
    CArmy* b = MakeArmy(player, 10, 1);
    struct Case {
        const char* window;
        std::vector<CUnit*> units;
    } cases[] = {{"unit", {a}}, {"reorganisation", {a, b}}};
    for (const Case& k : cases) {
        sent.clear();
        CPanelWindow* w = nullptr;
        if (k.units.size() == 1)
            w = &ShowReorg<CUnitWindow>({k.units[0]});
        else
            w = &ShowReorg<CReorgWindow>({k.units[0], k.units[1]});
        // x = 100 lies over the panel and must send nothing; x = 700 lies on the map and must be
        // taken as an order.
        CInputAccess::SetMousePos(100, 400);
        w->HandleEvent(Input(kInputRightUp, 100, 400).get());
        EXPECT_TRUE(SentWith(kEventUnitAddDestination).empty()) << k.window;
        CInputAccess::SetMousePos(700, 400);
        EXPECT_EQ(w->HandleEvent(Input(kInputRightUp, 700, 400).get()), kEventTaken) << k.window;
        std::vector<CObjectId> moved;
        for (const SSent& m : SentWith(kEventUnitAddDestination)) {
            moved.push_back(m.Object(20));
            // Only the low 16 bits of this word are compared with the province.
            EXPECT_EQ(m.Int(28) & 0xffff, 12) << k.window;
        }
        std::vector<CObjectId> expected;
        for (CUnit* u : k.units) expected.push_back(u->GetId());
        // One order for each selected unit, in the order of the selection.
        EXPECT_EQ(moved, expected) << k.window;
    }
    // The geometry is shared, so the replaced lookup must not remain for other tests.
    ResetPickGeometry();
}

TEST_F(ReorgWindowTest, AMoveKeepsBothColumnsOnTheirDivisions) {
    // Fourteen divisions each, so that both columns can be scrolled.
    CArmy* a = MakeArmy(player, 10, 14);
    CArmy* b = MakeArmy(player, 10, 14);
    auto& w = ShowReorg<CReorgTargetWindow>({a, b});
    EXPECT_EQ(RowDivisions(w.Left()), Divisions(a));
    EXPECT_EQ(RowDivisions(w.Right()), Divisions(b));
    EXPECT_EQ(player->GetTitleText(), Text("REORG_IW"));
    // Scroll both columns down, then move a visible division of the left.
    for (int i = 0; i < 3; ++i) w.Left().ScrollDown();
    w.Right().ScrollDown();
    // The division ids are kept and not the rows, since the lists may be rebuilt by the move.
    const CObjectId leftTop = static_cast<CReorgTargetRow*>(w.Left().GetFirstVisible()->value)->division;
    const CObjectId rightTop = static_cast<CReorgTargetRow*>(w.Right().GetFirstVisible()->value)->division;
    // Scrolling has shifted the rows; drawing again places the move button before it is clicked.
    BackImage->Fill(0);
    w.Draw(0);
    // The second visible row is moved, not the top one, so the division at the top remains in the
    // column and can show that the scroll position was kept.
    auto* moving = static_cast<CReorgTargetRow*>(CScrollList::Next(w.Left().GetFirstVisible())->value);
    const CObjectId moved = moving->division;
    Click(w, *moving->move);
    EXPECT_EQ(Divisions(a).size(), 13u);
    // The moved division joins the end of the other unit.
    EXPECT_EQ(Divisions(b).back(), moved);
    EXPECT_EQ(RowDivisions(w.Left()), Divisions(a));
    EXPECT_EQ(RowDivisions(w.Right()), Divisions(b));
    EXPECT_EQ(static_cast<CReorgTargetRow*>(w.Left().GetFirstVisible()->value)->division, leftTop);
    EXPECT_EQ(static_cast<CReorgTargetRow*>(w.Right().GetFirstVisible()->value)->division, rightTop);
    EXPECT_EQ(SentWith(101).size(), 1u);
}

TEST_F(ReorgWindowTest, LeavingTheTargetWindowCleansUpAnEmptiedUnit) {
    // The emptied unit joins the largest army there: a third one, or the
    // unit that took its division.
    for (const bool another : {true, false}) {
        sent.clear();
        CArmy* a = MakeArmy(player, 10, 1);
        CArmy* b = MakeArmy(player, 10, 1);
        // With three divisions this army is larger than a, which has two after the move, so it
        // must be the one to receive b. Without it, a is the largest left. It is not selected, so
        // it appears in neither column.
        CArmy* other = another ? MakeArmy(player, 10, 3) : nullptr;
        if (other) player->units.AddTail(other);
        auto& w = ShowReorg<CReorgTargetWindow>({a, b});
        auto* row = static_cast<CReorgTargetRow*>(*w.Right().begin());
        Click(w, *row->move);
        EXPECT_EQ(b->DivisionCount(), 0);
        // Leaving the window triggers the clean-up; until then the emptied unit simply stands
        // there.
        player->OpenWindow(0, true);
        const auto merges = SentWith(69);
        ASSERT_EQ(merges.size(), 1u);
        EXPECT_EQ(merges[0].Object(20), another ? other->GetId() : a->GetId());
        EXPECT_EQ(merges[0].Object(28), b->GetId());
        for (CUnit* u : {static_cast<CUnit*>(a), static_cast<CUnit*>(b), static_cast<CUnit*>(other)})
            if (u) {
                // The armies of the first round must leave province 10, or the one with three
                // divisions would again be the largest in the second round, where a is expected.
                player->units.Remove(u);
                GetProvince(10)->RemoveUnit(u);
            }
        player->Selection().DeselectAll();
        GetScheduler().Reset();
    }
}

TEST_F(ReorgWindowTest, TheTargetWindowGoesWhenFewerThanTwoAreSelected) {
    CArmy* a = MakeArmy(player, 10, 2);
    CArmy* b = MakeArmy(player, 10, 2);
    auto& w = ShowReorg<CReorgTargetWindow>({a, b});
    // Changes the selection behind the window's back; the window reacts at its next tick and gives
    // way to the unit window of the one that remains.
    player->Selection().Deselect(b);
    Tick(w);
    EXPECT_EQ(player->GetCurrentWindowId(), CUnitWindow::kId);
}

} // namespace
