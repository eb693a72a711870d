/*
 * Reads culture lists from text, edits them, joins their names and writes them back out. The read
 * tests hand the parser the inside of a block, without its opening brace, and Read returns 0 once
 * it has taken the closing brace. Ids are compared as whole lists because order matters: the first
 * entry is the primary culture.
 */
#include "world/CultureSet.h"

#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/Parser.h"
#include "support/TestSupport.h"
#include "world/Culture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the list in iteration order, so one comparison checks ids, order and length together.
std::vector<int> Cultures(const CCultureSet& set) {
    std::vector<int> out;
    for (int c : set.GetList())
        out.push_back(c);
    return out;
}

TEST(CultureSetRead, TypeStatementsAppendInOrder) {
    const std::string text =
        "type = \"british\"\ntype = French\ntype = culture_extra_12\n}\nafter = 1";
    CParser parser("test", text.data(), text.size());
    CCultureSet set;
    // Counted before the read, since the tests look at the difference and not at the total.
    const int errors = GetCriticalErrorCount();
    EXPECT_EQ(set.Read(parser), 0);
    EXPECT_EQ(GetCriticalErrorCount(), errors);
    // Quoted and bare words both work, and French is matched despite its capital.
    EXPECT_EQ(Cultures(set), (std::vector<int>{9, 6, 241}));
    EXPECT_EQ(set.GetPrimary(), 9);
    EXPECT_TRUE(set.Contains(6));
    EXPECT_FALSE(set.Contains(7));
    // Read has to stop right behind the closing brace, or the next statement would not be found
    // here.
    ASSERT_EQ(parser.ReadStatement(), 1);
    EXPECT_STREQ(parser.Lhs().Text(), "after");
}

TEST(CultureSetRead, UnknownCulturesAreReportedAndReadAsNone) {
    // The word none is treated like klingon: one error is counted, 0 is appended, and the next
    // statement still adds 10.
    for (const char* word : {"klingon", "none"}) {
        const std::string text = std::string("type = ") + word + "\ntype = irish\n}";
        CParser parser("test", text.data(), text.size());
        CCultureSet set;
        const int errors = GetCriticalErrorCount();
        EXPECT_EQ(set.Read(parser), 0) << word;
        EXPECT_EQ(GetCriticalErrorCount(), errors + 1) << word;
        EXPECT_EQ(GetLastCriticalError(), std::string("Unknown culture '") + word + "'");
        EXPECT_EQ(Cultures(set), (std::vector<int>{0, 10})) << word;
        EXPECT_EQ(set.GetPrimary(), 0);
    }
}

TEST(CultureSetRead, OtherKeysAndTheEndOfTheFile) {
    {
        // Another key is reported and passed over, block and all.
        const std::string text = "type = irish\nname = { x }\ntype = british\n}";
        CParser parser("test", text.data(), text.size());
        CCultureSet set;
        EXPECT_EQ(set.Read(parser), 0);
        EXPECT_EQ(Cultures(set), (std::vector<int>{10, 9}));
    }
    {
        const std::string text = "type = irish\n";
        CParser parser("test", text.data(), text.size());
        CCultureSet set;
        // The text ends before a closing brace, which gives -1.
        EXPECT_EQ(set.Read(parser), -1);
    }
}

TEST(CultureSetNames, JoinedInListOrder) {
    CCultureSet set;
    EXPECT_EQ(set.GetPrimary(), 0);
    EXPECT_EQ(set.GetNamesText(), std::string(CultureName(0)));
    set.Add(9);
    EXPECT_EQ(set.GetNamesText(), std::string(CultureName(9)));
    set.Add(6);
    EXPECT_EQ(set.GetNamesText(), std::string(CultureName(9)) + ", " + CultureName(6));
    set.Remove(9);
    set.Remove(100); // not in the set
    EXPECT_EQ(Cultures(set), (std::vector<int>{6}));
    // Ids run from 1 to 228 and start over, so i = 228 adds 1 again. The joined text is held to
    // 8191 characters.
    for (int i = 0; i < 2000; ++i)
        set.Add(1 + i % 228);
    EXPECT_EQ(set.GetNamesText().size(), 8191u);
}

} // namespace

namespace {

TEST(CultureSetSave, WrittenAsQuotedWordsAndReadBack) {
    CCultureSet set;
    for (int c : {9, 6, 241})
        set.Add(c);
    halbrent::test::TempDir dir;
    const std::string path = (dir / "cultures.txt").string();
    {
        // The inner scope closes the writer before the file is read back.
        CParser out(path.c_str(), "w");
        CPairField pair(KW_culture, set.Write());
        ASSERT_EQ(pair.Write(out, 0), 0);
        ASSERT_EQ(out.Close(), 0);
    }
    EXPECT_EQ(dir.read("cultures.txt"),
              "culture = { type = \"british\" type = \"french\" type = \"culture_extra_12\" } ");
    CParser in(path.c_str(), "r");
    // Takes the key and the opening brace, so that Read starts inside the block as in the tests
    // above.
    ASSERT_EQ(in.ReadStatement(), 1);
    CCultureSet back;
    EXPECT_EQ(back.Read(in), 0);
    EXPECT_EQ(Cultures(back), Cultures(set));
}

} // namespace
