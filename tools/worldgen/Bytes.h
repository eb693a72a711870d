// Little-endian integers appended to the bytes of a generated file.
#pragma once

#include <string>

#include "core/ByteOrder.h"

namespace worldgen {

inline void Put8(std::string& s, unsigned v) { s += static_cast<char>(v & 0xFF); }

inline void Put16(std::string& s, unsigned v) {
    char b[2];
    StoreLe16(b, v);
    s.append(b, 2);
}

inline void Put32(std::string& s, unsigned v) {
    char b[4];
    StoreLe32(b, v);
    s.append(b, 4);
}

} // namespace worldgen
