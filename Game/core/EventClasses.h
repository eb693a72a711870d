// The message classes the core builds, with their creating constructors.
// Every other catalogue record is built as a CCatalogueEvent and filled
// through the field setters.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/ZUEvent.h"

// The most entries a counted record can hold within the wire form.
int MaxListEntries(ECountedList list);

// The small classes below hold at least their own fields and never less than
// the catalogue record of their id, so a copy always travels with the size a
// receiver expects. Each also has the received-copy constructor that the
// receive factory uses.

// The header alone (20 bytes): signals such as the loop tick (26).
class CSimpleEvent : public CCatalogueEvent {
public:
    CSimpleEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kEventHeaderSize) {}
    CSimpleEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
};

// Header and one 32-bit value at 20 (24 bytes).
class CValueEvent : public CCatalogueEvent {
public:
    static constexpr int kValueOffset = 20;
    // The one-value message: the value is left 0 for the caller to fill.
    CValueEvent(int32_t id, const CObjectId& recipient) : CCatalogueEvent(id, recipient, 0, 24) {}
    CValueEvent(int32_t id, const CObjectId& recipient, int32_t value)
        : CValueEvent(id, recipient) {
        SetInt(kValueOffset, value);
    }
    CValueEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetValue() const { return GetInt(kValueOffset); }
};

// Header and a second date at 20 (28 bytes): the day, month and year messages.
class CDateEvent : public CCatalogueEvent {
public:
    static constexpr int kDateOffset = 20;
    CDateEvent(int32_t id, const CObjectId& recipient) : CCatalogueEvent(id, recipient, 0, 28) {}
    CDateEvent(int32_t id, const CObjectId& recipient, const CDate& date)
        : CDateEvent(id, recipient) {
        SetDate(kDateOffset, date);
    }
    CDateEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CDate GetSecondDate() const { return GetDate(kDateOffset); }
};

// The animation tick (27): timer ticks since the last clock update at 20.
// It goes straight to the display list, not through the router.
class CAnimationTickEvent : public CValueEvent {
public:
    static constexpr int32_t kId = 27;
    explicit CAnimationTickEvent(int32_t ticks) : CValueEvent(kId, kGameId, ticks) {}
    int Route() override;
};

// Chat line or session notice (0): int32 player at 20; u16 n at 24, the text
// length with its NUL; the text from 26; 4 bytes without meaning after it.
class CChatEvent : public CCatalogueEvent {
public:
    static constexpr int32_t kId = 0;
    static constexpr int kPlayerOffset = 20;
    static constexpr int kCountOffset = 24;
    static constexpr int kTextOffset = 26;
    // The longest text the wire form can carry.
    static constexpr int kMaxText = kMaxWirePayload - 30 - 1;

    CChatEvent(std::string_view text, int32_t player, const CObjectId& recipient);
    CChatEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    std::string GetText() const;
    int32_t GetPlayer() const { return GetInt(kPlayerOffset); }
};

// Scenario to start (2), from the host to the game id: int32 at 20; file
// name from 24 (128 bytes with its NUL); int32 at 152 and 156.
class CScenarioEvent : public CCatalogueEvent {
public:
    static constexpr int32_t kId = 2;
    static constexpr int kNameOffset = 24;
    static constexpr int kNameWidth = 128;
    CScenarioEvent(int32_t value, std::string_view fileName, int32_t value2, int32_t value3);
    CScenarioEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    std::string GetFileName() const { return GetText(kNameOffset, kNameWidth); }
};

// Path of a unit's move (49), addressed to the unit: u16 flag at 28 (a byte
// value); u16 n at 30; n u16 province ids from 32.
class CUnitMovePathEvent : public CCatalogueEvent {
public:
    static constexpr int32_t kId = 49;
    static constexpr int kFlagOffset = 28;
    static constexpr int kCountOffset = 30;
    static constexpr int kStepsOffset = 32;
    CUnitMovePathEvent(const CObjectId& unit, int flag, std::span<const uint16_t> provinces);
    CUnitMovePathEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int GetStepCount() const { return GetU16(kCountOffset); }
    uint16_t GetStep(int i) const { return GetU16(kStepsOffset + 2 * i); }
};

// A counted list of bytes (277): u16 n at 20; the bytes from 22.
class CByteListEvent : public CCatalogueEvent {
public:
    static constexpr int32_t kId = 277;
    static constexpr int kCountOffset = 20;
    static constexpr int kBytesOffset = 22;
    CByteListEvent(const CObjectId& recipient, std::span<const uint8_t> bytes);
    CByteListEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int GetCount() const { return GetU16(kCountOffset); }
};
