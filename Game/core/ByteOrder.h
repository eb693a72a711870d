// Little-endian integers in byte buffers: the byte order of the game's binary
// files and of the message payloads. The caller checks that the bytes exist.
#pragma once

#include <cstdint>

inline uint16_t LoadLe16(const void* at) {
    const auto* p = static_cast<const uint8_t*>(at);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t LoadLe32(const void* at) {
    const auto* p = static_cast<const uint8_t*>(at);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline uint64_t LoadLe64(const void* at) {
    const auto* p = static_cast<const uint8_t*>(at);
    return static_cast<uint64_t>(LoadLe32(p)) | static_cast<uint64_t>(LoadLe32(p + 4)) << 32;
}

inline void StoreLe16(void* at, uint32_t value) {
    auto* p = static_cast<uint8_t*>(at);
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

inline void StoreLe32(void* at, uint32_t value) {
    auto* p = static_cast<uint8_t*>(at);
    StoreLe16(p, value);
    StoreLe16(p + 2, value >> 16);
}
