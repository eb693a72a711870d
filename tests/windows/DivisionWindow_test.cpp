// The division window: the land and naval value columns, reinforcing,
// disbanding through the screen's confirmation, the arrows through the
// unit, the rename on close and the way back once the division is gone.
#include "MilitaryWorld.h"

#include "core/CommandEvents.h"
#include "military/Division.h"
#include "screen/ConfirmDialog.h"
#include "windows/DivisionWindow.h"

namespace {

// The tests put armies and fleets into the bench's world, open the division window through the
// player and read back what it shows and what it sends. ShowDivision selects a unit and one of its
// divisions, opens the window and draws it once, so the lines and button positions can be read
// straight away. Button states are read after a Tick, and requests are found by message number
// among the recorded ones. Changes made directly to a division, its unit or the player play the
// part of the rest of the game.
class DivisionWindowTest : public MilitaryWorldTest {
protected:
    CDivisionWindow& ShowDivision(CUnit* unit, int index) {
        ShowUnit(unit);
        // The unit is shown first and the current division set next, because the window takes its
        // division from the player when it opens.
        player->currentDivision = Div(unit, index)->GetId();
        player->OpenWindow(CDivisionWindow::kId, false);
        auto* w = dynamic_cast<CDivisionWindow*>(player->GetWindow(CDivisionWindow::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
    // Reads the lines left by the last Draw, in display order, so comparing with Texts checks the
    // order of the rows as well as their presence.
    static std::vector<std::string> Labels(const CDivisionWindow& w) {
        std::vector<std::string> out;
        for (const auto& line : w.shownLines) out.push_back(line.label);
        return out;
    }
    std::vector<std::string> Texts(std::initializer_list<const char*> keys) {
        std::vector<std::string> out;
        for (const char* k : keys) out.push_back(Text(k));
        return out;
    }
};

TEST_F(DivisionWindowTest, ALandDivisionAndAShipShowTheirOwnColumns) {
    CArmy* army = MakeArmy(player, 10, 2);
    Div(army, 0)->SetName("1st Rifles");
    Div(army, 0)->strength = 75.0f;
    CDivisionWindow& w = ShowDivision(army, 0);
    EXPECT_EQ(player->GetTitleText(), "1st Rifles");
    EXPECT_EQ(w.NameField().Text(), "1st Rifles");
    EXPECT_EQ(Labels(w), Texts({"BINFO_STRENGTH", "BINFO_ORG", "BINFO_ELAN", "BINFO_REL", "BINFO_FA", "BINFO_SA",
                                "BINFO_DD", "BINFO_MS", "BINFO_SU", "BINFO_QUALITY", "BINFO_CULTURE", "BINFO_HOME",
                                "BINFO_EXP"}));
    EXPECT_EQ(w.shownLines[0].value, "7500"); // x 100
    EXPECT_EQ(w.shownLines[0].y, 135);
    // A shown button has a positive x. The ship's button below gets a negative one, which is how
    // the window hides it.
    EXPECT_GT(w.ReinforceButton().x, 0);

    CNavy* fleet = MakeFleet(player, 30, 1);
    Div(fleet, 0)->strength = 75.0f;
    CDivisionWindow& s = ShowDivision(fleet, 0);
    EXPECT_EQ(Labels(s), Texts({"BINFO_STRENGTH", "BINFO_ORG", "BINFO_GA", "BINFO_TA", "BINFO_SHOR", "BINFO_SD",
                                "BINFO_MS", "BINFO_SU", "BINFO_RANGE", "BINFO_SDC", "BINFO_VIS"}));
    EXPECT_EQ(s.shownLines[0].value, "75"); // unchanged
    EXPECT_EQ(s.shownLines[0].y, 137);
    // A ship cannot be reinforced here: no button.
    EXPECT_LT(s.ReinforceButton().x, 0);
    // Even a click aimed at the hidden button's own position must not produce a reinforce request.
    Click(s, s.ReinforceButton());
    EXPECT_TRUE(SentWith(105).empty());
}

TEST_F(DivisionWindowTest, ReinforceAndItsReasons) {
    CArmy* army = MakeArmy(player, 10, 1);
    Div(army, 0)->strength = 100.0f;
    CDivisionWindow& w = ShowDivision(army, 0);
    // Strength 100 leaves nothing to reinforce, so the button must be disabled and its tooltips
    // must say why. At 50 the next Tick alone has to enable it, without a redraw.
    Tick(w);
    ASSERT_TRUE(w.ReinforceButton().disabled);
    const CSprite& b = w.ReinforceButton();
    EXPECT_EQ(std::string(w.GetInstantTooltip(b.x + 5, b.y + 5)), Text("DIV_RE_IRO3"));
    EXPECT_EQ(std::string(w.GetDelayedTooltip(b.x + 5, b.y + 5)), Text("DIV_RE_DRO"));
    Div(army, 0)->strength = 50.0f;
    Tick(w);
    ASSERT_FALSE(w.ReinforceButton().disabled);
    // The expected text is built from the division's own manpower and price, so the test doesn't
    // depend on the actual cost figures.
    EXPECT_EQ(std::string(w.GetInstantTooltip(b.x + 5, b.y + 5)),
              FormatText(Text("DIV_RE_IRO_RIGHT"), double(Div(army, 0)->ReinforcementManpower()),
                         double(Div(army, 0)->ReinforcementPrice())));
    Click(w, w.ReinforceButton());
    // SentWith may return more than one record for one click, so only those marked as wire copies
    // are counted. There must be exactly one, while every record has to name this division.
    int wire = 0;
    for (const SSent& s : SentWith(105)) {
        EXPECT_EQ(s.Object(20), Div(army, 0)->GetId());
        wire += s.wire;
    }
    EXPECT_EQ(wire, 1);
}

TEST_F(DivisionWindowTest, DisbandGoesThroughTheConfirmationAndNotInBattle) {
    CArmy* army = MakeArmy(player, 10, 2);
    // The id is copied now because the division's place in the army can't be relied on once the
    // disband has been asked for.
    const CObjectId second = Div(army, 1)->GetId();
    CDivisionWindow& w = ShowDivision(army, 1);
    Tick(w);
    EXPECT_FALSE(w.DisbandButton().disabled);
    // Another row may have made a division current meanwhile: the button
    // disbands the one the window shows.
    player->currentDivision = Div(army, 0)->GetId();
    Click(w, w.DisbandButton());
    ASSERT_NE(player->GetConfirmDialog(), nullptr);
    EXPECT_FALSE(player->GetConfirmDialog()->Lines().empty());
    // The click has set the current division back from the first to the one on display, and
    // nothing is sent until the dialog is answered.
    EXPECT_EQ(player->currentDivision, second);
    EXPECT_TRUE(SentWith(102).empty());
    // Agreeing (Enter) disbands that division and only it.
    player->HandleEvent(Input(kInputKey, 0, 0, 13).get());
    EXPECT_EQ(player->GetConfirmDialog(), nullptr);
    const auto disbands = SentWith(102);
    ASSERT_FALSE(disbands.empty());
    for (const SSent& d : disbands) EXPECT_EQ(d.Object(20), second);
    // In battle the button is disabled.
    CArmy* other = MakeArmy(player, 11, 2);
    CDivisionWindow& v = ShowDivision(other, 0);
    // The button only needs a battle pointer that isn't null, so the address of a local int
    // serves. It is set back to null before the int goes out of scope.
    int stand = 0;
    other->battle = reinterpret_cast<CCombat*>(&stand);
    Tick(v);
    EXPECT_TRUE(v.DisbandButton().disabled);
    Click(v, v.DisbandButton());
    other->battle = nullptr;
    EXPECT_EQ(player->GetConfirmDialog(), nullptr);
}

TEST_F(DivisionWindowTest, TheArrowsStepAndWrapThroughTheUnit) {
    CArmy* army = MakeArmy(player, 10, 3);
    // Starting at the last of three divisions, the steps visit index 0 (wrapping forward), 2
    // (wrapping back) and then 1.
    CDivisionWindow& w = ShowDivision(army, 2);
    const size_t history = player->History().size();
    w.ShowNext();
    EXPECT_EQ(w.GetDivisionId(), Div(army, 0)->GetId());
    w.ShowPrevious();
    EXPECT_EQ(w.GetDivisionId(), Div(army, 2)->GetId());
    w.ShowPrevious();
    EXPECT_EQ(w.GetDivisionId(), Div(army, 1)->GetId());
    // Stepping changes the division inside the same window and must not add entries for the way
    // back.
    EXPECT_EQ(player->History().size(), history);
    // One division: the same one again.
    CArmy* single = MakeArmy(player, 11, 1);
    CDivisionWindow& s = ShowDivision(single, 0);
    s.ShowNext();
    EXPECT_EQ(s.GetDivisionId(), Div(single, 0)->GetId());
    s.ShowPrevious();
    EXPECT_EQ(s.GetDivisionId(), Div(single, 0)->GetId());
}

TEST_F(DivisionWindowTest, TheRenameGoesToTheDivisionOnClose) {
    CArmy* army = MakeArmy(player, 10, 1);
    Div(army, 0)->SetName("Old");
    CDivisionWindow& w = ShowDivision(army, 0);
    // This text differs from the division's name only in case, so closing must queue no rename.
    w.NameField().SetText("OLD");
    player->OpenWindow(0, true);
    EXPECT_TRUE(Pending(kEventRenameObject).empty());
    // The window is opened again for the same division, and w still refers to it, so the field can
    // be edited through the old reference.
    ShowDivision(army, 0);
    w.NameField().SetText("New Guard");
    player->OpenWindow(0, true);
    // Closing only queues an event addressed to the division. Pump then runs it, which is why the
    // name is checked after that call.
    const auto queued = Pending(kEventRenameObject);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->GetRecipient(), Div(army, 0)->GetId());
    Pump();
    EXPECT_STREQ(Div(army, 0)->GetName(), "New Guard");
}

TEST_F(DivisionWindowTest, AGoneDivisionSendsThePlayerBack) {
    CArmy* army = MakeArmy(player, 10, 2);
    CDivisionWindow& w = ShowDivision(army, 1);
    EXPECT_EQ(player->GetCurrentWindowId(), CDivisionWindow::kId);
    // The pointer is fetched before the removal, since afterwards Div could no longer find the
    // division by its index.
    CDivision* gone = Div(army, 1);
    army->RemoveDivision(gone);
    delete gone;
    BackImage->Fill(0);
    // Drawing and asking for tooltips must cope with a division that is gone: no lines and a null
    // tooltip. Only the following Tick leaves for the unit window.
    w.Draw(0);
    EXPECT_TRUE(w.shownLines.empty());
    EXPECT_EQ(w.GetInstantTooltip(w.DisbandButton().x + 5, w.DisbandButton().y + 5), nullptr);
    Tick(w);
    EXPECT_EQ(player->GetCurrentWindowId(), CUnitWindow::kId);
}

} // namespace
