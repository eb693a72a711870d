// The map's lightmap data: the id grid and the four lightmap files, one per
// zoom level, that describe every block of the map as a quadtree of province
// cells with relief shades. Loading checks every block once, so that the
// decoder, the renderer and the province lookup work on data known to be
// sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One square cell of a decoded block, in the quadtree's visiting order.
struct SBlockCell {
    uint8_t x, y;  // top-left sample within the block, 0..31
    uint8_t log2;  // the side is 1 << log2 samples (0..5)
    uint8_t index; // place of the cell's id in the block's id list
    uint8_t shade; // 0..63
};

// A block as stored: its id list (province ids and border codes, unresolved)
// and its cells in visiting order (bottom-right, bottom-left, top-right,
// top-left at every split).
struct SDecodedBlock {
    static constexpr int kMaxIds = 1024;
    int idCount = 0;
    int cellCount = 0;
    uint16_t ids[kMaxIds];
    SBlockCell cells[1024];
};

// Decodes the block that starts at `offset` of a level's block data. False,
// with the reason in `error` when given, for a block that is not sound: an id
// list, bit stream, index list or shade list running past the data, a border
// code naming a list entry that does not exist, a cell index of n or more, or
// an id list longer than kMaxIds. Nothing outside the data is read.
bool DecodeBlockData(const uint8_t* data, size_t size, size_t offset, SDecodedBlock& out,
                     std::string* error = nullptr);
// The same decoding without any of those checks, for a block that
// DecodeBlockData has accepted on the same bytes (as loading does for every
// block of a level): the same id list and cells, faster. Any other block
// may be read past its data.
void DecodeVerifiedBlockData(const uint8_t* data, size_t size, size_t offset, SDecodedBlock& out);

// Border codes: values above 2864 in a block's id list.
constexpr int kLastPlainId = 2864;
inline bool IsBorderCode(int value) { return value > kLastPlainId; }
inline int BorderListIndex(int value) { return ((value >> 8) & 63) - 4; }

class CLightmap {
public:
    static constexpr int kLevels = 4;
    static constexpr int kIdGridEntries = 46080;

    struct Level {
        int columns = 0;
        int rows = 0;
        std::vector<uint32_t> offsets; // columns x rows, row by row
        std::vector<uint8_t> data;     // the block data the offsets point into
        // Each block's cell count, as offsets: 0 for a block not checked,
        // which is then always decoded with every check.
        std::vector<uint16_t> cells;
    };

    CLightmap();
    virtual ~CLightmap() = default;
    CLightmap(const CLightmap&) = delete;
    CLightmap& operator=(const CLightmap&) = delete;

    // Reads map\idgrid.tbl (46080 int32). False, with a report, when the file
    // is missing or short, or names an id outside 0..2867.
    bool LoadIdGrid();
    // Reads map\lightmap1.tbl .. map\lightmap4.tbl and marks the lookup cache
    // stale. Every block of every level is decoded once. False, with a
    // report naming the file and block, for a missing or short file, a block
    // offset outside its data or a corrupt block; the levels read before stay
    // loaded.
    bool LoadLightmaps();
    void FreeBlocks();
    // Takes one level's block table and data after decoding every block of
    // it; false, with the reason naming the block and level, when one is
    // corrupt (the level then keeps what it had).
    bool InstallLevel(int level, std::vector<uint32_t> offsets, std::vector<uint8_t> data,
                      std::string* error = nullptr);

    // The block of level 0..3 that holds map point (x, y); x is wrapped into
    // the map, y must lie on it. The block's id list and cells go into `out`.
    void DecodeBlock(int x, int y, int level, SDecodedBlock& out) const;
    // The province slot 0..2867 under a map point at a zoom level: 0 above
    // y 1 and below the map; border codes resolve as the renderer draws them
    // with that overlay mask (ResolveBlockIds). The last block looked up is
    // kept until the cache goes stale.
    int ProvinceAt(int x, int y, int level, uint32_t overlayMask);

    // Block grid of a zoom level 0..3: 936 >> level columns, 360 >> level rows.
    static int Columns(int level) { return 936 >> level; }
    static int Rows(int level) { return (360 + (1 << level) - 1) >> level; }

    const Level& GetLevel(int level) const { return m_Levels[level]; }
    // The cell count of the block of map point (x, y) at level 0..3 (x
    // wrapped into the map, y on it): what rendering the block costs.
    int BlockCells(int x, int y, int level) const;
    const std::vector<int32_t>& GetIdGrid() const { return m_IdGrid; }
    bool IsLoaded() const { return !m_Levels[0].data.empty(); }
    // Changes whenever a level is installed or the blocks are freed: what
    // was decoded before may no longer hold.
    uint64_t Generation() const { return m_Generation; }

    // Shade difference to colour-table level: entry[shade - province shade
    // + 175] is that difference + 47 kept within 4..127.
    uint8_t clamp[512];
    // The province lookup must decode its block again.
    bool cacheStale = true;

private:
    Level m_Levels[kLevels];
    uint64_t m_Generation = 0;
    std::vector<int32_t> m_IdGrid;

    // The province lookup's block: which one, its resolved ids and the cell
    // index of every sample.
    int m_CachedX = -1, m_CachedY = -1, m_CachedLevel = -1;
    uint32_t m_CachedMask = 0;
    uint16_t m_CachedSlots[SDecodedBlock::kMaxIds];
    uint8_t m_CellGrid[32][32];
    SDecodedBlock m_Block;
};

// Resolves a decoded block's id list into province slots: a province id stays;
// a border code becomes its province e unless borders are shown (overlay mask
// bit 0x4000), e has counted neighbours and e and its neighbour have
// different owners; then it becomes the border pseudo-province 2865 - s when
// e is visible, else 2867 - s. Needs the province array.
void ResolveBlockIds(const uint16_t* ids, int count, uint32_t overlayMask, uint16_t* slots);
inline void ResolveBlockIds(const SDecodedBlock& block, uint32_t overlayMask, uint16_t* slots) {
    ResolveBlockIds(block.ids, block.idCount, overlayMask, slots);
}

// The program's one lightmap object.
CLightmap& Lightmap();
