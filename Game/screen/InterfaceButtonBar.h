// The game screen's command buttons: 34 slots read from "db\buttons.txt"
// (press, hold, lighted and generic buttons with their images, captions,
// shortcut key and the buttons each one raises), each handing its command
// index to a listener when pressed.
#pragma once

#include <string>
#include <vector>

#include "gfx/Button.h"
#include "screen/CommandTarget.h"

class CParser;

enum class ButtonKind { Press, Hold, Lighted, Generic };

// The button names and their indices (0..33; 5 and 6 have none).
constexpr int kButtonSlots = 34;
// The index of a button name (letter case ignored), -1 for an unknown name.
int ButtonIndexOf(const char* name);
// The key code of a shortcut word: "enter" 13, "esc" 14, "del" 7, "f1".."f10"
// 255 down to 246, else the code of its first character (0 when empty).
int ShortcutCode(const char* word);

class CInterfaceButton : public CTextButton {
public:
    static constexpr int kRepeatTicks = 7;

    explicit CInterfaceButton(ButtonKind kind);
    ~CInterfaceButton() override;

    // Reads the block after its opening brace up to the closing one: 0, -1
    // at the end of the file, -2 on a field it does not know (reported as
    // "InterfaceButton : Unexpected Field").
    int Read(CParser& parser);
    using CTextButton::Read;

    // Pressed by a click or its shortcut: the listener gets the command, then
    // the up list is raised (or the button pops up when the list is empty).
    void OnClick();
    // Tutorial gating: disabled while the tutorial lists the index.
    void Refresh();
    // Raises the button when down, shows it disabled and sets the flag.
    void Disable();
    // Mouse and keys; the hold kind's repeats on the loop tick.
    int HandleEvent(CZUEvent* message) override;
    // The button, then its background sprite.
    int Draw(int pass) override;
    void SetPosition(int px, int py) override;
    // The caption used as a tooltip format with the button's number, through
    // the checked formatter.
    std::string TooltipText(bool lower) const;

    ButtonKind kind;
    int command = -1;
    CCommandTarget* listener = nullptr; // not owned
    CSprite* background = nullptr;      // owned
    std::string upper, lower;
    int shortcut = 0;
    std::vector<int> upList;
    bool generic = false;
    int repeatCounter = 0;
    int drawKind = 0; // lighted buttons: 0 normal, 2 hovered or pressed, 1 disabled
    // Set by the bar that owns the button (for the up list).
    class CInterfaceButtonBar* bar = nullptr;
};

class CInterfaceButtonBar {
public:
    CInterfaceButtonBar() = default;
    ~CInterfaceButtonBar() { Free(); }
    CInterfaceButtonBar(const CInterfaceButtonBar&) = delete;
    CInterfaceButtonBar& operator=(const CInterfaceButtonBar&) = delete;

    // Empties the slots and reads the file (a game path). False when the
    // file could not be opened.
    bool Load(const char* path);
    // The same from bytes (the name is used in reports).
    void LoadFrom(const char* name, const std::string& bytes);
    int ReadBlocks(CParser& parser);
    CInterfaceButton* GetButton(int index) const;
    void Refresh(int index);
    void Disable(int index);
    void HideAll();
    void SetTexts(CInterfaceButton* button, const std::string& upper, const std::string& lower);
    // Each button leaves the interface root and is deleted.
    void Free();

    CInterfaceButton* slots[kButtonSlots] = {};
};

// Who is told of button presses and registrations beyond the bar: the
// interface root's button list, and the tutorial's gating (the tutorial
// country fills isDisabledInTutorial and notePressed; empty entries answer
// "not in a tutorial").
struct SButtonBarHooks {
    void (*addButton)(CButton*) = nullptr;
    void (*removeButton)(CButton*) = nullptr;
    bool (*isDisabledInTutorial)(int index) = nullptr;
    void (*notePressed)(int index) = nullptr;
};
SButtonBarHooks& ButtonBarHooks();
