// The chat line of a game with other players: the player and group buttons,
// the recipients' marks and what an entered line sends where.
#include "ScreenBench.h"

#include <string>

#include "core/EventClasses.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "gfx/EditField.h"
#include "screen/ChatWindow.h"
#include "world/Country.h"

namespace {

using screentest::ScreenBench;

// Stand-in: the session of the network layer replaces this in-process
// access once two game processes run these cases.
class CSessionOfThree : public CNetAccessBase {
public:
    // The countries are copied, so the braced list ChatBench passes may end with the call. The
    // destructor sets g_pNetAccess to null and does not restore an earlier value, so only one such
    // session may stand at a time.
    explicit CSessionOfThree(const int (&countries)[3]) {
        for (int i = 0; i < 3; ++i) m_Countries[i] = countries[i];
        g_pNetAccess = this;
    }
    ~CSessionOfThree() override { g_pNetAccess = nullptr; }
    bool SessionExists() const override { return true; }
    bool SessionJoined() const override { return true; }
    bool SessionHost() const override { return true; }
    int PlayerCount() const override { return 3; }
    int LocalSlot() const override { return 0; }
    std::string PlayerName(int slot) const override { return "P" + std::to_string(slot); }
    int PlayerCountry(int slot) const override { return slot >= 0 && slot < 3 ? m_Countries[slot] : -1; }

private:
    int m_Countries[3];
};

struct ChatBench : ScreenBench {
    static constexpr int kSecond = 7, kThird = 9;
    // The session is a member, so it is in place before this body makes the other countries and
    // opens the window. The two countries are marked as remote humans before the window opens.
    ChatBench() : session({kPlayer, kSecond, kThird}) {
        CCountry::Create(kSecond);
        CCountry::Create(kThird);
        SetControllerKind(kSecond, CONTROLLER_REMOTE_HUMAN);
        SetControllerKind(kThird, CONTROLLER_REMOTE_HUMAN);
        InstallChatWindow();
        MessageHooks().isSessionJoined = [] { return true; };
        OpenChatWindow();
        window = GetChatWindow();
    }
    // The body of a destructor runs before the members go, so the window closes while the session
    // still exists.
    ~ChatBench() { CloseChatWindow(); }
    // A click as the interface root hands it to the open chat line.
    void ClickOn(const CButton* b) {
        // The stored pointer position and the coordinates of both events name the same point, two
        // pixels inside the button's corner.
        CInputAccess::SetMousePos(b->x + 2, b->y + 2);
        for (int id : {kInputLeftDown, kInputLeftUp}) {
            auto m = screentest::Input(id, b->x + 2, b->y + 2);
            SendChatLine(m.get());
        }
    }
    CSessionOfThree session;
    CChatWindow* window = nullptr;
};

TEST(ChatWindow, GroupButtonsSetEveryOtherPlayerAndTheOwnButtonStaysDisabled) {
    ChatBench bench;
    ASSERT_NE(bench.window, nullptr);
    ASSERT_NE(bench.window->PlayerButton(0), nullptr);
    EXPECT_TRUE(bench.window->PlayerButton(0)->disabled);
    // The order matters, because one window serves all three cases: kNone proves clearing only
    // after kAll has set the marks, and the last kAll leaves slots 1 and 2 set for the toggles
    // below.
    struct Case {
        int group;
        bool on;
    } cases[] = {{CChatWindow::kAll, true}, {CChatWindow::kNone, false}, {CChatWindow::kAll, true}};
    for (const Case& c : cases) {
        bench.ClickOn(bench.window->GroupButton(c.group));
        for (int slot : {1, 2}) {
            EXPECT_EQ(bench.session.ChatTo(slot), c.on) << slot;
            EXPECT_EQ(bench.window->PlayerButton(slot)->IsDown(), c.on) << slot;
        }
        EXPECT_FALSE(bench.session.ChatTo(0));
        EXPECT_TRUE(bench.window->PlayerButton(0)->disabled);
    }
    // A player button toggles its own mark; the own one does nothing.
    bench.ClickOn(bench.window->PlayerButton(2));
    EXPECT_FALSE(bench.session.ChatTo(2));
    EXPECT_TRUE(bench.session.ChatTo(1));
    bench.ClickOn(bench.window->PlayerButton(0));
    EXPECT_FALSE(bench.session.ChatTo(0));
}

TEST(ChatWindow, AnEnteredLineGoesToTheChosenPlayersAndToThisMachine) {
    ChatBench bench;
    bench.session.SetChatTo(1, false);
    bench.session.SetChatTo(2, true);
    // The marks were set in the session behind the open window's back. A window opened afresh has
    // to take its buttons' state from the session, which the check on slot 2 proves.
    CloseChatWindow();
    OpenChatWindow();
    ASSERT_TRUE(GetChatWindow()->PlayerButton(2)->IsDown());
    GetScheduler().Reset();
    // Read after the reset and compared as a difference, so the check does not depend on the count
    // a reset leaves.
    const int outgoing = GetScheduler().GetOutgoingCount();
    for (char ch : std::string("hi there")) bench.Send(kInputKey, 0, 0, static_cast<unsigned char>(ch));
    bench.Send(kInputKey, 0, 0, 13);
    EXPECT_EQ(GetChatWindow(), nullptr);
    // One wire copy, for the third player only; the own line runs here.
    EXPECT_EQ(GetScheduler().GetOutgoingCount(), outgoing + 1);
    int own = 0;
    GetScheduler().ForEachPending([&](CZUEvent* m) {
        if (m->GetId() != CChatEvent::kId) return;
        ++own;
        EXPECT_EQ(m->GetInt(CChatEvent::kPlayerOffset), 0);
        EXPECT_EQ(m->GetRecipient(), bench.player->GetId());
    });
    EXPECT_EQ(own, 1);
}

TEST(ChatWindow, EscClosesWithoutSending) {
    ChatBench bench;
    // A letter is typed first so that there is a line that could be sent; with an empty line the
    // count of 0 below would prove little.
    bench.Send(kInputKey, 0, 0, 'a');
    bench.Send(kInputKey, 0, 0, 14);
    EXPECT_EQ(GetChatWindow(), nullptr);
    int lines = 0;
    GetScheduler().ForEachPending([&](CZUEvent* m) { lines += m->GetId() == CChatEvent::kId; });
    EXPECT_EQ(lines, 0);
}

TEST(ChatWindow, TheChatKeyOpensItOnlyWithOtherPlayers) {
    constexpr int kTab = 267;
    {
        // The block ends this bench before ChatBench builds its own. It has no session, so the key
        // must open nothing although the chat window is installed.
        ScreenBench bench;
        InstallChatWindow();
        bench.Send(kInputKey, 0, 0, kTab);
        EXPECT_EQ(GetChatWindow(), nullptr);
    }
    ChatBench bench;
    // ChatBench opens the window itself; it is closed here so that only the key can bring it back.
    CloseChatWindow();
    bench.Send(kInputKey, 0, 0, kTab);
    EXPECT_NE(GetChatWindow(), nullptr);
}

} // namespace
