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

    // Clears the cursor slots, creates the display device (unless
    // skipDevice), selects the screen palette "pol.bmp" and lists the modes.
    static void Init(bool skipDevice);
    // Sets the display mode and builds the screen images; false when the
    // device is not ready, the mode cannot be set or the format is unknown.
    static bool SetMode(int width, int height, int bitsPerPixel, bool fullScreen = true);
    // Sets the current mode again and reloads the cursors: the interface
    // root's (through the hook below) and "gfx\interface\cursor_active.bmp",
    // which becomes the current cursor.
    static bool ResetMode();
    // Called by ResetMode and RestoreSurfaces to reload the interface root's
    // cursors; null until the interface root sets it.
    static void SetCursorReloadHook(void (*hook)());
    // After the application is activated again: rebuilds the front image
    // and the shade tables, and reloads the cursors.
    static bool RestoreSurfaces();
    // Shows BackImage with the cursor; false while the application is not
    // active or nothing could be shown.
    static bool Present();
    // Shows one rectangle of BackImage (no cursor).
    static bool PresentRect(const GfxRect& rect);
    static int GetScreenWidth();
    static int GetScreenHeight();
    static int GetScreenPitch();

    // r, g, b (0..255; larger values count as 255) to a screen pixel; 0
    // while the format is unknown.
    static uint16_t PackColor(int r, int g, int b);
    // Takes the bit count and the colour masks of the drawing surface and
    // sets PixelFormat (and ColorKey when the format is known). Answers
    // whether the format is known.
    static bool DetectPixelFormat(int bitCount, uint32_t redMask, uint32_t greenMask,
                                  uint32_t blueMask);

    // The palette given to every image created from now on.
    static void SetScreenPalette(const char* name);
    static CPalette* GetScreenPalette();
    static void SetWindowRect(const GfxRect& rect);
    static GfxRect GetScreenRect();

    // Loads a cursor picture into the next slot and answers its index (the
    // first load after FreeCursorImages also fills slot 0, the saved
    // background, and answers 1); -1 when every slot is taken.
    static int LoadCursorImage(const char* path);
    // Selects the current cursor; 0 or an index outside 1..count-1 hides it.
    static void SetCursorImage(int index);
    static int GetCursorImage();
    static int GetCursorCount();
    static CImage* GetCursorSlot(int index);
    static void FreeCursorImages();

    // Writes BackImage to the first free "ScreenSave%d.bmp" in the game
    // folder. Writes nothing and answers false while the format is unknown.
    static bool SaveScreenshot();

    static int GetModeCount();
    static const DisplayMode* GetModes();
    static CDirectDraw* GetDevice();

    // Frees the modes, the cursors, the screen images and the device, and
    // returns the screen state to what it was before Init.
    static void Shutdown();
};
