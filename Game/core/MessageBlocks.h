// Memory for messages and their long records. Blocks of up to kLargest bytes
// come in sizes of kStep bytes; a freed block waits on its thread's list for
// that size and is the next one of that size given out, so that the
// messages made every day reuse the memory of delivered ones instead of
// asking the heap each time. A thread's kept blocks go back to the heap when
// the thread ends. What a block holds when it is given out again is not
// cleared.
#pragma once

#include <cstddef>

// Sanitizer builds take every block from the heap and free it there, so that
// they still see each use of a deleted message.
#if defined(__SANITIZE_ADDRESS__)
#define HALBRENT_MESSAGE_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALBRENT_MESSAGE_BLOCKS 0
#endif
#endif
#ifndef HALBRENT_MESSAGE_BLOCKS
#define HALBRENT_MESSAGE_BLOCKS 1
#endif

class CMessageBlocks {
public:
    static constexpr std::size_t kStep = 16;
    static constexpr std::size_t kLargest = 512;
    static constexpr bool kKept = HALBRENT_MESSAGE_BLOCKS != 0;

    // A block of at least `bytes` bytes, aligned as operator new aligns.
    static void* Take(std::size_t bytes);
    // Returns a block that Take gave for the same `bytes`; null does nothing.
    static void Give(void* block, std::size_t bytes) noexcept;
    // Blocks this thread has taken from the heap so far.
    static long HeapTakes();
};
