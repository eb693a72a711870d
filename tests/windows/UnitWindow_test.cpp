// The unit window: its rows and values, the rename on close, reinforcing
// and repairing, the split into a new unit, unloading a carrying fleet,
// sending a lent unit back, and what stays safe with odd game data.
#include "MilitaryWorld.h"

#include "core/CommandEvents.h"
#include "military/Division.h"

namespace {

// Exercises the unit window on armies and fleets that the base fixture makes. A test usually shows
// a unit, ticks the window so that its rows and buttons follow the game state, clicks, and then
// looks at the messages, the selection or the current window. Pending reads messages still waiting
// in the queue, while SentWith reads those recorded as sent, so the moment of each check matters.
// The player's selection is shared state: it decides which unit is shown and which window opens
// next. The host flag switches between the two network roles.
class UnitWindowTest : public MilitaryWorldTest {};

TEST_F(UnitWindowTest, OpensOnTheSelectedUnitWithARowPerDivision) {
    // The last argument is the number of divisions, so 3 here leads to three rows and a shown load
    // of 3.
    CArmy* army = MakeArmy(player, 10, 3);
    army->SetName("First Army");
    CUnitWindow& w = ShowUnit(army);
    EXPECT_EQ(w.GetSubject(), army->GetId());
    EXPECT_EQ(player->GetTitleText(), "First Army");
    EXPECT_EQ(w.NameField().Text(), "First Army");
    EXPECT_FALSE(w.NameField().focused);
    ASSERT_EQ(w.GetList().GetCount(), 3);
    int i = 0;
    for (CListItem* item : w.GetList()) {
        auto* row = static_cast<CUnitValueRow*>(item);
        // The rows are expected in the army's own division order, not merely in the same number.
        EXPECT_EQ(row->division, Div(army, i++)->GetId());
        EXPECT_EQ(row->GetWidth(), 198);
        EXPECT_EQ(row->GetHeight(), 53);
    }
    EXPECT_EQ(w.TypeBar().frame, 1);
    EXPECT_EQ(w.shownOrder, Text("UNITNOORDER"));
    // An army reports its strength x 100.
    EXPECT_EQ(w.shownStrength, FormatText("%.f", double(army->TotalStrength() * 100.0f)));
    EXPECT_EQ(w.shownLoad, "3");
}

TEST_F(UnitWindowTest, WithNothingSelectedItGoesBack) {
    CArmy* army = MakeArmy(player, 10, 2);
    ShowUnit(army);
    player->Selection().DeselectAll();
    CPanelWindow& w = *player->GetWindow(CUnitWindow::kId);
    // The selection was emptied behind the window's back; it notices this on its next tick and
    // leaves.
    Tick(w);
    EXPECT_NE(player->GetCurrentWindowId(), CUnitWindow::kId);
}

// Text typed over the name "First Army", and whether closing the window should then post a rename.
struct SRenameCase {
    const char* typed;
    bool posted;
};

TEST_F(UnitWindowTest, TheRenameIsPostedOnceOnCloseAndOnlyForANewName) {
    const std::string longest(63, 'x');
    // "FIRST ARMY" differs from the old name only in case, and that does not count as a new name.
    const SRenameCase cases[] = {{"Guards", true}, {"FIRST ARMY", false}, {"First Army", false}};
    for (const SRenameCase& c : cases) {
        CArmy* army = MakeArmy(player, 10, 2);
        army->SetName("First Army");
        CUnitWindow& w = ShowUnit(army);
        w.NameField().SetText(c.typed);
        // Switching to another window closes this one, which is the moment the typed name is
        // posted.
        player->OpenWindow(0, true);
        // Looked up before the pump, while the message is still queued. The count is asserted
        // because the first entry is used below.
        const auto queued = Pending(kEventRenameObject);
        ASSERT_EQ(queued.size(), c.posted ? 1u : 0u) << c.typed;
        if (c.posted) {
            CRenameEvent m(*queued[0], CRenameEvent::kSize);
            EXPECT_EQ(m.GetObject(), army->GetId());
            EXPECT_EQ(m.GetNewName(), c.typed);
            EXPECT_EQ(m.GetRecipient(), player->OwnId());
            EXPECT_EQ(m.GetPayloadSize(), 92);
        }
        Pump();
        EXPECT_EQ(army->GetName(), std::string(c.posted ? c.typed : "First Army"));
        EXPECT_EQ(SentWith(kEventRenameObject).size(), c.posted ? 1u : 0u);
        // The fixture lives on through the loop, so without this the next case would also count
        // the messages of this one.
        sent.clear();
        GetScheduler().Reset();
    }
    // The longest name the field takes goes whole.
    CArmy* army = MakeArmy(player, 10, 2);
    CUnitWindow& w = ShowUnit(army);
    // Offers 65 characters; the field keeps the first 63 and drops the last two.
    w.NameField().SetText(longest + "yz");
    EXPECT_EQ(w.NameField().Text(), longest);
    player->OpenWindow(0, true);
    Pump();
    EXPECT_EQ(army->GetName(), longest);
    ASSERT_EQ(SentWith(kEventRenameObject).size(), 1u);
}

TEST_F(UnitWindowTest, CtrlKeepsKeysOutOfTheNameField) {
    CArmy* army = MakeArmy(player, 10, 2);
    army->SetName("Abc");
    CUnitWindow& w = ShowUnit(army);
    w.NameField().focused = true;
    CtrlDown = true;
    Key(w, 'q');
    CtrlDown = false;
    EXPECT_EQ(w.NameField().Text(), "Abc");
    // The same key without Ctrl does change the text, which shows that Ctrl, and not missing
    // focus, held the first one back.
    Key(w, 'q');
    EXPECT_NE(w.NameField().Text(), "Abc");
}

// A digit the open window has no use for reaches the screen and recalls the
// stored group, whichever of the windows the map's clicks open is shown; a
// digit typed into the unit window's name field stays there.
TEST_F(UnitWindowTest, DigitsTheOpenWindowLeavesRecallTheGroup) {
    CArmy* a = MakeArmy(player, 10, 2);
    CArmy* b = MakeArmy(player, 11, 2);
    CArmy* c = MakeArmy(player, 12, 2);
    // Goes through the player instead of straight to a window, so the path from the open window on
    // to the screen is what gets tested.
    auto key = [&](int code) { return player->HandleEvent(Input(kInputKey, 0, 0, code).get()); };
    player->Selection().Select(a);
    player->Selection().Select(b);
    CtrlDown = true;
    // With Ctrl held, the digit stores the two selected armies as group 1. Without Ctrl, the same
    // digit recalls them.
    EXPECT_EQ(key('1'), 3);
    CtrlDown = false;
    const std::vector<CObjectId> group = SelectedIds(*player);
    // Province, unit, reorganisation, state and military overview.
    for (int window : {7, 8, 9, 13, 26}) {
        player->Selection().DeselectAll();
        // Army c is not in the group, so the recall has to replace the selection to pass, not just
        // add to it.
        player->Selection().Select(c);
        // The reorganisation window is for several units, so it gets a second one.
        if (window == 9) player->Selection().Select(a);
        Select(10);
        player->OpenWindow(window, false);
        // Makes sure the window under test is really the open one, otherwise the key check would
        // say nothing about it.
        ASSERT_EQ(player->GetCurrentWindowId(), window);
        EXPECT_EQ(key('1'), 3) << window;
        EXPECT_EQ(SelectedIds(*player), group) << window;
        EXPECT_EQ(player->GetCurrentWindowId(), 9)
            << window << ": two units show in the reorganisation window";
    }
    c->SetName("Guards");
    CUnitWindow& w = ShowUnit(c);
    w.NameField().focused = true;
    EXPECT_EQ(key('1'), 3);
    EXPECT_EQ(w.NameField().Text(), "1Guards"); // typed at the caret, at the start
    // The digit went into the name, so the group was not recalled and c alone is still selected.
    EXPECT_EQ(SelectedIds(*player), std::vector<CObjectId>{c->GetId()});
}

TEST_F(UnitWindowTest, OneDivisionCannotBeSplit) {
    CArmy* army = MakeArmy(player, 10, 1);
    CUnitWindow& w = ShowUnit(army);
    Tick(w);
    EXPECT_TRUE(w.ReorganiseButton().disabled);
    const CSprite& b = w.ReorganiseButton();
    EXPECT_EQ(std::string(w.GetInstantTooltip(b.x + 5, b.y + 5)), Text("UIW_REORG_DIS"));
    // Clicks the disabled button on purpose: no order may be queued and the window has to stay.
    Click(w, w.ReorganiseButton());
    EXPECT_TRUE(Pending(96).empty());
    EXPECT_EQ(player->GetCurrentWindowId(), CUnitWindow::kId);
}

// The parameter chooses a fleet (true) or an army (false), and the test body also uses it for the
// role. The fleet is therefore split as the host and the army as a client.
class UnitWindowSplit : public UnitWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnitWindowSplit, TheSplitMakesANewUnitWithTheWindowsIdAndSelectsBoth) {
    host = GetParam();
    const bool fleet = GetParam();
    // The cast gives both branches a common type, as a fleet pointer and an army pointer do not
    // convert to each other.
    CUnit* unit = fleet ? static_cast<CUnit*>(MakeFleet(player, 30, 3)) : MakeArmy(player, 10, 3);
    CUnitWindow& w = ShowUnit(unit);
    Tick(w);
    EXPECT_FALSE(w.ReorganiseButton().disabled);
    Click(w, w.ReorganiseButton());
    const int id = fleet ? 99 : 96;
    const auto sent = SentWith(id);
    ASSERT_EQ(sent.size(), 1u);
    // The new unit's id is already in the message, so the unit can be found by it afterwards.
    // Fleet and army orders are read with the same offsets.
    const CObjectId made = sent[0].Object(CCreateArmyEvent::kUnitOffset);
    EXPECT_EQ(sent[0].Int(CCreateArmyEvent::kProvinceOffset), unit->province);
    EXPECT_FALSE(sent[0].Object(CCreateArmyEvent::kSecondIdOffset).IsNull());
    EXPECT_TRUE(sent[0].Object(CCreateArmyEvent::kLeaderOffset).IsNull());
    CUnit* created = player->FindUnitById(made);
    ASSERT_NE(created, nullptr);
    Adopt(created);
    EXPECT_EQ(created->IsNavy(), fleet);
    // The original unit comes first and the new one second, and the comparison checks that order.
    EXPECT_EQ(SelectedIds(*player), (std::vector<CObjectId>{unit->GetId(), made}));
    EXPECT_EQ(player->GetCurrentWindowId(), 10);
}

INSTANTIATE_TEST_SUITE_P(ArmyAndFleet, UnitWindowSplit, ::testing::Bool());

TEST_F(UnitWindowTest, TwoSelectedUnitsOpenTheTargetWindowWithoutASplit) {
    CArmy* a = MakeArmy(player, 10, 2);
    CArmy* b = MakeArmy(player, 10, 2);
    CUnitWindow& w = ShowUnit(a);
    // The second army is selected after the window is shown. With two units to move divisions
    // between, the button opens the next window without creating a unit.
    player->Selection().Select(b);
    Tick(w);
    Click(w, w.ReorganiseButton());
    EXPECT_TRUE(SentWith(96).empty());
    EXPECT_EQ(player->GetCurrentWindowId(), 10);
}

TEST_F(UnitWindowTest, ReinforceFollowsWhatCanBeReinforced) {
    for (const bool client : {false, true}) {
        host = !client;
        // Both roles run in one fixture, so the messages of the first pass have to go before the
        // second is counted.
        sent.clear();
        CArmy* army = MakeArmy(player, 10, 2);
        for (CDivision* d : army->divisions) d->strength = 100.0f; // full
        CUnitWindow& w = ShowUnit(army);
        Tick(w);
        EXPECT_TRUE(w.ReinforceButton().disabled);
        // At 50 of 100 this division is the only one to reinforce, and the button becomes usable
        // on the next tick.
        Div(army, 1)->strength = 50.0f;
        Tick(w);
        ASSERT_FALSE(w.ReinforceButton().disabled);
        Click(w, w.ReinforceButton());
        // One order for the weak division, sent to the other machines in
        // both roles.
        int wire = 0;
        for (const SSent& s : SentWith(105)) {
            EXPECT_EQ(s.Object(20), Div(army, 1)->GetId());
            // Counts only messages that went to other machines. A sum of 1 means a single order
            // left, even if a local copy was recorded too.
            wire += s.wire;
        }
        EXPECT_EQ(wire, 1);
        player->Selection().DeselectAll();
    }
}

TEST_F(UnitWindowTest, AFleetWhoseShipsAllGoForRepairJoinsTheLargestOtherFleet) {
    // Ships are repaired in port.
    CNavy* damaged = MakeFleet(player, 11, 2);
    CNavy* small = MakeFleet(player, 11, 1);
    CNavy* large = MakeFleet(player, 11, 3);
    // The fleets are added to the player's units so that they can be found as candidates for the
    // merge. The small one is there to be passed over.
    for (CNavy* f : {damaged, small, large}) player->units.AddTail(f);
    // Every ship is damaged, so none would stay behind and the emptied fleet has to be merged into
    // another.
    for (CDivision* d : damaged->divisions) d->strength = 40.0f;
    CUnitWindow& w = ShowUnit(damaged);
    Tick(w);
    ASSERT_FALSE(w.ReinforceButton().disabled);
    Click(w, w.ReinforceButton());
    EXPECT_EQ(SentWith(103).size(), 2u);
    EXPECT_TRUE(SentWith(105).empty());
    const auto merges = SentWith(69);
    ASSERT_EQ(merges.size(), 1u);
    // The id at offset 20 is the fleet that remains, with three ships against one in the other
    // candidate; the id at 28 is the fleet that joins it.
    EXPECT_EQ(merges[0].Object(20), large->GetId());
    EXPECT_EQ(merges[0].Object(28), damaged->GetId());
    (void)small;
}

TEST_F(UnitWindowTest, UnloadingSelectsTheCarriedArmiesAndPostsNothing) {
    CNavy* fleet = MakeFleet(player, 30, 2);
    CArmy* a = MakeArmy(player, 0, 1);
    CArmy* b = MakeArmy(player, 0, 1);
    fleet->AddCarriedArmy(a);
    fleet->AddCarriedArmy(b);
    CUnitWindow& w = ShowUnit(fleet);
    // The load is written as carried over capacity; two armies of one division each make 2.
    EXPECT_EQ(w.shownLoad, FormatText("%d/%d", 2, int(fleet->TransportCapacity())));
    Tick(w);
    // A button that does not apply is moved to a negative x, off the window. A fleet with armies
    // aboard shows unload where another unit can reorganise.
    EXPECT_GT(w.UnloadButton().x, 0);
    EXPECT_LT(w.ReorganiseButton().x, 0);
    sent.clear();
    Click(w, w.UnloadButton());
    EXPECT_EQ(SelectedIds(*player), (std::vector<CObjectId>{a->GetId(), b->GetId()}));
    // Pushes out anything still buffered, so that an empty list really means nothing was posted.
    GetScheduler().FlushOutgoing();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(player->GetCurrentWindowId(), 9);
}

TEST_F(UnitWindowTest, ALentUnitGoesBackToItsLender) {
    CCountry* lender = Country(12);
    CArmy* army = MakeArmy(lender, 10, 2);
    // The army still belongs to country 12 and is only lent to the player, so the window offers to
    // return it.
    army->lentTo = kPlayer;
    CUnitWindow& w = ShowUnit(army);
    Tick(w);
    EXPECT_GT(w.ReturnButton().x, 0);
    const CSprite& r = w.ReturnButton();
    EXPECT_EQ(w.GetInstantTooltip(r.x + 5, r.y + 5), nullptr);
    // Its lender's name stays: another machine would refuse the rename.
    w.NameField().SetText("Borrowed Guards");
    // Opens the same window again, which also runs the closing step that would post a changed
    // name.
    player->OpenWindow(CUnitWindow::kId, true);
    EXPECT_TRUE(Pending(kEventRenameObject).empty());
    Tick(w);
    Click(w, w.ReturnButton());
    const auto requests = SentWith(116);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Object(20), army->GetId());
    // The request names the army at offset 20 and its lender, country 12, at offset 28.
    EXPECT_EQ(requests[0].Int(28), 12);
}

TEST_F(UnitWindowTest, ARowClickOpensTheDivisionWindow) {
    CArmy* army = MakeArmy(player, 10, 2);
    CUnitWindow& w = ShowUnit(army);
    auto* row = static_cast<CUnitValueRow*>(*w.GetList().begin());
    Click(w, *row->background);
    EXPECT_EQ(player->currentDivision, Div(army, 0)->GetId());
    EXPECT_EQ(player->GetCurrentWindowId(), 36);
}

TEST_F(UnitWindowTest, RowsFollowDivisionsThatLeave) {
    CArmy* army = MakeArmy(player, 10, 3);
    CUnitWindow& w = ShowUnit(army);
    CDivision* gone = Div(army, 2);
    army->RemoveDivision(gone);
    Tick(w);
    EXPECT_EQ(w.GetList().GetCount(), 2);
    // Removing a division does not free it, so the test does, and only after the tick has dropped
    // the row that referred to it.
    delete gone;
}

TEST_F(UnitWindowTest, FramesOutsideTheStripsDrawNothing) {
    // Gives the values set on the division and the frames the row should report, where -1 means
    // nothing is drawn. Type 24 and extra 15 are the last ones shown; one more of either, or a
    // negative value, gives -1. An extra of 0 is not drawn either.
    struct SCase {
        int type, extra, shownType, shownExtra;
    } cases[] = {{0, 0, 0, -1}, {24, 15, 24, 15}, {25, 16, -1, -1}, {-1, -3, -1, -1}};
    CArmy* army = MakeArmy(player, 10, 1);
    CUnitWindow& w = ShowUnit(army);
    auto* row = static_cast<CUnitValueRow*>(*w.GetList().begin());
    for (const SCase& c : cases) {
        Div(army, 0)->type = c.type;
        Div(army, 0)->extra = c.extra;
        row->Draw(0);
        EXPECT_EQ(row->shownType, c.shownType) << c.type;
        EXPECT_EQ(row->shownExtra, c.shownExtra) << c.extra;
    }
    // The second argument is the number of frames, so with 3 of them the valid frames are 0 to 2.
    EXPECT_EQ(milwin::StripFrame(3, 3), -1);
    EXPECT_EQ(milwin::StripFrame(2, 3), 2);
}

TEST_F(UnitWindowTest, TooltipsNameTheColumnsOfTheTypeBarAndTheRows) {
    CArmy* army = MakeArmy(player, 10, 1);
    CUnitWindow& w = ShowUnit(army);
    const CSprite& bar = w.TypeBar();
    const char* keys[6] = {"UIW_STRENGTH", "UIW_ORG", "UIW_ELAN", "UIW_FIRE", "UIW_SHOCK", "UIW_DEFENCE"};
    for (int i = 0; i < 6; ++i) {
        // The columns are 21 pixels apart and the probe starts at 31, so the first is tested at 31
        // and the sixth at 31 + 21 * 5 = 136.
        const char* tip = w.GetInstantTooltip(bar.x + 31 + 21 * i, bar.y + 2);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(std::string(tip), Text(keys[i]));
    }
    auto* row = static_cast<CUnitValueRow*>(*w.GetList().begin());
    // 74 + 21 + 10 = 105 lies in the second value column, 10 pixels in, hence the organisation
    // text. The mouse position is set to the same point that is passed to the tooltip call.
    CInputAccess::SetMousePos(row->x + 74 + 21 + 10, row->y + 30);
    const char* tip = w.GetDelayedTooltip(row->x + 74 + 21 + 10, row->y + 30);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(std::string(tip), Text("UIW_ORG_DESC"));
    const CSprite& a = w.AttritionIcon();
    EXPECT_EQ(std::string(w.GetInstantTooltip(a.x + 1, a.y + 1)), Text("UIW_ATTRITION2"));
}

} // namespace
