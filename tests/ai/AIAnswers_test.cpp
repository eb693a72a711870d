// The foreign minister's answers to other countries' requests: the fold
// switch, the overlord rule, peace offers, calls to honour an alliance,
// demands to stop colonising and the occupied share they read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AgentFixture.h"
#include "ai/AICountryOps.h"
#include "ai/AIForeignMinister.h"
#include "core/CommandEvents.h"
#include "country/AIEvaluations.h"
#include "military/Alliance.h"
#include "military/PeaceOffer.h"
#include "military/War.h"
#include "world/Globals.h"
#include "world/Rankings.h"
#include "world/State.h"

namespace {

class AnswerTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        for (int i : {3, 4, 5}) Country(i);
        minister = new CAIForeignMinister(Root(Country(3)));
        minister->AssignNewId();
        owned.push_back(minister);
    }
    void TearDown() override {
        Globals().switches.aiFolds = false;
        AIClearMotherCountries();
        ClearCountryRankings();
        AgentTest::TearDown();
    }

    static CRelation& Rel(int a, int b) { return *GetCountryByIndex(a)->GetRelationTable()->Get(b); }

    // A war of the attackers against the defenders that began `months` ago.
    static CWar* MakeWar(std::initializer_list<int> attackers, std::initializer_list<int> defenders, int months) {
        auto* war = new CWar;
        war->attackers = new CAlliance;
        war->defenders = new CAlliance;
        for (CAlliance* s : {war->attackers, war->defenders}) {
            s->Init();
            s->warSide = 1;
        }
        for (int a : attackers) war->attackers->members.AddTail(a);
        for (int d : defenders) war->defenders->members.AddTail(d);
        war->AssignNewId();
        CDate start = today;
        start.AddMonths(-months);
        war->startDate = start;
        WorldWars().AddTail(war);
        return war;
    }
    static CPeaceOffer* WhitePeace(CWar* war, int from, int to) {
        auto* o = new CPeaceOffer;
        o->war = war->GetId();
        o->from = from;
        o->to = to;
        WorldPeaceOffers().AddTail(o);
        return o;
    }
    // How many of n answers are yes, the generator seeded anew.
    static int Yeses(int n, const std::function<bool()>& answer) {
        SeedGameRandom(777);
        int yes = 0;
        for (int i = 0; i < n; ++i) yes += answer() ? 1 : 0;
        return yes;
    }

    CAIForeignMinister* minister = nullptr;
};

TEST_F(AnswerTest, FoldSwitchYieldsToHumansOnly) {
    // Everything speaks against saying yes: deep hostility, a bad name.
    for (int t : {4, 5}) Rel(3, t).SetValue(-200.0f);
    GetCountryByIndex(4)->badboy = 200.0f;
    CWar* war = MakeWar({4}, {3}, 2);
    const CPeaceOffer* offer = WhitePeace(war, 4, 3);
    SDiplomaticAction trade;
    trade.action = 21;
    trade.sender = 4;
    trade.target = 3;
    trade.money = -5000.0f;
    struct Case {
        const char* name;
        std::function<bool()> answer;
    };
    const std::vector<Case> cases = {
        {"peace", [&] { return minister->DecidePeace(4, offer); }},
        {"alliance", [&] { return minister->WantsAllianceWith(4); }},
        {"guarantee", [&] { return minister->DecideHonourGuarantee(4, 5); }},
        {"access", [&] { return minister->DecideRequest(4); }},
        {"stop colonising", [&] { return minister->DecideByStrength(4); }},
        {"trade", [&] { return minister->DecideTradeOffer(trade); }},
    };
    const auto all = [&](bool fold, int kind) {
        Globals().switches.aiFolds = fold;
        SetControllerKind(4, kind);
        std::vector<int> out;
        for (const Case& c : cases) out.push_back(Yeses(20, c.answer));
        return out;
    };
    const std::vector<int> folded = all(true, CONTROLLER_LOCAL_HUMAN);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(folded[i], 20) << cases[i].name;
    for (const auto& [fold, kind] : {std::pair{false, int(CONTROLLER_LOCAL_HUMAN)},
                                     std::pair{true, int(CONTROLLER_COMPUTER)}}) {
        const std::vector<int> answers = all(fold, kind);
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(answers[i], 0) << cases[i].name << " fold " << fold << " kind " << kind;
    }
}

TEST_F(AnswerTest, StalematePeaceWithinTenMonthsIsDeclined) {
    struct Case {
        int months;
        bool splitOff;
        bool someYes;
    };
    const Case cases[] = {
        {0, false, false},  {5, false, false}, {9, false, false},
        {14, false, true},  // a long stalemate can end
        {14, true, false},  // never with a country that split off from us
    };
    for (const Case& c : cases) {
        ClearWorldDiplomacy();
        CWar* war = MakeWar({4}, {3}, c.months);
        ASSERT_EQ(war->ComputeScore(3, nullptr, 0, false), 0);
        const CPeaceOffer* offer = WhitePeace(war, 4, 3);
        AIMotherCountry(4) = c.splitOff ? 3 : 0;
        const int yes = Yeses(60, [&] { return minister->DecidePeace(4, offer); });
        EXPECT_EQ(yes > 0, c.someYes) << c.months << " months, split off " << c.splitOff;
    }
    // A peace offer that no longer exists, or from nobody, is declined.
    CWar* war = MakeWar({4}, {3}, 20);
    const CPeaceOffer* offer = WhitePeace(war, 4, 3);
    EXPECT_FALSE(minister->DecidePeace(4, nullptr));
    EXPECT_FALSE(minister->DecidePeace(77, offer));
}

TEST_F(AnswerTest, PeaceAnswerRecordsTheReceivedOffer) {
    CWar* war = MakeWar({4}, {3}, 3);
    CPeaceOffer* offer = WhitePeace(war, 4, 3);
    offer->demanding = 1;
    offer->computedValue = 30;
    EXPECT_EQ(minister->GetReceivedPeaceValue(), -1.0f);
    minister->DecidePeace(4, offer);
    EXPECT_EQ(minister->GetReceivedPeaceSender(), 4);
    EXPECT_EQ(minister->GetReceivedPeaceValue(), 30.0f);
    EXPECT_TRUE(minister->GetReceivedPeaceDemanded());
}

TEST_F(AnswerTest, AllianceCallsAreDishonouredBetweenFiveAndNinetyPercent) {
    // We (3) and the caller (4) share an alliance; the enemy (5) attacks 4.
    auto* alliance = new CAlliance;
    alliance->Init();
    alliance->members.AddTail(3);
    alliance->members.AddTail(4);
    WorldAlliances().AddTail(alliance);
    CWar* war = MakeWar({5}, {4}, 1);
    struct Case {
        float ours, theirs, relation;
        int minPerMille, maxPerMille;
    };
    const Case cases[] = {
        {1.0f, 1000.0f, -200.0f, 850, 950}, // hopeless: still honoured one time in ten
        {1000.0f, 1.0f, 200.0f, 20, 90},    // easy: still refused one time in twenty
        {0.0f, 0.0f, 0.0f, 20, 90},         // nobody has an army
    };
    for (const Case& c : cases) {
        GetCountryByIndex(3)->militaryScore = c.ours;
        GetCountryByIndex(5)->militaryScore = c.theirs;
        Rel(3, 4).SetValue(c.relation);
        const int refused = 1000 - Yeses(1000, [&] { return minister->DecideHonourAlliance(alliance, war, 5); });
        EXPECT_GE(refused, c.minPerMille) << c.ours << " against " << c.theirs;
        EXPECT_LE(refused, c.maxPerMille) << c.ours << " against " << c.theirs;
    }
    // A vanished alliance or war, or a caller we fight, is dishonoured.
    EXPECT_FALSE(minister->DecideHonourAlliance(nullptr, war, 5));
    EXPECT_FALSE(minister->DecideHonourAlliance(alliance, nullptr, 5));
    War(GetCountryByIndex(3), GetCountryByIndex(4));
    EXPECT_EQ(Yeses(50, [&] { return minister->DecideHonourAlliance(alliance, war, 5); }), 0);
}

TEST_F(AnswerTest, StopColonisingYieldsOnlyToStrongerGreatPowers) {
    GetCountryByIndex(3)->militaryScore = 100.0f;
    struct Case {
        float score;
        bool greatPower;
        int satelliteOf; // our satellite overlord (0: none)
        bool someYes, allYes;
    };
    const Case cases[] = {
        {50.0f, true, 0, false, false},   // weaker
        {100.0f, true, 0, false, false},  // equal
        {600.0f, false, 0, false, false}, // stronger, but no great power
        {600.0f, true, 0, true, false},   // stronger great power: half the time
        {10.0f, false, 4, true, true},    // our overlord
        {600.0f, true, 5, false, false},  // we answer to another overlord
    };
    for (const Case& c : cases) {
        ClearCountryRankings();
        if (c.greatPower) SetRankingEntry(RANKING_TOTAL, 0, 4, 1.0f);
        GetCountryByIndex(4)->militaryScore = c.score;
        GetCountryByIndex(3)->GetRelationTable()->SetSatelliteMaster(c.satelliteOf);
        const int yes = Yeses(100, [&] { return minister->DecideByStrength(4); });
        EXPECT_EQ(yes > 0, c.someYes) << c.score << " " << c.greatPower << " " << c.satelliteOf;
        EXPECT_EQ(yes == 100, c.allYes) << c.score << " " << c.greatPower << " " << c.satelliteOf;
    }
}

TEST_F(AnswerTest, OverlordRuleForAccess) {
    for (int t : {4, 5}) Rel(3, t).SetValue(-200.0f);
    CRelationTable* ours = GetCountryByIndex(3)->GetRelationTable();
    SetControllerKind(5, CONTROLLER_LOCAL_HUMAN);
    ours->SetDominionMaster(4);
    EXPECT_EQ(Yeses(20, [&] { return minister->DecideRequest(4); }), 20);
    EXPECT_EQ(Yeses(20, [&] { return minister->DecideRequest(5); }), 0);
    ours->SetDominionMaster(0);
    // A computer neighbour of equal strength asks with 50 + 5 x 1 percent.
    SetControllerKind(4, CONTROLLER_COMPUTER);
    GetCountryByIndex(3)->militaryScore = GetCountryByIndex(4)->militaryScore = 10.0f;
    const int yes = Yeses(1000, [&] { return minister->DecideRequest(4); });
    EXPECT_GT(yes, 480);
    EXPECT_LT(yes, 620);
}

TEST_F(AnswerTest, OccupiedShare) {
    CCountry* c = GetCountryByIndex(3);
    CCountry* other = GetCountryByIndex(4);
    EXPECT_EQ(CAIForeignMinister::OccupiedShare(*c, false, false), 0); // owns nothing
    CState colony;
    colony.colony = true;
    for (int id = 1; id <= 4; ++id) Own(Prov(id), c);
    GetProvince(4)->state = &colony;
    GetProvince(2)->controller = other;
    GetProvince(4)->controller = other;
    struct Case {
        bool home, colonial;
        int share;
    };
    for (const Case& k : {Case{false, false, 50}, Case{true, false, 33}, Case{false, true, 100}})
        EXPECT_EQ(CAIForeignMinister::OccupiedShare(*c, k.home, k.colonial), k.share) << k.home << k.colonial;
    GetProvince(4)->state = nullptr;
    // Without colonial provinces the colonial share is 0, not a division by 0.
    EXPECT_EQ(CAIForeignMinister::OccupiedShare(*c, false, true), 0);
}

TEST_F(AnswerTest, WorstEnemyFallsBackTo195) {
    for (int t : {3, 4, 5}) Rel(3, t).SetValue(200.0f);
    EXPECT_EQ(minister->FindWorstEnemy(), 195);
    Rel(3, 5).SetValue(-50.0f);
    EXPECT_EQ(minister->FindWorstEnemy(), 5);
    Rel(3, 4).SetValue(-50.0f); // a tie goes to the first index
    EXPECT_EQ(minister->FindWorstEnemy(), 4);
}

// Whoever owns one of our national provinces counts 25 more against it (100
// when we are revanchist and it is a great power); owning a province that is
// not national to us counts nothing.
TEST_F(AnswerTest, WorstEnemyHoldsOurNationalProvinces) {
    CCountry* us = Country(3);
    Own(Prov(20), Country(5));
    Own(Prov(21), Country(4));
    us->nationalProvinces.AddTail(20);
    struct Case {
        int gap;          // how much better we stand with 5 than with 4
        bool revanchism;
        int worst;
    };
    for (const Case& k : {Case{0, false, 5}, Case{24, false, 5}, Case{26, false, 4}, Case{26, true, 4}}) {
        us->revanchism = k.revanchism;
        Rel(3, 4).SetValue(-10.0f);
        Rel(3, 5).SetValue(-10.0f + static_cast<float>(k.gap));
        EXPECT_EQ(minister->FindWorstEnemy(), k.worst) << k.gap << (k.revanchism ? " revanchist" : "");
    }
}

} // namespace
