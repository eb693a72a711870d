// Feeds arbitrary bytes to the exporter's five table readers: every row must
// end without a crash, a hang or a sanitizer report, whatever its layout.
#include "FuzzFolder.h"
#include "exporter/Exporter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::RunFolder folder("export-tables");
    folder.write("db\\t.csv", std::string_view(reinterpret_cast<const char*>(data), size));
    ExportTables tables;
    tables.ReadTechnologies("db\\t.csv");
    tables.ReadProvinces("db\\t.csv");
    tables.ReadCountries("db\\t.csv");
    tables.ReadTechTeams("db\\t.csv");
    tables.ReadDeadTechTeams("db\\t.csv");
    return 0;
}
