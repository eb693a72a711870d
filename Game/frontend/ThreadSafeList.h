// A list read and written only under its own mutex, and the blocking queue of
// byte buffers built from it and a semaphore.
#pragma once

#include <cstdint>
#include <list>

#include "frontend/Mutex.h"
#include "frontend/PSemaphore.h"

template <class T> class ThreadSafeList {
public:
    void push(T item) {
        MutexLock hold(m_Mutex);
        m_Items.push_back(std::move(item));
    }
    // Takes the front item; false when the list is empty.
    bool pop(T& item) {
        MutexLock hold(m_Mutex);
        if (m_Items.empty()) return false;
        item = std::move(m_Items.front());
        m_Items.pop_front();
        return true;
    }
    size_t size() {
        MutexLock hold(m_Mutex);
        return m_Items.size();
    }

private:
    Mutex m_Mutex{"ThreadSafeList Mutex"};
    std::list<T> m_Items;
};

// One buffer handed between threads; the taker frees `data` with delete[].
// A null pointer with length 0 is the stop marker.
struct BufferItem {
    uint8_t* data = nullptr;
    int32_t length = 0;
};

class ThreadSafeQueue {
public:
    ~ThreadSafeQueue() {
        BufferItem item;
        while (m_List.pop(item)) delete[] item.data;
    }
    void push(uint8_t* data, int32_t length) {
        m_List.push(BufferItem{data, length});
        m_Posted.post();
    }
    // Waits for an item (at most timeoutMs; PSemaphore::kInfinite: no
    // limit); false on time-out.
    bool pop(BufferItem& item, int timeoutMs = PSemaphore::kInfinite) {
        if (!m_Posted.wait(timeoutMs)) return false;
        item = BufferItem{};
        m_List.pop(item);
        return true;
    }
    size_t size() { return m_List.size(); }

private:
    ThreadSafeList<BufferItem> m_List;
    PSemaphore m_Posted{0, "Noname semaphore"};
};
