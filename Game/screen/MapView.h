// The map view: the map's coordinate system (29952 x 11520 map pixels that
// wrap east-west, zoom levels 0..3 of 2^z map pixels per screen pixel), the
// part of the map on the screen, the selected province, and the map window
// that renders it in blocks of 32 x 32 screen pixels through a ring-buffer
// view image.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/GfxAccess.h"
#include "gfx/Sprite.h"
#include "world/Province.h"

class CImage;
class CMiniMap;

// Map points and screen points share one type.
using SPoint = SMapPoint;

constexpr int kMapMaxX = kMapWidth - 1;  // 29951
constexpr int kMapMaxY = kMapHeight - 1; // 11519
constexpr int kOffMapY = kMapHeight;     // ScreenToMap's answer for a point off the map
constexpr int kMaxZoom = 3;

struct SMapViewState {
    int left = 0, top = 0, right = 0, bottom = 0; // on the screen
    int columns = 0, rows = 0;                    // blocks of the view
    int zoom = 0;
    // The centre that goes with the first origin on a 1024 x 768 view.
    int centreX = 8816 + 512, centreY = 2600 + 384;
    int originX = 8816, originY = 2600;
    int lastOriginX = -1, lastOriginY = -1;
    uint8_t horizontalMode = 1; // 0 keeps the view inside, 1 wraps, else clamps the centre
    int selected = 1;           // 0: none
    bool mapDirty = true;
    bool fullRedraw = false;
    // The icon pass changed a province's map colour (a closed canal's):
    // the blocks drawn with the colour before (those around the provinces
    // listed) are rendered again next frame, as a full render would draw
    // them.
    bool recolouredByIcons = false;
    std::vector<int> recoloured;
    int scrollDx = 0, scrollDy = 0;     // edge-scroll offsets of the scroll keys
    CImage* image = nullptr;            // the ring-buffer view image
    std::vector<uint8_t> dirty;         // rows x columns
    GfxRect carried;                    // kept from the previous frame
};

// The view state (read-only outside the map module).
const SMapViewState& MapView();
// Back to the start state and without a view image (tests, shutdown).
void ResetMapView();

// (Re)builds the view for the rectangle from a to b, or the whole screen for
// null points: rounded to whole blocks, a fresh view image and dirty-block
// buffer, zoom 0, and a full render next.
void SetupMapView(const SPoint* a = nullptr, const SPoint* b = nullptr);

SPoint ScreenToMap(int sx, int sy);
bool MapToScreen(int mx, int my, SPoint& out);
SPoint MapToScreenPoint(int mx, int my);
SPoint GetMapViewOrigin();
// The origin and the view image's size, read together (also from the timer
// thread).
struct SMapViewSnapshot {
    int originX = 0, originY = 0, width = 0, height = 0;
};
SMapViewSnapshot GetMapViewSnapshot();

bool ScrollMapTo(int x, int y);
void ScrollMapBy(int dx, int dy);
// Centres the view on a province and redraws the map; nothing for an id
// outside the province range.
void CentreMapOnProvince(int id);
void SetMapZoom(int z);
int GetMapZoom();
bool ZoomMapIn();
bool ZoomMapOut();
// How the centre is kept: 0 inside the map, 1 wrapping, else on the map.
void SetHorizontalMode(int mode);

// Province ids from saves, scripts and windows: outside 1..2863 (after -1
// becomes 1 where said) nothing changes.
bool SelectProvince(int id);
void SelectProvinceAtScreen(int sx, int sy);
void DeselectProvince();
int SelectedProvince();
void InvalidateMap();
void MarkAllProvincesDirty();
bool IsProvinceInView(int id);
// Centre of the province's bounding box; -1 is taken as 1; an id outside
// 1..2863 answers (0, 0).
SPoint GetProvinceCentre(int id);
int ProvinceAtMapPixel(int x, int y);

SPoint MapToMinimap(int x, int y);
SPoint MinimapToMap(int x, int y);

// The map window: one instance behind the whole in-game interface.
class CMapWindow : public CGfxObject {
public:
    CMapWindow();
    ~CMapWindow() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    // Key messages (22): the arrow keys scroll one block on the next tick,
    // key 82 reloads the colour scales. Never takes the message.
    int HandleKey(CZUEvent* message);
};

CMapWindow* GetMapWindow();
void CreateMapWindow();
void DeleteMapWindow();
// The map window enters the display list at (100, 0), (250, 2), (500, 4)
// and (2150, 3); Leave takes it out.
void EnterMapWindowInDisplayList();
void LeaveMapWindowFromDisplayList();

// The minimap, owned by the map module (null before LoadMap).
CMiniMap* GetMiniMap();
void CreateMiniMap();
void DeleteMiniMap();

// The saved interface block's view: a zoom outside 0..3 or a mode that does
// not exist is reported and replaced (zoom 0, mode 1); the centre passes
// through ScrollMapTo's clamps.
void RestoreSavedMapView(int zoom, int x, int y, int mode);
// Fills the start-up seams of the map window, its place among the game-id
// receivers and the running game's map hooks.
void InstallMapViewHooks();
