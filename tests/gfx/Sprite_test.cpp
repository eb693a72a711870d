/*
 * Runs sprites, the shared image cache and the widget layer against small bitmaps written to a
 * temporary game folder. Sprites naming one path hold counted references to one cached image, so
 * the cache tests compare image pointers, refCount and the change in the cache's count as sprites
 * come and go. The drawing, hit and animation tests set a sprite's public fields, make one call
 * and read back the fields or the target's pixels. The sprite tests run once for each of two pixel
 * formats, while the layer test uses logging probes and needs no pictures.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GfxTest.h"
#include "core/EventClasses.h"
#include "gfx/Palette.h"
#include "gfx/Sprite.h"
#include "support/TestSupport.h"

using namespace gfxtest;

namespace {

// One row per vector, pixels as r, g, b, written as a 24-bit file.
std::vector<uint8_t> TrueColour(const std::vector<std::vector<std::array<int, 3>>>& rows) {
    // The first row sets the width, so rows must hold at least one row and all of them must have
    // the same length.
    BmpSpec s;
    s.width = static_cast<int>(rows[0].size());
    s.height = static_cast<int>(rows.size());
    s.bitCount = 24;
    s.colourTable = false;
    // Bitmap files store the bottom row first and each pixel as blue, green, red, so rows are
    // walked backwards and the channels swapped. Each row is then padded to a multiple of four
    // bytes: two pixels make 6 bytes plus 2 of padding, four pixels make 12 and need none.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        size_t start = s.data.size();
        for (const auto& rgb : *it) {
            s.data.push_back(static_cast<uint8_t>(rgb[2]));
            s.data.push_back(static_cast<uint8_t>(rgb[1]));
            s.data.push_back(static_cast<uint8_t>(rgb[0]));
        }
        while ((s.data.size() - start) % 4) s.data.push_back(0);
    }
    return MakeBmp(s);
}

// K is the colour the sprites treat as transparent; the tests expect such pixels to be neither
// drawn nor hit.
constexpr std::array<int, 3> R{255, 0, 0}, W{255, 255, 255}, K{0, 255, 0}, B{0, 0, 255};

// Green has no letter here because a keyed pixel must never reach the target; where one is
// skipped, the black fill shows as a dot.
const Legend kLegend{{{'.', {0, 0, 0}}, {'r', {255, 0, 0}}, {'w', {255, 255, 255}}, {'b', {0, 0, 255}}}};

class SpriteTest : public ::testing::TestWithParam<int> {
protected:
    // Runs after the members are built and before the test body, so every sprite a test makes
    // finds its file in place.
    void SetUp() override {
        // Two frames of 2 x 2: red with a keyed corner, then blue.
        WriteFile(dir / "gfx/two.bmp", TrueColour({{R, R, B, B}, {R, K, B, B}}));
        WriteFile(dir / "gfx/white.bmp", TrueColour({{W, W}, {W, W}}));
        WriteFile(dir / "gfx/dummy.bmp", TrueColour({{W}}));
    }
    // Must stay ahead of folder, which is built from its path. Members are destroyed in reverse
    // order, so both scopes end while the directory object still exists.
    halbrent::test::TempDir dir;
    GameFolderScope folder{dir.path()};
    FormatScope format{GetParam()};
};

TEST_P(SpriteTest, SpritesOfOnePathShareOneCountedImage) {
    // The cache outlives a single test, so counts are compared with this starting value and not
    // with zero.
    const int before = SharedImageCache::GetCount();
    auto a = std::make_unique<CSprite>("gfx\\two.bmp");
    auto b = std::make_unique<CSprite>("gfx\\two.bmp");
    CSharedImage* image = a->GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(b->GetImage(), image);
    EXPECT_EQ(image->refCount, 2);
    EXPECT_EQ(SharedImageCache::GetCount(), before + 1);

    // Dropping one of two references must leave the image cached under its name; only the second
    // reset may remove it.
    a.reset();
    EXPECT_EQ(SharedImageCache::Find("gfx\\two.bmp"), image);
    EXPECT_EQ(image->refCount, 1);
    b.reset();
    EXPECT_EQ(SharedImageCache::Find("gfx\\two.bmp"), nullptr);
    EXPECT_EQ(SharedImageCache::GetCount(), before);
}

// Names are one picture whatever the letter case: one load serves every
// spelling, and the last reference of any spelling frees it.
TEST_P(SpriteTest, OnePictureNamedInTwoLetterCasesIsLoadedOnce) {
    // The file is in lower case on disk, while the third row below loads it first as "Small", so
    // the loader has to find it through another spelling too.
    WriteFile(dir / "gfx/btn_minus_small.bmp", TrueColour({{W}}));
    const struct {
        const char* first;
        const char* second;
    } cases[] = {
        {"gfx\\two.bmp", "GFX\\TWO.BMP"},
        {"GFX\\two.bmp", "gfx\\two.bmp"},
        {"gfx\\btn_minus_Small.bmp", "gfx\\btn_minus_small.bmp"},
    };
    // Each row must end with the cache back at its starting count, or the next row would find a
    // picture already loaded and prove nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        const int before = SharedImageCache::GetCount();
        auto first = std::make_unique<CSprite>(c.first);
        auto second = std::make_unique<CSprite>(c.second);
        ASSERT_NE(first->GetImage(), nullptr);
        EXPECT_EQ(second->GetImage(), first->GetImage());
        EXPECT_EQ(first->GetImage()->refCount, 2);
        EXPECT_EQ(SharedImageCache::GetCount(), before + 1);
        EXPECT_EQ(SharedImageCache::Find(c.second), first->GetImage());
        // The sprite that caused the load goes first, so the image has to live on through the
        // reference made under the other spelling.
        first.reset();
        EXPECT_EQ(second->GetImage()->refCount, 1);
        second.reset();
        EXPECT_EQ(SharedImageCache::Find(c.first), nullptr);
        EXPECT_EQ(SharedImageCache::GetCount(), before);
    }
}

// Names of the same letters in another order share a bucket (two pairs
// here): each stays its own picture, found by any letter case of its own
// name and not by its neighbour's, and freeing one leaves the others found.
TEST_P(SpriteTest, NamesOfOneBucketStayApart) {
    const char* names[] = {"gfx\\ab.bmp", "gfx\\ba.bmp", "gfx\\a\\b.bmp", "gfx\\b\\a.bmp"};
    // Every picture has its own width, so a sprite that was handed a neighbour's image shows up at
    // once.
    const int widths[] = {1, 4, 2, 3};
    for (size_t i = 0; i < std::size(names); ++i) {
        // Drops the leading "gfx\" and turns the other backslashes into slashes, so "gfx\a\b.bmp"
        // is written as a/b.bmp below the gfx folder.
        std::string file = std::string(names[i]).substr(4);
        for (char& c : file)
            if (c == '\\') c = '/';
        std::vector<std::array<int, 3>> row(static_cast<size_t>(widths[i]), W);
        WriteFile(dir / "gfx" / file, TrueColour({row}));
    }
    const int before = SharedImageCache::GetCount();
    std::vector<std::unique_ptr<CSprite>> sprites;
    for (const char* name : names) sprites.push_back(std::make_unique<CSprite>(name));
    EXPECT_EQ(SharedImageCache::GetCount(), before + 4);
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_NE(sprites[i]->GetImage(), nullptr);
        EXPECT_EQ(sprites[i]->GetImage()->width, widths[i]);
        std::string upper = names[i];
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(SharedImageCache::Find(upper), sprites[i]->GetImage());
        // A second reference under the upper-case name raises the count to 2. It ends with this
        // pass of the loop, which leaves one reference for the checks further down.
        CSprite again(upper);
        EXPECT_EQ(again.GetImage(), sprites[i]->GetImage());
        EXPECT_EQ(again.GetImage()->refCount, 2);
    }
    // Frees one name out of the middle: its neighbour in the bucket, "gfx\ab.bmp", and the other
    // pair must still be found.
    sprites[1].reset();
    EXPECT_EQ(SharedImageCache::Find(names[1]), nullptr);
    for (const size_t i : {size_t{0}, size_t{2}, size_t{3}}) EXPECT_EQ(SharedImageCache::Find(names[i]), sprites[i]->GetImage());
    sprites.clear();
    EXPECT_EQ(SharedImageCache::GetCount(), before);
}

TEST_P(SpriteTest, SetImageAndUniqueImagesDropTheOldReference) {
    CSprite a("gfx\\two.bmp");
    CSprite b("gfx\\two.bmp");
    CSharedImage* shared = a.GetImage();
    // Gives the origin a value other than zero, so that the zeros expected after SetImage show a
    // real reset.
    a.SetOrigin(3, 4);
    a.SetImage("gfx\\white.bmp");
    EXPECT_EQ(shared->refCount, 1);
    EXPECT_EQ(a.originX, 0);
    EXPECT_EQ(a.originY, 0);
    // The whole width of white.bmp; two.bmp is 4 wide, so a frame width left over from the old
    // picture would show.
    EXPECT_EQ(a.frameWidth, 2);

    // Even a sole holder leaves the cache here: the name is no longer found, while the sprite
    // keeps an image with one reference.
    ASSERT_TRUE(b.MakeImageUnique());
    EXPECT_EQ(SharedImageCache::Find("gfx\\two.bmp"), nullptr);
    EXPECT_EQ(b.GetImage()->refCount, 1);
    // A palette set on the unique image must not reach other sprites, so c, loaded afterwards, has
    // to share its palette with a and not with b.
    CPalette palette;
    b.SetPalette(&palette);
    CSprite c("gfx\\white.bmp");
    EXPECT_EQ(c.GetPalette(), a.GetPalette());
    EXPECT_NE(c.GetPalette(), &palette);

    // A sprite made from a size alone has no file behind it, and the call must answer false.
    CSprite sized(4, 4, 16);
    EXPECT_FALSE(sized.MakeImageUnique());
}

TEST_P(SpriteTest, DrawsTheCurrentFrameAtPositionLessOrigin) {
    CImage target(6, 4, 16, kImageSystem);
    target.Fill(0);
    CSprite s("gfx\\two.bmp");
    s.SetTargetSurface(&target);
    s.SetClipRect(0, 0, 6, 4);
    s.SetFrameCount(2);
    s.SetOrigin(1, 1);
    // Position (3, 3) less origin (1, 1) puts the frame's top left corner at (2, 2). Frame 0 fills
    // columns 2 and 3 there, with its keyed corner left black at (3, 3).
    s.SetPosition(3, 3);
    s.Draw(0);
    s.SetFrame(1);
    // Moves the second draw from column 2 to column 4 without touching the position, so the blue
    // frame lands right beside the red one.
    s.parentOffsetX = 2;
    s.Draw(0);
    EXPECT_EQ(Picture(target, kLegend), (std::vector<std::string>{
                                            "......",
                                            "......",
                                            "..rrbb",
                                            "..r.bb",
                                        }));
}

TEST_P(SpriteTest, HitTestFollowsTheDrawnFrameAndItsKey) {
    CSprite s("gfx\\two.bmp");
    s.SetFrameCount(2);
    // Position 100 less origin 8 gives a top left corner of (92, 92), so the 2 x 2 frame covers 92
    // and 93 in both directions.
    s.SetOrigin(8, 8);
    s.SetPosition(100, 100);
    struct Case {
        int x, y, frame;
        bool solid, hit;
    };
    // The point (93, 93) is the keyed pixel of frame 0: a miss, unless solid is set or frame 1
    // with its blue pixel is shown. The point (94, 92) misses although the bitmap goes on there,
    // because that column belongs to frame 1. Solid ignores the key but not the frame's edges, as
    // the last two rows show.
    const Case cases[] = {
        {92, 92, 0, false, true},   {108, 108, 0, false, false}, {93, 93, 0, false, false},
        {93, 93, 0, true, true},    {93, 93, 1, false, true},    {94, 92, 0, false, false},
        {91, 92, 0, true, false},   {92, 94, 0, true, false},
    };
    for (const Case& c : cases) {
        s.SetFrame(c.frame);
        s.solid = c.solid;
        EXPECT_EQ(s.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y << " frame " << c.frame;
    }
}

TEST_P(SpriteTest, AdvanceFramesByTicks) {
    struct Case {
        int period, subStep, frame, frames, ticks;
        bool stopAtEnd;
        int wantFrame, wantSubStep, wantPeriod;
        bool wantFinished;
    };
    // Ticks are added to subStep and divided by period: in the first row 2 + 4 = 6 makes two steps
    // with nothing left, and frame 4 + 2 wraps at 5 to frame 1. With stopAtEnd the same wrap ends
    // on frame 0 with the period cleared, which stops the animation. In the last row seven steps
    // over three frames pass the end twice and rest on frame 1.
    const Case cases[] = {
        {3, 2, 4, 5, 4, false, 1, 0, 3, true},
        {3, 2, 4, 5, 4, true, 0, 0, 0, true},
        {3, 0, 0, 5, 2, false, 0, 2, 3, false},
        {3, 1, 1, 5, 5, false, 3, 0, 3, false},
        {2, 0, 4, 5, 1, false, 4, 1, 2, false},
        {1, 0, 0, 3, 7, false, 1, 0, 1, true},
    };
    for (const Case& c : cases) {
        CSprite s(8, 2, 16);
        // The count is set before the frame, so that the row's frame number is in range when
        // SetFrame gets it.
        s.SetFrameCount(c.frames);
        s.period = c.period;
        s.subStep = c.subStep;
        s.SetFrame(c.frame);
        s.stopAtEnd = c.stopAtEnd;
        s.AdvanceFrames(c.ticks);
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " + " << c.ticks);
        EXPECT_EQ(s.frame, c.wantFrame);
        EXPECT_EQ(s.subStep, c.wantSubStep);
        EXPECT_EQ(s.period, c.wantPeriod);
        EXPECT_EQ(s.finished, c.wantFinished);
        // The source rectangle has to follow the frame, or Draw would go on showing the old one.
        EXPECT_EQ(s.source.left, c.wantFrame * s.frameWidth);
    }
}

TEST_P(SpriteTest, TickMessageAnimatesAndAsksForDeletionWhenDone) {
    CSprite s(6, 2, 16);
    s.SetFrameCount(3);
    // One message can carry several ticks; this one carries two. A period of 0 means the sprite is
    // not animated.
    CAnimationTickEvent tick(2);
    // Not animated: the frame stays.
    EXPECT_EQ(s.HandleEvent(&tick), kEventNotTaken);
    EXPECT_EQ(s.frame, 0);

    // Two ticks at period 1 take frame 0 to frame 2, the last, without finishing. The next message
    // passes the end, and only then does the answer ask the owner to delete the sprite.
    s.period = 1;
    s.deleteWhenDone = true;
    EXPECT_EQ(s.HandleEvent(&tick), kEventNotTaken);
    EXPECT_EQ(s.frame, 2);
    EXPECT_EQ(s.HandleEvent(&tick), kEventDeleteMe);
    EXPECT_TRUE(s.finished);

    // An animated sprite must not step on a message of another kind, even one that carries a
    // number.
    CValueEvent other(26, kGameId, 5);
    CSprite t(6, 2, 16);
    t.period = 1;
    t.SetFrameCount(3);
    EXPECT_EQ(t.HandleEvent(&other), kEventNotTaken);
    EXPECT_EQ(t.frame, 0);
}

TEST_P(SpriteTest, TickByCallsWrapsAndFinishes) {
    CSprite s(4, 2, 16);
    s.SetFrameCount(2);
    s.period = 2;
    // With a period of 2 the frame changes on every second call. The fourth call wraps from frame
    // 1 to 0, and only that call sets finished.
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        s.Tick();
        frames.push_back(s.frame);
        if (i < 3) {
            EXPECT_FALSE(s.finished) << i;
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_TRUE(s.finished);
}

// Runs every SpriteTest under both pixel formats and puts the format's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Formats, SpriteTest, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

// A display object that answers as told and records its draws.
struct Probe : CGfxObject {
    // The log and the death counter belong to the test and must outlive the probe, whose
    // destructor still writes to the counter.
    Probe(const char* name, std::vector<std::string>* log, int answer, int* deaths)
        : CGfxObject(name), log(log), answer(answer), deaths(deaths) {}
    ~Probe() override { ++*deaths; }
    int HandleEvent(CZUEvent*) override {
        log->push_back(std::string("event ") + GetName());
        return answer;
    }
    int Draw(int) override {
        log->push_back(std::string("draw ") + GetName());
        return 0;
    }
    std::vector<std::string>* log;
    int answer;
    int* deaths;
};

TEST(WidgetLayer, OffersFromTheTopAndActsOnTheAnswer) {
    struct Case {
        const char* name;
        // An answer of 0 passes the event on, 1 has the object deleted, 2 moves it to the end of
        // the list and 3 takes the event. Whichever of the last three comes back, the layer stops
        // offering and itself answers 3.
        int answers[3]; // of a, b, c (c added last)
        int want;
        std::vector<std::string> events;
        std::vector<std::string> drawn; // after the event
        int deaths;
    };
    const Case cases[] = {
        {"nobody", {0, 0, 0}, 0, {"event c", "event b", "event a"}, {"draw a", "draw b", "draw c"}, 0},
        {"top moves to end", {0, 0, 2}, 3, {"event c"}, {"draw a", "draw b", "draw c"}, 0},
        {"middle moves to end", {0, 2, 0}, 3, {"event c", "event b"}, {"draw a", "draw c", "draw b"}, 0},
        {"middle deleted", {0, 1, 0}, 3, {"event c", "event b"}, {"draw a", "draw c"}, 1},
        {"bottom taken", {3, 0, 0}, 3, {"event c", "event b", "event a"}, {"draw a", "draw b", "draw c"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        int deaths = 0;
        {
            // The inner scope destroys the layer before the last check. The layer owns its probes,
            // so together with one deleted by its answer the deaths must come to exactly 3.
            CWidgetLayer layer("layer");
            layer.AddTail(new Probe("a", &log, c.answers[0], &deaths));
            layer.AddTail(new Probe("b", &log, c.answers[1], &deaths));
            layer.AddTail(new Probe("c", &log, c.answers[2], &deaths));
            CSimpleEvent click(17, kGameId);
            EXPECT_EQ(layer.HandleEvent(&click), c.want);
            EXPECT_EQ(log, c.events);
            EXPECT_EQ(deaths, c.deaths);
            log.clear();
            layer.Draw(0);
            EXPECT_EQ(log, c.drawn);
            log.clear();
            // DrawAll goes through the list the other way round from Draw, so its log is the
            // expected one reversed.
            layer.DrawAll();
            std::vector<std::string> reversed(c.drawn.rbegin(), c.drawn.rend());
            EXPECT_EQ(log, reversed);
        }
        EXPECT_EQ(deaths, 3);
    }
}

} // namespace
