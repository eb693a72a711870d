/*
 * Draws what the map shows on top of a province: an icon pass in CProvince::DrawMapIcons, then
 * ships, units and the siege icon in CProvince::DrawOverlay. Either pass may be the first to need
 * the icon sprites, so both go through EnsureIcons, which builds them from pictures shared under
 * one holder count; FreeProvinceIconSprites gives that hold back. The hook table supplies the mode
 * and flags that choose what is drawn. Markers are separate objects on the display list:
 * LeaveFadingMarker adds one, animation ticks age it, and a private list of live ones lets
 * DeleteFadingMarkers remove them together.
 */
#include "world/ProvinceIcons.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "core/EventClasses.h"
#include "core/LayerList.h"
#include "core/Services.h"
#include "gfx/MapSprite.h"
#include "gfx/Palette.h"
#include "gfx/UnitSprite.h"
#include "military/Unit.h"
#include "military/UnitGeometry.h"
#include "military/UnitList.h"
#include "world/Building.h"
#include "world/Construction.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Geography.h"
#include "world/Harbour.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"

namespace {

// Starts with empty entries. The three readers below turn an empty mode, flag or zoom entry into
// its default, so drawing code should call them and not the entries, since calling an empty
// std::function throws.
SProvinceIconHooks g_IconHooks;

int MapMode() {
    return g_IconHooks.mapMode ? g_IconHooks.mapMode() : 1;
}
uint32_t DisplayFlags() {
    return g_IconHooks.displayFlags ? g_IconHooks.displayFlags() : 0u;
}
bool ZoomFlag() {
    return g_IconHooks.zoomFlag && g_IconHooks.zoomFlag();
}

// A map sprite of a picture with its palette and frame count. The palette is
// taken on the first draw (a missing palette file is reported then, when
// the map shows the icon, not when a province is read).
struct IconPicture {
    const char* image;
    const char* palette; // null: none set
    int frames;          // 0: image width / 40
    int period;          // animation ticks a frame; 0: still
};

// The order must match the picture constants in provinceicons, because one number indexes this
// table, the shared images and iconSprites alike.
constexpr IconPicture kIconPictures[9] = {
    {"gfx\\interface\\map_circle.bmp", "map_circle_palette.bmp", 1, 0},
    {"gfx\\interface\\map_corruption.bmp", "map_corruption_palette.bmp", 9, 0},
    {"gfx\\interface\\rail_strip.bmp", "rail_strip_palette.bmp", 7, 0},
    {"gfx\\interface\\mission_map.bmp", "colonisation_palette.bmp", 1, 0},
    {"gfx\\interface\\fort_map.bmp", "colonisation_palette.bmp", 1, 0},
    {"gfx\\interface\\coalingstation_map.bmp", "colonisation_palette.bmp", 1, 0},
    {"gfx\\interface\\tradingpost_map.bmp", "colonisation_palette.bmp", 1, 0},
    {"gfx\\interface\\cities.bmp", "cities_palette.bmp", 0, 0},
    {"gfx\\interface\\small_infastructure.bmp", nullptr, 1, 0},
};
constexpr IconPicture kForts{"gfx\\interface\\mapforts.bmp", "mapforts_palette.bmp", 7, 0};
// 31 frames of 5 ticks each make a full turn of 155 animation ticks; the build icon below takes 20
// * 5 = 100.
constexpr IconPicture kSiege{"gfx\\interface\\under_siege.bmp", "under_siege_palette.bmp", 31, 5};
constexpr IconPicture kBuild{"gfx\\interface\\build.bmp", "build_palette.bmp", 20, 5};
constexpr IconPicture kCanals[2] = {{"gfx\\map\\overlay_suez.bmp", "tile.bmp", 1, 0},
                                    {"gfx\\map\\overlay_panama.bmp", "tile.bmp", 1, 0}};
constexpr const char* kClaimFlagPalette = "flag palette.bmp";
constexpr int kClaimFlagPeriod = 10;

// The pictures of every province's icons, looked up by name once: held
// from the first province that makes its icons until the last one frees
// them, the time the icons themselves keep the images alive. A new game (or
// anything else that frees every province's icons) lets them go, so the
// next icons look the pictures up again.
constexpr int kIconImageCount = 14;
struct IconImages {
    CSharedImage* images[kIconImageCount] = {};
    int holders = 0; // provinces whose icons are made
};
IconImages g_IconImages;

// Numbers all the pictures in one row: 0..8 the table, 9 forts, 10 siege, 11 build, 12 and 13 the
// two canals. EnsureIcons uses the same numbers, so a new picture means changing both places and
// kIconImageCount. There is no range check; the index must be 0..13.
const IconPicture* IconPictureAt(int i) {
    if (i < 9) return &kIconPictures[i];
    if (i == 9) return &kForts;
    if (i == 10) return &kSiege;
    if (i == 11) return &kBuild;
    return &kCanals[i - 12];
}

void HoldIconImages() {
    // Only the step from 0 to 1 holders looks the pictures up; later provinces just add to the
    // count.
    if (g_IconImages.holders++ > 0) return;
    for (int i = 0; i < kIconImageCount; ++i)
        g_IconImages.images[i] = SharedImageCache::Acquire(std::string(IconPictureAt(i)->image));
}

void ReleaseIconImages() {
    // Must be paired one to one with HoldIconImages. A surplus call would drop the pictures while
    // other provinces still count on them.
    if (--g_IconImages.holders > 0) return;
    for (CSharedImage*& image : g_IconImages.images) {
        SharedImageCache::Release(image);
        image = nullptr;
    }
}

// Needs HoldIconImages to have run, as it reads the shared image slot directly. The caller owns
// the sprite.
CMapSprite* MakeIcon(int picture) {
    const IconPicture& pic = *IconPictureAt(picture);
    auto* s = new CMapSprite(g_IconImages.images[picture]);
    int frames = pic.frames;
    // The cities strip gets its frame count from its width: 400 pixels give 400 / 40 = 10 frames.
    // A missing image gives 1, and a strip narrower than 40 pixels gives 0, which is raised to 1
    // below.
    if (frames == 0) {
        const CSharedImage* image = s->GetImage();
        frames = image ? image->width / provinceicons::kCityFrameWidth : 1;
    }
    s->SetFrameCount(std::max(frames, 1));
    s->SetFrame(0);
    s->period = pic.period;
    return s;
}

// The palettes go on at the first draw of each picture. A picture comes
// with the screen's palette, so the name tells whether its own is on yet.
void UsePalette(CMapSprite* s, const char* palette) {
    if (!palette) return;
    const CPalette* current = s->GetPalette();
    // Comparing names keeps the palette lookup to the first draw; later draws find the right name
    // and skip it.
    if (!current || current->name != palette) s->SetPalette(GetPalette(palette));
}

void DrawIcon(CMapSprite* s, const char* palette, bool hidden, int x, int y, int pass) {
    UsePalette(s, palette);
    s->hidden = hidden;
    s->SetPosition(x, y);
    s->Draw(pass);
}

void EnsureIcons(CProvince& p) {
    // The first sprite stands for the whole set: all are made together and freed together. This
    // test also keeps a province from being counted twice as a holder.
    if (p.iconSprites[0]) return;
    HoldIconImages();
    for (int i = 0; i < 9; ++i)
        p.iconSprites[i] = MakeIcon(i);
    p.fortSprite = MakeIcon(9);
    p.siegeSprite = MakeIcon(10);
    p.buildSprite = MakeIcon(11);
    for (int i = 0; i < 2; ++i)
        p.canalOverlays[i] = MakeIcon(12 + i);
}

// The claimant's flag follows the claimant: a new picture whenever it
// changed since the flag was made.
CMapSprite* ClaimFlag(CProvince& p) {
    const std::string name = GetFlagBitmapName(p.claimant);
    if (p.claimantFlag) {
        // The image's cache name serves as the record of whose flag this is, so no separate
        // claimant number has to be kept in step.
        const CSharedImage* image = p.claimantFlag->GetImage();
        if (image && image->cacheName == name) return p.claimantFlag;
        delete p.claimantFlag;
        p.claimantFlag = nullptr;
    }
    auto* s = new CMapSprite(name);
    s->SetFrameCount(provinceicons::kClaimFlagFrames);
    s->period = kClaimFlagPeriod;
    s->subStep = 0;
    p.claimantFlag = s;
    return s;
}

// Frames come from outside input (building types, fort levels, the country
// table's icon numbers): one outside the strip is not shown.
bool ShowFrame(CMapSprite* s, int f) {
    // On refusal the sprite keeps its earlier frame, so a caller that draws anyway would show a
    // stale picture.
    if (f < 0 || f >= s->frameCount) return false;
    s->SetFrame(f);
    return true;
}

bool StateHasFactories(const CProvince& p) {
    // Only the state's first province answers yes, so the factory icon appears once per state and
    // not on each of its provinces.
    return p.state && p.state->GetFirstProvince() == &p && !p.state->factories.IsEmpty();
}

bool DisplayCountryMarks(const CProvince& p) {
    const int c = g_IconHooks.displayCountry ? g_IconHooks.displayCountry() : -1;
    const CCountry* country = GetCountryByIndex(c);
    return country && country->nationalProvinces.Contains(p.GetNumber());
}

void DrawRailroads(CProvince& p, int pass) {
    (void)pass;
    CImage* back = BackImage;
    if (!back) return;
    back->penColor = 0;
    int sx, sy;
    MapToScreenPoint(p.mapPoint.x, p.mapPoint.y, sx, sy);
    back->DrawSmoothLine(sx, sy, sx + 1, sy + 1);
    int ax, ay;
    MapToScreenPoint(p.iconPosition.x, p.iconPosition.y, ax, ay);
    for (int i = 0; i < p.adjacencyCount; ++i) {
        const CProvince* q = FindProvince(p.adjacency[i].neighbour);
        // A line needs track at both ends and the same owner on both sides, so a railroad stops at
        // the border.
        if (!q || q == &p || q->railroadLevel <= 0 || q->owner != p.owner) continue;
        int bx, by;
        MapToScreenPoint(q->iconPosition.x, q->iconPosition.y, bx, by);
        // Line thickness is the average level, rounded down: levels 2 and 3 give 5 / 2 = 2
        // parallel lines, one pixel apart. Both levels are at least 1 here, so at least one line
        // is drawn.
        const int copies = ZoomFlag() ? 1 : (p.railroadLevel + q->railroadLevel) / 2;
        for (int k = 0; k < copies; ++k)
            back->DrawLine(ax + k, ay, bx + k, by);
    }
}

} // namespace

SProvinceIconHooks& ProvinceIconHooks() {
    return g_IconHooks;
}
void ResetProvinceIconHooks() {
    g_IconHooks = SProvinceIconHooks();
}

bool ProvinceShowsHarbour(const CProvince& p) {
    // Callers use the harbour pointer straight after a yes, so this test has to stay first.
    if (!p.harbour) return false;
    if (p.controller) return true;
    // When no sea zone is found the lake test is false, and the port counts as lying on open sea.
    const CProvince* sea = FindProvince(p.portSeaZone);
    const bool lake = sea && sea->area == kAreaLake;
    return p.coastal && !lake && p.claimant > 0 && p.claim == kClaimCoalingStation;
}

void FreeProvinceIconSprites(CProvince& p) {
    // Read before the loop clears the slot. A province that never made its icons holds no pictures
    // and must not lower the count.
    const bool made = p.iconSprites[0] != nullptr;
    for (CMapSprite*& s : p.iconSprites) {
        delete s;
        s = nullptr;
    }
    for (CMapSprite** s : {&p.claimantFlag, &p.fortSprite, &p.siegeSprite, &p.buildSprite,
                           &p.canalOverlays[0], &p.canalOverlays[1]}) {
        delete *s;
        *s = nullptr;
    }
    if (made) ReleaseIconImages();
}

void ProvinceHookAnimate(CProvince& p, CZUEvent* message) {
    if (p.units) p.units->Animate(message);
    // The build and siege icons turn, the claimant's flag waves.
    for (CMapSprite* s : {p.buildSprite, p.siegeSprite, p.claimantFlag})
        if (s) s->HandleEvent(message);
}

int CProvince::DrawMapIcons(int pass, const GfxRect& clip) {
    (void)clip; // the map view's own clip rectangle bounds every sprite
    if (onScreen != 1) return 0;
    using namespace provinceicons;
    EnsureIcons(*this);
    const uint32_t flags = DisplayFlags();
    const bool hide = !IsVisible();
    const int ix = iconPosition.x, iy = iconPosition.y;

    // The canal overlay of a canal's province until the canal opens (every
    // other province passes at one look).
    const int canalAt = canal ? -1 : m_Id.id == kCanalProvinces[0] ? 0 : m_Id.id == kCanalProvinces[1] ? 1 : -1;
    // The index picks sprite, point and picture together: province 1002 gives 0 and province 1723
    // gives 1. A province whose canal is set gives -1 and skips the overlay.
    if (canalAt >= 0) {
        const int i = canalAt;
        CMapSprite* s = canalOverlays[i];
        s->SetPosition(kCanalPoints[i].x, kCanalPoints[i].y);
        SetMapColour(IsVisible() ? 0 : 32);
        if (flags & kIconCanals)
            DrawIcon(s, kCanals[i].palette, hide, kCanalPoints[i].x, kCanalPoints[i].y, pass);
    }
    if ((flags & kIconRailroads) && railroadLevel > 0 && !railHidden) DrawRailroads(*this, pass);
    if ((flags & kIconFactories) && StateHasFactories(*this))
        DrawIcon(iconSprites[kSmallInfrastructure], nullptr, hide, ix, iy, pass);
    if ((flags & kIconMarkedProvinces) && DisplayCountryMarks(*this))
        DrawIcon(iconSprites[kCircle], kIconPictures[kCircle].palette, hide, ix, iy, pass);
    // A controlled province loses its claim here, ahead of the flag test, so this happens even
    // with claim icons switched off.
    if (controller) claim = kClaimNone;
    if ((flags & kIconClaims) && claim != kClaimNone) {
        DrawIcon(ClaimFlag(*this), kClaimFlagPalette, hide, ix, iy - kClaimFlagRise, pass);
        static constexpr int kClaimIcons[5] = {-1, kCoalingStation, kMission, kColonialFort,
                                               kTradingPost};
        // Claims 1, 2, 3 and 4 pick pictures 5, 3, 4 and 6. The range test guards the table; any
        // other claim shows the flag alone.
        if (claim >= 1 && claim <= 4) {
            const int k = kClaimIcons[claim];
            DrawIcon(iconSprites[k], kIconPictures[k].palette, hide, ix, iy, pass);
        }
    }
    if (MapMode() == kMapModeCorruption && IsVisible() && corruptionBuilding) {
        CMapSprite* s = iconSprites[kCorruption];
        // Building types 50..58 map to frames 0..8 of the nine-frame strip; any other type draws
        // nothing.
        if (ShowFrame(s, corruptionBuilding->GetType() - 50))
            DrawIcon(s, kIconPictures[kCorruption].palette, hide, ix, iy, pass);
    }
    if (ProvinceShowsHarbour(*this)) {
        harbour->SetFrame(harbour->GetFrame());
        harbour->UsePicturePalette();
        harbour->hidden = hide;
        harbour->SetPosition(harbourPosition.x, harbourPosition.y);
        harbour->Draw(pass);
    }
    if (landFort > 0) {
        // Levels past the strip's last frame show the strongest fort.
        ShowFrame(fortSprite, std::min(landFort, fortSprite->frameCount - 1));
        DrawIcon(fortSprite, kForts.palette, hide, ix, iy, pass);
    }
    if (controller && controller->capital == m_Id.id) {
        CMapSprite* s = iconSprites[kCities];
        // The controller's capital decides whether the icon appears, but the owner's country
        // record decides which frame; without an owner it is frame 0.
        if (ShowFrame(s, owner ? GetCountryTagRecord(owner->GetIndex()).mapIconFrame : 0))
            DrawIcon(s, kIconPictures[kCities].palette, hide, ix, iy, pass);
    }
    // The hook has no hidden argument, so a province out of sight is skipped here instead of being
    // drawn with the hidden flag.
    if ((flags & kIconGoods) && g_IconHooks.drawGoodsIcon && !hide)
        g_IconHooks.drawGoodsIcon(goods, ix, iy, pass);
    if ((flags & kIconProjects) && project)
        DrawIcon(buildSprite, kBuild.palette, hide, ix, iy, pass);
    if (IsVisible() && MapMode() != 0)
        ConstructionListDrawAll(constructions, pass, static_cast<int>(flags));
    return 0;
}

int CProvince::DrawOverlay(int pass) {
    if (onScreen != 1 || !IsVisible() || !(DisplayFlags() & kIconSecondPass)) return 0;
    if (ProvinceShowsHarbour(*this)) harbour->ships.Draw(pass, 1);
    if (units) units->Draw(pass, 0);
    // Strictly between the ends: 0.4 shows the siege icon, while 0 and 1 do not.
    if (occupied > 0.0f && occupied < 1.0f) {
        // The siege sprite may not exist yet if this pass reaches the province before the icon
        // pass does.
        EnsureIcons(*this);
        DrawIcon(siegeSprite, kSiege.palette, false, mapPoint.x, mapPoint.y, pass);
    }
    return 0;
}

// --- Markers ---------------------------------------------------------------------------

CProvinceMarker::CProvinceMarker(int prov, CUnitSprite* s)
    : CGfxObject("d"), province(prov), sprite(s) {}

CProvinceMarker::~CProvinceMarker() {
    delete sprite;
}

CProvince* CProvinceMarker::OnScreenProvince() const {
    CProvince* p = FindProvince(province);
    return p && p->onScreen == 1 ? p : nullptr;
}

int CProvinceMarker::HandleEvent(CZUEvent* message) {
    if (IsFrontEndActive()) return kEventDeleteMe;
    return sprite ? sprite->HandleEvent(message) : 0;
}

int CProvinceMarker::Draw(int pass) {
    CProvince* p = FindProvince(province);
    if (!sprite || !p) return 0;
    sprite->GetMapSprite()->hidden = !p->IsVisible();
    // IsShown lets a derived marker appear while the second pass is switched off; being on screen
    // is required either way.
    if (p->onScreen == 1 && ((DisplayFlags() & kIconSecondPass) || IsShown())) sprite->Draw(pass);
    return 0;
}

namespace {
// The fading markers alive, in the order they were made.
std::vector<CFadingMarker*>& LiveFadingMarkers() {
    static std::vector<CFadingMarker*> live;
    return live;
}
} // namespace

CFadingMarker::CFadingMarker(int prov, CUnitSprite* s) : CProvinceMarker(prov, s) {
    LiveFadingMarkers().push_back(this);
}

CFadingMarker::~CFadingMarker() {
    auto& live = LiveFadingMarkers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void DeleteFadingMarkers() {
    // One walk of the layer list for all of them: a game that never ran its
    // animation clock can hold thousands.
    std::vector<CFadingMarker*> dying;
    // Swapping empties the live list first, so each destructor below searches an empty list
    // instead of thousands of entries, and the vector being walked stays unchanged.
    dying.swap(LiveFadingMarkers());
    if (dying.empty()) return;
    if (g_pLayerList) {
        const std::unordered_set<const CDrawable*> picked(dying.begin(), dying.end());
        // The markers leave the display list before they are deleted, so it is never left with
        // pointers to freed objects.
        g_pLayerList->RemoveAllWhere([&picked](const CDrawable* d) { return picked.count(d) != 0; });
    }
    for (auto it = dying.rbegin(); it != dying.rend(); ++it) delete *it;
}

int CFadingMarker::HandleEvent(CZUEvent* message) {
    if (IsFrontEndActive()) return kEventDeleteMe;
    if (message && message->GetId() == CAnimationTickEvent::kId) {
        // Negative steps count as 0, so a marker never grows younger. The tick is used up here and
        // not passed to the sprite.
        elapsed += std::max(message->GetInt(CValueEvent::kValueOffset), 0);
        // Alpha falls from 32 to 0 over the lifetime of 180: at 90 elapsed it is 32 - 16 = 16. A
        // step past the end, say to 200, would give -3 and is held at 0.
        if (sprite) sprite->GetMapSprite()->alpha = std::max(32 - elapsed * 32 / lifetime, 0);
        return elapsed >= lifetime ? kEventDeleteMe : 0;
    }
    return sprite ? sprite->HandleEvent(message) : 0;
}

int CFadingMarker::Draw(int pass) {
    const CProvince* p = FindProvince(province);
    // Skips the draw outright where the base class would only set the hidden flag. Ageing goes on
    // in HandleEvent meanwhile, so a marker can expire unseen.
    if (!p || !p->IsVisible()) return 0;
    return CProvinceMarker::Draw(pass);
}

// Call this while the unit is still whole: its province, owner and counter place are read here,
// once, and the marker keeps no link to the unit. The early exits come before anything is
// allocated. The marker takes over the figure; the returned pointer goes stale once the marker has
// faded and been deleted.
CFadingMarker* LeaveFadingMarker(const CUnit& unit) {
    if (!g_pLayerList || IsFrontEndActive()) return nullptr;
    if (g_IconHooks.unitEffectsOff && g_IconHooks.unitEffectsOff()) return nullptr;
    const CProvince* where = FindProvince(unit.province);
    if (!where) return nullptr;
    auto* figure = new CUnitSprite();
    const int set = unit.owner ? unit.owner->GetUnitSpriteSet() : 0;
    figure->SetKey(set, unit.IsNavy() ? kUnitSpriteTypeNone : kUnitSpriteTypeArmy, kUnitActionStand,
                   kUnitDirectionNone, 1);
    const SMapPoint at = CounterPoint(unit, 0);
    figure->SetPosition(at.x, at.y);
    auto* marker = new CFadingMarker(unit.province, figure);
    g_pLayerList->InsertSorted(marker, CFadingMarker::kDepth, 0);
    return marker;
}
