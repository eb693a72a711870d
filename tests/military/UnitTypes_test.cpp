/*
 * Checks how unit type, extra and quality numbers turn into keywords, text keys and finally
 * displayed names, and which extras may be attached to which types. The plain tests need no game
 * data, since keywords, keys and classes come from the number alone. The name tests go one step
 * further and look the key up in the text database, so they use a fixture that loads the sample
 * world's texts first. That database and the game folder are global state, which the fixture puts
 * away again after a test.
 */
#include "core/Keywords.h"
#include "core/TextDb.h"
#include "military/UnitTypes.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct KeywordCase {
    int keywordId;
    int type;
    int writtenBack;
};

TEST(UnitTypeKeywords, ReadAndWriteBack) {
    const KeywordCase cases[] = {
        {KW_infantry, 0, KW_infantry},
        {KW_dragoon, 2, KW_dragoon},
        {KW_dragoons, 2, KW_dragoon}, // second spelling read, first written
        {KW_early_battlecruiser, 7, KW_early_battlecruiser},
        {KW_submarine, 22, KW_submarine},
        {KW_clipper_transport, 24, KW_clipper_transport},
        {KW_cruiser, 11, KW_cruiser},
    };
    for (const auto& c : cases) {
        // Both expectations below use the same case, so the trace adds the keyword id to a failure
        // of either one.
        SCOPED_TRACE(c.keywordId);
        EXPECT_EQ(DivisionTypeFromToken(c.keywordId), c.type);
        EXPECT_EQ(DivisionTypeToToken(c.type), c.writtenBack);
    }
}

TEST(UnitTypeKeywords, EveryTypeRoundTrips) {
    for (int t = 0; t < kUnitTypeCount; ++t)
        EXPECT_EQ(DivisionTypeFromToken(DivisionTypeToToken(t)), t) << t;
    // Starts at 0, so "no extra" must survive as well: 0 writes KW_none, which reads back as 0.
    for (int e = 0; e < kExtraTypeCount; ++e)
        EXPECT_EQ(DivisionExtraFromToken(DivisionExtraToToken(e)), e) << e;
    for (int q = 0; q < kQualityCount; ++q) EXPECT_EQ(QualityFromToken(QualityToToken(q)), q) << q;
}

TEST(UnitTypeKeywords, UnknownAndOutOfRange) {
    // A keyword that names no unit type (an extra, a number token, a string).
    for (int kw : {int(KW_none), int(KW_hq), 1442, 1445, 0, -1}) {
        EXPECT_EQ(DivisionTypeFromToken(kw), kUnitTypeNone) << kw;
    }
    for (int kw : {int(KW_infantry), int(KW_model), 1445}) {
        EXPECT_EQ(DivisionExtraFromToken(kw), kExtraTypeUnknown) << kw;
    }
    for (int t : {-1, 25, 26, 1000}) EXPECT_EQ(DivisionTypeToToken(t), KW_infantry) << t;
    for (int e : {-1, 0, 16, 99}) EXPECT_EQ(DivisionExtraToToken(e), KW_none) << e;
    // Reading and writing fall back differently: an unknown quality keyword reads as -1, but an
    // unknown quality number is written as regular.
    EXPECT_EQ(QualityFromToken(KW_infantry), -1);
    EXPECT_EQ(QualityToToken(7), KW_regular);
}

TEST(UnitTypeKeywords, ExtraSpellings) {
    const std::pair<int, int> cases[] = {
        {KW_barrels, 1},    {KW_regulars, 3}, {KW_cuirassiers, 4},
        {KW_hussars, 5},    {KW_guards, 7},   {KW_engineers, 8},
        {KW_artillery, 2},  {KW_none, 0},     {KW_minesweeper, 15},
    };
    for (auto [kw, extra] : cases) EXPECT_EQ(DivisionExtraFromToken(kw), extra) << kw;
    EXPECT_EQ(DivisionExtraToToken(7), KW_guard);
}

TEST(UnitTypeKeywords, QualityWords) {
    EXPECT_EQ(QualityFromToken(KW_natives), QUALITY_NATIVE);
    EXPECT_EQ(QualityFromToken(KW_colonial), QUALITY_COLONIAL);
    EXPECT_EQ(QualityToToken(QUALITY_RESERVE), KW_reserve);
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
    EXPECT_EQ(QualityTextKey(4), nullptr);
    EXPECT_STREQ(DivisionTypeKeyword(23), "steamer_transport");
    // Extra 0 has a keyword although it has no text key, as the empty result above for the same
    // number shows.
    EXPECT_STREQ(DivisionExtraKeyword(0), "none");
}

TEST(UnitTypeClasses, LandAndNaval) {
    for (int t = -1; t <= 25; ++t) EXPECT_EQ(IsLandUnitType(t), t >= 0 && t <= 3) << t;
    // Extras 1 to 10 are land extras; 0, meaning none, is outside the range just like 11 and
    // above.
    for (int e = -1; e <= 16; ++e) EXPECT_EQ(IsLandExtraType(e), e >= 1 && e <= 10) << e;
}

struct AttachCase {
    int extra;
    int type;
    bool allowed;
};

TEST(UnitTypeClasses, AttachingExtras) {
    const AttachCase cases[] = {
        {4, 0, false},  {4, 1, true},   {5, 1, true},   {5, 2, false}, {2, 0, true},
        {12, 4, true},  {2, 4, false},  {11, 23, false}, {2, 1, false}, {2, 3, false},
        {11, 22, false}, {13, 24, false}, {10, 2, true}, {11, 0, false}, {15, 21, true},
        {1, 25, false}, {0, 0, false},  {16, 4, false},
    };
    // The table is read as extra first, type second: {12, 4, true} puts extra 12 on type 4, while
    // {2, 4, false} refuses a land extra on a type that is not land.
    for (const auto& c : cases) {
        EXPECT_EQ(CanAttachExtra(c.extra, c.type), c.allowed)
            << "extra " << c.extra << " type " << c.type;
    }
}

} // namespace

namespace {

// The localised names, from the sample world's texts.
class UnitTypeNames : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must be set before the load, which takes its texts from the current game
        // folder.
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        CTextDb::Load(0);
    }
    void TearDown() override {
        CTextDb::Unload();
        // Clears the global folder so that a later test does not start with the sample world still
        // selected.
        platform::setGameFolder({});
    }
};

// Each looks up the type's own key; values without a key give no text,
// except the extra name, which falls back to "none".
TEST_F(UnitTypeNames, NamesOfTypesExtrasAndQualities) {
    // Type 7 gives the key NAME_BATTLECRUISER, whose text is the expected string, so rewording the
    // sample world's texts breaks these lines.
    EXPECT_EQ(UnitTypeName(7), "Battlecruiser");
    EXPECT_EQ(UnitTypeName(6), "Late battleship");
    EXPECT_EQ(UnitTypeShortName(0), "INF");
    EXPECT_EQ(UnitTypeLongDesc(24), "A unit of the Clipper transport type.");
    EXPECT_EQ(UnitTypeName(25), "");
    EXPECT_EQ(UnitTypeShortDesc(-1), "");
    EXPECT_EQ(ExtraTypeShortName(11), "TOR");
    EXPECT_EQ(ExtraTypeName(2), "Artillery");
    EXPECT_EQ(ExtraTypeName(0), "None");
    EXPECT_EQ(ExtraTypeName(16), "None");
    EXPECT_EQ(ExtraTypeShortName(0), "");
    EXPECT_EQ(QualityName(3), "Native");
    EXPECT_EQ(QualityName(0), "Regular");
    EXPECT_EQ(QualityName(4), "");
    EXPECT_EQ(QualityName(-1), "");
}

} // namespace
