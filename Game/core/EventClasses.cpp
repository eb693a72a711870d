// Creating constructors of the message classes the core builds.
#include "core/EventClasses.h"

#include <algorithm>
#include <cstring>

#include "core/LayerList.h"

int CAnimationTickEvent::Route() {
    // With no layer list the tick reaches nobody and 0 is returned.
    return g_pLayerList ? g_pLayerList->Broadcast(this) : 0;
}

namespace {

int ClampCount(size_t n, int max) {
    // Compares as size_t before narrowing, so a huge length can't turn into a negative int.
    return static_cast<int>(std::min(n, size_t(max)));
}

} // namespace

// The count includes the NUL: text stops at its first NUL or at kMaxText, so "hello" gives n = 6.
CChatEvent::CChatEvent(std::string_view text, int32_t player, const CObjectId& recipient)
    : CCatalogueEvent(kId, recipient,
                      ClampCount(text.substr(0, text.find('\0')).size(), kMaxText) + 1) {
    const int n = GetU16(kCountOffset);
    SetInt(kPlayerOffset, player);
    if (n > 1) std::memcpy(m_Payload + kTextOffset, text.data(), size_t(n - 1));
}

std::string CChatEvent::GetText() const {
    // The stored count is capped by the room after kTextOffset, so an oversized one can't read
    // past the payload.
    int n = GetU16(kCountOffset);
    return CZUEvent::GetText(kTextOffset, std::min(n, GetPayloadCapacity() - kTextOffset));
}

CScenarioEvent::CScenarioEvent(int32_t value, std::string_view fileName, int32_t value2,
                               int32_t value3)
    : CCatalogueEvent(kId, kGameId) {
    m_Marker = 0;
    SetInt(20, value);
    SetText(kNameOffset, kNameWidth, fileName);
    SetInt(152, value2);
    SetInt(156, value3);
}

int MaxListEntries(ECountedList list) {
    SCountedLayout l = GetCountedLayout(list);
    // Division rounds down to whole entries: a UnitPath allows (65533 - 38) / 2 = 32747.
    return (kMaxWirePayload - l.fixedPart) / l.entrySize;
}

CUnitMovePathEvent::CUnitMovePathEvent(const CObjectId& unit, int flag,
                                       std::span<const uint16_t> provinces)
    : CCatalogueEvent(kId, unit,
                      ClampCount(provinces.size(), MaxListEntries(ECountedList::UnitPath))) {
    // Only the low byte of flag is kept; -1 is stored as 255.
    SetU16(kFlagOffset, static_cast<uint8_t>(flag));
    // Loops over the clamped count, not provinces.size(); surplus steps are dropped.
    const int n = GetStepCount();
    for (int i = 0; i < n; ++i)
        SetU16(kStepsOffset + 2 * i, provinces[size_t(i)]);
}

CByteListEvent::CByteListEvent(const CObjectId& recipient, std::span<const uint8_t> bytes)
    : CCatalogueEvent(kId, recipient,
                      ClampCount(bytes.size(), MaxListEntries(ECountedList::ByteList))) {
    const int n = GetCount();
    // An empty span may hold a null pointer, which memcpy must not get.
    if (n > 0) std::memcpy(m_Payload + kBytesOffset, bytes.data(), size_t(n));
}
