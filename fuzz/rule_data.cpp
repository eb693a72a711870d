// Feeds arbitrary bytes to the rule data readers as one of their files: the
// first byte picks the file, the rest is its content. Every path must end
// without a crash, a hang or a sanitizer report, and leave every table
// index in range.
#include "FuzzFolder.h"
#include "world/BuildingTypes.h"
#include "world/Party.h"
#include "world/RuleData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* const kFiles[] = {
    "db\\economy\\misc.txt",
    "db\\economy\\factory-input.txt",
    "db\\economy\\factory-output.txt",
    "db\\economy\\factory-construction.txt",
    "db\\economy\\factory-time.txt",
    "db\\economy\\factory-efficiency.txt",
    "db\\economy\\life-need.txt",
    "db\\economy\\pops.txt",
    "db\\economy\\conversion-costs.txt",
    "db\\reform_effects.csv",
    "db\\topology.csv",
    "db\\reforms.csv",
    "db\\parties\\parties.csv",
};
constexpr std::size_t kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Every file is there, empty, from the start; an input fills one of them
    // and leaves it empty again, so that each input reads the same folder
    // but for its own file.
    static const fuzz::RunFolder folder("rules");
    static const bool written = [] {
        for (const char* file : kFiles) folder.write(file, "");
        return true;
    }();
    (void)written;
    if (size == 0) return 0;
    const char* file = kFiles[data[0] % kFileCount];
    folder.write(file, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    LoadStartupRuleData();
    LoadGameStartRuleData();
    for (int t = 0; t < kBuildingTypeCount; ++t)
        for (const FactoryInput& in : FactoryInputList[t])
            if (in.good < 0 || in.good >= 49) std::abort();
    for (const CParty* p : GetPartyList())
        if (p->ideology < 0 || p->ideology > 6) std::abort();
    ClearGameStartRuleData();
    ResetStartupRuleData();
    folder.write(file, "");
    return 0;
}
