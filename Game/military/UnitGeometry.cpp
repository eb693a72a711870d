/*
 * Turns a unit's province, state and path into map points for the counter and the arrows. The
 * counter and direction functions start from the standing province, which lets an army aboard
 * follow its fleet, while path points are looked up by province id. A province that is not found
 * gives the point (0, 0) or, for a direction, false.
 */
#include "military/UnitGeometry.h"

#include "military/Army.h"
#include "military/Navy.h"
#include "military/Unit.h"

namespace {

// The province the unit's counter stands in: the carrying fleet's for an
// army aboard.
const CProvince* StandingProvince(const CUnit& unit) {
    // The fleet's province is used only while the army's own province is 0; an army with a
    // province of its own stands there even if carrier is set.
    if (const CArmy* a = unit.AsArmy(); a && a->carrier && unit.province == 0)
        return a->carrier->GetProvince();
    return unit.GetProvince();
}

bool IsLand(const CProvince& p) { return !p.IsWater(); }

} // namespace

// Corrects by one map width at most, so dx must be the difference of two points on the map. From x
// = 100 to x = 29900 dx is 29800, over the limit, and becomes -152: a short step west.
int WrapDeltaX(int dx) {
    if (dx > kMapWrapLimit) return dx - kMapWrapWidth;
    if (dx < -kMapWrapLimit) return dx + kMapWrapWidth;
    return dx;
}

SMapPoint CounterPoint(const CUnit& unit, int state) {
    const CProvince* p = StandingProvince(unit);
    if (!p) return {};
    const bool fleetInPort = unit.IsNavy() && IsLand(*p);
    const SMapPoint c = p->mapPoint;
    const int fleetSign = unit.IsNavy() ? -1 : 1;
    switch (state) {
    case 0: return fleetInPort ? p->harbourPosition : c;
    case 1: return {c.x - 16, c.y + 16 * fleetSign};
    case 2: return {c.x + 16, c.y - 16 * fleetSign};
    case 3: return fleetInPort ? p->harbourPosition : SMapPoint{c.x - 12, c.y + 12};
    default: return {};
    }
}

SMapPoint PathPoint(const CUnit& unit, int province) {
    const CProvince* p = FindProvince(province);
    if (!p) return {};
    return unit.IsNavy() && IsLand(*p) ? p->harbourPosition : p->mapPoint;
}

std::vector<SMapPoint> MovePathPointsFrom(const CUnit& unit, int done) {
    std::vector<SMapPoint> points;
    int i = 0;
    for (int id : unit.path)
        if (i++ >= done) points.push_back(PathPoint(unit, id));
    return points;
}

std::vector<SMapPoint> MovePathPoints(const CUnit& unit) {
    if (unit.path.IsEmpty()) return {};
    std::vector<SMapPoint> points{CounterPoint(unit, unit.counterState)};
    for (const SMapPoint& p : MovePathPointsFrom(unit, 0)) points.push_back(p);
    return points;
}

// Measures between province centres even for a fleet in port, whose counter stands at the harbour
// point. On false, direction is left untouched.
bool MoveDirection(const CUnit& unit, SMapPoint& direction) {
    const CProvince* from = StandingProvince(unit);
    const CProvince* to = FindProvince(unit.GetNextPathProvince());
    if (!from || !to) return false;
    direction = {WrapDeltaX(to->mapPoint.x - from->mapPoint.x), to->mapPoint.y - from->mapPoint.y};
    return true;
}
