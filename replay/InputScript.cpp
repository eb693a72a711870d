/*
 * Turns the text of an input script into a list of actions sorted by frame, and replays that list
 * through the platform injector. LoadInputScript reads the bytes and ParseInputScript cuts them
 * into lines; ReadLine takes each line apart word by word and gives back either an action or a
 * reason for the error list. CInputReplay::RunFrame is then called once a pass with a rising frame
 * number. It walks the sorted list with next_, while shift_ moves the later actions back by the
 * time that waits have taken.
 */
#include "replay/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/Display.h"

namespace replay {

namespace {

namespace key = platform::key;

struct KeyName {
    const char* name;
    int code;
};
// Some keys have two spellings, such as Return and Enter. KeyCodeOf searches this table before it
// tries single characters and numbers.
constexpr KeyName kKeyNames[] = {
    {"Backspace", key::Backspace}, {"Tab", key::Tab},         {"Return", key::Return},
    {"Enter", key::Return},        {"Shift", key::Shift},     {"Control", key::Control},
    {"Alt", key::Alt},             {"Escape", key::Escape},   {"Esc", key::Escape},
    {"Space", key::Space},         {"PageUp", key::PageUp},   {"PageDown", key::PageDown},
    {"End", key::End},             {"Home", key::Home},       {"Left", key::Left},
    {"Up", key::Up},               {"Right", key::Right},     {"Down", key::Down},
    {"Insert", key::Insert},       {"Delete", key::Delete},   {"F1", key::F1},
    {"F2", key::F2},               {"F3", key::F3},           {"F4", key::F4},
    {"F5", key::F5},               {"F6", key::F6},           {"F7", key::F7},
    {"F8", key::F8},               {"F9", key::F9},           {"F10", key::F10},
    {"F11", key::F11},             {"F12", key::F12},
};

// Ignores case. The casts matter because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Splits off the next word (blanks and tabs separate words).
std::string_view NextWord(std::string_view& rest) {
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    // Without a further blank the find gives npos, and the minimum turns that into the end of the
    // text. The separator itself stays in rest: "12 text hi" gives "12" and leaves " text hi",
    // which the text and wait verbs rely on.
    const size_t end = std::min(rest.find_first_of(" \t"), rest.size());
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// A whole decimal (or 0x hexadecimal) number within [low, high].
bool ReadNumber(std::string_view word, long low, long high, long& value) {
    // A missing word arrives here empty and fails, so callers need no check of their own. The copy
    // gives strtol the terminating zero that a string_view lacks.
    if (word.empty() || word.size() > 24) return false;
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 0);
    // errno catches numbers too large for a long, and the end pointer catches trailing characters
    // as in "12x". value is left alone on failure.
    if (errno != 0 || !end || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

constexpr long kMaxCoordinate = 100000;

// Reads X, then Y; the || keeps that order and stops at the first bad word. The action is written
// once both are good, and the limits make the casts to int lossless.
bool ReadPoint(std::string_view& rest, SAction& a) {
    long x = 0, y = 0;
    if (!ReadNumber(NextWord(rest), -kMaxCoordinate, kMaxCoordinate, x) ||
        !ReadNumber(NextWord(rest), -kMaxCoordinate, kMaxCoordinate, y))
        return false;
    a.x = static_cast<int>(x);
    a.y = static_cast<int>(y);
    return true;
}

bool ReadButton(std::string_view word, platform::MouseButton& button) {
    if (SameName(word, "left")) button = platform::MouseButton::Left;
    else if (SameName(word, "right")) button = platform::MouseButton::Right;
    else if (SameName(word, "middle")) button = platform::MouseButton::Middle;
    else return false;
    return true;
}

// One line into an action; an empty answer, or the reason it does not read.
std::string ReadLine(std::string_view line, SAction& a) {
    std::string_view rest = line;
    long frame = 0;
    if (!ReadNumber(NextWord(rest), 0, kMaxFrame, frame)) return "no frame number";
    a.frame = frame;
    const std::string_view verb = NextWord(rest);
    struct VerbName {
        const char* name;
        Verb verb;
    };
    static constexpr VerbName kVerbs[] = {
        {"move", Verb::Move},
        {"down", Verb::Down},
        {"up", Verb::Up},
        {"click", Verb::Click},
        {"dblclick", Verb::DoubleClick},
        {"wheel", Verb::Wheel},
        {"key", Verb::Key},
        {"keydown", Verb::KeyDown},
        {"keyup", Verb::KeyUp},
        {"text", Verb::Text},
        {"shot", Verb::Shot},
        {"wait", Verb::Wait},
        {"quit", Verb::Quit},
    };
    // A line with a frame but no verb gives an empty word, which matches no name and ends as an
    // unknown action.
    const auto found = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                    [&](const VerbName& v) { return SameName(verb, v.name); });
    if (found == std::end(kVerbs)) return "unknown action";
    a.verb = found->verb;
    switch (a.verb) {
    case Verb::Move:
        if (!ReadPoint(rest, a)) return "move needs X Y";
        break;
    case Verb::Down:
    case Verb::Up:
    case Verb::Click:
    case Verb::DoubleClick:
        if (!ReadButton(NextWord(rest), a.button)) return "no mouse button";
        if (!ReadPoint(rest, a)) return "no position";
        break;
    case Verb::Wheel: {
        long notches = 0;
        if (!ReadNumber(NextWord(rest), -1000, 1000, notches)) return "wheel needs notches";
        a.value = static_cast<int>(notches);
        if (!ReadPoint(rest, a)) return "no position";
        break;
    }
    case Verb::Key:
    case Verb::KeyDown:
    case Verb::KeyUp:
        // KeyCodeOf answers 0 for a missing word as well as for an unknown name.
        a.value = KeyCodeOf(NextWord(rest));
        if (a.value == 0) return "unknown key";
        break;
    case Verb::Text:
    case Verb::Wait: {
        // One separating blank; the rest of the line is the text.
        if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
        // Further blanks belong to the text: with two blanks after the verb, the text starts with
        // one. rest is emptied next so that the check for leftover words passes.
        a.text = std::string(rest);
        rest = {};
        if (a.text.empty()) return a.verb == Verb::Text ? "no text" : "wait needs a text";
        break;
    }
    case Verb::Shot: {
        // A file of the game folder, never a path.
        const std::string_view name = NextWord(rest);
        // The length of the name before its four-character ending: "a.bmp" gives 1, while ".bmp"
        // gives 0 and is refused. Dots and slashes before the ending fail the character test, so
        // "../a.bmp" is refused too.
        const size_t stem = name.size() > 4 ? name.size() - 4 : 0;
        const bool plain =
            stem > 0 && SameName(name.substr(stem), ".bmp") &&
            std::all_of(name.begin(), name.begin() + long(stem), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
            });
        if (!plain) return "shot needs a plain NAME.bmp";
        a.text = std::string(name);
        break;
    }
    case Verb::Quit: break;
    }
    if (!NextWord(rest).empty()) return "unexpected words at the end";
    return {};
}

} // namespace

// The order decides what a digit means: "7" is the digit key with code 55, not code 7, which has
// to be written "0x07". Longer numbers reach ReadNumber, so "13" is Return. Letters are raised to
// upper case, so "a" and "A" both give 65.
int KeyCodeOf(std::string_view name) {
    if (name.empty()) return 0;
    for (const KeyName& k : kKeyNames)
        if (SameName(name, k.name)) return k.code;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    long code = 0;
    if (ReadNumber(name, 1, 255, code)) return static_cast<int>(code);
    return 0;
}

SInputScript ParseInputScript(std::string_view bytes) {
    SInputScript script;
    size_t lineNumber = 0;
    while (!bytes.empty()) {
        ++lineNumber;
        // The last line may lack its line end. The minimum here and in the next removal keeps both
        // cuts within the bytes left.
        const size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto report = [&](const std::string& what) {
            // The error list has a limit too, so a huge bad file cannot grow it without end; later
            // reports are dropped.
            if (script.errors.size() < kMaxActions)
                script.errors.push_back("line " + std::to_string(lineNumber) + ": " + what);
        };
        // A line that is too long is reported and its beginning is still read. This comes before
        // the test for comments, so a long comment is reported as well.
        if (line.size() > kMaxLineLength) {
            report("longer than " + std::to_string(kMaxLineLength) + " characters, cut");
            line = line.substr(0, kMaxLineLength);
        }
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        if (script.actions.size() >= kMaxActions) {
            report("more than " + std::to_string(kMaxActions) + " actions, skipped");
            continue;
        }
        SAction action;
        const std::string error = ReadLine(line, action);
        if (!error.empty()) {
            report(error + ", skipped");
            continue;
        }
        script.actions.push_back(std::move(action));
    }
    // RunFrame stops at the first action that is not due, so the list must be in frame order. The
    // stable sort keeps actions of one frame in file order, such as a down before its up.
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](const SAction& a, const SAction& b) { return a.frame < b.frame; });
    return script;
}

// Opened as binary so the parser sees the bytes unchanged. True means the file could be opened,
// even if some of its lines were bad; on failure the script is emptied except for one error.
bool LoadInputScript(const std::string& path, SInputScript& script) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        script = {};
        script.errors.push_back(path + ": cannot be read");
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    script = ParseInputScript(bytes);
    return true;
}

// Looks at the whole script, including waits that have already run.
bool CInputReplay::HasWaits() const {
    return std::any_of(script_.actions.begin(), script_.actions.end(),
                       [](const SAction& a) { return a.verb == Verb::Wait; });
}

int CInputReplay::RunFrame(long frame) {
    namespace inject = platform::inject;
    int ran = 0;
    // shift_ counts into the due time. A wait at 10 whose line comes in pass 37 sets shift_ to 27,
    // so an action written for frame 15 runs in pass 42, five passes after the wait ended.
    while (next_ < script_.actions.size() && script_.actions[next_].frame + shift_ <= frame) {
        const SAction& a = script_.actions[next_];
        if (a.verb == Verb::Wait) {
            // Held here until the line comes: the later actions move with it.
            shift_ = frame - a.frame;
            // A wait that still holds returns before next_ moves, so the next pass asks again. The
            // actions behind it stay blocked, even those of the same frame.
            if (!reached_ || !reached_(a.text)) return ran;
        }
        // Moved on before the action is injected, so an action runs once even if its injection has
        // no effect.
        ++next_;
        ++ran;
        switch (a.verb) {
        case Verb::Move: inject::mouseMove(a.x, a.y); break;
        case Verb::Down: inject::mouseDown(a.button, a.x, a.y); break;
        case Verb::Up: inject::mouseUp(a.button, a.x, a.y); break;
        case Verb::Click:
            inject::mouseMove(a.x, a.y);
            inject::mouseDown(a.button, a.x, a.y);
            inject::mouseUp(a.button, a.x, a.y);
            break;
        case Verb::DoubleClick: inject::doubleClick(a.button, a.x, a.y); break;
        case Verb::Wheel: inject::wheel(a.value, a.x, a.y); break;
        case Verb::Key: inject::keyPress(a.value); break;
        case Verb::KeyDown: inject::keyDown(a.value); break;
        case Verb::KeyUp: inject::keyUp(a.value); break;
        case Verb::Text: inject::text(a.text); break;
        case Verb::Shot:
            // A picture that cannot be written is reported to stderr, and the script goes on.
            if (!platform::writeBmp24(a.text, platform::display().frontBuffer(),
                                      platform::display().pixelFormat()))
                std::fprintf(stderr, "input script: shot %s not written\n", a.text.c_str());
            break;
        case Verb::Wait:
            break;
        case Verb::Quit: inject::quit(); break;
        }
    }
    return ran;
}

} // namespace replay
