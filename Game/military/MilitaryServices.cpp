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

std::vector<MilitaryShownMessage>& MilitaryShownMessages() {
    static std::vector<MilitaryShownMessage> shown;
    return shown;
}

void MilitaryShowMessage(int kind, const std::string& names) {
    MilitaryShownMessages().push_back({kind, names});
    if (const auto& show = ShowMessageHooks().show2) show(kind, LocalPlayerCountryIndex(), "", names);
}

void MilitaryQueueRefreshWindows() {
    QueueEvent(new CCatalogueEvent(kMsgRefreshWindows, kGameId));
}
