// Two real game processes driven through the multiplayer screens by their
// input scripts: the host goes from the main menu through the connection and
// address screens to its set-up screen and chooses a scenario; the client
// types the address, joins, finds the scenario missing in its folder and
// fetches it from the host; both pick a nation, the host starts and both
// machines load the game.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/GameProcesses.h"
#include "support/NetTestSupport.h"

using halbrent::test::GameProcess;
namespace fs = std::filesystem;

namespace {

uint32_t Tag() {
    const auto id = halbrent::test::UniqueAppId();
    return (uint32_t(id[0]) | uint32_t(id[1]) << 8 | uint32_t(id[2]) << 16) + 1;
}

void WriteScript(const GameProcess& p, const std::string& text) {
    std::ofstream(p.folder() / "input.txt", std::ios::binary) << text;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Main menu "Multiplayer", then "Join at an address" on the connection
// screen (both buttons sit at the same place).
const char* const kToAddressScreen = "20 move 512 345\n"
                                     "22 click left 512 345\n"
                                     "40 move 512 345\n"
                                     "42 click left 512 345\n";

} // namespace

TEST(SetupProcesses, AClientJoinsAtAnAddressAndFetchesTheHostsScenario) {
    const std::vector<std::string> common = {"--discovery-port",
                                             std::to_string(halbrent::test::TestDiscoveryPort()),
                                             "--net-tag", std::to_string(Tag())};
    GameProcess host("host"), client("client");
    // The client's folder lacks every scenario.
    for (const auto& e : fs::directory_iterator(client.folder() / "scenarios"))
        if (e.path().extension() == ".zug") fs::remove(e.path());

    WriteScript(host, std::string(kToAddressScreen) +
                          "60 move 512 265\n"
                          "62 click left 512 265\n" // Host
                          "80 move 60 118\n"
                          "82 click left 60 118\n" // the first scenario
                          "90 move 320 50\n"
                          "92 click left 320 50\n" // its first nation
                          // Start, tried until the client has a country.
                          "1400 move 838 737\n"
                          "1402 click left 838 737\n"
                          "1700 click left 838 737\n"
                          "2000 click left 838 737\n"
                          "2500 click left 838 737\n");
    WriteScript(
        client, std::string(kToAddressScreen) + "60 key End\n" +
                    [] {
                        std::string keys;
                        for (int i = 0; i < 32; ++i)
                            keys += "61 key Backspace\n";
                        return keys;
                    }() +
                    "62 text 127.0.0.1\n"
                    "70 move 512 305\n"
                    "72 click left 512 305\n" // Join
                    // Once the scenario has arrived: its second nation.
                    "1000 move 384 50\n"
                    "1002 click left 384 50\n");
    std::vector<std::string> hostArgs = {"--frames", "6000", "--input", "input.txt"};
    hostArgs.insert(hostArgs.end(), common.begin(), common.end());
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, hostArgs));
    // The host is on its set-up screen before the client looks for it.
    std::vector<std::string> clientArgs = {"--frames", "6000", "--input", "input.txt"};
    clientArgs.insert(clientArgs.end(), common.begin(), common.end());
    ASSERT_TRUE(client.start(HALBRENT_PROGRAM, clientArgs));

    ASSERT_TRUE(client.waitFor("file transfer: scenarios.[0-9]+ received", 90000))
        << host.dump() << client.dump();
    const auto lines = client.matching("file transfer: scenarios.[0-9]+ received");
    const std::string name = lines[0].substr(lines[0].find("scenarios") + 10, 4);
    EXPECT_EQ(Read(client.folder() / "scenarios" / (name + ".zug")),
              Read(host.folder() / "scenarios" / (name + ".zug")));
    // Nothing half-written is left beside it.
    EXPECT_FALSE(fs::exists(client.folder() / "scenarios" / (name + ".part")));
    EXPECT_FALSE(fs::exists(client.folder() / "scenarios" / (name + ".bz2")));

    // Both pick a nation, the host starts, and both machines load that game,
    // each with its own nation as the local human's.
    const std::string loaded = "Halbrent: game scenarios.." + name + ".zug loaded";
    for (const GameProcess* p : {&host, &client}) {
        const fs::path out = p->folder() / "out.txt";
        bool seen = false;
        for (int i = 0; i < 600 && !seen; ++i) {
            seen = Read(out).find("scenarios\\" + name + ".zug loaded") != std::string::npos;
            if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(seen) << loaded << "\n" << host.dump() << client.dump() << Read(out);
    }
    const auto human = [&](const GameProcess& p) {
        const std::string text = Read(p.folder() / "out.txt");
        const size_t at = text.find("Halbrent: local human ");
        return at == std::string::npos ? std::string() : text.substr(at + 22, 3);
    };
    EXPECT_FALSE(human(host).empty());
    EXPECT_FALSE(human(client).empty());
    EXPECT_NE(human(host), human(client));
}

TEST(SetupProcesses, ABannedClientSeesTheBanAndIsDroppedByTheHost) {
    const std::vector<std::string> common = {
        "--frames",         "2500",
        "--input",          "input.txt",
        "--discovery-port", std::to_string(halbrent::test::TestDiscoveryPort()),
        "--net-tag",        std::to_string(Tag())};
    GameProcess host("host"), client("client");
    WriteScript(host, std::string(kToAddressScreen) + "60 move 512 265\n"
                                                      "62 click left 512 265\n" // Host
                                                      "80 move 60 118\n"
                                                      "82 click left 60 118\n" // the first scenario
                                                      "800 move 40 525\n"
                                                      "802 click left 40 525\n" // the client's line
                                                      "820 move 92 725\n"
                                                      "822 click left 92 725\n"); // Ban
    std::string clientScript = "20 move 512 345\n"
                               "22 click left 512 345\n"
                               "30 key End\n";
    for (int i = 0; i < 16; ++i)
        clientScript += "31 key Backspace\n";
    clientScript += "32 text Client\n"
                    "40 move 512 345\n"
                    "42 click left 512 345\n"
                    "60 key End\n";
    for (int i = 0; i < 32; ++i)
        clientScript += "61 key Backspace\n";
    clientScript += "62 text 127.0.0.1\n"
                    "70 move 512 305\n"
                    "72 click left 512 305\n"; // Join
    WriteScript(client, clientScript);
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, common));
    ASSERT_TRUE(client.start(HALBRENT_PROGRAM, common));
    EXPECT_TRUE(client.waitFor("set-up: banned by the host", 60000))
        << host.dump() << client.dump();
    // The host does not wait for the client to go.
    EXPECT_TRUE(host.waitFor("session: player [0-9]+ Client left", 30000))
        << host.dump() << client.dump();
}
