/*
 * Turns what SDL reports about the keyboard into the codes and characters the game works with. A
 * key is looked up by symbol first and, when that gives 0, in a smaller table by place; 0 means no
 * entry in both. Typed text takes a separate path, through conversion to code page 1252 and a
 * filter for control characters. Nothing here keeps state between calls.
 */
#include "platform/detail/KeyMap.h"

#include "platform/Input.h"
#include "platform/Text.h"

#include <SDL2/SDL_keycode.h>

namespace platform::detail {

namespace {

int fromKeycode(int32_t k) {
    // SDL's letter symbols are lower case while the virtual-key codes are the capitals, so c gives
    // 'C'.
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return key::F1 + (k - SDLK_F1);
    // SDL numbers F13 to F24 apart from F1 to F12, but the virtual-key codes run on, so F13 is F1
    // + 12.
    if (k >= SDLK_F13 && k <= SDLK_F24) return key::F1 + 12 + (k - SDLK_F13);
    // SDL places the keypad's 0 after its 9, so 0 needs a case of its own below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return key::Numpad0 + 1 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE:
        return key::Backspace;
    case SDLK_TAB:
        return key::Tab;
    case SDLK_RETURN:
        return key::Return;
    case SDLK_KP_ENTER:
        return key::Return;
    case SDLK_ESCAPE:
        return key::Escape;
    case SDLK_SPACE:
        return key::Space;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return key::Control;
    case SDLK_LALT:
    case SDLK_RALT:
        return key::Alt;
    case SDLK_PAUSE:
        return key::Pause;
    case SDLK_CAPSLOCK:
        return key::CapsLock;
    case SDLK_PAGEUP:
        return key::PageUp;
    case SDLK_PAGEDOWN:
        return key::PageDown;
    case SDLK_END:
        return key::End;
    case SDLK_HOME:
        return key::Home;
    case SDLK_LEFT:
        return key::Left;
    case SDLK_UP:
        return key::Up;
    case SDLK_RIGHT:
        return key::Right;
    case SDLK_DOWN:
        return key::Down;
    case SDLK_PRINTSCREEN:
        return key::PrintScreen;
    case SDLK_INSERT:
        return key::Insert;
    case SDLK_DELETE:
        return key::Delete;
    case SDLK_LGUI:
        return 0x5B;
    case SDLK_RGUI:
        return 0x5C;
    case SDLK_APPLICATION:
        return 0x5D;
    case SDLK_KP_0:
        return key::Numpad0;
    case SDLK_KP_MULTIPLY:
        return key::Multiply;
    case SDLK_KP_PLUS:
        return key::Add;
    case SDLK_KP_MINUS:
        return key::Subtract;
    case SDLK_KP_PERIOD:
        return key::Decimal;
    case SDLK_KP_DIVIDE:
        return key::Divide;
    case SDLK_NUMLOCKCLEAR:
        return key::NumLock;
    case SDLK_SCROLLLOCK:
        return key::ScrollLock;
    case SDLK_SEMICOLON:
        return key::Semicolon;
    case SDLK_EQUALS:
        return key::Equals;
    case SDLK_COMMA:
        return key::Comma;
    case SDLK_MINUS:
        return key::Minus;
    case SDLK_PERIOD:
        return key::Period;
    case SDLK_SLASH:
        return key::Slash;
    case SDLK_BACKQUOTE:
        return key::Backquote;
    case SDLK_LEFTBRACKET:
        return key::LeftBracket;
    case SDLK_BACKSLASH:
        return key::Backslash;
    case SDLK_RIGHTBRACKET:
        return key::RightBracket;
    case SDLK_QUOTE:
        return key::Quote;
    default:
        return 0;
    }
}

// Covers letters, digits and punctuation, the keys whose symbol depends on the layout. Function
// and cursor keys are left to the symbol table.
int fromScancode(int32_t s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 'A' + (s - SDL_SCANCODE_A);
    // The scancodes run from 1 to 9 and then 0, unlike the characters, so 0 is handled apart.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return '1' + (s - SDL_SCANCODE_1);
    switch (s) {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_SEMICOLON:
        return key::Semicolon;
    case SDL_SCANCODE_EQUALS:
        return key::Equals;
    case SDL_SCANCODE_COMMA:
        return key::Comma;
    case SDL_SCANCODE_MINUS:
        return key::Minus;
    case SDL_SCANCODE_PERIOD:
        return key::Period;
    case SDL_SCANCODE_SLASH:
        return key::Slash;
    case SDL_SCANCODE_GRAVE:
        return key::Backquote;
    case SDL_SCANCODE_LEFTBRACKET:
        return key::LeftBracket;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
        return key::Backslash;
    case SDL_SCANCODE_RIGHTBRACKET:
        return key::RightBracket;
    case SDL_SCANCODE_APOSTROPHE:
        return key::Quote;
    // The extra key of ISO keyboards. A German layout puts < on it, a symbol the first table
    // lacks, so the lookup arrives here.
    case SDL_SCANCODE_NONUSBACKSLASH:
        return key::IsoExtra;
    default:
        return 0;
    }
}

} // namespace

int virtualKeyFromSdl(int32_t keycode, int32_t scancode) {
    // On a French layout the key at the place of Q reports the symbol a and gives 'A', while the
    // top-row key showing & has no entry by symbol and gives '1' by its place.
    if (const int vk = fromKeycode(keycode)) return vk;
    return fromScancode(scancode);
}

std::string charactersFromSdlText(std::string_view utf8) {
    std::string out;
    for (char c : utf8To1252(utf8)) {
        // char may be signed: without the cast 0xE9, an accented e, would compare as -23 and be
        // dropped as a control character.
        const auto ch = static_cast<unsigned char>(c);
        if (ch >= 32 && ch != 127) out += c;
    }
    return out;
}

} // namespace platform::detail
