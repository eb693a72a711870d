/*
 * Checks a tree that maps text keys, compared without case, to a text and an int. A miss answers
 * -1 from Lookup and null from LookupText. The duplicate test compares the critical error count
 * before and after, since other tests may already have raised it.
 */
#include "core/CriticalError.h"
#include "core/StringTree.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(StringTree, CaseInsensitiveLookups) {
    CStringTree t;
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.Lookup("any"), -1);
    const char* keys[] = {"province", "army", "date", "Zeta", "_under", "b"};
    // Values run from 11 to 16, so no stored value can pass for the -1 of a miss.
    for (int i = 0; i < 6; ++i) t.Insert(keys[i], keys[i], i + 11);
    struct Case {
        const char* key;
        int value;
    };
    const Case cases[] = {{"PROVINCE", 11}, {"Army", 12}, {"date", 13}, {"zeta", 14},
                          {"_UNDER", 15},   {"B", 16},    {"dat", -1},  {"dates", -1},
                          {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(t.Lookup(c.key), c.value) << c.key;
    EXPECT_STREQ(t.LookupText("ZETA"), "Zeta");
    EXPECT_EQ(t.LookupText("none"), nullptr);
}

TEST(StringTree, DuplicateIsReportedAndTheFirstKeepsAnswering) {
    CStringTree t;
    t.Insert("m", "m", 1);
    t.Insert("key", "key", 2);
    const int before = GetCriticalErrorCount();
    t.Insert("KEY", "KEY", 3);
    EXPECT_EQ(GetCriticalErrorCount(), before + 1);
    EXPECT_EQ(GetLastCriticalError(), " Duplicate string in text database KEY");
    EXPECT_EQ(t.Lookup("key"), 2);
}

TEST(StringTree, SortedInsertionsMakeADeepTreeThatStillWorks) {
    CStringTree t;
    char key[16];
    // Five padded digits keep text order equal to number order, so each key sorts after those
    // before it.
    for (int i = 0; i < 5000; ++i) {
        std::snprintf(key, sizeof key, "k%05d", i);
        t.Insert(key, "", i);
    }
    EXPECT_EQ(t.Lookup("K04999"), 4999);
    EXPECT_EQ(t.Lookup("k00000"), 0);
    t.Clear();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.Lookup("k00000"), -1);
}

} // namespace
