/*
 * Builds movement arrows from waypoints, draws them into a back buffer and checks their points,
 * colours and growth by reading pixels back. Path adds the waypoints and builds the spline, Show
 * sets how much of the band is grown, tick events lengthen it, and Draw paints through the current
 * map view. The back buffer, the view and the loaded ramps are global state, so a fixture sets
 * them up before drawing and restores or unloads them afterwards. The test of the player's army
 * goes further and drives the arrows from unit paths, leg dates and events delivered to the game
 * screen.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../gfx/GfxTest.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/IdTable.h"
#include "core/ZUEvent.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/PixelFormat.h"
#include "military/Army.h"
#include "screen/MapView.h"
#include "screen/MoveArrow.h"
#include "screen/ScreenBench.h"
#include "support/Goldens.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

constexpr int kWidth = 256, kHeight = 192;

// A back buffer of 256 x 192 in one pixel format, filled with grey, the map
// view over it at a zoom and centre, the small world's marker and the ramps.
class ArrowBench {
public:
    // The member initialisers put the pixel format and the game folder in force before the body
    // runs. The body relies on that: PackColor and LoadMoveArrows must work in the chosen format,
    // and the view is set up over the new back buffer before it is zoomed and scrolled.
    explicit ArrowBench(int format = 0, int zoom = 0, SMapPoint centre = {10080, 5000})
        : format_(format), folder_(halbrent::test::sampleWorldSmall()) {
        // The global is saved and put back by the destructor, so a bench can be built inside a
        // loop without disturbing what was there before.
        previous_ = BackImage;
        BackImage = new CImage(kWidth, kHeight, 16, kImageSystem);
        background = CGfxAccess::PackColor(200, 200, 200);
        BackImage->Fill(background);
        const SPoint a{0, 0}, b{kWidth, kHeight};
        SetupMapView(&a, &b);
        SetMapZoom(zoom);
        ScrollMapTo(centre.x, centre.y);
        LoadMoveArrows();
    }
    // Takes things down in the reverse order of the constructor. The format and folder scopes are
    // members, so they end after this body, and the ramps and the image are released while the
    // format is still in force.
    ~ArrowBench() {
        UnloadMoveArrows();
        ResetMapView();
        delete BackImage;
        BackImage = previous_;
    }
    ArrowBench(const ArrowBench&) = delete;
    ArrowBench& operator=(const ArrowBench&) = delete;

    // Reads one 16-bit pixel and does no range check, so callers must pass points inside the 256 x
    // 192 buffer.
    uint16_t At(int x, int y) const {
        return *reinterpret_cast<uint16_t*>(BackImage->PixelAddress(x, y));
    }
    uint16_t At(SPoint p) const { return At(p.x, p.y); }
    int Count(const std::function<bool(int x, int y, uint16_t)>& test) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (test(x, y, At(x, y))) ++n;
        return n;
    }
    // Asks for pure red of any strength, since the band is shaded by a ramp. The grey background
    // and the marker's face have green and blue in them and so do not count, and neither does
    // black.
    static bool IsRed(uint16_t p) {
        const gfx::Channels c = gfx::Split(p);
        return c.r > 0 && c.g == 0 && c.b == 0;
    }
    static bool IsGreen(uint16_t p) {
        const gfx::Channels c = gfx::Split(p);
        return c.g > 0 && c.r == 0 && c.b == 0;
    }

    uint16_t background = 0;

private:
    // Declared ahead of the folder scope, so the format is set first and reset last.
    gfxtest::FormatScope format_;
    gfxtest::GameFolderScope folder_;
    CImage* previous_ = nullptr;
};

// BuildSpline comes after the last waypoint because a middle waypoint's tangent depends on both
// its neighbours. The arrow is returned hidden; callers call Show before they draw.
std::unique_ptr<CMoveArrow> Path(std::initializer_list<SMapPoint> points) {
    auto arrow = std::make_unique<CMoveArrow>();
    for (const SMapPoint& p : points)
        arrow->AddWaypoint(p, true);
    arrow->BuildSpline();
    return arrow;
}

// Besides advancing the arrow, checks that it leaves the event untaken. The event lives on the
// stack and ends with this call.
void Tick(CMoveArrow& arrow, int ticks) {
    CAnimationTickEvent tick(ticks);
    EXPECT_EQ(arrow.HandleEvent(&tick), kEventNotTaken) << "the display list must keep the arrow";
}

// Packed anew at each call, because the value depends on the pixel format in force. It must be
// called while the bench that drew the picture is alive.
uint16_t MarkerFace() {
    return CGfxAccess::PackColor(250, 236, 200);
}

} // namespace

TEST(MoveArrow, DirectionsBySector) {
    struct Case {
        int dx, dy, direction;
    };
    // Directions run clockwise from 0 in the north, with y growing southwards. Each sector spans
    // 45 degrees around its heading: (10, -3) is 16.7 degrees north of east and stays 2, while
    // (10, -5) is 26.6 degrees, past the limit of 22.5, and becomes 1.
    const Case cases[] = {{0, -10, 0}, {10, -10, 1}, {10, 0, 2},  {10, 10, 3},
                          {0, 10, 4},  {-10, 10, 5}, {-10, 0, 6}, {-10, -10, 7},
                          {10, -3, 2}, {-10, 3, 6},  {10, -5, 1}}; // atan2(-5, 10) lies just past
                                                                   // -pi/8
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        EXPECT_EQ(ArrowDirection(c.dx, c.dy), c.direction);
    }
}

TEST(MoveArrow, TheRampsFollowThePixelFormat) {
    for (int format : {0, 1}) {
        SCOPED_TRACE(gfxtest::FormatName(format));
        ArrowBench bench(format);
        const uint16_t* red = MoveArrowRamp(false);
        const uint16_t* green = MoveArrowRamp(true);
        EXPECT_EQ(red[0], 0);
        EXPECT_EQ(green[0], 0);
        EXPECT_EQ(red[255], 0) << "sin(255 pi / 256) * 31 rounds to 0";
        // Entry 128 is the peak of the half sine, sin(pi / 2) = 1, so the channel is full. Green
        // has six bits in format 0 and five in format 1, hence 63 against 31.
        EXPECT_EQ(red[128], format == 0 ? 31 << 11 : 31 << 10);
        EXPECT_EQ(green[128], format == 0 ? 63 << 5 : 31 << 5);
        // sin(pi / 8) = 0.383: 31 x 0.383 = 11.9 rounds to 12, 63 x 0.383 = 24.1 to 24.
        EXPECT_EQ(red[32], format == 0 ? 12 << 11 : 12 << 10);
        EXPECT_EQ(green[32], format == 0 ? 24 << 5 : 12 << 5);
    }
    // The last bench has gone out of scope here. The ramp can still be asked for and read after
    // unloading, but its peak is cleared.
    EXPECT_EQ(MoveArrowRamp(false)[128], 0) << "unloaded";
}

TEST(MoveArrow, OneLegGivesSixteenPointsNoMarkerAndAHeadAtTheDestination) {
    ArrowBench bench;
    auto owned = Path({{10000, 5000}, {10160, 5000}});
    CMoveArrow& arrow = *owned;
    ASSERT_EQ(arrow.Points().size(), 16u);
    EXPECT_EQ(arrow.GetInitialLegs(), 1);
    EXPECT_EQ(arrow.Waypoints()[0].direction, 2);
    // Both tangents are the step itself: the curve is the straight line,
    // from t = 0.1 to t = 1.0375 a little beyond the destination.
    const SArrowPoint& first = arrow.Points().front();
    // Point i lies at t = 0.1 + i / 16, so the first centre is 10000 + 160 x 0.1 = 10016 and the
    // last 10000 + 160 x 1.0375 = 10166. The first edge points stay at the waypoint's own x, 6 to
    // either side of the line.
    EXPECT_EQ(first.cx, 10016);
    EXPECT_EQ(first.cy, 5000);
    EXPECT_EQ(first.ax, 10000);
    EXPECT_EQ(first.ay, 5006) << "edge A lies on the left of the way";
    EXPECT_EQ(first.by, 4994);
    EXPECT_EQ(arrow.Points().back().cx, 10166);

    arrow.Show(false);
    EXPECT_EQ(arrow.GetGrownLength(), 16);
    arrow.Draw(0);
    EXPECT_EQ(bench.Count([](int, int, uint16_t p) { return p == MarkerFace(); }), 0)
        << "a one-leg path has no marker";
    EXPECT_EQ(bench.Count([](int, int, uint16_t p) { return ArrowBench::IsGreen(p); }), 0)
        << "nothing travelled";
    // The band and the head: red along the middle up to the destination.
    for (int mx : {10020, 10080, 10150, 10160}) {
        SCOPED_TRACE(mx);
        EXPECT_TRUE(ArrowBench::IsRed(bench.At(MapToScreenPoint(mx, 5000))));
    }
    EXPECT_EQ(bench.At(MapToScreenPoint(10175, 5000)), bench.background) << "nothing past the head";
    // The shadow is offset by 6 downwards, so band and shadow together reach 5000 + 6 + 6 = 5012.
    // The probe at 5014 lies clear of both.
    EXPECT_EQ(bench.At(MapToScreenPoint(10080, 5014)), bench.background)
        << "the band is 12 pixels wide";
}

TEST(MoveArrow, IntermediateProvincesCarryTheirDirectionMarker) {
    ArrowBench bench;
    auto owned = Path({{10000, 4960}, {10080, 4960}, {10080, 5060}});
    CMoveArrow& arrow = *owned;
    ASSERT_EQ(arrow.Points().size(), 32u);
    // A waypoint's direction is that of the leg leaving it, which is what the marker on an
    // intermediate province shows.
    EXPECT_EQ(arrow.Waypoints()[1].direction, 4) << "the second leg goes south";
    // The middle waypoint's tangent is half the step from the first to the last.
    EXPECT_FLOAT_EQ(arrow.Waypoints()[1].tangentX, 40.0f);
    EXPECT_FLOAT_EQ(arrow.Waypoints()[1].tangentY, 50.0f);
    arrow.Show(false);
    arrow.Draw(0);
    const SPoint at = MapToScreenPoint(10080, 4960);
    EXPECT_GT(bench.Count([&](int x, int y, uint16_t p) {
        return p == MarkerFace() && std::abs(x - at.x) <= 8 && std::abs(y - at.y) <= 8;
    }),
              0);
    // The complement of the box above: marker pixels anywhere else would mean that the start or
    // the destination had been given a marker too.
    EXPECT_EQ(bench.Count([&](int x, int y, uint16_t p) {
        return p == MarkerFace() && (std::abs(x - at.x) > 8 || std::abs(y - at.y) > 8);
    }),
              0);
}

TEST(MoveArrow, ShownWithAnimationTheBandGrowsByTheTicks) {
    ArrowBench bench;
    auto owned = Path({{10000, 5000}, {10160, 5000}});
    CMoveArrow& arrow = *owned;
    arrow.Show(true);
    EXPECT_EQ(arrow.GetGrownLength(), 1);
    arrow.Draw(0);
    EXPECT_EQ(bench.Count([&](int, int, uint16_t p) { return p != bench.background; }), 0)
        << "one point draws nothing";
    // Each tick adds one point to the one that Show(true) starts with, so 5 ticks give 6 points,
    // the last of them index 5.
    Tick(arrow, 5);
    EXPECT_EQ(arrow.GetGrownLength(), 6);
    arrow.Draw(0);
    // Point 5 lies at 10000 + 160 x (0.1 + 5/16) = 10066.
    EXPECT_TRUE(ArrowBench::IsRed(bench.At(MapToScreenPoint(10040, 5000))));
    EXPECT_EQ(bench.At(MapToScreenPoint(10110, 5000)), bench.background);
    Tick(arrow, 1000);
    EXPECT_EQ(arrow.GetGrownLength(), 16) << "never past the last point";
    arrow.Hide();
    arrow.Show(true);
    EXPECT_EQ(arrow.GetGrownLength(), 1) << "shown again, it grows again";
}

TEST(MoveArrow, APathAcrossTheSeamBendsTheShortWay) {
    // The view lies just east of the seam: its origin is near x = 0.
    ArrowBench bench(0, 0, {200, 5000});
    auto owned = Path({{29900, 5000}, {100, 5000}});
    CMoveArrow& arrow = *owned;
    EXPECT_EQ(arrow.Waypoints()[0].direction, 2) << "east, across the seam";
    // The centres are not wrapped at the seam: x runs on beyond it instead of starting again near
    // 0. Neighbouring points thus stay close together, and a curve bent the long way round would
    // leave this range.
    for (const SArrowPoint& p : arrow.Points()) {
        EXPECT_GE(p.cx, 29900);
        EXPECT_LE(p.cx, 29900 + 160);
    }
    arrow.Show(false);
    arrow.Draw(0);
    // The part east of the seam shows at the view's west edge, and nothing
    // runs across the rest of the view.
    const SPoint end = MapToScreenPoint(100, 5000);
    ASSERT_GT(end.x, 0);
    EXPECT_TRUE(ArrowBench::IsRed(bench.At(end.x - 4, end.y)));
    EXPECT_EQ(bench.Count(
                  [&](int x, int, uint16_t p) { return x > end.x + 16 && p != bench.background; }),
              0);
}

TEST(MoveArrow, TheShadowFallsBesideTheBandExceptAtZoomThree) {
    for (int zoom : {0, 3}) {
        SCOPED_TRACE(zoom);
        ArrowBench bench(0, zoom, {10080, 5000});
        // At zoom 0 the view spans about 9952 to 10208, so both ends of this path lie outside it
        // and just the straight band is seen. The length keeps enough of the band in sight at zoom
        // 3.
        auto owned = Path({{9800, 5000}, {10360, 5000}});
        CMoveArrow& arrow = *owned;
        arrow.Show(false);
        arrow.Draw(0);
        // The shadow halves each channel of what lies beneath it. The shift moves a channel's
        // lowest bit into its neighbour, and the mask clears those strays.
        const uint16_t half = static_cast<uint16_t>((bench.background >> 1) & gfx::HalfMask());
        const int shaded = bench.Count([&](int, int, uint16_t p) { return p == half; });
        const int painted = bench.Count([](int, int, uint16_t p) { return ArrowBench::IsRed(p); });
        EXPECT_GT(painted, 0);
        if (zoom == 0)
            EXPECT_GT(shaded, 0) << "offset (4, 6)";
        else
            EXPECT_EQ(shaded, 0) << "offset (0, 0): the band covers its own shadow";
    }
}

TEST(MoveArrow, ProgressFromTheLegDates) {
    const CDate today{0, 5, 1880};
    auto day = [&](int offset) {
        CDate d = today;
        d.AddDays(offset);
        return d;
    };
    struct Case {
        const char* name;
        int start, arrival, now, legs, progress;
    };
    // Dates are offsets from today, a day is 100 long and a leg is worth 16. Half a day of a
    // one-day leg gives 0.5 x 16 = 8; with the start moved up to today, half a day of two gives 4.
    // At 250, 2.5 x 16 = 40 is cut to 16 for one leg but fits under the 48 of three. A leg that is
    // due at once gets the full cap, 2 x 16 = 32.
    const Case cases[] = {
        {"the leg starts later", 2, 4, 50, 1, 0},
        {"half of a one-day leg", 0, 1, 50, 1, 8},
        {"a start in the past counts from today", -3, 2, 50, 1, 4},
        {"past the arrival: capped at 16 a leg", 0, 1, 250, 1, 16},
        {"capped by the legs the path had", 0, 1, 250, 3, 40},
        {"an arrival before the start is due at once", 0, -2, 10, 2, 32},
        {"an arrival before today is due at once", -5, -1, 0, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArrowProgress(day(c.start), day(c.arrival), today, 100, c.now, c.legs),
                  c.progress);
    }
}

// The local player's army on the move: its arrow follows its path, reads
// its leg dates and goes when it stops.
TEST(MoveArrow, ThePlayersMovingUnitsShowTheirPaths) {
    screentest::ScreenBench bench;
    // Must come before the army is created, since its id is the key by which FindMoveArrow looks
    // up the arrow below.
    ResetObjectIds(kNullId, 0); // the arrow finds its unit by id
    const SPoint a{0, 0}, b{kWidth, kHeight};
    SetupMapView(&a, &b);
    ScrollMapTo(10080, 5000);
    LoadMoveArrows();
    const CDate today{0, 5, 1880};
    GetGameClock()->SetDate(today);
    GetProvince(1)->mapPoint = {10012, 4988}; // the counter stands at (-12, +12) of it on the move
    GetProvince(2)->mapPoint = {10100, 5000};
    GetProvince(3)->mapPoint = {10100, 5080};
    CArmy* army = bench.player->CreateArmy(1, "First", today, nullptr, nullptr);
    ASSERT_NE(army, nullptr);
    army->counterState = 3;

    SyncMoveArrows(bench.player);
    EXPECT_EQ(MoveArrowCount(), 0) << "a unit at rest has no arrow";

    // The path lists the provinces still ahead. The arrow adds the unit's own place in front, so
    // two entries make three waypoints and two legs.
    army->path.AddTail(2);
    army->path.AddTail(3);
    army->legStart = today;
    army->legStart.AddDays(-1);
    army->legArrival = today; // due: the first leg is travelled
    // The tick as the clock sends it: to the display list, whose interface
    // root hands it on to the game screen.
    ExecuteEvent(new CAnimationTickEvent(1));
    CMoveArrow* arrow = FindMoveArrow(army->GetId());
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->IsVisible());
    ASSERT_EQ(arrow->Waypoints().size(), 3u);
    EXPECT_EQ(arrow->Waypoints()[0].x, 10000);
    EXPECT_EQ(arrow->Waypoints()[0].y, 5000);
    // A new path grows from the unit: one point, and one more for the same
    // tick, which reaches the arrow's entry below the interface root.
    EXPECT_EQ(arrow->GetGrownLength(), 2) << "a new path grows from the unit";
    int entries = 0;
    for (CLayerEntry* e : bench.layers)
        if (e->object == arrow && e->depth == kArrowDepth && e->pass == 0) ++entries;
    EXPECT_EQ(entries, 1) << "drawn by the display list between the map and its overlays";

    // Grows the band to its full 32 points, so that the probes below meet the arrow whatever its
    // colour.
    Tick(*arrow, 100);
    BackImage->Fill(0);
    arrow->Draw(0);
    EXPECT_EQ(arrow->GetProgress(), 32) << "capped at 16 for each of the path's legs";
    EXPECT_TRUE(ArrowBench::IsGreen(*reinterpret_cast<uint16_t*>(BackImage->PixelAddress(
        MapToScreenPoint(10050, 5000).x, MapToScreenPoint(10050, 5000).y))));

    // No tick or sync follows before the check: Draw itself works out the progress from the unit's
    // current leg dates. The start, yesterday, counts from today, so none of the three days has
    // passed.
    army->legArrival.AddDays(3); // three days ahead: nothing travelled yet today
    BackImage->Fill(0);
    arrow->Draw(0);
    EXPECT_EQ(arrow->GetProgress(), 0);
    const SPoint ahead = MapToScreenPoint(10050, 5000);
    EXPECT_TRUE(
        ArrowBench::IsRed(*reinterpret_cast<uint16_t*>(BackImage->PixelAddress(ahead.x, ahead.y))));

    // Arrived in province 2: its waypoint leads now.
    army->path.RemoveNode(army->path.First());
    bench.Deliver(27);
    ASSERT_EQ(FindMoveArrow(army->GetId()), arrow) << "the same arrow, one leg shorter";
    EXPECT_EQ(arrow->Waypoints().size(), 2u);
    EXPECT_EQ(arrow->GetDroppedLegs(), 1);

    // A new order replaces the path: the arrow is built afresh.
    army->path.RemoveAll();
    army->path.AddTail(1);
    // The new path is not the remainder of the old one, so the arrow starts over with no dropped
    // legs and a first leg count of 1. The pointer is looked up again because the rebuilt arrow
    // may be another object.
    bench.Deliver(27);
    arrow = FindMoveArrow(army->GetId());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetDroppedLegs(), 0);
    EXPECT_EQ(arrow->GetInitialLegs(), 1);

    army->path.RemoveAll();
    bench.Deliver(27);
    EXPECT_EQ(FindMoveArrow(army->GetId()), nullptr) << "stopped: the arrow goes";
    EXPECT_EQ(MoveArrowCount(), 0);
    // This test loaded the arrows itself, outside ArrowBench, so it must also unload them. That is
    // done before the countries and the id table through which arrows find their units are
    // cleared.
    UnloadMoveArrows();
    DestroyAllCountries();
    ClearIdTable();
}

TEST(MoveArrow, ArrivalDropsTheFirstWaypoint) {
    auto owned = Path({{10000, 5000}, {10100, 5000}, {10100, 5100}});
    CMoveArrow& arrow = *owned;
    arrow.Show(false);
    ASSERT_EQ(arrow.GetGrownLength(), 32);
    // Dropping a waypoint removes its leg's 16 points from the front, and the grown length shrinks
    // with them: 32 - 16 = 16, so the part that remains stays fully grown.
    arrow.DropFirstWaypoint();
    EXPECT_EQ(arrow.Waypoints().size(), 2u);
    EXPECT_EQ(arrow.Points().size(), 16u);
    EXPECT_EQ(arrow.GetGrownLength(), 16);
    EXPECT_EQ(arrow.GetDroppedLegs(), 1);
    EXPECT_EQ(arrow.GetInitialLegs(), 2) << "the path's first leg count is kept";
    arrow.DropFirstWaypoint();
    arrow.DropFirstWaypoint();
    arrow.DropFirstWaypoint(); // nothing left to drop
    EXPECT_TRUE(arrow.Points().empty());
    // The grown length stops at 1 even with no points left, so Draw cannot take it as proof that
    // there is a point to read.
    EXPECT_EQ(arrow.GetGrownLength(), 1);
    arrow.Draw(0); // nothing to draw, nothing read out of range
    arrow.ClearPath();
    EXPECT_EQ(arrow.GetInitialLegs(), -1);
    arrow.Hide();
}

// An arrow keeps its band between frames; after each change it must draw
// exactly what an arrow that never drew before draws in the same state.
TEST(MoveArrow, AKeptBandDrawsAsAFreshOneAfterEachChange) {
    const std::vector<SMapPoint> path = {{9950, 4990}, {10060, 4990}, {10090, 5060}, {10000, 5090}};
    struct Change {
        const char* name;
        std::function<void(CMoveArrow&)> apply;
    };
    // Each change is applied to both arrows in turn. Those to the view name an absolute place or
    // zoom, so the second application leaves the view as the first did.
    const Change changes[] = {
        {"nothing", [](CMoveArrow&) {}},
        {"view scrolled", [](CMoveArrow&) { ScrollMapTo(10200, 5060); }},
        {"view scrolled less than a block", [](CMoveArrow&) { ScrollMapTo(10083, 5001); }},
        {"zoomed out", [](CMoveArrow&) { SetMapZoom(1); }},
        {"zoomed out to the shadow's own place", [](CMoveArrow&) { SetMapZoom(3); }},
        {"grown by ticks",
         [](CMoveArrow& a) {
             // Hiding first makes Show(true) start the growth again at 1; 20 ticks then give 21 of
             // the 48 points.
             a.Hide();
             a.Show(true);
             Tick(a, 20);
         }},
        {"first waypoint dropped", [](CMoveArrow& a) { a.DropFirstWaypoint(); }},
        {"new path",
         [](CMoveArrow& a) {
             a.Hide();
             a.ClearPath();
             for (const SMapPoint p : {SMapPoint{10100, 4950}, SMapPoint{9990, 5040}})
                 a.AddWaypoint(p, true);
             a.BuildSpline();
             a.Show(false);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        ArrowBench bench;
        std::unique_ptr<CMoveArrow> kept = Path({path[0], path[1], path[2], path[3]});
        std::unique_ptr<CMoveArrow> fresh = Path({path[0], path[1], path[2], path[3]});
        kept->Show(false);
        fresh->Show(false);
        // Two draws before the change let the arrow build up what it keeps, so the change meets a
        // filled cache and not an empty one.
        kept->Draw(0);
        kept->Draw(0);
        change.apply(*kept);
        change.apply(*fresh);
        // Drawn once straight away, once keeping the runs, then from them.
        kept->Draw(0);
        kept->Draw(0);

        // The buffer is cleared so that the picture comes from this one draw. The shadow darkens
        // what is already there, so drawing over earlier frames would give other pixels than the
        // fresh arrow's single draw.
        BackImage->Fill(bench.background);
        kept->Draw(0);
        std::vector<uint16_t> drawn;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                drawn.push_back(bench.At(x, y));
        BackImage->Fill(bench.background);
        fresh->Draw(0);
        int differ = 0, painted = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                differ += drawn[static_cast<size_t>(y) * kWidth + x] != bench.At(x, y);
                // Guards the comparison: two empty pictures would also match.
                painted += ArrowBench::IsRed(bench.At(x, y));
            }
        EXPECT_GT(painted, 0) << "the band must be on the picture";
        EXPECT_EQ(differ, 0);
    }
}

TEST(MoveArrow, GoldenArrowInBothFormats) {
    for (int format : {0, 1}) {
        SCOPED_TRACE(gfxtest::FormatName(format));
        ArrowBench bench(format);
        auto owned = Path({{10000, 4990}, {10060, 4990}, {10090, 5030}});
        CMoveArrow& arrow = *owned;
        arrow.Show(false);
        arrow.Draw(0);
        const SPoint at = MapToScreenPoint(10000, 4990);
        // Raw pixel values differ between the formats, so each has its own golden. The rectangle
        // is placed relative to the first waypoint and leaves room around the path, which spans 90
        // by 40, for the band's width, the shadow and the head.
        halbrent::test::ExpectGolden(
            HALBRENT_SCREEN_GOLDENS, std::string("move_arrow_") + gfxtest::FormatName(format),
            halbrent::test::HexRows(BackImage->PixelAddress(0, 0), BackImage->pitch, at.x - 4,
                                    at.y - 12, at.x + 104, at.y + 56));
    }
}
