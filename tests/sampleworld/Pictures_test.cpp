// Every picture the game reads resolves in the generated worlds with the bit
// depth and frame count its reader expects. One row per picture; the
// subsystems that read more pictures add their rows.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct PictureRow {
    const char* path;      // under the game folder, as the game names it with '\'
    int bits;              // bits per pixel in the file
    int frameWidth;        // frames side by side of this width; 0: one frame
    int frames;            // the least number of frames
    int width, height;     // 0: any
};

const PictureRow kPictures[] = {
    // The minimap: 24-bit, in the map's 2.6 : 1 proportion, fitting under
    // (36, 666) on a 768-high screen.
    {"gfx\\interface\\minimap.bmp", 24, 0, 1, 198, 76},
    // The terrain tile sheet: 8-bit, 32 x 32 tiles side by side, drawn
    // through the palette "tile.bmp".
    {"map\\tiles.bmp", 8, 32, 8, 0, 32},
    {"gfx\\palette\\tile.bmp", 8, 0, 1, 0, 0},
};

uint32_t Le(const std::string& s, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
    return v;
}

class Pictures : public ::testing::TestWithParam<int> {};

TEST_P(Pictures, ResolveWithTheirDepthAndFrames) {
    const auto world = GetParam() == 0 ? halbrent::test::sampleWorld() : halbrent::test::sampleWorldSmall();
    for (const PictureRow& row : kPictures) {
        SCOPED_TRACE(row.path);
        std::string rel = row.path;
        for (char& c : rel)
            if (c == '\\') c = '/';
        std::ifstream in(world / rel, std::ios::binary);
        ASSERT_TRUE(in.good());
        const std::string bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bmp.size(), 54u);
        ASSERT_EQ(bmp.substr(0, 2), "BM");
        const int width = static_cast<int>(Le(bmp, 18, 4));
        const int height = static_cast<int>(static_cast<int32_t>(Le(bmp, 22, 4)));
        const int bits = static_cast<int>(Le(bmp, 28, 2));
        EXPECT_EQ(bits, row.bits);
        EXPECT_EQ(Le(bmp, 30, 4), 0u) << "not compressed";
        const size_t rowBytes = (static_cast<size_t>(width) * bits / 8 + 3) & ~size_t{3};
        EXPECT_GE(bmp.size(), Le(bmp, 10, 4) + rowBytes * static_cast<size_t>(height < 0 ? -height : height));
        if (row.width) {
            EXPECT_EQ(width, row.width);
        }
        if (row.height) {
            EXPECT_EQ(height, row.height);
        }
        if (row.frameWidth) {
            EXPECT_EQ(width % row.frameWidth, 0);
            EXPECT_GE(width / row.frameWidth, row.frames);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, Pictures, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Full" : "Small"; });

} // namespace
