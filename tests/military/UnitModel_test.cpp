/*
 * Checks how unit model files and the two leader effect tables are read, and what the lookups give
 * for bad numbers, missing files and broken text. Fixture tests point the platform's game folder
 * at a temporary directory, write small database files there, load them and compare the records or
 * values. The two sample world tests load ready-made folders instead and expect no new errors.
 * Game folder, leader effects and the critical error count live outside the tests, so the first
 * two are reset afterwards and the count is compared with a value taken beforehand.
 */
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "core/CriticalError.h"
#include "military/LeaderTraits.h"
#include "military/UnitModel.h"
#include "platform/Files.h"

namespace {

using halbrent::test::TempDir;

class GameFolder : public ::testing::Test {
protected:
    void SetUp() override { platform::setGameFolder(dir.path()); }
    // Runs before dir is destroyed, so the platform no longer points at the folder when it goes.
    // Effects must be cleared too, since they outlive the fixture object and a later test expects
    // zeros.
    void TearDown() override {
        platform::setGameFolder({});
        ClearLeaderEffects();
    }
    void Write(const std::string& rel, const std::string& text) { dir.write(rel, text); }
    TempDir dir;
};

using UnitModelFiles = GameFolder;

TEST_F(UnitModelFiles, SpeedOnlyModel) {
    Write("db/units/cavalry.txt", "model = { speed = 3 }\n");
    CUnitModelTable t;
    ASSERT_TRUE(t.LoadFile("db\\units\\cavalry.txt", 1, false));
    const CUnitTypeRecord* m = t.GetUnitModel(1, 0);
    ASSERT_NE(m, nullptr);
    // Guards the static_cast below: the shock attack field may be read this way only if the record
    // really is a land one.
    ASSERT_TRUE(m->IsLand());
    EXPECT_FLOAT_EQ(m->speed, 3.0f);
    EXPECT_EQ(m->type, 1);
    EXPECT_EQ(m->buildtime, 0);
    EXPECT_FLOAT_EQ(m->defense, 0.0f);
    EXPECT_FLOAT_EQ(static_cast<const LandDivision*>(m)->shockAttack, 0.0f);
}

TEST_F(UnitModelFiles, DefenceSpellingIsNavalOnly) {
    // In a land file "defence" is an error and leaves the value of "defense" alone, so 2 and not 4
    // is expected. "maxspeed" fills the same field as "speed" in the test above.
    Write("db/units/infantry.txt", "model = { defence = 4 defense = 2 maxspeed = 5 }\n");
    Write("db/units/frigate.txt", "model = { defence = 4 gun_attack = 1.5 range = 800 }\n");
    CUnitModelTable t;
    ASSERT_TRUE(t.LoadFile("db\\units\\infantry.txt", 0, false));
    EXPECT_FLOAT_EQ(t.GetUnitModel(0, 0)->defense, 2.0f);
    EXPECT_FLOAT_EQ(t.GetUnitModel(0, 0)->speed, 5.0f); // read on after the error
    ASSERT_TRUE(t.LoadFile("db\\units\\frigate.txt", 20, false));
    const auto* ship = dynamic_cast<const NavalDivision*>(t.GetUnitModel(20, 0));
    ASSERT_NE(ship, nullptr);
    EXPECT_FLOAT_EQ(ship->defense, 4.0f);
    EXPECT_FLOAT_EQ(ship->gunAttack, 1.5f);
    EXPECT_FLOAT_EQ(ship->range, 800.0f);
}

TEST_F(UnitModelFiles, ModelNumbersAndLookups) {
    Write("db/units/frigate.txt",
          "model = { speed = 1 }\nmodel = { speed = 2 }\nmodel = { speed = 3 }\n");
    CUnitModelTable t;
    ASSERT_TRUE(t.LoadFile("db\\units\\frigate.txt", 20, false));
    ASSERT_EQ(t.GetModelCount(20), 3);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(t.GetUnitModel(20, n)->modelNumber, n);
        EXPECT_FLOAT_EQ(t.GetUnitModel(20, n)->speed, float(n + 1));
    }
    // A number outside 0 to 2 falls back to the first record, and the pointers are compared to
    // show that it is the very same one. A bad type gets null instead, as does a type without
    // records.
    EXPECT_EQ(t.GetUnitModel(20, 7), t.GetUnitModel(20, 0));
    EXPECT_EQ(t.GetUnitModel(20, -1), t.GetUnitModel(20, 0));
    // An unknown type keyword reads as 25: it never indexes the lists.
    EXPECT_EQ(t.GetUnitModel(kUnitTypeNone, 0), nullptr);
    EXPECT_EQ(t.GetUnitModel(-1, 0), nullptr);
    EXPECT_EQ(t.GetExtraUnitModel(kExtraTypeUnknown), nullptr);
    EXPECT_EQ(t.GetExtraUnitModel(-1), nullptr);
    EXPECT_EQ(t.GetUnitModel(4, 0), nullptr); // nothing loaded for it
}

TEST_F(UnitModelFiles, EmptyOrMissingFileIsADataError) {
    Write("db/units/hq.txt", "# no models here\n");
    Write("db/units/monitor.txt", "mdoel = { speed = 1 }\n");
    CUnitModelTable t;
    const int errors = GetCriticalErrorCount();
    EXPECT_FALSE(t.LoadFile("db\\units\\hq.txt", 6, true));
    EXPECT_NE(GetLastCriticalError().find("No unit model"), std::string::npos);
    EXPECT_FALSE(t.LoadFile("db\\units\\monitor.txt", 17, false));
    EXPECT_FALSE(t.LoadFile("db\\units\\missing.txt", 18, false));
    // Three loads fail, so at least three errors are due. More are allowed, because a file may
    // report a misspelt key besides its lack of models.
    EXPECT_GE(GetCriticalErrorCount(), errors + 3);
    EXPECT_EQ(t.GetExtraUnitModel(6), nullptr);
    EXPECT_EQ(t.GetUnitModel(17, 0), nullptr);
    EXPECT_FALSE(t.LoadFile("db\\units\\hq.txt", 16, true)); // no such extra
}

TEST_F(UnitModelFiles, MalformedFilesEnd) {
    const char* texts[] = {
        "model = { speed = 1 ",                 // cut off inside the block
        "} } model = { speed = 2 }",            // stray braces at the top
        "model = { cost = { cash = 1 } speed",  // cut off in a statement
        "model = { unknown = { a = { b = 1 } } speed = 2 }",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Write("db/units/dragoon.txt", text);
        CUnitModelTable t;
        // The answer is left unchecked because the texts differ in whether they give a usable
        // model. What counts is that reading comes to an end and leaves no more than one record.
        t.LoadFile("db\\units\\dragoon.txt", 2, false);
        EXPECT_LE(t.GetModelCount(2), 1);
    }
    // The unknown block is skipped with its nesting: after its two closing braces the reader is
    // back inside the model, so speed = 2 still belongs to it.
    Write("db/units/dragoon.txt", "} } model = { unknown = { a = { b = 1 } } speed = 2 }");
    CUnitModelTable t;
    ASSERT_TRUE(t.LoadFile("db\\units\\dragoon.txt", 2, false));
    EXPECT_FLOAT_EQ(t.GetUnitModel(2, 0)->speed, 2.0f);
}

TEST_F(UnitModelFiles, ExtrasKeepTypeZero) {
    Write("db/units/destroyer.txt", "model = { torpedo_attack = 2 }\nmodel = { torpedo_attack = 9 }");
    Write("db/units/guard.txt", "model = { shock_attack = 1 }");
    CUnitModelTable t;
    ASSERT_TRUE(t.LoadFile("db\\units\\destroyer.txt", 12, true));
    ASSERT_TRUE(t.LoadFile("db\\units\\guard.txt", 7, true));
    const auto* d = dynamic_cast<const NavalDivision*>(t.GetExtraUnitModel(12));
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->torpedoAttack, 2.0f); // always the first record
    // Loaded as extra 12, yet the record's type stays 0; the extra's number is known only from the
    // list it sits in.
    EXPECT_EQ(d->type, 0);
    EXPECT_EQ(t.GetExtraModelCount(12), 2);
    EXPECT_EQ(t.GetExtraUnitModel(12 - 5)->modelNumber, 0);
    EXPECT_TRUE(t.GetExtraUnitModel(7)->IsLand());
}

TEST(UnitModelSampleWorld, EveryFileLoads) {
    for (const auto& world : {halbrent::test::sampleWorld(), halbrent::test::sampleWorldSmall()}) {
        platform::setGameFolder(world);
        CUnitModelTable t;
        const int errors = GetCriticalErrorCount();
        EXPECT_TRUE(t.Load());
        EXPECT_EQ(GetCriticalErrorCount(), errors);
        for (int type = 0; type < kUnitTypeCount; ++type) {
            ASSERT_NE(t.GetUnitModel(type, 0), nullptr) << type;
            // The record's kind must agree with IsLandUnitType for its type. Among the extras
            // below, 0 to 10 are land and the higher ones are not.
            EXPECT_EQ(t.GetUnitModel(type, 0)->IsLand(), IsLandUnitType(type)) << type;
            EXPECT_GT(t.GetUnitModel(type, 0)->speed, 0.0f) << type;
        }
        for (int e = 0; e < kExtraTypeCount; ++e) {
            ASSERT_NE(t.GetExtraUnitModel(e), nullptr) << e;
            EXPECT_EQ(t.GetExtraUnitModel(e)->IsLand(), e <= 10) << e;
        }
        EXPECT_EQ(t.GetModelCount(20), 3);
        platform::setGameFolder({});
    }
}

using LeaderEffectFiles = GameFolder;

TEST_F(LeaderEffectFiles, TablesLoadByRow) {
    std::string pers = "name;a;b;c;d;e;f;g;h;i;j;\n";
    for (int r = 0; r < 106; ++r) {
        pers += "p" + std::to_string(r);
        // Row 3 holds 0 to 9 and the other rows hold zeros, so a reader off by one row or column
        // gives a wrong value. The fields after the tenth must be ignored.
        for (int k = 0; k < 10; ++k) pers += ";" + std::to_string(r == 3 ? k : 0);
        pers += ";extra;fields\n";
    }
    std::string back = "name\n";
    // The last column carries the row number, so row 57, column 9 must read 57. The other columns
    // are 1 to 9 in each row.
    for (int r = 0; r < 58; ++r) back += "b;1;2;3;4;5;6;7;8;9;" + std::to_string(r) + ";\n";
    Write("db/leaders/personality_effects.csv", pers);
    Write("db/leaders/background_effects.csv", back);
    LoadLeaderEffects();
    for (int k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(PersonalityEffect(3, k), float(k)) << k;
    EXPECT_FLOAT_EQ(PersonalityEffect(4, 9), 0.0f);
    EXPECT_FLOAT_EQ(BackgroundEffect(57, 9), 57.0f);
    EXPECT_FLOAT_EQ(BackgroundEffect(20, 0), 1.0f);
    // The bonus is the sum of both tables at column 8: 8 from personality row 3 and 9 from
    // background row 20.
    EXPECT_FLOAT_EQ(LeaderBonusOf(3, 20, 8), 8.0f + 9.0f);
}

TEST_F(LeaderEffectFiles, MissingOrShortTablesLeaveZeros) {
    // Row p1 breaks off after two values and without a line end: column 0 still reads 2, while
    // column 2 stays zero.
    Write("db/leaders/personality_effects.csv", "name\np0;1;1;1;1;1;1;1;1;1;1;\np1;2;2");
    LoadLeaderEffects(); // background table missing: reported, stays zero
    EXPECT_FLOAT_EQ(PersonalityEffect(0, 9), 1.0f);
    EXPECT_FLOAT_EQ(PersonalityEffect(1, 0), 2.0f);
    EXPECT_FLOAT_EQ(PersonalityEffect(1, 2), 0.0f);
    EXPECT_FLOAT_EQ(BackgroundEffect(5, 5), 0.0f);
}

TEST(LeaderEffectSampleWorld, GeneratedTablesLoad) {
    platform::setGameFolder(halbrent::test::sampleWorld());
    const int errors = GetCriticalErrorCount();
    LoadLeaderEffects();
    EXPECT_EQ(GetCriticalErrorCount(), errors);
    bool anyNonZero = false;
    // Starts at row 1 because row 0 has to be zero throughout, which the loop below checks for
    // both tables.
    for (int r = 1; r < kPersonalityCount; ++r)
        for (int k = 0; k < kLeaderBonusCount; ++k) anyNonZero |= PersonalityEffect(r, k) != 0.0f;
    EXPECT_TRUE(anyNonZero);
    for (int k = 0; k < kLeaderBonusCount; ++k) {
        EXPECT_FLOAT_EQ(PersonalityEffect(0, k), 0.0f);
        EXPECT_FLOAT_EQ(BackgroundEffect(0, k), 0.0f);
    }
    // A plain TEST has no fixture to tidy up after it, so the effects and the folder are reset by
    // hand.
    ClearLeaderEffects();
    platform::setGameFolder({});
}

} // namespace
