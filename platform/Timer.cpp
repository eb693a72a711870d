/*
 * Provides periodic timers in two forms behind one interface: one sleeps on a thread of its own,
 * the other ticks only when asked. createTimer picks between them by a global switch read at
 * creation, so flipping it leaves existing timers as they are. Virtual timers enter themselves in
 * a mutex-guarded list, which advanceVirtualTime copies and walks to tick them.
 */
#include "platform/Timer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

uint32_t tickCountMs() {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so unsigned subtraction still gives the elapsed time across
    // the wrap: 10 - 4294967290 is 16.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {

std::atomic<bool> g_virtualTime{false};

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::vector<VirtualTimer*>& registry() {
    static std::vector<VirtualTimer*> timers;
    return timers;
}

// The periodic timer on its own thread, re-armed after every callback.
class ThreadTimer : public Timer {
public:
    // Joins while the members still exist; destroying a joinable std::thread would terminate the
    // program.
    ~ThreadTimer() override { stop(); }

    bool start(int periodMs, Callback onTick) override {
        if (periodMs < 1 || running_.load() || thread_.joinable()) return false;
        period_ = periodMs;
        ticks_ = 0;
        stopRequested_ = false;
        running_ = true;
        thread_ = std::thread([this, cb = std::move(onTick)] { loop(cb); });
        return true;
    }

    void stop() override {
        {
            // Set under m_ so that the loop cannot miss the wake-up between testing the flag and
            // going to sleep.
            std::lock_guard lock(m_);
            stopRequested_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
        running_ = false;
    }

private:
    void loop(const Callback& cb) {
        using clock = std::chrono::steady_clock;
        std::unique_lock lock(m_);
        auto due = clock::now() + std::chrono::milliseconds(period_);
        while (!stopRequested_) {
            if (cv_.wait_until(lock, due, [this] { return stopRequested_; })) break;
            // Unlocked during the callback, so stop can set its flag meanwhile; the loop condition
            // sees it before another wait.
            lock.unlock();
            ticks_.fetch_add(1);
            if (cb) cb();
            lock.lock();
            // One-shot re-armed: the next tick is a period after this one ended.
            due = clock::now() + std::chrono::milliseconds(period_);
        }
    }

    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stopRequested_ = false;
};

} // namespace

VirtualTimer::VirtualTimer() {
    std::lock_guard lock(registryMutex());
    registry().push_back(this);
}

VirtualTimer::~VirtualTimer() {
    std::lock_guard lock(registryMutex());
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

bool VirtualTimer::start(int periodMs, Callback onTick) {
    if (periodMs < 1 || running_.load()) return false;
    period_ = periodMs;
    ticks_ = 0;
    onTick_ = std::move(onTick);
    running_ = true;
    return true;
}

void VirtualTimer::stop() {
    running_ = false;
}

void VirtualTimer::advance(int n) {
    for (int i = 0; i < n && running_.load(); ++i) {
        ticks_.fetch_add(1);
        if (onTick_) onTick_();
    }
}

std::unique_ptr<Timer> createTimer() {
    if (g_virtualTime.load()) return std::make_unique<VirtualTimer>();
    return std::make_unique<ThreadTimer>();
}

void setVirtualTime(bool on) {
    g_virtualTime = on;
}
bool virtualTime() {
    return g_virtualTime.load();
}

void advanceVirtualTime(int ticks) {
    std::vector<VirtualTimer*> timers;
    {
        // The ticks run on a copy with the mutex released, because a callback may create a timer,
        // whose constructor takes the same non-recursive mutex. Such a timer is not in the copy
        // and gets no ticks from this call.
        std::lock_guard lock(registryMutex());
        timers = registry();
    }
    // Timer by timer, each its n ticks (a callback must not delete a timer).
    for (VirtualTimer* t : timers)
        t->advance(ticks);
}

} // namespace platform
