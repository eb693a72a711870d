/*
 * Edits one line of text held in a fixed, zero-filled buffer and draws the part that fits the
 * field. A mouse release inside the field gives it the focus; from then on HandleEvent passes key
 * codes to EditKey, which changes the text, caret and firstShown together. Draw starts at
 * firstShown, so the caret must not be left of it, and ScrollToCaret keeps it from running past
 * the right edge. Animation ticks blink the caret while the field has the focus.
 */
#include "gfx/EditField.h"

#include <algorithm>
#include <cstring>

#include "core/EventClasses.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"

namespace {

bool IsSeparator(int k) {
    return k == ',' || k == '.' || k == '/' || k == ':' || k == ';' || k == '\\';
}

bool IsIgnored(int k) {
    // -89 and 167 are the same byte read as signed and as unsigned, so both forms are listed.
    switch (k) {
    case -89: case 1: case 2: case 5: case 9: case 14: case 18: case 27:
    case 37: case 92: case 124: case 167: case 267:
        return true;
    default:
        return false;
    }
}

int GlyphWidth(const CFont* font, char c) {
    const char s[2] = {c, 0};
    return font ? font->GetTextWidth(s) : 0;
}

} // namespace

CEditField::CEditField(int px, int py, int w, int maxLength, CFont* f, CImageBase* image,
                       const char* initialText)
    : target(image), font(f), width(w) {
    // maxLength 10 gives capacity 12 and a buffer of 14 zeros. The text stops at capacity - 2
    // characters, so a zero always follows it and TextLength finds the end.
    capacity = std::max(maxLength, 0) + 2;
    text.assign(static_cast<size_t>(capacity) + 2, '\0');
    SetPosition(px, py);
    if (initialText) SetText(initialText);
}

void CEditField::SetPosition(int px, int py) {
    x = px;
    y = py;
    right = x + width;
    bottom = y + (font ? font->GetLineHeight() : 0);
}

int CEditField::TextLength() const {
    return static_cast<int>(strnlen(text.data(), text.size()));
}

int CEditField::GetTextWidth() const {
    return font ? font->GetTextWidth(text.c_str()) : 0;
}

void CEditField::Clear() {
    std::fill(text.begin(), text.end(), '\0');
    entered = false;
    caret = 0;
    firstShown = 0;
}

void CEditField::SetText(const std::string& newText) {
    std::fill(text.begin(), text.end(), '\0');
    const size_t n = std::min(newText.size(), static_cast<size_t>(capacity - 2));
    std::memcpy(text.data(), newText.data(), n);
    // The caret isn't moved to the end, only pulled back: from 8 to 5 when the new text has 5
    // characters.
    caret = std::min(caret, TextLength());
    firstShown = std::min(firstShown, caret);
}

void CEditField::SetColorCode(const char* code) {
    if (!code || std::strlen(code) != 4) return;
    // The low four bits of each character times 32 give a component, in the order blue, green,
    // red: '5' gives 160, and '8' gives 256, cut to 255 below.
    const int b = (code[1] & 15) * 32, g = (code[2] & 15) * 32, r = (code[3] & 15) * 32;
    colour = CGfxAccess::PackColor(std::min(r, 255), std::min(g, 255), std::min(b, 255));
}

// Each glyph's width plus 1, from `from` up to (not including) `to`.
int CEditField::SpanWidth(int from, int to) const {
    int w = 0;
    for (int i = from; i < to; ++i) w += GlyphWidth(font, text[static_cast<size_t>(i)]) + 1;
    return w;
}

// Only scrolls right, so Right and End reset firstShown to 0 first. With glyphs 7 wide, counted as
// 8, and a field of 40, caret 5 fits exactly and caret 6 moves firstShown to 1.
void CEditField::ScrollToCaret() {
    const int fieldWidth = right - x;
    while (firstShown < caret && SpanWidth(firstShown, caret) > fieldWidth) ++firstShown;
}

void CEditField::EditKey(int k) {
    if (IsIgnored(k)) return;
    const int length = TextLength();
    switch (k) {
    case kKeyLeft:
        if (caret > 0) --caret;
        firstShown = std::min(firstShown, caret);
        return;
    case kKeyRight:
        firstShown = 0;
        if (caret < length) ++caret;
        ScrollToCaret();
        return;
    case kKeyDelete:
        if (caret < capacity - 1) {
            // With capacity 12 and caret 3, indexes 4..10 move down to 3..9 and index 10 is
            // cleared; at the end of the text only zeros move.
            std::memmove(text.data() + caret, text.data() + caret + 1,
                         static_cast<size_t>(capacity - 2 - caret));
            text[static_cast<size_t>(capacity - 2)] = '\0';
        }
        return;
    case kKeyBackspace:
        if (caret > 0) {
            --caret;
            EditKey(kKeyDelete);
        }
        firstShown = std::min(firstShown, caret);
        return;
    case kKeyEnterLf:
    case kKeyEnter:
        if (caret > 0) entered = true;
        return;
    case kKeyHome:
        caret = 0;
        firstShown = 0;
        return;
    case kKeyEnd:
        firstShown = 0;
        caret = length;
        ScrollToCaret();
        return;
    default:
        break;
    }
    if (noSeparators && IsSeparator(k)) return;
    if (digitsOnly && (k < '0' || k > '9')) return;
    if (length >= capacity - 2 || caret >= capacity - 2) return;
    // Shifts the tail to open a gap: in "abd" with caret 2, d moves to index 3 and the new
    // character lands at 2. The bytes after the text are zero already, so no terminator is
    // written.
    std::memmove(text.data() + caret + 1, text.data() + caret, static_cast<size_t>(length - caret));
    text[static_cast<size_t>(caret)] = static_cast<char>(k & 0xFF);
    ++caret;
    ScrollToCaret();
}

int CEditField::HandleEvent(CZUEvent* message) {
    if (!message || text.empty()) return kEventNotTaken;
    switch (message->GetId()) {
    case kInputLeftUp: {
        const int mx = message->GetInt(CUiInputEvent::kXOffset);
        const int my = message->GetInt(CUiInputEvent::kYOffset);
        if (mx > x && mx < right && my > y && my < bottom) {
            blinkCounter = 0;
            focused = true;
            caretShown = true;
            return kEventTaken;
        }
        // A release elsewhere drops the focus but isn't taken, which leaves the event open to
        // other controls.
        focused = false;
        caretShown = false;
        return kEventNotTaken;
    }
    case kInputKey:
        if (!focused) return kEventNotTaken;
        EditKey(message->GetInt(CUiInputEvent::kCodeOffset));
        return kEventTaken;
    case CAnimationTickEvent::kId:
        if (focused && ++blinkCounter >= kBlinkTicks) {
            blinkCounter = 0;
            caretShown = !caretShown;
        }
        return kEventNotTaken;
    default:
        return kEventNotTaken;
    }
}

int CEditField::Draw(int) {
    if (!font || !target) return 0;
    const int fieldWidth = right - x;
    std::string shown;
    int used = 0;
    const int length = TextLength();
    for (int i = firstShown; i < length && i < capacity; ++i) {
        const int w = GlyphWidth(font, text[static_cast<size_t>(i)]);
        // Glyphs are drawn whole or not at all: at 7 wide in a field of 40, five use 35 and a
        // sixth would reach 42.
        if (used + w >= fieldWidth) break;
        used += w;
        shown += text[static_cast<size_t>(i)];
    }
    if (shadow)
        font->DrawTextShadowed(shown.c_str(), x, y, target, colour);
    else
        font->DrawText(shown.c_str(), x, y, target, colour);
    if (focused && caretShown) {
        // The clamp keeps the substring inside the shown text when the caret lies past the last
        // glyph that fitted.
        const int before = std::clamp(caret - firstShown, 0, static_cast<int>(shown.size()));
        const int cx = x + font->GetTextWidth(shown.substr(0, static_cast<size_t>(before)).c_str());
        target->penColor = CGfxAccess::PackColor(255, 255, 255);
        for (int dx = 0; dx < 2; ++dx) target->DrawLine(cx + dx, y, cx + dx, bottom - 3);
    }
    return 0;
}
