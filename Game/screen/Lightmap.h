// The map's lightmap data: the id grid and the four lightmap files, one per
// zoom level, that describe every block of the map as a quadtree of province
// cells with relief shades. This part loads and checks the files; decoding
// and rendering the blocks belong to the map renderer.
#pragma once

#include <cstdint>
#include <vector>

class CLightmap {
public:
    static constexpr int kLevels = 4;
    static constexpr int kIdGridEntries = 46080;

    struct Level {
        int columns = 0;
        int rows = 0;
        std::vector<uint32_t> offsets; // columns x rows, row by row
        std::vector<uint8_t> data;     // the block data the offsets point into
    };

    CLightmap();
    virtual ~CLightmap() = default;
    CLightmap(const CLightmap&) = delete;
    CLightmap& operator=(const CLightmap&) = delete;

    // Reads map\idgrid.tbl (46080 int32). False, with a report, when the file
    // is missing or short, or names an id outside 0..2867.
    bool LoadIdGrid();
    // Reads map\lightmap1.tbl .. map\lightmap4.tbl and marks the lookup cache
    // stale. False, with a report, for a missing or short file or a block
    // offset outside its data; the levels read before stay loaded.
    bool LoadLightmaps();
    void FreeBlocks();

    // Block grid of a zoom level 0..3: 936 >> level columns, 360 >> level rows.
    static int Columns(int level) { return 936 >> level; }
    static int Rows(int level) { return (360 + (1 << level) - 1) >> level; }

    const Level& GetLevel(int level) const { return m_Levels[level]; }
    const std::vector<int32_t>& GetIdGrid() const { return m_IdGrid; }
    bool IsLoaded() const { return !m_Levels[0].data.empty(); }

    // Shade difference to colour-table level: entry[shade - province shade
    // + 175] is that difference + 47 kept within 4..127.
    uint8_t clamp[512];
    // The province lookup must decode its block again.
    bool cacheStale = true;

private:
    Level m_Levels[kLevels];
    std::vector<int32_t> m_IdGrid;
};

// The program's one lightmap object.
CLightmap& Lightmap();
