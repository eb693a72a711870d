// Two real game processes on loopback: the host runs the computer countries'
// economy (workers released and assigned by request), the client's player
// runs the automation of its options; after 100 game days both machines
// write the same save, so every worker change reached the client. Only the
// host plays the computer's countries with Kings and agents; the client keeps
// plain countries for them. Three years of the full-size world, their events
// fired by the host and carried out on both machines, end in the same saves
// too, and so does a year with revolts, a civil war, a change of tag and a
// mobilisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/GameProcesses.h"
#include "support/NetTestSupport.h"

using halbrent::test::GameProcess;

namespace {

uint32_t TestTag() {
    static const uint32_t tag = [] {
        const auto id = halbrent::test::UniqueAppId();
        return (uint32_t(id[0]) | uint32_t(id[1]) << 8 | uint32_t(id[2]) << 16) + 7;
    }();
    return tag;
}

std::vector<std::string> Common(uint16_t discovery, std::vector<std::string> more) {
    std::vector<std::string> args = {"--frames", "3000", "--game", "scenarios/1836", "--discovery-port",
                                     std::to_string(discovery), "--net-tag", std::to_string(TestTag())};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// "computer countries N kings K agents A" as a machine logs it once the game
// runs; all -1 when the line is missing or malformed.
struct SComputerPlay {
    int countries = -1, kings = -1, agents = -1;
};

SComputerPlay ComputerPlay(const GameProcess& p) {
    SComputerPlay play;
    const std::vector<std::string> lines = p.matching("^computer countries ");
    if (lines.size() == 1)
        std::sscanf(lines[0].c_str(), "computer countries %d kings %d agents %d", &play.countries,
                    &play.kings, &play.agents);
    return play;
}

// The host makes a computer country with its King for every country no
// player plays; the client keeps plain countries for them and makes no
// agent at all.
void ExpectComputerPlayOnTheHostOnly(const GameProcess& host, const GameProcess& client) {
    const SComputerPlay h = ComputerPlay(host), c = ComputerPlay(client);
    EXPECT_GT(h.countries, 10) << host.dump();
    EXPECT_EQ(h.kings, h.countries);
    EXPECT_GT(h.agents, h.kings);
    EXPECT_EQ(c.countries, h.countries) << client.dump();
    EXPECT_EQ(c.kings, 0);
    EXPECT_EQ(c.agents, 0);
}

TEST(ComputerEconomyProcesses, WorkerChangesReachTheClientAndTheSavesAgree) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    const auto world = halbrent::test::sampleWorldSmall();
    GameProcess host("host", world), anna("anna", world);
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM,
                           Common(discovery, {"--host", "Room", "--name", "Hosta", "--players", "2", "--keepalive",
                                              "30000", "--country", "6", "--game-speed", "7", "--save-at-day",
                                              "100", "--save", "end.zug"})));
    ASSERT_TRUE(host.waitFor("^hosting ", 20000)) << host.dump();
    ASSERT_TRUE(anna.start(HALBRENT_PROGRAM,
                           Common(discovery, {"--join", "127.0.0.1", "--name", "Anna", "--keepalive", "30000",
                                              "--country", "9", "--game-speed", "7", "--save", "end.zug"})));
    ASSERT_TRUE(halbrent::test::WaitForEach({&host, &anna}, "^saved ", 210000)) << host.dump() << anna.dump();
    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", anna.folder() / "end.zug"));
    ExpectComputerPlayOnTheHostOnly(host, anna);
    // No request of the client's automation was refused.
    EXPECT_TRUE(host.matching("^log Dropped").empty()) << host.dump();
}

// The lines of a log that begin with the word, in their order.
std::vector<std::string> Lines(const GameProcess& p, const std::string& word) {
    return p.matching("^" + word + " ");
}

bool Has(const std::vector<std::string>& lines, const std::string& pattern) {
    const std::regex re(pattern);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_search(l, re); });
}

// "nation INDEX ..." lines by their index, each index's in their order.
std::map<int, std::vector<std::string>> ByIndex(const std::vector<std::string>& lines) {
    std::map<int, std::vector<std::string>> by;
    for (const std::string& l : lines) {
        int index = -1;
        if (std::sscanf(l.c_str(), "nation %d", &index) == 1) by[index].push_back(l);
    }
    return by;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Host (country 6) and client (country 9) play `days` game days of the
// full-size world with these extra switches each; both save on the last day,
// alike, and write their event logs (events.txt).
void RunTheWorld(GameProcess& host, GameProcess& anna, int days, const std::vector<std::string>& hostExtra,
                 const std::vector<std::string>& clientExtra) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    // A year takes 200000 passes at most; the time-out is fifteen minutes a
    // year. On a loaded machine under the sanitizers one pass of the host (or
    // the load of the game) can take a minute: the keep-alive waits five.
    const int years = (days + 359) / 360;
    const std::string frames = std::to_string(200000 * years);
    const int timeoutMs = 900000 * years;
    std::vector<std::string> h = {"--frames", frames, "--host", "Year", "--name", "Hosta", "--players", "2",
                                  "--keepalive", "300000", "--country", "6", "--game-speed", "7", "--save-at-day",
                                  std::to_string(days), "--save", "year.zug", "--event-log", "events.txt"};
    std::vector<std::string> c = {"--frames", frames, "--join", "127.0.0.1", "--name", "Anna", "--keepalive",
                                  "300000", "--country", "9", "--game-speed", "7", "--save", "year.zug",
                                  "--event-log", "events.txt"};
    h.insert(h.end(), hostExtra.begin(), hostExtra.end());
    c.insert(c.end(), clientExtra.begin(), clientExtra.end());
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, Common(discovery, h)));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    ASSERT_TRUE(anna.start(HALBRENT_PROGRAM, Common(discovery, c)));
    ASSERT_TRUE(host.waitFor("^saved ", timeoutMs)) << host.dump() << anna.dump();
    // The client may have days of the host's messages still to carry out.
    ASSERT_TRUE(anna.waitFor("^saved ", timeoutMs)) << host.dump() << anna.dump();
    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "year.zug", anna.folder() / "year.zug"));
}

void RunAYear(GameProcess& host, GameProcess& anna, const std::vector<std::string>& hostExtra,
              const std::vector<std::string>& clientExtra) {
    RunTheWorld(host, anna, 360, hostExtra, clientExtra);
}

// A machine's event log, line by line.
std::vector<std::string> EventLines(const GameProcess& p) {
    std::vector<std::string> out;
    std::ifstream in(p.folder() / "events.txt");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// What a machine's event log says: the countries each kind of event fired
// for, the firings and choices, the lines that are neither, and the firings
// left without a choice ("EVENT COUNTRY").
struct SEventCount {
    std::map<std::string, std::set<int>> countries;
    long fires = 0, choices = 0, other = 0;
    std::map<std::string, int> open;
};

SEventCount CountEvents(const std::vector<std::string>& lines) {
    SEventCount n;
    for (const std::string& l : lines) {
        int day = 0, event = 0, country = 0, choice = 0;
        char kind[16] = {};
        if (std::sscanf(l.c_str(), "day %d fire %d %d %15s at ", &day, &event, &country, kind) == 4) {
            ++n.fires;
            n.countries[kind].insert(country);
            ++n.open[std::to_string(event) + " " + std::to_string(country)];
        } else if (std::sscanf(l.c_str(), "day %d choose %d %d %d", &day, &event, &country, &choice) == 4 &&
                   choice >= 0 && choice <= 3) {
            ++n.choices;
            const std::string key = std::to_string(event) + " " + std::to_string(country);
            if (--n.open[key] == 0) n.open.erase(key);
        } else {
            ++n.other;
        }
    }
    return n;
}

std::string Unanswered(const SEventCount& n) {
    std::string out;
    for (const auto& [key, count] : n.open) out += "event and country " + key + ": " + std::to_string(count) + "\n";
    return out;
}

// The choices for the country without their days, in their order (take), or
// every other line of the log.
std::vector<std::string> ChoicesFor(const std::vector<std::string>& lines, int country, bool take) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        int day = 0, event = 0, who = -1, choice = 0;
        const bool its = std::sscanf(l.c_str(), "day %d choose %d %d %d", &day, &event, &who, &choice) == 4 &&
                         who == country;
        if (its == take) out.push_back(take ? l.substr(l.find(" choose ") + 1) : l);
    }
    return out;
}

// Where two logs first part, for the failure message.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (at.first == a.end() && at.second == b.end()) return "";
    return "from line " + std::to_string(at.first - a.begin() + 1) + ":\n  " +
           (at.first == a.end() ? "(end)" : *at.first) + "\n  " + (at.second == b.end() ? "(end)" : *at.second);
}

// The body of a save's top-level list "KEY = { ... }", or "(none)".
std::string SaveList(const std::string& save, const std::string& key) {
    const std::regex re("(^|\n)" + key + "[ \t]*=[ \t\r\n]*\\{([^}]*)\\}");
    std::smatch m;
    return std::regex_search(save, m, re) ? m[2].str() : "(none)";
}

// Every "flags = { ... }" block of a save, in its order.
std::vector<std::string> SaveFlags(const std::string& save) {
    std::vector<std::string> out;
    const std::regex re("flags[ \t]*=[ \t\r\n]*\\{([^}]*)\\}");
    for (auto it = std::sregex_iterator(save.begin(), save.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

// A game year of the full-size world: the host's computer countries run
// their whole economy (budget, trade, pops, reforms, colonies), their armies
// and navies and their diplomacy (wars, alliances, peace, answers) by
// requests and commands that reach the client too; the client decides
// nothing for them and only applies what the host sends.
// About two minutes under the sanitizers, two game processes: it has a test
// entry of its own with a time limit of its own (its discovered case is
// disabled).
TEST(ComputerEconomyProcesses, DISABLED_AYearOfTheFullWorldEndsInTheSameSaves) {
    const auto world = halbrent::test::sampleWorld();
    GameProcess host("host", world), anna("anna", world);
    RunAYear(host, anna, {}, {});
    if (HasFatalFailure()) return;
    ExpectComputerPlayOnTheHostOnly(host, anna);
}

// Three game years of the full-size world: the host's computer countries run
// their whole economy (budget, trade, pops, reforms, colonies), their armies
// and navies and their diplomacy (wars, alliances, peace, answers) by
// requests and commands that reach the client too; the client decides
// nothing for them and only applies what the host sends. The host fires the
// events (dated, random, invention and campaign ones, for many countries)
// and chooses for the computer's countries; each player answers the event
// windows of his own country with their first button. The client resolves
// every firing to the same arguments, and both end with the same event
// state and the same save.
// The host runs several days in one step at times: what a day fires is
// carried out, and chosen for the computer, before the next day rolls the
// inventions again and before the save word can follow the last day.
// Five to seven minutes under the sanitizers: it has a test entry of its own
// with a time limit of its own (its discovered case is disabled).
// It once ended, in a run of a few, with a province's control date a day
// later on the client and then the cash of many countries apart: the frame's
// loop tick gave a province held at peace back to its owner (and annexed a
// country left without land) after a different number of days on each
// machine. Every machine now does both just before the next day.
TEST(ComputerEconomyProcesses, DISABLED_ThreeYearsOfTheFullWorldFireEventsAlikeAndEndInTheSameSaves) {
    const auto world = halbrent::test::sampleWorld();
    GameProcess host("host", world), anna("anna", world);
    RunTheWorld(host, anna, 3 * 360, {"--order", "0 answer event yes"}, {"--order", "0 answer event yes"});
    if (HasFatalFailure()) return;
    ExpectComputerPlayOnTheHostOnly(host, anna);

    const std::vector<std::string> hostLog = EventLines(host), clientLog = EventLines(anna);
    const SEventCount h = CountEvents(hostLog), c = CountEvents(clientLog);
    for (const auto& [kind, countries] : h.countries)
        std::printf("%s events: for %zu countries\n", kind.c_str(), countries.size());
    std::printf("%ld firings, %ld choices\n", h.fires, h.choices);
    // Every line is a firing or a choice; events of every kind fired for
    // many countries.
    EXPECT_EQ(h.other, 0);
    auto countries = [&h](const char* kind) {
        const auto of = h.countries.find(kind);
        return of == h.countries.end() ? size_t(0) : of->second.size();
    };
    EXPECT_GE(countries("dated"), 5u);
    EXPECT_GE(countries("random"), 50u);
    EXPECT_GE(countries("invention"), 50u);
    EXPECT_GE(countries("campaign"), 20u);
    // Every firing got its choice on both machines, the players' too, and
    // none waits for one at the end.
    EXPECT_EQ(h.choices, h.fires);
    EXPECT_EQ(c.choices, c.fires);
    EXPECT_TRUE(h.open.empty()) << Unanswered(h);
    EXPECT_TRUE(c.open.empty()) << Unanswered(c);
    for (const GameProcess* p : {&host, &anna})
        EXPECT_TRUE(Has(p->matching("^events "), " pending 0$")) << p->dump();
    // The client carried out the host's firings, resolved to the same
    // arguments, and the host's choices, line for line. The client's player
    // chooses on the client: his choice is carried out there at once and on
    // the host when it arrives, so those choices come in the same order, not
    // on the same days.
    const std::vector<std::string> hostRest = ChoicesFor(hostLog, 9, false);
    const std::vector<std::string> clientRest = ChoicesFor(clientLog, 9, false);
    EXPECT_TRUE(hostRest == clientRest) << FirstDifference(hostRest, clientRest);
    const std::vector<std::string> hostNine = ChoicesFor(hostLog, 9, true);
    const std::vector<std::string> clientNine = ChoicesFor(clientLog, 9, true);
    EXPECT_FALSE(hostNine.empty());
    EXPECT_TRUE(hostNine == clientNine) << FirstDifference(hostNine, clientNine);

    // The event state agrees: the history and sleeping lists and the flags
    // of the world and of the countries, in the saves and as each machine
    // logged it.
    EXPECT_EQ(host.matching("^events "), anna.matching("^events "));
    const std::string hostSave = ReadFile(host.folder() / "year.zug");
    const std::string clientSave = ReadFile(anna.folder() / "year.zug");
    EXPECT_NE(SaveList(hostSave, "history"), "(none)");
    EXPECT_EQ(SaveList(hostSave, "history"), SaveList(clientSave, "history"));
    EXPECT_EQ(SaveList(hostSave, "sleepevent"), SaveList(clientSave, "sleepevent"));
    EXPECT_FALSE(SaveFlags(hostSave).empty());
    EXPECT_EQ(SaveFlags(hostSave), SaveFlags(clientSave));
}

// The same year with revolts, which run where
// the simulation runs: pops rise as rebels, and events forced on the host
// hand provinces to the rebels (a nation waiting there is released and
// declares war, a country whose whole land they take breaks), split a
// country in civil war and move a country to another tag (the dated
// messages waiting for it follow it); the client's player raises reserves, mobilises and
// demobilises through the host.
// A minute or more: it runs on its own with a time limit of its own (its
// discovered case is disabled).
TEST(ComputerEconomyProcesses, DISABLED_AYearWithRevoltsEndsInTheSameSaves) {
    const auto world = halbrent::test::sampleWorld();
    GameProcess host("host", world), anna("anna", world);
    RunAYear(host, anna,
             {"--order", "10 event 23201", "--order", "40 event 23202", "--order", "60 event 23200", "--order",
              "200 event 23203"},
             {"--order", "5 reserves", "--order", "20 mobilise", "--order", "150 demobilise"});
    if (HasFatalFailure()) return;

    // Countries came and went alike on both machines: each index has the
    // same story. (A machine logs once a pass, so countries that go close
    // together may be logged in another order on the other machine.)
    const std::vector<std::string> nations = Lines(host, "nation");
    EXPECT_EQ(ByIndex(nations), ByIndex(Lines(anna, "nation")));
    for (const GameProcess* p : {&host, &anna}) {
        SCOPED_TRACE(p == &host ? "host" : "client");
        const std::vector<std::string> rebels = Lines(*p, "rebels"), wars = Lines(*p, "war");
        // Pops rose as rebels, and the rebels held provinces.
        EXPECT_TRUE(Has(rebels, "^rebels [1-9][0-9]* ")) << p->dump();
        EXPECT_TRUE(Has(rebels, "^rebels [0-9]+ [1-9]")) << p->dump();
        // The waiting nation was released from the rebels' province and
        // declared war on the country it came from.
        EXPECT_TRUE(Has(nations, "^nation 295 U99$"));
        EXPECT_TRUE(Has(wars, "^war [0-9]+ attackers 295( [0-9]+)* defenders 5( |$)")) << p->dump();
        // The civil war split the civil-war country: the new half fights it.
        EXPECT_TRUE(Has(nations, "^nation 294 U98$"));
        EXPECT_TRUE(Has(wars, "^war [0-9]+ attackers 7( [0-9]+)* defenders 294( |$)")) << p->dump();
        // The reserves were raised, mobilised and demobilised.
        EXPECT_EQ(Lines(*p, "mobilization 9").size() >= 4 ? Lines(*p, "mobilization 9").back() : "",
                  "mobilization 9 5")
            << p->dump();
        EXPECT_TRUE(Has(Lines(*p, "mobilization 9"), "^mobilization 9 -5$")) << p->dump();
    }
    // The country whose land the rebels took broke: the break-up event came
    // on both machines.
    for (const GameProcess* p : {&host, &anna})
        EXPECT_NE(ReadFile(p->folder() / "year.zug").find("rebels_won"), std::string::npos);
    // The change of tag: the country now lives under the spare tag's index.
    // Messages waited for it in the dated heap when it moved (its next
    // random event at least); afterwards they all name the new index.
    const std::vector<std::string> fired = host.matching("^fire 23203 [0-9]+ pending ");
    ASSERT_EQ(fired.size(), 1u) << host.dump();
    const std::string moved = fired[0].substr(11, fired[0].find(" pending") - 11);
    int pending = -1, dated = -1;
    ASSERT_EQ(std::sscanf(fired[0].c_str(), "fire 23203 %*d pending %d dated %d", &pending, &dated),
              2)
        << fired[0];
    EXPECT_GE(pending, dated);
    EXPECT_GE(dated, 1) << fired[0];
    EXPECT_TRUE(Has(nations, "^nation " + moved + " gone$"));
    EXPECT_TRUE(Has(nations, "^nation 293 U97$"));
    const std::vector<std::string> move = host.matching("^moved " + moved + " 293 ");
    ASSERT_EQ(move.size(), 1u) << host.dump();
    int after = -1, datedAfter = -1, left = -1;
    ASSERT_EQ(std::sscanf(move[0].c_str(), "moved %*d 293 pending %d dated %d left %d", &after,
                          &datedAfter, &left),
              3)
        << move[0];
    EXPECT_EQ(left, 0) << move[0];
    EXPECT_GE(datedAfter, 1) << move[0];
    EXPECT_GE(after, datedAfter);
}

} // namespace
