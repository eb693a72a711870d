// The scheduler: dated heap order, immediate and input lists, outgoing
// copies and the frame's time budget.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "MessageTestSupport.h"
#include "core/EventClasses.h"
#include "core/Seams.h"

namespace {

using namespace msgtest;

// Drives the one scheduler that GetScheduler hands out. A message carries its tag as its value,
// read back with GetInt(20), so the order of leaving can be compared as a list of numbers.
class Scheduler : public MessageTest {
protected:
    CScheduler& s = GetScheduler();

    // A dated message whose value tags it.
    void Dated(int tag, const CDate& due) { ScheduleEvent(new CValueEvent(63, kTarget, tag), due); }
    void Immediate(int tag) { QueueEvent(new CValueEvent(63, kTarget, tag)); }

    // Pops everything that is due and answers the tags in order.
    std::vector<int> Drain() {
        // PopDue takes the message out and hands it over without running it, so it has to be
        // deleted here.
        std::vector<int> tags;
        while (CZUEvent* m = s.PopDue()) {
            tags.push_back(m->GetInt(20));
            delete m;
        }
        return tags;
    }

    static constexpr CObjectId kTarget{4712, 1};
};

// Equal dates leave as they do in a binary heap where the last entry takes the place of a root
// that leaves. With three equal messages 0 goes first, 2 moves to the top, and as 1 is no earlier
// the two do not swap: 0, 2, 1. Posting order therefore does not hold among ties.
TEST_F(Scheduler, DatedMessagesLeaveByDueDateAndTiesByTreeShape) {
    struct Case {
        const char* name;
        std::vector<int> days; // due day in January 1836 of each message, tagged 0, 1, ...
        std::vector<int> order;
    } cases[] = {
        {"distinct days", {5, 3, 4, 1, 2}, {3, 4, 1, 2, 0}},
        {"three equal", {7, 7, 7}, {0, 2, 1}},
        {"four equal", {7, 7, 7, 7}, {0, 3, 2, 1}},
        {"ties below an earlier root", {1, 9, 9, 9}, {0, 3, 2, 1}},
        {"one", {2}, {0}},
    };
    clock = CDate(29, 11, 1900);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.days.size(); ++i)
            Dated(int(i), CDate(c.days[i], 0, 1836));
        EXPECT_EQ(Drain(), c.order);
        EXPECT_TRUE(s.IsHeapEmpty());
        EXPECT_EQ(s.GetLevelBit(), 0);
    }
}

// Years decide, then months, then days, each field signed as the header
// holds it: a day or month out of its usual range never carries over.
TEST_F(Scheduler, DueDatesOrderByYearThenMonthThenDay) {
    struct Case {
        const char* name;
        CDate first, second; // posted second first
    } cases[] = {
        {"last day of a month before the next month", CDate(29, 0, 1836), CDate(0, 1, 1836)},
        {"last day of a year before the next year", CDate(29, 11, 1836), CDate(0, 0, 1837)},
        {"the year over a larger month", CDate(0, 11, 1836), CDate(5, -1, 1837)},
        {"the month over a larger day", CDate(29, 3, 1836), CDate(-3, 4, 1836)},
        {"a negative day before day 0", CDate(-1, 2, 1836), CDate(0, 2, 1836)},
        {"a day beyond 29", CDate(29, 2, 1836), CDate(100, 2, 1836)},
        {"a negative month before month 0", CDate(29, -2, 1840), CDate(0, 0, 1840)},
        {"a year beyond the int8 range", CDate(0, 0, 200), CDate(0, 0, 300)},
    };
    clock = CDate(0, 0, 3000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.second.IsAfter(c.first));
        // Both posting orders are tried: here the message posted last has to rise above the other,
        // further down it stays below.
        Dated(1, c.second);
        Dated(0, c.first);
        EXPECT_EQ(Drain(), (std::vector<int>{0, 1}));
        Dated(0, c.first);
        Dated(1, c.second);
        EXPECT_EQ(Drain(), (std::vector<int>{0, 1}));
    }
}

TEST_F(Scheduler, ManyRandomDatesLeaveInDateOrder) {
    uint32_t seed = 12345;
    // A generator of its own with a fixed seed gives the same dates in each run and leaves the
    // game's random state alone.
    auto next = [&seed] {
        seed = seed * 214013 + 2531011;
        return int((seed >> 16) & 0x7FFF);
    };
    const int n = 2000;
    for (int i = 0; i < n; ++i)
        Dated(i, CDate(next() % 30, next() % 12, 1836 + next() % 3));
    EXPECT_EQ(s.GetHeapCount(), n);
    // The largest power of two that is not above the count: 2000 lies between 1024 and 2048.
    EXPECT_EQ(s.GetLevelBit(), 1024);
    clock = CDate(0, 0, 1900);
    CDate last(0, 0, 0);
    std::vector<bool> seen(n);
    while (CZUEvent* m = s.PopDue()) {
        // Equal dates may follow one another, so the check is for not going back and not for a
        // strict rise.
        EXPECT_FALSE(last.IsAfter(m->GetDueDate()));
        last = m->GetDueDate();
        seen[size_t(m->GetInt(20))] = true;
        delete m;
    }
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(seen[size_t(i)]) << i;
}

// Fields outside the calendar still order as CDate::Compare orders them:
// years, then months, then days, each as a signed number.
TEST_F(Scheduler, OddDateFieldsLeaveInCompareOrder) {
    const std::vector<CDate> dates = {
        CDate(127, 0, 1840),  CDate(-128, 1, 1840), CDate(0, 127, 1840), CDate(29, 11, 1839),
        CDate(-1, 0, 1840),   CDate(0, 0, 1840),    CDate(5, -3, 1840),  CDate(0, 0, 32767),
        CDate(-128, 0, 1841), CDate(100, 11, 1840), CDate(0, 0, 1),      CDate(29, -128, 1840),
        CDate(-128, 127, 1837), CDate(5, -1, 1838), CDate(0, 0, 20000),
    };
    for (size_t i = 0; i < dates.size(); ++i)
        Dated(int(i), dates[i]);
    // A date before the first day would take the immediate list and leave ahead of the others, so
    // the dates must all be in the heap.
    ASSERT_EQ(s.GetHeapCount(), int(dates.size()));
    std::vector<int> expected(dates.size());
    for (size_t i = 0; i < dates.size(); ++i)
        expected[i] = int(i);
    // No two dates here are equal, so ties play no part in the expected order.
    std::sort(expected.begin(), expected.end(),
              [&](int a, int b) { return dates[size_t(a)].Compare(dates[size_t(b)]) < 0; });
    clock = CDate(0, 0, 32767);
    EXPECT_EQ(Drain(), expected);
}

// Messages queued after part of the heap has left reuse its room: each one
// still leaves once, in date order, whatever was queued before it.
TEST_F(Scheduler, QueueingBetweenDrainsKeepsDateOrder) {
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 214013 + 2531011;
        return int((seed >> 16) & 0x7FFF);
    };
    const int batches[] = {300, 40, 500, 1};
    std::vector<int> left;
    int tag = 0;
    for (int day = 0; int batch : batches) {
        for (int i = 0; i < batch; ++i)
            Dated(tag++, CDate(next() % 5, 1 + day / 30 + next() % 2, 1836)); // many ties
        day += 30;
        // In the first round the messages fall in month 1 or 2 and the clock goes to day 0 of
        // month 2. Those of days 1 to 4 in month 2 stay behind and mix with the next batch.
        clock = CDate(0, 1 + day / 30, 1836);
        CDate last(0, 0, 0);
        while (CZUEvent* m = s.PopDue()) {
            EXPECT_FALSE(last.IsAfter(m->GetDueDate()));
            EXPECT_FALSE(m->GetDueDate().IsAfter(clock));
            last = m->GetDueDate();
            left.push_back(m->GetInt(20));
            delete m;
        }
        // If something is left, the message on top must be one that is not yet due.
        if (s.GetHeapCount()) {
            EXPECT_TRUE(s.PeekDated()->GetDueDate().IsAfter(clock));
        }
    }
    clock = CDate(0, 0, 1900);
    for (int t : Drain())
        left.push_back(t);
    // Sorted, the tags must run from 0 to 840 without gaps or repeats: each of the 841 messages
    // has left once.
    std::sort(left.begin(), left.end());
    std::vector<int> all;
    for (int i = 0; i < tag; ++i)
        all.push_back(i);
    EXPECT_EQ(left, all);
    EXPECT_EQ(s.GetLevelBit(), 0);
}

// The level bit is the largest power of two not above the count, and 0 for an empty heap. It goes
// from 2 to 4 with the fourth message and from 4 to 8 with the eighth, and popping takes it back
// through the same values.
TEST_F(Scheduler, LevelBitFollowsTheCount) {
    const int expected[] = {1, 2, 2, 4, 4, 4, 4, 8, 8};
    for (int i = 0; i < 9; ++i) {
        Dated(i, CDate(1, 0, 1836));
        EXPECT_EQ(s.GetLevelBit(), expected[i]) << i;
    }
    clock = CDate(1, 0, 1836);
    for (int i = 8; i >= 0; --i) {
        delete s.PopDue();
        EXPECT_EQ(s.GetLevelBit(), i ? expected[i - 1] : 0) << i;
    }
}

// Both dated messages are long due and one was posted first, yet the immediate ones leave before
// them. PeekNext takes nothing, as 1 is still drained afterwards.
TEST_F(Scheduler, ImmediateMessagesComeFirstInPostingOrder) {
    clock = CDate(0, 0, 1900);
    Dated(100, CDate(1, 0, 1836));
    Immediate(1);
    Dated(101, CDate(0, 0, 1836));
    Immediate(2);
    ScheduleEvent(new CValueEvent(63, kTarget, 3), CDate()); // the zero date means now
    EXPECT_EQ(s.GetHeapCount(), 2);
    EXPECT_EQ(s.PeekNext()->GetInt(20), 1);
    EXPECT_EQ(Drain(), (std::vector<int>{1, 2, 3, 101, 100}));
}

// A receiver that records the value of each message and, for the values
// in its table, queues another message as it runs.
class Chaining : public CIdentified {
public:
    Chaining(CObjectId id, std::vector<std::pair<int, int>> queues) : m_Queues(std::move(queues)) {
        SetId(id);
    }
    int HandleEvent(CZUEvent* m) override {
        const int value = m->GetInt(20);
        ran.push_back(value);
        for (auto [when, queued] : m_Queues)
            if (when == value) QueueEvent(new CValueEvent(63, GetId(), queued));
        return 3;
    }
    std::vector<int> ran;

private:
    std::vector<std::pair<int, int>> m_Queues;
};

// The immediate run passes over the held messages, which keep their places
// at the front in order, and runs the others in order together with the
// ones they queue; the dated heap stays as it is.
TEST_F(Scheduler, ImmediateRunLeavesTheHeldMessagesInTheirPlaces) {
    // Even values are held. In "queued while running" 1 queues 7, 3 queues 9 and 7 queues 8. The
    // run takes in what joins the list meanwhile, so 1, 3, 7 and 9 run, while 8 is even and stays
    // behind 2.
    struct Case {
        const char* name;
        std::vector<int> queued;
        std::vector<std::pair<int, int>> chains; // running the first queues the second
        std::vector<int> ran;
        std::vector<int> left;
    } cases[] = {
        {"nothing held", {1, 3, 5}, {}, {1, 3, 5}, {}},
        {"held between", {2, 1, 4, 3, 6}, {}, {1, 3}, {2, 4, 6}},
        {"all held", {2, 4}, {}, {}, {2, 4}},
        {"queued while running", {1, 2, 3}, {{1, 7}, {7, 8}, {3, 9}}, {1, 3, 7, 9}, {2, 8}},
        {"empty", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.Reset();
        Chaining target(kTarget, c.chains);
        // Shows that the run leaves the heap alone; it is the + 1 in the pending count below.
        Dated(100, CDate(1, 0, 1900));
        for (int value : c.queued)
            Immediate(value);
        const int ran = s.RunImmediate([](const CZUEvent& m) { return m.GetInt(20) % 2 == 0; });
        EXPECT_EQ(ran, static_cast<int>(c.ran.size()));
        EXPECT_EQ(target.ran, c.ran);
        EXPECT_EQ(s.GetPendingCount(), static_cast<int>(c.left.size()) + 1);
        std::vector<int> left;
        s.ForEachPending([&](CZUEvent* m) { left.push_back(m->GetInt(20)); });
        left.pop_back(); // the dated one comes last
        EXPECT_EQ(left, c.left);
    }
}

// A message is due on its own date and after it. With no clock running nothing dated is due.
TEST_F(Scheduler, DueWhenTheClockReachesTheDate) {
    struct Case {
        const char* name;
        CDate due;
        bool clockExists;
        CDate now;
        bool isDue;
    } cases[] = {
        {"same day", CDate(4, 2, 1840), true, CDate(4, 2, 1840), true},
        {"a day later", CDate(5, 2, 1840), true, CDate(4, 2, 1840), false},
        {"long past", CDate(5, 2, 1840), true, CDate(0, 0, 1841), true},
        {"no clock", CDate(5, 2, 1840), false, CDate(), false},
        {"first day of year 0", CDate(1, 0, 0), true, CDate(1, 0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.Reset();
        clockRuns = c.clockExists;
        clock = c.now;
        Dated(1, c.due);
        EXPECT_EQ(s.GetHeapCount(), 1); // every one of these went to the heap
        CZUEvent* m = s.PopDue();
        EXPECT_EQ(m != nullptr, c.isDue);
        delete m;
    }
}

// A loaded game's clock is held until every machine has the game: what falls
// due on the loaded date waits, while the immediate messages (the session's
// own talk) still run.
TEST_F(Scheduler, DatedMessagesWaitWhileTheGameHoldsItsClock) {
    bool held = true;
    // Captured by reference, so setting held to false below releases the clock.
    Seams().gameHoldsClock = [&held] { return held; };
    clock = CDate(4, 2, 1840);
    Dated(1, CDate(4, 2, 1840));
    Dated(2, CDate(1, 0, 1840));
    Immediate(3);
    EXPECT_EQ(Drain(), (std::vector<int>{3}));
    EXPECT_EQ(s.GetHeapCount(), 2);
    held = false;
    EXPECT_EQ(Drain(), (std::vector<int>{2, 1}));
    // The seam refers to held, which ends with this test.
    ResetSeams();
}

// A date before the zero date counts as now, like the zero date itself, while CDate(1, 0, 0)
// already goes to the heap.
TEST_F(Scheduler, DatesBeforeTheFirstDayTakeTheImmediateList) {
    Dated(1, CDate(0, 0, -1));
    Dated(2, CDate(-1, 0, 0));
    EXPECT_EQ(s.GetHeapCount(), 0);
    EXPECT_FALSE(s.IsImmediateEmpty());
}

TEST_F(Scheduler, RunOneRunsOneAndRunDueStopsAtTheFirstNotDue) {
    RecordingIdentified target(kTarget, 3);
    clock = CDate(3, 0, 1836);
    Dated(1, CDate(1, 0, 1836));
    Dated(2, CDate(2, 0, 1836));
    Dated(3, CDate(9, 0, 1836));
    Immediate(4);
    // Immediate messages come first, so this runs 4 and leaves days 1 and 2 for RunDue.
    EXPECT_TRUE(s.RunOne());
    EXPECT_EQ(target.seen.ids.size(), 1u);
    EXPECT_EQ(s.RunDue(), 2);
    EXPECT_EQ(target.seen.ids.size(), 3u);
    EXPECT_EQ(s.GetPendingCount(), 1); // the message of day 9 waits
    // A message is still waiting but none is due, and RunOne then answers false.
    EXPECT_FALSE(s.RunOne());
    EXPECT_EQ(s.PeekDated()->GetInt(20), 3);
}

// A receiver that spends timer ticks: the value of each message.
class Costly : public CIdentified {
public:
    Costly(CObjectId id, int* ticks) : m_Ticks(ticks) { SetId(id); }
    // Moves the time that RunBudgeted reads, so that a message takes exactly as long as its value
    // says and no real clock is involved.
    int HandleEvent(CZUEvent* m) override {
        *m_Ticks += m->GetInt(20);
        ++ran;
        return 3;
    }
    int ran = 0;

private:
    int* m_Ticks;
};

// The time is checked after a message has run. With costs 1, 1, 5, 1 two ticks have passed after
// the second, so the third still starts and ends at 7, and the fourth waits. A first message of 7
// ticks runs alone.
TEST_F(Scheduler, BudgetStopsAfterTheMessageThatEndsThreeTicksOnOrLater) {
    struct Case {
        const char* name;
        std::vector<int> costs;
        int ran;
    } cases[] = {
        {"one tick each", {1, 1, 1, 1, 1}, 3},
        {"a long first message", {7, 1}, 1},
        {"free messages all run", {0, 0, 0, 0, 0, 0}, 6},
        {"two then a long one", {1, 1, 5, 1}, 3},
        {"nothing due", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.Reset();
        int ticks = 1000;
        Costly target(kTarget, &ticks);
        for (int cost : c.costs)
            QueueEvent(new CValueEvent(63, kTarget, cost));
        EXPECT_EQ(s.RunBudgeted([&ticks] { return ticks; }), c.ran);
        EXPECT_EQ(target.ran, c.ran);
    }
}

TEST_F(Scheduler, ClearKeepsTheOutgoingCopiesAndResetDropsThem) {
    Dated(1, CDate(1, 0, 1840));
    Immediate(2);
    PostInputEvent(new CValueEvent(13, kGameId, 0));
    BroadcastEvent(new CValueEvent(63, CObjectId(4712, 77), 0)); // one copy, nobody home
    ASSERT_EQ(Outgoing(), 1);
    s.Clear();
    // IsIdle answers true while a copy is still waiting to go out, so it does not speak for the
    // outgoing list.
    EXPECT_TRUE(s.IsIdle());
    EXPECT_EQ(s.GetInputCount(), 0);
    EXPECT_EQ(Outgoing(), 1);
    s.Reset();
    EXPECT_EQ(Outgoing(), 0);
}

// The days rise, so no message moves up when it is added: 1 is on top, 2 and 3 below it, and 4 and
// 5 below 2. Pre-order takes the whole branch of 2 before 3, which is not the order of leaving.
TEST_F(Scheduler, PendingWalkGoesImmediateFirstThenTheHeapInPreOrder) {
    for (int day = 1; day <= 5; ++day)
        Dated(day, CDate(day, 0, 1836)); // no sifts: 1,2,3,4,5
    Immediate(10);
    Immediate(11);
    std::vector<int> tags;
    s.ForEachPending([&tags](CZUEvent* m) { tags.push_back(m->GetInt(20)); });
    EXPECT_EQ(tags, (std::vector<int>{10, 11, 1, 2, 4, 5, 3}));
}

TEST_F(Scheduler, InputMessagesRunInOrder) {
    RecordingIdentified target(kTarget, 0);
    // The ids do not rise steadily, so the result shows posting order and not order by id.
    for (int id : {13, 17, 14})
        PostInputEvent(new CValueEvent(id, kTarget, 0));
    EXPECT_EQ(s.GetInputCount(), 3);
    s.RunInput();
    EXPECT_EQ(target.seen.ids, (std::vector<int>{13, 17, 14}));
    EXPECT_EQ(s.GetInputCount(), 0);
}

// Without a joined session the copies are dropped rather than kept: the list is empty afterwards,
// and the second round sends two and not four. Sent copies keep posting order, 270 before 269, and
// carry the date of the game clock.
TEST_F(Scheduler, FlushSendsStampedCopiesOnlyInAJoinedSession) {
    std::vector<std::pair<int, CDate>> sent;
    MessageHooks().sendWire = [&sent](const CWireEvent& w) {
        sent.emplace_back(w.GetId(), w.GetDueDate());
    };
    for (bool joined : {false, true}) {
        SCOPED_TRACE(joined);
        sent.clear();
        MessageHooks().isSessionJoined = [joined] { return joined; };
        clock = CDate(6, 7, 1841);
        SendEventToOthers(new CValueEvent(270, kSessionReceiverId, 1));
        SendEventToOthers(new CValueEvent(269, kSessionReceiverId, 2));
        EXPECT_EQ(Outgoing(), 2);
        s.FlushOutgoing();
        EXPECT_EQ(Outgoing(), 0);
        if (joined) {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0].first, 270);
            EXPECT_EQ(sent[1].first, 269);
            EXPECT_EQ(sent[0].second, CDate(6, 7, 1841));
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}

// Without peers the router makes no copy, whatever the flags, and the
// message still reaches its recipient; a reset takes copies again.
TEST_F(Scheduler, WithoutPeersNoCopyIsMadeAndTheMessageStillRuns) {
    RecordingIdentified target(kTarget, 0);
    struct Case {
        const char* name;
        std::function<void(CZUEvent*)> post;
        // How often the receiver here gets the message; SendEventToOthers does not deliver it
        // locally.
        size_t delivered;
    } cases[] = {
        {"broadcast", [](CZUEvent* m) { BroadcastEvent(m); }, 1},
        {"send to others", [](CZUEvent* m) { SendEventToOthers(m); }, 0},
        {"queued broadcast", [](CZUEvent* m) { QueueBroadcastEvent(m); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.seen.ids.clear();
        s.SetNoPeers(true);
        c.post(new CValueEvent(63, kTarget, 1));
        s.RunDue();
        EXPECT_EQ(Outgoing(), 0);
        EXPECT_EQ(target.seen.ids.size(), c.delivered);
        // Reset also takes back SetNoPeers, so the same post makes a copy this time.
        s.Reset();
        EXPECT_TRUE(s.TakesOutgoing());
        c.post(new CValueEvent(63, kTarget, 1));
        s.RunDue();
        EXPECT_EQ(Outgoing(), 1);
        s.Reset();
    }
}

// Nothing goes out while the message waits in the heap; running it makes the copy.
TEST_F(Scheduler, ScheduledBroadcastCopiesAreMadeWhenTheMessageRuns) {
    ScheduleBroadcastEvent(new CValueEvent(63, kTarget, 1), CDate(2, 0, 1836));
    EXPECT_EQ(Outgoing(), 0);
    clock = CDate(2, 0, 1836);
    EXPECT_EQ(s.RunDue(), 1);
    EXPECT_EQ(Outgoing(), 1);
}

} // namespace
