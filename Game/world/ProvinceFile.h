// The province table db\province.csv. The map loader opens it (skipping the
// header line), resets every slot and reads the rows into slots 0..2863 with
// CProvince::ParseCsvRow, in order. Rows are matched to slots by their id: a
// row whose id is not its slot's is reported and never shifts the rows after
// it; rows with ids of 2864 and above are skipped.
#pragma once

// Opens (or reopens) the table and skips its header line; false when it
// cannot be opened (reported in the critical-error box).
bool OpenProvinceTable();
void CloseProvinceTable();

// Fills the province array from db\province.csv and map\adjacent.tbl, adds
// the strait crossings and reads or rebuilds the naval distances. Runs at
// start-up (the map loader) and at every game start.
bool LoadProvinces();
// Reads an adjacency file (a game path) into the provinces 1..2863.
bool LoadAdjacency(const char* file);
