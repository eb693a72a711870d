// The diplomacy blocks as the sample-world generator writes them for the
// scenario are read back by the records' readers.
#include "../../tools/worldgen/Diplomacy.cpp"

#include "DiplomacyFixture.h"
#include "core/Parser.h"
#include "military/Alliance.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "world/CountryTag.h"

namespace {

using DiplomacyReadTest = DiplomacyTest;

// Reads "key = { ... }" with the given reader after the opening brace.
template <class F> int ReadTop(const std::string& text, F&& read) {
    CParser p("block", text.data(), text.size());
    // The reader expects an opened block, so text whose first statement is not a block answers
    // -99, a value apart from the 0 and -2 that the tests expect of a reader.
    if (p.ReadStatement() != 1 || !p.RhsIsBlock()) return -99;
    return read(&p);
}

TEST_F(DiplomacyReadTest, RelationsFromTheGenerator) {
    const std::string tagA = GetCountryTagById(2), tagB = GetCountryTagById(3);
    const std::string text = worldgen::DiplomacyBlock(
        {{tagA, 40, true, false, 1834}, {tagB, -250, false, true, 0}});
    CRelationTable& t = *RelationTableOf(1);
    EXPECT_EQ(ReadTop(text, [&](CParser* p) { return t.Read(p); }), 0);
    EXPECT_FLOAT_EQ(t.Get(2)->value, 40.0f);
    EXPECT_TRUE(t.HasMilitaryAccess(2));
    EXPECT_EQ(t.Get(2)->guaranteed, CDate(0, 0, 1834));
    // The block carries -250, yet GetValue() answers -200, while the 40 above comes through
    // unchanged: the value is bounded from below by the time a caller sees it.
    EXPECT_FLOAT_EQ(t.Get(3)->GetValue(), -200.0f);
    EXPECT_TRUE(t.HasNavalAccess(3));
}

TEST_F(DiplomacyReadTest, AllianceAndWarFromTheGenerator) {
    const std::string a = GetCountryTagById(1), b = GetCountryTagById(2),
                      c = GetCountryTagById(3);
    CAlliance alliance;
    EXPECT_EQ(ReadTop(worldgen::AllianceBlock(7, 1, {a, b}, true, 1836),
                      [&](CParser* p) { return alliance.Read(p); }),
              0);
    EXPECT_EQ(alliance.GetId(), CObjectId(7, 1));
    EXPECT_TRUE(alliance.defensive);
    EXPECT_EQ(alliance.members.GetCount(), 2);
    EXPECT_EQ(alliance.GetLeader(), 1);
    // The generator is given 1836 and the alliance expires in 1841, five years later.
    EXPECT_EQ(alliance.expiryDate, CDate(0, 0, 1841));

    auto* war = new CWar;
    // RecomputeAllRelationFlags() takes no argument, so the war has to stand in the world's list
    // before the flags can reflect it.
    WorldWars().AddTail(war);
    EXPECT_EQ(ReadTop(worldgen::WarBlock(7, 2, {a, b}, {c}, 1835, false),
                      [&](CParser* p) { return war->Read(p); }),
              0);
    ASSERT_NE(war->attackers, nullptr);
    ASSERT_NE(war->defenders, nullptr);
    EXPECT_TRUE(war->attackers->warSide);
    EXPECT_EQ(war->startDate, CDate(0, 0, 1835));
    EXPECT_TRUE(war->defenders->IsMember(3));
    RecomputeAllRelationFlags();
    EXPECT_TRUE(Rel(1, 3).atWar);
    EXPECT_TRUE(Rel(2, 1).sameWarSide);
}

TEST_F(DiplomacyReadTest, NullIdsTakeReadIds) {
    CTreaty treaty;
    CAlliance alliance;
    EXPECT_EQ(ReadTop("treaty = { type = peace id = { type = 0 id = 0 } }",
                      [&](CParser* p) { return treaty.Read(p); }),
              0);
    // A null id and a missing one are both replaced by the record's read type and the next number.
    // The numbers run per type: treaty, alliance and war each get 1, which holds because the
    // fixture resets the counters before the test.
    EXPECT_EQ(treaty.GetId(), CObjectId(kReadIdTypeTreaty, 1));
    EXPECT_EQ(treaty.kind, TREATY_PEACE);
    EXPECT_EQ(ReadTop("alliance = { name = \"x\" }", [&](CParser* p) { return alliance.Read(p); }),
              0);
    EXPECT_EQ(alliance.GetId(), CObjectId(kReadIdTypeAlliance, 1));
    CWar war;
    EXPECT_EQ(ReadTop("war = { colonial = yes }", [&](CParser* p) { return war.Read(p); }), 0);
    EXPECT_EQ(war.GetId(), CObjectId(kReadIdTypeWar, 1));
    EXPECT_TRUE(war.colonial);
}

TEST_F(DiplomacyReadTest, WarPointsAndLossesAreRead) {
    const std::string a = GetCountryTagById(1), c = GetCountryTagById(3);
    const std::string text = "war = { attackerscore = { " + a + " = { " + c + " = 120 } } " +
                             "losses = { tag = " + c + " value = 12.5 } " +
                             "defenderscore = { " + c + " = { " + a + " = 7 } } }";
    CWar war;
    EXPECT_EQ(ReadTop(text, [&](CParser* p) { return war.Read(p); }), 0);
    // The outer tag picks the record and the inner one the opponent, so country 1's 120 against
    // country 3 lands in records[1].points[3]. It is stored as 95, while the 7 below stays as
    // written: large scores are cut down on reading.
    EXPECT_EQ(war.attackerPoints.records[1].points[3], 95);
    EXPECT_EQ(war.defenderPoints.records[3].points[1], 7);
    EXPECT_FLOAT_EQ(war.losses[3], 12.5f);
    CWar bad;
    // A score keyed by something other than a country's tag makes the whole read fail with -2; it
    // is not passed over like the bad date fields in the next test.
    EXPECT_EQ(ReadTop("war = { attackerscore = { XYZQ = { } } }",
                      [&](CParser* p) { return bad.Read(p); }),
              -2);
}

// A date or id block that stops on a bad field is passed over whole: the
// statements after it still belong to the record, and the record still ends
// at its own closing brace.
TEST_F(DiplomacyReadTest, ABadDateOrIdFieldSkipsOnlyItsBlock) {
    const std::string b = GetCountryTagById(2);
    CTreaty treaty;
    EXPECT_EQ(ReadTop("treaty = { startdate = { year = 1850 era = 3 month = 4 } continent = 5 "
                      "id = { serial = 9 } type = peace } rest = 1",
                      [&](CParser* p) {
                          // The statement after the record shows where the parser stands: a skip
                          // that took one closing brace too few or too many would not leave "rest"
                          // as the next thing to read.
                          const int r = treaty.Read(p);
                          EXPECT_EQ(p->ReadStatement(), 1);
                          EXPECT_STREQ(p->Lhs().Text(), "rest");
                          return r;
                      }),
              0);
    // The year stands before the unknown field and is kept; the month behind it is skipped with
    // the rest of the block.
    EXPECT_EQ(treaty.startDate.year, 1850);
    EXPECT_EQ(treaty.continent, 5);
    EXPECT_EQ(treaty.kind, TREATY_PEACE);
    EXPECT_EQ(treaty.GetId(), CObjectId(kReadIdTypeTreaty, 1));

    CRelationTable& t = *RelationTableOf(1);
    EXPECT_EQ(ReadTop("diplomacy = { relation = { tag = " + b +
                          " warned = { year = 1840 x = 1 day = 3 } value = 25 } }",
                      [&](CParser* p) { return t.Read(p); }),
              0);
    // The same rule one level deeper: the date lies in a relation within the table, and the value
    // behind it must still reach country 2's relation.
    EXPECT_EQ(t.Get(2)->warned.year, 1840);
    EXPECT_FLOAT_EQ(t.Get(2)->value, 25.0f);

    CWar war;
    EXPECT_EQ(ReadTop("war = { date = { bad = 1 } great_war = yes }",
                      [&](CParser* p) { return war.Read(p); }),
              0);
    EXPECT_TRUE(war.greatWar);
}

} // namespace
