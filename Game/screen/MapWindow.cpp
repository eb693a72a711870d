#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/CriticalError.h"
#include "core/LayerList.h"
#include "core/MessageHooks.h"
#include "core/Seams.h"
#include "core/ZUEvent.h"
#include "gfx/BackImage.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "gfx/MapSprite.h"
#include "gfx/WidgetHooks.h"
#include "screen/ColourScales.h"
#include "screen/InterfaceRoot.h"
#include "screen/Lightmap.h"
#include "screen/MapHooks.h"
#include "screen/MapModes.h"
#include "screen/MapRenderer.h"
#include "screen/MapViewInternal.h"
#include "screen/MiniMap.h"
#include "session/SessionMapHooks.h"
#include "world/ProvinceIcons.h"

namespace {

SMapViewState g_View;
CMapWindow* g_pMapWindow = nullptr;
CMiniMap* g_pMiniMap = nullptr;
CMapHooks g_Hooks;

// The provinces pass 2 found on the screen, in id order: the only ones
// pass 4 draws (only pass 2 sets their onScreen flag).
std::vector<int> g_OnScreen;

std::mutex g_SnapshotLock;
SMapViewSnapshot g_Snapshot;

constexpr int kIdMonth = 24, kIdLoopTick = 26, kIdRecolour = 70;

int Wrap(int x) {
    if (x < 0) return x + kMapWidth;
    if (x > kMapMaxX) return x - kMapWidth;
    return x;
}

// Toward minus infinity.
int FloorTo(int v, int step) {
    const int r = ((v % step) + step) % step;
    return v - r;
}

// What the main thread published last (only the main thread writes).
SMapViewSnapshot g_Published;

void Publish() {
    const SMapViewSnapshot now{g_View.originX, g_View.originY, g_View.image ? g_View.image->width : 0,
                               g_View.image ? g_View.image->height : 0};
    if (now.originX == g_Published.originX && now.originY == g_Published.originY &&
        now.width == g_Published.width && now.height == g_Published.height)
        return;
    g_Published = now;
    std::lock_guard<std::mutex> lock(g_SnapshotLock);
    g_Snapshot = now;
}

// The view image's pictures: a new number whenever it is rendered in full
// (what a scroll renders is the same map as before in other places).
uint64_t g_ImageGeneration = 1;

// Blocks the view image rendered again where they stood (not brought in by
// a scroll) since it was last rendered in full: a back image that holds an
// older frame of the same pictures copies them again. Each by the map point
// of its corner, with the count of such renders when it was rendered.
struct SRenderedAgain {
    uint64_t render = 0;
    int x = 0, y = 0;
};
std::vector<SRenderedAgain> g_RenderedAgain;
uint64_t g_RendersAgain = 0;
// Renders up to this one may have lost their blocks from the list.
uint64_t g_RendersForgotten = 0;
constexpr size_t kMostRenderedAgain = 4096;

// The view each of the last few pass 2 copies brought the back image up to
// date with, by the number the back image keeps for it.
struct SShownView {
    uint64_t content = 0;
    int originX = 0, originY = 0, zoom = 0;
    uint64_t generation = 0, rendersAgain = 0;
};
SShownView g_Shown[4];
uint64_t g_LastShown = 0;

// Map x minus the view's origin, taken the short way round the world.
int FromOriginX(int x, int originX) {
    int d = x - originX;
    if (d >= kMapWidth / 2) d -= kMapWidth;
    if (d < -kMapWidth / 2) d += kMapWidth;
    return d;
}

// The blocks around the provinces the icon pass recoloured, rendered again:
// a block takes its colours from the provinces of its own cells alone, which
// lie inside their boxes (a block's margin round them for the cells of the
// coarser levels).
void RenderRecolouredAgain(SMapViewState& v) {
    std::fill(v.dirty.begin(), v.dirty.end(), 0);
    const int s = 32 << v.zoom;
    auto down = [s](int d) { return d >= 0 ? d / s : -((-d + s - 1) / s); };
    for (const int id : v.recoloured) {
        if (!IsProvinceId(id) || !g_ProvinceArray) continue;
        const SMapBox& box = GetProvince(id)->box;
        int c0 = down(FromOriginX(box.left, v.originX)) - 1, c1 = down(FromOriginX(box.right, v.originX)) + 1;
        // A box across the seam, or one that wraps round, takes every column.
        if (c1 < c0 || box.right < box.left) c0 = 0, c1 = v.columns - 1;
        const int r0 = down(box.top - v.originY) - 1, r1 = down(box.bottom - v.originY) + 1;
        for (int r = std::max(r0, 0); r <= std::min(r1, v.rows - 1); ++r)
            for (int c = std::max(c0, 0); c <= std::min(c1, v.columns - 1); ++c)
                v.dirty[static_cast<size_t>(r) * v.columns + c] = 1;
    }
    v.recoloured.clear();
    ++g_RendersAgain;
    for (int r = 0; r < v.rows; ++r)
        for (int c = 0; c < v.columns; ++c)
            if (v.dirty[static_cast<size_t>(r) * v.columns + c])
                g_RenderedAgain.push_back({g_RendersAgain, Wrap(v.originX + c * s), v.originY + r * s});
    if (g_RenderedAgain.size() > kMostRenderedAgain) {
        const size_t drop = g_RenderedAgain.size() - kMostRenderedAgain;
        g_RendersForgotten = g_RenderedAgain[drop - 1].render;
        g_RenderedAgain.erase(g_RenderedAgain.begin(), g_RenderedAgain.begin() + static_cast<long>(drop));
    }
    RenderDirtyBlocks();
}

// Brings a back image over which the view image lies whole at (0, 0) up to
// date from the picture it holds of a view shown before, when it holds one:
// the picture moved by the view's move, the blocks that came into view and
// whatever was drawn over it copied again. False, when it does not; the
// back image is then to be drawn in full.
bool RestoreBackImage(const SMapViewState& v, CImage* back) {
    SBackImagePast past;
    if (!TakeBackImagePast(past)) return false;
    const SShownView* was = nullptr;
    for (const SShownView& s : g_Shown)
        if (s.content == past.content) was = &s;
    if (!was || was->zoom != v.zoom || was->generation != g_ImageGeneration ||
        was->rendersAgain < g_RendersForgotten)
        return false;
    int f = v.originX - was->originX;
    if (f > kMapWidth / 2) f -= kMapWidth;
    if (f < -kMapWidth / 2) f += kMapWidth;
    const int g = v.originY - was->originY;
    // Whole screen pixels (the origin moves by blocks).
    if (((f | g) & ((1 << v.zoom) - 1)) != 0) return false;
    const int dx = f >> v.zoom, dy = g >> v.zoom;
    if (!ScrollBackImage(dx, dy)) return false;
    const int w = back->width, h = back->height;
    std::vector<GfxRect> rects;
    if (dx > 0) rects.push_back({w - dx, 0, w, h});
    if (dx < 0) rects.push_back({0, 0, -dx, h});
    if (dy > 0) rects.push_back({0, h - dy, w, h});
    if (dy < 0) rects.push_back({0, 0, w, -dy});
    for (const GfxRect& r : past.drawn.Rects()) rects.push_back({r.left - dx, r.top - dy, r.right - dx, r.bottom - dy});
    // Blocks rendered again since that frame, where they stand now.
    for (const SRenderedAgain& b : g_RenderedAgain)
        if (b.render > was->rendersAgain) {
            const int x = FromOriginX(b.x, v.originX) >> v.zoom, y = (b.y - v.originY) >> v.zoom;
            rects.push_back({x, y, x + 32, y + 32});
        }
    const CBackImageDrawing drawing(back, {0, 0, w, h});
    CopyMapImageRects(back, rects);
    return true;
}

// What the back image holds after pass 2 brought it up to date.
void RememberShownView(const SMapViewState& v) {
    SShownView& s = g_Shown[g_LastShown % 4];
    s = {++g_LastShown, v.originX, v.originY, v.zoom, g_ImageGeneration, g_RendersAgain};
    BackImageBroughtUpToDate(s.content);
}

bool YearEndBookOpen() { return g_Hooks.yearEndBookOpen && g_Hooks.yearEndBookOpen(); }

void RecolourCurrent() { RecolourMap(MapModeState().country, MapModeState().mode); }

} // namespace

// ---- Hooks ----------------------------------------------------------------------------------

CMapHooks& MapHooks() { return g_Hooks; }
void ResetMapHooks() { g_Hooks = CMapHooks(); }
int MapPlayerCountry() { return g_Hooks.playerCountry ? g_Hooks.playerCountry() : -1; }

// ---- View state --------------------------------------------------------------------------------

const SMapViewState& MapView() { return g_View; }
SMapViewState& MutableMapView() { return g_View; }

void ResetMapView() {
    ++g_ImageGeneration;
    delete g_View.image;
    g_View = SMapViewState();
    Publish();
}

void SetupMapView(const SPoint* a, const SPoint* b) {
    ++g_ImageGeneration;
    delete g_View.image;
    g_View.image = nullptr;
    g_View.dirty.clear();
    int left = a ? a->x : 0, top = a ? a->y : 0;
    int right = b ? b->x : CGfxAccess::GetScreenWidth(), bottom = b ? b->y : CGfxAccess::GetScreenHeight();
    right &= ~31;
    bottom = (bottom + 31) & ~31;
    left &= ~15;
    top &= ~15;
    right &= ~15;
    bottom &= ~15;
    g_View.left = left;
    g_View.top = top;
    g_View.right = std::max(right, left);
    g_View.bottom = std::max(bottom, top);
    // Whole blocks: a view whose size is not a multiple of 32 gets a partial
    // block at its right and bottom, rendered whole and cut at the view's
    // edge when shown.
    g_View.columns = (g_View.right - g_View.left + 31) / 32;
    g_View.rows = (g_View.bottom - g_View.top + 31) / 32;
    if (g_View.columns > 0 && g_View.rows > 0)
        g_View.image = new CImage(g_View.columns * 32, g_View.rows * 32, 16, kImageSystem);
    g_View.dirty.assign(static_cast<size_t>(g_View.columns) * g_View.rows, 0);
    g_View.mapDirty = true;
    g_View.zoom = 0;
    g_View.carried = {};
    Publish();
}

bool ScrollMapTo(int x, int y) {
    SMapViewState& v = g_View;
    const int halfW = ((v.right - v.left) >> 1) << v.zoom;
    const int halfH = ((v.bottom - v.top) >> 1) << v.zoom;
    if (v.horizontalMode == 0) {
        x = std::max(std::min(x, kMapMaxX - halfW), halfW);
        y = std::max(std::min(y, kMapMaxY - halfH), halfH);
    } else if (v.horizontalMode == 1) {
        x = Wrap(x);
        y = std::clamp(y, 0, kMapMaxY);
    } else {
        x = std::clamp(x, 0, kMapMaxX);
        y = std::clamp(y, 0, kMapMaxY);
    }
    v.centreX = x;
    v.centreY = y;
    const int step = 32 << v.zoom;
    v.originX = FloorTo(Wrap(x - halfW), step);
    v.originY = FloorTo(y - halfH, step);
    Publish();
    return true;
}

void ScrollMapBy(int dx, int dy) { ScrollMapTo(g_View.centreX + dx, g_View.centreY + dy); }

void CentreMapOnProvince(int id) {
    if (!IsProvinceId(id)) return;
    const SPoint at = GetProvinceCentre(id);
    ScrollMapTo(at.x, at.y);
    InvalidateMap();
}

void SetMapZoom(int z) { g_View.zoom = z; }
int GetMapZoom() { return g_View.zoom; }
void SetHorizontalMode(int mode) { g_View.horizontalMode = static_cast<uint8_t>(mode); }

bool ZoomMapIn() {
    if (g_View.zoom < 1) return false;
    --g_View.zoom;
    g_View.mapDirty = true;
    ScrollMapBy(0, 0);
    return true;
}

bool ZoomMapOut() {
    if (g_View.zoom >= kMaxZoom || g_View.right - g_View.left >= (kMapMaxX >> (g_View.zoom + 1))) return false;
    ++g_View.zoom;
    g_View.mapDirty = true;
    ScrollMapBy(0, 0);
    return true;
}

SPoint ScreenToMap(int sx, int sy) {
    ScrollMapTo(g_View.centreX, g_View.centreY);
    int mx = Wrap(g_View.originX + ((sx - g_View.left) << g_View.zoom));
    int my = g_View.originY + ((sy - g_View.top) << g_View.zoom);
    mx = std::max(mx, 0);
    my = std::max(my, 0);
    if (mx > kMapMaxX || my > kMapMaxY) my = kOffMapY;
    return {mx, my};
}

namespace {

// The view as it stands (its centre already passed through ScrollMapTo),
// read once: a loop over the provinces keeps it in registers.
struct SViewPlace {
    int originX = g_View.originX, originY = g_View.originY;
    int left = g_View.left, top = g_View.top, zoom = g_View.zoom;

    int ScreenX(int mx) const {
        int d = (mx < 0 ? mx + kMapWidth : mx) - originX;
        if (d < -kMapWidth / 2) d += kMapWidth;
        if (d > kMapWidth / 2) d -= kMapWidth; // west of the view across the seam
        return left + (d >> zoom);
    }
    int ScreenY(int my) const { return top + ((my - originY) >> zoom); }
    // A box whose bottom is on a screen row up to kCornerBottom and whose
    // right edge is on a screen column up to kCornerRight is not in view.
    static constexpr int kCornerBottom = 767;
    static constexpr int kCornerRight = 243;
    // IsProvinceInView: the rows first, which rule out most provinces.
    bool BoxInView(const SMapBox& box, int screenWidth, int screenHeight) const {
        if (ScreenY(box.top) > screenHeight) return false;
        const int bottom = ScreenY(box.bottom);
        return bottom >= 0 && ScreenX(box.left) <= screenWidth &&
               (bottom > kCornerBottom || ScreenX(box.right) > kCornerRight);
    }
};

// A map point on the screen for the view as it stands.
SPoint PointInView(int mx, int my) {
    const SViewPlace at;
    return {at.ScreenX(mx), at.ScreenY(my)};
}

// The provinces by the band of map rows their boxes start in, each with a
// copy of its box: pass 2 tests only the provinces of the bands the view's
// rows reach (widened by the tallest box), without touching the records of
// the others; or, where those are most of the provinces, a copy of every
// box in id order. The boxes are the map's, read with it; the bands are made
// again when the province array is made again or the boxes are read again.
class CProvinceBands {
public:
    static constexpr int kBandHeight = 128;
    static constexpr int kBands = (kMapHeight + kBandHeight - 1) / kBandHeight;

    void Forget() { array_ = nullptr; }

    // Every province whose box is in view, in id order. A view that did not
    // move since the last call (a frame without a scroll) takes the last
    // answer again: it hangs on the boxes kept here and the view alone.
    void InView(const SViewPlace& at, int screenWidth, int screenHeight, std::vector<int>& out) {
        if (array_ != g_ProvinceArray || version_ != AdjacencyVersion()) Build();
        const SAsked asked{at.originX, at.originY, at.left, at.top, at.zoom, screenWidth, screenHeight};
        if (answered_ && asked == asked_) {
            if (&out != &answer_) out = answer_;
            return;
        }
        Find(at, screenWidth, screenHeight, answer_);
        asked_ = asked;
        answered_ = true;
        out = answer_;
    }

private:
    struct SAsked {
        int originX, originY, left, top, zoom, screenWidth, screenHeight;
        bool operator==(const SAsked&) const = default;
    };

    void Find(const SViewPlace& at, int screenWidth, int screenHeight, std::vector<int>& out) {
        out.clear();
        // BoxInView's rows: the box's top row at most the screen's bottom,
        // its bottom row at least the screen's top (a box upside down too
        // starts at most its height above the screen's top then).
        const long scale = 1L << at.zoom;
        const long first = at.originY - at.top * scale;
        const long last = at.originY + (screenHeight - at.top + 1) * scale - 1;
        if (last < first) return;
        const uint32_t from = start_[static_cast<size_t>(Band(first - tallest_))];
        const uint32_t to = start_[static_cast<size_t>(Band(last)) + 1];
        if (2 * static_cast<size_t>(to - from) > entries_.size()) {
            // Most of the map's rows (a view zoomed out): every box in id
            // order, without picking the bands' ones out.
            EveryBoxInView(at, screenWidth, screenHeight, out);
            return;
        }
        uint32_t k = from;
#if defined(__SSE2__)
        const SBoxLanes lanes(at, screenWidth, screenHeight);
        for (; k + 4 <= to; k += 4)
            for (unsigned bits = lanes.InView(byEntry_, k); bits; bits &= bits - 1) {
                const int id = entryIds_[k + static_cast<uint32_t>(std::countr_zero(bits))];
                found_[static_cast<size_t>(id >> 6)] |= uint64_t{1} << (id & 63);
            }
#endif
        for (; k < to; ++k) {
            const SEntry& e = entries_[k];
            if (e.box.top > last || e.box.bottom < first || !at.BoxInView(e.box, screenWidth, screenHeight)) continue;
            found_[static_cast<size_t>(e.id >> 6)] |= uint64_t{1} << (e.id & 63);
        }
        // The bands hold their provinces by where they start: in id order
        // again.
        for (size_t w = 0; w < found_.size(); ++w) {
            for (uint64_t bits = found_[w]; bits; bits &= bits - 1)
                out.push_back(static_cast<int>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
            found_[w] = 0;
        }
    }

    struct SEntry {
        SMapBox box;
        int id;
    };
    // Boxes edge by edge: the left edges of all of them, then the top ones,
    // and so on.
    struct SEdges {
        std::vector<int> left, top, right, bottom;
        void Assign(size_t n) {
            for (std::vector<int>* v : {&left, &top, &right, &bottom}) v->assign(n, 0);
        }
        void Put(size_t i, const SMapBox& box) {
            left[i] = box.left;
            top[i] = box.top;
            right[i] = box.right;
            bottom[i] = box.bottom;
        }
    };
#if defined(__SSE2__)
    // BoxInView written out for four boxes side by side, each of its screen
    // bounds turned into one on the map's distances from the origin: the
    // screen point of a distance d is left + (d >> zoom), which is at most
    // k exactly when d is below (k - left + 1) << zoom.
    class SBoxLanes {
    public:
        SBoxLanes(const SViewPlace& at, int screenWidth, int screenHeight)
            : originX_(_mm_set1_epi32(at.originX)),
              // top past the screen's bottom row: ScreenY(top) > screenHeight.
              topOut_(_mm_set1_epi32(at.originY + Scaled(screenHeight - at.top + 1, at.zoom) - 1)),
              // ScreenY(bottom) < 0, and ScreenY(bottom) > kCornerBottom.
              bottomOut_(_mm_set1_epi32(at.originY + Scaled(-at.top, at.zoom))),
              bottomLow_(_mm_set1_epi32(at.originY + Scaled(SViewPlace::kCornerBottom - at.top + 1, at.zoom) - 1)),
              // ScreenX(left) > screenWidth, and ScreenX(right) > kCornerRight.
              leftOut_(_mm_set1_epi32(Scaled(screenWidth - at.left + 1, at.zoom) - 1)),
              rightIn_(_mm_set1_epi32(Scaled(SViewPlace::kCornerRight - at.left + 1, at.zoom) - 1)) {}
        // Bit i set where box k + i is in view.
        unsigned InView(const SEdges& e, size_t k) const {
            const __m128i bottom = Load(e.bottom, k);
            const __m128i out = _mm_or_si128(
                _mm_or_si128(_mm_cmpgt_epi32(Load(e.top, k), topOut_), _mm_cmpgt_epi32(bottomOut_, bottom)),
                _mm_cmpgt_epi32(Distance(Load(e.left, k)), leftOut_));
            const __m128i in = _mm_andnot_si128(
                out, _mm_or_si128(_mm_cmpgt_epi32(bottom, bottomLow_), _mm_cmpgt_epi32(Distance(Load(e.right, k)), rightIn_)));
            return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(in)));
        }

    private:
        // n << zoom for n of either sign.
        static int Scaled(int n, int zoom) { return n * (1 << zoom); }
        static __m128i Load(const std::vector<int>& v, size_t k) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.data() + k));
        }
        // ScreenX's distance east of the origin, across the seam.
        __m128i Distance(__m128i mx) const {
            const __m128i width = _mm_set1_epi32(kMapWidth);
            __m128i d = _mm_sub_epi32(_mm_add_epi32(mx, _mm_and_si128(width, _mm_cmplt_epi32(mx, _mm_setzero_si128()))),
                                      originX_);
            d = _mm_add_epi32(d, _mm_and_si128(width, _mm_cmpgt_epi32(_mm_set1_epi32(-kMapWidth / 2), d)));
            return _mm_sub_epi32(d, _mm_and_si128(width, _mm_cmpgt_epi32(d, _mm_set1_epi32(kMapWidth / 2))));
        }

        __m128i originX_, topOut_, bottomOut_, bottomLow_, leftOut_, rightIn_;
    };
#endif

    // BoxInView of every box, in id order.
    void EveryBoxInView(const SViewPlace& at, int screenWidth, int screenHeight, std::vector<int>& out) const {
        int id = 1;
#if defined(__SSE2__)
        const SBoxLanes lanes(at, screenWidth, screenHeight);
        for (; id + 3 <= kProvinceLastId; id += 4)
            for (unsigned bits = lanes.InView(byId_, static_cast<size_t>(id)); bits; bits &= bits - 1)
                out.push_back(id + std::countr_zero(bits));
#endif
        for (; id <= kProvinceLastId; ++id)
            if (at.BoxInView(boxes_[static_cast<size_t>(id)], screenWidth, screenHeight)) out.push_back(id);
    }
    static int Band(long y) { return static_cast<int>(std::clamp<long>(y, 0, kMapHeight - 1) / kBandHeight); }

    void Build() {
        answered_ = false;
        array_ = g_ProvinceArray;
        version_ = AdjacencyVersion();
        entries_.clear();
        boxes_.assign(kProvinceLastId + 1, SMapBox{});
        tallest_ = 0;
        for (int id = 1; id <= kProvinceLastId; ++id) {
            const SMapBox& box = GetProvince(id)->box;
            boxes_[static_cast<size_t>(id)] = box;
            entries_.push_back({box, id});
            tallest_ = std::max<long>(tallest_, static_cast<long>(box.bottom) - box.top);
        }
        // By band, in id order within one.
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const SEntry& a, const SEntry& b) { return Band(a.box.top) < Band(b.box.top); });
        start_.assign(kBands + 1, 0);
        for (const SEntry& e : entries_) ++start_[static_cast<size_t>(Band(e.box.top)) + 1];
        for (int b = 0; b < kBands; ++b) start_[static_cast<size_t>(b) + 1] += start_[static_cast<size_t>(b)];
        found_.assign((kProvinceLastId + 64) / 64, 0);
        byId_.Assign(boxes_.size());
        for (size_t id = 0; id < boxes_.size(); ++id) byId_.Put(id, boxes_[id]);
        byEntry_.Assign(entries_.size());
        entryIds_.resize(entries_.size());
        for (size_t k = 0; k < entries_.size(); ++k) {
            byEntry_.Put(k, entries_[k].box);
            entryIds_[k] = entries_[k].id;
        }
    }

    const CProvince* array_ = nullptr;
    unsigned version_ = 0;
    long tallest_ = 0;
    std::vector<SEntry> entries_;
    std::vector<SMapBox> boxes_; // by id
    SEdges byId_, byEntry_; // the same boxes by id and in the bands' order
    std::vector<int> entryIds_;
    std::vector<uint32_t> start_;
    std::vector<uint64_t> found_;
    // The last view asked about and its answer.
    bool answered_ = false;
    SAsked asked_{};
    std::vector<int> answer_;
};
CProvinceBands g_Bands;

} // namespace

void ForgetProvinceBands() { g_Bands.Forget(); }

std::vector<int> ProvincesInView(bool indexed) {
    std::vector<int> ids;
    if (!g_ProvinceArray) return ids;
    ScrollMapTo(g_View.centreX, g_View.centreY);
    const SViewPlace at;
    const int screenWidth = CGfxAccess::GetScreenWidth(), screenHeight = CGfxAccess::GetScreenHeight();
    if (indexed) {
        g_Bands.InView(at, screenWidth, screenHeight, ids);
    } else {
        for (int id = 1; id <= kProvinceLastId; ++id)
            if (at.BoxInView(GetProvince(id)->box, screenWidth, screenHeight)) ids.push_back(id);
    }
    return ids;
}

SPoint MapToScreenPoint(int mx, int my) {
    ScrollMapTo(g_View.centreX, g_View.centreY);
    return PointInView(mx, my);
}

bool MapToScreen(int mx, int my, SPoint& out) {
    out = MapToScreenPoint(mx, my);
    return out.x >= 0 && out.x < CGfxAccess::GetScreenWidth() && out.y >= 0 && out.y < CGfxAccess::GetScreenHeight();
}

SPoint GetMapViewOrigin() { return {g_View.originX, g_View.originY}; }

SMapViewSnapshot GetMapViewSnapshot() {
    std::lock_guard<std::mutex> lock(g_SnapshotLock);
    return g_Snapshot;
}

// ---- Provinces --------------------------------------------------------------------------------

int SelectedProvince() { return g_View.selected; }

bool SelectProvince(int id) {
    if (!IsProvinceId(id) || id == g_View.selected || !g_ProvinceArray) return false;
    g_View.selected = id;
    RecolourCurrent();
    InvalidateMap();
    return true;
}

void SelectProvinceAtScreen(int sx, int sy) {
    const SPoint p = ScreenToMap(sx, sy);
    if (p.x >= 0 && p.x <= kMapMaxX && p.y >= 0 && p.y <= kMapMaxY)
        SelectProvince(ProvinceAtMapPixel(p.x, p.y));
    else
        SelectProvince(0);
}

void DeselectProvince() {
    if (!g_View.selected) return;
    g_View.selected = 0;
    InvalidateMap();
    if (g_ProvinceArray) RecolourCurrent();
}

void InvalidateMap() { g_View.mapDirty = true; }

void MarkAllProvincesDirty() {
    if (!g_ProvinceArray) return;
    for (int id = 0; id <= kProvinceLastId; ++id) GetProvince(id)->redraw = true;
}

bool IsProvinceInView(int id) {
    if (!IsProvinceId(id) || !g_ProvinceArray) return false;
    ScrollMapTo(g_View.centreX, g_View.centreY);
    return SViewPlace().BoxInView(GetProvince(id)->box, CGfxAccess::GetScreenWidth(),
                                  CGfxAccess::GetScreenHeight());
}

SPoint GetProvinceCentre(int id) {
    if (id == -1) id = 1;
    if (!IsProvinceId(id) || !g_ProvinceArray) return {0, 0};
    const SMapBox& b = GetProvince(id)->box;
    return {b.left + (b.right - b.left) / 2, b.top + (b.bottom - b.top) / 2};
}

int ProvinceAtMapPixel(int x, int y) {
    if (x < 0 || x > kMapMaxX || y < 0 || y > kMapMaxY || !Lightmap().IsLoaded() || !g_ProvinceArray) return 0;
    return Lightmap().ProvinceAt(x, y, g_View.zoom, MapModeState().overlayMask);
}

SPoint MapToMinimap(int x, int y) {
    return g_pMiniMap ? g_pMiniMap->MapToMinimap(x, y) : SPoint{CMiniMap::kLeft, CMiniMap::kTop};
}

SPoint MinimapToMap(int x, int y) { return g_pMiniMap ? g_pMiniMap->MinimapToMap(x, y) : SPoint{0, 0}; }

CMiniMap* GetMiniMap() { return g_pMiniMap; }

void CreateMiniMap() {
    delete g_pMiniMap;
    g_pMiniMap = new CMiniMap;
}

void DeleteMiniMap() {
    delete g_pMiniMap;
    g_pMiniMap = nullptr;
}

// ---- The map window ----------------------------------------------------------------------------

CMapWindow::CMapWindow() : CGfxObject("mapwindow") {}

CMapWindow::~CMapWindow() {
    if (g_pLayerList) g_pLayerList->RemoveAllFor(this);
}

int CMapWindow::HandleEvent(CZUEvent* message) {
    if (OfferToProvinces(message, 0) == kEventTaken) return kEventTaken;
    switch (message->GetId()) {
    // The interface root routes the input messages to the minimap and the
    // map's key handler; without one (tools, tests of the map alone) the
    // map window passes them on itself.
    case kInputLeftUp:
    case kInputLeftDown:
    case kInputLeftHeld:
    case kInputLeftDoubleClick:
        if (GetInterfaceRoot()) return kEventNotTaken;
        return g_pMiniMap ? g_pMiniMap->HandleEvent(message) : kEventNotTaken;
    case kInputKey:
        return GetInterfaceRoot() ? kEventNotTaken : HandleKey(message);
    case kIdMonth:
        if (g_ProvinceArray) RecolourCurrent();
        g_View.mapDirty = true;
        return kEventNotTaken;
    case kIdRecolour:
        if (g_ProvinceArray) RecolourCurrent();
        return kEventNotTaken;
    case kIdLoopTick: {
        if (YearEndBookOpen() || (g_Hooks.mapInputBlocked && g_Hooks.mapInputBlocked())) return kEventNotTaken;
        const int step = 32 << g_View.zoom;
        int mx = 0, my = 0;
        CInputAccess::GetMousePos(mx, my);
        mx += g_View.scrollDx;
        my += g_View.scrollDy;
        const int w = CGfxAccess::GetScreenWidth(), h = CGfxAccess::GetScreenHeight();
        const int horizontal = mx <= 0 ? -step : mx >= w - 1 ? step : 0;
        const int vertical = my >= h - 1 ? step : my <= 0 ? -step : 0;
        ScrollMapBy(horizontal, vertical);
        // The tutorial counts the mouse's edge scrolls here; an arrow key was
        // counted when it came, and a tick that scrolls nothing counts not.
        const bool byKey = g_View.scrollDx != 0 || g_View.scrollDy != 0;
        if ((horizontal || vertical) && !byKey && g_Hooks.isTutorial && g_Hooks.isTutorial() &&
            g_Hooks.countMapScroll)
            g_Hooks.countMapScroll();
        g_View.scrollDx = 0;
        g_View.scrollDy = 0;
        return kEventNotTaken;
    }
    default:
        return kEventNotTaken;
    }
}

int CMapWindow::HandleKey(CZUEvent* message) {
    if (message->GetId() != kInputKey) return kEventNotTaken;
    const auto* input = dynamic_cast<CUiInputEvent*>(message);
    if (!input) return kEventNotTaken;
    const int code = input->GetCode();
    const bool arrow = code >= 1 && code <= 4;
    if (code == 1) g_View.scrollDy = -10000;
    if (code == 2) g_View.scrollDy = 10000;
    if (code == 3) g_View.scrollDx = -10000;
    if (code == 4) g_View.scrollDx = 10000;
    if (arrow && g_Hooks.isTutorial && g_Hooks.isTutorial() && g_Hooks.countMapScroll) g_Hooks.countMapScroll();
    if (code == 82) {
        if (g_View.image) g_View.image->ClearToColorKey();
        ++g_ImageGeneration;
        // A bad file keeps the scales in use.
        LoadColourScales();
        BuildMapColourTable();
    }
    return kEventNotTaken;
}

int CMapWindow::Draw(int pass) {
    SMapViewState& v = g_View;
    if (YearEndBookOpen() || !v.image) return 0;
    ScrollMapBy(0, 0);
    int f = v.originX - v.lastOriginX;
    if (f > kMapWidth / 2) f -= kMapWidth;
    if (f < -kMapWidth / 2) f += kMapWidth;
    const int g = v.originY - v.lastOriginY;
    if (pass == 0) {
        const int m = f >> v.zoom, l = g >> v.zoom;
        const bool jump = std::abs(m) >= 128 || std::abs(l) >= 128;
        if (v.mapDirty || v.fullRedraw || jump) {
            v.recolouredByIcons = false;
            v.recoloured.clear();
            ++g_ImageGeneration;
            g_RenderedAgain.clear();
            std::fill(v.dirty.begin(), v.dirty.end(), 1);
            v.carried = {};
            RenderDirtyBlocks();
            return 0;
        }
        if (f != 0 || g != 0) {
            v.carried = {0, 0, v.image->width, v.image->height};
            ScrollMapImage(m, l);
        }
        if (v.recolouredByIcons) {
            v.recolouredByIcons = false;
            RenderRecolouredAgain(v);
        }
        return 0;
    }
    if (pass == 2) {
        if (BackImage) {
            // The view image may be wider than the view by part of a block.
            const GfxRect clip{v.left, v.top, v.right, v.bottom};
            CImage* back = BackImage;
            if (v.right - v.left == v.image->width && v.bottom - v.top == v.image->height) {
                const bool whole = v.left == 0 && v.top == 0 && v.image->width == back->width &&
                                   v.image->height == back->height && v.image->bytesPerPixel == back->bytesPerPixel;
                if (!whole || !RestoreBackImage(v, back)) {
                    // A view over the whole screen leaves nothing of the
                    // last frame (the copy ends the lock taken here).
                    if (whole && v.image->Lock()) WillDrawWholeBackImage();
                    CopyMapImage(back, v.left, v.top);
                }
                if (whole) RememberShownView(v);
            } else {
                uint8_t* src = v.image->Lock();
                uint8_t* dst = src ? back->Lock() : nullptr;
                if (src && dst)
                    for (int j = 0; j < v.bottom - v.top && v.top + j < back->height; ++j) {
                        const int sy = (v.image->wrapOriginY + j) % v.image->height;
                        for (int i = 0; i < clip.right - clip.left && v.left + i < back->width; ++i) {
                            const int sx = (v.image->wrapOriginX + i) % v.image->width;
                            reinterpret_cast<uint16_t*>(dst + static_cast<size_t>(v.top + j) * back->pitch)[v.left + i] =
                                reinterpret_cast<uint16_t*>(src + static_cast<size_t>(sy) * v.image->pitch)[sx];
                        }
                    }
                if (dst) back->Unlock();
                v.image->Unlock();
            }
        }
        if (g_ProvinceArray) {
            // The view was settled at the top of this pass.
            const int screenWidth = CGfxAccess::GetScreenWidth(),
                      screenHeight = CGfxAccess::GetScreenHeight();
            const SViewPlace at;
            // Only the provinces on the screen last frame can hold the flag.
            for (const int id : g_OnScreen) GetProvince(id)->onScreen = 0;
            g_Bands.InView(at, screenWidth, screenHeight, g_OnScreen);
            for (const int id : g_OnScreen) {
                CProvince* p = GetProvince(id);
                p->onScreen = 1;
                const int colour = p->mapColour;
                p->DrawMapIcons(pass, v.carried);
                if (p->mapColour != colour) {
                    v.recolouredByIcons = true;
                    v.recoloured.push_back(id);
                }
            }
        }
        return 0;
    }
    if (pass == 4) {
        if (g_ProvinceArray)
            for (int id : g_OnScreen)
                if (CProvince* p = GetProvince(id); p->onScreen) p->DrawOverlay(pass);
        return 0;
    }
    if (pass == 3) {
        v.lastOriginX = v.originX;
        v.lastOriginY = v.originY;
        v.mapDirty = false;
        v.fullRedraw = false;
        if (g_pMiniMap) {
            g_pMiniMap->Draw(0);
            g_pMiniMap->DrawViewFrame(v.centreX, v.centreY, v.zoom, GfxRect{v.left, v.top, v.right, v.bottom});
        }
    }
    return 0;
}

CMapWindow* GetMapWindow() { return g_pMapWindow; }

void CreateMapWindow() {
    if (!g_pMapWindow) g_pMapWindow = new CMapWindow;
}

void DeleteMapWindow() {
    delete g_pMapWindow;
    g_pMapWindow = nullptr;
}

void EnterMapWindowInDisplayList() {
    if (!g_pMapWindow || !g_pLayerList) return;
    g_pLayerList->RemoveAllFor(g_pMapWindow);
    g_pLayerList->InsertSorted(g_pMapWindow, 100, 0);
    g_pLayerList->InsertSorted(g_pMapWindow, 250, 2);
    g_pLayerList->InsertSorted(g_pMapWindow, 500, 4);
    g_pLayerList->InsertSorted(g_pMapWindow, 2150, 3);
    // The game's provinces were read afresh: they take the current mode's
    // colours before the first frame.
    if (g_ProvinceArray) {
        // The player country's fog of war decides what is hidden (the
        // recolouring computes it); a game without one hides nothing.
        if (MapPlayerCountry() < 0)
            for (int id = 0; id <= kProvinceLastId; ++id) GetProvince(id)->SetVisible(true);
        RecolourCurrent();
    }
    InvalidateMap();
}

void LeaveMapWindowFromDisplayList() {
    if (g_pMapWindow && g_pLayerList) g_pLayerList->RemoveAllFor(g_pMapWindow);
}

// ---- Wiring --------------------------------------------------------------------------------------

void InstallMapViewHooks() {
    CSeams& seams = Seams();
    seams.createMapWindow = &CreateMapWindow;
    seams.deleteMapWindow = &DeleteMapWindow;
    seams.setupMapView = [](int, int) { SetupMapView(nullptr, nullptr); };
    MessageHooks().mapWindow = [](CZUEvent* message) {
        return g_pMapWindow ? g_pMapWindow->HandleEvent(message) : kEventNotTaken;
    };
    CSessionMapHooks& session = SessionMapHooks();
    session.enterDisplayList = &EnterMapWindowInDisplayList;
    session.leaveDisplayList = &LeaveMapWindowFromDisplayList;
    session.savedView = [] {
        return SSavedMapView{g_View.zoom, g_View.centreX, g_View.centreY, MapModeState().mode};
    };
    session.restoreView = [](const SSavedMapView& saved) { RestoreSavedMapView(saved.zoom, saved.x, saved.y, saved.mode); };
    SMapSpriteHooks& sprites = MapSpriteHooks();
    sprites.mapToScreen = [](int mx, int my, int& sx, int& sy) {
        const SPoint p = MapToScreenPoint(mx, my);
        sx = p.x;
        sy = p.y;
    };
    sprites.mapZoom = [] { return g_View.zoom; };
    sprites.viewRect = [] { return GfxRect{g_View.left, g_View.top, g_View.right, g_View.bottom}; };
    sprites.viewImage = []() -> CImageBase* { return g_View.image; };
    // The hint arrows that point at a province.
    SWidgetHooks& widgets = WidgetHooks();
    widgets.provinceCentre = [](int province, int& x, int& y) {
        if (!IsProvinceId(province) || !g_ProvinceArray) return false;
        const SPoint c = GetProvinceCentre(province);
        x = c.x;
        y = c.y;
        return true;
    };
    widgets.mapView = [](int& originX, int& originY, int& width, int& height, int& zoom) {
        originX = g_View.originX;
        originY = g_View.originY;
        width = g_View.right - g_View.left;
        height = g_View.bottom - g_View.top;
        zoom = g_View.zoom;
    };
    SProvinceIconHooks& icons = ProvinceIconHooks();
    icons.mapMode = [] { return MapModeState().mode; };
    icons.displayFlags = [] { return MapModeState().overlayMask; };
    icons.zoomFlag = [] { return g_View.zoom > 0; };
}

void RestoreSavedMapView(int zoom, int x, int y, int mode) {
    if (zoom < 0 || zoom > kMaxZoom) {
        CriticalError("The saved map zoom %d is not 0..3; zoom 0 is used", zoom);
        zoom = 0;
    }
    if (!IsKnownMapMode(mode)) {
        CriticalError("The saved map mode %d does not exist; mode 1 is used", mode);
        mode = 1;
    }
    SetMapZoom(zoom);
    ScrollMapTo(x, y);
    if (g_ProvinceArray) RecolourMap(MapModeState().country, mode);
}
