/*
 * Drives the screen layer on a headless display and checks what reaches the front buffer, what
 * stays in the back image, and which tiles are recorded as drawn on. The usual path is Init,
 * SetMode, drawing into BackImage, Present, then reading pixels from the display's front buffer.
 * The screen state, the palettes and the display are shared by the whole program, so the fixture
 * resets them around each test, and tests that loop over cases reset them again. The tests of
 * drawn tiles fall into two kinds: one works on CDrawnTiles alone, the other draws on the real
 * back image and compares it pixel by pixel with the tiles marked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "GfxTest.h"
#include "core/CriticalError.h"
#include "gfx/BackImage.h"
#include "gfx/DirectDraw.h"
#include "gfx/Font.h"
#include "gfx/ImageBase.h"
#include "gfx/Window.h"
#include "gfx/Palette.h"
#include "platform/Display.h"
#include "platform/Headless.h"
#include "platform/Input.h"
#include "support/TestSupport.h"

using namespace gfxtest;

namespace {

// The screen state, the platform display and the palettes start afresh for
// every test and are left that way.
class Screen : public ::testing::Test {
protected:
    // Reset runs on both sides of a test: before, so that nothing left by other tests counts, and
    // after, because a failed ASSERT leaves the test body early and skips whatever it had still to
    // put back.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        CGfxAccess::Shutdown();
        CGfxAccess::SetCursorReloadHook(nullptr);
        FreeAllPalettes();
        platform::display().reset();
        platform::clearEvents();
        // Some tests switch to 5-5-5 or to odd masks. Those that choose nothing rely on 5-6-5.
        platform::headless::setPixelFormat(platform::PixelFormat::Rgb565);
    }
    // A 16-bit 24-bit BMP of w x h in one colour with a green (key) corner.
    void WriteCursor(const std::string& rel, int w, int h, std::array<int, 3> rgb) {
        BmpSpec s;
        s.width = w;
        s.height = h;
        s.bitCount = 24;
        s.colourTable = false;
        // Rows go from the bottom up, as a BMP stores them, so y == 0 is written last and the key
        // pixel ends in the upper left corner. Each row is filled up to a multiple of four bytes:
        // a width of 3 would give 9 bytes and three zeros.
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x) {
                const bool key = x == 0 && y == 0;
                // The bytes of a pixel are stored blue, green, red, hence index 2 first. The key
                // pixel is pure green: 0, 255, 0.
                s.data.push_back(key ? 0 : static_cast<uint8_t>(rgb[2]));
                s.data.push_back(key ? 255 : static_cast<uint8_t>(rgb[1]));
                s.data.push_back(key ? 0 : static_cast<uint8_t>(rgb[0]));
            }
            while (s.data.size() % 4) s.data.push_back(0);
        }
        WriteFile(dir / rel, MakeBmp(s));
    }
    // Must stay declared before folder, which takes its path. Members go in reverse order, so the
    // old game folder is set again before this directory object is destroyed.
    halbrent::test::TempDir dir;
    GameFolderScope folder{dir.path()};
};

TEST_F(Screen, ModesAreListedSmallestFirst) {
    CGfxAccess::Init(false);
    ASSERT_EQ(CGfxAccess::GetModeCount(), 2);
    const DisplayMode* m = CGfxAccess::GetModes();
    EXPECT_EQ(m[0].width, 1024);
    EXPECT_EQ(m[0].height, 768);
    EXPECT_EQ(m[1].width, 1280);
    EXPECT_EQ(m[1].height, 1024);
    EXPECT_EQ(m[1].bitsPerPixel, 16);
    EXPECT_NE(CGfxAccess::GetScreenPalette(), nullptr);
    // Pointers are compared, not contents: asking for the palette by name has to give the very
    // object the screen uses.
    EXPECT_EQ(CGfxAccess::GetScreenPalette(), GetPalette("POL.BMP"));
}

TEST_F(Screen, SetModeDetectsTheFormatAndBuildsTheScreenImages) {
    // A platform format and mode, with the format number and colour key the mode set has to arrive
    // at. The key is full green in each layout: 63 << 5 is 0x07E0 and 31 << 5 is 0x03E0.
    struct Case {
        platform::PixelFormat platformFormat;
        int width, height;
        int format;
        uint16_t key;
    };
    for (const Case& c : {Case{platform::PixelFormat::Rgb565, 1024, 768, 0, 0x07E0},
                          Case{platform::PixelFormat::Rgb555, 1280, 1024, 1, 0x03E0}}) {
        // SetUp runs once for the whole test, so the second case needs its own fresh start.
        Reset();
        platform::headless::setPixelFormat(c.platformFormat);
        CGfxAccess::Init(false);
        CPalette* palette = GetPalette("grey.act"); // black, built before the mode set
        // Entry 3 turns white only after the palette's tables were built, so the white expected
        // below can come only from a rebuild in SetMode. A table entry holds the pixel twice:
        // 0x7FFF * 65537 is 0x7FFF7FFF.
        palette->colors[3][0] = palette->colors[3][1] = palette->colors[3][2] = 255;
        ASSERT_TRUE(CGfxAccess::SetMode(c.width, c.height, 16));
        EXPECT_EQ(PixelFormat, c.format);
        EXPECT_EQ(ColorKey, c.key);
        ASSERT_NE(BackImage, nullptr);
        ASSERT_NE(FrontImage, nullptr);
        EXPECT_EQ(BackImage->kind, kImageSystem);
        EXPECT_EQ(FrontImage->kind, kImageScreen);
        EXPECT_EQ(CGfxAccess::GetScreenWidth(), c.width);
        EXPECT_EQ(CGfxAccess::GetScreenHeight(), c.height);
        // The pitch counts bytes, two for each pixel, and may be larger than the visible row.
        EXPECT_GE(CGfxAccess::GetScreenPitch(), 2 * c.width);
        EXPECT_EQ(CGfxAccess::GetScreenRect().right, c.width);
        // The mode set rebuilt the cached palettes for the new format.
        EXPECT_EQ(palette->normal[3], (c.format == 0 ? 0xFFFFu : 0x7FFFu) * 65537u);
    }
}

TEST_F(Screen, ModeSetFailures) {
    EXPECT_FALSE(CGfxAccess::SetMode(1024, 768, 16)) << "no device yet";
    CGfxAccess::Init(false);
    EXPECT_FALSE(CGfxAccess::SetMode(1024, 768, 32)) << "only 16 bits";
    // Green has five bits here and blue six. Together with red they still fill 16 bits, but the
    // green mask is neither 0x07E0 nor 0x03E0, so neither known layout fits.
    platform::headless::setPixelMasks({16, 0xF800, 0x07C0, 0x003F});
    EXPECT_FALSE(CGfxAccess::SetMode(1024, 768, 16)) << "unknown green mask";
    // 2 is the number for an unknown format. While it stands, PackColor gives 0 even for white, so
    // no colour can be made.
    EXPECT_EQ(PixelFormat, 2);
    EXPECT_EQ(CGfxAccess::PackColor(255, 255, 255), 0);
    CGfxAccess::Init(true);
    EXPECT_FALSE(CGfxAccess::SetMode(1024, 768, 16)) << "device skipped";
}

// A drawing surface that never locks.
class DeadSurface : public CSurface {
public:
    // The count is kept in the caller's variable because the surface itself is handed over to the
    // device and can't be asked afterwards.
    explicit DeadSurface(int& locks) : locks_(locks) {}
    SurfaceStatus Lock(uint8_t**, SurfaceDesc*) override {
        ++locks_;
        // StillDrawing is the answer that makes the caller try again, so the count shows how often
        // it does so before giving up.
        return SurfaceStatus::StillDrawing;
    }
    SurfaceStatus Unlock() override { return SurfaceStatus::Ok; }
    SurfaceDesc Describe() const override { return {}; }

private:
    int& locks_;
};

TEST_F(Screen, ScreenSurfaceThatNeverLocksIsAFailure) {
    CDirectDraw device;
    ASSERT_TRUE(device.Init());
    int locks = 0;
    // The device gives up after exactly kSurfaceLockTries locks. The failed call must leave
    // nothing half made: no drawing surface and an empty description.
    EXPECT_FALSE(device.CreateScreenSurfaces(std::make_unique<DeadSurface>(locks)));
    EXPECT_EQ(locks, kSurfaceLockTries);
    EXPECT_EQ(device.GetDrawingSurface(), nullptr);
    EXPECT_EQ(device.GetSurfaceDesc().width, 0);
}

TEST_F(Screen, PresentShowsTheBackImageWithTheCursorCutAtTheEdges) {
    WriteCursor("gfx/cursor.bmp", 8, 6, {248, 0, 0});
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    // 248 is 31 << 3, so it fills a five-bit channel without loss.
    const uint16_t blue = CGfxAccess::PackColor(0, 0, 248), red = CGfxAccess::PackColor(248, 0, 0);
    BackImage->Fill(blue);
    EXPECT_EQ(CGfxAccess::LoadCursorImage("gfx\\cursor.bmp"), 1);
    CGfxAccess::SetCursorImage(1);
    // The screen is 1024 x 768, so only 4 columns and 3 rows of the 8 x 6 cursor fit at this
    // position.
    platform::inject::mouseMove(1020, 765);
    platform::Event e;
    // Empties the event queue, so that the injected move has been taken in before anything is
    // presented.
    while (platform::pollEvent(e)) {
    }
    // The first present after Init still counts the cursor as drawn.
    EXPECT_TRUE(CGfxAccess::Present());
    // Held by reference and read again after later presents, so it has to show the newest frame
    // each time.
    const platform::Surface& shown = platform::display().frontBuffer();
    EXPECT_EQ(shown.pixel16(1021, 766), blue);
    EXPECT_TRUE(CGfxAccess::Present());
    EXPECT_EQ(shown.pixel16(1020, 765), blue) << "the key corner is transparent";
    // One pixel right of the key corner, the first opaque pixel of the cursor's top row.
    EXPECT_EQ(shown.pixel16(1021, 765), red);
    // The last pixel of the screen is the cursor's pixel (3, 2), the last one inside the cut.
    EXPECT_EQ(shown.pixel16(1023, 767), red);
    EXPECT_EQ(shown.pixel16(1019, 767), blue);
    // The saved background holds the cut area (4 x 3) and nothing more.
    CImage* saved = CGfxAccess::GetCursorSlot(0);
    // Slot 0 is kept for the background under the cursor and has the cursor's full size, even when
    // only a part of it is used.
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->width, 8);
    // The cut covers columns 0 to 3 and rows 0 to 2, so (3, 2) is its last pixel, while (4, 2) and
    // (3, 3) lie just beyond it on either side.
    EXPECT_EQ(Pixel(*saved, 3, 2), blue);
    EXPECT_EQ(Pixel(*saved, 4, 2), red) << "outside the cut: the loaded picture";
    EXPECT_EQ(Pixel(*saved, 3, 3), red);

    // Hidden cursor, and no present while the program is not active.
    CGfxAccess::SetCursorImage(0);
    BackImage->Fill(red);
    EXPECT_TRUE(CGfxAccess::Present());
    EXPECT_EQ(shown.pixel16(1021, 766), red);
    platform::display().setActive(false);
    BackImage->Fill(blue);
    EXPECT_FALSE(CGfxAccess::Present());
    // The blue fill reached only the back image. The display still shows the red of the last
    // present that succeeded.
    EXPECT_EQ(shown.pixel16(0, 0), red);
}

// A present hands the back image's pixels to the display instead of copying
// them; the back image still holds what was drawn on it, never a cursor,
// whether or not anything draws between presents, and a caller that draws
// every pixel anew may say so first.
TEST_F(Screen, TheBackImageKeepsWhatWasDrawnAcrossPresents) {
    // Written once for all cases: Reset clears the screen state but not the files in the test's
    // folder.
    WriteCursor("gfx/cursor.bmp", 8, 6, {248, 0, 0});
    struct Case {
        const char* name;
        // Two separate cursors: the game's, loaded into a cursor slot, and one given straight to
        // the display. Neither may end up in the back image.
        bool deviceCursor, displayCursor;
    };
    const Case cases[] = {{"no cursor", false, false},
                          {"the game's cursor", true, false},
                          {"the display's cursor", false, true},
                          {"both cursors", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CGfxAccess::Init(false);
        ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
        if (c.deviceCursor) {
            ASSERT_EQ(CGfxAccess::LoadCursorImage("gfx\\cursor.bmp"), 1);
            CGfxAccess::SetCursorImage(1);
        }
        if (c.displayCursor) {
            platform::Surface arrow(5, 7, 2);
            // This colour is not the colour key, so the whole arrow is opaque.
            arrow.fill16(0xF81F);
            platform::display().setCursorImage(arrow, ColorKey);
        }
        // Pixel (102, 52), read further down, is then two pixels into either cursor, the 8 x 6 one
        // and the 5 x 7 one.
        platform::inject::mouseMove(100, 50);
        platform::Event e;
        while (platform::pollEvent(e)) {
        }
        // Neighbours differ by 7 along a row and by 13 down a column, so a shifted or stale row
        // shows up. With seed 1 the last pixel is 1 + 7161 + 9971 = 17133, so the values don't
        // wrap round.
        auto draw = [](uint16_t seed) {
            uint8_t* px = BackImage->Lock();
            for (int y = 0; y < BackImage->height; ++y)
                for (int x = 0; x < BackImage->width; ++x)
                    reinterpret_cast<uint16_t*>(px + static_cast<size_t>(y) * BackImage->pitch)[x] =
                        static_cast<uint16_t>(seed + x * 7 + y * 13);
            BackImage->Unlock();
        };
        // Copies the pixels without the padding of the pitch, so pixel (x, y) is found at x + y *
        // 1024 in the result.
        auto back = [] {
            std::vector<uint16_t> out;
            const uint8_t* px = BackImage->Lock();
            for (int y = 0; y < BackImage->height; ++y)
                for (int x = 0; x < BackImage->width; ++x)
                    out.push_back(reinterpret_cast<const uint16_t*>(px + static_cast<size_t>(y) * BackImage->pitch)[x]);
            BackImage->Unlock();
            return out;
        };
        const platform::Surface& shown = platform::display().frontBuffer();
        draw(1);
        const std::vector<uint16_t> first = back();
        // The first present after Init counts the game's cursor as drawn.
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            ASSERT_TRUE(CGfxAccess::Present());
            EXPECT_EQ(shown.pixel16(0, 0), first[0]);
            EXPECT_EQ(shown.pixel16(1023, 767), first[1023 + 767 * 1024]);
            // Compares the whole picture, so a cursor left behind at (100, 50) would be noticed as
            // well as a swapped or older frame.
            EXPECT_TRUE(back() == first);
        }
        // Part of it drawn again, then presents with nothing drawn between.
        BackImage->Fill(0x1234);
        std::vector<uint16_t> second(first.size(), 0x1234);
        // The pixels handed back after a present can belong to an older frame. Several presents in
        // a row make sure that the earlier pattern doesn't come back from one of them.
        ASSERT_TRUE(CGfxAccess::Present());
        ASSERT_TRUE(CGfxAccess::Present());
        ASSERT_TRUE(CGfxAccess::Present());
        EXPECT_EQ(shown.pixel16(500, 500), 0x1234);
        EXPECT_TRUE(back() == second);
        if (c.deviceCursor || c.displayCursor) {
            EXPECT_NE(shown.pixel16(102, 52), 0x1234) << "a cursor shows";
        }
        // Every pixel drawn anew, as announced.
        WillDrawWholeBackImage();
        // The announcement has to come before the drawing, since it gives up the old pixels. Seed
        // 5 puts 5 + 4900 + 260 = 5165 at (700, 20), which can't be mistaken for the 0x1234 (4660)
        // shown before.
        draw(5);
        const std::vector<uint16_t> third = back();
        ASSERT_TRUE(CGfxAccess::Present());
        EXPECT_EQ(shown.pixel16(700, 20), third[700 + 20 * 1024]);
        EXPECT_TRUE(back() == third);
    }
}

// Frame after frame, the back image's pixels come back from the display
// holding the frame presented before the last one, as its caller made it
// (its number for it), with the game's cursor marked drawn over it: a
// caller that brings them up to date draws again what changed over two
// frames, not three.
TEST_F(Screen, EachFrameStartsFromTheFramePresentedBeforeTheLast) {
    WriteCursor("gfx/cursor.bmp", 8, 6, {248, 0, 0});
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    ASSERT_EQ(CGfxAccess::LoadCursorImage("gfx\\cursor.bmp"), 1);
    CGfxAccess::SetCursorImage(1);
    platform::inject::mouseMove(100, 50);
    platform::Event e;
    while (platform::pollEvent(e)) {
    }
    // Each frame fills the image with 100 + frame and gives frame as its content number. Frame 3,
    // for example, must find number 1 and pixels of 101. The first two frames have no frame before
    // the last, so nothing is asked of them.
    for (uint64_t frame = 1; frame <= 7; ++frame) {
        SCOPED_TRACE(frame);
        SBackImagePast past;
        // Asked before anything is drawn, as the answer describes the pixels as they came back
        // from the display.
        const bool known = TakeBackImagePast(past);
        if (frame >= 3) {
            ASSERT_TRUE(known);
            EXPECT_EQ(past.content, frame - 2);
            // The first present after Init counts the game's cursor as drawn.
            if (frame >= 4) {
                EXPECT_TRUE(past.drawn.IsMarked(100 / CDrawnTiles::kSide, 50 / CDrawnTiles::kSide)) << "the cursor";
            }
            // A tile far from the cursor stays unmarked although Fill covered it: marks count only
            // what is drawn after BackImageBroughtUpToDate.
            EXPECT_FALSE(past.drawn.IsMarked(600 / CDrawnTiles::kSide, 400 / CDrawnTiles::kSide));
            const uint8_t* px = BackImage->Lock();
            EXPECT_EQ(reinterpret_cast<const uint16_t*>(px + 400 * BackImage->pitch)[600], 100 + frame - 2);
            EXPECT_EQ(reinterpret_cast<const uint16_t*>(px + 767 * BackImage->pitch)[1023], 100 + frame - 2);
            BackImage->Unlock();
        }
        WillDrawWholeBackImage();
        BackImage->Fill(static_cast<uint16_t>(100 + frame));
        // Has to follow the fill and come before Present. It gives the finished picture its
        // number, and the cursor drawn by Present is then marked as drawn over it.
        BackImageBroughtUpToDate(frame);
        ASSERT_TRUE(CGfxAccess::Present());
        EXPECT_EQ(platform::display().frontBuffer().pixel16(600, 400), 100 + frame);
    }
}

TEST_F(Screen, PresentRectCopiesOneRectangle) {
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    BackImage->Fill(0x1111);
    EXPECT_TRUE(CGfxAccess::Present());
    BackImage->Fill(0x2222);
    // Right and bottom are not part of the rectangle: (29, 39) is the last pixel copied, and
    // column 30 keeps the old frame.
    EXPECT_TRUE(CGfxAccess::PresentRect({10, 20, 30, 40}));
    const platform::Surface& shown = platform::display().frontBuffer();
    EXPECT_EQ(shown.pixel16(10, 20), 0x2222);
    EXPECT_EQ(shown.pixel16(29, 39), 0x2222);
    EXPECT_EQ(shown.pixel16(30, 39), 0x1111);
    EXPECT_EQ(shown.pixel16(9, 20), 0x1111);
}

TEST_F(Screen, CursorSlotsCountFromOne) {
    WriteCursor("gfx/a.bmp", 4, 4, {248, 0, 0});
    CGfxAccess::Init(false);
    // The count is shared by the whole program, so only the difference is checked.
    const int errors = GetCriticalErrorCount();
    CGfxAccess::LoadCursorImage("gfx\\a.bmp"); // before any mode: no colour key
    EXPECT_EQ(GetCriticalErrorCount(), errors + 1);
    EXPECT_EQ(GetLastCriticalError(), "Grafix mode is NOT supported");
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    // Clears whatever the failed load left behind, so that the count starts again at 1.
    CGfxAccess::FreeCursorImages();
    EXPECT_EQ(CGfxAccess::LoadCursorImage("gfx\\a.bmp"), 1);
    EXPECT_EQ(CGfxAccess::LoadCursorImage("gfx\\a.bmp"), 2);
    // A missing file still takes a slot, so the numbers of later cursors don't shift. The slot
    // names the dummy picture as its file.
    EXPECT_EQ(CGfxAccess::LoadCursorImage("gfx\\missing.bmp"), 3);
    // Three pictures and slot 0.
    EXPECT_EQ(CGfxAccess::GetCursorCount(), 4);
    EXPECT_EQ(CGfxAccess::GetCursorSlot(1)->kind, kImageVideo);
    EXPECT_TRUE(CGfxAccess::GetCursorSlot(1)->GetSurface()->hasColorKey);
    EXPECT_EQ(CGfxAccess::GetCursorSlot(3)->fileName, "gfx\\dummy.bmp");
    // Fills slots 4 to 16. With slot 0 that makes 17, and the next load has to be refused.
    for (int i = 4; i < 17; ++i) EXPECT_EQ(CGfxAccess::LoadCursorImage("gfx\\a.bmp"), i);
    EXPECT_EQ(CGfxAccess::LoadCursorImage("gfx\\a.bmp"), -1) << "all 17 slots taken";
    CGfxAccess::FreeCursorImages();
    EXPECT_EQ(CGfxAccess::GetCursorCount(), 0);
    EXPECT_EQ(CGfxAccess::GetCursorSlot(1), nullptr);
}

// The hook takes no arguments, so its count lives outside the test, which sets it to 0 before use.
int hookCalls = 0;
void CountingHook() {
    ++hookCalls;
    // Takes slot 1, as the slots are empty again when the hook is called.
    CGfxAccess::LoadCursorImage("gfx\\interface\\cursor_inactive.bmp");
}

TEST_F(Screen, ResetAndRestoreReloadTheCursors) {
    WriteCursor("gfx/interface/cursor_inactive.bmp", 4, 4, {0, 0, 248});
    WriteCursor("gfx/interface/cursor_active.bmp", 4, 4, {248, 0, 0});
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1280, 1024, 16));
    CGfxAccess::SetCursorReloadHook(CountingHook);
    hookCalls = 0;
    ASSERT_TRUE(CGfxAccess::ResetMode());
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(CGfxAccess::GetScreenWidth(), 1280);
    // Slot 0, the hook's picture in slot 1 and the active cursor in slot 2. The hook loads only
    // the inactive one, so the active one comes from ResetMode, which also selects it.
    EXPECT_EQ(CGfxAccess::GetCursorCount(), 3);
    EXPECT_EQ(CGfxAccess::GetCursorImage(), 2);
    EXPECT_EQ(CGfxAccess::GetCursorSlot(2)->fileName, "gfx\\interface\\cursor_active.bmp");

    // Back from another program with a 5-5-5 screen: the front image and the
    // shade tables are made again, the back buffer is kept.
    CPalette* palette = GetPalette("x.act");
    // Changed after the tables were built, so the new value shows only once they are made again.
    // Full red in 5-5-5 is 31 << 10 = 0x7C00, held twice in an entry.
    palette->colors[9][0] = 255;
    // Kept to show that RestoreSurfaces leaves the same image object in place and doesn't make a
    // new one.
    CImage* back = BackImage;
    // A raw value rather than a packed colour: the pixels are expected back bit for bit, not
    // converted to the new format.
    BackImage->Fill(0x4321);
    ASSERT_TRUE(CGfxAccess::Present());
    platform::headless::setPixelFormat(platform::PixelFormat::Rgb555);
    ASSERT_TRUE(CGfxAccess::RestoreSurfaces());
    EXPECT_EQ(BackImage, back);
    EXPECT_EQ(Pixel(*BackImage, 10, 1000), 0x4321) << "what was presented is kept";
    EXPECT_EQ(PixelFormat, 1);
    EXPECT_EQ(palette->normal[9], 0x7C007C00u);
    // One call from ResetMode and one from RestoreSurfaces.
    EXPECT_EQ(hookCalls, 2);
    EXPECT_EQ(CGfxAccess::GetCursorImage(), 2);
}

TEST_F(Screen, ScreenshotsTakeTheFirstFreeNumber) {
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    BackImage->Fill(CGfxAccess::PackColor(248, 0, 0));
    // The lower left pixel is the first one in the file, as BMP rows run from the bottom up. Its
    // different colour proves both the row order and the byte order.
    SetPixel(*BackImage, 0, 767, CGfxAccess::PackColor(0, 0, 248));
    // One byte is enough: the file only has to occupy the name.
    WriteFile(dir / "ScreenSave0.bmp", {1});
    WriteFile(dir / "ScreenSave1.bmp", {1});
    ASSERT_TRUE(CGfxAccess::SaveScreenshot());
    ASSERT_TRUE(std::filesystem::exists(dir / "ScreenSave2.bmp"));
    // A 54-byte header and three bytes a pixel. A row is 3072 bytes, already a multiple of four,
    // so no padding is added.
    EXPECT_EQ(std::filesystem::file_size(dir / "ScreenSave2.bmp"), 54u + 1024u * 768u * 3u);
    const std::string shot = dir.read("ScreenSave2.bmp");
    // Bytes 54 to 56 are the blue, green and red of the first pixel, and 57 to 59 those of the
    // second, whose red is therefore at 54 + 5.
    EXPECT_EQ(static_cast<uint8_t>(shot[54]), 0xF8) << "bottom row first: blue";
    EXPECT_EQ(static_cast<uint8_t>(shot[54 + 2]), 0);
    EXPECT_EQ(static_cast<uint8_t>(shot[54 + 5]), 0xF8) << "then red";

    std::filesystem::remove(dir / "ScreenSave0.bmp");
    ASSERT_TRUE(CGfxAccess::SaveScreenshot());
    EXPECT_TRUE(std::filesystem::exists(dir / "ScreenSave0.bmp")) << "a gap is filled first";

    // While the format is unknown nothing is written at all.
    PixelFormat = 2;
    EXPECT_FALSE(CGfxAccess::SaveScreenshot());
    // Numbers 0, 1 and 2 are taken by now, so 3 is the name a screenshot would have used.
    EXPECT_FALSE(std::filesystem::exists(dir / "ScreenSave3.bmp"));
}

// The rectangles of the marked tiles: where a picture of 100 x 80 pixels
// was drawn on, cut to it, each marked pixel in one rectangle; and the
// marks themselves, cut to it, while they are few.
TEST(DrawnTiles, MarkedTilesBecomeRectanglesCutToThePicture) {
    // Marks are given in pixels, and rects are the tile rectangles expected for them, in order
    // from the top down and from left to right. Right and bottom are not included.
    struct SCase {
        const char* name;
        std::vector<GfxRect> marks;
        std::vector<GfxRect> rects;
    };
    // Tiles are 32 pixels wide and high, so the picture has 4 columns and 3 rows, the last column
    // 4 pixels wide and the last row 16 high. The pixel (33, 70) lies in column 1, row 2, which
    // gives {32, 64, 64, 80}. Neighbouring tiles of a row form a run, and a run joins the one
    // below only if both have the same left and right edges. That is why a gap closed below gives
    // three rectangles.
    const SCase cases[] = {
        {"nothing", {}, {}},
        {"an empty rectangle", {{5, 5, 5, 9}, {7, 3, 9, 3}}, {}},
        {"one pixel", {{33, 70, 34, 71}}, {{32, 64, 64, 80}}},
        {"across tiles", {{10, 10, 70, 40}}, {{0, 0, 96, 64}}},
        {"over the right and lower edges", {{90, 40, 200, 200}}, {{64, 32, 100, 80}}},
        {"left of and above the picture", {{-50, -50, 1, 1}}, {{0, 0, 32, 32}}},
        {"wholly outside", {{100, 0, 140, 20}, {-40, -40, 0, 0}, {0, 80, 10, 90}}, {}},
        {"a column of one run", {{40, 0, 60, 70}}, {{32, 0, 64, 80}}},
        {"runs that differ row by row", {{0, 0, 64, 32}, {0, 32, 32, 64}}, {{0, 0, 64, 32}, {0, 32, 32, 64}}},
        {"a gap closed below",
         {{0, 0, 32, 32}, {64, 0, 96, 32}, {0, 32, 96, 64}},
         {{0, 0, 32, 32}, {64, 0, 96, 32}, {0, 32, 96, 64}}},
        {"a run that goes on below another that stops",
         {{0, 0, 32, 32}, {64, 0, 100, 32}, {64, 32, 100, 64}},
         {{0, 0, 32, 32}, {64, 0, 100, 64}}},
        {"overlapping marks", {{0, 0, 40, 40}, {20, 20, 60, 60}}, {{0, 0, 64, 64}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawnTiles tiles;
        tiles.Reset(100, 80);
        for (const GfxRect& m : c.marks) tiles.Mark(m);
        // Empty marks and marks wholly outside must leave no trace, or a picture would count as
        // drawn on with nothing to copy.
        EXPECT_EQ(tiles.Any(), !c.rects.empty());
        const std::vector<GfxRect> got = tiles.TileRects();
        // An ASSERT, because the loop below uses one index for both lists.
        ASSERT_EQ(got.size(), c.rects.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].left, c.rects[i].left);
            EXPECT_EQ(got[i].top, c.rects[i].top);
            EXPECT_EQ(got[i].right, c.rects[i].right);
            EXPECT_EQ(got[i].bottom, c.rects[i].bottom);
        }
    }
    CDrawnTiles few;
    few.Reset(100, 80);
    few.Mark({33, 70, 34, 71});
    few.Mark({90, 40, 200, 200});
    few.Mark({7, 3, 9, 3});
    // With few marks the exact rectangles come back instead of tiles, cut to the picture: {90, 40,
    // 200, 200} becomes {90, 40, 100, 80}.
    const std::vector<GfxRect> exact = few.Rects();
    ASSERT_EQ(exact.size(), 2u) << "the marks as they are, the empty one left out";
    EXPECT_EQ(exact[0].left, 33);
    EXPECT_EQ(exact[0].bottom, 71);
    EXPECT_EQ(exact[1].right, 100);
    EXPECT_EQ(exact[1].bottom, 80);
    // One more than are kept: the tiles.
    CDrawnTiles many;
    many.Reset(100, 80);
    // The <= gives one mark more than kMostExact, each one pixel wide and next to the last.
    for (size_t i = 0; i <= CDrawnTiles::kMostExact; ++i) many.Mark({static_cast<int>(i), 0, static_cast<int>(i) + 1, 1});
    ASSERT_EQ(many.Rects().size(), 1u);
    EXPECT_EQ(many.Rects()[0].left, 0);
    // The marks reach x = kMostExact, which has to lie in the second tile for this edge. The
    // number holds only while kMostExact is from 32 to 63.
    EXPECT_EQ(many.Rects()[0].right, 64);
    EXPECT_EQ(many.Rects()[0].bottom, 32);
    CDrawnTiles all;
    // Neither side is a multiple of the tile size, so the last column and row have to be cut.
    all.Reset(70, 40);
    all.MarkAll();
    ASSERT_EQ(all.Rects().size(), 1u);
    EXPECT_EQ(all.Rects()[0].right, 70);
    EXPECT_EQ(all.Rects()[0].bottom, 40);
    all.Reset(70, 40);
    EXPECT_FALSE(all.Any()) << "a reset forgets the marks";
}

// What the back image holds while the map shows through it: every drawing
// of the interface says where it draws, so that its pixels stay known and
// the tiles it changed are marked; a lock that says nothing, also one taken
// while another holds the pixels, leaves them unknown.
TEST_F(Screen, DrawingsOverTheBackImageMarkEveryTileTheyChange) {
    // The folder has to exist before the link to the font can be made in it.
    std::filesystem::create_directories(dir.path() / "gfx/fonts");
    std::filesystem::create_symlink(halbrent::test::sampleWorldSmall() / "gfx/fonts/proforma12.bmp",
                                    dir.path() / "gfx/fonts/proforma12.bmp");
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    CFont font;
    ASSERT_TRUE(font.Load("gfx\\fonts\\proforma12.bmp", 14, nullptr));
    // Has to exist before the window is drawn. That case resets it first, and it is freed at the
    // end of the test.
    CreateRowSpanTable();
    CWindow window;
    const WindowPos at{300, 200};
    window.Init(&at, 96, 64, 16);
    window.shadow = true;
    window.GetImage()->Fill(CGfxAccess::PackColor(200, 10, 10));
    CImage strip(40, 12, 8, kImageSystem);
    strip.Fill8(7);
    ASSERT_TRUE(strip.CompressFrames(1));
    CImage picture(20, 20, 16, kImageSystem);
    picture.Fill(CGfxAccess::PackColor(0, 90, 200));
    CImage saved(64, 64, 16, kImageSystem);
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    // The back image's pixels, read as a drawing that only reads.
    auto pixels = [] {
        // The empty rectangle says that nothing will be changed, so the lock below neither marks
        // tiles nor makes the pixels unknown. The object has to outlive that lock. Without it,
        // reading the picture would spoil the state being tested.
        const CBackImageDrawing reading(BackImage, {});
        const uint8_t* p = BackImage->Lock();
        std::vector<uint16_t> out;
        for (int y = 0; y < BackImage->height; ++y) {
            const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<size_t>(y) * BackImage->pitch);
            out.insert(out.end(), row, row + BackImage->width);
        }
        BackImage->Unlock();
        return out;
    };
    // A strip of colours for the triangles, and the triangles' runs with
    // their shadow recorded as the map's arrows keep them.
    std::vector<uint16_t> colours(64);
    // 4 * 63 is 252, so the red channel stays within a byte.
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = CGfxAccess::PackColor(4 * static_cast<int>(i), 200, 30);
    // Both triangles point into colours, which must therefore not grow or go away while cases
    // still draw them.
    const GfxTriangle triangles[2] = {{{600, 700, 640}, {90, 120, 170}, {0, 63, 30}, colours.data()},
                                      {{100, 60, 140}, {700, 760, 740}, {5, 50, 20}, colours.data()}};
    GfxRuns runs;
    // Recorded once here and replayed by its own case. Whatever this does to the back image is
    // painted over before each case starts.
    ASSERT_TRUE(BackImage->RecordShadedTriangles(triangles, 1, 64, 3, 4, runs));
    // A ring of the colour key round pixels that are not: a fill of the
    // ring leaves them as they are.
    auto keyRing = [] {
        // This lock announces nothing and so leaves the pixels unknown. It may run only as a
        // case's before step, ahead of BackImageBroughtUpToDate.
        uint8_t* p = BackImage->Lock();
        for (int y = 400; y < 470; ++y)
            for (int x = 810; x < 900; ++x)
                if (y < 404 || y >= 466 || x < 814 || x >= 896)
                    reinterpret_cast<uint16_t*>(p + static_cast<size_t>(y) * BackImage->pitch)[x] = ColorKey;
        BackImage->Unlock();
    };
    struct SCase {
        const char* name;
        std::function<void()> draw;
        bool known; // the pixels stay known
        std::function<void()> before = nullptr; // drawn before the map's copy is taken as shown
    };
    const SCase cases[] = {
        {"text", [&] { font.DrawText("Halbrent 1836", 37, 45, BackImage, white); }, true},
        {"shadowed text at the corner", [&] { font.DrawTextShadowed("Mg", 1000, 750, BackImage, white); }, true},
        {"a window with its shadow",
         [&] {
             // Starts the window from an empty table, so that no spans left from elsewhere affect
             // what it draws.
             ResetRowSpanTable();
             window.Draw(0);
         },
         true},
        {"a darkened band", [&] { BackImage->DarkenRect({0, 740, 1024, 768}); }, true},
        {"a faded rectangle", [&] { BackImage->FadeRect({201, 333, 263, 350}, 12); }, true},
        {"a tinted rectangle", [&] { BackImage->TintRect({990, 5, 1100, 70}, 0.5f, 1.4f, 0.25f); }, true},
        {"a fill of the whole picture", [&] { BackImage->Fill(white); }, true},
        {"lines",
         [&] {
             BackImage->penColor = white;
             BackImage->DrawLine(700, 600, 420, 530);
             BackImage->DrawLine(20, 20, 20, 90);
             BackImage->DrawSmoothLine(900, 100, 1023, 300);
         },
         true},
        {"triangles and their shadow",
         [&] {
             BackImage->FillTriangles(triangles, 2, 64, 0, 0);
             BackImage->FillTriangles(triangles, 1, 64, -5, 6);
         },
         true},
        {"recorded runs", [&] { BackImage->DrawRuns(runs); }, true},
        {"a flood fill of a ring of the colour key",
         [&] {
             // The start lies in the upper band of the ring, which covers rows 400 to 403, so the
             // fill runs over the key colour alone.
             BackImage->FloodFill(820, 402, white);
         },
         true, keyRing},
        {"a frame strip", [&] { strip.BlitAt(517, 301, BackImage); }, true},
        {"a picture", [&] { picture.BlitAt(33, 611, BackImage); }, true},
        {"a copy out of the back image",
         [&] {
             BlitParams p;
             // 64 x 64 pixels, exactly the size of saved. The back image is only read, so it must
             // stay unmarked.
             p.source = {100, 100, 164, 164};
             p.target = &saved;
             BackImage->Blit(p);
         },
         true},
        {"a lock that says nothing",
         [&] {
             BackImage->Lock();
             BackImage->Unlock();
         },
         false},
        {"a lock that says nothing while a drawing's lock holds the pixels",
         [&] {
             {
                 // The inner block ends the drawing while the lock taken under it is still held.
                 // The lock in pixels is released before its drawing ends and does no harm, but
                 // this one goes on to change a pixel outside the rectangle announced.
                 const CBackImageDrawing drawing(BackImage, {0, 0, 8, 8});
                 BackImage->Lock();
             }
             // Flipping all eight bits changes the byte whatever it held.
             BackImage->PixelAddress(500, 500)[0] ^= 0xFF;
             BackImage->Unlock();
         },
         false},
    };
    uint64_t content = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A pattern the map view would have copied there.
        BackImage->Fill(CGfxAccess::PackColor(90, 140, 60));
        if (c.before) c.before();
        // Ends the preparation: the fill and the before step belong to the known content, and only
        // what follows is marked. A new number for each case shows that the answer isn't left from
        // an earlier one.
        BackImageBroughtUpToDate(++content);
        const std::vector<uint16_t> before = pixels();
        c.draw();
        SBackImagePast past;
        // Asked straight after the drawing and without a present, so the marks are those of this
        // one drawing.
        ASSERT_EQ(TakeBackImagePast(past), c.known);
        // With unknown pixels there are no marks to compare.
        if (!c.known) continue;
        EXPECT_EQ(past.content, content);
        const std::vector<uint16_t> after = pixels();
        int changed = 0, unmarked = 0;
        // The tiles of the pixels changed, as a box of tiles.
        int c0 = INT32_MAX, r0 = INT32_MAX, c1 = -1, r1 = -1;
        for (int y = 0; y < BackImage->height; ++y)
            for (int x = 0; x < BackImage->width; ++x) {
                // The same order in which pixels puts them, row by row without padding.
                const size_t i = static_cast<size_t>(y) * BackImage->width + x;
                if (before[i] == after[i]) continue;
                ++changed;
                const int column = x / CDrawnTiles::kSide, row = y / CDrawnTiles::kSide;
                // A changed pixel in an unmarked tile is the serious error: the next user of these
                // pixels would take it for unchanged.
                if (!past.drawn.IsMarked(column, row)) ++unmarked;
                c0 = std::min(c0, column), c1 = std::max(c1, column);
                r0 = std::min(r0, row), r1 = std::max(r1, row);
            }
        EXPECT_EQ(unmarked, 0) << "of " << changed << " pixels changed";
        // What was said of a drawing lies next to what it changed: a
        // drawing that marks the whole picture costs the next frame a full
        // copy.
        int far = 0;
        // One tile of slack is allowed round the box. The picture at (33, 611) covers column 1 and
        // row 19, so marks may lie in columns 0 to 2 and rows 18 to 20. If nothing changed, the
        // box keeps its extreme starting values and any marked tile counts as far.
        for (int row = 0; row * CDrawnTiles::kSide < BackImage->height; ++row)
            for (int column = 0; column * CDrawnTiles::kSide < BackImage->width; ++column)
                if (past.drawn.IsMarked(column, row) &&
                    (column < c0 - 1 || column > c1 + 1 || row < r0 - 1 || row > r1 + 1))
                    ++far;
        EXPECT_EQ(far, 0) << "tiles marked away from the pixels changed";
        // Made a std::string so that the text is compared and not the address. The name has to
        // match the one in the table of cases.
        if (std::string(c.name) != "a copy out of the back image")
            EXPECT_GT(changed, 0) << "the drawing drew nothing";
        else
            EXPECT_FALSE(past.drawn.Any()) << "reading marks nothing";
    }
    FreeRowSpanTable();
}

} // namespace
