// The tutorial script on arbitrary bytes: every line read without a crash or
// a hang, and every step keeps to its ranges: provinces on the map, bar
// buttons 0..33, points on the screen, country indices of the tag table.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzFolder.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/TutorialScript.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

void Check(const TutorialStep& s) {
    if (s.code < -1 || s.code >= kTutorialCommandCount) __builtin_trap();
    if (TutorialValueIsProvince(s.code) && s.value != 0 && !IsProvinceId(s.value)) __builtin_trap();
    for (size_t i = 0; i < s.numbers.size(); ++i) {
        const int n = s.numbers[i];
        switch (s.code) {
        case kTutAddArrowsPid:
        case kTutSetProvinceIW:
        case kTutBuildArmy:
            if (!IsProvinceId(n)) __builtin_trap();
            break;
        case kTutAddArrows:
        case kTutDisableButtons:
        case kTutEnableButtons:
        case kTutIsButtonPress:
            if (n < 0 || n >= kButtonSlots) __builtin_trap();
            break;
        case kTutAddArrowsPos:
            if (n <= 0 || n > 1279) __builtin_trap();
            break;
        case kTutCheckMilAlliance:
        case kTutDeclareWar:
        case kTutOfferRoyalMarriage:
        case kTutOfferAlliance:
        case kTutTerritorialClaim:
            if (n <= 0 || n >= kCountryCount) __builtin_trap();
            break;
        default:
            break;
        }
    }
    if (s.code == kTutAddArrowsPos &&
        (s.numbers.size() % 2 != 0 || s.numbers.size() > 2 * kTutorialMaxPointPairs))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::RunFolder folder("tutorial_script");
    folder.write("db\\tutorial.csv", std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<TutorialStep> steps;
    ReadTutorialScript("db\\tutorial.csv", steps);
    for (const TutorialStep& s : steps)
        Check(s);
    return 0;
}
