// Typed object id: how game objects refer to each other and how messages are
// addressed.
#pragma once

#include <cstdint>

class CParser;
class CFieldDescriptor;

struct CObjectId {
    int16_t type = 0;
    int32_t id = 0;

    constexpr CObjectId() = default;
    constexpr CObjectId(int16_t t, int32_t i) : type(t), id(i) {}

    bool Equals(const CObjectId& other) const { return type == other.type && id == other.id; }
    void Assign(const CObjectId& other) { *this = other; }
    void Set(int16_t t, int32_t i) {
        type = t;
        id = i;
    }
    bool IsNull() const { return type == 0 && id == 0; }

    // Reads the body of an id block (the caller has taken the opening brace):
    // the statements type and id. A type outside 1..32759 is reported and
    // kept. 0 after taking the closing brace, -1 at the end of the file, -2
    // after reporting an unknown key.
    int Read(CParser* parser);
    // The id node: a country's tag for type 3, else { type = t id = n }; the
    // caller owns the new node.
    CFieldDescriptor* BuildDescriptor() const;

    friend constexpr bool operator==(const CObjectId& a, const CObjectId& b) {
        return a.type == b.type && a.id == b.id;
    }
};

// Types with a fixed meaning.
inline constexpr int16_t kIdTypeSessionNotice = 1;
inline constexpr int16_t kIdTypeHostExecutor = 2;
inline constexpr int16_t kIdTypeCountry = 3;
inline constexpr int16_t kIdTypeProvince = 4;
inline constexpr int16_t kIdTypeEvent = 7;
inline constexpr int16_t kIdTypeSession = 8;
inline constexpr int16_t kIdTypeRemoved = -2; // an identity that has left its table
inline constexpr int16_t kIdTypeFirstPlayer = 4712; // 4712 + session slot
inline constexpr int16_t kIdTypeMaxInFile = 32759;

// Well-known ids.
inline constexpr CObjectId kNullId{0, 0};
inline constexpr CObjectId kGameId{-1, -1};
inline constexpr CObjectId kSessionNoticeId{1, -1};
inline constexpr CObjectId kAllCountriesId{3, -1};
inline constexpr CObjectId kAllHostExecutorsId{2, -1};
inline constexpr CObjectId kHostDispatcherId{2, 1};
inline constexpr CObjectId kStateCheckerId{2, 2};
inline constexpr CObjectId kUnitExecutorId{2, 3};
inline constexpr CObjectId kLeaderExecutorId{2, 5};
inline constexpr CObjectId kCountryExecutorId{2, 6};
inline constexpr CObjectId kSessionReceiverExecId{2, 7};
inline constexpr CObjectId kDiplomacyExecutorId{2, 9};
inline constexpr CObjectId kSessionReceiverId{8, 1};
