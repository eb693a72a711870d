/*
 * Feeds made-up keyboard, mouse and window input into the platform layer and checks the events
 * that come out. The inject calls queue events; the tests take them with pollEvent, through drain,
 * or with pumpEvent, which hands them to a handler, and often reduce them to short strings for
 * comparison. Held keys and the active flag change as events are taken, not as they are queued, so
 * the order of injecting, draining and checking matters. The table tests at the end of the path
 * from SDL check key codes and typed text without the queue.
 */
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/detail/KeyMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Event;
using platform::EventType;
using platform::MouseButton;
namespace key = platform::key;
namespace inject = platform::inject;

// The event queue and input state belong to the whole process, so each test starts and ends with a
// shutdown and cannot inherit events from another.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { platform::shutdown(); }
    void TearDown() override { platform::shutdown(); }
    static std::vector<Event> drain() {
        std::vector<Event> out;
        Event e;
        // Taking an event also updates the key state, so a test that checks isKeyDown depends on
        // when it drains. The loop ends when the queue is empty.
        while (platform::pollEvent(e))
            out.push_back(e);
        return out;
    }
};

// Short form of an event for comparison: type and the field that matters.
std::string describe(const Event& e) {
    // There is no default case, so compilers that warn about unhandled enumerators can point out a
    // new event type. Mouse positions and buttons are left out of the text; the mouse test
    // compares those fields itself.
    switch (e.type) {
    case EventType::KeyDown:
        // The system mark is written for key presses only, so a release with Alt held reads the
        // same as any other.
        return "down " + std::to_string(e.key) + (e.system ? " sys" : "");
    case EventType::KeyUp:
        return "up " + std::to_string(e.key);
    case EventType::Char:
        return "char " + std::to_string(e.ch);
    case EventType::MouseMove:
        return "move";
    case EventType::MouseDown:
        return "press";
    case EventType::MouseUp:
        return "release";
    case EventType::DoubleClick:
        return "double";
    case EventType::Wheel:
        return "wheel " + std::to_string(e.wheel);
    case EventType::Activate:
        return e.active ? "active" : "inactive";
    case EventType::Quit:
        return "quit";
    case EventType::None:
        break;
    }
    return "none";
}

std::vector<std::string> describeAll(const std::vector<Event>& events) {
    std::vector<std::string> out;
    for (const Event& e : events)
        out.push_back(describe(e));
    return out;
}

using V = std::vector<std::string>;

// A press gives down, then the character if the key has one, then up. Escape, Return, Backspace
// and Tab have one; 'A' (65) and F3 (114) do not, since printable characters come from text input.
TEST_F(InputTest, KeyPressesSynthesiseTheControlCharacters) {
    inject::keyPress(key::Escape);
    inject::keyPress(key::Return);
    inject::keyPress(key::Backspace);
    inject::keyPress(key::Tab);
    inject::keyPress('A');
    inject::keyPress(key::F3);
    EXPECT_EQ(describeAll(drain()),
              (V{"down 27", "char 27", "up 27", "down 13", "char 13", "up 13", "down 8", "char 8",
                 "up 8", "down 9", "char 9", "up 9", "down 65", "up 65", "down 114", "up 114"}));
}

// Everything is queued before the first event is taken, and by then Control is already up. The
// characters must therefore follow the modifiers at each key's place in the sequence. Control
// turns A into 1 and Return into 10 and silences Escape; Alt marks the presses as system keys, and
// F gives no character.
TEST_F(InputTest, ModifiersChangeTheCharacters) {
    inject::keyDown(key::Control);
    inject::keyPress('A');
    inject::keyPress('Z');
    inject::keyPress(key::Return);
    inject::keyPress(key::Escape);
    inject::keyUp(key::Control);
    inject::keyDown(key::Alt);
    inject::keyPress('F');
    inject::keyUp(key::Alt);
    EXPECT_EQ(describeAll(drain()),
              (V{"down 17", "down 65", "char 1", "up 65", "down 90", "char 26", "up 90", "down 13",
                 "char 10", "up 13", "down 27", "up 27", "up 17", "down 18 sys", "down 70 sys",
                 "up 70", "up 18"}));
}

// With Control a letter gives its place in the alphabet, so 'Q' (81) becomes 81 - 64 = 17. The
// result 0 means that the key sends no character, as for Control with Tab, Escape or a digit.
TEST(ControlChars, Table) {
    struct Case {
        int vk;
        bool ctrl;
        int ch;
    } cases[] = {
        {key::Backspace, false, 8},
        {key::Tab, false, 9},
        {key::Return, false, 13},
        {key::Escape, false, 27},
        {'A', false, 0},
        {key::F1, false, 0},
        {key::Space, false, 0},
        {'A', true, 1},
        {'Q', true, 17},
        {'Z', true, 26},
        {key::Return, true, 10},
        {key::Backspace, true, 127},
        {key::Tab, true, 0},
        {key::Escape, true, 0},
        {'1', true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::controlCharForKey(c.vk, c.ctrl), c.ch) << c.vk << " " << c.ctrl;
}

TEST_F(InputTest, KeyDataAndKeyState) {
    inject::keyDown(key::Shift);
    // The second argument marks an auto-repeat, which sets the was-down flag in keyData; a first
    // press has the plain value 1.
    inject::keyDown(key::Shift, true);
    inject::keyDown(key::F5);
    std::vector<Event> ev = drain();
    // Stops the test on a wrong count, as the lines below index into the vector.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].keyData, 1u);
    EXPECT_EQ(ev[1].keyData & platform::kKeyWasDown, platform::kKeyWasDown) << "auto-repeat";
    EXPECT_TRUE(platform::isKeyDown(key::Shift));
    EXPECT_TRUE(platform::isKeyDown(key::F5));
    inject::keyUp(key::Shift);
    EXPECT_TRUE(platform::isKeyDown(key::Shift))
        << "state follows the events taken, not those queued";
    // Only taking the queued release changes the state of Shift.
    ev = drain();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].keyData & platform::kKeyReleased, platform::kKeyReleased);
    EXPECT_FALSE(platform::isKeyDown(key::Shift));
    // Codes outside the key range must answer false and not read beyond the state table.
    EXPECT_FALSE(platform::isKeyDown(-1));
    EXPECT_FALSE(platform::isKeyDown(400));
}

TEST_F(InputTest, TextGivesCodePageCharacters) {
    // Each byte becomes one character event without key events around it. Bytes above 0x7F must
    // arrive as positive numbers: 0xE9 is 233, not the -23 a signed char would give.
    inject::text("a\xE9\x80");
    const std::vector<Event> ev = drain();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].ch, 'a');
    EXPECT_EQ(ev[1].ch, 0xE9);
    EXPECT_EQ(ev[2].ch, 0x80);
}

TEST_F(InputTest, MouseEventsCarryPositionAndButtonFlags) {
    // Every injected point has y = x + 10, so the table below stores only x.
    inject::mouseMove(10, 20);
    inject::keyDown(key::Control);
    inject::mouseDown(MouseButton::Left, 11, 21);
    inject::mouseDown(MouseButton::Right, 12, 22);
    inject::mouseUp(MouseButton::Left, 13, 23);
    // A double click counts as a press: it sets the left button in the flags, and a release has to
    // follow to clear it.
    inject::doubleClick(MouseButton::Left, 14, 24);
    inject::mouseUp(MouseButton::Left, 14, 24);
    inject::wheel(-1, 15, 25);
    inject::wheel(2, 15, 25);
    // Checked before anything is drained: the position already follows the last injected call,
    // unlike the key state.
    EXPECT_EQ(platform::mousePosition(), (platform::Point{15, 25}));
    std::vector<Event> ev = drain();
    ASSERT_EQ(ev.size(), 9u);
    // The flags show the state after the event, so a press includes its own button and a release
    // leaves it out. The right button is never released and Control stays held, so both remain set
    // in the later rows.
    struct Want {
        EventType type;
        MouseButton button;
        int x;
        uint32_t buttons;
    } want[] = {
        {EventType::MouseMove, MouseButton::None, 10, 0},
        {EventType::KeyDown, MouseButton::None, 0, 0},
        {EventType::MouseDown, MouseButton::Left, 11,
         platform::kMouseLeft | platform::kMouseControl},
        {EventType::MouseDown, MouseButton::Right, 12,
         platform::kMouseLeft | platform::kMouseRight | platform::kMouseControl},
        {EventType::MouseUp, MouseButton::Left, 13,
         platform::kMouseRight | platform::kMouseControl},
        {EventType::DoubleClick, MouseButton::Left, 14,
         platform::kMouseLeft | platform::kMouseRight | platform::kMouseControl},
        {EventType::MouseUp, MouseButton::Left, 14,
         platform::kMouseRight | platform::kMouseControl},
        {EventType::Wheel, MouseButton::None, 15, platform::kMouseRight | platform::kMouseControl},
        {EventType::Wheel, MouseButton::None, 15, platform::kMouseRight | platform::kMouseControl},
    };
    for (size_t i = 0; i < ev.size(); ++i) {
        EXPECT_EQ(ev[i].type, want[i].type) << i;
        // The Control press is in the list only to keep the indices aligned; it has no position to
        // compare.
        if (want[i].type == EventType::KeyDown) continue;
        EXPECT_EQ(ev[i].button, want[i].button) << i;
        EXPECT_EQ(ev[i].x, want[i].x) << i;
        EXPECT_EQ(ev[i].y, want[i].x + 10) << i;
        EXPECT_EQ(ev[i].buttons, want[i].buttons) << i;
    }
    // One wheel step counts 120, so -1 gives -120 and 2 gives 240.
    EXPECT_EQ(ev[7].wheel, -120);
    EXPECT_EQ(ev[8].wheel, 240);
}

TEST_F(InputTest, ActivationQuitAndTheEventHandler) {
    std::vector<std::string> seen;
    // The handler refers to the local vector, so it must not be called once this test body has
    // ended.
    platform::setEventHandler([&](const Event& e) { seen.push_back(describe(e)); });
    inject::activate(false);
    inject::keyPress('X');
    inject::quit();
    inject::activate(true);
    // Each call handles one event. The display turns inactive here although activate(true) is
    // already queued, so its flag also follows the events taken.
    EXPECT_TRUE(platform::pumpEvent());
    EXPECT_FALSE(platform::display().isActive());
    EXPECT_TRUE(platform::pumpEvent());
    EXPECT_TRUE(platform::pumpEvent());
    // A false result means either quit or an empty queue. The quit event still reaches the
    // handler, and events queued behind it stay available, as the next call shows.
    EXPECT_FALSE(platform::pumpEvent()) << "quit ends the pump";
    EXPECT_TRUE(platform::pumpEvent());
    EXPECT_TRUE(platform::display().isActive());
    EXPECT_FALSE(platform::pumpEvent()) << "nothing left";
    EXPECT_EQ(seen, (V{"inactive", "down 88", "up 88", "quit", "active"}));

    inject::keyPress('Y');
    // Drops the queued press and release of Y, so draining finds nothing.
    platform::clearEvents();
    EXPECT_TRUE(drain().empty());
}

// SDL's key numbers (keycode = symbol, scancode = place) as the window
// system reports them, and the virtual-key code the game must get.
TEST(SdlKeyMap, SymbolsFirstThenPlaces) {
    constexpr int32_t kSpecial = 0x40000000; // SDL marks keys without a character so
    // A known symbol decides first: the French 'a' at scancode 20 gives 'A'. Otherwise the place
    // does, so u umlaut at 0x2F gives LeftBracket. Two ranges are not simple offsets: F13 (0x68)
    // does not follow F12 (0x45), and keypad 0 (0x62) lies five after keypad 5 (0x5D), behind the
    // 9. Left and right modifiers share one code, and 0 means that the game has no code for the
    // key.
    struct Case {
        const char* name;
        int32_t keycode, scancode;
        int vk;
    } cases[] = {
        {"a", 'a', 4, 'A'},
        {"z", 'z', 29, 'Z'},
        {"7", '7', 36, '7'},
        {"escape", 27, 41, key::Escape},
        {"return", 13, 40, key::Return},
        {"keypad enter", kSpecial | 0x58, 88, key::Return},
        {"backspace", 8, 42, key::Backspace},
        {"tab", 9, 43, key::Tab},
        {"space", ' ', 44, key::Space},
        {"delete", 0x7F, 76, key::Delete},
        {"F1", kSpecial | 0x3A, 0x3A, key::F1},
        {"F12", kSpecial | 0x45, 0x45, key::F1 + 11},
        {"F13", kSpecial | 0x68, 0x68, key::F1 + 12},
        {"page up", kSpecial | 0x4B, 0x4B, key::PageUp},
        {"page down", kSpecial | 0x4E, 0x4E, key::PageDown},
        {"home", kSpecial | 0x4A, 0x4A, key::Home},
        {"end", kSpecial | 0x4D, 0x4D, key::End},
        {"left", kSpecial | 0x50, 0x50, key::Left},
        {"down", kSpecial | 0x51, 0x51, key::Down},
        {"insert", kSpecial | 0x49, 0x49, key::Insert},
        {"pause", kSpecial | 0x48, 0x48, key::Pause},
        {"left shift", kSpecial | 0xE1, 0xE1, key::Shift},
        {"right shift", kSpecial | 0xE5, 0xE5, key::Shift},
        {"left ctrl", kSpecial | 0xE0, 0xE0, key::Control},
        {"right alt", kSpecial | 0xE6, 0xE6, key::Alt},
        {"keypad plus", kSpecial | 0x57, 0x57, key::Add},
        {"keypad minus", kSpecial | 0x56, 0x56, key::Subtract},
        {"keypad 0", kSpecial | 0x62, 0x62, key::Numpad0},
        {"keypad 5", kSpecial | 0x5D, 0x5D, key::Numpad0 + 5},
        {"backslash", '\\', 0x31, key::Backslash},
        {"semicolon", ';', 0x33, key::Semicolon},
        {"minus", '-', 45, key::Minus},
        // A German layout: the symbol is unknown, the place decides.
        {"u umlaut", 0xFC, 0x2F, key::LeftBracket},
        {"o umlaut", 0xF6, 0x33, key::Semicolon},
        {"hash on ISO", '#', 0x32, key::Backslash},
        {"ISO extra key", '<', 0x64, key::IsoExtra},
        // A Cyrillic layout: letters by place.
        {"cyrillic ef", 0x444, 4, 'A'},
        // A French layout: the symbol decides ('a' sits where US has 'q').
        {"french a", 'a', 20, 'A'},
        {"mute", kSpecial | 0x7F, 0x7F, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::detail::virtualKeyFromSdl(c.keycode, c.scancode), c.vk) << c.name;
}

// Text typed under SDL arrives in UTF-8; the game gets code-page characters.
TEST(SdlKeyMap, TextInputBecomesCodePageCharacters) {
    // Accented letters keep their number, so U+00E9 becomes 0xE9, but the euro sign U+20AC must
    // become 0x80, which takes a lookup. Tab, Return and Escape are dropped because their key
    // presses already produce those characters, and passing them here would deliver them twice. In
    // the malformed row a lead byte without its continuation vanishes while the b after it stays.
    // That literal is written in two pieces because b is a hex digit and would otherwise be read
    // as part of the escape.
    struct Case {
        const char* name;
        const char* utf8;
        std::string chars;
    } cases[] = {
        {"plain letters", "Ab1", "Ab1"},
        {"accents and sharp s", "\xC3\xA9\xC3\x9F\xC3\x84", "\xE9\xDF\xC4"},
        {"euro and dashes from the 0x80 row", "\xE2\x82\xAC\xE2\x80\x94", "\x80\x97"},
        {"section sign and no-break space", "\xC2\xA7\xC2\xA0", "\xA7\xA0"},
        {"control characters come from the keys", "a\tb\rc\x1B\x7F", "abc"},
        {"characters the code page lacks are dropped", "x\xE2\x86\x92y\xF0\x9F\x98\x80z", "xyz"},
        {"malformed bytes are dropped", "a\xC3" "b\x80", "ab"},
    };
    // The row's name goes into the failure message, since the raw bytes would be hard to recognise
    // there.
    for (const Case& c : cases)
        EXPECT_EQ(platform::detail::charactersFromSdlText(c.utf8), c.chars) << c.name;
}

} // namespace
