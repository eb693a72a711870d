// Fronts: a connected stretch of a computer country's land provinces that
// border enemies, with the armies that defend it. The King creates, joins,
// splits and dissolves fronts (AIKing.cpp); each front evaluates its
// provinces on its own timer, spreads its divisions by threat or importance,
// merges and splits armies to a working size, asks the King for more
// divisions when outnumbered, withdraws from battles it judges lost and
// launches offensives timed to arrive together (AIFrontBattle.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ai/AIPlan.h"
#include "ai/AIStats.h"
#include "core/IdList.h"
#include "military/UnitList.h"

class CAIFrontPrefs;
class CDevelopment;
class CLandNeighbourTable;
class CProvince;
class CProvinceCluster;

// Called with true as a front's tick or ordered attack, the King's upkeep of
// its fronts or a division request begins and with false as it ends (empty
// unless a benchmark times them).
StepObserver& FrontStepObserverHook();

// Brackets a step for the observer.
class CFrontStepScope : public CObservedStep {
public:
    CFrontStepScope() : CObservedStep(FrontStepObserverHook()) {}
};

// A list lent for one call from a pool kept between calls, so that the
// fronts' steps, some hundreds a day, do not allocate their working lists
// afresh each time. A call made while the pool is lent out (a nested one)
// finds it empty and grows its own, and ends first: the outer call's list
// is the one the pool keeps.
template <class T>
class CLentList {
public:
    explicit CLentList(std::vector<T>& pool) : m_Pool(pool) { m_List.swap(pool); }
    ~CLentList() {
        m_List.clear();
        m_Pool.swap(m_List);
    }
    CLentList(const CLentList&) = delete;
    CLentList& operator=(const CLentList&) = delete;
    std::vector<T>& operator*() { return m_List; }
    std::vector<T>* operator->() { return &m_List; }

private:
    std::vector<T>& m_Pool;
    std::vector<T> m_List;
};

// The units a front record names (its own armies, or the enemy's): a plain
// list in the order added. The records are emptied and refilled on every
// tick, and this list keeps its room when emptied, so that refilling it
// allocates nothing once it has grown.
class CFrontUnits {
public:
    using const_iterator = std::vector<CUnit*>::const_iterator;
    const_iterator begin() const { return m_Units.begin(); }
    const_iterator end() const { return m_Units.end(); }
    void AddTail(CUnit* u) { m_Units.push_back(u); }
    // Removes the first entry of the unit; false when it is not there.
    bool Remove(const CUnit* u);
    bool Contains(const CUnit* u) const;
    void RemoveAll() { m_Units.clear(); }
    bool IsEmpty() const { return m_Units.empty(); }
    int GetCount() const { return static_cast<int>(m_Units.size()); }
    // The first unit; the list must not be empty.
    CUnit* Front() const { return m_Units.front(); }
    int CountDivisions() const;

private:
    std::vector<CUnit*> m_Units;
};

// Whether the fronts' texts for the null log are built (their reports,
// the province names of their lines).
inline constexpr bool kFrontLog = false;

// One record per province: the front's own provinces and the enemy
// provinces next to them.
class CAIFrontProvince {
public:
    explicit CAIFrontProvince(int id) : province(id) {}

    // Clears the values and the army, neighbour and engaged lists; the
    // province id stays.
    void Reset();
    // Own armies that are not retreating: combat power x (1 + dig-in x 0.01).
    float OwnStrength() const;
    // Engaged units that are not retreating: combat power, x 0.6 for a unit
    // attacking over a crossing into this province.
    float EngagedStrength() const;

    int province = 0;
    int divisions = 0;
    float strength = 0.0f;
    int attackPriority = 0;
    float threat = 0.0f;
    int enemyDivisionsAround = 0;
    float defence = 0.0f;
    float adjustedThreat = 0.0f;
    float importance = 0.0f;
    bool exposed = false;
    bool flanked = false;
    bool waiting = false;
    CFrontUnits armies;
    std::vector<CAIFrontProvince*> neighbours;
    int depth = 0;
    CFrontUnits engaged;
    bool forceComplete = false;
    float odds = 0.0f;
    int arrivalDays = 0;
    bool priorityTarget = false;
    bool wastelandOnly = false;
    // An offensive's candidate whose controller's marching armies have not
    // been looked at yet (AIFrontBattle.cpp).
    bool reinforcementsDue = false;
    // An offensive's candidate: the marks of its province's neighbours, one
    // bit of 64 by the id's remainder (AIFrontBattle.cpp).
    uint64_t neighbourMarks = 0;
    // The spread's donor search that last saw the record, and the one that
    // last took it as a donor (AIFront.cpp).
    uint64_t seenSearch = 0;
    uint64_t donorSearch = 0;
    // An enemy record's armies as the evaluation found them, in the order of
    // `armies`: each one's strength, and whether its owner is at war with the
    // front's owner (the rebels' armies are not). Taken once per evaluation
    // for every own province that borders the enemy province.
    struct SEnemyArmy {
        float strength;
        bool atWar;
    };
    std::vector<SEnemyArmy> found;
};

class CAIFront : public CAIPlan {
public:
    static constexpr int kPlanType = 12;

    explicit CAIFront(CAIAgent* parent);
    // Deletes the records of both lists (clearing the provinces' pointers
    // that still name this front).
    ~CAIFront() override;

    // --- agent and plan ---------------------------------------------------------
    int GetPlanType() const override { return kPlanType; }
    const char* GetAgentName() const override { return "_CAI_PLAN_DEFEND_"; }
    bool IsFront() const override { return true; }
    bool IsMilitaryPlan() const override { return true; }
    void Start() override;
    void Tick(int value) override;
    void Kill() override;
    void OnAnyArmyStopped(CUnit* army) override;
    void OnChildCancelled(CAIAgent* child) override { RemoveChild(child); }
    CUnitList* GetArmyList() override { return &m_Armies; }
    bool ReceiveArmy(CUnit* army) override;
    void OnArmyDeleted(CUnit* army) override;

    // --- evaluation ---------------------------------------------------------------
    void Evaluate();
    // Withdraws engaged sides from battles judged lost.
    void BattleCheck();
    // The offensive (against one province when given): the next tick delay.
    int Offensive(int province = 0);
    void AttackProvince(int province);

    // --- the King's view ---------------------------------------------------------
    void JoinFront(CAIFront* other);
    CProvinceCluster* GetCluster() const;
    CProvinceCluster* GetStoredCluster() const { return m_Cluster; }
    void SetCluster(CProvinceCluster* cluster) { m_Cluster = cluster; }
    bool ContainsProvince(int province) const { return FindFrontProvince(province) != nullptr; }
    std::string ProvinceNames() const;
    // The names for the null log: empty unless the fronts' log is on.
    std::string LogNames() const;
    // The first record of the province (null for none); most lookups are of
    // provinces beyond the front, and end at the mark.
    CAIFrontProvince* FindFrontProvince(int province) const {
        return (m_ProvinceMarks & ProvinceBit(province)) ? FindMarkedProvince(province) : nullptr;
    }
    int FrontDivisions() const;
    float EnemyRatio() const;
    int CountIdleArmiesIn(int province) const;
    CUnit* ChooseArmyToRelease();

    // Records: a new one for the province (the province then names this
    // front), and the drop of one (the province's pointer cleared when it
    // names this front; the record deleted).
    CAIFrontProvince* AddProvince(int province);
    void AdoptRecord(CAIFrontProvince* record);
    // Unlinks the record without deleting it (the caller takes it).
    void UnlinkRecord(CAIFrontProvince* record);
    bool DropProvince(int province);
    // The records in the order added; they come and go only through the
    // calls above, which keep the province mark below in step.
    const CList<CAIFrontProvince*>& Records() const { return m_Records; }
    int ProvinceCount() const { return m_Records.GetCount(); }
    const std::vector<CAIFrontProvince*>& EnemyRecords() const { return m_Enemies; }
    CIdList& Reserve() { return m_Reserve; }

    bool IsBusy() const { return m_Busy; }
    void SetBusy(bool b) { m_Busy = b; }
    int GetTickCount() const { return m_TickCount; }
    void SetTickCount(int n) { m_TickCount = n; }
    int GetEnemyDivisions() const { return m_EnemyDivisions; }
    bool FacesHuman() const { return m_FacingHuman; }
    bool IsHolding() const { return m_Hold; }
    bool WasEvaluated() const { return m_Evaluated; }
    int GetSkipCount() const { return m_SkipCount; }
    void SetSkipCount(int n) { m_SkipCount = n; }
    int GetPanicDelay() const { return m_PanicDelay; }
    float GetOwnStrength() const { return m_OwnStrength; }
    float GetEnemyStrength() const { return m_EnemyStrength; }
    void SetTakeNextArmy(bool b) { m_TakeNextArmy = b; }
    // Own divisions counted at the last evaluation (raised units included).
    int GetEvaluatedDivisions() const { return m_Divisions; }
    // The owner's land units being raised in the front's provinces, in the
    // order of the owner's list of developments. Worked out again only when
    // that list, the records or the owner changed since it was last asked.
    const std::vector<const CDevelopment*>& RaisingHere() const;

private:
    void Survey(std::vector<CUnit*>& working, const CLandNeighbourTable& land);
    void Panic();
    void Spread();
    void CoverAndMove(std::vector<CUnit*>& working, const CLandNeighbourTable& land);
    void DecideHold();
    void MergeAndSplit(CAIFrontProvince& r);
    // Adds to `donors` (nearest first) the records from d on, through the
    // neighbours, that hold more than their share.
    void DonorSearch(CAIFrontProvince* d, int depth, std::vector<CAIFrontProvince*>& donors, int mode, float total);
    float Share(const CAIFrontProvince& r, int mode, float total) const;
    // Whether the record holds more than its share by at least a division.
    bool IsDonor(const CAIFrontProvince& d, int mode, float total) const;
    // The enemy records go after each tick; their objects are kept for the
    // next ones.
    void DeleteEnemyRecords();
    CAIFrontProvince* NewEnemyRecord(int province);
    void ClearFrontPointers();
    // The walk of the records behind FindFrontProvince.
    CAIFrontProvince* FindMarkedProvince(int province) const;
    // Deletes every record of the front's own provinces.
    void DeleteRecords();
    // The mark of a province id: one bit of 64 by the id's remainder.
    static uint64_t ProvinceBit(int province) { return uint64_t{1} << (static_cast<unsigned>(province) & 63u); }
    // Marks again the provinces of the records left after one went.
    void RemarkProvinces();
    // The owner's front preferences (the defaults when it has none).
    const CAIFrontPrefs& Prefs() const;

    bool m_Busy = false;
    CUnitList m_Armies;
    CIdList m_Reserve;
    int m_SkipCount = 0;
    int m_PanicDelay = 0;
    int m_EnemyDivisions = 0;
    float m_OwnStrength = 0.0f;
    float m_EnemyStrength = 0.0f;
    std::vector<CAIFrontProvince*> m_Enemies;
    std::vector<CAIFrontProvince*> m_SpareEnemies;
    // The owner's front preferences while a tick runs.
    const CAIFrontPrefs* m_TickPrefs = nullptr;
    // The owner's preferences as last looked up, and the owner they belong
    // to: a country keeps its preference object for its whole life.
    mutable const CCountry* m_PrefsOwner = nullptr;
    mutable const CAIFrontPrefs* m_OwnerPrefs = nullptr;
    bool m_Hold = false;
    CProvinceCluster* m_Cluster = nullptr;
    bool m_FacingHuman = false;
    bool m_Evaluated = false;
    bool m_TakeNextArmy = false;
    int m_TickCount = 0;
    int m_Divisions = 0;
    CList<CAIFrontProvince*> m_Records;
    // RaisingHere's answer and what it was worked out from: the owner and the
    // change stamps of its developments and of the records (a stamp is never
    // given to two changes of any lists).
    mutable std::vector<const CDevelopment*> m_Raising;
    mutable const CCountry* m_RaisingOwner = nullptr;
    mutable uint64_t m_RaisingDevelopments = 0;
    mutable uint64_t m_RaisingRecords = 0;
    mutable bool m_RaisingKnown = false;
    // The marks of the records' provinces: a province whose bit is clear has
    // no record here, so that the many lookups of provinces beyond the front
    // end without walking the records.
    uint64_t m_ProvinceMarks = 0;
};

// Army strength: the divisions' strengths (irregulars and rebels at a third)
// x their mean elan x 0.01; scaled: elan below 30 counts less by bands.
float AIArmyStrength(const CUnit& army, bool scaled = false);
// 5 x land fort + forest 25 / woodland 10 + mountain 45 / hill 20 / broken 10
// / marsh 40.
float AIProvinceDefence(const CProvince& p);
// Attack odds against a province: fort, lone-province and terrain factors.
float AIAttackOdds(float attack, float defence, const CProvince& p);
// The factor of the defence for n attack directions: 1 - (n - 1) / 10 in
// integer steps, never below 0.
float AIDirectionFactor(int directions);
// The divisions a front province keeps back from an attack when the other
// candidate provinces around it hold that many enemy divisions: half of
// them, at most 5, or three quarters without a cap when flanked; at least 1
// while there is any.
int AIFrontReserve(int enemyDivisions, bool flanked);
// The odds an offensive needs: the base odds falling 0.15 per skipped
// offensive down to the minimum; the minimum for a directed one; 0.7 of it
// against a priority target and half of it without supply.
float AIRequiredOdds(const CAIFrontPrefs& prefs, int skipped, bool directed, bool priorityTarget, bool supplied);
// Set only by the fronts' benchmark: the Kings then keep no fronts, so that a
// run without them can be compared with one with them.
bool& AIFrontsDisabled();
