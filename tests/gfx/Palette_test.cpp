/*
 * Checks how palettes are loaded from .act and .bmp files, cached by name and turned into tables
 * of packed 16-bit pixels. GetPalette() returns a pointer into a cache shared by the whole
 * process, so the fixture empties that cache around each test. The colours come from the file,
 * while the normal, dark and bright tables also depend on the current pixel format. A format
 * change therefore needs RebuildAllPalettes() before the tables of cached palettes are right
 * again.
 */
#include <gtest/gtest.h>

#include <array>

#include "GfxTest.h"
#include "core/CriticalError.h"
#include "gfx/Palette.h"
#include "support/TestSupport.h"

using namespace gfxtest;

namespace {

class PaletteTest : public ::testing::Test {
protected:
    // A palette left by another test would be found by name, and the file written by this test
    // would not be read.
    void SetUp() override { FreeAllPalettes(); }
    void TearDown() override { FreeAllPalettes(); }
    // Writes gfx/palette/<name> as a .act file of the given colours.
    void WriteAct(const std::string& name, const std::vector<std::array<uint8_t, 3>>& colours) {
        // 256 entries of three bytes make 768; entries the caller does not list stay black.
        std::vector<uint8_t> bytes(768, 0);
        for (size_t i = 0; i < colours.size(); ++i)
            for (int k = 0; k < 3; ++k) bytes[3 * i + k] = colours[i][k];
        WriteFile(dir / ("gfx/palette/" + name), bytes);
    }
    halbrent::test::TempDir dir;
    // Declared after dir, so it is destroyed first and the game folder is put back while the
    // directory still exists.
    GameFolderScope folder{dir.path()};
};

TEST_F(PaletteTest, CacheIgnoresLetterCase) {
    WriteAct("pol.act", {{0, 0, 0}, {10, 20, 30}});
    CPalette* a = GetPalette("pol.act");
    EXPECT_EQ(GetPalette("POL.ACT"), a);
    EXPECT_EQ(GetPalette("Pol.Act"), a);
    EXPECT_EQ(a->name, "pol.act");
    EXPECT_NE(GetPalette("other.act"), a);
}

// A name read from a file may hold a zero byte: the palette goes by the part
// before it, so a second request finds the same palette (none is made and
// lost per request).
TEST_F(PaletteTest, NamesWithAZeroByteGoByTheirFirstPart) {
    WriteAct("pol.act", {{0, 0, 0}, {10, 20, 30}});
    CPalette* a = GetPalette("pol.act");
    // The explicit length 9 carries the zero byte and the x into the string; without it the
    // constructor would stop at the zero byte and the test would only repeat the plain name.
    EXPECT_EQ(GetPalette(std::string("pol.act\0x", 9)), a);
    CPalette* unnamed = GetPalette(std::string("\0abc", 4));
    EXPECT_EQ(unnamed->name, "");
    EXPECT_EQ(GetPalette(std::string("\0xyz", 4)), unnamed);
    EXPECT_EQ(GetPalette(""), unnamed);
}

TEST_F(PaletteTest, ReadsActAndBmpColourTables) {
    FormatScope f(0);
    WriteAct("a.act", {{1, 2, 3}, {250, 128, 7}});
    BmpSpec s;
    s.width = 2;
    s.height = 1;
    // The table holds 256 entries of four bytes in the order blue, green, red, spare, so entry 1
    // starts at byte 4.
    s.colours.assign(1024, 0);
    s.colours[4] = 7;     // entry 1: blue
    s.colours[5] = 128;   // green
    s.colours[6] = 250;   // red
    // One row of two pixels, indices 0 and 1, padded to the four-byte boundary that BMP rows need.
    s.data = {0, 1, 0, 0};
    WriteFile(dir / "gfx/palette/b.bmp", MakeBmp(s));
    for (const char* name : {"a.act", "B.BMP"}) {
        CPalette* p = GetPalette(name);
        EXPECT_EQ(p->colors[1][0], 250) << name;
        EXPECT_EQ(p->colors[1][1], 128) << name;
        EXPECT_EQ(p->colors[1][2], 7) << name;
        // Multiplying by 65537 (0x10001) copies a 16-bit pixel into both halves of the word:
        // 0xFC00 becomes 0xFC00FC00.
        EXPECT_EQ(p->normal[1], CGfxAccess::PackColor(250, 128, 7) * 65537u) << name;
    }
}

TEST_F(PaletteTest, MissingOrUnknownFilesGiveBlackPalettes) {
    FormatScope f(0);
    for (const char* name : {"missing.act", "missing.bmp", "some.pal", "noextension", ""}) {
        CPalette* p = GetPalette(name);
        ASSERT_NE(p, nullptr) << name;
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(p->colors[i][0] | p->colors[i][1] | p->colors[i][2], 0) << name;
            ASSERT_EQ(p->normal[i], 0u) << name;
        }
        EXPECT_EQ(GetPalette(name), p) << "cached after the first request";
    }
}

TEST_F(PaletteTest, MissingBmpPaletteIsReportedOncePerName) {
    // The error counter is global and may already be above zero, so only its growth is compared.
    const int before = GetCriticalErrorCount();
    GetPalette("gone.bmp");
    EXPECT_EQ(GetCriticalErrorCount(), before + 1);
    EXPECT_EQ(GetLastCriticalError(), "Palette 'gfx\\palette\\gone.bmp' not found!");
    // Differs only in letter case, so it finds the cached black palette and the file is not looked
    // for again.
    GetPalette("GONE.bmp");
    GetPalette("gone.act"); // a missing .act palette is silent
    EXPECT_EQ(GetCriticalErrorCount(), before + 1);
}

// Slot 0 is index 0 in both cases. The other slots search from index 1: in "mixed.act" slot 1
// gives 77, the colour (5, 5, 5), although index 0 is exactly black.
TEST_F(PaletteTest, NamedColoursTakeTheFirstNearestIndex) {
    struct Case {
        const char* name;
        std::vector<std::array<uint8_t, 3>> colours;
        uint8_t named[6];
    };
    std::vector<std::array<uint8_t, 3>> white(256, {255, 255, 255});
    white[0] = {0, 0, 0}; // index 0 is never chosen
    std::vector<std::array<uint8_t, 3>> mixed(256, {128, 128, 128});
    mixed[0] = {0, 0, 0};
    mixed[9] = {250, 10, 0};
    mixed[12] = {0, 0, 250};
    mixed[40] = {0, 0, 250}; // equal to 12: the first wins
    mixed[77] = {5, 5, 5};
    mixed[200] = {20, 240, 20};
    mixed[255] = {255, 255, 250};
    const Case cases[] = {
        {"white.act", white, {0, 1, 1, 1, 1, 1}},
        {"mixed.act", mixed, {0, 77, 255, 9, 200, 12}},
    };
    for (const Case& c : cases) {
        WriteAct(c.name, c.colours);
        CPalette* p = GetPalette(c.name);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(p->named[k], c.named[k]) << c.name << " slot " << k;
    }
}

// Dark is half of each channel and bright is one and a half times, both rounded down, with bright
// limited to 255. Colour (9, 3, 17) gives (4, 1, 8) and (13, 4, 25); red 200 would reach 300 and
// stops at 255.
TEST_F(PaletteTest, ShadeTablesHoldNormalDarkAndBrightPixels) {
    WriteAct("s.act", {{0, 0, 0}, {200, 100, 0}, {255, 255, 255}, {9, 3, 17}});
    for (int format : {0, 1}) {
        FormatScope f(format);
        // Without this the second round would get the palette cached with 5-6-5 pixels. It also
        // ends the life of the pointer from the round before.
        FreeAllPalettes();
        CPalette* p = GetPalette("s.act");
        const uint32_t bright = CGfxAccess::PackColor(255, 150, 0);
        EXPECT_EQ(p->bright[1], bright * 65537u) << FormatName(format);
        EXPECT_EQ(p->dark[1], CGfxAccess::PackColor(100, 50, 0) * 65537u);
        EXPECT_EQ(p->bright[2], CGfxAccess::PackColor(255, 255, 255) * 65537u);
        EXPECT_EQ(p->dark[3], CGfxAccess::PackColor(4, 1, 8) * 65537u);
        EXPECT_EQ(p->bright[3], CGfxAccess::PackColor(13, 4, 25) * 65537u);
        // Both halves hold the same pixel.
        EXPECT_EQ(p->normal[2] >> 16, p->normal[2] & 0xFFFF);
    }
}

TEST_F(PaletteTest, FormatChangeRebuildsEveryCachedPalette) {
    WriteAct("x.act", {{0, 0, 0}, {255, 255, 255}, {0, 255, 0}});
    WriteAct("y.act", {{0, 0, 0}, {255, 0, 0}});
    // Built before any mode is set: all zero until the rebuild.
    CPalette* x = GetPalette("x.act");
    CPalette* y = GetPalette("y.act");
    EXPECT_EQ(x->normal[1], 0u);
    {
        FormatScope f(0);
        // The rebuild refills the tables in place, so x and y, fetched earlier, stay valid and
        // show the new pixels.
        RebuildAllPalettes();
        EXPECT_EQ(x->normal[1], 0xFFFFFFFFu);
        EXPECT_EQ(x->normal[2], 0x07E007E0u);
        EXPECT_EQ(y->normal[1], 0xF800F800u);
    }
    {
        FormatScope f(1);
        RebuildAllPalettes();
        EXPECT_EQ(x->normal[1], 0x7FFF7FFFu);
        EXPECT_EQ(x->normal[2], 0x03E003E0u);
        EXPECT_EQ(y->normal[1], 0x7C007C00u);
        // Half of 255 is 127, which leaves 15 in five bits; 15 << 10 is 0x3C00.
        EXPECT_EQ(y->dark[1], 0x3C003C00u);
    }
}

} // namespace
