// Reference finders for the path searches, written from what the transport
// and safe land finders' rules say: the search's plain body with the
// finders' virtual operations, each step's cost worked out at every
// relaxation, and the mover's own rules and the enemy units asked of the
// unit itself every time. A finder whose search keeps answers (step costs,
// entry answers, the direct calls of a final class) must find the same
// paths as these.
#pragma once

#include "military/PathFinder.h"
#include "military/Unit.h"
#include "military/UnitWorld.h"
#include "world/Country.h"
#include "world/Geography.h"
#include "world/Province.h"
#include "world/Terrain.h"

namespace plain_paths {

inline int IdOf(const CProvince& p) { return static_cast<int>(&p - GetProvinceAt(0)); }
inline bool IsSea(const CProvince& p) { return p.topology == kTopologyOcean || p.topology == kTopologyLake; }

// Neither the mover's rules forbid the province nor an enemy unit stands there.
inline bool MoverAdmits(const CUnit* mover, const CProvince& p) {
    if (mover && !mover->CanEnter(IdOf(p))) return false;
    return !(mover && mover->owner && HasEnemyUnit(p, mover->owner->GetIndex()));
}

// The rules a plain finder takes from the real one as they are: the start
// and each step's cost.
template <class Rules> class CPlainFinder : public CPathFinder {
public:
    bool CanStart(const CUnit* mover, const CProvince& start, const CProvince& goal) override {
        return m_Rules.CanStart(mover, start, goal);
    }
    float StepCost(const CUnit* mover, const CProvince& current, const CProvince& neighbour,
                   const SAdjacency& record) override {
        return m_Rules.StepCost(mover, current, neighbour, record);
    }

protected:
    Rules m_Rules;
};

class CPlainTransportFinder : public CPlainFinder<CTransportPathFinder> {
public:
    bool CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const SAdjacency& record) override {
        if (!CPathFinder::CanEnter(mover, goal, current, neighbour, record)) return false;
        if (neighbour.area == kAreaLake) return false;
        if (IdOf(neighbour) == IdOf(goal)) return true;
        if (current.IsLand() && HasSeaMark(current) && IsSea(neighbour)) return false;
        return MoverAdmits(mover, neighbour);
    }
    float Heuristic(const CUnit* mover, const CProvince& node, const CProvince& goal) override {
        return m_Rules.Heuristic(mover, node, goal);
    }
    void Visit(const CProvince& node) override { m_Rules.Visit(node); }
};

class CPlainSafeLandFinder : public CPlainFinder<CLandPathFinder> {
public:
    bool CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const SAdjacency& record) override {
        if (!CPathFinder::CanEnter(mover, goal, current, neighbour, record)) return false;
        if (IdOf(neighbour) == IdOf(goal)) return true;
        if (neighbour.IsWater()) return false;
        return MoverAdmits(mover, neighbour);
    }
};

// The land finder's rules without its own search: every goal, a neighbour
// of the start or not, is searched for.
class CPlainLandFinder : public CPlainFinder<CLandPathFinder> {
public:
    bool CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const SAdjacency& record) override {
        return m_Rules.CanEnter(mover, goal, current, neighbour, record);
    }
};

} // namespace plain_paths
