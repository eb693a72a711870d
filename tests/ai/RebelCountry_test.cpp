// The rebel country: rebel armies sharing a province merge, a lone rebel
// army marches by the revolt records of its province's core country, next to
// the owner's provinces, else to the owner's capital; rebels in a province
// that changes hands while occupied are disbanded.
#include <gtest/gtest.h>

#include <algorithm>

#include "AgentFixture.h"
#include "ai/RebelCountry.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "country/CommandHandlers.h"
#include "world/CountryTag.h"
#include "world/Globals.h"

namespace {

// Ids of the requests the tests count, among the events that reached Executors or are still
// pending in the scheduler.
constexpr int kMergeRequest = 69;
constexpr int kDisbandUnit = 60;

struct Executors : CIdRef {
    int HandleEvent(CZUEvent* m) override {
        ids.push_back(m->GetId());
        // Only a move order is read further, for its province at offset 28; other events leave
        // just their id, so a merge alone keeps moves empty.
        if (m->GetId() == kEventUnitAddDestination) moves.push_back(m->GetU16(28));
        return 3;
    }
    int Count(int id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    std::vector<int> ids;
    std::vector<int> moves;
};

// Owner 3 holds 1..6 in a row (1-2-3-4, 2-5, 6 apart); the rebels control 2.
class RebelTest : public AgentTest {
protected:
    // The countries are made after AgentTest::SetUp, because the seams it installs decide which
    // class a new country gets.
    void SetUp() override {
        AgentTest::SetUp();
        InstallForceHandlers();
        SetHostDispatcherReceiver(&executors);
        owner = Country(3);
        rebels = Country(kRebelCountry);
        for (int id = 1; id <= 6; ++id) Own(Prov(id), owner);
        Link(1, 2);
        Link(2, 3);
        Link(3, 4);
        Link(2, 5);
        // Province 6 has no link, so it can never be picked as a neighbour of 2.
        owner->capital = 6;
        Occupy(2);
    }
    void TearDown() override {
        Globals().Unload();
        // The receiver is a member of this fixture and must be unhooked before it is destroyed.
        SetHostDispatcherReceiver(nullptr);
        AgentTest::TearDown();
    }
    // Changes the controller but not the owner, and keeps both countries' controlled lists in
    // step; the check avoids a second entry for the same province.
    void Occupy(int id) {
        CProvince* p = GetProvince(id);
        p->controller = rebels;
        owner->controlledProvinces.Remove(id);
        if (!rebels->controlledProvinces.Contains(id)) rebels->controlledProvinces.AddTail(id);
    }
    CArmy* Rebel(int province) {
        CArmy* a = ReadyArmy(rebels, province);
        rebels->units.AddTail(a);
        return a;
    }
    // A revolt record of a country that does not exist; listing province 2
    // makes it a core country there.
    void RevoltRecord(const std::string& lists) {
        // A failed ASSERT leaves only this helper, not the test, so the caller checks the index
        // list of province 2 itself.
        dir.write("db/revolt.txt", std::string(kTag) + " = { " + lists + " }\n");
        ASSERT_EQ(Globals().LoadRevoltTable("db\\revolt.txt"), 1);
    }
    static constexpr const char* kTag = "FRA";

    Executors executors;
    CCountry* owner = nullptr;
    CCountry* rebels = nullptr;
};

TEST_F(RebelTest, TheRebelsAreTheirOwnCountryClass) {
    EXPECT_NE(dynamic_cast<CRebelCountry*>(rebels), nullptr);
    EXPECT_EQ(dynamic_cast<CRebelCountry*>(owner), nullptr);
}

TEST_F(RebelTest, TwoArmiesInAProvinceAreMergedNotMoved) {
    Rebel(2);
    Rebel(2);
    dynamic_cast<CRebelCountry*>(rebels)->MoveRebels();
    EXPECT_EQ(executors.Count(kMergeRequest), 1);
    EXPECT_TRUE(executors.moves.empty());
}

TEST_F(RebelTest, ALoneArmyChoosesItsDestination) {
    struct Case {
        const char* name;
        std::string record; // empty: no record
        std::vector<int> alsoOccupied;
        int destination;
    };
    // Province 2 borders 1, 3 and 5, while 4 lies behind 3. With "minimum = { 2 4 } extra = { 5 }"
    // the adjacent 5 beats the far 4. With 1, 3 and 5 all occupied no neighbour is left, and 6 is
    // expected although 4 is still free.
    const Case cases[] = {
        {"an adjacent province of the first list first", "minimum = { 2 4 3 } extra = { 5 }", {}, 3},
        {"an adjacent second-list province before a far first-list one", "minimum = { 2 4 } extra = { 5 }", {}, 5},
        {"a far first-list province before a far second-list one", "minimum = { 2 4 } extra = { 6 }", {}, 4},
        {"an adjacent second-list province before a far one", "minimum = { 2 } extra = { 4 5 }", {}, 5},
        {"a held province does not qualify", "minimum = { 2 3 }", {3}, 1},
        {"no record: the first neighbour of the owner", "", {}, 1},
        {"nothing qualifies: the owner's capital", "", {1, 3, 5}, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Core entries of the preceding case must not reach the next one, above all the cases
        // without a record.
        GetProvince(2)->indexList.RemoveAll();
        if (!k.record.empty()) RevoltRecord(k.record);
        for (int id : k.alsoOccupied) Occupy(id);
        auto* r = dynamic_cast<CRebelCountry*>(rebels);
        ASSERT_NE(r, nullptr);
        if (!k.record.empty()) {
            ASSERT_FALSE(GetProvince(2)->indexList.IsEmpty());
            ASSERT_EQ(GetCountryByIndex(GetProvince(2)->indexList.First()->value), nullptr);
        }
        EXPECT_EQ(r->ChooseDestination(2), k.destination);
        // Undoes Occupy for this case's extra provinces, so that the next case starts with only 2
        // in rebel hands.
        for (int id : k.alsoOccupied) Own(*GetProvince(id), owner);
        for (int id : k.alsoOccupied) rebels->controlledProvinces.Remove(id);
        Globals().Unload();
    }
}

TEST_F(RebelTest, ALoneReadyArmyIsOrderedToItsDestination) {
    Rebel(2);
    dynamic_cast<CRebelCountry*>(rebels)->MoveRebels();
    EXPECT_EQ(executors.moves, std::vector<int>{1});
}

TEST_F(RebelTest, RebelsInAProvinceChangingHandsWhileOccupiedAreDisbanded) {
    Rebel(2);
    Rebel(1); // the owner's own province: nothing happens there
    // Province 2 is controlled by the rebels but owned by country 3; province 1 is not occupied,
    // so of the two calls just one may disband.
    for (int province : {2, 1}) {
        auto* m = new CValueEvent(94, rebels->OwnId(), province);
        rebels->OnProvinceControlChange(m);
        // The handler is called directly, not through the scheduler, so the event still belongs to
        // the test.
        delete m;
    }
    DrainImmediate();
    // A disband request counts whether it was already executed or still waits in the scheduler.
    EXPECT_EQ(executors.Count(kDisbandUnit) + PendingCount(kDisbandUnit), 1);
}

} // namespace
