// The foreign minister's peace moves: when a war is worth a move, what a
// demand carries, and the countries that never settle early.
#include <gtest/gtest.h>

#include <vector>

#include "AgentFixture.h"
#include "ai/AIForeignMinister.h"
#include "core/CommandEvents.h"
#include "military/Alliance.h"
#include "military/PeaceOffer.h"
#include "military/War.h"
#include "world/State.h"

namespace {

// The peace offers that reach the host's diplomacy executor.
struct Offers : CIdRef {
    int HandleEvent(CZUEvent* m) override {
        if (m->GetId() == 194) records.push_back(CPeaceOfferEvent(*m, m->GetPayloadSize()).GetRecord());
        return 3;
    }
    std::vector<SPeaceOfferRecord> records;
};

class PeaceTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        SetHostDispatcherReceiver(&offers);
        state.colony = false;
    }
    void TearDown() override {
        SetHostDispatcherReceiver(nullptr);
        AgentTest::TearDown();
    }

    CAIForeignMinister* MinisterOf(int country) {
        auto* m = new CAIForeignMinister(Root(Country(country)));
        m->AssignNewId();
        owned.push_back(m);
        return m;
    }
    // A war of a against b that began `months` ago, the at-war flags set.
    CWar* MakeWar(int a, int b, int months) {
        CWar* war = UnitWorldTest::MakeWar(a, b);
        war->AssignNewId();
        CDate start = today;
        start.AddMonths(-months);
        war->startDate = start;
        War(Country(a), Country(b));
        return war;
    }
    // The loser owns provinces first..first+n-1 (its capital the first), all
    // controlled by the winner; in one state when `inState`.
    void Occupy(int winner, int loser, int first, int n, bool inState) {
        for (int id = first; id < first + n; ++id) {
            CProvince& p = Prov(id);
            Own(p, Country(loser));
            p.controller = Country(winner);
            if (inState) p.state = &state;
        }
        Country(loser)->capital = first;
    }
    void Reset() {
        offers.records.clear();
        GetScheduler().Reset();
    }
    // Provinces 1..100 owned by nobody again, the countries' lists emptied
    // and every war ended.
    void ClearWorld() {
        for (int id = 1; id <= 100; ++id) {
            CProvince* p = GetProvince(id);
            p->owner = p->controller = nullptr;
            p->state = nullptr;
        }
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i)) {
                c->ownedProvinces.Clear();
                c->controlledProvinces.Clear();
                for (int j = 0; j < kCountryCount; ++j)
                    if (CRelation* r = c->GetRelationTable()->Get(j)) r->atWar = 0;
            }
        ClearWorldDiplomacy();
        Reset();
    }

    Offers offers;
    CState state;
};

TEST_F(PeaceTest, WhenAWarIsWorthAMove) {
    struct Case {
        const char* name;
        int months;
        int provinces; // of the loser, all occupied (0: none)
        bool inState;
        int moves;  // of 20 tries
        int offers; // posted
    };
    const Case cases[] = {
        // Nothing occupied: a stalemate; young wars see no move.
        {"stalemate, 3 months", 3, 0, false, 0, 0},
        {"stalemate, 9 months", 9, 0, false, 0, 0},
        // Five provinces in a state, all held: over 98 % occupied, not annexable.
        {"occupied", 1, 5, true, 20, 20},
        // A capital without states held by us: annexable, left to the annexation.
        {"annexable", 1, 1, false, 20, 0},
    };
    for (const Case& c : cases) {
        ClearWorld();
        CAIForeignMinister* minister = MinisterOf(3);
        MakeWar(3, 4, c.months);
        if (c.provinces) Occupy(3, 4, 1, c.provinces, c.inState);
        SeedGameRandom(4242);
        int moves = 0;
        for (int i = 0; i < 20; ++i) moves += minister->ConsiderPeace(4) ? 1 : 0;
        EXPECT_EQ(moves, c.moves) << c.name;
        EXPECT_EQ(static_cast<int>(offers.records.size()), c.offers) << c.name;
        for (const SPeaceOfferRecord& r : offers.records) {
            EXPECT_TRUE(r.demanding) << c.name;
            EXPECT_EQ(r.to, 4) << c.name;
        }
    }
}

// A pass finds our war morale once for all its peace moves; the next pass
// finds it again. Our capital held or lost moves the morale; a pass's move
// and draws are those of a move made outside any pass.
TEST_F(PeaceTest, APassTakesOurWarMoraleAfreshEachPass) {
    ClearWorld();
    CAIForeignMinister* minister = MinisterOf(3);
    MakeWar(3, 4, 24);
    Occupy(3, 4, 1, 2, false);
    CProvince& capital = Prov(50);
    Own(capital, Country(3));
    Country(3)->capital = 50;
    struct SMove {
        bool moved;
        size_t offers;
        uint32_t generator;
        bool operator==(const SMove&) const = default;
    };
    const auto move = [&](bool indexed, uint32_t seed) {
        Reset();
        if (indexed) minister->TakeIndexes();
        SeedGameRandom(seed);
        const bool moved = minister->ConsiderPeace(4);
        minister->DropPassIndex();
        return SMove{moved, offers.records.size(), GetGameRandomState()};
    };
    int differ = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        capital.controller = Country(3);
        const SMove held = move(true, seed);
        EXPECT_TRUE(held == move(false, seed)) << "seed " << seed << ", capital held";
        capital.controller = Country(4);
        const SMove lost = move(true, seed);
        EXPECT_TRUE(lost == move(false, seed)) << "seed " << seed << ", capital lost";
        differ += !(held == lost);
    }
    EXPECT_GT(differ, 0) << "the capital should move some outcome";
}

// The war a peace move is about: the first of the world's list with us on one
// side and the enemy on the other, the same whether the pass's index of our
// wars holds or not. The list: 5 against 6 (not ours), 3 against 4 twice (the
// first counts), 9 against 3 with 3's side holding a second member, 7 and 3
// against 8, and 3 against 10 on a side that is no war side and holds 3 alone
// (so 3 is no member of it).
TEST_F(PeaceTest, ThePeaceWarIsTheFirstWithUsAndTheEnemyOnOppositeSides) {
    ClearWorld();
    CAIForeignMinister* minister = MinisterOf(3);
    for (int i : {5, 6, 7, 8, 9, 10}) Country(i);
    MakeWar(5, 6, 2);
    CWar* first = MakeWar(3, 4, 2);
    MakeWar(4, 3, 2);
    CWar* defending = MakeWar(9, 3, 2);
    defending->defenders->members.AddTail(5);
    CWar* allied = MakeWar(7, 8, 2);
    allied->attackers->members.AddTail(3);
    CWar* loose = MakeWar(3, 10, 2);
    loose->attackers->warSide = 0;
    struct Case {
        const char* name;
        int enemy;
        const CWar* war;
    };
    const Case cases[] = {
        {"the first of two wars on 4", 4, first},
        {"we defend against 9", 9, defending},
        {"our fellow defender 5, enemy of 6 elsewhere", 5, nullptr},
        {"8, fought beside 7", 8, allied},
        {"7 fights beside us", 7, nullptr},
        {"6 fights 5, not us", 6, nullptr},
        {"10, against a side we are no member of", 10, nullptr},
        {"a country at peace with us", 11, nullptr},
    };
    const CRelationTable* table = Country(3)->GetRelationTable();
    for (bool indexed : {false, true}) {
        if (indexed) minister->TakeIndexes();
        for (const Case& c : cases) {
            EXPECT_EQ(table->FindWarWith(c.enemy), c.war) << c.name;
            EXPECT_EQ(minister->OurWarWith(c.enemy), c.war) << c.name << (indexed ? ", indexed" : "");
        }
        minister->DropPassIndex();
    }
    // Once the index is dropped a war begun since is found.
    minister->TakeIndexes();
    minister->DropPassIndex();
    CWar* later = MakeWar(12, 3, 0);
    EXPECT_EQ(minister->OurWarWith(12), later);
}

TEST_F(PeaceTest, AnOverrunHomelandOffersConcessions) {
    // All of 3's national provinces are held by 4: 3 always offers terms,
    // never demands them.
    CAIForeignMinister* minister = MinisterOf(3);
    MakeWar(4, 3, 2);
    Occupy(4, 3, 1, 5, true);
    for (int id = 1; id <= 5; ++id) Country(3)->nationalProvinces.AddTail(id);
    CWar* war = WorldWars().GetCount() ? *WorldWars().begin() : nullptr;
    ASSERT_NE(war, nullptr);
    ASSERT_LT(war->ComputeScore(3, nullptr, 0, false), -9);
    SeedGameRandom(5);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(minister->ConsiderPeace(4));
    ASSERT_EQ(offers.records.size(), 10u);
    for (const SPeaceOfferRecord& r : offers.records) {
        EXPECT_FALSE(r.demanding);
        EXPECT_EQ(r.to, 4);
    }
    EXPECT_FALSE(minister->GetLastPeaceDemanded());
    EXPECT_EQ(minister->GetLastPeaceTarget(), 4);
}

TEST_F(PeaceTest, SmallDemandsCarryNoTerm) {
    CAIForeignMinister* minister = MinisterOf(3);
    CWar* war = MakeWar(3, 4, 20);
    Occupy(3, 4, 1, 6, true);
    minister->AccessList().push_back(4);
    // Points after the random cut: -50 gives 1..3, 11 gives 10..11, 15 gives
    // 13..15; 100 gives 90..114, enough for access (the first term).
    struct Case {
        int score;
        bool access;
    };
    for (const Case& c : {Case{-50, false}, Case{11, false}, Case{15, false}, Case{100, true}}) {
        Reset();
        for (int seed = 1; seed <= 15; ++seed) {
            SeedGameRandom(seed);
            minister->SetPeaceWar(war, c.score);
            ASSERT_TRUE(minister->DemandPeace(4, false, false, false));
        }
        ASSERT_FALSE(offers.records.empty()) << c.score;
        for (const SPeaceOfferRecord& r : offers.records) {
            EXPECT_EQ(r.terms[5], c.access ? 1 : 0) << c.score;
            for (int k : {0, 1, 2, 3, 4, 6, 7}) EXPECT_EQ(r.terms[static_cast<size_t>(k)], 0) << c.score << " term " << k;
        }
        EXPECT_EQ(minister->GetLastPeaceTarget(), 4);
        EXPECT_TRUE(minister->GetLastPeaceDemanded());
    }
}

TEST_F(PeaceTest, CountriesOf141And142SettleOnlyBeyond98) {
    // 142 owns a hundred provinces in a state; the other side holds n of them.
    struct Case {
        int us, enemy, held;
        bool someMove;
    };
    const Case cases[] = {
        {141, 142, 0, false}, // a stalemate long past ten months
        {141, 142, 60, false},
        {142, 141, 60, false},
        {143, 142, 60, true}, // any other pair moves
    };
    for (const Case& c : cases) {
        ClearWorld();
        for (int id = 1; id <= 100; ++id) {
            CProvince& p = Prov(id);
            p.state = &state;
            Own(p, Country(c.enemy));
            p.controller = id <= c.held ? Country(c.us) : Country(c.enemy);
        }
        Country(c.enemy)->capital = 100;
        CWar* war = MakeWar(c.us, c.enemy, 30);
        const int score = war->ComputeScore(c.us, nullptr, 0, false);
        ASSERT_LE(score, 98);
        ASSERT_GE(score, -98);
        CAIForeignMinister* minister = MinisterOf(c.us);
        SeedGameRandom(99);
        int moves = 0;
        for (int i = 0; i < 40; ++i) moves += minister->ConsiderPeace(c.enemy) ? 1 : 0;
        EXPECT_EQ(moves > 0, c.someMove) << c.us << " against " << c.enemy << " holding " << c.held;
    }
    ClearWorld();
}

} // namespace

namespace {

// The expedition orders (116) that reach the host's unit executor.
struct Expeditions : CIdRef {
    int HandleEvent(CZUEvent* m) override {
        if (m->GetId() == 116) orders.push_back({m->GetObjectId(20), m->GetInt(28)});
        return 3;
    }
    std::vector<std::pair<CObjectId, int>> orders;
};

class ExpeditionTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        SetHostDispatcherReceiver(&sent);
        minister = new CAIForeignMinister(Root(Country(3)));
        minister->AssignNewId();
        owned.push_back(minister);
        // 3 borders its ally 4, whose capital is province 10.
        Country(3)->borderNeighbours[4] = Country(4)->borderNeighbours[3] = true;
        Own(Prov(10, kTopologyPlains, 1000, 0), Country(4));
        Country(4)->capital = 10;
    }
    void TearDown() override {
        for (CUnit* u : mine) Country(3)->units.Remove(u);
        SetHostDispatcherReceiver(nullptr);
        AgentTest::TearDown();
    }
    CArmy* Army(int province, int x, int divisions) {
        Prov(province, kTopologyPlains, x, 0);
        CArmy* a = MakeArmy(Country(3), province, divisions);
        Country(3)->units.AddTail(a);
        mine.push_back(a);
        return a;
    }
    Expeditions sent;
    CAIForeignMinister* minister = nullptr;
    std::vector<CUnit*> mine;
};

TEST_F(ExpeditionTest, OneArmyAtMostTheNearestToTheAllysCapital) {
    Army(1, 100, 2);
    CArmy* near = Army(2, 900, 3);
    Army(3, 500, 1);
    minister->SendExpeditionaryForce(4, 4);
    ASSERT_EQ(sent.orders.size(), 1u);
    EXPECT_EQ(sent.orders[0].first, near->GetId());
    EXPECT_EQ(sent.orders[0].second, 4);
    struct Case {
        const char* name;
        int ally, wanted;
        bool atWar, lent;
    };
    for (const Case& c : {Case{"no such country", 77, 4, false, false}, Case{"at war with us", 4, 4, true, false},
                          Case{"already served beyond the want", 4, 2, false, true}}) {
        sent.orders.clear();
        War(Country(3), Country(4), c.atWar);
        near->lentTo = c.lent ? 4 : kNotLent;
        minister->SendExpeditionaryForce(c.ally, c.wanted);
        EXPECT_TRUE(sent.orders.empty()) << c.name;
    }
}

} // namespace
