// Feeds arbitrary bytes to the peace offer's block reader as script text:
// every path ends without a crash, a hang or a sanitizer report, however many
// province ids or owners a block lists.
#include "core/Parser.h"
#include "military/PeaceOffer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CParser parser("fuzz", reinterpret_cast<const char*>(data), size);
    int statements = 0;
    parser.ReadToEnd([&]() -> int {
        if (++statements > 10000) return -1;
        if (!parser.RhsIsBlock()) return 0;
        CPeaceOffer offer;
        const int result = offer.Read(&parser);
        if (offer.provinces.size() > size_t(kPeaceOfferMaxProvinces) || offer.newOwners.size() != offer.provinces.size())
            __builtin_trap();
        return result == -2 ? parser.SkipBlock() : result;
    });
    return 0;
}
