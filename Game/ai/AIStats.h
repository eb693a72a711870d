// Counts of the orders the computer opponents' agents gave since the last
// reset: what a headless run reports about the computer's forces.
#pragma once

struct SAIOrderCounts {
    long buildOrders = 0;      // 280
    long deployedIntoUnits = 0; // 281
    long deployedToPool = 0;   // 284
    long reinforcements = 0;   // 105
    long mobilisations = 0;    // 362
    long reserves = 0;         // 360
    long shipsScrapped = 0;    // 102 of an obsolete ship
    long fleetsDisbanded = 0;  // 60 of an idle fleet without a port
    long expeditions = 0;      // 116
    long transportsStarted = 0;
    long transportsFinished = 0;
    long transportsCancelled = 0;
    long transportsLanded = 0; // finished with the army set ashore in another cluster than it left
    long garrisonMoves = 0;     // armies the garrison plans sent inside a cluster
    long garrisonOverland = 0;  // surplus armies sent overland to a cluster that lacks them
    long garrisonShipped = 0;   // surplus pieces handed to transports
    long coverSent = 0;         // armies the cover plans sent to contested fort claims
    long coverShipped = 0;      // of them by transport
    long redeployedDivisions = 0; // ready pool divisions put into garrison armies
    long frontsSplit = 0;        // fronts made for the part of a front's cluster that split off
    long frontPanics = 0;        // fronts that asked the King for divisions in a panic
    long panicDivisions = 0;     // divisions the King gave them
    long offensiveAttacks = 0;   // targets the fronts' offensives attacked, with one arrival date each
    long frontWithdrawals = 0;   // battle sides the fronts withdrew
    long landAttacksStarted = 0; // land attack plans
    long landAttacksFinished = 0;
    long landAttacksCancelled = 0;
    long invasionsStarted = 0; // invasion plans
    long invasionsFinished = 0;
    long invasionsCancelled = 0;
};

SAIOrderCounts& AIOrderCounts();

class CAIEventReceiver;

// Where the computer's time goes, for the benchmarks: while a meter is
// installed, every tick of an agent, every notice an agent is handed and the
// steps marked with CAIMeteredStep report their start and their end to it
// (Requests: a King's pass over one of its request lists).
// The game never installs one, and nothing the game decides reads it.
enum class EAIStep { Tick, Notice, Redeploy, Retreat, Requests };

struct SAIStepMeter {
    void (*begin)(const CAIEventReceiver& agent, EAIStep step) = nullptr;
    void (*end)() = nullptr;
};

SAIStepMeter& AIStepMeter();

// Reports the step of the agent for its scope to the installed meter.
class CAIMeteredStep {
public:
    CAIMeteredStep(const CAIEventReceiver& agent, EAIStep step) : m_End(AIStepMeter().end) {
        if (m_End) AIStepMeter().begin(agent, step);
    }
    ~CAIMeteredStep() {
        if (m_End) m_End();
    }
    CAIMeteredStep(const CAIMeteredStep&) = delete;
    CAIMeteredStep& operator=(const CAIMeteredStep&) = delete;

private:
    void (*m_End)();
};

// A benchmark's observer of one family of steps, called with true as a step
// begins and false as it ends; the game leaves every such hook empty.
using StepObserver = void (*)(bool begins);

// Brackets a step for the observer the hook holds.
class CObservedStep {
public:
    explicit CObservedStep(StepObserver& hook) : m_Hook(hook) {
        if (m_Hook) m_Hook(true);
    }
    ~CObservedStep() {
        if (m_Hook) m_Hook(false);
    }
    CObservedStep(const CObservedStep&) = delete;
    CObservedStep& operator=(const CObservedStep&) = delete;

private:
    StepObserver& m_Hook;
};
