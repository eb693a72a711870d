// A frame's work shared out between the map renderer's threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// Pieces 0 .. n - 1 of a frame's work cut into shares, one a thread: each
// thread takes its own share from the front a chunk at a time, and once
// that is done, chunks from the back of the others' shares. A thread that
// starts late (a worker woken after the others, or not scheduled at all)
// leaves its share to the others instead of holding the frame up; and in
// the same view a thread mostly renders the same blocks again, which it
// keeps decoded.
class CWorkShares {
public:
    // Share i is pieces bounds[i] .. bounds[i + 1] - 1.
    CWorkShares(const std::vector<size_t>& bounds, size_t chunk)
        : chunk_(std::max<size_t>(chunk, 1)), left_(bounds.size() - 1) {
        for (size_t i = 0; i < left_.size(); ++i)
            left_[i].left.store(Pack(bounds[i], bounds[i + 1]), std::memory_order_relaxed);
    }

    // The next pieces [from, to) for thread `self`: false when none is left.
    bool Take(size_t self, size_t& from, size_t& to) {
        if (self < left_.size() && TakeFront(left_[self].left, from, to)) return true;
        for (size_t k = 1; k <= left_.size(); ++k)
            if (TakeBack(left_[(self + k) % left_.size()].left, from, to)) return true;
        return false;
    }

private:
    // The pieces left of a share: front in the low half, end in the high.
    static uint64_t Pack(size_t front, size_t end) { return uint64_t{static_cast<uint32_t>(end)} << 32 | static_cast<uint32_t>(front); }
    bool TakeFront(std::atomic<uint64_t>& left, size_t& from, size_t& to) const {
        uint64_t now = left.load(std::memory_order_relaxed);
        for (;;) {
            const size_t front = static_cast<uint32_t>(now), end = now >> 32;
            if (front >= end) return false;
            const size_t next = std::min(front + chunk_, end);
            if (left.compare_exchange_weak(now, Pack(next, end), std::memory_order_relaxed)) {
                from = front;
                to = next;
                return true;
            }
        }
    }
    bool TakeBack(std::atomic<uint64_t>& left, size_t& from, size_t& to) const {
        uint64_t now = left.load(std::memory_order_relaxed);
        for (;;) {
            const size_t front = static_cast<uint32_t>(now), end = now >> 32;
            if (front >= end) return false;
            const size_t before = end - std::min(chunk_, end - front);
            if (left.compare_exchange_weak(now, Pack(front, before), std::memory_order_relaxed)) {
                from = before;
                to = end;
                return true;
            }
        }
    }

    // Each share on its own cache line: a thread taking from its own share
    // does not take the line from the others.
    struct alignas(64) SLeft {
        std::atomic<uint64_t> left;
    };
    size_t chunk_;
    std::vector<SLeft> left_;
};
