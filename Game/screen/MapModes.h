// Map modes: what the map shows. RecolourMap gives every province a map
// colour (a colour scale 0..25, plus 32 where the player cannot see) and a
// shade 0..31, and sets the mode's overlay mask that the renderer and the
// icon and unit drawing read. The colour table turns a scale, a level and
// the fog bit into a screen pixel.
#pragma once

#include <cstdint>

// Colour table: 128 levels x 64 entries, entry (level << 6) | scale, with
// 32 added for the fogged variant.
constexpr int kColourTableLevels = 128;
constexpr int kColourTableSize = kColourTableLevels * 64;

// Builds the table from the colour scales in the screen's current pixel
// format and asks for a full map render. Levels 32..95 that no scale
// segment covers keep their value (0 at the first build).
void BuildMapColourTable();
// Builds the table again when the pixel format changed since the last build.
void RefreshMapColourTable();
const uint16_t* MapColourTable();
// The table to write into (tests, tools): moves the version.
uint16_t* MutableMapColourTable();
// Moves whenever the table is built or handed out for writing: colours
// worked out from it hold while it stays.
unsigned MapColourTableVersion();

// The map-mode state.
struct SMapModeState {
    int mode = 1;
    int country = 0;
    uint32_t overlayMask = 0;
};
const SMapModeState& MapModeState();
// The overlay mask bits the map reads itself.
constexpr uint32_t kOverlayTerrainTiles = 0x2;
constexpr uint32_t kOverlayBorders = 0x4000;
// The mask of a mode; modes without one (6, 7, 12, 13 and above) keep the
// previous mask.
bool MapModeMask(int mode, uint32_t& mask);
// A mode the saved interface block may hold: 0..13 without 6 and 7.
bool IsKnownMapMode(int mode);

// Applies a mode for a country (see the mode table of the map view): sets
// every province's colour and shade, the overlay mask, the canal provinces
// and the selection's highlight, invalidates the map and refreshes the
// player's fog of war. Needs the province array.
void RecolourMap(int country, int mode);
// Tests and teardown: mode 1, country 0, mask 0.
void ResetMapModeState();
