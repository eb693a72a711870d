// The player country's map input: what lies under a point, the left click
// on the map (selecting units, opening the windows of provinces), the box
// selection and the selection operations the rest of the screen calls.
//
// Nothing here changes the world: the selection and the windows are this
// machine's own, and a unit's place in its province's list is left alone
// (cycling through a stack is worked out from the list as it stands).
#include "screen/MapPicking.h"

#include <cstdlib>

#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/InputAccess.h"
#include "gfx/WidgetHooks.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "military/UnitGeometry.h"
#include "military/UnitGraphics.h"
#include "military/UnitWorld.h"
#include "screen/MapModes.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "world/Construction.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Harbour.h"
#include "world/Province.h"
#include "world/Globals.h"

namespace {

constexpr int kPanelWidth = 244;
constexpr int kProvinceClickSound = 21;
// Window ids.
constexpr int kDiplomacyWindow = 2, kLandBattleWindow = 3, kProvinceDetailWindow = 5, kColonisationWindow = 6,
              kProvinceWindow = 7, kUnitWindow = 8, kReorganisationWindow = 9, kStateOverviewWindow = 12,
              kStateWindow = 13, kMilitaryOverviewWindow = 26;

// Turns position and size into the edges RectContains expects, right and bottom excluded: px = 10
// with w = 20 gives left 10 and right 30, so x = 29 hits and x = 30 misses.
GfxRect SpriteBox(const CMapSprite& sprite) {
    int px, py, w, h;
    sprite.ScreenBox(px, py, w, h);
    return GfxRect{px, py, px + w, py + h};
}

// provinceAt takes map pixels, while the rectangle entries answer in screen pixels. Callers must
// convert the point for the first and leave it alone for the others.
SPickGeometry DefaultGeometry() {
    SPickGeometry g;
    g.provinceAt = [](int x, int y) { return ProvinceAtMapPixel(x, y); };
    g.figure = [](const CUnit& u) {
        // The picking interface hands out const units, but placing the counter changes the
        // graphics, hence the cast. PlaceCounter runs before the box is read, so that the box
        // belongs to the unit's present place.
        CUnitGraphics& graphics = const_cast<CUnit&>(u).Graphics();
        graphics.PlaceCounter();
        return SpriteBox(*graphics.counter.GetMapSprite());
    };
    g.counter = [](const CUnit& u) {
        CUnitGraphics& graphics = const_cast<CUnit&>(u).Graphics();
        graphics.PlaceCounter();
        return SpriteBox(graphics.strip);
    };
    g.flag = [](const CUnit& u) {
        // Uses only graphics that already exist and places nothing, so the answer is the flag as
        // it was last put on the map. A missing, unplaced or hidden flag gives an empty rectangle,
        // which RectContains can't hit.
        const CUnitGraphics* graphics = u.GraphicsIfMade();
        if (!graphics || !graphics->flagPlaced || graphics->flag.hidden) return GfxRect{};
        return SpriteBox(graphics->flag);
    };
    // The harbour picture where the map draws it, at the harbour point.
    g.harbour = [](int province) {
        const CProvince* p = FindProvince(province);
        if (!p || !p->harbour) return GfxRect{};
        // The sprite is moved to the harbour point before its box is read; without this the box
        // would come from wherever the sprite was last set.
        p->harbour->SetPosition(p->harbourPosition.x, p->harbourPosition.y);
        return SpriteBox(*p->harbour);
    };
    return g;
}

// Without a config file this answers false, so units are then picked by their figures.
bool CountersShown() {
    const CConfigFile* config = GetConfigFile();
    return config && config->Record().counters != 0;
}

// Only a navy in a land province counts as in port. A fleet at sea and an army standing in the
// same province both answer false, and so use the ordinary figure and province list.
bool InPort(const CUnit& unit) {
    const CProvince* p = unit.GetProvince();
    return unit.IsNavy() && p && p->IsLand();
}

bool ProvinceVisible(int id) {
    const CProvince* p = FindProvince(id);
    return p && p->IsVisible();
}

// The harbour pointer is tested first, so a caller that got true may use p.harbour without a check
// of its own.
bool PortWithHarbour(const CProvince& p) { return p.harbour && p.HasUsablePort() && p.IsVisible(); }

// The shape a unit is hit by on the map: its counter or its figure by the
// counters option. A fleet in port shows no figure: while figures are shown
// the player's own fleets there are hit by their harbour, other fleets not
// at all (their harbour picks the port).
bool HitsUnit(const CUnit& unit, int x, int y, bool own) {
    if (unit.province == 0) return false; // aboard a fleet: drawn with it
    const SPickGeometry& g = PickGeometry();
    if (CountersShown()) return RectContains(g.counter(unit), x, y);
    if (InPort(unit)) return own && RectContains(g.harbour(unit.province), x, y);
    return RectContains(g.figure(unit), x, y);
}

bool HitsFlag(const CUnit& unit, int x, int y) {
    return unit.province != 0 && RectContains(PickGeometry().flag(unit), x, y);
}

// The list a unit stands in on the map: the harbour's for a fleet in port,
// else the province's.
const CUnitList* StackOf(const CUnit& unit) {
    // A unit without a province has no stack, so callers must expect null. A fleet in port whose
    // province has no harbour object falls back to the province's list.
    const CProvince* p = unit.GetProvince();
    if (!p) return nullptr;
    if (InPort(unit) && p->harbour) return &p->harbour->ships;
    return ProvinceUnits(*p);
}

// Visits units in country order, then in each country's list order, and stops at the first call of
// f that returns true. The callbacks rely on this to keep the first hit. f must not add or remove
// units, since the lists are being walked.
template <typename F> void ForEachCountryUnit(F f) {
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i))
            for (CUnit* u : c->units)
                if (f(c, u)) return;
}

} // namespace

int ProvinceAtScreen(int x, int y) {
    // provinceAt works in map coordinates, so the screen point is converted first.
    const SPoint at = ScreenToMap(x, y);
    return PickGeometry().provinceAt(at.x, at.y);
}

// Built on first use and shared by all picking. The reference is writable: a replaced entry stays
// in force until ResetPickGeometry puts the default set back.
SPickGeometry& PickGeometry() {
    static SPickGeometry geometry = DefaultGeometry();
    return geometry;
}

void ResetPickGeometry() { PickGeometry() = DefaultGeometry(); }

// ---- selection sounds -------------------------------------------------------------------------

// An army without divisions is not a cavalry army.
int CPlayerCountry::SelectionSound(const CUnit& unit) {
    if (unit.IsArmy()) return unit.DivisionCount() > 0 && unit.IsAllCavalry() ? 34 : 17;
    return unit.HasSteamShip() ? 40 : 38;
}

// Makes the same choice as SelectionSound; each id here is one below its counterpart there, for
// example 33 against 34 for an all-cavalry army.
int CPlayerCountry::OrderSound(const CUnit& unit) {
    if (unit.IsArmy()) return unit.DivisionCount() > 0 && unit.IsAllCavalry() ? 33 : 16;
    return unit.HasSteamShip() ? 39 : 37;
}

// ---- what lies under a point ------------------------------------------------------------------

bool CPlayerCountry::IsOverInterface(int x, int y) const { return ::IsOverInterface(x, y); }

// While BoxSelect has flipped a box this answers true at once. Otherwise it needs a press that
// began on the map, and adds the horizontal and vertical distances: 10 across and 7 down reach the
// limit of 17, 10 and 6 do not. The distance is taken to the mouse's present position.
bool CPlayerCountry::IsDragSelecting() const {
    if (boxNormalised) return true;
    if (!pressOnMap) return false;
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    return std::abs(mx - pressX) + std::abs(my - pressY) >= kDragSelectDistance;
}

// The full control switch overrides ownership. Otherwise the player's own units pass without
// asking the selection, and units of others pass only if the selection accepts them.
bool CPlayerCountry::CanSelectUnit(const CUnit& unit) const {
    if (Globals().switches.fullControl) return true;
    return unit.owner == this || m_Selection.IsControllable(unit, this, false);
}

// Finds the province and then looks for something more specific on top of it. The order sets the
// priority: harbours holding ships, constructions, empty harbours, then the bare sea or land.
// pickedProvince is the province under the point unless a harbour is hit, when it becomes the
// port's land province. Constructions leave it unchanged, even when the one hit belongs to a
// neighbour.
int CPlayerCountry::ProvinceAt(int x, int y) {
    pickedConstruction = nullptr;
    const int id = ProvinceAtScreen(x, y);
    CProvince* p = FindProvince(id);
    pickedProvince = p ? id : 0;
    if (!p) return kPickNothing;
    const SPickGeometry& g = PickGeometry();
    auto neighbour = [p](int k) { return FindProvince(p->GetAdjacency(k).neighbour); };
    // Harbour pictures are reached from the sea side only: the point must lie in a water province,
    // and its neighbours are searched. Ports with ships come before constructions, so that a
    // construction drawn over them doesn't hide them from the click.
    if (p->IsWater())
        for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
            const CProvince* q = neighbour(k);
            if (q && PortWithHarbour(*q) && !q->harbour->ships.IsEmpty() &&
                RectContains(g.harbour(q->number), x, y)) {
                pickedProvince = q->number;
                return kPickPort;
            }
        }
    // Constructions can be hit only while this overlay bit is set. Neighbours are searched too,
    // because a construction's hit shape may cover a point in the province next to it.
    if (MapModeState().overlayMask & 0x10) {
        auto hit = [&](const CProvince& q) {
            if (!q.IsVisible()) return false;
            for (CConstruction* c : q.constructions)
                if (c->HitTest(x, y)) {
                    pickedConstruction = c;
                    return true;
                }
            return false;
        };
        if (hit(*p)) return kPickConstruction;
        for (int k = 0; k < p->GetAdjacencyCount(); ++k)
            if (const CProvince* q = neighbour(k); q && hit(*q)) return kPickConstruction;
    }
    // Second harbour pass, now without the demand for ships. Ports with ships have already
    // returned above, so what is left to find here is harbours standing empty.
    if (p->IsWater()) {
        for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
            const CProvince* q = neighbour(k);
            if (q && PortWithHarbour(*q) && RectContains(g.harbour(q->number), x, y)) {
                pickedProvince = q->number;
                return kPickPort;
            }
        }
        return kPickSea;
    }
    if (!p->owner) return kPickUnownedProvince;
    return p->owner == this ? kPickOwnProvince : kPickForeignProvince;
}

// Answers the topmost thing under the point and leaves it in the picked fields. Which field counts
// depends on the code: pickedUnit for the unit codes, pickedConstruction for kPickConstruction,
// pickedProvince for units and provinces. Without overlay bit 0x1 units are skipped and only
// ProvinceAt decides.
int CPlayerCountry::PickAt(int x, int y) {
    pickedUnit = nullptr;
    if (!(MapModeState().overlayMask & 0x1)) return ProvinceAt(x, y);
    // The selected units first: the one the player works with stays on top.
    for (CUnit* u : m_Selection)
        if (HitsUnit(*u, x, y, u->owner == this)) {
            // A selected unit that may not be selected ends this pass, not the whole pick; the
            // point then goes through the flag and unit passes below.
            if (!CanSelectUnit(*u)) break;
            pickedUnit = u;
            pickedProvince = u->province;
            return kPickUnit;
        }
    // Flags: every unit on the map, then the fleets in port.
    int answer = kPickNothing;
    // Tries one unit's flag and records it on a hit. A flag of a unit that is neither selectable
    // nor in a visible province counts as a miss, so the search goes on and the fog gives nothing
    // away.
    auto byFlag = [&](CUnit* u) {
        if (!HitsFlag(*u, x, y)) return false;
        if (CanSelectUnit(*u)) {
            answer = kPickUnitFlag;
        } else if (ProvinceVisible(u->province)) {
            answer = kPickForeignUnitFlag;
        } else {
            return false;
        }
        pickedUnit = u;
        pickedProvince = u->province;
        return true;
    };
    ForEachCountryUnit([&](CCountry*, CUnit* u) { return !InPort(*u) && byFlag(u); });
    if (answer) return answer;
    // Fleets in port were left out above and are taken here through their harbours, so their flags
    // rank below those of other units. The loop condition ends the search at the first hit.
    for (int id = 1; id <= kProvinceLastId && !answer; ++id) {
        const CProvince* p = FindProvince(id);
        if (!p || !PortWithHarbour(*p)) continue;
        for (CUnit* u : p->harbour->ships)
            if (byFlag(u)) break;
    }
    if (answer) return answer;
    // Own units, then units the selection may take over, then the rest.
    for (CUnit* u : units)
        if (CanSelectUnit(*u) && HitsUnit(*u, x, y, true)) {
            pickedUnit = u;
            pickedProvince = u->province;
            return kPickUnit;
        }
    // The player's own units were tried just above, so they are skipped. Passing false for own
    // keeps foreign fleets in port from being hit by the harbour picture while figures are shown.
    ForEachCountryUnit([&](CCountry* c, CUnit* u) {
        if (c == this || !HitsUnit(*u, x, y, false) || !m_Selection.IsControllable(*u, this, false)) return false;
        answer = kPickUnit;
        pickedUnit = u;
        pickedProvince = u->province;
        return true;
    });
    if (answer) return answer;
    // Takes what the last pass refused, and only in visible provinces, so a unit hidden by the fog
    // falls through to the province under it.
    ForEachCountryUnit([&](CCountry* c, CUnit* u) {
        if (c == this || !HitsUnit(*u, x, y, false) || m_Selection.IsControllable(*u, this, false) ||
            !ProvinceVisible(u->province))
            return false;
        answer = kPickForeignUnit;
        pickedUnit = u;
        pickedProvince = u->province;
        return true;
    });
    if (answer) return answer;
    return ProvinceAt(x, y);
}

void CPlayerCountry::UpdateHoverPick() {
    int x = 0, y = 0;
    CInputAccess::GetMousePos(x, y);
    // PickAt isn't called over the interface, so only hoverPick is reset there; the picked fields
    // keep their values from the last pick. A click runs its own PickAt and does not rely on this
    // one.
    hoverPick = IsOverInterface(x, y) ? kPickNothing : PickAt(x, y);
    if (CInterfaceRoot* root = GetInterfaceRoot()) root->ClearHover();
}

// ---- the selection ----------------------------------------------------------------------------

void CPlayerCountry::SelectUnit(CUnit* unit) {
    if (!unit) return;
    // A unit already in the selection isn't added twice, but the recalled group and the markers
    // are still reset.
    if (!m_Selection.Contains(unit)) m_Selection.Select(unit);
    lastRecalledGroup = -1;
    for (CSprite* marker : m_Markers) {
        marker->SetFrame(1);
        marker->period = 3;
    }
}

// Drops the references to the unit that this object holds: the last pick, the two unit lists and
// the selection. The overview is reopened only if the unit was selected, since otherwise its
// contents have not changed. A Shift click on a selected unit comes through here as well.
void CPlayerCountry::OnUnitRemoved(CUnit* unit) {
    if (!unit) return;
    if (pickedUnit == unit) pickedUnit = nullptr;
    m_ProvinceUnits.Remove(unit);
    m_RememberedUnits.Remove(unit);
    if (m_Selection.Contains(unit)) {
        m_Selection.Deselect(unit);
        OpenMilitaryOverview(true);
    }
}

void CPlayerCountry::OpenMilitaryOverview(bool history) {
    // Must come first: the code below reads the first selected unit. An empty selection opens
    // window 0 and leaves the history alone.
    if (m_Selection.IsEmpty()) {
        OpenWindow(0, false);
        return;
    }
    if (history) {
        ClearWindowHistory();
        m_History.push_back(new CHistoryHeader(CTextDb::GetText("MILITARYOVERVIEW"), kMilitaryOverviewWindow,
                                               CObjectId()));
    }
    const CUnit* first = m_Selection.First()->value;
    // One unit gets the unit window and several get the reorganisation window. A battle of the
    // first unit overrides either, but only when both sides exist and have units; the other
    // selected units are not asked about theirs.
    int window = m_Selection.GetCount() == 1 ? kUnitWindow : kReorganisationWindow;
    if (CCombat* battle = first->battle) {
        const bool bothSides = battle->attacker && battle->defender && !battle->attacker->Units().IsEmpty() &&
                               !battle->defender->Units().IsEmpty();
        if (!bothSides) return;
        window = kLandBattleWindow;
    }
    OpenWindow(window, history);
}

// ---- the left click on the map ----------------------------------------------------------------

namespace {

// The next unit of a stack after the selected one that the player may
// select, in the list's order and round again from its start.
CUnit* NextInStack(const CPlayerCountry& player, const CUnit& selected, CUnit* fallback) {
    // The stack is that of the selected unit, not of the one clicked. With A, B and C all
    // selectable, A selected gives B, and C selected runs off the end and gives A again. The
    // fallback is used only when there is no list or nothing in it can be selected.
    const CUnitList* stack = StackOf(selected);
    if (!stack) return fallback;
    CUnit* first = nullptr;
    bool past = false;
    for (CUnit* u : *stack) {
        if (!player.CanSelectUnit(*u)) continue;
        if (past) return u;
        if (!first) first = u;
        if (u == &selected) past = true;
    }
    return first ? first : fallback;
}

} // namespace

int CPlayerCountry::OnMapLeftUp(CZUEvent* message) {
    const int x = message->GetInt(CUiInputEvent::kXOffset), y = message->GetInt(CUiInputEvent::kYOffset);
    // Each way out goes through this, so the press is finished and the event taken whatever the
    // click did.
    auto done = [this] {
        pressOnMap = false;
        return kEventTaken;
    };
    // The top bar is tested only from the panel's width on: at x = 243 it isn't asked, at x = 244
    // it is.
    if (IsOverInterface(x, y) || (m_TopBar && x >= kPanelWidth && m_TopBar->HitTest(x, y))) return done();
    // This mode handles the click by itself and returns before the drag test, so neither box
    // selection nor unit picking happens in it. The click picks the owner of the province as the
    // diplomacy target; unowned provinces and the sea do nothing.
    if (MapModeState().mode == 2) {
        const int id = ProvinceAtScreen(x, y);
        const CProvince* p = FindProvince(id);
        if (p && p->owner) {
            PlayWidgetSound(kProvinceClickSound);
            SelectProvince(id);
            diplomacyTarget = p->owner;
        }
        return done();
    }
    // Has to run while pressOnMap is still set, because IsDragSelecting answers false without it.
    if (IsDragSelecting()) {
        BoxSelect(x, y);
        return done();
    }
    const bool diplomacyOpen = m_CurrentWindow == kDiplomacyWindow;
    const int code = PickAt(x, y);
    switch (code) {
    case kPickForeignUnit:
    case kPickForeignUnitFlag: {
        if (diplomacyOpen || !pickedUnit) break;
        const int id = pickedUnit->province;
        const CProvince* p = FindProvince(id);
        if (!p) break;
        // A province with an owner opens the province window, and land with neither owner nor
        // controller the colonisation window. For a foreign fleet in an unowned sea zone nothing
        // opens.
        if (p->owner || (p->IsLand() && !p->controller)) {
            PlayWidgetSound(kProvinceClickSound);
            SelectProvince(id);
            ClearWindowHistory();
            OpenWindow(p->owner ? kProvinceWindow : kColonisationWindow, true);
        }
        break;
    }
    case kPickUnit:
    case kPickUnitFlag: {
        if (diplomacyOpen || !pickedUnit) break;
        CUnit* unit = pickedUnit;
        if (ShiftDown) {
            if (m_Selection.Contains(unit)) {
                OnUnitRemoved(unit); // opens the military overview
                break;
            }
            // Shift adds a unit to the selection, as a Shift drag does.
            if (unit->battle || !m_Selection.IsControllable(*unit, this, true)) break;
            PlayWidgetSound(SelectionSound(*unit));
            SelectUnit(unit);
            OpenMilitaryOverview(true);
            break;
        }
        // Clicking again in the province of the only selected unit steps through its stack, so the
        // unit taken may differ from the one under the mouse. This must come before DeselectAll,
        // which would lose the unit to step on from.
        if (m_Selection.GetCount() == 1) {
            CUnit* selected = m_Selection.First()->value;
            if (selected->province == unit->province) unit = NextInStack(*this, *selected, unit);
        }
        m_Selection.DeselectAll();
        const bool controllable =
            Globals().switches.fullControl || m_Selection.IsControllable(*unit, this, false);
        // A unit in battle is still selected, only without its sound; OpenMilitaryOverview then
        // deals with the battle.
        if (!unit->battle && controllable) PlayWidgetSound(SelectionSound(*unit));
        if (controllable) {
            SelectUnit(unit);
            OpenMilitaryOverview(true);
        }
        break;
    }
    case kPickOwnProvince: {
        // Read before SelectProvince replaces it; both the repeat test and the same-state test
        // below need the old province.
        const int previous = SelectedProvince();
        const int id = pickedProvince;
        if (id == previous && m_CurrentWindow == kProvinceDetailWindow) break;
        PlayWidgetSound(kProvinceClickSound);
        SelectProvince(id);
        if (!diplomacyOpen) {
            const CProvince* now = FindProvince(id);
            const CProvince* before = FindProvince(previous);
            const bool sameState = now && before && now->state && now->state == before->state;
            // The detail window follows on a second click on the same province, or when moving
            // within one state while its state or detail window is open. With the state window
            // open, going from one province to another of that state shows the detail at once; a
            // province of another state stops at the state window. Worked out before the calls
            // below change the current window.
            const bool detail =
                id == previous ||
                ((m_CurrentWindow == kStateWindow || m_CurrentWindow == kProvinceDetailWindow) && sameState);
            ClearWindowHistory();
            OpenWindow(kStateOverviewWindow, true);
            OpenWindow(kStateWindow, false);
            if (detail) OpenWindow(kProvinceDetailWindow, false);
        }
        // Recolouring in the unchanged mode moves the selection's highlight to the new province.
        // RecolourMap needs the province array, hence the test.
        if (g_ProvinceArray) RecolourMap(GetIndex(), MapModeState().mode);
        break;
    }
    case kPickUnownedProvince:
        ClearWindowHistory();
        SelectProvince(pickedProvince);
        OpenWindow(kColonisationWindow, true);
        break;
    case kPickForeignProvince:
        PlayWidgetSound(kProvinceClickSound);
        SelectProvince(pickedProvince);
        if (!diplomacyOpen) {
            ClearWindowHistory();
            OpenWindow(kProvinceWindow, true);
        }
        break;
    case kPickPort: {
        const CProvince* port = FindProvince(pickedProvince);
        // Only the player's own port with ships reacts, and only if the first ship in its list is
        // the player's. With figures shown, PickAt usually finds such a fleet through the harbour
        // as a unit, so this serves cases such as the counters option.
        if (!port || port->owner != this || !port->harbour || port->harbour->ships.IsEmpty()) break;
        CUnit* fleet = port->harbour->ships.First()->value;
        if (fleet->owner != this) break;
        m_Selection.DeselectAll();
        SelectUnit(fleet);
        OpenMilitaryOverview(true);
        break;
    }
    default: break;
    }
    return done();
}

// Selects by the box from the press point to the release point. Without Shift the old selection is
// dropped first, so an empty box clears it; with Shift the box adds to it.
void CPlayerCountry::BoxSelect(int x, int y) {
    if (!ShiftDown) m_Selection.DeselectAll();
    GfxRect box{pressX, pressY, x, y};
    // Each axis is put in order by itself, so a drag may go in any direction: a press at (300,
    // 200) released at (100, 50) becomes 100..300 by 50..200.
    if (box.right < box.left) {
        std::swap(box.left, box.right);
        boxNormalised = true;
    }
    if (box.bottom < box.top) {
        std::swap(box.top, box.bottom);
        boxNormalised = true;
    }
    const SPickGeometry& g = PickGeometry();
    auto take = [&](CUnit* u) {
        if (u->province == 0 || u->selected || m_Selection.Contains(u)) return;
        const GfxRect r = g.figure(*u);
        // The centre of the figure must lie in the box, edges included, not the whole figure: one
        // from 100 to 140 is caught by a box from 110 to 130. Figures are used here even when
        // counters are shown.
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        if (cx < box.left || cx > box.right || cy < box.top || cy > box.bottom) return;
        if (!m_Selection.IsControllable(*u, this, true)) return;
        SelectUnit(u);
    };
    for (CUnit* u : units)
        if (u->IsArmy()) take(u);
    for (CUnit* u : units)
        if (u->IsNavy()) take(u);
    // The player's own units come round again if this country is in the list; take skips those
    // already selected. Own units are offered before others, and armies before navies within a
    // country.
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i)) {
            for (CUnit* u : c->units)
                if (u->IsArmy()) take(u);
            for (CUnit* u : c->units)
                if (u->IsNavy()) take(u);
        }
    // Both flags are cleared only after the box is done, so that IsDragSelecting stops reporting a
    // drag.
    boxNormalised = false;
    pressOnMap = false;
    if (!m_Selection.IsEmpty()) PlayWidgetSound(SelectionSound(*m_Selection.First()->value));
    OpenMilitaryOverview(true);
}
