/*
 * Checks a name-to-number index that ignores the case of ASCII letters only and keeps the first
 * number given for a name.
 */
#include "core/NoCaseIndex.h"

#include <gtest/gtest.h>

namespace {

TEST(NoCaseIndex, FindsTheFirstIndexOfANameInAnyAsciiCase) {
    CNoCaseIndex index;
    index.Add("Lake", 4);
    index.Add("lake", 9); // the same name again keeps 4
    index.Add("b\xF6hmen", 2);
    index.Add("", 7);
    struct Case {
        const char* name;
        int index;
    };
    const Case cases[] = {
        {"Lake", 4}, {"LAKE", 4},    {"lAkE", 4},         {"b\xF6hmen", 2}, {"B\xF6HMEN", 2},
        {"", 7},     {"Lakes", -1},  {"Lak", -1},         {"B\xD6HMEN", -1}, // accented letters keep their case
        {"Sea", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.Find(c.name, -1), c.index) << c.name;
    // The second argument comes back when nothing matches, and a null name counts as no match.
    EXPECT_EQ(index.Find(nullptr, -3), -3);
    EXPECT_EQ(index.Find("Nowhere", 0), 0);
}

} // namespace
