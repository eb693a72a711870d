// Golden pictures: crops of the screen kept as rows of hexadecimal pixels in
// a test folder's golden files. HALBRENT_WRITE_GOLDENS=dir writes the crops a
// run makes into dir, so that a deliberate change of a picture can be taken
// over by copying them.
#pragma once

#include <string>
#include <vector>

namespace halbrent::test {

// Compares the rows with folder/name.txt, row by row.
void ExpectGolden(const std::string& folder, const std::string& name, const std::vector<std::string>& rows);

// The rectangle [x0, x1) × [y0, y1) of a 16-bit picture (first row at base,
// pitch bytes per row) as rows of "xxxx " cells.
std::vector<std::string> HexRows(const void* base, int pitch, int x0, int y0, int x1, int y1);

} // namespace halbrent::test
