/*
 * Checks how the map is coloured: the table that turns a light level and a colour scale into a
 * pixel, and the colour, shade and overlay mask that each map mode gives. Each test sets
 * provinces, countries or hooks directly on a synthetic map, calls RecolourMap or
 * BuildMapColourTable, and reads the result back. The mode state carries over from one RecolourMap
 * call to the next, and several checks depend on that order.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gfx/GfxTest.h"
#include "screen/MapHooks.h"
#include "screen/MapTestSupport.h"
#include "world/CountryTag.h"
#include "world/Globals.h"
#include "world/State.h"

namespace {

// Each level has 64 entries: the scale in the low five bits, then the fog bit. Level 42, scale 4
// under fog is entry 2688 + 32 + 4 = 2724.
uint16_t Entry(int level, int scale, bool fogged = false) {
    return MapColourTable()[(level << 6) | (fogged ? 32 : 0) | scale];
}
// The casts drop the fraction instead of rounding, so 251.9 is packed as 251.
uint16_t Pack(double r, double g, double b) {
    return CGfxAccess::PackColor(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
}

class MapModes : public ::testing::Test {
protected:
    // Hooks set by a test may refer to its local variables, so they must not stay in place once it
    // has ended.
    void TearDown() override { ResetMapHooks(); }
    maptest::SyntheticMap map;
};

} // namespace

TEST_F(MapModes, ColourTableByLevelBand) {
    // Scale 4: red 250 -> 200 -> 100 -> 50 at levels 10, 20, 44, 50; levels
    // 32..41 and 82..95 are covered by no segment. Scale 5 has a channel of
    // 255.
    std::string csv;
    // Every scale takes two heading lines and four points of red, green, blue and level. All the
    // scales have to be written, as a short file is refused.
    for (int k = 0; k < kColourScaleCount; ++k) {
        csv += "t\nh\n";
        if (k == 4)
            csv += "250;0;0;10\n200;0;0;20\n100;0;0;44\n50;0;0;50\n";
        else if (k == 5)
            csv += "0;255;0;0\n0;255;0;20\n0;255;0;40\n0;255;0;64\n";
        else
            csv += "10;10;10;0\n20;20;20;20\n30;30;30;40\n40;40;40;64\n";
    }
    map.dir.write("map/colorscales.csv", csv);
    ASSERT_TRUE(LoadColourScales());
    const double p0 = ColourScaleChannel(250), p1 = ColourScaleChannel(200), p3 = ColourScaleChannel(50);
    EXPECT_NEAR(ColourScaleChannel(255), 251.9, 0.05);
    for (int format : {0, 1}) {
        SCOPED_TRACE(gfxtest::FormatName(format));
        // Expected values are packed by the same function as the table, so the format must be set
        // before either is made.
        gfxtest::FormatScope scope(format);
        BuildMapColourTable();
        for (int k = 0; k < 4; ++k) {
            // The lowest levels climb in even steps towards the colour of level 4: 226 + 4 × 7.25
            // is 255, 220 + 4 × 6.25 is 245 and 180 + 4 × 10 is 220. Fog changes nothing here.
            EXPECT_EQ(Entry(k, 4), Pack(226 + 7.25 * k, 220 + 6.25 * k, 180 + 10.0 * k));
            EXPECT_EQ(Entry(k, 4, true), Entry(k, 4));
        }
        EXPECT_EQ(Entry(4, 4), Pack(255, 245, 220));
        EXPECT_EQ(Entry(4, 4, true), Pack(255, 245, 220));
        // Level 18 is 14 of the 28 steps from level 4 to level 32, so it lies halfway between the
        // fixed light colour and the scale's first point. Under fog only the scale's share is
        // halved.
        EXPECT_EQ(Entry(18, 4), Pack(255 + (p0 - 255) / 2, 245 - 245.0 / 2, 220 - 220.0 / 2));
        EXPECT_EQ(Entry(18, 4, true), Pack(255 + (p0 / 2 - 255) / 2, 245 - 245.0 / 2, 220 - 220.0 / 2));
        // Segments: the first level past each point, then the last point.
        EXPECT_EQ(Entry(42, 4), Pack(p0 + (p1 - p0) / 10, 0, 0));
        EXPECT_EQ(Entry(42, 4, true), Pack((p0 + (p1 - p0) / 10) / 2, 0, 0));
        EXPECT_EQ(Entry(81, 4), Pack(p3, 0, 0));
        EXPECT_EQ(Entry(96, 4), Pack(p3, 0, 0));
        // From level 96 the last point fades towards a grey of 50 in 32 steps, and level 127 is 31
        // steps along. Green and blue start from 0 and so reach 50 × 31/32.
        EXPECT_EQ(Entry(127, 4), Pack(p3 + 31 * (50 - p3) / 32, 50 - 50.0 / 32, 50 - 50.0 / 32));
        EXPECT_EQ(Entry(127, 4, true), Pack((p3 + 31 * (50 - p3) / 32) / 2, (50 - 50.0 / 32) / 2, (50 - 50.0 / 32) / 2));
        // No segment covers these: black.
        for (int level : {32, 41, 82, 95}) EXPECT_EQ(Entry(level, 4), 0) << level;
        // 255 is stored as about 251.9 and packed from 251.
        EXPECT_EQ(Entry(60, 5), CGfxAccess::PackColor(0, 251, 0));
        // Halving comes before the fraction is dropped: 251.9 / 2 is 125.95, packed as 125.
        EXPECT_EQ(Entry(60, 5, true), CGfxAccess::PackColor(0, 125, 0));
    }
}

TEST_F(MapModes, MasksAndTheModeTable) {
    struct Case {
        int mode;
        uint32_t mask;
    };
    const Case cases[] = {{0, 0x643FD}, {1, 0x243FF}, {2, 0x5000}, {3, 0x5000}, {4, 0x241FD}, {5, 0x24800},
                          {8, 0xA6000}, {9, 0x441FD}, {10, 0x441FD}, {11, 0x4001}};
    for (const Case& c : cases) {
        RecolourMap(0, c.mode);
        EXPECT_EQ(MapModeState().overlayMask, c.mask) << c.mode;
        EXPECT_EQ(MapModeState().mode, c.mode);
        // 12 and 13 keep the mask of the mode before.
        RecolourMap(0, 12);
        EXPECT_EQ(MapModeState().overlayMask, c.mask);
        RecolourMap(0, 13);
        EXPECT_EQ(MapModeState().overlayMask, c.mask);
    }
    // Only mode 1 lays the terrain tiles.
    for (int mode = 0; mode <= 11; ++mode) {
        uint32_t mask = 0;
        // Modes for which no mask is returned are passed over, since the variable would tell
        // nothing about them.
        if (MapModeMask(mode, mask)) {
            EXPECT_EQ((mask & kOverlayTerrainTiles) != 0, mode == 1) << mode;
        }
    }
}

TEST_F(MapModes, ColoursByMode) {
    CCountry* a = CCountry::Create(5);
    CCountry* b = CCountry::Create(6);
    ASSERT_TRUE(a && b);
    GetCountryTagRecord(5).colour = 12;
    GetCountryTagRecord(6).colour = 19;
    struct Province {
        int id, topology;
        CCountry* owner;
    };
    // The set covers owned land, an owned river (7), sea (5) and unowned land, so that ownership
    // and topology can be told apart in the results.
    const Province provinces[] = {{10, 3, a}, {11, 7, a}, {12, 5, nullptr}, {13, 0, nullptr}, {14, 1, b}, {15, 4, nullptr}};
    for (const Province& p : provinces) {
        GetProvince(p.id)->topology = p.topology;
        GetProvince(p.id)->owner = GetProvince(p.id)->controller = p.owner;
        GetProvince(p.id)->SetVisible(true);
    }
    struct Case {
        int mode, country;
        int colours[6]; // provinces 10..15
    };
    // In mode 0 owned land takes its owner's tag colour, 12 or 19, and unowned land 2. The river
    // stays 23 like the sea although it has an owner.
    const Case cases[] = {
        {0, 5, {12, 23, 23, 2, 19, 2}},
        {1, 5, {2, 23, 23, 10, 22, 17}},
        // The river is land in mode 2 only.
        {2, 5, {7, 7, 23, 2, 2, 2}},
        {3, 5, {2, 2, 23, 0, 2, 0}},
        {13, 5, {2, 2, 23, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RecolourMap(c.country, c.mode);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(GetProvince(10 + i)->GetMapColour(), c.colours[i]) << 10 + i;
    }
    // Mode 6 colours nothing but puts every shade back to 15.
    RecolourMap(5, 0);
    // The odd shade of 3 makes the reset visible. Colour 12 and the mask below are what mode 0
    // left behind, which is why it has to run first.
    GetProvince(10)->SetShade(3);
    RecolourMap(5, 6);
    EXPECT_EQ(GetProvince(10)->GetMapColour(), 12);
    EXPECT_EQ(GetProvince(10)->GetShade(), 15);
    EXPECT_EQ(MapModeState().overlayMask, 0x643FDu);
    // The canal provinces: water with the canal, land without.
    GetProvince(1723)->canal = true;
    GetProvince(1723)->SetVisible(true);
    GetProvince(1002)->SetVisible(true);
    RecolourMap(5, 1);
    EXPECT_EQ(GetProvince(1723)->GetMapColour(), 23);
    EXPECT_EQ(GetProvince(1002)->GetMapColour(), 2);
    // Mode 5: no development without an owner or a resource building.
    RecolourMap(5, 5);
    for (int id : {10, 12, 13}) EXPECT_EQ(GetProvince(id)->GetShade(), 0) << id;
}

TEST_F(MapModes, AMissingCountryMeansThePlayersExceptInMode10) {
    CCountry::Create(5);
    // Country 200 is never created. With no player country to fall back on, the number is kept as
    // given.
    RecolourMap(200, 0);
    EXPECT_EQ(MapModeState().country, 200); // no player country
    MapHooks().playerCountry = [] { return 5; };
    RecolourMap(200, 0);
    EXPECT_EQ(MapModeState().country, 5);
    RecolourMap(200, 10);
    EXPECT_EQ(MapModeState().country, 200);
    RecolourMap(6, 9); // no country 6 either
    EXPECT_EQ(MapModeState().country, 5);
}

TEST_F(MapModes, SelectionHighlightByOpenWindow) {
    auto state = std::make_unique<CState>();
    for (int id : {20, 21, 22}) state->AddProvince(GetProvince(id));
    // Province 23 shares the area but has an owner and is not in the state, so it must keep its
    // full shade in every case.
    for (int id : {20, 21, 22, 23}) GetProvince(id)->area = 9;
    GetProvince(23)->owner = CCountry::Create(5);
    ASSERT_TRUE(SelectProvince(21));
    int window = -1;
    // The variable is captured by reference, so each case changes the open window simply by
    // assigning to it.
    MapHooks().openWindowId = [&window] { return window; };
    struct Case {
        int window, mode;
        int shades[4]; // provinces 20..23
    };
    // Shades start from 15 and stop at 0: the selection's 15 - 16 gives 0, and the rest of its
    // state gets 15 - 8 = 7.
    const Case cases[] = {
        {-1, 0, {7, 0, 7, 15}},   // the selection -16, its state -8
        {-1, 1, {15, 0, 15, 15}}, // mode 1: the selection only
        {6, 0, {0, 0, 0, 15}},    // colonisation: unowned provinces of the area
        {13, 0, {0, 0, 0, 15}},   // state windows: the state
        {16, 1, {0, 0, 0, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        window = c.window;
        RecolourMap(0, c.mode);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(GetProvince(20 + i)->GetShade(), c.shades[i]) << 20 + i;
    }
    // The provinces outlive the state, so their pointers to it are cleared before it is destroyed.
    for (int id : {20, 21, 22}) GetProvince(id)->state = nullptr;
    state.reset();
}

// Mode 10 shows the provinces the country's set-up record names as its own
// (the minimum list, not the extra claims) in its tag colour.
TEST_F(MapModes, Mode10ColoursTheSetUpRecordsOwnProvinces) {
    const int country = 5;
    map.dir.write("db/revolt.txt",
                  std::string(GetCountryTagById(country)) + " = { minimum = { 10 12 } extra = { 13 } }\n");
    ASSERT_EQ(Globals().LoadRevoltTable("db\\revolt.txt"), 1);
    // Tag records are shared beyond this test, so the old colour is kept and put back at the end.
    const int before = GetCountryTagRecord(country).colour;
    GetCountryTagRecord(country).colour = 12;
    const int colour = 12;
    for (int id = 10; id <= 13; ++id) GetProvince(id)->SetVisible(true);
    RecolourMap(country, 10);
    for (int id : {10, 12}) EXPECT_EQ(GetProvince(id)->GetMapColour(), colour) << id;
    // Province 13 is named only under extra and 11 not at all, so neither may take the tag colour.
    for (int id : {11, 13}) EXPECT_NE(GetProvince(id)->GetMapColour(), colour) << id;
    // Another country's records colour nothing of these.
    RecolourMap(country + 1, 10);
    for (int id : {10, 12}) EXPECT_NE(GetProvince(id)->GetMapColour(), colour) << id;
    GetCountryTagRecord(country).colour = before;
    Globals().Unload();
}
