/*
 * Checks how map sprites are read from text, drawn and hit-tested, and how unit sprites pick an
 * animation by key. A fixture writes small pictures with known pixels into a temporary folder
 * before each test; the tests then feed sprite blocks in as strings, or write .spr files that the
 * first unit sprite loads. Tag hooks, map sprite hooks and loaded unit animations outlive a single
 * test, so the fixture resets them around each one. Tests that draw point the global BackImage at
 * a local picture and put the old pointer back themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GfxTest.h"
#include "core/CriticalError.h"
#include "core/Parser.h"
#include "core/Random.h"
#include "core/TagHooks.h"
#include "gfx/MapSprite.h"
#include "gfx/Palette.h"
#include "gfx/UnitSprite.h"
#include "support/TestSupport.h"

using namespace gfxtest;

namespace {

// An 8-bit picture of the given frames side by side; each frame is filled
// with its own index (2, 3, ...) except a transparent top-left pixel.
std::vector<uint8_t> Frames8(int frames, int frameWidth, int height) {
    // With 4 frames of 8 x 6 the picture is 32 x 6: columns 8 to 15 belong to frame 1 and hold 3,
    // except pixel (8, 0), which is 0. A test can therefore tell from a pixel which frame it came
    // from.
    std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(frames * frameWidth));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < frames * frameWidth; ++x)
            rows[y][x] =
                static_cast<uint8_t>((x % frameWidth == 0 && y == 0) ? 0 : 2 + x / frameWidth);
    BmpSpec s;
    s.width = frames * frameWidth;
    s.height = height;
    s.data = Rows8(rows);
    return MakeBmp(s);
}

// A 24-bit picture without a colour table, every data byte the same.
std::vector<uint8_t> TrueColour(int width, int height) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.bitCount = 24;
    s.colourTable = false;
    // BMP rows are padded to a multiple of four bytes: a width of 1 needs 3 bytes and takes 4,
    // while a width of 8 needs 24 and takes no padding.
    s.data.assign(static_cast<size_t>(((width * 3 + 3) & ~3) * height), 0x40);
    return MakeBmp(s);
}

// The comparison is case-sensitive, yet the tests expect 42 for both "c-eng" and "C-ENG", so the
// tag has to arrive here in capitals. Any other tag gives -1, which the key is expected to hold as
// country 0.
int TestIdByTag(const char* tag) {
    return std::strcmp(tag, "ENG") == 0 ? 42 : -1;
}

class MapSpriteTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the temporary folder already exists. Resetting the
    // hooks and seeding with 1 gives each test the same start; the random frame test relies on
    // that seed.
    void SetUp() override {
        WriteFile(dir.path() / "gfx/dummy.bmp", TrueColour(1, 1));
        WriteFile(dir.path() / "gfx/map/units/bmp/walk.bmp", Frames8(4, 8, 6));
        WriteFile(dir.path() / "gfx/map/units/bmp/deep.bmp", TrueColour(8, 4));
        WriteFile(dir.path() / "gfx/map/units/bmp/big.bmp", Frames8(4, 16, 16));
        ResetMapSpriteHooks();
        SeedMapSpriteRandom(1);
    }
    // The animations are freed so that the next test's first unit sprite loads its own files
    // instead of finding these.
    void TearDown() override {
        FreeUnitAnimations();
        ResetMapSpriteHooks();
        TagHooks() = saved;
    }
    // Reads a sprite block into a fresh sprite; answers the problems found.
    int ReadText(const std::string& text, CMapSprite& sprite) {
        CParser parser("test.spr", text.data(), text.size());
        return ReadSpriteBlock(parser, sprite);
    }
    // Must stay declared before folder, whose initialiser reads its path. Members are destroyed in
    // reverse order, so dir also outlives folder.
    halbrent::test::TempDir dir;
    GameFolderScope folder{dir.path()};
    // Copied while the fixture is built, before a test body replaces idByTag.
    CTagHooks saved = TagHooks();
};

TEST_F(MapSpriteTest, FileNamesGiveTheirKeys) {
    TagHooks().idByTag = TestIdByTag;
    // Missing parts take defaults, as "nothing.spr" shows: unit type 13, country 0, action 4,
    // direction 10, variant 1. Unknown words such as "zeppelin", "fly" and "up" end at the same
    // values. A variant too large for the range is held at the maximum, but one that is not a
    // number gives 0, not the default 1.
    struct Case {
        const char* name;
        UnitAnimationKey key; // unit type, country, action, direction, variant
    } cases[] = {
        {"t-army a-walk d-ne c-eng l-2.spr", {0, 42, 1, 1, 2}},
        {"T-ARMY A-WALK D-NE C-ENG L-2.SPR", {0, 42, 1, 1, 2}},
        {"t-battleship a-fire.spr", {1, 0, 2, 10, 1}},
        {"t-clipper_transport a-stand d-sw.spr", {12, 0, 0, 5, 1}},
        {"t-submarine a-die d-r c-xyz.spr", {10, 0, 3, 9, 1}},
        {"t-zeppelin a-fly d-up.spr", {13, 0, 4, 10, 1}},
        {"t-army l-99999999999999999999.spr", {0, 0, 4, 10, kMaxUnitSpriteVariant}},
        {"t-army l-x.spr", {0, 0, 4, 10, 0}},
        {"nothing.spr", {13, 0, 4, 10, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UnitAnimationKey k = KeyFromSpriteFileName(c.name);
        EXPECT_EQ(k.unitType, c.key.unitType);
        EXPECT_EQ(k.country, c.key.country);
        EXPECT_EQ(k.action, c.key.action);
        EXPECT_EQ(k.direction, c.key.direction);
        EXPECT_EQ(k.variant, c.key.variant);
    }
    EXPECT_EQ(ParseNamePart("t-army a-walk.spr", 'a'), "walk");
    EXPECT_EQ(ParseNamePart("t-army a-walk.spr", 'd'), "");
}

TEST_F(MapSpriteTest, DirectionToTheEightWinds) {
    // Screen y grows downwards, so dy = -10 is north and gives 0. The numbers then run clockwise:
    // north-east 1, east 2, and on to north-west 7.
    struct Case {
        int dx, dy, direction;
    } cases[] = {{10, 0, 2},  {0, -10, 0}, {-10, 10, 5}, {10, -10, 1},
                 {-10, 0, 6}, {0, 10, 4},  {10, 10, 3},  {-10, -10, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(CUnitSprite::DirectionTo(100, 100, 100 + c.dx, 100 + c.dy), c.direction);
    }
}

TEST_F(MapSpriteTest, TransparencyAndOpacityChooseTheStripKind) {
    // Opacity matters together with transparency: mode 1 lightens at 0, blends at 12 and is plain
    // at 40, with the level down to 0. Mode 2 multiplies at 0 and is plain at 5, with the level
    // left at 31, the same as with no settings.
    struct Case {
        const char* settings;
        int kind;
        int blendLevel;
    } cases[] = {
        {"transparency = 1 opacity = 0", kImageStripLighten, 31},
        {"transparency = 1 opacity = 40", kImageSystem, 0},
        {"transparency = 1 opacity = 12", kImageStripBlend, 12},
        {"transparency = 2 opacity = 0", kImageStripMultiply, 31},
        {"transparency = 2 opacity = 5", kImageSystem, 31},
        {"", kImageSystem, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        {
            // The inner block ends the sprite's life before the cache lookup below, which expects
            // the picture to be gone. Kind and blend level sit on the shared picture, so one still
            // held would carry them into the next case.
            CMapSprite sprite;
            const std::string text =
                std::string("sprite = { bitmap = walk.bmp frames = 4 ") + c.settings + " }";
            EXPECT_EQ(ReadText(text, sprite), 0);
            ASSERT_NE(sprite.GetImage()->GetFrameStrip(), nullptr);
            EXPECT_EQ(sprite.GetImage()->kind, c.kind);
            EXPECT_EQ(sprite.GetImage()->blendLevel, c.blendLevel);
        }
        EXPECT_EQ(SharedImageCache::Find("gfx\\map\\units\\bmp\\walk.bmp"), nullptr);
    }
    // Drawing with the default alpha turns a blending strip to the plain kind.
    CMapSprite sprite;
    ReadText("sprite = { bitmap = walk.bmp frames = 4 transparency = 1 opacity = 12 }", sprite);
    CImage screen(64, 64, 16, kImageSystem);
    // screen is local, so the old pointer has to be back before the test returns.
    CImage* saved = BackImage;
    BackImage = &screen;
    sprite.Draw(0);
    BackImage = saved;
    EXPECT_EQ(sprite.GetImage()->kind, kImageSystem);
}

TEST_F(MapSpriteTest, ReaderTakesTheBlock) {
    CMapSprite sprite;
    EXPECT_EQ(ReadText("sprite = { bitmap = walk.bmp frames = 4 speed = 7 static = yes\n"
                       "  origin = { x = 3 y = 5 z = 9 } }",
                       sprite),
              0);
    EXPECT_EQ(sprite.frameCount, 4);
    // The picture is 32 pixels wide, so 4 frames give 32 / 4 = 8.
    EXPECT_EQ(sprite.frameWidth, 8);
    EXPECT_EQ(sprite.originX, 3);
    EXPECT_EQ(sprite.originY, 5);
    EXPECT_EQ(sprite.speed, 7);
    EXPECT_TRUE(sprite.attached);
    // A second sprite of the same picture keeps the strip the first made.
    CMapSprite second;
    EXPECT_EQ(ReadText("sprite = { bitmap = walk.bmp frames = 4 }", second), 0);
    EXPECT_EQ(second.GetImage(), sprite.GetImage());
    EXPECT_EQ(second.GetImage()->GetFrameStrip()->frameCount, 4);
}

TEST_F(MapSpriteTest, MalformedFilesAreReportedAndKeptSafe) {
    // Every case must report at least one problem and still leave a usable sprite. Bad frame
    // counts fall back to 1; 33 is more than the 32 pixels the picture has across. Picture names
    // with a path or drive part are refused, and the count then stays 1 although the block says 4.
    // An unknown key, a bad origin, a refused palette or a missing closing brace leaves the 4
    // frames in place.
    struct Case {
        const char* text;
        int frames;      // after the read
        bool dummyImage; // the picture was refused
    } cases[] = {
        {"bitmap = walk.bmp", 1, true},
        {"sprite = { bitmap = walk.bmp frames = 0 }", 1, false},
        {"sprite = { bitmap = walk.bmp frames = -3 }", 1, false},
        {"sprite = { bitmap = walk.bmp frames = 33 }", 1, false},
        {"sprite = { bitmap = walk.bmp frames = 4 colour = red }", 4, false},
        {"sprite = { bitmap = walk.bmp frames = 4 origin = 5 }", 4, false},
        {"sprite = { bitmap = ..\\..\\walk.bmp frames = 4 }", 1, true},
        {"sprite = { bitmap = \"sub/walk.bmp\" frames = 4 }", 1, true},
        {"sprite = { bitmap = \"c:walk.bmp\" frames = 4 }", 1, true},
        {"sprite = { bitmap = walk.bmp frames = 4 palette = \"..\\pal.bmp\" }", 4, false},
        {"sprite = { bitmap = deep.bmp frames = 2 }", 2, false},
        {"sprite = { bitmap = walk.bmp frames = 4 ", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMapSprite sprite;
        // Copied before the read, to compare with the name after a refused picture.
        const std::string before = sprite.GetImageName();
        EXPECT_GT(ReadText(c.text, sprite), 0);
        EXPECT_EQ(sprite.frameCount, c.frames);
        EXPECT_GT(sprite.frameWidth, 0);
        if (c.dummyImage) {
            EXPECT_EQ(sprite.GetImageName(), before);
        }
    }
    // The 16-bit picture was not compressed.
    CMapSprite deep;
    ReadText("sprite = { bitmap = deep.bmp frames = 2 }", deep);
    EXPECT_EQ(deep.GetImage()->GetFrameStrip(), nullptr);
}

TEST_F(MapSpriteTest, HitTestAtEveryMapZoom) {
    // Both hooks capture this by reference, so the loop below changes the zoom they report without
    // setting them again.
    int zoom = 0;
    MapSpriteHooks().mapZoom = [&] { return zoom; };
    // Map point (1000, 500) lands on (100, 50) at every zoom, and each zoom step halves the
    // distances from it.
    MapSpriteHooks().mapToScreen = [&](int mx, int my, int& sx, int& sy) {
        sx = 100 + ((mx - 1000) >> zoom);
        sy = 50 + ((my - 500) >> zoom);
    };
    for (zoom = 0; zoom <= 3; ++zoom) {
        SCOPED_TRACE(zoom);
        CMapSprite sprite("gfx\\map\\units\\bmp\\big.bmp");
        sprite.SetFrameCount(4);
        sprite.SetFrame(1);
        sprite.SetOrigin(0, 0);
        sprite.SetPosition(1000, 500); // top left on the screen at (100, 50)
        // The 16-pixel frame shrinks to 8, 4 and 2 pixels at zoom 1, 2 and 3. The right and bottom
        // edges are exclusive for HitTest: at zoom 0, x = 115 hits and x = 116 misses.
        const int w = 16 >> zoom, h = 16 >> zoom;
        EXPECT_EQ(sprite.HitTest(100, 50), false) << "the frame's transparent corner";
        EXPECT_TRUE(sprite.HitTest(101, 50));
        EXPECT_TRUE(sprite.HitTest(100, 51));
        EXPECT_TRUE(sprite.HitTest(100 + w - 1, 50 + h - 1));
        EXPECT_FALSE(sprite.HitTest(100 + w, 51));
        EXPECT_FALSE(sprite.HitTest(101, 50 + h));
        EXPECT_FALSE(sprite.HitTest(99, 51));
        // A solid sprite is hit over its whole frame, so the transparent corner that missed above
        // now counts.
        sprite.solid = true;
        EXPECT_TRUE(sprite.HitTest(100, 50));
        // Unlike HitTest, the rectangle test counts touching edges: at zoom 0 a rectangle starting
        // at x = 116 still meets the sprite, and one starting at 117 does not.
        EXPECT_TRUE(sprite.IntersectsRect(100 + w, 50 + h, 200, 200));
        EXPECT_FALSE(sprite.IntersectsRect(101 + w, 50, 200, 200));
        EXPECT_FALSE(sprite.IntersectsRect(0, 0, 99, 200));
    }
}

TEST_F(MapSpriteTest, DrawPutsTheFrameAtTheScreenPointWithTheMapZoom) {
    FormatScope format(0);
    CImage screen(32, 16, 16, kImageSystem);
    screen.Fill(0);
    CImage* saved = BackImage;
    BackImage = &screen;
    MapSpriteHooks().mapZoom = [] { return 1; };
    MapSpriteHooks().mapToScreen = [](int mx, int my, int& sx, int& sy) {
        sx = mx / 2;
        sy = my / 2;
    };
    MapSpriteHooks().viewRect = [] { return GfxRect{0, 0, 32, 16}; };
    CPalette palette;
    // Frame pixels hold 2 or more, so each opaque one gets a non-zero colour and stands out from
    // the zero-filled screen.
    for (int i = 2; i < 256; ++i)
        palette.colors[i][0] = 255;
    palette.BuildShadeTables();
    CMapSprite sprite("gfx\\map\\units\\bmp\\walk.bmp");
    sprite.SetPalette(&palette);
    sprite.SetFrameCount(4);
    sprite.SetFrame(2);
    sprite.SetOrigin(0, 0);
    sprite.SetPosition(20, 10); // screen (10, 5), 4 x 3 at zoom 1
    sprite.solid = true;
    sprite.Draw(0);
    BackImage = saved;
    // The starting values lie outside the 32 x 16 screen, so the first drawn pixel replaces them
    // all.
    int drawn = 0, minX = 99, minY = 99, maxX = -1, maxY = -1;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            if (Pixel(screen, x, y) != 0) {
                ++drawn;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_GT(drawn, 0);
    // An 8 x 6 frame at zoom 1 covers 4 x 3 pixels, x from 10 to 13 and y from 5 to 7. The checks
    // are bounds, not exact edges, so transparent pixels may leave the drawn area smaller.
    EXPECT_GE(minX, 10);
    EXPECT_GE(minY, 5);
    EXPECT_LE(maxX, 13);
    EXPECT_LE(maxY, 7);
}

TEST_F(MapSpriteTest, UnitSpritesTakeTheAnimationOfTheirKey) {
    TagHooks().idByTag = TestIdByTag;
    WriteFile(dir.path() / "gfx/map/units/bmp/other.bmp", Frames8(2, 6, 4));
    platform::writeTextFile(
        "gfx/map/units/t-army a-walk d-ne c-eng l-2.spr",
        "sprite = { bitmap = walk.bmp frames = 4 speed = 9 origin = { x = 4 y = 3 } }\n");
    platform::writeTextFile("gfx/map/units/t-army a-stand.spr",
                            "sprite = { bitmap = other.bmp frames = 2 static = yes }\n");
    platform::writeTextFile("gfx/map/units/broken.spr", "frames = 3\n");
    // The files must be written before the first CUnitSprite is made, because its construction
    // loads them.
    ASSERT_EQ(GetUnitAnimations(), nullptr);
    CUnitSprite unit;
    ASSERT_NE(GetUnitAnimations(), nullptr);
    // broken.spr has no sprite block but still counts as an animation.
    EXPECT_EQ(GetUnitAnimations()->GetCount(), 3);
    const std::string dummy = unit.GetMapSprite()->GetImageName();

    // The country comes first here and the unit type second, the reverse of the order in
    // UnitAnimationKey: 42 is the country from "c-eng" and 0 the type from "t-army".
    unit.SetKey(42, 0, kUnitActionWalk, 1, 2);
    ASSERT_NE(unit.FindAnimation(), nullptr);
    // The unit keeps this one map sprite while its key changes, so the later checks read through
    // the same pointer.
    CMapSprite* s = unit.GetMapSprite();
    EXPECT_EQ(s->frameCount, 4);
    EXPECT_EQ(s->originX, 4);
    EXPECT_EQ(s->originY, 3);
    EXPECT_EQ(s->speed, 9);
    EXPECT_EQ(s->period, 9);
    EXPECT_FALSE(s->attached);
    EXPECT_EQ(s->GetImage(), unit.FindAnimation()->GetMapSprite()->GetImage());

    // A key without an animation keeps the picture.
    unit.SetDirection(3);
    EXPECT_EQ(unit.FindAnimation(), nullptr);
    EXPECT_EQ(s->frameCount, 4);

    // These values match the defaults for the parts that "t-army a-stand.spr" leaves out.
    unit.SetKey(0, 0, kUnitActionStand, kUnitDirectionNone, 1);
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_TRUE(s->attached);
    EXPECT_NE(std::string(s->GetImageName()), dummy);

    // A second sprite does not load the files again.
    const int errors = GetCriticalErrorCount();
    CUnitSprite another;
    EXPECT_EQ(GetUnitAnimations()->GetCount(), 3);
    EXPECT_EQ(GetCriticalErrorCount(), errors);
}

// The fixture writes only pictures, so the search for .spr files comes up empty. That reports one
// error and leaves an empty list, not a null one.
TEST_F(MapSpriteTest, NoSpriteFilesIsReported) {
    const int errors = GetCriticalErrorCount();
    CUnitSprite unit;
    EXPECT_EQ(GetCriticalErrorCount(), errors + 1);
    EXPECT_EQ(GetLastCriticalError(), " No sprites found! ");
    EXPECT_EQ(GetUnitAnimations()->GetCount(), 0);
    unit.SetKey(0, 0, 0, 0, 1); // nothing to apply, nothing breaks
}

TEST_F(MapSpriteTest, RandomStartFramesDoNotMoveTheSharedSequence) {
    const std::string text = "sprite = { bitmap = walk.bmp frames = 4 }";
    SeedGameRandom(77);
    // Noted after seeding and compared at the end: reading sprites must not draw from the game's
    // own random sequence.
    const uint32_t shared = GetGameRandomState();
    std::vector<int> frames;
    for (int i = 0; i < 8; ++i) {
        CMapSprite sprite;
        ReadText(text, sprite);
        frames.push_back(sprite.frame);
    }
    // The first round started from the seed 1 set in SetUp, so the same seed must give the same
    // eight frames again.
    SeedMapSpriteRandom(1);
    for (int i = 0; i < 8; ++i) {
        CMapSprite sprite;
        ReadText(text, sprite);
        EXPECT_EQ(sprite.frame, frames[static_cast<size_t>(i)]);
    }
    // A count of 8 would mean that every sprite started on the same frame.
    EXPECT_NE(std::count(frames.begin(), frames.end(), frames[0]), 8);
    EXPECT_EQ(GetGameRandomState(), shared);
}

} // namespace
