// Generation of the world map model: continents from noisy blobs, the fixed
// strait sites stamped over them, lakes, provinces grown from seeds, and the
// divisions (continent, region, area, climate), terrain, goods and ports.
#include "WorldMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <queue>

#include "WorldGen.h"

namespace worldgen {

namespace {

// Builds a whole world map from one seed, in stages that run in a fixed order over a grid of
// cells. The early stages decide land or water and give every cell an owner, stored as a province
// index plus one; cells claimed by an earlier stage are left alone by the later growth. The owners
// are then turned into province ids, and from there on the stages read and fill the WorldMap by
// id. Random draws come from one shared sequence, so adding, dropping or moving a draw changes
// everything after it. When the exact province count cannot be met, the program prints a message
// and exits.
constexpr int kCells = kMapCols * kMapRows;

// Province counts: the sea zones (the fixed channels included), the lakes,
// and the land provinces that fill the rest of the 2863 ids.
constexpr int kSeaProvinces = 610;
// With 2863 ids, 2863 - 610 - 45 = 2208 are left for land, the site provinces included.
constexpr int kLakes = 45;

// Row by row layout with no range check: callers wrap the column and test the row first.
inline int Index(int col, int row) { return row * kMapCols + col; }
// Corrects a column that is at most one map width outside, which is enough for neighbour steps: -1
// becomes the last column.
inline int WrapCol(int col) { return col < 0 ? col + kMapCols : col >= kMapCols ? col - kMapCols : col; }

// ---- Noise --------------------------------------------------------------------------

uint32_t Hash(int x, int y, uint32_t seed) {
    // A stateless hash: the result depends on the arguments alone, so callers can draw per cell or
    // per province without disturbing m_Rnd. Unsigned arithmetic makes the overflow well defined.
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^
                 static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Uses the low 16 bits, so both 0 and 1 can occur.
double Lattice(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFF) / 65535.0; }

// Smooth value noise in 0..1 with a period of `period` lattice points in x,
// so that it wraps east-west with the map.
double ValueNoise(double x, double y, int period, uint32_t seed) {
    // The floor keeps the fractions below in 0..1 even for negative coordinates.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    // Smoothed weights have zero slope at both ends, which hides the lattice lines: a fraction of
    // 0.25 becomes 0.156, while 0.5 stays 0.5.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // The double modulo brings negative columns into range too, and column `period` reads the same
    // value as column 0.
    auto l = [&](int xi, int yi) { return Lattice(((xi % period) + period) % period, yi, seed); };
    const double a = l(x0, y0) + (l(x0 + 1, y0) - l(x0, y0)) * sx;
    const double b = l(x0, y0 + 1) + (l(x0 + 1, y0 + 1) - l(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Three octaves over the cell grid; the base scale is `cellsPerLattice`
// cells (a divisor of 936 so the noise wraps).
double Fbm(int col, int row, int cellsPerLattice, uint32_t seed) {
    // The octaves weigh 1, 0.5 and 0.25, and dividing by their sum keeps the result in 0..1. The
    // loop also ends when the scale falls below 2, so a base of 6 gives just two octaves, 6 and 3.
    double sum = 0, weight = 1, total = 0;
    int scale = cellsPerLattice;
    for (int o = 0; o < 3 && scale >= 2; ++o) {
        // The seed is shifted per octave so that the finer layers don't repeat the pattern of the
        // first.
        sum += weight * ValueNoise(static_cast<double>(col) / scale, static_cast<double>(row) / scale,
                                   kMapCols / scale, seed + o * 101);
        total += weight;
        weight *= 0.5;
        scale /= 2;
    }
    return sum / total;
}

// ---- Continents ------------------------------------------------------------------------

struct Blob {
    // Centre and radii of an ellipse, in cells.
    double col, row, rx, ry;
    int continent; // 1 America, 2 Europe, 3 Asia, 4 Oceania, 5 Africa
};

// Blobs may overlap: the strongest one at a cell decides its continent, and on a tie the earlier
// entry wins.
const Blob kBlobs[] = {
    {210, 70, 95, 45, 1},  {150, 40, 60, 25, 1},  {265, 150, 38, 45, 1}, {300, 250, 50, 75, 1},
    {340, 215, 30, 40, 1}, {500, 75, 50, 30, 2},  {470, 100, 22, 25, 2}, {548, 58, 32, 20, 2},
    {680, 80, 140, 50, 3}, {740, 150, 60, 45, 3}, {640, 160, 40, 35, 3}, {830, 110, 40, 40, 3},
    {820, 270, 55, 30, 4}, {895, 300, 20, 15, 4}, {760, 232, 30, 12, 4}, {520, 215, 55, 80, 5},
    {565, 165, 45, 28, 5},
};

// Regions of each continent (indices of the fixed region table).
const std::vector<int> kContinentRegions[6] = {
    {},
    {1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 14, 17, 20, 22, 25, 27, 32, 35, 39, 40, 41, 43, 50},
    {10, 15, 19, 24, 26, 37, 46, 49, 52},
    {6, 18, 21, 28, 29, 30, 31, 33, 34, 42, 44, 47, 48},
    {11, 38},
    {16, 23, 36, 45, 51},
};
// Also the size of the land region table in Divide, so land region numbers must stay below it.
constexpr int kFirstSeaRegion = 53; // 53..86 are the sea regions
// Two rows of 17 regions, as Divide lays them out.
constexpr int kSeaRegionCount = 34;
constexpr int kLakeRegion = 87;
constexpr int kAreaLake = 597;
constexpr int kAreaSea = 596;
// Divide raises the number of provinces per area until the land areas fit under this limit, which
// keeps them clear of the sea and lake areas above.
constexpr int kLastLandArea = 595;

// ---- Fixed strait sites -------------------------------------------------------------------

// A site is a row of columns: land columns of stacked provinces (fixed ids)
// and sea channels between them (a fixed id, or 0 for a channel that takes
// a free id). Every province of a site touches the channels beside it, so
// the provinces of a crossing face each other across the water.
struct SiteColumn {
    // True for water. A channel reads just its first id; a land column makes one province per id,
    // from north to south.
    bool channel;
    std::vector<int> ids;
};
// The columns run from west to east and are centred on the given cell.
struct Site {
    int col, row; // centre cell
    std::vector<SiteColumn> columns;
};

// The nonzero ids must be unique, because they later index the province table directly. A site
// must also fit on the grid with its channel ends, since stamping neither wraps nor clips.
const std::vector<Site>& Sites() {
    static const std::vector<Site> sites = {
        {238, 191, {{false, {1734}}, {true, {1723}}, {false, {1735}}}},
        {543, 141, {{false, {1404}}, {true, {1002}}, {false, {1321, 1322, 1323}}}},
        {600, 45, {{false, {971}}, {true, {896}}, {false, {994}}}},
        {700, 205, {{false, {1297}}, {true, {1324}}, {false, {1289}}}},
        {470, 118, {{false, {336, 312, 313}}, {true, {274}}, {false, {311, 309, 308}}}},
        {410, 160,
         {{false, {376}}, {true, {369}}, {false, {377, 259}}, {true, {372}}, {false, {381}}}},
        {800, 185, {{false, {1587, 1625}}, {true, {1636}}, {false, {1588, 1626}}}},
        {870, 245, {{false, {1127}}, {true, {1121}}, {false, {1119}}}},
        {560, 270, {{false, {611, 616}}, {true, {0}}, {false, {606, 602, 614, 603}}}},
        {150, 120, {{false, {2022}}, {true, {1995}}, {false, {2021}}}},
    };
    return sites;
}

constexpr int kSiteLandWidth = 6;
// Rows per province in the site's tallest column; shorter columns stretch their provinces to the
// same total height.
constexpr int kSiteLandHeight = 6;
// Two cells of water separate the facing shores.
constexpr int kSiteChannelWidth = 2;

// ---- The generator's working state ------------------------------------------------------------

struct GenProvince {
    MapKind kind = MapKind::Land;
    int fixedId = 0; // 0: takes a free id
    // Set while stamping for site land; grown land keeps 0 here and gets its continent in
    // AssignIds.
    int continent = 0;
    // Sums of cell positions, from which the mean position is taken.
    long long sumCol = 0, sumRow = 0;
    int cells = 0;
    // Starts inverted, so the first cell counted sets all four bounds.
    int minCol = kMapCols, minRow = kMapRows, maxCol = -1, maxRow = -1;
};

// Holds the working state of one run. Provinces are appended and never reordered or removed,
// because m_Owner and m_IdOf refer to them by index.
class Generator {
public:
    // The same seed feeds two sources: m_Seed for the position-based noise and m_Rnd for the draws
    // whose order matters.
    explicit Generator(uint32_t seed) : m_Seed(seed), m_Rnd(seed) {}
    std::unique_ptr<WorldMap> Run();

private:
    void MakeLandMask();
    void StampSites();
    void CarveLakes();
    void GrowProvinces();
    void GrowComponent(const std::vector<int>& cells, int count, MapKind kind);
    void AssignIds(WorldMap& map);
    void BuildAdjacency(WorldMap& map);
    void Divide(WorldMap& map);
    void Terrain(WorldMap& map);
    void Ports(WorldMap& map);
    void Shades(WorldMap& map);

    // Returns the plain index; callers store index + 1 in m_Owner, where 0 means free. The append
    // can move the vector, so don't hold a reference to a province across this call.
    int NewProvince(MapKind kind, int fixedId) {
        GenProvince p;
        p.kind = kind;
        p.fixedId = fixedId;
        m_Provinces.push_back(p);
        return static_cast<int>(m_Provinces.size()) - 1;
    }

    uint32_t m_Seed;
    Random m_Rnd;
    std::vector<uint8_t> m_Land;      // 1 land, 0 water (before provinces)
    std::vector<uint8_t> m_Continent; // blob continent of each cell
    std::vector<int> m_Owner;         // province index + 1 of each cell, 0 = none yet
    std::vector<GenProvince> m_Provinces;
    std::vector<int> m_IdOf; // province index -> id
    std::vector<float> m_Cost; // growth cost of entering each cell
};

void Generator::MakeLandMask() {
    m_Land.assign(kCells, 0);
    m_Continent.assign(kCells, 0);
    for (int row = 0; row < kMapRows; ++row) {
        for (int col = 0; col < kMapCols; ++col) {
            double best = -1e9;
            int continent = 0;
            for (const Blob& b : kBlobs) {
                double dx = std::abs(col - b.col);
                // Takes the shorter way round the map. With 936 columns, a cell at column 5 is 890
                // from a blob at 895, which becomes 46.
                if (dx > kMapCols / 2) dx = kMapCols - dx;
                const double dy = row - b.row;
                // 1 at the blob's centre, 0 on the ellipse and negative outside.
                const double v = 1.0 - (dx * dx) / (b.rx * b.rx) - (dy * dy) / (b.ry * b.ry);
                if (v > best) {
                    best = v;
                    continent = b.continent;
                }
            }
            // The noise adds at most 0.275 either way. Away from the polar rows, a cell above
            // 0.395 is therefore sure to be land and one below -0.155 sure to be water; the coast
            // wanders in between.
            const double v = best + 0.55 * (Fbm(col, row, 24, m_Seed) - 0.5);
            const int i = Index(col, row);
            // Stored for water cells too, because a site may turn them into land and then reads
            // this value.
            m_Continent[i] = static_cast<uint8_t>(continent);
            // The six rows at the top and bottom are kept as sea.
            m_Land[i] = (v > 0.12 && row >= 6 && row < kMapRows - 6) ? 1 : 0;
        }
    }
}

void Generator::StampSites() {
    for (const Site& site : Sites()) {
        int height = 0, width = 0;
        for (const SiteColumn& c : site.columns) {
            // The land column with the most provinces sets the height. The site at 543, 141 has
            // three on its east side, so it is 18 rows high and 6 + 2 + 6 = 14 columns wide.
            if (!c.channel) height = std::max<int>(height, c.ids.size() * kSiteLandHeight);
            width += c.channel ? kSiteChannelWidth : kSiteLandWidth;
        }
        // For that site the top row is 141 - 9 = 132 and the first column 543 - 7 = 536.
        const int top = site.row - height / 2;
        int col = site.col - width / 2;
        // A band of sea around the site keeps its provinces apart from the
        // land around it except where the channels lead out.
        for (const SiteColumn& c : site.columns) {
            const int w = c.channel ? kSiteChannelWidth : kSiteLandWidth;
            if (c.channel) {
                // The channel runs three rows past the land at both ends, so that it reaches out
                // beyond the facing shores.
                const int index = NewProvince(MapKind::Sea, c.ids[0]);
                for (int r = top - 3; r < top + height + 3; ++r)
                    for (int x = col; x < col + w; ++x) m_Owner[Index(x, r)] = index + 1;
            } else {
                // In the same site the single western province takes all 18 rows and the three
                // eastern ones 6 each. The height should divide evenly, or the last rows of the
                // column stay unclaimed.
                const int h = height / static_cast<int>(c.ids.size());
                for (size_t k = 0; k < c.ids.size(); ++k) {
                    const int index = NewProvince(MapKind::Land, c.ids[k]);
                    // Sampled once at the column's western edge on the centre row, so all
                    // provinces stacked in a column share one continent.
                    m_Provinces[index].continent = m_Continent[Index(col, site.row)];
                    for (int r = top + static_cast<int>(k) * h; r < top + static_cast<int>(k + 1) * h; ++r)
                        for (int x = col; x < col + w; ++x) m_Owner[Index(x, r)] = index + 1;
                }
            }
            col += w;
        }
    }
    // Brings the mask in line with the stamped owners, as the later stages test both.
    for (int i = 0; i < kCells; ++i)
        if (m_Owner[i]) m_Land[i] = m_Provinces[m_Owner[i] - 1].kind == MapKind::Land;
}

void Generator::CarveLakes() {
    std::vector<std::pair<int, int>> centres;
    int made = 0;
    for (int attempt = 0; attempt < 200000 && made < kLakes; ++attempt) {
        // The margins keep the 11 x 11 window below on the grid, so this function needs no
        // wrapping.
        const int col = 8 + m_Rnd.below(kMapCols - 16);
        const int row = 12 + m_Rnd.below(kMapRows - 24);
        bool ok = true;
        // The whole window must be unclaimed land. As a lake stays within three cells of its
        // centre, at least two cells of land remain between it and any sea or site.
        for (int dr = -5; dr <= 5 && ok; ++dr)
            for (int dc = -5; dc <= 5 && ok; ++dc) {
                const int i = Index(col + dc, row + dr);
                ok = m_Land[i] && !m_Owner[i];
            }
        for (const auto& [c, r] : centres)
            if (std::abs(c - col) + std::abs(r - row) < 30) ok = false;
        if (!ok) continue;
        // Centres are at least 30 steps apart, counted along rows and columns, so two lakes cannot
        // touch.
        centres.emplace_back(col, row);
        const int index = NewProvince(MapKind::Lake, 0);
        // Between 6 and 19 cells, which fits easily in the 7 x 7 square allowed below.
        const int size = 6 + m_Rnd.below(14);
        std::vector<int> grown{Index(col, row)};
        m_Owner[grown[0]] = index + 1;
        // The list is also the queue: cells added at the end are visited later by index, which
        // stays valid when the vector grows.
        for (size_t k = 0; k < grown.size() && static_cast<int>(grown.size()) < size; ++k) {
            const int c = grown[k] % kMapCols, r = grown[k] / kMapCols;
            const int dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
            for (int d = 0; d < 4 && static_cast<int>(grown.size()) < size; ++d) {
                // The first direction turns with k, so the lakes don't all lean the same way when
                // the size limit cuts the growth short.
                const int nc = c + dirs[(d + k) % 4][0], nr = r + dirs[(d + k) % 4][1];
                if (std::abs(nc - col) > 3 || std::abs(nr - row) > 3) continue;
                const int i = Index(nc, nr);
                // Testing the owner is enough, since the window has already shown these cells to
                // be land.
                if (m_Owner[i]) continue;
                m_Owner[i] = index + 1;
                grown.push_back(i);
            }
        }
        ++made;
    }
    // The land count is worked out from exactly kLakes lakes, so a shortfall cannot be made up
    // later.
    if (made < kLakes) {
        std::fprintf(stderr, "worldgen: only %d lakes found room\n", made);
        std::exit(1);
    }
    // Lake cells leave the land mask but keep their owner, so they are not taken for open sea
    // either.
    for (int i = 0; i < kCells; ++i)
        if (m_Owner[i] && m_Provinces[m_Owner[i] - 1].kind == MapKind::Lake) m_Land[i] = 0;
}

// Connected components (4-neighbours, wrapping east-west) of the free cells
// of one kind.
std::vector<std::vector<int>> Components(const std::vector<uint8_t>& land,
                                         const std::vector<int>& owner, uint8_t want) {
    std::vector<std::vector<int>> out;
    std::vector<uint8_t> seen(kCells, 0);
    for (int start = 0; start < kCells; ++start) {
        // Scanning in index order makes the order of the components, and of the cells in them,
        // repeatable.
        if (seen[start] || owner[start] || land[start] != want) continue;
        std::vector<int> comp{start};
        seen[start] = 1;
        for (size_t k = 0; k < comp.size(); ++k) {
            const int c = comp[k] % kMapCols, r = comp[k] / kMapCols;
            // Columns wrap round the map; rows end at the top and bottom, marked by -1.
            const int next[4] = {Index(WrapCol(c + 1), r), Index(WrapCol(c - 1), r),
                                 r + 1 < kMapRows ? Index(c, r + 1) : -1,
                                 r > 0 ? Index(c, r - 1) : -1};
            for (int n : next) {
                if (n < 0 || seen[n] || owner[n] || land[n] != want) continue;
                seen[n] = 1;
                comp.push_back(n);
            }
        }
        out.push_back(std::move(comp));
    }
    return out;
}

// Shares `total` among the components by size (largest remainders), at
// least one each.
std::vector<int> Share(const std::vector<std::vector<int>>& comps, int total) {
    // Sizes 60, 30 and 10 with a total of 10: one each leaves 7, whose exact shares are 4.2, 2.1
    // and 0.7. The whole parts give 4, 2 and 0, and the one left over goes to the largest
    // remainder, for 5, 3 and 2.
    long long cells = 0;
    for (const auto& c : comps) cells += static_cast<long long>(c.size());
    std::vector<int> counts(comps.size(), 1);
    int left = total - static_cast<int>(comps.size());
    if (left < 0) {
        std::fprintf(stderr, "worldgen: more components than provinces\n");
        std::exit(1);
    }
    std::vector<std::pair<double, int>> remainders;
    int given = 0;
    for (size_t i = 0; i < comps.size(); ++i) {
        const double exact = static_cast<double>(left) * comps[i].size() / cells;
        const int whole = static_cast<int>(exact);
        counts[i] += whole;
        given += whole;
        remainders.emplace_back(exact - whole, static_cast<int>(i));
    }
    // The stable sort settles equal remainders in component order.
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int k = 0; k < left - given; ++k) ++counts[remainders[k].second];
    // A component cannot hold more provinces than cells.
    for (size_t i = 0; i < comps.size(); ++i)
        if (counts[i] > static_cast<int>(comps[i].size())) {
            std::fprintf(stderr, "worldgen: component too small for its provinces\n");
            std::exit(1);
        }
    return counts;
}

// Splits one connected component into `count` provinces. It needs count to be no larger than the
// number of cells, which Share has checked.
void Generator::GrowComponent(const std::vector<int>& cells, int count, MapKind kind) {
    // Seeds spread out by rejection, then filled up with any free cells.
    const double spacing = std::sqrt(static_cast<double>(cells.size()) / count) * 0.75;
    std::vector<int> seeds;
    std::vector<uint8_t> isSeed;
    // At most 40 draws per wanted seed, so a crowded component cannot loop for ever. For 2500
    // cells and 25 provinces the spacing is sqrt(100) x 0.75 = 7.5 cells: a seed 7 cells from
    // another is refused, one 8 away is kept.
    for (int attempt = 0; attempt < count * 40 && static_cast<int>(seeds.size()) < count; ++attempt) {
        // Two draws: one gives only 15 bits, and components are larger.
        const int pick = ((m_Rnd.next() << 15) | m_Rnd.next()) % static_cast<int>(cells.size());
        const int cell = cells[pick];
        const int c = cell % kMapCols, r = cell / kMapCols;
        bool ok = true;
        for (int s : seeds) {
            int dc = std::abs(s % kMapCols - c);
            // Measures across the map's east-west seam where that is shorter.
            if (dc > kMapCols / 2) dc = kMapCols - dc;
            const int dr = s / kMapCols - r;
            if (dc * dc + dr * dr < spacing * spacing) {
                ok = false;
                break;
            }
        }
        if (ok) seeds.push_back(cell);
    }
    // Makes up missing seeds in cell order, without the spacing but still without duplicates, so
    // that exactly `count` seeds result.
    for (size_t k = 0; static_cast<int>(seeds.size()) < count && k < cells.size(); ++k)
        if (std::find(seeds.begin(), seeds.end(), cells[k]) == seeds.end()) seeds.push_back(cells[k]);

    // Multi-source growth with noisy step costs, so borders wander.
    using Item = std::pair<float, int>; // cost, cell
    // The cheapest cell comes out first, and equal costs are settled by cell index, which keeps
    // the borders repeatable.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    for (int s : seeds) {
        const int index = NewProvince(kind, 0);
        m_Owner[s] = index + 1;
        open.emplace(0.0f, s);
    }
    // Kept between calls to save allocating a map-sized array for each component; the refill on
    // the next line is what makes the reuse correct.
    static std::vector<float> dist;
    dist.assign(kCells, 1e30f);
    for (int s : seeds) dist[s] = 0;
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const uint8_t want = kind == MapKind::Land ? 1 : 0;
    while (!open.empty()) {
        const auto [d, cell] = open.top();
        open.pop();
        // A cell is queued again whenever a cheaper way to it is found; this drops the older,
        // dearer entries.
        if (d > dist[cell]) continue;
        const int c = cell % kMapCols, r = cell / kMapCols;
        for (int k = 0; k < 4; ++k) {
            const int nr = r + dirs[k][1];
            if (nr < 0 || nr >= kMapRows) continue;
            const int n = Index(WrapCol(c + dirs[k][0]), nr);
            if (m_Land[n] != want) continue;
            // An owned cell that this call has not reached belongs to a site or a lake and must
            // not be taken over.
            if (m_Owner[n] && dist[n] >= 1e29f) continue; // another kind of province
            const float step = m_Cost[n];
            // A cell already claimed by another seed of this call still changes hands if it can be
            // reached more cheaply. Owners pass from cell to neighbour, so each province stays in
            // one piece.
            if (d + step < dist[n]) {
                dist[n] = d + step;
                m_Owner[n] = m_Owner[cell];
                open.emplace(d + step, n);
            }
        }
    }
}

void Generator::GrowProvinces() {
    // Provinces stamped by the sites use up part of the totals and are subtracted from the shares
    // below.
    int fixedSea = 0, fixedLand = 0;
    for (const GenProvince& p : m_Provinces) {
        if (p.kind == MapKind::Sea) ++fixedSea;
        if (p.kind == MapKind::Land) ++fixedLand;
    }
    // Land components too small to hold a province become sea.
    for (const auto& comp : Components(m_Land, m_Owner, 1))
        if (comp.size() < 12)
            for (int i : comp) m_Land[i] = 0;
    // Must follow the removal of small land above, so that the sunken cells are counted as sea and
    // get an owner.
    const auto seas = Components(m_Land, m_Owner, 0);
    const auto lands = Components(m_Land, m_Owner, 1);
    const int lakes = kLakes;
    // The sites bring 34 land provinces, so 2863 - 610 - 45 - 34 = 2174 remain to be grown.
    // Likewise 11 channels leave 599 sea zones.
    const int landCount = kProvinceCount - kSeaProvinces - lakes - fixedLand;
    const std::vector<int> seaShare = Share(seas, kSeaProvinces - fixedSea);
    const std::vector<int> landShare = Share(lands, landCount);
    // Seas grow before lands; swapping the two would change the random draws and the province
    // indices.
    for (size_t i = 0; i < seas.size(); ++i) GrowComponent(seas[i], seaShare[i], MapKind::Sea);
    for (size_t i = 0; i < lands.size(); ++i) GrowComponent(lands[i], landShare[i], MapKind::Land);
    for (int i = 0; i < kCells; ++i) {
        if (!m_Owner[i]) {
            std::fprintf(stderr, "worldgen: a cell without a province\n");
            std::exit(1);
        }
        // Tallies cover all provinces, stamped, carved and grown alike; AssignIds divides by the
        // cell count.
        GenProvince& p = m_Provinces[m_Owner[i] - 1];
        const int c = i % kMapCols, r = i / kMapCols;
        ++p.cells;
        p.sumCol += c;
        p.sumRow += r;
        p.minCol = std::min(p.minCol, c);
        p.maxCol = std::max(p.maxCol, c);
        p.minRow = std::min(p.minRow, r);
        p.maxRow = std::max(p.maxRow, r);
    }
    // The ids must run from 1 to kProvinceCount without a gap, so any other number is fatal.
    if (static_cast<int>(m_Provinces.size()) != kProvinceCount) {
        std::fprintf(stderr, "worldgen: %zu provinces instead of %d\n", m_Provinces.size(),
                     kProvinceCount);
        std::exit(1);
    }
}

void Generator::AssignIds(WorldMap& map) {
    // One extra slot lets an id be used as the index; slot 0 is never given out.
    std::vector<bool> taken(kProvinceCount + 1, false);
    for (const GenProvince& p : m_Provinces)
        if (p.fixedId) taken[p.fixedId] = true;
    // Free ids go out in a geographic order: bands of 64 columns, north to
    // south within a band.
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(m_Provinces.size()); ++i)
        if (!m_Provinces[i].fixedId) order.push_back(i);
    auto key = [&](int i) {
        const GenProvince& p = m_Provinces[i];
        // A province without a fixed id owns at least the cell it started from, so the division is
        // defined.
        const long long col = p.sumCol / p.cells, row = p.sumRow / p.cells;
        return (col / 64) * 100000 + row * 1000 + col;
    };
    // Equal keys keep their index order, so a seed gives the same ids each time.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    m_IdOf.assign(m_Provinces.size(), 0);
    int next = 1;
    for (int i = 0; i < static_cast<int>(m_Provinces.size()); ++i)
        if (m_Provinces[i].fixedId) m_IdOf[i] = m_Provinces[i].fixedId;
    for (int i : order) {
        while (taken[next]) ++next;
        // The search moves forward past the fixed ids: with 259 taken, 258 is followed by 260.
        m_IdOf[i] = next;
        taken[next] = true;
    }
    map.cells.resize(kCells);
    // From here on cells name provinces by id, no longer by index + 1.
    for (int i = 0; i < kCells; ++i) map.cells[i] = static_cast<uint16_t>(m_IdOf[m_Owner[i] - 1]);
    map.provinces.assign(kProvinceCount + 1, MapProvince());
    for (int i = 0; i < static_cast<int>(m_Provinces.size()); ++i) {
        const GenProvince& g = m_Provinces[i];
        MapProvince& p = map.provinces[m_IdOf[i]];
        p.id = m_IdOf[i];
        p.kind = g.kind;
        p.cells = g.cells;
        p.minCol = g.minCol;
        p.maxCol = g.maxCol;
        p.minRow = g.minRow;
        p.maxRow = g.maxRow;
        // Grown land still has 0 at this point and is given its continent in the loop below.
        p.continent = g.kind == MapKind::Land ? (g.continent ? g.continent : 0) : 0;
    }
    // The centre cell: the province's cell nearest its mean position; the
    // continent of land follows the blob under it.
    std::vector<long long> bestD(kProvinceCount + 1, -1);
    for (int i = 0; i < kCells; ++i) {
        const int index = m_Owner[i] - 1;
        const GenProvince& g = m_Provinces[index];
        MapProvince& p = map.provinces[m_IdOf[index]];
        // The mean can fall outside a bent province, so the nearest cell that really belongs to it
        // is searched for.
        const long long mc = g.sumCol / g.cells, mr = g.sumRow / g.cells;
        const long long dc = i % kMapCols - mc, dr = i / kMapCols - mr;
        const long long d = dc * dc + dr * dr;
        // -1 marks a province with no candidate yet. On equal distance the first cell in scan
        // order stays.
        if (bestD[p.id] < 0 || d < bestD[p.id]) {
            bestD[p.id] = d;
            // Turns the cell into map coordinates, at the middle of the cell.
            p.pointX = (i % kMapCols) * kCellSize + kCellSize / 2;
            p.pointY = (i / kMapCols) * kCellSize + kCellSize / 2;
            // Updated together with the point, so the continent ends up being the one at the
            // chosen cell. Site provinces keep the value from their column.
            if (p.kind == MapKind::Land && !g.fixedId) p.continent = m_Continent[i];
        }
    }
}

void Generator::BuildAdjacency(WorldMap& map) {
    // Shared edges between every pair of touching provinces.
    std::vector<std::map<int, int>> shared(kProvinceCount + 1);
    for (int r = 0; r < kMapRows; ++r)
        for (int c = 0; c < kMapCols; ++c) {
            const int a = map.at(c, r);
            // Looking right and down visits each pair of neighbouring cells once; the count is
            // then entered for both provinces. The last column borders the first.
            const int right = map.at(WrapCol(c + 1), r);
            if (right != a) {
                ++shared[a][right];
                ++shared[right][a];
            }
            if (r + 1 < kMapRows) {
                const int below = map.at(c, r + 1);
                if (below != a) {
                    ++shared[a][below];
                    ++shared[below][a];
                }
            }
        }
    // Longest borders first, then by id: the renderer's border codes can name
    // the first sixteen.
    map.adjacency.assign(kProvinceCount + 1, {});
    for (int id = 1; id <= kProvinceCount; ++id) {
        // The std::map lists neighbours by rising id, and the stable sort below keeps that order
        // among borders of equal length.
        std::vector<std::pair<int, int>> list(shared[id].begin(), shared[id].end());
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        // Ports relies on this order as well: it takes the first sea neighbour as the one with the
        // longest border.
        for (const auto& [n, edges] : list) map.adjacency[id].push_back({n, 0, 0});
    }
}

// Lloyd's k-means over province centres, deterministic start.
std::vector<int> Cluster(const std::vector<std::pair<double, double>>& points, int k) {
    // Returns one label per point, from 0 to k - 1. With no points or a single cluster all labels
    // are 0.
    const int n = static_cast<int>(points.size());
    std::vector<int> label(n, 0);
    if (k <= 1 || n == 0) return label;
    // More clusters than points would leave no distinct starting centres.
    k = std::min(k, n);
    std::vector<std::pair<double, double>> centres;
    // Starts are spread evenly through the input: 10 points and 4 clusters begin at points 0, 2, 5
    // and 7. The order of the input therefore affects the result.
    for (int j = 0; j < k; ++j) centres.push_back(points[static_cast<size_t>(j) * n / k]);
    // A fixed number of rounds, whether or not the centres have settled.
    for (int iter = 0; iter < 12; ++iter) {
        for (int i = 0; i < n; ++i) {
            double best = 1e300;
            for (int j = 0; j < k; ++j) {
                const double dx = points[i].first - centres[j].first;
                const double dy = points[i].second - centres[j].second;
                const double d = dx * dx + dy * dy;
                if (d < best) {
                    best = d;
                    label[i] = j;
                }
            }
        }
        std::vector<double> sx(k, 0), sy(k, 0);
        std::vector<int> cnt(k, 0);
        for (int i = 0; i < n; ++i) {
            sx[label[i]] += points[i].first;
            sy[label[i]] += points[i].second;
            ++cnt[label[i]];
        }
        // A cluster that lost all its points keeps its old centre, which avoids dividing by zero.
        // Labels can thus have gaps, and callers must cope with that.
        for (int j = 0; j < k; ++j)
            if (cnt[j]) centres[j] = {sx[j] / cnt[j], sy[j] / cnt[j]};
    }
    return label;
}

void Generator::Divide(WorldMap& map) {
    // Land: regions per continent, areas per region.
    std::vector<std::vector<int>> byContinent(6);
    for (int id = 1; id <= kProvinceCount; ++id) {
        MapProvince& p = map.provinces[id];
        if (p.kind != MapKind::Land) continue;
        // Land without a valid continent is counted as Asia, so that it still gets a region.
        if (p.continent < 1 || p.continent > 5) p.continent = 3;
        byContinent[p.continent].push_back(id);
    }
    std::vector<std::vector<int>> byRegion(kFirstSeaRegion);
    for (int c = 1; c <= 5; ++c) {
        std::vector<std::pair<double, double>> pts;
        for (int id : byContinent[c]) pts.emplace_back(map.provinces[id].pointX, map.provinces[id].pointY);
        const auto& regions = kContinentRegions[c];
        // One cluster per region of the continent; a cluster without provinces leaves its region
        // empty.
        const std::vector<int> label = Cluster(pts, static_cast<int>(regions.size()));
        for (size_t i = 0; i < label.size(); ++i) {
            const int region = regions[label[i]];
            map.provinces[byContinent[c][i]].region = region;
            byRegion[region].push_back(byContinent[c][i]);
        }
    }
    int landTotal = 0;
    for (const auto& r : byRegion) landTotal += static_cast<int>(r.size());
    int perArea = 4;
    // Counts the areas needed at t provinces each, rounding up per region: 9 provinces at 4 per
    // area need 3.
    auto areasNeeded = [&](int t) {
        int sum = 0;
        for (const auto& r : byRegion) sum += (static_cast<int>(r.size()) + t - 1) / t;
        return sum;
    };
    while (areasNeeded(perArea) > kLastLandArea) ++perArea;
    int nextArea = 1;
    for (const auto& members : byRegion) {
        if (members.empty()) continue;
        std::vector<std::pair<double, double>> pts;
        for (int id : members) pts.emplace_back(map.provinces[id].pointX, map.provinces[id].pointY);
        // The same rounding as in areasNeeded, so the areas handed out cannot pass kLastLandArea.
        const int k = (static_cast<int>(members.size()) + perArea - 1) / perArea;
        const std::vector<int> label = Cluster(pts, k);
        // Area indices in order of first appearance; empty clusters give none.
        std::vector<int> areaOf(k, 0);
        for (size_t i = 0; i < members.size(); ++i) {
            // 0 means not numbered yet, which works because area numbers start at 1. Numbering on
            // first use leaves no gaps for empty clusters.
            if (!areaOf[label[i]]) areaOf[label[i]] = nextArea++;
            map.provinces[members[i]].area = areaOf[label[i]];
        }
    }
    (void)landTotal;
    // Water.
    for (int id = 1; id <= kProvinceCount; ++id) {
        MapProvince& p = map.provinces[id];
        if (p.kind == MapKind::Sea) {
            p.area = kAreaSea;
            // Sea regions form a grid of 17 columns and 2 rows. A point halfway across the map in
            // the southern half has column 8 and row 1, giving 53 + 17 + 8 = 78.
            const int col = std::min(16, p.pointX * 17 / (kMapCols * kCellSize));
            const int row = std::min(1, p.pointY * 2 / (kMapRows * kCellSize));
            p.region = kFirstSeaRegion + row * 17 + col;
            if (p.region >= kFirstSeaRegion + kSeaRegionCount) p.region = kFirstSeaRegion;
        } else if (p.kind == MapKind::Lake) {
            p.area = kAreaLake;
            p.region = kLakeRegion;
        }
    }
    // Climate by latitude (water keeps "-").
    for (int id = 1; id <= kProvinceCount; ++id) {
        MapProvince& p = map.provinces[id];
        if (p.kind != MapKind::Land) continue;
        // 0 on the middle row of the map and near 1 at the top and bottom edges.
        const double lat = std::abs(p.pointY - kMapRows * kCellSize / 2.0) / (kMapRows * kCellSize / 2.0);
        // Shifts the latitude by at most 0.04 per province, so the climate belts don't end in
        // straight lines.
        const double wobble = (Lattice(id, 7, m_Seed) - 0.5) * 0.08;
        const double l = lat + wobble;
        // The first limit that fits decides, so the limits must rise. Latitude 0.50 gives 3
        // whatever the wobble; between 0.30 and 0.42, ids divisible by three get 4 and the others
        // 5.
        p.climate = l < 0.15 ? 7 : l < 0.3 ? 6 : l < 0.42 ? (id % 3 ? 5 : 4) : l < 0.6 ? 3 : l < 0.76 ? 2 : 1;
    }
}

void Generator::Terrain(WorldMap& map) {
    // Raw goods the resource buildings gather.
    static const int kRawGoods[] = {1, 2, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (int id = 1; id <= kProvinceCount; ++id) {
        MapProvince& p = map.provinces[id];
        p.name = "";
        if (p.kind == MapKind::Sea) {
            // Water gets fixed values and skips the rest, so its goods and amount are not set
            // here.
            p.topology = 5;
            p.vegetation = 2;
            p.life = 0;
            continue;
        }
        if (p.kind == MapKind::Lake) {
            p.topology = 6;
            p.vegetation = 2;
            p.life = 0;
            continue;
        }
        // The same scale and seed offset as the land in Shades, so the shading and the topology
        // describe the same relief.
        const double relief = Fbm(p.pointX / kCellSize, p.pointY / kCellSize, 12, m_Seed + 5);
        // Relief 0.75 gives 0, 0.65 gives 1, 0.60 gives 2, 0.40 gives 3 and 0.20 gives 4.
        p.topology = relief > 0.72 ? 0 : relief > 0.62 ? 1 : relief > 0.56 ? 2 : relief < 0.28 ? 4 : 3;
        // The constant in the second argument differs from draw to draw, so that vegetation,
        // goods, amount and life don't move together.
        const int roll = static_cast<int>(Hash(id, 11, m_Seed) % 100);
        // Needs the climate that Divide has set; the default branch takes climate 7.
        switch (p.climate) {
        case 1: p.vegetation = 5; break;
        case 2: p.vegetation = roll < 60 ? 0 : 1; break;
        case 3: p.vegetation = roll < 30 ? 0 : roll < 60 ? 1 : 4; break;
        case 4: p.vegetation = roll < 50 ? 1 : 4; break;
        case 5: p.vegetation = roll < 50 ? 4 : 2; break;
        case 6: p.vegetation = roll < 35 ? 2 : roll < 60 ? 3 : 1; break;
        default: p.vegetation = roll < 60 ? 0 : 1; break;
        }
        p.goods = kRawGoods[Hash(id, 13, m_Seed) % std::size(kRawGoods)];
        // Ranges from 5 to 34.
        p.amount = 5 + static_cast<int>(Hash(id, 17, m_Seed) % 30);
        // Climate 1 gives 10, climate 2 gives 25 and the others 30 to 44.
        p.life = p.climate == 1 ? 10 : p.climate == 2 ? 25 : 30 + static_cast<int>(Hash(id, 19, m_Seed) % 15);
    }
}

void Generator::Ports(WorldMap& map) {
    // Coastal land provinces open a harbour on the sea zone they share the
    // longest border with; about half of them do. The naval indices (ports
    // and sea zones) stay well below 2000.
    int naval = 0;
    for (int id = 1; id <= kProvinceCount; ++id)
        if (map.provinces[id].kind == MapKind::Sea) ++naval;
    for (int id = 1; id <= kProvinceCount; ++id) {
        MapProvince& p = map.provinces[id];
        if (p.kind != MapKind::Land) continue;
        int sea = 0;
        for (const MapAdjacency& a : map.adjacency[id])
            if (map.provinces[a.neighbour].kind == MapKind::Sea) {
                // The neighbours are sorted by border length, so the first sea found is the right
                // one. Lakes don't count.
                sea = a.neighbour;
                break;
            }
        // Inland provinces drop out here. The sea zones are counted in `naval` already, so with
        // 610 of them at most 1290 ports can follow.
        if (!sea || Hash(id, 23, m_Seed) % 100 >= 55 || naval >= 1900) continue;
        p.port = sea;
        // About one port in four starts with a naval base of 1 to 3.
        p.navalBase = Hash(id, 29, m_Seed) % 4 == 0 ? 1 + static_cast<int>(Hash(id, 31, m_Seed) % 3) : 0;
        ++naval;
        // The harbour on the first of the province's cells beside the sea
        // zone, and the port point in the sea cell next to it.
        bool done = false;
        // The province's bounds limit the search, row by row from the north. A cell must be found,
        // as the adjacency came from the same four-neighbour contact.
        for (int r = p.minRow; r <= p.maxRow && !done; ++r)
            for (int c = p.minCol; c <= p.maxCol && !done; ++c) {
                if (map.at(c, r) != id) continue;
                const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& d : dirs) {
                    const int nr = r + d[1];
                    if (nr < 0 || nr >= kMapRows) continue;
                    const int nc = WrapCol(c + d[0]);
                    if (map.at(nc, nr) != sea) continue;
                    // Moves the harbour 12 units from the middle of the land cell towards the
                    // water.
                    p.harbourX = c * kCellSize + kCellSize / 2 + d[0] * 12;
                    p.harbourY = r * kCellSize + kCellSize / 2 + d[1] * 12;
                    // Uses the wrapped column, so for a coast on the map's seam the port point
                    // lies at the opposite edge.
                    p.portX = nc * kCellSize + kCellSize / 2;
                    p.portY = nr * kCellSize + kCellSize / 2;
                    done = true;
                    break;
                }
            }
    }
}

void Generator::Shades(WorldMap& map) {
    map.shades.resize(kCells);
    for (int r = 0; r < kMapRows; ++r)
        for (int c = 0; c < kMapCols; ++c) {
            const int id = map.at(c, r);
            const MapProvince& p = map.provinces[id];
            int s;
            if (p.kind == MapKind::Land) {
                const double relief = Fbm(c, r, 12, m_Seed + 5);
                // Land runs from 20 to 50, with relief 0.5 giving 35, and topology 0 lifts the
                // whole province by 6.
                s = 20 + static_cast<int>(relief * 30.0);
                if (p.topology == 0) s += 6;
            } else {
                // Water stays between 24 and 30, with a finer noise of its own.
                s = 30 - static_cast<int>(Fbm(c, r, 8, m_Seed + 9) * 6.0);
            }
            map.shades[Index(c, r)] = static_cast<uint8_t>(std::clamp(s, 0, 63));
        }
}

std::unique_ptr<WorldMap> Generator::Run() {
    auto map = std::make_unique<WorldMap>();
    // The stages that follow write single cells of these arrays, so they need their full size, and
    // all cells free, beforehand.
    m_Owner.assign(kCells, 0);
    // Costs lie between 0.4 and 1.6. They must stay positive for the cheapest-first growth to be
    // correct.
    m_Cost.resize(kCells);
    for (int i = 0; i < kCells; ++i)
        m_Cost[i] = static_cast<float>(0.4 + 1.2 * Fbm(i % kMapCols, i / kMapCols, 6, m_Seed + 77));
    // Sites need the continents, lakes must see the sites, and growth fills what both leave free.
    MakeLandMask();
    StampSites();
    CarveLakes();
    GrowProvinces();
    AssignIds(*map);
    BuildAdjacency(*map);
    // Climate is set here and read by Terrain, which in turn sets the topology that Shades reads.
    Divide(*map);
    Terrain(*map);
    Ports(*map);
    Shades(*map);
    // Slot 0: no province.
    map->provinces[0] = MapProvince();
    return map;
}

} // namespace

// Builds a new map on each call and gives it to the caller to own.
std::unique_ptr<WorldMap> GenerateWorldMap(uint32_t seed) { return Generator(seed).Run(); }

// Builds the map on the first request for a seed and returns the same one afterwards. The
// reference stays valid until the program ends, since entries are never removed.
const WorldMap& GetWorldMap(uint32_t seed) {
    static std::map<uint32_t, std::unique_ptr<WorldMap>> maps;
    auto& slot = maps[seed];
    if (!slot) slot = Generator(seed).Run();
    return *slot;
}

} // namespace worldgen
