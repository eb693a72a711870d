/*
 * Keeps the game's screen on top of the platform display: sets the mode, holds the one surface
 * drawn to, presents it and paints the mouse cursor on it. The order is Init, SetDisplayMode, then
 * frames of drawing, DrawCursor and Flip. The cursor flag ties the last two together: Flip clears
 * it, and DrawCursor then works once until the next Flip. Locking the display's surface also makes
 * the back image forget its records, except when the lock is for the cursor.
 */
#include "gfx/DirectDraw.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Utilities.h"
#include "core/CriticalError.h"
#include "gfx/BackImage.h"
#include "gfx/BlitKernels.h"
#include "gfx/GfxSupport.h"
#include "gfx/ImageBase.h"
#include "platform/Display.h"
#include "platform/Input.h"

namespace {

// The platform screen's drawing surface (its back buffer). The buffer is
// fetched at every lock, since a mode change replaces it.
// Fetching the buffer may fill it from the front one, and a lock may draw
// anywhere: what the back image's records say of it no longer holds, except
// while the cursor is drawn (its rectangle is recorded).
bool g_DrawingCursor = false;

class CDisplaySurface : public CSurface {
public:
    SurfaceStatus Lock(uint8_t** pixels, SurfaceDesc* desc) override {
        if (!g_DrawingCursor) ForgetBackImagePast();
        platform::Surface& back = platform::display().backBuffer();
        // An empty buffer fails the lock, which CreateScreenSurfaces turns into a failed mode set.
        if (back.empty()) return SurfaceStatus::Failed;
        *pixels = back.lock();
        if (desc) *desc = Describe();
        return SurfaceStatus::Ok;
    }
    SurfaceStatus Unlock() override {
        platform::display().backBuffer().unlock();
        return SurfaceStatus::Ok;
    }
    SurfaceDesc Describe() const override {
        if (!g_DrawingCursor) ForgetBackImagePast();
        platform::Display& d = platform::display();
        const platform::PixelMasks masks = d.masks();
        SurfaceDesc desc;
        desc.width = d.width();
        desc.height = d.height();
        desc.pitch = d.backBuffer().pitch();
        desc.bitCount = masks.bitsPerPixel;
        desc.redMask = masks.red;
        desc.greenMask = masks.green;
        desc.blueMask = masks.blue;
        return desc;
    }
};

constexpr int kModeTries = 20;

} // namespace

CDirectDraw::CDirectDraw() = default;
CDirectDraw::~CDirectDraw() { Release(); }

bool CDirectDraw::Init() {
    // Starts as drawn, so DrawCursor does nothing until the first Flip clears it.
    cursorDrawn_ = true;
    SetCooperation(false);
    modes_.clear();
    for (const platform::DisplayMode& m : platform::display().modes())
        modes_.push_back({m.width, m.height, m.bitsPerPixel});
    LogSaveDebug(" DirectDraw object created ");
    return true;
}

void CDirectDraw::SetCooperation(bool fullScreen) { fullScreen_ = fullScreen; }

bool CDirectDraw::SetDisplayMode(int width, int height, int bitsPerPixel) {
    SetCooperation(true);
    // The old surface goes before the mode changes. If all 20 tries fail, none is left and
    // DrawCursor returns early; width_ and height_ keep their previous values.
    drawing_.reset();
    bool set = false;
    for (int attempt = 0; attempt < kModeTries && !set; ++attempt)
        set = platform::display().setMode(width, height, bitsPerPixel);
    if (!set) {
        NullLog("\nError Reported in %s (%d)", "DirectDraw", __LINE__);
        return false;
    }
    if (!CreateScreenSurfaces()) return false;
    width_ = desc_.width;
    height_ = desc_.height;
    bitsPerPixel_ = desc_.bitCount;
    return true;
}

bool CDirectDraw::CreateScreenSurfaces(std::unique_ptr<CSurface> drawing) {
    // Takes over the surface passed in; null selects the display's back buffer. On failure desc_
    // is reset, so no old description survives.
    drawing_ = drawing ? std::move(drawing) : std::make_unique<CDisplaySurface>();
    // One lock fills the description. A surface that cannot be locked at all
    // is no screen: the mode set fails rather than going on without one.
    SurfaceDesc desc;
    if (!LockSurfaceChecked(drawing_.get(), &desc, "DirectDraw")) {
        LogSaveDebug("Failed to lock the screen surface! ");
        drawing_.reset();
        desc_ = {};
        return false;
    }
    drawing_->Unlock();
    desc_ = desc;
    return true;
}

// Also false when there is no surface, as dynamic_cast on null gives null.
bool CDirectDraw::DrawsOnDisplay() const { return dynamic_cast<const CDisplaySurface*>(drawing_.get()) != nullptr; }

bool CDirectDraw::Flip() {
    const bool shown = platform::display().present();
    // The cursor counts as gone even when presenting failed, so the next DrawCursor paints it
    // afresh.
    cursorDrawn_ = false;
    cursorRect_ = {};
    return shown;
}

bool CDirectDraw::FlipRect(const GfxRect& r) {
    return platform::display().presentRect({r.left, r.top, r.right, r.bottom});
}

std::unique_ptr<CSurface> CDirectDraw::CreateSurface(int width, int height, int bitCount) {
    return std::make_unique<CMemorySurface>(width, height, bitCount);
}

uint8_t* CDirectDraw::Lock(CSurface* surface) {
    return LockSurfaceChecked(surface, nullptr, "DirectDraw");
}

bool CDirectDraw::Unlock(CSurface* surface) {
    if (!surface || surface->Unlock() != SurfaceStatus::Ok) {
        NullLog(" Surface unlock failed! ");
        return false;
    }
    return true;
}

bool CDirectDraw::SetColorKey(CSurface* surface) {
    if (PixelFormat == 2) {
        CriticalError("Grafix mode is NOT supported");
        return false;
    }
    if (!surface) {
        NullLog(" \nColor key failure!\n ");
        return false;
    }
    surface->hasColorKey = true;
    surface->colorKey = ColorKey;
    return true;
}

void CDirectDraw::DrawCursor(CImageBase* cursor, CImageBase* background) {
    if (cursorDrawn_ || !cursor || !background || !drawing_) return;
    platform::Point at = platform::mousePosition();
    at.x = std::max(at.x, 0);
    at.y = std::max(at.y, 0);
    // Cuts the cursor at the right and bottom edges: 32 wide at column 790 of 800 leaves 10.
    const int w = std::min(cursor->width, width_ - at.x);
    const int h = std::min(cursor->height, height_ - at.y);
    // Set before the checks below, so a failed try is not repeated until the next Flip.
    cursorDrawn_ = true;
    if (w <= 0 || h <= 0) return;
    if (cursor->bytesPerPixel != 2 || background->bytesPerPixel != 2) return;
    SurfaceDesc desc;
    // Raised only around this lock, so that other locks of the display still clear the back
    // image's records.
    g_DrawingCursor = true;
    uint8_t* screen = LockSurfaceChecked(drawing_.get(), &desc, "DirectDraw");
    g_DrawingCursor = false;
    if (!screen) return;
    const gfx::PixelView screenView{screen, desc.pitch, desc.width, desc.height};
    // Save what lies under the cursor, then draw it with its colour key.
    if (uint8_t* saved = background->Lock()) {
        // The save has to come first, or the cursor itself would end up in the saved picture.
        // cursorRect_ is set only when background could be locked, so it marks a place whose old
        // pixels were copied.
        gfx::FastBlit(screenView, {at.x, at.y, at.x + w, at.y + h},
                      {saved, background->pitch, background->width, background->height}, 0, 0,
                      false, 0);
        cursorRect_ = {at.x, at.y, at.x + w, at.y + h};
        background->Unlock();
    }
    if (uint8_t* picture = cursor->Lock()) {
        // Without a surface that has a colour key the cursor is drawn as a solid rectangle.
        const CSurface* own = cursor->GetSurface();
        gfx::FastBlit({picture, cursor->pitch, cursor->width, cursor->height}, {0, 0, w, h},
                      screenView, at.x, at.y, own && own->hasColorKey, own ? own->colorKey : 0);
        cursor->Unlock();
    }
    drawing_->Unlock();
}

// No size is passed, so out must have room for every entry of modes_.
void CDirectDraw::GetModes(DisplayMode* out) const { std::copy(modes_.begin(), modes_.end(), out); }

void CDirectDraw::Release() {
    drawing_.reset();
    desc_ = {};
}
