// The game's 8-bit code page (Windows-1252): case mapping and conversion
// to and from UTF-8 (which the window system and the terminal speak).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Upper and lower case of one character of the code page (letters with
// accents included; characters without a case come back unchanged).
char upper1252(char c);
char lower1252(char c);

// The Unicode code point of a code-page character (0 for the five unused
// positions 0x81, 0x8D, 0x8F, 0x90, 0x9D), and back (-1 when the code page
// has no such character).
uint32_t codePointOf1252(unsigned char c);
int charFromCodePoint(uint32_t codePoint);

// Whole texts. Characters the code page lacks are dropped; malformed UTF-8
// bytes are dropped.
std::string utf8To1252(std::string_view utf8);
std::string cp1252ToUtf8(std::string_view text);

} // namespace platform
