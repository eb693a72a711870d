// The garrison plan: spreads a computer country's armies over its land. It
// values every province by the threat from its neighbours, decides how many
// divisions each of the country's clusters needs, moves armies inside a
// cluster toward the neediest provinces and ships the surplus to clusters
// that lack divisions, overland or by transport plan. The King creates one
// at start, hands it the armies at peace and calls its operations when it
// redeploys.
#pragma once

#include <memory>
#include <vector>

#include "ai/AIPlan.h"
#include "military/UnitList.h"

class CAIFront;
class CAIGarrisonPrefs;
class CAIKing;
class CCountry;
class CDivision;
class CProvince;
class CProvinceCluster;

class CAIGarrisonPlan : public CAIPlan {
public:
    static constexpr int kPlanType = 12;

    // A neighbouring country's threat and the number of its provinces next
    // to ours; rebuilt at every run.
    struct SThreat {
        int country = 0;
        float threat = 0.0f;
        int borders = 0;
        int visits = 0;
    };

    explicit CAIGarrisonPlan(CAIAgent* parent);
    ~CAIGarrisonPlan() override;

    // --- agent and plan ---------------------------------------------------------
    int GetPlanType() const override { return kPlanType; }
    bool IsGarrisonPlan() const override { return true; }
    bool IsMilitaryPlan() const override { return true; }
    // Priority 100, first tick one to three days later.
    void Start() override;
    // Runs unless a human holds the owner's military; then ticks again in
    // 4 to 13 days.
    void Tick(int value) override;
    CUnitList* GetArmyList() override { return &m_Armies; }
    CUnitList* GetFleetList() override { return &m_Fleets; }
    // An army back from a transport leaves the transit lists.
    bool ReceiveArmy(CUnit* army) override;
    bool ReceiveFleet(CUnit* fleet) override;
    void OnArmyDeleted(CUnit* army) override { m_Armies.Remove(army); }
    void OnFleetDeleted(CUnit* fleet) override { m_Fleets.Remove(fleet); }
    // A transport that ended clears what it carried from the transit lists;
    // neither end cancels the plan, and the child stays among the children.
    void OnChildFinished(CAIAgent* child) override { TransportEnded(child); }
    void OnChildCancelled(CAIAgent* child) override { TransportEnded(child); }

    // --- the spread ---------------------------------------------------------------
    void Run();
    // Never negative; 0 for no country and for the owner.
    float CountryThreat(int country) const;
    void BuildNeighbourThreats();
    // The province's need (also kept as its need).
    float ProvinceNeed(int province);
    // The divisions of the King's moving armies bound for the cluster and
    // of the deployment pool in it; the number of them.
    int CollectIncomingDivisions(const CProvinceCluster* cluster, std::vector<const CDivision*>& out) const;
    // With include moving, or without own only: the source armies standing
    // idle in the province (and, with include moving, those bound for it);
    // otherwise this plan's own idle armies of the province's unit list.
    void CollectArmiesAt(CUnitList& out, const CUnitList& source, int province, bool includeMoving,
                         bool ownOnly) const;

    // --- operations of the King and the foreign minister ---------------------------
    // At war the armies outside the capital go to the King, at peace all of
    // them; the transit lists are cleared.
    void ReleaseArmies(bool atWar);
    // A controlled province with a land neighbour controlled by a country at
    // war with the owner (holding a unit, when asked).
    bool BorderHasEnemy(int province, bool requireUnits) const;
    CUnit* FindLeastNeededArmy(const CProvinceCluster* cluster, bool keepBorder);
    // Up to n divisions of the nearest armies for the province, split where
    // needed, into out.
    void TakeDivisions(int n, int province, CUnitList& out);
    CUnit* NearestAvailableArmy(int province, const CUnitList& excluded);
    // At least three quarters of our provinces next to the country's hold a
    // unit (false when none borders it).
    bool IsBorderGarrisoned(int country) const;

    // --- what the last run left -------------------------------------------------------
    float GetNeed(int province) const;
    int GetGarrison(int province) const;
    const std::vector<SThreat>& GetThreats() const { return m_Threats; }
    const CList<CProvinceCluster*>& ClustersInTransit() const { return m_ClustersInTransit; }
    const CList<int>& ArmiesInTransit() const { return m_ArmiesInTransit; }

private:
    CAIKing* King() const;
    // ProvinceNeed of the province found for the id, whose colonial standing
    // for the owner the caller already knows.
    float NeedAt(CProvince& at, int province, bool colonial);
    void TransportEnded(CAIAgent* child);
    // A new army of the owner in the province, taken by the plan; null when
    // none could be made.
    CUnit* NewArmyAt(int province);
    // Moves the last division of from into into; false when it did not move.
    bool MoveLastDivision(CUnit& from, CUnit& into);
    void SplitMixedArmies(std::vector<CUnit*>& armies);
    void ForgetTransit(const CProvinceCluster* cluster);
    // The threat record of the country, or null.
    SThreat* FindThreat(int country);
    // The owner's garrison preferences: looked up once a run.
    const CAIGarrisonPrefs& GarrisonPrefs() const;
    // The country's provinces add no threat to the owner's next to them: an
    // ally of the owner, or its satellite. Asked once a country a run.
    bool AddsNoThreat(const CCountry& country);

    CUnitList m_Armies;
    CUnitList m_Fleets;
    CList<CProvinceCluster*> m_ClustersInTransit;
    CList<int> m_ArmiesInTransit;
    std::vector<SThreat> m_Threats;
    // Per country index: its place in the threats, -1 for none.
    std::vector<int> m_ThreatSlot;
    // Per province id: the need and the garrison of the last run.
    std::vector<float> m_Need;
    std::vector<int> m_Garrison;
    // Scratch of the run: the needs of the cluster's listed provinces.
    std::vector<float> m_Listed;
    // The owner's preferences and the King above the plan while a run goes
    // on.
    const CAIGarrisonPrefs* m_RunPrefs = nullptr;
    CAIKing* m_RunKing = nullptr;
    // Per country index while a run goes on: 0 not asked yet, 1 it adds no
    // threat, 2 it does. A run changes no alliance and no satellite.
    std::vector<unsigned char> m_RunNoThreat;
    // While a run goes on: whether the owner is at war and, when it is, the
    // King's fronts with their clusters in the King's order. A run declares
    // no war and changes no front's provinces.
    struct SFrontCluster {
        const CAIFront* front;
        const CProvinceCluster* cluster;
    };
    bool m_RunAtWar = false;
    std::vector<SFrontCluster> m_RunFronts;
    // The foreign owners next to the owner's provinces, in the order the
    // walk of its provinces first meets them, with the number of borders
    // each: kept while no province changes owner and the map stands still.
    struct SBorderCount {
        int country;
        int borders;
    };
    std::vector<SBorderCount> m_Borders;
    const CCountry* m_BordersOf = nullptr;
    unsigned m_BordersOwners = 0;
    unsigned m_BordersAdjacency = 0;
    void CountBorders();
    // The lists a run works with, kept with their room for the next run: a
    // run takes them and gives them back, so that one started while another
    // goes on makes its own.
    struct SRunLists;
    std::unique_ptr<SRunLists> m_RunLists;
};

// Among the owner's controlled provinces that border a province (with an
// owner) controlled by the country, at least three quarters hold a unit;
// false when none borders it.
bool AIIsBorderGarrisoned(const CCountry& owner, int country);
// An army of foot and horse together (types 0 and 3 with 1 and 2).
bool AIIsMixedArmy(const CUnit& army);
