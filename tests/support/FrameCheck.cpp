// Checks a frame the game wrote as a 24-bit BMP: its size, and for each
// given rectangle that it holds at least a number of pixels of one colour
// (compared in the 5 high bits of each channel, as a 16-bit screen keeps
// them).
//   halbrent_framecheck FILE WIDTH HEIGHT [LEFT,TOP,RIGHT,BOTTOM,R,G,B,MIN]...
// Right and bottom are exclusive. Exit code 0 when every check holds.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ByteOrder.h"

namespace {

struct Check {
    int left, top, right, bottom, r, g, b, min;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: halbrent_framecheck FILE WIDTH HEIGHT [L,T,R,B,R,G,B,MIN]...\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        std::fprintf(stderr, "%s: not a BMP file\n", argv[1]);
        return 1;
    }
    const int width = static_cast<int>(LoadLe32(&bytes[18]));
    const int height = static_cast<int>(LoadLe32(&bytes[22]));
    const int bits = LoadLe16(&bytes[28]);
    const uint32_t offset = LoadLe32(&bytes[10]);
    const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    if (width != std::stoi(argv[2]) || height != std::stoi(argv[3]) || bits != 24 ||
        offset + row * static_cast<size_t>(height) > bytes.size()) {
        std::fprintf(stderr, "%s: %d x %d, %d bits; expected %s x %s, 24 bits\n", argv[1], width,
                     height, bits, argv[2], argv[3]);
        return 1;
    }
    int failed = 0;
    for (int i = 4; i < argc; ++i) {
        Check c{};
        if (std::sscanf(argv[i], "%d,%d,%d,%d,%d,%d,%d,%d", &c.left, &c.top, &c.right, &c.bottom,
                        &c.r, &c.g, &c.b, &c.min) != 8 ||
            c.left < 0 || c.top < 0 || c.right > width || c.bottom > height) {
            std::fprintf(stderr, "bad check '%s'\n", argv[i]);
            return 2;
        }
        int count = 0;
        for (int y = c.top; y < c.bottom; ++y) {
            // Rows are stored bottom-up, each pixel blue, green, red.
            const uint8_t* p = bytes.data() + offset + row * static_cast<size_t>(height - 1 - y);
            for (int x = c.left; x < c.right; ++x) {
                const uint8_t* px = p + static_cast<size_t>(x) * 3;
                if ((px[2] & 0xF8) == (c.r & 0xF8) && (px[1] & 0xF8) == (c.g & 0xF8) &&
                    (px[0] & 0xF8) == (c.b & 0xF8))
                    ++count;
            }
        }
        std::printf("%s: %d pixels of (%d, %d, %d), at least %d wanted\n", argv[i], count, c.r, c.g,
                    c.b, c.min);
        if (count < c.min) ++failed;
    }
    return failed ? 1 : 0;
}
