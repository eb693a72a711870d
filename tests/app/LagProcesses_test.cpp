// The lag dialog across two real game processes: a client that stops
// answering brings up the host's lag dialog, which lists it and stops the
// host's clock; the host's player waits or drops the client, or leaves the
// dialog alone until the client answers again and it closes by itself, and
// the game goes on. The three run side by side, each on a pair of machines
// of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/GameProcesses.h"
#include "support/NetTestSupport.h"

using halbrent::test::GameProcess;

namespace {

// The client sleeps this long from its second game day: longer than the
// host's count needs to pass the dialog's limit (about 20 s at the frame
// wait below), shorter than the keep-alive time-out.
constexpr int kStallMs = 30000;

struct SPair {
    std::string answer;
    std::unique_ptr<GameProcess> host, client;
    std::string dump() const { return host->dump() + client->dump(); }
};

std::vector<std::string> Switches(uint16_t discovery, uint32_t tag, std::vector<std::string> more) {
    std::vector<std::string> args = {"--frames", "20000", "--game", "scenarios/1836",
                                     "--discovery-port", std::to_string(discovery),
                                     // The stalled client must not be dropped for silence.
                                     "--keepalive", "90000", "--net-tag", std::to_string(tag)};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

} // namespace

TEST(LagProcesses, DISABLED_AStalledClientBringsUpTheHostsLagDialogWhichWaitsOrDrops) {
    std::vector<SPair> pairs;
    // "none": nobody clicks; the dialog goes once the client has caught up.
    for (const char* answer : {"wait", "drop", "none"}) {
        SPair p;
        p.answer = answer;
        p.host = std::make_unique<GameProcess>(std::string("host-") + answer);
        p.client = std::make_unique<GameProcess>(std::string("anna-") + answer);
        const uint16_t discovery = halbrent::test::TestDiscoveryPort();
        const auto id = halbrent::test::UniqueAppId();
        const uint32_t tag = (uint32_t(id[0]) | uint32_t(id[1]) << 8 | uint32_t(id[2]) << 16) + 1;
        // The host's frames last as long as a display's refresh makes them,
        // so that its lag count covers most of the time that passes.
        std::vector<std::string> hostSwitches = {"--host",       "Room", "--name",    "Hosta",
                                                 "--players",    "2",    "--country", "0",
                                                 "--frame-wait", "40"};
        if (p.answer != "none") hostSwitches.insert(hostSwitches.end(), {"--lag-answer", answer});
        ASSERT_TRUE(p.host->start(HALBRENT_PROGRAM, Switches(discovery, tag, hostSwitches)));
        ASSERT_TRUE(p.host->waitFor("^hosting ", 20000)) << p.host->dump();
        ASSERT_TRUE(p.client->start(
            HALBRENT_PROGRAM, Switches(discovery, tag,
                                       {"--join", "127.0.0.1", "--name", "Anna", "--country", "1",
                                        "--order", "2 stall " + std::to_string(kStallMs)})));
        pairs.push_back(std::move(p));
    }
    for (SPair& p : pairs) {
        SCOPED_TRACE(p.answer);
        ASSERT_TRUE(p.client->waitFor("^order stall ", 60000)) << p.dump();
        ASSERT_TRUE(p.host->waitFor("^lag dialog shown Anna$", 60000)) << p.dump();
        ASSERT_TRUE(p.host->waitFor("^lag dialog gone$", 60000)) << p.dump();
    }
    for (SPair& p : pairs) {
        SCOPED_TRACE(p.answer);
        const int shown = p.host->indexOf("^lag dialog shown Anna$");
        const int gone = p.host->indexOf("^lag dialog gone$");
        if (p.answer == "none") {
            // Closed by itself: after the client woke, without a click.
            EXPECT_EQ(p.host->indexOf("^lag answer "), -1) << p.dump();
            EXPECT_TRUE(p.client->waitFor("^stalled$", 30000)) << p.dump();
        } else {
            const int answered = p.host->indexOf("^lag answer " + p.answer + "$");
            EXPECT_LT(shown, answered);
            EXPECT_LT(answered, gone) << p.dump();
        }
        // The host's clock stands while the dialog is open (a day already
        // counted when it stopped may still be made) and runs again after it.
        const auto all = p.host->lines();
        int days = 0;
        for (int i = shown + 1; i < gone; ++i)
            days += all[size_t(i)].rfind("day ", 0) == 0;
        EXPECT_LE(days, 1) << p.dump();
        EXPECT_TRUE(p.host->waitForAfter(gone, "^day ", 30000)) << p.dump();
    }
    // Dropped, the client is told it has lost the game; waited for, it
    // answers again and stays in.
    SPair& waited = pairs[0];
    SPair& dropped = pairs[1];
    SPair& caughtUp = pairs[2];
    // Left alone, the dialog keeps the client in the game.
    EXPECT_EQ(caughtUp.host->indexOf("Anna left"), -1) << caughtUp.dump();
    EXPECT_EQ(caughtUp.client->indexOf("HOST_DROP_MSG_CLIENT"), -1) << caughtUp.dump();
    EXPECT_GE(dropped.host->indexOf("Anna left"), 0) << dropped.dump();
    EXPECT_TRUE(dropped.client->waitFor("HOST_DROP_MSG_CLIENT", 20000)) << dropped.dump();
    ASSERT_TRUE(waited.client->waitFor("^stalled$", 30000)) << waited.dump();
    EXPECT_EQ(waited.host->indexOf("Anna left"), -1) << waited.dump();
    EXPECT_EQ(waited.client->indexOf("HOST_DROP_MSG_CLIENT"), -1) << waited.dump();
    // Answering again, the client's pings bring the host's count down: after
    // the dialog went it climbs while the client still sleeps, then falls
    // below half its highest. (Once caught up it wavers near the bottom, so
    // the last count alone may be the lowest there will be.)
    const int waitedGone = waited.host->indexOf("^lag dialog gone$");
    ASSERT_GE(waitedGone, 0) << waited.dump();
    bool falling = false;
    for (int i = 0; i < 300 && !falling; ++i) {
        const auto all = waited.host->lines();
        int highest = 0;
        for (size_t k = size_t(waitedGone) + 1; k < all.size() && !falling; ++k) {
            if (all[k].rfind("lag 1 ", 0) != 0) continue;
            const int count = std::stoi(all[k].substr(6));
            highest = std::max(highest, count);
            falling = count < highest / 2;
        }
        if (!falling) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(falling) << waited.dump();
}
