// The game clock: counts timer ticks on the timer's thread and turns them
// into game days once a frame on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/Date.h"

class CZUEvent;
namespace platform {
class Timer;
}

// What the timer thread reads of objects that belong elsewhere. Each owner
// keeps its flag up to date; they are read without a lock, once a tick.
struct SClockGates {
    std::atomic<bool> localPlayerExists{false}; // the local player's country object exists
    // Holders of the local player's time (pausing boxes, the event window,
    // the save, the go-to box, the tutorial): game time runs when none holds.
    std::atomic<int> localPlayerHolds{0};
    std::atomic<bool> reportBookOpen{false};    // the year-end report book is open
    std::atomic<bool> multiplayerWithOthers{false}; // a session with more than one player
    // One step of the playing sound patterns, once a tick (may be null).
    std::atomic<void (*)()> patternStep{nullptr};
};
SClockGates& ClockGates();
// Each holder takes one hold and gives back only its own; a release without
// a hold changes nothing.
void HoldLocalPlayerTime();
void ReleaseLocalPlayerTime();
bool IsLocalPlayerTimeHeld();
// Clears every gate (tests, the end of the program).
void ResetClockGates();

class CGameClock {
public:
    // Ticks per game day for the game speeds 0..7.
    static constexpr int kSpeedTable[8] = {512, 266, 133, 67, 34, 17, 11, 6};
    // The date never lies outside these.
    static constexpr CDate kFirstDate{0, 0, 1835};
    static constexpr CDate kLastDate{0, 0, 1937};
    // The most days one conversion posts; the rest are dropped.
    static constexpr int kMaxDaysPerUpdate = 10;

    CGameClock(const CGameClock&) = delete;
    CGameClock& operator=(const CGameClock&) = delete;
    virtual ~CGameClock();

    virtual int HandleEvent(CZUEvent*) { return 0; }

    // Builds a clock, makes it the current one (deleting a previous one) and
    // starts its timer with the period in milliseconds. False when no timer
    // could be started; the clock exists all the same.
    static bool Start(int periodMs);

    // The timer's callback (timer thread): counts the tick, re-arms.
    void OnTimer(uint32_t timerId);
    // Once a frame (main thread): the animation tick and, where the
    // simulation runs, the day advance message.
    void Update();
    // Advances the date by n days, announcing a new month and a new year.
    void AdvanceDays(int n);
    // Sets the running flag when a game is active, not held by the running
    // game and not paused; otherwise leaves it as it is.
    void Resume();
    // Game ticks := the ticks since the world's start date; date := date.
    void SetDate(const CDate& date);
    const CDate* GetDate() const { return &m_Date; }

    // Fields other parts read or change directly.
    int32_t GetTimerTicks() const { return m_TimerTicks.load(); }
    int32_t GetGameTicks() const { return m_GameTicks.load(); }
    void SetGameTicks(int32_t ticks) { m_GameTicks.store(ticks); }
    int32_t GetLastTimerTicks() const { return m_LastTimerTicks; }
    int32_t GetLastGameTicks() const { return m_LastGameTicks; }
    void SetLastGameTicks(int32_t ticks) { m_LastGameTicks = ticks; }
    float GetDayFraction() const { return m_DayFraction; }
    int GetTicksPerDay() const { return m_TicksPerDay; }
    uint32_t GetTimerId() const { return m_TimerId.load(); }
    int GetPeriod() const { return m_Period; }
    bool IsRunning() const { return m_Running.load(); }
    void SetRunning(bool on) { m_Running.store(on); }
    // The teardown of a running game: running flag, game ticks and last game
    // ticks back to 0.
    void ResetGameTime();

private:
    explicit CGameClock(int periodMs);
    friend void StopGameClock();

    int32_t m_TicksPerDay = 66;
    std::atomic<int32_t> m_GameTicks{0};
    int32_t m_LastGameTicks = 0;
    float m_DayFraction = 0.0f;
    CDate m_Date;
    std::atomic<uint32_t> m_TimerId{0};
    std::atomic<bool> m_Running{false};
    std::atomic<int32_t> m_TimerTicks{0};
    int32_t m_LastTimerTicks = 0;
    int m_Period = 0;
    std::unique_ptr<platform::Timer> m_Timer;
};

// The current clock, or null.
CGameClock* GetGameClock();
// Stops the timer and deletes the clock ("Timer didn't shut down properly"
// when it had no timer).
void StopGameClock();

// The world's start date from which SetDate counts game ticks. The world
// state sets it when it reads its start date.
void SetWorldStartDate(const CDate& date);
const CDate& GetWorldStartDate();
