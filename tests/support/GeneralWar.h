// A general war on a loaded world, declared through the game's own war
// command: for each pair of countries of the other index parity whose land
// provinces touch, one asks the diplomacy executor for war on the other
// (message 195, as the diplomacy window's button does), and the executor
// checks it and makes the war with its sides, relation flags, calls to arms
// and messages. The year-long runs of the tests and the benchmarks share it.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/War.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"

struct SGeneralWarCounts {
    int pairs = 0;          // bordering pairs of the other index parity
    int alreadyAtWar = 0;   // of them, at war before the declarations
    int declared = 0;       // at war through a declaration made here
    int refused = 0;        // neither could declare on the other
    int newWars = 0;        // wars the world gained
    int countries = 0;      // countries in a pair
    int countriesAtWar = 0; // of them, at war with a neighbour of a pair
};

// Pairs (a < b) of countries of the other index parity whose provinces touch
// by land, found from the map itself, in index order.
inline std::vector<std::pair<int, int>> GeneralWarPairs() {
    std::vector<char> pair(static_cast<size_t>(kCountryCount) * kCountryCount, 0);
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->owner || p->IsWater()) continue;
        for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
            const CProvince* q = FindProvince(p->GetAdjacency(i).neighbour);
            if (!q || !q->owner || q->IsWater()) continue;
            const int a = std::min(p->owner->GetIndex(), q->owner->GetIndex());
            const int b = std::max(p->owner->GetIndex(), q->owner->GetIndex());
            if ((a + b) % 2 == 0 || a < 1 || b >= kCountryCount - 1) continue;
            pair[static_cast<size_t>(a) * kCountryCount + b] = 1;
        }
    }
    std::vector<std::pair<int, int>> pairs;
    for (int a = 1; a < kCountryCount - 1; ++a)
        for (int b = a + 1; b < kCountryCount - 1; ++b)
            if (pair[static_cast<size_t>(a) * kCountryCount + b] && GetCountryByIndex(a) &&
                GetCountryByIndex(b))
                pairs.emplace_back(a, b);
    return pairs;
}

// Declares the general war on the world as it stands: the lower index asks
// first, the other when the lower may not, each for the ordinary war and
// else for a colonial war (the war a primitive country can be in). The
// executor refuses a pair in an alliance, with access, on one war side or
// tied as subjects, and a country that already fights a war may not
// declare another: a pair of two countries at war already stays at peace.
inline SGeneralWarCounts DeclareGeneralWar() {
    SGeneralWarCounts n;
    const int warsBefore = WorldWars().GetCount();
    auto atWar = [](int a, int b) {
        const CRelationTable* table = RelationTableOf(a);
        const CRelation* r = table ? table->Get(b) : nullptr;
        return r && r->atWar;
    };
    const std::vector<std::pair<int, int>> pairs = GeneralWarPairs();
    for (const auto& [a, b] : pairs) {
        ++n.pairs;
        if (atWar(a, b)) {
            ++n.alreadyAtWar;
            continue;
        }
        CCountry* x = GetCountryByIndex(a);
        CCountry* y = GetCountryByIndex(b);
        if (x->CanDeclareWar(b, false))
            x->PostDeclareWarRequest(b, 0);
        else if (y->CanDeclareWar(a, false))
            y->PostDeclareWarRequest(a, 0);
        else if (x->CanDeclareColonialWar(b, false))
            x->PostDeclareWarRequest(b, 1);
        else if (y->CanDeclareColonialWar(a, false))
            y->PostDeclareWarRequest(a, 1);
        ++(atWar(a, b) ? n.declared : n.refused);
    }
    n.newWars = WorldWars().GetCount() - warsBefore;
    std::vector<char> inPair(kCountryCount, 0), fighting(kCountryCount, 0);
    for (const auto& [a, b] : pairs) {
        inPair[static_cast<size_t>(a)] = inPair[static_cast<size_t>(b)] = 1;
        if (atWar(a, b)) fighting[static_cast<size_t>(a)] = fighting[static_cast<size_t>(b)] = 1;
    }
    n.countries = static_cast<int>(std::count(inPair.begin(), inPair.end(), 1));
    n.countriesAtWar = static_cast<int>(std::count(fighting.begin(), fighting.end(), 1));
    return n;
}

// What the last DeclareGeneralWarOnLoad made.
inline SGeneralWarCounts& GeneralWarCounts() {
    static SGeneralWarCounts counts;
    return counts;
}

// The same, as the observer of a loaded game (SetGameLoadedObserver).
inline void DeclareGeneralWarOnLoad(const CGame&) {
    GeneralWarCounts() = DeclareGeneralWar();
}
