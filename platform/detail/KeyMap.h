// Translation of the SDL backend's keys into virtual-key codes (not for
// game code). Plain ints so that no SDL header is needed to use it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::detail {

// The virtual-key code of a key given by its SDL keycode (the symbol the
// layout puts on it) and its SDL scancode (its place), or 0 when the game
// has no code for it. The symbol decides where it is known; keys whose
// symbol the table lacks (letters of other scripts, national punctuation)
// take the code of the key at that place on a US keyboard.
int virtualKeyFromSdl(int32_t keycode, int32_t scancode);

// The characters the game receives for SDL's text input (UTF-8): the
// code-page characters, without control characters (those come from the
// keys) and without what the code page cannot show.
std::string charactersFromSdlText(std::string_view utf8);

} // namespace platform::detail
