/*
 * Paints a simple title screen and a loading bar onto the 16-bit back buffer. Both build their
 * shapes from filled rectangles cut to the buffer's edges, and the title screen lays text over
 * them where a back buffer and the font exist. The title screen leaves its picture for a later
 * present, while the loading bar presents itself at once. InstallPlainScreens registers the
 * factories that make the two.
 */
#include "app/PlainScreens.h"

#include <algorithm>
#include <cstdint>

#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"

namespace {

// A filled rectangle on the back buffer, clipped to it.
void FillRect(int left, int top, int right, int bottom, uint16_t colour) {
    CImage* back = BackImage;
    if (!back) return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, back->width);
    bottom = std::min(bottom, back->height);
    // A rectangle wholly outside the buffer comes out empty here and is dropped before the buffer
    // is locked.
    if (left >= right || top >= bottom) return;
    uint8_t* bits = back->Lock();
    if (!bits) return;
    for (int y = top; y < bottom; ++y) {
        // The pitch counts bytes, so the row is found on the byte pointer before it is treated as
        // 16-bit pixels.
        auto* row = reinterpret_cast<uint16_t*>(bits + y * back->pitch);
        std::fill(row + left, row + right, colour);
    }
    back->Unlock();
}

} // namespace

void CPlainFrontEnd::Draw(int) {
    const int w = CGfxAccess::GetScreenWidth(), h = CGfxAccess::GetScreenHeight();
    FillRect(0, 0, w, h, CGfxAccess::PackColor(24, 30, 44));
    FillRect(w / 2 - 160, h / 2 - 120, w / 2 + 160, h / 2 + 120, CGfxAccess::PackColor(70, 62, 48));
    FillRect(w / 2 - 156, h / 2 - 116, w / 2 + 156, h / 2 + 116, CGfxAccess::PackColor(150, 130, 96));
    if (!BackImage) return;
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    if (FontCorvanell36.IsLoaded())
        FontCorvanell36.DrawTextCentredShadowed("Halbrent", w / 2, h / 2 - 180, BackImage, white);
    if (FontCorvanell30.IsLoaded())
        FontCorvanell30.DrawTextCentred("1835 - 1936", w / 2, h / 2 - 100, BackImage, white);
    if (FontProformaB12.IsLoaded())
        FontProformaB12.DrawTextCentred("\xA7" "BA grand strategy game", w / 2, h / 2 - 60,
                                        BackImage, white);
    if (FontProforma12.IsLoaded())
        FontProforma12.DrawTextCentred("\xA7" "BTreasury: 1000 $", w / 2, h / 2 - 40, BackImage,
                                       white);
    if (FontArial8.IsLoaded())
        FontArial8.DrawTextRight("Sample world", w - 8, h - 16, BackImage, white);
}

void CPlainLoadingOverlay::Draw() {
    const int w = CGfxAccess::GetScreenWidth(), h = CGfxAccess::GetScreenHeight();
    const int top = h - std::min(m_Height, h) / 4;
    const int left = w / 8, right = w - w / 8;
    const int barTop = top + 8, barBottom = std::min(top + 28, h - 4);
    FillRect(left - 2, barTop - 2, right + 2, barBottom + 2, CGfxAccess::PackColor(20, 20, 20));
    // m_Progress is a percentage: on a screen 1024 wide the bar runs from 128 to 896, so 50 fills
    // 768 * 50 / 100 = 384 pixels and ends at 512.
    FillRect(left, barTop, left + (right - left) * m_Progress / 100, barBottom,
             CGfxAccess::PackColor(200, 170, 60));
    CGfxAccess::Present();
}

void InstallPlainScreens() {
    SetFrontEndFactory([] { return new CPlainFrontEnd; });
    SetLoadingOverlayFactory([](int height) { return new CPlainLoadingOverlay(height); });
}
