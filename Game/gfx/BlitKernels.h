// The software kernels behind CImageBase::Blit (internal to the graphics
// library). Every kernel writes only inside its target view.
#pragma once

#include <cstddef>
#include <cstdint>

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
// offers vectors. CopyKeyedRow: n pixels from in to out, except where in
// holds the key (out and in must not overlap). ShiftRow: each of n pixels
// shifted right by k and masked.
void CopyKeyedRow(uint16_t* out, const uint16_t* in, int n, uint16_t key);
void ShiftRow(uint16_t* out, int n, int k, uint16_t mask);

} // namespace gfx
