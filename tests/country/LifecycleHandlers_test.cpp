// The building handlers, send dates, battle reports and new armies and
// fleets, through the country's dispatcher.
#include "CountryFixture.h"
#include "core/CommandEvents.h"
#include "country/CommandHandlers.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/Globals.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/ProvinceCluster.h"
#include "world/State.h"
#include "world/Technology.h"

namespace {

using country_test::CountryStepsTest;

// A fixture for the building, date, report and army events. It leaves country a owning province 10
// with a fresh state, and the tests then put events straight into a->HandleEvent and read the
// result from the state, the province and the ledger. The command handlers and factory tables are
// loaded in SetUp, so a test class built on this one has to run this SetUp before it sends
// anything.
class LifecycleHandlersTest : public CountryStepsTest {
protected:
    // The base SetUp comes first because country a, used below, must exist. The state is linked
    // from both sides, through a->states and p->state: the tests look for factories in the state,
    // while the events name just a province, so the province has to lead to its state.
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
        // The province lets go of its state before the base fixture tears the countries down, so
        // it holds no pointer to a state that may go with them.
        p->state = nullptr;
        ResetFactoryTables();
        CountryStepsTest::TearDown();
    }
    // Sends one building event to country a. The tests use id 288 for an order, 289 for a building
    // that is added and 290 for a removal. A building number of 0 is turned into the null id,
    // which the removal test needs, and the flag byte means "free" for an order but "remove by
    // null id" for a removal.
    void Building(int id, int building, int type, int province, uint8_t flag) {
        CBuildFactoryEvent m(id, CObjectId(kIdTypeCountry, a->GetIndex()));
        m.SetObjectId(CBuildFactoryEvent::kBuildingOffset, building ? CObjectId(kBuildingIdType, building) : kNullId);
        m.SetInt(CBuildFactoryEvent::kTypeOffset, type);
        m.SetInt(CBuildFactoryEvent::kProvinceOffset, province);
        m.SetByte(CBuildFactoryEvent::kFlagOffset, flag);
        a->HandleEvent(&m);
    }
    // Reads the current period's expense from the ledger. The tests use kind 6, where the price of
    // a building order shows up.
    float Expense(int kind) const { return a->GetLedger()->currentExpense[kind]; }
    CProvince* p = nullptr;
    CState* state = nullptr;
};

TEST_F(LifecycleHandlersTest, OrdersPlaceBuildingsAndPayUnlessFree) {
    // Type 25 is a factory, so it lands in the state's list and not in the province. Flag 1 makes
    // it free, which is why expense 6 is still 0 afterwards.
    Building(288, 1, 25, 10, 1);
    ASSERT_EQ(state->factories.GetCount(), 1);
    EXPECT_EQ(Expense(6), 0.0f);

    CPrice cost;
    // The expected price comes from the cost function before the order is sent, so the test holds
    // whatever the tables charge for type 3.
    GetBuildingCost(cost, 3, a);
    Building(288, 2, 3, 10, 0);
    // Type 3 goes into the province's own resource slot; the state's factory count is not touched
    // by it.
    ASSERT_NE(p->resourceBuilding, nullptr);
    EXPECT_EQ(p->resourceBuilding->GetType(), 3);
    EXPECT_FLOAT_EQ(Expense(6), cost.cash);

    // A corruption type is never built by an order; a factory for a province
    // without a state is neither built nor paid.
    const float before = Expense(6);
    Building(288, 3, 52, 10, 0);
    EXPECT_EQ(p->corruptionBuilding, nullptr);
    // Province 11 is owned by a but is given no state, so an order for a factory there has nowhere
    // to put it. The count stays at the one factory of province 10, and the expense stays at its
    // earlier value.
    Own(*a, 11);
    Building(288, 4, 26, 11, 0);
    EXPECT_EQ(state->factories.GetCount(), 1);
    EXPECT_EQ(Expense(6), before);
}

TEST_F(LifecycleHandlersTest, AddedBuildingsRaiseLevelsAndCorruptionStirsPops) {
    Building(289, 1, 25, 10, 0);
    // A second factory of the same type in the same state does not become a second list entry. It
    // raises the level of the first from 1 to 2, and the entry keeps building number 1, by which
    // it is removed at the end of the test.
    Building(289, 2, 25, 10, 0);
    ASSERT_EQ(state->factories.GetCount(), 1);
    EXPECT_EQ(state->factories.ListItemAt(0)->level, 2.0f);

    // The corruption building adds 1 to militancy only where the result stays within 10: 8.5
    // becomes 9.5 and 9.0 becomes exactly 10.0, but 9.5 would become 10.5 and is left as it was.
    // These values have exact float forms, so plain equality is enough.
    const float militancy[] = {8.5f, 9.0f, 9.5f};
    const float after[] = {9.5f, 10.0f, 9.5f};
    CPop* pops[3];
    for (int i = 0; i < 3; ++i) {
        pops[i] = new CPop(0);
        pops[i]->SetMilitancy(militancy[i]);
        p->pops.AddTail(pops[i]);
    }
    Building(289, 3, 50, 10, 0);
    ASSERT_NE(p->corruptionBuilding, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pops[i]->militancy, after[i]) << militancy[i];

    // Removal by the null id needs the flag.
    Building(290, 0, 0, 10, 0);
    // With flag 0 the null id matches nothing, so the building must still stand here; the next
    // call differs in the flag alone.
    EXPECT_NE(p->corruptionBuilding, nullptr);
    Building(290, 0, 0, 10, 1);
    EXPECT_EQ(p->corruptionBuilding, nullptr);
    // Taking the building away undoes its effect on the pops: 9.5 goes back down by 1 to 8.5.
    EXPECT_EQ(pops[0]->militancy, 8.5f);

    // A factory by its id.
    Building(290, 1, 0, 10, 0);
    // The id alone finds the factory, with type 0 and flag 0. The whole entry goes at once
    // although its level is 2.
    EXPECT_EQ(state->factories.GetCount(), 0);
}

TEST_F(LifecycleHandlersTest, ReportsChangeNothingAndFleetlessArmiesAreNotMade) {
    const int units = a->units.GetCount();
    // Both report ids must be accepted by the dispatcher, which answers 3, the same result the
    // successful country split gives further down.
    for (int id : {110, 112}) {
        CCatalogueEvent m(id, CObjectId(kIdTypeCountry, a->GetIndex()), 0, 40);
        EXPECT_EQ(a->HandleEvent(&m), 3);
    }
    CCreateArmyEvent onFleet(98, CObjectId(kIdTypeCountry, a->GetIndex()));
    // What is written at this offset is an object id, whatever the offset is called. The army is
    // to be placed on the unit named in the next line, and as the unit count does not change, no
    // army is made.
    onFleet.SetObjectId(CCreateArmyEvent::kCreationDateOffset, CObjectId(5298, 5));
    onFleet.SetObjectId(CCreateArmyEvent::kUnitOffset, CObjectId(5299, 77));
    a->HandleEvent(&onFleet);
    EXPECT_EQ(a->units.GetCount(), units);

    CSendDateEvent date(153, CObjectId(kIdTypeCountry, a->GetIndex()), 3, CDate(4, 5, 1841));
    a->HandleEvent(&date);
    EXPECT_EQ(a->diplomaticDates[3], CDate(4, 5, 1841));
    // Nothing is compared after this send. The index 400 lies outside the country indexes, and the
    // test passes if the handler returns normally.
    CSendDateEvent bad(153, CObjectId(kIdTypeCountry, a->GetIndex()), 400, CDate(4, 5, 1841));
    a->HandleEvent(&bad);
}

// ---- 145: a country splits off ---------------------------------------------

class NewCountryTest : public LifecycleHandlersTest {
protected:
    // The index the message asks for. It must be free when a test begins, since a taken slot makes
    // no country.
    static constexpr int kNew = 5;
    void SetUp() override {
        LifecycleHandlersTest::SetUp();
        // The set-up of the new country: provinces 10 and 11 with 20 as an
        // extra claim, its capital, a literacy of its own only where asked.
        setups.write("db/revolt.txt", std::string(GetCountryTagById(kNew)) + " = { religion = orthodox primitive = yes slaves = yes" +
                                          " minimum = { 10 11 } extra = { 20 } capital = 11 }\n");
        // The game folder points at the temporary directory just long enough to read the one
        // record written above, and goes back to the sample world straight after. Leaving it there
        // would send later file lookups to a folder that holds nothing else.
        platform::setGameFolder(setups.path());
        ASSERT_EQ(Globals().LoadRevoltTable("db\\revolt.txt"), 1);
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        // Provinces that change hands are listed by their numbers.
        for (int id : {10, 11, 12}) GetProvince(id)->number = id;
        Own(*a, 11);
        // Province 12 is owned by a but is in neither the record nor the messages, so it shows
        // that provinces not named stay with the old country.
        Own(*a, 12);
    }
    void TearDown() override {
        // The provinces handed over formed clusters of the new controller;
        // they go with the map, as at a game's end.
        FreeProvinceClusters();
        Globals().Unload();
        ClearParties();
        LifecycleHandlersTest::TearDown();
    }
    // The province's list holds the new pop; the returned pointer is for later checks and must not
    // be deleted by the test.
    CPop* AddPop(CProvince& p, int type, float size, float militancy, float consciousness) {
        auto* pop = new CPop(type);
        pop->SetSize(size);
        pop->SetMilitancy(militancy);
        pop->SetConsciousness(consciousness);
        p.pops.AddTail(pop);
        return pop;
    }
    // Puts a party into the global list, which TearDown empties with ClearParties. The years 1800
    // to 2000 are wide enough that the dates do not decide which party is chosen, so country and
    // ideology do.
    CParty* AddParty(int number, int country, int ideology) {
        auto* party = new CParty;
        party->SetId(CObjectId(kIdTypeParty, number));
        party->country = country;
        party->ideology = ideology;
        party->startYear = 1800;
        party->endYear = 2000;
        GetPartyList().AddTail(party);
        return party;
    }
    // Sends event 145 from country a, asking for index kNew and naming a as the old country, and
    // returns the dispatcher's result. Both flags are off by default, which is a plain split.
    int Split(std::vector<int32_t> provinces, uint8_t civilWar = 0, uint8_t liberation = 0) {
        CCreateCountryEvent m(145, CObjectId(kIdTypeCountry, a->GetIndex()), kNew, a->GetIndex(), provinces,
                              civilWar, liberation);
        return a->HandleEvent(&m);
    }
    halbrent::test::TempDir setups;
};

TEST_F(NewCountryTest, TheNewCountryTakesItsProvincesAndInheritsFromTheOldOne) {
    CProvince* ten = GetProvince(10);
    // Both values of this pop lie above 5 and those of the next do not. The checks below show that
    // 5 is a ceiling and not a fixed new value: 7 and 6 come down to 5, while a militancy of 3
    // stays 3.
    CPop* angry = AddPop(*ten, kPopSoldiers, 2.0f, 7.0f, 6.0f);
    CPop* calm = AddPop(*ten, kPopOfficers, 0.5f, 3.0f, 5.0f);
    ten->revoltRisk = 3;
    ten->nationalism = today;
    a->badboy = 2.0f;
    a->literacy = 0.3f;
    a->government = 4;
    a->votingRights = 2;
    a->welfare[1] = 3;
    a->SetMaximumWorkhours(2);
    a->techApps.AddTail(CObjectId(kIdTypeTechnology, 9001));
    a->inventions.AddTail(CObjectId(kIdTypeEvent, 9002));
    a->deactivated.AddTail(CObjectId(kIdTypeTechnology, 9003));
    a->rulingPartyObject = AddParty(1, a->GetIndex(), 3);
    a->rulingParty = a->rulingPartyObject->GetId();
    // Parties 2 and 3 belong to the new index, and only number 3 shares ideology 3 with the old
    // ruling party. Party 4 has that ideology too but belongs to b, so it must be neither counted
    // nor chosen.
    AddParty(2, kNew, 1);
    AddParty(3, kNew, 3);
    AddParty(4, b->GetIndex(), 3);

    // The provinces of the message, in order; 0 and a province past the
    // last are passed over.
    EXPECT_EQ(Split({10, 0, 11, 99999}), 3);
    CCountry* n = GetCountryByIndex(kNew);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(ten->owner, n);
    EXPECT_EQ(GetProvince(11)->owner, n);
    EXPECT_EQ(GetProvince(12)->owner, a);
    std::vector<int> national;
    for (int id : n->nationalProvinces) national.push_back(id);
    // The national provinces are the minimum list followed by the extra one. Province 20 is
    // therefore a claim of the new country although no message handed it over.
    EXPECT_EQ(national, (std::vector<int>{10, 11, 20}));
    EXPECT_TRUE(ten->nationalism.IsZero());
    EXPECT_EQ(ten->revoltRisk, 0);
    EXPECT_EQ(angry->militancy, 5.0f);
    EXPECT_EQ(angry->consciousness, 5.0f);
    EXPECT_EQ(calm->militancy, 3.0f);
    // Four ids in the message take four points of infamy, but not below 0.
    EXPECT_EQ(a->badboy, 0.0f);

    // The set-up: capital, religion, primitive, slavery; no literacy of
    // its own, so the old country's.
    EXPECT_EQ(n->capital, 11);
    EXPECT_EQ(n->religion, ReligionFromKeyword(KW_orthodox));
    EXPECT_TRUE(n->primitive);
    EXPECT_TRUE(n->slaves);
    EXPECT_FLOAT_EQ(n->literacy, 0.3f);

    // Government, reforms, technologies and the closest party.
    EXPECT_EQ(n->government, 4);
    EXPECT_EQ(n->votingRights, 2);
    EXPECT_EQ(n->welfare[1], 3);
    EXPECT_EQ(n->maximumWorkhours, 2);
    EXPECT_TRUE(n->techApps.Contains(CObjectId(kIdTypeTechnology, 9001)));
    EXPECT_TRUE(n->inventions.Contains(CObjectId(kIdTypeEvent, 9002)));
    EXPECT_TRUE(n->deactivated.Contains(CObjectId(kIdTypeTechnology, 9003)));
    EXPECT_EQ(n->dormantParties.GetCount(), 2);
    EXPECT_EQ(n->rulingParty, CObjectId(kIdTypeParty, 3));

    // 500 a province as income of events; the pools from the soldiers and
    // officers of its provinces.
    EXPECT_EQ(n->ownedProvinces.GetCount(), 2);
    // Two provinces changed hands, so 2 x 500 = 1000. The 0 and 99999 in the message earn nothing.
    EXPECT_FLOAT_EQ(n->GetLedger()->currentIncome[6], 1000.0f);
    EXPECT_GT(n->manpower, 0.0f);
    EXPECT_GT(n->leadership, 0.0f);
    EXPECT_EQ(n->civilWarPartner, 0);

    // Every country's relation record of the new index names it.
    for (CCountry* c : {a, b, n}) EXPECT_EQ(c->GetRelationTable()->Get(kNew)->countryIndex, kNew);
}

TEST_F(NewCountryTest, FlagsMarkCivilWarAndLiberation) {
    struct Case {
        uint8_t civilWar, liberation;
        int partner;
        const char* notice;
    };
    for (const Case& k : {Case{0, 0, 0, "NEWNATION"}, Case{1, 0, 2, "NEWNATION"}, Case{0, 1, 0, "LIBERATION"}}) {
        // Messages of the earlier pass are dropped, so shown.back() below can only come from this
        // split.
        shown.clear();
        Split({10}, k.civilWar, k.liberation);
        CCountry* n = GetCountryByIndex(kNew);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->civilWarPartner, k.partner) << k.notice;
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().kind, halbrent::test::ShownMessages::KindOfKey(k.notice))
            << k.notice;
        EXPECT_EQ(shown.back().country, kNew);
        // The province, with its state, goes back before its owner does.
        GetProvince(10)->TransferTo(a);
        // Deleting the country frees index 5 for the next pass; with the slot still taken, the
        // next split would make nothing and the checks would look at the old country.
        delete n;
    }
}

TEST_F(NewCountryTest, ASlotThatIsTakenOrNoCountryMakesNothing) {
    // Fills the slot before the message arrives. The same pointer must still be there afterwards,
    // and province 10 must not have moved.
    CCountry* first = CCountry::Create(kNew);
    Split({10});
    EXPECT_EQ(GetCountryByIndex(kNew), first);
    EXPECT_EQ(GetProvince(10)->owner, a);

    // None of these indexes may become a new country: 0, the rebels, one past the usable range and
    // a negative one. Province 11 staying with a shows that the refusal comes before any province
    // is handed over.
    for (int index : {0, kCountryRebels, 297, -1}) {
        CCreateCountryEvent m(145, CObjectId(kIdTypeCountry, a->GetIndex()), index, a->GetIndex(),
                              std::vector<int32_t>{11}, 0, 0);
        a->HandleEvent(&m);
        EXPECT_EQ(GetProvince(11)->owner, a) << index;
    }
}

TEST_F(NewCountryTest, ACountPastThePayloadReadsAndChargesOnlyTheProvincesItHolds) {
    a->badboy = 10.0f;
    CCreateCountryEvent m(145, CObjectId(kIdTypeCountry, a->GetIndex()), kNew, a->GetIndex(),
                          std::vector<int32_t>{11}, 0, 0);
    m.SetU16(CCreateCountryEvent::kCountOffset, 60000);
    // The record's room, padding included, bounds the count.
    const int room = (m.GetPayloadSize() - CCreateCountryEvent::kProvincesOffset) / 4;
    // The charge is one point for each slot, so with 10 points to start from, a room below 10
    // keeps the result above 0. Otherwise the floor at 0 would hide how many slots were charged.
    ASSERT_LT(room, 10);
    a->HandleEvent(&m);
    ASSERT_NE(GetCountryByIndex(kNew), nullptr);
    EXPECT_EQ(GetProvince(11)->owner, GetCountryByIndex(kNew));
    // The count claimed is 60000, but the charge is the number of four-byte slots that fit between
    // the list's offset and the end of the payload, whether or not a slot holds a real province.
    EXPECT_EQ(a->badboy, 10.0f - static_cast<float>(room));
    // The province goes back before its owner is deleted, so it is not left pointing at a country
    // that is gone.
    GetProvince(11)->TransferTo(a);
    delete GetCountryByIndex(kNew);
}

} // namespace
