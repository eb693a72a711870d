// The online lobby screen against the lobby server program on loopback: the
// screen as the manager builds it, driven by input messages, with a second
// lobby user played by a client of the test. Joins go to a session hosted
// on loopback ports of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LobbyServerProcess.h"
#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/Scheduler.h"
#include "core/TextDb.h"
#include "frontend/FrontEnd.h"
#include "frontend/LobbyClient.h"
#include "frontend/LobbyScreen.h"
#include "frontend/LobbyServer.h"
#include "frontend/NetSession.h"
#include "gfx/DropDown.h"
#include "gfx/EditField.h"
#include "gfx/Font.h"
#include "gfx/ImageBase.h"
#include "gfx/WidgetTest.h"
#include "platform/Net.h"
#include "session/ScenarioInfo.h"
#include "session/SessionTestSupport.h"
#include "session/VersionRecord.h"
#include "session/WorldState.h"
#include "support/NetTestSupport.h"

namespace {

using lobbytest::WaitUntil;
using widgettest::Input;

std::string Text(const char* key) {
    return CTextDb::GetText(key);
}

// The texts of a list's items, joined (wrapped lines join up again).
std::string ListText(const CScrollList& list) {
    // Each text is closed with '|', so a search for a text without that sign cannot match across
    // two neighbouring items. Items that are not text items are skipped.
    std::string all;
    for (auto n = list.First(); n; n = list.Next(n))
        if (auto* item = dynamic_cast<CTextItem*>(n->value)) all += item->fullText + "|";
    return all;
}

// Gives each test its own lobby server process, front end and config, and points the process-wide
// settings at them. Whatever the constructor changes globally has to be put back or reset in the
// destructor, or it would carry over into the next test of the same program.
class LobbyScreenTest : public ::testing::Test {
protected:
    LobbyScreenTest() : bench(0, 1024, 768) {
        NetTransportSettings() =
            halbrent::test::LoopbackSettings(halbrent::test::TestDiscoveryPort());
        SessionAppId() = halbrent::test::UniqueAppId();
        GetVersionRecord().versionCode = 77;
        GetVersionRecord().dataChecksum = 4242;
        GetVersionRecord().versionText = kVersionText;
        config.Record() = ConfigRecord{};
        config.SetPlayerName("Ada");
        SetConfigFile(&config);
        frontEnd = new CFrontEnd;
        g_pFrontEnd = frontEnd;
        // Boxes are recorded instead of shown, as "title / text / timeout". The function captures
        // this fixture, so the destructor has to take it out again.
        FrontEndBoxes() = [this](const std::string& title, const std::string& text, int timeout) {
            boxes.push_back(title + " / " + text + " / " + std::to_string(timeout));
        };
        // The old setting is copied before the two lines below overwrite it. The port comes from
        // the server member, which is already constructed when this body runs.
        savedSetting = LobbyServerSettings();
        LobbyServerSettings().host = "127.0.0.1";
        LobbyServerSettings().port = server.namePort;
        CLobbyScreen::SetSearchBudget(40, 50);
    }
    ~LobbyScreenTest() override {
        // The screen goes first, while the front end, the config and the server settings are still
        // in place. The global pointers are cleared here too, so nothing later finds a deleted
        // object through them. The server process is a member and therefore outlives everything
        // this body tears down.
        frontEnd->DestroyScreen();
        bob.reset();
        hostSession.reset();
        delete g_pNetSession;
        g_pNetSession = nullptr;
        g_pFrontEnd = nullptr;
        delete frontEnd;
        SetConfigFile(nullptr);
        FrontEndBoxes() = nullptr;
        LobbyServerSettings() = savedSetting;
        CLobbyScreen::SetSearchBudget(0, 0);
        DeleteScenarioHeader();
        GetScheduler().Clear();
        NetTransportSettings() = platform::net::TransportSettings{};
        SessionAppId() = kHalbrentAppId;
    }
    // The server checks are here and not in the constructor because ASSERT macros return from the
    // function, which a constructor does not allow. A failure here keeps the test body from
    // running, and the server's log goes into the message.
    void SetUp() override {
        InitIdentityTable({});
        RegisterLobbyHandlers();
        ASSERT_TRUE(server.started);
        ASSERT_TRUE(server.ready) << server.log();
    }

    // The lobby screen as the manager builds it, past its input guard.
    CLobbyScreen* Open() {
        frontEnd->ShowScreen(kScreenLobby);
        lobby = dynamic_cast<CLobbyScreen*>(frontEnd->GetScreen());
        if (!lobby) return nullptr;
        // The screen passes over its first kInputGuard inputs. Harmless mouse moves use them up,
        // as otherwise the first click of a test would be lost.
        for (int i = 0; i < CFrontEndScreen::kInputGuard; ++i)
            frontEnd->HandleEvent(Input(kInputMouseMove, 1, 1).get());
        return lobby;
    }
    // Passes of the main loop until the condition holds.
    bool Pump(const std::function<bool()>& condition) {
        // The condition is looked at right after a tick, so what the background threads have
        // posted can be taken up first. The result is false when the condition does not come true
        // in time, so callers assert on it.
        return WaitUntil([&] {
            frontEnd->HandleEvent(Input(widgettest::kTick).get());
            return condition();
        });
    }
    // The press and the release land on the same point. Both are needed, since a press alone does
    // not count as a choice.
    void Click(int x, int y) {
        frontEnd->HandleEvent(Input(kInputLeftDown, x, y).get());
        frontEnd->HandleEvent(Input(kInputLeftUp, x, y).get());
    }
    void Click(const CButton& b) { Click(b.x + b.GetFrameWidth() / 2, b.y + b.GetHeight() / 2); }
    // Picks a row of the channel drop-down (0: no channel).
    void ChooseChannel(int row) {
        // The list has to be open before its position means anything, so the button is clicked and
        // the state checked first.
        Click(*lobby->channels->GetOpenButton());
        ASSERT_FALSE(lobby->channels->IsClosed());
        const CScrollList* list = lobby->channels->GetList();
        const int fh = FontProforma12.GetLineHeight();
        // The release is aimed at the middle of the row. With a line height of 14, row 1 is hit 14
        // + 7 = 21 pixels below the top of the list.
        frontEnd->HandleEvent(Input(kInputLeftUp, list->x + 5, list->y + row * fh + fh / 2).get());
    }
    // The screen listed the channels, then entered "Main" and logged in.
    void EnterMain() {
        ASSERT_TRUE(Open());
        // Row 1 is "Main" only once the list has come in; until then there is no such row to pick.
        ASSERT_TRUE(Pump([&] { return lobby->channelNames.size() == 2; }));
        ChooseChannel(1);
        // Exactly one user is expected, the player's own name, so call this before another user
        // logs in to the channel. A failed ASSERT leaves just this helper and not the test that
        // called it.
        ASSERT_TRUE(Pump([&] { return lobby->hasClient() && lobby->usersList->GetCount() == 1; }))
            << boxes.size();
        EXPECT_FALSE(lobby->hostButton->disabled);
    }
    // The other user of the channel.
    std::unique_ptr<CLobbyClient> LogIn(const std::string& name) {
        // The order matters: connect, start the threads, wait for the login, then send the name.
        // Nothing here waits for the server to pass the name on, so tests that need the user to be
        // listed wait for the user count themselves. The checks are EXPECTs because ASSERT cannot
        // be used in a function that returns a value.
        auto client = std::make_unique<CLobbyClient>();
        EXPECT_EQ(client->ConnectToChannel("127.0.0.1", server.namePort, "Halbrent", "Main"), 0);
        EXPECT_TRUE(client->StartConnectionThreads());
        EXPECT_TRUE(client->WaitForLogin());
        client->SendUserName(name);
        return client;
    }
    // The provider is filled by the client's threads, so the condition runs under its mutex. The
    // lock is taken anew for each try, which lets updates in between the tries. The condition
    // should just read and return. bob must be logged in before this is called.
    bool BobSees(const std::function<bool(CGameProvider&)>& condition) {
        return WaitUntil([&] {
            MutexLock hold(bob->provider().mutex());
            return condition(bob->provider());
        });
    }
    bool Boxed(const std::string& title, const std::string& text) {
        // Compares the start of the recorded line, so the timeout at its end does not matter.
        // Boxes from earlier in the test count as well, unless the list was cleared.
        for (const std::string& b : boxes)
            if (b.rfind(title + " / " + text + " / ", 0) == 0) return true;
        return false;
    }
    // A session hosted by another machine of this process.
    void HostSession() {
        // This session is separate from g_pNetSession, the one the screen uses. Nothing in the
        // front end drives it, so a test has to pump its transport itself or it never answers.
        hostSession = std::make_unique<CNetSession>();
        hostSession->EnumConnections();
        hostSession->SetConnection(1, CNetSession::kInitialiseProvider, "");
        ASSERT_TRUE(hostSession->Host("bob"));
    }
    // Rows count from 0. The result is null for a row past the end and for an item of another
    // type.
    CLobbyGameItem* GameItem(int row) {
        int i = 0;
        for (auto n = lobby->gamesList->First(); n; n = lobby->gamesList->Next(n), ++i)
            if (i == row) return dynamic_cast<CLobbyGameItem*>(n->value);
        return nullptr;
    }

    // Declared first, so it is built before the other members and destroyed after them; clients
    // can still reach the server while they close.
    lobbytest::ServerProcess server;
    widgettest::WidgetBench bench;
    // The options the screens save go to a game folder of the test's own:
    // written into the shared world, they would meet the other tests that
    // copy its files while they run.
    session_test::LinkedGameFolder folder;
    CConfigFile config;
    CFrontEnd* frontEnd = nullptr;
    // Points at the screen the front end holds and is not deleted through this pointer. It is
    // stale after DestroyScreen() until Open() sets it again.
    CLobbyScreen* lobby = nullptr;
    std::unique_ptr<CLobbyClient> bob;
    std::unique_ptr<CNetSession> hostSession;
    std::vector<std::string> boxes;
    LobbyServerSetting savedSetting;
};

TEST_F(LobbyScreenTest, ListsTheChannelsEntersOneAndShowsAGameHostedThere) {
    EnterMain();
    EXPECT_EQ(lobby->channelNames, (std::vector<std::string>{"Main", "Second"}));
    EXPECT_EQ(lobby->currentChannel, "Main");
    EXPECT_TRUE(Boxed(Text("MN_NAME"), Text("MN_CHOOSE_CHANNEL")));
    bob = LogIn("bob");
    const std::string version = GetVersionRecord().versionText;
    // The game carries this program's own version text, which the join check compares later on.
    bob->RequestCreateGame("Bob's game", version, 8, version);
    // The game and the second user come in as separate updates, so both counts are waited for
    // together.
    ASSERT_TRUE(Pump(
        [&] { return lobby->gamesList->GetCount() == 1 && lobby->usersList->GetCount() == 2; }));
    CLobbyGameItem* item = GameItem(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->fullName, "Bob's game");
    EXPECT_FALSE(item->selected);
    EXPECT_TRUE(lobby->joinButton->disabled);
    // The own name stands out.
    for (auto n = lobby->usersList->First(); n; n = lobby->usersList->Next(n)) {
        auto* user = dynamic_cast<CTextItem*>(n->value);
        ASSERT_NE(user, nullptr);
        const bool own = user->fullText == "Ada";
        EXPECT_EQ(user->colour,
                  own ? CGfxAccess::PackColor(255, 255, 200) : CGfxAccess::PackColor(255, 255, 255))
            << user->fullText;
    }
    // The log-in line came back from the server under the name it knows.
    EXPECT_TRUE(Pump([&] {
        return ListText(*lobby->statusList)
                   .find("<Ada>: " + Text("MN_PLAYER_LOGGED_IN_TO_CHANNEL")) != std::string::npos;
    })) << ListText(*lobby->statusList);

    // A press on the game is no choice; the release is.
    const int rowY = lobby->gamesList->y + FontProforma12.GetLineHeight() / 2;
    frontEnd->HandleEvent(Input(kInputLeftDown, lobby->gamesList->x + 4, rowY).get());
    EXPECT_EQ(lobby->selectedGameId, -1);
    frontEnd->HandleEvent(Input(kInputLeftUp, lobby->gamesList->x + 4, rowY).get());
    // The server process is fresh for each test, so the id of the first game is known beforehand:
    // 1000. Before the release the value is -1, meaning no game is chosen.
    EXPECT_EQ(lobby->selectedGameId, 1000);
    EXPECT_TRUE(GameItem(0)->selected);
    EXPECT_FALSE(lobby->joinButton->disabled);
    EXPECT_EQ(lobby->selectedGame.hostName, "bob");
    EXPECT_EQ(lobby->selectedGame.hostAddress, "127.0.0.1");
    // Drawn: the chosen row is marked 130 pixels wide in colour 20.
    auto pixel = [](int x, int y) {
        // The pitch is in bytes, so the row offset is added before the cast; after it, x counts
        // 16-bit pixels.
        const uint16_t* row =
            reinterpret_cast<const uint16_t*>(BackImage->Lock() + y * BackImage->pitch);
        const uint16_t p = row[x];
        BackImage->Unlock();
        return p;
    };
    // The mark exists in the image only after a draw, so this has to come before the pixels are
    // read.
    frontEnd->Draw(0);
    const int markY = lobby->gamesList->y + 1;
    // With a mark 130 pixels wide, column 129 is the last one inside, and column 131 is clearly
    // outside.
    EXPECT_EQ(pixel(lobby->gamesList->x + CLobbyGameItem::kMarkWidth - 1, markY), 20);
    EXPECT_NE(pixel(lobby->gamesList->x + CLobbyGameItem::kMarkWidth + 1, markY), 20);
    const std::string info = ListText(*lobby->gameInfoList);
    EXPECT_NE(info.find(Text("MN_GAME_INFO_HOSTED_BY") + "bob"), std::string::npos) << info;

    // Choosing the channel again changes nothing; the no-channel row leaves it.
    ChooseChannel(1);
    EXPECT_FALSE(lobby->changingChannel());
    EXPECT_TRUE(lobby->hasClient());
    ChooseChannel(0);
    EXPECT_EQ(lobby->currentChannel, lobby->noChannel);
    EXPECT_FALSE(lobby->hasClient());
    EXPECT_TRUE(lobby->hostButton->disabled);
    EXPECT_EQ(lobby->usersList->GetCount(), 0);
    // The one user left is bob himself, which shows that the server took the player out and not
    // just the screen's own list.
    EXPECT_TRUE(BobSees([](CGameProvider& p) { return p.users().size() == 1; }));
}

TEST_F(LobbyScreenTest, JoiningAListedGameGoesToItsHostsSessionAtTheDefaultPort) {
    EnterMain();
    // The session is up before the game is announced, so there is a host to answer at the address
    // the lobby gives out, 127.0.0.1.
    HostSession();
    bob = LogIn("bob");
    const std::string version = GetVersionRecord().versionText;
    bob->RequestCreateGame("Bob's game", version, 8, version);
    ASSERT_TRUE(Pump([&] { return lobby->gamesList->GetCount() == 1; }));
    Click(lobby->gamesList->x + 4, lobby->gamesList->y + 2);
    ASSERT_FALSE(lobby->joinButton->disabled);
    Click(*lobby->joinButton);
    // Checked before g_pNetSession is touched, because the next statement uses the session without
    // a null check.
    ASSERT_TRUE(lobby->searching());
    // The host machine answers while the search and the join run.
    g_pNetSession->Transport()->whileJoining = [&] { hostSession->Transport()->pump(); };
    ASSERT_TRUE(Pump([&] {
        hostSession->Transport()->pump();
        return frontEnd->currentScreen == kScreenClientSetup;
    })) << (boxes.empty() ? "" : boxes.back());
    ASSERT_NE(g_pNetSession, nullptr);
    EXPECT_TRUE(g_pNetSession->active);
    // The address of the chosen game's host was written to the config on the way to the set-up
    // screen.
    EXPECT_EQ(config.GetServerAddress(), "127.0.0.1");
    // The lobby has the joining player in the game, beside its host.
    EXPECT_TRUE(BobSees([](CGameProvider& p) {
        if (p.games().size() != 1) return false;
        for (const auto& [id, user] : p.games().begin()->second.players.users())
            if (user->name == "Ada") return true;
        return false;
    }));
}

TEST_F(LobbyScreenTest, AGameOfAnotherVersionOpensNoSession) {
    EnterMain();
    bob = LogIn("bob");
    // The version text differs from the one set in the fixture, and nothing else about the game is
    // unusual.
    bob->RequestCreateGame("Old game", "Halbrent - 0.1", 8, "Halbrent - 0.1");
    ASSERT_TRUE(Pump([&] { return lobby->gamesList->GetCount() == 1; }));
    Click(lobby->gamesList->x + 4, lobby->gamesList->y + 2);
    Click(*lobby->joinButton);
    // There is no Pump() before this check: the refusal has to come within the click itself,
    // before any search starts.
    EXPECT_TRUE(Boxed(Text("MN_NAME"), Text("MN_WRONG_VERSION")));
    EXPECT_FALSE(lobby->searching());
    EXPECT_EQ(frontEnd->currentScreen, kScreenLobby);
}

TEST_F(LobbyScreenTest, HostingAnnouncesTheGameAndTheGamesStartLaunchesItAndDropsTheClient) {
    EnterMain();
    bob = LogIn("bob");
    ASSERT_TRUE(Pump([&] { return lobby->usersList->GetCount() == 2; }));
    // The click alone has to bring up the set-up screen; the announcement reaches bob through the
    // server, so that part is waited for.
    Click(*lobby->hostButton);
    ASSERT_EQ(frontEnd->currentScreen, kScreenHostSetup);
    const std::string title = "Ada" + Text("MN_HOST_GAME_NAME");
    ASSERT_TRUE(BobSees([&](CGameProvider& p) {
        return p.games().size() == 1 && p.games().begin()->second.name == title &&
               p.games().begin()->second.detail1 == GetVersionRecord().versionText;
    }));
    EXPECT_EQ(config.GetServerAddress(), "localhost");
    int32_t gameId = 0;
    // The id is copied out while the lock is held. Zero stands for no game yet, so the wait goes
    // on until a real id is there.
    ASSERT_TRUE(BobSees([&](CGameProvider& p) {
        gameId = p.games().empty() ? 0 : p.games().begin()->first;
        return gameId != 0;
    }));
    bob->RequestJoinGame(gameId);
    ASSERT_TRUE(WaitUntil([&] {
        // Empties the queue on each try; code -1 marks its end. Events ahead of the wanted one are
        // dropped, so this must not be used where an earlier event is still needed.
        for (LobbyEvent e = bob->PopEvent(); e.code != -1; e = bob->PopEvent())
            if (e.code == kMsgJoinResult && e.value == kLobbyOk) return true;
        return false;
    }));
    // The set-up screen holds the lobby screen; the game's start reaches it
    // as message 73: the launch (not a host that went away) reaches the
    // game's player.
    CSimpleEvent started(73, kGameId);
    // The client is gone as soon as the call returns, yet the notice below must still reach bob,
    // so the launch has to be sent before the connection closes.
    EXPECT_EQ(lobby->HandleEvent(&started), kScreenFinished);
    EXPECT_FALSE(lobby->hasClient());
    EXPECT_TRUE(WaitUntil([&] {
        for (LobbyEvent e = bob->PopEvent(); e.code != -1; e = bob->PopEvent())
            if (e.code == kMsgGameNotice && e.value == kNoticeLaunch) return true;
        return false;
    }));
    EXPECT_TRUE(BobSees([](CGameProvider& p) { return p.games().empty(); }));
}

TEST_F(LobbyScreenTest, NoNameServerSaysSoAndLeavesOnlyTheNoChannelRow) {
    // Set before Open(), because the screen starts fetching the channel list from this address
    // once it is up.
    LobbyServerSettings().port = 1; // nothing listens there
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Pump([&] { return Boxed(Text("MN_NAME"), Text("MN_NO_NAME_SERVER")); }));
    EXPECT_FALSE(lobby->busy());
    EXPECT_TRUE(lobby->channelNames.empty());
    EXPECT_EQ(lobby->channels->GetList()->GetCount(), 1);
    // Enter outside a channel: the entry is cleared and the box says why.
    frontEnd->HandleEvent(Input(kInputKey, 0, 0, 'h').get());
    frontEnd->HandleEvent(Input(kInputKey, 0, 0, CEditField::kKeyEnter).get());
    EXPECT_TRUE(Boxed(Text("MN_NAME"), Text("MN_CHOOSE_CHANNEL")));
    EXPECT_EQ(lobby->chatEntry->Text(), "");
}

TEST_F(LobbyScreenTest, LeavingWhileTheChannelIsBeingEnteredStaysOutside) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Pump([&] { return lobby->channelNames.size() == 2; }));
    ChooseChannel(1);
    // No tick runs between the two choices, so nothing the channel thread posts can have been
    // taken up before the player backs out.
    ChooseChannel(0);
    ASSERT_TRUE(Pump([&] { return !lobby->changingChannel(); }));
    // Whatever the channel thread had reached is not taken up.
    for (int i = 0; i < 20; ++i)
        frontEnd->HandleEvent(Input(widgettest::kTick).get());
    EXPECT_EQ(lobby->currentChannel, lobby->noChannel);
    EXPECT_FALSE(lobby->hasClient());
    EXPECT_TRUE(lobby->hostButton->disabled);
}

TEST_F(LobbyScreenTest, AChannelGoneSinceTheListWasFetchedSaysWhyInABox) {
    // The name server lists a channel, then comes back with another
    // configuration before the player picks it.
    const struct {
        const char* what;
        // The configuration after the restart. The first case keeps the game "Halbrent" but has
        // another channel; the second keeps the channel name "Gone" under another game. That
        // difference decides which of the two boxes is due.
        LobbyChannelConfig after;
        const char* box;
    } cases[] = {
        {"channel gone", {"Halbrent", "Main", "127.0.0.1", 1, 0}, "MN_CHANNEL_NOT_FOUND"},
        {"game gone", {"Other", "Gone", "127.0.0.1", 1, 0}, "MN_GAME_NOT_FOUND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a box from the case before could satisfy the wait.
        boxes.clear();
        auto names = std::make_unique<CLobbyNameServer>(
            std::vector<LobbyChannelConfig>{{"Halbrent", "Gone", "127.0.0.1", 1, 0}},
            [](const std::string&) {});
        ASSERT_TRUE(names->Start(platform::net::kLoopback, 0));
        const uint16_t namePort = names->port();
        LobbyServerSettings().port = namePort;
        ASSERT_TRUE(Open());
        ASSERT_TRUE(Pump([&] { return lobby->channelNames.size() == 1; }));
        // The old server has to be gone before the new one starts, since the new one takes over
        // the same port. The screen keeps the list it already has, so "Gone" can still be picked.
        names.reset();
        names = std::make_unique<CLobbyNameServer>(std::vector<LobbyChannelConfig>{c.after},
                                                   [](const std::string&) {});
        ASSERT_TRUE(names->Start(platform::net::kLoopback, namePort));
        ChooseChannel(1);
        ASSERT_TRUE(Pump([&] { return Boxed(Text("MN_NAME"), Text(c.box)); }));
        ASSERT_TRUE(Pump([&] { return !lobby->changingChannel(); }));
        EXPECT_FALSE(lobby->hasClient());
        EXPECT_EQ(lobby->currentChannel, lobby->noChannel);
        EXPECT_TRUE(lobby->hostButton->disabled);
        // Closes the screen before this case's name server goes out of scope and before the next
        // case opens another.
        frontEnd->DestroyScreen();
    }
}

TEST_F(LobbyScreenTest, ALobbyScreenDeletedWhileAnotherStandsLeavesItWorking) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Pump([&] { return lobby->channelNames.size() == 2; }));
    // A second screen comes up while the first still stands, then the first
    // is deleted.
    auto second = std::make_unique<CLobbyScreen>();
    // The front end does not know the second screen, so Pump() would tick the first one. The
    // posted results are applied by hand instead.
    ASSERT_TRUE(WaitUntil([&] {
        second->ApplyPosted();
        return second->channelNames.size() == 2;
    }));
    frontEnd->DestroyScreen();
    lobby = second.get();
    // Events go straight to the second screen; ChooseChannel() sends its events through the front
    // end, which no longer has a screen, so the steps are repeated here.
    const auto send = [&](std::unique_ptr<CZUEvent> e) { second->HandleEvent(e.get()); };
    for (int i = 0; i < CFrontEndScreen::kInputGuard; ++i)
        send(Input(kInputMouseMove, 1, 1));
    const CButton& open = *second->channels->GetOpenButton();
    const int ox = open.x + open.GetFrameWidth() / 2, oy = open.y + open.GetHeight() / 2;
    send(Input(kInputLeftDown, ox, oy));
    send(Input(kInputLeftUp, ox, oy));
    ASSERT_FALSE(second->channels->IsClosed());
    const CScrollList* list = second->channels->GetList();
    const int fh = FontProforma12.GetLineHeight();
    // One full row plus half a row down is the middle of row 1, the first real channel below the
    // no-channel row.
    send(Input(kInputLeftUp, list->x + 5, list->y + fh + fh / 2));
    // Entering the channel takes the lobby's update table.
    EXPECT_TRUE(WaitUntil([&] {
        send(Input(widgettest::kTick));
        return second->hasClient() && second->usersList->GetCount() == 1;
    })) << ListText(*second->statusList);
    // Cleared before the screen is deleted, so the fixture is not left with a pointer to it.
    lobby = nullptr;
    second.reset();
}

TEST_F(LobbyScreenTest, AConfiguredPortOfZeroIsTheLobbyPort) {
    LobbyServerSettings().port = 0;
    ASSERT_TRUE(Open());
    // Read without a single tick, so the replacement of 0 has to happen while the screen comes up,
    // and no server needs to answer on that port.
    EXPECT_EQ(lobby->port, 33943);
    EXPECT_EQ(lobby->server, "127.0.0.1");
}

TEST_F(LobbyScreenTest, ATakenUserNameDropsTheClientAndDisablesHost) {
    // The name is taken before the screen logs in with the same one from the config. EnterMain()
    // does not fit here, as it waits for a login that succeeds.
    bob = LogIn("Ada");
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Pump([&] { return lobby->channelNames.size() == 2; }));
    ChooseChannel(1);
    ASSERT_TRUE(Pump([&] { return Boxed(Text("MN_NAME"), Text("MN_USER_EXISTS_CHANNEL")); }));
    EXPECT_FALSE(lobby->hasClient());
    EXPECT_TRUE(lobby->hostButton->disabled);
}

TEST_F(LobbyScreenTest, LobbyTextShowsLiterally) {
    EnterMain();
    // The name holds a '%' sequence and a backslash followed by the letter n, not a line break.
    // The lists must show both as they are, so the expected text goes through PlainText() as well.
    bob = LogIn("%f00eve\\n");
    ASSERT_TRUE(Pump([&] { return lobby->usersList->GetCount() == 2; }));
    EXPECT_NE(ListText(*lobby->usersList).find(PlainText("%f00eve\\n")), std::string::npos)
        << ListText(*lobby->usersList);
    // Printf-style sequences in a chat line must not be expanded on their way to the status list.
    bob->SendChat("100%s %d%n");
    const std::string line = PlainText("<%f00eve\\n>: 100%s %d%n");
    ASSERT_TRUE(Pump([&] { return ListText(*lobby->statusList).find(line) != std::string::npos; }))
        << ListText(*lobby->statusList);
    // Our own chat goes out as typed (the entry takes no colour codes).
    Click(lobby->chatEntry->x + 4, lobby->chatEntry->y + 4);
    for (char c : std::string("hi 5"))
        frontEnd->HandleEvent(Input(kInputKey, 0, 0, c).get());
    EXPECT_EQ(lobby->chatEntry->Text(), "hi 5");
    frontEnd->HandleEvent(Input(kInputKey, 0, 0, CEditField::kKeyEnter).get());
    EXPECT_EQ(lobby->chatEntry->Text(), "");
    EXPECT_TRUE(WaitUntil([&] {
        for (const std::string& l : bob->TakeChatLines())
            if (l == "<Ada>: hi 5") return true;
        return false;
    }));
}

TEST_F(LobbyScreenTest, BackSaysGoodbyeThenGoesBack) {
    EnterMain();
    bob = LogIn("bob");
    ASSERT_TRUE(Pump([&] { return lobby->usersList->GetCount() == 2; }));
    // Gives the manager a screen to return to, which the last check of this test looks for.
    frontEnd->PushBack(kScreenConnection);
    Click(*lobby->backButton);
    EXPECT_TRUE(lobby->leaving());
    // The screen answers on until its goodbye has gone out and its client
    // has closed (asked here without the manager, which would delete it).
    EXPECT_TRUE(WaitUntil(
        [&] { return lobby->HandleEvent(Input(widgettest::kTick).get()) == kScreenFinished; }));
    EXPECT_FALSE(lobby->hasClient());
    EXPECT_TRUE(WaitUntil([&] {
        for (const std::string& l : bob->TakeChatLines())
            if (l == "<Ada>: " + Text("MN_USER_LEFT_CHANNEL")) return true;
        return false;
    }));
    EXPECT_TRUE(BobSees([](CGameProvider& p) { return p.users().size() == 1; }));
    // The manager then shows the screen before.
    frontEnd->HandleEvent(Input(widgettest::kTick).get());
    EXPECT_EQ(frontEnd->currentScreen, kScreenConnection);
}

TEST_F(LobbyScreenTest, AChannelServerThatNeverNamesTheLinkDoesNotStopTheFrames) {
    // A channel whose server takes the connection and stays silent.
    platform::net::TcpListener silent;
    ASSERT_TRUE(silent.listen({platform::net::kLoopback, 0}));
    CLobbyNameServer names({{"Halbrent", "Quiet", "127.0.0.1", 0, 0}}, [](const std::string&) {});
    // The channel is configured with port 0 and given the listener's real port before the name
    // server starts answering.
    names.SetChannelPort("Halbrent", "Quiet", silent.port());
    ASSERT_TRUE(names.Start(platform::net::kLoopback, 0));
    LobbyServerSettings().port = names.port();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Pump([&] { return lobby->channelNames.size() == 1; }));
    ChooseChannel(1);
    // Waits until the channel is found, so the measurement starts when the name server's part is
    // over.
    ASSERT_TRUE(Pump([&] {
        return ListText(*lobby->statusList).find(Text("MN_GAME_CHANNEL_FOUND")) !=
               std::string::npos;
    }));
    // The channel thread waits for the link's name; the frames go on. A wait
    // that held the frames would hold them for its whole 10 s bound: the
    // figures below leave room for a slow, loaded machine.
    using Ms = std::chrono::milliseconds;
    const auto start = lobbytest::Clock::now();
    int frames = 0;
    // The longest single frame, tick and draw together. If one frame were held for 10 s, the loop
    // would end with frames at 1 and this at about 10000, and both checks below would fail.
    auto longest = Ms(0);
    while (lobbytest::Clock::now() - start < Ms(1000)) {
        const auto before = lobbytest::Clock::now();
        frontEnd->HandleEvent(Input(widgettest::kTick).get());
        frontEnd->Draw(0);
        longest =
            std::max(longest, std::chrono::duration_cast<Ms>(lobbytest::Clock::now() - before));
        ++frames;
    }
    EXPECT_TRUE(lobby->changingChannel());
    EXPECT_GT(frames, 3);
    EXPECT_LT(longest.count(), 1000);
    // Leaving the screen ends the wait.
    const auto closing = lobbytest::Clock::now();
    frontEnd->DestroyScreen();
    // The 5 s limit is below the 10 s bound of the wait, so closing cannot pass by simply sitting
    // the wait out.
    EXPECT_LT(std::chrono::duration_cast<Ms>(lobbytest::Clock::now() - closing).count(), 5000);
    names.Stop();
}

TEST(LobbyGameItem, ALongNameIsCutAndOnlyAReleaseOnTheNameMarksIt) {
    widgettest::WidgetBench bench(0, 1024, 768);
    CLobbyGameItem shortName(&FontProforma12, 1000, "Ada's game");
    EXPECT_EQ(shortName.displayName, "Ada's game");
    const std::string longText(60, 'W');
    CLobbyGameItem longName(&FontProforma12, 1001, longText);
    // Has to hold before the next line, where size() - 3 is unsigned and would wrap round for a
    // shorter name.
    ASSERT_GT(longName.displayName.size(), 3u);
    EXPECT_EQ(longName.displayName.substr(longName.displayName.size() - 3), "...");
    EXPECT_LT(longName.displayName.size(), longText.size());
    // The width limit applies to the part before the dots; the dots themselves come on top of
    // kNameWidth.
    EXPECT_LE(FontProforma12.GetTextWidth(
                  longName.displayName.substr(0, longName.displayName.size() - 3).c_str()),
              CLobbyGameItem::kNameWidth);
    EXPECT_EQ(longName.fullName, longText);

    shortName.SetPosition(100, 50);
    const int h = FontProforma12.GetLineHeight();
    const int w = FontProforma12.GetTextWidth(shortName.displayName.c_str());
    // The area that reacts reaches somewhat past the text: a release 15 pixels beyond its end
    // marks the item, one 25 pixels beyond does not. A release 3 pixels below the line is outside
    // too, and a press marks nothing even on the name.
    const struct {
        int id, x, y;
        bool marks;
    } cases[] = {
        {kInputLeftDown, 105, 50 + h / 2, false},
        {kInputLeftUp, 100 + w + 25, 50 + h / 2, false},
        {kInputLeftUp, 105, 50 + h + 3, false},
        {kInputLeftUp, 100 + w + 15, 50 + h / 2, true},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a mark left by an earlier one cannot hide a miss. The handler
        // returns 0 whether it marks the item or not.
        shortName.selected = false;
        EXPECT_EQ(shortName.HandleEvent(Input(c.id, c.x, c.y).get()), 0);
        EXPECT_EQ(shortName.selected, c.marks) << c.id << " " << c.x << " " << c.y;
    }
}

TEST(LobbyScreenAddress, OnlyAPlainHostGoesToTheSession) {
    // A dash is fine inside a name but not as its first character. A colon with a port, a space, a
    // percent sign and an empty text are refused.
    const struct {
        const char* address;
        bool plain;
    } cases[] = {
        {"127.0.0.1", true}, {"host-1.example", true}, {"", false},  {"127.0.0.1:28711", false},
        {"-oops", false},    {"a b", false},           {"%s", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CLobbyScreen::IsPlainHostAddress(c.address), c.plain) << c.address;
    // The length limit is inclusive: 255 characters pass and 256 do not.
    EXPECT_FALSE(CLobbyScreen::IsPlainHostAddress(std::string(256, 'a')));
    EXPECT_TRUE(CLobbyScreen::IsPlainHostAddress(std::string(255, 'a')));
}

} // namespace
