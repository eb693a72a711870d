// Checks the F1 overview in a game the local human plays, from the program
// itself: the screenshot of the run that the test made (shot.bmp, F1 pressed
// once) shows the overview right of the side panel with the ribbons under
// its two shields; then the program runs again in the same folder, driven
// by --input scripts: F1 pressed twice still shows one overview, and Return
// (its button's key) closes it.
//   halbrent_overviewcheck PROGRAM GAME COUNTRY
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

// The red of the ribbon under the overview's shields (150, 28, 24).
bool Ribbon(uint32_t p) { return p == 0x901818; }

// The overview stands 84 pixels right of the middle of the map area.
constexpr int kLeft = (1024 - 244) / 2 + 84;

// Ribbon pixels in the overview's columns, and anywhere else.
void RibbonPixels(const Picture& shot, int& inside, int& outside) {
    inside = shot.Count(kLeft, 0, kLeft + 320, 768, Ribbon);
    outside = shot.Count(0, 0, 1024, 768, Ribbon) - inside;
}

bool Run(const std::string& program, const std::string& game, const std::string& country,
         const std::string& script, const std::string& name, Picture& shot) {
    std::ofstream(name + ".txt") << script;
    const std::string command = "HALBRENT_ERRORS=ignore \"" + program + "\" --headless --frames 40 --game " + game +
                                " --country " + country + " --input " + name + ".txt --screenshot " + name +
                                ".bmp > " + name + ".log 2>&1";
    return std::system(command.c_str()) == 0 && shot.Load((name + ".bmp").c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Fail("usage: halbrent_overviewcheck PROGRAM GAME COUNTRY");
    const std::string program = argv[1], game = argv[2], country = argv[3];
    Picture shot;
    if (!shot.Load("shot.bmp") || shot.width != 1024 || shot.height != 768) return Fail("the frame is missing");
    int inside = 0, outside = 0;
    RibbonPixels(shot, inside, outside);
    std::printf("overview ribbons: %d pixels in its columns, %d elsewhere\n", inside, outside);
    // Two ribbons of about 56 x 20 pixels.
    if (inside < 1000) return Fail("the overview is not shown");
    if (outside > 0) return Fail("the overview is not where it belongs");

    Picture twice, closed;
    if (!Run(program, game, country, "20 key F1\n24 key F1\n", "twice", twice))
        return Fail("the run with two F1 failed");
    int twiceInside = 0, twiceOutside = 0;
    RibbonPixels(twice, twiceInside, twiceOutside);
    std::printf("after a second F1: %d pixels\n", twiceInside);
    if (twiceInside != inside || twiceOutside != 0) return Fail("a second F1 changed the overview");
    if (!Run(program, game, country, "20 key F1\n28 key Return\n", "closed", closed))
        return Fail("the run that closes the overview failed");
    int closedInside = 0, closedOutside = 0;
    RibbonPixels(closed, closedInside, closedOutside);
    std::printf("after Return: %d pixels\n", closedInside + closedOutside);
    if (closedInside + closedOutside != 0) return Fail("Return did not close the overview");
    return 0;
}
