#include "core/SessionReceiver.h"

#include <string>

#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/MessageHooks.h"
#include "core/NamedObject.h"
#include "core/ZUEvent.h"

namespace {

constexpr int32_t kIdAdvanceDays = 269;
constexpr int32_t kIdLagScreen = 264;
constexpr int32_t kIdDay = 23;

CSessionReceiver* g_Receiver = nullptr;

} // namespace

int CSessionReceiver::HandleEvent(CZUEvent* message) {
    CGameClock* clock = GetGameClock();
    switch (message->GetId()) {
    case kIdAdvanceDays: {
        const int32_t days = message->GetInt(CValueEvent::kValueOffset);
        if (days < 1 || days > CGameClock::kMaxDaysPerUpdate) {
            NetLogLine("Dropped: advance of " + std::to_string(days) + " days");
            return kEventTaken;
        }
        if (!clock) return kEventTaken;
        for (int i = 0; i < days; ++i) {
            clock->AdvanceDays(1);
            ExecuteEvent(new CDateEvent(kIdDay, kGameId, *clock->GetDate()));
        }
        return kEventTaken;
    }
    case kIdLagScreen:
        if (clock) clock->SetRunning(false);
        return kEventTaken;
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
