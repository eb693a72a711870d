/*
 * Tests the Windows-1252 text helpers: case mapping on single characters, conversion of whole
 * strings to and from UTF-8, and the mapping between one byte and its code point. Conversion drops
 * what it cannot map instead of failing or putting in a replacement character.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, UpperAndLowerCase) {
    struct Case {
        unsigned char lower, upper;
    } pairs[] = {
        {'a', 'A'},
        {'z', 'Z'},
        {0xE9, 0xC9} /* e acute */,
        {0xE0, 0xC0},
        {0xFE, 0xDE} /* thorn */,
        {0x9A, 0x8A} /* s caron */,
        {0x9C, 0x8C} /* oe */,
        {0x9E, 0x8E},
        {0xFF, 0x9F} /* y diaeresis */,
    };
    for (const Case& c : pairs) {
        EXPECT_EQ(static_cast<unsigned char>(platform::upper1252(static_cast<char>(c.lower))),
                  c.upper);
        EXPECT_EQ(static_cast<unsigned char>(platform::lower1252(static_cast<char>(c.upper))),
                  c.lower);
    }
    // Characters without a case stay as they are.
    const unsigned char caseless[] = {'1', ';', 0, 0xDF, 0xF7, 0xD7, 0xB5, 0x80};
    for (unsigned char c : caseless) {
        EXPECT_EQ(static_cast<unsigned char>(platform::upper1252(static_cast<char>(c))), c)
            << int(c);
        EXPECT_EQ(static_cast<unsigned char>(platform::lower1252(static_cast<char>(c))), c)
            << int(c);
    }
}

TEST(CodePage, ConvertsToAndFromUtf8) {
    struct Case {
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        {"plain", "plain"},
        {"Z\xC3\xBCrich", "Z\xFCrich"},
        {"\xE2\x82\xAC 5", "\x80 5"}, // euro sign
        {"\xC2\xA3", "\xA3"},         // pound sign
        {"\xC5\x93uvre", "\x9Cuvre"}, // oe ligature
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::utf8To1252(c.utf8), c.cp1252) << c.utf8;
        EXPECT_EQ(platform::cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
    }
    // Characters outside the code page and broken sequences are dropped.
    EXPECT_EQ(platform::utf8To1252("a\xE4\xB8\x80"
                                   "b"),
              "ab"); // CJK
    EXPECT_EQ(platform::utf8To1252("a\xF0\x9F\x98\x80"
                                   "b"),
              "ab"); // emoji
    // A stray continuation byte and a lead byte without its continuation are both dropped, while
    // the "b" after them survives.
    EXPECT_EQ(platform::utf8To1252("a\x80\xC3"
                                   "b"),
              "ab");
    EXPECT_EQ(platform::utf8To1252("end\xE2\x82"), "end");
    EXPECT_EQ(platform::cp1252ToUtf8("a\x81"
                                     "b"),
              "ab"); // unused position
}

TEST(CodePage, EveryUsedPositionRoundTrips) {
    // A code point of 0 marks an unused position, so the loop leaves out character 0 itself.
    for (int c = 1; c < 256; ++c) {
        const uint32_t cp = platform::codePointOf1252(static_cast<unsigned char>(c));
        if (cp == 0) {
            EXPECT_TRUE(c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) << c;
            continue;
        }
        EXPECT_EQ(platform::charFromCodePoint(cp), c);
    }
    // -1 lies outside the byte range and so cannot be mistaken for a character.
    EXPECT_EQ(platform::charFromCodePoint(0x4E00), -1);
}

} // namespace
