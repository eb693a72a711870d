// Message payloads written out by hand, byte by byte, to compare with what a
// message carries: the 20-byte header with the zero due date, then the
// fields at their offsets, every other byte zero.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/ObjectId.h"
#include "core/ZUEvent.h"

namespace wirebytes {

inline std::vector<uint8_t> Bytes(const CZUEvent& e) {
    const uint8_t* p = e.GetPayload();
    return std::vector<uint8_t>(p, p + e.GetPayloadSize());
}

inline void PutInt(std::vector<uint8_t>& b, int offset, int32_t v) {
    std::memcpy(&b[offset], &v, 4);
}
inline void PutFloat(std::vector<uint8_t>& b, int offset, float v) {
    std::memcpy(&b[offset], &v, 4);
}

// The header of a message with the zero due date.
inline std::vector<uint8_t> Header(int id, int size, int16_t recipientType, int32_t recipientId) {
    std::vector<uint8_t> b(static_cast<size_t>(size), 0);
    PutInt(b, 0, id);
    std::memcpy(&b[12], &recipientType, 2);
    PutInt(b, 16, recipientId);
    return b;
}

// One field of a hand-written payload.
struct Field {
    enum Kind : char { Int = 'i', Float = 'f', Byte = 'b', Short = 'h', Text = 't' };
    int offset;
    Kind kind;
    double value = 0;
    const char* text = nullptr; // Text: the characters, without their zero
};

// An int32 (also the id half of an object id), a float, a uint8, an int16
// (the type half of an object id), or characters.
inline Field I(int offset, int32_t v) { return {offset, Field::Int, double(v)}; }
inline Field F(int offset, float v) { return {offset, Field::Float, double(v)}; }
inline Field B(int offset, uint8_t v) { return {offset, Field::Byte, double(v)}; }
inline Field H(int offset, int16_t v) { return {offset, Field::Short, double(v)}; }
inline Field T(int offset, const char* s) { return {offset, Field::Text, 0, s}; }

// The whole payload: header, fields, zeros elsewhere.
inline std::vector<uint8_t> Payload(int id, int size, const CObjectId& recipient,
                                    std::initializer_list<Field> fields) {
    std::vector<uint8_t> b = Header(id, size, recipient.type, recipient.id);
    for (const Field& f : fields) {
        const size_t width = f.kind == Field::Int || f.kind == Field::Float ? 4
                             : f.kind == Field::Short                       ? 2
                             : f.kind == Field::Byte                        ? 1
                                                                            : std::strlen(f.text);
        if (width > 0) (void)b.at(static_cast<size_t>(f.offset) + width - 1); // past the end: throws
        switch (f.kind) {
        case Field::Int:
            PutInt(b, f.offset, static_cast<int32_t>(f.value));
            break;
        case Field::Float:
            PutFloat(b, f.offset, static_cast<float>(f.value));
            break;
        case Field::Byte:
            b[static_cast<size_t>(f.offset)] = static_cast<uint8_t>(f.value);
            break;
        case Field::Short: {
            const int16_t v = static_cast<int16_t>(f.value);
            std::memcpy(&b[static_cast<size_t>(f.offset)], &v, 2);
            break;
        }
        case Field::Text:
            std::memcpy(&b[static_cast<size_t>(f.offset)], f.text, std::strlen(f.text));
            break;
        }
    }
    return b;
}

} // namespace wirebytes
