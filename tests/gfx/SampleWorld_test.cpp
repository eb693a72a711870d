/*
 * Loads palettes and pictures of both sample worlds through the game's own classes and checks the
 * values they end up with. The fixture points the game folder at one world and fixes the pixel
 * format. It also empties the palette cache before and after each test, so every palette is read
 * afresh from the folder in use.
 */
#include <gtest/gtest.h>

#include "GfxTest.h"
#include "core/CriticalError.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "support/TestSupport.h"

using namespace gfxtest;

namespace {

class SampleWorldPictures : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { FreeAllPalettes(); }
    void TearDown() override { FreeAllPalettes(); }
    GameFolderScope folder{GetParam() ? halbrent::test::sampleWorldSmall() : halbrent::test::sampleWorld()};
    FormatScope format{0};
};

INSTANTIATE_TEST_SUITE_P(BothSizes, SampleWorldPictures, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "small" : "full"); });

TEST_P(SampleWorldPictures, StartUpPalettesLoad) {
    const int errors = GetCriticalErrorCount();
    for (const char* name : {"pol.bmp", "palette.bmp", "palette.act", "arrows.act", "statusbar.act", "blob.bmp",
                             "dialogue.act", "topblob.act"}) {
        CPalette* p = GetPalette(name);
        // Index 0 is black, the colour cube and the grey ramp follow.
        EXPECT_EQ(p->colors[0][0] | p->colors[0][1] | p->colors[0][2], 0) << name;
        // The colour cube has 6 * 6 * 6 = 216 entries starting at index 2, so its last one, white,
        // is 2 + 215 = 217.
        EXPECT_EQ(p->colors[2 + 215][0], 255) << name;
        EXPECT_EQ(p->named[1], 2) << name << ": black of the cube, not the shadow";
        EXPECT_EQ(p->named[2], 217) << name << ": white of the cube";
        // Red steps by 36 entries, so full red without green or blue is 2 + 5 * 36 = 182.
        EXPECT_EQ(p->named[3], 2 + 5 * 36) << name;
        // Multiplying by 65537 repeats a 16-bit colour in both halves of a 32-bit word: 0x1234
        // becomes 0x12341234.
        EXPECT_EQ(p->normal[2 + 5 * 36], CGfxAccess::PackColor(255, 0, 0) * 65537u) << name;
    }
    EXPECT_EQ(GetCriticalErrorCount(), errors);
}

TEST_P(SampleWorldPictures, LoadScreensDummyAndCursorsLoad) {
    struct Case {
        const char* path;
        int width, height, bits;
        bool keyPixels;
    };
    const Case cases[] = {
        {"gfx\\load_1024.bmp", 1024, 768, 16, false},
        {"gfx\\load_1280.bmp", 1280, 1024, 16, false},
        {"gfx\\dummy.bmp", 32, 32, 8, false},
        {"gfx\\interface\\cursor_active.bmp", 32, 32, 16, true},
        {"gfx\\interface\\cursor_inactive.bmp", 32, 32, 16, true},
    };
    for (const Case& c : cases) {
        CImage image(c.path, 1, false);
        EXPECT_EQ(image.fileName, c.path);
        EXPECT_EQ(image.width, c.width) << c.path;
        EXPECT_EQ(image.height, c.height) << c.path;
        EXPECT_EQ(image.bitsPerPixel, c.bits) << c.path;
        EXPECT_EQ(image.hasKeyPixels, c.keyPixels) << c.path;
    }
    CImage cursor("gfx\\interface\\cursor_active.bmp", 1, false);
    // The top right corner must be see-through, while the top left one belongs to the arrow.
    EXPECT_TRUE(cursor.IsTransparentAt(31, 0));
    EXPECT_FALSE(cursor.IsTransparentAt(0, 0));
}

} // namespace
