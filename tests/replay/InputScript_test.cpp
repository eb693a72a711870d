/*
 * Checks two halves of one pipeline: a parser that turns script text into actions stamped with
 * frame numbers, and a replayer that injects those actions as platform events when their frame
 * comes. The parser tests hand strings to ParseInputScript and compare the actions and error texts
 * it returns. The replay tests call RunFrame with rising frame numbers and empty the platform's
 * event queue afterwards to see what was injected. That queue is shared by the whole process, so
 * those tests run in a fixture that clears it on both sides.
 */
#include "replay/InputScript.h"

#include "platform/Input.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Event;
using platform::EventType;
using platform::MouseButton;
using replay::ParseInputScript;
using replay::SInputScript;
using replay::Verb;

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::shutdown();
        platform::clearEvents();
    }
    void TearDown() override {
        platform::clearEvents();
        platform::shutdown();
    }
    // Takes the events out of the queue, so the next call returns just what was injected since
    // this one. Tests that tie events to a frame have to call it right after that frame's
    // RunFrame.
    static std::vector<Event> Drain() {
        std::vector<Event> events;
        Event e;
        while (platform::pollEvent(e)) events.push_back(e);
        return events;
    }
};

TEST(InputScript, EveryVerbReads) {
    // CRLF and bare LF line ends are mixed on purpose, and the comment and the blank line must
    // give neither an action nor an error. The wheel line puts its notches before the position:
    // "-2 15 25" is value -2 at x 15, y 25.
    const SInputScript s = ParseInputScript("# a comment\r\n"
                                            "\n"
                                            "0 move 10 20\r\n"
                                            "1 down left 11 21\n"
                                            "1 up right 12 22\n"
                                            "2 click middle 13 23\n"
                                            "2 dblclick LEFT 14 24\n"
                                            "3 wheel -2 15 25\n"
                                            "4 key Return\n"
                                            "4 keydown esc\n"
                                            "4 keyup a\n"
                                            "4 key 0x70\n"
                                            "5 text Hello, world \xE9!\r\n"
                                            "5 shot host-set_up2.BMP\n"
                                            "5 wait set-up: country 3 confirmed\n"
                                            "6 quit\n");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    struct Want {
        long frame;
        Verb verb;
        MouseButton button;
        int x, y, value;
        std::string text;
    };
    // Fields a verb does not use are expected to be zero, None or empty, so a parser that left
    // stray values there would fail too. Key names become codes, with "a" giving 'A' and 0x70
    // giving F1, while text and wait keep the rest of the line with its spaces and the byte 0xE9
    // unchanged.
    const Want want[] = {
        {0, Verb::Move, MouseButton::None, 10, 20, 0, ""},
        {1, Verb::Down, MouseButton::Left, 11, 21, 0, ""},
        {1, Verb::Up, MouseButton::Right, 12, 22, 0, ""},
        {2, Verb::Click, MouseButton::Middle, 13, 23, 0, ""},
        {2, Verb::DoubleClick, MouseButton::Left, 14, 24, 0, ""},
        {3, Verb::Wheel, MouseButton::None, 15, 25, -2, ""},
        {4, Verb::Key, MouseButton::None, 0, 0, platform::key::Return, ""},
        {4, Verb::KeyDown, MouseButton::None, 0, 0, platform::key::Escape, ""},
        {4, Verb::KeyUp, MouseButton::None, 0, 0, 'A', ""},
        {4, Verb::Key, MouseButton::None, 0, 0, platform::key::F1, ""},
        {5, Verb::Text, MouseButton::None, 0, 0, 0, "Hello, world \xE9!"},
        {5, Verb::Shot, MouseButton::None, 0, 0, 0, "host-set_up2.BMP"},
        {5, Verb::Wait, MouseButton::None, 0, 0, 0, "set-up: country 3 confirmed"},
        {6, Verb::Quit, MouseButton::None, 0, 0, 0, ""},
    };
    // Has to stop the test on a mismatch, because the loop below indexes the table by the number
    // of parsed actions.
    ASSERT_EQ(s.actions.size(), std::size(want));
    for (size_t i = 0; i < s.actions.size(); ++i) {
        SCOPED_TRACE(i);
        const replay::SAction& a = s.actions[i];
        EXPECT_EQ(a.frame, want[i].frame);
        EXPECT_EQ(a.verb, want[i].verb);
        EXPECT_EQ(a.button, want[i].button);
        EXPECT_EQ(a.x, want[i].x);
        EXPECT_EQ(a.y, want[i].y);
        EXPECT_EQ(a.value, want[i].value);
        EXPECT_EQ(a.text, want[i].text);
    }
}

TEST(InputScript, BadLinesAreReportedWithTheirNumberAndSkipped) {
    // The error holds just the middle of the message; the loop adds the line number and ",
    // skipped". Several rows pin a boundary: 21 nines do not fit a 64-bit integer and count as no
    // frame number, key code 256 is refused, and a wait followed by just a space has no text. A
    // good shot name with a word after it is reported for the extra word, not for the name.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"move 1 2", "no frame number"},
        {"-1 move 1 2", "no frame number"},
        {"999999999999999999999 move 1 2", "no frame number"},
        {"3 jump", "unknown action"},
        {"3", "unknown action"},
        {"3 move 1", "move needs X Y"},
        {"3 move 1 two", "move needs X Y"},
        {"3 move 1 9999999", "move needs X Y"},
        {"3 click 1 2", "no mouse button"},
        {"3 click left 2", "no position"},
        {"3 wheel many 1 2", "wheel needs notches"},
        {"3 key NoSuchKey", "unknown key"},
        {"3 key 256", "unknown key"},
        {"3 key", "unknown key"},
        {"3 text", "no text"},
        {"3 wait", "wait needs a text"},
        {"3 wait ", "wait needs a text"},
        {"3 quit now", "unexpected words at the end"},
        {"3 shot", "shot needs a plain NAME.bmp"},
        {"3 shot .bmp", "shot needs a plain NAME.bmp"},
        {"3 shot x.png", "shot needs a plain NAME.bmp"},
        {"3 shot ../x.bmp", "shot needs a plain NAME.bmp"},
        {"3 shot a/x.bmp", "shot needs a plain NAME.bmp"},
        {"3 shot a\\x.bmp", "shot needs a plain NAME.bmp"},
        {"3 shot C:x.bmp", "shot needs a plain NAME.bmp"},
        {"3 shot x.bmp.bmp", "shot needs a plain NAME.bmp"},
        {"3 shot x.bmp y", "unexpected words at the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const SInputScript s = ParseInputScript(std::string("0 move 5 5\n") + c.line + "\n1 quit\n");
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_EQ(s.errors[0], std::string("line 2: ") + c.error + ", skipped");
        ASSERT_EQ(s.actions.size(), 2u) << "the good lines around it stay";
        EXPECT_EQ(s.actions[1].verb, Verb::Quit);
    }
}

TEST(InputScript, LinesAreBoundedAndActionsSortedStablyByFrame) {
    // An over-long line is cut and reported; what is left is read.
    const std::string longText(5000, 'x');
    SInputScript s = ParseInputScript("7 text " + longText + "\n");
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_NE(s.errors[0].find("line 1: longer than 1024"), std::string::npos);
    ASSERT_EQ(s.actions.size(), 1u);
    // The prefix "7 text " takes 7 characters of the cut line, so a limit of 1024 leaves 1017 of
    // the 5000 x's. Unlike a malformed line, an over-long one is reported and still yields its
    // action.
    EXPECT_EQ(s.actions[0].text.size(), replay::kMaxLineLength - 7);

    // Out-of-order frames: by frame, lines of one frame in file order.
    s = ParseInputScript("5 text b\n2 text a\n5 text c\n0 text z");
    ASSERT_EQ(s.actions.size(), 4u);
    std::string order;
    for (const auto& a : s.actions) order += a.text;
    // Frame 0 gives z, frame 2 gives a, and the two lines of frame 5 keep b before c; an unstable
    // sort could give "zacb".
    EXPECT_EQ(order, "zabc");

    // No final line end, no bytes at all, NUL bytes.
    EXPECT_TRUE(ParseInputScript("").actions.empty());
    // The explicit length of 10 is needed because a string built from the pointer alone would end
    // at the NUL.
    s = ParseInputScript(std::string("1 text a\0b", 10));
    ASSERT_EQ(s.actions.size(), 1u);
    EXPECT_EQ(s.actions[0].text, std::string("a\0b", 3));
}

TEST(InputScript, KeyNames) {
    EXPECT_EQ(replay::KeyCodeOf("Return"), platform::key::Return);
    EXPECT_EQ(replay::KeyCodeOf("enter"), platform::key::Return);
    EXPECT_EQ(replay::KeyCodeOf("ESCAPE"), platform::key::Escape);
    EXPECT_EQ(replay::KeyCodeOf("f12"), platform::key::F12);
    EXPECT_EQ(replay::KeyCodeOf("z"), 'Z');
    EXPECT_EQ(replay::KeyCodeOf("7"), '7');
    // Two digits are read as a decimal code, while the single "7" above means the character '7',
    // code 55.
    EXPECT_EQ(replay::KeyCodeOf("13"), 13);
    EXPECT_EQ(replay::KeyCodeOf("0x1B"), 27);
    EXPECT_EQ(replay::KeyCodeOf("0"), '0') << "one digit is its key";
    // Zero is also the answer for an unknown name, so "00" cannot be told from a failed lookup.
    EXPECT_EQ(replay::KeyCodeOf("00"), 0);
    EXPECT_EQ(replay::KeyCodeOf(""), 0);
    EXPECT_EQ(replay::KeyCodeOf("?"), 0);
}

TEST_F(ReplayTest, FramesInjectTheirActionsThroughThePlatformOnce) {
    replay::CInputReplay r(ParseInputScript("0 move 3 4\n"
                                            "2 click left 30 40\n"
                                            "2 key Return\n"
                                            "2 text ok\n"
                                            "5 quit\n"));
    // The result counts actions, not events. Below, three actions make eight events: the click
    // gives move, down and up, the Return key gives down, character and up, and the text "ok"
    // gives two characters.
    EXPECT_EQ(r.RunFrame(0), 1);
    std::vector<Event> e = Drain();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, EventType::MouseMove);
    EXPECT_EQ(platform::mousePosition(), (platform::Point{3, 4}));

    EXPECT_EQ(r.RunFrame(1), 0) << "nothing is due at frame 1";
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(r.RunFrame(3), 3) << "a frame that was passed over still runs";
    e = Drain();
    std::vector<EventType> types;
    for (const Event& ev : e) types.push_back(ev.type);
    EXPECT_EQ(types, (std::vector<EventType>{EventType::MouseMove, EventType::MouseDown,
                                             EventType::MouseUp, EventType::KeyDown,
                                             EventType::Char, EventType::KeyUp, EventType::Char,
                                             EventType::Char}));
    EXPECT_EQ(e[1].x, 30);
    EXPECT_EQ(e[1].button, MouseButton::Left);
    EXPECT_EQ(e[4].ch, 13) << "Enter gives its character as from the keyboard";
    EXPECT_EQ(e[6].ch, 'o');
    // The quit of frame 5 is still pending; the script finishes once frame 9 has run it.
    EXPECT_FALSE(r.Finished());
    EXPECT_EQ(r.RunFrame(3), 0) << "an action runs only once";
    EXPECT_EQ(r.RunFrame(9), 1);
    EXPECT_TRUE(r.Finished());
    e = Drain();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, EventType::Quit);
}

// A wait holds the script until the log has the line; the actions after it
// keep their distance in frames from the pass the line was seen.
TEST_F(ReplayTest, AWaitHoldsTheScriptUntilTheLineAndShiftsWhatFollows) {
    replay::CInputReplay r(ParseInputScript("1 move 1 1\n"
                                            "2 wait got 262\n"
                                            "4 move 4 4\n"
                                            "5 wait saved\n"
                                            "5 move 5 5\n"));
    EXPECT_TRUE(r.HasWaits());
    std::vector<std::string> log;
    std::vector<std::string> asked;
    size_t read = 0; // lines before this one were looked at
    // Stands in for a log reader that looks at each line once. It captures the locals by
    // reference, so they must live as long as the replay may call it.
    r.SetLogWatch([&](std::string_view text) {
        asked.emplace_back(text);
        for (; read < log.size(); ++read)
            if (log[read].find(text) != std::string::npos) {
                // The return skips the loop's own increment, so the matched line is stepped over
                // here; otherwise a later wait could be met by the same line.
                ++read;
                return true;
            }
        return false;
    });
    // The frame each move ran in.
    std::vector<long> moved;
    // Draining after every pass is what lets a move be credited to the frame it ran in.
    const auto run = [&](long from, long to) {
        for (long f = from; f <= to; ++f) {
            r.RunFrame(f);
            for (const Event& e : Drain())
                if (e.type == EventType::MouseMove) moved.push_back(f);
        }
    };
    run(0, 9);
    EXPECT_EQ(moved, (std::vector<long>{1})) << "held at the wait";
    // Passes 2 to 9 make eight questions. The move written for frame 4 is overdue by then but
    // stays behind the wait.
    EXPECT_EQ(asked.size(), 8u) << "asked once a pass from frame 2 on";
    log = {"pass 10", "log got 262 and more"};
    run(10, 13);
    // The wait written for frame 2 ends in pass 10, a shift of 8, so the move of frame 4 runs in
    // 12. The second wait moves from 5 to 13 and holds from there.
    EXPECT_EQ(moved, (std::vector<long>{1, 12})) << "two frames after the wait, as written";
    run(14, 20);
    EXPECT_EQ(moved.size(), 2u);
    log.push_back("saved 10");
    run(21, 21);
    EXPECT_EQ(moved, (std::vector<long>{1, 12, 21})) << "the same frame as its wait";
    EXPECT_TRUE(r.Finished());

    // Without a watch a wait never ends.
    replay::CInputReplay blind(ParseInputScript("0 wait x\n1 quit\n"));
    for (long f = 0; f < 50; ++f)
        blind.RunFrame(f);
    EXPECT_FALSE(blind.Finished());
    EXPECT_TRUE(Drain().empty());
    // A script without a wait must say so, the counterpart of the check at the top of this test.
    EXPECT_FALSE(replay::CInputReplay(ParseInputScript("0 quit\n")).HasWaits());
}

TEST(InputScript, LoadsAFileAndReportsOneItCannotRead) {
    halbrent::test::TempDir dir;
    dir.write("script.txt", "0 key Escape\r\n1 nonsense\r\n");
    SInputScript s;
    // A bad line does not make loading fail: the call succeeds and the fault is listed in errors.
    ASSERT_TRUE(replay::LoadInputScript((dir / "script.txt").string(), s));
    EXPECT_EQ(s.actions.size(), 1u);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0], "line 2: unknown action, skipped");
    // The same script object is passed again with its old contents, so a failed load must drop the
    // earlier action and replace the earlier error instead of adding to it.
    EXPECT_FALSE(replay::LoadInputScript((dir / "missing.txt").string(), s));
    EXPECT_TRUE(s.actions.empty());
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_NE(s.errors[0].find("cannot be read"), std::string::npos);
}

} // namespace
