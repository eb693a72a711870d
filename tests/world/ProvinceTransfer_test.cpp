/*
 * Checks what follows when a province changes hands: its owner, controller, state, factories,
 * pops, nationalism date and resource building. A four-province map with three countries is built
 * afresh for each test, which then drives TransferTo, SetOwner or CreateMissingStates and reads
 * the results straight from the objects. TransferTo is the full change of hands, which also
 * regroups states and settles the pops, while SetOwner is used where the new owner alone matters.
 * The setup runs in a fixed order: provinces, then owners, then states, then factories, which take
 * their owner from their state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MapFixture.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/CultureSet.h"
#include "world/Pop.h"
#include "world/State.h"

using halbrent::test::MapFixture;
using halbrent::test::RecordingCountry;

namespace {

// Provinces 1, 2 and 3 lie in area 5, province 4 in area 6. A owns 1 and 2
// in one state with factories of types 20 (level 2) and 21 (level 1); B owns
// 3 in a state with a factory of type 20 (level 1).
class TransferTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        for (int id : {1, 2, 3})
            Make(id, kTopologyPlains, 5, 1);
        Make(4, kTopologyPlains, 6, 1);
        Chain({1, 2, 3, 4});
        a = Country(10);
        b = Country(11);
        c = Country(12);
        // A also gets province 4, but no state is made for it, so one test can move a province
        // that leaves no state behind.
        for (int id : {1, 2, 4})
            Give(id, a);
        Give(3, b);
        stateA = NewState(a, {1, 2});
        a20 = NewFactory(stateA, 20, 2);
        a21 = NewFactory(stateA, 21, 1);
        stateB = NewState(b, {3});
        b20 = NewFactory(stateB, 20, 1);
    }
    // Provinces are added in the order given and Ids reads them back in list order, so the
    // comparisons also check where a moved province lands.
    CState* NewState(CCountry* owner, std::vector<int> ids) {
        auto* s = new CState();
        s->owner = owner;
        for (int id : ids)
            s->AddProvince(GetProvince(id));
        owner->states.AddTail(s);
        return s;
    }
    // The owner is copied from the state, so the state needs its owner first. The copy does not
    // follow later changes by itself, which is why a hand-over has to be checked on the factory
    // too.
    CBuilding* NewFactory(CState* s, int type, float level) {
        auto* f = new CBuilding();
        f->SetType(type);
        f->SetLevel(level);
        f->owner = s->owner;
        s->factories.AddTail(f);
        return f;
    }
    // Pop and province are linked by hand in both directions: SetProvince on the pop, the pops
    // list on the province.
    CPop* AddPop(int province, int type, int culture) {
        auto* pop = new CPop(type);
        pop->SetCulture(culture);
        pop->SetSize(0.1f);
        pop->SetProvince(GetProvince(province));
        GetProvince(province)->pops.AddTail(pop);
        return pop;
    }
    static std::vector<int> Ids(const CState* s) {
        std::vector<int> v;
        for (CProvince* p : *s)
            v.push_back(p->GetNumber());
        return v;
    }

    RecordingCountry *a = nullptr, *b = nullptr, *c = nullptr;
    CState *stateA = nullptr, *stateB = nullptr;
    CBuilding *a20 = nullptr, *a21 = nullptr, *b20 = nullptr;
};

TEST_F(TransferTest, TheProvinceJoinsTheNewOwnersStateAndEmptyStatesHandOverTheirFactories) {
    CProvince* p2 = GetProvince(2);
    p2->revoltRisk = 40;
    // B already has a state in the same area, so province 2 goes to its end, behind 3. A's state
    // still holds 1 and therefore keeps both factories.
    p2->TransferTo(b);
    EXPECT_EQ(p2->owner, b);
    EXPECT_EQ(p2->controller, b); // the owner held it
    EXPECT_EQ(p2->revoltRisk, 0);
    EXPECT_EQ(p2->state, stateB);
    EXPECT_EQ(Ids(stateB), (std::vector<int>{3, 2}));
    EXPECT_EQ(Ids(stateA), (std::vector<int>{1}));
    EXPECT_EQ(stateA->factories.GetCount(), 2);
    EXPECT_TRUE(b->ownedProvinces.Contains(2));
    EXPECT_FALSE(a->controlledProvinces.Contains(2));

    // The last province of A's state: the state goes, its type-20 factory
    // merges into B's, the other moves over with B as its owner.
    GetProvince(1)->TransferTo(b);
    EXPECT_EQ(a->states.GetCount(), 0);
    EXPECT_EQ(Ids(stateB), (std::vector<int>{3, 2, 1}));
    ASSERT_EQ(stateB->factories.GetCount(), 2);
    EXPECT_EQ(stateB->factories.First()->value, b20);
    // A's level 2 is added to B's level 1. B's own building object stays in the list, and a20 is
    // not read again after the merge.
    EXPECT_FLOAT_EQ(b20->level, 3.0f);
    EXPECT_EQ(stateB->factories.Last()->value, a21);
    EXPECT_EQ(a21->owner, b);
}

TEST_F(TransferTest, ANewStateForAnAreaTheNewOwnerHasNoneIn) {
    // Province 4 follows B's province 3 in the chain, but states go by area, and B's only state
    // lies in area 5.
    GetProvince(4)->TransferTo(b);
    ASSERT_NE(GetProvince(4)->state, nullptr);
    EXPECT_NE(GetProvince(4)->state, stateB);
    EXPECT_EQ(GetProvince(4)->state->owner, b);
    EXPECT_EQ(b->states.GetCount(), 2);
    // A's state never held province 4: untouched.
    EXPECT_EQ(Ids(stateA), (std::vector<int>{1, 2}));
}

TEST_F(TransferTest, AnOccupiedProvinceChangesOnlyItsOwner) {
    CProvince* p = GetProvince(2);
    // With C in control, the owner no longer holds the province itself, so the controller and the
    // occupied share must survive the transfer.
    p->SetController(c);
    p->occupied = 0.4f;
    p->TransferTo(b);
    EXPECT_EQ(p->owner, b);
    EXPECT_EQ(p->controller, c);
    EXPECT_FLOAT_EQ(p->occupied, 0.4f);
    EXPECT_TRUE(c->controlledProvinces.Contains(2));
}

TEST_F(TransferTest, NationalismDateByTheNewOwnersNationalProvinces) {
    today = CDate(5, 6, 1850);
    // B lists 2 but not 1. The listed province ends with a zero date and factor 0, the other with
    // the current date, which gives the full factor of 1.
    b->nationalProvinces.AddTail(2);
    GetProvince(2)->TransferTo(b);
    EXPECT_TRUE(GetProvince(2)->nationalism.IsZero());
    EXPECT_EQ(GetProvince(2)->NationalismFactor(), 0.0f);
    GetProvince(1)->TransferTo(b);
    EXPECT_EQ(GetProvince(1)->nationalism, today);
    EXPECT_EQ(GetProvince(1)->NationalismFactor(), 1.0f);
}

TEST_F(TransferTest, PopsLoseFactoryJobsResentAndSlavesGoFree) {
    CPop* clerk = AddPop(2, 4, 1);
    // Employment is recorded on both sides, so the transfer has to clear the pop's employer and
    // lower the factory's worker count. The factory itself stays, because province 1 keeps A's
    // state alive.
    a20->AddWorker(clerk, stateA);
    ASSERT_EQ(clerk->employer, a20);
    CPop* accepted = AddPop(2, 8, 30);
    accepted->SetMilitancy(5.0f);
    CPop* nearlyMax = AddPop(2, 8, 30);
    nearlyMax->SetMilitancy(9.0f);
    CPop* slave = AddPop(2, 9, 1);
    // Culture 30 must be in B's set before the transfer. Its pops gain 3 militancy, 5 to 8, up to
    // a ceiling of 10, so 9 ends at 10 and not 12. The clerk of culture 1 stays at 0.
    b->cultures->Add(30);
    GetProvince(2)->TransferTo(b);
    EXPECT_EQ(clerk->employer, nullptr);
    EXPECT_EQ(a20->GetWorkerCount(), 0);
    EXPECT_FLOAT_EQ(accepted->militancy, 8.0f);
    EXPECT_FLOAT_EQ(nearlyMax->militancy, 10.0f);
    EXPECT_FLOAT_EQ(clerk->militancy, 0.0f);
    EXPECT_EQ(slave->type, 8); // B keeps no slaves
    // A country that keeps slaves keeps them slaves.
    CPop* other = AddPop(1, 9, 1);
    // A size above zero for type 9 is what makes B count as a country that keeps slaves.
    b->popSizeByType[9] = 0.5f;
    GetProvince(1)->TransferTo(b);
    EXPECT_EQ(other->type, 9);
}

TEST_F(TransferTest, AColonyStaysAColonyUnlessAPrimitiveCountryTakesIt) {
    CState* colonyA = NewState(a, {4});
    // The flag sits on the state and not on the province, so it has to pass from the old state to
    // the one the taker gets.
    colonyA->colony = true;
    GetProvince(4)->TransferTo(c);
    ASSERT_NE(GetProvince(4)->state, nullptr);
    EXPECT_TRUE(GetProvince(4)->state->colony);
    // A primitive country's land is colonial land for whoever takes it.
    c->primitive = true;
    GetProvince(4)->TransferTo(b);
    EXPECT_TRUE(GetProvince(4)->state->colony);
    b->primitive = true;
    GetProvince(4)->TransferTo(a);
    EXPECT_TRUE(GetProvince(4)->state->colony);
    a->primitive = true;
    // C has been primitive since before the second transfer, so both sides are primitive here. The
    // taker decides: the flag is dropped although the land was colonial.
    GetProvince(4)->TransferTo(c);
    EXPECT_FALSE(GetProvince(4)->state->colony);
}

TEST_F(TransferTest, TheComputerOpponentsHearOfEveryTransfer) {
    // The lambda captures nothing and can reach this list only because it is static. A static
    // outlives a single run of the test, hence the clear.
    static std::vector<std::pair<CCountry*, int>> heard;
    heard.clear();
    SetProvinceTransferNotice([](CCountry* old, CProvince* p) {
        heard.push_back({old, p->GetNumber()});
    });
    GetProvince(2)->TransferTo(b);
    // The notice is a global setting; without this reset, transfers in later tests would still be
    // recorded here.
    SetProvinceTransferNotice(nullptr);
    EXPECT_EQ(heard, (std::vector<std::pair<CCountry*, int>>{{a, 2}}));
}

TEST_F(TransferTest, TheFirstOwnerMakesTheResourceBuildingOfTheGoods) {
    // Only type 3 gathers goods 44 (the first type of the goods wins).
    int savedOutput[kBuildingTypeCount];
    // The output table is shared with the rest of the program, so its values are kept here and put
    // back by the last loop.
    for (int t = 0; t < kBuildingTypeCount; ++t) {
        savedOutput[t] = FactoryOutputGood[t];
        FactoryOutputGood[t] = t == 3 || t == 9 ? 44 : 0;
    }
    Land(7);
    CProvince* p = GetProvince(7);
    p->goods = 44;
    std::vector<CPop*> labourers;
    // Goods and pops are in place before SetOwner, because that call makes the building, sizes it
    // and staffs it.
    for (int i = 0; i < 6; ++i)
        labourers.push_back(AddPop(7, 8, 1));
    AddPop(7, 0, 1); // aristocrats are not counted and not hired
    // Reading the counter first makes the id check independent of how many buildings were created
    // earlier.
    const int before = GetBuildingIdCounter();
    p->SetOwner(a);
    CBuilding* rgo = p->resourceBuilding;
    ASSERT_NE(rgo, nullptr);
    EXPECT_EQ(rgo->GetType(), 3);
    EXPECT_EQ(rgo->GetId(), CObjectId(4912, before + 1));
    EXPECT_EQ(rgo->owner, a);
    EXPECT_EQ(rgo->location, 7);
    EXPECT_FLOAT_EQ(rgo->level, 2.0f); // 6 / 5 + 1
    // The level cannot show whether the aristocrat was left out, since 7 / 5 + 1 is 2 as well; the
    // worker count shows that he was not hired.
    EXPECT_EQ(rgo->GetWorkerCount(), 6);
    // A new owner takes the building over.
    p->SetOwner(b);
    EXPECT_EQ(rgo->owner, b);
    EXPECT_EQ(p->resourceBuilding, rgo);
    // Goods 0 gather nothing.
    Land(8);
    // Types other than 3 and 9 yield 0 in the changed table, so a plain search for goods 0 would
    // match type 0.
    GetProvince(8)->SetOwner(a);
    EXPECT_EQ(GetProvince(8)->resourceBuilding, nullptr);
    for (int t = 0; t < kBuildingTypeCount; ++t)
        FactoryOutputGood[t] = savedOutput[t];
}

TEST_F(TransferTest, StatesAreMadeForOwnedProvincesWithout) {
    // Two provinces of one area without a state end in one new state.
    for (int id : {20, 21, 22})
        Make(id, kTopologyPlains, 9, 1);
    for (int id : {20, 21})
        GetProvince(id)->SetOwner(c);
    // Province 22 lies in the same area but has no owner yet, so this call leaves it out.
    c->CreateMissingStates();
    ASSERT_EQ(c->states.GetCount(), 1);
    EXPECT_EQ(Ids(c->states.First()->value), (std::vector<int>{20, 21}));
    GetProvince(22)->SetOwner(c);
    // The second call finds C's state in area 9 and adds 22 to it instead of making another.
    c->CreateMissingStates();
    EXPECT_EQ(c->states.GetCount(), 1);
    EXPECT_EQ(Ids(c->states.First()->value), (std::vector<int>{20, 21, 22}));
}

} // namespace
