// What lies under a screen point of the map: the geometry the player
// country's picking asks (the province at a point, the rectangles of unit
// figures, counters, flags and harbours) and the pick codes it answers.
#pragma once

#include <functional>

#include "gfx/GfxAccess.h"

class CUnit;

// The answers of CPlayerCountry::PickAt.
enum PickCode {
    kPickNothing = 0,
    kPickUnit = 1,            // a unit the player may select
    kPickForeignUnit = 2,     // a unit the player may not select, province visible
    kPickUnitFlag = 3,        // a selectable unit found by its flag
    kPickForeignUnitFlag = 4, // a unit found by its flag that the player may not select
    kPickOwnProvince = 6,
    kPickUnownedProvince = 7,
    kPickForeignProvince = 8,
    kPickPort = 9,  // a harbour next to the sea zone under the point
    kPickSea = 10,  // a sea zone without a harbour hit
    kPickConstruction = 11,
};

// The drag length (|dx| + |dy|, screen pixels) from which a press on the map
// becomes a box selection.
inline constexpr int kDragSelectDistance = 17;

// The shapes the map is picked by: a unit by the screen box of its figure,
// of its simple counter and of its flag as last drawn (UnitGraphics.h), a
// harbour by the box of its picture at its harbour point. Tests replace any
// entry with their own shapes.
struct SPickGeometry {
    // The province id at a map point (0 off the map).
    std::function<int(int mapX, int mapY)> provinceAt;
    // The rectangles (screen pixels, right and bottom excluded) of a unit's
    // figure, its counter and its owner's flag, and of a province's harbour.
    std::function<GfxRect(const CUnit& unit)> figure;
    std::function<GfxRect(const CUnit& unit)> counter;
    std::function<GfxRect(const CUnit& unit)> flag;
    std::function<GfxRect(int province)> harbour;
    // Every province counts as seen (benches that look at picking without
    // the fog of war); the fog switch of the world state does the same.
    std::function<bool()> seeAll;
};
SPickGeometry& PickGeometry();
// The province under a screen point (0 off the map).
int ProvinceAtScreen(int x, int y);
void ResetPickGeometry();

inline bool RectContains(const GfxRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
// The whole rectangle lies inside the box (left, top, right, bottom).
inline bool RectInside(const GfxRect& r, const GfxRect& box) {
    return r.left >= box.left && r.right <= box.right && r.top >= box.top && r.bottom <= box.bottom;
}
