// The message classes the core builds, with their creating constructors.
// Every other catalogue record is built as a CCatalogueEvent and filled
// through the field setters.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/ZUEvent.h"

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
    CValueEvent(int32_t id, const CObjectId& recipient, int32_t value)
        : CCatalogueEvent(id, recipient, 0, 24) {
        SetInt(kValueOffset, value);
    }
    CValueEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetValue() const { return GetInt(kValueOffset); }
};

// Header and a second date at 20 (28 bytes): the day, month and year messages.
class CDateEvent : public CCatalogueEvent {
public:
    static constexpr int kDateOffset = 20;
    CDateEvent(int32_t id, const CObjectId& recipient, const CDate& date)
        : CCatalogueEvent(id, recipient, 0, 28) {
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

// The fields of a leader that the leader record carries.
struct SLeaderRecord {
    int32_t personality = 0;
    int32_t background = 0;
    int32_t type = 0; // 0 general, 1 admiral
    CObjectId id;
    std::string_view name;
    CDate endDate;
    CDate startDate;
};

// Create a leader (122), 120 bytes: int32 personality at 20, background at
// 24, type at 28; leader id at 32; name from 40 (64 bytes); end date at 104
// and start date at 112.
class CCreateLeaderEvent : public CCatalogueEvent {
public:
    static constexpr int kNameOffset = 40;
    static constexpr int kNameWidth = 64;
    CCreateLeaderEvent(int32_t id, const CObjectId& recipient, const SLeaderRecord& leader);
    CCreateLeaderEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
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

// A peace offer (194 request, 212 execute): object ids at 24, 32 and 40;
// u16 n at 84; n pairs from 88, 8 bytes each. The offer's other fields are
// filled by the sender.
class CPeaceOfferEvent : public CCatalogueEvent {
public:
    static constexpr int kCountOffset = 84;
    static constexpr int kPairsOffset = 88;
    // The two lists must have equal length; pairs beyond the shorter one are
    // not written.
    CPeaceOfferEvent(int32_t id, const CObjectId& recipient, const CObjectId& a, const CObjectId& b,
                     const CObjectId& c, std::span<const int32_t> first,
                     std::span<const int32_t> second);
    CPeaceOfferEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int GetPairCount() const { return GetU16(kCountOffset); }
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
