/*
 * Turns topology and vegetation indices into text keys, localised texts and movement costs, and
 * province words into those indices. Names come from fixed key tables, while costs sit in two
 * file-wide arrays that loading fills and the cost getters read. The index getters check the range
 * first, so a bad index yields nullptr or 0.0 and no array access. Loading overwrites just the
 * entries it finds rows for, so a reload needs ResetTerrainTables first if old costs must not
 * linger.
 */
#include "world/Terrain.h"

#include <string>
#include <vector>

#include "core/ExcelFile.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "world/RuleFiles.h"

namespace {

struct TerrainKeys {
    const char* name;
    const char* desc;
};

// The position is the index, so the rows must stay in the order of the Topology enum.
const TerrainKeys kTopologyKeys[kTopologyCount] = {
    {"MOUNTAIN_NAME", "MOUNTAIN_DESC"}, {"HILL_NAME", "HILL_DESC"},
    {"BROKEN_NAME", "BROKEN_DESC"},     {"PLAINS_NAME", "PLAINS_DESC"},
    {"MARSH_NAME", "MARSH_DESC"},       {"OCEAN_NAME", "OCEAN_DESC"},
    {"LAKE_NAME", "LAKE_DESC"},         {"RIVER_NAME", "RIVER_DESC"},
};

const TerrainKeys kVegetationKeys[kVegetationCount] = {
    {"FOREST_NAME", "FOREST_DESC"}, {"WOODLAND_NAME", "WOODLAND_DESC"},
    {"STEPPE_NAME", "STEPPE_DESC"}, {"DESERT_NAME", "DESERT_DESC"},
    {"CLEAR_NAME", "CLEAR_DESC"},   {"FROZEN_NAME", "FROZEN_DESC"},
};

double gTopologyCost[kTopologyCount];
double gVegetationCost[kVegetationCount];

bool ValidTopology(int i) {
    return i >= 0 && i < kTopologyCount;
}
bool ValidVegetation(int i) {
    return i >= 0 && i < kVegetationCount;
}

// One cost per row after the heading: the second field of the row.
template <int N> void LoadCosts(const char* path, double (&costs)[N]) {
    CExcelFile table(path);
    std::vector<std::string> row;
    if (!ReadTableRow(table, row)) return; // the heading
    // N comes from the array itself, so rows beyond its size are not read. The row's own name is
    // ignored: the third row after the heading sets costs[2], which is broken for topology.
    for (int i = 0; i < N && ReadTableRow(table, row); ++i)
        costs[i] = FieldDouble(row, 1);
}

} // namespace

const char* TopologyNameKey(int i) {
    return ValidTopology(i) ? kTopologyKeys[i].name : nullptr;
}
const char* TopologyDescKey(int i) {
    return ValidTopology(i) ? kTopologyKeys[i].desc : nullptr;
}
const char* VegetationNameKey(int i) {
    return ValidVegetation(i) ? kVegetationKeys[i].name : nullptr;
}
const char* VegetationDescKey(int i) {
    return ValidVegetation(i) ? kVegetationKeys[i].desc : nullptr;
}
const char* TopologyName(int i) {
    return ValidTopology(i) ? CTextDb::GetText(kTopologyKeys[i].name) : nullptr;
}
const char* TopologyDesc(int i) {
    return ValidTopology(i) ? CTextDb::GetText(kTopologyKeys[i].desc) : nullptr;
}
const char* VegetationName(int i) {
    return ValidVegetation(i) ? CTextDb::GetText(kVegetationKeys[i].name) : nullptr;
}
const char* VegetationDesc(int i) {
    return ValidVegetation(i) ? CTextDb::GetText(kVegetationKeys[i].desc) : nullptr;
}

// "clear" means plains (3) here but kVegetationClear (4) in the vegetation column. "plains" has no
// entry and reaches 3 through the fallback, as does a null word.
int TopologyFromProvinceWord(const char* word) {
    static const struct {
        const char* word;
        int topology;
    } kWords[] = {{"mountain", 0}, {"hills", 1}, {"broken", 2}, {"clear", 3}, {"marsh", 4},
                  {"sea", 5},      {"ocean", 5}, {"lake", 6},   {"river", 7}};
    if (word)
        for (const auto& w : kWords)
            if (EqualsNoCase(w.word, word)) return w.topology;
    return kTopologyPlains;
}

int VegetationFromProvinceWord(const char* word) {
    // The match position is returned as the index, so this order must follow the Vegetation enum.
    static const char* const kWords[kVegetationCount] = {"forest", "woodland", "steppe",
                                                         "desert", "clear",    "frozen"};
    if (word)
        for (int i = 0; i < kVegetationCount; ++i)
            if (EqualsNoCase(kWords[i], word)) return i;
    return kVegetationSteppe;
}

double TopologyCost(int i) {
    return ValidTopology(i) ? gTopologyCost[i] : 0.0;
}
double VegetationCost(int i) {
    return ValidVegetation(i) ? gVegetationCost[i] : 0.0;
}

void ResetTerrainTables() {
    for (double& c : gTopologyCost)
        c = 0.0;
    for (double& c : gVegetationCost)
        c = 0.0;
}

void LoadTerrainTables() {
    LoadCosts("db\\topology.csv", gTopologyCost);
    LoadCosts("db\\vegetation.csv", gVegetationCost);
}
