// The display device: the platform screen with its drawing surface, the
// list of display modes and the cursor drawn over each frame.
#pragma once

#include <memory>
#include <vector>

#include "gfx/GfxAccess.h"
#include "gfx/Surface.h"

// Common base of the device wrappers (display, network session, sound).
class CDevice {
public:
    virtual ~CDevice() = default;
};

class CDirectDraw : public CDevice {
public:
    CDirectDraw();
    ~CDirectDraw() override;

    // Starts the device and lists the display modes.
    bool Init();
    void SetCooperation(bool fullScreen);
    // Switches the display mode and creates the screen surfaces.
    bool SetDisplayMode(int width, int height, int bitsPerPixel);
    // Wraps the screen's drawing surface (the platform screen's, or the one
    // given) and fills its description with one lock; false when no lock
    // succeeds.
    bool CreateScreenSurfaces(std::unique_ptr<CSurface> drawing = nullptr);
    // Shows the drawing surface; clears the cursor-drawn flag.
    bool Flip();
    // Shows one rectangle of the drawing surface.
    bool FlipRect(const GfxRect& rect);
    std::unique_ptr<CSurface> CreateSurface(int width, int height, int bitCount);
    uint8_t* Lock(CSurface* surface);
    bool Unlock(CSurface* surface);
    // Gives a surface the source colour key ColorKey; refused while the
    // pixel format is unknown.
    bool SetColorKey(CSurface* surface);
    // Saves the screen area under the cursor into the background image and
    // draws the cursor there (once per flip).
    void DrawCursor(CImageBase* cursor, CImageBase* background);
    int GetModeCount() const { return static_cast<int>(modes_.size()); }
    void GetModes(DisplayMode* out) const;
    void Release();

    CSurface* GetDrawingSurface() const { return drawing_.get(); }
    // The drawing surface is the display's back buffer.
    bool DrawsOnDisplay() const;
    const SurfaceDesc& GetSurfaceDesc() const { return desc_; }
    bool IsCursorDrawn() const { return cursorDrawn_; }
    // Where DrawCursor last drew the cursor over the screen, its background
    // saved from there (empty when it drew none since the last flip).
    GfxRect CursorRect() const { return cursorRect_; }

private:
    bool fullScreen_ = false;
    std::unique_ptr<CSurface> drawing_;
    SurfaceDesc desc_;
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    std::vector<DisplayMode> modes_;
    bool cursorDrawn_ = false;
    GfxRect cursorRect_{};
};
