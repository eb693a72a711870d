// Keyboard and mouse input: window events become input game messages
// (ids 12..20 and 22) on the scheduler's input list, addressed to the running
// game {-1, -1}. Key messages carry the program's own key codes.
#pragma once

#include <cstdint>

#include "core/EventClasses.h"

namespace platform {
struct Event;
}

// An input message: the header and code at 20, value at 24, x at 28, y at 32.
class CUiInputEvent : public CCatalogueEvent {
public:
    static constexpr int kCodeOffset = 20, kValueOffset = 24, kXOffset = 28, kYOffset = 32;
    static constexpr int kSize = 36;
    explicit CUiInputEvent(int32_t id);
    int32_t GetCode() const { return GetInt(kCodeOffset); }
    int32_t GetValue() const { return GetInt(kValueOffset); }
    int32_t GetX() const { return GetInt(kXOffset); }
    int32_t GetY() const { return GetInt(kYOffset); }
};

// Input message ids.
enum : int32_t {
    kInputWheel = 12,
    kInputMouseMove = 13,
    kInputLeftUp = 14,
    kInputRightUp = 15,
    kInputLeftDown = 17,
    kInputRightDown = 18,
    kInputLeftHeld = 19,
    kInputLeftDoubleClick = 20,
    kInputKey = 22,
};
// The console-toggle message handed straight to the console on F12.
constexpr int32_t kToggleConsoleId = 76;

// Global input state.
extern bool ShiftDown;
extern bool CtrlDown;
extern bool LeftButtonDown;
extern bool RightButtonDown;
extern int LastMouseMoveTick;

class CInputAccess {
public:
    // Key-down and system-key-down: posts message 22 with the program's code.
    static void OnKeyDown(int virtualKey, uint32_t keyData);
    // A character: message 22 with the character as the code (17 ignored).
    static void OnChar(int character, uint32_t keyData);
    static void OnKeyUp(int virtualKey);
    // Once per frame: mouse-move when the cursor moved, button-held while the
    // left button is down.
    static void PollMouse();
    static void GetMousePos(int& x, int& y);
    // Sets the position PollMouse last took (tests that drive widgets
    // without a window).
    static void SetMousePos(int x, int y);
    static bool IsLeftButtonDown() { return LeftButtonDown; }

    // The program's key code of a virtual key, or 0 when the key posts no
    // message (F12 without Shift, which toggles the console, also gives 0).
    static int TranslateKey(int virtualKey, bool shift);

    // The window procedure's share of input: keys and characters go to the
    // operations above; mouse buttons and the wheel post their messages.
    static void HandleWindowEvent(const platform::Event& event);

    // Who receives the console-toggle message (the console's HandleEvent).
    using ConsoleHook = int (*)(CZUEvent* message);
    static void SetConsoleHook(ConsoleHook hook);
    // The game clock's total timer ticks, for LastMouseMoveTick.
    using TickSource = int (*)();
    static void SetTickSource(TickSource source);

    // Clears the flags and positions (tests, teardown).
    static void Reset();
};
