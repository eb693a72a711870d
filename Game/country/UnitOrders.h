// Who may order a unit: the checks the two unit executors make of a request
// against the machine it came from.
#pragma once

#include "country/RequestChecks.h"

struct CObjectId;
class CUnit;
class CZUEvent;

// Logs in the net log that a request from another machine was dropped (a
// request of this machine is dropped without a word).
void PeerRefused(const CZUEvent& m, const char* why);
// The live unit of that id, or null.
CUnit* FindUnitById(const CObjectId& id);
// Whether the request may speak for the unit: always from this machine or
// the simulating one; from another machine only when its player's country
// owns the unit, has it lent to it or was handed military control by its
// owner (else the request is logged).
bool MayOrderUnit(const CZUEvent& m, const CUnit& unit);
// The unit, when it exists and the request may order it.
CUnit* FindOrderedUnit(const CZUEvent& m, const CObjectId& id);
