// Move orders: a right click on the map with units selected asks the host's
// unit executor to move them there (or to board a fleet at sea). The order
// is a request; what the units do comes back from the host.
#include "core/EventClasses.h"
#include "core/LayerList.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/InputAccess.h"
#include "gfx/TextWindow.h"
#include "gfx/WidgetHooks.h"
#include "military/Unit.h"
#include "military/UnitWorld.h"
#include "screen/MapPicking.h"
#include "screen/MapView.h"
#include "screen/MiniMap.h"
#include "screen/MoveOrders.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "world/Harbour.h"
#include "world/Province.h"

namespace {

constexpr int kRightUp = 15;
constexpr int kIllegalOrderSound = 14;

} // namespace

// ---- the order animation ------------------------------------------------------------------------

CMoveOrderAnimation::CMoveOrderAnimation(bool isLegal, SMapPoint at)
    : CSprite(isLegal ? kLegalImage : kIllegalImage), legal(isLegal), mapPoint(at) {
    SetFrameCount(isLegal ? kLegalFrames : kIllegalFrames);
    SetFrame(0);
    period = kFrameTicks;
    // Together with stopAtEnd this lets the animation run once and remove itself, which is why
    // IssueMoveOrder keeps no pointer to it.
    deleteWhenDone = true;
    stopAtEnd = true;
}

// The screen position is worked out from the map point on each draw, so the animation stays on its
// spot while the map scrolls and is skipped when that spot is out of view.
int CMoveOrderAnimation::Draw(int pass) {
    SPoint screen;
    if (!MapToScreen(mapPoint.x, mapPoint.y, screen)) return 0;
    SetPosition(screen.x - GetFrameWidth() / 2, screen.y - GetHeight() / 2);
    return CSprite::Draw(pass);
}

// ---- the order ------------------------------------------------------------------------------------

int CPlayerCountry::IssueMoveOrder(CZUEvent* message) {
    // An empty selection ends here, which is what makes the call to First() below valid.
    if (!message || m_Selection.IsEmpty()) return 0;
    if (AskScreenPart(ScreenParts().bookOpen)) return 0;
    const int id = message->GetId();
    const int x = message->GetInt(CUiInputEvent::kXOffset), y = message->GetInt(CUiInputEvent::kYOffset);
    CUnit* first = m_Selection.First()->value;

    // Armies right-clicked onto a fleet board it where it lies at sea.
    if (!first->IsNavy() && id == kRightUp && !IsOverInterface(x, y)) {
        // PickAt also leaves its finds in pickedProvince and pickedUnit, which are read according
        // to the code returned. A click on a port stands for the first fleet in its harbour.
        const int code = PickAt(x, y);
        CUnit* target = nullptr;
        if (code == kPickPort) {
            const CProvince* port = FindProvince(pickedProvince);
            if (port && port->harbour && !port->harbour->ships.IsEmpty()) target = port->harbour->ships.First()->value;
        } else if (code == kPickUnit) {
            target = pickedUnit;
        }
        if (target && target->IsNavy()) {
            // From here the click counts as taken even when no order results, so a refused
            // boarding does not turn into an ordinary march. Boarding needs the selected armies in
            // one province and a fleet on water with room for them.
            if (!m_Selection.GetCommonProvince()) return kEventTaken;
            const CProvince* sea = target->GetProvince();
            const CUnitList* there = sea ? ProvinceUnits(*sea) : nullptr;
            if (sea && sea->IsWater() && there && there->FleetsCanCarryArmies(m_Selection)) {
                if (ShiftDown)
                    m_Selection.AddMoveDestination(target->province, CDate(), false);
                else
                    m_Selection.AddMoveDestinationAt(target->province, CDate());
            }
            return kEventTaken;
        }
    }
    if (id != kRightUp) return 0;
    CMiniMap* minimap = GetMiniMap();
    // The minimap is excepted from the interface test, so a right click on it still gives an
    // order, at the map point it stands for.
    const bool onMinimap = minimap && minimap->Contains(x, y);
    if (IsOverInterface(x, y) && !onMinimap) return 0;
    SPoint at = onMinimap ? minimap->MinimapToMap(x, y) : ScreenToMap(x, y);

    int code = PickAt(x, y);
    // A fleet lying in a land province counts as a click on that province's port, so that ships
    // are sent to the port point below.
    if (code == kPickUnit && pickedUnit && pickedUnit->IsNavy()) {
        const CProvince* p = pickedUnit->GetProvince();
        if (p && p->IsLand()) {
            pickedProvince = pickedUnit->province;
            code = kPickPort;
        }
    }
    // Only the first unit's reach colours the animation; the host decides
    // for every unit.
    const bool legal = first->HasPathTo(pickedProvince);
    // An unreachable target changes only the sound and the animation; the order is still passed
    // on.
    if (!legal) PlayWidgetSound(kIllegalOrderSound);
    auto* animation = new CMoveOrderAnimation(legal, at);
    if (g_pLayerList)
        g_pLayerList->InsertSorted(animation, CMoveOrderAnimation::kDepth, 0);
    else
        delete animation;

    // For ships bound for a port, the destination is looked up at the port point and not at the
    // clicked pixel.
    if (first->IsNavy() && code == kPickPort)
        if (const CProvince* port = FindProvince(pickedProvince)) at = port->portPoint;
    const int destination = PickGeometry().provinceAt(at.x, at.y);
    if (IsProvinceId(destination)) {
        if (ShiftDown) {
            m_Selection.AddMoveDestination(destination, CDate(), false);
        } else {
            PlayWidgetSound(OrderSound(*first));
            m_Selection.AddMoveDestinationAt(destination, CDate());
        }
    } else {
        PlayWidgetSound(kIllegalOrderSound);
        new CMessageBox(CTextDb::GetText("RIKTIGTERRA"), 666);
    }
    return kEventTaken;
}
