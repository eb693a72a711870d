// The map files and the province table written from the generated world map:
// db\province.csv, map\boundbox.tbl, map\adjacent.tbl, map\idgrid.tbl, the
// four lightmaps, map\index.tbl with map\tiles.bmp and its palette, and
// map\colorscales.csv. The small variant shares the full map (the province
// count is fixed).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"
#include "WorldMap.h"
#include "world/Geography.h"
#include "world/Goods.h"

namespace worldgen {

namespace {

// Turns one generated WorldMap into the tables and pictures that describe it to the game. Most
// builders take the map by const reference and return the whole content of a file as a string; the
// step at the end fetches the map for the seed, calls them in turn and writes the results.
// Province ids tie the outputs together: they index the table rows, the boxes and the adjacency
// lists, and they fill the id grid and the lightmap entries. LightmapEncoder does the heaviest
// work, packing blocks of cells as quadtrees, with one thread for each of the four levels.
const char* const kTopologyWords[] = {"mountain", "hills", "broken", "clear", "marsh", "ocean", "lake", "river"};
// Both word lists are indexed directly by a province's topology and vegetation numbers, so their
// order is part of the data. TileOf and the sprite test in ProvinceTable compare against the same
// numbers, for instance topology 0 for mountain and vegetation 5 for frozen.
const char* const kVegetationWords[] = {"forest", "woodland", "steppe", "desert", "clear", "frozen"};

// Syllables of the invented province names.
const char* const kSyllables[] = {"al", "bren", "cor", "da", "el", "fen", "gar", "hol", "ir",  "jas",
                                  "kel", "lor", "mar", "nor", "os", "pel", "quin", "ros", "sel", "tor",
                                  "ul", "var", "wen", "yr", "zan", "mo", "ka", "ti", "ne", "sa"};

// The name follows from the id and the kind alone, so it is the same for any seed that gives the
// province the same kind. Two ids may share a name. Id 1 as land takes syllables 15, 24 and 13 and
// becomes "Pelzannor".
std::string ProvinceName(int id, const MapProvince& p) {
    std::string n;
    // The product wraps at 32 bits and scatters neighbouring ids. The multiplier is odd, so the
    // lowest bit of h is that of the id: odd ids get three syllables and even ids two.
    uint32_t h = static_cast<uint32_t>(id) * 2654435761u;
    const int parts = 2 + static_cast<int>(h % 2);
    for (int i = 0; i < parts; ++i) {
        // The shifts 4, 9 and 14 take a different part of the hash for each syllable.
        n += kSyllables[(h >> (4 + i * 5)) % std::size(kSyllables)];
    }
    // Subtracting 32 makes an ASCII lower-case letter a capital. It has to happen before "Lake "
    // is put in front, or it would hit the L.
    n[0] = static_cast<char>(n[0] - 32);
    if (p.kind == MapKind::Sea) n += " Sea";
    if (p.kind == MapKind::Lake) n.insert(0, "Lake ");
    return n;
}

// ---- db\province.csv -----------------------------------------------------------------

std::string ProvinceTable(const WorldMap& map) {
    std::string s =
        "id;name;area;region;continent;climate;topology;vegetation;goods;amount;value;"
        "life;port;icon x;icon y;x;y;harbour x;harbour y;port x;port y;unused;"
        "sprite1 x;sprite1 y;sprite1 kind;sprite2 x;sprite2 y;sprite2 kind;sprite3 x;sprite3 y;"
        "sprite3 kind;sprite4 x;sprite4 y;sprite4 kind;;;;;;;;;;;;;;;;naval base;\n";
    // Slot 0: no province.
    s += "0;;-;-;-;-;ocean;steppe;;0;0;0;0";
    // Nine zeros stand for the eight coordinates and the unused column, twelve for the four sprite
    // triples, so slot 0 has as many fields as the rows written below.
    for (int i = 0; i < 9 + 12; ++i) s += ";0";
    for (int i = 0; i < 15; ++i) s += ";";
    s += ";0;\n";
    for (int id = 1; id <= kProvinceCount; ++id) {
        const MapProvince& p = map.provinces[id];
        char buf[512];
        // The name column holds the key PROV and the id, which the step at the end gives its text.
        // The column headed value receives the number of cells, and goods 0 leaves its field
        // empty.
        std::snprintf(buf, sizeof buf, "%d;PROV%d;%s;%s;%s;%s;%s;%s;%s;%d;%d;%d;%d", id, id,
                      GetAreaName(p.area), GetRegionName(p.region), GetContinentName(p.continent),
                      GetClimateName(p.climate), kTopologyWords[p.topology],
                      kVegetationWords[p.vegetation], p.goods ? GoodsWord(p.goods) : "", p.amount,
                      p.cells, p.life, p.port);
        s += buf;
        // The province's point is written twice, once for the icon and once for the plain x and y
        // columns.
        std::snprintf(buf, sizeof buf, ";%d;%d;%d;%d;%d;%d;%d;%d;0", p.pointX, p.pointY, p.pointX,
                      p.pointY, p.harbourX, p.harbourY, p.portX, p.portY);
        s += buf;
        // Mountains and hills show a terrain sprite at their centre.
        for (int k = 0; k < 4; ++k) {
            // Only the first of the four sprite slots is ever filled; its kind is topology + 1, so
            // 1 for mountain and 2 for hills.
            if (k == 0 && (p.topology == 0 || p.topology == 1))
                std::snprintf(buf, sizeof buf, ";%d;%d;%d", p.pointX, p.pointY, p.topology + 1);
            else
                std::snprintf(buf, sizeof buf, ";0;0;0");
            s += buf;
        }
        // Fifteen empty fields follow the 34 filled ones, which puts the naval base in the
        // fiftieth.
        for (int i = 0; i < 15; ++i) s += ";";
        s += ";";
        s += std::to_string(p.navalBase);
        s += ";\n";
    }
    return s;
}

// ---- Binary tables ---------------------------------------------------------------------

std::string BoundBoxes(const WorldMap& map) {
    std::string s;
    // Slot 0 is kept as four zeros, so the box of a province starts at byte id * 16.
    for (int id = 0; id <= kProvinceCount; ++id) {
        const MapProvince& p = map.provinces[id];
        if (id == 0) {
            for (int i = 0; i < 4; ++i) Put32(s, 0);
            continue;
        }
        Put32(s, static_cast<uint32_t>(p.minCol * kCellSize));
        Put32(s, static_cast<uint32_t>(p.minRow * kCellSize));
        // The far edges are inclusive, hence the - 1. With cells of 32 points, columns 2 to 3 give
        // 64 to 127.
        Put32(s, static_cast<uint32_t>(p.maxCol * kCellSize + kCellSize - 1));
        Put32(s, static_cast<uint32_t>(p.maxRow * kCellSize + kCellSize - 1));
    }
    return s;
}

// Writes an index of running record counts, then the records, twelve bytes each. The records of a
// province run from its own index entry up to the next one. If provinces 1 and 2 have 3 and 5
// neighbours, the index begins 0, 0, 3, 8.
std::string Adjacency(const WorldMap& map) {
    std::string s;
    uint32_t first = 0;
    for (int id = 0; id <= kProvinceCount; ++id) {
        Put32(s, first);
        // List 0 is left out here and in the record loop below; the two loops must agree or the
        // later offsets would point at the wrong records.
        if (id > 0) first += static_cast<uint32_t>(map.adjacency[id].size());
    }
    // This closing entry also gives the last province an end, so it needs no special case.
    Put32(s, first); // entry 2864: the record count
    for (int id = 1; id <= kProvinceCount; ++id)
        for (const MapAdjacency& a : map.adjacency[id]) {
            Put32(s, static_cast<uint32_t>(a.neighbour));
            Put32(s, static_cast<uint32_t>(a.kind));
            Put32(s, static_cast<uint32_t>(a.crossed));
        }
    return s;
}

// The id grid: 256 columns of 117 map points by 180 rows of 64, row by row;
// each entry is the province under the middle of its box.
std::string IdGrid(const WorldMap& map) {
    std::string s;
    for (int r = 0; r < 180; ++r)
        for (int c = 0; c < 256; ++c) {
            // 58 and 32 are half a box; dividing by the cell size then turns map points into a
            // cell.
            const int x = c * 117 + 58, y = r * 64 + 32;
            Put32(s, static_cast<uint32_t>(map.at(x / kCellSize, y / kCellSize)));
        }
    return s;
}

// Tile of a cell in the sheet: 0 plains, 1 forest, 2 hills, 3 mountains,
// 4 marsh, 5 desert, 6 snow, 7 water (empty).
int TileOf(const MapProvince& p) {
    // The order of the tests is the priority: water first, then relief, then vegetation, so a
    // forested mountain is drawn as mountain. Broken land shares the hill tile, and land that
    // matches no test falls through to plains.
    if (p.kind != MapKind::Land) return 7;
    if (p.topology == 0) return 3;
    if (p.topology == 1 || p.topology == 2) return 2;
    if (p.topology == 4) return 4;
    if (p.vegetation == 5) return 6;
    if (p.vegetation == 3) return 5;
    if (p.vegetation == 0) return 1;
    return 0;
}

std::string TileIndex(const WorldMap& map) {
    std::string s;
    s.reserve(static_cast<size_t>(kMapCols) * kMapRows * 4);
    // The index runs column by column, unlike the id grid: cell (c, r) is entry c * kMapRows + r.
    for (int c = 0; c < kMapCols; ++c)
        for (int r = 0; r < kMapRows; ++r) Put32(s, static_cast<uint32_t>(TileOf(map.provinces[map.at(c, r)])));
    return s;
}

// An 8-bit bitmap with a 256-entry colour table from pixels stored top-down.
std::string IndexedBmp(int width, int height, const std::vector<Rgb>& colours,
                       const std::vector<uint8_t>& pixels) {
    return IndexedBitmap(width, height, colours, [&](int x, int y) {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    });
}

// The sheet and the palette file both take their colours from here, which keeps an index the same
// colour in both. Index 0 is the black ground between the inked dots.
std::vector<Rgb> TileColours() {
    std::vector<Rgb> c(256, Rgb{0, 0, 0});
    c[1] = {70, 110, 60};  // forest
    c[2] = {120, 100, 80}; // hills
    c[3] = {90, 80, 75};   // rock
    c[4] = {80, 110, 100}; // marsh
    c[5] = {200, 180, 120}; // sand
    c[6] = {240, 240, 250}; // snow
    c[7] = {130, 150, 90}; // grass
    for (int i = 8; i < 256; ++i) c[i] = {i, i, i};
    return c;
}

std::string TileSheet() {
    const int w = 8 * 32, h = 32;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h, 0);
    // Maps the tile numbers of TileOf to colour indices, since the two orders differ: plains, tile
    // 0, use ink 7. Ink 0 leaves the water tile empty.
    const int ink[8] = {7, 1, 2, 3, 4, 5, 6, 0};
    for (int t = 0; t < 8; ++t)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // A hash of position and tile number gives a speckle that is the same in each run
                // and differs between tiles. Roughly one pixel in seven is inked; in tile 0, pixel
                // (0, 0) hashes to 0 and is.
                const uint32_t hsh = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u) ^ (static_cast<uint32_t>(t) * 83492791u);
                if (ink[t] && hsh % 7 == 0) px[static_cast<size_t>(y) * w + t * 32 + x] = static_cast<uint8_t>(ink[t]);
            }
    return IndexedBmp(w, h, TileColours(), px);
}

std::string TilePalette() {
    std::vector<uint8_t> px(256);
    // Each pixel holds its own position, so the 16 x 16 picture shows each colour of the table
    // once.
    for (int i = 0; i < 256; ++i) px[i] = static_cast<uint8_t>(i);
    return IndexedBmp(16, 16, TileColours(), px);
}

// ---- Colour scales ------------------------------------------------------------------

// The colour of each scale: the country colours of the tags (indices 0..22)
// except where a map mode gives a scale a role of its own: 2 neutral land,
// 10 mountain, 16 war, 17 marsh, 22 hill, 23 water, 24 and 25 borders.
Rgb ScaleColour(int k) {
    // The included file is a list of HALBRENT_TAG_COLOUR entries, and the macro turns each into an
    // initialiser. More than 23 entries would not compile.
    static const Rgb kTags[23] = {
#define HALBRENT_TAG_COLOUR(name, r, g, b) Rgb{r, g, b},
#include "world/CountryColours.inc"
#undef HALBRENT_TAG_COLOUR
    };
    switch (k) {
    case 0: return {120, 60, 140};  // black would hide the relief
    case 2: return {222, 206, 160}; // neutral land
    case 10: return {150, 130, 115}; // mountain
    case 16: return {230, 40, 30};  // war
    case 17: return {90, 150, 130}; // marsh
    case 22: return {170, 160, 90}; // hill
    case 23: return {60, 110, 200}; // water
    case 24: return {40, 30, 30};   // border
    case 25: return {20, 20, 50};   // border toward water
    // Only k from 0 to 22 may get here, as the table ends there; the callers pass at most 25, and
    // 23 to 25 have cases above.
    default: return kTags[k];
    }
}

std::string ColourScales() {
    std::string s;
    for (int k = 0; k < 26; ++k) {
        s += "Scale ";
        s += std::to_string(k);
        s += ";;;\nred;green;blue;level\n";
        const Rgb c = ScaleColour(k);
        // Each scale gets four rows, pairing a level with a percentage of the base colour. Neutral
        // land, 222, 206, 160, starts with 255;236;184 at level 0 and ends with 133;123;96 at
        // level 64.
        const int levels[4] = {0, 20, 44, 64};
        const int factor[4] = {115, 100, 85, 60}; // light to dark
        for (int p = 0; p < 4; ++p) {
            // The cap matters for the 115 percent row: a red of 230 would give 264, beyond a
            // colour byte.
            auto ch = [&](int v) { return std::to_string(std::min(255, v * factor[p] / 100)); };
            s += ch(c.r) + ";" + ch(c.g) + ";" + ch(c.b) + ";" + std::to_string(levels[p]) + "\n";
        }
    }
    return s;
}

// "gfx\interface\minimap.bmp": the world in the map's proportion (2.6 : 1),
// 198 x 76, fitting under (36, 666) on a 768-high screen: water blue, land
// in a colour of its area (the areas are what the scenario hands out).
std::string MiniMap(const WorldMap& map) {
    const int w = 198, h = 76;
    return TrueColourBitmap(w, h, [&](int x, int y) {
        // Multiplying before dividing spreads the columns and rows over the picture, and each
        // pixel takes the one cell it lands on.
        const int col = x * kMapCols / w, row = y * kMapRows / h;
        const MapProvince& p = map.provinces[map.at(col, row)];
        if (p.kind != MapKind::Land) return ScaleColour(23);
        // Areas whose numbers differ by a multiple of 23 share a colour. Remainder 2 is moved to 3
        // because scale 2 is the neutral land colour: area 25 gives 2 and is drawn with scale 3.
        const Rgb c = ScaleColour(p.area % 23 == 2 ? 3 : p.area % 23);
        return c;
    });
}

// ---- Lightmaps --------------------------------------------------------------------------

// Bits written from bit 0 of each byte upward.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : m_Out(out) {}
    // Appends the low bits of value, lowest first, and ignores any above the given count. A byte
    // is added only when its first bit is needed, so a full last byte is not followed by an empty
    // one. Putting 5 in three bits and then 3 in two bits gives one byte, 29.
    void Put(unsigned value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (m_Bit == 0) m_Out += '\0';
            if (value >> i & 1) m_Out.back() = static_cast<char>(m_Out.back() | (1 << m_Bit));
            m_Bit = (m_Bit + 1) & 7;
        }
    }
    void Align() { m_Bit = 0; }

private:
    // The string belongs to the caller, must outlive the writer, and must not be appended to
    // elsewhere while a byte is half filled.
    std::string& m_Out;
    int m_Bit = 0;
};

// Encodes the whole map for one zoom level. Each instance has its own border flags and only reads
// the shared map, which is what lets the four levels run side by side.
class LightmapEncoder {
public:
    LightmapEncoder(const WorldMap& map, int level) : m_Map(map), m_Level(level) {
        m_Border.resize(static_cast<size_t>(kMapCols) * kMapRows);
        for (int r = 0; r < kMapRows; ++r)
            for (int c = 0; c < kMapCols; ++c) {
                const int id = map.at(c, r);
                bool b = false;
                // Only land cells are flagged, so a coast is drawn on its land side.
                if (map.provinces[id].kind == MapKind::Land) {
                    // Columns wrap around the world's edge, while the first and last rows simply
                    // have no neighbour beyond them.
                    b = map.at((c + 1) % kMapCols, r) != id || map.at((c + kMapCols - 1) % kMapCols, r) != id ||
                        (r > 0 && map.at(c, r - 1) != id) || (r + 1 < kMapRows && map.at(c, r + 1) != id);
                }
                m_Border[static_cast<size_t>(r) * kMapCols + c] = b;
            }
    }

    std::string Encode() {
        const int cols = kMapCols >> m_Level, rows = kMapRows >> m_Level;
        std::string table, data;
        for (int br = 0; br < rows; ++br)
            for (int bc = 0; bc < cols; ++bc) {
                // Offsets count from the start of the data, not of the file; the closing entry
                // below marks the end of the last block.
                Put32(table, static_cast<uint32_t>(data.size()));
                EncodeBlock(bc, br, data);
            }
        Put32(table, static_cast<uint32_t>(data.size()));
        return table + data;
    }

private:
    // The neighbour of a land cell across one of its edges, when it differs.
    int Across(int c, int r, int dc, int dr) const {
        // Beyond the top or bottom edge the answer is 0, the same as for an equal neighbour, so
        // callers read 0 as no border.
        const int nr = r + dr;
        if (nr < 0 || nr >= kMapRows) return 0;
        const int n = m_Map.at((c + dc + kMapCols) % kMapCols, nr);
        return n != m_Map.at(c, r) ? n : 0;
    }

    // Appends one block: the entry list, the tree bits, the packed entry indices and the shades. A
    // higher level covers more cells with the same 32 x 32 samples, from one cell at level 0 to 8
    // x 8 at level 3.
    void EncodeBlock(int bc, int br, std::string& out) {
        const int n = 1 << m_Level;         // cells per block side
        const int spc = kCellSize >> m_Level; // samples per cell side
        const int c0 = bc * n, r0 = br * n;
        const int first = m_Map.at(c0, r0);
        bool uniform = true;
        for (int r = r0; r < r0 + n && uniform; ++r)
            for (int c = c0; c < c0 + n && uniform; ++c)
                uniform = m_Map.at(c, r) == first && !m_Border[static_cast<size_t>(r) * kMapCols + c];
        // A shortcut for blocks of one province without border cells. It writes the same bytes as
        // the general path would: one flagged entry, a zero tree byte, no indices and the shade of
        // the middle cell.
        if (uniform) {
            Put16(out, static_cast<unsigned>(first) | 0x8000u);
            out += '\0'; // root bit 0: one cell
            WriteShades(out, {m_Map.shades[static_cast<size_t>(r0 + n / 2) * kMapCols + c0 + n / 2]});
            return;
        }

        // The samples: province ids first, then the border codes.
        std::vector<int> ids;
        auto listIndex = [&](int id) {
            for (size_t k = 0; k < ids.size(); ++k)
                if (ids[k] == id) return static_cast<int>(k);
            ids.push_back(id);
            return static_cast<int>(ids.size()) - 1;
        };
        // Collects the block's provinces in order of first appearance, before any border code is
        // made, because a border code refers to a province by its place in this list.
        for (int r = r0; r < r0 + n; ++r)
            for (int c = c0; c < c0 + n; ++c) listIndex(m_Map.at(c, r));
        const size_t provinces = ids.size();
        std::array<uint16_t, 32 * 32> code{};
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i) {
                const int c = c0 + i / spc, r = r0 + j / spc;
                const int id = m_Map.at(c, r);
                int value = id;
                if (m_Border[static_cast<size_t>(r) * kMapCols + c]) {
                    int q = 0;
                    // Only samples on a cell's rim can become border, which makes the line one
                    // sample thick. The sides are tried left, right, above, below, and the first
                    // with another province wins at a corner.
                    if (i % spc == 0) q = Across(c, r, -1, 0);
                    if (!q && i % spc == spc - 1) q = Across(c, r, 1, 0);
                    if (!q && j % spc == 0) q = Across(c, r, 0, -1);
                    if (!q && j % spc == spc - 1) q = Across(c, r, 0, 1);
                    if (q) value = BorderCode(id, q, ids, provinces);
                }
                code[static_cast<size_t>(j) * 32 + i] = static_cast<uint16_t>(value);
            }
        // Border codes into the list after the provinces.
        std::vector<int> entries(ids.begin(), ids.begin() + static_cast<long>(provinces));
        // Finds a value's index or appends it, so border codes follow the provinces in the order
        // in which the walk first meets them.
        auto entryOf = [&](int value) {
            for (size_t k = 0; k < entries.size(); ++k)
                if (entries[k] == value) return static_cast<int>(k);
            entries.push_back(value);
            return static_cast<int>(entries.size()) - 1;
        };

        std::vector<int> cellIndex;
        std::vector<int> cellShade;
        std::string tree;
        BitWriter bits(tree);
        // The walk must run before the list is written, although the list comes first in the
        // output, because it still adds border codes to it.
        Walk(code, 0, 0, 32, bits, cellIndex, cellShade, entryOf, c0, r0, spc);

        // Bit 15 marks the last entry in place of a stored count. Border codes stay below it, the
        // largest being 32543.
        for (size_t k = 0; k < entries.size(); ++k)
            Put16(out, static_cast<unsigned>(entries[k]) | (k + 1 == entries.size() ? 0x8000u : 0u));
        out += tree;
        // Cell indices, packed by the list's length.
        const size_t count = entries.size();
        // The narrowest width of 1, 2, 4 or 8 bits that fits: three entries take 2 bits, five take
        // 4. With a single entry the indices are left out.
        const int width = count <= 1 ? 0 : count == 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
        if (count > 255) {
            std::fprintf(stderr, "worldgen: a lightmap block with %zu entries\n", count);
            std::exit(1);
        }
        if (width > 0) {
            std::string packed;
            BitWriter w(packed);
            for (int v : cellIndex) w.Put(static_cast<unsigned>(v), width);
            out += packed;
        }
        WriteShades(out, cellShade);
    }

    // A border code of province e toward its neighbour q: e's place in the
    // list, q's place among e's neighbours, and whether q is water.
    int BorderCode(int e, int q, const std::vector<int>& ids, size_t provinces) const {
        int place = -1;
        for (size_t k = 0; k < provinces; ++k)
            if (ids[k] == e) place = static_cast<int>(k);
        const auto& adj = m_Map.adjacency[e];
        int k = -1;
        // Stopping at 16 neighbours keeps k within the four bits above the water flag.
        for (size_t a = 0; a < adj.size() && a < 16; ++a)
            if (adj[a].neighbour == q) k = static_cast<int>(a);
        // When the pair cannot be expressed the plain province id is returned, and the sample is
        // stored without a border.
        if (place < 0 || place > 59 || k < 0) return e;
        const int s = m_Map.provinces[q].kind == MapKind::Land ? 0 : 1;
        // Place 2, neighbour 5 and water give 70 * 256 + 10 + 1 = 17931. The high byte starts at
        // 68, which keeps the codes well above the province ids.
        return ((64 + place + 4) << 8) | (k << 1) | s;
    }

    template <class EntryOf>
    void Walk(const std::array<uint16_t, 1024>& code, int x, int y, int size, BitWriter& bits,
              std::vector<int>& cellIndex, std::vector<int>& cellShade, EntryOf& entryOf, int c0,
              int r0, int spc) {
        const uint16_t v = code[static_cast<size_t>(y) * 32 + x];
        bool same = true;
        for (int j = y; j < y + size && same; ++j)
            for (int i = x; i < x + size && same; ++i) same = code[static_cast<size_t>(j) * 32 + i] == v;
        // Records a finished square: the entry its samples share and the shade of the map cell
        // under its middle.
        auto leaf = [&](int lx, int ly, int lsize) {
            cellIndex.push_back(entryOf(code[static_cast<size_t>(ly) * 32 + lx]));
            const int mx = lx + lsize / 2, my = ly + lsize / 2;
            cellShade.push_back(m_Map.shades[static_cast<size_t>(r0 + my / spc) * kMapCols + c0 + mx / spc]);
        };
        if (size == 1) {
            leaf(x, y, 1);
            return;
        }
        // A 0 ends the branch with one leaf, a 1 splits it into four. Single samples get no bit,
        // since they cannot be split.
        bits.Put(same ? 0 : 1, 1);
        if (same) {
            leaf(x, y, size);
            return;
        }
        const int h = size / 2;
        // The quarters run from lower right to upper left. The data holds no positions, so a
        // reader must follow this same order to place the leaves.
        const int order[4][2] = {{h, h}, {0, h}, {h, 0}, {0, 0}};
        for (const auto& o : order) {
            if (size == 2)
                leaf(x + o[0], y + o[1], 1);
            else
                Walk(code, x + o[0], y + o[1], h, bits, cellIndex, cellShade, entryOf, c0, r0, spc);
        }
    }

    static void WriteShades(std::string& out, const std::vector<int>& shades) {
        std::string packed;
        BitWriter w(packed);
        // Shades take six bits each, and the zero padding rounds up to three bytes, the space of
        // four shades. Five shades need four bytes and are stored in six.
        for (int s : shades) w.Put(static_cast<unsigned>(s) & 63u, 6);
        while (packed.size() % 3) packed += '\0';
        out += packed;
    }

    const WorldMap& m_Map;
    int m_Level;
    // One flag per cell, row by row, filled in the constructor and only read afterwards.
    std::vector<bool> m_Border;
};

} // namespace

} // namespace worldgen

HALBRENT_WORLDGEN_STEP(30, "map", [](const worldgen::Writer& w) {
    using namespace worldgen;
    const WorldMap& map = GetWorldMap(w.options().seed);

    w.file("db\\province.csv", ProvinceTable(map));
    // These keys match the name column of the province table, so both have to change together.
    for (int id = 1; id <= kProvinceCount; ++id)
        addText("province_names.csv", std::string("PROV") += std::to_string(id), ProvinceName(id, map.provinces[id]));

    w.file("map\\boundbox.tbl", BoundBoxes(map), false);
    w.file("map\\adjacent.tbl", Adjacency(map), false);
    w.file("map\\idgrid.tbl", IdGrid(map), false);
    w.file("map\\index.tbl", TileIndex(map), false);
    w.file("map\\tiles.bmp", TileSheet(), false);
    w.file("gfx\\palette\\tile.bmp", TilePalette(), false);
    w.file("map\\colorscales.csv", ColourScales());
    w.file("gfx\\interface\\minimap.bmp", MiniMap(map), false);

    // The four lightmaps, one per zoom level, encoded side by side.
    std::string lightmaps[4];
    std::vector<std::thread> workers;
    // The level is captured by value because the loop variable moves on while the thread runs.
    // Each worker fills its own string, so no lock is needed.
    for (int level = 0; level < 4; ++level)
        workers.emplace_back([&map, &lightmaps, level] { lightmaps[level] = LightmapEncoder(map, level).Encode(); });
    // The strings may be read only after the joins, and destroying a thread that was not joined
    // would end the program.
    for (std::thread& t : workers) t.join();
    // File numbers start at 1, so level 0 becomes lightmap1.tbl.
    for (int level = 0; level < 4; ++level)
        w.file(std::string("map\\lightmap") += std::to_string(level + 1) += ".tbl", lightmaps[level], false);
});
