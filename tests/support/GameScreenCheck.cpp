// Checks the game screen of a game the local human plays, from the program
// itself: the screenshot of the run that the test made (shot.bmp) shows the
// side frames, the top bar with the date and the six figures, the bar
// buttons, the minimap and the country overview's title; then the program
// runs again in the same folder, driven by --input scripts, and each
// screenshot is compared with the first: a map-mode button recolours the
// map, the zoom-out button zooms, and the states button opens its window.
//   halbrent_screencheck PROGRAM WIDTH HEIGHT GAME COUNTRY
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
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
}

// Pixels of the rectangle that differ between two pictures.
int Differ(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
}

// Runs the program headless with each input script at once (one process
// each, as many as scripts) and loads their screenshots.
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) return Fail("usage: halbrent_screencheck PROGRAM WIDTH HEIGHT GAME COUNTRY");
    const std::string program = argv[1], game = argv[4], country = argv[5];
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
    for (int x = I + 250; x < I + 260; ++x) topbar += (shot.At(x, 4) >> 16 & 0xF8) >= 0x60;
    std::printf("top bar: %d pixels at x %d\n", topbar, I + 250);
    if (topbar < 8) return Fail("no top bar");
    // The six icons at y 13: their outline at the icon's left edge.
    const int icons[6] = {266, 374, 482, 750, 856, 958};
    for (int x : icons)
        if (shot.At(I + x, 15) != 0x282018) return Fail("no top-bar icon at x " + std::to_string(I + x));
    // The date's light text over the dark field behind it.
    int date = 0;
    for (int y = 18; y < 40; ++y)
        for (int x = I + 244 + 330; x < I + 244 + 450; ++x) date += (shot.At(x, y) & 0xF8) >= 0x70;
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
        for (int x = 40; x < 230; ++x) blue += (shot.At(x, y) & 0xFF) > (shot.At(x, y) >> 16);
    if (blue < 2000) return Fail("no minimap");
    // The title of the country overview: white text on the header.
    int title = 0;
    for (int y = 42; y < 58; ++y)
        for (int x = 60; x < 190; ++x) title += shot.At(x, y) == 0xF8F8F8;
    std::printf("title: %d white pixels\n", title);
    if (title < 20) return Fail("no window title");

    // Driven by input: the same game and frames as the run that made
    // shot.bmp; a map-mode button clicked at frame 20, and the zoom-out
    // button at frame 15 with the states button at frame 25.
    std::vector<Picture> driven;
    if (!RunWith(program, game, country, {"20 click left 20 688\n", "15 click left 33 746\n25 click left 60 26\n"},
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
    std::printf("map mode: %d, zoom: %d of %d map pixels changed; title: %d pixels\n", recoloured, rezoomed, area,
                retitled);
    if (recoloured < area / 20) return Fail("the map-mode button did not recolour the map");
    if (rezoomed < area / 20) return Fail("the zoom button did not zoom");
    if (retitled < 20) return Fail("the states button opened no window");
    return 0;
}
