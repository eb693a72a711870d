// The King: the root agent of a computer-run country. It holds, on the
// agents' side, the country's armies, fleets and owned provinces that no
// other agent holds, keeps the five amounts, and serves the requests its
// agents file with it: lists of requests by type, ordered by priority, and
// lists of the plans that hold what it gave out, which give back to requests
// of clearly higher priority.
#pragma once

#include <vector>

#include "ai/AIAgent.h"

class CAIAdmiral;
class CCountry;
class CAIForeignMinister;
class CAIFront;
class CAIGarrisonPlan;
class CAIGeneral;
class CAIProductionAgent;
class CAIProvinceCoverPlan;
class CProvinceCluster;
class CZUEvent;

// Message 169 "_CZUEVT_TICK_RESOURCE_": int32 list index at 20, 24 bytes,
// dated to the King; never sent.
constexpr int kAiTickResourceMessage = 169;

// A request of an agent for one kind of resource.
class CAIRequest {
public:
    enum Type { kMoney, kManpower, kThird, kFourth, kFifth, kArmies, kFleets, kProvinceA, kProvinceB };
    static constexpr float kSatisfied = 0.000001f;

    // None for a type outside 0..8.
    static CAIRequest* Create(CAIAgent* requester, int type);

    int type = 0;
    CAIAgent* requester = nullptr; // null once gone or forgotten
    float wanted = 0.0f;           // never below 0
    int extra = 0;                 // armies, fleets: kept for the requester
    int target = 0;                // armies, fleets, provinces: the province near which
    int transport = 0;             // fleets: transport capacity still wanted

    bool IsSatisfied() const;
    bool ServesWithUnits() const { return type == kArmies || type == kFleets; }
    void Clear();
    float GetWanted() const { return wanted; }
    void SetWanted(float x) { wanted = x < 0.0f ? 0.0f : x; }
    // Amounts and provinces from the source agent.
    void ServeFrom(CAIAgent* source);
    // Armies and fleets of the source's owner.
    void ServeWithUnits(CAIAgent* source);
    // The request and its requester let go of each other.
    void Forget();

private:
    CAIRequest(CAIAgent* r, int t) : type(t), requester(r) {}
    void ServeArmies(CAIAgent* source);
    void ServeFleets(CAIAgent* source);
    void ServeProvince(CAIAgent* source, bool second);
};

// Final: the country's money path calls the King for every amount the
// market books, a call the compiler makes direct.
class CAIKing final : public CAIAgent {
public:
    static constexpr int kMaxCandidates = 100;

    explicit CAIKing(CCountry* owner);
    // Whether the Kings build and run fronts (on; a benchmark switches them
    // off to weigh their cost).
    static void SetFrontsInGame(bool on);
    static bool FrontsInGame();
    // Frees the request lists, deletes the cancelled children still waiting
    // to be disposed of and clears the holder pointer of every province that
    // still points at the King.
    ~CAIKing() override;

    CAIAgent* GetParent() override { return this; }
    bool IsKing() const override { return true; }
    const char* GetAgentName() const override { return "King"; }

    // Message 169 while started: list k processed (k = 1 is taken and
    // dropped). Anything else: the agent's handling.
    int HandleEvent(CZUEvent* message) override;
    void Tick(int) override { Run(); }
    // The Admiral, the country's units and provinces, the reinforcer, the
    // foreign minister, the production agent, the fronts, the garrison and
    // cover plans, a General per land cluster, the notices and the timer.
    void Start() override;
    // Unregisters, ends the children, lets go of every unit, empties the
    // amounts and cancels the fronts; the cancelled children go too.
    void Kill() override;
    // The periodic step: requests, fronts, mobilisation, redeployment and
    // expeditionary forces; re-armed also when not started.
    void Run();

    // --- notices --------------------------------------------------------------
    void OnArmyEnteredProvince(CUnit* army) override { OnArmyBattleEnded(army); }
    void OnFleetEnteredProvince(CUnit* fleet) override { OnFleetBattleEnded(fleet); }
    void OnArmyBattleEnded(CUnit* army) override;
    void OnFleetBattleEnded(CUnit* fleet) override;
    void OnProvinceControlChanged(int previousController, int province) override;
    void OnProvinceTransferred(int previousOwner, int province) override;
    void OnPeace(int a, int b) override;
    void OnWar(int a, int b) override;

    // --- children -------------------------------------------------------------
    void OnChildFinished(CAIAgent* child) override;
    // Unlinked only: the child stays the agent of its armies until the next
    // front update hands them back, and is disposed of then.
    void OnChildCancelled(CAIAgent* child) override;
    // Cancelled children waiting for their armies to come back.
    int CancelledChildCount() const { return static_cast<int>(m_CancelledChildren.size()); }

    // --- the King's own decisions ----------------------------------------------
    // Offers the army to the best General: the one of its cluster, else a
    // neighbouring cluster's (the capital's first), else the nearest.
    bool DispatchArmy(CUnit* army);
    void ConsiderMobilisation();
    void SendExpeditionaryForces();
    // A General for a land cluster gained while started (none twice).
    void AddClusterGeneral(CProvinceCluster* cluster);
    // Cancels every General of the cluster.
    void CancelClusterGenerals(CProvinceCluster* cluster);
    // Keeps one front per threatened stretch of land: armies back to their
    // agents' lists, fronts of split clusters split, empty and old fronts
    // dissolved, new fronts for threatened provinces, neighbouring fronts
    // merged.
    void UpdateFronts();
    // Hands the requester up to n divisions of armies in the target's
    // cluster, nearest first, ordered to the target; the number given.
    int HandleDivisionRequest(int n, CAIAgent* requester, int target);
    void Redeploy();

    int GetWarTarget() const { return m_WarTarget; }
    void SetWarTarget(int index) { m_WarTarget = index; }
    int GetRunningInvasions() const { return m_RunningInvasions; }
    void AddRunningInvasions(int n) { m_RunningInvasions += n; }
    CAIAdmiral* GetAdmiral() const { return m_Admiral; }
    CAIForeignMinister* GetForeignMinister() const { return m_ForeignMinister; }
    CAIProductionAgent* GetProductionAgent() const { return m_Production; }
    CAIGarrisonPlan* GetGarrisonPlan() const { return m_Garrison; }
    CAIProvinceCoverPlan* GetProvinceCoverPlan() const { return m_Cover; }
    const CList<CAIGeneral*>& GetGeneralList() const { return m_Generals; }
    CList<CAIFront*>& GetFrontList() { return m_Fronts; }

    float GetMoney() const override { return m_Amounts[0]; }
    void AddMoney(float x) override { Add(0, x); }
    void SubMoney(float x) override { m_Amounts[0] -= x; }
    // The money after a batch of additions; gained: one of them was above
    // zero, which schedules the money requests as AddMoney does.
    void SetMoneyAfterGains(float x, bool gained) {
        m_Amounts[0] = x;
        if (gained) ScheduleIfRequested(0);
    }
    float GetManpower() const override { return m_Amounts[1]; }
    void AddManpower(float x) override;
    void SubManpower(float x) override { m_Amounts[1] -= x; }
    float GetThirdAmount() const override { return m_Amounts[2]; }
    void AddThirdAmount(float x) override { Add(2, x); }
    void SubThirdAmount(float x) override { m_Amounts[2] -= x; }
    float GetFourthAmount() const override { return m_Amounts[3]; }
    void AddFourthAmount(float x) override { Add(3, x); }
    void SubFourthAmount(float x) override { m_Amounts[3] -= x; }
    float GetFifthAmount() const override { return m_Amounts[4]; }
    void AddFifthAmount(float x) override { Add(4, x); }
    void SubFifthAmount(float x) override { m_Amounts[4] -= x; }

    CUnitList* GetArmyList() override { return &m_Armies; }
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool ReceiveArmy(CUnit* army) override;
    bool ReceiveFleet(CUnit* fleet) override;
    void OnArmyDeleted(CUnit* army) override { m_Armies.Remove(army); }
    void OnFleetDeleted(CUnit* fleet) override { m_Fleets.Remove(fleet); }
    CList<int>* GetProvincesA() override { return &m_Provinces; }
    CList<int>* GetProvincesB() override { return &m_Provinces; }
    bool HoldsProvinceA(int province) override;
    bool HoldsProvinceB(int province) override { return HoldsProvinceA(province); }

    // --- requests ----------------------------------------------------------
    void RequestMoney(CAIAgent* requester, float x) { RequestAmount(requester, CAIRequest::kMoney, x); }
    void RequestManpower(CAIAgent* requester, float x) { RequestAmount(requester, CAIRequest::kManpower, x); }
    void RequestThirdAmount(CAIAgent* requester, float x) { RequestAmount(requester, CAIRequest::kThird, x); }
    void RequestFourthAmount(CAIAgent* requester, float x) { RequestAmount(requester, CAIRequest::kFourth, x); }
    void RequestFifthAmount(CAIAgent* requester, float x) { RequestAmount(requester, CAIRequest::kFifth, x); }
    void RequestArmies(CAIAgent* requester, float divisions, int target, int extra);
    void RequestFleets(CAIAgent* requester, float fleets, int transport, int target, int extra);
    void RequestProvinceA(CAIAgent* requester, int target) { RequestProvince(requester, CAIRequest::kProvinceA, target); }
    void RequestProvinceB(CAIAgent* requester, int target) { RequestProvince(requester, CAIRequest::kProvinceB, target); }
    void ForgetRequester(CAIAgent* requester) override;

    void InsertRequest(int k, CAIRequest* request, bool process);
    void RegisterHolder(int k, CAIAgent* plan);
    void ScheduleRequestList(int k);
    void ProcessRequestList(int k);

    const CList<CAIRequest*>& GetRequestList(int k) const { return m_Requests[Index(k)]; }
    const CList<CAIAgent*>& GetHolderList(int k) const { return m_Holders[Index(k)]; }
    bool IsPending(int k) const { return m_Pending[Index(k)]; }
    bool IsRedistributing() const { return m_Redistributing; }

private:
    // Days until the next wake: 20 to 39, a quarter of that at war, at
    // least 2.
    int RunDelay() const;
    template <class T> T* CreateChild(bool start);
    void CreateGeneral(CProvinceCluster* cluster);
    // Cancelled children whose armies are back: their kill messages go out.
    void DisposeCancelledChildren();
    void LendArmy(CUnit* army, CCountry* ally);
    void BringHome(CUnit* army);
    static int Index(int k) { return k >= 0 && k < kAiRequestTypes ? k : 0; }
    // The front's armies go back to the King; it leaves the front list and
    // is cancelled.
    void DissolveFront(CAIFront* front);
    CAIFront* CreateFront(CProvinceCluster* cluster);
    void Add(int k, float x) {
        m_Amounts[k] += x;
        ScheduleIfRequested(k);
    }
    void ScheduleIfRequested(int k) {
        if (m_Started && !m_Requests[k].IsEmpty()) ScheduleRequestList(k);
    }
    void RequestAmount(CAIAgent* requester, int k, float x);
    void RequestProvince(CAIAgent* requester, int k, int target);

    float m_Amounts[5] = {}; // money, manpower, third, fourth, fifth
    CList<CAIRequest*> m_Requests[kAiRequestTypes];
    CList<CAIAgent*> m_Holders[kAiRequestTypes];
    bool m_Pending[kAiRequestTypes] = {};
    bool m_Redistributing = false;
    CUnitList m_Armies;
    CUnitList m_Fleets;
    CList<int> m_Provinces;
    int m_WarTarget = 0;
    int m_RunningInvasions = 0;
    CAIForeignMinister* m_ForeignMinister = nullptr;
    CAIProductionAgent* m_Production = nullptr;
    CAIGarrisonPlan* m_Garrison = nullptr;
    CAIProvinceCoverPlan* m_Cover = nullptr;
    CAIAdmiral* m_Admiral = nullptr;
    CList<CAIGeneral*> m_Generals;
    CList<CAIFront*> m_Fronts;
    std::vector<CAIAgent*> m_CancelledChildren;
};

// The ratio of its divisions to the enemy's that a front wants when the King
// redeploys: the max front ratio (2.5 times it for the only front of its
// cluster), plus 1 per 100 points of the military score of the last enemy
// next to the front's first province; when a front of the cluster faces a
// human, 1.25 times that for such a front and half of it for the others.
float AIFrontWantedRatio(const CCountry& owner, int firstProvince, int frontsInCluster, float maxFrontRatio,
                         bool anyHuman, bool facesHuman);

// The King that the agent is or stands under (null: none).
CAIKing* AIKingAbove(CAIAgent* agent);
