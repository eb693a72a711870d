// The game clock driven by the virtual timer: tick counting and its gates,
// the day conversion with its limits, the date's month and year messages,
// resuming and stopping.
#include <gtest/gtest.h>

#include <vector>

#include "core/ConfigFile.h"
#include "core/CriticalError.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/ZUEvent.h"
#include "platform/Timer.h"

namespace {

// Records the animation ticks that reach the display list.
class TickRecorder : public CDrawable {
public:
    // Messages with other ids are passed over, so the vector holds just the tick values in the
    // order they arrived.
    int HandleEvent(CZUEvent* message) override {
        if (message->GetId() == 27) ticks.push_back(message->GetInt(20));
        return 0;
    }
    int Draw(int) override { return 0; }
    std::vector<int> ticks;
};

// Gives each test a running clock on virtual time. The hooks, seams, gates and scheduler are
// global, so they are reset before and after each test.
class GameClock : public ::testing::Test {
protected:
    void SetUp() override {
        // Virtual time is switched on before the clock starts its timer, so that ticks come from
        // advanceVirtualTime and not from the machine's real time.
        platform::setVirtualTime(true);
        ResetMessageHooks();
        ResetSeams();
        ResetClockGates();
        GetScheduler().Reset();
        // Collects the ids of messages that go to the front end while no game is active. A test
        // with an active game installs its own game hook.
        MessageHooks().frontEnd = [this](CZUEvent* m) {
            gameIdMessages.push_back(m->GetId());
            return 0;
        };
        // Speed 3 makes a day 67 ticks long, the figure behind most of the tick counts below.
        config.Record().gameSpeed = 3;
        SetConfigFile(&config);
        g_pLayerList = &layers;
        layers.InsertSorted(&recorder, 0, 0);
        ASSERT_TRUE(CGameClock::Start(15));
        clock = GetGameClock();
        // Game ticks need both a local player and a running clock. With either missing only the
        // timer ticks would move.
        ClockGates().localPlayerExists = true;
        clock->SetRunning(true);
    }
    void TearDown() override {
        // The clock goes first, while the config and the layer list it works with are still in
        // place. Both are members of the fixture, so the global pointers to them must be cleared
        // before they are destroyed.
        StopGameClock();
        SetConfigFile(nullptr);
        layers.RemoveAllFor(&recorder);
        g_pLayerList = nullptr;
        GetScheduler().Reset();
        ResetClockGates();
        ResetSeams();
        ResetMessageHooks();
        platform::setVirtualTime(false);
    }

    // The advance-days messages waiting in the immediate list (their values).
    std::vector<int> PostedDays() {
        std::vector<int> days;
        // The visitor takes nothing out of the list, so a test that checks the days a second time
        // resets the scheduler in between.
        GetScheduler().ForEachPending([&](CZUEvent* m) {
            if (m->GetId() == 269) {
                EXPECT_EQ(m->GetRecipient(), kSessionReceiverId);
                // This machine's own: its session receiver tells the others
                // of the days one at a time.
                EXPECT_FALSE(m->GetSendFlag());
                EXPECT_TRUE(m->GetExecuteFlag());
                days.push_back(m->GetInt(20));
            }
        });
        return days;
    }

    CConfigFile config;
    CLayerList layers;
    TickRecorder recorder;
    CGameClock* clock = nullptr;
    std::vector<int> gameIdMessages;
};

TEST_F(GameClock, StartSetsCountersAndInstallsTheDate) {
    // Counting begins at 1, not 0. Tests that compare absolute tick values therefore call
    // SetGameTicks(0) first.
    EXPECT_EQ(clock->GetGameTicks(), 1);
    EXPECT_EQ(clock->GetTimerTicks(), 1);
    EXPECT_EQ(clock->GetLastTimerTicks(), 1);
    EXPECT_NE(clock->GetTimerId(), 0u);
    EXPECT_EQ(clock->GetPeriod(), 15);
    // The hook hands out a pointer to the clock's own date and not a copy, so it is valid only as
    // long as the clock.
    EXPECT_EQ(HookCurrentDate(), clock->GetDate());
}

TEST_F(GameClock, TicksBecomeDaysAtTheSpeedOfTheOptions) {
    // Days are the ticks divided by the ticks per day of the speed: 512 at speed 0, 133 at 2, 67
    // at 3 and 6 at 7. At speed 7, 21 ticks make 3 days and leave half a day. One update posts at
    // most 10 days: after 25 * 67 + 30 ticks the other 15 are lost, but the remainder of 30 / 67
    // is kept.
    struct Case {
        int speed;
        int ticks;
        std::vector<int> days; // values of the posted advance messages
        float fraction;        // what stays below one day
    } cases[] = {
        {3, 134, {2}, 0.0f},
        {3, 66, {}, 66.0f / 67.0f},
        {3, 25 * 67 + 30, {10}, 30.0f / 67.0f}, // a long stall: 15 days dropped
        {0, 512, {1}, 0.0f},
        {7, 6 * 3 + 3, {3}, 0.5f},
        {2, 133 * 10, {10}, 0.0f},
        {-4, 512, {1}, 0.0f}, // an option out of range counts as the nearest speed
        {99, 12, {2}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", " << c.ticks << " ticks");
        GetScheduler().Reset();
        config.Record().gameSpeed = c.speed;
        // A clock of its own for each case: no fraction left from the last.
        ASSERT_TRUE(CGameClock::Start(15));
        // Start has put a new clock in place of the old one, so the fixture's pointer must be
        // fetched again before it is used.
        clock = GetGameClock();
        clock->SetRunning(true);
        // From 0 the game ticks equal the ticks advanced, which lets the last check compare them
        // with c.ticks directly.
        clock->SetGameTicks(0);
        platform::advanceVirtualTime(c.ticks);
        clock->Update();
        EXPECT_EQ(PostedDays(), c.days);
        EXPECT_NEAR(clock->GetDayFraction(), c.fraction, 1e-4);
        EXPECT_EQ(clock->GetLastGameTicks(), c.ticks);
    }
}

TEST_F(GameClock, FractionCarriesOverBetweenFrames) {
    clock->SetGameTicks(0);
    platform::advanceVirtualTime(40);
    clock->Update();
    EXPECT_TRUE(PostedDays().empty());
    platform::advanceVirtualTime(40);
    clock->Update();
    // The two frames add up to 80 ticks: one day of 67 and 13 left over. Neither frame would reach
    // a day alone.
    EXPECT_EQ(PostedDays(), std::vector<int>{1});
    EXPECT_NEAR(clock->GetDayFraction(), 13.0f / 67.0f, 1e-4);
}

TEST_F(GameClock, TicksPassingWhileADatedMessageIsDueAreDropped) {
    clock->SetDate(CDate(0, 0, 1836));
    clock->SetGameTicks(0);
    clock->Update();
    // Due on the clock's date: the ticks of this frame are lost.
    ScheduleEvent(new CValueEvent(63, CObjectId{4712, 1}, 0), CDate(0, 0, 1836));
    platform::advanceVirtualTime(200);
    // At 67 ticks a day, 200 ticks would be 2 days. None is posted and no fraction is kept, yet
    // the last game ticks move on to 200, so a later update cannot count them again.
    clock->Update();
    EXPECT_TRUE(PostedDays().empty());
    EXPECT_FLOAT_EQ(clock->GetDayFraction(), 0.0f);
    EXPECT_EQ(clock->GetLastGameTicks(), 200);

    // Once it has run, counting goes on from the current game ticks.
    delete GetScheduler().PopDue();
    platform::advanceVirtualTime(67);
    clock->Update();
    // Had the 200 ticks been kept, this would be 3 days (267 / 67) and not 1.
    EXPECT_EQ(PostedDays(), std::vector<int>{1});

    // A dated message due later than today does not hold the count.
    GetScheduler().Reset();
    ScheduleEvent(new CValueEvent(63, CObjectId{4712, 1}, 0), CDate(1, 0, 1836));
    platform::advanceVirtualTime(67);
    clock->Update();
    EXPECT_EQ(PostedDays(), std::vector<int>{1});
}

TEST_F(GameClock, AClientPostsOnlyTheAnimationTick) {
    // Without leave to simulate, the clock turns no ticks into days, although 700 ticks would be
    // enough for 10. The animation tick still carries the 700 that passed since the last update,
    // not the counter, which started at 1.
    MessageHooks().isSimulationAllowed = [] { return false; };
    platform::advanceVirtualTime(700);
    clock->Update();
    EXPECT_EQ(recorder.ticks, std::vector<int>{700});
    EXPECT_TRUE(GetScheduler().IsIdle());
    EXPECT_FLOAT_EQ(clock->GetDayFraction(), 0.0f);
}

TEST_F(GameClock, NoTickSinceTheLastUpdatePostsNothing) {
    platform::advanceVirtualTime(67);
    clock->Update();
    ASSERT_EQ(recorder.ticks, std::vector<int>{67});
    // Removes the day posted by the first update, so that the idle check below speaks of the
    // second update alone.
    GetScheduler().Reset();
    clock->Update();
    EXPECT_EQ(recorder.ticks, std::vector<int>{67});
    EXPECT_TRUE(GetScheduler().IsIdle());
}

TEST_F(GameClock, GameTicksCountOnlyWhileTheGameRuns) {
    struct Case {
        const char* name;
        bool running, playerExists, held, reportOpen, othersPlay;
        bool counts;
    } cases[] = {
        {"running", true, true, false, false, false, true},
        {"stopped", false, true, false, false, false, false},
        {"no local player", true, false, false, false, false, false},
        {"held by a box", true, true, true, false, false, false},
        {"report book, alone", true, true, false, true, false, false},
        {"report book, others play", true, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock->SetRunning(c.running);
        ClockGates().localPlayerExists = c.playerExists;
        ClockGates().localPlayerHolds = c.held ? 1 : 0;
        ClockGates().reportBookOpen = c.reportOpen;
        ClockGates().multiplayerWithOthers = c.othersPlay;
        // The timer counter has to grow by 5 in each row; only the game counter depends on the
        // gates.
        const int32_t game = clock->GetGameTicks(), timer = clock->GetTimerTicks();
        platform::advanceVirtualTime(5);
        EXPECT_EQ(clock->GetTimerTicks(), timer + 5);
        EXPECT_EQ(clock->GetGameTicks(), game + (c.counts ? 5 : 0));
    }
}

// Holds are counted, not flagged: two holds need two releases before the game ticks move again.
TEST_F(GameClock, TimeRunsOnlyWhenEveryHolderHasGivenItsHoldBack) {
    HoldLocalPlayerTime(); // a pausing box
    HoldLocalPlayerTime(); // the save
    ReleaseLocalPlayerTime();
    const int32_t held = clock->GetGameTicks();
    platform::advanceVirtualTime(3);
    EXPECT_EQ(clock->GetGameTicks(), held) << "one holder is left";
    ReleaseLocalPlayerTime();
    ReleaseLocalPlayerTime(); // a release without a hold is ignored
    EXPECT_EQ(ClockGates().localPlayerHolds.load(), 0);
    platform::advanceVirtualTime(3);
    EXPECT_EQ(clock->GetGameTicks(), held + 3);
    // Had the stray release taken the count to -1, this hold would only bring it back to 0 and
    // time would go on running.
    HoldLocalPlayerTime();
    EXPECT_TRUE(IsLocalPlayerTimeHeld()) << "a stray release does not leave credit";
}

// The gate is given the address of a plain function, which cannot capture anything, so the count
// lives in a global that the test sets to 0 first.
int g_PatternSteps = 0;
void CountPatternStep() { ++g_PatternSteps; }

TEST_F(GameClock, EveryTickStepsTheSoundPatternsAndStaleIdsDoNothing) {
    g_PatternSteps = 0;
    ClockGates().patternStep = &CountPatternStep;
    platform::advanceVirtualTime(4);
    EXPECT_EQ(g_PatternSteps, 4);

    const int32_t timer = clock->GetTimerTicks();
    // Any id but that of the current timer is ignored: neither the tick counter nor the sound
    // patterns move.
    clock->OnTimer(clock->GetTimerId() + 1);
    EXPECT_EQ(clock->GetTimerTicks(), timer);
    EXPECT_EQ(g_PatternSteps, 4);
}

TEST_F(GameClock, AdvancingDaysAnnouncesMonthsAndYearsWithinTheLimits) {
    MessageHooks().isGameActive = [] { return true; };
    // While a game is active the game-id messages reach the running game.
    MessageHooks().game = [this](CZUEvent* m) {
        gameIdMessages.push_back(m->GetId());
        return 0;
    };
    // Days and months count from 0, with 30 days to a month, so {29, 11, 1936} is the last day of
    // its year. One day more sends 24 for the month, then 25 and 138 for the year. Month messages
    // follow a change of the month index: 360 days on, the index is the same and only the year is
    // announced.
    struct Case {
        CDate from;
        int days;
        CDate to;
        std::vector<int> messages;
    } cases[] = {
        {{29, 11, 1936}, 1, {0, 0, 1937}, {24, 25, 138}},
        {{0, 0, 1937}, 1, {0, 0, 1937}, {}},
        {{29, 11, 1936}, 40, {0, 0, 1937}, {}}, // beyond the last date: clamped, silent
        {{5, 3, 1850}, 1, {6, 3, 1850}, {}},
        {{29, 3, 1850}, 1, {0, 4, 1850}, {24}},
        {{10, 3, 1850}, 360, {10, 3, 1851}, {25, 138}}, // same month index a year on
        {{0, 0, 1800}, 1, {0, 0, 1835}, {25, 138}}, // before the first date: raised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from.day) << "." << int(c.from.month) << "."
                                        << c.from.year << " + " << c.days);
        // The list is shared by all cases. It is emptied before SetDate, so a message sent by
        // SetDate itself would show up as a failure too.
        gameIdMessages.clear();
        clock->SetDate(c.from);
        clock->AdvanceDays(c.days);
        EXPECT_EQ(*clock->GetDate(), c.to);
        EXPECT_EQ(gameIdMessages, c.messages);
    }
}

TEST_F(GameClock, MonthAndYearMessagesCarryTheNewDateAndResumeTheClock) {
    MessageHooks().isGameActive = [] { return true; };
    std::vector<CDate> dates;
    std::vector<bool> runningWhileDelivered;
    MessageHooks().game = [&](CZUEvent* m) {
        // Message 138 is left out of the dates but counts below, which is why there are two dates
        // and three running states.
        if (m->GetId() == 24 || m->GetId() == 25) dates.push_back(m->GetDate(20));
        runningWhileDelivered.push_back(clock->IsRunning());
        return 0;
    };
    clock->SetDate(CDate(29, 11, 1840));
    clock->AdvanceDays(1);
    EXPECT_EQ(dates, (std::vector<CDate>{{0, 0, 1841}, {0, 0, 1841}}));
    // The clock stands still during all three deliveries and runs again once AdvanceDays is done.
    EXPECT_EQ(runningWhileDelivered, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(clock->IsRunning());

    // Held by the running game: the clock stays stopped after the month.
    Seams().gameHoldsClock = [] { return true; };
    // Thirty days on from {0, 0, 1841} is {0, 1, 1841}, a new month, so the clock is stopped for
    // the message and then not resumed.
    clock->AdvanceDays(30);
    EXPECT_FALSE(clock->IsRunning());
}

TEST_F(GameClock, ResumeRunsOnlyAnActiveGameThatNothingHolds) {
    struct Case {
        bool active, held, paused;
        bool runs;
    } cases[] = {
        {true, false, false, true},
        {false, false, false, false},
        {true, true, false, false},
        {true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << c.held << c.paused);
        MessageHooks().isGameActive = [&] { return c.active; };
        Seams().gameHoldsClock = [&] { return c.held; };
        Seams().isPaused = [&] { return c.paused; };
        // Stopping the clock first makes sure that a clock found running afterwards was started by
        // Resume.
        clock->SetRunning(false);
        clock->Resume();
        EXPECT_EQ(clock->IsRunning(), c.runs);
        // Resume never stops a running clock.
        clock->SetRunning(true);
        clock->Resume();
        EXPECT_TRUE(clock->IsRunning());
    }
}

TEST_F(GameClock, SetDateCountsTicksFromTheWorldStart) {
    // The world start and the speed have to be in place before SetDate, which turns the distance
    // between the two dates into ticks.
    SetWorldStartDate(CDate(0, 0, 1836));
    config.Record().gameSpeed = 2;
    clock->Update(); // takes the speed: 133 ticks a day
    clock->SetDate(CDate(3, 1, 1836));
    // Day 3 of month 1 lies 30 + 3 = 33 days after the world start, at 133 ticks each.
    EXPECT_EQ(clock->GetGameTicks(), 33 * 133);
    EXPECT_EQ(*clock->GetDate(), CDate(3, 1, 1836));
    // The world start outlives the clock, so the test puts the first date back for the tests that
    // follow.
    SetWorldStartDate(CGameClock::kFirstDate);
}

TEST_F(GameClock, TeardownOfAGameResetsItsTime) {
    platform::advanceVirtualTime(10);
    // The update moves the last game ticks off their starting value, which gives the reset
    // something to clear.
    clock->Update();
    clock->ResetGameTime();
    EXPECT_FALSE(clock->IsRunning());
    EXPECT_EQ(clock->GetGameTicks(), 0);
    EXPECT_EQ(clock->GetLastGameTicks(), 0);
}

TEST_F(GameClock, StoppingDeletesTheClockAndItsDate) {
    // TearDown stops the clock once more, so stopping has to accept that there is none.
    StopGameClock();
    EXPECT_EQ(GetGameClock(), nullptr);
    EXPECT_EQ(HookCurrentDate(), nullptr);
    StopGameClock(); // nothing left to stop
}

TEST_F(GameClock, AClockWithoutTimerStillExistsAndComplainsWhenStopped) {
    // The error count is shared with other tests, so only its growth is compared.
    const int errors = GetCriticalErrorCount();
    // A period of 0 gets no timer, and Start answers false. The clock is created all the same,
    // with timer id 0, so callers must not take false to mean that GetGameClock is null.
    EXPECT_FALSE(CGameClock::Start(0));
    ASSERT_NE(GetGameClock(), nullptr);
    EXPECT_EQ(GetGameClock()->GetTimerId(), 0u);
    EXPECT_EQ(GetGameClock()->GetGameTicks(), 1);
    StopGameClock();
    EXPECT_EQ(GetGameClock(), nullptr);
    EXPECT_EQ(GetCriticalErrorCount(), errors + 1);
    EXPECT_EQ(GetLastCriticalError(), "Timer didn't shut down properly\r\n");
}

} // namespace
