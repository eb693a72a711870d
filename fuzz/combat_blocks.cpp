// Feeds arbitrary bytes to the battle reader as the "combat" entries of a
// save: every path must end without a crash, a hang or a sanitizer report,
// an entry with an unknown key must leave the rest of its block unread by
// the reader around it, and a battle it makes must name a province.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/Keywords.h"
#include "core/Parser.h"
#include "military/Combat.h"
#include "world/Province.h"

namespace {

struct World {
    World() {
        setenv("HALBRENT_ERRORS", "ignore", 0);
        CreateProvinceArray();
        for (int id = 1; id <= kProvinceLastId; ++id) {
            GetProvince(id)->number = id;
            GetProvince(id)->topology = id % 8;
        }
        InstallCombatProvinceHooks();
    }
};

// Battles of the last input go again, so that ids and memory stay bounded.
void ClearBattles() {
    for (int id = 1; id <= kProvinceLastId; ++id) {
        CProvince* p = GetProvince(id);
        while (p->battles && !p->battles->IsEmpty()) {
            const CObjectId battle = p->battles->First()->value->GetId();
            const int before = p->battles->GetCount();
            p->RemoveCombat(battle);
            if (p->battles && p->battles->GetCount() == before) std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    CParser parser("fuzz", reinterpret_cast<const char*>(data), size);
    int statements = 0;
    parser.ReadToEnd([&]() -> int {
        if (++statements > 10000) return -1;
        if (!parser.RhsIsBlock()) return 0;
        int answer = 0;
        if (CCombat* battle = LoadCombat(parser, &answer))
            if (!IsProvinceId(battle->provinceId)) std::abort();
        return answer;
    });
    ClearBattles();
    return 0;
}
