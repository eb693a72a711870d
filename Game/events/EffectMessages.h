// The game messages that effect commands build: one payload layout per
// message id, with every field at its offset. A message is made either with
// all its fields (the executor) or zero-filled for the caller to fill through
// the offsets (the local replay). Both come with the send flag clear and the
// execute flag set; the posting call decides whether they also travel.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "core/Date.h"
#include "core/ObjectId.h"
#include "core/ZUEvent.h"

enum class EEffectField : uint8_t {
    Int,      // int32
    Float,    // float32
    Byte,     // uint8
    Date,     // 8-byte date
    ObjectId, // int16 type, 2 bytes padding, int32 id
    Text64,   // 64 bytes: at most 63 characters and a zero
};

struct SEffectFieldLayout {
    int offset;
    EEffectField kind;
};

struct SEffectLayout {
    int id;
    int size;
    std::span<const SEffectFieldLayout> fields;
};

// The layout of an effect message, or null for an id that is none.
const SEffectLayout* FindEffectLayout(int id);
// Every effect message id, ascending.
std::span<const int> EffectMessageIds();

// One field value of a full constructor; which member counts follows the
// field's kind.
struct SEffectValue {
    SEffectValue(int v) : i(v), f(static_cast<float>(v)) {}
    SEffectValue(float v) : i(ClampedInt(v)), f(v) {}
    SEffectValue(const CDate& v) : date(v) {}
    SEffectValue(const CObjectId& v) : objectId(v) {}
    SEffectValue(std::string_view v) : text(v) {}
    SEffectValue(const char* v) : text(v) {}
    int32_t i = 0;
    float f = 0;
    CDate date;
    CObjectId objectId;
    std::string_view text;

    // A float as an int, toward zero, clamped to the int range (NaN gives 0).
    static int32_t ClampedInt(float v);
};

class CEffectEvent : public CCatalogueEvent {
public:
    // The bare message: the payload zero-filled.
    CEffectEvent(int32_t id, const CObjectId& recipient);
    // The full message: the values fill the layout's fields in order; an int
    // given for a float field (or the other way round) is converted, missing
    // values stay zero.
    CEffectEvent(int32_t id, const CObjectId& recipient,
                 std::initializer_list<SEffectValue> values);
};

// The duration of message 120: a date of whole months and years.
CDate MonthsAsDuration(int months);
