#include <functional>
#include <vector>

#include "DiplomacyFixture.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "military/Alliance.h"
#include "military/PeaceOffer.h"
#include "military/War.h"
#include "military/WarIndex.h"
#include "world/ProvinceHooks.h"

namespace {

TEST(RelationRecord, ValuesAreClamped) {
    CRelation r;
    r.SetValue(250.0f);
    EXPECT_FLOAT_EQ(r.GetValue(), 200.0f);
    r.SetValue(-999.0f);
    EXPECT_FLOAT_EQ(r.GetValue(), -200.0f);
    r.value = 250.0f; // as stored by a save reader
    EXPECT_FLOAT_EQ(r.GetValue(), 200.0f);
    r.SetFrustration(-300.0f);
    EXPECT_FLOAT_EQ(r.GetFrustration(), -200.0f);
}

TEST(RelationRecord, CopyKeepsOwnerAndDerivedFlags) {
    CRelation from;
    from.countryIndex = 7;
    from.value = 12.0f;
    from.frustration = 3.0f;
    from.militaryAccess = 1;
    from.warned = CDate(1, 2, 1840);
    from.guaranteed = CDate(3, 4, 1841);
    from.atWar = 1;
    CRelation to;
    to.sameAlliance = 1;
    to.CopyFrom(from);
    EXPECT_EQ(to.countryIndex, 7);
    EXPECT_FLOAT_EQ(to.value, 12.0f);
    EXPECT_FLOAT_EQ(to.frustration, 3.0f);
    EXPECT_EQ(to.militaryAccess, 1);
    EXPECT_EQ(to.navalAccess, 0);
    EXPECT_EQ(to.warned, CDate(1, 2, 1840));
    EXPECT_EQ(to.guaranteed, CDate(3, 4, 1841));
    EXPECT_EQ(to.atWar, 0);
    EXPECT_EQ(to.sameAlliance, 1);
}

using RelationTableTest = DiplomacyTest;

TEST_F(RelationTableTest, InitNumbersTheRecords) {
    CRelationTable t;
    t.SetSatelliteMaster(4);
    t.Get(9)->value = 40.0f;
    t.Init();
    EXPECT_EQ(t.GetSatelliteMaster(), 0);
    for (int i : {0, 9, 296}) {
        EXPECT_EQ(t.Get(i)->countryIndex, i);
        EXPECT_FLOAT_EQ(t.Get(i)->value, 0.0f);
    }
    EXPECT_EQ(t.Get(297), nullptr);
    EXPECT_EQ(t.Get(-1), nullptr);
    EXPECT_FALSE(t.HasMilitaryAccess(400));
    EXPECT_FALSE(t.IsAllied(-5));
}

TEST_F(RelationTableTest, MonthlyDecayMovesEveryValueTowardZero) {
    CRelationTable t;
    const std::pair<float, float> cases[] = {
        {0.5f, -0.5f}, {-0.5f, 0.5f}, {250.0f, 199.0f}, {-200.0f, -199.0f},
        {0.0f, 0.0f},  {10.0f, 9.0f},
    };
    for (int i = 0; i < 6; ++i) {
        t.Get(i)->value = cases[i].first;
        t.Get(i)->frustration = 33.0f;
    }
    t.Get(296)->value = -3.0f;
    t.MonthlyStep(false);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(t.Get(i)->value, cases[i].second) << i;
        EXPECT_FLOAT_EQ(t.Get(i)->frustration, 0.0f) << i;
    }
    EXPECT_FLOAT_EQ(t.Get(296)->value, -2.0f);
    t.MonthlyStep(false);
    EXPECT_FLOAT_EQ(t.Get(0)->value, 0.5f); // 0.5 swings back and forth
}

// Recent on today's date, and on a given day (here a month on) whatever the
// clock says.
TEST_F(RelationTableTest, GuaranteeIsRecentForFiveYears) {
    CRelationTable t;
    SetToday(CDate(10, 6, 1860));
    const CDate monthOn(10, 7, 1860);
    struct Case {
        CDate guaranteed;
        bool recent;
        bool recentAMonthOn;
    } cases[] = {
        {CDate(10, 7, 1855), true, false},  // 59 months ago
        {CDate(10, 6, 1855), false, false}, // 60 months ago
        {CDate(11, 6, 1855), true, false},  // a day short of 60 months
        {CDate(10, 1, 1858), true, true},
        {CDate(10, 6, 1850), false, false},
        {CDate(0, 0, 0), false, false},     // never guaranteed
        {CDate(10, 6, 1870), true, true},   // dated ahead of today
    };
    for (const auto& c : cases) {
        t.Get(3)->guaranteed = c.guaranteed;
        EXPECT_EQ(t.IsGuaranteeRecent(3), c.recent)
            << c.guaranteed.year << "-" << int(c.guaranteed.month) << "-" << int(c.guaranteed.day);
        EXPECT_EQ(t.IsGuaranteeRecent(3, CDate(10, 6, 1860)), c.recent) << c.guaranteed.year;
        EXPECT_EQ(t.IsGuaranteeRecent(3, monthOn), c.recentAMonthOn) << c.guaranteed.year;
        EXPECT_EQ(IsWithinFiveYears(*t.Get(3), monthOn), c.recentAMonthOn) << c.guaranteed.year;
    }
    EXPECT_FALSE(t.IsGuaranteeRecent(kRelationCount, monthOn));
}

// Today is the running game clock's date; without a clock it is the zero date.
TEST_F(RelationTableTest, TodayIsTheGameClocksDate) {
    ResetMessageHooks();
    EXPECT_EQ(MilitaryToday(), CDate());
    CGameClock::Start(1000);
    ASSERT_NE(GetGameClock(), nullptr);
    SetWorldStartDate(CDate(0, 0, 1836));
    GetGameClock()->SetDate(CDate(10, 6, 1860));
    EXPECT_EQ(MilitaryToday(), CDate(10, 6, 1860));
    CRelationTable t;
    t.Get(3)->guaranteed = CDate(10, 7, 1855);
    EXPECT_TRUE(t.IsGuaranteeRecent(3));
    GetGameClock()->AdvanceDays(30);
    EXPECT_FALSE(t.IsGuaranteeRecent(3));
    StopGameClock();
    SetWorldStartDate(CGameClock::kFirstDate);
    EXPECT_EQ(MilitaryToday(), CDate());
}

CAlliance* MakeAlliance(std::initializer_list<int> members, bool warSide = false) {
    auto* a = new CAlliance;
    a->Init();
    a->warSide = warSide ? 1 : 0;
    for (int m : members) a->members.AddTail(m);
    return a;
}

CWar* MakeWar(std::initializer_list<int> att, std::initializer_list<int> def, bool colonial,
              CDate start = CDate(0, 0, 1849)) {
    auto* w = new CWar;
    w->attackers = MakeAlliance(att, true);
    w->defenders = MakeAlliance(def, true);
    w->attackerPoints.side = w->attackers;
    w->defenderPoints.side = w->defenders;
    w->colonial = colonial ? 1 : 0;
    w->startDate = start;
    return w;
}

TEST_F(RelationTableTest, FlagsFollowAlliancesWarsAndOffers) {
    WorldAlliances().AddTail(MakeAlliance({1, 2}));
    CAlliance* dissolved = MakeAlliance({3, 4});
    dissolved->dissolved = 1;
    WorldAlliances().AddTail(dissolved);
    WorldWars().AddTail(MakeWar({1, 5}, {3}, false));
    auto* offer = new CPeaceOffer;
    offer->from = 5;
    offer->to = 3;
    WorldPeaceOffers().AddTail(offer);
    Rel(4, 6).atWar = 1; // stale flags are cleared
    Rel(4, 6).sameAlliance = 1;

    RecomputeAllRelationFlags();

    EXPECT_TRUE(Rel(1, 2).sameAlliance);
    EXPECT_TRUE(Rel(2, 1).sameAlliance);
    EXPECT_FALSE(Rel(3, 4).sameAlliance);
    EXPECT_TRUE(Rel(1, 5).sameWarSide);
    EXPECT_TRUE(Rel(5, 1).sameWarSide);
    EXPECT_FALSE(Rel(1, 1).sameWarSide);
    EXPECT_TRUE(Rel(1, 3).atWar);
    EXPECT_TRUE(Rel(3, 5).atWar);
    EXPECT_FALSE(Rel(1, 2).atWar);
    EXPECT_TRUE(Rel(5, 3).peaceOfferPending);
    EXPECT_TRUE(Rel(3, 5).peaceOfferPending);
    EXPECT_FALSE(Rel(1, 3).peaceOfferPending);
    EXPECT_FALSE(Rel(4, 6).atWar);
    EXPECT_FALSE(Rel(4, 6).sameAlliance);

    CRelationTable& t1 = *RelationTableOf(1);
    EXPECT_TRUE(t1.IsAllied(2));
    EXPECT_TRUE(t1.IsAllied(5));
    EXPECT_FALSE(t1.IsAllied(3));
    EXPECT_NE(t1.FindWarWith(3), nullptr);
    EXPECT_EQ(t1.FindWarWith(2), nullptr);
    EXPECT_TRUE(t1.IsAtWarWith(3));
    EXPECT_TRUE(t1.IsInAnyAlliance());
    EXPECT_EQ(t1.FindAllianceWith(2), WorldAlliances().First()->value);
    EXPECT_EQ(t1.FindAllianceWith(5), nullptr);
    EXPECT_FALSE(RelationTableOf(6)->IsInAnyAlliance());
}

// A recompute with no alliance, war or offer left clears every derived flag
// of every record (the first, those around the clear's turns of eight and
// the last), and leaves the access a record grants.
TEST_F(RelationTableTest, RecomputeClearsEveryStaleFlag) {
    using Flag = CDerivedFlag CRelation::*;
    const Flag flags[] = {&CRelation::atWar, &CRelation::sameAlliance, &CRelation::sameWarSide,
                          &CRelation::peaceOfferPending};
    for (Flag flag : flags)
        for (int i : {0, 1, 7, 8, 9, 287, 288, 295, 296, kRelationCount - 1}) {
            Rel(4, i).*flag = 1;
            Rel(4, i).militaryAccess = 1;
            RecomputeAllRelationFlags();
            EXPECT_EQ(Rel(4, i).*flag, 0) << i;
            EXPECT_EQ(Rel(4, i).militaryAccess, 1) << i;
        }
}

// The four derived flags of every record of a table, in record order.
std::vector<uint8_t> DerivedFlagsOf(const CRelationTable& t) {
    std::vector<uint8_t> flags;
    for (int i = 0; i < kRelationCount; ++i) {
        const CRelation& r = *t.Get(i);
        flags.insert(flags.end(), {r.atWar, r.sameAlliance, r.sameWarSide, r.peaceOfferPending});
    }
    return flags;
}

// A recompute clears only the records it set itself while no flag was stored
// from outside. Through alliances and wars that end, countries that cease to
// exist, move to another index or leave the table while their object lives
// on, its clear must leave every table as clearing every record would: every
// existing country's table clear, any other table untouched.
TEST_F(RelationTableTest, RecomputeLeavesWhatAFullClearLeaves) {
    CCountry* replaced = GetCountryByIndex(6);
    const std::function<void()> steps[] = {
        [] {
            WorldAlliances().AddTail(MakeAlliance({1, 2, 3}));
            WorldWars().AddTail(MakeWar({1, 5}, {4, 6}, false));
            auto* offer = new CPeaceOffer;
            offer->from = 5;
            offer->to = 4;
            WorldPeaceOffers().AddTail(offer);
        },
        [] { WorldAlliances().First()->value->dissolved = 1; },
        [] {
            for (CPeaceOffer* offer : WorldPeaceOffers()) delete offer;
            WorldPeaceOffers().RemoveAll();
        },
        // Country 4 moves to index 8 with its table; the war still names 4.
        [] { ASSERT_TRUE(GetCountryByIndex(4)->MoveToIndex(8)); },
        // A new country of index 6 takes the place of the old one, whose table
        // keeps the flags toward 1 and 5.
        [] { CCountry::Create(6); },
        [] { WorldAlliances().AddTail(MakeAlliance({5, 8})); },
        // The old country 6 comes back at index 9.
        [replaced] { ASSERT_TRUE(replaced->MoveToIndex(9)); },
        [] { RemoveCountry(5); },
        [] {
            for (CWar* war : WorldWars()) delete war;
            WorldWars().RemoveAll();
        },
    };
    const std::vector<uint8_t> clear(4 * kRelationCount, 0);
    int step = 0;
    for (const auto& change : steps) {
        SCOPED_TRACE(step++);
        change();
        // A table out of the country table is left as it is.
        const bool away = GetCountryByIndex(replaced->GetIndex()) != replaced;
        const std::vector<uint8_t> before = DerivedFlagsOf(*replaced->GetRelationTable());
        for (int c = 0; c < kRelationCount; ++c)
            if (CRelationTable* t = RelationTableOf(c)) {
                t->ClearRecomputedFlags();
                EXPECT_EQ(DerivedFlagsOf(*t), clear) << c;
            }
        RecomputeAllRelationFlags();
        if (away) {
            EXPECT_EQ(DerivedFlagsOf(*replaced->GetRelationTable()), before);
            EXPECT_NE(before, clear);
        }
    }
    // The last step leaves no war and no alliance of two existing countries.
    for (int c = 0; c < kRelationCount; ++c)
        if (CRelationTable* t = RelationTableOf(c)) {
            EXPECT_EQ(DerivedFlagsOf(*t), clear) << c;
        }
}

// A flag stored from outside between two recomputes (set, copied or assigned
// with the others) is cleared by the next recompute although the recompute
// never set it: in a table of a country that exists then, and in one of a
// country that exists only from a later recompute on.
TEST_F(RelationTableTest, FlagStoredFromOutsideIsClearedByTheNextRecompute) {
    struct SCase {
        const char* name;
        std::function<void(CRelation& r)> store;
    };
    const SCase cases[] = {
        {"set", [](CRelation& r) { r.sameWarSide = 1; }},
        {"copied", [](CRelation& r) { r.peaceOfferPending = Rel(1, 2).sameAlliance; }},
        {"chained", [](CRelation& r) { r.atWar = r.sameAlliance = 1; }},
    };
    WorldAlliances().AddTail(MakeAlliance({1, 2}));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecomputeAllRelationFlags();
        RecomputeAllRelationFlags(); // the second clears only what the first set
        c.store(Rel(3, 4));
        RecomputeAllRelationFlags();
        EXPECT_EQ(DerivedFlagsOf(*RelationTableOf(3)), std::vector<uint8_t>(4 * kRelationCount, 0));

        // Country 5 leaves the table with a flag stored from outside, misses
        // recomputes and returns at another index.
        CCountry* away = GetCountryByIndex(5);
        c.store(Rel(5, 6));
        CCountry::Create(5);
        RecomputeAllRelationFlags();
        RecomputeAllRelationFlags();
        ASSERT_TRUE(away->MoveToIndex(7));
        RecomputeAllRelationFlags();
        EXPECT_EQ(DerivedFlagsOf(*RelationTableOf(7)), std::vector<uint8_t>(4 * kRelationCount, 0));
        RemoveCountry(7);
    }
    EXPECT_TRUE(Rel(1, 2).sameAlliance);
}

TEST_F(RelationTableTest, ColonialWarIsNoRealWar) {
    WorldWars().AddTail(MakeWar({1}, {2}, true));
    WorldWars().AddTail(MakeWar({3}, {4}, false));
    RecomputeAllRelationFlags();
    for (int c : {1, 2, 3, 4}) RelationTableOf(c)->RecomputeWarFlags();
    EXPECT_TRUE(Rel(1, 2).atWar);
    EXPECT_TRUE(RelationTableOf(1)->IsAtWar());
    EXPECT_FALSE(RelationTableOf(1)->IsInRealWar());
    EXPECT_FALSE(RelationTableOf(1)->IsAtWarWith(2));
    EXPECT_TRUE(RelationTableOf(3)->IsAtWar());
    EXPECT_TRUE(RelationTableOf(3)->IsInRealWar());
    EXPECT_FALSE(RelationTableOf(5)->IsAtWar());
    // The monthly step at the game start recomputes them too.
    Rel(5, 6).atWar = 1;
    RelationTableOf(5)->MonthlyStep(true);
    EXPECT_TRUE(RelationTableOf(5)->IsAtWar());
}

// The game start moves the values of a new game one toward 0 as a month
// does; a game loaded from a save starts with the values it was saved with,
// so that loading and saving again gives the same save.
TEST_F(RelationTableTest, GameStartOfASavedGameKeepsTheValues) {
    struct SCase {
        bool saved;
        float value, frustration;
    };
    const SCase cases[] = {{false, 19.0f, 0.0f}, {true, 20.0f, 7.0f}};
    bool (*const kept)() = ProvinceHooks().isSavedGame;
    for (const SCase& c : cases) {
        ProvinceHooks().isSavedGame = c.saved ? +[] { return true; } : +[] { return false; };
        CRelationTable t;
        t.Get(3)->value = 20.0f;
        t.Get(3)->frustration = 7.0f;
        t.Get(4)->value = -0.5f;
        Rel(5, 6).atWar = 1;
        CSimpleEvent started(73, kNullId);
        t.HandleEvent(&started);
        RelationTableOf(5)->HandleEvent(&started);
        EXPECT_FLOAT_EQ(t.Get(3)->value, c.value) << c.saved;
        EXPECT_FLOAT_EQ(t.Get(3)->frustration, c.frustration) << c.saved;
        EXPECT_FLOAT_EQ(t.Get(4)->value, c.saved ? -0.5f : 0.5f) << c.saved;
        // The war flags are recomputed either way.
        EXPECT_TRUE(RelationTableOf(5)->IsAtWar()) << c.saved;
        Rel(5, 6).atWar = 0;
        RelationTableOf(5)->RecomputeWarFlags();
        // The month moves a saved game's values as any other.
        CSimpleEvent month(24, kNullId);
        t.HandleEvent(&month);
        EXPECT_FLOAT_EQ(t.Get(3)->value, c.value - 1.0f) << c.saved;
        EXPECT_FLOAT_EQ(t.Get(3)->frustration, 0.0f) << c.saved;
    }
    ProvinceHooks().isSavedGame = kept;
}

TEST_F(RelationTableTest, WarWithoutSurvivorsIsDeleted) {
    WorldWars().AddTail(MakeWar({1, 2}, {3}, false));
    WorldWars().AddTail(MakeWar({4}, {5}, false, CDate(0, 0, 0))); // not started: kept
    RemoveCountry(1);
    RecomputeAllRelationFlags();
    ASSERT_EQ(WorldWars().GetCount(), 2);
    EXPECT_EQ(WorldWars().First()->value->attackers->members.GetCount(), 1);

    RemoveCountry(2);
    RemoveCountry(5);
    RecomputeAllRelationFlags();
    ASSERT_EQ(WorldWars().GetCount(), 1);
    EXPECT_EQ(WorldWars().First()->value->defenders->members.GetCount(), 1);
    EXPECT_FALSE(Rel(3, 2).atWar);
}

// The war between two countries and a country's first war are looked up in
// an index of each country's wars. After every kind of change the wars go
// through (a war made or ended, at the head or the tail of the list, a
// country joining or leaving a side in every way a list changes, a side
// replaced, a coalition that holds its members only through its open
// requests, a colonial war becoming an ordinary one, a removal while the list
// is walked) every lookup answers as the walk of the world's list in its
// order does.
CWar* WalkedWar(int a, int b, bool notColonial) {
    for (CWar* w : WorldWars()) {
        if ((notColonial && w->colonial) || !w->attackers || !w->defenders) continue;
        if ((w->attackers->IsMember(a) && w->defenders->IsMember(b)) ||
            (w->defenders->IsMember(a) && w->attackers->IsMember(b)))
            return w;
    }
    return nullptr;
}

CWar* WalkedFirstWar(int a) {
    for (CWar* w : WorldWars())
        if (w->IsParticipant(a)) return w;
    return nullptr;
}

void ExpectLookupsAsWalked(const char* step) {
    const int countries[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, kWarCountries - 1, kWarCountries, 400};
    for (int a : countries) {
        CRelationTable t;
        t.SetOwnerIndex(a);
        EXPECT_EQ(warindex::FirstWarOf(a), WalkedFirstWar(a)) << step << ": " << a;
        for (int b : countries) {
            EXPECT_EQ(t.FindWarWith(b), WalkedWar(a, b, false)) << step << ": " << a << " " << b;
            EXPECT_EQ(t.IsAtWarWith(b), WalkedWar(a, b, true) != nullptr) << step << ": " << a << " " << b;
        }
    }
}

TEST_F(RelationTableTest, WarLookupsFollowEveryChangeOfTheWars) {
    CWar* first = MakeWar({1, 5}, {3}, false);
    CWar* colonial = MakeWar({3}, {2, 4}, true);
    CWar* front = nullptr;
    CWar* requests = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"no war", [] {}},
        {"two wars made",
         [&] {
             WorldWars().AddTail(first);
             WorldWars().AddTail(colonial);
         }},
        {"a country joins a side", [&] { first->defenders->members.AddTail(6); }},
        {"a country leaves a side", [&] { first->attackers->members.Remove(5); }},
        {"a war made at the head of the list",
         [&] {
             front = MakeWar({3, kWarCountries - 1}, {1}, false);
             WorldWars().AddHead(front);
         }},
        {"a colonial war becomes an ordinary one", [&] { colonial->colonial = 0; }},
        {"a side replaced",
         [&] {
             CAlliance* side = MakeAlliance({5, 7}, true);
             delete first->attackers;
             first->attackers = first->attackerPoints.side = side;
         }},
        {"a coalition of one that is no war side",
         [&] {
             requests = MakeWar({4}, {6, 400}, false);
             requests->attackers->warSide = 0;
             WorldWars().AddTail(requests);
         }},
        {"its open requests make it hold its member",
         [&] { requests->attackers->openRequests = 1; }},
        {"and no longer", [&] { requests->attackers->openRequests = 0; }},
        {"a country put at the head of a side", [&] { colonial->defenders->members.AddHead(7); }},
        {"a country put before another",
         [&] {
             CList<int>& m = colonial->attackers->members;
             m.InsertBefore(6, m.Find(3));
         }},
        {"a country leaves while its side is walked",
         [&] {
             for (int m : colonial->defenders->members.Walk())
                 if (m == 2) colonial->defenders->members.Remove(2);
         }},
        {"a side emptied", [&] { colonial->attackers->members.RemoveAll(); }},
        {"a war ended",
         [&] {
             WorldWars().Remove(front);
             delete front;
         }},
        {"a war ended while the list is walked",
         [&] {
             for (CWar* w : WorldWars().Walk())
                 if (w == first) {
                     WorldWars().Remove(first);
                     ExpectLookupsAsWalked("during the walk");
                 }
             delete first;
         }},
        {"every war ended", [] { WorldWars().DeleteOwnedList(); }},
    };
    for (const Step& step : steps) {
        step.change();
        ExpectLookupsAsWalked(step.name);
    }
}

} // namespace
