// The production agent of a computer-run country: deploys what has been
// finished (ships into home fleets or new fleets, land units into the
// deployment pool), scraps obsolete ships and orders new divisions, or adds
// reserves, until the country has the army and navy it wants or money runs
// short.
#pragma once

#include "ai/AIAgent.h"

class CAIProductionAgent : public CAISubAgent {
public:
    static constexpr int kTypes = 25;
    static constexpr int kNoType = 25;
    static constexpr int kMaxOrders = 20;

    explicit CAIProductionAgent(CAIAgent* parent) : CAISubAgent(parent) {}

    // Started; the first wake 1 to 3 days on.
    void Start() override;
    // Deploy, then the next wake: 2 to 6 days at war, else 20 to 39.
    void Tick(int value) override;

    // The unit type to order next (0..24), or 25 for none.
    int ChooseUnitType();
    // The same with the country's occupied share already known.
    int ChooseUnitType(float occupied);
    void DisbandObsoleteShips();
    // Finished constructions, ready ships of the pool, then the build loop.
    void Deploy();

    int GetWanted(int type) const { return type >= 0 && type < kTypes ? m_Wanted[type] : 0; }
    void SetWanted(int type, int n) {
        if (type >= 0 && type < kTypes) m_Wanted[type] = n;
    }
    // Division orders and reserve additions of the last build loop.
    int GetLastOrders() const { return m_LastOrders; }
    // The build loop over the wanted counts as they stand: at most 20
    // divisions or reserves, until nothing is wanted or money runs short.
    void OrderDivisions();

private:
    void DeployFinished();
    void DeployReadyShips();
    void Build();

    int m_Wanted[kTypes] = {};
    int m_LastOrders = 0;
};
