/*
 * Turns timer ticks into game days. OnTimer counts ticks in atomics on the timer's thread, and
 * counts game ticks apart from them while the gates let time run. Update takes the differences
 * since its last run on the main thread, adds them to a day fraction and queues a message with the
 * whole days. AdvanceDays moves the date and announces changes of month and year. Start and
 * StopGameClock own the one clock behind g_Clock; the gates and the world's start date live
 * outside it and outlast a replaced clock.
 */
#include "core/GameClock.h"

#include <algorithm>

#include "core/ConfigFile.h"
#include "core/CriticalError.h"
#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/ZUEvent.h"
#include "platform/Timer.h"

namespace {

constexpr int32_t kIdAdvanceDays = 269; // _CZUEVT_TIMER_DATE_
constexpr int32_t kIdMonth = 24;        // _CZUEVT_TIMER_MONTH_
constexpr int32_t kIdYear = 25;         // _CZUEVT_TIMER_YEAR_
constexpr int32_t kIdNewYear = 138;     // follows the year message

CGameClock* g_Clock = nullptr;
std::atomic<uint32_t> g_NextTimerId{0};
CDate g_WorldStartDate = CGameClock::kFirstDate;

const CDate* CurrentClockDate() { return g_Clock ? g_Clock->GetDate() : nullptr; }

} // namespace

SClockGates& ClockGates() {
    static SClockGates gates;
    return gates;
}

void HoldLocalPlayerTime() { ClockGates().localPlayerHolds.fetch_add(1); }

// The loop keeps the count from falling below 0 even when two releases race for the last hold: the
// loser's exchange fails, reloads n as 0 and stops. A count of -1 would swallow the next hold.
void ReleaseLocalPlayerTime() {
    std::atomic<int>& holds = ClockGates().localPlayerHolds;
    int n = holds.load();
    while (n > 0 && !holds.compare_exchange_weak(n, n - 1)) {
    }
}

bool IsLocalPlayerTimeHeld() { return ClockGates().localPlayerHolds.load() > 0; }

void ResetClockGates() {
    SClockGates& g = ClockGates();
    g.localPlayerExists = false;
    g.localPlayerHolds = 0;
    g.reportBookOpen = false;
    g.multiplayerWithOthers = false;
    g.patternStep = nullptr;
}

CGameClock::CGameClock(int periodMs) : m_Period(periodMs) {}

CGameClock::~CGameClock() {
    // The callback holds a bare pointer to this clock, so the timer is stopped before the members
    // go.
    if (m_Timer) m_Timer->stop();
}

bool CGameClock::Start(int periodMs) {
    if (g_Clock) StopGameClock();
    g_Clock = new CGameClock(periodMs);
    MessageHooks().currentDate = &CurrentClockDate;

    CGameClock* clock = g_Clock;
    clock->m_Timer = platform::createTimer();
    uint32_t id = ++g_NextTimerId;
    if (id == 0) id = ++g_NextTimerId; // 0 means "no timer"
    // The id is stored before the first tick can arrive.
    clock->m_TimerId = id;
    const bool armed = clock->m_Timer->start(periodMs, [clock, id] { clock->OnTimer(id); });
    // Id 0 sends StopGameClock into its error branch for this clock.
    if (!armed) clock->m_TimerId = 0;
    clock->m_GameTicks = 1;
    clock->m_TimerTicks = 1;
    clock->m_LastTimerTicks = 1;
    return armed;
}

void CGameClock::OnTimer(uint32_t timerId) {
    if (timerId != m_TimerId.load()) return;
    m_TimerTicks.fetch_add(1);

    const SClockGates& gates = ClockGates();
    if (m_Running.load() && gates.localPlayerExists.load() && gates.localPlayerHolds.load() <= 0) {
        // With the report book open, time stands still unless others play too.
        if (!gates.reportBookOpen.load() || gates.multiplayerWithOthers.load())
            m_GameTicks.fetch_add(1);
    }
    // Runs also while game time stands still. The pointer is loaded once, so clearing the gate
    // between test and call cannot lead to a null call.
    if (void (*step)() = gates.patternStep.load()) step();
    // The platform timer arms the next tick once this callback has returned.
}

void CGameClock::Update() {
    const int speed = std::clamp(ConfigGameSpeed(), 0, 7);
    m_TicksPerDay = kSpeedTable[speed];

    // One snapshot serves both the difference and the new m_LastGameTicks, so a tick that arrives
    // meanwhile counts in a later frame.
    const int32_t g = m_GameTicks.load();
    const int32_t now = m_TimerTicks.load();
    const int32_t elapsed = now - m_LastTimerTicks;
    m_LastTimerTicks = now;
    if (elapsed <= 0) return;

    ExecuteEvent(new CAnimationTickEvent(elapsed));
    if (!HookSimulationAllowed()) return;

    // Ticks that pass while a dated message is due are dropped.
    const CZUEvent* next = GetScheduler().PeekDated();
    if (!next || next->GetDueDate().IsAfter(m_Date))
        m_DayFraction += static_cast<float>(g - m_LastGameTicks) / static_cast<float>(m_TicksPerDay);
    m_LastGameTicks = g;

    // At speed 2 a day has 133 ticks: 200 ticks add about 1.5, so one day goes out and about 0.5
    // stays for later frames.
    const int days = static_cast<int>(m_DayFraction);
    if (days <= 0) return;
    m_DayFraction -= static_cast<float>(days);
    // The fraction has already given up all whole days: 80 ticks at speed 7 make 13.33 days, of
    // which 10 are sent, 3 dropped and 0.33 kept.
    const int n = std::min(days, kMaxDaysPerUpdate);
    // To this machine's session receiver alone: it tells the others of the
    // days one at a time as it runs them.
    QueueEvent(new CValueEvent(kIdAdvanceDays, kSessionReceiverId, n));
}

void CGameClock::AdvanceDays(int n) {
    const int oldMonth = m_Date.month;
    const int oldYear = m_Date.year;
    m_Date.AddDays(n);
    if (m_Date.IsAfter(kLastDate)) {
        // At the end of the range the date sticks, and no month or year message goes out.
        m_Date = kLastDate;
        return;
    }
    if (kFirstDate.IsAfter(m_Date)) m_Date = kFirstDate;

    if (m_Date.month != oldMonth) {
        // With the flag off, OnTimer counts no game ticks during the announcement. Resume sets it
        // again only if nothing holds the clock by then.
        m_Running = false;
        ExecuteEvent(new CDateEvent(kIdMonth, kGameId, m_Date));
        Resume();
    }
    if (m_Date.year != oldYear) {
        m_Running = false;
        ExecuteEvent(new CDateEvent(kIdYear, kGameId, m_Date));
        ExecuteEvent(new CSimpleEvent(kIdNewYear, kGameId));
        Resume();
    }
}

void CGameClock::Resume() {
    if (HookGameActive() && !SeamGameHoldsClock() && !SeamIsPaused()) m_Running = true;
}

void CGameClock::SetDate(const CDate& date) {
    // Counts with the ticks per day of the last Update, or 66 before the first one.
    m_GameTicks = date.TicksSince(g_WorldStartDate, m_TicksPerDay);
    m_Date = date;
}

void CGameClock::ResetGameTime() {
    m_Running = false;
    m_GameTicks = 0;
    m_LastGameTicks = 0;
}

CGameClock* GetGameClock() { return g_Clock; }

void StopGameClock() {
    if (!g_Clock) return;
    if (g_Clock->m_TimerId.load() != 0) {
        g_Clock->m_Timer->stop();
        g_Clock->m_TimerId = 0;
    } else {
        CriticalError("%s", "Timer didn't shut down properly\r\n");
    }
    delete g_Clock;
    g_Clock = nullptr;
    // The hook is cleared only if it still holds CurrentClockDate; another function installed
    // since then stays.
    auto* installed = MessageHooks().currentDate.target<const CDate* (*)()>();
    if (installed && *installed == &CurrentClockDate) MessageHooks().currentDate = nullptr;
}

void SetWorldStartDate(const CDate& date) { g_WorldStartDate = date; }
const CDate& GetWorldStartDate() { return g_WorldStartDate; }
