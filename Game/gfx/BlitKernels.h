// The software kernels behind CImageBase::Blit (internal to the graphics
// library). Every kernel writes only inside its target view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/GfxAccess.h"

namespace gfx {

struct PixelView {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;

    uint16_t* Row16(int y) const {
        return reinterpret_cast<uint16_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    }
    uint8_t* Row8(int y) const { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
};

// 8-bit onto 8-bit at (x, y): index 0 is skipped. Cut at the target's edges.
void Blit8To8(const PixelView& src, GfxRect s, const PixelView& dst, int x, int y);
// 16-bit onto 16-bit at zoom 0..4. keyed: ColorKey pixels are skipped (and
// the source is sampled every 2^zoom pixels). Cut at the target's edges.
void Blit16To16(const PixelView& src, GfxRect s, const PixelView& dst, int x, int y, int zoom,
                bool keyed);
// 8-bit palette indices onto 16-bit pixels at zoom 0..4 through a shade
// table: index 0 leaves the target, 1 halves it, others write the table's
// pixel. Wraps around the target's right and bottom edges.
void Blit8To16(const PixelView& src, GfxRect s, const PixelView& dst, int x, int y, int zoom,
               const uint32_t* table);
// Copies rows of bytes (bytesPerPixel each) as they are; cut at the edges.
void CopyRows(const PixelView& src, GfxRect s, int srcBytesPerPixel, const PixelView& dst,
              int dstBytesPerPixel, int x, int y);
// 16-bit copy that skips the key colour when keyed; cut at the edges.
void FastBlit(const PixelView& src, GfxRect s, const PixelView& dst, int x, int y, bool keyed,
              uint16_t key);

// Row helpers of the kernels, eight pixels at a time where the compiler
// offers vectors; inline, since most rows they get are short.
#if defined(__GNUC__)
using Lanes16 = uint16_t __attribute__((vector_size(16)));
using Lanes16x4 = uint16_t __attribute__((vector_size(8)));
constexpr int kLanes = 8;

template <class V> inline V LoadLanes(const uint16_t* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V> inline void StoreLanes(uint16_t* p, V v) {
    std::memcpy(p, &v, sizeof v);
}
#endif

// n pixels from in to out, except where in holds the key; out and in must
// not overlap.
inline void CopyKeyedRow(uint16_t* out, const uint16_t* in, int n, uint16_t key) {
    int i = 0;
#if defined(__GNUC__)
    for (; i + kLanes <= n; i += kLanes) {
        const Lanes16 s = LoadLanes<Lanes16>(in + i);
        const Lanes16 isKey = reinterpret_cast<Lanes16>(s == key);
        StoreLanes(out + i, (LoadLanes<Lanes16>(out + i) & isKey) | (s & ~isKey));
    }
#endif
    for (; i < n; ++i)
        out[i] = in[i] != key ? in[i] : out[i];
}

// n pixels from in to out; out and in must not overlap.
inline void CopyRow(uint16_t* out, const uint16_t* in, int n) {
#if defined(__GNUC__)
    // A row that is no whole number of vectors ends in one more that
    // overlaps the one before: it writes those pixels alike again.
    if (n >= kLanes) {
        for (int i = 0; i + kLanes <= n; i += kLanes)
            StoreLanes(out + i, LoadLanes<Lanes16>(in + i));
        StoreLanes(out + n - kLanes, LoadLanes<Lanes16>(in + n - kLanes));
        return;
    }
    if (n >= 4) {
        StoreLanes(out, LoadLanes<Lanes16x4>(in));
        StoreLanes(out + n - 4, LoadLanes<Lanes16x4>(in + n - 4));
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        out[i] = in[i];
}

// Each of n pixels shifted right by k and masked.
inline void ShiftRow(uint16_t* out, int n, int k, uint16_t mask) {
#if defined(__GNUC__)
    // As in CopyRow, an overlapping last vector; it is read before anything
    // is written, so that no pixel is shifted twice.
    if (n >= kLanes) {
        const Lanes16 last = LoadLanes<Lanes16>(out + n - kLanes);
        for (int i = 0; i + kLanes <= n; i += kLanes)
            StoreLanes(out + i, (LoadLanes<Lanes16>(out + i) >> k) & mask);
        StoreLanes(out + n - kLanes, (last >> k) & mask);
        return;
    }
    if (n >= 4) {
        const Lanes16x4 first = LoadLanes<Lanes16x4>(out);
        const Lanes16x4 last = LoadLanes<Lanes16x4>(out + n - 4);
        StoreLanes(out, (first >> k) & mask);
        StoreLanes(out + n - 4, (last >> k) & mask);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<uint16_t>((out[i] >> k) & mask);
}

} // namespace gfx
