// The effects on pops, cultures, modifiers, flags and railroads, and the
// civil war.
#include "RevoltFixture.h"

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/Keywords.h"
#include "country/PopEffectHandlers.h"
#include "military/Army.h"
#include "military/Division.h"
#include "world/CountrySetup.h"
#include "world/State.h"

namespace {

using namespace revolt_test;

CObjectId Cid(int i) {
    return CObjectId(kIdTypeCountry, i);
}

// The 44-byte pop effect.
CZUEvent* PopEffect(int id, int country, int which, float whichNumber, int value, float v, int where = 0,
                    int when = -1) {
    // The fields lie at fixed byte offsets: the selector at 20 with its number at 28, the new
    // value at 24, the amount at 32, the percentage for a conversion at 36 and the province at 40.
    // Each event reads just some of them, so the tests pass 0 for the others.
    auto* m = new CPayloadEvent(id, Cid(country), 44);
    m->SetInt(20, which);
    m->SetInt(24, value);
    m->SetFloat(28, whichNumber);
    m->SetFloat(32, v);
    m->SetInt(36, when);
    m->SetInt(40, where);
    return m;
}

// A fixture that sends pop effects to the handlers through ExecuteEvent and checks the pops
// directly. A selector picks the pops of country 1, a place narrows them to a state or leaves the
// whole country, and the amount or value is then applied to the picked ones. The civil war tests
// below build on it.
class PopEffectTest : public RevoltFixture {
protected:
    void SetUp() override {
        RevoltFixture::SetUp();
        InstallPopEffectHandlers();
        InstallPopConversionHandlers();
    }
    static void Send(CZUEvent* m) { ExecuteEvent(m); }
    // n pops of the type spread over provinces 20.. of country 1 (five each).
    std::vector<CPop*> Pops(int n, int type = 7) {
        std::vector<CPop*> pops;
        for (int k = 0; k < n; ++k) {
            // Integer division puts five pops in each province: k = 0 to 4 go to 20, k = 5 to 9 to
            // 21, and so on, so 25 pops fill 20 to 24.
            CProvince* p = GetProvince(20 + k / 5);
            // A province is set up once, when it has no owner yet. A later call in the same test
            // finds it owned and simply adds pops.
            if (!p->owner) Province(20 + k / 5, &C(1), &C(1));
            pops.push_back(AddPop(p, type, 0.2f, 2.0f));
        }
        return pops;
    }
};

TEST_F(PopEffectTest, ANumberWhichSamplesEveryKthPopAcrossProvinces) {
    struct Case {
        float which;
        std::vector<int> changed; // 1-based positions
    };
    // The expected positions follow a step of 100 / which, starting half a step in, plus one. For
    // 10 the step is 10 and the first position 5 + 1 = 6, then 16, and 26 is past the end. For 50
    // the step is 2, giving 2, 4 and so on to 24. Zero and negative numbers pick nothing.
    const Case cases[] = {{10.0f, {6, 16}}, {0.0f, {}}, {-5.0f, {}}, {50.0f, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}}};
    for (const Case& k : cases) {
        const std::vector<CPop*> pops = Pops(25);
        Send(PopEffect(347, 1, TOKEN_NUMBER, k.which, 0, 3.0f));
        std::vector<int> changed;
        for (size_t i = 0; i < pops.size(); ++i)
            if (pops[i]->militancy != 2.0f) changed.push_back(int(i) + 1);
        // Positions 6 and 16 are the first pops of provinces 21 and 23. Counting that began again
        // in each province of five would never reach them.
        EXPECT_EQ(changed, k.changed) << k.which;
        for (int id = 20; id < 25; ++id) {
            CProvince* p = GetProvince(id);
            // The loop runs over a copy because DeletePop changes the province's list. Clearing it
            // lets the next case start again with positions 1 to 25.
            for (CPop* pop : Snapshot(p->pops)) p->DeletePop(pop);
        }
    }
    const std::vector<CPop*> all = Pops(25);
    Send(PopEffect(347, 1, TOKEN_NUMBER, 100.0f, 0, 9.0f));
    // At 100 the step is 1 and no pop is passed over. 2 + 9 would be 11, and militancy stops at
    // 10.
    for (CPop* pop : all) EXPECT_EQ(pop->militancy, 10.0f);
}

TEST_F(PopEffectTest, WhereNamesTheStateOrElseEveryOwnedProvince) {
    CProvince* inState = Province(30, &C(1), &C(1));
    CProvince* sameState = Province(31, &C(1), &C(1));
    CProvince* outside = Province(32, &C(1), &C(1));
    auto* state = new CState();
    // Provinces 30 and 31 form one state, linked both by the state's list and by their own
    // pointers, while 32 belongs to the same country without a state.
    state->AddTail(inState);
    state->AddTail(sameState);
    inState->state = sameState->state = state;
    C(1).states.AddTail(state);
    CPop* a = AddPop(inState, 7, 0.5f, 1.0f);
    CPop* b = AddPop(sameState, 7, 0.5f, 1.0f);
    CPop* c = AddPop(outside, 7, 0.5f, 1.0f);
    Send(PopEffect(348, 1, KW_farmers, 0, 0, 2.0f, 30));
    EXPECT_EQ(a->consciousness, 2.0f);
    EXPECT_EQ(b->consciousness, 2.0f);
    EXPECT_EQ(c->consciousness, 0.0f);
    // Province 32 has no state to narrow the choice, so the effect reaches every province country
    // 1 owns: a goes from 2 to 4 and c from 0 to 2.
    Send(PopEffect(348, 1, KW_farmers, 0, 0, 2.0f, 32));
    EXPECT_EQ(a->consciousness, 4.0f);
    EXPECT_EQ(c->consciousness, 2.0f);
    // The provinces drop their pointers before the fixture tears down the country that holds the
    // state.
    inState->state = sameState->state = nullptr;
}

TEST_F(PopEffectTest, KeywordSelectorsPickTheirPops) {
    CProvince* p = Province(30, &C(1), &C(1));
    CPop* own = AddPop(p, 7, 0.5f, 8.0f);
    CPop* foreign = AddPop(p, 8, 0.5f, 8.0f);
    // This pop differs from the other in both culture and religion, so one pair of pops serves for
    // the majority and the minority selectors.
    foreign->SetCulture(9);
    foreign->religion = 4;
    // religious minority: militancy +3, capped at 10.
    Send(PopEffect(347, 1, KW_religious_minority, 0, 0, 3.0f));
    EXPECT_EQ(own->militancy, 8.0f);
    // 8 + 3 = 11 is cut to 10; the other pop keeps its 8 because the minority selector passes it
    // over.
    EXPECT_EQ(foreign->militancy, 10.0f);
    // cultural majority: consciousness only.
    Send(PopEffect(348, 1, KW_cultural_majority, 0, 0, 4.0f));
    EXPECT_EQ(own->consciousness, 4.0f);
    EXPECT_EQ(own->militancy, 8.0f);
    EXPECT_EQ(foreign->consciousness, 0.0f);
    // Cash never falls below 0.
    own->SetCash(300.0f);
    Send(PopEffect(349, 1, KW_farmers, 0, 0, -1000.0f));
    EXPECT_EQ(own->cash, 0.0f);
    // A culture's name carries its index as the number.
    Send(PopEffect(347, 1, KW_none, 9.0f, 0, -5.0f));
    // The selector keyword is none, so the number 9 decides and matches the culture set above: 10
    // - 5 = 5. The other pop has a different culture and keeps its 8.
    EXPECT_EQ(foreign->militancy, 5.0f);
    EXPECT_EQ(own->militancy, 8.0f);
}

TEST_F(PopEffectTest, ADominantIssueOfAnotherGroupMovesToTheSecondPlace) {
    CProvince* p = Province(30, &C(1), &C(1));
    CPop* trader = AddPop(p, 7, 0.5f, 1.0f);
    trader->dominantIssue = 4; // free trade
    trader->secondaryIssue = 9;
    CPop* moralist = AddPop(p, 8, 0.5f, 1.0f);
    moralist->dominantIssue = 6; // moralism
    Send(PopEffect(357, 1, TOKEN_NUMBER, 100.0f, KW_protectionism, 0));
    // Issues 4 and 5 belong to one group, so the new issue just replaces the old and the second
    // place keeps its 9.
    EXPECT_EQ(trader->dominantIssue, 5);
    EXPECT_EQ(trader->secondaryIssue, 9);
    EXPECT_EQ(trader->issueReset, 5400);
    EXPECT_EQ(moralist->dominantIssue, 5);
    // Issue 6 is from another group than 5, so it is not lost but pushed down to the second place.
    EXPECT_EQ(moralist->secondaryIssue, 6);
}

TEST_F(PopEffectTest, ConvertPopTypeTakesEveryKthSelectedPop) {
    CProvince* p = Province(30, &C(1), &C(1));
    std::vector<CPop*> farmers;
    for (int k = 0; k < 4; ++k) {
        farmers.push_back(AddPop(p, 7, 0.2f, 1.0f));
        AddPop(p, 2, 0.2f, 1.0f); // clergy between them are not counted
    }
    // The last argument, 50, is the share to convert, so every second farmer changes from type 7
    // to 8: the second and the fourth. If the clergy were counted as well, other farmers would be
    // hit.
    Send(PopEffect(332, 1, KW_farmers, 0, KW_labourers, 0, 0, 50));
    EXPECT_EQ(farmers[0]->type, 7);
    EXPECT_EQ(farmers[1]->type, 8);
    EXPECT_EQ(farmers[2]->type, 7);
    EXPECT_EQ(farmers[3]->type, 8);
    // A share of 0 means no sampling here, so the two farmers still left are both converted. That
    // is unlike a selecting number of 0, which picks no pop at all.
    Send(PopEffect(332, 1, KW_farmers, 0, KW_labourers, 0, 0, 0));
    for (CPop* f : farmers) EXPECT_EQ(f->type, 8);
    // A number which selects nothing.
    Send(PopEffect(332, 1, TOKEN_NUMBER, 100.0f, KW_farmers, 0, 0, 0));
    // The same selector at 100 takes every pop for militancy, but a conversion does not accept a
    // number as its selector. Had it done so, the pops would be farmers again.
    for (CPop* f : farmers) EXPECT_EQ(f->type, 8);
}

TEST_F(PopEffectTest, SetPopAttributeKeepsValuesInRange) {
    CPop pop(7);
    pop.ideology = 1;
    // The third argument says which attribute to set and the fourth is its value. Type 12 and,
    // below, ideology 9 are out of range, and such a value leaves the old one in place instead of
    // being cut to the nearest valid one.
    SetPopAttribute(C(1), pop, 3, 12);
    EXPECT_EQ(pop.type, 7);
    SetPopAttribute(C(1), pop, 2, 9);
    EXPECT_EQ(pop.ideology, 1);
    SetPopAttribute(C(1), pop, 0, 5);
    EXPECT_EQ(pop.religion, 5);
    SetPopAttribute(C(1), pop, 6, 0);
    EXPECT_EQ(pop.religion, 1);
    // The culture starts at 40 so that both results can be told apart: attribute 5 leaves it
    // alone, while attribute 4 with value 0 brings it to 1.
    pop.SetCulture(40);
    SetPopAttribute(C(1), pop, 5, 3);
    EXPECT_EQ(pop.culture, 40);
    SetPopAttribute(C(1), pop, 4, 0);
    EXPECT_EQ(pop.culture, 1);
}

TEST_F(PopEffectTest, ThePlayersConversionMovesPoolsAndConsciousness) {
    CProvince* p = Province(30, &C(1), &C(1));
    CPop* capitalists = AddPop(p, 3, 0.5f, 1.0f);
    capitalists->SetConsciousness(2.0f);
    auto convert = [&](CPop* pop, int type) {
        // The event names the pop by its id, not by pointer, so the handler has to look it up and
        // may find that it no longer exists.
        Send(new CConvertPopEvent(333, Cid(1), Cid(1), pop->GetId(), type, 1));
    };
    convert(capitalists, 8);
    EXPECT_EQ(capitalists->type, 8);
    // The change from type 3 to 8 costs one point: consciousness goes from 2 to 3.
    EXPECT_EQ(capitalists->consciousness, 3.0f);
    EXPECT_TRUE(p->popsChanged);
    CPop* officers = AddPop(p, 7, 0.5f, 1.0f);
    const float before = C(1).leadership;
    convert(officers, 1);
    EXPECT_GT(C(1).leadership, before);
    // The gain is what a pop of size 0.5 yields, cut to the room left under the cap. The value
    // from before the conversion is used on both sides, so the check holds whether or not the cap
    // is reached.
    EXPECT_EQ(C(1).leadership - before, std::min(C(1).SoldierPopManpower(0.5f), C(1).leadershipCap - before));
    // A pop that is gone changes nothing.
    Send(new CConvertPopEvent(333, Cid(1), Cid(1), CObjectId(kIdTypePop, 99999), 6, 1));
}

TEST_F(PopEffectTest, ModifiersFlagsAndRailroads) {
    Send(new CValueEvent(351, Cid(1), 44));
    Send(new CValueEvent(351, Cid(1), 44));
    EXPECT_EQ(C(1).cultures->GetCount(), 2);
    Send(new CValueEvent(352, Cid(1), 44));
    // One removal is enough to clear culture 44, even after it was sent twice.
    EXPECT_FALSE(C(1).cultures->Contains(44));

    auto account = new CPayloadEvent(331, Cid(1), 28);
    account->SetInt(20, 2);
    account->SetFloat(24, 10.0f);
    Send(account);
    // An amount of 10 leaves the factor at 0.9, a tenth below 1. The comparison is approximate
    // because 0.9 has no exact float form.
    EXPECT_NEAR(C(1).accountEff[2], 0.9f, 1e-6);
    auto badAccount = new CPayloadEvent(331, Cid(1), 28);
    badAccount->SetInt(20, 9);
    // Account 9 is out of range and no value is compared; the test passes if the handler returns.
    Send(badAccount);

    CProvince* p = Province(30, &C(1), &C(1));
    p->railroadLevel = 2;
    auto railroad = [&](float v) {
        auto* m = new CPayloadEvent(407, Cid(1), 28);
        m->SetInt(20, 30);
        m->SetFloat(24, v);
        Send(m);
    };
    railroad(9.0f);
    // The amount is added to the level and held between 0 and 5: 2 + 9 = 11 gives 5, then 5 - 4 =
    // 1, and then 1 - 4 = -3 gives 0.
    EXPECT_EQ(p->railroadLevel, 5);
    railroad(-4.0f);
    EXPECT_EQ(p->railroadLevel, 1);
    railroad(-4.0f);
    EXPECT_EQ(p->railroadLevel, 0);

    Send(new CSimpleEvent(319, Cid(1)));
    Send(new CSimpleEvent(302, Cid(1)));
    EXPECT_TRUE(C(1).gasAttack);
    EXPECT_TRUE(C(1).torpedoAttack);
    EXPECT_FALSE(C(1).gasProtection);
}

// ---- civil war ----------------------------------------------------------------------------

class CivilWarTest : public PopEffectTest {
protected:
    void SetUp() override {
        PopEffectTest::SetUp();
        ASSERT_GT(Globals().LoadRevoltTable("db\\revolt.txt"), 0);
        // Record takes handler slots, not event ids. Slot 135, used below, is the one whose
        // messages are then looked up as event 145.
        Record({81, 137});
    }
    void TearDown() override {
        // The revolt table is global and outlives a test, so it is unloaded here before the base
        // fixture goes.
        Globals().Unload();
        PopEffectTest::TearDown();
    }
    // The lowest free index above 4 whose record's capital exists.
    static int FreeIndexWithCapital() {
        // The loop looks just at the capital; that indexes from 5 up hold no country rests on the
        // fixture. It reads the revolt table and so works only after SetUp has loaded it. As the
        // search begins at 5, a result of 0 can safely mean that none was found.
        for (int i = 5; i < kCountryRebels; ++i)
            if (IsProvinceId(Globals().GetRevoltSetup(i).capital)) return i;
        return 0;
    }
};

TEST_F(CivilWarTest, IndexZeroTakesTheLowestFreeIndexWhoseCapitalIsANationalProvince) {
    const int i = FreeIndexWithCapital();
    ASSERT_NE(i, 0);
    const int capital = Globals().GetRevoltSetup(i).capital;
    // Country 1 now owns and controls the capital, yet that is not enough by itself: the first
    // event below has no effect until the province is also on the national list.
    Province(capital, &C(1), &C(1));
    Send(new CValueEvent(392, Cid(1), 0));
    // Not a national province: nothing.
    EXPECT_TRUE(SeenWithId(145).empty());
    C(1).nationalProvinces.AddTail(capital);
    // With slot 135 recorded, the creation message is noted but makes no country. The handler then
    // finds none at the index and must stop, so the later message 213 is never sent.
    Record({135});
    Send(new CValueEvent(392, Cid(1), 0));
    const std::vector<Seen> created = SeenWithId(145);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].Int(20), i);
    EXPECT_EQ(created[0].Int(24), 1);
    // The new country was not made: no unit, war or split names it.
    EXPECT_TRUE(SeenWithId(213).empty());
}

TEST_F(CivilWarTest, AnExistingIndexOrNoProvinceEndsTheCivilWar) {
    Record({135});
    // Index 2 is already in use, and naming it outright does not make the handler look for
    // another.
    Send(new CValueEvent(392, Cid(1), 2));
    const int i = FreeIndexWithCapital();
    Send(new CValueEvent(392, Cid(1), i)); // country 1 holds none of its provinces
    EXPECT_TRUE(SeenWithId(145).empty());
    EXPECT_TRUE(SeenWithId(213).empty());
}

TEST_F(CivilWarTest, TheNewCountryTakesTheNationalProvincesHalfThePoolsAndAboutHalfTheForces) {
    const int i = FreeIndexWithCapital();
    const CCountrySetup& setup = Globals().GetRevoltSetup(i);
    // Country 1 gets the whole minimum list, both as property and as national provinces, so the
    // split has something to hand over.
    for (int id : setup.minimum) {
        Province(id, &C(1), &C(1));
        C(1).nationalProvinces.AddTail(id);
    }
    // Province 2000 is on the national list without being given to country 1. The new country must
    // still take it over into its own list.
    C(1).nationalProvinces.AddTail(2000);
    CountryHandlers().slot[135] = &RecordAndCreateCountry;
    CCountry& old = C(1);
    old.manpowerCap = 1000.0f;
    old.manpower = 400.0f;
    old.transports = 30.0f;
    std::vector<CDivision*> loose;
    // Forty loose divisions give the split enough to work on: the number moved is tested as a
    // range around 20, not as an exact half.
    for (int k = 0; k < 40; ++k) {
        auto* d = new CLandDivision();
        d->SetId(NewObjectId());
        d->owner = &old;
        old.reserveDivisions.AddTail(d);
        loose.push_back(d);
    }
    Send(new CValueEvent(392, Cid(1), i));
    CCountry* n = GetCountryByIndex(i);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->civilWarPartner, 1);
    for (int id : old.nationalProvinces) EXPECT_TRUE(n->nationalProvinces.Contains(id)) << id;
    // Half of 400 stays with the old country. The 30 transports are divided the same way, 15 to
    // each side, so none is lost or doubled.
    EXPECT_EQ(old.manpower, 200.0f);
    EXPECT_EQ(n->transports, 15.0f);
    EXPECT_EQ(old.transports, 15.0f);
    EXPECT_TRUE(old.civilWarPending);
    ASSERT_EQ(SeenWithId(213).size(), 1u);
    // The message 213 carries the old country at offset 44 and the new one at 48.
    EXPECT_EQ(SeenWithId(213)[0].Int(44), 1);
    EXPECT_EQ(SeenWithId(213)[0].Int(48), i);
    const int moved = n->reserveDivisions.GetCount();
    // Whatever the split, both reserves together must still hold 40, so no division is dropped or
    // listed twice.
    EXPECT_EQ(moved + old.reserveDivisions.GetCount(), 40);
    EXPECT_GT(moved, 10);
    EXPECT_LT(moved, 30);
    // Moving to the other list is not enough; the owner pointer has to change with it.
    for (CDivision* d : n->reserveDivisions) EXPECT_EQ(d->owner, n);
}

} // namespace
