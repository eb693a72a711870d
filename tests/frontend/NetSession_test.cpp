#include "frontend/NetSession.h"
#include "core/ConfigFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "frontend/GameFileTransfer.h"
#include "frontend/NetAccess.h"
#include "platform/Files.h"
#include "session/VersionRecord.h"
#include "support/NetTestSupport.h"
#include "support/TestSupport.h"
#include "world/Country.h"

using platform::net::kLoopback;

namespace {

using Messages = std::vector<std::unique_ptr<CZUEvent>>;

std::vector<int> Ids(const Messages& m) {
    std::vector<int> ids;
    for (const auto& e : m) ids.push_back(e->GetId());
    return ids;
}
int CountId(const Messages& m, int id) {
    const std::vector<int> ids = Ids(m);
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

// Several session objects in one process, on loopback ports of the test's
// own. The program's one session pointer names the object that acts, so
// that the message layer sends through it.
class NetSessionTest : public testing::Test {
protected:
    void SetUp() override {
        NetTransportSettings() = halbrent::test::LoopbackSettings(halbrent::test::TestDiscoveryPort());
        // An application id of the test's own: parallel tests stay apart.
        SessionAppId() = halbrent::test::UniqueAppId();
        GetVersionRecord().versionCode = kVersionCode;
        GetVersionRecord().dataChecksum = 4242;
        GetScheduler().Clear();
        CreateFrontEnd();
        g_pFrontEnd->ShowScreen(CFrontEndBase::kHostSetup);
        MessageHooks().netLog = [this](const std::string& line) { logs.push_back(line); };
        MessageHooks().isGameActive = [] { return IsGameActive(); };
        CNetSession::FrontEndHooks() = CNetSession::Hooks{};
        CNetSession::FrontEndHooks().confirmBox = [this](const char* key) { boxes.push_back(key); };
    }
    void TearDown() override {
        g_pNetSession = nullptr;
        sessions.clear();
        GetScheduler().Clear();
        DeleteRunningGame();
        DeleteFrontEnd();
        ResetMessageHooks();
        CNetSession::FrontEndHooks() = CNetSession::Hooks{};
        NetTransportSettings() = platform::net::TransportSettings{};
        SessionAppId() = kHalbrentAppId;
    }

    CNetSession& Add() {
        sessions.push_back(std::make_unique<CNetSession>());
        CNetSession& s = *sessions.back();
        // One thread drives every machine: while one joins, the others answer.
        s.Transport()->whileJoining = [this, &s] {
            for (auto& other : sessions)
                if (other.get() != &s) other->Transport()->pump();
        };
        return s;
    }
    // Makes a session the acting machine of the message layer.
    void Act(CNetSession& s) {
        g_pNetSession = &s;
        InstallSessionHooks();
        MessageHooks().netLog = [this](const std::string& line) { logs.push_back(line); };
        MessageHooks().isGameActive = [] { return IsGameActive(); };
    }
    // Sends what the acting machine queued for the others.
    void Flush(CNetSession& s) {
        Act(s);
        GetScheduler().FlushOutgoing();
    }
    // What the session's poll queued here.
    Messages PollInto(CNetSession& s) {
        Act(s);
        s.Poll();
        Messages out;
        while (CZUEvent* m = GetScheduler().PopDue()) out.emplace_back(m);
        return out;
    }
    // Polls until the session has queued at least `n` messages of the id.
    Messages PollUntil(CNetSession& s, int id, int n = 1) {
        Messages all;
        halbrent::test::PumpUntil(
            [&] {
                // The other machines run too.
                for (auto& o : sessions)
                    if (o.get() != &s) o->Transport()->pump();
                for (auto& m : PollInto(s)) all.push_back(std::move(m));
            },
            [&] { return CountId(all, id) >= n; });
        return all;
    }
    // Finds the host on loopback and joins it.
    int JoinLoopback(CNetSession& s, const char* name) {
        s.EnumConnections();
        EXPECT_TRUE(s.SetConnection(1, CNetSession::kInitialiseProvider, "127.0.0.1"));
        halbrent::test::PumpUntil(
            [&] {
                for (auto& o : sessions) o->Transport()->pump();
                s.enumeratedCount = 0;
                s.EnumSessions();
            },
            [&] { return s.enumeratedCount > 0; });
        return s.Join(name, 0);
    }
    void SendChat(CNetSession& from, const std::string& text) {
        CChatEvent chat(text, from.localIndex, kGameId);
        auto wire = CZUEvent::MakeWireCopy(chat);
        ASSERT_TRUE(wire);
        Act(from);
        ASSERT_TRUE(from.SendToAll(*wire));
    }
    // A session message with one 32-bit value, as a peer sends it.
    void SendValue(CNetSession& from, int id, int32_t value) {
        CValueEvent m(id, id == 270 ? kSessionReceiverId : kGameId, value);
        auto wire = CZUEvent::MakeWireCopy(m);
        Act(from);
        from.SendToAll(*wire);
    }

    std::vector<std::unique_ptr<CNetSession>> sessions;
    std::vector<std::string> logs;
    std::vector<std::string> boxes;
};

// A host with two clients whose records the host has made and sent.
struct ThreeMachines {
    CNetSession* host;
    CNetSession* anna;
    CNetSession* bert;
};

} // namespace

TEST(NetSessionEdges, ChecksumLagAndNames) {
    EXPECT_EQ(CNetSession::ScenarioChecksum(std::string("\xFF\x01", 2), 10), 10);
    EXPECT_EQ(CNetSession::ScenarioChecksum("", -5), -5);
    EXPECT_EQ(CNetSession::ScenarioChecksum(std::string(3, '\x80'), 0), -384);

    CNetSession s;
    s.playerCount = 3;
    s.localIndex = 0;
    s.players[1].ready = true;
    s.players[1].lag = 800;
    s.players[2].lag = 900; // not ready: gathers no lag
    EXPECT_TRUE(s.AddLag(100, 350));
    EXPECT_EQ(s.players[1].lag, 1050);
    EXPECT_EQ(s.players[2].lag, 900);
    EXPECT_EQ(s.players[0].lag, 0);
    s.players[1].lag = 60;
    s.ReduceLag(1);
    EXPECT_EQ(s.players[1].lag, 0);
    s.players[2].lag = 500;
    s.ReduceLag(3); // the count itself: nothing
    s.ReduceLag(-1);
    EXPECT_EQ(s.players[2].lag, 500);
    EXPECT_FALSE(s.AddLag(0, 10));
    // A counter at the end of its range stays there.
    s.players[1].lag = INT32_MAX - 10;
    EXPECT_TRUE(s.AddLag(0, 100));
    EXPECT_EQ(s.players[1].lag, INT32_MAX);
    s.players[1].lag = 0;

    s.active = true;
    s.players[1].name = "Anna";
    s.players[1].country = 12;
    EXPECT_EQ(s.GetPlayerName(12), "Anna");
    EXPECT_EQ(s.GetPlayerName(13), "");
    s.active = false;
    ResetPlayerAssignments();
    SetControllerKind(13, CONTROLLER_LOCAL_HUMAN);
    EXPECT_EQ(s.GetPlayerName(13), ""); // no options record
    CConfigFile config;
    config.SetPlayerName("Me");
    SetConfigFile(&config);
    EXPECT_EQ(s.GetPlayerName(13), "Me");
    EXPECT_EQ(s.GetPlayerName(12), "");
    SetConfigFile(nullptr);
    CNetSession::FrontEndHooks() = CNetSession::Hooks{};
    ResetPlayerAssignments();
}

TEST(NetSessionEdges, ConnectionsOfferTcpOnly) {
    CNetSession s;
    ASSERT_TRUE(s.EnumConnections());
    EXPECT_EQ(s.providerMask, CNetSession::kProviderTcp);
    EXPECT_TRUE(s.SetConnection(1, CNetSession::kAskProvider, nullptr));
    EXPECT_FALSE(s.SetConnection(3, CNetSession::kAskProvider, nullptr));
    EXPECT_FALSE(s.SetConnection(0, CNetSession::kInitialiseProvider, ""));
    EXPECT_TRUE(s.SetConnection(1, CNetSession::kInitialiseProvider, "127.0.0.1"));
    EXPECT_FALSE(s.SetConnection(1, 7, ""));
    EXPECT_EQ(s.playerCount, 1); // reset as the lone local player
}

TEST(NetSessionEdges, PlayerDataIsRangeChecked) {
    CNetSession s;
    s.localPlayerId = 9;
    auto data = [](int slot, uint32_t id, const std::string& name, int count, bool terminated) {
        auto m = std::make_unique<CCatalogueEvent>(8, kGameId, 0, 108);
        m->SetInt(20, slot);
        m->SetInt(24, static_cast<int32_t>(id));
        m->SetText(32, 64, name);
        if (!terminated)
            for (int i = 32; i < 96; ++i) m->SetByte(i, 'x');
        m->SetInt(100, 5);
        m->SetInt(104, count);
        return m;
    };
    struct Case {
        int slot, count;
        bool terminated, stored;
    };
    for (const Case c : {Case{32, 3, true, false}, Case{-1, 3, true, false},
                         Case{1, 0, true, false}, Case{1, 33, true, false},
                         Case{1, 3, false, false}, Case{2, 3, true, true}}) {
        EXPECT_EQ(s.OnPlayerData(*data(c.slot, 9, "Anna", c.count, c.terminated)), c.stored)
            << c.slot << " " << c.count;
    }
    EXPECT_EQ(s.playerCount, 3);
    EXPECT_EQ(s.players[2].name, "Anna");
    EXPECT_EQ(s.players[2].country, 5);
    EXPECT_EQ(s.localIndex, 2);
    EXPECT_TRUE(s.players[2].chat);
    // A lower count never shrinks the table.
    EXPECT_TRUE(s.OnPlayerData(*data(0, 1, "Host", 1, true)));
    EXPECT_EQ(s.playerCount, 3);

    // The human-player table from the records.
    s.players[0].country = 7;
    s.MarkHumanPlayers();
    EXPECT_EQ(GetControllerKind(5), CONTROLLER_LOCAL_HUMAN);
    EXPECT_EQ(GetControllerKind(7), CONTROLLER_REMOTE_HUMAN);
    EXPECT_EQ(GetControllerKind(8), CONTROLLER_COMPUTER);
    ResetPlayerAssignments();

    s.RemovePlayer(0, false);
    EXPECT_EQ(s.playerCount, 2);
    EXPECT_EQ(s.players[1].name, "Anna");
    s.RemovePlayer(5, false);
    EXPECT_EQ(s.playerCount, 2);
}

TEST(NetAccessEdges, CreateSessionTwiceKeepsTheFirst) {
    CNetAccess access(true);
    EXPECT_FALSE(access.SessionExists());
    EXPECT_EQ(access.CreateSession(), 1);
    CNetSession* first = g_pNetSession;
    EXPECT_EQ(access.CreateSession(), 1);
    EXPECT_EQ(g_pNetSession, first);
    EXPECT_TRUE(MessageHooks().sendWire != nullptr);
    access.BeginStartWait();
    EXPECT_TRUE(first->startWait);
    access.CheckGameStart(12345); // not joined: nothing is sent, whatever the argument
    access.EndStartWait();
    EXPECT_FALSE(first->startWait);
    access.DestroySession();
    EXPECT_EQ(g_pNetSession, nullptr);
    EXPECT_FALSE(MessageHooks().sendWire);
    ResetMessageHooks();
}

TEST_F(NetSessionTest, HostsAreFoundJoinedAndMessagesArriveOnceInOrder) {
    CNetSession& host = Add();
    ASSERT_TRUE(host.Host(nullptr));
    EXPECT_EQ(host.description.name, "ZU2");
    EXPECT_EQ(host.description.flags, 0x40u);
    EXPECT_EQ(host.description.maxPlayers, 32u);
    EXPECT_EQ(host.description.user1, 4242u);
    EXPECT_EQ(host.description.user2, uint32_t(kVersionCode));
    host.Close();
    ASSERT_TRUE(host.Host("Host"));

    // Anna finds it on the LAN, Bert at its address.
    CNetSession& anna = Add();
    anna.EnumConnections();
    ASSERT_TRUE(anna.SetConnection(1, CNetSession::kInitialiseProvider, ""));
    std::vector<int> joinable;
    g_pFrontEnd->ShowScreen(4);
    CNetSession::FrontEndHooks().addSession = [&](int i, const NetSessionEntry&) {
        joinable.push_back(i);
    };
    ASSERT_TRUE(halbrent::test::PumpUntil(
        [&] {
            host.Transport()->pump();
            anna.enumeratedCount = 0;
            EXPECT_EQ(anna.EnumSessions(), 0);
        },
        [&] { return anna.enumeratedCount == 1; }));
    EXPECT_FALSE(joinable.empty());
    g_pFrontEnd->ShowScreen(CFrontEndBase::kHostSetup);
    EXPECT_EQ(anna.Join("Anna", 0), 0);
    EXPECT_TRUE(anna.active);
    EXPECT_FALSE(anna.host);
    CNetSession& bert = Add();
    ASSERT_EQ(JoinLoopback(bert, "Bert"), 0);

    // The host learns of both, makes their records and tells everybody.
    Messages hostSaw = PollUntil(host, 7, 2);
    EXPECT_EQ(CountId(hostSaw, 0), 2); // a chat line for each arrival
    ASSERT_TRUE(host.RefreshPlayers());
    EXPECT_EQ(host.playerCount, 3);
    EXPECT_EQ(host.players[0].id, host.localPlayerId);
    EXPECT_EQ(host.players[1].name, "Anna");
    EXPECT_EQ(host.players[2].name, "Bert");
    EXPECT_EQ(host.localIndex, 0);
    Flush(host);
    for (CNetSession* c : {&anna, &bert}) {
        Messages got = PollUntil(*c, 8, 3);
        for (const auto& m : got)
            if (m->GetId() == 8) c->OnPlayerData(*m);
        EXPECT_EQ(c->playerCount, 3);
        EXPECT_EQ(c->players[0].name, "Host");
        EXPECT_EQ(c->players[1].name, "Anna");
        EXPECT_EQ(c->players[2].name, "Bert");
        c->RefreshPlayers();
    }
    EXPECT_EQ(anna.localIndex, 1);
    EXPECT_EQ(bert.localIndex, 2);

    // Anna's lines arrive once at each other machine, in her order.
    for (int i = 0; i < 5; ++i) SendChat(anna, "line " + std::to_string(i));
    for (CNetSession* c : {&host, &bert}) {
        Messages got = PollUntil(*c, 0, 5);
        std::vector<std::string> lines;
        for (const auto& m : got)
            if (m->GetId() == 0) lines.push_back(static_cast<CChatEvent*>(m.get())->GetText());
        EXPECT_EQ(lines, (std::vector<std::string>{"line 0", "line 1", "line 2", "line 3", "line 4"}));
    }
    EXPECT_TRUE(PollInto(anna).empty());

    // A send to one player reaches only that player; 10 bytes travel as 12.
    CChatEvent only("for bert", 0, kGameId);
    auto wire = CZUEvent::MakeWireCopy(only);
    Act(host);
    ASSERT_TRUE(host.SendTo(*wire, bert.players[2].id));
    EXPECT_EQ(PollUntil(bert, 0).size(), 1u);
    EXPECT_TRUE(PollInto(anna).empty());
    uint8_t ten[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0};
    ASSERT_TRUE(anna.SendGuaranteedTo(10, ten, host.localPlayerId));
    platform::net::TransportEvent e;
    ASSERT_TRUE(halbrent::test::PumpUntil([] {}, [&] { return host.Transport()->poll(e); }));
    EXPECT_EQ(e.data.size(), 12u);
}

TEST_F(NetSessionTest, ShortMessagesAreIgnoredAndForgedSessionMessagesRefused) {
    CNetSession& host = Add();
    ASSERT_TRUE(host.Host("Host"));
    CNetSession& anna = Add();
    ASSERT_EQ(JoinLoopback(anna, "Anna"), 0);
    CNetSession& bert = Add();
    ASSERT_EQ(JoinLoopback(bert, "Bert"), 0);
    PollUntil(host, 7, 2);
    host.RefreshPlayers();
    Flush(host);
    for (CNetSession* c : {&anna, &bert})
        for (const auto& m : PollUntil(*c, 8, 3))
            if (m->GetId() == 8) c->OnPlayerData(*m);

    // 3 bytes are dropped unseen; 4 are processed (and refused as no message).
    const uint8_t bytes[4] = {0, 0, 0, 0};
    ASSERT_TRUE(anna.Transport()->send(0, bytes, 3));
    PollInto(host);
    halbrent::test::PumpUntil([&] { PollInto(host); }, [] { return false; }, 50);
    EXPECT_EQ(host.messagesRefused, 0u);
    ASSERT_TRUE(anna.Transport()->send(0, bytes, 4));
    halbrent::test::PumpUntil([&] { PollInto(host); }, [&] { return host.messagesRefused == 1; });
    EXPECT_EQ(host.messagesRefused, 1u);

    // Messages that speak for another player are refused and logged; the
    // sender's own are taken.
    struct Case {
        const char* what;
        int id;
        int32_t value;
        bool taken;
    };
    const uint32_t annaId = anna.localPlayerId;
    const uint32_t bertId = bert.localPlayerId;
    const Case cases[] = {
        {"ready for Bert", 11, static_cast<int32_t>(bertId), false},
        {"own ready", 11, static_cast<int32_t>(annaId), true},
        {"start for slot 2", 263, 2, false},
        {"start for a negative slot", 263, -1, false},
        {"start beyond the count", 263, 3, false},
        {"own start", 263, 1, true},
        {"ping for slot 0", 270, 0, false},
        {"own ping", 270, 1, true},
    };
    for (const Case& c : cases) {
        const uint64_t refusedBefore = host.messagesRefused;
        const size_t logsBefore = logs.size();
        SendValue(anna, c.id, c.value);
        Messages got;
        halbrent::test::PumpUntil(
            [&] {
                for (auto& m : PollInto(host)) got.push_back(std::move(m));
            },
            [&] { return !got.empty() || host.messagesRefused > refusedBefore; });
        EXPECT_EQ(CountId(got, c.id), c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(host.messagesRefused > refusedBefore, !c.taken) << c.what;
        if (!c.taken) {
            EXPECT_GT(logs.size(), logsBefore) << c.what;
        }
    }
    // Player data forged by a client never reaches the table.
    auto forged = std::make_unique<CCatalogueEvent>(8, kGameId, 0, 108);
    forged->SetInt(20, 0);
    forged->SetText(32, 64, "Mallory");
    forged->SetInt(104, 2);
    auto wire = CZUEvent::MakeWireCopy(*forged);
    Act(anna);
    anna.SendToAll(*wire);
    const uint64_t before = bert.messagesRefused;
    Messages bertGot;
    halbrent::test::PumpUntil(
        [&] {
            for (auto& m : PollInto(bert)) bertGot.push_back(std::move(m));
        },
        [&] { return bert.messagesRefused > before; });
    EXPECT_EQ(CountId(bertGot, 8), 0);
    EXPECT_GT(bert.messagesRefused, before);
    EXPECT_TRUE(host.active && anna.active && bert.active);
}

TEST_F(NetSessionTest, JoinsToClosedOrOtherVersionSessionsFailWith645) {
    CNetSession& host = Add();
    ASSERT_TRUE(host.Host("Room"));
    CNetSession& late = Add();
    // Another version: listed as foreign, and the host refuses it too.
    GetVersionRecord().versionCode = kVersionCode + 1;
    std::vector<int> foreign;
    g_pFrontEnd->ShowScreen(4);
    CNetSession::FrontEndHooks().addForeignSession = [&](int i, const NetSessionEntry&) {
        foreign.push_back(i);
    };
    EXPECT_EQ(JoinLoopback(late, "Other"), CNetSession::kJoinFailed);
    EXPECT_FALSE(foreign.empty());
    EXPECT_FALSE(late.active);
    GetVersionRecord().versionCode = kVersionCode;
    // Closed to joiners (0x61): not listed, and a join by a stale entry fails.
    EXPECT_EQ(JoinLoopback(late, "Early"), 0);
    auto* t = host.Transport();
    auto d = t->description();
    d.flags = CNetSession::kClosedFlags;
    t->setDescription(d);
    CNetSession& third = Add();
    third.EnumConnections();
    third.SetConnection(1, CNetSession::kInitialiseProvider, "127.0.0.1");
    halbrent::test::PumpUntil(
        [&] {
            host.Transport()->pump();
            third.enumeratedCount = 0;
            third.EnumSessions();
        },
        [] { return false; }, 200);
    EXPECT_EQ(third.enumeratedCount, 0);
    third.enumeratedCount = 1;
    third.sessions[0] = late.sessions[0];
    EXPECT_EQ(third.Join("Third", 0), CNetSession::kJoinFailed);
    EXPECT_EQ(third.Join("Third", 5), CNetSession::kJoinFailed); // no such entry
}

TEST_F(NetSessionTest, CloseAndHostAgainFiveTimes) {
    CNetSession& host = Add();
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(host.Host("Again")) << round;
        EXPECT_TRUE(host.active);
        CNetSession& c = Add();
        ASSERT_EQ(JoinLoopback(c, "C"), 0) << round;
        host.Close();
        EXPECT_FALSE(host.active);
        EXPECT_FALSE(host.host);
        PollUntil(c, 10); // the client's screen learns that the session is gone
        sessions.pop_back();
    }
}

TEST_F(NetSessionTest, TheHandshakeStartsOnceAllAreReadyAndNobodyGoneHoldsItUp) {
    CNetSession& host = Add();
    ASSERT_TRUE(host.Host("Host"));
    CNetSession& anna = Add();
    ASSERT_EQ(JoinLoopback(anna, "Anna"), 0);
    CNetSession& bert = Add();
    ASSERT_EQ(JoinLoopback(bert, "Bert"), 0);
    PollUntil(host, 7, 2);
    host.RefreshPlayers();
    GetScheduler().Clear();

    Act(host);
    host.startWait = true;
    host.StartGameLoad();
    EXPECT_TRUE(host.players[0].ready);
    EXPECT_FALSE(host.players[1].ready);
    host.CheckGameStart(); // the host keeps announcing itself
    host.CheckGameStart();
    EXPECT_TRUE(host.startWait);
    // Anna is ready; Bert's link goes before he is.
    CValueEvent annaReady(11, kGameId, static_cast<int32_t>(anna.localPlayerId));
    EXPECT_EQ(host.HandleEvent(&annaReady), 3);
    Messages queued;
    while (CZUEvent* m = GetScheduler().PopDue()) queued.emplace_back(m);
    EXPECT_EQ(CountId(queued, 73), 0);
    bert.Close();
    // A game runs on the host: Bert's record stays but no longer counts.
    g_pGame = new CRunningGame;
    g_pFrontEnd->active = false;
    Messages after = PollUntil(host, 73);
    EXPECT_EQ(CountId(after, 73), 1);
    EXPECT_FALSE(host.startWait);
    EXPECT_EQ(host.playerCount, 3);
    EXPECT_EQ(host.Transport()->description().flags, CNetSession::kClosedFlags);
    // A late 11 sends 73 no more.
    EXPECT_EQ(host.HandleEvent(&annaReady), 3);
    EXPECT_EQ(CountId(PollInto(host), 73), 0);

    // 262 only after every 263 (Bert, gone, is not waited for).
    CValueEvent hostStart(263, kGameId, 0), annaStart(263, kGameId, 1);
    EXPECT_EQ(host.HandleEvent(&hostStart), 3);
    EXPECT_EQ(CountId(PollInto(host), 262), 0);
    EXPECT_EQ(host.HandleEvent(&annaStart), 3);
    EXPECT_EQ(CountId(PollInto(host), 262), 1);
    EXPECT_EQ(host.HandleEvent(&annaStart), 3);
    EXPECT_EQ(CountId(PollInto(host), 262), 0);
    // On a client 263 is not the session's.
    EXPECT_EQ(anna.HandleEvent(&annaStart), 0);
}

TEST_F(NetSessionTest, LeavingPlayersAreFoundByIdAndALostHostIsReported) {
    CNetSession& host = Add();
    ASSERT_TRUE(host.Host("Host"));
    CNetSession& one = Add();
    ASSERT_EQ(JoinLoopback(one, "Same"), 0);
    CNetSession& two = Add();
    ASSERT_EQ(JoinLoopback(two, "Same"), 0);
    PollUntil(host, 7, 2);
    host.RefreshPlayers();
    Flush(host);
    for (const auto& m : PollUntil(one, 8, 3))
        if (m->GetId() == 8) one.OnPlayerData(*m);
    ASSERT_EQ(one.playerCount, 3);
    for (int i = 0; i < 3; ++i) host.players[i].ready = one.players[i].ready = true;

    // During a game the second "Same" leaves: only that record loses its flag.
    g_pGame = new CRunningGame;
    g_pFrontEnd->active = false;
    const uint32_t twoId = two.localPlayerId;
    two.Close();
    Messages hostSaw = PollUntil(host, 0);
    EXPECT_TRUE(host.players[1].ready);
    EXPECT_FALSE(host.players[2].ready);
    EXPECT_EQ(host.players[2].id, twoId);
    EXPECT_TRUE(boxes.empty());
    PollUntil(one, 0);
    EXPECT_TRUE(one.players[1].ready);
    EXPECT_FALSE(one.players[2].ready);

    // The host goes: the client is told as when the host leaves.
    host.Close();
    Messages oneSaw = PollUntil(one, 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"HOST_DROP_MSG_CLIENT"});
}

TEST_F(NetSessionTest, ADroppedPlayerLearnsItAndGroupsReachTheirMembers) {
    CNetSession& host = Add();
    ASSERT_TRUE(host.Host("Host"));
    CNetSession& anna = Add();
    ASSERT_EQ(JoinLoopback(anna, "Anna"), 0);
    CNetSession& bert = Add();
    ASSERT_EQ(JoinLoopback(bert, "Bert"), 0);
    PollUntil(host, 7, 2);
    host.RefreshPlayers();

    // The host's group with Bert in it: a group line reaches Bert only.
    Act(host);
    host.CreateGroup("team", 2);
    host.CreateGroup("ignored", 11);
    host.AddPlayerToGroup(bert.localPlayerId, 2);
    PollInto(anna); // Bert's arrival
    host.SendToGroup("hello team", 2);
    Messages own; // the sender's own copy of the line
    while (CZUEvent* m = GetScheduler().PopDue()) own.emplace_back(m);
    EXPECT_EQ(CountId(own, 0), 1);
    EXPECT_EQ(CountId(PollUntil(bert, 0), 0), 1);
    EXPECT_TRUE(PollInto(anna).empty());
    host.DestroyGroup(2);
    host.SendToGroup("nobody", 2);
    EXPECT_TRUE(GetScheduler().IsIdle());
    EXPECT_TRUE(PollInto(bert).empty());

    // Anna is dropped: she hears it, and her screen learns the session is gone.
    ASSERT_TRUE(host.DropPlayer(anna.localPlayerId));
    Messages annaSaw = PollUntil(anna, 10);
    EXPECT_EQ(CountId(annaSaw, 10), 1);
    Messages hostSaw = PollUntil(host, 0);
    EXPECT_EQ(host.playerCount, 2);
    EXPECT_EQ(host.players[1].name, "Bert");
}

// The game file transfer over a real session: the header and the chunks
// pass the client's receive checks as the host's, the acknowledgements the
// host's as the client's own, and the file arrives whole.
TEST_F(NetSessionTest, AGameFileTravelsChunkByChunkBetweenTwoMachines) {
    halbrent::test::TempDir dir;
    platform::setGameFolder(dir.path());
    std::string bytes;
    for (int i = 0; i < 3 * 2048 + 5; ++i) bytes += static_cast<char>(i * 7 % 251);
    dir.write("scenarios/host.zug", bytes);
    dir.write("scenarios/save games/old.zug", "");

    CNetSession& host = Add();
    ASSERT_TRUE(host.Host("Host"));
    CNetSession& anna = Add();
    ASSERT_EQ(JoinLoopback(anna, "Anna"), 0);
    PollUntil(host, 7);
    ASSERT_TRUE(host.RefreshPlayers());
    Flush(host);
    for (const auto& m : PollUntil(anna, 8, 2))
        if (m->GetId() == 8) anna.OnPlayerData(*m);
    anna.RefreshPlayers();
    ASSERT_EQ(anna.localIndex, 1);

    CGameFileReceiver receiver;
    receiver.Expect("scenarios\\save games\\got");
    Act(host);
    auto sender = std::make_unique<CGameFileSender>("scenarios\\host", 1, false);
    Flush(host);
    int chunks = 0, done = 0;
    ASSERT_TRUE(halbrent::test::PumpUntil(
        [&] {
            // One scheduler serves both machines here: the host's own
            // message 7 may come out on either side.
            for (auto& m : PollInto(anna)) {
                chunks += m->GetId() == 273;
                done += m->GetId() == 7;
                Act(anna);
                receiver.HandleEvent(m.get());
            }
            Flush(anna);
            for (auto& m : PollInto(host)) {
                done += m->GetId() == 7;
                Act(host);
                if (sender && sender->HandleEvent(m.get()) == 1) sender.reset();
            }
            Flush(host);
        },
        [&] { return !sender && done == 1; }, 10000))
        << "chunks " << chunks << ", sent " << (sender ? sender->bytesSent : -1) << ", received "
        << receiver.bytesReceived << "\n"
        << ::testing::PrintToString(logs);
    EXPECT_EQ(chunks, 4);
    EXPECT_TRUE(receiver.lastComplete);
    EXPECT_EQ(dir.read("scenarios/save games/got.zug"), bytes);
    platform::setGameFolder({});
}
