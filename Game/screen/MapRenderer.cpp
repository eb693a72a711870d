#include "screen/MapRenderer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/Bitmap.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "screen/MapLoad.h"
#include "screen/MapModes.h"
#include "screen/MapViewInternal.h"
#include "screen/RenderPool.h"
#include "screen/WorkShares.h"
#include "world/Province.h"

namespace {

constexpr int kTileColumns = 936, kTileRows = 360;

std::unique_ptr<CBitmap> g_TileSheet;
CPalette* g_TilePalette = nullptr;
int g_Threads = 0; // 0: chosen from the machine
// The work (in cells, see RenderDirtyBlocks) worth one more thread: the
// pool's workers watch for the next run a while after each, so that a
// hand-off costs about as much as a few blocks while they are awake (a
// worker asleep joins late or not at all, and the frame does not wait for
// it).
constexpr long kWorkPerThread = 8000;
constexpr long kBigWork = 64 * kWorkPerThread;
// The most blocks a thread takes at a time from the frame's work (at least
// eight takes a thread: a thread stopped by the machine in the middle of a
// take holds the frame up by what is left of it), and the bands of rows the
// copy of the view image is cut into for each thread.
constexpr size_t kBlocksTaken = 4;
constexpr int kCopyBandsPerThread = 4;
// The pixels of the view image's rectangles worth one more thread copying
// them.
constexpr long kRectPixelsPerThread = 16384;
// A kept block of more runs than this is drawn pixel by pixel.
constexpr size_t kMostSpans = 160;

// The machine's cores, at most four: beyond that the frame is too small to
// share out. Asked once: the library reads a system file each time.
int Threads() {
    static const int cores = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    return g_Threads > 0 ? g_Threads : cores;
}

inline int WrapX(int x) {
    if (x < 0) return x + kMapWidth;
    if (x >= kMapWidth) return x - kMapWidth;
    return x;
}

int BlockKey(int x, int y, int z) {
    const int column = (x >> z) >> 5, row = (y >> z) >> 5;
    return (z << 24) | (row << 12) | column;
}

using SCachedBlock = SBlockRenderBuffers::SCachedBlock;

// The places of a shaded block's pixels in its id list: a block of one id
// leaves its places (all 0) to be laid by their first reader, which its
// first drawing without tiles is not.
const uint8_t* Places(SCachedBlock& blk) {
    uint8_t* const places = blk.grid.get() + 32 * 32;
    if (!blk.placesLaid) {
        std::memset(places, 0, 32 * 32);
        blk.placesLaid = true;
    }
    return places;
}

// The slot of the block of (x, y) at level z among a thread's decoded
// blocks.
size_t CacheSlot(int x, int y, int z) {
    const int column = (x >> z) >> 5, row = (y >> z) >> 5;
    return static_cast<size_t>((column & 63) | (row & 63) << 6);
}

// The block rendered last in each slot, by any thread (as of the lightmap
// generation): what a frame's work is reckoned from.
int g_Rendered[SBlockRenderBuffers::kCacheSlots];
uint64_t g_RenderedGeneration = ~uint64_t{0};

// The decoded block of (x, y) at level z, decoded when not kept.
SCachedBlock& Decoded(int x, int y, int z, SBlockRenderBuffers& buf) {
    const int key = BlockKey(x, y, z);
    SCachedBlock& e = buf.cache[CacheSlot(x, y, z)];
    if (e.key != key) {
        Lightmap().DecodeBlock(x, y, z, buf.block);
        e.ids.assign(buf.block.ids, buf.block.ids + buf.block.idCount);
        e.cells.assign(buf.block.cells, buf.block.cells + buf.block.cellCount);
        e.key = key;
        e.shaded = false;
        e.tileSheet = 0;
    }
    return e;
}

SBlockEdges& EdgeSlot(int key, SBlockRenderBuffers& buf) {
    return buf.edges[static_cast<unsigned>(key * 2654435761u) >> 21 & (SBlockRenderBuffers::kEdgeSlots - 1)];
}

void TakeEdges(const SCachedBlock& b, int key, SBlockEdges& e) {
    e.key = key;
    e.topCount = e.leftCount = 0;
    for (const SBlockCell& c : b.cells) {
        if (c.y == 0) e.top[e.topCount++] = c;
        if (c.x == 0) e.left[e.leftCount++] = c;
    }
    e.lastShade = b.cells.back().shade;
}

// The edges of the block of (x, y) at level z, taken when not kept.
const SBlockEdges& Edges(int x, int y, int z, SBlockRenderBuffers& buf) {
    const int key = BlockKey(x, y, z);
    SBlockEdges& e = EdgeSlot(key, buf);
    if (e.key != key) TakeEdges(Decoded(x, y, z, buf), key, e);
    return e;
}

// The row of shades just below the block (G[32][0..31]) from the cells of
// the block beneath that touch its top row, far end first.
void FillBottomEdge(const SBlockEdges& b, uint8_t (*g)[64]) {
    uint8_t* row = g[32];
    for (int k = 0; k < b.topCount; ++k) {
        const SBlockCell& c = b.top[k];
        const int o = c.x;
        if (c.log2 == 0) {
            row[o] = c.shade;
            continue;
        }
        const int d = 1 << c.log2;
        int v = c.shade << 24;
        const int step = ((row[o + d] << 24) - v) >> c.log2;
        for (int i = 0; i < d; ++i, v += step) row[o + i] = static_cast<uint8_t>(v >> 24);
    }
}

// The column of shades right of the block (G[0..31][32]) from the cells of
// the block to the right that touch its left column.
void FillRightEdge(const SBlockEdges& b, uint8_t (*g)[64]) {
    for (int k = 0; k < b.leftCount; ++k) {
        const SBlockCell& c = b.left[k];
        const int o = c.y;
        if (c.log2 == 0) {
            g[o][32] = c.shade;
            continue;
        }
        const int d = 1 << c.log2;
        int v = c.shade << 24;
        const int step = ((g[o + d][32] << 24) - v) >> c.log2;
        for (int i = 0; i < d; ++i, v += step) g[o + i][32] = static_cast<uint8_t>(v >> 24);
    }
}

// The tile sheet as each zoom level reads it: every (1 << z)-th pixel of
// every (1 << z)-th row, so that a tile's pixels at that zoom lie side by
// side. Made when the sheet loads.
struct STileSheetAtZoom {
    int pitch = 0;
    std::vector<uint8_t> pixels;
};
STileSheetAtZoom g_TilesAtZoom[4];
// Counts the sheets loaded and freed: tiles kept with a block from another
// sheet are sampled again.
uint32_t g_TileSheetGeneration = 1;

void SampleTileSheet() {
    const int tilesX = g_TileSheet->width / 32, tilesY = g_TileSheet->height / 32;
    for (int z = 0; z < 4; ++z) {
        STileSheetAtZoom& t = g_TilesAtZoom[z];
        const int sub = 32 >> z;
        t.pitch = tilesX * sub;
        t.pixels.assign(static_cast<size_t>(t.pitch) * tilesY * sub, 0);
        for (int y = 0; y < tilesY * sub; ++y) {
            const uint8_t* src =
                g_TileSheet->pixels + static_cast<size_t>(y << z) * g_TileSheet->pitch;
            uint8_t* dst = t.pixels.data() + static_cast<size_t>(y) * t.pitch;
            for (int x = 0; x < t.pitch; ++x)
                dst[x] = src[x << z];
        }
    }
}

// The tiles of a block at the zoom whose tiles are kSide (32 >> z) pixels
// wide into its 32-wide grid: kTiles (1 << z) by kTiles of them, each
// copied in rows of known size.
template <int kSide>
void CopyBlockTiles(int x, int y, const std::vector<uint32_t>& index, const STileSheetAtZoom& sheet, int tilesX,
                    int tilesY, uint8_t* grid) {
    constexpr int kTiles = 32 / kSide;
    const int column = x / 32, row = y / 32;
    // Held here: the bytes stored could lie over the sheet's or the index's
    // fields for all the compiler knows, which it would read again after
    // every store.
    const uint8_t* const pixels = sheet.pixels.data();
    const size_t pitch = static_cast<size_t>(sheet.pitch);
    const uint32_t* const entries = index.data();
    for (int b = 0; b < kTiles; ++b) {
        const int r = std::min(row + b, kTileRows - 1);
        for (int a = 0; a < kTiles; ++a) {
            int col = column + a;
            if (col >= kTileColumns) col -= kTileColumns;
            const uint32_t entry = entries[static_cast<size_t>(col) * kTileRows + r];
            const int tc = static_cast<int>(entry & 0xFF), tr = static_cast<int>(entry >> 8);
            // An entry naming a tile outside the sheet draws nothing.
            if (tr >= tilesY || tc >= tilesX) continue;
            const uint8_t* from = pixels + static_cast<size_t>(tr * kSide) * pitch + tc * kSide;
            uint8_t* to = grid + b * kSide * 32 + a * kSide;
            for (int j = 0; j < kSide; ++j) std::memcpy(to + j * 32, from + j * pitch, kSide);
        }
    }
}

// The tile sheet pixel under every pixel of a block (0: none), kept with
// the block while the sheet stays.
void SampleTiles(int x, int y, int z, SCachedBlock& blk) {
    if (!blk.tiles) blk.tiles = std::make_unique<uint8_t[]>(32 * 32);
    blk.tileSheet = g_TileSheetGeneration;
    uint8_t* grid = blk.tiles.get();
    std::fill_n(grid, 32 * 32, uint8_t{0});
    const std::vector<uint32_t>& index = MapTileIndex();
    const int tilesX = g_TileSheet->width / 32, tilesY = g_TileSheet->height / 32;
    const STileSheetAtZoom& sheet = g_TilesAtZoom[z];
    switch (z) {
    case 0: CopyBlockTiles<32>(x, y, index, sheet, tilesX, tilesY, grid); break;
    case 1: CopyBlockTiles<16>(x, y, index, sheet, tilesX, tilesY, grid); break;
    case 2: CopyBlockTiles<8>(x, y, index, sheet, tilesX, tilesY, grid); break;
    default: CopyBlockTiles<4>(x, y, index, sheet, tilesX, tilesY, grid); break;
    }
    blk.codeLayout = SBlockRenderBuffers::kNoCodes;
}

// A sampled block's tiled codes in `layout`: where the sheet has a pixel,
// tileBase plus it plus the place x tileStride, else the relief shade plus
// the place x shadeStride.
void MakeTileCodes(SCachedBlock& blk, uint8_t layout) {
    if (!blk.codes) blk.codes = std::make_unique<uint16_t[]>(32 * 32);
    blk.codeLayout = layout;
    const uint8_t* grid = blk.tiles.get();
    const uint8_t* shade = blk.grid.get();
    const uint8_t* place = Places(blk);
    uint16_t* codes = blk.codes.get();
    constexpr int kCodes = SBlockRenderBuffers::kColourCodes;
    int tileBase = 64, tileStride = 0, shadeStride = 0;
    if (layout == SBlockRenderBuffers::kPlacedCodes) {
        tileStride = shadeStride = kCodes;
    } else if (layout == SBlockRenderBuffers::kSharedCodes) {
        tileBase = SBlockRenderBuffers::kSharedTileCodes;
        shadeStride = 64;
    }
    int i = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time.
    const __m128i zero = _mm_setzero_si128(), base = _mm_set1_epi16(static_cast<short>(tileBase)),
                  tileStrides = _mm_set1_epi16(static_cast<short>(tileStride)),
                  shadeStrides = _mm_set1_epi16(static_cast<short>(shadeStride));
    for (; i < 32 * 32; i += 16) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grid + i));
        const __m128i sh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shade + i));
        const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(place + i));
        const __m128i none = _mm_cmpeq_epi8(t, zero);
        auto half = [&](__m128i tile, __m128i relief, __m128i empty, __m128i where) {
            const __m128i tiled = _mm_add_epi16(_mm_add_epi16(tile, base), _mm_mullo_epi16(where, tileStrides));
            const __m128i shaded = _mm_add_epi16(relief, _mm_mullo_epi16(where, shadeStrides));
            return _mm_or_si128(_mm_and_si128(empty, shaded), _mm_andnot_si128(empty, tiled));
        };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(codes + i),
                         half(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(sh, zero), _mm_unpacklo_epi8(none, none),
                              _mm_unpacklo_epi8(at, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(codes + i + 8),
                         half(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(sh, zero), _mm_unpackhi_epi8(none, none),
                              _mm_unpackhi_epi8(at, zero)));
    }
#endif
    for (; i < 32 * 32; ++i)
        codes[i] = static_cast<uint16_t>(grid[i] ? tileBase + grid[i] + place[i] * tileStride
                                                 : shade[i] + place[i] * shadeStride);
}

// The tile sheet, its palette and the tile index are there to draw with.
bool TilesUsable() {
    return g_TileSheet && g_TilePalette &&
           MapTileIndex().size() >= static_cast<size_t>(kTileColumns) * kTileRows;
}

// The map's three marker colours in the screen's format: the tiles leave
// pixels of these colours showing.
void MarkerColours(uint16_t out[3]) {
    out[0] = CGfxAccess::PackColor(248, 244, 216);
    out[1] = CGfxAccess::PackColor(200, 0, 0);
    out[2] = CGfxAccess::PackColor(96, 0, 0);
}

// Lays the tiles over a rendered block; `selectors` holds the tile table
// (bright 0, normal 1, dark 2) of each of the block's `ids` places.
void TileOverlay(int x, int y, int z, uint16_t* out, int pitch, SCachedBlock& blk,
                 const uint8_t* selectors, int ids) {
    if (!TilesUsable()) return;
    if (!blk.tiles || blk.tileSheet != g_TileSheetGeneration) SampleTiles(x, y, z, blk);
    uint16_t markers[3];
    MarkerColours(markers);
    const uint16_t skip0 = markers[0], skip1 = markers[1], skip2 = markers[2];
    const uint32_t* const tables[3] = {g_TilePalette->bright, g_TilePalette->normal,
                                       g_TilePalette->dark};
    const uint32_t* byPlace[256];
    for (int i = 0; i < ids; ++i)
        byPlace[i] = tables[selectors[i]];
    const uint8_t* places = Places(blk);
    const uint8_t* tiles = blk.tiles.get();
    for (int j = 0; j < 32; ++j) {
        uint16_t* dst = out + static_cast<size_t>(j) * pitch;
        const uint8_t* place = places + j * 32;
        const uint8_t* tile = tiles + j * 32;
        for (int i = 0; i < 32; ++i) {
            const uint8_t t = tile[i];
            const uint16_t p = dst[i];
            // Colour 0 of the sheet and the three marker colours of the map
            // keep the pixel.
            const bool keep = (t == 0) | (p == skip0) | (p == skip1) | (p == skip2);
            const uint16_t v = static_cast<uint16_t>(byPlace[place[i]][t]);
            dst[i] = keep ? p : v;
        }
    }
}

} // namespace

namespace {

// Pixels 0..size - 1 of a shaded row (size 4, 8, 16 or 32): the 16.16
// value start - i * step of pixel i, cut to its integer's low eight bits.
inline void FillShadeRow(uint8_t* row, int size, int start, int step) {
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(255), four = _mm_set1_epi32(4 * step);
    __m128i v = _mm_setr_epi32(start, start - step, start - 2 * step, start - 3 * step);
    auto cut = [&](__m128i x) { return _mm_and_si128(_mm_srai_epi32(x, 16), low); };
    if (size == 4) {
        const __m128i w = cut(v);
        const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(w, w), w)));
        std::memcpy(row, &bytes, 4);
        return;
    }
    for (int i = 0; i < size; i += 8) {
        const __m128i a = cut(v), b = cut(_mm_sub_epi32(v, four));
        v = _mm_sub_epi32(v, _mm_add_epi32(four, four));
        const __m128i words = _mm_packs_epi32(a, b);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(words, words));
    }
#else
    for (int i = 0; i < size; ++i) row[i] = static_cast<uint8_t>((start - i * step) >> 16);
#endif
}

// A run of n >= 1 pixels of one colour in a block row: stores of eight, four
// or two pixels, the last one laid over the end of the run, never past it.
inline void FillPixels(uint16_t* at, int n, uint16_t colour) {
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i v = _mm_set1_epi16(static_cast<short>(colour));
        for (int i = 0; i + 8 < n; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + n - 8), v);
        return;
    }
#endif
    if (n >= 4) {
        const uint64_t w = 0x0001000100010001ull * colour;
        for (int i = 0; i + 4 < n; i += 4) std::memcpy(at + i, &w, 8);
        std::memcpy(at + n - 4, &w, 8);
    } else if (n >= 2) {
        const uint32_t w = 0x00010001u * colour;
        std::memcpy(at, &w, 4);
        std::memcpy(at + n - 2, &w, 4);
    } else {
        at[0] = colour;
    }
}

// `size` bytes (a cell's side: 2, 4, 8, 16 or 32) of one value, without a
// call.
inline void FillRun(uint8_t* p, int size, uint8_t value) {
    const uint64_t w = 0x0101010101010101ull * value;
    if (size == 2) {
        const uint16_t h = static_cast<uint16_t>(w);
        std::memcpy(p, &h, 2);
    } else if (size == 4) {
        const uint32_t q = static_cast<uint32_t>(w);
        std::memcpy(p, &q, 4);
    } else {
        for (int i = 0; i < size; i += 8) std::memcpy(p + i, &w, 8);
    }
}

// A cell's square of side kSide in a 32-wide grid, of one value: rows of
// known length, without a loop over them.
template <int kSide> inline void FillSquareOf(uint8_t* p, uint8_t value) {
    for (int j = 0; j < kSide; ++j) FillRun(p + j * 32, kSide, value);
}
// The same for a side of 1 << log2 (1..5).
inline void FillSquare(uint8_t* p, int log2, uint8_t value) {
    switch (log2) {
    case 1: FillSquareOf<2>(p, value); break;
    case 2: FillSquareOf<4>(p, value); break;
    case 3: FillSquareOf<8>(p, value); break;
    case 4: FillSquareOf<16>(p, value); break;
    default: FillSquareOf<32>(p, value); break;
    }
}

// The relief shade and the id-list place of every pixel of a block: what
// its cells and the edges of its neighbours below and to the right give
// (beyond the map's lower edge the relief is flat).
void ShadeBlock(int x, int y, int z, SCachedBlock& blk, SBlockRenderBuffers& buf) {
    const int s = 32 << z;
    uint8_t(*g)[64] = buf.shades;
    const int xr = WrapX(x + s);
    if (y + s < kMapHeight) {
        g[32][32] = Edges(xr, y + s, z, buf).lastShade;
        FillBottomEdge(Edges(x, y + s, z, buf), g);
    } else {
        for (int j = 0; j < 33; ++j) std::fill(g[j], g[j] + 33, uint8_t{6});
    }
    FillRightEdge(Edges(xr, y, z, buf), g);
    if (!blk.grid) blk.grid = std::make_unique<uint8_t[]>(2 * 32 * 32);
    uint8_t* const shade = blk.grid.get();
    uint8_t* const index = shade + 32 * 32;
    // A block of one id (inside a province, out at sea) has every place 0:
    // its cells need not lay theirs, nor its first drawing read them.
    const bool oneId = blk.ids.size() == 1;
    blk.placesLaid = !oneId;
    const SBlockCell* const cells = blk.cells.data();
    const size_t count = blk.cells.size();
    for (size_t k = 0; k < count; ++k) {
        const SBlockCell& c = cells[k];
        const int cx = c.x, cy = c.y, S = c.shade;
        uint8_t* const at = shade + cy * 32 + cx;
        if (c.log2 == 0 && k + 4 <= count) {
            // The four samples of a split node of side 2 come together, far
            // end first: (1, 1), (0, 1), (1, 0), (0, 0) of the node. Its
            // rows are laid two samples at a time.
            const SBlockCell* q = cells + k;
            const int x0 = q[3].x, y0 = q[3].y;
            const uint16_t top = static_cast<uint16_t>(q[3].shade | q[2].shade << 8);
            const uint16_t bottom = static_cast<uint16_t>(q[1].shade | q[0].shade << 8);
            std::memcpy(&g[y0][x0], &top, 2);
            std::memcpy(&g[y0 + 1][x0], &bottom, 2);
            uint8_t* const corner = shade + y0 * 32 + x0;
            std::memcpy(corner, &top, 2);
            std::memcpy(corner + 32, &bottom, 2);
            if (!oneId) {
                const uint16_t upper = static_cast<uint16_t>(q[3].index | q[2].index << 8);
                const uint16_t lower = static_cast<uint16_t>(q[1].index | q[0].index << 8);
                std::memcpy(index + y0 * 32 + x0, &upper, 2);
                std::memcpy(index + y0 * 32 + x0 + 32, &lower, 2);
            }
            k += 3;
            continue;
        }
        if (c.log2 == 0) {
            g[cy][cx] = static_cast<uint8_t>(S);
            *at = static_cast<uint8_t>(S);
            index[cy * 32 + cx] = c.index;
            continue;
        }
        const int lg = c.log2, size = 1 << lg;
        const int s10 = g[cy][cx + size], s01 = g[cy + size][cx], s11 = g[cy + size][cx + size];
        if (lg == 1) {
            // Two rows of two: the loops below written out (flat cells come
            // out the same).
            const int top = ((s10 - S) * 65536) >> 1;
            g[cy][cx] = static_cast<uint8_t>(S);
            g[cy][cx + 1] = static_cast<uint8_t>((S * 65536 + 32768 + top) >> 16);
            const int left = S * 65536 + (((s01 - S) * 65536) >> 1);
            const int right = s10 * 65536 + (((s11 - s10) * 65536) >> 1);
            g[cy + 1][cx] = static_cast<uint8_t>((left + 32768) >> 16);
            int v = s10 * 65536 + 32768;
            int d = (S * 65536 - s10 * 65536) >> 1;
            at[1] = static_cast<uint8_t>(v >> 16);
            at[0] = static_cast<uint8_t>((v + d) >> 16);
            v = right + 32768;
            d = (left - right) >> 1;
            at[32 + 1] = static_cast<uint8_t>(v >> 16);
            at[32] = static_cast<uint8_t>((v + d) >> 16);
        } else if (S == s10 && S == s01 && S == s11) {
            // Flat: one shade over the whole cell.
            FillRun(&g[cy][cx], size, static_cast<uint8_t>(S));
            for (int j = 1; j < size; ++j) g[cy + j][cx] = static_cast<uint8_t>(S);
            FillSquare(at, lg, static_cast<uint8_t>(S));
        } else {
            const int top = ((s10 - S) * 65536) >> lg;
            // The top row, S + i x top at pixel i, as the rows below are laid.
            FillShadeRow(&g[cy][cx], size, S * 65536 + 32768, -top);
            const int stepL = ((s01 - S) * 65536) >> lg, stepR = ((s11 - s10) * 65536) >> lg;
            int left = S * 65536, right = s10 * 65536;
            for (int j = 0; j < size; ++j, left += stepL, right += stepR) {
                g[cy + j][cx] = static_cast<uint8_t>((left + 32768) >> 16);
                uint8_t* row = at + j * 32;
                // From the right: pixel size - 1 - k is right + k d.
                const int d = (left - right) >> lg;
                FillShadeRow(row, size, right + 32768 + (size - 1) * d, d);
            }
        }
        if (!oneId) FillSquare(index + cy * 32 + cx, lg, c.index);
    }
    blk.shaded = true;
    blk.spansMade = false;
    blk.drawnOnce = false;
}

// Bit i set where pixel i of a block row starts a run of one place and
// shade (bit 0 always): where it differs from the pixel before it.
#if defined(__SSE2__)
inline uint32_t RunStarts(const uint8_t* sh, const uint8_t* ix) {
    auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    // Pixels 1..16 against 0..15, and 16..31 against 15..30: nothing
    // before the row or past it is read.
    const __m128i a = _mm_and_si128(_mm_cmpeq_epi8(load(sh + 1), load(sh)), _mm_cmpeq_epi8(load(ix + 1), load(ix)));
    const __m128i b =
        _mm_and_si128(_mm_cmpeq_epi8(load(sh + 16), load(sh + 15)), _mm_cmpeq_epi8(load(ix + 16), load(ix + 15)));
    const uint32_t same =
        static_cast<uint32_t>(_mm_movemask_epi8(a)) << 1 | static_cast<uint32_t>(_mm_movemask_epi8(b)) << 16;
    return ~same | 1u;
}
// The same where the shade alone changes.
inline uint32_t ShadeRunStarts(const uint8_t* sh) {
    auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const uint32_t same = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(sh + 1), load(sh)))) << 1 |
                          static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(sh + 16), load(sh + 15)))) << 16;
    return ~same | 1u;
}
#else
inline uint32_t RunStarts(const uint8_t* sh, const uint8_t* ix) {
    uint32_t bits = 1;
    for (int i = 1; i < 32; ++i)
        if (sh[i] != sh[i - 1] || ix[i] != ix[i - 1]) bits |= 1u << i;
    return bits;
}
inline uint32_t ShadeRunStarts(const uint8_t* sh) {
    uint32_t bits = 1;
    for (int i = 1; i < 32; ++i)
        if (sh[i] != sh[i - 1]) bits |= 1u << i;
    return bits;
}
#endif

// A block's rows drawn run by run as they are found, without keeping the
// runs: what its first drawing without tiles costs least as (a block that
// scrolled into view is often drawn once).
void FillRowsByRuns(const SCachedBlock& blk, const uint16_t* const* colours, uint16_t* out, int pitch) {
    const uint8_t* sh = blk.grid.get();
    if (!blk.placesLaid) {
        // One id: runs of one shade.
        const uint16_t* const only = colours[0];
        for (int j = 0; j < 32; ++j, sh += 32) {
            uint16_t* row = out + static_cast<size_t>(j) * pitch;
            uint64_t bits = ShadeRunStarts(sh) | uint64_t{1} << 32;
            int i = 0;
            while ((bits &= bits - 1) != 0) {
                const int k = std::countr_zero(bits);
                FillPixels(row + i, k - i, only[sh[i]]);
                i = k;
            }
        }
        return;
    }
    const uint8_t* ix = sh + 32 * 32;
    for (int j = 0; j < 32; ++j, sh += 32, ix += 32) {
        uint16_t* row = out + static_cast<size_t>(j) * pitch;
        // The run of each start ends at the next one, the last at the
        // row's end (bit 32).
        uint64_t bits = RunStarts(sh, ix) | uint64_t{1} << 32;
        int i = 0;
        while ((bits &= bits - 1) != 0) {
            const int k = std::countr_zero(bits);
            FillPixels(row + i, k - i, colours[ix[i]][sh[i]]);
            i = k;
        }
    }
}

// A block row of 32 pixels, each the colour its code names in one table:
// four looked up before the four are stored, which may lie over the codes
// or the table for all the compiler knows.
inline void LookUpRow(uint16_t* row, const uint16_t* code, const uint16_t* colours) {
    for (int i = 0; i < 32; i += 4) {
        const uint16_t a = colours[code[i]], b = colours[code[i + 1]], c = colours[code[i + 2]],
                       d = colours[code[i + 3]];
        row[i] = a;
        row[i + 1] = b;
        row[i + 2] = c;
        row[i + 3] = d;
    }
}

// Runs of one place and shade along each row of a shaded block: what
// drawing it without tiles fills.
void MakeSpans(SCachedBlock& blk) {
    const uint8_t* const shade = blk.grid.get();
    const uint8_t* const index = Places(blk);
    // Gathered here, then kept at their count.
    SCachedBlock::SSpan spans[32 * 32];
    int count = 0;
    for (int j = 0; j < 32; ++j) {
        blk.rowStart[j] = static_cast<uint16_t>(count);
        const uint8_t* sh = shade + j * 32;
        const uint8_t* ix = index + j * 32;
        // The run of each start ends at the next one, the last at the
        // row's end (bit 32).
        uint64_t bits = RunStarts(sh, ix) | uint64_t{1} << 32;
        int i = 0;
        while ((bits &= bits - 1) != 0) {
            const int k = std::countr_zero(bits);
            spans[count++] = {static_cast<uint8_t>(i), static_cast<uint8_t>(k - i), ix[i], sh[i]};
            i = k;
        }
        if (static_cast<size_t>(count) > kMostSpans) {
            // Drawn pixel by pixel: the runs are not kept. A block of few
            // ids keeps each pixel's place and shade as one code, the place
            // of its colour in the block's colours laid end to end.
            blk.spans.clear();
            blk.pixelwise = true;
            blk.spansMade = true;
            blk.shadeCoded = blk.ids.size() <= static_cast<size_t>(SBlockRenderBuffers::kPlacedIds);
            if (blk.shadeCoded) {
                if (!blk.shadeCodes) blk.shadeCodes = std::make_unique<uint16_t[]>(32 * 32);
                for (int i = 0; i < 32 * 32; ++i)
                    blk.shadeCodes[i] = static_cast<uint16_t>(index[i] * 64 + shade[i]);
            }
            return;
        }
    }
    blk.spans.assign(spans, spans + count);
    blk.rowStart[32] = static_cast<uint16_t>(count);
    blk.pixelwise = false;
    blk.spansMade = true;
}

} // namespace

void RenderMapBlock(int x, int y, int z, uint16_t* out, int pitch, SBlockRenderBuffers& buf) {
    const uint16_t* table = MapColourTable();
    if (y < 0 || y >= kMapHeight) {
        const uint16_t plain = table[(4 << 6) | 0];
        for (int j = 0; j < 32; ++j) std::fill(out + static_cast<size_t>(j) * pitch, out + static_cast<size_t>(j) * pitch + 32, plain);
        return;
    }
    const CLightmap& lightmap = Lightmap();
    const SMapModeState& mode = MapModeState();
    SCachedBlock& blk = Decoded(x, y, z, buf);
    // The shades hang on the lightmap alone: kept with the decoded block.
    if (!blk.shaded) {
        // Its edges while the block is at hand, for the neighbours rendered
        // after it (once shaded, a neighbour takes them from the kept block
        // when its slot went to another block).
        const int key = BlockKey(x, y, z);
        SBlockEdges& e = EdgeSlot(key, buf);
        if (e.key != key) TakeEdges(blk, key, e);
        ShadeBlock(x, y, z, blk, buf);
    }
    const int idCount = static_cast<int>(blk.ids.size());
    ResolveBlockIds(blk.ids.data(), idCount, mode.overlayMask, buf.slots);
    const bool tiles = (mode.overlayMask & kOverlayTerrainTiles) && TilesUsable();
    if (tiles && !buf.paletteTaken) {
        // The palette is rebuilt with the pixel format: taken again each
        // frame, and the tiled colours made again when it changed.
        buf.paletteTaken = true;
        const uint32_t* const tables[3] = {g_TilePalette->bright, g_TilePalette->normal,
                                           g_TilePalette->dark};
        uint16_t now[3][256], markers[3];
        for (int k = 0; k < 3; ++k)
            for (int t = 0; t < 256; ++t) now[k][t] = static_cast<uint16_t>(tables[k][t]);
        MarkerColours(markers);
        if (std::memcmp(now, buf.tileTables, sizeof now) != 0 || std::memcmp(markers, buf.markers, sizeof markers) != 0) {
            std::memcpy(buf.tileTables, now, sizeof now);
            std::memcpy(buf.markers, markers, sizeof markers);
            buf.NewTileColours();
        }
    }
    const uint8_t* clamp = lightmap.clamp;
    // Per id of the block: its colours by relief shade (and by tile sheet
    // pixel) and the tile table it takes.
    const uint16_t* colours[256];
    const uint16_t* tiledColours[256];
    uint8_t selectors[256];
    bool marked = false;
    const int ids = std::min(idCount, 256); // cell indices are below 256
    for (int i = 0; i < ids; ++i) {
        const int slot = buf.slots[i];
        const CProvince* p = GetProvince(slot);
        const int w = p->mapColour & 63;
        const int ps = std::clamp(p->mapShade, 0, 31);
        uint16_t* c = buf.colours[slot];
        const uint16_t key = static_cast<uint16_t>(w | ps << 6);
        if (buf.colourStamp[slot] != buf.stamp || buf.colourKey[slot] != key) {
            buf.colourStamp[slot] = buf.stamp;
            buf.colourKey[slot] = key;
            buf.tileStamp[slot] = 0;
            const uint8_t* level = clamp + 175 - ps;
            for (int shade = 0; shade < 64; ++shade) c[shade] = table[w + (level[shade] << 6)];
        }
        colours[i] = c;
        // The tile palette's bright (0), normal (1) or dark (2) table.
        const int sel = (w & 0x20) + ps;
        selectors[i] = static_cast<uint8_t>(sel >= 32 ? 2 : sel < 8 ? 0 : 1);
        if (tiles) {
            uint16_t* t = buf.tiledColours[slot];
            tiledColours[i] = t;
            if (buf.tileStamp[slot] != buf.tileGeneration) {
                buf.tileStamp[slot] = buf.tileGeneration;
                std::copy_n(c, 64, t);
                std::copy_n(buf.tileTables[selectors[i]], 256, t + 64);
                bool m = false;
                for (int shade = 0; shade < 64; ++shade)
                    m |= (c[shade] == buf.markers[0]) | (c[shade] == buf.markers[1]) |
                         (c[shade] == buf.markers[2]);
                buf.marked[slot] = m;
            }
            marked |= buf.marked[slot];
        }
    }
    if (tiles && !marked) {
        // Tiles over provinces without marker colours: every pixel is its
        // province's colour of its shade or of its tile pixel, in one pass.
        if (!blk.tiles || blk.tileSheet != g_TileSheetGeneration) SampleTiles(x, y, z, blk);
        // A block of few ids whose ids all take one tile table reads their
        // shade colours and that table; one of ids with different tables,
        // their whole tiled colours each.
        uint8_t layout = SBlockRenderBuffers::kPlainCodes;
        if (ids > 1 && ids <= SBlockRenderBuffers::kPlacedIds) {
            layout = SBlockRenderBuffers::kSharedCodes;
            for (int i = 1; i < ids; ++i)
                if (selectors[i] != selectors[0]) layout = SBlockRenderBuffers::kPlacedCodes;
        }
        if (blk.codeLayout != layout) MakeTileCodes(blk, layout);
        const uint16_t* code = blk.codes.get();
        if (layout != SBlockRenderBuffers::kPlainCodes || ids == 1) {
            // One table: the only id's, or the ids' laid end to end in
            // place order.
            const uint16_t* c = tiledColours[0];
            if (layout == SBlockRenderBuffers::kSharedCodes) {
                for (int i = 0; i < ids; ++i) std::memcpy(buf.placedColours + i * 64, colours[i], 64 * 2);
                std::memcpy(buf.placedColours + SBlockRenderBuffers::kSharedTileCodes, buf.tileTables[selectors[0]],
                            sizeof buf.tileTables[0]);
                c = buf.placedColours;
            } else if (layout == SBlockRenderBuffers::kPlacedCodes) {
                constexpr int kCodes = SBlockRenderBuffers::kColourCodes;
                for (int i = 0; i < ids; ++i) std::memcpy(buf.placedColours + i * kCodes, tiledColours[i], kCodes * 2);
                c = buf.placedColours;
            }
            for (int j = 0; j < 32; ++j, code += 32) LookUpRow(out + static_cast<size_t>(j) * pitch, code, c);
        } else {
            const uint8_t* place = Places(blk);
            for (int j = 0; j < 32; ++j, code += 32, place += 32) {
                uint16_t* row = out + static_cast<size_t>(j) * pitch;
                for (int i = 0; i < 32; ++i) row[i] = tiledColours[place[i]][code[i]];
            }
        }
        return;
    }
    if (!blk.spansMade && !blk.drawnOnce) {
        // The first drawing finds the runs as it goes; a block drawn again
        // keeps them.
        FillRowsByRuns(blk, colours, out, pitch);
        blk.drawnOnce = true;
    } else {
        if (!blk.spansMade) MakeSpans(blk);
        if (blk.pixelwise && blk.shadeCoded) {
            // Short runs of few ids: each pixel looked up by its code in
            // the ids' shade colours laid end to end.
            for (int i = 0; i < ids; ++i) std::memcpy(buf.placedColours + i * 64, colours[i], 64 * 2);
            const uint16_t* code = blk.shadeCodes.get();
            for (int j = 0; j < 32; ++j, code += 32)
                LookUpRow(out + static_cast<size_t>(j) * pitch, code, buf.placedColours);
        } else if (blk.pixelwise) {
            // Short runs: pixel by pixel costs less than the runs' branches.
            const uint8_t* shade = blk.grid.get();
            const uint8_t* place = Places(blk);
            for (int j = 0; j < 32; ++j) {
                uint16_t* row = out + static_cast<size_t>(j) * pitch;
                for (int i = 0; i < 32; ++i)
                    row[i] = colours[place[j * 32 + i]][shade[j * 32 + i]];
            }
        } else {
            const SCachedBlock::SSpan* span = blk.spans.data();
            for (int j = 0; j < 32; ++j) {
                uint16_t* row = out + static_cast<size_t>(j) * pitch;
                for (const SCachedBlock::SSpan* end = blk.spans.data() + blk.rowStart[j + 1];
                     span != end; ++span) {
                    FillPixels(row + span->x, span->length, colours[span->place][span->shade]);
                }
            }
        }
    }
    if (tiles) TileOverlay(x, y, z, out, pitch, blk, selectors, ids);
}

namespace {

struct SBlockJob {
    int x, y;
    uint16_t* out;
};

// Each thread keeps its buffers (and so its decoded blocks and their
// edges) from frame to frame.
SBlockRenderBuffers& ThreadBuffers() {
    thread_local std::unique_ptr<SBlockRenderBuffers> buffers;
    if (!buffers) buffers = std::make_unique<SBlockRenderBuffers>();
    return *buffers;
}

void RenderJobs(const std::vector<SBlockJob>& jobs, size_t from, size_t to, int z, int pitch,
                SBlockRenderBuffers& buffers) {
    for (size_t i = from; i < to; ++i) RenderMapBlock(jobs[i].x, jobs[i].y, z, jobs[i].out, pitch, buffers);
}

CRenderPool& RenderPool() {
    static CRenderPool pool;
    return pool;
}
// What the machine lets the renderer's threads do, for the blocks of a
// frame's work below kBigWork (from there on every thread is taken: a
// worker held up by a few milliseconds costs such a frame less than it
// saves) and for the copies of the view image, whole and in rectangles.
CRenderPool::CLimit g_RenderLimit, g_CopyLimit, g_RectsLimit;

// copyRows(from, to) over rows 0..rows on `threads` threads, in bands of
// rows, a few a thread, taken as the blocks are: every row is one thread's.
template <class CopyRows>
void RunInRowBands(int threads, int rows, CRenderPool::CLimit* limit, CopyRows&& copyRows) {
    const int bands = threads * kCopyBandsPerThread;
    std::vector<size_t> bounds(static_cast<size_t>(threads) + 1);
    for (int t = 0; t <= threads; ++t) bounds[static_cast<size_t>(t)] = static_cast<size_t>(bands * t / threads);
    CWorkShares shares(bounds, 1);
    RenderPool().Run(threads, [&](int self) {
        size_t from = 0, to = 0;
        long done = 0;
        while (shares.Take(static_cast<size_t>(self), from, to)) {
            done += static_cast<long>(to - from);
            copyRows(static_cast<int>(rows * static_cast<long>(from) / bands),
                     static_cast<int>(rows * static_cast<long>(to) / bands));
        }
        return done;
    }, limit);
}

} // namespace

void RenderDirtyBlocks() {
    SMapViewState& v = MutableMapView();
    if (!v.image) return;
    uint8_t* pixels = v.image->Lock();
    Lightmap().cacheStale = true;
    if (!pixels) return;
    RefreshMapColourTable();
    const int z = v.zoom, s = 32 << z;
    const int w = v.image->width, h = v.image->height, pitch = v.image->pitch / 2;
    std::vector<SBlockJob> jobs;
    // Bottom row first, right to left: the neighbours a block reads are
    // then mostly blocks already rendered, whose edges are kept.
    for (int r = v.rows - 1; r >= 0; --r) {
        uint8_t* const row = v.dirty.data() + static_cast<size_t>(r) * v.columns;
        // A scroll marks a block or two of each row: the row is looked
        // through eight blocks at a time from its right end.
        for (int c = v.columns - 1; c >= 0; --c) {
            if (c >= 7) {
                uint64_t eight;
                std::memcpy(&eight, row + c - 7, 8);
                if (eight == 0) {
                    c -= 7;
                    continue;
                }
            }
            uint8_t& d = row[c];
            if (!d) continue;
            d = 0;
            const int ix = (v.image->wrapOriginX + 32 * c) % w, iy = (v.image->wrapOriginY + 32 * r) % h;
            jobs.push_back({WrapX((v.originX + c * s) % kMapWidth), v.originY + r * s,
                            reinterpret_cast<uint16_t*>(pixels + static_cast<size_t>(iy) * v.image->pitch) + ix});
        }
    }
    // The work in cells: a block costs about as much as 110 cells of its
    // own, and its tiles about as much as 256; one not rendered lately is
    // decoded and shaded first (with the edges of its neighbours), which
    // costs about as much as 500 more and four a cell, and its tiles
    // sampled, as much as 256 more. Below two shares' worth the hand-off
    // and the other cores' caches cost more than they save.
    const bool tiles = (MapModeState().overlayMask & kOverlayTerrainTiles) && g_TileSheet;
    if (g_RenderedGeneration != Lightmap().Generation()) {
        std::fill(std::begin(g_Rendered), std::end(g_Rendered), -1);
        g_RenderedGeneration = Lightmap().Generation();
    }
    std::vector<long> upTo(jobs.size() + 1, 0);
    for (size_t i = 0; i < jobs.size(); ++i) {
        const SBlockJob& job = jobs[i];
        long cost = 110 + (tiles ? 256 : 0);
        if (job.y >= 0 && job.y < kMapHeight) {
            const int cells = Lightmap().BlockCells(job.x, job.y, z);
            cost += cells;
            const int key = BlockKey(job.x, job.y, z);
            int& seen = g_Rendered[CacheSlot(job.x, job.y, z)];
            if (seen != key) cost += 500 + 4 * cells + (tiles ? 256 : 0);
            seen = key;
        }
        upTo[i + 1] = upTo[i] + cost;
    }
    const long work = upTo.back();
    // A count set by SetMapRenderThreads is kept while there are four
    // blocks a thread.
    const int threads =
        g_Threads > 0 ? std::max(1, std::min<int>(g_Threads, static_cast<int>(jobs.size() / 4)))
                      : static_cast<int>(std::clamp<long>(work / kWorkPerThread, 1, Threads()));
    if (threads <= 1) {
        SBlockRenderBuffers& buffers = ThreadBuffers();
        buffers.Clear();
        RenderJobs(jobs, 0, jobs.size(), z, pitch, buffers);
    } else {
        // Shares of equal work; the same view gives every thread the same
        // blocks again, which it keeps decoded.
        std::vector<size_t> bounds(static_cast<size_t>(threads) + 1, jobs.size());
        bounds[0] = 0;
        for (int t = 1; t < threads; ++t)
            bounds[static_cast<size_t>(t)] = static_cast<size_t>(
                std::lower_bound(upTo.begin(), upTo.end(), work * t / threads) - upTo.begin());
        CWorkShares shares(bounds, std::clamp<size_t>(jobs.size() / (8 * static_cast<size_t>(threads)), 1, kBlocksTaken));
        RenderPool().Run(threads, [&](int self) {
            SBlockRenderBuffers* buffers = nullptr;
            size_t from = 0, to = 0;
            long done = 0;
            while (shares.Take(static_cast<size_t>(self), from, to)) {
                if (!buffers) {
                    buffers = &ThreadBuffers();
                    buffers->Clear();
                }
                RenderJobs(jobs, from, to, z, pitch, *buffers);
                done += upTo[to] - upTo[from];
            }
            return done;
        }, g_Threads != 0 || work >= kBigWork ? nullptr : &g_RenderLimit);
    }
    v.image->Unlock();
}

void CopyMapImage(CImageBase* target, int x, int y) {
    CImage* image = MutableMapView().image;
    if (!image || !target || image->bytesPerPixel != target->bytesPerPixel) return;
    const uint8_t* sp = image->Lock();
    uint8_t* tp = sp ? target->Lock() : nullptr;
    if (sp && tp) {
        // Rows of about 64 KB each at least.
        const int rowBytes = image->width * image->bytesPerPixel;
        const int most = std::max(1, image->height * rowBytes / 65536);
        const int threads = std::min(g_Threads > 0 ? g_Threads : Threads(), most);
        if (threads <= 1) {
            image->CopyWrappedRows(sp, x, y, image->wrapOriginX, image->wrapOriginY, *target, tp, 0, image->height);
        } else {
            RunInRowBands(threads, image->height, g_Threads == 0 ? &g_CopyLimit : nullptr, [&](int from, int to) {
                image->CopyWrappedRows(sp, x, y, image->wrapOriginX, image->wrapOriginY, *target, tp, from, to);
            });
        }
    }
    if (tp) target->Unlock();
    image->Unlock();
}

namespace {

// n pixels of a row: the block-wide columns a scroll brings in and the
// tiles drawn over are short, copied without a call.
inline void CopyPixels(uint16_t* dst, const uint16_t* src, int n) {
#if defined(__SSE2__)
    if ((reinterpret_cast<uintptr_t>(dst) & 63) == 0 && (n & 31) == 0 && n <= 64) {
        // Whole cache lines: written past the caches, without fetching
        // them first (the lines a scroll brings in were last touched frames
        // ago, and are mostly not read before the present). The copy ends
        // with a fence.
        for (int i = 0; i < n; i += 8)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        return;
    }
    if (n <= 64) {
        int i = 0;
        for (; i + 8 <= n; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        for (; i < n; ++i) dst[i] = src[i];
        return;
    }
#endif
    std::memcpy(dst, src, static_cast<size_t>(n) * 2);
}

// Rows of kVectors x 8 pixels from src (rows srcPitch apart, from row sy
// of `height` on, back to row 0 after the last) to dst (rows dstPitch
// apart, each at a cache line's start): the whole cache lines of CopyPixels
// with the row's checks made once for all rows.
template <int kVectors>
void StreamRows(uint8_t* dst, size_t dstPitch, const uint8_t* src, size_t srcPitch, int sy, int height, int rows) {
#if defined(__SSE2__)
    for (int j = 0; j < rows; ++j, dst += dstPitch) {
        const auto* from = reinterpret_cast<const __m128i*>(src + static_cast<size_t>(sy) * srcPitch);
        auto* to = reinterpret_cast<__m128i*>(dst);
        for (int i = 0; i < kVectors; ++i) _mm_stream_si128(to + i, _mm_loadu_si128(from + i));
        if (++sy == height) sy = 0;
    }
#else
    for (int j = 0; j < rows; ++j, dst += dstPitch) {
        std::memcpy(dst, src + static_cast<size_t>(sy) * srcPitch, kVectors * 16);
        if (++sy == height) sy = 0;
    }
#endif
}

} // namespace

void CopyMapImageRects(CImageBase* target, const std::vector<GfxRect>& rects) {
    CImage* image = MutableMapView().image;
    if (!image || !target || image->bytesPerPixel != 2 || target->bytesPerPixel != 2) return;
    const uint8_t* sp = image->Lock();
    uint8_t* tp = sp ? target->Lock() : nullptr;
    if (sp && tp) {
        const int w = std::min(image->width, target->width), h = std::min(image->height, target->height);
        const int ox = image->wrapOriginX % image->width, oy = image->wrapOriginY % image->height;
        std::vector<GfxRect> cut;
        long pixels = 0;
        for (const GfxRect& r : rects) {
            const GfxRect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h)};
            if (c.left >= c.right || c.top >= c.bottom) continue;
            cut.push_back(c);
            pixels += static_cast<long>(c.right - c.left) * (c.bottom - c.top);
        }
        // Rows top .. bottom - 1 of every rectangle.
        auto copyRows = [&](int top, int bottom) {
            for (const GfxRect& r : cut) {
                const int from = std::max(r.top, top), to = std::min(r.bottom, bottom);
                if (from >= to) continue;
                // Ring columns from (ox + left) on, in two pieces where they
                // pass the image's right edge.
                const int sx = (ox + r.left) % image->width;
                const int first = std::min(r.right - r.left, image->width - sx);
                int sy = (oy + from) % image->height;
                if (first == r.right - r.left && (first == 32 || first == 64) && target->pitch % 64 == 0 &&
                    (reinterpret_cast<uintptr_t>(tp + static_cast<size_t>(r.left) * 2) & 63) == 0) {
                    // One piece of one or two blocks' width, whole lines in
                    // every row (the columns a scroll brings in).
                    uint8_t* const dst = tp + static_cast<size_t>(from) * target->pitch + static_cast<size_t>(r.left) * 2;
                    const uint8_t* const src = sp + static_cast<size_t>(sx) * 2;
                    const size_t dp = static_cast<size_t>(target->pitch), spitch = static_cast<size_t>(image->pitch);
                    if (first == 32)
                        StreamRows<4>(dst, dp, src, spitch, sy, image->height, to - from);
                    else
                        StreamRows<8>(dst, dp, src, spitch, sy, image->height, to - from);
                    continue;
                }
                for (int j = from; j < to; ++j) {
                    const auto* src = reinterpret_cast<const uint16_t*>(sp + static_cast<size_t>(sy) * image->pitch);
                    auto* dst = reinterpret_cast<uint16_t*>(tp + static_cast<size_t>(j) * target->pitch) + r.left;
                    CopyPixels(dst, src + sx, first);
                    if (first < r.right - r.left) CopyPixels(dst + first, src, r.right - r.left - first);
                    if (++sy == image->height) sy = 0;
                }
            }
#if defined(__SSE2__)
            _mm_sfence();
#endif
        };
        // The columns a scroll brings in are short rows far apart, each a
        // few cache lines of its own: a few threads wait for their lines
        // side by side. Bands of the screen's rows, so that every row is
        // one thread's.
        const int threads = std::min<long>(g_Threads > 0 ? g_Threads : Threads(), pixels / kRectPixelsPerThread);
        if (threads <= 1) {
            copyRows(0, h);
        } else {
            RunInRowBands(threads, h, g_Threads == 0 ? &g_RectsLimit : nullptr, copyRows);
        }
    }
    if (tp) target->Unlock();
    image->Unlock();
}

void ScrollMapImage(int m, int l) {
    SMapViewState& v = MutableMapView();
    std::fill(v.dirty.begin(), v.dirty.end(), 0);
    const int bx = m / 32, by = l / 32;
    if (v.image) v.image->ScrollWrapped(32 * bx, 32 * by);
    auto markColumn = [&](int c) {
        for (int r = 0; r < v.rows; ++r) v.dirty[static_cast<size_t>(r) * v.columns + c] = 1;
    };
    auto markRow = [&](int r) { std::fill_n(v.dirty.begin() + static_cast<long>(r) * v.columns, v.columns, 1); };
    for (int k = 0; k < std::min(std::abs(bx), v.columns); ++k) markColumn(bx < 0 ? k : v.columns - 1 - k);
    for (int k = 0; k < std::min(std::abs(by), v.rows); ++k) markRow(by < 0 ? k : v.rows - 1 - k);
    if (bx < 0) v.carried.left += 32 * -bx;
    if (bx > 0) v.carried.right -= 32 * bx;
    if (by < 0) v.carried.top += 32 * -by;
    if (by > 0) v.carried.bottom -= 32 * by;
    RenderDirtyBlocks();
}

bool LoadTileSheet() {
    FreeTileSheet();
    auto sheet = std::make_unique<CBitmap>("map\\tiles.bmp");
    if (sheet->bitsPerPixel != 8 || sheet->width < 32 || sheet->height < 32) return false;
    g_TileSheet = std::move(sheet);
    g_TilePalette = GetPalette("tile.bmp");
    SampleTileSheet();
    ++g_TileSheetGeneration;
    return true;
}

void FreeTileSheet() {
    g_TileSheet.reset();
    g_TilePalette = nullptr;
    for (STileSheetAtZoom& t : g_TilesAtZoom)
        t = STileSheetAtZoom();
}

bool TileSheetLoaded() { return g_TileSheet != nullptr; }

void SetMapRenderThreads(int count) { g_Threads = std::max(count, 0); }
