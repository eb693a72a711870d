/*
 * Checks the name-server side of the lobby at two levels: the encoding helpers on plain buffers,
 * and the two RPC calls against a scripted peer on loopback. The peer runs on its own thread,
 * takes one connection, records the request and plays back fixed bytes, so a case decides exactly
 * what the client reads and where the stream ends. The request size given to the peer has to match
 * what the client sends, because the reply waits until that many bytes have come or a read fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "frontend/LobbyRpc.h"
#include "platform/Net.h"

using platform::net::Address;
using platform::net::IoResult;
using platform::net::kLoopback;
using platform::net::TcpListener;
using platform::net::TcpSocket;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Int(int32_t v) {
    Bytes out(4);
    PutBE32(out.data(), v);
    return out;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Takes a std::string so that a zero inside the text survives: std::string("5\0Main", 6) becomes
// six bytes with the zero at index 1.
Bytes Raw(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A name server that answers one connection: it reads the expected request,
// sends a canned reply and closes.
class CannedServer {
public:
    // Listening starts before the thread does, so port() is valid and a client can connect as soon
    // as the constructor returns. Port 0 lets the system pick a free one. The thread keeps its own
    // copy of the reply.
    CannedServer(size_t requestSize, Bytes reply) {
        EXPECT_TRUE(m_Listener.listen(Address{kLoopback, 0}));
        m_Thread = std::thread([this, requestSize, reply] { serve(requestSize, reply); });
    }
    // serve() uses the listener and the request buffer, so the thread has to end before those
    // members go.
    ~CannedServer() { m_Thread.join(); }
    int port() const { return m_Listener.port(); }
    // Read without a lock: the buffer is final before the first reply byte goes out, so ask for it
    // after the client call has received a reply.
    const Bytes& request() const { return m_Request; }

private:
    void serve(size_t requestSize, const Bytes& reply) {
        const int64_t end = platform::net::monotonicMs() + 20000;
        std::optional<TcpSocket> peer;
        while (!peer && platform::net::monotonicMs() < end) {
            peer = m_Listener.accept();
            if (!peer) std::this_thread::yield();
        }
        if (!peer) return;
        m_Request.resize(requestSize);
        size_t got = 0;
        while (got < requestSize) {
            size_t moved = 0;
            // One receive may bring just a part of the request. On a failure the loop ends and the
            // buffer is cut to what came, so a short request compares unequal.
            if (peer->receiveWait(m_Request.data() + got, requestSize - got, moved, 20000) !=
                IoResult::Done)
                break;
            got += moved;
        }
        m_Request.resize(got);
        size_t moved = 0;
        if (!reply.empty()) peer->sendAll(reply.data(), reply.size(), moved, 20000);
        // Ends the stream for the client while this side can still read; a client given a
        // truncated reply sees the end instead of waiting.
        peer->shutdownWrite();
        // Waits for the client's close so that the reply is not cut short.
        uint8_t sink[64];
        while (peer->receiveWait(sink, sizeof sink, moved, 20000) == IoResult::Done) {
        }
    }

    TcpListener m_Listener;
    Bytes m_Request;
    std::thread m_Thread;
};

} // namespace

TEST(LobbyWire, IntegersAreBigEndian) {
    uint8_t b[4];
    PutBE32(b, 0x01020304);
    EXPECT_EQ(Bytes(b, b + 4), (Bytes{1, 2, 3, 4}));
    PutBE32(b, -2);
    EXPECT_EQ(Bytes(b, b + 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(GetBE32(b), -2);
    const uint8_t high[4] = {0x80, 0, 0, 1};
    EXPECT_EQ(GetBE32(high), static_cast<int32_t>(0x80000001u));
}

TEST(LobbyWire, TextsAndRequestsByteForByte) {
    // The length is decimal text and counts the closing zero: "abc" is 3 + 1 = 4, written as '4'
    // (0x34), and an empty text has length 1.
    EXPECT_EQ(EncodeLengthPrefixed("abc"), (Bytes{0x34, 0, 0x61, 0x62, 0x63, 0}));
    EXPECT_EQ(EncodeLengthPrefixed(""), (Bytes{0x31, 0, 0}));
    EXPECT_EQ(EncodeChannelListRequest("HB"), (Bytes{0, 0, 0, 3, 0x33, 0, 'H', 'B', 0}));
    EXPECT_EQ(EncodeFindChannelRequest("HB", "Main"),
              (Bytes{0, 0, 0, 1, 0x33, 0, 'H', 'B', 0, 0x35, 0, 'M', 'a', 'i', 'n', 0}));
}

TEST(LobbyWire, LengthTextParsing) {
    struct Case {
        // The cap itself is accepted. Zero is refused, as even an empty text counts its closing
        // zero, and a number too big for an integer must fail instead of wrapping.
        const char* text;
        int cap;
        int expected;
    } cases[] = {{"4", 100, 4}, {"100", 100, 100}, {"101", 100, -1}, {"0", 100, -1},
                 {"", 100, -1}, {"-5", 100, -1},   {"1a", 100, -1},  {"99999999999999999999", 100, -1}};
    for (const Case& c : cases) EXPECT_EQ(ParseLengthText(c.text, c.cap), c.expected) << c.text;
}

TEST(LobbyWire, ChannelListReplies) {
    struct Case {
        const char* what;
        Bytes reply;
        int result;
        std::vector<std::string> names;
    };
    const std::string thirty(30, '1');
    // A reply is a status, a count and the names. A status of 7 with a negative count still gives
    // 0 and an empty list, and names read before a failure stay in the list.
    const Case cases[] = {
        {"two names", Cat({Int(0), Int(2), Raw(std::string("5\0Main", 6)), Bytes{0},
                           Raw(std::string("2\0x", 3)), Bytes{0}}),
         0, {"Main", "x"}},
        {"count 0", Cat({Int(0), Int(0)}), 0, {}},
        {"negative count", Cat({Int(7), Int(-3)}), 0, {}},
        {"count above the cap", Cat({Int(0), Int(kLobbyMaxChannels + 1)}), 1, {}},
        {"L of 101 after a good name",
         Cat({Int(0), Int(2), Raw(std::string("2\0a", 3)), Bytes{0},
              Raw(std::string("101", 3)), Bytes{0}, Bytes(101, 'b')}),
         1, {"a"}},
        {"no trailing zero", Cat({Int(0), Int(1), Raw(std::string("3\0abc", 5))}), 1, {}},
        {"30-digit length text", Cat({Int(0), Int(1), Raw(thirty), Bytes{0}}), 1, {}},
        {"cut after the count", Cat({Int(0), Int(3)}), 1, {}},
    };
    for (const Case& c : cases) {
        CannedServer server(EncodeChannelListRequest("HB").size(), c.reply);
        std::vector<std::string> list;
        EXPECT_EQ(RpcGetChannelList("127.0.0.1", server.port(), "HB", list), c.result) << c.what;
        EXPECT_EQ(list, c.names) << c.what;
    }
}

TEST(LobbyWire, FindChannelReplies) {
    {
        // The literal is split so that the zero is not read together with the following '1' as one
        // octal escape. Twelve bytes are "10", a zero and the nine characters of the host.
        CannedServer server(EncodeFindChannelRequest("HB", "Main").size(),
                            Cat({Int(0), Raw(std::string("10\0" "127.0.0.1", 12)), Bytes{0},
                                 Int(4242)}));
        const ChannelServerRecord r = RpcFindChannel("127.0.0.1", server.port(), "HB", "Main");
        EXPECT_EQ(server.request(), EncodeFindChannelRequest("HB", "Main"));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.host, "127.0.0.1");
        EXPECT_EQ(r.port, 4242);
    }
    {
        // Closed after the status: a failed transfer, whatever the status said.
        CannedServer server(EncodeFindChannelRequest("HB", "X").size(), Int(5));
        const ChannelServerRecord r = RpcFindChannel("127.0.0.1", server.port(), "HB", "X");
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.host, "");
        EXPECT_EQ(r.port, 0);
    }
    {
        // An empty host and port 0 still make a whole reply, so the server's 5 comes through,
        // unlike the cut reply above.
        CannedServer server(EncodeFindChannelRequest("HB", "X").size(),
                            Cat({Int(5), Raw(std::string("1\0\0", 3)), Int(0)}));
        EXPECT_EQ(RpcFindChannel("127.0.0.1", server.port(), "HB", "X").status, 5);
    }
    {
        // A whole reply is kept as the server sent it, whatever its status.
        CannedServer server(EncodeFindChannelRequest("HB", "X").size(),
                            Cat({Int(3), Raw(std::string("10\0" "127.0.5.1", 12)), Bytes{0},
                                 Int(4242)}));
        const ChannelServerRecord r = RpcFindChannel("127.0.0.1", server.port(), "HB", "X");
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.host, "127.0.5.1");
        EXPECT_EQ(r.port, 4242);
    }
}

TEST(LobbyWire, NoNameServerIsStatusOne) {
    int port = 0;
    {
        // The listener closes at the end of this scope, which leaves a port number where nothing
        // listens.
        TcpListener probe;
        ASSERT_TRUE(probe.listen(Address{kLoopback, 0}));
        port = probe.port();
    }
    EXPECT_EQ(RpcFindChannel("127.0.0.1", port, "HB", "Main").status, 1);
    std::vector<std::string> list;
    EXPECT_EQ(RpcGetChannelList("127.0.0.1", port, "HB", list), 1);
    EXPECT_STREQ(ChannelStatusKey(1), "MN_NO_NAME_SERVER");
    EXPECT_STREQ(ChannelStatusKey(9), "MN_NO_CONNECTION");
}
