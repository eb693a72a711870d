// The Admiral: the naval agent of a computer-run country. It sorts the
// country's fleets into base, attack, defence and transport fleets, keeps a
// base fleet in each chosen port, tops fleets up from the base fleets, hunts
// and intercepts enemy fleets, guards the sea zones around the home ports
// with blockade plans, sends worn fleets home, lands carried troops in enemy
// ports and disbands empty fleets at sea.
#pragma once

#include <vector>

#include "ai/AIPlan.h"
#include "ai/AIStats.h"

class CAIBlockadePlan;
class CNavy;

// While set, the Admirals and the rebels only keep their timers running and
// decide nothing (the benchmark measures their share of a game day with it).
bool& NavalAndRebelStepsPaused();
// Called with true as an Admiral's run, a blockade plan's tick, the fleet
// notice, the rebels' daily step, a foreign minister's pass (its peace moves
// included) or one of its answers begins and with false as it ends (empty
// unless a benchmark times them).
StepObserver& NavalStepObserverHook();

// Brackets a step for the observer.
class CNavalStepScope : public CObservedStep {
public:
    CNavalStepScope() : CObservedStep(NavalStepObserverHook()) {}
};

class CAIAdmiral : public CAISubAgent {
public:
    struct SDefenceCandidate {
        int province = 0;
        float score = 0.0f;
    };

    explicit CAIAdmiral(CAIAgent* parent) : CAISubAgent(parent) { m_HearsEnemyFleetsOnly = true; }

    const char* GetAgentName() const override { return "Admiral"; }
    void Tick(int value) override { Run(value); }
    void OnFleetEnteredProvince(CUnit* fleet) override;
    void Kill() override;
    void Start() override;
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool ReceiveFleet(CUnit* fleet) override;
    void OnFleetDeleted(CUnit* fleet) override;
    // Armies that reach the Admiral go on to the King.
    bool ReceiveArmy(CUnit* army) override { return m_Parent && m_Parent != this && m_Parent->ReceiveArmy(army); }

    void Run(int value);

    // --- bases and targets --------------------------------------------------------
    void ChooseBases();
    int NearestOwnPort(int province) const;
    int NearestBase(const CUnit& fleet) const;
    void UpdateFleetTargets();
    void BuildDefenceCandidates();
    void AddDefenceCandidate(int seaZone);
    float ScoreSeaZone(int seaZone) const;

    // --- fleet management -----------------------------------------------------------
    void ManageBaseFleets();
    void ManageTransportFleets();
    void ManageDefenceFleets();
    void ManageAttackFleets();
    void StartDefencePlans();
    void MergeDefenceFleets();
    void UnloadTroops();
    void OperateAttackFleets();
    void ReturnToPort();
    // Starts the invasions the transport capacity allows, each against the
    // enemy harbour its invasion preferences score highest; the number
    // started (0 when a rule forbids any).
    int PlanInvasions();

    // --- the blockade plans' calls ------------------------------------------------------
    static bool IsFleetWorn(const CUnit& fleet);
    void ScrambleToDefend(int province);
    // The answer to an enemy fleet that entered a province: apart from the
    // quick tests every Admiral makes of every fleet's move, so that those
    // stay cheap.
    void AnswerEnemyFleet(CUnit& fleet);
    void SwitchDefendedProvince(CAIBlockadePlan& plan);
    bool TackleAdjacentEnemy(CUnit* fleet);
    bool ApproachNearbyEnemy(CUnit* fleet);
    bool HuntEnemyFleet(CUnit* fleet);

    // --- state, for the tests -----------------------------------------------------------
    int GetSpareShips() const { return m_SpareShips; }
    void SetSpareShips(int n) { m_SpareShips = n; }
    int GetWantedFleetSize() const { return m_WantedFleetSize; }
    int GetWantedAttackFleets() const { return m_WantedAttackFleets; }
    int GetDefencePlanQuota() const { return m_DefenceQuota; }
    const CList<int>& GetBases() const { return m_Bases; }
    const std::vector<SDefenceCandidate>& GetDefenceCandidates() const { return m_Candidates; }
    CUnitList& BaseFleets() { return m_BaseFleets; }
    CUnitList& AttackFleets() { return m_AttackFleets; }
    CUnitList& DefenceFleets() { return m_DefenceFleets; }
    CUnitList& TransportFleets() { return m_TransportFleets; }
    // The patrol target OperateAttackFleets would choose for the fleet.
    int PatrolTarget(const CUnit& fleet) const;

    static constexpr int kPatrolTable[27] = {373,  208,  742,  1292, 2531, 1242, 1197, 509, 1123,
                                             2030, 2797, 1377, 1329, 1242, 201,  274,  198, 1727,
                                             1196, 1219, 1723, 1586, 2306, 2799, 1137, 508, 2661};

private:
    bool IsExpeditionary(const CUnit& fleet) const;
    bool IsBase(int province) const { return m_Bases.Contains(province); }
    CUnit* BaseFleetIn(int province) const;
    int EnemyShipsIn(int province) const;
    int CapitalClusterPort() const;
    int NearestControlledProvince(const CUnit& fleet) const;
    CUnit* CreateFleetAt(int province);
    void MoveLastShip(CUnit& from, CUnit& into);
    void CreateFleetAtEveryBase();
    bool HoldsBlockadeOf(int seaZone) const;
    int HeadingCount(int province, const CUnit& except) const;

    CUnitList m_Fleets;
    int m_SpareShips = 0;
    CUnitList m_BaseFleets;
    CUnitList m_AttackFleets;
    CUnitList m_DefenceFleets;
    CUnitList m_TransportFleets;
    int m_WantedFleetSize = 1;
    int m_WantedAttackFleets = 0;
    int m_DefenceQuota = 0;
    CList<int> m_Bases;
    std::vector<SDefenceCandidate> m_Candidates;
};
