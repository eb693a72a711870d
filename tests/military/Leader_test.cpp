/*
 * Exercises leaders from creation to dismissal: random traits, bonuses and tooltip lines, reading
 * from text blocks, and kill events. The results depend on state outside the leader, such as the
 * current date, the random stream, the trait effect tables, the read id counters and the
 * scheduler, which the tests set or reset where they need to. Text goes through ReadTable into a
 * LeaderTable, which lists the block read last first, so index 0 is the end of the text.
 */
#include <iterator>
#include <string>
#include <vector>

#include "DiplomacyFixture.h"
#include "core/Parser.h"
#include "core/Random.h"
#include "military/Leader.h"
#include "military/LeaderTraits.h"

namespace {

using LeaderTest = DiplomacyTest;

TEST_F(LeaderTest, RandomLeaderWithFixedSeed) {
    // CDate takes day, month and year with the month counted from 0 (march is read as 2 further
    // down), so this is 4 April 1850.
    SetToday(CDate(4, 3, 1850));
    SeedGameRandom(1234);
    CLeader a;
    a.SetId(CObjectId(4712, 25));
    a.Randomise(7);
    // Seeding again restarts the stream; otherwise b would take the draws that follow a's.
    SeedGameRandom(1234);
    CLeader b;
    b.SetId(CObjectId(4712, 26));
    b.Randomise(7);
    EXPECT_EQ(a.personality, b.personality); // same seed, same draws
    EXPECT_EQ(a.background, b.background);
    EXPECT_GE(a.personality, 1);
    EXPECT_LT(a.personality, kPersonalityCount);
    EXPECT_GE(a.background, 1);
    EXPECT_LT(a.background, kBackgroundCount);
    EXPECT_EQ(a.startDate, CDate(4, 3, 1850));
    // The death date is the start date plus 15 years, with day and month kept.
    EXPECT_EQ(a.deathDate, CDate(4, 3, 1865));
    EXPECT_EQ(a.countryIndex, 7);
    EXPECT_EQ(a.GetPicture(), "generic3");

    // Index 0 means no trait, so a draw must not land on it. One seed could miss that by luck,
    // hence many.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        SeedGameRandom(seed);
        CLeader l;
        l.Randomise(1);
        ASSERT_NE(l.personality, 0) << seed;
        ASSERT_NE(l.background, 0) << seed;
    }
    CLeader keeps;
    // Traits set beforehand survive Randomise. The kind is set first as well, because it decides
    // between the generic and generic_admiral pictures.
    keeps.personality = 12;
    keeps.background = 40;
    keeps.kind = LEADER_ADMIRAL;
    keeps.SetId(CObjectId(4712, 25));
    keeps.Randomise(1);
    EXPECT_EQ(keeps.personality, 12);
    EXPECT_EQ(keeps.background, 40);
    EXPECT_EQ(keeps.GetPicture(), "generic_admiral3");
    EXPECT_EQ(keeps.GetPortraitPath(), "gfx\\interface\\generals\\generic_admiral3.bmp");
}

TEST_F(LeaderTest, BonusesAndModifierLines) {
    LoadTexts();
    // This fixture is not the one that clears the effect tables around each test, so the test does
    // it itself, here and at its end.
    ClearLeaderEffects();
    CLeader l;
    EXPECT_EQ(l.ModifierTooltip(), ""); // nothing but row 0
    SetPersonalityEffect(2, LB_SHOCK, 2.0f);
    SetBackgroundEffect(3, LB_FIRE, -1.0f);
    SetBackgroundEffect(3, LB_RELIABILITY, 1.0f);
    l.personality = 2;
    l.background = 3;
    EXPECT_FLOAT_EQ(l.GetShockBonus(), 2.0f);
    EXPECT_FLOAT_EQ(l.GetFireBonus(), -1.0f);
    // Shock 2 and fire -1 weigh 5 each and reliability 1 weighs 3, so the total is 8.
    EXPECT_FLOAT_EQ(l.EffectTotal(), 10.0f - 5.0f + 3.0f);
    const std::string general = l.ModifierTooltip();
    // Order 0, 1, 2, 3, 9, 4, ...: reliability comes before fire; a negative
    // value has no plus.
    EXPECT_EQ(general, "Shock: +2\r\nReliability: +1\r\nFire: -1\r\n");
    // The kind changes labels only: shock becomes Torpedo and fire becomes Gun, while values,
    // order and the reliability line stay.
    l.kind = LEADER_ADMIRAL;
    EXPECT_EQ(l.ModifierTooltip(), "Torpedo: +2\r\nReliability: +1\r\nGun: -1\r\n");
    ClearLeaderEffects();
}

int ReadTable(LeaderTable& table, const std::string& text) {
    // The parser is given the string's own buffer and length, so the text has to stay alive until
    // Read returns.
    CParser p("leaders", text.data(), text.size());
    return table.Read(&p);
}

TEST_F(LeaderTest, TableReadsInReverseOrder) {
    LeaderTable table;
    const std::string text =
        "historicalleader = { id = { type = 6 id = 1 } name = \"First\" category = general }\n"
        "leader = { id = { type = 6 id = 2 } name = \"Second\" category = admiral }\n"
        "historicalleader = { id = { type = 6 id = 3 } name = \"Third\" }\n";
    EXPECT_EQ(ReadTable(table, text), 0);
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_STREQ(table.ListItemAt(0)->GetName(), "Third");
    EXPECT_STREQ(table.ListItemAt(1)->GetName(), "Second");
    EXPECT_STREQ(table.ListItemAt(2)->GetName(), "First");
    EXPECT_EQ(table.ListItemAt(1)->kind, LEADER_ADMIRAL);
    EXPECT_EQ(CLeader::FindById(CObjectId(6, 2)), table.ListItemAt(1));
    // Compared as a difference, since leaders outside this table may be alive too. The pointers
    // taken from the table are dead after DeleteAll.
    const int live = CLeader::LiveCount();
    table.DeleteAll();
    EXPECT_EQ(CLeader::LiveCount(), live - 3);
}

TEST_F(LeaderTest, BlockCompletesWhatItLeavesOut) {
    LeaderTable table;
    const std::string text =
        "leader = { name = \"Late\" category = admiral date = { year = 1900 month = march day = 4 }"
        " deathdate = { year = 1850 } personality = bold background = womanizer"
        " location = 17 dormant = yes }\n"
        "leader = { name = \"Plain\" category = monarch personality = none }\n";
    EXPECT_EQ(ReadTable(table, text), 0);
    ASSERT_EQ(table.GetCount(), 2);
    const CLeader* late = table.ListItemAt(1);
    // A start in 1900 would lie after the death in 1850, so the year becomes 1849, one before the
    // death; 4 March is kept.
    EXPECT_EQ(late->startDate, CDate(4, 2, 1849)); // year moved before the death
    EXPECT_EQ(late->personality, 46);
    EXPECT_EQ(late->background, 36);
    EXPECT_EQ(late->location, 17);
    EXPECT_EQ(late->dormant, 1);
    // No id: a read id of its own type, never one of the local player's range.
    EXPECT_EQ(late->GetId(), CObjectId(kReadIdTypeLeader, 1));
    EXPECT_EQ(late->GetPicture(), "generic_admiral1");
    const CLeader* plain = table.ListItemAt(0);
    EXPECT_EQ(plain->GetId(), CObjectId(kReadIdTypeLeader, 2));
    EXPECT_EQ(plain->kind, LEADER_COMMANDER); // what the writer calls a monarch
    EXPECT_EQ(plain->GetPicture(), "generic2");
}

TEST_F(LeaderTest, ReadIdsAreAlikeOnEveryMachineAndSkipTakenOnes) {
    const std::string text = "leader = { name = \"A\" }\nleader = { id = { type = 5300 id = 2 } "
                             "name = \"B\" }\nleader = { name = \"C\" }\n";
    LeaderTable first;
    ReadTable(first, text);
    // Ids are given in file order: A gets 1, B brings its own 2, and C skips that and gets 3. In
    // the reversed list A is at index 2 and C at 0.
    EXPECT_EQ(first.ListItemAt(2)->GetId(), CObjectId(kReadIdTypeLeader, 1));
    EXPECT_EQ(first.ListItemAt(0)->GetId(), CObjectId(kReadIdTypeLeader, 3));
    // The first leaders go before the second load; while they lived, their ids would count as
    // taken.
    first.DeleteAll();
    // Another load numbers the same way again.
    ResetReadIdCounters();
    LeaderTable second;
    ReadTable(second, text);
    EXPECT_EQ(second.ListItemAt(2)->GetId(), CObjectId(kReadIdTypeLeader, 1));
    EXPECT_EQ(second.ListItemAt(0)->GetId(), CObjectId(kReadIdTypeLeader, 3));
}

TEST_F(LeaderTest, BadKeysAndTruncatedFiles) {
    // The first text has odd keys inside a block, which do not stop the read. The second ends
    // inside a date, and its leader is still kept. The third has a stray key between blocks:
    // reading stops there with -2, A stays and B is never reached.
    const std::string cases[] = {
        "leader = { name = \"A\" colour = { 1 2 } rank = 3 }\nleader = { name = \"B\" }\n",
        "leader = { name = \"A\" date = { year = 1840 ",
        "leader = { name = \"A\" }\nfoo = 1\nleader = { name = \"B\" }\n",
    };
    // Both arrays run parallel to the texts, and the loop bound of 3 has to grow with them.
    const int expectedCount[] = {2, 1, 1};
    const int expectedResult[] = {0, 0, -2};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(cases[k]);
        LeaderTable table;
        EXPECT_EQ(ReadTable(table, cases[k]), expectedResult[k]);
        EXPECT_EQ(table.GetCount(), expectedCount[k]);
    }
}

// Dismissing leaders: each kill request goes to the leader's own country,
// names the leader, is due today and is sent and executed everywhere.
TEST_F(LeaderTest, KillRequestsGoToTheLeadersCountry) {
    SetToday(CDate(9, 5, 1851));
    const struct {
        int country;
        CObjectId id;
    } cases[] = {{4, CObjectId(4712, 9)}, {6, CObjectId(4713, 2)}, {4, CObjectId(6, 31)}};
    std::vector<CLeader> leaders(std::size(cases));
    for (size_t i = 0; i < leaders.size(); ++i) {
        leaders[i].SetId(cases[i].id);
        leaders[i].SetCountry(GetCountryByIndex(cases[i].country));
        leaders[i].PostKill();
    }
    // The vector only borrows the events; they must not be used after the Clear at the end.
    std::vector<CZUEvent*> posted;
    GetScheduler().ForEachPending([&](CZUEvent* m) { posted.push_back(m); });
    ASSERT_EQ(posted.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.id);
        // Events are matched by leader id, not by position or recipient, since country 4 occurs
        // twice. With three events and three different ids all found, each leader has exactly one.
        const CZUEvent* found = nullptr;
        for (const CZUEvent* m : posted)
            if (m->GetObjectId(20) == c.id) found = m;
        ASSERT_NE(found, nullptr);
        const CZUEvent& m = *found;
        EXPECT_EQ(m.GetId(), kEventKillLeader);
        EXPECT_EQ(m.GetRecipient(), CObjectId(kIdTypeCountry, c.country));
        EXPECT_EQ(m.GetPayloadSize(), 28);
        EXPECT_EQ(m.GetDueDate(), CDate(9, 5, 1851));
        EXPECT_TRUE(m.GetSendFlag());
        EXPECT_TRUE(m.GetExecuteFlag());
    }
    GetScheduler().Clear();
}

} // namespace
