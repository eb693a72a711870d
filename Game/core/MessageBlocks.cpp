#include "core/MessageBlocks.h"

#include <new>

namespace {

struct SFreeBlock {
    SFreeBlock* next;
};

constexpr std::size_t kSizes = CMessageBlocks::kLargest / CMessageBlocks::kStep;

// Per thread, so that a message made or deleted off the main thread needs no
// lock; plain zero-initialised data, so that reaching it costs no set-up.
thread_local SFreeBlock* t_Free[kSizes];
thread_local long t_HeapTakes = 0;

bool Kept(std::size_t bytes) {
    return CMessageBlocks::kKept && bytes > 0 && bytes <= CMessageBlocks::kLargest;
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
    if (SFreeBlock* block = t_Free[i]) {
        t_Free[i] = block->next;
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
    const std::size_t i = SizeIndex(bytes);
    free->next = t_Free[i];
    t_Free[i] = free;
}

long CMessageBlocks::HeapTakes() {
    return t_HeapTakes;
}
