// The multiplayer set-up screens' handling of what the other machines send:
// the host's arbitration of countries and its Start, a client following the
// host's announcements, options and ban; messages as the session delivers
// them, stamped with their sender's slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/EventFactory.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "frontend/FrontEnd.h"
#include "frontend/NetSession.h"
#include "frontend/SetupScreens.h"
#include "gfx/ImageBase.h"
#include "gfx/WidgetTest.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "support/SetupSession.h"
#include "support/TestSupport.h"

namespace {

using widgettest::Input;

// The first scenario of the small world, its bytes and its nations.
struct SScenario {
    std::string name; // "scenarios\x"
    std::string bytes;
};

SScenario FirstScenario() {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(halbrent::test::sampleWorldSmall() / "scenarios"))
        if (e.path().extension() == ".zug") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    SScenario s;
    if (files.empty()) return s;
    s.name = "scenarios\\" + files.front().stem().string();
    std::ifstream in(files.front(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    s.bytes = text.str();
    return s;
}

class SetupScreens : public ::testing::Test {
protected:
    SetupScreens() : bench(0, 1024, 768) {}
    ~SetupScreens() override { screen.reset(); }
    static void Players(int count, int local, bool host) {
        setupsession::CSetupSession::Players(count, local, host);
    }
    template <class S> S* Open() {
        screen = std::make_unique<S>();
        for (int i = 0; i < CFrontEndScreen::kInputGuard; ++i)
            screen->HandleEvent(Input(kInputMouseMove).get());
        return static_cast<S*>(screen.get());
    }
    int Deliver(CZUEvent& m, int fromSlot) {
        m.SetSenderPlayer(fromSlot);
        return screen->HandleEvent(&m);
    }
    int CountryRequest(int fromSlot, uint32_t id, int country) {
        CCatalogueEvent m(3, kGameId);
        m.SetInt(20, int32_t(id));
        m.SetInt(24, country);
        return Deliver(m, fromSlot);
    }
    int Country(int slot) const { return g_pNetSession->players[slot].country; }

    widgettest::WidgetBench bench;
    std::vector<std::string> boxes;
    setupsession::CSetupSession session{
        [this](const std::string& title, const std::string& text) { boxes.push_back(title + " / " + text); }};
    CConfigFile& config = session.config;
    CFrontEnd* const frontEnd = session.frontEnd;
    std::unique_ptr<CFrontEndScreen> screen;
};

TEST_F(SetupScreens, TheHostArbitratesCountries) {
    const SScenario scenario = FirstScenario();
    ASSERT_FALSE(scenario.name.empty());
    Players(3, 0, true);
    auto* host = Open<CFEGameSetup>();
    ASSERT_TRUE(host->ShowGameFile(scenario.name));
    ASSERT_GE(host->scenarioPanel->nationCount, 2);
    const int a = host->scenarioPanel->NationCountry(0), b = host->scenarioPanel->NationCountry(1);
    struct Case {
        const char* name;
        int from;    // stamped sender slot
        uint32_t id; // player id in the payload
        int country;
        int slot;     // whose record to look at
        int expected; // its country afterwards
    };
    const Case cases[] = {
        {"a free nation", 1, 101, a, 1, a},
        {"a nation another player holds: the old choice stays", 2, 102, a, 2, -1},
        {"another free nation", 2, 102, b, 2, b},
        {"a change to a held nation keeps the old one", 2, 102, a, 2, b},
        {"for another player's record", 1, 102, -1, 2, b},
        {"a country that is no nation of the game", 1, 101, 296, 1, a},
        {"no country always passes", 1, 101, -1, 1, -1},
        {"the freed nation", 2, 102, a, 2, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountryRequest(c.from, c.id, c.country), kEventTaken);
        EXPECT_EQ(Country(c.slot), c.expected);
    }
}

TEST_F(SetupScreens, TheHostStartsOnlyWithTwoPlayersWhoAllHaveCountries) {
    const SScenario scenario = FirstScenario();
    Players(1, 0, true);
    auto* host = Open<CFEGameSetup>();
    ASSERT_TRUE(host->ShowGameFile(scenario.name));
    g_pNetSession->players[0].country = host->scenarioPanel->NationCountry(0);
    EXPECT_FALSE(host->CanStart()); // alone
    Players(2, 0, true);
    g_pNetSession->players[0].country = host->scenarioPanel->NationCountry(0);
    EXPECT_FALSE(host->CanStart()); // the client has none
    g_pNetSession->players[1].country = host->scenarioPanel->NationCountry(1);
    EXPECT_TRUE(host->CanStart());
}

TEST_F(SetupScreens, TheHostRefusesFileRequestsForOtherSlots) {
    const SScenario scenario = FirstScenario();
    Players(3, 0, true);
    auto* host = Open<CFEGameSetup>();
    ASSERT_TRUE(host->ShowGameFile(scenario.name));
    CValueEvent forged(271, kGameId, 2);
    Deliver(forged, 1);
    EXPECT_EQ(host->transfers[2], nullptr);
    CValueEvent outside(271, kGameId, 40);
    Deliver(outside, 1);
    for (auto& t : host->transfers)
        EXPECT_EQ(t, nullptr);
}

TEST_F(SetupScreens, AClientUsesItsMatchingFileAndAsksForOthers) {
    const SScenario scenario = FirstScenario();
    Players(2, 1, false);
    auto* client = Open<CFEMultiplayerSetup>();
    // A country confirmation before any scenario changes nothing.
    CCatalogueEvent early(3, kGameId);
    early.SetInt(20, 101);
    early.SetInt(24, 5);
    Deliver(early, 0);
    EXPECT_EQ(Country(1), -1);

    const int32_t seed = 77;
    const auto announce = [&](const std::string& name, int32_t size, int32_t checksum) {
        CScenarioEvent m(seed, name, size, checksum);
        return Deliver(m, 0);
    };
    announce(scenario.name, int32_t(scenario.bytes.size()),
             CNetSession::ScenarioChecksum(scenario.bytes, seed));
    ASSERT_NE(client->scenarioPanel, nullptr); // no transfer
    EXPECT_EQ(client->gameFile, scenario.name);
    EXPECT_EQ(frontEnd->gameSeed, 77u);
    EXPECT_TRUE(frontEnd->chosenFile.empty());
    // The same name again does nothing.
    const CFEScenarioPanel* shown = client->scenarioPanel.get();
    announce(scenario.name, 1, 1);
    EXPECT_EQ(client->scenarioPanel.get(), shown);

    // A copy that differs is asked for, under its checked name.
    announce("scenarios\\save games\\new game", 10, 10);
    EXPECT_EQ(client->scenarioPanel, nullptr);
    EXPECT_EQ(frontEnd->chosenFile, "scenarios\\save games\\new game.zug");

    // Names outside the two game folders are refused.
    for (const char* bad :
         {"..\\x", "scenarios\\..\\x", "/etc/passwd", "C:\\x", "scenarios\\a\\b"}) {
        SCOPED_TRACE(bad);
        frontEnd->chosenFile.clear();
        announce(bad, 10, 10);
        EXPECT_TRUE(frontEnd->chosenFile.empty());
    }
    // An announcement from a player who is not the host is refused.
    frontEnd->chosenFile.clear();
    CScenarioEvent forged(seed, "scenarios\\other", 10, 10);
    Deliver(forged, 1);
    EXPECT_TRUE(frontEnd->chosenFile.empty());
}

// A client that joins while the host's own choice is on its way gets the
// host's record from before it, and drops the confirmation because it
// reaches it before the game is announced. The announcement that follows
// the join confirms the choices made so far again, so the client learns the
// host's nation all the same.
TEST_F(SetupScreens, AClientThatJoinsAsTheHostChoosesLearnsTheHostsNation) {
    const SScenario scenario = FirstScenario();
    ASSERT_FALSE(scenario.name.empty());
    std::vector<std::vector<uint8_t>> sent;
    MessageHooks().isSessionJoined = [] { return true; };
    MessageHooks().sendWire = [&](const CWireEvent& w) {
        sent.emplace_back(w.GetBuffer(), w.GetBuffer() + w.GetDatagramSize());
    };
    Players(3, 0, true);
    g_pNetSession->active = true;
    auto* host = Open<CFEGameSetup>();
    ASSERT_TRUE(host->ShowGameFile(scenario.name));
    const int a = host->scenarioPanel->NationCountry(0), b = host->scenarioPanel->NationCountry(1);
    // The host's own choice goes out; player 2 holds another; player 1 none.
    g_pNetSession->players[0].country = a;
    g_pNetSession->SendCountryChoice();
    GetScheduler().FlushOutgoing();
    g_pNetSession->players[2].country = b;
    const size_t early = sent.size();
    ASSERT_EQ(early, 1u);
    // The session's notice of the join: the game is announced again.
    CSimpleEvent again(7, kGameId);
    Deliver(again, 0);
    GetScheduler().FlushOutgoing();
    std::vector<std::unique_ptr<CZUEvent>> messages;
    for (const auto& bytes : sent) {
        auto wire = CWireEvent::FromWire(bytes.data(), bytes.size());
        ASSERT_TRUE(wire);
        std::unique_ptr<CZUEvent> m = CreateEventFromWire(*wire);
        ASSERT_TRUE(m);
        messages.push_back(std::move(m));
    }
    // After the announcement (2), the confirmations of the two choices, in
    // the players' order; none for the player without one.
    std::vector<std::pair<int, int>> confirmed;
    size_t announced = messages.size();
    for (size_t i = early; i < messages.size(); ++i) {
        if (messages[i]->GetId() == 2 && announced == messages.size()) announced = i;
        if (messages[i]->GetId() == 3) {
            EXPECT_GT(i, announced) << "a confirmation before the announcement";
            confirmed.emplace_back(messages[i]->GetInt(20), messages[i]->GetInt(24));
        }
    }
    EXPECT_LT(announced, messages.size());
    EXPECT_EQ(confirmed, (std::vector<std::pair<int, int>>{{100, a}, {102, b}}));

    // The new client (player 1) with the host's old records takes all of it
    // in the order sent: the early confirmation is dropped, the later kept.
    screen.reset();
    Players(3, 1, false);
    auto* client = Open<CFEMultiplayerSetup>();
    Deliver(*messages[0], 0);
    EXPECT_EQ(Country(0), -1);
    for (size_t i = early; i < messages.size(); ++i)
        Deliver(*messages[i], 0);
    ASSERT_NE(client->scenarioPanel, nullptr);
    EXPECT_EQ(Country(0), a);
    EXPECT_EQ(Country(2), b);
    EXPECT_EQ(Country(1), -1);
    MessageHooks().sendWire = nullptr;
    MessageHooks().isSessionJoined = nullptr;
}

TEST_F(SetupScreens, AClientTakesTheHostsOptionsWhenTheyAreInRange) {
    Players(2, 1, false);
    auto* client = Open<CFEMultiplayerSetup>();
    const auto options = [&](int counters, int speed) {
        CCatalogueEvent m(6, kGameId);
        m.SetInt(20 + 8, speed);
        m.SetInt(20 + 36, counters);
        m.SetInt(20 + 0, 2);
        m.SetInt(20 + 4, 2);
        return Deliver(m, 0);
    };
    config.Record().aiAggressiveness = 2;
    config.Record().difficulty = 2;
    config.Record().counters = 1;
    const int lines = client->chatList->GetCount();
    options(0, 4);
    EXPECT_EQ(config.Record().counters, 0);
    EXPECT_EQ(client->chatList->GetCount(), lines + 1); // "Counters is now Off"
    options(0, 4);
    EXPECT_EQ(client->chatList->GetCount(), lines + 1); // nothing changed, no line
    options(7, 4);                                      // counters out of range
    options(0, 9);                                      // speed out of range
    EXPECT_EQ(config.Record().counters, 0);
    EXPECT_EQ(config.Record().gameSpeed, 4);
}

TEST_F(SetupScreens, ABanReachesOnlyItsSlot) {
    Players(3, 1, false);
    Open<CFEMultiplayerSetup>();
    CValueEvent other(268, kGameId, 2);
    EXPECT_NE(Deliver(other, 0), kScreenFinished);
    EXPECT_TRUE(boxes.empty());
    CValueEvent forged(268, kGameId, 1);
    EXPECT_NE(Deliver(forged, 2), kScreenFinished); // not from the host
    CValueEvent mine(268, kGameId, 1);
    EXPECT_EQ(Deliver(mine, 0), kScreenFinished);
    EXPECT_FALSE(screen->forward);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Banned / The host has banned you from this game.");
}

// A new screen swallows its first messages (the rest of the click that
// opened it), but never what the other machines send: the host sends a
// player's data once.
TEST_F(SetupScreens, ANewScreenTakesThePlayersDataAmongItsFirstMessages) {
    Players(2, 1, false);
    g_pNetSession->players[0].hasName = false;
    g_pNetSession->players[0].name.clear();
    screen = std::make_unique<CFEMultiplayerSetup>();
    CCatalogueEvent data(8, kGameId, 0, 108);
    data.SetInt(20, 0);   // slot
    data.SetInt(24, 100); // player id
    data.SetText(32, 64, "Host");
    data.SetInt(100, -1); // no country yet
    data.SetInt(104, 2);  // players
    EXPECT_EQ(Deliver(data, 0), 3);
    EXPECT_TRUE(g_pNetSession->players[0].hasName);
    EXPECT_EQ(g_pNetSession->players[0].name, "Host");
    // The guard still waits for the rest of the click.
    EXPECT_EQ(screen->inputGuard, CFrontEndScreen::kInputGuard);
}

TEST_F(SetupScreens, ChatLinesSpeakOnlyForTheirSender) {
    Players(3, 1, false);
    auto* client = Open<CFEMultiplayerSetup>();
    const int lines = client->chatList->GetCount();
    CChatEvent forged("<P0> : hello %s%n", 0, kGameId);
    Deliver(forged, 2);
    EXPECT_EQ(client->chatList->GetCount(), lines);
    CChatEvent own("<P2> : hello %s%n", 2, kGameId);
    Deliver(own, 2);
    EXPECT_EQ(client->chatList->GetCount(), lines + 1);
}

} // namespace

namespace {

// Both screens draw their headings, the chosen scenario and the players list
// into the back buffer without a scenario and with one.
TEST_F(SetupScreens, BothScreensDrawWithAndWithoutAScenario) {
    const SScenario scenario = FirstScenario();
    const auto inked = [](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += *reinterpret_cast<uint16_t*>(BackImage->PixelAddress(x, y)) != 0;
        return n;
    };
    for (bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "client");
        Players(2, host ? 0 : 1, host);
        CFESetupScreen* s = host ? static_cast<CFESetupScreen*>(Open<CFEGameSetup>())
                                 : static_cast<CFESetupScreen*>(Open<CFEMultiplayerSetup>());
        BackImage->Fill(0);
        s->Draw(0);
        EXPECT_GT(inked(40, 15, 230, 60), 0);    // "Scenarios"
        EXPECT_GT(inked(450, 215, 740, 260), 0); // no scenario yet
        ASSERT_TRUE(s->ShowGameFile(scenario.name));
        s->RebuildPlayers();
        BackImage->Fill(0);
        s->Draw(0);
        EXPECT_GT(inked(36, 506, 160, 540), 0); // the players
        screen.reset();
    }
}

} // namespace

namespace {

// A lobby screen that notes what it is told.
class RecordingLobby : public CFrontEndScreen {
public:
    RecordingLobby() : CFrontEndScreen(nullptr) {}
    int HandleEvent(CZUEvent* message) override {
        seen.push_back(message->GetId());
        return kEventTaken;
    }
    std::vector<int> seen;
};

TEST_F(SetupScreens, TheLobbyLinkHearsOnceThatTheSetUpEnded) {
    Players(2, 1, false);
    for (int id : {kScreenClientSetup, kScreenHostSetup}) {
        SCOPED_TRACE(id);
        RecordingLobby lobby;
        ASSERT_NE(frontEnd->ShowMultiplayerScreen(id, &lobby), nullptr);
        EXPECT_EQ(frontEnd->currentScreen, id);
        EXPECT_TRUE(lobby.seen.empty());
        frontEnd->DestroyScreen();
        EXPECT_EQ(lobby.seen, std::vector<int>{73});
    }
    // A client told to load tells the lobby at once, and not again.
    RecordingLobby lobby;
    frontEnd->ShowMultiplayerScreen(kScreenClientSetup, &lobby);
    auto* client = static_cast<CFEMultiplayerSetup*>(frontEnd->GetScreen());
    for (int i = 0; i < CFrontEndScreen::kInputGuard; ++i)
        client->HandleEvent(Input(kInputMouseMove).get());
    CSimpleEvent load(1, kGameId);
    load.SetSenderPlayer(0);
    EXPECT_EQ(client->HandleEvent(&load), kScreenFinished);
    EXPECT_EQ(lobby.seen, std::vector<int>{73});
    frontEnd->DestroyScreen();
    EXPECT_EQ(lobby.seen, std::vector<int>{73});
}

} // namespace

namespace {

TEST_F(SetupScreens, ASavedGameSelectsTheConfiguredPlayersNation) {
    Players(2, 0, true);
    auto* host = Open<CFEGameSetup>();
    struct Case {
        const char* player;
        int nation; // selected afterwards
    };
    const Case cases[] = {{"PLAYER", 0}, {"Someone else", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        config.SetPlayerName(c.player);
        g_pNetSession->players[0].country = -1;
        ASSERT_TRUE(host->ShowGameFile("scenarios\\save games\\player campaign"));
        EXPECT_EQ(host->selectedNation, c.nation);
        EXPECT_EQ(Country(0), c.nation < 0 ? -1 : host->scenarioPanel->NationCountry(c.nation));
    }
}

} // namespace
