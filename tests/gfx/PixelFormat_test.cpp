/*
 * Checks the packing of 8-bit channels into 16-bit pixels, the choice of format from the channel
 * masks, and the helpers that take pixels apart again. The format and the colour key are global:
 * DetectPixelFormat() sets them and PackColor() works by the current format. FormatScope switches
 * the format for one block and puts the old one back, so tests nest it instead of setting the
 * format for good.
 */
#include <gtest/gtest.h>

#include "GfxTest.h"
#include "gfx/GfxAccess.h"
#include "gfx/PixelFormat.h"

using gfxtest::FormatScope;

namespace {

struct PackCase {
    int r, g, b;
    uint16_t in565, in555;
};

// Channels lose their low bits by shifting. For (8, 4, 8), red and blue give 1 each; green gives 4
// >> 2 = 1 in 5-6-5 but 4 >> 3 = 0 in 5-5-5, hence 0x0821 against 0x0401.
TEST(PixelFormat, PacksColoursInBothFormats) {
    const PackCase cases[] = {
        {300, 0, 255, 0xF81F, 0x7C1F},   // red above 255 counts as 255
        {255, 255, 255, 0xFFFF, 0x7FFF}, // white
        {0, 255, 0, 0x07E0, 0x03E0},     // pure green is the colour key
        {0, 0, 0, 0x0000, 0x0000},
        {8, 4, 8, 0x0821, 0x0401},       // lowest bits dropped per channel
        {7, 3, 7, 0x0000, 0x0000},
        {128, 128, 128, 0x8410, 0x4210},
        {0, 999, 0, 0x07E0, 0x03E0},
    };
    for (const PackCase& c : cases) {
        {
            FormatScope f(0);
            EXPECT_EQ(CGfxAccess::PackColor(c.r, c.g, c.b), c.in565) << c.r << "," << c.g << "," << c.b;
        }
        {
            FormatScope f(1);
            EXPECT_EQ(CGfxAccess::PackColor(c.r, c.g, c.b), c.in555) << c.r << "," << c.g << "," << c.b;
        }
    }
}

TEST(PixelFormat, DetectionSetsFormatAndColourKey) {
    struct Case {
        uint32_t r, g, b;
        bool known;
        int format;
        uint16_t key;
    };
    const Case cases[] = {
        {0xF800, 0x07E0, 0x001F, true, 0, 0x07E0},
        {0x7C00, 0x03E0, 0x001F, true, 1, 0x03E0},
        {0x00FF0000, 0x0000FF00, 0x000000FF, false, 2, 0},
        {0x001F, 0x07E0, 0xF800, true, 0, 0x07E0}, // green decides
    };
    for (const Case& c : cases) {
        // A marker that is neither key, so the check can tell a key that was kept from one that
        // was set.
        ColorKey = 0x1234;
        EXPECT_EQ(CGfxAccess::DetectPixelFormat(16, c.r, c.g, c.b), c.known);
        EXPECT_EQ(PixelFormat, c.format);
        if (c.known) {
            EXPECT_EQ(ColorKey, c.key);
            EXPECT_EQ(CGfxAccess::PackColor(0, 255, 0), ColorKey);
        } else {
            EXPECT_EQ(ColorKey, 0x1234) << "an unknown format keeps the old key";
        }
    }
    // Leaves the format unknown, so later tests do not depend on the last case of the loop.
    CGfxAccess::DetectPixelFormat(16, 0, 0, 0);
}

TEST(PixelFormat, UnknownFormatPacksEverythingToZero) {
    CGfxAccess::DetectPixelFormat(16, 0, 0x1234, 0);
    ASSERT_EQ(PixelFormat, 2);
    for (int v : {0, 1, 128, 255, 1000}) EXPECT_EQ(CGfxAccess::PackColor(v, v, v), 0);
    {
        FormatScope f(0);
        EXPECT_NE(CGfxAccess::PackColor(255, 255, 255), 0);
    }
    EXPECT_EQ(PixelFormat, 2);
    EXPECT_EQ(CGfxAccess::PackColor(255, 255, 255), 0);
}

// Split5() gives five bits per channel in both formats. Green 100 is stored as 25 in six bits, and
// dropping the lowest bit gives 12, the same as 100 >> 3.
TEST(PixelFormat, ChannelHelpersRoundTrip) {
    for (int format : {0, 1}) {
        FormatScope f(format);
        const uint16_t p = CGfxAccess::PackColor(200, 100, 40);
        EXPECT_EQ(gfx::Join(gfx::Split(p)), p) << gfxtest::FormatName(format);
        const gfx::Channels5 c = gfx::Split5(p);
        EXPECT_EQ(c.r, 200 >> 3);
        EXPECT_EQ(c.g, 100 >> 3);
        EXPECT_EQ(c.b, 40 >> 3);
        const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
        EXPECT_EQ(gfx::HalvePixel(white), CGfxAccess::PackColor(127, 127, 127))
            << gfxtest::FormatName(format);
    }
}

} // namespace
