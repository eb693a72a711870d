// Feeds arbitrary bytes to the credits reader as db\credits.txt: it must end
// without a crash, and every line it keeps must hold to its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/SimpleScreens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto lines = ParseCredits(std::string(reinterpret_cast<const char*>(data), size));
    for (const SCreditsLine& line : lines)
        if (line.text.size() > 254 || line.font < -1 || line.font > 4) std::abort();
    return 0;
}
