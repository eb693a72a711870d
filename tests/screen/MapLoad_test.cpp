/*
 * Checks map loading against a generated sample world: geography, adjacency, strait crossings, the
 * id grid, the naval distance cache and the handling of damaged files. Tests build a MapFolder,
 * may remove or replace a file in it, and only then call LoadMap, because the loaders read from
 * the game folder the fixture has set. Loaded provinces, the lightmap and the naval table are
 * shared by the whole process, so the fixture unloads them at the end of its life. ProvinceUnder
 * decodes lightmap blocks on its own, which gives the id grid and the map points something
 * independent to be compared with.
 */
#include "screen/MapLoad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <queue>
#include <set>
#include <string>

#include "core/CriticalError.h"
#include "military/PathFinder.h"
#include "platform/Files.h"
#include "screen/ColourScales.h"
#include "screen/Lightmap.h"
#include "support/TestSupport.h"
#include "world/Geography.h"
#include "world/NavalDistance.h"
#include "world/Province.h"

namespace fs = std::filesystem;

namespace {

// Paths are relative both to the sample world and to the temporary folder. MapFolder links nothing
// beyond this list, so a further map file that loading comes to need has to be added here.
const char* const kMapFiles[] = {"map/boundbox.tbl", "map/adjacent.tbl",  "map/idgrid.tbl",
                                 "map/lightmap1.tbl", "map/lightmap2.tbl", "map/lightmap3.tbl",
                                 "map/lightmap4.tbl", "map/colorscales.csv", "map/index.tbl",
                                 "map/tiles.bmp",     "db/province.csv",    "map/navaldist.tbl",
                                 "gfx/interface/minimap.bmp", "gfx/palette/tile.bmp"};

// A game folder of its own whose map files link to the generated world's, so
// a test can replace one of them and the naval cache is written here.
class MapFolder {
public:
    // Parent folders come first because a link cannot be created in a missing directory. The game
    // folder is switched only once every link is in place.
    MapFolder() {
        for (const char* f : kMapFiles) {
            fs::create_directories((dir.path() / f).parent_path());
            fs::create_symlink(halbrent::test::sampleWorldSmall() / f, dir.path() / f);
        }
        platform::setGameFolder(dir.path());
    }
    // The map is unloaded while its game folder is still set. The member dir is destroyed after
    // this body, so by then the game folder no longer points at it.
    ~MapFolder() {
        UnloadMap();
        platform::setGameFolder({});
    }
    // Reads from the sample world and not from the folder's own link, so it gives the unchanged
    // bytes even after replace or remove. The file must exist there, as the result is dereferenced
    // unchecked.
    std::string original(const std::string& f) const {
        return *platform::readFile((halbrent::test::sampleWorldSmall() / f).string());
    }
    // The link has to go before the write: opening a symlink for writing follows it, and the
    // changed bytes would land in the sample world that the other tests use.
    void replace(const std::string& f, const std::string& bytes) const {
        fs::remove(dir.path() / f);
        dir.write(f, bytes);
    }
    void remove(const std::string& f) const { fs::remove(dir.path() / f); }
    halbrent::test::TempDir dir;
};

// Copies the bytes because the offset need not be aligned for a direct read. There is no bounds
// check, so at + 4 must not exceed the size of the string.
uint32_t U32(const std::string& s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
// Writes the low byte first, so 29000 (0x7148) becomes 48 71 00 00. Where four bytes do not fit at
// the offset, the string is left as it was.
void SetU32(std::string& s, size_t at, uint32_t v) {
    if (s.size() < at + 4) return;
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(v >> (8 * i));
    s.replace(at, 4, bytes);
}

// The province under a map point at zoom level 0, decoded from the loaded
// lightmap the way the renderer reads it (border codes give the province
// they lie in).
int ProvinceUnder(int x, int y) {
    const CLightmap::Level& l = Lightmap().GetLevel(0);
    // Blocks are 32 by 32 points, stored row by row. The point (58, 32) lies in block column 1 and
    // block row 1, so its data starts at offsets[columns + 1].
    const uint8_t* d = l.data.data() + l.offsets[static_cast<size_t>(y >> 5) * l.columns + (x >> 5)];
    std::vector<int> ids;
    // The block opens with its list of ids, two bytes each with the low byte first. The top bit of
    // the second byte marks the last one: 05 83 gives 0x305, or 773, and ends the list.
    for (;;) {
        const int v = d[0] | (d[1] & 0x7F) << 8;
        const bool last = d[1] & 0x80;
        d += 2;
        ids.push_back(v);
        if (last) break;
    }
    int bit = 0;
    // Bits are taken from the lowest of each byte upwards. Only the counter moves, d stays at the
    // start of the tree, and the counter later tells how long the tree was.
    auto readBit = [&] {
        const int b = d[bit >> 3] >> (bit & 7) & 1;
        ++bit;
        return b;
    };
    const int px = x & 31, py = y & 31;
    int cell = 0, found = -1;
    // Walks a quadtree in which a set bit splits a square into four and a clear bit makes it a
    // leaf. A square of size 1 cannot split and has no bit, so the size test must come before
    // readBit. Leaves are numbered in the order they are met, and found keeps the number of the
    // one holding the point. The walk goes on after that, since the entries start only where the
    // whole tree ends.
    std::function<void(int, int, int)> walk = [&](int nx, int ny, int size) {
        if (size == 1 || !readBit()) {
            if (px >= nx && px < nx + size && py >= ny && py < ny + size) found = cell;
            ++cell;
            return;
        }
        const int h = size / 2;
        // The quarter with the higher x and y comes first and the one at the origin last. Another
        // order would hand the bits to the wrong squares and number the leaves wrongly.
        const int order[4][2] = {{h, h}, {0, h}, {h, 0}, {0, 0}};
        for (const auto& o : order) walk(nx + o[0], ny + o[1], h);
    };
    walk(0, 0, 32);
    // The entries begin on a whole byte, so a tree of 21 bits takes up 3 bytes.
    d += (bit + 7) >> 3;
    const int n = static_cast<int>(ids.size());
    // Each leaf has an index into the id list, as wide as the list's length requires; a single id
    // needs no index. The widths divide 8, so an entry never straddles two bytes. With 5 ids the
    // width is 4, and leaf 3 starts at bit 12: byte 1, shifted by 4.
    const int width = n == 1 ? 0 : n == 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    int entry = 0;
    if (width) {
        const int at = found * width;
        entry = (d[at >> 3] >> (at & 7)) & ((1 << width) - 1);
    }
    const int v = ids[entry];
    // Values above 2864 are border codes, whose bits 8 to 13 hold a list position plus 4. For
    // 0x4500 those bits are 5, so the province is ids[1].
    return v > 2864 ? ids[((v >> 8) & 63) - 4] : v;
}

// ---- The generated world ------------------------------------------------------------

TEST(GeneratedMap, LoadsIntoEverySlotWithConsistentGeography) {
    MapFolder folder;
    ASSERT_TRUE(LoadMap());
    int land = 0, sea = 0, lakes = 0;
    for (int id = 1; id <= kProvinceLastId; ++id) {
        SCOPED_TRACE(id);
        const CProvince* p = GetProvince(id);
        ASSERT_EQ(p->number, id);
        EXPECT_EQ(p->GetId(), CObjectId(4, id));
        EXPECT_STRNE(p->GetName(), "d");
        EXPECT_GT(p->GetAdjacencyCount(), 0);
        // The map point lies in the box and on the province itself.
        EXPECT_GE(p->mapPoint.x, p->box.left);
        EXPECT_LE(p->mapPoint.x, p->box.right);
        EXPECT_GE(p->mapPoint.y, p->box.top);
        EXPECT_LE(p->mapPoint.y, p->box.bottom);
        EXPECT_EQ(ProvinceUnder(p->mapPoint.x, p->mapPoint.y), id);
        // The region ranges do not overlap: land has 1 to 52, sea 53 to 86 and lakes 87. A
        // province whose topology disagrees with its region therefore fails in whichever branch it
        // enters.
        if (p->topology == 5) {
            ++sea;
            EXPECT_EQ(p->area, kAreaSea);
            EXPECT_GE(p->region, 53);
            EXPECT_LE(p->region, 86);
            EXPECT_GE(p->navalIndex, 0);
        } else if (p->topology == 6) {
            ++lakes;
            EXPECT_EQ(p->area, kAreaLake);
            EXPECT_EQ(p->region, 87);
        } else {
            ++land;
            EXPECT_GE(p->area, 1);
            EXPECT_LE(p->area, 595);
            EXPECT_GE(p->region, 1);
            EXPECT_LE(p->region, 52);
            EXPECT_GE(p->continent, 1);
            EXPECT_GE(p->climate, 1);
            // Zero means no port. A port province must touch the sea zone it opens on and needs a
            // naval index, or the distance table would have no row for it.
            if (p->portSeaZone) {
                EXPECT_TRUE(p->IsNeighbour(p->portSeaZone));
                EXPECT_EQ(GetProvince(p->portSeaZone)->area, kAreaSea);
                EXPECT_GE(p->navalIndex, 0);
                EXPECT_TRUE(p->coastal);
            }
        }
    }
    EXPECT_EQ(land + sea + lakes, kProvinceLastId);
    EXPECT_GT(lakes, 0);
    EXPECT_LE(GetNavalIndexCount(), kNavalIndexSlots);
    // Provinces of one area share region and continent.
    for (int area = 1; area <= 595; ++area) {
        // Collects the distinct pairs of region and continent within the area. One pair means they
        // agree, and an area without provinces gives an empty set and passes too.
        std::set<std::pair<int, int>> seen;
        for (CProvince* p : AreaProvinces(area)) seen.insert({p->region, p->continent});
        EXPECT_LE(seen.size(), 1u) << area;
    }
    // The canal provinces are water.
    EXPECT_TRUE(GetProvince(1002)->IsWater());
    EXPECT_TRUE(GetProvince(1723)->IsWater());
}

// Symmetry is checked first, so that reaching every province from province 1 also means every
// province can reach every other.
TEST(GeneratedMap, AdjacencyIsSymmetricAndReachesEveryProvince) {
    MapFolder folder;
    ASSERT_TRUE(LoadMap());
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = GetProvince(id);
        for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
            const SAdjacency& a = p->GetAdjacency(k);
            EXPECT_TRUE(GetProvince(a.neighbour)->IsNeighbour(id)) << id << " - " << a.neighbour;
            EXPECT_NE(a.neighbour, id);
        }
    }
    // A breadth-first search. Provinces are marked when they are queued, not when they are taken
    // out, so one with several visited neighbours is still queued and counted once. The count
    // starts at 1 for the starting province.
    std::vector<bool> seen(kProvinceSlots, false);
    std::queue<int> open;
    open.push(1);
    seen[1] = true;
    int reached = 1;
    while (!open.empty()) {
        const CProvince* p = GetProvince(open.front());
        open.pop();
        for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
            const int n = p->GetAdjacency(k).neighbour;
            if (!seen[n]) {
                seen[n] = true;
                ++reached;
                open.push(n);
            }
        }
    }
    EXPECT_EQ(reached, kProvinceLastId);
}

TEST(GeneratedMap, StraitCrossingsFaceEachOtherAcrossWater) {
    MapFolder folder;
    ASSERT_TRUE(LoadMap());
    for (int other : {1321, 1322, 1323}) {
        // Counting all matching records, instead of stopping at the first, also catches a crossing
        // that was added twice.
        int n = 0;
        for (int k = 0; k < GetProvince(1404)->GetAdjacencyCount(); ++k)
            n += GetProvince(1404)->GetAdjacency(k).neighbour == other &&
                 GetProvince(1404)->GetAdjacency(k).kind == 1;
        EXPECT_EQ(n, 1) << other;
        EXPECT_TRUE(GetProvince(other)->HasCrossingTo(1404));
    }
    for (const SStraitCrossing& c : kStraitCrossings) {
        SCOPED_TRACE(testing::Message() << c.a << "-" << c.b);
        const CProvince* a = GetProvince(c.a);
        const CProvince* b = GetProvince(c.b);
        EXPECT_TRUE(a->IsLand());
        EXPECT_TRUE(b->IsLand());
        EXPECT_TRUE(a->crossing);
        // A crossing that names the water between its ends needs that province to border both.
        // With zero there, it is enough that the two ends have some water neighbour in common.
        if (c.crossed) {
            EXPECT_TRUE(GetProvince(c.crossed)->IsWater());
            EXPECT_TRUE(a->IsNeighbour(c.crossed));
            EXPECT_TRUE(b->IsNeighbour(c.crossed));
        } else {
            bool shared = false;
            for (int k = 0; k < a->GetAdjacencyCount(); ++k) {
                const int n = a->GetAdjacency(k).neighbour;
                shared |= GetProvince(n)->IsWater() && b->IsNeighbour(n);
            }
            EXPECT_TRUE(shared);
        }
    }
}

TEST(GeneratedMap, IdGridAndBoxesMatchTheLightmap) {
    MapFolder folder;
    ASSERT_TRUE(LoadMap());
    const std::vector<int32_t>& grid = Lightmap().GetIdGrid();
    // 180 rows of 256 cells make 46080.
    ASSERT_EQ(grid.size(), 46080u);
    for (int r = 0; r < 180; ++r)
        for (int c = 0; c < 256; ++c) {
            // Takes the middle of a cell 117 points wide and 64 high. The last cell, column 255
            // and row 179, is sampled at (29893, 11488).
            const int x = c * 117 + 58, y = r * 64 + 32;
            const int id = grid[static_cast<size_t>(r) * 256 + c];
            ASSERT_EQ(ProvinceUnder(x, y), id) << x << "," << y;
            const SMapBox& b = GetProvince(id)->box;
            ASSERT_TRUE(x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) << id;
        }
    // One entry for each 32 by 32 block: 936 × 32 by 360 × 32 is 29952 by 11520 points, the same
    // extent as the grid's 256 × 117 by 180 × 64.
    EXPECT_EQ(MapTileIndex().size(), 936u * 360u);
    // Colour scales went through the transfer curve.
    EXPECT_NEAR(ColourScaleChannel(255), 0.9 * 255 * (255 * 0.00234375 + 0.5), 1e-9);
    EXPECT_LE(ColourScales().points[0][3].level, 64);
}

TEST(GeneratedMap, BorderObjectsAndSlotZeroAfterLoading) {
    MapFolder folder;
    ASSERT_TRUE(LoadMap());
    // The second pair repeats the first with bit 32 set, giving 56 and 57.
    const int colours[4] = {24, 25, 24 | 32, 25 | 32};
    for (int k = 0; k < 4; ++k) {
        const CProvince* p = GetProvince(2864 + k);
        EXPECT_EQ(p->GetId(), CObjectId(4, 2864 + k));
        EXPECT_EQ(p->GetMapColour(), colours[k]);
        EXPECT_EQ(p->GetAdjacencyCount(), 0);
    }
    EXPECT_EQ(GetProvince(0)->GetAdjacencyCount(), 0);
    EXPECT_FALSE(GetProvince(0)->IsVisible());
    // A second load (a game start) replaces the arrays and adds the
    // crossings once more, not twice.
    ASSERT_TRUE(LoadProvinces());
    // Three stands for the crossings to 1321, 1322 and 1323. If the second load had added to the
    // old records, this would be 6.
    EXPECT_EQ(GetProvince(1404)->addedCrossings, 3);
}

// ---- The naval distances -------------------------------------------------------------

TEST(NavalDistances, RebuiltWrittenAndReadBack) {
    MapFolder folder;
    // Taking the link away forces a rebuild, and it also keeps the new cache in this folder
    // instead of sending it through the link into the sample world.
    folder.remove("map/navaldist.tbl");
    ASSERT_TRUE(LoadMap()); // no cache yet: computed and written
    const auto file = platform::readFile("map\\navaldist.tbl");
    ASSERT_TRUE(file);
    // A four-byte index count is followed by a table whose size does not depend on that count.
    ASSERT_EQ(file->size(), 4u + 16000000u);
    EXPECT_EQ(U32(*file, 0), static_cast<uint32_t>(GetNavalIndexCount()));

    // Two sea provinces that touch, a port and an inland province.
    int seaA = 0, seaB = 0, port = 0, inland = 0;
    // seaB is not in the condition because it is set together with seaA. The scan ends as soon as
    // all the examples are found.
    for (int id = 1; id <= kProvinceLastId && !(seaA && port && inland); ++id) {
        const CProvince* p = GetProvince(id);
        if (!seaA && p->area == kAreaSea)
            for (int k = 0; k < p->GetAdjacencyCount(); ++k)
                if (GetProvince(p->GetAdjacency(k).neighbour)->area == kAreaSea) {
                    seaA = id;
                    seaB = p->GetAdjacency(k).neighbour;
                    break;
                }
        if (!port && p->portSeaZone) port = id;
        if (!inland && p->IsLand() && p->navalIndex < 0) inland = id;
    }
    ASSERT_TRUE(seaA && seaB && port && inland);
    const float ab = NavalDistance(*GetProvince(seaA), seaB);
    EXPECT_NEAR(ab, ProvinceDistance(seaA, seaB), 1e-3f);
    EXPECT_FLOAT_EQ(ab, NavalDistance(*GetProvince(seaB), seaA));
    EXPECT_GT(NavalDistance(*GetProvince(port), seaA), 0.0f);
    // Zero is the answer whenever there is no distance to give: a province without a naval index,
    // the same province at both ends, or an id that does not exist.
    EXPECT_EQ(NavalDistance(*GetProvince(port), inland), 0.0f);
    EXPECT_EQ(NavalDistance(*GetProvince(seaA), seaA), 0.0f);
    EXPECT_EQ(NavalDistance(*GetProvince(seaA), 99999), 0.0f);
    // Strides of 37 and 41 spread the samples over the table without comparing every pair.
    for (int a = 0; a < GetNavalIndexCount(); a += 37)
        for (int b = 0; b < GetNavalIndexCount(); b += 41)
            ASSERT_EQ(NavalMatrixEntry(a, b), NavalMatrixEntry(b, a));

    // The computation gives what the sample world's generator computed.
    EXPECT_TRUE(*file == folder.original("map/navaldist.tbl"));

    // Read back from the file.
    ClearNavalDistances();
    // LoadNavalDistances returns true when the cache file was used and false when the table had to
    // be computed. The clear before it matters, as the values still in memory would otherwise
    // satisfy the next check.
    EXPECT_TRUE(LoadNavalDistances());
    EXPECT_FLOAT_EQ(NavalDistance(*GetProvince(seaA), seaB), ab);

    // A cache for another count, or a short one, is ignored and rewritten.
    // The search here joins every pair straight, so a rebuilt table shows.
    const int far = ProvinceOfNavalIndex(GetNavalIndexCount() - 1);
    // A path leaves out its start and ends with the goal, so a path holding only the goal yields
    // the straight distance between the two.
    SetNavalPathSearch([](int, int to, std::vector<int>& path) {
        path = {to};
        return true;
    });
    std::string other = *file;
    // The first stale file keeps its full length and has a wrong count, the second has the right
    // count and is cut to 1000 bytes. Each thus fails for one reason alone.
    SetU32(other, 0, 7);
    for (const std::string& stale : {other, file->substr(0, 1000)}) {
        folder.replace("map/navaldist.tbl", stale);
        ClearNavalDistances();
        EXPECT_FALSE(LoadNavalDistances());
        EXPECT_FLOAT_EQ(NavalDistance(*GetProvince(seaA), far), ProvinceDistance(seaA, far));
        const auto rewritten = platform::readFile("map\\navaldist.tbl");
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(rewritten->size(), 4u + 16000000u);
        EXPECT_EQ(U32(*rewritten, 0), static_cast<uint32_t>(GetNavalIndexCount()));
    }
    // The search hook outlives this test, so the replacement is taken out before other tests
    // compute distances.
    SetNavalPathSearch(nullptr);
}

TEST(NavalDistances, PathThroughAProvinceWithoutIndexWritesOnlyTheEnds) {
    MapFolder folder;
    ASSERT_TRUE(LoadMap());
    // A search that routes every pair through an inland province.
    int inland = 0;
    for (int id = 1; id <= kProvinceLastId && !inland; ++id)
        if (GetProvince(id)->IsLand() && GetProvince(id)->navalIndex < 0) inland = id;
    // With this search the distance is the sum of two legs, although the province in the middle
    // has no row of its own in the table.
    SetNavalPathSearch([inland](int, int to, std::vector<int>& path) {
        path = {inland, to};
        return true;
    });
    // Both the file and the table in memory must go, or the load would not have to run the search
    // set above.
    folder.remove("map/navaldist.tbl");
    ClearNavalDistances();
    EXPECT_FALSE(LoadNavalDistances());
    SetNavalPathSearch(nullptr);
    const int a = ProvinceOfNavalIndex(0), b = ProvinceOfNavalIndex(1);
    EXPECT_NEAR(NavalDistance(*GetProvince(a), b),
                ProvinceDistance(a, inland) + ProvinceDistance(inland, b), 1e-2f);
}

// The table's searches run over a compact copy of the province fields; each
// must find what the naval distance finder itself finds, step for step.
TEST(NavalDistances, CompactSearchFindsTheFindersPaths) {
    MapFolder folder;
    ASSERT_TRUE(LoadMap());
    // Goals need a naval index, while starts also take in every id divisible by 97. That brings in
    // some inland land, from which no sea route leads.
    std::vector<int> starts, goals;
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p->navalIndex >= 0) goals.push_back(id);
        // Sources: naval provinces and some land without a port.
        if (p->navalIndex >= 0 || id % 97 == 0) starts.push_back(id);
    }
    ASSERT_GT(goals.size(), 100u);
    CNavalDistanceSearch compact;
    CNavalDistancePathFinder finder;
    std::vector<int> path;
    int found = 0, compared = 0;
    // Takes every fourth start and every ninth goal, shifting the first goal with the start: start
    // 0 begins at goal 0, start 4 at goal 4, start 12 at goal 3. Since 4 and 9 share no factor,
    // the shifts run through all nine positions.
    for (size_t i = 0; i < starts.size(); i += 4)
        for (size_t j = i % 9; j < goals.size(); j += 9) {
            const int from = starts[i], to = goals[j];
            // The same vector is passed to every search, so anything left from an earlier one
            // would show as a difference below. The paths are compared after failed searches as
            // well.
            const bool fast = compact.Search(from, to, path);
            ASSERT_EQ(fast, finder.Search(nullptr, from, to)) << from << " -> " << to;
            std::vector<int> reference;
            for (const CProvince* p : finder) reference.push_back(p->GetId().id);
            ASSERT_EQ(path, reference) << from << " -> " << to;
            found += fast;
            ++compared;
        }
    // Most pairs are joined by the sea; a few starts lie inland.
    EXPECT_GT(found, compared / 2);
    // At least one search must fail, or the case without a route would go untested.
    EXPECT_LT(found, compared);
}

// ---- Broken map files ------------------------------------------------------------------

TEST(MapFiles, MissingShortOrInconsistentFilesAreReported) {
    struct Case {
        const char* name;
        const char* file;
        std::function<std::string(std::string)> change; // null: the file is removed
    };
    // Each entry spoils one file in one way: it is missing, cut short, or complete in length but
    // contradictory inside.
    const Case cases[] = {
        {"boundbox missing", "map/boundbox.tbl", nullptr},
        {"boundbox short", "map/boundbox.tbl", [](std::string s) { return s.substr(0, 1000); }},
        {"boundbox inverted", "map/boundbox.tbl",
         [](std::string s) {
             // Boxes take 16 bytes, so byte 80 is the first field of the record at index 5.
             SetU32(s, 5 * 16, 29000); // left beyond right
             return s;
         }},
        {"adjacency missing", "map/adjacent.tbl", nullptr},
        {"adjacency header short", "map/adjacent.tbl", [](std::string s) { return s.substr(0, 400); }},
        {"adjacency records short", "map/adjacent.tbl",
         [](std::string s) { return s.substr(0, s.size() - 12); }},
        {"adjacency backwards", "map/adjacent.tbl",
         [](std::string s) {
             // Entry 10 is raised to five past entry 11, so the offsets run backwards at that
             // point.
             SetU32(s, 10 * 4, U32(s, 11 * 4) + 5);
             return s;
         }},
        {"adjacency unknown neighbour", "map/adjacent.tbl",
         [](std::string s) {
             // The offsets fill the first 11460 bytes, 2865 entries of four bytes, and records of
             // 12 bytes follow. Byte 11700 is therefore the first field of record 20, its
             // neighbour.
             SetU32(s, 11460 + 12 * 20, 5000);
             return s;
         }},
        {"idgrid short", "map/idgrid.tbl", [](std::string s) { return s.substr(0, 100); }},
        {"idgrid unknown id", "map/idgrid.tbl",
         [](std::string s) {
             // Byte 400 is the four-byte entry at index 100.
             SetU32(s, 400, 9999);
             return s;
         }},
        {"lightmap missing", "map/lightmap3.tbl", nullptr},
        {"lightmap short", "map/lightmap2.tbl", [](std::string s) { return s.substr(0, s.size() / 2); }},
        {"lightmap offset beyond data", "map/lightmap1.tbl",
         [](std::string s) {
             SetU32(s, 8, 0x7FFFFFFF);
             return s;
         }},
        {"colour scales missing", "map/colorscales.csv", nullptr},
        {"colour scales short", "map/colorscales.csv", [](std::string s) { return s.substr(0, 200); }},
        {"colour scale levels out of order", "map/colorscales.csv",
         [](std::string s) { return "t\r\nh\r\n1;2;3;40\r\n1;2;3;10\r\n" + s; }},
        {"province table missing", "db/province.csv", nullptr},
        {"province table rows missing", "db/province.csv", [](std::string s) { return s.substr(0, s.size() / 2); }},
        {"tile index short", "map/index.tbl", [](std::string s) { return s.substr(0, 64); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the damage of one from reaching the next.
        MapFolder folder;
        if (c.change)
            folder.replace(c.file, c.change(folder.original(c.file)));
        else
            folder.remove(c.file);
        // The error count runs on from case to case, so only its growth says anything about this
        // load.
        const int before = GetCriticalErrorCount();
        EXPECT_FALSE(LoadMap());
        EXPECT_GT(GetCriticalErrorCount(), before);
        // The folder's destructor unloads again right after this, so UnloadMap has to cope with
        // being called when nothing is loaded.
        UnloadMap();
    }
}

// A missing index is accepted only because the tile sheet is missing too; with the sheet present,
// a short index makes the load fail, as the cases above show.
TEST(MapFiles, WithoutTileSheetTheTileIndexIsNotRead) {
    MapFolder folder;
    folder.remove("map/tiles.bmp");
    folder.remove("map/index.tbl");
    EXPECT_TRUE(LoadMap());
    EXPECT_TRUE(MapTileIndex().empty());
}

TEST(MapFiles, RiverNeighboursEndTheCountedRecords) {
    MapFolder folder;
    ASSERT_TRUE(LoadMap());
    // Make the first neighbour of a province a river and load the adjacency
    // again: none of its records count.
    CProvince* p = GetProvince(100);
    CProvince* first = GetProvince(p->GetAdjacency(0).neighbour);
    const int saved = first->topology;
    // Neighbours are counted while the adjacency is loaded, so the topology has to change before
    // the reload. With the river in the first record, counting stops at 0.
    first->topology = 7;
    ASSERT_TRUE(LoadAdjacency("map\\adjacent.tbl"));
    EXPECT_EQ(p->GetCountedNeighbours(), 0);
    // The province is still in use, so its topology is put back; the reload then counts every
    // record again, which shows that the river alone had stopped it.
    first->topology = saved;
    ASSERT_TRUE(LoadAdjacency("map\\adjacent.tbl"));
    EXPECT_EQ(p->GetCountedNeighbours(), p->GetAdjacencyCount());
}

} // namespace
