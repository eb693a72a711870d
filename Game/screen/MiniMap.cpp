/*
 * Shows a small picture of the whole map, scrolls the map when the left button is released on it,
 * and draws a white frame around the part in view. Draw puts the picture on the back image, then
 * DrawViewFrame writes the frame over it and remembers the pixels it covers. RestoreFrame puts
 * those pixels back, so the frame can move without a new blit of the picture. When the picture
 * fails to load, the methods return early or give fixed fallback points.
 */
#include "screen/MiniMap.h"

#include <algorithm>
#include <cstring>

#include "core/CriticalError.h"
#include "core/ZUEvent.h"
#include "gfx/BackImage.h"
#include "gfx/Bitmap.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "screen/MapView.h"

namespace {
const char* const kPicture = "gfx\\interface\\minimap.bmp";
}

CMiniMap::CMiniMap() : CGfxObject("minimap") {
    auto bitmap = std::make_unique<CBitmap>(kPicture);
    // Draw copies two bytes for each pixel, so the loaded bitmap has to have 16 bits per pixel.
    if (bitmap->width <= 0 || bitmap->height <= 0 || bitmap->bitsPerPixel != 16) {
        CriticalError("The picture %s is missing or not a 24-bit picture; the minimap stays empty", kPicture);
        return;
    }
    m_Width = bitmap->width;
    m_Height = bitmap->height;
    // Minimap pixels per map unit: a map x of 29941 gives exactly m_Width. The cast keeps the
    // division from being done in integers.
    m_ScaleX = static_cast<float>(m_Width) / 29941.0f;
    m_ScaleY = static_cast<float>(m_Height) / 11516.0f;
    m_Bitmap = std::move(bitmap);
    m_Image = std::make_unique<CImage>(m_Width, m_Height, 16, kImageSystem);
}

CMiniMap::~CMiniMap() = default;

bool CMiniMap::Contains(int x, int y) const {
    return !IsEmpty() && x >= kLeft && x <= kLeft + m_Width && y >= kTop && y <= kTop + m_Height;
}

SMapPoint CMiniMap::MapToMinimap(int x, int y) const {
    if (IsEmpty()) return {kLeft, kTop};
    // Multiplying first matters in integer arithmetic: x / kMapWidth alone would be 0 for every x
    // inside the map.
    return {x * m_Width / kMapWidth + kLeft, y * m_Height / kMapHeight + kTop};
}

SMapPoint CMiniMap::MinimapToMap(int x, int y) const {
    // This test also keeps the division below from dividing by a zero width.
    if (IsEmpty()) return {0, 0};
    return {(x - kLeft) * kMapWidth / m_Width, (y - kTop) * kMapHeight / m_Height};
}

int CMiniMap::HandleEvent(CZUEvent* message) {
    if (IsEmpty()) return kEventNotTaken;
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    switch (message->GetId()) {
    case kInputLeftUp: {
        if (!visible) return kEventNotTaken;
        const int a = mx - kLeft, b = my - kTop;
        // Both upper bounds are exclusive, so the map position computed below stays under
        // kMapWidth and kMapHeight.
        if (a < 0 || a >= m_Width || b < 0 || b >= m_Height) return kEventNotTaken;
        InvalidateMap();
        ScrollMapTo(a * kMapWidth / m_Width, b * kMapHeight / m_Height);
        return kEventTaken;
    }
    case kInputLeftDown:
    case kInputLeftHeld:
    case kInputLeftDoubleClick:
        return Contains(mx, my) ? kEventTaken : kEventNotTaken;
    default:
        return kEventNotTaken;
    }
}

int CMiniMap::Draw(int) {
    if (!visible || IsEmpty() || !BackImage) return 0;
    if (m_CopyNeeded) {
        m_CopyNeeded = false;
        uint8_t* dst = m_Image->Lock();
        if (dst)
            for (int j = 0; j < m_Height; ++j)
                std::memcpy(dst + static_cast<size_t>(j) * m_Image->pitch,
                            m_Bitmap->pixels + static_cast<size_t>(j) * m_Bitmap->pitch,
                            static_cast<size_t>(m_Width) * 2);
        m_Image->Unlock();
    }
    // The frame of the previous frame lies under the fresh picture.
    m_Saved.clear();
    // The blit below covers the old frame, so its saved pixels are dropped; a left of -1 tells
    // RestoreFrame that there is nothing to put back.
    m_SavedRect.left = -1;
    m_Image->BlitAt(kLeft, kTop, BackImage);
    return 0;
}

void CMiniMap::RestoreFrame() {
    if (m_SavedRect.left < 0 || !BackImage) return;
    // m_SavedRect includes its right and bottom pixels, hence the + 1 on both.
    const CBackImageDrawing drawing(BackImage, {m_SavedRect.left, m_SavedRect.top, m_SavedRect.right + 1, m_SavedRect.bottom + 1});
    uint8_t* px = BackImage->Lock();
    if (px)
        for (const SSaved& s : m_Saved)
            if (s.x >= 0 && s.y >= 0 && s.x < BackImage->width && s.y < BackImage->height)
                std::memcpy(px + static_cast<size_t>(s.y) * BackImage->pitch + static_cast<size_t>(s.x) * 2, &s.pixel, 2);
    BackImage->Unlock();
    m_Saved.clear();
    m_SavedRect.left = -1;
}

void CMiniMap::DrawViewFrame(int cx, int cy, int zoom, const GfxRect& view) {
    if (!visible || IsEmpty() || !BackImage) return;
    // Half the view's height in minimap pixels, doubled for each zoom step. The fraction is
    // dropped before the shift: with a scale of 0.0625, a height of 600 gives 18, and zoom 2 makes
    // it 72, not 75.
    const int e = static_cast<int>(m_ScaleY * static_cast<float>(view.bottom - view.top) * 0.5f) << zoom;
    const int f = static_cast<int>(static_cast<float>(view.right - view.left) * m_ScaleX * 0.5f) << zoom;
    // The old frame must go first. Otherwise its white pixels would be saved as background, and
    // the new frame's pixels would be added to the old list.
    RestoreFrame();
    const int a = static_cast<int>(m_ScaleX * static_cast<float>(cx)) + kLeft;
    const int b = static_cast<int>(static_cast<float>(cy) * m_ScaleY) + kTop;
    // Keeps the frame on the picture. With a width of 300, a centre 10 pixels from the left edge
    // and a half width of 40, it runs from 0 to 50 instead of from -30.
    const int left = std::clamp(a - f, kLeft, kLeft + m_Width - 1);
    const int right = std::clamp(a + f, kLeft, kLeft + m_Width - 1);
    const int top = std::clamp(b - e, kTop, kTop + m_Height - 1);
    const int bottom = std::clamp(b + e, kTop, kTop + m_Height - 1);
    const CBackImageDrawing drawing(BackImage, {left, top, right + 1, bottom + 1});
    uint8_t* px = BackImage->Lock();
    if (!px) return;
    auto plot = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= BackImage->width || y >= BackImage->height) return;
        uint8_t* at = px + static_cast<size_t>(y) * BackImage->pitch + static_cast<size_t>(x) * 2;
        // The old pixel is read before white is written, as RestoreFrame has no other source for
        // it.
        SSaved s{x, y, 0};
        std::memcpy(&s.pixel, at, 2);
        m_Saved.push_back(s);
        const uint16_t white = 0xFFFF;
        std::memcpy(at, &white, 2);
    };
    for (int x = left; x <= right; ++x) plot(x, top);
    for (int x = left; x <= right; ++x) plot(x, bottom);
    // The rows above already drew the corners. Plotting a corner again would save the white just
    // written, so the sides leave out top and bottom.
    for (int y = top + 1; y < bottom; ++y) {
        plot(left, y);
        plot(right, y);
    }
    m_SavedRect = {left, top, right, bottom};
    BackImage->Unlock();
}
