// The catalogue of game message ids 0..458: the name of each id, the record
// that follows the 20-byte payload header, its payload size and whether a
// copy of it may travel between machines.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kEventIdCount = 459; // ids 0..458
inline constexpr int kEventHeaderSize = 20;
// The wire length field is a u16 holding the payload size + 2.
inline constexpr int kMaxWirePayload = 65533;

// Whether a received copy of an id can be rebuilt.
enum class EWireSupport : uint8_t {
    Networked, // has a class for received copies
    LocalOnly, // input, animation ticks and other messages of one machine
    NoNetwork, // local messages that are refused without a trace line
};

// Records that end in a counted list: their size follows the u16 count.
enum class ECountedList : uint8_t {
    None,
    ChatText,     // 30 + n: n the text length with its NUL, u16 at 24, text from 26
    UnitPath,     // 38 + 2n: u16 n at 30, province ids from 32
    BattleResult, // 34 + 4n: u16 n at 24, 4-byte entries
    CountryList,  // 40 + 4n: u16 n at 32, 4-byte entries from 36
    PeaceOffer,   // 96 + 8n: u16 n at 84, 8-byte pairs from 88
    ByteList,     // 26 + n: u16 n at 20, bytes from 22
};

// Who the message says it comes from (GetSender).
enum class ESenderRule : uint8_t {
    None,         // the null id
    CountryAt20,  // {3, int32 at 20}: annexation messages
    CountryAt32,  // {3, int32 at 32}: alliance requests, peace answers
    CountryAt44,  // {3, int32 at 44}: war messages
    UnitExecutor, // {2, 3}: the unit path
};

// One class group: the ids that share one message class and record.
struct SEventGroup {
    uint16_t firstId;  // the id that names the group
    uint16_t recordId; // first id of the group whose record this group shares
    uint16_t size;     // payload size; for counted records the size with n = 0
    ECountedList list;
    ESenderRule sender;
    uint16_t textOffset; // a zero-terminated text field of fixed width, or 0
    uint16_t textLength;
    uint16_t altSize; // a second size the record also travels with, or 0
};

struct SCountedLayout {
    int fixedPart;   // payload size with an empty list
    int countOffset; // offset of the u16 count
    int entrySize;   // bytes per list entry
    int baseSize;    // size the payload-owning base class reports
};

bool IsEventId(int id);
EWireSupport GetWireSupport(int id);
// True when a copy of the id may come in from another machine.
bool IsNetworkedEvent(int id);
// The id's class group, or null for an id without a received form.
const SEventGroup* GetEventGroup(int id);
// Index of the group in the catalogue (0.. group count - 1), or -1.
int GetEventGroupIndex(int id);
int GetEventGroupCount();
const SEventGroup& GetEventGroupAt(int index);
// Payload size of the id's record; for counted records the size with an
// empty list; 0 for a local id whose record the catalogue does not fix.
int GetCataloguePayloadSize(int id);
// Layout of a counted record.
SCountedLayout GetCountedLayout(ECountedList list);
// Payload size of a counted record with n entries.
int CountedPayloadSize(ECountedList list, int n);

// The name text of an id for trace lines: the literal with its blanks as
// listed, or "Uknown event %d" formatted with the id.
std::string GetEventName(int id);
