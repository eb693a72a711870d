/*
 * Tests the war score, its tooltip text, the points that participants collect and the view of a
 * war from one country's side. A test builds the war with MakeWar, describes the land with Add and
 * then calls ComputeScore, which reads the land back through a callback that the fixture installs
 * in SetUp. That callback is shared state outside the fixture, so TearDown removes it again.
 * Scores are seen from the first argument's side: the same land gives 50 to one side and -50 to
 * the other.
 */
#include <map>
#include <vector>

#include "DiplomacyFixture.h"
#include "military/Alliance.h"
#include "military/War.h"

namespace {

class WarTest : public DiplomacyTest {
protected:
    void SetUp() override {
        DiplomacyTest::SetUp();
        // The callback reads provinces at call time, so land added between two scores counts in
        // the second. An owner without land gets an empty list from operator[] and no visit.
        SetWarScoreProvinceSource([this](int owner, const auto& visit) {
            for (const WarScoreProvince& p : provinces[owner]) visit(p);
        });
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so it has to go before the fixture does.
        SetWarScoreProvinceSource(nullptr);
        delete war;
        DiplomacyTest::TearDown();
    }
    // Call this once per test: a second call would overwrite the pointer that TearDown deletes.
    void MakeWar(std::initializer_list<int> att, std::initializer_list<int> def) {
        war = new CWar;
        war->attackers = new CAlliance;
        war->defenders = new CAlliance;
        for (CAlliance* s : {war->attackers, war->defenders}) {
            s->Init();
            s->warSide = 1;
        }
        for (int c : att) war->attackers->members.AddTail(c);
        for (int c : def) war->defenders->members.AddTail(c);
    }
    // count provinces of an owner, each worth value, held by controller.
    void Add(int owner, int count, float value, int controller, bool capital = false,
             bool colonial = false) {
        // The test on k puts the capital flag on the first province of the batch, so one call adds
        // at most one capital.
        for (int k = 0; k < count; ++k)
            provinces[owner].push_back({controller, value, capital && k == 0, colonial});
    }
    std::map<int, std::vector<WarScoreProvince>> provinces;
    CWar* war = nullptr;
};

TEST_F(WarTest, ScoreFromOccupiedValue) {
    MakeWar({1}, {2});
    Add(2, 10, 5.0f, 1);  // 10 provinces worth 50 held by the attacker
    Add(2, 10, 5.0f, 2);  // the other half still free
    Add(1, 5, 10.0f, 1);
    EXPECT_EQ(war->ComputeScore(1, nullptr, 0, false), 50);
    EXPECT_EQ(war->ComputeScore(2, nullptr, 0, false), -50);
}

TEST_F(WarTest, CapitalsAddTwentyEach) {
    MakeWar({1}, {2});
    Add(2, 10, 5.0f, 1, /*capital=*/true);
    Add(2, 10, 5.0f, 2);
    Add(1, 5, 10.0f, 1);
    // The last argument turns the capital term on: 50 for value plus 20 for one capital gives 70.
    EXPECT_EQ(war->ComputeScore(1, nullptr, 0, true), 70);
    const WarScoreBreakdown& k = war->GetBreakdown();
    EXPECT_FLOAT_EQ(k.s, 50.0f);
    EXPECT_FLOAT_EQ(k.d, 100.0f);
    EXPECT_EQ(k.n, 10);
    EXPECT_EQ(k.i, 20);
    EXPECT_EQ(k.c, 1);
    EXPECT_EQ(k.c2, 0);
    EXPECT_EQ(k.j, 5);
}

// The score text fills the sample world's line formats with the parts of the
// score; the sum line is capped at 100 only.
TEST_F(WarTest, ScoreText) {
    LoadTexts();
    MakeWar({1}, {2});
    Add(2, 10, 5.0f, 1, /*capital=*/true);
    Add(2, 10, 5.0f, 2);
    Add(1, 4, 10.0f, 1);
    Add(1, 1, 10.0f, 2); // one of ours is held: b = max(100 * 10 / 50, 1 - 10) = 20
    EXPECT_EQ(war->ScoreTooltip(1, nullptr, 0),
              "Their provinces held: 50 of 100, score 50\n"
              "Our provinces lost: 10 of 50, score 20\n"
              "Capitals taken: 1, score 20\n"
              "Capitals lost: 0, score 0\n"
              "War score: 50\n");
    Add(1, 1, 1.0f, 2, /*capital=*/true); // their capital and ours: +20 - 20
    Add(2, 200, 1.0f, 1);                 // a above 100 shows as it is
    // Now 250 of 300 in value is held, about 83, but the count term 210 - 2 = 208 is larger. Our
    // loss is 100 * 11 / 51, about 22, the capitals cancel out, and the sum of about 186 is capped
    // at 100.
    const std::string text = war->ScoreTooltip(1, nullptr, 0);
    EXPECT_NE(text.find("Capitals lost: 1, score 20\n"), std::string::npos) << text;
    EXPECT_NE(text.find("War score: 100\n"), std::string::npos) << text;
}

TEST_F(WarTest, CountTermForManyPoorProvinces) {
    MakeWar({1}, {2});
    Add(2, 60, 0.01f, 1);
    // One rich free province pushes the value share close to 0, which leaves the count difference
    // to decide.
    Add(2, 1, 10000.0f, 2);
    Add(1, 3, 1.0f, 2); // the enemy holds three of ours
    Add(1, 7, 1.0f, 1);
    // a = max(100 * 0.6 / 10000.6, 60 - 3) = 57; b = max(100 * 3 / 10, 3 - 60) = 30.
    EXPECT_EQ(war->ComputeScore(1, nullptr, 0, false), 27);
}

TEST_F(WarTest, ScoreIsClamped) {
    MakeWar({1}, {2});
    Add(2, 5, 10.0f, 1, true);
    Add(1, 5, 10.0f, 1);
    EXPECT_EQ(war->ComputeScore(1, nullptr, 0, false), 100);
    EXPECT_EQ(war->ComputeScore(2, nullptr, 0, false), -100);
}

TEST_F(WarTest, ColonialWarCountsColonialStatesOnly) {
    MakeWar({1}, {2});
    war->colonial = 1;
    Add(2, 4, 10.0f, 2, false, /*colonial=*/true);
    Add(2, 1, 10.0f, 1, false, /*colonial=*/true);
    Add(2, 5, 100.0f, 1); // home provinces: not in the total, still held
    Add(1, 2, 10.0f, 1, false, true);
    // S = 510, D = 50: 100 * S / D is far above 100.
    EXPECT_EQ(war->ComputeScore(1, nullptr, 0, true), 100);
    EXPECT_EQ(war->GetBreakdown().i, 5);
    EXPECT_FLOAT_EQ(war->GetBreakdown().d, 50.0f);
    EXPECT_FLOAT_EQ(war->GetBreakdown().s, 510.0f);
    // Against a primitive country everything counts.
    AddCountry(2, 0, /*primitive=*/true);
    // The primitive flag lifts the colonial filter for country 2, so its 5 home provinces join the
    // 5 colonial ones.
    war->ComputeScore(1, nullptr, 0, true);
    EXPECT_EQ(war->GetBreakdown().i, 10);
}

TEST_F(WarTest, ListsNarrowTheScore) {
    MakeWar({1, 3}, {2, 4});
    Add(2, 10, 1.0f, 3); // held by our ally only
    Add(4, 10, 1.0f, 1);
    CList<int> justMe;
    justMe.AddTail(1);
    // A null list takes in our whole side, and 0 the whole enemy side: 20 of 20. With justMe,
    // country 1's 10 of 20 remain; naming an enemy then limits the land to that owner, 0 of 10 for
    // country 2 and 10 of 10 for country 4.
    EXPECT_EQ(war->ComputeScore(1, nullptr, 0, false), 100);
    EXPECT_EQ(war->ComputeScore(1, &justMe, 0, false), 50);
    EXPECT_EQ(war->ComputeScore(1, &justMe, 2, false), 0);
    EXPECT_EQ(war->ComputeScore(1, &justMe, 4, false), 100);
}

TEST_F(WarTest, RoundsHalfToEven) {
    MakeWar({1}, {2});
    Add(2, 1, 1.0f, 1);
    Add(2, 7, 1.0f, 2); // 100 / 8 = 12.5
    Add(1, 1, 1.0f, 1);
    EXPECT_EQ(war->ComputeScore(1, nullptr, 0, false), 12);
}

TEST_F(WarTest, PointsStayAtNinetyFive) {
    MakeWar({1}, {2});
    war->AddPoints(1, 2, 3);
    EXPECT_EQ(war->SideRecord(1).points[2], 3);
    // Without the limit this would reach 3 + 40 * 3 = 123.
    for (int k = 0; k < 40; ++k) war->AddPoints(1, 2, 3);
    EXPECT_EQ(war->SideRecord(1).points[2], 95);
    war->AddPoints(2, 1, 1);
    EXPECT_EQ(war->defenderPoints.records[2].points[1], 1);
    war->AddPoints(5, 1, 1); // no participant
    war->AddPoints(1, 400, 1);
    EXPECT_EQ(war->SideRecord(5).points[1], 0);
}

TEST_F(WarTest, CopyingATakenPlace) {
    CParticipantTable table;
    table.records[3].points[7] = 40;
    table.records[7].points[3] = 90;
    table.records[9].points[3] = 200; // out of range stored by an old writer
    // Country 5 takes over both directions of country 3's points: its own row and the entries that
    // others hold for it. Values are limited on the way, so 200 arrives as 95.
    CopyCountryByteTable(table, 5, 3);
    EXPECT_EQ(table.records[5].points[7], 40);
    EXPECT_EQ(table.records[7].points[5], 90);
    EXPECT_EQ(table.records[9].points[5], 95);
    CopyCountryByteTable(table, 400, 3); // ignored
    ClearCountryByteTable(table.records[5]);
    EXPECT_EQ(table.records[5].points[7], 0);
}

TEST_F(WarTest, SideView) {
    MakeWar({1}, {2});
    CWarSideView attacker(1), defender(2), outsider(3);
    EXPECT_TRUE(attacker.Select(war));
    EXPECT_EQ(attacker.side, war->attackers);
    EXPECT_EQ(attacker.table, &war->attackerPoints);
    EXPECT_FALSE(defender.Select(war));
    EXPECT_EQ(defender.side, war->defenders);
    // A defender and a country outside the war both give false, so the result alone does not tell
    // them apart.
    EXPECT_FALSE(outsider.Select(war));
    EXPECT_EQ(war->SideOf(3), nullptr);
    EXPECT_EQ(war->OtherSide(2), war->attackers);
}

} // namespace
