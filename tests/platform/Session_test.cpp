/*
 * Tests the session layer in one process, first the frame and description encodings alone, then
 * hosts and clients over loopback sockets. World owns the transports and drains each one's events
 * into a log at the same index, so a host added first is node 0 and the joiners follow in order.
 * All of them run on the test's own thread: a test acts, then pumps through until() until the logs
 * show the outcome. RawPeer goes around the transport and sends hand-made frames, to show how the
 * host answers input that a proper client would not send.
 */
#include "platform/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/NetTestSupport.h"

using namespace platform::net;
using halbrent::test::LoopbackSettings;
using halbrent::test::PumpUntil;
using halbrent::test::UniqueAppId;

namespace {

using Kind = TransportEvent::Kind;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A small session world: one host and clients on loopback, each transport
// with a log that the test reads.
struct World {
    AppId app = UniqueAppId();
    uint16_t discovery = halbrent::test::TestDiscoveryPort();
    std::vector<std::unique_ptr<SessionTransport>> nodes;
    std::vector<std::vector<TransportEvent>> events;
    std::vector<std::string> logs;

    // Adds a transport that neither hosts nor joins yet, with an event log at the same index. The
    // returned reference outlives later calls, because growing the vector moves only the owning
    // pointers. Both hooks capture this, so a World must stay at its address while its nodes live.
    SessionTransport& add() {
        nodes.push_back(std::make_unique<SessionTransport>(LoopbackSettings(discovery)));
        events.emplace_back();
        nodes.back()->log = [this](const std::string& l) { logs.push_back(l); };
        // join() returns only with its result, and the host it waits for runs on this same thread,
        // so the hook has to pump the host or no answer would come.
        nodes.back()->whileJoining = [this] { pumpAll(); };
        return *nodes.back();
    }
    SessionDescription description(const std::string& name = "test", uint32_t flags = 0x40) {
        SessionDescription d;
        d.flags = flags;
        d.application = app;
        d.name = name;
        // 111 and 7 are also the defaults of joinNode(); a joiner that brings another pair is
        // turned away as OtherVersion.
        d.user1 = 111;
        d.user2 = 7;
        return d;
    }
    SessionTransport& hostNode(const std::string& name = "Host") {
        SessionTransport& h = add();
        EXPECT_TRUE(h.host(description(), name));
        return h;
    }
    JoinResult joinNode(SessionTransport& host, const std::string& name, uint32_t user1 = 111,
                        uint32_t user2 = 7) {
        // The node is added before the attempt, so a refused joiner takes up an index in nodes and
        // events too.
        SessionTransport& c = add();
        return c.join(Address{kLoopback, host.gamePort()}, app, user1, user2, name);
    }
    // Empties each node's event queue in node order. The logs are only appended to, so count() and
    // messages() give totals since the World began, not what is new.
    void pumpAll() {
        for (size_t i = 0; i < nodes.size(); ++i) {
            TransportEvent e;
            while (nodes[i]->poll(e)) events[i].push_back(std::move(e));
        }
    }
    // Returns whether done came true within ms. With a condition that is never true it pumps for
    // the whole time, which tests use to show that nothing further arrives.
    bool until(const std::function<bool()>& done, int ms = 5000) {
        return PumpUntil([this] { pumpAll(); }, done, ms);
    }
    size_t count(size_t node, Kind kind) const {
        size_t n = 0;
        for (const auto& e : events[node]) n += e.kind == kind;
        return n;
    }
    std::vector<std::string> messages(size_t node) const {
        std::vector<std::string> out;
        for (const auto& e : events[node])
            if (e.kind == Kind::Message) out.emplace_back(e.data.begin(), e.data.end());
        return out;
    }
};

// A raw TCP peer that speaks frames by hand, as a misbehaving program would.
struct RawPeer {
    TcpSocket socket;
    FrameReader reader;

    bool connect(uint16_t port) { return socket.connect(Address{kLoopback, port}, 2000); }
    void send(const std::string& bytes) {
        size_t moved = 0;
        socket.sendAll(bytes.data(), bytes.size(), moved, 2000);
    }
    // Introduces the peer as a joining client would. Both ids in the frame are 0, since the host
    // has yet to assign one; it comes back in the Welcome.
    void hello(const AppId& app, uint32_t u1, uint32_t u2, const std::string& name) {
        const std::string h = EncodeHello(Hello{app, u1, u2, name});
        send(EncodeFrame(FrameKind::Hello, 0, 0, h.data(), h.size()));
    }
    // Reads what has come; false once the host has closed the link.
    bool read(std::vector<Frame>& frames) {
        char buffer[4096];
        for (;;) {
            size_t got = 0;
            // The zero time-out takes only what has already arrived. One call yields at most 4096
            // bytes, so the loop goes on as long as data comes.
            const IoResult r = socket.receiveWait(buffer, sizeof buffer, got, 0);
            if (r == IoResult::Done) {
                reader.feed(buffer, got);
                continue;
            }
            // Frames are taken out before the result is returned, so a Refuse that arrived just
            // ahead of the close still reaches the caller.
            Frame f;
            while (reader.next(f) == FrameReader::Status::Ready) frames.push_back(f);
            return r == IoResult::WouldBlock;
        }
    }
};

} // namespace

// --- wire forms --------------------------------------------------------------------------

TEST(SessionWire, FramesSurviveAnySplitAndBadFramesStopTheReader) {
    const std::string a = EncodeFrame(FrameKind::Data, 3, 0, "abcd", 4);
    const std::string b = EncodeFrame(FrameKind::KeepAlive, 1, 2, nullptr, 0);
    const std::string stream = a + b;
    // Splits 0 and stream.size() make one of the two feeds empty; those between cut through the
    // length, the header, the payload or the border of the two frames. The reader must keep the
    // unfinished part from one feed to the next, and got collects over both.
    for (size_t split = 0; split <= stream.size(); ++split) {
        FrameReader r;
        r.feed(stream.data(), split);
        std::vector<Frame> got;
        Frame f;
        while (r.next(f) == FrameReader::Status::Ready) got.push_back(f);
        r.feed(stream.data() + split, stream.size() - split);
        while (r.next(f) == FrameReader::Status::Ready) got.push_back(f);
        ASSERT_EQ(got.size(), 2u) << split;
        EXPECT_EQ(got[0].from, 3u);
        EXPECT_EQ(std::string(got[0].payload.begin(), got[0].payload.end()), "abcd");
        EXPECT_EQ(got[1].kind, FrameKind::KeepAlive);
        EXPECT_EQ(got[1].to, 2u);
    }
    struct Bad {
        const char* what;
        std::string bytes;
    };
    std::string overCap = EncodeFrame(FrameKind::Data, 0, 0, nullptr, 0);
    // The length of a frame without payload is 9, so 9 + kMaxFramePayload is the largest allowed
    // and this is one more. It goes into the first four bytes, lowest byte first. The bytes it
    // promises never follow, so the reader has to refuse on the length alone instead of waiting
    // for them.
    const uint32_t huge = 9 + kMaxFramePayload + 1;
    for (int i = 0; i < 4; ++i) overCap[i] = static_cast<char>((huge >> (8 * i)) & 0xFF);
    std::string unknown = EncodeFrame(FrameKind::Data, 0, 0, nullptr, 0);
    // The kind is the byte right after the four of the length.
    unknown[4] = 99;
    std::string tooShort = EncodeFrame(FrameKind::Data, 0, 0, nullptr, 0);
    // Lowers the length from 9 to 8, one less than the smallest frame; its other three bytes are
    // already 0.
    tooShort[0] = 8;
    for (const Bad& bad : {Bad{"over the cap", overCap}, Bad{"unknown kind", unknown},
                           Bad{"shorter than a header", tooShort}}) {
        FrameReader r;
        r.feed(bad.bytes.data(), bad.bytes.size());
        Frame f;
        EXPECT_EQ(r.next(f), FrameReader::Status::Bad) << bad.what;
        r.feed(a.data(), a.size()); // nothing after a bad frame is read
        EXPECT_EQ(r.next(f), FrameReader::Status::Bad) << bad.what;
    }
}

TEST(SessionWire, IntroductionsAndAnswersAreChecked) {
    AppId app = UniqueAppId();
    // A boundary case: 63 characters must come back whole, while a later test has join() refuse 64
    // as BadName.
    Hello h{app, 5, 6, std::string(63, 'n')};
    const std::string enc = EncodeHello(h);
    Hello back;
    ASSERT_TRUE(DecodeHello(std::vector<uint8_t>(enc.begin(), enc.end()), back));
    EXPECT_EQ(back.name, h.name);
    EXPECT_EQ(back.user2, 6u);
    std::vector<uint8_t> unterminated(enc.begin(), enc.end());
    // The name starts at byte 24 and runs to the end. Filled with x it has no closing zero, and
    // the decoder must refuse it instead of looking for the end beyond the buffer.
    std::fill(unterminated.begin() + 24, unterminated.end(), 'x');
    EXPECT_FALSE(DecodeHello(unterminated, back));
    // One byte short, so the size must be checked as well as the content.
    EXPECT_FALSE(DecodeHello(std::vector<uint8_t>(enc.begin(), enc.end() - 1), back));

    SessionDescription d;
    d.application = app;
    d.name = "room";
    d.flags = 0x40;
    const std::string answer = EncodeAnswer(1234, d);
    const auto* p = reinterpret_cast<const uint8_t*>(answer.data());
    uint16_t port = 0;
    SessionDescription got;
    ASSERT_TRUE(DecodeAnswer(p, answer.size(), app, port, got));
    EXPECT_EQ(port, 1234);
    EXPECT_EQ(got, d);
    EXPECT_FALSE(DecodeAnswer(p, answer.size() - 1, app, port, got));
    // The bytes are intact here; the answer is turned down only because it belongs to another
    // application.
    EXPECT_FALSE(DecodeAnswer(p, answer.size(), UniqueAppId(), port, got));
    std::string noName = answer;
    // The name takes the last 64 bytes of an answer, and here too a missing closing zero must be
    // refused.
    std::fill(noName.end() - 64, noName.end(), 'x');
    EXPECT_FALSE(DecodeAnswer(reinterpret_cast<const uint8_t*>(noName.data()), noName.size(), app,
                              port, got));
}

// --- a session on loopback ------------------------------------------------------------------

TEST(SessionTransport, PlayersJoinAndMessagesArriveOnceInTheSendersOrder) {
    World w;
    SessionTransport& host = w.hostNode();
    ASSERT_EQ(w.joinNode(host, "Anna"), JoinResult::Joined);
    ASSERT_EQ(w.joinNode(host, "Bert"), JoinResult::Joined);
    SessionTransport& anna = *w.nodes[1];
    SessionTransport& bert = *w.nodes[2];
    // Joined is known to the client at once, but the host's own events are counted only after they
    // have been polled into its log.
    ASSERT_TRUE(w.until([&] { return w.count(0, Kind::PlayerCreated) == 2; }));
    // Anna hears of Bert; ids are the host's, nonzero and distinct.
    ASSERT_TRUE(w.until([&] { return w.count(1, Kind::PlayerCreated) == 1; }));
    // Bert's is the first event Anna logs: the host, there before her, brings no PlayerCreated and
    // is found through players() instead.
    EXPECT_EQ(w.events[1][0].name, "Bert");
    EXPECT_NE(anna.localId(), 0u);
    EXPECT_NE(anna.localId(), bert.localId());
    EXPECT_NE(anna.localId(), host.localId());
    ASSERT_EQ(host.players().size(), 3u);
    EXPECT_EQ(host.players()[0].name, "Host");
    EXPECT_TRUE(host.players()[0].local);
    ASSERT_EQ(bert.players().size(), 3u);

    for (int i = 0; i < 20; ++i) {
        const std::string m = "a" + std::to_string(i);
        ASSERT_TRUE(anna.send(kAllPlayers, m.data(), m.size()));
    }
    const std::string toBert = "only bert";
    ASSERT_TRUE(host.send(bert.localId(), toBert.data(), toBert.size()));
    // Bert expects Anna's 20 and the host's one, 21 in all. The host expects 20, as what it sends
    // is not handed back to it.
    ASSERT_TRUE(w.until([&] { return w.messages(0).size() == 20 && w.messages(2).size() == 21; }));
    w.until([] { return false; }, 50); // nothing more comes
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) expected.push_back("a" + std::to_string(i));
    EXPECT_EQ(w.messages(0), expected);
    EXPECT_TRUE(w.messages(1).empty()); // never to the sender itself
    // Order is promised per sender only. The host's message may fall anywhere among Anna's, so it
    // is counted once and removed before the sequence is compared.
    std::vector<std::string> bertSaw = w.messages(2);
    EXPECT_EQ(std::count(bertSaw.begin(), bertSaw.end(), toBert), 1);
    bertSaw.erase(std::remove(bertSaw.begin(), bertSaw.end(), toBert), bertSaw.end());
    EXPECT_EQ(bertSaw, expected);
    for (const auto& e : w.events[2])
        if (e.kind == Kind::Message && e.data != Bytes(toBert)) {
            EXPECT_EQ(e.from, anna.localId());
        }
}

TEST(SessionTransport, TheHostStampsTheTrueSenderAndEndsLinksThatBreakTheRules) {
    World w;
    SessionTransport& host = w.hostNode();
    ASSERT_EQ(w.joinNode(host, "Anna"), JoinResult::Joined);
    SessionTransport& anna = *w.nodes[1];
    ASSERT_TRUE(w.until([&] { return w.count(0, Kind::PlayerCreated) == 1; }));

    struct Case {
        const char* what;
        std::function<std::string(uint32_t self)> frame;
        // True where the host must close the link. A forged sender is the one case that keeps it:
        // the host puts the true id in place of the claimed one and passes the message on.
        bool linkEnds;
    };
    std::string overCap = EncodeFrame(FrameKind::Data, 0, 0, nullptr, 0);
    const uint32_t huge = 9 + kMaxFramePayload + 1;
    for (int i = 0; i < 4; ++i) overCap[i] = static_cast<char>((huge >> (8 * i)) & 0xFF);
    const Case cases[] = {
        {"forged sender",
         [&](uint32_t) { return EncodeFrame(FrameKind::Data, anna.localId(), 0, "fake", 4); },
         false},
        {"frame over the cap", [&](uint32_t) { return overCap; }, true},
        {"unknown kind",
         [](uint32_t) {
             std::string f = EncodeFrame(FrameKind::Data, 0, 0, "x", 1);
             // Byte 4 is the kind; the rest of the frame stays well formed, so nothing else can be
             // the cause of the refusal.
             f[4] = 77;
             return f;
         },
         true},
        {"recipient that names no player",
         [](uint32_t) { return EncodeFrame(FrameKind::Data, 0, 4000, "x", 1); }, true},
        {"a second introduction",
         [&](uint32_t) {
             const std::string h = EncodeHello(Hello{w.app, 111, 7, "again"});
             return EncodeFrame(FrameKind::Hello, 0, 0, h.data(), h.size());
         },
         true},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh peer, since most of them cost the peer its link.
        RawPeer peer;
        ASSERT_TRUE(peer.connect(host.gamePort()));
        peer.hello(w.app, 111, 7, "Raw");
        std::vector<Frame> frames;
        ASSERT_TRUE(PumpUntil([&] { w.pumpAll(), peer.read(frames); },
                              [&] { return !frames.empty(); }));
        ASSERT_EQ(frames[0].kind, FrameKind::Welcome) << c.what;
        // The Welcome is addressed to the new player, so its to field tells the peer the id it was
        // given.
        const uint32_t self = frames[0].to;
        // Messages and log lines pile up over the cases, so each case compares with the counts
        // from just before its frame.
        const size_t annaBefore = w.messages(1).size();
        const size_t logsBefore = w.logs.size();
        peer.send(c.frame(self));
        bool open = true;
        // Stops at whichever comes first, the closed link or a message at Anna's. If neither comes
        // within 1000 ms, open stays true and a case that expects the link to end fails below.
        PumpUntil([&] { w.pumpAll(), open = peer.read(frames); },
                  [&] { return !open || w.messages(1).size() > annaBefore; }, 1000);
        EXPECT_EQ(!open, c.linkEnds) << c.what;
        if (c.linkEnds) {
            EXPECT_GT(w.logs.size(), logsBefore) << c.what;
        } else {
            // Anna hears it from the raw peer, whatever the frame claimed.
            ASSERT_TRUE(w.until([&] { return w.messages(1).size() > annaBefore; })) << c.what;
            EXPECT_EQ(w.events[1].back().from, self) << c.what;
        }
    }
    // The session goes on.
    ASSERT_TRUE(anna.send(kAllPlayers, "still", 5));
    ASSERT_TRUE(w.until([&] { return !w.messages(0).empty() && w.messages(0).back() == "still"; }));
    EXPECT_TRUE(host.active());
    EXPECT_TRUE(anna.active());
}

TEST(SessionTransport, JoinsAreRefusedWithTheirReason) {
    World w;
    SessionTransport& host = w.hostNode();
    // These two joiners differ from the host's 111 and 7 in one value each, so a mismatch in
    // either is enough for a refusal.
    EXPECT_EQ(w.joinNode(host, "Old", 111, 6), JoinResult::OtherVersion);
    EXPECT_EQ(w.joinNode(host, "Odd", 112, 7), JoinResult::OtherVersion);
    {
        // One transport makes both attempts: a refused join must leave it inactive and able to try
        // again.
        SessionTransport& c = w.add();
        EXPECT_EQ(c.join(Address{kLoopback, host.gamePort()}, UniqueAppId(), 111, 7, "Other"),
                  JoinResult::OtherApplication);
        EXPECT_EQ(c.join(Address{kLoopback, host.gamePort()}, w.app, 111, 7, std::string(64, 'n')),
                  JoinResult::BadName);
        EXPECT_FALSE(c.active());
    }
    // A raw introduction with an unterminated name is refused by the host too.
    {
        RawPeer peer;
        ASSERT_TRUE(peer.connect(host.gamePort()));
        std::string h = EncodeHello(Hello{w.app, 111, 7, ""});
        std::fill(h.begin() + 24, h.end(), 'x');
        peer.send(EncodeFrame(FrameKind::Hello, 0, 0, h.data(), h.size()));
        std::vector<Frame> frames;
        bool open = true;
        // Runs until the link is closed; the first frame must still be the Refuse, so the host has
        // to send it before it closes.
        PumpUntil([&] { w.pumpAll(), open = peer.read(frames); }, [&] { return !open; });
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0].kind, FrameKind::Refuse);
    }
    SessionDescription closed = host.description();
    // Keeps 0x40 and adds 0x20 and 0x01. With these flags the session takes no more players but
    // goes on for those in it.
    closed.flags = 0x61;
    ASSERT_TRUE(host.setDescription(closed));
    EXPECT_EQ(w.joinNode(host, "Late"), JoinResult::Closed);
    // Only the host itself is left, so none of the refused joiners was counted as a player, not
    // even for a while after the refusal.
    EXPECT_EQ(host.players().size(), 1u);
    EXPECT_TRUE(host.active());
}

TEST(SessionTransport, TheThirtyThirdPlayerFindsTheSessionFull) {
    World w;
    SessionTransport& host = w.hostNode();
    // Starts at 1 because the host takes the first place, so kMaxSessionPlayers - 1 clients fill
    // the session.
    for (int i = 1; i < kMaxSessionPlayers; ++i)
        ASSERT_EQ(w.joinNode(host, "P" + std::to_string(i)), JoinResult::Joined) << i;
    EXPECT_EQ(w.joinNode(host, "Extra"), JoinResult::Full);
    EXPECT_EQ(host.players().size(), size_t(kMaxSessionPlayers));
    // The test never sets currentPlayers, so the transport must keep it in step with the list of
    // players.
    EXPECT_EQ(host.description().currentPlayers, uint32_t(kMaxSessionPlayers));
}

TEST(SessionTransport, ADroppedClientLearnsItBeforeItsLinkCloses) {
    World w;
    SessionTransport& host = w.hostNode();
    ASSERT_EQ(w.joinNode(host, "Anna"), JoinResult::Joined);
    ASSERT_EQ(w.joinNode(host, "Bert"), JoinResult::Joined);
    const uint32_t anna = w.nodes[1]->localId();
    ASSERT_TRUE(w.until([&] { return w.count(0, Kind::PlayerCreated) == 2; }));
    ASSERT_TRUE(host.dropPlayer(anna));
    // No pump runs between the two calls, so the false shows that the first one removes the player
    // at once and not on a later poll.
    EXPECT_FALSE(host.dropPlayer(anna));
    ASSERT_TRUE(w.until([&] { return w.count(1, Kind::SessionLost) == 1; }));
    // Anna: the notice about herself, then the lost session.
    std::vector<Kind> annaSaw;
    // Bert's arrival is left out; what counts is the order of the two events that end Anna's
    // session.
    for (const auto& e : w.events[1])
        if (e.kind != Kind::PlayerCreated) annaSaw.push_back(e.kind);
    ASSERT_EQ(annaSaw, (std::vector<Kind>{Kind::PlayerDestroyed, Kind::SessionLost}));
    ASSERT_TRUE(w.until([&] { return w.count(2, Kind::PlayerDestroyed) == 1; }));
    // The host hears of its own drop as well, and the second, failed call adds no further event.
    EXPECT_EQ(w.count(0, Kind::PlayerDestroyed), 1u);
    EXPECT_EQ(host.players().size(), 2u);
    EXPECT_EQ(w.nodes[2]->players().size(), 2u);
    EXPECT_FALSE(w.nodes[1]->active());
}

TEST(SessionTransport, SilentPeersAndLostHostsAreNoticed) {
    World w;
    SessionTransport& host = w.hostNode();
    // Set after host() has already run, so the new time-out must take effect on a running session.
    host.settings().keepAliveTimeoutMs = 200;
    // A peer that is introduced and then says nothing, not even keep-alive.
    RawPeer peer;
    ASSERT_TRUE(peer.connect(host.gamePort()));
    peer.hello(w.app, 111, 7, "Mute");
    ASSERT_TRUE(w.until([&] { return w.count(0, Kind::PlayerCreated) == 1; }));
    // The peer's socket stays open all along, so only its silence can make the host give it up.
    ASSERT_TRUE(w.until([&] { return w.count(0, Kind::PlayerDestroyed) == 1; }, 3000));
    // A client whose host goes away loses the session.
    ASSERT_EQ(w.joinNode(host, "Anna"), JoinResult::Joined);
    w.until([] { return false; }, 100); // keep-alive keeps a pumped client
    EXPECT_EQ(w.count(0, Kind::PlayerDestroyed), 1u);
    host.close();
    ASSERT_TRUE(w.until([&] { return w.count(1, Kind::SessionLost) == 1; }));
}

TEST(SessionTransport, ALinkThatCannotTakeMoreIsDroppedInsteadOfBlockingTheSender) {
    World w;
    SessionTransport& host = w.hostNode();
    // 262144 bytes, so with nothing taken by the socket four blocks of 60000 would fit (240000)
    // and a fifth (300000) would not.
    host.settings().sendQueueLimit = 256 * 1024;
    RawPeer peer; // never reads
    ASSERT_TRUE(peer.connect(host.gamePort()));
    peer.hello(w.app, 111, 7, "Slow");
    ASSERT_TRUE(w.until([&] { return w.count(0, Kind::PlayerCreated) == 1; }));
    const std::string block(60000, 'x');
    const auto start = std::chrono::steady_clock::now();
    // The 200 blocks come to 12000000 bytes, which leaves plenty to fill the socket buffers before
    // the queue limit is passed. The loop ends early once the peer is dropped and the player count
    // falls from 2 to 1.
    for (int i = 0; i < 200 && host.players().size() == 2; ++i)
        host.send(kAllPlayers, block.data(), block.size());
    // A send that waited for the peer to read would hang here, as the peer never does.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    w.pumpAll();
    EXPECT_EQ(host.players().size(), 1u);
    EXPECT_EQ(w.count(0, Kind::PlayerDestroyed), 1u);
}

TEST(SessionTransport, GroupSendsReachEachMember) {
    World w;
    SessionTransport& host = w.hostNode();
    for (const char* n : {"Anna", "Bert", "Cara"}) ASSERT_EQ(w.joinNode(host, n), JoinResult::Joined);
    SessionTransport& anna = *w.nodes[1];
    // The id is built from the creator's player id and a number of her own, 3 here.
    const uint32_t group = SessionTransport::GroupId(anna.localId(), 3);
    ASSERT_TRUE(anna.createGroup(group, "friends"));
    ASSERT_TRUE(anna.addToGroup(group, w.nodes[2]->localId()));
    ASSERT_TRUE(anna.addToGroup(group, host.localId()));
    // The host learns of the group through Anna's link, so the test waits until its copy is
    // complete. Anna has not added herself, which makes two members and not three.
    ASSERT_TRUE(w.until([&] { return host.groupMembers(group).size() == 2; }));
    ASSERT_TRUE(anna.send(group, "g", 1));
    ASSERT_TRUE(w.until([&] { return w.messages(0).size() == 1 && w.messages(2).size() == 1; }));
    w.until([] { return false; }, 50);
    // Node 3 is Cara, who is in the session but not in the group.
    EXPECT_TRUE(w.messages(3).empty());
    // Another player cannot change Anna's group.
    ASSERT_TRUE(w.nodes[3]->addToGroup(group, w.nodes[3]->localId()));
    w.until([] { return false; }, 50);
    // Cara's call returned true although the change is not accepted, so the member count at the
    // host is what tells.
    EXPECT_EQ(host.groupMembers(group).size(), 2u);
    ASSERT_TRUE(anna.destroyGroup(group));
    ASSERT_TRUE(w.until([&] { return host.groupMembers(group).empty(); }));
}

TEST(SessionTransport, DiscoveryFindsEveryOpenHostOnTheMachine) {
    World w;
    SessionTransport& a = w.add();
    SessionTransport& b = w.add();
    ASSERT_TRUE(a.host(w.description("first"), "A"));
    ASSERT_TRUE(b.host(w.description("second"), "B"));
    EXPECT_NE(a.discoveryPort(), b.discoveryPort());
    SessionTransport& seeker = w.add();
    std::vector<FoundSession> found;
    ASSERT_TRUE(PumpUntil(
        [&] {
            w.pumpAll();
            // Asked again in each round, because the hosts can answer only when pumped and a
            // datagram may get lost.
            seeker.enumerate(0, w.app);
            found = seeker.foundSessions();
        },
        [&] { return found.size() == 2; }));
    std::vector<std::string> names;
    for (const auto& f : found) names.push_back(f.description.name);
    // The answers may come in either order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
    // The address found is where to join.
    const FoundSession& first = found[0].description.name == "first" ? found[0] : found[1];
    // An answer comes from the discovery side, but the address kept must carry the game port, or
    // the join below would go to the wrong socket.
    EXPECT_EQ(first.address.port, a.gamePort());
    EXPECT_EQ(seeker.join(first.address, w.app, 111, 7, "S"), JoinResult::Joined);
    // One host at an address; a closed session answers with its flags.
    SessionDescription closed = b.description();
    closed.flags = 0x61;
    b.setDescription(closed);
    SessionTransport& other = w.add();
    other.forgetFoundSessions();
    ASSERT_TRUE(PumpUntil(
        [&] {
            w.pumpAll();
            other.enumerate(kLoopback, w.app);
            found = other.foundSessions();
        },
        [&] {
            return found.size() == 2 && std::all_of(found.begin(), found.end(), [](auto& f) {
                       return f.description.name != "second" || f.description.closed();
                   });
        }));
    // Another application's seeker hears nothing.
    SessionTransport& stranger = w.add();
    PumpUntil(
        [&] {
            w.pumpAll();
            // A new id in each round, none of them the one the two hosts were given.
            stranger.enumerate(0, UniqueAppId());
        },
        [] { return false; }, 100);
    EXPECT_TRUE(stranger.foundSessions().empty());
}

TEST(SessionTransport, HostsAndClosesManyTimesInOneRun) {
    World w;
    SessionTransport& host = w.add();
    // One transport goes through all the rounds, so close() has to give up ports, links and
    // players fully enough for host() to work again.
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(host.host(w.description(), "Host")) << round;
        // The refused second call must leave the running session as it is, since the client joins
        // it just below.
        EXPECT_FALSE(host.host(w.description(), "Twice"));
        // Made outside World, so pumpAll() does not reach it; its hook pumps the host directly. It
        // is destroyed at the end of the round, after the host has closed.
        SessionTransport c(LoopbackSettings(w.discovery));
        c.whileJoining = [&] { host.pump(); };
        ASSERT_EQ(c.join(Address{kLoopback, host.gamePort()}, w.app, 111, 7, "C"),
                  JoinResult::Joined)
            << round;
        ASSERT_TRUE(c.send(kAllPlayers, "r", 1));
        TransportEvent e;
        bool message = false;
        ASSERT_TRUE(PumpUntil(
            [&] {
                while (host.poll(e)) message = message || e.kind == Kind::Message;
            },
            [&] { return message; }));
        host.close();
        EXPECT_FALSE(host.active());
        // The port goes back to 0, so the port of an ended session cannot be taken for one that
        // still listens.
        EXPECT_EQ(host.gamePort(), 0);
    }
}
