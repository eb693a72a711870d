/*
 * Forwards game file reads to the platform layer, turning an absent result into false with an
 * empty output buffer.
 */
#include "gfx/GfxSupport.h"

#include "platform/Files.h"

namespace gfx {

bool ReadGameFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    const auto bytes = platform::readFile(path);
    if (!bytes) return false;
    out.assign(bytes->begin(), bytes->end());
    return true;
}

bool GameFileExists(const std::string& path) { return platform::fileExists(path); }

} // namespace gfx
