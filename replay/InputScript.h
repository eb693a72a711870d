// Input scripts: the test switch --input FILE of both programs replays
// mouse moves, clicks, keys and text at given frame numbers through the
// platform injector, so separate processes can be driven like a player
// would. One action a line, "<frame> <verb> <arguments>":
//   12 move X Y                mouse to (X, Y)
//   12 down|up|click|dblclick left|right|middle X Y
//   12 wheel N X Y             N notches (negative: towards the user)
//   12 key|keydown|keyup K     K: a name (Return, Escape, Tab, Left, F1, ...),
//                              one letter or digit, or a number (0x0D, 13)
//   12 text REST               the rest of the line as characters
//   12 shot NAME.bmp           writes the screen as last shown to the file
//                              NAME.bmp of the game folder (a plain name:
//                              letters, digits, "-", "_" and one ".bmp")
//   12 wait REST               holds the script until the program's log has
//                              a line containing REST (the rest of the line),
//                              written since the previous wait ended
//   12 quit                    asks the program to end
// Frame numbers count the program's passes from 0; a wait's frame stands for
// the pass it ended, so an action n frames after a wait runs n passes after
// the line was seen. Blank lines and lines
// starting with "#" are ignored; a CR before the line end is dropped. The
// file is outside input: lines are cut at kMaxLineLength characters, at
// most kMaxActions are kept, and every line that does not read is reported
// with its number and skipped.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Input.h"

namespace replay {

constexpr size_t kMaxLineLength = 1024;
constexpr size_t kMaxActions = 100000;
constexpr long kMaxFrame = 100000000;

enum class Verb {
    Move,
    Down,
    Up,
    Click,
    DoubleClick,
    Wheel,
    Key,
    KeyDown,
    KeyUp,
    Text,
    Shot,
    Wait,
    Quit
};

struct SAction {
    long frame = 0;
    Verb verb = Verb::Move;
    platform::MouseButton button = platform::MouseButton::None;
    int x = 0, y = 0;
    int value = 0; // virtual key, or wheel notches
    std::string text; // the text, the shot's file name, or the line waited for
};

struct SInputScript {
    std::vector<SAction> actions; // by frame, lines of one frame in file order
    std::vector<std::string> errors; // "line N: what"
};

// Reads a script from its bytes.
SInputScript ParseInputScript(std::string_view bytes);
// Reads the script file (a path as given on the command line). False when
// it cannot be read; bad lines are in script.errors either way.
bool LoadInputScript(const std::string& path, SInputScript& script);

// The virtual-key code of a key name, a single letter or digit, or a
// number; 0 when it names no key.
int KeyCodeOf(std::string_view name);

// Feeds a script to the injector a frame at a time.
class CInputReplay {
public:
    CInputReplay() = default;
    explicit CInputReplay(SInputScript script) : script_(std::move(script)) {}
    // What a wait asks: whether a line containing the text has been logged
    // since the last line this answered true for. Without it a wait holds
    // the script for good.
    void SetLogWatch(std::function<bool(std::string_view)> reached) {
        reached_ = std::move(reached);
    }
    bool HasWaits() const;
    // Injects every action due at or before this frame that has not run yet;
    // answers how many ran.
    int RunFrame(long frame);
    bool Finished() const { return next_ >= script_.actions.size(); }
    const SInputScript& Script() const { return script_; }

private:
    SInputScript script_;
    size_t next_ = 0;
    long shift_ = 0; // passes the waits have held the script
    std::function<bool(std::string_view)> reached_;
};

} // namespace replay
