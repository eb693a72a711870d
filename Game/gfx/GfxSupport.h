// What the graphics code needs of the platform: reading a file of the game
// folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

// Reads a whole file given by a game path ("gfx\\palette\\pol.bmp");
// false when it cannot be opened or read.
bool ReadGameFile(const std::string& path, std::vector<uint8_t>& out);
// Whether a game path names a file that can be opened for reading.
bool GameFileExists(const std::string& path);

} // namespace gfx
