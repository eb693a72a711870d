/*
 * Checks the tables that tie a unit type, extra or quality number to its keyword, its text key and
 * its land class, and the rule for which extra fits which type. Numbers and keywords are converted
 * in both directions, so the tests pin the round trip as well as the fallbacks for values outside
 * the tables. The tests pass literal numbers to free functions and share no state among
 * themselves.
 */
#include "military/MilitaryKeywords.h"
#include "military/UnitTypes.h"

#include <gtest/gtest.h>

namespace {

struct KeywordCase {
    int keywordId;
    int type;
    int writtenBack;
};

TEST(UnitTypeKeywords, ReadAndWriteBack) {
    const KeywordCase cases[] = {
        {mkw::KW_INFANTRY, 0, mkw::KW_INFANTRY},
        {mkw::KW_DRAGOON, 2, mkw::KW_DRAGOON},
        {mkw::KW_DRAGOONS, 2, mkw::KW_DRAGOON}, // second spelling read, first written
        {mkw::KW_EARLY_BATTLECRUISER, 7, mkw::KW_EARLY_BATTLECRUISER},
        {mkw::KW_SUBMARINE, 22, mkw::KW_SUBMARINE},
        {mkw::KW_CLIPPER_TRANSPORT, 24, mkw::KW_CLIPPER_TRANSPORT},
        {mkw::KW_CRUISER, 11, mkw::KW_CRUISER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keywordId);
        EXPECT_EQ(DivisionTypeFromToken(c.keywordId), c.type);
        EXPECT_EQ(DivisionTypeToToken(c.type), c.writtenBack);
    }
}

// The trip starts from the number because a keyword need not survive it: KW_DRAGOONS reads as 2,
// and 2 writes KW_DRAGOON.
TEST(UnitTypeKeywords, EveryTypeRoundTrips) {
    for (int t = 0; t < kUnitTypeCount; ++t)
        EXPECT_EQ(DivisionTypeFromToken(DivisionTypeToToken(t)), t) << t;
    for (int e = 0; e < kExtraTypeCount; ++e)
        EXPECT_EQ(DivisionExtraFromToken(DivisionExtraToToken(e)), e) << e;
    for (int q = 0; q < kQualityCount; ++q) EXPECT_EQ(QualityFromToken(QualityToToken(q)), q) << q;
}

TEST(UnitTypeKeywords, UnknownAndOutOfRange) {
    // A keyword that names no unit type (an extra, a number token, a string).
    for (int kw : {mkw::KW_NONE, mkw::KW_HQ, 1442, 1445, 0, -1}) {
        EXPECT_EQ(DivisionTypeFromToken(kw), kUnitTypeNone) << kw;
    }
    for (int kw : {mkw::KW_INFANTRY, mkw::KW_MODEL, 1445}) {
        EXPECT_EQ(DivisionExtraFromToken(kw), kExtraTypeUnknown) << kw;
    }
    // An out-of-range type is written as infantry, so it would read back as 0 and the bad number
    // is lost.
    for (int t : {-1, 25, 26, 1000}) EXPECT_EQ(DivisionTypeToToken(t), mkw::KW_INFANTRY) << t;
    // Extra 0 is a valid value that writes KW_NONE, so the keyword alone cannot tell it from -1,
    // 16 or 99.
    for (int e : {-1, 0, 16, 99}) EXPECT_EQ(DivisionExtraToToken(e), mkw::KW_NONE) << e;
    EXPECT_EQ(QualityFromToken(mkw::KW_INFANTRY), -1);
    EXPECT_EQ(QualityToToken(7), mkw::KW_REGULAR);
}

TEST(UnitTypeKeywords, ExtraSpellings) {
    const std::pair<int, int> cases[] = {
        {mkw::KW_BARRELS, 1},    {mkw::KW_REGULARS, 3}, {mkw::KW_CUIRASSIERS, 4},
        {mkw::KW_HUSSARS, 5},    {mkw::KW_GUARDS, 7},   {mkw::KW_ENGINEERS, 8},
        {mkw::KW_ARTILLERY, 2},  {mkw::KW_NONE, 0},     {mkw::KW_MINESWEEPER, 15},
    };
    for (auto [kw, extra] : cases) EXPECT_EQ(DivisionExtraFromToken(kw), extra) << kw;
    EXPECT_EQ(DivisionExtraToToken(7), mkw::KW_GUARD);
}

TEST(UnitTypeKeywords, QualityWords) {
    EXPECT_EQ(QualityFromToken(mkw::KW_NATIVES), QUALITY_NATIVE);
    EXPECT_EQ(QualityFromToken(mkw::KW_COLONIAL), QUALITY_COLONIAL);
    EXPECT_EQ(QualityToToken(QUALITY_RESERVE), mkw::KW_RESERVE);
}

TEST(UnitTypeTexts, KeysUseTheStem) {
    EXPECT_EQ(UnitTypeTextKey("NAME_", 7), "NAME_BATTLECRUISER");
    EXPECT_EQ(UnitTypeTextKey("LDESC_", 0), "LDESC_INFANTRY");
    EXPECT_EQ(UnitTypeTextKey("NAME_", 25), "");
    EXPECT_EQ(UnitTypeTextKey("NAME_", -1), "");
    EXPECT_EQ(ExtraTypeTextKey("SNAME_", 11), "SNAME_TORPEDO_BOAT");
    EXPECT_EQ(ExtraTypeTextKey("NAME_", 0), "");
    EXPECT_EQ(ExtraTypeTextKey("NAME_", 16), "");
    EXPECT_STREQ(QualityTextKey(3), "QUALITY_NATIVE");
    // A quality without a key gives a null pointer, while the unit and extra key functions give an
    // empty string, so callers need a different check here.
    EXPECT_EQ(QualityTextKey(4), nullptr);
    EXPECT_STREQ(DivisionTypeKeyword(23), "steamer_transport");
    EXPECT_STREQ(DivisionExtraKeyword(0), "none");
}

TEST(UnitTypeClasses, LandAndNaval) {
    // The loop runs past both ends: -1 and 25 are not land either, so a false answer does not by
    // itself mean a naval type.
    for (int t = -1; t <= 25; ++t) EXPECT_EQ(IsLandUnitType(t), t >= 0 && t <= 3) << t;
    for (int e = -1; e <= 16; ++e) EXPECT_EQ(IsLandExtraType(e), e >= 1 && e <= 10) << e;
}

struct AttachCase {
    int extra;
    int type;
    bool allowed;
};

TEST(UnitTypeClasses, AttachingExtras) {
    // Sharing the land class is not enough: extra 5 fits type 1 but not type 2. Extra 0 and the
    // out-of-range values 16 and 25 are refused.
    const AttachCase cases[] = {
        {4, 0, false},  {4, 1, true},   {5, 1, true},   {5, 2, false}, {2, 0, true},
        {12, 4, true},  {2, 4, false},  {11, 23, false}, {2, 1, false}, {2, 3, false},
        {11, 22, false}, {13, 24, false}, {10, 2, true}, {11, 0, false}, {15, 21, true},
        {1, 25, false}, {0, 0, false},  {16, 4, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CanAttachExtra(c.extra, c.type), c.allowed)
            << "extra " << c.extra << " type " << c.type;
    }
}

} // namespace
