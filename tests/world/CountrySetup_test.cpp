/*
 * Feeds country records written as text to CCountrySetup::Read and compares the resulting fields,
 * the return code and the global count of critical errors. Each text starts just inside the block,
 * without an opening brace, and Read takes statements up to the closing one. It then returns 0
 * with the parser at the statement behind the block, or -1 when the text ends first. The error
 * count is shared, so tests compare it with a value taken before the read.
 */
#include "world/CountrySetup.h"

#include "core/CriticalError.h"
#include "core/Parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// text must stay declared before parser: members are initialised in declaration order, and the
// parser is given a pointer into text.
struct SetupText {
    explicit SetupText(std::string t)
        : text(std::move(t)), parser("revolt", text.data(), text.size()) {}
    std::string text;
    CParser parser;
};

std::vector<int> Values(const CList<int>& list) {
    std::vector<int> out;
    for (int v : list)
        out.push_back(v);
    return out;
}

TEST(CountrySetupRead, EveryKey) {
    SetupText t("ai = \"rebel.ai\"\nreligion = sunni\nrevolution = yes\nrevolt = no\n"
                "primitive = yes\nvassal = no\nslaves = yes\nday = 720\n"
                "date = { year = 1840 month = march day = 4 }\n"
                "expirydate = { year = 1900 month = january day = 0 }\n"
                "minimum = { 12, 13 14 }\nextra = { 99 }\n"
                "culture = { type = british type = irish }\n"
                "literacy = 0.35\ncapital = 12\nno = eng\n}\nnext = 1\n");
    CCountrySetup s;
    const int errors = GetCriticalErrorCount();
    EXPECT_EQ(s.Read(t.parser), 0);
    EXPECT_EQ(GetCriticalErrorCount(), errors);
    EXPECT_EQ(s.aiFile, "rebel.ai");
    EXPECT_EQ(s.religion, 3);
    EXPECT_TRUE(s.revolution);
    EXPECT_FALSE(s.revolt);
    EXPECT_FALSE(s.civilised);
    EXPECT_FALSE(s.vassal);
    EXPECT_TRUE(s.slaves);
    EXPECT_EQ(s.dayCount, 720);
    EXPECT_EQ(s.startDate, CDate(4, 2, 1840));
    // Months count from 0, so march is 2 and january 0, while the day is kept as written, even 0.
    EXPECT_EQ(s.expiryDate, CDate(0, 0, 1900));
    EXPECT_EQ(Values(s.minimum), (std::vector<int>{12, 13, 14}));
    EXPECT_EQ(Values(s.extra), (std::vector<int>{99}));
    EXPECT_EQ(s.cultures.GetPrimary(), 9);
    EXPECT_EQ(s.cultures.GetCount(), 2);
    EXPECT_FLOAT_EQ(s.literacy, 0.35f);
    EXPECT_EQ(s.capital, 12);
    EXPECT_EQ(s.country, 69);
    ASSERT_EQ(t.parser.ReadStatement(), 1);
    EXPECT_STREQ(t.parser.Lhs().Text(), "next");
}

TEST(CountrySetupRead, DefaultsOfABlock) {
    SetupText t("capital = 3\n}\nrevolution = yes\nliteracy = 0.5\nprimitive = no\n}\n");
    CCountrySetup s;
    ASSERT_EQ(s.Read(t.parser), 0);
    EXPECT_EQ(s.aiFile, "default.ai");
    EXPECT_EQ(s.religion, 1);
    EXPECT_FALSE(s.revolution);
    EXPECT_TRUE(s.revolt);
    EXPECT_TRUE(s.civilised);
    EXPECT_TRUE(s.vassal);
    EXPECT_FALSE(s.slaves);
    EXPECT_EQ(s.dayCount, 1080);
    EXPECT_FLOAT_EQ(s.literacy, -1.0f);
    // A second block starts from the defaults again; what it does not give
    // (the capital) keeps its value.
    s.slaves = true;
    ASSERT_EQ(s.Read(t.parser), 0);
    EXPECT_TRUE(s.revolution);
    EXPECT_FALSE(s.slaves);
    EXPECT_TRUE(s.civilised);
    EXPECT_FLOAT_EQ(s.literacy, 0.5f);
    EXPECT_EQ(s.capital, 3);
}

// primitive fills civilised the other way round, but not as a plain negation: only no makes it
// true. With primitive = maybe civilised ends up false, although a block without the key leaves it
// true.
TEST(CountrySetupRead, FlagsAreTrueOnlyForYes) {
    struct Case {
        const char* text;
        bool revolt;
        bool civilised;
    };
    const Case cases[] = {
        {"revolt = yes primitive = yes }", true, false},
        {"revolt = no primitive = no }", false, true},
        {"revolt = 1 primitive = maybe }", false, false},
        {"revolt = \"yes\" primitive = 0 }", false, false}, // a quoted yes is a text
    };
    for (const Case& c : cases) {
        SetupText t(c.text);
        CCountrySetup s;
        ASSERT_EQ(s.Read(t.parser), 0) << c.text;
        EXPECT_EQ(s.revolt, c.revolt) << c.text;
        EXPECT_EQ(s.civilised, c.civilised) << c.text;
    }
}

TEST(CountrySetupRead, UnknownReligionTagAndKey) {
    SetupText t(
        "religion = muslim\nno = XYZ\nruler = { name = x }\nstrength = 4\ncapital = 8\n}\n");
    CCountrySetup s;
    const int errors = GetCriticalErrorCount();
    EXPECT_EQ(s.Read(t.parser), 0);
    EXPECT_EQ(s.religion, 32);
    // An unknown tag gives country 0 and adds nothing to the error count below.
    EXPECT_EQ(s.country, 0);
    EXPECT_EQ(GetCriticalErrorCount(), errors + 3); // the religion and two unknown keys
    EXPECT_NE(GetLastCriticalError().find("Unknown statement."), std::string::npos);
    // The block of ruler has to be skipped whole, or its closing brace would end the record before
    // capital.
    EXPECT_EQ(s.capital, 8);
}

// The x stops the list, which keeps the 1 before it. The 2 and the list's brace are still passed
// over, since otherwise that brace would close the record and capital would be lost.
TEST(CountrySetupRead, ABrokenListDoesNotEndTheRecord) {
    SetupText t("minimum = { 1 x 2 }\ncapital = 5\n}\nnext = 1\n");
    CCountrySetup s;
    EXPECT_EQ(s.Read(t.parser), 0);
    EXPECT_EQ(Values(s.minimum), (std::vector<int>{1}));
    EXPECT_EQ(s.capital, 5);
    ASSERT_EQ(t.parser.ReadStatement(), 1);
    EXPECT_STREQ(t.parser.Lhs().Text(), "next");
}

// The text runs out at record level, in a list, in the culture block and in a date; an end inside
// a nested block must reach the caller as -1 too.
TEST(CountrySetupRead, TheFileEndingBeforeTheBrace) {
    for (const char* text :
         {"capital = 4", "minimum = { 1 2", "culture = { type = irish", "date = { year = 1850"}) {
        SetupText t(text);
        CCountrySetup s;
        EXPECT_EQ(s.Read(t.parser), -1) << text;
    }
}

} // namespace
