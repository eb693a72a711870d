// Units on the map: the counter a unit shows for its owner's graphics set,
// the flags of a stack, the strength bars, picking a unit by its bar and
// counter, and a small picture of a counter with its flag and bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../gfx/GfxTest.h"
#include "core/EventClasses.h"
#include "core/LayerList.h"
#include "core/TagHooks.h"
#include "core/ZUEvent.h"
#include "gfx/BarSprite.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/MapSprite.h"
#include "gfx/Palette.h"
#include "gfx/UnitSprite.h"
#include "military/UnitFixture.h"
#include "military/UnitGeometry.h"
#include "military/UnitGraphics.h"
#include "military/UnitList.h"
#include "screen/MapPicking.h"
#include "screen/MapView.h"
#include "support/Goldens.h"
#include "world/CountryTag.h"

namespace {

constexpr int kScreenW = 160, kScreenH = 120;

// The unit world with the generated small world's pictures and sprite files,
// a back buffer and a map view that shows map point (x, y) at screen point
// (x - originX, y - originY) at zoom 0.
class UnitCountersTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        std::filesystem::create_directory_symlink(halbrent::test::sampleWorldSmall() / "gfx",
                                                  dir.path() / "gfx");
        // Start frames are drawn at random as the figures load: load them
        // afresh after the seed.
        FreeUnitAnimations();
        SeedMapSpriteRandom(7);
        ResetMapSpriteHooks();
        MapSpriteHooks().mapToScreen = [this](int mx, int my, int& sx, int& sy) {
            sx = mx - originX;
            sy = my - originY;
        };
        MapSpriteHooks().viewRect = [] { return GfxRect{0, 0, kScreenW, kScreenH}; };
        // Bars draw through the screen palette their colours index.
        CGfxAccess::SetScreenPalette("palette.act");
        CBarSprite::InitColourTables([](int, int&, int&, int&) { return false; });
        saved = BackImage;
        BackImage = &screen;
        screen.Fill(0);
        me = Country(1);
        other = Country(2);
        land = &Prov(10, kTopologyPlains, 1000, 2000);
        land->harbourPosition = {1040, 2030};
        sea = &Prov(20, kTopologyOcean, 1500, 2500);
        Own(*land, me);
        for (int i = 0; i < kCountryCount; ++i)
            SetControllerKind(i, CONTROLLER_COMPUTER);
        SetControllerKind(1, CONTROLLER_LOCAL_HUMAN);
        GetCountryTagRecord(1).graphicsSet = 1;
        GetCountryTagRecord(2).graphicsSet = 2;
    }
    void TearDown() override {
        BackImage = saved;
        ResetMapSpriteHooks();
        UnitDrawOptions() = SUnitDrawOptions();
        for (int i = 0; i < kCountryCount; ++i)
            SetControllerKind(i, CONTROLLER_COMPUTER);
        GetCountryTagRecord(1).graphicsSet = 0;
        GetCountryTagRecord(2).graphicsSet = 0;
        UnitWorldTest::TearDown();
        FreeUnitAnimations();
    }

    // The screen point of a map point.
    SMapPoint Screen(SMapPoint p) const { return SMapPoint{p.x - originX, p.y - originY}; }
    // The flag's offset from the counter point (map pixels), or none.
    static bool FlagOffset(const CUnit& u, SMapPoint& offset) {
        const CUnitGraphics* g = u.GraphicsIfMade();
        if (!g || !g->flagPlaced) return false;
        const SMapPoint at = CounterPoint(u, u.counterState);
        offset = {g->flag.x - at.x, g->flag.y - at.y};
        return true;
    }

    gfxtest::FormatScope format{0};
    CImage screen{kScreenW, kScreenH, 16, kImageSystem};
    CImage* saved = nullptr;
    int originX = 1000 - kScreenW / 2, originY = 2000 - kScreenH / 2;
    CCountry* me = nullptr;
    CCountry* other = nullptr;
    CProvince* land = nullptr;
    CProvince* sea = nullptr;
};

TEST_F(UnitCountersTest, CountersShowTheOwnersSetWithFallbacks) {
    const int eng = HookCountryIdByTag("ENG");
    ASSERT_GT(eng, 0);
    GetCountryTagRecord(1).graphicsSet = eng;
    CArmy* infantry = MakeArmy(me, 10, 2, 0);
    CArmy* irregulars = MakeArmy(me, 10, 1, 3);
    CArmy* foreign = MakeArmy(other, 10, 1, 0);
    CNavy* frigates = MakeFleet(me, 20, 2, 20);
    CNavy* empty = MakeFleet(me, 20, 0);
    struct Case {
        CUnit* unit;
        UnitAnimationKey wanted; // unit type, country, action, direction, variant
        UnitAnimationKey shown;
    } cases[] = {
        // The set's own army figure.
        {infantry, {0, eng, 0, 4, 1}, {0, eng, 0, 4, 1}},
        // Irregulars have no picture of their own: the set's default army.
        {irregulars, {0, eng, 0, 4, 4}, {0, eng, 0, 4, 1}},
        // A set without figures falls back to the files without a country.
        {foreign, {0, 2, 0, 4, 1}, {0, 0, 0, 4, 1}},
        // A fleet shows its last ship's picture (frigates: 8).
        {frigates, {8, eng, 0, 4, 1}, {8, 0, 0, 4, 1}},
        {empty, {12, eng, 0, 4, 1}, {12, 0, 0, 4, 1}},
    };
    for (const Case& c : cases) {
        const CUnitGraphics& g = c.unit->Graphics();
        EXPECT_EQ(g.wanted, c.wanted) << c.unit->GetId().id;
        EXPECT_EQ(g.counter.GetKey(), c.shown) << c.unit->GetId().id;
        EXPECT_NE(g.counter.GetMapSprite()->GetImage(), nullptr);
    }
    // The strip shows the picture's type: the last ship's, 11 without ships.
    EXPECT_EQ(irregulars->Graphics().strip.frame, 3);
    EXPECT_EQ(frigates->Graphics().strip.frame, 20);
    EXPECT_EQ(empty->Graphics().strip.frame, 11);

    // In battle the figure fires.
    infantry->counterState = 1;
    infantry->UpdateCounterGraphics();
    EXPECT_EQ(infantry->Graphics().counter.GetKey().action, kUnitActionFire);
}

TEST_F(UnitCountersTest, ShipPicturesByLastShipType) {
    const int cases[][2] = {{-1, 12}, {4, 1},   {6, 1},   {7, 2},  {12, 2}, {13, 1},
                            {15, 1},  {16, 3},  {17, 4},  {18, 5}, {19, 6}, {20, 8},
                            {21, 9},  {22, 10}, {23, 11}, {24, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(CNavy::CounterPicture(c[0]), c[1]) << c[0];
}

TEST_F(UnitCountersTest, FlagsOfAStackFanOutByCount) {
    for (int i = 0; i < 5; ++i)
        MakeArmy(me, 10);
    CUnitList& list = *ProvinceUnits(*land);
    // The units in list order.
    std::vector<CUnit*> stack;
    for (CUnit* u : list)
        stack.push_back(u);
    ASSERT_EQ(stack.size(), 5u);
    // Counted down from 5: 5 -> 6 - 12, 4 -> 6 + 12, 3 -> 0, 2 -> 12, 1 -> 6.
    const int dx[] = {-6, 18, 0, 12, 6};
    struct Mode {
        bool highlight, quiet;
        int extraX, rise;
    } modes[] = {{false, false, 0, 38}, {false, true, 0, 32}, {true, false, 241, 63}};
    for (const Mode& m : modes) {
        list.PlaceFlags(0, m.highlight, m.quiet);
        for (size_t i = 0; i < stack.size(); ++i) {
            SMapPoint off;
            ASSERT_TRUE(FlagOffset(*stack[i], off)) << i;
            EXPECT_EQ(off.x, dx[i] + m.extraX) << i;
            EXPECT_EQ(off.y, -m.rise) << i;
        }
    }
    EXPECT_FALSE(list.hasSelected);

    // Two retreating units fly one flag between them, the white one.
    stack[1]->SetRetreating();
    stack[3]->SetRetreating();
    list.PlaceFlags(0, false, false);
    SMapPoint off;
    EXPECT_TRUE(FlagOffset(*stack[1], off));
    EXPECT_FALSE(FlagOffset(*stack[3], off));
    EXPECT_TRUE(FlagOffset(*stack[0], off));
    const CSharedImage* flag = stack[1]->Graphics().flag.GetImage();
    ASSERT_NE(flag, nullptr);
    EXPECT_NE(flag->fileName.find("flag_retreat"), std::string::npos);
    stack[1]->ResetFlagSprite();
    EXPECT_EQ(stack[1]->Graphics().flag.GetImage()->fileName.find("flag_retreat"),
              std::string::npos);

    // Units of other layers do not count; a selected one marks the list.
    stack[4]->counterState = 3;
    stack[2]->selected = true;
    list.PlaceFlags(0, false, false);
    ASSERT_TRUE(FlagOffset(*stack[0], off));
    EXPECT_EQ(off.x, 6 + 12); // now the 4th from the end
    EXPECT_TRUE(list.hasSelected);

    // Above nine units nothing is placed.
    stack[4]->counterState = 0;
    for (int i = 0; i < 5; ++i)
        MakeArmy(me, 10);
    list.PlaceFlags(0, false, false);
    EXPECT_FALSE(FlagOffset(*stack[0], off));
}

TEST_F(UnitCountersTest, FleetFlagsInPortRiseHalfAsHigh) {
    MakePort(*land, 20);
    CNavy* fleet = MakeFleet(me, 10);
    CUnitList ships;
    ships.Append(fleet);
    ships.PlaceFlags(0, false, false);
    SMapPoint off;
    ASSERT_TRUE(FlagOffset(*fleet, off));
    EXPECT_EQ(off.y, -19);
}

TEST_F(UnitCountersTest, EnemyFleetsAtSeaAreNotShown) {
    War(me, other);
    CNavy* enemy = MakeFleet(other, 20);
    CNavy* mine = MakeFleet(me, 20);
    CUnitList& list = *ProvinceUnits(*sea);
    list.DrawLayer(0, false, false);
    EXPECT_EQ(enemy->GraphicsIfMade() == nullptr || !enemy->GraphicsIfMade()->flagPlaced, true);
    ASSERT_NE(mine->GraphicsIfMade(), nullptr);
    EXPECT_TRUE(mine->GraphicsIfMade()->flagPlaced);
    UnitDrawOptions().showAllUnits = true;
    list.DrawLayer(0, false, false);
    EXPECT_TRUE(enemy->Graphics().flagPlaced);
}

TEST_F(UnitCountersTest, StrengthBarsFollowStrengthAndElan) {
    CArmy* army = MakeArmy(me, 10, 10);
    for (CDivision* d : army->divisions) {
        d->strength = 100.0f;
        d->elan = 90.0f;
    }
    army->UpdateStrengthBar(); // nothing to update before the pictures
    CUnitGraphics& g = army->Graphics();
    EXPECT_EQ(g.bar.GetFilled(), 20); // 1000 x 0.05 = 50 %
    struct Case {
        float strength, elan;
        int filled;
        int colourClass;
    } cases[] = {{100, 90, 20, 0}, {10, 50, 2, 2}, {300, 10, 40, 4}, {0, 70, 2, 1}};
    for (const Case& c : cases) {
        for (CDivision* d : army->divisions) {
            d->strength = c.strength;
            d->elan = c.elan;
        }
        army->UpdateStrengthBar();
        EXPECT_EQ(g.bar.GetFilled(), c.filled) << c.strength;
        uint8_t* bits = g.bar.GetImage()->Lock();
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(bits[3 * g.bar.GetImage()->pitch + 2], CBarSprite::BarColour(c.colourClass))
            << c.strength;
        g.bar.GetImage()->Unlock();
    }
}

TEST_F(UnitCountersTest, BarsStackUnderTheCounterAndPickTheirUnit) {
    MakeArmy(me, 10);
    MakeArmy(me, 10);
    CUnitList& list = *ProvinceUnits(*land);
    CUnit* first = list.First()->value;
    CUnit* second = list.Last()->value;
    list.DrawLayer(0, false, false);
    EXPECT_FALSE(list.hasSelected);
    const int bar = CBarSprite::kHeight + 1;
    EXPECT_EQ(first->Graphics().bar.y, 2000 + 8);
    EXPECT_EQ(second->Graphics().bar.y, 2000 + 8 + bar);
    EXPECT_EQ(first->Graphics().bar.x, 1000 - CBarSprite::kWidth / 2);

    const SMapPoint a = Screen({1000, 2010}), b = Screen({1000, 2010 + bar});
    EXPECT_EQ(list.FindAtPoint(a.x, a.y), first);
    EXPECT_EQ(list.FindAtPoint(b.x, b.y), second);
    EXPECT_EQ(list.FindAtPoint(a.x, a.y - 20), nullptr);
    // From a list elsewhere (a selection): through the unit's province.
    CUnitList selection;
    selection.Append(second);
    EXPECT_EQ(selection.FindAtPoint(a.x, a.y), first);
    EXPECT_EQ(selection.FindCarriedAtPoint(a.x, a.y), nullptr);

    // A fleet's bars stand 10 lower, 3 lower in a port.
    CNavy* atSea = MakeFleet(me, 20);
    ProvinceUnits(*sea)->DrawLayer(0, false, false);
    EXPECT_EQ(atSea->Graphics().bar.y, 2500 + 18);
    MakePort(*land, 20);
    CNavy* inPort = MakeFleet(me, 10);
    CUnitList port;
    port.Append(inPort);
    port.DrawLayer(0, false, false);
    EXPECT_EQ(inPort->Graphics().bar.y, 2030 + 5);

    list.SetVisibility(false);
    EXPECT_TRUE(first->Graphics().counter.GetMapSprite()->hidden);
    EXPECT_TRUE(first->Graphics().flag.hidden);
}

TEST_F(UnitCountersTest, TheSelectedUnitOfALayerIsShownAndBarsDrawn) {
    const uint16_t ground = CGfxAccess::PackColor(40, 80, 40);
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    screen.Fill(ground);
    MakeArmy(me, 10);
    MakeArmy(me, 10, 1, 3);
    CUnitList& list = *ProvinceUnits(*land);
    CUnit* first = list.First()->value;
    CUnit* second = list.Last()->value;
    auto at = [this](int x, int y) {
        const SMapPoint p = Screen({x, y});
        return *reinterpret_cast<uint16_t*>(screen.PixelAddress(p.x, p.y));
    };
    // Without a selection no bar is drawn.
    list.DrawLayer(0, false, false);
    EXPECT_FALSE(list.hasSelected);
    EXPECT_EQ(at(1000, 2010), ground);
    second->selected = true;
    list.DrawLayer(0, false, false);
    EXPECT_TRUE(list.hasSelected);
    // The counter drawn is the selected unit's; the bars are drawn, the
    // selected one framed in white.
    EXPECT_NE(at(1000, 2010), ground);
    EXPECT_EQ(at(1000, 2015), white);
    EXPECT_NE(at(1000, 2007), white);
    // In highlight mode the shown counter moves by (-15, -25): the selected
    // unit's, not the first's.
    list.DrawLayer(0, true, false);
    EXPECT_EQ(second->Graphics().counter.GetMapSprite()->x, 985);
    EXPECT_EQ(second->Graphics().counter.GetMapSprite()->y, 1975);
    EXPECT_EQ(first->Graphics().counter.GetMapSprite()->x, 1000);
    second->selected = false;
    list.DrawLayer(0, true, false);
    EXPECT_EQ(first->Graphics().counter.GetMapSprite()->x, 985);
}

// The province passes the animation tick to its units: each figure steps
// at its sprite file's speed (standing 25 ticks a frame over 4 frames,
// walking 6 over 8), each flag at 10 ticks a frame over its 25.
TEST_F(UnitCountersTest, FiguresAndFlagsAnimateWithTheProvincesTick) {
    CArmy* resting = MakeArmy(me, 10);
    CArmy* moving = MakeArmy(me, 10);
    CUnitList& list = *ProvinceUnits(*land);
    moving->counterState = 3;
    moving->UpdateCounterGraphics();
    for (int state : {0, 3})
        list.DrawLayer(state, false, false); // makes the pictures and flags
    struct Sprite {
        const char* name;
        CMapSprite* sprite;
        int period, frames;
    } const sprites[] = {{"standing figure", resting->Graphics().counter.GetMapSprite(), 25, 4},
                         {"walking figure", moving->Graphics().counter.GetMapSprite(), 6, 8},
                         {"flag", &resting->Graphics().flag, 10, 25},
                         {"moving unit's flag", &moving->Graphics().flag, 10, 25}};
    int before[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(sprites[i].sprite->frameCount, sprites[i].frames) << sprites[i].name;
        before[i] = sprites[i].sprite->frame;
    }
    // 44 ticks: 1 standing frame, 7 walking ones, 4 of each flag, none of
    // them a whole turn.
    for (int ticks : {20, 24}) {
        CAnimationTickEvent tick(ticks);
        land->HandleMessage(&tick);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sprites[i].sprite->frame,
                  (before[i] + 44 / sprites[i].period) % sprites[i].frames)
            << sprites[i].name;
}

// In a game the clock's animation tick reaches the units through the
// display list, the map window and the province they stand in.
TEST_F(UnitCountersTest, TheClocksTickReachesTheFiguresThroughTheMapWindow) {
    CArmy* army = MakeArmy(me, 10);
    ProvinceUnits(*land)->DrawLayer(0, false, false); // makes the pictures
    const CMapSprite* figure = army->Graphics().counter.GetMapSprite();
    const int before = figure->frame;
    CLayerList layers;
    CLayerList* saved = g_pLayerList;
    g_pLayerList = &layers;
    CreateMapWindow();
    layers.InsertSorted(GetMapWindow(), 100, 0);
    ExecuteEvent(new CAnimationTickEvent(25)); // one frame of the standing figure
    EXPECT_EQ(figure->frame, (before + 1) % 4);
    layers.RemoveAllFor(GetMapWindow());
    DeleteMapWindow();
    g_pLayerList = saved;
}

// In highlight mode the counter is drawn into the figure's own target image
// at its moved position as a point of that image, and not on the screen;
// outside highlight mode on the screen at the position's screen point.
TEST_F(UnitCountersTest, TheHighlightedCounterDrawsIntoItsTargetImage) {
    const uint16_t ground = CGfxAccess::PackColor(40, 80, 40);
    CArmy* army = MakeArmy(me, 10);
    CUnitList& list = *ProvinceUnits(*land);
    list.DrawLayer(0, false, false); // makes the pictures
    CMapSprite* figure = army->Graphics().counter.GetMapSprite();
    // A target image that holds the counter's moved position.
    CImage target{1100, 2100, 16, kImageSystem};
    figure->SetTargetSurface(&target);
    figure->SetClipRect(0, 0, target.width, target.height);
    auto drawn = [](CImage& image, int left, int top, int right, int bottom, uint16_t background) {
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, image.width); ++x)
                n += *reinterpret_cast<uint16_t*>(image.PixelAddress(x, y)) != background;
        return n;
    };
    const int left = 985 - figure->originX, top = 1975 - figure->originY;
    const int right = left + figure->GetFrameWidth(), bottom = top + figure->GetHeight();
    UnitDrawOptions().quiet = true; // no number box on the screen
    for (bool highlight : {true, false}) {
        SCOPED_TRACE(highlight);
        target.Fill(ground);
        screen.Fill(ground);
        list.DrawLayer(0, highlight, false);
        const SMapPoint at = Screen({1000, 2000});
        const int onScreen = drawn(screen, at.x - 20, at.y - 20, at.x + 20, at.y + 20, ground);
        const int inTarget = drawn(target, left, top, right, bottom, ground);
        EXPECT_EQ(inTarget > 0, highlight) << inTarget;
        EXPECT_EQ(drawn(target, 0, 0, target.width, target.height, ground), inTarget)
            << "nothing else goes into the target";
        EXPECT_EQ(onScreen > 0, !highlight) << onScreen;
    }
}

TEST_F(UnitCountersTest, PickingFindsAUnitAtItsCounter) {
    ResetPickGeometry();
    CArmy* army = MakeArmy(me, 10);
    const GfxRect figure = PickGeometry().figure(*army);
    const SMapPoint at = Screen({1000, 2000});
    EXPECT_TRUE(RectContains(figure, at.x, at.y));
    EXPECT_FALSE(RectContains(figure, at.x + 40, at.y));
    const GfxRect counter = PickGeometry().counter(*army);
    EXPECT_TRUE(RectContains(counter, at.x, at.y));
    // The flag is hit where it was last placed, not before.
    EXPECT_EQ(PickGeometry().flag(*army).right, 0);
    ProvinceUnits(*land)->PlaceFlags(0, false, false);
    const SMapPoint flag = Screen({1000 + 6, 2000 - 38});
    EXPECT_TRUE(RectContains(PickGeometry().flag(*army), flag.x, flag.y));
    ResetPickGeometry();
}

// A counter with its flag and bar, as a small picture in both formats.
TEST_F(UnitCountersTest, CounterFlagAndBarPicture) {
    // The division number's box needs a font, which other tests may load.
    UnitDrawOptions().quiet = true;
    for (int f : {0, 1}) {
        // Pictures are converted to the pixel format when loaded: each
        // format loads them afresh.
        gfxtest::FormatScope scope(f);
        RebuildAllPalettes();
        screen.Fill(CGfxAccess::PackColor(40, 80, 40));
        // The flag's first frame is drawn at random: the same one each time.
        SeedMapSpriteRandom(1);
        CArmy* army = MakeArmy(me, 10, 3);
        army->selected = true;
        ProvinceUnits(*land)->DrawLayers();
        const SMapPoint at = Screen({1000, 2000});
        halbrent::test::ExpectGolden(
            HALBRENT_SCREEN_GOLDENS, std::string("unit_counter_") + gfxtest::FormatName(f),
            halbrent::test::HexRows(screen.PixelAddress(0, 0), screen.pitch, at.x - 16, at.y - 44,
                                    at.x + 24, at.y + 18));
        Forget(army);
        delete army;
        FreeUnitAnimations();
    }
    RebuildAllPalettes();
}

} // namespace
