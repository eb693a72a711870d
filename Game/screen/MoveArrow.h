// The path of a moving unit on the map: a shaded band along a smooth curve
// through the provinces of its path, ending in a head, with a direction
// marker at every intermediate province. The band grows out from the unit
// when it appears and turns from red to green along the part of the current
// leg already travelled.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Date.h"
#include "core/ObjectId.h"
#include "gfx/ImageBase.h"
#include "gfx/Sprite.h"
#include "world/Province.h"

class CCountry;
class CImageBase;
class CUnit;

// One point the path passes through (map pixels), with the direction
// (0 north .. 7 north-west, clockwise) of the leg that leaves it.
struct SArrowWaypoint {
    int32_t x = 0, y = 0;
    int32_t direction = 0;
    uint8_t marker = 0;
    float tangentX = 0.0f, tangentY = 0.0f;
};

// One point of the curve: the two sides of the band at the previous point
// and the new point on the curve (map pixels).
struct SArrowPoint {
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    int32_t cx = 0, cy = 0;
};

constexpr int kArrowPointsPerLeg = 16;
constexpr int kArrowDepth = 350;
constexpr const char* kArrowMarkerFile = "gfx\\map\\T-MAP_ARROWS.bmp";
constexpr int kArrowMarkerFrames = 8;

// The direction sector of a step (screen y grows downward): 0 north,
// 1 north-east, 2 east ... 7 north-west. dx is taken as given.
int ArrowDirection(int dx, int dy);

// Points travelled on the current leg: the leg runs from legStart (today
// when it began earlier) to legArrival (no earlier than that), counted in
// ticks from the start of today; nowTicks is the part of today gone by.
// Kept within 0 .. 16 x initialLegs; a leg due at once counts as travelled.
int ArrowProgress(const CDate& legStart, const CDate& legArrival, const CDate& today,
                  int ticksPerDay, int nowTicks, int initialLegs);

// The marker sprite and the two colour ramps, for the current pixel format,
// from game start to game end. Unloading also deletes the arrows of the
// local player's units.
void LoadMoveArrows();
void UnloadMoveArrows();
// The red or the green ramp (256 entries); all black before LoadMoveArrows.
const uint16_t* MoveArrowRamp(bool green);

class CMoveArrow : public CGfxObject {
public:
    // An empty, hidden arrow of the unit with that id (the null id: an arrow
    // of no unit, which never shows progress).
    explicit CMoveArrow(const CObjectId& unit = kNullId);
    ~CMoveArrow() override;
    CMoveArrow(const CMoveArrow&) = delete;
    CMoveArrow& operator=(const CMoveArrow&) = delete;

    // The animation tick grows the band by its tick count and updates the
    // progress; every other message is left alone.
    int HandleEvent(CZUEvent* message) override;
    const char* GetName() const override { return "CMoveArrow"; }
    // Pass 0: the shadow, the band, the head, the markers on the back buffer.
    int Draw(int pass) override;

    void ClearPath();
    void AddWaypoint(SMapPoint point, bool marker);
    void BuildSpline();
    // The unit reached the next province.
    void DropFirstWaypoint();
    void Show(bool animate);
    void Hide();
    // Progress from the unit's leg dates and the clock.
    void UpdateProgress();

    // Draws onto that image instead of the back buffer (null: the back buffer).
    void SetTarget(CImageBase* image) { m_Target = image; }

    const std::vector<SArrowWaypoint>& Waypoints() const { return m_Waypoints; }
    const std::vector<SArrowPoint>& Points() const { return m_Points; }
    int GetGrownLength() const { return m_Grown; }
    int GetProgress() const { return m_Progress; }
    void SetProgress(int points) { m_Progress = points; }
    int GetDroppedLegs() const { return m_DroppedLegs; }
    int GetInitialLegs() const { return m_InitialLegs; }
    bool IsVisible() const { return m_Visible; }
    const CObjectId& GetUnitId() const { return m_Unit; }

private:
    // The band's triangles (shadow and band share them) from the curve's
    // screen points, which are mapped again only when the curve or the view
    // changed; the runs of the shadow (offset by dx, dy) and the band are
    // kept while the triangles, the ramps and the target's size stay.
    void PrepareBand(const CImageBase& target, int dx, int dy);
    bool MapScreenCurve();
    void BuildBand();

    // The curve's sides and centres on the screen (a, b, c per point), kept
    // between frames with what they were mapped for.
    struct SScreenCurve {
        bool valid = false;
        SMapPoint origin{0, 0}, first{0, 0};
        int zoom = 0;
        std::vector<SMapPoint> points;
    } m_Screen;
    std::vector<GfxTriangle> m_Band;
    struct SBandKey {
        uint64_t screen = 0; // counts the mappings of the curve
        int grown = 0, progress = 0, ramps = 0, width = 0, height = 0;
        bool operator==(const SBandKey&) const = default;
    } m_BandKey;
    uint64_t m_ScreenMappings = 0;
    bool m_BandBuilt = false; // m_Band holds the triangles for m_BandKey
    bool m_BandKept = false;  // m_BandRuns holds their shadow and colour runs
    GfxRuns m_BandRuns;
    SMapPoint m_BandShadow{0, 0}; // the shadow offset the runs were made with

    std::vector<SArrowWaypoint> m_Waypoints;
    std::vector<SArrowPoint> m_Points;
    int m_Grown = 0;
    int m_Progress = 0;
    int m_DroppedLegs = 0;
    int m_InitialLegs = -1; // -1: forgotten, set by the next BuildSpline
    bool m_Visible = false;
    CObjectId m_Unit;
    CImageBase* m_Target = nullptr;
};

// The arrows of a country's moving units follow their paths: a new path
// builds and shows (growing) its unit's arrow, an arrival drops the
// waypoint reached, a unit that stopped or left loses its arrow. The game
// screen runs it for the local player's country on each animation tick.
void SyncMoveArrows(const CCountry* country);
// The arrow kept for that unit, or null.
CMoveArrow* FindMoveArrow(const CObjectId& unit);
int MoveArrowCount();
