// Receive factory and the checks on received messages.
#include "core/EventFactory.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "core/EventCatalogue.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"

namespace {

// Country table indexes 0..296 ({3, -1} addresses all countries) and province
// slots 0..2867.
constexpr int kCountrySlots = 297;
constexpr int kProvinceSlots = 2868;

constexpr int kIdKill = 158;
constexpr int kIdFileChunk = 273;
constexpr int kChunkLengthOffset = 2072;
constexpr int kMaxChunk = 2048;

// The roads by which a message from a peer that does not run the simulation
// is accepted. An id without a row in the table below is built only by the
// simulating machine's code and is refused from every other peer, even for the
// sender's own country; only as a request to the host's executors does it pass.
enum class EPeerRoute : uint8_t {
    SimulationOnly,
    OwnCommand, // a command of the player's windows to its own country {3, own}
    OwnPolicy,  // as OwnCommand, with the flag at 24 clear (the effects set it)
    CallToArms, // to an ally of the calling country at 52, the sender's own
    Rename,     // names an object the sender's country owns
    Chat,       // to the game id, a country or a player group
    GameNotice, // a session notice to the game id
    PingNotice, // a session notice to the session receiver {8, 1}
};

struct SPeerRule {
    uint16_t id;
    EPeerRoute route;
};

constexpr int kPolicyFlagOffset = 24;
constexpr int kCallerOffset = 52;
constexpr int kRenamedObjectOffset = 20;

// What the player's own windows, menus and console build. Requests to the
// host's executors are not listed: they pass whatever their id, and the
// executor checks them.
constexpr SPeerRule kPeerRules[] = {
    // Session notices: chat, country choice, boot-up ready, player start,
    // ping, game file request and chunk acknowledgement.
    {0, EPeerRoute::Chat},
    {3, EPeerRoute::GameNotice},
    {11, EPeerRoute::GameNotice},
    {263, EPeerRoute::GameNotice},
    {270, EPeerRoute::PingNotice},
    {271, EPeerRoute::GameNotice},
    {274, EPeerRoute::GameNotice},
    // The unit and division windows.
    {55, EPeerRoute::Rename},
    {96, EPeerRoute::OwnCommand},  // create an army
    {99, EPeerRoute::OwnCommand},  // create a fleet
    {101, EPeerRoute::OwnCommand}, // move a division to another unit
    {102, EPeerRoute::OwnCommand}, // disband a division
    {103, EPeerRoute::OwnCommand}, // detach a division
    {126, EPeerRoute::OwnCommand}, // dismiss a leader
    {239, EPeerRoute::OwnCommand}, // assign a leader
    // The console's god mode.
    {155, EPeerRoute::OwnCommand},
    {156, EPeerRoute::OwnCommand},
    // Diplomacy and politics.
    {170, EPeerRoute::OwnCommand}, // found an alliance
    {178, EPeerRoute::CallToArms},
    {369, EPeerRoute::OwnPolicy}, // political reforms 369-373
    {370, EPeerRoute::OwnPolicy},
    {371, EPeerRoute::OwnPolicy},
    {372, EPeerRoute::OwnPolicy},
    {373, EPeerRoute::OwnPolicy},
    {374, EPeerRoute::OwnPolicy}, // social reforms 374-379
    {375, EPeerRoute::OwnPolicy},
    {376, EPeerRoute::OwnPolicy},
    {377, EPeerRoute::OwnPolicy},
    {378, EPeerRoute::OwnPolicy},
    {379, EPeerRoute::OwnPolicy},
    {380, EPeerRoute::OwnCommand}, // ban a party
    {381, EPeerRoute::OwnCommand}, // allow a party
    {396, EPeerRoute::OwnCommand}, // call an election
    {399, EPeerRoute::OwnPolicy},  // choose the ruling party
};

constexpr std::array<EPeerRoute, kEventIdCount> MakePeerRoutes() {
    std::array<EPeerRoute, kEventIdCount> routes{};
    for (const SPeerRule& rule : kPeerRules)
        routes[rule.id] = rule.route;
    return routes;
}
constexpr std::array<EPeerRoute, kEventIdCount> kPeerRoutes = MakePeerRoutes();

bool IsCountry(const CObjectId& id) {
    return id.type == kIdTypeCountry && id.id >= 0 && id.id < kCountrySlots;
}

// The country that owns the registered object of the id, or -1.
int OwnerOf(const CObjectId& id) {
    const CIdentified* object = CIdTable::FindById(id);
    return object ? object->OwnerCountryIndex() : -1;
}

// A rename from the unit window goes to the unit's owner and names the unit;
// one from the division window goes to the division and names it.
bool MayRename(const CZUEvent& m, int own) {
    const CObjectId recipient = m.GetRecipient();
    const CObjectId object = m.GetObjectId(kRenamedObjectOffset);
    const bool toOwnCountry = recipient == CObjectId(kIdTypeCountry, own);
    const bool toTheObject = recipient.type >= kIdTypeFirstPlayer && recipient == object;
    return (toOwnCountry || toTheObject) && OwnerOf(object) == own;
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
    const CObjectId recipient = message.GetRecipient();
    // Requests go to the host's executors, which check them there.
    if (recipient.type == kIdTypeHostExecutor && !(recipient == kSessionReceiverExecId))
        return EReceiveResult::Accepted;

    int own = hooks.countryOfPlayer ? hooks.countryOfPlayer(senderPlayer) : -1;
    if (own >= kCountrySlots) own = -1;
    const CObjectId ownId(kIdTypeCountry, own);
    bool accepted = false;
    switch (id >= 0 && id < kEventIdCount ? kPeerRoutes[size_t(id)] : EPeerRoute::SimulationOnly) {
    case EPeerRoute::SimulationOnly:
        break;
    case EPeerRoute::OwnCommand:
        accepted = own >= 0 && recipient == ownId;
        break;
    case EPeerRoute::OwnPolicy:
        accepted = own >= 0 && recipient == ownId && message.GetByte(kPolicyFlagOffset) == 0;
        break;
    case EPeerRoute::CallToArms:
        accepted = own >= 0 && message.GetInt(kCallerOffset) == own;
        break;
    case EPeerRoute::Rename:
        accepted = own >= 0 && MayRename(message, own);
        break;
    case EPeerRoute::Chat:
        accepted =
            recipient == kGameId || IsCountry(recipient) || recipient.type == kIdTypeSessionNotice;
        break;
    case EPeerRoute::GameNotice:
        accepted = recipient == kGameId;
        break;
    case EPeerRoute::PingNotice:
        accepted = recipient == kSessionReceiverId;
        break;
    }
    return accepted ? EReceiveResult::Accepted : EReceiveResult::NotFromSender;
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
