// Helpers of the map view tests: lightmap blocks built byte by byte, a
// synthetic lightmap made of one plain block with a few hand-made ones, and
// the colour scales written for a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/GfxAccess.h"
#include "platform/Files.h"
#include "screen/ColourScales.h"
#include "screen/Lightmap.h"
#include "screen/MapModes.h"
#include "screen/MapView.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/Province.h"

namespace maptest {

// Bits from bit 0 of each byte upward.
struct BitWriter {
    std::vector<uint8_t> bytes;
    int bit = 0;
    void Put(unsigned value, int width) {
        for (int i = 0; i < width; ++i) {
            if (bit == 0) bytes.push_back(0);
            if (value >> i & 1) bytes.back() = static_cast<uint8_t>(bytes.back() | 1 << bit);
            bit = (bit + 1) & 7;
        }
    }
    void Align() { bit = 0; }
};

// A block: its id list (the last entry gets bit 15), the quadtree bits, the
// cell indices (packed by the list's length) and the shades.
inline std::vector<uint8_t> Block(const std::vector<int>& ids, const std::vector<int>& tree,
                                  const std::vector<int>& indices, const std::vector<int>& shades) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < ids.size(); ++i) {
        const unsigned v = static_cast<unsigned>(ids[i]) | (i + 1 == ids.size() ? 0x8000u : 0u);
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    BitWriter w;
    for (int b : tree) w.Put(static_cast<unsigned>(b), 1);
    w.Align();
    const size_t n = ids.size();
    const int width = n <= 1 ? 0 : n == 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    if (width) {
        for (int i : indices) w.Put(static_cast<unsigned>(i), width);
        w.Align();
    }
    out.insert(out.end(), w.bytes.begin(), w.bytes.end());
    // The shades in whole groups of three bytes.
    BitWriter shadeBits;
    for (int s : shades) shadeBits.Put(static_cast<unsigned>(s), 6);
    while (shadeBits.bytes.size() % 3) shadeBits.bytes.push_back(0);
    out.insert(out.end(), shadeBits.bytes.begin(), shadeBits.bytes.end());
    return out;
}

// A one-cell block of one province and shade.
inline std::vector<uint8_t> PlainBlock(int id, int shade) { return Block({id}, {0}, {}, {shade}); }

// A border code of the list entry `place` toward neighbour k of that
// province, s 1 for a water neighbour.
inline int BorderCode(int place, int k, int s) { return ((64 + place + 4) << 8) | (k << 1) | s; }

// The colour scales file: scale k gets the points given (r, g, b, level),
// every other scale a grey ramp.
struct ScalePoint {
    int r, g, b, level;
};
inline std::string ScalesFile(int k, const ScalePoint (&points)[4]) {
    std::string s;
    for (int i = 0; i < kColourScaleCount; ++i) {
        s += "Scale;;;\r\nred;green;blue;level\r\n";
        for (int p = 0; p < 4; ++p) {
            const ScalePoint q = i == k ? points[p] : ScalePoint{200 - 40 * p, 200 - 40 * p, 200 - 40 * p, p * 20 + (p == 3 ? 4 : 0)};
            s += std::to_string(q.r) + ";" + std::to_string(q.g) + ";" + std::to_string(q.b) + ";" + std::to_string(q.level) + "\r\n";
        }
    }
    return s;
}

// A game folder with the colour scales, the province array, and every level
// of the lightmap made of the plain block of province 1 (shade 30) except
// the blocks a test places.
class SyntheticMap {
public:
    SyntheticMap() {
        dir.write("map/colorscales.csv", ScalesFile(3, {{250, 0, 0, 0}, {200, 0, 0, 20}, {100, 0, 0, 44}, {50, 0, 0, 64}}));
        platform::setGameFolder(dir.path());
        EXPECT_TRUE(LoadColourScales());
        CreateProvinceArray();
        for (int level = 0; level < CLightmap::kLevels; ++level) data[level] = PlainBlock(1, 30);
        for (auto& o : offsets) o.clear();
        for (int level = 0; level < CLightmap::kLevels; ++level)
            offsets[level].assign(static_cast<size_t>(CLightmap::Columns(level)) * CLightmap::Rows(level), 0);
    }
    ~SyntheticMap() {
        Lightmap().FreeBlocks();
        ResetMapView();
        ResetMapModeState();
        DestroyAllCountries();
        DestroyProvinceArray();
        platform::setGameFolder({});
    }
    // Places a block at block column c, row r of a level.
    void Place(int level, int c, int r, const std::vector<uint8_t>& bytes) {
        offsets[level][static_cast<size_t>(r) * CLightmap::Columns(level) + c] = static_cast<uint32_t>(data[level].size());
        data[level].insert(data[level].end(), bytes.begin(), bytes.end());
    }
    void Install() {
        for (int level = 0; level < CLightmap::kLevels; ++level) {
            std::string why;
            ASSERT_TRUE(Lightmap().InstallLevel(level, offsets[level], data[level], &why)) << why;
        }
    }
    halbrent::test::TempDir dir;
    std::vector<uint32_t> offsets[CLightmap::kLevels];
    std::vector<uint8_t> data[CLightmap::kLevels];
};

} // namespace maptest
