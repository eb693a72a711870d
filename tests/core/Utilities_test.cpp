/*
 * Checks small helpers for hashing names, comparing and copying text, rotating points and moving
 * memory. The helpers are independent of each other, except that RotatePoint is tested after
 * InitMathTables, which fills the sine table. The cases favour the borders: bytes above 127,
 * buffers that are too small, and overlapping memory.
 */
#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Utilities, HashNameSumsSignedBytes) {
    struct Case {
        const char* name;
        int size;
        int bucket;
    };
    // The bucket is the byte sum modulo the size: "ab" gives 97 + 98 = 195, and "a" in a table of
    // 97 wraps to 0.
    const Case cases[] = {
        {"", 97, 0},
        {"a", 97, 97 % 97},
        {"ab", 1000, 195},
        // 0xE9 counts as -23: 'x' (120) - 23 = 97.
        {"x\xE9", 1000, 97},
        // A lone byte above 127 makes the sum negative; as unsigned 32-bit
        // (4294967273) it still falls inside the table.
        {"\xE9", 1000, static_cast<int>(4294967273u % 1000)},
        {"\xFF\xFF\xFF", 7, static_cast<int>(4294967293u % 7)},
    };
    for (const auto& c : cases) {
        const int h = HashName(c.name, c.size);
        EXPECT_EQ(h, c.bucket) << c.name;
        EXPECT_GE(h, 0);
        EXPECT_LT(h, c.size);
    }
}

TEST(Utilities, CaseInsensitiveCompare) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"gfx\\Map.BMP", "GFX\\map.bmp", 0},
        {"date", "DATE", 0},
        {"abc", "abd", -1},
        {"ABD", "abc", 1},
        {"ab", "abc", -1},
        {"_", "a", -1}, // '_' (95) sorts below 'a' once A-Z fold down
        {"_", "A", -1},
        {"\xC9", "\xE9", -1}, // only A to Z fold
    };
    for (const auto& c : cases) {
        const int r = CompareNoCase(c.a, c.b);
        // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1 before comparing.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.sign == 0);
    }
}

TEST(Utilities, BoundedCopies) {
    char small[4];
    EXPECT_STREQ(StrCopy(small, "abcdef"), "abc");
    EXPECT_STREQ(StrCopy(small, nullptr), "");
    char buf[16];
    // The answer counts the bytes written with the closing NUL: 6 for "hello", but 4 when only
    // "hel" fits.
    EXPECT_EQ(CopyString("hello", buf, sizeof buf), 6);
    EXPECT_EQ(CopyString("hello", small, sizeof small), 4);
    // Upper-casing also changes 0xE9 to 0xC9, unlike the comparison above, which folds only A to
    // Z.
    CopyStringUpper("Caf\xE9 au lait", buf, sizeof buf);
    EXPECT_STREQ(buf, "CAF\xC9 AU LAIT");
    EXPECT_EQ(ParseFloat("2.5x"), 2.5f);
    EXPECT_EQ(ParseFloat("abc"), 0.0f);
    EXPECT_EQ(MinFloat(1, 2), 1);
    EXPECT_EQ(MaxFloat(1, 2), 2);
}

TEST(Utilities, RotatePointWithTheSineTable) {
    InitMathTables();
    EXPECT_FLOAT_EQ(g_SinTable[90], 1.0f);
    EXPECT_NEAR(g_SinTable[30], 0.5f, 1e-6);
    EXPECT_NEAR(g_SinTable[180 + 90], -1.0f, 1e-6); // cos 180 via +90
    struct Case {
        int16_t x, y;
        int angle;
        int16_t dx, dy;
        int16_t ox, oy;
    };
    // The point turns around the origin and the offset is added afterwards: (10, 0) by 90 becomes
    // (0, 10), and with (5, 7) it is (5, 17). Angles outside 0 to 359 wrap, so 450 acts as 90.
    const Case cases[] = {
        {10, 0, 90, 5, 7, 5, 17},
        {10, 0, 360, 0, 0, 10, 0},
        {10, 0, 450, 0, 0, 0, 10},
        {10, 20, 180, 0, 0, -10, -20},
        {10, 0, -90, 0, 0, 0, -10},
        {100, 0, 45, 0, 0, 70, 70}, // truncated toward zero
    };
    for (const auto& c : cases) {
        int16_t ox = 0, oy = 0;
        RotatePoint(ox, oy, c.x, c.y, c.angle, c.dx, c.dy);
        EXPECT_EQ(ox, c.ox) << c.angle;
        EXPECT_EQ(oy, c.oy) << c.angle;
    }
}

TEST(Utilities, AlignedMemMoveHandlesOverlapAndOddLengths) {
    char buf[16] = "abcdefghij";
    // The target starts one byte after the source, so a plain forward copy would read bytes it had
    // just overwritten and fill the range with 'a'.
    AlignedMemMove(buf + 1, buf, 7);
    EXPECT_STREQ(buf, "aabcdefgij");
    alignas(4) char dst[8] = {};
    AlignedMemMove(dst, "12345", 5);
    EXPECT_EQ(std::string(dst, 5), "12345");
}

} // namespace
