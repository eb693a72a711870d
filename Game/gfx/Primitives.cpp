// Drawing primitives of CImageBase: lines, fills, rectangle effects, the
// colour-key flood fill and the triangle fills.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/BackImage.h"
#include "gfx/BlitKernels.h"
#include "gfx/ImageBase.h"
#include "gfx/PixelFormat.h"

namespace {

inline uint16_t* Pixel16(uint8_t* p, int pitch, int x, int y) {
    return reinterpret_cast<uint16_t*>(p + static_cast<ptrdiff_t>(y) * pitch) + x;
}

// Calls plot(x, y) for every pixel of the line as DrawLine draws it: the
// first point is never drawn; horizontal lines cover the smaller x up to but
// not including the larger; vertical lines |dy| pixels from the first point;
// sloped lines step along the major axis, moving first and then drawing,
// the minor coordinate following by whole steps of the accumulated slope;
// with |dx| < |dy| the last pixel is the second point, with |dx| >= |dy| the
// line stops one step before it.
template <class Plot> void WalkLine(int x1, int y1, int x2, int y2, Plot plot) {
    if (x1 == x2 && y1 == y2) return;
    if (y1 == y2) {
        for (int x = std::min(x1, x2); x < std::max(x1, x2); ++x)
            plot(x, y1);
        return;
    }
    const int sy = y2 > y1 ? 1 : -1;
    if (x1 == x2) {
        for (int y = y1; y != y2; y += sy)
            plot(x1, y);
        return;
    }
    const int sx = x2 > x1 ? 1 : -1;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int x = x1, y = y1, error = 0;
    if (dx >= dy) {
        for (int i = 0; i < dx - 1; ++i) {
            x += sx;
            error += dy;
            if (error >= dx) {
                error -= dx;
                y += sy;
            }
            plot(x, y);
        }
    } else {
        for (int i = 0; i < dy; ++i) {
            y += sy;
            error += dx;
            if (error >= dy) {
                error -= dy;
                x += sx;
            }
            plot(x, y);
        }
    }
}

// Clamps both end points of a line margin pixels inside a w x h image.
void ClampEnds(int& x1, int& y1, int& x2, int& y2, int w, int h, int margin) {
    x1 = std::clamp(x1, margin, w - 1 - margin);
    x2 = std::clamp(x2, margin, w - 1 - margin);
    y1 = std::clamp(y1, margin, h - 1 - margin);
    y2 = std::clamp(y2, margin, h - 1 - margin);
}

// Moves a pixel halfway toward the pen, channel by channel (shifts are
// arithmetic, so a negative difference rounds toward minus infinity).
uint16_t BlendHalf(uint16_t c, uint16_t pen) {
    const gfx::Channels a = gfx::Split(c), p = gfx::Split(pen);
    return gfx::Join(
        {a.r + ((p.r - a.r) >> 1), a.g + ((p.g - a.g) >> 1), a.b + ((p.b - a.b) >> 1)});
}

// The rectangle of an effect, limited to the screen (when there is one) and
// to the image itself. extra is 0 when the limits are size (bottom into
// 1..size), 1 when they are size - 1.
bool EffectBounds(const CImageBase& image, const GfxRect& rect, int extra, GfxRect& out) {
    int w = image.width, h = image.height;
    if (const int sw = CGfxAccess::GetScreenWidth(); sw > 0) w = std::min(w, sw);
    if (const int sh = CGfxAccess::GetScreenHeight(); sh > 0) h = std::min(h, sh);
    if (w - extra < 1 || h - extra < 1) return false;
    out.top = std::clamp(rect.top, 0, h - 1 - extra);
    out.bottom = std::clamp(rect.bottom, 1, h - extra);
    out.left = std::clamp(rect.left, 0, w - 1 - extra);
    out.right = std::clamp(rect.right, 1, w - extra);
    return out.left < out.right && out.top < out.bottom;
}

// Division of |n| < 2^24 by 1 <= d < kReciprocals, truncated toward zero
// as the / operator does, by a multiplication: with m = floor(2^40 / d) + 1,
// n * m / 2^40 exceeds n / d by less than n / 2^40 < 1 / d, which never
// carries it past the next whole number.
constexpr int kReciprocals = 2048;
const uint64_t* Reciprocals() {
    static const auto* table = [] {
        auto* t = new uint64_t[kReciprocals];
        t[0] = 0;
        for (int d = 1; d < kReciprocals; ++d)
            t[d] = (uint64_t{1} << 40) / static_cast<uint64_t>(d) + 1;
        return t;
    }();
    return table;
}

} // namespace

void CImageBase::ClearToColorKey() {
    uint8_t* p = Lock();
    if (!p) return;
    for (int y = 0; y < height; ++y) {
        if (bytesPerPixel == 1)
            std::memset(p + static_cast<size_t>(y) * pitch, 0, width);
        else
            std::fill_n(Pixel16(p, pitch, 0, y), width, ColorKey);
    }
    Unlock();
}

void CImageBase::Fill(uint16_t colour) {
    if (bytesPerPixel != 2) return;
    const CBackImageDrawing drawing(this, {0, 0, width, height});
    uint8_t* p = Lock();
    if (!p) return;
    for (int y = 0; y < height; ++y)
        std::fill_n(Pixel16(p, pitch, 0, y), width, colour);
    Unlock();
}

void CImageBase::Fill8(uint8_t value) {
    if (bytesPerPixel != 1) return;
    uint8_t* p = Lock();
    if (!p) return;
    for (int y = 0; y < height; ++y)
        std::memset(p + static_cast<size_t>(y) * pitch, value, width);
    Unlock();
}

void CImageBase::DrawLine(int x1, int y1, int x2, int y2) {
    if (bytesPerPixel != 2 || width <= 0 || height <= 0) return;
    ClampEnds(x1, y1, x2, y2, width, height, 0);
    // The line never leaves the box of its end points.
    const CBackImageDrawing drawing(
        this, {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1});
    uint8_t* p = Lock();
    if (!p) return;
    const uint16_t pen = penColor;
    const int rowPitch = pitch;
    WalkLine(x1, y1, x2, y2, [&](int x, int y) { *Pixel16(p, rowPitch, x, y) = pen; });
    Unlock();
}

void CImageBase::DrawSmoothLine(int x1, int y1, int x2, int y2) {
    if (bytesPerPixel != 2 || width < 3 || height < 3) return;
    // The four neighbours of every line pixel lie inside the image.
    ClampEnds(x1, y1, x2, y2, width, height, 1);
    const CBackImageDrawing drawing(
        this, {std::min(x1, x2) - 1, std::min(y1, y2) - 1, std::max(x1, x2) + 2, std::max(y1, y2) + 2});
    uint8_t* p = Lock();
    if (!p) return;
    const uint16_t pen = penColor;
    const int rowPitch = pitch;
    WalkLine(x1, y1, x2, y2, [&](int x, int y) {
        *Pixel16(p, rowPitch, x, y) = pen;
        for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
            uint16_t* q = Pixel16(p, rowPitch, nx, ny);
            *q = BlendHalf(*q, pen);
        }
    });
    Unlock();
}

void CImageBase::DarkenRect(const GfxRect& rect) {
    if (bytesPerPixel != 2) return;
    GfxRect r;
    if (!EffectBounds(*this, rect, 0, r)) return;
    r.left &= ~1;
    r.right &= ~1;
    if (r.left >= r.right) return;
    const CBackImageDrawing drawing(this, r);
    uint8_t* p = Lock();
    if (!p) return;
    const uint32_t mask = gfx::HalfMask();
    for (int y = r.top; y < r.bottom; ++y) {
        uint16_t* row = Pixel16(p, pitch, 0, y);
        for (int x = r.left; x < r.right; x += 2) {
            uint32_t pair;
            std::memcpy(&pair, row + x, 4);
            pair = (pair >> 1) & mask;
            std::memcpy(row + x, &pair, 4);
        }
    }
    Unlock();
}

void CImageBase::FadeRect(const GfxRect& rect, int level) {
    if (bytesPerPixel != 2) return;
    level = std::clamp(level, 0, 31);
    GfxRect r;
    if (!EffectBounds(*this, rect, 0, r)) return;
    r.left &= ~1;
    r.right &= ~1;
    if (r.left >= r.right) return;
    const CBackImageDrawing drawing(this, r);
    uint8_t* p = Lock();
    if (!p) return;
    // Each channel's lightened value, already in its place in the pixel:
    // a pixel is then three looks-up.
    uint16_t reds[32], greens[32], blues[32];
    for (int c = 0; c < 32; ++c) {
        const int v = LightenTable[c][level];
        reds[c] = gfx::Join5({v, 0, 0});
        greens[c] = gfx::Join5({0, v, 0});
        blues[c] = gfx::Join5({0, 0, v});
    }
    const int redShift = PixelFormat == 1 ? 10 : 11, greenShift = redShift - 5;
    for (int y = r.top; y < r.bottom; ++y) {
        uint16_t* row = Pixel16(p, pitch, 0, y);
        for (int x = r.left; x < r.right; ++x) {
            const unsigned v = row[x];
            row[x] = static_cast<uint16_t>(reds[(v >> redShift) & 31] | greens[(v >> greenShift) & 31] | blues[v & 31]);
        }
    }
    Unlock();
}

void CImageBase::TintRect(const GfxRect& rect, float fr, float fg, float fb) {
    if (bytesPerPixel != 2) return;
    GfxRect r;
    if (!EffectBounds(*this, rect, 1, r)) return;
    const CBackImageDrawing drawing(this, r);
    uint8_t* p = Lock();
    if (!p) return;
    const int greenMax = gfx::GreenMax();
    auto scale = [](int c, float f, int max) {
        const float v = static_cast<float>(c) * f;
        if (!(v > 0.0f)) return 0;
        return v >= static_cast<float>(max) ? max : static_cast<int>(v);
    };
    // Each channel's scaled value, already in its place in the pixel: a
    // pixel is then three looks-up.
    uint16_t reds[32], greens[64], blues[32];
    for (int c = 0; c < 32; ++c) {
        reds[c] = gfx::Join({scale(c, fr, 31), 0, 0});
        blues[c] = gfx::Join({0, 0, scale(c, fb, 31)});
    }
    for (int c = 0; c <= greenMax; ++c) greens[c] = gfx::Join({0, scale(c, fg, greenMax), 0});
    const int redShift = PixelFormat == 1 ? 10 : 11;
    const unsigned greenMask = static_cast<unsigned>(greenMax);
    for (int y = r.top; y < r.bottom; ++y) {
        uint16_t* row = Pixel16(p, pitch, 0, y);
        for (int x = r.left; x < r.right; ++x) {
            const unsigned v = row[x];
            row[x] = static_cast<uint16_t>(reds[(v >> redShift) & 31] | greens[(v >> 5) & greenMask] | blues[v & 31]);
        }
    }
    Unlock();
}

void CImageBase::FloodFill(int x, int y, uint16_t colour) {
    if (bytesPerPixel != 2 || width <= 0 || height <= 0) return;
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    if (colour == ColorKey) return;
    // Where the fill reaches is known only once it is done: the pixels are
    // taken as for reading, and the rows and columns filled are told
    // before they are let go.
    const CBackImageDrawing reading(this, {});
    uint8_t* p = Lock();
    if (!p) return;
    const uint16_t key = ColorKey;
    GfxRect filled{x, y, x + 1, y + 1};
    if (*Pixel16(p, pitch, x, y) != key) {
        Unlock();
        return;
    }
    // Scanline fill with an explicit work list: each entry is a pixel from
    // which a run of key pixels is filled left and right; the rows above and
    // below are then searched for new runs.
    std::vector<std::pair<int, int>> work{{x, y}};
    while (!work.empty()) {
        auto [sx, sy] = work.back();
        work.pop_back();
        uint16_t* row = Pixel16(p, pitch, 0, sy);
        if (row[sx] != key) continue;
        int left = sx, right = sx;
        while (left > 0 && row[left - 1] == key)
            --left;
        while (right < width - 1 && row[right + 1] == key)
            ++right;
        std::fill(row + left, row + right + 1, colour);
        filled = {std::min(filled.left, left), std::min(filled.top, sy), std::max(filled.right, right + 1),
                  std::max(filled.bottom, sy + 1)};
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height) continue;
            const uint16_t* other = Pixel16(p, pitch, 0, ny);
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                if (other[i] == key) {
                    if (!inRun) work.emplace_back(i, ny);
                    inRun = true;
                } else {
                    inRun = false;
                }
            }
        }
    }
    const CBackImageDrawing drawing(this, filled);
    Unlock();
}

namespace {

// What a triangle fill needs of its locked target.
struct TriangleTarget {
    uint8_t* pixels;
    int pitch, width, height;
    uint16_t halfMask;
    const uint64_t* reciprocals; // null when rows may be wider than the table
    GfxRuns* record;             // colour rows go there instead of onto the pixels
    // Shadow rows go there (each halving once) instead of onto the pixels.
    std::vector<GfxRuns::Run>* shadowRecord = nullptr;
};

// An edge of a triangle, top end first, stepped in 16.16 from that end: row
// y of the edge lies at x = (x0 + (y - top) * stepX) >> 16 with the strip
// position u0 + (y - top) * stepU. Steps are truncated divisions, so an
// edge never passes its far end.
struct TriangleEdge {
    int top, bottom;
    int64_t x0, stepX;
    int64_t u0, stepU;
    int x1; // the far end of a flat edge
    int64_t u1;
};

// A row's span: pixels l .. r - 1, strip positions lu at l and ru at r.
struct TriangleSpan {
    int l, r;
    int64_t lu, ru;
};

// The leftmost and the rightmost crossing of a row with the edges that
// reach it, with its strip position; of equal crossings the first edge's
// counts, and a flat edge gives both its ends on its row, its start first.
TriangleSpan SpanOfRow(const TriangleEdge (&edges)[3], int row) {
    TriangleSpan span{INT32_MAX, INT32_MIN, 0, 0};
    auto take = [&](int x, int64_t u) {
        if (x < span.l) {
            span.l = x;
            span.lu = u;
        }
        if (x > span.r) {
            span.r = x;
            span.ru = u;
        }
    };
    for (const TriangleEdge& edge : edges) {
        if (row < edge.top || row > edge.bottom) continue;
        if (edge.top == edge.bottom) {
            take(static_cast<int>(edge.x0), edge.u0);
            take(edge.x1, edge.u1);
            continue;
        }
        const int64_t k = row - edge.top;
        take(static_cast<int>((edge.x0 + k * edge.stepX) >> 16), edge.u0 + k * edge.stepU);
    }
    return span;
}

// How the rows of one triangle are coloured: halved (a shadow) or from the
// strip, with the cheap path when every position lies inside the strip.
struct TriangleInk {
    bool shadow;
    bool inside; // positions inside the strip and below 32768
    bool small;  // positions below 256: rows divide by the reciprocal table
    const uint16_t* strip;
    int stripLength;
};

inline void FillSpan(const TriangleTarget& t, const TriangleInk& ink, int row,
                     const TriangleSpan& s) {
    const int l = s.l, r = s.r;
    if (l >= r) return;
    if (ink.shadow) {
        if (t.shadowRecord) {
            t.shadowRecord->push_back({static_cast<uint16_t>(row), static_cast<uint16_t>(l),
                                       static_cast<uint16_t>(r - l), 1});
            return;
        }
        uint16_t* out = Pixel16(t.pixels, t.pitch, 0, row);
        const uint16_t half = t.halfMask;
        for (int x = l; x < r; ++x)
            out[x] = static_cast<uint16_t>((out[x] >> 1) & half);
        return;
    }
    const int n = r - l;
    uint16_t* out;
    if (t.record) {
        GfxRuns& runs = *t.record;
        runs.runs.push_back(
            {static_cast<uint16_t>(row), static_cast<uint16_t>(l), static_cast<uint16_t>(n), 0});
        const size_t at = runs.pixels.size();
        runs.pixels.resize(at + static_cast<size_t>(n));
        out = runs.pixels.data() + at;
    } else {
        out = Pixel16(t.pixels, t.pitch, l, row);
    }
    const uint16_t* strip = ink.strip;
    if (ink.inside) {
        // Positions lie between the corners' positions, so they fit in 32 bits.
        int u = static_cast<int>(s.lu);
        const int span = static_cast<int>(s.ru) - u;
        int du;
        if (ink.small) {
            const uint64_t q =
                (static_cast<uint64_t>(span < 0 ? -span : span) * t.reciprocals[n]) >> 40;
            du = span < 0 ? -static_cast<int>(q) : static_cast<int>(q);
        } else {
            du = span / n;
        }
        for (int i = 0; i < n; ++i, u += du)
            out[i] = strip[u >> 16];
        return;
    }
    const int64_t du = (s.ru - s.lu) / n;
    int64_t u = s.lu;
    const int last = ink.stripLength - 1;
    for (int i = 0; i < n; ++i, u += du)
        out[i] = strip[std::clamp<int64_t>(u >> 16, 0, last)];
}

// Rows first .. last of the two edges a and b, the only edges that reach
// them: the span runs from the smaller crossing to the larger, and two
// equal crossings leave the row empty, whichever edge comes first.
void FillBetween(const TriangleTarget& t, const TriangleInk& ink, const TriangleEdge& a,
                 const TriangleEdge& b, int first, int last) {
    if (first > last) return;
    int64_t xa = a.x0 + (first - a.top) * a.stepX, ua = a.u0 + (first - a.top) * a.stepU;
    int64_t xb = b.x0 + (first - b.top) * b.stepX, ub = b.u0 + (first - b.top) * b.stepU;
    for (int row = first; row <= last; ++row) {
        const int ia = static_cast<int>(xa >> 16), ib = static_cast<int>(xb >> 16);
        if (ia < ib)
            FillSpan(t, ink, row, {ia, ib, ua, ub});
        else if (ib < ia)
            FillSpan(t, ink, row, {ib, ia, ub, ua});
        xa += a.stepX;
        ua += a.stepU;
        xb += b.stepX;
        ub += b.stepU;
    }
}

// One triangle, offset by (dx, dy), onto a locked 16-bit target: corners
// moved onto the target, then every row from the topmost corner to the
// lowest filled from its leftmost edge crossing up to (not including) its
// rightmost. The rows of the three corners go through the full rule; the
// rows between them meet exactly two edges.
void FillTriangleOn(const TriangleTarget& t, const int xs[3], const int ys[3],
                    const int stripPositions[3], const uint16_t* strip, int stripLength, int dx,
                    int dy) {
    int vx[3], vy[3];
    for (int i = 0; i < 3; ++i) {
        vx[i] = xs[i] + dx;
        vy[i] = ys[i] + dy;
    }
    // Wholly above, below, left or right of the image: nothing to draw.
    const auto [minX, maxX] = std::minmax({vx[0], vx[1], vx[2]});
    const auto [minY, maxY] = std::minmax({vy[0], vy[1], vy[2]});
    if (maxY < 0 || minY >= t.height || maxX < 0 || minX >= t.width) return;
    for (int i = 0; i < 3; ++i) {
        vx[i] = std::clamp(vx[i], 0, t.width - 1);
        vy[i] = std::clamp(vy[i], 0, t.height - 1);
    }
    TriangleInk ink{};
    ink.shadow = dx != 0 || dy != 0;
    if (!ink.shadow) {
        if (!strip || stripLength <= 0) return;
        const auto [lowest, highest] =
            std::minmax({stripPositions[0], stripPositions[1], stripPositions[2]});
        ink.inside = lowest >= 0 && highest < stripLength && highest < 32768;
        ink.small = highest < 256 && t.reciprocals;
        ink.strip = strip;
        ink.stripLength = stripLength;
    }

    TriangleEdge edges[3];
    for (int e = 0; e < 3; ++e) {
        const int f = e == 2 ? 0 : e + 1;
        int ax = vx[e], ay = vy[e], bx = vx[f], by = vy[f];
        int64_t au = ink.shadow ? 0 : int64_t{stripPositions[e]} * 65536;
        int64_t bu = ink.shadow ? 0 : int64_t{stripPositions[f]} * 65536;
        if (ay > by) {
            std::swap(ax, bx);
            std::swap(ay, by);
            std::swap(au, bu);
        }
        TriangleEdge& edge = edges[e];
        edge.top = ay;
        edge.bottom = by;
        edge.x1 = bx;
        edge.u1 = bu;
        edge.u0 = au;
        if (ay == by) {
            edge.x0 = ax;
            edge.stepX = 0;
            edge.stepU = 0;
            continue;
        }
        edge.x0 = int64_t{ax} * 65536;
        edge.stepX = (int64_t{bx - ax} * 65536) / (by - ay);
        edge.stepU = ink.shadow ? 0 : (bu - au) / (by - ay);
    }

    // The corners' rows top <= mid <= bottom.
    int top = vy[0], mid = vy[1], bottom = vy[2];
    if (top > mid) std::swap(top, mid);
    if (mid > bottom) std::swap(mid, bottom);
    if (top > mid) std::swap(top, mid);

    FillSpan(t, ink, top, SpanOfRow(edges, top));
    if (top < mid) {
        // Between the top corner and the middle one: the two edges leaving the top corner.
        const int e0 = edges[0].top == top ? 0 : 1;
        const int e1 = edges[2].top == top ? 2 : 1;
        FillBetween(t, ink, edges[e0], edges[e1], top + 1, mid - 1);
        FillSpan(t, ink, mid, SpanOfRow(edges, mid));
    }
    if (mid < bottom) {
        // Between the middle corner and the bottom one: the two edges reaching the bottom corner.
        const int e0 = edges[0].bottom == bottom ? 0 : 1;
        const int e1 = edges[2].bottom == bottom ? 2 : 1;
        FillBetween(t, ink, edges[e0], edges[e1], mid + 1, bottom - 1);
        FillSpan(t, ink, bottom, SpanOfRow(edges, bottom));
    }
}

} // namespace

int CImageBase::FillTriangle(const int xs[3], const int ys[3], const int stripPositions[3],
                             const uint16_t* strip, int stripLength, int dx, int dy) {
    const GfxTriangle triangle{{xs[0], xs[1], xs[2]},
                               {ys[0], ys[1], ys[2]},
                               {stripPositions[0], stripPositions[1], stripPositions[2]},
                               strip};
    return FillTriangles(&triangle, 1, stripLength, dx, dy);
}

int CImageBase::FillTriangles(const GfxTriangle* triangles, size_t count, int stripLength, int dx,
                              int dy) {
    constexpr int kEdgeRows = 1280;
    if (height > kEdgeRows || bytesPerPixel != 2 || width <= 0 || height <= 0) return 0;
    if (count == 0) return 1;
    // Every corner moved by (dx, dy): what is filled lies in their box.
    GfxRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) {
            const int x = triangles[i].xs[k] + dx, y = triangles[i].ys[k] + dy;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        }
    const CBackImageDrawing drawing(this, box);
    uint8_t* p = Lock();
    if (!p) return 0;
    const TriangleTarget target{p,
                                pitch,
                                width,
                                height,
                                static_cast<uint16_t>(gfx::HalfMask()),
                                width <= kReciprocals ? Reciprocals() : nullptr,
                                nullptr};
    for (size_t i = 0; i < count; ++i) {
        const GfxTriangle& tri = triangles[i];
        FillTriangleOn(target, tri.xs, tri.ys, tri.us, tri.strip, stripLength, dx, dy);
    }
    Unlock();
    return 1;
}

int CImageBase::RecordTriangles(const GfxTriangle* triangles, size_t count, int stripLength,
                                GfxRuns& out) const {
    constexpr int kEdgeRows = 1280;
    out.runs.clear();
    out.pixels.clear();
    out.width = out.height = 0;
    if (height > kEdgeRows || width > 65535 || bytesPerPixel != 2 || width <= 0 || height <= 0)
        return 0;
    out.width = width;
    out.height = height;
    const TriangleTarget target{
        nullptr, 0, width, height, 0, width <= kReciprocals ? Reciprocals() : nullptr, &out};
    for (size_t i = 0; i < count; ++i) {
        const GfxTriangle& tri = triangles[i];
        FillTriangleOn(target, tri.xs, tri.ys, tri.us, tri.strip, stripLength, 0, 0);
    }
    return 1;
}

int CImageBase::RecordShadedTriangles(const GfxTriangle* triangles, size_t count, int stripLength,
                                      int dx, int dy, GfxRuns& out) const {
    GfxRuns colour;
    out.runs.clear();
    out.pixels.clear();
    out.width = out.height = 0;
    if (!RecordTriangles(triangles, count, stripLength, colour)) return 0;
    std::vector<GfxRuns::Run> shadow;
    if (dx != 0 || dy != 0) {
        TriangleTarget target{nullptr, 0, width, height, 0, nullptr, nullptr};
        target.shadowRecord = &shadow;
        for (size_t i = 0; i < count; ++i) {
            const GfxTriangle& tri = triangles[i];
            FillTriangleOn(target, tri.xs, tri.ys, tri.us, nullptr, 0, dx, dy);
        }
    }
    // Both kinds of run by row, the colour runs in the order written (a
    // later one paints over an earlier one).
    std::vector<size_t> from(colour.runs.size());
    for (size_t i = 0, at = 0; i < colour.runs.size(); at += colour.runs[i].count, ++i)
        from[i] = at;
    auto byRow = [this](const std::vector<GfxRuns::Run>& runs, std::vector<uint32_t>& starts) {
        starts.assign(static_cast<size_t>(height) + 1, 0);
        for (const GfxRuns::Run& run : runs)
            ++starts[run.row + 1u];
        for (int y = 0; y < height; ++y)
            starts[y + 1u] += starts[static_cast<size_t>(y)];
        std::vector<uint32_t> order(runs.size()), next(starts.begin(), starts.end() - 1);
        for (uint32_t i = 0; i < runs.size(); ++i)
            order[next[runs[i].row]++] = i;
        return order;
    };
    std::vector<uint32_t> colourStarts, shadowStarts;
    const std::vector<uint32_t> colourOrder = byRow(colour.runs, colourStarts);
    const std::vector<uint32_t> shadowOrder = byRow(shadow, shadowStarts);

    // Each row laid out once: how often a pixel is halved (254 at most),
    // or 255 with the colour it ends with.
    constexpr uint8_t kColour = 255;
    std::vector<uint8_t> state(static_cast<size_t>(width), 0);
    std::vector<uint16_t> pixels(static_cast<size_t>(width), 0);
    for (int y = 0; y < height; ++y) {
        const uint32_t c0 = colourStarts[y], c1 = colourStarts[y + 1u];
        const uint32_t s0 = shadowStarts[y], s1 = shadowStarts[y + 1u];
        if (c0 == c1 && s0 == s1) continue;
        int lo = width, hi = 0;
        for (uint32_t k = s0; k < s1; ++k) {
            const GfxRuns::Run& run = shadow[shadowOrder[k]];
            lo = std::min<int>(lo, run.x);
            hi = std::max<int>(hi, run.x + run.count);
            for (int x = run.x; x < run.x + run.count; ++x)
                if (state[x] < kColour - 1) ++state[x];
        }
        for (uint32_t k = c0; k < c1; ++k) {
            const uint32_t i = colourOrder[k];
            const GfxRuns::Run& run = colour.runs[i];
            lo = std::min<int>(lo, run.x);
            hi = std::max<int>(hi, run.x + run.count);
            std::memcpy(&pixels[run.x], &colour.pixels[from[i]], size_t{run.count} * 2);
            std::fill_n(&state[run.x], run.count, kColour);
        }
        for (int x = lo; x < hi;) {
            const uint8_t kind = state[x];
            int end = x + 1;
            while (end < hi && state[end] == kind)
                ++end;
            if (kind == kColour) {
                out.runs.push_back({static_cast<uint16_t>(y), static_cast<uint16_t>(x),
                                    static_cast<uint16_t>(end - x), 0});
                out.pixels.insert(out.pixels.end(), pixels.begin() + x, pixels.begin() + end);
            } else if (kind != 0) {
                out.runs.push_back({static_cast<uint16_t>(y), static_cast<uint16_t>(x),
                                    static_cast<uint16_t>(end - x), kind});
            }
            x = end;
        }
        std::fill(state.begin() + lo, state.begin() + hi, uint8_t{0});
    }
    out.width = width;
    out.height = height;
    return 1;
}

int CImageBase::DrawRuns(const GfxRuns& runs) {
    if (bytesPerPixel != 2 || runs.width != width || runs.height != height || width <= 0) return 0;
    if (runs.runs.empty()) return 1;
    GfxRect box{width, height, 0, 0};
    for (const GfxRuns::Run& run : runs.runs)
        box = {std::min<int>(box.left, run.x), std::min<int>(box.top, run.row),
               std::max(box.right, run.x + run.count), std::max(box.bottom, run.row + 1)};
    const CBackImageDrawing drawing(this, box);
    uint8_t* p = Lock();
    if (!p) return 0;
    // Halving k times keeps the top bits of each channel: a shift by k that
    // clears what came in from the channel above.
    const uint16_t half = static_cast<uint16_t>(gfx::HalfMask());
    uint16_t masks[17];
    masks[0] = 0xFFFF;
    for (int k = 1; k <= 16; ++k)
        masks[k] = static_cast<uint16_t>(masks[k - 1] & (half >> (k - 1)));
    // Runs that were not made here stop the drawing instead of reaching
    // past a row or past the kept pixels.
    const uint16_t* from = runs.pixels.data();
    size_t left = runs.pixels.size();
    for (const GfxRuns::Run& run : runs.runs) {
        if (run.row >= height || run.x + run.count > width) break;
        uint16_t* out = Pixel16(p, pitch, run.x, run.row);
        // Read once: the pixels written below are of the run's own type.
        const int n = run.count, times = run.times;
        if (times == 0) {
            if (static_cast<size_t>(n) > left) break;
            gfx::CopyRow(out, from, n);
            from += n;
            left -= static_cast<size_t>(n);
        } else {
            const int k = std::min(times, 16);
            gfx::ShiftRow(out, n, k, masks[k]);
        }
    }
    Unlock();
    return 1;
}

void CImageBase::FillByteTriangle(const int xs[3], const int ys[3], uint8_t value) {
    if (bytesPerPixel != 1 || width <= 0 || height <= 0) return;
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) { return ys[a] < ys[b]; });
    const int x0 = xs[order[0]], y0 = ys[order[0]];
    const int x1 = xs[order[1]], y1 = ys[order[1]];
    const int x2 = xs[order[2]], y2 = ys[order[2]];
    if (y2 == y0) return;
    uint8_t* p = Lock();
    if (!p) return;
    // The long edge (top to bottom) against the two short ones, 16.16.
    const int64_t longStep = (static_cast<int64_t>(x2 - x0) * 65536) / (y2 - y0);
    for (int y = y0; y < y2; ++y) {
        const int64_t a = static_cast<int64_t>(x0) * 65536 + longStep * (y - y0);
        int64_t b;
        if (y < y1)
            b = static_cast<int64_t>(x0) * 65536 +
                (static_cast<int64_t>(x1 - x0) * 65536) / (y1 - y0) * (y - y0);
        else if (y2 != y1)
            b = static_cast<int64_t>(x1) * 65536 +
                (static_cast<int64_t>(x2 - x1) * 65536) / (y2 - y1) * (y - y1);
        else
            b = static_cast<int64_t>(x1) * 65536;
        if (y < 0 || y >= height) continue;
        int from = static_cast<int>(std::min(a, b) >> 16),
            to = static_cast<int>(std::max(a, b) >> 16);
        from = std::max(from, 0);
        to = std::min(to, width);
        uint8_t* row = p + static_cast<size_t>(y) * pitch;
        for (int x = from; x < to; ++x)
            row[x] = value;
    }
    Unlock();
}
