// The alliance offer and colony stop windows over a hand-made world: the
// kind and exception choices, the radio row that moves with the window, the
// invitation they send, and the colony stop demand checked before it goes.
#include "WindowWorld.h"

#include "gfx/ButtonGroup.h"
#include "gfx/ScrollList.h"
#include "military/DiplomaticAction.h"
#include "military/Relation.h"
#include "windows/AllianceOfferWindows.h"

namespace {

constexpr int kForeign = 20;
constexpr int kMsgDiplomaticAction = 117;
constexpr int kMsgInviteAlliance = 188;

// Before each test the player has the cash and influence to act, and the foreign country is set as
// the diplomacy target the windows aim at. Countries 21 to 23 get names so that the exception list
// and its text can be checked.
class AllianceOfferTest : public WindowWorldTest {
protected:
    void SetUp() override {
        WindowWorldTest::SetUp();
        player->cash = 100000.0f;
        player->influence = 5.0f;
        foreign = Country(kForeign);
        foreign->SetName("Foreign");
        for (int i : {21, 22, 23}) Country(i)->SetName(("Country " + std::to_string(i)).c_str());
        Owned(1, player);
        Owned(2, foreign);
        player->diplomacyTarget = foreign;
    }
    // Uses EXPECT rather than ASSERT for the null check because ASSERT can only stand in a
    // function that returns void. The first draw happens here, so a test starts from a window that
    // has been drawn once.
    template <class W> W* OpenWindow(int id) {
        player->OpenWindow(id, true);
        auto* w = dynamic_cast<W*>(player->GetWindow(id));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return w;
    }
    // Runs the scheduler's due events first, so that a message a click has queued is counted
    // before the record is read.
    std::vector<SSent> Sent(int id) {
        GetScheduler().RunDue();
        return SentWith(id);
    }
    // The cast is unchecked: call it only with lists whose items are all CLinkItem.
    std::vector<int> Values(CScrollList& list) {
        std::vector<int> out;
        for (CListItem* item : list) out.push_back(static_cast<CLinkItem*>(item)->value);
        return out;
    }
    // The mouse position is set as well as passed in the events, and press and release share one
    // point. The point comes from the item's own coordinates, so draw the window first if the list
    // may have moved.
    void ClickItem(CPanelWindow& w, CListItem& item) {
        const int cx = item.x + 10, cy = item.y + item.GetHeight() / 2;
        CInputAccess::SetMousePos(cx, cy);
        w.HandleEvent(Input(kInputLeftDown, cx, cy).get());
        w.HandleEvent(Input(kInputLeftUp, cx, cy).get());
    }

    CCountry* foreign = nullptr;
};

// The box and the list both write exceptionCountry, where 0 stands for no exception. The test goes
// through both ways in: box to country, then country to box.
TEST_F(AllianceOfferTest, OpensNormalWithoutExceptionAndTheBoxFollowsTheList) {
    auto* w = OpenWindow<CAllianceOfferWindow>(CAllianceOfferWindow::kId);
    EXPECT_FALSE(w->IsDefensive());
    EXPECT_EQ(w->exceptionCountry, 0);
    EXPECT_EQ(w->ExceptionText(), Text("EXCEPTION") + ": " + Text("NOEXCEPTION"));
    // Neither the player nor the foreign target is offered as an exception.
    EXPECT_EQ(Values(*w->countryList), (std::vector<int>{21, 22, 23}));

    // Ticking the box picks the first country; unticking clears it.
    Click(*w, *w->exceptionBox);
    EXPECT_TRUE(w->exceptionBox->IsDown());
    EXPECT_EQ(w->exceptionCountry, 21);
    EXPECT_EQ(w->ExceptionText(), Text("EXCEPTION") + ": Country 21");
    Click(*w, *w->exceptionBox);
    EXPECT_FALSE(w->exceptionBox->IsDown());
    EXPECT_EQ(w->exceptionCountry, 0);

    // Choosing a country ticks the box.
    w->Draw(0);
    // The index counts from 0, so item 2 of {21, 22, 23} is country 23.
    ClickItem(*w, *w->countryList->ListItemAt(2));
    EXPECT_EQ(w->exceptionCountry, 23);
    EXPECT_TRUE(w->exceptionBox->IsDown());
}

TEST_F(AllianceOfferTest, RadioRowMovesWithTheWindow) {
    auto* w = OpenWindow<CAllianceOfferWindow>(CAllianceOfferWindow::kId);
    // With an empty history the row stands where it always stood.
    EXPECT_EQ(w->RadioRowY(), 159);
    EXPECT_STREQ(w->GetDelayedTooltip(100, 165), Text("DIPROL_ALLDEFENSIVE").c_str());
    // One history entry moves the window and its row 16 pixels down.
    player->OpenWindow(7, true);
    // Leaving window 7 this way keeps it in the history, which is the single entry the next line
    // insists on before the shifted position is checked.
    player->OpenWindow(CAllianceOfferWindow::kId, false);
    ASSERT_EQ(player->History().size(), 1u);
    w->Draw(0);
    EXPECT_EQ(w->RadioRowY(), 175);
    EXPECT_EQ(w->kindGroup->members[0].button->y, 175);
    EXPECT_STREQ(w->GetDelayedTooltip(100, 181), Text("DIPROL_ALLDEFENSIVE").c_str());
    // Height 162 lay inside the old row at 159 but is above the new one at 175, so the hit area
    // must have moved along with the buttons.
    EXPECT_EQ(w->GetDelayedTooltip(100, 162), nullptr);
}

TEST_F(AllianceOfferTest, SendInvitesTheTargetWithKindAndException) {
    for (bool isHost : {true, false}) {
        host = isHost;
        // Both rounds share one fixture, so the first round's request has to go or the count of
        // one would fail in the second.
        sent.clear();
        auto* w = OpenWindow<CAllianceOfferWindow>(CAllianceOfferWindow::kId);
        w->kindGroup->Select(0);
        EXPECT_TRUE(w->IsDefensive());
        w->Draw(0);
        ClickItem(*w, *w->countryList->ListItemAt(1));
        Click(*w, *w->sendButton);
        const auto requests = Sent(kMsgInviteAlliance);
        ASSERT_EQ(requests.size(), 1u) << isHost;
        EXPECT_EQ(requests[0].Int(20), kForeign);
        EXPECT_EQ(requests[0].Int(32), kPlayer);
        // Only the lowest byte holds the defensive flag, so the rest of the word is masked off.
        EXPECT_EQ(requests[0].Int(48) & 0xFF, 1);
        EXPECT_EQ(requests[0].Int(52), 22);
        // The request goes over the wire only when this side is not the host.
        EXPECT_EQ(requests[0].wire, !isHost);
    }
}

TEST_F(AllianceOfferTest, ColonyStopPreselectsTheLastContinentAndIsCheckedBeforeItGoes) {
    auto* w = OpenWindow<CColonyStopWindow>(CColonyStopWindow::kId);
    EXPECT_EQ(w->continent, 5);
    EXPECT_EQ(Values(*w->continentList), (std::vector<int>{1, 2, 3, 4, 5}));
    ClickItem(*w, *w->continentList->ListItemAt(1));
    EXPECT_EQ(w->continent, 2);

    // Refused (no cash for it): nothing is sent and the window stays.
    player->cash = 0.0f;
    sent.clear();
    Click(*w, *w->sendButton);
    EXPECT_TRUE(Sent(kMsgDiplomaticAction).empty());
    EXPECT_EQ(player->GetCurrentWindowId(), CColonyStopWindow::kId);

    // The same window and the same choice of continent are used again, so the refusal must not
    // have changed either of them.
    player->cash = 100000.0f;
    Click(*w, *w->sendButton);
    const auto requests = Sent(kMsgDiplomaticAction);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Int(20), DIP_DEMAND_STOP_COLONIALISM);
    EXPECT_EQ(requests[0].Int(28), kPlayer);
    // In this message the player stands at offset 28 and the target at 32, while the alliance
    // invitation has the target at 20 and the player at 32.
    EXPECT_EQ(requests[0].Int(32), kForeign);
    EXPECT_EQ(requests[0].Int(40), 2);
}

} // namespace
