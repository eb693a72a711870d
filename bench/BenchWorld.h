// What the benchmarks of whole game days share: the number of days a run
// takes (HALBRENT_BENCH_DAYS, default 360) and a general war to start on the
// loaded world.
#pragma once

#include <cstdlib>

#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/War.h"
#include "world/Country.h"

class CGame;

inline long BenchDays() {
    const char* env = std::getenv("HALBRENT_BENCH_DAYS");
    const long days = env ? std::atol(env) : 360;
    return days > 0 ? days : 360;
}

// A war of country a against country b, each alone on its side. The caller
// recomputes the relation flags once all its wars are made.
inline void DeclareBenchWar(int a, int b) {
    auto* war = new CWar;
    war->attackers = new CAlliance;
    war->defenders = new CAlliance;
    for (CAlliance* side : {war->attackers, war->defenders}) {
        side->Init();
        side->warSide = 1;
    }
    war->attackers->members.AddTail(a);
    war->defenders->members.AddTail(b);
    war->attackerPoints.side = war->attackers;
    war->defenderPoints.side = war->defenders;
    WorldWars().AddTail(war);
}

// Every computer country goes to war with each bordering country of the
// other index parity.
inline void StartGeneralWar() {
    for (int a = 1; a < kCountryCount - 1; ++a) {
        CCountry* x = GetCountryByIndex(a);
        if (!x) continue;
        for (int b = a + 1; b < kCountryCount - 1; ++b) {
            CCountry* y = GetCountryByIndex(b);
            if (!y || (a + b) % 2 == 0 || !x->borderNeighbours[b]) continue;
            DeclareBenchWar(a, b);
        }
    }
    RecomputeAllRelationFlags();
}

// The same, as the observer of a loaded game.
inline void StartGeneralWarOnLoad(const CGame&) { StartGeneralWar(); }
