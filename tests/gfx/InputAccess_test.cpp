/*
 * Feeds made-up window events to the input access and checks the messages that reach the game. A
 * test injects keys, text or mouse events, Pump passes every waiting event to CInputAccess, and
 * Run lets the scheduler execute what was queued while a front-end hook records it. The console
 * key goes round that queue to a hook of its own, and the cursor is polled rather than read from
 * events. All of this lives in global state, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GfxTest.h"
#include "core/MessageHooks.h"
#include "core/NamedObject.h"
#include "core/Scheduler.h"
#include "gfx/InputAccess.h"
#include "platform/Input.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

using namespace gfxtest;
namespace key = platform::key;
using platform::MouseButton;
namespace inject = platform::inject;

namespace {

// A flat copy of one message, since the test compares messages after they have been executed.
// Equality takes in all five fields, so a wrong value or position fails as well as a wrong id.
struct Posted {
    int id, code, value, x, y;
    bool operator==(const Posted&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Posted& p) {
    return o << "{" << p.id << ", " << p.code << ", " << p.value << ", " << p.x << ", " << p.y << "}";
}

// File-level state lets RecordConsole be a plain function. The count goes on past 8 while the ids
// stop there, so surplus calls still show.
int ConsoleIds[8];
int ConsoleCount = 0;
int RecordConsole(CZUEvent* message) {
    if (ConsoleCount < 8) ConsoleIds[ConsoleCount] = message->GetId();
    ++ConsoleCount;
    return kEventTaken;
}

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        CGfxAccess::Init(false);
        // The screen size matters to the cursor test: positions are kept within 0..1023 and
        // 0..767.
        ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16));
        platform::clearEvents();
        CInputAccess::Reset();
        GetScheduler().Reset();
        ResetMessageHooks();
        // Without a running game the front end receives the input: a recorder there
        // sees all input in the order it is executed.
        MessageHooks().frontEnd = [this](CZUEvent* m) {
            // The four numbers lie at payload offsets 20, 24, 28 and 32. The last one ends at byte
            // 36, which is why the payload must be at least that large.
            posted.push_back({m->GetId(), m->GetInt(20), m->GetInt(24), m->GetInt(28), m->GetInt(32)});
            EXPECT_EQ(m->GetRecipient(), kGameId);
            EXPECT_GE(m->GetPayloadSize(), 36);
            return kEventNotTaken;
        };
        ConsoleCount = 0;
        CInputAccess::SetConsoleHook(&RecordConsole);
    }
    void TearDown() override {
        // The hooks are taken out before the next test; the front-end hook captures this fixture
        // and must not outlive it.
        CInputAccess::SetConsoleHook(nullptr);
        GetScheduler().Reset();
        ResetMessageHooks();
        CInputAccess::Reset();
        platform::clearEvents();
        CGfxAccess::Shutdown();
    }
    // The window procedure's part: every waiting window event to the input access.
    std::vector<Posted> Pump() {
        platform::Event e;
        while (platform::pollEvent(e)) CInputAccess::HandleWindowEvent(e);
        return Run();
    }
    std::vector<Posted> Run() {
        // Clearing first makes each call return only the messages of its own batch, so tests with
        // many steps can compare them one by one.
        posted.clear();
        GetScheduler().RunInput();
        return posted;
    }
    halbrent::test::TempDir dir;
    GameFolderScope folder{dir.path()};
    std::vector<Posted> posted;
};

std::vector<int> Codes(const std::vector<Posted>& v) {
    std::vector<int> out;
    for (const Posted& p : v) {
        // Any message other than a key fails the test here, so the callers need to compare only
        // the codes.
        EXPECT_EQ(p.id, kInputKey);
        out.push_back(p.code);
    }
    return out;
}

TEST_F(Input, KeysBecomeTheProgramsCodes) {
    struct Case {
        const char* name;
        void (*press)();
        std::vector<int> codes;
    };
    // The cases share one fixture and run in order, so the second relies on Shift having been
    // released by the first: F3 gives 253 plain and 258 with Shift. Esc and Tab give two messages,
    // the key and then its character. In typed text the control character 0x11 is dropped, and
    // 0xE9 arrives as 233, not as a negative number.
    const Case cases[] = {
        {"Shift+F3", [] { inject::keyDown(key::Shift); inject::keyPress(key::F3); inject::keyUp(key::Shift); }, {258}},
        {"F3 after Shift was released", [] { inject::keyPress(key::F3); }, {253}},
        {"Shift+F5 gives the Page Up code", [] { inject::keyDown(key::Shift); inject::keyPress(key::F5); inject::keyUp(key::Shift); }, {260}},
        {"F10, F11", [] { inject::keyPress(key::F10); inject::keyPress(key::F11); }, {246, 266}},
        {"Ctrl+A gives the virtual key and no character",
         [] { inject::keyDown(key::Control); inject::keyPress('A'); inject::keyUp(key::Control); }, {65}},
        {"Ctrl with the numeric-pad plus and minus",
         [] { inject::keyDown(key::Control); inject::keyPress(key::Add); inject::keyPress(key::Subtract); inject::keyUp(key::Control); },
         {43, 45}},
        {"Esc then its character", [] { inject::keyPress(key::Escape); }, {14, 27}},
        {"Tab then its character", [] { inject::keyPress(key::Tab); }, {267, 9}},
        {"Shift+F12 gives the Tab code", [] { inject::keyDown(key::Shift); inject::keyPress(key::F12); inject::keyUp(key::Shift); }, {267}},
        {"arrows, Home, End, Delete, Pause",
         [] { for (int k : {key::Up, key::Down, key::Left, key::Right, key::Home, key::End, key::Delete, key::Pause}) inject::keyPress(k); },
         {1, 2, 3, 4, 16, 17, 7, 19}},
        {"Page Up and Down", [] { inject::keyPress(key::PageUp); inject::keyPress(key::PageDown); }, {260, 261}},
        {"the backslash key", [] { inject::keyDown(key::Backslash); inject::keyUp(key::Backslash); }, {-89}},
        {"keys outside the table post nothing", [] { inject::keyDown(key::Insert); inject::keyUp(key::Insert); inject::keyPress(key::Shift); }, {}},
        {"typed text", [] { inject::text("a\xE9" "\x11"); }, {'a', 0xE9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.press();
        EXPECT_EQ(Codes(Pump()), c.codes);
        // Shift+F12 is among the cases, and it too must stay away from the console.
        EXPECT_EQ(ConsoleCount, 0);
    }
    EXPECT_FALSE(ShiftDown);
    EXPECT_FALSE(CtrlDown);
}

TEST_F(Input, F12GoesStraightToTheConsole) {
    inject::keyPress(key::F12);
    EXPECT_TRUE(Pump().empty());
    // F12 alone leaves nothing queued; the console hook gets the toggle message instead.
    EXPECT_EQ(GetScheduler().GetInputCount(), 0);
    ASSERT_EQ(ConsoleCount, 1);
    EXPECT_EQ(ConsoleIds[0], kToggleConsoleId);
    // Without a console nothing happens.
    CInputAccess::SetConsoleHook(nullptr);
    inject::keyPress(key::F12);
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(ConsoleCount, 1);
}

TEST_F(Input, TextTypedInUtf8ReachesTheGameInTheCodePage) {
    // The window system delivers UTF-8; the platform hands the game the
    // code-page characters.
    inject::text(platform::utf8To1252("\xC3\xA9\xE2\x82\xAC\xC3\x9F!"));
    // The nine UTF-8 bytes become four code-page characters, the euro sign's three bytes turning
    // into the single 0x80. One key message comes for each character, not for each byte.
    EXPECT_EQ(Codes(Pump()), (std::vector<int>{0xE9, 0x80, 0xDF, '!'}));
}

TEST_F(Input, MouseButtonsAndTheWheel) {
    inject::mouseDown(MouseButton::Left, 10, 20);
    inject::mouseUp(MouseButton::Left, 11, 21);
    inject::mouseDown(MouseButton::Right, 12, 22);
    inject::mouseUp(MouseButton::Right, 13, 23);
    inject::doubleClick(MouseButton::Left, 14, 24);
    inject::mouseUp(MouseButton::Left, 14, 24);
    inject::wheel(-1, 30, 40);
    inject::wheel(2, 30, 40);
    const auto v = Pump();
    // A double click arrives under its own id with no extra left press before it, and its release
    // follows as an ordinary one.
    const std::vector<std::pair<int, std::pair<int, int>>> want = {
        {kInputLeftDown, {10, 20}},  {kInputLeftUp, {11, 21}}, {kInputRightDown, {12, 22}},
        {kInputRightUp, {13, 23}},   {kInputLeftDoubleClick, {14, 24}}, {kInputLeftUp, {14, 24}},
        {kInputWheel, {30, 40}},     {kInputWheel, {30, 40}}};
    ASSERT_EQ(v.size(), want.size());
    for (size_t i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].id, want[i].first);
        EXPECT_EQ(v[i].x, want[i].second.first);
        EXPECT_EQ(v[i].y, want[i].second.second);
        EXPECT_EQ(v[i].code, 0);
    }
    // For buttons the value holds the buttons that are down, so the left bit is set on the press
    // and gone on the release. For the wheel it is the signed number of notches.
    EXPECT_EQ(v[0].value & platform::kMouseLeft, platform::kMouseLeft);
    EXPECT_EQ(v[1].value & platform::kMouseLeft, 0u);
    EXPECT_EQ(v[6].value, -1);
    EXPECT_EQ(v[7].value, 2);
    EXPECT_FALSE(CInputAccess::IsLeftButtonDown());
    EXPECT_FALSE(RightButtonDown);
}

TEST_F(Input, PollingTheCursor) {
    struct Step {
        const char* name;
        void (*act)();
        std::vector<Posted> want;
        int mouseX, mouseY;
    };
    // Each step starts from the state the one before left. (2000, 900) is posted unchanged but
    // remembered as (1023, 767). A press gives its own message with value 1, then the poll adds
    // the move and one held message; later polls without movement add only the held one.
    const Step steps[] = {
        {"at the start position: nothing", [] { inject::mouseMove(0, 0); }, {}, 0, 0},
        {"negative x is raised to 0", [] { inject::mouseMove(-5, 40); }, {{kInputMouseMove, 0, 0, 0, 40}}, 0, 40},
        {"no move, no message", [] {}, {}, 0, 40},
        {"beyond the screen: posted as is, kept inside", [] { inject::mouseMove(2000, 900); },
         {{kInputMouseMove, 0, 0, 2000, 900}}, 1023, 767},
        {"left press then a poll", [] { inject::mouseDown(MouseButton::Left, 5, 6); },
         {{kInputLeftDown, 0, 1, 5, 6}, {kInputMouseMove, 0, 0, 5, 6}, {kInputLeftHeld, 0, 0, 5, 6}}, 5, 6},
        {"held without moving: one held message a frame", [] {}, {{kInputLeftHeld, 0, 0, 5, 6}}, 5, 6},
        {"held again", [] {}, {{kInputLeftHeld, 0, 0, 5, 6}}, 5, 6},
        {"released", [] { inject::mouseUp(MouseButton::Left, 5, 6); }, {{kInputLeftUp, 0, 0, 5, 6}}, 5, 6},
    };
    // A fixed tick makes the time of the last move predictable; it is taken out again at the end
    // so that it does not reach other tests.
    CInputAccess::SetTickSource([] { return 77; });
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        platform::Event e;
        while (platform::pollEvent(e)) CInputAccess::HandleWindowEvent(e);
        // Polling comes after the window events and before the queue is run, which is why a press
        // stands ahead of the move and the held message.
        CInputAccess::PollMouse();
        EXPECT_EQ(Run(), s.want);
        int x = -1, y = -1;
        CInputAccess::GetMousePos(x, y);
        EXPECT_EQ(x, s.mouseX);
        EXPECT_EQ(y, s.mouseY);
    }
    EXPECT_EQ(LastMouseMoveTick, 77);
    CInputAccess::SetTickSource(nullptr);
}

} // namespace
