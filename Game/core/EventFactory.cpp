// Receive factory and the checks on received messages.
#include "core/EventFactory.h"

#include <cstdio>
#include <cstring>

#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"

namespace {

// Country table indexes 0..296 ({3, -1} addresses all countries) and province
// slots 0..2867.
constexpr int kCountrySlots = 297;
constexpr int kProvinceSlots = 2868;

constexpr int kIdChat = 0;
constexpr int kIdKill = 158;
constexpr int kIdRename = 55;
constexpr int kIdCallToArms = 178;
constexpr int kIdFileChunk = 273;
constexpr int kCallerOffset = 52; // the calling country of a call to arms
constexpr int kChunkLengthOffset = 2072;
constexpr int kMaxChunk = 2048;

// Session notices that every player sends: chat, its country choice, boot-up
// ready, player start, ping, file request and chunk acknowledgement.
bool IsAnyPlayerMessage(int id) {
    switch (id) {
    case kIdChat:
    case 3:
    case 11:
    case 263:
    case 270:
    case 271:
    case 274:
        return true;
    default:
        return false;
    }
}

bool HasNul(const CZUEvent& m, int offset, int width) {
    const uint8_t* p = m.GetPayload();
    if (offset < 0 || width <= 0 || offset + width > m.GetPayloadCapacity()) return false;
    return std::memchr(p + offset, 0, size_t(width)) != nullptr;
}

EReceiveResult CheckRecord(const CZUEvent& wire, const SEventGroup& group) {
    const int size = wire.GetPayloadSize();
    if (group.list == ECountedList::None) {
        if (size != group.size && !(group.altSize && size == group.altSize))
            return EReceiveResult::WrongSize;
    } else {
        SCountedLayout l = GetCountedLayout(group.list);
        if (size < l.fixedPart) return EReceiveResult::WrongCount;
        if (size != CountedPayloadSize(group.list, wire.GetU16(l.countOffset)))
            return EReceiveResult::WrongCount;
    }
    if (group.textOffset && !HasNul(wire, group.textOffset, group.textLength))
        return EReceiveResult::Unterminated;
    if (group.list == ECountedList::ChatText) {
        int n = wire.GetU16(CChatEvent::kCountOffset);
        if (n < 1 || wire.GetByte(CChatEvent::kTextOffset + n - 1) != 0)
            return EReceiveResult::Unterminated;
    }
    if (group.firstId == kIdFileChunk) {
        int length = wire.GetInt(kChunkLengthOffset);
        if (length < 1 || length > kMaxChunk) return EReceiveResult::BadField;
    }
    return EReceiveResult::Accepted;
}

EReceiveResult CheckRecipient(const CObjectId& recipient) {
    if (recipient.type == kIdTypeCountry && (recipient.id < -1 || recipient.id >= kCountrySlots))
        return EReceiveResult::BadRecipient;
    if (recipient.type == kIdTypeProvince && (recipient.id < 0 || recipient.id >= kProvinceSlots))
        return EReceiveResult::BadRecipient;
    return EReceiveResult::Accepted;
}

// The concrete class of the id's group.
std::unique_ptr<CZUEvent> Build(const CWireEvent& wire, const SEventGroup& group) {
    const int size = wire.GetPayloadSize();
    switch (group.firstId) {
    case 0:
        return std::make_unique<CChatEvent>(wire, size);
    case 1:
        return std::make_unique<CSimpleEvent>(wire, size);
    case 2:
        return std::make_unique<CScenarioEvent>(wire, size);
    case 23:
        return std::make_unique<CDateEvent>(wire, size);
    case 49:
        return std::make_unique<CUnitMovePathEvent>(wire, size);
    case 63:
        return std::make_unique<CValueEvent>(wire, size);
    case 122:
        return std::make_unique<CCreateLeaderEvent>(wire, size);
    case 194:
        return std::make_unique<CPeaceOfferEvent>(wire, size);
    case 277:
        return std::make_unique<CByteListEvent>(wire, size);
    default:
        return std::make_unique<CCatalogueEvent>(wire, size);
    }
}

} // namespace

const char* ReceiveResultText(EReceiveResult result) {
    switch (result) {
    case EReceiveResult::Accepted:
        return "accepted";
    case EReceiveResult::Malformed:
        return "malformed datagram";
    case EReceiveResult::UnknownId:
        return "unknown id";
    case EReceiveResult::LocalOnly:
        return "id without network support";
    case EReceiveResult::KillMessage:
        return "kill message from the network";
    case EReceiveResult::WrongSize:
        return "payload size differs from the record";
    case EReceiveResult::WrongCount:
        return "payload size differs from the list count";
    case EReceiveResult::Unterminated:
        return "text without its terminating NUL";
    case EReceiveResult::BadRecipient:
        return "recipient out of range";
    case EReceiveResult::BadField:
        return "field out of range";
    case EReceiveResult::NotFromSender:
        return "not accepted from this sender";
    }
    return "?";
}

std::mutex& NetlogMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<CZUEvent> CreateEventFromWire(const CWireEvent& wire, EReceiveResult* result) {
    std::lock_guard<std::mutex> lock(NetlogMutex());
    auto fail = [&](EReceiveResult r) {
        if (result) *result = r;
        return nullptr;
    };
    const int id = wire.GetId();
    if (!IsEventId(id)) return fail(EReceiveResult::UnknownId);
    const SEventGroup* group = GetEventGroup(id);
    if (!group) return fail(EReceiveResult::LocalOnly);
    if (id == kIdKill) return fail(EReceiveResult::KillMessage);
    if (EReceiveResult r = CheckRecord(wire, *group); r != EReceiveResult::Accepted) return fail(r);
    if (EReceiveResult r = CheckRecipient(wire.GetRecipient()); r != EReceiveResult::Accepted)
        return fail(r);
    if (result) *result = EReceiveResult::Accepted;
    return Build(wire, *group);
}

EReceiveResult CheckSender(const CZUEvent& message, int senderPlayer) {
    const CMessageHooks& hooks = MessageHooks();
    if (hooks.isSimulationPlayer && hooks.isSimulationPlayer(senderPlayer))
        return EReceiveResult::Accepted;

    const int id = message.GetId();
    if (IsAnyPlayerMessage(id)) return EReceiveResult::Accepted;

    const CObjectId recipient = message.GetRecipient();
    // Requests go to the host's executors, which check them there.
    if (recipient.type == kIdTypeHostExecutor && !(recipient == kSessionReceiverExecId))
        return EReceiveResult::Accepted;

    const int own = hooks.countryOfPlayer ? hooks.countryOfPlayer(senderPlayer) : -1;
    if (own >= 0 && own < kCountrySlots) {
        // Commands that need no check go straight to the issuing country.
        if (recipient == CObjectId(kIdTypeCountry, own)) return EReceiveResult::Accepted;
        // A call to arms goes to each ally of the calling country.
        if (id == kIdCallToArms && message.GetInt(kCallerOffset) == own)
            return EReceiveResult::Accepted;
    }
    // A unit or division renamed from its window goes to the object itself.
    if (id == kIdRename && static_cast<uint16_t>(recipient.type) >= uint16_t(kIdTypeFirstPlayer))
        return EReceiveResult::Accepted;
    return EReceiveResult::NotFromSender;
}

std::unique_ptr<CZUEvent> ReceiveDatagram(const void* data, size_t size, int senderPlayer) {
    char line[160];
    std::unique_ptr<CWireEvent> wire = CWireEvent::FromWire(data, size);
    if (!wire) {
        std::snprintf(line, sizeof line, "Dropped a datagram of %zu bytes from player %d: %s", size,
                      senderPlayer, ReceiveResultText(EReceiveResult::Malformed));
        NetLogLine(line);
        return nullptr;
    }
    EReceiveResult result = EReceiveResult::Accepted;
    std::unique_ptr<CZUEvent> message = CreateEventFromWire(*wire, &result);
    if (message) result = CheckSender(*message, senderPlayer);
    if (result != EReceiveResult::Accepted) {
        std::snprintf(line, sizeof line, "Dropped message %d (%s) from player %d: %s",
                      wire->GetId(), GetEventName(wire->GetId()).c_str(), senderPlayer,
                      ReceiveResultText(result));
        NetLogLine(line);
        return nullptr;
    }
    return message;
}
