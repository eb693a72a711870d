// Two and three real game processes on loopback, scripted through the game's
// multiplayer test switches, and the test itself as a misbehaving peer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/EventClasses.h"
#include "core/ZUEvent.h"
#include "frontend/NetSession.h"
#include "platform/Session.h"
#include "screen/ChatWindow.h"
#include "support/GameProcesses.h"
#include "support/NetTestSupport.h"

using halbrent::test::GameProcess;
using namespace platform::net;

namespace {

const char* const kGame = "scenarios/1836";

// The switches every machine of one test shares.
// A tag of the test's own keeps its machines apart from those of tests that
// run beside it.
uint32_t TestTag() {
    static const uint32_t tag = [] {
        const auto id = halbrent::test::UniqueAppId();
        return (uint32_t(id[0]) | uint32_t(id[1]) << 8 | uint32_t(id[2]) << 16) + 1;
    }();
    return tag;
}

// The generator's seed of both machines. Seeded from the clock, the host's
// simulation would differ from run to run (rebels rising on the first day
// in some runs only), and what the orders find with it.
constexpr const char* kSeed = "7";

std::vector<std::string> Common(uint16_t discovery, std::vector<std::string> more) {
    std::vector<std::string> args = {"--frames",         "3000", "--game", kGame,
                                     "--discovery-port", std::to_string(discovery),
                                     "--keepalive",      "3000", "--net-tag",
                                     std::to_string(TestTag()), "--seed", kSeed};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A game of two whose machines each play a country at the fastest speed
// and write "end.zug" at its end, with a long keep-alive time-out: the
// switches of the host (Hosta) or of its client (Anna), then `more`.
enum class Side { Host, Client };
std::vector<std::string> OfTwo(uint16_t discovery, Side side, int country,
                               const std::vector<std::string>& more) {
    std::vector<std::string> args;
    if (side == Side::Host)
        args = {"--host", "Room", "--name", "Hosta", "--players", "2"};
    else
        args = {"--join", "127.0.0.1", "--name", "Anna"};
    args.insert(args.end(), {"--keepalive", "30000", "--country", std::to_string(country),
                             "--game-speed", "7", "--save", "end.zug"});
    args.insert(args.end(), more.begin(), more.end());
    return Common(discovery, std::move(args));
}

int HostPort(const GameProcess& host) {
    const auto lines = host.matching("^hosting ");
    return lines.empty() ? 0 : std::stoi(lines[0].substr(8));
}

std::string Dump(const std::vector<const GameProcess*>& all) {
    std::string out;
    for (const GameProcess* p : all) out += p->dump();
    return out;
}

} // namespace

TEST(NetProcesses, ThreeMachinesFindJoinChatAndStartTogether) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    GameProcess host("host"), anna("anna"), bert("bert");
    // Nobody leaves in this run: a machine loading slowly on a busy computer
    // must not be dropped for silence (the later switch wins).
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM,
                           Common(discovery, {"--host", "Room", "--name", "Hosta", "--players",
                                              "3", "--country", "0", "--chat", "hello all",
                                              "--quit-after-timer", "20", "--keepalive", "30000"})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    // Anna finds the host by asking the network, Bert at its address.
    ASSERT_TRUE(anna.start(HALBRENT_PROGRAM,
                           Common(discovery, {"--join", "lan", "--name", "Anna", "--country", "1",
                                              "--quit-after-timer", "20", "--keepalive", "30000"})));
    ASSERT_TRUE(anna.waitFor("^joined ")) << Dump({&host, &anna});
    ASSERT_TRUE(bert.start(HALBRENT_PROGRAM,
                           Common(discovery, {"--join", "127.0.0.1", "--name", "Bert",
                                              "--country", "2", "--quit-after-timer", "20",
                                              "--keepalive", "30000"})));
    for (GameProcess* p : {&host, &anna, &bert})
        ASSERT_TRUE(p->waitFor("^got 262$")) << Dump({&host, &anna, &bert});

    // Every machine holds the records in the host's order.
    for (GameProcess* p : {&anna, &bert}) {
        EXPECT_GE(p->indexOf("^record 0 Hosta "), 0) << p->dump();
        EXPECT_GE(p->indexOf("^record 1 Anna "), 0) << p->dump();
        EXPECT_GE(p->indexOf("^record 2 Bert "), 0) << p->dump();
    }
    // The chat line arrives once everywhere.
    for (GameProcess* p : {&host, &anna, &bert})
        EXPECT_EQ(p->matching("^chat hello all$").size(), 1u) << p->dump();
    // The host sends 73 once, after the last 11; 262 after every 263.
    EXPECT_EQ(host.matching("^got 73$").size(), 1u);
    EXPECT_EQ(host.matching("^got 11 ").size(), 3u) << host.dump();
    const int started = host.indexOf("^got 73$");
    for (const std::string& ready : host.matching("^got 11 "))
        EXPECT_LT(host.indexOf("^" + ready + "$"), started);
    EXPECT_EQ(host.matching("^got 263 ").size(), 3u) << host.dump();
    const int timer = host.indexOf("^got 262$");
    for (const char* slot : {"^got 263 0$", "^got 263 1$", "^got 263 2$"}) {
        EXPECT_GE(host.indexOf(slot), 0) << slot;
        EXPECT_LT(host.indexOf(slot), timer) << slot;
    }
    for (GameProcess* p : {&anna, &bert}) EXPECT_EQ(p->matching("^got 73$").size(), 1u);
    for (GameProcess* p : {&host, &anna, &bert}) EXPECT_EQ(p->wait(), 0) << p->dump();
    // Every machine plays with both clients' countries (the host's 0 is no
    // country of the game), a client's own included, whether its choice
    // reached the host before or after the next player joined it.
    for (GameProcess* p : {&host, &anna, &bert})
        for (const char* country : {"1", "2"})
            EXPECT_EQ(p->matching(std::string("^country ") + country + " [A-Z0-9]+$").size(), 1u)
                << p->dump();
}

TEST(NetProcesses, KilledMachinesNeitherHoldTheStartNorGoUnnoticed) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    GameProcess host("host"), anna("anna"), bert("bert");
    // A kill must be noticed by the closed connection, well before the
    // keep-alive's time-out (a minute here) could drop anyone. The waits
    // below stay under that minute but leave a busy computer its time.
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.end(), {"--keepalive", "60000"});
        return Common(discovery, more);
    };
    const int noticed = 30000;
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, with({"--host", "Room", "--name", "Hosta",
                                                   "--players", "3"})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    ASSERT_TRUE(anna.start(HALBRENT_PROGRAM,
                           with({"--join", "127.0.0.1", "--name", "Anna"})));
    ASSERT_TRUE(anna.waitFor("^joined ")) << Dump({&host, &anna});
    // Bert joins but never finishes loading.
    ASSERT_TRUE(bert.start(HALBRENT_PROGRAM, with({"--join", "127.0.0.1", "--name", "Bert",
                                                   "--never-ready"})));
    ASSERT_TRUE(bert.waitFor("^joined ")) << Dump({&host, &bert});
    ASSERT_TRUE(anna.waitFor("^got 11 ")) << Dump({&host, &anna, &bert});
    ASSERT_TRUE(host.waitFor("^got 11 2$")) << host.dump();
    EXPECT_EQ(host.indexOf("^got 73$"), -1); // Bert holds the start while he is there
    bert.kill();
    // Gone, he becomes a player destroyed on the host at once and no longer
    // holds the start.
    ASSERT_TRUE(host.waitFor("^log session: player 3 Bert left$", noticed)) << host.dump();
    ASSERT_TRUE(host.waitFor("^got 262$")) << Dump({&host, &anna});
    ASSERT_TRUE(anna.waitFor("^got 262$")) << Dump({&host, &anna});
    // A killed host: the client loses the session and is told.
    host.kill();
    ASSERT_TRUE(anna.waitFor("^log session: lost$", noticed)) << anna.dump();
    EXPECT_TRUE(anna.waitFor("HOST_DROP_MSG_CLIENT", noticed)) << anna.dump();
}

namespace {

// The test as a peer that speaks raw frames to a host process.
struct RawPeer {
    TcpSocket socket;
    FrameReader reader;
    uint32_t id = 0;

    bool connect(int port) { return socket.connect(Address{kLoopback, uint16_t(port)}, 3000); }
    void send(const std::string& bytes) {
        size_t moved = 0;
        socket.sendAll(bytes.data(), bytes.size(), moved, 3000);
    }
    void hello(const AppId& app, uint32_t checksum, uint32_t version, const std::string& name) {
        const std::string h = EncodeHello(Hello{app, checksum, version, name});
        send(EncodeFrame(FrameKind::Hello, 0, 0, h.data(), h.size()));
    }
    // The first frame the host answers with (Welcome or Refuse), or none.
    bool answer(Frame& frame) {
        char buffer[4096];
        for (int i = 0; i < 300; ++i) {
            if (reader.next(frame) == FrameReader::Status::Ready) return true;
            size_t got = 0;
            const IoResult r = socket.receiveWait(buffer, sizeof buffer, got, 20);
            if (r == IoResult::Done) reader.feed(buffer, got);
            if (r == IoResult::Closed || r == IoResult::Failed) return reader.next(frame) == FrameReader::Status::Ready;
        }
        return false;
    }
    void sendMessage(const CZUEvent& m, uint32_t forgedFrom = 0) {
        auto wire = CZUEvent::MakeWireCopy(m);
        send(EncodeFrame(FrameKind::Data, forgedFrom, 0, wire->GetBuffer(),
                         size_t(wire->GetDatagramSize())));
    }
};

} // namespace

TEST(NetProcesses, AMisbehavingPeerIsRefusedAndTheSessionGoesOn) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    GameProcess host("host"), anna("anna");
    // Raw peers send no keep-alive: a long time-out keeps them in.
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, Common(discovery, {"--host", "Room", "--name", "Hosta",
                                                                "--players", "9", "--keepalive",
                                                                "60000"})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    ASSERT_TRUE(anna.start(HALBRENT_PROGRAM,
                           Common(discovery, {"--join", "127.0.0.1", "--name", "Anna"})));
    ASSERT_TRUE(anna.waitFor("^record 1 Anna ")) << Dump({&host, &anna});
    const int port = HostPort(host);
    ASSERT_GT(port, 0);

    // The version words, as the host's discovery answer tells them.
    SessionDescription described;
    {
        UdpSocket seeker;
        ASSERT_TRUE(seeker.bind(Address{kLoopback, 0}));
        const std::string query = EncodeQuery(TaggedAppId(TestTag()));
        const int discoveryAt = std::stoi(host.matching("^hosting ")[0].substr(
            host.matching("^hosting ")[0].rfind(' ') + 1));
        bool answered = false;
        for (int i = 0; i < 200 && !answered; ++i) {
            seeker.sendTo(Address{kLoopback, uint16_t(discoveryAt)}, query.data(), query.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            uint8_t buffer[512];
            size_t got = 0;
            Address from;
            uint16_t gamePort = 0;
            while (seeker.receiveFrom(buffer, sizeof buffer, got, from) == IoResult::Done)
                answered = answered ||
                           DecodeAnswer(buffer, got, TaggedAppId(TestTag()), gamePort, described);
        }
        ASSERT_TRUE(answered);
        EXPECT_EQ(described.name, "Hosta");
        EXPECT_EQ(described.flags, 0x40u);
    }

    // Introductions of another application and of other version words.
    struct Refused {
        AppId app;
        uint32_t checksum, version;
        const char* logged;
    };
    const AppId other = halbrent::test::UniqueAppId();
    for (const Refused& r :
         {Refused{other, described.user1, described.user2, "introduction of another application"},
          Refused{TaggedAppId(TestTag()), described.user1, described.user2 + 1, "other version words"},
          Refused{TaggedAppId(TestTag()), described.user1 + 1, described.user2, "other version words"}}) {
        RawPeer peer;
        ASSERT_TRUE(peer.connect(port));
        const size_t before = host.matching(r.logged).size();
        peer.hello(r.app, r.checksum, r.version, "Stranger");
        Frame answer;
        ASSERT_TRUE(peer.answer(answer)) << r.logged;
        EXPECT_EQ(answer.kind, FrameKind::Refuse) << r.logged;
        ASSERT_TRUE(host.waitFor(r.logged, 3000));
        EXPECT_GT(host.matching(r.logged).size(), before);
    }

    // A frame over the cap ends that link only.
    {
        RawPeer peer;
        ASSERT_TRUE(peer.connect(port));
        peer.hello(TaggedAppId(TestTag()), described.user1, described.user2, "Huge");
        Frame welcome;
        ASSERT_TRUE(peer.answer(welcome));
        ASSERT_EQ(welcome.kind, FrameKind::Welcome);
        std::string frame = EncodeFrame(FrameKind::Data, 0, 0, nullptr, 0);
        const uint32_t huge = 9 + kMaxFramePayload + 1;
        for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>((huge >> (8 * i)) & 0xFF);
        peer.send(frame);
        EXPECT_TRUE(host.waitFor("refused: frame of " + std::to_string(huge), 3000)) << host.dump();
        EXPECT_TRUE(host.waitFor("player [0-9]+ Huge left", 3000)) << host.dump();
    }

    // A joined peer that forges: the sender of its frames, and session
    // messages that speak for other players.
    RawPeer mallory;
    ASSERT_TRUE(mallory.connect(port));
    mallory.hello(TaggedAppId(TestTag()), described.user1, described.user2, "Mallory");
    Frame welcome;
    ASSERT_TRUE(mallory.answer(welcome));
    ASSERT_EQ(welcome.kind, FrameKind::Welcome);
    ASSERT_TRUE(anna.waitFor("^record 2 Mallory ")) << Dump({&host, &anna});
    const std::string annaRecord = anna.matching("^record 1 Anna ")[0];
    const uint32_t annaId = uint32_t(std::stoul(annaRecord.substr(annaRecord.rfind(' ') + 1)));

    // Player data claiming to come from the host (id 1): the host stamps the
    // true sender, and both machines refuse it.
    CCatalogueEvent data(8, kGameId, 0, 108);
    data.SetInt(20, 0);
    data.SetText(32, 64, "Forged");
    data.SetInt(104, 3);
    mallory.sendMessage(data, 1);
    struct Forged {
        int id;
        int32_t value;
        const char* logged;
    };
    const Forged forged[] = {
        {11, int32_t(annaId), "message 11 from player [0-9]+ refused: ready notice for another"},
        {263, 1, "message 263 from player [0-9]+ refused: slot of another player"},
        {263, -3, "message 263 from player [0-9]+ refused: slot of another player"},
        {270, 0, "message 270 from player [0-9]+ refused: slot of another player"},
    };
    for (const Forged& f : forged) {
        CValueEvent m(f.id, f.id == 270 ? kSessionReceiverId : kGameId, f.value);
        mallory.sendMessage(m);
        EXPECT_TRUE(host.waitFor(f.logged, 3000)) << f.logged << host.dump();
    }
    EXPECT_TRUE(host.waitFor("^log Dropped message 8 ", 3000)) << host.dump();
    EXPECT_TRUE(anna.waitFor("^log Dropped message 8 ", 3000)) << anna.dump();
    EXPECT_EQ(anna.indexOf("Forged"), -1);
    EXPECT_EQ(host.indexOf("Forged"), -1);

    // The session goes on: nobody left, and Mallory's own link is still open.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(host.indexOf("Anna left"), -1);
    EXPECT_EQ(host.indexOf("Mallory left"), -1);
    EXPECT_TRUE(host.running());
    EXPECT_TRUE(anna.running());
}

// Player orders on both machines of a two-player game: the host's own orders
// execute at once, the client's (taxes, tariff, spending, maintenance, a
// trade order, a worker moved) come back from the host as execute messages,
// the army the client raises and fills is there on the client at once and
// reaches the host, forged requests are dropped on the host, and after 30 game days both
// machines write the same save; on the small and on the full-size world.
// The client raises the army while the host holds its clock: what a client
// applies at once the host applies when it arrives, so both apply it between
// the same two days only when the host has not run ahead meanwhile.
void PlayOrders(const std::filesystem::path& world, int clientProvince) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    GameProcess host("host", world), anna("anna", world);
    // A machine that loads the full world on a busy computer is silent for
    // a while: the keep-alive time-out is long here (the later switch wins).
    constexpr int kHostCountry = 6, kClientCountry = 9; // GRE and ROM
    // During the hold each player changes a reform back and forth until its
    // costs (charged whatever the cash) have brought the cash below 0, and
    // then asks the host for a loan.
    const std::string kLoan = "50000";
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM,
                           OfTwo(discovery, Side::Host, kHostCountry,
                                 {"--save-at-day", "30", "--hold-at-day", "7", "--watch-messages",
                                  "69,291,295", "--order", "2 tax 0.1 0.2 0.3", "--order",
                                  "3 tariff 0.25", "--order", "4 spending 0.4 0.3 0.2 0.1",
                                  "--order", "hold reforms-into-debt 0 3",
                                  "--order", "hold take-loan " + kLoan,
                                  "--order", "20 loan 6", "--order", "20 loan 9"})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    std::vector<std::string> clientArgs = {"--watch-messages", "69,291,295"};
    for (const std::string& order :
         {std::string("2 tax 0.5 0.4 0.3"), std::string("3 tariff -0.2"),
          std::string("3 trade 5 0 2.5 1 0.5"), std::string("4 maintenance 0.6 0.7"),
          std::string("4 spending 0.3 0.3 0.3 0.1"), std::string("4 workers"),
          std::string("5 forge-tax 6 0.9 0.9 0.9"),
          "5 forge-factory 25 " + std::to_string(clientProvince), std::string("5 forge-workers 6"),
          std::string("6 forge-claim 6 7"), std::string("hold raise 2"),
          std::string("hold reforms-into-debt 0 3"), "hold take-loan " + kLoan,
          std::string("8 forge-executor 4"), std::string("8 forge-executor 8"),
          std::string("9 merge"), std::string("20 loan 6"), std::string("20 loan 9")}) {
        clientArgs.push_back("--order");
        clientArgs.push_back(order);
    }
    ASSERT_TRUE(
        anna.start(HALBRENT_PROGRAM, OfTwo(discovery, Side::Client, kClientCountry, clientArgs)));
    ASSERT_TRUE(halbrent::test::WaitForEach({&host, &anna}, "^saved ", 360000)) << Dump({&host, &anna});

    // The value line logged right after an order, and the last one of a country.
    // A machine's own lines, without the host dispatcher's: the computer's
    // countries' requests are offered to executors between any two lines.
    auto ownLines = [](const GameProcess& p) {
        std::vector<std::string> own;
        for (const std::string& l : p.lines())
            if (l.rfind("executor ", 0) != 0) own.push_back(l);
        return own;
    };
    auto orderAt = [](const std::vector<std::string>& all, const std::string& order) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].rfind("order " + order, 0) == 0) return int(i);
        return -1;
    };
    auto valuesAfter = [&](const GameProcess& p, const std::string& order) {
        const auto all = ownLines(p);
        const int at = orderAt(all, order);
        return at >= 0 && at + 1 < int(all.size()) ? all[at + 1] : std::string();
    };
    auto lastValues = [](const GameProcess& p, int country) {
        const auto lines = p.matching("^values " + std::to_string(country) + " ");
        return lines.empty() ? std::string() : lines.back();
    };
    // The host's orders change its country at once; the client's only once
    // the host's execute message has come back.
    EXPECT_EQ(valuesAfter(host, "tax").rfind("values 6 0.1000 0.2000 0.3000", 0), 0u)
        << Dump({&host, &anna});
    EXPECT_EQ(valuesAfter(anna, "tax").rfind("values 9 0.3300 0.3300 0.3300", 0), 0u)
        << Dump({&host, &anna});
    // Both machines end with the same values: every order applied, no forged one.
    for (int country : {kHostCountry, kClientCountry}) {
        SCOPED_TRACE(country);
        EXPECT_FALSE(lastValues(host, country).empty());
        EXPECT_EQ(lastValues(host, country), lastValues(anna, country));
    }
    // Fields: tax rich, middle, poor, tariff, four spendings, land and naval
    // maintenance (a negative one: not checked).
    auto fields = [](const std::string& line) {
        std::istringstream in(line.substr(line.find(' ', 7) + 1));
        std::vector<float> v;
        for (float x; in >> x;)
            v.push_back(x);
        return v;
    };
    auto expect = [&](const std::vector<float>& got, const std::vector<float>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            if (want[i] >= -1.0f) {
                EXPECT_FLOAT_EQ(got[i], want[i]) << "field " << i;
            }
    };
    expect(fields(lastValues(host, kHostCountry)),
           {0.1f, 0.2f, 0.3f, 0.25f, 0.4f, 0.3f, 0.2f, 0.1f, 1.0f, 1.0f});
    expect(fields(lastValues(host, kClientCountry)),
           {0.5f, 0.4f, 0.3f, -0.2f, -9.0f, -9.0f, -9.0f, -9.0f, 0.6f, 0.7f});
    // The client's new army exists on the client at once, holding the
    // divisions moved into it, and the host ends with the same forces.
    const int raisedAt = anna.indexOf("^raised ");
    ASSERT_GT(raisedAt, 0) << anna.dump();
    EXPECT_GT(anna.indexOf("^held orders given"), raisedAt) << anna.dump();
    EXPECT_GT(host.indexOf("^going on"), host.indexOf("^hold word sent ")) << host.dump();
    const auto annaLines = anna.lines();
    ASSERT_LT(raisedAt + 1, int(annaLines.size()));
    const std::string& raised = annaLines[raisedAt];
    EXPECT_EQ(raised.substr(raised.rfind(' ') + 1), "2") << raised;
    auto forces = [](const std::string& line) {
        std::istringstream in(line.substr(7));
        int country = 0, armies = 0, divisions = 0;
        in >> country >> armies >> divisions;
        return std::vector<int>{country, armies, divisions};
    };
    const std::vector<int> before = forces(annaLines[raisedAt - 1]);
    const std::vector<int> after = forces(annaLines[raisedAt + 1]);
    EXPECT_EQ(after, (std::vector<int>{kClientCountry, before[1] + 1, before[2]})) << anna.dump();
    const std::string lastForces = "^forces " + std::to_string(kClientCountry) + " ";
    ASSERT_FALSE(host.matching(lastForces).empty()) << host.dump();
    EXPECT_EQ(host.matching(lastForces).back(), anna.matching(lastForces).back());
    // Two armies merged by a request to every host executor ({2, -1}): the
    // client's forces stay as they were until the host's answer, which
    // leaves one army fewer; the host's executors took the request, the
    // client's none.
    const int mergedAt = anna.indexOf("^order merge");
    ASSERT_GT(mergedAt, raisedAt) << anna.dump();
    ASSERT_LT(mergedAt + 2, int(annaLines.size()));
    EXPECT_EQ(annaLines[size_t(mergedAt) + 1], annaLines[size_t(mergedAt) + 2]) << anna.dump();
    EXPECT_EQ(forces(anna.matching(lastForces).back())[1], after[1] - 1) << anna.dump();
    EXPECT_EQ(anna.matching("^wire out 69 to 2:-1$").size(), 1u) << anna.dump();
    EXPECT_EQ(host.matching("^wire in 69 from [0-9]+ to 2:-1$").size(), 1u) << host.dump();
    EXPECT_TRUE(anna.matching("^wire in 69 ").empty()) << anna.dump();
    // The host's dispatcher offered the merge to its six executors in their
    // order; the client's offered nothing to any executor.
    const auto hostLines = host.lines();
    const int cameAt = host.indexOf("^wire in 69 from [0-9]+ to 2:-1$");
    ASSERT_GE(cameAt, 0) << host.dump();
    std::vector<std::string> offered;
    for (size_t i = size_t(cameAt) + 1; i < hostLines.size() && offered.size() < 6; ++i) {
        const std::string& l = hostLines[i];
        if (l.rfind("executor ", 0) == 0 && l.size() > 11 && l.substr(l.size() - 11) == " offered 69")
            offered.push_back(l);
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"executor 1 offered 69", "executor 2 offered 69",
                                                 "executor 3 offered 69", "executor 5 offered 69",
                                                 "executor 6 offered 69", "executor 9 offered 69"}))
        << host.dump();
    EXPECT_TRUE(anna.matching("^executor ").empty()) << anna.dump();
    // Tax rates sent to host executors 4 and 8 reached the host and were
    // dropped there: the client's taxes stay as its own order set them.
    for (int n : {4, 8})
        EXPECT_EQ(host.matching("^wire in 291 from [0-9]+ to 2:" + std::to_string(n) + "$").size(),
                  1u)
            << host.dump();

    // The client's trade order and worker move change nothing on the client
    // until the host's execute messages come back; at the end both machines
    // hold the host's answer.
    auto lineAfter = [&](const GameProcess& p, const std::string& order, int k) {
        const auto all = ownLines(p);
        const int at = orderAt(all, order);
        return at >= 0 && at + k < int(all.size()) ? all[at + k] : std::string();
    };
    auto tradeOf = [](const std::string& line, int good) {
        std::istringstream in(line);
        std::string word;
        int country = 0;
        in >> word >> country;
        float amount = 0.0f;
        for (int g = 0; g <= good && in >> amount;)
            ++g;
        return amount;
    };
    const std::string clientTrade = "^trade " + std::to_string(kClientCountry) + " ";
    ASSERT_FALSE(host.matching(clientTrade).empty()) << host.dump();
    ASSERT_FALSE(anna.matching(clientTrade).empty()) << anna.dump();
    EXPECT_NE(tradeOf(lineAfter(anna, "trade", 1), 5), 2.5f);
    EXPECT_EQ(tradeOf(host.matching(clientTrade).back(), 5), 2.5f);
    EXPECT_EQ(host.matching(clientTrade).back(), anna.matching(clientTrade).back());
    const std::string workerBefore = lineAfter(anna, "workers", 1);
    ASSERT_EQ(workerBefore.rfind("worker ", 0), 0u) << anna.dump();
    EXPECT_EQ(lineAfter(anna, "workers", 3), workerBefore) << anna.dump();

    // The four forged requests were dropped and logged on the host.
    EXPECT_GE(host.matching("^log Dropped").size(), 4u) << host.dump();
    EXPECT_EQ(
        host.matching("^log Dropped request 286 from player [0-9]+: speaks for another").size(), 1u)
        << host.dump();
    EXPECT_TRUE(anna.matching("^log Dropped").empty()) << anna.dump();

    // The loans. "loan COUNTRY DEBT cash CASH bonds BONDS": debt and cash.
    auto loanOf = [](const std::string& line) {
        std::istringstream in(line);
        std::string word;
        int country = 0;
        float debt = 0.0f, cash = 0.0f;
        in >> word >> country >> debt >> word >> cash;
        return std::pair<float, float>(debt, cash);
    };
    const float loan = std::stof(kLoan);
    for (const GameProcess* p : {&host, &anna}) {
        const int country = p == &host ? kHostCountry : kClientCountry;
        const std::string own = "loan " + std::to_string(country) + " ";
        SCOPED_TRACE(own);
        // The reforms' costs brought the cash below 0 on the player's own
        // machine, where reforms apply at once.
        const std::string asked = lineAfter(*p, "take-loan", 1);
        const std::string answered = lineAfter(*p, "take-loan", 2);
        ASSERT_EQ(asked.rfind(own, 0), 0u) << p->dump();
        ASSERT_EQ(answered.rfind(own, 0), 0u) << p->dump();
        ASSERT_LT(loanOf(asked).second, 0.0f) << "the loan needs cash below 0: " << p->dump();
        // The loan asked for: on the host it is taken at once, on the client
        // nothing changes until the host's execute message comes back.
        if (p == &host)
            EXPECT_FLOAT_EQ(loanOf(answered).first, loanOf(asked).first + loan) << answered;
        else
            EXPECT_EQ(answered, asked);
        // Both machines hold the loan on day 20, after the hold (which begins
        // by day 17, the clock posting at most ten days at once), and no
        // other loan since: the cash stayed at or above 0.
        const std::string later = "^" + own;
        ASSERT_FALSE(host.matching(later).empty()) << host.dump();
        ASSERT_FALSE(anna.matching(later).empty()) << anna.dump();
        for (const GameProcess* q : {&host, &anna}) {
            const std::string last = q->matching(later).back();
            EXPECT_FLOAT_EQ(loanOf(last).first, loanOf(asked).first + loan) << q->dump();
            EXPECT_GE(loanOf(last).second, 0.0f) << q->dump();
        }
    }
    // Each request went to the host's country executor, which sent the loan
    // to the country on every machine.
    EXPECT_EQ(anna.matching("^wire out 295 to 2:6$").size(), 1u) << anna.dump();
    EXPECT_EQ(host.matching("^wire in 295 from [0-9]+ to 2:6$").size(), 1u) << host.dump();
    EXPECT_EQ(host.matching("^executor 6 offered 295$").size(), 2u) << host.dump();
    for (int country : {kHostCountry, kClientCountry}) {
        const std::string to = " to 3:" + std::to_string(country) + "$";
        EXPECT_EQ(host.matching("^wire out 295" + to).size(), 1u) << host.dump();
        EXPECT_EQ(anna.matching("^wire in 295 from [0-9]+" + to).size(), 1u) << anna.dump();
    }

    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", anna.folder() / "end.zug"));
}

TEST(NetProcesses, PlayerOrdersTakeTheHostRoadAndBothSavesAgree) {
    PlayOrders(halbrent::test::sampleWorldSmall(), 1119);
}

TEST(NetProcesses, PlayerOrdersOnTheFullWorldLeaveTheSameSaves) {
    PlayOrders(halbrent::test::sampleWorld(), 52);
}

// A client's loan repayment (296) is only sent: the client's debt and cash
// stay as they were until the host's execute message comes back, and both
// machines end with the same debt; on the small and on the full-size world.
// The host's executor checks the repayment against the country as it stands
// when the request arrives; the country's cash falls below the 100 a
// repayment needs within its first days, so a request that reaches a host
// running a day ahead (a busy computer) is rightly refused. The client
// therefore repays while the host holds its clock at the start, and the host
// goes on only after the request has reached it.
void RepayLoan(const std::filesystem::path& world) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    GameProcess host("host", world), anna("anna", world);
    // CYP starts with a loan and the cash to repay part of it.
    constexpr int kHostCountry = 6, kClientCountry = 5;
    const std::string client = std::to_string(kClientCountry);
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, OfTwo(discovery, Side::Host, kHostCountry,
                                                   {"--save-at-day", "6", "--hold-at-day", "0",
                                                    "--watch-messages", "296", "--order",
                                                    "5 loan " + client})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    ASSERT_TRUE(anna.start(HALBRENT_PROGRAM, OfTwo(discovery, Side::Client, kClientCountry,
                                                   {"--watch-messages", "296", "--order", "hold repay",
                                                    "--order", "5 loan " + client})));
    ASSERT_TRUE(halbrent::test::WaitForEach({&host, &anna}, "^saved ", 360000)) << Dump({&host, &anna});

    // "loan COUNTRY DEBT cash CASH bonds BONDS"
    auto loanOf = [](const std::string& line, int field) {
        std::istringstream in(line);
        std::string word;
        int country = 0;
        float value[2] = {};
        in >> word >> country >> value[0] >> word >> value[1];
        return value[field];
    };
    const auto lines = anna.lines();
    const int at = anna.indexOf("^order repay");
    ASSERT_GE(at, 0) << anna.dump();
    ASSERT_LT(at + 2, int(lines.size()));
    const std::string before = lines[size_t(at) + 1], after = lines[size_t(at) + 2];
    ASSERT_EQ(before.rfind("loan " + client + " ", 0), 0u) << anna.dump();
    EXPECT_EQ(after, before);
    ASSERT_GE(loanOf(before, 0), 0.01f) << "the repayment needs a loan: " << before;
    ASSERT_GE(loanOf(before, 1), 100.0f) << "the repayment needs cash of 100: " << before;
    const std::string pattern = "^loan " + client + " ";
    ASSERT_FALSE(host.matching(pattern).empty()) << host.dump();
    ASSERT_FALSE(anna.matching(pattern).empty()) << anna.dump();
    const std::string last = anna.matching(pattern).back();
    EXPECT_EQ(host.matching(pattern).back(), last);
    // The request went to the host's country executor, and its execute
    // message to the country came back to the client.
    EXPECT_EQ(anna.matching("^wire out 296 to 2:6$").size(), 1u) << anna.dump();
    EXPECT_EQ(host.matching("^wire in 296 from [0-9]+ to 2:6$").size(), 1u) << host.dump();
    EXPECT_EQ(host.matching("^wire out 296 to 3:" + client + "$").size(), 1u) << host.dump();
    EXPECT_EQ(anna.matching("^wire in 296 from [0-9]+ to 3:" + client + "$").size(), 1u)
        << anna.dump();
    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", anna.folder() / "end.zug"));
}

TEST(NetProcesses, AClientsRepaymentComesBackFromTheHost) {
    RepayLoan(halbrent::test::sampleWorldSmall());
}

TEST(NetProcesses, AClientsRepaymentOnTheFullWorldComesBackFromTheHost) {
    RepayLoan(halbrent::test::sampleWorld());
}

// A client's diplomacy on the host road: its influence attempt, access
// request and alliance (170 applied everywhere, then the invitation 188) are
// only sent, so that nothing changes on the client until the host has drawn
// and broadcast the results; an annexation its country may not ask, access
// granted in the host's name and a trade acceptance never offered that would
// hand over a third country's province are dropped and logged on the host;
// both machines end with the same standing and the same save.
TEST(NetProcesses, AClientsDiplomacyIsDecidedOnTheHostAndBothSavesAgree) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    GameProcess host("host"), anna("anna");
    constexpr int kHostCountry = 6, kClientCountry = 9, kInfluenced = 7, kAsked = 8, kInvited = 10;
    const std::string client = std::to_string(kClientCountry);
    // The relations are logged on day 5, before the world's course can have
    // ended any of the three countries, and on day 12 again.
    std::vector<std::string> relations;
    for (const char* day : {"5", "12"})
        for (int other : {kInfluenced, kAsked, kInvited})
            relations.insert(relations.end(), {"--order", std::string(day) + " relation " + client +
                                                              " " + std::to_string(other)});
    // The influence attempt, the access request and the forged requests are
    // held orders, given while the host holds its clock at day 3. Sent on a
    // plain day they reach a busy host days late, and the influence roll
    // then draws from another point of the game's random sequence. With the
    // hold they reach the host on the day they are given, whatever the load. The invitation comes on day 4, outside the hold: the country
    // has two diplomats, and an invitation decided in the same pass as the
    // other two requests can take the diplomat the influence attempt needs.
    std::vector<std::string> hostOrders = {"--save-at-day", "14", "--hold-at-day", "3",
                                           "--watch-messages", "170,188"};
    hostOrders.insert(hostOrders.end(), relations.begin(), relations.end());
    ASSERT_TRUE(
        host.start(HALBRENT_PROGRAM, OfTwo(discovery, Side::Host, kHostCountry, hostOrders)));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    std::vector<std::string> clientOrders = {
        "--watch-messages", "170,188",
        "--order",          "hold diplomacy 4 " + std::to_string(kInfluenced),
        "--order",          "hold diplomacy 5 " + std::to_string(kAsked),
        "--order",          "hold forge-annex " + std::to_string(kInfluenced),
        "--order",          "hold forge-access " + std::to_string(kHostCountry) + " " + client,
        "--order",          "hold forge-trade " + std::to_string(kAsked),
        "--order",          "4 diplomacy 1 " + std::to_string(kInvited)};
    clientOrders.insert(clientOrders.end(), relations.begin(), relations.end());
    ASSERT_TRUE(
        anna.start(HALBRENT_PROGRAM, OfTwo(discovery, Side::Client, kClientCountry, clientOrders)));
    ASSERT_TRUE(halbrent::test::WaitForEach({&host, &anna}, "^saved ", 150000)) << Dump({&host, &anna});

    // On the client the order changes nothing at once: the standing logged
    // after it is the one logged before it.
    const auto annaLines = anna.lines();
    for (const char* order : {"diplomacy 4 ", "diplomacy 5 ", "diplomacy 1 "}) {
        SCOPED_TRACE(order);
        const int at = anna.indexOf(std::string("^order ") + order);
        ASSERT_GE(at, 0) << anna.dump();
        ASSERT_LT(at + 2, int(annaLines.size()));
        EXPECT_EQ(annaLines[size_t(at) + 1].rfind("relation ", 0), 0u) << anna.dump();
        EXPECT_EQ(annaLines[size_t(at) + 1], annaLines[size_t(at) + 2]);
    }
    // Both machines end alike, and the influence attempt reached the client:
    // the relation toward the influenced country rose. The standing of the
    // two countries is compared; the line's influence and cash are the
    // country's running values at the moment each machine ran the order,
    // which another message of that day may reach first on one machine and
    // later on the other (the saves compare the whole state). On some runs
    // the world's own course ends a country before day 12; then both
    // machines must see it gone, and its last standing is the day-5 one.
    auto standing = [](const std::string& line) { return line.substr(0, line.find(" influence ")); };
    for (int other : {kInfluenced, kAsked, kInvited}) {
        SCOPED_TRACE(other);
        const std::string gone = "^nation " + std::to_string(other) + " gone$";
        EXPECT_EQ(host.matching(gone), anna.matching(gone)) << Dump({&host, &anna});
        const std::string pattern = "^relation " + client + " " + std::to_string(other) + " ";
        ASSERT_FALSE(host.matching(pattern).empty()) << Dump({&host, &anna});
        ASSERT_FALSE(anna.matching(pattern).empty()) << Dump({&host, &anna});
        EXPECT_EQ(standing(host.matching(pattern).back()), standing(anna.matching(pattern).back()));
    }
    auto relationValue = [](const std::string& line) {
        std::istringstream in(line);
        std::string word;
        int a = 0, b = 0;
        float value = 0.0f;
        in >> word >> a >> b >> value;
        return value;
    };
    const std::string influenced = "^relation " + client + " " + std::to_string(kInfluenced) + " ";
    EXPECT_GE(relationValue(anna.matching(influenced).back()),
              relationValue(anna.matching(influenced).front()) + 5.0f)
        << anna.dump();

    // The founding of the alliance (170) reaches every machine before the
    // invitation (188) reaches the host's diplomacy executor.
    const int founded = host.indexOf("^wire in 170 from [0-9]+ to ");
    const int invited = host.indexOf("^wire in 188 from [0-9]+ to 2:9$");
    EXPECT_GE(founded, 0) << host.dump();
    EXPECT_GT(invited, founded) << host.dump();
    EXPECT_GE(anna.indexOf("^wire out 170 to "), 0) << anna.dump();
    EXPECT_LT(anna.indexOf("^wire out 170 to "), anna.indexOf("^wire out 188 to 2:9$"))
        << anna.dump();

    // The three forged requests were dropped and logged on the host only.
    for (const char* why : {"117 from player [0-9]+: an action its country may not take",
                            "223 from player [0-9]+: speaks for another country",
                            "117 from player [0-9]+: an answer to a trade never offered"})
        EXPECT_EQ(host.matching(std::string("^log Dropped request ") + why).size(), 1u)
            << why << host.dump();
    EXPECT_TRUE(anna.matching("^log Dropped").empty()) << anna.dump();
    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", anna.folder() / "end.zug"));
}

// A client's forces orders that only the host decides: a new leader (121)
// changes nothing on the client until the host's leader (122), its arrival in
// the pool (123, from the host's 127) and the leadership paid (412) come
// back; a unit ordered (280) is on the client's list only once the host's
// answer is back, and deployed (281) it stands at the capital as a new army.
// A division (100) and a leader (122) that the client makes up and sends
// are dropped on the host, and both machines write the same save.
TEST(NetProcesses, AClientsLeaderAndNewUnitComeFromTheHost) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    const auto world = halbrent::test::sampleWorldSmall();
    GameProcess host("host", world), anna("anna", world);
    // GRE and CYP; CYP starts with the leadership a leader costs.
    constexpr int kHostCountry = 6, kClientCountry = 5;
    const std::string watched = "100,121,122,123,280,281,412";
    ASSERT_TRUE(
        host.start(HALBRENT_PROGRAM, OfTwo(discovery, Side::Host, kHostCountry,
                                           {"--save-at-day", "30", "--watch-messages", watched})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    ASSERT_TRUE(anna.start(HALBRENT_PROGRAM,
                           OfTwo(discovery, Side::Client, kClientCountry,
                                 {"--watch-messages", watched, "--order", "2 leader 1", "--order",
                                  "3 recruit 0", "--order", "4 forge-division 0", "--order",
                                  "4 forge-leader", "--order", "5 deploy"})));
    ASSERT_TRUE(halbrent::test::WaitForEach({&host, &anna}, "^saved ", 150000)) << Dump({&host, &anna});
    const auto annaLines = anna.lines();
    // "levy COUNTRY LEADERS RECRUITMENTS RESERVES LEADERSHIP": the four
    // figures after the country.
    auto levy = [](const std::string& line) {
        std::istringstream in(line.substr(5));
        int country = 0;
        in >> country;
        std::vector<float> v;
        for (float x; in >> x;)
            v.push_back(x);
        return v;
    };
    const std::string client = std::to_string(kClientCountry);
    const std::string levyLine = "^levy " + client + " ";
    // A watched message to the client's country (the computer's countries
    // get theirs too).
    auto toClient = [&](const std::string& what) {
        return "^wire " + what + " (from [0-9]+ )?to 3:" + client + "$";
    };

    // The leader: the lines beside the request are alike; the pool grows
    // only after the host's 122 and 123 have arrived, and 412 follows.
    const int asked = anna.indexOf("^order leader 1");
    ASSERT_GT(asked, 0) << anna.dump();
    ASSERT_LT(asked + 2, int(annaLines.size()));
    const std::vector<float> beforeLeader = levy(annaLines[asked + 1]);
    ASSERT_EQ(beforeLeader.size(), 4u) << annaLines[asked + 1];
    EXPECT_EQ(annaLines[asked + 1], annaLines[asked + 2]) << anna.dump();
    EXPECT_GE(beforeLeader[3], 20.0f) << annaLines[asked + 1];
    const int created = anna.indexOf(toClient("in 122"));
    const int pooled = anna.indexOf(toClient("in 123"));
    const int paid = anna.indexOf(toClient("in 412"));
    EXPECT_GT(created, asked) << anna.dump();
    EXPECT_GT(pooled, created) << anna.dump();
    EXPECT_GT(paid, asked) << anna.dump();
    int grew = -1;
    for (int i = asked + 3; i < int(annaLines.size()) && grew < 0; ++i)
        if (std::regex_search(annaLines[i], std::regex(levyLine)) &&
            levy(annaLines[i])[0] > beforeLeader[0])
            grew = i;
    ASSERT_GT(grew, 0) << anna.dump();
    EXPECT_GT(grew, pooled) << anna.dump();
    EXPECT_EQ(levy(annaLines[grew])[0], beforeLeader[0] + 1) << annaLines[grew];
    // The host took the request and sent the leader before its price.
    EXPECT_GE(host.indexOf("^wire in 121 from "), 0) << host.dump();
    EXPECT_GT(host.indexOf(toClient("out 412")), host.indexOf(toClient("out 122"))) << host.dump();

    // The unit ordered joins the list only with the host's answer.
    const int ordered = anna.indexOf("^recruit ");
    ASSERT_GT(ordered, 0) << anna.dump();
    ASSERT_LT(ordered + 1, int(annaLines.size()));
    const std::vector<float> beforeUnit = levy(annaLines[ordered - 1]);
    EXPECT_EQ(annaLines[ordered - 1], annaLines[ordered + 1]) << anna.dump();
    const int answered = anna.indexOf(toClient("in 280"));
    EXPECT_GT(answered, ordered) << anna.dump();
    // Deployed, the unit leaves the list and stands as a new army of one
    // division once the host's 281 is back.
    const int deployed = anna.indexOf("^deploy ");
    ASSERT_GT(deployed, answered) << anna.dump();
    const int placed = anna.indexOf(toClient("in 281"));
    EXPECT_GT(placed, deployed) << anna.dump();
    auto forces = [](const std::string& line) {
        std::istringstream in(line.substr(7));
        int country = 0, armies = 0, divisions = 0;
        in >> country >> armies >> divisions;
        return std::vector<int>{country, armies, divisions};
    };
    ASSERT_LT(deployed + 1, int(annaLines.size()));
    const std::vector<int> beforeDeploy = forces(annaLines[deployed - 1]);
    EXPECT_EQ(forces(annaLines[deployed + 1]), beforeDeploy) << anna.dump();
    const std::string lastForces = "^forces " + client + " ";
    ASSERT_FALSE(anna.matching(lastForces).empty()) << anna.dump();
    EXPECT_EQ(forces(anna.matching(lastForces).back()),
              (std::vector<int>{kClientCountry, beforeDeploy[1] + 1, beforeDeploy[2] + 1}))
        << anna.dump();
    const std::vector<float> lastLevy = levy(anna.matching(levyLine).back());
    EXPECT_EQ(lastLevy[1], beforeUnit[1]) << anna.dump();
    EXPECT_EQ(lastLevy[2], beforeUnit[2]) << anna.dump();
    EXPECT_EQ(host.matching(lastForces).back(), anna.matching(lastForces).back());

    // The made-up division and leader were dropped on the host: its
    // reserve keeps its count, and neither went on to anyone.
    EXPECT_FALSE(host.matching("^log Dropped message 100 ").empty()) << host.dump();
    EXPECT_FALSE(host.matching("^log Dropped message 122 ").empty()) << host.dump();
    EXPECT_TRUE(host.matching("^wire in 100 ").empty()) << host.dump();
    EXPECT_TRUE(anna.matching("^log Dropped").empty()) << anna.dump();
    ASSERT_FALSE(host.matching(levyLine).empty()) << host.dump();
    const std::vector<float> hostLevy = levy(host.matching(levyLine).back());
    EXPECT_EQ(std::vector<float>(hostLevy.begin(), hostLevy.begin() + 3),
              std::vector<float>(lastLevy.begin(), lastLevy.begin() + 3));

    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", anna.folder() / "end.zug"));
}

// A client pauses through its button bar: the pause stops the clock on both
// machines (no day passes on the host, which runs the simulation), both show
// the wait before the pause may be lifted, and the client's second press
// lifts it everywhere.
TEST(NetProcesses, AClientsPauseHoldsBothMachinesUntilItLiftsIt) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    GameProcess host("host"), anna("anna");
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM,
                           Common(discovery, {"--host", "Room", "--name", "Hosta", "--players", "2",
                                              "--country", "6", "--keepalive", "30000",
                                              "--quit-after-timer", "1500"})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    ASSERT_TRUE(anna.start(HALBRENT_PROGRAM,
                           Common(discovery, {"--join", "127.0.0.1", "--name", "Anna", "--country",
                                              "9", "--keepalive", "30000", "--quit-after-timer",
                                              "1500", "--order", "3 pause 300"})));
    ASSERT_TRUE(anna.waitFor("^pause pressed again$")) << Dump({&host, &anna});
    for (GameProcess* p : {&host, &anna}) {
        ASSERT_TRUE(p->waitFor("^pause off requester 1 clock running")) << Dump({&host, &anna});
        // Once more the clock makes a day.
        EXPECT_TRUE(p->waitForAfter(p->indexOf("^pause off requester 1 clock running"), "^day ", 20000))
            << p->dump();
    }
    for (GameProcess* p : {&host, &anna}) {
        const auto all = p->lines();
        const int paused = p->indexOf("^pause on requester 1 clock stopped");
        const int lifted = p->indexOf("^pause off requester 1 clock running");
        ASSERT_GT(paused, 0) << p->dump();
        ASSERT_GT(lifted, paused) << p->dump();
        bool waitShown = false;
        for (int k = paused; k < lifted; ++k)
            waitShown = waitShown ||
                        std::regex_search(all[k], std::regex("text The pause can be lifted in [0-9]+$"));
        EXPECT_TRUE(waitShown) << p->dump();
    }
    // The last day before the lift is, on both machines, the host's last
    // day before its pause: no day passed in the pause (a day the host made
    // just before it may reach the client after the client paused).
    auto lastDayBefore = [](const GameProcess& p, const std::string& pattern) {
        const auto all = p.lines();
        std::string day;
        for (int k = 0; k < p.indexOf(pattern); ++k)
            if (all[k].rfind("day ", 0) == 0) day = all[k];
        return day;
    };
    const std::string held = lastDayBefore(host, "^pause on requester 1");
    EXPECT_FALSE(held.empty()) << host.dump();
    for (GameProcess* p : {&host, &anna})
        EXPECT_EQ(lastDayBefore(*p, "^pause off requester 1"), held) << Dump({&host, &anna});
    EXPECT_TRUE(host.matching("Dropped message 1(59|60) ").empty()) << host.dump();
}

// A chat line typed on one machine: Anna closes the start box with Return
// (the script has reported her ready already), opens the chat line with Tab,
// types a line and sends it with Return while no other player is chosen: only
// she shows it. Her second line goes to the ALL group, chosen by its button,
// and the host and Bert show it. Each machine shows its lines in the chat
// display under the sender's name. (The player buttons answer only on the
// letters of the names, so the script chooses by the group buttons.)
TEST(NetProcesses, ATypedChatLineReachesOnlyThePlayersItIsSentTo) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    GameProcess host("host"), anna("anna"), bert("bert");
    // The ALL button on Anna's screen, three players: the window's box
    // starts a line of the bold font (14) plus one for each player and 20
    // more above its place; the group buttons stand 4 below its top, ALL
    // first, 8 left of the window's place.
    constexpr int kLine = 14 + 1, kPlayers = 3;
    const std::string all = std::to_string(CChatWindow::kX - 8 + 6) + " " +
                            std::to_string(CChatWindow::kY - kPlayers * kLine - 20 + 4 + 6) + "\n";
    std::ofstream(anna.folder() / "input.txt", std::ios::binary)
        << "1 wait got 262\n20 key Return\n40 key Tab\n"
           "60 text only for me\n70 key Return\n"
           "80 wait :only for me\n100 key Tab\n"
           "110 move " +
               all + "112 click left " + all + "120 text for everybody\n130 key Return\n";
    const std::vector<std::string> longRun = {"--frames", "20000", "--keepalive", "30000"};
    auto args = [&](std::vector<std::string> own) {
        own.insert(own.end(), longRun.begin(), longRun.end());
        return Common(discovery, own);
    };
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, args({"--host", "Room", "--name", "Hosta", "--players",
                                                   "3", "--country", "6"})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    ASSERT_TRUE(anna.start(HALBRENT_PROGRAM, args({"--join", "127.0.0.1", "--name", "Anna",
                                                   "--country", "1", "--input", "input.txt"})));
    ASSERT_TRUE(anna.waitFor("^joined ")) << Dump({&host, &anna});
    ASSERT_TRUE(bert.start(HALBRENT_PROGRAM,
                           args({"--join", "127.0.0.1", "--name", "Bert", "--country", "2"})));
    // Anna sees her own lines at once.
    ASSERT_TRUE(anna.waitFor("^chat shown Anna \\(.*\\) :only for me$", 120000))
        << Dump({&host, &anna, &bert});
    ASSERT_TRUE(anna.waitFor("^chat shown Anna \\(.*\\) :for everybody$", 60000))
        << Dump({&host, &anna, &bert});
    for (GameProcess* p : {&host, &bert})
        ASSERT_TRUE(p->waitFor("^chat shown Anna \\(.*\\) :for everybody$", 60000))
            << Dump({&host, &anna, &bert});
    // The first line reached nobody else; the second went to both as chosen
    // when Anna sent it.
    for (GameProcess* p : {&host, &bert})
        EXPECT_EQ(p->indexOf("only for me"), -1) << p->dump();
    EXPECT_GE(anna.indexOf("^chat line for everybody to 0 2$"), 0) << anna.dump();
    EXPECT_GE(anna.indexOf("^chat window closed$"), 0) << anna.dump();
    // Each line once, and nothing dropped as forged.
    for (GameProcess* p : {&host, &anna, &bert}) {
        EXPECT_EQ(p->matching(":for everybody$").size(), 1u) << p->dump();
        EXPECT_TRUE(p->matching("Dropped: chat").empty()) << p->dump();
    }
}
