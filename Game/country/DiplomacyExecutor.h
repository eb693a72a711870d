// The diplomacy executor {2, 9}: on the machine that runs the simulation it
// checks every diplomatic request (actions, alliances, wars, calls to honour,
// access, guarantees, peace, releases) against the state here, draws the
// result where there is one and broadcasts the execute messages that every
// machine applies through the receiving country's handlers.
#pragma once

class CZUEvent;

class CDiplomacyExecutor {
public:
    // Answers 0. Nothing where the simulation does not run. A request that
    // fails its check is dropped silently. A request from another machine
    // that speaks for a country other than the one its player plays, that
    // its sender could not send here, or an answer to an offer this machine
    // never passed on, is dropped and logged in the net log.
    static int OnMessage(CZUEvent* message);
};

// Makes the executor and registers it with the host dispatcher, resp. takes
// it out again and forgets the offers it passed on.
void CreateDiplomacyExecutor();
void DeleteDiplomacyExecutor();

// How many trade offers, alliance invitations, join requests and peace
// offers the executor remembers as passed on (tests).
int DiplomacyExecutorPendingCount();
