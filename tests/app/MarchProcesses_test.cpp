// Two real game processes on loopback: the client orders its army five
// provinces away and another country's army. Only the host searches the path
// and schedules the legs; the client receives the path, each leg's dates and
// each entry, so its army takes the host's steps on the host's days; the
// order for the other country's army is dropped on the host; both machines
// write the same save.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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
                                     std::to_string(discovery), "--keepalive", "5000", "--net-tag",
                                     std::to_string(tag), "--game-speed", "7", "--save", "end.zug"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(MarchProcesses, TheHostDecidesTheMarchAndBothMachinesKeepStep) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    const uint32_t tag = TestTag();
    GameProcess host("host"), client("client");
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, Common(discovery, tag,
                                                    {"--host", "Room", "--name", "Hosta", "--players", "2",
                                                     "--country", "1", "--save-at-day", "260"})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    ASSERT_TRUE(client.start(HALBRENT_PROGRAM,
                             Common(discovery, tag,
                                    {"--join", "127.0.0.1", "--name", "Anna", "--country", "3", "--march", "5",
                                     "--order-foreign"})));
    ASSERT_TRUE(host.waitFor("^saved ", 240000)) << host.dump() << client.dump();
    ASSERT_TRUE(client.waitFor("^saved ", 60000)) << host.dump() << client.dump();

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
    // its goal.
    auto moves = [&](const GameProcess& p) {
        std::vector<std::string> out;
        for (std::string line : p.matching("^unit " + unit + " ")) {
            if (const auto mark = line.find(" scheduled"); mark != std::string::npos) line.erase(mark);
            out.push_back(line);
        }
        return out;
    };
    const std::vector<std::string> steps = moves(client);
    EXPECT_EQ(steps, moves(host));
    ASSERT_FALSE(steps.empty());
    const std::string goal = order[0].substr(order[0].rfind(' ') + 1);
    EXPECT_EQ(steps.back(), "unit " + unit + " in " + goal + " path 0 leg 0") << client.dump();
    EXPECT_GE(steps.size(), 7u) << client.dump();

    // Both machines wrote the same save.
    auto read = [](const std::filesystem::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string hostSave = read(host.folder() / "end.zug");
    EXPECT_FALSE(hostSave.empty());
    EXPECT_TRUE(hostSave == read(client.folder() / "end.zug")) << "the two machines' saves differ";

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

} // namespace
