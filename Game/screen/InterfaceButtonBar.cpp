/*
 * Builds the command buttons from a definition file, keeps them in slots numbered by command, and
 * turns mouse and key events into commands. Loading empties the slots, then ReadBlocks creates a
 * button per block, registers it through the hooks, lets Read fill it and stores it under its
 * command. At run time HandleEvent leaves the click test to the base text button and calls
 * OnClick, which tells the listener and raises the button's group through its bar. The hooks are
 * one shared record whose empty entries are skipped, so addButton must be filled before loading
 * for buttons to be registered.
 */
#include "screen/InterfaceButtonBar.h"

#include <strings.h>

#include <cstdio>

#include "core/FormatText.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "platform/Files.h"

namespace {

constexpr int kLoopTick = 26;
// Draw skips negative coordinates, so a button parked here is neither seen nor drawn but stays
// loaded.
constexpr int kHidden = -1000;

// The position in this table is the command number, so entries must not be reordered: the tooltip
// code, for one, counts on BUTTON_PAUSE being 27. The null entries hold places that no name can
// reach.
const char* const kButtonNames[kButtonSlots] = {
    "BUTTON_STATES",          "BUTTON_COUNTRY",           "BUTTON_MILITARY",
    "BUTTON_ZOOM_IN",         "BUTTON_ZOOM_OUT",          nullptr,
    nullptr,                  "BUTTON_SPLIT_ARMY",        "BUTTON_CREATE_UNIT",
    "BUTTON_REORGANISE_ARMY", "BUTTON_DISBAND_ARMY",      "BUTTON_MERGE",
    "BUTTON_UNLOAD_ARMY",     "BUTTON_BUILD_ARMY",        "BUTTON_BUILD_NAVY",
    "BUTTON_SAVE_GAME",       "BUTTON_LOAD_GAME",         "BUTTON_GAME_SETTING",
    "BUTTON_EXIT_TARVIS",     "BUTTON_VIEW_STATISTICS",   "BUTTON_MAPMODE_POLITICAL",
    "BUTTON_MAPMODE_NORMAL",  "BUTTON_MAPMODE_D",         "BUTTON_MAPMODE_E",
    "BUTTON_MAPMODE_F",       "BUTTON_QUICK_SAVE",        "BUTTON_QUICK_LOAD",
    "BUTTON_PAUSE",           "BUTTON_EDITOR_CITY",       "BUTTON_EDITOR_PORT",
    "BUTTON_EDITOR_UNIT",     "BUTTON_EDITOR_MANUFACTORY", "BUTTON_EDITOR_TERRAIN",
    "BUTTON_EDITOR_DELETE",
};

bool Is(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// A plain picture name inside its folder: no folder parts, no way up.
bool IsPlainName(const char* name) {
    if (!name[0] || Is(name, ".") || Is(name, "..")) return false;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') return false;
    return true;
}

bool InTutorialDisabled(int index) {
    return ButtonBarHooks().isDisabledInTutorial && ButtonBarHooks().isDisabledInTutorial(index);
}

} // namespace

// The record is created on the first call, so hooks can be filled at any point of the start-up.
SButtonBarHooks& ButtonBarHooks() {
    static SButtonBarHooks hooks;
    return hooks;
}

int ButtonIndexOf(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < kButtonSlots; ++i)
        if (kButtonNames[i] && Is(kButtonNames[i], name)) return i;
    return -1;
}

int ShortcutCode(const char* word) {
    if (!word || !word[0]) return 0;
    if (Is(word, "enter")) return 13;
    if (Is(word, "esc")) return 14;
    if (Is(word, "del")) return 7;
    if ((word[0] == 'f' || word[0] == 'F') && word[1]) {
        int n = 0;
        // The number is printed back and compared, because the scan alone would accept trailing
        // characters. "f10" gives 256 - 10 = 246. "f1x" scans as 1 but does not match "1", so it
        // falls through to the code of its first letter, as "f11" and a lone "f" do.
        if (std::sscanf(word + 1, "%d", &n) == 1 && n >= 1 && n <= 10) {
            char check[8];
            std::snprintf(check, sizeof check, "%d", n);
            if (Is(word + 1, check)) return 256 - n;
        }
    }
    // The cast keeps characters above 127 from turning into negative codes where char is signed.
    return static_cast<unsigned char>(word[0]);
}

// ---- CInterfaceButton ---------------------------------------------------------------------------

CInterfaceButton::CInterfaceButton(ButtonKind k) : kind(k) {
    background = new CSprite();
    background->hidden = true;
    SetPosition(kHidden, kHidden);
}

CInterfaceButton::~CInterfaceButton() { delete background; }

// The background is a separate sprite drawn after the button, so it has to be moved along or it
// would stay behind.
void CInterfaceButton::SetPosition(int px, int py) {
    CTextButton::SetPosition(px, py);
    if (background) background->SetPosition(px, py);
}

int CInterfaceButton::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        const char* key = parser.Lhs().Text();
        const char* value = parser.Rhs().Text();
        if (Is(key, "up") && parser.RhsIsBlock()) {
            // A second "up" field replaces the first instead of adding to it. Commas may be left
            // out, and unknown names are dropped without a report. Reaching the end of the file
            // inside the list gives -1.
            upList.clear();
            for (;;) {
                if (parser.PeekToken().kind == TOKEN_END || parser.NextToken() == 0) return -1;
                const int tokenKind = parser.GetToken().kind;
                if (tokenKind == TOKEN_CLOSE_BRACE) return 0;
                if (tokenKind == TOKEN_COMMA) continue;
                const int index = ButtonIndexOf(parser.GetToken().Text());
                if (index >= 0) upList.push_back(index);
            }
        }
        if (parser.RhsIsBlock()) return parser.Reject("InterfaceButton : Unexpected Field", -2);
        if (Is(key, "id")) {
            // An unknown name leaves -1 here, which ReadBlocks takes as the sign to throw the
            // button away.
            command = ButtonIndexOf(value);
            id = command;
        } else if (Is(key, "bitmap")) {
            if (kind == ButtonKind::Generic) {
                // The value is a text key: its text becomes the caption of a
                // skinned button over the empty bar picture.
                caption = CTextDb::GetText(value);
                BuildSkinnedButton(caption, &FontProforma12, 0);
                background->SetImage("gfx\\interface\\button area\\empty.bmp");
                background->hidden = false;
            } else if (IsPlainName(value)) {
                background->SetImage(std::string("gfx\\interface\\button area\\") + value);
                background->hidden = false;
            } else {
                parser.Error("Illegal Argument");
            }
        } else if (Is(key, "background")) {
            if (!IsPlainName(value)) {
                parser.Error("Illegal Argument");
            } else if (kind == ButtonKind::Lighted) {
                SetImage(std::string("gfx\\interface\\piw\\buildings\\") + value);
                SetFrameCount(1);
            } else {
                SetImage(std::string("gfx\\interface\\button area\\") + value);
                SetFrameCount(4);
            }
        } else if (Is(key, "shortcut")) {
            shortcut = ShortcutCode(value);
            hotKey = shortcut;
        } else if (Is(key, "upper")) {
            upper = value[0] ? CTextDb::GetText(value) : "";
        } else if (Is(key, "lower")) {
            lower = value[0] ? CTextDb::GetText(value) : "";
        } else if (Is(key, "generic")) {
            if (Is(value, "yes"))
                generic = true;
            else if (!Is(value, "no"))
                parser.Error("Illegal Argument");
        } else {
            return parser.Reject("InterfaceButton : Unexpected Field", -2);
        }
        return 0;
    });
}

void CInterfaceButton::OnClick() {
    if (listener) listener->OnCommand(command);
    if (ButtonBarHooks().notePressed) ButtonBarHooks().notePressed(command);
    if (upList.empty()) {
        SetUp();
        return;
    }
    // A radio group: the others pop up, this one stays down.
    if (bar)
        for (int index : upList)
            if (CInterfaceButton* other = bar->GetButton(index); other && other != this) other->SetUp();
    // Set after the others were raised, so the pressed button is left as the one that is down in
    // its group.
    momentary = false;
    state = 1;
    ShowPressed();
}

// A button disabled by a direct call to Disable is enabled again here unless the tutorial lists
// it, so such a state lasts only until the next Refresh.
void CInterfaceButton::Refresh() {
    if (InTutorialDisabled(command)) {
        Disable();
    } else if (disabled) {
        disabled = false;
        ShowNormal();
    }
}

void CInterfaceButton::Disable() {
    // Raised before the flag is set, so that the button is not still down when it is enabled
    // again.
    if (IsDown()) SetUp();
    disabled = true;
    ShowDisabled();
}

int CInterfaceButton::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    if (kind == ButtonKind::Hold && message->GetId() == kLoopTick) {
        // Being disabled in mid-hold releases the button and restarts the count, so the repeats
        // end at once.
        if (IsDown() && disabled) {
            SetUp();
            repeatCounter = 0;
        } else if (IsDown() && CInputAccess::IsLeftButtonDown()) {
            ++repeatCounter;
            // The division makes the repeats speed up: ticks 1 to 6 send nothing, 7 to 13 send the
            // command once per tick, 14 to 20 twice. The count returns to 0 when the button is let
            // go.
            for (int i = repeatCounter / kRepeatTicks; i > 0; --i)
                if (listener) listener->OnCommand(command);
            return 0;
        } else {
            repeatCounter = 0;
        }
    }
    const int answer = CTextButton::HandleEvent(message);
    if (kind == ButtonKind::Lighted) drawKind = disabled ? 1 : (hover || IsDown()) ? 2 : 0;
    // The base class has just worked out the click from the message, so this must follow its
    // HandleEvent.
    if (clicked && !disabled) OnClick();
    return answer;
}

int CInterfaceButton::Draw(int pass) {
    if (x < 0 || y < 0) return 0;
    CTextButton::Draw(pass);
    if (background && !background->hidden) background->Draw(pass);
    return 0;
}

std::string CInterfaceButton::TooltipText(bool lowerCaption) const {
    return FormatText(lowerCaption ? lower : upper, command);
}

// ---- CInterfaceButtonBar ------------------------------------------------------------------------

bool CInterfaceButtonBar::Load(const char* path) {
    // The slots are emptied before the file is opened, so a failed load leaves an empty bar and
    // not the old buttons.
    Free();
    CParser parser(path, "r");
    if (!parser.IsOpen()) return false;
    ReadBlocks(parser);
    return true;
}

void CInterfaceButtonBar::LoadFrom(const char* name, const std::string& bytes) {
    Free();
    CParser parser(name, bytes.data(), bytes.size());
    ReadBlocks(parser);
}

int CInterfaceButtonBar::ReadBlocks(CParser& parser) {
    for (;;) {
        const int r = parser.ReadStatement();
        if (r == -1) return 0;
        if (r == 0) {
            // The brace has to be consumed here, or the next statement would start on it again.
            parser.NextToken(); // a stray closing brace
            continue;
        }
        if (r == -2) continue;
        const char* key = parser.Lhs().Text();
        ButtonKind kind;
        if (Is(key, "press"))
            kind = ButtonKind::Press;
        else if (Is(key, "hold"))
            kind = ButtonKind::Hold;
        else if (Is(key, "lighted"))
            kind = ButtonKind::Lighted;
        else if (Is(key, "generic"))
            kind = ButtonKind::Generic;
        else {
            // An unknown kind ends the whole read, unlike a missing brace, which only skips that
            // statement. Buttons stored before it stay in their slots.
            parser.Reject("Unexpected field", -2);
            return -2;
        }
        if (!parser.RhsIsBlock()) {
            parser.Error("No Left Curly");
            continue;
        }
        auto* button = new CInterfaceButton(kind);
        button->bar = this;
        // Registration comes before Read, when the slot is not yet known, so each path that
        // deletes a button must take it out through removeButton first.
        if (ButtonBarHooks().addButton) ButtonBarHooks().addButton(button);
        const int read = button->Read(parser);
        const int index = button->command;
        if (index < 0 || index >= kButtonSlots) {
            // An unknown name takes no slot.
            if (ButtonBarHooks().removeButton) ButtonBarHooks().removeButton(button);
            delete button;
        } else {
            // When two blocks name the same id the later one wins, and the earlier button is
            // unregistered and deleted.
            if (CInterfaceButton* old = slots[index]) {
                if (ButtonBarHooks().removeButton) ButtonBarHooks().removeButton(old);
                delete old;
            }
            slots[index] = button;
        }
        // Tested only after the button was stored or deleted, so a block that breaks off halfway
        // still leaves its button owned. It keeps the fields read so far, provided its id was
        // among them.
        if (read == -1) return -1;
        if (read == -2) {
            // The block's rest is skipped up to its closing brace.
            if (parser.SkipBlock() == -1) return -1;
        }
    }
}

// Any number outside 0 to 33 gives null, as an empty slot does, so Refresh and Disable can pass
// their index on unchecked.
CInterfaceButton* CInterfaceButtonBar::GetButton(int index) const {
    return index >= 0 && index < kButtonSlots ? slots[index] : nullptr;
}

void CInterfaceButtonBar::Refresh(int index) {
    if (CInterfaceButton* b = GetButton(index)) b->Refresh();
}

void CInterfaceButtonBar::Disable(int index) {
    if (CInterfaceButton* b = GetButton(index)) b->Disable();
}

void CInterfaceButtonBar::HideAll() {
    for (CInterfaceButton* b : slots)
        if (b) b->SetPosition(kHidden, kHidden);
}

void CInterfaceButtonBar::SetTexts(CInterfaceButton* button, const std::string& upperText,
                                   const std::string& lowerText) {
    if (!button) return;
    button->upper = upperText;
    button->lower = lowerText;
}

void CInterfaceButtonBar::Free() {
    // The loop takes references so that each slot is cleared along with its button. A second call,
    // as from the destructor after a load emptied the bar, finds nothing left to delete.
    for (CInterfaceButton*& b : slots) {
        if (!b) continue;
        if (ButtonBarHooks().removeButton) ButtonBarHooks().removeButton(b);
        delete b;
        b = nullptr;
    }
}
