// Who may make a request: the checks every host executor makes of a request
// against the machine it came from. A request posted on this machine, or by
// the machine that runs the simulation, speaks for anybody; one from another
// machine only for the country its player plays. Refused requests are
// written to the net log.
#pragma once

class CZUEvent;

// The request was posted on this machine or by the simulating one.
bool RequestFromSimulation(const CZUEvent& m);
// Writes to the net log that the request was dropped, and why. Answers false.
bool RefuseRequest(const CZUEvent& m, const char* why);
// The request speaks for country `index` (-1: none found, which no other
// machine may name); refused and logged otherwise.
bool SpeaksFor(const CZUEvent& m, int index);
// Values another machine can only have made up (`valid` false): refused and
// logged from another machine.
bool PeerMayUse(const CZUEvent& m, bool valid, const char* why);
