// The fixed divisions of the world map: areas, regions, continents and
// climates. Every province belongs to one of each; index 0 of every division
// means "none". The name tables are built into the program (area indices
// travel in game messages, so they never move); the per-area province and
// neighbour lists are filled by the province loader.
#pragma once

#include <functional>

#include "world/ProvinceList.h"

constexpr int kAreaCount = 598;
constexpr int kRegionCount = 88;
constexpr int kContinentCount = 6;
constexpr int kClimateCount = 8;

constexpr int kAreaNone = 0;
constexpr int kAreaFirstExtra = 495; // 495..595 are the spare areas "AREA_EXTRA_n"
constexpr int kAreaSea = 596;
constexpr int kAreaLake = 597;

// Lookups by name, without regard to ASCII letter case (accented letters must
// match exactly). They answer 0 when nothing matches. An unknown non-empty
// area name is reported in the critical-error box; an empty one is not.
int FindAreaByName(const char* name);
int FindRegionByName(const char* name);
int FindContinentByName(const char* name);
int FindClimateByName(const char* name);

// Internal names (single-byte Latin-1 text, not localised). An index outside
// the table gives the name of index 0.
const char* GetAreaName(int area);
const char* GetRegionName(int region);
const char* GetContinentName(int continent);
const char* GetClimateName(int climate);

// Text-database keys and the localised names behind them.
const char* GetAreaTextKey(int area);
const char* GetContinentTextKey(int continent);
const char* GetAreaLocalName(int area);
const char* ContinentLocalName(int continent);

// The provinces of an area, in the order the province table listed them (not
// owned), and the areas that touch it (each at most once). Also the province
// lists of regions, continents and climates that the province table fills.
// An index outside the table gives the lists of index 0.
CProvinceList& AreaProvinces(int area);
CAreaList& AreaNeighbours(int area);
CProvinceList& RegionProvinces(int region);
CProvinceList& ContinentProvinces(int continent);
CProvinceList& ClimateProvinces(int climate);

// Empties every province list and every neighbour list.
void ClearGeographyLists();

// What the area adjacency needs of one province: its topology, its area and
// the ids in its neighbour array, in array order.
struct AreaAdjacencyProvince {
    int topology = 0;
    int area = 0;
    const int* neighbours = nullptr;
    int neighbourCount = 0;
};
// Answers false for an id that has no province.
using AreaAdjacencySource = std::function<bool(int id, AreaAdjacencyProvince& out)>;

// Fills the neighbour lists from the provinces 1..lastProvinceId as the
// source describes them. Water provinces (topology 5, 6, 7) neither gain nor
// give a neighbour; provinces of area 0 or "Sea" gain none.
void BuildAreaAdjacency(const AreaAdjacencySource& source, int lastProvinceId = 2863);
// The same over the province array with the provinces' adjacency records as
// they stand (nothing while the array does not exist).
void BuildAreaAdjacency();
