/*
 * Draws the route of a moving unit as a shaded band that grows along its path, and keeps one arrow
 * for each unit of the synced country that has a path. SyncMoveArrows compares a unit's path with
 * the one last seen and either drops a waypoint or rebuilds the arrow through Hide, ClearPath,
 * AddWaypoint, BuildSpline and Show, in that order. Draw then takes the curve from map pixels to
 * screen points, triangles and finally recorded runs, redoing a stage only when its inputs
 * changed. Ramps, marker and palette are shared by the arrows, so LoadMoveArrows comes first.
 */
#include "screen/MoveArrow.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/IdTable.h"
#include "core/LayerList.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "military/Unit.h"
#include "military/UnitGeometry.h"
#include "military/UnitWorld.h"
#include "screen/MapView.h"
#include "world/Country.h"

namespace {

constexpr int kHalfBand = 6; // the band is 12 map pixels wide
constexpr int kRampSize = 256;
constexpr double kPi = 3.14159265358979323846;

// Owned through plain pointers: LoadMoveArrows creates the marker and palette, UnloadMoveArrows
// deletes them. A change of generation makes bands built with older ramps stale, because it is
// part of SBandKey.
struct SArrowShared {
    uint16_t red[kRampSize] = {};
    uint16_t green[kRampSize] = {};
    CSprite* marker = nullptr;
    CPalette* palette = nullptr; // the marker's own colours
    int generation = 0;          // counts the fillings of the ramps
} g_Shared;

// The arrows of the local player's units, by unit id.
using ArrowKey = std::pair<int, int>;
// The path holds the ids as they stood at the last sync. It is the only record by which
// SyncMoveArrows tells an arrival from a new order.
struct SArrowEntry {
    std::unique_ptr<CMoveArrow> arrow;
    std::vector<int> path;
};
std::map<ArrowKey, SArrowEntry> g_Arrows;

ArrowKey KeyOf(const CObjectId& id) {
    return {id.type, id.id};
}

int ShortDx(int dx) {
    return WrapDeltaX(dx);
}

// A map point on the screen; x first brought onto the map, since the curve
// may run past either edge where it crosses the seam.
SPoint ToScreen(int mx, int my) {
    // The % operator keeps the sign, so a point 5 pixels left of the map gives -5 and needs the
    // width added to land 5 pixels from the right edge.
    mx %= kMapWidth;
    if (mx < 0) mx += kMapWidth;
    return MapToScreenPoint(mx, my);
}

} // namespace

// Each sector is 45 degrees wide and centred on its direction, so the limits are odd multiples of
// 22.5 degrees. A step of (10, -10) has the angle -45, between -3e and -e, and gives 1. West
// straddles the jump from 180 to -180 and so needs two tests. A step of (0, 0) has angle 0 and
// gives 2.
int ArrowDirection(int dx, int dy) {
    const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    const double e = kPi / 8;
    if (a < -7 * e || a >= 7 * e) return 6;
    if (a < -5 * e) return 7;
    if (a < -3 * e) return 0;
    if (a < -e) return 1;
    if (a < e) return 2;
    if (a < 3 * e) return 3;
    if (a < 5 * e) return 4;
    return 5;
}

// With 24 ticks a day, a leg from today to four days ahead has ta = 0 and tb = 96; at tick 12 the
// result is 16 * 12 / 96 = 2 points.
int ArrowProgress(const CDate& legStart, const CDate& legArrival, const CDate& today,
                  int ticksPerDay, int nowTicks, int initialLegs) {
    // A negative leg count, as after ClearPath, becomes 0, which pins the result to 0 and keeps
    // the clamp's upper bound from falling below its lower one.
    const int most = kArrowPointsPerLeg * std::max(initialLegs, 0);
    const CDate a = today.IsAfter(legStart) ? today : legStart;
    const CDate b = a.IsAfter(legArrival) ? a : legArrival;
    // Widened to 64 bits before multiplying, so a distant date cannot overflow. A leg that starts
    // after today has ta above nowTicks; its negative progress is clamped to 0.
    const int64_t ta = static_cast<int64_t>(a.DayCount() - today.DayCount()) * ticksPerDay;
    const int64_t tb = static_cast<int64_t>(b.DayCount() - today.DayCount()) * ticksPerDay;
    int64_t progress;
    if (tb <= ta)
        progress = nowTicks >= ta ? most : 0; // due at once: no division by a zero length
    else
        progress = kArrowPointsPerLeg * (nowTicks - ta) / (tb - ta);
    return static_cast<int>(std::clamp<int64_t>(progress, 0, most));
}

void LoadMoveArrows() {
    // Frees the previous marker and palette, so loading again, for instance after a change of
    // pixel format, leaks nothing.
    UnloadMoveArrows();
    ++g_Shared.generation;
    for (int i = 0; i < kRampSize; ++i) {
        // Half a sine wave: dark at index 0, full at 128 and nearly dark again at 255. Laid across
        // the band it gives dark edges and a bright middle.
        const double s = std::sin(i * kPi / kRampSize);
        if (PixelFormat == 0) {
            // Format 0 packs 5-6-5 bits, the other branch 5-5-5. Full red at index 128 is
            // therefore 31 << 11 here and 31 << 10 there, and green has 63 steps here but 31
            // there.
            g_Shared.red[i] = static_cast<uint16_t>(static_cast<int>(s * 31 + 0.5) << 11);
            g_Shared.green[i] = static_cast<uint16_t>(static_cast<int>(s * 63 + 0.5) << 5);
        } else {
            g_Shared.red[i] = static_cast<uint16_t>(static_cast<int>(s * 31 + 0.5) << 10);
            g_Shared.green[i] = static_cast<uint16_t>(static_cast<int>(s * 31 + 0.5) << 5);
        }
    }
    g_Shared.marker = new CSprite(kArrowMarkerFile);
    g_Shared.marker->SetFrameCount(kArrowMarkerFrames);
    // An 8-bit marker is drawn through the colours of its own file.
    if (CSharedImage* image = g_Shared.marker->GetImage(); image && image->bytesPerPixel == 1) {
        g_Shared.palette = new CPalette;
        if (g_Shared.palette->LoadBmpColours(kArrowMarkerFile))
            g_Shared.palette->BuildShadeTables();
        g_Shared.marker->SetPalette(g_Shared.palette);
    }
}

void UnloadMoveArrows() {
    // Destroying the arrows runs Hide in each destructor, which takes the visible ones off the
    // layer list. The marker then goes before the palette it was given.
    g_Arrows.clear();
    delete g_Shared.marker;
    g_Shared.marker = nullptr;
    delete g_Shared.palette;
    g_Shared.palette = nullptr;
    std::fill(std::begin(g_Shared.red), std::end(g_Shared.red), uint16_t{0});
    std::fill(std::begin(g_Shared.green), std::end(g_Shared.green), uint16_t{0});
    ++g_Shared.generation;
}

const uint16_t* MoveArrowRamp(bool green) {
    return green ? g_Shared.green : g_Shared.red;
}

// ---- the arrow -----------------------------------------------------------------------------

CMoveArrow::CMoveArrow(const CObjectId& unit) : m_Unit(unit) {}

CMoveArrow::~CMoveArrow() {
    // The layer list is given a plain pointer to the arrow, so the arrow has to be taken off it
    // before the memory goes.
    Hide();
}

int CMoveArrow::HandleEvent(CZUEvent* message) {
    if (!message || message->GetId() != CAnimationTickEvent::kId) return kEventNotTaken;
    const int ticks = message->GetInt(CValueEvent::kValueOffset);
    const int count = static_cast<int>(m_Points.size());
    // The sum is formed in 64 bits and capped at the curve's length, so a large tick count
    // completes the band without overflow. From the 1 set by Show, a two-leg curve of 32 points is
    // complete after 31 ticks.
    if (ticks > 0) m_Grown = static_cast<int>(std::min<int64_t>(int64_t{m_Grown} + ticks, count));
    UpdateProgress();
    return kEventNotTaken;
}

void CMoveArrow::ClearPath() {
    m_Waypoints.clear();
    m_Points.clear();
    m_Screen.valid = false;
    m_Grown = 0;
    m_Progress = 0;
    // The -1 makes the next BuildSpline count the legs afresh and reset m_DroppedLegs. Without it
    // the new path would keep the old path's limit on progress.
    m_InitialLegs = -1;
}

// Adding a point also settles the one before it, whose tangent and direction depend on what
// follows. For (0,0), (10,0), (10,10) the tangents end as (10,0), (5,5) and (0,10), and the middle
// point gets direction 4. The last point keeps direction 0, which is harmless since Draw puts no
// marker on either end.
void CMoveArrow::AddWaypoint(SMapPoint point, bool marker) {
    SArrowWaypoint p;
    p.x = point.x;
    p.y = point.y;
    p.marker = marker ? 1 : 0;
    m_Screen.valid = false;
    const size_t n = m_Waypoints.size();
    if (n > 0) {
        SArrowWaypoint& q = m_Waypoints[n - 1];
        const int dx = ShortDx(p.x - q.x), dy = p.y - q.y;
        if (n > 1) {
            const SArrowWaypoint& r = m_Waypoints[n - 2];
            q.tangentX = static_cast<float>(ShortDx(p.x - r.x)) / 2.0f;
            q.tangentY = static_cast<float>(p.y - r.y) / 2.0f;
        } else {
            q.tangentX = static_cast<float>(dx);
            q.tangentY = static_cast<float>(dy);
        }
        q.direction = ArrowDirection(dx, dy);
        p.tangentX = static_cast<float>(dx);
        p.tangentY = static_cast<float>(dy);
    }
    m_Waypoints.push_back(p);
}

void CMoveArrow::BuildSpline() {
    // Only the first build after ClearPath sets the leg count. Rebuilds from DropFirstWaypoint
    // leave it alone, so it still tells the length of the path as ordered.
    if (m_InitialLegs < 0) {
        m_DroppedLegs = 0;
        m_InitialLegs = std::max(static_cast<int>(m_Waypoints.size()) - 1, 0);
    }
    m_Points.clear();
    m_Screen.valid = false;
    const size_t n = m_Waypoints.size();
    if (n < 2) return;
    m_Points.reserve(kArrowPointsPerLeg * (n - 1));
    for (size_t j = 0; j + 1 < n; ++j) {
        const SArrowWaypoint& p0 = m_Waypoints[j];
        const SArrowWaypoint& p1 = m_Waypoints[j + 1];
        // The leg is measured from p0 by the wrapped difference, not to p1.x itself, so the curve
        // stays continuous across the seam and may leave the map's x range. ToScreen folds it
        // back.
        const float dx = static_cast<float>(ShortDx(p1.x - p0.x));
        const float dy = static_cast<float>(p1.y - p0.y);
        // Per axis: H(t) = P0 + T0 t + (3d - 2 T0 - T1) t^2 + (T0 + T1 - 2d) t^3.
        const float bx = 3 * dx - 2 * p0.tangentX - p1.tangentX;
        const float cx = p0.tangentX + p1.tangentX - 2 * dx;
        const float by = 3 * dy - 2 * p0.tangentY - p1.tangentY;
        const float cy = p0.tangentY + p1.tangentY - 2 * dy;
        float mx = static_cast<float>(p0.x), my = static_cast<float>(p0.y);
        float ux = 1.0f, uy = 0.0f;
        for (int k = 0; k < kArrowPointsPerLeg; ++k) {
            // The parameter runs from 0.1 at k = 0 to 1.0375 at k = 15. On a straight leg of 160
            // pixels with both tangents 160, bx and cx are 0 and the points lie at x = 16 to 166.
            const float t = 0.1f + static_cast<float>(k) / kArrowPointsPerLeg;
            const float nx = static_cast<float>(p0.x) + t * (p0.tangentX + t * (bx + t * cx));
            const float ny = static_cast<float>(p0.y) + t * (p0.tangentY + t * (by + t * cy));
            const float len = std::hypot(nx - mx, ny - my);
            // Two points in one place keep the direction of the step before.
            if (len > 0.0f) {
                ux = (nx - mx) / len;
                uy = (ny - my) / len;
            }
            SArrowPoint s;
            // The sides stand at right angles to the step, at its starting point. Going east, (ux,
            // uy) = (1, 0), so side a lies 6 pixels below the curve and side b 6 above.
            s.ax = static_cast<int32_t>(mx - kHalfBand * uy);
            s.ay = static_cast<int32_t>(my + kHalfBand * ux);
            s.bx = static_cast<int32_t>(mx + kHalfBand * uy);
            s.by = static_cast<int32_t>(my - kHalfBand * ux);
            s.cx = static_cast<int32_t>(nx);
            s.cy = static_cast<int32_t>(ny);
            m_Points.push_back(s);
            mx = nx;
            my = ny;
        }
    }
}

void CMoveArrow::DropFirstWaypoint() {
    if (m_Waypoints.empty()) return;
    m_Waypoints.erase(m_Waypoints.begin());
    // The curve loses its first 16 points, so the grown length shrinks by as many and the head
    // stays in place: 32 of 48 becomes 16 of 32. The remaining waypoints keep their tangents, so
    // the rest of the curve does not change shape.
    m_Grown = std::max(m_Grown - kArrowPointsPerLeg, 1);
    ++m_DroppedLegs;
    BuildSpline();
}

void CMoveArrow::Show(bool animate) {
    if (m_Visible) return;
    // Takes the length from m_Points, so BuildSpline has to run first. A start at 1 draws nothing
    // until the next animation tick, as Draw needs at least two points.
    m_Grown = animate ? 1 : static_cast<int>(m_Points.size());
    m_Visible = true;
    if (g_pLayerList) g_pLayerList->InsertSorted(this, kArrowDepth, 0);
}

void CMoveArrow::Hide() {
    if (!m_Visible) return;
    m_Visible = false;
    if (g_pLayerList) g_pLayerList->RemoveAllFor(this);
}

void CMoveArrow::UpdateProgress() {
    // Looked up by id on each call instead of keeping a pointer, as the unit may be gone before
    // its arrow is.
    const CUnit* unit =
        m_Unit.IsNull() ? nullptr : dynamic_cast<CUnit*>(CIdTable::FindById(m_Unit));
    const CGameClock* clock = GetGameClock();
    if (!unit || !clock) {
        m_Progress = 0;
        return;
    }
    const int perDay = clock->GetTicksPerDay();
    const int now = static_cast<int>(clock->GetDayFraction() * static_cast<float>(perDay));
    m_Progress =
        ArrowProgress(unit->legStart, unit->legArrival, UnitToday(), perDay, now, m_InitialLegs);
}

int CMoveArrow::Draw(int pass) {
    if (pass != 0) return 0;
    CImageBase* target = m_Target ? m_Target : BackImage;
    if (!target || m_Points.empty() || m_Grown <= 1) return 0;
    UpdateProgress();
    const int zoom = GetMapZoom();
    // The shadow offset shrinks with the zoom: (4, 6) at 0, (2, 3) at 1, (1, 1) at 2.
    const int dx = 4 >> zoom, dy = 6 >> zoom;
    PrepareBand(*target, dx, dy);
    if (!m_Band.empty()) {
        const bool kept = m_BandKept && m_BandShadow.x == dx && m_BandShadow.y == dy;
        if (!kept || !target->DrawRuns(m_BandRuns)) {
            // The path for bands without usable runs. The shadow goes first so that the band
            // covers it where they overlap.
            target->FillTriangles(m_Band.data(), m_Band.size(), kRampSize, dx, dy);
            target->FillTriangles(m_Band.data(), m_Band.size(), kRampSize, 0, 0);
        }
    }

    CSprite* marker = g_Shared.marker;
    if (!marker) return 0;
    const int w = marker->GetFrameWidth(), h = marker->GetHeight();
    // All arrows share this one sprite, so target, frame and position are set anew before it is
    // drawn.
    marker->SetTargetSurface(target);
    for (size_t k = 1; k + 1 < m_Waypoints.size(); ++k) {
        const SArrowWaypoint& p = m_Waypoints[k];
        if (!p.marker) continue;
        const SPoint at = ToScreen(p.x, p.y);
        const int left = at.x - w / 2, top = at.y - h / 2;
        // Only markers wholly on the target: the blitters wrap at its edges.
        if (left < 0 || top < 0 || left + w > target->width || top + h > target->height) continue;
        marker->SetFrame(std::clamp(p.direction, 0, kArrowMarkerFrames - 1));
        marker->SetPosition(left, top);
        marker->Draw(0);
    }
    return 0;
}

void CMoveArrow::PrepareBand(const CImageBase& target, int dx, int dy) {
    const bool mapped = MapScreenCurve();
    // Everything the triangles or their runs depend on. The mapping count stands in for the screen
    // points, so no point list has to be compared.
    SBandKey key;
    key.screen = m_ScreenMappings;
    key.grown = m_Grown;
    key.progress = m_Progress;
    key.ramps = g_Shared.generation;
    key.width = target.width;
    key.height = target.height;
    if (m_BandBuilt && !mapped && key == m_BandKey) {
        // The second frame alike: the triangles are walked once more, into
        // runs that later frames copy. A band that changes every frame (a
        // scrolling view) is filled straight away instead.
        if (!m_BandKept) {
            m_BandKept = target.RecordShadedTriangles(m_Band.data(), m_Band.size(), kRampSize, dx,
                                                      dy, m_BandRuns) != 0;
            m_BandShadow = {dx, dy};
        }
        return;
    }
    // First frame with this key: Draw fills the triangles directly. Clearing m_BandKept keeps it
    // from copying runs that belong to the old band.
    BuildBand();
    m_BandBuilt = true;
    m_BandKey = key;
    m_BandKept = false;
}

bool CMoveArrow::MapScreenCurve() {
    if (m_Points.empty()) return false;
    // The mapping is a shift for one view origin and zoom, so where the
    // first point lands tells whether the kept screen points still hold.
    const SPoint first = ToScreen(m_Points[0].ax, m_Points[0].ay);
    const SPoint origin = GetMapViewOrigin();
    const int zoom = GetMapZoom();
    if (m_Screen.valid && m_Screen.first.x == first.x && m_Screen.first.y == first.y &&
        m_Screen.origin.x == origin.x && m_Screen.origin.y == origin.y && m_Screen.zoom == zoom &&
        m_Screen.points.size() == 3 * m_Points.size())
        return false;
    m_Screen.points.clear();
    m_Screen.points.reserve(3 * m_Points.size());
    for (const SArrowPoint& p : m_Points) {
        m_Screen.points.push_back(ToScreen(p.ax, p.ay));
        m_Screen.points.push_back(ToScreen(p.bx, p.by));
        m_Screen.points.push_back(ToScreen(p.cx, p.cy));
    }
    m_Screen.valid = true;
    m_Screen.origin = origin;
    m_Screen.first = first;
    m_Screen.zoom = zoom;
    // Changes the band key, so the triangles are rebuilt even when the number of points is the
    // same.
    ++m_ScreenMappings;
    return true;
}

void CMoveArrow::BuildBand() {
    m_Band.clear();
    const int count = static_cast<int>(m_Points.size());
    const int grown = std::min(m_Grown, count);
    if (grown <= 1 || m_Screen.points.size() != 3 * m_Points.size()) return;
    const std::vector<SPoint>& screen = m_Screen.points;
    // Point j owns three neighbouring entries: j = 5 has side a at 15, side b at 16 and the centre
    // at 17.
    auto sideA = [&](int j) { return screen[3 * static_cast<size_t>(j)]; };
    auto sideB = [&](int j) { return screen[3 * static_cast<size_t>(j) + 1]; };
    auto centre = [&](int j) { return screen[3 * static_cast<size_t>(j) + 2]; };
    auto add = [&](SPoint a, SPoint b, SPoint c, int ua, int ub, int uc, const uint16_t* ramp) {
        m_Band.push_back({{a.x, b.x, c.x}, {a.y, b.y, c.y}, {ua, ub, uc}, ramp});
    };

    SPoint curA = sideA(0), curB = sideB(0);
    const int legs = static_cast<int>(m_Waypoints.size()) - 1;
    for (int leg = 0; leg < legs; ++leg) {
        const int base = leg * kArrowPointsPerLeg;
        if (base >= grown) break;
        const int last = base + kArrowPointsPerLeg - 1;
        // A leg with no marker at either end is left out of the band; the edge moves to its last
        // point so that the next leg starts from there.
        if (!m_Waypoints[leg].marker && !m_Waypoints[leg + 1].marker) {
            if (last >= count) break;
            curA = sideA(last);
            curB = sideB(last);
            continue;
        }
        // Each step of the curve: two triangles across its diagonal.
        for (int j = std::max(base, 1); j <= last && j < grown; ++j) {
            const SPoint newA = sideA(j), newB = sideB(j);
            const uint16_t* ramp = MoveArrowRamp(j < m_Progress);
            // Side a has ramp index 0 and side b 255, so the shading runs across the band. Steps
            // below m_Progress are green. A grown length of 16 gives 15 steps, hence 30 triangles,
            // plus 2 for the head.
            add(curA, newA, curB, 0, 0, 255, ramp);
            add(newB, curB, newA, 255, 255, 0, ramp);
            curA = newA;
            curB = newB;
        }
    }
    // The head, always red.
    const SPoint tip = centre(grown - 1), back = centre(grown - 2);
    const uint16_t* red = MoveArrowRamp(false);
    // The head spans the last curve step: its outer corners are the band's final edge, and index
    // 128 at the back gives it the bright middle.
    add(curA, tip, back, 0, 0, 128, red);
    add(curB, back, tip, 0, 128, 0, red);
}

// ---- the arrows of a country's units ------------------------------------------------------

void SyncMoveArrows(const CCountry* country) {
    // Arrows still wanted are moved in here. After the swap this map holds the leftovers, whose
    // destructors hide them when the function returns; a null country drops all arrows this way.
    std::map<ArrowKey, SArrowEntry> kept;
    if (country) {
        for (CUnit* unit : country->units) {
            if (!unit || unit->deleted || unit->path.IsEmpty()) continue;
            const ArrowKey key = KeyOf(unit->GetId());
            std::vector<int> path;
            for (int id : unit->path)
                path.push_back(id);
            auto found = g_Arrows.find(key);
            SArrowEntry entry;
            if (found != g_Arrows.end()) entry = std::move(found->second);
            if (!entry.arrow) entry.arrow = std::make_unique<CMoveArrow>(unit->GetId());
            CMoveArrow& arrow = *entry.arrow;
            // Going from {5, 7, 9} to {7, 9} is an arrival. Going straight to {9} is not and
            // rebuilds the arrow. The size test comes first, so begin() + 1 is valid; an unchanged
            // path enters neither branch.
            const bool arrived = entry.path.size() == path.size() + 1 &&
                                 std::equal(path.begin(), path.end(), entry.path.begin() + 1);
            if (arrived) {
                arrow.DropFirstWaypoint();
            } else if (path != entry.path) {
                // A new path: the band grows out from the unit.
                arrow.Hide();
                arrow.ClearPath();
                const std::vector<SMapPoint> points = MovePathPoints(*unit);
                for (const SMapPoint& p : points)
                    arrow.AddWaypoint(p, true);
                arrow.BuildSpline();
                arrow.Show(true);
            }
            entry.path = std::move(path);
            kept.emplace(key, std::move(entry));
        }
    }
    // What is left belongs to units that stopped or are gone.
    g_Arrows.swap(kept);
}

// The arrow stays owned by g_Arrows. The pointer lasts only until a sync drops the unit or
// UnloadMoveArrows runs, so it should not be stored.
CMoveArrow* FindMoveArrow(const CObjectId& unit) {
    const auto found = g_Arrows.find(KeyOf(unit));
    return found == g_Arrows.end() ? nullptr : found->second.arrow.get();
}

int MoveArrowCount() {
    return static_cast<int>(g_Arrows.size());
}
