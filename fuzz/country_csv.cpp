// Feeds arbitrary bytes to the country table loader as db\country.csv: every
// row must end without a crash, a hang or a sanitizer report, and no row may
// write outside the tag records.
#include "FuzzFolder.h"
#include "world/CountryTag.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::RunFolder folder("country-csv");
    folder.write("db\\country.csv", std::string_view(reinterpret_cast<const char*>(data), size));
    LoadCountryCsv();
    ResetCountryTags();
    return 0;
}
