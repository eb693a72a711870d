// The rules of diplomacy and politics: costs, cool-downs, war and alliance
// limits, truce, peace offers already made, the acceptance chance, the
// election calendar, party bans and convoys.
#include <gtest/gtest.h>

#include "military/Alliance.h"
#include "military/DiplomacyFixture.h"
#include "military/DiplomaticAction.h"
#include "military/PeaceOffer.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "world/CountryTag.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

// The shared world of these tests: countries 1 to 6 with influence 10 and cash 100000, so neither
// a missing diplomat nor an empty treasury refuses an action until a test lowers them. The helpers
// put alliances, wars and offers straight into the world lists and apply none of the rules under
// test. A test therefore builds a situation, asks a country's predicate, changes one thing and
// asks again.
class PredicateTest : public DiplomacyTest {
protected:
    // The base fixture runs first, because the loop below dereferences the countries it looks up.
    void SetUp() override {
        DiplomacyTest::SetUp();
        CreateProvinceArray();
        for (int c : {1, 2, 3, 4, 5, 6}) {
            Country(c).influence = 10.0f;
            Country(c).cash = 100000.0f;
        }
    }
    // ReleasableNations edits a tag record in place, and such records are not part of the world
    // built in SetUp, so they are reset here by hand. The province array goes last, which means
    // provinces still exist while the base fixture cleans up.
    void TearDown() override {
        for (int n : {7, 8}) GetCountryTagRecord(n).ResetDefinitions();
        DiplomacyTest::TearDown();
        DestroyProvinceArray();
    }

    // There is no null check: the index must belong to an existing country. Tests for absent
    // targets such as 9 pass the bare number to the predicate instead.
    static CCountry& Country(int i) { return *GetCountryByIndex(i); }

    // The relation flags and every table's at-war marks, as the day brings.
    static void Recompute() {
        RecomputeAllRelationFlags();
        // Indices without a relation table are skipped, so the loop can run over the whole range
        // from 0.
        for (int c = 0; c < kCountryCount; ++c)
            if (CRelationTable* t = RelationTableOf(c)) t->RecomputeWarFlags();
    }

    // The order of the members matters: the first one listed leads the alliance, and an empty list
    // gives an alliance without a leader. The world list keeps the returned pointer, so a test may
    // go on changing the alliance but must not delete it.
    static CAlliance* AddAlliance(std::initializer_list<int> members, bool defensive = false,
                                  int exception = 0) {
        auto* a = new CAlliance();
        a->Init();
        for (int m : members) a->members.AddTail(m);
        a->defensive = defensive;
        a->exception = exception;
        WorldAlliances().AddTail(a);
        // The alliance has to be complete and in the world list before this call, or the relation
        // flags would not show it. A test that edits the members later must call Recompute itself
        // if it relies on the flags.
        Recompute();
        return a;
    }

    // Each side of a war is an alliance object of its own, held by the war and not entered in
    // WorldAlliances. As in AddAlliance, the first country listed on a side leads it, which the
    // peace tests depend on.
    static CWar* AddWar(std::initializer_list<int> attackers, std::initializer_list<int> defenders) {
        auto* w = new CWar();
        // Peace offers refer to their war by id and not by pointer, so the war needs one before
        // AddOffer can use it.
        w->AssignNewId();
        w->attackers = new CAlliance;
        w->defenders = new CAlliance;
        for (CAlliance* side : {w->attackers, w->defenders}) {
            side->Init();
            side->warSide = 1;
        }
        for (int a : attackers) w->attackers->members.AddTail(a);
        for (int d : defenders) w->defenders->members.AddTail(d);
        WorldWars().AddTail(w);
        Recompute();
        return w;
    }

    // A false separate flag means that the country at that end speaks for its whole side, a true
    // one that it speaks for itself alone. No flags are recomputed afterwards, and the pointer is
    // returned so that a test can alter the offer in place.
    static CPeaceOffer* AddOffer(const CWar* war, int from, int to, bool sepFrom, bool sepTo) {
        auto* o = new CPeaceOffer();
        o->war = war->GetId();
        o->from = from;
        o->to = to;
        o->separateFrom = sepFrom;
        o->separateTo = sepTo;
        WorldPeaceOffers().AddTail(o);
        return o;
    }
};

// --- costs and the order of the checks -----------------------------------------

TEST_F(PredicateTest, CashCostFollowsTheRankingDifference) {
    // Country 1 is put at entry 10 of the total ranking and country 2 at entry 60. The same
    // request then costs 10 when the higher country asks the lower one and 350 the other way
    // round, while influencing upward costs 650.
    SetRankingEntry(RANKING_TOTAL, 10, 1, 0.0f);
    SetRankingEntry(RANKING_TOTAL, 60, 2, 0.0f);
    const CRelationTable& high = *Country(1).GetRelationTable();
    const CRelationTable& low = *Country(2).GetRelationTable();
    EXPECT_EQ(DiplomaticActionCashCost(high, DIP_ASK_FOR_MILITARY_ACCESS, 0, &Country(2)), 10.0f);
    EXPECT_EQ(DiplomaticActionCashCost(low, DIP_ASK_FOR_MILITARY_ACCESS, 0, &Country(1)), 350.0f);
    EXPECT_EQ(DiplomaticActionCashCost(low, DIP_INFLUENCE_NATION, 0, &Country(1)), 650.0f);

    // The asking country must hold the cash.
    Country(2).cash = 349.0f;
    EXPECT_FALSE(Country(2).CanDoDiplomaticAction(DIP_ASK_FOR_MILITARY_ACCESS, 1));
    // Holding exactly the cost is enough: 349 is refused and 350 passes.
    Country(2).cash = 350.0f;
    EXPECT_TRUE(Country(2).CanDoDiplomaticAction(DIP_ASK_FOR_MILITARY_ACCESS, 1));
    Country(2).cash = 649.0f;
    EXPECT_FALSE(Country(2).CanDoDiplomaticAction(DIP_INFLUENCE_NATION, 1));
}

TEST_F(PredicateTest, WithoutADiplomatOnlyAnnexingAndSuingForPeaceRemain) {
    // Suing for peace needs a war to end, so the two countries are put at war first.
    AddWar({1}, {2});
    Country(1).influence = 0.9f;
    for (int a = 0; a < kDiplomaticActionCount; ++a) {
        // Suing for peace is checked after the loop, and annexing has conditions of its own, which
        // the annexation test covers.
        if (a == DIP_ANNEX_NATION || a == DIP_SUE_FOR_PEACE || a == DIP_UNUSED) continue;
        EXPECT_FALSE(Country(1).CanDoDiplomaticAction(a, 2)) << "action " << a;
    }
    EXPECT_TRUE(Country(1).CanDoDiplomaticAction(DIP_SUE_FOR_PEACE, 2));
    // A whole point of influence makes a diplomat. Influencing was refused in the loop at 0.9 and
    // passes at exactly 1.0, with nothing else changed.
    Country(1).influence = 1.0f;
    EXPECT_TRUE(Country(1).CanDoDiplomaticAction(DIP_INFLUENCE_NATION, 2));
}

TEST_F(PredicateTest, NoTargetNoAction) {
    for (int a : {0, 4, 17, 23})
        EXPECT_FALSE(Country(1).CanDoDiplomaticAction(a, 9)) << "action " << a;
    // The same action passes toward an existing country, so the refusal above comes from the
    // target.
    EXPECT_TRUE(Country(1).CanDoDiplomaticAction(23, 2));
}

TEST_F(PredicateTest, CooldownClosesTheActionsThatNeedIt) {
    // Days and months count from zero, so this is the second of January. The date is kept by the
    // acting country under the target's index.
    Country(1).diplomaticDates[2] = CDate(1, 0, 1850);
    EXPECT_FALSE(Country(1).IsDiplomacyCooldownOver(2));
    EXPECT_FALSE(Country(1).CanDoDiplomaticAction(DIP_GUARANTEE_INDEPENDENCE, 2));
    EXPECT_FALSE(Country(1).CanDoDiplomaticAction(DIP_TRADE, 2));
    // Sending an expeditionary force does not wait for the cool-down.
    EXPECT_TRUE(Country(1).CanDoDiplomaticAction(DIP_SEND_EXPEDITIONARY_FORCE, 2));
    // The stored date is the first free day, not the last closed one.
    SetToday(CDate(1, 0, 1850));
    EXPECT_TRUE(Country(1).IsDiplomacyCooldownOver(2));
    EXPECT_TRUE(Country(1).CanDoDiplomaticAction(DIP_GUARANTEE_INDEPENDENCE, 2));
    // For targets that cannot be dealt with, the country itself among them, the answer is false,
    // which reads as a cool-down still running.
    for (int t : {0, 1, 296, 9}) EXPECT_FALSE(Country(1).IsDiplomacyCooldownOver(t)) << t;
}

TEST_F(PredicateTest, ASubjectOfAnotherCannotBeCourted) {
    // The tie is written in the subject's own table and names the master. The master may still
    // trade with its subject, and outsiders may still guarantee it.
    RelationTableOf(2)->SetSatelliteMaster(3);
    EXPECT_FALSE(Country(1).CanDoDiplomaticAction(DIP_ASK_FOR_MILITARY_ACCESS, 2));
    EXPECT_FALSE(Country(1).CanDoDiplomaticAction(DIP_TRADE, 2));
    EXPECT_TRUE(Country(3).CanDoDiplomaticAction(DIP_TRADE, 2));
    EXPECT_TRUE(Country(1).CanDoDiplomaticAction(DIP_GUARANTEE_INDEPENDENCE, 2));
}

TEST_F(PredicateTest, NavalAccessNeedsACoast) {
    CProvince* p = FindProvince(10);
    ASSERT_NE(p, nullptr);
    p->owner = &Country(2);
    // Ownership is recorded twice, on the province and in the country's list, and a test has to
    // set both by hand. After that only the coastal mark changes between the two checks.
    Country(2).ownedProvinces.AddTail(10);
    p->coastal = 0;
    EXPECT_FALSE(Country(1).CanDoDiplomaticAction(DIP_ASK_FOR_NAVAL_ACCESS, 2));
    p->coastal = 1;
    EXPECT_TRUE(Country(1).CanDoDiplomaticAction(DIP_ASK_FOR_NAVAL_ACCESS, 2));
    // The province array outlives the base fixture's cleanup, so no province should be left
    // pointing at a country.
    p->owner = nullptr;
}

TEST_F(PredicateTest, MilitaryControlNeedsAnAllyWithoutControl) {
    EXPECT_FALSE(Country(1).CanDoDiplomaticAction(DIP_ASSUME_MILITARY_CONTROL, 2));
    AddAlliance({1, 2});
    EXPECT_TRUE(Country(1).CanDoDiplomaticAction(DIP_ASSUME_MILITARY_CONTROL, 2));
    // The mark sits with the country that gave up control, indexed by the one that received it.
    Country(2).militaryControlGiven[1] = true;
    EXPECT_FALSE(Country(1).CanDoDiplomaticAction(DIP_ASSUME_MILITARY_CONTROL, 2));
}

TEST_F(PredicateTest, LeavingAnAllianceInWartime) {
    AddAlliance({1, 2});
    EXPECT_TRUE(Country(1).CanDoDiplomaticAction(DIP_LEAVE_ALLIANCE, 2));
    // One member at war is enough to hold the alliance together, even though country 2 takes no
    // part in this war.
    AddWar({1}, {3});
    EXPECT_FALSE(Country(1).CanDoDiplomaticAction(DIP_LEAVE_ALLIANCE, 2));
    // The sides of the war are not in WorldAlliances, so the first entry is still the alliance of
    // 1 and 2.
    EXPECT_FALSE(Country(1).CanLeaveAlliance(WorldAlliances().First()->value));
}

// --- war -----------------------------------------------------------------------------

TEST_F(PredicateTest, ASatelliteDeclaresWarOnlyOnItsOverlord) {
    RelationTableOf(1)->SetSatelliteMaster(2);
    EXPECT_TRUE(Country(1).CanDeclareWar(2, false));
    EXPECT_FALSE(Country(1).CanDeclareWar(3, false));
    EXPECT_FALSE(Country(1).CanDeclareWar(3, true));
    // The satellite tie is removed first, so that the next two checks rest on the dominion tie
    // alone. It works the same way: war on the master 4 is open, war on 3 is not.
    RelationTableOf(1)->SetSatelliteMaster(0);
    RelationTableOf(1)->SetDominionMaster(4);
    EXPECT_FALSE(Country(1).CanDeclareWar(3, false));
    EXPECT_TRUE(Country(1).CanDeclareWar(4, false));
}

// Most obstacles are removed again before the next is set, so each refusal has one cause. Passing
// true as the second argument lifts the bars of military access and of a war already running. It
// does not lift those of a primitive attacker, an invalid target, a pending declaration, an
// alliance or a war with the same target.
TEST_F(PredicateTest, WarRefusals) {
    EXPECT_TRUE(Country(1).CanDeclareWar(2, false));
    Country(1).primitive = true;
    EXPECT_FALSE(Country(1).CanDeclareWar(2, true));
    Country(1).primitive = false;
    Country(2).primitive = true;
    EXPECT_FALSE(Country(1).CanDeclareWar(2, false));
    Country(2).primitive = false;
    for (int t : {0, 1, 296}) EXPECT_FALSE(Country(1).CanDeclareWar(t, true)) << t;

    Rel(1, 2).militaryAccess = 1; // only the checks skip it
    EXPECT_FALSE(Country(1).CanDeclareWar(2, false));
    EXPECT_TRUE(Country(1).CanDeclareWar(2, true));
    Rel(1, 2).militaryAccess = 0;

    Rel(1, 2).warPending = 1;
    EXPECT_FALSE(Country(1).CanDeclareWar(2, true));
    EXPECT_FALSE(Country(1).CanDoDiplomaticAction(DIP_DECLARE_WAR, 2));
    Rel(1, 2).warPending = 0;

    AddAlliance({1, 2});
    EXPECT_FALSE(Country(1).CanDeclareWar(2, true));

    // Country 4 is outside both the alliance and this war, so only the running war stands between
    // it and country 1.
    AddWar({1}, {3});
    EXPECT_FALSE(Country(1).CanDeclareWar(3, true));  // already at war
    EXPECT_FALSE(Country(1).CanDeclareWar(4, false)); // in a running war
    EXPECT_TRUE(Country(1).CanDeclareWar(4, true));
}

TEST_F(PredicateTest, AColonialWarNeedsColoniesOnBothSides) {
    EXPECT_FALSE(Country(1).CanDeclareColonialWar(2, false));
    auto* own = new CState();
    own->colony = true;
    auto* theirs = new CState();
    theirs->colony = true;
    Country(1).states.AddTail(own);
    // A colony on the attacker's side alone does not open the war; the target must have one too.
    EXPECT_FALSE(Country(1).CanDeclareColonialWar(2, false));
    Country(2).states.AddTail(theirs);
    EXPECT_TRUE(Country(1).CanDeclareColonialWar(2, false));

    // A primitive country fights its neighbours only, colonies or not.
    Country(3).primitive = true;
    EXPECT_FALSE(Country(3).CanDeclareColonialWar(1, false));
    // Country 3 has no states at all, so this border mark alone turns the refusal into consent. It
    // is set on the attacker's side only.
    Country(3).borderNeighbours[1] = true;
    EXPECT_TRUE(Country(3).CanDeclareColonialWar(1, false));
    // Against a primitive country no colonies are needed.
    EXPECT_TRUE(Country(4).CanDeclareColonialWar(3, false));
}

// --- alliances -----------------------------------------------------------------------

TEST_F(PredicateTest, AnAllianceTakesOnlyItsInvitedPartner) {
    CAlliance* founded = AddAlliance({1});
    EXPECT_TRUE(Country(2).CanJoinAlliance(founded));
    EXPECT_FALSE(Country(1).CanJoinAlliance(founded)); // already a member
    // With one member the alliance was open to country 2; with two on its list it turns country 3
    // away.
    founded->members.AddTail(2);
    EXPECT_FALSE(Country(3).CanJoinAlliance(founded));
    CAlliance* empty = AddAlliance({});
    EXPECT_FALSE(Country(3).CanJoinAlliance(empty)); // no leader
    // Country 4 stands alone in this alliance, so there would be room for a partner. The war
    // between 3 and 4 is what closes it.
    CAlliance* enemy = AddAlliance({4});
    AddWar({3}, {4});
    EXPECT_FALSE(Country(3).CanJoinAlliance(enemy));
    EXPECT_FALSE(Country(3).CanJoinAlliance(nullptr));
}

TEST_F(PredicateTest, InvitationsAndLeaders) {
    EXPECT_TRUE(Country(1).CanInviteToAlliance(2));
    AddAlliance({1, 2});
    EXPECT_FALSE(Country(1).CanInviteToAlliance(2));
    // The argument names a fellow member: the question is whether this country leads an alliance
    // the two share. Without a shared alliance, as with country 3, the answer is false.
    EXPECT_TRUE(Country(1).IsAllianceLeader(2));
    EXPECT_FALSE(Country(2).IsAllianceLeader(1));
    EXPECT_FALSE(Country(1).IsAllianceLeader(3));
    // A satellite may not invite anyone, here not even a country that has nothing to do with its
    // master.
    RelationTableOf(3)->SetSatelliteMaster(1);
    EXPECT_FALSE(Country(3).CanInviteToAlliance(4));
}

TEST_F(PredicateTest, AllianceStrengthCountsSharedMembersTwice) {
    // The three scores differ by powers of ten, so a sum shows both which score was used and which
    // countries went into it.
    for (int c : {1, 2, 3, 4}) {
        Country(c).militaryScore = float(c);
        Country(c).landScore = float(10 * c);
        Country(c).navalScore = float(100 * c);
    }
    AddAlliance({1, 2});
    AddAlliance({1, 2, 3}, true);
    AddAlliance({4, 1}, false, 5);
    // The country itself counts once, and the other members once for each alliance shared with it:
    // 1 for itself, 2 from the first, 2 and 3 from the second, 4 from the third, 12 in all.
    EXPECT_EQ(Country(1).SumAllianceStrength(0, false, false, false), 1 + 2 + 2 + 3 + 4);
    // The second argument leaves out defensive alliances and the third picks the land score, so 2
    // counts once and 3 drops out: 10 + 20 + 40 = 70.
    EXPECT_EQ(Country(1).SumAllianceStrength(0, true, true, false), 10 + 20 + 40);
    // The fourth argument picks the naval score. The first names country 5, the exception of the
    // third alliance, which therefore drops out as well: 100 + 200 = 300.
    EXPECT_EQ(Country(1).SumAllianceStrength(5, true, false, true), 100 + 200);
}

// --- annexation, neighbours, truce ----------------------------------------------------

TEST_F(PredicateTest, AnnexationNeedsTheCapitalAndAtMostThreeHeldProvinces) {
    AddWar({1}, {2});
    auto* state = new CState();
    Country(2).states.AddTail(state);
    std::vector<int> ids = {20, 21, 22, 23};
    for (int id : ids) {
        CProvince* p = FindProvince(id);
        p->owner = &Country(2);
        p->controller = &Country(1);
        p->state = state;
        Country(2).ownedProvinces.AddTail(id);
    }
    Country(2).capital = 20;
    EXPECT_FALSE(Country(1).CanAnnexNation(2)); // four provinces
    // The limit of three provinces does not apply to a primitive country, which can be annexed
    // with all four.
    Country(2).primitive = true;
    EXPECT_TRUE(Country(1).CanAnnexNation(2));
    Country(2).primitive = false;
    // The limit counts the country's own list: province 23 still names country 2 as its owner, yet
    // taking it off the list is enough.
    Country(2).ownedProvinces.Remove(23);
    EXPECT_TRUE(Country(1).CanAnnexNation(2));
    EXPECT_TRUE(Country(1).CanDoDiplomaticAction(DIP_ANNEX_NATION, 2));
    FindProvince(21)->controller = &Country(2);
    EXPECT_FALSE(Country(1).CanAnnexNation(2)); // still holds one
    FindProvince(21)->controller = &Country(1);
    // The capital must be held by the annexing country itself; occupation by a third country does
    // not do.
    FindProvince(20)->controller = &Country(3);
    EXPECT_FALSE(Country(1).CanAnnexNation(2)); // the capital is not ours
    // The provinces outlive the base fixture's cleanup, so their pointers to countries and to the
    // state are cleared here.
    for (int id : ids) {
        FindProvince(id)->owner = FindProvince(id)->controller = nullptr;
        FindProvince(id)->state = nullptr;
    }
}

TEST_F(PredicateTest, TruceLastsThroughDay1800) {
    Country(1).warDates[2] = CDate(0, 0, 1850);
    // Going through the day count avoids working out the calendar date. Day 1800 after the war
    // date is still within the truce, and day 1801 is the first one outside it.
    SetToday(CDate::FromDayCount(CDate(0, 0, 1850).DayCount() + 1800));
    EXPECT_TRUE(Country(1).IsWithinTruce(2));
    SetToday(CDate::FromDayCount(CDate(0, 0, 1850).DayCount() + 1801));
    EXPECT_FALSE(Country(1).IsWithinTruce(2));
    EXPECT_FALSE(Country(1).IsWithinTruce(1));
}

TEST_F(PredicateTest, ANeighbourAtPeaceIsAnAllianceMember) {
    Country(1).borderNeighbours[2] = true;
    EXPECT_FALSE(Country(1).IsNeighbourAtPeace(2));
    AddAlliance({2, 3});
    EXPECT_TRUE(Country(1).IsNeighbourAtPeace(2));
    // Country 1 is not in this war; the neighbour's own war is enough to end its peace.
    AddWar({2}, {4});
    EXPECT_FALSE(Country(1).IsNeighbourAtPeace(2));
}

// --- peace ------------------------------------------------------------------------------

TEST_F(PredicateTest, APeaceOfferAlreadyMadeBlocksTheNextOne) {
    CWar* war = AddWar({1, 2}, {3, 4});
    CAlliance* att = war->attackers;
    CAlliance* def = war->defenders;
    EXPECT_TRUE(Country(1).CanOfferPeace(3));
    // The first two arguments name the country acting alone on each side, with 0 standing for the
    // whole side. The asking country's side comes before the opposing one.
    EXPECT_FALSE(Country(2).IsPeaceBlocked(2, 3, att, def, war->GetId()));
    // Acting for the side needs the side's lead.
    EXPECT_TRUE(Country(2).IsPeaceBlocked(0, 0, att, def, war->GetId()));
    EXPECT_FALSE(Country(1).IsPeaceBlocked(0, 0, att, def, war->GetId()));
    // Acting for someone else is never allowed.
    EXPECT_TRUE(Country(1).IsPeaceBlocked(2, 3, att, def, war->GetId()));

    // The offer comes from the other side, yet it blocks the attackers from making theirs. Between
    // whole sides it also covers each separate pair, such as 2 with 4.
    CPeaceOffer* o = AddOffer(war, 3, 1, false, false); // the whole sides
    EXPECT_TRUE(Country(1).IsPeaceBlocked(0, 0, att, def, war->GetId()));
    EXPECT_TRUE(Country(2).IsPeaceBlocked(2, 4, att, def, war->GetId()));
    EXPECT_FALSE(Country(1).CanOfferPeace(3));
    o->separateTo = 1; // country 1 alone toward the defenders
    EXPECT_TRUE(Country(1).IsPeaceBlocked(1, 0, att, def, war->GetId()));
    EXPECT_FALSE(Country(2).IsPeaceBlocked(2, 4, att, def, war->GetId()));
    o->separateFrom = 1; // 3 alone and 1 alone
    // With both ends separate, the offer covers the pair 1 and 3 only, so 1 may still turn to 4,
    // and 2 to 4.
    EXPECT_TRUE(Country(1).IsPeaceBlocked(1, 3, att, def, war->GetId()));
    EXPECT_FALSE(Country(1).IsPeaceBlocked(1, 4, att, def, war->GetId()));
    EXPECT_FALSE(Country(2).IsPeaceBlocked(2, 4, att, def, war->GetId()));
    // Another war's offers block nothing.
    o->war = CObjectId(9, 9);
    EXPECT_FALSE(Country(1).IsPeaceBlocked(1, 3, att, def, war->GetId()));
}

TEST_F(PredicateTest, PeaceOfferQueries) {
    CWar* war = AddWar({1, 2}, {3});
    CList<int> ours, theirs;
    ours.AddTail(2);
    theirs.AddTail(3);
    // Country 3 offers for all defenders to country 2 alone. That matches only the query pairing
    // the list holding 2 with the whole defending side, not one taking 3 alone or the attackers as
    // a whole.
    AddOffer(war, 3, 2, false, true);
    EXPECT_TRUE(PeaceOfferExistsBetweenSets(ours, war->defenders, war->GetId()));
    EXPECT_FALSE(PeaceOfferExistsBetweenSets(theirs, war->attackers, war->GetId()));
    EXPECT_FALSE(PeaceOfferExistsBetween(war->attackers, war->defenders, war->GetId()));
    EXPECT_FALSE(PeaceOfferExistsBetweenLists(ours, theirs, war->GetId()));
    AddOffer(war, 2, 3, true, true);
    // The offer runs from 2 to 3 but is found with the lists in reverse order, so direction does
    // not matter. The same holds for the whole sides below.
    EXPECT_TRUE(PeaceOfferExistsBetweenLists(theirs, ours, war->GetId()));
    AddOffer(war, 1, 3, false, false);
    EXPECT_TRUE(PeaceOfferExistsBetween(war->defenders, war->attackers, war->GetId()));
}

TEST_F(PredicateTest, GreatWar) {
    CWar* war = AddWar({1}, {2});
    EXPECT_FALSE(Country(1).IsInGreatWar());
    // The mark is set after AddWar has recomputed the flags, so the answer must follow the war
    // itself.
    war->greatWar = 1;
    EXPECT_TRUE(Country(1).IsInGreatWar());
    EXPECT_FALSE(Country(3).IsInGreatWar());
}

// --- acceptance, release, values --------------------------------------------------------

TEST_F(PredicateTest, AcceptanceChance) {
    struct Case {
        int own, target;
        bool great;
        float expected;
    } cases[] = {
        {0, 0, false, 75.0f}, // two democracies
        {2, 0, true, 20.0f},  // a monarchy asking a great power
        {0, 1, false, 50.0f}, // a democracy asking a constitutional monarchy
        {0, 3, false, 45.0f},
        {4, 2, false, 45.0f},
        {3, 2, false, 50.0f},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the great power rank that entry 0 gives country 2 would carry
        // over into the next one.
        ClearCountryRankings();
        Country(1).government = c.own;
        Country(2).government = c.target;
        if (c.great) SetRankingEntry(RANKING_TOTAL, 0, 2, 0.0f);
        EXPECT_FLOAT_EQ(Country(1).GetAcceptanceChance(2), c.expected)
            << c.own << " to " << c.target;
    }
    Country(1).government = 0;
    Country(2).government = 0;
    // The extremes of prestige show the bounds: the chance is kept between 1 and 100.
    Country(1).prestige = 900.0f;
    EXPECT_EQ(Country(1).GetAcceptanceChance(2), 100.0f);
    Country(1).prestige = -99.0f;
    EXPECT_EQ(Country(1).GetAcceptanceChance(2), 1.0f);
    auto* peace = new CTreaty();
    peace->Init(TREATY_PEACE);
    // The asking country is the second party here. The prestige of -99 still stands, so the treaty
    // alone lifts the chance from 1 to 100.
    peace->firstCountry = 2;
    peace->secondCountry = 1;
    WorldTreaties().AddTail(peace);
    EXPECT_EQ(Country(1).GetAcceptanceChance(2), 100.0f);
}

TEST_F(PredicateTest, WarPrestigeCostFollowsThePrestigeRatio) {
    struct Case {
        float own, target;
        bool great, primitive;
        float expected;
    } cases[] = {
        {0.0f, 0.0f, false, false, 50.0f},     // equals pay half the scale
        {100.0f, 0.0f, false, false, 100.0f},  // twice the prestige: the cap
        {300.0f, 0.0f, false, false, 100.0f},  // kept within 100
        {0.0f, 100.0f, false, false, 25.0f},   // a prouder target is cheaper
        {0.0f, 0.0f, true, false, 25.0f},      // halved against a great power
        {0.0f, 0.0f, false, true, 25.0f},      // and against a primitive one
        {-98.0f, 300.0f, false, false, 1.0f},  // never below 1
        {0.0f, -100.0f, false, false, 100.0f}, // no prestige to divide by
    };
    // The plain cases fit 50 * (own + 100) / (target + 100), kept within 1 to 100. Prestige 0
    // against 100 gives 50 * 100 / 200 = 25, and -98 against 300 gives 0.25, which is raised to 1.
    // A target at -100 would make the divisor zero and costs the full 100.
    for (const Case& c : cases) {
        ClearCountryRankings();
        Country(1).prestige = c.own;
        Country(2).prestige = c.target;
        Country(2).primitive = c.primitive;
        if (c.great) SetRankingEntry(RANKING_TOTAL, 0, 2, 0.0f);
        EXPECT_FLOAT_EQ(Country(1).GetWarPrestigeCost(2), c.expected)
            << c.own << " on " << c.target;
    }
    // A peace treaty between the two, in either order, costs all of it.
    ClearCountryRankings();
    // The last case leaves its prestige behind; with both countries back at zero the cost without
    // a treaty is 50 again.
    Country(2).primitive = false;
    Country(1).prestige = Country(2).prestige = 0.0f;
    auto* peace = new CTreaty();
    peace->Init(TREATY_PEACE);
    peace->firstCountry = 2;
    peace->secondCountry = 1;
    WorldTreaties().AddTail(peace);
    EXPECT_EQ(Country(1).GetWarPrestigeCost(2), 100.0f);
    // Country 3 is no party to the treaty, so it pays the usual cost for the same target.
    EXPECT_EQ(Country(3).GetWarPrestigeCost(2), 50.0f);
    peace->kind = TREATY_EXCLUSION_ACT;
    EXPECT_EQ(Country(1).GetWarPrestigeCost(2), 50.0f);
}

TEST_F(PredicateTest, AColonialStateIsAnyColonyAmongTheStates) {
    EXPECT_FALSE(Country(1).HasColonialState());
    auto* home = new CState();
    // A state that is no colony does not count, but one colony beside it is enough.
    Country(1).states.AddTail(home);
    EXPECT_FALSE(Country(1).HasColonialState());
    auto* colony = new CState();
    colony->colony = true;
    Country(1).states.AddTail(colony);
    EXPECT_TRUE(Country(1).HasColonialState());
    EXPECT_FALSE(Country(2).HasColonialState());
}

TEST_F(PredicateTest, RevanchismHalvesTowardTheGreatPowerHoldingOurLand) {
    Country(1).government = 3;
    Country(1).revanchism = true;
    SetRankingEntry(RANKING_TOTAL, 0, 2, 0.0f);
    // The claim alone changes nothing while province 30 has no owner. The chance falls from 25 to
    // 12.5 only once the great power owns it.
    Country(1).nationalProvinces.AddTail(30);
    EXPECT_FLOAT_EQ(Country(1).GetAcceptanceChance(2), 25.0f);
    FindProvince(30)->owner = &Country(2);
    EXPECT_FLOAT_EQ(Country(1).GetAcceptanceChance(2), 12.5f);
    FindProvince(30)->owner = nullptr;
}

TEST_F(PredicateTest, ReleasableNations) {
    CCountryTag& seven = GetCountryTagRecord(7);
    seven.releasable = true;
    seven.releaseStart = CDate(0, 0, 1840);
    seven.releaseEnd = CDate(0, 0, 1860);
    // Country 1 will hold only province 41 of the two, and that is enough for a release. It must
    // control the province as well as own it.
    seven.releaseProvinces = {40, 41};
    CProvince* p = FindProvince(41);
    p->owner = &Country(1);
    p->controller = &Country(2);
    EXPECT_FALSE(Country(1).CanReleaseNation());
    p->controller = &Country(1);
    CIndexList list;
    Country(1).ListReleasableNations(list);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.First()->value, 7);
    // The end date itself is already outside the window.
    SetToday(CDate(0, 0, 1860)); // the window has closed
    EXPECT_FALSE(Country(1).CanReleaseNation());
    // The date goes back inside the window first, so that the next refusal comes from country 7
    // existing.
    SetToday(CDate(0, 0, 1850));
    AddCountry(7); // exists already
    EXPECT_FALSE(Country(1).CanReleaseNation());
    RemoveCountry(7);
    seven.releasable = false;
    EXPECT_FALSE(Country(1).CanReleaseNation());
    p->owner = p->controller = nullptr;
}

TEST_F(PredicateTest, BadboyCountsLessForTheComputer) {
    Country(1).badboy = 10.0f;
    // A country run by the computer counts a fifth of its badboy, 10 becoming 2, while the local
    // player's counts in full.
    EXPECT_FLOAT_EQ(Country(1).ValueScaledForAI(), 2.0f);
    SetControllerKind(1, CONTROLLER_LOCAL_HUMAN);
    EXPECT_FLOAT_EQ(Country(1).ValueScaledForAI(), 10.0f);
}

// --- elections, parties, convoys ---------------------------------------------------------

TEST_F(PredicateTest, ElectionCalendar) {
    CCountry& c = Country(1);
    c.government = 0;
    c.votingRights = 1;
    c.lastCampaignStart = CDate(0, 0, 1850);
    // The sixth of each month from January to September falls within the campaign, and no new
    // election can be called while it runs. On the first of October both answers turn round.
    for (int m = 0; m <= 8; ++m) {
        SetToday(CDate(5, m, 1850));
        EXPECT_TRUE(c.IsElectionCampaign()) << m;
        EXPECT_FALSE(c.CanCallElection()) << m;
    }
    SetToday(CDate(0, 9, 1850));
    EXPECT_FALSE(c.IsElectionCampaign());
    EXPECT_TRUE(c.CanCallElection());
    c.government = 3;
    EXPECT_FALSE(c.CanCallElection());
    // This form of government is refused here for want of voting rights, not for its kind.
    c.government = 2;
    c.votingRights = 0;
    EXPECT_FALSE(c.HoldsElections());
}

TEST_F(PredicateTest, ABanNeedsThreeUnbannedParties) {
    CCountry& c = Country(1);
    const CObjectId a(30, 1), b(30, 2), d(30, 3);
    for (const CObjectId& p : {a, b, d}) c.dormantParties.AddTail(p);
    c.rulingParty = a;
    c.politicalParties = 1;
    c.executiveDesignation = 1;
    c.partySystem = 1;
    // Three parties are unbanned and b is not the ruling one, so it may go. Once it is banned only
    // two remain, and d is protected by the minimum.
    EXPECT_TRUE(c.CanBanParty(b));
    EXPECT_FALSE(c.CanBanParty(a)); // the ruling party
    c.bannedParties.AddTail(b);
    EXPECT_FALSE(c.CanBanParty(b));
    EXPECT_FALSE(c.CanBanParty(d)); // two left unbanned
    EXPECT_TRUE(c.CanUnbanParty(b));
    EXPECT_FALSE(c.CanUnbanParty(d));
    // Party b is still banned, so the changed party system is what prevents lifting the ban.
    c.partySystem = 2;
    EXPECT_FALSE(c.CanUnbanParty(b));
    c.government = 2;
    EXPECT_TRUE(c.CanAppointRulingParty(b));
    EXPECT_FALSE(c.CanAppointRulingParty(a));
    c.government = 0;
    EXPECT_FALSE(c.CanAppointRulingParty(b));
}

TEST_F(PredicateTest, ConvoyChanges) {
    CCountry& c = Country(1);
    c.stock[32] = 2.0f;
    c.clipperConvoys = 3.0f;
    // The cases fit two limits: the first amount may not exceed the stock of 2, and the convoys
    // may not fall below zero. Here 3 + 2 - 5 = 0 just passes, while without the 2 from stock the
    // result would be -2.
    EXPECT_TRUE(c.CanChangeConvoys(2.0f, -5.0f));
    EXPECT_FALSE(c.CanChangeConvoys(3.0f, -5.0f));
    EXPECT_FALSE(c.CanChangeConvoys(0.0f, -5.0f));
    EXPECT_TRUE(c.CanChangeConvoys(0.0f, -3.0f));
}

} // namespace
