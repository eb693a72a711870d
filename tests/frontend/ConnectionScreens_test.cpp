// The connection screens: the player's name, the sessions of the local
// network and the join at an address, driven by input messages; the
// sessions they find are real ones on loopback ports of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ConfigFile.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "frontend/ConnectionScreens.h"
#include "frontend/FrontEnd.h"
#include "frontend/NetSession.h"
#include "gfx/DropDown.h"
#include "gfx/EditField.h"
#include "gfx/ScrollList.h"
#include "gfx/WidgetTest.h"
#include "session/SessionTestSupport.h"
#include "session/VersionRecord.h"
#include "support/NetTestSupport.h"

namespace {

using widgettest::Input;

// Drives the connection screens with made-up input messages and checks their fields, their answers
// and the boxes they raise. The fixture points process-wide hooks and pointers at its own members,
// so the destructor detaches them before those members go. Open puts up a screen, and Click, Type
// and Tick feed it events. HostElsewhere raises a second, real session in the same process, whose
// transport the tests pump by hand between ticks.
class ConnectionScreens : public ::testing::Test {
protected:
    ConnectionScreens() : bench(0, 1024, 768) {
        NetTransportSettings() =
            halbrent::test::LoopbackSettings(halbrent::test::TestDiscoveryPort());
        SessionAppId() = halbrent::test::UniqueAppId();
        GetVersionRecord().versionCode = 77;
        GetVersionRecord().dataChecksum = 4242;
        config.Record() = ConfigRecord{};
        SetConfigFile(&config);
        frontEnd = new CFrontEnd;
        g_pFrontEnd = frontEnd;
        FrontEndBoxes() = [this](const std::string& title, const std::string& text, int) {
            boxes.push_back(title + " / " + text);
        };
        CFEIpAddress::SetSearchBudget(6, 20);
    }
    ~ConnectionScreens() override {
        // The screen and the host go while the front end, config file and transport settings still
        // stand. Left to member destruction, they would go after this body had already cleared
        // those.
        screen.reset();
        hostSession.reset();
        // The fixture never assigns this global, yet it clears it here so that a session from one
        // test cannot reach the next. Deleting null does nothing.
        delete g_pNetSession;
        g_pNetSession = nullptr;
        g_pFrontEnd = nullptr;
        delete frontEnd;
        SetConfigFile(nullptr);
        FrontEndBoxes() = nullptr;
        CFEIpAddress::SetSearchBudget(0, 0);
        GetScheduler().Clear();
        NetTransportSettings() = platform::net::TransportSettings{};
        SessionAppId() = kHalbrentAppId;
    }
    template <class S> S* Open() {
        screen = std::make_unique<S>();
        // Uses up the input guard with harmless mouse moves, so that a test's first click comes
        // after it.
        for (int i = 0; i < CFrontEndScreen::kInputGuard; ++i)
            screen->HandleEvent(Input(kInputMouseMove).get());
        return static_cast<S*>(screen.get());
    }
    // Presses and releases at the button's centre: x 100 with width 40 gives 120. The answer
    // returned is that of the release; the one to the press is dropped.
    int Click(const CButton& b) {
        const int x = b.x + b.GetFrameWidth() / 2, y = b.y + b.GetHeight() / 2;
        screen->HandleEvent(Input(kInputLeftDown, x, y).get());
        return screen->HandleEvent(Input(kInputLeftUp, x, y).get());
    }
    int Type(int code) { return screen->HandleEvent(Input(kInputKey, 0, 0, code).get()); }
    int Tick() { return screen->HandleEvent(Input(widgettest::kTick).get()); }
    // A session hosted by another machine of this process.
    void HostElsewhere(uint32_t checksum) {
        // The version record is shared by the whole process, so the host borrows it: its checksum
        // is swapped in while hosting and then put back. HostElsewhere(4243) thus hosts under 4243
        // while the screen joins with 4242.
        const int32_t own = GetVersionRecord().dataChecksum;
        GetVersionRecord().dataChecksum = static_cast<int32_t>(checksum);
        hostSession = std::make_unique<CNetSession>();
        hostSession->EnumConnections();
        hostSession->SetConnection(1, CNetSession::kInitialiseProvider, "");
        ASSERT_TRUE(hostSession->Host("Host"));
        GetVersionRecord().dataChecksum = own;
    }

    widgettest::WidgetBench bench;
    // The options the screens save go to a game folder of the test's own:
    // written into the shared world, they would meet the other tests that
    // copy its files while they run.
    session_test::LinkedGameFolder folder;
    CConfigFile config;
    CFrontEnd* frontEnd = nullptr;
    std::unique_ptr<CFrontEndScreen> screen;
    std::unique_ptr<CNetSession> hostSession;
    std::vector<std::string> boxes;
};

TEST_F(ConnectionScreens, TheConnectionScreenKeepsTheTypedNameAndLeadsOn) {
    struct Case {
        int button;
        bool forward;
        int next;
    };
    // Each row gives the button, whether it leads forward, and the next screen's id. The -1 of the
    // last row is not compared, since the id is checked for forward buttons alone.
    const Case cases[] = {{0, true, 4}, {1, true, 13}, {2, true, 5}, {3, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        config.SetPlayerName("Ada");
        auto* s = Open<CFEConnection>();
        EXPECT_EQ(s->nameField->Text(), "Ada");
        // End moves the caret behind "Ada", so the typed letter makes "Adam".
        Type(CEditField::kKeyEnd);
        Type('m');
        EXPECT_EQ(s->playerName, "Adam");
        EXPECT_EQ(Click(*s->buttons[c.button]), kScreenFinished);
        EXPECT_EQ(s->forward, c.forward);
        if (c.forward) {
            EXPECT_EQ(s->GetNextId(), c.next);
        }
        // Back too keeps the name for the manager to store.
        EXPECT_EQ(s->playerName, "Adam");
    }
}

TEST_F(ConnectionScreens, JoinAtAnAddressNeedsOneCharacter) {
    config.SetServerAddress("");
    auto* s = Open<CFEIpAddress>();
    EXPECT_TRUE(s->buttons[1]->disabled);
    Type('1');
    EXPECT_FALSE(s->buttons[1]->disabled);
    EXPECT_EQ(config.GetServerAddress(), "1"); // kept as it is typed
    Type(CEditField::kKeyBackspace);
    EXPECT_TRUE(s->buttons[1]->disabled);
    // A disabled Join does nothing.
    EXPECT_NE(Click(*s->buttons[1]), kScreenFinished);
    EXPECT_FALSE(s->Searching());
}

TEST_F(ConnectionScreens, ASessionFoundTwiceIsListedOnceAndForeignOnesCannotBeChosen) {
    auto* s = Open<CFETcpIpxChoose>();
    EXPECT_TRUE(s->joinButton->disabled);
    s->AddSession("Ada's game", 0);
    s->AddSession("Ada's game", 0);
    s->AddForeignSession("Old game");
    s->AddForeignSession("Old game");
    // Four calls leave two rows, one for each name; the value 0 selected next is the one passed
    // with "Ada's game".
    EXPECT_EQ(s->sessions->GetList()->GetCount(), 2);
    EXPECT_EQ(s->sessions->GetSelectedValue(), 0);
    Tick();
    EXPECT_FALSE(s->joinButton->disabled);
}

TEST_F(ConnectionScreens, TheLocalNetworkListsRealSessionsOnce) {
    HostElsewhere(4242);
    auto* s = Open<CFETcpIpxChoose>();
    frontEnd->currentScreen = kScreenTcpIpx; // the session offers its finds to screen 4 only
    // Host and screen share this thread, so each round serves both: the pump lets the host answer
    // and the tick lets the screen take in what arrived.
    ASSERT_TRUE(halbrent::test::PumpUntil(
        [&] {
            hostSession->Transport()->pump();
            Tick();
        },
        [&] { return s->sessions->GetSelectedValue() == 0; }));
    // Twenty more rounds give the host time to be found again; the count must stay at 1.
    for (int i = 0; i < 20; ++i) {
        hostSession->Transport()->pump();
        Tick();
    }
    EXPECT_EQ(s->sessions->GetList()->GetCount(), 1);
}

TEST_F(ConnectionScreens, AJoinWhereNothingAnswersFailsWhileTheScreenGoesOn) {
    config.SetServerAddress("127.0.0.1");
    auto* s = Open<CFEIpAddress>();
    Tick();
    EXPECT_EQ(Click(*s->buttons[1]), kEventTaken);
    EXPECT_TRUE(s->Searching());
    int frames = 0;
    // The cap ends the loop if the search never does, and the check after it tells the two exits
    // apart.
    while (s->Searching() && frames < 100000) {
        EXPECT_EQ(Tick(), kEventTaken);
        s->Draw(0);
        ++frames;
    }
    EXPECT_FALSE(s->Searching());
    EXPECT_GT(frames, 6); // frames went on between the attempts
    // An assertion, because the next line reads the first element and an empty vector has none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "No connection / No game answered at 127.0.0.1.");
    EXPECT_FALSE(g_pNetSession->active);
    EXPECT_EQ(s->GetNextId(), -1);
}

TEST_F(ConnectionScreens, AJoinAtAnAddressChecksVersionAndData) {
    struct Case {
        uint32_t checksum;
        const char* box; // "" joins
    };
    // The fixture's own checksum is 4242, so 4243 must be refused and 4242 must join.
    const Case cases[] = {
        {4243, "No connection / The game there runs another version or other data."}, {4242, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checksum);
        // Both cases run in one fixture, so the box of the refused join would otherwise be counted
        // in the second.
        boxes.clear();
        HostElsewhere(c.checksum);
        config.SetServerAddress("127.0.0.1");
        CFEIpAddress::SetSearchBudget(400, 5);
        auto* s = Open<CFEIpAddress>();
        Tick();
        int answer = Click(*s->buttons[1]);
        // The hook serves the host during the join itself, when the loop below does not get its
        // turn. It reads hostSession at each call.
        g_pNetSession->Transport()->whileJoining = [&] { hostSession->Transport()->pump(); };
        // The answer kept is that of the last tick, or of the click if the search was already
        // over.
        for (int i = 0; i < 100000 && s->Searching(); ++i) {
            hostSession->Transport()->pump();
            answer = Tick();
        }
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.box);
            EXPECT_FALSE(g_pNetSession->active);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(answer, kScreenFinished);
            EXPECT_EQ(s->GetNextId(), kScreenClientSetup);
            EXPECT_TRUE(g_pNetSession->active);
        }
        // Open builds the new screen before it drops the old one, so the old one is removed here,
        // ahead of the next case's host and settings.
        screen.reset();
    }
}

} // namespace
