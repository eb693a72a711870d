// A country's local flags: read from the "flags" statement of its AI
// preferences, written back in that statement's place, so that they survive
// a save.
#include "BlockTestSupport.h"

namespace {

using session_test::BlockTest;
using session_test::BlockText;

TEST_F(BlockTest, LocalFlagsAreReadAndWrittenInPlace) {
    CCountry& c = Country(14);
    ASSERT_EQ(
        ReadCountry(
            c,
            "ai = { war = 0.1 flags = { zulu = yes Alpha = no mid = 7 } colony = { size = 3 } } }"),
        0);
    CFlagTable& flags = AiPrefsOf(c)->GetFlags();
    ASSERT_EQ(flags.GetCount(), 3);
    EXPECT_EQ(flags.Find("ZULU")->value, 1);
    EXPECT_EQ(flags.Find("alpha")->value, 0);
    EXPECT_EQ(flags.Find("mid")->value, 7);
    // A flag a trigger tested is created; the flags are written last.
    EXPECT_FALSE(flags.IsAtLeast("new_one", 1));
    flags.Add("mid", 32767 - 7 + 1);
    const std::string text = Written(AiPrefsOf(c)->Write());
    const size_t war = text.find("war"), flagsAt = text.find("flags"), colony = text.find("colony");
    ASSERT_NE(flagsAt, std::string::npos) << text;
    EXPECT_LT(war, flagsAt);
    EXPECT_LT(colony, flagsAt);
    EXPECT_FALSE(Has(text, "new_one")) << text; // a flag at 0 is not saved
    EXPECT_TRUE(Has(text, "mid = -32768")) << text;
    // The written block reads back the same.
    CAIPrefs copy;
    BlockText again(text.substr(text.find('{') + 1));
    EXPECT_EQ(copy.Read(again.parser), 0);
    EXPECT_EQ(Written(copy.Write()), text);
    EXPECT_EQ(copy.GetFlags().GetCount(), 2);
    // A block that names no flags keeps those read before.
    EXPECT_EQ(ReadCountry(c, "ai = { war = 0.1 } }"), 0);
    EXPECT_EQ(AiPrefsOf(c)->GetFlags().GetCount(), 4);
    // Flags set later are written too.
    AiPrefsOf(c)->GetFlags().Set("late", 2);
    const std::string late = Written(AiPrefsOf(c)->Write());
    ASSERT_NE(late.find("late = 2"), std::string::npos) << late;
    EXPECT_LT(late.find("war"), late.find("flags")) << late;
}

TEST_F(BlockTest, LocalFlagsBlockCutShortKeepsWhatWasRead) {
    CAIPrefs prefs;
    BlockText text("war = 1 flags = { a = 3 b = ");
    EXPECT_EQ(prefs.Read(text.parser), 0);
    ASSERT_NE(prefs.GetFlags().Find("a"), nullptr);
    EXPECT_EQ(prefs.GetFlags().Find("a")->value, 3);
}

} // namespace
