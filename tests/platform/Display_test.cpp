/*
 * Checks the pixel surfaces, the BMP encoder and the display against the headless backend, which
 * lets a test set the screen format, move the mouse and read the front buffer. A frame is drawn
 * into the back buffer, goes to the front with present, which adds the cursor there, and is
 * restored in the back buffer when that is fetched again. Scrolling surfaces move their start
 * inside their own memory, and the display passes them along without copying. The display is
 * shared by the whole process, so the fixture shuts the platform down before and after a test.
 */
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Input.h"
#include "platform/Platform.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

using halbrent::test::TempDir;
using platform::PixelFormat;
using platform::Surface;

class DisplayTest : public ::testing::Test {
protected:
    // Shutting down first drops a mode, cursor or desktop list that an earlier test may have left.
    // The game folder then points at a temporary directory, which is where the screenshots are
    // written and read back.
    void SetUp() override {
        platform::shutdown();
        platform::setGameFolder(dir.path());
    }
    // The folder setting is cleared here because dir, as a member, is destroyed after TearDown,
    // and the platform should not keep the path of a deleted directory.
    void TearDown() override {
        platform::shutdown();
        platform::setGameFolder({});
    }
    TempDir dir;
};

// Goes from the highest byte down, shifting as it goes. The cast to unsigned char matters: where
// char is signed, a byte such as 0xF8 would otherwise be sign-extended and set all the bits above
// it.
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
    // The pitch is width times bytes per pixel, raised to the next multiple of 4: 3 pixels of 2
    // bytes make 6 and become 8, while 4 pixels of 1 byte stay at 4.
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
    // A size of zero or an unsupported pixel size yields an empty surface instead of an error, so
    // callers have to check empty().
    EXPECT_TRUE(Surface(0, 5).empty());
    EXPECT_TRUE(Surface(5, 5, 3).empty());

    Surface s(3, 2);
    EXPECT_FALSE(s.locked());
    // Locks are not counted. Code that locks twice and unlocks once has given up both locks, so
    // nested users cannot rely on an outer lock still holding.
    uint8_t* p = s.lock();
    EXPECT_EQ(s.lock(), p) << "a second lock gives the same pixels";
    s.unlock();
    EXPECT_FALSE(s.locked()) << "one unlock ends both locks";
    s.fill16(0x1234);
    EXPECT_EQ(s.pixel16(2, 1), 0x1234);
}

// A 64-pixel-wide 16-bit picture of two whole pages, pixel i (in row
// order) holding i + 1.
constexpr int kRingWidth = 64;
// A row takes 64 * 2 = 128 bytes, so pageSize / 64 rows fill exactly two pages whatever the page
// size is; pages of 4096 bytes give 64 rows and 8192 bytes. Whole pages are what lets the picture
// scroll.
int RingHeight() { return static_cast<int>(platform::MirroredMemory::pageSize() / 64); }
// Counting from 1 keeps the first pixel different from zeroed memory, so a picture that was never
// filled cannot pass for this one at its start.
uint16_t RingPixel(long i) { return static_cast<uint16_t>(i + 1); }
Surface NumberedRing() {
    Surface s = Surface::scrolling(kRingWidth, RingHeight());
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) s.setPixel16(x, y, RingPixel(static_cast<long>(y) * kRingWidth + x));
    return s;
}
// The pixels of `s` are those of the numbered picture from pixel `first` on,
// round its end.
void ExpectNumberedFrom(const Surface& s, long first) {
    const long count = static_cast<long>(kRingWidth) * s.height();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            // In C++ the remainder of a negative number is negative, so count is added and the
            // remainder taken again. With a count of 4096, index -1 becomes 4095, the last pixel.
            const long i = ((first + static_cast<long>(y) * kRingWidth + x) % count + count) % count;
            ASSERT_EQ(s.pixel16(x, y), RingPixel(i)) << x << "," << y;
        }
}

TEST(SurfaceTest, AScrollingPictureMovesItsStartThroughItsOwnPixels) {
    Surface s = NumberedRing();
    ASSERT_TRUE(s.scrolls());
    EXPECT_EQ(s.pitch(), 128);
    const long picture = 128L * s.height();
    EXPECT_EQ(s.start(), 0u);
    // Each move from where the last one left the start.
    struct Move {
        long bytes;
        const char* what;
    } moves[] = {{2, "one pixel on"},
                 {128, "one row on"},
                 {-3 * 128, "three rows back, past the start"},
                 {64, "a block of 32 pixels along the row"},
                 {picture, "once round: where it was"},
                 {-2, "one pixel back"},
                 {-5 * picture - 256, "five times round back and two rows"},
                 {picture - 2, "once round less a pixel"}};
    // Counts pixels, not bytes, and is left to run below zero or past the end; it is reduced only
    // when compared. After the first three moves it is 1 + 64 - 192 = -127, so the start is
    // expected 254 bytes before the end of the picture.
    long first = 0;
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        ASSERT_TRUE(s.moveStart(m.bytes));
        first += m.bytes / 2;
        const long at = (first * 2 % picture + picture) % picture;
        EXPECT_EQ(s.start(), static_cast<size_t>(at));
        ExpectNumberedFrom(s, first);
        // The picture's bytes lie one after another from its start.
        const uint8_t* bytes = s.bits();
        uint16_t last = 0;
        // Reads the last pixel straight through the pointer, with no wrapping at the end of the
        // picture. Callers that step through rows by pitch depend on this holding after a move as
        // well, when the start lies in the middle of the memory.
        std::memcpy(&last, bytes + picture - 2, 2);
        EXPECT_EQ(last, s.pixel16(kRingWidth - 1, s.height() - 1));
    }
    // A pixel written after a move is the one the picture moves round.
    s.setPixel16(kRingWidth - 1, s.height() - 1, 0xABCD);
    ASSERT_TRUE(s.moveStart(-2));
    EXPECT_EQ(s.pixel16(0, 0), 0xABCD) << "the last pixel, one pixel on, comes first";
    s.fill16(0x0777);
    // The fill was made with the start already moved. Going on by half a picture and three pixels
    // brings other bytes to the front, so a fill that had stopped at the end of the memory would
    // show up here.
    ASSERT_TRUE(s.moveStart(picture / 2 + 6));
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) ASSERT_EQ(s.pixel16(x, y), 0x0777) << x << "," << y;
}

TEST(SurfaceTest, CopiesAndSwapsOfAScrollingPicture) {
    Surface s = NumberedRing();
    // 260 bytes are 130 pixels, which is two rows and two pixels, so the copies below have to
    // unroll a start that is not at the beginning of a row.
    ASSERT_TRUE(s.moveStart(2 * 130));
    // A copy is a plain picture of the same pixels, apart from the original.
    Surface copy(s);
    EXPECT_FALSE(copy.scrolls());
    EXPECT_EQ(copy.start(), 0u);
    ExpectNumberedFrom(copy, 130);
    // Writing to the copy must leave the original alone, which shows that the two do not share
    // memory.
    copy.setPixel16(0, 0, 0x0111);
    EXPECT_EQ(s.pixel16(0, 0), RingPixel(130));
    Surface assigned(4, 4);
    assigned = s;
    EXPECT_FALSE(assigned.scrolls());
    ExpectNumberedFrom(assigned, 130);
    // The reference makes the next line a self-assignment; releasing the old pixels before copying
    // would lose the picture.
    const Surface& same = assigned;
    assigned = same;
    ExpectNumberedFrom(assigned, 130);
    // A swap takes the memory and its start along.
    const uint8_t* pixels = s.bits();
    Surface other(kRingWidth, RingHeight());
    // The pixel address taken before the swap is found in the other surface afterwards, so
    // pointers into the pixels stay good but now belong to the other object.
    std::swap(s, other);
    EXPECT_TRUE(other.scrolls());
    EXPECT_EQ(other.bits(), pixels);
    EXPECT_EQ(other.start(), 260u);
    ExpectNumberedFrom(other, 130);
    EXPECT_FALSE(s.scrolls());
    EXPECT_EQ(s.pixel16(5, 5), 0);
}

TEST(SurfaceTest, PicturesThatCannotScrollStayWhereTheyAre) {
    struct Case {
        const char* what;
        Surface surface;
        long bytes;
    };
    // The moves are chosen so that one thing at a time stands in the way. 200 bytes are a whole
    // row of the 100-pixel picture and 1 byte is a whole 8-bit pixel, so those two are refused for
    // their size; the third picture can scroll, but 1 byte is half of its pixel.
    Case cases[] = {{"a plain surface", Surface(kRingWidth, RingHeight()), 128},
                    {"not whole pages", Surface::scrolling(100, 10), 200},
                    {"part of a pixel", Surface::scrolling(kRingWidth, RingHeight()), 1},
                    {"8-bit, not whole pages", Surface::scrolling(7, 3, 1), 1}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface& s = c.surface;
        ASSERT_FALSE(s.empty());
        // Writes the padding at the end of the rows too, so the comparison after the refused move
        // covers all bytes up to the pitch.
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.pitch(); ++x) s.bits()[y * s.pitch() + x] = static_cast<uint8_t>(x + 3 * y);
        const uint8_t* pixels = s.bits();
        EXPECT_FALSE(s.moveStart(c.bytes));
        EXPECT_EQ(s.start(), 0u);
        EXPECT_EQ(s.bits(), pixels);
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.pitch(); ++x)
                ASSERT_EQ(s.bits()[y * s.pitch() + x], static_cast<uint8_t>(x + 3 * y)) << x << "," << y;
    }
    // A scrolling picture whose size does not fill whole pages still comes back usable, but as one
    // that cannot scroll. Callers have to be ready for moveStart to fail and redraw in another
    // way.
    EXPECT_FALSE(cases[1].surface.scrolls());
    EXPECT_TRUE(cases[2].surface.scrolls());
    EXPECT_TRUE(Surface::scrolling(0, 4).empty());
    Surface zeroed = Surface::scrolling(kRingWidth, RingHeight());
    ASSERT_TRUE(zeroed.scrolls());
    EXPECT_EQ(zeroed.pitch() % 4, 0);
    for (int y = 0; y < zeroed.height(); ++y)
        for (int x = 0; x < zeroed.width(); ++x) ASSERT_EQ(zeroed.pixel16(x, y), 0);
}

TEST_F(DisplayTest, ModeSetsTheBackBufferAndTheFormat) {
    platform::Display& d = platform::display();
    EXPECT_FALSE(d.hasMode());
    EXPECT_EQ(d.pixelFormat(), PixelFormat::Unknown) << "unknown before the first mode";
    EXPECT_EQ(d.colorKey(), 0);
    // The colour key is pure green in the current format, all green bits set and nothing else:
    // 0x07E0 with six green bits, 0x03E0 with five. It changes with the format, so a key fetched
    // before a mode set may be stale after it.
    struct Case {
        PixelFormat format;
        uint16_t key, red, blue;
    } cases[] = {{PixelFormat::Rgb565, 0x07E0, 0xF800, 0x001F},
                 {PixelFormat::Rgb555, 0x03E0, 0x7C00, 0x001F}};
    for (const Case& c : cases) {
        // The format has to be set before setMode, which is where the display takes it over.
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
    // The list is no limit on setMode: 64 x 32 was accepted above although it is not listed.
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
    // An empty list is taken as it is and does not bring back the start list; shutdown does that.
    platform::headless::setDesktopModes({});
    EXPECT_TRUE(d.desktopModes().empty());
    platform::shutdown();
    EXPECT_EQ(d.desktopModes().size(), 2u) << "shutdown brings back the start list";
}

// The channels are widened by shifting, with the low bits left at 0, so white becomes F8 FC F8 and
// not FF FF FF. For 0x1234 in 565 the fields are red 2, green 17 and blue 20, giving 0x10, 0x44
// and 0xA0, stored blue first. In 555 the same value has red 4 and green 17, giving 0x20 and 0x88,
// and the top bit is ignored, as 0xFFFF shows.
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
        // Starts as false so that the encoder has to set it; the failing case further down starts
        // from true for the same reason.
        bool ok = false;
        const std::string bmp = platform::encodeBmp24(img, c.format, &ok);
        EXPECT_TRUE(ok);
        // The headers take 54 bytes, and a row is 4 * 3 = 12 bytes, already a multiple of 4, so
        // there is no padding to count.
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
        // The image size field may be 0 for uncompressed pixels, and the encoder leaves it so;
        // readers work the size out from width, height and bit count.
        EXPECT_EQ(le32(bmp, 34), 0u);
        EXPECT_EQ(le32(bmp, 38), 2834u);
        EXPECT_EQ(le32(bmp, 42), 2834u);
        EXPECT_EQ(le32(bmp, 46), 0u);
        EXPECT_EQ(le32(bmp, 50), 0u);
        for (int i = 0; i < 8; ++i) {
            const int row = 1 - i / 4; // the bottom row comes first
            // Pixel 0 is in the top row, which is stored last, so it is found at 54 + 12 = 66;
            // pixel 5 is in the bottom row and found at 54 + 3 = 57.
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
    // Three pixels take 9 bytes and the row is filled up to 12, so the file has 54 + 12 = 66 bytes
    // and the last three are zero.
    const std::string bmp = platform::encodeBmp24(img, PixelFormat::Rgb565);
    ASSERT_EQ(bmp.size(), 54u + 12);
    EXPECT_EQ(le32(bmp, 2), 66u);
    EXPECT_EQ(bmp.substr(54 + 9), std::string(3, '\0'));

    bool ok = true;
    // A failure still returns the headers, so a caller has to look at ok and not at whether the
    // string is empty.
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
    // Taking number 1 beforehand shows two things: the search starts at 0, and an existing file is
    // skipped, not overwritten.
    dir.write("ScreenSave1.bmp", "old");
    EXPECT_EQ(d.saveScreenshot(), "ScreenSave0.bmp") << "a gap is filled first";
    EXPECT_EQ(d.saveScreenshot(), "ScreenSave2.bmp");
    EXPECT_EQ(dir.read("ScreenSave1.bmp"), "old");
    const std::string shot = dir.read("ScreenSave2.bmp");
    ASSERT_EQ(shot.size(), 54u + 8 * 4 * 3);
    // The length is given because the text begins with zero bytes, at which a plain literal would
    // end. The bytes are pure red, 0x7C00, in blue, green, red order.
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
        // The letters count up from 0xC001, so d stands for 0xC004. There is no b in the pictures,
        // because that place in the cursor holds the colour key and lets the background through.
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
    // Moves to where the first case drew a cursor pixel, so a cursor image that had survived the
    // clearing would be seen.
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
    // With x below 8 the values are all different, so a pixel that ends up in the wrong place is
    // noticed.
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

    // Nothing is drawn between the two presents. The cursor must appear at the new place and be
    // gone from the old one, which works only if the frame is restored without it.
    platform::inject::mouseMove(3, 2);
    ASSERT_TRUE(d.present());
    expectFrame("presented again without drawing, the cursor elsewhere", 3, 2, pattern(5, 0));

    // Draws a single pixel and relies on the fetch for the other 23, as a caller does that redraws
    // only what has changed.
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
    // Gives up the restored frame, so the caller has to draw the whole buffer before presenting
    // it; fill16 does that here.
    d.discardBackBuffer();
    d.backBuffer().fill16(0x0333);
    ASSERT_TRUE(d.present());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // The rows need no lower bound, because the screen ends at row 3, the last row of the
            // cursor.
            const bool underCursor = x >= 3 && x < 5 && y >= 2 && !(x == 4 && y == 3);
            EXPECT_EQ(d.frontBuffer().pixel16(x, y), underCursor ? 0xC000 : 0x0333) << x << "," << y;
            EXPECT_EQ(d.backBuffer().pixel16(x, y), 0x0333) << x << "," << y;
        }
}

// A moved scrolling picture reaches the front as it is seen, without a
// copy, and the back buffer that comes in exchange can scroll as well, so
// that the pictures going round between the game and the display all move
// in place.
TEST_F(DisplayTest, AScrollingPictureIsPresentedWithoutACopy) {
    platform::Display& d = platform::display();
    // The mode has the size of the numbered picture, so the display's own buffer also fills whole
    // pages and can come back as a scrolling one.
    ASSERT_TRUE(d.setMode(kRingWidth, RingHeight()));
    Surface s = NumberedRing();
    // Three rows and 32 pixels, 224 pixels or 448 bytes, put the start in the middle of a row.
    ASSERT_TRUE(s.moveStart(2 * (3 * kRingWidth + 32)));
    const uint8_t* pixels = s.bits();
    ASSERT_TRUE(d.exchangeBackBuffer(s));
    EXPECT_TRUE(s.scrolls());
    EXPECT_EQ(s.start(), 0u);
    ASSERT_TRUE(d.present());
    EXPECT_EQ(d.frontBuffer().bits(), pixels);
    ExpectNumberedFrom(d.frontBuffer(), 3 * kRingWidth + 32);
    const std::string shot = d.saveScreenshot();
    ASSERT_FALSE(shot.empty());
    // Copying the front buffer gives a plain picture, so the expected file does not depend on the
    // encoder handling a moved start. No cursor is set here, so front and back hold the same
    // pixels.
    EXPECT_EQ(dir.read(shot), platform::encodeBmp24(Surface(d.frontBuffer()), d.pixelFormat()));
    ExpectNumberedFrom(d.backBuffer(), 3 * kRingWidth + 32);
}

// Right after a present the back buffer's stale pixels, what the present
// before showed, go to a caller for pixels of its own; the back buffer
// stays stale, so that a fetch still finds the last presented frame. Not
// before a present, once the back buffer was fetched or exchanged since, nor
// for a picture of another layout or a locked one.
TEST_F(DisplayTest, TheStaleBackBufferIsTakenRightAfterAPresent) {
    platform::Display& d = platform::display();
    ASSERT_TRUE(d.setMode(6, 4));
    d.backBuffer().fill16(1);
    ASSERT_TRUE(d.present());
    Surface second(6, 4, 2);
    second.fill16(2);
    // Leaves 2 in the back buffer while 1 is still in front. The next present swaps them, so 1 is
    // what goes stale and what mine receives.
    ASSERT_TRUE(d.exchangeBackBuffer(second));
    ASSERT_TRUE(d.present());
    Surface mine(6, 4, 2);
    mine.fill16(9);
    ASSERT_TRUE(d.takeStaleBackBuffer(mine));
    EXPECT_EQ(mine.pixel16(0, 0), 1);
    EXPECT_EQ(mine.pixel16(5, 3), 1);
    EXPECT_EQ(d.frontBuffer().pixel16(2, 2), 2);
    // The back buffer now has the memory that held 9, but the fetch fills it from the last
    // presented frame, so 9 is not seen.
    EXPECT_EQ(d.backBuffer().pixel16(0, 0), 2);
    EXPECT_EQ(d.backBuffer().pixel16(5, 3), 2);

    struct Case {
        const char* name;
        int width;
        bool present, fetched, exchanged, locked;
    };
    const Case refused[] = {{"no present since the mode was set", 6, false, false, false, false},
                            {"the back buffer fetched since", 6, true, true, false, false},
                            {"the back buffer exchanged since", 6, true, false, true, false},
                            {"another size", 5, true, false, false, false},
                            {"a locked picture", 6, true, false, false, true}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Setting the mode again forgets earlier presents, so a case starts clean and the first
        // one has nothing stale to take.
        ASSERT_TRUE(d.setMode(6, 4));
        d.backBuffer().fill16(3);
        if (c.present) {
            ASSERT_TRUE(d.present());
        }
        // The fetch is made for its effect alone: it restores the back buffer, which is then no
        // longer stale.
        if (c.fetched) d.backBuffer();
        Surface other(6, 4, 2);
        if (c.exchanged) {
            ASSERT_TRUE(d.exchangeBackBuffer(other));
        }
        Surface s(c.width, 4, 2);
        s.fill16(7);
        if (c.locked) s.lock();
        EXPECT_FALSE(d.takeStaleBackBuffer(s));
        // A refused call must leave the caller's picture as it was, since the caller will go on
        // using it.
        EXPECT_EQ(s.pixel16(0, 0), 7);
    }
}

TEST_F(DisplayTest, PresentRectCopiesOnlyItsRectangle) {
    platform::Display& d = platform::display();
    ASSERT_TRUE(d.setMode(4, 3));
    d.backBuffer().fill16(1);
    d.present();
    d.backBuffer().fill16(2);
    // Right and bottom are exclusive and the rectangle is cut to the screen: columns 1 and 2, and
    // rows 1 and 2, as the bottom of 9 becomes 3.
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

    // Writable arrays, because argv holds char* and a string literal does not convert to that. The
    // switch stands last, after another option and its value, so the search has to go through all
    // the arguments.
    char prog[] = "Halbrent", frames[] = "--frames", n[] = "3", hl[] = "--headless";
    char* withSwitch[] = {prog, frames, n, hl};
    char* without[] = {prog, frames, n};
    EXPECT_TRUE(platform::headlessRequested(4, withSwitch));
    EXPECT_FALSE(platform::headlessRequested(3, without));
}

} // namespace
