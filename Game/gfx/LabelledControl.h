// The rows of the options screens: a caption that opens the row's editor
// when clicked, and its radio-button form.
#pragma once

#include <string>
#include <vector>

#include "core/ZUEvent.h"
#include "gfx/ButtonGroup.h"
#include "gfx/ListItem.h"

class CFont;

class CLabelledControl : public CListItem {
public:
    static constexpr int kCaptionLimit = 130; // pixels

    CLabelledControl(CFont* font, const std::string& caption, const std::string& key, int value);

    // A later caption; the shortened caption is made again from it.
    void SetCaption(const std::string& text);
    // The caption cut where its glyph widths reach the limit, ending in "...".
    static std::string Shorten(CFont* font, const std::string& text);

    int HandleEvent(CZUEvent* message) override;
    int Draw(int) override { return DrawCaption(); }
    int DrawCaption();
    int GetHeight() const override;
    int GetWidth() const override;
    // The caption area, inclusive, 20 pixels wider than the shortened caption.
    bool HitTest(int px, int py) const override;

    int value = 0;
    CFont* font = nullptr;
    bool active = false;
    std::string caption;
    std::string replacementCaption;
    bool hasReplacement = false;
    std::string key;
    std::string shortCaption;
};

class CRadioList : public CLabelledControl {
public:
    static constexpr const char* kButtonFile = "gfx\\settings\\btn_radio.bmp";
    static constexpr int kButtonX = 634, kButtonY = 176, kButtonStep = 24;

    CRadioList(CFont* font, const std::string& caption, int selectedIndex, int optionCount,
               const std::vector<std::string>& optionKeys, int value);

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetSelected() const { return group.selected; }

    int optionCount = 0;
    std::vector<std::string> optionKeys;
    bool editable = true;
    std::vector<CButton*> buttons; // owned by the group
    CButtonGroup group;
};

// The front end's options block sent to the other players: a 136-byte
// record whose first word is the message id and whose other bytes are
// copied from the options panel's block as given (its layout is the panel's).
class COptionsPanelEvent : public CPayloadEvent {
public:
    static constexpr int kSize = 136;
    // block: kSize bytes; its first word is replaced by the id.
    COptionsPanelEvent(int32_t id, const uint8_t* block);
};

// Whether this machine runs the simulation: single player or the host.
bool WidgetMachineRunsSimulation();
