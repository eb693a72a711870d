// The reinforcer: spends its country's manpower pool on bringing depleted
// divisions of its armies back to full strength, a few days apart.
#pragma once

#include <vector>

#include "ai/AIAgent.h"

class CDivision;

class CAIReinforcer : public CAISubAgent {
public:
    explicit CAIReinforcer(CAIAgent* parent) : CAISubAgent(parent) {}
    // Started; the first wake 2 to 4 days on.
    void Start() override;
    // Reinforce, then the next wake 1 to 4 days on.
    void Tick(int value) override;
    // Orders the reinforcement of the candidates while the working copy of
    // the pool lasts; the divisions ordered, in order.
    std::vector<CDivision*> Reinforce();
};
