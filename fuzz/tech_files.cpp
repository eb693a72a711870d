// Feeds arbitrary bytes to the technology readers: the first byte picks the
// army tech file or a country's technology statements, the rest is the text.
// Every path must end without a crash, a hang or a sanitizer report, keep at
// most five areas per category and leave every project owned by its country.
#include "FuzzFolder.h"
#include "core/FieldDescriptor.h"
#include "core/IdTable.h"
#include "core/Parser.h"
#include "world/Country.h"
#include "world/Technology.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The run's folder with the other categories' files there, empty, so that
// only the army file changes from one input to the next.
const fuzz::RunFolder& Folder() {
    static const fuzz::RunFolder folder("tech");
    static const bool written = [] {
        for (const char* name : {"navy", "commerce", "culture", "industry"})
            folder.write(std::string("db\\tech\\") + name + "_tech.txt", "");
        return true;
    }();
    (void)written;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::RunFolder& folder = Folder();
    if (size == 0) return 0;
    ResetObjectIds(CObjectId(), 0);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        folder.write("db\\tech\\army_tech.txt", text);
        LoadTechFiles();
        for (int c = 0; c < kTechCategoryCount; ++c)
            if (GetTechCategory(c)->areaCount > kTechAreasPerCategory) std::abort();
    } else {
        folder.write("db\\tech\\army_tech.txt",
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
