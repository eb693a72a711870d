#include "world/PlacePool.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(PlacePoolTest, PlacesLieInOrderAndAFreedOneComesNext) {
    CPlacePool<24, 32, 3> pool;
    auto at = [](void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    void* a = pool.Take();
    void* b = pool.Take();
    void* c = pool.Take();
    EXPECT_EQ(at(a) % 32, 0u);
    EXPECT_EQ(at(b), at(a) + 32);
    EXPECT_EQ(at(c), at(b) + 32);
    // A full block: the next place starts a new one.
    void* d = pool.Take();
    EXPECT_NE(d, nullptr);
    EXPECT_TRUE(at(d) < at(a) || at(d) > at(c));
    // Freed places are given out again, the last freed first.
    pool.Give(b);
    pool.Give(a);
    EXPECT_EQ(pool.Take(), a);
    EXPECT_EQ(pool.Take(), b);
    EXPECT_EQ(at(pool.Take()), at(d) + 32);
}

} // namespace
