// Feeds arbitrary bytes to the readers of the two name tables: the first byte
// picks db\unitnames.csv or db\randomleaders.csv, the rest is its content.
// Every path must end without a crash, a hang or a sanitizer report, and
// leave every pool within its 400 names.
#include "FuzzFolder.h"
#include "world/CountryTag.h"
#include "world/RandomLeaders.h"
#include "world/UnitNames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const fuzz::RunFolder folder("names");
    if (size == 0) return 0;
    const bool units = (data[0] & 1) != 0;
    const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
    folder.write("db\\unitnames.csv", units ? content : "");
    folder.write("db\\randomleaders.csv", units ? "" : content);

    LoadUnitNames();
    LoadRandomLeaders();
    for (int c = 0; c < kCountryCount; ++c) {
        if (LeaderNamePoolCount(c) > kLeaderNamePoolSize) std::abort();
        for (int t = 0; t < kUnitNameTypes; ++t)
            if (UnitNamePoolCount(c, t) > kUnitNamePoolSize) std::abort();
    }
    FreeUnitNames();
    FreeRandomLeaders();
    return 0;
}
