#include "screen/Lightmap.h"

#include <string>

#include "core/ByteOrder.h"
#include "core/CriticalError.h"
#include "platform/Files.h"

namespace {

constexpr int kLastSlot = 2867;

} // namespace

CLightmap& Lightmap() {
    static CLightmap lightmap;
    return lightmap;
}

CLightmap::CLightmap() {
    for (int i = 0; i < 512; ++i) clamp[i] = static_cast<uint8_t>(i < 132 ? 4 : i < 256 ? i - 128 : 127);
}

bool CLightmap::LoadIdGrid() {
    const char* path = "map\\idgrid.tbl";
    const auto bytes = platform::readFile(path);
    if (!bytes) {
        CriticalError("The map file %s is missing", path);
        return false;
    }
    if (bytes->size() < static_cast<size_t>(kIdGridEntries) * 4) {
        CriticalError("The map file %s is short: %zu bytes, %d expected", path, bytes->size(),
                      kIdGridEntries * 4);
        return false;
    }
    std::vector<int32_t> grid(kIdGridEntries);
    for (int i = 0; i < kIdGridEntries; ++i) {
        grid[i] = static_cast<int32_t>(LoadLe32(bytes->data() + static_cast<size_t>(i) * 4));
        if (grid[i] < 0 || grid[i] > kLastSlot) {
            CriticalError("The map file %s names province %d at entry %d", path, grid[i], i);
            return false;
        }
    }
    m_IdGrid = std::move(grid);
    return true;
}

bool CLightmap::LoadLightmaps() {
    cacheStale = true;
    for (int level = 0; level < kLevels; ++level) {
        const std::string path = "map\\lightmap" + std::to_string(level + 1) + ".tbl";
        const auto bytes = platform::readFile(path);
        if (!bytes) {
            CriticalError("The map file %s is missing", path.c_str());
            return false;
        }
        Level l;
        l.columns = Columns(level);
        l.rows = Rows(level);
        const size_t blocks = static_cast<size_t>(l.columns) * l.rows;
        const size_t header = blocks * 4 + 4;
        if (bytes->size() < header) {
            CriticalError("The map file %s is short: its block table needs %zu bytes", path.c_str(),
                          header);
            return false;
        }
        const uint32_t size = LoadLe32(bytes->data() + blocks * 4);
        if (bytes->size() - header < size) {
            CriticalError("The map file %s is short: %u bytes of block data announced, %zu present",
                          path.c_str(), size, bytes->size() - header);
            return false;
        }
        l.offsets.resize(blocks);
        for (size_t b = 0; b < blocks; ++b) {
            l.offsets[b] = LoadLe32(bytes->data() + b * 4);
            if (l.offsets[b] >= size) {
                CriticalError("The map file %s is inconsistent: block %zu starts beyond its data",
                              path.c_str(), b);
                return false;
            }
        }
        l.data.assign(bytes->begin() + static_cast<long>(header),
                      bytes->begin() + static_cast<long>(header + size));
        m_Levels[level] = std::move(l);
    }
    return true;
}

void CLightmap::FreeBlocks() {
    for (Level& l : m_Levels) l = Level();
    m_IdGrid.clear();
    cacheStale = true;
}
