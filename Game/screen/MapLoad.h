// Loading the map at start-up: the province array, the bounding boxes, the
// adjacency file, the lightmaps, the colour scales, the province data (the
// world's LoadProvinces, which every game start runs again) and the terrain
// tile index. Each
// step checks its file and reports a missing, short or inconsistent one in
// the critical-error box; the loaders answer false then.
#pragma once

#include <cstdint>
#include <vector>

#include "world/ProvinceFile.h" // LoadProvinces, which LoadMap ends with

// Start-up: allocates the province array and loads every map file, then the
// province table. True when everything loaded.
bool LoadMap();
// Shutdown: frees the province array and the map data.
void UnloadMap();

// The terrain tile index (map\index.tbl, read when map\tiles.bmp exists):
// 936 x 360 entries, column by column; empty when there is no tile sheet.
const std::vector<uint32_t>& MapTileIndex();
