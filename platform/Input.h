// Window events and input: the program's window and its keyboard and mouse
// reach the game as a queue of events. Keys carry Windows-style virtual-key
// codes; characters are in the game's code page (Windows-1252). Enter, Tab,
// Backspace and Esc also give the characters 13, 9, 8 and 27 right after
// their key-down, and Ctrl with a letter gives 1..26, as the game expects.
#pragma once

#include "platform/Display.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

// Virtual-key codes. Letters and digits are their upper-case ASCII codes
// ('A' = 0x41, '0' = 0x30).
namespace key {
constexpr int Backspace = 0x08, Tab = 0x09, Return = 0x0D;
constexpr int Shift = 0x10, Control = 0x11, Alt = 0x12, Pause = 0x13, CapsLock = 0x14;
constexpr int Escape = 0x1B, Space = 0x20;
constexpr int PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24;
constexpr int Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
constexpr int PrintScreen = 0x2C, Insert = 0x2D, Delete = 0x2E;
constexpr int Numpad0 = 0x60; // Numpad0 + n for the digit n
constexpr int Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F;
constexpr int F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73, F5 = 0x74, F6 = 0x75, F7 = 0x76;
constexpr int F8 = 0x77, F9 = 0x78, F10 = 0x79, F11 = 0x7A, F12 = 0x7B; // F13..F24 follow
constexpr int NumLock = 0x90, ScrollLock = 0x91;
// Punctuation keys by their place on a US keyboard.
constexpr int Semicolon = 0xBA, Equals = 0xBB, Comma = 0xBC, Minus = 0xBD, Period = 0xBE;
constexpr int Slash = 0xBF, Backquote = 0xC0, LeftBracket = 0xDB, Backslash = 0xDC;
constexpr int RightBracket = 0xDD, Quote = 0xDE, IsoExtra = 0xE2;
} // namespace key

// Button and modifier flags that mouse events carry.
constexpr uint32_t kMouseLeft = 0x01, kMouseRight = 0x02, kMouseShift = 0x04, kMouseControl = 0x08,
                   kMouseMiddle = 0x10;

// Key data bits of key and character events (the repeat count is always 1).
constexpr uint32_t kKeyRepeatCount = 0x0000FFFF, kKeyAltDown = 0x20000000, kKeyWasDown = 0x40000000,
                   kKeyReleased = 0x80000000;

enum class EventType {
    None,
    MouseMove,   // x, y, buttons
    MouseDown,   // button, x, y, buttons (state after the press)
    MouseUp,     // button, x, y, buttons (state after the release)
    DoubleClick, // a second press soon after the first, in place of its MouseDown
    Wheel,       // wheel (120 a notch, positive away from the user), x, y, buttons
    KeyDown,     // key, keyData, system (Alt held)
    KeyUp,       // key, keyData, system
    Char,        // ch (1..255 in the code page), keyData
    Activate,    // active: the program's window became active (true) or not
    Quit,        // the window was closed or the program asked to end
};

enum class MouseButton { None, Left, Right, Middle };

struct Event {
    EventType type = EventType::None;
    int x = 0, y = 0; // game coordinates (may lie outside the screen)
    MouseButton button = MouseButton::None;
    uint32_t buttons = 0; // kMouse* flags
    int wheel = 0;
    int key = 0;
    uint32_t keyData = 0;
    bool system = false;
    int ch = 0;
    bool active = false;
};

// Takes the next event, gathering new ones from the window system first.
// False when none waits. Taking an event updates isKeyDown and
// mousePosition.
bool pollEvent(Event& event);
// Adds an event at the end of the queue.
void pushEvent(const Event& event);
// Queues a Quit event.
void postQuit();
// Drops every queued event and the key and mouse state (tests, teardown).
void clearEvents();

// The window procedure: pumpEvent takes one event and hands it to it.
using EventHandler = std::function<void(const Event&)>;
void setEventHandler(EventHandler handler);
// Takes at most one event and gives it to the handler. False when no event
// waited or it was Quit (which the handler also sees).
bool pumpEvent();

// Whether a key (virtual-key code) is held, from the events taken so far.
bool isKeyDown(int virtualKey);
// The mouse position in game coordinates, unclamped.
Point mousePosition();

// The character a key press gives besides its key-down, or 0: 8, 9, 13, 27
// for Backspace, Tab, Enter, Esc; with Ctrl held 1..26 for the letters, 10
// for Enter, 127 for Backspace and none for Tab and Esc.
int controlCharForKey(int virtualKey, bool ctrlHeld);

// Headless injector: feeds the queue exactly as the window system would,
// with the same characters synthesised and the same state kept.
namespace inject {
void mouseMove(int x, int y);
void mouseDown(MouseButton button, int x, int y);
void mouseUp(MouseButton button, int x, int y);
void doubleClick(MouseButton button, int x, int y);
void wheel(int notches, int x, int y); // notches > 0: away from the user
void keyDown(int virtualKey, bool repeat = false);
void keyUp(int virtualKey);
void keyPress(int virtualKey);      // down then up
void text(std::string_view cp1252); // one Char event per character
void activate(bool active);
void quit();
} // namespace inject

} // namespace platform
