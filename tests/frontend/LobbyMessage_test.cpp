/*
 * Checks how lobby messages are laid out, decoded and dispatched, and that a connection keeps
 * frames whole when two threads send. Built messages go either straight to the parser and decoders
 * or through the dispatcher to a client, where handlers change the users and games it mirrors and
 * queue events. The identity table and the handler table are global, so the fixture prepares both
 * before each test; with no handlers registered, dispatch refuses messages. The mirrored games and
 * users are read under the provider's mutex.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "frontend/LobbyClient.h"
#include "frontend/LobbyConnection.h"
#include "frontend/LobbyMessage.h"
#include "platform/Net.h"

namespace {

// Makes a message that is a header and nothing else, for cases where the type alone decides.
std::vector<uint8_t> ToClient(int32_t type) {
    return LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, type).finish();
}

class ClientDispatch : public testing::Test {
protected:
    void SetUp() override {
        InitIdentityTable({});
        RegisterLobbyHandlers();
    }
    // Returns an empty string when the message was handled and some other text when it was
    // refused.
    std::string deliver(const std::vector<uint8_t>& m) {
        return DispatchLobbyMessage(m.data(), m.size(), &client, true);
    }
    // The payload order is address, name, id. A failed ASSERT leaves only this helper, so the
    // calling test would go on.
    void user(int32_t id, const std::string& name, const std::string& address = "10.0.0.1") {
        ASSERT_EQ(deliver(LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, kMsgUserEntered)
                              .text(address).text(name).integer(id).finish()),
                  "");
    }
    // Empties the queue as it reads; code -1 marks an empty queue. Tests also call it just to
    // discard events from their preparation.
    std::vector<LobbyEvent> events() {
        std::vector<LobbyEvent> out;
        for (LobbyEvent e = client.PopEvent(); e.code != -1; e = client.PopEvent()) out.push_back(e);
        return out;
    }
    CLobbyClient client;
};

} // namespace

TEST(LobbyMessage, HeaderAndPayloadLayout) {
    const std::vector<uint8_t> m =
        LobbyMessageBuilder({3334, 7}, {3333, 666}, kMsgJoinGame).integer(1000).finish();
    // 24 bytes of header and 4 for the one integer.
    ASSERT_EQ(m.size(), 28u);
    // Header numbers are stored low byte first: the total length 28, then 3334, which is 0x0D06
    // and so appears as 06 0D.
    EXPECT_EQ((std::vector<uint8_t>(m.begin(), m.begin() + 8)),
              (std::vector<uint8_t>{28, 0, 0, 0, 0x06, 0x0D, 0, 0}));
    EXPECT_EQ(m[20], 2);
    // Payload integers are stored high byte first, unlike the header: 1000 is 0x3E8 and appears as
    // 0, 0, 3, E8.
    EXPECT_EQ((std::vector<uint8_t>(m.begin() + 24, m.end())), (std::vector<uint8_t>{0, 0, 3, 0xE8}));
    const std::vector<uint8_t> t = LobbyMessageBuilder({}, {}, kMsgLogIn).text("ab").finish();
    // A text takes 4 bytes of length, its characters and a closing zero: 24 + 4 + 2 + 1 = 31.
    EXPECT_EQ(t.size(), 2u + 29u);
    LobbyHeader h;
    EXPECT_TRUE(ParseLobbyHeader(m.data(), m.size(), h));
    EXPECT_EQ(h.sender, (MNId{3334, 7}));
    EXPECT_FALSE(ParseLobbyHeader(m.data(), m.size() - 1, h)); // length differs
    EXPECT_FALSE(ParseLobbyHeader(m.data(), 20, h));           // shorter than the header
}

TEST(LobbyMessage, DecodersStayInsideThePayload) {
    // Payloads that are cut or lie about their length must not be read past their end. Bad fields
    // still yield an entry, 0 or an empty text, so the number of results does not depend on the
    // damage. A text's length counts its closing zero: "hi" is sent as 3.
    struct Case {
        const char* what;
        std::vector<uint8_t> payload;
        DecoderKind kind;
        std::vector<int32_t> ints;
        std::vector<std::string> texts;
    } cases[] = {
        {"empty integer", {}, DecoderKind::Integer, {0}, {}},
        {"short integer", {0, 0, 1}, DecoderKind::Integer, {0}, {}},
        {"text", {0, 0, 0, 3, 'h', 'i', 0}, DecoderKind::Text, {}, {"hi"}},
        {"text past the end", {0, 0, 0, 9, 'h', 'i', 0}, DecoderKind::Text, {}, {""}},
        {"text without zero", {0, 0, 0, 2, 'h', 'i'}, DecoderKind::Text, {}, {""}},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'h'}, DecoderKind::Text, {}, {""}},
        {"pair cut", {0, 0, 0, 10, 0}, DecoderKind::Pair, {10, 0}, {}},
        {"user", {0, 0, 0, 2, 'a', 0, 0, 0, 0, 2, 'b', 0, 0, 0, 3, 0xE8}, DecoderKind::User,
         {1000}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        const LobbyPayload p = DecodePayload(c.kind, c.payload.data(), c.payload.size());
        EXPECT_EQ(p.ints, c.ints) << c.what;
        EXPECT_EQ(p.texts, c.texts) << c.what;
    }
}

// The announcement ends after the player limit, leaving out the second detail text, and must still
// be accepted with that detail empty.
TEST_F(ClientDispatch, GameWithoutSecondDetailAndHostLeaving) {
    user(1000, "host");
    user(1001, "guest");
    EXPECT_EQ(deliver(LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, kMsgGameAnnounced)
                          .integer(1000).integer(2000).text("10.0.0.1").text("G").text("d1")
                          .integer(8).finish()),
              "");
    {
        // The pointer from FindGame is used only while the lock is held, so the check stays within
        // this block.
        MutexLock hold(client.provider().mutex());
        const CLobbyGame* g = client.provider().FindGame(2000);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->detail2, "");
        EXPECT_EQ(g->maximumPlayers, 8);
    }
    deliver(LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, kMsgPlayerJoined).integer(2000).integer(1001).finish());
    // A host's 18 closes the game.
    deliver(LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, kMsgPlayerLeft).integer(1000).finish());
    {
        MutexLock hold(client.provider().mutex());
        EXPECT_EQ(client.provider().FindGame(2000), nullptr);
        // Closing the game also frees the guest, whose user entry stays.
        EXPECT_EQ(client.provider().FindUser(1001)->gameId, 0);
    }
    // Five messages were delivered but four events are queued, so not every message produces one.
    EXPECT_EQ(events(), (std::vector<LobbyEvent>{{20, 0}, {20, 0}, {1, 0}, {3, 0}}));
}

TEST_F(ClientDispatch, LaunchNotices) {
    user(1000, "host", "192.0.2.5");
    // The game's own address is empty, so the launch address expected below can only come from the
    // host's user entry.
    deliver(LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, kMsgGameAnnounced)
                .integer(1000).integer(2000).text("").text("G").text("").integer(0).finish());
    // Discards the events of the preparation, leaving only those of the three notices.
    events();
    deliver(LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, kMsgGameNotice).integer(kNoticeForcedLeave).integer(2000).finish());
    EXPECT_EQ(client.launchAddress(), "");
    deliver(LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, kMsgGameNotice).integer(kNoticeLaunch).integer(9999).finish());
    EXPECT_EQ(client.launchAddress(), ""); // a game the mirror does not hold
    deliver(LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, kMsgGameNotice).integer(kNoticeLaunch).integer(2000).finish());
    EXPECT_EQ(client.launchAddress(), "192.0.2.5");
    // The launch of the unknown game still queues its event with 10; only the address stays empty.
    EXPECT_EQ(events(), (std::vector<LobbyEvent>{{21, 11}, {21, 10}, {21, 10}}));
}

TEST_F(ClientDispatch, RefusedMessages) {
    std::vector<uint8_t> mismatch = LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, kMsgCreateResult).integer(0).finish();
    // The first byte holds the length's low part, so the header now claims 40 bytes while the
    // message has 28.
    mismatch[0] = 40;
    std::vector<uint8_t> badType = ToClient(kMsgCreateResult);
    badType[20] = 24;
    const struct {
        const char* what;
        std::vector<uint8_t> message;
    } cases[] = {
        {"to the link object", LobbyMessageBuilder(kLobbyClientId, {3334, 5}, kMsgCreateResult).integer(0).finish()},
        {"a request to the client", LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, kMsgLogIn).text("x").finish()},
        {"type without entry", ToClient(8)},
        {"type 24", badType},
        {"length mismatch", mismatch},
        {"short", std::vector<uint8_t>(10, 0)},
    };
    for (const auto& c : cases) EXPECT_NE(deliver(c.message), "") << c.what;
    // A refused message must not leave an event behind either.
    EXPECT_EQ(client.PopEvent(), (LobbyEvent{-1, -1}));
    // The same kind of message that is valid otherwise is refused once no handler is registered.
    ClearLobbyHandlers();
    EXPECT_NE(deliver(LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, kMsgCreateResult).integer(0).finish()), "");
}

TEST_F(ClientDispatch, TheTableStaysFilledWhileAnyHolderLives) {
    const auto result = [] {
        return LobbyMessageBuilder(kLobbyClientId, kLobbyClientId, kMsgCreateResult)
            .integer(0)
            .finish();
    };
    // Undoes the fixture's registration, so that from here on only the LobbyHandlerUse objects
    // fill the table.
    ClearLobbyHandlers();
    {
        // The older of two holders goes first, as a lobby screen does when
        // the next one is already built.
        auto older = std::make_unique<LobbyHandlerUse>();
        LobbyHandlerUse newer;
        // One holder remains, so the table must stay filled; it empties when newer goes at the end
        // of the block.
        older.reset();
        EXPECT_EQ(deliver(result()), "");
    }
    EXPECT_NE(deliver(result()), "");
    {
        // A new holder fills the table again after it has been emptied.
        LobbyHandlerUse again;
        EXPECT_EQ(deliver(result()), "");
    }
    EXPECT_NE(deliver(result()), "");
}

TEST(LobbyConnection, SendsFromTwoThreadsStayWhole) {
    using namespace platform::net;
    TcpListener listener;
    // Port 0 lets the system choose a free one, which listener.port() then reports.
    ASSERT_TRUE(listener.listen(Address{kLoopback, 0}));
    Bsocket sender(0, true);
    ASSERT_EQ(sender.connect(listener.port(), "127.0.0.1"), 1);
    std::optional<TcpSocket> accepted;
    // Polls with a limit, so a connection that never arrives fails the test instead of hanging it.
    for (int i = 0; i < 200000 && !accepted; ++i) accepted = listener.accept();
    ASSERT_TRUE(accepted);
    Bsocket receiver(std::move(*accepted), "127.0.0.1");
    CMNIdentity self;
    CLobbyConnection connection(sender, &self, true);
    ASSERT_TRUE(connection.StartThreads());
    constexpr int kEach = 300;
    // The threads send lines of different letters and lengths, so bytes mixed between two frames
    // would upset the length text, the header or the final comparison.
    auto send = [&](const std::string& line) {
        for (int i = 0; i < kEach; ++i)
            connection.Send(LobbyMessageBuilder({}, {}, kMsgChat).text(line).finish());
    };
    std::thread a(send, std::string(500, 'a')), b(send, std::string(700, 'b'));
    int whole = 0;
    for (int i = 0; i < 2 * kEach; ++i) {
        char text[32] = {};
        // On the wire each frame follows its length, written as text and ended by a zero byte.
        ASSERT_GT(receiver.readUntil(text, 32, '\0'), 0);
        const int length = ParseLengthText(text, kLobbyMaxFrame);
        ASSERT_GT(length, 0);
        std::vector<uint8_t> frame(static_cast<size_t>(length));
        ASSERT_EQ(receiver.readExactly(frame.data(), length), length);
        LobbyHeader h;
        ASSERT_TRUE(ParseLobbyHeader(frame.data(), frame.size(), h));
        // The payload begins after the 24 bytes of header.
        const LobbyPayload p = DecodePayload(DecoderKind::Text, frame.data() + 24, frame.size() - 24);
        // Adds 1 for a line that arrived exactly as one of the threads sent it; the order between
        // the threads is left open.
        whole += p.text(0) == std::string(500, 'a') || p.text(0) == std::string(700, 'b');
    }
    a.join();
    b.join();
    EXPECT_EQ(whole, 2 * kEach);
    // Once the peer is gone and the writer has stopped, sends are dropped.
    receiver.close();
    connection.Shutdown();
    EXPECT_FALSE(connection.Send(ToClient(kMsgChat)));
}
