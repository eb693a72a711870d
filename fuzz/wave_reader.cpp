// The WAV reader on arbitrary bytes: chunk sizes past the end, odd padding,
// short format records, missing chunks. What it accepts must be whole PCM
// frames of a format the sound device takes, copied from inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    platform::WaveFormat format;
    std::string pcm;
    if (!ParseWave(file, format, pcm)) return 0;
    if (!format.valid() || pcm.empty() || pcm.size() > file.size() ||
        file.find(pcm) == std::string::npos)
        std::abort();
    return 0;
}
