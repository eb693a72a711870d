// BMP files of the generated pictures: 8-bit pictures with a 256-colour
// table and 24-bit pictures, both built from a function of the pixel
// position (top-down; the files store their rows bottom-up).
#pragma once

#include <string>
#include <vector>

#include "Bytes.h"

namespace worldgen {

struct Rgb {
    int r, g, b;
};

namespace bmp {

// The file header and the 40-byte info header.
inline std::string Headers(int width, int height, int bits, unsigned dataOffset, unsigned dataSize,
                           unsigned colours) {
    std::string s = "BM";
    Put32(s, dataOffset + dataSize);
    Put32(s, 0);
    Put32(s, dataOffset);
    Put32(s, 40);
    Put32(s, static_cast<unsigned>(width));
    Put32(s, static_cast<unsigned>(height));
    Put16(s, 1);
    Put16(s, static_cast<unsigned>(bits));
    Put32(s, 0);
    Put32(s, dataSize);
    Put32(s, 2834);
    Put32(s, 2834);
    Put32(s, colours);
    Put32(s, 0);
    return s;
}

} // namespace bmp

// A 24-bit picture; colour(x, y) gives an Rgb.
template <class Colour> std::string TrueColourBitmap(int width, int height, Colour colour) {
    const unsigned row = (static_cast<unsigned>(width) * 3 + 3) & ~3u;
    std::string s = bmp::Headers(width, height, 24, 54, row * height, 0);
    s.reserve(s.size() + row * height);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            s += static_cast<char>(c.b);
            s += static_cast<char>(c.g);
            s += static_cast<char>(c.r);
        }
        for (unsigned pad = static_cast<unsigned>(width) * 3; pad < row; ++pad)
            s += '\0';
    }
    return s;
}

// An 8-bit picture with its colour table (256 entries); index(x, y) gives
// the pixel's table index.
template <class Index>
std::string IndexedBitmap(int width, int height, const std::vector<Rgb>& table, Index index) {
    const unsigned row = (static_cast<unsigned>(width) + 3) & ~3u;
    std::string s = bmp::Headers(width, height, 8, 54 + 1024, row * height, 256);
    s.reserve(s.size() + 1024 + row * height);
    for (int i = 0; i < 256; ++i) {
        const Rgb c =
            i < static_cast<int>(table.size()) ? table[static_cast<size_t>(i)] : Rgb{0, 0, 0};
        s += static_cast<char>(c.b);
        s += static_cast<char>(c.g);
        s += static_cast<char>(c.r);
        s += '\0';
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            s += static_cast<char>(index(x, y));
        for (unsigned pad = static_cast<unsigned>(width); pad < row; ++pad)
            s += '\0';
    }
    return s;
}

} // namespace worldgen
