#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "gfx/GfxTest.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "platform/Input.h"
#include "screen/MapLoad.h"
#include "screen/MapModes.h"
#include "screen/MapRenderer.h"
#include "screen/MapView.h"
#include "screen/MiniMap.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {"map/boundbox.tbl", "map/adjacent.tbl", "map/idgrid.tbl", "map/lightmap1.tbl",
                              "map/lightmap2.tbl", "map/lightmap3.tbl", "map/lightmap4.tbl", "map/colorscales.csv",
                              "map/index.tbl", "map/tiles.bmp", "db/province.csv", "map/navaldist.tbl",
                              "gfx/interface/minimap.bmp", "gfx/palette/tile.bmp"};

// The generated world's map, loaded in a folder of this test's own.
class GeneratedMapView : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : kFiles) {
            fs::create_directories((dir.path() / f).parent_path());
            fs::create_symlink(halbrent::test::sampleWorldSmall() / f, dir.path() / f);
        }
        platform::setGameFolder(dir.path());
    }
    void TearDown() override {
        UnloadMap();
        platform::setGameFolder({});
    }
    halbrent::test::TempDir dir;
};

// The view as it shows on the screen: the ring buffer read from its offset.
std::vector<uint16_t> Shown() {
    const SMapViewState& v = MapView();
    std::vector<uint16_t> out;
    CImage* image = v.image;
    const uint8_t* px = image->Lock();
    for (int j = 0; j < image->height; ++j)
        for (int i = 0; i < image->width; ++i)
            out.push_back(reinterpret_cast<const uint16_t*>(
                px + static_cast<size_t>((image->wrapOriginY + j) % image->height) * image->pitch)[(image->wrapOriginX + i) % image->width]);
    image->Unlock();
    return out;
}

void Frame(CMapWindow& window) {
    window.Draw(0);
    window.Draw(3);
}

} // namespace

// After any scroll the view image shows what a full render of the same
// origin shows: one block, several blocks, a jump, across the east-west
// seam, at every zoom, with the terrain tiles laid over.
TEST_F(GeneratedMapView, ScrollingByBlocksEqualsAFullRender) {
    for (int format : {0, 1}) {
        SCOPED_TRACE(gfxtest::FormatName(format));
        gfxtest::FormatScope scope(format);
        ASSERT_TRUE(LoadMap());
        CMapWindow window;
        const SPoint a{0, 0}, b{480, 320};
        SetupMapView(&a, &b);
        for (int z = 0; z <= 3; ++z) {
            SCOPED_TRACE(z);
            SetMapZoom(z);
            ScrollMapTo(200 << z, 5000);
            RecolourMap(0, z % 2 ? 0 : 1);
            Frame(window);
            const int s = 32 << z;
            struct Move {
                const char* name;
                int dx, dy;
            };
            const Move moves[] = {{"one block east", s, 0},         {"one block west across the seam", -s, 0},
                                  {"three blocks west", -3 * s, 0}, {"two blocks south", 0, 2 * s},
                                  {"diagonal", s, -s},              {"a jump", 40 * s, 7 * s},
                                  {"three blocks north", 0, -3 * s}, {"back across the seam", 5 * s, 0}};
            for (const Move& m : moves) {
                SCOPED_TRACE(m.name);
                ScrollMapBy(m.dx, m.dy);
                Frame(window);
                const std::vector<uint16_t> scrolled = Shown();
                InvalidateMap();
                Frame(window);
                ASSERT_TRUE(scrolled == Shown());
            }
        }
        UnloadMap();
    }
}

TEST_F(GeneratedMapView, MinimapConvertsCentresAndDrawsItsFrame) {
    gfxtest::FormatScope scope(0);
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    ASSERT_TRUE(LoadMap());
    CMiniMap* mini = GetMiniMap();
    ASSERT_NE(mini, nullptr);
    ASSERT_FALSE(mini->IsEmpty());
    const int w = mini->Width(), h = mini->Height();
    EXPECT_EQ(w, 198);
    EXPECT_EQ(h, 76);
    EXPECT_EQ(MapToMinimap(0, 0).x, 36);
    EXPECT_EQ(MapToMinimap(14976, 5760).x, 36 + w / 2);
    EXPECT_EQ(MapToMinimap(14976, 5760).y, 666 + h / 2);
    EXPECT_EQ(MinimapToMap(36 + w / 2, 666 + h / 2).x, 14976);
    EXPECT_EQ(MinimapToMap(36, 666).y, 0);
    // Both edges belong to the minimap.
    EXPECT_TRUE(mini->Contains(36, 666));
    EXPECT_TRUE(mini->Contains(36 + w, 666 + h));
    EXPECT_FALSE(mini->Contains(35, 700));
    EXPECT_FALSE(mini->Contains(100, 666 + h + 1));

    SetupMapView(nullptr, nullptr);
    ScrollMapTo(100, 100);
    auto click = [&](int id, int x, int y) {
        platform::inject::mouseMove(x, y);
        CInputAccess::PollMouse();
        CUiInputEvent m(id);
        return mini->HandleEvent(&m);
    };
    // A release inside centres the map there.
    EXPECT_EQ(click(kInputLeftUp, 36 + 99, 666 + 38), 3);
    EXPECT_EQ(MapView().centreX, 99 * kMapWidth / w);
    EXPECT_EQ(MapView().centreY, 38 * kMapHeight / h);
    // On the right edge: pressed and double-clicked are taken, the release
    // does not centre.
    EXPECT_EQ(click(kInputLeftDown, 36 + w, 700), 3);
    EXPECT_EQ(click(kInputLeftDoubleClick, 36 + w, 700), 3);
    EXPECT_EQ(click(kInputLeftUp, 36 + w, 700), 0);
    EXPECT_EQ(MapView().centreY, 38 * kMapHeight / h);
    EXPECT_EQ(click(kInputLeftDown, 30, 700), 0);

    // The frame: white, inside the picture, eight times as large at zoom 3.
    auto frameWidth = [&](int zoom, int cx, int cy, const GfxRect& view) {
        mini->Draw(0);
        mini->DrawViewFrame(cx, cy, zoom, view);
        int left = -1, right = -1;
        const int y = 666 + static_cast<int>(cy * (h / 11516.0f));
        const uint16_t* row = reinterpret_cast<const uint16_t*>(BackImage->Lock() + static_cast<size_t>(y) * BackImage->pitch);
        for (int x = 0; x < 1024; ++x)
            if (row[x] == 0xFFFF) {
                if (left < 0) left = x;
                right = x;
                EXPECT_GE(x, 36);
                EXPECT_LT(x, 36 + w);
            }
        BackImage->Unlock();
        return std::make_pair(left, right);
    };
    const GfxRect view{0, 0, 1024, 768};
    const auto z0 = frameWidth(0, 15000, 5000, view);
    const auto z3 = frameWidth(3, 15000, 5000, view);
    const int f0 = static_cast<int>(1024 * (w / 29941.0f) * 0.5f);
    EXPECT_EQ(z0.second - z0.first, 2 * f0);
    EXPECT_EQ(z3.second - z3.first, std::min(2 * (f0 << 3), w - 1));
    // A frame larger than the picture is clamped to it.
    const auto wide = frameWidth(3, 100, 5000, GfxRect{0, 0, 1280, 1024});
    EXPECT_EQ(wide.first, 36);
    CGfxAccess::Shutdown();
}

TEST_F(GeneratedMapView, AMissingMinimapPictureLeavesTheMinimapEmpty) {
    fs::remove(dir.path() / "gfx/interface/minimap.bmp");
    gfxtest::FormatScope scope(0);
    ASSERT_TRUE(LoadMap());
    CMiniMap* mini = GetMiniMap();
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->IsEmpty());
    EXPECT_FALSE(mini->Contains(36, 666));
    CUiInputEvent m(kInputLeftUp);
    EXPECT_EQ(mini->HandleEvent(&m), 0);
    EXPECT_EQ(mini->Draw(0), 0);
}
