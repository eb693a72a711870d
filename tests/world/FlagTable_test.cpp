#include "world/FlagTable.h"

#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Written(const CFlagTable& table) {
    halbrent::test::TempDir dir;
    const std::string path = (dir / "out.txt").string();
    {
        CParser w(path.c_str(), "w");
        std::unique_ptr<CFieldDescriptor> pair(new CPairField(KW_flags, table.Write()));
        EXPECT_EQ(pair->Write(w, 0), 0);
        EXPECT_EQ(w.Close(), 0);
    }
    std::string text = dir.read("out.txt");
    std::string flat;
    for (char c : text) flat += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    // Runs of spaces become one, so the test reads the pairs, not the layout.
    std::string out;
    for (char c : flat)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

int ReadFlags(CFlagTable& table, const std::string& text) {
    CParser p("flags", text.data(), text.size());
    if (p.ReadStatement() != 1 || !p.RhsIsBlock()) return -99;
    return table.Read(p);
}

TEST(FlagTable, TestingAMissingFlagCreatesItWithZero) {
    CFlagTable t;
    EXPECT_FALSE(t.IsSet("war_over"));
    EXPECT_FALSE(t.IsAtLeast("peace", 0));
    EXPECT_EQ(t.GetCount(), 2);
    EXPECT_EQ(t.Find("war_over")->value, 0);
    // Flags at 0 are not saved: a missing flag reads as 0.
    EXPECT_EQ(Written(t), "flags = { }");
}

TEST(FlagTable, NamesIgnoreLetterCase) {
    CFlagTable t;
    t.Set("Railways", 2);
    EXPECT_TRUE(t.IsSet("RAILWAYS"));
    t.Add("railways", 3);
    EXPECT_EQ(t.GetCount(), 1);
    EXPECT_EQ(t.Find("rAILWAYS")->value, 5);
    EXPECT_EQ(t.Find("railways")->name, "Railways"); // the name as first given
}

TEST(FlagTable, SixteenBitValues) {
    const struct {
        int start, add, set;
        int16_t value;
    } cases[] = {
        {32767, 1, 0, -32768},  // add wraps
        {-32768, -1, 0, 32767}, // and back
        {0, 0, 70000, 4464},    // set truncates (70000 - 65536)
    };
    for (const auto& c : cases) {
        CFlagTable t;
        t.Set("f", c.start);
        if (c.add) t.Add("f", c.add);
        if (c.set) t.Set("f", c.set);
        EXPECT_EQ(t.Find("f")->value, c.value) << c.start << " " << c.add << " " << c.set;
    }
    CFlagTable t;
    t.Add("new", -4); // a missing flag starts with the amount
    EXPECT_EQ(t.Find("new")->value, -4);
    EXPECT_FALSE(t.IsAtLeast("new", 0));
    EXPECT_TRUE(t.IsAtLeast("new", -4));
    t.Set("zero", 0);
    EXPECT_TRUE(t.IsAtLeast("zero", 0));
    EXPECT_FALSE(t.IsSet("zero"));
}

TEST(FlagTable, ReadsYesNoAndNumbersAndWritesThemSorted) {
    CFlagTable t;
    EXPECT_EQ(ReadFlags(t, "flags = { zulu = yes Alpha = no mid = 7 odd = maybe big = { 1 } } after = 1"), 0);
    EXPECT_EQ(t.Find("zulu")->value, 1);
    EXPECT_EQ(t.Find("alpha")->value, 0);
    EXPECT_EQ(t.Find("mid")->value, 7);
    EXPECT_EQ(t.Find("odd")->value, 0);
    EXPECT_EQ(t.Find("big"), nullptr); // a block is no value
    EXPECT_EQ(Written(t), "flags = { mid = 7 zulu = 1 }");

    // The end of the file inside the block keeps what was read and is told
    // as such, in the block and in a block passed over.
    CFlagTable u;
    EXPECT_EQ(ReadFlags(u, "flags = { a = 3 b = 4"), -1);
    EXPECT_EQ(u.GetCount(), 2);
    CFlagTable v;
    EXPECT_EQ(ReadFlags(v, "flags = { a = 3 big = { 1 "), -1);
    EXPECT_EQ(v.GetCount(), 1);
}

TEST(FlagTable, LongNamesAreCut) {
    CFlagTable t;
    const std::string name(300, 'x');
    t.Set(name.c_str(), 1);
    EXPECT_EQ(t.Find(name.c_str())->name.size(), CFlagTable::kMaxFlagName);
    EXPECT_TRUE(t.IsSet(std::string(255, 'X').c_str()));
}

} // namespace
