// Where a unit's counter, path arrow and direction arrow stand on the map, in
// map coordinates. The sprites that show them take these points; the numbers
// are the unit's own.
#pragma once

#include <vector>

#include "world/Province.h"

class CUnit;

// The width of the map in map coordinates: a step east or west by more than
// kMapWrapLimit is the short way round the other side.
inline constexpr int kMapWrapWidth = 29952;
inline constexpr int kMapWrapLimit = 15000;

// The counter's point in a counter state: 0 at rest (a fleet in a land
// province at its harbour point, otherwise the province centre); 1 attacker
// (centre x - 16, y + 16 for armies, y - 16 for fleets); 2 defender (centre
// x + 16, y - 16 for armies, y + 16 for fleets); 3 moving (a fleet in a land
// province at the harbour point, otherwise the centre moved by (-12, +12));
// any other state (0, 0). An army aboard a fleet stands where its fleet
// does.
SMapPoint CounterPoint(const CUnit& unit, int state);

// The point of a path province for the unit's kind: a fleet's arrow runs
// through the harbour points of land provinces and the centres of sea zones,
// an army's through the centres.
SMapPoint PathPoint(const CUnit& unit, int province);

// The path arrow from the counter's point through the points of the path
// provinces (empty unless the unit has a path).
std::vector<SMapPoint> MovePathPoints(const CUnit& unit);
// The points of the path provinces after the first `done` of them, as the
// arrow appends them when a path is extended.
std::vector<SMapPoint> MovePathPointsFrom(const CUnit& unit, int done);

// The direction of the unit's next step: from the centre of its province (the
// carrying fleet's for an army aboard) to the centre of the next path
// province, the east-west difference taken the short way round. False (and
// no direction) with an empty path.
bool MoveDirection(const CUnit& unit, SMapPoint& direction);

// An east-west difference taken the short way round the map.
int WrapDeltaX(int dx);
