// The building handlers, send dates, battle reports and new armies and
// fleets, through the country's dispatcher.
#include "CountryFixture.h"
#include "core/CommandEvents.h"
#include "country/CommandHandlers.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Pop.h"
#include "world/State.h"

namespace {

using country_test::CountryStepsTest;

class LifecycleHandlersTest : public CountryStepsTest {
protected:
    void SetUp() override {
        CountryStepsTest::SetUp();
        InstallCommandHandlers();
        LoadFactoryTables();
        p = Own(*a, 10);
        state = new CState;
        a->states.AddTail(state);
        p->state = state;
        a->cash = 100000.0f;
    }
    void TearDown() override {
        p->state = nullptr;
        ResetFactoryTables();
        CountryStepsTest::TearDown();
    }
    void Building(int id, int building, int type, int province, uint8_t flag) {
        CBuildFactoryEvent m(id, CObjectId(kIdTypeCountry, a->GetIndex()));
        m.SetObjectId(CBuildFactoryEvent::kBuildingOffset, building ? CObjectId(kBuildingIdType, building) : kNullId);
        m.SetInt(CBuildFactoryEvent::kTypeOffset, type);
        m.SetInt(CBuildFactoryEvent::kProvinceOffset, province);
        m.SetByte(CBuildFactoryEvent::kFlagOffset, flag);
        a->HandleEvent(&m);
    }
    float Expense(int kind) const { return a->GetLedger()->currentExpense[kind]; }
    CProvince* p = nullptr;
    CState* state = nullptr;
};

TEST_F(LifecycleHandlersTest, OrdersPlaceBuildingsAndPayUnlessFree) {
    Building(288, 1, 25, 10, 1);
    ASSERT_EQ(state->factories.GetCount(), 1);
    EXPECT_EQ(Expense(6), 0.0f);

    CPrice cost;
    GetBuildingCost(cost, 3, a);
    Building(288, 2, 3, 10, 0);
    ASSERT_NE(p->resourceBuilding, nullptr);
    EXPECT_EQ(p->resourceBuilding->GetType(), 3);
    EXPECT_FLOAT_EQ(Expense(6), cost.cash);

    // A corruption type is never built by an order; a factory for a province
    // without a state is neither built nor paid.
    const float before = Expense(6);
    Building(288, 3, 52, 10, 0);
    EXPECT_EQ(p->corruptionBuilding, nullptr);
    Own(*a, 11);
    Building(288, 4, 26, 11, 0);
    EXPECT_EQ(state->factories.GetCount(), 1);
    EXPECT_EQ(Expense(6), before);
}

TEST_F(LifecycleHandlersTest, AddedBuildingsRaiseLevelsAndCorruptionStirsPops) {
    Building(289, 1, 25, 10, 0);
    Building(289, 2, 25, 10, 0);
    ASSERT_EQ(state->factories.GetCount(), 1);
    EXPECT_EQ(state->factories.ListItemAt(0)->level, 2.0f);

    const float militancy[] = {8.5f, 9.0f, 9.5f};
    const float after[] = {9.5f, 10.0f, 9.5f};
    CPop* pops[3];
    for (int i = 0; i < 3; ++i) {
        pops[i] = new CPop(0);
        pops[i]->militancy = militancy[i];
        p->pops.AddTail(pops[i]);
    }
    Building(289, 3, 50, 10, 0);
    ASSERT_NE(p->corruptionBuilding, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pops[i]->militancy, after[i]) << militancy[i];

    // Removal by the null id needs the flag.
    Building(290, 0, 0, 10, 0);
    EXPECT_NE(p->corruptionBuilding, nullptr);
    Building(290, 0, 0, 10, 1);
    EXPECT_EQ(p->corruptionBuilding, nullptr);
    EXPECT_EQ(pops[0]->militancy, 8.5f);

    // A factory by its id.
    Building(290, 1, 0, 10, 0);
    EXPECT_EQ(state->factories.GetCount(), 0);
}

TEST_F(LifecycleHandlersTest, ReportsChangeNothingAndFleetlessArmiesAreNotMade) {
    const int units = a->units.GetCount();
    for (int id : {110, 112}) {
        CCatalogueEvent m(id, CObjectId(kIdTypeCountry, a->GetIndex()), 0, 40);
        EXPECT_EQ(a->HandleEvent(&m), 3);
    }
    CCreateArmyEvent onFleet(98, CObjectId(kIdTypeCountry, a->GetIndex()));
    onFleet.SetObjectId(CCreateArmyEvent::kCreationDateOffset, CObjectId(5298, 5));
    onFleet.SetObjectId(CCreateArmyEvent::kUnitOffset, CObjectId(5299, 77));
    a->HandleEvent(&onFleet);
    EXPECT_EQ(a->units.GetCount(), units);

    CSendDateEvent date(153, CObjectId(kIdTypeCountry, a->GetIndex()), 3, CDate(4, 5, 1841));
    a->HandleEvent(&date);
    EXPECT_EQ(a->diplomaticDates[3], CDate(4, 5, 1841));
    CSendDateEvent bad(153, CObjectId(kIdTypeCountry, a->GetIndex()), 400, CDate(4, 5, 1841));
    a->HandleEvent(&bad);
}

} // namespace
