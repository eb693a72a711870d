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
        if (result == -2 && parser.SkipBlock() == -1) break;
        if (result == -1) break;
    }
    return 0;
}
