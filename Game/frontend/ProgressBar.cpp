/*
 * Draws a horizontal gradient bar straight into a 16-bit image, and builds on it a loading display
 * for the bottom of the screen. Init has to run before the overlay's Draw: it copies the bottom
 * band of the back buffer and creates the bar, without which Draw returns at once. A redraw puts
 * the copied rows back, hands the progress to the bar, writes the message over it and presents the
 * band. The bar does not work out percent from value and maximum; its user sets it.
 */
#include "frontend/ProgressBar.h"

#include <algorithm>
#include <cstring>

#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"

// ---- CFEProgressBar ----------------------------------------------------------------------

CFEProgressBar::CFEProgressBar(int max, int w, int r, int g, int b)
    : CGfxObject("progress bar"), target(BackImage), maximum(max), width(w), red(r), green(g),
      blue(b) {
    dark = PackColor(65, 65, 65);
    light = PackColor(172, 172, 172);
}

namespace {

void Line(CImageBase* image, uint16_t colour, int x1, int y1, int x2, int y2) {
    image->penColor = colour;
    image->DrawLine(x1, y1, x2, y2);
}

} // namespace

int CFEProgressBar::Draw(int) {
    // A bar built before the back buffer existed has a null target, so the current back buffer
    // stands in.
    CImageBase* out = target ? target : BackImage;
    if (!out) return 0;
    if (frame) {
        out->DarkenRect(GfxRect{x, y, x + width, y + height});
        const int r = x + width, b = y + height;
        Line(out, light, x - 2, y - 2, r + 1, y - 2);
        Line(out, dark, x - 1, y - 1, r, y - 1);
        Line(out, light, r + 1, y - 2, r + 1, b + 1);
        Line(out, dark, r + 2, y - 2, r + 2, b + 2);
        Line(out, light, r + 1, b + 1, x, b + 1);
        Line(out, dark, r + 2, b + 2, x - 1, b + 2);
        Line(out, light, x - 2, b + 2, x - 2, y - 2);
        Line(out, dark, x - 1, b + 2, x - 1, y - 1);
    }
    if (value > 0 && maximum != 0 && percent != 0 && width > 0) {
        // Gradient distance covered by one screen column, in 16.16 fixed point. At width 1280 and
        // percent 50 it is 131072, so column k takes the colour of position 2k and k = 640 is the
        // last one drawn. The filled part thus holds the whole gradient squeezed together, from
        // black to the full colour.
        const int64_t step = static_cast<int64_t>(65536.0 * 100.0 / percent);
        uint8_t* bits = out->Lock();
        if (bits) {
            for (int64_t k = 0;; ++k) {
                const int64_t position = k * step / 65536;
                if (position > width) break;
                const int column = x + static_cast<int>(k);
                const int cr = static_cast<int>(red * position / width);
                const int cg = static_cast<int>(green * position / width);
                const int cb = static_cast<int>(blue * position / width);
                const uint16_t colour = PackColor(cr, cg, cb);
                // Skips the column instead of stopping, since a bar with a negative x may reach
                // the image further right.
                if (column < 0 || column >= out->width) continue;
                // The range includes y + height, so a bar of height 5 fills 6 rows.
                for (int row = std::max(y, 0); row <= y + height && row < out->height; ++row) {
                    auto* line =
                        reinterpret_cast<uint16_t*>(bits + static_cast<size_t>(row) * out->pitch);
                    line[column] = colour;
                }
            }
            out->Unlock();
        }
    }
    if (number && FontProformaB12.IsLoaded()) {
        const std::string text = std::to_string(value);
        FontProformaB12.DrawTextCentredShadowed(text.c_str(), x + width / 2, y + 1, out, 0xFFFF);
    }
    return 0;
}

// ---- CLoadingOverlay ------------------------------------------------------------------------

CLoadingOverlay::CLoadingOverlay(int value) : CLoadingOverlayBase(value) {}

void CLoadingOverlay::Init() {
    const int w = CGfxAccess::GetScreenWidth(), h = CGfxAccess::GetScreenHeight();
    m_Width = w;
    m_Top = h - kBand;
    m_Saved.assign(static_cast<size_t>(std::max(w, 0)) * kBand, 0);
    if (CImage* back = BackImage) {
        if (uint8_t* bits = back->Lock()) {
            for (int row = 0; row < kBand; ++row) {
                const int sy = m_Top + row;
                if (sy < 0 || sy >= back->height) continue;
                std::memcpy(&m_Saved[static_cast<size_t>(row) * w],
                            bits + static_cast<size_t>(sy) * back->pitch,
                            static_cast<size_t>(std::min(w, back->width)) * 2);
            }
            back->Unlock();
        }
    }
    if (w == 1280) {
        m_Bar = std::make_unique<CFEProgressBar>(100, 1280, 26, 101, 0);
        m_Bar->height = 5;
    } else {
        m_Bar = std::make_unique<CFEProgressBar>(100, 1024, 26, 101, 0);
        m_Bar->height = 12;
    }
    m_Bar->frame = false;
    m_Bar->number = false;
}

void CLoadingOverlay::Draw() {
    CImage* back = BackImage;
    if (!back || !m_Bar) return;
    // Restoring the kept rows wipes the previous bar and message; otherwise successive messages
    // would pile up.
    if (uint8_t* bits = back->Lock()) {
        for (int row = 0; row < kBand; ++row) {
            const int sy = m_Top + row;
            if (sy < 0 || sy >= back->height) continue;
            std::memcpy(bits + static_cast<size_t>(sy) * back->pitch,
                        &m_Saved[static_cast<size_t>(row) * m_Width],
                        static_cast<size_t>(std::min(m_Width, back->width)) * 2);
        }
        // Released before the bar is drawn, because the bar locks the same image itself.
        back->Unlock();
    }
    m_Bar->target = back;
    m_Bar->x = 0;
    m_Bar->y = m_Width == 1280 ? 810 : 624;
    // The fill loop ends when the position passes the width, which a negative percent would not
    // bring about, hence the clamp.
    m_Bar->percent = std::clamp(m_Progress, 0, 100);
    m_Bar->value = m_Progress;
    m_Bar->Draw(0);
    if (!m_Text.empty() && FontProforma12.IsLoaded())
        FontProforma12.DrawTextCentredShadowed(m_Text.c_str(), CGfxAccess::GetScreenWidth() / 2,
                                               m_Bar->y, back,
                                               CGfxAccess::PackColor(255, 255, 255));
    const GfxRect band{0, CGfxAccess::GetScreenHeight() - kBand, CGfxAccess::GetScreenWidth(),
                       CGfxAccess::GetScreenHeight() - 1};
    CGfxAccess::PresentRect(band);
    CGfxAccess::PresentRect(band);
}
