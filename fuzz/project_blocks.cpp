// Feeds arbitrary bytes to the block readers of province projects,
// constructions and units under recruitment as script text: every path must
// end without a crash, a hang or a sanitizer report, and a reader must never
// consume more than its own block.
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/Scheduler.h"
#include "world/Construction.h"
#include "world/Development.h"
#include "world/Province.h"
#include "world/ProvinceProject.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The province array lets a construction schedule its expiry.
    CreateProvinceArray();
    CProvince* province = GetProvince(40);
    province->number = 40;
    CParser parser("fuzz", reinterpret_cast<const char*>(data), size);
    int statements = 0;
    parser.ReadToEnd([&]() -> int {
        if (++statements > 10000) return -1;
        if (!parser.RhsIsBlock()) return 0;
        int result = 0;
        switch (parser.Lhs().kind) {
        case KW_project:
            result = ReadProvinceProject(*province, parser);
            break;
        case KW_construction:
            result = ReadProvinceConstruction(*province, parser);
            break;
        default: {
            CDevelopment development;
            result = development.Read(parser);
            break;
        }
        }
        return result == -2 ? parser.SkipBlock() : result;
    });
    while (auto* n = province->constructions.First()) {
        CConstruction* c = n->value;
        province->constructions.RemoveNode(n);
        delete c;
    }
    delete province->project;
    province->project = nullptr;
    GetScheduler().Clear();
    return 0;
}
