// Feeds arbitrary bytes to the two readers of pops: as script text to the
// pop block reader (`pop = { ... }` statements), and as a scenario pop table.
// Every path must end without a crash, a hang or a sanitizer report; every
// pop made must have its fields in range.
#include "FuzzFolder.h"
#include "core/Parser.h"
#include "world/Pop.h"
#include "world/PopFile.h"
#include "world/PopTypes.h"
#include "world/Province.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void CheckRanges(const CPop& pop) {
    if (pop.type < 0 || pop.type > 9 || pop.culture < 0 || pop.culture > 328 || pop.religion < 0 ||
        pop.religion > 32 || pop.ideology < 0 || pop.ideology > 6 || pop.dominantIssue < 0 ||
        pop.dominantIssue > 17 || pop.secondaryIssue < 0 || pop.secondaryIssue > 17 || !(pop.size >= 0.0f) ||
        !(pop.size <= 1.0f) || !(pop.militancy >= 0.0f) || !(pop.militancy <= 10.0f) ||
        !(pop.consciousness >= 0.0f) || !(pop.consciousness <= 10.0f))
        std::abort();
}

void ReadBlocks(const uint8_t* data, size_t size) {
    CParser parser("fuzz", reinterpret_cast<const char*>(data), size);
    int statements = 0;
    parser.ReadToEnd([&]() -> int {
        if (++statements > 10000) return -1;
        if (!parser.RhsIsBlock()) return 0;
        CPop pop(kPopFarmers);
        const int result = pop.Read(parser);
        CheckRanges(pop);
        return result;
    });
}

void ReadTable(const fuzz::RunFolder& folder, const uint8_t* data, size_t size) {
    folder.write("db\\pops.csv", std::string_view(reinterpret_cast<const char*>(data), size));
    LoadPopFile("db\\pops.csv");
    for (int id = 1; id <= kProvinceLastId; ++id) {
        CProvince* p = GetProvince(id);
        for (CPop* pop : p->pops) CheckRanges(*pop);
        p->ClearDynamic();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::RunFolder folder("pops");
    static const bool provinces = [] {
        CreateProvinceArray();
        return true;
    }();
    (void)provinces;
    ReadBlocks(data, size);
    ReadTable(folder, data, size);
    return 0;
}
