// Feeds arbitrary bytes to the country table loader as db\country.csv: every
// row must end without a crash, a hang or a sanitizer report, and no row may
// write outside the tag records.
#include "platform/Files.h"
#include "world/CountryTag.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / "halbrent-fuzz-country-csv";
        std::filesystem::create_directories(p / "db");
        platform::setGameFolder(p);
        return p;
    }();
    (void)folder;
    platform::writeFile("db\\country.csv",
                        std::string_view(reinterpret_cast<const char*>(data), size));
    LoadCountryCsv();
    ResetCountryTags();
    return 0;
}
