/*
 * Packs 8-bit channels into 16-bit screen pixels; DetectPixelFormat has to succeed first, because
 * under the initial format 2 every colour packs to 0.
 */
#include "gfx/GfxAccess.h"

#include "core/Utilities.h"
#include "gfx/GfxSupport.h"

int PixelFormat = 2;
uint16_t ColorKey = 0x07E0;

uint16_t CGfxAccess::PackColor(int r, int g, int b) {
    if (r > 255) r = 255;
    if (g > 255) g = 255;
    if (b > 255) b = 255;
    // Negative channels count as 0.
    if (r < 0) r = 0;
    if (g < 0) g = 0;
    if (b < 0) b = 0;
    switch (PixelFormat) {
    case 0:
        // For (255, 128, 0) this gives 0xF800 | 0x0400 = 0xFC00; the 5-5-5 case gives 0x7E00.
        return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
    case 1:
        return static_cast<uint16_t>((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
    default:
        return 0;
    }
}

bool CGfxAccess::DetectPixelFormat(int bitCount, uint32_t redMask, uint32_t greenMask,
                                   uint32_t blueMask) {
    if (greenMask == 0x07E0) {
        PixelFormat = 0;
    } else if (greenMask == 0x03E0) {
        PixelFormat = 1;
    } else {
        PixelFormat = 2;
        NullLog("Unknown RGBFormat = %d ,r=%d g=%d b=%d \n", bitCount,
                     static_cast<int>(redMask), static_cast<int>(greenMask),
                     static_cast<int>(blueMask));
        return false;
    }
    // The key is full green with no red or blue, so PackColor(0, 255, 0) yields the key itself. An
    // unknown format leaves the key unchanged.
    ColorKey = static_cast<uint16_t>(greenMask);
    return true;
}
