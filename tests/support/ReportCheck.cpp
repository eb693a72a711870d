// Checks the year-end book in a game the local human plays, from the program
// itself: the screenshot of the run that the test made (shot.bmp, with the
// book opened by its key from the button bar and the rankings sorted by a
// column header) shows the book over the whole screen with the header of
// the sorted column lit; then the program runs again in the same folder,
// driven by --input scripts: the technology chapter's button shows the land
// technology graph with its axes, its legend and the lines of the samples
// that the game's save brought (a reference run of a game without samples
// shows none), and a double click on a row of the provinces page closes the
// book on that province's windows.
//   halbrent_reportcheck PROGRAM GAME COUNTRY REFERENCE_GAME
// GAME is a saved game whose "eyr" block holds the land graph's samples;
// REFERENCE_GAME is one whose book has no more than one sample a line.
#include <algorithm>
#include <cmath>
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
    bool Load(const char* path) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || LoadLe16(&bytes[28]) != 24) return false;
        width = static_cast<int>(LoadLe32(&bytes[18]));
        height = static_cast<int>(LoadLe32(&bytes[22]));
        offset = LoadLe32(&bytes[10]);
        row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        return width > 0 && height > 0 && offset + row * static_cast<size_t>(height) <= bytes.size();
    }
    uint32_t At(int x, int y) const {
        const uint8_t* p =
            bytes.data() + offset + row * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
        return static_cast<uint32_t>(p[2] & 0xF8) << 16 | static_cast<uint32_t>(p[1] & 0xF8) << 8 | (p[0] & 0xF8);
    }
    // Pixels of the rectangle for which test holds.
    template <class F> int Count(int x0, int y0, int x1, int y1, F&& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(At(x, y));
        return n;
    }
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
}

struct Run {
    std::string game, script;
};

bool RunWith(const std::string& program, const std::string& country, const std::vector<Run>& runs,
             std::vector<Picture>& shots) {
    std::string command;
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string n = std::to_string(i);
        std::ofstream("input" + n + ".txt") << runs[i].script;
        command += "HALBRENT_ERRORS=ignore \"" + program + "\" --headless --frames 40 --game \"" + runs[i].game +
                   "\" --country " + country + " --input input" + n + ".txt --screenshot driven" + n +
                   ".bmp > run" + n + ".log 2>&1 & ";
    }
    command += "wait";
    if (std::system(command.c_str()) != 0) return false;
    shots.resize(runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
        if (!shots[i].Load(("driven" + std::to_string(i) + ".bmp").c_str())) return false;
    return true;
}

// The samples of every line of the save's land technology graph ("land"
// inside the "eyr" block), in the order the save lists them.
std::vector<std::vector<float>> LandSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<float>> lines;
    const size_t eyr = text.find("\neyr = {");
    if (eyr == std::string::npos) return lines;
    size_t at = text.find("land = {", eyr);
    if (at == std::string::npos) return lines;
    at += 8;
    while (at < text.size()) {
        at = text.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos || text[at] == '}') break;
        const size_t open = text.find('{', at), close = text.find('}', at);
        if (open == std::string::npos || close == std::string::npos || close < open) break;
        std::vector<float> values;
        const char* p = text.c_str() + open + 1;
        const char* end = text.c_str() + close;
        while (p < end) {
            char* next = nullptr;
            const float v = std::strtof(p, &next);
            if (next == p) {
                ++p;
                continue;
            }
            values.push_back(v);
            p = next;
        }
        lines.push_back(std::move(values));
        at = close + 1;
    }
    return lines;
}

bool Paper(uint32_t p) { return p == 0x383028; }          // the page (58, 48, 40) and (62, 52, 43)
bool Brown(uint32_t p) { return p == 0x604028; }          // the book's border (96, 70, 44)
bool Line(uint32_t p) { return p == 0xC8A878; }           // the frame and axes (200, 170, 120)
bool Panel(uint32_t p) { return p == 0x706058 || p == 0x685850; } // the game screen's side frame
bool White(uint32_t p) { return p == 0xF8F8F8; }
bool Lit(uint32_t p) { return (p >> 16) >= 0xC0 && (p >> 8 & 0xFF) >= 0x90 && (p & 0xFF) <= 0x40; }

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) return Fail("usage: halbrent_reportcheck PROGRAM GAME COUNTRY REFERENCE_GAME");
    const std::string program = argv[1], game = argv[2], country = argv[3], reference = argv[4];
    Picture shot;
    if (!shot.Load("shot.bmp") || shot.width != 1024 || shot.height != 768) return Fail("the frame is missing");
    // The book covers the screen: its border all round, no side frame.
    const int border = shot.Count(0, 0, 1024, 10, Brown) + shot.Count(0, 760, 1024, 768, Brown);
    const int panel = shot.Count(0, 300, 240, 600, Panel);
    std::printf("book border: %d pixels, side frame: %d pixels\n", border, panel);
    if (border < 8000) return Fail("the book is not shown");
    if (panel > 100) return Fail("the game screen shows through the book");
    // The rankings title, the table's frame, and the sorted column's lit header.
    const int title = shot.Count(400, 20, 620, 50, White);
    const int frame = shot.Count(260, 60, 770, 690, Line);
    const int lit = shot.Count(556, 64, 626, 82, Lit);
    std::printf("title: %d, frame: %d, lit header: %d pixels\n", title, frame, lit);
    if (title < 50) return Fail("no page title");
    if (frame < 1000) return Fail("no table frame");
    if (lit < 20) return Fail("the clicked column header is not lit");

    // The technology chapter's first page, from the save and from the
    // reference game, and a double click on the first row of the provinces
    // page.
    const std::string graphScript = "20 key F9\n24 click left 328 753\n";
    std::vector<Picture> driven;
    if (!RunWith(program, country,
                 {{game, graphScript},
                  {game, "20 key F9\n24 click left 208 753\n28 dblclick left 300 118\n"},
                  {reference, graphScript}},
                 driven))
        return Fail("the driven runs failed");
    const Picture& graph = driven[0];
    const int axes = graph.Count(98, 110, 104, 540, Line) + graph.Count(100, 545, 980, 550, Line);
    const int legend = graph.Count(100, 570, 900, 630, [](uint32_t p) { return p == 0xC8B8A8; });
    std::printf("graph: %d axis pixels, %d legend box pixels\n", axes, legend);
    if (axes < 800) return Fail("no graph axes");
    if (legend < 100) return Fail("no legend");

    // The lines: where the reference run (a game whose book has one sample
    // a line, so no line) shows the bare page inside the plot, the run of
    // the save shows the lines of the saved samples and nothing else. The
    // boxes the game screen shows over the book (the start box, a request)
    // cover parts of both. Where each segment should lie follows from the
    // samples: the scale puts the largest sample 393 pixels above the axis
    // at y 546, and every line spans 864 pixels from x 105.
    const Picture& bare = driven[2];
    auto ink = [](uint32_t p) { return !Paper(p); };
    const int plotX0 = 104, plotX1 = 975, plotY0 = 112, plotY1 = 546;
    const int inkSaved = graph.Count(plotX0, plotY0, plotX1, plotY1, ink);
    const int inkBare = bare.Count(plotX0, plotY0, plotX1, plotY1, ink);
    const std::vector<std::vector<float>> lines = LandSamples(game + ".zug");
    if (lines.size() < 10) return Fail("the save holds no land graph lines");
    float top = 0.0f;
    for (const auto& line : lines)
        for (float v : line) top = std::max(top, v);
    const float scale = top > 0.0f ? 393.0f / top : 1.0f;
    const size_t n = lines.back().size();
    std::vector<uint8_t> expected(1024 * 768, 0);
    int points = 0, found = 0;
    for (const auto& line : lines) {
        const size_t m = std::min(n, line.size());
        if (m < 2) continue;
        const float step = 864.0f / static_cast<float>(m - 1);
        auto yOf = [&](size_t j) { return std::min(static_cast<int>(546.0f - scale * line[j]), 545); };
        float x = 105.0f;
        for (size_t j = 0; j + 1 < m; ++j, x += step) {
            const int x0 = static_cast<int>(x), x1 = static_cast<int>(x + step);
            const int y0 = yOf(j), y1 = yOf(j + 1);
            const int length = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
            for (int k = 0; k <= length; ++k) {
                const int px = x0 + (x1 - x0) * k / length, py = y0 + (y1 - y0) * k / length;
                if (!Paper(bare.At(px, py))) continue; // under a box
                bool near = false;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int qx = px + dx, qy = py + dy;
                        if (qx < plotX0 || qx >= plotX1 || qy < plotY0 || qy >= plotY1) continue;
                        expected[static_cast<size_t>(qy) * 1024 + static_cast<size_t>(qx)] = 1;
                        near = near || ink(graph.At(qx, qy));
                    }
                ++points;
                found += near;
            }
        }
    }
    int drawn = 0, stray = 0;
    for (int y = plotY0; y < plotY1; ++y)
        for (int x = plotX0; x < plotX1; ++x) {
            if (!Paper(bare.At(x, y)) || !ink(graph.At(x, y))) continue;
            ++drawn;
            stray += !expected[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
        }
    std::printf("plot: %d pixels drawn from the save, %d of them off the samples (%d and %d not page at all)\n",
                drawn, stray, inkSaved, inkBare);
    std::printf("lines: %zu lines of %zu samples, %d of %d points drawn\n", lines.size(), n, found, points);
    if (drawn < 1000) return Fail("no lines from the saved samples");
    if (found < points * 95 / 100) return Fail("the lines do not follow the saved samples");
    if (stray > drawn / 20) return Fail("lines where no saved sample puts one");

    const Picture& province = driven[1];
    const int closed = province.Count(0, 300, 240, 600, Panel);
    const int headers = province.Count(6, 40, 238, 96, White);
    std::printf("after the double click: side frame %d, window headers %d pixels\n", closed, headers);
    if (closed < 240 * 300 / 2) return Fail("the book did not close");
    if (headers < 60) return Fail("no province windows opened");
    return 0;
}
