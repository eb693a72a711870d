// What a unit shows on the map: its counter (the animated figure of its
// owner's graphics set), the owner's flag or the retreat flag above it, its
// strength bar, and the simple counter (a strip frame by unit type, a
// direction arrow and a stack-size mark) shown instead of the figure when
// the counters option is on. A unit makes its pictures the first time it is
// drawn or picked; until then the updates of the unit only change its state,
// and the pictures take that state when they are made.
#pragma once

#include "gfx/BarSprite.h"
#include "gfx/MapSprite.h"
#include "gfx/UnitSprite.h"

class CUnit;
class CZUEvent;

inline constexpr const char* kArmyImage = "gfx\\army.bmp";
inline constexpr const char* kNavyImage = "gfx\\navy.bmp";
inline constexpr const char* kCounterStripImage = "gfx\\map\\counter_strip.bmp";
inline constexpr const char* kDirectionCounterImage = "gfx\\map\\direction_counter.bmp";
inline constexpr const char* kCounterSizeImage = "gfx\\map\\counter_size.bmp";
inline constexpr const char* kCounterSizePalette = "counter.bmp";
inline constexpr const char* kRetreatFlagImage = "gfx\\map\\flags\\flag_retreat.bmp";
inline constexpr const char* kRetreatFlagPalette = "flag_palette.bmp";
inline constexpr const char* kCountryFlagPalette = "flag palette.bmp";
// Frames of the pictures above: the strip has one per unit type, the
// direction sprite one per direction (north first, clockwise), the size
// sprite one for 1, 2-3 and more divisions; flags wave through 25.
inline constexpr int kCounterStripFrames = 25;
inline constexpr int kDirectionCounterFrames = 8;
inline constexpr int kCounterSizeFrames = 3;
inline constexpr int kFlagFrames = 25;
// Flags wave at the rate of the other map flags: a frame every 10 animation
// ticks.
inline constexpr int kFlagPeriod = 10;
// The graphics set tried after the owner's, and the set of the sprite files
// without a country part, tried last.
inline constexpr int kFallbackGraphicsSet = 195;
inline constexpr int kGenericGraphicsSet = 0;
// Default pictures: an army figure without a division type of its own, and
// the unit type of sprite files without a type part.
inline constexpr int kDefaultArmyPicture = 0;

class CUnitGraphics {
public:
    explicit CUnitGraphics(CUnit& unit);
    CUnitGraphics(const CUnitGraphics&) = delete;
    CUnitGraphics& operator=(const CUnitGraphics&) = delete;

    // Shows the animation of (graphics set, unit type, variant) with the
    // action and direction of the unit's state; when the set has no such
    // picture the default picture is tried, then set 195, then the files
    // without a country. False when nothing matched (the counter keeps its
    // picture).
    bool ShowCounter(int graphicsSet, int unitType, int variant, int defaultUnitType,
                     int defaultVariant);
    // The flag of the unit's state: the retreat flag while retreating, else
    // the commanding country's flag. Loads only when that changed.
    void SyncFlag();
    // The owner's flag picture changed under the same index.
    void ReloadFlag();
    // Counter and simple counter stand at the unit's counter point.
    void PlaceCounter();
    // The animation tick: the figure and the flag move on.
    void Animate(CZUEvent* message);

    CUnit& unit;
    CUnitSprite counter;
    CMapSprite image;
    CUnitBarSprite bar;
    CMapSprite flag;
    CMapSprite strip;
    CMapSprite direction;
    CMapSprite size;
    // The last direction the counter faced (kept while the unit rests).
    int facing = 4;
    // The flag's state: the country shown (-1 none) and retreat.
    int flagCountry = -1;
    bool flagRetreat = false;
    // The flag was placed by the last pass over the unit's layer.
    bool flagPlaced = false;
    // The key the counter asked for last (tests and the battle windows).
    UnitAnimationKey wanted;
};

// Whether a fleet lies in a port (its flag then takes the harbour form).
bool IsInPortForm(const CUnit& unit);
// The country whose flag the unit flies.
int FlagCountryOf(const CUnit& unit);
