#include "core/SessionReceiver.h"

#include <string>

#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/MessageHooks.h"
#include "core/NamedObject.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/ZUEvent.h"

namespace {

constexpr int32_t kIdExecuteEvent = 144;
constexpr int32_t kIdGameOver = 264;
constexpr int32_t kIdAdvanceDays = 269;
constexpr int32_t kIdPing = 270;
constexpr int32_t kIdPlayerReady = 279;
constexpr int32_t kIdDay = 23;
constexpr int kField1 = kEventHeaderSize;
constexpr int kField2 = kEventHeaderSize + 4;
constexpr int32_t kCountryCount = 297;

CSessionReceiver* g_Receiver = nullptr;

// A player index of the session's table (slot 0 alone without a session).
bool IsSessionPlayer(int32_t player) {
    const int count = g_pNetAccess ? g_pNetAccess->PlayerCount() : 0;
    return player >= 0 && player < (count > 0 ? count : 1);
}

int Drop(CZUEvent* message, const char* what, int32_t value) {
    NetLogLine("Dropped: message " + std::to_string(message->GetId()) + " with " + what + " " +
               std::to_string(value));
    return 0;
}

} // namespace

int CSessionReceiver::OnMessage(CZUEvent* message) {
    if (!message) return 0;
    CGameClock* clock = GetGameClock();
    switch (message->GetId()) {
    case kIdExecuteEvent:
        if (Seams().executeEvent) Seams().executeEvent(message);
        return 0;
    case kIdGameOver: {
        const int32_t winner = message->GetInt(kField1);
        if (winner < 0 || winner >= kCountryCount) return Drop(message, "country", winner);
        if (clock) clock->SetRunning(false);
        m_GameEndReason = message->GetInt(kField2);
        if (Seams().createGameEndScreen) Seams().createGameEndScreen(winner);
        return 0;
    }
    case kIdAdvanceDays: {
        const int32_t days = message->GetInt(kField1);
        if (days == 0) return 0;
        if (days < 1 || days > CGameClock::kMaxDaysPerUpdate) return Drop(message, "days", days);
        if (!clock) return 0;
        for (int i = 0; i < days; ++i) {
            // Where the simulation runs, the other machines are told of each
            // day just before it runs here. What this machine sends while the
            // day runs then reaches them after that day and before the next,
            // so that they apply it between the same two days as this one
            // did. (Told of several days at once, they would run them all
            // before anything sent during the first.)
            if (HookSimulationAllowed()) SendEventToOthers(new CValueEvent(kIdAdvanceDays, kSessionReceiverId, 1));
            if (const auto& beforeDay = MessageHooks().beforeDay) beforeDay();
            {
                CSimulatedDayScope day;
                clock->AdvanceDays(1);
                ExecuteEvent(new CDateEvent(kIdDay, kGameId, *clock->GetDate()));
            }
            // What the day broadcast here waited in the immediate list until
            // the day was over (an event's firing, and then its choice, an
            // effect): it is carried out now, before the next day begins, so
            // that the next day sees it as after a step of one day. (Else an
            // invention rolled on the first day of two is not yet the
            // country's on the second, and can be rolled and fired again.)
            // Another advance of the clock already queued keeps its place and
            // runs its days after these.
            if (HookSimulationAllowed())
                GetScheduler().RunImmediate([](const CZUEvent& m) {
                    return m.GetId() == kIdAdvanceDays && m.GetRecipient() == kSessionReceiverId;
                });
        }
        return 0;
    }
    case kIdPing: {
        const int32_t player = message->GetInt(kField1);
        if (!IsSessionPlayer(player)) return Drop(message, "player", player);
        if (g_pNetAccess) g_pNetAccess->ReduceLag(player);
        return 0;
    }
    case kIdPlayerReady: {
        const int32_t player = message->GetInt(kField1);
        if (!IsSessionPlayer(player)) return Drop(message, "player", player);
        if (g_pNetAccess) g_pNetAccess->ClearWaiting(player);
        return kEventTaken;
    }
    default:
        return 0;
    }
}

void CreateSessionReceiver() {
    DeleteSessionReceiver();
    g_Receiver = new CSessionReceiver;
    MessageHooks().sessionReceiver = g_Receiver;
}

void DeleteSessionReceiver() {
    if (MessageHooks().sessionReceiver == g_Receiver) MessageHooks().sessionReceiver = nullptr;
    delete g_Receiver;
    g_Receiver = nullptr;
}

CSessionReceiver* GetSessionReceiver() {
    return g_Receiver;
}
