// Two real game processes on loopback on the full generated world, playing
// two sides of the scenario's wars: the client's army marches on the nearest
// enemy army, or its fleet on the host's fleet, which has sailed out of port
// to meet it. The battles are fought on the host, a round a day; a side
// leaves each, and the battle points raise the war's scores on both
// machines. A save made while a battle is fought, loaded on two machines
// again, goes on with the same battle. Host and client write the same saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcesses.h"
#include "support/NetTestSupport.h"

using halbrent::test::GameProcess;

namespace {

// The sides that meet: on land the third landed country (index 3) and the
// enemy of the scenario's war next to it (index 6); at sea two countries of
// the scenario's great war that both hold a fleet (11 and 15).
constexpr const char* kLandAttacker = "3";
constexpr const char* kLandDefender = "6";
constexpr const char* kSeaAttacker = "11";
constexpr const char* kSeaDefender = "15";

uint32_t TestTag() {
    const auto id = halbrent::test::UniqueAppId();
    return (uint32_t(id[0]) | uint32_t(id[1]) << 8 | uint32_t(id[2]) << 16) + 11;
}

std::vector<std::string> Common(uint16_t discovery, uint32_t tag, const std::string& game,
                                std::vector<std::string> more) {
    std::vector<std::string> args = {"--frames", "9000", "--game", game, "--discovery-port",
                                     std::to_string(discovery), "--keepalive", "120000", "--net-tag",
                                     std::to_string(tag), "--game-speed", "7", "--save", "end.zug"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string ReadFile(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The lines of a unit ("unit ID ..." or "fleet ID ..."), and whether one of
// them shows it fighting.
std::vector<std::string> UnitLines(const GameProcess& p, const std::string& kind, const std::string& id) {
    return p.matching("^" + kind + " " + id + " ");
}
bool Fought(const GameProcess& p, const std::string& kind, const std::string& id) {
    for (const std::string& line : UnitLines(p, kind, id))
        if (line.ends_with(" battle")) return true;
    return false;
}

using Story = std::map<std::string, std::vector<std::string>>;

// What the battles did to every watched unit, the same on both machines:
// per unit, the provinces it stood in and whether it fought there, each once
// in a row (a stay at peace straight before a battle in the same place left
// out), and whether it is gone. A machine logs an order's path on the
// pass it arrives, so the path lengths are left out.
// Only the days before `before` count: a machine's log stops at its save, and
// the other's may already hold the next day.
Story BattleStory(const GameProcess& p, long before = LONG_MAX) {
    Story out;
    for (const std::string& line : p.matching("^(day|unit|fleet|gone) ")) {
        const std::vector<std::string> w = Words(line);
        if (w.size() < 2) continue;
        if (w[0] == "day") {
            if (std::stol(w[1]) >= before) break;
            continue;
        }
        std::string kept = "gone";
        if (w[0] != "gone") {
            kept = "in " + w[3];
            for (size_t i = 4; i < w.size(); ++i)
                if (w[i] == "on" && i + 1 < w.size()) kept += " on " + w[i + 1];
            if (line.ends_with(" battle")) kept += " battle";
        }
        // Armies and fleets are numbered apart; a unit gone is logged by number.
        std::vector<std::string>& story = out[w[0] == "gone" ? "gone " + w[1] : w[0] + " " + w[1]];
        // A unit that arrives where a battle starts on the same day: a
        // machine applying the host's arrival and battle on different passes
        // logs it there at peace first, the host only fighting.
        if (!story.empty() && kept.ends_with(" battle") && story.back() + " battle" == kept) story.pop_back();
        if (story.empty() || story.back() != kept) story.push_back(kept);
    }
    return out;
}

// The last day a machine logged.
long LastDay(const GameProcess& p) {
    const std::vector<std::string> days = p.matching("^day [0-9]+");
    return days.empty() ? 0 : std::stol(Words(days.back())[1]);
}

// Both machines saw every unit go the same way. A machine applies what the
// other sends as it arrives, so one can log a change a day before the other:
// each machine's story over the days both logged in full must therefore
// begin the other's whole story, unit by unit. Returns the host's story
// over those days; says where they part.
Story SameStories(const GameProcess& host, const GameProcess& client) {
    const long before = std::min(LastDay(host), LastDay(client));
    const Story hostCut = BattleStory(host, before), clientCut = BattleStory(client, before);
    const Story hostAll = BattleStory(host), clientAll = BattleStory(client);
    const auto begins = [](const Story& cut, const Story& ownAll, const Story& all, const char* who) {
        for (const auto& [unit, places] : cut) {
            const auto it = all.find(unit);
            const std::vector<std::string> none;
            const std::vector<std::string>& other = it == all.end() ? none : it->second;
            const auto starts = [&](size_t n) {
                return n <= other.size() && std::equal(places.begin(), places.begin() + long(n), other.begin());
            };
            // The cut ends at peace after a battle in the same place, where
            // the other machine's whole story ends in that battle: the unit
            // lost its last battle and went (a machine applying the battle's
            // end and the unit's deletion on different passes logs it at
            // peace in between, the other only gone), or a new battle began
            // there later, which the story folds into the stay at peace as it
            // does for an arrival on the day a battle starts.
            const size_t n = places.size();
            const bool peaceAfterBattle = n >= 2 && places[n - 2] == places[n - 1] + " battle" && other.size() == n - 1;
            // A cut that ends on the day a unit arrived, before its battle
            // there began: the other machine's story, in which the battle
            // took the place of that stay at peace, has the battle there, and
            // so has this machine's whole story.
            const auto own = ownAll.find(unit);
            const bool arrivedBeforeBattle =
                n >= 1 && n <= other.size() && other[n - 1] == places[n - 1] + " battle" && starts(n - 1) &&
                own != ownAll.end() && n <= own->second.size() && own->second[n - 1] == other[n - 1];
            EXPECT_TRUE(starts(n) || (peaceAfterBattle && starts(n - 1)) || arrivedBeforeBattle)
                << unit << ": the " << who << " saw " << ::testing::PrintToString(places) << ", the other "
                << ::testing::PrintToString(other);
        }
    };
    begins(hostCut, hostAll, clientAll, "host");
    begins(clientCut, clientAll, hostAll, "client");
    return hostCut;
}

// Whether some war's points, as a machine logged them, were above 0.
bool PointsRose(const GameProcess& p) {
    for (const std::string& line : p.matching("^points ")) {
        const std::vector<std::string> w = Words(line);
        if (w.size() == 4 && std::stoi(w[2]) + std::stoi(w[3]) > 0) return true;
    }
    return false;
}

class BattleProcesses : public ::testing::Test {
protected:
    static std::filesystem::path World() { return halbrent::test::sampleWorld(); }
    // Runs host and client until the host's save word; false when either
    // failed.
    bool Run(GameProcess& host, GameProcess& client, const std::string& game, const char* hostCountry,
             const char* clientCountry, std::vector<std::string> hostMore, std::vector<std::string> clientMore) {
        const uint32_t tag = TestTag() + runs++;
        std::vector<std::string> h = {"--host", "Room", "--name", "Hosta", "--players", "2", "--country", hostCountry};
        h.insert(h.end(), hostMore.begin(), hostMore.end());
        std::vector<std::string> c = {"--join", "127.0.0.1", "--name", "Anna", "--country", clientCountry};
        c.insert(c.end(), clientMore.begin(), clientMore.end());
        if (!host.start(HALBRENT_PROGRAM, Common(discovery, tag, game, h))) return false;
        if (!host.waitFor("^hosting ")) return false;
        if (!client.start(HALBRENT_PROGRAM, Common(discovery, tag, game, c))) return false;
        return halbrent::test::WaitForEach({&host, &client}, "^saved ", 360000);
    }

    // The unit the client sent fought; every battle that a watched unit
    // fought before the save ended with a side leaving the province (a unit
    // that fought is gone or, last seen, out of battle) unless the unit is
    // fighting at the save; the war points rose once the client unit's own
    // battle ended, else its rounds show; both machines saw every
    // unit go the same way and wrote the same save. Prints what happened.
    void CheckBattles(const GameProcess& host, const GameProcess& client, const std::string& kind,
                      const std::string& id, const std::string& target) {
        EXPECT_TRUE(Fought(client, kind, id)) << client.dump();
        EXPECT_TRUE(Fought(host, kind, id)) << host.dump();
        bool ended = false;
        for (const std::string& k : {std::string("unit"), std::string("fleet")}) {
            std::set<std::string> fought;
            for (const std::string& line : host.matching("^" + k + " [0-9]+ .* battle$")) fought.insert(Words(line)[1]);
            for (const std::string& u : fought) {
                const std::vector<std::string> lines = UnitLines(host, k, u);
                if (!host.matching("^gone " + u + "$").empty()) {
                    ended = true;
                    continue;
                }
                // Out of battle again after fighting: a battle ended.
                for (size_t i = 1; i < lines.size(); ++i)
                    if (lines[i - 1].ends_with(" battle") && !lines[i].ends_with(" battle")) ended = true;
            }
        }
        EXPECT_TRUE(ended) << host.dump();
        // A battle won raises the winner's points in the war (109), on both
        // machines: asked when the client's unit fought where it was sent and
        // that battle ended. It may still be fought at the save (the defender
        // dug in or reinforced), or the unit may have been caught elsewhere,
        // by another war's army: then its rounds must show, as its strength
        // falling on both machines.
        const std::vector<std::string> own = UnitLines(host, kind, id);
        bool foughtThere = false, endedThere = false;
        for (size_t i = 0; i < own.size(); ++i) {
            const std::vector<std::string> w = Words(own[i]);
            const bool there = w.size() > 3 && w[3] == target && own[i].ends_with(" battle");
            if (there) foughtThere = true;
            if (i > 0 && !there && !own[i].ends_with(" battle")) {
                const std::vector<std::string> before = Words(own[i - 1]);
                if (before.size() > 3 && before[3] == target && own[i - 1].ends_with(" battle")) endedThere = true;
            }
        }
        if (foughtThere && !host.matching("^gone " + id + "$").empty()) endedThere = true;
        if (endedThere) {
            EXPECT_TRUE(PointsRose(client)) << client.dump();
            EXPECT_TRUE(PointsRose(host)) << host.dump();
        } else {
            for (const GameProcess* p : {&host, &client})
                EXPECT_GE(p->matching("^strength " + kind + " " + id + " ").size(), 2u) << p->dump();
        }

        const Story story = SameStories(host, client);
        for (const auto& [unit, places] : story) {
            std::string line = unit + ":";
            for (const std::string& place : places) line += " | " + place;
            std::printf("%s\n", line.c_str());
        }
        for (const std::string& line : client.matching("^points "))
            std::printf("attacker's %s\n", line.c_str());
        EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", client.folder() / "end.zug"));
    }

    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    int runs = 0;
};

// The client's army marches on an enemy army of the scenario's war: the
// battle runs on the host, a side leaves it, the war points rise, and both
// machines saw the same and end in the same save.
// The march is long, and the computer countries on either side may make a
// peace that ends the war before the armies meet: such a run shows nothing
// of battles and is made again (once).
TEST_F(BattleProcesses, ArmiesOfTheScenarioWarFightOnTheHostAndBothMachinesAgree) {
    for (int attempt = 0;; ++attempt) {
        GameProcess host("host", World()), client("client", World());
        ASSERT_TRUE(Run(host, client, "scenarios/1836", kLandDefender, kLandAttacker, {"--save-at-day", "300"},
                        {"--attack"}))
            << host.dump() << client.dump();
        const std::vector<std::string> attack = client.matching("^attack [0-9]+ ");
        ASSERT_EQ(attack.size(), 1u) << client.dump();
        const std::string id = Words(attack[0])[1];
        const bool warEnded = !client.matching("^war [0-9]+ ended$").empty();
        if (attempt < 1 && warEnded && !Fought(client, "unit", id) && !Fought(host, "unit", id)) {
            std::printf("the war ended before the armies met; the run is made again\n");
            continue;
        }
        CheckBattles(host, client, "unit", id, Words(attack[0])[3]);
        break;
    }
}

// The client's fleet sails on the host's, which has left port: the two
// fight at sea. A fleet sees an enemy's in its zone only by chance; one that
// did not sails out and in again until it does.
TEST_F(BattleProcesses, FleetsOfTheScenarioWarFightAtSeaOnTheHostAndBothMachinesAgree) {
    GameProcess host("host", World()), client("client", World());
    ASSERT_TRUE(Run(host, client, "scenarios/1836", kSeaDefender, kSeaAttacker, {"--sortie", "--save-at-day", "150"},
                    {"--attack"}))
        << host.dump() << client.dump();
    ASSERT_EQ(host.matching("^sortie ").size(), 1u) << host.dump();
    const std::vector<std::string> attack = client.matching("^attack fleet ");
    ASSERT_EQ(attack.size(), 1u) << client.dump();
    const std::vector<std::string> sortie = Words(host.matching("^sortie ")[0]);
    // The battle is fought in a sea zone.
    EXPECT_EQ(Words(attack[0])[3], sortie[2]);
    CheckBattles(host, client, "fleet", Words(attack[0])[2], Words(attack[0])[3]);
}

// A save made while the client's army fights, loaded on two machines again:
// the battle is restored on both and goes on to its end on the host's days.
TEST_F(BattleProcesses, ABattleSavedWhileFoughtGoesOnWhereBothMachinesLoadIt) {
    std::string saved;
    std::vector<std::string> fighting; // "unit ID" / "fleet ID" in battle at the save
    {
        GameProcess host("host", World()), client("client", World());
        ASSERT_TRUE(Run(host, client, "scenarios/1836", kLandDefender, kLandAttacker, {"--save-in-battle", "1"},
                        {"--attack"}))
            << host.dump() << client.dump();
        for (const auto& [unit, places] : BattleStory(client))
            if (places.back().ends_with(" battle")) fighting.push_back(unit);
        ASSERT_FALSE(fighting.empty()) << "saved out of battle\n" << host.dump() << client.dump();
        saved = ReadFile(host.folder() / "end.zug");
        ASSERT_NE(saved.find("combat"), std::string::npos);
        ASSERT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", client.folder() / "end.zug"));
    }

    GameProcess host("host2", World()), client("client2", World());
    for (const GameProcess* p : {&host, &client}) {
        std::ofstream out(p->folder() / "inbattle.zug", std::ios::binary);
        out << saved;
    }
    // Every player's units are watched again; nobody gives an order.
    ASSERT_TRUE(Run(host, client, "inbattle", kLandDefender, kLandAttacker, {"--save-at-day", "60"}, {}))
        << host.dump() << client.dump();
    for (const GameProcess* p : {&host, &client})
        EXPECT_EQ(ReadFile(p->folder() / "out.txt").find("error"), std::string::npos)
            << ReadFile(p->folder() / "out.txt");

    // Each unit that fought at the save is in its battle from the first day
    // on both machines, and the battle goes on: the unit is gone, or out of
    // it (it may meet the enemy again elsewhere later), or still fighting
    // with the rounds' losses.
    const Story story = SameStories(host, client);
    for (const std::string& unit : fighting) {
        const auto it = story.find(unit);
        ASSERT_NE(it, story.end()) << unit << "\n" << host.dump();
        EXPECT_TRUE(it->second.front().ends_with(" battle")) << unit << "\n" << host.dump();
        const bool gone = story.count("gone " + Words(unit)[1]) != 0;
        const bool fought = host.matching("^strength " + unit + " ").size() > 1;
        EXPECT_TRUE(gone || it->second.size() > 1 || fought) << unit << "\n" << host.dump();
    }
    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", client.folder() / "end.zug"));
}

} // namespace
