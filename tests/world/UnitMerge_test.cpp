// The country's merge test for a list of units: two or more units of one
// kind that stand together, idle, owned and commanded by the country, with
// nobody aboard and none fighting.
#include <gtest/gtest.h>

#include <functional>

#include "military/Army.h"
#include "military/Navy.h"
#include "military/UnitFixture.h"
#include "military/UnitList.h"
#include "world/Country.h"

namespace {

class UnitMerge : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        mine = Country(3);
        other = Country(4);
        for (int id = 1; id <= 2; ++id)
            Own(Prov(id), mine);
    }
    CCountry* mine = nullptr;
    CCountry* other = nullptr;
};

TEST_F(UnitMerge, AcceptsOnlyIdleUnitsOfOneKindOwnedAndCommandedTogether) {
    struct Case {
        const char* name;
        // Changes the list of two armies of the country in province 1, or the second.
        std::function<void(CUnitList&, CArmy&)> change;
        bool merges;
    };
    const Case cases[] = {
        {"two idle armies together", [](CUnitList&, CArmy&) {}, true},
        {"three armies together", [this](CUnitList& l, CArmy&) { l.AddTail(MakeArmy(mine, 1)); },
         true},
        {"a single unit", [](CUnitList& l, CArmy& b) { l.Remove(&b); }, false},
        {"one in a battle", [](CUnitList&, CArmy& b) { b.battle = reinterpret_cast<CCombat*>(&b); },
         false},
        {"in two provinces", [](CUnitList&, CArmy& b) { b.province = 2; }, false},
        {"one of another country",
         [this](CUnitList& l, CArmy& b) {
             l.Remove(&b);
             l.AddTail(MakeArmy(other, 1));
         },
         false},
        {"one lent to another country",
         [this](CUnitList&, CArmy& b) { b.lentTo = other->GetIndex(); }, false},
        {"an army and a fleet",
         [this](CUnitList& l, CArmy& b) {
             l.Remove(&b);
             l.AddTail(MakeFleet(mine, 1));
         },
         false},
        {"one aboard a fleet", [this](CUnitList&, CArmy& b) { b.carrier = MakeFleet(mine, 0); },
         false},
        {"one still on its way", [](CUnitList&, CArmy& b) { b.path.AddTail(2); }, false},
    };
    for (const Case& c : cases) {
        CArmy* a = MakeArmy(mine, 1);
        CArmy* b = MakeArmy(mine, 1);
        CUnitList list;
        list.AddTail(a);
        list.AddTail(b);
        c.change(list, *b);
        EXPECT_EQ(CanMergeUnitList(*mine, list), c.merges) << c.name;
        // Leave the army as the fixture's teardown expects it.
        b->battle = nullptr;
        b->carrier = nullptr;
        b->path.RemoveAll();
        b->province = 1;
    }
}

TEST_F(UnitMerge, FleetsMergeUnlessOneCarriesAnArmy) {
    CNavy* a = MakeFleet(mine, 1, 2);
    CNavy* b = MakeFleet(mine, 1, 3);
    CUnitList fleets;
    fleets.AddTail(a);
    fleets.AddTail(b);
    EXPECT_TRUE(CanMergeUnitList(*mine, fleets));
    CArmy* aboard = MakeArmy(mine, 0);
    b->cargo.AddTail(aboard);
    EXPECT_FALSE(CanMergeUnitList(*mine, fleets));
    b->cargo.RemoveAll();
}

} // namespace
