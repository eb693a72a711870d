/*
 * Builds and draws the rows of a list: text, links and separator lines. Text is cut to the row
 * width when it is set, not when it is drawn, so Draw only picks a colour and a font call. Items
 * start out aimed at BackImage, and those here draw nothing without a target.
 */
#include "gfx/ListItem.h"

#include "gfx/Font.h"

CListItem::CListItem() : CGfxObject("d") { target = BackImage; }

// --- CTextItem -----------------------------------------------------------------

namespace {

// Advance of one glyph (0 for characters the font lacks).
int GlyphWidth(CFont* font, unsigned char c) {
    // The font must not be null; CutToWidth returns early when it is.
    const CByteBuffer* g = font->GetGlyph(c);
    return g ? g->width : 0;
}

} // namespace

std::string CTextItem::CutToWidth(CFont* font, const std::string& text, int width) {
    if (!font || font->GetTextWidth(text.c_str()) <= width) return text;
    // Room for the three dots is set aside first: width 100 with dots 4 wide leaves 88 for text.
    // If nothing is left, the result is just "...".
    int budget = width - 3 * font->GetTextWidth(".");
    std::string out;
    size_t i = 0;
    while (budget > 0 && i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A colour code goes along whole and takes no room.
        if (c == '%' && i + 3 < text.size() && text[i + 1] != ' ') {
            out.append(text, i, 4);
            i += 4;
            continue;
        }
        out += text[i++];
        budget -= GlyphWidth(font, c);
    }
    return out + "...";
}

CTextItem::CTextItem(CFont* f, const std::string& text, int w, uint16_t c, bool centre, bool shade)
    : shadow(shade), font(f), width(w), centred(centre) {
    colour = c;
    lineHeight = f ? f->GetLineHeight() : 0;
    SetText(text);
}

void CTextItem::SetText(const std::string& text) {
    fullText = text;
    // The cut uses the present font and width; after changing either, call SetText again.
    displayText = CutToWidth(font, text, width);
}

int CTextItem::Draw(int) {
    if (!font || !target) return 0;
    if (!shadow)
        font->DrawText(displayText.c_str(), x, y, target, colour);
    else if (centred)
        font->DrawTextCentredShadowed(displayText.c_str(), x + width / 2, y, target, colour);
    else
        font->DrawTextShadowed(displayText.c_str(), x, y, target, colour);
    return 0;
}

// --- CLinkItem -----------------------------------------------------------------

CLinkItem::CLinkItem(CFont* f, const std::string& text, int w, int v, CObjectId object)
    : CTextItem(f, text, w, CGfxAccess::PackColor(0, 0, 0), false, true), value(v),
      objectId(object) {
    hoverColour = PackColor(116, 101, 94);
}

int CLinkItem::Draw(int) {
    if (!font || !target) return 0;
    uint16_t c = hover ? hoverColour : colour;
    // Tested last, so a disabled link is grey even under the pointer.
    if (!enabled) c = PackColor(127, 127, 127);
    if (shadow)
        font->DrawTextShadowed(displayText.c_str(), x, y, target, c);
    else
        font->DrawText(displayText.c_str(), x, y, target, c);
    return 0;
}

// --- CSeparatorItem --------------------------------------------------------------

CSeparatorItem::CSeparatorItem(int w, int h, uint16_t c) : width(w), height(h) { colour = c; }

int CSeparatorItem::Draw(int) {
    if (!target) return 0;
    // A row at y 40 and 9 high has its line at 44.
    const int mid = y + height / 2;
    target->penColor = colour;
    target->DrawLine(x, mid, x + (lineWidth > 0 ? lineWidth : width), mid);
    return 0;
}
