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
    for (int statements = 0; statements < 10000; ++statements) {
        const int r = parser.ReadStatement();
        if (r == -1) break;
        if (r == 0) {
            parser.NextToken(); // a stray closing brace at the top
            continue;
        }
        if (r != 1 || !parser.RhsIsBlock()) continue;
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
        if (result == -2 && parser.SkipBlock() == -1) break;
        if (result == -1) break;
    }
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
