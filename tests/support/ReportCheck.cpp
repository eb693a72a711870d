// Checks the year-end book in a game the local human plays, from the program
// itself: the screenshot of the run that the test made (shot.bmp, with the
// book opened by its key from the button bar and the rankings sorted by a
// column header) shows the book over the whole screen with the header of
// the sorted column lit; then the program runs again in the same folder,
// driven by --input scripts: the technology chapter's button shows the land
// technology graph with its axes and legend, and a double click on a row of
// the provinces page closes the book on that province's windows.
//   halbrent_reportcheck PROGRAM GAME COUNTRY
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

bool RunWith(const std::string& program, const std::string& game, const std::string& country,
             const std::vector<std::string>& scripts, std::vector<Picture>& shots) {
    std::string command;
    for (size_t i = 0; i < scripts.size(); ++i) {
        const std::string n = std::to_string(i);
        std::ofstream("input" + n + ".txt") << scripts[i];
        command += "HALBRENT_ERRORS=ignore \"" + program + "\" --headless --frames 40 --game " + game +
                   " --country " + country + " --input input" + n + ".txt --screenshot driven" + n +
                   ".bmp > run" + n + ".log 2>&1 & ";
    }
    command += "wait";
    if (std::system(command.c_str()) != 0) return false;
    shots.resize(scripts.size());
    for (size_t i = 0; i < scripts.size(); ++i)
        if (!shots[i].Load(("driven" + std::to_string(i) + ".bmp").c_str())) return false;
    return true;
}

bool Brown(uint32_t p) { return p == 0x604028; }          // the book's border (96, 70, 44)
bool Line(uint32_t p) { return p == 0xC8A878; }           // the frame and axes (200, 170, 120)
bool Panel(uint32_t p) { return p == 0x706058 || p == 0x685850; } // the game screen's side frame
bool White(uint32_t p) { return p == 0xF8F8F8; }
bool Lit(uint32_t p) { return (p >> 16) >= 0xC0 && (p >> 8 & 0xFF) >= 0x90 && (p & 0xFF) <= 0x40; }

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Fail("usage: halbrent_reportcheck PROGRAM GAME COUNTRY");
    const std::string program = argv[1], game = argv[2], country = argv[3];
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

    // The technology chapter's first page, and a double click on the first
    // row of the provinces page.
    std::vector<Picture> driven;
    if (!RunWith(program, game, country,
                 {"20 key F9\n24 click left 328 753\n", "20 key F9\n24 click left 208 753\n28 dblclick left 300 118\n"},
                 driven))
        return Fail("the driven runs failed");
    const Picture& graph = driven[0];
    const int axes = graph.Count(98, 110, 104, 540, Line) + graph.Count(100, 545, 980, 550, Line);
    const int legend = graph.Count(100, 570, 900, 630, [](uint32_t p) { return p == 0xC8B8A8; });
    std::printf("graph: %d axis pixels, %d legend box pixels\n", axes, legend);
    if (axes < 800) return Fail("no graph axes");
    if (legend < 100) return Fail("no legend");
    const Picture& province = driven[1];
    const int closed = province.Count(0, 300, 240, 600, Panel);
    const int headers = province.Count(6, 40, 238, 96, White);
    std::printf("after the double click: side frame %d, window headers %d pixels\n", closed, headers);
    if (closed < 240 * 300 / 2) return Fail("the book did not close");
    if (headers < 60) return Fail("no province windows opened");
    return 0;
}
