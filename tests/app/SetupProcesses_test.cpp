// Real game processes driven through the multiplayer screens by their input
// scripts: the host goes from the main menu through the connection and
// address screens to its set-up screen and chooses a scenario; a client
// types the address (or takes the local network's session), joins, fetches
// the scenario when its folder lacks it; they pick nations, the host starts
// and every machine loads the game.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/System.h"
#include "support/GameProcesses.h"
#include "support/NetTestSupport.h"
#include "support/SetupScripts.h"
#include "support/TestSupport.h"

using halbrent::test::GameProcess;
using namespace halbrent::test::setup_scripts;
namespace fs = std::filesystem;

namespace {

void WriteScript(const GameProcess& p, const std::string& text) {
    std::ofstream(p.folder() / "input.txt", std::ios::binary) << text;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A 24-bit BMP the game wrote, as rows of RGB triples from the top.
struct SShot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool Is(int x, int y, int r, int g, int b) const {
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        // Compared in the 5 high bits of each channel, as a 16-bit screen keeps them.
        return (p[0] >> 3) == (r >> 3) && (p[1] >> 3) == (g >> 3) && (p[2] >> 3) == (b >> 3);
    }
};
SShot ReadShot(const fs::path& file) {
    const std::string bytes = Read(file);
    SShot shot;
    const auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || uint8_t(bytes[28]) != 24)
        return shot;
    const int width = int(u32(18)), height = int(u32(22));
    const size_t offset = u32(10), stride = (size_t(width) * 3 + 3) & ~size_t(3);
    if (width <= 0 || height <= 0 || bytes.size() < offset + stride * size_t(height)) return shot;
    shot.width = width;
    shot.height = height;
    shot.rgb.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t from = offset + size_t(height - 1 - y) * stride + size_t(x) * 3;
            uint8_t* to = &shot.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            to[0] = uint8_t(bytes[from + 2]);
            to[1] = uint8_t(bytes[from + 1]);
            to[2] = uint8_t(bytes[from]);
        }
    return shot;
}

// The bands of rows (runs of rows with at least one pixel of the colour)
// within columns [x0, x1) and rows [y0, y1).
int Bands(const SShot& s, int x0, int x1, int y0, int y1, int r, int g, int b) {
    int bands = 0;
    bool inBand = false;
    for (int y = y0; y < y1; ++y) {
        bool any = false;
        for (int x = x0; x < x1 && !any; ++x)
            any = s.Is(x, y, r, g, b);
        bands += any && !inBand;
        inBand = any;
    }
    return bands;
}

// A virtual X server of the test's own, for a machine that shows its game in
// a window: two windows on one display would take the focus from each other,
// and a game whose window has lost it pauses. Empty name() when none could
// be started.
class COwnDisplay {
public:
    COwnDisplay() {
        std::string program;
        const char* path = std::getenv("PATH");
        std::istringstream dirs(path ? path : "");
        for (std::string dir; program.empty() && std::getline(dirs, dir, ':');)
            if (fs::exists(fs::path(dir) / "Xvfb")) program = (fs::path(dir) / "Xvfb").string();
        std::random_device rd;
        for (int tries = 0; tries < 10 && !program.empty() && number_ < 0; ++tries) {
            const std::string n = std::to_string(100 + rd() % 800);
            const fs::path socket = "/tmp/.X11-unix/X" + n;
            if (fs::exists(socket) || fs::exists("/tmp/.X" + n + "-lock")) continue;
            if (!server_.start(program,
                               {":" + n, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}))
                return;
            for (int i = 0; i < 200 && !fs::exists(socket) && server_.running(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (fs::exists(socket) && server_.running()) number_ = std::stoi(n);
        }
    }
    ~COwnDisplay() {
        server_.kill();
        server_.wait();
    }
    std::string name() const { return number_ < 0 ? std::string() : ":" + std::to_string(number_); }

private:
    platform::Process server_;
    int number_ = -1;
};

std::string Text(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

// The value after `key` on the first line of the program's output that has
// it, up to the line's end.
std::string OutputAfter(const GameProcess& p, const std::string& key) {
    const std::string text = Read(p.folder() / "out.txt");
    const size_t at = text.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    return text.substr(from, text.find('\n', from) - from);
}

// Once the game runs, from the country overview it opens with: the budget
// section (the budget window), the poor tax's knob dragged from 330 to 500
// (the knob stands at x 84..94 for 330, the bar is 120 wide from x 50), and
// the country button of the button bar, which leaves the budget window and
// so commits it.
const char* const kBudgetRoad = "1002 move 123 333\n"
                                "1004 click left 123 333\n"
                                "1008 move 89 115\n"
                                "1010 down left 89 115\n"
                                "1012 move 110 115\n"
                                "1014 up left 110 115\n"
                                "1018 move 110 20\n"
                                "1020 click left 110 20\n";

// A line of a process's log, and the first group of the pattern that found
// it; index -1 when none.
struct SLine {
    int index = -1;
    std::string value;
};

// Waits for the first line after line `from` that matches (a time-out of 1
// looks once).
SLine WaitAfter(const GameProcess& p, int from, const std::string& pattern, int timeoutMs) {
    const std::regex re(pattern);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::vector<std::string> all = p.lines();
        std::smatch m;
        for (int i = from + 1; i < int(all.size()); ++i)
            if (std::regex_search(all[i], m, re)) return {i, m.size() > 1 ? m[1].str() : ""};
        if (std::chrono::steady_clock::now() >= end) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The budget window's commit by a client playing `country`, in the three
// machines' logs. The window posts 291 (tax rates), 228 (spending), 162
// (tariff) and 163 (maintenance); 291 and 162 are requests sent at once,
// 228 and 163 queued requests that leave from the immediate list, so the
// wire order is 291, 162, 228, 163 (a day may run between the two pairs).
// They reach the host from the client's slot, the host's settings 291, 228,
// 162 and 164 leave it for the country and reach both clients. Every machine
// ends with the same values for the country, its poor tax above the one it
// started with.
void ExpectBudgetRoad(const GameProcess& host, const GameProcess& client, const GameProcess& other,
                      const std::string& country) {
    // Each id after the line `from` (or the one before it), in turn; the
    // index of the last.
    const auto inOrder = [](const GameProcess& p, int from, const std::vector<int>& ids,
                            const std::string& before, const std::string& after) {
        int at = from;
        for (int id : ids) {
            const SLine line = WaitAfter(p, at, before + std::to_string(id) + after, 1);
            EXPECT_GT(line.index, at) << id << " in its turn\n" << p.dump();
            if (line.index < 0) return -1;
            at = line.index;
        }
        return at;
    };
    const int sent = inOrder(client, -1, {291, 162, 228, 163}, "^wire out ", " to 2:6$");
    EXPECT_EQ(client.matching("^wire out ").size(), 4u) << "nothing else, nothing twice";
    const std::string toCountry = " to 3:" + country + "$";
    for (int id : {291, 228, 162, 164}) {
        SCOPED_TRACE(id);
        EXPECT_GE(
            WaitAfter(client, sent, "^wire in " + std::to_string(id) + " from 0" + toCountry, 1)
                .index,
            0)
            << "back from the host after it was sent\n"
            << client.dump();
        EXPECT_GE(other.indexOf("^wire in " + std::to_string(id) + " from 0" + toCountry), 0);
    }
    inOrder(host, -1, {291, 162, 228, 163}, "^wire in ", " from [1-9][0-9]* to 2:6$");
    const int first = host.indexOf("^wire in 291 from ");
    for (int id : {291, 228, 162, 164})
        EXPECT_GE(WaitAfter(host, first, "^wire out " + std::to_string(id) + toCountry, 1).index, 0)
            << id << " executed and broadcast\n"
            << host.dump();

    // "values COUNTRY rich middle poor ...": at the game timer, and at the save.
    const auto values = [&](const GameProcess& p) {
        return p.matching("^values " + country + " ");
    };
    const auto poor = [](const std::string& line) {
        std::istringstream in(line);
        std::string word;
        float rich = 0, middle = 0, tax = -1;
        in >> word >> word >> rich >> middle >> tax;
        return tax;
    };
    const std::vector<std::string> atHost = values(host);
    ASSERT_GE(atHost.size(), 2u) << host.dump();
    EXPECT_GT(poor(atHost.back()), poor(atHost.front()) + 0.1f) << atHost.back();
    for (const GameProcess* p : {&client, &other}) {
        ASSERT_FALSE(values(*p).empty());
        EXPECT_EQ(values(*p).back(), atHost.back());
    }
}

} // namespace

TEST(SetupProcesses, AClientJoinsAtAnAddressAndFetchesTheHostsScenario) {
    const std::vector<std::string> common = {"--discovery-port",
                                             std::to_string(halbrent::test::TestDiscoveryPort()),
                                             "--net-tag", std::to_string(SessionTag())};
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
    // Once the scenario has arrived: its second nation.
    WriteScript(client, kToAddressScreen + JoinAt("127.0.0.1") + NationClick(1000, 1));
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
    // The host's Start comes by its frame count: slow frames bring it late.
    for (const GameProcess* p : {&host, &client}) {
        const fs::path out = p->folder() / "out.txt";
        bool seen = false;
        for (int i = 0; i < 1500 && !seen; ++i) {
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
        "--net-tag",        std::to_string(SessionTag())};
    GameProcess host("host"), client("client");
    WriteScript(host, std::string(kToAddressScreen) + "60 move 512 265\n"
                                                      "62 click left 512 265\n" // Host
                                                      "80 move 60 118\n"
                                                      "82 click left 60 118\n" // the first scenario
                                                      "800 move 40 525\n"
                                                      "802 click left 40 525\n" // the client's line
                                                      "820 move 92 725\n"
                                                      "822 click left 92 725\n"); // Ban
    WriteScript(client, MultiplayerAs("Client") +
                            "40 move 512 345\n"
                            "42 click left 512 345\n" +
                            JoinAt("127.0.0.1"));
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, common));
    ASSERT_TRUE(client.start(HALBRENT_PROGRAM, common));
    EXPECT_TRUE(client.waitFor("set-up: banned by the host", 60000))
        << host.dump() << client.dump();
    // The host does not wait for the client to go.
    EXPECT_TRUE(host.waitFor("session: player [0-9]+ Client left", 30000))
        << host.dump() << client.dump();
}

// Three machines on the full-size world. The host chooses the full-size
// scenario and its first nation; one client joins from the local network's
// list and holds the scenario already, the other joins at 127.0.0.1, lacks
// the scenario and fetches it. The host raises the difficulty: both clients
// show the option line. Then both clients ask for the second nation while the
// host is too busy to answer (stopped), so that both requests are in flight
// at once: the host grants one and refuses the other, which goes back to no
// nation and takes the third. Start: all three load the same file with the
// same seed at that difficulty, each with its own nation, and reach the game
// timer. The refused client opens the budget window, moves its poor tax one
// step and leaves it: the four requests go to the host, come back executed
// to every machine, and after ten game days the three saves are identical.
// Long in a sanitizer build: run by its own CTest entry with a time limit
// (SetupProcesses.ThreeMachinesPlayTenDays).
TEST(SetupProcesses, DISABLED_ThreeMachinesSetUpOnTheScreensAndPlayTenDaysAlike) {
    namespace fs = std::filesystem;
    // The budget window's road is watched: tax rates, spending, tariff,
    // maintenance asked for and set.
    const std::vector<std::string> common = {
        "--frames",         "30000",
        "--input",          "input.txt",
        "--discovery-port", std::to_string(halbrent::test::TestDiscoveryPort()),
        "--net-tag",        std::to_string(SessionTag()),
        "--keepalive",      "120000",
        "--game-speed",     "7",
        "--save-at-day",    "10",
        "--save",           "end.zug",
        "--watch-messages", "291,228,162,163,164"};
    const fs::path world = halbrent::test::sampleWorld();
    GameProcess host("host", world), lan("lan", world), fetcher("fetcher", world);
    for (const auto& e : fs::directory_iterator(fetcher.folder() / "scenarios"))
        if (e.path().extension() == ".zug") fs::remove(e.path());

    // The host: its set-up screen, the first scenario (the full-size one)
    // and its first nation; later the difficulty "Hard" in the options panel,
    // and Start once the refused client has its nation.
    WriteScript(host, std::string(kToAddressScreen) +
                          "60 move 512 265\n"
                          "62 click left 512 265\n"
                          "80 move 60 118\n"
                          "82 click left 60 118\n" +
                          NationClick(90, 0) +
                          "2400 move 350 737\n"
                          "2402 click left 350 737\n"
                          "2410 click left 320 186\n"
                          "2415 click left 642 258\n"
                          "2420 move 400 418\n"
                          "2422 click left 400 418\n"
                          "2500 wait refused: held by\n"
                          "2501 wait for player\n" // the refused one's next nation
                          "2540 move 838 737\n"
                          "2542 click left 838 737\n"
                          "2900 click left 838 737\n");
    // Both clients, once the option line is there: the second nation. The
    // refused one then takes the third, and once the game runs it opens the
    // budget window from the country overview, clicks the poor tax's right
    // arrow and goes back (which commits the budget). The client granted the
    // second nation waits for a refusal that never comes.
    const std::string afterOptions = "500 wait set-up: option line\n" + NationClick(800, 1) +
                                     "900 wait set-up: country -1 confirmed\n" +
                                     NationClick(920, 2) + "1000 wait got 262\n" + kBudgetRoad;
    // The local network's client: the connection screen's first button, the
    // session the list found (Join, tried until the list has it).
    WriteScript(lan, MultiplayerAs("Anna") +
                         "40 move 512 265\n"
                         "42 click left 512 265\n"
                         "150 move 512 395\n"
                         "152 click left 512 395\n"
                         "300 click left 512 395\n"
                         "450 click left 512 395\n" +
                         afterOptions);
    WriteScript(fetcher, MultiplayerAs("Bert") +
                             "40 move 512 345\n"
                             "42 click left 512 345\n" +
                             JoinAt("127.0.0.1") + afterOptions);
    ASSERT_TRUE(host.start(HALBRENT_PROGRAM, common));
    ASSERT_TRUE(lan.start(HALBRENT_PROGRAM, common));
    ASSERT_TRUE(fetcher.start(HALBRENT_PROGRAM, common));
    const auto dump = [&] { return host.dump() + lan.dump() + fetcher.dump(); };

    // The address's client fetched the scenario; the list's client had it.
    ASSERT_TRUE(fetcher.waitFor("file transfer: scenarios.1836 received", 120000)) << dump();
    EXPECT_EQ(Read(fetcher.folder() / "scenarios" / "1836.zug"),
              Read(host.folder() / "scenarios" / "1836.zug"));
    EXPECT_TRUE(lan.matching("file transfer").empty()) << dump();

    // The difficulty's option line on both clients.
    for (const GameProcess* p : {&lan, &fetcher})
        // The host's options come by its frame count: slow frames bring them late.
        ASSERT_TRUE(p->waitFor("set-up: option line .+", 300000)) << dump();
    EXPECT_EQ(Text(lan.matching("set-up: option line")),
              Text(fetcher.matching("set-up: option line")));

    // The host stops before either client asks (they ask 300 passes after
    // the line) and goes on once both have asked: both requests reach it
    // together.
    host.suspend();
    bool bothAsked = true;
    for (const GameProcess* p : {&lan, &fetcher})
        bothAsked = bothAsked && p->waitFor("set-up: country [0-9]+ asked for", 60000);
    host.resume();
    ASSERT_TRUE(bothAsked) << dump();
    ASSERT_TRUE(host.waitFor("refused: held by", 60000)) << dump();
    EXPECT_EQ(host.matching("refused: held by").size(), 1u) << dump();

    // Each client's answer: the granted one is confirmed the nation it
    // asked for; the refused one gets its old choice (none) back, asks for
    // the third nation and is confirmed that.
    const std::string asked = "set-up: country ([0-9]+) asked for";
    const std::string confirmed = "set-up: country (-?[0-9]+) confirmed$";
    const GameProcess* refused = nullptr;
    const GameProcess* granted = nullptr;
    std::string conflict;
    for (const GameProcess* p : {&lan, &fetcher}) {
        const SLine ask = WaitAfter(*p, -1, asked, 1);
        ASSERT_GE(ask.index, 0) << dump();
        const SLine answer = WaitAfter(*p, ask.index, confirmed, 60000);
        ASSERT_GE(answer.index, 0) << dump();
        EXPECT_TRUE(conflict.empty() || conflict == ask.value) << "both asked for one nation";
        conflict = ask.value;
        (answer.value == "-1" ? refused : granted) = p;
        if (answer.value != "-1") {
            EXPECT_EQ(answer.value, ask.value);
        }
    }
    ASSERT_TRUE(refused && granted) << dump();
    const SLine again = WaitAfter(*refused, WaitAfter(*refused, -1, asked, 1).index, asked, 60000);
    const SLine third = WaitAfter(*refused, again.index, confirmed, 60000);
    ASSERT_GE(third.index, 0) << dump();
    EXPECT_EQ(third.value, again.value);
    EXPECT_NE(third.value, conflict);

    // Start: every machine reaches the game timer and saves at day ten.
    for (const GameProcess* p : {&host, &lan, &fetcher})
        ASSERT_TRUE(p->waitFor("^saved 10$", 600000)) << dump();
    std::set<std::string> humans;
    for (const GameProcess* p : {&host, &lan, &fetcher}) {
        EXPECT_GE(p->indexOf("^got 262$"), 0) << dump();
        EXPECT_EQ(OutputAfter(*p, "Halbrent: game "), OutputAfter(host, "Halbrent: game "));
        EXPECT_FALSE(OutputAfter(*p, "Halbrent: game seed ").empty());
        EXPECT_EQ(OutputAfter(*p, "Halbrent: game seed "),
                  OutputAfter(host, "Halbrent: game seed "));
        const std::string human = OutputAfter(*p, "Halbrent: local human ");
        EXPECT_NE(human.find(", difficulty 3"), std::string::npos) << human;
        humans.insert(human);
    }
    EXPECT_EQ(humans.size(), 3u);
    EXPECT_NE(OutputAfter(host, "Halbrent: game ").find("scenarios\\1836.zug loaded"),
              std::string::npos);

    ExpectBudgetRoad(host, *refused, *granted, third.value);
    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", lan.folder() / "end.zug"));
    EXPECT_TRUE(halbrent::test::SameSaves(host.folder() / "end.zug", fetcher.folder() / "end.zug"));
}

// The host's and a client's set-up screens with both players and their
// nations, shot by their input scripts: headless, and each in a window on a
// virtual X server of its own when HALBRENT_DEMO_WINDOW is set (the shots
// are kept in HALBRENT_DEMO_SHOTS when that is set). In the players list
// (from x 36, y 506; names at the left, countries at the right up to x 252)
// each shot shows two lines of white names and two of white countries, and
// nothing in the colour of "no selection".
TEST(SetupProcesses, TheSetUpScreensShowBothPlayersAndTheirNations) {
    const bool window = std::getenv("HALBRENT_DEMO_WINDOW") != nullptr;
    const std::vector<std::string> common = {
        "--frames",         "1500",
        "--input",          "input.txt",
        "--discovery-port", std::to_string(halbrent::test::TestDiscoveryPort()),
        "--net-tag",        std::to_string(SessionTag())};
    GameProcess host("host"), client("client");
    host.setWindow(window);
    client.setWindow(window);
    WriteScript(host, std::string(kToAddressScreen) +
                          "60 move 512 265\n"
                          "62 click left 512 265\n" // Host
                          "80 move 60 118\n"
                          "82 click left 60 118\n" + // the first scenario
                          NationClick(90, 0) +
                          // Once the client holds its nation, however long its
                          // join took.
                          "100 wait for player 1\n"
                          "160 shot setup.bmp\n");
    WriteScript(client, MultiplayerAs("Bert") +
                            "40 move 512 345\n"
                            "42 click left 512 345\n" +
                            JoinAt("127.0.0.1") + NationClick(400, 1) +
                            "402 wait confirmed\n"
                            "460 shot setup.bmp\n");
    std::unique_ptr<COwnDisplay> display;
    if (window) {
        // The host on a display of its own, the client on the test's.
        display = std::make_unique<COwnDisplay>();
        ASSERT_FALSE(display->name().empty());
        const std::string shared = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        setenv("DISPLAY", display->name().c_str(), 1);
        const bool started = host.start(HALBRENT_PROGRAM, common);
        setenv("DISPLAY", shared.c_str(), 1);
        ASSERT_TRUE(started);
    } else {
        ASSERT_TRUE(host.start(HALBRENT_PROGRAM, common));
    }
    ASSERT_TRUE(client.start(HALBRENT_PROGRAM, common));
    EXPECT_EQ(host.wait(), 0) << host.dump();
    EXPECT_EQ(client.wait(), 0) << client.dump();
    for (const GameProcess* p : {&host, &client}) {
        SCOPED_TRACE(p == &host ? "the host's shot" : "the client's shot");
        const fs::path file = p->folder() / "setup.bmp";
        if (const char* dir = std::getenv("HALBRENT_DEMO_SHOTS"))
            fs::copy_file(
                file, fs::path(dir) / (std::string(p == &host ? "host" : "client") + "-setup.bmp"),
                fs::copy_options::overwrite_existing);
        const SShot shot = ReadShot(file);
        ASSERT_EQ(shot.width, 1024) << host.dump() << client.dump();
        ASSERT_EQ(shot.height, 768);
        EXPECT_EQ(Bands(shot, 36, 110, 500, 640, 255, 255, 255), 2) << "player names" << p->dump();
        EXPECT_EQ(Bands(shot, 180, 252, 500, 640, 255, 255, 255), 2)
            << "their nations" << host.dump() << client.dump();
        EXPECT_EQ(Bands(shot, 36, 252, 500, 640, 192, 64, 0), 0)
            << "no selection" << host.dump() << client.dump();
    }
}
