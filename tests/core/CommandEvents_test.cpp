// The country's command messages: every record's size and field offsets, the
// bytes it sends (zero wherever no field lies), the class a received copy
// becomes and who it says it comes from.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "MessageTestSupport.h"
#include "core/CommandEvents.h"
#include "core/EventFactory.h"

namespace {

using namespace msgtest;
using Bytes = std::vector<uint8_t>;

// --- field values: field k of a record gets value k of its kind ----------------------

int32_t I(int k) {
    // Unsigned arithmetic keeps the sum free of signed overflow, and the four bytes of a value
    // differ from one another, so a swapped or shifted byte shows up. I(0) is 0x11223344 and I(1)
    // is 0x12233445.
    return int32_t(0x11223344u + 0x01010101u * uint32_t(k));
}
float Fl(int k) {
    // These values are multiples of 0.25 that a float holds exactly, so comparing bit patterns is
    // sound: Fl(0) is 1.75, Fl(1) is 5.25 and Fl(52), the last one the cost record uses, is
    // 183.75.
    return 1.75f + 3.5f * float(k);
}
uint8_t B(int k) {
    // The values start at 0xA1 and reach 0xB6 for the highest index used on a byte field, 21, so a
    // byte field is never confused with the zero of a gap.
    return uint8_t(0xA1 + k);
}
uint16_t U(int k) {
    // The high byte stays 0xB1 for small k while the low byte counts up from 1, so the two halves
    // can't be mistaken for each other.
    return uint16_t(0xB101 + k);
}
CObjectId O(int k) {
    // Type and id both change with k, so neighbouring ids in a record can't be swapped unnoticed.
    // O(2) has type 0x1203 and id 0x34560003.
    return CObjectId(int16_t(0x1201 + k), 0x34560001 + k);
}
CDate D(int k) {
    // Day, month and year each move with k, and the modulo keeps the month within 0 to 11. D(3)
    // has day 6, month 3 and year 1839.
    return CDate(int8_t(3 + k), int8_t(k % 12), int16_t(1836 + k));
}
std::string T(int k) {
    // The text is far shorter than the 64-byte field it goes into, so the rest of the field has to
    // come out as zeros.
    return "Name of field " + std::to_string(k);
}

// The kind decides which bytes PutField writes. Oid and Date each span 8 bytes but leave some of
// them untouched, and Text64 spans 64.
enum class EKind { I32, F32, U8, U16, Oid, Date, Text64 };

// The offset counts from the start of the payload, header included. A field carries no value of
// its own: its position in Layout::fields is the k that picks one.
struct Field {
    int offset;
    EKind kind;
};

// Writes the low byte first by shifting, so the result doesn't depend on the byte order of the
// machine running the test. I(0) at offset 20 gives 44 33 22 11. The buffer must already reach
// offset + width, because nothing is resized here, and a width of 2 drops the upper half of v.
void PutLe(Bytes& b, int offset, uint32_t v, int width) {
    for (int i = 0; i < width; ++i)
        b[size_t(offset + i)] = uint8_t(v >> (8 * i));
}

// The bytes field k of the kind occupies, written into b at its offset.
void PutField(Bytes& b, const Field& f, int k) {
    // The value for k is made here on its own, without asking the message class, so a class that
    // puts a field in the wrong place disagrees with these bytes.
    switch (f.kind) {
    case EKind::I32:
        PutLe(b, f.offset, uint32_t(I(k)), 4);
        break;
    case EKind::F32: {
        float v = Fl(k);
        uint32_t bits;
        // Copying the bytes is the well-defined way to get at a float's bit pattern; reading it
        // through a uint32_t pointer would break the aliasing rules.
        std::memcpy(&bits, &v, 4);
        PutLe(b, f.offset, bits, 4);
        break;
    }
    case EKind::U8:
        b[size_t(f.offset)] = B(k);
        break;
    case EKind::U16:
        PutLe(b, f.offset, U(k), 2);
        break;
    case EKind::Oid:
        // The type takes two bytes and the id starts four bytes in, so the two bytes between them
        // stay zero and are checked as such.
        PutLe(b, f.offset, uint16_t(O(k).type), 2);
        PutLe(b, f.offset + 4, uint32_t(O(k).id), 4);
        break;
    case EKind::Date:
        // The first four bytes of a date field stay zero; day, month and year fill the last four.
        // A date at offset 20 therefore has its day at 24, its month at 25 and its year at 26 and
        // 27.
        b[size_t(f.offset + 4)] = uint8_t(D(k).day);
        b[size_t(f.offset + 5)] = uint8_t(D(k).month);
        PutLe(b, f.offset + 6, uint16_t(D(k).year), 2);
        break;
    case EKind::Text64: {
        std::string t = T(k);
        // Just the characters are copied. The terminating NUL and the rest of the 64 bytes come
        // from the zeroed buffer that Expected hands in.
        std::memcpy(b.data() + f.offset, t.data(), t.size());
        break;
    }
    }
}

using Builder = std::function<std::unique_ptr<CZUEvent>(int id, const CObjectId& recipient)>;

// One row of the table pairs a hand-written description of the bytes with the calls that make the
// message. The order of fields and the values used in build must agree, since both count with the
// same k.
struct Layout {
    std::string name;
    int size;
    // The test runs once for each id. An id may stand in two rows if the sizes differ: 141 belongs
    // to CValueEvent at 24 bytes and to CColonyClaimEvent at 32.
    std::vector<int> ids;
    std::vector<Field> fields;
    // This is an index into fields and not a byte offset, and it has to point at an I32 field,
    // because the test computes the sender from I(senderField).
    int senderField; // index of the field that names the sender, or -1
    Builder build;   // with the fields, field k holding value k
    Builder bare;    // (id, recipient)
    // True for an object whose exact class is the row's; an object of a derived class would fail.
    std::function<bool(const CZUEvent&)> isClass;
    // The default is -1 rather than 0 because an empty list is a case of its own with a count of
    // 0.
    int count = -1; // the list count written at countOffset, for counted records
    int countOffset = 0;
};

// The type T supplies the two members that don't depend on the fields: the bare constructor call
// and the class check. T must be constructible from an id and a recipient alone even where the
// caller replaces bare later, since the lambda here is compiled for each T.
template <class T>
Layout Row(std::string name, int size, std::vector<int> ids, std::vector<Field> fields,
           int senderField, Builder build) {
    // The initialisers follow the declaration order of Layout, so reordering its members means
    // reordering this list. The two count members at the end are left out and keep their defaults.
    return {std::move(name),
            size,
            std::move(ids),
            std::move(fields),
            senderField,
            std::move(build),
            [](int id, const CObjectId& r) { return std::make_unique<T>(id, r); },
            [](const CZUEvent& m) { return typeid(m) == typeid(T); }};
}

// Returns the base pointer so that the lambdas below fit Builder without a cast. A plain braced
// list can't be deduced for these parameters, so callers spell out the type, as with the
// std::array for CWarSplitEvent, or pass a named record.
template <class T> std::unique_ptr<CZUEvent> New(auto&&... args) {
    return std::make_unique<T>(std::forward<decltype(args)>(args)...);
}

constexpr EKind kI = EKind::I32, kF = EKind::F32, kB = EKind::U8, kU = EKind::U16, kO = EKind::Oid,
                kD = EKind::Date, kT = EKind::Text64;

// Builds the whole table afresh on each call. Sizes and offsets are literals rather than values
// taken from the classes, so a change to a class shows up as a mismatch. The header fills the
// first 20 bytes, which is why the first field of a row sits at 20. To add a row, list the fields
// in the order their values are numbered in build.
std::vector<Layout> Layouts() {
    std::vector<Layout> v;
    // A message with nothing but the header: no fields, and a payload of exactly 20 bytes.
    v.push_back(
        Row<CSimpleEvent>("CSimpleEvent", 20, {71, 73, 74, 155, 156, 219, 262, 395, 396, 397}, {},
                          -1, [](int id, const CObjectId& r) { return New<CSimpleEvent>(id, r); }));
    v.push_back(Row<CValueEvent>(
        "CValueEvent", 24, {54, 68, 93, 107, 108, 141, 380, 381, 393, 398, 405, 416, 426},
        {{20, kI}}, -1, [](int id, const CObjectId& r) { return New<CValueEvent>(id, r, I(0)); }));
    v.push_back(
        Row<CDateEvent>("CDateEvent", 28, {23}, {{20, kD}}, -1,
                        [](int id, const CObjectId& r) { return New<CDateEvent>(id, r, D(0)); }));
    // The byte at 24 is followed by three bytes up to the size of 28 that belong to no field and
    // must be zero. The same holds for other rows that end in a single byte.
    v.push_back(Row<CPolicyEvent>(
        "CPolicyEvent", 28, {294, 369, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379, 399},
        {{20, kI}, {24, kB}}, -1,
        [](int id, const CObjectId& r) { return New<CPolicyEvent>(id, r, I(0), B(1)); }));
    v.push_back(Row<CCountryAmountEvent>(
        "CCountryAmountEvent", 28, {162, 295, 296}, {{20, kI}, {24, kF}}, -1,
        [](int id, const CObjectId& r) { return New<CCountryAmountEvent>(id, r, I(0), Fl(1)); }));
    v.push_back(Row<CCountryFlagEvent>(
        "CCountryFlagEvent", 28, {121, 360, 361, 362, 363}, {{20, kI}, {24, kB}}, -1,
        [](int id, const CObjectId& r) { return New<CCountryFlagEvent>(id, r, I(0), B(1)); }));
    v.push_back(Row<CAddPrestigeEvent>(
        "CAddPrestigeEvent", 28, {411, 412}, {{20, kF}, {24, kB}}, -1,
        [](int id, const CObjectId& r) { return New<CAddPrestigeEvent>(id, r, Fl(0), B(1)); }));
    v.push_back(Row<CRailroadEvent>(
        "CRailroadEvent", 28, {293}, {{20, kI}, {24, kB}, {25, kB}}, -1,
        [](int id, const CObjectId& r) { return New<CRailroadEvent>(id, r, I(0), B(1), B(2)); }));
    v.push_back(Row<CObjectIdEvent>(
        "CObjectIdEvent", 28, {62, 126, 127, 150, 151, 152, 221, 240, 241, 282, 427}, {{20, kO}},
        -1, [](int id, const CObjectId& r) { return New<CObjectIdEvent>(id, r, O(0)); }));
    v.push_back(Row<CUnitFlagEvent>(
        "CUnitFlagEvent", 32, {43, 46, 51, 60, 61, 154}, {{20, kO}, {28, kB}}, -1,
        [](int id, const CObjectId& r) { return New<CUnitFlagEvent>(id, r, O(0), B(1)); }));
    v.push_back(Row<CObjectIndexEvent>(
        "CObjectIndexEvent", 32, {394}, {{20, kO}, {28, kI}}, -1,
        [](int id, const CObjectId& r) { return New<CObjectIndexEvent>(id, r, O(0), I(1)); }));
    // The object id starts at 24, right after the int, so an 8-byte id needs no more than 4-byte
    // alignment.
    v.push_back(Row<CUnitMoveEvent>(
        "CUnitMoveEvent", 32, {44}, {{20, kI}, {24, kO}}, -1,
        [](int id, const CObjectId& r) { return New<CUnitMoveEvent>(id, r, I(0), O(1)); }));
    v.push_back(Row<CUnitProvinceEvent>(
        "CUnitProvinceEvent", 32, {56}, {{20, kO}, {28, kU}}, -1,
        [](int id, const CObjectId& r) { return New<CUnitProvinceEvent>(id, r, O(0), U(1)); }));
    v.push_back(Row<CReinforceEvent>(
        "CReinforceEvent", 32, {105}, {{20, kO}, {28, kF}}, -1,
        [](int id, const CObjectId& r) { return New<CReinforceEvent>(id, r, O(0), Fl(1)); }));
    v.push_back(Row<CExpeditionEvent>(
        "CExpeditionEvent", 32, {116}, {{20, kO}, {28, kI}}, -1,
        [](int id, const CObjectId& r) { return New<CExpeditionEvent>(id, r, O(0), I(1)); }));
    v.push_back(Row<CDivisionFlagEvent>(
        "CDivisionFlagEvent", 32, {102}, {{20, kO}, {28, kB}}, -1,
        [](int id, const CObjectId& r) { return New<CDivisionFlagEvent>(id, r, O(0), B(1)); }));
    v.push_back(Row<CConvoyEvent>(
        "CConvoyEvent", 32, {334}, {{20, kI}, {24, kF}, {28, kF}}, -1,
        [](int id, const CObjectId& r) { return New<CConvoyEvent>(id, r, I(0), Fl(1), Fl(2)); }));
    v.push_back(Row<CMaintenanceEvent>("CMaintenanceEvent", 32, {163, 164},
                                       {{20, kI}, {24, kF}, {28, kF}}, -1,
                                       [](int id, const CObjectId& r) {
                                           return New<CMaintenanceEvent>(id, r, I(0), Fl(1), Fl(2));
                                       }));
    v.push_back(Row<CColonyClaimEvent>(
        "CColonyClaimEvent", 32, {141}, {{20, kO}, {28, kI}}, -1,
        [](int id, const CObjectId& r) { return New<CColonyClaimEvent>(id, r, O(0), I(1)); }));
    // Field 0 names the sender, so the message must report the country whose number is I(0).
    v.push_back(Row<CAnnexationEvent>(
        "CAnnexationEvent", 32, {183, 184, 200, 201, 202}, {{20, kI}, {24, kI}, {28, kB}}, 0,
        [](int id, const CObjectId& r) { return New<CAnnexationEvent>(id, r, I(0), I(1), B(2)); }));
    v.push_back(Row<CAccessEvent>(
        "CAccessEvent", 32, {222, 223, 224, 225, 226, 229, 231, 232, 233, 234, 235, 236, 237},
        {{20, kI}, {24, kI}, {28, kB}, {29, kB}}, -1, [](int id, const CObjectId& r) {
            return New<CAccessEvent>(id, r, I(0), I(1), B(2), B(3));
        }));
    v.push_back(
        Row<CExpireConstructionEvent>("CExpireConstructionEvent", 32, {119}, {{20, kO}, {28, kI}},
                                      -1, [](int id, const CObjectId& r) {
                                          return New<CExpireConstructionEvent>(id, r, O(0), I(1));
                                      }));
    // The date begins at 24, but its first four bytes are empty, so the expected day is at 28 and
    // the bytes from 24 to 27 are zero.
    v.push_back(Row<CSendDateEvent>(
        "CSendDateEvent", 32, {153}, {{20, kI}, {24, kD}}, -1,
        [](int id, const CObjectId& r) { return New<CSendDateEvent>(id, r, I(0), D(1)); }));
    v.push_back(Row<CResearchEntryEvent>(
        "CResearchEntryEvent", 36, {430}, {{20, kO}, {28, kO}}, -1,
        [](int id, const CObjectId& r) { return New<CResearchEntryEvent>(id, r, O(0), O(1)); }));
    v.push_back(Row<CAssignLeaderEvent>(
        "CAssignLeaderEvent", 36, {123, 239}, {{20, kO}, {28, kO}}, -1,
        [](int id, const CObjectId& r) { return New<CAssignLeaderEvent>(id, r, O(0), O(1)); }));
    v.push_back(Row<CMergeEvent>(
        "CMergeEvent", 36, {69}, {{20, kO}, {28, kO}}, -1,
        [](int id, const CObjectId& r) { return New<CMergeEvent>(id, r, O(0), O(1)); }));
    v.push_back(Row<CTaxEvent>("CTaxEvent", 36, {291}, {{20, kI}, {24, kF}, {28, kF}, {32, kF}}, -1,
                               [](int id, const CObjectId& r) {
                                   return New<CTaxEvent>(id, r, I(0), Fl(1), Fl(2), Fl(3));
                               }));
    v.push_back(Row<CPopEvent>(
        "CPopEvent", 36, {456}, {{20, kO}, {28, kO}}, -1,
        [](int id, const CObjectId& r) { return New<CPopEvent>(id, r, O(0), O(1)); }));
    // The sender is field 2, the int at offset 32, and not the int at 20 that opens the record.
    v.push_back(Row<CPeaceAnswerEvent>("CPeaceAnswerEvent", 36, {181, 192, 193, 210, 211},
                                       {{20, kI}, {24, kO}, {32, kI}}, 2,
                                       [](int id, const CObjectId& r) {
                                           return New<CPeaceAnswerEvent>(id, r, I(0), O(1), I(2));
                                       }));
    v.push_back(Row<CCombatUnitEvent>(
        "CCombatUnitEvent", 40, {32}, {{20, kO}, {28, kO}, {36, kB}}, -1,
        [](int id, const CObjectId& r) { return New<CCombatUnitEvent>(id, r, O(0), O(1), B(2)); }));
    v.push_back(Row<CBattleEvent>(
        "CBattleEvent", 40, {28, 29, 34}, {{20, kI}, {24, kO}, {32, kD}}, -1,
        [](int id, const CObjectId& r) { return New<CBattleEvent>(id, r, I(0), O(1), D(2)); }));
    v.push_back(Row<CTransferEvent>(
        "CTransferEvent", 40, {81, 82}, {{20, kO}, {28, kO}, {36, kI}}, -1,
        [](int id, const CObjectId& r) { return New<CTransferEvent>(id, r, O(0), O(1), I(2)); }));
    v.push_back(Row<CFactoryWorkerEvent>(
        "CFactoryWorkerEvent", 36, {286, 287, 292}, {{20, kO}, {28, kO}}, -1,
        [](int id, const CObjectId& r) { return New<CFactoryWorkerEvent>(id, r, O(0), O(1)); }));
    v.push_back(Row<CPeaceTreatyEvent>("CPeaceTreatyEvent", 36, {174},
                                       {{20, kO}, {28, kI}, {32, kI}}, -1,
                                       [](int id, const CObjectId& r) {
                                           return New<CPeaceTreatyEvent>(id, r, O(0), I(1), I(2));
                                       }));
    v.push_back(
        Row<CGainTechnologyEvent>("CGainTechnologyEvent", 36, {388}, {{20, kO}, {28, kI}, {32, kI}},
                                  -1, [](int id, const CObjectId& r) {
                                      return New<CGainTechnologyEvent>(id, r, O(0), I(1), I(2));
                                  }));
    v.push_back(Row<CTwoDateEvent>(
        "CTwoDateEvent", 36, {45}, {{20, kD}, {28, kD}}, -1,
        [](int id, const CObjectId& r) { return New<CTwoDateEvent>(id, r, D(0), D(1)); }));
    v.push_back(Row<CInvestmentEvent>(
        "CInvestmentEvent", 40, {136, 137}, {{20, kI}, {24, kF}, {28, kF}, {32, kF}, {36, kF}}, -1,
        [](int id, const CObjectId& r) {
            return New<CInvestmentEvent>(id, r, I(0), Fl(1), Fl(2), Fl(3), Fl(4));
        }));
    v.push_back(Row<CBudgetEvent>(
        "CBudgetEvent", 40, {228}, {{20, kI}, {24, kF}, {28, kF}, {32, kF}, {36, kF}}, -1,
        [](int id, const CObjectId& r) {
            return New<CBudgetEvent>(id, r, I(0), Fl(1), Fl(2), Fl(3), Fl(4));
        }));
    v.push_back(Row<CDivisionMoveEvent>("CDivisionMoveEvent", 40, {101, 103},
                                        {{20, kO}, {28, kO}, {36, kI}}, -1,
                                        [](int id, const CObjectId& r) {
                                            return New<CDivisionMoveEvent>(id, r, O(0), O(1), I(2));
                                        }));
    v.push_back(Row<CBuildInProvinceEvent>(
        "CBuildInProvinceEvent", 40, {106}, {{20, kI}, {24, kO}, {32, kI}, {36, kB}}, -1,
        [](int id, const CObjectId& r) {
            return New<CBuildInProvinceEvent>(id, r, I(0), O(1), I(2), B(3));
        }));
    v.push_back(Row<CAllianceRequestEvent>(
        "CAllianceRequestEvent", 40,
        {171, 172, 185, 186, 187, 189, 190, 191, 203, 204, 205, 207, 208, 209},
        {{20, kI}, {24, kO}, {32, kI}, {36, kB}}, 2, [](int id, const CObjectId& r) {
            return New<CAllianceRequestEvent>(id, r, I(0), O(1), I(2), B(3));
        }));
    v.push_back(Row<CBuildFactoryEvent>(
        "CBuildFactoryEvent", 40, {288, 289, 290}, {{20, kO}, {28, kI}, {32, kI}, {36, kB}}, -1,
        [](int id, const CObjectId& r) {
            return New<CBuildFactoryEvent>(id, r, O(0), I(1), I(2), B(3));
        }));
    v.push_back(Row<CConvertPopEvent>(
        "CConvertPopEvent", 44, {333}, {{20, kO}, {28, kO}, {36, kI}, {40, kB}}, -1,
        [](int id, const CObjectId& r) {
            return New<CConvertPopEvent>(id, r, O(0), O(1), I(2), B(3));
        }));
    v.push_back(Row<CStartResearchEvent>(
        "CStartResearchEvent", 48, {431}, {{20, kO}, {28, kO}, {36, kO}, {44, kB}}, -1,
        [](int id, const CObjectId& r) {
            return New<CStartResearchEvent>(id, r, O(0), O(1), O(2), B(3));
        }));
    // The byte at 32 is followed by a float at 36, so the bytes from 33 to 35 are a gap inside the
    // record and have to be zero.
    v.push_back(Row<CTradeOrderEvent>(
        "CTradeOrderEvent", 48, {428}, {{20, kO}, {28, kI}, {32, kB}, {36, kF}, {40, kF}, {44, kF}},
        -1, [](int id, const CObjectId& r) {
            return New<CTradeOrderEvent>(id, r, O(0), I(1), B(2), Fl(3), Fl(4), Fl(5));
        }));
    // The int at 32 ends at 35 while the date starts at 40, which leaves a four-byte gap. With the
    // empty first half of the date, the bytes from 36 to 43 are all zero.
    v.push_back(Row<CAllianceEvent>("CAllianceEvent", 56, {170, 188, 206},
                                    {{20, kI}, {24, kO}, {32, kI}, {40, kD}, {48, kB}, {52, kI}},
                                    -1, [](int id, const CObjectId& r) {
                                        return New<CAllianceEvent>(id, r, I(0), O(1), I(2), D(3),
                                                                   B(4), I(5));
                                    }));
    // The sender is field 3, the int at 44, which follows three object ids.
    v.push_back(Row<CWarEvent>("CWarEvent", 56, {176, 177, 180, 195, 213},
                               {{20, kO}, {28, kO}, {36, kO}, {44, kI}, {48, kI}, {52, kB}}, 3,
                               [](int id, const CObjectId& r) {
                                   return New<CWarEvent>(id, r, O(0), O(1), O(2), I(3), I(4), B(5));
                               }));
    v.push_back(
        Row<CHonorEvent>("CHonorEvent", 56, {178, 179, 196, 197, 198, 199, 214, 215, 216, 217},
                         {{20, kI}, {24, kO}, {32, kO}, {40, kO}, {48, kI}, {52, kI}}, -1,
                         [](int id, const CObjectId& r) {
                             return New<CHonorEvent>(id, r, I(0), O(1), O(2), O(3), I(4), I(5));
                         }));
    v.push_back(Row<CDeployUnitEvent>(
        "CDeployUnitEvent", 56, {281, 284}, {{20, kO}, {28, kO}, {36, kO}, {44, kO}, {52, kI}}, -1,
        [](int id, const CObjectId& r) {
            return New<CDeployUnitEvent>(id, r, O(0), O(1), O(2), O(3), I(4));
        }));
    v.push_back(Row<CCreateUnitEvent>("CCreateUnitEvent", 72, {100},
                                      {{20, kO},
                                       {28, kI},
                                       {32, kI},
                                       {36, kI},
                                       {40, kI},
                                       {44, kI},
                                       {48, kI},
                                       {52, kI},
                                       {56, kF},
                                       {60, kO},
                                       {68, kB}},
                                      -1, [](int id, const CObjectId& r) {
                                          // The record is filled in declaration order, and each
                                          // value's number equals its place in the field list
                                          // above: O(0) belongs at 20, Fl(8) at 56 and B(10) at
                                          // 68.
                                          SDivisionRecord d{O(0), I(1), I(2),  I(3), I(4), I(5),
                                                            I(6), I(7), Fl(8), O(9), B(10)};
                                          return New<CCreateUnitEvent>(id, r, d);
                                      }));
    // The army and fleet rows share this record and its field list. The lambda is captured by copy
    // below because the builders run after Layouts has returned.
    auto newUnit = [] { return SNewUnitRecord{I(0), D(1), O(2), D(3), O(4), O(5), O(6)}; };
    const std::vector<Field> newUnitFields = {{20, kI}, {28, kD}, {36, kO}, {44, kD},
                                              {52, kO}, {60, kO}, {68, kO}};
    v.push_back(Row<CCreateArmyEvent>(
        "CCreateArmyEvent", 76, {96, 98}, newUnitFields, -1,
        [newUnit](int id, const CObjectId& r) { return New<CCreateArmyEvent>(id, r, newUnit()); }));
    // Size and fields are the same as for CCreateArmyEvent, so the id is what tells the two
    // classes apart: 99 here, 96 and 98 there.
    v.push_back(Row<CCreateFleetEvent>("CCreateFleetEvent", 76, {99}, newUnitFields, -1,
                                       [newUnit](int id, const CObjectId& r) {
                                           return New<CCreateFleetEvent>(id, r, newUnit());
                                       }));
    // The six ids of the array take the numbers 1 to 6 and lie 8 bytes apart from 28 to 68. The
    // two ints after them are therefore numbers 7 and 8, ending at 84.
    v.push_back(Row<CWarSplitEvent>(
        "CWarSplitEvent", 84, {175},
        {{20, kO}, {28, kO}, {36, kO}, {44, kO}, {52, kO}, {60, kO}, {68, kO}, {76, kI}, {80, kI}},
        -1, [](int id, const CObjectId& r) {
            return New<CWarSplitEvent>(id, r, O(0),
                                       std::array<CObjectId, 6>{O(1), O(2), O(3), O(4), O(5), O(6)},
                                       I(7), I(8));
        }));
    v.push_back(Row<CRenameEvent>(
        "CRenameEvent", 92, {55}, {{20, kO}, {28, kT}}, -1,
        [](int id, const CObjectId& r) { return New<CRenameEvent>(id, r, O(0), T(1)); }));
    // The name field covers offsets 40 to 103, so the first date starts at 104 and the second at
    // 112, and the record ends at 120.
    v.push_back(Row<CCreateLeaderEvent>(
        "CCreateLeaderEvent", 120, {122},
        {{20, kI}, {24, kI}, {28, kI}, {32, kO}, {40, kT}, {104, kD}, {112, kD}}, -1,
        [](int id, const CObjectId& r) {
            // The name is the fifth field and so takes T(4), between O(3) and D(5).
            const std::string name = T(4);
            return New<CCreateLeaderEvent>(id, r,
                                           SLeaderRecord{I(0), I(1), I(2), O(3), name, D(5), D(6)});
        }));
    {
        // The payer is field 0 at offset 20 and ends at 27. The values start at 32, so the four
        // bytes from 28 are a gap; 52 floats from there end exactly at the size of 240.
        std::vector<Field> fields = {{20, kO}};
        for (int i = 0; i < CCostEvent::kValueCount; ++i)
            fields.push_back({32 + 4 * i, kF});
        v.push_back(Row<CCostEvent>("CCostEvent", 240, {165, 429}, fields, -1,
                                    [](int id, const CObjectId& r) {
                                        // Numbering starts at Fl(1) because the payer has already
                                        // used k = 0.
                                        std::vector<float> values;
                                        for (int i = 0; i < CCostEvent::kValueCount; ++i)
                                            values.push_back(Fl(1 + i));
                                        return New<CCostEvent>(id, r, O(0), values);
                                    }));
    }
    // The date at 56 runs up to the name at 64, and the name's 64 bytes run up to the last int at
    // 128, which closes the record at 132.
    v.push_back(Row<CBuildUnitEvent>("CBuildUnitEvent", 132, {280},
                                     {{20, kO},
                                      {28, kO},
                                      {36, kI},
                                      {40, kI},
                                      {44, kI},
                                      {48, kI},
                                      {52, kI},
                                      {56, kD},
                                      {64, kT},
                                      {128, kI}},
                                     -1, [](int id, const CObjectId& r) {
                                         const std::string name = T(8);
                                         return New<CBuildUnitEvent>(
                                             id, r,
                                             SRecruitmentRecord{O(0), O(1), I(2), I(3), I(4), I(5),
                                                                I(6), D(7), name, I(9)});
                                     }));
    {
        // Six single ints come first, at 20 to 40, and take the numbers 0 to 5. The item lists
        // follow directly at 44.
        std::vector<Field> fields = {{20, kI}, {24, kI}, {28, kI}, {32, kI}, {36, kI}, {40, kI}};
        // Six lists of five ints lie one after the other, 20 bytes per list. The last slot, list 5
        // and slot 4, is at 44 + 100 + 16 = 160. The order of these pushes fixes the numbering, so
        // the list must remain the outer loop.
        for (int list = 0; list < 6; ++list)
            for (int slot = 0; slot < 5; ++slot)
                fields.push_back({44 + 20 * list + 4 * slot, kI});
        // The 6 single ints and 30 items have used the numbers 0 to 35, so this float is field 36
        // and the int after it field 37, matching Fl(36) and I(37) in the builder.
        fields.push_back({164, kF});
        fields.push_back({168, kI});
        v.push_back(Row<CDiplomaticActionEvent>(
            "CDiplomaticActionEvent", 172, {117}, fields, -1, [](int id, const CObjectId& r) {
                // The items start out empty and are filled by the loops below, with the same
                // numbering as the field list: list 5, slot 4 gets I(35).
                SDiplomaticAction a{I(0), I(1), I(2), I(3), I(4), I(5), {}, Fl(36), I(37)};
                for (int list = 0; list < 6; ++list)
                    for (int slot = 0; slot < 5; ++slot)
                        a.items[size_t(list)][size_t(slot)] = I(6 + 5 * list + slot);
                return New<CDiplomaticActionEvent>(id, r, a);
            }));
    }
    // The counted records, with and without entries.
    for (int n : {0, 3}) {
        // The two bytes of the count at 32 aren't listed as a field, because Expected writes them
        // from count and countOffset.
        std::vector<Field> fields = {{20, kI}, {24, kI}, {28, kB}, {29, kB}};
        // Entries start at 36, yet the size is 40 + 4 * n. Three entries end at 47 in a record of
        // 52 bytes, and an empty list still has 40 bytes, so the last four bytes are zero in both
        // cases.
        for (int i = 0; i < n; ++i)
            fields.push_back({36 + 4 * i, kI});
        Layout l = Row<CCreateCountryEvent>(
            "CCreateCountryEvent with " + std::to_string(n), 40 + 4 * n, {145}, fields, -1,
            [n](int id, const CObjectId& r) {
                // The provinces take the numbers from 4 on because they lie behind the two flags
                // in the record, although the constructor takes them before the flags.
                std::vector<int32_t> provinces;
                for (int i = 0; i < n; ++i)
                    provinces.push_back(I(4 + i));
                return New<CCreateCountryEvent>(id, r, I(0), I(1), provinces, B(2), B(3));
            });
        // Replaces the builder made by Row: the record's size depends on its count, so the bare
        // message has to be told n to come out at the size of the row.
        l.bare = [n](int id, const CObjectId& r) { return New<CCreateCountryEvent>(id, r, n); };
        l.count = n;
        l.countOffset = 32;
        v.push_back(std::move(l));
    }
    for (int n : {0, 5}) {
        // These are fields 0 to 13. Byte 59, after the three single bytes, belongs to no field.
        std::vector<Field> fields = {{20, kI}, {24, kO}, {32, kO}, {40, kI}, {44, kI},
                                     {48, kI}, {52, kI}, {56, kB}, {57, kB}, {58, kB},
                                     {60, kI}, {64, kF}, {68, kI}, {72, kI}};
        // The eight terms are single bytes at 76 to 83, numbered 14 to 21, and the count follows
        // them at 84.
        for (int i = 0; i < 8; ++i)
            fields.push_back({76 + i, kB});
        // A pair is two ints, so the list is described as 2 * n ints from 88 on, numbered from 22.
        // Five pairs end at 127 in a record of 136 bytes; the last eight bytes are zero, and an
        // empty list keeps those eight too.
        for (int i = 0; i < 2 * n; ++i)
            fields.push_back({88 + 4 * i, kI});
        Layout l = Row<CPeaceOfferEvent>("CPeaceOfferEvent with " + std::to_string(n), 96 + 8 * n,
                                         {194, 212}, fields, -1, [n](int id, const CObjectId& r) {
                                             SPeaceOfferRecord o{I(0),  O(1),   O(2),  I(3),  I(4),
                                                                 I(5),  I(6),   B(7),  B(8),  B(9),
                                                                 I(10), Fl(11), I(12), I(13), {}};
                                             for (int i = 0; i < 8; ++i)
                                                 o.terms[size_t(i)] = B(14 + i);
                                             // Pair i holds numbers 22 + 2 * i and 23 + 2 * i, in
                                             // step with the flat list of ints above. The last
                                             // pair, i = 4, holds I(30) and I(31) at offsets 120
                                             // and 124.
                                             std::vector<SPeaceOfferPair> pairs;
                                             for (int i = 0; i < n; ++i)
                                                 pairs.push_back({I(22 + 2 * i), I(23 + 2 * i)});
                                             return New<CPeaceOfferEvent>(id, r, o, pairs);
                                         });
        l.bare = [n](int id, const CObjectId& r) { return New<CPeaceOfferEvent>(id, r, n); };
        l.count = n;
        l.countOffset = 84;
        v.push_back(std::move(l));
    }
    return v;
}

// Type and id are different non-zero numbers, so both parts of the recipient can be seen in the
// header.
const CObjectId kRecipient(3, 5);

// The payload a record of the layout must hold: the header, each field's
// value at its offset, the list count, and zero everywhere else.
Bytes Expected(const Layout& l, int id) {
    // Starting from zeros is what puts the gaps under test: a message that leaves a stray byte
    // between two fields no longer compares equal.
    Bytes b(size_t(l.size), 0);
    // The message id is at 0, the recipient's type at 12 and its id at 16. The header bytes from 4
    // to 11, and 14 and 15, stay zero.
    PutLe(b, 0, uint32_t(id), 4);
    PutLe(b, 12, uint16_t(kRecipient.type), 2);
    PutLe(b, 16, uint32_t(kRecipient.id), 4);
    for (size_t k = 0; k < l.fields.size(); ++k)
        PutField(b, l.fields[k], int(k));
    // Rows without a list have a count of -1 and skip this; a count of 0 is written but changes
    // nothing in the zeroed buffer.
    if (l.count >= 0) PutLe(b, l.countOffset, uint16_t(l.count), 2);
    return b;
}

Bytes PayloadOf(const CZUEvent& m) {
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadSize());
}

Bytes Datagram(const CZUEvent& m) {
    // Without a wire copy the result is empty, so the caller fails on its size or on the missing
    // message instead of reading through a null pointer.
    std::unique_ptr<CWireEvent> wire = CZUEvent::MakeWireCopy(m);
    if (!wire) return {};
    // The bytes are copied out because the wire copy is destroyed when this function returns. They
    // include the four bytes that precede the payload, which is why the tests add 4 to payload
    // offsets.
    return Bytes(wire->GetBuffer(), wire->GetBuffer() + wire->GetDatagramSize());
}

class CommandMessages : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        // Set after the base class has done its own set-up, so this hook is the one in place when
        // the test body starts. It accepts player kHost and nobody else.
        MessageHooks().isSimulationPlayer = [](int player) { return player == kHost; };
    }
    // Takes the whole receiving path, from raw bytes to a message object. The tests below expect a
    // null result for a datagram that is refused.
    std::unique_ptr<CZUEvent> Receive(const Bytes& d) {
        return ReceiveDatagram(d.data(), d.size(), kHost);
    }
    // The hook and Receive share this number; if they used different ones, messages would no
    // longer come in under the player the hook accepts.
    static constexpr int kHost = 0;
};

TEST_F(CommandMessages, EveryLayoutTravelsByteForByte) {
    // For each id of each row the message is checked three ways: built with its fields, built
    // bare, and after a trip through the datagram.
    for (const Layout& l : Layouts()) {
        for (int id : l.ids) {
            SCOPED_TRACE(l.name + " " + std::to_string(id));
            const Bytes expected = Expected(l, id);

            std::unique_ptr<CZUEvent> m = l.build(id, kRecipient);
            // A wrong size ends the whole test here, since the byte comparisons that follow assume
            // the row's size.
            ASSERT_EQ(m->GetPayloadSize(), l.size);
            EXPECT_EQ(PayloadOf(*m), expected);
            EXPECT_TRUE(m->GetExecuteFlag());
            EXPECT_FALSE(m->GetSendFlag());
            // With an index the sender is the country whose number stands in that field. For
            // CWarEvent it is field 3, so the country number is I(3) = 0x14253647. Rows with -1
            // must report the null id.
            const CObjectId sender =
                l.senderField < 0 ? kNullId : CObjectId(kIdTypeCountry, I(l.senderField));
            EXPECT_EQ(m->GetSender(), sender);

            // The bare record: header, list count and zeros.
            std::unique_ptr<CZUEvent> bare = l.bare(id, kRecipient);
            ASSERT_EQ(bare->GetPayloadSize(), l.size);
            Bytes empty(size_t(l.size), 0);
            // The header is the same as in the filled message, so its 20 bytes are taken from
            // there; everything after it stays zero.
            std::memcpy(empty.data(), expected.data(), 20);
            // A counted record carries its count even without any entries filled in, because its
            // size was chosen from that count.
            if (l.count >= 0) PutLe(empty, l.countOffset, uint16_t(l.count), 2);
            EXPECT_EQ(PayloadOf(*bare), empty);

            // Over the wire and back: the same class, bytes and sender.
            const Bytes d = Datagram(*m);
            // The size is checked before the payload is cut out at byte 4, as the iterator
            // arithmetic below needs at least four bytes.
            ASSERT_EQ(d.size(), size_t(4 + l.size));
            EXPECT_EQ(Bytes(d.begin() + 4, d.end()), expected);
            std::unique_ptr<CZUEvent> received = Receive(d);
            ASSERT_NE(received, nullptr);
            // The class is worked out again from the received bytes, so this checks the mapping
            // from id and size to class.
            EXPECT_TRUE(l.isClass(*received)) << typeid(*received).name();
            EXPECT_EQ(PayloadOf(*received), expected);
            EXPECT_EQ(received->GetSender(), sender);
        }
    }
}

// The records whose fields a handler reads through record structs and lists.
TEST_F(CommandMessages, ReceivedRecordsReadBackTheirFields) {
    SPeaceOfferRecord o;
    o.country = 4;
    o.offer = CObjectId(4713, 9);
    o.war = CObjectId(4712, 2);
    o.from = 4;
    o.to = 7;
    // A negative number shows that the sign survives the trip through the bytes.
    o.further = -3;
    o.demanding = 1;
    o.value = 12.5f;
    o.terms[4] = 1;
    const SPeaceOfferPair pairs[] = {{101, 7}, {102, 4}};
    // The pointer returned by Receive owns the message; p below merely looks into it and is valid
    // as long as offer lives.
    auto offer = Receive(Datagram(CPeaceOfferEvent(212, CObjectId(3, 4), o, pairs)));
    auto* p = dynamic_cast<CPeaceOfferEvent*>(offer.get());
    ASSERT_NE(p, nullptr);
    SPeaceOfferRecord r = p->GetRecord();
    EXPECT_EQ(r.offer, o.offer);
    EXPECT_EQ(r.war, o.war);
    EXPECT_EQ(r.to, 7);
    EXPECT_EQ(r.further, -3);
    EXPECT_EQ(r.demanding, 1);
    EXPECT_EQ(r.value, 12.5f);
    EXPECT_EQ(r.terms, o.terms);
    ASSERT_EQ(p->GetPairCount(), 2);
    EXPECT_EQ(p->GetPair(1).province, 102);
    EXPECT_EQ(p->GetPair(1).owner, 4);
    EXPECT_EQ(p->GetPair(2).province, 0); // beyond the list

    const int32_t provinces[] = {17, 18, 19};
    auto created =
        Receive(Datagram(CCreateCountryEvent(145, CObjectId(3, 2), 60, 2, provinces, 1, 0)));
    auto* c = dynamic_cast<CCreateCountryEvent*>(created.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetNew(), 60);
    EXPECT_EQ(c->GetOld(), 2);
    EXPECT_EQ(c->GetFirstFlag(), 1);
    ASSERT_EQ(c->GetProvinceCount(), 3);
    EXPECT_EQ(c->GetProvince(2), 19);
    // The list has three entries, 0 to 2, so index 3 is the first one past the end and reads as 0.
    EXPECT_EQ(c->GetProvince(3), 0);

    SDiplomaticAction a;
    a.action = 21;
    a.sender = 3;
    a.target = 9;
    // This and the next line set the last and the first of the 30 slots, so an error in the list
    // or slot stride would move at least one of them.
    a.items[5][4] = 77;
    a.items[0][0] = 5;
    a.money = -40.0f;
    a.value2 = 8;
    auto action = Receive(Datagram(CDiplomaticActionEvent(117, CObjectId(3, 9), a)));
    auto* da = dynamic_cast<CDiplomaticActionEvent*>(action.get());
    ASSERT_NE(da, nullptr);
    SDiplomaticAction back = da->GetAction();
    EXPECT_EQ(back.items, a.items);
    EXPECT_EQ(back.money, -40.0f);
    EXPECT_EQ(back.value2, 8);
    // By the layout's formula this slot lies at 44 + 20 * 5 + 4 * 4 = 160, and reading an int at
    // the offset ItemOffset returns must find the same 77.
    EXPECT_EQ(da->GetInt(CDiplomaticActionEvent::ItemOffset(5, 4)), 77);
    // Lists are numbered 0 to 5, so 6 is the first invalid one and gives -1 instead of an offset
    // into the fields behind the lists.
    EXPECT_EQ(CDiplomaticActionEvent::ItemOffset(6, 0), -1);

    SNewUnitRecord u;
    u.province = 300;
    u.creationDate = CDate(4, 2, 1850);
    u.unit = CObjectId(4712, 40);
    u.leader = CObjectId(4712, 41);
    auto army = Receive(Datagram(CCreateArmyEvent(98, CObjectId(3, 1), u)));
    auto* ca = dynamic_cast<CCreateArmyEvent*>(army.get());
    ASSERT_NE(ca, nullptr);
    SNewUnitRecord ub = ca->GetRecord();
    EXPECT_EQ(ub.province, 300);
    EXPECT_EQ(ub.creationDate, u.creationDate);
    EXPECT_EQ(ub.unit, u.unit);
    EXPECT_EQ(ub.leader, u.leader);
    // The agent was not set above, so an id left at its default has to come back as null.
    EXPECT_TRUE(ub.agent.IsNull());

    SDivisionRecord dv;
    dv.division = CObjectId(4712, 3);
    dv.days = 30;
    dv.strengthFactor = 0.5f;
    dv.pop = CObjectId(4712, 8);
    dv.partisan = 1;
    auto division = Receive(Datagram(CCreateUnitEvent(100, CObjectId(3, 1), dv)));
    auto* cu = dynamic_cast<CCreateUnitEvent*>(division.get());
    ASSERT_NE(cu, nullptr);
    SDivisionRecord db = cu->GetRecord();
    EXPECT_EQ(db.division, dv.division);
    EXPECT_EQ(db.days, 30);
    EXPECT_EQ(db.strengthFactor, 0.5f);
    EXPECT_EQ(db.pop, dv.pop);
    EXPECT_EQ(db.partisan, 1);

    // Four values for a record with room for 52: the rest must read as 0, as the check of index 51
    // shows.
    const float cost[] = {100.0f, 2.0f, 0.0f, 9.0f};
    CCostEvent pay(165, kCountryExecutorId, CObjectId(3, 4), cost);
    EXPECT_EQ(pay.GetValue(3), 9.0f);
    EXPECT_EQ(pay.GetValue(51), 0.0f);
    EXPECT_EQ(pay.GetValue(52), 0.0f); // beyond the record
    // More values than the record holds: the first 52 are written, and
    // nothing past the message's end.
    std::vector<float> many(60);
    // The added half makes each value non-zero and different from its index; the last one that
    // fits, at index 51, is 51.5.
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<float>(i) + 0.5f;
    CCostEvent full(165, kCountryExecutorId, CObjectId(3, 4), many);
    // The size is fixed, so 60 values must not make the message any longer than four do.
    EXPECT_EQ(full.GetPayloadSize(), CCostEvent::kSize);
    for (int i : {0, 1, 50, 51})
        EXPECT_EQ(full.GetValue(i), many[size_t(i)]) << i;
    EXPECT_EQ(full.GetPayer(), CObjectId(3, 4));
}

// The colony claim travels as its 32-byte request and its 24-byte execute
// message, and each size comes back as its own class.
TEST_F(CommandMessages, ColonyClaimAtBothSizes) {
    // Both messages carry id 141, so the payload size is all that tells the receiver which class
    // to make.
    CColonyClaimEvent request(141, kCountryExecutorId, CObjectId(3, 7), 12);
    CValueEvent execute(141, CObjectId(3, 7), 840);
    EXPECT_EQ(request.GetPayloadSize(), 32);
    EXPECT_EQ(execute.GetPayloadSize(), 24);
    auto r = Receive(Datagram(request));
    auto e = Receive(Datagram(execute));
    ASSERT_TRUE(r && e);
    auto* claim = dynamic_cast<CColonyClaimEvent*>(r.get());
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->GetCountry(), CObjectId(3, 7));
    EXPECT_EQ(claim->GetArea(), 12);
    auto* value = dynamic_cast<CValueEvent*>(e.get());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValue(), 840);
    // Any other size is refused.
    Bytes odd = Datagram(request);
    // Cuts the datagram to 32 bytes, the four leading bytes plus a payload of 28, a size that
    // neither class uses.
    odd.resize(32);
    // The length field has to match the shortened buffer, or the datagram could be refused for
    // being cut off and not for its size. It counts what follows its own two bytes: 32 - 2 = 30.
    PutLe(odd, 0, 30, 2); // a 28-byte payload
    EXPECT_EQ(Receive(odd), nullptr);
}

// A counted record arrives only with the size its count gives.
TEST_F(CommandMessages, CountsThatDisagreeWithTheSizeAreDropped) {
    const int32_t provinces[] = {1, 2, 3};
    const SPeaceOfferPair pairs[] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
    // Each case owns a copy of its datagram, so patching the count in one leaves the others as
    // they were. The offset is relative to the payload.
    struct Case {
        const char* name;
        Bytes datagram;
        int countOffset;
        int count;
    };
    std::vector<Case> cases;
    const Bytes country =
        Datagram(CCreateCountryEvent(145, CObjectId(3, 1), 60, 1, provinces, 0, 0));
    const Bytes offer =
        Datagram(CPeaceOfferEvent(194, kDiplomacyExecutorId, SPeaceOfferRecord{}, pairs));
    // The real list has three entries in 52 bytes. Four would need 56 bytes, so the count reaches
    // past the data.
    cases.push_back({"country list promising four", country, 32, 4});
    // The largest count two bytes can hold would need 40 + 4 * 65535 = 262180 bytes, a size that
    // itself no longer fits in 16 bits.
    cases.push_back({"country list promising 65535", country, 32, 0xFFFF});
    // Two entries would need 48 bytes, fewer than there are. A count that is too small must be
    // refused as well, not just one that runs past the end.
    cases.push_back({"country list promising two", country, 32, 2});
    // Five pairs make a payload of 136 bytes; six would need 144 and the four of the next case
    // 128, so the offer is tested on both sides of its true count.
    cases.push_back({"peace offer promising six", offer, 84, 6});
    cases.push_back({"peace offer promising four", offer, 84, 4});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shows that the count patched in below is the one reason for the refusal that follows.
        ASSERT_NE(Receive(c.datagram), nullptr); // untouched it passes
        // Overwrites the count alone. The extra 4 skips the bytes in front of the payload, and the
        // length stays as it was.
        PutLe(c.datagram, 4 + c.countOffset, uint16_t(c.count), 2);
        // The two receiving steps are called one by one here because Receive returns just the
        // message and not the reason it was refused.
        std::unique_ptr<CWireEvent> wire =
            CWireEvent::FromWire(c.datagram.data(), c.datagram.size());
        // The length still agrees with the buffer, so this first step succeeds and the wrong count
        // is left for CreateEventFromWire to find.
        ASSERT_NE(wire, nullptr);
        // Starts as Accepted so that the check for WrongCount can't pass unless the call below has
        // set it.
        EReceiveResult result = EReceiveResult::Accepted;
        EXPECT_EQ(CreateEventFromWire(*wire, &result), nullptr);
        EXPECT_EQ(result, EReceiveResult::WrongCount);
    }
}

// Names are cut to 63 characters and a NUL when written; a received name
// field without its NUL is refused.
TEST_F(CommandMessages, NameFieldsEndWithANul) {
    // At 80 characters the name is longer than the whole 64-byte field, so copying it uncut would
    // overwrite what follows.
    const std::string longName(80, 'x');
    struct Case {
        const char* name;
        // Holding a unique_ptr makes Case movable but not copyable, so the cases are pushed one at
        // a time; a braced list for the vector would have to copy them.
        std::unique_ptr<CZUEvent> m;
        int offset;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"rename", New<CRenameEvent>(55, CObjectId(3, 1), CObjectId(4712, 2), longName), 28});
    SLeaderRecord leader;
    leader.name = longName;
    cases.push_back({"leader", New<CCreateLeaderEvent>(122, CObjectId(3, 1), leader), 40});
    SRecruitmentRecord unit;
    unit.name = longName;
    cases.push_back({"recruitment", New<CBuildUnitEvent>(280, kCountryExecutorId, unit), 64});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.m->GetText(c.offset, 64), std::string(63, 'x'));
        // The last byte of the field holds the NUL, at offset + 63. For the rename message this is
        // 28 + 63 = 91, the last byte of its payload.
        EXPECT_EQ(c.m->GetByte(c.offset + 63), 0);
        Bytes d = Datagram(*c.m);
        auto received = Receive(d);
        // The unchanged datagram has to pass first, so that the later refusal can be put down to
        // the one byte changed.
        ASSERT_NE(received, nullptr);
        EXPECT_EQ(received->GetText(c.offset, 64), std::string(63, 'x'));
        // Replaces the NUL, leaving 64 characters with no end inside the field. In the rename
        // datagram this is byte 4 + 28 + 63 = 95, the last of 96, where a reader looking for the
        // NUL would leave the buffer.
        d[size_t(4 + c.offset + 63)] = 'x'; // the field runs to its end
        EXPECT_EQ(Receive(d), nullptr);
    }
}

} // namespace
