// 256-colour palettes with their precomputed screen-pixel shade tables.
#pragma once

#include <cstdint>
#include <string>

class CPalette {
public:
    CPalette();
    CPalette(const CPalette&) = delete;
    CPalette& operator=(const CPalette&) = delete;
    virtual ~CPalette();

    // Fills the normal, dark and bright tables from the colour table in the
    // current screen format; each entry holds the pixel in both halves.
    void BuildShadeTables();
    // The index 1..255 of the colour nearest to r, g, b (the first of equal
    // distances); index 0 is never answered.
    int FindNearest(int r, int g, int b) const;
    // Colour table from a BMP file; false when the file cannot be read.
    bool LoadBmpColours(const std::string& path);
    // Colour table from a 768-byte file of {red, green, blue}; false when it
    // cannot be read.
    bool LoadActColours(const std::string& path);

    std::string name; // at most 255 characters
    uint8_t colors[256][4] = {}; // red, green, blue, unused
    uint32_t normal[256] = {};
    uint32_t dark[256] = {};
    uint32_t bright[256] = {};
    // Byte 0 is 0; bytes 1..5: the indices nearest to black, white, red,
    // green and blue.
    uint8_t named[6] = {};
};

// The palette of that name (compared without regard to case), loaded from
// "gfx\palette\" on first use and kept until FreeAllPalettes.
CPalette* GetPalette(const std::string& name);
// Loads the colours of a palette file by name and builds its tables.
void LoadPaletteFile(CPalette* palette, const std::string& name);
// Rebuilds the shade tables of every cached palette for the current format.
void RebuildAllPalettes();
// Deletes every cached palette (program end, and between tests).
void FreeAllPalettes();
