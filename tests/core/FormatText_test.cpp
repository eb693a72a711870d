/*
 * Compares the output of FormatText, a printf-like formatter that checks each conversion against
 * the next argument, with fixed expected strings. A conversion that no fitting argument supplies
 * stays in the text as written. FormatTextTo is the same formatter writing into a caller's buffer.
 */
#include "core/FormatText.h"

#include <gtest/gtest.h>

namespace {

enum TestEnum { kTestEnum = 4 };

TEST(FormatText, FillsOnlyConversionsTheArgumentsSupply) {
    struct Case {
        const char* name;
        std::string result;
        const char* expected;
    };
    // A code that does not match leaves the argument for the next one: in "%d then %s" with "x",
    // %d stays as text and %s takes the x. The pair %% becomes one sign even without arguments.
    // Exact ties round to the even digit, so 3.25 gives 3.2.
    const Case cases[] = {
        {"all fit", FormatText("%s has %d provinces (%.1f%%)", "Arland", 12, 3.25),
         "Arland has 12 provinces (3.2%)"},
        {"more codes than arguments", FormatText("%s gains %d and %s", "Arland", 5),
         "Arland gains 5 and %s"},
        {"no arguments", FormatText("Tax %d%% now %s"), "Tax %d% now %s"},
        {"string code with a number", FormatText("%s", 42), "%s"},
        {"number code with a string", FormatText("%d then %s", "x"), "%d then x"},
        {"float code with an int", FormatText("%.2f", 3), "%.2f"},
        {"int code with a float", FormatText("%d", 2.5f), "%d"},
        {"never %n", FormatText("a%nb", 1), "a%nb"},
        {"star width", FormatText("[%*d]", 5, 3), "[%*d]"},
        {"positional", FormatText("%1$s", "x"), "%1$s"},
        {"unknown code", FormatText("100%y", 1), "100%y"},
        {"percent at the end", FormatText("50%"), "50%"},
        {"flags width precision", FormatText("[%-5s][%05.1f][%+d]", "ab", 2.25, 7),
         "[ab   ][002.2][+7]"},
        {"length modifiers ignored", FormatText("%ld %hd %lld", 1, 2, 3LL), "1 2 3"},
        {"unsigned codes", FormatText("%u %x %X %o", 7u, 255, -1, 8), "7 ff FFFFFFFF 10"},
        {"char", FormatText("%c%c", 'o', 107), "ok"},
        {"null text", FormatText("%s", static_cast<const char*>(nullptr)), "(null)"},
        {"std::string", FormatText("<%s>", std::string("abc")), "<abc>"},
        {"extra arguments", FormatText("%d", 1, 2, "x"), "1"},
        {"bool and enum", FormatText("%d %d", true, kTestEnum), "1 4"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(FormatText, HugeWidthsAreCapped) {
    const std::string s = FormatText("%999999999d", 1);
    EXPECT_LE(s.size(), 1024u);
    EXPECT_EQ(s.back(), '1');
}

TEST(FormatText, IntoAFixedBuffer) {
    char buf[8];
    // The result is the full length, 11 for value=12345, while the buffer of 8 holds 7 characters
    // and the terminator. A result not below the buffer size therefore means the text was cut.
    EXPECT_EQ(FormatTextTo(buf, sizeof buf, "%s=%d", "value", 12345), 11);
    EXPECT_STREQ(buf, "value=1");
}

} // namespace
