/*
 * Checks a block of memory that can be mapped twice, back to back, so that an offset past its end
 * reads the start again. The tests cover rounding to whole pages, the zeroed start, reads and
 * writes that run over the seam between the two views, and moves that hand the block on by
 * pointer. Offsets at or past size() are used only after mirrored() has been checked, since
 * without the second view they lie outside the block.
 */
#include "platform/MirroredMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using platform::MirroredMemory;

// Byte i of a test pattern that repeats no sooner than every 251 bytes.
uint8_t Pattern(size_t i) { return static_cast<uint8_t>(i % 251 + 1); }

TEST(MirroredMemory, SizesRoundUpToWholePagesAndStartZeroed) {
    const size_t page = MirroredMemory::pageSize();
    struct Case {
        size_t bytes;
        bool mirror;
        size_t size;
    };
    // The screen sizes the map view scrolls through among them.
    const Case cases[] = {{1, true, page},
                          {page, true, page},
                          {page + 1, false, 2 * page},
                          {1280 * 1024 * 2, true, (1280 * 1024 * 2 + page - 1) / page * page},
                          {1024 * 768 * 2, false, (1024 * 768 * 2 + page - 1) / page * page}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, mirror " << c.mirror);
        MirroredMemory m(c.bytes, c.mirror);
        ASSERT_NE(m.data(), nullptr);
        EXPECT_EQ(m.size(), c.size);
        EXPECT_EQ(m.mirrored(), c.mirror);
        EXPECT_TRUE(std::all_of(m.data(), m.data() + m.size(), [](uint8_t b) { return b == 0; }));
    }
    MirroredMemory none(0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_FALSE(none.mirrored());
}

TEST(MirroredMemory, EveryWindowOfTheSizeReadsTheBlockRotated) {
    MirroredMemory m(3 * MirroredMemory::pageSize());
    ASSERT_TRUE(m.mirrored());
    const size_t n = m.size();
    for (size_t i = 0; i < n; ++i) m.data()[i] = Pattern(i);
    // The starts sit at the edges: with n - 1 the window's first byte is the block's last, and its
    // other n - 1 bytes come from the second view.
    for (size_t start : {size_t{0}, size_t{1}, n / 3 - 1, n / 3, n / 2 + 7, n - 1}) {
        SCOPED_TRACE(start);
        const uint8_t* window = m.data() + start;
        // Mismatches are counted, so a broken mapping gives one failure per start instead of
        // thousands.
        size_t wrong = 0;
        for (size_t i = 0; i < n; ++i) wrong += window[i] != Pattern((start + i) % n);
        EXPECT_EQ(wrong, 0u);
    }
    // Writing through the second view writes the first.
    const std::vector<uint8_t> bytes = {9, 8, 7, 6, 5};
    // Five bytes from n - 2 on: 9 and 8 end the block, while 7, 6 and 5 land on bytes 0, 1 and 2.
    std::memcpy(m.data() + n - 2, bytes.data(), bytes.size());
    EXPECT_EQ(m.data()[n - 2], 9);
    EXPECT_EQ(m.data()[n - 1], 8);
    EXPECT_EQ(m.data()[0], 7);
    EXPECT_EQ(m.data()[2], 5);
    EXPECT_EQ(m.data()[n + 3], Pattern(3));
}

TEST(MirroredMemory, MovesHandTheBlockOver) {
    MirroredMemory a(100);
    ASSERT_TRUE(a.mirrored());
    a.data()[5] = 42;
    uint8_t* const block = a.data();
    MirroredMemory b(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_FALSE(a.mirrored());
    EXPECT_EQ(b.data(), block);
    EXPECT_TRUE(b.mirrored());
    EXPECT_EQ(b.data()[b.size() + 5], 42);

    MirroredMemory c(10, false);
    c = std::move(b);
    EXPECT_EQ(c.data(), block);
    EXPECT_TRUE(c.mirrored());
    EXPECT_TRUE(b.empty());
    c = MirroredMemory(10, false);
    EXPECT_FALSE(c.mirrored());
    EXPECT_EQ(c.size(), MirroredMemory::pageSize());
}

} // namespace
