/*
 * Decides how the map is coloured, in two halves. BuildMapColourTable turns the colour scales into
 * packed pixels for every scale, in a plain and a fogged form, and a version number tells users of
 * the table that it may have changed. RecolourMap gives the provinces a scale number and a shade
 * according to the map mode, and records the mode, country and overlay mask in the shared mode
 * state. Its steps build on each other: shades are reset, the mode paints, canals override the
 * paint, and the selection is highlighted last. The colour scales must be loaded before the table
 * is built.
 */
#include "screen/MapModes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/Seams.h"
#include "gfx/GfxAccess.h"
#include "military/Relation.h"
#include "screen/ColourScales.h"
#include "screen/MapHooks.h"
#include "screen/MapView.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/CountrySetup.h"
#include "world/Globals.h"
#include "world/CountryTag.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

// Diagnostics of the map modes go to the null log, which keeps them silent.
void NullLog(const char*) {}

// An entry's index is level * 64 + scale, plus 32 for the fogged form. Level 40 of scale 7 is
// entry 2567 and its fogged twin 2599. Scales must stay below 32, or they would run into the fog
// bit; level 127 ends at entry 8191.
uint16_t g_Table[kColourTableSize];
unsigned g_TableVersion = 1;
// The pixel format the table was packed for; RefreshMapColourTable compares it with the current
// one.
int g_TableFormat = -1;
SMapModeState g_Mode;

constexpr int kWater = 23, kNeutral = 2;
constexpr int kCanalProvinces[2] = {1723, 1002};

struct Rgb {
    double r, g, b;
};

// Fractions are cut off, not rounded: 233.25 becomes 233.
uint16_t Pack(const Rgb& c) {
    return CGfxAccess::PackColor(static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b));
}

void Put(int level, int scale, const Rgb& plain, const Rgb& fogged) {
    g_Table[(level << 6) | scale] = Pack(plain);
    g_Table[(level << 6) | 32 | scale] = Pack(fogged);
}

Rgb Half(const Rgb& c) { return {c.r / 2, c.g / 2, c.b / 2}; }

int TagColour(const CCountry* country) {
    return country ? GetCountryTagRecord(country->GetIndex()).colour : kNeutral;
}

// Narrower than the terrain colours of mode 1, which paint topology 7 as water too.
bool IsOceanOrLake(const CProvince* p) { return p->topology == 5 || p->topology == 6; }

} // namespace

// ---- The colour table ---------------------------------------------------------------------

void BuildMapColourTable() {
    const CColorScales& scales = ColourScales();
    for (int k = 0; k < kColourScaleCount; ++k) {
        const SColourPoint* p = scales.points[k];
        // The segments between the four points, levels 32 + L0 .. 32 + L3 - 1.
        for (int j = 0; j < 3; ++j) {
            // Points that share a level give a span of 0, so the loop is skipped and nothing is
            // divided by zero. Levels 32..95 are filled completely only when the first point lies
            // at level 0 and the last at 64.
            const int span = p[j + 1].level - p[j].level;
            for (int i = 0; i < span; ++i) {
                // Starting at i + 1 makes the last step land exactly on the next point. With
                // points at levels 0 and 16, table level 32 is 1/16 of the way and level 47 is the
                // second point itself.
                const double t = static_cast<double>(i + 1) / span;
                const Rgb c{p[j].red + t * (p[j + 1].red - p[j].red),
                            p[j].green + t * (p[j + 1].green - p[j].green),
                            p[j].blue + t * (p[j + 1].blue - p[j].blue)};
                Put(32 + p[j].level + i, k, c, Half(c));
            }
        }
        // The lowest four levels are the same for every scale and ignore fog, running from (226,
        // 220, 180) to (247, 238, 210) once packed.
        for (int level = 0; level < 4; ++level) {
            const Rgb c{226 + level * 7.25, 220 + level * 6.25, 180 + level * 10.0};
            Put(level, k, c, c);
        }
        const Rgb light{255, 245, 220};
        const Rgb p0{p[0].red, p[0].green, p[0].blue};
        // Fades from a common light tone at level 4 to 27/28 of the way to the first point at
        // level 31. The fogged form starts from the same tone but heads for half the point's
        // colour, so fog shows more as the level rises.
        for (int level = 4; level < 32; ++level) {
            const double t = (level - 4) / 28.0;
            const Rgb c{light.r + t * (p0.r - light.r), light.g + t * (p0.g - light.g),
                        light.b + t * (p0.b - light.b)};
            const Rgb f{light.r + t * (p0.r / 2 - light.r), light.g + t * (p0.g / 2 - light.g),
                        light.b + t * (p0.b / 2 - light.b)};
            Put(level, k, c, f);
        }
        const Rgb p3{p[3].red, p[3].green, p[3].blue};
        // Fades from the last point at level 96 towards (50, 50, 50), reaching 31/32 of the way at
        // level 127. A red of 114 is 82 at level 112, and 41 when fogged.
        for (int level = 96; level < 128; ++level) {
            const double t = (level - 96) / 32.0;
            const Rgb c{p3.r + t * (50 - p3.r), p3.g + t * (50 - p3.g), p3.b + t * (50 - p3.b)};
            Put(level, k, c, Half(c));
        }
    }
    g_TableFormat = PixelFormat;
    ++g_TableVersion;
    InvalidateMap();
}

// Rebuilds only when the pixel format differs from the one packed for, so it is cheap to call
// often. A rebuild overwrites edits made through MutableMapColourTable.
void RefreshMapColourTable() {
    if (g_TableFormat != PixelFormat) BuildMapColourTable();
}

const uint16_t* MapColourTable() { return g_Table; }

// The version rises when the pointer is handed out, not when entries are written. Fetch the
// pointer again for each round of edits: writes through a kept one leave the version unchanged.
uint16_t* MutableMapColourTable() {
    ++g_TableVersion;
    return g_Table;
}

unsigned MapColourTableVersion() { return g_TableVersion; }

// ---- Modes ---------------------------------------------------------------------------------

const SMapModeState& MapModeState() { return g_Mode; }

void ResetMapModeState() { g_Mode = SMapModeState(); }

// Modes 12 and 13 have no mask of their own: the answer is false, `mask` is untouched, and
// RecolourMap keeps the mask of the mode shown before. Each mask listed contains 0x4000, the bit
// that lets ResolveBlockIds show borders.
bool MapModeMask(int mode, uint32_t& mask) {
    switch (mode) {
    case 0: mask = 0x643FD; return true;
    case 1: mask = 0x243FF; return true;
    case 2:
    case 3: mask = 0x5000; return true;
    case 4: mask = 0x241FD; return true;
    case 5: mask = 0x24800; return true;
    case 8: mask = 0xA6000; return true;
    case 9:
    case 10: mask = 0x441FD; return true;
    case 11: mask = 0x4001; return true;
    default: return false;
    }
}

bool IsKnownMapMode(int mode) { return mode >= 0 && mode <= 13 && mode != 6 && mode != 7; }

namespace {

// Terrain of mode 1; false for a topology the map does not know.
bool TerrainColour(const CProvince* p, int& colour) {
    switch (p->topology) {
    case 0: colour = 10; return true;
    case 1:
    case 2: colour = 22; return true;
    case 3: colour = 2; return true;
    case 4: colour = 17; return true;
    case 5:
    case 6:
    case 7: colour = kWater; return true;
    case 8: colour = 0; return true;
    default: return false;
    }
}

// The first relation that fits wins: own country, war, same war side, alliance, then dependency on
// v. War sides and allies share colour 1 and differ only by shade, 6 against 18. Without a v,
// owned land ends up neutral.
void Diplomatic(CProvince* p, const CCountry* v) {
    if (IsOceanOrLake(p)) {
        p->SetMapColour(kWater);
        return;
    }
    p->SetMapColour(kNeutral);
    p->SetShade(0);
    const CCountry* owner = p->owner;
    if (!owner) return;
    p->SetMapColour(1);
    const int o = owner->GetIndex();
    const CRelationTable* ownerRelations = owner->GetRelationTable();
    if (owner == v) {
        p->SetMapColour(7);
        p->SetShade(0);
    } else if (v && v->IsAtWarWith(o)) {
        p->SetMapColour(16);
        p->SetShade(0);
    } else if (v && v->IsOnSameWarSide(o)) {
        p->SetShade(6);
    } else if (v && v->FindAllianceWith(o)) {
        p->SetShade(18);
    } else if (v && ownerRelations &&
               ((owner->IsDominion() && ownerRelations->GetDominionMaster() == v->GetIndex()) ||
                (owner->IsSatellite() && ownerRelations->GetSatelliteMaster() == v->GetIndex()))) {
        p->SetMapColour(7);
        p->SetShade(18);
    } else {
        p->SetMapColour(v && p->IsListedByCountry(v) ? 11 : kNeutral);
    }
}

// Per area: the highest prestige among claimants other than the player, and
// whether the player claims there.
struct AreaClaims {
    bool others = false;
    float othersPrestige = 0;
    bool player = false;
};

// Works in two passes, because a free province is coloured by the claims in its whole area, which
// are known only after every province has been seen.
void Colonial(const CCountry* player) {
    const int pi = player ? player->GetIndex() : -1;
    std::map<int, AreaClaims> claims;
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p->claim == kClaimNone || p->claimant <= 0) continue;
        AreaClaims& a = claims[p->area];
        if (p->claimant == pi) {
            a.player = true;
        } else if (const CCountry* c = GetCountryByIndex(p->claimant)) {
            // The first rival's prestige is taken as it is, so a lone rival at -5 counts as -5 and
            // not as the initial 0.
            a.othersPrestige = a.others ? std::max(a.othersPrestige, c->prestige) : c->prestige;
            a.others = true;
        }
    }
    const CMapHooks& hooks = MapHooks();
    for (int id = 0; id <= kProvinceLastId; ++id) {
        CProvince* p = GetProvince(id);
        if (p->IsWater()) {
            p->SetMapColour(kWater);
        } else if (p->topology == 8) {
            p->SetMapColour(0);
        } else if (p->topology > 8 || p->topology < 0) {
            NullLog("Invalid terrain type!");
        } else if (p->owner) {
            p->SetMapColour(p->owner == player ? 7 : 20);
        } else {
            p->SetMapColour(1);
            if (!player) continue;
            // The tests go from strongest to weakest: too low a life rating hides the range, and
            // the range hides the claims. An empty hook passes its test.
            if (hooks.isLifeRatingHighEnough && !hooks.isLifeRatingHighEnough(pi, id)) {
                p->SetMapColour(11);
                continue;
            }
            float distance = 0;
            if (hooks.isInColonialRange && !hooks.isInColonialRange(pi, id, distance) &&
                distance < 999.9f) {
                p->SetMapColour(8);
                continue;
            }
            const auto it = claims.find(p->area);
            if (it == claims.end()) continue;
            // Rival claims come before the player's own, so 14 appears only where no other country
            // claims in the area. Equal prestige gives 21, not 13.
            if (it->second.others)
                p->SetMapColour(it->second.othersPrestige > player->prestige ? 13 : 21);
            else if (it->second.player)
                p->SetMapColour(14);
        }
    }
}

// Mode 5's development shade of every slot.
void DevelopmentShades() {
    for (int id = 0; id <= kProvinceLastId; ++id) {
        CProvince* p = GetProvince(id);
        if (!p->owner || !p->resourceBuilding) {
            p->SetShade(0);
            continue;
        }
        double f = 0;
        if (const CState* state = p->state) {
            f = state->factories.GetCount();
            // The state's first province counts its factories double and the others count them
            // half: 3 factories give 6 there and 1.5 elsewhere.
            f = state->GetFirstProvinceId() == id ? f * 2 : f / 2;
        }
        const double pop = std::min(p->TotalPopSize() * 0.1, 3.0);
        const double work =
            std::min(p->resourceBuilding->GetWorkerCount() * static_cast<double>(p->amount) * 0.05 * 0.1, 5.0);
        // The sum is cut to a whole number and capped at 31. With 6 from factories, 2.6 from a
        // population of 26 and 2.5 from 10 workers at amount 50, the shade is 11.
        p->SetShade(std::min(static_cast<int>(f + pop + work), 31));
    }
}

// Adds to the shades already set, so it must run after everything that calls SetShade. The open
// window decides the reach: window 6 takes the selected province and the ownerless ones of its
// area, and windows 13, 14 and 16 take the whole state.
void Highlight(int mode) {
    const int selected = SelectedProvince();
    if (!IsProvinceId(selected)) return;
    CProvince* sel = GetProvince(selected);
    const int window = MapHooks().openWindowId ? MapHooks().openWindowId() : -1;
    if (window == 6) {
        for (int id = 1; id <= kProvinceLastId; ++id) {
            CProvince* p = GetProvince(id);
            if (p->area == sel->area && (id == selected || !p->owner)) p->AddShade(-16);
        }
        return;
    }
    if (window == 13 || window == 14 || window == 16) {
        if (!sel->state) return;
        for (int id = 1; id <= kProvinceLastId; ++id)
            if (GetProvince(id)->state == sel->state) GetProvince(id)->AddShade(-16);
        return;
    }
    sel->AddShade(-16);
    if (mode == 1 || !sel->state) return;
    // The selected province belongs to this state too, so it is lowered by 8 on top of the 16
    // above.
    for (int id = 1; id <= kProvinceLastId; ++id)
        if (GetProvince(id)->state == sel->state) GetProvince(id)->AddShade(-8);
}

} // namespace

void RecolourMap(int c, int mode) {
    const int player = MapPlayerCountry();
    // An index without a country falls back to the player's, except in mode 10, which needs only
    // the index to find the set-up record and colour.
    if (!GetCountryByIndex(c) && player >= 0 && mode != 10) c = player;
    const CCountry* v = GetCountryByIndex(c);
    const CCountry* playerCountry = player >= 0 ? GetCountryByIndex(player) : nullptr;
    g_Mode.mode = mode;
    g_Mode.country = c;
    // Clears the shades of the previous mode and its highlight. Colours are not reset, so a
    // province that a mode skips, such as slot 0 in mode 0, keeps its old one.
    for (int id = 0; id <= kProvinceLastId; ++id) GetProvince(id)->SetShade(CProvince::kDefaultShade);
    InvalidateMap();
    uint32_t mask = 0;
    if (MapModeMask(mode, mask)) g_Mode.overlayMask = mask;

    const CMapHooks& hooks = MapHooks();
    auto badTerrain = [] { NullLog("Invalid terrain type!"); };
    switch (mode) {
    case 0:
        for (int id = 1; id <= kProvinceLastId; ++id) {
            CProvince* p = GetProvince(id);
            p->SetMapColour(p->IsWater() ? kWater : !p->owner ? kNeutral : TagColour(p->controller ? p->controller : p->owner));
        }
        break;
    case 1:
        for (int id = 0; id <= kProvinceLastId; ++id) {
            CProvince* p = GetProvince(id);
            int colour = 0;
            if (TerrainColour(p, colour))
                p->SetMapColour(colour);
            else
                badTerrain();
        }
        break;
    case 2:
        for (int id = 1; id <= kProvinceLastId; ++id) Diplomatic(GetProvince(id), v);
        break;
    case 3:
        for (int id = 0; id <= kProvinceLastId; ++id) {
            CProvince* p = GetProvince(id);
            p->SetMapColour(p->owner ? kNeutral : IsOceanOrLake(p) ? kWater : 0);
        }
        break;
    case 4:
        for (int id = 0; id <= kProvinceLastId; ++id) {
            CProvince* p = GetProvince(id);
            // Asked before the water test, so a water province that a hook accepts shows as
            // placeable. Without a player country the hooks are not called.
            const bool placeable = player >= 0 &&
                                   ((hooks.canDeployUnitInProvince && hooks.canDeployUnitInProvince(player, id)) ||
                                    (hooks.canRaiseUnitInProvince && hooks.canRaiseUnitInProvince(player, id)));
            p->SetMapColour(placeable ? 1 : p->IsWater() ? kWater : 8);
        }
        break;
    case 5:
        Colonial(playerCountry);
        break;
    case 8:
        for (int id = 0; id <= kProvinceLastId; ++id) {
            CProvince* p = GetProvince(id);
            if (p->IsWater()) {
                p->SetMapColour(kWater);
            } else if (p->topology == 8) {
                p->SetMapColour(0);
            } else if (p->topology > 8 || p->topology < 0) {
                badTerrain();
            } else if (playerCountry && p->controller == playerCountry) {
                const int limit = playerCountry->railroadLevel;
                if (p->railroadLevel < limit) {
                    p->SetMapColour(1);
                    // Integer arithmetic spreads a gap of up to six levels over the shades: a gap
                    // of 1 gives 5, 3 gives 15 and 6 gives 31.
                    p->SetShade((limit - p->railroadLevel) * 31 / 6);
                } else {
                    p->SetMapColour(4);
                }
            } else {
                p->SetMapColour(kNeutral);
            }
        }
        break;
    case 9:
        for (int id = 1; id <= kProvinceLastId; ++id) {
            CProvince* p = GetProvince(id);
            if (p->IsWater())
                p->SetMapColour(kWater);
            else
                p->SetMapColour(hooks.scenarioStartOwner && hooks.scenarioStartOwner(id) == c
                                    ? GetCountryTagRecord(c).colour
                                    : kNeutral);
        }
        break;
    case 10: {
        // The provinces the country's set-up record names as its own: the
        // list the world files each province's rising countries by.
        for (int id = 1; id <= kProvinceLastId; ++id) {
            CProvince* p = GetProvince(id);
            p->SetMapColour(p->IsWater() ? kWater : kNeutral);
        }
        // Guards the set-up lookup against an index outside the country range; the land then stays
        // neutral, while canals and highlight are still applied.
        if (c < 0 || c >= kCountryCount) break;
        for (int id : Globals().GetRevoltSetup(c).minimum)
            if (id >= 1 && id <= kProvinceLastId) GetProvince(id)->SetMapColour(GetCountryTagRecord(c).colour);
        break;
    }
    case 11:
        for (int id = 0; id <= kProvinceLastId; ++id) {
            CProvince* p = GetProvince(id);
            if (p->IsWater()) {
                p->SetMapColour(kWater);
            } else if (p->topology == 8) {
                p->SetMapColour(0);
            } else if (p->topology > 8 || p->topology < 0) {
                badTerrain();
            } else if (playerCountry && p->owner == playerCountry) {
                // Cut to a whole number, so a risk of 0.9 counts as none and gets colour 1.
                const int risk = static_cast<int>(p->RevoltRisk());
                if (p->controller && p->controller->GetIndex() == kCountryRebels) {
                    p->SetMapColour(GetCountryTagRecord(kCountryRebels).colour);
                } else if (risk == 0) {
                    p->SetMapColour(1);
                } else {
                    p->SetMapColour(16);
                    // The clamp leaves few distinct steps: risks 1 and 2 both give 31, risk 3
                    // gives 4, and risk 4 or more gives 0.
                    p->SetShade(std::clamp((31 - risk * 10) * 4, 0, 31));
                }
            } else {
                p->SetMapColour(kNeutral);
            }
        }
        break;
    case 12:
        for (int id = 1; id <= kProvinceLastId; ++id) {
            CProvince* p = GetProvince(id);
            if (IsOceanOrLake(p))
                p->SetMapColour(kWater);
            else if (!p->controller)
                p->SetMapColour(kNeutral);
            else if (p->controller == v)
                p->SetMapColour(11);
            else
                p->SetMapColour(v && p->IsListedByCountry(v) ? 1 : 10);
        }
        break;
    case 13:
        for (int id = 1; id <= kProvinceLastId; ++id) {
            CProvince* p = GetProvince(id);
            p->SetMapColour(IsOceanOrLake(p) ? kWater : v && p->IsListedByCountry(v) ? 1 : kNeutral);
        }
        break;
    default:
        NullLog("Illegal color code!");
        break;
    }
    if (mode == 5) DevelopmentShades();
    // Done after the switch so that the canal state overrides the colour of every mode; the shade
    // stays as the mode set it.
    for (int id : kCanalProvinces) {
        CProvince* p = GetProvince(id);
        p->SetMapColour(p->canal ? kWater : kNeutral);
    }
    Highlight(mode);
    if (player >= 0) RunSeam(Seams().updateVisibility);
}
