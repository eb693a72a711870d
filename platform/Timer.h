// Timers. The game clock counts ticks of a periodic timer that runs on a
// thread of its own; tests use the virtual timer instead and advance it by
// whole ticks, so nothing in a test depends on wall time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// Milliseconds of a steady clock, wrapping at 2^32 (for time-outs and
// measuring, never for the simulation).
uint32_t tickCountMs();

class Timer {
public:
    using Callback = std::function<void()>;
    virtual ~Timer() = default;

    // Starts ticking. Each tick runs the callback (on the timer's thread;
    // for the virtual timer on the thread that advances it) and only then
    // arms the next tick one period later: a late callback delays the later
    // ticks, ticks never pile up into a burst. False when the period is
    // below 1 ms or the timer already runs.
    virtual bool start(int periodMs, Callback onTick) = 0;
    // Stops ticking and waits until a callback in progress has returned.
    // Not to be called from inside the callback.
    virtual void stop() = 0;

    bool running() const { return running_.load(); }
    int period() const { return period_; }
    // Ticks since the last start (written by the ticking thread only).
    uint32_t ticks() const { return ticks_.load(); }

protected:
    std::atomic<bool> running_{false};
    std::atomic<uint32_t> ticks_{0};
    int period_ = 0;
};

// A timer that ticks only when told to.
class VirtualTimer : public Timer {
public:
    VirtualTimer();
    ~VirtualTimer() override;
    bool start(int periodMs, Callback onTick) override;
    void stop() override;
    // Runs n ticks now, on the calling thread (fewer when a callback stops
    // the timer).
    void advance(int n);

private:
    Callback onTick_;
};

// A new timer: a thread timer, or a virtual one while virtual time is on.
std::unique_ptr<Timer> createTimer();

// Virtual time (tests): while on, createTimer gives virtual timers, and
// advanceVirtualTime ticks every running virtual timer n times.
void setVirtualTime(bool on);
bool virtualTime();
void advanceVirtualTime(int ticks);

} // namespace platform
