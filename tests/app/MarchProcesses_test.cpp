// Two real game processes on loopback: the client orders its army five
// provinces away and another country's army, or has its fleet carry an army
// across the water and land it. Only the host searches the path and schedules
// the legs; the client receives the path, each leg's dates and each entry, so
// its units take the host's steps on the host's days; the order for the other
// country's army is dropped on the host; both machines write the same save. A
// save made half-way through a march, loaded on two machines again, goes on
// with it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcesses.h"
#include "support/NetTestSupport.h"

using halbrent::test::GameProcess;

namespace {

uint32_t TestTag() {
    const auto id = halbrent::test::UniqueAppId();
    return (uint32_t(id[0]) | uint32_t(id[1]) << 8 | uint32_t(id[2]) << 16) + 7;
}

std::vector<std::string> Common(uint16_t discovery, uint32_t tag, std::vector<std::string> more) {
    std::vector<std::string> args = {"--frames", "6000", "--game", "scenarios/1836", "--discovery-port",
                                     std::to_string(discovery), "--keepalive", "30000", "--net-tag",
                                     std::to_string(tag), "--game-speed", "7", "--save", "end.zug"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string ReadFile(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The places a unit was logged in ("unit ID in P path N", "fleet ID ...",
// with " on FLEET" for a carried army, " battle" while it fights), each once
// in a row, and the arrival days of its legs. The host dates a leg and moves the unit in one step; a
// client applies the leg's dates (45) and the entry (44) as two messages and
// may log the state between them, so the two are compared apart.
std::vector<std::string> Steps(const GameProcess& p, const std::string& prefix) {
    static const std::regex leg(" leg [0-9]+| scheduled| battle");
    std::vector<std::string> out;
    for (const std::string& line : p.matching("^" + prefix + " ")) {
        std::string place = std::regex_replace(line, leg, "");
        if (out.empty() || out.back() != place) out.push_back(place);
    }
    return out;
}
std::set<std::string> Legs(const GameProcess& p, const std::string& prefix) {
    static const std::regex leg(" leg ([1-9][0-9]*)");
    std::set<std::string> out;
    std::smatch m;
    for (const std::string& line : p.matching("^" + prefix + " "))
        if (std::regex_search(line, m, leg)) out.insert(m[1]);
    return out;
}

// Whether the unit was logged in a battle: one stops its march where it is
// fought (rebels rising on the way, for one).
bool Fought(const GameProcess& p, const std::string& prefix) {
    for (const std::string& line : p.matching("^" + prefix + " "))
        if (line.ends_with(" battle")) return true;
    return false;
}

// The words of a log line.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(MarchProcesses, TheHostDecidesTheMarchAndBothMachinesKeepStep) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    const uint32_t tag = TestTag();
    GameProcess host("host"), client("client");
    // The march takes about 260 days (its legs' lengths depend on the day the
    // host receives the order); the save comes well after it.
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, Common(discovery, tag,
                                                    {"--host", "Room", "--name", "Hosta", "--players", "2",
                                                     "--country", "1", "--save-at-day", "400"})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    ASSERT_TRUE(client.start(HALBRENT_PROGRAM,
                             Common(discovery, tag,
                                    {"--join", "127.0.0.1", "--name", "Anna", "--country", "3", "--march", "5",
                                     "--order-foreign"})));
    ASSERT_TRUE(halbrent::test::WaitForEach({&host, &client}, "^saved ", 300000)) << host.dump() << client.dump();

    const std::vector<std::string> order = client.matching("^order [0-9]+ ");
    ASSERT_EQ(order.size(), 1u) << client.dump();
    // "order UNIT FROM TO"
    const std::string unit = order[0].substr(6, order[0].find(' ', 6) - 6);
    const std::string from = order[0].substr(order[0].find(' ', 6) + 1, order[0].rfind(' ') - order[0].find(' ', 6) - 1);

    // The host found the five-province path and scheduled the first leg; the
    // client received the path (49) and the leg's dates (45) and schedules
    // nothing.
    const std::vector<std::string> hostMoves = host.matching("^unit " + unit + " in " + from + " path 5 leg [0-9]+ scheduled$");
    ASSERT_EQ(hostMoves.size(), 1u) << host.dump();
    const std::string leg = hostMoves[0].substr(0, hostMoves[0].rfind(" scheduled"));
    EXPECT_EQ(client.matching("^" + leg + "$").size(), 1u) << client.dump();
    EXPECT_TRUE(client.matching(" scheduled$").empty()) << client.dump();

    // The client's army took the host's steps on the host's days and reached
    // its goal, unless a battle on the way (rebels rising where it stood)
    // ended its march early.
    const std::vector<std::string> steps = Steps(client, "unit " + unit);
    EXPECT_EQ(steps, Steps(host, "unit " + unit));
    EXPECT_EQ(Legs(client, "unit " + unit), Legs(host, "unit " + unit));
    ASSERT_FALSE(steps.empty());
    const std::string goal = order[0].substr(order[0].rfind(' ') + 1);
    if (Fought(host, "unit " + unit)) {
        EXPECT_TRUE(steps.back().ends_with(" path 0")) << client.dump();
    } else {
        EXPECT_EQ(steps.back(), "unit " + unit + " in " + goal + " path 0") << client.dump();
        EXPECT_GE(steps.size(), 7u) << client.dump();
    }

    // Both machines wrote the same save.
    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", client.folder() / "end.zug"));

    // The order for another country's army was dropped and logged by the
    // host, and that army did not move.
    ASSERT_EQ(client.matching("^order foreign ").size(), 1u) << client.dump();
    EXPECT_EQ(host.matching("^log Dropped request 50 from player [0-9]+: a unit its country does not command$").size(),
              1u)
        << host.dump();
    const std::string foreign = client.matching("^order foreign ")[0].substr(14);
    for (const GameProcess* p : {&host, &client})
        EXPECT_TRUE(p->matching("^unit " + foreign + " in [0-9]+ path [1-9]").empty()) << p->dump();
}

// The client's fleet sails out of its port with the army it carries; once it
// lies in the sea zone the army lands on another shore, across the water.
// The host schedules every leg, boarding and landing; the client's fleet and
// army stand where the host's do on every day.
TEST(MarchProcesses, AFleetCarriesTheClientsArmyOverTheWaterOnBothMachines) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    const uint32_t tag = TestTag();
    GameProcess host("host"), client("client");
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, Common(discovery, tag,
                                                    {"--host", "Room", "--name", "Hosta", "--players", "2",
                                                     "--country", "1", "--save-at-day", "120"})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    ASSERT_TRUE(client.start(HALBRENT_PROGRAM, Common(discovery, tag,
                                                      {"--join", "127.0.0.1", "--name", "Anna", "--country", "3",
                                                       "--ferry"})));
    ASSERT_TRUE(halbrent::test::WaitForEach({&host, &client}, "^saved ", 300000)) << host.dump() << client.dump();

    // "ferry FLEET ARMY PORT SEA", then "land ARMY SHORE across"
    const std::vector<std::string> ferry = client.matching("^ferry ");
    ASSERT_EQ(ferry.size(), 1u) << client.dump();
    const std::vector<std::string> f = Words(ferry[0]);
    ASSERT_EQ(f.size(), 5u) << client.dump();
    const std::string &fleet = f[1], &army = f[2], &port = f[3], &sea = f[4];
    const std::vector<std::string> land = client.matching("^land " + army + " ");
    ASSERT_EQ(land.size(), 1u) << client.dump();
    EXPECT_EQ(Words(land[0])[3], "across") << "the army landed on its own shore: " << land[0] << client.dump();
    const std::string shore = Words(land[0])[2];

    // The host searched both paths and scheduled every leg; the client
    // scheduled nothing. (The fleet's leg of a day may pass between two
    // logged passes; the army's landing takes longer.)
    EXPECT_EQ(host.matching("^unit " + army + " in 0 path 1 leg [0-9]+ on " + fleet + " scheduled$").size(), 1u)
        << host.dump();
    EXPECT_TRUE(client.matching(" scheduled$").empty()) << client.dump();

    // The fleet sailed into the sea zone with the army aboard, and the army
    // landed: the same steps on both machines.
    for (const GameProcess* p : {&host, &client}) {
        const std::vector<std::string> fleetSteps = Steps(*p, "fleet " + fleet);
        ASSERT_GE(fleetSteps.size(), 2u) << p->dump();
        EXPECT_EQ(fleetSteps.front(), "fleet " + fleet + " in " + port + " path 0") << p->dump();
        EXPECT_EQ(fleetSteps.back(), "fleet " + fleet + " in " + sea + " path 0") << p->dump();
    }
    const std::vector<std::string> armySteps = Steps(client, "unit " + army);
    EXPECT_EQ(armySteps, Steps(host, "unit " + army)) << host.dump() << client.dump();
    EXPECT_EQ(Legs(client, "unit " + army), Legs(host, "unit " + army)) << host.dump() << client.dump();
    ASSERT_FALSE(armySteps.empty()) << client.dump();
    EXPECT_EQ(armySteps.back(), "unit " + army + " in " + shore + " path 0") << host.dump() << client.dump();
    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", client.folder() / "end.zug"))
        << host.dump() << client.dump();
}

// A save made on two machines while the client's army marches, loaded on two
// machines again: the host schedules the leg under way from the save, and the
// army goes on to its goal on the same days on both machines.
TEST(MarchProcesses, AMarchSavedHalfWayGoesOnWhereBothMachinesLoadIt) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    std::string unit, goal, halfWay;
    std::string saved;
    {
        const uint32_t tag = TestTag();
        GameProcess host("host"), client("client");
        ASSERT_TRUE(host.start(HALBRENT_PROGRAM, Common(discovery, tag,
                                                        {"--host", "Room", "--name", "Hosta", "--players", "2",
                                                         "--country", "1", "--save-at-day", "6"})));
        ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
        ASSERT_TRUE(client.start(HALBRENT_PROGRAM, Common(discovery, tag,
                                                          {"--join", "127.0.0.1", "--name", "Anna", "--country", "3",
                                                           "--march", "2"})));
        ASSERT_TRUE(halbrent::test::WaitForEach({&host, &client}, "^saved ", 300000)) << host.dump() << client.dump();
        const std::vector<std::string> order = client.matching("^order [0-9]+ ");
        ASSERT_EQ(order.size(), 1u) << client.dump();
        unit = Words(order[0])[1];
        goal = Words(order[0])[3];
        // Saved under way: the army is between its start and its goal.
        const std::vector<std::string> steps = Steps(client, "unit " + unit);
        ASSERT_FALSE(steps.empty());
        halfWay = steps.back();
        ASSERT_EQ(halfWay.find(" in " + goal + " "), std::string::npos) << "the march ended before the save";
        ASSERT_FALSE(halfWay.ends_with(" path 0")) << client.dump();
        saved = ReadFile(host.folder() / "end.zug");
        ASSERT_FALSE(saved.empty());
        ASSERT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", client.folder() / "end.zug"));
    }

    // Both machines load the save.
    const uint32_t tag = TestTag() + 1;
    GameProcess host("host2"), client("client2");
    for (const GameProcess* p : {&host, &client}) {
        std::ofstream out(p->folder() / "halfway.zug", std::ios::binary);
        out << saved;
    }
    auto resumed = [&](std::vector<std::string> more) {
        std::vector<std::string> args = Common(discovery, tag, std::move(more));
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "--game") args[i + 1] = "halfway";
        return args;
    };
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, resumed({"--host", "Room", "--name", "Hosta", "--players", "2",
                                                      "--country", "1", "--save-at-day", "120"})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    ASSERT_TRUE(client.start(HALBRENT_PROGRAM,
                             resumed({"--join", "127.0.0.1", "--name", "Anna", "--country", "3"})));
    ASSERT_TRUE(halbrent::test::WaitForEach({&host, &client}, "^saved ", 300000)) << host.dump() << client.dump();

    // Both machines read the save without a complaint.
    for (const GameProcess* p : {&host, &client})
        EXPECT_EQ(ReadFile(p->folder() / "out.txt").find("error"), std::string::npos) << p->dump();

    // The march goes on from where it was saved, on the host's days on both
    // machines, to its goal or to a battle that ends it; only the host
    // schedules it.
    const std::vector<std::string> steps = Steps(client, "unit " + unit);
    EXPECT_EQ(steps, Steps(host, "unit " + unit));
    EXPECT_EQ(Legs(client, "unit " + unit), Legs(host, "unit " + unit));
    ASSERT_GE(steps.size(), 2u) << client.dump();
    EXPECT_EQ(steps.front(), halfWay) << client.dump();
    if (Fought(host, "unit " + unit))
        EXPECT_TRUE(steps.back().ends_with(" path 0")) << client.dump();
    else
        EXPECT_EQ(steps.back(), "unit " + unit + " in " + goal + " path 0") << client.dump();
    EXPECT_TRUE(client.matching(" scheduled$").empty()) << client.dump();
    EXPECT_FALSE(host.matching("^unit " + unit + " .* scheduled$").empty()) << host.dump();

    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", client.folder() / "end.zug"));
}

} // namespace
