// Two real game processes on loopback: the client orders its army five
// provinces away and another country's army; only the host searches the path
// and schedules the legs, the client receives the path and the leg's dates,
// and the order for the other country's army is dropped on the host.
#include <gtest/gtest.h>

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
                                     std::to_string(tag)};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(MarchProcesses, OnlyTheHostSearchesAndSchedulesAndForeignOrdersAreDropped) {
    const uint16_t discovery = halbrent::test::TestDiscoveryPort();
    const uint32_t tag = TestTag();
    GameProcess host("host"), client("client");
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, Common(discovery, tag,
                                                    {"--host", "Room", "--name", "Hosta", "--players", "2",
                                                     "--country", "1", "--quit-after-timer", "600"})));
    ASSERT_TRUE(host.waitFor("^hosting ")) << host.dump();
    ASSERT_TRUE(client.start(HALBRENT_PROGRAM,
                             Common(discovery, tag,
                                    {"--join", "127.0.0.1", "--name", "Anna", "--country", "3", "--march", "5",
                                     "--order-foreign", "--quit-after-timer", "600"})));
    ASSERT_TRUE(client.waitFor("^order [0-9]+ ", 120000)) << host.dump() << client.dump();
    EXPECT_EQ(host.wait(), 0) << host.dump();
    EXPECT_EQ(client.wait(), 0) << client.dump();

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
