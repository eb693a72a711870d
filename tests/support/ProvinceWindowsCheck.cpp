// Checks the province windows in a game the local human plays on the
// full-size world, from the program itself driven by --input scripts (one
// run per step, each with its screenshot): the states button opens the
// state overview, its first row the state window, the state's first
// province the province detail window, the resource panel the factory
// window of the resource building, and its add button takes a worker on
// (the request goes to the host and is carried out: the worker list grows
// by a row). The detail window, the factory window and the factory window
// with its new worker are shot and checked in the left panel.
//   halbrent_provincecheck PROGRAM GAME COUNTRY [LAUNCHER ARGUMENTS...]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ByteOrder.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    uint32_t offset = 0;
    size_t row = 0;
    bool Load(const std::string& path) {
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

int Differ(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

// White pixels (window titles, big numbers) in a rectangle.
int White(const Picture& a, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += a.At(x, y) == 0xF8F8F8;
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Fail("usage: halbrent_provincecheck PROGRAM GAME COUNTRY [LAUNCHER]");
    const std::string program = argv[1], game = argv[2], country = argv[3];
    std::string launcher;
    for (int i = 4; i < argc; ++i)
        launcher += std::string(argv[i]) + " ";
    const bool headless = launcher.empty();
    // The clicks, one per step: the states button, the first state, its
    // first province, the resource panel, the add button.
    const char* clicks[] = {"15 click left 60 26\n", "18 click left 60 112\n",
                            "21 click left 100 140\n", "24 click left 120 150\n",
                            "27 click left 97 556\n"};
    const int steps = 5;
    // The last three steps are shot (each run replays the clicks before it:
    // the detail window is reached only through the state overview and the
    // state window); every run loads the full world, so fewer runs keep the
    // check short on a loaded machine.
    const int first = 3;
    std::vector<Picture> shots(steps + 1);
    // One script runs the steps one after the other, under one launcher (one
    // virtual X server for all of them).
    std::string script, commands;
    for (int i = 0; i <= steps; ++i) {
        if (i > 0) script += clicks[i - 1];
        const std::string n = std::to_string(i);
        std::ofstream("steps" + n + ".txt") << script;
        if (i < first) continue;
        commands += "HALBRENT_ERRORS=ignore SDL_AUDIODRIVER=dummy \"" + program + "\"" +
                    (headless ? " --headless" : "") + " --frames " +
                    std::to_string(14 + 3 * i + (i == steps ? 5 : 2)) + " --game " + game +
                    " --country " + country + " --input steps" + n + ".txt --screenshot step" + n +
                    ".bmp > step" + n + ".log 2>&1 || exit 1\n";
    }
    std::ofstream("steps.sh") << commands;
    if (std::system((launcher + "sh steps.sh").c_str()) != 0) return Fail("the runs failed");
    for (int i = first; i <= steps; ++i)
        if (!shots[static_cast<size_t>(i)].Load("step" + std::to_string(i) + ".bmp"))
            return Fail("no screenshot of step " + std::to_string(i));
    const char* names[] = {"country overview", "state overview",
                           "state window",     "province detail window",
                           "factory window",   "factory window with a new worker"};
    // Every step changes the panel and, up to the factory window, its title.
    for (int i = first + 1; i <= steps; ++i) {
        const Picture& before = shots[static_cast<size_t>(i - 1)];
        const Picture& after = shots[static_cast<size_t>(i)];
        const int panel = Differ(before, after, 0, 90, 244, 660);
        std::printf("%s: %d panel pixels changed\n", names[i], panel);
        if (panel < 200) return Fail(std::string("the ") + names[i] + " did not show");
    }
    for (int i = std::max(first, 1); i < steps; ++i) {
        const int title = White(shots[static_cast<size_t>(i)], 0, 40, 244, 112);
        std::printf("%s: %d white title pixels\n", names[i], title);
        if (title < 20) return Fail(std::string("no title over the ") + names[i]);
    }
    // The new worker's row below the first one in the worker list.
    const int rows = Differ(shots[4], shots[5], 20, 410, 224, 460);
    std::printf("worker list: %d pixels changed\n", rows);
    if (rows < 100) return Fail("the added worker did not appear");
    std::printf("province windows: all checks passed\n");
    return 0;
}
