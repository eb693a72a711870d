// Units of the full-size generated scenario moved by the host's unit
// executor: an army marches across its continent, a fleet carries an army
// over the water and lands it, an army patrols back and forth, and two
// armies merge. One test: the full game loads once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/AICountry.h"
#include "core/CommandEvents.h"
#include "core/Scheduler.h"
#include "app/ProgramHooks.h"
#include "country/UnitExecutor.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "military/PathFinder.h"
#include "military/Relation.h"
#include "military/UnitList.h"
#include "session/SessionTestSupport.h"
#include "world/CountryHandlers.h"

namespace {

using session_test::SessionTest;

CDate g_Today;

class FullWorldMoves : public SessionTest {
protected:
    FullWorldMoves() : SessionTest(halbrent::test::sampleWorld()) {}
    void TearDown() override {
        SessionTest::TearDown();
        ResetCountryHandlers();
        for (CountryClass c : {CountryClass::Plain, CountryClass::Computer, CountryClass::Player,
                               CountryClass::Tutorial, CountryClass::Rebels})
            RegisterCountryFactory(c, nullptr);
    }

    // Days pass on the host: every message due runs, nothing else.
    static void RunDays(int n) {
        for (int i = 0; i < n; ++i) {
            g_Today.AddDays(1);
            GetScheduler().RunDue();
        }
    }
    // Days pass until the unit stands still (at most `limit`).
    static void RunUntilIdle(const CUnit& u, int limit = 3000) {
        for (int i = 0; i < limit && !u.path.IsEmpty(); ++i) RunDays(1);
    }
    static void Order(const CUnit& u, int target) {
        auto* m = new CCatalogueEvent(kEventUnitAddDestination, CObjectId(2, 3));
        m->SetObjectId(20, u.GetId());
        m->SetU16(28, static_cast<uint16_t>(target));
        m->SetU16(30, 1);
        RequestEvent(m);
    }
    static std::vector<CArmy*> ArmiesOf(const CCountry& c) {
        std::vector<CArmy*> out;
        for (CUnit* u : c.units)
            if (CArmy* a = u->AsArmy(); a && a->province) out.push_back(a);
        return out;
    }
};

TEST_F(FullWorldMoves, ArmiesMarchFleetsCarryPatrolsTurnAndArmiesMerge) {
    // The orders here are the test's alone: the computer countries keep
    // their economies but move no unit of their own.
    NoComputerMilitary() = true;
    struct SRestore {
        ~SRestore() { NoComputerMilitary() = false; }
    } restore;
    InstallProgramHooks();
    ASSERT_NE(StartGame("scenarios\\1836.zug"), nullptr);
    ReleaseClock();
    const CDate* start = HookCurrentDate();
    g_Today = start ? *start : GetStartDate();
    MessageHooks().currentDate = [] { return &g_Today; };
    GetScheduler().RunDue();

    // The country with the most land, which the scenario gives military
    // access everywhere; the longest march of its first army across its
    // land mass.
    CCountry* big = nullptr;
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i); c && (!big || c->ownedProvinces.GetCount() > big->ownedProvinces.GetCount()))
            big = c;
    ASSERT_NE(big, nullptr);
    for (int i = 1; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (c && c != big && c->ownedProvinces.GetCount() > 0) {
            ASSERT_TRUE(big->GetRelationTable()->HasMilitaryAccess(i)) << "no access through country " << i;
        }
    }
    std::vector<CArmy*> armies = ArmiesOf(*big);
    ASSERT_GE(armies.size(), 2u);
    CArmy* marcher = armies[0];
    int target = 0;
    std::vector<int> longest;
    for (int id = 1; id <= kProvinceLastId; id += 3) {
        if (id == marcher->province || GetProvince(id)->IsWater() || !OnOneLandMass(marcher->province, id)) continue;
        CLandPathFinder finder;
        if (!finder.Search(marcher, marcher->province, id)) continue;
        if (finder.GetCount() > static_cast<int>(longest.size())) {
            longest.clear();
            for (const CProvince* p : finder) longest.push_back(p->GetNumber());
            target = id;
        }
    }
    ASSERT_GE(longest.size(), 10u) << "no long march on the generated continent";
    Order(*marcher, target);
    std::vector<int> walked;
    for (int day = 0; day < 3000 && !marcher->path.IsEmpty(); ++day) {
        RunDays(1);
        if (walked.empty() || walked.back() != marcher->province) walked.push_back(marcher->province);
    }
    walked.erase(walked.begin(), walked.begin() + (walked.front() == longest.front() ? 0 : 1));
    EXPECT_EQ(walked, longest);
    EXPECT_EQ(marcher->province, target);

    // A fleet carrying an army out of its port over the water, and the army
    // landed on a shore of the sea zone on another land mass.
    auto shoresAcross = [](int sea, int port, const CArmy& army) {
        std::vector<int> out;
        const CProvince* zone = GetProvince(sea);
        for (int k = 0; k < zone->GetAdjacencyCount(); ++k) {
            const int n = zone->GetAdjacency(k).neighbour;
            if (!GetProvince(n)->IsWater() && !OnOneLandMass(port, n) && army.CanEnter(n)) out.push_back(n);
        }
        return out;
    };
    CNavy* fleet = nullptr;
    for (int i = 0; i < kCountryCount && !fleet; ++i)
        if (CCountry* c = GetCountryByIndex(i))
            for (CUnit* u : c->units)
                if (CNavy* f = u->AsNavy(); f && !f->cargo.IsEmpty() && f->GetProvince() &&
                                           f->GetProvince()->portSeaZone != 0 &&
                                           !shoresAcross(f->GetProvince()->portSeaZone, f->province,
                                                         *(*f->cargo.begin())->AsArmy())
                                                .empty()) {
                    fleet = f;
                    break;
                }
    ASSERT_NE(fleet, nullptr) << "the scenario has no fleet carrying an army in a port facing another land mass";
    CArmy* carried = (*fleet->cargo.begin())->AsArmy();
    const int port = fleet->province;
    const int sea = fleet->GetProvince()->portSeaZone;
    Order(*fleet, sea);
    RunUntilIdle(*fleet);
    ASSERT_EQ(fleet->province, sea);
    ASSERT_EQ(carried->carrier, fleet);
    int shore = 0;
    for (int n : shoresAcross(sea, port, *carried))
        if (fleet->CanUnloadInto(n)) {
            shore = n;
            break;
        }
    ASSERT_NE(shore, 0) << "no shore across the water to land on";
    Order(*carried, shore);
    RunUntilIdle(*carried);
    EXPECT_EQ(carried->carrier, nullptr);
    EXPECT_EQ(carried->province, shore);
    EXPECT_FALSE(OnOneLandMass(port, carried->province));
    EXPECT_TRUE(fleet->cargo.IsEmpty());

    // The landed army boards again from the shore (a computer country's army
    // boards only a fleet its own agent holds, as a transport plan would).
    fleet->SetAgent(carried->agent);
    Order(*carried, sea);
    RunUntilIdle(*carried);
    EXPECT_EQ(carried->carrier, fleet);

    // An army patrolling between two neighbours.
    CArmy* patrol = armies[1];
    const int home = patrol->province;
    int next = 0;
    for (int k = 0; k < patrol->GetProvince()->GetAdjacencyCount() && !next; ++k) {
        const int n = patrol->GetProvince()->GetAdjacency(k).neighbour;
        if (!GetProvince(n)->IsWater() && GetProvince(n)->owner == big) next = n;
    }
    ASSERT_NE(next, 0);
    RequestEvent(new CUnitFlagEvent(kEventUnitPatrol, CObjectId(2, 3), patrol->GetId(), 1));
    ASSERT_TRUE(patrol->patrol);
    Order(*patrol, next);
    std::vector<int> beat{home};
    for (int day = 0; day < 400 && beat.size() < 5; ++day) {
        RunDays(1);
        if (beat.back() != patrol->province) beat.push_back(patrol->province);
    }
    EXPECT_EQ(beat, (std::vector<int>{home, next, home, next, home}));

    // Two armies merge: the second is disbanded into the first.
    const CObjectId mergedId = patrol->GetId();
    RequestEvent(new CMergeEvent(69, CObjectId(2, 1), marcher->GetId(), mergedId));
    GetScheduler().RunDue();
    EXPECT_EQ(big->FindUnitById(mergedId), nullptr);
    EXPECT_NE(big->FindUnitById(marcher->GetId()), nullptr);
}

} // namespace
