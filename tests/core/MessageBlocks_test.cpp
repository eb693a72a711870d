// Message memory: blocks reused by size, and messages built in reused memory
// that still start from zeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/EventClasses.h"
#include "core/MessageBlocks.h"
#include "core/ZUEvent.h"

namespace {

#define SKIP_UNLESS_KEPT()                                                                    \
    if (!CMessageBlocks::kKept) GTEST_SKIP() << "sanitizer builds take every block from the heap"

// A freed block is the next one of its size class; a block of another class
// is never given for it, and a size beyond the largest class always comes
// from the heap.
TEST(MessageBlocks, AFreedBlockIsReusedOnlyWithinItsSizeClass) {
    SKIP_UNLESS_KEPT();
    struct Case {
        size_t freed, asked;
        bool reused;
    } cases[] = {
        {16, 16, true},   {1, 16, true},    {17, 32, true},  {24, 17, true},
        {16, 17, false},  {33, 32, false},  {100, 112, true}, {112, 113, false},
        {512, 497, true}, {512, 513, false}, {513, 513, false}, {2076, 2076, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freed << " then " << c.asked);
        void* first = CMessageBlocks::Take(c.freed);
        CMessageBlocks::Give(first, c.freed);
        const long heap = CMessageBlocks::HeapTakes();
        void* second = CMessageBlocks::Take(c.asked);
        if (c.asked <= CMessageBlocks::kLargest) {
            EXPECT_EQ(second == first, c.reused);
        } else {
            EXPECT_EQ(CMessageBlocks::HeapTakes(), heap + 1);
        }
        // Written over its whole length: a block too short for its size
        // shows under the sanitizers and in the heap's own checks.
        std::memset(second, 0x5A, c.asked);
        CMessageBlocks::Give(second, c.asked);
    }
}

// Deleted in one order, the blocks come back last freed first; once the
// list holds enough, making the same messages again takes nothing new from
// the heap.
TEST(MessageBlocks, MessagesMadeAgainTakeNothingFromTheHeap) {
    SKIP_UNLESS_KEPT();
    auto makeRound = [] {
        std::vector<std::unique_ptr<CZUEvent>> round;
        for (int i = 0; i < 50; ++i) {
            round.push_back(std::make_unique<CValueEvent>(63, CObjectId(4712, i), i));
            round.push_back(std::make_unique<CCatalogueEvent>(28, CObjectId(4, 100)));
            round.push_back(std::make_unique<CPayloadEvent>(63, kGameId, 200)); // long record
        }
        return round;
    };
    makeRound();
    const long before = CMessageBlocks::HeapTakes();
    for (int r = 0; r < 3; ++r) makeRound();
    EXPECT_EQ(CMessageBlocks::HeapTakes(), before);

    auto* a = new CValueEvent(63, kGameId, 1);
    auto* b = new CValueEvent(63, kGameId, 2);
    CZUEvent* firstFreed = a;
    CZUEvent* lastFreed = b;
    delete a;
    delete b;
    CZUEvent* next = new CValueEvent(63, kGameId, 3);
    EXPECT_EQ(next, lastFreed);
    CZUEvent* after = new CValueEvent(63, kGameId, 4);
    EXPECT_EQ(after, firstFreed);
    delete next;
    delete after;
}

// A message built where a deleted one lay, its record inline or in a block
// of its own, starts from zeros over the whole record and keeps its last
// field; nothing of the earlier message shows through.
TEST(MessageBlocks, AMessageInReusedMemoryStartsFromZeros) {
    for (int size : {20, 24, 64, 65, 68, 200, 496, 512, 513, 2076}) {
        SCOPED_TRACE(size);
        for (int round = 0; round < 2; ++round) {
            auto* dirty = new CPayloadEvent(99, CObjectId(4712, 7), size);
            std::fill_n(dirty->GetPayload(), size, 0xAB);
            dirty->SetSendFlag(true);
            delete dirty;
        }
        auto* m = new CPayloadEvent(63, kGameId, size);
        ASSERT_EQ(m->GetPayloadSize(), size);
        EXPECT_EQ(m->GetId(), 63);
        EXPECT_EQ(m->GetRecipient(), kGameId);
        EXPECT_FALSE(m->GetSendFlag());
        for (int at = 4; at < size; ++at) {
            if (at < 12 || at >= 20) {
                ASSERT_EQ(m->GetByte(at), 0) << at;
            }
        }
        m->SetInt(size - 4, 0x11223344);
        EXPECT_EQ(m->GetInt(size - 4), 0x11223344);
        EXPECT_EQ(m->GetInt(size - 3), 0);
        delete m;
    }
}

// A network copy built in a block that held other bytes: the two bytes after
// the length, the payload and the datagram's last byte are all zero.
TEST(MessageBlocks, AWireCopyInReusedMemoryHoldsOnlyItsLengthAndZeros) {
    const int payload = 41; // 45 bytes with the prefix; the datagram carries 44
    for (int round = 0; round < 2; ++round) {
        void* dirty = CMessageBlocks::Take(45);
        std::memset(dirty, 0xAB, 45);
        CMessageBlocks::Give(dirty, 45);
    }
    CWireEvent wire(payload);
    ASSERT_EQ(wire.GetLength(), payload + 2);
    ASSERT_EQ(wire.GetDatagramSize(), 44);
    const uint8_t* bytes = wire.GetBuffer();
    EXPECT_EQ(bytes[0], payload + 2);
    EXPECT_EQ(bytes[1], 0);
    for (int at = 2; at < 4 + payload; ++at) {
        ASSERT_EQ(bytes[at], 0) << at;
    }
}

} // namespace
