// A counting semaphore with a time-out on its wait.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "frontend/Mutex.h"

class PSemaphore {
public:
    static constexpr int kInfinite = -1;
    static constexpr int32_t kMaximum = 9999999;

    explicit PSemaphore(int32_t initial = 0, std::string name = "Noname semaphore");
    virtual ~PSemaphore() = default;
    PSemaphore(const PSemaphore&) = delete;
    PSemaphore& operator=(const PSemaphore&) = delete;

    // Adds one unit (never beyond the maximum).
    void post();
    // Takes one unit, waiting at most timeoutMs (kInfinite: no limit). False
    // on time-out, which leaves the count as it was.
    bool wait(int timeoutMs = kInfinite);
    // Posted and not yet taken units, as far as this object knows.
    int32_t count();
    const std::string& name() const { return m_Name; }

private:
    int32_t m_Count;
    std::string m_Name;
    Mutex m_CountMutex{"Semaphore mutex"};
    // What blocks: the units a wait may take.
    std::mutex m_UnitsMutex;
    std::condition_variable m_Posted;
    int32_t m_Units;
};
