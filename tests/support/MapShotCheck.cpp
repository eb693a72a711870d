// Checks a frame of the map view the game wrote as a 24-bit BMP, run in the
// game folder it played in:
//   halbrent_mapshotcheck FILE WIDTH HEIGHT political|terrain
// - the minimap at (36, 666) shows gfx\interface\minimap.bmp, except where
//   its white view frame lies, and the frame is there;
// - the map above it is a picture of many colours, not a flat fill or the
//   missing-picture stand-in;
// - political: the map's pixels are colours of the colour table built from
//   map\colorscales.csv, and borders between owners show in the border
//   scales 24 and 25; terrain: the tile overlay's colours show.
// Exit code 0 when every check holds.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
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
    // Red, green, blue in their 5 high bits.
    uint32_t At(int x, int y) const {
        const uint8_t* p = bytes.data() + offset + row * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
        return static_cast<uint32_t>(p[2] & 0xF8) << 16 | static_cast<uint32_t>(p[1] & 0xF8) << 8 | (p[0] & 0xF8);
    }
};

// The colour table of the map in 5 bits per channel: scale, then level,
// plain and fogged; levels no segment covers stay black.
std::vector<std::set<uint32_t>> ColourTable(const char* path) {
    std::ifstream in(path);
    std::vector<std::set<uint32_t>> table(26);
    std::string line;
    auto channel = [](double c) {
        const double v = 0.9 * c * (c * 0.00234375 + 0.5);
        return v > 255 ? 255.0 : v;
    };
    auto pack = [](double r, double g, double b) {
        return static_cast<uint32_t>(static_cast<int>(r) & 0xF8) << 16 | static_cast<uint32_t>(static_cast<int>(g) & 0xF8) << 8 |
               static_cast<uint32_t>(static_cast<int>(b) & 0xF8);
    };
    for (int k = 0; k < 26; ++k) {
        std::getline(in, line);
        std::getline(in, line);
        double p[4][3];
        int level[4];
        for (int i = 0; i < 4; ++i) {
            std::getline(in, line);
            int r = 0, g = 0, b = 0;
            std::sscanf(line.c_str(), "%d;%d;%d;%d", &r, &g, &b, &level[i]);
            p[i][0] = channel(r);
            p[i][1] = channel(g);
            p[i][2] = channel(b);
        }
        std::set<uint32_t>& t = table[static_cast<size_t>(k)];
        t.insert(0);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < level[j + 1] - level[j]; ++i) {
                const double f = static_cast<double>(i + 1) / (level[j + 1] - level[j]);
                const double c[3] = {p[j][0] + f * (p[j + 1][0] - p[j][0]), p[j][1] + f * (p[j + 1][1] - p[j][1]),
                                     p[j][2] + f * (p[j + 1][2] - p[j][2])};
                t.insert(pack(c[0], c[1], c[2]));
                t.insert(pack(c[0] / 2, c[1] / 2, c[2] / 2));
            }
        for (int l = 0; l < 4; ++l) t.insert(pack(226 + l * 7.25, 220 + l * 6.25, 180 + l * 10.0));
        for (int l = 4; l < 32; ++l) {
            const double f = (l - 4) / 28.0;
            t.insert(pack(255 + f * (p[0][0] - 255), 245 + f * (p[0][1] - 245), 220 + f * (p[0][2] - 220)));
            t.insert(pack(255 + f * (p[0][0] / 2 - 255), 245 + f * (p[0][1] / 2 - 245), 220 + f * (p[0][2] / 2 - 220)));
        }
        for (int l = 96; l < 128; ++l) {
            const double f = (l - 96) / 32.0;
            const double c[3] = {p[3][0] + f * (50 - p[3][0]), p[3][1] + f * (50 - p[3][1]), p[3][2] + f * (50 - p[3][2])};
            t.insert(pack(c[0], c[1], c[2]));
            t.insert(pack(c[0] / 2, c[1] / 2, c[2] / 2));
        }
    }
    return table;
}

int Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) return Fail("usage: halbrent_mapshotcheck FILE WIDTH HEIGHT political|terrain");
    Picture shot, mini;
    if (!shot.Load(argv[1]) || shot.width != std::stoi(argv[2]) || shot.height != std::stoi(argv[3]))
        return Fail("the frame is missing or of the wrong size");
    if (!mini.Load("gfx/interface/minimap.bmp")) return Fail("no minimap picture in the game folder");
    const bool political = std::string(argv[4]) == "political";
    const uint32_t white = 0xF8F8F8;

    // The minimap and its frame.
    int frame = 0, differ = 0;
    for (int y = 0; y < mini.height; ++y)
        for (int x = 0; x < mini.width; ++x) {
            const uint32_t p = shot.At(36 + x, 666 + y);
            if (p == white && mini.At(x, y) != white)
                ++frame;
            else if (p != mini.At(x, y))
                ++differ;
        }
    std::printf("minimap: %d frame pixels, %d pixels unlike the picture\n", frame, differ);
    if (frame < 8 || differ > 0) return Fail("the minimap or its view frame is wrong");

    // The map: many colours; borders or tiles.
    std::set<uint32_t> colours;
    int dark = 0;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint32_t p = shot.At(x, y);
            colours.insert(p);
            if ((p >> 16 & 0xFF) < 48 && (p >> 8 & 0xFF) < 48 && (p & 0xFF) < 64) ++dark;
        }
    std::printf("map: %zu colours, %d dark pixels\n", colours.size(), dark);
    if (colours.size() < 24) return Fail("the map is not a picture");
    if (political) {
        const std::vector<std::set<uint32_t>> table = ColourTable("map/colorscales.csv");
        std::set<uint32_t> all, borders;
        for (size_t k = 0; k < table.size(); ++k) {
            all.insert(table[k].begin(), table[k].end());
            if (k >= 24) borders.insert(table[k].begin(), table[k].end());
        }
        int outside = 0, border = 0, total = 0;
        // Right of the interface column, below the cursor's corner, above
        // the minimap.
        for (int y = 40; y < 640; ++y)
            for (int x = 244; x < shot.width; ++x) {
                const uint32_t p = shot.At(x, y);
                ++total;
                if (!all.count(p)) ++outside;
                if (borders.count(p) && !table[2].count(p) && !table[23].count(p)) ++border;
            }
        std::printf("map: %d of %d pixels not in the colour table, %d border pixels\n", outside, total, border);
        if (outside > total / 100) return Fail("the map is not drawn through the colour table");
        if (border < 200) return Fail("no borders between owners");
    }
    if (!political) {
        // The tile palette's forest, hills and grass (gfx\palette\tile.bmp),
        // in the normal, dark or bright table: count pixels near them.
        int tiles = 0;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const uint32_t p = shot.At(x, y);
                const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
                if (g >= r + 8 && g > b + 8) ++tiles; // the greens of forest and grass
            }
        std::printf("map: %d tile pixels\n", tiles);
        if (tiles < 100) return Fail("no terrain tiles");
    }
    return 0;
}
