// The unit lists on the map: flags, counters, division numbers, bars and
// simple counters of a layer, and picking a unit by its bar.
#include <algorithm>
#include <string>
#include <vector>

#include "core/ConfigFile.h"
#include "gfx/BackImage.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/MapSprite.h"
#include "gfx/Palette.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "military/UnitGeometry.h"
#include "military/UnitGraphics.h"
#include "military/UnitList.h"
#include "military/UnitWorld.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Harbour.h"
#include "world/Province.h"

namespace {

// Flags rise this far above the counter (less in the quiet mode, half in the
// harbour form); highlight mode moves everything right and up.
constexpr int kFlagRise = 38;
constexpr int kFlagRiseQuiet = 32;
constexpr int kHighlightFlagDx = 241;
constexpr int kHighlightFlagRise = 25;
constexpr int kHighlightCounterDx = -15;
constexpr int kHighlightCounterDy = -25;
// The map sprites' drawing mode into their target image.
constexpr int kDrawIntoTarget = 7;
// The limit counts the units of the layer that the player sees, not their divisions.
constexpr int kMaxFlags = 9;
constexpr int kBarGap = 8;
constexpr int kFleetBarDrop = 10;
constexpr int kPortBarRise = 13;
// Each further simple counter of a stack moves by this much on both axes, so the second stands 4
// pixels left of and above the first, the third 8.
constexpr int kSimpleStep = -4;
constexpr int kSizeRise = 12;
constexpr int kNumberGap = 6;

SUnitDrawOptions g_Options;

const CCountry* Viewer() {
    return GetCountryByIndex(LocalPlayerCountryIndex());
}

bool Sees(const CUnit& u) {
    return u.IsVisibleTo(Viewer(), g_Options.showAllUnits);
}

// Null entries, other states and units hidden from the local player drop out, while list order is
// kept. PlaceFlags and DrawLayer each build this list for the same state, so the flags, the picked
// counter and the bars are worked out from the same units.
std::vector<CUnit*> VisibleLayer(const CUnitList& list, int state) {
    std::vector<CUnit*> v;
    for (CUnit* u : list)
        if (u && u->counterState == state && Sees(*u)) v.push_back(u);
    return v;
}

// A solid or outlined rectangle on the back image, clipped to it.
void Rect(int left, int top, int right, int bottom, uint16_t colour, bool outline) {
    CImage* back = BackImage;
    if (!back) return;
    const CBackImageDrawing drawing(back, {left, top, right, bottom});
    uint8_t* bits = back->Lock();
    if (!bits) return;
    // Right and bottom are exclusive: left 10 and right 14 paint columns 10 to 13. Clipping
    // narrows only the loops, while the edge tests use the unclipped corners, so an outline cut
    // off by the image border gets no false edge there.
    for (int y = std::max(top, 0); y < std::min<int>(bottom, back->height); ++y) {
        // The pitch is in bytes, so the row start is found on the byte pointer before it is read
        // as 16-bit pixels.
        auto* row = reinterpret_cast<uint16_t*>(bits + static_cast<size_t>(y) * back->pitch);
        const bool edgeRow = y == top || y == bottom - 1;
        for (int x = std::max(left, 0); x < std::min<int>(right, back->width); ++x)
            if (!outline || edgeRow || x == left || x == right - 1) row[x] = colour;
    }
    back->Unlock();
}

// The second font is only a fallback; with neither loaded the result is null and DrawNumberBox
// draws nothing.
CFont* NumberFont() {
    if (FontArial8.IsLoaded()) return &FontArial8;
    if (FontProforma12.IsLoaded()) return &FontProforma12;
    return nullptr;
}

// The box grows up and to the right of the point. For screen point (100, 200) its left is 106 and
// its bottom 194; a text 10 pixels wide makes it 14 wide. Fill, outline and text must stay in this
// order, as each paints over the one before.
void DrawNumberBox(int sx, int sy, int number) {
    CFont* font = NumberFont();
    if (!font || !BackImage) return;
    const std::string text = std::to_string(number);
    const int w = font->GetTextWidth(text.c_str()) + 4;
    const int h = font->GetLineHeight() + 2;
    const int left = sx + kNumberGap, bottom = sy - kNumberGap;
    Rect(left, bottom - h, left + w, bottom, CGfxAccess::PackColor(0, 0, 0), false);
    Rect(left, bottom - h, left + w, bottom, CGfxAccess::PackColor(255, 255, 255), true);
    font->DrawText(text.c_str(), left + 2, bottom - h + 1, BackImage,
                   CGfxAccess::PackColor(255, 255, 255));
}

// The country's own counter palette goes before the one in its tag record. An ownerless unit gives
// null, and the caller then leaves the strip's palette as it is.
CPalette* OwnerPalette(const CUnit& u) {
    if (!u.owner) return nullptr;
    if (u.owner->counterPalette) return u.owner->counterPalette;
    return &GetCountryTagRecord(u.owner->GetIndex()).palette;
}

// Up to 1 division gives frame 0, 2 or 3 give frame 1, and 4 or more give frame 2.
int SizeFrame(int divisions) {
    return divisions <= 1 ? 0 : divisions <= 3 ? 1 : 2;
}

// Bars are hit where DrawLayer last put them, and a unit whose pictures were never made is passed
// over. The first match in list order wins.
CUnit* FindBarAt(const CUnitList& list, int x, int y) {
    for (CUnit* u : list) {
        CUnitGraphics* g = u ? u->GraphicsIfMade() : nullptr;
        if (g && !g->bar.hidden && Sees(*u) && g->bar.HitTest(x, y)) return u;
    }
    return nullptr;
}

} // namespace

SUnitDrawOptions& UnitDrawOptions() {
    return g_Options;
}

void CUnitList::PlaceFlags(int state, bool highlight, bool quiet) {
    const std::vector<CUnit*> layer = VisibleLayer(*this, state);
    // The marks are cleared for all units of the state, seen or not, before the count is checked.
    // Otherwise a layer that grew past the limit, or a unit that went out of sight, would keep an
    // old flag.
    for (CUnit* u : *this)
        if (CUnitGraphics* g = u ? u->GraphicsIfMade() : nullptr; g && u->counterState == state)
            g->flagPlaced = false;
    // The flag is only raised here, never lowered, and it is raised even for a layer too large to
    // fly flags. DrawLayer lowers it before calling.
    for (CUnit* u : layer)
        if (u->selected) hasSelected = true;
    int n = static_cast<int>(layer.size());
    if (n > kMaxFlags) return;
    bool retreatFlown = false;
    for (CUnit* u : layer) {
        // The count drops before the retreat test, so a retreating unit without a flag still uses
        // up its place in the fan.
        const int count = n--;
        if (u->retreating) {
            if (retreatFlown) continue;
            retreatFlown = true;
        }
        CUnitGraphics& g = u->Graphics();
        g.SyncFlag();
        // Even counts go right and odd ones left around an offset of 6. Three units count 3, 2, 1
        // and get 0, 12 and 6.
        int dx = count % 2 == 0 ? 6 + 6 * (count / 2) : 6 - 6 * (count / 2);
        int rise = quiet ? kFlagRiseQuiet : kFlagRise;
        // The halving comes before the highlight rise is added: 38 becomes 19, then 44 when
        // highlighted.
        if (IsInPortForm(*u)) rise /= 2;
        if (highlight) {
            dx += kHighlightFlagDx;
            rise += kHighlightFlagRise;
        }
        const SMapPoint at = CounterPoint(*u, state);
        g.flag.SetPosition(at.x + dx, at.y - rise);
        g.flagPlaced = true;
    }
}

void CUnitList::DrawLayer(int state, bool highlight, bool quiet) {
    hasSelected = false;
    PlaceFlags(state, highlight, quiet);
    const std::vector<CUnit*> layer = VisibleLayer(*this, state);
    CUnit* pick = nullptr;
    // The first visible unit is taken, then gives way to the first selected one; later selected
    // units do not replace that.
    for (CUnit* u : layer)
        if (!pick || (u->selected && !pick->selected)) pick = u;
    if (!pick) return;
    for (CUnit* u : layer)
        if (CUnitGraphics& g = u->Graphics(); g.flagPlaced) g.flag.Draw(0);
    CUnitGraphics& shown = pick->Graphics();
    shown.PlaceCounter();
    SMapPoint at = CounterPoint(*pick, state);
    if (highlight) {
        // The highlighted counter goes into the figure's own target image
        // (the view image while it is attached), its position taken as a
        // point of that image, not onto the screen.
        at.x += kHighlightCounterDx;
        at.y += kHighlightCounterDy;
        shown.counter.SetPosition(at.x, at.y);
        shown.counter.GetMapSprite()->Draw(kDrawIntoTarget);
    } else {
        shown.counter.Draw(0);
    }
    int sx = 0, sy = 0;
    MapToScreenPoint(at.x, at.y, sx, sy);
    if (!highlight && !quiet && !g_Options.quiet)
        DrawNumberBox(sx, sy, CountDivisionsInLayer(state, Viewer()));
    // The bars stand under the counter whether drawn or not: picking finds
    // a unit by its bar.
    int y = at.y + kBarGap;
    if (pick->IsNavy()) {
        y += kFleetBarDrop;
        if (const CProvince* p = pick->GetProvince(); p && p->HasUsablePort()) y -= kPortBarRise;
    }
    for (CUnit* u : layer) {
        CUnitGraphics& g = u->Graphics();
        g.bar.solid = true;
        g.bar.SetPosition(at.x - CBarSprite::kWidth / 2, y);
        if (hasSelected) {
            g.bar.Draw(0);
            if (u->selected) {
                int px, py, w, h;
                g.bar.ScreenBox(px, py, w, h);
                // The outline lies one pixel outside the bar; the far corner adds 1 because Rect
                // leaves out its right and bottom edges.
                Rect(px - 1, py - 1, px + w + 1, py + h + 1, CGfxAccess::PackColor(255, 255, 255),
                     true);
            }
        }
        y += CBarSprite::kHeight + 1;
    }
}

void CUnitList::DrawLayerSimple(int state, bool, bool selectedOnly) {
    int offset = 0;
    for (CUnit* u : VisibleLayer(*this, state)) {
        if (selectedOnly && !u->selected) continue;
        CUnitGraphics& g = u->Graphics();
        const SMapPoint at = CounterPoint(*u, state);
        const int x = at.x + offset, y = at.y + offset;
        // The step is taken only for units that are drawn, so skipped unselected ones leave no gap
        // in the stack.
        offset += kSimpleStep;
        g.strip.SetPosition(x, y);
        if (CPalette* palette = OwnerPalette(*u)) g.strip.SetPalette(palette);
        g.strip.Draw(0);
        if (state == 3) {
            SMapPoint towards;
            // Without a direction from MoveDirection the facing stored earlier is used again; the
            // clamp keeps it within the sprite's frames.
            if (MoveDirection(*u, towards))
                g.facing = CUnitSprite::DirectionTo(0, 0, towards.x, towards.y);
            g.direction.SetFrame(std::clamp(g.facing, 0, kDirectionCounterFrames - 1));
            g.direction.SetPosition(x, y);
            g.direction.Draw(0);
        }
        if (u->DivisionCount() > 0) {
            g.size.SetFrame(SizeFrame(u->DivisionCount()));
            g.size.SetPosition(x, y - kSizeRise);
            g.size.Draw(0);
        }
        if (const CNavy* fleet = u->AsNavy(); fleet && fleet->IsCarryingTroops()) {
            // Reading the first cargo entry relies on IsCarryingTroops being true only for a fleet
            // with cargo. The mark is that army's own image sprite, moved to the strip's right
            // edge.
            CUnit* army = fleet->cargo.First()->value;
            CMapSprite& mark = army->Graphics().image;
            mark.SetPosition(x + g.strip.GetFrameWidth() / 2, y);
            mark.Draw(0);
        }
    }
}

void CUnitList::DrawLayers() {
    const CConfigFile* config = GetConfigFile();
    const bool simple = config && config->Record().counters != 0;
    // Later states paint over earlier ones, so state 1 ends on top. With full counters,
    // hasSelected afterwards tells only about state 1, since each DrawLayer call resets it.
    for (int state : {0, 3, 2, 1}) {
        if (simple)
            DrawLayerSimple(state, false, false);
        else
            DrawLayer(state, false, false);
    }
}

void CUnitList::Animate(CZUEvent* message) {
    for (CUnit* u : *this)
        if (CUnitGraphics* g = u ? u->GraphicsIfMade() : nullptr) g->Animate(message);
}

int CUnitList::Draw(int, int) {
    DrawLayers();
    return 0;
}

void CUnitList::SetVisibility(bool visible) {
    // Carried armies are reached through their fleet's cargo, so they follow the fleet's
    // visibility even when this list does not hold them.
    auto apply = [visible](CUnit* u) {
        CUnitGraphics& g = u->Graphics();
        g.flag.hidden = !visible;
        g.counter.GetMapSprite()->hidden = !visible;
    };
    for (CUnit* u : *this) {
        if (!u) continue;
        apply(u);
        if (const CNavy* fleet = u->AsNavy())
            for (CUnit* army : fleet->cargo)
                if (army) apply(army);
    }
}

void CUnitList::DrawMarkers(int value, const std::function<bool(const CUnit&)>& filter,
                            const std::function<void(int mapX, int mapY, int value)>& drawer) {
    // Calling an empty std::function throws, so a missing drawer ends here; a missing filter
    // accepts every unit.
    if (!drawer) return;
    for (CUnit* u : *this) {
        if (!u || (filter && !filter(*u))) continue;
        const CProvince* p = u->GetProvince();
        if (!p || p->onScreen != 1) continue;
        const CUnitGraphics& g = u->Graphics();
        drawer(g.bar.x, g.bar.y, value);
    }
}

CUnit* CUnitList::FindAtPoint(int x, int y) {
    if (CUnit* hit = FindBarAt(*this, x, y)) return hit;
    for (CUnit* u : *this) {
        CProvince* p = u ? u->GetProvince() : nullptr;
        if (!p) continue;
        // This list was searched above, so it is skipped when it is itself the province's or the
        // harbour's list.
        if (CUnitList* units = ProvinceUnits(*p); units && units != this)
            if (CUnit* hit = FindBarAt(*units, x, y)) return hit;
        if (u->IsNavy() && p->harbour && &p->harbour->ships != this)
            if (CUnit* hit = FindBarAt(p->harbour->ships, x, y)) return hit;
    }
    return nullptr;
}
