// The division counts a country's unit list keeps against a fresh count over
// its units, and the units it keeps side by side against a walk of the list,
// through everything that makes, moves, hands over and ends units and
// divisions, and at the teardown of the countries.
#include <functional>
#include <string>
#include <vector>

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/Scheduler.h"
#include "country/CommandHandlers.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/UnitFixture.h"
#include "world/CountryServices.h"

namespace {

// Drives a small world of four land provinces and one ocean province through the messages and
// country calls that change unit lists, and after each step compares what the lists keep with a
// fresh count. The helpers send one message each, and ExpectCounts makes the comparison. The test
// is a table of steps that share their armies, fleet and divisions, so each step starts from the
// state the one before it left and the order cannot be changed.
class CountryUnitCountsTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        InstallCommandHandlers();
        // The services are global, so they are put back to their defaults here and again in
        // TearDown, and nothing set during one test reaches the next.
        CountryServices() = SCountryServices();
        for (int id = 1; id <= 4; ++id) Prov(id);
        Prov(20, kTopologyOcean);
        for (int id : {1, 2}) Own(*GetProvince(id), Country(5));
        for (int id : {3, 4}) Own(*GetProvince(id), Country(6));
        // Country 7 owns no province; it is there to receive units when an army and a fleet change
        // sides.
        Country(7);
    }
    void TearDown() override {
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* k = GetCountryByIndex(i)) k->units.RemoveAll();
        FreeRetiredCountries();
        CountryServices() = SCountryServices();
        UnitWorldTest::TearDown();
    }
    static int Run() { return GetScheduler().RunDue(); }

    // A division of the type made by message 100 into the country's pool.
    CDivision* PoolDivision(CCountry& c, int type) {
        SDivisionRecord r;
        // The counter is raised before use, so the ids run 1, 2, 3 and so on. They must differ,
        // because the new division is found again by its id below.
        r.division = CObjectId(5297, ++m_Divisions);
        r.unitType = type;
        r.culture = 15;
        r.strengthFactor = 1.0f;
        CCreateUnitEvent m(100, c.OwnId(), r);
        c.HandleEvent(&m);
        // The message hands nothing back, so the division is looked up by its id. The result is
        // null if no division was made, and the callers dereference it without a check.
        return dynamic_cast<CDivision*>(CIdTable::FindById(r.division));
    }
    // Message 101: the division joins the unit.
    static void Attach(CCountry& c, const CUnit& u, const CDivision& d) {
        CDivisionMoveEvent m(101, c.OwnId(), u.GetId(), d.GetId(), 0);
        c.HandleEvent(&m);
    }
    // Message 103: the division leaves its unit for the pool.
    static void Detach(CCountry& c, const CDivision& d) {
        CDivisionMoveEvent m(103, c.OwnId(), CObjectId(), d.GetId(), 0);
        c.HandleEvent(&m);
    }
    // Message 102: the division is disbanded.
    static void Disband(CCountry& c, const CDivision& d) {
        CDivisionFlagEvent m(102, c.OwnId(), d.GetId(), 1);
        c.HandleEvent(&m);
    }
    // Message 154: the unit goes over to the country.
    static void SwitchTo(CCountry& to, const CUnit& u) {
        auto* m = new CCatalogueEvent(154, to.OwnId(), 0, 32);
        m->SetObjectId(20, u.GetId());
        m->SetByte(28, 0);
        ExecuteEvent(m);
    }

    // Every country's kept counts are the fresh ones; the army divisions of
    // each country as given.
    void ExpectCounts(const std::string& step, std::vector<std::pair<int, int>> armyDivisions) {
        SCOPED_TRACE(step);
        // Every existing country is compared, not just those named for the step, because a
        // handover changes the giver's list as well as the receiver's.
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* c = GetCountryByIndex(i);
            if (!c) continue;
            EXPECT_EQ(c->units.ArmyDivisions(), c->units.CountArmyDivisions()) << c->GetIndex();
            EXPECT_EQ(c->units.Fleets(), c->units.CountFleets()) << c->GetIndex();
            std::vector<CUnit*> walked;
            for (CUnit* u : c->units) walked.push_back(u);
            // This compares pointers and their order, so a unit kept at the wrong place fails just
            // as a missing one does.
            EXPECT_EQ(c->units.InOrder(), walked) << c->GetIndex();
            // The loop goes one past each end of the counted types, which run from 0 to
            // kCountedDivisionTypes - 1, so both methods must also agree on types out of range.
            for (int t = -1; t <= kCountedDivisionTypes; ++t)
                EXPECT_EQ(c->units.DivisionsOfType(t), c->units.CountDivisionsOfType(t)) << c->GetIndex() << " " << t;
        }
        // The fixed numbers catch the case where the kept count and the fresh count agree but are
        // both wrong.
        for (auto [index, n] : armyDivisions) {
            const CCountry* c = GetCountryByIndex(index);
            ASSERT_NE(c, nullptr) << index;
            EXPECT_EQ(c->units.ArmyDivisions(), n) << index;
        }
    }

    int m_Divisions = 0;
};

TEST_F(CountryUnitCountsTest, KeptDivisionCountsFollowUnitsThroughTheirLives) {
    CCountry* a = GetCountryByIndex(5);
    CCountry* b = GetCountryByIndex(6);
    CCountry* c = GetCountryByIndex(7);
    // The steps capture these by reference and fill them in when they run, so they may still be
    // null while the table is being built.
    CArmy* first = nullptr;
    CArmy* second = nullptr;
    CNavy* fleet = nullptr;
    CDivision* moved = nullptr;
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<std::pair<int, int>> armyDivisions;
    } steps[] = {
        {"armies and a fleet are made and filled",
         [&] {
             first = a->CreateArmy(1, "First", today, nullptr, nullptr);
             for (int type : {0, 0, 3, 0}) Attach(*a, *first, *PoolDivision(*a, type));
             fleet = a->CreateNavy(20, "Fleet", today, nullptr, nullptr);
             // The ships do not count as army divisions: country 5 now has six divisions in units,
             // but the expected number is 4.
             for (int type : {20, 23}) Attach(*a, *fleet, *PoolDivision(*a, type));
             second = b->CreateArmy(3, "Second", today, nullptr, nullptr);
             Attach(*b, *second, *PoolDivision(*b, 3));
             Run();
         },
         {{5, 4}, {6, 1}}},
        {"an army is split",
         [&] {
             CArmy* split = a->CreateArmy(1, "Split", today, nullptr, nullptr);
             moved = first->divisions.Last()->value;
             Attach(*a, *split, *moved);
             Attach(*a, *split, *first->divisions.First()->value);
             Run();
         },
         {{5, 4}}},
        {"the split armies merge again and the emptied one is deleted",
         [&] {
             CUnit* split = moved->unit;
             // Attaching takes the division out of the list being gone through, so the loop runs
             // over Walk() and not over the list itself.
             for (CDivision* d : split->divisions.Walk()) Attach(*a, *first, *d);
             a->DeleteUnit(split->GetId());
             Run();
         },
         {{5, 4}}},
        {"divisions leave for the pool, are disbanded, and a ship leaves its fleet",
         [&] {
             // Of the 4 army divisions one goes to the pool and one is disbanded, which leaves 2.
             // A division in the pool is therefore not counted, and the ship leaving its fleet
             // changes nothing here.
             Detach(*a, *moved);
             Disband(*a, *first->divisions.First()->value);
             Detach(*a, *fleet->divisions.First()->value);
             Run();
         },
         {{5, 2}}},
        {"an army switches allegiance", [&] { SwitchTo(*c, *first); }, {{5, 0}, {7, 2}}},
        {"a fleet switches allegiance and back",
         [&] {
             SwitchTo(*c, *fleet);
             SwitchTo(*a, *fleet);
         },
         {{7, 2}}},
        {"a country inherits another's units",
         [&] {
             // Country 6 had 1 army division and takes over the 2 of country 7, which makes 3.
             b->Annex(7, true);
             Run();
         },
         {{6, 3}}},
        {"the civil war's winner takes the loser's units",
         [&] {
             CArmy* rebels = a->CreateArmy(1, "Rising", today, nullptr, nullptr);
             Attach(*a, *rebels, *PoolDivision(*a, 0));
             // The partner mark is what sets this step apart from the next one: both annex with
             // false, but here the division of country 5 comes over, 3 + 1 = 4.
             a->civilWarPartner = 6;
             b->Annex(5, false);
             Run();
         },
         {{6, 4}}},
        {"a conquered country's armies go with it",
         [&] {
             CCountry* d = Country(8);
             Own(*GetProvince(2), d);
             CArmy* lost = d->CreateArmy(2, "Lost", today, nullptr, nullptr);
             Attach(*d, *lost, *PoolDivision(*d, 0));
             // Country 8 has no partner mark, so its division is not taken over and country 6
             // stays at 4.
             b->Annex(8, false);
             Run();
         },
         {{6, 4}}},
        {"a unit is deleted",
         [&] {
             b->DeleteUnit(second->GetId());
             Run();
         },
         {{6, 3}}},
    };
    for (const auto& step : steps) {
        step.act();
        ExpectCounts(step.what, step.armyDivisions);
    }
    EXPECT_GT(b->units.DivisionsOfType(0), 0);
    // Country 6 was never given a ship of its own, so one of type 23 can only have come over with
    // the fleet of country 5.
    EXPECT_GT(b->units.DivisionsOfType(23), 0);

    // The game's teardown: the units go first, then the countries with their
    // lists.
    DeleteAllUnits();
    ExpectCounts("every unit is gone", {{6, 0}});
    for (int t = 0; t < kCountedDivisionTypes; ++t) EXPECT_EQ(b->units.DivisionsOfType(t), 0) << t;
    // The list count is static, so it can still be asked for once the countries are gone; b must
    // not be used after this call.
    DestroyAllCountries();
    EXPECT_EQ(CCountryUnitList::LiveListCount(), 0);
}

} // namespace
