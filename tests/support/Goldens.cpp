/*
 * Turns a crop of 16-bit pixels into lines of text and compares such lines with a stored file, so
 * a mismatch is reported by row.
 */
#include "support/Goldens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <fstream>

#include <gtest/gtest.h>

namespace halbrent::test {

void ExpectGolden(const std::string& folder, const std::string& name, const std::vector<std::string>& rows) {
    // Writing does not replace the comparison below, which still reads from folder and fails on a
    // changed picture until the new file is copied there.
    if (const char* dir = std::getenv("HALBRENT_WRITE_GOLDENS")) {
        std::ofstream out(std::string(dir) + "/" + name + ".txt");
        for (const std::string& r : rows)
            out << r << "\n";
    }
    std::ifstream in(folder + "/" + name + ".txt");
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);)
        golden.push_back(line);
    // An unreadable file gives zero lines and fails here unless rows is empty too; returning on a
    // mismatch keeps golden[i] in range.
    ASSERT_EQ(golden.size(), rows.size()) << name;
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], golden[i]) << name << " row " << i;
}

std::vector<std::string> HexRows(const void* base, int pitch, int x0, int y0, int x1, int y1) {
    const auto* bytes = static_cast<const uint8_t*>(base);
    std::vector<std::string> rows;
    char cell[8];
    for (int y = y0; y < y1; ++y) {
        std::string row;
        for (int x = x0; x < x1; ++x) {
            uint16_t v;
            // With pitch 1280, pixel (3, 2) starts at byte 2 * 1280 + 2 * 3 = 2566; memcpy needs
            // no alignment of base.
            std::memcpy(&v, bytes + static_cast<size_t>(y) * pitch + 2 * static_cast<size_t>(x), 2);
            std::snprintf(cell, sizeof cell, "%04x ", v);
            row += cell;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace halbrent::test
