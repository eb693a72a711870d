// Loading the map at start-up and the province data at every game start:
// the province array, the bounding boxes, the adjacency file, the lightmaps,
// the colour scales, the province table and the terrain tile index. Each
// step checks its file and reports a missing, short or inconsistent one in
// the critical-error box; the loaders answer false then.
#pragma once

#include <cstdint>
#include <vector>

// Start-up: allocates the province array and loads every map file, then the
// province table. True when everything loaded.
bool LoadMap();
// Shutdown: frees the province array and the map data.
void UnloadMap();

// Fills the province array from db\province.csv and map\adjacent.tbl, adds
// the strait crossings and reads or rebuilds the naval distances. Runs at
// start-up and at every game start.
bool LoadProvinces();
// Reads an adjacency file (a game path) into the provinces 1..2863.
bool LoadAdjacency(const char* file);

// The terrain tile index (map\index.tbl, read when map\tiles.bmp exists):
// 936 x 360 entries, column by column; empty when there is no tile sheet.
const std::vector<uint32_t>& MapTileIndex();
