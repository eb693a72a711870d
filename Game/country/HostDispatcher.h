// The host dispatcher {2, 1}: the one object through which requests reach
// the host executors, and only on the machine that runs the simulation.
#pragma once

#include "core/IdTable.h"
#include "core/NamedObject.h"

class CZUEvent;

// An executor's entry: its answer to a request handed to it.
using HostExecutor = int (*)(CZUEvent* message);

// Executor ids n of {2, n} that the dispatcher hands requests to; {2, -1}
// offers a request to all of them in this order.
inline constexpr int kHostExecutorIds[] = {1, 2, 3, 5, 6, 9};

class CHostDispatcher : public CNamedObject, public CIdRef {
public:
    CHostDispatcher();
    ~CHostDispatcher() override;

    // Nothing where the simulation does not run; else by the id part n of
    // the recipient: -1 offers the message to every executor in the order
    // of kHostExecutorIds whatever each answers (answer 0); 1, 2, 3, 5, 6 or
    // 9 hands it to that executor alone with its answer; any other n
    // (4, 7, 8, 0, ...) answers 0.
    int HandleEvent(CZUEvent* message) override;
    int Read(CParser* parser) override;
};

// The executor of id n (one of kHostExecutorIds; others are ignored). Each
// executor sets its entry when it is created and clears it when deleted.
void SetHostExecutor(int n, HostExecutor executor);
HostExecutor GetHostExecutor(int n);

// A watch on the requests the dispatcher hands to the executors, for the
// scripted runs' logs: called with the executor's id n just before the
// executor takes the message. Null: nobody watches (the start state).
using HostExecutorWatch = void (*)(int n, const CZUEvent& message);
HostExecutorWatch& ExecutorWatch();

// The running game's dispatcher, or null.
CHostDispatcher* GetHostDispatcher();
// Makes the dispatcher (deleting one left from an earlier game) and installs
// it as the router's receiver of the game id and of every id of type 2.
void CreateHostDispatcher();
// Uninstalls and deletes it.
void DeleteHostDispatcher();
