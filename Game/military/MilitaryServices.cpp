#include "military/MilitaryServices.h"

#include "core/MessageHooks.h"
#include "core/ZUEvent.h"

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
}

void MilitaryQueueRefreshWindows() {
    QueueEvent(new CCatalogueEvent(kMsgRefreshWindows, kGameId));
}
