// The windows' golden pictures: crops of the back buffer compared with the
// files in tests/windows/golden.
#pragma once

#include <string>
#include <vector>

#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "support/Goldens.h"

namespace wintest {

inline std::vector<std::string> Crop(int x0, int y0, int x1, int y1) {
    return halbrent::test::HexRows(BackImage->PixelAddress(0, 0), BackImage->pitch, x0, y0, x1, y1);
}

inline void ExpectGolden(const std::string& name, const std::vector<std::string>& rows) {
    halbrent::test::ExpectGolden(HALBRENT_WINDOWS_GOLDENS, name, rows);
}

} // namespace wintest
