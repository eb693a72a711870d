/*
 * Maps the case of Windows-1252 characters and converts between that code page and UTF-8. Both
 * directions meet at Unicode code points: codePointOf1252 and charFromCodePoint translate single
 * characters through one table for 0x80..0x9F, and the text functions add the UTF-8 coding around
 * them. A 0 in the table marks an unused position. Nothing here keeps state or reports an error;
 * what cannot be converted is left out.
 */
#include "platform/Text.h"

namespace platform {

namespace {
// Code points of 0x80..0x9F; the rest of the upper half equals Latin-1.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

char upper1252(char ch) {
    // char may be signed, so the range tests need the unsigned value.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 0x20);
    // Accented letters lie 0x20 apart like ASCII ones: 0xE9 becomes 0xC9. 0xF7 is the division
    // sign and has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 0x20);
    switch (c) {
    case 0x9A:
        return static_cast<char>(0x8A); // s caron
    case 0x9C:
        return static_cast<char>(0x8C); // oe
    case 0x9E:
        return static_cast<char>(0x8E); // z caron
    // Cannot use the 0x20 step, which would give 0xDF, the sharp s.
    case 0xFF:
        return static_cast<char>(0x9F); // y diaeresis
    default:
        return ch;
    }
}

char lower1252(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 0x20);
    // 0xD7 is the multiplication sign. The range stops before 0xDF, the sharp s, which is already
    // lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char>(c + 0x20);
    switch (c) {
    case 0x8A:
        return static_cast<char>(0x9A);
    case 0x8C:
        return static_cast<char>(0x9C);
    case 0x8E:
        return static_cast<char>(0x9E);
    case 0x9F:
        return static_cast<char>(0xFF);
    default:
        return ch;
    }
}

uint32_t codePointOf1252(unsigned char c) {
    if (c < 0x80 || c >= 0xA0) return c;
    return kHigh[c - 0x80];
}

// Code points 0x80..0x9F are control characters in Unicode, so they go to the table search and end
// as -1. 0x2122 is found at index 25 and gives 0x99.
int charFromCodePoint(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    if (cp == 0) return -1;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

// The lead byte sets the length and the top bits, and each continuation byte adds six more. E2 82
// AC goes from 0x2 through 0x82 to 0x20AC, which becomes the single byte 0x80.
std::string utf8To1252(std::string_view s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        size_t len = 0;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            len = 4;
        } else {
            ++i; // stray continuation or invalid lead byte
            continue;
        }
        if (i + len > s.size()) break;
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            // Moves on by one byte, not by len, so the byte that broke the sequence is examined
            // again as a possible start.
            ++i;
            continue;
        }
        i += len;
        const int ch = charFromCodePoint(cp);
        if (ch >= 0) out += static_cast<char>(ch);
    }
    return out;
}

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const uint32_t cp = codePointOf1252(static_cast<unsigned char>(ch));
        // Tells an unused position, which is dropped, from a real zero character, which is kept.
        if (cp == 0 && ch != 0) continue;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // 0x20AC becomes E2 82 AC. Three bytes are enough, as the highest code point in the
            // table is 0x2122.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

} // namespace platform
