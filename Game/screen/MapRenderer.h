// The map block renderer: decodes lightmap blocks, shades their cells by
// interpolating between the cell shades and the edges of the neighbouring
// blocks, colours every pixel through the colour table of its province, and
// lays the terrain tiles over it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "screen/Lightmap.h"
#include "screen/MapModes.h"

class CImageBase;
struct GfxRect;
class CPalette;

// Renders the block of map point (x, y) at zoom level z (x, y multiples of
// 32 << z; x in 0..29951) into a 32 x 32 buffer of `pitch` pixels per row.
// Reads the lightmap, the province array, the colour table and the
// map-mode state. Every thread rendering at once passes its own buffers.
// What a block's neighbours read of it: the cells touching its top row and
// its left column (far end first) and the shade of its last cell.
struct SBlockEdges {
    int key = -1; // level, column and row of the block; -1 empty
    uint8_t topCount = 0, leftCount = 0, lastShade = 0;
    SBlockCell top[32], left[32];
};
struct SBlockRenderBuffers {
    // The layouts of a kept block's tiled codes:
    // - kPlainCodes (one id, or more than kPlacedIds): 64 + the tile sheet
    //   pixel where there is one, else the relief shade; read from the
    //   tiled colours of the pixel's id.
    // - kPlacedCodes: the same plus place x kColourCodes, read from the
    //   ids' tiled colours laid end to end.
    // - kSharedCodes (ids that all take one tile table):
    //   kSharedTileCodes + the tile sheet pixel, else place x 64 + the
    //   relief shade, read from the ids' 64 shade colours laid end to end
    //   and the one tile table after them.
    enum : uint8_t { kNoCodes, kPlainCodes, kPlacedCodes, kSharedCodes };
    SDecodedBlock block;
    uint16_t slots[SDecodedBlock::kMaxIds];
    uint8_t shades[33][64];
    // Edges of blocks decoded lately, by block (direct-mapped); like the
    // decoded blocks, they hold until the lightmap changes.
    static constexpr int kEdgeSlots = 2048;
    SBlockEdges edges[kEdgeSlots];
    // Blocks decoded lately, by level, column and row (direct-mapped on the
    // low six bits of column and row, so a view of up to 64 x 64 blocks
    // keeps all of its own).
    struct SCachedBlock {
        int key = -1;
        std::vector<uint16_t> ids;
        std::vector<SBlockCell> cells;
        // Once shaded: the relief shade of every pixel, then the place of
        // its id in the id list (32 x 32 each), the places once laid (a
        // block of one id lays them when they are first read).
        bool shaded = false, placesLaid = false;
        std::unique_ptr<uint8_t[]> grid;
        // The same as runs along each row: row j's are rowStart[j] ..
        // rowStart[j + 1] - 1.
        struct SSpan {
            uint8_t x, length, place, shade;
        };
        std::vector<SSpan> spans;
        uint16_t rowStart[33];
        // The runs are made at the block's second drawing without tiles
        // (the first, drawnOnce, draws them as it finds them); a block of
        // more runs than is worth drawing so is drawn pixel by pixel
        // instead (and keeps none).
        bool spansMade = false, pixelwise = false, drawnOnce = false;
        // A block drawn pixel by pixel of up to kPlacedIds ids (shadeCoded):
        // place x 64 + relief shade of every pixel (made with the runs).
        bool shadeCoded = false;
        std::unique_ptr<uint16_t[]> shadeCodes;
        // The tile sheet pixel under every pixel (0: none), from the sheet
        // of that load count.
        std::unique_ptr<uint8_t[]> tiles;
        // What each pixel reads from its province's colours while tiles
        // are drawn, in one of the layouts below (kNoCodes: made at the
        // next drawing with tiles, as after the tiles were sampled).
        std::unique_ptr<uint16_t[]> codes;
        uint8_t codeLayout = kNoCodes;
        uint32_t tileSheet = 0;
    };
    static constexpr int kCacheSlots = 4096;
    std::vector<SCachedBlock> cache = std::vector<SCachedBlock>(kCacheSlots);
    uint64_t cacheGeneration = 0;
    // The screen colour of every province slot at each of the 64 relief
    // shades, filled on the slot's first use with the province's colour and
    // shade of then (its key, colour scale + 64 x shade), and kept from frame
    // to frame while the colour table and the lightmap stay.
    static constexpr int kSlots = 2868;
    uint16_t colours[kSlots][64];
    uint32_t colourStamp[kSlots] = {};
    uint16_t colourKey[kSlots] = {};
    // While tiles are drawn: the same 64 colours, then the colour of each
    // tile sheet pixel in the slot's tile table (entry 64 + pixel), filled
    // on the slot's first use with tiles after its colours or the tile
    // palette changed.
    static constexpr int kColourCodes = 64 + 256;
    uint16_t tiledColours[kSlots][kColourCodes];
    // The tiled colours of the ids of the block being drawn, by place, for
    // a block of placed codes (or their 64 shade colours, for a block of
    // shade codes or of shared tile codes, the last followed by the tile
    // table at kSharedTileCodes).
    static constexpr int kPlacedIds = 32;
    static constexpr int kSharedTileCodes = kPlacedIds * 64;
    uint16_t placedColours[kPlacedIds * kColourCodes];
    uint32_t tileStamp[kSlots] = {};
    // The slot's shade colours include one of the map's marker colours,
    // which the tiles leave showing (as of tileStamp).
    bool marked[kSlots] = {};
    // The tile palette's bright, normal and dark tables and the three
    // marker colours in the screen's format, taken again at the first block
    // with tiles after each Clear (the palette is rebuilt with the pixel
    // format): tiled colours of other tables are made again.
    uint16_t tileTables[3][256] = {};
    uint16_t markers[3] = {};
    bool paletteTaken = false;
    // What colourStamp and tileStamp hold for colours that still hold.
    uint32_t stamp = 1, tileGeneration = 1;
    unsigned tableVersion = 0;
    // Before the frame: forgets the decoded blocks and their edges when the
    // lightmap changed, and the kept colours when the lightmap or the colour
    // table did (a province's colour or shade is checked at each use).
    void Clear() {
        const bool newLightmap = cacheGeneration != Lightmap().Generation();
        if (newLightmap) {
            for (SBlockEdges& e : edges) e.key = -1;
            for (SCachedBlock& b : cache) b.key = -1;
            cacheGeneration = Lightmap().Generation();
        }
        if (newLightmap || tableVersion != MapColourTableVersion()) {
            tableVersion = MapColourTableVersion();
            if (++stamp == 0) {
                std::fill(colourStamp, colourStamp + kSlots, 0u);
                stamp = 1;
            }
            NewTileColours();
        }
        paletteTaken = false;
    }
    // Every slot's tiled colours are made again at its next use.
    void NewTileColours() {
        if (++tileGeneration == 0) {
            std::fill(tileStamp, tileStamp + kSlots, 0u);
            tileGeneration = 1;
        }
    }
};
void RenderMapBlock(int x, int y, int z, uint16_t* out, int pitch, SBlockRenderBuffers& buffers);

// Every block of the view whose dirty byte is set, into the view image at
// its ring position.
void RenderDirtyBlocks();
// Pass 2's copy of the view image to (x, y) of the target from its ring
// offset (CImageBase::CopyWrapped), its rows shared out between the
// renderer's threads.
void CopyMapImage(CImageBase* target, int x, int y);
// The same for the rectangles of a view at (0, 0) alone (cut to the view
// image and the target).
void CopyMapImageRects(CImageBase* target, const std::vector<GfxRect>& rects);
// Pass 0 after a small move of m, l screen pixels (whole blocks): moves the
// ring offset, marks the blocks that came into view and renders them.
void ScrollMapImage(int m, int l);

// The terrain tile sheet (map\tiles.bmp, 8-bit, drawn through the palette
// "tile.bmp"): loaded by LoadMap when the file is there.
bool LoadTileSheet();
void FreeTileSheet();
bool TileSheetLoaded();

// Rendering uses this many threads while there are four blocks a thread (1:
// the calling thread alone); 0: as many as the frame's work is worth, at
// most one per core and four.
void SetMapRenderThreads(int count);
