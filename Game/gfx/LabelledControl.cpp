/*
 * Option widgets: a caption that becomes active when the left button is released over it, and a
 * radio list that then also shows its buttons and passes messages to them. Both share the hit test
 * and caption drawing of CLabelledControl, and the active flag links HandleEvent to what is drawn
 * next. Also here are the options panel's event and the test for whether this machine runs the
 * simulation.
 */
#include "gfx/LabelledControl.h"

#include <cstring>

#include "core/Services.h"
#include "core/TextDb.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"

// False only for a machine in an active session that is not its host. Without a session
// g_pNetAccess is not touched.
bool WidgetMachineRunsSimulation() {
    return !(IsSessionActive() && !g_pNetAccess->SessionHost());
}

// A given block must hold kSize bytes in the payload's own layout. Its first four bytes are
// ignored, since the id goes there; a null block fills in the id alone.
COptionsPanelEvent::COptionsPanelEvent(int32_t id, const uint8_t* block)
    : CPayloadEvent(id, CObjectId(), kSize) {
    if (block) std::memcpy(m_Payload + 4, block + 4, kSize - 4);
    std::memcpy(m_Payload, &id, sizeof id);
}

// ---- CLabelledControl ----------------------------------------------------------------

CLabelledControl::CLabelledControl(CFont* f, const std::string& text, const std::string& k, int v)
    : value(v), font(f), caption(text), key(k) {
    shortCaption = Shorten(font, caption);
    target = BackImage;
    selectable = true;
}

// Adds up glyph widths and cuts before the character that reaches the limit; the dots are not
// counted. If the limit were 100 and each glyph 10 wide, ten characters would already be cut to
// nine plus the dots. Without a font nothing can be measured and the text stays whole.
std::string CLabelledControl::Shorten(CFont* font, const std::string& text) {
    if (!font) return text;
    int sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char glyph[2] = {text[i], 0};
        sum += font->GetTextWidth(glyph);
        if (sum >= kCaptionLimit) return text.substr(0, i) + "...";
    }
    return text;
}

// The original caption is kept; the short one is remade because GetWidth, and so the hit area, is
// measured from it.
void CLabelledControl::SetCaption(const std::string& text) {
    replacementCaption = text;
    hasReplacement = true;
    shortCaption = Shorten(font, text);
}

int CLabelledControl::GetHeight() const {
    return font ? font->GetLineHeight() : 0;
}

int CLabelledControl::GetWidth() const {
    return font ? font->GetTextWidth(shortCaption.c_str()) : 0;
}

// Edges are inclusive, with 20 pixels added on the right: at x = 100 and width 80, 100 to 200
// hits.
bool CLabelledControl::HitTest(int px, int py) const {
    return py >= y && py <= y + GetHeight() && px >= x && px <= x + GetWidth() + 20;
}

int CLabelledControl::HandleEvent(CZUEvent* message) {
    if (message && message->GetId() == kInputLeftUp &&
        HitTest(message->GetInt(CUiInputEvent::kXOffset), message->GetInt(CUiInputEvent::kYOffset)))
        active = true;
    return kEventNotTaken; // the release still reaches other widgets
}

int CLabelledControl::DrawCaption() {
    if (!font || !target) return 0;
    uint16_t c = PackColor(208, 232, 248);
    if (hover) c = PackColor(255, 255, 0);
    // Tested last, so active wins over hover.
    if (active) c = PackColor(255, 255, 255);
    const std::string& text = hasReplacement ? replacementCaption : caption;
    font->DrawTextShadowed(text.c_str(), x, y, target, c);
    return 0;
}

// ---- CRadioList --------------------------------------------------------------------

CRadioList::CRadioList(CFont* f, const std::string& text, int selectedIndex, int count,
                       const std::vector<std::string>& keys, int v)
    : CLabelledControl(f, text, " ", v), optionCount(count), optionKeys(keys) {
    group.SetTargetSurface(BackImage);
    for (int i = 0; i < count; ++i) {
        CButton* b = group.AddButton(kButtonFile, i, false);
        // Relies on AddButton having just appended this button's member.
        group.members.back().offsetX = kButtonX;
        group.members.back().offsetY = kButtonY + kButtonStep * i;
        b->SetPosition(kButtonX, kButtonY + kButtonStep * i);
        buttons.push_back(b);
    }
    // Has to follow the loop, since the buttons must exist before one can be selected.
    group.Select(selectedIndex);
}

int CRadioList::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    if (message->GetId() == kInputLeftUp &&
        HitTest(message->GetInt(CUiInputEvent::kXOffset), message->GetInt(CUiInputEvent::kYOffset)))
        active = true;
    // The release that activates the list passes this test and goes on to the group as well.
    if (!active) return kEventNotTaken;
    // Done before the group sees the message, so a list that may not be edited has its buttons
    // disabled by then.
    if (!WidgetMachineRunsSimulation() || !editable)
        for (CButton* b : buttons) DisableButton(*b);
    return group.HandleEvent(message);
}

int CRadioList::Draw(int pass) {
    DrawCaption();
    CFont* small = GetFont("gfx\\fonts\\proforma12.bmp");
    const uint16_t white = PackColor(255, 255, 255), grey = PackColor(128, 128, 128);
    const int sel = GetSelected();
    // The current choice is shown beside the caption even while the list is inactive; an index
    // without a key draws nothing.
    if (small && target && sel >= 0 && sel < static_cast<int>(optionKeys.size()))
        small->DrawText(CTextDb::GetText(optionKeys[static_cast<size_t>(sel)]), x + 190, y, target, white);
    if (active) {
        group.Draw(pass);
        // Bounded by both counts: four buttons with three keys get three labels.
        if (small && target)
            for (int i = 0; i < optionCount && i < static_cast<int>(optionKeys.size()); ++i) {
                const CButton* b = buttons[static_cast<size_t>(i)];
                small->DrawText(CTextDb::GetText(optionKeys[static_cast<size_t>(i)]), b->x + 22, b->y + 2,
                                target, i == sel ? white : grey);
            }
    }
    return 0;
}
