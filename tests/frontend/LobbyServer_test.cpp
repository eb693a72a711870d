// The lobby client against the lobby server program on loopback: every test
// starts its own server process on free ports.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "frontend/LobbyClient.h"
#include "frontend/LobbyServer.h"
#include "platform/System.h"
#include "support/TestSupport.h"
#include "LobbyServerProcess.h"

namespace {

using lobbytest::ServerProcess;
using lobbytest::WaitUntil;

// Each test gets a new fixture and so its own server process, which is why game ids and user names
// start afresh. The clients are locals of the test body and are gone before the fixture destroys
// the server.
class LobbyServerTest : public testing::Test {
protected:
    void SetUp() override {
        InitIdentityTable({});
        RegisterLobbyHandlers();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not come up. The log is printed because it holds the server's own
        // output.
        ASSERT_TRUE(server.started);
        ASSERT_TRUE(server.ready) << server.log();
    }

    // A client logged in to a channel under `name`; the log-in result is
    // taken off its event queue.
    std::unique_ptr<CLobbyClient> LogIn(const std::string& name, const std::string& channel = "Main",
                                        int32_t expected = 0) {
        // The checks here are EXPECT and not ASSERT because a gtest ASSERT needs a function
        // returning void. A client is therefore returned even when a step failed or the log-in was
        // refused as expected.
        auto client = std::make_unique<CLobbyClient>();
        EXPECT_EQ(client->ConnectToChannel("127.0.0.1", server.namePort, "Halbrent", channel), 0);
        EXPECT_TRUE(client->StartConnectionThreads());
        EXPECT_TRUE(client->WaitForLogin());
        EXPECT_EQ(client->linkIdentity().a, kLobbyLinkType);
        client->SendUserName(name);
        EXPECT_TRUE(WaitForEvent(*client, kMsgLogInResult, expected));
        return client;
    }

    // Takes events until {code, value} comes; the others are kept in order.
    bool WaitForEvent(CLobbyClient& client, int32_t code, int32_t value) {
        // One call stops at the first match and leaves later events queued for the next call.
        // Events taken on the way go to `seen` and are not searched again, so a test must wait for
        // a client's events in the order they arrive. A result with another value is passed over,
        // so a wrong answer shows as a timeout.
        return WaitUntil([&] {
            for (LobbyEvent e = client.PopEvent(); e.code != -1; e = client.PopEvent()) {
                seen.push_back(e);
                if (e.code == code && e.value == value) return true;
            }
            return false;
        });
    }

    // Polls a condition on the client's copy of the channel state. The provider's mutex is held
    // while the condition reads and released between polls, so that updates can get in.
    template <class F> bool Mirror(CLobbyClient& client, F condition) {
        return WaitUntil([&] {
            MutexLock hold(client.provider().mutex());
            return condition(client.provider());
        });
    }

    ServerProcess server;
    // Shared by all clients of a test: events taken by WaitForEvent, the matching one included,
    // whichever client they came from.
    std::vector<LobbyEvent> seen;
};

} // namespace

TEST_F(LobbyServerTest, NameServerListsAndFindsChannels) {
    CLobbyClient client;
    // False is the expected result even when the list gets filled, and also for an unknown game
    // below; only the list tells the two apart.
    EXPECT_FALSE(client.FetchChannelList("127.0.0.1", server.namePort, "Halbrent"));
    EXPECT_EQ(client.GetChannelList(), (std::vector<std::string>{"Main", "Second"}));
    EXPECT_FALSE(client.FetchChannelList("127.0.0.1", server.namePort, "Other"));
    // The second fetch replaces the earlier list, so the two names from "Halbrent" must not
    // linger.
    EXPECT_TRUE(client.GetChannelList().empty());
    // The status separates the two misses: 5 for an unknown channel of a known game, 4 for an
    // unknown game even though "Main" exists elsewhere.
    EXPECT_EQ(RpcFindChannel("127.0.0.1", server.namePort, "Halbrent", "Nope").status, 5);
    EXPECT_EQ(RpcFindChannel("127.0.0.1", server.namePort, "Other", "Main").status, 4);
    const ChannelServerRecord main = RpcFindChannel("127.0.0.1", server.namePort, "Halbrent", "Main");
    EXPECT_EQ(main.status, 0);
    EXPECT_EQ(main.host, "127.0.0.1");
    EXPECT_GT(main.port, 0);
    // Not connected: no wait at all.
    EXPECT_FALSE(client.WaitForLogin(60000));
}

TEST_F(LobbyServerTest, LogInsAndATakenName) {
    auto ann = LogIn("ann");
    auto bob = LogIn("bob");
    // The name is compared within the channel while the first "ann" is still connected. The
    // refused client keeps its connection but is not counted, so both mirrors below stay at two
    // users.
    auto again = LogIn("ann", "Main", kLobbyUserExists);
    EXPECT_TRUE(Mirror(*ann, [](CGameProvider& p) { return p.users().size() == 2; }));
    EXPECT_TRUE(Mirror(*bob, [](CGameProvider& p) { return p.users().size() == 2; }));
    // A refused user may not act: requests answer 14.
    again->RequestCreateGame("g", "", 4, "");
    EXPECT_TRUE(WaitForEvent(*again, kMsgCreateResult, kLobbyNoUser));
}

TEST_F(LobbyServerTest, AClientSeesItselfTwice) {
    auto ann = LogIn("ann");
    int entered = 0;
    // LogIn has already moved the events before the log-in result into `seen`, so the count starts
    // there and goes on with the client's queue.
    for (const LobbyEvent& e : seen) entered += e.code == kMsgUserEntered;
    // The second 20 for itself may follow the log-in result.
    EXPECT_TRUE(WaitUntil([&] {
        for (LobbyEvent e = ann->PopEvent(); e.code != -1; e = ann->PopEvent())
            entered += e.code == kMsgUserEntered;
        return entered == 2;
    }));
    MutexLock hold(ann->provider().mutex());
    // Two entry events still make one user in the mirror. The lock is taken by hand because this
    // read does not go through Mirror.
    EXPECT_EQ(ann->provider().users().size(), 1u);
}

TEST_F(LobbyServerTest, GameCreateJoinFullLaunch) {
    auto host = LogIn("host");
    auto player = LogIn("player");
    auto late = LogIn("late");
    host->RequestCreateGame("Game one", "1.0", 2, "extra");
    ASSERT_TRUE(WaitForEvent(*host, kMsgCreateResult, 0));
    int32_t gameId = 0;
    // Waits for the game's details as well as its presence, and takes the id from the mirror for
    // the joins below.
    ASSERT_TRUE(Mirror(*player, [&](CGameProvider& p) {
        if (p.games().size() != 1) return false;
        gameId = p.games().begin()->first;
        return p.games().begin()->second.detail1 == "1.0";
    }));
    // The first game of a fresh server gets id 1000; other tests rely on this and join 1000
    // directly.
    EXPECT_EQ(gameId, 1000);
    // The host is in a game and the name is taken too; the answer shows that membership is checked
    // first. `late` is in no game and so gets the name clash.
    host->RequestCreateGame("Game one", "", 2, "");
    EXPECT_TRUE(WaitForEvent(*host, kMsgCreateResult, kLobbyAlreadyInGame));
    late->RequestCreateGame("Game one", "", 2, "");
    EXPECT_TRUE(WaitForEvent(*late, kMsgCreateResult, kLobbyGameExists));

    player->RequestJoinGame(gameId);
    EXPECT_TRUE(WaitForEvent(*player, kMsgJoinResult, 0));
    // The limit of 2 counts the host: host and player fill the game, so a third is refused.
    late->RequestJoinGame(gameId);
    EXPECT_TRUE(WaitForEvent(*late, kMsgJoinResult, kLobbyGameFull));
    late->RequestJoinGame(4711);
    EXPECT_TRUE(WaitForEvent(*late, kMsgJoinResult, kLobbyNoGame));

    player->RequestLaunchGame();
    EXPECT_TRUE(WaitForEvent(*player, kMsgLaunchResult, kLobbyNotHost));
    // Leaving frees the seat, so the same player can take it again before the launch.
    player->RequestLeaveGame();
    EXPECT_TRUE(WaitForEvent(*player, kMsgLeaveResult, 0));
    player->RequestJoinGame(gameId);
    EXPECT_TRUE(WaitForEvent(*player, kMsgJoinResult, 0));

    host->RequestLaunchGame();
    EXPECT_TRUE(WaitForEvent(*host, kMsgLaunchResult, 0));
    EXPECT_TRUE(WaitForEvent(*player, kMsgGameNotice, kNoticeLaunch));
    EXPECT_EQ(player->launchAddress(), "127.0.0.1");
    // A launched game disappears from the channel's list, for a bystander as well as for its
    // players.
    EXPECT_TRUE(Mirror(*late, [](CGameProvider& p) { return p.games().empty(); }));
    EXPECT_TRUE(Mirror(*player, [](CGameProvider& p) { return p.games().empty(); }));
}

TEST_F(LobbyServerTest, HostLeavingClosesTheGame) {
    auto host = LogIn("host");
    auto player = LogIn("player");
    host->RequestCreateGame("G", "", 0, "");
    ASSERT_TRUE(WaitForEvent(*host, kMsgCreateResult, 0));
    ASSERT_TRUE(Mirror(*player, [](CGameProvider& p) { return p.games().size() == 1; }));
    player->RequestJoinGame(1000);
    ASSERT_TRUE(WaitForEvent(*player, kMsgJoinResult, 0));
    host->RequestLeaveGame();
    // The host's request is answered with a refusal code, yet the game closes: the player is
    // forced out and the game vanishes, while both users stay in the channel. The later close
    // request therefore finds no game.
    EXPECT_TRUE(WaitForEvent(*host, kMsgLeaveResult, kLobbyHostCannotLeave));
    EXPECT_TRUE(WaitForEvent(*player, kMsgGameNotice, kNoticeForcedLeave));
    EXPECT_TRUE(Mirror(*player, [](CGameProvider& p) {
        return p.games().empty() && p.users().size() == 2;
    }));
    host->RequestCloseGame();
    EXPECT_TRUE(WaitForEvent(*host, kMsgCloseResult, kLobbyNoGame));
}

TEST_F(LobbyServerTest, GameLimitOfTheChannel) {
    auto a = LogIn("a", "Second");
    auto b = LogIn("b", "Second");
    a->RequestCreateGame("one", "", 0, "");
    EXPECT_TRUE(WaitForEvent(*a, kMsgCreateResult, 0));
    b->RequestCreateGame("two", "", 0, "");
    // The names differ, so this is the channel's limit of one open game. It is reported with the
    // same code as a game without a free seat.
    EXPECT_TRUE(WaitForEvent(*b, kMsgCreateResult, kLobbyGameFull));
}

TEST_F(LobbyServerTest, ChatCarriesTheNameTheServerKnows) {
    auto ann = LogIn("ann");
    auto bob = LogIn("bob");
    ann->SendChat("hello");
    std::vector<std::string> annLines, bobLines;
    EXPECT_TRUE(WaitUntil([&] {
        // The two clients may get the line at different polls, so lines are gathered across polls.
        // The sender gets its own line back from the server too.
        for (const std::string& l : ann->TakeChatLines()) annLines.push_back(l);
        for (const std::string& l : bob->TakeChatLines()) bobLines.push_back(l);
        return !annLines.empty() && !bobLines.empty();
    }));
    EXPECT_EQ(annLines, (std::vector<std::string>{"<ann>: hello"}));
    EXPECT_EQ(bobLines, (std::vector<std::string>{"<ann>: hello"}));
    // Lines arriving together are all kept.
    for (int i = 0; i < 5; ++i) bob->SendChat("n" + std::to_string(i));
    // "hello" was already taken above, so exactly the five new lines are counted here.
    std::vector<std::string> lines;
    EXPECT_TRUE(WaitUntil([&] {
        for (const std::string& l : ann->TakeChatLines()) lines.push_back(l);
        return lines.size() == 5;
    }));
    EXPECT_EQ(lines.back(), "<bob>: n4");
}

TEST_F(LobbyServerTest, DisconnectInsideAGame) {
    auto stay = LogIn("stay");
    auto host = LogIn("host");
    auto player = LogIn("player");
    host->RequestCreateGame("G", "", 0, "");
    ASSERT_TRUE(WaitForEvent(*host, kMsgCreateResult, 0));
    ASSERT_TRUE(Mirror(*player, [](CGameProvider& p) { return p.games().size() == 1; }));
    player->RequestJoinGame(1000);
    ASSERT_TRUE(WaitForEvent(*player, kMsgJoinResult, 0));
    stay->RequestJoinGame(1000);
    ASSERT_TRUE(WaitForEvent(*stay, kMsgJoinResult, 0));

    player.reset(); // a player goes: leaves the game, then the channel
    EXPECT_TRUE(Mirror(*stay, [](CGameProvider& p) {
        // Three users and three players, the host among them, each drop by one; the game itself
        // must survive a plain player's going.
        return p.users().size() == 2 && p.games().size() == 1 &&
               p.games().begin()->second.players.size() == 2;
    }));
    host.reset(); // the host goes: the game closes
    EXPECT_TRUE(WaitForEvent(*stay, kMsgGameNotice, kNoticeForcedLeave));
    EXPECT_TRUE(Mirror(*stay, [](CGameProvider& p) {
        // The remaining user must also be marked as in no game again, or it could not be told from
        // one still playing.
        return p.users().size() == 1 && p.games().empty() && p.users().users().begin()->second->gameId == 0;
    }));
}

namespace {

using lobbytest::ServerProcess;
using lobbytest::WaitUntil;

// A hand-driven connection to a channel server.
struct RawLink {
    Bsocket socket{0, true};
    // The link number the server assigned, which a message needs to name this connection as
    // sender.
    int32_t number = 0;

    // Succeeds only if the server's first frame is the link identity, since the number is read
    // from right behind that frame's header.
    bool open(int port) {
        socket.setTimeouts(10000, 20000);
        if (socket.connect(port, "127.0.0.1") != 1) return false;
        std::vector<uint8_t> frame;
        if (!read(frame)) return false;
        LobbyHeader h;
        if (!ParseLobbyHeader(frame.data(), frame.size(), h) || h.type != kMsgLinkIdentity)
            return false;
        number = GetBE32(frame.data() + kLobbyHeaderSize);
        return true;
    }
    // A frame is its length as decimal text ended by a zero byte, then that many bytes: "20",
    // zero, 20 bytes. A bad length or a short body counts as failure.
    bool read(std::vector<uint8_t>& frame) {
        char text[32] = {};
        if (socket.readUntil(text, 32, '\0') <= 0) return false;
        const int length = ParseLengthText(text, kLobbyMaxFrame);
        if (length < 0) return false;
        frame.resize(size_t(length));
        return socket.readExactly(frame.data(), length) == length;
    }
    bool send(const std::vector<uint8_t>& message) {
        return SendLengthPrefixed(socket, message.data(), int(message.size())) >= 0;
    }
    // True when the server has closed the connection (frames before the
    // close are skipped).
    bool closedByServer() {
        std::vector<uint8_t> frame;
        while (read(frame)) {
        }
        // A failed read alone does not prove a close, since a silent server ends in one too; the
        // time-out error tells them apart.
        return socket.lastError() != ETIMEDOUT;
    }
};

// The channel's port is configured as 0 and picked when the server starts, so it has to be asked
// from the name server.
int ChannelPort(int namePort) {
    return RpcFindChannel("127.0.0.1", namePort, "Halbrent", "Main").port;
}

} // namespace

TEST_F(LobbyServerTest, ForgedReceiverActsOnTheSendersLink) {
    auto ann = LogIn("ann");
    RawLink raw;
    ASSERT_TRUE(raw.open(ChannelPort(server.namePort)));
    const MNId own{kLobbyLinkType, raw.number};
    // No wait for the log-in result is needed: the messages after it travel on the same connection
    // and arrive in order.
    ASSERT_TRUE(raw.send(LobbyMessageBuilder(own, own, kMsgLogIn).text("mallory").finish()));
    // Names ann's link as sender and receiver.
    const MNId annLink = ann->linkIdentity();
    ASSERT_TRUE(raw.send(LobbyMessageBuilder(annLink, annLink, kMsgCreateGame)
                             .text("forged").text("").integer(0).text("").finish()));
    EXPECT_TRUE(Mirror(*ann, [](CGameProvider& p) {
        // The game's host is the user of the connection that sent the message, not the owner of
        // the link named in its header.
        return p.games().size() == 1 && p.games().begin()->second.host.name == "mallory";
    }));
    // And a chat line cannot claim another name.
    ASSERT_TRUE(raw.send(LobbyMessageBuilder(annLink, annLink, kMsgChat).text("<ann>: hi").finish()));
    std::vector<std::string> lines;
    EXPECT_TRUE(WaitUntil([&] {
        for (const std::string& l : ann->TakeChatLines()) lines.push_back(l);
        return !lines.empty();
    }));
    // The server puts the sender's known name in front, so the claimed "<ann>: " is left as plain
    // text of the line.
    EXPECT_EQ(lines.front(), "<mallory>: <ann>: hi");
}

TEST_F(LobbyServerTest, BadFramesEndOnlyTheirConnection) {
    auto ann = LogIn("ann");
    const int port = ChannelPort(server.namePort);
    {
        RawLink oversized;
        ASSERT_TRUE(oversized.open(port));
        const char text[] = "20000";
        // sizeof includes the terminating zero, so six bytes go out and the length text is
        // complete. No body follows, so the server has only the length to judge.
        oversized.socket.writeAll(text, sizeof text);
        EXPECT_TRUE(oversized.closedByServer());
    }
    {
        RawLink mismatch;
        ASSERT_TRUE(mismatch.open(port));
        const MNId own{kLobbyLinkType, mismatch.number};
        std::vector<uint8_t> m = LobbyMessageBuilder(own, own, kMsgLogIn).text("x").finish();
        m[0] += 4; // the header claims more than the frame holds
        // The length prefix is still the true size, so the frame arrives whole and only its header
        // disagrees.
        ASSERT_TRUE(mismatch.send(m));
        EXPECT_TRUE(mismatch.closedByServer());
    }
    // Ann's link was open throughout, so her line coming back shows that the channel still serves
    // others after both closes.
    ann->SendChat("still here");
    std::vector<std::string> lines;
    EXPECT_TRUE(WaitUntil([&] {
        for (const std::string& l : ann->TakeChatLines()) lines.push_back(l);
        return !lines.empty();
    }));
    EXPECT_EQ(lines.front(), "<ann>: still here");
    EXPECT_NE(server.log().find("refused"), std::string::npos);
}
