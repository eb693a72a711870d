// Windows: sizes in whole tiles, the cascade of positions, clamping, the
// event answers and dragging, and the copy through the row span table with
// the shadow colour and the drop shadow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTest.h"

using namespace widgettest;

namespace {

// Each side is cut down to whole tiles and then raised to three tiles if smaller: 100 in tiles of
// 16 gives 6 * 16 = 96, while 20 gives 3 * 16 = 48. A frame value of 7 is taken as tiles of 8.
TEST(Window, SizesRoundToWholeTilesOfAtLeastThree) {
    WidgetBench bench(0, 1024, 768);
    const struct {
        int width, height, frame;
        int gotWidth, gotHeight, tile;
    } cases[] = {
        {20, 20, 16, 48, 48, 16}, {100, 100, 16, 96, 96, 16}, {20, 20, 8, 24, 24, 8},
        {50, 33, 8, 48, 32, 8},   {20, 100, 7, 24, 96, 8},
    };
    for (const auto& c : cases) {
        CWindow w;
        const WindowPos at{10, 40};
        w.Init(&at, c.width, c.height, c.frame);
        EXPECT_EQ(w.width, c.gotWidth) << c.width << " in frame " << c.frame;
        EXPECT_EQ(w.height, c.gotHeight);
        EXPECT_EQ(w.tileSize, c.tile);
        // The picture has the rounded size, not the size asked for.
        EXPECT_EQ(w.GetImage()->width, c.gotWidth);
    }
}

// The places come from state shared by all windows, which the bench resets: first (600, 100), then
// (310, 100), then 8 further right and down each time. The order of the windows in this test
// therefore matters.
TEST(Window, WindowsWithoutPositionCascadeOrOpenAtTheTutorialPlace) {
    WidgetBench bench(0, 1024, 768);
    const WindowPos expected[] = {{600, 100}, {310, 100}, {318, 108}, {326, 116}};
    for (const WindowPos& e : expected) {
        // Each window is gone before the next one opens, and the cascade moves on all the same.
        CWindow w;
        w.Init(nullptr, 100, 100, 16);
        EXPECT_EQ(w.x, e.x);
        EXPECT_EQ(w.y, e.y);
    }
    CWindow tall;
    tall.Init(nullptr, 100, 480, 16);
    // The cascade would put this window at y = 124, and 124 + 480 = 604 passes 500, so it is
    // raised to 20.
    EXPECT_EQ(tall.y, 500 - 480) << "a window reaching past 500 is raised";
    // The seam stays replaced until the bench is destroyed, so the cascade windows have to come
    // before it.
    Seams().isTutorialScenario = [] { return true; };
    CWindow tutorial;
    tutorial.Init(nullptr, 100, 100, 16);
    EXPECT_EQ(tutorial.x, 8);
    EXPECT_EQ(tutorial.y, 50);
    // GetCascade holds the next place to hand out: the tall window took 334, which leaves 342.
    EXPECT_EQ(CWindow::GetCascade().x, 342) << "the tutorial place leaves the cascade alone";
}

// InitRect limits the position itself. For a 96 x 96 window on this screen x ends at 780, y starts
// at 32 and y ends at 768 - 96 = 672; a position within those limits is kept.
TEST(Window, GivenPositionsAreClampedIntoTheMapArea) {
    WidgetBench bench(0, 1024, 768);
    const struct {
        WindowPos given;
        int x, y;
    } cases[] = {{{2000, 0}, 780, 32}, {{100, 700}, 100, 672}, {{700, 50}, 700, 50}};
    for (const auto& c : cases) {
        CWindow w;
        w.InitRect(&c.given, 96, 96, 16);
        EXPECT_EQ(w.x, c.x);
        EXPECT_EQ(w.y, c.y);
    }
    CWindow w;
    const WindowPos at{-20, 900};
    w.Init(&at, 96, 96, 16);
    // ClampToScreen uses other limits than InitRect: x may go down to 0, and the lowest y is 671,
    // one less than the 672 above.
    w.ClampToScreen();
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.y, 768 - 96 - 1);
}

// Answers seen here: 0 for a mouse event outside, 1 for message 72, 2 for a press inside and 3 for
// other mouse events inside. The hit test counts the point one past the last pixel: the window
// covers 600 to 695, yet 696 is inside and 697 is not. The press inside has to stay the last case,
// since the dragging below goes on from it.
TEST(Window, AnswersAndDragging) {
    WidgetBench bench(0, 1024, 768);
    CWindow w;
    const WindowPos at{600, 100};
    w.Init(&at, 96, 96, 16);
    // The window reads the current mouse position, not the event's.
    const struct {
        const char* what;
        int event, mx, my;
        bool held;
        int answer;
    } cases[] = {
        {"move inside", kInputMouseMove, 650, 150, false, 3},
        {"double click inside", kInputLeftDoubleClick, 650, 150, true, 3},
        {"release inside", kInputLeftUp, 696, 196, false, 3},
        {"press outside", kInputLeftDown, 500, 150, true, 0},
        {"move outside", kInputMouseMove, 697, 150, false, 0},
        {"close all windows", 72, 0, 0, false, 1},
        {"press inside brings to front", kInputLeftDown, 600, 100, true, 2},
    };
    for (const auto& c : cases) {
        WidgetBench::Mouse(c.mx, c.my, c.held);
        // Input events carry position 0, 0, which lies outside the window, so an answer of 3 can
        // come only from the mouse position set above.
        auto m = c.event == 72 ? std::unique_ptr<CZUEvent>(Message(72)) : std::unique_ptr<CZUEvent>(Input(c.event, 0, 0));
        EXPECT_EQ(w.HandleEvent(m.get()), c.answer) << c.what;
    }
    ASSERT_TRUE(w.dragging);
    // The press was exactly on the window's corner, so the grab offset is zero and the corner
    // lands on the mouse position itself.
    WidgetBench::Mouse(640, 300, true);
    auto held = Input(kInputLeftHeld, 0, 0);
    EXPECT_EQ(w.HandleEvent(held.get()), 3);
    EXPECT_EQ(w.x, 640);
    EXPECT_EQ(w.y, 300);
    WidgetBench::Mouse(5000, 300, true);
    w.HandleEvent(held.get());
    EXPECT_EQ(w.x, 1024 - 96 - 1) << "stops at the right edge";
    // No release event is sent: a plain move with the button up is enough to end the drag.
    WidgetBench::Mouse(5000, 300, false);
    auto move = Input(kInputMouseMove, 0, 0);
    w.HandleEvent(move.get());
    EXPECT_FALSE(w.dragging) << "the button was let go";
}

// Two overlapping windows on a 48 x 28 screen: the first drawn keeps its
// pixels, the second fills only what is left; the last column and row stay
// untouched; a shadow-colour pixel darkens the screen below it.
TEST(WindowGolden, OverlappingWindowsThroughTheSpanTable) {
    const gfxtest::Legend legend{{{'w', {255, 255, 255}},
                                  {'A', {200, 0, 0}},
                                  {'B', {0, 0, 200}},
                                  {'s', {35, 35, 35}},
                                  {'d', {63, 63, 63}}}};
    // The front window covers columns 4 to 27 and rows 2 to 25. The back one starts at (24, 8) and
    // would reach column 47 and row 31, but is cut after column 46 and row 26.
    const std::vector<std::string> expected = {
        "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
        "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAAwwwwwwwwwwwwwwwwwwww",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAAwwwwwwwwwwwwwwwwwwww",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAAwwwwwwwwwwwwwwwwwwww",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAAwwwwwwwwwwwwwwwwwwww",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAAwwwwwwwwwwwwwwwwwwww",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAAwwwwwwwwwwwwwwwwwwww",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBddBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBddBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBw",
        "wwwwwwwwwwwwwwwwwwwwwwwwBBBBBBBBBBBBBBBBBBBBBBBw",
        "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    };
    for (int format : {0, 1}) {
        SCOPED_TRACE(gfxtest::FormatName(format));
        WidgetBench bench(format, 48, 28);
        // Declared after the bench, so both windows are destroyed before it frees the frames and
        // the span table.
        CWindow front, back;
        const WindowPos a{4, 2}, b{24, 8};
        front.Init(&a, 24, 24, 8);
        back.Init(&b, 24, 24, 8);
        // Painting all 24 x 24 pixels replaces the skin that Init drew, so the result does not
        // depend on the sample art.
        gfxtest::Paint(*front.GetImage(), std::vector<std::string>(24, std::string(24, 'A')), legend);
        std::vector<std::string> backRows(24, std::string(24, 'B'));
        // Image pixel (18, 14) lands at 24 + 18 = 42, 8 + 14 = 22 on the screen, the first d in
        // the picture above.
        backRows[14].replace(18, 2, "ss"); // over free screen: darkens it
        backRows[15].replace(18, 2, "ss");
        backRows[14].replace(0, 2, "ss"); // under the front window: never drawn
        gfxtest::Paint(*back.GetImage(), backRows, legend);
        // Earlier frames leave nothing behind: the table is reset each frame.
        for (int frame = 0; frame < 2; ++frame) {
            // A shadow pixel is worked out from what the screen holds, so without a new white fill
            // the second frame would darken the dark pixels again.
            BackImage->Fill(CGfxAccess::PackColor(255, 255, 255));
            ResetRowSpanTable();
            front.Draw(0);
            back.Draw(0);
        }
        // The darkened pixels were white: (white >> 2) & (63, 63, 63) is
        // the packed (63, 63, 63) in both formats.
        EXPECT_EQ(gfxtest::Picture(*BackImage, legend), expected);
    }
}

// The window covers 50 to 97 both ways. The left strip starts somewhere below row 55, and the
// bottom strip ends before column 99, so the shadow is shifted left and down.
TEST(Window, DropShadowDarkensLeftOfAndBelowTheWindow) {
    WidgetBench bench(0, 200, 200);
    BackImage->Fill(CGfxAccess::PackColor(255, 255, 255));
    CWindow w;
    const WindowPos at{50, 50};
    w.Init(&at, 48, 48, 16);
    w.shadow = true;
    w.Draw(0);
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    EXPECT_NE(gfxtest::Pixel(*BackImage, 45, 70), white) << "left strip";
    EXPECT_NE(gfxtest::Pixel(*BackImage, 60, 100), white) << "bottom strip";
    EXPECT_EQ(gfxtest::Pixel(*BackImage, 45, 55), white) << "above the strip's start";
    EXPECT_EQ(gfxtest::Pixel(*BackImage, 99, 103), white) << "right of the bottom strip";
}

TEST(Window, FrameTilesTheSkin) {
    WidgetBench bench(0, 200, 200);
    CWindow w;
    const WindowPos at{0, 40};
    w.Init(&at, 64, 48, 16);
    CImage* image = w.GetImage();
    // Corners and edges come from their tiles: the outline all round.
    const uint16_t outline = gfxtest::Pixel(*image, 0, 0);
    // With the corner read above these are the four corners and one point on each edge; 63 and 47
    // are the last column and row of the 64 x 48 image.
    for (auto [x, y] : {std::pair{63, 0}, {0, 47}, {63, 47}, {30, 0}, {30, 47}, {0, 20}, {63, 20}})
        EXPECT_EQ(gfxtest::Pixel(*image, x, y), outline) << x << "," << y;
    EXPECT_NE(gfxtest::Pixel(*image, 30, 20), outline);
    // The middle is filled too: a pixel in ColorKey would mean no skin was drawn there.
    EXPECT_NE(gfxtest::Pixel(*image, 30, 20), ColorKey);
}

} // namespace
