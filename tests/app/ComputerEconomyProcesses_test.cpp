// Two real game processes on loopback: the host runs the computer countries'
// economy (workers released and assigned by request), the client's player
// runs the automation of its options; after 100 game days both machines
// write the same save, so every worker change reached the client. Only the
// host plays the computer's countries with Kings and agents; the client keeps
// plain countries for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    ASSERT_TRUE(host.waitFor("^saved ", 180000)) << host.dump() << anna.dump();
    ASSERT_TRUE(anna.waitFor("^saved ", 30000)) << host.dump() << anna.dump();
    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", anna.folder() / "end.zug"));
    ExpectComputerPlayOnTheHostOnly(host, anna);
    // No request of the client's automation was refused.
    EXPECT_TRUE(host.matching("^log Dropped").empty()) << host.dump();
}

// A game year of the full-size world: the host's computer countries run
// their whole economy (budget, trade, pops, reforms, colonies), their armies
// and navies and their diplomacy (wars, alliances, peace, answers) by
// requests and commands that reach the client too; the client decides
// nothing for them and only applies what the host sends.
TEST(ComputerEconomyProcesses, AYearOfTheFullWorldEndsInTheSameSaves) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    const auto world = halbrent::test::sampleWorld();
    GameProcess host("host", world), anna("anna", world);
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM,
                           Common(discovery, {"--frames", "200000", "--host", "Year", "--name", "Hosta", "--players",
                                              "2", "--keepalive", "60000", "--country", "6", "--game-speed", "7",
                                              "--save-at-day", "360", "--save", "year.zug"})));
    ASSERT_TRUE(host.waitFor("^hosting ", 60000)) << host.dump();
    ASSERT_TRUE(anna.start(HALBRENT_PROGRAM,
                           Common(discovery, {"--frames", "200000", "--join", "127.0.0.1", "--name", "Anna",
                                              "--keepalive", "60000", "--country", "9", "--game-speed", "7", "--save",
                                              "year.zug"})));
    ASSERT_TRUE(host.waitFor("^saved ", 600000)) << host.dump() << anna.dump();
    ASSERT_TRUE(anna.waitFor("^saved ", 60000)) << host.dump() << anna.dump();
    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "year.zug", anna.folder() / "year.zug"));
    ExpectComputerPlayOnTheHostOnly(host, anna);
}

} // namespace
