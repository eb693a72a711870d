/*
 * Passes each request on through a hook or the event queue; without a current date MilitaryToday
 * gives a default CDate, and without a show2 hook the message is dropped.
 */
#include "military/MilitaryServices.h"

#include "core/MessageHooks.h"
#include "core/ShowMessageHooks.h"
#include "core/ZUEvent.h"
#include "military/Unit.h"

namespace {
constexpr int kMsgRefreshWindows = 71;
} // namespace

CDate MilitaryToday() {
    const CDate* now = HookCurrentDate();
    return now ? *now : CDate();
}

void MilitaryShowMessage(int kind, const std::string& names) {
    if (const auto& show = ShowMessageHooks().show2) show(kind, LocalPlayerCountryIndex(), "", names);
}

void MilitaryQueueRefreshWindows() {
    QueueEvent(new CCatalogueEvent(kMsgRefreshWindows, kGameId));
}
