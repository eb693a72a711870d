// The working state of a country's computer economy: its daily mode and
// construction focus, the goods records the production decisions compare,
// the choices that wait until they are affordable and the force plan. Kept
// on the country (the computer's agents and the trade automation read the
// desired sizes too); not saved: the day step rebuilds what it needs.
#pragma once

#include <vector>

#include "world/Price.h"

class CReform;

struct SRgoCandidate {
    int province = 0;
    float score = 0.0f;
};

struct SAIEconomyState {
    static constexpr int kUnitTypes = 25;
    static constexpr int kNoFactory = 59;

    // 0 normal, 1 outpaced by a rival, 2 (set elsewhere, kept), 3 at war.
    int aiMode = 0;
    // The construction focus: 0 none chosen, 1 factories, 2 railroads, 4 forts.
    int economyMode = 0;
    // Set: the next focus roll is skipped once (the focus stays railroads).
    bool skipModeRoll = false;

    // The goods records, rebuilt every day.
    CPrice goodsRequired;     // inputs of every factory today
    CPrice goodsToKeep;       // what the trade automation holds back
    CPrice goodsOutput;       // last output by good
    CPrice goodsCapacity;     // resource output plus factory levels by good
    CPrice idleFactoryInputs; // booked inputs of factories that did not produce
    // The most one buildable unit type (model and the country's type record)
    // and one unlocked division extra cost in each good; rebuilt at game
    // start and whenever a unit type or extra is allowed or withdrawn.
    CPrice maxUnitPrice;
    CPrice maxExtraPrice;

    // Choices carried over until they can be afforded.
    int pendingFactoryType = kNoFactory;
    int pendingFactoryProvince = 0;
    int railroadTarget = 0;
    int fortTarget = 0;
    std::vector<SRgoCandidate> rgoCandidates;

    // The reform waiting until cash covers its one-time cost (none: null),
    // with its kind 0..10, level and score.
    const CReform* reformPlan = nullptr;
    int reformPlanKind = 0;
    int reformPlanLevel = 0;
    float reformPlanScore = 0.0f;
    // The colonial province chosen (0: none) and the project kind to start
    // there: 0 coaling station, 1 mission, 3 trade post.
    int colonyTarget = 0;
    int colonyProjectKind = 0;
    // The country index that competes most for the colonial areas it wants
    // (0: none).
    int colonialRival = 0;

    // The force plan, by unit type 0..24.
    int unitsCounted[kUnitTypes] = {};
    int unitsQueued[kUnitTypes] = {};
    int unitsToBuild[kUnitTypes] = {};
    int desiredArmySize = 1;
    int desiredNavySize = 1;
    int landDivisionCount = 0;
    int navalDivisionCount = 0;
    bool buildLandFirst = true;
};
