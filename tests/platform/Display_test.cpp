#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Input.h"
#include "platform/Platform.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using halbrent::test::TempDir;
using platform::PixelFormat;
using platform::Surface;

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::shutdown();
        platform::setGameFolder(dir.path());
    }
    void TearDown() override {
        platform::shutdown();
        platform::setGameFolder({});
    }
    TempDir dir;
};

uint32_t le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}
uint32_t le16(const std::string& s, size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

TEST(SurfaceTest, RowsAreFourByteAlignedAndZeroed) {
    struct Case {
        int w, h, bpp, pitch;
    } cases[] = {{1024, 768, 2, 2048}, {3, 2, 2, 8}, {5, 1, 1, 8}, {4, 4, 1, 4}, {1, 1, 2, 4}};
    for (const Case& c : cases) {
        Surface s(c.w, c.h, c.bpp);
        EXPECT_EQ(s.pitch(), c.pitch) << c.w << "x" << c.h;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(s.bits()) % 4, 0u);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w * c.bpp; ++x)
                ASSERT_EQ(s.bits()[y * s.pitch() + x], 0);
    }
    EXPECT_TRUE(Surface(0, 5).empty());
    EXPECT_TRUE(Surface(5, 5, 3).empty());

    Surface s(3, 2);
    EXPECT_FALSE(s.locked());
    uint8_t* p = s.lock();
    EXPECT_EQ(s.lock(), p) << "a second lock gives the same pixels";
    s.unlock();
    EXPECT_FALSE(s.locked()) << "one unlock ends both locks";
    s.fill16(0x1234);
    EXPECT_EQ(s.pixel16(2, 1), 0x1234);
}

TEST_F(DisplayTest, ModeSetsTheBackBufferAndTheFormat) {
    platform::Display& d = platform::display();
    EXPECT_FALSE(d.hasMode());
    EXPECT_EQ(d.pixelFormat(), PixelFormat::Unknown) << "unknown before the first mode";
    EXPECT_EQ(d.colorKey(), 0);
    struct Case {
        PixelFormat format;
        uint16_t key, red, blue;
    } cases[] = {{PixelFormat::Rgb565, 0x07E0, 0xF800, 0x001F},
                 {PixelFormat::Rgb555, 0x03E0, 0x7C00, 0x001F}};
    for (const Case& c : cases) {
        platform::headless::setPixelFormat(c.format);
        ASSERT_TRUE(d.setMode(1024, 768, 16));
        EXPECT_EQ(d.pixelFormat(), c.format);
        EXPECT_EQ(d.colorKey(), c.key);
        EXPECT_EQ(d.masks().red, c.red);
        EXPECT_EQ(d.masks().blue, c.blue);
        EXPECT_EQ(d.width(), 1024);
        EXPECT_EQ(d.height(), 768);
        EXPECT_EQ(d.backBuffer().pitch(), 2048);
        EXPECT_EQ(d.backBuffer().bytesPerPixel(), 2);
    }
    // A screen format the game does not know stays unknown.
    platform::headless::setPixelMasks({16, 0xF000, 0x0F00, 0x00F0});
    ASSERT_TRUE(d.setMode(64, 32, 16));
    EXPECT_EQ(d.pixelFormat(), PixelFormat::Unknown);
    EXPECT_EQ(d.colorKey(), 0);

    EXPECT_FALSE(d.setMode(1024, 768, 32));
    EXPECT_FALSE(d.setMode(0, 768, 16));
    EXPECT_EQ(d.width(), 64) << "a failed mode set keeps the old mode";
    const std::vector<platform::DisplayMode> modes = d.modes();
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0], (platform::DisplayMode{1024, 768, 16}));
    EXPECT_EQ(modes[1], (platform::DisplayMode{1280, 1024, 16}));
}

TEST_F(DisplayTest, DesktopModesAreTheListATestSetUntilShutdown) {
    using platform::DisplayMode;
    platform::Display& d = platform::display();
    EXPECT_EQ(d.desktopModes(),
              (std::vector<DisplayMode>{{1024, 768, 32}, {1280, 1024, 32}}))
        << "a desktop with both of the game's sizes at start";
    const std::vector<DisplayMode> set{{1280, 1024, 16}, {800, 600, 32}, {1024, 768, 24}};
    platform::headless::setDesktopModes(set);
    EXPECT_EQ(d.desktopModes(), set) << "in the order given, every bit count kept";
    platform::headless::setDesktopModes({});
    EXPECT_TRUE(d.desktopModes().empty());
    platform::shutdown();
    EXPECT_EQ(d.desktopModes().size(), 2u) << "shutdown brings back the start list";
}

TEST(ScreenshotBytes, HeadersAndPixelsInBothFormats) {
    // One row of four pixels and a second row, in each format: white, pure
    // red, pure green, pure blue, then a mixed colour and black.
    struct Case {
        PixelFormat format;
        uint16_t pixels[8];
        unsigned char bgr[8][3];
    } cases[] = {
        {PixelFormat::Rgb565,
         {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x8410, 0x0000, 0x1234, 0xFFFF},
         {{0xF8, 0xFC, 0xF8},
          {0, 0, 0xF8},
          {0, 0xFC, 0},
          {0xF8, 0, 0},
          {0x80, 0x80, 0x80},
          {0, 0, 0},
          {0xA0, 0x44, 0x10},
          {0xF8, 0xFC, 0xF8}}},
        {PixelFormat::Rgb555,
         {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x4210, 0x0000, 0x1234, 0xFFFF},
         {{0xF8, 0xF8, 0xF8},
          {0, 0, 0xF8},
          {0, 0xF8, 0},
          {0xF8, 0, 0},
          {0x80, 0x80, 0x80},
          {0, 0, 0},
          {0xA0, 0x88, 0x20},
          {0xF8, 0xF8, 0xF8}}},
    };
    for (const Case& c : cases) {
        Surface img(4, 2);
        for (int i = 0; i < 8; ++i)
            img.setPixel16(i % 4, i / 4, c.pixels[i]);
        bool ok = false;
        const std::string bmp = platform::encodeBmp24(img, c.format, &ok);
        EXPECT_TRUE(ok);
        ASSERT_EQ(bmp.size(), 54u + 4 * 2 * 3);
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        EXPECT_EQ(le32(bmp, 2), 54u + 24);
        EXPECT_EQ(le32(bmp, 6), 0u);
        EXPECT_EQ(le32(bmp, 10), 54u);
        EXPECT_EQ(le32(bmp, 14), 40u);
        EXPECT_EQ(le32(bmp, 18), 4u);
        EXPECT_EQ(le32(bmp, 22), 2u) << "positive height: rows bottom-up";
        EXPECT_EQ(le16(bmp, 26), 1u);
        EXPECT_EQ(le16(bmp, 28), 24u);
        EXPECT_EQ(le32(bmp, 30), 0u);
        EXPECT_EQ(le32(bmp, 34), 0u);
        EXPECT_EQ(le32(bmp, 38), 2834u);
        EXPECT_EQ(le32(bmp, 42), 2834u);
        EXPECT_EQ(le32(bmp, 46), 0u);
        EXPECT_EQ(le32(bmp, 50), 0u);
        for (int i = 0; i < 8; ++i) {
            const int row = 1 - i / 4; // the bottom row comes first
            const size_t at = 54 + static_cast<size_t>(row * 12 + (i % 4) * 3);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(static_cast<unsigned char>(bmp[at + static_cast<size_t>(k)]), c.bgr[i][k])
                    << "format " << static_cast<int>(c.format) << " pixel " << i << " byte " << k;
        }
    }
}

TEST(ScreenshotBytes, OddWidthsArePaddedAndUnknownFormatsGiveHeadersOnly) {
    Surface img(3, 1);
    img.fill16(0xFFFF);
    const std::string bmp = platform::encodeBmp24(img, PixelFormat::Rgb565);
    ASSERT_EQ(bmp.size(), 54u + 12);
    EXPECT_EQ(le32(bmp, 2), 66u);
    EXPECT_EQ(bmp.substr(54 + 9), std::string(3, '\0'));

    bool ok = true;
    const std::string none = platform::encodeBmp24(img, PixelFormat::Unknown, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(none.size(), 54u);
}

TEST_F(DisplayTest, ScreenshotsTakeTheFirstFreeNumber) {
    platform::Display& d = platform::display();
    EXPECT_EQ(d.saveScreenshot(), "") << "no mode, no screenshot";
    platform::headless::setPixelFormat(PixelFormat::Rgb555);
    ASSERT_TRUE(d.setMode(8, 4));
    d.backBuffer().fill16(0x7C00);
    dir.write("ScreenSave1.bmp", "old");
    EXPECT_EQ(d.saveScreenshot(), "ScreenSave0.bmp") << "a gap is filled first";
    EXPECT_EQ(d.saveScreenshot(), "ScreenSave2.bmp");
    EXPECT_EQ(dir.read("ScreenSave1.bmp"), "old");
    const std::string shot = dir.read("ScreenSave2.bmp");
    ASSERT_EQ(shot.size(), 54u + 8 * 4 * 3);
    EXPECT_EQ(shot.substr(54, 3), std::string("\0\0\xF8", 3));
}

TEST_F(DisplayTest, PresentDrawsTheColourKeyedCursorAtTheMouse) {
    platform::Display& d = platform::display();
    EXPECT_FALSE(d.present()) << "nothing to show before a mode";
    ASSERT_TRUE(d.setMode(6, 4));
    d.backBuffer().fill16(0x1111);
    Surface cursor(3, 2);
    const uint16_t key = d.colorKey();
    // C K C
    // C C K   (K transparent)
    const uint16_t rows[2][3] = {{0xC001, key, 0xC003}, {0xC004, 0xC005, key}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            cursor.setPixel16(x, y, rows[y][x]);
    d.setCursorImage(cursor, key);

    struct Case {
        int mx, my;
        const char* picture[4]; // expected front buffer: . back, a..e cursor pixels
    } cases[] = {
        {1, 1, {"......", ".a.c..", ".de...", "......"}},
        {-5, -2, {"a.c...", "de....", "......", "......"}}, // negative raised to 0
        {4, 3, {"......", "......", "......", "....a."}},   // cut at the edges
        {9, 9, {"......", "......", "......", "......"}},   // outside the screen
    };
    for (const Case& c : cases) {
        platform::inject::mouseMove(c.mx, c.my);
        const uint64_t before = d.presentCount();
        ASSERT_TRUE(d.present());
        EXPECT_EQ(d.presentCount(), before + 1);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                const char e = c.picture[y][x];
                const uint16_t want = e == '.' ? 0x1111 : static_cast<uint16_t>(0xC001 + (e - 'a'));
                EXPECT_EQ(d.frontBuffer().pixel16(x, y), want)
                    << "mouse " << c.mx << "," << c.my << " at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(d.backBuffer().pixel16(1, 1), 0x1111) << "the cursor never touches the back buffer";

    d.clearCursorImage();
    platform::inject::mouseMove(1, 1);
    d.present();
    EXPECT_EQ(d.frontBuffer().pixel16(1, 1), 0x1111);
}

// A present hands the back buffer's pixels to the front without copying
// them; whoever fetches the back buffer afterwards still finds the frame it
// drew, without the cursor, whatever comes next: drawing part of a frame,
// presenting again without drawing, a rectangle, a screenshot. A caller that
// draws every pixel may say so and skip the refill.
TEST_F(DisplayTest, TheBackBufferKeepsThePresentedFrameWithoutTheCursor) {
    platform::Display& d = platform::display();
    ASSERT_TRUE(d.setMode(6, 4));
    const uint16_t key = d.colorKey();
    Surface cursor(2, 2);
    cursor.fill16(0xC000);
    cursor.setPixel16(1, 1, key);
    d.setCursorImage(cursor, key);
    auto pattern = [](int x, int y) { return static_cast<uint16_t>(0x100 + 8 * y + x); };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) d.backBuffer().setPixel16(x, y, pattern(x, y));
    // The frame expected in each buffer: the pattern with some pixels
    // changed, and the cursor (C) over the front at the mouse.
    auto expectFrame = [&](const char* what, int mx, int my, uint16_t changedAt50) {
        SCOPED_TRACE(what);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const uint16_t drawn = x == 5 && y == 0 ? changedAt50 : pattern(x, y);
                const bool underCursor = x >= mx && x < mx + 2 && y >= my && y < my + 2 &&
                                         !(x == mx + 1 && y == my + 1);
                EXPECT_EQ(d.frontBuffer().pixel16(x, y), underCursor ? 0xC000 : drawn) << x << "," << y;
                EXPECT_EQ(d.backBuffer().pixel16(x, y), drawn) << x << "," << y;
            }
    };
    platform::inject::mouseMove(1, 1);
    const uint8_t* drawn = d.backBuffer().bits();
    ASSERT_TRUE(d.present());
    EXPECT_EQ(d.frontBuffer().bits(), drawn) << "the frame reaches the front without a copy";
    expectFrame("presented", 1, 1, pattern(5, 0));

    platform::inject::mouseMove(3, 2);
    ASSERT_TRUE(d.present());
    expectFrame("presented again without drawing, the cursor elsewhere", 3, 2, pattern(5, 0));

    d.backBuffer().setPixel16(5, 0, 0x0777);
    ASSERT_TRUE(d.present());
    expectFrame("one pixel drawn over the last frame", 3, 2, 0x0777);

    const std::string shot = d.saveScreenshot();
    ASSERT_FALSE(shot.empty());
    Surface want(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) want.setPixel16(x, y, x == 5 && y == 0 ? 0x0777 : pattern(x, y));
    EXPECT_EQ(dir.read(shot), platform::encodeBmp24(want, d.pixelFormat())) << "no cursor in the screenshot";

    ASSERT_TRUE(d.present());
    d.backBuffer().setPixel16(0, 0, 0x0555);
    ASSERT_TRUE(d.presentRect({0, 0, 1, 1}));
    EXPECT_EQ(d.frontBuffer().pixel16(0, 0), 0x0555);
    EXPECT_EQ(d.frontBuffer().pixel16(3, 2), 0xC000) << "a rectangle elsewhere leaves the cursor";
    EXPECT_EQ(d.backBuffer().pixel16(3, 2), pattern(3, 2));

    ASSERT_TRUE(d.present());
    d.discardBackBuffer();
    d.backBuffer().fill16(0x0333);
    ASSERT_TRUE(d.present());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool underCursor = x >= 3 && x < 5 && y >= 2 && !(x == 4 && y == 3);
            EXPECT_EQ(d.frontBuffer().pixel16(x, y), underCursor ? 0xC000 : 0x0333) << x << "," << y;
            EXPECT_EQ(d.backBuffer().pixel16(x, y), 0x0333) << x << "," << y;
        }
}

TEST_F(DisplayTest, PresentRectCopiesOnlyItsRectangle) {
    platform::Display& d = platform::display();
    ASSERT_TRUE(d.setMode(4, 3));
    d.backBuffer().fill16(1);
    d.present();
    d.backBuffer().fill16(2);
    ASSERT_TRUE(d.presentRect({1, 1, 3, 9}));
    const char* expect[3] = {"1111", "1221", "1221"};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(d.frontBuffer().pixel16(x, y), expect[y][x] - '0') << x << "," << y;
    EXPECT_TRUE(d.presentRect({-5, -5, -1, -1})) << "an empty rectangle shows nothing new";
}

TEST_F(DisplayTest, HeadlessIsTheDefaultAndShutdownResets) {
    EXPECT_TRUE(platform::isHeadless());
    EXPECT_EQ(platform::init({.headless = true}), platform::Backend::Headless);
    platform::display().setMode(4, 4);
    platform::shutdown();
    EXPECT_FALSE(platform::display().hasMode());
    EXPECT_TRUE(platform::display().isActive());

    char prog[] = "Halbrent", frames[] = "--frames", n[] = "3", hl[] = "--headless";
    char* withSwitch[] = {prog, frames, n, hl};
    char* without[] = {prog, frames, n};
    EXPECT_TRUE(platform::headlessRequested(4, withSwitch));
    EXPECT_FALSE(platform::headlessRequested(3, without));
}

} // namespace
