// Sailing distances between every two naval provinces (ports and provinces
// of the "Sea" area), indexed by their naval indices, in map units x 0.01.
// The matrix is cached in map\navaldist.tbl: {u32 naval index count; 2000 x
// 2000 float32, row-major} and computed again when the file is missing,
// short, or written for another naval index count.
#pragma once

#include <functional>
#include <vector>

class CProvince;

constexpr int kNavalMatrixSide = 2000;

// Fills the matrix from the cache file, or computes it and writes the file
// (through a temporary name, so a failed write never leaves half a file).
// Answers true when the matrix came from the file.
bool LoadNavalDistances();
// 0 when either province has no naval index; otherwise the matrix entry.
float NavalDistance(const CProvince& province, int otherId);
// The entry for two naval indices; 0 outside 0..1999.
float NavalMatrixEntry(int a, int b);
// Every entry back to 0.
void ClearNavalDistances();

// The naval path search the computation uses: fills `path` with the
// provinces from `from` (excluded) to `to` (included) in order; false when
// there is no path. Empty: the naval distance path finder without a mover.
using NavalPathSearch = std::function<bool(int from, int to, std::vector<int>& path)>;
void SetNavalPathSearch(NavalPathSearch search);
