// Creating and deleting a country's armies and fleets, units changing sides
// and sieges nobody keeps up, with real units on a small map.
#include "military/UnitFixture.h"

#include "military/Leader.h"
#include "support/ShownMessages.h"
#include "world/CountryServices.h"
#include "world/Pop.h"

#include <vector>

namespace {

// Builds on the unit fixture with a map of provinces 1, 2 and 3 in a row and ocean 10 beside
// province 1. Units made through CCountry are not in the fixture's own list, so TearDown hands
// them over before the base class cleans up.
class CountryUnitsTest : public UnitWorldTest {
protected:
    // What the simulation showed the local player during the test.
    halbrent::test::ShownMessages shown;

    void SetUp() override {
        UnitWorldTest::SetUp();
        shown.clear();
        // Puts default service hooks in place, so a callback set by an earlier test, whose
        // captured locals are gone, cannot be called.
        CountryServices() = SCountryServices();
        for (int id : {1, 2, 3}) Prov(id);
        Prov(10, kTopologyOcean);
        Link(1, 2);
        Link(2, 3);
        Link(1, 10);
    }
    void TearDown() override {
        // What the tests made and did not delete goes with the fixture's units.
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i)) {
                // Units may already be in the fixture's list; the search keeps one from being
                // entered, and later deleted, twice.
                for (CUnit* u : c->units)
                    if (std::find(units.begin(), units.end(), u) == units.end()) units.push_back(u);
                c->units.RemoveAll();
                // Leaders in service that no unit holds belong to nobody else.
                for (CLeader* l : c->leaders)
                    if (!l->GetUnit()) delete l;
                c->leaders.RemoveAll();
            }
        CountryServices() = SCountryServices();
        UnitWorldTest::TearDown();
    }
    // A leader in service, free for a unit to take.
    static CLeader* Leader(CCountry* c, int n) {
        auto* l = new CLeader;
        l->SetId(CObjectId(4712, n));
        l->SetCountry(c);
        c->leaders.AddTail(l);
        return l;
    }
    // Carries out the queued messages that are due. Deletion has two halves: DeleteUnit takes the
    // unit out of the lists at once, and the object goes only when its message 158 runs here.
    static int RunPending() { return GetScheduler().RunDue(); }
};

TEST_F(CountryUnitsTest, NewArmiesAndFleetsJoinTheCountryAndTheProvince) {
    CCountry* a = Country(5);
    CCountry* rebels = Country(kCountryRebels);
    CLeader* general = Leader(a, 31);
    const CObjectId leaderId = general->GetId();
    // The id argument is optional: rebelArmy below is given none and still ends up with an id.
    CArmy* army = a->CreateArmy(1, "First", today, &leaderId, nullptr, CObjectId(5298, 4));
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetId(), CObjectId(5298, 4));
    EXPECT_STREQ(army->GetName(), "First");
    EXPECT_EQ(army->owner, a);
    EXPECT_EQ(army->province, 1);
    EXPECT_EQ(army->retreatMorale, 0.5f);
    EXPECT_EQ(army->assignedLeader, general);
    EXPECT_FALSE(army->development); // message 68 ran at once
    EXPECT_TRUE(a->units.Contains(army));
    EXPECT_TRUE(GetProvince(1)->units->Contains(army));

    CArmy* rebelArmy = rebels->CreateArmy(2, "Rising", today, nullptr, nullptr);
    EXPECT_EQ(rebelArmy->retreatMorale, 1.0f);
    EXPECT_FALSE(rebelArmy->GetId().IsNull());

    CNavy* fleet = a->CreateNavy(10, "Fleet", today, nullptr, nullptr, CObjectId(5299, 1));
    EXPECT_EQ(fleet->province, 10);
    EXPECT_TRUE(a->units.Contains(fleet));
    EXPECT_EQ(a->units.GetCount(), 2);
    // Units are found by id whoever owns them; other objects are no unit.
    EXPECT_EQ(a->FindUnitById(CObjectId(5299, 1)), fleet);
    EXPECT_EQ(a->FindUnitById(rebelArmy->GetId()), rebelArmy);
    EXPECT_EQ(a->FindUnitById(CObjectId(5299, 2)), nullptr);
    EXPECT_EQ(a->FindUnitById(leaderId), nullptr);
    // Nobody plays here: no notices.
    EXPECT_TRUE(shown.empty());
}

// The notice depends on the province as well as the army. Rebels rising in a province the player
// owns give 131 with the rebels as country. Another country's army in a province the player
// controls gives 132, and there the country is the player's own, 7.
TEST_F(CountryUnitsTest, RevoltAndPartisanNoticesGoToTheLocalPlayer) {
    SetControllerKind(7, CONTROLLER_LOCAL_HUMAN);
    CCountry* player = Country(7);
    CCountry* other = Country(5);
    CCountry* rebels = Country(kCountryRebels);
    std::vector<int> sounds;
    CountryServices().playSound = [&](int s) { sounds.push_back(s); };
    // A province the player owns and the rebels control.
    GetProvince(1)->owner = player;
    GetProvince(1)->controller = rebels;
    rebels->CreateArmy(1, "R", today, nullptr, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, 131);
    EXPECT_EQ(shown[0].country, kCountryRebels);
    EXPECT_EQ(sounds, std::vector<int>{31});
    // A province the player occupies: partisans of another country.
    shown.clear();
    GetProvince(2)->owner = other;
    GetProvince(2)->controller = player;
    other->CreateArmy(2, "P", today, nullptr, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, 132);
    EXPECT_EQ(shown[0].country, 7);
    // The player's own army there is no partisan.
    shown.clear();
    player->CreateArmy(2, "Own", today, nullptr, nullptr);
    EXPECT_TRUE(shown.empty());
}

TEST_F(CountryUnitsTest, DeletingAFleetDeletesTheArmiesAboardFirst) {
    CCountry* a = Country(5);
    CCountry* ally = Country(6);
    CNavy* fleet = a->CreateNavy(10, "Fleet", today, nullptr, nullptr, CObjectId(5299, 1));
    CArmy* own = a->CreateArmy(1, "Own", today, nullptr, nullptr, CObjectId(5298, 1));
    CArmy* allied = ally->CreateArmy(1, "Allied", today, nullptr, nullptr, CObjectId(5298, 2));
    ASSERT_TRUE(fleet->AddCarriedArmy(own));
    ASSERT_TRUE(fleet->AddCarriedArmy(allied));
    // Runs the messages left from creation first, so that the ones pending later come from the
    // deletion.
    RunPending();
    const int live = LiveUnitCount();

    std::vector<CObjectId> deletedOrder;
    CountryServices().aiUnitDeleted = [&](CCountry&, CUnit& u) { deletedOrder.push_back(u.GetId()); };
    EXPECT_EQ(a->DeleteUnit(fleet->GetId()), 0);
    EXPECT_EQ(deletedOrder,
              (std::vector<CObjectId>{CObjectId(5298, 1), CObjectId(5298, 2), CObjectId(5299, 1)}));
    EXPECT_TRUE(a->units.IsEmpty());
    EXPECT_TRUE(ally->units.IsEmpty()); // the allied army left its owner's list too
    EXPECT_TRUE(fleet->cargo.IsEmpty());
    // One message is queued for each unit, the armies first, so they are freed before the fleet
    // that carried them.
    const auto kills = Pending(158);
    ASSERT_EQ(kills.size(), 3u);
    EXPECT_EQ(kills[0]->GetRecipient(), CObjectId(5298, 1));
    EXPECT_EQ(kills[1]->GetRecipient(), CObjectId(5298, 2));
    EXPECT_EQ(kills[2]->GetRecipient(), CObjectId(5299, 1));
    EXPECT_FALSE(kills[0]->GetSendFlag());
    // The objects go when the messages run.
    EXPECT_EQ(LiveUnitCount(), live);
    RunPending();
    EXPECT_EQ(LiveUnitCount(), live - 3);
    EXPECT_EQ(CIdTable::FindById(CObjectId(5299, 1)), nullptr);
}

// An unknown id still returns 0 and queues nothing. The second call can use the army because the
// object lives until its message runs; it must not queue another, or the same unit would be
// deleted twice.
TEST_F(CountryUnitsTest, DeletingTwiceQueuesOneKillAndUnknownIdsChangeNothing) {
    CCountry* a = Country(5);
    EXPECT_EQ(a->DeleteUnit(CObjectId(5298, 77)), 0);
    EXPECT_TRUE(Pending(158).empty());
    CArmy* army = a->CreateArmy(1, "A", today, nullptr, nullptr);
    RunPending();
    a->DeleteUnit(army->GetId());
    a->DeleteUnit(army->GetId());
    EXPECT_EQ(Pending(158).size(), 1u);
    EXPECT_EQ(GetProvince(1)->units->Contains(army), false);
    RunPending();
}

TEST_F(CountryUnitsTest, DeletedUnitsReturnTheirLeaderAndShipsCostPrestige) {
    SetControllerKind(5, CONTROLLER_LOCAL_HUMAN);
    CCountry* a = Country(5);
    CLeader* admiral = Leader(a, 40);
    const CObjectId admiralId = admiral->GetId();
    CNavy* fleet = a->CreateNavy(10, "F", today, &admiralId, nullptr);
    a->leaders.Remove(admiral); // in command, out of the pool
    CDivision* warship = MakeDivision(a, 20);
    warship->type = 5; // a ship that counts
    fleet->AddDivision(warship);
    fleet->AddDivision(MakeDivision(a, 20)); // a ship that does not
    RunPending();
    a->prestige = 10.0f;
    a->DeleteUnit(fleet->GetId());
    // The one ship of type 5 costs 2 points, from 10 to 8; the other division costs nothing.
    EXPECT_FLOAT_EQ(a->prestige, 8.0f);
    // The admiral was taken out of this list by hand, so finding him here proves that DeleteUnit
    // put him back.
    EXPECT_TRUE(a->leaders.Contains(admiral));
    EXPECT_EQ(admiral->GetUnit(), nullptr);
    EXPECT_EQ(fleet->assignedLeader, nullptr);
    EXPECT_TRUE(shown.empty()); // divisions were left
    RunPending();

    CArmy* empty = a->CreateArmy(1, "E", today, nullptr, nullptr);
    RunPending();
    a->DeleteUnit(empty->GetId());
    // Notice 139 comes for a unit deleted with no divisions left, which is why the fleet above
    // gave none.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, 139);
    EXPECT_EQ(shown[0].country, 5);
    RunPending();
}

TEST_F(CountryUnitsTest, SwitchingAllegianceKeepsOrLeavesTheLeader) {
    CCountry* a = Country(5);
    CCountry* b = Country(6);
    for (uint8_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        CLeader* general = Leader(a, 50 + keep);
        const CObjectId generalId = general->GetId();
        CArmy* army = a->CreateArmy(1, "A", today, &generalId, nullptr);
        a->leaders.Remove(general);
        // Message 154 goes to country 6, the new owner, with the army's id at offset 20 and the
        // keep byte at 28. With 1 the leader moves along with the army; with 0 he drops back into
        // the pool of country 5.
        auto* m = new CCatalogueEvent(154, CObjectId(kIdTypeCountry, 6), 0, 32);
        m->SetObjectId(20, army->GetId());
        m->SetByte(28, keep);
        ExecuteEvent(m);
        EXPECT_EQ(army->owner, b);
        EXPECT_TRUE(b->units.Contains(army));
        EXPECT_FALSE(a->units.Contains(army));
        EXPECT_EQ(army->province, 1);
        EXPECT_TRUE(GetProvince(1)->units->Contains(army));
        EXPECT_EQ(army->assignedLeader, keep ? general : nullptr);
        EXPECT_EQ(a->leaders.Contains(general), keep == 0);
    }
}

// A siege is kept up here only by an army that is at war with the owner and not retreating. In
// province 1 the one enemy army retreats, so 1.5 falls to 0, while province 2 stays at 1.5 until
// peace is made.
TEST_F(CountryUnitsTest, SiegesNobodyKeepsUpAreLifted) {
    CCountry* a = Country(5);
    CCountry* enemy = Country(6);
    War(a, enemy);
    Own(*GetProvince(1), a);
    Own(*GetProvince(2), a);
    GetProvince(1)->occupied = 1.5f;
    GetProvince(2)->occupied = 1.5f;
    CArmy* retreating = MakeArmy(enemy, 1);
    retreating->retreating = true;
    MakeArmy(enemy, 2);
    a->UpdateControlledProvinces();
    EXPECT_EQ(GetProvince(1)->occupied, 0.0f);
    EXPECT_EQ(GetProvince(2)->occupied, 1.5f);
    // At peace the same army keeps nothing up; a province at 2 is taken.
    War(a, enemy, false);
    // Set by hand to show that the update leaves 2.0 alone even with no army at war in the
    // province.
    GetProvince(1)->occupied = 2.0f;
    a->UpdateControlledProvinces();
    EXPECT_EQ(GetProvince(2)->occupied, 0.0f);
    EXPECT_EQ(GetProvince(1)->occupied, 2.0f);
}

} // namespace

namespace {

// The army stands in province 1, but the pop lives in province 2, the home of the division, and is
// linked to the division's id, not the army's. Deleting the army lowers the pop's militancy by
// one, from 6 to 5, and clears that link.
TEST_F(CountryUnitsTest, ADeletedRebelUnitCalmsThePopsItWasRaisedFrom) {
    CCountry* rebels = Country(kCountryRebels);
    CArmy* army = rebels->CreateArmy(1, "R", today, nullptr, nullptr);
    CDivision* d = MakeDivision(rebels, 0);
    d->home = 2;
    army->AddDivision(d);
    auto* raised = new CPop(7);
    raised->SetMilitancy(6.0f);
    raised->SetRaisedUnit(d->GetId());
    GetProvince(2)->pops.AddTail(raised);
    RunPending();
    rebels->DeleteUnit(army->GetId());
    EXPECT_FLOAT_EQ(raised->militancy, 5.0f);
    EXPECT_TRUE(raised->rebelUnit.IsNull());
    RunPending();
}

} // namespace
