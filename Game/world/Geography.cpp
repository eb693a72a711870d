/*
 * Translates names of areas, regions, continents and climates into indices and back, and keeps a
 * list of provinces for each index. The tables and lists are built on first use and handed out by
 * reference, so other code can fill the province lists. Only the neighbour lists of the areas are
 * worked out here, from the provinces' topology, area and adjacency. That step adds to what is
 * there, so call ClearGeographyLists before building for a new set of provinces.
 */
#include "world/Geography.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/CriticalError.h"
#include "core/NoCaseIndex.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "world/Province.h"
#include "world/Terrain.h"

namespace {

struct AreaRow {
    const char* name;
    const char* key;
};

const AreaRow kNamedAreas[] = {
#include "world/AreaNames.inc"
};
// The constructor below copies rows by index up to kAreaFirstExtra, so a row too many or too few
// must stop the build.
static_assert(sizeof(kNamedAreas) / sizeof(kNamedAreas[0]) == kAreaFirstExtra);

// A shorter include would still compile and leave null pointers at the end, so its rows must
// number kRegionCount.
const char* const kRegionNames[kRegionCount] = {
#include "world/RegionNames.inc"
};

// Names and keys run in parallel by index, and 0 is the placeholder "-"; keep the order the same
// in both.
const char* const kContinentNames[kContinentCount] = {"-",    "America", "Europe",
                                                      "Asia", "Oceania", "Africa"};
const char* const kContinentKeys[kContinentCount] = {"CON_-",    "CON_America", "CON_Europe",
                                                     "CON_Asia", "CON_Oceania", "CON_Africa"};
const char* const kClimateNames[kClimateCount] = {
    "-", "Arctic", "Subarctic", "Temperate", "Muddy", "Mediterranean", "Subtropical", "Tropical"};

// Null and unknown names both give 0, so a caller cannot tell them from a real match on entry 0.
// Among the continents "asia" gives 3 and "Atlantis" gives 0.
template <int N> int FindIn(const char* const (&table)[N], const char* name) {
    if (!name) return 0;
    for (int i = 0; i < N; ++i)
        if (EqualsNoCase(table[i], name)) return i;
    return 0;
}

// Owns the strings behind the area names and keys. The index by name is filled last, once every
// name is in place.
struct AreaTables {
    std::string names[kAreaCount];
    std::string keys[kAreaCount];
    // Every province's record names its area.
    CNoCaseIndex byName;
    AreaTables() {
        for (int i = 0; i < kAreaFirstExtra; ++i) {
            names[i] = kNamedAreas[i].name;
            keys[i] = kNamedAreas[i].key;
        }
        // The spare areas are named by their number and keyed by their name.
        for (int n = 0; kAreaFirstExtra + n < kAreaSea; ++n)
            names[kAreaFirstExtra + n] = keys[kAreaFirstExtra + n] =
                "AREA_EXTRA_" + std::to_string(n);
        // The loop above stops before kAreaSea, so sea and lake are set by hand.
        names[kAreaSea] = "Sea";
        keys[kAreaSea] = "AREA_Sea";
        names[kAreaLake] = "Lake";
        keys[kAreaLake] = "AREA_Lake";
        byName.Reserve(kAreaCount);
        for (int i = 0; i < kAreaCount; ++i)
            byName.Add(names[i].c_str(), i);
    }
};

// Built on the first call and constant afterwards, so the pointers GetAreaName and GetAreaTextKey
// return stay good until the program exits.
const AreaTables& Areas() {
    static const AreaTables tables;
    return tables;
}

// The per-area lists live from program start to exit.
struct GeographyLists {
    CProvinceList areaProvinces[kAreaCount];
    CAreaList areaNeighbours[kAreaCount];
    CProvinceList regionProvinces[kRegionCount];
    CProvinceList continentProvinces[kContinentCount];
    CProvinceList climateProvinces[kClimateCount];
};

GeographyLists& Lists() {
    static GeographyLists lists;
    return lists;
}

// An index out of range becomes 0, not the nearest bound: Clamp<6>(9) gives 0, not 5.
template <int N> int Clamp(int index) {
    return index >= 0 && index < N ? index : 0;
}

} // namespace

// Stricter than the other three lookups: a null or empty name quietly gives 0, but an unknown one
// is reported before 0 is returned.
int FindAreaByName(const char* name) {
    if (!name || !*name) return 0;
    const AreaTables& t = Areas();
    // The fallback is -1 because 0 is itself a valid area index.
    if (const int area = t.byName.Find(name, -1); area >= 0) return area;
    CriticalError("Unknown area '%s'", name);
    return 0;
}

int FindRegionByName(const char* name) {
    return FindIn(kRegionNames, name);
}
int FindContinentByName(const char* name) {
    return FindIn(kContinentNames, name);
}
int FindClimateByName(const char* name) {
    return FindIn(kClimateNames, name);
}

const char* GetAreaName(int area) {
    if (area < 0 || area >= kAreaCount) area = 0;
    return Areas().names[area].c_str();
}
const char* GetRegionName(int region) {
    return kRegionNames[region >= 0 && region < kRegionCount ? region : 0];
}
const char* GetContinentName(int continent) {
    return kContinentNames[continent >= 0 && continent < kContinentCount ? continent : 0];
}
const char* GetClimateName(int climate) {
    return kClimateNames[climate >= 0 && climate < kClimateCount ? climate : 0];
}
const char* GetAreaTextKey(int area) {
    if (area < 0 || area >= kAreaCount) area = 0;
    return Areas().keys[area].c_str();
}
const char* GetContinentTextKey(int continent) {
    return kContinentKeys[continent >= 0 && continent < kContinentCount ? continent : 0];
}
// Looks the text up on each call by the area's key, not by its rule name.
const char* GetAreaLocalName(int area) {
    return CTextDb::GetText(GetAreaTextKey(area));
}
const char* ContinentLocalName(int continent) {
    return CTextDb::GetText(GetContinentTextKey(continent));
}

// Gives the live list, so changes made through the reference last. A bad index reaches the list of
// area 0, and anything added that way lands there; the four functions below do the same.
CProvinceList& AreaProvinces(int area) {
    return Lists().areaProvinces[Clamp<kAreaCount>(area)];
}
CAreaList& AreaNeighbours(int area) {
    return Lists().areaNeighbours[Clamp<kAreaCount>(area)];
}
CProvinceList& RegionProvinces(int region) {
    return Lists().regionProvinces[Clamp<kRegionCount>(region)];
}
CProvinceList& ContinentProvinces(int continent) {
    return Lists().continentProvinces[Clamp<kContinentCount>(continent)];
}
CProvinceList& ClimateProvinces(int climate) {
    return Lists().climateProvinces[Clamp<kClimateCount>(climate)];
}

// Empties the lists but keeps the list objects, so references taken earlier stay valid.
void ClearGeographyLists() {
    GeographyLists& l = Lists();
    for (auto& list : l.areaProvinces)
        list.RemoveAll();
    for (auto& list : l.areaNeighbours)
        list.RemoveAll();
    for (auto& list : l.regionProvinces)
        list.RemoveAll();
    for (auto& list : l.continentProvinces)
        list.RemoveAll();
    for (auto& list : l.climateProvinces)
        list.RemoveAll();
}

// Visits the ids from 1 up to and including lastProvinceId, skipping those the source does not
// know. If province 5 of area 2 borders province 6 of area 2 and province 7 of area 3, area 2
// gains neighbour 3. Area 3 gains 2 only when province 7 is visited and lists 5, so the result is
// symmetric only if the source is.
void BuildAreaAdjacency(const AreaAdjacencySource& source, int lastProvinceId) {
    for (int id = 1; id <= lastProvinceId; ++id) {
        AreaAdjacencyProvince p;
        if (!source(id, p)) continue;
        if (IsWaterTopology(p.topology) || p.area == kAreaNone || p.area == kAreaSea) continue;
        // The area indexes the array directly below, without Clamp, so the range must be tested
        // first.
        if (p.area < 0 || p.area >= kAreaCount) continue;
        CAreaList& neighbours = Lists().areaNeighbours[p.area];
        // The source may reuse its storage for the neighbours it describes.
        const std::vector<int> ids(p.neighbours, p.neighbours + std::max(p.neighbourCount, 0));
        for (int nid : ids) {
            AreaAdjacencyProvince q;
            if (!source(nid, q)) continue;
            if (IsWaterTopology(q.topology)) continue;
            if (q.area < 0 || q.area >= kAreaCount) continue;
            // Many provinces can share one border between areas, so the test keeps each neighbour
            // in the list once.
            if (q.area != p.area && !neighbours.Contains(q.area)) neighbours.AddTail(q.area);
        }
    }
}

void BuildAreaAdjacency() {
    if (!g_ProvinceArray) return;
    // Declared outside the lambda so that the pointer handed out survives its return. The next
    // call overwrites the contents, which is why the builder copies them before asking about a
    // neighbour.
    std::vector<int> ids;
    BuildAreaAdjacency([&ids](int id, AreaAdjacencyProvince& out) {
        const CProvince* p = FindProvince(id);
        if (!p) return false;
        out.topology = p->topology;
        out.area = p->area;
        ids.clear();
        for (int k = 0; k < p->GetAdjacencyCount(); ++k)
            ids.push_back(p->GetAdjacency(k).neighbour);
        out.neighbours = ids.data();
        out.neighbourCount = static_cast<int>(ids.size());
        return true;
    });
}
