/*
 * Feeds small semicolon-separated tables, written to a temporary folder, to CExcelFile and checks
 * what each call reports and where it leaves the read position. The object keeps one forward
 * position, so the order of calls in each test matters: a read or skip starts where the last one
 * stopped, and Rewind goes back to the start. A false answer means the file ended before the
 * request could be met.
 */
#include "core/CriticalError.h"
#include "core/ExcelFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using halbrent::test::TempDir;

TEST(ExcelFile, FieldsEndAtSemicolonOrLineEnd) {
    TempDir dir;
    const std::string path = dir.write("t.csv", "a;b;c\r\nd;;e;\r\n").string();
    CExcelFile t(path.c_str());
    std::string s;
    struct Step {
        const char* field;
        bool endedLine;
    };
    // The empty text after "d" and the one after "e;" are fields of their own. A line that ends in
    // a semicolon therefore yields one more empty field, and that field is the one that ends the
    // line.
    const Step steps[] = {{"a", false}, {"b", false}, {"c", true}, {"d", false},
                          {"", false},  {"e", false}, {"", true}};
    for (const auto& st : steps) {
        ASSERT_TRUE(t.ReadString(s));
        EXPECT_EQ(s, st.field);
        EXPECT_EQ(t.FieldEndedLine(), st.endedLine) << st.field;
    }
    EXPECT_FALSE(t.ReadString(s));
    EXPECT_TRUE(t.AtEnd());
}

TEST(ExcelFile, NumbersEmptyFieldsAndTheEndOfTheFile) {
    TempDir dir;
    const std::string path = dir.write("n.csv", "12;;x;-3.5;2.25;7").string();
    CExcelFile t(path.c_str());
    int i = -1;
    EXPECT_TRUE(t.ReadInt(i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(t.ReadInt(i)); // empty field
    EXPECT_EQ(i, 0);
    // Set to -1 again so that the 0 below can only come from the call.
    i = -1;
    EXPECT_TRUE(t.ReadInt(i)); // not a number
    EXPECT_EQ(i, 0);
    double d = 0;
    EXPECT_TRUE(t.ReadDouble(d));
    EXPECT_EQ(d, -3.5);
    float f = 0;
    EXPECT_TRUE(t.ReadFloat(f));
    EXPECT_EQ(f, 2.25f);
    // The last field, "7", has no semicolon or line end after it. Such a read answers false and
    // leaves the target as it was, which the 99 shows.
    i = 99;
    EXPECT_FALSE(t.ReadInt(i)); // cut by the end of the file
    EXPECT_EQ(i, 99);
}

TEST(ExcelFile, LongFieldsKeep999Characters) {
    TempDir dir;
    const std::string path =
        dir.write("l.csv", std::string(999, 'a') + ";" + std::string(1500, 'b') + ";next;").string();
    CExcelFile t(path.c_str());
    std::string s;
    ASSERT_TRUE(t.ReadString(s));
    EXPECT_EQ(s.size(), 999u);
    // The field is 1500 long and only 999 characters are kept. The other 501 are dropped, not
    // handed out as the next field, so the read after this one gives "next".
    ASSERT_TRUE(t.ReadString(s));
    EXPECT_EQ(s, std::string(999, 'b'));
    ASSERT_TRUE(t.ReadString(s));
    EXPECT_EQ(s, "next");
    char small[5];
    t.Rewind();
    // A buffer of 5 takes four characters and the closing zero.
    EXPECT_TRUE(t.ReadString(small, sizeof small));
    EXPECT_STREQ(small, "aaaa");
}

TEST(ExcelFile, NextLineSkipsOnlyWhatIsLeftOfTheRecord) {
    TempDir dir;
    // The first record ends with ';' and trailing text; the second ends at
    // the line end right after its last field.
    const std::string path = dir.write("r.csv", "k1;v1;tail\nk2;v2\nk3;v3;\n").string();
    CExcelFile t(path.c_str());
    std::string key, value;
    std::vector<std::string> keys;
    while (t.ReadString(key) && t.ReadString(value)) {
        keys.push_back(key + "=" + value);
        // After "v1" a semicolon was read, so "tail" must still be skipped. After "v2" the line is
        // already over, and skipping again would lose the k3 record.
        if (!t.NextLine()) break;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"k1=v1", "k2=v2", "k3=v3"}));
}

TEST(ExcelFile, SkipsAndCounts) {
    TempDir dir;
    const std::string path = dir.write("c.csv", "a;b\r\nc;d\r\ne;f").string();
    CExcelFile t(path.c_str());
    // Three lines of text but two line ends: the unfinished last line is not counted.
    EXPECT_EQ(t.CountLines(), 2);
    std::string s;
    ASSERT_TRUE(t.ReadString(s));
    EXPECT_EQ(s, "a"); // CountLines left the position at the start
    EXPECT_TRUE(t.SkipLines(1));
    EXPECT_TRUE(t.SkipFields(1));
    ASSERT_TRUE(t.ReadString(s));
    EXPECT_EQ(s, "d");
    // Reading "d" moved on to the last line, which has no line end to skip past.
    EXPECT_FALSE(t.SkipLines(2));
    EXPECT_TRUE(t.Rewind());
    // Six fields are there, but the sixth is cut by the end of the file.
    EXPECT_FALSE(t.SkipFields(6));
}

TEST(ExcelFile, MissingTableIsReportedOnceAndReadsFail) {
    TempDir dir;
    const int before = GetCriticalErrorCount();
    const std::string path = (dir / "none.csv").string();
    CExcelFile t(path.c_str());
    EXPECT_EQ(GetCriticalErrorCount(), before + 1);
    EXPECT_EQ(GetLastCriticalError(), "excel file '" + path + "' not found\n");
    std::string s;
    int i = 0;
    EXPECT_FALSE(t.ReadString(s));
    EXPECT_FALSE(t.ReadInt(i));
    EXPECT_FALSE(t.SkipLines(1));
    EXPECT_EQ(t.CountLines(), 0);
    EXPECT_EQ(GetCriticalErrorCount(), before + 1);
}

} // namespace
