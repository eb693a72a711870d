/*
 * Checks how a bar sprite fills its 44 by 7 image of palette indices, and how the static colour
 * tables choose the palette index nearest to a wanted colour. Results are read back from the
 * image's pixels as well as from GetFilled. The colour tables belong to the class, so
 * InitColourTables has to run before a bar is filled by country or by bar colour.
 */
#include <gtest/gtest.h>

#include "GfxTest.h"
#include "gfx/BarSprite.h"
#include "gfx/Palette.h"

using namespace gfxtest;

namespace {

// The pixels of the bar's image as rows of indices.
std::vector<std::vector<int>> Rows(CBarSprite& bar) {
    // Copies the pixels out, so a snapshot taken before SetFill can still be compared afterwards.
    CImageBase& image = *bar.GetImage();
    std::vector<std::vector<int>> rows(image.height, std::vector<int>(image.width));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            rows[y][x] = Index(image, x, y);
    return rows;
}

TEST(BarSprite, FillTable) {
    // The width is 40 * percent / 100 rounded down, held between 2 and 40: 99 gives 39.6 and so
    // 39, while 1 and -5 both give 2.
    struct Case {
        int percent, filled;
    } cases[] = {{0, 2},   {-5, 2},  {1, 2},    {5, 2},   {10, 4},
                 {50, 20}, {99, 39}, {100, 40}, {250, 40}};
    CBarSprite bar;
    ASSERT_EQ(bar.GetImage()->width, 44);
    ASSERT_EQ(bar.GetImage()->height, 7);
    const auto blank = Rows(bar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        bar.SetFill(c.percent, 7);
        EXPECT_EQ(bar.GetFilled(), c.filled);
        const auto rows = Rows(bar);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 44; ++x) {
                // The run is 40 columns by 3 rows; its unfilled part holds index 255, and the
                // border must stay as it was.
                const bool inRun = y >= 2 && y <= 4 && x >= 2 && x < 42;
                if (!inRun)
                    EXPECT_EQ(rows[y][x], blank[y][x]) << x << "," << y;
                else
                    EXPECT_EQ(rows[y][x], x - 2 < c.filled ? 7 : 255) << x << "," << y;
            }
    }
}

TEST(BarSprite, ColourTablesTakeTheNearestIndices) {
    CPalette palette;
    for (int i = 0; i < 256; ++i)
        palette.colors[i][0] = palette.colors[i][1] = palette.colors[i][2] = 128;
    // Indices 10.. hold the five bar colours, then a blue.
    const int colours[][3] = {{0, 250, 0},   {130, 250, 0}, {250, 250, 0},
                              {250, 160, 0}, {250, 0, 0},   {0, 0, 250}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k)
            palette.colors[10 + i][k] = static_cast<uint8_t>(colours[i][k]);
    CBarSprite::InitColourTables(
        [](int country, int& r, int& g, int& b) {
            if (country != 5) return false;
            r = 0, g = 0, b = 255;
            return true;
        },
        &palette);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(CBarSprite::BarColour(c), 10 + c);
    EXPECT_EQ(CBarSprite::BarColour(9), 14); // out of range: the last class
    EXPECT_EQ(CBarSprite::CountryColour(5), 15);
    EXPECT_EQ(CBarSprite::CountryColour(4), 0);
    EXPECT_EQ(CBarSprite::CountryColour(-1), 0);
    EXPECT_EQ(CBarSprite::CountryColour(297), 0);

    CBarSprite bar;
    bar.SetFillForCountry(50, 5);
    EXPECT_EQ(Index(*bar.GetImage(), 2, 3), 15);
    bar.SetFillBarColour(50, 4);
    // Half of 40 is 20 columns, 2 to 21, so column 22 is the first empty one.
    EXPECT_EQ(Index(*bar.GetImage(), 21, 4), 14);
    EXPECT_EQ(Index(*bar.GetImage(), 22, 4), 255);
}

} // namespace
