// The foreign minister's planning pass: candidates and their cooldowns, the
// peacetime pass without diplomats and the wartime annexation.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "AgentFixture.h"
#include "ai/AIForeignMinister.h"
#include "ai/AIPrefs.h"
#include "core/Random.h"
#include "world/Rankings.h"
#include "military/Alliance.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "world/Geography.h"
#include "world/Province.h"
#include "world/Technology.h"

namespace {

class MinisterPassTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        for (int i : {3, 4, 5}) Country(i);
        minister = new CAIForeignMinister(Root(Country(3)));
        minister->AssignNewId();
        owned.push_back(minister);
    }
    // 3 borders 4 by provinces 1 and 2, with the stronger army; its
    // army of two divisions (removed from its list by the caller).
    CArmy* Neighbours() {
        CCountry* us = Country(3);
        CCountry* them = Country(4);
        Own(Prov(1), us);
        Own(Prov(2), them);
        Link(1, 2);
        us->capital = 1;
        them->capital = 2;
        us->borderNeighbours[4] = true;
        them->borderNeighbours[3] = true;
        us->militaryScore = us->landScore = 100.0f;
        CArmy* army = MakeArmy(us, 0, 2);
        us->units.AddTail(army);
        return army;
    }
    // A started war of the attacker against the defender, alone on their
    // sides, with their at-war flags.
    void StartWar(int attacker, int defender) {
        auto* war = new CWar;
        war->attackers = new CAlliance;
        war->defenders = new CAlliance;
        war->attackers->Init();
        war->defenders->Init();
        war->attackers->members.AddTail(attacker);
        war->defenders->members.AddTail(defender);
        war->AssignNewId();
        WorldWars().AddTail(war);
        War(Country(attacker), Country(defender));
    }
    CAIForeignMinister* minister = nullptr;
};

// The index of each country's wars or alliances: each country's entries in
// the order added, one added twice in a row kept once (twice when another
// came between), and a rebuild keeps none of the last build's (neither its
// entries nor which entry each country was last given).
TEST(CountryEntryIndex, KeepsEachCountrysEntriesInOrder) {
    int e[4] = {};
    struct SAdd {
        int country, entry;
    };
    struct SBuild {
        std::vector<SAdd> adds;
        std::vector<std::vector<int>> expected; // entries by country 0..3
    };
    const SBuild builds[] = {
        {{{2, 0}, {0, 1}, {2, 1}, {2, 1}, {2, 0}, {3, 2}, {0, 3}},
         {{1, 3}, {}, {0, 1, 0}, {2}}},
        // The entries each country was last given, given first again.
        {{{2, 0}, {3, 2}, {0, 3}}, {{3}, {}, {0}, {2}}},
        {{{1, 3}}, {{}, {3}, {}, {}}},
        {{}, {{}, {}, {}, {}}},
    };
    CCountryEntryIndex<int> index;
    EXPECT_FALSE(index.Built(4));
    for (const SBuild& b : builds) {
        index.Begin(4);
        for (const SAdd& a : b.adds) index.Add(a.country, &e[a.entry]);
        index.End();
        EXPECT_TRUE(index.Built(4));
        for (int c = 0; c < 4; ++c) {
            std::vector<int> got;
            for (int* p : index.Of(c)) got.push_back(static_cast<int>(p - e));
            EXPECT_EQ(got, b.expected[c]) << "country " << c << ", build of " << b.adds.size();
        }
    }
}

TEST_F(MinisterPassTest, CandidatesWaitForTheCooldown) {
    struct Case {
        const char* name;
        int kind;
        int daysSinceCooldown; // negative: the cooldown lies ahead
        bool recorded;
    };
    const Case cases[] = {
        {"computer, cooldown ahead", CONTROLLER_COMPUTER, -1, false},
        {"computer, cooldown today", CONTROLLER_COMPUTER, 0, true},
        {"human, 44 days after", CONTROLLER_LOCAL_HUMAN, 44, false},
        {"human, 45 days after", CONTROLLER_LOCAL_HUMAN, 45, true},
        {"remote human, 10 days after", CONTROLLER_REMOTE_HUMAN, 10, false},
    };
    Country(3)->influence = 0.0f; // the pass itself records nothing
    for (const Case& c : cases) {
        SetControllerKind(4, c.kind);
        CDate cooldown = today;
        cooldown.AddDays(-c.daysSinceCooldown);
        Country(3)->diplomaticDates[4] = cooldown;
        minister->Run(); // resets the best candidate (and finds nothing here)
        GetScheduler().Reset();
        minister->RecordCandidate(4, 4, 60.0f, 1.0f);
        EXPECT_EQ(minister->GetBestScore() == 60.0f, c.recorded) << c.name;
    }
    // Only a higher score replaces the best.
    SetControllerKind(4, CONTROLLER_COMPUTER);
    minister->Run();
    GetScheduler().Reset();
    minister->RecordCandidate(4, 4, 60.0f, 1.0f);
    minister->RecordCandidate(21, 5, 60.0f, 1.0f);
    EXPECT_EQ(minister->GetChosenAction(), 4);
    minister->RecordCandidate(21, 5, 61.0f, 1.0f);
    EXPECT_EQ(minister->GetChosenAction(), 21);
    EXPECT_EQ(minister->GetChosenTarget(), 5);
}

TEST_F(MinisterPassTest, WithoutADiplomatPeacetimeRecordsNothing) {
    Country(3)->influence = 0.5f;
    minister->PlanPeacetime();
    EXPECT_EQ(minister->GetBestScore(), 0.0f);
    EXPECT_EQ(minister->GetChosenTarget(), 0);
}

TEST_F(MinisterPassTest, AnAnnexableEnemyScores1000First) {
    CProvince& capital = Prov(1);
    Own(capital, Country(4));
    capital.controller = Country(3);
    Country(4)->capital = 1;
    StartWar(3, 4);
    ASSERT_TRUE(Country(3)->CanAnnexNation(4));
    minister->PlanWartime();
    EXPECT_EQ(minister->GetChosenAction(), 14);
    EXPECT_EQ(minister->GetChosenTarget(), 4);
    EXPECT_EQ(minister->GetBestScore(), 1000.0f);
}

// A pass reads our war and alliance flags as they stood when its index was
// taken, each pass afresh; without the index it reads them as they stand.
TEST_F(MinisterPassTest, APassReadsOurWarAndAllianceFlagsAsItsIndexFoundThem) {
    CCountry* us = Country(3);
    us->influence = 5.0f;
    us->cash = 1000000.0f;
    CRelation* toward4 = us->GetRelationTable()->Get(4);
    // Allied: in one alliance or on one side of a war.
    struct Flags {
        bool atWar;
        bool sameAlliance;
        bool sameWarSide;
    };
    const auto set = [&](Flags f) {
        toward4->atWar = f.atWar;
        toward4->sameAlliance = f.sameAlliance;
        toward4->sameWarSide = f.sameWarSide;
    };
    const auto expect = [&](Flags f, const char* when) {
        EXPECT_EQ(minister->AtWarWithUs(4), f.atWar) << when;
        EXPECT_EQ(minister->AlliedWithUs(4), f.sameAlliance || f.sameWarSide) << when;
        // At war, nobody is worth our influence.
        EXPECT_EQ(minister->EvaluateInfluence(4) == -1.0f, f.atWar) << when;
    };
    const Flags cases[] = {{false, false, false}, {true, false, false}, {false, true, false},
                           {true, true, false},   {false, false, true}, {true, false, true}};
    // Each pass after the last, the flags changed between them.
    for (const Flags& taken : cases)
        for (const Flags& later : cases) {
            set(taken);
            minister->TakeIndexes();
            expect(taken, "in the pass");
            minister->DropPassIndex();
            set(later);
            expect(later, "after the pass");
        }
}

} // namespace

namespace {

TEST_F(MinisterPassTest, AWarWaitsForTheGarrisonButBecomesThePreparationTarget) {
    // 4 has no army and a deep quarrel with 3, so a war scores above 50.
    CCountry* us = Country(3);
    CArmy* army = Neighbours();
    us->GetRelationTable()->Get(4)->SetValue(-200.0f);
    ASSERT_TRUE(us->CanDeclareWar(4, false));
    int seen = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        SeedGameRandom(seed);
        const float unguarded = minister->EvaluateWar(4);
        if (minister->GetPreparedWarTarget() != 4) continue; // not above 50 with this draw
        ++seen;
        EXPECT_EQ(unguarded, -1.0f) << seed;
        // With the border province held the same draw is a war above 50.
        army->province = 1;
        GetProvince(1)->AddUnit(army);
        SeedGameRandom(seed);
        EXPECT_GT(minister->EvaluateWar(4), 50.0f) << seed;
        GetProvince(1)->RemoveUnit(army);
        army->province = 0;
        us->influence = 0.0f; // a new pass forgets the preparation target
        minister->Run();
        us->influence = 2.0f;
        GetScheduler().Reset();
    }
    EXPECT_GT(seen, 0);
    us->units.Remove(army);
}

// Every pass that weighs anything finds the worst enemy afresh: one at war
// (even without a diplomat, for its peace moves) and one at peace with a
// diplomat. 4 (our enemy in the war, or in a deep quarrel with us at peace)
// is the worst enemy; the pass finds it after the worst enemy was last found
// as 5.
TEST_F(MinisterPassTest, APassThatWeighsFindsTheWorstEnemy) {
    struct Case {
        const char* name;
        bool atWar;
        float influence;
    };
    const Case cases[] = {{"at war, no diplomat", true, 0.0f}, {"at peace, a diplomat", false, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCountry* us = Country(3);
        CRelationTable* table = us->GetRelationTable();
        table->Get(5)->SetValue(-200.0f);
        table->Get(4)->SetValue(0.0f);
        ASSERT_EQ(minister->FindWorstEnemy(), 5);
        table->Get(5)->SetValue(0.0f);
        table->Get(4)->SetValue(-200.0f);
        if (c.atWar) {
            StartWar(3, 4);
            table->RecomputeWarFlags();
            ASSERT_TRUE(us->IsAtWar());
        }
        us->influence = c.influence;
        minister->Run();
        GetScheduler().Reset();
        EXPECT_EQ(minister->GetWorstEnemy(), 4);
        TearDown();
        SetUp();
    }
}

TEST_F(MinisterPassTest, AWarWeighedAfterAPassCountsOurArmyAsItStandsThen) {
    // A pass keeps what it reads of our army only while it scores: once the
    // army is gone, a war weighed after the pass is out of the question.
    CCountry* us = Country(3);
    CArmy* army = Neighbours();
    us->influence = 0.0f; // the pass itself records and posts nothing
    minister->Run();
    GetScheduler().Reset();
    us->influence = 2.0f;
    SeedGameRandom(7);
    ASSERT_GT(minister->EvaluateWar(4), -1.0f);
    us->units.Remove(army);
    SeedGameRandom(7);
    EXPECT_EQ(minister->EvaluateWar(4), -1.0f);
}

// The province a colonial war would be fought over: of our unowned claims in
// id order, the first whose area holds a province claimed by another (and
// unowned) or owned by another gives that area's lowest such id, whatever
// the order the area lists its provinces in.
// The owners whose land a route from our capital to each other cluster of
// ours crosses, and in a war first the routes from each enemy's capital to
// our clusters: the ones we may not pass (no access from them, no
// alliance), each once, in the order the routes meet them. Land: our
// capital 1 - 2 (country 4) - 3 (country 5, who lets us pass) - 10 (ours)
// - 41 (country 11) - 40 (the capital of our enemy 7); 20 ours and 30
// (country 6) are islands no land route reaches.
TEST_F(MinisterPassTest, AccessIsWantedFromTheOwnersOnOurLandRoutes) {
    CCountry* us = Country(3);
    for (int i : {6, 7, 11}) Country(i);
    const std::pair<int, int> land[] = {{1, 3}, {2, 4}, {3, 5}, {10, 3}, {41, 11}, {40, 7}, {20, 3}, {30, 6}};
    for (const auto& [id, owner] : land) Own(Prov(id), Country(owner));
    for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {3, 10}, {10, 41}, {41, 40}}) Link(a, b);
    us->capital = 1;
    Country(7)->capital = 40;
    us->GetRelationTable()->Get(5)->militaryAccess = 1;
    BuildProvinceClusters();
    ASSERT_NE(us->GetCapitalCluster(), GetProvince(10)->cluster);
    minister->CollectAccessNeeds();
    EXPECT_EQ(minister->AccessList(), std::vector<int>({4}));
    // At war the enemy's routes to us come first.
    War(us, Country(7));
    us->GetRelationTable()->RecomputeWarFlags();
    ASSERT_TRUE(us->IsAtWar());
    minister->CollectAccessNeeds();
    EXPECT_EQ(minister->AccessList(), std::vector<int>({11, 4}));
    War(us, Country(7), false);
}

TEST_F(MinisterPassTest, ColonialWarProvinceIsTheLowestRivalOfTheFirstContestedArea) {
    ClearGeographyLists();
    CCountry* us = Country(3);
    CCountry* them = Country(4);
    const struct {
        int id;
        int area;
        int claimant; // 0: none
        CCountry* owner;
    } provinces[] = {
        {12, 50, 0, us},      // ours: no rival
        {7, 50, 0, them},     // a rival
        {10, 50, 3, nullptr}, // our claim in the contested area
        {5, 50, 5, nullptr},  // the lowest rival
        {8, 51, 3, nullptr},  // our first claim, in an area without rivals
        {9, 51, 3, nullptr},
        {3, 52, 4, them},     // a rival in an area we claim nothing in
    };
    for (const auto& p : provinces) {
        CProvince& province = Prov(p.id);
        province.area = p.area;
        province.SetClaimant(p.claimant);
        if (p.owner) Own(province, p.owner);
        AreaProvinces(p.area).AddTail(&province);
    }
    EXPECT_EQ(minister->FindColonialWarProvince(), 5);
    // Without the claimed rival the owned one is the lowest.
    GetProvince(5)->SetClaimant(0);
    EXPECT_EQ(minister->FindColonialWarProvince(), 7);
    // Our claims are as the claimants stand at each call: without our claim
    // in the contested area there is no such province, with it again there
    // is, and a claim of ours made there later counts as well.
    GetProvince(10)->SetClaimant(0);
    EXPECT_EQ(minister->FindColonialWarProvince(), -1);
    GetProvince(10)->SetClaimant(3);
    EXPECT_EQ(minister->FindColonialWarProvince(), 7);
    GetProvince(10)->SetClaimant(0);
    CProvince& late = Prov(11);
    late.area = 50;
    AreaProvinces(50).AddTail(&late);
    late.SetClaimant(3);
    EXPECT_EQ(minister->FindColonialWarProvince(), 7);
    ClearGeographyLists();
}

} // namespace

namespace {

// An alliance offer leaves out the border neighbour most likely to fight us:
// (200 - relation) / 8 times its strength against ours, never the country
// asked nor our worst enemy. A pass weighs the neighbours once for all its
// candidates; a candidate weighed alone reads them itself.
TEST_F(MinisterPassTest, AnAllianceLeavesOutTheNeighbourMostLikelyToFightUs) {
    CCountry* us = Country(3);
    CArmy* army = Neighbours(); // 4 borders us
    struct Neighbour {
        int index;
        float relation;
        float strength;
    };
    // Weights 150 for 7 and 125 for 6 (each a sure draw); 8, at war with
    // us, is the worst enemy and would weigh 250.
    const Neighbour neighbours[] = {{4, 200.0f, 300.0f}, {6, -200.0f, 250.0f}, {7, -200.0f, 300.0f}, {8, -200.0f, 500.0f}};
    for (const Neighbour& n : neighbours) {
        CCountry* c = Country(n.index);
        us->borderNeighbours[n.index] = true;
        c->borderNeighbours[3] = true;
        c->militaryScore = n.strength;
        us->GetRelationTable()->Get(n.index)->SetValue(n.relation);
    }
    us->influence = 2.0f;
    us->cash = 1.0e6f;
    StartWar(3, 8);
    us->GetRelationTable()->RecomputeWarFlags();
    ASSERT_TRUE(us->IsAtWar());

    // In a pass at war only the friendly 4 is worth an alliance.
    SeedGameRandom(3);
    minister->Run();
    GetScheduler().Reset();
    ASSERT_EQ(minister->GetWorstEnemy(), 8);
    ASSERT_EQ(minister->GetChosenAction(), 1);
    ASSERT_EQ(minister->GetChosenTarget(), 4);
    EXPECT_EQ(minister->GetAllianceException(), 7);

    // Asked alone, 7 (no quarrel now and next to our enemy, but strong
    // enough to weigh 300) is never its own exception: 6 is.
    us->GetRelationTable()->Get(7)->SetValue(0.0f);
    Country(7)->militaryScore = 1200.0f;
    Country(7)->borderNeighbours[8] = true;
    SeedGameRandom(3);
    const float score = minister->EvaluateAlliance(7);
    ASSERT_GT(score, 0.0f);
    minister->RecordCandidate(1, 7, score + minister->GetBestScore(), 1.0f);
    EXPECT_EQ(minister->GetChosenTarget(), 7);
    EXPECT_EQ(minister->GetAllianceException(), 6);
    us->units.Remove(army);
}

} // namespace

namespace {

// Forty countries around us (3), each with its own relation, border, capital,
// strengths, prestige, government, badboy, ranking position and preference
// values, two of them at war with each other (so that weighing an alliance
// with one weighs a war on the other), and peace treaties of ours both ways
// round. A pass reads what its index took at its start (our flags, the wars
// that may be declared, our peace treaties); the evaluations must score every
// target, and draw from the shared generator, exactly as without the index,
// and each input changed between two passes must reach the second.
class MinisterPassIndexTest : public MinisterPassTest {
protected:
    static constexpr int kFirst = 4;
    static constexpr int kLast = 43;
    void SetUp() override {
        MinisterPassTest::SetUp();
        CCountry* us = Country(3);
        Prov(1).continent = 1;
        Own(Prov(1), us);
        us->capital = 1;
        us->militaryScore = us->landScore = 100.0f;
        us->prestige = 40.0f;
        us->influence = 5.0f;
        CArmy* army = MakeArmy(us, 0, 2);
        us->units.AddTail(army);
        m_Army = army;
        delete us->aiPrefs; // the country owns its preferences
        us->aiPrefs = m_Prefs = new CAIPrefs;
        for (int t = kFirst; t <= kLast; ++t) {
            CCountry* c = Country(t);
            CProvince& capital = Prov(100 + t, kTopologyPlains, 37 * t % 900 + 50, 53 * t % 400 + 20);
            Own(capital, c);
            c->capital = capital.number;
        }
        MakeWar(5, 6);
        War(Country(5), Country(6));
        // Peace treaties both ways round, and one between two others.
        CreatePeaceTreaty(3, 7);
        CreatePeaceTreaty(8, 3);
        CreatePeaceTreaty(9, 10);
        Scramble(1);
    }
    void TearDown() override {
        Country(3)->units.Remove(m_Army);
        ClearCountryRankings();
        MinisterPassTest::TearDown();
    }
    // A small generator of the test's own for the world's values.
    int Next(int n) {
        m_State = m_State * 1103515245u + 12345u;
        return static_cast<int>((m_State >> 8) % static_cast<uint32_t>(n));
    }
    void Scramble(uint32_t seed) {
        m_State = seed;
        CCountry* us = Country(3);
        for (int t = kFirst; t <= kLast; ++t) {
            CCountry* c = Country(t);
            us->GetRelationTable()->Get(t)->SetValue(static_cast<float>(Next(400) - 200));
            us->borderNeighbours[t] = Next(3) == 0;
            c->borderNeighbours[kFirst + Next(kLast - kFirst + 1)] = true;
            c->militaryScore = static_cast<float>(Next(300));
            c->landScore = static_cast<float>(Next(300));
            c->prestige = static_cast<float>(Next(200));
            c->government = Next(5);
            c->badboy = static_cast<float>(Next(30));
            c->primitive = Next(8) == 0;
            GetProvince(c->capital)->continent = Next(2);
        }
        Rank(seed);
        m_Prefs->combat = {{kFirst + Next(40), 1 + Next(6)}, {kFirst + Next(40), 1 + Next(6)}};
        m_Prefs->befriend = {{kFirst + Next(40), Next(60)}, {kFirst + Next(40), Next(60)}};
        m_Prefs->protect = {{kFirst + Next(40), Next(60)}};
        us->cash = 200.0f + static_cast<float>(Next(200));
    }
    // The forty in a shuffled total ranking, us at the position given.
    void Rank(uint32_t seed, int ourPosition = 20) {
        std::vector<int> order;
        for (int t = kFirst; t <= kLast; ++t) order.push_back(t);
        for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[(seed * 7 + i * 13) % i]);
        order.insert(order.begin() + ourPosition, 3);
        ClearCountryRankings();
        for (size_t i = 0; i < order.size(); ++i)
            SetRankingEntry(RANKING_TOTAL, static_cast<int>(i), order[i], static_cast<float>(100 - i));
    }
    struct SScores {
        std::vector<float> scores;
        uint32_t generator = 0;
        bool operator==(const SScores&) const = default;
    };
    // Every target's alliance, war, influence and trade scores, in the order
    // a peacetime pass asks them, from the same generator state.
    SScores Evaluate(bool indexed) {
        minister->FindWorstEnemy();
        minister->TakeIndexes();
        if (!indexed) minister->DropPassIndex();
        SeedGameRandom(777);
        SScores got;
        for (int t = kFirst; t <= kLast; ++t)
            for (float s : {minister->EvaluateAlliance(t), minister->EvaluateWar(t), minister->EvaluateInfluence(t),
                            minister->BuildTradeOffer(t)})
                got.scores.push_back(s);
        got.generator = GetGameRandomState();
        minister->DropPassIndex();
        return got;
    }
    CAIPrefs* m_Prefs = nullptr;
    CArmy* m_Army = nullptr;
    uint32_t m_State = 0;
};

TEST_F(MinisterPassIndexTest, APassScoresEveryTargetAsThePlainEvaluationsDo) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Scramble(seed);
        const SScores plain = Evaluate(false);
        int open = 0;
        for (float s : plain.scores) open += s != -1.0f;
        ASSERT_GT(open, 40) << "seed " << seed << ": too few targets get past the first tests";
        EXPECT_TRUE(Evaluate(true) == plain) << "seed " << seed;
    }
}

// What a pass takes once for all its targets: whether any war may be
// declared at all (not without a diplomat, without an army division, or in a
// running war of our own) and our preferences' value of each country (the
// first entry naming it counts; entries naming no country are passed over).
// Each state scores as the plain evaluations do, and moves some score.
TEST_F(MinisterPassIndexTest, WhatAPassTakesForAllTargetsScoresAsThePlainEvaluations) {
    CCountry* us = Country(3);
    struct Case {
        const char* state;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"no diplomat", [&] { us->influence = 0.5f; }, [&] { us->influence = 5.0f; }},
        {"no army division", [&] { us->units.Remove(m_Army); }, [&] { us->units.AddTail(m_Army); }},
        {"a running war of ours",
         [&] {
             MakeWar(3, kLast);
             War(us, Country(kLast));
             us->GetRelationTable()->RecomputeWarFlags();
             ASSERT_TRUE(us->GetRelationTable()->IsInRealWar());
         },
         [&] {
             CWar* war = WorldWars().Last()->value;
             WorldWars().Remove(war);
             delete war; // and its sides
             War(us, Country(kLast), false);
             us->GetRelationTable()->RecomputeWarFlags();
         }},
        {"preferences naming a country twice, and no country",
         [&] {
             m_Prefs->combat = {{-1, 4}, {kFirst + 1, 6}, {kFirst + 1, 1}, {kCountryCount, 5}, {kFirst + 2, 2}};
             m_Prefs->befriend = {{kFirst + 3, 45}, {kFirst + 3, 5}, {kFirst + 1, 30}, {kFirst + 1, 0}};
             m_Prefs->protect = {{kFirst + 4, 50}, {kFirst + 4, 10}, {kFirst + 5, 40}, {9999, 60}};
         },
         [] {}},
    };
    for (const Case& c : cases)
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            Scramble(seed);
            const SScores before = Evaluate(false);
            c.apply();
            const SScores plain = Evaluate(false);
            EXPECT_FALSE(plain == before) << c.state << ", seed " << seed << ": the state should move some score";
            EXPECT_TRUE(Evaluate(true) == plain) << c.state << ", seed " << seed;
            c.undo();
        }
}

// A peacetime pass leaves out the evaluations that can neither draw nor
// score (stopping colonisation for all but the contested province's
// claimant, a colonial war on all but our colonial rival): its best
// candidate and its draws are those of every evaluation asked of every
// country in turn. We rank 2nd (a great power, who may demand it) or 20th,
// the rival claims a province, and the contested province is free or owned.
TEST_F(MinisterPassIndexTest, APeacetimePassIsEveryEvaluationOfEveryCountryInTurn) {
    CCountry* us = Country(3);
    us->aiEconomy.colonialRival = 9;
    Prov(60).SetClaimant(9);
    // Ours, and in its area one claimed by 11: the contested province.
    CProvince& ours = Prov(61);
    CProvince& theirs = Prov(62);
    ClearGeographyLists();
    for (CProvince* p : {&ours, &theirs}) {
        p->area = 77;
        AreaProvinces(77).AddTail(p);
    }
    ours.SetClaimant(3);
    theirs.SetClaimant(11);
    bool greatPower = false;
    int stopsWeighed = 0;
    const auto pass = [&](bool plain, uint32_t seed) {
        auto* m = new CAIForeignMinister(Root(us));
        m->AssignNewId();
        owned.push_back(m);
        m->FindWorstEnemy();
        m->FindColonialWarProvince();
        m->TakeIndexes();
        SeedGameRandom(seed);
        if (plain) {
            for (int i = 0; i < 296; ++i) {
                if (i == 3 || !GetCountryByIndex(i)) continue;
                const float stop = m->EvaluateStopColonialism(i);
                stopsWeighed += stop != -1.0f;
                m->RecordCandidate(20, i, stop, 1.0f);
                if (m->AlliedWithUs(i)) m->RecordCandidate(3, i, m->EvaluateLeaveAlliance(i), 1.0f);
                else if (!m->AtWarWithUs(i)) m->RecordCandidate(1, i, m->EvaluateAlliance(i), 1.0f);
                m->RecordCandidate(0, i, m->EvaluateWar(i), 1.0f);
                if (greatPower) {
                    m->RecordCandidate(13, i, m->EvaluateGuarantee(i), 1.0f);
                    m->RecordCandidate(5, i, m->EvaluateMilitaryAccess(i), 1.0f);
                }
                m->RecordCandidate(4, i, m->EvaluateInfluence(i), 1.0f);
                m->RecordCandidate(21, i, m->BuildTradeOffer(i), 1.0f);
            }
        } else {
            m->PlanPeacetime();
        }
        m->DropPassIndex();
        return std::vector<float>{static_cast<float>(m->GetChosenAction()), static_cast<float>(m->GetChosenTarget()),
                                  m->GetBestScore(), static_cast<float>(m->GetPreparedWarTarget()),
                                  static_cast<float>(m->GetAllianceException()), m->IsBestWarColonial() ? 1.0f : 0.0f,
                                  static_cast<float>(GetGameRandomState() & 0xFFFFFF)};
    };
    for (bool owned : {false, true}) {
        if (owned) Own(theirs, Country(12));
        for (int position : {2, 20})
            for (uint32_t seed = 1; seed <= 6; ++seed) {
                Scramble(seed);
                Rank(seed, position);
                greatPower = position < 8;
                ASSERT_EQ(FindProvince(62)->owner != nullptr, owned);
                const std::vector<float> got = pass(false, 100 + seed);
                EXPECT_EQ(got, pass(true, 100 + seed))
                    << "seed " << seed << ", ranked " << position << (owned ? ", owned" : ", free");
            }
    }
    // The claimant's demand must have been weighed (and drawn for), or the
    // passes never tried it.
    EXPECT_GT(stopsWeighed, 0);
    ClearGeographyLists();
}

// A war we may declare on our colonial rival (who claims a province) also
// weighs a colonial war on it, with a draw of its own; on anybody else it
// does not.
TEST_F(MinisterPassIndexTest, AWarOnOurColonialRivalWeighsAColonialWarToo) {
    Prov(60).SetClaimant(9);
    int weighed = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Scramble(seed);
        if (!Country(3)->CanDeclareWar(9, false)) continue;
        const auto drawsAfter = [&](int rival) {
            Country(3)->aiEconomy.colonialRival = rival;
            minister->FindWorstEnemy();
            minister->TakeIndexes();
            SeedGameRandom(5);
            minister->EvaluateWar(9);
            minister->DropPassIndex();
            return GetGameRandomState();
        };
        const uint32_t alone = drawsAfter(0);
        EXPECT_EQ(drawsAfter(10), alone) << "seed " << seed;
        EXPECT_NE(drawsAfter(9), alone) << "seed " << seed;
        ++weighed;
    }
    EXPECT_GT(weighed, 0);
}

TEST_F(MinisterPassIndexTest, EachInputChangedBetweenPassesReachesTheNextPass) {
    CCountry* us = Country(3);
    std::vector<std::unique_ptr<CTechnology>> techs;
    const auto each = [&](const std::function<void(CCountry*, int)>& change) {
        return [=, this] {
            for (int t = kFirst; t <= kLast; ++t) change(Country(t), t);
        };
    };
    struct Case {
        const char* input;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"relation", each([&](CCountry*, int t) { us->GetRelationTable()->Get(t)->SetValue(150.0f - 7.0f * (t % 40)); })},
        {"border", each([&](CCountry*, int t) { us->borderNeighbours[t] = !us->borderNeighbours[t]; })},
        {"badboy", each([](CCountry* c, int) { c->badboy += 7.0f; })},
        {"their capital", each([](CCountry* c, int t) { c->capital = 100 + (t == kLast ? kFirst : t + 1); })},
        {"continent", each([](CCountry* c, int) {
             CProvince* p = GetProvince(c->capital);
             p->continent = 1 - p->continent;
         })},
        {"government", each([](CCountry* c, int) { c->government = (c->government + 2) % 5; })},
        {"ranking", [&] { Rank(99); }},
        {"prestige", each([](CCountry* c, int) { c->prestige = 300.0f - c->prestige; })},
        {"peace treaty", [&] {
             for (int t = kFirst; t <= kLast; t += 3) CreatePeaceTreaty(t, 3);
         }},
        // The wars and alliances the ministers share an index of.
        {"alliances", [&] {
             for (int t = kFirst + 4; t < kLast; t += 2) {
                 auto* a = new CAlliance;
                 a->Init();
                 a->members.AddTail(t);
                 a->members.AddTail(t + 1);
                 WorldAlliances().AddTail(a);
             }
         }},
        // Enough technologies known around the world that a trade asks a
        // player of the other machines for one of theirs.
        {"technologies", [&] {
             for (int t = kFirst; t <= kLast; t += 2) SetControllerKind(t, CONTROLLER_REMOTE_HUMAN);
             for (int t = kFirst; t <= kLast; ++t)
                 for (int k = 0; k < 8; ++k) {
                     const int number = 9000 + 8 * t + k;
                     if (!FindTechnology(number)) {
                         auto tech = std::make_unique<CTechnology>();
                         tech->SetId(CObjectId(kIdTypeTechnology, number));
                         techs.push_back(std::move(tech));
                     }
                     Country(t)->techApps.AddTail(CObjectId(kIdTypeTechnology, number));
                 }
             ASSERT_NE(FindTechnology(9000 + 8 * kFirst), nullptr);
         }},
        {"war joined", [&] {
             CWar* war = WorldWars().First()->value;
             for (int t = kFirst + 6; t <= kLast; t += 3) (t % 2 ? war->attackers : war->defenders)->members.AddTail(t);
         }},
        {"preferences", [&] {
             m_Prefs->combat = {{kFirst, 5}, {kFirst + 1, 3}, {kFirst + 2, 6}};
             m_Prefs->befriend = {{kFirst + 3, 40}, {kFirst + 4, 55}};
             m_Prefs->protect = {{kFirst + 5, 50}, {kFirst + 6, 30}};
         }},
        // Last, as the fixture's scramble leaves them as they are.
        {"our capital", [&] { us->capital = 100 + kLast; }},
        // A war on a country whose diplomatic cooldown runs on cannot be
        // declared.
        {"cooldown", each([&](CCountry*, int t) {
             if (t % 2) us->diplomaticDates[t] = CDate(1, 1, 3000);
         })},
    };
    for (const Case& c : cases) {
        Scramble(3);
        const SScores before = Evaluate(true);
        c.change();
        const SScores plain = Evaluate(false);
        EXPECT_FALSE(plain == before) << c.input << ": the change should move some score";
        EXPECT_TRUE(Evaluate(true) == plain) << c.input;
    }
    for (int t = kFirst; t <= kLast; ++t) SetControllerKind(t, CONTROLLER_COMPUTER);
}

} // namespace
