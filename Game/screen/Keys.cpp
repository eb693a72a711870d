// The keys of the game screen that nothing before took: centring the map,
// stepping through the player's units, the screenshot and the ten unit
// groups (Ctrl and a digit stores the selection, the digit recalls it, the
// same digit twice centres the map on the group).
#include <algorithm>
#include <vector>

#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "gfx/GfxAccess.h"
#include "gfx/InputAccess.h"
#include "gfx/WidgetHooks.h"
#include "military/Unit.h"
#include "military/UnitGeometry.h"
#include "screen/MapModes.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "screen/ResumeScreen.h"
#include "session/SessionStandIns.h"
#include "world/Province.h"
#include "screen/ChatWindow.h"

namespace {

constexpr int kHome = 16, kStar = 42, kPageUp = 260, kPageDown = 261, kTab = 267, kF1 = 255, kF11 = 266;
constexpr int kStoreSound = 20, kRecallSound = 21;

// Where a unit's figure stands on the map (an army aboard: with its fleet).
SMapPoint FigurePoint(const CUnit& unit) { return CounterPoint(unit, unit.counterState); }

} // namespace

CIdList& CPlayerCountry::UnitGroup(int digit) { return InterfaceStandIn().groups[(digit + 9) % 10]; }

void CPlayerCountry::SelectAlone(CUnit* unit) {
    m_Selection.DeselectAll();
    SelectUnit(unit);
    const SMapPoint at = FigurePoint(*unit);
    ScrollMapTo(at.x, at.y);
    InvalidateMap();
    OpenMilitaryOverview(true);
}

int CPlayerCountry::OnKey(CZUEvent* message) {
    const int code = message->GetInt(CUiInputEvent::kCodeOffset);
    switch (code) {
    case kHome:
        CentreMapOnProvince(capital);
        return kEventTaken;
    case kStar:
        if (!m_Selection.IsEmpty()) {
            CentreMapOnProvince(m_Selection.First()->value->province);
            return kEventTaken;
        }
        if (IsProvinceId(SelectedProvince())) {
            CentreMapOnProvince(SelectedProvince());
            return kEventTaken;
        }
        return kEventNotTaken;
    case kPageUp:
    case kPageDown: {
        if (m_Selection.IsEmpty()) return kEventNotTaken;
        CUnit* first = m_Selection.First()->value;
        std::vector<CUnit*> list;
        for (CUnit* u : units) list.push_back(u);
        auto it = std::find(list.begin(), list.end(), first);
        if (it == list.end()) return kEventNotTaken;
        const size_t at = static_cast<size_t>(it - list.begin());
        const size_t n = list.size();
        SelectAlone(list[code == kPageUp ? (at + 1) % n : (at + n - 1) % n]);
        // Taken: the interface root offers what nobody took to the screen a
        // second time, which would step twice.
        return kEventTaken;
    }
    case kTab:
        // The chat line of a game with other players.
        if (!IsMultiplayerWithOthers()) return kEventNotTaken;
        OpenChatWindow();
        return kEventTaken;
    case kF1:
        // A second F1 while the overview is open does nothing.
        OpenResumeScreen();
        return kEventTaken;
    case kF11: CGfxAccess::SaveScreenshot(); return kEventTaken;
    default: break;
    }
    if (code < '0' || code > '9' || !(MapModeState().overlayMask & 0x1)) return kEventNotTaken;
    const int n = code - '0';
    CIdList& group = UnitGroup(n);
    if (CtrlDown) {
        group.RemoveAll();
        for (CUnit* u : m_Selection) group.Append(u->GetId());
        PlayWidgetSound(kStoreSound);
        return kEventTaken;
    }
    if (n == lastRecalledGroup && !m_Selection.IsEmpty()) {
        long sx = 0, sy = 0;
        for (CUnit* u : m_Selection) {
            const SMapPoint at = FigurePoint(*u);
            sx += at.x;
            sy += at.y;
        }
        const long count = m_Selection.GetCount();
        ScrollMapTo(static_cast<int>(sx / count), static_cast<int>(sy / count));
        InvalidateMap();
    }
    m_Selection.DeselectAll();
    for (const CObjectId& id : group) {
        auto* unit = dynamic_cast<CUnit*>(CIdTable::FindById(id));
        if (unit && !unit->deleted) SelectUnit(unit);
    }
    PlayWidgetSound(kRecallSound);
    OpenMilitaryOverview(true);
    lastRecalledGroup = n;
    return kEventTaken;
}
