#include "screen/MapRenderer.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "screen/MapLoad.h"
#include "screen/MapModes.h"
#include "screen/MapViewInternal.h"
#include "world/Province.h"

namespace {

constexpr int kTileColumns = 936, kTileRows = 360;

std::unique_ptr<CBitmap> g_TileSheet;
CPalette* g_TilePalette = nullptr;
int g_Threads = 0; // 0: not chosen yet

int Threads() {
    if (g_Threads == 0) {
        const unsigned hw = std::thread::hardware_concurrency();
        g_Threads = 1;
        (void)hw;
    }
    return g_Threads;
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

void TakeEdges(const SDecodedBlock& b, int key, SBlockEdges& e) {
    e.key = key;
    e.topCount = e.leftCount = 0;
    for (int k = 0; k < b.cellCount; ++k) {
        const SBlockCell& c = b.cells[k];
        if (c.y == 0) e.top[e.topCount++] = c;
        if (c.x == 0) e.left[e.leftCount++] = c;
    }
    e.lastShade = b.cells[b.cellCount - 1].shade;
}

// The edges of the block of (x, y) at level z, decoded when not cached.
const SBlockEdges& Edges(int x, int y, int z, SBlockRenderBuffers& buf) {
    const int key = BlockKey(x, y, z);
    SBlockEdges& e = buf.edges[static_cast<unsigned>(key * 2654435761u) >> 21 & (SBlockRenderBuffers::kEdgeSlots - 1)];
    if (e.key != key) {
        Lightmap().DecodeBlock(x, y, z, buf.block);
        TakeEdges(buf.block, key, e);
    }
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

void TileOverlay(int x, int y, int z, uint16_t* out, int pitch, const SBlockRenderBuffers& buf) {
    const std::vector<uint32_t>& index = MapTileIndex();
    if (!g_TileSheet || !g_TilePalette || index.size() < static_cast<size_t>(kTileColumns) * kTileRows) return;
    const uint16_t skip[3] = {CGfxAccess::PackColor(248, 244, 216), CGfxAccess::PackColor(200, 0, 0),
                              CGfxAccess::PackColor(96, 0, 0)};
    const int n = 1 << z, sub = 32 >> z;
    const int sheetW = g_TileSheet->width, sheetH = g_TileSheet->height;
    const uint8_t* sheet = g_TileSheet->pixels;
    const int sheetPitch = g_TileSheet->pitch;
    for (int b = 0; b < n; ++b)
        for (int a = 0; a < n; ++a) {
            const int col = (x / 32 + a) % kTileColumns;
            const int row = std::min(y / 32 + b, kTileRows - 1);
            const uint32_t entry = index[static_cast<size_t>(col) * kTileRows + row];
            const int tc = static_cast<int>(entry & 0xFF), tr = static_cast<int>(entry >> 8);
            // An entry naming a tile outside the sheet draws nothing.
            if (tr >= sheetH / 32 || tc >= sheetW / 32) continue;
            for (int j = 0; j < sub; ++j) {
                const uint8_t* src = sheet + static_cast<size_t>(tr * 32 + (j << z)) * sheetPitch + tc * 32;
                uint16_t* dst = out + static_cast<size_t>(b * sub + j) * pitch + a * sub;
                const uint8_t* sel = buf.selector[b * sub + j] + a * sub;
                for (int i = 0; i < sub; ++i) {
                    const uint8_t t = src[i << z];
                    if (!t) continue;
                    const uint16_t p = dst[i];
                    if (p == skip[0] || p == skip[1] || p == skip[2]) continue;
                    const uint32_t* table = sel[i] >= 32 ? g_TilePalette->dark
                                            : sel[i] < 8 ? g_TilePalette->bright
                                                         : g_TilePalette->normal;
                    dst[i] = static_cast<uint16_t>(table[t]);
                }
            }
        }
}

} // namespace

void RenderMapBlock(int x, int y, int z, uint16_t* out, int pitch, SBlockRenderBuffers& buf) {
    const uint16_t* table = MapColourTable();
    const int s = 32 << z;
    if (y < 0 || y >= kMapHeight) {
        const uint16_t plain = table[(4 << 6) | 0];
        for (int j = 0; j < 32; ++j) std::fill(out + static_cast<size_t>(j) * pitch, out + static_cast<size_t>(j) * pitch + 32, plain);
        return;
    }
    const CLightmap& lightmap = Lightmap();
    uint8_t(*g)[64] = buf.shades;
    SDecodedBlock& blk = buf.block;
    const int xr = WrapX(x + s);
    if (y + s < kMapHeight) {
        g[32][32] = Edges(xr, y + s, z, buf).lastShade;
        FillBottomEdge(Edges(x, y + s, z, buf), g);
    } else {
        // Beyond the map's lower edge the relief is flat.
        for (int j = 0; j < 33; ++j) std::fill(g[j], g[j] + 33, uint8_t{6});
    }
    FillRightEdge(Edges(xr, y, z, buf), g);

    const SMapModeState& mode = MapModeState();
    lightmap.DecodeBlock(x, y, z, blk);
    {
        const int key = BlockKey(x, y, z);
        TakeEdges(blk, key, buf.edges[static_cast<unsigned>(key * 2654435761u) >> 21 & (SBlockRenderBuffers::kEdgeSlots - 1)]);
    }
    ResolveBlockIds(blk, mode.overlayMask, buf.slots);
    const bool tiles = (mode.overlayMask & kOverlayTerrainTiles) && g_TileSheet;
    const uint8_t* clamp = lightmap.clamp;
    // Per id of the block: its colour column of the table, its level row of
    // the clamp table and its overlay selector.
    const uint16_t* colours[256];
    const uint8_t* levels[256];
    uint8_t selectors[256];
    const int ids = std::min(blk.idCount, 256); // cell indices are below 256
    for (int i = 0; i < ids; ++i) {
        const CProvince* p = GetProvince(buf.slots[i]);
        const int w = p->mapColour & 63;
        const int ps = std::clamp(p->mapShade, 0, 31);
        colours[i] = table + w;
        levels[i] = clamp + 175 - ps;
        selectors[i] = static_cast<uint8_t>((w & 0x20) + ps);
    }
    for (int k = 0; k < blk.cellCount; ++k) {
        const SBlockCell& c = blk.cells[k];
        const uint8_t* level = levels[c.index];
        const uint16_t* colour = colours[c.index];
        const int cx = c.x, cy = c.y, S = c.shade;
        if (c.log2 == 0) {
            g[cy][cx] = static_cast<uint8_t>(S);
            out[static_cast<size_t>(cy) * pitch + cx] = colour[level[S] << 6];
            if (tiles) buf.selector[cy][cx] = selectors[c.index];
            continue;
        }
        const int lg = c.log2, size = 1 << lg;
        const int s10 = g[cy][cx + size], s01 = g[cy + size][cx], s11 = g[cy + size][cx + size];
        const int top = ((s10 - S) * 65536) >> lg;
        for (int i = 0; i < size; ++i) g[cy][cx + i] = static_cast<uint8_t>((S * 65536 + 32768 + i * top) >> 16);
        const int stepL = ((s01 - S) * 65536) >> lg, stepR = ((s11 - s10) * 65536) >> lg;
        int left = S * 65536, right = s10 * 65536;
        for (int j = 0; j < size; ++j, left += stepL, right += stepR) {
            g[cy + j][cx] = static_cast<uint8_t>((left + 32768) >> 16);
            uint16_t* row = out + static_cast<size_t>(cy + j) * pitch + cx;
            const int d = (left - right) >> lg;
            int v = right + 32768;
            for (int i = size - 1; i >= 0; --i, v += d) row[i] = colour[level[v >> 16] << 6];
        }
        if (tiles) {
            const uint8_t sel = selectors[c.index];
            for (int j = 0; j < size; ++j) std::fill(buf.selector[cy + j] + cx, buf.selector[cy + j] + cx + size, sel);
        }
    }
    if (tiles) TileOverlay(x, y, z, out, pitch, buf);
}

namespace {

struct SBlockJob {
    int x, y;
    uint16_t* out;
};

void RenderJobs(const std::vector<SBlockJob>& jobs, size_t from, size_t to, int z, int pitch) {
    // Each thread keeps its buffers; the edge cache lasts one render.
    thread_local std::unique_ptr<SBlockRenderBuffers> buffers;
    if (!buffers) buffers = std::make_unique<SBlockRenderBuffers>();
    buffers->ClearEdges();
    for (size_t i = from; i < to; ++i) RenderMapBlock(jobs[i].x, jobs[i].y, z, jobs[i].out, pitch, *buffers);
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
    for (int r = v.rows - 1; r >= 0; --r)
        for (int c = v.columns - 1; c >= 0; --c) {
            uint8_t& d = v.dirty[static_cast<size_t>(r) * v.columns + c];
            if (!d) continue;
            d = 0;
            const int ix = (v.image->wrapOriginX + 32 * c) % w, iy = (v.image->wrapOriginY + 32 * r) % h;
            jobs.push_back({WrapX((v.originX + c * s) % kMapWidth), v.originY + r * s,
                            reinterpret_cast<uint16_t*>(pixels + static_cast<size_t>(iy) * v.image->pitch) + ix});
        }
    const int threads = std::min<int>(Threads(), static_cast<int>(jobs.size() / 32));
    if (threads <= 1) {
        RenderJobs(jobs, 0, jobs.size(), z, pitch);
    } else {
        std::vector<std::thread> workers;
        const size_t share = (jobs.size() + threads - 1) / threads;
        for (int t = 1; t < threads; ++t) {
            const size_t from = share * t, to = std::min(jobs.size(), from + share);
            if (from < to) workers.emplace_back([&jobs, from, to, z, pitch] { RenderJobs(jobs, from, to, z, pitch); });
        }
        RenderJobs(jobs, 0, std::min(share, jobs.size()), z, pitch);
        for (std::thread& t : workers) t.join();
    }
    v.image->Unlock();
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
    return true;
}

void FreeTileSheet() {
    g_TileSheet.reset();
    g_TilePalette = nullptr;
}

bool TileSheetLoaded() { return g_TileSheet != nullptr; }

void SetMapRenderThreads(int count) { g_Threads = std::max(count, 1); }
