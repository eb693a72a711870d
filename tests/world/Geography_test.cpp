/*
 * Checks the fixed geography tables (names, text keys and lookups by name) and the area neighbour
 * lists derived from provinces. The neighbour tests feed BuildAreaAdjacency either from a small
 * map wrapped by SourceOf or from the real province array, then read the result through
 * NeighbourAreas. Those lists are global state, so each of these tests clears them before building
 * and again before it ends.
 */
#include "world/Geography.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/CriticalError.h"
#include "world/Province.h"
#include "world/ProvinceList.h"

namespace {

TEST(GeographyNames, AreaNamesAtBindingIndices) {
    struct Case {
        int area;
        const char* name;
    };
    // Latin-1 bytes for the accented names: areas travel in messages by index.
    const Case cases[] = {
        {0, "-"},
        {1, "Abyssinia"},
        {50, "Boyac\xE1"},
        {62, "B\xF6hmen"},
        {133, "G\xF6taland"},
        {193, "congo"},
        {205, "K\xE4rnten-Steirmark"},
        {266, "M\xE4hren"},
        {332, "Qu\xE9"
              "bec"},
        {337, "Rh\xF4ne-Alpes"},
        {352, "Santa F\xE9"},
        {373, "Siebenb\xFCrgen"},
        {378, "Sao Paulo"},
        {417, "Tr\xF8ndelag"},
        {444, "Halbrent"},
        {451, "W\xFCrtemberg"},
        {459, "\xD6sterreich"},
        {460, "swahili coast"},
        {463, "katanya"},
        {477, "Sahra ash-Sharqiyah"},
        {492, "katanga"},
        {494, "chubut"},
        {495, "AREA_EXTRA_0"},
        {545, "AREA_EXTRA_50"},
        {595, "AREA_EXTRA_100"},
        {596, "Sea"},
        {597, "Lake"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetAreaName(c.area), c.name) << c.area;
}

// The rule puts AREA_ before the name, in upper case, with accents removed and spaces and hyphens
// turned into underscores: "K\xE4rnten-Steirmark" gives AREA_KARNTEN_STEIRMARK. Some rows depart
// from it and must stay as they are, such as 193 (congo, AREA_KONGO), 378 (Sao Paulo,
// AREA_SAO_PAOLO) and 596, which keeps its mixed case.
TEST(GeographyNames, AreaTextKeysFollowTheRuleExceptListedRows) {
    struct Case {
        int area;
        const char* key;
    };
    const Case cases[] = {
        {0, "AREA_-"},
        {1, "AREA_ABYSSINIA"},
        {19, "AREA_ARAGON_Y_NAVARRA"},
        {50, "AREA_BOYACA"},
        {62, "AREA_BOHMEN"},
        {73, "AREA_CHAMPAGNE_ARDENNES"},
        {193, "AREA_KONGO"},
        {205, "AREA_KARNTEN_STEIRMARK"},
        {332, "AREA_QUEBEC"},
        {337, "AREA_RHONE_ALPES"},
        {352, "AREA_SANTA_FE"},
        {373, "AREA_SIEBENBURGEN"},
        {378, "AREA_SAO_PAOLO"},
        {417, "AREA_TRONDELAG"},
        {459, "AREA_OSTERREICH"},
        {460, "AREA_SWAHILI_COAST"},
        {476, "AREA_SAHRA_AL_GHARBIYAH"},
        {477, "AREA_SAHRA_AL_SHARQIYAH"},
        {487, "AREA_BATN_EL_GHAZAL"},
        {495, "AREA_EXTRA_0"},
        {595, "AREA_EXTRA_100"},
        {596, "AREA_Sea"},
        {597, "AREA_Lake"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetAreaTextKey(c.area), c.key) << c.area;
}

TEST(GeographyNames, EveryAreaKeyIsDistinct) {
    std::set<std::string> keys;
    for (int a = 0; a < kAreaCount; ++a)
        keys.insert(GetAreaTextKey(a));
    // The set drops repeats, so a single key shared by two areas makes it smaller than kAreaCount.
    EXPECT_EQ(keys.size(), static_cast<size_t>(kAreaCount));
}

TEST(GeographyNames, RegionsContinentsClimates) {
    EXPECT_STREQ(GetRegionName(0), "-");
    EXPECT_STREQ(GetRegionName(1), "American Mid-Atlantic");
    EXPECT_STREQ(GetRegionName(52), "West Europe");
    EXPECT_STREQ(GetRegionName(53), "AlaskaSea");
    EXPECT_STREQ(GetRegionName(86), "NWPacificSea");
    EXPECT_STREQ(GetRegionName(87), "Lake");
    EXPECT_STREQ(GetContinentName(5), "Africa");
    // Continent keys keep the mixed case of the name after CON_, unlike most area keys.
    EXPECT_STREQ(GetContinentTextKey(0), "CON_-");
    EXPECT_STREQ(GetContinentTextKey(3), "CON_Asia");
    EXPECT_STREQ(GetClimateName(4), "Muddy");
    EXPECT_STREQ(GetClimateName(7), "Tropical");
    // Out-of-range indices answer with index 0 instead of reading past the table.
    EXPECT_STREQ(GetAreaName(598), "-");
    EXPECT_STREQ(GetAreaName(-1), "-");
    EXPECT_STREQ(GetRegionName(88), "-");
    EXPECT_STREQ(GetContinentName(6), "-");
    EXPECT_STREQ(GetClimateName(8), "-");
}

// Every name goes through all four lookups, because the same word can stand in several tables:
// "Australia" is area 31 and region 11, yet no continent. Result 0 means both the entry "-" and a
// name that was not found.
TEST(GeographyLookup, ByNameIgnoringAsciiCase) {
    struct Case {
        const char* name;
        int area, region, continent, climate;
    };
    const Case cases[] = {
        {"LAKE", 597, 87, 0, 0},    {"lake", 597, 87, 0, 0},     {"-", 0, 0, 0, 0},
        {"congo", 193, 0, 0, 0},    {"CONGO", 193, 0, 0, 0},     {"katanga", 492, 0, 0, 0},
        {"katanya", 463, 0, 0, 0},  {"sea", 596, 0, 0, 0},       {"Europe", 0, 0, 2, 0},
        {"ARCTIC", 0, 0, 0, 1},     {"Australia", 31, 11, 0, 0}, {"south africa", 383, 45, 0, 0},
        {"B\xD6HMEN", 0, 0, 0, 0}, // accented letters are not folded
        {"b\xF6hmen", 62, 0, 0, 0}, {"Halbrent", 444, 0, 0, 0},  {"area_extra_7", 502, 0, 0, 0},
        {"Nowhere", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindAreaByName(c.name), c.area);
        EXPECT_EQ(FindRegionByName(c.name), c.region);
        EXPECT_EQ(FindContinentByName(c.name), c.continent);
        EXPECT_EQ(FindClimateByName(c.name), c.climate);
    }
}

TEST(GeographyLookup, UnknownAreaIsReportedEmptyIsNot) {
    // The counter runs on across tests, and failed area lookups elsewhere raise it too, so only
    // the difference from this starting value counts.
    const int before = GetCriticalErrorCount();
    EXPECT_EQ(FindAreaByName(""), 0);
    EXPECT_EQ(FindAreaByName(nullptr), 0);
    EXPECT_EQ(GetCriticalErrorCount(), before);
    EXPECT_EQ(FindAreaByName("Atlantis"), 0);
    EXPECT_EQ(GetCriticalErrorCount(), before + 1);
    EXPECT_EQ(GetLastCriticalError(), "Unknown area 'Atlantis'");
    // The other lookups stay silent.
    EXPECT_EQ(FindRegionByName("Atlantis"), 0);
    EXPECT_EQ(FindContinentByName("Atlantis"), 0);
    EXPECT_EQ(FindClimateByName("Atlantis"), 0);
    EXPECT_EQ(GetCriticalErrorCount(), before + 1);
}

// A small map: provinces by id with topology, area and neighbours.
struct MiniProvince {
    // In these tests 0 and 3 count as land, 5 is sea and 7 is a river.
    int topology;
    int area;
    std::vector<int> neighbours;
};

// The returned source refers to the map and hands out pointers into its vectors, so the map must
// outlive it. Ids start at 1: slot 0 is only a filler, and an id outside the map answers false.
AreaAdjacencySource SourceOf(const std::vector<MiniProvince>& map) {
    return [&map](int id, AreaAdjacencyProvince& out) {
        if (id < 1 || id >= static_cast<int>(map.size())) return false;
        const MiniProvince& p = map[id];
        out.topology = p.topology;
        out.area = p.area;
        out.neighbours = p.neighbours.data();
        out.neighbourCount = static_cast<int>(p.neighbours.size());
        return true;
    };
}

// Keeps the order of the list, so the expectations below also fix the order in which neighbours
// were found.
std::vector<int> NeighbourAreas(int area) {
    std::vector<int> out;
    for (int a : AreaNeighbours(area))
        out.push_back(a);
    return out;
}

TEST(AreaAdjacency, BuiltFromLandNeighboursOnly) {
    // 1,2 in area 10; 3,4 in area 20; 5 a river in 30; 6 a sea province; 7 land
    // in area 0 next to 1; 8 land of area 40 reached from 3 only.
    const std::vector<MiniProvince> map = {
        {},           {3, 10, {2, 3, 5, 6, 7}}, {3, 10, {1, 4}},    {3, 20, {1, 8}},
        {3, 20, {2}}, {7, 30, {1, 3}},          {5, kAreaSea, {1}}, {3, 0, {1}},
        {3, 40, {}},
    };
    ClearGeographyLists();
    // The second argument is the last province id. Province 1 gives area 10 its list: 2 is in the
    // same area, 3 adds 20, and 7 adds 0.
    BuildAreaAdjacency(SourceOf(map), 8);
    // Area 20 appears once however many pairs touch; the river and the sea
    // add nothing; area 0 can be a neighbour of a land area.
    EXPECT_EQ(NeighbourAreas(10), (std::vector<int>{20, 0}));
    // Province 3 adds 10 through province 1 and 40 through province 8; province 4 meets area 10
    // again through 2 and adds nothing.
    EXPECT_EQ(NeighbourAreas(20), (std::vector<int>{10, 40}));
    // A province of area 0 gains no neighbours; the relation is built from
    // each side separately (8's neighbour array is empty).
    EXPECT_TRUE(NeighbourAreas(0).empty());
    EXPECT_TRUE(NeighbourAreas(40).empty());
    // The river and the sea province both list land neighbours, so empty lists here show that they
    // are passed over as a starting point too, not just as a neighbour.
    EXPECT_TRUE(NeighbourAreas(30).empty());
    EXPECT_TRUE(NeighbourAreas(kAreaSea).empty());

    ClearGeographyLists();
    EXPECT_TRUE(NeighbourAreas(10).empty());
}

TEST(AreaAdjacency, NeighbourIdsOutsideTheMapAreSkipped) {
    // Of the four ids listed by province 1 only 2 exists. SourceOf answers false for 99, -4 and 0,
    // so area 10 gets just area 11.
    const std::vector<MiniProvince> map = {{}, {3, 10, {2, 99, -4, 0}}, {3, 11, {1}}};
    ClearGeographyLists();
    BuildAreaAdjacency(SourceOf(map), 2);
    EXPECT_EQ(NeighbourAreas(10), (std::vector<int>{11}));
    EXPECT_EQ(NeighbourAreas(11), (std::vector<int>{10}));
    ClearGeographyLists();
}

TEST(AreaAdjacency, BuiltFromTheProvinceArray) {
    CreateProvinceArray();
    struct Setup {
        int id, topology, area;
        std::vector<int> neighbours;
    };
    // Province 2 has topology 0 and still links areas 10 and 11 in both directions, while the
    // river province 3 leaves area 12 out. Provinces 2 and 4 touch within area 11, which must not
    // make the area its own neighbour.
    const Setup setup[] = {
        {1, 3, 10, {2, 3}},
        {2, 0, 11, {1, 4}},
        {3, 7, 12, {1}},
        {4, 3, 11, {2}},
    };
    for (const Setup& s : setup) {
        CProvince* p = GetProvince(s.id);
        p->topology = s.topology;
        p->area = s.area;
        p->SetAdjacencyCount(static_cast<int>(s.neighbours.size()));
        for (size_t k = 0; k < s.neighbours.size(); ++k) {
            SAdjacency record;
            record.neighbour = s.neighbours[k];
            p->SetAdjacency(static_cast<int>(k), record);
        }
    }
    ClearGeographyLists();
    BuildAreaAdjacency();
    EXPECT_EQ(NeighbourAreas(10), (std::vector<int>{11}));
    EXPECT_EQ(NeighbourAreas(11), (std::vector<int>{10}));
    EXPECT_TRUE(NeighbourAreas(12).empty());
    // Cleared before the array goes, so the empty list at the end proves that the build without an
    // array added nothing, rather than showing old entries.
    ClearGeographyLists();
    DestroyProvinceArray();
    BuildAreaAdjacency(); // no array: nothing to do
    EXPECT_TRUE(NeighbourAreas(10).empty());
}

} // namespace
