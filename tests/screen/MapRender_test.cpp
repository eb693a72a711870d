#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/BackImage.h"
#include "gfx/Bitmap.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/GfxTest.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "gfx/MapSprite.h"
#include "gfx/Palette.h"
#include "gfx/WidgetHooks.h"
#include "gfx/Window.h"
#include "platform/Input.h"
#include "screen/MapLoad.h"
#include "screen/MapModes.h"
#include "screen/MapRenderer.h"
#include "screen/MapTestSupport.h"
#include "screen/MapView.h"
#include "screen/MapViewInternal.h"
#include "screen/MiniMap.h"
#include "support/TestSupport.h"
#include "world/Province.h"
#include "world/ProvinceIcons.h"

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

// The block picture computed the plain way, pixel by pixel from freshly
// decoded blocks, to hold the renderer's kept blocks, colours and spans to.
std::vector<uint16_t> PlainBlock(int x, int y, int z, const CBitmap* sheet, const CPalette* palette) {
    std::vector<uint16_t> out(32 * 32);
    const uint16_t* table = MapColourTable();
    if (y < 0 || y >= kMapHeight) {
        std::fill(out.begin(), out.end(), table[4 << 6]);
        return out;
    }
    const int s = 32 << z;
    const int xr = (x + s) % kMapWidth;
    int g[33][33] = {};
    auto block = std::make_unique<SDecodedBlock>();
    // A neighbour's cells along one edge, interpolated toward the far end.
    auto edge = [&](int bx, int by, bool top) {
        Lightmap().DecodeBlock(bx, by, z, *block);
        for (int k = 0; k < block->cellCount; ++k) {
            const SBlockCell& c = block->cells[k];
            if ((top ? c.y : c.x) != 0) continue;
            const int o = top ? c.x : c.y, d = 1 << c.log2;
            int& far = top ? g[32][o + d] : g[o + d][32];
            int v = c.shade << 24;
            const int step = c.log2 ? ((far << 24) - v) >> c.log2 : 0;
            for (int i = 0; i < d; ++i, v += step) (top ? g[32][o + i] : g[o + i][32]) = v >> 24;
        }
    };
    if (y + s < kMapHeight) {
        Lightmap().DecodeBlock(xr, y + s, z, *block);
        g[32][32] = block->cells[block->cellCount - 1].shade;
        edge(x, y + s, true);
    } else {
        for (auto& row : g)
            for (int& v : row) v = 6;
    }
    edge(xr, y, false);
    Lightmap().DecodeBlock(x, y, z, *block);
    std::vector<uint16_t> slots(SDecodedBlock::kMaxIds);
    const SMapModeState& mode = MapModeState();
    ResolveBlockIds(*block, mode.overlayMask, slots.data());
    int sel[32][32] = {};
    for (int k = 0; k < block->cellCount; ++k) {
        const SBlockCell& c = block->cells[k];
        const CProvince* p = GetProvince(slots[c.index]);
        const int w = p->mapColour & 63, ps = std::clamp(p->mapShade, 0, 31);
        auto pixel = [&](int shade) { return table[w + (std::clamp(shade - ps + 47, 4, 127) << 6)]; };
        const int S = c.shade, size = 1 << c.log2;
        if (size == 1) g[c.y][c.x] = S;
        const int s10 = g[c.y][c.x + size], s01 = g[c.y + size][c.x], s11 = g[c.y + size][c.x + size];
        const int top = ((s10 - S) * 65536) >> c.log2;
        for (int i = 0; i < size; ++i) g[c.y][c.x + i] = (S * 65536 + 32768 + i * top) >> 16;
        const int stepL = ((s01 - S) * 65536) >> c.log2, stepR = ((s11 - s10) * 65536) >> c.log2;
        for (int j = 0; j < size; ++j) {
            const int left = S * 65536 + j * stepL, right = s10 * 65536 + j * stepR;
            g[c.y + j][c.x] = (left + 32768) >> 16;
            const int d = (left - right) >> c.log2;
            for (int i = 0; i < size; ++i) {
                out[(c.y + j) * 32 + c.x + i] = pixel(size == 1 ? S : (right + 32768 + (size - 1 - i) * d) >> 16);
                sel[c.y + j][c.x + i] = (w & 0x20) + ps;
            }
        }
    }
    if (!(mode.overlayMask & kOverlayTerrainTiles) || !sheet) return out;
    const uint16_t skip[3] = {CGfxAccess::PackColor(248, 244, 216), CGfxAccess::PackColor(200, 0, 0),
                              CGfxAccess::PackColor(96, 0, 0)};
    const int sub = 32 >> z;
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i) {
            const int col = (x / 32 + i / sub) % 936, row = std::min(y / 32 + j / sub, 359);
            const uint32_t entry = MapTileIndex()[static_cast<size_t>(col) * 360 + row];
            const int tc = entry & 0xFF, tr = static_cast<int>(entry >> 8);
            if (tr >= sheet->height / 32 || tc >= sheet->width / 32) continue;
            const uint8_t t = sheet->pixels[static_cast<size_t>(tr * 32 + (j % sub << z)) * sheet->pitch + tc * 32 + (i % sub << z)];
            uint16_t& p = out[j * 32 + i];
            if (!t || p == skip[0] || p == skip[1] || p == skip[2]) continue;
            p = static_cast<uint16_t>((sel[j][i] >= 32 ? palette->dark : sel[j][i] < 8 ? palette->bright : palette->normal)[t]);
        }
    return out;
}

void Frame(CMapWindow& window) {
    window.Draw(0);
    window.Draw(3);
}

// What the display's front buffer shows now.
std::vector<uint16_t> FrontPixels() {
    const platform::Surface& front = platform::display().frontBuffer();
    std::vector<uint16_t> px;
    for (int y = 0; y < front.height(); ++y) px.insert(px.end(), front.row16(y), front.row16(y) + front.width());
    return px;
}

// Screens presented while scrolling equal those of the same frames drawn
// in full, one by one; a difference names its first pixel.
void ExpectSameScreens(const std::vector<std::vector<uint16_t>>& scrolled,
                       const std::vector<std::vector<uint16_t>>& redrawn, int width) {
    ASSERT_EQ(scrolled.size(), redrawn.size());
    for (size_t i = 0; i < scrolled.size(); ++i) {
        SCOPED_TRACE(i);
        const auto first = std::mismatch(scrolled[i].begin(), scrolled[i].end(), redrawn[i].begin()).first;
        EXPECT_TRUE(first == scrolled[i].end()) << "first differing pixel " << (first - scrolled[i].begin()) % width
                                                << ", " << (first - scrolled[i].begin()) / width;
    }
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

// What passes 0 and 2 put on a screen the view covers after a scroll is
// what they put there after a full redraw of the same origin: the blocks a
// scroll brings in rendered by the calling thread alone or shared out
// between threads, the view image read from its ring offset, copied by the
// calling thread alone or by threads sharing its rows, at every zoom, one
// block in each direction,
// diagonally and across the east-west seam both ways; and around a closed
// canal, whose province the icon pass recolours after the map was drawn.
TEST_F(GeneratedMapView, TheScreenAfterAScrollEqualsAFullRedraw) {
    gfxtest::FormatScope scope(0);
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    ASSERT_TRUE(LoadMap());
    SetupMapView(nullptr, nullptr);
    CMapWindow window;
    struct SThreadsBack {
        ~SThreadsBack() { SetMapRenderThreads(0); }
    } back;
    // Passes 0 and 2 over a screen of stale pixels: what they leave there.
    auto screen = [&] {
        uint8_t* px = BackImage->Lock();
        std::fill_n(px, static_cast<size_t>(BackImage->pitch) * BackImage->height, uint8_t{0x55});
        BackImage->Unlock();
        window.Draw(0);
        window.Draw(2);
        std::vector<uint16_t> out;
        px = BackImage->Lock();
        for (int j = 0; j < BackImage->height; ++j) {
            const auto* row = reinterpret_cast<const uint16_t*>(px + static_cast<size_t>(j) * BackImage->pitch);
            out.insert(out.end(), row, row + BackImage->width);
        }
        BackImage->Unlock();
        window.Draw(3);
        return out;
    };
    struct SMove {
        const char* name;
        int dx, dy; // in blocks
    };
    const struct {
        const char* name;
        // The view's centre at zoom 0, and its left edge in blocks (-1:
        // the centre decides).
        int centreX, centreY, leftBlocks;
        std::vector<SMove> moves;
    } starts[] = {
        {"one block east of the seam", 0, 5000, 1,
         {{"west to the seam", -1, 0}, {"west across the seam", -1, 0}, {"south", 0, 1},
          {"east across the seam", 1, 0}, {"north", 0, -1}, {"diagonal", 1, 1}, {"east", 1, 0}}},
        {"over the closed canal", provinceicons::kCanalPoints[1].x, provinceicons::kCanalPoints[1].y, -1,
         {{"west", -1, 0}, {"north", 0, -1}, {"diagonal", 1, 1}}},
    };
    for (int threads : {1, 3, 4}) {
        SetMapRenderThreads(threads);
        for (int z = 0; z <= 3; ++z)
            for (const auto& start : starts) {
                SCOPED_TRACE(testing::Message() << threads << " threads, zoom " << z << ", " << start.name);
                SetMapZoom(z);
                RecolourMap(0, z % 2 ? 0 : 1);
                const int s = 32 << z;
                ScrollMapTo(start.leftBlocks >= 0 ? start.leftBlocks * s + (512 << z) : start.centreX, start.centreY);
                InvalidateMap();
                screen();
                for (const SMove& m : start.moves) {
                    SCOPED_TRACE(m.name);
                    ScrollMapBy(m.dx * s, m.dy * s);
                    const std::vector<uint16_t> scrolled = screen();
                    ASSERT_TRUE(scrolled == Shown());
                    InvalidateMap();
                    const std::vector<uint16_t> redrawn = screen();
                    ASSERT_TRUE(redrawn == Shown());
                    ASSERT_TRUE(scrolled == redrawn);
                }
            }
    }
    UnloadMap();
    CGfxAccess::Shutdown();
}

// What a present shows while the view scrolls equals a frame drawn in full
// at the same origin, also where the back image comes back from the display
// holding an older frame (the picture moved in place, the blocks that came
// into view, the minimap, its frame and the cursor drawn over it copied
// again, by the calling thread alone or by threads sharing the rows), after
// a recolouring, a jump and across the east-west seam.
TEST_F(GeneratedMapView, PresentedScreensWhileScrollingEqualFullRedraws) {
    gfxtest::FormatScope scope(0);
    {
        gfxtest::BmpSpec c;
        c.width = 8;
        c.height = 6;
        c.bitCount = 24;
        c.colourTable = false;
        for (int i = 0; i < 8 * 6; ++i) c.data.insert(c.data.end(), {0, 0, 248});
        gfxtest::WriteFile(dir.path() / "gfx/cursor.bmp", gfxtest::MakeBmp(c));
    }
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    ASSERT_TRUE(LoadMap());
    SetupMapView(nullptr, nullptr);
    ASSERT_EQ(CGfxAccess::LoadCursorImage("gfx\\cursor.bmp"), 1);
    CGfxAccess::SetCursorImage(1);
    CMapWindow window;
    // The first present after Init counts the cursor as drawn already.
    EXPECT_TRUE(CGfxAccess::Present());
    struct SMove {
        int dx, dy; // blocks
        bool recolour;
    };
    const SMove moves[] = {{1, 0, false},  {1, 0, false},  {-1, 0, false}, {0, 1, false}, {1, 1, false},
                           {0, 0, false},  {-2, 0, false}, {0, -1, false}, {-1, -1, false}, {0, 0, true},
                           {1, 0, false},  {20, 0, false}, {-1, 0, false}, {-3, 2, false}, {1, 0, false}};
    // The screens one run presents; `full` has every frame drawn in full.
    auto run = [&](int z, bool full, int& restored) {
        std::vector<std::vector<uint16_t>> shown;
        SetMapZoom(z);
        RecolourMap(0, z % 2 ? 0 : 1);
        // Two blocks east of the seam: the moves west cross it.
        ScrollMapTo(2 * (32 << z) + (512 << z), 5000);
        InvalidateMap();
        int k = 0;
        for (const SMove& m : moves) {
            ScrollMapBy(m.dx * (32 << z), m.dy * (32 << z));
            if (m.recolour) RecolourMap(0, z % 2 ? 1 : 0);
            platform::inject::mouseMove(100 + 97 * k, 200 + 31 * k);
            ++k;
            platform::Event e;
            while (platform::pollEvent(e)) {
            }
            window.Draw(0);
            if (full) {
                // A lock that does not say where it draws: nothing of the
                // back image's picture is taken over.
                BackImage->Lock();
                BackImage->Unlock();
            }
            SBackImagePast past;
            restored += TakeBackImagePast(past) ? 1 : 0;
            window.Draw(2);
            window.Draw(4);
            window.Draw(3);
            EXPECT_TRUE(CGfxAccess::Present());
            shown.push_back(FrontPixels());
        }
        return shown;
    };
    struct SThreadsBack {
        ~SThreadsBack() { SetMapRenderThreads(0); }
    } back;
    // 0: as many threads as the work is worth.
    for (int threads : {0, 1, 4}) {
        SetMapRenderThreads(threads);
        for (int z = 0; z <= 3; ++z) {
            SCOPED_TRACE(testing::Message() << threads << " threads, zoom " << z);
            int restored = 0, none = 0;
            const auto scrolled = run(z, false, restored);
            const auto redrawn = run(z, true, none);
            EXPECT_EQ(none, 0);
            // Most frames take over the picture they come back with.
            EXPECT_GE(restored, 8);
            ExpectSameScreens(scrolled, redrawn, 1024);
        }
    }
    UnloadMap();
    CGfxAccess::Shutdown();
}

// The same with the interface over the map, as the game screen draws it
// after the map's passes: a window with its shadow that moves, text, a
// darkened band with a line across it, a frame strip, a counter's box and a
// copy out of the back image. Every frame that scrolls by a block in any
// direction takes over the picture the back image comes back with, and
// shows what a frame drawn in full shows.
TEST_F(GeneratedMapView, ScrollFramesUnderTheInterfaceEqualFullRedraws) {
    gfxtest::FormatScope scope(0);
    fs::create_directories(dir.path() / "gfx/fonts");
    fs::create_symlink(halbrent::test::sampleWorldSmall() / "gfx/fonts/proforma12.bmp",
                       dir.path() / "gfx/fonts/proforma12.bmp");
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    ASSERT_TRUE(LoadMap());
    SetupMapView(nullptr, nullptr);
    CMapWindow window;
    CFont font;
    ASSERT_TRUE(font.Load("gfx\\fonts\\proforma12.bmp", 14, nullptr));
    CreateRowSpanTable();
    CWindow panel;
    const WindowPos at{300, 200};
    panel.Init(&at, 160, 96, 16);
    panel.shadow = true;
    panel.GetImage()->Fill(CGfxAccess::PackColor(200, 180, 120));
    CImage strip(40, 12, 8, kImageSystem);
    strip.Fill8(7);
    ASSERT_TRUE(strip.CompressFrames(1));
    CImage counter(24, 16, 16, kImageSystem);
    counter.Fill(CGfxAccess::PackColor(0, 90, 200));
    CImage saved(64, 64, 16, kImageSystem);
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    auto interfaceOver = [&](int k) {
        ResetRowSpanTable();
        panel.x = 300 + 24 * (k % 5);
        panel.y = 200 + 8 * (k % 3);
        panel.Draw(0);
        font.DrawTextShadowed(("Day " + std::to_string(k)).c_str(), 40 + 3 * k, 60, BackImage, white);
        BackImage->DarkenRect({0, 700, 1024, 768});
        {
            const CBackImageDrawing line(BackImage, {0, 700, 1024, 701});
            uint8_t* row = BackImage->Lock() + 700 * static_cast<size_t>(BackImage->pitch);
            for (int x = 0; x < 1024; ++x) std::memcpy(row + 2 * x, &white, 2);
            BackImage->Unlock();
        }
        font.DrawText("A message", 20, 720, BackImage, white);
        strip.BlitAt(517 - 9 * k, 301, BackImage);
        counter.BlitAt(610, 400 + 5 * k, BackImage);
        BlitParams p;
        p.source = {100, 100, 164, 164};
        p.target = &saved;
        BackImage->Blit(p);
    };
    // Blocks a frame: each direction, both diagonals, still frames and a
    // jump.
    const int moves[][2] = {{1, 0}, {1, 0}, {0, 1}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}, {0, -1}, {1, 1},
                            {-1, -1}, {0, 0}, {1, -1}, {-1, 1}, {0, 0}, {30, 0}, {1, 0}, {-1, 0}};
    auto run = [&](int z, bool full, int& restored) {
        std::vector<std::vector<uint16_t>> shown;
        SetMapZoom(z);
        RecolourMap(0, z % 2 ? 0 : 1);
        ScrollMapTo(8000, 5000);
        InvalidateMap();
        int k = 0;
        for (const auto& m : moves) {
            ScrollMapBy(m[0] * (32 << z), m[1] * (32 << z));
            window.Draw(0);
            if (full) {
                BackImage->Lock();
                BackImage->Unlock();
            }
            SBackImagePast past;
            restored += TakeBackImagePast(past) ? 1 : 0;
            window.Draw(2);
            window.Draw(4);
            window.Draw(3);
            interfaceOver(k++);
            EXPECT_TRUE(CGfxAccess::Present());
            shown.push_back(FrontPixels());
        }
        return shown;
    };
    for (int z = 0; z <= 3; ++z) {
        SCOPED_TRACE(testing::Message() << "zoom " << z);
        int restored = 0, none = 0;
        const auto scrolled = run(z, false, restored);
        const auto redrawn = run(z, true, none);
        EXPECT_EQ(none, 0);
        // All but the first frames, after the full render and the jump.
        EXPECT_GE(restored, static_cast<int>(std::size(moves)) - 4);
        ExpectSameScreens(scrolled, redrawn, 1024);
    }
    FreeRowSpanTable();
    UnloadMap();
    CGfxAccess::Shutdown();
}

// A canal's province takes its colour from the icon pass in the frame
// after a recolouring; the next frames, scrolling or not, render the blocks
// around it again and show what frames drawn in full show, the back image's
// older pictures included.
TEST_F(GeneratedMapView, ACanalRecolouredByTheIconPassShowsAsInAFullRedraw) {
    gfxtest::FormatScope scope(0);
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    ASSERT_TRUE(LoadMap());
    SetupMapView(nullptr, nullptr);
    CMapWindow window;
    const int canal = provinceicons::kCanalProvinces[0];
    const SPoint centre = GetProvinceCentre(canal);
    const int moves[][2] = {{0, 0}, {1, 0}, {0, 0}, {0, 1}, {-1, -1}, {-1, 0}, {2, 0}};
    auto run = [&](int z, bool full) {
        std::vector<std::vector<uint16_t>> shown;
        SetMapZoom(z);
        ScrollMapTo(centre.x, centre.y);
        for (int mode : {0, 1}) {
            RecolourMap(0, mode);
            const int before = GetProvince(canal)->mapColour;
            for (const auto& m : moves) {
                ScrollMapBy(m[0] * (32 << z), m[1] * (32 << z));
                window.Draw(0);
                if (full) {
                    BackImage->Lock();
                    BackImage->Unlock();
                    InvalidateMap();
                    window.Draw(0);
                }
                window.Draw(2);
                window.Draw(4);
                window.Draw(3);
                EXPECT_TRUE(CGfxAccess::Present());
                shown.push_back(FrontPixels());
            }
            EXPECT_NE(GetProvince(canal)->mapColour, before) << "the icon pass recoloured the canal";
        }
        return shown;
    };
    for (int z = 0; z <= 3; ++z) {
        SCOPED_TRACE(testing::Message() << "zoom " << z);
        const auto scrolled = run(z, false);
        const auto redrawn = run(z, true);
        ExpectSameScreens(scrolled, redrawn, 1024);
    }
    UnloadMap();
    CGfxAccess::Shutdown();
}

// Rendering threads split a full view between them; each keeps its own
// decoded blocks from frame to frame. Any number of them draws the same
// picture as the calling thread alone, also after a jump, when the shares
// meet blocks none of them has decoded.
TEST_F(GeneratedMapView, AViewRenderedByThreadsEqualsOneRenderedAlone) {
    gfxtest::FormatScope scope(0);
    ASSERT_TRUE(LoadMap());
    CMapWindow window;
    const SPoint a{0, 0}, b{640, 480};
    SetupMapView(&a, &b);
    struct SThreadsBack {
        ~SThreadsBack() { SetMapRenderThreads(0); }
    } back;
    for (int z = 0; z <= 3; ++z) {
        SCOPED_TRACE(z);
        SetMapZoom(z);
        RecolourMap(0, z % 2 ? 0 : 1);
        for (int jump : {0, 40}) {
            ScrollMapTo((200 << z) + jump * (32 << z), 5000);
            SetMapRenderThreads(1);
            InvalidateMap();
            Frame(window);
            const std::vector<uint16_t> alone = Shown();
            for (int threads : {4, 3, 2, 4}) {
                SCOPED_TRACE(threads);
                SetMapRenderThreads(threads);
                // What the last frame left is wiped, so that a block no
                // thread drew shows.
                CImage* image = MapView().image;
                uint8_t* px = image->Lock();
                std::fill_n(px, static_cast<size_t>(image->pitch) * image->height, uint8_t{0x55});
                image->Unlock();
                InvalidateMap();
                Frame(window);
                ASSERT_TRUE(alone == Shown());
            }
        }
    }
    UnloadMap();
}

// The renderer, keeping decoded blocks, edges and colours from block to
// block, draws what the plain computation gives: real generated blocks at
// every zoom, with borders and with the terrain tiles, a fogged province,
// the last column and the bottom row; and with the map's marker colours in
// the colour table, which the tiles leave showing.
TEST_F(GeneratedMapView, BlocksMatchThePlainComputationAtEveryZoom) {
    gfxtest::FormatScope scope(0);
    ASSERT_TRUE(LoadMap());
    const CBitmap sheet("map\\tiles.bmp");
    const CPalette* palette = GetPalette("tile.bmp");
    ASSERT_NE(palette, nullptr);
    for (int id = 1; id < 2864; id += 7) GetProvince(id)->SetVisible(false);
    auto buffers = std::make_unique<SBlockRenderBuffers>();
    struct Variant {
        int mode;
        bool markers;
    };
    // Terrain first: blocks kept from a drawing with tiles are then drawn
    // without them, three times: as the runs are found, when they are
    // kept, from the kept runs.
    for (const Variant variant : {Variant{1, false}, Variant{0, false}, Variant{0, false}, Variant{0, false},
                                  Variant{1, false}, Variant{1, true}}) {
        const int mode = variant.mode;
        RecolourMap(0, mode);
        RefreshMapColourTable();
        if (variant.markers) {
            // Every other scale shows the three marker colours over a band
            // of levels, so that blocks mix provinces with and without them.
            uint16_t* table = MutableMapColourTable();
            const uint16_t markers[3] = {CGfxAccess::PackColor(248, 244, 216), CGfxAccess::PackColor(200, 0, 0),
                                         CGfxAccess::PackColor(96, 0, 0)};
            for (int w = 0; w < 64; w += 2)
                for (int level = 30; level < 80; ++level) table[w + (level << 6)] = markers[level % 3];
        }
        buffers->Clear();
        for (int z = 0; z <= 3; ++z) {
            const int s = 32 << z;
            std::vector<std::pair<int, int>> blocks;
            // A patch rendered bottom-up, right to left, as the view does,
            // then the map's corners.
            for (int r = 5; r >= 0; --r)
                for (int c = 7; c >= 0; --c) blocks.push_back({12800 / s * s + c * s, 3000 / s * s + r * s});
            blocks.push_back({kMapWidth - s, 0});
            blocks.push_back({kMapWidth - s, (kMapHeight - 1) / s * s});
            blocks.push_back({0, (kMapHeight - 1) / s * s});
            for (auto [x, y] : blocks) {
                x %= kMapWidth;
                SCOPED_TRACE(testing::Message() << "mode " << mode << (variant.markers ? " with markers" : "") << " zoom "
                                                 << z << " block " << x << ", " << y);
                std::vector<uint16_t> px(32 * 32);
                RenderMapBlock(x, y, z, px.data(), 32, *buffers);
                ASSERT_TRUE(px == PlainBlock(x, y, z, &sheet, palette));
            }
        }
    }
}

// Every block of every level of the generated map decodes through the map
// as the checked decoder decodes it from the level's bytes.
TEST_F(GeneratedMapView, EveryBlockDecodesAsTheCheckedDecoderDecodesIt) {
    ASSERT_TRUE(LoadMap());
    auto checked = std::make_unique<SDecodedBlock>();
    auto used = std::make_unique<SDecodedBlock>();
    for (int z = 0; z < CLightmap::kLevels; ++z) {
        const CLightmap::Level& l = Lightmap().GetLevel(z);
        const int s = 32 << z;
        for (int r = 0; r < l.rows; ++r)
            for (int c = 0; c < l.columns; ++c) {
                const size_t b = static_cast<size_t>(r) * l.columns + c;
                ASSERT_TRUE(DecodeBlockData(l.data.data(), l.data.size(), l.offsets[b], *checked));
                Lightmap().DecodeBlock(c * s, r * s, z, *used);
                ASSERT_EQ(used->idCount, checked->idCount) << "level " << z << " block " << b;
                ASSERT_EQ(used->cellCount, checked->cellCount) << "level " << z << " block " << b;
                ASSERT_TRUE(std::equal(used->ids, used->ids + used->idCount, checked->ids)) << "level " << z << " block " << b;
                for (int i = 0; i < used->cellCount; ++i) {
                    const SBlockCell &u = used->cells[i], &k = checked->cells[i];
                    ASSERT_TRUE(u.x == k.x && u.y == k.y && u.log2 == k.log2 && u.index == k.index && u.shade == k.shade)
                        << "level " << z << " block " << b << " cell " << i;
                }
            }
    }
}

// With the terrain tiles a block of a few ids reads its ids' colours laid
// end to end in one table, a block of many ids each id's own: blocks of 2
// up to the most the one table takes, one more and many more ids, laid into
// the generated map at zooms 2 and 3, drawn as the plain computation gives,
// first drawn and drawn again.
TEST_F(GeneratedMapView, TiledBlocksOfFewAndManyIdsMatchThePlainComputation) {
    gfxtest::FormatScope scope(0);
    ASSERT_TRUE(LoadMap());
    const CBitmap sheet("map\\tiles.bmp");
    const CPalette* palette = GetPalette("tile.bmp");
    ASSERT_NE(palette, nullptr);
    RecolourMap(0, 1);
    RefreshMapColourTable();
    constexpr int kOneTable = SBlockRenderBuffers::kPlacedIds;
    const int counts[] = {2, kOneTable, kOneTable + 1, 64};
    // 64 cells of 4 x 4, cell i of id i % n and a shade of its own.
    std::vector<int> tree(1 + 4 + 16, 1);
    tree.insert(tree.end(), 64, 0);
    for (int z = 2; z <= 3; ++z) {
        const CLightmap::Level& real = Lightmap().GetLevel(z);
        std::vector<uint32_t> offsets = real.offsets;
        std::vector<uint8_t> data = real.data;
        // Blocks of column 10 on, row 10.
        for (size_t k = 0; k < std::size(counts); ++k) {
            const int n = counts[k];
            std::vector<int> ids, indices, shades;
            for (int i = 0; i < n; ++i) ids.push_back(100 + 3 * i);
            for (int i = 0; i < 64; ++i) {
                indices.push_back(i % n);
                shades.push_back((i * 7 + n) % 64);
            }
            offsets[static_cast<size_t>(10) * real.columns + 10 + k] = static_cast<uint32_t>(data.size());
            const std::vector<uint8_t> bytes = maptest::Block(ids, tree, indices, shades);
            data.insert(data.end(), bytes.begin(), bytes.end());
        }
        std::string why;
        ASSERT_TRUE(Lightmap().InstallLevel(z, std::move(offsets), std::move(data), &why)) << why;
        auto buffers = std::make_unique<SBlockRenderBuffers>();
        buffers->Clear();
        const int s = 32 << z;
        // Right to left, as the view draws them, twice.
        for (int pass = 0; pass < 2; ++pass)
            for (int k = static_cast<int>(std::size(counts)) - 1; k >= 0; --k) {
                const int x = (10 + k) * s, y = 10 * s;
                SCOPED_TRACE(testing::Message() << "zoom " << z << ", " << counts[k] << " ids, drawing " << pass + 1);
                SDecodedBlock block;
                Lightmap().DecodeBlock(x, y, z, block);
                ASSERT_EQ(block.idCount, counts[k]);
                std::vector<uint16_t> px(32 * 32);
                RenderMapBlock(x, y, z, px.data(), 32, *buffers);
                ASSERT_TRUE(px == PlainBlock(x, y, z, &sheet, palette));
            }
    }
}

// With the terrain tiles a block of a few ids that all take one tile table
// reads their shade colours and that table, one whose ids take different
// tables their whole tiled colours: a province's shade that moves it to
// another table (and back) makes the kept block's codes again, drawn as the
// plain computation gives each time.
TEST_F(GeneratedMapView, TiledBlockFollowsItsIdsMovingBetweenTileTables) {
    gfxtest::FormatScope scope(0);
    ASSERT_TRUE(LoadMap());
    const CBitmap sheet("map\\tiles.bmp");
    const CPalette* palette = GetPalette("tile.bmp");
    ASSERT_NE(palette, nullptr);
    RecolourMap(0, 1);
    RefreshMapColourTable();
    const int z = 3, s = 32 << z;
    const CLightmap::Level& real = Lightmap().GetLevel(z);
    std::vector<uint32_t> offsets = real.offsets;
    std::vector<uint8_t> data = real.data;
    // 64 cells of 4 x 4, of three ids, with shades of their own.
    std::vector<int> tree(1 + 4 + 16, 1);
    tree.insert(tree.end(), 64, 0);
    std::vector<int> indices, shades;
    for (int i = 0; i < 64; ++i) {
        indices.push_back(i % 3);
        shades.push_back((i * 13) % 64);
    }
    const int ids[] = {100, 103, 106};
    const int row = 10, column = 10;
    offsets[static_cast<size_t>(row) * real.columns + column] = static_cast<uint32_t>(data.size());
    const std::vector<uint8_t> bytes = maptest::Block({ids[0], ids[1], ids[2]}, tree, indices, shades);
    data.insert(data.end(), bytes.begin(), bytes.end());
    std::string why;
    ASSERT_TRUE(Lightmap().InstallLevel(z, std::move(offsets), std::move(data), &why)) << why;
    // Colours clear of bit 0x20: shades below 8 take the bright table, the
    // others the normal one.
    for (int id : ids) GetProvince(id)->mapColour = 3;
    auto buffers = std::make_unique<SBlockRenderBuffers>();
    buffers->Clear();
    struct Step {
        int shade;
        uint8_t layout;
    };
    const Step steps[] = {{0, SBlockRenderBuffers::kSharedCodes},
                          {20, SBlockRenderBuffers::kPlacedCodes},
                          {20, SBlockRenderBuffers::kPlacedCodes},
                          {0, SBlockRenderBuffers::kSharedCodes},
                          {0, SBlockRenderBuffers::kSharedCodes}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "province " << ids[1] << " at shade " << step.shade);
        GetProvince(ids[1])->mapShade = step.shade;
        for (int id : {ids[0], ids[2]}) GetProvince(id)->mapShade = 2;
        std::vector<uint16_t> px(32 * 32);
        RenderMapBlock(column * s, row * s, z, px.data(), 32, *buffers);
        EXPECT_TRUE(px == PlainBlock(column * s, row * s, z, &sheet, palette));
        const auto kept = std::find_if(buffers->cache.begin(), buffers->cache.end(), [&](const auto& b) {
            return b.key == ((z << 24) | (row << 12) | column);
        });
        ASSERT_NE(kept, buffers->cache.end());
        EXPECT_EQ(kept->codeLayout, step.layout);
    }
}

// A block of one id leaves its pixels' places unlaid at its first drawing
// without tiles; the drawings after it that read them see places 0, also
// where its kept block took over the slot of a block of several ids whose
// places lie there still: drawn again without tiles (its runs made then),
// with the tiles, and the same in the other order.
TEST_F(GeneratedMapView, ABlockOfOneIdDrawsAsThePlainComputationAfterABlockOfSeveral) {
    gfxtest::FormatScope scope(0);
    ASSERT_TRUE(LoadMap());
    const CBitmap sheet("map\\tiles.bmp");
    const CPalette* palette = GetPalette("tile.bmp");
    ASSERT_NE(palette, nullptr);
    const int z = 2, s = 32 << z;
    const CLightmap::Level& real = Lightmap().GetLevel(z);
    std::vector<uint32_t> offsets = real.offsets;
    std::vector<uint8_t> data = real.data;
    // 64 cells of 4 x 4 with shades of their own; three ids in the block of
    // column 10, one in the blocks 64 columns on (the same kept slot).
    std::vector<int> tree(1 + 4 + 16, 1);
    tree.insert(tree.end(), 64, 0);
    std::vector<int> indices, shades;
    for (int i = 0; i < 64; ++i) {
        indices.push_back(2 - i % 3);
        shades.push_back((i * 11) % 64);
    }
    const int row = 10, several = 10, one = several + 64;
    ASSERT_LT(one, real.columns);
    auto lay = [&](int column, const std::vector<uint8_t>& bytes) {
        offsets[static_cast<size_t>(row) * real.columns + column] = static_cast<uint32_t>(data.size());
        data.insert(data.end(), bytes.begin(), bytes.end());
    };
    lay(several, maptest::Block({100, 103, 106}, tree, indices, shades));
    lay(one, maptest::Block({103}, tree, {}, shades));
    std::string why;
    ASSERT_TRUE(Lightmap().InstallLevel(z, std::move(offsets), std::move(data), &why)) << why;
    for (const bool tilesSecond : {false, true}) {
        SCOPED_TRACE(tilesSecond ? "with the tiles second" : "with the tiles third");
        auto buffers = std::make_unique<SBlockRenderBuffers>();
        auto draw = [&](int c, int mode, const char* what) {
            SCOPED_TRACE(what);
            RecolourMap(0, mode);
            RefreshMapColourTable();
            buffers->Clear();
            std::vector<uint16_t> px(32 * 32);
            RenderMapBlock(c * s, row * s, z, px.data(), 32, *buffers);
            EXPECT_TRUE(px == PlainBlock(c * s, row * s, z, &sheet, palette));
        };
        draw(several, 1, "three ids, with the tiles");
        draw(several, 0, "three ids, without them");
        draw(several, 0, "three ids, again");
        draw(one, 0, "one id, first drawing");
        if (tilesSecond) draw(one, 1, "one id, with the tiles");
        draw(one, 0, "one id, drawn again");
        draw(one, 0, "one id, from its runs");
        if (!tilesSecond) draw(one, 1, "one id, with the tiles");
    }
}

// The colours a renderer's buffers keep from frame to frame follow every
// change of what they are made from: the provinces' colours, their shades,
// the colour table, the tile palette and the pixel format (with the tile
// palette rebuilt for it), each seen at the next frame's Clear; and a frame without a change
// draws from the kept ones. With and without the terrain tiles.
TEST_F(GeneratedMapView, KeptColoursFollowEveryChangeOfWhatTheyAreMadeFrom) {
    gfxtest::FormatScope scope(0);
    ASSERT_TRUE(LoadMap());
    const CBitmap sheet("map\\tiles.bmp");
    CPalette* palette = GetPalette("tile.bmp");
    ASSERT_NE(palette, nullptr);
    struct Change {
        const char* what;
        void (*apply)();
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"province colours",
         [] {
             for (int id = 1; id < kLastPlainId; ++id) GetProvince(id)->mapColour = (GetProvince(id)->mapColour + 5) & 63;
         }},
        {"province shades",
         [] {
             for (int id = 1; id < kLastPlainId; ++id) GetProvince(id)->mapShade = (GetProvince(id)->mapShade + 3) % 32;
         }},
        {"colour table",
         [] {
             uint16_t* table = MutableMapColourTable();
             for (int i = 0; i < kColourTableSize; ++i) table[i] = static_cast<uint16_t>(table[i] ^ 0x0841);
         }},
        {"tile palette",
         [] {
             CPalette* tiles = GetPalette("tile.bmp");
             for (uint32_t* table : {tiles->bright, tiles->normal, tiles->dark})
                 for (int i = 0; i < 256; ++i) table[i] ^= 0x00210021u;
         }},
        {"pixel format",
         [] {
             CGfxAccess::DetectPixelFormat(16, 0x7C00, 0x03E0, 0x001F);
             RebuildAllPalettes();
             RefreshMapColourTable();
         }},
    };
    for (const int mode : {1, 0}) {
        gfxtest::FormatScope format(0);
        RebuildAllPalettes();
        RecolourMap(0, mode);
        RefreshMapColourTable();
        auto buffers = std::make_unique<SBlockRenderBuffers>();
        // The pictures before the change: every change but the first alters
        // some of them (the tile palette only with the tiles).
        std::vector<std::vector<uint16_t>> before;
        for (const Change& change : changes) {
            change.apply();
            buffers->Clear();
            std::vector<std::vector<uint16_t>> now;
            // Patches of 4 x 3 blocks across the map, each bottom-up and
            // right to left as the view renders them.
            for (const int z : {0, 2})
                for (int patch = 0; patch < 6; ++patch) {
                    const int s = 32 << z;
                    for (int r = 2; r >= 0; --r)
                        for (int c = 3; c >= 0; --c) {
                            const int x = (patch * 4800 + 800) / s * s + c * s, y = (2000 + patch * 1300) / s * s + r * s;
                            SCOPED_TRACE(testing::Message() << "mode " << mode << ", after " << change.what << ", zoom "
                                                             << z << " block " << x << ", " << y);
                            std::vector<uint16_t> px(32 * 32);
                            RenderMapBlock(x, y, z, px.data(), 32, *buffers);
                            ASSERT_TRUE(px == PlainBlock(x, y, z, &sheet, palette));
                            now.push_back(std::move(px));
                        }
                }
            if (&change != &changes[0] && (mode == 1 || std::string(change.what) != "tile palette")) {
                EXPECT_NE(now, before) << "mode " << mode << ": " << change.what << " changed nothing drawn";
            }
            before = std::move(now);
        }
    }
    RebuildAllPalettes();
}

// Blocks of 2 x 2 cells everywhere have runs too short to keep, and are
// drawn pixel by pixel: those of up to the most ids one table takes by one
// code a pixel, the others by place and shade. Blocks of 1 id up to that
// many, one more and many more, at zooms 0 and 3, without tiles, match the
// plain computation as their runs are found, as they are kept and drawn
// from what was kept.
TEST_F(GeneratedMapView, PixelByPixelBlocksOfFewAndManyIdsMatchThePlainComputation) {
    gfxtest::FormatScope scope(1);
    ASSERT_TRUE(LoadMap());
    RecolourMap(0, 0);
    RefreshMapColourTable();
    constexpr int kOneTable = SBlockRenderBuffers::kPlacedIds;
    const int counts[] = {1, 4, kOneTable, kOneTable + 1, 64};
    // Every node splits down to cells of 2 x 2 (depth first).
    std::vector<int> tree;
    auto node = [&](auto&& self, int size) -> void {
        tree.push_back(size == 2 ? 0 : 1);
        if (size > 2)
            for (int i = 0; i < 4; ++i) self(self, size / 2);
    };
    node(node, 32);
    for (const int z : {0, 3}) {
        const CLightmap::Level& real = Lightmap().GetLevel(z);
        std::vector<uint32_t> offsets = real.offsets;
        std::vector<uint8_t> data = real.data;
        for (size_t k = 0; k < std::size(counts); ++k) {
            const int n = counts[k];
            std::vector<int> ids, indices, shades;
            for (int i = 0; i < n; ++i) ids.push_back(200 + 5 * i);
            for (int i = 0; i < 256; ++i) {
                indices.push_back((i * 3) % n);
                shades.push_back((i * 11 + n) % 64);
            }
            offsets[static_cast<size_t>(12) * real.columns + 10 + k] = static_cast<uint32_t>(data.size());
            const std::vector<uint8_t> bytes = maptest::Block(ids, tree, indices, shades);
            data.insert(data.end(), bytes.begin(), bytes.end());
        }
        std::string why;
        ASSERT_TRUE(Lightmap().InstallLevel(z, std::move(offsets), std::move(data), &why)) << why;
        auto buffers = std::make_unique<SBlockRenderBuffers>();
        buffers->Clear();
        const int s = 32 << z;
        for (int pass = 0; pass < 3; ++pass) {
            if (pass == 2) {
                // Other colours for the kept codes.
                for (const int n : counts)
                    for (int i = 0; i < n; ++i) GetProvince(200 + 5 * i)->mapColour = (i * 13 + pass) & 63;
                buffers->Clear();
            }
            for (int k = static_cast<int>(std::size(counts)) - 1; k >= 0; --k) {
                const int x = (10 + k) * s, y = 12 * s;
                SCOPED_TRACE(testing::Message() << "zoom " << z << ", " << counts[k] << " ids, drawing " << pass + 1);
                std::vector<uint16_t> px(32 * 32);
                RenderMapBlock(x, y, z, px.data(), 32, *buffers);
                ASSERT_TRUE(px == PlainBlock(x, y, z, nullptr, nullptr));
            }
        }
    }
    UnloadMap();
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

// The icon pass of the map window draws the provinces in view with their
// icons at their screen points: a fort shows where its province's icon
// stands, and nothing of it once the fort is gone.
TEST_F(GeneratedMapView, IconPassDrawsAFortAtItsProvincesIconPoint) {
    for (const char* f :
         {"gfx/interface/mapforts.bmp", "gfx/palette/mapforts_palette.bmp", "gfx/dummy.bmp"}) {
        fs::create_directories((dir.path() / f).parent_path());
        fs::create_symlink(halbrent::test::sampleWorldSmall() / f, dir.path() / f);
    }
    gfxtest::FormatScope scope(0);
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    ASSERT_TRUE(LoadMap());
    InstallMapViewHooks();
    SetupMapView(nullptr, nullptr);
    CMapWindow window;
    Frame(window);
    // A land province in view whose icon point is well inside the view.
    const SMapViewState& v = MapView();
    CProvince* fort = nullptr;
    SPoint at;
    for (int id = 1; id <= kProvinceLastId && !fort; ++id) {
        CProvince* p = GetProvince(id);
        at = MapToScreenPoint(p->iconPosition.x, p->iconPosition.y);
        if (p->IsLand() && IsProvinceInView(id) && at.x > v.left + 20 && at.x < v.right - 20 &&
            at.y > v.top + 20 && at.y < v.bottom - 20)
            fort = p;
    }
    ASSERT_NE(fort, nullptr);
    fort->SetVisible(true);
    auto around = [&] {
        std::vector<uint16_t> out;
        const uint8_t* px = BackImage->Lock();
        for (int y = at.y - 8; y < at.y + 8; ++y)
            for (int x = at.x - 8; x < at.x + 8; ++x)
                out.push_back(reinterpret_cast<const uint16_t*>(px + static_cast<size_t>(y) *
                                                                         BackImage->pitch)[x]);
        BackImage->Unlock();
        return out;
    };
    window.Draw(2);
    const std::vector<uint16_t> bare = around();
    EXPECT_EQ(fort->onScreen, 1);
    fort->SetLandFortLevel(5.0f);
    window.Draw(2);
    EXPECT_NE(around(), bare);
    fort->SetLandFortLevel(0.0f);
    window.Draw(2);
    EXPECT_EQ(around(), bare);
    ResetMapSpriteHooks();
    ResetProvinceIconHooks();
}

// The provinces pass 2 finds through the bands of map rows are those whose
// boxes it finds in view testing every province, in id order: on both
// screens, for a view over the whole screen and one below and right of the
// screen's corner, at every zoom, at the map's edges, across the east-west
// seam and at random points; also around boxes taller than the map, upside
// down, off the map or empty. Pass 2 flags those provinces alone as on the
// screen, frame after frame.
TEST_F(GeneratedMapView, TheProvincesFoundInViewThroughTheBandsAreThoseOfEveryBoxTested) {
    gfxtest::FormatScope scope(0);
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    ASSERT_TRUE(LoadMap());
    CMapWindow window;
    // The view's centre at zoom 0 (scaled with the zoom for x).
    std::vector<SPoint> centres = {{15000, 5000}, {0, 5000},     {kMapMaxX, 5000}, {200, 0},
                                   {29800, kMapMaxY}, {7000, 300}, {22000, 11300}, {14976, 6000}};
    uint32_t seed = 7;
    for (int i = 0; i < 24; ++i) {
        seed = seed * 214013 + 2531011;
        const int x = static_cast<int>((seed >> 8) % kMapWidth);
        seed = seed * 214013 + 2531011;
        centres.push_back({x, static_cast<int>((seed >> 8) % kMapHeight)});
    }
    struct SOddBox {
        int id;
        SMapBox box;
    };
    const SOddBox odd[] = {{40, {9000, -400, 9100, 12000}},   {41, {9000, 6000, 9100, 2000}},
                           {42, {500, -900, 700, -300}},      {43, {500, 12000, 600, 12500}},
                           {44, {0, 0, 0, 0}},                {45, {29900, 5000, 29951, 5100}},
                           {46, {-300, 4000, -100, 4100}},    {47, {30100, 4000, 30200, 4100}}};
    auto compare = [&](const char* what) {
        for (int z = 0; z <= 3; ++z)
            for (const SPoint& c : centres) {
                SCOPED_TRACE(testing::Message() << what << ", zoom " << z << ", centre " << c.x << ", " << c.y);
                SetMapZoom(z);
                ScrollMapTo(c.x, c.y);
                const std::vector<int> plain = ProvincesInView(false);
                EXPECT_EQ(ProvincesInView(true), plain);
            }
    };
    struct SScreen {
        int width, height;
    };
    for (const SScreen screen : {SScreen{1024, 768}, SScreen{1280, 1024}}) {
        ASSERT_TRUE(CGfxAccess::SetMode(screen.width, screen.height, 16));
        SCOPED_TRACE(screen.width);
        SetupMapView(nullptr, nullptr);
        compare("whole screen");
        const SPoint a{96, 64}, b{screen.width - 160, screen.height - 32};
        SetupMapView(&a, &b);
        compare("inner view");
    }
    std::vector<SMapBox> kept;
    for (const SOddBox& o : odd) {
        kept.push_back(GetProvince(o.id)->box);
        GetProvince(o.id)->box = o.box;
    }
    ForgetProvinceBands();
    SetupMapView(nullptr, nullptr);
    compare("odd boxes");
    for (size_t i = 0; i < std::size(odd); ++i) GetProvince(odd[i].id)->box = kept[i];
    ForgetProvinceBands();

    // Frames of a view that moves: the flags follow the view.
    SetMapZoom(1);
    ScrollMapTo(15000, 5000);
    InvalidateMap();
    struct SMove {
        const char* name;
        int dx, dy;
    };
    for (const SMove& m : {SMove{"still", 0, 0}, SMove{"east", 64, 0}, SMove{"south", 0, 64},
                           SMove{"a jump west", -9000, 0}, SMove{"a jump north", 0, -4000}, SMove{"across the seam", 16000, 0}}) {
        SCOPED_TRACE(m.name);
        ScrollMapBy(m.dx, m.dy);
        window.Draw(0);
        window.Draw(2);
        window.Draw(3);
        const std::vector<int> plain = ProvincesInView(false);
        ASSERT_FALSE(plain.empty());
        std::vector<int> flagged;
        for (int id = 0; id <= kProvinceLastId; ++id)
            if (GetProvince(id)->onScreen) flagged.push_back(id);
        EXPECT_EQ(flagged, plain);
    }
    UnloadMap();
    CGfxAccess::Shutdown();
}

// Boxes with one edge on each side of each of the view's bounds, a map
// pixel apart (the screen's bottom row and the row past it, row 0, the
// corner's rows and columns, the screen's right column), the other edges
// well inside: found through the bands as testing every box finds them, for
// a view over the whole screen and one below and right of the corner, at
// every zoom. Each row of boxes has some in view and some not.
TEST_F(GeneratedMapView, BoxesOnTheViewsBoundsAreFoundAsEveryBoxTestedFindsThem) {
    gfxtest::FormatScope scope(0);
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    ASSERT_TRUE(LoadMap());
    const int first = 200;
    std::vector<SMapBox> kept;
    constexpr int kBoxes = 300;
    for (int id = first; id < first + kBoxes; ++id) kept.push_back(GetProvince(id)->box);
    const SPoint a{96, 64}, b{1024 - 160, 768 - 32};
    for (const bool inner : {false, true}) {
        if (inner)
            SetupMapView(&a, &b);
        else
            SetupMapView(nullptr, nullptr);
        for (int z = 0; z <= 3; ++z) {
            SCOPED_TRACE(testing::Message() << (inner ? "inner view" : "whole screen") << ", zoom " << z);
            SetMapZoom(z);
            ScrollMapTo(15000, 5000);
            const SMapViewState& v = MapView();
            const int sw = CGfxAccess::GetScreenWidth(), sh = CGfxAccess::GetScreenHeight();
            // A box that ends above screen row 768 and left of column 244
            // lies under the interface's corner.
            constexpr int kCornerBottom = 767, kCornerRight = 243;
            // The map row and column of a screen row and column.
            auto row = [&](int k) { return v.originY + (k - v.top) * (1 << z); };
            auto column = [&](int k) { return v.originX + (k - v.left) * (1 << z); };
            struct SBound {
                const char* what;
                int edge; // 0 top, 1 bottom, 2 left, 3 right
                int at;   // the map row or column of the bound
                SMapBox inside;
            };
            const SBound bounds[] = {
                {"top past the bottom row", 0, row(sh + 1), {column(300), row(10), column(400), row(900)}},
                {"bottom above row 0", 1, row(0), {column(300), row(-10), column(400), row(10)}},
                {"bottom on the corner's rows", 1, row(kCornerBottom + 1),
                 {column(10), row(10), column(20), row(500)}},
                {"left past the right column", 2, column(sw + 1), {column(10), row(10), column(20), row(900)}},
                {"right on the corner's columns", 3, column(kCornerRight + 1),
                 {column(10), row(10), column(20), row(500)}},
            };
            std::vector<std::vector<int>> rows;
            int id = first;
            for (const SBound& bound : bounds) {
                rows.emplace_back();
                for (int d = -3 * (1 << z); d <= 3 * (1 << z); ++d, ++id) {
                    SMapBox box = bound.inside;
                    (bound.edge == 0 ? box.top : bound.edge == 1 ? box.bottom : bound.edge == 2 ? box.left : box.right) =
                        bound.at + d;
                    GetProvince(id)->box = box;
                    rows.back().push_back(id);
                }
            }
            ASSERT_LE(id, first + kBoxes);
            ForgetProvinceBands();
            const std::vector<int> plain = ProvincesInView(false);
            EXPECT_EQ(ProvincesInView(true), plain);
            for (size_t k = 0; k < rows.size(); ++k) {
                SCOPED_TRACE(bounds[k].what);
                const auto found = std::count_if(rows[k].begin(), rows[k].end(), [&](int i) {
                    return std::find(plain.begin(), plain.end(), i) != plain.end();
                });
                EXPECT_GT(found, 0);
                EXPECT_LT(found, static_cast<long>(rows[k].size()));
            }
            for (int i = first; i < first + kBoxes; ++i) GetProvince(i)->box = kept[static_cast<size_t>(i - first)];
        }
    }
    ForgetProvinceBands();
    UnloadMap();
    CGfxAccess::Shutdown();
}

// A view asked about again without a move takes the last answer; one
// whose boxes were read again (the bands forgotten) or that moved by a
// block finds its provinces again: at zooms 0 and 3 (the bands' rows, and
// every box), each answer that of every box tested.
TEST_F(GeneratedMapView, TheProvincesInViewFollowTheBoxesAndTheViewWhenAskedAgain) {
    gfxtest::FormatScope scope(0);
    CGfxAccess::Init(false);
    ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
    ASSERT_TRUE(LoadMap());
    SetupMapView(nullptr, nullptr);
    for (const int z : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "zoom " << z);
        SetMapZoom(z);
        ScrollMapTo(15000, 5000);
        const std::vector<int> first = ProvincesInView(true);
        ASSERT_EQ(first, ProvincesInView(false));
        ASSERT_GE(first.size(), 2u);
        EXPECT_EQ(ProvincesInView(true), first);
        // One province in view moved far off the map, then back.
        const int id = first[first.size() / 2];
        const SMapBox kept = GetProvince(id)->box;
        GetProvince(id)->box = {kept.left, 40000, kept.right, 40100};
        ForgetProvinceBands();
        const std::vector<int> without = ProvincesInView(true);
        EXPECT_EQ(without, ProvincesInView(false));
        EXPECT_EQ(std::count(without.begin(), without.end(), id), 0);
        GetProvince(id)->box = kept;
        ForgetProvinceBands();
        EXPECT_EQ(ProvincesInView(true), first);
        // A block east.
        ScrollMapBy(32 << z, 0);
        const std::vector<int> east = ProvincesInView(true);
        EXPECT_EQ(east, ProvincesInView(false));
        ScrollMapBy(-(32 << z), 0);
        EXPECT_EQ(ProvincesInView(true), first);
    }
    UnloadMap();
    CGfxAccess::Shutdown();
}

// The hint arrows find a province's centre and the view through the map
// window's hooks.
TEST(MapViewHooks, TheHintArrowsSeeTheProvinceCentreAndTheView) {
    InstallMapViewHooks();
    ASSERT_TRUE(WidgetHooks().provinceCentre);
    ASSERT_TRUE(WidgetHooks().mapView);
    const bool made = !g_ProvinceArray;
    if (made) CreateProvinceArray();
    GetProvince(100)->box = {9000, 2800, 9100, 2900};
    int x = 0, y = 0;
    EXPECT_TRUE(WidgetHooks().provinceCentre(100, x, y));
    EXPECT_EQ(x, 9050);
    EXPECT_EQ(y, 2850);
    EXPECT_FALSE(WidgetHooks().provinceCentre(-5, x, y));
    EXPECT_FALSE(WidgetHooks().provinceCentre(kProvinceLastId + 1, x, y));
    SPoint a{0, 0}, b{640, 480};
    SetupMapView(&a, &b);
    SetMapZoom(2);
    int ox = -1, oy = -1, w = 0, h = 0, zoom = 0;
    WidgetHooks().mapView(ox, oy, w, h, zoom);
    EXPECT_EQ(ox, MapView().originX);
    EXPECT_EQ(oy, MapView().originY);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(zoom, 2);
    GetProvince(100)->box = {};
    if (made) DestroyProvinceArray();
    ResetMapView();
    ResetMapSpriteHooks();
    ResetProvinceIconHooks();
    WidgetHooks().provinceCentre = nullptr;
    WidgetHooks().mapView = nullptr;
}

// The province icons read the view's zoom flag through their hooks: clear at
// zoom 0 (railroads drawn as parallel lines), set once the view zooms out.
TEST(MapViewHooks, ZoomFlagFollowsTheViewsZoom) {
    InstallMapViewHooks();
    ASSERT_TRUE(ProvinceIconHooks().zoomFlag);
    const struct {
        int zoom;
        bool flag;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {0, false}};
    for (const auto& c : cases) {
        SetMapZoom(c.zoom);
        EXPECT_EQ(ProvinceIconHooks().zoomFlag(), c.flag) << c.zoom;
    }
    ResetMapView();
    ResetMapSpriteHooks();
    ResetProvinceIconHooks();
}
