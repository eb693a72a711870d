// The playlist reader on arbitrary text: every name it keeps is a plain
// name of at least 3 characters without line breaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gfx/MusicPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& name : ReadPlaylist(text))
        if (name.size() < 3 || name.find_first_of("\r\n\\/:") != std::string::npos ||
            name.find("..") != std::string::npos)
            std::abort();
    return 0;
}
