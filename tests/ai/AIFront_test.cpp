// Fronts: the odds and reserve rules, a front's evaluation (threat,
// importance, spread, merge and split, panic), and the King's upkeep of
// fronts and its division requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ForcesFixture.h"
#include "ai/AIFront.h"
#include "ai/AIAdmiral.h"
#include "ai/AIKingAgents.h"
#include "ai/AIPrefs.h"
#include "core/IdTable.h"
#include "country/CommandHandlers.h"
#include "world/Development.h"

namespace {

class FrontTest : public ForcesTest {
protected:
    CAIFrontPrefs& PrefsOf(CCountry* c) { return AiPrefsOf(*c)->front; }
};

} // namespace

// ---------------------------------------------------------------------------
// Odds, reserves and required odds

TEST_F(FrontTest, AttackOdds) {
    CProvince& plain = Prov(1);
    CProvince& fort4 = Prov(2);
    fort4.landFort = 4;
    CProvince& fort2 = Prov(3);
    fort2.landFort = 2;
    CProvince& hill = Prov(4, kTopologyHill);
    CProvince& mountainForest = Prov(5, kTopologyMountain);
    mountainForest.vegetation = kVegetationForest;
    struct Case {
        const char* name;
        float a, d;
        const CProvince* p;
        float odds;
    } cases[] = {
        {"no attack", 0.0f, 10.0f, &plain, 0.0f},
        {"no attack, no defence", 0.0f, 0.0f, &mountainForest, 0.0f},
        {"no defence", 5.0f, 0.0f, &mountainForest, 1000000.0f},
        {"plain", 6.0f, 2.0f, &plain, 3.0f},
        {"fort 4 triples the defence", 6.0f, 2.0f, &fort4, 1.0f},
        {"fort 2 x 1.5", 6.0f, 2.0f, &fort2, 2.0f},
        {"hill", 6.0f, 2.0f, &hill, 2.4f},
        {"mountain and forest", 8.0f, 2.0f, &mountainForest, 1.5f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(AIAttackOdds(c.a, c.d, *c.p), c.odds) << c.name;

    // Attack directions: up to 10 count the defence whole, 11 to 20 not at
    // all, and more never make it negative.
    for (int n : {0, 1, 10}) EXPECT_FLOAT_EQ(AIDirectionFactor(n), 1.0f) << n;
    for (int n : {11, 20, 21, 35}) EXPECT_FLOAT_EQ(AIDirectionFactor(n), 0.0f) << n;
    EXPECT_FLOAT_EQ(AIAttackOdds(3.0f, 5.0f * AIDirectionFactor(15), plain), 1000000.0f);
    EXPECT_FLOAT_EQ(AIAttackOdds(3.0f, 5.0f * AIDirectionFactor(25), plain), 1000000.0f);
}

TEST_F(FrontTest, LoneProvinceCountsLessDefence) {
    CCountry* c = Country(3);
    CCountry* d = Country(4);
    Own(Prov(1), c);
    Own(Prov(2), d);
    Own(Prov(3), d);
    c->capital = 1;
    d->capital = 3;
    BuildProvinceClusters();
    // 1 is its controller's capital island, 2 someone else's lone province.
    EXPECT_FLOAT_EQ(AIAttackOdds(4.0f, 4.0f, *GetProvince(1)), 2.0f);
    EXPECT_FLOAT_EQ(AIAttackOdds(4.0f, 4.0f, *GetProvince(2)), 1.25f);
}

TEST_F(FrontTest, ReserveKeptBack) {
    struct Case {
        int enemy;
        bool flanked;
        int reserve;
    } cases[] = {{12, false, 5}, {12, true, 9}, {1, false, 1}, {5, false, 2}, {0, false, 0}, {1, true, 1}};
    for (const Case& c : cases) EXPECT_EQ(AIFrontReserve(c.enemy, c.flanked), c.reserve) << c.enemy << c.flanked;
}

TEST_F(FrontTest, RequiredOdds) {
    CAIFrontPrefs prefs; // base 2.5, min 1.0
    struct Case {
        int skipped;
        bool directed, priority, supplied;
        float odds;
    } cases[] = {
        {0, false, false, true, 2.5f},  {3, false, false, true, 2.05f}, {10, false, false, true, 1.0f},
        {40, false, false, true, 1.0f}, {0, true, false, true, 1.0f},   {0, false, true, true, 0.7f},
        {0, false, false, false, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AIRequiredOdds(prefs, c.skipped, c.directed, c.priority, c.supplied), c.odds, 1e-5f)
            << c.skipped << c.directed << c.priority << c.supplied;
}

// The fronts' working lists come from pools kept between ticks: a list
// always starts empty, one borrowed while the pool is out (a step called
// inside another) is the borrower's own, and what a tick left in its lists
// never reaches the next.
TEST(LentList, StartsEmptyAndANestedBorrowerGetsItsOwn) {
    std::vector<int> pool;
    {
        CLentList<int> outer(pool);
        EXPECT_TRUE(outer->empty());
        outer->insert(outer->end(), {1, 2, 3});
        {
            CLentList<int> inner(pool);
            EXPECT_TRUE(inner->empty());
            inner->push_back(9);
        }
        EXPECT_EQ(*outer, (std::vector<int>{1, 2, 3}));
    }
    CLentList<int> again(pool);
    EXPECT_TRUE(again->empty());
    // The outer list, the one that ended last, went back to the pool.
    EXPECT_GE(again->capacity(), 3u);
}

TEST_F(FrontTest, ArmyStrengthPlainAndScaled) {
    CCountry* c = Country(3);
    CArmy* a = MakeArmy(c, 0, 2);
    for (CDivision* d : a->divisions) d->strength = 50.0f;
    a->divisions.First()->value->elan = 40.0f;
    a->divisions.Last()->value->elan = 12.0f;
    EXPECT_FLOAT_EQ(AIArmyStrength(*a), 100.0f * 26.0f * 0.01f);
    EXPECT_FLOAT_EQ(AIArmyStrength(*a, true), 100.0f * 23.0f * 0.01f); // 12 x 0.5
    CArmy* irregulars = MakeArmy(c, 0, 1, UT_IRREGULAR);
    irregulars->divisions.First()->value->strength = 30.0f;
    irregulars->divisions.First()->value->elan = 100.0f;
    EXPECT_NEAR(AIArmyStrength(*irregulars), 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(AIArmyStrength(*MakeArmy(c, 0, 0)), 0.0f);
}

// ---------------------------------------------------------------------------
// A front's evaluation

namespace {

// Own provinces 1..n (capital 1) in a row, each facing enemy province 10+i;
// the two countries at war.
class FrontRowTest : public FrontTest {
protected:
    void MakeRow(int n, bool human = false) {
        own = Country(3);
        enemy = human ? HumanCountry(4) : Country(4);
        for (int i = 1; i <= n; ++i) {
            Own(Prov(i), own);
            Own(Prov(10 + i), enemy);
        }
        for (int i = 1; i <= n; ++i) {
            if (i < n) Link(i, i + 1);
            Link(i, 10 + i);
            if (i < n) Link(10 + i, 11 + i);
        }
        own->capital = 1;
        enemy->capital = 11;
        BuildProvinceClusters();
        War(own, enemy);
    }
    CAIFront* OnlyFront(CAIKing* king) {
        EXPECT_EQ(king->GetFrontList().GetCount(), 1);
        return king->GetFrontList().IsEmpty() ? nullptr : king->GetFrontList().First()->value;
    }
    // The front of a row of two, the enemy armies of those sizes facing
    // provinces 1 and 2.
    CAIFront* FrontOfTwoFacing(int first, int second) {
        MakeRow(2);
        OwnArmy(enemy, 11, first);
        OwnArmy(enemy, 12, second);
        return OnlyFront(StartKing(own));
    }
    CCountry* own = nullptr;
    CCountry* enemy = nullptr;
};

} // namespace

TEST_F(FrontRowTest, FrontWithoutProvincesOnlyRearms) {
    MakeRow(1);
    CAIKing* king = StartKing(own);
    auto* f = new CAIFront(king);
    f->Attach(king);
    f->Start();
    king->GetFrontList().AddTail(f);
    GetScheduler().Reset();
    f->Tick(0);
    EXPECT_EQ(f->GetTickCount(), 0);
    EXPECT_FALSE(f->WasEvaluated());
    EXPECT_EQ(PendingCount(kAiTickMessage), 1);
    EXPECT_FALSE(f->IsBusy());
}

TEST_F(FrontRowTest, CapitalCountsDoubleThreatAndMoreImportance) {
    CAIFront* f = FrontOfTwoFacing(2, 2);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->ProvinceCount(), 2);
    f->Evaluate();
    const CAIFrontProvince* capital = f->FindFrontProvince(1);
    const CAIFrontProvince* other = f->FindFrontProvince(2);
    ASSERT_GT(other->adjustedThreat, 0.0f);
    EXPECT_FLOAT_EQ(capital->threat, other->threat);
    EXPECT_FLOAT_EQ(capital->adjustedThreat, 2.0f * other->adjustedThreat);
    EXPECT_FLOAT_EQ(capital->importance - other->importance, 20.0f);
    EXPECT_EQ(f->GetEnemyDivisions(), 4);
    EXPECT_EQ(f->EnemyRecords().size(), 2u);
}

// Each evaluation counts the enemy provinces afresh: nothing of the last
// one's records is carried into the next.
TEST_F(FrontRowTest, EnemyRecordsStartAfreshEachEvaluation) {
    CAIFront* f = FrontOfTwoFacing(2, 3);
    ASSERT_NE(f, nullptr);
    auto seen = [&] {
        std::vector<std::tuple<int, int, float, int>> records;
        for (const CAIFrontProvince* e : f->EnemyRecords())
            records.emplace_back(e->province, e->divisions, e->strength, e->armies.GetCount());
        return records;
    };
    f->Evaluate();
    const auto first = seen();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(std::get<1>(first[0]) + std::get<1>(first[1]), 5);
    for (int i = 0; i < 2; ++i) {
        f->Evaluate();
        EXPECT_EQ(seen(), first);
        EXPECT_EQ(f->GetEnemyDivisions(), 5);
    }
}

// An army deleted between ticks leaves every record that names it, own and
// enemy, and only it: the others keep their places in the lists.
TEST_F(FrontRowTest, DeletedArmyLeavesEveryRecordAndOnlyIt) {
    MakeRow(1);
    CArmy* first = OwnArmy(own, 1, 3);
    CArmy* gone = OwnArmy(own, 1, 3);
    CArmy* last = OwnArmy(own, 1, 3);
    CArmy* foe = OwnArmy(enemy, 11, 2);
    CAIFront* f = OnlyFront(StartKing(own));
    ASSERT_NE(f, nullptr);
    f->Evaluate();
    CAIFrontProvince* r = f->FindFrontProvince(1);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(f->EnemyRecords().size(), 1u);
    CAIFrontProvince* e = f->EnemyRecords().front();
    const auto names = [](const CFrontUnits& units) { return std::vector<CUnit*>(units.begin(), units.end()); };
    ASSERT_EQ(names(r->armies), (std::vector<CUnit*>{first, gone, last}));
    // The armies engaged against the enemy province, as an offensive leaves
    // them between its steps.
    e->engaged.AddTail(first);
    e->engaged.AddTail(gone);
    e->engaged.AddTail(last);
    r->engaged.AddTail(foe);
    r->engaged.AddTail(gone);
    f->OnArmyDeleted(gone);
    EXPECT_EQ(names(r->armies), (std::vector<CUnit*>{first, last}));
    EXPECT_EQ(names(e->engaged), (std::vector<CUnit*>{first, last}));
    EXPECT_EQ(names(r->engaged), (std::vector<CUnit*>{foe}));
    EXPECT_EQ(e->engaged.CountDivisions(), 6);
    EXPECT_FALSE(f->GetArmyList()->Contains(gone));
    // A second notice of the same army finds nothing more to take.
    f->OnArmyDeleted(gone);
    EXPECT_EQ(r->armies.GetCount(), 2);
    EXPECT_EQ(e->engaged.GetCount(), 2);
}

// A front province is exposed when it has a single own neighbour and that
// neighbour borders an enemy or the rebels; with two own neighbours it is
// not, whatever borders them.
TEST_F(FrontRowTest, ExposedOnlyThroughASingleOwnNeighbourThatBordersAnEnemy) {
    enum Beyond { kNothing, kEnemy, kRebels, kAtPeace, kOwn };
    struct Row {
        int ownNeighbours;
        Beyond beyond; // what the first own neighbour borders
        bool exposed;
    };
    const Row rows[] = {
        {1, kNothing, false}, {1, kEnemy, true}, {1, kRebels, true}, {1, kAtPeace, false},
        {1, kOwn, false},     {2, kEnemy, false}, {2, kRebels, false}, {0, kNothing, false},
    };
    own = Country(3);
    enemy = Country(4);
    CCountry* neutral = Country(5);
    CCountry* rebels = Country(kRebelCountry);
    War(own, enemy);
    own->capital = 1;
    Own(Prov(1), own);
    // Row r: front province b+1 facing enemy b+11, own neighbours b+2 and
    // b+3, and b+4 beside b+2.
    for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
        const int b = 10 * (r + 1);
        Own(Prov(b + 1), own);
        Own(Prov(b + 9), enemy);
        Link(b + 1, b + 9);
        if (rows[r].ownNeighbours >= 1) {
            Own(Prov(b + 2), own);
            Link(b + 1, b + 2);
        }
        if (rows[r].ownNeighbours >= 2) {
            Own(Prov(b + 3), own);
            Link(b + 1, b + 3);
        }
        CCountry* holder[] = {nullptr, enemy, rebels, neutral, own};
        if (CCountry* h = holder[rows[r].beyond]) {
            Own(Prov(b + 4), h);
            Link(b + 2, b + 4);
        }
    }
    BuildProvinceClusters();
    CAIKing* king = StartKing(own);
    for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
        const int b = 10 * (r + 1);
        CAIFront* f = FrontOf(king, {b + 1});
        f->Evaluate();
        const CAIFrontProvince* record = f->FindFrontProvince(b + 1);
        ASSERT_NE(record, nullptr) << "row " << r;
        EXPECT_EQ(record->exposed, rows[r].exposed) << "row " << r;
    }
}

// A front finds the record of each of its provinces and of no other, as
// provinces come, go, move to another front and as fronts join; provinces
// whose ids lie 64 apart (5, 69, 133) share their mark and must still be told
// apart.
TEST_F(FrontRowTest, RecordsAreFoundExactlyAsProvincesComeAndGo) {
    struct Step {
        const char* name;
        void (*apply)(CAIFront& f, CAIFront& g);
        std::vector<int> inF, inG; // provinces each front must find afterwards
    };
    const Step steps[] = {
        {"added", [](CAIFront& f, CAIFront&) { for (int id : {5, 69, 6}) f.AddProvince(id); }, {5, 69, 6}, {}},
        {"dropped, its mark shared", [](CAIFront& f, CAIFront&) { f.DropProvince(69); }, {5, 6}, {}},
        {"dropped twice", [](CAIFront& f, CAIFront&) { EXPECT_FALSE(f.DropProvince(69)); }, {5, 6}, {}},
        {"moved to another front",
         [](CAIFront& f, CAIFront& g) {
             CAIFrontProvince* r = f.FindFrontProvince(5);
             ASSERT_NE(r, nullptr);
             f.UnlinkRecord(r);
             g.AdoptRecord(r);
         },
         {6},
         {5}},
        {"added beside a shared mark", [](CAIFront&, CAIFront& g) { g.AddProvince(133); }, {6}, {5, 133}},
        {"joined", [](CAIFront& f, CAIFront& g) { f.JoinFront(&g); }, {6, 5, 133}, {}},
        {"dropped until empty",
         [](CAIFront& f, CAIFront&) {
             for (int id : {5, 6, 133}) EXPECT_TRUE(f.DropProvince(id));
         },
         {},
         {}},
    };
    own = Country(3);
    for (int id : {5, 6, 69, 133}) Own(Prov(id), own);
    BuildProvinceClusters();
    CAIKing* king = StartKing(own);
    auto emptyFront = [&] {
        auto* front = new CAIFront(king);
        front->Attach(king);
        front->SetCluster(GetProvince(5)->cluster);
        front->Start();
        king->GetFrontList().AddTail(front);
        return front;
    };
    CAIFront* f = emptyFront();
    CAIFront* g = emptyFront();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply(*f, *g);
        const bool joined = std::string(step.name) == "joined" || std::string(step.name) == "dropped until empty";
        for (int id : {5, 6, 69, 133, 197, 70}) {
            const bool inF = std::find(step.inF.begin(), step.inF.end(), id) != step.inF.end();
            const CAIFrontProvince* r = f->FindFrontProvince(id);
            EXPECT_EQ(r != nullptr, inF) << "province " << id;
            if (r) {
                EXPECT_EQ(r->province, id);
            }
            if (joined) continue; // the joined front is cancelled with its records
            const bool inG = std::find(step.inG.begin(), step.inG.end(), id) != step.inG.end();
            EXPECT_EQ(g->FindFrontProvince(id) != nullptr, inG) << "province " << id;
        }
    }
}

// The land units a front sees being raised in its provinces follow every
// change of the owner's developments and of the front's provinces, in the
// order of the owner's list, whether or not they were asked for meanwhile.
TEST_F(FrontRowTest, RaisingUnitsFollowEveryChangeOfDevelopmentsAndProvinces) {
    own = Country(3);
    for (int id : {1, 2, 3, 4}) Own(Prov(id), own);
    BuildProvinceClusters();
    CAIKing* king = StartKing(own);
    auto* f = new CAIFront(king);
    f->Attach(king);
    f->SetCluster(GetProvince(1)->cluster);
    f->Start();
    king->GetFrontList().AddTail(f);
    f->AddProvince(1);
    f->AddProvince(2);
    OwnArmy(own, 1, 2);
    f->ReceiveArmy(own->units.First()->value);

    auto add = [this](const char* name, int type, int location, bool atHead = false) {
        auto* d = new CDevelopment(name);
        d->type = type;
        d->location = location;
        d->country = own;
        if (atHead) own->developments.AddHead(d);
        else own->developments.AddTail(d);
    };
    auto remove = [this](const std::string& name) {
        for (CDevelopment* d : own->developments)
            if (d->GetName() == name) {
                own->developments.Remove(d);
                delete d;
                return;
            }
        ADD_FAILURE() << "no development " << name;
    };
    struct Step {
        const char* name;
        std::function<void()> apply;
        std::vector<std::string> raising; // in the order of the owner's list
    };
    const Step steps[] = {
        {"infantry in the front", [&] { add("a", 0, 1); }, {"a"}},
        {"infantry behind it", [&] { add("b", 1, 3); }, {"a"}},
        {"a ship in the front", [&] { add("ship", 5, 2); }, {"a"}},
        {"cavalry in the front", [&] { add("c", 2, 2); }, {"a", "c"}},
        {"one put first", [&] { add("d", 3, 1, true); }, {"d", "a", "c"}},
        {"the province behind joins", [&] { f->AddProvince(3); }, {"d", "a", "b", "c"}},
        {"one completed", [&] { remove("a"); }, {"d", "b", "c"}},
        {"a province leaves", [&] { EXPECT_TRUE(f->DropProvince(1)); }, {"b", "c"}},
        {"moved to the head",
         [&] {
             for (CListPosition<CDevelopment*> at = own->developments.First(); at; at = own->developments.Next(at))
                 if (std::string(at->value->GetName()) == "c") {
                     CDevelopment* d = at->value;
                     own->developments.RemoveNode(at);
                     own->developments.AddHead(d);
                     break;
                 }
         },
         {"c", "b"}},
        {"all gone",
         [&] {
             while (!own->developments.IsEmpty()) remove(own->developments.First()->value->GetName());
         },
         {}},
        {"the front's provinces all gone, one raised again",
         [&] {
             f->DropProvince(2);
             f->DropProvince(3);
             add("e", 0, 2);
         },
         {}},
        {"the province comes back", [&] { f->AddProvince(2); }, {"e"}},
    };
    for (const bool askEachTime : {true, false}) {
        SCOPED_TRACE(askEachTime ? "asked after every change" : "asked after every other change");
        int step = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.apply();
            if (!askEachTime && ++step % 2 == 1 && &s != &steps[std::size(steps) - 1]) continue;
            std::vector<std::string> names;
            for (const CDevelopment* d : f->RaisingHere()) names.push_back(d->GetName());
            EXPECT_EQ(names, s.raising);
            EXPECT_EQ(f->FrontDivisions(), 2 + static_cast<int>(s.raising.size()));
        }
        // Back to the start for the second pass.
        while (!own->developments.IsEmpty()) remove(own->developments.First()->value->GetName());
        for (int id : {1, 2, 3}) f->DropProvince(id);
        f->AddProvince(1);
        f->AddProvince(2);
    }
}

// An enemy province beside two own front provinces threatens both alike:
// each of its armies (the enemy's and the rebels') counts in the threat of
// both; the province's divisions count once for each own province it
// borders, its strength once.
TEST_F(FrontRowTest, EnemyProvinceBesideTwoFrontProvincesThreatensBoth) {
    own = Country(3);
    enemy = Country(4);
    CCountry* rebels = Country(kRebelCountry);
    for (int id : {1, 2}) Own(Prov(id), own);
    Own(Prov(11), enemy);
    Link(1, 2);
    Link(1, 11);
    Link(2, 11);
    own->capital = 2;
    enemy->capital = 11;
    BuildProvinceClusters();
    War(own, enemy);
    CArmy* foe = OwnArmy(enemy, 11, 3);
    CArmy* rising = OwnArmy(rebels, 11, 2);
    CArmy* second = OwnArmy(enemy, 11, 1);
    CAIFront* f = OnlyFront(StartKing(own));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->ProvinceCount(), 2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The second evaluation finds one army weakened: nothing of the
        // first one's findings may stand in for it.
        if (round == 1)
            for (CDivision* d : second->divisions) d->strength *= 0.5f;
        f->Evaluate();
        const float all = AIArmyStrength(*foe) + AIArmyStrength(*rising) + AIArmyStrength(*second);
        ASSERT_GT(AIArmyStrength(*rising), 0.0f);
        for (int id : {1, 2}) {
            const CAIFrontProvince* r = f->FindFrontProvince(id);
            ASSERT_NE(r, nullptr);
            EXPECT_FLOAT_EQ(r->threat, all) << "province " << id;
            EXPECT_EQ(r->enemyDivisionsAround, 6) << "province " << id;
        }
        ASSERT_EQ(f->EnemyRecords().size(), 1u);
        const CAIFrontProvince* e = f->EnemyRecords().front();
        EXPECT_EQ(std::vector<CUnit*>(e->armies.begin(), e->armies.end()), (std::vector<CUnit*>{foe, rising, second}));
        EXPECT_EQ(e->divisions, 6);
        EXPECT_EQ(f->GetEnemyDivisions(), 12);
        EXPECT_FLOAT_EQ(f->GetEnemyStrength(), all);
    }
}

// Enemy provinces whose ids share a remainder by 64 (11 and 75), both beside
// both front provinces, keep a record each, each found again from the second
// front province.
TEST_F(FrontRowTest, EnemyProvincesOfOneMarkKeepARecordEach) {
    own = Country(3);
    enemy = Country(4);
    for (int id : {1, 2}) Own(Prov(id), own);
    for (int id : {11, 75}) Own(Prov(id), enemy);
    Link(1, 2);
    for (int id : {11, 75}) {
        Link(1, id);
        Link(2, id);
    }
    own->capital = 2;
    enemy->capital = 11;
    BuildProvinceClusters();
    War(own, enemy);
    OwnArmy(enemy, 11, 3);
    OwnArmy(enemy, 75, 5);
    CAIFront* f = OnlyFront(StartKing(own));
    ASSERT_NE(f, nullptr);
    f->Evaluate();
    std::vector<std::pair<int, int>> records;
    for (const CAIFrontProvince* e : f->EnemyRecords()) records.emplace_back(e->province, e->divisions);
    EXPECT_EQ(records, (std::vector<std::pair<int, int>>{{11, 3}, {75, 5}}));
    for (int id : {1, 2}) {
        const CAIFrontProvince* r = f->FindFrontProvince(id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->enemyDivisionsAround, 8) << "province " << id;
    }
    EXPECT_EQ(f->GetEnemyDivisions(), 16);
}

TEST_F(FrontRowTest, EvenSpreadGivesEveryEmptyProvinceADivision) {
    MakeRow(3);
    CArmy* army = OwnArmy(own, 1, 3);
    PrefsOf(own).distributionVsAi = CAIFrontPrefs::kEven;
    CAIKing* king = StartKing(own);
    CAIFront* f = OnlyFront(king);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(army->agent, f);
    const int moves = executors.Count(kEventUnitAddDestination);
    f->Evaluate();
    EXPECT_EQ(f->FindFrontProvince(2)->divisions, 1);
    EXPECT_EQ(f->FindFrontProvince(3)->divisions, 1);
    EXPECT_EQ(army->DivisionCount(), 1);
    EXPECT_EQ(f->GetArmyList()->GetCount(), 3);
    EXPECT_GE(executors.Count(kEventUnitAddDestination) - moves, 2); // one order per leg
}

TEST_F(FrontRowTest, SpreadByThreatWithNoThreatMovesNothing) {
    MakeRow(3);
    CArmy* army = OwnArmy(own, 1, 3);
    PrefsOf(own).distributionVsAi = CAIFrontPrefs::kReactive;
    CAIKing* king = StartKing(own);
    CAIFront* f = OnlyFront(king);
    ASSERT_NE(f, nullptr);
    f->Evaluate(); // no enemy army anywhere: the threats sum to 0
    EXPECT_EQ(army->DivisionCount(), 3);
    EXPECT_EQ(f->GetArmyList()->GetCount(), 1);
}

// By threat and by importance alike the capital, facing the only enemy
// army, is owed the whole front and takes the one army from the province
// beside it, the only record over its share.
TEST_F(FrontRowTest, SpreadByThreatOrImportanceTakesFromTheRecordOverItsShare) {
    for (const int mode : {int{CAIFrontPrefs::kReactive}, int{CAIFrontPrefs::kDefensive}}) {
        SCOPED_TRACE(mode);
        MakeRow(2);
        OwnArmy(enemy, 11, 2);
        CArmy* army = OwnArmy(own, 2, 4);
        PrefsOf(own).distributionVsAi = mode;
        CAIFront* f = OnlyFront(StartKing(own));
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(army->agent, f);
        f->Evaluate();
        EXPECT_EQ(executors.LastMoveOf(army), 1);
        EXPECT_EQ(f->FindFrontProvince(1)->divisions, 4);
        EXPECT_EQ(f->FindFrontProvince(2)->divisions, 0);
        TearDown();
        SetUp();
    }
}

TEST_F(FrontRowTest, SmallArmiesMergeOnlyWhenArmiesOutnumberProvinces) {
    for (int provinces : {1, 2}) {
        SCOPED_TRACE(provinces);
        MakeRow(provinces);
        OwnArmy(own, 1, 1);
        OwnArmy(own, 1, 2);
        CAIKing* king = StartKing(own);
        CAIFront* f = OnlyFront(king);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->GetArmyList()->GetCount(), 2);
        f->Evaluate();
        EXPECT_EQ(f->GetArmyList()->GetCount(), provinces == 1 ? 1 : 2);
        // The army merged away counts no more among the front's divisions.
        EXPECT_EQ(f->GetEvaluatedDivisions(), provinces == 1 ? 1 : 3);
        // The next round starts from a fresh world.
        TearDown();
        SetUp();
    }
}

TEST_F(FrontRowTest, ArmyOfSixGivesADivisionAway) {
    MakeRow(1);
    CArmy* big = OwnArmy(own, 1, 6);
    CAIKing* king = StartKing(own);
    CAIFront* f = OnlyFront(king);
    ASSERT_NE(f, nullptr);
    f->Evaluate();
    EXPECT_EQ(big->DivisionCount(), 5);
    ASSERT_EQ(f->GetArmyList()->GetCount(), 2);
    EXPECT_EQ(f->GetArmyList()->CountDivisions(), 6);
}

TEST_F(FrontRowTest, PanicTiming) {
    struct Case {
        const char* name;
        bool human;
        int ticks;
        std::vector<bool> given; // after each evaluation
    } cases[] = {
        {"computer enemy: two in a row after the first", false, 5, {false, false, true}},
        {"human enemy: at once", true, 5, {true}},
        {"first five ticks never", false, 4, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRow(1, c.human);
        // Two more own provinces behind the front; the reserve stands in 3.
        Own(Prov(2), own);
        Own(Prov(3), own);
        Link(1, 2);
        Link(2, 3);
        FreeProvinceClusters();
        BuildProvinceClusters();
        OwnArmy(own, 1, 1);
        OwnArmy(enemy, 11, 10);
        CArmy* reserve = OwnArmy(own, 3, 2);
        CAIKing* king = StartKing(own);
        CAIFront* f = OnlyFront(king);
        ASSERT_NE(f, nullptr);
        ASSERT_NE(reserve->agent, f);
        f->SetTickCount(c.ticks);
        for (size_t i = 0; i < c.given.size(); ++i) {
            f->Evaluate();
            EXPECT_EQ(reserve->agent == f, c.given[i]) << "evaluation " << i;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FrontRowTest, ArmyStandingAloneIsNeverReleased) {
    MakeRow(2);
    CArmy* alone = OwnArmy(own, 1, 1);
    CAIKing* king = StartKing(own);
    CAIFront* f = OnlyFront(king);
    ASSERT_NE(f, nullptr);
    f->Evaluate();
    EXPECT_EQ(f->ChooseArmyToRelease(), nullptr);
    CArmy* second = OwnArmy(own, 1, 1);
    f->TakeUnit(second);
    CUnit* released = f->ChooseArmyToRelease();
    EXPECT_TRUE(released == alone || released == second);
}

// ---------------------------------------------------------------------------
// The King's fronts

TEST_F(FrontRowTest, ThreatenedProvincesGetOneFrontButColonialLandNone) {
    MakeRow(3);
    // 4: colonial land of the owner facing the enemy too.
    Own(Prov(4), own);
    Own(Prov(14), enemy);
    GetProvince(4)->lifeSustainability = 0;
    Link(3, 4);
    Link(4, 14);
    BuildProvinceClusters();
    CArmy* army = OwnArmy(own, 2, 2);
    CAIKing* king = StartKing(own);
    CAIFront* f = OnlyFront(king);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ProvinceCount(), 3);
    for (int id : {1, 2, 3}) EXPECT_EQ(GetProvince(id)->aiFront, f) << id;
    EXPECT_EQ(GetProvince(4)->aiFront, nullptr);
    EXPECT_EQ(army->agent, f);
    EXPECT_EQ(f->GetPriority(), 1000.0f);

    // Peace: every province is safe again, the front goes and its army
    // returns to the King.
    War(own, enemy, false);
    king->UpdateFronts();
    EXPECT_TRUE(king->GetFrontList().IsEmpty());
    EXPECT_TRUE(f->IsCancelled());
    for (int id : {1, 2, 3}) EXPECT_EQ(GetProvince(id)->aiFront, nullptr) << id;
    EXPECT_EQ(army->agent, king);
}

TEST_F(FrontRowTest, SplitClusterSplitsTheFront) {
    MakeRow(3);
    CArmy* west = OwnArmy(own, 1, 1);
    CArmy* east = OwnArmy(own, 3, 1);
    CAIKing* king = StartKing(own);
    CAIFront* f = OnlyFront(king);
    ASSERT_NE(f, nullptr);
    // The middle province is lost: two pieces of land remain.
    GetProvince(2)->controller = enemy;
    own->controlledProvinces.Remove(2);
    enemy->controlledProvinces.AddTail(2);
    FreeProvinceClusters();
    BuildProvinceClusters();
    king->UpdateFronts();
    CAIFront* a = GetProvince(1)->aiFront;
    CAIFront* b = GetProvince(3)->aiFront;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(GetProvince(2)->aiFront, nullptr);
    EXPECT_EQ(west->agent, a);
    EXPECT_EQ(east->agent, b);
    EXPECT_TRUE(king->GetFrontList().Contains(a));
    EXPECT_TRUE(king->GetFrontList().Contains(b));
    // Nothing the walk left behind names a front that is gone.
    king->UpdateFronts();
    DrainImmediate();
    for (int id : {1, 2, 3}) {
        if (CAIFront* g = GetProvince(id)->aiFront) {
            EXPECT_TRUE(king->GetFrontList().Contains(g)) << id;
        }
    }
}

TEST_F(FrontRowTest, EqualFrontsMergeIntoTheOneFoundSecond) {
    MakeRow(3);
    War(own, enemy, false);
    CAIKing* king = StartKing(own);
    ASSERT_TRUE(king->GetFrontList().IsEmpty());
    CAIFront* first = FrontOf(king, {1});
    CAIFront* second = FrontOf(king, {3});
    first->TakeUnit(OwnArmy(own, 1, 1));
    second->TakeUnit(OwnArmy(own, 3, 1));
    War(own, enemy);
    king->UpdateFronts();
    ASSERT_EQ(king->GetFrontList().GetCount(), 1);
    EXPECT_EQ(king->GetFrontList().First()->value, second);
    EXPECT_TRUE(first->IsCancelled());
    EXPECT_EQ(second->ProvinceCount(), 3);
    for (int id : {1, 2, 3}) EXPECT_EQ(GetProvince(id)->aiFront, second) << id;
    EXPECT_EQ(second->GetArmyList()->GetCount(), 2);
}

TEST_F(FrontRowTest, OldFrontIsDissolvedAndRebuiltInOneRun) {
    MakeRow(2);
    CArmy* army = OwnArmy(own, 1, 1);
    CAIKing* king = StartKing(own);
    CAIFront* old = OnlyFront(king);
    ASSERT_NE(old, nullptr);
    old->SetTickCount(51);
    king->UpdateFronts();
    CAIFront* fresh = OnlyFront(king);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(old->IsCancelled());
    EXPECT_EQ(fresh->ProvinceCount(), 2);
    EXPECT_EQ(army->agent, fresh);
}

TEST_F(FrontRowTest, DivisionRequests) {
    struct Case {
        const char* name;
        std::vector<int> garrison; // garrison armies' sizes in province 3
        int requesterHolds;        // divisions the requester holds in 2
        float minGarrison;
        bool agentless;            // one army in 3 without an agent
        int wanted, given;
    } cases[] = {
        {"no army may overshoot", {4, 4}, 0, 0.1f, false, 3, 0},
        {"garrison eligible at 10 of 40", {5, 5}, 30, 0.1f, false, 5, 5},
        {"garrison kept at 10 of 40 below 0.3", {5, 5}, 30, 0.3f, false, 5, 0},
        {"an army without an agent is nobody's", {}, 0, 0.1f, true, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        own = Country(3);
        for (int id : {1, 2, 3}) Own(Prov(id), own);
        Link(1, 2);
        Link(2, 3);
        own->capital = 1;
        BuildProvinceClusters();
        AiPrefsOf(*own)->minGarrisonShare = c.minGarrison;
        CAIKing* king = StartKing(own);
        auto* requester = Adopt(new TestPlan(king), king);
        for (int n : c.garrison) king->GetGarrisonPlan()->ReceiveArmy(OwnArmy(own, 3, n));
        for (int left = c.requesterHolds; left > 0; left -= 5) requester->TakeUnit(OwnArmy(own, 2, std::min(5, left)));
        if (c.agentless) OwnArmy(own, 3, 2);
        EXPECT_EQ(king->HandleDivisionRequest(c.wanted, requester, 1), c.given);
        TearDown();
        SetUp();
    }
}

// A front gives divisions to another front only while it keeps one for each
// of its provinces: its count is taken afresh after every army it gives.
TEST_F(FrontRowTest, AFrontGivesArmiesOnlyWhileItKeepsOnePerProvince) {
    struct Case {
        int sourceProvinces; // the giving front's, from 3 on
        int armies;          // of one division each, in 3
        int wanted, given;
    } cases[] = {{1, 3, 3, 2}, {1, 3, 1, 1}, {2, 3, 3, 1}, {1, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceProvinces << " provinces, " << c.armies << " armies, "
                                        << c.wanted << " wanted");
        own = Country(3);
        for (int id : {1, 2, 3, 4}) Own(Prov(id), own);
        Link(1, 2);
        Link(2, 3);
        Link(3, 4);
        own->capital = 1;
        BuildProvinceClusters();
        CAIKing* king = StartKing(own);
        CAIFront* asking = FrontOf(king, {1});
        CAIFront* source = c.sourceProvinces == 1 ? FrontOf(king, {3}) : FrontOf(king, {3, 4});
        source->SetTickCount(5);
        for (int i = 0; i < c.armies; ++i) source->TakeUnit(OwnArmy(own, 3, 1));
        EXPECT_EQ(king->HandleDivisionRequest(c.wanted, asking, 1), c.given);
        EXPECT_EQ(Divisions(*asking->GetArmyList()), c.given);
        EXPECT_EQ(Divisions(*source->GetArmyList()), c.armies - c.given);
        TearDown();
        SetUp();
    }
}

// ---------------------------------------------------------------------------
// Offensives

// An enemy province that also borders another front of ours is a priority
// target of the offensive; one facing this front alone is not. Own province
// 20 stands apart, on enemy province 12 only, and makes a front of its own.
TEST_F(FrontRowTest, AnEnemyProvinceBesideAnotherOwnFrontIsAPriorityTarget) {
    MakeRow(2);
    Own(Prov(20), own);
    Link(20, 12);
    FreeProvinceClusters();
    BuildProvinceClusters();
    OwnArmy(own, 1, 1);
    CAIKing* king = StartKing(own);
    ASSERT_EQ(king->GetFrontList().GetCount(), 2);
    CAIFront* f = nullptr;
    for (CAIFront* g : king->GetFrontList())
        if (g->FindFrontProvince(1)) f = g;
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->FindFrontProvince(20), nullptr);
    f->Evaluate();
    f->Offensive(0);
    std::map<int, bool> marks;
    std::map<int, int> priorities;
    for (const CAIFrontProvince* e : f->EnemyRecords()) {
        marks[e->province] = e->priorityTarget;
        priorities[e->province] = e->attackPriority - 15 * GetProvince(e->province)->GetPopCount();
    }
    EXPECT_EQ(marks, (std::map<int, bool>{{11, false}, {12, true}}));
    // 100 for each own neighbour (12 has two, 20 among them), the enemy's
    // capital 11 and the priority target 12 above every other reason.
    EXPECT_EQ(priorities, (std::map<int, int>{{11, 100 + 100100}, {12, 200 + 200000}}));
}

// The enemy's armies marching through a target count with its defenders
// when they arrive within the reinforcement days: a strong column on its way
// into a weakly held province calls the attack off; one that arrives too
// late, or a column with no path through the target, does not.
TEST_F(FrontRowTest, MarchingEnemyArmiesDefendATargetOnlyWhenTheyArriveInTime) {
    struct Case {
        const char* name;
        bool throughTarget;
        int reinforcementDays;
        int orders;
    } cases[] = {
        {"no column on the way", false, 1000, 1},
        {"a column arriving in time", true, 1000, 0},
        {"a column arriving too late", true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRow(1);
        // Enemy province 15 lies beside the target 11 only, out of the front's sight.
        Own(Prov(15), enemy);
        Link(15, 11);
        FreeProvinceClusters();
        BuildProvinceClusters();
        CArmy* weak = OwnArmy(enemy, 11, 1);
        for (CDivision* d : weak->divisions) d->strength = d->elan = 1.0f;
        CArmy* column = OwnArmy(enemy, 15, 5);
        column->path.AddTail(c.throughTarget ? 11 : 15);
        OwnArmy(own, 1, 3);
        PrefsOf(own).recklessness = 3;
        PrefsOf(own).enemyReinforcementDays = c.reinforcementDays;
        CAIFront* f = OnlyFront(StartKing(own));
        ASSERT_NE(f, nullptr);
        f->Evaluate();
        const int before = executors.Count(kEventUnitAddDestination);
        f->Offensive(0);
        EXPECT_EQ(executors.Count(kEventUnitAddDestination) - before, c.orders);
        TearDown();
        SetUp();
    }
}

// Two targets of one controller, each with its own columns marching through
// it and one column through both: every target counts the columns on their
// way through it, and only those, in the order of the controller's units.
TEST_F(FrontRowTest, MarchingArmiesReinforceEachTargetTheyPassThrough) {
    MakeRow(2);
    Own(Prov(15), enemy);
    Own(Prov(16), enemy);
    Link(15, 11);
    Link(16, 12);
    FreeProvinceClusters();
    BuildProvinceClusters();
    CArmy* weak11 = OwnArmy(enemy, 11, 1);
    CArmy* weak12 = OwnArmy(enemy, 12, 1);
    CArmy* toTwelve = OwnArmy(enemy, 16, 2);
    toTwelve->path.AddTail(12);
    CArmy* both = OwnArmy(enemy, 15, 2);
    both->path.AddTail(11);
    both->path.AddTail(12);
    CArmy* standing = OwnArmy(enemy, 15, 2);
    CArmy* toEleven = OwnArmy(enemy, 15, 2);
    toEleven->path.AddTail(11);
    // The enemy is weak: an order is given, and before it every target's
    // reinforcements are looked for.
    for (CArmy* a : {weak11, weak12, toTwelve, both, standing, toEleven})
        for (CDivision* d : a->divisions) d->strength = d->elan = 1.0f;
    OwnArmy(own, 1, 5);
    OwnArmy(own, 2, 5);
    PrefsOf(own).recklessness = 3;
    PrefsOf(own).enemyReinforcementDays = 1000;
    CAIFront* f = OnlyFront(StartKing(own));
    ASSERT_NE(f, nullptr);
    f->Evaluate();
    const int before = executors.Count(kEventUnitAddDestination);
    f->Offensive(0);
    EXPECT_GT(executors.Count(kEventUnitAddDestination), before);
    std::map<int, std::vector<const CUnit*>> armies;
    for (const CAIFrontProvince* e : f->EnemyRecords())
        armies[e->province].assign(e->armies.begin(), e->armies.end());
    EXPECT_EQ(armies[11], (std::vector<const CUnit*>{weak11, both, toEleven}));
    EXPECT_EQ(armies[12], (std::vector<const CUnit*>{weak12, toTwelve, both}));
}

TEST_F(FrontRowTest, OnlyFreeArmyStaysAsReserveUnlessReckless) {
    struct Case {
        int recklessness;
        int orders;
        int skipped;
    } cases[] = {{1, 0, 1}, {3, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recklessness);
        MakeRow(3);
        // 11 also faces 2, so 2 borders two enemy provinces; the enemy's
        // capital lies opposite 3, where no army stands.
        Link(2, 11);
        FreeProvinceClusters();
        BuildProvinceClusters();
        enemy->capital = 13;
        for (int id : {11, 12, 13}) {
            CArmy* weak = OwnArmy(enemy, id, 1);
            for (CDivision* d : weak->divisions) d->strength = d->elan = 1.0f;
        }
        CArmy* only = OwnArmy(own, 2, 1);
        PrefsOf(own).recklessness = c.recklessness;
        PrefsOf(own).distributionVsAi = CAIFrontPrefs::kReactive;
        CAIKing* king = StartKing(own);
        CAIFront* f = OnlyFront(king);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(only->agent, f);
        f->Evaluate();
        const int before = executors.Count(kEventUnitAddDestination);
        f->Offensive(0);
        EXPECT_EQ(executors.Count(kEventUnitAddDestination) - before, c.orders);
        EXPECT_EQ(f->GetSkipCount(), c.skipped);
        TearDown();
        SetUp();
    }
}

// A front province's threat comes from its neighbours held by countries at
// war with the owner, however the controllers of the neighbours alternate:
// at war, at peace, at war again, nobody, another enemy, at peace.
TEST_F(FrontRowTest, ThreatComesOnlyFromNeighboursAtWarInAnyOrder) {
    own = Country(3);
    enemy = Country(4);
    CCountry* second = Country(5);
    CCountry* neutral = Country(6);
    Own(Prov(1), own);
    struct Neighbour {
        int province;
        CCountry* controller;
        int divisions;
    } neighbours[] = {{11, enemy, 1}, {12, neutral, 2}, {13, enemy, 4}, {14, nullptr, 0}, {15, second, 8}, {16, neutral, 16}};
    for (const Neighbour& n : neighbours) {
        CProvince& p = Prov(n.province);
        if (n.controller) Own(p, n.controller);
        Link(1, n.province);
    }
    own->capital = 1;
    enemy->capital = 11;
    second->capital = 15;
    neutral->capital = 12;
    BuildProvinceClusters();
    War(own, enemy);
    War(own, second);
    for (const Neighbour& n : neighbours)
        if (n.controller) OwnArmy(n.controller, n.province, n.divisions);
    CAIFront* f = OnlyFront(StartKing(own));
    ASSERT_NE(f, nullptr);
    f->Evaluate();
    const CAIFrontProvince* r = f->FindFrontProvince(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->enemyDivisionsAround, 1 + 4 + 8);
    std::vector<int> enemies;
    for (const CAIFrontProvince* e : f->EnemyRecords()) enemies.push_back(e->province);
    EXPECT_EQ(enemies, (std::vector<int>{11, 13, 15}));
}

// The armies standing in one enemy province belong to countries in any
// order, at war with the front's owner or not: each army counts by its own
// owner, also where the owner before it or the province's controller
// answers otherwise.
TEST_F(FrontRowTest, ThreatInAnEnemyProvinceCountsEachArmyByItsOwner) {
    own = Country(3);
    enemy = Country(4);
    CCountry* second = Country(5);
    CCountry* neutral = Country(6);
    Own(Prov(1), own);
    Own(Prov(11), enemy);
    Own(Prov(12), neutral);
    Link(1, 11);
    Link(1, 12);
    own->capital = 1;
    enemy->capital = 11;
    second->capital = 21;
    neutral->capital = 12;
    Own(Prov(21), second);
    BuildProvinceClusters();
    War(own, enemy);
    War(own, second);
    struct Army {
        CCountry* owner;
        int divisions;
    } armies[] = {{neutral, 1}, {neutral, 2}, {enemy, 4}, {neutral, 8}, {second, 16}, {second, 32}, {neutral, 64}};
    for (const Army& a : armies) OwnArmy(a.owner, 11, a.divisions);
    // The neutral province beside holds an army of the enemy's: no record,
    // no threat, the province not being the enemy's.
    OwnArmy(enemy, 12, 128);
    CAIFront* f = OnlyFront(StartKing(own));
    ASSERT_NE(f, nullptr);
    f->Evaluate();
    const CAIFrontProvince* r = f->FindFrontProvince(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->enemyDivisionsAround, 4 + 16 + 32);
    ASSERT_EQ(f->EnemyRecords().size(), 1u);
    const CAIFrontProvince* e = f->EnemyRecords().front();
    EXPECT_EQ(e->province, 11);
    EXPECT_EQ(e->divisions, 4 + 16 + 32);
    std::vector<int> owners;
    for (const CUnit* u : e->armies) owners.push_back(u->owner->GetIndex());
    EXPECT_EQ(owners, (std::vector<int>{4, 5, 5}));
}

// An offensive gathers its attackers only from the front provinces beside
// its target, also where a province beyond shares the target's neighbour's
// id remainder by 64 (1 and 65, 11 and 75). The army beside the enemy's
// capital 11, the first target, is retreating: the one beside 75 must not
// stand in for it.
TEST_F(FrontRowTest, AttackersComeOnlyFromBesideTheirTarget) {
    own = Country(3);
    enemy = Country(4);
    for (int id : {1, 65}) Own(Prov(id), own);
    for (int id : {11, 75}) Own(Prov(id), enemy);
    Link(1, 65);
    Link(1, 11);
    Link(65, 75);
    own->capital = 1;
    enemy->capital = 11;
    BuildProvinceClusters();
    War(own, enemy);
    for (int id : {11, 75}) {
        CArmy* weak = OwnArmy(enemy, id, 1);
        for (CDivision* d : weak->divisions) d->strength = d->elan = 1.0f;
    }
    CArmy* west = OwnArmy(own, 1, 3);
    west->retreating = true;
    CArmy* east = OwnArmy(own, 65, 3);
    PrefsOf(own).recklessness = 3;
    // An even spread: the evaluation moves neither army.
    PrefsOf(own).distributionVsAi = 0;
    CAIFront* f = OnlyFront(StartKing(own));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->ProvinceCount(), 2);
    f->Evaluate();
    f->Offensive(0);
    EXPECT_EQ(executors.LastMoveOf(west), 0);
    EXPECT_EQ(executors.LastMoveOf(east), 75);
    for (auto [unit, province] : executors.moves) EXPECT_NE(province, 11) << "unit " << unit;
}

// The spread takes from the nearest donor first, also when the search meets
// it first by a longer way round: 1 needs a division and reaches 4 through
// 2 and itself before it reaches 3 through 2, and 4 directly last.
TEST_F(FrontRowTest, SpreadTakesFromTheNearestDonorFoundByAnyWay) {
    own = Country(3);
    enemy = Country(4);
    for (int id : {1, 2, 3, 4, 5}) {
        Own(Prov(id), own);
        Own(Prov(10 + id), enemy);
    }
    Link(1, 2);
    Link(1, 4);
    Link(2, 3);
    Link(2, 5);
    Link(5, 4);
    for (int id : {1, 2, 3, 4, 5}) Link(id, 10 + id);
    own->capital = 1;
    enemy->capital = 11;
    BuildProvinceClusters();
    War(own, enemy);
    CArmy* near = OwnArmy(own, 4, 1);
    OwnArmy(own, 4, 1);
    CArmy* far = OwnArmy(own, 3, 1);
    OwnArmy(own, 3, 1);
    PrefsOf(own).distributionVsAi = 0;
    CAIFront* f = OnlyFront(StartKing(own));
    ASSERT_NE(f, nullptr);
    std::vector<int> order;
    for (const CAIFrontProvince* r : f->Records()) order.push_back(r->province);
    // 1 and then 2 ask first.
    ASSERT_EQ(order.size(), 5u);
    ASSERT_EQ(std::vector<int>(order.begin(), order.begin() + 2), (std::vector<int>{1, 2}));
    f->Evaluate();
    // 1 first, from 4; then 2 from 3, its own neighbour.
    EXPECT_EQ(executors.LastMoveOf(near), 1);
    EXPECT_EQ(executors.LastMoveOf(far), 2);
}

// A province's enemy neighbours, however their controllers and their land
// follow each other: the front faces a human when any of them is held by
// one, and the province borders wasteland only when all of them are.
TEST_F(FrontRowTest, HumanEnemyAndWastelandFoundAmongAllEnemyNeighbours) {
    struct Neighbour {
        char controller; // 'a', 'b': computer enemies; 'h': a human enemy
        int life;
    };
    struct Case {
        const char* name;
        std::vector<Neighbour> neighbours;
        bool human, wasteland;
    };
    const Case cases[] = {
        {"computers only", {{'a', 0}, {'a', 0}, {'b', 0}}, false, true},
        {"the human last, after one computer twice", {{'a', 0}, {'a', 0}, {'h', 0}}, true, true},
        {"the human first", {{'h', 0}, {'a', 0}, {'a', 0}}, true, true},
        {"the human between two computers", {{'a', 0}, {'h', 0}, {'a', 0}}, true, true},
        {"land to live on first", {{'a', 5}, {'a', 0}, {'b', 0}}, false, false},
        {"land to live on between wastes", {{'a', 0}, {'b', 5}, {'a', 0}}, false, false},
        {"land to live on last", {{'a', 0}, {'a', 0}, {'h', 5}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCountry* human = HumanCountry(6);
        own = Country(3);
        CCountry* a = Country(4);
        CCountry* b = Country(5);
        Own(Prov(1), own);
        own->capital = 1;
        int id = 11;
        for (const Neighbour& n : c.neighbours) {
            CProvince& p = Prov(id);
            Own(p, n.controller == 'h' ? human : n.controller == 'a' ? a : b);
            p.lifeSustainability = n.life;
            Link(1, id++);
        }
        BuildProvinceClusters();
        War(own, a);
        War(own, b);
        War(own, human);
        CAIFront* f = OnlyFront(StartKing(own));
        ASSERT_NE(f, nullptr);
        f->Evaluate();
        const CAIFrontProvince* r = f->FindFrontProvince(1);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(f->EnemyRecords().size(), c.neighbours.size());
        EXPECT_EQ(f->FacesHuman(), c.human);
        EXPECT_EQ(r->wastelandOnly, c.wasteland);
        // The next case starts from a fresh world.
        TearDown();
        SetUp();
    }
}
