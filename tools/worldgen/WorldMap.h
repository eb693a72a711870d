// The generated world map: a wrap-around world of 2863 provinces (land in
// continents, sea zones and lakes) on a grid of 936 x 360 cells of 32 x 32
// map points. Every cell belongs to exactly one province; the map files, the
// province table and later steps (scenarios, pops) all read this one model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace worldgen {

constexpr int kMapCols = 936;  // cells across (32 map points each)
constexpr int kMapRows = 360;  // cells down
constexpr int kCellSize = 32;
constexpr int kProvinceCount = 2863; // ids 1..2863

enum class MapKind { Land, Sea, Lake };

struct MapAdjacency {
    int neighbour;
    int kind;    // 1 = a crossing, 0 a plain neighbour
    int crossed; // the sea crossed, 0 = none
};

struct MapProvince {
    int id = 0;
    MapKind kind = MapKind::Sea;
    std::string name;
    int area = 0, region = 0, continent = 0, climate = 0;
    int topology = 5;   // 0 mountain .. 4 marsh, 5 ocean, 6 lake
    int vegetation = 2; // 0 forest .. 5 frozen
    int goods = 0;      // goods index, 0 none
    int amount = 0;
    int life = 35;
    int port = 0;      // the sea zone of a port, 0 = none
    int navalBase = 0; // 0..100 for ports
    // Cells: count and bounds (inclusive, in cells).
    int cells = 0;
    int minCol = 0, minRow = 0, maxCol = 0, maxRow = 0;
    // Map points (0..29951, 0..11519): the centre cell's middle (icons and
    // distances), and for ports the harbour on the coast and the point in
    // the sea zone.
    int pointX = 0, pointY = 0;
    int harbourX = 0, harbourY = 0, portX = 0, portY = 0;
};

struct WorldMap {
    // Province id of every cell, row by row (index row * kMapCols + col).
    std::vector<uint16_t> cells;
    // Relief shade 0..63 of every cell.
    std::vector<uint8_t> shades;
    // Slot 0 (no province) and the provinces 1..2863, indexed by id.
    std::vector<MapProvince> provinces;
    // The neighbour records of every id in table order; the strait crossings
    // are not in here (the game adds them itself).
    std::vector<std::vector<MapAdjacency>> adjacency;

    int at(int col, int row) const { return cells[static_cast<size_t>(row) * kMapCols + col]; }
};

// The map for a seed, generated on the first call and kept for the process.
const WorldMap& GetWorldMap(uint32_t seed);
// A freshly generated map (the benchmark measures this).
std::unique_ptr<WorldMap> GenerateWorldMap(uint32_t seed);

} // namespace worldgen
