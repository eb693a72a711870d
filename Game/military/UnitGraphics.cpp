/*
 * Keeps the sprites of one unit in step with that unit's state. The constructor prepares the
 * pictures that do not change, ShowCounter picks the figure, SyncFlag the flag, and PlaceCounter
 * moves the figure and the simple counter to the point worked out by the geometry functions. The
 * facing and the flag shown are remembered between calls, so a resting unit keeps its direction
 * and an unchanged flag is not loaded again.
 */
#include "military/UnitGraphics.h"

#include <utility>

#include "gfx/GfxAccess.h"
#include "gfx/Palette.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/UnitGeometry.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"

namespace {

int ActionOfState(int state) {
    switch (state) {
    case 1:
    case 2:
        return kUnitActionFire;
    case 3:
        return kUnitActionWalk;
    default:
        return kUnitActionStand;
    }
}

} // namespace

bool IsInPortForm(const CUnit& unit) {
    if (!unit.IsNavy()) return false;
    const CProvince* p = unit.GetProvince();
    return p && p->IsLand();
}

int FlagCountryOf(const CUnit& unit) {
    const CCountry* c = unit.GetCommandingCountry();
    return c ? c->GetIndex() : -1;
}

// The unit is held by reference and must outlive this object. The flag starts without a picture;
// SyncFlag gives it one.
CUnitGraphics::CUnitGraphics(CUnit& u)
    : unit(u), image(u.IsNavy() ? kNavyImage : kArmyImage), bar(&u), flag(),
      strip(kCounterStripImage), direction(kDirectionCounterImage), size(kCounterSizeImage) {
    // The 8-bit pictures draw as frame strips (a picture another unit
    // compressed already keeps its strip).
    const std::pair<CMapSprite*, int> strips[] = {{&strip, kCounterStripFrames},
                                                  {&direction, kDirectionCounterFrames},
                                                  {&size, kCounterSizeFrames}};
    for (const auto& [sprite, frames] : strips) {
        if (CSharedImage* picture = sprite->GetImage()) picture->CompressFrames(frames);
        sprite->SetFrameCount(frames);
        sprite->SetFrame(0);
    }
    size.SetPalette(GetPalette(kCounterSizePalette));
    image.SetFrame(0);
    // The bar's colours are indices of the screen palette.
    if (CPalette* screen = CGfxAccess::GetScreenPalette()) bar.SetPalette(screen);
}

bool CUnitGraphics::ShowCounter(int graphicsSet, int unitType, int variant, int defaultUnitType,
                                int defaultVariant) {
    const int state = unit.counterState;
    SMapPoint towards;
    // With no next province MoveDirection returns false and the old facing stays.
    if (state == 3 && MoveDirection(unit, towards))
        facing = CUnitSprite::DirectionTo(0, 0, towards.x, towards.y);
    const int action = ActionOfState(state);
    // Stored before the lookup, so it holds what was asked for even when a fallback or nothing is
    // found.
    wanted = {unitType, graphicsSet, action, facing, variant};
    const UnitAnimationTable* table = GetUnitAnimations();
    if (!table) return false;
    const int sets[] = {graphicsSet, kFallbackGraphicsSet, kGenericGraphicsSet};
    const int types[] = {unitType, defaultUnitType};
    const int variants[] = {variant, defaultVariant};
    const int actions[] = {action, kUnitActionStand};
    // Tries up to twelve keys. Within a set the unit's own picture comes first with the action and
    // then standing, and only then the default picture; the next set follows after that. Type and
    // variant change together through pick, so the unit's type is never tried with the default
    // variant.
    for (int set : sets)
        for (int pick = 0; pick < 2; ++pick)
            for (int a : actions) {
                const UnitAnimationKey key{types[pick], set, a, facing, variants[pick]};
                if (!table->Find(key)) continue;
                // A counter that already has this key is left alone, so repeated calls for an
                // unchanged unit do not set it again.
                if (!(counter.GetKey() == key))
                    counter.SetKey(set, key.unitType, a, facing, key.variant);
                return true;
            }
    return false;
}

void CUnitGraphics::SyncFlag() {
    const bool retreat = unit.retreating;
    const int country = FlagCountryOf(unit);
    // The country is compared and stored during a retreat too, although the retreat flag does not
    // depend on it.
    if (retreat == flagRetreat && country == flagCountry) return;
    flagRetreat = retreat;
    flagCountry = country;
    if (retreat) {
        flag.SetImage(kRetreatFlagImage);
        flag.SetFrameCount(kFlagFrames);
        flag.period = kFlagPeriod;
        flag.SetPalette(GetPalette(kRetreatFlagPalette));
    } else if (country >= 0) {
        flag.SetImage(GetFlagBitmapName(country));
        flag.SetFrameCount(kFlagFrames);
        flag.period = kFlagPeriod;
        flag.SetPalette(GetPalette(kCountryFlagPalette));
    }
}

// Forgetting the shown country makes the comparison in SyncFlag fail for any real index, which
// forces the load although the index is the same.
void CUnitGraphics::ReloadFlag() {
    flagCountry = -1;
    SyncFlag();
}

void CUnitGraphics::PlaceCounter() {
    const SMapPoint at = CounterPoint(unit, unit.counterState);
    counter.SetPosition(at.x, at.y);
    strip.SetPosition(at.x, at.y);
}

void CUnitGraphics::Animate(CZUEvent* message) {
    counter.HandleEvent(message);
    flag.HandleEvent(message);
}
