// The one screen of the process and the thin base through which every
// drawable object reaches it. All state is global: any number of objects may
// derive from CGfxAccess at no cost.
#pragma once

#include <cstdint>

class CImage;
class CImageBase;
class CPalette;
class CDirectDraw;

// The screen's pixel format: 0 = 5-6-5, 1 = 5-5-5, 2 = unknown (until the
// first mode set, or after a mode set that found another format).
extern int PixelFormat;
// The transparent colour of every colour-keyed picture: pure green in the
// screen format (the format's green mask).
extern uint16_t ColorKey;

// The back buffer everything is drawn into, and the image that wraps the
// device's drawing surface. Both are replaced by every mode set.
extern CImage* BackImage;
extern CImage* FrontImage;

struct GfxRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct DisplayMode {
    int width;
    int height;
    int bitsPerPixel;
};

class CGfxAccess {
public:
    virtual ~CGfxAccess() = default;

    // r, g, b (0..255; larger values count as 255) to a screen pixel; 0
    // while the format is unknown.
    static uint16_t PackColor(int r, int g, int b);
    // Takes the bit count and the colour masks of the drawing surface and
    // sets PixelFormat (and ColorKey when the format is known). Answers
    // whether the format is known.
    static bool DetectPixelFormat(int bitCount, uint32_t redMask, uint32_t greenMask,
                                  uint32_t blueMask);

    // Width, height and pitch in bytes of BackImage (0 without a mode).
    static int GetScreenWidth();
    static int GetScreenHeight();
    static int GetScreenPitch();

    // The palette given to every image created from now on.
    static void SetScreenPalette(const char* name);
    static CPalette* GetScreenPalette();
};
