// Feeds arbitrary bytes to the technology readers: the first byte picks the
// army tech file or a country's technology statements, the rest is the text.
// Every path must end without a crash, a hang or a sanitizer report, keep at
// most five areas per category and leave every project owned by its country.
#include "core/FieldDescriptor.h"
#include "core/IdTable.h"
#include "core/Parser.h"
#include "platform/Files.h"
#include "world/Country.h"
#include "world/Technology.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("halbrent-fuzz-tech-" + std::to_string(std::rand()));
        std::filesystem::create_directories(p);
        setenv("HALBRENT_ERRORS", "ignore", 0);
        return p;
    }();
    if (size == 0) return 0;
    platform::setGameFolder(folder);
    ResetObjectIds(CObjectId(), 0);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        platform::writeFile("db\\tech\\army_tech.txt", text);
        LoadTechFiles();
        for (int c = 0; c < kTechCategoryCount; ++c)
            if (GetTechCategory(c)->areaCount > kTechAreasPerCategory) std::abort();
    } else {
        platform::writeFile("db\\tech\\army_tech.txt",
                            "technology = { area = { application = { id = 1 } application = { id = 2 } } }");
        LoadTechFiles();
        CCountry country(5);
        CParser parser("fuzz", text.data(), text.size());
        parser.ReadToEnd([&]() -> int {
            if (!IsCountryTechKey(parser.Lhs().kind)) return 0;
            return ReadCountryTechStatement(parser, country, (data[0] & 2) != 0);
        });
        for (const CTechProject* p : country.researchProjects)
            if (p->country != &country) std::abort();
        CBlockField block;
        WriteCountryTechStatements(block, country);
    }
    FreeTechFiles();
    ClearIdTable();
    return 0;
}
