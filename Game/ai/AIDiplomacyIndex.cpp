#include "ai/AIDiplomacyIndex.h"

#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/War.h"
#include "world/CountryTag.h"

namespace {

bool IsIndexed(int country) { return country >= 0 && country < kCountryCount; }

// The side records of each war of the list, in its order.
void TakeSides(std::vector<const CAlliance*>& sides) {
    sides.clear();
    for (const CWar* war : WorldWars()) {
        sides.push_back(war ? war->attackers : nullptr);
        sides.push_back(war ? war->defenders : nullptr);
    }
}

// Whether the wars of the list still have those sides.
bool SidesHold(const std::vector<const CAlliance*>& sides) {
    size_t k = 0;
    for (const CWar* war : WorldWars()) {
        if (k + 2 > sides.size() || sides[k] != (war ? war->attackers : nullptr) ||
            sides[k + 1] != (war ? war->defenders : nullptr))
            return false;
        k += 2;
    }
    return k == sides.size();
}

struct SShared {
    SDiplomacyIndex index;
    bool built = false;
    std::uint64_t version = 0;
    const void* wars = nullptr;
    const void* alliances = nullptr;
    // Which sides the wars had: a war's sides are set as it is made, before
    // their members are added, so the version alone would do; checked all
    // the same.
    std::vector<const CAlliance*> sides;
    std::uint64_t builds = 0;
};

SShared& Shared() {
    static SShared shared;
    return shared;
}

} // namespace

void BuildDiplomacyIndex(SDiplomacyIndex& index) {
    index.warsOf.Begin(kCountryCount);
    for (CWar* war : WorldWars()) {
        if (!war) continue;
        for (const CAlliance* side : {war->attackers, war->defenders})
            if (side)
                for (int m : side->members)
                    if (IsIndexed(m)) index.warsOf.Add(m, war);
    }
    index.warsOf.End();
    index.alliancesOf.Begin(kCountryCount);
    for (const CAlliance* a : WorldAlliances()) {
        if (!a) continue;
        for (int m : a->members)
            if (IsIndexed(m)) index.alliancesOf.Add(m, a);
    }
    index.alliancesOf.End();
}

const SDiplomacyIndex& SharedDiplomacyIndex() {
    SShared& s = Shared();
    const std::uint64_t version = WarAndAllianceListsVersion();
    const void* wars = &WorldWars();
    const void* alliances = &WorldAlliances();
    bool holds = s.built && version == s.version && wars == s.wars && alliances == s.alliances;
    if (holds) holds = SidesHold(s.sides);
    if (!holds) {
        BuildDiplomacyIndex(s.index);
        TakeSides(s.sides);
        s.version = version;
        s.wars = wars;
        s.alliances = alliances;
        s.built = true;
        ++s.builds;
    }
    return s.index;
}

std::uint64_t SharedDiplomacyIndexBuilds() { return Shared().builds; }
