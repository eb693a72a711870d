// Checks the game screen of a game the local human plays, from the program
// itself: the screenshot of the run that the test made (shot.bmp) shows the
// side frames, the top bar with the date and the six figures, the bar
// buttons, the minimap and the country overview's title; then the program
// runs again in the same folder, driven by --input scripts, and each
// screenshot is compared with the first: a map-mode button recolours the
// map, the zoom-out button zooms, and the states button opens its window;
// the header of the state overview over the state window reopens the
// overview; and, in a run of its own with paced frames, Ctrl "+" raises the
// game speed to the top (the log shows each step, the options record keeps
// the speed, one press more changes nothing), the date runs, and the pause
// button stops it (the date grey and the same on two shots far apart).
// With a launcher (a virtual X server) every driven run shows its window.
//   halbrent_screencheck PROGRAM WIDTH HEIGHT GAME COUNTRY [LAUNCHER ARGUMENTS...]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/ByteOrder.h"
#include "core/ConfigFile.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    uint32_t offset = 0;
    size_t row = 0;
    bool Load(const char* path) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || LoadLe16(&bytes[28]) != 24)
            return false;
        width = static_cast<int>(LoadLe32(&bytes[18]));
        height = static_cast<int>(LoadLe32(&bytes[22]));
        offset = LoadLe32(&bytes[10]);
        row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        return width > 0 && height > 0 &&
               offset + row * static_cast<size_t>(height) <= bytes.size();
    }
    uint32_t At(int x, int y) const {
        const uint8_t* p = bytes.data() + offset + row * static_cast<size_t>(height - 1 - y) +
                           static_cast<size_t>(x) * 3;
        return static_cast<uint32_t>(p[2] & 0xF8) << 16 | static_cast<uint32_t>(p[1] & 0xF8) << 8 |
               (p[0] & 0xF8);
    }
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
}

// Pixels of the rectangle that differ between two pictures.
int Differ(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

// One driven run: its input script, its frames and further switches.
struct SDriven {
    SDriven(std::string s, int f = 40, std::string e = {})
        : script(std::move(s)), frames(f), extra(std::move(e)) {}
    std::string script;
    int frames;
    std::string extra;
};

// Runs the program with each input script (one process each) and loads the
// screenshots they leave (driven<first + i>.bmp). Headless they run at once;
// under the launcher (one virtual X server for all) one after the other: a
// window that maps under the pointer sends the others a real pointer move,
// which would take the place of the script's.
bool RunWith(const std::string& program, const std::string& game, const std::string& country,
             const std::string& launcher, int first, const std::vector<SDriven>& runs,
             std::vector<Picture>& shots) {
    std::string commands;
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string n = std::to_string(first + static_cast<int>(i));
        std::ofstream("input" + n + ".txt") << runs[i].script;
        commands += "HALBRENT_ERRORS=ignore SDL_AUDIODRIVER=dummy \"" + program + "\"" +
                    (launcher.empty() ? " --headless" : "") + " --frames " +
                    std::to_string(runs[i].frames) + " --game " + game + " --country " + country +
                    " " + runs[i].extra + " --input input" + n + ".txt --screenshot driven" + n +
                    ".bmp > run" + n + ".log 2>&1" + (launcher.empty() ? " &\n" : " || exit 1\n");
    }
    if (launcher.empty()) commands += "wait\n";
    const std::string file = "driven" + std::to_string(first) + ".sh";
    std::ofstream(file) << commands;
    if (std::system((launcher + "sh " + file).c_str()) != 0) return false;
    shots.resize(runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
        if (!shots[i].Load(
                ("driven" + std::to_string(first + static_cast<int>(i)) + ".bmp").c_str()))
            return false;
    return true;
}

bool LoadShot(const std::string& name, Picture& shot) {
    return shot.Load(name.c_str());
}

// The game speed the options record in config.zu holds; -1 without one.
int SavedGameSpeed() {
    std::ifstream in(CConfigFile::kFileName, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (bytes.size() < sizeof(ConfigRecord)) return -1;
    return static_cast<int>(LoadLe32(&bytes[offsetof(ConfigRecord, gameSpeed)]));
}

// The lines of history.txt (the message log's lines as they come).
std::vector<std::string> HistoryLines() {
    std::ifstream in("history.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Pixels of the top bar's date field with white text, and with grey text.
struct SDateText {
    int white = 0, grey = 0;
};
SDateText DateText(const Picture& p, int I) {
    SDateText t;
    for (int y = 16; y < 40; ++y)
        for (int x = I + 244 + 330; x < I + 244 + 450; ++x) {
            const uint32_t c = p.At(x, y);
            const uint32_t r = c >> 16, g = c >> 8 & 0xFF, b = c & 0xFF;
            t.white += r >= 0xE0 && g >= 0xE0 && b >= 0xE0;
            t.grey += r >= 0x70 && r <= 0x90 && g >= 0x70 && g <= 0x90 && b >= 0x70 && b <= 0x90;
        }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6)
        return Fail("usage: halbrent_screencheck PROGRAM WIDTH HEIGHT GAME COUNTRY [LAUNCHER ...]");
    const std::string program = argv[1], game = argv[4], country = argv[5];
    std::string launcher;
    for (int i = 6; i < argc; ++i)
        launcher += "'" + std::string(argv[i]) + "' ";
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    Picture shot;
    if (!shot.Load("shot.bmp") || shot.width != width || shot.height != height)
        return Fail("the frame is missing or of the wrong size");
    const int I = (width - 1024) / 2;

    // The side frames: the panel colour (116, 101, 94) or its shade fill the
    // left column below the top frame.
    int panel = 0;
    for (int y = 300; y < 600; ++y)
        for (int x = 0; x < 240; ++x) {
            const uint32_t p = shot.At(x, y);
            panel += p == 0x706058 || p == 0x685850;
        }
    std::printf("panel: %d pixels of the side frame\n", panel);
    if (panel < 240 * 300 / 2) return Fail("no side frame");
    // The top bar at I + 244, nothing of it left of there.
    int topbar = 0;
    for (int x = I + 250; x < I + 260; ++x)
        topbar += (shot.At(x, 4) >> 16 & 0xF8) >= 0x60;
    std::printf("top bar: %d pixels at x %d\n", topbar, I + 250);
    if (topbar < 8) return Fail("no top bar");
    // The six icons at y 13: their outline at the icon's left edge.
    const int icons[6] = {266, 374, 482, 750, 856, 958};
    for (int x : icons)
        if (shot.At(I + x, 15) != 0x282018)
            return Fail("no top-bar icon at x " + std::to_string(I + x));
    // The date's light text over the dark field behind it.
    int date = 0;
    for (int y = 18; y < 40; ++y)
        for (int x = I + 244 + 330; x < I + 244 + 450; ++x)
            date += (shot.At(x, y) & 0xF8) >= 0x70;
    std::printf("date: %d light pixels\n", date);
    if (date < 30) return Fail("no date in the top bar");
    // The bar buttons: the gold of the map-mode and zoom buttons.
    auto gold = [&](int x, int y) {
        const uint32_t p = shot.At(x, y);
        return (p >> 16) >= 0xA0 && (p >> 8 & 0xFF) >= 0x70 && (p & 0xFF) <= 0x60;
    };
    if (!gold(8 + 3, 666 + 7) || !gold(10 + 5, 742 + 12)) return Fail("no bar buttons");
    // The minimap.
    int blue = 0;
    for (int y = 670; y < 740; ++y)
        for (int x = 40; x < 230; ++x)
            blue += (shot.At(x, y) & 0xFF) > (shot.At(x, y) >> 16);
    if (blue < 2000) return Fail("no minimap");
    // The title of the country overview: white text on the header.
    int title = 0;
    for (int y = 42; y < 58; ++y)
        for (int x = 60; x < 190; ++x)
            title += shot.At(x, y) == 0xF8F8F8;
    std::printf("title: %d white pixels\n", title);
    if (title < 20) return Fail("no window title");

    // Driven by input: the same game and frames as the run that made
    // shot.bmp; a map-mode button clicked at frame 20, and the zoom-out
    // button at frame 15 with the states button at frame 25; then the states
    // button, the overview's first row (the state window, with the overview's
    // header above it) and that header.
    std::vector<Picture> driven;
    const SDriven header{"15 click left 60 26\n17 move 640 400\n19 shot overview.bmp\n"
                         "21 click left 60 112\n23 move 640 400\n25 shot state.bmp\n"
                         "27 click left 40 48\n29 move 640 400\n"};
    if (!RunWith(
            program, game, country, launcher, 0,
            {{"20 click left 20 688\n"}, {"15 click left 33 746\n25 click left 60 26\n"}, header},
            driven))
        return Fail("the driven runs failed");
    const Picture& still = shot;
    const Picture& political = driven[0];
    const Picture& zoomed = driven[1];
    const Picture& states = driven[1];
    const int mapX0 = 244, mapY0 = 60, mapX1 = width, mapY1 = height - 100;
    const int area = (mapX1 - mapX0) * (mapY1 - mapY0);
    const int recoloured = Differ(still, political, mapX0, mapY0, mapX1, mapY1);
    const int rezoomed = Differ(still, zoomed, mapX0, mapY0, mapX1, mapY1);
    const int retitled = Differ(still, states, 0, 40, 244, 60);
    std::printf("map mode: %d, zoom: %d of %d map pixels changed; title: %d pixels\n", recoloured,
                rezoomed, area, retitled);
    if (recoloured < area / 20) return Fail("the map-mode button did not recolour the map");
    if (rezoomed < area / 20) return Fail("the zoom button did not zoom");
    if (retitled < 20) return Fail("the states button opened no window");

    // The header reopens the state overview: the panel as it was before the
    // state window, the header gone (the title back at the top).
    Picture overview, state;
    if (!LoadShot("overview.bmp", overview) || !LoadShot("state.bmp", state))
        return Fail("the header run left no shots");
    const Picture& reopened = driven[2];
    const int panelArea = 244 * (660 - 40);
    const int opened = Differ(overview, state, 0, 40, 244, 660);
    const int back = Differ(overview, reopened, 0, 40, 244, 660);
    const int left = Differ(state, reopened, 0, 40, 244, 660);
    std::printf("header: state window %d, reopened overview %d (%d from the state window) of %d "
                "panel pixels\n",
                opened, back, left, panelArea);
    if (opened < 2000) return Fail("the first row opened no state window");
    if (left < opened / 2 || back > opened / 10)
        return Fail("the header did not reopen the state overview");

    // Ctrl "+" to the top speed and once more, the date running, then the
    // pause button; every frame drawn waits 25 ms, so the 40 frames between
    // two shots give the clock time for several days at the top speed.
    const int speed = SavedGameSpeed();
    if (speed < 0 || speed > 7) return Fail("no game speed in config.zu");
    std::string script = "0 move 640 400\n2 key Return\n3 key Return\n4 key Return\n5 key Return\n"
                         "6 key Return\n10 keydown Control\n";
    const int presses = 7 - speed + 1;
    for (int i = 0; i < presses; ++i)
        script += std::to_string(11 + i) + " key 43\n";
    const int pauseX = I + 244 + 780 - 15;
    script += "20 keyup Control\n22 shot runA.bmp\n62 shot runB.bmp\n64 click left " +
              std::to_string(pauseX) +
              " 25\n65 move 640 400\n70 shot pauseA.bmp\n110 shot pauseB.bmp\n";
    std::vector<Picture> paced;
    if (!RunWith(program, game, country, launcher, 3, {{script, 112, "--frame-wait 25"}}, paced))
        return Fail("the paced run failed");
    std::vector<int> logged;
    for (const std::string& line : HistoryLines())
        if (line.rfind("Game speed ", 0) == 0) logged.push_back(std::atoi(line.c_str() + 11));
    std::vector<int> steps;
    for (int s = speed + 1; s <= 7; ++s)
        steps.push_back(s);
    std::printf("speed: %d, then %d presses, %zu log lines, config.zu %d\n", speed, presses,
                logged.size(), SavedGameSpeed());
    if (logged != steps) return Fail("Ctrl \"+\" did not log each speed up to 7 once");
    if (SavedGameSpeed() != 7) return Fail("the options record does not keep speed 7");
    Picture runA, runB, pauseA, pauseB;
    if (!LoadShot("runA.bmp", runA) || !LoadShot("runB.bmp", runB) ||
        !LoadShot("pauseA.bmp", pauseA) || !LoadShot("pauseB.bmp", pauseB))
        return Fail("the paced run left no shots");
    const int dateX0 = I + 244 + 330, dateX1 = I + 244 + 450;
    const int ran = Differ(runA, runB, dateX0, 16, dateX1, 40);
    const int held = Differ(pauseA, pauseB, dateX0, 16, dateX1, 40);
    const SDateText running = DateText(runB, I), paused = DateText(pauseA, I),
                    stillPaused = DateText(pauseB, I);
    std::printf(
        "date: %d pixels changed while running, %d while paused; white/grey text running %d/%d, "
        "paused %d/%d and %d/%d\n",
        ran, held, running.white, running.grey, paused.white, paused.grey, stillPaused.white,
        stillPaused.grey);
    if (ran < 10) return Fail("the date did not run");
    if (running.white < 30) return Fail("the running date is not white");
    if (held != 0) return Fail("the date ran on in the pause");
    if (paused.white > 0 || paused.grey < 30 || stillPaused.white > 0 || stillPaused.grey < 30)
        return Fail("the paused date is not grey");
    return 0;
}
