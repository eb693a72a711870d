// A province's icons drawn headless into a small screen with the small
// sample world's pictures: the harbour's frame, forts, railroads, claims,
// the siege icon and constructions; and the fading marker a destroyed unit
// leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/EventClasses.h"
#include "core/LayerList.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/Scheduler.h"
#include "core/TextDb.h"
#include "gfx/BarSprite.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "gfx/UnitSprite.h"
#include "military/Navy.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Building.h"
#include "world/Construction.h"
#include "world/Country.h"
#include "world/Harbour.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/ProvinceIcons.h"

namespace {

constexpr int kW = 160, kH = 120;
constexpr int kId = 40, kNeighbour = 41;

class ProvinceIconsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CGfxAccess::DetectPixelFormat(16, 0xF800, 0x07E0, 0x001F);
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        CTextDb::Load(0);
        ResetProvinceHooks();
        ResetProvinceIconHooks();
        ResetMapSpriteHooks();
        SeedMapSpriteRandom(1);
        MapSpriteHooks().viewRect = [] { return GfxRect{0, 0, kW, kH}; };
        ProvinceIconHooks().displayFlags = [this] { return flags; };
        ProvinceIconHooks().mapMode = [this] { return mode; };
        MessageHooks().currentDate = [] { return &Today(); };
        CreateProvinceArray();
        saved = BackImage;
        BackImage = &screen;
        screen.Fill(0);
        p = Province(kId);
        p->iconPosition = {40, 40};
        p->mapPoint = {40, 80};
        p->harbourPosition = {100, 40};
        p->SetVisible(true);
        p->onScreen = 1;
    }
    void TearDown() override {
        BackImage = saved;
        GetScheduler().Clear();
        DestroyProvinceArray();
        FreeUnitAnimations();
        FreeAllPalettes();
        ResetProvinceIconHooks();
        ResetMapSpriteHooks();
        ResetProvinceHooks();
        ResetMessageHooks();
        CTextDb::Unload();
        platform::setGameFolder({});
        CGfxAccess::DetectPixelFormat(16, 0, 0, 0);
    }
    static CDate& Today() {
        static CDate today(0, 0, 1836);
        return today;
    }
    static CProvince* Province(int id) {
        CProvince* q = GetProvince(id);
        q->number = id;
        q->SetTypeAndId(kIdTypeProvince, id);
        q->topology = 3;
        return q;
    }
    uint16_t At(int x, int y) {
        return reinterpret_cast<uint16_t*>(screen.Lock() + y * screen.pitch)[x];
    }
    // Pixels that are not the background inside the rectangle.
    int Drawn(int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += At(x, y) != 0 ? 1 : 0;
        screen.Unlock();
        return n;
    }
    int DrawnAround(SMapPoint at, int half) {
        return Drawn(at.x - half, at.y - half, at.x + half, at.y + half);
    }
    void Draw() {
        screen.Fill(0);
        p->DrawMapIcons(2, GfxRect{0, 0, kW, kH});
    }

    uint32_t flags = 0;
    int mode = 1;
    CImage screen{kW, kH, 16, kImageSystem};
    CImage* saved = nullptr;
    CProvince* p = nullptr;
};

TEST_F(ProvinceIconsTest, HarbourShowsItsFrameByBaseLevelAndShips) {
    CCountry controller(5);
    CNavy fleet;
    p->controller = &controller;
    p->harbour = new CHarbourSprite(0, 0);
    const struct {
        int level;
        bool ship;
        int frame;
    } cases[] = {{0, false, 0}, {0, true, 1}, {2, false, 2}, {2, true, 3}, {1, true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " ship " << c.ship);
        p->harbour->SetLevel(c.level);
        p->harbour->ships.RemoveAll();
        if (c.ship) p->harbour->AddShip(&fleet);
        Draw();
        EXPECT_EQ(p->harbour->frame, c.frame);
        EXPECT_GT(DrawnAround(p->harbourPosition, 12), 0);
    }
    // Frames differ in what they show: a ship adds pixels to the pier.
    p->harbour->ships.RemoveAll();
    Draw();
    const int bare = DrawnAround(p->harbourPosition, 12);
    p->harbour->AddShip(&fleet);
    Draw();
    EXPECT_GT(DrawnAround(p->harbourPosition, 12), bare);

    // Without a controller an unclaimed port shows no harbour.
    p->controller = nullptr;
    Draw();
    EXPECT_EQ(DrawnAround(p->harbourPosition, 12), 0);
    p->harbour->ships.RemoveAll();
}

TEST_F(ProvinceIconsTest, FortIconByLevelAndOnlyOnScreenAndInSight) {
    const struct {
        const char* what;
        int fort;
        bool visible;
        uint8_t onScreen;
        bool drawn;
    } cases[] = {
        {"level 3", 3, true, 1, true},
        {"level 6, the last frame", 6, true, 1, true},
        {"level 40, past the strip", 40, true, 1, true},
        {"level 0", 0, true, 1, false},
        {"fogged", 3, false, 1, false},
        {"off screen", 3, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p->SetLandFortLevel(static_cast<float>(c.fort));
        p->SetVisible(c.visible);
        p->onScreen = c.onScreen;
        Draw();
        EXPECT_EQ(DrawnAround(p->iconPosition, 10) > 0, c.drawn);
        if (c.drawn) {
            EXPECT_EQ(p->fortSprite->frame, std::min(c.fort, 6));
        }
    }
}

TEST_F(ProvinceIconsTest, CorruptionShowsItsKindInItsMapModeOnly) {
    p->corruptionBuilding = new CBuilding();
    const struct {
        int mode;
        int type;
        int frame; // -1: nothing drawn
    } cases[] = {
        {kMapModeCorruption, 50, 0},
        {kMapModeCorruption, 58, 8},
        {kMapModeCorruption, 54, 4},
        {kMapModeCorruption, 49, -1}, // types outside the strip show nothing
        {kMapModeCorruption, 59, -1},
        {1, 54, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.type);
        mode = c.mode;
        p->corruptionBuilding->SetType(c.type);
        Draw();
        EXPECT_EQ(DrawnAround(p->iconPosition, 10) > 0, c.frame >= 0);
        if (c.frame >= 0) {
            EXPECT_EQ(p->iconSprites[provinceicons::kCorruption]->frame, c.frame);
        }
    }
}

TEST_F(ProvinceIconsTest, RailroadLinesCountByBothLevels) {
    flags = kIconRailroads;
    CProvince* q = Province(kNeighbour);
    q->iconPosition = {120, 40};
    p->adjacency = new SAdjacency[1];
    p->adjacency[0].neighbour = kNeighbour;
    p->adjacencyCount = 1;
    // The rightmost black pixel of row 40 (-1: none): copy k of the line
    // runs from (40 + k, 40) to (120 + k, 40).
    auto rightEnd = [&](int level, int neighbourLevel) {
        p->railroadLevel = level;
        q->railroadLevel = neighbourLevel;
        screen.Fill(0xFFFF);
        p->DrawMapIcons(2, GfxRect{0, 0, kW, kH});
        int right = -1;
        for (int x = 0; x < kW; ++x)
            if (At(x, 40) == 0) right = x;
        screen.Unlock();
        return right;
    };
    const int single = rightEnd(1, 1);
    ASSERT_GE(single, 110);
    const struct {
        int level, neighbourLevel;
        int lines;
    } cases[] = {{3, 2, 2}, {3, 1, 2}, {3, 3, 3}, {2, 1, 1}, {3, 0, 0}, {1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " and " << c.neighbourLevel);
        EXPECT_EQ(rightEnd(c.level, c.neighbourLevel), c.lines > 0 ? single + c.lines - 1 : -1);
    }
    // A neighbour of another owner gets no line; nor does any with the
    // railroads off the map.
    CCountry other(7);
    q->owner = &other;
    EXPECT_EQ(rightEnd(3, 3), -1);
    q->owner = nullptr;
    flags = 0;
    EXPECT_EQ(rightEnd(3, 3), -1);
}

// Each canal's province, while its canal is closed, takes the canal's
// overlay to that canal's point and the map colour of water (0 in sight,
// 32 out of it); an open canal's province, and any other, keep their
// colour and place no overlay.
TEST_F(ProvinceIconsTest, ACanalsProvinceTakesItsOverlayUntilTheCanalOpens) {
    const struct {
        int id;
        bool open, visible;
        int overlay; // the canal's, or -1
    } cases[] = {
        {provinceicons::kCanalProvinces[0], false, true, 0},
        {provinceicons::kCanalProvinces[1], false, true, 1},
        {provinceicons::kCanalProvinces[1], false, false, 1},
        {provinceicons::kCanalProvinces[0], true, true, -1},
        {provinceicons::kCanalProvinces[1], true, true, -1},
        {kId, false, true, -1},
    };
    flags = kIconCanals;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "province " << c.id << (c.open ? ", open" : "") << (c.visible ? "" : ", out of sight"));
        CProvince* q = Province(c.id);
        // Overlays made afresh, at no point yet.
        FreeProvinceIconSprites(*q);
        q->onScreen = 1;
        q->SetVisible(c.visible);
        q->canal = c.open;
        q->SetMapColour(5);
        q->DrawMapIcons(2, GfxRect{0, 0, kW, kH});
        EXPECT_EQ(q->mapColour, c.overlay < 0 ? 5 : c.visible ? 0 : 32);
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(q->canalOverlays[i], nullptr);
            const bool placed = q->canalOverlays[i]->x == provinceicons::kCanalPoints[i].x &&
                                q->canalOverlays[i]->y == provinceicons::kCanalPoints[i].y;
            EXPECT_EQ(placed, i == c.overlay) << "overlay " << i;
        }
    }
}

TEST_F(ProvinceIconsTest, ClaimShowsItsIconUntilTheProvinceHasAController) {
    flags = kIconClaims;
    p->SetClaimant(5);
    p->claim = kClaimMission;
    Draw();
    EXPECT_GT(DrawnAround(p->iconPosition, 8), 0);
    flags = 0;
    Draw();
    EXPECT_EQ(DrawnAround(p->iconPosition, 8), 0);
    flags = kIconClaims;
    CCountry controller(5);
    p->controller = &controller;
    Draw();
    EXPECT_EQ(p->claim, kClaimNone);
    EXPECT_EQ(DrawnAround(p->iconPosition, 8), 0);
    p->controller = nullptr;
}

TEST_F(ProvinceIconsTest, SiegeIconOnlyWhileTheSiegeIsUnderWay) {
    flags = kIconSecondPass;
    for (float occupied : {0.0f, 0.5f, 0.99f, 1.0f}) {
        SCOPED_TRACE(occupied);
        p->occupied = occupied;
        screen.Fill(0);
        p->DrawOverlay(4);
        EXPECT_EQ(DrawnAround(p->mapPoint, 12) > 0, occupied > 0.0f && occupied < 1.0f);
    }
    // Without the second pass nothing shows.
    flags = 0;
    p->occupied = 0.5f;
    screen.Fill(0);
    p->DrawOverlay(4);
    EXPECT_EQ(DrawnAround(p->mapPoint, 12), 0);
}

// An icon shows through its own palette even when its picture came with
// another one (the screen's, which every picture takes when it is loaded).
TEST_F(ProvinceIconsTest, IconsDrawThroughTheirOwnPalettes) {
    p->landFort = 3;
    Draw(); // makes the icons
    ASSERT_NE(p->fortSprite, nullptr);
    p->fortSprite->SetPalette(GetPalette("palette.act"));
    Draw();
    // Level 3 fills its wall with index 3 (the wall's stone) from column 4
    // to 11 and row 9 to 13 of the 16 x 16 frame, whose middle stands at the
    // icon position.
    const CPalette* forts = GetPalette("mapforts_palette.bmp");
    const uint16_t stone = CGfxAccess::PackColor(forts->colors[3][0], forts->colors[3][1], forts->colors[3][2]);
    EXPECT_EQ(At(p->iconPosition.x - 8 + 6, p->iconPosition.y - 8 + 11), stone);
    screen.Unlock();
    EXPECT_EQ(p->fortSprite->GetPalette(), forts);
}

// Every province's icons share one image of each picture. The pictures
// stay while any province still has its icons, and a new game (every
// province freed) lets them go: the next icons are of the pictures read
// again, here from a game folder whose forts picture is another strip.
TEST_F(ProvinceIconsTest, IconPicturesAreSharedAndReadAgainAfterEveryProvinceIsFreed) {
    const std::string forts = "gfx\\interface\\mapforts.bmp";
    p->landFort = 3;
    CProvince* q = Province(kNeighbour);
    q->landFort = 3;
    q->iconPosition = {100, 80};
    q->SetVisible(true);
    q->onScreen = 1;
    Draw();
    q->DrawMapIcons(2, GfxRect{0, 0, kW, kH});
    ASSERT_NE(p->fortSprite, nullptr);
    ASSERT_NE(q->fortSprite, nullptr);
    const CSharedImage* shared = SharedImageCache::Find(forts);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(p->fortSprite->GetImage(), shared);
    EXPECT_EQ(q->fortSprite->GetImage(), shared);
    EXPECT_EQ(shared->width, 112);

    FreeProvinceIconSprites(*p);
    EXPECT_EQ(SharedImageCache::Find(forts), shared) << "the neighbour's icons still hold it";
    screen.Fill(0);
    q->DrawMapIcons(2, GfxRect{0, 0, kW, kH});
    EXPECT_GT(DrawnAround(q->iconPosition, 8), 0);
    Draw(); // the province's icons again, of the same picture
    EXPECT_EQ(p->fortSprite->GetImage(), shared);

    halbrent::test::TempDir other;
    const std::filesystem::path small = halbrent::test::sampleWorldSmall() / "gfx" / "interface";
    for (const char* name : {"build.bmp", "under_siege.bmp"}) {
        std::ifstream in(small / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << name;
        other.write(std::string("gfx/interface/") + name, bytes);
        // The forts picture of this folder is the build icon's strip.
        if (std::string(name) == "build.bmp") other.write("gfx/interface/mapforts.bmp", bytes);
    }
    DestroyProvinceArray();
    EXPECT_EQ(SharedImageCache::Find(forts), nullptr) << "no province holds the picture any more";
    platform::setGameFolder(other.path());
    CreateProvinceArray();
    p = Province(kId);
    p->iconPosition = {40, 40};
    p->SetVisible(true);
    p->onScreen = 1;
    p->landFort = 3;
    Draw();
    ASSERT_NE(p->fortSprite, nullptr);
    ASSERT_NE(p->fortSprite->GetImage(), nullptr);
    EXPECT_EQ(p->fortSprite->GetImage()->width, 320);
    EXPECT_EQ(p->fortSprite->frameWidth, 320 / 7);
    EXPECT_EQ(p->buildSprite->GetImage()->width, 320);
}

// The province passes the animation tick to its icon sprites: the build
// and siege icons turn at 5 ticks a frame, the claimant's flag waves at 10.
TEST_F(ProvinceIconsTest, BuildSiegeAndClaimIconsAnimateWithTheTick) {
    flags = kIconClaims;
    p->SetClaimant(5);
    p->claim = kClaimMission;
    Draw(); // makes the icons
    struct Sprite {
        const char* name;
        CMapSprite* sprite;
        int period, frames;
    } const sprites[] = {{"build", p->buildSprite, 5, 20},
                         {"siege", p->siegeSprite, 5, 31},
                         {"claimant's flag", p->claimantFlag, 10, 25}};
    int before[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(sprites[i].sprite, nullptr) << sprites[i].name;
        before[i] = sprites[i].sprite->frame;
    }
    for (int ticks : {7, 18}) {
        CAnimationTickEvent tick(ticks);
        EXPECT_EQ(p->HandleMessage(&tick), 0) << "the tick goes on to the other receivers";
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sprites[i].sprite->frame,
                  (before[i] + 25 / sprites[i].period) % sprites[i].frames)
            << sprites[i].name;
}

TEST_F(ProvinceIconsTest, ConstructionMarkerAndBarDrawWhereTheConstructionIs) {
    flags = kIconProjects;
    const std::string text =
        "construction = { province = 40 flags = 131072 startdate = { year = 1836 } "
        "enddate = { year = 1837 } x = 60 y = 70 }\n";
    CParser r("construction", text.data(), text.size());
    ASSERT_EQ(r.ReadStatement(), 1);
    ASSERT_EQ(ReadProvinceConstruction(*p, r), 0);
    CConstruction* c = p->constructions.First()->value;
    // The bar's colours: every country's nearest to sand in the tile palette.
    CPalette* palette = GetPalette("tile.bmp");
    CBarSprite::InitColourTables(
        [](int, int& r, int& g, int& b) {
            r = 200, g = 180, b = 120;
            return true;
        },
        palette);
    ASSERT_NE(CBarSprite::CountryColour(5), 0);
    c->bar->SetPalette(palette);
    Today() = CDate(0, 6, 1836);
    CCatalogueEvent tick(26, CObjectId(kIdTypeProvince, kId));
    c->HandleEvent(&tick);
    Today() = CDate(0, 0, 1836);
    Draw();
    // The figure around its point, the bar from its left end below it.
    EXPECT_GT(DrawnAround({60, 70}, 16), 0);
    const int barTop = c->bar->y;
    EXPECT_GT(Drawn(60, barTop + 2, 60 + CBarSprite::kWidth, barTop + 5), 0);
    EXPECT_EQ(Drawn(0, 0, kW, 40), 0) << "nothing above the site";
    // Map mode 0 and a fogged province draw no constructions.
    mode = 0;
    Draw();
    EXPECT_EQ(DrawnAround({60, 70}, 16), 0);
    mode = 1;
    p->SetVisible(false);
    Draw();
    EXPECT_EQ(DrawnAround({60, 70}, 16), 0);
}

TEST_F(ProvinceIconsTest, FadingMarkerFadesAndGoesAfter180Ticks) {
    const struct {
        std::initializer_list<int> ticks;
        int alpha;    // after the last tick
        bool deleted; // the last tick's answer
    } cases[] = {
        {{90}, 16, false}, {{90, 90}, 0, true}, {{179}, 1, false}, {{45, 45, 45, 44}, 1, false},
        {{500}, 0, true},
    };
    for (const auto& c : cases) {
        CFadingMarker marker(kId, new CUnitSprite());
        int answer = -1;
        for (int t : c.ticks) {
            ASSERT_NE(answer, kEventDeleteMe) << "deleted before its last tick";
            CAnimationTickEvent tick(t);
            answer = marker.HandleEvent(&tick);
        }
        EXPECT_EQ(marker.GetSprite()->GetMapSprite()->alpha, c.alpha);
        EXPECT_EQ(answer == kEventDeleteMe, c.deleted);
    }
}

TEST_F(ProvinceIconsTest, FadingMarkerLeavesTheDisplayListAfterItsLifetime) {
    CLayerList layers;
    CLayerList* before = g_pLayerList;
    g_pLayerList = &layers;
    CCountry owner(5);
    CNavy fleet(&owner);
    fleet.province = kId;
    CFadingMarker* marker = LeaveFadingMarker(fleet);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(layers.GetCount(), 1);
    CAnimationTickEvent tick(90);
    layers.Broadcast(&tick);
    EXPECT_EQ(layers.GetCount(), 1);
    layers.Broadcast(&tick);
    EXPECT_EQ(layers.GetCount(), 0);
    // The options may turn the markers off.
    ProvinceIconHooks().unitEffectsOff = [] { return true; };
    EXPECT_EQ(LeaveFadingMarker(fleet), nullptr);
    EXPECT_EQ(layers.GetCount(), 0);
    g_pLayerList = before;
}

// Markers still fading when the game ends go with it: the display list
// keeps what it holds, so nothing else would delete them.
TEST_F(ProvinceIconsTest, FadingMarkersLeftAtTheGamesEndAreDeleted) {
    CLayerList layers;
    CLayerList* before = g_pLayerList;
    g_pLayerList = &layers;
    CCountry owner(5);
    CNavy fleet(&owner);
    fleet.province = kId;
    ASSERT_NE(LeaveFadingMarker(fleet), nullptr);
    ASSERT_NE(LeaveFadingMarker(fleet), nullptr);
    CAnimationTickEvent tick(200);
    CFadingMarker* gone = LeaveFadingMarker(fleet);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->HandleEvent(&tick), kEventDeleteMe);
    ASSERT_TRUE(layers.RemoveEntryAndDelete(gone, 0)); // as the list's broadcast does
    EXPECT_EQ(layers.GetCount(), 2);
    // Another figure in the list is no fading marker: it stays.
    CProvinceMarker other(kId, new CUnitSprite());
    layers.InsertSorted(&other, CFadingMarker::kDepth, 0);
    DeleteFadingMarkers();
    EXPECT_EQ(layers.GetCount(), 1);
    EXPECT_TRUE(layers.RemoveEntry(&other, 0));
    DeleteFadingMarkers(); // none left: nothing happens
    EXPECT_EQ(layers.GetCount(), 0);
    g_pLayerList = before;
}

} // namespace
