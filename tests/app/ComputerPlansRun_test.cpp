// The agents' framework at the scale of the full-size generated world, every
// country computer-run, headless, for a game year: under every King a small
// tree of test plans files every kind of request, takes the armies, fleets,
// amounts and provinces it is served, and marches its armies from one end of
// the capital's land to the other and back with AISendArmy, merging those
// that meet. The end of the game destroys every tree and leaves the
// registry empty, and two runs from one seed end in identical saves. One
// test: the long runs are made once.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/AIAgent.h"
#include "ai/AIArmy.h"
#include "ai/AICountry.h"
#include "ai/AIKing.h"
#include "ai/AIPlan.h"
#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

struct STally {
    std::array<long, kAiRequestTypes> filed{};
    std::array<long, kAiRequestTypes> served{}; // amounts: times an amount came in
    std::array<long, 4> sent{};                 // AISendArmy's result codes
    long trees = 0;
    long armiesTaken = 0;
    long fleetsTaken = 0;
    long arrivals = 0; // armies found idle at their plan's goal
    long merged = 0;   // armies merged into another that met them
    long turns = 0;    // goals reached by every army of a plan
};
STally g_Tally;

float Distance2(const CProvince& a, const CProvince& b) {
    const float dx = static_cast<float>(a.mapPoint.x - b.mapPoint.x);
    const float dy = static_cast<float>(a.mapPoint.y - b.mapPoint.y);
    return dx * dx + dy * dy;
}

// The amounts and the provinces: asks for every amount and both kinds of
// province, and again whenever a request was served.
class SupplyPlan : public CAIPlan {
public:
    explicit SupplyPlan(CAIAgent* parent) : CAIPlan(parent) {}
    ~SupplyPlan() override {
        for (int id : m_Provinces)
            if (CProvince* p = FindProvince(id); p && p->aiHolder == this) p->aiHolder = nullptr;
    }
    int GetPlanType() const override { return 19; }
    void Start() override {
        CAIPlan::Start();
        Tick(0);
    }
    void Tick(int) override {
        if (CAIKing* king = AIKingAbove(this)) {
            using Ask = void (CAIKing::*)(CAIAgent*, float);
            const std::array<Ask, 5> amounts = {&CAIKing::RequestMoney, &CAIKing::RequestManpower,
                                                &CAIKing::RequestThirdAmount, &CAIKing::RequestFourthAmount,
                                                &CAIKing::RequestFifthAmount};
            for (int k = CAIRequest::kMoney; k <= CAIRequest::kFifth; ++k)
                if (!GetRequest(k)) {
                    (king->*amounts[k])(this, 1.0f);
                    ++g_Tally.filed[k];
                }
            const int capital = m_Owner ? m_Owner->capital : 0;
            if (!GetRequest(CAIRequest::kProvinceA)) {
                king->RequestProvinceA(this, capital);
                ++g_Tally.filed[CAIRequest::kProvinceA];
            }
            if (!GetRequest(CAIRequest::kProvinceB)) {
                king->RequestProvinceB(this, capital);
                ++g_Tally.filed[CAIRequest::kProvinceB];
            }
        }
        AIPostTimer(this, 30, 0);
    }
    void AddMoney(float) override { ++g_Tally.served[CAIRequest::kMoney]; }
    void AddManpower(float) override { ++g_Tally.served[CAIRequest::kManpower]; }
    void AddThirdAmount(float) override { ++g_Tally.served[CAIRequest::kThird]; }
    void AddFourthAmount(float) override { ++g_Tally.served[CAIRequest::kFourth]; }
    void AddFifthAmount(float) override { ++g_Tally.served[CAIRequest::kFifth]; }
    CList<int>* GetProvincesA() override { return &m_Provinces; }
    CList<int>* GetProvincesB() override { return &m_Provinces; }
    void TakeProvinceA(int id) override { Take(id, CAIRequest::kProvinceA); }
    void TakeProvinceB(int id) override { Take(id, CAIRequest::kProvinceB); }

private:
    void Take(int id, int k) {
        if (!m_Provinces.Contains(id)) m_Provinces.AddTail(id);
        ++g_Tally.served[k];
    }
    CList<int> m_Provinces;
};

// The root: asks for armies and a fleet near the capital and marches every
// army it holds to one goal, the capital or the farthest province of the
// capital's land, turning when all of them are there.
class MarchPlan : public CAITargetPlan {
public:
    explicit MarchPlan(CAIAgent* parent) : CAITargetPlan(parent) {}
    int GetPlanType() const override { return 4; }
    void ResetPriority() override { m_Priority = 20.0f; }
    void Start() override {
        const CProvince* capital = m_Owner ? FindProvince(m_Owner->capital) : nullptr;
        SetTarget(capital ? capital->number : 0, capital ? capital->cluster : nullptr);
        m_Ends = {m_Target, m_Target};
        if (capital)
            for (int id : m_Owner->ownedProvinces) {
                const CProvince* p = FindProvince(id);
                const CProvince* far = FindProvince(m_Ends[1]);
                if (p && far && p->cluster == capital->cluster && Distance2(*p, *capital) > Distance2(*far, *capital))
                    m_Ends[1] = id;
            }
        CAITargetPlan::Start();
        auto* supply = new SupplyPlan(this);
        supply->Attach(this);
        AddChild(supply);
        supply->Start();
        Tick(0);
    }
    CUnitList* GetArmyList() override { return &m_Armies; }
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool ReceiveArmy(CUnit* army) override {
        TakeUnit(army);
        ++g_Tally.armiesTaken;
        ++g_Tally.served[CAIRequest::kArmies];
        return true;
    }
    bool ReceiveFleet(CUnit* fleet) override {
        TakeUnit(fleet);
        ++g_Tally.fleetsTaken;
        ++g_Tally.served[CAIRequest::kFleets];
        return true;
    }
    void OnArmyDeleted(CUnit* army) override { m_Armies.Remove(army); }
    void OnFleetDeleted(CUnit* fleet) override { m_Fleets.Remove(fleet); }

    void Tick(int) override {
        CAIKing* king = AIKingAbove(this);
        if (king && !GetRequest(CAIRequest::kArmies)) {
            king->RequestArmies(this, 3.0f, m_Target, 0);
            ++g_Tally.filed[CAIRequest::kArmies];
        }
        if (king && !GetRequest(CAIRequest::kFleets) && m_Fleets.IsEmpty()) {
            king->RequestFleets(this, 1.0f, 0, m_Target, 0);
            ++g_Tally.filed[CAIRequest::kFleets];
        }
        March();
        AIPostTimer(this, 5, 0);
    }

private:
    void March() {
        const int goal = m_Ends[m_Leg];
        std::vector<CUnit*> armies;
        for (CUnit* u : m_Armies)
            if (u && !u->deleted) armies.push_back(u);
        bool allThere = !armies.empty();
        for (CUnit* u : armies) {
            if (!m_Armies.Contains(u)) continue; // merged on the way through the list
            if (u->battle || u->retreating || !u->path.IsEmpty()) {
                allThere = false;
                continue;
            }
            if (u->province != goal) {
                allThere = false;
                const int result = AISendArmy(u, goal, 0);
                if (result >= 0 && result < 4) ++g_Tally.sent[result];
                continue;
            }
            ++g_Tally.arrivals;
            const int before = m_Armies.GetCount();
            if (MergeArmy(u)) g_Tally.merged += before - m_Armies.GetCount();
        }
        if (allThere && m_Ends[0] != m_Ends[1]) {
            m_Leg = 1 - m_Leg;
            ++g_Tally.turns;
        }
    }
    CUnitList m_Armies;
    CUnitList m_Fleets;
    std::array<int, 2> m_Ends{};
    int m_Leg = 1;
};

void PlantTrees() {
    for (int i = 0; i < kCountryCount; ++i) {
        auto* ai = dynamic_cast<CAICountry*>(GetCountryByIndex(i));
        CAIKing* king = ai ? ai->GetKing() : nullptr;
        if (!king || !king->IsStarted()) continue;
        auto* plan = new MarchPlan(king);
        plan->Attach(king);
        king->AddChild(plan);
        plan->Start();
        ++g_Tally.trees;
    }
}

class ComputerPlansRun : public ::testing::Test {
protected:
    void TearDown() override { UninstallProgramHooks(); }
    bool Run(long days, const std::string& save) {
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 4141;
        options.days = days;
        options.saveAtEnd = save;
        options.report = nullptr;
        long day = 0;
        options.afterDay = [&day] {
            if (++day == 1) PlantTrees();
        };
        SHeadlessRunResult result;
        return RunHeadlessGame(options, &result) == 0 && result.loaded && result.days == days;
    }
    session_test::LinkedGameFolder folder{halbrent::test::sampleWorld()};
};

// Two years of the full world in all: it runs on its own, with a time limit
// of its own (tests/CMakeLists.txt), so the discovered case is disabled.
TEST_F(ComputerPlansRun, DISABLED_AYearOfTestPlansUnderEveryKing) {
    g_Tally = STally{};
    ASSERT_TRUE(Run(360, "plans.zug"));
    const STally first = g_Tally;
    const char* kinds[kAiRequestTypes] = {"money",  "manpower", "third",      "fourth",    "fifth",
                                          "armies", "fleets",   "province A", "province B"};
    std::printf("trees: %ld\n", first.trees);
    for (int k = 0; k < kAiRequestTypes; ++k)
        std::printf("%s requests filed %ld, served %ld\n", kinds[k], first.filed[k], first.served[k]);
    std::printf("armies taken %ld, fleets taken %ld; AISendArmy ordered %ld, already there %ld, no route %ld, "
                "cannot move %ld; arrivals %ld, armies merged %ld, turns %ld\n",
                first.armiesTaken, first.fleetsTaken, first.sent[0], first.sent[1], first.sent[2], first.sent[3],
                first.arrivals, first.merged, first.turns);
    EXPECT_GT(first.trees, 10);
    for (int k = 0; k < kAiRequestTypes; ++k) EXPECT_GT(first.filed[k], 0) << kinds[k];
    // Manpower is served through holders only and nobody holds any; the
    // third to fifth amounts are never filled.
    EXPECT_GT(first.served[CAIRequest::kMoney], 0);
    EXPECT_GT(first.served[CAIRequest::kArmies], 0);
    EXPECT_GT(first.served[CAIRequest::kProvinceA] + first.served[CAIRequest::kProvinceB], 0);
    EXPECT_GT(first.sent[0], 0);
    EXPECT_GT(first.arrivals, 0);
    EXPECT_GT(first.merged, 0);
    EXPECT_GT(first.turns, 0);
    // The end of the game took every tree with it.
    EXPECT_EQ(AILiveAgentCount(), 0);
    for (int kind = 0; kind < kAiKindCount; ++kind) EXPECT_EQ(AIRegisteredCount(kind), 0) << kind;

    const std::string save = folder.dir.read("plans.zug");
    g_Tally = STally{};
    ASSERT_TRUE(Run(360, "plans.zug"));
    ASSERT_GT(save.size(), 10000u);
    EXPECT_TRUE(save == folder.dir.read("plans.zug"));
    EXPECT_EQ(g_Tally.merged, first.merged);
}

} // namespace
