#include "core/MessageBlocks.h"

#include <new>

namespace {

struct SFreeBlock {
    SFreeBlock* next;
};

constexpr std::size_t kSizes = CMessageBlocks::kLargest / CMessageBlocks::kStep;

// Per thread, so that a message made or deleted off the main thread needs no
// lock. A thread that ends gives its kept blocks back to the heap: threads
// such as the network's come and go with each game.
// Blocks given or asked for while the thread's objects are torn down, after
// its lists are gone, go straight to the heap.
struct SFreeLists {
    SFreeBlock* heads[kSizes] = {};
    bool ended = false;
    ~SFreeLists() {
        ended = true;
        for (SFreeBlock*& head : heads) {
            while (SFreeBlock* block = head) {
                head = block->next;
                ::operator delete(block);
            }
        }
    }
};
thread_local SFreeLists t_Lists;
thread_local long t_HeapTakes = 0;

bool Kept(std::size_t bytes) {
    return CMessageBlocks::kKept && bytes > 0 && bytes <= CMessageBlocks::kLargest && !t_Lists.ended;
}

std::size_t SizeIndex(std::size_t bytes) {
    return (bytes - 1) / CMessageBlocks::kStep;
}

} // namespace

void* CMessageBlocks::Take(std::size_t bytes) {
    if (!Kept(bytes)) {
        ++t_HeapTakes;
        return ::operator new(bytes);
    }
    const std::size_t i = SizeIndex(bytes);
    SFreeBlock*& head = t_Lists.heads[i];
    if (SFreeBlock* block = head) {
        head = block->next;
        return block;
    }
    ++t_HeapTakes;
    return ::operator new((i + 1) * kStep);
}

void CMessageBlocks::Give(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (!Kept(bytes)) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<SFreeBlock*>(block);
    SFreeBlock*& head = t_Lists.heads[SizeIndex(bytes)];
    free->next = head;
    head = free;
}

long CMessageBlocks::HeapTakes() {
    return t_HeapTakes;
}
