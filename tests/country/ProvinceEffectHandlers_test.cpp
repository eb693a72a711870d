// The effects on provinces and states, reserves and mobilisation, and units
// that revolt or defect.
#include "RevoltFixture.h"

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/Keywords.h"
#include "country/CommandHandlers.h"
#include "country/ProvinceEffectHandlers.h"
#include "military/Army.h"
#include "military/Division.h"
#include "world/CountryServices.h"
#include "world/State.h"

namespace {

using namespace revolt_test;

CObjectId Cid(int i) {
    return CObjectId(kIdTypeCountry, i);
}

// A fixture for effects that change provinces, states and units. Events go to the handlers through
// ExecuteEvent, and the tests then look either at the changed objects or, where Record was called,
// at the messages the handler sent on. Army and Division build forces of country 1 for the
// mobilisation, revolt and defection tests.
class ProvinceEffectTest : public RevoltFixture {
protected:
    void SetUp() override {
        RevoltFixture::SetUp();
        InstallProvinceEffectHandlers();
    }
    static void Send(CZUEvent* m) { ExecuteEvent(m); }
    // Fills the type keyword at offset 20, the amount of population at 32 and the province at 40.
    // A positive amount creates pops and a negative one removes them.
    static CZUEvent* AddPopEffect(int province, int which, float v) {
        auto* m = new CPayloadEvent(386, Cid(1), 44);
        m->SetInt(20, which);
        m->SetFloat(32, v);
        m->SetInt(40, province);
        return m;
    }
    // An army of country 1 in the province with n land divisions.
    static CArmy* Army(int province, int n, int quality = 0) {
        CArmy* army = C(1).CreateArmy(province, "", CDate(0, 0, 1850), nullptr, nullptr, NewObjectId());
        // The quality is passed on to every division of the army. The demobilisation test relies
        // on this to build armies made wholly of reserves.
        for (int k = 0; k < n; ++k) army->AddDivision(Division(quality));
        return army;
    }
    // Quality 1 marks a reserve division, which demobilisation disbands, and 0 a regular one. The
    // division has an owner and an id but no unit until it is added to an army.
    static CDivision* Division(int quality) {
        auto* d = new CLandDivision();
        d->SetId(NewObjectId());
        d->owner = &C(1);
        d->quality = quality;
        return d;
    }
};

TEST_F(ProvinceEffectTest, AddPopAddsWholePopsAndARest) {
    CProvince* p = Province(30, &C(1), &C(1));
    C(1).religion = 3;
    Send(AddPopEffect(30, KW_craftsmen, 2.5f));
    ASSERT_EQ(p->GetPopCount(), 3);
    const std::vector<CPop*> pops = Snapshot(p->pops);
    // An amount of 2.5 is cut into pops of at most 1: two full ones and the rest of 0.5.
    const float sizes[] = {1.0f, 1.0f, 0.5f};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(pops[k]->size, sizes[k]);
        EXPECT_EQ(pops[k]->type, 5);
        EXPECT_EQ(pops[k]->militancy, 1.0f);
        EXPECT_EQ(pops[k]->consciousness, 1.0f);
        // The religion is that of the country, set to 3 above, so it cannot be mistaken for a
        // default.
        EXPECT_EQ(pops[k]->religion, 3);
        EXPECT_EQ(pops[k]->culture, 1);
        EXPECT_FALSE(pops[k]->GetId().IsNull());
    }
}

TEST_F(ProvinceEffectTest, AddPopBelowZeroRemovesWholeMatchingPopsInOrder) {
    CProvince* p = Province(30, &C(1), &C(1));
    CPop* other = AddPop(p, 7, 0.4f, 1.0f);
    AddPop(p, 5, 0.5f, 1.0f);
    CPop* second = AddPop(p, 5, 0.5f, 1.0f);
    // Pops are removed whole: asking for 0.3 takes the first craftsmen pop with its full 0.5 and
    // then stops. The farmers, first in the list, are passed over because their type does not
    // match.
    Send(AddPopEffect(30, KW_craftsmen, -0.3f));
    const std::vector<CPop*> left = Snapshot(p->pops);
    EXPECT_EQ(left, (std::vector<CPop*>{other, second}));
    // Zero is neither an addition nor a removal, so both remaining pops stay.
    Send(AddPopEffect(30, KW_craftsmen, 0.0f));
    EXPECT_EQ(p->GetPopCount(), 2);
    Send(AddPopEffect(9999, KW_craftsmen, 1.0f)); // no such province
}

TEST_F(ProvinceEffectTest, LifeSustainabilityStopsAtZero) {
    CProvince* p = Province(30, &C(1), &C(1));
    auto* m = new CPayloadEvent(355, Cid(1), 32);
    m->SetInt(20, 30);
    m->SetFloat(24, -50.0f);
    m->SetByte(28, 1);
    Send(m);
    // The floor holds for this value alone; the modifier checked next keeps its full negative
    // amount.
    EXPECT_EQ(p->lifeSustainability, 0);
    EXPECT_EQ(p->lifeSustainabilityMod, -9000);
}

TEST_F(ProvinceEffectTest, SecessionMovesOwnedAreaProvincesAndControlOfClaimedOnes) {
    // These are the handler slots whose messages come back below as events 107 and 108.
    Record({94, 95});
    // Four provinces share area 7 and differ in their owner. Number 44 belongs to country 1 but is
    // moved to area 8, so it must stay out of both lists.
    for (int id : {40, 41, 42, 43}) GetProvince(id)->area = 7;
    Province(40, &C(1), &C(1));
    Province(41, &C(1), &C(1));
    Province(42, nullptr, nullptr)->SetClaimant(1);
    Province(43, &C(3), &C(3));
    Province(44, &C(1), &C(1))->area = 8;
    auto* m = new CPayloadEvent(384, Cid(1), 32);
    m->SetInt(20, 2);
    // The province travels as a float and serves to name the area: 41 lies in area 7, so 40 to 43
    // are looked at.
    m->SetFloat(24, 41.0f);
    m->SetByte(28, 0);
    Send(m);
    std::vector<int> control, owner;
    for (const Seen& s : SeenWithId(107)) control.push_back(s.Int(20));
    for (const Seen& s : SeenWithId(108)) owner.push_back(s.Int(20));
    // Control passes for 40 and 41, which country 1 owns, and for 42, which has no owner but is
    // claimed by it. Ownership passes for the first two alone, and 43, held by country 3, gets
    // neither message.
    EXPECT_EQ(control, (std::vector<int>{40, 41, 42}));
    EXPECT_EQ(owner, (std::vector<int>{40, 41}));
    // The messages go to the country that receives the provinces, not to the one that loses them.
    for (const Seen& s : seen) EXPECT_EQ(s.country, 2);
    // A country that does not exist changes nothing.
    seen.clear();
    auto* none = new CPayloadEvent(385, Cid(1), 32);
    none->SetInt(20, 77);
    none->SetFloat(24, 41.0f);
    Send(none);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ProvinceEffectTest, MobilisationRaisesReservesFromUnemployedPopsFirstAndDemobilisationEndsThem) {
    Record({120});
    CProvince* p = Province(30, &C(1), &C(1));
    // The largest pop in the province is of the soldier type and gives no reserve at all, which
    // the four recorded pop ids below confirm.
    CPop* soldiers = AddPop(p, 6, 0.9f, 1.0f);
    CPop* small = AddPop(p, 7, 0.1f, 1.0f); // 0.1 x 10 is not above 1
    // A pop offers ten times its size in whole divisions: 0.25 gives 2 and the farmers' 0.3 gives
    // 3. With a limit of 4, the craftsmen's two leave room for two from the farmers.
    CPop* craftsmen = AddPop(p, 5, 0.25f, 1.0f);
    CPop* farmers = AddPop(p, 7, 0.3f, 1.0f);
    C(1).mobilization = 4;
    C(1).railroadLevel = 3;
    Send(new CCountryFlagEvent(362, Cid(1), 1, 1));
    const std::vector<Seen> made = SeenWithId(100);
    ASSERT_EQ(made.size(), 4u);
    for (const Seen& s : made) {
        EXPECT_EQ(s.Int(52), 69);
        EXPECT_EQ(s.Int(44), 1);
        EXPECT_EQ(s.Int(36), 30);
    }
    // Two from the craftsmen, then two of the farmers' three.
    EXPECT_EQ(made[0].Int(64), craftsmen->GetId().id);
    EXPECT_EQ(made[1].Int(64), craftsmen->GetId().id);
    EXPECT_EQ(made[2].Int(64), farmers->GetId().id);
    EXPECT_EQ(made[3].Int(64), farmers->GetId().id);
    // The sign tells the state: a mobilised country holds the negative of its limit, and
    // demobilisation turns -4 back into 4.
    EXPECT_EQ(C(1).mobilization, -4);
    (void)soldiers;
    (void)small;

    // Demobilisation: the reserve divisions go, the others stay.
    CArmy* army = Army(30, 2, 1);
    CArmy* mixed = Army(30, 1, 1);
    CDivision* regular = Division(0);
    mixed->AddDivision(regular);
    CDivision* loose = Division(1);
    // A reserve division remembers the pop it was raised from. When it is disbanded that pop
    // becomes type 8, as the last check shows.
    loose->SetRecruitPop(soldiers->GetId().id);
    C(1).reserveDivisions.AddTail(loose);
    Send(new CCountryFlagEvent(363, Cid(1), 1, 1));
    EXPECT_EQ(C(1).mobilization, 4);
    // The emptied army is flagged as deleted but can still be read here, so the pointer may be
    // used for the checks that follow.
    EXPECT_TRUE(army->deleted);
    // The emptied army leaves its country and its province at once.
    EXPECT_FALSE(C(1).units.Contains(army));
    bool standing = false;
    ForEachUnitOf(*p, [&](CUnit* u) { standing = standing || u == army; });
    EXPECT_FALSE(standing);
    EXPECT_FALSE(mixed->deleted);
    EXPECT_EQ(mixed->divisions.GetCount(), 1);
    EXPECT_TRUE(C(1).reserveDivisions.IsEmpty());
    EXPECT_EQ(soldiers->type, 8);
}

TEST_F(ProvinceEffectTest, ArmyRevoltTakesEveryKthDivisionIntoRebelArmies) {
    InstallCommandHandlers();
    Province(30, &C(1), &C(1));
    struct Case {
        float percent;
        std::vector<int> revolting; // positions of the six divisions, from 1
    };
    // Divisions are counted across both armies. At 50 every second one goes, so 2, 4 and 6, where
    // 4 is the first of the second army. At 0.2 the step would be 500, far more than six
    // divisions, so none goes.
    const Case cases[] = {{100.0f, {1, 2, 3, 4, 5, 6}}, {50.0f, {2, 4, 6}}, {0.0f, {}}, {0.2f, {}}, {-10.0f, {}}};
    for (const Case& k : cases) {
        std::vector<CDivision*> divisions;
        std::vector<CArmy*> armies = {Army(30, 3), Army(30, 3)};
        for (CArmy* a : armies)
            for (CDivision* d : a->divisions) divisions.push_back(d);
        // Rebel armies from earlier cases remain, so the test counts the increase and not the
        // total.
        const int rebelUnits = Rebels().units.GetCount();
        auto* m = new CPayloadEvent(454, Cid(1), 32);
        m->SetInt(20, 0);
        m->SetFloat(24, k.percent);
        Send(m);
        EXPECT_EQ(Rebels().units.GetCount() - rebelUnits, int(k.revolting.size())) << k.percent;
        std::vector<int> revolted;
        for (size_t i = 0; i < divisions.size(); ++i) {
            CDivision* d = divisions[i];
            if (d->unit && d->unit->owner == &Rebels()) {
                revolted.push_back(int(i) + 1);
                // Each revolting division gets a rebel army to itself, even when its neighbours
                // from the same army revolt too.
                EXPECT_EQ(d->unit->divisions.GetCount(), 1);
            }
        }
        EXPECT_EQ(revolted, k.revolting) << k.percent;
        for (CArmy* a : armies) a->retreating = true; // out of the next case
    }
    // Where the simulation does not run, the host's messages do the work.
    s_Simulation = false;
    Army(30, 2);
    const int rebelUnits = Rebels().units.GetCount();
    auto* m = new CPayloadEvent(454, Cid(1), 32);
    // The share of 100 took every division in the first case above, so the unchanged rebel count
    // comes from the simulation being off.
    m->SetFloat(24, 100.0f);
    Send(m);
    EXPECT_EQ(Rebels().units.GetCount(), rebelUnits);
}

TEST_F(ProvinceEffectTest, APortRevoltTowardANonexistentCountryDoesNothing) {
    // Both slots are recorded so that an empty list at the end proves that neither kind of message
    // was sent.
    Record({137, 101});
    Province(30, &C(1), &C(1));
    auto* m = new CPayloadEvent(433, Cid(1), 28);
    m->SetInt(20, 30);
    m->SetInt(24, 77);
    Send(m);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ProvinceEffectTest, ColonyFlagsAndPoints) {
    CProvince* p = Province(30, &C(1), &C(1));
    auto* state = new CState();
    state->AddTail(p);
    p->state = state;
    C(1).states.AddTail(state);
    // The event names a province, and the flag is set on the state it belongs to. Event 416 takes
    // it away again by the same route.
    Send(new CValueEvent(141, Cid(1), 30));
    EXPECT_TRUE(state->IsColony());
    Send(new CValueEvent(416, Cid(1), 30));
    EXPECT_FALSE(state->IsColony());
    // Province 31 has no state; nothing is compared, and the handler just has to return.
    Send(new CValueEvent(141, Cid(1), 31)); // no state
    auto* points = new CPayloadEvent(410, Cid(1), 28);
    points->SetInt(20, 30);
    points->SetInt(24, 7);
    Send(points);
    EXPECT_EQ(p->points, 7);
    // The province gives up its pointer before the fixture removes the country that lists the
    // state.
    p->state = nullptr;
}

TEST_F(ProvinceEffectTest, ADefectingDivisionLeavesItsUnitForItsNewOwner) {
    Province(30, &C(1), &C(1));
    CArmy* army = Army(30, 2);
    CDivision* d = *army->divisions.begin();
    // The event is addressed to the new owner, the rebels, and names the division by its id.
    Send(new CObjectIdEvent(62, Cid(kCountryRebels), d->GetId()));
    EXPECT_EQ(army->divisions.GetCount(), 1);
    EXPECT_EQ(d->owner, &Rebels());
    // The division changes its owner but joins no unit yet. Sending the same event again therefore
    // finds it unattached, and the army keeps its one remaining division.
    EXPECT_EQ(d->unit, nullptr);
    // Unknown or unattached divisions change nothing.
    Send(new CObjectIdEvent(62, Cid(kCountryRebels), d->GetId()));
    Send(new CObjectIdEvent(62, Cid(kCountryRebels), CObjectId(5297, 999)));
    EXPECT_EQ(army->divisions.GetCount(), 1);
    // The last division gone, the empty army leaves its country at once.
    Send(new CObjectIdEvent(62, Cid(kCountryRebels), (*army->divisions.begin())->GetId()));
    EXPECT_TRUE(army->deleted);
    EXPECT_FALSE(C(1).units.Contains(army));
}

} // namespace
