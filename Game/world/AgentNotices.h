// What the diplomacy and war handlers tell the computer opponents' agents:
// the four notifications an agent answers, and the adapters that the
// handlers pass to the walk over all agents of one kind.
#pragma once

#include <functional>

class CAgentNotices {
public:
    virtual ~CAgentNotices() = default;
    virtual void OnProvinceControl(int, int) {}
    virtual void OnPeace(int, int) {}
    virtual void OnWar(int, int) {}
    virtual void OnAlliance(int, int) {}
    // A leader arrived: its country's index and its kind.
    virtual void OnLeader(int, int) {}
};

using AgentAdapter = void (*)(CAgentNotices& agent, int a, int b);

void NotifyAgentProvinceControl(CAgentNotices& agent, int a, int b);
void NotifyAgentPeace(CAgentNotices& agent, int a, int b);
void NotifyAgentWar(CAgentNotices& agent, int a, int b);
void NotifyAgentAlliance(CAgentNotices& agent, int a, int b);
void NotifyAgentLeader(CAgentNotices& agent, int a, int b);

// The computer opponents' agent registry fills this walk (every agent of the
// kind, only where the computer opponents run); while it is empty nobody is
// told.
using AgentWalk = std::function<void(int kind, AgentAdapter adapter, int a, int b)>;
AgentWalk& AgentWalkSeam();
// Tells every agent of the kind through the adapter.
void NotifyAgents(int kind, AgentAdapter adapter, int a, int b);

// The agent kind told of a peace made.
constexpr int kAgentKindPeace = 15;
// The agent kind told of a leader's arrival.
constexpr int kAgentKindLeader = 28;
