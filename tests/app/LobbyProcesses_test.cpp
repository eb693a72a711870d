// The online lobby across machines: two real game processes and the lobby
// server program on loopback, each game driven by its input script from the
// main menu into the lobby. They list the channels, enter "Main", see each
// other and chat; one hosts, the other joins the listed game over the
// session; the host's start launches the game at the lobby, which takes it
// off the list. A lobby user of the test watches the channel as a third
// party. The lobby screen with a listed game is also kept as a picture, in a
// window under a virtual X server (LobbyProcesses.DemoUnderXvfb) and
// headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/LobbyClient.h"
#include "frontend/LobbyConnection.h"
#include "frontend/LobbyServerProcess.h"
#include "session/VersionRecord.h"
#include "support/GameProcesses.h"
#include "support/NetTestSupport.h"

using halbrent::test::GameProcess;
using lobbytest::WaitUntil;
namespace fs = std::filesystem;

namespace {

uint32_t Tag() {
    const auto id = halbrent::test::UniqueAppId();
    return (uint32_t(id[0]) | uint32_t(id[1]) << 8 | uint32_t(id[2]) << 16) + 1;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lobby host of the game folder's settings.cfg becomes the loopback
// address the test's server listens on.
void UseLoopbackLobby(const GameProcess& p) {
    const fs::path file = p.folder() / "settings.cfg";
    std::string text = Read(file);
    const size_t at = text.find("\"localhost\"");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 11, "\"127.0.0.1\"");
    std::ofstream(file, std::ios::binary) << text;
}

// From the main menu through the connection screen, with the player's name
// typed there, into the lobby; then the channel "Main" from the drop-down
// (tried twice: a choice of the channel the screen is in changes nothing).
std::string ToMainChannel(const std::string& name) {
    std::string s = "20 move 512 345\n"
                    "22 click left 512 345\n" // Multiplayer
                    "30 key End\n";
    for (int i = 0; i < 16; ++i)
        s += "31 key Backspace\n";
    s += "32 text " + name + "\n" +
         "40 move 512 305\n"
         "42 click left 512 305\n"; // Online lobby
    for (int frame : {150, 300}) {
        const std::string f = std::to_string(frame), g = std::to_string(frame + 4);
        s += f + " click left 736 140\n" + // the drop-down's open button
             g + " click left 539 176\n";  // its second row: the first channel
    }
    return s;
}

std::string ChatLine(int frame, const std::string& text) {
    const std::string f = std::to_string(frame);
    return f + " click left 100 675\n" + f + " text " + text + "\n" + std::to_string(frame + 1) +
           " key Return\n";
}

// A lobby user of the test in the channel "Main".
std::unique_ptr<CLobbyClient> Watcher(int namePort) {
    auto client = std::make_unique<CLobbyClient>();
    if (client->ConnectToChannel("127.0.0.1", namePort, "Halbrent", "Main") != 0 ||
        !client->StartConnectionThreads() || !client->WaitForLogin())
        return nullptr;
    client->SendUserName("Watcher");
    return client;
}

class LobbyProcesses : public testing::Test {
protected:
    void SetUp() override {
        InitIdentityTable({});
        ASSERT_TRUE(server.started);
        ASSERT_TRUE(server.ready) << server.log();
    }
    std::vector<std::string> Args(long frames) const {
        return {"--frames",         std::to_string(frames),
                "--input",          "input.txt",
                "--lobby-port",     std::to_string(server.namePort),
                "--discovery-port", std::to_string(discoveryPort),
                "--net-tag",        std::to_string(tag)};
    }
    static void Script(const GameProcess& p, const std::string& text) {
        std::ofstream(p.folder() / "input.txt", std::ios::binary) << text;
    }
    template <class F> bool Sees(F condition, int seconds = 180) {
        return WaitUntil(
            [&] {
                MutexLock hold(watcher->provider().mutex());
                return condition(watcher->provider());
            },
            seconds);
    }

    lobbytest::ServerProcess server;
    LobbyHandlerUse handlers;
    // One discovery range and tag for every game of the test.
    uint16_t discoveryPort = halbrent::test::TestDiscoveryPort();
    uint32_t tag = Tag();
    std::unique_ptr<CLobbyClient> watcher;
};

} // namespace

TEST_F(LobbyProcesses, TwoPlayersMeetChatHostJoinAndLaunch) {
    GameProcess ann("ann"), bob("bob");
    UseLoopbackLobby(ann);
    UseLoopbackLobby(bob);
    watcher = Watcher(server.namePort);
    ASSERT_TRUE(watcher);

    // The scripts leave wide gaps: the two programs run their frames at
    // their own pace on a loaded machine. Bob comes to the lobby once Ann is
    // in the channel, chats, and picks Ann's game long after Ann has hosted.
    Script(ann, ToMainChannel("Ann") + ChatLine(1200, "hello from Ann") +
                    "1400 move 800 611\n"
                    "1402 click left 800 611\n" // Host
                    "1500 move 60 118\n"
                    "1502 click left 60 118\n" // the first scenario
                    "1510 move 320 50\n"
                    "1512 click left 320 50\n" // its first nation
                    // Start, tried until the client has a country.
                    "4200 move 838 737\n"
                    "4202 click left 838 737\n"
                    "4600 click left 838 737\n"
                    "5000 click left 838 737\n"
                    "5400 click left 838 737\n"
                    "5800 click left 838 737\n");
    Script(bob, ToMainChannel("Bob") + ChatLine(500, "hello from Bob") +
                    "2600 move 798 159\n"
                    "2602 click left 798 159\n" // the listed game
                    "2610 move 800 651\n"
                    "2612 click left 800 651\n" // Join
                    "3400 move 384 50\n"
                    "3402 click left 384 50\n"); // the second nation
    ASSERT_TRUE(ann.start(HALBRENT_PROGRAM, Args(7000)));
    ASSERT_TRUE(ann.waitFor("lobby: in channel Main as Ann$", 120000)) << ann.dump();
    ASSERT_TRUE(bob.start(HALBRENT_PROGRAM, Args(7000)));

    for (const GameProcess* p : {&ann, &bob}) {
        EXPECT_TRUE(p->waitFor("lobby: channels Main, Second$", 60000)) << p->dump();
    }
    EXPECT_TRUE(ann.waitFor("lobby: in channel Main as Ann$", 60000)) << ann.dump();
    EXPECT_TRUE(bob.waitFor("lobby: in channel Main as Bob$", 60000)) << bob.dump();
    EXPECT_TRUE(ann.waitFor("lobby: users .*Bob", 60000)) << ann.dump();
    EXPECT_TRUE(bob.waitFor("lobby: users .*Ann", 60000)) << bob.dump();
    // Each sees the other's chat under the name the server knows.
    EXPECT_TRUE(ann.waitFor("lobby: chat <Bob>: hello from Bob$", 60000)) << ann.dump();
    EXPECT_TRUE(bob.waitFor("lobby: chat <Ann>: hello from Ann$", 180000)) << bob.dump();

    // Ann hosts: the game is listed with the program's version.
    const std::string version = kVersionText;
    EXPECT_TRUE(Sees([&](CGameProvider& p) {
        return p.games().size() == 1 && p.games().begin()->second.detail1 == version;
    })) << ann.dump()
        << server.log();
    EXPECT_TRUE(bob.waitFor("lobby: games Ann.* \\(" + version + "\\)$", 180000)) << bob.dump();
    // Bob joins it at the lobby and over the session.
    EXPECT_TRUE(
        WaitUntil([&] { return server.log().find("joined game") != std::string::npos; }, 180))
        << server.log() << bob.dump();
    EXPECT_TRUE(ann.waitFor("session: player [0-9]+ Bob joined$", 120000))
        << ann.dump() << bob.dump();

    // The host's start launches the game at the lobby, which drops it.
    EXPECT_TRUE(ann.waitFor("lobby: launch asked$", 300000)) << ann.dump() << bob.dump();
    EXPECT_TRUE(WaitUntil([&] { return server.log().find("launched") != std::string::npos; }, 60))
        << server.log();
    EXPECT_TRUE(Sees([](CGameProvider& p) { return p.games().empty(); })) << server.log();
    for (const GameProcess* p : {&ann, &bob}) {
        EXPECT_TRUE(WaitUntil(
            [&] { return Read(p->folder() / "out.txt").find(".zug loaded") != std::string::npos; },
            300))
            << p->dump();
    }
}

// The lobby screen in "Main" with a game of the watcher listed and chosen:
// the games list and the chosen game's information are drawn.
TEST_F(LobbyProcesses, TheLobbyScreenWithAListedGame) {
    const bool window = std::getenv("HALBRENT_DEMO_WINDOW") != nullptr;
    GameProcess ann("ann");
    UseLoopbackLobby(ann);
    watcher = Watcher(server.namePort);
    ASSERT_TRUE(watcher);
    watcher->RequestCreateGame("Watcher's game", kVersionText, 4, kVersionText);
    ASSERT_TRUE(Sees([](CGameProvider& p) { return p.games().size() == 1; }));
    Script(ann, ToMainChannel("Ann") + "500 move 798 159\n"
                                       "502 click left 798 159\n" // the listed game
                                       "510 move 10 10\n");
    std::vector<std::string> args = Args(600);
    args.insert(args.end(), {"--screenshot", "shot.bmp"});
    ASSERT_TRUE(ann.start(HALBRENT_PROGRAM, args, !window));
    EXPECT_EQ(ann.wait(), 0) << ann.dump();
    EXPECT_NE(Read(ann.folder() / "out.txt").find(window ? "(window)" : "(headless)"),
              std::string::npos)
        << ann.dump();
    EXPECT_TRUE(ann.waitFor("lobby: games Watcher's game \\(", 1000)) << ann.dump();

    const std::string shot = Read(ann.folder() / "shot.bmp");
    ASSERT_GT(shot.size(), 54u) << ann.dump();
    const auto le32 = [&](size_t at) {
        return int32_t(uint8_t(shot[at]) | uint8_t(shot[at + 1]) << 8 |
                       uint8_t(shot[at + 2]) << 16 | uint32_t(uint8_t(shot[at + 3])) << 24);
    };
    const int width = le32(18), height = le32(22);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(std::abs(height), 768);
    const size_t offset = size_t(le32(10));
    const size_t pitch = (size_t(width) * 3 + 3) & ~size_t(3);
    // Near-white text pixels in a rectangle of the screen (top-down rows).
    const auto textPixels = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            const size_t row = size_t(height > 0 ? height - 1 - y : y);
            for (int x = x0; x < x1; ++x) {
                const size_t at = offset + row * pitch + size_t(x) * 3;
                if (at + 2 >= shot.size()) return count;
                count += uint8_t(shot[at]) > 200 && uint8_t(shot[at + 1]) > 200 &&
                         uint8_t(shot[at + 2]) > 200;
            }
        }
        return count;
    };
    // The chosen game's name in the games list, and its information below
    // (address, version, host, players) in white on the dark background.
    EXPECT_GT(textPixels(788, 152, 938, 166), 20) << ann.dump();
    EXPECT_GT(textPixels(788, 356, 998, 420), 40) << ann.dump();
}
