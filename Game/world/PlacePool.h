// Places for records of one size that are made and freed by the thousand and
// walked in bulk: they are taken from large blocks, in the order they are
// asked for, so that records made one after the other lie side by side. A
// freed place is the next one given out. The blocks live as long as the
// program: records may outlive a game, and the next game reuses the places.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

template <std::size_t Bytes, std::size_t Align, std::size_t PerBlock> class CPlacePool {
public:
    void* Take() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Free) {
            Place* place = m_Free;
            m_Free = place->next;
            return place;
        }
        if (m_Used == PerBlock || m_Blocks.empty()) {
            m_Blocks.push_back(std::make_unique<Place[]>(PerBlock));
            m_Used = 0;
        }
        return &m_Blocks.back()[m_Used++];
    }
    void Give(void* pointer) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Place* place = static_cast<Place*>(pointer);
        place->next = m_Free;
        m_Free = place;
    }

private:
    union alignas(Align) Place {
        Place* next;
        unsigned char bytes[Bytes];
    };
    std::mutex m_Mutex;
    std::vector<std::unique_ptr<Place[]>> m_Blocks;
    std::size_t m_Used = 0;
    Place* m_Free = nullptr;
};

// Sanitizer builds take every record from the heap, so that they still see
// each misuse of a freed one.
#if defined(__SANITIZE_ADDRESS__)
#define HALBRENT_PLACE_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALBRENT_PLACE_POOLS 0
#endif
#endif
#ifndef HALBRENT_PLACE_POOLS
#define HALBRENT_PLACE_POOLS 1
#endif
