/*
 * Turns window events and a mouse poll into messages queued with PostInputEvent. HandleWindowEvent
 * sends keys through OnKeyDown and OnChar and posts mouse buttons and the wheel itself, while
 * PollMouse compares the cursor with the last poll to find movement. The two paths meet in the
 * shared flags: button events set LeftButtonDown, which PollMouse reads, and OnKeyDown and OnKeyUp
 * keep the Ctrl and Shift state that decides how later keys are read.
 */
#include "gfx/InputAccess.h"

#include <algorithm>

#include "core/Scheduler.h"
#include "gfx/GfxAccess.h"
#include "platform/Input.h"

bool ShiftDown = false;
bool CtrlDown = false;
bool LeftButtonDown = false;
bool RightButtonDown = false;
int LastMouseMoveTick = 0;

namespace {

// LastX and LastY serve only to detect movement and have no upper limit; MouseX and MouseY are
// held inside the screen and are what GetMousePos answers.
int LastX = 0, LastY = 0;
int MouseX = 0, MouseY = 0;
// The console (CConsole::HandleEvent) installs itself here; without one F12
// toggles nothing.
CInputAccess::ConsoleHook Console = nullptr;
CInputAccess::TickSource Ticks = nullptr;

// With fields false the code and value are left as the constructor made them; only the position is
// written.
void Post(int32_t id, int32_t code, int32_t value, int32_t x, int32_t y, bool fields = true) {
    auto* message = new CUiInputEvent(id);
    if (fields) {
        message->SetInt(CUiInputEvent::kCodeOffset, code);
        message->SetInt(CUiInputEvent::kValueOffset, value);
    }
    message->SetInt(CUiInputEvent::kXOffset, x);
    message->SetInt(CUiInputEvent::kYOffset, y);
    PostInputEvent(message);
}

} // namespace

CUiInputEvent::CUiInputEvent(int32_t id) : CCatalogueEvent(id, kGameId, 0, kSize) {}

int CInputAccess::TranslateKey(int vk, bool shift) {
    // F1 to F10 count down from 255 without Shift and up from 256 with it: F3 (114) gives 253, or
    // 258 with Shift.
    if (vk >= 112 && vk <= 121) return shift ? 256 + (vk - 112) : 255 - (vk - 112);
    switch (vk) {
    case 19: return 19;
    case 27: return 14;
    case 33: return 260;
    case 34: return 261;
    case 35: return 17;
    case 36: return 16;
    case 37: return 3;
    case 38: return 1;
    case 39: return 4;
    case 40: return 2;
    case 46: return 7;
    case 122: return 266;
    case 123: return shift ? 267 : 0;
    case 9: return 267;
    case 220: return -89;
    default: return 0;
    }
}

void CInputAccess::OnKeyDown(int vk, uint32_t keyData) {
    if (vk == 16) {
        ShiftDown = true;
        return;
    }
    if (vk == 17) {
        CtrlDown = true;
        return;
    }
    // Must come before the translation, which answers 0 for plain F12. The message lives on the
    // stack, so the hook may not keep its pointer.
    if (vk == 123 && !ShiftDown) {
        CSimpleEvent toggle(kToggleConsoleId, kGameId);
        if (Console) Console(&toggle);
        return;
    }
    const int code = TranslateKey(vk, ShiftDown);
    if (code != 0) Post(kInputKey, code, static_cast<int32_t>(keyData), 0, 0);
}

void CInputAccess::OnChar(int character, uint32_t keyData) {
    if (character == 17) return;
    Post(kInputKey, character, static_cast<int32_t>(keyData), 0, 0);
}

void CInputAccess::OnKeyUp(int vk) {
    if (vk == 16) ShiftDown = false;
    if (vk == 17) CtrlDown = false;
}

void CInputAccess::PollMouse() {
    const platform::Point p = platform::mousePosition();
    const GfxRect screen = CGfxAccess::GetScreenRect();
    // A cursor left of or above the screen counts as 0, so moving about out there posts nothing.
    const int x = std::max(p.x - screen.left, 0);
    const int y = std::max(p.y - screen.top, 0);
    if (x != LastX || y != LastY) {
        Post(kInputMouseMove, 0, 0, x, y, false);
        LastMouseMoveTick = Ticks ? Ticks() : LastMouseMoveTick;
    }
    LastX = x;
    LastY = y;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // On a screen 800 wide, x = 850 is stored as 799, though the move message above carried 850.
    MouseX = std::clamp(x, 0, std::max(CGfxAccess::GetScreenWidth() - 1, 0));
    MouseY = std::clamp(y, 0, std::max(CGfxAccess::GetScreenHeight() - 1, 0));
    // Sent on each poll while the button is down, moved or not.
    if (LeftButtonDown) Post(kInputLeftHeld, 0, 0, MouseX, MouseY, false);
}

void CInputAccess::SetMousePos(int x, int y) {
    LastX = MouseX = x;
    LastY = MouseY = y;
}

void CInputAccess::GetMousePos(int& x, int& y) {
    x = MouseX;
    y = MouseY;
}

void CInputAccess::HandleWindowEvent(const platform::Event& e) {
    using platform::EventType;
    using platform::MouseButton;
    const auto flags = static_cast<int32_t>(e.buttons);
    switch (e.type) {
    case EventType::KeyDown:
        OnKeyDown(e.key, e.keyData);
        // Ctrl+A posts 65, the virtual key. The Char case below is skipped while Ctrl is down, so
        // the same press does not post a second character.
        if (CtrlDown && e.key != 17) {
            // With Ctrl held the key itself stands for the character.
            int ch = e.key == 107 ? '+' : e.key == 109 ? '-' : e.key;
            OnChar(ch, e.keyData);
        }
        break;
    case EventType::KeyUp: OnKeyUp(e.key); break;
    case EventType::Char:
        if (!CtrlDown) OnChar(e.ch, e.keyData);
        break;
    case EventType::MouseDown:
        if (e.button == MouseButton::Left) {
            LeftButtonDown = true;
            Post(kInputLeftDown, 0, flags, e.x, e.y);
        } else if (e.button == MouseButton::Right) {
            RightButtonDown = true;
            Post(kInputRightDown, 0, flags, e.x, e.y);
        }
        break;
    // Sets the button flags as a press does, so PollMouse reports a hold that began with a double
    // click. A right double click is posted as a plain right press.
    case EventType::DoubleClick:
        if (e.button == MouseButton::Left) {
            LeftButtonDown = true;
            Post(kInputLeftDoubleClick, 0, flags, e.x, e.y);
        } else if (e.button == MouseButton::Right) {
            RightButtonDown = true;
            Post(kInputRightDown, 0, flags, e.x, e.y);
        }
        break;
    case EventType::MouseUp:
        if (e.button == MouseButton::Left) {
            LeftButtonDown = false;
            Post(kInputLeftUp, 0, flags, e.x, e.y);
        } else if (e.button == MouseButton::Right) {
            RightButtonDown = false;
            Post(kInputRightUp, 0, flags, e.x, e.y);
        }
        break;
    // Unlike the button cases, the position is made relative to the screen rectangle here. The
    // value counts notches of 120: 240 gives 2, -120 gives -1.
    case EventType::Wheel: {
        const GfxRect screen = CGfxAccess::GetScreenRect();
        Post(kInputWheel, 0, e.wheel / 120, e.x - screen.left, e.y - screen.top);
        break;
    }
    default: break;
    }
}

void CInputAccess::SetConsoleHook(ConsoleHook hook) { Console = hook; }
void CInputAccess::SetTickSource(TickSource source) { Ticks = source; }

// The console hook and tick source stay installed.
void CInputAccess::Reset() {
    ShiftDown = CtrlDown = LeftButtonDown = RightButtonDown = false;
    LastMouseMoveTick = 0;
    LastX = LastY = MouseX = MouseY = 0;
}
