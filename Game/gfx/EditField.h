// A single line of text entry with a caret, a maximum length and horizontal
// scrolling (chat line, go-to box, renaming, name and address fields, the
// save dialog's name).
#pragma once

#include <cstdint>
#include <string>

#include "gfx/Button.h"

class CFont;

class CEditField : public CGfxObject, public CEventSink {
public:
    // Key codes the field acts on (the input layer's program codes).
    enum : int {
        kKeyLeft = 3,
        kKeyRight = 4,
        kKeyDelete = 7,
        kKeyBackspace = 8,
        kKeyEnterLf = 10,
        kKeyEnter = 13,
        kKeyHome = 16,
        kKeyEnd = 17,
    };
    static constexpr int kBlinkTicks = 10; // half the caret's period

    CEditField(int x, int y, int width, int maxLength, CFont* font, CImageBase* target,
               const char* initialText);

    int OnEvent(CZUEvent* message) override { return HandleEvent(message); }
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    void SetPosition(int px, int py);
    int GetTextWidth() const;
    // Empties the text, clears entered, caret and scroll to the start.
    void Clear();
    // Replaces the text (cut to the capacity); the caret stays.
    void SetText(const std::string& newText);
    // "%" and three digits: red from the third, green from the second, blue
    // from the first, each digit's low four bits x 32. Other codes: nothing.
    void SetColorCode(const char* code);
    void EditKey(int key);

    // The characters before the terminating zero.
    std::string Text() const { return std::string(text.c_str()); }
    int TextLength() const;

    CImageBase* target = nullptr;
    CFont* font = nullptr;
    std::string text; // capacity + 2 bytes, zero-filled
    int x = 0, y = 0;
    int right = 0, bottom = 0;
    int caret = 0;
    int capacity = 0; // maximum length + 2
    int blinkCounter = 0;
    bool focused = true;
    bool caretShown = true;
    bool entered = false;
    int firstShown = 0;
    int width = 0;
    bool digitsOnly = false;
    bool shadow = false;
    bool noSeparators = false;
    uint16_t colour = 0xFFFF;

private:
    int SpanWidth(int from, int to) const;
    void ScrollToCaret();
};
