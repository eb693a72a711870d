// The two host executors of units. The unit request executor {2, 1} disbands
// and merges units and cancels constructions; the unit executor {2, 3} moves
// units: it turns a move order into a path and runs the move leg by leg, each
// leg a dated arrival message the host sends to itself, broadcasting every
// step so that each machine shows the same movement. Both act only on the
// machine that runs the simulation.
#pragma once

#include "core/Date.h"

class CArmy;
class CCountry;
class CDivision;
struct CObjectId;
class CUnit;
class CUnitList;
class CZUEvent;

// Where the executors reach what is built elsewhere.
struct SUnitExecutorSeams {
    // The battle side of a unit in battle asks to withdraw it toward the
    // province (its own retreat choice); the host state checker fills it.
    void (*withdraw)(CUnit& unit, int province) = nullptr;
};
SUnitExecutorSeams& UnitExecutorSeams();

// {2, 1}: 60 disband, 69 merge, 83 (no effect), 240 cancel a construction.
// Answers 0, or 3 for a merge refused because a unit is being deleted. A
// request from another machine for a unit (or construction) of a country its
// player neither owns nor commands is dropped and logged.
int ExecuteUnitRequest(CZUEvent* message);

class CUnitExecutor {
public:
    // {2, 3}: 43 patrol, 50 move order, 53 go to a friendly province, 56 leg
    // arrival, 116 expeditionary force, 220 and 221 remembered tasks.
    static int OnMessage(CZUEvent* message);

    // Finds the path to the target and broadcasts it; schedules the first
    // leg when the unit was idle or a replacing order changes its next step.
    // A zero start date means today.
    static void AddDestination(CUnit* unit, int target, bool replace, const CDate& start);
    // Stores the leg's dates on the unit, sends them to the other machines
    // and schedules the arrival at `to` (from 0: the carrying fleet's
    // province). The leg takes at least a day and starts at `start` when
    // that lies after today, else today.
    static void ScheduleLeg(CUnit& unit, int from, int to, const CDate& start);
    // A leg's arrival (message 56): the unit enters, boards, lands or stops;
    // nothing when the ticket is not the unit's pending one.
    static void Arrival(const CObjectId& unitId, int province, uint16_t ticket);
    // The army boards the fleet of the list with the most free room.
    static void Embark(CUnitList& fleets, CArmy& army);
    // A retreating unit goes on toward its retreat choice (or is destroyed
    // with nowhere to go); any other moving unit stops.
    static void ContinueOrCancelMove(CUnit& unit);
    // The move of a unit leaving a lost battle toward `target`, `daysSpent`
    // of the leg already behind it.
    static void StartRetreatMove(CUnit& unit, int target, int daysSpent);
    // The unit's scheduled arrival is forgotten: when it comes due, its
    // ticket no longer matches and it changes nothing.
    static void CancelPendingArrival(CUnit& unit);
};

// Register both executors with the host dispatcher and the unit's hook for
// stopping, resp. take them out again.
void CreateUnitExecutor();
void DeleteUnitExecutor();
