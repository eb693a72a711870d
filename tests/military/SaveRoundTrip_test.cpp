// Every military record written through its save block and read back by its
// own reader keeps what it holds.
#include <string>
#include <vector>

#include "DiplomacyFixture.h"
#include "support/TestSupport.h"
#include "core/FieldDescriptor.h"
#include "core/Parser.h"
#include "military/Alliance.h"
#include "military/Leader.h"
#include "military/LeaderTraits.h"
#include "military/Treaty.h"
#include "military/UnitModel.h"
#include "military/War.h"

namespace {

using SaveRoundTrip = DiplomacyTest;

// Writes "key = <block>" into a file, keeps its text, then opens the file and
// hands the reader the parser after the opening brace. Answers the reader's
// result.
template <class F>
int WriteThenRead(int key, CFieldDescriptor* block, F&& read, std::string* text = nullptr) {
    halbrent::test::TempDir dir;
    const std::string path = (dir / "block.txt").string();
    {
        // The scope ends the writing parser before the file is opened for reading. Close is
        // checked on its own, so a failed write shows here and not as a puzzling read error.
        CParser out(path.c_str(), "w");
        CPairField pair(key, block);
        // EXPECT and not ASSERT, since GoogleTest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_EQ(pair.Write(out, 0), 0);
        EXPECT_EQ(out.Close(), 0);
    }
    if (text) *text = dir.read("block.txt");
    CParser in(path.c_str(), "r");
    // -99 tells a wrong opening of the file apart from a result of the reader itself. The reader
    // is not called in that case, and callers that assert 0 stop there.
    if (in.ReadStatement() != 1 || in.Lhs().kind != key || !in.RhsIsBlock()) return -99;
    const int r = read(&in);
    // Must come after the reader: it has to consume its own closing brace and nothing less, so
    // that the only thing left is the end of the file.
    EXPECT_EQ(in.ReadStatement(), -1) << "the block was not read to its end";
    return r;
}

// Fills records 2, 3 and 4 of an existing country's table with different mixes of fields, plus two
// records that must not be written, and reads the block into a fresh table.
TEST_F(SaveRoundTrip, RelationTableKeepsValuesAccessAndDates) {
    CRelationTable& saved = *RelationTableOf(1);
    CRelation& r2 = *saved.Get(2);
    r2.value = 40.5f;
    r2.frustration = -12.25f;
    // Record 2 grants only military access and record 3 only naval access, so a writer or reader
    // that mixed up the two would fail on both records.
    r2.militaryAccess = 1;
    r2.warned = CDate(3, 4, 1849);
    CRelation& r3 = *saved.Get(3);
    r3.navalAccess = 1;
    // -200 is the lowest value a relation can have, so the limit itself must pass through the save
    // unchanged.
    r3.value = -200.0f;
    // A record that holds nothing but a guarantee date is kept: the guarantee
    // would otherwise end with the save.
    saved.Get(4)->guaranteed = CDate(29, 11, 1847);
    // The rebels and countries that do not exist are not written.
    saved.Get(kRelationCount - 1)->value = 9.0f;
    saved.Get(50)->value = 7.0f;

    std::string text;
    // A table that belongs to no country and starts out empty, so every value found in it later
    // came from the text.
    CRelationTable loaded;
    ASSERT_EQ(WriteThenRead(KW_diplomacy, saved.Write(), [&](CParser* p) { return loaded.Read(p); },
                            &text),
              0);
    EXPECT_FLOAT_EQ(loaded.Get(2)->value, 40.5f);
    EXPECT_FLOAT_EQ(loaded.Get(2)->frustration, -12.25f);
    EXPECT_TRUE(loaded.HasMilitaryAccess(2));
    EXPECT_FALSE(loaded.HasNavalAccess(2));
    EXPECT_EQ(loaded.Get(2)->warned, CDate(3, 4, 1849));
    EXPECT_TRUE(loaded.HasNavalAccess(3));
    EXPECT_FALSE(loaded.HasMilitaryAccess(3));
    EXPECT_FLOAT_EQ(loaded.Get(3)->value, -200.0f);
    EXPECT_EQ(loaded.Get(4)->guaranteed, CDate(29, 11, 1847));
    EXPECT_TRUE(loaded.Get(4)->warned.IsZero());
    EXPECT_FLOAT_EQ(loaded.Get(kRelationCount - 1)->value, 0.0f);
    EXPECT_FLOAT_EQ(loaded.Get(50)->value, 0.0f);
    // Records with nothing to keep take no room.
    size_t relations = 0;
    // Counts each place where the word occurs, moving on one character after a hit. Records 2, 3
    // and 4 give the expected 3; another key containing the word would be counted as well.
    for (size_t at = text.find("relation"); at != std::string::npos; at = text.find("relation", at + 1))
        ++relations;
    EXPECT_EQ(relations, 3u) << text;
}

// The order of the members carries meaning, because the first one is the leader. The list 3, 1, 5
// is not sorted, so a reader that sorted or reversed it would change the leader from 3.
TEST_F(SaveRoundTrip, AllianceKeepsMembersInOrderAndDates) {
    CAlliance saved;
    saved.SetId(CObjectId(5000, 17));
    saved.SetName("Northern League");
    saved.defensive = 1;
    saved.exception = 4;
    for (int c : {3, 1, 5}) saved.members.AddTail(c);
    saved.startDate = CDate(10, 2, 1848);
    saved.expiryDate = CDate(10, 2, 1853);

    CAlliance loaded;
    loaded.Init();
    ASSERT_EQ(WriteThenRead(KW_alliance, saved.Write(), [&](CParser* p) { return loaded.Read(p); }), 0);
    EXPECT_EQ(loaded.GetId(), CObjectId(5000, 17));
    EXPECT_STREQ(loaded.GetName(), "Northern League");
    EXPECT_EQ(loaded.defensive, 1);
    EXPECT_EQ(loaded.exception, 4);
    std::vector<int> members;
    for (int c : loaded.members) members.push_back(c);
    EXPECT_EQ(members, (std::vector<int>{3, 1, 5}));
    EXPECT_EQ(loaded.GetLeader(), 3);
    EXPECT_EQ(loaded.startDate, CDate(10, 2, 1848));
    EXPECT_EQ(loaded.expiryDate, CDate(10, 2, 1853));

    // Not defensive is written as such and read back as such.
    CAlliance plain;
    plain.SetId(CObjectId(5000, 18));
    for (int c : {1, 2}) plain.members.AddTail(c);
    CAlliance plainLoaded;
    // Set to 1 beforehand, so that the 0 expected after reading can only come from the file and
    // not from the default.
    plainLoaded.defensive = 1;
    ASSERT_EQ(WriteThenRead(KW_alliance, plain.Write(), [&](CParser* p) { return plainLoaded.Read(p); }),
              0);
    EXPECT_EQ(plainLoaded.defensive, 0);
}

// A treaty made in the game has no id: it is written without one and takes
// a read id when loaded, with no complaint about the file.
TEST_F(SaveRoundTrip, ATreatyMadeInTheGameIsWrittenWithoutAnId) {
    // Only the kind and the two countries are filled in. SetId is not called, which is what sets
    // this treaty apart from those in the next test.
    CTreaty made;
    made.Init(TREATY_PEACE);
    made.firstCountry = 2;
    made.secondCountry = 6;
    std::string text;
    CTreaty loaded;
    ASSERT_EQ(WriteThenRead(KW_treaty, made.Write(), [&](CParser* p) { return loaded.Read(p); }, &text), 0);
    EXPECT_EQ(text.find("id ="), std::string::npos) << text;
    // The text holds no id, so the one found here was given to the treaty while it was read.
    EXPECT_FALSE(loaded.GetId().IsNull());
    EXPECT_EQ(loaded.firstCountry, 2);
    EXPECT_EQ(loaded.secondCountry, 6);
}

// Walks the kinds from 0 up. Id and dates move with the kind, so no two rounds expect the same
// record: kind 2 has id 32, starts in 1852 and expires in 1872.
TEST_F(SaveRoundTrip, TreatyOfEveryKind) {
    for (int kind = 0; kind < kTreatyKindCount; ++kind) {
        CTreaty saved;
        saved.SetId(CObjectId(5001, 30 + kind));
        saved.kind = kind;
        saved.firstCountry = 2;
        saved.secondCountry = 6;
        // Only a colony stop is given a continent. For the other kinds the check below expects 0
        // to come back.
        saved.continent = kind == TREATY_COLONY_STOP ? 3 : 0;
        saved.startDate = CDate(5, 6, 1850 + kind);
        saved.expiryDate = CDate(5, 6, 1870 + kind);

        CTreaty loaded;
        ASSERT_EQ(WriteThenRead(KW_treaty, saved.Write(), [&](CParser* p) { return loaded.Read(p); }), 0)
            << kind;
        EXPECT_EQ(loaded.kind, kind);
        EXPECT_EQ(loaded.GetId(), CObjectId(5001, 30 + kind)) << kind;
        EXPECT_EQ(loaded.firstCountry, 2) << kind;
        EXPECT_EQ(loaded.secondCountry, 6) << kind;
        EXPECT_EQ(loaded.continent, saved.continent) << kind;
        EXPECT_EQ(loaded.startDate, saved.startDate) << kind;
        EXPECT_EQ(loaded.expiryDate, saved.expiryDate) << kind;
    }
}

// Makes an alliance marked as a side of a war, with its members in the given order. The callers
// store the pointer in a war and do not delete it themselves.
CAlliance* Side(std::initializer_list<int> members) {
    auto* side = new CAlliance;
    side->Init();
    side->warSide = 1;
    for (int c : members) side->members.AddTail(c);
    return side;
}

TEST_F(SaveRoundTrip, WarKeepsSidesPointsAndLosses) {
    CWar saved;
    saved.SetId(CObjectId(5002, 3));
    saved.colonial = 1;
    saved.startDate = CDate(1, 1, 1849);
    saved.lastBattleDate = CDate(20, 9, 1850);
    saved.attackers = Side({1, 2});
    saved.defenders = Side({3});
    // Each point record is tied to its side before any points are added, since AddPoints is given
    // only countries and no side.
    saved.attackerPoints.side = saved.attackers;
    saved.defenderPoints.side = saved.defenders;
    // Points are kept for each pair of countries. The 95 of country 1 and the 4 of country 2, both
    // won against 3, must come back apart and not as 99.
    saved.AddPoints(1, 3, 95);
    saved.AddPoints(2, 3, 4);
    saved.AddPoints(3, 1, 7);
    // Losses are indexed by country. Country 1 is left at 0, so a reader that shifted the entries
    // by one would be noticed.
    saved.losses[2] = 1500.5f;
    saved.losses[3] = 250.0f;

    CWar loaded;
    ASSERT_EQ(WriteThenRead(KW_war, saved.Write(), [&](CParser* p) { return loaded.Read(p); }), 0);
    EXPECT_EQ(loaded.GetId(), CObjectId(5002, 3));
    EXPECT_EQ(loaded.colonial, 1);
    EXPECT_EQ(loaded.greatWar, 0);
    EXPECT_EQ(loaded.startDate, CDate(1, 1, 1849));
    EXPECT_EQ(loaded.lastBattleDate, CDate(20, 9, 1850));
    // ASSERT ends the test here if a side was not read; the member checks below would otherwise go
    // through a null pointer.
    ASSERT_NE(loaded.attackers, nullptr);
    ASSERT_NE(loaded.defenders, nullptr);
    EXPECT_TRUE(loaded.attackers->IsMember(1));
    EXPECT_TRUE(loaded.attackers->IsMember(2));
    EXPECT_TRUE(loaded.defenders->IsMember(3));
    EXPECT_FALSE(loaded.defenders->IsMember(1));
    // The battle points survive the save.
    EXPECT_EQ(loaded.SideRecord(1).points[3], 95);
    EXPECT_EQ(loaded.SideRecord(2).points[3], 4);
    EXPECT_EQ(loaded.SideRecord(3).points[1], 7);
    EXPECT_EQ(loaded.SideRecord(3).points[2], 0);
    EXPECT_FLOAT_EQ(loaded.losses[2], 1500.5f);
    EXPECT_FLOAT_EQ(loaded.losses[3], 250.0f);
    EXPECT_FLOAT_EQ(loaded.losses[1], 0.0f);

    // A great war without points or losses.
    CWar quiet;
    quiet.SetId(CObjectId(5002, 4));
    // The flags are the reverse of the first war's, great but not colonial, so exchanging the two
    // would fail one war or the other.
    quiet.greatWar = 1;
    quiet.attackers = Side({4});
    quiet.defenders = Side({5, 6});
    CWar quietLoaded;
    ASSERT_EQ(WriteThenRead(KW_war, quiet.Write(), [&](CParser* p) { return quietLoaded.Read(p); }), 0);
    EXPECT_EQ(quietLoaded.greatWar, 1);
    EXPECT_EQ(quietLoaded.colonial, 0);
    EXPECT_TRUE(quietLoaded.defenders && quietLoaded.defenders->IsMember(6));
    // ASSERT stops at the first entry that is not 0, so one fault does not print a failure for
    // every country.
    for (int c = 0; c < kWarCountries; ++c) ASSERT_EQ(quietLoaded.SideRecord(4).points[c], 0) << c;
}

// The cases cover both kinds of leader, dormant and active, with a picture of his own and with the
// generic one, and with personality and background both 0.
TEST_F(SaveRoundTrip, LeaderKeepsEveryField) {
    struct Case {
        int kind;
        int personality, background;
        bool dormant;
        const char* picture; // null: the generic portrait
    };
    const Case cases[] = {
        {LEADER_GENERAL, 1, 57, false, "custom_general"},
        {LEADER_ADMIRAL, 105, 5, true, nullptr},
        {LEADER_GENERAL, 0, 0, false, nullptr},
    };
    int n = 40;
    for (const Case& c : cases) {
        CLeader saved;
        // The number is raised before use, so the three leaders get 41, 42 and 43. It also names
        // the case in the failure messages.
        saved.SetId(CObjectId(4712, ++n));
        saved.SetName("Sir Alan Brook");
        saved.kind = c.kind;
        saved.personality = c.personality;
        saved.background = c.background;
        saved.dormant = c.dormant ? 1 : 0;
        saved.location = 812;
        // CDate takes day, month and year. Day 0 must come back as day 0 and not be taken for a
        // missing date.
        saved.startDate = CDate(0, 5, 1852);
        saved.deathDate = CDate(14, 8, 1871);
        if (c.picture) saved.SetPicture(c.picture);
        else saved.SetGenericPicture();

        CLeader loaded;
        ASSERT_EQ(WriteThenRead(KW_leader, saved.Write(), [&](CParser* p) { return loaded.Read(p); }), 0)
            << n;
        EXPECT_EQ(loaded.GetId(), saved.GetId());
        EXPECT_STREQ(loaded.GetName(), "Sir Alan Brook");
        EXPECT_EQ(loaded.kind, c.kind) << n;
        EXPECT_EQ(loaded.personality, c.personality) << n;
        EXPECT_EQ(loaded.background, c.background) << n;
        EXPECT_EQ(loaded.dormant, saved.dormant) << n;
        EXPECT_EQ(loaded.location, 812);
        EXPECT_EQ(loaded.startDate, CDate(0, 5, 1852));
        EXPECT_EQ(loaded.deathDate, CDate(14, 8, 1871));
        // Compared with the saved leader and not with a fixed name, so that the generic portrait
        // is covered by the same check.
        EXPECT_EQ(loaded.GetPicture(), saved.GetPicture()) << n;
    }
}

// Writing follows the list from head to tail, but loading turns it round. Saving and loading a
// second time would therefore bring back the first order.
TEST_F(SaveRoundTrip, LeaderTableWritesItsListOrder) {
    LeaderTable saved;
    const char* names[] = {"First", "Second", "Third"};
    int n = 60;
    for (const char* name : names) {
        auto* l = new CLeader;
        l->SetId(CObjectId(4712, ++n));
        l->SetName(name);
        l->startDate = CDate(0, 0, 1840);
        l->deathDate = CDate(0, 0, 1880);
        saved.AddTail(l);
    }
    LeaderTable loaded;
    ASSERT_EQ(WriteThenRead(KW_historicalleader, saved.Write(), [&](CParser* p) { return loaded.Read(p); }), 0);
    // Reading puts each leader at the head: the list comes back reversed.
    std::vector<std::string> got;
    for (CLeader* l : loaded) got.push_back(l->GetName());
    EXPECT_EQ(got, (std::vector<std::string>{"Third", "Second", "First"}));
}

// Nearly every field gets a number of its own, so two keys exchanged between writer and reader
// would show. In the land record only manpower and speed share a value, 3.
TEST(UnitModelSave, LandAndNavalRecordsRoundTrip) {
    LandDivision land;
    land.cost.cash = 120.0f;
    land.cost.manpower = 3.0f;
    land.buildtime = 90;
    land.speed = 3.0f;
    land.supplyconsumption = 0.5f;
    land.defense = 4.0f;
    land.shockAttack = 2.5f;
    land.fireAttack = 1.25f;
    land.transportWeight = 10.0f;
    land.organisation = 30.0f;
    land.maxElan = 0.75f;
    // 0.9 has no exact binary form. EXPECT_FLOAT_EQ allows a difference of a few units in the last
    // place, so small rounding in the text does no harm.
    land.reliability = 0.9f;
    LandDivision landLoaded;
    ASSERT_EQ(WriteThenRead(KW_landdivision, land.Write(), [&](CParser* p) { return landLoaded.Read(p); }),
              0);
    EXPECT_FLOAT_EQ(landLoaded.cost.cash, 120.0f);
    EXPECT_FLOAT_EQ(landLoaded.cost.manpower, 3.0f);
    EXPECT_EQ(landLoaded.buildtime, 90);
    EXPECT_FLOAT_EQ(landLoaded.speed, 3.0f);
    EXPECT_FLOAT_EQ(landLoaded.supplyconsumption, 0.5f);
    EXPECT_FLOAT_EQ(landLoaded.defense, 4.0f);
    EXPECT_FLOAT_EQ(landLoaded.shockAttack, 2.5f);
    EXPECT_FLOAT_EQ(landLoaded.fireAttack, 1.25f);
    EXPECT_FLOAT_EQ(landLoaded.transportWeight, 10.0f);
    EXPECT_FLOAT_EQ(landLoaded.organisation, 30.0f);
    EXPECT_FLOAT_EQ(landLoaded.maxElan, 0.75f);
    EXPECT_FLOAT_EQ(landLoaded.reliability, 0.9f);

    // Build time and the manpower cost are left unset here; the land record above covers them.
    NavalDivision naval;
    naval.cost.cash = 800.0f;
    naval.speed = 8.0f;
    naval.detection = 2.0f;
    naval.visibility = 45.0f;
    naval.defense = 12.0f;
    naval.gunAttack = 9.0f;
    naval.torpedoAttack = 3.0f;
    naval.shoreBombardment = 1.5f;
    naval.transportCapability = 6.0f;
    naval.range = 1400.0f;
    naval.organisation = 40.0f;
    NavalDivision navalLoaded;
    ASSERT_EQ(
        WriteThenRead(KW_navaldivision, naval.Write(), [&](CParser* p) { return navalLoaded.Read(p); }), 0);
    EXPECT_FLOAT_EQ(navalLoaded.cost.cash, 800.0f);
    EXPECT_FLOAT_EQ(navalLoaded.speed, 8.0f);
    EXPECT_FLOAT_EQ(navalLoaded.detection, 2.0f);
    EXPECT_FLOAT_EQ(navalLoaded.visibility, 45.0f);
    EXPECT_FLOAT_EQ(navalLoaded.defense, 12.0f);
    EXPECT_FLOAT_EQ(navalLoaded.gunAttack, 9.0f);
    EXPECT_FLOAT_EQ(navalLoaded.torpedoAttack, 3.0f);
    EXPECT_FLOAT_EQ(navalLoaded.shoreBombardment, 1.5f);
    EXPECT_FLOAT_EQ(navalLoaded.transportCapability, 6.0f);
    EXPECT_FLOAT_EQ(navalLoaded.range, 1400.0f);
    EXPECT_FLOAT_EQ(navalLoaded.organisation, 40.0f);
}

// A value still at its default is left out of the block, while the cost is written even when it is
// empty. Speed appears under the key maxspeed.
TEST(UnitModelSave, OnlyCostAndValuesThatAreSetAreWritten) {
    LandDivision land;
    land.speed = 3.0f;
    std::string text;
    LandDivision loaded;
    ASSERT_EQ(WriteThenRead(KW_landdivision, land.Write(), [&](CParser* p) { return loaded.Read(p); },
                            &text),
              0);
    EXPECT_NE(text.find("cost"), std::string::npos) << text;
    EXPECT_NE(text.find("maxspeed"), std::string::npos) << text;
    // These are the keys as spelt in the file, not the member names. The search is for plain text,
    // so a longer key containing one of them would fail the check too.
    for (const char* absent : {"buildtime", "defense", "shock_attack", "fire_attack", "reliability",
                               "defaultorganisation", "supplyconsumption", "max_elan"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in " << text;
    EXPECT_FLOAT_EQ(loaded.speed, 3.0f);
    // The empty cost block that was written must read back as empty and not leave an amount
    // behind.
    EXPECT_TRUE(loaded.cost.IsEmpty());
}

} // namespace
