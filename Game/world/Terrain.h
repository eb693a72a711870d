// Province terrain: topology 0..7 (5 ocean, 6 lake, 7 river are water) and
// vegetation 0..5, with their localised names and the movement costs that
// the unit path finder reads.
#pragma once

constexpr int kTopologyCount = 8;
constexpr int kVegetationCount = 6;

enum Topology : int {
    kTopologyMountain = 0,
    kTopologyHill = 1,
    kTopologyBroken = 2,
    kTopologyPlains = 3,
    kTopologyMarsh = 4,
    kTopologyOcean = 5,
    kTopologyLake = 6,
    kTopologyRiver = 7,
};

enum Vegetation : int {
    kVegetationForest = 0,
    kVegetationWoodland = 1,
    kVegetationSteppe = 2,
    kVegetationDesert = 3,
    kVegetationClear = 4,
    kVegetationFrozen = 5,
};

inline bool IsWaterTopology(int topology) {
    return topology >= 5 && topology <= 7;
}

// Text keys and localised texts; nullptr for an index outside the table.
const char* TopologyNameKey(int index);
const char* TopologyDescKey(int index);
const char* VegetationNameKey(int index);
const char* VegetationDescKey(int index);
const char* TopologyName(int index);
const char* TopologyDesc(int index);
const char* VegetationName(int index);
const char* VegetationDesc(int index);

// The words of db\province.csv's topology and vegetation columns, compared
// without regard to case; unknown words give plains (3) and steppe (2).
int TopologyFromProvinceWord(const char* word);
int VegetationFromProvinceWord(const char* word);

// Movement costs, 0 until loaded and for an index outside the table.
double TopologyCost(int index);
double VegetationCost(int index);

// Reads db\topology.csv and db\vegetation.csv: a heading line, then one row
// per index in index order, a name (not read) and the cost. Rows the file
// lacks leave their cost at 0.
void LoadTerrainTables();
void ResetTerrainTables();
