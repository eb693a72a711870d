// The reinforcer's walk over its country's armies: which divisions it orders
// reinforced, and in what order, when the armies' lists differ in length.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AgentFixture.h"
#include "ai/AIReinforcer.h"
#include "country/CommandHandlers.h"
#include "country/CountryExecutor.h"

namespace {

// The host's executors: the reinforcement orders end here.
struct Executors : CIdRef {
    int HandleEvent(CZUEvent*) override { return 3; }
};

class ReinforcerWalkTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        InstallForceHandlers();
        SetHostDispatcherReceiver(&executors);
        c = Country(3);
        c->capital = 1;
        for (int id = 1; id <= 5; ++id) {
            Own(Prov(id), c);
            c->nationalProvinces.AddTail(id);
            if (id > 1) Link(id - 1, id);
        }
        BuildProvinceClusters();
    }
    void TearDown() override {
        SetHostDispatcherReceiver(nullptr);
        AgentTest::TearDown();
    }
    CAIReinforcer* Reinforcer() {
        TestRoot* root = Root(c);
        root->Start();
        return Adopt(new CAIReinforcer(root), root, false);
    }
    // An army of the country whose divisions stand at the given strengths.
    CArmy* OwnArmy(int province, std::initializer_list<float> strengths) {
        CArmy* a = ReadyArmy(c, province, static_cast<int>(strengths.size()));
        auto s = strengths.begin();
        for (CDivision* d : a->divisions)
            d->strength = *s++;
        c->units.AddTail(a);
        return a;
    }
    static CDivision* At(CArmy* a, int n) { return a->divisions.ListItemAt(n); }

    Executors executors;
    CCountry* c = nullptr;
};

TEST_F(ReinforcerWalkTest, ServesArmiesOfUnequalLengthsInListOrder) {
    // Each division at strength 50 costs 1.0 manpower to bring back, and the
    // one that takes the pool to or below zero is the last.
    struct Case {
        const char* name;
        float pool;
        int ordered;
    };
    const Case cases[] = {{"pool for all", 100.0f, 5},
                          {"ends in the first army", 1.5f, 2},
                          {"ends at the second army's only division", 3.0f, 3},
                          {"ends in the third army", 3.5f, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->units.RemoveAll();
        // The longest army first, then a short one, then one between: the
        // divisions are gathered list by list side by side.
        CArmy* a = OwnArmy(1, {50.0f, 100.0f, 50.0f, 100.0f});
        CArmy* b = OwnArmy(2, {50.0f});
        OwnArmy(3, {100.0f, 100.0f, 100.0f, 100.0f, 100.0f});
        CArmy* d = OwnArmy(4, {100.0f, 50.0f, 50.0f});
        c->manpower = k.pool;
        const std::vector<CDivision*> done = Reinforcer()->Reinforce();
        const std::vector<CDivision*> all = {At(a, 0), At(a, 2), At(b, 0), At(d, 1), At(d, 2)};
        const std::vector<CDivision*> expected(all.begin(), all.begin() + k.ordered);
        EXPECT_EQ(done, expected);
    }
}

TEST_F(ReinforcerWalkTest, LaterWalkSeesOnlyItsOwnArmies) {
    // A first walk over long lists, then one over a single short list: the
    // second must not see what the first gathered.
    c->manpower = 100.0f;
    OwnArmy(1, {50.0f, 50.0f, 50.0f});
    OwnArmy(2, {50.0f, 50.0f});
    ASSERT_EQ(Reinforcer()->Reinforce().size(), 5u);
    c->units.RemoveAll();
    CArmy* only = OwnArmy(3, {100.0f, 50.0f});
    const std::vector<CDivision*> done = Reinforcer()->Reinforce();
    EXPECT_EQ(done, std::vector<CDivision*>{At(only, 1)});
}

TEST_F(ReinforcerWalkTest, PassesOverADivisionLeavingDuringAWalk) {
    // A division taken out of its army while the army's list is walked
    // stays linked until the walk ends; the reinforcer passes over it.
    c->manpower = 100.0f;
    CArmy* a = OwnArmy(1, {50.0f, 50.0f, 50.0f});
    CArmy* b = OwnArmy(2, {50.0f});
    CDivision* first = At(a, 0);
    CDivision* leaving = At(a, 1);
    CDivision* last = At(a, 2);
    std::unique_ptr<CDivision> left;
    std::vector<CDivision*> done;
    {
        auto walk = a->divisions.Walk();
        ASSERT_TRUE(a->RemoveDivision(leaving));
        left.reset(leaving);
        done = Reinforcer()->Reinforce();
    }
    EXPECT_EQ(done, (std::vector<CDivision*>{first, last, At(b, 0)}));
}

} // namespace
