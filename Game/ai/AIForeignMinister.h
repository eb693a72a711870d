// The foreign minister of a computer country: the King's sub-agent that
// conducts its diplomacy. It answers the requests other countries send (peace
// offers, alliances, calls to honour an alliance or a guarantee, access,
// demands to stop colonising, trade offers); each answer is one draw of the
// shared generator against a chance in percent.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "ai/AIAgent.h"
#include "ai/AIDiplomacyIndex.h"
#include "core/Date.h"

class CAIPrefs;
class CAlliance;
class CPeaceOffer;
class CWar;
struct SDiplomaticAction;
struct SPeaceParty;

class CAIForeignMinister : public CAISubAgent {
    // The country indices a pass keeps tables for (every index).
    static constexpr unsigned kPassCountries = 297;

public:
    explicit CAIForeignMinister(CAIAgent* parent);
    const char* GetAgentName() const override { return "ForeignMinister"; }

    // The first tick comes 5 to 14 days after the start; each pass re-arms
    // the next 20 to 49 days on.
    void Start() override;
    void Tick(int value) override;
    // One planning pass: score every action toward every country and post
    // the best above 50.
    void Run();
    // What a pass reads many times over, taken before its scoring: the
    // ranks, the wars and alliances of each country and the pass index
    // (dropped again when a move may change the world, and at the end).
    void TakeIndexes();
    void DropPassIndex() { m_PassIndexed = false; }
    // Our relation table's FindWarWith; while the pass index holds, looked
    // for among our own wars alone.
    CWar* OurWarWith(int enemy) const;
    // Our at-war flag (colonial wars included) and our alliance flag toward
    // the country; while the pass index holds, as they stood when it was
    // taken (every move that may change them drops the index first).
    bool AtWarWithUs(int country) const {
        return m_PassIndexed && static_cast<unsigned>(country) < kPassCountries ? m_PassAtWar[country] != 0
                                                                                   : AtWarWithUsNow(country);
    }
    bool AlliedWithUs(int country) const {
        return m_PassIndexed && static_cast<unsigned>(country) < kPassCountries ? m_PassAllied[country] != 0
                                                                                    : AlliedWithUsNow(country);
    }
    // A candidate replaces the best when it scores higher and the cooldown
    // toward its target is over (45 days more for a human target).
    void RecordCandidate(int action, int target, float score, float diplomatCost) {
        if (!(score <= m_BestScore)) RecordAbove(action, target, score, diplomatCost);
    }
    void PlanPeacetime();
    void PlanWartime();
    void CollectNationalProvinceHolders();
    int FindColonialWarProvince();
    void CollectAccessNeeds();

    // --- Evaluations of one target (-1: impossible) --------------------------
    float EvaluateAlliance(int target);
    float EvaluateColonialWar(int target);
    float EvaluateInfluence(int target);
    float EvaluateLeaveAlliance(int target);
    float EvaluateGuarantee(int target);
    float EvaluateMilitaryAccess(int target);
    float EvaluateStopColonialism(int target);
    float BuildTradeOffer(int target);

    int GetChosenAction() const { return m_Action; }
    int GetChosenTarget() const { return m_Target; }
    float GetBestScore() const { return m_BestScore; }
    int GetPreparedWarTarget() const { return m_PreparedWarTarget; }
    // The country the best alliance candidate leaves out (0: none).
    int GetAllianceException() const { return m_AllianceExcepted; }
    bool IsBestWarColonial() const { return m_BestWarColonial; }
    int GetColonialWarProvince() const { return m_ColonialWarProvince; }
    const std::vector<int>& GetNationalProvinceHolders() const { return m_Holders; }

    // --- Shared evaluations ------------------------------------------------
    // The country index we hold in least regard (ourselves included); 195
    // when nobody scores above 0. Stored as the worst enemy and returned.
    int FindWorstEnemy();
    // The worst enemy the last pass that weighed anything found (or the
    // last FindWorstEnemy).
    int GetWorstEnemy() const { return m_WorstEnemy; }
    // round(100 x provinces of the country controlled by others / provinces
    // it owns), over its provinces outside colonial states (onlyHome), inside
    // them (onlyColonial) or all of them; 0 when it owns none that count.
    static int OccupiedShare(const CCountry& country, bool onlyHome, bool onlyColonial);
    // Declaring war (or colonial war) on the target; keeps the best war of
    // the pass and the King's preparation target.
    float EvaluateWar(int target);

    // --- Answers (true: yes) -----------------------------------------------
    bool DecidePeace(int sender, const CPeaceOffer* offer);
    bool WantsAllianceWith(int country);
    // The caller is the last member of the alliance other than us.
    bool DecideHonourAlliance(const CAlliance* alliance, const CWar* war, int enemy);
    bool DecideHonourGuarantee(int guaranteed, int aggressor);
    // Military and naval access.
    bool DecideRequest(int country);
    // A demand to stop colonising.
    bool DecideByStrength(int country);
    bool DecideTradeOffer(const SDiplomaticAction& offer);
    bool AcceptExclusionAct() const { return true; }

    // --- Peace moves and expeditionary forces --------------------------------
    // A peace move toward an enemy we are at war with: a demand when winning,
    // concessions when losing. True when a move was made.
    bool ConsiderPeace(int enemy);
    // Build and post an offer for the war found by ConsiderPeace, with the
    // score it computed (or the war and score set here).
    void SetPeaceWar(CWar* war, int score) {
        m_PeaceWar = war;
        m_PeaceScore = score;
    }
    bool DemandPeace(int enemy, bool notLeader, bool separate, bool lowResolve);
    bool OfferConcessions(int enemy, bool notLeader, bool separate);
    // The candidates that may go to the receiving party, best first (equal
    // scores keep the candidates' order).
    std::vector<int> RankPeaceProvinces(const std::vector<int>& candidates, const SPeaceParty& receiver,
                                        bool conceding, bool secondPass) const;
    bool WantsHumiliation(int enemy);
    // Lends armies to allies fighting next to us and recalls the lent ones
    // that are no longer needed.
    void ManageExpeditionaryForces();
    void SendExpeditionaryForce(int ally, int wanted);
    // The countries on our land routes without access or alliance; a pass
    // rebuilds it when it is first read.
    std::vector<int>& AccessList() {
        if (m_AccessListStale) CollectAccessNeeds();
        return m_AccessList;
    }

    // --- Peace bookkeeping -------------------------------------------------
    // Our own last peace offer (value -1: none).
    void SetLastPeace(float value, int target, bool demanded) {
        m_LastPeaceValue = value;
        m_LastPeaceTarget = target;
        m_LastPeaceDemanded = demanded;
    }
    float GetLastPeaceValue() const { return m_LastPeaceValue; }
    int GetLastPeaceTarget() const { return m_LastPeaceTarget; }
    bool GetLastPeaceDemanded() const { return m_LastPeaceDemanded; }
    // The last peace offer we answered (value -1: none).
    float GetReceivedPeaceValue() const { return m_ReceivedPeaceValue; }
    int GetReceivedPeaceSender() const { return m_ReceivedPeaceSender; }
    bool GetReceivedPeaceDemanded() const { return m_ReceivedPeaceDemanded; }

private:
    CCountry& Us() const { return *m_Owner; }
    // RecordCandidate for a score not at or below the best.
    void RecordAbove(int action, int target, float score, float diplomatCost);
    // Adds provinces of the candidates to the offer while the points last:
    // ours conceded to the receiver, or the giver's demanded.
    void FillPeaceProvinces(CPeaceOffer& offer, const SPeaceParty& receiver, const SPeaceParty& giver, int points,
                            bool conceding) const;
    void Post(CPeaceOffer& offer);

    // The garrison's readiness against a country: at least 75 % of our
    // provinces bordering it hold units.
    bool GarrisonReadyAgainst(int target) const;

    int m_Action = 0;
    int m_Target = 0;
    float m_BestScore = 0.0f;
    float m_DiplomatCost = 0.0f;
    // The trade offer of the best trade candidate.
    struct STrade {
        int target = 0;
        int32_t items[6][5] = {};
        float cash = 0.0f;
    } m_Trade;
    int m_ColonialWarProvince = -1;
    std::vector<int> m_Holders;
    int m_AllianceExcepted = 0;
    bool m_AllianceDefensive = false;
    int m_CandidateExcepted = 0;
    bool m_CandidateDefensive = false;
    int m_PreparedWarTarget = 0;
    float m_PreparedWarScore = 0.0f;
    float m_BestWarScore = 0.0f;
    bool m_BestWarColonial = false;
    bool m_WarIsColonial = false;

    // The war and score ConsiderPeace found for the builders.
    CWar* m_PeaceWar = nullptr;
    int m_PeaceScore = 0;
    std::vector<int> m_AccessList;
    bool m_AccessListStale = false;
    // Positions in the total ranking by country index (297: unranked), taken
    // at the start of a pass or an answer that evaluates wars.
    void RefreshRanks();
    // Inline, defined where the pass's evaluations use it: they ask it for
    // every action toward every country.
    inline bool CantAfford(int action, int target) const;
    bool IsGreatPowerNow(int country) const { return m_Ranks[country] < 8; }
    int m_Ranks[297];
    // The running wars and the alliances each country index takes part in,
    // in the order of the world's lists (the index all ministers share,
    // brought up to date at the start of a pass and read to its end), and
    // the countries our country fights in a war that is not colonial (what
    // InRealWarWith answers), found at the start of a pass.
    void IndexWars();
    bool RealEnemy(int country) const;
    const SDiplomacyIndex* m_Index = nullptr;
    std::vector<char> m_RealEnemies;
    // What a planning pass reads many times over and nothing changes while
    // it scores: our army divisions and whether a country owns
    // one of our national provinces. Taken at the start of the scoring and
    // dropped when a peace move may have changed the world (and at the end
    // of the pass); while dropped, the evaluations read the world itself.
    void TakePassIndex();
    // c.SumAllianceStrength(excluded, skipDefensive, false, false).
    float AllianceStrength(const CCountry& c, int excluded, bool skipDefensive) const;
    int OurArmyDivisions() const;
    const CAIPrefs* OurPrefs() const;
    // What our preferences say of the country: its combat, befriend and
    // protect values (the first entry naming it; 0 for none or without
    // preferences).
    enum EPrefValue { kPrefCombat, kPrefBefriend, kPrefProtect, kPrefValues };
    int PrefValue(EPrefValue kind, int country) const {
        return m_PassIndexed && static_cast<unsigned>(country) < kPassCountries ? m_PassPrefValues[kind][country]
                                                                               : PrefValueNow(kind, country);
    }
    int PrefValueNow(EPrefValue kind, int country) const;
    // The distance from our capital to the country's (the country at the
    // index); kept from pass to pass while neither capital moves (the
    // distance of two provinces never changes).
    float CapitalDistance(const CCountry& c, int country);
    struct SPassDistance {
        int from = -1; // the two capitals it was found for (-1: none yet)
        int to = -1;
        float distance = 0.0f;
    };
    std::vector<SPassDistance> m_PassDistances;
    // An alliance with the country may be weighed at all (before its first
    // draw), and the weighing itself.
    inline bool AllianceMayBeWeighed(int country) const;
    float WeighAlliance(int country);
    bool HoldsNationalOfUs(const CCountry& c) const;
    // The alliance exception's candidate and its weight among our border
    // neighbours, in index order (every neighbour but the worst enemy); the
    // weights read only what a pass leaves as it is.
    struct SExceptionCandidate {
        int country;
        int weight;
    };
    int ExceptionWeight(int neighbour) const;
    // Our war morale, found once a pass (it walks the world's wars); while
    // the pass index is dropped, found each time.
    int OurWarMorale();
    int m_PassMorale = 0;
    unsigned m_PassMoraleSerial = 0; // the pass that found it
    // Today and its day count, and our debt pressure.
    const CDate& Today() const;
    int TodayCount() const;
    float OurDebtPressure() const;
    // Whether a war on the country may be declared at all (known 1) or not
    // (-1), with its kind and the acceptance chance, as the pass found them.
    bool WarIsOpen(int target, bool& ordinary, float& acceptance) const;
    // Whether we may declare an ordinary war on the country (the country at
    // the index), read while the pass index holds.
    bool MayDeclareWarInPass(int target, const CCountry* country) const;
    struct SOpenWar {
        unsigned serial = 0; // the pass that found it
        signed char known = 0;
        bool ordinary = false;
        float acceptance = 0.0f;
    };
    std::vector<SOpenWar> m_PassOpenWars;
    bool m_PassIndexed = false;
    CDate m_PassToday;
    int m_PassTodayCount = 0;
    int m_PassCooldownToday = 0;
    float m_PassDebtPressure = 0.0f;
    std::vector<SExceptionCandidate> m_PassExceptions;
    bool m_PassExceptionsTaken = false;
    // The technologies known by the countries before the rebels, counted
    // once a pass (-1: not yet).
    int TechAppsOfAll();
    int m_PassTechApps = -1;
    unsigned m_PassSerial = 0;
    int m_PassArmyDivisions = 0;
    const CAIPrefs* m_PassPrefs = nullptr;
    // Our preferences' values by country index, taken with the pass index.
    int m_PassPrefValues[kPrefValues][kPassCountries] = {};
    // No war may be declared on anybody this pass: no diplomat, no army
    // division or a running war of our own.
    bool m_PassWarsClosed = false;
    std::vector<char> m_PassHolders;
    std::vector<char> m_PassPeaceTreaties;
    // The country at the index (null: none); while the pass index holds, as
    // it was when the index was taken.
    CCountry* PassCountry(int country) const {
        return m_PassIndexed && static_cast<unsigned>(country) < kPassCountries ? m_PassCountries[country]
                                                                                       : CountryNow(country);
    }
    static CCountry* CountryNow(int country);
    bool AtWarWithUsNow(int country) const;
    bool AlliedWithUsNow(int country) const;
    // In place rather than on the heap: the evaluations read them for every
    // action toward every country.
    CCountry* m_PassCountries[kPassCountries] = {};
    char m_PassAtWar[kPassCountries] = {};
    char m_PassAllied[kPassCountries] = {};

    int m_WorstEnemy = 0;
    float m_LastPeaceValue = -1.0f;
    int m_LastPeaceTarget = 0;
    bool m_LastPeaceDemanded = false;
    float m_ReceivedPeaceValue = -1.0f;
    int m_ReceivedPeaceSender = 0;
    bool m_ReceivedPeaceDemanded = false;
};
