// The effect handlers of unit types, modifiers, research, reforms, parties
// and flags, through the country's dispatcher.
#include <cmath>

#include "CountryFixture.h"
#include "country/CommandHandlers.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/UnitModel.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace {

using country_test::CountryStepsTest;

// Sends raw catalogue events through a country's HandleEvent and checks how each effect scales,
// limits or refuses its value. The helpers write the arguments at fixed offsets from byte 20 on,
// and the handlers read them from there. Most tests set a field, send one or more events and
// compare, and several build on the value the event before has left. Some effects reach beyond the
// country, to divisions in units and reserves, provinces, and the relations held by other
// countries.
class EffectUnitHandlersTest : public CountryStepsTest {
protected:
    void SetUp() override {
        CountryStepsTest::SetUp();
        InstallEffectUnitHandlers();
    }
    // The default 40 bytes leave room for the longest arguments used here, four values of four
    // bytes from offset 20 to 35.
    static CCatalogueEvent Message(int id, const CCountry& c, int size = 40) {
        return CCatalogueEvent(id, CObjectId(kIdTypeCountry, c.GetIndex()), 0, size);
    }
    void Float(CCountry& c, int id, float v) {
        CCatalogueEvent m = Message(id, c);
        m.SetFloat(20, v);
        c.HandleEvent(&m);
    }
    void Int(CCountry& c, int id, int v) {
        CCatalogueEvent m = Message(id, c);
        m.SetInt(20, v);
        c.HandleEvent(&m);
    }
    // The level is a whole number at 20 and the free flag a single byte at 24.
    void Reform(CCountry& c, int id, int level, uint8_t free) {
        CCatalogueEvent m = Message(id, c);
        m.SetInt(20, level);
        m.SetByte(24, free);
        c.HandleEvent(&m);
    }
    // The four arguments follow each other in steps of four bytes: amount, when, division type,
    // and the kind of value to change.
    void UnitType(CCountry& c, int id, float v, int when, int type, int kind) {
        CCatalogueEvent m = Message(id, c);
        m.SetFloat(20, v);
        m.SetInt(24, when);
        m.SetInt(28, type);
        m.SetInt(32, kind);
        c.HandleEvent(&m);
    }
    // Sets nothing but the type, so the values the tests compare start from the division's own
    // defaults.
    template <class D> D* Division(int type) {
        auto* d = new D;
        d->type = type;
        return d;
    }
};

// The pointer to member lets one loop check effects that land in different fields of the country.
struct ModifierCase {
    int id;
    float CCountry::* field;
    float before;
    float v;
    float after;
};

TEST_F(EffectUnitHandlersTest, ModifiersAddScaledAndKeepTheirFloorsAndCeilings) {
    // Most amounts are hundredths: 10 adds 0.1, and 1.1 is cut to 1.02. Message 317 replaces the
    // old value, so 0.5 gives 0.005 and then the floor of 0.01. For 315, 0.0015 - 0.001 = 0.0005
    // is raised to 0.001; for 328, 1 - 0.9 = 0.1 is raised to 0.25. Message 455 adds its amount as
    // it is.
    const ModifierCase cases[] = {
        {306, &CCountry::popGrowthMod, 1.0f, 10.0f, 1.02f},          // ceiling
        {306, &CCountry::popGrowthMod, 1.0f, -1.0f, 0.99f},
        {317, &CCountry::barrelExploits, 0.7f, 0.5f, 0.01f},         // set, then the floor
        {317, &CCountry::barrelExploits, 0.7f, 40.0f, 0.4f},
        {315, &CCountry::loanInterestRate, 0.0015f, -0.1f, 0.001f},  // its own floor
        {313, &CCountry::taxEff, 0.5f, -60.0f, 0.01f},
        {328, &CCountry::richStrata, 1.0f, -90.0f, 0.25f},
        {310, &CCountry::plurality, 0.1f, -50.0f, -0.4f},            // no floor
        {455, &CCountry::badboy, 2.0f, 3.0f, 5.0f},                  // not scaled
    };
    for (const ModifierCase& k : cases) {
        a->*k.field = k.before;
        Float(*a, k.id, k.v);
        EXPECT_NEAR(a->*k.field, k.after, 1e-5f) << "message " << k.id << " with " << k.v;
    }
    // An id of the slot without a row changes nothing.
    const float tax = a->taxEff;
    Float(*a, 299, 50.0f);
    EXPECT_EQ(a->taxEff, tax);
}

TEST_F(EffectUnitHandlersTest, RailroadAndFortLevelsOnlyRiseBelowSeven) {
    a->railroadLevel = 3;
    // 7 would be a rise from 3, so only the upper limit can refuse it. The next two, 3 and 2, are
    // within the limit but are no rise.
    Int(*a, 297, 7);
    EXPECT_EQ(a->railroadLevel, 3);
    Int(*a, 297, 3);
    EXPECT_EQ(a->railroadLevel, 3);
    Int(*a, 297, 2);
    EXPECT_EQ(a->railroadLevel, 3);
    // 6 is the highest level that is taken.
    Int(*a, 297, 6);
    EXPECT_EQ(a->railroadLevel, 6);
    a->fortLevel = 1;
    Int(*a, 298, 9);
    EXPECT_EQ(a->fortLevel, 1);
    Int(*a, 298, 2);
    EXPECT_EQ(a->fortLevel, 2);
}

TEST_F(EffectUnitHandlersTest, PartiesFlagsLoansAndEventChances) {
    // Message 380 bans a party and 381 lifts the ban, for one party by its number or for all of
    // them with number 0.
    Int(*a, 380, 4);
    Int(*a, 380, 5);
    Int(*a, 381, 4);
    EXPECT_FALSE(a->bannedParties.Contains(CObjectId(9, 4)));
    EXPECT_TRUE(a->bannedParties.Contains(CObjectId(9, 5)));
    Int(*a, 381, 0);
    EXPECT_EQ(a->bannedParties.GetCount(), 0);

    // Once 383 has put party 6 to sleep, 382 for the same party neither takes it off that list nor
    // enters it among the woken ones.
    Int(*a, 383, 6);
    Int(*a, 382, 6);
    EXPECT_TRUE(a->sleptParties.Contains(CObjectId(9, 6)));
    EXPECT_FALSE(a->wokenParties.Contains(CObjectId(9, 6)));

    // The mobilisation is divided by ten and cut towards zero: 25 gives 2, -25 gives -2 and not
    // -3, and 9 gives 0.
    struct { int before; int after; } mobilisation[] = {{25, 2}, {-25, -2}, {9, 0}};
    for (auto k : mobilisation) {
        a->mobilization = k.before;
        a->primitive = true;
        CCatalogueEvent m = Message(402, *a);
        m.SetByte(20, 1);
        a->HandleEvent(&m);
        EXPECT_FALSE(a->primitive);
        EXPECT_EQ(a->mobilization, k.after);
    }

    a->loan = 500.0f;
    a->cash = 30.0f;
    CCatalogueEvent terminate = Message(446, *a);
    a->HandleEvent(&terminate);
    EXPECT_EQ(a->loan, 0.0f);
    // Ending the loan costs nothing: the debt of 500 goes and the cash stays.
    EXPECT_EQ(a->cash, 30.0f);

    CCatalogueEvent chance = Message(338, *a);
    chance.SetInt(20, 1200);
    chance.SetFloat(24, 5.0f);
    a->HandleEvent(&chance);
    // A repeated key adds to its entry, 5 + 5 = 10, while the new key 1300 gets an entry of its
    // own behind it.
    a->HandleEvent(&chance);
    chance.SetInt(20, 1300);
    a->HandleEvent(&chance);
    ASSERT_EQ(a->eventChances.GetCount(), 2);
    EXPECT_EQ(a->eventChances.ListItemAt(0)->key, 1200);
    EXPECT_EQ(a->eventChances.ListItemAt(0)->chance, 10.0f);
    EXPECT_EQ(a->eventChances.ListItemAt(1)->chance, 5.0f);
}

TEST_F(EffectUnitHandlersTest, ResearchFactorsByCategory) {
    a->researchModifiers[RESEARCH_COST_APP] = 1.0f;
    a->researchModifiers[RESEARCH_COST_THEO] = 1.0f;
    CCatalogueEvent m = Message(421, *a);
    // 1 - 0.95 = 0.05 is raised to the floor of 0.1. Category 5 stands for the APP factor and 4
    // for THEO, so the other factor must stay at 1.
    m.SetFloat(20, -95.0f);
    m.SetInt(24, 5);
    a->HandleEvent(&m);
    EXPECT_NEAR(a->researchModifiers[RESEARCH_COST_APP], 0.1f, 1e-6f);
    EXPECT_EQ(a->researchModifiers[RESEARCH_COST_THEO], 1.0f);
    m.SetInt(24, 3); // no such category
    a->HandleEvent(&m);
    EXPECT_NEAR(a->researchModifiers[RESEARCH_COST_APP], 0.1f, 1e-6f);
    CCatalogueEvent offset = Message(423, *a);
    // Scaled by a hundredth like the cost, so -300 takes off 3.
    offset.SetFloat(20, -300.0f);
    offset.SetInt(24, 4);
    const float before = a->researchModifiers[RESEARCH_POS_OFFSET_THEO];
    a->HandleEvent(&offset);
    EXPECT_NEAR(a->researchModifiers[RESEARCH_POS_OFFSET_THEO], before - 3.0f, 1e-5f); // no floor

    Int(*a, 426, 3001);
    // Sent twice to show that an entry already listed is not listed again.
    Int(*a, 426, 3001);
    EXPECT_EQ(a->deactivated.GetCount(), 1);
    Int(*a, 442, 40);
    EXPECT_EQ(a->researchPoints, 40.0f);
}

TEST_F(EffectUnitHandlersTest, DivisionTypeEffectReachesServingDivisionsOnlyWithWhenZero) {
    // An army of a's listed under b, and a division outside any unit.
    auto* army = new CArmy(a);
    // The owner decides whose divisions are reached, not the list the unit stands in, so this army
    // must be found although the other country lists it.
    army->owner = a;
    b->units.AddTail(army);
    CLandDivision* inUnit = Division<CLandDivision>(1);
    army->AddDivision(inUnit);
    CLandDivision* other = Division<CLandDivision>(2);
    army->AddDivision(other);
    CLandDivision* free = Division<CLandDivision>(1);
    a->reserveDivisions.AddTail(free);
    // The record's starting value comes from the fixture, so the checks measure the change from
    // it.
    const float record = a->GetDivisionTypeRecord(1)->defense;

    // With when at 1 only the type's record changes, and divisions already serving keep their
    // values.
    UnitType(*a, 417, 2.0f, 1, 1, 2);
    EXPECT_EQ(a->GetDivisionTypeRecord(1)->defense, record + 2.0f);
    EXPECT_EQ(inUnit->defense, 0.0f);
    UnitType(*a, 417, 2.0f, 0, 1, 2);
    EXPECT_EQ(a->GetDivisionTypeRecord(1)->defense, record + 4.0f);
    // 2 and not 4: the division gets this effect only and does not catch up on the earlier one,
    // which the record has kept.
    EXPECT_EQ(inUnit->defense, 2.0f);
    // A division in reserve counts as serving, though it belongs to no unit.
    EXPECT_EQ(free->defense, 2.0f);
    EXPECT_EQ(other->defense, 0.0f);

    // A type out of range is ignored.
    UnitType(*a, 417, 2.0f, 0, 25, 2);

    // Taken off the list before it is deleted, so the other country keeps no pointer to it.
    b->units.Remove(army);
    delete army;
    a->reserveDivisions.Remove(free);
    delete free;
}

TEST_F(EffectUnitHandlersTest, NavalAndLandKindsStayWithTheirFamily) {
    auto* fleet = new CNavy(a);
    fleet->owner = a;
    a->units.AddTail(fleet);
    CNavalDivision* ship = Division<CNavalDivision>(6);
    ship->shoreBombardment = 30.0f;
    fleet->AddDivision(ship);
    // The cast holds because type 6 is a naval type, whose record has the extra naval fields.
    auto* record = static_cast<NavalDivision*>(a->GetDivisionTypeRecord(6));
    record->shoreBombardment = 30.0f;

    UnitType(*a, 417, 5.0f, 0, 6, 0); // shock attack on a naval type
    EXPECT_EQ(ship->shockAttack, 0.0f);
    // 30 - 100 = -70. The serving ship stops at 0, while the type's record keeps the negative
    // value.
    UnitType(*a, 417, -100.0f, 0, 6, 13);
    EXPECT_EQ(ship->shoreBombardment, 0.0f);
    EXPECT_EQ(record->shoreBombardment, -70.0f);

    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
    struct { float v; int days; } buildTime[] = {{2.5f, 2}, {3.5f, 4}, {-0.5f, 0}};
    for (auto k : buildTime) {
        // Read afresh each time, because the record keeps the days added by the earlier cases.
        const int before = record->buildtime;
        UnitType(*a, 417, k.v, 1, 6, 4);
        EXPECT_EQ(record->buildtime, before + k.days) << k.v;
    }
    a->units.Remove(fleet);
    delete fleet;
}

TEST_F(EffectUnitHandlersTest, ModelsAndAllowedTypes) {
    // Infantry has four models, 0 to 3.
    halbrent::test::TempDir dir;
    dir.write("db/units/infantry.txt", "model = { maxspeed = 4 }\nmodel = { maxspeed = 5 }\n"
                                       "model = { maxspeed = 6 }\nmodel = { maxspeed = 7 }\n");
    // The path given to LoadFile is relative to the game folder, so the folder has to point at the
    // temporary one first.
    platform::setGameFolder(dir.path());
    WorldUnitModels().Clear();
    ASSERT_TRUE(WorldUnitModels().LoadFile("db\\units\\infantry.txt", 0, false));
    CCatalogueEvent model = Message(419, *a);
    model.SetInt(20, 3);
    model.SetInt(24, 0);
    // Emptied so that the counts below come from these events alone.
    a->modelLists[0].RemoveAll();
    a->modelLists[1].RemoveAll();
    a->HandleEvent(&model);
    // Sent twice: a model already allowed is not entered a second time.
    a->HandleEvent(&model);
    EXPECT_EQ(a->modelLists[0].GetCount(), 1);
    EXPECT_TRUE(a->modelLists[0].Contains(3));
    // A model the type lacks, and a type that lacks models, are refused: a
    // save naming them could not be read again.
    for (const auto& [number, type] : {std::pair{4, 0}, {-1, 0}, {0, 1}, {0, 25}}) {
        // Model 4 is one past the last and -1 lies before the first; type 1 has no models loaded,
        // and 25 is outside the division types.
        model.SetInt(20, number);
        model.SetInt(24, type);
        a->HandleEvent(&model);
    }
    EXPECT_EQ(a->modelLists[0].GetCount(), 1);
    EXPECT_TRUE(a->modelLists[1].IsEmpty());
    // The model store and the game folder are global, so both are reset before another test can
    // meet them.
    WorldUnitModels().Clear();
    platform::setGameFolder({});

    CCatalogueEvent allow = Message(420, *a);
    allow.SetInt(20, 12);
    allow.SetByte(24, 1);
    // The byte at 25 chooses the table: 1 for brigades, 0 for divisions.
    allow.SetByte(25, 1);
    a->HandleEvent(&allow);
    EXPECT_TRUE(a->allowedBrigades[12]);
    EXPECT_FALSE(a->allowedDivisions[12]);
    allow.SetInt(20, 20); // beyond the brigade types: refused
    a->HandleEvent(&allow);
    // The same number 20 is taken as a division type, so each table has its own limit.
    allow.SetByte(25, 0);
    a->HandleEvent(&allow);
    EXPECT_TRUE(a->allowedDivisions[20]);
}

TEST_F(EffectUnitHandlersTest, ReformLevelsOutsideTheirRangeAreRefused) {
    // A refused level leaves the field as it was, so those rows expect the starting value. The
    // highest levels taken here are 5 for the establishment, 3 for voting rights and 4 for working
    // hours.
    struct { int id; int level; int CCountry::* field; int expected; } cases[] = {
        {364, 6, &CCountry::establishment, 4},
        {364, 5, &CCountry::establishment, 5},
        {366, 3, &CCountry::executiveDesignation, 1},
        {369, 4, &CCountry::votingRights, 0},
        {369, 3, &CCountry::votingRights, 3},
        {370, -1, &CCountry::pressRights, 0},
        {374, 5, &CCountry::maximumWorkhours, 0},
        {374, 4, &CCountry::maximumWorkhours, 4},
    };
    for (auto k : cases) {
        Reform(*a, k.id, k.level, 1);
        EXPECT_EQ(a->*k.field, k.expected) << k.id << " level " << k.level;
    }
    // This reform is a yes or no, so a level of 5 is not refused but counts as yes.
    Reform(*a, 373, 5, 1);
    EXPECT_TRUE(a->publicMeetings);
    Reform(*a, 373, 0, 1);
    EXPECT_FALSE(a->publicMeetings);
}

TEST_F(EffectUnitHandlersTest, AbolishingVotingRightsEndsARunningCampaign) {
    a->votingRights = 2;
    a->lastCampaignStart = CDate(0, 0, 1840); // today: running
    Reform(*a, 369, 0, 1);
    EXPECT_EQ(a->votingRights, 0);
    // The start is moved back two years, so the campaign no longer counts as running. A start
    // already long past, as in 1830, is left alone.
    EXPECT_EQ(a->lastCampaignStart.year, 1838);
    a->lastCampaignStart = CDate(0, 0, 1830);
    Reform(*a, 369, 0, 1);
    EXPECT_EQ(a->lastCampaignStart.year, 1830);
}

TEST_F(EffectUnitHandlersTest, GovernmentChangeSetsBothSidesOfEveryRelation) {
    // a goes from monarchy (2) to constitutional monarchy (1).
    CCountry* monarchy = b;
    CCountry* constitutional = CCountry::Create(4);
    CCountry* democracy = CCountry::Create(5);
    a->government = 2;
    monarchy->government = 2;
    constitutional->government = 1;
    democracy->government = 0;
    for (CCountry* k : {monarchy, constitutional, democracy}) {
        a->relationTable->Get(k->GetIndex())->SetValue(10.0f);
        // The two sides start from different values, which shows below whether a side was adjusted
        // on its own or overwritten.
        k->relationTable->Get(a->GetIndex())->SetValue(-30.0f);
    }
    Int(*a, 365, 1);
    EXPECT_EQ(a->government, 1);
    // Leaving the shared government costs 50: 10 - 50 = -40. The other side gets the same -40 and
    // not -30 - 50 = -80, so the result is written to both. Joining the new government's side
    // gives 10 + 100 = 110 in the same way.
    EXPECT_EQ(a->relationTable->Get(3)->GetValue(), -40.0f);
    EXPECT_EQ(monarchy->relationTable->Get(2)->GetValue(), -40.0f);
    EXPECT_EQ(a->relationTable->Get(4)->GetValue(), 110.0f);
    EXPECT_EQ(constitutional->relationTable->Get(2)->GetValue(), 110.0f);
    // A third government is left alone unless the new one is proletarian.
    EXPECT_EQ(a->relationTable->Get(5)->GetValue(), 10.0f);
    EXPECT_EQ(democracy->relationTable->Get(2)->GetValue(), -30.0f);

    // Presidential to proletarian dictatorship: -25, +100, -100.
    a->government = 3;
    // From here the variable names no longer match the governments: the first country shares the
    // old government, the second has the new one, and the third has neither.
    monarchy->government = 3;
    constitutional->government = 4;
    democracy->government = 0;
    for (CCountry* k : {monarchy, constitutional, democracy})
        a->relationTable->Get(k->GetIndex())->SetValue(0.0f);
    Int(*a, 365, 4);
    EXPECT_EQ(a->relationTable->Get(3)->GetValue(), -25.0f);
    EXPECT_EQ(a->relationTable->Get(4)->GetValue(), 100.0f);
    EXPECT_EQ(a->relationTable->Get(5)->GetValue(), -100.0f);
    // Only the first country's side was set to 0, so -100 here shows again that the result is
    // copied across.
    EXPECT_EQ(democracy->relationTable->Get(2)->GetValue(), -100.0f);

    // Repeating the government changes no relation; a government out of range
    // is refused.
    Int(*a, 365, 4);
    EXPECT_EQ(a->relationTable->Get(3)->GetValue(), -25.0f);
    Int(*a, 365, 5);
    EXPECT_EQ(a->government, 4);
}

TEST_F(EffectUnitHandlersTest, FortEffectsKeepTheirRanges) {
    CProvince* p = GetProvince(10);
    p->SetLandFortLevel(5.0f);
    CCatalogueEvent land = Message(409, *a);
    land.SetInt(20, 10);
    land.SetFloat(24, 3.0f);
    a->HandleEvent(&land);
    // 5 + 3 = 8 is cut to 6, and then 6 - 9 = -3 is raised to 0.
    EXPECT_EQ(p->GetLandFortLevel(), 6);
    land.SetFloat(24, -9.0f);
    a->HandleEvent(&land);
    EXPECT_EQ(p->GetLandFortLevel(), 0);
    // The number matches no province, so the handler has to return without touching one.
    land.SetInt(20, 99999); // no such province
    a->HandleEvent(&land);
    CCatalogueEvent coast = Message(408, *a);
    coast.SetInt(20, 10);
    coast.SetFloat(24, 2.5f);
    a->HandleEvent(&coast);
    // The level reads back as a whole number, so 2.5 gives 2.
    EXPECT_EQ(p->GetCoastalFortLevel(), 2);
}

} // namespace
