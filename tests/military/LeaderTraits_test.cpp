/*
 * Checks the leader trait tables: the words, text keys and parser tokens of personalities and
 * backgrounds, and the bonus values kept per trait and column. The effect values live in state
 * shared by the whole program, so the tests that write them run in a fixture that clears it before
 * and after. Values go in through the Set functions and are read back one column at a time, two at
 * a time, or as one weighted total. Row 0 of each table stands in for a trait index out of range.
 */
#include "military/LeaderTraits.h"
#include "core/Keywords.h"

#include <gtest/gtest.h>

namespace {

TEST(LeaderTraitWords, KeysAndKeywords) {
    struct Case {
        int n;
        const char* keyword;
        const char* key;
    };
    // The text key cannot be built from the keyword: persistent goes with PERS_PERSISTANT,
    // shringing_violet with PERS_SHRINKING_VIOLET. Both are looked up as data, and the odd
    // spellings are part of what is pinned here.
    const Case personalities[] = {
        {0, "none", "NONE"},
        {1, "aggressive", "PERS_AGGRESSIVE"},
        {5, "persistent", "PERS_PERSISTANT"},
        {19, "glory_hound", "PERS_GLORY_HOUND"},
        {77, "mediocre", "PERS_MEDIOCORE"},
        {104, "strange", "PERS_STRANGE"},
        {105, "shringing_violet", "PERS_SHRINKING_VIOLET"},
    };
    for (const auto& c : personalities) {
        EXPECT_STREQ(PersonalityKeyword(c.n), c.keyword) << c.n;
        EXPECT_EQ(PersonalityTextKey(c.n), c.key) << c.n;
    }
    const Case backgrounds[] = {
        {0, "none", "NONE"},
        {1, "war_college", "BACKGROUND_WAR_COLLEGE"},
        {3, "engineer", "BACKGROUND_ENGINEER"},
        {5, "bureaucrat", "BACKGROUND_BUREAUCRAT_SPEED"},
        {15, "colonial", "BACKGROUND_COLONIAL"},
        {36, "womanizer", "BACKGROUND_WHOREMONGER"},
        {57, "incompetent", "BACKGROUND_INCOMPETENT"},
    };
    for (const auto& c : backgrounds) {
        EXPECT_STREQ(BackgroundKeyword(c.n), c.keyword) << c.n;
        EXPECT_EQ(BackgroundTextKey(c.n), c.key) << c.n;
    }
    EXPECT_EQ(PersonalityTextKey(106), "NONE");
    EXPECT_EQ(BackgroundTextKey(-3), "NONE");
}

TEST(LeaderTraitWords, TokensRoundTrip) {
    // Going out and back also proves that no two rows of one table share a token, since one of the
    // two would come back with the other's index.
    for (int n = 0; n < kPersonalityCount; ++n)
        EXPECT_EQ(PersonalityIndexOfToken(PersonalityToToken(n)), n) << n;
    for (int n = 0; n < kBackgroundCount; ++n)
        EXPECT_EQ(BackgroundIndexOfToken(BackgroundToToken(n)), n) << n;
    // Both values fit index + 1123. Fixed numbers are needed beside the round trip, which would
    // not notice both directions shifting together.
    EXPECT_EQ(PersonalityToToken(1), 1124);   // aggressive
    EXPECT_EQ(PersonalityToToken(105), 1228); // shringing_violet
    EXPECT_EQ(BackgroundToToken(3), KW_engineer);
    EXPECT_EQ(BackgroundToToken(15), KW_colonial);
    EXPECT_EQ(PersonalityToToken(106), KW_none);
    EXPECT_EQ(BackgroundToToken(-1), KW_none);
    // Words of the other table, or of neither, are not accepted.
    EXPECT_EQ(PersonalityIndexOfToken(KW_engineer), -1);
    // A refused word gives -1 rather than 0, because 0 is the valid row none.
    EXPECT_EQ(PersonalityIndexOfToken(1069), -1); // war_college
    EXPECT_EQ(BackgroundIndexOfToken(1124), -1);  // aggressive
    EXPECT_EQ(BackgroundIndexOfToken(1445), -1);
}

class LeaderEffects : public ::testing::Test {
protected:
    void SetUp() override { ClearLeaderEffects(); }
    void TearDown() override { ClearLeaderEffects(); }
};

TEST_F(LeaderEffects, BonusIsTheSumOfBothRows) {
    SetPersonalityEffect(3, LB_SHOCK, 2.0f);
    SetPersonalityEffect(3, LB_SPEED, -1.0f);
    SetBackgroundEffect(7, LB_SHOCK, 1.0f);
    SetBackgroundEffect(7, LB_RELIABILITY, 4.0f);
    EXPECT_FLOAT_EQ(LeaderBonusOf(3, 7, LB_SHOCK), 3.0f);
    EXPECT_FLOAT_EQ(LeaderBonusOf(3, 7, LB_SPEED), -1.0f);
    EXPECT_FLOAT_EQ(LeaderBonusOf(3, 7, LB_RELIABILITY), 4.0f);
    EXPECT_FLOAT_EQ(LeaderBonusOf(3, 0, LB_RELIABILITY), 0.0f);
    EXPECT_FLOAT_EQ(LeaderBonusOf(3, 7, 10), 0.0f); // no such column
    // Row 0 is what a leader without personality and background gets.
    SetPersonalityEffect(0, LB_ELAN, 1.5f);
    EXPECT_FLOAT_EQ(LeaderBonusOf(0, 0, LB_ELAN), 1.5f);
    EXPECT_FLOAT_EQ(LeaderBonusOf(500, -4, LB_ELAN), 1.5f); // out of range reads row 0
    // A bad index is handled differently in the two directions: a read falls back to row 0, a
    // write is dropped. Row 105 is read next to show that the value did not land in the
    // neighbouring row.
    SetPersonalityEffect(106, LB_ELAN, 9.0f);               // ignored
    EXPECT_FLOAT_EQ(PersonalityEffect(105, LB_ELAN), 0.0f);
}

TEST_F(LeaderEffects, TwoColumnsAtOnceReadLikeOne) {
    SetPersonalityEffect(3, LB_ORGANISATION, 2.0f);
    SetPersonalityEffect(3, LB_ELAN, -1.0f);
    SetBackgroundEffect(7, LB_ORGANISATION, 0.5f);
    SetBackgroundEffect(7, LB_ELAN, 4.0f);
    SetPersonalityEffect(0, LB_ELAN, 1.5f);
    struct Case {
        int personality, background, first, second;
        float a, b;
    };
    // For the first case organisation is 2 + 0.5 = 2.5 and elan is -1 + 4 = 3. The second swaps
    // the columns, so the results must follow the order of the arguments.
    const Case cases[] = {
        {3, 7, LB_ORGANISATION, LB_ELAN, 2.5f, 3.0f},
        {3, 7, LB_ELAN, LB_ORGANISATION, 3.0f, 2.5f},
        {3, 0, LB_ORGANISATION, LB_ELAN, 2.0f, -1.0f},
        {500, -4, LB_ELAN, LB_ORGANISATION, 1.5f, 0.0f}, // out of range reads row 0
        {3, 7, -1, 10, 0.0f, 0.0f},                      // no such columns
        {3, 7, LB_ORGANISATION, kLeaderBonusCount, 2.5f, 0.0f},
    };
    for (const Case& k : cases) {
        // No case expects 99, so an output left unwritten shows up; a column that does not exist
        // must still write 0.
        float a = 99.0f, b = 99.0f;
        LeaderBonusPairOf(k.personality, k.background, k.first, k.second, a, b);
        EXPECT_FLOAT_EQ(a, k.a) << k.personality << " " << k.background << " " << k.first;
        EXPECT_FLOAT_EQ(b, k.b) << k.personality << " " << k.background << " " << k.second;
        // EXPECT_EQ compares floats exactly, where EXPECT_FLOAT_EQ allows a small rounding
        // difference.
        EXPECT_EQ(a, LeaderBonusOf(k.personality, k.background, k.first));
        EXPECT_EQ(b, LeaderBonusOf(k.personality, k.background, k.second));
    }
}

TEST_F(LeaderEffects, WeightedTotal) {
    const float weights[kLeaderBonusCount] = {5, 10, 1, 1, 0.1f, 0.2f, 0.2f, 5, 0.2f, 3};
    for (int k = 0; k < kLeaderBonusCount; ++k) {
        // Without this the earlier columns would stay in the total: column 1 would give 10 + 20 =
        // 30 instead of 2 x 10 = 20.
        ClearLeaderEffects();
        SetPersonalityEffect(2, k, 1.0f);
        SetBackgroundEffect(4, k, 1.0f);
        EXPECT_FLOAT_EQ(LeaderEffectTotal(2, 4), 2.0f * weights[k]) << "column " << k;
    }
}

// A total once asked follows every later change of either row, and of row 0
// for the indices out of range.
TEST_F(LeaderEffects, TotalFollowsChangedRows) {
    SetPersonalityEffect(2, LB_DEFENCE, 1.0f);
    SetBackgroundEffect(4, LB_SHOCK, 1.0f);
    struct Step {
        const char* what;
        void (*change)();
        int personality, background;
        float total;
    };
    // The steps build on each other, so their order matters. Defence weighs 10 and shock 5, which
    // makes 15; defence 2 makes 25, and elan 3 at weight 1 makes 28. Background 99 swaps row 4 for
    // row 0: 20 + 3 = 23. With both indices out of range, speed gives 10 x 0.1 and reliability 3,
    // so 4.
    const Step steps[] = {
        {"as set", [] {}, 2, 4, 15.0f},
        {"personality row", [] { SetPersonalityEffect(2, LB_DEFENCE, 2.0f); }, 2, 4, 25.0f},
        {"background row", [] { SetBackgroundEffect(4, LB_ELAN, 3.0f); }, 2, 4, 28.0f},
        {"other personality", [] { SetPersonalityEffect(5, LB_FIRE, 1.0f); }, 2, 4, 28.0f},
        {"row 0 out of range", [] { SetBackgroundEffect(0, LB_RELIABILITY, 1.0f); }, 2, 99, 23.0f},
        {"row 0 again", [] { SetPersonalityEffect(0, LB_SPEED, 10.0f); }, -1, 99, 4.0f},
        {"cleared", [] { ClearLeaderEffects(); }, 2, 4, 0.0f},
    };
    for (const Step& s : steps) {
        // Asked before the change, so that a kept answer would be stale.
        (void)LeaderEffectTotal(s.personality, s.background);
        s.change();
        EXPECT_FLOAT_EQ(LeaderEffectTotal(s.personality, s.background), s.total) << s.what;
    }
}

} // namespace
