// Hints: the countdown on the timer ticks, hints finished by flag, the info
// arrow's placement, its ending by message 143 or by the button it points
// at, its angle, and the arrow picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WidgetTest.h"

using namespace widgettest;

namespace {

// Each test gets its own bench with a 1024 x 768 screen. The bench is a member, so it exists
// before SetUp creates the hint layer, and layer is only a borrowed pointer to what GetHintLayer
// answers.
class Hints : public ::testing::Test {
protected:
    void SetUp() override {
        CreateHintLayer();
        layer = GetHintLayer();
    }
    WidgetBench bench{0, 1024, 768};
    CHintLayer* layer = nullptr;
};

TEST_F(Hints, CountdownReportsWholeUnitsAndEndsAt280TicksWhilePaused) {
    ASSERT_FALSE(GetGameClock()->IsRunning());
    auto* countdown = new CHintText(4, "Waiting");
    layer->AddTail(countdown);
    // The advances add up to 0, 69, 70, 279 and 280 ticks, and a unit lasts 70. After 69 ticks 211
    // are left, which is 3 whole units; after 279 one tick is left, which is 0 units, yet the hint
    // still stands.
    const struct {
        int advance, remaining, count;
    } steps[] = {{0, 4, 1}, {69, 3, 1}, {1, 3, 1}, {209, 0, 1}, {1, 0, 0}};
    auto tick = Input(kTick);
    for (const auto& s : steps) {
        WidgetBench::Advance(s.advance);
        // The remaining time is read before the tick event and the count after it. In the last
        // step the countdown therefore still answers 0 and is dropped only by the event that
        // follows.
        if (layer->GetCount() == 1) {
            EXPECT_EQ(countdown->GetRemaining(), s.remaining);
        }
        EXPECT_EQ(layer->HandleEvent(tick.get()), 0) << "the layer never takes an event";
        EXPECT_EQ(layer->GetCount(), s.count) << WidgetBench::Now();
    }
    // The layer stays in the layer list after its last hint has gone.
    EXPECT_EQ(g_pLayerList->GetCount(), 1);
}

TEST_F(Hints, HintFinishedByFlagStaysUntilTheFlagIsSet) {
    auto* hint = new CHintText(0, nullptr); // its handler answers 1 at once
    // With this flag the handler's answer of 1 is not enough to remove the hint; only finished
    // counts.
    hint->finishedByFlag = true;
    layer->AddTail(hint);
    auto tick = Input(kTick);
    layer->HandleEvent(tick.get());
    EXPECT_EQ(layer->GetCount(), 1);
    hint->finished = true;
    layer->HandleEvent(tick.get());
    EXPECT_EQ(layer->GetCount(), 0);
}

TEST_F(Hints, PointArrowStandsUpRightOfItsTargetOrBelowNearTheTop) {
    // The arrow stands 32 pixels from its point on both axes. At (10, 10) going up would give y =
    // -22, so it goes down to 42; at x = 1020 going right would give 1052, past the screen, so it
    // goes left to 988.
    const struct {
        int x, y, ax, ay;
    } cases[] = {{10, 10, 42, 42}, {300, 200, 332, 168}, {1020, 300, 988, 268}};
    auto tick = Input(kTick);
    for (const auto& c : cases) {
        CInfoArrow arrow(c.x, c.y, "Here");
        EXPECT_EQ(arrow.arrowX, c.ax);
        EXPECT_EQ(arrow.arrowY, c.ay);
        // A tick must leave an arrow with a fixed point where its constructor put it.
        EXPECT_EQ(arrow.HandleEvent(tick.get()), 0);
        EXPECT_EQ(arrow.arrowX, c.ax);
        EXPECT_EQ(arrow.arrowY, c.ay);
        ASSERT_NE(arrow.textBox, nullptr);
        EXPECT_EQ(arrow.textBox->x, c.ax + 32);
        EXPECT_EQ(arrow.textBox->height, 48) << "one line, three tiles at least";
    }
}

TEST_F(Hints, AngleOfTheArrowAndATargetUnderIt) {
    CInfoArrow arrow(100, 100, nullptr); // arrow at (132, 68): target down-left
    EXPECT_EQ(arrow.angle, 225);
    // Angles run clockwise from straight up, with y growing downwards: a target to the right gives
    // 90, below 180, to the left 270 and above 0.
    const struct {
        int tx, ty, angle;
    } cases[] = {{200, 68, 90}, {132, 200, 180}, {0, 68, 270}, {132, 0, 90 - 90}};
    for (const auto& c : cases) {
        arrow.targetX = c.tx;
        arrow.targetY = c.ty;
        arrow.UpdateAngle();
        EXPECT_EQ(arrow.angle, c.angle) << c.tx << "," << c.ty;
    }
    // 123 is none of the angles tested above, so finding it again shows that UpdateAngle left the
    // field alone.
    arrow.angle = 123;
    arrow.targetX = arrow.arrowX;
    arrow.targetY = arrow.arrowY;
    arrow.UpdateAngle();
    EXPECT_EQ(arrow.angle, 123) << "on its target the arrow keeps its angle";
}

TEST_F(Hints, Message143EndsEveryArrowAndAPressedBarButtonEndsItsArrow) {
    layer->AddTail(new CInfoArrow(10, 10, nullptr));
    layer->AddTail(new CInfoArrow(400, 300, "There"));
    layer->AddTail(new CHintText(10, nullptr));
    auto tick = Input(kTick);
    layer->HandleEvent(tick.get());
    EXPECT_EQ(layer->GetCount(), 3);
    auto end = Message(143);
    layer->HandleEvent(end.get());
    EXPECT_EQ(layer->GetCount(), 1) << "only the countdown is left";

    CButton barButton("gfx\\interface\\btn_pil_up.bmp", 0, -1);
    barButton.SetPosition(500, 5);
    // Only index 3 has a button, so the arrow's button number has to reach the hook unchanged for
    // the target to be found.
    WidgetHooks().barButton = [&](int index) { return index == 3 ? &barButton : nullptr; };
    auto* arrow = new CInfoArrow(0, 0, nullptr);
    // The -1 pair takes the fixed point away, so the next tick takes the target from the button
    // instead.
    arrow->pointX = arrow->pointY = -1;
    arrow->button = 3;
    layer->AddTail(arrow);
    layer->HandleEvent(tick.get());
    ASSERT_EQ(layer->GetCount(), 2);
    // The target lies 8 pixels right of the button's left edge at 500, and the arrow another 8 to
    // the right of that.
    EXPECT_EQ(arrow->targetX, 508);
    EXPECT_EQ(arrow->arrowX, 516);
    EXPECT_EQ(arrow->arrowY, 5 + 16) << "below the button: above it lies off the screen";
    barButton.SetDown();
    layer->HandleEvent(tick.get());
    EXPECT_EQ(layer->GetCount(), 1);
}

TEST_F(Hints, UntimedFlagAndEndTickOnGameTicks) {
    auto* arrow = new CInfoArrow(50, 50, nullptr);
    // endTick only matters once untimed is off. It is set three game ticks ahead, and the ten
    // ticks advanced while paused must not use them up.
    arrow->untimed = false;
    arrow->endTick = CurrentGameTicks() + 3;
    layer->AddTail(arrow);
    CGameClock* clock = GetGameClock();
    // The gate is opened before SetRunning, so that the clock can run and the next three ticks
    // count as game ticks.
    ClockGates().localPlayerExists = true;
    auto tick = Input(kTick);
    WidgetBench::Advance(10); // paused: game ticks stand still
    layer->HandleEvent(tick.get());
    EXPECT_EQ(layer->GetCount(), 1);
    clock->SetRunning(true);
    WidgetBench::Advance(3);
    layer->HandleEvent(tick.get());
    EXPECT_EQ(layer->GetCount(), 0);
}

TEST_F(Hints, ProvinceArrowStandsOffTheProvinceTowardsTheViewCentre) {
    WidgetHooks().provinceCentre = [](int id, int& x, int& y) {
        if (id != 7) return false;
        x = 1300;
        y = 700;
        return true;
    };
    // The view starts at (1000, 400) on the map at zoom 0, so the province at (1300, 700) shows at
    // (300, 300).
    WidgetHooks().mapView = [](int& ox, int& oy, int& w, int& h, int& zoom) {
        ox = 1000;
        oy = 400;
        w = 780;
        h = 768;
        zoom = 0;
    };
    std::unique_ptr<CInfoArrow> arrow(CInfoArrow::CInfoArrowAtProvince(7, "Capital"));
    EXPECT_EQ(arrow->targetX, 300);
    EXPECT_EQ(arrow->targetY, 300);
    // The view's centre (390, 384) lies down-right: 32 pixels that way.
    const double dx = arrow->arrowX - 300, dy = arrow->arrowY - 300;
    // The way to the centre is (90, 84), about 123 long; 32 pixels of it are about (23.4, 21.9).
    // Whole coordinates make the length a little off, hence the tolerance.
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 32.0, 1.5);
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0);
    std::unique_ptr<CInfoArrow> unknown(CInfoArrow::CInfoArrowAtProvince(8, nullptr));
    auto tick = Input(kTick);
    EXPECT_EQ(unknown->HandleEvent(tick.get()), 0) << "an unknown province leaves it where it is";
}

// The arrow picture at angle 0: tip up, notch below the centre, the shadow
// (index 1) five pixels down-right of the body (index 5); cropped.
TEST_F(Hints, ArrowPicture) {
    CInfoArrow arrow(500, 500, nullptr);
    arrow.angle = 0;
    arrow.RenderArrow();
    CImageBase& img = *arrow.arrow->GetImage();
    const std::vector<std::string> expected = {
        // rows 8..13, columns 28..36: the tip
        ".........",
        "...5.....",
        "...5.....",
        "...5.....",
        "..555....",
        "..555....",
    };
    std::vector<std::string> got;
    for (int y = 8; y < 14; ++y) {
        std::string row;
        for (int x = 28; x < 37; ++x) {
            // A single digit stands for the index, which works for indexes up to 9; the arrow uses
            // 0, 1 and 5.
            const int v = gfxtest::Index(img, x, y);
            row += v == 0 ? '.' : static_cast<char>('0' + v);
        }
        got.push_back(row);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(gfxtest::Index(img, 32, 56), 0) << "the notch stays open";
    EXPECT_EQ(gfxtest::Index(img, 32, 47), 1) << "the shadow shows through the notch";
    EXPECT_EQ(gfxtest::Index(img, 17, 53), 5) << "the left back";
    EXPECT_EQ(gfxtest::Index(img, 51, 60), 1) << "the shadow below the right back";
    // Drawn to the screen in both formats through the arrows palette.
    for (int format : {0, 1}) {
        gfxtest::FormatScope scope(format);
        // The packed colours depend on the pixel format, so the palettes are rebuilt after each
        // switch and before drawing.
        RebuildAllPalettes();
        BackImage->Fill(0);
        arrow.Draw(0);
        const CPalette* palette = arrow.arrow->GetPalette();
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(gfxtest::Pixel(*BackImage, arrow.arrowX, arrow.arrowY),
                  CGfxAccess::PackColor(palette->colors[5][0], palette->colors[5][1], palette->colors[5][2]));
    }
}

} // namespace
