// A province's icons on the map: what the map window's icon pass and its
// overlay pass draw of a province (canal overlays, railroads, factory and
// marked-province icons, claims, corruption, the harbour, forts, the capital,
// goods, projects, constructions, units, ships in port and the siege icon),
// and the map markers tied to a province. The map view and the game screen
// stand above the world: what the icons read of them comes through the hook
// table below, which they fill when they are built.
#pragma once

#include <cstdint>
#include <functional>

#include "gfx/MapSprite.h"
#include "world/Province.h"

class CProvince;
class CUnit;
class CUnitList;
class CUnitSprite;

// Display-flag bits of the map view that the icons read.
enum : uint32_t {
    kIconSecondPass = 0x1,
    kIconCanals = 0x2,
    kIconClaims = 0x200,
    kIconGoods = 0x800,
    kIconMarkedProvinces = 0x1000,
    kIconFactories = 0x2000,
    kIconProjects = 0x20000,
    kIconRailroads = 0x80000,
};
constexpr int kMapModeCorruption = 11;

// The map window fills mapMode, displayFlags and zoomFlag, the game screen
// displayCountry, drawGoodsIcon and unitEffectsOff; an empty entry does what
// its comment says.
struct SProvinceIconHooks {
    // The map view's mode. Empty: 1.
    std::function<int()> mapMode;
    // The map view's display-flag word. Empty: 0 (nothing optional shows).
    std::function<uint32_t()> displayFlags;
    // The map view's zoom flag, set while the view is zoomed out (zoom 1..3):
    // a single railroad line. Empty: clear.
    std::function<bool()> zoomFlag;
    // The country selected for display in the in-game windows (-1: none).
    // Empty: none.
    std::function<int()> displayCountry;
    // Draws the goods icon of the local player's interface with the good's
    // frame at the map point. Empty: no goods icons.
    std::function<void(int goods, int mapX, int mapY, int pass)> drawGoodsIcon;
    // The options turn the fading markers of deleted units off. Empty: they
    // are shown.
    std::function<bool()> unitEffectsOff;
};
SProvinceIconHooks& ProvinceIconHooks();
void ResetProvinceIconHooks();

// Pictures of the province icons.
namespace provinceicons {
constexpr int kCircle = 0, kCorruption = 1, kRailStrip = 2, kMission = 3, kColonialFort = 4,
              kCoalingStation = 5, kTradingPost = 6, kCities = 7, kSmallInfrastructure = 8;
constexpr int kCityFrameWidth = 40;
constexpr int kClaimFlagFrames = 25;
constexpr int kClaimFlagRise = 20; // the claimant's flag stands this far above the icon
constexpr SMapPoint kCanalPoints[2] = {{17400, 4536}, {7632, 6116}};
constexpr int kCanalProvinces[2] = {1002, 1723};
} // namespace provinceicons

// The harbour condition shared by both passes: the province has a harbour
// and a controller, or it is a coastal port on an open sea whose claimant
// keeps a coaling station there.
bool ProvinceShowsHarbour(const CProvince& p);
// Deletes the province's icon sprites (made on its first draw).
void FreeProvinceIconSprites(CProvince& p);

// A marker tied to a province: draws its sprite while the province is on
// screen and either the second pass is on or the marker's own visibility
// test says yes; hidden while the province is not visible.
class CProvinceMarker : public CGfxObject {
public:
    // Takes the sprite (owned).
    CProvinceMarker(int province, CUnitSprite* sprite);
    ~CProvinceMarker() override;
    CProvinceMarker(const CProvinceMarker&) = delete;
    CProvinceMarker& operator=(const CProvinceMarker&) = delete;

    // 1 (delete me) while the front end is active; otherwise the sprite's
    // answer.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    virtual bool IsShown() const { return false; }

    int GetProvince() const { return province; }
    CUnitSprite* GetSprite() const { return sprite; }

protected:
    // The province, when it is one and on screen.
    CProvince* OnScreenProvince() const;

    int province;
    CUnitSprite* sprite;
};

// The marker left where a unit was destroyed: fades out over its lifetime
// in animation ticks and then asks to be deleted.
class CFadingMarker : public CProvinceMarker {
public:
    static constexpr int kLifetime = 180;
    static constexpr int kDepth = 401;

    CFadingMarker(int province, CUnitSprite* sprite);
    ~CFadingMarker() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetElapsed() const { return elapsed; }

private:
    int lifetime = kLifetime;
    int elapsed = 0;
};

// Puts a fading copy of the unit's figure on the display list (depth 401,
// pass 0) at its counter's place, unless the options turn the effect off.
// Answers the marker, or null when none was made.
CFadingMarker* LeaveFadingMarker(const CUnit& unit);
// Takes every fading marker still shown off the display list and deletes it
// (the game's end): only the display list holds them, and it keeps what it
// holds when it goes.
void DeleteFadingMarkers();
