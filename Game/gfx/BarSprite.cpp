/*
 * Paints the fill of a small map bar straight into its 8-bit picture. The ways to fill it differ
 * only in how the palette index is found: given directly, or looked up in one of two file-wide
 * tables shared by all bars. InitColourTables must run before the lookups mean anything, since
 * both tables start as zeros.
 */
#include "gfx/BarSprite.h"

#include <algorithm>

#include "gfx/Palette.h"

namespace {

uint8_t g_BarColours[CBarSprite::kBarColours] = {};
uint8_t g_CountryColours[CBarSprite::kCountries] = {};

} // namespace

CBarSprite::CBarSprite() : CMapSprite(kWidth, kHeight, 8) {
    SetFrameCount(1);
    SetOrigin(0, 0);
    hidden = false;
}

void CBarSprite::SetFill(int percent, int paletteIndex) {
    CSharedImage* picture = GetImage();
    if (!picture || picture->bitsPerPixel != 8) return;
    // Two pixels at either side stay free. With the 44-pixel picture w is 40: 50 percent fills 20
    // pixels, while 1 percent gives 0 and is raised to 2.
    const int w = picture->width - 4;
    filled = std::max(std::clamp(percent, 0, 100) * w / 100, 2);
    uint8_t* pixels = picture->Lock();
    if (!pixels) return;
    for (int row = 2; row <= 4; ++row) {
        // Rows are stepped by pitch, not width, as a stored row may be longer than the visible
        // one.
        uint8_t* p = pixels + static_cast<ptrdiff_t>(row) * picture->pitch + 2;
        std::fill(p, p + filled, static_cast<uint8_t>(paletteIndex));
        std::fill(p + filled, p + w, static_cast<uint8_t>(255));
    }
    picture->Unlock();
}

void CBarSprite::SetFillForCountry(int percent, int country) {
    SetFill(percent, CountryColour(country));
}

void CBarSprite::SetFillBarColour(int percent, int colourClass) {
    SetFill(percent, BarColour(colourClass));
}

uint8_t CBarSprite::BarColour(int colourClass) {
    // A class out of range takes the nearest end, so 7 reads entry 4.
    return g_BarColours[std::clamp(colourClass, 0, kBarColours - 1)];
}

uint8_t CBarSprite::CountryColour(int country) {
    return country >= 0 && country < kCountries ? g_CountryColours[country] : 0;
}

void CBarSprite::InitColourTables(const std::function<bool(int, int&, int&, int&)>& colourOf,
                                  const CPalette* palette) {
    // Indices are computed once against this palette; after a palette change they stay as they
    // were until this is called again.
    if (!palette) palette = CGfxAccess::GetScreenPalette();
    if (!palette) return;
    static const int kRgb[kBarColours][3] = {
        {0, 255, 0}, {128, 255, 0}, {255, 255, 0}, {255, 160, 0}, {255, 0, 0}};
    for (int i = 0; i < kBarColours; ++i)
        g_BarColours[i] =
            static_cast<uint8_t>(palette->FindNearest(kRgb[i][0], kRgb[i][1], kRgb[i][2]));
    for (int c = 0; c < kCountries; ++c) {
        int r = 0, g = 0, b = 0;
        g_CountryColours[c] = colourOf && colourOf(c, r, g, b)
                                  ? static_cast<uint8_t>(palette->FindNearest(r, g, b))
                                  : 0;
    }
}
