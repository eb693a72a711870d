/*
 * Checks how alliances and treaties begin, run out and are looked up, by setting the world's date
 * by hand and calling Tick. Tick answers 0 while the agreement stands and 1 when it ends; the last
 * valid day is the expiry date itself. An expiry that concerns the local player adds an entry to
 * shown, while one between computer countries only posts a refresh message. CDate takes day, month
 * and year, with day and month counted from 0.
 */
#include "DiplomacyFixture.h"
#include "military/Alliance.h"
#include "military/Treaty.h"

namespace {

using AllianceTest = DiplomacyTest;

// Init has to come before the members are added, because it empties the list. The tests do not
// delete the result: it is handed to the world's list, and it can still be read after a Tick that
// dissolves it.
CAlliance* NewAlliance(std::initializer_list<int> members) {
    auto* a = new CAlliance;
    a->Init();
    for (int m : members) a->members.AddTail(m);
    WorldAlliances().AddTail(a);
    return a;
}

TEST_F(AllianceTest, InitStartsTodayForFiveYears) {
    SetToday(CDate(9, 2, 1850));
    CAlliance a;
    // Stale values go in first, so the checks below show that Init really clears them.
    a.openRequests = 3;
    a.exception = 7;
    a.members.AddTail(1);
    a.Init();
    EXPECT_EQ(a.startDate, CDate(9, 2, 1850));
    EXPECT_EQ(a.expiryDate, CDate(9, 2, 1855));
    EXPECT_EQ(a.openRequests, 0);
    EXPECT_EQ(a.exception, 0);
    EXPECT_TRUE(a.members.IsEmpty());
}

TEST_F(AllianceTest, ExpiresOnTheFirstTickAfterFiveYears) {
    SetToday(CDate(0, 0, 1850));
    CAlliance* a = NewAlliance({1, 2});
    SetToday(CDate(0, 0, 1855)); // the expiry date itself
    EXPECT_EQ(a->Tick(), 0);
    SetToday(CDate(1, 0, 1855));
    EXPECT_EQ(a->Tick(), 1);
    EXPECT_TRUE(a->dissolved);
    EXPECT_TRUE(a->members.IsEmpty());
    EXPECT_EQ(TakeRefreshMessages(), 1);
    EXPECT_TRUE(shown.empty()); // no human member
}

TEST_F(AllianceTest, ExpiryTellsTheLocalPlayer) {
    AddCountry(3, 1); // the local player
    // The local player stands in the middle on purpose: the message leaves out country 3 and joins
    // the other names in list order.
    CAlliance* a = NewAlliance({1, 3, 2});
    SetToday(CDate(0, 0, 1856));
    EXPECT_EQ(a->Tick(), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, 41);
    EXPECT_EQ(shown[0].country, 3);
    EXPECT_EQ(shown[0].texts,
              (std::vector<std::string>{"", GetCountryNameById(1) + ", " + GetCountryNameById(2)}));
}

TEST_F(AllianceTest, FallsApartWhenAMemberDisappears) {
    AddCountry(3, 1);
    CAlliance* a = NewAlliance({3, 2});
    // sameAlliance is a flag derived from the alliances, so it must be recomputed after a list was
    // filled by hand; the Tick that dissolves the alliance clears it without a further call.
    RecomputeAllRelationFlags();
    EXPECT_TRUE(Rel(3, 2).sameAlliance);
    RemoveCountry(2);
    EXPECT_EQ(a->Tick(), 1);
    EXPECT_TRUE(shown.empty()); // not an expiry
    EXPECT_FALSE(Rel(3, 2).sameAlliance);
}

// An alliance with a single member lasts as long as it has an open request or an entry in
// secondList; Tick ends it once both are gone.
TEST_F(AllianceTest, WhatKeepsItAlive) {
    CAlliance* a = NewAlliance({1});
    a->openRequests = 1;
    EXPECT_TRUE(a->IsMember(1));
    EXPECT_EQ(a->Tick(), 0);
    a->openRequests = 0;
    a->secondList.AddTail(4);
    EXPECT_EQ(a->Tick(), 0);
    // IsMember is more than a list search: country 1 is still in members here, and secondList does
    // not count for this answer.
    EXPECT_FALSE(a->IsMember(1)); // alone and no open request
    a->secondList.RemoveAll();
    EXPECT_EQ(a->Tick(), 1);
}

TEST_F(AllianceTest, WarSideNeverExpires) {
    CAlliance side;
    side.Init();
    // Set after Init. A war side also stands with one member and no open request, where a plain
    // alliance would end.
    side.warSide = 1;
    side.members.AddTail(2);
    EXPECT_TRUE(side.IsMember(2));
    EXPECT_FALSE(side.IsMember(3));
    SetToday(CDate(0, 0, 1900));
    EXPECT_EQ(side.Tick(), 0);
}

TEST_F(AllianceTest, ChooseLeaderPrefersHumans) {
    AddCountry(4, 2);
    AddCountry(5, 1);
    CAlliance a;
    for (int m : {1, 2, 4, 5}) a.members.AddTail(m);
    a.ChooseLeader();
    // Countries 4 and 5 are both human; the first in list order wins, not the local player 5. The
    // count stays at 4, so choosing neither drops nor doubles a member. Without humans the first
    // member leads.
    EXPECT_EQ(a.GetLeader(), 4);
    EXPECT_EQ(a.members.GetCount(), 4);
    CAlliance b;
    for (int m : {1, 2}) b.members.AddTail(m);
    b.ChooseLeader();
    EXPECT_EQ(b.GetLeader(), 1);
}

using TreatyTest = DiplomacyTest;

// Each row holds the kind, its years and the message shown at expiry. The unknown kind 9 behaves
// like kind 0, with 20 years and message 42.
TEST_F(TreatyTest, DurationsAndExpiryByKind) {
    struct Case {
        int kind;
        int years;
        int message;
    } cases[] = {{0, 20, 42}, {1, 20, 45}, {2, 20, 44}, {3, 3, 46}, {4, 5, 43}, {9, 20, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        shown.clear();
        AddCountry(2, 1);
        SetToday(CDate(9, 2, 1850));
        CTreaty t;
        t.Init(c.kind);
        t.firstCountry = 1;
        t.secondCountry = 2;
        EXPECT_EQ(t.startDate, CDate(9, 2, 1850));
        EXPECT_EQ(t.expiryDate, CDate(9, 2, 1850 + c.years));
        SetToday(CDate(9, 2, 1850 + c.years));
        EXPECT_EQ(t.Tick(), 0);
        SetToday(CDate(10, 2, 1850 + c.years));
        EXPECT_EQ(t.Tick(), 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, c.message);
        // The text names the other party: country 2 is the local player, so country 1 is shown.
        EXPECT_EQ(shown[0].texts, (std::vector<std::string>{"", GetCountryNameById(1)}));
    }
}

TEST_F(TreatyTest, ComputerTreatiesExpireSilently) {
    CTreaty t;
    t.Init(TREATY_PEACE);
    t.firstCountry = 1;
    t.secondCountry = 2;
    SetToday(CDate(0, 0, 1870));
    EXPECT_EQ(t.Tick(), 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(TakeRefreshMessages(), 1);
}

TEST_F(TreatyTest, KindKeywords) {
    EXPECT_EQ(TreatyKindFromToken(KW_peace), 4);
    EXPECT_EQ(TreatyKindFromToken(KW_war_indemnities), 3);
    EXPECT_EQ(TreatyKindFromToken(KW_generic), 0);
    // A keyword that names no treaty falls back to kind 0, and an unknown kind such as 77 to
    // KW_generic, so going there and back can change a value.
    EXPECT_EQ(TreatyKindFromToken(KW_infantry), 0);
    EXPECT_EQ(TreatyKindToToken(2), KW_colony_stop);
    EXPECT_EQ(TreatyKindToToken(77), KW_generic);
}

TEST_F(TreatyTest, PeaceTreatyIsMadeOnce) {
    SetToday(CDate(9, 2, 1850));
    Rel(1, 2).atWar = 1;
    CreatePeaceTreaty(1, 2);
    ASSERT_EQ(WorldTreaties().GetCount(), 1);
    const CTreaty* t = WorldTreaties().First()->value;
    EXPECT_EQ(t->kind, TREATY_PEACE);
    EXPECT_EQ(t->firstCountry, 1);
    EXPECT_EQ(t->secondCountry, 2);
    EXPECT_EQ(t->expiryDate, CDate(9, 2, 1855));
    EXPECT_FALSE(Rel(1, 2).atWar);
    // warDates belongs to one country and is indexed by the other; making peace writes the current
    // date there.
    EXPECT_EQ(GetCountryByIndex(1)->warDates[2], CDate(9, 2, 1850));

    SetToday(CDate(0, 5, 1851));
    // The pair is matched in either order, so no second treaty is added, but the war date is still
    // brought up to the new day.
    CreatePeaceTreaty(2, 1); // the other way round: still one treaty
    EXPECT_EQ(WorldTreaties().GetCount(), 1);
    EXPECT_EQ(GetCountryByIndex(2)->warDates[1], CDate(0, 5, 1851));

    CreatePeaceTreaty(1, 250); // no such country: no treaty
    EXPECT_EQ(WorldTreaties().GetCount(), 1);
}

} // namespace
