/*
 * Keeps one queue of window and input events behind a single mutex, filled through pushEvent and
 * drained from the front by pollEvent. Two pictures of the keyboard live beside it: the injected
 * one changes as soon as a key is injected, the taken one only when its event leaves the queue.
 * isKeyDown reads the taken one, so it agrees with the events the game has handled so far.
 * pumpEvent builds on pollEvent and passes what it takes to the handler.
 */
#include "platform/Input.h"

#include "platform/detail/Backend.h"

#include <bitset>
#include <deque>
#include <mutex>

namespace platform {

namespace {

struct InputState {
    std::mutex m;
    std::deque<Event> queue;
    EventHandler handler;
    std::bitset<256> keysTaken; // held keys as the consumer has seen them
    // What the injector has pressed so far (the "hardware" state).
    std::bitset<256> keysInjected;
    uint32_t buttonsInjected = 0;
};

// Built on first use, so the state exists even for callers that run during static initialisation.
InputState& state() {
    static InputState s;
    return s;
}

} // namespace

namespace detail {
void noteMousePosition(Point p) {
    if (HeadlessVideo* h = headlessVideo()) h->setMouse(p);
}

void queueKey(int vk, bool down, bool repeat, bool alt, bool ctrl) {
    // keyDown reads the Alt state before it records the press, so the press of Alt itself arrives
    // with alt false and is corrected here.
    alt = alt || vk == key::Alt;
    Event e;
    e.type = down ? EventType::KeyDown : EventType::KeyUp;
    e.key = vk;
    // A first press gives 1, an auto-repeat 0x40000001 and a release 0xC0000001; Alt adds
    // 0x20000000 to each.
    e.keyData = 1 | (alt ? kKeyAltDown : 0) |
                (down ? (repeat ? kKeyWasDown : 0) : kKeyWasDown | kKeyReleased);
    // Ctrl held together with Alt makes other keys ordinary again, while the Alt key itself stays
    // a system key.
    e.system = alt && (!ctrl || vk == key::Alt);
    pushEvent(e);
    if (!down || alt) return; // Alt combinations give no characters
    if (const int ch = controlCharForKey(vk, ctrl)) {
        Event c;
        c.type = EventType::Char;
        c.ch = ch;
        c.keyData = e.keyData;
        pushEvent(c);
    }
}
} // namespace detail

// Takes the mutex itself, and std::mutex is not recursive, so call it without holding the lock.
void pushEvent(const Event& event) {
    std::lock_guard lock(state().m);
    state().queue.push_back(event);
}

void postQuit() {
    Event e;
    e.type = EventType::Quit;
    pushEvent(e);
}

// Queue and key states go together: dropping a queued key-up alone would leave its key held. The
// event handler stays set.
void clearEvents() {
    InputState& s = state();
    std::lock_guard lock(s.m);
    s.queue.clear();
    s.keysTaken.reset();
    s.keysInjected.reset();
    s.buttonsInjected = 0;
}

bool pollEvent(Event& event) {
    // Pumping comes before the lock, because a pushEvent made meanwhile locks the same mutex.
    detail::video().pumpEvents();
    InputState& s = state();
    std::lock_guard lock(s.m);
    if (s.queue.empty()) return false;
    event = s.queue.front();
    s.queue.pop_front();
    // Codes outside 0..255 have no bit in the set; their events are still delivered but leave the
    // held keys alone.
    if (event.key >= 0 && event.key < 256) {
        if (event.type == EventType::KeyDown) s.keysTaken.set(static_cast<size_t>(event.key));
        if (event.type == EventType::KeyUp) s.keysTaken.reset(static_cast<size_t>(event.key));
    }
    // The display learns of the change when the event is taken, not when it is queued.
    if (event.type == EventType::Activate) display().setActive(event.active);
    return true;
}

void setEventHandler(EventHandler handler) {
    std::lock_guard lock(state().m);
    state().handler = std::move(handler);
}

bool pumpEvent() {
    Event e;
    if (!pollEvent(e)) return false;
    EventHandler h;
    {
        // The handler is copied under the lock and called after it is released, so it may itself
        // poll, push events or replace the handler.
        std::lock_guard lock(state().m);
        h = state().handler;
    }
    if (h) h(e);
    return e.type != EventType::Quit;
}

bool isKeyDown(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= 256) return false;
    std::lock_guard lock(state().m);
    return state().keysTaken.test(static_cast<size_t>(virtualKey));
}

Point mousePosition() {
    return detail::video().mousePosition();
}

int controlCharForKey(int vk, bool ctrl) {
    if (ctrl) {
        // Ctrl+C gives 'C' - 'A' + 1 = 3.
        if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
        if (vk == key::Return) return 10;
        if (vk == key::Backspace) return 127;
        return 0;
    }
    switch (vk) {
    case key::Backspace:
        return 8;
    case key::Tab:
        return 9;
    case key::Return:
        return 13;
    case key::Escape:
        return 27;
    default:
        return 0;
    }
}

// ------------------------------------------------------------------ injector

namespace inject {

namespace {
uint32_t buttonFlag(MouseButton b) {
    switch (b) {
    case MouseButton::Left:
        return kMouseLeft;
    case MouseButton::Right:
        return kMouseRight;
    case MouseButton::Middle:
        return kMouseMiddle;
    case MouseButton::None:
        break;
    }
    return 0;
}

// Locks the state, so mouseEvent has to end its own locked block before calling this.
uint32_t mouseFlags() {
    InputState& s = state();
    std::lock_guard lock(s.m);
    uint32_t f = s.buttonsInjected;
    if (s.keysInjected.test(key::Shift)) f |= kMouseShift;
    if (s.keysInjected.test(key::Control)) f |= kMouseControl;
    return f;
}

// The button state is updated before the flags are read, so the event shows the result: pressing
// Left with Right held carries 0x03, releasing Left then carries 0x02.
void mouseEvent(EventType type, MouseButton b, int x, int y) {
    detail::noteMousePosition({x, y});
    detail::video().injectMousePosition({x, y});
    {
        InputState& s = state();
        std::lock_guard lock(s.m);
        if (type == EventType::MouseDown || type == EventType::DoubleClick)
            s.buttonsInjected |= buttonFlag(b);
        if (type == EventType::MouseUp) s.buttonsInjected &= ~buttonFlag(b);
    }
    Event e;
    e.type = type;
    e.button = b;
    e.x = x;
    e.y = y;
    e.buttons = mouseFlags();
    pushEvent(e);
}

bool injectedDown(int vk) {
    std::lock_guard lock(state().m);
    return vk >= 0 && vk < 256 && state().keysInjected.test(static_cast<size_t>(vk));
}
} // namespace

void mouseMove(int x, int y) {
    mouseEvent(EventType::MouseMove, MouseButton::None, x, y);
}
void mouseDown(MouseButton b, int x, int y) {
    mouseEvent(EventType::MouseDown, b, x, y);
}
void mouseUp(MouseButton b, int x, int y) {
    mouseEvent(EventType::MouseUp, b, x, y);
}
void doubleClick(MouseButton b, int x, int y) {
    mouseEvent(EventType::DoubleClick, b, x, y);
}

void wheel(int notches, int x, int y) {
    detail::noteMousePosition({x, y});
    detail::video().injectMousePosition({x, y});
    Event e;
    e.type = EventType::Wheel;
    // Two notches towards the user, -2, give -240.
    e.wheel = notches * 120;
    e.x = x;
    e.y = y;
    e.buttons = mouseFlags();
    pushEvent(e);
}

void keyDown(int vk, bool repeat) {
    // All three states are read before the new press is recorded. A second keyDown without a keyUp
    // between them therefore counts as a repeat even when the caller did not say so.
    const bool wasDown = injectedDown(vk);
    const bool alt = injectedDown(key::Alt);
    const bool ctrl = injectedDown(key::Control);
    {
        std::lock_guard lock(state().m);
        if (vk >= 0 && vk < 256) state().keysInjected.set(static_cast<size_t>(vk));
    }
    detail::queueKey(vk, true, repeat || wasDown, alt, ctrl);
}

void keyUp(int vk) {
    const bool alt = injectedDown(key::Alt);
    const bool ctrl = injectedDown(key::Control);
    {
        std::lock_guard lock(state().m);
        if (vk >= 0 && vk < 256) state().keysInjected.reset(static_cast<size_t>(vk));
    }
    detail::queueKey(vk, false, false, alt, ctrl);
}

void keyPress(int vk) {
    keyDown(vk);
    keyUp(vk);
}

void text(std::string_view cp1252) {
    for (char c : cp1252) {
        Event e;
        e.type = EventType::Char;
        // Going through unsigned char keeps the upper half of the code page positive: byte 0xE9
        // becomes 233, not -23.
        e.ch = static_cast<unsigned char>(c);
        e.keyData = 1;
        pushEvent(e);
    }
}

void activate(bool active) {
    Event e;
    e.type = EventType::Activate;
    e.active = active;
    pushEvent(e);
}

void quit() {
    postQuit();
}

} // namespace inject

} // namespace platform
