// Feeds arbitrary bytes to the block readers of the world model (ledger,
// accepted cultures, revolt set-up) as script text: every path must end
// without a crash, a hang or a sanitizer report, and a reader must never
// consume more than its own block.
#include "core/Parser.h"
#include "world/CountrySetup.h"
#include "world/CultureSet.h"
#include "world/Ledger.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CParser parser("fuzz", reinterpret_cast<const char*>(data), size);
    int statements = 0;
    parser.ReadToEnd([&]() -> int {
        if (++statements > 10000) return -1;
        if (!parser.RhsIsBlock()) return 0;
        int result = 0;
        switch (parser.Lhs().kind) {
        case KW_ledger: {
            CLedger ledger;
            result = ledger.Read(parser);
            break;
        }
        case KW_culture: {
            CCultureSet cultures;
            result = cultures.Read(parser);
            break;
        }
        default: {
            CCountrySetup setup;
            result = setup.Read(parser);
            break;
        }
        }
        return result == -2 ? parser.SkipBlock() : result;
    });
    return 0;
}
