/*
 * Packs small 8-bit images into per-frame run codes and checks both the exact bytes and the pixels
 * they draw. CompressFrames turns an image's pixels into a strip of codes for each frame; from
 * then on the image cannot be locked, and Blit works from the strip. The drawing tests therefore
 * paint first, compress next and blit last. Results are compared with an uncompressed twin, with
 * colours worked out by hand, or with guard memory around the target.
 */
#include <gtest/gtest.h>

#include "GfxTest.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "gfx/PixelFormat.h"

using namespace gfxtest;

namespace {

using Bytes = std::vector<uint8_t>;

// Compresses one frame made of the given rows and answers its codes.
Bytes Codes(const std::vector<Bytes>& rows, int frames = 1, int frame = 0) {
    // The first row gives the width, so rows must not be empty and all must be of one length.
    const int w = static_cast<int>(rows[0].size());
    CImage image(w, static_cast<int>(rows.size()), 8, kImageSystem);
    Paint8(image, rows);
    // Not an ASSERT, because those can only be used in functions that return void.
    EXPECT_TRUE(image.CompressFrames(frames));
    return image.GetFrameStrip()->codes[frame];
}

TEST(FrameStrip, EncodesRunsAsTheyAreListed) {
    struct Case {
        const char* name;
        std::vector<Bytes> rows;
        Bytes codes;
    };
    // The top two bits of a code give its kind and the low six its length: 0x00 skips index 0,
    // 0x40 shadows index 1, 0x80 repeats the byte that follows, 0xC0 copies that many bytes. So 2,
    // 2, 2, 0, 0, 7 becomes 0x83 2, 0x02, 0x81 7. A lone last pixel is written as a repeat of one,
    // which is why 3, 4, 5 ends in 0x81 5.
    const Case cases[] = {
        {"literal run stops before the last pixel", {{3, 4, 5}}, {0xC2, 3, 4, 0x81, 5}},
        {"repeat, skip, repeat", {{2, 2, 2, 0, 0, 7}}, {0x83, 2, 0x02, 0x81, 7}},
        {"literal then shadow", {{5, 6, 1, 1}}, {0xC2, 5, 6, 0x42}},
        {"long repeat splits at 63", {Bytes(70, 9)}, {0xBF, 9, 0x87, 9}},
        {"long skip splits at 63", {Bytes(64, 0)}, {0x3F, 0x01}},
        {"rows follow each other without markers", {{7, 7}, {0, 8}}, {0x82, 7, 0x01, 0x81, 8}},
        {"shadow and skip are never literal", {{9, 1, 8, 0, 6, 6}}, {0xC1, 9, 0x41, 0xC1, 8, 0x01, 0x82, 6}},
    };
    for (const Case& c : cases) EXPECT_EQ(Codes(c.rows), c.codes) << c.name;

    // A literal run holds at most 62 pixels.
    Bytes ramp;
    // The 70 values all differ and start at 2, clear of skip and shadow. They split into 62 + 7
    // literals and a final repeat of one, so the codes take 63 + 8 + 2 = 73 bytes, with run heads
    // at 0, 63 and 71.
    for (int i = 0; i < 70; ++i) ramp.push_back(static_cast<uint8_t>(2 + i));
    const Bytes codes = Codes({ramp});
    EXPECT_EQ(codes[0], 0xC0 + 62);
    EXPECT_EQ(codes[63], 0xC0 + 7);
    EXPECT_EQ(codes[71], 0x81);
    EXPECT_EQ(codes.size(), 73u);
}

TEST(FrameStrip, RunsNeverCrossFrames) {
    const std::vector<Bytes> rows = {{5, 5, 5, 5, 5, 5, 5, 5, 9}, {4, 4, 4, 4, 6, 6, 6, 6, 9}};
    CImage image(9, 2, 8, kImageSystem);
    Paint8(image, rows);
    ASSERT_TRUE(image.CompressFrames(2)); // frames of 4; the ninth column belongs to none
    const FrameStrip* strip = image.GetFrameStrip();
    EXPECT_EQ(strip->frameCount, 2);
    EXPECT_EQ(strip->frameWidth, 4);
    EXPECT_EQ(strip->height, 2);
    // The eight fives of the top row are cut at the frame edge into four and four. Within a frame
    // the rows simply follow each other, so the second row's run comes next.
    EXPECT_EQ(strip->codes[0], (Bytes{0x84, 5, 0x84, 4}));
    EXPECT_EQ(strip->codes[1], (Bytes{0x84, 5, 0x84, 6}));
}

TEST(FrameStrip, RefusesSixteenBitImagesAndSecondCalls) {
    CImage sixteen(8, 2, 16, kImageSystem);
    EXPECT_FALSE(sixteen.CompressFrames(1));
    EXPECT_EQ(sixteen.GetFrameStrip(), nullptr);
    EXPECT_NE(sixteen.Lock(), nullptr);
    sixteen.Unlock();

    CImage eight(8, 2, 8, kImageSystem);
    eight.Fill8(4);
    ASSERT_TRUE(eight.CompressFrames(2));
    // A copy, so that the refused second call can be shown to have left the codes as they were.
    const Bytes before = eight.GetFrameStrip()->codes[0];
    EXPECT_FALSE(eight.CompressFrames(1));
    EXPECT_EQ(eight.GetFrameStrip()->frameCount, 2);
    EXPECT_EQ(eight.GetFrameStrip()->codes[0], before);
    // The strip replaces the pixels.
    EXPECT_TRUE(eight.compressed);
    EXPECT_EQ(eight.Lock(), nullptr);
    EXPECT_FALSE(eight.IsTransparentAt(0, 0));
}

// Gives each index its own colour, so a wrong index shows up as a wrong pixel: index 12 is (12,
// 243, 60). The shade tables are built last because they are derived from the colours.
void MakeRamp(CPalette& palette) {
    for (int i = 0; i < 256; ++i) {
        palette.colors[i][0] = static_cast<uint8_t>(i);
        palette.colors[i][1] = static_cast<uint8_t>(255 - i);
        palette.colors[i][2] = static_cast<uint8_t>((i * 5) & 255);
    }
    palette.BuildShadeTables();
}

// Mixes every kind of run: index 0 for skips, 1 for shadows, stretches of up to five equal pixels
// on every third row, and changing values elsewhere. Both value formulas stay at 2 or more, so
// they never yield a skip or a shadow by accident.
uint8_t SpriteIndex(int x, int y) {
    if (x < 2 || (x + 2 * y) % 9 == 0) return 0;
    if ((x * y) % 11 == 3) return 1;
    if (y % 3 == 0) return static_cast<uint8_t>(40 + x / 5); // runs
    return static_cast<uint8_t>(2 + (x * 17 + y * 5) % 240); // literals
}

TEST(FrameStrip, DrawsLikeTheUncompressedImageAtEveryZoom) {
    for (int format : {0, 1}) {
        FormatScope f(format);
        CPalette palette;
        MakeRamp(palette);
        for (int zoom = 0; zoom <= 3; ++zoom) {
            // Three frames of 16 x 16; frame 1 is drawn.
            CImage plain(48, 16, 8, kImageSystem), packed(48, 16, 8, kImageSystem);
            // Both images get the same pixels, palette and zoom; only packed is compressed, which
            // leaves plain as the reference.
            for (CImage* image : {&plain, &packed}) {
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 48; ++x) image->Lock()[y * image->pitch + x] = SpriteIndex(x, y);
                image->Unlock();
                image->palette = &palette;
                image->zoomShift = zoom;
            }
            ASSERT_TRUE(packed.CompressFrames(3));
            CImage a(40, 30, 16, kImageSystem), b(40, 30, 16, kImageSystem);
            // Both targets start from the same gradient and not a flat fill, so a skip or shadow
            // that lands on the wrong pixel changes the result.
            for (CImage* t : {&a, &b})
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 40; ++x) SetPixel(*t, x, y, CGfxAccess::PackColor(x * 6, y * 8, 90));
            BlitParams p;
            p.x = 6;
            p.y = 3;
            // Columns 16 to 31 are the second frame; the strip has to work out frame 1 from the
            // left edge of the source.
            p.source = {16, 0, 32, 16};
            p.target = &a;
            plain.Blit(p);
            p.target = &b;
            EXPECT_TRUE(packed.Blit(p));
            EXPECT_EQ(packed.GetFrameStrip()->currentFrame, 1);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(Pixel(b, x, y), Pixel(a, x, y)) << FormatName(format) << " zoom " << zoom << " at " << x << "," << y;
        }
    }
}

// Five-bit channels joined in the current format (5-6-5 green low bit 0).
uint16_t P5(int r, int g, int b) { return gfx::Join5({r, g, b}); }

TEST(FrameStrip, BlendModesChangeTheDestination) {
    // One row: skip, shadow, index 100 (red), index 255 (blue), over a
    // destination of 5-bit channels (16, 8, 24) with its lowest green bit set
    // in 5-6-5.
    for (int format : {0, 1}) {
        FormatScope f(format);
        CPalette palette;
        palette.colors[100][0] = 248;
        palette.colors[255][2] = 248;
        palette.BuildShadeTables();
        const uint16_t d = CGfxAccess::PackColor(128, 68, 192);
        struct Case {
            const char* name;
            int kind;
            int blendLevel;
            uint16_t want[4];
        };
        // Shadow in blend mode goes halfway to the halved pixel: red 16 and 8 give 12. Red 31 at
        // level 16 over (16, 8, 24) gives (23, 4, 12). In lighten and multiply the index acts as a
        // strength and its palette colour plays no part: multiply by 100 leaves about 100/255 of
        // each channel, 16 becoming 6, while 255 leaves the pixel alone and 0 makes it black.
        const Case cases[] = {
            {"system", kImageSystem, 31, {d, gfx::HalvePixel(d), CGfxAccess::PackColor(248, 0, 0), CGfxAccess::PackColor(0, 0, 248)}},
            {"lighten", kImageStripLighten, 31, {d, P5(16, 8, 24), P5(22, 17, 27), P5(31, 31, 31)}},
            {"blend", kImageStripBlend, 16, {d, P5(12, 6, 18), P5(23, 4, 12), P5(8, 4, 27)}},
            {"multiply", kImageStripMultiply, 31, {0, 0, P5(6, 3, 9), d}},
        };
        for (const Case& c : cases) {
            CImage sprite(4, 1, 8, kImageSystem);
            Paint8(sprite, {{0, 1, 100, 255}});
            sprite.palette = &palette;
            ASSERT_TRUE(sprite.CompressFrames(1));
            // Set after packing: the codes are the same in every case, and the blit chooses the
            // mode.
            sprite.kind = c.kind;
            sprite.blendLevel = c.blendLevel;
            CImage target(6, 1, 16, kImageSystem);
            target.Fill(d);
            EXPECT_TRUE(sprite.BlitAt(2, 0, &target));
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Pixel(target, 2 + i, 0), c.want[i]) << FormatName(format) << " " << c.name << " pixel " << i;
            EXPECT_EQ(Pixel(target, 0, 0), d);
        }
    }
}

TEST(FrameStrip, ZoomedBlitWithClippedTopRows) {
    FormatScope f(0);
    CPalette palette;
    MakeRamp(palette);
    CImage sprite(4, 4, 8, kImageSystem);
    Paint8(sprite, {{10, 10, 10, 10}, {11, 11, 11, 11}, {12, 12, 12, 12}, {13, 13, 13, 13}});
    sprite.palette = &palette;
    ASSERT_TRUE(sprite.CompressFrames(1));
    sprite.zoomShift = 1;
    CImage target(4, 3, 16, kImageSystem);
    target.Fill(0);
    // At zoom shift 1 the 4 x 4 sprite covers 2 x 2 pixels. Starting at -1 loses one target row,
    // which is two source rows, so the row of index 12 comes first and nothing is left for target
    // row 1.
    EXPECT_TRUE(sprite.BlitAt(0, -1, &target)); // source top clipped to 2
    const uint16_t row12 = CGfxAccess::PackColor(12, 243, 60);
    EXPECT_EQ(Pixel(target, 0, 0), row12);
    EXPECT_EQ(Pixel(target, 1, 0), row12);
    EXPECT_EQ(Pixel(target, 2, 0), 0);
    EXPECT_EQ(Pixel(target, 0, 1), 0);
}

TEST(FrameStrip, NeverWritesPastTheTargetRow) {
    FormatScope f(0);
    CPalette palette;
    MakeRamp(palette);
    CImage sprite(4, 2, 8, kImageSystem);
    Paint8(sprite, {{20, 21, 22, 23}, {24, 25, 26, 27}});
    sprite.palette = &palette;
    ASSERT_TRUE(sprite.CompressFrames(1));
    GuardedImage target(8, 2);
    target.Fill(0);
    // An odd x rounds down for the clip but the frame is drawn at x itself.
    EXPECT_TRUE(sprite.BlitAt(5, 1, &target));
    EXPECT_EQ(Pixel(target, 5, 1), CGfxAccess::PackColor(20, 235, 100));
    EXPECT_EQ(Pixel(target, 7, 1), CGfxAccess::PackColor(22, 233, 110));
    EXPECT_TRUE(target.surface.guardIntact());
    // This clip reaches far beyond the target, so the target's own bounds must limit the blit. At
    // x = -3 only the last pixel, index 23, falls into column 0.
    const GfxRect wide{-64, -64, 64, 64};
    BlitParams p;
    p.x = -3;
    p.y = 1;
    p.source = {0, 0, 4, 2};
    p.clip = &wide;
    p.target = &target;
    EXPECT_TRUE(sprite.Blit(p));
    EXPECT_EQ(Pixel(target, 0, 1), CGfxAccess::PackColor(23, 232, 115));
    EXPECT_TRUE(target.surface.guardIntact());
}

} // namespace
