/*
 * Draws a group box once, in its constructor, into a 16-bit image: the outline first, then the
 * caption, then an optional fill poured from the centre, which the finished outline has to
 * contain.
 */
#include "gfx/BoxPanel.h"

#include <algorithm>

#include "gfx/Font.h"

CBoxPanel::CBoxPanel(int w, int h, const char* caption)
    : CBoxPanel(w, h, caption, PackColor(116, 101, 94), false) {}

CBoxPanel::CBoxPanel(int w, int h, const char* caption, uint16_t lineColour, bool filled)
    : CSprite(std::max(w, 1), std::max(h, 1), 16) {
    CImageBase* img = GetImage();
    w = img->width;
    h = img->height;
    img->ClearToColorKey();
    img->penColor = lineColour;
    img->DrawLine(w - 1, 0, w - 1, h - 1);
    img->DrawLine(0, h - 1, w - 1, h - 1);
    CFont* font = GetFont("gfx\\fonts\\proforma12.bmp");
    const bool captioned = caption && *caption && font;
    // With a caption the top edge drops to row 6 and leaves a gap for the text: a 40-pixel caption
    // opens it from 5 to 45.
    const int top = captioned ? 6 : 0;
    img->DrawLine(0, top, 0, h - 1);
    if (captioned) {
        const int cw = font->GetTextWidth(caption);
        img->DrawLine(0, top, 5, top);
        img->DrawLine(5 + cw, top, w - 1, top);
        font->DrawText(caption, 5, 0, img, lineColour);
    } else {
        img->DrawLine(0, top, w - 1, top);
    }
    if (filled) img->FloodFill(w / 2, h / 2, PackColor(168, 148, 137));
    img->hasKeyPixels = true;
}

CFilledBoxPanel::CFilledBoxPanel(int w, int h, const char* caption)
    : CBoxPanel(w, h, caption, PackColor(0, 0, 0), true) {}
