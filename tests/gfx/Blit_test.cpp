/*
 * Checks where blits put their pixels and which ones they skip, for 8-bit and 16-bit sources, at
 * several zooms, with clipping, wrapping, shading and colour keys. Sources and targets are filled
 * with values that encode their own coordinates, so a comparison shows both a wrong pixel and a
 * write outside the expected area. The tests set a pixel format before creating images, and 8-bit
 * sources drawn onto 16-bit targets also need a palette whose shade tables were built in that
 * format. Wrapped copies are compared with a plain per-pixel calculation.
 */
#include <gtest/gtest.h>

#include "GfxTest.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "gfx/PixelFormat.h"

using namespace gfxtest;

namespace {

// Raw 16-bit values that name their source position (never a colour key).
uint16_t SourceValue(int x, int y) { return static_cast<uint16_t>(0x1000 + x + 64 * y); }
// Starts at 0x4000, above the source values of the small images used here, so a background pixel
// cannot be mistaken for a copied one. Columns stay distinct up to a width of 128.
uint16_t Background(int x, int y) { return static_cast<uint16_t>(0x4000 + x + 128 * y); }

void FillSource(CImageBase& image) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) SetPixel(image, x, y, SourceValue(x, y));
}
void FillBackground(CImageBase& image) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) SetPixel(image, x, y, Background(x, y));
}

// What a plain 16-bit blit should have left: the source block [sx0, sx0 + w)
// x [sy0, sy0 + h) at [tx0, tx0 + w) x [ty0, ty0 + h), the rest untouched.
void ExpectBlock(CImageBase& target, int tx0, int ty0, int sx0, int sy0, int w, int h,
                 const std::string& name) {
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x) {
            // A block of zero width or height makes this false everywhere, which is how callers
            // demand that the whole target is unchanged.
            const bool inside = x >= tx0 && x < tx0 + w && y >= ty0 && y < ty0 + h;
            const uint16_t want = inside ? SourceValue(sx0 + x - tx0, sy0 + y - ty0) : Background(x, y);
            ASSERT_EQ(Pixel(target, x, y), want) << name << " at " << x << "," << y;
        }
}

TEST(Blit, ClipsToTheTargetOrTheClipRectangle) {
    FormatScope f(0);
    struct Case {
        const char* name;
        int x, y;
        GfxRect source;
        bool useClip;
        GfxRect clip;
        bool visible;
        int tx0, ty0, sx0, sy0, w, h;
    };
    // Horizontal positions and edges are rounded down to even numbers before clipping. In the
    // first case x = -5 becomes -6, so six source columns are lost and 14 of the 20 remain,
    // starting at source column 6. The clip from 11 to 17 becomes 10 to 16, six columns wide.
    // Vertical positions are not rounded.
    const Case cases[] = {
        {"left edge: x -5 rounds to -6", -5, 0, {0, 0, 20, 4}, false, {}, true, 0, 0, 6, 0, 14, 4},
        {"top edge", 4, -2, {0, 0, 20, 4}, false, {}, true, 4, 0, 0, 2, 20, 2},
        {"right edge", 90, 3, {0, 0, 20, 4}, false, {}, true, 90, 3, 0, 0, 10, 4},
        {"bottom edge", 10, 8, {0, 0, 20, 4}, false, {}, true, 10, 8, 0, 0, 20, 2},
        {"odd x rounds down", 3, 1, {2, 1, 6, 3}, false, {}, true, 2, 1, 2, 1, 4, 2},
        {"odd source edges round down", 0, 0, {3, 0, 9, 1}, false, {}, true, 0, 0, 2, 0, 6, 1},
        {"clip rectangle", 0, 0, {0, 0, 20, 4}, true, {11, 1, 17, 3}, true, 10, 1, 10, 1, 6, 2},
        {"source cut to the picture", 0, 0, {0, 0, 64, 64}, false, {}, true, 0, 0, 0, 0, 20, 4},
        {"wholly left", -30, 0, {0, 0, 20, 4}, false, {}, false, 0, 0, 0, 0, 0, 0},
        {"wholly right", 100, 0, {0, 0, 20, 4}, false, {}, false, 0, 0, 0, 0, 0, 0},
        {"wholly below", 0, 10, {0, 0, 20, 4}, false, {}, false, 0, 0, 0, 0, 0, 0},
        {"empty source", 0, 0, {4, 0, 4, 4}, false, {}, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CImage source(20, 4, 16, kImageSystem);
        FillSource(source);
        // Each case gets a fresh target, so nothing drawn by an earlier case can hide a missing
        // write.
        CImage target(100, 10, 16, kImageSystem);
        FillBackground(target);
        BlitParams p;
        p.x = c.x;
        p.y = c.y;
        p.source = c.source;
        // The clip is passed by pointer to the case's own rectangle, which outlives the call.
        p.clip = c.useClip ? &c.clip : nullptr;
        p.target = &target;
        EXPECT_EQ(source.Blit(p), c.visible) << c.name;
        // Cases that are not visible carry a zero-sized block, so this also proves that a false
        // result left the target alone.
        ExpectBlock(target, c.tx0, c.ty0, c.sx0, c.sy0, c.w, c.h, c.name);
    }
}

TEST(Blit, OccluderHidesOnlyWhatLiesWhollyInside) {
    FormatScope f(0);
    const GfxRect occluder{10, 0, 40, 8};
    struct Case {
        const char* name;
        int x;
        bool drawn;
    };
    // At x = 12 the block covers columns 12 to 20 and lies within 10 to 40, so it is skipped. At x
    // = 36 it reaches column 44, so it is drawn whole, including the part the occluder covers.
    for (const Case& c : {Case{"inside", 12, false}, Case{"partly outside", 36, true}}) {
        CImage source(8, 4, 16, kImageSystem);
        FillSource(source);
        CImage target(64, 8, 16, kImageSystem);
        FillBackground(target);
        BlitParams p;
        p.x = c.x;
        p.y = 2;
        p.source = {0, 0, 8, 4};
        p.target = &target;
        p.occluder = &occluder;
        EXPECT_EQ(source.Blit(p), c.drawn) << c.name;
        if (c.drawn)
            ExpectBlock(target, c.x, 2, 0, 0, 8, 4, c.name);
        else
            ExpectBlock(target, 0, 0, 0, 0, 0, 0, c.name);
    }
}

TEST(Blit, TargetWrapOriginShiftsTheDestination) {
    FormatScope f(0);
    CImage source(4, 2, 16, kImageSystem);
    FillSource(source);
    CImage target(40, 4, 16, kImageSystem);
    FillBackground(target);
    // Column 36 plus the origin 10 is 46, which wraps in a 40-pixel target to column 6.
    target.SetWrapOrigin(10, 0);
    EXPECT_TRUE(source.BlitAt(36, 1, &target));
    ExpectBlock(target, 6, 1, 0, 0, 4, 2, "wrap origin");

    CImage down(40, 4, 16, kImageSystem);
    FillBackground(down);
    down.SetWrapOrigin(0, 3);
    EXPECT_TRUE(source.BlitAt(8, 2, &down)); // y 2 + 3 wraps to 1
    ExpectBlock(down, 8, 1, 0, 0, 4, 2, "wrap origin down");
}

TEST(Blit, WrapOriginStaysInsideTheImage) {
    CImage image(40, 10, 16, kImageSystem);
    struct Step {
        int dx, dy, x, y;
    };
    // Both values are reduced into the image: 45 mod 40 is 5, and -3 in a height of 10 becomes 7.
    image.SetWrapOrigin(45, -3);
    EXPECT_EQ(image.wrapOriginX, 5);
    EXPECT_EQ(image.wrapOriginY, 7);
    // Steps add up from one to the next. From (5, 7), 36 and 3 give 41 and 10, which wrap to (1,
    // 0). The last step takes 39 - 100 = -61 to 19, so more than one full width has to be wrapped.
    for (const Step& s : {Step{36, 3, 1, 0}, Step{-2, -1, 39, 9}, Step{-100, 25, 19, 4}}) {
        image.ScrollWrapped(s.dx, s.dy);
        EXPECT_EQ(image.wrapOriginX, s.x);
        EXPECT_EQ(image.wrapOriginY, s.y);
    }
}

TEST(Blit, SixteenBitKeysAndZoom) {
    for (int format : {0, 1}) {
        FormatScope f(format);
        struct Case {
            const char* name;
            bool keyPixels;
            int zoom;
        };
        for (const Case& c : {Case{"plain copy", false, 0}, Case{"keyed", true, 0}, Case{"zoom 1", false, 1},
                              Case{"zoom 2 keyed", true, 2}}) {
            CImage source(16, 8, 16, kImageSystem);
            FillSource(source);
            // The three key pixels are placed for the zooms: (0, 0) is sampled at each of them,
            // (4, 4) too, while (3, 1) is met only at zoom 0 because larger steps pass over odd
            // coordinates.
            SetPixel(source, 0, 0, ColorKey);
            SetPixel(source, 4, 4, ColorKey);
            SetPixel(source, 3, 1, ColorKey);
            source.hasKeyPixels = c.keyPixels;
            source.zoomShift = c.zoom;
            CImage target(20, 10, 16, kImageSystem);
            FillBackground(target);
            EXPECT_TRUE(source.BlitAt(2, 1, &target));
            const int step = 1 << c.zoom;
            // Zoomed blits skip key pixels even when hasKeyPixels is false, while the plain copy
            // at zoom 0 writes them like other pixels.
            const bool keyed = c.keyPixels || c.zoom > 0;
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 20; ++x) {
                    const int i = x - 2, j = y - 1;
                    uint16_t want = Background(x, y);
                    if (i >= 0 && j >= 0 && i < 16 / step && j < 8 / step) {
                        // A zoomed blit keeps the top left pixel of each step by step block: at
                        // zoom 2, target offset (1, 1) shows source pixel (4, 4), which is a key.
                        const int sx = i * step, sy = j * step;
                        const bool key = (sx == 0 && sy == 0) || (sx == 4 && sy == 4) || (sx == 3 && sy == 1);
                        if (!key)
                            want = SourceValue(sx, sy);
                        else if (!keyed)
                            want = ColorKey;
                    }
                    ASSERT_EQ(Pixel(target, x, y), want) << FormatName(format) << " " << c.name << " " << x << "," << y;
                }
        }
    }
}

TEST(Blit, EightBitOntoEightBitSkipsIndexZero) {
    CImage source(4, 2, 8, kImageSystem);
    // Both rows contain index 0, at different columns, so its pixels must let the target's 3 show
    // through.
    Paint8(source, {{5, 0, 7, 0}, {0, 9, 9, 1}});
    CImage target(8, 3, 8, kImageSystem);
    target.Fill8(3);
    EXPECT_TRUE(source.BlitAt(3, 1, &target)); // x rounds to 2
    const std::vector<std::vector<uint8_t>> expect = {
        {3, 3, 3, 3, 3, 3, 3, 3}, {3, 3, 5, 3, 7, 3, 3, 3}, {3, 3, 3, 9, 9, 1, 3, 3}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(Index(target, x, y), expect[y][x]) << x << "," << y;
    // Cut at the target's edges even with a larger clip rectangle.
    const GfxRect wide{0, 0, 64, 64};
    BlitParams p;
    p.x = 6;
    p.y = 2;
    p.source = {0, 0, 4, 2};
    p.clip = &wide;
    p.target = &target;
    // At (6, 2) just two columns and one row fit into the 8 x 3 target. The rest has to be cut,
    // not wrapped, so (0, 0) still holds 3.
    EXPECT_TRUE(source.Blit(p));
    EXPECT_EQ(Index(target, 6, 2), 5);
    EXPECT_EQ(Index(target, 0, 0), 3);
}

// A palette whose colour i is (i, 255 - i, i / 2), tables in the current format.
void MakeRampPalette(CPalette& palette) {
    for (int i = 0; i < 256; ++i) {
        palette.colors[i][0] = static_cast<uint8_t>(i);
        palette.colors[i][1] = static_cast<uint8_t>(255 - i);
        palette.colors[i][2] = static_cast<uint8_t>(i / 2);
    }
    // The tables hold packed 16-bit colours, so they have to be built after the colours are set
    // and while the wanted format is active.
    palette.BuildShadeTables();
}

// Mixes the index values that are treated specially with ordinary ones: 0 leaves the target alone,
// 1 halves what is there, and the rest run from 2 to 251 and are looked up in the palette.
uint8_t SourceIndex(int x, int y) {
    if ((x + y) % 5 == 0) return 0;
    if ((x * 3 + y) % 7 == 0) return 1;
    return static_cast<uint8_t>(2 + (x * 7 + y * 13) % 250);
}

TEST(Blit, EightBitOntoSixteenBitAtEveryZoom) {
    for (int format : {0, 1}) {
        FormatScope f(format);
        // Created inside the format loop, because tables built for one format would give wrong
        // pixels in the other.
        CPalette palette;
        MakeRampPalette(palette);
        for (int zoom = 0; zoom <= 4; ++zoom) {
            CImage source(32, 32, 8, kImageSystem);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) source.Lock()[y * source.pitch + x] = SourceIndex(x, y);
            source.Unlock();
            source.palette = &palette;
            source.zoomShift = zoom;
            CImage target(40, 36, 16, kImageSystem);
            FillBackground(target);
            EXPECT_TRUE(source.BlitAt(4, 2, &target));
            // From 32 pixels at zoom 0 down to 2 at zoom 4, so the whole picture fits into the
            // target at (4, 2) and no clipping is involved.
            const int size = 32 >> zoom;
            for (int y = 0; y < 36; ++y)
                for (int x = 0; x < 40; ++x) {
                    const int i = x - 4, j = y - 2;
                    uint16_t want = Background(x, y);
                    if (i >= 0 && j >= 0 && i < size && j < size) {
                        // Works out the index again from the sampled source position: at zoom 3,
                        // target offset (2, 1) shows source pixel (16, 8).
                        const uint8_t index = SourceIndex(i << zoom, j << zoom);
                        if (index == 1)
                            want = gfx::HalvePixel(want);
                        else if (index > 1)
                            want = CGfxAccess::PackColor(index, 255 - index, index / 2);
                    }
                    ASSERT_EQ(Pixel(target, x, y), want)
                        << FormatName(format) << " zoom " << zoom << " at " << x << "," << y;
                }
        }
    }
}

TEST(Blit, EightBitSourceSizesAtZoom) {
    FormatScope f(0);
    CPalette palette;
    MakeRampPalette(palette);
    struct Case {
        const char* name;
        int w, h, zoom;
        int drawnW, drawnH;
    };
    // The drawn size is the source size shifted by the zoom and then rounded down to an even
    // number. A width of 6 at zoom 1 gives 3 and so 2; at zoom 2 it gives 1 and so nothing. Three
    // rows at zoom 1 give one row, which is dropped as well.
    const Case cases[] = {
        {"one row at zoom 0 draws nothing", 8, 1, 0, 0, 0},
        {"two rows at zoom 0", 8, 2, 0, 8, 2},
        {"three rows at zoom 1 draw nothing", 8, 3, 1, 0, 0},
        {"four rows at zoom 1", 8, 4, 1, 4, 2},
        {"width cut to whole pairs at zoom 1", 6, 4, 1, 2, 2},
        {"width below one pair at zoom 2", 6, 8, 2, 0, 0},
        {"width of one pair at zoom 2", 8, 8, 2, 2, 2},
    };
    for (const Case& c : cases) {
        CImage source(c.w, c.h, 8, kImageSystem);
        // Index 200 is neither transparent nor a shadow, and its packed colour is not 0, so a
        // drawn pixel always stands out from the cleared target.
        source.Fill8(200);
        source.palette = &palette;
        source.zoomShift = c.zoom;
        CImage target(16, 8, 16, kImageSystem);
        target.Fill(0);
        // The return value is not checked here; the cases are judged by the pixels alone.
        source.BlitAt(0, 0, &target);
        int drawnW = 0, drawnH = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                if (Pixel(target, x, y) != 0) {
                    // Tracks the furthest drawn column and row plus one, which equals the drawn
                    // size because the blit starts at (0, 0).
                    drawnW = std::max(drawnW, x + 1);
                    drawnH = std::max(drawnH, y + 1);
                }
        EXPECT_EQ(drawnW, c.drawnW) << c.name;
        EXPECT_EQ(drawnH, c.drawnH) << c.name;
    }
}

TEST(Blit, EightBitOntoSixteenBitWrapsAroundTheTargetEdges) {
    FormatScope f(1);
    CPalette palette;
    MakeRampPalette(palette);
    CImage source(4, 4, 8, kImageSystem);
    Paint8(source, {{10, 11, 12, 13}, {20, 21, 22, 23}, {30, 31, 32, 33}, {40, 41, 42, 43}});
    source.palette = &palette;
    CImage target(8, 4, 16, kImageSystem);
    target.Fill(0);
    const GfxRect wide{0, 0, 16, 8}; // the map passes a clip wider than the target
    BlitParams p;
    p.x = 6;
    p.y = 2;
    p.source = {0, 0, 4, 4};
    p.clip = &wide;
    p.target = &target;
    EXPECT_TRUE(source.Blit(p));
    auto colour = [](int i) { return CGfxAccess::PackColor(i, 255 - i, i / 2); };
    // The 4 x 4 picture starts at (6, 2) in an 8 x 4 target, so its third and fourth columns
    // continue at 0 and 1, and its last two rows at the top.
    const int columns[4] = {6, 7, 0, 1}, rows[4] = {2, 3, 0, 1};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Pixel(target, columns[i], rows[j]), colour(10 * (j + 1) + i)) << i << "," << j;
    // Column 3 lies between the wrapped part and the part at the right edge, so it must keep the
    // cleared value.
    EXPECT_EQ(Pixel(target, 3, 0), 0);
}

TEST(Blit, ShadeChoosesTheDarkOrBrightTable) {
    FormatScope f(0);
    CPalette palette;
    // All entries get the same colour, so the result depends on the chosen shade table and not on
    // the index.
    for (int i = 0; i < 256; ++i) {
        palette.colors[i][0] = 100;
        palette.colors[i][1] = 60;
        palette.colors[i][2] = 180;
    }
    palette.BuildShadeTables();
    struct Case {
        int shade;
        uint16_t want;
    };
    // Shade 1 halves the channels and shade 2 takes one and a half times their value, stopping at
    // 255: 180 would become 270 and is held at 255.
    for (const Case& c : {Case{0, CGfxAccess::PackColor(100, 60, 180)}, Case{1, CGfxAccess::PackColor(50, 30, 90)},
                          Case{2, CGfxAccess::PackColor(150, 90, 255)}}) {
        CImage source(2, 2, 8, kImageSystem);
        source.Fill8(7);
        source.palette = &palette;
        source.shade = c.shade;
        CImage target(2, 2, 16, kImageSystem);
        source.BlitAt(0, 0, &target);
        EXPECT_EQ(Pixel(target, 1, 1), c.want) << c.shade;
    }
}

TEST(Blit, SystemOntoScreenCopiesRowsIntoTheDrawingSurface) {
    FormatScope f(0);
    CImage source(6, 3, 16, kImageSystem);
    FillSource(source);
    SetPixel(source, 1, 1, ColorKey); // a plain copy keeps key pixels
    GuardedSurface drawing(8, 4);
    CImage screen(8, 4, 16, kImageScreen);
    // The screen image draws into the surface attached here, so this has to come before the blit
    // and before the pitch is read. Eight 16-bit pixels give a pitch of 16.
    screen.AttachSurface(&drawing);
    EXPECT_EQ(screen.pitch, 16);
    EXPECT_TRUE(source.BlitAt(4, 2, &screen)); // cut to 4 x 2
    uint8_t* p = screen.Lock();
    uint16_t v;
    // Byte offset of column 4 in row 2, the first pixel of the copied block.
    std::memcpy(&v, p + 2 * 16 + 2 * 4, 2);
    EXPECT_EQ(v, SourceValue(0, 0));
    // Column 5 of row 3 is source pixel (1, 1), which holds the key value.
    std::memcpy(&v, p + 3 * 16 + 2 * 5, 2);
    EXPECT_EQ(v, ColorKey);
    std::memcpy(&v, p + 3 * 16 + 2 * 7, 2);
    EXPECT_EQ(v, SourceValue(3, 1));
    screen.Unlock();
    // The 6 x 3 source reaches past the right and bottom edges at this position, so an uncut copy
    // could run into the guard.
    EXPECT_TRUE(drawing.guardIntact());
}

TEST(Blit, VideoImagesUseTheSurfaceColourKey) {
    FormatScope f(0);
    CImage cursor(4, 2, 16, kImageVideo);
    FillSource(cursor);
    SetPixel(cursor, 1, 0, ColorKey);
    CImage target(8, 4, 16, kImageSystem);
    FillBackground(target);
    // The key pixel at source (1, 0) lands on (3, 1). It is copied here, because a video image
    // takes its key from the surface and not from the pixel value alone.
    cursor.BlitAt(2, 1, &target);
    EXPECT_EQ(Pixel(target, 3, 1), ColorKey); // no key set on the surface yet
    cursor.GetSurface()->hasColorKey = true;
    cursor.GetSurface()->colorKey = ColorKey;
    // Restores the background, since the first blit has already written the key value at (3, 1).
    FillBackground(target);
    cursor.BlitAt(2, 1, &target);
    EXPECT_EQ(Pixel(target, 3, 1), Background(3, 1));
    EXPECT_EQ(Pixel(target, 2, 1), SourceValue(0, 0));
    EXPECT_EQ(Pixel(target, 5, 2), SourceValue(3, 1));
}

TEST(Blit, ScreenAndStripKindsWithoutPixelsDrawNothing) {
    FormatScope f(0);
    CImage target(8, 4, 16, kImageSystem);
    FillBackground(target);
    // None of these images is given a surface or pixels, and the calls must return without
    // touching the target. All four kinds share one target, so a write by any of them is caught at
    // the end.
    for (int kind : {kImageScreen, kImageStripBlend, kImageStripLighten, kImageStripMultiply}) {
        CImage source(4, 2, 16, kind);
        source.BlitAt(0, 0, &target);
    }
    ExpectBlock(target, 0, 0, 0, 0, 0, 0, "nothing drawn");
}

TEST(Image, CopyWrappedReadsFromTheOriginOn) {
    FormatScope f(0);
    CImage source(4, 3, 16, kImageSystem);
    FillSource(source);
    CImage target(6, 4, 16, kImageSystem);
    FillBackground(target);
    // Places the picture at (1, 2) and starts reading at source column 3, row 1.
    source.CopyWrapped(1, 2, 3, 1, &target);
    // Rows 1, 2 then 0 of the source (cut at the bottom); columns 3, 0, 1, 2.
    const int sourceColumns[4] = {3, 0, 1, 2};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            uint16_t want = Background(x, y);
            // Target row 2 shows source row 1 and row 3 shows source row 2. The wrapped source row
            // 0 would fall on target row 4, which does not exist.
            if (y >= 2 && x >= 1 && x < 5) want = SourceValue(sourceColumns[x - 1], y == 2 ? 1 : 2);
            EXPECT_EQ(Pixel(target, x, y), want) << x << "," << y;
        }
}


// Rows wide enough for the long copy, placed and cut every way: each target
// pixel is the source pixel the wrap origin puts there, or untouched.
TEST(Image, CopyWrappedRowsPlacesAndCutsBothPieces) {
    FormatScope f(0);
    struct Case {
        const char* name;
        int width, height;       // of the source
        int targetWidth, targetHeight;
        int x, y, originX, originY, fromRow, toRow;
    };
    // The origin splits a row into two pieces: with origin 37 the first runs from column 37 to 99
    // and the second from 0 to 36. The cuts are chosen around that seam. With x = -50 and origin
    // 70, the first piece of 30 columns is lost entirely, and the second loses its first 20.
    const Case cases[] = {
        {"no wrap", 100, 5, 100, 5, 0, 0, 0, 0, 0, 5},
        {"both pieces", 100, 5, 100, 5, 0, 0, 37, 2, 0, 5},
        {"odd place: unaligned rows", 100, 5, 120, 7, 3, 1, 64, 4, 0, 5},
        {"first piece cut on the left", 100, 5, 100, 5, -20, 0, 70, 0, 0, 5},
        {"left cut into the second piece", 100, 5, 100, 5, -50, 0, 70, 0, 0, 5},
        {"second piece cut on the right", 100, 5, 80, 5, 0, 0, 30, 1, 0, 5},
        {"right cut into the first piece", 100, 5, 50, 5, 0, 0, 30, 1, 0, 5},
        {"rows cut above and below", 100, 6, 100, 4, 0, -1, 10, 5, 0, 6},
        {"a share of the rows", 100, 6, 100, 6, 0, 0, 10, 3, 2, 5},
        {"rows past the source ignored", 100, 4, 100, 6, 0, 0, 10, 3, -2, 9},
        {"wholly beside the target", 100, 4, 100, 4, 100, 0, 10, 1, 0, 4},
        {"origin beyond the size", 100, 4, 100, 4, 0, 0, 250, -3, 0, 4},
    };
    // The low byte holds the column and the high byte the row, so a mismatch can be read directly
    // as a source position. Widths here stay below 256, and 0x8000 marks untouched background.
    auto value = [](int x, int y) { return static_cast<uint16_t>(x + 256 * y); };
    auto background = [](int x, int y) { return static_cast<uint16_t>(0x8000 + x + 256 * y); };
    for (const Case& c : cases) {
        CImage source(c.width, c.height, 16, kImageSystem);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) SetPixel(source, x, y, value(x, y));
        CImage target(c.targetWidth, c.targetHeight, 16, kImageSystem);
        for (int y = 0; y < c.targetHeight; ++y)
            for (int x = 0; x < c.targetWidth; ++x) SetPixel(target, x, y, background(x, y));
        // The caller locks both images and passes the pointers, so both locks have to last until
        // the copy is done.
        const uint8_t* sp = source.Lock();
        uint8_t* tp = target.Lock();
        source.CopyWrappedRows(sp, c.x, c.y, c.originX, c.originY, target, tp, c.fromRow, c.toRow);
        target.Unlock();
        source.Unlock();
        // The remainder of a negative number is negative in C++, so the size is added before a
        // second remainder: origin -3 in 4 rows becomes 1, and 250 in 100 columns becomes 50.
        const int ox = ((c.originX % c.width) + c.width) % c.width;
        const int oy = ((c.originY % c.height) + c.height) % c.height;
        for (int y = 0; y < c.targetHeight; ++y)
            for (int x = 0; x < c.targetWidth; ++x) {
                const int i = x - c.x, j = y - c.y;
                // The row range counts rows of the placed picture, before the origin is applied.
                // It is cut to the picture's height, so -2 to 9 on a picture of 4 rows means 0 to
                // 4.
                const bool copied = i >= 0 && i < c.width && j >= 0 && j < c.height && j >= c.fromRow && j < c.toRow;
                const uint16_t want = copied ? value((ox + i) % c.width, (oy + j) % c.height) : background(x, y);
                ASSERT_EQ(Pixel(target, x, y), want) << c.name << " at " << x << "," << y;
            }
    }
}

} // namespace
