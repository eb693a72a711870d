// The front end's four-frame label: the key's text centred on each frame in
// the frame's colour, with a shadow.
#include "frontend/FrontEndLabels.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/Palette.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace {

// Matches are exact 16-bit values over the full height, in columns from left up to but not
// including right.
int Count(CImageBase& image, int left, int right, uint16_t colour) {
    int n = 0;
    uint8_t* p = image.Lock();
    for (int y = 0; y < image.height; ++y)
        for (int x = left; x < right; ++x) {
            uint16_t v;
            std::memcpy(&v, p + static_cast<size_t>(y) * image.pitch + 2 * x, 2);
            n += v == colour;
        }
    image.Unlock();
    return n;
}

TEST(FrontEndLabels, EachFrameCarriesTheTextInItsColour) {
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    // The masks describe 5, 6 and 5 bits of red, green and blue; they must be set before any
    // colour is packed.
    CGfxAccess::DetectPixelFormat(16, 0xF800, 0x07E0, 0x001F);
    ASSERT_TRUE(LoadGameFonts());
    CTextDb::Load(0);
    {
        CButton b("gfx\\interface\\btn_saveload.bmp", 0, -1);
        ASSERT_TRUE(b.MakeImageUnique());
        // The label is drawn into the button's image, not onto the screen, which is why the counts
        // read GetImage().
        FEDrawLabel4("CANCEL", &b, &FontCorvanell30);
        CImageBase& img = *b.GetImage();
        const int fw = b.GetFrameWidth();
        const uint16_t white = CGfxAccess::PackColor(255, 255, 255), pale = CGfxAccess::PackColor(208, 232, 248),
                       grey = CGfxAccess::PackColor(128, 128, 128), black = CGfxAccess::PackColor(0, 0, 0);
        // The four frames lie side by side, so frame n covers the columns from n * fw to (n + 1) *
        // fw.
        const int w0 = Count(img, 0, fw, white);
        EXPECT_GT(w0, 20);
        // The same glyphs cover the same number of pixels in each frame, so only the colour may
        // differ from the first.
        EXPECT_EQ(Count(img, fw, 2 * fw, pale), w0);
        EXPECT_EQ(Count(img, 2 * fw, 3 * fw, pale), w0);
        EXPECT_EQ(Count(img, 3 * fw, 4 * fw, grey), w0);
        EXPECT_EQ(Count(img, 3 * fw, 4 * fw, white), 0);
        EXPECT_GT(Count(img, 0, fw, black), 10); // the shadow
        FEDrawLabel4(nullptr, &b, &FontCorvanell30); // nothing to draw
        FEDrawLabel4("OK", nullptr, &FontCorvanell30);
    }
    // The inner block has ended, so the button is gone before the fonts and palettes are freed.
    CTextDb::Unload();
    FreeGameFontIcons();
    FreeAllPalettes();
    CGfxAccess::DetectPixelFormat(16, 0, 0, 0);
    platform::setGameFolder({});
}

} // namespace
