/*
 * Paints one caption into all four frames of a button's picture, so the text becomes part of the
 * image itself.
 */
#include "frontend/FrontEndLabels.h"

#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/Font.h"

void FEDrawLabel4(const char* key, CButton* button, CFont* font) {
    if (!key || !button || !font || !button->GetImage()) return;
    CImageBase* image = button->GetImage();
    const char* text = CTextDb::GetText(key);
    const int frameWidth = button->GetFrameWidth();
    const int y = (button->GetHeight() - font->GetLineHeight()) / 2;
    const uint16_t colours[4] = {CGfxAccess::PackColor(255, 255, 255), CGfxAccess::PackColor(208, 232, 248),
                                 CGfxAccess::PackColor(208, 232, 248), CGfxAccess::PackColor(128, 128, 128)};
    // The frames lie side by side: at a frame width of 100 the text is centred at 50, 150, 250 and
    // 350.
    for (int i = 0; i < 4; ++i)
        font->DrawTextCentredShadowed(text, frameWidth / 2 + i * frameWidth, y, image, colours[i]);
}
