// File names that a scenario or save names (includes, event files, pop
// files, AI preference files, leader tables) are outside input: they may only
// ever name a file inside the game folder.
#pragma once

#include <string>

// The game path folder + name when it stays inside the game folder (no
// absolute path, drive letter or climb above the folder, and no symbolic link
// on the way that leads out of it), else "". An empty folder checks the name
// alone.
std::string GamePathInside(const std::string& folder, const std::string& name);
