// The message catalogue: names, records and sizes of the ids 0..458.
#include "core/EventCatalogue.h"

#include <array>
#include <cstdio>

namespace {

using L = ECountedList;
using S = ESenderRule;

// One row per class group: {first id, first id of the group whose record it
// shares, payload size (with an empty list for counted records), counted list,
// sender, offset and width of a zero-terminated text field, a second size the
// record also travels with}. The comment above each row lists the ids of the
// group and lays out the record after the 20-byte header (offsets from the
// payload start). Where a record is given only as a block of bytes, its fields
// belong to the code that posts and handles it; the catalogue fixes only the
// size, and the comment says "opaque".
constexpr SEventGroup kGroups[] = {
    // 0: CChatEvent: int32 sending player's index at 20 (-1 for the session's own
    // notices); u16 n at 24, the text length with its NUL; n text bytes from 26;
    // 4 bytes after the text without meaning
    {0, 0, 30, L::ChatText, S::None, 0, 0, 0},
    // 1, 10, 26, 53, 70-74, 77-78, 132, 138-140, 155-156, 219, 252, 256-259, 262,
    // 302, 319-322, 346, 395-397, 446, 453: CSimpleEvent, the header alone
    {1, 1, 20, L::None, S::None, 0, 0, 0},
    // 2: CScenarioEvent: int32 seed at 20; scenario file name from 24, 128 bytes
    // with its NUL; int32 file size at 152; int32 checksum at 156
    {2, 2, 160, L::None, S::None, 24, 128, 0},
    // 3: u32 player id at 20; int32 country at 24; u8 runs-simulation flag at 28
    {3, 3, 32, L::None, S::None, 0, 0, 0},
    // 5: one 32-bit value
    {5, 5, 24, L::None, S::None, 0, 0, 0},
    // 6: COptionsPanelEvent: 116-byte block of options at 20
    {6, 6, 136, L::None, S::None, 0, 0, 0},
    // 8: int32 slot at 20; u32 player id at 24; int32 data word at 28; name, 64
    // bytes from 32; u32 player flags at 96; int32 country at 100; int32 player
    // count at 104
    {8, 8, 108, L::None, S::None, 32, 64, 0},
    // 9: one 32-bit value
    {9, 9, 24, L::None, S::None, 0, 0, 0},
    // 11, 263: int32 at 20
    {11, 11, 24, L::None, S::None, 0, 0, 0},
    // 21, 222-226, 229-237: CAccessEvent: int32 country at 20; int32 second
    // country at 24; u8 naval flag at 28; u8 at 29
    {21, 21, 32, L::None, S::None, 0, 0, 0},
    // 23-25: CDateEvent: second date at 20 (4 bytes without meaning, int8 day at
    // 24, int8 month at 25, int16 year at 26)
    {23, 23, 28, L::None, S::None, 0, 0, 0},
    // 28-35: int32 at 20; object id at 24; date at 32 (CBattleEvent for 28, 29
    // and 34); 32 is CCombatUnitEvent: object ids at 20 and 28; u8 at 36
    {28, 28, 40, L::None, S::None, 0, 0, 0},
    // 36-37: object id at 20; int32 at 28; u8 at 32
    {36, 36, 36, L::None, S::None, 0, 0, 0},
    // 38: 16 bytes, opaque
    {38, 38, 36, L::None, S::None, 0, 0, 0},
    // 39: 40 bytes, opaque
    {39, 39, 60, L::None, S::None, 0, 0, 0},
    // 40: object id at 20
    {40, 40, 28, L::None, S::None, 0, 0, 0},
    // 41: one 32-bit value
    {41, 41, 24, L::None, S::None, 0, 0, 0},
    // 42, 44: object id at 20; int32 at 28 (44 is CUnitMoveEvent: the province
    // entered at 20; object id at 24)
    {42, 42, 32, L::None, S::None, 0, 0, 0},
    // 43: object id at 20; u8 at 28
    {43, 43, 32, L::None, S::None, 0, 0, 0},
    // 45: CTwoDateEvent: two dates at 20 and 28 (a unit's move start and arrival)
    {45, 45, 36, L::None, S::None, 0, 0, 0},
    // 46-48, 51, 59-61, 64-67, 154: object id at 20; u8 at 28
    {46, 46, 32, L::None, S::None, 0, 0, 0},
    // 49: CUnitMovePathEvent: 8 bytes without meaning at 20; u16 at 28 holding a
    // byte value; u16 n at 30; n u16 province ids from 32; 6 bytes after the
    // list without meaning
    {49, 49, 38, L::UnitPath, S::UnitExecutor, 0, 0, 0},
    // 50: object id at 20; u16 at 28; u8 at 30; date at 32
    {50, 50, 40, L::None, S::None, 0, 0, 0},
    // 52: one 32-bit value
    {52, 52, 24, L::None, S::None, 0, 0, 0},
    // 54, 57-58, 85, 107-108, 113, 147-149, 247, 253-254: int32 at 20
    {54, 54, 24, L::None, S::None, 0, 0, 0},
    // 55: object id at 20; new name, 64 bytes from 28
    {55, 55, 92, L::None, S::None, 28, 64, 0},
    // 56: object id at 20; u16 at 28
    {56, 56, 32, L::None, S::None, 0, 0, 0},
    // 62, 150-152, 158, 220-221, 240-241, 282, 427, 432: CIdEvent: object id at 20
    {62, 62, 28, L::None, S::None, 0, 0, 0},
    // 63, 93-95, 129-131, 133, 268-271, 274, 276, 297-298, 351-353, 364-368,
    // 380-383, 398, 405, 416, 434, 442: CValueEvent: one 32-bit value at 20
    {63, 63, 24, L::None, S::None, 0, 0, 0},
    // 69: object ids at 20 and 28 (the units to merge)
    {69, 69, 36, L::None, S::None, 0, 0, 0},
    // 75: int32 at 20
    {75, 75, 24, L::None, S::None, 0, 0, 0},
    // 79-80: int32 at 20
    {79, 79, 24, L::None, S::None, 0, 0, 0},
    // 81-83: CTransferEvent for 81 and 82: object ids at 20 (source) and 28
    // (target); int32 at 36
    {81, 81, 40, L::None, S::None, 0, 0, 0},
    // 84: 24 bytes, opaque
    {84, 84, 44, L::None, S::None, 0, 0, 0},
    // 86-90: 24 bytes, opaque
    {86, 86, 44, L::None, S::None, 0, 0, 0},
    // 91-92: 12 bytes, opaque
    {91, 91, 32, L::None, S::None, 0, 0, 0},
    // 96, 98: CCreateArmyEvent (98 an army created aboard a fleet, its fields
    // read as that handler says): int32 province at 20; date at 28; object ids at 36,
    // 52, 60 and 68; date at 44
    {96, 96, 76, L::None, S::None, 0, 0, 0},
    // 97: 56 bytes, opaque
    {97, 97, 76, L::None, S::None, 0, 0, 0},
    // 99: CCreateFleetEvent: same layout as message 96
    {99, 99, 76, L::None, S::None, 0, 0, 0},
    // 100: object id at 20 (division); int32 at 28 to 56 (type, extra type,
    // province, culture, quality, model, days, float factor); object id at 60
    // (pop); u8 at 68 (partisan)
    {100, 100, 72, L::None, S::None, 0, 0, 0},
    // 101, 103: object ids at 20 and 28 (unit and division); int32 at 36
    {101, 101, 40, L::None, S::None, 0, 0, 0},
    // 102: object id at 20 (division); u8 at 28 (full refund flag)
    {102, 102, 32, L::None, S::None, 0, 0, 0},
    // 104: object id at 20; u8 at 28 (the record of 102)
    {104, 102, 32, L::None, S::None, 0, 0, 0},
    // 105: CReinforceEvent: object id at 20 (division); float manpower at 28
    {105, 105, 32, L::None, S::None, 0, 0, 0},
    // 106: int32 building kind at 20; object id at 24 (province); int32 country
    // at 32; u8 at 36
    {106, 106, 40, L::None, S::None, 0, 0, 0},
    // 109-112: int32 at 20; u16 n at 24; n 4-byte entries from 28; the last 2
    // bytes carry nothing
    {109, 109, 34, L::BattleResult, S::None, 0, 0, 0},
    // 114, 144: object ids at 20 and 28; int32 at 36
    {114, 114, 40, L::None, S::None, 0, 0, 0},
    // 115: int32 at 20 and 24
    {115, 115, 28, L::None, S::None, 0, 0, 0},
    // 116: object id at 20 (unit); int32 at 28 (receiving country)
    {116, 116, 32, L::None, S::None, 0, 0, 0},
    // 117: CDiplomaticActionEvent: int32 action at 20, answer at 24, sender at
    // 28, target at 32, result at 36, extra at 40; six arrays of five int32 from
    // 44; float at 164; int32 at 168
    {117, 117, 172, L::None, S::None, 0, 0, 0},
    // 118: one 32-bit value
    {118, 118, 24, L::None, S::None, 0, 0, 0},
    // 119: CExpireConstructionEvent: object id at 20; int32 at 28
    {119, 119, 32, L::None, S::None, 0, 0, 0},
    // 120: int32 at 20; date at 24
    {120, 120, 32, L::None, S::None, 0, 0, 0},
    // 121, 238, 360-363, 435-438, 452: CCountryOrderEvent: int32 country at 20;
    // u8 at 24
    {121, 121, 28, L::None, S::None, 0, 0, 0},
    // 122: CCreateLeaderEvent: int32 personality at 20, background at 24, type
    // at 28; object id at 32 (leader); name, 64 bytes from 40; dates at 104
    // (end) and 112 (start)
    {122, 122, 120, L::None, S::None, 40, 64, 0},
    // 123, 239: object ids at 20 and 28 (unit and leader)
    {123, 123, 36, L::None, S::None, 0, 0, 0},
    // 124: 20 bytes, opaque
    {124, 124, 40, L::None, S::None, 0, 0, 0},
    // 125: 12 bytes, opaque
    {125, 125, 32, L::None, S::None, 0, 0, 0},
    // 126-127, 285: CKillLeaderEvent: object id at 20
    {126, 126, 28, L::None, S::None, 0, 0, 0},
    // 128: 72 bytes, opaque
    {128, 128, 92, L::None, S::None, 0, 0, 0},
    // 134-135: 12 bytes, opaque
    {134, 134, 32, L::None, S::None, 0, 0, 0},
    // 136-137: int32 country at 20; four 32-bit values from 24
    {136, 136, 40, L::None, S::None, 0, 0, 0},
    // 141: object id at 20 (country); int32 at 28 (area). The execute message
    // of the claim travels with the 24-byte value record (int32 at 20).
    {141, 141, 32, L::None, S::None, 0, 0, 24},
    // 145: CCreateCountryEvent: int32 new country at 20; int32 old country at
    // 24; u8 at 28; u8 at 29; u16 n at 32; n 4-byte province ids from 36; 4
    // bytes after the list without meaning
    {145, 145, 40, L::CountryList, S::None, 0, 0, 0},
    // 146: one 32-bit value
    {146, 146, 24, L::None, S::None, 0, 0, 0},
    // 153: int32 at 20; date at 24
    {153, 153, 32, L::None, S::None, 0, 0, 0},
    // 159-161: int32 at 20
    {159, 159, 24, L::None, S::None, 0, 0, 0},
    // 162, 295-296: int32 country at 20; one 32-bit amount at 24
    {162, 162, 28, L::None, S::None, 0, 0, 0},
    // 163-164: CMaintenanceEvent: int32 country at 20; floats at 24 (land) and
    // 28 (naval)
    {163, 163, 32, L::None, S::None, 0, 0, 0},
    // 165, 429: object id at 20 (who pays); cost record from 28: 4 bytes without
    // meaning, then 52 floats (cash, manpower, leadership, 49 goods)
    {165, 165, 240, L::None, S::None, 0, 0, 0},
    // 166: one 32-bit value
    {166, 166, 24, L::None, S::None, 0, 0, 0},
    // 167: 16 bytes, opaque
    {167, 167, 36, L::None, S::None, 0, 0, 0},
    // 168: 64 bytes, opaque
    {168, 168, 84, L::None, S::None, 0, 0, 0},
    // 169: one 32-bit value
    {169, 169, 24, L::None, S::None, 0, 0, 0},
    // 170: CAllianceEvent: int32 country at 20; object id at 24 (alliance); int32
    // founder at 32; date at 40; u8 defensive at 48; int32 exception at 52
    {170, 170, 56, L::None, S::None, 0, 0, 0},
    // 171-172, 185-191, 203-209: CAllianceRequestEvent: int32 country at 20;
    // object id at 24 (alliance); int32 sending country at 32; u8 at 36
    {171, 171, 40, L::None, S::CountryAt32, 0, 0, 0},
    // 173: 8 bytes, opaque
    {173, 173, 28, L::None, S::None, 0, 0, 0},
    // 174: object id at 20; int32 at 28 and 32
    {174, 174, 36, L::None, S::None, 0, 0, 0},
    // 175: eight object ids from 20
    {175, 175, 84, L::None, S::None, 0, 0, 0},
    // 176-177, 180, 195, 213: CWarEvent: object ids at 20 (war), 28 and 36
    // (sides); int32 sending country at 44; int32 enemy at 48; u8 at 52
    {176, 176, 56, L::None, S::CountryAt44, 0, 0, 0},
    // 178-179, 196-199, 214-217: int32 country at 20; object ids at 24, 32 and
    // 40 (alliance, side, war); int32 enemy at 48; int32 caller at 52
    {178, 178, 56, L::None, S::None, 0, 0, 0},
    // 181, 192-193, 210-211: int32 country at 20; object id at 24 (offer); int32
    // sending country at 32
    {181, 181, 36, L::None, S::CountryAt32, 0, 0, 0},
    // 182-184, 200-202: CAnnexationEvent: int32 sending country at 20; int32 at 24; u8 at 28
    {182, 182, 32, L::None, S::CountryAt20, 0, 0, 0},
    // 194, 212: CPeaceOfferEvent: int32 country at 20; object ids at 24, 32 and
    // 40; offer fields to 84; u16 n at 84; n 8-byte pairs from 88; 8 bytes
    // after the list without meaning
    {194, 194, 96, L::PeaceOffer, S::None, 0, 0, 0},
    // 218: 8 bytes, opaque
    {218, 218, 28, L::None, S::None, 0, 0, 0},
    // 227: flag name, 64 bytes from 20
    {227, 227, 84, L::None, S::None, 20, 64, 0},
    // 228: int32 country at 20; four floats from 24 (education, police, social
    // and defence spending)
    {228, 228, 40, L::None, S::None, 0, 0, 0},
    // 242-246: int32 at 20 (for 246 a float)
    {242, 242, 24, L::None, S::None, 0, 0, 0},
    // 248: one 32-bit value
    {248, 248, 24, L::None, S::None, 0, 0, 0},
    // 250-251: one 32-bit value
    {250, 250, 24, L::None, S::None, 0, 0, 0},
    // 255: one 32-bit value
    {255, 255, 24, L::None, S::None, 0, 0, 0},
    // 260-261: int32 at 20 and 24; object id at 28
    {260, 260, 36, L::None, S::None, 0, 0, 0},
    // 264: int32 at 20 and 24
    {264, 264, 28, L::None, S::None, 0, 0, 0},
    // 265: 8 bytes, opaque
    {265, 265, 28, L::None, S::None, 0, 0, 0},
    // 272: int32 target slot at 20; int32 file size at 24
    {272, 272, 28, L::None, S::None, 0, 0, 0},
    // 273: 2048 data bytes from 20; int32 target slot at 2068; int32 length at
    // 2072 (1..2048)
    {273, 273, 2076, L::None, S::None, 0, 0, 0},
    // 275: int32 at 20 and 24
    {275, 275, 28, L::None, S::None, 0, 0, 0},
    // 277: CByteListEvent: u16 n at 20; a list of n bytes; the last 2 bytes carry nothing
    {277, 277, 26, L::ByteList, S::None, 0, 0, 0},
    // 278: 28 bytes, opaque
    {278, 278, 48, L::None, S::None, 0, 0, 0},
    // 280: object ids at 20 and 28; int32 at 36 to 52; date at 56; name, 64
    // bytes from 64; int32 model at 128
    {280, 280, 132, L::None, S::None, 64, 64, 0},
    // 281, 284: object ids at 20, 28 and 36; int32 at 44, 48 and 52
    {281, 281, 56, L::None, S::None, 0, 0, 0},
    // 283: int32 at 72; 16 bytes from 76
    {283, 283, 92, L::None, S::None, 0, 0, 0},
    // 286-287, 292: object ids at 20 and 28 (factory and pop); int32 at 32
    {286, 286, 36, L::None, S::None, 0, 0, 0},
    // 288-290: CBuildFactoryEvent: 12 bytes at 20; int32 at 32; u8 at 36
    {288, 288, 40, L::None, S::None, 0, 0, 0},
    // 291: int32 country at 20; three 32-bit values at 24, 28 and 32
    {291, 291, 36, L::None, S::None, 0, 0, 0},
    // 293: int32 province at 20; u8 at 24; u8 at 25
    {293, 293, 28, L::None, S::None, 0, 0, 0},
    // 294, 369-379, 399: CPolicyEvent: int32 value at 20; u8 at 24
    {294, 294, 28, L::None, S::None, 0, 0, 0},
    // 299-300, 303-318, 323-330, 339-345, 387, 447-449, 451, 455: CModifierEvent:
    // float amount at 20
    {299, 299, 24, L::None, S::None, 0, 0, 0},
    // 301: int32 at 20
    {301, 301, 24, L::None, S::None, 0, 0, 0},
    // 331: object id at 20
    {331, 331, 28, L::None, S::None, 0, 0, 0},
    // 332, 347-350, 357, 386: int32 at 20; object id at 24; int32 at 32, 36 and 40
    {332, 332, 44, L::None, S::None, 0, 0, 0},
    // 333: object id at 20; int32 at 28; object id at 32; u8 at 40
    {333, 333, 44, L::None, S::None, 0, 0, 0},
    // 334: int32 country at 20; two 32-bit amounts at 24 and 28
    {334, 334, 32, L::None, S::None, 0, 0, 0},
    // 335-337: int32 at 20 and 24 (for 337 a float at 24)
    {335, 335, 28, L::None, S::None, 0, 0, 0},
    // 338, 355, 384-385, 400-401, 454: int32 at 20 and 24; u8 at 28
    {338, 338, 32, L::None, S::None, 0, 0, 0},
    // 354: int32 at 20; 8 bytes at 24
    {354, 354, 32, L::None, S::None, 0, 0, 0},
    // 356: 8 bytes at 20
    {356, 356, 28, L::None, S::None, 0, 0, 0},
    // 358-359, 402-403, 443-445: u8 at 20
    {358, 358, 24, L::None, S::None, 0, 0, 0},
    // 388: object id at 20; int32 at 28 and 32
    {388, 388, 36, L::None, S::None, 0, 0, 0},
    // 389: object id at 20; int32 at 28
    {389, 389, 32, L::None, S::None, 0, 0, 0},
    // 390: object id at 20; int32 at 28 (the record of 389)
    {390, 389, 32, L::None, S::None, 0, 0, 0},
    // 392: int32 at 20
    {392, 392, 24, L::None, S::None, 0, 0, 0},
    // 393: int32 at 20
    {393, 393, 24, L::None, S::None, 0, 0, 0},
    // 394: object id at 20; int32 at 28
    {394, 394, 32, L::None, S::None, 0, 0, 0},
    // 404: int32 at 20; u8 at 24
    {404, 404, 28, L::None, S::None, 0, 0, 0},
    // 406: 8 bytes, opaque
    {406, 406, 28, L::None, S::None, 0, 0, 0},
    // 407: int32 at 20 and 24
    {407, 407, 28, L::None, S::None, 0, 0, 0},
    // 408: int32 at 20 and 24
    {408, 408, 28, L::None, S::None, 0, 0, 0},
    // 409: int32 at 20 and 24 (the record of 408)
    {409, 408, 28, L::None, S::None, 0, 0, 0},
    // 410: object id at 20
    {410, 410, 28, L::None, S::None, 0, 0, 0},
    // 411-413: CAddPrestigeEvent: float at 20; u8 at 24
    {411, 411, 28, L::None, S::None, 0, 0, 0},
    // 414: int32 at 20; u8 at 24 (the record of 404)
    {414, 404, 28, L::None, S::None, 0, 0, 0},
    // 415: int32 at 20; u8 at 24 (the record of 404)
    {415, 404, 28, L::None, S::None, 0, 0, 0},
    // 417-418: 16 bytes, opaque
    {417, 417, 36, L::None, S::None, 0, 0, 0},
    // 419: int32 at 20 and 24
    {419, 419, 28, L::None, S::None, 0, 0, 0},
    // 420: int32 at 20; u8 at 24; u8 at 25
    {420, 420, 28, L::None, S::None, 0, 0, 0},
    // 421-424: int32 at 20 and 24
    {421, 421, 28, L::None, S::None, 0, 0, 0},
    // 425: int32 at 20 and 24
    {425, 425, 28, L::None, S::None, 0, 0, 0},
    // 426: int32 at 20
    {426, 426, 24, L::None, S::None, 0, 0, 0},
    // 428: object id at 20; int32 good at 28; u8 at 32; 32-bit values at 36, 40
    // and 44
    {428, 428, 48, L::None, S::None, 0, 0, 0},
    // 430: object ids at 20 and 28
    {430, 430, 36, L::None, S::None, 0, 0, 0},
    // 431: object ids at 20, 28 and 36; u8 at 44
    {431, 431, 48, L::None, S::None, 0, 0, 0},
    // 433: 12 bytes, opaque
    {433, 433, 32, L::None, S::None, 0, 0, 0},
    // 439-440: 8 bytes, opaque
    {439, 439, 28, L::None, S::None, 0, 0, 0},
    // 450: object id at 20
    {450, 450, 28, L::None, S::None, 0, 0, 0},
    // 456: object ids at 20 and 28 (country and pop)
    {456, 456, 36, L::None, S::None, 0, 0, 0},
    // 457: int32 at 20
    {457, 457, 24, L::None, S::None, 0, 0, 0},
    // 458: int32 at 20, 24 and 28
    {458, 458, 32, L::None, S::None, 0, 0, 0},
};

constexpr int kGroupCount = int(sizeof(kGroups) / sizeof(kGroups[0]));

struct SIdRow {
    const char* name; // null when the id has none
    int16_t group;    // first id of its class group, -1 without a received form
};

// Every id: its name text exactly as trace lines show it, blanks included,
// and its class group.
constexpr SIdRow kIds[kEventIdCount] = {
    {" APPMSG_CHATSTRING ", 0},                                  // 0
    {" APPMSG_LOADGAME ", 1},                                    // 1
    {" APPMSG_SCENARIO ", 2},                                    // 2
    {" APPMSG_COUNTRY ", 3},                                     // 3
    {nullptr, -1},                                               // 4
    {" APPSET_VICTORY ", 5},                                     // 5
    {" APPSET_OPTIONS ", 6},                                     // 6
    {nullptr, -1},                                               // 7
    {"_CZUEVT_PLAYER_DATA_", 8},                                 // 8
    {" _CZUEVT_PLAYER_REMOVE_ ", 9},                             // 9
    {"_CZUEVT_SESSION_REMOVED_ ", 1},                            // 10
    {" _CZUEVT_BOOTUP_READY_ ", 11},                             // 11
    {nullptr, -1},                                               // 12
    {" _CZUEVT_MOUSEMOVE_ ", -1},                                // 13
    {" _CZUEVT_MOUSELBUP_ ", -1},                                // 14
    {" _CZUEVT_MOUSERBUP_ ", -1},                                // 15
    {nullptr, -1},                                               // 16
    {" _CZUEVT_MOUSELBDOWN_ ", -1},                              // 17
    {nullptr, -1},                                               // 18
    {" _CZUEVT_MOUSELBHELD_ ", -1},                              // 19
    {" _CZUEVT_MOUSELBDOUBLECLICK_ ", -1},                       // 20
    {"_CZUEVT_FRONTEND_COUNTRY_CHANGE_", 21},                    // 21
    {" _CZUEVT_KEYUP_ ", -1},                                    // 22
    {nullptr, 23},                                               // 23
    {" _CZUEVT_TIMER_MONTH_ ", 23},                              // 24
    {" _CZUEVT_TIMER_YEAR_ ", 23},                               // 25
    {" _CZUEVT_TIMER_TICK_LOOP_ ", 1},                           // 26
    {" _CZUEVT_TICK_ANIMATIONS_ ", -1},                          // 27
    {" _CZUEVT_COMBAT_CREATE_", 28},                             // 28
    {" _CZUEVT_COMBAT_DELETE_", 28},                             // 29
    {" _CZUEVT_COMBAT_REMOVE_UNIT_", 28},                        // 30
    {" _CZUEVT_COMBAT_REMOVE_UNIT_", 28},                        // 31
    {" _CZUEVT_COMBAT_REMOVE_UNIT_", 28},                        // 32
    {" _CZUEVT_COMBAT_PHASE_", 28},                              // 33
    {" _CZUEVT_COMBAT_STARTED_", 28},                            // 34
    {" _CZUEVT_COMBAT_ENDED_", 28},                              // 35
    {" _CZUEVT_COMBAT_RETREAT_", 36},                            // 36
    {" _CZUEVT_COMBAT_RETREAT_NOW_", 36},                        // 37
    {nullptr, 38},                                               // 38
    {" _CZUEVT_CREATE_FORTRESS_UNIT_", 39},                      // 39
    {" _CZUEVT_FORTRESS_DAMAGE_", 40},                           // 40
    {" _CZUEVT_CITY_DAMAGE_", 41},                               // 41
    {" _CZUEVT_UNIT_ADD_DESTINATION_ ", 42},                     // 42
    {" _CZUEVT_UNIT_PATROL_ ", 43},                              // 43
    {" _CZUEVT_UNITMOVE_ ", 42},                                 // 44
    {nullptr, 45},                                               // 45
    {" _CZUEVT_UNITMOVECANCEL_ ", 46},                           // 46
    {" _CZUEVT_UNITMOVE_INVALID_ ", 46},                         // 47
    {" _CZUEVT_UNITCONTINUE_ ", 46},                             // 48
    {" _CZUEVT_UNITMOVEPATH_", 49},                              // 49
    {" _CZUEVT_UNITMOVE_ADD_DEST_ ", 50},                        // 50
    {" _CZUEVT_UNITDELETE_ ", 46},                               // 51
    {"_CZUEVT_SET_RETREAT_MORALE_", 52},                         // 52
    {" _CZUEVT_GOTO_FRIENDLY_PROVINCE_ ", 1},                    // 53
    {"_CZUEVT_SET_IN_PROVINCE_", 54},                            // 54
    {" _CZUEVT_RENAME_OBJECT_", 55},                             // 55
    {nullptr, 56},                                               // 56
    {nullptr, 54},                                               // 57
    {" _CZUEVT_BUILD_FACILITY_ ", 54},                           // 58
    {" _CZUEVT_REQUEST_SPLIT_ARMY_ ", 46},                       // 59
    {" _CZUEVT_REQUEST_DISBAND_UNIT_ ", 46},                     // 60
    {" _CZUEVT_DISBAND_UNIT_ ", 46},                             // 61
    {nullptr, 62},                                               // 62
    {nullptr, 63},                                               // 63
    {" _CZUEVT_UNIT_HALT_ ", 46},                                // 64
    {" _CZUEVT_UNIT_ASSAULT_ ", 46},                             // 65
    {" _CZUEVT_UNIT_UNLOADONARRIVAL_ ", 46},                     // 66
    {" _CZUEVT_UNIT_REMAINONBOARD_ ", 46},                       // 67
    {"_CZUEVT_UNIT_FINISH_", 63},                                // 68
    {" _CZUEVT_REQUEST_MERGE_ ", 69},                            // 69
    {nullptr, 1},                                                // 70
    {" _CZUEVT_REFRESHWINDOWS_ ", 1},                            // 71
    {" _CZUEVT_CLOSEALLWINDOWS_ ", 1},                           // 72
    {" _CZUEVT_GAME_STARTED_ ", 1},                              // 73
    {" _CZUEVT_GAME_END_ ", 1},                                  // 74
    {"_CZUEVT_GAME_WINNER_", 75},                                // 75
    {" _CZUEVT_TOGGLE_CONSOLE_ ", -1},                           // 76
    {" _CZUEVT_CHAT_WINDOW_ ", 1},                               // 77
    {" _CZUEVT_CHANGE_PLAYER_ ", 1},                             // 78
    {nullptr, 79},                                               // 79
    {nullptr, 79},                                               // 80
    {" _CZUEVT_TRANSFER_ALL_ARMIES_ ", 81},                      // 81
    {" _CZUEVT_TRANSFER_ALL_LEADERS_ ", 81},                     // 82
    {" _CZUEVT_REQUEST_TRANSFER_OVERLOAD_FIX_ ", 81},            // 83
    {" _CZUEVT_TRANSFER_ONE_LEADER_ ", 84},                      // 84
    {nullptr, 54},                                               // 85
    {" _CZUEVT_REQ_BUILD_FACILITY_ ", 86},                       // 86
    {" _CZUEVT_EXEC_BUILD_FACILITY_ ", 86},                      // 87
    {" _CZUEVT_BUILDFACILITY_FAILED_ ", 86},                     // 88
    {" _CZUEVT_INCREASE_STABILITY_ ", 86},                       // 89
    {" _CZUEVT_DECREASE_STABILITY_ ", 86},                       // 90
    {"_CZUEVT_REQ_BOOST_INVESTMENT_", 91},                       // 91
    {"_CZUEVT_EXEC_BOOST_INVESTMENT_", 91},                      // 92
    {nullptr, 63},                                               // 93
    {nullptr, 63},                                               // 94
    {nullptr, 63},                                               // 95
    {" _CZUEVT_CREATE_ARMY_ ", 96},                              // 96
    {nullptr, 97},                                               // 97
    {" _CZUEVT_CREATE_ARMY_ON_FLEET_ ", 96},                     // 98
    {" _CZUEVT_CREATE_FLEET_ ", 99},                             // 99
    {nullptr, 100},                                              // 100
    {nullptr, 101},                                              // 101
    {nullptr, 102},                                              // 102
    {nullptr, 101},                                              // 103
    {nullptr, 104},                                              // 104
    {nullptr, 105},                                              // 105
    {nullptr, 106},                                              // 106
    {" _CZUEVT_PROVCHANGECONTROL_ ", 54},                        // 107
    {" _CZUEVT_PROVCHANGEOWNER_ ", 54},                          // 108
    {" _CZUEVT_PROVBATTLEWON_ ", 109},                           // 109
    {" _CZUEVT_PROVBATTLELOST_ ", 109},                          // 110
    {" _CZUEVT_PROVSIEGEWON_ ", 109},                            // 111
    {" _CZUEVT_PROVSIEGELOST_ ", 109},                           // 112
    {" _CZUEVT_DISCOVERPROVINCE_", 54},                          // 113
    {nullptr, 114},                                              // 114
    {nullptr, 115},                                              // 115
    {nullptr, 116},                                              // 116
    {nullptr, 117},                                              // 117
    {nullptr, 118},                                              // 118
    {"_CZUEVT_EXPIRE_CONSTRUCTION_", 119},                       // 119
    {"_CZUEVT_CHANGE_MODIFIER_", 120},                           // 120
    {nullptr, 121},                                              // 121
    {"_CZUEVT_CREATE_LEADER_", 122},                             // 122
    {"_CZUEVT_ACTIVATE_LEADER_", 123},                           // 123
    {"_CZUEVT_REQUEST_REPLACEMENT_LEADER_", 124},                // 124
    {"_CZUEVT_REQUEST_NEW_LEADER_", 125},                        // 125
    {"_CZUEVT_KILL_LEADER_", 126},                               // 126
    {"_CZUEVT_ARRIVE_LEADER_", 126},                             // 127
    {"_CZUEVT_CREATE_MONARCH_", 128},                            // 128
    {"_CZUEVT_SET_ADM_", 63},                                    // 129
    {"_CZUEVT_SET_MIL_", 63},                                    // 130
    {"_CZUEVT_SET_DIP_", 63},                                    // 131
    {nullptr, 1},                                                // 132
    {nullptr, 63},                                               // 133
    {"_CZUEVT_REQUEST_REPLACEMENT_MONARCH_", 134},               // 134
    {"_CZUEVT_ACTIVATE_MONARCH_", 134},                          // 135
    {"_CZUEVT_REQUEST_INVESTMENT_CHANGE_", 136},                 // 136
    {"_CZUEVT_INVESTMENT_CHANGE_", 136},                         // 137
    {nullptr, 1},                                                // 138
    {nullptr, 1},                                                // 139
    {nullptr, 1},                                                // 140
    {nullptr, 141},                                              // 141
    {nullptr, -1},                                               // 142
    {nullptr, -1},                                               // 143
    {"_CZUEVT_EXECUTE_EVENT_", 114},                             // 144
    {"_CZUEVT_CREATE_COUNTRY_", 145},                            // 145
    {"_CZUEVT_INFLATION_", 146},                                 // 146
    {"_CZUEVT_REQUEST_CONQUISTADOR_TEST_", 54},                  // 147
    {"_CZUEVT_REQUEST_NATIVE_ATTACK_", 54},                      // 148
    {"_CZUEVT_REQUEST_PERHAPS_NATIVE_ATTACK_", 54},              // 149
    {nullptr, 62},                                               // 150
    {nullptr, 62},                                               // 151
    {nullptr, 62},                                               // 152
    {"_CZUEVT_SET_SEND_DATE_", 153},                             // 153
    {"_CZUEVT_SWITCH_ALLEGIANCE_", 46},                          // 154
    {"_CZUEVT_ENABLE_GODMODE_", 1},                              // 155
    {"_CZUEVT_DISABLE_GODMODE_", 1},                             // 156
    {"_CZUEVT_AI_TICK_", -1},                                    // 157
    {"_CZUEVT_KILL_", 62},                                       // 158
    {"_CZUEVT_PAUSE_", 159},                                     // 159
    {"_CZUEVT_UNPAUSE_", 159},                                   // 160
    {"_CZUEVT_PAUSEADD_", 159},                                  // 161
    {nullptr, 162},                                              // 162
    {"_CZUEVT_REQUEST_SET_MAINTENANCE_", 163},                   // 163
    {"_CZUEVT_SET_MAINTENANCE_", 163},                           // 164
    {nullptr, 165},                                              // 165
    {"_CZUEVT_ECOTYPEGOODS_", 166},                              // 166
    {nullptr, 167},                                              // 167
    {nullptr, 168},                                              // 168
    {"_CZUEVT_TICK_RESOURCE_", 169},                             // 169
    {" _CZUEVT_CREATE_ALLIANCE_ ", 170},                         // 170
    {" _CZUEVT_ALLIANCE_ADD_OFFER_ ", 171},                      // 171
    {" _CZUEVT_ALLIANCE_SUB_OFFER_ ", 171},                      // 172
    {nullptr, 173},                                              // 173
    {nullptr, 174},                                              // 174
    {nullptr, 175},                                              // 175
    {" _CZUEVT_WE_DECLARE_WAR_ ", 176},                          // 176
    {" _CZUEVT_THEY_DECLARE_WAR_ ", 176},                        // 177
    {" _CZUEVT_REQUEST_HONOR_ALLIANCE_ ", 178},                  // 178
    {" _CZUEVT_REQUEST_HONOR_GUARANTEE_ ", 178},                 // 179
    {" _CZUEVT_JOIN_WAR_ ", 176},                                // 180
    {" _CZUEVT_OFFER_PEACE_ ", 181},                             // 181
    {" _CZUEVT_REQ_OFFER_ANNEXATION_ ", 182},                    // 182
    {" _CZUEVT_REQ_SET_ANNEXATION_ ", 182},                      // 183
    {" _CZUEVT_REQ_DECLINE_ANNEXATION_ ", 182},                  // 184
    {" _CZUEVT_REQ_DESTROY_ALLIANCE_ ", 171},                    // 185
    {" _CZUEVT_REQ_JOIN_ALLIANCE_ ", 171},                       // 186
    {" _CZUEVT_REQ_LEAVE_ALLIANCE_ ", 171},                      // 187
    {" _CZUEVT_REQ_INVITE_ALLIANCE_ ", 170},                     // 188
    {" _CZUEVT_REQ_ASKJOIN_ALLIANCE_ ", 171},                    // 189
    {" _CZUEVT_REQ_DECLINE_ALLIANCE_OFFER_ ", 171},              // 190
    {" _CZUEVT_REQ_DECLINE_ALLIANCE_JOIN_ ", 171},               // 191
    {" _CZUEVT_REQ_ACCEPT_PEACE_ ", 181},                        // 192
    {" _CZUEVT_REQ_DECLINE_PEACE_ ", 181},                       // 193
    {" _CZUEVT_REQ_CREATE_PEACE_OFFER_ ", 194},                  // 194
    {" _CZUEVT_REQ_SETUP_WAR_ ", 176},                           // 195
    {" _CZUEVT_REQ_DISHONOR_ALLIANCE_ ", 178},                   // 196
    {" _CZUEVT_REQ_HONOR_ALLIANCE_ ", 178},                      // 197
    {" _CZUEVT_REQ_DISHONOR_GUARANTEE_ ", 178},                  // 198
    {" _CZUEVT_REQ_HONOR_GUARANTEE_ ", 178},                     // 199
    {" _CZUEVT_EXEC_OFFER_ANNEXATION_ ", 182},                   // 200
    {" _CZUEVT_EXEC_SET_ANNEXATION_ ", 182},                     // 201
    {" _CZUEVT_EXEC_DECLINE_ANNEXATION_ ", 182},                 // 202
    {" _CZUEVT_EXEC_DESTROY_ALLIANCE_ ", 171},                   // 203
    {" _CZUEVT_EXEC_JOIN_ALLIANCE_ ", 171},                      // 204
    {" _CZUEVT_EXEC_LEAVE_ALLIANCE_ ", 171},                     // 205
    {" _CZUEVT_EXEC_INVITE_ALLIANCE_ ", 170},                    // 206
    {" _CZUEVT_EXEC_ASKJOIN_ALLIANCE_ ", 171},                   // 207
    {" _CZUEVT_EXEC_DECLINE_ALLIANCE_OFFER_ ", 171},             // 208
    {" _CZUEVT_EXEC_DECLINE_ALLIANCE_JOIN_ ", 171},              // 209
    {" _CZUEVT_EXEC_ACCEPT_PEACE_ ", 181},                       // 210
    {" _CZUEVT_EXEC_DECLINE_PEACE_ ", 181},                      // 211
    {" _CZUEVT_EXEC_CREATE_PEACE_OFFER_ ", 194},                 // 212
    {" _CZUEVT_EXEC_SETUP_WAR_ ", 176},                          // 213
    {" _CZUEVT_EXEC_DISHONOR_ALLIANCE_ ", 178},                  // 214
    {" _CZUEVT_EXEC_HONOR_ALLIANCE_ ", 178},                     // 215
    {" _CZUEVT_EXEC_DISHONOR_GUARANTEE_ ", 178},                 // 216
    {" _CZUEVT_EXEC_HONOR_GUARANTEE_ ", 178},                    // 217
    {"_CZUEVT_SENDGIFT_", 218},                                  // 218
    {"_CZUEVT_COUNTRY_BROKEN_", 1},                              // 219
    {nullptr, 62},                                               // 220
    {nullptr, 62},                                               // 221
    {"newdiplo", 21},                                            // 222
    {nullptr, 21},                                               // 223
    {nullptr, 21},                                               // 224
    {"newdiplo", 21},                                            // 225
    {"newdiplo", 21},                                            // 226
    {nullptr, 227},                                              // 227
    {"_CZUEVT_CHANGE_CREDIT_", 228},                             // 228
    {"newdiplo", 21},                                            // 229
    {nullptr, 21},                                               // 230
    {"newdiplo", 21},                                            // 231
    {nullptr, 21},                                               // 232
    {nullptr, 21},                                               // 233
    {"newdiplo", 21},                                            // 234
    {"newdiplo", 21},                                            // 235
    {"newdiplo", 21},                                            // 236
    {nullptr, 21},                                               // 237
    {nullptr, 121},                                              // 238
    {nullptr, 123},                                              // 239
    {"_CZUEVT_REQUEST_CANCEL_CONSTRUCTION_", 62},                // 240
    {"_CZUEVT_CANCEL_CONSTRUCTION_", 62},                        // 241
    {"_CZUEVT_CHANGE_INCOME_PROVINCE_", 242},                    // 242
    {"_CZUEVT_CHANGE_MANPOWER_PROVINCE_", 242},                  // 243
    {"_CZUEVT_CHANGE_MINE_PROVINCE_", 242},                      // 244
    {nullptr, 242},                                              // 245
    {nullptr, 242},                                              // 246
    {nullptr, 54},                                               // 247
    {"_CZUEVT_CREATE_PRODUCTION_FACILITY_", 248},                // 248
    {nullptr, -1},                                               // 249
    {"_CZUEVT_CHANGE_TE_", 250},                                 // 250
    {"_CZUEVT_CHANGE_PE_", 250},                                 // 251
    {"_CZUEVT_TRADE_RESTRICTIONS_", 1},                          // 252
    {nullptr, 54},                                               // 253
    {nullptr, 54},                                               // 254
    {"_CZUEVT_CREATE_COT_", 255},                                // 255
    {"_CZUEVT_CREATE_BANK_", 1},                                 // 256
    {"_CZUEVT_CREATE_STOCK_", 1},                                // 257
    {"_CZUEVT_GOLD_LOST_", 1},                                   // 258
    {"_CZUEVT_ADD_OWNERAREA_", 1},                               // 259
    {"_CZUEVT_REQ_RELATION_", 260},                              // 260
    {"_CZUEVT_EXEC_RELATION_", 260},                             // 261
    {"_CZUEVT_START_GAME_TIMER_", 1},                            // 262
    {"_CZUEVT_PLAYER_START_", 11},                               // 263
    {nullptr, 264},                                              // 264
    {"_CZUEVT_WHITE_PEACE_", 265},                               // 265
    {nullptr, -1},                                               // 266
    {nullptr, -1},                                               // 267
    {nullptr, 63},                                               // 268
    {"_CZUEVT_TIMER_DATE_", 63},                                 // 269
    {"_CZUEVT_PING_", 63},                                       // 270
    {nullptr, 63},                                               // 271
    {nullptr, 272},                                              // 272
    {nullptr, 273},                                              // 273
    {nullptr, 63},                                               // 274
    {nullptr, 275},                                              // 275
    {"_CZUEVT_CHECK_ECO_DATA_", 63},                             // 276
    {nullptr, 277},                                              // 277
    {"_CZUEVT_UNITSIZELOSSES_", 278},                            // 278
    {nullptr, -1},                                               // 279
    {nullptr, 280},                                              // 280
    {nullptr, 281},                                              // 281
    {nullptr, 62},                                               // 282
    {nullptr, 283},                                              // 283
    {nullptr, 281},                                              // 284
    {nullptr, 126},                                              // 285
    {nullptr, 286},                                              // 286
    {nullptr, 286},                                              // 287
    {nullptr, 288},                                              // 288
    {nullptr, 288},                                              // 289
    {nullptr, 288},                                              // 290
    {nullptr, 291},                                              // 291
    {nullptr, 286},                                              // 292
    {nullptr, 293},                                              // 293
    {nullptr, 294},                                              // 294
    {nullptr, 162},                                              // 295
    {nullptr, 162},                                              // 296
    {nullptr, 63},                                               // 297
    {nullptr, 63},                                               // 298
    {nullptr, 299},                                              // 299
    {nullptr, 299},                                              // 300
    {nullptr, 301},                                              // 301
    {nullptr, 1},                                                // 302
    {nullptr, 299},                                              // 303
    {nullptr, 299},                                              // 304
    {nullptr, 299},                                              // 305
    {nullptr, 299},                                              // 306
    {nullptr, 299},                                              // 307
    {nullptr, 299},                                              // 308
    {nullptr, 299},                                              // 309
    {nullptr, 299},                                              // 310
    {nullptr, 299},                                              // 311
    {nullptr, 299},                                              // 312
    {nullptr, 299},                                              // 313
    {nullptr, 299},                                              // 314
    {nullptr, 299},                                              // 315
    {nullptr, 299},                                              // 316
    {nullptr, 299},                                              // 317
    {nullptr, 299},                                              // 318
    {nullptr, 1},                                                // 319
    {nullptr, 1},                                                // 320
    {nullptr, 1},                                                // 321
    {nullptr, 1},                                                // 322
    {nullptr, 299},                                              // 323
    {nullptr, 299},                                              // 324
    {nullptr, 299},                                              // 325
    {nullptr, 299},                                              // 326
    {nullptr, 299},                                              // 327
    {nullptr, 299},                                              // 328
    {nullptr, 299},                                              // 329
    {nullptr, 299},                                              // 330
    {nullptr, 331},                                              // 331
    {nullptr, 332},                                              // 332
    {nullptr, 333},                                              // 333
    {nullptr, 334},                                              // 334
    {nullptr, 335},                                              // 335
    {nullptr, 335},                                              // 336
    {nullptr, 335},                                              // 337
    {nullptr, 338},                                              // 338
    {nullptr, 299},                                              // 339
    {nullptr, 299},                                              // 340
    {nullptr, 299},                                              // 341
    {nullptr, 299},                                              // 342
    {nullptr, 299},                                              // 343
    {nullptr, 299},                                              // 344
    {nullptr, 299},                                              // 345
    {nullptr, 1},                                                // 346
    {nullptr, 332},                                              // 347
    {nullptr, 332},                                              // 348
    {nullptr, 332},                                              // 349
    {nullptr, 332},                                              // 350
    {nullptr, 63},                                               // 351
    {nullptr, 63},                                               // 352
    {nullptr, 63},                                               // 353
    {nullptr, 354},                                              // 354
    {nullptr, 338},                                              // 355
    {nullptr, 356},                                              // 356
    {nullptr, 332},                                              // 357
    {nullptr, 358},                                              // 358
    {nullptr, 358},                                              // 359
    {nullptr, 121},                                              // 360
    {nullptr, 121},                                              // 361
    {nullptr, 121},                                              // 362
    {nullptr, 121},                                              // 363
    {nullptr, 63},                                               // 364
    {nullptr, 63},                                               // 365
    {nullptr, 63},                                               // 366
    {nullptr, 63},                                               // 367
    {nullptr, 63},                                               // 368
    {nullptr, 294},                                              // 369
    {nullptr, 294},                                              // 370
    {nullptr, 294},                                              // 371
    {nullptr, 294},                                              // 372
    {nullptr, 294},                                              // 373
    {nullptr, 294},                                              // 374
    {nullptr, 294},                                              // 375
    {nullptr, 294},                                              // 376
    {nullptr, 294},                                              // 377
    {nullptr, 294},                                              // 378
    {nullptr, 294},                                              // 379
    {nullptr, 63},                                               // 380
    {nullptr, 63},                                               // 381
    {nullptr, 63},                                               // 382
    {nullptr, 63},                                               // 383
    {nullptr, 338},                                              // 384
    {nullptr, 338},                                              // 385
    {nullptr, 332},                                              // 386
    {nullptr, 299},                                              // 387
    {nullptr, 388},                                              // 388
    {nullptr, 389},                                              // 389
    {nullptr, 390},                                              // 390
    {nullptr, -1},                                               // 391
    {nullptr, 392},                                              // 392
    {nullptr, 393},                                              // 393
    {nullptr, 394},                                              // 394
    {nullptr, 1},                                                // 395
    {nullptr, 1},                                                // 396
    {nullptr, 1},                                                // 397
    {nullptr, 63},                                               // 398
    {nullptr, 294},                                              // 399
    {nullptr, 338},                                              // 400
    {nullptr, 338},                                              // 401
    {nullptr, 358},                                              // 402
    {nullptr, 358},                                              // 403
    {nullptr, 404},                                              // 404
    {nullptr, 63},                                               // 405
    {nullptr, 406},                                              // 406
    {nullptr, 407},                                              // 407
    {nullptr, 408},                                              // 408
    {nullptr, 409},                                              // 409
    {nullptr, 410},                                              // 410
    {nullptr, 411},                                              // 411
    {nullptr, 411},                                              // 412
    {nullptr, 411},                                              // 413
    {nullptr, 414},                                              // 414
    {nullptr, 415},                                              // 415
    {nullptr, 63},                                               // 416
    {nullptr, 417},                                              // 417
    {nullptr, 417},                                              // 418
    {nullptr, 419},                                              // 419
    {nullptr, 420},                                              // 420
    {nullptr, 421},                                              // 421
    {nullptr, 421},                                              // 422
    {nullptr, 421},                                              // 423
    {nullptr, 421},                                              // 424
    {nullptr, 425},                                              // 425
    {nullptr, 426},                                              // 426
    {nullptr, 62},                                               // 427
    {nullptr, 428},                                              // 428
    {nullptr, 165},                                              // 429
    {nullptr, 430},                                              // 430
    {nullptr, 431},                                              // 431
    {nullptr, 62},                                               // 432
    {nullptr, 433},                                              // 433
    {nullptr, 63},                                               // 434
    {nullptr, 121},                                              // 435
    {nullptr, 121},                                              // 436
    {nullptr, 121},                                              // 437
    {nullptr, 121},                                              // 438
    {nullptr, 439},                                              // 439
    {nullptr, 439},                                              // 440
    {nullptr, -1},                                               // 441
    {nullptr, 63},                                               // 442
    {nullptr, 358},                                              // 443
    {nullptr, 358},                                              // 444
    {nullptr, 358},                                              // 445
    {nullptr, 1},                                                // 446
    {nullptr, 299},                                              // 447
    {nullptr, 299},                                              // 448
    {nullptr, 299},                                              // 449
    {nullptr, 450},                                              // 450
    {nullptr, 299},                                              // 451
    {nullptr, 121},                                              // 452
    {nullptr, 1},                                                // 453
    {nullptr, 338},                                              // 454
    {nullptr, 299},                                              // 455
    {nullptr, 456},                                              // 456
    {nullptr, 457},                                              // 457
    {"_CZUEVT_INCREASE_MINIMUM_COLONIZATION_LIFE_RATING_", 458}, // 458
};

// Local ids whose record is fixed all the same: input messages, the animation
// tick, the player-arrived notice (header alone) and the player-ready notice.
constexpr int LocalRecordSize(int id) {
    if ((id >= 12 && id <= 20) || id == 22) return 36;
    if (id == 27 || id == 279) return 24;
    if (id == 7) return 20;
    return 0;
}

constexpr int FindGroupIndex(int firstId) {
    for (int g = 0; g < kGroupCount; ++g)
        if (kGroups[g].firstId == firstId) return g;
    return -1;
}

constexpr std::array<int16_t, kEventIdCount> BuildGroupIndex() {
    std::array<int16_t, kEventIdCount> index{};
    for (int id = 0; id < kEventIdCount; ++id)
        index[id] = int16_t(kIds[id].group < 0 ? -1 : FindGroupIndex(kIds[id].group));
    return index;
}

constexpr std::array<int16_t, kEventIdCount> kGroupIndex = BuildGroupIndex();

constexpr bool CheckCatalogue() {
    int networked = 0;
    for (int id = 0; id < kEventIdCount; ++id) {
        if (kIds[id].group < 0) continue;
        ++networked;
        // Every id names its group's row, and the row's first id is in it.
        if (kGroupIndex[id] < 0) return false;
        if (kIds[kIds[id].group].group != kIds[id].group) return false;
    }
    for (int g = 0; g < kGroupCount; ++g) {
        const SEventGroup& row = kGroups[g];
        // A shared record has the size of the record it shares.
        int r = FindGroupIndex(row.recordId);
        if (r < 0 || kGroups[r].size != row.size) return false;
        if (row.textOffset && row.textOffset + row.textLength > row.size) return false;
    }
    return networked == 436;
}
static_assert(CheckCatalogue(), "message catalogue rows and ids disagree");

// The ids that are refused without the trace line that other local ids get.
constexpr bool IsNoNetworkId(int id) {
    return id == 4 || id == 391 || id == 441;
}

} // namespace

bool IsEventId(int id) {
    return id >= 0 && id < kEventIdCount;
}

EWireSupport GetWireSupport(int id) {
    if (!IsEventId(id) || kGroupIndex[id] < 0)
        return IsEventId(id) && IsNoNetworkId(id) ? EWireSupport::NoNetwork
                                                  : EWireSupport::LocalOnly;
    return EWireSupport::Networked;
}

bool IsNetworkedEvent(int id) {
    return IsEventId(id) && kGroupIndex[id] >= 0;
}

int GetEventGroupIndex(int id) {
    return IsEventId(id) ? kGroupIndex[id] : -1;
}

const SEventGroup* GetEventGroup(int id) {
    int g = GetEventGroupIndex(id);
    return g < 0 ? nullptr : &kGroups[g];
}

int GetEventGroupCount() {
    return kGroupCount;
}

const SEventGroup& GetEventGroupAt(int index) {
    return kGroups[index];
}

int GetCataloguePayloadSize(int id) {
    if (const SEventGroup* g = GetEventGroup(id)) return g->size;
    return IsEventId(id) ? LocalRecordSize(id) : 0;
}

SCountedLayout GetCountedLayout(ECountedList list) {
    switch (list) {
    case ECountedList::ChatText:
        return {30, 24, 1, 28};
    case ECountedList::UnitPath:
        return {38, 30, 2, 36};
    case ECountedList::BattleResult:
        return {34, 24, 4, 32};
    case ECountedList::CountryList:
        return {40, 32, 4, 40};
    case ECountedList::PeaceOffer:
        return {96, 84, 8, 96};
    case ECountedList::ByteList:
        return {26, 20, 1, 24};
    case ECountedList::None:
        break;
    }
    return {0, 0, 0, 0};
}

int CountedPayloadSize(ECountedList list, int n) {
    SCountedLayout l = GetCountedLayout(list);
    return l.fixedPart + l.entrySize * n;
}

std::string GetEventName(int id) {
    if (IsEventId(id) && kIds[id].name) return kIds[id].name;
    char text[40];
    std::snprintf(text, sizeof text, "Uknown event %d", id);
    return text;
}
