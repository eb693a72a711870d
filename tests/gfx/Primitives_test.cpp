/*
 * Draws lines, fills, triangles and rectangle effects on small images and compares the result with
 * pictures made of letters. A legend maps each letter to a colour: Paint() writes such a picture
 * into an image and Picture() reads one back. The Primitives tests run once per 16-bit format, and
 * their legend colours are chosen to look the same in both. Pen colour, colour key and back image
 * are state that the drawing calls read, so tests set them before the call.
 */
#include <gtest/gtest.h>

#include "GfxTest.h"
#include "gfx/ImageBase.h"

using namespace gfxtest;

namespace {

using Rows = std::vector<std::string>;

// Black background, red pen, and the reds of one, two and three halfway
// blends of black toward the pen.
const Legend kLineLegend{{{'.', {0, 0, 0}},
                          {'#', {248, 0, 0}},
                          {'a', {120, 0, 0}},
                          {'b', {184, 0, 0}},
                          {'c', {216, 0, 0}}}};

class Primitives : public ::testing::TestWithParam<int> {
protected:
    // The format is switched before the test body runs and put back when the fixture is destroyed,
    // so letters are turned into pixels in the format under test.
    Primitives() : format_(GetParam()) {}
    FormatScope format_;
};

INSTANTIATE_TEST_SUITE_P(BothFormats, Primitives, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

// Makes h rows of w equal letters, as a background to paint or as the expected picture of a call
// that draws nothing.
Rows Blank(int w, int h, char c = '.') { return Rows(h, std::string(w, c)); }

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    Rows expect;
};

// Which end is left out depends on the line. Horizontal lines miss their right end in either
// direction, so 5 to 2 and 2 to 5 both set columns 2 to 4. Vertical lines miss their second point,
// the steep slope only its first, and the exact diagonal both: (0, 0) to (3, 3) sets just (1, 1)
// and (2, 2).
TEST_P(Primitives, LinesSkipTheFirstPointAndStopEarlyOnFlatSlopes) {
    const LineCase cases[] = {
        {"horizontal right to left", 5, 3, 2, 3,
         {"........", "........", "........", "..###...", "........", "........"}},
        {"horizontal left to right", 2, 3, 5, 3,
         {"........", "........", "........", "..###...", "........", "........"}},
        {"shallow slope", 0, 0, 3, 1,
         {".##.....", "........", "........", "........", "........", "........"}},
        {"one step diagonal draws nothing", 1, 1, 2, 2, Blank(8, 6)},
        {"same point draws nothing", 4, 4, 4, 4, Blank(8, 6)},
        {"vertical down", 2, 1, 2, 4,
         {"........", "..#.....", "..#.....", "..#.....", "........", "........"}},
        {"vertical up", 2, 4, 2, 1,
         {"........", "........", "..#.....", "..#.....", "..#.....", "........"}},
        {"steep slope ends on the second point", 0, 0, 2, 5,
         {"........", "#.......", "#.......", ".#......", ".#......", "..#....."}},
        {"flat slope backwards", 7, 5, 0, 0,
         {"........", ".#......", "..#.....", "...##...", ".....#..", "......#."}},
        {"diagonal", 0, 0, 3, 3,
         {"........", ".#......", "..#.....", "........", "........", "........"}},
        {"clamped into the image", -20, 2, 30, 2,
         {"........", "........", "#######.", "........", "........", "........"}},
    };
    for (const LineCase& c : cases) {
        CImage image(8, 6, 16, kImageSystem);
        Paint(image, Blank(8, 6), kLineLegend);
        image.penColor = kLineLegend.pixel('#');
        image.DrawLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Picture(image, kLineLegend), c.expect) << c.name;
    }
}

TEST_P(Primitives, LineEndpointsOutsideTheImageAreClamped) {
    CImage image(100, 100, 16, kImageSystem);
    image.Fill(0);
    image.penColor = CGfxAccess::PackColor(248, 0, 0);
    // Each end is clamped on its own, which changes the slope. A line merely cut at the border
    // would reach row 99 near column 2, not column 0.
    image.DrawLine(5, 0, -10, 500); // ends at (0, 99)
    EXPECT_EQ(Pixel(image, 0, 99), image.penColor);
    EXPECT_EQ(Pixel(image, 5, 0), 0);
}

// Each drawn pixel blends its four neighbours halfway toward the pen. In five bits red goes from 0
// to 15 and then 23 on the way to 31, which are the letters a and b. On a diagonal the pixel
// between two steps is a neighbour of both, so it is blended twice.
TEST_P(Primitives, SmoothLinesBlendTheirNeighbours) {
    const LineCase cases[] = {
        {"horizontal", 2, 2, 5, 2,
         {"........", "..aaa...", ".a###a..", "..aaa...", "........"}},
        {"diagonal blends shared neighbours twice", 1, 1, 4, 4,
         {"........", "..a.....", ".a#b....", "..b#a...", "...a....", "........"}},
        {"clamped one pixel inside the edges", 0, 0, 7, 7,
         {"........", "..a.....", ".a#b....", "..b#b...", "...b#b..", "....b#a.", ".....a..", "........"}},
        {"vertical", 3, 1, 3, 4,
         {"...a....", "..a#a...", "..a#a...", "..a#a...", "...a....", "........"}},
    };
    for (const LineCase& c : cases) {
        // The height comes from the expected picture because the cases differ: clamping (7, 7) to
        // (6, 6) needs eight rows.
        const int h = static_cast<int>(c.expect.size());
        CImage image(8, h, 16, kImageSystem);
        Paint(image, Blank(8, h), kLineLegend);
        image.penColor = kLineLegend.pixel('#');
        image.DrawSmoothLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Picture(image, kLineLegend), c.expect) << c.name;
    }
}

// Magenta and its halves per channel, equal in both formats.
const Legend kEffectLegend{{{'X', {248, 0, 248}},
                            {'h', {120, 0, 120}},
                            {'.', {0, 0, 0}},
                            {'g', {128, 128, 128}},
                            {'r', {64, 0, 0}},
                            {'R', {192, 0, 0}},
                            {'M', {248, 0, 0}},
                            {'G', {0, 255, 0}},
                            {'q', {0, 128, 0}}}};

TEST_P(Primitives, DarkenHalvesPairsInTheRectangle) {
    CImage image(6, 3, 16, kImageSystem);
    Paint(image, Blank(6, 3, 'X'), kEffectLegend);
    // The right and bottom edges are exclusive, so after rounding the rectangle covers columns 0
    // to 3 of rows 0 and 1.
    image.DarkenRect({1, 0, 4, 2}); // left and right round down to even
    EXPECT_EQ(Picture(image, kEffectLegend), (Rows{"hhhhXX", "hhhhXX", "XXXXXX"}));
    image.DarkenRect({3, 2, 3, 3}); // empty after rounding
    EXPECT_EQ(Picture(image, kEffectLegend)[2], "XXXXXX");

    // The three effects work on 16-bit channels. On an 8-bit image they must leave the indices as
    // they are, since halving an index would only pick some other colour.
    CImage eight(8, 2, 8, kImageSystem);
    eight.Fill8(0x77);
    eight.DarkenRect({0, 0, 8, 2});
    eight.FadeRect({0, 0, 8, 2}, 20);
    eight.TintRect({0, 0, 8, 2}, 0.5f, 0.5f, 0.5f);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Index(eight, x, 1), 0x77);
}

TEST_P(Primitives, RectangleEffectsStayInsideSmallImages) {
    // A screen much larger than the image: the rectangle is cut to the image.
    CImage* savedBack = BackImage;
    CImage screen(64, 64, 16, kImageSystem);
    for (CImage* back : {&screen, static_cast<CImage*>(nullptr)}) {
        // The effects must take their limits from the image, not from the screen: with 64 by 64 as
        // the limit, the 60 by 60 rectangle would run past the 6 by 3 image. The null case shows
        // that they need no screen at all.
        BackImage = back;
        GuardedImage image(6, 3);
        Paint(image, Blank(6, 3, 'X'), kEffectLegend);
        image.DarkenRect({-5, -5, 60, 60});
        EXPECT_EQ(Picture(image, kEffectLegend), Blank(6, 3, 'h'));
        image.FadeRect({-5, -5, 60, 60}, 3);
        image.TintRect({-5, -5, 60, 60}, 2.0f, 2.0f, 2.0f);
        // Fade and tint have no expected picture here; what counts is that nothing was written
        // outside the pixels.
        EXPECT_TRUE(image.surface.guardIntact());
    }
    BackImage = savedBack;
}

TEST_P(Primitives, FadeLightensTowardWhite) {
    CImage image(4, 2, 16, kImageSystem);
    Paint(image, {"....", "...."}, kEffectLegend);
    image.FadeRect({0, 0, 2, 2}, 16);
    EXPECT_EQ(Picture(image, kEffectLegend), (Rows{"gg..", "gg.."}));
    image.FadeRect({0, 0, 4, 1}, 31);
    // Black at level 31 ends at 31 in each five-bit channel. In 5-6-5, green is handled without
    // its lowest bit and reaches 62 of 63, hence 0xFFDF and not 0xFFFF.
    EXPECT_EQ(Pixel(image, 3, 0), PixelFormat == 0 ? 0xFFDF : 0x7FFF);

    // Level 0 changes nothing in 5-5-5 and drops the lowest green bit in 5-6-5.
    const uint16_t samples[] = {0x0020, 0x7FFF, 0x1234, 0x4567};
    CImage probe(4, 1, 16, kImageSystem);
    for (int x = 0; x < 4; ++x) SetPixel(probe, x, 0, samples[x]);
    probe.FadeRect({0, 0, 4, 1}, 0);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Pixel(probe, x, 0), PixelFormat == 0 ? (samples[x] & ~0x0020) : samples[x]) << x;
}

TEST_P(Primitives, TintMultipliesChannelsButLeavesTheLastRowAndColumn) {
    CImage image(4, 3, 16, kImageSystem);
    Paint(image, Blank(4, 3, 'X'), kEffectLegend);
    image.TintRect({0, 0, 4, 3}, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(Picture(image, kEffectLegend), (Rows{"hhhX", "hhhX", "XXXX"}));

    // Two rows are needed to see row 0 change, because the last row is left alone. For the same
    // reason the X in the last column is not compared.
    CImage bright(4, 2, 16, kImageSystem);
    Paint(bright, {"rgqX", "...."}, kEffectLegend);
    bright.TintRect({0, 0, 4, 2}, 3.0f, 3.0f, 3.0f);
    // Red 8 becomes 24; grey is limited per channel; green reaches its top.
    EXPECT_EQ(Picture(bright, kEffectLegend)[0].substr(0, 3), "R?G");
    // The limited grey matches no letter of the legend and shows as a question mark above, so its
    // value is checked directly.
    EXPECT_EQ(Pixel(bright, 1, 0), CGfxAccess::PackColor(248, 255, 248));
}

const Legend kFillLegend{{{'k', {0, 255, 0}}, {'#', {248, 248, 248}}, {'f', {0, 0, 248}}}};

// The letter k is pure green, the colour key in both formats, and only pixels of that colour are
// replaced. From (1, 1) the pocket in column 4 can be reached only down column 1, along row 3 and
// up again, so the fill has to turn corners. Column 5 keeps the other pocket apart.
TEST_P(Primitives, FloodFillReplacesTheKeyRegionAroundTheSeed) {
    const Rows shape = {"########", "#kk#k#k#", "#k##k#k#", "#kkkk#k#", "########"};
    struct Case {
        const char* name;
        int x, y;
        Rows expect;
    };
    const Case cases[] = {
        {"concave region", 1, 1, {"########", "#ff#f#k#", "#f##f#k#", "#ffff#k#", "########"}},
        {"other pocket", 6, 3, {"########", "#kk#k#f#", "#k##k#f#", "#kkkk#f#", "########"}},
        {"seed not on the key changes nothing", 0, 0, shape},
        {"seed clamped into the image", 7, -40, shape},
        {"seed clamped onto a key pixel", 6, 2, {"########", "#kk#k#f#", "#k##k#f#", "#kkkk#f#", "########"}},
    };
    for (const Case& c : cases) {
        CImage image(8, 5, 16, kImageSystem);
        Paint(image, shape, kFillLegend);
        image.FloodFill(c.x, c.y, kFillLegend.pixel('f'));
        EXPECT_EQ(Picture(image, kFillLegend), c.expect) << c.name;
    }
    CImage image(8, 5, 16, kImageSystem);
    Paint(image, shape, kFillLegend);
    image.FloodFill(1, 1, ColorKey); // filling with the key itself does nothing
    EXPECT_EQ(Picture(image, kFillLegend), shape);
}

TEST_P(Primitives, FloodFillCoversAWholeScreen) {
    CImage image(1280, 1024, 16, kImageSystem);
    image.ClearToColorKey();
    // A snake of walls makes one long winding region.
    image.penColor = CGfxAccess::PackColor(248, 248, 248);
    // Vertical lines miss their second point, so the first wall of each pair leaves a gap from row
    // 1020 down and the second a gap in rows 0 to 3. The corridors between are one pixel wide and
    // join at alternating ends. With 638 walls the way through is over 600,000 pixels long, far
    // too deep for a fill that calls itself for every pixel.
    for (int x = 2; x < 1276; x += 4) {
        image.DrawLine(x, 0, x, 1020);
        image.DrawLine(x + 2, 1023, x + 2, 3);
    }
    const uint16_t blue = CGfxAccess::PackColor(0, 0, 248);
    image.FloodFill(0, 0, blue);
    EXPECT_EQ(Pixel(image, 0, 1023), blue);
    // The far right corner lies behind the last wall, at column 1276, so it turns blue only if the
    // fill went through every corridor.
    EXPECT_EQ(Pixel(image, 1279, 1023), blue);
    EXPECT_EQ(Pixel(image, 641, 512), blue);
    // Column 2 is the first wall and must keep its colour.
    EXPECT_NE(Pixel(image, 2, 512), blue);
}

const Legend kTriangleLegend{{{'.', {0, 0, 0}},
                              {'p', {248, 0, 0}},
                              {'q', {0, 0, 248}},
                              {'r', {0, 248, 248}},
                              {'s', {248, 248, 0}},
                              {'X', {248, 0, 248}},
                              {'h', {120, 0, 120}}}};

// Right and bottom edges are not drawn: the corners (6, 0) and (0, 6) stay black and row 0 covers
// columns 0 to 5. In the interpolated case the strip position is half of x, so column 5 gives 2
// and the last colour, at x = 6, does not appear. A triangle wholly outside still returns 1.
TEST_P(Primitives, TrianglesFillFromTheColourStrip) {
    const uint16_t strip[4] = {kTriangleLegend.pixel('p'), kTriangleLegend.pixel('q'),
                               kTriangleLegend.pixel('r'), kTriangleLegend.pixel('s')};
    struct Case {
        const char* name;
        int xs[3], ys[3], us[3];
        Rows expect;
    };
    const Case cases[] = {
        {"one colour", {0, 6, 0}, {0, 0, 6}, {3, 3, 3},
         {"ssssss..", "sssss...", "ssss....", "sss.....", "ss......", "s.......", "........", "........"}},
        {"vertex order does not matter", {0, 0, 6}, {6, 0, 0}, {3, 3, 3},
         {"ssssss..", "sssss...", "ssss....", "sss.....", "ss......", "s.......", "........", "........"}},
        {"strip positions interpolated across", {0, 6, 0}, {0, 0, 3}, {0, 3, 0},
         {"ppqqrr..", "ppqq....", "pp......", "........", "........", "........", "........", "........"}},
        {"wholly outside", {-20, -10, -15}, {0, 0, 5}, {0, 0, 0}, Blank(8, 8)},
    };
    for (const Case& c : cases) {
        CImage image(8, 8, 16, kImageSystem);
        Paint(image, Blank(8, 8), kTriangleLegend);
        EXPECT_EQ(image.FillTriangle(c.xs, c.ys, c.us, strip, 4, 0, 0), 1) << c.name;
        EXPECT_EQ(Picture(image, kTriangleLegend), c.expect) << c.name;
    }
}

TEST_P(Primitives, OffsetTrianglesAreShadows) {
    CImage image(8, 8, 16, kImageSystem);
    Paint(image, Blank(8, 8, 'X'), kTriangleLegend);
    const int xs[3] = {0, 6, 0}, ys[3] = {0, 0, 6}, us[3] = {0, 0, 0};
    // With no strip and an offset of (1, 1), the triangle halves the pixels under it, moved one
    // right and one down. Each pixel may be darkened only once; a second time would give a colour
    // darker than h.
    image.FillTriangle(xs, ys, us, nullptr, 0, 1, 1);
    EXPECT_EQ(Picture(image, kTriangleLegend),
              (Rows{"XXXXXXXX", "XhhhhhhX", "XhhhhhXX", "XhhhhXXX", "XhhhXXXX", "XhhXXXXX", "XhXXXXXX",
                    "XXXXXXXX"}));

    // An image of 1281 rows is refused: the call returns 0 and draws nothing. The strip is white,
    // so a single stray pixel would show against the black.
    CImage tall(4, 1281, 16, kImageSystem);
    tall.Fill(0);
    const uint16_t strip[1] = {0xFFFF};
    EXPECT_EQ(tall.FillTriangle(xs, ys, us, strip, 1, 0, 0), 0);
    EXPECT_EQ(Pixel(tall, 0, 0), 0);
}

TEST_P(Primitives, ByteTrianglesFillIndexImages) {
    CImage image(8, 6, 8, kImageSystem);
    image.Fill8(0);
    // Row y covers column 1 up to but not including 5 - y, which gives four pixels in row 0 and
    // one in row 3.
    const int xs[3] = {1, 5, 1}, ys[3] = {0, 0, 4};
    image.FillByteTriangle(xs, ys, 7);
    const std::vector<std::vector<uint8_t>> expect = {
        {0, 7, 7, 7, 7, 0, 0, 0}, {0, 7, 7, 7, 0, 0, 0, 0}, {0, 7, 7, 0, 0, 0, 0, 0},
        {0, 7, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(Index(image, x, y), expect[y][x]) << x << "," << y;
    // Columns and rows past the image are skipped.
    const int bx[3] = {-3, 20, 4}, by[3] = {-2, 3, 30};
    image.FillByteTriangle(bx, by, 9);
    EXPECT_EQ(Index(image, 4, 5), 9);
}

// Fill() works on 16-bit images and Fill8() on 8-bit ones; on the other kind each does nothing, so
// a call of the wrong sort leaves the pixels alone. ClearToColorKey() handles both and uses index
// 0 on 8-bit images.
TEST_P(Primitives, FillsAndKeyClears) {
    CImage sixteen(6, 2, 16, kImageSystem);
    sixteen.ClearToColorKey();
    EXPECT_EQ(Pixel(sixteen, 5, 1), ColorKey);
    sixteen.Fill(0x1234);
    EXPECT_EQ(Pixel(sixteen, 0, 0), 0x1234);
    EXPECT_EQ(Pixel(sixteen, 5, 1), 0x1234);
    sixteen.Fill8(9); // not an 8-bit image
    EXPECT_EQ(Pixel(sixteen, 0, 0), 0x1234);

    CImage eight(6, 2, 8, kImageSystem);
    eight.Fill8(9);
    EXPECT_EQ(Index(eight, 5, 1), 9);
    eight.Fill(0x1234); // not a 16-bit image
    EXPECT_EQ(Index(eight, 0, 0), 9);
    eight.ClearToColorKey();
    EXPECT_EQ(Index(eight, 3, 1), 0);
}

} // namespace
