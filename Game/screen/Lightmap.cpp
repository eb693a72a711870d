#include "screen/Lightmap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "core/ByteOrder.h"
#include "core/CriticalError.h"
#include "platform/Files.h"
#include "world/Province.h"

namespace {

constexpr int kLastSlot = 2867;

// Bits from bit 0 of each byte upward, never past the end of the data.
struct BitReader {
    const uint8_t* data;
    size_t next; // the next byte to take in
    size_t end;  // bytes
    uint64_t buffer = 0;
    int held = 0; // bits in the buffer

    // At least 56 bits held, or every bit left; never more than 63, so that
    // taking every bit held never shifts by the whole word.
    void Refill() {
        if (end - next >= 8) {
            // Eight bytes at once: the bits beyond the whole bytes taken in
            // are the next bytes' own, which the next refill lays over them
            // again.
            buffer |= LoadLe64(data + next) << held;
            const int bytes = (63 - held) >> 3;
            next += static_cast<size_t>(bytes);
            held += bytes * 8;
            return;
        }
        while (held <= 55 && next < end) {
            buffer |= static_cast<uint64_t>(data[next++]) << held;
            held += 8;
        }
    }
    bool Read(int width, unsigned& value) {
        if (held < width) {
            Refill();
            if (held < width) return false;
        }
        value = static_cast<unsigned>(buffer & ((1u << width) - 1));
        buffer >>= width;
        held -= width;
        return true;
    }
    // count fields of kWidth bits (1..8), take(i, field) for each: as many
    // at a time as the buffer holds. False, after taking those there are,
    // when the data ends first.
    template <int kWidth, bool kChecked = true, class Take> bool ReadEach(int count, Take take) {
        constexpr uint64_t kMask = (uint64_t{1} << kWidth) - 1;
        for (int i = 0; i < count;) {
            Refill();
            if (kChecked && held < kWidth) return false;
            // The buffer holds at most 63 bits: the shift below stays short
            // of the whole word.
            const int n = std::min(held / kWidth, count - i);
            uint64_t b = buffer;
            for (const int end = i + n; i < end; ++i, b >>= kWidth) take(i, static_cast<unsigned>(b & kMask));
            buffer >>= n * kWidth;
            held -= n * kWidth;
        }
        return true;
    }
    // The next byte boundary: the rest of the current byte is dropped.
    void Align() {
        const int drop = held & 7;
        buffer >>= drop;
        held -= drop;
    }
};

struct TreeWalk {
    BitReader& bits;
    SDecodedBlock& out;
    bool ok = true;

    void Cell(int x, int y, int log2) {
        SBlockCell& c = out.cells[out.cellCount++];
        c.x = static_cast<uint8_t>(x);
        c.y = static_cast<uint8_t>(y);
        c.log2 = static_cast<uint8_t>(log2);
        c.index = 0;
        c.shade = 0;
    }
    // A node of side 1 << kLog2 at (x, y) reads one bit: 0 a cell, 1 a
    // split (a split of side 2 gives four cells of one sample).
    template <int kLog2> void Node(int x, int y) {
        unsigned split = 0;
        if (!bits.Read(1, split)) {
            ok = false;
            return;
        }
        if (!split) {
            Cell(x, y, kLog2);
            return;
        }
        if constexpr (kLog2 == 1) {
            Cell(x + 1, y + 1, 0);
            Cell(x, y + 1, 0);
            Cell(x + 1, y, 0);
            Cell(x, y, 0);
        } else {
            constexpr int h = 1 << (kLog2 - 1);
            Node<kLog2 - 1>(x + h, y + h);
            if (ok) Node<kLog2 - 1>(x, y + h);
            if (ok) Node<kLog2 - 1>(x + h, y);
            if (ok) Node<kLog2 - 1>(x, y);
        }
    }
};

// The sample (x | y << 8) of each place 0..1023 in a block's quadtree order
// read backwards: x in the even bits, y in the odd ones, so that the four
// quarters of any node come in the order top-left, top-right, bottom-left,
// bottom-right.
constexpr std::array<uint16_t, 1024> kQuadtreeSamples = [] {
    std::array<uint16_t, 1024> t{};
    for (unsigned m = 0; m < 1024; ++m) {
        unsigned x = 0, y = 0;
        for (int b = 0; b < 5; ++b) {
            x |= ((m >> (2 * b)) & 1u) << b;
            y |= ((m >> (2 * b + 1)) & 1u) << b;
        }
        t[m] = static_cast<uint16_t>(x | y << 8);
    }
    return t;
}();

// The quadtree of a block known to be sound, as TreeWalk walks it,
// without the recursion: `done` counts the samples covered so far in
// visiting order, and the next node is the largest whose side that count
// is a multiple of (a node of side 1 << l covers 4^l samples).
void WalkSoundTree(BitReader& bits, SDecodedBlock& out) {
    SBlockCell* cells = out.cells;
    int count = 0;
    unsigned done = 0;
    int log2 = 5;
    for (;;) {
        if (bits.held == 0) bits.Refill();
        const bool split = (bits.buffer & 1) != 0;
        bits.buffer >>= 1;
        --bits.held;
        if (split && log2 > 1) {
            --log2;
            continue;
        }
        if (split) {
            // A 2 x 2 node: four single samples, far end first.
            for (unsigned q = 1; q <= 4; ++q) {
                const unsigned xy = kQuadtreeSamples[1024 - done - q];
                cells[count++] = SBlockCell{static_cast<uint8_t>(xy), static_cast<uint8_t>(xy >> 8), 0, 0, 0};
            }
            done += 4;
        } else {
            const unsigned covered = 1u << (2 * log2);
            const unsigned xy = kQuadtreeSamples[1024 - done - covered];
            cells[count++] = SBlockCell{static_cast<uint8_t>(xy), static_cast<uint8_t>(xy >> 8),
                                        static_cast<uint8_t>(log2), 0, 0};
            done += covered;
        }
        if (done == 1024) break;
        log2 = std::countr_zero(done) >> 1;
    }
    out.cellCount = count;
}

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

} // namespace

bool DecodeBlockData(const uint8_t* data, size_t size, size_t offset, SDecodedBlock& out,
                     std::string* error) {
    out.idCount = 0;
    out.cellCount = 0;
    if (offset >= size) return Fail(error, "the block starts beyond the data");
    // 1. The id list, up to the entry with bit 15 set.
    size_t at = offset;
    for (;;) {
        if (size - at < 2) return Fail(error, "the id list runs past the data");
        if (out.idCount == SDecodedBlock::kMaxIds) return Fail(error, "the id list is too long");
        const uint8_t lo = data[at], hi = data[at + 1];
        at += 2;
        out.ids[out.idCount++] = static_cast<uint16_t>(lo | (hi & 0x7F) << 8);
        if (hi & 0x80) break;
    }
    const int n = out.idCount;
    for (int i = 0; i < n; ++i) {
        const int v = out.ids[i];
        if (IsBorderCode(v) && (BorderListIndex(v) < 0 || BorderListIndex(v) >= n))
            return Fail(error, "a border code names an id the list does not have");
    }
    // 2. The quadtree.
    BitReader bits{data, at, size};
    TreeWalk walk{bits, out};
    walk.Node<5>(0, 0);
    if (!walk.ok) return Fail(error, "the quadtree runs past the data");
    bits.Align();
    // 3. The cell indices.
    const int width = n == 1 ? 0 : n == 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    if (width) {
        // Checked once the list is read: a list that runs past the data
        // is refused for that first.
        unsigned largest = 0;
        SBlockCell* cells = out.cells;
        auto take = [&](int i, unsigned v) {
            largest = std::max(largest, v);
            cells[i].index = static_cast<uint8_t>(v);
        };
        const int count = out.cellCount;
        const bool whole = width == 1   ? bits.ReadEach<1>(count, take)
                           : width == 2 ? bits.ReadEach<2>(count, take)
                           : width == 4 ? bits.ReadEach<4>(count, take)
                                        : bits.ReadEach<8>(count, take);
        if (!whole) return Fail(error, "the cell index list runs past the data");
        if (static_cast<int>(largest) >= n) return Fail(error, "a cell index is beyond the id list");
        bits.Align();
    }
    // 4. The shades, six bits each.
    SBlockCell* cells = out.cells;
    if (!bits.ReadEach<6>(out.cellCount, [cells](int i, unsigned v) { cells[i].shade = static_cast<uint8_t>(v); }))
        return Fail(error, "the shade list runs past the data");
    return true;
}

void DecodeVerifiedBlockData(const uint8_t* data, size_t size, size_t offset, SDecodedBlock& out) {
    out.idCount = 0;
    out.cellCount = 0;
    size_t at = offset;
    for (;;) {
        const uint8_t lo = data[at], hi = data[at + 1];
        at += 2;
        out.ids[out.idCount++] = static_cast<uint16_t>(lo | (hi & 0x7F) << 8);
        if (hi & 0x80) break;
    }
    const int n = out.idCount;
    BitReader bits{data, at, size};
    WalkSoundTree(bits, out);
    bits.Align();
    SBlockCell* cells = out.cells;
    const int count = out.cellCount;
    auto index = [cells](int i, unsigned v) { cells[i].index = static_cast<uint8_t>(v); };
    const int width = n == 1 ? 0 : n == 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    if (width) {
        if (width == 1) bits.ReadEach<1, false>(count, index);
        else if (width == 2) bits.ReadEach<2, false>(count, index);
        else if (width == 4) bits.ReadEach<4, false>(count, index);
        else bits.ReadEach<8, false>(count, index);
        bits.Align();
    }
    bits.ReadEach<6, false>(count, [cells](int i, unsigned v) { cells[i].shade = static_cast<uint8_t>(v); });
}

void ResolveBlockIds(const uint16_t* ids, int count, uint32_t overlayMask, uint16_t* slots) {
    const bool borders = (overlayMask & 0x4000) != 0;
    for (int i = 0; i < count; ++i) {
        const int v = ids[i];
        if (!IsBorderCode(v)) {
            slots[i] = static_cast<uint16_t>(v);
            continue;
        }
        int e = ids[BorderListIndex(v)];
        if (e > kLastPlainId) e = 0;
        slots[i] = static_cast<uint16_t>(e);
        const CProvince* pe = GetProvince(e);
        const int counted = std::min(pe->GetCountedNeighbours(), pe->GetAdjacencyCount());
        if (e == 0 || counted <= 0 || !borders) continue;
        int k = (v >> 1) & 15;
        if (k >= counted) k = counted - 1;
        const int neighbour = pe->GetAdjacency(k).neighbour;
        const CProvince* pn = neighbour >= 0 && neighbour < kProvinceSlots ? GetProvince(neighbour) : nullptr;
        if (!pn || pn->owner == pe->owner) continue;
        const int s = v & 1;
        slots[i] = static_cast<uint16_t>(pe->IsVisible() ? 2865 - s : 2867 - s);
    }
}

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
        std::vector<uint32_t> offsets(blocks);
        for (size_t b = 0; b < blocks; ++b) offsets[b] = LoadLe32(bytes->data() + b * 4);
        std::vector<uint8_t> data(bytes->begin() + static_cast<long>(header),
                                  bytes->begin() + static_cast<long>(header + size));
        std::string why;
        if (!InstallLevel(level, std::move(offsets), std::move(data), &why)) {
            CriticalError("The map file %s %s", path.c_str(), why.c_str());
            return false;
        }
    }
    return true;
}

bool CLightmap::InstallLevel(int level, std::vector<uint32_t> offsets, std::vector<uint8_t> data,
                             std::string* error) {
    if (level < 0 || level >= kLevels) return false;
    Level l;
    l.columns = Columns(level);
    l.rows = Rows(level);
    const size_t blocks = static_cast<size_t>(l.columns) * l.rows;
    if (offsets.size() != blocks) {
        if (error) *error = "has a block table of the wrong size";
        return false;
    }
    // Every block once: the renderer and the lookup trust what passes.
    l.cells.resize(blocks);
    for (size_t b = 0; b < blocks; ++b) {
        std::string why;
        if (offsets[b] >= data.size()) why = "the block starts beyond the data";
        if (why.empty() && DecodeBlockData(data.data(), data.size(), offsets[b], m_Block, &why)) {
            l.cells[b] = static_cast<uint16_t>(m_Block.cellCount);
            continue;
        }
        if (error)
            *error = "has a corrupt block " + std::to_string(b) + " (column " +
                     std::to_string(b % static_cast<size_t>(l.columns)) + ", row " +
                     std::to_string(b / static_cast<size_t>(l.columns)) + ") at level " +
                     std::to_string(level) + ": " + why;
        return false;
    }
    l.offsets = std::move(offsets);
    l.data = std::move(data);
    m_Levels[level] = std::move(l);
    ++m_Generation;
    cacheStale = true;
    return true;
}

void CLightmap::FreeBlocks() {
    for (Level& l : m_Levels) l = Level();
    ++m_Generation;
    m_IdGrid.clear();
    cacheStale = true;
}

int CLightmap::BlockCells(int x, int y, int level) const {
    if (x < 0) x += kMapWidth;
    if (x >= kMapWidth) x -= kMapWidth;
    const Level& l = m_Levels[level];
    const int column = (x >> level) >> 5, row = (y >> level) >> 5;
    if (l.cells.empty() || column < 0 || column >= l.columns || row < 0 || row >= l.rows) return 1;
    return l.cells[static_cast<size_t>(row) * l.columns + column];
}

void CLightmap::DecodeBlock(int x, int y, int level, SDecodedBlock& out) const {
    if (x < 0) x += kMapWidth;
    if (x >= kMapWidth) x -= kMapWidth;
    const Level& l = m_Levels[level];
    const int column = (x >> level) >> 5, row = (y >> level) >> 5;
    if (l.data.empty() || column < 0 || column >= l.columns || row < 0 || row >= l.rows) {
        out.idCount = 1;
        out.ids[0] = 0;
        out.cellCount = 1;
        out.cells[0] = SBlockCell{0, 0, 5, 0, 0};
        return;
    }
    const size_t b = static_cast<size_t>(row) * l.columns + column;
    if (l.cells[b] != 0)
        DecodeVerifiedBlockData(l.data.data(), l.data.size(), l.offsets[b], out);
    else
        DecodeBlockData(l.data.data(), l.data.size(), l.offsets[b], out);
}

int CLightmap::ProvinceAt(int x, int y, int level, uint32_t overlayMask) {
    const int mask = -32 << level;
    if (y < 1 || y > kMapHeight - 1) return 0; // kept out of the cache
    if (cacheStale || level != m_CachedLevel || overlayMask != m_CachedMask ||
        (x & mask) != (m_CachedX & mask) || (y & mask) != (m_CachedY & mask)) {
        m_CachedX = x;
        m_CachedY = y;
        m_CachedLevel = level;
        m_CachedMask = overlayMask;
        cacheStale = false;
        if (x < 0) x += kMapWidth;
        if (x >= kMapWidth) x -= kMapWidth;
        DecodeBlock(x, y, level, m_Block);
        for (int i = 0; i < m_Block.cellCount; ++i) {
            const SBlockCell& c = m_Block.cells[i];
            const int side = 1 << c.log2;
            for (int j = 0; j < side; ++j)
                std::fill(&m_CellGrid[c.y + j][c.x], &m_CellGrid[c.y + j][c.x] + side, c.index);
        }
        ResolveBlockIds(m_Block, overlayMask, m_CachedSlots);
    }
    if (x < 0) x += kMapWidth;
    if (x >= kMapWidth) x -= kMapWidth;
    const int side = 32 << level;
    return m_CachedSlots[m_CellGrid[((y % side + side) % side) >> level][(x % side) >> level]];
}
