// Constructors and record readers of the country's command messages.
#include "core/CommandEvents.h"

#include <algorithm>
#include <cstring>

#include "core/ByteOrder.h"

namespace {

// The limit is applied before the cast to int, so a huge size cannot turn negative. Callers must
// then fill only as many entries as the record's count says, not as many as they were given.
int ListCount(size_t n, ECountedList list) {
    return static_cast<int>(std::min(n, size_t(MaxListEntries(list))));
}

// Negative counts become 0 before the conversion to size_t; otherwise -1 would wrap to a huge
// number and give the longest list instead of an empty one.
int ListCount(int n, ECountedList list) {
    return ListCount(size_t(std::max(n, 0)), list);
}

} // namespace

// The delegated constructor supplies the zero-filled record, so bytes that no setter touches, here
// 69 to 71 after the partisan byte, go out as zero. The other record constructors below build on
// the same step.
CCreateUnitEvent::CCreateUnitEvent(int32_t id, const CObjectId& recipient, const SDivisionRecord& d)
    : CCreateUnitEvent(id, recipient) {
    SetObjectId(kDivisionOffset, d.division);
    SetInt(kUnitTypeOffset, d.unitType);
    SetInt(kExtraTypeOffset, d.extraType);
    SetInt(kProvinceOffset, d.province);
    SetInt(kCultureOffset, d.culture);
    SetInt(kQualityOffset, d.quality);
    SetInt(kModelOffset, d.model);
    SetInt(kDaysOffset, d.days);
    SetFloat(kStrengthOffset, d.strengthFactor);
    SetObjectId(kPopOffset, d.pop);
    SetByte(kPartisanOffset, d.partisan);
}

// Mirror of the constructor above: each field is read with the same type and offset it was written
// with. A new field needs its offset, a setter there and a getter here, or it is lost on the way.
SDivisionRecord CCreateUnitEvent::GetRecord() const {
    SDivisionRecord d;
    d.division = GetObjectId(kDivisionOffset);
    d.unitType = GetInt(kUnitTypeOffset);
    d.extraType = GetInt(kExtraTypeOffset);
    d.province = GetInt(kProvinceOffset);
    d.culture = GetInt(kCultureOffset);
    d.quality = GetInt(kQualityOffset);
    d.model = GetInt(kModelOffset);
    d.days = GetInt(kDaysOffset);
    d.strengthFactor = GetFloat(kStrengthOffset);
    d.pop = GetObjectId(kPopOffset);
    d.partisan = GetByte(kPartisanOffset);
    return d;
}

// Also builds the fleet record, whose class passes its fields straight through. Bytes 24 to 27,
// between the province and the date, are left at zero.
CCreateArmyEvent::CCreateArmyEvent(int32_t id, const CObjectId& recipient, const SNewUnitRecord& u)
    : CCreateArmyEvent(id, recipient) {
    SetInt(kProvinceOffset, u.province);
    SetDate(kDateOffset, u.date);
    SetObjectId(kAgentOffset, u.agent);
    SetDate(kCreationDateOffset, u.creationDate);
    SetObjectId(kUnitOffset, u.unit);
    SetObjectId(kSecondIdOffset, u.secondId);
    SetObjectId(kLeaderOffset, u.leader);
}

SNewUnitRecord CCreateArmyEvent::GetRecord() const {
    SNewUnitRecord u;
    u.province = GetInt(kProvinceOffset);
    u.date = GetDate(kDateOffset);
    u.agent = GetObjectId(kAgentOffset);
    u.creationDate = GetDate(kCreationDateOffset);
    u.unit = GetObjectId(kUnitOffset);
    u.secondId = GetObjectId(kSecondIdOffset);
    u.leader = GetObjectId(kLeaderOffset);
    return u;
}

CWarSplitEvent::CWarSplitEvent(int32_t id, const CObjectId& recipient, const CObjectId& war,
                               const std::array<CObjectId, kNewIdCount>& newIds, int32_t a,
                               int32_t b)
    : CWarSplitEvent(id, recipient) {
    SetObjectId(kWarOffset, war);
    // Object ids take 8 bytes each: the last one, i = 5, lies at 28 + 40 = 68 and ends at 76,
    // exactly where country A begins.
    for (int i = 0; i < kNewIdCount; ++i)
        SetObjectId(kNewIdsOffset + 8 * i, newIds[size_t(i)]);
    SetInt(kCountryAOffset, a);
    SetInt(kCountryBOffset, b);
}

CCreateLeaderEvent::CCreateLeaderEvent(int32_t id, const CObjectId& recipient,
                                       const SLeaderRecord& leader)
    : CCreateLeaderEvent(id, recipient) {
    SetInt(kPersonalityOffset, leader.personality);
    SetInt(kBackgroundOffset, leader.background);
    SetInt(kTypeOffset, leader.type);
    SetObjectId(kLeaderOffset, leader.id);
    // The name field fills bytes 40 to 103, so the end date at 104 follows directly; changing the
    // width means moving both dates and the record size.
    SetText(kNameOffset, kNameWidth, leader.name);
    SetDate(kEndDateOffset, leader.endDate);
    SetDate(kStartDateOffset, leader.startDate);
}

CCostEvent::CCostEvent(int32_t id, const CObjectId& recipient, const CObjectId& payer,
                       std::span<const float> values)
    : CCostEvent(id, recipient) {
    SetObjectId(kPayerOffset, payer);
    // Capped at 52, which fills the record exactly: 32 + 4 * 52 = 240 bytes. A shorter span leaves
    // the remaining values at the zeros of the new record.
    const int n = static_cast<int>(std::min(values.size(), size_t(kValueCount)));
    // The values lie one after the other: with room for all of them, each is
    // stored as SetValue stores it, without asking for the room each time.
    if (!InRange(kValuesOffset, 4 * n)) {
        // Without room for the whole run, each value goes through the setter, which does its own
        // index check.
        for (int i = 0; i < n; ++i)
            SetValue(i, values[size_t(i)]);
        return;
    }
    // Direct writes from here on bypass the setters, so they rely on the range test above having
    // covered all 4 * n bytes.
    uint8_t* out = m_Payload + kValuesOffset;
    for (int i = 0; i < n; ++i) {
        uint32_t bits;
        // Copies the float's bits unchanged instead of converting the number; the store then fixes
        // the byte order whatever the host's is. For example 1.0f has the bits 0x3F800000 and is
        // written as 00 00 80 3F.
        std::memcpy(&bits, &values[size_t(i)], sizeof bits);
        StoreLe32(out + 4 * i, bits);
    }
}

CBuildUnitEvent::CBuildUnitEvent(int32_t id, const CObjectId& recipient,
                                 const SRecruitmentRecord& u)
    : CBuildUnitEvent(id, recipient) {
    SetObjectId(kCountryOffset, u.country);
    SetObjectId(kRecruitmentOffset, u.recruitment);
    SetInt(kUnitTypeOffset, u.unitType);
    SetInt(kExtraTypeOffset, u.extraType);
    SetInt(kLocationOffset, u.location);
    SetInt(kCultureOffset, u.culture);
    SetInt(kQualityOffset, u.quality);
    SetDate(kCompletionOffset, u.completion);
    // Bytes 64 to 127 hold the name, and the model follows at 128 as the last field of the
    // 132-byte record.
    SetText(kNameOffset, kNameWidth, u.name);
    SetInt(kModelOffset, u.model);
}

// A negative count gives an empty list, and a count above the limit a shorter one, so a caller
// filling the record should loop to GetProvinceCount rather than to its own number.
CCreateCountryEvent::CCreateCountryEvent(int32_t id, const CObjectId& recipient, int count)
    : CCatalogueEvent(id, recipient, ListCount(count, ECountedList::CountryList)) {}

CCreateCountryEvent::CCreateCountryEvent(int32_t id, const CObjectId& recipient, int32_t newIndex,
                                         int32_t oldIndex, std::span<const int32_t> provinces,
                                         uint8_t firstFlag, uint8_t secondFlag)
    : CCatalogueEvent(id, recipient, ListCount(provinces.size(), ECountedList::CountryList)) {
    SetInt(kNewOffset, newIndex);
    SetInt(kOldOffset, oldIndex);
    SetByte(kFirstFlagOffset, firstFlag);
    SetByte(kSecondFlagOffset, secondFlag);
    // Read back from the record, where the base constructor has already stored the capped count,
    // so a span longer than the limit loses its tail. Three provinces lie at 36, 40 and 44 in a
    // record of 52 bytes.
    const int n = GetProvinceCount();
    for (int i = 0; i < n; ++i)
        SetInt(kProvincesOffset + 4 * i, provinces[size_t(i)]);
}

CDiplomaticActionEvent::CDiplomaticActionEvent(int32_t id, const CObjectId& recipient,
                                               const SDiplomaticAction& a)
    : CDiplomaticActionEvent(id, recipient) {
    SetInt(kActionOffset, a.action);
    SetInt(kAnswerOffset, a.answer);
    SetInt(kSenderOffset, a.sender);
    SetInt(kTargetOffset, a.target);
    SetInt(kResultOffset, a.result);
    SetInt(kExtraOffset, a.extra);
    // The lists lie one after the other. List 1, slot 2 is at 44 + 20 + 8 = 72; the last item,
    // list 5, slot 4, is at 160 and ends where the money begins.
    for (int list = 0; list < SDiplomaticAction::kItemLists; ++list)
        for (int slot = 0; slot < SDiplomaticAction::kItemsPerList; ++slot)
            SetInt(ItemOffset(list, slot), a.items[size_t(list)][size_t(slot)]);
    SetFloat(kMoneyOffset, a.money);
    SetInt(kValue2Offset, a.value2);
}

SDiplomaticAction CDiplomaticActionEvent::GetAction() const {
    SDiplomaticAction a;
    a.action = GetInt(kActionOffset);
    a.answer = GetInt(kAnswerOffset);
    a.sender = GetInt(kSenderOffset);
    a.target = GetInt(kTargetOffset);
    a.result = GetInt(kResultOffset);
    a.extra = GetInt(kExtraOffset);
    // Uses the same ItemOffset as the constructor, so both directions agree on where each item
    // lies.
    for (int list = 0; list < SDiplomaticAction::kItemLists; ++list)
        for (int slot = 0; slot < SDiplomaticAction::kItemsPerList; ++slot)
            a.items[size_t(list)][size_t(slot)] = GetInt(ItemOffset(list, slot));
    a.money = GetFloat(kMoneyOffset);
    a.value2 = GetInt(kValue2Offset);
    return a;
}

// Same count rule as the country record: negative means empty, too many is cut to the limit for
// peace offers.
CPeaceOfferEvent::CPeaceOfferEvent(int32_t id, const CObjectId& recipient, int count)
    : CCatalogueEvent(id, recipient, ListCount(count, ECountedList::PeaceOffer)) {}

CPeaceOfferEvent::CPeaceOfferEvent(int32_t id, const CObjectId& recipient,
                                   const SPeaceOfferRecord& o,
                                   std::span<const SPeaceOfferPair> pairs)
    : CCatalogueEvent(id, recipient, ListCount(pairs.size(), ECountedList::PeaceOffer)) {
    SetInt(kCountryOffset, o.country);
    SetObjectId(kOfferOffset, o.offer);
    SetObjectId(kWarOffset, o.war);
    SetInt(kFromOffset, o.from);
    SetInt(kToOffset, o.to);
    SetInt(kTypeOffset, o.type);
    SetInt(kFurtherOffset, o.further);
    SetByte(kSeparateFromOffset, o.separateFrom);
    SetByte(kSeparateToOffset, o.separateTo);
    SetByte(kDemandingOffset, o.demanding);
    SetInt(kYearsOffset, o.years);
    SetFloat(kValueOffset, o.value);
    SetInt(kCostOffset, o.cost);
    SetInt(kContinentOffset, o.continent);
    // One byte per term, in the order of the terms array, filling 76 to 83 up to the pair count at
    // 84. Reordering the array would change the meaning of the message.
    for (int i = 0; i < SPeaceOfferRecord::kTermCount; ++i)
        SetByte(kTermsOffset + i, o.terms[size_t(i)]);
    const int n = GetPairCount();
    for (int i = 0; i < n; ++i) {
        // A pair takes 8 bytes, province first and owner 4 bytes later: pair 2 has its province at
        // 104 and its owner at 108.
        SetInt(kPairsOffset + 8 * i, pairs[size_t(i)].province);
        SetInt(kPairsOffset + 8 * i + 4, pairs[size_t(i)].owner);
    }
}

// Returns the fixed fields only; the provinces are fetched one by one with GetPair, up to
// GetPairCount.
SPeaceOfferRecord CPeaceOfferEvent::GetRecord() const {
    SPeaceOfferRecord o;
    o.country = GetInt(kCountryOffset);
    o.offer = GetObjectId(kOfferOffset);
    o.war = GetObjectId(kWarOffset);
    o.from = GetInt(kFromOffset);
    o.to = GetInt(kToOffset);
    o.type = GetInt(kTypeOffset);
    o.further = GetInt(kFurtherOffset);
    o.separateFrom = GetByte(kSeparateFromOffset);
    o.separateTo = GetByte(kSeparateToOffset);
    o.demanding = GetByte(kDemandingOffset);
    o.years = GetInt(kYearsOffset);
    o.value = GetFloat(kValueOffset);
    o.cost = GetInt(kCostOffset);
    o.continent = GetInt(kContinentOffset);
    for (int i = 0; i < SPeaceOfferRecord::kTermCount; ++i)
        o.terms[size_t(i)] = GetByte(kTermsOffset + i);
    return o;
}

SPeaceOfferPair CPeaceOfferEvent::GetPair(int i) const {
    // The list's length comes from the record itself, and an index equal to it is already outside.
    // The zero pair returned then looks like a stored pair of zeros, so callers should go by the
    // count and not by the result.
    if (i < 0 || i >= GetPairCount()) return {};
    return {GetInt(kPairsOffset + 8 * i), GetInt(kPairsOffset + 8 * i + 4)};
}
