// The session receiver: the host's advance-days message turning into day
// messages, the player notices, game over, and the damaged or hostile copies
// it drops.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Date.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/MessageHooks.h"
#include "core/NamedObject.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/SessionReceiver.h"
#include "core/ZUEvent.h"
#include "platform/Timer.h"

namespace {

// A session of four players that records what the receiver asks of it.
class FourPlayers : public CNetAccessBase {
public:
    int PlayerCount() const override { return 4; }
    void ReduceLag(int slot) override { pinged.push_back(slot); }
    void ClearWaiting(int player) override { ready.push_back(player); }
    std::vector<int> pinged, ready;
};

class SessionReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setVirtualTime(true);
        ResetMessageHooks();
        ResetSeams();
        ResetClockGates();
        GetScheduler().Reset();
        CMessageHooks& hooks = MessageHooks();
        hooks.isGameActive = [] { return true; };
        hooks.isGameStarted = [] { return true; };
        // Each day message with the clock's date at the time it arrives.
        hooks.countries = [this](CZUEvent* m) {
            if (m->GetId() == 23)
                days.emplace_back(static_cast<CDateEvent*>(m)->GetSecondDate(),
                                  *GetGameClock()->GetDate());
            return 0;
        };
        hooks.netLog = [this](const std::string& line) { log.push_back(line); };
        ASSERT_TRUE(CGameClock::Start(15));
        GetGameClock()->SetDate(CDate(0, 0, 1836));
        CreateSessionReceiver();
        receiver = GetSessionReceiver();
        ASSERT_NE(receiver, nullptr);
        g_pNetAccess = &session;
    }
    void TearDown() override {
        g_pNetAccess = nullptr;
        DeleteSessionReceiver();
        StopGameClock();
        GetScheduler().Reset();
        ResetClockGates();
        ResetSeams();
        ResetMessageHooks();
        platform::setVirtualTime(false);
    }

    int Send(int id, int32_t field1, int32_t field2 = 0) {
        CCatalogueEvent m(id, kSessionReceiverId, 0, kEventHeaderSize + 8);
        m.SetInt(kEventHeaderSize, field1);
        m.SetInt(kEventHeaderSize + 4, field2);
        return receiver->OnMessage(&m);
    }

    CSessionReceiver* receiver = nullptr;
    FourPlayers session;
    std::vector<std::pair<CDate, CDate>> days; // message date, clock date
    std::vector<std::string> log;
};

TEST_F(SessionReceiverTest, AdvanceDaysGivesOneDayMessageAfterEachDay) {
    const CDate start = *GetGameClock()->GetDate();
    EXPECT_EQ(Send(269, 0), 0);
    EXPECT_TRUE(days.empty());
    EXPECT_EQ(*GetGameClock()->GetDate(), start);

    EXPECT_EQ(Send(269, 3), 0);
    ASSERT_EQ(days.size(), 3u);
    for (size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(days[i].first, days[i].second) << "the day message carries the clock's date";
        EXPECT_EQ(days[i].first.DayCount(), start.DayCount() + static_cast<int>(i) + 1);
    }
    EXPECT_TRUE(log.empty());
}

// Where the simulation runs, the other machines hear of each day on its own,
// just before it runs: what is sent while a day runs reaches them between
// that day and the next, as it happened here. A client passes nothing on.
TEST_F(SessionReceiverTest, TheSimulatingMachineTellsTheOthersOfEachDayBeforeItRuns) {
    std::vector<std::string> wire; // "269 1" for a day told, "day N" for a day run
    MessageHooks().isSessionJoined = [] { return true; };
    MessageHooks().sendWire = [&wire](const CWireEvent& w) {
        wire.push_back(std::to_string(w.GetId()) + " " + std::to_string(w.GetInt(kEventHeaderSize)));
    };
    MessageHooks().countries = [&wire](CZUEvent* m) {
        if (m->GetId() == 23) {
            // What the day sends goes out before the next day is told.
            GetScheduler().FlushOutgoing();
            wire.push_back("day " + std::to_string(static_cast<CDateEvent*>(m)->GetSecondDate().DayCount()));
        }
        return 0;
    };
    const int start = GetGameClock()->GetDate()->DayCount();
    for (bool simulating : {true, false}) {
        SCOPED_TRACE(simulating);
        wire.clear();
        MessageHooks().isSimulationAllowed = [simulating] { return simulating; };
        const int first = GetGameClock()->GetDate()->DayCount();
        EXPECT_EQ(Send(269, 3), 0);
        GetScheduler().FlushOutgoing();
        std::vector<std::string> expected;
        for (int d = 1; d <= 3; ++d) {
            if (simulating) expected.push_back("269 1");
            expected.push_back("day " + std::to_string(first + d));
        }
        EXPECT_EQ(wire, expected);
    }
    EXPECT_EQ(GetGameClock()->GetDate()->DayCount(), start + 6);
}

// What the simulating machine broadcasts while a day runs is applied there
// after the day, in the order broadcast, and before the next day of the same
// advance: the others receive it between the same two days, so the rest of
// the day runs without it and the next day with it on every machine. (An
// invention fired on the first day of two is the country's on the second.)
// An advance queued meanwhile waits behind the days of the one that runs,
// and what they broadcast.
TEST_F(SessionReceiverTest, WhatADayBroadcastsIsAppliedAfterTheDayAndBeforeTheNextWhereTheSimulationRuns) {
    constexpr int kChange = 500;
    std::vector<std::string> seen, wire;
    MessageHooks().isSessionJoined = [] { return true; };
    MessageHooks().sendWire = [&wire](const CWireEvent& w) {
        wire.push_back(std::to_string(w.GetId()) + " " + std::to_string(w.GetInt(kEventHeaderSize)));
    };
    bool queueAnAdvance = true;
    MessageHooks().countries = [&](CZUEvent* m) {
        if (m->GetId() == 23) {
            const int day = static_cast<CDateEvent*>(m)->GetSecondDate().DayCount();
            seen.push_back("day " + std::to_string(day));
            BroadcastEvent(new CValueEvent(kChange, kGameId, day));
            if (queueAnAdvance) QueueEvent(new CValueEvent(269, kSessionReceiverId, 1));
            queueAnAdvance = false;
        } else if (m->GetId() == kChange) {
            seen.push_back("change " + std::to_string(m->GetInt(kEventHeaderSize)));
            // What the change queues in turn comes before the next day too.
            if (m->GetInt(kEventHeaderSize) > 0)
                QueueBroadcastEvent(new CValueEvent(kChange, kGameId, -m->GetInt(kEventHeaderSize)));
        }
        return 0;
    };
    const int first = GetGameClock()->GetDate()->DayCount();
    const std::string d1 = std::to_string(first + 1), d2 = std::to_string(first + 2),
                      d3 = std::to_string(first + 3);
    EXPECT_EQ(Send(269, 2), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"day " + d1, "change " + d1, "change -" + d1, "day " + d2,
                                              "change " + d2, "change -" + d2}))
        << "nothing broadcast during a day is applied during it, and all of it before the next";
    GetScheduler().RunDue();
    GetScheduler().FlushOutgoing();
    EXPECT_EQ(seen, (std::vector<std::string>{"day " + d1, "change " + d1, "change -" + d1, "day " + d2,
                                              "change " + d2, "change -" + d2, "day " + d3, "change " + d3,
                                              "change -" + d3}));
    const std::vector<std::string> sent = {"269 1", "500 " + d1, "500 -" + d1, "269 1", "500 " + d2,
                                           "500 -" + d2, "269 1", "500 " + d3, "500 -" + d3};
    EXPECT_EQ(wire, sent) << "the others hear of the changes between the days, as they were applied here";

    // The last day's too: when the advance is over nothing it broadcast,
    // and nothing that queued in turn, is left queued. (A word queued after
    // the advance, as the save word, would else come between an event's
    // firing and the choice the firing queues, and every machine would save
    // the firing still awaiting its choice.)
    seen.clear();
    EXPECT_EQ(Send(269, 1), 0);
    const std::string d4 = std::to_string(first + 4);
    EXPECT_EQ(seen, (std::vector<std::string>{"day " + d4, "change " + d4, "change -" + d4}));
    EXPECT_TRUE(GetScheduler().IsImmediateEmpty());

    // Outside a day a broadcast is applied at once.
    seen.clear();
    BroadcastEvent(new CValueEvent(kChange, kGameId, 7));
    EXPECT_EQ(seen, std::vector<std::string>{"change 7"});
}

TEST_F(SessionReceiverTest, DamagedCountsAndIndicesAreDroppedAndLogged) {
    struct Case {
        const char* what;
        int id;
        int32_t field1;
    };
    const Case cases[] = {
        {"negative days", 269, -1},
        {"more days than the clock posts", 269, CGameClock::kMaxDaysPerUpdate + 1},
        {"ping from a player outside the session", 270, 4},
        {"ready of a negative player", 279, -1},
        {"game over with no country", 264, 297},
    };
    const CDate start = *GetGameClock()->GetDate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        EXPECT_EQ(Send(c.id, c.field1), 0);
        EXPECT_EQ(log.size(), 1u);
    }
    EXPECT_TRUE(days.empty());
    EXPECT_EQ(*GetGameClock()->GetDate(), start);
    EXPECT_TRUE(session.pinged.empty());
    EXPECT_TRUE(session.ready.empty());
    EXPECT_EQ(receiver->GetGameEndReason(), 0);
}

TEST_F(SessionReceiverTest, PlayerNoticesReachTheSession) {
    EXPECT_EQ(Send(279, 2), kEventTaken);
    EXPECT_EQ(Send(270, 3), 0);
    EXPECT_EQ(session.ready, (std::vector<int>{2}));
    EXPECT_EQ(session.pinged, (std::vector<int>{3}));
    // Other messages are not the receiver's.
    EXPECT_EQ(Send(23, 0), 0);
}

TEST_F(SessionReceiverTest, GameOverStopsTheClockAndKeepsTheReason) {
    int winner = -1;
    Seams().createGameEndScreen = [&](int w) { winner = w; };
    GetGameClock()->SetRunning(true);
    EXPECT_EQ(Send(264, 25, 2), 0);
    EXPECT_FALSE(GetGameClock()->IsRunning());
    EXPECT_EQ(winner, 25);
    EXPECT_EQ(receiver->GetGameEndReason(), 2);
}

} // namespace
