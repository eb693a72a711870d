// Per-channel helpers for the screen's 16-bit pixels (5-6-5 or 5-5-5).
#pragma once

#include <cstdint>

#include "gfx/GfxAccess.h"

namespace gfx {

// Mask that keeps every channel after a right shift by one: a pixel halved
// per channel is (p >> 1) & HalfMask().
inline uint32_t HalfMask() { return PixelFormat == 1 ? 0x3DEF3DEFu : 0x7BEF7BEFu; }
inline uint16_t HalvePixel(uint16_t p) { return static_cast<uint16_t>((p >> 1) & HalfMask()); }

// Red, green and blue as 5-bit values; in 5-6-5 green is taken through its
// upper five bits.
struct Channels5 {
    int r;
    int g;
    int b;
};
inline Channels5 Split5(uint16_t p) {
    if (PixelFormat == 1) return {(p >> 10) & 31, (p >> 5) & 31, p & 31};
    return {(p >> 11) & 31, (p >> 6) & 31, p & 31};
}
// Puts 5-bit channels back; in 5-6-5 the lowest green bit becomes 0.
inline uint16_t Join5(Channels5 c) {
    if (PixelFormat == 1) return static_cast<uint16_t>((c.r << 10) | (c.g << 5) | c.b);
    return static_cast<uint16_t>((c.r << 11) | (c.g << 6) | c.b);
}

// Full-width channels: 5, 6, 5 bits in 5-6-5 and 5, 5, 5 in 5-5-5.
struct Channels {
    int r;
    int g;
    int b;
};
inline Channels Split(uint16_t p) {
    if (PixelFormat == 1) return {(p >> 10) & 31, (p >> 5) & 31, p & 31};
    return {(p >> 11) & 31, (p >> 5) & 63, p & 31};
}
inline int GreenMax() { return PixelFormat == 1 ? 31 : 63; }
inline uint16_t Join(Channels c) {
    if (PixelFormat == 1) return static_cast<uint16_t>((c.r << 10) | (c.g << 5) | c.b);
    return static_cast<uint16_t>((c.r << 11) | (c.g << 5) | c.b);
}

} // namespace gfx
