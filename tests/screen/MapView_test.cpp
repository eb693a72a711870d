#include <gtest/gtest.h>

#include <functional>

#include "core/CriticalError.h"
#include "core/ZUEvent.h"
#include "gfx/GfxAccess.h"
#include "gfx/InputAccess.h"
#include "platform/Input.h"
#include "screen/MapHooks.h"
#include "screen/MapTestSupport.h"

namespace {

SPoint P(int x, int y) { return {x, y}; }

// A view of the given rectangle at a zoom, centred on a point.
void View(int left, int top, int right, int bottom, int zoom, int cx, int cy) {
    const SPoint a = P(left, top), b = P(right, bottom);
    SetupMapView(&a, &b);
    SetMapZoom(zoom);
    ScrollMapTo(cx, cy);
}

class MapViewTest : public ::testing::Test {
protected:
    void TearDown() override {
        ResetMapView();
        ResetMapHooks();
    }
    // A 1024 x 768 screen with the map window's view on it, centred at
    // (15000, 5000).
    void ScreenWithMap() {
        CGfxAccess::Init(false);
        ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
        SetupMapView(nullptr, nullptr);
        ScrollMapTo(15000, 5000);
    }
    // One loop tick offered to the map window.
    static void Tick(CMapWindow& window) {
        CCatalogueEvent message(26, CObjectId(-1, -1));
        window.HandleEvent(&message);
    }
    static void MouseAt(int x, int y) {
        platform::inject::mouseMove(x, y);
        CInputAccess::PollMouse();
    }
};

} // namespace

TEST_F(MapViewTest, SetupRoundsToBlocks) {
    struct Case {
        int left, top, right, bottom;
        int columns, rows, width, height;
    };
    const Case cases[] = {
        {640, 160, 960, 384, 10, 7, 320, 224},
        {0, 0, 1024, 768, 32, 24, 1024, 768},
        {0, 0, 1280, 1024, 40, 32, 1280, 1024},
        {0, 0, 1000, 750, 31, 24, 992, 768}, // right down, bottom up to 32
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        View(c.left, c.top, c.right, c.bottom, 2, 5000, 5000);
        const SMapViewState& v = MapView();
        EXPECT_EQ(v.columns, c.columns);
        EXPECT_EQ(v.rows, c.rows);
        EXPECT_EQ(v.right - v.left, c.width);
        EXPECT_EQ(v.bottom - v.top, c.height);
        ASSERT_NE(v.image, nullptr);
        EXPECT_EQ(v.dirty.size(), static_cast<size_t>(c.columns * c.rows));
        EXPECT_TRUE(v.mapDirty);
        // Set-up puts the zoom back to 0.
        SetupMapView(nullptr, nullptr);
        EXPECT_EQ(GetMapZoom(), 0);
    }
}

TEST_F(MapViewTest, CentringWrapsClampsAndAlignsTheOrigin) {
    struct Case {
        const char* name;
        int mode, zoom, x, y;
        int centreX, centreY, originX, originY;
    };
    // A 1024 x 768 view: half 512 x 384 screen pixels.
    const Case cases[] = {
        {"-1 wraps to the last column", 1, 0, -1, 5000, 29951, 5000, 29408, 4608},
        {"origin wraps across the seam", 1, 0, 100, 5000, 100, 5000, 29536, 4608},
        {"past the east edge", 1, 0, 29952 + 40, 5000, 40, 5000, 29472, 4608},
        {"y is clamped to the map", 1, 0, 5000, 20000, 5000, 11519, 4480, 11104},
        {"above the map the origin goes negative", 1, 0, 5000, 0, 5000, 0, 4480, -384},
        {"zoom 3 aligns to 256", 1, 3, 15000, 5000, 15000, 5000, 10752, 1792},
        {"mode 0 keeps the view inside", 0, 0, 10, 10, 512, 384, 0, 0},
        {"mode 0 at the far corner", 0, 0, 29951, 11519, 29439, 11135, 28896, 10720},
        {"mode 2 clamps the centre", 2, 0, -50, -50, 0, 0, 29440, -384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetHorizontalMode(c.mode);
        View(0, 0, 1024, 768, c.zoom, c.x, c.y);
        const SMapViewState& v = MapView();
        EXPECT_EQ(v.centreX, c.centreX);
        EXPECT_EQ(v.centreY, c.centreY);
        EXPECT_EQ(v.originX, c.originX);
        EXPECT_EQ(v.originY, c.originY);
        EXPECT_EQ(v.originX % (32 << c.zoom), 0);
        EXPECT_EQ(((v.originY % (32 << c.zoom)) + (32 << c.zoom)) % (32 << c.zoom), 0);
    }
    SetHorizontalMode(1);
}

TEST_F(MapViewTest, ScreenAndMapPointsConvertBothWays) {
    View(0, 0, 1024, 768, 1, 1000, 11000);
    const SMapViewState& v = MapView();
    // Left of the seam: the map wraps.
    EXPECT_EQ(ScreenToMap(0, 0).x, v.originX);
    EXPECT_EQ(ScreenToMap(10, 20).x, (v.originX + 20) % kMapWidth);
    EXPECT_EQ(ScreenToMap(10, 20).y, v.originY + 40);
    // Below the map: y 11520.
    EXPECT_EQ(ScreenToMap(500, 767).y, kOffMapY);
    // Differences are taken the short way round the map.
    View(0, 0, 1024, 768, 0, 100, 5000);
    EXPECT_EQ(MapToScreenPoint(200, 5000).x, 200 - (v.originX - kMapWidth));
    EXPECT_EQ(MapToScreenPoint(29900, 5000).x, 29900 - v.originX);
    EXPECT_EQ(MapToScreenPoint(-52, 5000).x, 29900 - v.originX);
    EXPECT_EQ(MapToScreenPoint(200, 5000).y, 5000 - v.originY);
    // Round trip at zoom 2.
    View(0, 0, 1024, 768, 2, 20000, 6000);
    const SPoint m = ScreenToMap(300, 200);
    EXPECT_EQ(MapToScreenPoint(m.x, m.y).x, 300);
    EXPECT_EQ(MapToScreenPoint(m.x, m.y).y, 200);
}

TEST_F(MapViewTest, ZoomLimits) {
    View(0, 0, 1024, 768, 0, 15000, 5000);
    EXPECT_FALSE(ZoomMapIn());
    EXPECT_EQ(GetMapZoom(), 0);
    for (int z = 1; z <= 3; ++z) {
        EXPECT_TRUE(ZoomMapOut());
        EXPECT_EQ(GetMapZoom(), z);
        EXPECT_EQ(MapView().centreX, 15000);
        EXPECT_EQ(MapView().originX % (32 << z), 0);
    }
    EXPECT_FALSE(ZoomMapOut());
    EXPECT_EQ(GetMapZoom(), 3);
    EXPECT_TRUE(ZoomMapIn());
    EXPECT_EQ(MapView().centreX, 15000);
    EXPECT_EQ(MapView().originX % 128, 0);
    // A view as wide as half the map cannot zoom out.
    View(0, 0, 1024, 768, 0, 15000, 5000);
    const SPoint a = P(0, 0), b = P(15008, 768);
    SetupMapView(&a, &b);
    EXPECT_FALSE(ZoomMapOut());
}

TEST_F(MapViewTest, ProvinceIdsFromOutsideAreChecked) {
    maptest::SyntheticMap map;
    map.Install();
    View(0, 0, 1024, 768, 0, 15000, 5000);
    GetProvince(1)->box = {100, 200, 301, 401};
    EXPECT_EQ(GetProvinceCentre(-1).x, 200);
    EXPECT_EQ(GetProvinceCentre(-1).y, 300);
    EXPECT_EQ(GetProvinceCentre(1).x, 200);
    for (int bad : {0, -2, 2864, 99999}) EXPECT_EQ(GetProvinceCentre(bad).x, 0) << bad;

    RecolourMap(0, 1);
    ASSERT_EQ(SelectedProvince(), 1);
    // The same id, 0, negative or out-of-range ids change nothing and do not
    // recolour.
    GetProvince(7)->SetShade(3);
    for (int id : {1, 0, -1, -7, 2864, 5000}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(SelectProvince(id));
        EXPECT_EQ(SelectedProvince(), 1);
        EXPECT_EQ(GetProvince(7)->GetShade(), 3);
    }
    EXPECT_TRUE(SelectProvince(7));
    EXPECT_EQ(SelectedProvince(), 7);
    EXPECT_EQ(GetProvince(7)->GetShade(), 0); // 15 - 16, kept at 0
    EXPECT_TRUE(MapView().mapDirty);
    DeselectProvince();
    EXPECT_EQ(SelectedProvince(), 0);
    EXPECT_EQ(GetProvince(7)->GetShade(), 15);
    // ProvinceAtMapPixel: 0 off the map.
    EXPECT_EQ(ProvinceAtMapPixel(-1, 500), 0);
    EXPECT_EQ(ProvinceAtMapPixel(500, 11520), 0);
    EXPECT_EQ(ProvinceAtMapPixel(500, 500), 1);
}

// The edge scroll: one block per loop tick while the mouse stands at an
// edge; a released arrow key scrolls exactly one block on the next tick.
TEST_F(MapViewTest, EdgeScrollAndArrowKeys) {
    CMapWindow window;
    ScreenWithMap();
    auto tick = [&] { Tick(window); };
    auto mouse = MouseAt;
    mouse(500, 400);
    tick();
    EXPECT_EQ(MapView().centreX, 15000);
    mouse(0, 400);
    tick();
    EXPECT_EQ(MapView().centreX, 15000 - 32);
    tick();
    EXPECT_EQ(MapView().centreX, 15000 - 64);
    mouse(500, 767);
    tick();
    EXPECT_EQ(MapView().centreY, 5000 + 32);
    mouse(500, 400);
    struct Key {
        int code, dx, dy;
    };
    for (const Key k : {Key{1, 0, -32}, Key{2, 0, 32}, Key{3, -32, 0}, Key{4, 32, 0}}) {
        SCOPED_TRACE(k.code);
        const int x = MapView().centreX, y = MapView().centreY;
        CUiInputEvent key(kInputKey);
        key.SetInt(CUiInputEvent::kCodeOffset, k.code);
        EXPECT_EQ(window.HandleKey(&key), 0);
        tick();
        EXPECT_EQ(MapView().centreX, x + k.dx);
        EXPECT_EQ(MapView().centreY, y + k.dy);
        tick();
        EXPECT_EQ(MapView().centreX, x + k.dx);
        EXPECT_EQ(MapView().centreY, y + k.dy);
    }
    // A key message offered to the map window reaches its key handler.
    {
        const int x = MapView().centreX;
        CUiInputEvent key(kInputKey);
        key.SetInt(CUiInputEvent::kCodeOffset, 4);
        EXPECT_EQ(window.HandleEvent(&key), 0);
        tick();
        EXPECT_EQ(MapView().centreX, x + 32);
    }
    // The year-end book holds the scroll.
    MapHooks().yearEndBookOpen = [] { return true; };
    mouse(0, 400);
    const int before = MapView().centreX;
    tick();
    EXPECT_EQ(MapView().centreX, before);
    ResetMapView();
    CGfxAccess::Shutdown();
}

// In a tutorial the map counts the player's scrolls: each arrow key once,
// each tick with the mouse at an edge once, and a tick that scrolls nothing
// not at all (or a step that asks for three scrolls passes by itself).
TEST_F(MapViewTest, TheTutorialCountsScrollsByKeysAndEdgesOnly) {
    CMapWindow window;
    ScreenWithMap();
    int scrolls = 0;
    MapHooks().isTutorial = [] { return true; };
    MapHooks().countMapScroll = [&] { ++scrolls; };
    auto tick = [&] { Tick(window); };
    auto mouse = MouseAt;
    auto key = [&](int code) {
        CUiInputEvent k(kInputKey);
        k.SetInt(CUiInputEvent::kCodeOffset, code);
        window.HandleKey(&k);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        int ticks, counted;
    };
    const Case cases[] = {
        {"the mouse in the middle", [&] { mouse(500, 400); }, 5, 0},
        {"the mouse at the left edge", [&] { mouse(0, 400); }, 3, 3},
        {"the mouse at the bottom edge", [&] { mouse(500, 767); }, 2, 2},
        {"a left arrow key", [&] { mouse(500, 400), key(3); }, 4, 1},
        {"three keys before a tick", [&] { key(1), key(2), key(4); }, 1, 3},
        {"another key", [&] { key(82); }, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scrolls = 0;
        c.act();
        for (int i = 0; i < c.ticks; ++i) tick();
        EXPECT_EQ(scrolls, c.counted);
    }
    MapHooks().isTutorial = [] { return false; };
    scrolls = 0;
    key(3);
    mouse(0, 400);
    tick();
    EXPECT_EQ(scrolls, 0) << "not a tutorial";
    ResetMapView();
    CGfxAccess::Shutdown();
}

// The saved interface block's view: bad zooms and modes are reported and
// replaced, the centre goes through the clamps.
TEST_F(MapViewTest, SavedViewIsCheckedAndApplied) {
    maptest::SyntheticMap map;
    map.Install();
    View(0, 0, 1024, 768, 0, 15000, 5000);
    struct Case {
        int zoom, x, y, mode;
        int errors, expectZoom, centreX, centreY, expectMode;
    };
    const Case cases[] = {
        {2, 1000, 2000, 0, 0, 2, 1000, 2000, 0},
        {7, 1000, 2000, 6, 2, 0, 1000, 2000, 1},
        {-1, -1, 99999, 13, 1, 0, 29951, 11519, 13},
        {3, 500, -40, 99, 1, 3, 500, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        const int before = GetCriticalErrorCount();
        RestoreSavedMapView(c.zoom, c.x, c.y, c.mode);
        EXPECT_EQ(GetCriticalErrorCount() - before, c.errors);
        EXPECT_EQ(GetMapZoom(), c.expectZoom);
        EXPECT_EQ(MapView().centreX, c.centreX);
        EXPECT_EQ(MapView().centreY, c.centreY);
        EXPECT_EQ(MapModeState().mode, c.expectMode);
    }
}
